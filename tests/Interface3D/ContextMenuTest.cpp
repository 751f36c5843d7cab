// The context menu: options hanging down from its point, the option under the mouse lit and
// reported, disabled options and the menu's own bookkeeping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Interface3D/ContextMenu.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Text3D.h"

namespace {

using uInterface::CContextMenu;
using uInterface::CContextMenuElement;

// Each test builds its own menu after SetUp, so both textures are in place before any option is
// made. The base SetUp runs first, because PutWindowTexture relies on what the fixture has
// prepared.
class ContextMenuTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PutWindowTexture("Work In Progress.dds", 16, 16);
        PutWindowTexture("menu_contextual.dds", 64, 16);
    }
    // The pixel in the middle of an option's background.
    void OptionCentre(CContextMenuElement* option, int* px, int* py) {
        // A background's position is its top left corner and y grows upwards, so the middle is
        // half a width to the right and half a height down. A 5 by 0.5 background at (0, 0) gives
        // (2.5, -0.25).
        auto* bg = option->GetBackground();
        const vector3<float> p = bg->GetPosition3D();
        PixelOf({p.x + bg->GetWidth() * 0.5f, p.y - bg->GetHeight() * 0.5f, p.z}, px, py);
    }
    // Options reach right and down from the menu's point, so (-3, 3) is left of and above a menu
    // placed at the origin.
    void MissPixel(int* px, int* py) { PixelOf({-3.0f, 3.0f, 25.5f}, px, py); }
};

TEST_F(ContextMenuTest, AnEmptyMenuReportsNothingAndIsNeverHit) {
    CContextMenu menu;
    menu.SetVisible(true);
    EXPECT_EQ(menu.GetHighlightedIndex(), -1);
    int px = 0, py = 0;
    PixelOf({0.0f, 0.0f, 26.0f}, &px, &py);
    EXPECT_FALSE(menu.HitTest(RayAt(px, py)));
    EXPECT_EQ(menu.GetHighlightedIndex(), -1);
    // A menu without options still hands out a plane by reference, and its coefficients read as
    // zero.
    const plane3<float>& plane = menu.GetPlane();
    EXPECT_EQ(plane.a, 0.0f);
    EXPECT_EQ(plane.d, 0.0f);
}

TEST_F(ContextMenuTest, OptionsHangDownFromTheMenuInListOrder) {
    CContextMenu menu({"Mover", "Atacar", "Cancelar"});
    EXPECT_FLOAT_EQ(menu.GetDepth(), 25.0f);
    EXPECT_FALSE(menu.IsOpen());
    menu.SetPosition2D(1.0f, 2.0f);
    const auto& options = menu.GetOptions();
    // An assertion, not an expectation, since the code below indexes options and reads options[1]
    // by number.
    ASSERT_EQ(options.size(), 3u);
    for (std::size_t i = 0; i < options.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(options[i]->GetIndex(), static_cast<int>(i));
        EXPECT_EQ(options[i]->GetParent(), &menu);
        EXPECT_FLOAT_EQ(options[i]->GetHeight(), 0.5f);
        EXPECT_FLOAT_EQ(options[i]->GetBackground()->GetWidth(), 5.0f);
        // Each option lies one option height, 0.5, below the one before it: the third, i = 2, is
        // 1.0 below the menu's own point.
        EXPECT_NEAR(options[i]->GetPosition3D().y, menu.GetPosition3D().y - 0.5f * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(options[i]->GetPosition3D().x, menu.GetPosition3D().x, 1e-4f);
        // The text sits 0.05 right of the background.
        EXPECT_NEAR(options[i]->GetLabel()->GetPosition2D().x, options[i]->GetBackground()->GetPosition2D().x + 0.05f, 1e-4f);
        EXPECT_STREQ(options[i]->GetLabel()->GetName(), "Option Text");
        EXPECT_STREQ(options[i]->GetBackground()->GetName(), "menu_contextual");
        EXPECT_NEAR(options[i]->GetRightEdge().x, options[i]->GetBackground()->GetPosition2D().x + 5.0f, 1e-4f);
    }
    EXPECT_EQ(options[1]->GetText(), "Atacar");
}

TEST_F(ContextMenuTest, AnAddedOptionTakesTheCountBeforeAsItsIndex) {
    CContextMenu menu;
    const char* texts[] = {"a", "b", "c", "d"};
    int expected = 0;
    for (const char* text : texts) {
        // The returned value is the number of options before the call, which is also the index
        // stored in the new option: 0 for "a", 3 for "d".
        EXPECT_EQ(menu.AddOption(text), expected);
        EXPECT_EQ(menu.GetOptions().back()->GetIndex(), expected);
        ++expected;
    }
    // Options given to the constructor count as well, so the first one added afterwards gets 2.
    CContextMenu seeded({"x", "y"});
    EXPECT_EQ(seeded.AddOption("z"), 2);
    // Every option keeps its own index.
    for (std::size_t i = 0; i < seeded.GetOptions().size(); ++i) EXPECT_EQ(seeded.GetOptions()[i]->GetIndex(), static_cast<int>(i));
    // An option added later joins the same column: index 2 times 0.5 puts it 1.0 below the menu.
    EXPECT_NEAR(seeded.GetOptions()[2]->GetPosition3D().y, seeded.GetPosition3D().y - 1.0f, 1e-4f);
}

TEST_F(ContextMenuTest, TheOptionUnderTheMouseIsLitAndStaysChosenAfterTheMouseLeaves) {
    CContextMenu menu({"Mover", "Atacar", "Cancelar"});
    menu.SetPosition2D(0.0f, 0.0f);
    menu.SetVisible(true);
    // OptionCentre reads the 3D positions of the backgrounds, so the menu is placed, opened and
    // updated before a pixel is taken from them.
    menu.Update();
    const auto& options = menu.GetOptions();
    struct Case {
        int over;  // -1: away from the menu
        bool hit;
        int index;
        int lit;  // the option showing the lit look, -1 none
    };
    // The rows run in order on one menu and depend on each other. The repeated row checks that a
    // second hit on a lit option leaves it lit, and the miss expects index 2 only because the row
    // before it chose option 2.
    const Case cases[] = {{1, true, 1, 1}, {1, true, 1, 1}, {2, true, 2, 2}, {-1, false, 2, -1}, {0, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.over);
        int px = 0, py = 0;
        if (c.over >= 0) OptionCentre(options[static_cast<std::size_t>(c.over)], &px, &py);
        else MissPixel(&px, &py);
        // HitTest is the call that changes the state: it moves the chosen index and the lit look,
        // so it must come before the checks below.
        EXPECT_EQ(menu.HitTest(RayAt(px, py)), c.hit);
        EXPECT_EQ(menu.GetHighlightedIndex(), c.index);
        // Going through the whole list also catches an earlier option that stayed lit. After the
        // miss lit is -1, which no i equals, so no background may be selected.
        for (std::size_t i = 0; i < options.size(); ++i)
            EXPECT_EQ(options[i]->GetBackground()->IsSelected(), static_cast<int>(i) == c.lit) << i;
    }
}

TEST_F(ContextMenuTest, AClosedMenuAndADisabledOptionAreNeverHit) {
    CContextMenu menu({"Mover", "Atacar"});
    menu.SetPosition2D(0.0f, 0.0f);
    menu.Update();
    const auto& options = menu.GetOptions();
    int px = 0, py = 0;
    // The same pixel serves the whole test, so a change in the answer can come only from opening,
    // closing, enabling or disabling.
    OptionCentre(options[0], &px, &py);
    EXPECT_FALSE(menu.HitTest(RayAt(px, py)));  // closed
    menu.SetVisible(true);
    EXPECT_TRUE(menu.IsVisible());
    options[0]->Disable();
    EXPECT_FALSE(options[0]->IsEnabled());
    // The mask drops the top byte and compares the three colour channels alone. A disabled
    // option's text has 0x64, that is 100, in each, and an enabled one's is black.
    EXPECT_EQ(options[0]->GetLabel()->GetColour() & 0xffffffu, 0x646464u);
    EXPECT_FALSE(menu.HitTest(RayAt(px, py)));
    // A disabled option is neither reported nor remembered, so the index keeps its starting value
    // of -1.
    EXPECT_EQ(menu.GetHighlightedIndex(), -1);
    EXPECT_FALSE(options[0]->GetBackground()->IsSelected());
    options[0]->Enable();
    EXPECT_EQ(options[0]->GetLabel()->GetColour() & 0xffffffu, 0u);
    // Enabling is enough to make the option answer again; the menu was not closed and needs no new
    // update.
    EXPECT_TRUE(menu.HitTest(RayAt(px, py)));
    EXPECT_EQ(menu.GetHighlightedIndex(), 0);
    menu.SetVisible(false);
    EXPECT_FALSE(menu.HitTest(RayAt(px, py)));
}

TEST_F(ContextMenuTest, ClearingForgetsTheChoiceAndNewOptionsStartAgain) {
    CContextMenu menu({"Mover", "Atacar"});
    menu.SetVisible(true);
    menu.Update();
    int px = 0, py = 0;
    OptionCentre(menu.GetOptions()[1], &px, &py);
    // A real choice has to exist before Clear, otherwise the -1 expected afterwards would prove
    // nothing.
    ASSERT_TRUE(menu.HitTest(RayAt(px, py)));
    ASSERT_EQ(menu.GetHighlightedIndex(), 1);
    menu.Clear();
    EXPECT_EQ(menu.GetHighlightedIndex(), -1);
    EXPECT_TRUE(menu.GetOptions().empty());
    EXPECT_EQ(menu.GetChildCount(), 0);
    // SetOptions fills the emptied menu with indices from 0 again, and it does not choose an
    // option by itself.
    menu.SetOptions({"Uno", "Dos", "Tres"});
    ASSERT_EQ(menu.GetOptions().size(), 3u);
    EXPECT_EQ(menu.GetOptions()[2]->GetIndex(), 2);
    EXPECT_EQ(menu.GetHighlightedIndex(), -1);
    menu.SetOptionText(1, "Deux");
    // With three options the valid indices are 0 to 2. Both 7 and -1 must be ignored, leaving
    // "Deux" in option 1.
    menu.SetOptionText(7, "nada");
    menu.SetOptionText(-1, "nada");
    EXPECT_EQ(menu.GetOptions()[1]->GetText(), "Deux");
    // The option and its label each answer for the text, so a change has to reach both.
    EXPECT_EQ(menu.GetOptions()[1]->GetLabel()->GetText(), "Deux");
}

}  // namespace
