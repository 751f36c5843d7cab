// The input box and the integer input box: editing by clicks, typing, the caret and its blink,
// horizontal scrolling, password and blank rules, drawing clipped to the field, the integer range.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuInputBox.h"
#include "Menus/MenuTestSupport.h"

namespace inputbox_test {

using GameMenu::CMenuInputBox;
using GameMenu::CMenuIntegerInputBox;

// Drives a text field and its integer variant through clicks, mouse moves, typed characters and
// key presses, the last two passed as small zero-ended records. A click inside starts editing and
// one outside ends it. The mouse move offered per frame also runs the caret's blink, so a test
// that wants a caret advances the clock and moves the mouse before drawing. The caret index, the
// first visible character and the text area work together to decide what is drawn. The integer box
// adds a range that a click outside enforces.
class InputBoxTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        normal = Picture("field"), active = Picture("fieldActive");
        Advance(0);
    }
    // 138 x 20 pixels at (102, 153), at most 15 characters.
    std::unique_ptr<CMenuInputBox> Make(int maxLength = 15) {
        return std::make_unique<CMenuInputBox>(normal, active, 0.1f, 0.2f, 0.134765625f, 0.026041666f, maxLength);
    }
    // Feeds OnChar directly and needs no click first: the box takes characters whether or not it
    // is being edited.
    static void Type(CMenuInputBox& box, const std::string& text) {
        for (char c : text) {
            const char typed[2] = {c, 0};
            box.OnChar(typed);
        }
    }
    static void Key(CMenuInputBox& box, unsigned char code, int times = 1) {
        // The first byte is the key code and the 0 ends the record. A count of zero presses
        // nothing, which the typing cases rely on.
        const char record[2] = {char(code), 0};
        for (int i = 0; i < times; ++i) box.OnKeyPressed(record);
    }
    static constexpr float kInX = 150.0f, kInY = 160.0f, kOutX = 600.0f, kOutY = 600.0f;
    static constexpr unsigned char kLeft = 0x25, kRight = 0x27;
    TRefPtr<CTexture> normal, active;
};

TEST_F(InputBoxTest, TheFieldAndItsTextAreaAreSnappedToPixels) {
    auto box = Make();
    EXPECT_EQ(box->GetSprite().GetPixelX(), 102);
    EXPECT_EQ(box->GetSprite().GetPixelY(), 153);
    EXPECT_EQ(box->GetSprite().GetPixelWidth(), 138);
    EXPECT_EQ(box->GetSprite().GetPixelHeight(), 20);
    // The text starts 0.004 x 1024 = 4.096 pixels in from the snapped edge, counted from the
    // middle of pixel 102. The clip's left edge is the same 106.596 cut to 106.
    EXPECT_FLOAT_EQ(box->GetTextX(), 102.5f + 4.096f);
    EXPECT_FLOAT_EQ(box->GetTextY(), 153.5f);
    EXPECT_EQ(box->GetClipRect().left, 106);
    EXPECT_EQ(box->GetClipRect().top, 153);
    EXPECT_EQ(box->GetClipRect().width, 138);
    EXPECT_EQ(box->GetClipRect().height, 20);
    EXPECT_FALSE(box->IsEditing());
    EXPECT_FALSE(box->IsActive());
    EXPECT_EQ(box->GetShownTexture(), normal.Get());
}

TEST_F(InputBoxTest, AClickInsideStartsEditingAndAClickOutsideEndsIt) {
    auto box = Make();
    EXPECT_TRUE(box->OnMouseMove(kInX, kInY));
    EXPECT_EQ(box->GetShownTexture(), active.Get());
    EXPECT_FALSE(box->OnMouseMove(kOutX, kOutY));
    EXPECT_EQ(box->GetShownTexture(), normal.Get());
    EXPECT_TRUE(box->OnClick(kInX, kInY));
    EXPECT_TRUE(box->IsEditing());
    EXPECT_FALSE(box->OnMouseMove(kOutX, kOutY));
    EXPECT_EQ(box->GetShownTexture(), active.Get()) << "lit while editing";
    EXPECT_FALSE(box->OnClick(kOutX, kOutY));
    EXPECT_FALSE(box->IsEditing());
    EXPECT_FALSE(box->IsCaretVisible());
    // Locks the field: the inside point that worked above is refused for clicks and moves alike
    // until Enable.
    box->ResetState();
    EXPECT_FALSE(box->OnClick(kInX, kInY));
    EXPECT_FALSE(box->OnMouseMove(kInX, kInY));
    EXPECT_FALSE(box->IsEditing());
    box->Enable();
    EXPECT_TRUE(box->OnClick(kInX, kInY));
}

TEST_F(InputBoxTest, TypingInsertsAtTheCaretAndBackspaceRemovesTheCharacterBeforeIt) {
    struct Case {
        const char* what;
        const char* start;
        // Left presses from the end of the text, where SetText leaves the caret; a negative count
        // means right presses instead.
        int lefts;
        const char* typed;  // '\b' is backspace
        const char* result;
        int caret;
    } const cases[] = {
        {"insert in the middle", "abcd", 2, "X", "abXcd", 3},
        {"backspace in the middle", "abcd", 2, "\b", "acd", 1},
        {"backspace at the start", "abcd", 4, "\b", "abcd", 0},
        {"right past the end does nothing", "ab", -3, "c", "abc", 3},
        {"insert at the start", "bc", 2, "a", "abc", 1},
        {"enter, tab and escape are no text", "ab", 0, "\r\t\x1b", "ab", 2},
    };
    for (const Case& c : cases) {
        auto box = Make();
        box->SetText(c.start);
        if (c.lefts >= 0) {
            Key(*box, kLeft, c.lefts);
        } else {
            Key(*box, kRight, -c.lefts);
        }
        // In the second case the caret has gone from 4 to 2; backspace takes out the b before it,
        // which leaves acd with the caret at 1.
        Type(*box, c.typed);
        EXPECT_EQ(box->GetText(), c.result) << c.what;
        EXPECT_EQ(box->GetCaret(), c.caret) << c.what;
    }
}

TEST_F(InputBoxTest, OnlyTheArrowKeysAreUsed) {
    auto box = Make();
    box->SetText("ab");
    const char left[2] = {char(kLeft), 0}, escape[2] = {27, 0}, up[2] = {0x26, 0};
    EXPECT_TRUE(box->OnKeyPressed(left));
    EXPECT_FALSE(box->OnKeyPressed(escape)) << "the screen's back action still gets Escape";
    EXPECT_FALSE(box->OnKeyPressed(up));
    EXPECT_FALSE(box->OnKeyPressed(nullptr));
    EXPECT_FALSE(box->OnChar(nullptr));
    EXPECT_FALSE(box->IsActive()) << "keys never raise the flag";
}

TEST_F(InputBoxTest, BlanksBecomeUnderscoresWhenDisallowedAndTheMaximumLengthHolds) {
    auto box = Make(5);
    Type(*box, "a b");
    EXPECT_EQ(box->GetText(), "a b");
    box->DisallowSpaces();
    // The blank typed earlier stays. The new one becomes an underscore and c is the fifth
    // character, so d, e and f find no room.
    Type(*box, " cdef");
    EXPECT_EQ(box->GetText(), "a b_c") << "characters past the maximum are dropped";
    box->SetMaxLength(3);
    EXPECT_EQ(box->GetText(), "a b_c") << "existing text is not cut";
}

TEST_F(InputBoxTest, PasswordModeShowsOneAsteriskPerCharacter) {
    auto box = Make();
    box->SetPasswordMode();
    Type(*box, "secret");
    EXPECT_EQ(box->GetText(), "secret");
    box->Draw();
    ASSERT_NE(canvas.FindText("******"), nullptr);
    EXPECT_EQ(canvas.FindText("secret"), nullptr);
}

TEST_F(InputBoxTest, ALongTextScrollsToKeepTheCaretInsideAndScrollsBackOneCharacterPerKey) {
    // 7-pixel characters in a 138-pixel field after a 4-pixel inset: 19 fit before the caret.
    auto box = Make(40);
    // 19 x 7 + 4 = 137 pixels still fit in 138; a twentieth character would need 144.
    Type(*box, std::string(19, 'a'));
    EXPECT_EQ(box->GetFirstVisible(), 0);
    Type(*box, "bcd");
    EXPECT_EQ(box->GetFirstVisible(), 3);
    box->OnClick(kInX, kInY);
    Advance(10);
    // This move, after the clock step, brings up the caret. The click has not moved it: it is
    // still at index 22, behind the last character.
    box->OnMouseMove(kInX, kInY);
    ASSERT_TRUE(box->IsCaretVisible());
    box->Draw();
    const menutest::Draw* caret = canvas.FindText("|");
    ASSERT_NE(caret, nullptr);
    EXPECT_LE(caret->x, box->GetClipRect().left + box->GetClipRect().width) << "the caret stays in the field";
    EXPECT_EQ(caret->x, 106 + 19 * 7 - 3);
    const menutest::Draw* shown = canvas.FindText(std::string(16, 'a') + "bcd");
    EXPECT_NE(shown, nullptr) << "the text is shown from the first visible character";
    Key(*box, kLeft, 18);
    EXPECT_EQ(box->GetCaret(), 4);
    EXPECT_EQ(box->GetFirstVisible(), 3) << "moving inside the shown text does not scroll";
    // Reaching the first shown character scrolls back one character, and so on per key.
    for (int first : {2, 1, 0, 0}) {
        // The caret runs through 3, 2, 1 and 0. At 3 it meets the first visible character and
        // pulls that back to 2; at the end there is nothing left to scroll.
        Key(*box, kLeft);
        EXPECT_EQ(box->GetFirstVisible(), first) << "caret " << box->GetCaret();
    }
    EXPECT_EQ(box->GetCaret(), 0);
    Key(*box, kRight, 21);
    EXPECT_EQ(box->GetFirstVisible(), 21 - 19) << "right scrolls as far as needed";
}

TEST_F(InputBoxTest, SetTextStartsTheFieldAgainFromItsFirstCharacter) {
    auto box = Make(40);
    Type(*box, std::string(30, 'x'));
    // 30 characters leave 11 scrolled out. If the shorter text kept that offset, it would be drawn
    // from beyond its own end.
    ASSERT_GT(box->GetFirstVisible(), 0);
    box->SetText("short");
    EXPECT_EQ(box->GetFirstVisible(), 0);
    EXPECT_EQ(box->GetCaret(), 5);
    box->Draw();
    EXPECT_NE(canvas.FindText("short"), nullptr);
    box->SetText(std::string(25, 'y'));
    EXPECT_EQ(box->GetFirstVisible(), 25 - 19) << "a long text shows its end, where the caret is";
}

TEST_F(InputBoxTest, TypingAndClearRaiseTheFlagSetTextDoesNot) {
    auto box = Make();
    box->SetText("abc");
    EXPECT_FALSE(box->IsActive());
    Type(*box, "d");
    EXPECT_TRUE(box->IsActive());
    // Cleared between the steps so that backspace, and after it Clear, has to raise the flag by
    // itself.
    box->ClearActive();
    Type(*box, "\b");
    EXPECT_TRUE(box->IsActive());
    box->ClearActive();
    box->Clear();
    EXPECT_TRUE(box->IsActive());
    EXPECT_EQ(box->GetText(), "");
    EXPECT_EQ(box->GetCaret(), 0);
}

TEST_F(InputBoxTest, TheCaretBlinksFiveHundredMillisecondsOnAndOffWhileEditing) {
    auto box = Make();
    box->OnClick(kInX, kInY);
    struct Step {
        DWORD ms;
        // Counted from the click, the checks fall at 100, 499, 500, 999, 1000 and 1500 ms, so both
        // changes at 500 and 1000 are caught to the millisecond.
        bool visible;
    } const steps[] = {{100, true}, {399, true}, {1, false}, {499, false}, {1, true}, {500, false}};
    // The screen offers the mouse once a frame; frames of at most 50 ms.
    auto frames = [&](DWORD ms) {
        while (ms > 0) {
            const DWORD step = ms < 50 ? ms : 50;
            Advance(step);
            box->OnMouseMove(kOutX, kOutY);
            ms -= step;
        }
    };
    for (const Step& s : steps) {
        frames(s.ms);
        EXPECT_EQ(box->IsCaretVisible(), s.visible) << s.ms;
    }
    box->OnClick(kOutX, kOutY);
    frames(500);
    EXPECT_FALSE(box->IsCaretVisible());
    // Editing was off for 500 ms in between; the blink counts from this new click and not from the
    // first one.
    box->OnClick(kInX, kInY);
    frames(100);
    EXPECT_TRUE(box->IsCaretVisible()) << "the blink starts again with editing";
}

TEST_F(InputBoxTest, DrawingClipsTheTextAndTheCaretToTheField) {
    auto box = Make();
    box->SetText("ab");
    Key(*box, kLeft);
    box->OnClick(kInX, kInY);
    Advance(10);
    box->OnMouseMove(kInX, kInY);
    box->Draw();
    // Field, clip on, text, caret, clip off. The clip has to be lifted last, or whatever is drawn
    // next would be cut to this field.
    ASSERT_EQ(canvas.draws.size(), 5u);
    EXPECT_EQ(canvas.draws[0].kind, menutest::Draw::Sprite);
    EXPECT_EQ(canvas.draws[0].texture, active.Get());
    EXPECT_EQ(canvas.draws[1].kind, menutest::Draw::Scissor);
    EXPECT_EQ(canvas.draws[1].x, 106);
    EXPECT_EQ(canvas.draws[1].y, 153);
    // For a scissor entry, right and bottom hold the width and height and not the far edges.
    EXPECT_EQ(canvas.draws[1].right, 138);
    EXPECT_EQ(canvas.draws[1].bottom, 20);
    EXPECT_EQ(canvas.draws[2].text, "ab");
    EXPECT_EQ(canvas.draws[2].x, 106);
    EXPECT_EQ(canvas.draws[2].colour, GameMenu::kTextGold);
    EXPECT_EQ(canvas.draws[2].fontHeight, 15);
    EXPECT_EQ(canvas.draws[3].text, "|");
    // The bar sits 3 pixels left of the boundary after the first character, at 110. With no
    // character before it the shift is left out, as the check at 106 below shows.
    EXPECT_EQ(canvas.draws[3].x, 106 + 7 - 3);
    EXPECT_EQ(canvas.draws[4].kind, menutest::Draw::NoScissor);
    canvas.draws.clear();
    Key(*box, kLeft);
    box->Draw();
    EXPECT_EQ(canvas.FindText("|")->x, 106) << "a caret before the first character sits at the text's start";
}

TEST_F(InputBoxTest, MovingAndResizingCarryTheTextAreaAlong) {
    auto box = Make();
    box->ScrollBy(0.25f);
    EXPECT_FLOAT_EQ(box->GetTextY(), 153.5f + 192.0f);
    EXPECT_TRUE(box->OnClick(kInX, kInY + 192.0f));
    box->SetPosition(0.5f, 0.5f);
    // SetPosition replaces the scrolled place instead of adding to it: 0.504 x 1024 = 516.096,
    // which is the 516 found in the scissor below.
    EXPECT_FLOAT_EQ(box->GetTextX(), (0.5f + 0.004f) * 1024.0f);
    EXPECT_FLOAT_EQ(box->GetTextY(), 384.0f);
    box->SetWidth(0.25f);
    EXPECT_EQ(box->GetSprite().GetPixelWidth(), 256);
    EXPECT_EQ(box->GetClipRect().width, 256);
    box->Draw();
    EXPECT_EQ(canvas.Of(menutest::Draw::Scissor)[0].x, 516);
    EXPECT_EQ(canvas.Of(menutest::Draw::Scissor)[0].y, 384);
}

// Inherits the pictures, helpers and test points. Being a fixture of its own, it does not run the
// plain box's tests again.
class IntegerInputBoxTest : public InputBoxTest {
protected:
    std::unique_ptr<CMenuIntegerInputBox> MakeInteger(int minimum, int maximum) {
        return std::make_unique<CMenuIntegerInputBox>(normal, active, 0.1f, 0.2f, minimum, maximum);
    }
};

TEST_F(IntegerInputBoxTest, AClickOutsideBringsTheValueIntoItsRange) {
    struct Case {
        const char* text;
        // The text after the click outside. 99999999999 goes to the minimum and not the maximum,
        // because it does not fit into 32 bits and so counts as unreadable.
        const char* shown;
        int value;
    } const cases[] = {
        {"40", "16", 16}, {"0", "1", 1}, {"7", "7", 7}, {"16", "16", 16}, {"", "1", 1}, {"99999999999", "1", 1},
    };
    for (const Case& c : cases) {
        auto box = MakeInteger(1, 16);
        EXPECT_EQ(box->GetSprite().GetPixelWidth(), 138);
        EXPECT_EQ(box->GetMaxLength(), 15);
        EXPECT_TRUE(box->OnClick(kInX, kInY));
        box->SetText(c.text);
        EXPECT_TRUE(box->OnClick(kInX, kInY)) << "a click inside keeps editing and does not clamp";
        EXPECT_EQ(box->GetText(), c.text);
        // The click is reported as unused, yet it has an effect: the text itself is rewritten, for
        // example from 40 to 16.
        EXPECT_FALSE(box->OnClick(kOutX, kOutY));
        EXPECT_EQ(box->GetText(), c.shown) << c.text;
        EXPECT_EQ(box->GetValue(), c.value) << c.text;
    }
}

TEST_F(IntegerInputBoxTest, AnUnreadableTextReadsAsTheMinimum) {
    auto box = MakeInteger(3, 9);
    EXPECT_EQ(box->GetValue(), 3) << "empty";
    // One more than the largest signed 32-bit integer.
    box->SetText("2147483648");
    EXPECT_EQ(box->GetValue(), 3) << "beyond 32 bits";
    // SetValue writes what it is given, even below the minimum of 3, and GetValue reads it back
    // unchanged; ClampValue is what applies the range.
    box->SetValue(-5);
    EXPECT_EQ(box->GetText(), "-5");
    EXPECT_EQ(box->GetValue(), -5);
    box->ClampValue();
    EXPECT_EQ(box->GetText(), "3");
}

TEST_F(IntegerInputBoxTest, OnlyDigitsAreTypedAndEnterEndsEditingWithoutClamping) {
    auto box = MakeInteger(1, 16);
    box->OnClick(kInX, kInY);
    Type(*box, "4a- +0x");
    EXPECT_EQ(box->GetText(), "40");
    Type(*box, "\b");
    EXPECT_EQ(box->GetText(), "4");
    Type(*box, "5\r");
    EXPECT_FALSE(box->IsEditing());
    EXPECT_FALSE(box->IsCaretVisible());
    // 45 exceeds the maximum of 16 and stays; the range is applied by a click outside or by
    // ClampValue.
    EXPECT_EQ(box->GetText(), "45");
    EXPECT_TRUE(box->IsActive());
}

}  // namespace inputbox_test
