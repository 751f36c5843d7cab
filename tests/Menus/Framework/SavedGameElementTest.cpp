// A row of the saved-campaign list: its two halves, their shared highlight, the click and the
// chosen row.
#include <gtest/gtest.h>

#include "Menus/Framework/SavedGameElement.h"
#include "Menus/MenuTestSupport.h"

namespace {

// Builds rows on demand and counts how often their action runs. The counter lives in the fixture,
// so it outlasts any single row.
class SavedGameElementTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        background = Picture("row");
    }
    // At (0.25, 0.25): the name half from pixel 256, the date half from 416, rows 192 to 217.
    std::unique_ptr<GameMenu::CMenuSaveGame> Make() {
        return std::make_unique<GameMenu::CMenuSaveGame>(background, "AutoSave", " 03/Mar, 10:15", 0.25f, 0.25f,
                                                         [this] { ++clicks; });
    }
    TRefPtr<CTexture> background;
    int clicks = 0;
};

TEST_F(SavedGameElementTest, TheTwoHalvesSitSideBySideWithTheirTextsAtTheCorner) {
    auto row = Make();
    const C_Sprite2D& name = row->GetNameButton().GetSprite();
    const C_Sprite2D& date = row->GetDateButton().GetSprite();
    EXPECT_EQ(name.GetPixelX(), 256);
    EXPECT_EQ(name.GetPixelWidth(), 160);
    EXPECT_EQ(name.GetPixelHeight(), 26);
    EXPECT_EQ(date.GetPixelX(), 416);
    // The right edge is snapped first and the left one subtracted: int(526.72) - 416 = 110 pixels.
    // Summing the fractions in the same order keeps the float rounding the same.
    EXPECT_EQ(date.GetPixelWidth(), int((0.25f + 0.15625f + 0.108125f) * 1024) - 416);
    EXPECT_FLOAT_EQ(GameMenu::CMenuSaveGame::kDateWidth, 0.108125f);
    EXPECT_TRUE(row->GetNameButton().IsLatched());
    EXPECT_TRUE(row->GetDateButton().IsLatched());

    row->Draw();
    const menutest::Draw* nameText = canvas.FindText("AutoSave");
    const menutest::Draw* dateText = canvas.FindText(" 03/Mar, 10:15");
    // Stops the test if either text was not drawn, as both pointers are read below.
    ASSERT_TRUE(nameText && dateText);
    EXPECT_EQ(nameText->kind, menutest::Draw::Text);  // from the corner, not centred
    EXPECT_EQ(nameText->x, 256);
    EXPECT_EQ(dateText->x, 416);
}

TEST_F(SavedGameElementTest, HoveringEitherHalfLightsBoth) {
    // The halves cover x from 256 to 416 and on to 526, so 300 and 450 hit one each and 600 misses
    // both. The y of 200 lies within the row's 192 to 217.
    struct Case {
        const char* what;
        float x;
        bool over;
    } const cases[] = {{"name half", 300, true}, {"date half", 450, true}, {"beside the row", 600, false}};
    for (const Case& c : cases) {
        // A new row for each case, so a highlight left by the case before can't pass for a result.
        auto row = Make();
        EXPECT_EQ(row->OnMouseMove(c.x, 200), c.over) << c.what;
        EXPECT_EQ(row->GetNameButton().IsHighlighted(), c.over) << c.what;
        EXPECT_EQ(row->GetDateButton().IsHighlighted(), c.over) << c.what;
        EXPECT_EQ(row->GetNameButton().GetCaptionColour(), c.over ? GameMenu::kTextWhite : GameMenu::kTextGold)
            << c.what;
    }
}

TEST_F(SavedGameElementTest, AClickOnEitherHalfRunsTheActionOnceAndTheChosenRowRefusesClicks) {
    auto row = Make();
    for (float x : {300.0f, 450.0f}) {
        clicks = 0;
        EXPECT_TRUE(row->OnClick(x, 200)) << x;
        // One click must not run the action once per half, hence the exact count after a reset.
        EXPECT_EQ(clicks, 1) << x;
    }
    EXPECT_FALSE(row->OnClick(600, 200));

    // Selecting lights both halves without any hover and makes the row refuse clicks, so choosing
    // the chosen row again does nothing. Enable takes the refusal back.
    row->Select();
    EXPECT_TRUE(row->GetNameButton().IsHighlighted());
    EXPECT_TRUE(row->GetDateButton().IsHighlighted());
    clicks = 0;
    EXPECT_FALSE(row->OnClick(300, 200));
    EXPECT_FALSE(row->OnClick(450, 200));
    EXPECT_EQ(clicks, 0);
    row->Enable();
    EXPECT_TRUE(row->OnClick(450, 200));
    EXPECT_EQ(clicks, 1);
}

TEST_F(SavedGameElementTest, ScrollingAndPlacingMoveBothHalvesTogether) {
    auto row = Make();
    row->ScrollBy(0.1f);
    const int nameY = row->GetNameButton().GetSprite().GetPixelY();
    // The row's top carries half a pixel: 192 + 0.5 + 76.8 = 269.3 gives 269. Without that half it
    // would be 268.8 and snap to 268.
    EXPECT_EQ(nameY, int((0.25f + 0.5f / 768.0f + 0.1f) * 768.0f));
    EXPECT_EQ(row->GetDateButton().GetSprite().GetPixelY(), nameY);
    // The captions have an offset of their own that has to follow the scroll, or the texts would
    // stay behind while the pictures move.
    EXPECT_FLOAT_EQ(row->GetNameButton().GetTextOffset(), 0.1f);
    EXPECT_FLOAT_EQ(row->GetDateButton().GetTextOffset(), 0.1f);

    // Placing is absolute and drops the earlier scroll: y is 0.5 * 768 = 384 with nothing added.
    // The date half keeps its distance of 160 pixels, 512 + 160 = 672.
    row->SetPosition(0.5f, 0.5f);
    EXPECT_EQ(row->GetNameButton().GetSprite().GetPixelX(), 512);
    EXPECT_EQ(row->GetDateButton().GetSprite().GetPixelX(), 672);
    EXPECT_EQ(row->GetDateButton().GetSprite().GetPixelY(), 384);
}

}  // namespace
