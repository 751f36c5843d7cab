// The order table's fixed buttons against the HUD model's pressable pieces: every fixed order
// lands on a button or tab the screen interface makes (never on a tab's label, the dial or a
// wheel), no two share one, and none takes a variable button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadSource(const fs::path& relative) {
    std::ifstream in(fs::path(ZRHAB_SOURCE_DIR) / relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(OrderButtonsTable, EveryFixedOrderSitsOnItsOwnPressablePiece) {
    const std::string recipe = ReadSource("data/Recipes/Models/ScreenInterfaz.txt");
    const std::string table = ReadSource("data/Tables/RTS Interface/RTSInterfaceActions.xml");
    ASSERT_FALSE(recipe.empty());
    ASSERT_FALSE(table.empty());
    // The pieces the screen interface makes buttons of: the left buttons and tabs, the right
    // panel's two buttons and its tabs (not the labels, dial or wheels).
    std::set<int> pressable;
    const std::regex piece(R"re(node (Boton_Izquierda|Pestaña_Izquierda|Boton_Derecha|Boton_Experto|Pestaña_Derecha)(\d{3}) [^\n]*hit=(\d+))re");
    for (std::sregex_iterator it(recipe.begin(), recipe.end(), piece), end; it != end; ++it) {
        const int id = std::stoi((*it)[2]);
        EXPECT_EQ(id, std::stoi((*it)[3])) << "the piece's number is its hit id";
        if ((*it)[1] == "Boton_Izquierda" && id == 22) continue;  // the dial
        pressable.insert(id);
    }
    ASSERT_EQ(pressable.size(), 27u);

    const std::regex entry(R"re(<RTSInterfaceAction Id="([A-Z_]+)"([^>]*)/>)re");
    const std::regex fixed(R"re(fixedButtonPos="(-?\d+)")re");
    std::map<int, std::string> taken;
    for (std::sregex_iterator it(table.begin(), table.end(), entry), end; it != end; ++it) {
        const std::string attributes = (*it)[2];
        std::smatch f;
        if (!std::regex_search(attributes, f, fixed)) continue;
        const int button = std::stoi(f[1]);
        const std::string name = (*it)[1];
        EXPECT_TRUE(pressable.count(button)) << name << " on " << button;
        EXPECT_FALSE(button >= 10 && button <= 15) << name << " takes a variable button";
        EXPECT_TRUE(taken.emplace(button, name).second) << name << " and " << taken[button] << " on " << button;
    }
    // The support calls: the left tabs and the round buttons.
    const std::map<std::string, int> expected = {
        {"RTSI_ACTION_CALL_FIGHTERS", 16},         {"RTSI_ACTION_CALL_TACTICAL_BOMBING", 17},
        {"RTSI_ACTION_CALL_LEVEL_BOMBING", 18},    {"RTSI_ACTION_CALL_NAVAL_BOMBING", 23},
        {"RTSI_ACTION_CALL_PARACHUTERS", 24},      {"RTSI_ACTION_CALL_RECONNAISSANCE_ARICRAFT", 25},
        {"RTSI_ACTION_ZOOM", 30},                  {"RTSI_ACTION_MINIMAP_STRATEGIC_POINTS", 31},
        {"RTSI_ACTION_MINIMAP_TERRAIN", 32},       {"RTSI_ACTION_MINIMAP_UNITS", 33},
        {"RTSI_ACTION_EXPERT_MODE", 40},
    };
    for (const auto& [name, button] : expected) EXPECT_EQ(taken[button], name) << button;
}

}  // namespace
