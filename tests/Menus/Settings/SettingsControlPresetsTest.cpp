// The preset screens: the list in byte order, picking a name, saving new and listed names, loading,
// deleting, names that are refused and failures that are shown as such.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Settings/SettingsControlPresets.h"
#include "Menus/Settings/SettingsTestSupport.h"

namespace presets_test {

using GameMenu::CMenuButton;
using GameMenu::CMenuSettingsControlLoadPresets;
using GameMenu::CMenuSettingsControlPresets;
using GameMenu::CMenuSettingsControlSavePresets;
using GameMenu::KeyBinding;

// Stands for the keyboard page the screens return to.
class KeyboardStub : public GameMenu::IScreen {
public:
    // The name has to equal the one the preset screens ask for when they return, since screens are
    // found by name.
    explicit KeyboardStub(GameMenu::IScreenManager* manager) : IScreen("SettingsControlKeyboard", manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

// Fixture with both preset screens on top of a fake binding store. The store counts saves and
// loads, records deletions and can be told to fail, so a test can tell a refused action from one
// that was tried and failed.
class PresetScreensTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        Texts({{11844, "Loaded"}, {11845, "Saved"}, {11846, "Delete?"}, {11847, "Deleted"}, {11848, "Replace?"},
               {11849, "Not listed"}, {11885, "Save failed"}, {11886, "Load failed"}, {11887, "Delete failed"},
               {11888, "Bad name"}});
        // Slot 4 is the marker the tests follow. It is 'W' before the presets are copied from the
        // list, so a later change to the live list can be told apart from what a preset holds.
        bindings.list[4].SetKey('W');
        // The names are picked for their order: by bytes, capitals come before small letters,
        // which gives B, Tanks, a and not the alphabetical a, B, Tanks.
        bindings.presets["Tanks"] = bindings.list;
        bindings.presets["a"] = bindings.list;
        bindings.presets["B"] = bindings.list;
        save = pages.Add(new CMenuSettingsControlSavePresets(&pages));
        load = pages.Add(new CMenuSettingsControlLoadPresets(&pages));
        pages.Add(new KeyboardStub(&pages));
    }
    void Enter(CMenuSettingsControlPresets* screen) {
        ASSERT_TRUE(pages.ChangeScreen(screen->GetName()));
        Frame();
    }
    void ClickSprite(const C_Sprite2D& sprite) {
        ClickPixel(sprite.GetPixelX() + sprite.GetPixelWidth() / 2, sprite.GetPixelY() + sprite.GetPixelHeight() / 2);
    }
    // The screen's action button and its Delete button, by caption position (left, right).
    CMenuButton* PanelButton(CMenuSettingsControlPresets* screen, int which) const {
        // The two buttons are found by their height on the screen, a narrow band around 0.695, and
        // keep the order of the element list: 0 is the action, 1 is Delete.
        std::vector<CMenuButton*> panel;
        for (GameMenu::Element* e : screen->GetElements()) {
            auto* b = dynamic_cast<CMenuButton*>(e);
            float x = 0, y = 0;
            if (b) b->GetPosition(x, y);
            if (b && y > 0.69f && y < 0.70f) panel.push_back(b);
        }
        // Anything but exactly two matches gives null, so a third button in the band cannot be
        // taken for one of the pair.
        return panel.size() == 2 ? panel[std::size_t(which)] : nullptr;
    }
    // Sets the text directly, without putting the field into editing; the typing path has its own
    // test.
    void Type(CMenuSettingsControlPresets* screen, const std::string& name) { screen->GetNameBox()->SetText(name); }
    // Presses the first button, which is also the only one of a plain notice, so tests use this
    // both to agree and to dismiss.
    void Yes(CMenuSettingsControlPresets* screen) { ClickSprite(screen->GetConfirmWindow()->GetButtons()[0]->GetSprite()); }
    // Needs a window with two buttons, so it fits a question and not a notice with one.
    void No(CMenuSettingsControlPresets* screen) { ClickSprite(screen->GetConfirmWindow()->GetButtons()[1]->GetSprite()); }
    std::string Question(CMenuSettingsControlPresets* screen) const {
        // A closed window reads as an empty string, so a comparison with "" checks that no
        // question is open. The screen must have been entered before, because its window is used
        // without a null check.
        return screen->GetConfirmWindow()->IsOpen() ? screen->GetConfirmWindow()->GetText() : std::string();
    }
    std::string Failure(CMenuSettingsControlPresets* screen) const {
        return screen->GetFailureWindow()->IsOpen() ? screen->GetFailureWindow()->GetText() : std::string();
    }
    std::vector<std::string> Listed(CMenuSettingsControlPresets* screen) const {
        std::vector<std::string> names;
        // Goes through the rows in display order, so comparing the result checks sorting and
        // content together.
        for (GameMenu::Element* row : screen->GetPresetList()->GetRows())
            names.push_back(static_cast<CMenuButton*>(row)->GetName());
        return names;
    }

    menutest::FakeKeyBindings bindings;
    CMenuSettingsControlSavePresets* save = nullptr;
    CMenuSettingsControlLoadPresets* load = nullptr;
};

TEST_F(PresetScreensTest, TheListHoldsEachPresetOnceInByteOrder) {
    // Tanks is now both a stored preset and an extra listed name, yet it may fill only one row.
    bindings.extraListed = {"Tanks"};
    Enter(load);
    EXPECT_EQ(Listed(load), (std::vector<std::string>{"B", "Tanks", "a"}));
    EXPECT_NEAR(load->GetListBoxHeight(), 0.3723958f, 1e-6f);
    // Sizes are cut to whole pixels and not rounded: 1024 * 0.104 is 106.496, so 106. The Delete
    // button's left edge is 1024 * 0.504 = 516.096, so 516.
    EXPECT_EQ(PanelButton(load, 0)->GetSprite().GetPixelWidth(), int(1024 * 0.104f));
    EXPECT_EQ(PanelButton(load, 1)->GetSprite().GetPixelX(), int(1024 * (0.38f + 0.01f + 0.114f)));
    for (GameMenu::Element* row : load->GetPresetList()->GetRows()) {
        auto* button = static_cast<CMenuButton*>(row);
        EXPECT_TRUE(button->IsLatched());
        EXPECT_EQ(button->GetSprite().GetPixelWidth(), int(1024 * 0.2f));
    }
    EXPECT_EQ(load->GetNameBox()->GetMaxLength(), 15);
    // Zero means that no question is waiting for an answer.
    EXPECT_EQ(load->GetPendingAction(), 0);
}

TEST_F(PresetScreensTest, ClickingANameFillsTheField) {
    Enter(save);
    // Row 1 is Tanks in the order B, Tanks, a.
    ClickSprite(static_cast<CMenuButton*>(save->GetPresetList()->GetRows()[1])->GetSprite());
    EXPECT_EQ(save->GetNameBox()->GetText(), "Tanks");
}

TEST_F(PresetScreensTest, SavingANewNameWritesListsAndReturns) {
    Enter(save);
    // Changed after the presets were copied, so finding 'Q' in the new preset proves that the live
    // list was saved.
    bindings.list[4].SetKey('Q');
    Type(save, "My keys");
    ClickSprite(PanelButton(save, 0)->GetSprite());
    // Checked first and as an ASSERT, because the index operator on the next line would create a
    // missing entry.
    ASSERT_EQ(bindings.presets.count("My keys"), 1u);
    EXPECT_EQ(bindings.presets["My keys"][4].key, 'Q');
    EXPECT_EQ(Question(save), "Saved");
    EXPECT_EQ(save->GetConfirmWindow()->GetNumButtons(), 1);
    // The new name is sorted in at once, between B and Tanks, without leaving the screen.
    EXPECT_EQ(Listed(save), (std::vector<std::string>{"B", "My keys", "Tanks", "a"}));
    Yes(save);
    EXPECT_EQ(pages.Last(), "SettingsControlKeyboard");
}

TEST_F(PresetScreensTest, SavingAListedNameAsksBeforeReplacing) {
    Enter(save);
    bindings.list[4].SetKey('Q');
    Type(save, "Tanks");
    ClickSprite(PanelButton(save, 0)->GetSprite());
    EXPECT_EQ(Question(save), "Replace?");
    EXPECT_EQ(save->GetConfirmWindow()->GetNumButtons(), 2);
    // The question alone must not write anything; the save waits for the answer.
    EXPECT_EQ(bindings.presetSaves, 0);
    No(save);
    EXPECT_EQ(bindings.presets["Tanks"][4].key, 'W') << "No leaves the file as it was";
    // The name is still in the field after No, so the same button asks again without typing.
    ClickSprite(PanelButton(save, 0)->GetSprite());
    Yes(save);
    EXPECT_EQ(bindings.presets["Tanks"][4].key, 'Q');
    // The window that asked now carries the result, so one Yes turns the question into a notice.
    EXPECT_EQ(Question(save), "Saved");
}

TEST_F(PresetScreensTest, NamesThatAreNoPlainNamesAreRefusedBeforeAnythingHappens) {
    Enter(save);
    // Path separators of both kinds, a dot, blanks only and a wildcard: each would be something
    // other than a simple file name.
    for (const char* name : {"..\\SaveGames\\x", "a.b", "sub/x", "   ", "x?"}) {
        SCOPED_TRACE(name);
        Type(save, name);
        ClickSprite(PanelButton(save, 0)->GetSprite());
        EXPECT_EQ(Failure(save), "Bad name");
        // The window has to be closed first, because while it is open it takes the click meant for
        // Delete.
        ClickSprite(save->GetFailureWindow()->GetButtons()[0]->GetSprite());
        // Deleting it: only listed names are deleted, and the check comes first.
        ClickSprite(PanelButton(save, 1)->GetSprite());
        EXPECT_EQ(Question(save), "Delete?");
        Yes(save);
        EXPECT_EQ(Question(save), "Not listed");
        // Dismisses the notice, so the next name starts without an open window.
        Yes(save);
    }
    // Checked after the loop, so the zero covers all five names together.
    EXPECT_EQ(bindings.presetSaves, 0);
    EXPECT_TRUE(bindings.deleted.empty());
    EXPECT_EQ(pages.current, save) << "the save screen stays after a refused deletion";
}

TEST_F(PresetScreensTest, DeletingAListedNameRemovesItAndStays) {
    Enter(load);
    Type(load, "Tanks");
    ClickSprite(PanelButton(load, 1)->GetSprite());
    EXPECT_EQ(Question(load), "Delete?");
    // The action is remembered while the question is open, which is how the answer finds its way
    // to the deletion.
    EXPECT_EQ(load->GetPendingAction(), CMenuSettingsControlLoadPresets::kDeleteNamed);
    Yes(load);
    EXPECT_EQ(bindings.deleted, (std::vector<std::string>{"Tanks"}));
    EXPECT_EQ(Question(load), "Deleted");
    // The row disappears along with the preset, while the notice is still showing.
    EXPECT_EQ(Listed(load), (std::vector<std::string>{"B", "a"}));
    Yes(load);
    EXPECT_EQ(pages.current, load);
}

TEST_F(PresetScreensTest, LoadingReplacesTheBindingsOrSaysWhyNot) {
    // The preset gets 'T' while the live list keeps 'W', so the checks below can see whether a
    // load took place.
    bindings.presets["Tanks"][4].SetKey('T');
    Enter(load);
    // Not listed: said so, and the button goes back to the keyboard page.
    Type(load, "Planes");
    ClickSprite(PanelButton(load, 0)->GetSprite());
    EXPECT_EQ(Question(load), "Not listed");
    // The name is looked up in the list before the store is asked to load, so an unknown name is
    // not counted as a failed load.
    EXPECT_EQ(bindings.presetLoads, 0);
    Yes(load);
    EXPECT_EQ(pages.Last(), "SettingsControlKeyboard");

    ASSERT_TRUE(pages.ChangeScreen(load->GetName()));
    Frame();
    Type(load, "Tanks");
    // The name is listed this time, so the lookup passes and the failure comes from the load
    // itself.
    bindings.failLoad = true;
    ClickSprite(PanelButton(load, 0)->GetSprite());
    EXPECT_EQ(Failure(load), "Load failed");
    EXPECT_EQ(bindings.list[4].key, 'W') << "a failed load keeps the bindings";
    EXPECT_NE(LogText().find("GameMenu::CMenuSettingsControlLoadPresets::OnLoad"), std::string::npos);
    ClickSprite(load->GetFailureWindow()->GetButtons()[0]->GetSprite());
    EXPECT_EQ(pages.current, load);

    bindings.failLoad = false;
    // The name is still in the field after the failure, so a retry needs nothing but the button.
    ClickSprite(PanelButton(load, 0)->GetSprite());
    EXPECT_EQ(bindings.list[4].key, 'T');
    EXPECT_EQ(Question(load), "Loaded");
    // Unlike the notice after saving, this one offers two buttons; the first leads back to the
    // keyboard page.
    EXPECT_EQ(load->GetConfirmWindow()->GetNumButtons(), 2);
    Yes(load);
    EXPECT_EQ(pages.Last(), "SettingsControlKeyboard");
}

TEST_F(PresetScreensTest, FailedSavesAndDeletesAreShownAsFailures) {
    Enter(save);
    bindings.failSave = true;
    Type(save, "Fresh");
    ClickSprite(PanelButton(save, 0)->GetSprite());
    EXPECT_EQ(Failure(save), "Save failed");
    // A failure goes to its own window, and the one for questions and notices stays closed.
    EXPECT_EQ(Question(save), "");
    ClickSprite(save->GetFailureWindow()->GetButtons()[0]->GetSprite());
    EXPECT_EQ(pages.current, save);

    bindings.failDelete = true;
    // A listed name is needed here, since an unlisted one would stop at the lookup and never reach
    // the failing deletion.
    Type(save, "Tanks");
    ClickSprite(PanelButton(save, 1)->GetSprite());
    Yes(save);
    EXPECT_EQ(Failure(save), "Delete failed");
    EXPECT_EQ(Listed(save), (std::vector<std::string>{"B", "Tanks", "a"}));
}

TEST_F(PresetScreensTest, EmptyNamesDoNothing) {
    Enter(save);
    // Nothing has been typed since the screen was built, so the field is empty for both buttons,
    // and not even the delete question opens.
    ClickSprite(PanelButton(save, 0)->GetSprite());
    ClickSprite(PanelButton(save, 1)->GetSprite());
    EXPECT_EQ(Question(save), "");
    EXPECT_EQ(Failure(save), "");
    EXPECT_EQ(bindings.presetSaves, 0);
}

TEST_F(PresetScreensTest, TheLoadScreenListsPresetsSavedSinceItWasLeftWithBack) {
    Enter(load);
    load->OnBack();
    // Leaving only marks the list as stale; it is rebuilt on the next visit, which clears the mark
    // again.
    EXPECT_TRUE(load->IsRefreshPending());
    // Added to the store directly, so the screen can learn of it only by reading the presets anew.
    bindings.presets["New"] = bindings.list;
    Enter(load);
    EXPECT_EQ(Listed(load), (std::vector<std::string>{"B", "New", "Tanks", "a"}));
    EXPECT_FALSE(load->IsRefreshPending());
}

TEST_F(PresetScreensTest, TheOpenWindowTakesTheMouseBeforeTheList) {
    Enter(load);
    Type(load, "a");
    ClickSprite(PanelButton(load, 1)->GetSprite());
    ASSERT_EQ(Question(load), "Delete?");
    // Row 1 is Tanks, so a click that got through would replace the "a" in the field.
    ClickSprite(static_cast<CMenuButton*>(load->GetPresetList()->GetRows()[1])->GetSprite());
    EXPECT_EQ(load->GetNameBox()->GetText(), "a") << "the list behind the window took no click";
    No(load);
    EXPECT_TRUE(bindings.deleted.empty());
}

TEST_F(PresetScreensTest, TypedCharactersGoToTheNameFieldWhileItIsEditing) {
    Enter(save);
    // A character that nobody takes is reported as unhandled; the field claims input only after a
    // click has put it into editing.
    EXPECT_FALSE(TypeChar('x'));
    ClickSprite(save->GetNameBox()->GetSprite());
    ASSERT_TRUE(save->GetNameBox()->IsEditing());
    EXPECT_TRUE(TypeChar('K'));
    EXPECT_TRUE(PressKey(27)) << "Escape is the field's while it edits";
    EXPECT_EQ(save->GetNameBox()->GetText(), "K");
    // Escape was used up by the field, so it did not also act as Back, and the typed letter
    // stayed.
    EXPECT_EQ(pages.current, save);
}

}  // namespace presets_test
