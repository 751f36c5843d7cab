// The layout cursor and the button factories of the screen base.
#include <gtest/gtest.h>

#include "Menus/MenuTestSupport.h"

namespace {

// The smallest screen that can be built: the tests call the base's layout and factory methods on
// it directly, without entering it.
class LayoutScreen : public GameMenu::IScreen {
public:
    explicit LayoutScreen(GameMenu::IScreenManager* manager) : IScreen("Layout", manager) {}
    bool Build() override { return true; }
    void OnBack() override { ++backs; }
    int backs = 0;
};

class ScreenLayoutTest : public menutest::MenuTest {};

TEST_F(ScreenLayoutTest, TheLayoutCentresSixRowsAndAButtonOnAnyScreen) {
    // A row is a sixteenth of the screen height: 768 / 16 = 48 and 600 / 16 = 37.5, which is not
    // rounded. As fractions of the screen the other values are the same at both sizes.
    struct Case {
        int w, h;
        float rowHeight;
    } const cases[] = {{1024, 768, 48.0f}, {800, 600, 37.5f}};
    for (const Case& c : cases) {
        // The size has to be set before InitLayout, which works out the row height in pixels from
        // it.
        canvas.width = c.w, canvas.height = c.h;
        LayoutScreen screen(&manager);
        screen.InitLayout();
        EXPECT_FLOAT_EQ(screen.GetLayoutX(), 0.375f) << c.w;
        // Starting at 7/24 and leaving the same below keeps 10/24 for the block: six steps of 1/16
        // make 9/24, and one button height adds 1/24.
        EXPECT_FLOAT_EQ(screen.GetLayoutY(), 7.0f / 24.0f) << c.w;
        EXPECT_FLOAT_EQ(screen.GetRowHeight(), c.rowHeight) << c.w;
        EXPECT_FLOAT_EQ(screen.GetRowStep(), 0.0625f) << c.w;
    }
    // (0 + 1 - 0.25) / 2 = 0.375, the same x that the layout uses for a button a quarter of the
    // screen wide.
    EXPECT_FLOAT_EQ(GameMenu::CenterPosition(0.0f, 1.0f, 0.25f), 0.375f);
}

TEST_F(ScreenLayoutTest, MenuButtonsStackOneRowApartAndTheBottomButtonsHaveFixedPlaces) {
    Texts({{11705, "Apply"}, {11520, "Single Player"}, {11510, "Back"}});
    LayoutScreen screen(&manager);
    screen.InitLayout();
    GameMenu::CMenuButton* first = screen.AddMenuButton(Picture("a"), Picture("b"), 11520, {}, 21700);
    GameMenu::CMenuButton* second = screen.AddMenuButton(Picture("a"), Picture("b"), 11520, {}, 21700);
    EXPECT_EQ(screen.GetElements().back(), second);
    float x1, y1, x2, y2;
    first->GetPosition(x1, y1);
    second->GetPosition(x2, y2);
    // The step is 48 pixels, but each top is snapped on its own, so the distance may be off by up
    // to a pixel.
    EXPECT_NEAR(y2 - y1, 0.0625f, 1.0f / 768.0f);
    EXPECT_EQ(first->GetSprite().GetPixelWidth(), 256);
    // Snapped to whole pixels: 1/24 of 768 after the float rounding of the row's top.
    EXPECT_NEAR(first->GetSprite().GetPixelHeight(), 32, 1);
    EXPECT_EQ(first->GetName(), "Single Player");
    EXPECT_EQ(first->GetToolTip(), 21700);

    // The factories differ in their parameters. Lambdas without captures turn into plain function
    // pointers of one type, so a single loop can check them all.
    struct Bottom {
        const char* what;
        GameMenu::CMenuButton* (*add)(LayoutScreen&, TRefPtr<CTexture>);
        float x, y;
        int width, height, toolTip;
    } const bottoms[] = {
        {"back", [](LayoutScreen& s, TRefPtr<CTexture> t) { return s.AddBackButton(t, t, 11510, {}); }, 0.01f, 0.79f, 128,
         32, 21690},
        {"next", [](LayoutScreen& s, TRefPtr<CTexture> t) { return s.AddNextButton(t, t, 11510, {}); }, 0.875f, 0.79f, 128,
         32, 21691},
        {"apply", [](LayoutScreen& s, TRefPtr<CTexture> t) { return s.AddApplyButton(t, t, {}); }, 0.40625f, 0.79f, 192,
         32, 21692},
        {"icon", [](LayoutScreen& s, TRefPtr<CTexture> t) { return s.AddIconButton(t, t, {}); }, 0.515625f, 0.79f, 64,
         64, 0},
    };
    for (const Bottom& b : bottoms) {
        GameMenu::CMenuButton* button = b.add(screen, Picture(b.what));
        // A bottom button moves the layout cursor to its own place, so the cursor no longer stands
        // in the menu column afterwards.
        EXPECT_FLOAT_EQ(screen.GetLayoutX(), b.x) << b.what;
        EXPECT_FLOAT_EQ(screen.GetLayoutY(), b.y) << b.what;
        EXPECT_EQ(button->GetSprite().GetPixelX(), int(b.x * 1024)) << b.what;
        // 0.79 * 768 = 606.72 gives 606 for all four.
        EXPECT_EQ(button->GetSprite().GetPixelY(), int(b.y * 768)) << b.what;
        EXPECT_EQ(button->GetSprite().GetPixelWidth(), b.width) << b.what;
        EXPECT_NEAR(button->GetSprite().GetPixelHeight(), b.height, 1) << b.what;
        EXPECT_EQ(button->GetToolTip(), b.toolTip) << b.what;
    }
    // Two menu buttons and the four from the table.
    EXPECT_EQ(screen.GetElements().size(), 6u);
    // The caller owns a sprite made this way, hence the unique_ptr; the screen would not delete
    // it.
    std::unique_ptr<C_Sprite2D> sprite(screen.CreateSprite(Picture("s"), 0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(screen.GetElements().size(), 6u) << "a free sprite is not an element";
    EXPECT_EQ(sprite->GetPixelX(), 102);
}

}  // namespace
