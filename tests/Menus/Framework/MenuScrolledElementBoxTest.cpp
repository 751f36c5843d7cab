// The scrolled element box: rows placed one under the other in a clipped area, its bar, the rows
// following the bar, emptying the list, and the mouse routing that drives it.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuBox.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/MenuTestSupport.h"

namespace {

using menutest::Draw;

// A minimal screen, needed because AddScrolledElementBox is a method of a screen; Build succeeds
// without adding anything, so the box is the test's own.
class ListScreen : public GameMenu::IScreen {
public:
    explicit ListScreen(GameMenu::IScreenManager* manager) : IScreen("List", manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

// A row that counts what reaches it.
class Row : public GameMenu::Element {
public:
    // The counter is borrowed and must outlive the row. A row made without one dies uncounted.
    explicit Row(int* deleted = nullptr) : m_deleted(deleted) {}
    ~Row() override {
        if (m_deleted) ++*m_deleted;
    }
    void Draw() override { GameMenu::Canvas().DrawText("row", x * 1024.0f, y * 768.0f, 0, nullptr); }
    // The comma expression counts the move and then yields false, so a row never claims the
    // pointer.
    bool OnMouseMove(float, float) override { return ++moves, false; }
    // Rows are 0.3 wide and one pitch high.
    bool OnClick(float px, float py) override {
        // Left and top edges are inside, right and bottom edges are outside, so two rows that
        // share an edge can't both count one click.
        const bool inside = px >= x * 1024.0f && px < (x + 0.3f) * 1024.0f && py >= y * 768.0f &&
                            py < (y + GameMenu::CMenuScrolledElementBox::kRowPitch) * 768.0f;
        if (inside) ++clicks;
        return inside;
    }
    // The distance is a fraction of the screen height, like y itself: 0.01 is 7.68 pixels of 768.
    void ScrollBy(float dy) override { y += dy; }
    void SetPosition(float px, float py) override { x = px, y = py; }
    float x = 0.0f, y = 0.0f;
    int moves = 0, clicks = 0;

private:
    int* m_deleted;
};

class MenuScrolledElementBoxTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (const char* name : {"tl", "l", "bl", "tr", "r", "br", "t", "b", "c"}) nine.push_back(Picture(name));
        for (const char* name : {"track", "trackH", "up", "upH", "down", "downH", "thumb", "thumbH"})
            eight.push_back(Picture(name));
        // The last two arguments are the height and then the width: 0.31 x 1024 = 317.44 gives the
        // clip width of 317 checked below.
        frame = std::make_unique<GameMenu::CMenuBox>(nine, nullptr, 0.345f, 0.3f, 0.3f, 0.31f);
    }
    // A list in the 0.31 x 0.3 box at (0.345, 0.3), with n rows.
    std::unique_ptr<GameMenu::CMenuScrolledElementBox> Make(int n, std::vector<Row*>* rows = nullptr) {
        // The box gets a plain pointer to the frame, which the fixture owns and keeps until after
        // the test body has dropped its boxes.
        auto box = std::make_unique<GameMenu::CMenuScrolledElementBox>(eight, frame.get(), 0.345f, 0.3f);
        for (int i = 0; i < n; ++i) {
            // The box takes over the row and deletes it, at the latest in Clear. Pointers handed
            // out through rows are only borrowed and dangle after that.
            Row* row = new Row(&deleted);
            box->AddElement(row);
            if (rows) rows->push_back(row);
        }
        return box;
    }
    // The middle of the bar's down arrow, in pixels.
    static void DownArrow(const GameMenu::CMenuScrolledElementBox& box, int& x, int& y) {
        const C_Sprite2D& arrow = box.GetScroll()->GetSecondArrow();
        x = arrow.GetPixelX() + arrow.GetPixelWidth() / 2;
        y = arrow.GetPixelY() + arrow.GetPixelHeight() / 2;
    }
    std::vector<TRefPtr<CTexture>> nine, eight;
    std::unique_ptr<GameMenu::CMenuBox> frame;
    // Shared by all rows that Make creates in one test, whichever box holds them.
    int deleted = 0;
};

TEST_F(MenuScrolledElementBoxTest, RowsGoOneUnderTheOtherInAClippedAreaCentredOnTheScreen) {
    std::vector<Row*> rows;
    auto box = Make(3, &rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_FLOAT_EQ(rows[i]->x, (1.0f - 0.31f) * 0.5f + 0.01f) << i;
        // The first row starts one pitch plus 0.01 below the box top: 26 / 768 + 0.01 =
        // 0.04385417. In pixels that is 230.4 + 33.68 = 264.08, which is also the clip top; each
        // further row adds 26 pixels.
        EXPECT_NEAR(rows[i]->y, 0.3f + 0.04385417f + float(i) * 0.033854168f, 1e-6f) << i;
    }
    const auto& clip = box->GetClipRect();
    // The clip starts at the rows' left edge: 0.355 x 1024 = 363.52, cut to 363.
    EXPECT_EQ(clip.left, 363);
    EXPECT_EQ(clip.top, 264);
    EXPECT_EQ(clip.width, 317);
    EXPECT_EQ(clip.height, 189);
    EXPECT_EQ(box->GetRows().size(), 3u);

    box->Draw();
    ASSERT_EQ(canvas.draws.size(), 5u);  // a bar with nothing to scroll is not drawn
    EXPECT_EQ(canvas.draws[0].kind, Draw::Scissor);
    EXPECT_EQ(canvas.draws[0].x, 363);
    EXPECT_EQ(canvas.draws[0].y, 264);
    // For a scissor record, right and bottom hold the width and height of the area, not its far
    // edges.
    EXPECT_EQ(canvas.draws[0].right, 317);
    EXPECT_EQ(canvas.draws[0].bottom, 189);
    EXPECT_EQ(canvas.draws[1].text, "row");
    EXPECT_EQ(canvas.draws[4].kind, Draw::NoScissor);
}

TEST_F(MenuScrolledElementBoxTest, TheBarAppearsOnlyOnceTheRowsOverflowAndThenHasAtLeastFifteenPositions) {
    // Eight rows take 208 pixels and nine take 234, on either side of the box's 230.4. Nine
    // overflow by less than one 0.01 step and still get the minimum of 15 positions.
    struct Case {
        int rows;
        int count;
    } const cases[] = {{0, 0}, {8, 0}, {9, 15}, {20, 39}};
    for (const Case& c : cases) {
        auto box = Make(c.rows);
        EXPECT_EQ(box->GetScroll()->GetCount(), c.count) << c.rows;
        // The canvas keeps its records between cases, so an earlier bar would otherwise be found
        // again.
        canvas.draws.clear();
        box->Draw();
        // The rows draw only text, so a sprite can only come from the bar.
        const bool barDrawn = !canvas.Of(Draw::Sprite).empty();
        EXPECT_EQ(barDrawn, c.count > 0) << c.rows;
    }
}

TEST_F(MenuScrolledElementBoxTest, ClicksReachOnlyRowsInsideTheArea) {
    std::vector<Row*> rows;
    auto box = Make(12, &rows);
    // The rows span x 363.52 to 670.72 and the area reaches 680, so 676 is in the area but beside
    // them. Row 10 starts near y 524, below the area's end at 453; it would accept the point
    // itself, so the refusal must come from the box.
    struct Case {
        const char* what;
        float x, y;
        bool taken;
        int row;
    } const cases[] = {
        {"first row", 400, 270, true, 0},
        {"in the area beside the rows", 676, 270, false, -1},
        {"a row drawn below the area", 400, rows[10]->y * 768.0f + 2.0f, false, -1},
    };
    for (const Case& c : cases) {
        for (Row* row : rows) row->clicks = 0;
        EXPECT_EQ(box->OnClick(c.x, c.y), c.taken) << c.what;
        // A row of -1 matches no index, so such a case expects zero clicks everywhere.
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->clicks, int(i) == c.row ? 1 : 0) << c.what;
    }
    box->OnMouseMove(400, 270);
    for (Row* row : rows) EXPECT_EQ(row->moves, 1);  // every row hears the mouse
}

TEST_F(MenuScrolledElementBoxTest, RowsFollowTheBarAndClearingStartsTheListAgain) {
    std::vector<Row*> rows;
    auto box = Make(12, &rows);
    // Taken before scrolling, as the reference for both the shifted rows and the restarted list.
    const float firstY = rows[0]->y;
    int x, y;
    DownArrow(*box, x, y);
    EXPECT_TRUE(box->OnClick(float(x), float(y)));
    EXPECT_EQ(box->GetScroll()->GetPosition(), 1);
    EXPECT_NEAR(rows[0]->y, firstY - 0.01f, 1e-6f);
    EXPECT_NEAR(rows[11]->y, firstY + 11 * 0.033854168f - 0.01f, 1e-5f);
    // One press both steps the bar and leaves it held, so Clear below runs on a list that is
    // scrolled and being dragged.
    EXPECT_TRUE(box->IsDragging());

    // The pointers in rows are dead from here on and must not be read again.
    box->Clear();
    EXPECT_EQ(deleted, 12);
    EXPECT_TRUE(box->GetRows().empty());
    EXPECT_EQ(box->GetScroll()->GetPosition(), 0);
    EXPECT_EQ(box->GetScroll()->GetCount(), 0);
    // The next row's place returns to the unscrolled start; keeping the old 0.01 shift would put
    // the new row too high.
    EXPECT_FLOAT_EQ(box->GetNextY(), firstY);
    Row* again = new Row(&deleted);
    box->AddElement(again);
    EXPECT_FLOAT_EQ(again->y, firstY);
}

TEST_F(MenuScrolledElementBoxTest, ARowChangedMakesTheListActive) {
    std::vector<Row*> rows;
    auto box = Make(2, &rows);
    EXPECT_FALSE(box->IsActive());
    // One active row is enough, and it need not be the first.
    rows[1]->SetActive(true);
    EXPECT_TRUE(box->IsActive());
}

TEST_F(MenuScrolledElementBoxTest, TheRoutingPressesThenDragsTheBarAndOnlyOnAPress) {
    ListScreen screen(&manager);
    // The screen keeps the box among its elements, so the test holds only a plain pointer.
    GameMenu::CMenuScrolledElementBox* box = screen.AddScrolledElementBox(eight, frame.get(), 0.345f, 0.3f);
    EXPECT_EQ(screen.GetElements().back(), box);
    std::vector<Row*> rows;
    for (int i = 0; i < 12; ++i) {
        rows.push_back(new Row());
        box->AddElement(rows.back());
    }
    EXPECT_FALSE(GameMenu::MouseToScrolledElementBox(nullptr));
    int x, y;
    DownArrow(*box, x, y);
    MouseAt(x, y);
    EXPECT_FALSE(GameMenu::MouseToScrolledElementBox(box));  // no press this frame
    // y 600 lies below both the area and the bar, so the press is real but hits nothing.
    PressAt(400, 600);
    EXPECT_FALSE(GameMenu::MouseToScrolledElementBox(box));  // a press nothing takes

    PressAt(x, y);
    EXPECT_TRUE(GameMenu::MouseToScrolledElementBox(box));
    EXPECT_EQ(box->GetScroll()->GetPosition(), 1);
    // Held: every frame goes to the bar, which repeats the step after more than 100 ms.
    const float before = rows[0]->y;
    MouseAt(x, y);
    GameMenu::GetMenuMouse().leftHeld = true;
    for (int frame = 0; frame < 3; ++frame) {
        // The frames end at 60, 120 and 180 ms, so the 100 ms limit is passed within the loop. The
        // first frame is still taken although no repeat is due yet.
        Advance(60);
        EXPECT_TRUE(GameMenu::MouseToScrolledElementBox(box)) << frame;
    }
    EXPECT_GT(box->GetScroll()->GetPosition(), 1);
    // The reference was read at position 1, so only the steps after it count, each 0.01 upwards.
    EXPECT_NEAR(rows[0]->y, before - float(box->GetScroll()->GetPosition() - 1) * 0.01f, 1e-5f);
}

}  // namespace
