// Key-binding preset files: "MainMenu\lastPreset.bin" and "KeyboardPresets\<name>.sav", checked
// byte for byte against an encoder written here from the file layout, read back, and fed broken.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Comun/LoosePath.h"
#include "Shell/ActionInput.h"
#include "Shell/Control.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"
#include "ReferenceArchive.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The string is 33 characters long, and the fixed offsets in the tests below depend on that:
// length at byte 0, magic at 4 to 36, version at 37, payload length at 41, payload from 45.
// Changing its length means changing those offsets.
const std::string kMagic = "uKWfE-Quillon-Vorodans Serializer";

using testsupport::PutEliasDelta;
using testsupport::PutField;
using testsupport::ReferenceArchive;

// One entry as the file stores it. The modifier is an action index such as 60 for Shift, not the
// virtual key 16 that the CActionInput constructor takes, and -1 means none.
struct RawBinding {
    std::int32_t key;
    std::int32_t modifier;
    std::uint8_t keyChar;
};

// Lowest byte first, whatever the byte order of the host: 33 becomes 21 00 00 00 in hex. The
// braces build the string from four characters, so zero bytes stay in it.
std::string Le32(std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// Packs a text of '0' and '1' characters, the first one into the top bit of the first byte. The
// last byte is filled up with zero bits: "101" gives the single byte 0xA0, and an empty text gives
// no bytes.
std::string PayloadBytes(const std::string& bits) {
    std::string bytes((bits.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') bytes[i / 8] = static_cast<char>(bytes[i / 8] | (0x80 >> (i % 8)));
    return bytes;
}

// A preset file as the layout describes it: frame, count, then key, modifier and character of each
// binding (ints with the top bit flipped, the character plus 128).
std::string ReferenceFile(const std::vector<RawBinding>& bindings, std::uint32_t version = 3) {
    ReferenceArchive archive;
    archive.Value(static_cast<std::uint32_t>(bindings.size()), 0xFFFFFFFFu);
    for (const RawBinding& b : bindings) {
        // With the top bit flipped, signed order becomes unsigned order: -1 is written as
        // 0x7FFFFFFF and key 87 as 0x80000057.
        archive.Value(static_cast<std::uint32_t>(b.key) ^ 0x80000000u, 0xFFFFFFFFu);
        archive.Value(static_cast<std::uint32_t>(b.modifier) ^ 0x80000000u, 0xFFFFFFFFu);
        // The sum is cut back to eight bits, so character 0xBA (186) gives 314 and is stored as
        // 58, and the 0xFF of an unbound entry is stored as 127.
        archive.Value(static_cast<std::uint8_t>(b.keyChar + 128), 0xFF);
    }
    // The payload has to be complete before the frame is put together, because its length in bytes
    // stands in front of it.
    const std::string payload = PayloadBytes(archive.Finish());
    return Le32(static_cast<std::uint32_t>(kMagic.size())) + kMagic + Le32(version) +
           Le32(static_cast<std::uint32_t>(payload.size())) + payload;
}

// Reads the list through its getters, so the expected file is encoded from what the list holds in
// memory and not from what the save wrote.
std::vector<RawBinding> Raw(const CActionInputList& list) {
    std::vector<RawBinding> raw;
    for (const CActionInput& b : list.GetBindings())
        raw.push_back({b.GetKey(), b.GetModifierAction(), static_cast<std::uint8_t>(b.GetKeyChar())});
    return raw;
}

// Uses a list of its own, so the shared list under test keeps its bindings while a test builds its
// expected or broken files.
std::vector<RawBinding> DefaultRaw() {
    CActionInputList list;
    list.SetDefaultBindings();
    return Raw(list);
}

// A list that differs from the defaults everywhere the file can tell: modifiers of every kind, a
// key whose character has the top bit set, a default unbound, a duplicate run.
void Customize(CActionInputList& list) {
    // Starting from the defaults makes the result the same whatever the list held before, so tests
    // can call this again between cases.
    list.SetDefaultBindings();
    list.SetBinding(0, CActionInput(104, -1));   // numeric-pad 8
    list.SetBinding(4, CActionInput(-1, -1));    // W unbound
    // The second argument is the virtual key of the modifier, and the entry keeps the matching
    // action: 16 becomes 60, 17 becomes 57, 164 becomes 58 and 165 becomes 59.
    list.SetBinding(12, CActionInput(116, 16));  // Shift + F5
    list.SetBinding(13, CActionInput(65, 17));   // Ctrl + A
    list.SetBinding(14, CActionInput(186, 164)); // left Alt + the ';' key (character 0xBA)
    list.SetBinding(15, CActionInput(9, 165));   // right Alt + Tab
    // The last of the 142 entries with the highest key a preset may hold. Its character is 0xFF,
    // the same as for an unbound entry, so only the key tells the two apart.
    list.SetBinding(141, CActionInput(255, -1));
}

class PresetFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGameTimer();
        UpdateGameTimer();
        // The control and the list are shared by the tests in one run. The reset also loads the
        // last preset, and with no such file the list falls back to the defaults.
        C_Control::GetInstancePtr()->Reset();
        fs::create_directories("MainMenu");
        fs::create_directories("KeyboardPresets");
        m_list = CActionInputList::GetInstancePtr();
    }

    // The list was set back to the default bindings.
    void ExpectDefaults() const {
        CActionInputList defaults;
        defaults.SetDefaultBindings();
        EXPECT_EQ(m_list->GetBindings(), defaults.GetBindings());
    }

    testsupport::ScopedTempDir m_dir;
    CActionInputList* m_list = nullptr;
};

// Compares the whole file with the reference encoder. The size check after it rebuilds the payload
// length from the two low bytes of that field, which is enough for payloads below 65536 bytes.
TEST_F(PresetFileTest, DefaultListFileIsByteExact) {
    m_list->SetDefaultBindings();
    ASSERT_TRUE(m_list->SaveLastPreset());
    const std::string written = testsupport::ReadFile("MainMenu/lastPreset.bin");
    const std::string expected = ReferenceFile(DefaultRaw());
    EXPECT_EQ(written, expected);
    // 4 + 33 magic + version + payload length + payload.
    EXPECT_EQ(written.size(), 45u + static_cast<std::uint8_t>(written[41]) + 256u * static_cast<std::uint8_t>(written[42]));
    // A successful save must not leave its temporary file beside the finished one.
    EXPECT_FALSE(fs::exists("MainMenu/lastPreset.bin.tmp"));
}

TEST_F(PresetFileTest, LastPresetRoundTripKeepsEveryEntry) {
    Customize(*m_list);
    const std::vector<CActionInput> saved = m_list->GetBindings();
    ASSERT_TRUE(m_list->SaveLastPreset());
    EXPECT_EQ(testsupport::ReadFile("MainMenu/lastPreset.bin"), ReferenceFile(Raw(*m_list)));

    // Puts other bindings in place first, so a load that reports success without changing the list
    // fails the comparison.
    m_list->SetDefaultBindings();
    ASSERT_TRUE(m_list->LoadLastPreset());
    ASSERT_EQ(m_list->GetCount(), 142);
    EXPECT_EQ(m_list->GetBindings(), saved);
    // Where char is signed, 0xBA reads as -70, so the cast is needed before comparing with a
    // positive number.
    EXPECT_EQ(static_cast<unsigned char>(m_list->GetBinding(14)->GetKeyChar()), 0xBAu);
    EXPECT_EQ(m_list->GetBinding(12)->GetModifierAction(), 60);
}

TEST_F(PresetFileTest, FileFromTheLayoutLoads) {
    std::vector<RawBinding> raw = DefaultRaw();
    // F1 with left Alt, given directly as the stored action 58. No virtual key is translated on
    // this path, unlike in Customize.
    raw[7] = {112, 58, 112};
    raw[100] = {77, 57, 77};
    testsupport::WriteFile("MainMenu/lastPreset.bin", ReferenceFile(raw));
    ASSERT_TRUE(m_list->LoadLastPreset());
    EXPECT_EQ(m_list->GetBinding(7)->GetKey(), 112);
    EXPECT_EQ(m_list->GetBinding(7)->GetModifierAction(), 58);
    EXPECT_EQ(m_list->GetBinding(100)->GetModifierAction(), 57);
    EXPECT_EQ(m_list->GetBinding(4)->GetKey(), 87);
}

TEST_F(PresetFileTest, NamedPresetRoundTripAndListing) {
    Customize(*m_list);
    const std::vector<CActionInput> saved = m_list->GetBindings();
    ASSERT_TRUE(m_list->SaveNamedPreset("Tanks"));
    EXPECT_EQ(testsupport::ReadFile("KeyboardPresets/Tanks.sav"), ReferenceFile(Raw(*m_list)));
    m_list->SetDefaultBindings();
    ASSERT_TRUE(m_list->SaveNamedPreset("Plain"));

    fs::create_directories("KeyboardPresets/Old.sav");  // a folder is no preset
    testsupport::WriteFile("KeyboardPresets/notes.txt", "x");
    // The entry put in beforehand shows that the listing replaces the set's contents and does not
    // add to them.
    std::set<std::string> files = {"stale"};
    ListPresetFiles("KeyboardPresets", files);
    EXPECT_EQ(files, (std::set<std::string>{"Plain.sav", "Tanks.sav", "notes.txt"}));
    std::set<std::string> names;
    // The listing returns plain files of any extension. GetPresetName is the filter here: it
    // answers with an empty name for notes.txt.
    for (const std::string& file : files)
        if (!GetPresetName(file).empty()) names.insert(GetPresetName(file));
    EXPECT_EQ(names, (std::set<std::string>{"Plain", "Tanks"}));

    ASSERT_TRUE(m_list->LoadNamedPreset("Tanks"));
    EXPECT_EQ(m_list->GetBindings(), saved);
    // Saving again replaces the file.
    ASSERT_TRUE(m_list->LoadNamedPreset("Plain"));
    ASSERT_TRUE(m_list->SaveNamedPreset("Tanks"));
    EXPECT_EQ(testsupport::ReadFile("KeyboardPresets/Tanks.sav"), ReferenceFile(DefaultRaw()));
}

TEST_F(PresetFileTest, PresetNamesAreListedInByteOrderAndOnlyPlainSavFiles) {
    // Only the first two qualify. The others fail on the upper-case extension, a second dot, a
    // missing extension, a character not allowed in names, or the .tmp ending. "B" (66) sorts
    // before "a" (97).
    for (const char* file : {"a.sav", "B.sav", "x.SAV", "a.b.sav", "noext", "bad!.sav", "Tanks.sav.tmp"})
        testsupport::WriteFile(std::string("KeyboardPresets/") + file, "x");
    std::set<std::string> names = {"stale"};
    ListPresetNames(names);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), (std::vector<std::string>{"B", "a"}));
}

TEST_F(PresetFileTest, SavingANamedPresetMakesTheFolder) {
    // Takes away the folder SetUp made. A named save has to create it again, whereas
    // SaveLastPreset fails when its own folder is missing.
    fs::remove_all("KeyboardPresets");
    ClearLoosePathCache();
    Customize(*m_list);
    ASSERT_TRUE(m_list->SaveNamedPreset("First"));
    EXPECT_EQ(testsupport::ReadFile("KeyboardPresets/First.sav"), ReferenceFile(Raw(*m_list)));
    EXPECT_FALSE(fs::exists("KeyboardPresets/First.sav.tmp"));
}

// A named load that fails must leave the current bindings alone. LoadLastPreset differs: its
// failure puts the defaults in place.
TEST_F(PresetFileTest, AFailedNamedLoadKeepsTheBindings) {
    Customize(*m_list);
    const std::vector<CActionInput> before = m_list->GetBindings();
    std::vector<RawBinding> badKey = DefaultRaw();
    // The broken values sit just past the limits: key 256 after 255, 143 entries instead of 142,
    // and modifier 61 after 60.
    badKey[9].key = 256;
    std::vector<RawBinding> longList = DefaultRaw();
    // The added entry is a well-formed unbound one, with 0xFF as the low byte of -1, so the count
    // is the only thing wrong with this file.
    longList.resize(143, RawBinding{-1, -1, 0xFF});
    std::vector<RawBinding> badModifier = DefaultRaw();
    badModifier[2].modifier = 61;
    testsupport::WriteFile("KeyboardPresets/BadKey.sav", ReferenceFile(badKey));
    testsupport::WriteFile("KeyboardPresets/Long.sav", ReferenceFile(longList));
    testsupport::WriteFile("KeyboardPresets/BadModifier.sav", ReferenceFile(badModifier));
    testsupport::WriteFile("KeyboardPresets/Text.sav", "not a preset");
    C_Log* log = C_Log::GetInstancePtr();
    // "Missing" has no file at all. For a named preset that must be logged too, while a missing
    // last preset is passed over quietly.
    for (const char* name : {"BadKey", "Long", "BadModifier", "Text", "Missing"}) {
        SCOPED_TRACE(name);
        // Errors and warnings are added together, so the test asks for a log line without fixing
        // its severity.
        const int logged = log->GetErrorCount() + log->GetWarningCount();
        EXPECT_FALSE(m_list->LoadNamedPreset(name));
        EXPECT_EQ(m_list->GetBindings(), before);
        EXPECT_GT(log->GetErrorCount() + log->GetWarningCount(), logged);
    }
}

// These codes have the top bit set, so their characters turn negative where char is signed: 0xDE
// reads as -34. The key must still come back as 222.
TEST_F(PresetFileTest, HighKeyCodesSurviveASaveAndALoad) {
    m_list->SetDefaultBindings();
    m_list->SetBinding(4, CActionInput(0xBA, -1));
    m_list->SetBinding(5, CActionInput(0xDE, 16));
    m_list->SetBinding(6, CActionInput(0xFF, -1));
    const std::vector<CActionInput> saved = m_list->GetBindings();
    ASSERT_TRUE(m_list->SaveNamedPreset("High"));
    m_list->SetDefaultBindings();
    ASSERT_TRUE(m_list->LoadNamedPreset("High"));
    EXPECT_EQ(m_list->GetBindings(), saved);
    EXPECT_EQ(m_list->GetBinding(5)->GetKey(), 0xDE);
    EXPECT_EQ(static_cast<unsigned char>(m_list->GetBinding(6)->GetKeyChar()), 0xFFu);
}

TEST_F(PresetFileTest, DeletingRemovesOnlyAPresetOfThatName) {
    fs::create_directories("SaveGames");
    // A file with the same name and extension outside the preset folder. It would be the one
    // removed if a name with ".." were joined to the folder path, with either kind of slash.
    testsupport::WriteFile("SaveGames/x.sav", "a saved game");
    testsupport::WriteFile("KeyboardPresets/x.sav", "a preset");
    EXPECT_FALSE(CActionInputList::DeleteNamedPreset("..\\SaveGames\\x"));
    EXPECT_FALSE(CActionInputList::DeleteNamedPreset("../SaveGames/x"));
    EXPECT_TRUE(fs::exists("SaveGames/x.sav"));
    EXPECT_FALSE(CActionInputList::DeleteNamedPreset("Missing"));
    EXPECT_TRUE(CActionInputList::DeleteNamedPreset("x"));
    EXPECT_FALSE(fs::exists("KeyboardPresets/x.sav"));
    EXPECT_TRUE(fs::exists("SaveGames/x.sav"));
    // Deleting reports whether a preset was there to remove, so the second call for the same name
    // answers false.
    EXPECT_FALSE(CActionInputList::DeleteNamedPreset("x")) << "gone already";
}

TEST_F(PresetFileTest, ListingAMissingFolderGivesNothing) {
    // A missing folder must still empty the set, or a caller would go on showing names from an
    // earlier listing.
    std::set<std::string> files = {"stale"};
    ListPresetFiles("NoSuchFolder", files);
    EXPECT_TRUE(files.empty());
}

TEST_F(PresetFileTest, GamePathsIgnoreCase) {
    fs::remove_all("MainMenu");
    // Folder and file are both spelled differently from "MainMenu\lastPreset.bin". On a
    // case-sensitive file system the load works only if each part of the path is matched without
    // regard to case.
    fs::create_directories("mainmenu");
    std::vector<RawBinding> raw = DefaultRaw();
    raw[3] = {90, -1, 90};
    testsupport::WriteFile("mainmenu/LASTPRESET.BIN", ReferenceFile(raw));
    ASSERT_TRUE(m_list->LoadLastPreset());
    EXPECT_EQ(m_list->GetBinding(3)->GetKey(), 90);
    // Writing goes to the file that is there, not to a second spelling.
    ASSERT_TRUE(m_list->SaveLastPreset());
    // One entry means that the save reused LASTPRESET.BIN and left neither a second spelling nor a
    // temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator("mainmenu"), fs::directory_iterator()), 1);
}

TEST_F(PresetFileTest, MissingFileQuietlyGivesDefaults) {
    // SetUp already left the defaults in the list. Changing it first proves that the failed load
    // is what restores them.
    Customize(*m_list);
    C_Log* log = C_Log::GetInstancePtr();
    const int errors = log->GetErrorCount();
    const int warnings = log->GetWarningCount();
    // False here only says that nothing was loaded. Having no last preset is a normal state, so
    // neither log counter may move.
    EXPECT_FALSE(m_list->LoadLastPreset());
    ExpectDefaults();
    EXPECT_EQ(log->GetErrorCount(), errors);
    EXPECT_EQ(log->GetWarningCount(), warnings);
}

TEST_F(PresetFileTest, SavingIntoAMissingFolderFails) {
    fs::remove_all("MainMenu");
    m_list->SetDefaultBindings();
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    EXPECT_FALSE(m_list->SaveLastPreset());
    EXPECT_GT(C_Log::GetInstancePtr()->GetErrorCount(), errors);
    // The failed save must not create the folder as a side effect.
    EXPECT_FALSE(fs::exists("MainMenu"));
}

TEST_F(PresetFileTest, FilesThatAreNotAPresetGiveTheDefaults) {
    std::vector<RawBinding> badModifier = DefaultRaw();
    // 5 is a valid action index but not one of the four modifier actions, 57 to 60. The next case,
    // 100000, lies outside the 142 actions altogether.
    badModifier[5].modifier = 5;
    std::vector<RawBinding> outOfTableModifier = DefaultRaw();
    outOfTableModifier[5].modifier = 100000;
    std::vector<RawBinding> badKey = DefaultRaw();
    badKey[9].key = 4096;
    std::vector<RawBinding> shortList = DefaultRaw();
    shortList.resize(3);
    std::vector<RawBinding> longList = DefaultRaw();
    longList.resize(143, RawBinding{-1, -1, 0xFF});

    std::string wrongMagic = ReferenceFile(DefaultRaw());
    // Byte 10 is the seventh character of the magic, so this turns 'Q' into 'q' and shows that the
    // comparison respects case.
    wrongMagic[10] ^= 0x20;
    std::string hugePayload = ReferenceFile(DefaultRaw());
    // Added to the 45 bytes in front of the payload, this length wraps round to 29 in 32-bit
    // arithmetic, so a bounds check on such a sum would let it through.
    hugePayload.replace(41, 4, Le32(0xFFFFFFF0u));
    std::string hugeMagic = ReferenceFile(DefaultRaw());
    hugeMagic.replace(0, 4, Le32(0x7FFFFFF0u));
    std::string endsEarly = ReferenceFile(DefaultRaw());
    // Cuts 12 bytes from the end and lowers the stored length to match. The frame stays
    // consistent, so the fault shows only when the archive itself runs out.
    const std::uint32_t cutPayload = static_cast<std::uint32_t>(endsEarly.size() - 45 - 12);
    endsEarly.replace(41, 4, Le32(cutPayload));
    endsEarly.resize(45 + cutPayload);

    const struct {
        const char* what;
        std::string bytes;
    } kCases[] = {
        {"version 2", ReferenceFile(DefaultRaw(), 2)},
        {"version 4", ReferenceFile(DefaultRaw(), 4)},
        {"changed magic", wrongMagic},
        {"payload length beyond the file", hugePayload},
        {"magic length beyond the file", hugeMagic},
        {"payload without its end", endsEarly},
        {"unknown modifier", ReferenceFile(badModifier)},
        {"modifier outside the actions", ReferenceFile(outOfTableModifier)},
        {"key beyond the virtual keys", ReferenceFile(badKey)},
        {"three bindings", ReferenceFile(shortList)},
        {"143 bindings", ReferenceFile(longList)},
        {"empty file", ""},
        {"text", "not a preset at all"},
    };
    C_Log* log = C_Log::GetInstancePtr();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // The bindings are changed again for each case, because the case before left the defaults
        // behind.
        Customize(*m_list);
        testsupport::WriteFile("MainMenu/lastPreset.bin", c.bytes);
        const int logged = log->GetErrorCount() + log->GetWarningCount();
        EXPECT_FALSE(m_list->LoadLastPreset());
        ExpectDefaults();
        EXPECT_GT(log->GetErrorCount() + log->GetWarningCount(), logged);
    }
}

TEST_F(PresetFileTest, TruncatedFilesGiveTheDefaults) {
    Customize(*m_list);
    ASSERT_TRUE(m_list->SaveLastPreset());
    const std::string good = testsupport::ReadFile("MainMenu/lastPreset.bin");
    // The cuts fall inside the magic length (1, 3), right after it (4), inside the magic (20), at
    // its end (37), inside the version (40) and the payload length (44), and before the first
    // payload byte (45).
    for (std::size_t length : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{20}, std::size_t{37},
                               std::size_t{40}, std::size_t{44}, std::size_t{45}, good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(length);
        Customize(*m_list);
        testsupport::WriteFile("MainMenu/lastPreset.bin", good.substr(0, length));
        EXPECT_FALSE(m_list->LoadLastPreset());
        ExpectDefaults();
    }
}

TEST_F(PresetFileTest, EveryFlippedBitGivesAPlausibleListOrTheDefaults) {
    Customize(*m_list);
    ASSERT_TRUE(m_list->SaveLastPreset());
    const std::string good = testsupport::ReadFile("MainMenu/lastPreset.bin");
    CActionInputList defaults;
    defaults.SetDefaultBindings();
    int loaded = 0;
    // Tries each bit of the file once, high bit first: bit 9 is mask 0x40 in byte 1. Bits below
    // 328 belong to the first 41 bytes, where no flip may load.
    for (std::size_t bit = 0; bit < good.size() * 8; ++bit) {
        std::string bytes = good;
        bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (0x80 >> (bit % 8)));
        testsupport::WriteFile("MainMenu/lastPreset.bin", bytes);
        // No reset is needed between rounds, since a load either replaces the whole list or puts
        // the defaults back. The count is therefore 142 in both cases.
        const bool ok = m_list->LoadLastPreset();
        ASSERT_EQ(m_list->GetCount(), 142) << bit;
        if (!ok) {
            ASSERT_EQ(m_list->GetBindings(), defaults.GetBindings()) << bit;
            continue;
        }
        ++loaded;
        // Magic length, magic and version are checked whole; a shorter payload length may still
        // hold the whole archive, so flips there and inside the payload may read.
        ASSERT_GE(bit, 41u * 8) << bit;
        // A flip may yield a different but valid list, so only the ranges are checked: keys from
        // -1 to 255, and modifiers -1 or 57 to 60.
        for (const CActionInput& b : m_list->GetBindings()) {
            ASSERT_GE(b.GetKey(), -1);
            ASSERT_LE(b.GetKey(), 255);
            const int m = b.GetModifierAction();
            ASSERT_TRUE(m == -1 || (m >= 57 && m <= 60)) << bit;
        }
    }
    // Some flips inside codes still make a valid list (another key, say).
    EXPECT_GT(loaded, 0);
}

TEST_F(PresetFileTest, ControlResetLoadsTheLastPresetWithoutTouchingItsKeys) {
    Customize(*m_list);
    const std::vector<CActionInput> saved = m_list->GetBindings();
    ASSERT_TRUE(m_list->SaveLastPreset());
    m_list->SetDefaultBindings();

    C_Control* control = C_Control::GetInstancePtr();
    // The reset loads the preset into the list but leaves the control's own key table at its
    // defaults: action 12 polls 49 although the list now says 116, and action 0 polls 38 although
    // the list says 104.
    control->Reset();
    EXPECT_EQ(m_list->GetBindings(), saved);
    // The keys the control polls are its own table until a binding is set.
    EXPECT_EQ(control->GetDefaultKeys()[12], 49);
    EXPECT_EQ(control->GetDefaultKeys()[0], 38);

    // Without the file, the same reset must bring the list back to the defaults and not keep the
    // bindings loaded before.
    fs::remove("MainMenu/lastPreset.bin");
    control->Reset();
    ExpectDefaults();
}

}  // namespace
