// Helpers of the unit-purchase tests: a small battle unit table filled by the test (and emptied
// after it), the set-up file step 2 would have written, pictures registered under the names the
// screen loads (so that rows and shop slots can be told apart by texture), and the screen entered
// through a screen manager that also holds a plain step 2.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Texto.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Settings/SettingsTestSupport.h"
#include "Menus/SinglePlayer/CustomBattle3.h"
#include "Rts/BattleInfoFile.h"

namespace cb3test {

using GameMenu::CMenuSingleCustomBattle3;
using RTSInfoToLoadManager::T_PlayerInfo_Type;
using RTSInfoToLoadManager::T_UnitsInfo_Type;

// Step 2 as far as step 3 needs it: a screen to go back to.
class StepTwo : public GameMenu::IScreen {
public:
    explicit StepTwo(GameMenu::IScreenManager* manager) : IScreen(CMenuSingleCustomBattle3::kPreviousName, manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

struct Unit {
    int model;
    int cls;
    int type;
    int cost;
};

// Nation 1's table: one model of every category, and records no category takes.
inline const std::vector<Unit>& NationOneTable() {
    static const std::vector<Unit> table = {
        {101, 0, 0, 100},  {102, 0, 7, 10},   {103, 1, 23, 150}, {104, 1, 18, 120}, {105, 1, 16, 130},
        {106, 1, 20, 140}, {107, 1, 22, 90},  {108, 1, 25, 60},  {109, 2, 27, 200}, {110, 2, 30, 80},
        {111, 4, 32, 500}, {112, 1, 10, 70},  {113, 3, 40, 50},  {167, 0, 0, 10},   {199, 0, 0, 10},
        {951, 0, 38, 300},
    };
    return table;
}

class PurchaseTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        std::filesystem::create_directories("MainMenu");
        PurchaseTexts({});
        Register("MainMenu\\Textures\\Alphabutton.dds");
    }
    // The purchase screen's texts and a derived screen's own, as the whole text table.
    void PurchaseTexts(const std::vector<std::pair<int, const char*>>& more) {
        std::vector<std::pair<int, const char*>> texts = {{CMenuSingleCustomBattle3::kTooDearText, "too dear"},
                                                          {CMenuSingleCustomBattle3::kWriteFailedText, "not written"},
                                                          {CMenuSingleCustomBattle3::kNoPlayersText, "no players"},
                                                          {11624, "Cost "},
                                                          {11623, "Rank "},
                                                          {11102, "Speed"},
                                                          {11101, "Armour"},
                                                          {11622, "Fire "},
                                                          {11618, "Reload "},
                                                          {11619, "Range "},
                                                          {11104, "Support"},
                                                          {12425, "Fighter"},
                                                          {1103, "Tank"},
                                                          {1109, "Plane"}};
        texts.insert(texts.end(), more.begin(), more.end());
        std::string table;
        for (const auto& [id, text] : texts) table += "TXT" + std::to_string(id) + " = \"" + text + "\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
    }
    void TearDown() override {
        pages.ReleaseScreens();
        pages.screens.clear();
        m_pictures.clear();
        CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
        for (int model : m_models) table->DropUnitData(model);
        for (int weapon : m_weapons) table->DropWeaponData(weapon);
        SettingsTest::TearDown();
    }

    // A record of the unit table with both of its card pictures.
    TF_RTSUnit* AddUnit(int model, int cls, int type, int cost) {
        TF_RTSUnit* unit = CFixedDataManager::GetInstancePtr()->CreateUnitData(model);
        unit->idclase = cls;
        unit->idtipo = type;
        unit->value = cost;
        m_models.insert(model);
        Register(CMenuSingleCustomBattle3::UnitPictureName(model, false));
        Register(CMenuSingleCustomBattle3::UnitPictureName(model, true));
        return unit;
    }
    void AddUnits(const std::vector<Unit>& units) {
        for (const Unit& u : units) AddUnit(u.model, u.cls, u.type, u.cost);
    }
    TF_RTSWeapon* AddWeapon(int index) {
        m_weapons.insert(index);
        return CFixedDataManager::GetInstancePtr()->CreateWeaponData(index);
    }
    void RankBadges(int nation) {
        for (int rank = 1; rank <= 5; ++rank) Register(CMenuSingleCustomBattle3::RankBadgeName(nation, rank));
    }
    // A picture the screen finds under this game path while the test runs.
    CTexture* Register(const std::string& path) {
        m_pictures.push_back(Picture(path.c_str()));
        return m_pictures.back().Get();
    }
    CTexture* Find(const std::string& path) {
        TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), 8);
        return texture.Get();
    }

    void WriteSetup(const std::vector<T_PlayerInfo_Type>& players, int mode = 0) {
        RTSInfoToLoadManager::CRTSInfoToLoadManager writer(nullptr);
        writer.GetInfo().players = players;
        writer.GetInfo().battleMode = RTSInfoToLoadManager::BattleMode(mode);
        ASSERT_TRUE(writer.Save(RTSInfoToLoadManager::kBattleInfoFile));
    }
    static RTSInfoToLoadManager::T_BattleInfo_Type ReadSetup() {
        RTSInfoToLoadManager::CRTSInfoToLoadManager reader(RTSInfoToLoadManager::kBattleInfoFile);
        return reader.GetInfo();
    }

    // Nation 1 against nation 2 with the given budgets; the screen entered.
    CMenuSingleCustomBattle3* Enter(int budget = 5000, int heroBattle = 0, int enemyBudget = 0) {
        if (m_models.empty()) AddUnits(NationOneTable());
        RankBadges(1);
        Config().SetBattleGameMode(heroBattle);
        WriteSetup({T_PlayerInfo_Type(1, 0, budget), T_PlayerInfo_Type(2, 1, enemyBudget)}, heroBattle);
        return EnterWritten();
    }
    CMenuSingleCustomBattle3* EnterWritten() {
        if (!m_screen) {
            m_screen = pages.Add(new CMenuSingleCustomBattle3(&pages));
            pages.Add(new StepTwo(&pages));
        }
        m_screen->SetPurchaseSeed(77);
        pages.ChangeScreen(CMenuSingleCustomBattle3::kName);
        Frame();
        return m_screen;
    }

    // Clicks on the middle of a button, as one frame.
    void Click(const GameMenu::CMenuButton* button) {
        const C_Sprite2D& s = button->GetSprite();
        ClickPixel(s.GetPixelX() + s.GetPixelWidth() / 2, s.GetPixelY() + s.GetPixelHeight() / 2);
    }
    void RightClick(const GameMenu::CMenuButton* button) {
        const C_Sprite2D& s = button->GetSprite();
        MouseAt(s.GetPixelX() + s.GetPixelWidth() / 2, s.GetPixelY() + s.GetPixelHeight() / 2);
        GameMenu::GetMenuMouse().rightReleased = true;
        Frame();
        MouseAt(s.GetPixelX() + s.GetPixelWidth() / 2, s.GetPixelY() + s.GetPixelHeight() / 2);
    }
    void Hover(const GameMenu::CMenuButton* button) {
        const C_Sprite2D& s = button->GetSprite();
        MouseAt(s.GetPixelX() + s.GetPixelWidth() / 2, s.GetPixelY() + s.GetPixelHeight() / 2);
        Frame();
    }
    // Shop slot of the current category, then its row: a bought unit.
    void Buy(int slot) { Click(m_screen->GetShopButtons()[std::size_t(slot)]); }
    void Category(int category) { Click(m_screen->GetCategoryButtons()[std::size_t(category)]); }
    void Row(int row) { Click(m_screen->GetRowButtons()[std::size_t(row)]); }
    void CloseMessage() {
        GameMenu::CMenuConfirmationWindow* window = m_screen->GetMessageWindow();
        ASSERT_TRUE(window->IsOpen());
        Click(window->GetButtons()[0]);
        ASSERT_FALSE(window->IsOpen());
    }
    static std::string Narrow(const std::u16string& text) {
        std::string out;
        for (char16_t c : text) out.push_back(char(c));
        return out;
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    CMenuSingleCustomBattle3* m_screen = nullptr;

private:
    std::set<int> m_models;
    std::set<int> m_weapons;
    std::vector<TRefPtr<CTexture>> m_pictures;
};

}  // namespace cb3test
