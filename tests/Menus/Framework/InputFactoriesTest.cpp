// The factories of the check boxes, drop-down lists, input boxes and key-binding boxes: where
// they place the widget, whether they take a row, and what they fix.
#include <gtest/gtest.h>

#include <functional>

#include "Menus/Framework/MenuActionInputBox.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/MenuTestSupport.h"

namespace inputfactories_test {

// Calls the widget factories on a bare screen and checks what they leave behind: the widget's
// place and size, its entry in the element list and the move of the layout cursor. A table runs
// one lambda per factory against a new screen, whose layout is initialised first because the
// cursor is read before the call and compared after it. The other tests check values that the
// factories fill in themselves, and texture lists shorter than the widget needs.
class FactoryScreen : public GameMenu::IScreen {
public:
    explicit FactoryScreen(GameMenu::IScreenManager* manager) : IScreen("Factories", manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

class InputFactoriesTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Six pictures are what a drop-down list uses; the check boxes read the first three and
        // the input boxes two.
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) pictures.push_back(Picture(name));
    }
    GameMenu::TextureList pictures;
    menutest::FakeKeyBindings bindings;
};

TEST_F(InputFactoriesTest, EachFactoryAppendsItsWidgetAtItsPlaceAndTakesARowWhenItShould) {
    using Add = std::function<const C_Sprite2D&(FactoryScreen&, GameMenu::TextureList&)>;
    struct Case {
        const char* what;
        // Returns the widget's sprite by reference, which is why the lambdas spell out their
        // return type: a deduced one would be a value, and the reference would then refer to a
        // temporary.
        Add add;
        // Whether the sprite is expected at the layout cursor; if not, it belongs at 0.1, 0.1,
        // which is pixel (102, 76).
        bool atCursor;
        bool nextRow;
        int width, height;
    };
    // Declared before the table because the drop-down lambdas capture it by reference.
    const std::vector<std::string> items{"one", "two"};
    const Case cases[] = {
        {"check box", [](FactoryScreen& s, GameMenu::TextureList& t) -> const C_Sprite2D& {
             return s.AddCheckBox(t, 1, 0.1f, 0.1f, 5, true)->GetSprite();
         }, false, false, 32, 32},
        {"check box at cursor", [](FactoryScreen& s, GameMenu::TextureList& t) -> const C_Sprite2D& {
             return s.AddCheckBoxAtCursor(t, 1, false)->GetSprite();
         }, true, true, 32, 32},
        {"combo box", [&](FactoryScreen& s, GameMenu::TextureList& t) -> const C_Sprite2D& {
             return s.AddComboBox(t, items, 0.1f, 0.1f, 0)->GetSprite(0);
         }, false, false, 128, 24},
        {"combo box at cursor", [&](FactoryScreen& s, GameMenu::TextureList& t) -> const C_Sprite2D& {
             return s.AddComboBoxAtCursor(t, items, 0)->GetSprite(0);
         }, true, true, 128, 24},
        {"input box at cursor", [](FactoryScreen& s, GameMenu::TextureList& t) -> const C_Sprite2D& {
             return s.AddInputBoxAtCursor(t[0], t[1], 0.25f, 0.05f, 30)->GetSprite();
         }, true, true, 256, 38},
        {"input box, placed yet taking a row", [](FactoryScreen& s, GameMenu::TextureList& t) -> const C_Sprite2D& {
             return s.AddInputBox(t[0], t[1], 0.1f, 0.1f)->GetSprite();
         }, false, true, 138, 20},
        {"default input box", [](FactoryScreen& s, GameMenu::TextureList& t) -> const C_Sprite2D& {
             return s.AddDefaultInputBoxAtCursor(t[0], t[1])->GetSprite();
         }, true, true, 138, 20},
        {"integer box", [](FactoryScreen& s, GameMenu::TextureList& t) -> const C_Sprite2D& {
             return s.AddIntegerInputBox(t[0], t[1], 1, 16, 0.1f, 0.1f)->GetSprite();
         }, false, false, 138, 20},
        {"integer box at cursor", [](FactoryScreen& s, GameMenu::TextureList& t) -> const C_Sprite2D& {
             return s.AddIntegerInputBoxAtCursor(t[0], t[1], 1, 16)->GetSprite();
         }, true, true, 138, 20},
        {"key box", [](FactoryScreen& s, GameMenu::TextureList& t) -> const C_Sprite2D& {
             return s.AddActionInputBox(t[0], t[1], 4, 0.1f, 0.1f)->GetSprite();
         }, false, false, 150, 24},
        {"key box at cursor", [](FactoryScreen& s, GameMenu::TextureList& t) -> const C_Sprite2D& {
             return s.AddActionInputBoxAtCursor(t[0], t[1], 4)->GetSprite();
         }, true, true, 150, 24},
    };
    for (const Case& c : cases) {
        // A new screen per case keeps the list at one element and the cursor at its starting row.
        FactoryScreen screen(&manager);
        screen.InitLayout();
        // Read before the factory runs, because a factory at the cursor places its widget there
        // first and moves on afterwards.
        const float cursorX = screen.GetLayoutX(), cursorY = screen.GetLayoutY();
        const C_Sprite2D& sprite = c.add(screen, pictures);
        ASSERT_EQ(screen.GetElements().size(), 1u) << c.what;
        EXPECT_EQ(sprite.GetPixelX(), int((c.atCursor ? cursorX : 0.1f) * 1024.0f)) << c.what;
        EXPECT_EQ(sprite.GetPixelY(), int((c.atCursor ? cursorY : 0.1f) * 768.0f)) << c.what;
        EXPECT_EQ(sprite.GetPixelWidth(), c.width) << c.what;
        EXPECT_NEAR(sprite.GetPixelHeight(), c.height, 1) << c.what;
        // A row taken moves the cursor down by 0.0625 x 768 = 48 pixels; the column stays as it
        // was.
        EXPECT_FLOAT_EQ(screen.GetLayoutY(), cursorY + (c.nextRow ? 0.0625f : 0.0f)) << c.what;
        EXPECT_FLOAT_EQ(screen.GetLayoutX(), cursorX) << c.what;
    }
}

TEST_F(InputFactoriesTest, FactoriesPassTheirFixedValuesOn) {
    Texts({{11600, "Fuel"}});
    FactoryScreen screen(&manager);
    screen.InitLayout();
    auto* box = screen.AddCheckBoxAtCursor(pictures, 11600, true);
    // This factory has no tool tip parameter and passes 0; the 11600 is the number of its text.
    EXPECT_EQ(box->GetToolTip(), 0);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(box->GetShownTexture(), pictures[1].Get()) << "unchecked, checked, hovered pictures in order";
    auto* input = screen.AddInputBox(pictures[0], pictures[1], 0.1f, 0.1f);
    EXPECT_EQ(input->GetMaxLength(), 15);
    auto* integer = screen.AddIntegerInputBoxAtCursor(pictures[0], pictures[1], 2, 8);
    EXPECT_EQ(integer->GetMinimum(), 2);
    EXPECT_EQ(integer->GetMaximum(), 8);
    auto* combo = screen.AddComboBox(pictures, {"x", "y", "z"}, 0.5f, 0.5f, 21700);
    EXPECT_EQ(combo->GetItemCount(), 3);
    EXPECT_EQ(combo->GetSprite(0).GetTexture(), pictures[0].Get());
    // Index 4 follows the list's picture order: head, row and arrow, with the hover picture after
    // each.
    EXPECT_EQ(combo->GetArrow().GetTexture(), pictures[4].Get());
    EXPECT_EQ(screen.GetElements().back(), combo);
}

TEST_F(InputFactoriesTest, AShortTextureGroupGivesAWidgetWithoutPicturesInsteadOfACrash) {
    FactoryScreen screen(&manager);
    GameMenu::TextureList two(pictures.begin(), pictures.begin() + 2);
    auto* box = screen.AddCheckBox(two, 0, 0.1f, 0.1f, 0, true);
    EXPECT_EQ(box->GetShownTexture(), pictures[1].Get());
    box->OnMouseMove(110.0f, 85.0f);
    // (110, 85) lies in the 32-pixel box at (102, 76), so the third, hovered picture is wanted.
    // The list holds two, and the answer is null instead of a read past its end.
    EXPECT_EQ(box->GetShownTexture(), nullptr);
    box->Draw();
    auto* combo = screen.AddComboBox({}, {"x"}, 0.1f, 0.5f, 0);
    combo->Draw();
    // Hit testing goes by the sprite's rectangle, so the head, at y 384 to 407, takes the click
    // without having a picture.
    EXPECT_TRUE(combo->OnClick(110.0f, 390.0f));
    EXPECT_EQ(screen.GetElements().size(), 2u);
}

}  // namespace inputfactories_test
