// Helpers of the map-and-rules screen tests: the texts the screens read, loose preview pictures in
// the test folder, and the pixel points of buttons and drop-down heads.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Settings/SettingsTestSupport.h"
#include "Menus/SinglePlayer/BattleMapList.h"
#include "Platform/Image/ImageFile.h"

namespace maprulestest {

// Fixture for screens that read texts and preview pictures. Loose-file mode is on only between
// SetUp and TearDown, and the path cache is emptied at both ends, so no lookup made in one test's
// folder is reused in the next.
class MapRulesTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        Texts({{11687, "Europe"},
               {11698, "Africa"},
               {11688, "Pacific"},
               {11696, "East"},
               {11689, "Berlin"},
               {11690, "Tokyo"},
               {11695, "Paris"},
               {11650, "Place:"},
               {11651, "Western Europe"},
               {11652, "North Africa"},
               {11653, "Pacific Ocean"},
               {11654, "Eastern Front"},
               {11655, "Capitals"},
               {11670, "Terrain:"},
               {11671, "Fields"},
               {11672, "Hills"},
               {11659, "|s1| against |s2|"},
               {13000, "Germany"},
               {13003, "USA"},
               {13005, "USSR"}});
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
    }
    void TearDown() override {
        SettingsTest::TearDown();
        // The data file manager is a singleton that outlives the fixture, so the mode set in SetUp
        // has to be switched back here or later tests would run with it.
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    // A loose preview picture "MainMenu/Textures/mapNNN.dds" in the test folder.
    void PutPreview(int mapId) const {
        Platform::ImageData image;
        image.width = image.height = 4;
        image.format = Platform::ImageFormat::A8R8G8B8;
        image.mipLevels = 1;
        image.faces = 1;
        image.resourceType = Platform::ImageResourceType::Texture;
        image.levels.push_back(Platform::MakeLevel(image.format, 4, 4));
        std::vector<std::uint8_t> bytes;
        // A failed ASSERT leaves only this helper; the calling test goes on without the picture.
        ASSERT_EQ(Platform::WriteDds(image, bytes), Platform::ImageResult::Ok);
        const std::filesystem::path folder = dir.Path() / "MainMenu" / "Textures";
        std::filesystem::create_directories(folder);
        char name[16];
        // Pads to at least three digits: 0 gives "map000.dds" and 104 gives "map104.dds". The
        // buffer holds up to eight digits; snprintf cuts off anything longer.
        std::snprintf(name, sizeof name, "map%03d.dds", mapId);
        testsupport::WriteFile(folder / name, std::string(bytes.begin(), bytes.end()));
        // Paths may have been looked up before the file existed, so the cache is dropped again
        // after writing.
        ClearLoosePathCache();
    }
    // The file name of a texture, lower case; empty for none.
    static std::string FileOf(const CTexture* texture) {
        if (!texture || !texture->GetName()) return {};
        std::string name = texture->GetName();
        std::replace(name.begin(), name.end(), '\\', '/');
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
        // kept. "MainMenu\Textures\Map000.dds" becomes "map000.dds".
        name = name.substr(name.find_last_of('/') + 1);
        // The cast matters because tolower is undefined for negative char values.
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        return name;
    }

    // The centre pixel of a button.
    static std::pair<int, int> Centre(const GameMenu::CMenuButton& button) {
        const C_Sprite2D& s = button.GetSprite();
        return {s.GetPixelX() + s.GetPixelWidth() / 2, s.GetPixelY() + s.GetPixelHeight() / 2};
    }
    void ClickButton(const GameMenu::CMenuButton& button) {
        const auto [x, y] = Centre(button);
        ClickPixel(x, y);
    }
    // The frame is what lets the screen see the new mouse position; no button is pressed.
    void MoveOver(const GameMenu::CMenuButton& button) {
        const auto [x, y] = Centre(button);
        MouseAt(x, y);
        Frame();
    }
    void ClickHead(const GameMenu::CMenuComboBox& combo) {
        const C_Sprite2D& head = combo.GetSprite(0);
        ClickPixel(head.GetPixelX() + head.GetPixelWidth() / 2, head.GetPixelY() + head.GetPixelHeight() / 2);
    }
    // The index of the selected row; -1 for none.
    static int SelectedRow(const GameMenu::CBattleMapList& list) {
        const auto& buttons = list.GetButtons();
        auto it = std::find(buttons.begin(), buttons.end(), list.GetSelected());
        return it == buttons.end() ? -1 : int(it - buttons.begin());
    }
};

}  // namespace maprulestest
