// The key-binding box: arming by a click, taking a key with the modifier held, refusing a key
// another action holds, the display character, drawing the prompt and the binding.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuActionInputBox.h"
#include "Menus/MenuTestSupport.h"

namespace actionbox_test {

using GameMenu::CMenuActionInputBox;
using GameMenu::KeyBinding;

// Each test drives a box by the same path: a click arms it, CaptureKey() offers a key,
// CaptureChar() may add the display character, and CommitBinding() writes the result to the list.
// The box edits its own copy, so tests compare GetInput() with bindings.list to tell an edit from
// a commit.
class ActionInputBoxTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        normal = Picture("key"), second = Picture("keyHovered");
        Texts({{11500, "Press a key"}});
        // Action 4 is the one the box edits by default; action 7 holds Shift+D as the rival for
        // the conflict test.
        bindings.Bind(4, 'W');
        bindings.Bind(7, 'D', KeyBinding::kModifierShift);
    }
    std::unique_ptr<CMenuActionInputBox> Make(int action = 4) {
        // The position is a fraction of a 1024 x 768 screen: 0.5 gives x = 512, and 0.3 gives
        // 230.4, cut to 230.
        return std::make_unique<CMenuActionInputBox>(normal, second, 0.5f, 0.3f, action);
    }
    static bool Key(CMenuActionInputBox& box, int code) {
        // The code travels as a single char. Where char is signed, 0xBA arrives as -70, so the box
        // has to read it back as unsigned.
        const char record[2] = {char(code), 0};
        return box.CaptureKey(record);
    }
    static bool Char(CMenuActionInputBox& box, char c) {
        const char text[2] = {c, 0};
        return box.CaptureChar(text);
    }
    // Arms the box with a click inside it.
    void Arm(CMenuActionInputBox& box) {
        // A failed assertion here leaves only this helper; the calling test still runs on.
        ASSERT_TRUE(box.OnClick(kInX, kInY));
        ASSERT_TRUE(box.IsCapturing());
    }
    // The inside point lies in the box's area, x 512 to 662 and y 230 to 254.
    static constexpr float kInX = 520.0f, kInY = 240.0f, kOutX = 10.0f, kOutY = 10.0f;
    TRefPtr<CTexture> normal, second;
    menutest::FakeKeyBindings bindings;
};

TEST_F(ActionInputBoxTest, ANewBoxShowsTheListsBindingAndStartsChanged) {
    auto box = Make();
    EXPECT_EQ(box->GetSprite().GetPixelX(), 512);
    EXPECT_EQ(box->GetSprite().GetPixelY(), 230);
    EXPECT_EQ(box->GetSprite().GetPixelWidth(), 150);
    EXPECT_EQ(box->GetSprite().GetPixelHeight(), 24);
    EXPECT_EQ(box->GetText(), "W");
    EXPECT_EQ(box->GetInput().key, 'W');
    EXPECT_TRUE(box->IsActive()) << "until the page clears the flags";
    EXPECT_FALSE(box->IsCapturing());
    EXPECT_FALSE(box->IsWaitingForChar());
}

TEST_F(ActionInputBoxTest, AClickInsideArmsTheBoxAndAClickAnywhereElseDisarmsIt) {
    auto box = Make();
    EXPECT_TRUE(box->OnMouseMove(kInX, kInY));
    EXPECT_EQ(box->GetShownTexture(), second.Get());
    EXPECT_FALSE(box->OnMouseMove(kOutX, kOutY));
    EXPECT_EQ(box->GetShownTexture(), normal.Get());
    Arm(*box);
    // The return value tells only whether the mouse is inside; the picture also depends on
    // capturing, so the two disagree here.
    EXPECT_FALSE(box->OnMouseMove(kOutX, kOutY));
    EXPECT_EQ(box->GetShownTexture(), second.Get()) << "lit while capturing";
    EXPECT_FALSE(box->OnClick(kOutX, kOutY));
    EXPECT_FALSE(box->IsCapturing());
}

TEST_F(ActionInputBoxTest, AModifierAloneKeepsTheBoxCapturing) {
    auto box = Make();
    Arm(*box);
    bindings.down = {KeyBinding::kModifierShift};
    // A modifier goes down before the key it belongs to. Taking it as the key would end the
    // capture before that key arrives.
    for (int modifier : {16, 17, 164, 165}) {
        EXPECT_TRUE(Key(*box, modifier)) << modifier;
        EXPECT_TRUE(box->IsCapturing()) << modifier;
        EXPECT_FALSE(box->IsWaitingForChar()) << modifier;
        EXPECT_EQ(box->GetInput(), bindings.list[4]) << "the binding, modifier included, is unchanged";
    }
}

// One modifier at most is stored, and -1 means none. With two held, Shift gives way: Shift with
// left Alt stores left Alt, and Shift with Control stores Control.
TEST_F(ActionInputBoxTest, AKeyTakesTheModifierHeldWithIt) {
    struct Case {
        std::vector<int> down;
        int modifier;
    } const cases[] = {
        {{}, -1},
        {{KeyBinding::kModifierShift}, KeyBinding::kModifierShift},
        {{KeyBinding::kModifierControl}, KeyBinding::kModifierControl},
        {{KeyBinding::kModifierRightAlt}, KeyBinding::kModifierRightAlt},
        {{KeyBinding::kModifierShift, KeyBinding::kModifierLeftAlt}, KeyBinding::kModifierLeftAlt},
        {{KeyBinding::kModifierShift, KeyBinding::kModifierControl}, KeyBinding::kModifierControl},
    };
    for (const Case& c : cases) {
        auto box = Make();
        // A new box starts with the flag raised, so without this the IsActive() check below would
        // pass even if the key did not raise it.
        box->ClearActive();
        Arm(*box);
        bindings.down = c.down;
        EXPECT_TRUE(Key(*box, 'Q'));
        EXPECT_FALSE(box->IsCapturing());
        EXPECT_TRUE(box->IsWaitingForChar());
        EXPECT_TRUE(box->IsActive());
        EXPECT_EQ(box->GetInput().key, 'Q');
        EXPECT_EQ(box->GetInput().modifier, c.modifier);
        // The key code stands in as the display character until CaptureChar() brings one.
        EXPECT_EQ(box->GetInput().keyChar, 'Q');
        EXPECT_EQ(bindings.list[4].key, 'W') << "the list changes only on commit";
    }
}

TEST_F(ActionInputBoxTest, AKeyAnotherActionHoldsWithTheSameModifierIsRefused) {
    auto box = Make();
    // Control differs both from no modifier and from the Shift held below, so a refusal that
    // dropped the old modifier or kept the new one would show up. The box has its own copy and
    // sees this edit only after RefreshFromList().
    bindings.list[4].modifier = KeyBinding::kModifierControl;
    box->RefreshFromList();
    const KeyBinding before = box->GetInput();
    box->ClearActive();
    Arm(*box);
    bindings.down = {KeyBinding::kModifierShift};
    // Shift+D belongs to action 7. The refusal also ends the capture, so the box must be armed
    // again for the next try.
    EXPECT_FALSE(Key(*box, 'D'));
    EXPECT_FALSE(box->IsCapturing());
    EXPECT_FALSE(box->IsWaitingForChar());
    EXPECT_EQ(box->GetInput(), before) << "the old binding, modifier included";
    EXPECT_EQ(box->GetText(), "57+W");
    EXPECT_FALSE(box->IsActive());
    // The same key with another modifier is free.
    Arm(*box);
    bindings.down = {};
    EXPECT_TRUE(Key(*box, 'D'));
    EXPECT_EQ(box->GetText(), "D");
}

TEST_F(ActionInputBoxTest, KeyCodesAboveOneHundredAndTwentySevenArePositive) {
    auto box = Make();
    // 0x80 is the lowest code that turns negative in a signed char.
    for (int code : {0xBA, 0xDE, 0xFF, 0x80}) {
        // From the second round on, the box still waits for the character of the previous key; a
        // click arms it again all the same.
        Arm(*box);
        EXPECT_TRUE(Key(*box, code)) << code;
        EXPECT_EQ(box->GetInput().key, code) << code;
        EXPECT_EQ(box->GetInput().keyChar, code) << code;
    }
    bindings.Bind(9, 0xBA);
    Arm(*box);
    EXPECT_FALSE(Key(*box, 0xBA)) << "a conflict is found for a high code too";
}

TEST_F(ActionInputBoxTest, TheCharacterAfterAnAcceptedKeyBecomesTheDisplayCharacter) {
    auto box = Make();
    box->ClearActive();
    // The call returns true even when no character is taken, so only the binding and the flag show
    // whether something changed.
    EXPECT_TRUE(Char(*box, 'x')) << "no key taken: nothing changes";
    EXPECT_EQ(box->GetInput(), bindings.list[4]);
    EXPECT_FALSE(box->IsActive());
    Arm(*box);
    ASSERT_TRUE(Key(*box, 'Q'));
    EXPECT_TRUE(Char(*box, 'q'));
    EXPECT_FALSE(box->IsWaitingForChar());
    EXPECT_EQ(box->GetInput().keyChar, 'q');
    EXPECT_EQ(box->GetText(), "q");
    Arm(*box);
    ASSERT_TRUE(Key(*box, 0x20));
    EXPECT_TRUE(Char(*box, ' '));
    EXPECT_EQ(box->GetInput().keyChar, 255) << "a blank is kept as 255";
    // The blank already ended the wait, so 'z' finds nothing to fill.
    EXPECT_TRUE(Char(*box, 'z')) << "a second character is not taken";
    EXPECT_EQ(box->GetInput().keyChar, 255);
}

TEST_F(ActionInputBoxTest, CommitWritesTheEditedBindingAndRefreshReadsTheListAgain) {
    auto box = Make();
    Arm(*box);
    bindings.down = {KeyBinding::kModifierShift};
    ASSERT_TRUE(Key(*box, 'E'));
    Char(*box, 'E');
    box->CommitBinding();
    EXPECT_EQ(bindings.list[4].key, 'E');
    EXPECT_EQ(bindings.list[4].modifier, KeyBinding::kModifierShift);
    // Changes the list behind the box, whose copy still holds Shift+E until the refresh.
    bindings.Bind(4, 'R');
    box->ClearActive();
    box->RefreshFromList();
    EXPECT_EQ(box->GetText(), "R");
    EXPECT_TRUE(box->IsActive());
    auto outside = Make(500);
    EXPECT_EQ(outside->GetText(), "") << "an action outside the list is unbound";
    // Nothing is checked afterwards: a commit for an action without a list entry only has to
    // return.
    outside->CommitBinding();
}

TEST_F(ActionInputBoxTest, DrawsThePromptWhileCapturingAndTheBindingOtherwise) {
    auto box = Make();
    box->Draw();
    // The picture is drawn first and the text over it, so draws[1] is the text.
    ASSERT_EQ(canvas.draws.size(), 2u);
    EXPECT_EQ(canvas.draws[0].texture, normal.Get());
    const menutest::Draw& text = canvas.draws[1];
    EXPECT_EQ(text.kind, menutest::Draw::TextInRect);
    EXPECT_EQ(text.text, "W");
    EXPECT_EQ(text.colour, GameMenu::kTextGold);
    EXPECT_TRUE(text.centreV);
    EXPECT_EQ(text.left, 512);
    EXPECT_EQ(text.top, 230);
    // The text rectangle is the box itself: 512 + 150 = 662 and 230 + 24 = 254.
    EXPECT_EQ(text.right, 662);
    EXPECT_EQ(text.bottom, 254);
    Arm(*box);
    canvas.draws.clear();
    box->Draw();
    EXPECT_NE(canvas.FindText("Press a key"), nullptr);
    // A scroll of 0.125 of the 768 pixel height moves the box down by 96 pixels.
    box->ScrollBy(0.125f);
    canvas.draws.clear();
    box->Draw();
    EXPECT_EQ(canvas.Of(menutest::Draw::TextInRect)[0].top, 230 + 96);
    EXPECT_EQ(canvas.Of(menutest::Draw::TextInRect)[0].bottom, 254 + 96);
    // The hit area moves with the picture: y = 240 + 96 = 336 lies between 326 and 350.
    EXPECT_TRUE(box->OnClick(kInX, kInY + 96.0f));
}

TEST_F(ActionInputBoxTest, HighKeyCodesAreReadUnsigned) {
    for (int code : {0xBA, 0xDE, 0xFF}) {
        // A fresh box for each code, so nothing kept from the previous code can hide a wrong
        // reading.
        auto box = Make();
        Arm(*box);
        ASSERT_TRUE(Key(*box, code)) << code;
        EXPECT_EQ(box->GetInput().key, code);
        EXPECT_EQ(box->GetInput().keyChar, code);
    }
}

// The answer depends on key and modifier together: 'D' types a character alone or with Shift, but
// not with Control or left Alt.
TEST_F(ActionInputBoxTest, WhichKeysTypeACharacter) {
    const struct {
        int key, modifier;
        bool types;
    } kCases[] = {
        {'D', -1, true},   {'D', KeyBinding::kModifierShift, true},  {'D', KeyBinding::kModifierControl, false},
        {'7', -1, true},   {'D', KeyBinding::kModifierLeftAlt, false}, {0x20, -1, true},
        {27, -1, true},    {0x6B, -1, true},                          {0xBA, -1, true},
        {0x26, -1, false}, {0x2E, -1, false},                         {0x22, -1, false},
        {0x7B, -1, false}, {0x14, -1, false},                         {0x90, -1, false},
    };
    // The key is printed as a decimal number on failure, so 'D' shows as 68 and 0x26 as 38.
    for (const auto& c : kCases)
        EXPECT_EQ(CMenuActionInputBox::KeyTypesCharacter(c.key, c.modifier), c.types) << c.key << " " << c.modifier;
}

}  // namespace actionbox_test
