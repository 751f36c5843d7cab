// The files of the game folder the build made, read as the game finds them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/PackReader.h"
#include "TestSupport.h"

namespace tooltest {

// A file of the game folder as the build placed it: from its pack when one is named (and then
// not lying loose too), else the loose file; empty when missing.
inline std::string GameFile(const char* path, const char* pack) {
    namespace fs = std::filesystem;
    const fs::path game = fs::path(ZRHAB_BINARY_DIR) / "game";
    if (!pack) return testsupport::ReadFile(game / path);
    EXPECT_FALSE(fs::exists(game / path)) << path << " is packed and also loose";
    std::string name = path;
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    const std::string packPath = (game / "data_files" / pack).string();
    std::vector<T_PackEntry> entries;
    std::string error;
    EXPECT_TRUE(ListPack(packPath.c_str(), nullptr, nullptr, &entries, &error)) << error;
    for (const T_PackEntry& entry : entries) {
        if (entry.name != name) continue;
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(ReadPackEntry(packPath.c_str(), nullptr, entry, &bytes, &error)) << error;
        return std::string(bytes.begin(), bytes.end());
    }
    return {};
}

}  // namespace tooltest
