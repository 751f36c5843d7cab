// The battle unit table as the cards need it: the models (idunit 0..999) that have a record, with
// their class for the fallback silhouette.
#pragma once

#include <filesystem>
#include <map>

namespace unitcards {

// idunit -> idclase; a later row of an id replaces an earlier one, as in the game's loader. Rows
// without a readable id or class are reported on stderr and left out. False when the file cannot
// be read or parsed.
bool ReadUnitTable(const std::filesystem::path& path, std::map<int, int>* classes);

}  // namespace unitcards
