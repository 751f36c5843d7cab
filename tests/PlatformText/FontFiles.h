// The font file the text tests measure with: the Tahoma-compatible face of the system's
// Windows-compatibility fonts, so that widths are repeatable. Nothing of it is kept in the tree.
#pragma once

#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace fonttest {

inline const char* kTahomaFile = "/usr/share/wine/fonts/tahoma.ttf";

inline bool HaveTahoma() { return std::filesystem::exists(kTahomaFile); }

inline void ReplaceAll(std::string& bytes, const std::string& from, const std::string& to) {
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
}

// The same face under another family name (same length, so every offset stays): a face that no
// installed font provides until the copy is added.
inline std::string RenamedTahoma(const std::string& family) {
    std::string bytes = testsupport::ReadFile(kTahomaFile);
    std::string wideFrom, wideTo;
    for (char c : std::string("Tahoma")) wideFrom += std::string(1, '\0') + c;
    for (char c : family) wideTo += std::string(1, '\0') + c;
    ReplaceAll(bytes, "Tahoma", family);
    ReplaceAll(bytes, wideFrom, wideTo);
    return bytes;
}

}  // namespace fonttest
