/*
 * Looks at what stands at the destination and picks one of three routes for the bytes: stdout, the
 * destination opened as it is, or a temporary file beside it. Create makes that choice and records
 * it in m_direct and m_temporary, which Commit and the destructor read later to know what is left
 * to do. Callers run Create, write to Stream, then Commit; on leaving early at any step, the
 * destructor closes the stream and removes an uncommitted temporary file.
 */
#include "tools/PackTool/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace packtool {

namespace {

// Links followed before giving up, as the kernel does.
constexpr int kMaxLinks = 40;

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// Where a chain of links ends when its last target does not exist (yet).
bool MissingLinkTarget(const std::filesystem::path& link, std::filesystem::path* target, std::string* error) {
    std::filesystem::path at = link;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info;
        // lstat looks at the name itself, so ENOENT means that nothing stands there and the file
        // can be made under it. For a link "out" to a missing "b", the first hop reads "b" and the
        // second returns it.
        if (lstat(at.c_str(), &info) != 0) {
            if (errno != ENOENT) break;
            *target = at;
            return true;
        }
        // An existing file that is not a link means the chain does not end in a missing name, so
        // this fails like an unreadable link or too many hops.
        if (!S_ISLNK(info.st_mode)) break;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
        if (ec) break;
        // A relative link counts from the folder holding the link, not from the working folder:
        // "d/out" pointing to "x.dat" leads to "d/x.dat".
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    *error = "cannot follow the link " + Quoted(link);
    return false;
}

}  // namespace

C_OutputFile::~C_OutputFile() {
    // stdout belongs to the process and stays open.
    if (m_stream && !m_stdout) std::fclose(m_stream);
    // A failed chmod or rename in Commit leaves m_committed false, so the temporary file goes here
    // too.
    if (!m_committed && !m_temporary.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_temporary, ec);
    }
}

std::string C_OutputFile::WritingName() const {
    if (m_stdout) return "stdout";
    return Quoted(m_direct ? m_destination : m_temporary);
}

bool C_OutputFile::Create(const std::filesystem::path& destination, std::string* error) {
    if (destination == "-") {
        m_destination = destination;
        m_stream = stdout;
        m_direct = true;
        m_stdout = true;
        return true;
    }
    // lstat rather than stat, so that a link is seen as a link; renaming onto its name would
    // replace the link and not its target.
    struct stat info;
    if (lstat(destination.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            *error = "cannot write " + Quoted(destination) + ": " + std::strerror(errno);
            return false;
        }
        return CreateTemporary(destination, nullptr, error);
    }
    if (S_ISLNK(info.st_mode)) {
        struct stat target;
        // The link itself was just found, so ENOENT here speaks of its target: a link to nothing.
        if (stat(destination.c_str(), &target) != 0) {
            if (errno != ENOENT) {
                *error = "cannot write " + Quoted(destination) + ": " + std::strerror(errno);
                return false;
            }
            std::filesystem::path missing;
            return MissingLinkTarget(destination, &missing, error) && CreateTemporary(missing, nullptr, error);
        }
        if (S_ISDIR(target.st_mode)) {
            *error = Quoted(destination) + " is a folder";
            return false;
        }
        if (!S_ISREG(target.st_mode)) return OpenDirect(destination, false, error);
        // A regular target is replaced beside itself; a link whose text names no path (as those of
        // /proc do) is written through.
        char resolved[PATH_MAX];
        struct stat real;
        // The resolved name is used only when it is the very file the link opens, compared by
        // device and inode; otherwise the rename would land on some other file.
        if (realpath(destination.c_str(), resolved) && lstat(resolved, &real) == 0 && S_ISREG(real.st_mode) &&
            real.st_dev == target.st_dev && real.st_ino == target.st_ino) {
            return CreateTemporary(resolved, &real, error);
        }
        // Truncated because this is a regular file written in place: 100 new bytes over 300 old
        // ones would otherwise keep the last 200.
        return OpenDirect(destination, true, error);
    }
    if (S_ISDIR(info.st_mode)) {
        *error = Quoted(destination) + " is a folder";
        return false;
    }
    if (!S_ISREG(info.st_mode)) return OpenDirect(destination, false, error);
    return CreateTemporary(destination, &info, error);
}

bool C_OutputFile::CreateTemporary(const std::filesystem::path& destination, const struct stat* existing,
                                   std::string* error) {
    m_destination = destination;
    std::string pattern = destination.string() + ".tmp-XXXXXX";
    // mkstemp fills in the X's inside pattern, which then holds the real name. It creates the file
    // readable by its owner alone, so the final mode has to be set in Commit.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        *error = "cannot create a file beside " + Quoted(destination) + ": " + std::strerror(errno);
        return false;
    }
    m_temporary = pattern;
    if (existing) {
        // The mask keeps the permission, set-id and sticky bits and drops the file type.
        m_mode = existing->st_mode & 07777;
        m_owner = existing->st_uid;
        m_group = existing->st_gid;
        m_keepOwner = true;
    } else {
        // umask can be read only by setting it, so the second call puts the old value back. A mask
        // of 022 gives 0666 & ~022 = 0644.
        const mode_t mask = umask(0);
        umask(mask);
        m_mode = 0666 & ~mask;
    }
    m_stream = fdopen(fd, "wb");
    if (!m_stream) {
        *error = "cannot write " + Quoted(m_temporary) + ": " + std::strerror(errno);
        // A failed fdopen leaves the descriptor open. m_temporary is already set, so the
        // destructor removes the file.
        close(fd);
        return false;
    }
    return true;
}

bool C_OutputFile::OpenDirect(const std::filesystem::path& destination, bool truncate, std::string* error) {
    m_destination = destination;
    // From here on WritingName gives the destination, and Commit skips both chmod and rename.
    m_direct = true;
    // Never created here: what we open directly already exists, and a FIFO waits for its reader.
    const int fd = open(destination.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (truncate ? O_TRUNC : 0));
    if (fd < 0) {
        *error = "cannot write " + Quoted(destination) + ": " + std::strerror(errno);
        return false;
    }
    m_stream = fdopen(fd, "wb");
    if (!m_stream) {
        *error = "cannot write " + Quoted(destination) + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    return true;
}

bool C_OutputFile::CloseStream(std::string* error) {
    // Without an open stream there is nothing to do, which lets Commit follow an earlier
    // CloseStream.
    if (!m_stream) return true;
    bool failed = std::ferror(m_stream) != 0;
    if (m_stdout) {
        // The flush or close stands left of the "||" so that it runs even after an earlier write
        // error.
        failed = std::fflush(m_stream) != 0 || failed;
    } else {
        failed = std::fclose(m_stream) != 0 || failed;
    }
    // Cleared on failure as well, since fclose ends the stream either way and the destructor must
    // not close it again.
    m_stream = nullptr;
    if (failed) {
        *error = "cannot write " + WritingName();
        return false;
    }
    return true;
}

// Set on the finished file, by name: the zip writer replaces the temporary file with its own.
bool C_OutputFile::GiveOutputItsOwnerAndMode() const {
    // chown comes before chmod because a change of owner may clear the set-id bits, which chmod
    // then restores.
    if (m_keepOwner && chown(m_temporary.c_str(), m_owner, m_group) != 0) {
        // Only root may give a file away; someone else's file becomes ours, as any rewrite would.
    }
    return chmod(m_temporary.c_str(), m_mode) == 0;
}

bool C_OutputFile::Commit(std::string* error) {
    // Closing first brings out errors of bytes still buffered, such as a full disk, while the old
    // destination is untouched. Owner and mode follow before the rename, so the destination never
    // appears with the temporary file's narrow permissions.
    if (!CloseStream(error)) return false;
    if (!m_direct && !GiveOutputItsOwnerAndMode()) {
        *error = "cannot set the permissions of " + Quoted(m_temporary) + ": " + std::strerror(errno);
        return false;
    }
    if (!m_direct && std::rename(m_temporary.c_str(), m_destination.c_str()) != 0) {
        *error = "cannot rename " + Quoted(m_temporary) + " to " + Quoted(m_destination) + ": " + std::strerror(errno);
        return false;
    }
    m_committed = true;
    return true;
}

}  // namespace packtool
