// The campaign management windows find every text they show in the text table the build packed:
// the titles, captions and labels their recipes name, and the ids their code looks up (card and
// queue lines, unit features, missing requirements, names and descriptions of units, buildings,
// technologies, raw materials and the generals' portraits).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Comun/PackReader.h"
#include "Comun/Texto.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTextsGameFolder = fs::path(ZRHAB_BINARY_DIR) / "game";
const fs::path kRecipes = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Windows";

bool IsManagementWindow(const std::string& name) {
    static const std::set<std::string> kWindows = {"TerritoryDetails", "SpyTerritoryDetails", "UnitDetails",
                                                   "BuildingDetails",  "RawDetails",          "TechDetails",
                                                   "ArmyDetails",      "merge",               "Science",
                                                   "WarMinistry"};
    return kWindows.contains(name) || name.rfind("ListOf", 0) == 0;
}

// The text ids the management windows' recipes name, window by window.
std::set<int> RecipeTextIds() {
    std::set<int> ids;
    const std::regex window(R"(^\s*window\s+(\S+))");
    const std::regex attribute(R"(\b(txt|title|label)=(\d+))");
    for (const char* file : {"Details.txt", "Armies.txt", "Lists.txt", "Science.txt", "Ministries.txt"}) {
        std::ifstream in(kRecipes / file);
        EXPECT_TRUE(in.is_open()) << file;
        std::string current;
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (std::regex_search(line, match, window)) current = match[1];
            if (!IsManagementWindow(current)) continue;
            for (auto it = std::sregex_iterator(line.begin(), line.end(), attribute); it != std::sregex_iterator(); ++it)
                ids.insert(std::stoi((*it)[2]));
        }
    }
    return ids;
}

// The ids the windows' code asks for.
std::set<int> CodeTextIds() {
    std::set<int> ids = {14000, 14001, 14002, 14004, 14005, 14006, 14008, 14009, 14020, 14021, 14022, 14025,
                         11003, 11004, 11005, 11098, 11099, 11100, 11101, 11102, 11103, 11107, 11108, 11109,
                         11110, 11111, 20645, 10133, 10230, 11021, 11022, 11023, 11024, 21053, 14637};
    const auto range = [&ids](int first, int count) {
        for (int id = first; id < first + count; ++id) ids.insert(id);
    };
    range(6250, 30);   // building names
    range(14500, 30);  // building descriptions
    range(10069, 41);  // technology names
    range(14300, 41);  // technology descriptions
    range(10180, 15);  // raw-material names
    range(14400, 15);  // raw-material descriptions
    range(15100, 35);  // the generals' portraits, five a nation
    return ids;
}

TEST(CampaignWindowTexts, EveryTextTheManagementWindowsShowIsInThePackedTable) {
    const fs::path pack = kTextsGameFolder / "data_files" / "flagani.dat";
    std::vector<T_PackEntry> entries;
    std::string error;
    ASSERT_TRUE(ListPack(pack.c_str(), nullptr, nullptr, &entries, &error)) << error;
    std::vector<std::uint8_t> bytes;
    bool found = false;
    for (const T_PackEntry& entry : entries) {
        if (entry.name != "TEXTOS.TXT") continue;
        ASSERT_TRUE(ReadPackEntry(pack.c_str(), nullptr, entry, &bytes, &error)) << error;
        found = true;
    }
    ASSERT_TRUE(found);
    CTexto texts;
    texts.LoadBuffer(reinterpret_cast<const char*>(bytes.data()), bytes.size(), "Textos.txt");

    std::set<int> ids = RecipeTextIds();
    EXPECT_GT(ids.size(), 20u);
    ids.merge(CodeTextIds());
    for (int id : ids) {
        const char* text = texts.Find(id);
        EXPECT_TRUE(text != nullptr && text[0] != '\0') << id;
    }
}

}  // namespace
