// The clickable icon: its looks by state, the mouse-over flag taken from picking, the bipolar
// toggle and the confirmation icon that disappears while disabled.
#include <gtest/gtest.h>

#include "Engine/Render/Texture.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/Line.h"
#include "Interface3D/PulsableIcon.h"

namespace {

using uInterface::PulsableIcon;
using uInterface::PulsableIconBipolar;

class PulsableIconTest : public uitest::UITest {
protected:
    // The files must exist before a test makes an icon, because the icon loads its looks while it
    // is constructed. Widths 8, 16, 32 and 64 stand for normal, hover, pressed and disabled; 2, 4
    // and 128 are the fallbacks for the first three.
    void SetUp() override {
        UITest::SetUp();
        // One width per look, so the look shown can be told by its texture.
        PutWindowTexture("ico.dds", 8, 8);
        PutWindowTexture("ico_b.dds", 16, 16);
        PutWindowTexture("ico_c.dds", 32, 32);
        PutWindowTexture("ico_d.dds", 64, 64);
        PutWindowTexture("Work In Progress.dds", 2, 2);
        PutWindowTexture("Work In Progress_b.dds", 4, 4);
        PutWindowTexture("Work In Progress_c.dds", 128, 128);
    }
    // With no texture shown the answer is -1, which matches none of the widths above.
    static int Shown(const PulsableIcon& icon) { return icon.GetShownTexture() ? icon.GetShownTexture()->GetWidth() : -1; }
    // An icon of 2 x 1 with its top-left corner at (-1, 0.5) on the default plane.
    static void Place(PulsableIcon& icon) {
        icon.SetPosition2D(-1.0f, 0.5f);
        icon.Update();
    }
    // The placed icon spans x from -1 to 1 and y from 0.5 to -0.5, so its centre is at (0, 0). The
    // plane of an icon without a parent is z = 1 + 99.5 = 100.5.
    T_Ray Inside() {
        int px = 0, py = 0;
        PixelOf({0.0f, 0.0f, uitest::kNear + 99.5f}, &px, &py);
        return RayAt(px, py);
    }
    // The point (3, 3) is beyond both the right edge at 1 and the top edge at 0.5.
    T_Ray Outside() {
        int px = 0, py = 0;
        PixelOf({3.0f, 3.0f, uitest::kNear + 99.5f}, &px, &py);
        return RayAt(px, py);
    }
};

TEST_F(PulsableIconTest, TextureNamesComeFromTheBaseCutAtItsDot) {
    struct Case {
        const char* name;
        const char* base;
        const char* want;
        int normalWidth;
    };
    const Case cases[] = {
        {"x", "ico.dds", "ico", 8},      // a file name loads the file and its _b, _c, _d siblings
        {"ico", "", "ico", 8},           // an empty base takes the icon's name
        {"y", "ico.tga.more", "ico", 8}, // everything from the first dot on goes
        {"z", "none", "none", 2},        // missing files show the work-in-progress pictures
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PulsableIcon icon(nullptr, c.name, c.base, 2.0f, 1.0f);
        EXPECT_EQ(icon.GetType(), uInterface::UI_TYPE_PULSABLEICON);
        EXPECT_EQ(icon.GetTextureBase(), c.want);
        // Look names are built from the cut base whether or not the files exist: "none" still
        // gives "none_d".
        EXPECT_EQ(icon.GetLookName(PulsableIcon::LOOK_DISABLED), std::string(c.want) + "_d");
        EXPECT_EQ(icon.GetLookTexture(PulsableIcon::LOOK_NORMAL)->GetWidth(), c.normalWidth);
        EXPECT_EQ(Shown(icon), c.normalWidth);
        EXPECT_FALSE(icon.IsFocusable());
        EXPECT_FLOAT_EQ(icon.GetWidth(), 2.0f);
        EXPECT_FLOAT_EQ(icon.GetHeight(), 1.0f);
    }
    PulsableIcon missing(nullptr, "m", "none", 1.0f, 1.0f);
    EXPECT_EQ(missing.GetLookTexture(PulsableIcon::LOOK_HOVER)->GetWidth(), 4);
    EXPECT_EQ(missing.GetLookTexture(PulsableIcon::LOOK_PRESSED)->GetWidth(), 128);
    // There is no fallback file with the _d suffix, so the disabled look takes the pressed
    // fallback, 128 wide, and not the normal one.
    EXPECT_EQ(missing.GetLookTexture(PulsableIcon::LOOK_DISABLED)->GetWidth(), 128) << "the pressed fallback";
}

TEST_F(PulsableIconTest, StateTable) {
    // Each row: steps from a fresh, placed icon, then the look shown and the flags.
    enum Step { HOVER, LEAVE, PRESS, RELEASE, LATCH, DISABLE, ENABLE, FRAME };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int shown;
        bool held, over, enabled;
    };
    const Case cases[] = {
        {"fresh", {FRAME}, 8, false, false, true},
        {"hover", {HOVER, FRAME}, 16, false, true, true},
        {"hover then leave", {HOVER, FRAME, LEAVE, FRAME}, 8, false, false, true},
        {"press", {HOVER, FRAME, PRESS, FRAME}, 32, true, true, true},
        {"press twice stays pressed", {PRESS, PRESS}, 32, true, false, true},
        {"release shows the hover look", {HOVER, FRAME, PRESS, RELEASE}, 16, false, true, true},
        {"leaving releases", {HOVER, FRAME, PRESS, LEAVE, FRAME}, 8, false, false, true},
        {"latched keeps pressed after leaving", {HOVER, FRAME, LATCH, LEAVE, FRAME}, 32, true, false, true},
        {"latched released by its owner away from the mouse", {LATCH, RELEASE, FRAME}, 8, false, false, true},
        {"latched released by its owner under the mouse", {HOVER, FRAME, LATCH, RELEASE, FRAME}, 16, false, true, true},
        {"disabled", {DISABLE, FRAME}, 64, false, false, false},
        {"disabled takes no mouse-over", {DISABLE, HOVER, FRAME}, 64, false, false, false},
        {"enabled again", {DISABLE, FRAME, ENABLE, FRAME}, 8, false, false, true},
        {"enabled under the mouse", {HOVER, DISABLE, FRAME, ENABLE, FRAME}, 16, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a new icon, so no flag or look carries over from the row before.
        PulsableIcon icon(nullptr, "ico", "", 2.0f, 1.0f);
        Place(icon);
        for (Step s : c.steps) {
            switch (s) {
                // The result is not checked here because some rows hover over a disabled icon; the
                // flags after the steps tell what the hover did.
                case HOVER: icon.HitTest(Inside()); break;
                case LEAVE: EXPECT_FALSE(icon.HitTest(Outside())); break;
                case PRESS: icon.Press(); break;
                case RELEASE: icon.Release(); break;
                // A latched press outlives the mouse. With HOVER, FRAME, LATCH, LEAVE, FRAME the
                // mouse-over flag is cleared but the icon stays held and shows 32, where a plain
                // PRESS would end at 8. Only RELEASE ends it in these rows.
                case LATCH: icon.PressLatched(); break;
                case DISABLE: icon.Disable(); break;
                case ENABLE: icon.Enable(); break;
                // Rows with a hover need a frame before the look follows the flag, while Press()
                // and Release() change it at once: "press twice" has no FRAME and already shows
                // 32.
                case FRAME: icon.Update(); break;
            }
        }
        EXPECT_EQ(Shown(icon), c.shown);
        EXPECT_EQ(icon.IsHeld(), c.held);
        // For a plain icon IsSelected() is the mouse-over flag. Hovering while disabled does not
        // set it, but a hover from before the disabling counts again after Enable(), giving 16 in
        // the last row.
        EXPECT_EQ(icon.IsSelected(), c.over);
        EXPECT_EQ(icon.IsEnabled(), c.enabled);
    }
}

TEST_F(PulsableIconTest, BipolarTogglesOnEachPress) {
    PulsableIconBipolar icon(nullptr, "ico", "", 2.0f, 1.0f);
    Place(icon);
    // The ray still hits, so the icon can be clicked; only the mouse-over flag is withheld.
    EXPECT_TRUE(icon.HitTest(Inside()));
    EXPECT_FALSE(icon.IsSelected()) << "a bipolar icon takes no mouse-over from picking";
    icon.Press();
    EXPECT_TRUE(icon.IsOn());
    EXPECT_EQ(Shown(icon), 32);
    EXPECT_FALSE(icon.HitTest(Outside()));
    EXPECT_TRUE(icon.IsOn()) << "the mouse leaving does not switch it off";
    icon.Press();
    EXPECT_FALSE(icon.IsOn());
    EXPECT_EQ(Shown(icon), 8) << "off shows the normal look, not the hover look";
    // Toggle() switches the icon on again first, so that SetOff() has a state to undo.
    icon.Toggle();
    icon.SetOff();
    EXPECT_FALSE(icon.IsOn());
    EXPECT_EQ(Shown(icon), 8);
}

TEST_F(PulsableIconTest, PickingAnswersWithTheIconAndNotItsChildren) {
    uitest::QuadContainer window(nullptr, "w", 10.0f, 10.0f);
    auto* icon = new PulsableIcon(&window, "ico", "", 2.0f, 1.0f);
    // The child has the icon's size and is put at the same place, so the ray passes through both.
    // The icon must still answer, whether the window or the icon itself is asked.
    auto* child = new uitest::QuadComponent(icon, "child", 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(icon->GetDepth(), window.GetDepth() - 0.5f);
    Place(*icon);
    child->SetPosition2D(-1.0f, 0.5f);
    int px = 0, py = 0;
    // Inside the window the icon is 0.5 nearer, so its plane is z = 1 + 99 = 100 and not 100.5.
    PixelOf({0.0f, 0.0f, uitest::kNear + 99.0f}, &px, &py);
    EXPECT_EQ(window.GetComponentAt(EventAt(px, py)), icon);
    EXPECT_EQ(icon->GetComponentAt(EventAt(px, py)), icon);
    icon->SetVisible(false);
    EXPECT_EQ(icon->GetComponentAt(EventAt(px, py)), nullptr);
    EXPECT_FALSE(icon->HitTest(Inside()));
}

TEST_F(PulsableIconTest, ADisabledConfirmationIconDrawsNothing) {
    struct Case {
        const char* name;
        bool disable;
        bool drawn;
    };
    // The name "b_yes" together with the disabled state hides the icon; a disabled "b_no" is still
    // drawn.
    const Case cases[] = {{"b_yes", true, false}, {"b_yes", false, true}, {"b_no", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.disable ? " disabled" : ""));
        PulsableIcon icon(nullptr, c.name, "ico", 2.0f, 1.0f);
        // The child line would leave drawing calls of its own, so an empty record shows that the
        // children are skipped along with the icon.
        new uInterface::CLine(&icon, {0.0f, 0.0f, 101.0f}, {1.0f, 0.0f, 101.0f}, 0xff);
        Place(icon);
        if (c.disable) icon.Disable();
        Forget();
        icon.Render();
        EXPECT_EQ(!Lines().empty(), c.drawn);
    }
}

TEST_F(PulsableIconTest, HoverRecoloursTheLinesOnTheIcon) {
    PulsableIcon icon(nullptr, "ico", "", 2.0f, 1.0f);
    auto* line = new uInterface::CLine(&icon, {0.0f, 0.0f, 101.0f}, {1.0f, 0.0f, 101.0f}, 0x123);
    Place(icon);
    icon.HitTest(Inside());
    icon.Update();
    EXPECT_EQ(line->GetColour(), -1);
    icon.HitTest(Outside());
    icon.Update();
    // Leaving sets the lines to 0; the colour 0x123 given at construction is not restored.
    EXPECT_EQ(line->GetColour(), 0);
}

TEST_F(PulsableIconTest, SizesAndTextureChanges) {
    PulsableIcon icon(nullptr, "ico", "", 2.0f, 1.0f);
    Place(icon);
    EXPECT_NEAR(uInterface::BoxExtentX(icon.GetBoundingBox()), 2.0f, 1e-4f);
    // The icon's resize operations act on the other axis.
    icon.ResizeHeight(-4);
    // Both calls change the size by 0.05: -4 takes the width from 2.0 to 1.95, and 3 takes the
    // height from 1.0 to 1.05. The sign gives the direction, and the larger number does not give a
    // larger step.
    EXPECT_FLOAT_EQ(icon.GetWidth(), 1.95f);
    icon.ResizeWidth(3);
    EXPECT_FLOAT_EQ(icon.GetHeight(), 1.05f);
    // The top-left corner stays at (-1, 0.5) while the size changes, so the centre moves to
    // (-0.025, -0.025). The bounds follow without another Update().
    const vector3<float> c = icon.GetBoundsCentre();
    EXPECT_NEAR(c.x, -1.0f + 1.95f / 2.0f, 1e-4f);
    EXPECT_NEAR(c.y, 0.5f - 1.05f / 2.0f, 1e-4f);
    icon.SetTextureBase("");
    EXPECT_EQ(icon.GetTextureBase(), "ico");
    icon.SetTextureName("none.dds");
    EXPECT_EQ(icon.GetTextureBase(), "none");
    // A new base loads its pictures at once: the fallback of width 2 shows with no frame in
    // between.
    EXPECT_EQ(Shown(icon), 2);
    icon.SetTextureBase("ico");
    EXPECT_EQ(Shown(icon), 8);
}

TEST_F(PulsableIconTest, AFailedCloneLogsOnceAndDrawsOnlyTheChildren) {
    // Without a master quad there is nothing to clone, so the icon is left with a null object. Its
    // Update() and Render() must cope with that.
    uInterface::CUIObjectManager::SetMasterQuad(nullptr);
    // The count is taken first because only the one entry added by the constructor matters.
    const std::size_t before = log.Count("HA HABIDO UN ERROR AL CLONAR");
    PulsableIcon icon(nullptr, "ico", "", 2.0f, 1.0f);
    EXPECT_EQ(log.Count("HA HABIDO UN ERROR AL CLONAR"), before + 1);
    EXPECT_EQ(icon.GetObject(), nullptr);
    icon.Update();
    Forget();
    icon.Render();
    EXPECT_TRUE(Lines().empty());
    new uInterface::CLine(&icon, {0.0f, 0.0f, 101.0f}, {1.0f, 0.0f, 101.0f}, 0xff);
    // The record was just found empty, so whatever is in it now comes from the child line, which
    // is drawn although its icon has no quad.
    icon.Render();
    EXPECT_FALSE(Lines().empty());
}

}  // namespace
