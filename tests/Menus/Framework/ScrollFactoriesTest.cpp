// The factories of scroll bars, text boxes and vertical bars.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuVerticalBar.h"
#include "Menus/MenuTestSupport.h"

namespace {

class FactoryScreen : public GameMenu::IScreen {
public:
    explicit FactoryScreen(GameMenu::IScreenManager* manager) : IScreen("Factories", manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

class ScrollFactoriesTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The text boxes get all 17 pictures and the scroll bars the first eight of them, so the
        // copy has to follow the loop.
        for (int i = 0; i < 17; ++i) textures.push_back(Picture(("t" + std::to_string(i)).c_str()));
        eight.assign(textures.begin(), textures.begin() + 8);
    }
    GameMenu::TextureList textures, eight;
};

TEST_F(ScrollFactoriesTest, SlidersAreHorizontalAndTheCursorFormCentresLabelAndBar) {
    FactoryScreen screen(&manager);
    screen.InitLayout();
    GameMenu::CMenuScroll* plain = screen.AddScroll(eight, 10, 0.2f, 0.3f, Picture("tick"), Picture("tickH"), 21701);
    EXPECT_EQ(screen.GetElements().back(), plain);
    EXPECT_FALSE(plain->IsVertical());
    // The number passed is the last position, not the count: 10 gives the positions 0 to 10,
    // eleven in all.
    EXPECT_EQ(plain->GetCount(), 11);
    EXPECT_EQ(plain->GetTickCount(), 9u);
    EXPECT_NEAR(plain->GetFirstArrow().GetX(), 0.2f, 1e-6f);  // no label: nothing reserved
    // A slider placed by coordinates leaves the layout cursor where InitLayout put it.
    EXPECT_FLOAT_EQ(screen.GetLayoutY(), 7.0f / 24.0f);

    GameMenu::CMenuScroll* labelled =
        screen.AddLabelledScroll(eight, 4, 0.1f, 0.4f, nullptr, nullptr, "Gamma", 0.2f, 21702);
    EXPECT_EQ(labelled->GetLabel(), "Gamma");
    // The space for the label is cut to whole pixels: 0.2 * 1024 = 204.8 gives 204, and the first
    // arrow starts right after it.
    EXPECT_NEAR(labelled->GetFirstArrow().GetX(), 0.1f + 204.0f / 1024.0f, 1e-6f);
    // Without tick pictures there are no ticks, whatever the number of positions.
    EXPECT_EQ(labelled->GetTickCount(), 0u);

    // Read before the call, because the cursor form moves the cursor down one row once the bar is
    // placed.
    const float rowY = screen.GetLayoutY();
    GameMenu::CMenuScroll* centred = screen.AddLabelledScrollAtCursor(eight, 20, nullptr, nullptr, "Speed", 0.1f);
    EXPECT_EQ(screen.GetElements().back(), centred);
    // Centring leaves 1 - 2 * 0.36796875 = 0.2640625 for the pair: 0.1 of label and 0.1640625, or
    // 168 pixels, of bar.
    EXPECT_FLOAT_EQ(screen.GetLayoutX(), 0.36796875f);
    EXPECT_FLOAT_EQ(centred->GetLabelX(), 1024.0f * 0.36796875f);
    EXPECT_FLOAT_EQ(centred->GetLabelY(), 768.0f * rowY);
    EXPECT_FLOAT_EQ(screen.GetLayoutY(), rowY + 0.0625f);

    GameMenu::CMenuScroll* bar = screen.AddPlainScroll(eight, 30, 0.9f, 0.2f, 0.5f);
    EXPECT_TRUE(bar->IsVertical());
    EXPECT_EQ(bar->GetCount(), 31);
    // The height given covers the whole bar. The track gets what is left after 1/24 of the screen
    // height, 32 pixels.
    EXPECT_NEAR(bar->GetTrack().GetFractionHeight(), 0.5f - 0.041666668f, 1e-6f);
    EXPECT_EQ(screen.GetElements().size(), 4u);
}

TEST_F(ScrollFactoriesTest, TextBoxesAndVerticalBarsAreAppendedWhereTheyAreGiven) {
    FactoryScreen screen(&manager);
    screen.InitLayout();
    GameMenu::CMenuTextBox* box = screen.AddTextBox(textures, "hello", 0.1f, 0.1f, 0.3f, 0.2f);
    EXPECT_EQ(screen.GetElements().back(), box);
    // The box is int(307.2) = 307 pixels wide and the top piece 32 shorter, which leaves room for
    // the corners.
    EXPECT_EQ(box->GetPiece(GameMenu::CMenuTextBox::kTop).GetPixelWidth(), 275);
    GameMenu::CMenuTextBox* standard = screen.AddDefaultTextBox(textures, "", 0.5f, 0.1f);
    // 0.1953125 x 0.33333334: 200 x 256 pixels of frame.
    const C_Sprite2D& corner = standard->GetPiece(GameMenu::CMenuTextBox::kBottomRight);
    // The corner's far edges, less the frame's origin at 512 and int(76.8) = 76, give the size of
    // the whole frame.
    EXPECT_EQ(corner.GetPixelX() + corner.GetPixelWidth() - 512, 200);
    EXPECT_EQ(corner.GetPixelY() + corner.GetPixelHeight() - 76, 256);
    GameMenu::CMenuVerticalBar* divider = screen.AddVerticalBar(Picture("bar"), 0.16f, 0.37f, 1.0f / 64.0f, 0.37f);
    EXPECT_EQ(screen.GetElements().back(), divider);
    EXPECT_EQ(screen.GetElements().size(), 3u);
    // Boxes and dividers are placed by coordinates alone and don't move the cursor.
    EXPECT_FLOAT_EQ(screen.GetLayoutY(), 7.0f / 24.0f);
}

}  // namespace
