// Helpers of the sides screen tests: the neighbour steps as plain screens (the purchase reads the
// set-up file when it is built and counts its releases), the portrait and side pictures held so
// that buttons show pictures that can be told apart, and clicks on rows and nations.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Settings/SettingsTestSupport.h"
#include "Menus/SinglePlayer/CustomBattle2.h"
#include "Rts/BattleInfoFile.h"

namespace sidestest {

// A neighbour step: reads the set-up file when it is built; its back goes to backName.
class FakeStep : public GameMenu::IScreen {
public:
    FakeStep(const char* name, const char* backName, GameMenu::IScreenManager* manager)
        : IScreen(name, manager), m_backName(backName) {}
    bool Build() override {
        ++builds;
        RTSInfoToLoadManager::CRTSInfoToLoadManager file;
        read = file.GetInfo();
        return true;
    }
    void Release() override {
        ++releases;
        IScreen::Release();
    }
    void OnBack() override { ChangeScreen(m_backName); }

    int builds = 0;
    int releases = 0;
    RTSInfoToLoadManager::T_BattleInfo_Type read;

private:
    std::string m_backName;
};

class SidesTest : public settingstest::SettingsTest {
protected:
    // The pictures and the "MainMenu" folder; then steps 1 and 3 of the road and the screen, entered
    // from step 1.
    void Enter(GameMenu::CMenuSingleCustomBattle2* sides) {
        for (int i = 0; i <= 7; ++i) {
            const std::string base = "MainMenu\\Textures\\MainMenu_Vorodan0" + std::to_string(i);
            for (const char* end : {"_d.dds", ".dds", "_b.dds"}) Hold(base + end);
        }
        for (int s = 1; s <= 4; ++s) {
            const std::string base = "MainMenu\\Textures\\Attackbutton" + std::to_string(s);
            for (const char* end : {"Disabled.dds", ".dds", "Hovered.dds"}) Hold(base + end);
        }
        std::filesystem::create_directory("MainMenu");
        const GameMenu::TSidesRoad& road = sides->GetRoad();
        pages.Add(new FakeStep(road.backName, road.name, &pages));
        step3 = pages.Add(new FakeStep(road.nextName, road.name, &pages));
        screen = pages.Add(sides);
        ASSERT_TRUE(pages.ChangeScreen(road.backName));
        ASSERT_TRUE(pages.ChangeScreen(road.name));
        Frame();
    }
    // A fresh screen of the same road in place of the current one, entered from step 1.
    void Reenter(GameMenu::CMenuSingleCustomBattle2* sides) {
        ASSERT_TRUE(pages.ChangeScreen(sides->GetRoad().backName));
        screen = pages.Add(sides);
        ASSERT_TRUE(pages.ChangeScreen(sides->GetRoad().name));
        Frame();
    }
    void TearDown() override {
        pages.ReleaseScreens();
        pages.screens.clear();
        m_pictures.clear();
        SettingsTest::TearDown();
    }
    void Hold(const std::string& name) { m_pictures.push_back(Picture(name.c_str())); }

    // A click in the middle of a sprite, as one frame.
    void ClickSprite(const C_Sprite2D& sprite) {
        ClickPixel(sprite.GetPixelX() + sprite.GetPixelWidth() / 2, sprite.GetPixelY() + sprite.GetPixelHeight() / 2);
    }
    void Click(const GameMenu::CMenuButton* button) { ClickSprite(button->GetSprite()); }
    const GameMenu::TPlayerRow& Row(int i) const { return screen->GetRows()[std::size_t(i)]; }
    const RTSInfoToLoadManager::T_PlayerInfo_Type& Player(int i) const {
        return screen->GetPlayers()[std::size_t(i)];
    }
    // Row i takes nation n and side s, by clicks.
    void Setup(int i, int nation, int side) {
        Click(Row(i).portrait);
        Click(screen->GetNationButtons()[std::size_t(nation)]);
        Click(Row(i).sides[std::size_t(side)]);
    }
    // Picture 0 dimmed, 1 normal, 2 highlighted of a nation's set.
    const CTexture* Portrait(int nation, int which) const {
        const GameMenu::TButtonTextureSet& set = screen->GetPortraitSets()[std::size_t(nation)];
        return (which == 0 ? set.disabled : which == 1 ? set.normal : set.hovered).Get();
    }
    std::string Description() const {
        std::string text;
        for (char16_t c : screen->GetDescriptionBox()->GetSourceText()) text.push_back(char(c));
        return text;
    }
    std::string FileBytes() const { return testsupport::ReadFile(dir.Path() / "MainMenu" / "battleInfo.rts"); }

    GameMenu::CMenuSingleCustomBattle2* screen = nullptr;
    FakeStep* step3 = nullptr;

private:
    std::vector<TRefPtr<CTexture>> m_pictures;
};

}  // namespace sidestest
