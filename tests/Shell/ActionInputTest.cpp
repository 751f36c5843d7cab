// Key bindings in memory: the defaults, modifiers, the active test against the control's action
// states, duplicate search, display texts, preset names.
#include "Shell/ActionInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Comun/Texto.h"
#include "Shell/Control.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace {

// Indexes of the actions whose state stands for a held Shift or Control. A binding's modifier is
// tested through these states and not by asking for the key itself.
constexpr int kShiftAction = 60;
constexpr int kControlAction = 57;

class ActionInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGameTimer();
        UpdateGameTimer();
        // The control's reset builds the action states and loads the (missing) last preset.
        C_Control::GetInstancePtr()->Reset();
        m_list = CActionInputList::GetInstancePtr();
        // Gives each test the same bindings, whatever the reset or an earlier test left in the
        // shared list.
        m_list->SetDefaultBindings();
    }
    // The control outlives the test, so a flag set through State would still count as a held key
    // in the next one.
    void TearDown() override { C_Control::GetInstancePtr()->ClearActionStates(); }

    // Returns the live state, so tests imitate the keyboard by writing its flags. The pointer is
    // not checked, so the action must be one the control has.
    static T_ActionState& State(int action) { return *C_Control::GetInstancePtr()->GetActionState(action); }

    testsupport::ScopedTempDir m_dir;
    CActionInputList* m_list = nullptr;
};

TEST_F(ActionInputTest, DefaultsBindFifteenActionsWithoutModifiers) {
    struct Bound {
        int action;
        int key;
    };
    const Bound kBound[] = {{0, 38},  {1, 40},  {2, 37},  {3, 39},  {4, 87},  {5, 83},  {6, 65},  {7, 68},
                            {8, 107}, {9, 109}, {10, 46}, {11, 34}, {20, 32}, {30, 80}, {96, 123}};
    ASSERT_EQ(m_list->GetCount(), 142);
    int expectedKey[142];
    // Actions missing from the table above must be unbound, so a default added to or dropped from
    // the code fails here with its index in the trace.
    std::fill(std::begin(expectedKey), std::end(expectedKey), -1);
    for (const Bound& b : kBound) expectedKey[b.action] = b.key;
    for (int action = 0; action < 142; ++action) {
        SCOPED_TRACE(action);
        const CActionInput* binding = m_list->GetBinding(action);
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(binding->GetKey(), expectedKey[action]);
        EXPECT_EQ(binding->GetModifierAction(), -1);
        // The character is the low byte of the key: 107 gives 0x6B, and the -1 of an unbound
        // action gives 0xFF.
        EXPECT_EQ(static_cast<unsigned char>(binding->GetKeyChar()), static_cast<unsigned>(expectedKey[action]) & 0xFF);
    }
    // The valid indexes are 0 to 141. Outside them callers get a null pointer and have to check
    // for it.
    EXPECT_EQ(m_list->GetBinding(142), nullptr);
    EXPECT_EQ(m_list->GetBinding(-1), nullptr);
}

TEST(ActionInput, ModifierKeysBecomeModifierActions) {
    // Only four virtual keys count as modifiers. The general Alt key (18) and the left Shift key
    // (160) are not among them and give -1, as an ordinary key such as 65 does.
    const struct {
        int virtualKey;
        int action;
    } kCases[] = {{16, 60}, {17, 57}, {164, 58}, {165, 59}, {18, -1}, {-1, -1}, {0, -1}, {160, -1}, {65, -1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.virtualKey);
        CActionInput binding(65, -1);
        // Sets Control first, so an unknown key has to clear the modifier to -1. If it were merely
        // ignored, 57 would remain and the check would fail.
        binding.SetModifierKey(17);
        binding.SetModifierKey(c.virtualKey);
        EXPECT_EQ(binding.GetModifierAction(), c.action);
        EXPECT_EQ(CActionInput(116, c.virtualKey).GetModifierAction(), c.action);
    }
    const CActionInput shiftF5(116, 16);
    EXPECT_EQ(shiftF5.GetKey(), 116);
    // The character is just the number 116 taken as a letter and says nothing about F5. Readable
    // names come from GetKeyText.
    EXPECT_EQ(shiftF5.GetKeyChar(), 't');
    CActionInput rebound;
    rebound.SetKey(0x1BA);  // only the low byte is the character
    EXPECT_EQ(static_cast<unsigned char>(rebound.GetKeyChar()), 0xBAu);
}

TEST_F(ActionInputTest, SetBindingReplacesTheEntryAndTheKeyTheControlPolls) {
    const CActionInput shiftF5(116, 16);
    ASSERT_TRUE(m_list->SetBinding(40, shiftF5));
    EXPECT_EQ(*m_list->GetBinding(40), shiftF5);
    // SetBinding also writes the key into the control's table under the same action index. Without
    // that, the list would show the new key while the control went on polling the old one.
    EXPECT_EQ(C_Control::GetInstancePtr()->GetDefaultKeys()[40], 116);
    // Other actions keep the control's own default keys.
    EXPECT_EQ(C_Control::GetInstancePtr()->GetDefaultKeys()[4], 87);
}

TEST_F(ActionInputTest, OutOfRangeActionsAnswerFalseWithALogLine) {
    C_Log* log = C_Log::GetInstancePtr();
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int. It catches range checks that negate or subtract before comparing.
    for (int action : {-1, 142, 1000, -2147483647 - 1}) {
        SCOPED_TRACE(action);
        const int errors = log->GetErrorCount();
        EXPECT_FALSE(m_list->SetBinding(action, CActionInput(65, -1)));
        EXPECT_FALSE(m_list->IsKeyActive(action));
        EXPECT_FALSE(m_list->IsKeyPressed(action));
        // One error for each of the three calls above, so a refused action is logged once and not
        // again by a helper further down.
        EXPECT_EQ(log->GetErrorCount(), errors + 3);
        EXPECT_NE(log->GetLastErrorText().find("outside the 142 key bindings"), std::string::npos);
    }
    EXPECT_EQ(m_list->GetCount(), 142);
}

TEST_F(ActionInputTest, ActiveNeedsTheModifierDownAsWell) {
    ASSERT_TRUE(m_list->SetBinding(40, CActionInput(116, 16)));  // Shift + F5
    // Of the four combinations only both flags together make the binding active. The modifier
    // alone or the key alone is not enough.
    const struct {
        bool own;
        bool shift;
        bool active;
    } kCases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.own << c.shift);
        // Flags from the previous case would otherwise stay set, since nothing in this loop
        // updates the control.
        C_Control::GetInstancePtr()->ClearActionStates();
        State(40).down = c.own;
        State(kShiftAction).down = c.shift;
        EXPECT_EQ(m_list->IsKeyActive(40), c.active);
    }
    // Another modifier being down does not stand in for Shift.
    C_Control::GetInstancePtr()->ClearActionStates();
    State(40).down = true;
    State(kControlAction).down = true;
    EXPECT_FALSE(m_list->IsKeyActive(40));

    // Without a modifier only the action's own flag counts.
    C_Control::GetInstancePtr()->ClearActionStates();
    State(4).down = true;
    EXPECT_TRUE(m_list->IsKeyActive(4));
    State(4).down = false;
    State(kShiftAction).down = true;
    EXPECT_FALSE(m_list->IsKeyActive(4));
}

TEST_F(ActionInputTest, PressedUsesThePressedFlagAndTheModifiersDownFlag) {
    ASSERT_TRUE(m_list->SetBinding(40, CActionInput(116, 17)));  // Control + F5
    // The result is the action's pressed flag combined with the modifier's down flag. The modifier
    // is normally held before the key is struck, so its own pressed flag must not be required.
    const struct {
        bool pressed;
        bool down;
        bool controlDown;
        bool controlPressed;
        bool result;
    } kCases[] = {
        {true, false, true, false, true},   // the action's own down flag does not matter
        {true, true, false, true, false},   // a modifier only pressed this frame is not enough
        {false, true, true, true, false},   // held but not pressed this frame
        {true, true, true, true, true},
    };
    for (const auto& c : kCases) {
        C_Control::GetInstancePtr()->ClearActionStates();
        State(40).pressed = c.pressed;
        State(40).down = c.down;
        State(kControlAction).down = c.controlDown;
        State(kControlAction).pressed = c.controlPressed;
        EXPECT_EQ(m_list->IsKeyPressed(40), c.result);
    }
}

TEST_F(ActionInputTest, FindBindingComparesKeyAndModifierOnly) {
    // W (87) is action 4 by default.
    EXPECT_EQ(m_list->FindBinding(-1, CActionInput(87, -1)), 4);
    // The first argument names an action to leave out, so that an entry being edited is not
    // reported as its own duplicate. With -1 nothing is left out.
    EXPECT_EQ(m_list->FindBinding(4, CActionInput(87, -1)), -1);
    EXPECT_EQ(m_list->FindBinding(-1, CActionInput(87, 16)), -1);
    // The first other action in index order.
    ASSERT_TRUE(m_list->SetBinding(50, CActionInput(87, 16)));
    ASSERT_TRUE(m_list->SetBinding(70, CActionInput(87, 16)));
    EXPECT_EQ(m_list->FindBinding(-1, CActionInput(87, 16)), 50);
    EXPECT_EQ(m_list->FindBinding(50, CActionInput(87, 16)), 70);
    // The search starts at index 0 and not after the action left out, so it finds 50 although 70
    // was passed.
    EXPECT_EQ(m_list->FindBinding(70, CActionInput(87, 16)), 50);
    // A key with the same low byte is another key.
    EXPECT_EQ(m_list->FindBinding(-1, CActionInput(0x157, 16)), -1);
}

// Key names come from the shared text table. This fixture fills it with bracketed markers, so an
// expected string shows which entry was looked up, and empties it afterwards for other tests.
class ActionInputTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char table[] =
            "TXT11951 = \"<Ctrl>\"\nTXT11952 = \"<LAlt>\"\nTXT11953 = \"<RAlt>\"\nTXT11954 = \"<Shift>\"\n"
            "TXT11955 = \"<Enter>\"\nTXT11956 = \"<Back>\"\nTXT11957 = \"<Left>\"\nTXT11958 = \"<Right>\"\n"
            "TXT11959 = \"<Up>\"\nTXT11960 = \"<Down>\"\nTXT11961 = \"<Space>\"\nTXT11962 = \"<Ins>\"\n"
            "TXT11963 = \"<Del>\"\nTXT11964 = \"<Home>\"\nTXT11965 = \"<End>\"\nTXT11966 = \"<PgUp>\"\n"
            "TXT11967 = \"<PgDn>\"\nTXT11968 = \"<Tab>\"\nTXT11969 = \"<Caps>\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(table, std::strlen(table), "Textos.txt");
    }
    void TearDown() override { CTexto::GetInstancePtr()->Clear(); }
};

TEST_F(ActionInputTextTest, KeyTexts) {
    // Keys 112 to 123 are numbered as F1 to F12, so 118 gives F7. 124 lies past that range and
    // shows its character '|', while 107 needs a case of its own, since as a character it would be
    // 'k'.
    const struct {
        int key;
        int modifierKey;
        const char* text;
    } kCases[] = {
        {8, -1, "<Back>"},          {9, -1, "<Tab>"},          {13, -1, "<Enter>"},       {20, -1, "<Caps>"},
        {32, -1, "<Space>"},        {33, -1, "<PgUp>"},        {34, -1, "<PgDn>"},        {35, -1, "<End>"},
        {36, -1, "<Home>"},         {37, -1, "<Left>"},        {38, -1, "<Up>"},          {39, -1, "<Right>"},
        {40, -1, "<Down>"},         {45, -1, "<Ins>"},         {46, -1, "<Del>"},         {107, -1, "+"},
        {109, -1, "-"},             {112, -1, "F1"},           {118, -1, "F7"},           {123, -1, "F12"},
        {87, -1, "W"},              {116, 16, "<Shift> + F5"}, {65, 17, "<Ctrl> + A"},    {32, 164, "<LAlt> + <Space>"},
        {90, 165, "<RAlt> + Z"},    {124, -1, "|"},            {-1, -1, ""},              {-1, 16, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        // Not const, because GetKeyText may change the entry: it drops the modifier of an unbound
        // one.
        CActionInput binding(c.key, c.modifierKey);
        EXPECT_EQ(binding.GetKeyText(), c.text);
    }
}

TEST_F(ActionInputTextTest, UnboundEntryDropsItsModifier) {
    CActionInput binding(-1, 16);
    ASSERT_EQ(binding.GetModifierAction(), 60);
    // Asking for the text has a side effect here. With no key there is nothing to modify, so the
    // modifier goes from 60 to -1 during the call.
    EXPECT_EQ(binding.GetKeyText(), "");
    EXPECT_EQ(binding.GetModifierAction(), -1);

    CActionInputList list;
    list.SetDefaultBindings();
    // Works on a copy, so that GetKeyText cannot alter the entry inside the list.
    CActionInput twelve = *list.GetBinding(12);
    EXPECT_EQ(twelve.GetKeyText(), "");
}

TEST(PresetNames, NameOfAFileName) {
    // A name is returned only for a non-empty stem without a dot, followed by exactly ".sav" in
    // lower case. Anything else gives an empty string, which callers treat as "not a preset".
    const struct {
        const char* file;
        const char* name;
    } kCases[] = {
        {"Tanks.sav", "Tanks"}, {"My keys.sav", "My keys"}, {"Tanks.SAV", ""},     {"a.b.sav", ""},
        {"Tanks", ""},          {"Tanks.sav.tmp", ""},      {".sav", ""},          {"Tanks.save", ""},
        {"Tanks.sa", ""},       {"lastPreset.bin", ""},
    };
    for (const auto& c : kCases) EXPECT_EQ(GetPresetName(c.file), c.name) << c.file;
}

TEST(PresetNames, HostileNamesNeverReachTheDisk) {
    testsupport::ScopedTempDir dir;
    std::filesystem::create_directories("KeyboardPresets");
    std::filesystem::create_directories("MainMenu");
    CActionInputList list;
    list.SetDefaultBindings();
    C_Log* log = C_Log::GetInstancePtr();

    // One character over the limit. The longest name still allowed is tested among the accepted
    // ones below.
    const std::string tooLong(CActionInputList::kMaxPresetNameLength + 1, 'k');
    // Covers folder separators, drive prefixes, control characters, dots, wildcards, other
    // punctuation, and a name made only of spaces.
    const char* const kHostile[] = {
        "",         "..",          "../evil",           "..\\evil",        "sub/evil",   "sub\\evil",
        "/tmp/evil", "\\evil",     "C:evil",            "c:\\evil",        "tab\tname",  "line\nfeed",
        "bell\a",   "del\x7f",     "my.preset",         "..\\MainMenu\\lastPreset", "what?", "star*",
        "pipe|x",   "quote\"x",    "<angle>",           tooLong.c_str(), "..\\SaveGames\\x", "a.b",
        "   ",      "semi;colon",  "plus+",             "at@home",         "x!",         "#1",
    };
    for (const char* name : kHostile) {
        SCOPED_TRACE(testing::Message() << '"' << name << '"');
        EXPECT_FALSE(CActionInputList::IsValidPresetName(name));
        const int errors = log->GetErrorCount();
        EXPECT_FALSE(list.SaveNamedPreset(name));
        // Exactly one error, and it comes from BuildPresetPath: the name is refused while the path
        // is being built, before a file is opened.
        EXPECT_EQ(log->GetErrorCount(), errors + 1);
        EXPECT_NE(log->GetLastErrorText().find("CActionInputList::BuildPresetPath"), std::string::npos);
        EXPECT_FALSE(list.LoadNamedPreset(name));
        std::string path;
        EXPECT_FALSE(CActionInputList::BuildPresetPath(name, &path));
    }
    // Null must be refused like an empty name. It is tested outside the loop because the trace
    // there prints the name.
    EXPECT_FALSE(CActionInputList::IsValidPresetName(nullptr));
    EXPECT_FALSE(list.SaveNamedPreset(nullptr));
    // A refused load leaves the list as it was.
    EXPECT_EQ(list.GetCount(), 142);
    // Nothing was written anywhere.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        EXPECT_TRUE(entry.is_directory()) << entry.path();

    const std::string longest(CActionInputList::kMaxPresetNameLength, 'k');
    // A leading space is accepted, though spaces alone are not. "\xC1guila" starts with byte 0xC1,
    // since the escape ends at 'g', and that byte is negative where char is signed, so the
    // character check must cope with it.
    for (const char* name : {"Tanks", "My keys 2", "Panzer-Blitz_3", "\xC1guila", longest.c_str(), " lead", "-_-"}) {
        SCOPED_TRACE(name);
        std::string path;
        ASSERT_TRUE(CActionInputList::BuildPresetPath(name, &path));
        // The path uses the game's backslash. The preset tests read the same files with a forward
        // slash, so the translation happens later, when the file is opened.
        EXPECT_EQ(path, std::string("KeyboardPresets\\") + name + ".sav");
    }
}

}  // namespace
