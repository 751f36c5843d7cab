// zrhab-mediagen's window textures in the game folder: every picture the window widgets load by
// name lies in the window folder under that name (its case kept) and decodes; icons have all
// their state looks; pieces the widgets size by the texture's proportions are square.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Where the game reads them: loose in the game folder the build made.
const fs::path kFolder = fs::path(ZRHAB_GAME_DIR) / "MAN" / "Textures" / "Interface" / "Screen Interface" / "Window";

class WindowTextures : public ::testing::Test {
protected:
    static std::string Bytes(const std::string& name) { return testsupport::ReadFile(kFolder / name); }
    static bool Decode(const std::string& name, Platform::ImageData* image) {
        const std::string bytes = Bytes(name);
        return !bytes.empty() &&
               Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), *image) == Platform::ImageResult::Ok;
    }
};

// Every picture the widgets name, as they spell it.
const std::vector<std::string> kNamed = {
    // a missing picture's stand-ins; fills and panels
    "Work In Progress.dds", "Work In Progress_b.dds", "Work In Progress_c.dds", "Interior.dds", "Color_Marron.dds",
    "Color_Gris.dds", "Color_Interior.dds", "WBackgroundTxt.dds", "Buildings_Background_00.dds",
    "Units_Background_00.dds",
    // a film item's picture before its film
    "Video.dds",
    // the background panel and the title plate
    "FrameSupIzq.dds", "FrameSupDch.dds", "FrameInfIzq.dds", "FrameInfDch.dds", "FrameCtr.dds", "FrameSup.dds",
    "FrameInf.dds", "FrameIzq.dds", "FrameDch.dds", "FrameTit_1.dds", "FrameTit_2.dds", "FrameTit_3.dds",
    "FrameTit_4A.dds", "FrameTit_4B.dds", "FrameTit_5.dds",
    // the frame's help and close buttons
    "boton_ayuda_on.dds", "boton_ayuda_off.dds", "boton_cancelar_on.dds", "boton_cancelar_off.dds",
    // check box, edit box, spin control
    "CheckBox_on.dds", "CheckBox_off.dds", "Ini_Box_Editable.dds", "Centro_Box_Editable.dds", "Fin_Box_Editable.dds",
    "Control Abajo.dds", "Control Abajo_pulsable.dds", "Control Arriba.dds", "Control Arriba_pulsable.dds",
    // scroll bars
    "Control Izda.dds", "Control Izda_b.dds", "Control Dcha.dds", "Control Dcha_b.dds", "Control Arriba_barra des.dds",
    "Control Arriba_barra des_pulsable.dds", "Control Abajo_barra des.dds", "Centro_base_des.dds", "TileDespFijoH.dds",
    "TileDespFijoV.dds", "Centro_bar_des.dds", "BarraDespH.dds", "BarraDespH_b.dds", "BarraDespV.dds",
    "BarraDespV_b.dds",
    // tabs and group boxes
    "Codo_Izq.dds", "Codo_Dch.dds", "Lateral_Izq.dds", "Lateral_Dch.dds", "Arriba.dds", "Esquina_Izda.dds",
    "Esquina_Dcha.dds", "Abajo.dds", "Color_Arriba.dds", "Color_Abajo.dds", "Color_Lateral_Izq.dds",
    "Color_Lateral_Dch.dds", "Color_Codo_Arriba_Dch.dds", "Color_Codo_Abajo_Dch.dds", "Color_Codo_Arriba_Izq.dds",
    "Color_Codo_Abajo_Izq.dds",
    // the tree's signs; list defaults and placeholders
    "mas.dds", "menos.dds", "RawMaterial00.dds", "RawMaterial01.dds", "RawMaterial02.dds", "RawMaterial03.dds",
    "RawMaterial04.dds"};

// Icons with the four looks of a pulsable icon.
const std::vector<std::string> kIcons = {"Bintizq", "Bintcen", "Bintdch", "menu_contextual", "TreeButton",
                                         "Dawn",    "Day",     "Dusk",    "Night"};

// Pieces the widgets scale by the texture's proportions, so that a width factor is a width.
const std::vector<std::string> kSquare = {
    "Codo_Izq.dds", "Codo_Dch.dds", "Lateral_Izq.dds", "Lateral_Dch.dds", "Arriba.dds", "Interior.dds",
    "Esquina_Izda.dds", "Esquina_Dcha.dds", "Abajo.dds", "Ini_Box_Editable.dds", "Centro_Box_Editable.dds",
    "Fin_Box_Editable.dds", "Control Abajo.dds", "Control Abajo_pulsable.dds", "Control Arriba.dds",
    "Control Arriba_pulsable.dds", "Color_Arriba.dds", "Color_Abajo.dds", "Color_Lateral_Izq.dds",
    "Color_Lateral_Dch.dds", "Color_Codo_Arriba_Dch.dds", "Color_Codo_Abajo_Dch.dds", "Color_Codo_Arriba_Izq.dds",
    "Color_Codo_Abajo_Izq.dds", "RawMaterial00.dds"};

}  // namespace

TEST_F(WindowTextures, EveryNamedPictureExistsUnderItsOwnNameAndDecodes) {
    std::vector<std::string> names = kNamed;
    for (int f = 0; f <= 6; ++f) {
        names.push_back("sello_" + std::to_string(f) + ".dds");
        names.push_back("MarcaAgua_" + std::to_string(f) + ".dds");
    }
    // The campaign windows' icons: technologies 0..40, the life bars, repair, upgrade and rank (the
    // building icons are drawn from their models by the unit cards' tool).
    for (int t = 0; t <= 40; ++t) {
        char name[32];
        std::snprintf(name, sizeof name, "Tech_%04d.dds", t);
        names.push_back(name);
    }
    for (const char* name : {"Vida_Verde.dds", "Vida_Amarillo.dds", "Vida_Rojo.dds", "icon_RepareUnit.dds",
                             "icon_UpgradeUnit.dds", "Rango_0001.dds"})
        names.push_back(name);
    // The queue's stand-ins and the raw-material pictures, and the army ranks of every faction.
    for (int i = 0; i <= 15; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "RawMaterial%02d.dds", i);
        names.push_back(name);
    }
    for (int f = 0; f < 7; ++f)
        for (int level : {1, 2}) {
            char name[32];
            std::snprintf(name, sizeof name, "Rango_%02d%02d.dds", f, level);
            names.push_back(name);
        }
    std::set<std::string> onDisk;
    for (const auto& entry : fs::directory_iterator(kFolder)) onDisk.insert(entry.path().filename().string());
    for (const std::string& name : names) {
        EXPECT_EQ(onDisk.count(name), 1u) << name << " (spelt as the widgets spell it)";
        Platform::ImageData image;
        ASSERT_TRUE(Decode(name, &image)) << name;
        EXPECT_EQ(image.format, Platform::ImageFormat::A8R8G8B8) << name;
        EXPECT_GE(image.width, 16u) << name;
        EXPECT_GE(image.height, 16u) << name;
    }
}

TEST_F(WindowTextures, IconsHaveTheirHoverPressedAndDisabledLooks) {
    for (const std::string& icon : kIcons) {
        std::set<std::string> looks;
        for (const char* suffix : {"", "_b", "_c", "_d"}) {
            const std::string name = icon + suffix + ".dds";
            Platform::ImageData image;
            ASSERT_TRUE(Decode(name, &image)) << name;
            looks.insert(Bytes(name));
        }
        EXPECT_EQ(looks.size(), 4u) << icon << ": four different looks";
    }
    // The two-texture widgets show two different pictures.
    for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{
             {"CheckBox_on.dds", "CheckBox_off.dds"}, {"mas.dds", "menos.dds"},
             {"boton_cancelar_on.dds", "boton_cancelar_off.dds"}, {"boton_ayuda_on.dds", "boton_ayuda_off.dds"},
             {"Control Abajo.dds", "Control Abajo_pulsable.dds"}, {"BarraDespH.dds", "BarraDespH_b.dds"}})
        EXPECT_NE(Bytes(a), Bytes(b)) << a;
}

TEST_F(WindowTextures, PiecesSizedByTheirProportionsAreSquareAndTheThumbsLong) {
    for (const std::string& name : kSquare) {
        Platform::ImageData image;
        ASSERT_TRUE(Decode(name, &image)) << name;
        EXPECT_EQ(image.width, image.height) << name;
    }
    // The thumbs are 0.75 by 0.25 and the caption pieces of the title 0.4 by 0.8.
    Platform::ImageData h, v, caption;
    ASSERT_TRUE(Decode("BarraDespH.dds", &h) && Decode("BarraDespV.dds", &v) && Decode("FrameTit_5.dds", &caption));
    EXPECT_EQ(h.width, 3 * h.height);
    EXPECT_EQ(v.height, 3 * v.width);
    EXPECT_EQ(caption.height, 2 * caption.width);
}

TEST_F(WindowTextures, StampsAreClearAroundTheirMarkAndWatermarksFaint) {
    for (int f = 0; f <= 6; ++f) {
        Platform::ImageData stamp, mark;
        ASSERT_TRUE(Decode("sello_" + std::to_string(f) + ".dds", &stamp));
        ASSERT_TRUE(Decode("MarcaAgua_" + std::to_string(f) + ".dds", &mark));
        const auto& s = stamp.levels[0].bytes;
        EXPECT_EQ(s[3], 0) << "the corner of a round stamp is clear";
        const std::size_t middle = (std::size_t(stamp.height / 2) * stamp.width + stamp.width / 2) * 4;
        EXPECT_GT(s[middle + 3], 200) << "its star is inked";
        unsigned maxAlpha = 0;
        for (std::size_t i = 3; i < mark.levels[0].bytes.size(); i += 4) maxAlpha = std::max<unsigned>(maxAlpha, mark.levels[0].bytes[i]);
        EXPECT_GT(maxAlpha, 0u);
        EXPECT_LT(maxAlpha, 128u) << "a watermark only tints what lies under it";
    }
    EXPECT_NE(Bytes("sello_0.dds"), Bytes("sello_1.dds"));
}

TEST_F(WindowTextures, TheListsBandsIconsAndNationRanksExist) {
    for (const char* name : {"ListaBandaClara.dds", "ListaBandaOscura.dds", "Icon_Revolt.dds",
                             "icon_TerritoryUnitConstruction.dds", "icon_TerritoryBuildingConstruction.dds",
                             "icon_SupplyStatus_ISO.dds", "ListofTerritoriesGeneralData.dds", "ListofCharacters.dds",
                             "Territorio.dds"}) {
        Platform::ImageData image;
        EXPECT_TRUE(Decode(name, &image)) << name;
    }
    EXPECT_NE(Bytes("ListaBandaClara.dds"), Bytes("ListaBandaOscura.dds"));
    const fs::path ranks = fs::path(ZRHAB_GAME_DIR) / "MAN" / "Textures" / "Interface" / "Game Interface";
    for (const char* nation : {"GER", "JP", "ITA", "USA", "UK", "CCCP", "FR"})
        for (const char* kind : {"01", "02"}) {
            const std::string name = std::string("Rango_") + nation + kind + ".dds";
            EXPECT_FALSE(testsupport::ReadFile(ranks / name).empty()) << name;
        }
}
