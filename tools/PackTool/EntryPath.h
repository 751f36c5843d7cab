// Where an entry of a pack goes when the whole pack is extracted into a folder.
#pragma once

#include <filesystem>
#include <string>

namespace packtool {

// The path below the folder that an entry's stored name stands for: "\" and "/" both separate
// folders, and a name ending in one names a folder. False with the reason in *why when the name
// could lead out of the folder or names no file: empty, absolute, with a drive or stream name
// (":"), with an empty, "." or ".." part, or with control characters.
bool EntryPathBelow(const std::string& stored, std::filesystem::path* relative, bool* isFolder, std::string* why);

}  // namespace packtool
