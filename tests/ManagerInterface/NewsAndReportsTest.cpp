// The news queue and its window, the turn report's presentation and icon column, the report rows,
// on the recording device with a fake campaign clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Audio/MusicManager.h"
#include "Comun/Texto.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UIClock.h"
#include "Interface3D/UIObjectManager.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/NewsQueue.h"
#include "Manager/Interface/ReportWidgets.h"
#include "Manager/Interface/TurnReport.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Turn.h"
#include "CampaignWindowFiles.h"
#include "ScreenTestSupport.h"

namespace {

using Items = std::vector<std::tuple<int, int, int>>;

// Flattens the queue into tuples in queue order, which EXPECT_EQ can compare directly. Order
// counts: several cases differ only in which item comes first.
Items Pending(const CMANNewsQueue& news) {
    Items items;
    for (const TNewsItem& item : news.GetPending()) items.emplace_back(item.kind, item.firstKey, item.secondKey);
    return items;
}

// A second later at each reading, so the windows' animations end in a few frames.
int SteppingTime() {
    // The counter is static and never goes back, so time keeps rising from one test to the next.
    // Resetting it could make a later reading smaller than one already taken.
    static int now = 0;
    return now += 1000;
}

void LoadTexts(const std::string& table) { CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test"); }

TEST(NewsQueueTest, PendingItemsReplaceAndDrop) {
    struct Case {
        const char* name;
        Items added;
        Items pending;
    } const cases[] = {
        {"peace replaces the war of the same pair", {{8, 1, 3}, {5, 1, 3}}, {{5, 1, 3}}},
        {"the pair is ordered", {{8, 1, 3}, {5, 3, 1}}, {{8, 1, 3}, {5, 3, 1}}},
        {"other keys stay", {{4, 2, -1}, {8, 2, 5}}, {{4, 2, -1}, {8, 2, 5}}},
        {"one nuclear launch", {{25, -1, -1}, {3, 1, -1}, {25, -1, -1}}, {{3, 1, -1}, {25, -1, -1}}},
        {"no news is dropped", {{29, 1, 2}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A queue of its own for each case, not the shared instance, so nothing pending is carried
        // over.
        CMANNewsQueue news;
        for (const auto& [kind, a, b] : c.added) news.AddNews(kind, a, b);
        EXPECT_EQ(Pending(news), c.pending);
    }
}

TEST(NewsQueueTest, KindTableFillsNationsAndComposedTexts) {
    LoadTexts("TXT13001 = \"Japan\"\nTXT13004 = \"United Kingdom\"\nTXT13661 = \"|s1| and |s2| make peace\"\n"
              "TXT13660 = \"Quiet\"\nTXT13667 = \"yields to\"\nTXT13666 = \"Over.\"\n");
    struct Case {
        int kind, a, b;
        const char* video;
        int title, body;
        const char* composed;
    } const cases[] = {
        {0, 2, -1, "Defeat2.bik", 13578, 13579, ""},
        {3, 0, -1, "CapitalConquest0.bik", 13617, 13618, ""},
        {9, 4, -1, "NewGeneral4.bik", 13671, 13672, ""},
        {20, -1, -1, "RRockets.bik", 13846, 13847, ""},
        {5, 1, 4, "DPeace.bik", 13659, -1, "Japan and United Kingdom make peace. Quiet"},
        {7, 1, 4, "DSurrender.bik", 13665, -1, "Japan yields to United Kingdom.  Over."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TNewsContent content;
        ASSERT_TRUE(CMANNewsQueue::DescribeNews(c.kind, c.a, c.b, &content));
        EXPECT_EQ(content.video, c.video);
        EXPECT_EQ(content.titleTextId, c.title);
        EXPECT_EQ(content.bodyTextId, c.body);
        EXPECT_EQ(content.body, c.composed);
    }
    TNewsContent none;
    // A kind without an entry, above or below the table, is answered with false, so a caller has
    // to check the result before using the content.
    EXPECT_FALSE(CMANNewsQueue::DescribeNews(29, 0, 0, &none));
    EXPECT_FALSE(CMANNewsQueue::DescribeNews(-1, 0, 0, &none));
    // The text table is a shared instance; entries left in it would be visible to the tests that
    // follow.
    CTexto::GetInstancePtr()->Clear();
}

class NewsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window is described by a file, written before the interface first asks for it. It
        // needs the component named "textbox", since that is where the news text is put.
        testsupport::WriteWindowFile("MilestoneVideo", {testsupport::VideoElement("Video"), {false, 5, "textbox", 0, ""}});
        LoadTexts("TXT13579 = \"Berlin has fallen.\"\n");
        // The queue shows nothing outside the player's turn, so the tests of this fixture start
        // inside it.
        CMANTurn::GetInstance()->SetPlayerTurn(true);
    }
    void TearDown() override {
        CMANNewsQueue::ReleaseInstance();
        MANInterfaceManager::ReleaseInstance();
        CMANTurn::ReleaseInstance();
        CTexto::GetInstancePtr()->Clear();
        // A news window turns the music off. The manager outlives the test, so a test that ends
        // with a window still up would otherwise leave it silent for the next one. The pointer is
        // checked because the manager may not exist.
        if (CMusicManager* music = CMusicManager::GetInstancePtr()) music->Enable();
    }
    testsupport::CampaignWindowFolder folder;
};

TEST_F(NewsWindowTest, OneItemPerClosedWindowOldestFirst) {
    CMANNewsQueue* news = CMANNewsQueue::GetInstance();
    MANInterfaceManager* ui = MANInterfaceManager::GetInstancePtr();
    // Any open window holds the queue back, not just a news window. All three items must still be
    // pending after the Update below.
    ui->VisualizeWindow("CommonNew", false);
    news->AddNews(0, 2, -1);
    news->AddNews(13, -1, -1);
    news->AddNews(26, -1, -1);
    news->Update();
    EXPECT_EQ(news->GetPending().size(), 3u);  // a window is open
    ui->HideWindow("CommonNew");

    news->Update();
    ASSERT_EQ(ui->GetActiveWindow(), "MilestoneVideo");
    uInterface::Window3D* window = ui->FindWindow("MilestoneVideo");
    // Kind 0 for nation 2 was added first, so it is shown first: title 13578, and body 13579
    // resolved to the loaded text.
    EXPECT_EQ(window->GetTitleTextId(), 13578);
    auto* box = dynamic_cast<uInterface::Text3D*>(window->FindComponent("textbox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), "Berlin has fallen.");
    // Showing the window is enough to stop the music; no interface frame has run yet.
    EXPECT_FALSE(CMusicManager::GetInstancePtr()->IsEnabled());
    EXPECT_EQ(news->GetKindOnShow(), 0);
    // An item leaves the queue when it is shown, not when its window closes, so two of the three
    // remain. This second Update must not take another.
    news->Update();
    EXPECT_EQ(news->GetPending().size(), 2u);  // held while the news is on screen
    // The film is over (none plays here): once the window is open the music is back, and the
    // text stays to be read.
    uInterface::SetInterfaceClock(&SteppingTime);
    for (int frame = 0; frame < 50; ++frame) ui->Update();
    uInterface::SetInterfaceClock(nullptr);
    EXPECT_TRUE(CMusicManager::GetInstancePtr()->IsEnabled());
    EXPECT_EQ(ui->GetActiveWindow(), "MilestoneVideo");
    EXPECT_TRUE(news->IsNewsOnShow());

    // Closing doesn't bring up the next item by itself; the following Update does. The first
    // window is closed by its button and the second by the close key, and both ways have to tell
    // the queue that the news is gone.
    ui->PressCloseButton("MilestoneVideo");
    EXPECT_TRUE(CMusicManager::GetInstancePtr()->IsEnabled());
    news->Update();
    EXPECT_EQ(news->GetKindOnShow(), 13);
    ui->CloseCurrentWindow(0);  // the close key
    EXPECT_FALSE(news->IsNewsOnShow());
    news->Update();
    EXPECT_EQ(news->GetKindOnShow(), 26);
    // Nothing is pending although the last item is still on screen: HasPending speaks of the
    // queue, IsNewsOnShow of the window.
    EXPECT_FALSE(news->HasPending());
}

TEST_F(NewsWindowTest, NothingOutsideThePlayersTurnUnlessTheGameIsOver) {
    CMANNewsQueue* news = CMANNewsQueue::GetInstance();
    MANInterfaceManager* ui = MANInterfaceManager::GetInstancePtr();
    CMANTurn::GetInstance()->SetPlayerTurn(false);
    news->AddNews(1, 3, -1);
    news->Update();
    // The item is held, not thrown away, so it can still be shown later.
    EXPECT_TRUE(news->HasPending());
    // The turn flag stays false. The decided phase alone lets the news through, otherwise the news
    // of the end of the game would wait for a player's turn that never comes.
    CMANTurn::GetInstance()->SetPhase(CMANTurn::kPhaseDecided);
    news->Update();
    EXPECT_FALSE(news->HasPending());
    EXPECT_EQ(ui->GetActiveWindow(), "MilestoneVideo");
}

// ---- The news window drawn on the recording device

class NewsWindowDrawTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        auto quad = std::make_unique<CDynamicMeshObject>();
        quad->SetName("plano");
        // The box spans one unit to the right and one unit down from the origin, the shape the
        // interface's elements are scaled from.
        quad->SetMeshBox({1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
        // The quad is handed over by move, so the object manager owns it from here until Release
        // in TearDown.
        uInterface::CUIObjectManager::SetMasterQuad(std::move(quad));
        testsupport::WriteWindowFile("MilestoneVideo", {testsupport::VideoElement("Video"), {false, 5, "textbox", 0, ""}});
        LoadTexts("TXT13888 = \"Bankrupt\"\nTXT13889 = \"The treasury is empty.\"\n");
        CMANTurn::GetInstance()->SetPlayerTurn(true);
        uInterface::SetInterfaceClock(&SteppingTime);
    }
    void TearDown() override {
        uInterface::SetInterfaceClock(nullptr);
        CMANNewsQueue::ReleaseInstance();
        MANInterfaceManager::ReleaseInstance();
        CTexto::GetInstancePtr()->Clear();
        if (CMusicManager* music = CMusicManager::GetInstancePtr()) music->Enable();
        // Frees the master quad after the windows that are drawn with it and before the base
        // TearDown takes the device away.
        uInterface::CUIObjectManager::Release();
        ScreenTest::TearDown();
    }
    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) MANInterfaceManager::GetInstancePtr()->Update();
    }
    // Adds up the three kinds of draw call, so the test doesn't depend on which of them the
    // interface uses.
    static std::size_t Draws(const Platform::RecordingDevice& rec) {
        return rec.CountCalls("DrawPrimitive") + rec.CountCalls("DrawIndexedPrimitive") + rec.CountCalls("DrawPrimitiveUP");
    }
};

// The news goes on screen the way the campaign frame shows it: queued, taken by the queue's
// update, opened by the interface's frames, drawn by its render (nothing else draws here).
TEST_F(NewsWindowDrawTest, AShownNewsIsDrawnOverTheScene) {
    MANInterfaceManager* ui = MANInterfaceManager::GetInstancePtr();
    CMANNewsQueue::GetInstance()->AddNews(28, -1, -1);
    CMANNewsQueue::GetInstance()->Update();
    ASSERT_EQ(ui->GetActiveWindow(), "MilestoneVideo");
    uInterface::Window3D* window = ui->FindWindow("MilestoneVideo");
    Frames(50);
    // The window has to have finished opening before the drawing is judged. With the stepping
    // clock the 50 frames are enough for that, and the size checks below rule out a window that is
    // open but has no area.
    ASSERT_EQ(window->GetState(), uInterface::WINDOW_STATE_OPEN);
    int x = 0, y = 0, w = 0, h = 0;
    window->GetScreenRect(&x, &y, &w, &h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    // Placed right before Render so that the count below covers that one call and not what the
    // setup and the frames recorded.
    Forget();
    ui->Render();
    EXPECT_GE(Draws(*Rec()), 1u);
}

// ---- The turn report on the recording device

struct ClockInput : screentest::FakeInput {
    // The turn report takes its time from here, not from the interface clock the news tests
    // replace. Time stands still until a test changes `now`, which makes the moment of every icon
    // exact.
    std::uint32_t GetCampaignClockMs() const override { return now; }
    bool IsRightReleased() const override { return right; }
    std::uint32_t now = 0;
    bool right = false;
};

class TurnReportTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The interface quad: one unit right and one unit down from its corner.
        auto quad = std::make_unique<CDynamicMeshObject>();
        quad->SetName("plano");
        quad->SetMeshBox({1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
        uInterface::CUIObjectManager::SetMasterQuad(std::move(quad));
        // Installed before the report instance is fetched and before any Update, so the report
        // never reads another clock or mouse.
        MANInterfaceServices::Set(&clock);
        LoadTexts("TXT10770 = \"News\"\nTXT10780 = \"Turn\"\nTXT11021 = \"Open\"\nTXT11022 = \"None\"\nTXT11024 = \"Gone\"\n");
        report = CMANTurnReport::GetInstance();
    }
    void TearDown() override {
        CMANTurnReport::ReleaseInstance();
        MANInterfaceManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        CTexto::GetInstancePtr()->Clear();
        uInterface::CUIObjectManager::Release();
        ScreenTest::TearDown();
    }
    // One frame a step of the clock; the kinds of the icons made.
    std::vector<int> Run(std::uint32_t until, std::uint32_t step) {
        // The end is inclusive, and the clock goes on from where the last call left it. Run(999,
        // 100) makes its last Update at 900 and leaves the clock at 1000, so the next Run starts
        // with 1000.
        for (; clock.now <= until; clock.now += step) report->Update();
        std::vector<int> kinds;
        for (const auto& icon : report->GetIcons()) kinds.push_back(icon->GetKind());
        return kinds;
    }
    static CMANAlert Alert(const std::string& text) {
        CMANAlert alert;
        alert.text = text;
        return alert;
    }
    // Puts the mouse on the pixel where the icon's centre is at this moment. The icons move while
    // they fall, so the tests call it once the column has come to rest.
    void AimAtIcon(const uInterface::CEventIcon& icon) {
        int x = 0, y = 0;
        uInterface::WorldToPixels(*camera, icon.GetBoundsCentre(), &x, &y);
        clock.x = x;
        clock.y = y;
    }

    ClockInput clock;
    CMANTurnReport* report = nullptr;
};

TEST_F(TurnReportTest, AnEmptyTurnShowsOneEndTurnIcon) {
    report->StartPresentation();
    // The first icon is due 1000 ms after the start, so the updates from 0 to 900 make none. The
    // next call starts at 1000 and finds the end of turn icon, the one icon an otherwise empty
    // report still gets.
    EXPECT_EQ(Run(999, 100), std::vector<int>{});
    EXPECT_EQ(Run(5000, 100), std::vector<int>{CMANTurnReport::kEndTurn});
    EXPECT_EQ(report->GetState(), CMANTurnReport::kStateIdle);
    EXPECT_EQ(report->GetIcons().front()->GetToolTipText(), "Turn");
}

TEST_F(TurnReportTest, EntriesComeOnePerSecondInTheirOrder) {
    report->AddBuiltUnit(5, 1);
    // Both technologies share one icon. The five entries therefore give five icons: the end of
    // turn, the unit, the technologies together, and one for each alert.
    report->AddTechnology(3);
    report->AddTechnology(7);
    report->AddAlert(Alert("first"));
    report->AddAlert(Alert("second"));
    report->StartPresentation();
    std::vector<std::uint32_t> stamps;
    // Runs its own loop in place of Run to note when the column grows. The step of 250 divides
    // 1000, so an icon due at a full second is seen at exactly that time.
    for (clock.now = 0; clock.now <= 8000; clock.now += 250) {
        const std::size_t before = report->GetIcons().size();
        report->Update();
        if (report->GetIcons().size() > before) stamps.push_back(clock.now);
    }
    std::vector<int> kinds;
    std::vector<std::string> texts;
    for (const auto& icon : report->GetIcons()) {
        kinds.push_back(icon->GetKind());
        texts.push_back(icon->GetEntry().text);
    }
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 6, 0, 0}));
    EXPECT_EQ(texts[3], "first");
    EXPECT_EQ(texts[4], "second");
    EXPECT_EQ(stamps, (std::vector<std::uint32_t>{1000, 2000, 3000, 4000, 5000}));
    // Each icon rests one icon height above the one before it.
    float target = CMANTurnReport::kColumnStart;
    for (const auto& icon : report->GetIcons()) {
        EXPECT_NEAR(icon->GetTargetY(), target, 1e-5f);
        EXPECT_NEAR(icon->GetPosition2D().y, target, 1e-5f);
        target += icon->GetHeight();
    }
    // The records are used up as they turn into icons, so a new presentation wouldn't show them
    // again.
    EXPECT_FALSE(report->HasRecords());
}

TEST_F(TurnReportTest, ARightClickThrowsAnIconAwayAndTheOnesAfterItMoveDown) {
    for (const char* text : {"a", "b", "c", "d"}) report->AddAlert(Alert(text));
    report->StartPresentation();
    Run(20000, 500);
    ASSERT_EQ(report->GetIcons().size(), 5u);  // the end of turn and the four alerts
    // Plain pointers are kept because the indices change when an icon is removed. The icons are
    // held by smart pointer, so the ones that stay keep their address; icons[2] must not be used
    // after the click.
    std::vector<uInterface::CEventIcon*> icons;
    for (const auto& icon : report->GetIcons()) icons.push_back(icon.get());
    const float height = icons[0]->GetHeight();
    const float third = icons[3]->GetTargetY(), fourth = icons[4]->GetTargetY();
    const float next = report->GetNextIconOffset();

    AimAtIcon(*icons[2]);  // "b", the second alert
    clock.right = true;
    report->Update();
    clock.right = false;
    ASSERT_EQ(report->GetIcons().size(), 4u);
    // Targets move at once, in the same Update as the click, while the icons themselves get there
    // in later frames. That is why the position is checked only after the second Run.
    EXPECT_NEAR(icons[3]->GetTargetY(), third - height, 1e-5f);
    EXPECT_NEAR(icons[4]->GetTargetY(), fourth - height, 1e-5f);
    // The icon below the removed one keeps its place. The offset for the next icon does go down by
    // one height, or a new icon would leave a gap in the column.
    EXPECT_NEAR(icons[1]->GetTargetY(), CMANTurnReport::kColumnStart + height, 1e-5f);
    EXPECT_NEAR(report->GetNextIconOffset(), next - height, 1e-5f);
    // The mouse was on the icon just destroyed, so the report has to forget it; the kept pointer
    // would otherwise be left dangling.
    EXPECT_EQ(report->GetHoveredIcon(), nullptr);
    Run(30000, 500);
    EXPECT_NEAR(icons[4]->GetPosition2D().y, fourth - height, 1e-5f);

    report->ClearIcons();
    EXPECT_TRUE(report->GetIcons().empty());
    EXPECT_FLOAT_EQ(report->GetNextIconOffset(), report->GetColumnStart());
}

TEST_F(TurnReportTest, ALeftClickOpensThePageAndItsButtonsKeepOrThrowTheIconAway) {
    testsupport::WriteWindowFile("EndTurn", {testsupport::ButtonElement("UCF_button")});
    testsupport::WriteWindowFile("CommonNew", {{false, 5, "textbox", 0, ""}});
    MANInterfaceManager* ui = MANInterfaceManager::GetInstancePtr();
    report->AddAlert(Alert("read me"));
    report->StartPresentation();
    Run(8000, 500);
    ASSERT_EQ(report->GetIcons().size(), 2u);
    uInterface::CEventIcon* endTurn = report->GetIcons().front().get();
    uInterface::CEventIcon* alert = report->GetIcons().back().get();

    // An alert opens the "CommonNew" page, while the end of turn icon further down opens
    // "EndTurn". Both window files have to be written before the click.
    AimAtIcon(*alert);
    clock.pressed = true;
    report->Update();
    clock.pressed = false;
    EXPECT_EQ(ui->GetActiveWindow(), "CommonNew");
    EXPECT_TRUE(alert->IsSeen());
    // Flagging the icon as seen also ends the selection. The RemoveSelectedIcon call below
    // therefore finds nothing to remove and both icons stay.
    report->FlagSelectedIconSeen();  // "cancelar": the icon stays
    // The window has to be closed before the next click, because the report takes no input while
    // one is open.
    ui->HideWindow("CommonNew");
    EXPECT_EQ(report->GetIcons().size(), 2u);
    report->RemoveSelectedIcon();  // nothing is selected any more
    EXPECT_EQ(report->GetIcons().size(), 2u);

    AimAtIcon(*endTurn);
    clock.pressed = true;
    report->Update();
    clock.pressed = false;
    EXPECT_EQ(ui->GetActiveWindow(), "EndTurn");
    EXPECT_EQ(report->GetSelectedIcon(), endTurn);
    report->Update();  // no input under an open window
    EXPECT_EQ(report->GetSelectedIcon(), endTurn);
    // Calls the page's handler directly with the button as its sender. It closes the window and
    // removes the icon still selected, the end of turn one, which leaves the alert alone in the
    // column.
    ui->GetFunctions().OnDiscardReportWindow(ui->FindWindow("EndTurn")->FindComponent("UCF_button"));
    EXPECT_FALSE(ui->HasActiveWindow());
    ASSERT_EQ(report->GetIcons().size(), 1u);
    EXPECT_EQ(report->GetIcons().front().get(), alert);
}

TEST_F(TurnReportTest, TheColumnStartFollowsTheScreensShape) {
    EXPECT_FLOAT_EQ(report->GetColumnStart(), CMANTurnReport::kColumnStart);  // the bench's 1024 x 768
    EXPECT_FLOAT_EQ(CMANTurnReport::ColumnStartFor(800, 600), CMANTurnReport::kColumnStart);
    // The start is divided by the screen's ratio relative to 4:3. For 1920 x 1080 that is 1.7778 *
    // 0.75 = 1.3333, so the column starts at three quarters of the usual value; 800 x 600 gives 1
    // and changes nothing.
    EXPECT_NEAR(CMANTurnReport::ColumnStartFor(1920, 1080), CMANTurnReport::kColumnStart / (16.0f / 9.0f * 0.75f), 1e-5f);
}

TEST_F(TurnReportTest, AnIconFallsAtItsSpeedAndStaysOnItsTarget) {
    // The clock is set before the icon is made, so that the first step is 25 ms long and not 7025.
    clock.now = 7000;
    uInterface::CEventIcon icon({9, "", "", 0, 0}, -2.0f, 1.0f, 1.0f);
    EXPECT_EQ(icon.GetTextureBase(), "TreatyOK");
    EXPECT_EQ(icon.GetToolTipText(), "News");
    icon.SetPosition2D(3.0f, -1.2f);
    const struct {
        std::uint32_t at;
        float y;
    } steps[] = {{7025, -1.6f}, {7050, -2.0f}, {7500, -2.0f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        clock.now = step.at;
        icon.Update();
        EXPECT_NEAR(icon.GetPosition2D().y, step.y, 1e-5f);
    }
    // A new fall aims one icon height below the old target and starts from where the icon rests,
    // -2.0.
    icon.StartFall();
    EXPECT_FLOAT_EQ(icon.GetTargetY(), -2.0f - icon.GetHeight());
    EXPECT_FLOAT_EQ(icon.GetStartY(), -2.0f);
}

// A row of a fixed height.
class FixedRow : public uInterface::Composed {
public:
    // The height is set in the constructor because the list needs it when the row is added, to
    // place the rows that follow.
    explicit FixedRow(uInterface::Composed* parent) : Composed(parent) { SetHeight(1.2f); }
};

TEST_F(TurnReportTest, AReportListStacksItsRows) {
    uInterface::CReportList list(nullptr, "territories", {1.0f, 2.0f});
    for (int i = 0; i < 3; ++i) list.AddItem(new FixedRow(&list));
    EXPECT_NEAR(list.GetContentHeight(), 3.6f, 1e-5f);
    auto* fourth = new FixedRow(&list);
    list.AddItem(fourth);
    // Rows are stacked downwards from the list's origin {1.0, 2.0}. Three rows of 1.2 take 3.6, so
    // the fourth stands at 2.0 - 3.6 = -1.6, with the list's own x.
    EXPECT_NEAR(fourth->GetPosition2D().y, 2.0f - 3.6f, 1e-5f);
    EXPECT_FLOAT_EQ(fourth->GetPosition2D().x, 1.0f);
    list.RemoveAllItems();
    EXPECT_FLOAT_EQ(list.GetContentHeight(), 0.0f);
}

TEST_F(TurnReportTest, TheSpyIconSaysWhatBecameOfTheSpy) {
    // The player is nation 2, so of the two armies below, the one of nation 2 counts as his own
    // and the one of nation 3 as foreign.
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(2);
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    const int unit[] = {980};
    const float experience[] = {0.0f};
    const auto own = armies->CreateArmy(2, 1, 1, unit, experience, EMANArmyKind::Spy);
    const auto foreign = armies->CreateArmy(3, 1, 1, unit, experience, EMANArmyKind::Spy);
    // Both armies must exist before the table of cases is built, since it reads their ids.
    ASSERT_TRUE(own && foreign);
    struct Case {
        const char* name;
        int army;
        int textId;
        const char* text;
        bool enabled;
    } const cases[] = {
        {"own spy army", own->GetIdArmy(), 11021, "Open", true},
        {"no spy army", -1, 11022, "None", false},
        {"army gone", 1999, 11024, "Gone", false},
        {"army of another nation", foreign->GetIdArmy(), 11024, "Gone", false},
    };
    uInterface::CReportList list(nullptr, "spyActions", {0.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* row = new uInterface::CEspionageInfo(&list, 5, "report", c.army, 0);
        row->Build();
        list.AddItem(row);
        EXPECT_EQ(row->GetSpyToolTipTextId(), c.textId);
        EXPECT_EQ(row->GetSpyIcon()->GetToolTipLines(), std::vector<std::string>{c.text});
        EXPECT_EQ(row->GetSpyIcon()->IsEnabled(), c.enabled);
        // The double click has a handler only on the enabled icon. The icon is thus not just
        // greyed out in the other three cases: there is no action behind it to run.
        EXPECT_EQ(row->GetSpyIcon()->GetEventFunctor(UI_EVENT_DOUBLE_CLICK) != nullptr, c.enabled);
    }
}

}  // namespace
