// The nine-piece frames: the menu box, the element box and their factories.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuBox.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/MenuTestSupport.h"

namespace {

using GameMenu::CNinePieceFrame;

// Checks frames made of four 16-pixel corners, four edges and a centre, with or without a caption
// and a field. The expected pieces are worked out from one corner and two edge lengths, and draw
// calls are matched by texture. The boxes move the caption and the field they are given without
// owning them, and leave clicks unused. The last test runs the screen's factories in one sequence,
// where the order of calls matters because the layout cursor and the element list carry over.
class BoxScreen : public GameMenu::IScreen {
public:
    explicit BoxScreen(GameMenu::IScreenManager* manager) : IScreen("Boxes", manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

class MenuBoxTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The order is that of FramePiece: one test clears an entry by its piece, and the drawing
        // test expects the textures in this same order.
        for (const char* name : {"tl", "l", "bl", "tr", "r", "br", "t", "b", "c"}) nine.push_back(Picture(name));
        three = {Picture("left"), Picture("centre"), Picture("right")};
    }
    struct Rect {
        int x, y, w, h;
    };
    static Rect Of(const C_Sprite2D& s) { return {s.GetPixelX(), s.GetPixelY(), s.GetPixelWidth(), s.GetPixelHeight()}; }
    // Every piece of a frame whose corner is at (x, y) with edges of the given pixel lengths.
    void ExpectFrame(const CNinePieceFrame& frame, int x, int y, int edgeW, int edgeH, const char* what) {
        // The edge lengths exclude the corners, so the right column starts at x + 16 + edgeW and
        // the bottom row at y + 16 + edgeH. For (102, 153) with edges of 224 and 44 these are 342
        // and 213.
        const struct {
            GameMenu::FramePiece piece;
            Rect at;
        } expected[] = {
            {GameMenu::kFrameTopLeft, {x, y, 16, 16}},
            {GameMenu::kFrameLeft, {x, y + 16, 16, edgeH}},
            {GameMenu::kFrameBottomLeft, {x, y + 16 + edgeH, 16, 16}},
            {GameMenu::kFrameTopRight, {x + 16 + edgeW, y, 16, 16}},
            {GameMenu::kFrameRight, {x + 16 + edgeW, y + 16, 16, edgeH}},
            {GameMenu::kFrameBottomRight, {x + 16 + edgeW, y + 16 + edgeH, 16, 16}},
            {GameMenu::kFrameTop, {x + 16, y, edgeW, 16}},
            {GameMenu::kFrameBottom, {x + 16, y + 16 + edgeH, edgeW, 16}},
            {GameMenu::kFrameCentre, {x + 16, y + 16, edgeW, edgeH}},
        };
        for (const auto& e : expected) {
            const Rect r = Of(frame.Piece(e.piece));
            EXPECT_EQ(r.x, e.at.x) << what << " piece " << e.piece;
            EXPECT_EQ(r.y, e.at.y) << what << " piece " << e.piece;
            EXPECT_EQ(r.w, e.at.w) << what << " piece " << e.piece;
            EXPECT_EQ(r.h, e.at.h) << what << " piece " << e.piece;
        }
    }
    std::vector<TRefPtr<CTexture>> nine;
    GameMenu::TextureList three;
};

TEST_F(MenuBoxTest, TheNinePiecesJoinWithoutGapsAndDrawInTheirOrder) {
    // The height comes before the width in this call: 0.1 high and 0.25 wide, as the getters below
    // confirm.
    GameMenu::CMenuBox box(nine, nullptr, 0.1f, 0.2f, 0.1f, 0.25f);
    // 0.25 wide less two corners: 224; 0.1 high less two corners: 0.058333332 of 768, 44 pixels.
    ExpectFrame(box.GetFrame(), 102, 153, 224, 44, "box");
    EXPECT_NEAR(box.GetFrame().Piece(GameMenu::kFrameLeft).GetFractionHeight(), 0.058333332f, 1e-6f);
    EXPECT_FLOAT_EQ(box.GetWidth(), 0.25f);
    EXPECT_FLOAT_EQ(box.GetHeight(), 0.1f);

    box.Draw();
    ASSERT_EQ(canvas.draws.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(canvas.draws[i].texture, nine[i].Get()) << i;
    // The point is inside the frame, yet the box uses neither the move nor the click, which leaves
    // them to the elements within it.
    EXPECT_FALSE(box.OnMouseMove(150, 180));
    EXPECT_FALSE(box.OnClick(150, 180));
}

TEST_F(MenuBoxTest, ACaptionGivesTheBoxItsWidthAndIsPlacedAtTheCorner) {
    // The caption's own place of 0.6, 0.6 is overwritten when the box moves it to its corner. It
    // is built first because the box takes its address and its width.
    GameMenu::CMenuTitle caption(three[0], three[1], three[2], "Players", 0.6f, 0.6f, 0.25f, 1.0f / 24.0f, 0);
    GameMenu::CMenuBox box(nine, &caption, 0.1f, 0.2f, 0.1f, 0.5f);
    EXPECT_EQ(caption.GetLeftPiece().GetPixelX(), 102);
    EXPECT_EQ(caption.GetLeftPiece().GetPixelY(), 153);
    // The frame is the caption's 256 pixels plus one, whatever width was passed.
    ExpectFrame(box.GetFrame(), 102, 153, 257 - 32, 44, "captioned");
    // The reported width is the caption's 0.25, without the extra pixel; the 0.5 passed has no
    // effect.
    EXPECT_FLOAT_EQ(box.GetWidth(), caption.GetWidth());
}

TEST_F(MenuBoxTest, TheElementBoxPlacesItsFieldUnderOrBesideTheCaption) {
    GameMenu::CMenuTitle caption(three[0], three[1], three[2], "Volume", 0.0f, 0.0f, 0.25f, 1.0f / 24.0f, 0);
    // The caption and the field serve three boxes in turn. Each box places them anew and must not
    // delete them, as they live on the stack.
    GameMenu::CMenuButton field(Picture("f"), Picture("g"), "field", 0.0f, 0.0f, {}, 0.1f, 0.03f, 0);
    struct Case {
        const char* what;
        int arrangement;
        int fieldX, fieldY;
    } const cases[] = {
        {"under", GameMenu::CMenuElementBox::kFieldBelow, 103, 153 + 32},  // one column in, a row down
        {"beside", GameMenu::CMenuElementBox::kFieldBeside, 102 + 256, 153},
        {"unknown arrangement: under", 7, 103, 153 + 32},
    };
    for (const Case& c : cases) {
        GameMenu::CMenuElementBox box(&caption, &field, 0.1f, 0.2f, c.arrangement, 0.1953125f, 0.067708336f);
        EXPECT_EQ(caption.GetLeftPiece().GetPixelX(), 102) << c.what;
        EXPECT_EQ(caption.GetLeftPiece().GetPixelY(), 153) << c.what;
        // Beside starts where the 256-pixel caption ends, at 102 + 256 = 358; below is one caption
        // height of 32 pixels down, at 185. The tolerance of one pixel covers cut fractions.
        EXPECT_NEAR(field.GetSprite().GetPixelX(), c.fieldX, 1) << c.what;
        EXPECT_NEAR(field.GetSprite().GetPixelY(), c.fieldY, 1) << c.what;
        EXPECT_FALSE(box.IsActive()) << c.what;
        EXPECT_FALSE(box.OnClick(110, 160)) << c.what;
    }
}

TEST_F(MenuBoxTest, AnElementBoxDrawsItsFrameOnlyWithATopPicture) {
    GameMenu::CMenuElementBox framed(nine, nullptr, nullptr, 0.1f, 0.2f, 0, 0.1953125f, 0.067708336f);
    // 200 pixels plus one column; 52 rows.
    ExpectFrame(framed.GetFrame(), 102, 153, 201 - 32, 52 - 32, "framed");
    framed.Draw();
    EXPECT_EQ(canvas.Of(menutest::Draw::Sprite).size(), 9u);

    std::vector<TRefPtr<CTexture>> noTop = nine;
    // The other eight pictures are still there, so the missing top picture alone keeps the whole
    // frame from being drawn.
    noTop[GameMenu::kFrameTop] = nullptr;
    GameMenu::CMenuElementBox topless(noTop, nullptr, nullptr, 0.1f, 0.2f, 0, 0.1953125f, 0.067708336f);
    GameMenu::CMenuElementBox plain(nullptr, nullptr, 0.1f, 0.2f, 0, 0.1953125f, 0.067708336f);
    canvas.draws.clear();
    topless.Draw();
    plain.Draw();
    EXPECT_TRUE(canvas.draws.empty());
}

TEST_F(MenuBoxTest, TheFactoriesOrderTheListAndMoveTheCursorAsTheyShould) {
    Texts({{11600, "Sound"}, {11601, "Music"}});
    BoxScreen screen(&manager);
    screen.InitLayout();
    // The row to count from: the later cursor checks add the steps taken so far.
    const float rowY = screen.GetLayoutY();

    GameMenu::CMenuTitle* caption = screen.AddTitleAtCursor(three, 11600, 0.25f, 1.0f / 24.0f, 0);
    EXPECT_FLOAT_EQ(screen.GetLayoutY(), rowY);  // a title on the cursor does not advance the row
    EXPECT_EQ(caption->GetText(), "Sound");
    EXPECT_EQ(caption->GetLeftPiece().GetPixelX(), 384);
    GameMenu::CMenuButton* field = screen.AddButton(Picture("f"), Picture("g"), "f", {}, 0.0f, 0.0f, 0.1f, 0.03f);

    GameMenu::CMenuElementBox* framed = screen.AddElementBoxAtCursor(nine, caption, field, 0);
    // They were added as caption, field, frame; the factory puts the frame in front of the two it
    // surrounds.
    const std::vector<GameMenu::Element*> order = {framed, caption, field};
    EXPECT_EQ(screen.GetElements(), order);  // the frame first, the framed elements over it
    EXPECT_FLOAT_EQ(screen.GetLayoutY(), rowY + screen.GetRowStep());
    EXPECT_FLOAT_EQ(framed->GetWidth(), GameMenu::CMenuElementBox::kWidth);
    EXPECT_FLOAT_EQ(framed->GetHeight(), GameMenu::CMenuElementBox::kHeight);

    GameMenu::CMenuElementBox* plain = screen.AddPlainElementBox(caption, field, 0.1f, 0.1f, 1);
    EXPECT_EQ(screen.GetElements().back(), plain);  // no reordering
    screen.AddPlainElementBoxAtCursor(nullptr, nullptr, 0);
    // Two rows in all: the framed box and this one took one each, and the plain box placed at 0.1,
    // 0.1 took none.
    EXPECT_FLOAT_EQ(screen.GetLayoutY(), rowY + 2.0f * screen.GetRowStep());

    GameMenu::CMenuTitle* window = screen.AddWindowTitle(three, 11601, 0.1f, 0.1f, 21700);
    EXPECT_EQ(screen.GetElements().back(), window);
    EXPECT_NEAR(window->GetWidth(), 0.1953125f, 1e-6f);
    EXPECT_EQ(window->GetLeftPiece().GetPixelHeight(), 32);
    EXPECT_EQ(window->GetToolTip(), 21700);

    GameMenu::CMenuBox* box = screen.AddMenuBox(nine, window, 0.5f, 0.5f, 0.2f, 0.3f);
    EXPECT_EQ(screen.GetElements().back(), box);
    // The window title decides the width here as well, and not the 0.3 that was passed.
    EXPECT_FLOAT_EQ(box->GetWidth(), window->GetWidth());

    // A short picture group leaves pieces without pictures rather than failing.
    GameMenu::CMenuTitle* bare = screen.AddTitle({three[0]}, 11600, 0.0f, 0.0f, 0.25f, 0.05f, 0);
    canvas.draws.clear();
    bare->Draw();
    EXPECT_EQ(canvas.Of(menutest::Draw::Sprite).size(), 1u);
}

}  // namespace
