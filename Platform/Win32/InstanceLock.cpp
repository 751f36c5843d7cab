// One copy of the game per folder: an flock on a file named after the window title. The lock
// goes with the process, however it ends.
#include "Platform/Win32/InstanceLock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Platform/Win32/Win32.h"

namespace {

int g_lockFd = -1;
std::string g_lockName;

bool IsAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string Platform::InstanceLockFileName(std::string_view title) {
    std::string name(title);
    for (char& c : name)
        if (!IsAlnum(c)) c = '_';
    return name + ".lock";
}

bool Platform::AcquireInstanceLock(const char* title) {
    const std::string name = InstanceLockFileName(title ? title : "");
    if (g_lockFd >= 0 && name == g_lockName) return true;
    ReleaseInstanceLock();
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "Platform: cannot open \"%s\" (%s)\n", name.c_str(), std::strerror(errno));
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Held by another copy is the answer the guard is for; anything else is a fault to tell.
        const int error = errno;
        if (error != EWOULDBLOCK)
            std::fprintf(stderr, "Platform: cannot lock \"%s\" (%s)\n", name.c_str(), std::strerror(error));
        close(fd);
        return false;
    }
    g_lockFd = fd;
    g_lockName = name;
    return true;
}

bool Platform::IsInstanceLockHeldByOther(const char* title) {
    const std::string name = InstanceLockFileName(title ? title : "");
    if (g_lockFd >= 0 && name == g_lockName) return false;
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);  // drops the lock if this attempt took it
    return held;
}

void Platform::ReleaseInstanceLock() {
    if (g_lockFd < 0) return;
    close(g_lockFd);
    g_lockFd = -1;
    g_lockName.clear();
}
