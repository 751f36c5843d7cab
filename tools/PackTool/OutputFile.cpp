#include "tools/PackTool/OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace packtool {

C_OutputFile::~C_OutputFile() {
    if (m_stream) std::fclose(m_stream);
    if (!m_committed && !m_temporary.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_temporary, ec);
    }
}

bool C_OutputFile::Create(const std::filesystem::path& destination, std::string* error) {
    m_destination = destination;
    std::string pattern = destination.string() + ".tmp-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        *error = "cannot create a file beside \"" + destination.string() + "\": " + std::strerror(errno);
        return false;
    }
    m_temporary = pattern;
    // mkstemp makes the file private; the pack gets the permissions of any other new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    m_stream = fdopen(fd, "wb");
    if (!m_stream) {
        *error = "cannot write \"" + m_temporary.string() + "\": " + std::strerror(errno);
        close(fd);
        return false;
    }
    return true;
}

bool C_OutputFile::CloseStream(std::string* error) {
    if (!m_stream) return true;
    const bool failed = std::ferror(m_stream) != 0;
    const bool closeFailed = std::fclose(m_stream) != 0;
    m_stream = nullptr;
    if (failed || closeFailed) {
        *error = "cannot write \"" + m_temporary.string() + "\"";
        return false;
    }
    return true;
}

bool C_OutputFile::Commit(std::string* error) {
    if (!CloseStream(error)) return false;
    if (std::rename(m_temporary.c_str(), m_destination.c_str()) != 0) {
        *error = "cannot rename \"" + m_temporary.string() + "\" to \"" + m_destination.string() +
                 "\": " + std::strerror(errno);
        return false;
    }
    m_committed = true;
    return true;
}

}  // namespace packtool
