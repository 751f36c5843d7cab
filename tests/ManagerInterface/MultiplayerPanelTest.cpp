// The network campaign's players panel against a fake network node: one row per other player down
// the top left, the state picture of each, the corner button's pause poll and tool-tip, clicks on a
// portrait opening diplomacy or the chat, the rows rebuilt when the client table changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Texto.h"
#include "EngineRender/TextureTestSupport.h"
#include "EngineRender/VideoTestSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/MultiplayerPanel.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "TestSupport.h"

namespace {

// Each query answers from a public field the test sets, and each command leaves a trace in a
// counter or list. GetClients returns a copy, so a change to `clients` reaches the panel at its
// next call to the node, not before.
struct FakeNode : IMultiplayerPanelNode {
    bool IsNetworkGame() const override { return network; }
    void Control() override { ++controls; }
    std::vector<MultiplayerClient> GetClients() const override { return clients; }
    int GetPauseField() const override { return pause; }
    void CreateNewPoll(int kind) override { polls.push_back(kind); }
    void OpenChat(int target) override { chats.push_back(target); }

    bool network = true;
    int controls = 0;
    // The corner button test shows -1 and 30 giving the same running-clock picture and -2 the
    // stopped one, so a test that never touches this field sees the Play button.
    int pause = -1;
    std::vector<MultiplayerClient> clients;
    std::vector<int> polls;
    std::vector<int> chats;
};

struct FakeInput : IMANInterfaceServices {
    int GetMouseX() const override { return x; }
    int GetMouseY() const override { return y; }
    // The button flags are plain levels that nothing here resets. A test has to clear one after
    // the ProcessInput that should see the click, or the next frame counts as another click.
    bool IsLeftReleased() const override { return left; }
    bool IsRightReleased() const override { return right; }
    // Both coordinates start outside the 1000 by 800 window, so nothing is hovered until a test
    // calls Hover.
    int x = -100, y = -100;
    bool left = false, right = false;
};

struct FakeWindows : IMANCampaignWindows {
    void ShowDiplomacy(int player, int other) override { diplomacy.emplace_back(player, other); }
    std::vector<std::pair<int, int>> diplomacy;
};

constexpr int kWidth = 1000;
constexpr int kHeight = 800;

std::string Upper(std::string text) {
    // std::toupper is undefined for negative values other than EOF, hence the pass through
    // unsigned char where plain char is signed.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class MultiplayerPanelTest : public videotest::VideoTest {
protected:
    // The order matters: the window size is set before the base SetUp and Create, the textures and
    // texts exist before the panel first asks for them, and the fakes are installed last. The
    // panel itself isn't built here; that happens in the ProcessInput calls of the tests.
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        VideoTest::SetUp();
        ASSERT_TRUE(Create(true, kWidth, kHeight));
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        const std::filesystem::path folder = std::filesystem::path("MAN") / "Textures" / "Interface" / "Screen Interface";
        std::filesystem::create_directories(folder);
        std::vector<std::string> names = {"Multiplayer_00", "Multiplayer_01", "Multiplayer_02", "Multiplayer_03",
                                          "Multiplayer_05", "Multiplayer_Play", "Multiplayer_Pause",
                                          "Multiplayer_PlayHovered", "Multiplayer_PauseHovered"};
        // One portrait and one "_d" twin for each nation from 0 to 6, the same range as the
        // factions created below. Nation 3, for example, gets VorodanTurn003 and VorodanTurn003_d,
        // the two names the state test looks for.
        for (int n = 0; n < 7; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "VorodanTurn%03d", n);
            names.push_back(name);
            names.push_back(std::string(name) + "_d");
        }
        // The pixels don't matter, as the tests compare texture names and sprite geometry. One
        // small image therefore serves for every name.
        for (const std::string& name : names)
            testsupport::WriteFile((folder / (name + ".dds")).string(),
                                   texturetest::MakeDds(8, 8, 1, false, Platform::ImageFormat::A8R8G8B8));
        // The files were written a moment ago; a path lookup remembered from an earlier test must
        // not hide them. TearDown clears the cache again for the same reason, once the files are
        // no longer wanted.
        ClearLoosePathCache();
        // The values are short markers that make a composed line easy to read. " gone" keeps its
        // leading space because it is joined straight to the state text, giving "left gone", and
        // |s1| is where the client's number goes, giving "ping 85".
        const std::string table =
            "TXT13001 = \"Japan\"\nTXT13003 = \"USA\"\nTXT10788 = \"war\"\nTXT10789 = \"peace\"\n"
            "TXT10790 = \"allied\"\nTXT10791 = \"truce\"\nTXT12900 = \"clicks\"\nTXT12901 = \"connected\"\n"
            "TXT12902 = \"left\"\nTXT12903 = \"ended\"\nTXT12904 = \"resolving\"\nTXT12905 = \"talking\"\n"
            "TXT12906 = \"playing\"\nTXT12907 = \"ordering\"\nTXT20570 = \" gone\"\nTXT20571 = \"ping |s1|\"\n"
            "TXT20582 = \"defeated\"\nTXT20760 = \"stop clock\"\nTXT20761 = \"start clock\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        for (int n = 0; n < 7; ++n) factions->CreateFaction(n);
        factions->SetPlayerFactionIndex(0);
        MultiplayerPanelNode::Set(&node);
        MANInterfaceServices::Set(&input);
        CampaignServices::SetWindows(&windows);
    }
    void TearDown() override {
        // The panel is a fixture member, so its destructor would run only after the base TearDown.
        // Releasing it first lets go of its sprites while the video side is still up and the fakes
        // are still installed.
        panel.Release();
        // The services hold the addresses of this fixture's members. They are taken back here
        // because the members die with the fixture while the services live on into the next test.
        MultiplayerPanelNode::Set(nullptr);
        MANInterfaceServices::Set(nullptr);
        CampaignServices::Reset();
        CMANFactionManager::ReleaseInstance();
        CTexto::GetInstancePtr()->Clear();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        VideoTest::TearDown();
    }
    // Players of the given nations, the local one (0) first, every one playing.
    void Players(std::vector<int> nations) {
        node.clients.clear();
        // Position in the vector is the client's slot. Nation 3 becomes state 6, number 43 and
        // name "P3"; tests that need another state, number or name overwrite the entry afterwards.
        for (int nation : nations) node.clients.push_back({6, nation, 40 + nation, "P" + std::to_string(nation)});
    }
    // The mouse over a sprite's centre.
    void Hover(const C_Sprite2D& sprite) {
        input.x = sprite.GetPixelX() + sprite.GetPixelWidth() / 2;
        input.y = sprite.GetPixelY() + sprite.GetPixelHeight() / 2;
    }
    // Names come back in drawing order, in upper case and without their folder. When there is no
    // backslash, find_last_of gives npos and the added 1 wraps to 0, so the whole name is kept. A
    // sprite without a texture or name gives an empty string instead of being left out, so the
    // count still matches.
    std::vector<std::string> Drawn() const {
        std::vector<std::string> names;
        for (const C_Sprite2D* sprite : panel.GetDrawnSprites()) {
            const char* name = sprite->GetTexture() ? sprite->GetTexture()->GetName() : nullptr;
            std::string file = name ? Upper(name) : "";
            file = file.substr(file.find_last_of('\\') + 1);
            names.push_back(file);
        }
        return names;
    }
    std::vector<std::string> Tip() {
        std::vector<std::string> lines;
        panel.GetToolTip(lines);
        return lines;
    }

    // Members are destroyed in reverse order: the panel goes before the fakes it talks to, and the
    // temporary folder goes last.
    testsupport::ScopedTempDir dir;
    FakeNode node;
    FakeInput input;
    FakeWindows windows;
    CMANMultiplayerPanel panel;
};

TEST_F(MultiplayerPanelTest, OneRowPerOtherPlayerDownTheLeft) {
    struct Case {
        std::vector<int> nations;
        std::vector<float> rows;
        // The client's index in the table, which differs from the row number because the local
        // player takes a slot but no row. In {3, 0, 1} nation 0 is local, so rows 0 and 1 stand
        // for slots 0 and 2. The rows lie 0.11 apart from 0.08 down.
        std::vector<int> slots;
    };
    const Case cases[] = {
        {{0, 3}, {0.08f}, {1}},
        {{0, 3, 1, 5}, {0.08f, 0.19f, 0.30f}, {1, 2, 3}},
        {{3, 0, 1}, {0.08f, 0.19f}, {0, 2}},  // the local player's entry is passed over wherever it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nations.size());
        // Starts each case from an unbuilt panel, so this test covers the first build; the rebuild
        // of a living panel has its own test at the end.
        panel.Release();
        Players(c.nations);
        panel.ProcessInput();
        ASSERT_TRUE(panel.IsInitialised());
        ASSERT_EQ(panel.GetRowCount(), static_cast<int>(c.rows.size()));
        for (int row = 0; row < panel.GetRowCount(); ++row) {
            EXPECT_NEAR(panel.GetPortrait(row)->GetY(), c.rows[static_cast<std::size_t>(row)], 1e-6f);
            EXPECT_NEAR(panel.GetPortrait(row)->GetX(), 0.01f, 1e-6f);
            EXPECT_NEAR(panel.GetPortrait(row)->GetFractionWidth(), 0.06f, 1e-6f);
            EXPECT_EQ(panel.GetRowSlot(row), c.slots[static_cast<std::size_t>(row)]);
        }
    }
}

TEST_F(MultiplayerPanelTest, OutsideANetworkGameNothingHappens) {
    node.network = false;
    Players({0, 3});
    panel.ProcessInput();
    EXPECT_FALSE(panel.IsInitialised());
    // Even the node's Control must stay uncalled. The client table is filled on purpose, so the
    // network flag is the one thing that holds the panel back.
    EXPECT_EQ(node.controls, 0);
    EXPECT_TRUE(panel.GetDrawnSprites().empty());
    EXPECT_TRUE(Tip().empty());
}

TEST_F(MultiplayerPanelTest, AnEmptyTableIsTriedAgainEachFrame) {
    panel.ProcessInput();
    EXPECT_FALSE(panel.IsInitialised());
    Players({0, 3});
    panel.ProcessInput();
    EXPECT_TRUE(panel.IsInitialised());
    // Control ran in both frames, including the one that found no clients. The node has to be
    // driven before the panel is built, not just afterwards.
    EXPECT_EQ(node.controls, 2);
}

TEST_F(MultiplayerPanelTest, EachStateShowsItsPicture) {
    struct Case {
        int state;
        std::vector<std::string> drawn;  // the row's sprites
    };
    // States 5 and 6 show the plain portrait alone. The others here show the "_d" portrait with a
    // state picture drawn after it, so the order inside each list matters too.
    const Case cases[] = {
        {5, {"VORODANTURN003.DDS"}},
        {6, {"VORODANTURN003.DDS"}},
        {8, {"VORODANTURN003_D.DDS", "MULTIPLAYER_01.DDS"}},
        {9, {"VORODANTURN003_D.DDS", "MULTIPLAYER_02.DDS"}},
        {10, {"VORODANTURN003_D.DDS", "MULTIPLAYER_03.DDS"}},
        {11, {"VORODANTURN003_D.DDS", "MULTIPLAYER_05.DDS"}},
        {3, {"VORODANTURN003_D.DDS", "MULTIPLAYER_00.DDS"}},
    };
    Players({0, 3});
    panel.ProcessInput();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Entry 0 is the local player, so entry 1 is the row on show. The panel isn't released
        // between cases: a changed state has to be picked up by the next ProcessInput.
        node.clients[1].state = c.state;
        panel.ProcessInput();
        std::vector<std::string> drawn = Drawn();
        ASSERT_FALSE(drawn.empty());
        // The corner button is the last sprite drawn. It is checked and taken off here so that the
        // rest can be compared with the row's own sprites.
        EXPECT_EQ(drawn.back(), "MULTIPLAYER_PLAY.DDS");
        drawn.pop_back();
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST_F(MultiplayerPanelTest, TheCornerButtonAsksToStopOrRestartTheTurnClock) {
    struct Case {
        int pause;
        const char* picture;
        const char* hovered;
        const char* tip;
        int poll;
    };
    // Of these three values only -2 counts as stopped: it shows the Pause picture and asks for
    // poll 2, to start the clock again. Both -1 and 30 show Play and ask for poll 1, to stop it.
    const Case cases[] = {
        {-2, "MULTIPLAYER_PAUSE.DDS", "MULTIPLAYER_PAUSEHOVERED.DDS", "start clock", 2},
        {-1, "MULTIPLAYER_PLAY.DDS", "MULTIPLAYER_PLAYHOVERED.DDS", "stop clock", 1},
        {30, "MULTIPLAYER_PLAY.DDS", "MULTIPLAYER_PLAYHOVERED.DDS", "stop clock", 1},
    };
    Players({0, 3});
    panel.ProcessInput();
    // The same sprite serves for all three cases, so the test counts on the button keeping its
    // object and place while its picture changes.
    const C_Sprite2D* button = panel.GetDrawnSprites().back();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pause);
        node.pause = c.pause;
        node.polls.clear();
        input.x = input.y = -100;
        // Render runs here without a ProcessInput before it, so the picture has to be chosen from
        // the pause field and the mouse at drawing time.
        panel.Render();
        EXPECT_EQ(Drawn().back(), c.picture);
        Hover(*button);
        panel.Render();
        EXPECT_EQ(Drawn().back(), c.hovered);
        EXPECT_EQ(Tip(), std::vector<std::string>{c.tip});
        input.left = true;
        panel.ProcessInput();
        input.left = false;
        EXPECT_EQ(node.polls, std::vector<int>{c.poll});
    }
    EXPECT_NEAR(button->GetX(), 0.005f, 1e-6f);
    EXPECT_NEAR(button->GetFractionWidth(), 0.025f, 1e-6f);
    EXPECT_NEAR(button->GetFractionHeight(), 0.03f, 1e-6f);
}

TEST_F(MultiplayerPanelTest, APortraitOpensDiplomacyOrTheChat) {
    Players({0, 3, 1});
    panel.ProcessInput();
    // Row 1 is the client in slot 2, nation 1. The left click passes nations, local player first,
    // which gives the pair {0, 1}; the right click passes a chat target worked out from the slot.
    Hover(*panel.GetPortrait(1));
    input.left = true;
    panel.ProcessInput();
    input.left = false;
    EXPECT_EQ(windows.diplomacy, (std::vector<std::pair<int, int>>{{0, 1}}));
    input.right = true;
    panel.ProcessInput();
    // The chat target is the slot plus 4, so slot 2 gives 6. Using the row number, 1, would give 5
    // and address the wrong player.
    EXPECT_EQ(node.chats, std::vector<int>{2 + 4});
    EXPECT_TRUE(node.polls.empty());
}

TEST_F(MultiplayerPanelTest, ThePortraitToolTipNamesTheNationItsRelationAndState) {
    Players({0, 1});
    node.clients[1].number = 85;
    // Relation value 3 between factions 0 and 1 is what the tool-tip prints as "war".
    CMANFactionManager::GetInstancePtr()->SetRelationState(0, 1, 3);
    panel.ProcessInput();
    Hover(*panel.GetPortrait(0));
    EXPECT_EQ(Tip(), (std::vector<std::string>{"Japan ( war )", "playing", "ping 85", "ordering", "clicks"}));
    // State 8 changes the second line to "left gone" and drops the "ordering" line, while the
    // defeat adds its mark to the first line. The number and the click hint stay. The mouse isn't
    // moved, so the same portrait is still the one under it.
    node.clients[1].state = 8;
    CMANFactionManager::GetInstancePtr()->GetFaction(1)->SetDefeated(true);
    panel.ProcessInput();
    EXPECT_EQ(Tip(), (std::vector<std::string>{"Japan ( war ) ( defeated )", "left gone", "ping 85", "clicks"}));
    input.x = input.y = -100;
    EXPECT_TRUE(Tip().empty());
}

// Players who come or go after the panel was built get their rows; a name is cut to what a
// table entry holds.
TEST_F(MultiplayerPanelTest, TheRowsFollowTheClientTable) {
    Players({0, 3});
    panel.ProcessInput();
    ASSERT_EQ(panel.GetRowCount(), 1);
    // There is no Release in between: the panel has to notice the longer table by itself and go
    // from one row to three.
    Players({0, 3, 1, 5});
    node.clients[3].name = std::string(40, 'x');
    panel.ProcessInput();
    ASSERT_EQ(panel.GetRowCount(), 3);
    EXPECT_NEAR(panel.GetPortrait(2)->GetY(), 0.30f, 1e-6f);
    EXPECT_EQ(panel.GetRowName(2), std::string(CMANMultiplayerPanel::kMaxNameLength, 'x'));
    EXPECT_EQ(panel.GetRowName(0), "P3");
    // With the local player alone there are no rows, yet the corner button is still drawn. That
    // differs from an empty table, where the panel isn't built at all.
    Players({0});
    panel.ProcessInput();
    EXPECT_EQ(panel.GetRowCount(), 0);
    EXPECT_EQ(Drawn(), std::vector<std::string>{"MULTIPLAYER_PLAY.DDS"});
}

}  // namespace
