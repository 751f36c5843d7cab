// The battle HUD recipe through zrhab-modelgen: the model holds every piece the screen interface
// and its panels look up, and the two hit maps rasterised with it carry exactly the pieces' ids,
// each inside its own panel's area, in both texture folders.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "Tools/ModelGen/ModelReadBack.h"
#include "Tools/ToolRunner.h"

namespace fs = std::filesystem;

namespace {

const fs::path kHudRecipe = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Models" / "ScreenInterfaz.txt";

std::string HudPiece(const char* prefix, int id) {
    char name[64];
    std::snprintf(name, sizeof(name), "%s%03d", prefix, id);
    return name;
}

TEST(ScreenInterfazModel, HoldsEveryPieceAndItsHitMapsMatchThem) {
    testsupport::ScopedTempDir dir;
    ASSERT_EQ(tooltest::RunToolProgram(ZRHAB_MODELGEN, {"out", kHudRecipe.string()}).exitCode, 0);
    const fs::path out = dir.Path() / "out";
    auto root = modelreadback::ReadModel(out / "RTS/Models/Interface/Screen Interface/interfaz.E3D");
    ASSERT_NE(root, nullptr);
    const std::set<std::string> names = modelreadback::NodeNames(*root);

    // Piece name -> its hit id (-1: looked up but not painted) and the panel it belongs to.
    std::map<std::string, std::pair<int, int>> pieces = {
        {"Eje_Izquierda", {-1, 0}}, {"Eje_Centro", {-1, 1}}, {"Eje_Derecha", {-1, 2}},
        {"Boton_Derecha030", {30, 2}}, {"Boton_Experto040", {40, 2}}, {"Cristal_Brujula", {-1, 2}},
        {"Eje_Mapa_Brujula", {-1, 2}}, {"Rueda_Contorno_Brujula", {-1, 2}}, {"Textos", {-1, 1}},
        {"Zona_Minimapa", {254, 2}}, {"Boton_Izquierda022", {22, 0}}};
    for (int id = 0; id <= 15; ++id) pieces[HudPiece("Boton_Izquierda", id)] = {id, 0};
    for (int id = 23; id <= 25; ++id) pieces[HudPiece("Boton_Izquierda", id)] = {id, 0};
    for (int id = 16; id <= 18; ++id) pieces[HudPiece("Pestaña_Izquierda", id)] = {id, 0};
    for (int id = 31; id <= 33; ++id) pieces[HudPiece("Pestaña_Derecha", id)] = {id, 2};
    for (int id = 236; id <= 244; ++id) {
        pieces[HudPiece("Pestaña_Centro", id)] = {id, 1};
        pieces[HudPiece("Pestaña_Centro_Rojo", id)] = {-1, 1};
    }
    for (int id = 41; id <= 43; ++id) pieces[HudPiece("Rueda", id)] = {id, -1};
    std::map<int, int> panelOf;
    for (const auto& [name, idPanel] : pieces) {
        EXPECT_TRUE(names.count(name)) << name;
        if (idPanel.first >= 0) panelOf[idPanel.first] = idPanel.second;
    }
    // The twins stand for their tabs.
    for (int id = 19; id <= 21; ++id) panelOf[id] = 0;
    for (int id = 34; id <= 36; ++id) panelOf[id] = 2;
    for (int id = 245; id <= 253; ++id) panelOf[id] = 1;

    for (const char* folder : {"Screen Interface", "Screen Interface_Low"}) {
        const fs::path maps = out / "RTS/Textures/Interface" / folder;
        const std::string collision = testsupport::ReadFile(maps / "colisiones.raw");
        const std::string activation = testsupport::ReadFile(maps / "activacionPaneles.raw");
        ASSERT_EQ(collision.size(), 1024u * 768u) << folder;
        ASSERT_EQ(activation.size(), 1024u * 768u) << folder;
        std::set<int> seen;
        for (std::size_t i = 0; i < collision.size(); ++i) {
            const int id = static_cast<unsigned char>(collision[i]);
            const int panel = static_cast<unsigned char>(activation[i]);
            EXPECT_TRUE(panel <= 2 || panel == 255);
            if (id == 255) continue;
            seen.insert(id);
            ASSERT_TRUE(panelOf.count(id)) << "stray id " << id;
            if (panelOf[id] >= 0) { ASSERT_EQ(panel, panelOf[id]) << "id " << id << " at " << i; }
        }
        for (const auto& [id, panel] : panelOf) EXPECT_TRUE(seen.count(id)) << "id " << id << " not painted";
        // Everything lies in the bottom strip, and each panel reaches the bottom edge.
        for (std::size_t i = 0; i < 552u * 1024u; ++i) ASSERT_EQ(static_cast<unsigned char>(collision[i]), 255) << i;
        std::set<int> bottom;
        for (std::size_t x = 0; x < 1024; ++x) bottom.insert(static_cast<unsigned char>(activation[767 * 1024 + x]));
        EXPECT_EQ(bottom, (std::set<int>{0, 1, 2, 255}));
        EXPECT_TRUE(fs::exists(maps / "HUDB_Boton.tga")) << folder;
    }
}

}  // namespace
