// Writes the password-protected zip archives a pack slot may hold instead of a Dat pack.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/PackTool/PackSources.h"

namespace packtool {

// Writes a zip archive of the files to destination (through a temporary file): one entry per
// file, stored under its relative path with "/" (no folder entries), sorted, deflated and
// encrypted with traditional PKWARE encryption under password, with a fixed time and fixed
// permissions. Everything but the random bytes that start each encrypted entry is the same from
// run to run. folderPrefix is the slot's prefix of lookup names; it only serves the name checks:
// prefix plus path must stay within 259 characters, hold a "." (else the game takes the entry
// for a folder) and differ once upper-cased.
bool WriteZipArchive(const std::filesystem::path& destination, const std::vector<T_SourceFile>& files,
                     const std::string& password, const std::string& folderPrefix, std::string* error);

}  // namespace packtool
