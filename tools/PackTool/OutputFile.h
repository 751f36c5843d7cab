// An output written under a temporary name beside its destination and renamed into place only
// when complete, so a failed or interrupted run never leaves a half-written pack behind.
#pragma once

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

    // Creates the temporary file (readable like any new file) and opens it for binary writing.
    bool Create(const std::filesystem::path& destination, std::string* error);
    std::FILE* Stream() const { return m_stream; }
    const std::filesystem::path& TemporaryPath() const { return m_temporary; }
    // Closes the stream (when still open), then renames the temporary file onto the destination.
    bool Commit(std::string* error);
    // Closes the stream without committing; the temporary file stays until destruction.
    bool CloseStream(std::string* error);

private:
    std::filesystem::path m_destination;
    std::filesystem::path m_temporary;
    std::FILE* m_stream = nullptr;
    bool m_committed = false;
};

}  // namespace packtool
