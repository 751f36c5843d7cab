// The menus' key bindings over the shell's binding list and key-state table, and the menu state
// installing them.
#include "Shell/MenuKeyBindings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Shell/ActionInput.h"
#include "Shell/Control.h"
#include "Shell/GameStateMenu.h"
#include "Services/GameTimer.h"
#include "TestSupport.h"

namespace menukeys_test {

using GameMenu::KeyBinding;

// The binding list and the control are process-wide singletons, so each test starts from the
// default bindings and cleans up what it leaves in them. The tests call the member object
// directly; just the menu state test goes through the one installed in GameMenu.
class MenuKeyBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGameTimer();
        UpdateGameTimer();
        C_Control::GetInstancePtr()->Reset();
        CActionInputList::GetInstancePtr()->SetDefaultBindings();
    }
    // One test marks Shift as down by hand and another lets the menu state install its own
    // bindings; both would otherwise carry over into the next test.
    void TearDown() override {
        C_Control::GetInstancePtr()->ClearActionStates();
        GameMenu::SetKeyBindings(nullptr);
    }
    // A modifier of -1 stands for a key bound without one.
    static KeyBinding Make(int key, int modifier, int c) {
        KeyBinding b;
        b.SetKey(key);
        b.modifier = modifier;
        b.SetChar(c);
        return b;
    }
    // Gives each test a fresh folder, which is why the list of presets starts empty.
    testsupport::ScopedTempDir m_dir;
    CMenuKeyBindings bindings;
};

TEST_F(MenuKeyBindingsTest, BindingsGoToTheListAndComeBackUnchanged) {
    const KeyBinding w = bindings.GetBinding(4);
    EXPECT_EQ(w.key, 'W');
    EXPECT_EQ(w.modifier, -1);
    EXPECT_EQ(w.keyChar, 'W');
    // All five go to action 12 in turn, so each also has to replace the one before. The last is a
    // default-constructed binding, which must be stored and read back like the others.
    const KeyBinding cases[] = {
        Make('Q', KeyBinding::kModifierShift, 'q'), Make(0x20, -1, ' '), Make(0xBA, KeyBinding::kModifierRightAlt, ';'),
        Make('E', KeyBinding::kModifierControl, 'E'), KeyBinding{},
    };
    for (const KeyBinding& b : cases) {
        ASSERT_TRUE(bindings.SetBinding(12, b)) << b.key;
        EXPECT_EQ(bindings.GetBinding(12), b) << b.key;
        const CActionInput* stored = CActionInputList::GetInstancePtr()->GetBinding(12);
        EXPECT_EQ(stored->GetKey(), b.key);
        EXPECT_EQ(stored->GetModifierAction(), b.modifier);
        // The cast keeps the comparison within 0 to 255; where char is signed, a character such as
        // 0xDE would come back as -34.
        EXPECT_EQ(static_cast<unsigned char>(stored->GetKeyChar()), b.keyChar);
        EXPECT_EQ(C_Control::GetInstancePtr()->GetDefaultKeys()[12], b.key) << "the control polls the new key";
    }
    EXPECT_FALSE(bindings.SetBinding(142, Make('Q', -1, 'q')));
    EXPECT_EQ(bindings.GetBinding(-1), KeyBinding{});
}

TEST_F(MenuKeyBindingsTest, ConflictsAndTextsComeFromTheList) {
    // The result is the number of the action holding the key, and -1 means none, so 0 here is a
    // conflict and must not be read as false.
    EXPECT_EQ(bindings.FindConflict(12, Make(0x26, -1, 0x26)), 0) << "the Up arrow of action 0";
    EXPECT_EQ(bindings.FindConflict(0, Make(0x26, -1, 0x26)), -1) << "its own action does not count";
    // The modifier is part of the match: Shift with Up does not clash with plain Up.
    EXPECT_EQ(bindings.FindConflict(12, Make(0x26, KeyBinding::kModifierShift, 0x26)), -1);
    EXPECT_EQ(bindings.FindConflict(12, Make('W', -1, 'w')), 4) << "the character is not compared";
    EXPECT_EQ(bindings.GetText(Make('Q', -1, 'q')), "q");
    EXPECT_EQ(bindings.GetText(KeyBinding{}), "");
}

TEST_F(MenuKeyBindingsTest, ModifiersAreReadFromTheControlsKeyStates) {
    EXPECT_FALSE(bindings.IsActionDown(KeyBinding::kModifierShift));
    C_Control::GetInstancePtr()->GetActionState(KeyBinding::kModifierShift)->down = true;
    EXPECT_TRUE(bindings.IsActionDown(KeyBinding::kModifierShift));
    EXPECT_FALSE(bindings.IsActionDown(KeyBinding::kModifierControl));
    EXPECT_FALSE(bindings.IsActionDown(500));
}

TEST_F(MenuKeyBindingsTest, TheMenuStateInstallsTheShellsBindings) {
    // Cleared first, so that the object found below can only come from OnEnter. The empty factory
    // lets the state be entered without building any screens.
    GameMenu::SetKeyBindings(nullptr);
    CGameStateMenu::SetScreenFactory([](CGameStateMenu&) {});
    CGameStateMenu menu;
    menu.OnEnter();
    EXPECT_NE(dynamic_cast<CMenuKeyBindings*>(&GameMenu::KeyBindings()), nullptr);
    EXPECT_EQ(GameMenu::KeyBindings().GetBinding(4).key, 'W');
    menu.ReleaseScreens();
    // The factory is static and would outlive this menu.
    CGameStateMenu::SetScreenFactory(nullptr);
}

TEST_F(MenuKeyBindingsTest, NamedPresetsGoThroughTheShellsFiles) {
    EXPECT_TRUE(bindings.ListPresets().empty()) << "no folder yet";
    EXPECT_TRUE(bindings.IsValidPresetName("My keys-2"));
    EXPECT_FALSE(bindings.IsValidPresetName("..\\SaveGames\\x"));
    // B holds 0xDE and a holds Q, so loading B has to change the current key for the check to
    // pass.
    ASSERT_TRUE(bindings.SetBinding(4, Make(0xDE, -1, 0xDE)));
    ASSERT_TRUE(bindings.SavePreset("B"));
    ASSERT_TRUE(bindings.SetBinding(4, Make('Q', -1, 'q')));
    ASSERT_TRUE(bindings.SavePreset("a"));
    EXPECT_FALSE(bindings.SavePreset("x.y"));
    std::vector<std::string> names = bindings.ListPresets();
    // The listing order is not relied on. The sort goes by character code, which puts B (0x42)
    // before a (0x61).
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a"}));
    ASSERT_TRUE(bindings.LoadPreset("B"));
    EXPECT_EQ(bindings.GetBinding(4).key, 0xDE);
    EXPECT_FALSE(bindings.LoadPreset("Missing"));
    EXPECT_EQ(bindings.GetBinding(4).key, 0xDE) << "kept";
    EXPECT_TRUE(bindings.DeletePreset("B"));
    EXPECT_FALSE(bindings.DeletePreset("B"));
    EXPECT_EQ(bindings.ListPresets(), (std::vector<std::string>{"a"}));
}

}  // namespace menukeys_test
