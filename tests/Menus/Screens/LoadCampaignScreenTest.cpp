// The load-campaign screen over a real saved-games folder made by each test: the list newest
// first, selection, load into the campaign start, delete with its question, and the messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <utime.h>

#include "Comun/SaveGameFiles.h"
#include "Comun/SaveGamesDirectory.h"
#include "Config/GameConfig.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/SavedGameElement.h"
#include "Menus/MenuTestSupport.h"
#include "Menus/Screens/LoadCampaignScreen.h"

namespace fs = std::filesystem;

namespace {

using GameMenu::CMenuButton;
using GameMenu::CMenuLoadCampaign;
using GameMenu::CMenuSaveGame;

// A screen of the given name with nothing on it (the main menu the load screen returns to).
class StandIn : public GameMenu::IScreen {
public:
    StandIn(GameMenu::IScreenManager* manager, const char* name) : IScreen(name, manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

class LoadCampaignScreenTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Local time is UTC here, so a fixed file time has a fixed date text.
        const char* tz = std::getenv("TZ");
        // Copied, because the pointer from getenv may no longer be valid after setenv. The flag
        // beside it tells an unset variable from one that is set but empty.
        m_savedTz = tz ? tz : "";
        m_hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the new zone; TearDown does the same after putting the old
        // one back.
        tzset();
        // Each message has its own text, so a test can tell from the window which one was chosen.
        Texts({{11522, "Load campaign"}, {11513, "Saved games"}, {11867, "Load"}, {11863, "Delete"},
               {11510, "Back"}, {11608, "Delete it?"}, {11609, "Deleted."}, {11610, "No such game."},
               {11611, "Damaged."}, {11849, "Nothing to delete."}});
        ASSERT_TRUE(CreateSaveGamesFolder("SaveGames\\"));
        manager.Add(&mainMenu);
        manager.Add(&screen);
    }
    void TearDown() override {
        if (m_hadTz) {
            setenv("TZ", m_savedTz.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        MenuTest::TearDown();
    }
    // A time in March 2027: tm_year counts from 1900 and tm_mon from 0, so 2 is March. timegm
    // reads the fields as UTC. At(5, 14, 7) is the moment listed as " 05/Mar, 14:07".
    static std::time_t At(int day, int hour, int minute) {
        std::tm t{};
        t.tm_year = 2027 - 1900, t.tm_mon = 2, t.tm_mday = day, t.tm_hour = hour, t.tm_min = minute;
        return timegm(&t);
    }
    // Sets both the access and the modification time. It returns nothing because ASSERT_EQ needs a
    // void function.
    static void Touch(const std::string& file, std::time_t when) {
        utimbuf times{when, when};
        ASSERT_EQ(utime(file.c_str(), &times), 0) << file;
    }
    // A whole pair: a good frame in both files, the .cfg a set-up record with BANDO = side.
    void WriteGame(const std::string& name, std::time_t when, int side = 2) {
        GameConfig record;
        record.BANDO = side;
        std::string bytes, error;
        ASSERT_TRUE(EncodeGameConfigFile(record, bytes));
        ASSERT_TRUE(WriteSaveGamePair("SaveGames", name, bytes, bytes, &error)) << error;
        // Comes after the write, which would otherwise leave the current time on the files. Order
        // and date texts in the tests depend on these times, so both files of the pair get the
        // same one.
        Touch("SaveGames/" + name + ".sav", when);
        Touch("SaveGames/" + name + ".cfg", when);
    }
    void Enter() { ASSERT_TRUE(manager.ChangeScreen("LoadCampaign")); }
    // Clicks the middle of the sprite and runs one update to deliver the click, then moves the
    // mouse to the corner so that it does not stay over what was clicked.
    void ClickOn(const C_Sprite2D& s) {
        ClickAt(s.GetPixelX() + s.GetPixelWidth() / 2, s.GetPixelY() + s.GetPixelHeight() / 2);
        screen.Update();
        MouseAt(0, 0);
    }
    // Finds the first button with this caption among the screen's elements, or null. Most callers
    // use the result unchecked, so the caption must be on the screen by then.
    CMenuButton* ButtonNamed(const std::string& name) {
        for (GameMenu::Element* e : screen.GetElements())
            if (auto* b = dynamic_cast<CMenuButton*>(e); b && b->GetName() == name) return b;
        return nullptr;
    }
    GameMenu::CMenuConfirmationWindow& Window() { return *screen.GetConfirmationWindow(); }
    // The first button is the yes of the two-button question and also the only button of a
    // message, so this both confirms and acknowledges.
    void Yes() { ClickOn(Window().GetButtons()[0]->GetSprite()); }
    // Reads the captions from the rows in list order, so comparing the result checks the order
    // too.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (CMenuSaveGame* row : screen.GetEntries()) out.push_back(row->GetNameButton().GetName());
        return out;
    }

    StandIn mainMenu{&manager, "MainMenu"};
    CMenuLoadCampaign screen{&manager};

private:
    std::string m_savedTz;
    bool m_hadTz = false;
};

// The expected order, Moscow, Anzio, Berlin, is neither the order of writing nor alphabetical, so
// only sorting by time can give it.
TEST_F(LoadCampaignScreenTest, GamesAreListedNewestFirstWithTheNewestSelected) {
    WriteGame("Berlin", At(1, 10, 0));
    WriteGame("Moscow", At(5, 14, 7));
    WriteGame("Anzio", At(3, 9, 30));
    Enter();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Moscow", "Anzio", "Berlin"}));
    EXPECT_EQ(screen.GetSelectedName(), "Moscow");
    EXPECT_EQ(screen.GetSelectedEntry(), screen.GetEntries()[0]);
    EXPECT_TRUE(screen.GetEntries()[0]->GetNameButton().IsDisabled()) << "the selected row refuses clicks";
    EXPECT_EQ(screen.GetEntries()[0]->GetDateButton().GetName(), " 05/Mar, 14:07");
    EXPECT_EQ(screen.GetEntries()[1]->GetDateButton().GetName(), " 03/Mar, 09:30");
}

TEST_F(LoadCampaignScreenTest, ClickingARowSelectsItAndFreesThePreviousOne) {
    WriteGame("Berlin", At(1, 10, 0));
    WriteGame("Moscow", At(5, 14, 7));
    Enter();
    // The row pointers are used again after the click: selecting must change the rows in place,
    // not build new ones.
    CMenuSaveGame* moscow = screen.GetEntries()[0];
    CMenuSaveGame* berlin = screen.GetEntries()[1];
    // The date half of a row selects just as the name half does.
    ClickOn(berlin->GetDateButton().GetSprite());
    EXPECT_EQ(screen.GetSelectedName(), "Berlin");
    EXPECT_EQ(screen.GetSelectedEntry(), berlin);
    EXPECT_TRUE(berlin->GetNameButton().IsDisabled());
    EXPECT_TRUE(moscow->GetNameButton().IsEnabled());
    // Berlin is already selected, so its name could not show whether the second click was taken.
    // The number of sounds does.
    const std::size_t clicks = sounds.size();
    ClickOn(berlin->GetNameButton().GetSprite());
    EXPECT_EQ(sounds.size(), clicks) << "the selected row takes no click";
    EXPECT_EQ(screen.GetSelectedName(), "Berlin");
}

TEST_F(LoadCampaignScreenTest, LoadingHandsTheGameToTheCampaignStart) {
    // The two games hold different sides, so the 3 expected below can only come from Moscow, the
    // newest and therefore selected without a click.
    WriteGame("Berlin", At(1, 10, 0), 1);
    WriteGame("Moscow", At(5, 14, 7), 3);
    Enter();
    C_Config* config = C_Config::GetInstancePtr();
    ClickOn(ButtonNamed("Load")->GetSprite());
    EXPECT_EQ(manager.Last(), "GAME_MGR");
    EXPECT_EQ(config->savedGameName, "SaveGames\\Moscow.sav");
    EXPECT_EQ(config->INTERFACE_MODE, 0);
    EXPECT_EQ(config->BANDO, 3) << "the saved game's settings replace the current ones";
    EXPECT_EQ(GameMenu::MenuVideo().name, "Videos\\Menu_001.bik") << "the menu video name stays";
}

TEST_F(LoadCampaignScreenTest, AnEmptyOrMissingFolderShowsNoGamesAndLoadGoesBack) {
    // The first pass finds the folder empty, the second finds it removed; both must end the same
    // way.
    for (bool missing : {false, true}) {
        if (missing) fs::remove_all("SaveGames");
        // A new screen for each pass, because a screen keeps its list once built. It is registered
        // under the same name as the fixture's screen.
        CMenuLoadCampaign fresh(&manager);
        manager.Add(&fresh);
        manager.current = nullptr;
        ASSERT_TRUE(manager.ChangeScreen("LoadCampaign"));
        EXPECT_TRUE(fresh.GetEntries().empty()) << missing;
        EXPECT_TRUE(fresh.GetSelectedName().empty()) << missing;
        // Called directly, because the click helpers work on the fixture's screen and not on this
        // one.
        fresh.LoadSelected();
        GameMenu::CMenuConfirmationWindow& window = *fresh.GetConfirmationWindow();
        EXPECT_TRUE(window.IsOpen()) << missing;
        EXPECT_EQ(window.GetText(), "No such game.") << missing;
        EXPECT_EQ(window.GetNumButtons(), 1) << missing;
        EXPECT_EQ(fresh.GetPendingAction(), CMenuLoadCampaign::kBackToMainMenu) << missing;
        // Acknowledging carries out the pending action, here the return to the main menu.
        fresh.OnConfirm();
        EXPECT_EQ(manager.Last(), "MainMenu") << missing;
        // Registers the fixture's screen again before the local one is destroyed, so the manager
        // is not left with a dangling pointer under that name.
        manager.Add(&screen);
    }
}

TEST_F(LoadCampaignScreenTest, DeleteAsksThenRemovesBothFilesAndSelectsTheNextNewest) {
    WriteGame("Berlin", At(1, 10, 0));
    WriteGame("Moscow", At(5, 14, 7));
    // A file that is no saved game: it must not be listed and must survive every delete.
    testsupport::WriteFile("SaveGames/Notes.txt", "not a game");
    Enter();
    ClickOn(ButtonNamed("Delete")->GetSprite());
    ASSERT_TRUE(Window().IsOpen());
    EXPECT_EQ(Window().GetText(), "Delete it?");
    EXPECT_EQ(Window().GetNumButtons(), 2);
    EXPECT_TRUE(fs::exists("SaveGames/Moscow.sav")) << "nothing goes before the answer";
    // The first yes deletes and turns the question into a message; the second one, further down,
    // closes that message.
    Yes();
    EXPECT_FALSE(fs::exists("SaveGames/Moscow.sav"));
    EXPECT_FALSE(fs::exists("SaveGames/Moscow.cfg"));
    EXPECT_TRUE(fs::exists("SaveGames/Berlin.sav"));
    EXPECT_TRUE(fs::exists("SaveGames/Notes.txt"));
    EXPECT_TRUE(Window().IsOpen()) << "the message stands over the refreshed list";
    EXPECT_EQ(Window().GetText(), "Deleted.");
    EXPECT_EQ(Window().GetNumButtons(), 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"Berlin"});
    EXPECT_EQ(screen.GetSelectedName(), "Berlin");
    Yes();
    EXPECT_FALSE(Window().IsOpen());
    EXPECT_EQ(manager.Last(), "LoadCampaign") << "acknowledging stays on the screen";

    // The last game: the list is left empty, and a second delete has nothing to remove.
    screen.AskDelete();
    Yes();
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(fs::exists("SaveGames/Berlin.sav"));
    // Closes the message about Berlin. The next request still asks its question although the list
    // is empty, and only the answer brings "Nothing to delete."
    Yes();
    screen.AskDelete();
    Yes();
    EXPECT_EQ(Window().GetText(), "Nothing to delete.");
    EXPECT_TRUE(fs::exists("SaveGames/Notes.txt"));
}

TEST_F(LoadCampaignScreenTest, ADamagedGameIsRefusedWithAMessageAndNothingChanges) {
    WriteGame("Berlin", At(1, 10, 0));
    // Only the .cfg is spoilt; the .sav stays good, so the refusal comes from the settings file.
    // The rewrite also changes the file's time, which does not matter with a single game.
    testsupport::WriteFile("SaveGames/Berlin.cfg", "not a set-up record");
    Enter();
    C_Config* config = C_Config::GetInstancePtr();
    // A successful load sets 0, so starting from 2 shows that the refused one left the mode alone.
    config->INTERFACE_MODE = 2;
    ClickOn(ButtonNamed("Load")->GetSprite());
    EXPECT_EQ(manager.Last(), "LoadCampaign");
    EXPECT_TRUE(config->savedGameName.empty());
    EXPECT_EQ(config->INTERFACE_MODE, 2);
    ASSERT_TRUE(Window().IsOpen());
    EXPECT_EQ(Window().GetText(), "Damaged.");
    // Unlike the message for no game, this one only closes and leaves the player on the screen.
    EXPECT_EQ(screen.GetPendingAction(), CMenuLoadCampaign::kAcknowledge);
    Yes();
    EXPECT_FALSE(Window().IsOpen());
    EXPECT_EQ(manager.Last(), "LoadCampaign");
}

TEST_F(LoadCampaignScreenTest, TheOpenWindowTakesTheMouseAloneAndSurvivesEscape) {
    WriteGame("Berlin", At(1, 10, 0));
    WriteGame("Moscow", At(5, 14, 7));
    Enter();
    screen.AskDelete();
    // Aims at Berlin, the row not selected, so that a click getting through to the list would
    // change the selection.
    ClickOn(screen.GetEntries()[1]->GetNameButton().GetSprite());
    EXPECT_EQ(screen.GetSelectedName(), "Moscow") << "the list is not reached while the window is open";
    EXPECT_TRUE(Window().IsOpen()) << "a click beside its buttons keeps it open";
    EXPECT_TRUE(screen.OnKeyPressed("\x1b"));
    EXPECT_EQ(manager.Last(), "MainMenu");
    Enter();
    // Leaving with Escape neither answers nor closes the question, and entering again does not
    // build the screen anew.
    EXPECT_TRUE(Window().IsOpen());
    EXPECT_EQ(Names().size(), 2u) << "the same list within one visit";
}

TEST_F(LoadCampaignScreenTest, TheLayoutPlacesTheListPanelAndButtons) {
    Enter();
    EXPECT_EQ(screen.GetTitle(), "Load campaign");
    const CMenuButton* load = ButtonNamed("Load");
    const CMenuButton* del = ButtonNamed("Delete");
    const CMenuButton* back = ButtonNamed("Back");
    // Checks all three pointers before any is used.
    ASSERT_TRUE(load && del && back);
    EXPECT_EQ(load->GetSprite().GetPixelX(), 363);
    EXPECT_EQ(load->GetSprite().GetPixelY(), 508);
    EXPECT_EQ(del->GetSprite().GetPixelX(), 551);
    EXPECT_EQ(del->GetSprite().GetPixelY(), 508);
    for (const CMenuButton* button : {load, del}) {
        // 1024 x 0.104 is 106 pixels and 768 x 0.03 is 23 once cut to whole numbers; one pixel
        // either way allows for rounding.
        EXPECT_NEAR(button->GetSprite().GetPixelWidth(), int(1024 * 0.104f), 1) << button->GetName();
        EXPECT_NEAR(button->GetSprite().GetPixelHeight(), int(768 * 0.03f), 1) << button->GetName();
    }
    EXPECT_EQ(load->GetToolTip(), 21770);
    EXPECT_EQ(del->GetToolTip(), 21771);
    EXPECT_EQ(back->GetToolTip(), 21690);
    // The cast makes both sides pointers to the element base, as the list stores them. The window
    // must stay last in that list.
    EXPECT_EQ(screen.GetElements().back(), static_cast<GameMenu::Element*>(screen.GetConfirmationWindow()))
        << "the window is drawn over everything";
    EXPECT_FALSE(Window().IsOpen());
    EXPECT_EQ(screen.GetPendingAction(), CMenuLoadCampaign::kNoAction);
    // Run again so that the values read next are the ones it sets.
    screen.InitLayout();
    EXPECT_FLOAT_EQ(screen.GetLayoutX(), 0.345f);
    EXPECT_FLOAT_EQ(screen.GetLayoutY(), 0.28f);
    // 26 pixels of a height of 768: 26 / 768 = 0.0338542.
    EXPECT_FLOAT_EQ(screen.GetRowStep(), 0.033854168f);
}

}  // namespace
