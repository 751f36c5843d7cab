// The files that go into a pack: collected below a data root, named by their path relative to it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace packtool {

// Files of 2^31 bytes or more do not fit the packs' 32-bit signed sizes.
constexpr std::uint64_t kMaxFileSize = 0x7FFFFFFFu;
// Characters of a lookup name before its terminating zero.
constexpr std::size_t kMaxNameLength = 259;

struct T_SourceFile {
    std::string relative;  // path relative to the root, "/" between parts, case as on disk
    std::filesystem::path path;
    std::uint64_t size = 0;
};

// Collects every regular file below root/subPath for each sub-path (a file or a folder; root
// itself when there are none), sorted by relative path, each file once. Sub-paths are relative
// to root and may not leave it. False with a reason in *error for a missing sub-path, anything
// that is neither a file nor a folder, a name that is not printable ASCII or holds a backslash,
// or a file of 2^31 bytes or more.
bool CollectSources(const std::filesystem::path& root, const std::vector<std::string>& subPaths,
                    std::vector<T_SourceFile>* out, std::string* error);

// Reads a list file: one sub-path a line, blank lines and lines starting with "#" skipped.
bool ReadListFile(const std::filesystem::path& listFile, std::vector<std::string>* out, std::string* error);

// The name the game looks a file up by: upper case (ASCII), "\" between parts.
std::string LookupName(const std::string& relative);

}  // namespace packtool
