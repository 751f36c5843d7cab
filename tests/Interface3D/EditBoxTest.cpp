// The edit box: its text and caret, the one focus record of the interface, its pieces and its
// pick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Interface3D/EditBox3D.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/Text3D.h"

namespace {

using uInterface::EditBox3D;

// The focus record is static and thus shared by the tests, so one test could disturb the next. The
// fixture checks after each test that it has been cleared.
class EditBoxTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PutWindowTexture("Work In Progress.dds", 16, 16);
    }
    void TearDown() override {
        // The boxes are locals of the test or children of a local window, so they are gone by now.
        // A record still set would point to a destroyed box.
        EXPECT_EQ(EditBox3D::GetFocusedEditBox(), nullptr) << "a test left a focus record behind";
        UITest::TearDown();
    }
    // The pixel at the middle of a piece.
    void EditBoxPieceCentre(uInterface::Imagen3D* piece, int* px, int* py) {
        // Pieces are placed by their top left corner with y growing upwards, hence the plus for x
        // and the minus for y.
        const vector3<float> p = piece->GetPosition3D();
        PixelOf({p.x + piece->GetWidth() * 0.5f, p.y - piece->GetHeight() * 0.5f, p.z}, px, py);
    }
};

TEST_F(EditBoxTest, ABoxWithoutALabelMakesItsCaption) {
    struct Case {
        bool numeric;
        const char* text;
        std::int32_t justification;
    };
    // With no label given, the numeric flag chooses both the first text and its justification: a
    // centred "0.0" for numbers, a left-aligned "text" otherwise.
    const Case cases[] = {{true, "0.0", uInterface::TEXT_JUSTIFY_CENTRE}, {false, "text", uInterface::TEXT_JUSTIFY_LEFT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uInterface::Composed window(nullptr);
        auto* box = new EditBox3D(&window, "eb", nullptr, 3, c.numeric, true);
        EXPECT_EQ(box->GetType(), uInterface::UI_TYPE_EDITBOX3D);
        EXPECT_EQ(box->GetText(), c.text);
        ASSERT_NE(box->GetLabel(), nullptr);
        EXPECT_STREQ(box->GetLabel()->GetName(), "Edit Caption");
        EXPECT_EQ(box->GetLabel()->GetParent(), box);
        EXPECT_EQ(box->GetLabel()->GetText(), c.text);
        EXPECT_EQ(box->GetLabel()->GetJustification(), c.justification);
        EXPECT_FALSE(box->GetLabel()->IsFocusable());
        EXPECT_EQ(box->GetChildCount(), 0);  // the pieces and the caption are not shown as children
        const auto& pieces = box->GetPieces();
        // A size of 3 gives five pieces: three middle ones between a start and an end piece.
        ASSERT_EQ(pieces.size(), 5u);
        EXPECT_STREQ(pieces.front()->GetName(), "Ini_Box_Editable");
        EXPECT_STREQ(pieces[2]->GetName(), "Centro_Box_Editable");
        EXPECT_STREQ(pieces.back()->GetName(), "Fin_Box_Editable");
        for (auto* piece : pieces) EXPECT_FALSE(piece->IsFocusable());
    }
}

TEST_F(EditBoxTest, FocusAddsOneCaretSlotAndTakesOnlyThatSlotAway) {
    enum Op { FOCUS, UNFOCUS, EMPTY };
    struct Case {
        const char* name;
        const char* start;
        // Applied from left to right to one box, so a row can repeat a step or change the text in
        // the middle of a focus.
        std::vector<Op> ops;
        const char* text;
        bool focused;
    };
    const Case cases[] = {
        {"focus", "ab", {FOCUS}, "ab|", true},
        {"focus twice: one caret", "ab", {FOCUS, FOCUS}, "ab|", true},
        {"unfocus", "ab", {FOCUS, UNFOCUS}, "ab", false},
        {"unfocus twice", "ab", {FOCUS, UNFOCUS, UNFOCUS}, "ab", false},
        {"unfocus without focus", "ab", {UNFOCUS}, "ab", false},
        {"caret only", "", {FOCUS, UNFOCUS, FOCUS}, "|", true},
        {"unfocus an emptied text", "ab", {FOCUS, EMPTY, UNFOCUS}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditBox3D box(nullptr, "eb", nullptr, 2, false, true);
        box.SetText(c.start);
        for (Op op : c.ops) {
            if (op == FOCUS) box.SetFocus(true);
            if (op == UNFOCUS) box.SetFocus(false);
            // Emptying the text during a focus takes the caret slot with it. The unfocus that
            // follows must then cope with a text that has no last character to remove.
            if (op == EMPTY) box.SetText("");
        }
        EXPECT_EQ(box.GetText(), c.text);
        // An emptied box shows a blank.
        EXPECT_EQ(box.GetLabel()->GetText(), *c.text ? c.text : " ");
        EXPECT_EQ(box.IsFocused(), c.focused);
        EXPECT_EQ(box.HasKeyboardFocus(), c.focused);
        // The static record has to agree with the box's own state, and it names this very box, not
        // just any box.
        EXPECT_EQ(EditBox3D::GetFocusedEditBox(), c.focused ? &box : nullptr);
        // Some rows end focused. Giving up the focus here starts the next row with a cleared
        // record.
        box.SetFocus(false);
    }
}

TEST_F(EditBoxTest, TheCaretBlinksAfterMoreThan350Milliseconds) {
    EditBox3D box(nullptr, "eb", nullptr, 2, false, true);
    box.SetText("ab");
    // The clock is set before the focus, because the first blink is counted from that moment.
    uitest::g_fakeTime = 1000;
    box.SetFocus(true);
    struct Case {
        int time;
        const char* text;
    };
    // The caret flips only when more than 350 ms have passed since the last flip. From 1000, 1350
    // is exactly 350 and changes nothing, while 1351 hides it. At 1600 only 249 have passed, and
    // 1702 and 2053 each come 351 after the flip before.
    const Case cases[] = {{1350, "ab|"}, {1351, "ab "}, {1600, "ab "}, {1702, "ab|"}, {2053, "ab "}};
    for (const Case& c : cases) {
        uitest::g_fakeTime = c.time;
        box.Update();
        EXPECT_EQ(box.GetText(), c.text) << "at " << c.time;
    }
    // Unfocusing with the caret hidden takes the blank slot away.
    box.SetFocus(false);
    EXPECT_EQ(box.GetText(), "ab");
}

TEST_F(EditBoxTest, TheValueIsTheTextReadAsANumber) {
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that is no part of a number, so a caret or the blank of
    // a hidden caret does no harm: "7|" gives 7. Text without a leading number, or no text, gives
    // 0.
    const Case cases[] = {{"12.5", 12.5}, {"7|", 7.0}, {" 3", 3.0}, {"abc", 0.0}, {"", 0.0}, {"-0.25 ", -0.25}};
    EditBox3D box(nullptr, "eb", nullptr, 2, true, true);
    for (const Case& c : cases) {
        box.SetText(c.text);
        EXPECT_DOUBLE_EQ(box.GetValue(), c.value) << c.text;
    }
}

TEST_F(EditBoxTest, ALongTextIsCutAtTheBuffer) {
    EditBox3D box(nullptr, "eb", nullptr, 2, false, true);
    // The text is longer than kMaxText, so the box keeps exactly that many characters and drops
    // the rest.
    box.SetText(std::string(600, 'x').c_str());
    EXPECT_EQ(box.GetText().size(), EditBox3D::kMaxText);
    // A null pointer is accepted and counts as an empty text.
    box.SetText(nullptr);
    EXPECT_EQ(box.GetText(), "");
}

TEST_F(EditBoxTest, PiecesLieSideBySideAndTheBoxIsHitOnAnyOfThem) {
    uInterface::Composed window(nullptr);
    auto* box = new EditBox3D(&window, "eb", nullptr, 3, true, true);
    box->SetPosition2D(1.0f, 2.0f);
    // The update of the window reaches the box and lays out its pieces, whose positions and widths
    // are read next.
    window.Update();
    const auto& pieces = box->GetPieces();
    const float w = pieces.front()->GetWorldWidth();
    EXPECT_NEAR(w, 0.4f, 1e-4f);  // a square picture 0.5 high, 0.4 of its proportion wide
    // Three middle pieces and two ends make five, so the box is 5 times 0.4, or 2.0, wide.
    EXPECT_NEAR(box->GetTotalWidth(), w * 5.0f, 1e-4f);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Each piece begins where the one before it ends: with the box at x = 1 the last, i = 4,
        // starts at 2.6.
        EXPECT_NEAR(pieces[i]->GetPosition2D().x, 1.0f + w * static_cast<float>(i), 1e-5f);
        EXPECT_NEAR(pieces[i]->GetPosition2D().y, 2.0f, 1e-5f);
    }
    for (std::size_t i : {std::size_t{0}, std::size_t{2}, pieces.size() - 1}) {
        int px = 0, py = 0;
        EditBoxPieceCentre(pieces[i], &px, &py);
        EXPECT_TRUE(box->HitTest(RayAt(px, py))) << i;
        // A pick through the window answers the box and not the piece that was struck.
        EXPECT_EQ(window.GetComponentAtRay(RayAt(px, py)), box) << i;
    }
    int px = 0, py = 0;
    // The box's top edge is at y = 2, so a point at y = 5 is well above it.
    PixelOf({1.0f, 5.0f, 101.0f}, &px, &py);
    EXPECT_FALSE(box->HitTest(RayAt(px, py)));
    // This pixel is on the box and is used twice below, so both misses come from the box not
    // taking the mouse and not from the place.
    EditBoxPieceCentre(pieces[1], &px, &py);
    box->SetAcceptsMouse(false);
    EXPECT_FALSE(box->HitTest(RayAt(px, py)));
    // It stands at the same place as the first box but is built with false as the last argument.
    // It has no parent, so it is updated directly.
    EditBox3D readOnly(nullptr, "ro", nullptr, 3, true, false);
    readOnly.SetPosition2D(1.0f, 2.0f);
    readOnly.Update();
    EXPECT_FALSE(readOnly.HitTest(RayAt(px, py)));
}

TEST_F(EditBoxTest, AGivenLabelStaysItsOwners) {
    // The label is declared outside the inner block and so outlives the box. It can be read
    // afterwards only if the box does not delete a label it was given.
    uInterface::Text3D label(nullptr, "mine", "x", 1, 0, uInterface::TEXT_JUSTIFY_LEFT, false);
    {
        EditBox3D box(nullptr, "eb", &label, 2, false, true);
        EXPECT_EQ(box.GetLabel(), &label);
        // The box starts from a blank of its own and does not take over the "x" already in the
        // label.
        EXPECT_EQ(box.GetText(), " ");
        box.SetText("hola");
        EXPECT_EQ(label.GetText(), "hola");
    }
    EXPECT_EQ(label.GetText(), "hola");  // still alive after the box
}

TEST_F(EditBoxTest, OneBoxAtATimeTakesTheKeys) {
    EditBox3D a(nullptr, "a", nullptr, 2, false, true);
    EditBox3D b(nullptr, "b", nullptr, 2, false, true);
    a.SetText("uno");
    b.SetText("dos");
    a.SetFocus(true);
    // Focusing the second box takes the focus from the first, whose caret slot goes too: "uno|"
    // becomes "uno" again.
    b.SetFocus(true);
    EXPECT_EQ(EditBox3D::GetFocusedEditBox(), &b);
    EXPECT_FALSE(a.IsFocused());
    EXPECT_EQ(a.GetText(), "uno");
    EXPECT_EQ(b.GetText(), "dos|");
    EditBox3D::ClearFocusedEditBox();
    EXPECT_EQ(EditBox3D::GetFocusedEditBox(), nullptr);
    // Clearing the record is a full unfocus of the box it named, so the caret leaves its text as
    // well.
    EXPECT_EQ(b.GetText(), "dos");
}

TEST_F(EditBoxTest, RemovingOrClosingClearsTheFocusedBox) {
    enum How { REMOVE_BOX, DELETE_PANEL, HIDE_WINDOW, CLEAR_WITHIN_WINDOW, CLEAR_WITHIN_BOX };
    const How cases[] = {REMOVE_BOX, DELETE_PANEL, HIDE_WINDOW, CLEAR_WITHIN_WINDOW, CLEAR_WITHIN_BOX};
    for (How how : cases) {
        SCOPED_TRACE(static_cast<int>(how));
        uInterface::Composed window(nullptr);
        // The box sits two levels below the window, so removing the panel, hiding the window and
        // clearing within the window must reach past direct children.
        auto* panel = new uInterface::Composed(&window);
        auto* box = new EditBox3D(panel, "eb", nullptr, 2, false, true);
        box->SetText("7");
        box->SetFocus(true);
        ASSERT_EQ(EditBox3D::GetFocusedEditBox(), box);
        // The box is read again only in the cases that keep it alive. After the two RemoveChild
        // cases just the static record is checked.
        switch (how) {
            case REMOVE_BOX: EXPECT_TRUE(panel->RemoveChild(box)); break;
            case DELETE_PANEL: EXPECT_TRUE(window.RemoveChild(panel)); break;
            case HIDE_WINDOW:
                window.OnHidden();
                EXPECT_FALSE(box->IsFocused());
                EXPECT_EQ(box->GetText(), "7");
                break;
            case CLEAR_WITHIN_WINDOW:
                EditBox3D::ClearFocusWithin(&window);
                EXPECT_EQ(box->GetText(), "7");
                break;
            // The component passed in counts as part of its own subtree, so naming the box itself
            // clears it.
            case CLEAR_WITHIN_BOX: EditBox3D::ClearFocusWithin(box); break;
        }
        EXPECT_EQ(EditBox3D::GetFocusedEditBox(), nullptr);
    }
}

TEST_F(EditBoxTest, ClearingAnotherSubtreeKeepsTheFocus) {
    uInterface::Composed window(nullptr);
    auto* left = new uInterface::Composed(&window);
    auto* right = new uInterface::Composed(&window);
    auto* box = new EditBox3D(left, "eb", nullptr, 2, false, true);
    box->SetFocus(true);
    EditBox3D::ClearFocusWithin(right);
    // Null names no subtree and must not be taken to mean the whole interface; the focus stays.
    EditBox3D::ClearFocusWithin(nullptr);
    EXPECT_EQ(EditBox3D::GetFocusedEditBox(), box);
    // Removing the sibling panel must not touch the record either, since the focused box lies
    // under the other panel.
    EXPECT_TRUE(window.RemoveChild(right));
    EXPECT_EQ(EditBox3D::GetFocusedEditBox(), box);
    box->SetFocus(false);
}

}  // namespace
