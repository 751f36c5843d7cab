// The main menu: its rows and their screens, the saved-game lock state, continue, the relay of a
// saved game chosen inside the campaign, the quit question, the screen-mode check and the version.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/SaveGameFiles.h"
#include "Config/Config.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/MenuTestSupport.h"
#include "Menus/Screens/MainMenu.h"
#include "Platform/Win32/Win32.h"

namespace fs = std::filesystem;

namespace {

// A saved game of the folder: its ".sav" (content unread by the menu) and its settings record, both
// last written ageSeconds ago.
void WriteSavedGame(const std::string& name, int nation, int ageSeconds) {
    // An existing folder is accepted, so a test can call this several times to fill one folder.
    fs::create_directories("SaveGames");
    GameConfig record;
    // The nation is the only setting changed from the defaults. Tests give each game its own value
    // and read BANDO back to tell which record was loaded.
    record.BANDO = nation;
    std::string cfg;
    ASSERT_TRUE(EncodeGameConfigFile(record, cfg));
    const fs::path sav = fs::path("SaveGames") / (name + ".sav");
    const fs::path cfgPath = fs::path("SaveGames") / (name + ".cfg");
    testsupport::WriteFile(sav, "game");
    testsupport::WriteFile(cfgPath, cfg);
    // One time stamp goes on both files, so a game has the same age whichever of the two is looked
    // at. A larger ageSeconds means an older game.
    const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds);
    fs::last_write_time(sav, when);
    fs::last_write_time(cfgPath, when);
}

// Reads a setting of the whole system, not of the process. The result stays 0 if the call fails.
int MouseSpeed() {
    int speed = 0;
    SystemParametersInfoA(SPI_GETMOUSESPEED, 0, &speed, 0);
    return speed;
}

class MainMenuTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        m_mouseSpeed = MouseSpeed();
        // Every caption is different, so a row that shows the wrong text id fails by name in the
        // layout test.
        Texts({{11520, "Single"},   {11521, "Continue"}, {11522, "Load"},      {11523, "Online"},
               {11384, "Tutorials"}, {11524, "Settings"}, {11525, "Credits"}, {11527, "LAN"}, {11526, "Exit"},
               {11511, "Quit the game?"}});
        manager.Add(&menu);
        manager.Add(&other);
    }
    // SPI_SETMOUSESPEED takes the speed itself in the pointer argument, hence the cast. The final
    // 0 neither stores the value in the user profile nor broadcasts the change.
    void TearDown() override {
        // Reading a configuration file sets the system's mouse speed.
        SystemParametersInfoA(SPI_SETMOUSESPEED, 0, reinterpret_cast<void*>(static_cast<intptr_t>(m_mouseSpeed)), 0);
        MenuTest::TearDown();
    }
    C_Config& Config() { return *C_Config::GetInstancePtr(); }
    // Without a current screen the change counts as the start of a visit, which is what starts the
    // music and resets the controls. Reenter keeps a current screen and so tests the other path. A
    // failed ASSERT here leaves only this helper, and the calling test goes on.
    void Enter() {
        manager.current = nullptr;
        ASSERT_TRUE(manager.ChangeScreen("MainMenu"));
    }
    // Back from another screen of the same visit.
    void Reenter() {
        ASSERT_TRUE(manager.ChangeScreen("SinglePlayer"));
        ASSERT_TRUE(manager.ChangeScreen("MainMenu"));
    }
    // A click in the middle of a button, as the screen's Update sees it.
    void Click(const GameMenu::CMenuButton* button) {
        // The point comes from the sprite's pixel rectangle, so it follows the layout: a row at x
        // 384 and 256 wide is clicked at 384 + 128 = 512. The mouse state only takes effect in the
        // Update that follows.
        const C_Sprite2D& s = button->GetSprite();
        ClickAt(s.GetPixelX() + s.GetPixelWidth() / 2, s.GetPixelY() + s.GetPixelHeight() / 2);
        menu.Update();
    }
    // Same point as Click but with no button release, so only the hover handling of Update can
    // react.
    void HoverOver(const GameMenu::CMenuButton* button) {
        const C_Sprite2D& s = button->GetSprite();
        MouseAt(s.GetPixelX() + s.GetPixelWidth() / 2, s.GetPixelY() + s.GetPixelHeight() / 2);
        menu.Update();
    }
    // The cast is unchecked. It holds for 0 to 8 once the menu is built; element 9 is the quit
    // window, and before the build or after Release the list is empty.
    GameMenu::CMenuButton* Row(int i) { return static_cast<GameMenu::CMenuButton*>(menu.GetElements()[std::size_t(i)]); }

    // A screen with no elements whose Build succeeds, so that changing to it works and leaves the
    // menu under test untouched.
    class Plain : public GameMenu::IScreen {
    public:
        Plain(GameMenu::IScreenManager* manager, const char* name) : IScreen(name, manager) {}
        bool Build() override { return true; }
        void OnBack() override {}
    };
    GameMenu::CMainMenu menu{&manager};
    Plain other{&manager, "SinglePlayer"};
    int m_mouseSpeed = 0;
};

TEST_F(MainMenuTest, TheFirstEntryStartsTheMenusAndLaysOutEightRowsTheExitAndTheQuitQuestion) {
    // Both values are set away from what a plain default check would notice: the volume must reach
    // the video as 0.8, and the speed of 2 must be brought back to 1 by the entry.
    Config().VOLUMEN_GENERAL = 0.8f;
    SetGameSpeed(2.0f);
    Enter();
    EXPECT_TRUE(menu.IsBuilt());
    EXPECT_EQ(media.musicContext, 2);
    EXPECT_EQ(media.track, "menuSoundtrack.bik");
    EXPECT_EQ(media.CountOf("music menuSoundtrack.bik loop"), 1);
    EXPECT_FLOAT_EQ(media.videoVolume, 0.8f);
    EXPECT_EQ(media.CountOf("add Videos\\Menu_000.bik 0"), 1);
    EXPECT_EQ(controlResets, 1);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_MENUS);

    // Eight rows, the exit button, and the question last of all.
    const auto& elements = menu.GetElements();
    // Ten is eight rows, the exit button and the question. The check is fatal because the lines
    // below index into the list.
    ASSERT_EQ(elements.size(), 10u);
    EXPECT_EQ(elements.back(), menu.GetQuitWindow());
    EXPECT_FALSE(menu.IsQuitWindowOpen());
    EXPECT_EQ(Row(1), menu.GetContinueButton());
    EXPECT_EQ(Row(2), menu.GetLoadButton());
    const struct {
        const char* text;
        int toolTip;
        int x, y, width;
    } rows[] = {
        {"Single", 21700, 384, 224, 256},    {"Continue", 21701, 384, 272, 256}, {"Load", 21702, 384, 320, 256},
        {"Online", 21703, 384, 368, 256},    {"Tutorials", 21704, 384, 416, 256}, {"Settings", 21705, 384, 464, 256},
        {"Credits", 21706, 384, 512, 256},   {"LAN", 21708, 384, 560, 256},      {"Exit", 21707, 416, 606, 192},
    };
    // The rows step by 48 pixels, 224 + 48 × 7 = 560 for the last, and are centred: (1024 - 256) /
    // 2 = 384. The narrower exit button is centred too, (1024 - 192) / 2 = 416. The y may be off
    // by one pixel, to allow for rounding.
    for (int i = 0; i < 9; ++i) {
        const GameMenu::CMenuButton* b = Row(i);
        EXPECT_EQ(b->GetName(), rows[i].text);
        EXPECT_EQ(b->GetToolTip(), rows[i].toolTip) << rows[i].text;
        EXPECT_EQ(b->GetSprite().GetPixelX(), rows[i].x) << rows[i].text;
        EXPECT_NEAR(b->GetSprite().GetPixelY(), rows[i].y, 1) << rows[i].text;
        EXPECT_EQ(b->GetSprite().GetPixelWidth(), rows[i].width) << rows[i].text;
    }
    // The layout position ends at the exit button's corner: 0.40625 × 1024 = 416 and 0.79 × 768 =
    // 606.72, which is pixel 606.
    EXPECT_FLOAT_EQ(menu.GetLayoutX(), 0.40625f);
    EXPECT_FLOAT_EQ(menu.GetLayoutY(), 0.79f);
    GameMenu::CMenuConfirmationWindow* window = menu.GetQuitWindow();
    EXPECT_EQ(window->GetText(), "Quit the game?");
    ASSERT_EQ(window->GetButtons().size(), 2u);
    EXPECT_EQ(window->GetNumButtons(), 2);
    // The two answers carry neither caption nor tool-tip, so only their order in GetButtons tells
    // yes (0) from no (1).
    for (const GameMenu::CMenuButton* answer : window->GetButtons()) {
        EXPECT_EQ(answer->GetName(), "");
        EXPECT_EQ(answer->GetToolTip(), 0);
        EXPECT_EQ(answer->GetSprite().GetPixelWidth(), 45);
    }

    // Coming back during the same visit builds nothing again.
    Reenter();
    // The counts are still those of the first entry. A second build would show as more than ten
    // elements, a second start as another music line or control reset.
    EXPECT_EQ(media.CountOf("music"), 1);
    EXPECT_EQ(controlResets, 1);
    EXPECT_EQ(menu.GetElements().size(), 10u);
}

TEST_F(MainMenuTest, EachRowOpensItsScreen) {
    // The load button is locked without a saved game, and row 2 would then ignore its click. Row 1
    // (continue) and row 8 (exit) are left out because they do more than open a screen; other
    // tests cover them.
    WriteSavedGame("AutoSave", 1, 0);
    Enter();
    const struct {
        int row;
        const char* screen;
    } cases[] = {{0, "SinglePlayer"}, {2, "LoadCampaign"}, {3, "Login"},
                 {4, "MenuTutorials"}, {5, "Settings"},    {6, "MenuCredits"}, {7, "Multiplayer"}};
    for (const auto& c : cases) {
        // The previous click moved the manager to another screen. Setting the pointer directly
        // brings the menu back without running its entry again.
        manager.current = &menu;
        manager.changes.clear();
        sounds.clear();
        Click(Row(c.row));
        // Whole lists are compared, so a second screen change or a second sound from one click
        // fails as well.
        EXPECT_EQ(manager.changes, std::vector<std::string>{c.screen}) << c.row;
        EXPECT_EQ(sounds, std::vector<int>{GameMenu::kClickSound}) << c.row;
    }
}

// The name must match "AutoSave" exactly, including case, to unlock continue, while one game of
// any name unlocks load. The cases share one menu, so each also checks that the lock state of the
// case before does not linger.
TEST_F(MainMenuTest, ContinueNeedsTheAutomaticSaveAndLoadAnySavedGame) {
    const struct {
        const char* what;
        std::vector<std::string> games;
        bool folder;
        bool continueOn, loadOn;
    } cases[] = {
        {"no folder", {}, false, false, false},
        {"an empty folder", {}, true, false, false},
        {"the automatic save", {"AutoSave"}, true, true, true},
        {"lower case", {"autosave"}, true, false, true},
        {"the numbered copy", {"AutoSave3"}, true, false, true},
        {"another game", {"Berlin"}, true, false, true},
        {"with others", {"Berlin", "AutoSave", "AutoSave3"}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder outlives each case, so it is removed first; otherwise the games of earlier
        // cases would unlock the buttons.
        fs::remove_all("SaveGames");
        if (c.folder) fs::create_directories("SaveGames");
        for (const std::string& name : c.games) WriteSavedGame(name, 1, 10);
        // Only the first case builds the menu. The later ones come back to a built menu, which
        // proves that the folder is examined on every entry and not just during the build.
        if (menu.IsBuilt()) {
            Reenter();
        } else {
            Enter();
        }
        // This holds for the "no folder" case as well: entering the menu creates the folder when
        // it is absent.
        EXPECT_TRUE(fs::is_directory("SaveGames"));
        EXPECT_EQ(menu.GetContinueButton()->IsEnabled(), c.continueOn);
        EXPECT_EQ(menu.GetLoadButton()->IsEnabled(), c.loadOn);
        // A locked button keeps its tool-tip and ignores its click.
        EXPECT_EQ(menu.GetContinueButton()->GetToolTip(), 21701);
        // The entry itself is recorded in the changes, so the list is cleared before the click.
        // After it, an empty list means the click was ignored.
        manager.changes.clear();
        manager.current = &menu;
        Click(menu.GetContinueButton());
        EXPECT_EQ(manager.changes.empty(), !c.continueOn);
        // Not back to the campaign: the next entry is a plain one.
        Config().savedGameName.clear();
    }
}

// The automatic save unlocks the button but does not decide what is loaded; the age does. With
// AutoSave 100 seconds old, a Berlin of 5 seconds wins and brings nation 5, while a Berlin of 500
// seconds loses and AutoSave brings nation 3.
TEST_F(MainMenuTest, ContinueLoadsTheNewestSavedGameWhateverItsName) {
    const struct {
        const char* what;
        int berlinAge;  // -1: no other game
        const char* loaded;
        int nation;
    } cases[] = {
        {"the automatic save alone", -1, "AutoSave", 3},
        {"a newer game of another name", 5, "Berlin", 5},
        {"an older game of another name", 500, "AutoSave", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("SaveGames");
        WriteSavedGame("AutoSave", 3, 100);
        if (c.berlinAge >= 0) WriteSavedGame("Berlin", 5, c.berlinAge);
        // Nation 0 and mode 2 match no expected result, so the checks below pass only if the click
        // really loaded the record and set the mode.
        Config().BANDO = 0;
        Config().INTERFACE_MODE = 2;
        Config().savedGameName.clear();
        if (menu.IsBuilt()) {
            Reenter();
        } else {
            Enter();
        }
        // The menu video has to be running here, or finding its name empty after the click would
        // prove nothing.
        ASSERT_EQ(GameMenu::MenuVideo().name, "Videos\\Menu_000.bik");
        manager.changes.clear();
        Click(menu.GetContinueButton());
        EXPECT_EQ(manager.changes, std::vector<std::string>{"GAME_MGR"});
        EXPECT_EQ(Config().savedGameName, std::string("SaveGames\\") + c.loaded + ".sav");
        EXPECT_EQ(Config().BANDO, c.nation);
        EXPECT_EQ(Config().INTERFACE_MODE, 0);
        // The next visit of the menus starts its video again.
        EXPECT_TRUE(GameMenu::MenuVideo().name.empty());
        // A path left here would make the next entry go straight back to the campaign and build
        // nothing. Release then makes the next case start from an unbuilt menu.
        Config().savedGameName.clear();
        manager.current = nullptr;
        menu.Release();
    }
}

TEST_F(MainMenuTest, ContinueOnAFolderEmptiedSinceTheEntryDoesNothingAndLocksItself) {
    WriteSavedGame("AutoSave", 3, 10);
    Enter();
    ASSERT_TRUE(menu.GetContinueButton()->IsEnabled());
    // The lock state was worked out on entry, so the button is still enabled although its game is
    // gone. The click has to look at the folder again.
    fs::remove_all("SaveGames");
    manager.changes.clear();
    Click(menu.GetContinueButton());
    EXPECT_TRUE(manager.changes.empty());
    EXPECT_TRUE(Config().savedGameName.empty());
    // Mode 0 is what a successful continue sets. Any other value shows that the refusal came
    // before the settings were touched.
    EXPECT_NE(Config().INTERFACE_MODE, 0);
    // The failed click refreshes both locks at once, without waiting for another entry.
    EXPECT_FALSE(menu.GetContinueButton()->IsEnabled());
    EXPECT_FALSE(menu.GetLoadButton()->IsEnabled());
    // And the free action alone refuses too.
    EXPECT_FALSE(GameMenu::ContinueLatestSave(&manager));
    EXPECT_TRUE(manager.changes.empty());
}

TEST_F(MainMenuTest, APendingSavedGameLoadsItsSettingsAndGoesBackToTheCampaignWithNothingBuilt) {
    WriteSavedGame("Berlin", 6, 10);
    // A path that is already set when the menu is entered is the signal to pass through to the
    // campaign. Mode 2 is there so that the change to 0 can be seen.
    Config().savedGameName = "SaveGames\\Berlin.sav";
    Config().INTERFACE_MODE = 2;
    Enter();
    // The entry into the menu is recorded first, and the change to the campaign is requested from
    // inside that entry.
    EXPECT_EQ(manager.changes, (std::vector<std::string>{"MainMenu", "GAME_MGR"}));
    EXPECT_EQ(Config().BANDO, 6);
    EXPECT_EQ(Config().INTERFACE_MODE, 0);
    // The campaign start takes the path over.
    EXPECT_EQ(Config().savedGameName, "SaveGames\\Berlin.sav");
    // The relay leaves before any of the usual start work: no elements, no line in the media log,
    // no music context, no control reset and no background. A -1 or 0 here means the value was
    // never touched.
    EXPECT_FALSE(menu.IsBuilt());
    EXPECT_TRUE(menu.GetElements().empty());
    EXPECT_TRUE(media.log.empty());
    EXPECT_EQ(media.musicContext, -1);
    EXPECT_EQ(controlResets, 0);
    EXPECT_EQ(menu.GetBackgroundTexture(), nullptr);
}

TEST_F(MainMenuTest, EscapeOpensTheQuitQuestionAndEscapeAgainClosesIt) {
    Enter();
    GameMenu::CMenuConfirmationWindow* window = menu.GetQuitWindow();
    // "\x1b" is the Escape character. The return value tells whether the screen used the key, so
    // it is true both for opening and for closing, and false for the letter below.
    EXPECT_TRUE(menu.OnKeyPressed("\x1b"));
    EXPECT_TRUE(menu.IsQuitWindowOpen());
    EXPECT_EQ(window->GetText(), "Quit the game?");
    EXPECT_TRUE(menu.OnKeyPressed("\x1b"));
    EXPECT_FALSE(menu.IsQuitWindowOpen());
    EXPECT_FALSE(menu.OnKeyPressed("a"));

    // The exit button opens it too; the no button closes it; yes ends the program, no screen change.
    Click(Row(8));
    ASSERT_TRUE(menu.IsQuitWindowOpen());
    Click(window->GetButtons()[1]);
    EXPECT_FALSE(menu.IsQuitWindowOpen());
    EXPECT_EQ(quitRequests, 0);
    // OnBack takes the same path as Escape and opens the question again for the yes answer.
    menu.OnBack();
    ASSERT_TRUE(menu.IsQuitWindowOpen());
    manager.changes.clear();
    Click(window->GetButtons()[0]);
    // The count goes from 0 to 1, so the answer no above asked for nothing and yes asked exactly
    // once.
    EXPECT_EQ(quitRequests, 1);
    EXPECT_TRUE(manager.changes.empty());
    // The changed-element scan never counts the window.
    menu.OnBack();
    EXPECT_FALSE(menu.HasActiveElement());
}

TEST_F(MainMenuTest, WhileTheQuitQuestionIsOpenTheButtonsBehindItGetNoMouse) {
    // The saved game keeps continue unlocked. Its silence below is then due to the open question
    // and not to a locked button.
    WriteSavedGame("AutoSave", 3, 10);
    Enter();
    menu.OnBack();
    ASSERT_TRUE(menu.IsQuitWindowOpen());
    // Opening the menu may already have ticked the controls, so the later checks compare with this
    // value instead of with a fixed count.
    const int ticks = controlTicks;
    // A hover would start the tool-tip's wait.
    HoverOver(Row(0));
    // A start time of 0 means that no tool-tip wait is running. The tool-tip is a single shared
    // object, which is why it is read through GetInstance.
    EXPECT_EQ(GameMenu::CMenuToolTip::GetInstance()->GetHoverStart(), 0u);
    manager.changes.clear();
    sounds.clear();
    for (int row : {0, 1, 6, 7}) Click(Row(row));
    EXPECT_TRUE(manager.changes.empty());
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(menu.IsQuitWindowOpen());
    EXPECT_EQ(controlTicks, ticks);
    EXPECT_EQ(quitRequests, 0);

    // Closed again, the rows take the mouse and the control ticks.
    menu.OnBack();
    HoverOver(Row(0));
    EXPECT_NE(GameMenu::CMenuToolTip::GetInstance()->GetHoverStart(), 0u);
    // HoverOver runs one Update, and with the question closed one Update is one tick.
    EXPECT_EQ(controlTicks, ticks + 1);
}

// The check judges the modes held in memory but rewrites the file. The two are made to differ so
// that each effect shows: 1111 x 777 is not in the display's list and becomes its last mode, 1920
// x 1080. Replacing the battle mode also drops the quality from 2 to 0; replacing the menu mode
// leaves it at 2.
TEST_F(MainMenuTest, FullScreenModesTheDisplayLacksBecomeItsLastModeAndAreWritten) {
    const std::string file =
        "LOG_LEVEL = \"\"\r\nFULL_SCREEN = 1\r\nCALIDAD_GRAFICA_GENERAL = 2\r\nRESX = 1024\r\nRESY = 768\r\n"
        "RTS_RESX = 1280\r\nRTS_RESY = 960 \r\nMAN_RESX = 1280\r\nMAN_RESY = 1024\r\nGAMMA = 10\r\n";
    const struct {
        const char* what;
        bool fullScreen;
        int resx, resy, rtsx, rtsy;
        bool written;
        int fileResx, fileRtsx, fileRtsy, quality;
    } cases[] = {
        {"windowed", false, 1111, 777, 1111, 777, false, 1024, 1280, 960, 2},
        {"every mode offered", true, 1024, 768, 1280, 960, false, 1024, 1280, 960, 2},
        {"a battle mode not offered", true, 1024, 768, 1111, 777, true, 1024, 1920, 1080, 0},
        {"a menu mode not offered", true, 1111, 777, 1280, 960, true, 1920, 1280, 960, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same file and from a fresh configuration, since an earlier
        // case may have rewritten both.
        testsupport::WriteFile(C_Config::kFileName, file);
        C_Config& config = Config();
        config = C_Config{};
        config.FULL_SCREEN = c.fullScreen;
        config.CALIDAD_GRAFICA_GENERAL = 2;
        config.RESX = c.resx, config.RESY = c.resy;
        config.RTS_RESX = c.rtsx, config.RTS_RESY = c.rtsy;
        config.MAN_RESX = 1280, config.MAN_RESY = 1024;
        menu.CheckScreenModes();
        const std::string after = testsupport::ReadFile(C_Config::kFileName);
        // The whole text is compared, so even a rewrite with the same values but other spacing
        // would fail.
        if (!c.written) {
            EXPECT_EQ(after, file);
        }
        // Reads from the file's text, not from the configuration in memory, so the checks below
        // see what was really written.
        auto key = [&](const char* k) { return C_Config::GetIntKey(after.c_str(), k, after.size()); };
        EXPECT_EQ(key("RESX"), c.fileResx);
        EXPECT_EQ(key("RTS_RESX"), c.fileRtsx);
        EXPECT_EQ(key("RTS_RESY"), c.fileRtsy);
        EXPECT_EQ(key("MAN_RESX"), 1280);
        EXPECT_EQ(key("CALIDAD_GRAFICA_GENERAL"), c.quality);
        if (c.fullScreen) {
            EXPECT_EQ(config.CALIDAD_GRAFICA_GENERAL, c.quality);
        }
    }

    // On entry, before the configuration is read again: the file holds the replaced mode.
    testsupport::WriteFile(C_Config::kFileName, file);
    // The file holds the listed mode 1280 x 960 while memory holds 1111 x 777. If the
    // configuration were read first, 1280 x 960 would pass the check and stay. Ending with 1920 x
    // 1080 proves that the check came before the reading.
    Config() = C_Config{};
    Config().FULL_SCREEN = true;
    Config().RTS_RESX = 1111, Config().RTS_RESY = 777;
    Enter();
    EXPECT_EQ(Config().RTS_RESX, 1920);
    EXPECT_EQ(Config().RTS_RESY, 1080);
    EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 0);
}

// Every check fails on a display that lists no mode, but it proposes none either: nothing to take.
TEST_F(MainMenuTest, ADisplayWithoutModesLeavesTheConfigurationAndTheFileAlone) {
    // The adapter without modes must be in place before the table is filled again, and the video
    // object is released and fetched anew so that it works from that table. The fixture's pointer
    // has to be replaced along with it.
    Platform::RecordingAdapter adapter = Platform::MakeDefaultRecordingAdapter();
    adapter.modes.clear();
    Platform::RecordingDefaults().adapters = {adapter};
    EnumerateAdapters(GetAdapterTable());
    C_Video::Release();
    video = C_Video::GetInstancePtr();
    ASSERT_TRUE(Create(true, 1024, 768));
    std::vector<D3DDISPLAYMODE> modes;
    // Confirms the premise: without it the test could pass on a display that still lists modes.
    ASSERT_FALSE(video->GetDisplayModes(modes));

    const std::string file = "FULL_SCREEN = 1\r\nCALIDAD_GRAFICA_GENERAL = 2\r\nRTS_RESX = 1111\r\nRTS_RESY = 777 \r\n";
    testsupport::WriteFile(C_Config::kFileName, file);
    // Full screen is needed here, because a windowed configuration is left alone anyway and would
    // not reach the case of the empty list.
    Config().FULL_SCREEN = true;
    Config().RTS_RESX = 1111, Config().RTS_RESY = 777;
    menu.CheckScreenModes();
    EXPECT_EQ(Config().RTS_RESX, 1111);
    EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 2);
    EXPECT_EQ(testsupport::ReadFile(C_Config::kFileName), file);
}

TEST_F(MainMenuTest, TheVersionSitsTenPixelsFromTheRightEdgeAtTheTopOverEverything) {
    Enter();
    menu.OnBack();  // the question and its backdrop are drawn, and the version over them
    // Only the draws of the one frame below are wanted. The last of them lies over all the others.
    canvas.draws.clear();
    menu.Draw();
    EXPECT_EQ(framesBegun, 1);
    EXPECT_EQ(framesEnded, 1);
    ASSERT_FALSE(canvas.draws.empty());
    const menutest::Draw& last = canvas.draws.back();
    EXPECT_EQ(last.kind, menutest::Draw::Text);
    EXPECT_EQ(last.text, "Version V1.0");
    EXPECT_EQ(last.colour, 0xFF5F7183u);
    // "Verdana" 768 x 20 / 1024 = 15 pixels: 12 characters of 7, less 3.
    EXPECT_EQ(last.fontHeight, 15);
    // "Version V1.0" has 12 characters, so the text is 12 × 7 - 3 = 81 pixels wide and starts at
    // 1024 - 81 - 10 = 933.
    EXPECT_EQ(last.x, 1024 - (12 * 7 - 3) - 10);
    EXPECT_EQ(last.y, 0);
    EXPECT_NE(canvas.FindText("Quit the game?"), nullptr);
}

TEST_F(MainMenuTest, ReleaseStopsTheMusicAndDropsTheFontsAndTheNextEntryBuildsAgain) {
    Enter();
    // Building or drawing may release fonts as well, so only the difference caused by Release is
    // checked.
    const int releases = canvas.fontReleases;
    menu.Release();
    EXPECT_FALSE(menu.IsBuilt());
    EXPECT_EQ(media.track, "");
    EXPECT_EQ(media.CountOf("stop music"), 1);
    EXPECT_EQ(canvas.fontReleases, releases + 1);
    EXPECT_TRUE(menu.GetElements().empty());
    // The getters return null after a release. Pointers to the window or the buttons taken earlier
    // must not be used beyond this point.
    EXPECT_EQ(menu.GetQuitWindow(), nullptr);
    EXPECT_EQ(menu.GetContinueButton(), nullptr);
    EXPECT_FALSE(menu.IsQuitWindowOpen());
    menu.OnBack();  // nothing to open
    Reenter();
    EXPECT_TRUE(menu.IsBuilt());
    EXPECT_EQ(menu.GetElements().size(), 10u);
    // The log was not cleared, so this is one start for each of the two builds.
    EXPECT_EQ(media.CountOf("music menuSoundtrack.bik loop"), 2);
}

}  // namespace
