// Tabs and tab groups: header widths and columns, the frame's pieces, picking of headers and
// pages, what is drawn for the current tab and the others, and the bounds on bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Engine/Render/TextTexture.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/Flap3D.h"
#include "Interface3D/FlapGroup3D.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/TextMeasure.h"
#include "Interface3D/Variable.h"

namespace {

using uitest::QuadComponent;
using uitest::QuadContainer;
using uInterface::Composed;
using uInterface::Flap3D;
using uInterface::FlapGroup3D;
using uInterface::Imagen3D;

// A content widget that counts its draws.
class FlapGroupTestCounted : public QuadComponent {
public:
    using QuadComponent::QuadComponent;
    // Replaces the base drawing altogether, so an instance adds nothing of its own to the recorded
    // draw lines and only the counter tells whether it was reached.
    void Render() override { ++draws; }
    int draws = 0;
};

// Ten pixels a character, a row as high as the pixel size: text sizes that do not depend on faces.
class FlapGroupTestMeasure : public uInterface::TextMeasure {
public:
    // An empty text returns the raster as constructed, with neither sizes nor texture sides filled
    // in. Otherwise only the sizes are set: "Units" at pixel size 16 gives 50 by 16 pixels, and
    // the texture sides come from CFontRasterizer. Colour, face and the last flag play no part.
    uInterface::TextRaster Rasterise(const std::string& text, int pixelSize, std::uint32_t, const char*, bool) override {
        uInterface::TextRaster r;
        if (text.empty()) return r;
        r.pixelWidth = static_cast<std::int32_t>(text.size()) * 10;
        r.pixelHeight = pixelSize;
        r.textureWidth = CFontRasterizer::TextureSide(r.pixelWidth);
        r.textureHeight = CFontRasterizer::TextureSide(r.pixelHeight);
        return r;
    }
    // Uses the same ten pixels a character as Rasterise, so a width asked for here agrees with the
    // one the raster reports. An empty text measures 0 wide but still pixelSize high.
    void Extent(const std::string& text, S3D::TextFont*, int pixelSize, std::int32_t* w, std::int32_t* h) override {
        *w = static_cast<std::int32_t>(text.size()) * 10;
        *h = pixelSize;
    }
};

// A container that answers only when asked with the event (as a scroll bar does for the wheel).
class FlapGroupTestEventAsker : public QuadContainer {
public:
    using QuadContainer::QuadContainer;
    // The two ways of asking answer differently on purpose: with an event the widget names itself,
    // with a bare ray it names nothing. A caller that reduces the event to a ray on the way down
    // therefore gets nullptr, which is how a test tells the two paths apart.
    uInterface::Component* GetComponentAt(const InterfaceInputEvent&) override { return this; }
    uInterface::Component* GetComponentAtRay(const T_Ray&) override { return nullptr; }
};

// Fixture for every tab test: one window, the textures of the frame pieces, and the fixed text
// measure. Groups are placed with their upper left corner at (-2, 1) unless a test says otherwise,
// and y grows upwards, so the literal coordinates in the tests all count down from 1.
class FlapGroupTest : public uitest::UITest {
protected:
    // The window's plane lies this far beyond the near plane: pieces of 0.2 are a few pixels wide
    // at the default depth.
    static constexpr float kFlapDepth = 5.0f;

    // The measure is installed before the window exists, so any text created under that window
    // already gets the fixed sizes.
    void SetUp() override {
        UITest::SetUp();
        PutWindowTexture("Work In Progress.dds", 16, 16);
        for (const char* name : {"Codo_Izq.dds", "Lateral_Izq.dds", "Codo_Dch.dds", "Lateral_Dch.dds", "Arriba.dds", "Interior.dds",
                                 "Esquina_Izda.dds", "Abajo.dds", "Esquina_Dcha.dds", "caption.dds", "RawMaterial00.dds"})
            PutWindowTexture(name, 32, 32);
        uInterface::SetTextMeasure(&measure);
        window = std::make_unique<Composed>(nullptr);
        window->SetDepth(kFlapDepth + 0.5f);
    }
    // The order matters. The window goes first, while the measure and the base fixture are still
    // in place for its widgets; then the global measure is cleared, because it points at a member
    // that dies with this fixture; the base is torn down last.
    void TearDown() override {
        window.reset();
        uInterface::SetTextMeasure(nullptr);
        UITest::TearDown();
    }

    // A caption of the given width (the measure a text tab takes from a plain image).
    static Imagen3D* Caption(float width) { return new Imagen3D(nullptr, "caption", width, 0.3f); }

    // The group is created under the window and the tests never delete it themselves; those that
    // build several in a loop take each one out with RemoveChild. It is moved to its place while
    // it has no tabs yet, so tabs added later start from the final position.
    FlapGroup3D* MakeGroup(float sx, float sy, bool image = false, float x = -2.0f, float y = 1.0f) {
        auto* group = new FlapGroup3D(window.get(), "tabs", 0.0f, 0.0f, sx, sy, image);
        group->SetPosition2D(x, y);
        return group;
    }
    // Every widget, content included, on one plane (the window's depth passed down), placed.
    void Settle() {
        // The window is set to 5.5 while FlapAt looks at the plane 5.0 beyond the near plane. The
        // two half-unit terms have to stay in step, or the pixels computed there no longer match
        // the widgets. Call this after adding or moving widgets and before picking.
        window->SetDepth(kFlapDepth + 0.5f);
        window->Update();
    }
    // The pixel of a plane point on that plane.
    InterfaceInputEvent FlapAt(float x, float y) {
        int px = 0, py = 0;
        PixelOf({x, y, uitest::kNear + kFlapDepth}, &px, &py);
        return EventAt(px, py);
    }
    // Compares the upper left corner and the size of one piece. The ASSERT leaves only this
    // helper, not the calling test, so a missing piece is reported and the caller goes on with the
    // next one. Failures point at lines in here, which is why the piece number is printed and the
    // callers set a trace.
    static void ExpectFlapPiece(const Flap3D* tab, Flap3D::Piece piece, float x, float y, float w, float h) {
        const Imagen3D* p = tab->GetPiece(piece);
        ASSERT_NE(p, nullptr) << piece;
        EXPECT_NEAR(p->GetPosition2D().x, x, 1e-4f) << "piece " << piece;
        EXPECT_NEAR(p->GetPosition2D().y, y, 1e-4f) << "piece " << piece;
        EXPECT_NEAR(p->GetScale().x, w, 1e-4f) << "piece " << piece;
        EXPECT_NEAR(p->GetScale().y, h, 1e-4f) << "piece " << piece;
    }

    // Declared before the measure, so plain member destruction would drop the measure first and
    // the window after it. The reset in TearDown is what makes the window go while the measure is
    // still alive.
    std::unique_ptr<Composed> window;
    FlapGroupTestMeasure measure;
};

// Widths and columns are counted in steps of 0.2. A text header takes its caption's width in
// steps, rounded up, plus one: 0.5 is 2.5 steps, so 3 + 1 = 4. The next column adds the two
// elbows: 0 + 4 + 2 = 6, and after a header of 6 it is 6 + 6 + 2 = 14.
TEST_F(FlapGroupTest, HeaderWidthsAndColumnsFollowTheCaptions) {
    // The three vectors run in parallel, one entry for each tab in the order of adding, so they
    // must have the same length.
    struct Case {
        const char* what;
        bool image;
        std::vector<float> captions;
        std::vector<float> widths;
        std::vector<int> columns;  // as stored
    };
    // The third case guards the rounding: 0.6 is 3 steps, and a float product a hair above 3 must
    // not become 4 before the extra step is added. In the last case the image tabs stay at 3 and
    // 5, so the second column is 3 + 2 = 5.
    const Case cases[] = {
        {"text captions 0.5 and 0.9", false, {0.5f, 0.9f}, {4.0f, 6.0f}, {0, 6}},
        {"three text tabs", false, {0.5f, 0.9f, 0.3f}, {4.0f, 6.0f, 3.0f}, {0, 6, 14}},
        {"a whole number of steps is not rounded up", false, {0.6f, 0.2f}, {4.0f, 2.0f}, {0, 6}},
        {"image captions take no extra step", true, {0.5f, 0.9f}, {3.0f, 5.0f}, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlapGroup3D* group = MakeGroup(30.0f, 5.0f, c.image);
        for (std::size_t i = 0; i < c.captions.size(); ++i) {
            Flap3D* tab = group->AddTab(("t" + std::to_string(i)).c_str(), Caption(c.captions[i]));
            ASSERT_NE(tab, nullptr);
            EXPECT_EQ(tab->GetType(), uInterface::UI_TYPE_FLAP3D);
            EXPECT_FLOAT_EQ(tab->GetHeaderWidth(), c.widths[i]);
            EXPECT_EQ(tab->GetColumn(), c.columns[i]);
            EXPECT_EQ(tab->IsImageTab(), c.image);
            // The header starts where the previous one ends.
            EXPECT_NEAR(tab->GetPiece(Flap3D::FLAP_HEADER_LEFT_ELBOW)->GetPosition2D().x, -2.0f + c.columns[i] * 0.2f, 1e-4f);
            // Checks the neighbour's far edge as well as this tab's near edge. With captions 0.5
            // and 0.9 both must be at -2.0 + 6 * 0.2 = -0.8, so headers neither overlap nor leave
            // a gap.
            if (i > 0) {
                const Flap3D* previous = group->GetTab(static_cast<int>(i) - 1);
                const Imagen3D* end = previous->GetPiece(Flap3D::FLAP_HEADER_RIGHT_ELBOW);
                EXPECT_NEAR(end->GetPosition2D().x + end->GetScale().x, -2.0f + c.columns[i] * 0.2f, 1e-4f);
            }
        }
        EXPECT_EQ(group->GetTabCount(), static_cast<int>(c.captions.size()));
        // Adding further tabs does not switch: the first one added becomes current and stays so.
        EXPECT_EQ(group->GetCurrentTab(), group->GetTab(0));
        // Takes the group out so that the next case starts with a window that holds no other tabs.
        window->RemoveChild(group);
    }
}

// Checks the pieces against the grid step g. The columns run from the left edge at 0 over the
// page's SX steps to the right edge at SX + 1, so a page of 12 steps has its right pieces at x +
// 13 * g. A header row is 0.5 high for text, one elbow and 0.3 of interior, and the page's top
// line starts below it.
TEST_F(FlapGroupTest, TheFrameLiesOnTheGrid) {
    const float g = 0.2f, x = -2.0f, y = 1.0f;
    {
        SCOPED_TRACE("first text tab, column 0");
        FlapGroup3D* group = MakeGroup(12.0f, 5.0f);
        const Flap3D* tab = group->AddTab("a", Caption(0.5f));  // W = 4
        // The count covers frame pieces alone. The caption is reached through GetCaption and is
        // not among the children, so it does not add to the 16.
        EXPECT_EQ(tab->GetChildren().size(), 16u);              // no second page-top part
        EXPECT_EQ(tab->GetPiece(Flap3D::FLAP_PAGE_TOP_SECOND), nullptr);
        // The top line begins where the header ends, at column 4 + 2 = 6, and fills the 7 steps up
        // to the right edge at 13. Since the header stands in column 0 there is nothing to its
        // left, hence the single part.
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_TOP_FIRST, x + 6 * g, y - 0.5f, (12 - 4 - 1) * g, g);
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_TOP_LEFT, x, y, g, g);
        // Both sides end at the same height although they start at different ones: the left runs
        // 1.1 down from y - 0.2, the right 0.6 down from y - 0.7, and both reach the bottom row at
        // y - 1.3.
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_LEFT, x, y - 0.2f, g, 4 * g + 0.3f);
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_TOP_RIGHT, x + 13 * g, y - 0.5f, g, g);
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_RIGHT, x + 13 * g, y - 0.7f, g, 3 * g);
        ExpectFlapPiece(tab, Flap3D::FLAP_HEADER_LEFT_ELBOW, x, y, g, g);
        ExpectFlapPiece(tab, Flap3D::FLAP_HEADER_TOP, x + g, y, 4 * g, g);
        ExpectFlapPiece(tab, Flap3D::FLAP_HEADER_RIGHT_ELBOW, x + 5 * g, y, g, g);
        ExpectFlapPiece(tab, Flap3D::FLAP_HEADER_INTERIOR, x + g, y - 0.2f, 4 * g, 0.3f);
        ExpectFlapPiece(tab, Flap3D::FLAP_HEADER_RIGHT, x + 5 * g, y - 0.2f, g, 0.3f);
        ExpectFlapPiece(tab, Flap3D::FLAP_HEADER_LEFT, x, y - 0.2f, g, 0.3f);
        ExpectFlapPiece(tab, Flap3D::FLAP_HEADER_FOOT, x + g, y - 0.5f, 5 * g, g);
        // The interior runs 0.8 down from y - 0.7 to y - 1.5, the underside of the bottom row, so
        // it also lies behind the bottom bar.
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_INTERIOR, x + g, y - 0.7f, 12 * g, 5 * g - 0.2f);
        const float bottom = y - 0.2f - (4 * g + 0.3f);
        ExpectFlapPiece(tab, Flap3D::FLAP_BOTTOM_LEFT, x, bottom, g, g);
        ExpectFlapPiece(tab, Flap3D::FLAP_BOTTOM, x + g, bottom, 12 * g, g);
        ExpectFlapPiece(tab, Flap3D::FLAP_BOTTOM_RIGHT, x + 13 * g, bottom, g, g);
        for (const uInterface::Component* piece : tab->GetChildren()) EXPECT_FALSE(piece->IsFocusable());
        // GetChildren lists the pieces and GetChildCount leaves them out. A tab without content
        // thus has 16 children and a count of 0.
        EXPECT_EQ(tab->GetChildCount(), 0);
        window->RemoveChild(group);
    }
    {
        SCOPED_TRACE("second text tab, stored column 6");
        FlapGroup3D* group = MakeGroup(20.0f, 5.0f);
        group->AddTab("a", Caption(0.5f));
        // With a header in the middle the top line is split round it: the first part covers
        // columns 1 to 6, the header 6 to 14, the second part 14 to 21, where the right edge of a
        // page of 20 steps stands.
        const Flap3D* tab = group->AddTab("b", Caption(0.9f));  // C = 6, W = 6
        EXPECT_EQ(tab->GetChildren().size(), 17u);
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_TOP_FIRST, x + g, y - 0.5f, 5 * g, g);
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_TOP_SECOND, x + 14 * g, y - 0.5f, 7 * g, g);
        // The corner sits on the page's top line here, half a unit below the header's top, because
        // the header no longer covers column 0.
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_TOP_LEFT, x, y - 0.5f, g, g);
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_LEFT, x, y - 0.3f, g, 5 * g);
        ExpectFlapPiece(tab, Flap3D::FLAP_HEADER_LEFT_ELBOW, x + 6 * g, y, g, g);
        // The foot reaches one step further left, over the page's top line.
        ExpectFlapPiece(tab, Flap3D::FLAP_HEADER_FOOT, x + 7 * g - 0.2f, y - 0.5f, 8 * g, g);
        window->RemoveChild(group);
    }
    {
        SCOPED_TRACE("a header that reaches the right edge");
        FlapGroup3D* group = MakeGroup(4.0f, 5.0f);
        // Column 0 plus width 4 equals the page's 4 steps, so the header's right elbow falls into
        // the page's right column. The corner therefore moves up to the header's top, from y - 0.5
        // to y, and the right side starts just below it.
        const Flap3D* tab = group->AddTab("a", Caption(0.5f));  // C + W = SX
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_TOP_RIGHT, x + 5 * g, y, g, g);
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_RIGHT, x + 5 * g, y - 0.2f, g, 3 * g + 0.3f);
        window->RemoveChild(group);
    }
    {
        SCOPED_TRACE("an image tab");
        FlapGroup3D* group = MakeGroup(12.0f, 5.0f, true);
        // An image header has an interior 0.8 high instead of 0.3, so the page's top line drops
        // from y - 0.5 to y - 1.0. The width is 3 without the extra step, which puts the top line
        // at column 5 with 12 - 3 - 1 = 8 steps.
        const Flap3D* tab = group->AddTab("a", Caption(0.5f));  // W = 3
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_TOP_FIRST, x + 5 * g, y - 1.0f, 8 * g, g);
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_LEFT, x, y - 0.2f, g, 4 * g + 0.8f);
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_TOP_RIGHT, x + 13 * g, y - 1.0f, g, g);
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_RIGHT, x + 13 * g, y - 1.2f, g, 4 * g);
        ExpectFlapPiece(tab, Flap3D::FLAP_HEADER_INTERIOR, x + g, y - 0.2f, 3 * g, 0.8f);
        ExpectFlapPiece(tab, Flap3D::FLAP_PAGE_INTERIOR, x + g, y - 1.0f, 12 * g, 5 * g);
        // The image sits one elbow right of and below the header's corner.
        EXPECT_NEAR(tab->GetCaption()->GetPosition2D().x, x + g, 1e-4f);
        EXPECT_NEAR(tab->GetCaption()->GetPosition2D().y, y - g, 1e-4f);
        window->RemoveChild(group);
    }
}

TEST_F(FlapGroupTest, ATextCaptionIsCentredInItsHeader) {
    FlapGroup3D* group = MakeGroup(12.0f, 5.0f);
    Flap3D* tab = group->AddTab("a", Caption(0.5f));  // header from x to x + 1.2
    // Centring is checked after an update, with the span ending at the right elbow's outer edge:
    // -1.8 to -0.8. The spare 0.5 is halved, so the caption starts at -1.55.
    group->Update();
    // From the left elbow's right edge to the right elbow's: 1.0 long, the caption 0.5 wide.
    EXPECT_NEAR(tab->GetCaption()->GetPosition2D().x, -2.0f + 0.2f + 0.25f, 1e-4f);
    EXPECT_NEAR(tab->GetCaption()->GetPosition2D().y, 1.0f - 0.1f, 1e-4f);
}

// The limit is tested through both ways of adding a tab, with and without a caption. A refusal
// returns nullptr and must leave both the tab count and the child list as they were, so no
// half-made tab stays in the group.
TEST_F(FlapGroupTest, AFiftyFirstTabIsRefusedWithALogLine) {
    // The page is wide enough that room is not what stops the adding: a caption of 0.1 gives a
    // header of 2, four steps with its elbows, and 400 steps hold a hundred of those.
    FlapGroup3D* group = MakeGroup(400.0f, 5.0f);
    for (int i = 0; i < FlapGroup3D::kMaxTabs; ++i) ASSERT_NE(group->AddTab("t", Caption(0.1f)), nullptr) << i;
    const std::size_t before = group->GetChildren().size();
    EXPECT_EQ(group->AddTab("extra", Caption(0.1f)), nullptr);
    EXPECT_EQ(group->AddFlap("extra", nullptr), nullptr);
    EXPECT_EQ(group->GetTabCount(), FlapGroup3D::kMaxTabs);
    EXPECT_EQ(group->GetChildren().size(), before);
    EXPECT_EQ(log.Count("no se anade extra"), 2u);
}

// Follows a click from the window down. A header answers with its tab, whether or not that tab is
// current; on the page the current tab's content answers, and the bare page answers with the
// group. Asked directly, a tab names itself for its bare page, so the group puts itself in the
// tab's place.
TEST_F(FlapGroupTest, HeadersPickTheirTabAndThePagePicksTheCurrentTabsContent) {
    FlapGroup3D* group = MakeGroup(12.0f, 5.0f);
    Flap3D* first = group->AddTab("first", Caption(0.5f));    // header x -2.0 .. -0.8
    Flap3D* second = group->AddTab("second", Caption(0.5f));  // header x -0.8 .. 0.4
    auto* button = new QuadComponent(group, "button", 0.5f, 0.5f, uInterface::UI_TYPE_BUTTON3D);
    button->SetPosition2D(-1.5f, -0.2f);
    ASSERT_TRUE(group->PlaceInCurrentTab(button));
    // The position has to be set again, since placing a widget in a tab moves it to the tab's own
    // position. Now it covers x -1.5 to -1.0 and y -0.2 to -0.7, with the probed point (-1.3,
    // -0.4) inside.
    button->SetPosition2D(-1.5f, -0.2f);
    Settle();
    struct Case {
        const char* what;
        float x, y;
        const uInterface::Component* expected;
    };
    const Case cases[] = {
        {"first header", -1.5f, 0.8f, first},
        {"second header", -0.2f, 0.8f, second},
        {"a widget on the page", -1.3f, -0.4f, button},
        {"the page background", 0.0f, -0.2f, group},
        {"outside", 3.0f, 3.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(window->GetComponentAt(FlapAt(c.x, c.y)), c.expected);
    }
    // The other tab's content is not there while the first is current.
    group->SetCurrentTab(second);
    // The button has not moved, yet the same pixel now gives the bare page of the second tab.
    EXPECT_EQ(window->GetComponentAt(FlapAt(-1.3f, -0.4f)), group);
}

// Every call has to cope with an empty group: no hit, no current tab, and a refused placing that
// leaves the widget with its old parent and writes a log line. SelectFirstTab simply changes
// nothing.
TEST_F(FlapGroupTest, AGroupWithoutTabsIsNeverHit) {
    FlapGroup3D* group = MakeGroup(12.0f, 5.0f);
    Settle();
    EXPECT_FALSE(group->HitTest(RayAt(uitest::kScreenWidth / 2, uitest::kScreenHeight / 2)));
    EXPECT_EQ(group->GetCurrentTab(), nullptr);
    auto* widget = new QuadComponent(window.get(), "w", 1.0f, 1.0f);
    EXPECT_FALSE(group->PlaceInCurrentTab(widget));
    EXPECT_EQ(widget->GetParent(), window.get());
    EXPECT_GE(log.Count("no tiene solapas"), 1u);
    group->SelectFirstTab();
    EXPECT_EQ(group->GetCurrentTab(), nullptr);
    group->AddTab("a", Caption(0.5f));
    Settle();
    // The page now covers x -1.8 to 0.6 and y 0.3 to -0.5 round the middle of the screen, so the
    // refusal comes from the mouse flag and not from a missing page.
    group->SetAcceptsMouse(false);
    EXPECT_FALSE(group->HitTest(RayAt(uitest::kScreenWidth / 2, uitest::kScreenHeight / 2)));
}

// Order of choice when several children cover the point: a plain widget beats any background,
// whatever their widths, and among backgrounds the narrowest wins. Fill quads, empty quads and the
// quads with the two background file names count as backgrounds.
TEST_F(FlapGroupTest, ATabPicksPlainWidgetsFirstAndTheNarrowestBackground) {
    using uInterface::UI_TYPE_BUTTON3D;
    using uInterface::UI_TYPE_EMPTYQUAD;
    using uInterface::UI_TYPE_FILLQUAD;
    using uInterface::UI_TYPE_GENERIC;
    struct Child {
        const char* name;
        std::int32_t type;
        float width;
        bool container;
    };
    // Besides an index into the children, two negative values are used: -1 stands for the tab
    // itself and -2 for nullptr.
    struct Case {
        const char* what;
        std::vector<Child> children;  // all cover the point
        int expected;                 // index; -1 the tab itself
    };
    // In the second case the background is the narrower one, 1.0 against 2.0, and still loses to
    // the button. In the fourth the empty quad is a container but is returned itself, as a
    // background. In the fifth the list answers for its own subtree, and its nullptr stands
    // although a button also covers the point.
    const Case cases[] = {
        {"a fill quad narrower than the units background", {{"Units_Background_00.dds", UI_TYPE_GENERIC, 6.0f, false}, {"fill", UI_TYPE_FILLQUAD, 2.0f, false}}, 1},
        {"a plain quad over the buildings background", {{"Buildings_Background_00.dds", UI_TYPE_GENERIC, 1.0f, false}, {"b", UI_TYPE_BUTTON3D, 2.0f, false}}, 1},
        {"a background alone", {{"Units_Background_00.dds", UI_TYPE_GENERIC, 6.0f, false}}, 0},
        {"an empty quad narrower than a fill", {{"fill", UI_TYPE_FILLQUAD, 6.0f, false}, {"empty", UI_TYPE_EMPTYQUAD, 3.0f, true}}, 1},
        {"a container answers for its subtree", {{"list", UI_TYPE_GENERIC, 3.0f, true}, {"b", UI_TYPE_BUTTON3D, 2.0f, false}}, -2},
        {"nothing", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlapGroup3D* group = MakeGroup(12.0f, 5.0f);
        Flap3D* tab = group->AddTab("a", Caption(0.5f));
        std::vector<uInterface::Component*> made;
        for (const Child& child : c.children) {
            // The two branches create different classes, and the conditional needs one common
            // type, hence the casts.
            uInterface::Component* w = child.container
                                           ? static_cast<uInterface::Component*>(new QuadContainer(tab, child.name, child.width, 1.0f, child.type))
                                           : static_cast<uInterface::Component*>(new QuadComponent(tab, child.name, child.width, 1.0f, child.type));
            // All children share this corner and are 1.0 high and at least 1.0 wide, so the probe
            // at (-1.7, -0.3), a tenth inside, lies on each of them.
            w->SetPosition2D(-1.8f, -0.2f);
            made.push_back(w);
        }
        Settle();
        uInterface::Component* got = tab->GetComponentAt(FlapAt(-1.7f, -0.3f));
        if (c.expected == -1)
            EXPECT_EQ(got, tab);
        else if (c.expected == -2)
            EXPECT_EQ(got, nullptr);  // the container's own picking: nothing inside it
        else
            EXPECT_EQ(got, made[static_cast<std::size_t>(c.expected)]);
        window->RemoveChild(group);
    }
}

// The widget starts far off at (3, 3) to show that placing does three things at once: it changes
// the parent, takes the widget out of the group's children and moves it to the tab's position.
// Callers that want another place must set it afterwards.
TEST_F(FlapGroupTest, PlacingInTheCurrentTabMovesTheWidgetOutOfTheGroup) {
    FlapGroup3D* group = MakeGroup(12.0f, 5.0f);
    Flap3D* tab = group->AddTab("a", Caption(0.5f));
    auto* widget = new QuadComponent(group, "w", 1.0f, 1.0f);
    widget->SetPosition2D(3.0f, 3.0f);
    ASSERT_TRUE(group->PlaceInCurrentTab(widget));
    EXPECT_EQ(widget->GetParent(), tab);
    EXPECT_FALSE(group->HasChild(widget));
    EXPECT_TRUE(tab->HasChild(widget));
    EXPECT_EQ(tab->GetChildCount(), 1);
    EXPECT_NEAR(widget->GetPosition3D().x, tab->GetPosition3D().x, 1e-4f);
    EXPECT_NEAR(widget->GetPosition3D().y, tab->GetPosition3D().y, 1e-4f);
    // A tab is not content of itself.
    EXPECT_FALSE(group->PlaceInCurrentTab(tab));
    // A group inside one of its own tabs would close a loop in the parent chain, so this is
    // refused as well.
    EXPECT_FALSE(group->PlaceInCurrentTab(group));
}

// A line normally lies 0.1 in front of its plane, and 0.11 inside a tab; a smaller z is nearer.
// The extra 0.01 must apply both to a line created under the tab and to one created under the
// group and moved in later.
TEST_F(FlapGroupTest, LinesInsideATabLieFurtherInFront) {
    FlapGroup3D* group = MakeGroup(12.0f, 5.0f);
    Flap3D* tab = group->AddTab("a", Caption(0.5f));
    auto* inTab = new uInterface::VertLine(group, "l", 2.0f);
    group->PlaceInCurrentTab(inTab);
    auto* outside = new uInterface::HorLine(window.get(), "l", 2.0f);
    auto* tabbed = new uInterface::HorLine(tab, "l", 2.0f);
    for (uInterface::Component* line : {static_cast<uInterface::Component*>(inTab), static_cast<uInterface::Component*>(outside),
                                        static_cast<uInterface::Component*>(tabbed)})
        line->SetDepth(kFlapDepth);
    // For these lines a depth of 5.0 puts the plane at near + 4.5, and the offsets are taken from
    // there.
    const float plane = uitest::kNear + kFlapDepth - 0.5f;
    EXPECT_NEAR(inTab->GetPosition3D().z, plane - 0.11f, 1e-4f);
    EXPECT_NEAR(tabbed->GetPosition3D().z, plane - 0.11f, 1e-4f);
    EXPECT_NEAR(outside->GetPosition3D().z, plane - 0.1f, 1e-4f);
}

// A text that counts its draws; like every text and value of a window it keeps out of the focus chain.
class FlapGroupTestCountedText : public uInterface::Text3D {
public:
    FlapGroupTestCountedText(Composed* parent, const char* name) : Text3D(parent, name, "label", 1, 0, 2, false) {
        ClearFocusable();
    }
    void Render() override { ++draws; }
    int draws = 0;
};

// Texts do not take the focus, and neither do frame pieces, so focus cannot be used to tell
// content from frame. The test holds the drawing, the child count and IsFramePiece to that
// distinction.
TEST_F(FlapGroupTest, ThePageDrawsItsTextsButNotItsFramePiecesAsContent) {
    FlapGroup3D* group = MakeGroup(12.0f, 5.0f);
    Flap3D* tab = group->AddTab("a", Caption(0.5f));
    auto* label = new FlapGroupTestCountedText(tab, "label");
    auto* value = new uInterface::Variable<int>(tab, "value", 7, nullptr, 2, false);
    auto* button = new FlapGroupTestCounted(tab, "b", 1.0f, 1.0f, uInterface::UI_TYPE_BUTTON3D);
    label->SetPosition2D(-1.8f, -0.2f);
    button->SetPosition2D(-1.8f, -0.2f);
    Settle();
    // These are preconditions: if the label or the value took the focus, the checks below would
    // pass without showing anything about unfocusable content.
    ASSERT_FALSE(label->IsFocusable());
    ASSERT_FALSE(value->IsFocusable());
    // The label and the value are counted although they are unfocusable; just the frame pieces are
    // left out.
    EXPECT_EQ(tab->GetChildCount(), 3);
    EXPECT_FALSE(tab->IsFramePiece(label));
    EXPECT_TRUE(tab->IsFramePiece(tab->GetPageInterior()));
    group->Render();
    EXPECT_EQ(label->draws, 1);
    EXPECT_EQ(button->draws, 1);
    // Content alone draws no frame piece, however many pieces the tab has.
    label->draws = 0;
    Forget();
    tab->Render();
    EXPECT_EQ(label->draws, 1);
    // The frame draws its pieces and none of the content.
    label->draws = 0;
    button->draws = 0;
    // Clears the recorded lines so that the check below sees what RenderFrame alone adds.
    Forget();
    tab->RenderFrame(false);
    EXPECT_GT(Lines().size(), 0u);
    EXPECT_EQ(label->draws, 0);
    EXPECT_EQ(button->draws, 0);
    // A label lying over a control leaves the click to the control.
    EXPECT_EQ(tab->GetComponentAt(FlapAt(-1.7f, -0.3f)), button);
}

// The counters run on through the test and are never reset. After the switch, a staying at 1 shows
// that the first tab's content is no longer drawn, and b staying at 1 later shows that hidden
// content is skipped even in the current tab.
TEST_F(FlapGroupTest, OnlyTheCurrentTabDrawsItsPageAndContent) {
    FlapGroup3D* group = MakeGroup(12.0f, 5.0f);
    Flap3D* first = group->AddTab("first", Caption(0.5f));
    Flap3D* second = group->AddTab("second", Caption(0.5f));
    auto* a = new FlapGroupTestCounted(first, "a", 1.0f, 1.0f);
    auto* b = new FlapGroupTestCounted(second, "b", 1.0f, 1.0f);
    Settle();
    group->Render();
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 0);
    group->SelectFlap(second);
    EXPECT_EQ(group->GetSelectedFlap(), second);
    group->Render();
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 1);
    second->SetContentHidden(true);
    group->Render();
    EXPECT_EQ(b->draws, 1);
    // Drawing the page draws more than the header alone.
    Forget();
    first->RenderHeader();
    const std::size_t header = Lines().size();
    Forget();
    first->RenderFrame(false);
    EXPECT_GT(Lines().size(), header);
    EXPECT_GT(header, 0u);
    // Hides the whole group: not even the headers may leave a line in the record.
    group->SetVisible(false);
    Forget();
    group->Render();
    EXPECT_TRUE(Lines().empty());
}

// Sizes are in steps: 20 by 8 gives an interior 20 * 0.2 = 4.0 wide and 8 * 0.2 - 0.2 = 1.4 high.
// Tabs that are not current must be rebuilt too, otherwise switching would bring up a page of the
// old size.
TEST_F(FlapGroupTest, ResizingRebuildsEveryFrameAndKeepsTheContent) {
    FlapGroup3D* group = MakeGroup(12.0f, 5.0f);
    Flap3D* first = group->AddTab("first", Caption(0.5f));
    Flap3D* second = group->AddTab("second", Caption(0.5f));
    auto* a = new QuadComponent(first, "a", 1.0f, 1.0f);
    group->SetSize(20, 8);
    for (Flap3D* tab : {first, second}) {
        EXPECT_FLOAT_EQ(tab->GetWidth(), 20.0f);
        EXPECT_FLOAT_EQ(tab->GetHeight(), 8.0f);
        EXPECT_NEAR(tab->GetPageInterior()->GetScale().x, 4.0f, 1e-4f);
        EXPECT_NEAR(tab->GetPageInterior()->GetScale().y, 1.4f, 1e-4f);
    }
    EXPECT_EQ(first->GetChildren().size(), 17u);  // 16 pieces and the content
    // The same number as for the first tab for another reason: this tab has no content, but its
    // header is away from the left edge and needs the second top part. A rebuild that kept the old
    // pieces would give about twice as many.
    EXPECT_EQ(second->GetChildren().size(), 17u);
    EXPECT_TRUE(first->HasChild(a));
    EXPECT_EQ(second->GetColumn(), 6);
    // The argument is the new width, not a change: the group goes from 20 to 14 steps and not to
    // 34.
    group->ResizeWidth(14);
    EXPECT_FLOAT_EQ(group->GetWidth(), 14.0f);
    EXPECT_NEAR(first->GetPageInterior()->GetScale().x, 14 * 0.2f, 1e-4f);
    group->ResizeHeight(3);
    EXPECT_NEAR(second->GetPageInterior()->GetScale().y, 3 * 0.2f - 0.2f, 1e-4f);
}

// Content keeps its offset from the group. The move from (-2, 1) to (1, 2) is a shift of (3, 1),
// which takes the widget from (-1, 0) to (2, 1). Tabs that are not current move along as well.
TEST_F(FlapGroupTest, MovingTheGroupMovesTheTabsTheirFramesAndContent) {
    FlapGroup3D* group = MakeGroup(12.0f, 5.0f);
    Flap3D* first = group->AddTab("first", Caption(0.5f));
    Flap3D* second = group->AddTab("second", Caption(0.5f));
    auto* a = new QuadComponent(first, "a", 1.0f, 1.0f);
    a->SetPosition2D(-1.0f, 0.0f);
    group->SetPosition2D(1.0f, 2.0f);
    EXPECT_NEAR(group->GetPosition2D().x, 1.0f, 1e-4f);
    EXPECT_NEAR(second->GetPosition2D().y, 2.0f, 1e-4f);
    EXPECT_NEAR(first->GetPiece(Flap3D::FLAP_PAGE_INTERIOR)->GetPosition2D().x, 1.2f, 1e-4f);
    EXPECT_NEAR(second->GetPiece(Flap3D::FLAP_HEADER_LEFT_ELBOW)->GetPosition2D().x, 1.0f + 6 * 0.2f, 1e-4f);
    EXPECT_NEAR(a->GetPosition2D().x, 2.0f, 1e-4f);
    EXPECT_NEAR(a->GetPosition2D().y, 1.0f, 1e-4f);
    group->Translate({0.5f, 0.0f, 0.0f});
    EXPECT_NEAR(group->GetPosition2D().x, 1.5f, 1e-4f);
    EXPECT_NEAR(first->GetPiece(Flap3D::FLAP_PAGE_INTERIOR)->GetPosition2D().x, 1.7f, 1e-4f);
    EXPECT_NEAR(a->GetPosition2D().x, 2.5f, 1e-4f);
    // The group is hit on its first page and the header row above it.
    Settle();
    // The group's corner is now at (1.5, 2.0) and the headers end at 1.5 + 12 * 0.2 = 3.9, so x =
    // 4.0 is beside them. The interior starts at y 1.3; 1.45 lies on the page's top line just
    // above it and still counts, 1.75 is above that line and does not.
    const InterfaceInputEvent above = FlapAt(4.0f, 1.45f), beyond = FlapAt(4.0f, 1.75f);
    EXPECT_TRUE(group->HitTest(RayAt(above.mouseX, above.mouseY)));
    EXPECT_FALSE(group->HitTest(RayAt(beyond.mouseX, beyond.mouseY)));
    // Compares addresses: the group hands out the first page's own plane and not a copy.
    EXPECT_EQ(&group->GetPlane(), &first->GetPageInterior()->GetPlane());
}

// A tab of another group and a null pointer are both refused with one log line each, and the
// current tab stays as it was.
TEST_F(FlapGroupTest, SwitchingTakesOnlyTheGroupsOwnTabs) {
    FlapGroup3D* group = MakeGroup(12.0f, 5.0f);
    FlapGroup3D* other = MakeGroup(12.0f, 5.0f);
    Flap3D* mine = group->AddTab("mine", Caption(0.5f));
    Flap3D* second = group->AddTab("second", Caption(0.5f));
    Flap3D* theirs = other->AddTab("theirs", Caption(0.5f));
    group->SetCurrentTab(second);
    EXPECT_EQ(group->GetCurrentTab(), second);
    group->SetCurrentTab(theirs);
    group->SetCurrentTab(nullptr);
    EXPECT_EQ(group->GetCurrentTab(), second);
    EXPECT_EQ(log.Count("no es del grupo"), 2u);
    group->SelectFirstTab();
    EXPECT_EQ(group->GetCurrentTab(), mine);
}

TEST_F(FlapGroupTest, NamesAreBoundedAndAGivenCaptionLeavesItsParent) {
    const std::string longName(3000, 'x');
    // Built directly because MakeGroup gives every group the same short name. The cut applies to
    // the name of the tab below too.
    auto* group = new FlapGroup3D(window.get(), longName.c_str(), 0.0f, 0.0f, 12.0f, 5.0f, false);
    EXPECT_EQ(std::string(group->GetName()).size(), uInterface::kMaxComponentName);
    EXPECT_EQ(group->GetType(), uInterface::UI_TYPE_FLAPGROUP3D);
    // The caption starts as a child of the window. Adding the tab takes it out of that list and
    // leaves it with no parent at all, so it is reached through the tab's GetCaption; it also
    // loses the focus.
    auto* caption = new Imagen3D(window.get(), "caption", 0.5f, 0.3f);
    Flap3D* tab = group->AddTab(longName.c_str(), caption);
    EXPECT_EQ(std::string(tab->GetName()).size(), uInterface::kMaxComponentName);
    EXPECT_EQ(tab->GetCaption(), caption);
    EXPECT_EQ(caption->GetParent(), nullptr);
    EXPECT_FALSE(window->HasChild(caption));
    EXPECT_FALSE(caption->IsFocusable());
}

// With a null caption an image tab creates an image of its own, and the header is sized from it: 5
// steps for a width of 1.0, with no extra step.
TEST_F(FlapGroupTest, AnImageTabWithoutAFaceMakesItsOwnImage) {
    FlapGroup3D* group = MakeGroup(12.0f, 5.0f, true);
    Flap3D* tab = group->AddTab("a", nullptr);
    ASSERT_NE(tab->GetCaption(), nullptr);
    EXPECT_STREQ(tab->GetCaption()->GetName(), "RawMaterial00");
    EXPECT_FLOAT_EQ(tab->GetHeaderWidth(), 5.0f);  // a square image 1.0 wide
}

TEST_F(FlapGroupTest, TextTabsMeasureTheirCaptionsText) {
    FlapGroup3D* group = MakeGroup(30.0f, 5.0f);
    auto* caption = new uInterface::Text3D(nullptr, "TitleCaption", "Units", 1, 0x00FFFFFFu, uInterface::TEXT_JUSTIFY_LEFT, false);
    const float width = caption->GetTextWidth();
    // A width of 0 would let the formula below hold without showing that the text was measured at
    // all.
    ASSERT_GT(width, 0.0f);
    Flap3D* given = group->AddFlap("units", caption);
    // Five steps to the unit, rounded up after taking off 1e-4 so that a whole number of steps is
    // not pushed to the next one, plus the step that a given text caption gets.
    EXPECT_FLOAT_EQ(given->GetHeaderWidth(), std::ceil(5.0f * width - 1e-4f) + 1.0f);
    // Without a caption the tab shows the default caption text, with no extra step.
    Flap3D* plain = group->AddTab("plain", nullptr);
    // The cast gives nullptr unless the caption made by the tab is really a text, which the next
    // line checks before it is used.
    auto* made = dynamic_cast<uInterface::Text3D*>(plain->GetCaption());
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "FlapCaption");
    EXPECT_EQ(made->GetTextId(), 10002);
    EXPECT_FLOAT_EQ(plain->GetHeaderWidth(), std::ceil(5.0f * made->GetTextWidth() - 1e-4f));
    // The two added ones are the elbows of the first header.
    EXPECT_EQ(plain->GetColumn(), static_cast<int>(given->GetHeaderWidth()) + 1 + 1);
    // The caption is centred between the elbows.
    Settle();
    const Imagen3D* l = given->GetPiece(Flap3D::FLAP_HEADER_LEFT_ELBOW);
    const Imagen3D* r = given->GetPiece(Flap3D::FLAP_HEADER_RIGHT_ELBOW);
    // Both ends are the right edges of their elbows, each 0.2 wide, so the span takes in the right
    // elbow but not the left one.
    const float a = l->GetPosition2D().x + 0.2f, b = r->GetPosition2D().x + 0.2f;
    EXPECT_NEAR(caption->GetPosition2D().x, a + (b - a - width) * 0.5f, 1e-4f);
}

// The event has to reach the container unchanged through window, group and tab. Asking the tab
// with a ray gives nullptr at the same pixel, because this container answers a ray with nothing.
TEST_F(FlapGroupTest, AContainerInATabIsAskedWithTheEvent) {
    FlapGroup3D* group = MakeGroup(12.0f, 5.0f);
    Flap3D* tab = group->AddTab("a", Caption(0.5f));
    auto* list = new FlapGroupTestEventAsker(tab, "list", 1.0f, 1.0f);
    list->SetPosition2D(-1.8f, -0.2f);
    Settle();
    const InterfaceInputEvent e = FlapAt(-1.7f, -0.3f);
    EXPECT_EQ(window->GetComponentAt(e), list);
    EXPECT_EQ(group->GetComponentAt(e), list);
    EXPECT_EQ(tab->GetComponentAt(e), list);
    EXPECT_EQ(tab->GetComponentAtRay(RayAt(e.mouseX, e.mouseY)), nullptr);
}

}  // namespace
