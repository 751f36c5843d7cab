// The tool-tip base on the toolkit's bench: the rest timer on a fake clock, the line codes, the
// bound on the lines, drawing with depth testing off, and the box pulled back onto the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Comun/Geometry.h"
#include "Config/Config.h"
#include "Interface3D/BaseToolTipManager.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/Line.h"
#include "Interface3D/Text3D.h"

namespace {

// The clock is handed over as a plain function, which cannot capture anything, so the time it
// returns has to be a global.
std::uint32_t g_tipTime = 0;
std::uint32_t TipTime() { return g_tipTime; }

// The constants are read when a manager is built, so a test changes them before it makes its
// TestTips.
TToolTipConstants g_constants;
TToolTipConstants TestConstants() { return g_constants; }

// Lines given by the test; Show fills them and leaves the box where it stood.
class TestTips : public CZRBaseToolTipManager {
public:
    // From here on the rest timer sees only g_tipTime and moves only when a test moves it.
    TestTips() { SetClock(&TipTime); }
    // Counts its calls so that the tests can tell one Show per rest from a repeated one. Without
    // any text it leaves m_visible false, so a rest can end with nothing to draw.
    void Show() override {
        ++shows;
        std::vector<std::string> lines;
        m_visible = CollectText(lines);
        FillLines(lines);
    }
    bool CollectText(std::vector<std::string>& lines) override {
        lines = text;
        return !lines.empty();
    }
    // The mouse is whatever the test put into the fields, so a move or a press is made by changing
    // them between two frames.
    void ReadMouse(int* px, int* py, bool* pressed) const override {
        *px = x;
        *py = y;
        *pressed = leftPressed;
    }
    int x = 300, y = 300;
    bool leftPressed = false;
    std::vector<std::string> text{"tip"};
    int shows = 0;
};

// Fixture that puts the fake clock, the constants and the tool-tip settings into a known state.
// The configuration is a singleton that outlives a test, so its two settings are saved here and
// put back in TearDown.
class BaseToolTipTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        g_tipTime = 1000;
        g_constants = TToolTipConstants{};
        // The source must be in place before a manager is built, since the box and its lines are
        // made from it.
        SetToolTipConstantsSource(&TestConstants);
        C_Config* config = C_Config::GetInstancePtr();
        savedActive = config->ACTIVE_TOOL_TIPS;
        savedDelay = config->TIPS_TIME_DELAY;
        config->ACTIVE_TOOL_TIPS = true;
        config->TIPS_TIME_DELAY = 0;
    }
    void TearDown() override {
        C_Config* config = C_Config::GetInstancePtr();
        config->ACTIVE_TOOL_TIPS = savedActive;
        config->TIPS_TIME_DELAY = savedDelay;
        SetToolTipConstantsSource(nullptr);
        UITest::TearDown();
    }
    // One frame of 16 ms.
    static void Frame(TestTips& tips) {
        // The clock moves before the update, so each Update sees 16 ms more than the one before.
        g_tipTime += 16;
        tips.Update();
    }
    // The world point of the box's plane under a pixel.
    vector3<float> OnPlane(TestTips& tips, int px, int py) {
        vector3<float> point;
        // Casts the ray of the pixel onto the plane of the background. The pixel may lie off the
        // screen, which is how the placement test starts a box at -90.
        EXPECT_TRUE(IntersectRayPlane(RayAt(px, py), tips.GetBackground()->GetPlane(), &point));
        return point;
    }
    bool savedActive = true;
    int savedDelay = 1000;
};

TEST_F(BaseToolTipTest, TheBoxIsMadeFromTheConstants) {
    g_constants.maxTips = 5;
    g_constants.textSize = 11;
    g_constants.backgroundName = "";  // not set: the built-in picture
    TestTips tips;
    EXPECT_EQ(tips.GetLineCapacity(), 5);
    EXPECT_EQ(tips.GetConstants().backgroundName, "caja_tooltip.dds");
    EXPECT_STREQ(tips.GetBackground()->GetName(), "caja_tooltip.dds");
    EXPECT_STREQ(tips.GetLine(4)->GetName(), "TextoToolTip");
    EXPECT_EQ(tips.GetLine(4)->GetText(), "Unknown Element");
    EXPECT_EQ(tips.GetLine(0)->GetFontSize(), 11);
    EXPECT_STREQ(tips.GetLine(0)->GetFontFace(), "Verdana");
    EXPECT_EQ(static_cast<std::uint32_t>(tips.GetBorder(3)->GetColour()), CZRBaseToolTipManager::kBorderColour);
    EXPECT_EQ(tips.GetLine(5), nullptr);
    EXPECT_FLOAT_EQ(tips.GetDelayFactor(), 1.0f);
}

TEST_F(BaseToolTipTest, AnUnusableLineCountIsBoundedWithALogLine) {
    g_constants.maxTips = 0;
    TestTips tips;
    // A count of 0 is raised to 1, so there is still a first line to fill, and the log names the
    // rejected value once.
    EXPECT_EQ(tips.GetLineCapacity(), 1);
    EXPECT_EQ(log.Count("MAX_TIPS = 0"), 1u);
}

TEST_F(BaseToolTipTest, WithNoDelayTheBoxComesUpOnTheSecondStillFrame) {
    struct Case {
        int delay;
        int stillFramesToShow;  // 16 ms apart
    };
    // Timing starts on the first still frame, so still frame n has rested (n - 1) * 16 ms, and
    // that must exceed the delay. For 16 the second frame has exactly 16, which is not enough, and
    // the third has 32; for 40 the fourth has 48.
    const Case cases[] = {{0, 2}, {16, 3}, {40, 4}};
    for (const Case& c : cases) {
        C_Config::GetInstancePtr()->TIPS_TIME_DELAY = c.delay;
        TestTips tips;
        // The first frame counts as a move, so it starts no timing.
        Frame(tips);  // the mouse arrives
        EXPECT_FALSE(tips.IsTiming());
        int frames = 0;
        // The limit of ten frames ends the loop with a failed count if the box never comes up.
        while (tips.shows == 0 && frames < 10) {
            Frame(tips);
            ++frames;
        }
        EXPECT_EQ(frames, c.stillFramesToShow) << "delay " << c.delay;
        EXPECT_TRUE(tips.IsShown());
        // Once per rest.
        Frame(tips);
        EXPECT_EQ(tips.shows, 1);
    }
}

TEST_F(BaseToolTipTest, AMoveOrAPressEndsTheRestAndSwitchedOffNothingRuns) {
    TestTips tips;
    // One frame for the arrival and two still ones, the fewest that show the box when the delay is
    // 0.
    for (int i = 0; i < 3; ++i) Frame(tips);
    ASSERT_TRUE(tips.IsShown());
    // A single pixel is enough to end the rest; two still frames then begin and complete a new
    // one.
    tips.x += 1;
    Frame(tips);
    EXPECT_FALSE(tips.IsShown());
    EXPECT_FALSE(tips.IsTiming());
    for (int i = 0; i < 2; ++i) Frame(tips);
    ASSERT_TRUE(tips.IsShown());
    // The mouse stays where it is, so only the press can have hidden the box.
    tips.leftPressed = true;
    Frame(tips);
    EXPECT_FALSE(tips.IsShown());
    tips.leftPressed = false;

    // The setting is changed before the second manager runs, and five frames would be more than
    // enough to show a box.
    C_Config::GetInstancePtr()->ACTIVE_TOOL_TIPS = false;
    TestTips off;
    for (int i = 0; i < 5; ++i) Frame(off);
    EXPECT_EQ(off.shows, 0);
    EXPECT_FALSE(off.IsTiming());
}

TEST_F(BaseToolTipTest, LineCodes) {
    struct Case {
        std::string line;
        std::uint32_t def;
        std::string text;
        std::uint32_t colour;
    };
    // A code is ## and six hexadecimal digits in either case, anywhere in the line. It is cut out
    // and returned with full alpha, so FF0000 becomes 0xFFFF0000. The spaces around it stay, which
    // leaves two in the Rome line. With no code, the line and the given default come back
    // unchanged.
    const Case cases[] = {
        {"##FF0000Berlin", 1u, "Berlin", 0xFFFF0000u},
        {"Rome ##00ff00 (ally)", 1u, "Rome  (ally)", 0xFF00FF00u},
        // A second code stays text.
        {"a##0000FFb##00FF00c", 1u, "ab##00FF00c", 0xFF0000FFu},
        // Fewer than six hexadecimal digits: no code.
        {"##12345", 7u, "##12345", 7u},
        {"##12345G tail", 7u, "##12345G tail", 7u},
        {"plain", 7u, "plain", 7u},
    };
    for (const Case& c : cases) {
        // TakeColourCode edits the line it is given, so it works on a copy and the original is
        // kept for the failure message.
        std::string line = c.line;
        EXPECT_EQ(CZRBaseToolTipManager::TakeColourCode(line, c.def), c.colour) << c.line;
        EXPECT_EQ(line, c.text) << c.line;
    }
    std::vector<std::string> lines{"first|nsecond", "third", "a|nb|nc"};
    // The list is split in place at each "|n", and the pieces take the place of their line in the
    // same order.
    CZRBaseToolTipManager::SplitLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third", "a", "b", "c"}));
}

TEST_F(BaseToolTipTest, FilledLinesTakeTheirColoursAndStopAtTheLastTextLine) {
    g_constants.maxTips = 3;
    TestTips tips;
    // Lines are split before they are counted: four entries become five lines, and the three text
    // lines hold Title, green and white. The colour code belongs to its own piece only, so "white"
    // gets the ordinary line colour.
    tips.FillLines({"Title", "##00FF00green|nwhite", "dropped", "dropped too"});
    EXPECT_EQ(tips.GetLineCount(), 3);
    EXPECT_EQ(tips.GetLine(0)->GetText(), "Title");
    EXPECT_EQ(tips.GetLine(1)->GetText(), "green");
    EXPECT_EQ(tips.GetLine(2)->GetText(), "white");
    // The text widgets keep the colour without its alpha byte.
    EXPECT_EQ(tips.GetLine(0)->GetColour(), CZRBaseToolTipManager::kFirstLineColour & 0xFFFFFFu);
    EXPECT_EQ(tips.GetLine(1)->GetColour(), 0x00FF00u);
    EXPECT_EQ(tips.GetLine(2)->GetColour(), CZRBaseToolTipManager::kLineColour & 0xFFFFFFu);
}

TEST_F(BaseToolTipTest, TheBoxIsDrawnWithoutDepthTestingOnlyOnceShownAndPastTheDelay) {
    C_Config::GetInstancePtr()->TIPS_TIME_DELAY = 20;
    TestTips tips;
    // Empties the recorded calls, so that the counts below belong to this Render alone.
    Forget();
    tips.Render();
    EXPECT_EQ(Rec()->CountCalls("DrawPrimitive") + Rec()->CountCalls("DrawIndexedPrimitive"), 0u);
    // With a delay of 20 it takes the arrival and three still frames, the last with 32 ms of rest,
    // so six frames are enough.
    for (int i = 0; i < 6 && !tips.IsShown(); ++i) Frame(tips);
    ASSERT_TRUE(tips.IsShown());
    Forget();
    tips.Render();
    // Depth testing goes off before the box is drawn.
    const std::vector<std::string> calls = Rec()->CallLines();
    // State 7 is D3DRS_ZENABLE, so this entry is depth testing being switched off.
    const auto off = std::find(calls.begin(), calls.end(), "SetRenderState(7,0)");
    const auto draw = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Draw", 0) == 0; });
    ASSERT_NE(off, calls.end());
    ASSERT_NE(draw, calls.end());
    EXPECT_LT(off - calls.begin(), draw - calls.begin());
    EXPECT_TRUE(tips.GetBackground()->IsVisible());
    EXPECT_TRUE(tips.GetLine(0)->IsVisible());
    // There is one line of text, so the second text line stays hidden.
    EXPECT_FALSE(tips.GetLine(1)->IsVisible());

    // Nothing to say: not drawn.
    tips.text.clear();
    // The move ends the old rest, and the three still frames after it complete a new one. Show
    // runs again but finds no text, so Render does not even touch the render states.
    tips.x += 5;
    for (int i = 0; i < 4; ++i) Frame(tips);
    Forget();
    tips.Render();
    EXPECT_EQ(Rec()->CountCalls("SetRenderState"), 0u);
}

TEST_F(BaseToolTipTest, TheBoxIsPulledBackOntoTheScreen) {
    struct Case {
        const char* name;
        int px, py;  // where the top-left corner starts
        bool left, top, right;
    };
    const Case cases[] = {
        {"inside", 300, 300, false, false, false},
        {"left", -90, 300, true, false, false},
        {"top", 300, -20, false, true, false},
        {"right", 980, 300, false, false, true},
        {"top left", -60, -10, true, true, false},
    };
    constexpr float kWidth = 3.0f, kHeight = 1.0f;
    for (const Case& c : cases) {
        TestTips tips;
        tips.FillLines({"one", "two"});
        uInterface::FillQuad& box = *tips.GetBackground();
        // SetScale takes the height first and then the width.
        box.SetScale(kHeight, kWidth);
        const vector3<float> start = OnPlane(tips, c.px, c.py);
        box.SetPosition3D(start.x, start.y, start.z);
        // This line stands away from the corner and the border runs down the left edge, so the
        // checks below can tell whether Place shifts every piece by the same vector.
        tips.GetLine(1)->SetPosition3D(start.x + 0.5f, start.y - 0.5f, start.z);
        tips.GetBorder(0)->SetEndPoints(start, box.GetBottomLeft());
        const vector3<float> lineBefore = tips.GetLine(1)->GetPosition3D();
        tips.Place();
        int ax = 0, ay = 0, bx = 0, by = 0;
        PixelOf(box.GetPosition3D(), &ax, &ay);
        PixelOf(box.GetTopRight(), &bx, &by);
        const vector3<float> moved = box.GetPosition3D() - start;
        if (c.left) {
            EXPECT_NEAR(ax, 0, 1) << c.name;
        }
        if (c.right) {
            EXPECT_NEAR(bx, uitest::kScreenWidth, 1) << c.name;
        }
        if (c.top) {
            EXPECT_GE(ay, 0) << c.name;
            // Left and right corrections bring the box flush with the screen edge, but the top one
            // moves it down by a fixed 1.25 of its height. For "top left" both corrections apply
            // in the same call.
            EXPECT_NEAR(moved.y, -1.25f * kHeight, 1e-4f) << c.name;
        } else {
            EXPECT_NEAR(moved.y, 0.0f, 1e-4f) << c.name;
        }
        if (!c.left && !c.right) {
            EXPECT_NEAR(moved.x, 0.0f, 1e-4f) << c.name;
        }
        // Whatever the case, neither side may end up outside the screen; the extra pixel allows
        // for rounding in the projection.
        EXPECT_GE(ax, -1) << c.name;
        EXPECT_LE(bx, uitest::kScreenWidth + 1) << c.name;
        // Every piece goes with it.
        const vector3<float> lineMoved = tips.GetLine(1)->GetPosition3D() - lineBefore;
        EXPECT_NEAR((lineMoved - moved).Length(), 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR((tips.GetBorder(0)->GetStart() - box.GetPosition3D()).Length(), 0.0f, 1e-4f) << c.name;
    }
}

TEST_F(BaseToolTipTest, AfterTheCameraMovesTheBoxTakesItsPlaceOnTheScreenAgain) {
    TestTips tips;
    tips.FillLines({"one", "two"});
    uInterface::FillQuad& box = *tips.GetBackground();
    box.SetScale(1.0f, 3.0f);
    const vector3<float> start = OnPlane(tips, 300, 300);
    box.SetPosition3D(start.x, start.y, start.z);
    tips.GetLine(1)->SetPosition3D(start.x + 0.5f, start.y - 0.5f, start.z);
    tips.GetBorder(0)->SetEndPoints(start, box.GetBottomLeft());
    int lx = 0, ly = 0;
    // The line's pixel is taken before the camera moves, as it is the place the line must return
    // to.
    PixelOf(tips.GetLine(1)->GetPosition3D(), &lx, &ly);

    const vector3<float> eye{40.0f, 5.0f, -20.0f}, target{41.0f, 5.0f, -19.0f};
    camera->SetPosition(&eye);
    camera->SetTarget(&target);
    // The camera must be updated before RefreshPlacement, so that the pieces are placed with the
    // new view.
    camera->Update();
    tips.RefreshPlacement();
    int ax = 0, ay = 0, bx = 0, by = 0, tx = 0, ty = 0;
    PixelOf(box.GetPosition3D(), &ax, &ay);
    PixelOf(tips.GetBorder(0)->GetStart(), &bx, &by);
    PixelOf(tips.GetLine(1)->GetPosition3D(), &tx, &ty);
    EXPECT_NEAR(ax, 300, 1);
    EXPECT_NEAR(ay, 300, 1);
    EXPECT_NEAR(bx, 300, 1);
    EXPECT_NEAR(by, 300, 1);
    EXPECT_NEAR(tx, lx, 1);
    EXPECT_NEAR(ty, ly, 1);
    // The pieces moved into the new view with it.
    EXPECT_GT((box.GetPosition3D() - start).Length(), 10.0f);
}

}  // namespace
