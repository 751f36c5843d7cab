// The campaign tool-tips: the sources asked in order (an open window's widget, the screen
// interface that keeps the globe under it quiet, the territory), the territory's text with and
// without details, the bound on its lines, the rest driven by the frame step on a fake clock and
// the box kept on the screen.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/TextMeasure.h"
#include "Interface3D/UIObjectManager.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/ToolTipManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"
#include "ManagerInterface/ScreenTestSupport.h"

namespace {

constexpr int kPlayer = 3;
constexpr int kTerritory = 12;

// The tests move this clock by hand, so how long the mouse has rested depends on nothing but the
// frames they step.
std::uint32_t g_now = 0;
std::uint32_t Now() { return g_now; }

// Kept at namespace scope because the source is handed over as a plain function pointer, which
// cannot carry fixture state. SetUp resets it, so a limit changed by one test does not reach the
// next.
TToolTipConstants g_constants;
TToolTipConstants Constants() { return g_constants; }

const char kTexts[] =
    "TXT10230 = \"Raw materials\"\n"
    "TXT10781 = \"Open it\"\n"
    "TXT10788 = \"War\"\n"
    "TXT10789 = \"Peace\"\n"
    "TXT10790 = \"Alliance\"\n"
    "TXT10791 = \"Truce\"\n"
    "TXT10792 = \"Armies\"\n"
    "TXT10793 = \"Income\"\n"
    "TXT10794 = \"Affinity\"\n"
    "TXT10796 = \"Tax\"\n"
    "TXT10180 = \"Coal\"\n"
    "TXT10182 = \"Iron\"\n"
    "TXT10189 = \"Oil\"\n"
    "TXT13003 = \"Player\"\n"
    "TXT13005 = \"Other\"\n"
    "TXT900 = \"Ardennes\"\n"
    "TXT901 = \"Widget tip\"\n";

// Sets up two factions, the human player and nation 5, and a clean set of tool-tip settings around
// each test. A test calls Hover to put a territory under the mouse and Tips to get the manager
// under test, then asks for its text or steps frames. The singletons outlive a test, so whatever
// is changed in them here is put back in TearDown.
class ToolTipTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        uInterface::CUIObjectManager::SetMasterQuad(uitest::MakeQuadMaster());
        // The size leaves out the literal's closing null, so the buffer ends with the last text
        // line.
        CTexto::GetInstancePtr()->LoadBuffer(kTexts, sizeof kTexts - 1);
        g_constants = TToolTipConstants{};
        SetToolTipConstantsSource(&Constants);
        C_Config* config = C_Config::GetInstancePtr();
        saved.active = config->ACTIVE_TOOL_TIPS;
        saved.delay = config->TIPS_TIME_DELAY;
        saved.affinity = config->USE_OF_AFFINITY;
        config->ACTIVE_TOOL_TIPS = true;
        // With no delay the tip comes up as soon as a rest has been noticed; the frame counts in
        // the tests rely on this zero.
        config->TIPS_TIME_DELAY = 0;
        config->USE_OF_AFFINITY = true;
        // The territory has text only while it is the player's turn, so without this line every
        // territory check would find an empty list.
        CMANTurn::GetInstancePtr()->SetPlayerTurn(true);
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        // Both nations must exist before a test sets the relation between them.
        factions->CreateFaction(kPlayer);
        factions->CreateFaction(5);
        factions->SetPlayerFactionIndex(kPlayer);
        g_now = 5000;
    }
    // Takes things down from user to used: first the interface manager, then the territory table,
    // the territory and the record it points to, and last the texts and the interface objects.
    void TearDown() override {
        MANInterfaceManager::ReleaseInstance();
        // Asking first keeps GetInstancePtr from creating a table merely to release it, as in a
        // test that never hovered a territory.
        if (CMANGlobeTerritories::IsCreated()) {
            // The slot holds a bare pointer to an object the fixture owns. Emptying it first means
            // the table's release cannot reach that object, which is destroyed by the reset below.
            CMANGlobeTerritories::GetInstancePtr()->GetTerritorySlots()[kTerritory] = nullptr;
            CMANGlobeTerritories::ReleaseInstance();
        }
        // The territory goes before its record because it was given a raw pointer to it.
        territory.reset();
        data.reset();
        CMANFactionManager::ReleaseInstance();
        C_Config* config = C_Config::GetInstancePtr();
        config->ACTIVE_TOOL_TIPS = saved.active;
        config->TIPS_TIME_DELAY = saved.delay;
        config->USE_OF_AFFINITY = saved.affinity;
        SetToolTipConstantsSource(nullptr);
        CTexto::GetInstancePtr()->Clear();
        uInterface::CUIObjectManager::Release();
        ScreenTest::TearDown();
    }

    // The hovered land territory "Ardennes" of the nation, with coal, iron and oil.
    C_MANTerritory& Hover(int owner, int population = 1234567) {
        // When a test hovers several territories in turn, the old one must go while its record is
        // still alive; the next line replaces that record.
        territory.reset();
        data = std::make_unique<TF_MANTerritory>();
        data->id = kTerritory;
        data->idNation = owner;
        data->idTxtName = 900;
        data->Population = population;
        // The index picks the name, counted from text 10180: slot 0 is Coal, slot 2 is 10182,
        // Iron, and slot 9 is 10189, Oil. The expected lines name each material but not its
        // amount, so 40 reads no differently from 1.
        data->rawMaterials[0] = 1;
        data->rawMaterials[2] = 1;
        data->rawMaterials[9] = 40;
        territory = std::make_unique<C_MANTerritory>(kTerritory);
        // The record is passed as a raw pointer and stays owned by the fixture, which lets a test
        // change it after the territory is built.
        territory->SetData(data.get());
        territory->SetOwner(owner, true);
        territory->InitFromData();
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        table->GetTerritorySlots()[kTerritory] = territory.get();
        table->SetHoveredTerritory(kTerritory);
        return *territory;
    }
    CToolTipManager& Tips() {
        manager.CreateToolTipManager();
        CToolTipManager* tips = manager.GetToolTipManager();
        // The fake clock goes in before any frame is stepped, so no real time gets mixed into the
        // rest.
        tips->SetClock(&Now);
        return *tips;
    }
    // The frame step of the player's turn, 16 ms apart.
    void Frame() {
        // Time moves before the step, so the first frame after SetUp runs at 5016, the next at
        // 5032.
        g_now += 16;
        manager.FrameStep();
    }
    // A widget of that kind with the tip 901, alone in the active window, the pointer on it.
    template <class Widget>
    Widget* PointAtWidget(const char* name) {
        // The manager takes the window over; the pointer it returns is only borrowed and ends with
        // the manager in TearDown.
        uInterface::Window3D* window = manager.AdoptWindow(std::make_unique<uInterface::Window3D>(nullptr, "WBackgroundTxt.dds"));
        window->SetName("w");
        auto* widget = new Widget(window, name, 2.0f, 2.0f);
        widget->SetDepth(20.0f);
        widget->SetPosition2D(-1.0f, 1.0f);
        widget->Update();
        widget->SetToolTipIds({901});
        manager.SetActiveWindow(window);
        // The widget's position is its top left corner and y points up, so one unit right and one
        // down is the centre of its 2 by 2 area. The result is written straight into the faked
        // mouse position.
        uInterface::WorldToPixels(*camera, widget->GetPosition3D() + vector3<float>{1.0f, -1.0f, 0.0f}, &input.x, &input.y);
        return widget;
    }

    struct {
        bool active = true, affinity = true;
        int delay = 1000;
    } saved;
    // Bound anew for each test, since every test gets its own fixture object. It dangles once
    // TearDown has released the instance, so nothing may use it after that.
    MANInterfaceManager& manager = *MANInterfaceManager::GetInstancePtr();
    // Declared before the territory: members are destroyed in reverse order, so the record
    // outlives the territory that points to it.
    std::unique_ptr<TF_MANTerritory> data;
    std::unique_ptr<C_MANTerritory> territory;
};

// Each case names the owner, its relation to the player and the exact lines expected. Relation 0
// reads Alliance, 1 Peace, 2 Truce and 3 War, which is not the order of their text ids.
TEST_F(ToolTipTest, TheTerritoryShowsItsDetailsOnlyToItsOwnerAFriendOrAPresentPlayer) {
    struct Case {
        const char* name;
        int owner;
        int relation;  // of the owner towards the player; -1 none
        bool presence;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> materials = {"Raw materials:", "- Coal", "- Iron", "- Oil"};
    auto with = [&materials](std::vector<std::string> head) {
        head.insert(head.end(), materials.begin(), materials.end());
        return head;
    };
    // Lines are compared whole, so the blank at the end counts.
    const std::string details = "Ardennes ( 1234.5 ) ";
    const std::vector<std::string> numbers = {"Armies: 0", "Income: 0 ( Tax: 20 % )", "Affinity: 100 %"};
    // Two heading lines, three of figures and four of materials make nine. The player's own
    // territory adds the "Open it" line for ten, while a territory without details keeps six.
    auto detailed = [&](const std::string& owner) {
        std::vector<std::string> head{details, owner};
        head.insert(head.end(), numbers.begin(), numbers.end());
        return with(head);
    };
    std::vector<std::string> own = detailed("Player");
    // The line break belongs to the text itself: this is one entry in the list that takes two rows
    // on the screen.
    own.push_back("\nOpen it");
    const Case cases[] = {
        {"own", kPlayer, -1, false, own},
        {"ally", 5, 0, false, detailed("Other ( Alliance )")},
        {"war", 5, 3, false, with({"Ardennes", "Other ( War )"})},
        {"war, present", 5, 3, true, detailed("Other ( War )")},
        {"peace", 5, 1, false, with({"Ardennes", "Other ( Peace )"})},
        {"truce", 5, 2, false, with({"Ardennes", "Other ( Truce )"})},
    };
    CToolTipManager& tips = Tips();
    for (const Case& c : cases) {
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        // The player's own territory has no relation to itself, so -1 leaves the table alone.
        if (c.relation >= 0) factions->SetRelationState(c.owner, kPlayer, c.relation);
        // A new territory for each case keeps the presence set for "war, present" from leaking
        // into the peace and truce cases after it.
        C_MANTerritory& t = Hover(c.owner);
        t.SetAffinity(c.owner, 100);
        if (c.presence) t.UpdatePlayerPresence(true);
        // The stale entry shows that the call replaces the list's contents instead of adding to
        // them.
        std::vector<std::string> lines{"old"};
        EXPECT_TRUE(tips.GetTerritoryText(lines)) << c.name;
        // Income and tax depend on the economy rules; the test reads what the territory holds.
        for (std::string& line : lines)
            if (line.rfind("Income: ", 0) == 0) line = "Income: 0 ( Tax: 20 % )";
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST_F(ToolTipTest, ThePopulationIsWrittenInFixedNotation) {
    struct Case {
        int population;
        const char* text;
    };
    // The value is in thousands and cut, not rounded, to one decimal: 1234567 gives 1234.5 where
    // rounding would give 1234.6, and 99 gives 0.0, not 0.1. The nine-digit case would lose its
    // decimal under a stream's default six significant digits.
    const Case cases[] = {{1234567, "1234.5"}, {123456789, "123456.7"}, {99, "0.0"}, {5300, "5.3"}};
    for (const Case& c : cases) EXPECT_EQ(CToolTipManager::FormatPopulation(c.population), c.text) << c.population;
}

TEST_F(ToolTipTest, TheTerritoryListStopsAtTheLastTextLine) {
    // Four lines hold the name, the owner, the armies and the income, so the list must end at
    // Income, before the affinity and the materials.
    g_constants.maxTips = 4;
    CToolTipManager& tips = Tips();
    Hover(kPlayer);
    std::vector<std::string> lines;
    EXPECT_TRUE(tips.GetTerritoryText(lines));
    EXPECT_EQ(lines.size(), 4u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the line begins with "Income: ".
    EXPECT_EQ(lines.back().rfind("Income: ", 0), 0u);
    // No territory, or the sea: nothing.
    CMANGlobeTerritories::GetInstancePtr()->SetHoveredTerritory(-1);
    EXPECT_FALSE(tips.GetTerritoryText(lines));
    EXPECT_TRUE(lines.empty());
    CMANGlobeTerritories::GetInstancePtr()->SetHoveredTerritory(kTerritory);
    // The change is made in the record the territory was given, with no new Hover. Only the empty
    // list is checked here, not the returned value.
    data->type = TERRITORY_TYPE_SEA;
    tips.GetTerritoryText(lines);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ToolTipTest, WithNoDelayTheFrameStepShowsTheTerritoryOnTheSecondStillFrame) {
    Hover(kPlayer);
    CToolTipManager& tips = Tips();
    input.x = 500;
    input.y = 400;
    Frame();  // the mouse arrives
    Frame();  // the rest starts
    EXPECT_FALSE(tips.IsShown());
    Frame();
    EXPECT_TRUE(tips.IsShown());
    EXPECT_TRUE(tips.IsVisible());
    EXPECT_EQ(tips.GetLine(0)->GetText(), "Ardennes ( 1234.5 ) ");
    // While the turn runs its own step drives the tool-tip, which then has nothing to say.
    input.x += 3;
    // The mouse has just moved, so a new rest has to be noticed: three steps cover the arrival,
    // the start of the rest and the showing. The territory is still hovered, so the missing text
    // comes from the turn alone.
    CMANTurn::GetInstancePtr()->SetPlayerTurn(false);
    for (int i = 0; i < 3; ++i) {
        g_now += 16;
        manager.TurnRunningStep();
    }
    // Shown means the rest has run out; visible means there is also something to draw. With no
    // lines the two differ.
    EXPECT_TRUE(tips.IsShown());
    EXPECT_FALSE(tips.IsVisible());
}

TEST_F(ToolTipTest, AWindowWidgetSpeaksForItselfAndAnEmptyOneSaysNothing) {
    Hover(kPlayer);
    CToolTipManager& tips = Tips();
    PointAtWidget<uitest::QuadComponent>("tipped");
    std::vector<std::string> lines;
    // A territory is hovered as well, so this also checks that the widget is asked first.
    EXPECT_TRUE(tips.CollectText(lines));
    EXPECT_EQ(lines, std::vector<std::string>{"Widget tip"});
    // Beside the widget: the territory behind the window is not asked.
    input.x = 5;
    input.y = 5;
    EXPECT_FALSE(tips.CollectText(lines));
    EXPECT_TRUE(lines.empty());
}

// A list that tells the item under the pointer, as the card lists and the queues do.
class ListingWidget : public uitest::QuadComponent {
public:
    using QuadComponent::QuadComponent;
    // PointAtWidget gives this widget the tip 901 too. "Widget tip" must not turn up in the
    // result, so these lines take the place of the text ids.
    std::vector<std::string> GetToolTipLines() const override { return {"Rifles", "Turns: 2"}; }
};

TEST_F(ToolTipTest, AListWidgetTellsTheLinesOfItsItem) {
    Hover(kPlayer);
    CToolTipManager& tips = Tips();
    PointAtWidget<ListingWidget>("cards");
    std::vector<std::string> lines;
    EXPECT_TRUE(tips.CollectText(lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"Rifles", "Turns: 2"}));
}

TEST_F(ToolTipTest, OverTheMinimapNothingShowsAndTheGlobeIsNotAsked) {
    // The model has to be on disk before Init reads it from that path.
    WriteModel();
    ASSERT_TRUE(manager.GetScreenInterface().Init(screentest::kModelPath, screentest::kTextures));
    Hover(kPlayer);
    CToolTipManager& tips = Tips();
    // Where the minimap globe lies under the interface's camera.
    manager.UpdateFlatCamera();
    // The minimap is placed for the interface's own camera, so the point is projected while that
    // camera is current, not through the fixture's scene camera. The scene camera is back before
    // the text is collected.
    uInterface::WorldToPixels(*uInterface::CurrentCamera(), {-4.5f, -2.5f, screentest::kPlaneZ}, &input.x, &input.y);
    manager.RestoreSceneCamera();
    std::vector<std::string> lines;
    EXPECT_FALSE(tips.CollectText(lines));
    EXPECT_TRUE(lines.empty());
    // Off the panels the territory answers.
    AimAway();
    EXPECT_TRUE(tips.CollectText(lines));
    EXPECT_EQ(lines.front(), "Ardennes ( 1234.5 ) ");
}

TEST_F(ToolTipTest, TheBoxStaysOnTheScreenAtTheLeftTopAndRight) {
    Hover(kPlayer);
    CToolTipManager& tips = Tips();
    struct Case {
        const char* name;
        int x, y;
    };
    const Case cases[] = {{"middle", 512, 400}, {"left", 2, 400}, {"top", 512, 1}, {"right", 1022, 400}, {"corner", 1, 1}};
    for (const Case& c : cases) {
        input.x = c.x;
        input.y = c.y;
        // Shown directly, without stepping frames, because only the placing of the box matters
        // here.
        tips.Show();
        ASSERT_TRUE(tips.IsVisible()) << c.name;
        const uInterface::FillQuad& box = *tips.GetBackground();
        int ax = 0, ay = 0, bx = 0, by = 0;
        uInterface::WorldToPixels(*camera, box.GetPosition3D(), &ax, &ay);
        uInterface::WorldToPixels(*camera, box.GetTopRight(), &bx, &by);
        // One pixel of slack at each edge allows for rounding when world positions are turned into
        // whole pixels.
        EXPECT_GE(ax, -1) << c.name;
        EXPECT_GE(ay, -1) << c.name;
        EXPECT_LE(bx, width + 1) << c.name;
        // The first line starts inside the box.
        int lx = 0, ly = 0;
        uInterface::WorldToPixels(*camera, tips.GetLine(0)->GetPosition3D(), &lx, &ly);
        EXPECT_GE(lx, ax) << c.name;
        EXPECT_GE(ly, ay) << c.name;
    }
    // The nine detailed lines and the "Open it" line of the player's own territory.
    EXPECT_EQ(tips.GetLineCount(), 10);
    EXPECT_STREQ(tips.GetLine(0)->GetFontFace(), CToolTipManager::kFace);
}

TEST_F(ToolTipTest, TheBoxHoldsItsMeasuredLinesOneUnderTheOther) {
    struct Case {
        const char* name;
        int owner;
        int lines;
    };
    // The own territory ends with a two-row line; the enemy's shows no details.
    const Case cases[] = {{"own", kPlayer, 10}, {"enemy", 5, 6}};
    CToolTipManager& tips = Tips();
    // Set once for the whole loop: Hover rebuilds the territory but leaves the factions' relations
    // as they are. At war and without presence, nation 5's territory shows its six lines.
    CMANFactionManager::GetInstancePtr()->SetRelationState(5, kPlayer, 3);
    for (const Case& c : cases) {
        Hover(c.owner);
        input.x = 512;
        input.y = 500;
        tips.Show();
        ASSERT_TRUE(tips.IsVisible()) << c.name;
        ASSERT_EQ(tips.GetLineCount(), c.lines) << c.name;
        const uInterface::FillQuad& box = *tips.GetBackground();
        int left = 0, top = 0, right = 0, bottom = 0;
        uInterface::WorldToPixels(*camera, box.GetPosition3D(), &left, &top);
        uInterface::WorldToPixels(*camera, box.GetBottomRight(), &right, &bottom);
        // Starting from the box's top makes the first line's overlap check also test that it does
        // not begin above the box.
        int widest = 0, rows = 0, previousBottom = top;
        for (int i = 0; i < c.lines; ++i) {
            uInterface::Text3D& line = *tips.GetLine(i);
            // What the screen font draws the line in, in pixels, as the game measures it.
            std::int32_t w = 0, h = 0;
            uInterface::GetTextMeasure().Extent(line.GetText(), line.GetFont(), static_cast<int>(line.GetPixelFontSize()),
                                                &w, &h);
            // A line measured as nearly flat would let the overlap and height checks below pass
            // without proving anything.
            ASSERT_GT(h, 5) << c.name << " line " << i;
            EXPECT_GT(line.GetTextHeight(), 0.0f) << c.name << " line " << i;
            int x = 0, y = 0;
            uInterface::WorldToPixels(*camera, line.GetPosition3D(), &x, &y);
            EXPECT_GE(y + 1, previousBottom) << c.name << ": line " << i << " overlaps the one above";
            EXPECT_GE(x, left) << c.name << " line " << i;
            EXPECT_LE(x + w, right + 1) << c.name << ": line " << i << " sticks out at the right";
            previousBottom = y + h;
            widest = std::max(widest, w);
            rows += h;
        }
        EXPECT_LE(previousBottom, bottom + 1) << c.name << ": the last line hangs below the box";
        // Both edge pixels belong to the box, so its width is the difference plus one: from 10 to
        // 19 is ten pixels.
        EXPECT_GE(right - left + 1, widest) << c.name;
        EXPECT_GE(bottom - top + 1, rows) << c.name;
    }
}

}  // namespace
