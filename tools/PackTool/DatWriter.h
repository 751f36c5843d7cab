// Writes "Dat" packs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/PackTool/PackSources.h"

namespace packtool {

// Writes a Dat pack of the files to destination (through a temporary file). The output depends
// only on the names and bytes: entries sorted by lookup name, reserved words 0, the entries'
// bytes one after another right after the table, in table order. False with a reason for names
// that are too long or collide once upper-cased, a pack of 2^31 bytes or more, or an I/O error.
bool WriteDatPack(const std::filesystem::path& destination, const std::vector<T_SourceFile>& files,
                  std::string* error);

}  // namespace packtool
