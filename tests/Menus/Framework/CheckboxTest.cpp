// The check box: its four pictures, toggling, the locked state and the tool-tip reports.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/MenuTestSupport.h"

namespace checkbox_test {

// The four pictures stand for checked or not, crossed with hovered or not. Each is a separate
// texture, so comparing GetShownTexture() with one of them tells both parts of the state at once.
class CheckboxTest : public menutest::MenuTest {
protected:
    std::unique_ptr<GameMenu::CMenuCheckbox> Make(bool checked, int toolTip = 0) {
        // Both plain pictures come before both hover pictures, and a tool-tip id of 0 means the
        // box has none.
        return std::make_unique<GameMenu::CMenuCheckbox>(unchecked, checkedTex, uncheckedHover, checkedHover, "Fuel",
                                                         0.1f, 0.2f, toolTip, checked);
    }
    void SetUp() override {
        MenuTest::SetUp();
        unchecked = Picture("unchecked"), checkedTex = Picture("checked");
        uncheckedHover = Picture("uncheckedHover"), checkedHover = Picture("checkedHover");
    }
    TRefPtr<CTexture> unchecked, checkedTex, uncheckedHover, checkedHover;
    // Inside the box at (102, 153) .. (134, 185) and well outside it.
    static constexpr float kInX = 110.0f, kInY = 160.0f, kOutX = 500.0f, kOutY = 500.0f;
};

TEST_F(CheckboxTest, IsAThirtyTwoPixelSquareShowingItsState) {
    for (bool checked : {false, true}) {
        auto box = Make(checked);
        // 0.1 of 1024 is 102.4 and 0.2 of 768 is 153.6; both are cut, not rounded, to 102 and 153.
        EXPECT_EQ(box->GetSprite().GetPixelX(), 102);
        EXPECT_EQ(box->GetSprite().GetPixelY(), 153);
        EXPECT_EQ(box->GetSprite().GetPixelWidth(), 32);
        EXPECT_EQ(box->GetSprite().GetPixelHeight(), 32);
        EXPECT_EQ(box->IsChecked(), checked);
        EXPECT_EQ(box->GetShownTexture(), (checked ? checkedTex : unchecked).Get());
        EXPECT_FALSE(box->IsActive());
        // Both rounds share the canvas, so the first box's sprite would otherwise be counted with
        // the second's.
        canvas.draws.clear();
        box->Draw();
        ASSERT_EQ(canvas.Of(menutest::Draw::Sprite).size(), 1u);
        EXPECT_EQ(canvas.draws[0].texture, box->GetShownTexture());
        EXPECT_EQ(canvas.draws[0].right, 32);
    }
}

TEST_F(CheckboxTest, AClickInsideTogglesAndRaisesTheFlagAClickOutsideDoesNothing) {
    auto box = Make(false);
    EXPECT_FALSE(box->OnClick(kOutX, kOutY));
    EXPECT_FALSE(box->IsChecked());
    EXPECT_FALSE(box->IsActive());
    EXPECT_TRUE(box->OnMouseMove(kInX, kInY));
    EXPECT_EQ(box->GetShownTexture(), uncheckedHover.Get());
    EXPECT_TRUE(box->OnClick(kInX, kInY));
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(box->IsActive());
    EXPECT_EQ(box->GetShownTexture(), checkedTex.Get()) << "the plain picture until the next move";
    EXPECT_TRUE(box->OnMouseMove(kInX, kInY));
    EXPECT_EQ(box->GetShownTexture(), checkedHover.Get());
    EXPECT_FALSE(box->OnMouseMove(kOutX, kOutY));
    EXPECT_EQ(box->GetShownTexture(), checkedTex.Get());
}

TEST_F(CheckboxTest, SetCheckedFlipsOnlyOnADifferentValueAndNeverRaisesTheFlag) {
    auto box = Make(true);
    box->OnMouseMove(kInX, kInY);
    box->SetChecked(true);
    EXPECT_EQ(box->GetShownTexture(), checkedHover.Get()) << "the same value changes nothing";
    box->SetChecked(false);
    EXPECT_FALSE(box->IsChecked());
    // The flip shows the plain picture although the mouse is still inside; the hover picture needs
    // another move.
    EXPECT_EQ(box->GetShownTexture(), unchecked.Get());
    EXPECT_FALSE(box->IsActive());
}

TEST_F(CheckboxTest, ALockedBoxIgnoresTheMouseAndTheToolTipButTakesSetChecked) {
    auto box = Make(false, 21700);
    box->OnMouseMove(kInX, kInY);
    // This call is what locks the box. The move before it leaves the hover picture showing, which
    // the lock then keeps.
    box->ResetState();
    GameMenu::CMenuToolTip* tip = GameMenu::CMenuToolTip::GetInstance();
    // The move before the lock started the hover time, so it is cleared here for the check below
    // to see only what the locked box does.
    tip->HideAll();
    EXPECT_FALSE(box->OnMouseMove(kInX, kInY));
    EXPECT_FALSE(box->OnMouseMove(kOutX, kOutY));
    EXPECT_FALSE(box->OnClick(kInX, kInY));
    EXPECT_EQ(box->GetShownTexture(), uncheckedHover.Get()) << "keeps whatever it showed";
    EXPECT_EQ(tip->GetHoverStart(), 0u) << "never reports to the tool-tip";
    EXPECT_FALSE(box->IsChecked());
    box->SetChecked(true);
    EXPECT_TRUE(box->IsChecked());
    TRefPtr<CTexture> greyChecked = Picture("greyChecked"), greyUnchecked = Picture("greyUnchecked");
    // The checked picture comes first here, the reverse of the constructor's order. The box was
    // just checked, so greyChecked is shown.
    box->DisableWithTextures(greyChecked, greyUnchecked);
    EXPECT_TRUE(box->IsDisabled());
    EXPECT_EQ(box->GetShownTexture(), greyChecked.Get());
    // Unlocking drops the grey pictures and returns to the plain one for the current state, here
    // checked.
    box->Enable();
    EXPECT_FALSE(box->IsDisabled());
    EXPECT_EQ(box->GetShownTexture(), checkedTex.Get());
    EXPECT_TRUE(box->OnMouseMove(kInX, kInY));
}

TEST_F(CheckboxTest, OnlyABoxWithAToolTipReportsHovering) {
    GameMenu::CMenuToolTip* tip = GameMenu::CMenuToolTip::GetInstance();
    // The tool-tip is shared, so the silent box must go first: once the hinted box reports, the
    // start time is no longer 0.
    auto silent = Make(false, 0);
    silent->OnMouseMove(kInX, kInY);
    EXPECT_EQ(tip->GetHoverStart(), 0u);
    auto hinted = Make(false, 21700);
    hinted->OnMouseMove(kInX, kInY);
    EXPECT_NE(tip->GetHoverStart(), 0u);
}

// Enable() works without a lock before it: it swaps the hover picture for the plain one even with
// the mouse inside.
TEST_F(CheckboxTest, EnableOnABoxNeverLockedRefreshesThePlainPicture) {
    auto box = Make(false);
    box->OnMouseMove(kInX, kInY);
    box->Enable();
    EXPECT_EQ(box->GetShownTexture(), unchecked.Get());
}

TEST_F(CheckboxTest, ScrollingMovesTheHitArea) {
    auto box = Make(false);
    box->ScrollBy(0.1f);
    // 153.5 + 76.8 = 230.3, cut to 230.
    EXPECT_EQ(box->GetSprite().GetPixelY(), int((153.5f / 768.0f + 0.1f) * 768.0f));
    EXPECT_FALSE(box->OnClick(kInX, kInY));
    // After the scroll the box spans y 230 to 262, so the old point at 160 misses and 160 + 76.8 =
    // 236.8 hits.
    EXPECT_TRUE(box->OnClick(kInX, kInY + 76.8f));
    // Sets the place outright, with the earlier scroll not added: the box now starts at (512,
    // 384), and (520, 390) is inside.
    box->SetPosition(0.5f, 0.5f);
    EXPECT_TRUE(box->OnClick(520.0f, 390.0f));
}

}  // namespace checkbox_test
