// The "diplomacia" window as the negotiation fills it: opening a negotiation and showing a
// proposal, the trading buttons, the status and resource texts, the leader's clips and their
// pacing (a fake clock, a video player that records the clip names), the offer-list removal of
// a bilateral clause, the nation buttons and the release of the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRecorder.h"
#include "Comun/Texto.h"
#include "HandlerTestSupport.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Tree.h"
#include "Interface3D/VideoItem.h"
#include "Interface3D/VideoPlayerTestSupport.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/DiplomacyButtons.h"
#include "Manager/Interface/DiplomacyWindow.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"

namespace {

using handlertest::HandlerFixture;
using uInterface::CTradingList;
using uInterface::CTreatyList;
using Show = CMANDiplomacyWindow::Show;

// Time stands still until a test writes `now`. It starts at 1000, so a recorded loop start can be
// told from zero.
struct FakeClock : ICampaignPresentation {
    std::uint64_t GetClockMs() const override { return now; }
    std::uint64_t now = 1000;
};

// Switches the rules that ask whether a network game is running: allowance, permission, the
// opening notice and the give button. The tests that send proposals leave it false and get their
// peer from PeerRecorder.
struct FakeNetwork : ICampaignNetwork {
    bool IsActive() const override { return active; }
    bool active = false;
};

// Keeps alerts given by text number apart from those given as finished text, so a test can tell
// which way a refusal was reported.
struct RecordingAlerts : handlertest::RecordingWindows {
    void ShowAlertWindow(int textId) override { alerts.push_back(textId); }
    void ShowAlertText(const std::string& text) override { texts.push_back(text); }
    std::vector<int> alerts;
    std::vector<std::string> texts;
};

// A network game in which peer 8 plays nation 3; the treaty messages are recorded.
struct PeerRecorder : CCommandRecorder {
    // Any other peer plays no nation, which is -1.
    int GetPeerNation(std::uint32_t peer) const override { return peer == 8 ? 3 : -1; }
};

// Puts the allowance and the permission in the test's hands and keeps the nation pairs announced
// to the other players. The defaults let a negotiation open.
class TestDiplomacyWindow : public CMANDiplomacyWindow {
public:
    int allowance = 1;
    bool permitted = true;
    std::vector<std::pair<int, int>> notices;
    int GetProposalAllowance() const override { return allowance; }
    bool IsDiplomacyPermitted() const override { return permitted; }
    void SendOpenedDiplomaticWindow(int a, int b) override { notices.emplace_back(a, b); }
    // Ignores the nations and just shows the window.
    bool ShowProposal(int, int) override { return VisualizeNegotiationWindow(); }
};

// Player nation 0 faces nation 3, which is playable, or nation 10, which is not. Tests open a
// negotiation or show a proposal, change the list widgets or press a button, then read the window,
// the credits, the clip names and the messages. The negotiation works directly on the clauses held
// by the two list widgets, so a clause added to a widget is at once part of the offer.
class DiplomacyWindowTest : public HandlerFixture {
protected:
    void SetUp() override {
        HandlerFixture::SetUp();
        // The services get plain pointers to members of this fixture, which must outlive their
        // use.
        uInterface::SetVideoItemPlayer(&player);
        CampaignServices::SetDiplomacy(&diplomacy);
        CampaignServices::SetPresentation(&clock);
        CampaignServices::SetNetwork(&network);
        CampaignServices::SetWindows(&alerts);
        MakeFactions({0, 3, 10}, 0);
        // Nations 0 and 3 each get a territory, as the nation button needs one with land; nation
        // 10 has none.
        world.Territory(10, 0);
        world.Territory(13, 3);
        BuildWindow();
        negotiation().Init();
    }
    void TearDown() override {
        // The negotiation goes first because it refers to the window's lists and to the factions,
        // which are released after it. The video player stays set until the interface with its
        // video item is gone.
        CMANTreatyNegotiation::ReleaseInstance();
        MANInterfaceManager::ReleaseInstance();
        uInterface::SetVideoItemPlayer(nullptr);
        CMANFactionManager::ReleaseInstance();
        HandlerFixture::TearDown();
    }
    // Fetches the instance on each call instead of keeping a reference, which would dangle after
    // ReleaseInstance.
    static CMANTreatyNegotiation& negotiation() { return CMANTreatyNegotiation::GetInstance(); }
    // Takes the nation number, not a position in the list of factions: F(10) is the third one
    // made.
    static CMANFaction* F(int nation) { return CMANFactionManager::GetInstancePtr()->GetFaction(nation); }

    // The window with the elements the negotiation looks up.
    void BuildWindow() {
        window = AddWindow("diplomacia");
        // Starts hidden, so that a visible window proves that a negotiation was opened.
        window->SetVisible(false);
        new uInterface::VideoItem(window, "Video", 1.0f, 1.0f);
        for (const char* name : {"frase_zr", "zr_status", "UserCountry", "AICountry", "UserConfidence", "AIConfidence",
                                 "UserMoney", "AIMoney", "UserPetroleo", "AIPetroleo", "UserPower", "AIPower"})
            new uInterface::Text3D(window, name, -1, 1, 0, 0, false, nullptr);
        playerList = new CTradingList(window, "lista_player", {0.0f, 0.0f}, 0);
        counterpartList = new CTradingList(window, "lista_IA", {0.0f, 0.0f}, 0);
        for (const char* name : {"trading_propose", "trading_give", "trading_clear", "trading_accept", "trading_reject"})
            AddIcon(window, name);
    }
    bool Visible(const char* name) { return window->FindComponent(name)->IsVisible(); }
    std::string Text(const char* name) {
        // The cast is unchecked: the name must be one of the Text3D elements made in BuildWindow.
        return static_cast<uInterface::Text3D*>(window->FindComponent(name))->GetText();
    }
    // Runs the video logic once. It does not move the clock or end a clip; tests do both
    // themselves.
    void Frame() { negotiation().UpdateLeaderVideo(); }

    // Keeps the clip names it is asked for; a clip plays until the test ends it.
    uitest::RecordingVideoPlayer player;
    TestDiplomacyWindow diplomacy;
    FakeClock clock;
    FakeNetwork network;
    RecordingAlerts alerts;
    // These point to widgets that the interface manager deletes, so they must not be used after
    // its ReleaseInstance.
    uInterface::Window3D* window = nullptr;
    CTradingList* playerList = nullptr;
    CTradingList* counterpartList = nullptr;
};

TEST_F(DiplomacyWindowTest, OpeningBindsTheWindowAndPlaysTheCounterpartsLoop) {
    F(3)->SetAttitudeTowards(0, 10);  // level 2 towards the player
    ASSERT_EQ(F(3)->GetRelationState(0), 2);
    ASSERT_TRUE(negotiation().OpenNegotiation(F(0), F(3)));
    EXPECT_EQ(negotiation().GetWindow(), window);
    EXPECT_NE(negotiation().GetVideo(), nullptr);
    EXPECT_TRUE(negotiation().IsPlayerSide0());
    EXPECT_TRUE(negotiation().IsOpenedHere());
    EXPECT_EQ(negotiation().GetCounterpart(), F(3));
    EXPECT_TRUE(window->IsVisible());
    // The name is put together from the leader 03, the relation level 2, the phase 0 and the
    // variant 0.
    EXPECT_EQ(player.clips, std::vector<std::string>{"03200.bik loop"});
    EXPECT_EQ(negotiation().GetLoopStart(), 1000u);
    // The answer buttons are for proposals; nothing offered yet hides the rest.
    for (const char* name : {"trading_accept", "trading_reject", "trading_clear", "trading_propose", "trading_give"})
        EXPECT_FALSE(Visible(name)) << name;
    EXPECT_TRUE(diplomacy.notices.empty()) << "no network game";
}

TEST_F(DiplomacyWindowTest, TheIdleLoopTurnsIntoAGestureAfterFiveSecondsThenLoopsAgain) {
    F(3)->SetAttitudeTowards(0, 10);
    ASSERT_TRUE(negotiation().OpenNegotiation(F(0), F(3)));
    // The loop began at 1000, so 6000 is exactly 5000 ms in. The limit must be passed, not just
    // reached: 6001 is the first moment that asks for a gesture.
    clock.now = 6000;  // exactly 5000 ms
    Frame();
    EXPECT_EQ(negotiation().GetReaction(), 0);
    clock.now = 6001;
    Frame();
    // The gesture is only noted here. Looping is switched off and the clip starts once the running
    // pass has ended, so the leader does not jump in mid-movement.
    EXPECT_EQ(negotiation().GetReaction(), 1);
    EXPECT_FALSE(player.IsLooping()) << "the loop finishes its pass";
    Frame();
    EXPECT_EQ(player.clips.size(), 1u) << "the pass is not over yet";
    player.EndCurrent();
    Frame();
    ASSERT_EQ(player.clips.size(), 2u);
    // Phase 1 has two variants and either may be picked, so both names are accepted.
    EXPECT_TRUE(player.Last() == "03210.bik once" || player.Last() == "03211.bik once") << player.Last();
    EXPECT_FALSE(negotiation().IsLoopPlaying());
    clock.now = 9000;
    player.EndCurrent();
    Frame();
    EXPECT_EQ(player.Last(), "03200.bik loop");
    // The five seconds count again from the moment the loop restarts, not from the opening.
    EXPECT_EQ(negotiation().GetLoopStart(), 9000u);
}

TEST_F(DiplomacyWindowTest, RelationChangesPlayTheirMoodClips) {
    struct Case {
        int attitude;
        const char* clip;
    } const cases[] = {{-10, "03042.bik once"}, {60, "03046.bik once"}, {130, "03047.bik once"}, {-100, "03043.bik once"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // Each case goes back to attitude 10 and opens anew, so the change is measured from the
        // same level, whatever the case before left behind.
        F(3)->SetAttitudeTowards(0, 10);
        ASSERT_TRUE(negotiation().OpenNegotiation(F(0), F(3)));
        F(3)->SetAttitudeTowards(0, c.attitude);
        // The loop is cut short and the reaction starts in the same frame.
        Frame();
        EXPECT_EQ(player.Last(), c.clip);
        // The request is used up by the frame that starts the clip; otherwise the reaction would
        // play again after it.
        EXPECT_EQ(negotiation().GetReaction(), 0);
        player.EndCurrent();
        Frame();
        EXPECT_NE(player.Last().find("loop"), std::string::npos);
    }
}

TEST_F(DiplomacyWindowTest, ANationThatIsNotPlayableAlwaysPlaysItsOneClip) {
    F(10)->SetAttitudeTowards(0, 10);
    ASSERT_TRUE(negotiation().OpenNegotiation(F(0), F(10)));
    // Even a requested reaction finds no clip of its own: the same file is played, once instead of
    // looped.
    negotiation().RequestReaction(CMANTreatyNegotiation::kPhaseAccept);
    Frame();
    EXPECT_EQ(player.clips, (std::vector<std::string>{"07000.bik loop", "07000.bik once"}));
    for (int phase = 0; phase <= 5; ++phase) EXPECT_EQ(CMANTreatyNegotiation::LeaderVideoName(7, 2, phase, 1), "07000.bik");
    // A playable leader's name does follow the arguments: 6, 4, 3, 0 give 06430.
    EXPECT_EQ(CMANTreatyNegotiation::LeaderVideoName(6, 4, 3, 0), "06430.bik");
}

TEST_F(DiplomacyWindowTest, AHiddenWindowStopsTheVideo) {
    ASSERT_TRUE(negotiation().OpenNegotiation(F(0), F(3)));
    window->SetVisible(false);
    Frame();
    EXPECT_FALSE(player.IsLooping());
    // Counted after the frame that stopped the loop, so the next frame shows whether a hidden
    // window starts anything new.
    const std::size_t played = player.clips.size();
    Frame();
    EXPECT_EQ(player.clips.size(), played) << "nothing starts while hidden";
}

TEST_F(DiplomacyWindowTest, AProposalShowsTheAnswerButtonsAndBothOffers) {
    F(3)->SetAttitudeTowards(0, 10);
    const std::vector<TreatyClause> gives = {{TreatyKind::kMoney, -1, 300.0f}};
    const std::vector<TreatyClause> takes = {{TreatyKind::kTechnology, 4, 0.0f}, {TreatyKind::kPeaceDeclaration, -1, 0.0f}};
    // Side 0 is the one who proposes, here nation 3. What it gives therefore lands in the
    // counterpart's list, and what it asks for in the player's.
    ASSERT_TRUE(negotiation().ShowProposal(F(3), F(0), gives, takes));
    EXPECT_FALSE(negotiation().IsPlayerSide0());
    EXPECT_FALSE(negotiation().IsOpenedHere());
    EXPECT_EQ(negotiation().GetCounterpart(), F(3));
    EXPECT_EQ(counterpartList->GetClauses().size(), 1u);
    EXPECT_EQ(playerList->GetClauses().size(), 2u);
    // The record works on the widgets' clauses.
    EXPECT_EQ(&negotiation().GetOffers(), &counterpartList->GetClauses());
    EXPECT_EQ(&negotiation().GetDemands(), &playerList->GetClauses());
    for (const char* name : {"trading_accept", "trading_reject", "trading_clear"}) EXPECT_TRUE(Visible(name)) << name;
    for (const char* name : {"trading_give", "trading_propose"}) EXPECT_FALSE(Visible(name)) << name;
    EXPECT_EQ(player.Last(), "03200.bik loop");
    // Taking it over brings the player to side 0 with the offers on their sides.
    negotiation().SwapSides();
    EXPECT_TRUE(negotiation().IsPlayerSide0());
    EXPECT_EQ(&negotiation().GetOffers(), &playerList->GetClauses());
    EXPECT_FALSE(Visible("trading_accept"));
}

TEST_F(DiplomacyWindowTest, TheButtonsFollowTheOffers) {
    struct Case {
        const char* name;
        // Give needs everything at once: the player on side 0, something in his list, nothing
        // asked in return, buttons enabled and no network game. Propose needs only side 0, enabled
        // buttons and a clause on either side.
        bool side0, playerEmpty, counterpartEmpty, enable, network;
        // With clauses present and the buttons off, kKeep leaves each button as it is. Empty lists
        // on side 0 hide all three either way, and on the answering side clear shows whatever the
        // flag says.
        Show clear, propose, give;
    } const cases[] = {
        {"both empty", true, true, true, true, false, Show::kHidden, Show::kHidden, Show::kHidden},
        {"both empty, buttons off", true, true, true, false, false, Show::kHidden, Show::kHidden, Show::kHidden},
        {"a gift", true, false, true, true, false, Show::kShown, Show::kShown, Show::kShown},
        {"a gift over the network", true, false, true, true, true, Show::kShown, Show::kShown, Show::kHidden},
        {"an exchange", true, false, false, true, false, Show::kShown, Show::kShown, Show::kHidden},
        {"a demand only", true, true, false, true, false, Show::kShown, Show::kShown, Show::kHidden},
        {"buttons off", true, false, true, false, false, Show::kKeep, Show::kKeep, Show::kKeep},
        {"answering", false, false, false, true, false, Show::kShown, Show::kHidden, Show::kHidden},
        {"answering an empty one", false, true, true, false, false, Show::kShown, Show::kHidden, Show::kHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto b = CMANDiplomacyWindow::ButtonStates(c.side0, c.playerEmpty, c.counterpartEmpty, c.enable, c.network);
        EXPECT_EQ(b.clear, c.clear);
        EXPECT_EQ(b.propose, c.propose);
        EXPECT_EQ(b.give, c.give);
    }
    // In the window: a clause of the player's shows give until the network game hides it.
    ASSERT_TRUE(negotiation().OpenNegotiation(F(0), F(3)));
    playerList->AddClause({TreatyKind::kMoney, -1, 100.0f});
    // The clause went straight into the widget, so the buttons are brought up to date by hand.
    negotiation().UpdateStatus(window, true);
    for (const char* name : {"trading_clear", "trading_propose", "trading_give"}) EXPECT_TRUE(Visible(name)) << name;
    network.active = true;
    negotiation().UpdateStatus(window, true);
    EXPECT_FALSE(Visible("trading_give"));
}

TEST_F(DiplomacyWindowTest, StatusAndResourceTexts) {
    F(0)->SetAttitudeTowards(3, -150);
    F(3)->SetAttitudeTowards(0, 10);
    // AddCredits adds to the balance, so passing the difference sets it to 1234.4; petroleum is
    // set in the same way.
    F(0)->AddCredits(1234.4f - F(0)->GetCredits());
    F(0)->AddPetroleum(-F(0)->GetPetroleum());
    F(3)->AddPetroleum(120 - F(3)->GetPetroleum());
    ASSERT_TRUE(negotiation().OpenNegotiation(F(0), F(3)));
    // Two directions are shown: the level is nation 3's view of the player, the attitude is the
    // player's view of nation 3.
    EXPECT_EQ(negotiation().GetCounterpartLevel(), 2);
    EXPECT_EQ(negotiation().GetPlayerAttitude(), -150);
    // The texts are the table's (empty here): the values around them stand.
    const std::string status = Text("zr_status");
    EXPECT_NE(status.find("-150%"), std::string::npos) << status;
    // The label in front comes from the text table, so only the end is compared. The size is
    // tested first because the unsigned subtraction would wrap for a shorter text.
    auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    // Credits are shown as a whole number, 1234.4 as 1234.
    EXPECT_TRUE(endsWith(Text("UserMoney"), " 1234")) << Text("UserMoney");
    // A stock of zero shows no digits at all, not a 0.
    EXPECT_TRUE(endsWith(Text("UserPetroleo"), " ")) << "no digits for none: " << Text("UserPetroleo");
    EXPECT_TRUE(endsWith(Text("AIPetroleo"), " 120")) << Text("AIPetroleo");
    // An index outside its table gives an empty text, which leaves just the punctuation of the
    // line.
    const std::string bad = CMANDiplomacyWindow::StatusLine(-1, 7, 5);
    EXPECT_EQ(bad.substr(0, 7), " (  ) -") << "no neighbouring texts for bad indices: " << bad;
}

TEST_F(DiplomacyWindowTest, TheTreatyListShowsTheClausesInForceBetweenTheTwo) {
    // The other tests open a negotiation without this list, so it is optional in the window. It is
    // made before the opening that fills it.
    auto* list = new CTreatyList(window, "tdl", {0.0f, 0.0f}, 0);
    // An executed truce stands in both sides' records of clauses in force.
    const TTreaty truce = CMANFactionManager::MakeTreaty(TreatyKind::kTruce, 0, 3, 5);
    F(0)->AddClauseInForce(3, truce);
    F(3)->AddClauseInForce(0, truce);
    // A clause with a third nation in the same record: it must be filtered out, or there would be
    // two rows.
    F(0)->AddClauseInForce(2, CMANFactionManager::MakeTreaty(TreatyKind::kRightPass, 0, 2, 4));
    ASSERT_TRUE(negotiation().OpenNegotiation(F(0), F(3)));
    ASSERT_EQ(list->GetRows().size(), 1u) << "only the clauses with the counterpart";
    EXPECT_EQ(list->GetRows()[0].kind, TreatyKind::kTruce);
    EXPECT_EQ(list->GetLines().size(), 1u);
}

TEST_F(DiplomacyWindowTest, NetworkGamesNeedAnAllowanceAndPermission) {
    network.active = true;
    diplomacy.allowance = 0;
    // Each refusal has its own alert number: first no allowance left, then, with an allowance of
    // 2, no permission. Neither may show the window.
    EXPECT_FALSE(negotiation().OpenNegotiation(F(0), F(3)));
    diplomacy.allowance = 2;
    diplomacy.permitted = false;
    EXPECT_FALSE(negotiation().OpenNegotiation(F(0), F(3)));
    EXPECT_EQ(alerts.alerts, (std::vector<int>{20588, 20590}));
    EXPECT_FALSE(window->IsVisible());
    diplomacy.permitted = true;
    EXPECT_TRUE(negotiation().OpenNegotiation(F(0), F(3)));
    // Only the opening that succeeded is announced; the two refused ones sent nothing.
    EXPECT_EQ(diplomacy.notices, (std::vector<std::pair<int, int>>{{0, 3}}));
    // A missing counterpart and a negotiation of a nation with itself are refused too.
    EXPECT_FALSE(negotiation().OpenNegotiation(F(0), nullptr));
    EXPECT_FALSE(negotiation().OpenNegotiation(F(3), F(3)));
}

TEST_F(DiplomacyWindowTest, RemovingABilateralClauseTakesItFromBothLists) {
    auto* tree = new uInterface::Tree(window, "arbol_player", -1);
    auto* treeO = new uInterface::Tree(window, "arbol_IA", -1);
    for (const char* name : {"peace", "truce", "surrender"}) tree->AddNode(new uInterface::TreeNode(tree, name, -1));
    // The counterpart's tree uses the same names with "_o" added.
    for (const char* name : {"peace_o", "truce_o", "surrender_o"}) treeO->AddNode(new uInterface::TreeNode(treeO, name, -1));
    ASSERT_TRUE(negotiation().OpenNegotiation(F(0), F(3)));
    // The nodes are hidden by hand, so their return below can only be the work of the removal.
    for (const char* name : {"peace", "truce", "surrender"}) tree->FindNode(name)->SetVisible(false);
    treeO->FindNode("truce_o")->SetVisible(false);
    playerList->AddClause({TreatyKind::kMoney, -1, 50.0f});
    playerList->AddClause({TreatyKind::kPeaceDeclaration, -1, -1.0f});
    playerList->AddClause({TreatyKind::kTechnology, 3, -1.0f});
    counterpartList->AddClause({TreatyKind::kPeaceDeclaration, -1, -1.0f});

    // Row 1 is the peace declaration. It binds both sides, so it also leaves the counterpart's
    // list, and the peace, truce and surrender nodes are offered again in the trees.
    EXPECT_EQ(CMANDiplomacyButtons::RemoveOfferClause(*playerList, counterpartList, 1, window), TreatyKind::kPeaceDeclaration);
    ASSERT_EQ(playerList->GetClauses().size(), 2u);
    EXPECT_EQ(playerList->GetClauses()[1].kind, TreatyKind::kTechnology) << "the row below moves up";
    EXPECT_TRUE(counterpartList->GetClauses().empty());
    for (const char* name : {"peace", "truce", "surrender"}) EXPECT_TRUE(tree->FindNode(name)->IsVisible()) << name;
    EXPECT_TRUE(treeO->FindNode("truce_o")->IsVisible());
    EXPECT_EQ(negotiation().GetOffers().size(), 2u) << "the record sees the widget";
    // A one-sided kind leaves the other list alone; no row removes nothing.
    counterpartList->AddClause({TreatyKind::kTechnology, 3, -1.0f});
    // After the first removal row 1 holds the technology clause, a gift from one side, so the same
    // clause in the other list stays.
    EXPECT_EQ(CMANDiplomacyButtons::RemoveOfferClause(*playerList, counterpartList, 1, window), TreatyKind::kTechnology);
    EXPECT_EQ(counterpartList->GetClauses().size(), 1u);
    // A row past the end and a negative one both give kNoClause.
    EXPECT_EQ(CMANDiplomacyButtons::RemoveOfferClause(*playerList, counterpartList, 5, window), CMANDiplomacyButtons::kNoClause);
    EXPECT_EQ(CMANDiplomacyButtons::RemoveOfferClause(*playerList, counterpartList, -1, window), CMANDiplomacyButtons::kNoClause);
}

TEST_F(DiplomacyWindowTest, TheAnswerButtonsSwapTheSidesAndClearEmptiesBoth) {
    ASSERT_TRUE(negotiation().ShowProposal(F(3), F(0), {{TreatyKind::kMoney, -1, 30.0f}}, {}));
    auto* clear = static_cast<uInterface::PulsableIcon*>(window->FindComponent("trading_clear"));
    // Clearing while a proposal is on show does more than empty the lists: the sides are
    // exchanged, so the player can go on with an offer of his own.
    Functions().OnTradingClear(clear);
    EXPECT_TRUE(counterpartList->GetClauses().empty());
    EXPECT_TRUE(negotiation().IsPlayerSide0()) << "clearing a proposal takes it over";
    // Fatal on purpose: back() on an empty vector is undefined.
    ASSERT_FALSE(sound.sounds.empty());
    EXPECT_EQ(sound.sounds.back(), 211);
}

TEST_F(DiplomacyWindowTest, ReleasingTheInterfaceForgetsTheWindowVideoAndSides) {
    ASSERT_TRUE(negotiation().OpenNegotiation(F(0), F(3)));
    playerList->AddClause({TreatyKind::kMoney, -1, 50.0f});
    // TearDown releases the interface a second time, so the release has to bear being repeated.
    MANInterfaceManager::ReleaseInstance();
    EXPECT_EQ(negotiation().GetWindow(), nullptr);
    EXPECT_EQ(negotiation().GetVideo(), nullptr);
    EXPECT_EQ(negotiation().GetSide0(), nullptr);
    EXPECT_EQ(negotiation().GetSide1(), nullptr);
    // GetOffers has to return something valid and empty here; the widget whose clauses it referred
    // to is gone.
    EXPECT_TRUE(negotiation().GetOffers().empty()) << "no offer points into a deleted list";
    Frame();  // nothing bound: nothing happens
    // The one clip is the loop from the opening.
    EXPECT_EQ(player.clips.size(), 1u);
}

TEST_F(DiplomacyWindowTest, ADoubleClickOnANationWithLandOpensTheNegotiation) {
    // The digits at the end of the name give the nation: 003 opens with nation 3, and the player
    // takes side 0.
    Manager().BindWindowButtons(AddIcon(window, "VorodanBut003"));
    auto* three = static_cast<uInterface::PulsableIcon*>(window->FindComponent("VorodanBut003"));
    (*three->GetEventFunctor(UI_EVENT_DOUBLE_CLICK))(three);
    EXPECT_EQ(negotiation().GetSide0(), F(0));
    EXPECT_EQ(negotiation().GetSide1(), F(3));
    EXPECT_TRUE(window->IsVisible());
    // The attitude is not set in this test, so only the leader part of the clip name is checked.
    EXPECT_EQ(player.Last().substr(0, 2), "03");
}

TEST_F(DiplomacyWindowTest, ANetworkProposalHidesProposeAndClearUntilItsAnswerComes) {
    struct Case {
        const char* name;
        int decision;
        // After a rejection both clauses are still there, the 300 that was sent and the 50 added
        // later, and no credits move. After an acceptance the lists are empty and only the 300 has
        // moved: 1000 - 300 = 700 and 500 + 300 = 800.
        bool listsKept;
        float playerCredits, counterpartCredits;
    } const cases[] = {
        {"rejected: the offer stays to be changed", CMANTreatyNegotiation::kDecisionRejected, true, 1000.0f, 500.0f},
        {"accepted: the proposal as sent is carried out", CMANTreatyNegotiation::kDecisionAccepted, false, 700.0f, 800.0f},
    };
    auto* propose = static_cast<uInterface::PulsableIcon*>(window->FindComponent("trading_propose"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one case only. With it the propose button sends a message and waits; the last
        // part of the test runs after it is gone.
        PeerRecorder recorder;
        F(0)->AddCredits(1000.0f - F(0)->GetCredits());
        F(3)->AddCredits(500.0f - F(3)->GetCredits());
        // Opening anew must empty the lists: the rejected case leaves two clauses, which would
        // otherwise be sent along in the accepted one.
        ASSERT_TRUE(negotiation().OpenNegotiation(F(0), F(3)));
        playerList->AddClause({TreatyKind::kMoney, -1, 300.0f});
        negotiation().UpdateStatus(window, true);
        ASSERT_TRUE(Visible("trading_propose"));
        ASSERT_TRUE(Visible("trading_clear"));

        Functions().OnTradingPropose(propose);
        ASSERT_EQ(recorder.Of(CCommandRecorder::kTreatyNegotiation).size(), 1u);
        EXPECT_TRUE(negotiation().IsAwaitingAnswer());
        for (const char* name : {"trading_propose", "trading_clear", "trading_give"}) EXPECT_FALSE(Visible(name)) << name;
        // Changing the offer meanwhile neither brings them back nor changes what was sent.
        playerList->AddClause({TreatyKind::kMoney, -1, 50.0f});
        negotiation().UpdateStatus(window, true);
        EXPECT_FALSE(Visible("trading_propose"));
        EXPECT_FALSE(Visible("trading_clear"));
        EXPECT_FLOAT_EQ(F(0)->GetCredits(), 1000.0f) << "nothing moves before the answer";

        // The answer comes from the side asked, as its petitioner: it gives nothing, takes the 300.
        ASSERT_TRUE(negotiation().OnNetTreatyNegotiation(8, 3, 0, c.decision, {}, {{TreatyKind::kMoney, -1, 300.0f}}));
        EXPECT_FALSE(negotiation().IsAwaitingAnswer());
        EXPECT_FLOAT_EQ(F(0)->GetCredits(), c.playerCredits);
        EXPECT_FLOAT_EQ(F(3)->GetCredits(), c.counterpartCredits);
        EXPECT_EQ(playerList->GetClauses().size(), c.listsKept ? 2u : 0u);
        EXPECT_EQ(Visible("trading_propose"), c.listsKept);
        EXPECT_EQ(Visible("trading_clear"), c.listsKept);
        EXPECT_NE(negotiation().GetAnswerPhrase(), 0);
        // Still only the proposal itself: replying to an answer would have the two sides send
        // messages back and forth.
        EXPECT_EQ(recorder.Of(CCommandRecorder::kTreatyNegotiation).size(), 1u) << "an answer is not answered";
    }
    // Outside a network game the counterpart answers at once and nothing waits.
    ASSERT_TRUE(negotiation().OpenNegotiation(F(0), F(3)));
    playerList->AddClause({TreatyKind::kMoney, -1, 10.0f});
    Functions().OnTradingPropose(propose);
    EXPECT_FALSE(negotiation().IsAwaitingAnswer());
}

TEST_F(DiplomacyWindowTest, AnAcceptanceInTheTurnsLastTenSecondsIsRefused) {
    const char texts[] = "TXT20586 = \"Too late: |s1| s\"\n";
    // The size is passed without the terminating zero of the literal, which is not part of the
    // text.
    CTexto::GetInstancePtr()->LoadBuffer(texts, sizeof texts - 1);
    auto* accept = static_cast<uInterface::PulsableIcon*>(window->FindComponent("trading_accept"));
    struct Case {
        int countdown;
        // Ten seconds is still too late and 11 is the first value in time. Negative countdowns do
        // not count as late, so a plain "10 or less" test would wrongly refuse -1 and -2.
        bool accepted;
    } const cases[] = {{10, false}, {0, false}, {11, true}, {-1, true}, {-2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countdown);
        PeerRecorder recorder;
        // The recorded alerts outlive a case, so each one starts by emptying them.
        alerts.texts.clear();
        turn.countdown = c.countdown;
        F(0)->AddCredits(1000.0f - F(0)->GetCredits());
        F(3)->AddCredits(500.0f - F(3)->GetCredits());
        ASSERT_TRUE(negotiation().ShowProposal(F(3), F(0), {{TreatyKind::kMoney, -1, 30.0f}}, {}));
        sound.sounds.clear();
        Functions().OnTradingAccept(accept);
        const auto sent = recorder.Of(CCommandRecorder::kTreatyNegotiation);
        if (c.accepted) {
            ASSERT_EQ(sent.size(), 1u);
            // The decision is the first number in the message, and reading it moves the message
            // on.
            EXPECT_EQ(sent[0]->NextInt(), CMANTreatyNegotiation::kDecisionAccepted);
            // Nation 3 offered 30, so the player ends with 1000 + 30.
            EXPECT_FLOAT_EQ(F(0)->GetCredits(), 1030.0f);
            EXPECT_TRUE(alerts.texts.empty());
            EXPECT_FALSE(negotiation().IsProposalShown());
            continue;
        }
        // The number in the text is the limit, not the time left: a countdown of 0 also reports
        // 10.
        EXPECT_EQ(alerts.texts, std::vector<std::string>{"Too late: 10 s"});
        EXPECT_TRUE(sent.empty()) << "nothing is sent";
        EXPECT_FLOAT_EQ(F(0)->GetCredits(), 1000.0f) << "nothing is carried out";
        // The proposal stays on show, to be rejected.
        EXPECT_TRUE(negotiation().IsProposalShown());
        EXPECT_FALSE(negotiation().IsPlayerSide0());
        EXPECT_TRUE(Visible("trading_accept"));
        EXPECT_TRUE(Visible("trading_reject"));
        EXPECT_TRUE(sound.sounds.empty());
        // Ends the proposal that the refusal left open before the next case shows its own.
        ASSERT_TRUE(negotiation().Reject());
    }
    // The text table is a singleton that outlives the test, and StatusAndResourceTexts counts on
    // an empty one.
    CTexto::GetInstancePtr()->Clear();
}

}  // namespace
