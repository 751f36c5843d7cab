// The files of the game folder the build made, read as the game finds them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/FixedDataNames.h"
#include "Comun/LoosePath.h"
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

// Loads the game folder's weapon and unit tables through the game's reader, from copies the caller's
// temporary folder holds; the reader stays set on the table for the caller's checks.
inline bool LoadGameUnitTables() {
    std::filesystem::create_directories("Tables/Weapons");
    std::filesystem::create_directories("Tables/Units");
    testsupport::WriteFile("Tables/Weapons/Weapons.xml", GameFile("Tables/Weapons/Weapons.xml", "tables.dat"));
    testsupport::WriteFile("Tables/Units/Units.xml", GameFile("Tables/Units/Units.xml", "tables.dat"));
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    ClearLoosePathCache();
    CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    const bool loaded = table->LoadTables();
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
    ClearLoosePathCache();
    return loaded;
}

struct T_UnitRow {
    int nation = 0, unitClass = 0, type = 0;
};

// The rows of the battle unit table the build drew its unit models from, by unit id.
inline std::map<int, T_UnitRow> UnitRows() {
    std::map<int, T_UnitRow> rows;
    const std::string table = testsupport::ReadFile(std::filesystem::path(ZRHAB_BINARY_DIR) / "generated-data" / "world" /
                                                    "Tables" / "Units" / "Units.xml");
    const std::regex row(R"(<unit_fixed_data\b[^>]*>)");
    const std::regex id(R"re(\bidunit="(\d+)")re"), nation(R"re(\bidnacion="([^"]*)")re"),
        unitClass(R"re(\bidclase="([^"]*)")re"), type(R"re(\bidtipo="([^"]*)")re");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it) {
        const std::string element = (*it)[0];
        std::smatch i, n, c, t;
        if (std::regex_search(element, i, id) && std::regex_search(element, n, nation) &&
            std::regex_search(element, c, unitClass) && std::regex_search(element, t, type))
            rows[std::stoi(i[1])] = {fixeddata::NationByName(n[1].str().c_str()),
                                     fixeddata::UnitClassByName(c[1].str().c_str()),
                                     fixeddata::UnitTypeByName(t[1].str().c_str())};
    }
    return rows;
}

}  // namespace tooltest
