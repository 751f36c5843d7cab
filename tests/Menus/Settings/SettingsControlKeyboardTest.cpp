// The keyboard page: its rows and buttons, capturing keys with and without modifiers, refused keys,
// Apply, Defaults and Back against the last applied bindings, and the way to the preset screens.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuActionInputBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Settings/SettingsControlKeyboard.h"
#include "Menus/Settings/SettingsControlPresets.h"
#include "Menus/Settings/SettingsTestSupport.h"

namespace keyboardpage_test {

using GameMenu::CMenuActionInputBox;
using GameMenu::CMenuSettingsControlKeyboard;
using GameMenu::KeyBinding;

constexpr int kShift = 16, kUp = 0x26, kEscape = 27;

// The default bindings of the game's list.
std::vector<KeyBinding> DefaultBindings() {
    // Indexed by action number. Actions not named below keep an empty binding.
    std::vector<KeyBinding> list(142);
    // Pairs of action and key code. The Up key belongs to action 0, which has no row on the page;
    // the tests of refused keys rely on that.
    const int keys[][2] = {{0, 0x26}, {1, 0x28}, {2, 0x25}, {3, 0x27}, {4, 'W'},  {5, 'S'},  {6, 'A'},   {7, 'D'},
                           {8, 0x6B}, {9, 0x6D}, {10, 0x2E}, {11, 0x22}, {20, 0x20}, {30, 'P'}, {96, 0x7B}};
    for (const auto& k : keys) list[std::size_t(k[0])].SetKey(k[1]);
    return list;
}

class KeyboardPageTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        Texts({{11870, "Forward"}, {11871, "Back"}, {11881, "Centre"}, {11882, "Pause"}, {11843, "Apply first?"},
               {20060, "Key taken"}, {11889, "Not saved"}, {11500, "Press a key"}});
        // The Defaults button copies from defaultList, while the page edits `list` directly. Both
        // are filled before the page is entered, because its rows are built from the list.
        bindings.defaultList = DefaultBindings();
        bindings.list = DefaultBindings();
        page = pages.Add(new CMenuSettingsControlKeyboard(&pages));
        // The two preset screens can really be entered. "Settings" is not registered, so a Back to
        // it is only recorded in pages.Last().
        pages.Add(new GameMenu::CMenuSettingsControlSavePresets(&pages));
        pages.Add(new GameMenu::CMenuSettingsControlLoadPresets(&pages));
        ASSERT_TRUE(pages.ChangeScreen(CMenuSettingsControlKeyboard::kKeyboardScreen));
        Frame();
    }
    // Takes the row, not the action: row 0 is action 4, row 1 is action 5 and row 9 is action 30.
    CMenuActionInputBox* Box(int row) const { return page->GetBindingBoxes()[std::size_t(row)]; }
    // Clicks the middle of an element's sprite.
    void ClickSprite(const C_Sprite2D& sprite) {
        ClickPixel(sprite.GetPixelX() + sprite.GetPixelWidth() / 2, sprite.GetPixelY() + sprite.GetPixelHeight() / 2);
    }
    // Puts a row into capture, so that the next key press becomes its binding. A failed ASSERT
    // returns from this helper only, and the test goes on.
    void Arm(int row) {
        ClickSprite(Box(row)->GetSprite());
        ASSERT_TRUE(Box(row)->IsCapturing()) << row;
    }
    // Finds a button by its place in the element list: six frame elements and ten rows of three
    // come first, so Defaults is 36, saving a preset 37 and loading one 38. The result is null if
    // the element there is no button, and at() throws past the end.
    GameMenu::CMenuButton* ElementButton(std::size_t index) const {
        return dynamic_cast<GameMenu::CMenuButton*>(page->GetElements().at(index));
    }

    // Takes the place of the stored bindings: it holds the live list, counts saves and loads,
    // keeps the last preset written, and can be told to fail a save.
    menutest::FakeKeyBindings bindings;
    CMenuSettingsControlKeyboard* page = nullptr;
};

TEST_F(KeyboardPageTest, TheRowsShowTheListedActionsWithTheirLabelsAndTheButtonsStandInAColumn) {
    ASSERT_EQ(page->GetBindingBoxes().size(), 10u);
    const int actions[] = {4, 5, 6, 7, 8, 9, 10, 11, 20, 30};
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(Box(row)->GetAction(), actions[row]);
        EXPECT_EQ(Box(row)->GetInput(), bindings.list[std::size_t(actions[row])]);
        // The box stands right of its label, on the row's line.
        EXPECT_NEAR(Box(row)->GetSprite().GetPixelX(), 1024 * (0.18f + 0.1953125f), 1.5) << row;
        EXPECT_NEAR(Box(row)->GetSprite().GetPixelY(), 768 * (0.28f + row * 0.0338542f), 1.0) << row;
    }
    // Each row: label, box, the plain element box joining them (after the frame's six elements).
    const auto& elements = page->GetElements();
    auto* label = dynamic_cast<GameMenu::CMenuTitle*>(elements[6]);
    ASSERT_NE(label, nullptr);
    auto* row = dynamic_cast<GameMenu::CMenuElementBox*>(elements[8]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetArrangement(), GameMenu::CMenuElementBox::kFieldBeside);
    EXPECT_EQ(row->GetField(), Box(0));
    const float ys[] = {0.3f, 0.3338542f, 0.3677083f};
    for (int i = 0; i < 3; ++i) {
        GameMenu::CMenuButton* button = ElementButton(6 + 30 + std::size_t(i));
        ASSERT_NE(button, nullptr) << i;
        float x = 0, y = 0;
        button->GetPosition(x, y);
        EXPECT_NEAR(x, 0.6f, 1.0f / 1024) << i;
        EXPECT_NEAR(y, ys[i], 1.0f / 768) << i;
    }
    EXPECT_EQ(ElementButton(36), page->GetDefaultsButton());
    EXPECT_FALSE(page->GetKeyboardTab()->IsEnabled());
    EXPECT_TRUE(page->IsReleasePending());
    EXPECT_FALSE(page->GetApplyButton()->IsEnabled()) << "nothing changed yet";
    EXPECT_FALSE(page->GetConfirmWindow()->IsOpen());
}

TEST_F(KeyboardPageTest, ShiftAloneKeepsCapturingAndShiftWithALetterBindsWithModifier60) {
    Arm(0);
    // The keys reported as held down. Set this before the key press, since the modifier is looked
    // up when the key arrives.
    bindings.down = {KeyBinding::kModifierShift};
    // The press is used up, but a modifier alone is no binding, so the box keeps waiting for the
    // real key.
    EXPECT_TRUE(PressKey(kShift));
    EXPECT_TRUE(Box(0)->IsCapturing());
    EXPECT_TRUE(PressKey('D'));
    EXPECT_FALSE(Box(0)->IsCapturing());
    // In the list at once, before any character.
    EXPECT_EQ(bindings.list[4].key, 'D');
    EXPECT_EQ(bindings.list[4].modifier, KeyBinding::kModifierShift);
    // Binding takes two steps: the key press stores key and modifier, and the character message
    // that follows only adds the character to show. The box stays in this state in between.
    EXPECT_TRUE(Box(0)->IsWaitingForChar());
    EXPECT_TRUE(TypeChar('D'));
    EXPECT_FALSE(Box(0)->IsWaitingForChar());
    EXPECT_EQ(bindings.list[4].keyChar, 'D');
    Frame();
    EXPECT_TRUE(page->GetApplyButton()->IsEnabled());
}

TEST_F(KeyboardPageTest, AKeyAnotherActionHoldsIsRefusedWithAMessageAndItsCharacterIsDropped) {
    const KeyBinding before = bindings.list[4];
    Arm(0);
    // Up is already bound to action 0, also without a modifier, so key and modifier both match and
    // the binding is refused.
    EXPECT_TRUE(PressKey(kUp)) << "used by the refusal";
    EXPECT_EQ(bindings.list[4], before);
    EXPECT_EQ(Box(0)->GetInput(), before);
    EXPECT_FALSE(Box(0)->IsCapturing());
    ASSERT_TRUE(page->GetConfirmWindow()->IsOpen());
    EXPECT_EQ(page->GetConfirmWindow()->GetText(), "Key taken");
    EXPECT_EQ(page->GetConfirmWindow()->GetNumButtons(), 1);
    EXPECT_EQ(page->GetElements().back(), page->GetConfirmWindow()) << "drawn over the page";
    // The refused press is still followed by its character. The page swallows that one and clears
    // its flag, so the next character is not lost as well.
    EXPECT_FALSE(TypeChar('x'));
    EXPECT_EQ(bindings.list[4], before);
    EXPECT_FALSE(page->IsIgnoringNextChar());

    // Modal: the rows and buttons behind it take no click.
    ClickSprite(Box(1)->GetSprite());
    EXPECT_FALSE(Box(1)->IsCapturing());
    EXPECT_TRUE(page->GetConfirmWindow()->IsOpen());
    ClickSprite(page->GetConfirmWindow()->GetButtons()[0]->GetSprite());
    EXPECT_FALSE(page->GetConfirmWindow()->IsOpen());
    EXPECT_EQ(pages.current, page) << "its one button only closes it";
}

TEST_F(KeyboardPageTest, TheSameKeyWithAnotherModifierIsTakenAndAKeyWithoutCharacterCommitsAtOnce) {
    Arm(1);
    bindings.down = {KeyBinding::kModifierShift};
    // Action 0 holds Up without a modifier, so Shift with Up is a different binding and no
    // conflict.
    EXPECT_TRUE(PressKey(kUp));
    EXPECT_FALSE(page->GetConfirmWindow()->IsOpen());
    EXPECT_EQ(bindings.list[5].key, kUp);
    EXPECT_EQ(bindings.list[5].modifier, KeyBinding::kModifierShift);
    EXPECT_FALSE(Box(1)->IsWaitingForChar()) << "the arrow types nothing";
    // A later character belongs to no box.
    EXPECT_FALSE(TypeChar('q'));
    EXPECT_EQ(bindings.list[5].key, kUp);
}

TEST_F(KeyboardPageTest, HighKeyCodesAreTakenUnsigned) {
    // Codes above 127 turn negative in a signed char: 0xFF would come back as -1 and 0xBA as -70.
    const int codes[] = {0xBA, 0xDE, 0xFF};
    for (int i = 0; i < 3; ++i) {
        Arm(i);
        EXPECT_TRUE(PressKey(codes[i]));
        EXPECT_EQ(bindings.list[std::size_t(Box(i)->GetAction())].key, codes[i]);
    }
}

TEST_F(KeyboardPageTest, DefaultsThenBackGiveTheBindingsOfTheLastApply) {
    Arm(0);
    PressKey('Q');
    TypeChar('q');
    Frame();
    ASSERT_TRUE(page->GetApplyButton()->IsEnabled());
    // Called directly here, so the count shows one write for one Apply. This becomes the state
    // that Back returns to.
    page->Apply();
    EXPECT_EQ(bindings.saves, 1);
    Frame();
    EXPECT_FALSE(page->GetApplyButton()->IsEnabled());
    const std::vector<KeyBinding> applied = bindings.list;

    // A second edit that is never applied. Both it and the Defaults click after it have to be
    // undone by Back.
    Arm(1);
    PressKey('Z');
    TypeChar('z');
    ClickSprite(page->GetDefaultsButton()->GetSprite());
    EXPECT_EQ(bindings.list, DefaultBindings());
    EXPECT_EQ(Box(0)->GetInput().key, 'W') << "the rows show the defaults";
    EXPECT_EQ(bindings.saves, 1) << "nothing written";
    // No box is capturing now, so Escape means Back instead of a new binding.
    PressKey(kEscape);
    EXPECT_EQ(pages.Last(), "Settings");
    // Not the defaults and not the Z: the list returns to the applied state, with Q on row 0.
    EXPECT_EQ(bindings.list, applied);
}

TEST_F(KeyboardPageTest, DefaultsThenApplyWriteTheDefaults) {
    // Alters the list behind the page's back, so no box has been changed. The Defaults click then
    // restores exactly the list the page was entered with, and Apply has to be offered all the
    // same.
    bindings.list[4].SetKey('Q');
    ClickSprite(page->GetDefaultsButton()->GetSprite());
    Frame();
    ASSERT_TRUE(page->GetApplyButton()->IsEnabled());
    ClickSprite(page->GetApplyButton()->GetSprite());
    EXPECT_EQ(bindings.lastPreset, DefaultBindings());
}

TEST_F(KeyboardPageTest, EscapeWhileCapturingIsTheNewKey) {
    Arm(9);
    EXPECT_TRUE(PressKey(kEscape));
    // The one change is the entry made in SetUp(). Outside capture the same key would have left
    // the page.
    EXPECT_EQ(pages.changes.size(), 1u) << "still on the page";
    EXPECT_EQ(bindings.list[30].key, kEscape);
}

TEST_F(KeyboardPageTest, SavingAPresetAfterAChangeAsksAndApplies) {
    Arm(0);
    PressKey('Q');
    TypeChar('q');
    Frame();
    ClickSprite(ElementButton(37)->GetSprite());
    ASSERT_TRUE(page->GetConfirmWindow()->IsOpen());
    EXPECT_EQ(page->GetConfirmWindow()->GetText(), "Apply first?");
    EXPECT_EQ(page->GetConfirmWindow()->GetNumButtons(), 2);
    // Asking writes nothing; only the answer does.
    EXPECT_EQ(bindings.saves, 0);
    ClickSprite(page->GetConfirmWindow()->GetButtons()[0]->GetSprite());
    EXPECT_EQ(bindings.saves, 1);
    EXPECT_EQ(bindings.lastPreset[4].key, 'Q');
    EXPECT_EQ(pages.Last(), CMenuSettingsControlKeyboard::kSaveScreen);
    // Back from the save screen: the saved bindings are the applied ones.
    Frame();
    // The current page is now the save screen, so this is its Back, not the keyboard page's.
    pages.current->OnBack();
    Frame();
    EXPECT_EQ(pages.Last(), CMenuSettingsControlKeyboard::kKeyboardScreen);
    PressKey(kEscape);
    // Yes applied the Q before leaving, so Back on the new visit has nothing older to return to.
    EXPECT_EQ(bindings.list[4].key, 'Q');
}

TEST_F(KeyboardPageTest, SavingAPresetWithNothingChangedGoesStraightToTheSaveScreen) {
    ClickSprite(ElementButton(37)->GetSprite());
    EXPECT_FALSE(page->GetConfirmWindow()->IsOpen());
    EXPECT_EQ(pages.Last(), CMenuSettingsControlKeyboard::kSaveScreen);
    // The page was left with its release pending and goes at the next frame.
    Frame();
    EXPECT_FALSE(page->IsBuilt());
}

TEST_F(KeyboardPageTest, AFailedWriteIsShownAndApplyStaysEnabled) {
    // Makes the next saves fail until the flag is cleared.
    bindings.failSaveLast = true;
    Arm(0);
    PressKey('Q');
    TypeChar('q');
    Frame();
    page->Apply();
    ASSERT_TRUE(page->GetFailureWindow()->IsOpen());
    EXPECT_EQ(page->GetFailureWindow()->GetText(), "Not saved");
    EXPECT_NE(LogText().find("The key bindings could not be saved"), std::string::npos);
    ClickSprite(page->GetFailureWindow()->GetButtons()[0]->GetSprite());
    EXPECT_FALSE(page->GetFailureWindow()->IsOpen());
    Frame();
    EXPECT_TRUE(page->GetApplyButton()->IsEnabled());
    // Saving a preset cannot go on from bindings that were not written.
    ClickSprite(ElementButton(37)->GetSprite());
    // Yes tries to write first. As that fails again, the move to the save screen is given up and
    // the failure message returns.
    ClickSprite(page->GetConfirmWindow()->GetButtons()[0]->GetSprite());
    EXPECT_EQ(pages.current, page);
    EXPECT_TRUE(page->GetFailureWindow()->IsOpen());
    // Once the write works, Apply locks again.
    bindings.failSaveLast = false;
    // The message is modal, so it is closed before the page is used again.
    ClickSprite(page->GetFailureWindow()->GetButtons()[0]->GetSprite());
    page->Apply();
    Frame();
    EXPECT_FALSE(page->GetApplyButton()->IsEnabled());
}

TEST_F(KeyboardPageTest, LoadPresetOpensTheLoadScreenAndTheNextVisitShowsTheList) {
    ClickSprite(ElementButton(38)->GetSprite());
    EXPECT_EQ(pages.Last(), CMenuSettingsControlKeyboard::kLoadScreen);
    // Changes the list while the page is released, as a loaded preset would. The page shows it
    // only because the return builds the rows anew.
    bindings.list[4].SetKey('K');
    Frame();
    EXPECT_FALSE(page->IsBuilt());
    pages.current->OnBack();
    Frame();
    ASSERT_EQ(pages.current, page);
    EXPECT_EQ(Box(0)->GetInput().key, 'K');
}

}  // namespace keyboardpage_test

namespace keyboardpage_test {

// A loaded preset changes no box, yet it is what the player wants to apply: back on the page,
// Apply is offered, writes it as the last preset and is locked again; Back drops it instead.
TEST_F(KeyboardPageTest, APresetLoadedOnTheLoadScreenCanBeAppliedBackOnThePage) {
    std::vector<KeyBinding> road = DefaultBindings();
    road[4].SetKey('G');
    bindings.presets["Road"] = road;
    // Both passes share one fixture, and the first ends on the keyboard page, where the second has
    // to start. The list is reset and the counters are noted each time, so the checks count only
    // what the pass itself added.
    for (const bool apply : {true, false}) {
        SCOPED_TRACE(apply ? "apply" : "back");
        bindings.list = DefaultBindings();
        const int savesBefore = bindings.saves, loadsBefore = bindings.loads;
        ClickSprite(ElementButton(38)->GetSprite());
        ASSERT_EQ(pages.Last(), CMenuSettingsControlKeyboard::kLoadScreen);
        // Releases the keyboard page that was just left, so the return has to build it from the
        // loaded list.
        Frame();
        auto* load = dynamic_cast<GameMenu::CMenuSettingsControlLoadPresets*>(pages.current);
        ASSERT_NE(load, nullptr);
        load->GetNameBox()->SetText("Road");
        // Loading asks first; the list is replaced only after Yes, which also leads back to the
        // keyboard page.
        load->OnLoad();
        ASSERT_TRUE(load->GetConfirmWindow()->IsOpen());
        load->OnConfirmYes();
        Frame();
        ASSERT_EQ(pages.current, page);
        EXPECT_EQ(Box(0)->GetInput().key, 'G');
        // The first frame shows the page again, and this one lets it update the Apply button.
        Frame();
        EXPECT_TRUE(page->GetApplyButton()->IsEnabled());
        if (apply) {
            ClickSprite(page->GetApplyButton()->GetSprite());
            EXPECT_EQ(bindings.saves, savesBefore + 1);
            Frame();
            EXPECT_FALSE(page->GetApplyButton()->IsEnabled());
        } else {
            page->OnBack();
            // The count was noted before the load screen was opened, so the whole round trip, Back
            // included, adds exactly one load.
            EXPECT_EQ(bindings.loads, loadsBefore + 1);
            // With the loaded preset dropped there is nothing left to apply, which is why the
            // button is locked after the next frame.
            EXPECT_FALSE(bindings.HasLoadedPreset());
            EXPECT_EQ(pages.Last(), "Settings");  // not registered here: the page stays on show
            Frame();
            EXPECT_FALSE(page->GetApplyButton()->IsEnabled());
        }
    }
}

}  // namespace keyboardpage_test
