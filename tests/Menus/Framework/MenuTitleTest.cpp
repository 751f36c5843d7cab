// The caption bar: its three pieces and text rectangle, the caption colours, hover and scroll.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuTitle.h"
#include "Menus/MenuTestSupport.h"

namespace {

using menutest::Draw;

class MenuTitleTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        left = Picture("left"), centre = Picture("centre"), right = Picture("right");
    }
    // At (0.2, 0.1), 0.25 x 1/24: 256 x 32 pixels at (204, 76) on 1024 x 768.
    GameMenu::CMenuTitle Make(int toolTip = 0) {
        // A tip number of 0, the default, makes a title without a tip.
        return GameMenu::CMenuTitle(left, centre, right, "Options", 0.2f, 0.1f, 0.25f, 1.0f / 24.0f, toolTip);
    }
    // Held by the fixture so that a test can compare the texture of a recorded draw with the one
    // it passed in.
    TRefPtr<CTexture> left, centre, right;
};

TEST_F(MenuTitleTest, ThePiecesJoinAndTheTextSitsAboveTheBarsBottom) {
    GameMenu::CMenuTitle title = Make();
    // The corner (204.8, 76.8) is cut to whole pixels. The bar ends at 76 + 32 = 108, so a text
    // bottom of 102 leaves six pixels under the caption.
    const RECT& r = title.GetTextRect();
    EXPECT_EQ(r.left, 204);
    EXPECT_EQ(r.top, 76);
    EXPECT_EQ(r.right, 460);
    EXPECT_EQ(r.bottom, 102);

    // Each cap is as wide as the bar is high, 32 pixels, and the centre fills the rest: 256 - 64 =
    // 192. Each piece starts where the one before ends: 204 + 32 = 236, 236 + 192 = 428.
    struct Piece {
        const char* what;
        // Refers to the title's own sprite, so the title must outlive the table.
        const C_Sprite2D& sprite;
        int x, width;
    } const pieces[] = {{"left", title.GetLeftPiece(), 204, 32},
                        {"centre", title.GetCentrePiece(), 236, 192},
                        {"right", title.GetRightPiece(), 428, 32}};
    for (const Piece& p : pieces) {
        EXPECT_EQ(p.sprite.GetPixelX(), p.x) << p.what;
        EXPECT_EQ(p.sprite.GetPixelY(), 76) << p.what;
        EXPECT_EQ(p.sprite.GetPixelWidth(), p.width) << p.what;
        EXPECT_EQ(p.sprite.GetPixelHeight(), 32) << p.what;
    }
    EXPECT_NEAR(title.GetWidth(), 0.25f, 1e-6f);
    // The edge may be up to a pixel off because positions are cut to whole pixels: 0.2 + 0.25 =
    // 0.45, while 460 / 1024 is about 0.4492.
    EXPECT_NEAR(title.GetRightEdge(), 460.0f / 1024.0f, 1.0f / 1024.0f);
}

TEST_F(MenuTitleTest, DrawsThePiecesThenAShadowedCaptionDimmedWhileLocked) {
    GameMenu::CMenuTitle title = Make();
    struct Case {
        const char* what;
        bool dim, enable;
        std::uint32_t colour;
    } const cases[] = {{"normal", false, false, GameMenu::kTitleColour},
                       {"dimmed", true, false, GameMenu::CMenuTitle::kDimmedColour},
                       {"enabled again", true, true, GameMenu::kTitleColour}};
    for (const Case& c : cases) {
        // One title serves all cases, so each starts by undoing the dimming left by the one
        // before.
        title.Enable();
        // ResetState is what dims the caption. It must come before the second Enable, or the last
        // case would end dimmed.
        if (c.dim) title.ResetState();
        if (c.enable) title.Enable();
        canvas.draws.clear();
        title.Draw();
        // Three pieces, the shadow and the caption; the indexes below rely on this order.
        ASSERT_EQ(canvas.draws.size(), 5u) << c.what;
        EXPECT_EQ(canvas.draws[0].texture, left.Get()) << c.what;
        EXPECT_EQ(canvas.draws[1].texture, centre.Get()) << c.what;
        EXPECT_EQ(canvas.draws[2].texture, right.Get()) << c.what;
        const Draw& shadow = canvas.draws[3];
        const Draw& caption = canvas.draws[4];
        EXPECT_EQ(shadow.kind, Draw::TextInRect) << c.what;
        // The shadow keeps its colour in every case; only the caption's changes.
        EXPECT_EQ(shadow.colour, GameMenu::kTextShadow) << c.what;
        EXPECT_EQ(shadow.left, 204) << c.what;
        EXPECT_EQ(shadow.bottom, 102) << c.what;
        EXPECT_TRUE(shadow.centreV) << c.what;
        EXPECT_EQ(shadow.fontHeight, 768 * 20 / 1024) << c.what;
        EXPECT_EQ(caption.text, "Options") << c.what;
        EXPECT_EQ(caption.colour, c.colour) << c.what;
        // The shadow uses the stored rectangle as it is, and the caption lies one pixel up and to
        // the left of it: 204 becomes 203 and 102 becomes 101.
        EXPECT_EQ(caption.left, 203) << c.what;
        EXPECT_EQ(caption.top, 75) << c.what;
        EXPECT_EQ(caption.right, 459) << c.what;
        EXPECT_EQ(caption.bottom, 101) << c.what;
    }
}

TEST_F(MenuTitleTest, TheBarReportsHoveringButNeverTakesAClick) {
    // The points test the edges: x 459 and y 107 are the last pixels inside, while x 460 and y 75
    // are the first outside.
    struct Case {
        const char* what;
        int toolTip;
        float x, y;
        bool over;
    } const cases[] = {
        {"left cap", 0, 210, 80, true},      {"centre", 0, 300, 100, true},  {"right cap", 0, 459, 107, true},
        {"past the end", 0, 460, 80, false}, {"above", 0, 300, 75, false},   {"with a tip, over", 21700, 300, 80, true},
        {"with a tip, away", 21700, 10, 10, false},
    };
    for (const Case& c : cases) {
        // The tip is a single shared object, so a hover started in one case would still show in
        // the next.
        GameMenu::CMenuToolTip::ReleaseInstance();
        GameMenu::CMenuTitle title = Make(c.toolTip);
        EXPECT_EQ(title.OnMouseMove(c.x, c.y), c.over) << c.what;
        // Clicked at the same point as the move, so a title refuses the click even with the
        // pointer on it.
        EXPECT_FALSE(title.OnClick(c.x, c.y)) << c.what;
        // Only a title with a tip and the pointer over it starts the tip's timer.
        const bool timing = GameMenu::CMenuToolTip::GetInstance()->GetHoverStart() != 0;
        EXPECT_EQ(timing, c.toolTip != 0 && c.over) << c.what;
    }
}

TEST_F(MenuTitleTest, ScrollingMovesThePiecesAndTheCaptionButNotTheStoredRectangle) {
    GameMenu::CMenuTitle title = Make();
    title.ScrollBy(0.1f);
    const int y = title.GetLeftPiece().GetPixelY();
    // Cut to whole pixels only after adding: 76.5 + 76.8 = 153.3.
    EXPECT_EQ(y, 153);  // (76.5 / 768 + 0.1) x 768
    EXPECT_EQ(title.GetCentrePiece().GetPixelY(), y);
    EXPECT_EQ(title.GetRightPiece().GetPixelY(), y);
    EXPECT_EQ(title.GetCentrePiece().GetPixelX(), 236);
    EXPECT_EQ(title.GetTextRect().top, 76);
    canvas.draws.clear();
    title.Draw();
    // Index 3 is the shadow, drawn at the stored rectangle. The scroll is added at drawing time,
    // which is why the stored top above is still 76.
    EXPECT_EQ(canvas.draws[3].top, 152);  // trunc(76 + 76.8)

    // Placed again: the pieces go where asked, the caption keeps the scroll.
    title.SetPosition(0.5f, 0.5f);
    EXPECT_EQ(title.GetLeftPiece().GetPixelX(), 512);
    EXPECT_EQ(title.GetLeftPiece().GetPixelY(), 384);
    // Placing the title moves the other two pieces along with the left one, so they still join
    // without a gap.
    EXPECT_EQ(title.GetCentrePiece().GetPixelX(), 512 + title.GetLeftPiece().GetPixelWidth());
    EXPECT_EQ(title.GetRightPiece().GetPixelX(), title.GetCentrePiece().GetPixelX() + 192);
    EXPECT_EQ(title.GetTextRect().top, 384);
    canvas.draws.clear();
    title.Draw();
    EXPECT_EQ(canvas.draws[3].top, 460);  // trunc(384 + 76.8)
}

TEST_F(MenuTitleTest, ALongCaptionIsDrawnWholeAndACopyIsAWholeTitle) {
    GameMenu::CMenuTitle title = Make();
    const std::string longText(200, 'w');
    title.SetText(longText);
    // Copied while the long text is set, so giving the copy its own text also shows that the two
    // don't share a caption.
    GameMenu::CMenuTitle copy = title;
    copy.SetText("Copy");
    canvas.draws.clear();
    title.Draw();
    copy.Draw();
    // Word-wrapped inside the rectangle, never cut.
    EXPECT_EQ(canvas.draws[4].text, longText);
    // Each title makes five draws with its caption last, so the captions are at 4 and 9.
    EXPECT_EQ(canvas.draws[9].text, "Copy");
    EXPECT_EQ(canvas.draws[9].left, canvas.draws[4].left);
    EXPECT_EQ(copy.GetCentrePiece().GetPixelX(), title.GetCentrePiece().GetPixelX());
}

}  // namespace
