// The multiplayer entry: its layout, the name it stores on every road, and where the keys go.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/MenuTestSupport.h"
#include "Menus/Multiplayer/MultiplayerEntry.h"
#include "Menus/Multiplayer/NetConfig.h"

namespace multiplayerentrytest {

using GameMenu::CMenuMultiplayer;

// Backspace reaches the box as a character through OnChar, whereas the tests send Escape through
// OnKeyPressed.
constexpr const char* kBackspace = "\b";

class MultiplayerEntryTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Taking a road writes MainMenu/netConfig.bin, which needs this directory; the last test
        // removes it to make that write fail.
        std::filesystem::create_directory("MainMenu");
        Texts({{11523, "Online"}, {11527, "LAN Game"}, {11554, "Player name"}, {11540, "Host battle"}, {11541, "Join battle"},
               {11542, "Host campaign"}, {11543, "Join campaign"}, {11528, "Quick battle"},
               {11529, "Quick campaign"}, {11510, "Back"}, {11539, "About"}});
        // The screen is a member of the fixture, so the manager receives the address of an object
        // it did not allocate.
        manager.Add(&screen);
        ASSERT_TRUE(manager.ChangeScreen(CMenuMultiplayer::kName));
    }
    // Aims at the middle of the sprite as it is laid out, so callers do not depend on coordinates,
    // then runs one Update of the screen.
    void Click(const GameMenu::CMenuButton* button) {
        const C_Sprite2D& s = button->GetSprite();
        ClickAt(s.GetPixelX() + s.GetPixelWidth() / 2, s.GetPixelY() + s.GetPixelHeight() / 2);
        screen.Update();
    }
    // Has to come before Type or Erase, because the screen refuses characters while the box is not
    // being edited.
    void StartTyping() {
        const C_Sprite2D& s = screen.GetNameBox()->GetSprite();
        ClickAt(s.GetPixelX() + 4, s.GetPixelY() + 4);
        screen.Update();
        ASSERT_TRUE(screen.GetNameBox()->IsEditing());
    }
    // True means the character was taken by the screen, not that the text grew: the sixteenth
    // letter in a full box also passes here.
    void Type(const std::string& text) {
        for (char c : text) EXPECT_TRUE(screen.OnChar(std::string(1, c).c_str()));
    }
    void Erase(int count) {
        for (int i = 0; i < count; ++i) screen.OnChar(kBackspace);
    }

    CMenuMultiplayer screen{&manager};
};

TEST_F(MultiplayerEntryTest, TheNameBoxSitsInItsWindowAboveSixRoadsAndTheBackButton) {
    GameMenu::CMenuInputBox* box = screen.GetNameBox();
    ASSERT_NE(box, nullptr);
    // The other tests rely on this three-letter starting name: Erase(3) empties the box exactly.
    EXPECT_EQ(box->GetText(), "Zev");
    EXPECT_EQ(box->GetMaxLength(), 15);
    EXPECT_FALSE(box->IsEditing());
    // Rows of 48 pixels from 296, centred in a 256-pixel column at 384.
    const std::vector<std::string> texts = {"Host battle",   "Join battle",  "Host campaign",
                                            "Join campaign", "Quick battle", "Quick campaign"};
    ASSERT_EQ(screen.GetRoadButtons().size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const GameMenu::CMenuButton* b = screen.GetRoadButtons()[i];
        EXPECT_EQ(b->GetName(), texts[i]);
        EXPECT_EQ(b->GetSprite().GetPixelX(), 384) << i;
        // The last of the six rows, i = 5, is expected at 296 + 240 = 536.
        EXPECT_NEAR(b->GetSprite().GetPixelY(), 296 + 48 * int(i), 1) << i;
        EXPECT_EQ(b->GetSprite().GetPixelWidth(), 256) << i;
    }
    // The box centred in the column, under the window's title.
    EXPECT_EQ(box->GetSprite().GetPixelX(), 384 + (256 - 138) / 2);
    // The sum is 244, and the horizontal position checked before it is 384 + 59 = 443.
    EXPECT_NEAR(box->GetSprite().GetPixelY(), 213 + 32 - 8 + 7, 1);
    // The main menu's "LAN Game" opens it: titled so, not as the online lobby's door.
    EXPECT_EQ(screen.GetTitle(), "LAN Game");
    // One frame of its own around the base drawing.
    screen.Draw();
    EXPECT_EQ(framesBegun, 1);
    EXPECT_EQ(framesEnded, 1);
    EXPECT_NE(canvas.FindText("LAN Game"), nullptr);
    EXPECT_EQ(canvas.FindText("Online"), nullptr);
    EXPECT_NEAR(screen.GetLayoutX(), 0.01f, 1e-6f);
    EXPECT_NEAR(screen.GetLayoutY(), 0.79f, 1e-6f);
}

TEST_F(MultiplayerEntryTest, EveryRoadStoresTheNameInTheConfigurationAndTheFileFirst) {
    const struct {
        int road;
        const char* screen;
    } roads[] = {{0, "MierdaBattle1"},       {1, "MultiplayerClient"}, {2, "MierdaCampaign1"},
                 {3, "MultiCampaignClient"}, {4, "MultiplayerServer"}, {5, "MultiCampaignServer"}};
    const struct {
        // Null and the empty string are different cases: null leaves the box alone and stores
        // "Zev", while the empty string erases the three letters and must store an empty name.
        const char* typed;  // null: nothing typed
        const char* stored;
    } names[] = {{nullptr, "Zev"}, {"Ana", "Ana"}, {"", ""}, {"Old Guard", "Old Guard"}};
    for (const auto& road : roads) {
        for (const auto& name : names) {
            SCOPED_TRACE(std::string(road.screen) + " / " + (name.typed ? name.typed : "(nothing typed)"));
            // Each pass needs a rebuilt screen with "Zev" in its box. Otherwise the text of the
            // previous pass would remain, and Erase(3) would leave "Old Gu" of "Old Guard".
            screen.Release();
            manager.current = nullptr;
            ASSERT_TRUE(manager.ChangeScreen(CMenuMultiplayer::kName));
            // With the old file gone, one that loads after the click must have been written by
            // that click.
            std::filesystem::remove("MainMenu/netConfig.bin");
            // Set after the screen is built, so a road that forgets to store the name leaves
            // "Before" behind and fails the comparison.
            std::strcpy(C_Config::GetInstancePtr()->PLAYER_NAME, "Before");
            if (name.typed) {
                StartTyping();
                Erase(3);
                Type(name.typed);
            }
            // Drops the change made by entering the screen; the comparison below then demands
            // exactly one change, to the road's own screen.
            manager.changes.clear();
            Click(screen.GetRoadButtons()[std::size_t(road.road)]);
            EXPECT_EQ(manager.changes, std::vector<std::string>{road.screen});
            EXPECT_STREQ(C_Config::GetInstancePtr()->PLAYER_NAME, name.stored);
            // Starts at a value other than the expected 0, so success has to be reported by the
            // load itself.
            int result = -1;
            const NetConfigInfo::T_NETInfo_Type stored = LoadNetConfig(NetConfigInfo::kNetConfigFile, &result);
            EXPECT_EQ(result, 0);
            EXPECT_EQ(stored.GetPlayerName(), name.stored);
            EXPECT_EQ(stored.GetEmail(), "");
        }
    }
}

TEST_F(MultiplayerEntryTest, ASixteenthCharacterIsRefused) {
    StartTyping();
    Erase(3);
    // Fifteen letters, A to O, fill the box to its maximum length; P is the one too many.
    Type("ABCDEFGHIJKLMNO");
    EXPECT_EQ(screen.GetNameBox()->GetText(), "ABCDEFGHIJKLMNO");
    Type("P");
    EXPECT_EQ(screen.GetNameBox()->GetText(), "ABCDEFGHIJKLMNO");
    // Calls the handler directly to show that all fifteen characters reach the configuration
    // uncut.
    screen.OnHostBattle();
    EXPECT_STREQ(C_Config::GetInstancePtr()->PLAYER_NAME, "ABCDEFGHIJKLMNO");
}

TEST_F(MultiplayerEntryTest, EscapeGoesToTheNameBoxWhileItIsEditedAndOtherwiseBackToTheMainMenu) {
    // Not editing: characters are not the screen's, Escape leaves.
    EXPECT_FALSE(screen.OnChar("x"));
    EXPECT_EQ(screen.GetNameBox()->GetText(), "Zev");
    manager.changes.clear();
    // The result is false even though the key leads to the main menu; in the editing case below it
    // is true and no screen change follows.
    EXPECT_FALSE(screen.OnKeyPressed("\x1b"));
    EXPECT_EQ(manager.changes, std::vector<std::string>{"MainMenu"});

    manager.changes.clear();
    StartTyping();
    EXPECT_TRUE(screen.OnKeyPressed("\x1b"));
    EXPECT_TRUE(manager.changes.empty());
    // The back button leaves whatever the box does.
    screen.OnBack();
    EXPECT_EQ(manager.changes, std::vector<std::string>{"MainMenu"});
}

TEST_F(MultiplayerEntryTest, AFileThatCannotBeWrittenStillStoresTheNameAndGoesOn) {
    // Without the directory the file cannot be created. The name must still reach the
    // configuration and the road must still open.
    std::filesystem::remove_all("MainMenu");
    StartTyping();
    Erase(3);
    Type("Ana");
    manager.changes.clear();
    screen.OnJoinBattle();
    EXPECT_STREQ(C_Config::GetInstancePtr()->PLAYER_NAME, "Ana");
    EXPECT_EQ(manager.changes, std::vector<std::string>{"MultiplayerClient"});
    // Saving must not create the missing directory by itself.
    EXPECT_FALSE(std::filesystem::exists("MainMenu"));
}

}  // namespace multiplayerentrytest
