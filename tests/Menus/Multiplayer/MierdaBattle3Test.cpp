/*
 * Checks the unit purchase page of a network battle, from buying an army to opening the game page.
 * A fake network seam stands in for the real server: the test sets its clock, its start result and
 * its connected flag, and it records what the screen asks of it. The fixture writes a set-up file,
 * enters the page with a fixed purchase seed and then clicks cards and buttons. On Forward the
 * page is expected to buy the other armies, write the file, start the server and poll it until
 * everyone is connected. The remaining tests cover the ways out: cancelling, Escape, a failed
 * start and a file that cannot be written.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Multiplayer/MierdaBattle3.h"
#include "Menus/Multiplayer/NetControlSeam.h"
#include "Menus/SinglePlayer/CustomBattle3Support.h"
#include "Net/NetNode.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"

namespace mierdabattle3test {

using namespace GameMenu;
using cb3test::T_PlayerInfo_Type;
using cb3test::T_UnitsInfo_Type;
using RTSInfoToLoadManager::T_BattleInfo_Type;

// A network game that starts (or not) and connects when the test says so, on a clock the test
// moves; it notes what the screen asked and what the set-up file held when the server started.
class FakeNet : public INetControlSeam {
public:
    bool initResult = true;
    bool connected = false;
    std::uint32_t now = 0;
    int inits = 0, controls = 0, ends = 0, loadMaps = 0;
    bool hosting = false;
    // Starts at a value that is replaced by the game kind when Init is called.
    int kind = -1;
    // Borrowed from the screen, not copied, so it may be read only while the screen's set-up
    // object exists.
    T_BattleInfo_Type* setup = nullptr;
    // At the server's start: the file's units and the configuration's network values.
    std::vector<T_UnitsInfo_Type> fileUnitsAtInit;
    bool netConnectAtInit = false, netHostAtInit = false;
    int playersAtInit = 0;
    // Mutable because the const getters of the seam hand out a pointer through which the node can
    // be changed.
    mutable CNetNode node{CNetNode::kGameBattle};
    // When set, the running node is this server (with no peer: nothing leaves it).
    std::unique_ptr<CNetServer> server;
    // True only between a successful Init and the next End or Reset; outside that time GetNetNode
    // returns null.
    bool running = false;

    // Takes its snapshots during the call itself. The set-up file is read back from disk and the
    // network values are copied from the configuration, so a screen that wrote either of them only
    // after starting the server would be caught.
    bool Init(bool host, int gameKind, T_BattleInfo_Type* battleSetup) override {
        ++inits;
        hosting = host;
        kind = gameKind;
        setup = battleSetup;
        RTSInfoToLoadManager::CRTSInfoToLoadManager reader(RTSInfoToLoadManager::kBattleInfoFile);
        fileUnitsAtInit = reader.GetInfo().units;
        const C_Config& config = *C_Config::GetInstancePtr();
        netConnectAtInit = config.NETCONNECT;
        netHostAtInit = config.NETHOST;
        playersAtInit = config.NET_NUM_PLAYERS;
        running = initResult;
        return initResult;
    }
    void Control() override { ++controls; }
    bool IsConnected() const override { return connected; }
    CNetNode* GetNetNode() const override { return running ? Node() : nullptr; }
    // Unlike GetNetNode this ignores whether the network runs, so a test can fill or read the
    // client table at any time. The server takes precedence over the plain node when one is set.
    CNetNode* Node() const { return server ? static_cast<CNetNode*>(server.get()) : &node; }
    void End() override {
        ++ends;
        running = false;
    }
    bool AutoConnect() override { return false; }
    bool Connect(const std::string&) override { return false; }
    void SendBattleUnits(const std::vector<TNetUnitInfo>&) override {}
    bool AllUnitsReceived() const override { return false; }
    void SendLoadMap() override { ++loadMaps; }
    std::uint32_t Now() const override { return now; }

    // Clears the counters and the state between cases. The clock, the node and the snapshots taken
    // by Init keep their values.
    void Reset() {
        initResult = true;
        connected = running = false;
        inits = controls = ends = loadMaps = 0;
        setup = nullptr;
    }
    // Entries in use: the host and the given nations, all connected.
    void Seat(const std::vector<int>& nations) {
        // The entry's index is its place in the given list, so the host's nation has to come
        // first. The list must not be longer than the table's array of clients, as nothing here
        // checks it.
        T_ClientsInfo_Type& table = Node()->Clients();
        table.Reset();
        table.count = int(nations.size());
        for (std::size_t i = 0; i < nations.size(); ++i) {
            table.clients[i].state = CS_CONNECTED;
            table.clients[i].nation = nations[i];
        }
    }
};

class MierdaBattle3Test : public cb3test::PurchaseTest {
protected:
    void SetUp() override {
        PurchaseTest::SetUp();
        // Texts known only to these tests. The expected window texts and aircraft kinds below are
        // compared with these strings.
        PurchaseTexts({{CMenuMierdaBattle3::kWaitingText, "Connected:"},
                       {CMenuMierdaBattle3::kStartFailedText, "no network"},
                       {1710, "Hunter"},
                       {11477, "Striker"},
                       {11478, "Heavy"},
                       {1708, "Carrier"}});
        // From here on the screen reaches the network through the fake, so this has to be done
        // before any test enters the page.
        SetNetControl(&net);
    }
    void TearDown() override {
        // The sink may capture a local of the test that set it, and the seam is a member of this
        // fixture. Both are withdrawn before the base tears down, so that nothing can call into
        // them later.
        SetNetRoleLogSink(nullptr);
        SetNetControl(nullptr);
        PurchaseTest::TearDown();
    }

    // Nation 1 (the host) against the given players; the screen entered.
    CMenuMierdaBattle3* EnterNet(int budget, int heroBattle, const std::vector<T_PlayerInfo_Type>& others) {
        // The comma puts both calls under the one condition. The unit table and the badges are
        // filled on the first entry only, because a test with several cases enters more than once.
        if (!m_tableFilled) AddUnits(cb3test::NationOneTable()), RankBadges(1);
        m_tableFilled = true;
        Config().SetBattleGameMode(heroBattle);
        // The host is always the first player, with nation 1 on side 0. The others follow in the
        // order given, which is also the order of the seat list.
        std::vector<T_PlayerInfo_Type> players = {T_PlayerInfo_Type(1, 0, budget)};
        players.insert(players.end(), others.begin(), others.end());
        WriteSetup(players, heroBattle);
        // The page and the step behind it are added once and reused, so later entries test that
        // the same object builds itself correctly again.
        if (!m_net) {
            m_net = pages.Add(new CMenuMierdaBattle3(&pages));
            pages.Add(new StepTwo(&pages));
            // The inherited pointer is set to the same page, beside the typed one kept here.
            m_screen = m_net;
        }
        // A fixed seed makes the drawn units repeatable. It is set before the change of screen so
        // that a purchase made during the build already uses it.
        m_net->SetPurchaseSeed(77);
        pages.ChangeScreen(CMenuMierdaBattle3::kName);
        Frame();
        return m_net;
    }
    // Nation 2: one model of 10 credits in every category, and a hero of 50.
    void NationTwo() {
        // The prices are chosen for easy sums: 49 credits miss the hero of 50 but pay for four
        // units of 10.
        AddUnits({{201, 0, 0, 10}, {203, 1, 23, 10}, {204, 1, 18, 10}, {205, 1, 16, 10}, {206, 1, 20, 10},
                  {207, 1, 22, 10}, {208, 1, 25, 10}, {209, 2, 27, 10}, {952, 0, 38, 50}});
    }
    // Buys one tank, which lets the battle start.
    void BuyTank() {
        Category(CMenuSingleCustomBattle3::ARMY_TANKS);
        Buy(0);
    }
    void Start() {
        // Stops at a disabled button, where a click that did nothing would otherwise look like a
        // failure of the start. The assertion ends only this helper, not the test calling it.
        ASSERT_TRUE(m_net->GetForwardButton()->IsEnabled());
        Click(m_net->GetForwardButton());
    }
    std::string WaitingText() const { return m_net->GetWaitingWindow()->GetText(); }
    // With no line break, find returns npos and substr gives the whole text, so this also works on
    // the one-line text shown before the first poll.
    static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

    // A bare page under the previous step's name, which gives Back from the purchase somewhere to
    // go.
    class StepTwo : public IScreen {
    public:
        explicit StepTwo(IScreenManager* manager) : IScreen(CMenuMierdaBattle3::kPreviousName, manager) {}
        bool Build() override { return true; }
        void OnBack() override {}
    };

    FakeNet net;
    CMenuMierdaBattle3* m_net = nullptr;
    bool m_tableFilled = false;
};

// In mode 1 the hero of 300 is bought while the page builds: 4700 credits are left, the hero
// category is locked and the page opens on infantry. In mode 0 nothing is bought, and the page
// opens on the heroes.
TEST_F(MierdaBattle3Test, TheBattleModeDecidesWhetherTheHeroIsBoughtAtTheBuild) {
    struct Case {
        int mode;
        std::vector<T_UnitsInfo_Type> bought;
        int credits;
        int category;
        bool heroButtonLocked;
    } cases[] = {
        {1, {{1, 951, 0}}, 5000 - 300, CMenuSingleCustomBattle3::ARMY_INFANTRY, true},
        {0, {}, 5000, CMenuSingleCustomBattle3::ARMY_HERO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EnterNet(5000, c.mode, {T_PlayerInfo_Type(2, 1, 0)});
        EXPECT_EQ(m_net->GetPurchases(), c.bought);
        EXPECT_EQ(m_net->GetCredits(), c.credits);
        EXPECT_EQ(Narrow(m_net->GetCreditsBox()->GetSourceText()), std::to_string(c.credits));
        EXPECT_EQ(m_net->GetCurrentCategory(), c.category);
        EXPECT_EQ(m_net->GetCategoryButtons()[0]->IsLocked(), c.heroButtonLocked);
        // The hero in slot 0 of a hero battle cannot be dismissed, nor cleared away.
        if (c.mode == 1) {
            // Slot 0 has to be selected first; without a selection a disabled remove button would
            // say nothing about the hero.
            Row(0);
            EXPECT_FALSE(m_net->GetRemoveButton()->IsEnabled());
            Click(m_net->GetClearButton());
            EXPECT_EQ(m_net->GetPurchases(), c.bought);
            EXPECT_EQ(m_net->GetCredits(), c.credits);
        }
        // The seat list and the own nation come from the set-up.
        EXPECT_EQ(Config().secondIdList, (std::vector<std::int32_t>{1, 2}));
        // The own nation is that of the first player in the set-up, which EnterNet always makes 1.
        EXPECT_EQ(Config().BANDO, 1);
        // Back and a frame return to step two, so the next case enters the page by a real change
        // of screen.
        m_net->OnBack();
        Frame();
        EXPECT_EQ(pages.Last(), CMenuMierdaBattle3::kPreviousName);
    }
}

TEST_F(MierdaBattle3Test, ReconnaissanceAircraftAreNeverOfferedAndKindsHaveTheirTexts) {
    EnterNet(5000, 0, {T_PlayerInfo_Type(2, 1, 0)});
    EXPECT_EQ(m_net->GetCategoryLists()[CMenuSingleCustomBattle3::ARMY_AIRCRAFT], std::vector<int>{109});
    // Looks through every category, since leaving model 110 out of the aircraft alone would not
    // prove that it cannot be bought elsewhere.
    for (const auto& list : m_net->GetCategoryLists())
        for (int model : list) EXPECT_NE(model, 110);
    struct Case {
        int type;
        const char* text;
    } cases[] = {{27, "Hunter"}, {28, "Striker"}, {29, "Heavy"}, {31, "Carrier"}, {30, ""}, {26, ""}};
    // Types 30 and 26 lie beside the named ones and must give an empty text rather than a
    // neighbour's.
    for (const Case& c : cases) EXPECT_EQ(CMenuMierdaBattle3::GetAircraftKindText(c.type), c.text) << c.type;
    EXPECT_NE(m_net->UnitInfoText(109).find("Support: Hunter\n"), std::string::npos);
}

// The networked purchase keeps the custom battle's rule: dismissing a unit gives back what it and its
// ranks cost (130 + 2 x 32 = 194), never the 195 of a refund worked out from the rank alone, so
// ranks bought and a dismissal never make credits.
TEST_F(MierdaBattle3Test, DismissingAUnitRefundsWhatItAndItsRanksCost) {
    EnterNet(1000, 0, {T_PlayerInfo_Type(2, 1, 0)});
    Category(CMenuSingleCustomBattle3::ARMY_ANTIAIRCRAFT);
    Buy(0);
    ASSERT_EQ(m_net->GetPurchases().size(), 1u);
    ASSERT_EQ(m_net->GetCredits(), 1000 - 130);
    Row(0);
    Click(m_net->GetUpgradeButton());
    Click(m_net->GetUpgradeButton());
    EXPECT_EQ(m_net->GetPurchases()[0].unitRange, 2);
    // The unit of 130 and two upgrades of 32 leave 1000 - 194 = 806, and the dismissal must bring
    // back exactly 1000.
    EXPECT_EQ(m_net->GetCredits(), 1000 - 194);
    m_net->DismissUnit();
    EXPECT_TRUE(m_net->GetPurchases().empty());
    EXPECT_EQ(m_net->GetCredits(), 1000);
}

TEST_F(MierdaBattle3Test, TheThirtiethUnitMakesRecruitInertAndAnUnaffordableCardBuysNothing) {
    // The budget is far above the 3000 that thirty units of 100 cost, so only the number of units
    // can stop the purchase.
    EnterNet(100000, 0, {T_PlayerInfo_Type(2, 1, 0)});
    Category(CMenuSingleCustomBattle3::ARMY_INFANTRY);
    for (int i = 0; i < 29; ++i) Buy(0);
    EXPECT_TRUE(m_net->GetRecruitButton()->IsEnabled());
    Buy(0);
    EXPECT_EQ(m_net->GetPurchases().size(), 30u);
    EXPECT_TRUE(m_net->GetRecruitButton()->IsLocked());
    // Both ways of buying are tried at the limit, the card and the recruit button, and neither may
    // add a unit or take credits.
    Buy(0);
    Click(m_net->GetRecruitButton());
    EXPECT_EQ(m_net->GetPurchases().size(), 30u);
    EXPECT_EQ(m_net->GetCredits(), 100000 - 30 * 100);

    // Too dear: the card's data show, the recruit button locks, and no message opens.
    m_net->OnBack();
    Frame();
    // One credit less than the infantry unit's price of 100.
    EnterNet(99, 0, {T_PlayerInfo_Type(2, 1, 0)});
    Category(CMenuSingleCustomBattle3::ARMY_INFANTRY);
    Buy(0);
    EXPECT_TRUE(m_net->GetPurchases().empty());
    EXPECT_TRUE(m_net->GetRecruitButton()->IsLocked());
    EXPECT_FALSE(m_net->GetMessageWindow()->IsOpen());
    EXPECT_NE(Narrow(m_net->GetInfoBox()->GetSourceText()).find("Cost 100"), std::string::npos);
}

TEST_F(MierdaBattle3Test, AutomaticPicksGoInfantryTanksAntiTankAndStopAtTheFirstUnaffordableDraw) {
    struct Case {
        int mode;
        int budget;
        std::vector<int> models;
    } cases[] = {
        // A hero battle's own nation has its hero already.
        {1, 370, {101, 103, 104}},
        // 119 left: the anti-tank gun (120) ends it though the transport (60) would do.
        {1, 369, {101, 103}},
        {1, 99, {}},
        {0, 400, {951, 101}},
        // The hero is not paid for, the others follow.
        {0, 299, {101, 103}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " budget " << c.budget);
        EnterNet(5000, c.mode, {T_PlayerInfo_Type(2, 1, 0)});
        // The list goes in with an old entry. The expected models contain no trace of it, so the
        // picks must replace what the list held, even when nothing can be afforded.
        GameMenu::TPurchaseList list = {{1, 101, 0}};
        m_net->AutoPickUnits(1, c.budget, list, 30);
        std::vector<int> models;
        for (const T_UnitsInfo_Type& unit : list) {
            EXPECT_EQ(unit.faction, 1);
            EXPECT_EQ(unit.unitRange, 0);
            models.push_back(unit.model);
        }
        // The order matters as well as the models. With 370 credits the picks cost 100, 150 and
        // 120 and leave nothing. With 299 in mode 0 the hero of 300 is passed over, and infantry
        // and tank are still bought for 250.
        EXPECT_EQ(models, c.models);
        m_net->OnBack();
        Frame();
    }
}

TEST_F(MierdaBattle3Test, TheOtherPlayersGetAtMostTwelveUnitsTheirHeroFirst) {
    struct Case {
        int mode;
        T_PlayerInfo_Type other;
        std::size_t units;
        int first;
    } cases[] = {
        {0, T_PlayerInfo_Type(2, 1, 100000), 12, 952},
        {1, T_PlayerInfo_Type(2, 1, 100000), 12, 952},
        // The host's own nation in a hero battle: no second hero.
        {1, T_PlayerInfo_Type(1, 1, 100000), 12, -1},
        // The hero is not paid for; four units of 10 are.
        {0, T_PlayerInfo_Type(2, 1, 49), 4, -1},
        // Hero and infantry; the tank of 10 is one credit short and ends it.
        {0, T_PlayerInfo_Type(2, 1, 69), 2, 952},
    };
    // Without these units nation 2 would have nothing to buy from.
    NationTwo();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " nation " << c.other.faction << " credits "
                                          << c.other.credits);
        EnterNet(5000, c.mode, {c.other});
        // The own army needs a unit before Forward is enabled.
        BuyTank();
        // Counted before the start, because the other armies are bought when Forward is clicked
        // and must go into a list of their own.
        const std::size_t own = m_net->GetPurchases().size();
        Start();
        const TPurchaseList& others = m_net->GetOtherArmies();
        ASSERT_EQ(others.size(), c.units);
        // A case with first at -1 expects no hero at all: every model must then be below 950, as
        // the heroes in these tables are 951 and 952. With 69 credits the hero leaves 19, infantry
        // leaves 9, and the tank of 10 ends the picks at two units.
        if (c.first >= 0) {
            EXPECT_EQ(others.front().model, c.first);
        }
        for (const T_UnitsInfo_Type& unit : others) {
            EXPECT_EQ(unit.faction, c.other.faction);
            EXPECT_EQ(unit.unitRange, 0);
            if (c.first < 0) {
                EXPECT_LT(unit.model, 950);
            }
        }
        // The own slots hold the own army alone.
        EXPECT_EQ(m_net->GetPurchases().size(), own);
        // The only button of the waiting window cancels the wait, which must be over before the
        // page is left for the next case.
        Click(m_net->GetWaitingWindow()->GetButtons()[0]);
        m_net->OnBack();
        Frame();
    }
}

TEST_F(MierdaBattle3Test, TheSetUpIsWrittenAndLoggedBeforeTheServerStarts) {
    NationTwo();
    EnterNet(5000, 0, {T_PlayerInfo_Type(2, 1, 200), T_PlayerInfo_Type(3, 2, 0)});
    Category(CMenuSingleCustomBattle3::ARMY_HERO);
    Buy(0);
    BuyTank();
    // Slot 1 is the tank, bought after the hero. Its rank of 1 shows that upgrades reach the file
    // and the log.
    Row(1);
    Click(m_net->GetUpgradeButton());
    Start();
    ASSERT_EQ(net.inits, 1);
    EXPECT_TRUE(net.hosting);
    EXPECT_EQ(net.kind, CNetNode::kGameBattle);
    // Compares addresses: the server must be given the screen's own set-up object and not a
    // temporary one.
    ASSERT_EQ(net.setup, &m_net->GetServerSetup());
    std::vector<T_UnitsInfo_Type> all = {{1, 951, 0}, {1, 103, 1}};
    // The expected order is the own slots as bought, then the other armies.
    all.insert(all.end(), m_net->GetOtherArmies().begin(), m_net->GetOtherArmies().end());
    ASSERT_GT(all.size(), 2u);
    // This is what the file held at the moment Init ran, so it proves the order of writing and
    // starting, not just the final content.
    EXPECT_EQ(net.fileUnitsAtInit, all);
    EXPECT_EQ(net.setup->units, all);
    EXPECT_EQ(net.setup->players.size(), 3u);
    EXPECT_TRUE(net.netConnectAtInit);
    EXPECT_TRUE(net.netHostAtInit);
    EXPECT_EQ(net.playersAtInit, 3);
    EXPECT_TRUE(Config().UseMenuWeather());
    EXPECT_FALSE(std::filesystem::exists("MainMenu/battleInfo.rts.tmp"));
    const std::string log = LogText();
    EXPECT_EQ(Count(log, "Comprada unidad faction "), int(all.size()));
    EXPECT_NE(log.find("Comprada unidad faction 1, model 103, unitRange 1"), std::string::npos);
    EXPECT_LT(log.find("Comprada unidad faction 1, model 951, unitRange 0"),
              log.find("Comprada unidad faction 2, model 952, unitRange 0"));
    EXPECT_TRUE(m_net->IsWaiting());
}

TEST_F(MierdaBattle3Test, PollsComeEvery500MsAcrossTheClockWrapUntilEveryoneIsConnected) {
    // The factory returns a null peer, so the server has a client table and a port but no
    // connection.
    net.server = std::make_unique<CNetServer>([] { return std::unique_ptr<NetServerPeer>(); });
    std::vector<std::string> netLines;
    SetNetRoleLogSink([&netLines](const std::string& line) { netLines.push_back(line); });
    // Zeroed so that a positive seed at the end can only have been set during this test.
    Config().BATTLE_SEED = 0;
    EnterNet(5000, 0, {T_PlayerInfo_Type(2, 1, 0), T_PlayerInfo_Type(3, 3, 0)});
    BuyTank();
    // The clock starts 256 ms before the 32-bit counter wraps. At 0x000000F3 (243) 256 + 243 = 499
    // ms have passed, so no poll is due; one tick later it is 500. Comparing plain times instead
    // of unsigned differences would go wrong here.
    net.now = 0xFFFFFF00u;
    Start();
    ASSERT_TRUE(m_net->IsWaiting());
    EXPECT_TRUE(m_net->GetWaitingWindow()->IsOpen());
    EXPECT_EQ(WaitingText(), "Connected:0");
    EXPECT_EQ(Config().INTERFACE_MODE, 1);
    ASSERT_EQ(m_net->GetWaitingWindow()->GetButtons().size(), 1u);
    // Seated after the start, so the window goes on showing 0 until the first poll reads the
    // table.
    net.Seat({1, 2});

    struct Step {
        std::uint32_t now;
        int controls;
        const char* text;
        int interfaceMode;
    } steps[] = {
        {0x000000F3u, 0, "Connected:0", 1},  // 499 ms, across the wrap
        {0x000000F4u, 1, "Connected: 1", 2},
        {0x000002E7u, 1, "Connected: 1", 2},  // 499 ms after that poll
        {0x000002E8u, 2, "Connected: 1", 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.now);
        net.now = step.now;
        Frame();
        // The second pair of steps measures from the first poll: 0x2E7 - 0xF4 is 499 and 0x2E8 -
        // 0xF4 is 500.
        EXPECT_EQ(net.controls, step.controls);
        // The host is not counted: two entries in use show 1, and three show 2.
        EXPECT_EQ(FirstLine(WaitingText()), step.text);
        // From the first poll on, the host is shown where a joiner on another machine connects.
        if (step.controls > 0) {
            EXPECT_NE(WaitingText().find(":" + std::to_string(net.GetNetNode()->GetPort())), std::string::npos);
        }
        EXPECT_EQ(Config().INTERFACE_MODE, step.interfaceMode);
    }
    net.Seat({1, 2, 3});
    net.now += 500;
    Frame();
    EXPECT_EQ(FirstLine(WaitingText()), "Connected: 2");

    // While the window is up, a click on a card buys nothing.
    const std::size_t bought = m_net->GetPurchases().size();
    Category(CMenuSingleCustomBattle3::ARMY_TANKS);
    Buy(0);
    EXPECT_EQ(m_net->GetPurchases().size(), bought);

    net.connected = true;
    // Being connected is noticed only at a poll. At 499 ms after the last one the page must stay,
    // and at 500 the game page opens.
    net.now += 499;
    Frame();
    EXPECT_NE(pages.Last(), "GAME_RTS");
    net.now += 1;
    Frame();
    EXPECT_EQ(pages.Last(), "GAME_RTS");
    EXPECT_FALSE(m_net->GetWaitingWindow()->IsOpen());
    EXPECT_EQ(Config().INTERFACE_MODE, 1);
    EXPECT_EQ(net.loadMaps, 1);
    // The network game has to outlive this page, so going on to the battle must not end it as a
    // cancel does.
    EXPECT_EQ(net.ends, 0);
    // Each entry fights on its set-up side, and every battle draws from the one seed sent.
    const T_ClientsInfo_Type& table = net.Node()->Clients();
    // The sides come from the players given to EnterNet, with the host on 0. The third entry gets
    // side 3, not 2, so a side taken from the entry's index would fail.
    EXPECT_EQ(table.clients[0].side, 0);
    EXPECT_EQ(table.clients[1].side, 1);
    EXPECT_EQ(table.clients[2].side, 3);
    ASSERT_GT(Config().BATTLE_SEED, 0);
    // Comparing the whole vector also proves that the seed was sent once and that nothing else was
    // logged.
    EXPECT_EQ(netLines, std::vector<std::string>{"Sending: ID_SEED_UPDATE " + std::to_string(Config().BATTLE_SEED)});
}

// Each way out must call End once and clear both network flags, even when Init returned false.
// Cancelling and a failed start stay on the page, while Escape also goes back to step two.
TEST_F(MierdaBattle3Test, CancelEscapeAndAFailedStartEndTheNetworkGame) {
    enum How { kCancel, kEscape, kInitFails };
    struct Case {
        How how;
        const char* screen;
        bool message;
    } cases[] = {
        {kCancel, CMenuMierdaBattle3::kName, false},
        {kEscape, CMenuMierdaBattle3::kPreviousName, false},
        {kInitFails, CMenuMierdaBattle3::kName, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.how));
        // The counters are cleared for each case, so the totals checked below belong to this case
        // alone.
        net.Reset();
        net.initResult = c.how != kInitFails;
        EnterNet(5000, 0, {T_PlayerInfo_Type(2, 1, 0)});
        BuyTank();
        Start();
        if (c.how == kCancel) Click(m_net->GetWaitingWindow()->GetButtons()[0]);
        if (c.how == kEscape) {
            const char escape[] = {27, 0};
            EXPECT_TRUE(m_net->OnKeyPressed(escape));
            Frame();
        }
        EXPECT_EQ(net.ends, 1);
        EXPECT_FALSE(Config().NETCONNECT);
        EXPECT_FALSE(Config().NETHOST);
        EXPECT_EQ(Config().INTERFACE_MODE, 2);
        EXPECT_EQ(pages.current->GetName(), c.screen);
        // Escape has left the page, so the checks of its windows and the second start do not
        // apply.
        if (c.how == kEscape) continue;
        EXPECT_FALSE(m_net->IsWaiting());
        EXPECT_FALSE(m_net->GetWaitingWindow()->IsOpen());
        EXPECT_EQ(m_net->GetMessageWindow()->IsOpen(), c.message);
        if (c.message) {
            EXPECT_EQ(m_net->GetMessageWindow()->GetText(), "no network");
        }
        // No poll after the wait ended.
        net.now += 5000;
        Frame();
        EXPECT_EQ(net.controls, 0);
        if (c.message) CloseMessage();
        // A second start buys the other armies afresh; the own slots are untouched.
        const TPurchaseList own = m_net->GetPurchases();
        // Lets the second start succeed in the case whose first one failed.
        net.initResult = true;
        Start();
        EXPECT_EQ(net.inits, 2);
        EXPECT_EQ(m_net->GetPurchases(), own);
        // The set-up must be put together anew: units appended to those of the first start would
        // list the tank twice and break this sum.
        EXPECT_EQ(net.setup->units.size(), own.size() + m_net->GetOtherArmies().size());
        Click(m_net->GetWaitingWindow()->GetButtons()[0]);
        m_net->OnBack();
        Frame();
    }
}

TEST_F(MierdaBattle3Test, ASetUpThatCannotBeWrittenStartsNoServer) {
    EnterNet(5000, 0, {T_PlayerInfo_Type(2, 1, 0)});
    BuyTank();
    std::filesystem::remove("MainMenu/battleInfo.rts");
    // A directory with something in it takes the file's path, so the set-up can neither be opened
    // there for writing nor be moved into place over it.
    std::filesystem::create_directories("MainMenu/battleInfo.rts/in the way");
    Start();
    // Writing comes before the network, so a failed write must leave the server unstarted and the
    // network flag clear. The bought tank stays, so the player can try again.
    EXPECT_EQ(net.inits, 0);
    EXPECT_FALSE(m_net->IsWaiting());
    EXPECT_TRUE(m_net->GetMessageWindow()->IsOpen());
    EXPECT_EQ(m_net->GetMessageWindow()->GetText(), "not written");
    EXPECT_FALSE(Config().NETCONNECT);
    EXPECT_EQ(m_net->GetPurchases().size(), 1u);
    // Takes the blocking directory away again, as it would also stop later tests that write a
    // set-up to this path.
    std::filesystem::remove_all("MainMenu/battleInfo.rts");
}

}  // namespace mierdabattle3test

namespace mierdabattle3test {

TEST_F(MierdaBattle3Test, TheWaitingWindowIsDrawnOverTheRankBadges) {
    // Registered before the page is built, so that the window's sprite can be recognised by this
    // texture's pointer.
    CTexture* window = Register("MainMenu\\Textures\\confirmationWindowBackground.dds");
    EnterNet(5000, 0, {T_PlayerInfo_Type(2, 1, 0)});
    BuyTank();
    Row(0);
    // The tank needs rank 1, or there would be no badge of that rank to compare with.
    Click(m_net->GetUpgradeButton());
    Start();
    ASSERT_TRUE(m_net->GetWaitingWindow()->IsOpen());
    // Drops the earlier draws, leaving one frame with the window open to judge.
    canvas.draws.clear();
    Frame();
    const std::vector<menutest::Draw> sprites = canvas.Of(menutest::Draw::Sprite);
    std::size_t lastBadge = 0, lastWindow = 0;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        // Sprites are listed in the order drawn, and a later one covers an earlier one. The last
        // index of each is kept, so the window must come after the very last badge.
        if (sprites[i].texture == m_net->GetRankPicture(1)) lastBadge = i;
        if (sprites[i].texture == window) lastWindow = i;
    }
    // Zero is also the value when no badge was found, so this must hold before the comparison
    // below means anything.
    ASSERT_GT(lastBadge, 0u);
    EXPECT_GT(lastWindow, lastBadge);
}

}  // namespace mierdabattle3test
