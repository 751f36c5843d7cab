// The vertical bar: a snapped picture that never takes the mouse and never moves.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuVerticalBar.h"
#include "Menus/MenuTestSupport.h"

namespace {

class MenuVerticalBarTest : public menutest::MenuTest {};

TEST_F(MenuVerticalBarTest, ASnappedPictureThatTakesNoMouseAndStaysPut) {
    GameMenu::CMenuVerticalBar bar(Picture("divider"), 0.16f, 0.37f, 1.0f / 64.0f, 0.37f);
    const C_Sprite2D& s = bar.GetSprite();
    // Positions are cut to whole pixels: 0.16 * 1024 = 163.84 gives 163 and 0.37 * 768 = 284.16
    // gives 284.
    EXPECT_EQ(s.GetPixelX(), 163);
    EXPECT_EQ(s.GetPixelY(), 284);
    EXPECT_EQ(s.GetPixelWidth(), 16);
    // The height is the difference of two snapped edges: int(568.32) - 284 = 284.
    EXPECT_EQ(s.GetPixelHeight(), int((0.37f + 0.37f) * 768.0f) - 284);
    EXPECT_FALSE(bar.IsActive());
    // Two pixels inside the picture, so a refusal can't come from missing it.
    const float inside[2] = {float(s.GetPixelX() + 2), float(s.GetPixelY() + 2)};
    EXPECT_FALSE(bar.OnMouseMove(inside[0], inside[1]));
    EXPECT_FALSE(bar.OnClick(inside[0], inside[1]));
    bar.ScrollBy(0.1f);
    bar.SetPosition(0.5f, 0.5f);
    EXPECT_EQ(s.GetPixelX(), 163);
    EXPECT_EQ(s.GetPixelY(), 284);
    canvas.draws.clear();
    bar.Draw();
    ASSERT_EQ(canvas.draws.size(), 1u);
    EXPECT_EQ(canvas.draws[0].x, 163);
    // For a sprite the recorded right field holds the width, not the right edge, which would be
    // 179.
    EXPECT_EQ(canvas.draws[0].right, 16);
    // Without a picture nothing is drawn.
    GameMenu::CMenuVerticalBar empty(nullptr, 0.1f, 0.1f, 0.1f, 0.1f);
    canvas.draws.clear();
    empty.Draw();
    EXPECT_TRUE(canvas.draws.empty());
}

}  // namespace
