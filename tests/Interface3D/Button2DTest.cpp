// The button row: its length follows the label, it is placed by its centre, picked as one piece
// and lights all its pieces while the mouse is over it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Interface3D/Button2D.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Text3D.h"

namespace {

using uInterface::Button2D;
using uInterface::PulsableIcon;

// Each test starts from the base set-up plus one 16 by 16 window texture, and builds its own
// buttons, either under a window or with no parent.
class Button2DTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PutWindowTexture("Work In Progress.dds", 16, 16);
    }
    // The pixel at the middle of a piece's quad.
    void Button2DPieceCentre(PulsableIcon* piece, int* px, int* py) {
        // A position is the quad's top left corner and y grows upwards, so the middle is half a
        // width to the right and half a height down: a 0.4 piece at (1, -2) has its centre at
        // (1.2, -2.2).
        const vector3<float> p = piece->GetPosition3D();
        PixelOf({p.x + piece->GetWidth() * 0.5f, p.y - piece->GetHeight() * 0.5f, p.z}, px, py);
    }
};

TEST_F(Button2DTest, TheRowHasTwoCentrePiecesPerUnitOfLabelPlusOne) {
    struct Case {
        float width;
        int centre;
    };
    // The cases fit twice the width rounded up, plus one: 1.2 gives 2.4, then 3, then 4, while
    // 0.51 just passes a half unit and gives 3. Zero, negative and NaN widths all end at one
    // piece, so a row is never without a centre.
    const Case cases[] = {
        {1.2f, 4}, {0.5f, 2}, {0.51f, 3}, {2.0f, 5}, {0.0f, 1}, {-3.0f, 1}, {std::numeric_limits<float>::quiet_NaN(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(Button2D::CentreCountFor(c.width), c.centre);
    }
}

TEST_F(Button2DTest, ADefaultButtonShowsPruebaOnCapsAndCentrePieces) {
    uInterface::Composed window(nullptr);
    auto* button = new Button2D(&window, "b_accept");
    EXPECT_EQ(button->GetType(), uInterface::UI_TYPE_BUTTON2D);
    EXPECT_STREQ(button->GetName(), "b_accept");
    ASSERT_NE(button->GetLabel(), nullptr);
    EXPECT_EQ(button->GetLabel()->GetText(), "Prueba");
    // The label hangs outside the child list, which is why the child count below is the pieces
    // alone.
    EXPECT_EQ(button->GetLabel()->GetParent(), nullptr);
    // The expected count comes from the measured text, so the test does not depend on the font's
    // metrics.
    const int centre = Button2D::CentreCountFor(button->GetLabel()->GetTextWidth());
    EXPECT_EQ(button->GetCentreCount(), centre);
    // The width reported is the number of centre pieces, not a length: with 4 of them it reads 4,
    // although the six quads span 2.4 units.
    EXPECT_FLOAT_EQ(button->GetWidth(), static_cast<float>(centre));
    const auto& pieces = button->GetPieces();
    ASSERT_EQ(pieces.size(), static_cast<std::size_t>(centre) + 2);
    EXPECT_EQ(button->GetChildCount(), centre + 2);
    EXPECT_STREQ(pieces.front()->GetName(), "Bintizq");
    EXPECT_STREQ(pieces.back()->GetName(), "Bintdch");
    // Starts after the left cap and stops before the right one.
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) EXPECT_STREQ(pieces[i]->GetName(), "Bintcen");
    for (PulsableIcon* piece : pieces) {
        EXPECT_FLOAT_EQ(piece->GetWidth(), 0.4f);
        EXPECT_FLOAT_EQ(piece->GetHeight(), 0.4f);
        EXPECT_TRUE(piece->IsFocusable());
    }
}

TEST_F(Button2DTest, APositionIsTheCentreOfTheRow) {
    Button2D button(nullptr, "b");
    const auto& pieces = button.GetPieces();
    // Both caps count towards the length. With 4 centre pieces the row is 6 * 0.4 = 2.4 long, so
    // centring it on x = 1 puts the left edge at -0.2.
    const float sum = 0.4f * static_cast<float>(pieces.size());
    button.SetPosition2D(1.0f, -2.0f);
    // Reading the position gives the left edge, not the centre that was set. Passing a value just
    // read back to the setter would therefore shift the row left by half its length.
    EXPECT_NEAR(button.GetPosition2D().x, 1.0f - sum * 0.5f, 1e-5f);
    for (std::size_t j = 0; j < pieces.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_NEAR(pieces[j]->GetPosition2D().x, 1.0f - sum * 0.5f + 0.4f * static_cast<float>(j), 1e-5f);
        EXPECT_NEAR(pieces[j]->GetPosition2D().y, -2.0f, 1e-5f);
    }
    // The label stays 0.075 under the caps' line.
    EXPECT_NEAR(button.GetLabel()->GetPosition2D().y, -2.075f, 1e-5f);
}

TEST_F(Button2DTest, APickReportsTheButtonNeverAPieceAndLightsTheRow) {
    uInterface::Composed window(nullptr);
    auto* button = new Button2D(&window, "b");
    button->SetPosition2D(0.0f, 0.0f);
    window.Update();
    const auto& pieces = button->GetPieces();
    struct Case {
        std::size_t piece;
    };
    // The left cap, the first centre piece and the right cap.
    for (const Case c : {Case{0}, Case{1}, Case{pieces.size() - 1}}) {
        SCOPED_TRACE(c.piece);
        int px = 0, py = 0;
        Button2DPieceCentre(pieces[c.piece], &px, &py);
        // Picking by ray and picking by event must both give the button itself.
        EXPECT_EQ(window.GetComponentAtRay(RayAt(px, py)), button);
        EXPECT_EQ(button->GetComponentAt(EventAt(px, py)), button);
        EXPECT_TRUE(button->IsHighlighted());
        for (PulsableIcon* piece : pieces) EXPECT_TRUE(piece->IsSelected());
    }
    int px = 0, py = 0;
    // Five units above the row, on the plane of the default depth. The missed pick is also what
    // turns the light off.
    PixelOf({0.0f, 5.0f, 101.0f}, &px, &py);
    EXPECT_EQ(window.GetComponentAtRay(RayAt(px, py)), nullptr);
    EXPECT_FALSE(button->IsHighlighted());
    for (PulsableIcon* piece : pieces) EXPECT_FALSE(piece->IsSelected());
    // A button that refuses the mouse changes nothing.
    button->SetAcceptsMouse(false);
    // The pixel is on the row again, which the miss above left dark, so only the refusal can
    // explain that it stays dark.
    Button2DPieceCentre(pieces[1], &px, &py);
    EXPECT_FALSE(button->HitTest(RayAt(px, py)));
    EXPECT_FALSE(button->IsHighlighted());
}

// Drawn pieces record their draws; the label's draw is its text draw.
TEST_F(Button2DTest, AHiddenButtonIsNeitherDrawnNorHit) {
    uInterface::Composed window(nullptr);
    auto* button = new Button2D(&window, "b");
    button->SetPosition2D(0.0f, 0.0f);
    window.Update();
    int px = 0, py = 0;
    // Taken while the button is visible. Hiding does not move it, so the same pixel serves for
    // every check below.
    Button2DPieceCentre(button->GetPieces()[1], &px, &py);
    // Empties the record, so that the lines read next come from this one draw.
    Forget();
    button->Render();
    EXPECT_FALSE(Lines().empty());
    button->SetVisible(false);
    Forget();
    button->Render();
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(button->HitTest(RayAt(px, py)));
    EXPECT_EQ(window.GetComponentAtRay(RayAt(px, py)), nullptr);
    button->SetVisible(true);
    // Showing the button again is enough for a hit, with no further update of the window.
    EXPECT_TRUE(button->HitTest(RayAt(px, py)));
}

TEST_F(Button2DTest, HighlightingWithTheCurrentValueNotifiesNothing) {
    uInterface::Composed window(nullptr);
    auto* button = new Button2D(&window, "b");
    struct Case {
        bool set;
        bool notified;
    };
    // The rows depend on their order, as each starts from the state the one before left. The
    // button begins unlit, so the first false is no change, and only the second and fourth rows
    // flip the value.
    const Case cases[] = {{false, false}, {true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        // A change in the button also marks its window. Both marks are cleared each time, or the
        // third row would still see the one left by the second.
        window.ClearChanged();
        button->ClearChanged();
        button->SetHighlighted(c.set);
        EXPECT_EQ(button->HasChanged(), c.notified);
        EXPECT_EQ(window.HasChanged(), c.notified);
        EXPECT_EQ(button->IsHighlighted(), c.set);
    }
}

TEST_F(Button2DTest, ANewCaptionOrLabelBuildsTheRowAgain) {
    uInterface::Composed window(nullptr);
    auto* button = new Button2D(&window, "b");
    // Middling, long, then very short, so the row has to grow and then shrink.
    const char* captions[] = {"Aceptar", "Un texto bastante largo para el boton", "X"};
    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        button->SetCaption(caption);
        EXPECT_EQ(button->GetLabel()->GetText(), caption);
        const int centre = Button2D::CentreCountFor(button->GetLabel()->GetTextWidth());
        EXPECT_EQ(button->GetCentreCount(), centre);
        EXPECT_EQ(button->GetPieces().size(), static_cast<std::size_t>(centre) + 2);
        // The old pieces were removed from the children, not left behind.
        EXPECT_EQ(button->GetChildCount(), centre + 2);
    }
    // Made without a parent and handed over through SetLabel. It does not join the children, so
    // the count stays at the centre pieces plus two caps.
    auto* label = new uInterface::Text3D(nullptr, "mine", "Otro", 1, 0, uInterface::TEXT_JUSTIFY_LEFT, false);
    button->SetLabel(label);
    EXPECT_EQ(button->GetLabel(), label);
    EXPECT_EQ(button->GetChildCount(), button->GetCentreCount() + 2);
}

TEST_F(Button2DTest, AButtonTakesItsWindowsDepthForItsPiecesAndItsLabel) {
    uInterface::Composed window(nullptr);
    window.SetDepth(25.5f);  // the window's own depth becomes 25
    auto* button = new Button2D(&window, "b");
    // The button takes half a unit off the window's 25. Pieces and label hold that same 24.5, so
    // the half is not taken off again on the way down.
    EXPECT_FLOAT_EQ(button->GetDepth(), 24.5f);
    EXPECT_FLOAT_EQ(button->GetLabel()->GetDepth(), 24.5f);
    for (PulsableIcon* piece : button->GetPieces()) EXPECT_FLOAT_EQ(piece->GetDepth(), 24.5f);
    // A later change follows the same rule: 40 becomes 39.5 for the whole row.
    button->SetDepth(40.0f);
    EXPECT_FLOAT_EQ(button->GetLabel()->GetDepth(), 39.5f);
    for (PulsableIcon* piece : button->GetPieces()) EXPECT_FLOAT_EQ(piece->GetDepth(), 39.5f);
}

}  // namespace
