// The drop-down list: its layout, opening and selecting by clicks, the locked state, scrolling,
// replacing the items, an empty list, and the routing that gives an open list the mouse.
#include <gtest/gtest.h>

#include "Engine/Render/Video.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/MenuTestSupport.h"

namespace combo_test {

using GameMenu::CMenuComboBox;

// Builds a drop-down list from six named pictures and drives it with clicks, mouse moves,
// scrolling and drawing, then reads back its sprites, texts, flags and the recorded draw calls.
// Sprite 0 is the head and sprite i shows item i - 1, so a click on sprite 3 selects index 2; the
// arrow is a sprite of its own outside that count. IsOpen tells whether the rows are shown,
// IsActive that a click has changed the selection. Expected pixels assume a 1024 x 768 viewport,
// except in the test that sets its own.
class ComboBoxTest : public menutest::MenuTest {
protected:
    // The defaults put the head at pixel (256, 192), since 0.25 x 1024 = 256 and 0.25 x 768 = 192.
    // The items come by value, so the shared list of three stays intact for later comparison.
    std::unique_ptr<CMenuComboBox> Make(std::vector<std::string> items, float x = 0.25f, float y = 0.25f,
                                        int toolTip = 0) {
        return std::make_unique<CMenuComboBox>(head, headHover, row, rowHover, arrow, arrowHover, std::move(items), x,
                                               y, toolTip);
    }
    // The centre of sprite i (0 = head).
    static std::pair<float, float> Centre(const CMenuComboBox& box, int i) {
        const C_Sprite2D& s = box.GetSprite(i);
        // Whole-pixel halves keep the point inside the sprite: the default head gives 256 + 64 =
        // 320 and 192 + 12 = 204.
        return {float(s.GetPixelX() + s.GetPixelWidth() / 2), float(s.GetPixelY() + s.GetPixelHeight() / 2)};
    }
    static bool Click(CMenuComboBox& box, int i) {
        auto [x, y] = Centre(box, i);
        // Calls OnClick directly, past the routing, and hands back whether the list used the
        // click. The centre is read afresh, so it follows a scrolled or rebuilt list.
        return box.OnClick(x, y);
    }
    void SetUp() override {
        MenuTest::SetUp();
        head = Picture("head"), headHover = Picture("headHover"), row = Picture("row");
        rowHover = Picture("rowHover"), arrow = Picture("arrow"), arrowHover = Picture("arrowHover");
    }
    TRefPtr<CTexture> head, headHover, row, rowHover, arrow, arrowHover;
    const std::vector<std::string> three{"Low", "Medium", "High"};
};

TEST_F(ComboBoxTest, TheHeadTheArrowAndTheRowsAreLaidOutInWholePixels) {
    auto box = Make(three);
    ASSERT_EQ(box->GetSpriteCount(), 4);
    const C_Sprite2D& headSprite = box->GetSprite(0);
    EXPECT_EQ(headSprite.GetPixelX(), 256);
    EXPECT_EQ(headSprite.GetPixelY(), 192);
    EXPECT_EQ(headSprite.GetPixelWidth(), 128);
    EXPECT_EQ(headSprite.GetPixelHeight(), 24);
    EXPECT_EQ(box->GetArrow().GetPixelX(), 256 + 128 - 24) << "flush with the head's right edge";
    EXPECT_EQ(box->GetArrow().GetPixelWidth(), 24);
    // Menu font 15 pixels: the head text is centred in the 24-pixel head.
    const float textX = (0.25f + 0.03f * 0.125f) * 1024.0f;
    EXPECT_FLOAT_EQ(box->GetTextPosition(0).first, textX);
    // The 24 - 15 = 9 spare pixels are split evenly, hence 4.5. The position keeps the fraction,
    // while the drawing test finds the same text at the whole pixel 196.
    EXPECT_FLOAT_EQ(box->GetTextPosition(0).second, 192.0f + 4.5f);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(box->GetSprite(i).GetPixelX(), 256) << i;
        EXPECT_EQ(box->GetSprite(i).GetPixelY(), 192 + 24 * i) << i;
        EXPECT_FLOAT_EQ(box->GetTextPosition(i).first, textX) << i;
        EXPECT_FLOAT_EQ(box->GetTextPosition(i).second, float(192 + 24 * i)) << "row texts are top-aligned";
    }
    EXPECT_EQ(box->GetSelectedIndex(), 0);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_FALSE(box->IsActive());
}

TEST_F(ComboBoxTest, RowsStackWithoutGapsWhenARowIsNoWholeNumberOfPixels) {
    // 0.03125 x 700 = 21.875 pixels.
    ASSERT_TRUE(C_Video::GetInstancePtr()->SetViewportRect(0, 0, 1024, 700));
    canvas.height = 700;
    auto box = Make({"a", "b", "c", "d", "e"}, 0.3f, 0.123f);
    for (int i = 1; i < box->GetSpriteCount(); ++i) {
        const C_Sprite2D& above = box->GetSprite(i - 1);
        // Compares neighbours rather than fixed numbers: rows cut to 21 pixels but spaced 21.875
        // apart would drift, 84 against 87.5 after four rows, and leave gaps.
        EXPECT_EQ(box->GetSprite(i).GetPixelY(), above.GetPixelY() + above.GetPixelHeight()) << i;
    }
    box->ScrollBy(0.0371f);
    for (int i = 1; i < box->GetSpriteCount(); ++i) {
        const C_Sprite2D& above = box->GetSprite(i - 1);
        EXPECT_EQ(box->GetSprite(i).GetPixelY(), above.GetPixelY() + above.GetPixelHeight()) << "scrolled " << i;
    }
    // The viewport belongs to the shared video instance, so it is put back before the test ends.
    // The loops above use EXPECT, which carries on after a failure and so still reaches this line.
    C_Video::GetInstancePtr()->ResetViewport();
}

TEST_F(ComboBoxTest, ClicksOpenSelectAndClose) {
    struct Case {
        const char* what;
        int target;  // sprite index, -1 outside every sprite
        bool result;
        int selected;
        // The expected flag: picking the row that is already selected closes the list without
        // raising it.
        bool active;
    } const cases[] = {
        {"the selected row", 1, true, 0, false},
        {"another row", 3, true, 2, true},
        {"the head", 0, true, 0, false},
        {"outside", -1, false, 0, false},
    };
    for (const Case& c : cases) {
        auto box = Make(three);
        EXPECT_FALSE(box->OnClick(10.0f, 10.0f)) << "a closed list ignores clicks away from its head";
        EXPECT_TRUE(Click(*box, 0));
        ASSERT_TRUE(box->IsOpen());
        // (10, 10) lies outside the head and the rows, which begin at x 256. With the list open,
        // this click is reported as unused and yet closes it.
        const bool result = c.target < 0 ? box->OnClick(10.0f, 10.0f) : Click(*box, c.target);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_FALSE(box->IsOpen()) << c.what;
        EXPECT_EQ(box->GetSelectedIndex(), c.selected) << c.what;
        EXPECT_EQ(box->IsActive(), c.active) << c.what;
    }
}

TEST_F(ComboBoxTest, SetSelectedIndexIgnoresIndexesOutsideTheItems) {
    auto box = Make(three);
    box->SetSelectedIndex(2);
    EXPECT_EQ(box->GetSelectedIndex(), 2);
    for (int bad : {-1, 3, 100}) {
        box->SetSelectedIndex(bad);
        EXPECT_EQ(box->GetSelectedIndex(), 2) << bad;
    }
    // Selecting from code leaves the flag down even though the index changed from 0 to 2; a
    // clicked row raises it.
    EXPECT_FALSE(box->IsActive());
}

TEST_F(ComboBoxTest, DrawingShowsTheSelectedTextAndTheRowsOnlyWhileOpen) {
    auto box = Make(three);
    box->SetSelectedIndex(1);
    box->Draw();
    ASSERT_EQ(canvas.Of(menutest::Draw::Sprite).size(), 2u);
    EXPECT_EQ(canvas.draws[0].texture, head.Get());
    EXPECT_EQ(canvas.draws[1].texture, arrow.Get());
    auto texts = canvas.Of(menutest::Draw::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Medium");
    EXPECT_EQ(texts[0].colour, GameMenu::kTextGold);
    EXPECT_EQ(texts[0].fontHeight, 15);
    EXPECT_EQ(texts[0].y, 196);
    Click(*box, 0);
    canvas.draws.clear();
    box->Draw();
    EXPECT_EQ(canvas.Of(menutest::Draw::Sprite).size(), 5u);
    texts = canvas.Of(menutest::Draw::Text);
    ASSERT_EQ(texts.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        // The first text is still the head's, so the text of item i sits one place further on.
        EXPECT_EQ(texts[std::size_t(i) + 1].text, three[std::size_t(i)]);
        EXPECT_EQ(texts[std::size_t(i) + 1].y, 192 + 24 * (i + 1));
    }
}

TEST_F(ComboBoxTest, HoveringHighlightsTheHeadOrTheRowUnderTheMouse) {
    auto box = Make(three, 0.25f, 0.25f, 21700);
    auto [hx, hy] = Centre(*box, 0);
    EXPECT_TRUE(box->OnMouseMove(hx, hy));
    EXPECT_EQ(box->GetSprite(0).GetTexture(), headHover.Get());
    EXPECT_EQ(box->GetArrow().GetTexture(), arrowHover.Get());
    EXPECT_NE(GameMenu::CMenuToolTip::GetInstance()->GetHoverStart(), 0u);
    EXPECT_FALSE(box->OnMouseMove(10.0f, 10.0f));
    EXPECT_EQ(box->GetSprite(0).GetTexture(), head.Get());
    EXPECT_EQ(box->GetArrow().GetTexture(), arrow.Get());
    Click(*box, 0);
    auto [rx, ry] = Centre(*box, 2);
    EXPECT_TRUE(box->OnMouseMove(rx, ry));
    EXPECT_EQ(box->GetSprite(0).GetTexture(), headHover.Get()) << "an open list keeps its head lit";
    EXPECT_EQ(box->GetSprite(2).GetTexture(), rowHover.Get());
    EXPECT_EQ(box->GetSprite(1).GetTexture(), row.Get());
    EXPECT_EQ(box->GetArrow().GetTexture(), arrowHover.Get());
    // The pointer is back on the head, which the open list does not count as a hit. The arrow goes
    // dark with it, because here it is lit by a hovered row.
    EXPECT_FALSE(box->OnMouseMove(hx, hy)) << "an open list's head is no row";
    EXPECT_EQ(box->GetArrow().GetTexture(), arrow.Get());
}

TEST_F(ComboBoxTest, ALockedOpenListStaysOpenAndDrawsInTheLockedColour) {
    auto box = Make(three);
    Click(*box, 0);
    // Locks the list without closing it: clicks and moves are refused from here until Enable,
    // after which the same click on sprite 2 works.
    box->ResetState();
    EXPECT_TRUE(box->IsOpen());
    EXPECT_FALSE(Click(*box, 2));
    EXPECT_FALSE(box->OnMouseMove(Centre(*box, 2).first, Centre(*box, 2).second));
    EXPECT_TRUE(box->IsOpen());
    EXPECT_EQ(box->GetSelectedIndex(), 0);
    box->Draw();
    auto texts = canvas.Of(menutest::Draw::Text);
    ASSERT_EQ(texts.size(), 4u) << "still drawn open";
    EXPECT_EQ(texts[0].colour, GameMenu::kTextLocked);
    box->Enable();
    EXPECT_TRUE(Click(*box, 2));
    EXPECT_EQ(box->GetSelectedIndex(), 1);
}

TEST_F(ComboBoxTest, ScrollingMovesTheTextsWithTheSprites) {
    auto box = Make(three);
    std::vector<std::pair<float, float>> before;
    for (int i = 0; i < 4; ++i) before.push_back(box->GetTextPosition(i));
    const int headY = box->GetSprite(0).GetPixelY();
    // A negative amount moves the list up: -0.125 x 768 = -96 pixels.
    box->ScrollBy(-0.125f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(box->GetTextPosition(i).second, before[std::size_t(i)].second - 96.0f) << i;
        EXPECT_FLOAT_EQ(box->GetTextPosition(i).first, before[std::size_t(i)].first) << i;
    }
    EXPECT_EQ(box->GetSprite(0).GetPixelY(), headY - 96);
    EXPECT_EQ(box->GetArrow().GetPixelY(), headY - 96);
    EXPECT_EQ(box->GetSprite(3).GetPixelY(), headY - 96 + 72);
}

TEST_F(ComboBoxTest, ReplacingTheItemsRebuildsTheRowsAndKeepsTheFlags) {
    auto box = Make(three);
    Click(*box, 0);
    // Selects index 2, raises the flag and closes the list. It is opened again below, so that both
    // flags are set when the items change.
    Click(*box, 3);
    ASSERT_TRUE(box->IsActive());
    Click(*box, 0);
    box->SetItems({"640 x 480", "800 x 600"});
    // The old index 2 would lie outside the two new items; the selection starts again at the first
    // one.
    EXPECT_EQ(box->GetSelectedIndex(), 0);
    EXPECT_EQ(box->GetSpriteCount(), 3);
    EXPECT_TRUE(box->IsOpen());
    EXPECT_TRUE(box->IsActive());
    EXPECT_EQ(box->GetSprite(0).GetPixelX(), 256);
    EXPECT_EQ(box->GetSprite(2).GetPixelY(), 192 + 48);
    EXPECT_TRUE(Click(*box, 2));
    EXPECT_EQ(box->GetSelectedIndex(), 1);
}

TEST_F(ComboBoxTest, AnEmptyListDrawsAndTakesClicksSafely) {
    auto box = Make({});
    EXPECT_EQ(box->GetSelectedIndex(), -1);
    EXPECT_EQ(box->GetSpriteCount(), 1);
    box->Draw();
    EXPECT_EQ(canvas.Of(menutest::Draw::Sprite).size(), 2u);
    EXPECT_TRUE(canvas.Of(menutest::Draw::Text).empty());
    EXPECT_TRUE(Click(*box, 0));
    EXPECT_TRUE(box->IsOpen());
    // This is where a first row would be, at y 216 to 239. With no items the spot counts as
    // outside, so the click below closes the list.
    box->OnMouseMove(300.0f, 230.0f);
    box->Draw();
    EXPECT_FALSE(box->OnClick(300.0f, 230.0f));
    EXPECT_FALSE(box->IsOpen());
    EXPECT_FALSE(box->IsActive());
    box->SetSelectedIndex(0);
    EXPECT_EQ(box->GetSelectedIndex(), -1);
    // Going from no items to one selects it, and emptying the list again brings back -1.
    box->SetItems({"one"});
    EXPECT_EQ(box->GetSelectedIndex(), 0);
    box->SetItems({});
    EXPECT_EQ(box->GetSelectedIndex(), -1);
}

TEST_F(ComboBoxTest, AnOpenListTakesTheMouseBeforeAnyOtherElement) {
    auto box = Make(three);
    EXPECT_FALSE(GameMenu::MouseToActiveElement(box.get())) << "closed";
    EXPECT_FALSE(GameMenu::MouseToActiveElement(nullptr));
    Click(*box, 0);
    auto [rx, ry] = Centre(*box, 3);
    MouseAt(int(rx), int(ry));
    Advance(0);
    const int before = GetContextTime(TIME_CONTEXT_MENUS);
    // The fake time is moved by hand, without Advance, so that the 40 ms can reach the menu clock
    // only through the routing call.
    menutest::g_fakeNow += 40;
    EXPECT_TRUE(GameMenu::MouseToActiveElement(box.get()));
    EXPECT_EQ(GetContextTime(TIME_CONTEXT_MENUS), before + 40) << "the routing advances the clock";
    EXPECT_EQ(box->GetSprite(3).GetTexture(), rowHover.Get()) << "a move";
    EXPECT_TRUE(box->IsOpen());
    ClickAt(int(rx), int(ry));
    // The pending click now arrives as a click instead of a move: sprite 3 selects index 2 and the
    // list closes.
    EXPECT_TRUE(GameMenu::MouseToActiveElement(box.get()));
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->GetSelectedIndex(), 2);
    EXPECT_TRUE(box->IsActive());
    EXPECT_FALSE(GameMenu::MouseToActiveElement(box.get()));
}

}  // namespace combo_test
