/*
 * Hands out the table the viewers step through: the installed one while the pointer is set,
 * otherwise a built-in one made on first use and kept until the program ends. Installing stores
 * only the pointer, and the choice is made again at each GetViewerTable call.
 */
#include "Shell/ViewerTable.h"

namespace {

const T_ViewerTable* g_installed = nullptr;

T_ViewerTable MakeBuiltIn() {
    T_ViewerTable t;
    const std::string units = "Data\\Models\\Units\\";
    const std::string figures = "RTS\\Textures\\Units\\";
    // Sizes as the unit table gives them: the body box and the smaller footprint.
    t.units.push_back({0, "RTS\\Models\\Units\\unit0000.e3d", "", figures, 0, 0.6f, 1.8f, 0.6f, 0.8f, 0.8f});
    t.units.push_back({2, units + "Tank.e3d", "", units, 1, 6.8f, 2.4f, 3.4f, 7.2f, 3.8f});
    t.units.push_back({10, units + "Aircraft.e3d", "", units, 2, 9.0f, 2.5f, 11.0f, 9.5f, 11.5f});
    t.units.push_back({20, units + "Ship.e3d", "", units, 3, 24.0f, 8.0f, 4.0f, 25.0f, 5.0f});
    const std::string buildings = "Data\\Models\\Buildings\\";
    t.buildings.push_back({0, {buildings + "House.e3d", "", ""}, buildings});
    t.buildings.push_back({1, {buildings + "Bunker.e3d", "", ""}, buildings});
    // The element viewer's camera stands close: the small flag first.
    t.elements.push_back({0, "MAN\\Models\\Flags\\Flag.e3d", "MAN\\Textures\\Flags\\"});
    t.elements.push_back({1, buildings + "House.e3d", buildings});
    t.elements.push_back({2, buildings + "Bunker.e3d", buildings});
    t.animations = {0, 1, 2};
    return t;
}

}  // namespace

const T_ViewerTable& BuiltInViewerTable() {
    static const T_ViewerTable table = MakeBuiltIn();
    return table;
}

const T_ViewerTable& GetViewerTable() { return g_installed ? *g_installed : BuiltInViewerTable(); }

// A unit viewer keeps pointers to the entries it read in SetUp, so a table that is swapped out
// must stay alive and unchanged until that viewer is released.
void SetViewerTable(const T_ViewerTable* table) { g_installed = table; }
