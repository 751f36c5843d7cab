// An output written under a temporary name beside its destination and renamed into place only
// when complete, so a failed or interrupted run never leaves a half-written pack behind.
//
// Only a regular file is ever replaced that way. "-" is stdout; a device or FIFO is written
// through as it is; a symbolic link stays a link: its target is written (a regular target through
// a temporary file beside the target, a missing one made there).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace packtool {

class C_OutputFile {
public:
    C_OutputFile() = default;
    ~C_OutputFile();  // removes the temporary file unless committed
    C_OutputFile(const C_OutputFile&) = delete;
    C_OutputFile& operator=(const C_OutputFile&) = delete;

    // Opens the destination for binary writing: a temporary file (readable like any new file, or
    // with the permissions of the file it replaces), or the destination itself when direct.
    bool Create(const std::filesystem::path& destination, std::string* error);
    std::FILE* Stream() const { return m_stream; }
    // True when the bytes go straight to the destination (stdout, a device, a FIFO): there is no
    // temporary file and nothing is renamed.
    bool IsDirect() const { return m_direct; }
    // Empty when direct.
    const std::filesystem::path& TemporaryPath() const { return m_temporary; }
    // What is being written, for messages.
    std::string WritingName() const;
    // Closes the stream (when still open), then renames the temporary file onto the destination.
    bool Commit(std::string* error);
    // Closes the stream without committing; the temporary file stays until destruction.
    bool CloseStream(std::string* error);

private:
    bool CreateTemporary(const std::filesystem::path& destination, const struct stat* existing, std::string* error);
    bool GiveOutputItsOwnerAndMode() const;
    bool OpenDirect(const std::filesystem::path& destination, bool truncate, std::string* error);

    std::filesystem::path m_destination;
    std::filesystem::path m_temporary;
    std::FILE* m_stream = nullptr;
    // What the renamed file gets: the replaced file's owner and permissions, else a new file's.
    mode_t m_mode = 0;
    uid_t m_owner = 0;
    gid_t m_group = 0;
    bool m_keepOwner = false;
    bool m_direct = false;
    bool m_stdout = false;
    bool m_committed = false;
};

}  // namespace packtool
