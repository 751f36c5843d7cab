// The saved-game list of the save and load windows: one row per saved game, newest first, the
// first chosen after a fill; a click chooses a row (and names the save in the save window); the
// row colours; loading, deleting and the refill after a delete.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Config/Config.h"
#include "HandlerTestSupport.h"
#include "Interface3D/EditBox3D.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Text3D.h"
#include "Manager/Interface/SavedFileList.h"
#include "Manager/SavedGames.h"
#include "TestSupport.h"

namespace {

using handlertest::HandlerFixture;
using uInterface::CSavedFileElement;
using uInterface::CSavedFileList;

namespace fs = std::filesystem;

class SavedFileListTest : public HandlerFixture {
protected:
    void SetUp() override {
        HandlerFixture::SetUp();
        fs::create_directories("SaveGames");
    }
    // A pair written `age` seconds ago (the contents are not read by the list).
    static void WritePair(const std::string& name, int age, bool withConfig = true) {
        const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(age);
        for (const char* ext : {".sav", ".cfg"}) {
            if (!withConfig && std::string(ext) == ".cfg") continue;
            const fs::path path = fs::path("SaveGames") / (name + ext);
            testsupport::WriteFile(path.string(), "x");
            fs::last_write_time(path, when);
        }
    }
    // A saved-game window as its file builds it: the scroll bar, the template row and, for the
    // save window, the name box.
    uInterface::Window3D* AddSavedGameWindow(const char* name) {
        uInterface::Window3D* window = AddWindow(name);
        auto* scroll = new uInterface::ScrollBar3D(window, "ScrollSavedFiles", 1.0f, 0.0f, 0.0f, 8.0f, 4.0f, false, "");
        auto* row = new uInterface::Text3D(scroll, "Savegame000", "None", 1, 0, uInterface::TEXT_JUSTIFY_LEFT, false);
        row->SetPosition2D(-2.0f, 1.0f);
        if (std::string(name) == "MenuSaveWindow") box = new uInterface::EditBox3D(window, "EditBoxText", nullptr, 3, false, true);
        return window;
    }
    CSavedFileList* ListOf(const char* window) {
        uInterface::Window3D* w = Manager().FindWindow(window);
        return w ? dynamic_cast<CSavedFileList*>(w->FindComponent("FileList")) : nullptr;
    }

    testsupport::ScopedTempDir dir;
    uInterface::EditBox3D* box = nullptr;
};

TEST_F(SavedFileListTest, OneRowPerSavedGameNewestFirstWithTheFirstChosen) {
    WritePair("Berlin", 300);
    WritePair("Paris", 10);
    WritePair("a.b", 100);
    WritePair("Orphan", 5, false);  // a ".sav" alone is still a game; a ".cfg" alone is not
    testsupport::WriteFile("SaveGames/Lonely.cfg", "x");
    AddSavedGameWindow("MenuLoadWindow");
    Functions().ShowLoadWindow(nullptr);
    CSavedFileList* list = ListOf("MenuLoadWindow");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRowCount(), 4);
    const char* order[] = {"Orphan", "Paris", "a.b", "Berlin"};
    float heights = 0.0f;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->GetRow(i)->GetFileName(), order[i]);
        heights += list->GetRow(i)->GetHeight();
    }
    EXPECT_FLOAT_EQ(list->GetHeight(), heights);
    EXPECT_GT(heights, 0.0f);
    // The rows go down from the template row's place, which is hidden.
    EXPECT_FLOAT_EQ(list->GetRow(0)->GetPosition2D().y, 1.0f);
    EXPECT_LT(list->GetRow(1)->GetPosition2D().y, list->GetRow(0)->GetPosition2D().y);
    uInterface::Component* templateRow = Manager().FindWindow("MenuLoadWindow")->FindComponent("Savegame000");
    EXPECT_FALSE(templateRow->IsVisible());
    // In the template's place in space too: at the list's depth, not a new widget's far one.
    const vector3<float> at = list->GetRow(0)->GetNameText()->GetPosition3D(), expected = templateRow->GetPosition3D();
    EXPECT_NEAR(at.x, expected.x, 1e-3f);
    EXPECT_NEAR(at.y, expected.y, 1e-3f);
    EXPECT_NEAR(at.z, expected.z, 1e-3f);
    ASSERT_TRUE(list->HasSelection());
    EXPECT_EQ(list->GetSelectedName(), "Orphan");
    EXPECT_TRUE(list->GetRow(0)->IsChosen());
    // A second showing refills the same list.
    WritePair("Rome", 1);
    Functions().ShowLoadWindow(nullptr);
    EXPECT_EQ(ListOf("MenuLoadWindow"), list);
    EXPECT_EQ(list->GetRowCount(), 5);
    EXPECT_EQ(list->GetSelectedName(), "Rome");
}

TEST_F(SavedFileListTest, AnEmptyOrMissingFolderGivesNoRowsAndNoSelection) {
    fs::remove_all("SaveGames");
    AddSavedGameWindow("MenuLoadWindow");
    Functions().ShowLoadWindow(nullptr);
    CSavedFileList* list = ListOf("MenuLoadWindow");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRowCount(), 0);
    EXPECT_FALSE(list->HasSelection());
    EXPECT_EQ(list->GetSelectedName(), "");
    EXPECT_FLOAT_EQ(list->GetHeight(), 0.0f);
    // Loading and deleting without a selection do nothing.
    Functions().LoadSelectedCampaign(nullptr);
    Functions().DeleteSelectedSavedGame(nullptr);
    EXPECT_EQ(shell.exits, 0);
}

TEST_F(SavedFileListTest, AClickChoosesTheHoveredRowAndNamesTheSaveOnlyInTheSaveWindow) {
    WritePair("Berlin", 300);
    WritePair("Paris", 10);
    AddSavedGameWindow("MenuSaveWindow");
    AddSavedGameWindow("MenuLoadWindow");
    Functions().ShowSaveWindow(nullptr);
    CSavedFileList* list = ListOf("MenuSaveWindow");
    ASSERT_NE(list, nullptr);
    // The save window starts with no choice and the default name, not the newest game's.
    EXPECT_FALSE(list->HasSelection());
    EXPECT_NE(box->GetText(), "Paris");
    // A click over no row changes nothing.
    list->OnClick(list);
    EXPECT_FALSE(list->HasSelection());
    list->GetRow(1)->SetHovered(true);
    list->OnClick(list);
    EXPECT_EQ(list->GetSelectedName(), "Berlin");
    EXPECT_EQ(box->GetText(), "Berlin");
    list->GetRow(1)->SetHovered(false);
    list->GetRow(0)->SetHovered(true);
    list->OnClick(list);
    EXPECT_EQ(list->GetSelectedName(), "Paris");
    EXPECT_FALSE(list->GetRow(1)->IsChosen());
    EXPECT_EQ(box->GetText(), "Paris");

    uInterface::EditBox3D* saveBox = box;
    Functions().ShowLoadWindow(nullptr);
    CSavedFileList* loads = ListOf("MenuLoadWindow");
    ASSERT_NE(loads, nullptr);
    loads->GetRow(1)->SetHovered(true);
    loads->OnClick(loads);
    EXPECT_EQ(loads->GetSelectedName(), "Berlin");
    EXPECT_EQ(saveBox->GetText(), "Paris") << "the load window names nothing";
}

TEST(SavedFileRowColours, TheChoiceWinsOverTheHover) {
    const struct {
        bool hovered, chosen;
        std::uint32_t colour;
    } cases[] = {
        {false, false, CSavedFileElement::kNormalColour},
        {true, false, CSavedFileElement::kHoveredColour},
        {false, true, CSavedFileElement::kChosenColour},
        {true, true, CSavedFileElement::kChosenColour},
    };
    for (const auto& c : cases) {
        CSavedFileElement row(nullptr, "Berlin", " 01/Jan, 10:00", 0.0f, 0.0f);
        row.SetChosen(c.chosen);
        row.SetHovered(c.hovered);
        EXPECT_EQ(row.GetNameText()->GetColour() & 0xFFFFFFu, c.colour & 0xFFFFFFu) << c.hovered << c.chosen;
    }
    // A chosen row that stops being chosen under the mouse turns white.
    CSavedFileElement row(nullptr, "Berlin", " 01/Jan, 10:00", 0.0f, 0.0f);
    row.SetHovered(true);
    row.SetChosen(true);
    row.SetChosen(false);
    EXPECT_EQ(row.GetNameText()->GetColour() & 0xFFFFFFu, CSavedFileElement::kHoveredColour & 0xFFFFFFu);
}

TEST_F(SavedFileListTest, DeletingRemovesBothFilesOfTheChosenGameAndRefillsTheList) {
    WritePair("Berlin", 300);
    WritePair("Paris", 10);
    WritePair("Paris.v2", 200);
    AddSavedGameWindow("MenuLoadWindow");
    Functions().ShowLoadWindow(nullptr);
    CSavedFileList* list = ListOf("MenuLoadWindow");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetSelectedName(), "Paris");
    Functions().DeleteSelectedSavedGame(nullptr);
    EXPECT_FALSE(fs::exists("SaveGames/Paris.sav"));
    EXPECT_FALSE(fs::exists("SaveGames/Paris.cfg"));
    // A game whose name only begins the same is another game.
    EXPECT_TRUE(fs::exists("SaveGames/Paris.v2.sav"));
    EXPECT_TRUE(fs::exists("SaveGames/Paris.v2.cfg"));
    ASSERT_EQ(list->GetRowCount(), 2);
    EXPECT_EQ(list->GetRow(0)->GetFileName(), "Paris.v2");
    EXPECT_EQ(list->GetSelectedName(), "Paris.v2");
}

TEST_F(SavedFileListTest, ADamagedGameIsNotLoadedAndTheCampaignGoesOn) {
    WritePair("Broken", 10);
    auto* warning = AddWindow("Warning");
    new uInterface::Text3D(warning, "textbox", "", 1, 0, uInterface::TEXT_JUSTIFY_LEFT, false);
    AddSavedGameWindow("MenuLoadWindow");
    auto* load = AddIcon(Manager().FindWindow("MenuLoadWindow"), "LoadCampaignButton");
    Functions().ShowLoadWindow(nullptr);
    C_Config::GetInstancePtr()->savedGameName.clear();
    Functions().LoadSelectedCampaign(load);
    EXPECT_EQ(shell.exits, 0);
    EXPECT_TRUE(C_Config::GetInstancePtr()->savedGameName.empty());
    EXPECT_EQ(Manager().GetActiveWindow(), "Warning");
}

}  // namespace
