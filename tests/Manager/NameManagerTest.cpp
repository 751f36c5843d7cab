// The campaign's name lists: historical characters first, generated names after, unit names given
// once, lists that run out, and the whole state through its saved layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Comun/Texto.h"
#include "Manager/NameManager.h"
#include "ReferenceArchive.h"
#include "Serialization/Serialization.h"
#include "../Serialization/ArchiveTestSupport.h"

// Gives the tests references straight into the manager's members, for lists they must compare
// whole and for states they must damage on purpose. The references belong to the current instance,
// so they die with ReleaseInstance.
struct NameManagerTestAccess {
    // Copy 0 is the A list and 1 the B list; any other number falls through to C without a range
    // check, so callers loop over 0 to 2.
    static const CMANNameManager::NationNames& FirstNames(const CMANNameManager& m, int copy) {
        return copy == 0 ? m.m_firstNamesA : copy == 1 ? m.m_firstNamesB : m.m_firstNamesC;
    }
    static const CMANNameManager::NationNames& LastNames(const CMANNameManager& m, int copy) {
        return copy == 0 ? m.m_lastNamesA : copy == 1 ? m.m_lastNamesB : m.m_lastNamesC;
    }
    static const std::vector<CMANNameManager::NationNames>& UnitNames(const CMANNameManager& m) { return m.m_unitNames; }
    static const CMANNameManager::NationNames& CharacterNames(const CMANNameManager& m, int kind) {
        return kind == 0 ? m.m_characterNames0 : kind == 1 ? m.m_characterNames1 : m.m_characterNames2;
    }
    static const std::vector<std::int32_t>& Next(const CMANNameManager& m, int kind) {
        return kind == 0 ? m.m_nextName0 : kind == 1 ? m.m_nextName1 : m.m_nextName2;
    }
    // Writes through this reference skip the manager's own bookkeeping, which is how a test puts a
    // counter outside its list.
    static std::vector<std::int32_t>& MutableNext(CMANNameManager& m, int kind) {
        return kind == 0 ? m.m_nextName0 : kind == 1 ? m.m_nextName1 : m.m_nextName2;
    }
    static std::vector<std::int32_t>& Historical(CMANNameManager& m) { return m.m_historicalIndices; }
    static std::vector<CMANNameManager::NationNames>& MutableUnitNames(CMANNameManager& m) { return m.m_unitNames; }
};

namespace {

using Access = NameManagerTestAccess;

class NameManagerTest : public ::testing::Test {
protected:
    // The manager is a singleton and would carry its lists and counters from one test into the
    // next, so it is dropped on both sides of a test. The text table is shared as well and is
    // emptied in TearDown.
    void SetUp() override { CMANNameManager::ReleaseInstance(); }
    void TearDown() override {
        CMANNameManager::ReleaseInstance();
        CTexto::GetInstancePtr()->Clear();
    }
    // Every nation's five historical characters, first and last names; unit names for nation 0:
    // group 0 full (ten), group 1 with three, group 2 with only placeholders.
    static void LoadTable() {
        // This text doubles as the placeholder: unit entries that carry it are left out of the
        // unit lists.
        std::string table = "TXT16970 = \"Nameless\"\n";
        const auto add = [&table](int id, const std::string& text) { table += "TXT" + std::to_string(id) + " = \"" + text + "\"\n"; };
        for (int n = 0; n < 7; ++n) {
            // The number after Hist equals the historical index the manager reports. Nation 2 with
            // k = 3 gives text 15013 and Hist13, so a test can compare name and index directly.
            for (int k = 0; k < 5; ++k) add(15000 + 5 * n + k, "Hist" + std::to_string(5 * n + k));
            for (int i = 0; i < 20; ++i) {
                // Each nation has a block of 100 ids for first names and another for last names,
                // of which 20 are filled. Nation 2 with i = 3 gives text 17203, F2_3.
                add(17000 + 100 * n + i, "F" + std::to_string(n) + "_" + std::to_string(i));
                add(18000 + 100 * n + i, "L" + std::to_string(n) + "_" + std::to_string(i));
            }
        }
        // Unit texts take ten ids per group, so group 1 starts at 16010. Its ids 16013 to 16019
        // get no text at all, unlike group 2, where all ten texts exist but hold the placeholder.
        for (int i = 0; i < 10; ++i) add(16000 + i, "Unit" + std::to_string(i));
        for (int i = 0; i < 3; ++i) add(16010 + i, "Tank" + std::to_string(i));
        for (int i = 0; i < 10; ++i) add(16020 + i, "Nameless");
        CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
    }
    // A generated name is a first and a last name of the same nation joined by a space, such as
    // F1_3 L1_17. Hist names fail the prefix test, so this also tells the two sorts apart.
    static bool IsGenerated(const std::string& name, int nation) {
        return name.rfind("F" + std::to_string(nation) + "_", 0) == 0 && name.find(" L" + std::to_string(nation) + "_") != std::string::npos;
    }
};

TEST_F(NameManagerTest, OutOfRangeRequestsGiveTheUnknownCharacter) {
    LoadTable();
    CMANNameManager* names = CMANNameManager::GetInstancePtr();
    names->Init(true, 5);
    // The pairs sit on both sides of the valid ranges, kinds 0 to 2 and nations 0 to 6: {0, 7} is
    // one past the last nation, {3, 0} one past the last kind.
    struct Case {
        int kind;
        int nation;
    } const cases[] = {{0, 7}, {3, 0}, {-1, 0}, {0, -1}, {2, 100}};
    for (const Case& c : cases) EXPECT_EQ(names->GetCharacterName(c.kind, c.nation), "Unknown Character") << c.kind << "," << c.nation;
    // Group 14 is one past the last, as groups run from 0 to 13.
    EXPECT_EQ(names->GetUnitName(0, 14), "Unknown Character");
    EXPECT_EQ(names->GetUnitName(0, -1), "Unknown Character");
    EXPECT_EQ(names->GetUnitName(7, 0), "Unknown Character");
    EXPECT_EQ(names->GetHistoricalIndex(7), -1);
    EXPECT_EQ(names->GetHistoricalIndex(-1), -1);
    // Nothing was counted.
    for (int kind = 0; kind < 3; ++kind)
        for (int n = 0; n < 7; ++n) EXPECT_EQ(names->GetNamesGiven(kind, n), 0);
}

TEST_F(NameManagerTest, ListsAreBuiltAsTheTableGivesThem) {
    LoadTable();
    CMANNameManager* names = CMANNameManager::GetInstancePtr();
    names->Init(true, 9);
    EXPECT_EQ(names->GetPlaceholder(), "Nameless");
    for (int copy = 0; copy < 3; ++copy) {
        for (int n = 0; n < 7; ++n) {
            std::vector<std::string> first = Access::FirstNames(*names, copy)[static_cast<std::size_t>(n)];
            // The lists are shuffled by the seed, so only their contents can be compared. The sort
            // is by text, which puts F0_10 before F0_2, and the expected list has to be sorted the
            // same way.
            std::sort(first.begin(), first.end());
            std::vector<std::string> expected;
            for (int i = 0; i < 20; ++i) expected.push_back("F" + std::to_string(n) + "_" + std::to_string(i));
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(first, expected);
            EXPECT_EQ(Access::LastNames(*names, copy)[static_cast<std::size_t>(n)].size(), 20u);
        }
    }
    for (int n = 0; n < 7; ++n) {
        // 20 first names times 20 last names make 400 pairs; kind 0 also holds the nation's five
        // historical characters, hence 405.
        EXPECT_EQ(names->GetCharacterNames(0, n).size(), 405u);
        EXPECT_EQ(names->GetCharacterNames(1, n).size(), 400u);
        EXPECT_EQ(names->GetCharacterNames(2, n).size(), 400u);
        // A set drops duplicates, so 400 distinct entries show that each pairing occurs exactly
        // once.
        const std::set<std::string> distinct(names->GetCharacterNames(1, n).begin(), names->GetCharacterNames(1, n).end());
        EXPECT_EQ(distinct.size(), 400u);
    }
    // Seven nations with five historical characters each.
    EXPECT_EQ(names->GetHistoricalIndices().size(), 35u);
    EXPECT_EQ(names->GetUnitNames(0, 0).size(), 10u);
    EXPECT_EQ(names->GetUnitNames(0, 1).size(), 3u);
    EXPECT_TRUE(names->GetUnitNames(0, 2).empty());
    // Nation 3 has no unit texts in the table, so its group ends up as empty as the one made of
    // placeholders.
    EXPECT_TRUE(names->GetUnitNames(3, 0).empty());
    // Missing first and last names still make names: the table's fallback text.
    CTexto::GetInstancePtr()->Clear();
    names->Init(true, 9);
    EXPECT_EQ(names->GetCharacterNames(1, 0).size(), 400u);
    EXPECT_TRUE(names->GetCharacterNames(0, 0).size() == 400u);  // no historical text, none listed
}

TEST_F(NameManagerTest, HistoricalCharactersComeFirstWithTheirIndex) {
    LoadTable();
    CMANNameManager* names = CMANNameManager::GetInstancePtr();
    names->Init(true, 21);
    // The first, a middle and the last nation, whose index ranges are 0 to 4, 10 to 14 and 30 to
    // 34.
    for (int nation : {0, 2, 6}) {
        SCOPED_TRACE(nation);
        // Until a kind 0 name has been given there is no historical character to report.
        EXPECT_EQ(names->GetHistoricalIndex(nation), -1);
        std::vector<std::string> firstFive;
        for (int i = 0; i < 5; ++i) {
            const std::string name = names->GetCharacterName(0, nation);
            // The index describes the kind 0 name given last, so it has to be read after the
            // request and before the next one for this nation.
            const int index = names->GetHistoricalIndex(nation);
            EXPECT_EQ(name, "Hist" + std::to_string(index));
            EXPECT_GE(index, 5 * nation);
            EXPECT_LT(index, 5 * nation + 5);
            firstFive.push_back(name);
        }
        // The seed decides the order among the five, so the test fixes which names come, not their
        // sequence.
        std::sort(firstFive.begin(), firstFive.end());
        std::vector<std::string> expected;
        for (int k = 0; k < 5; ++k) expected.push_back("Hist" + std::to_string(5 * nation + k));
        EXPECT_EQ(firstFive, expected);
        // The sixth request is past the historical head of the list, and the index drops back to
        // -1 with it.
        EXPECT_TRUE(IsGenerated(names->GetCharacterName(0, nation), nation));
        EXPECT_EQ(names->GetHistoricalIndex(nation), -1);
        EXPECT_EQ(names->GetNamesGiven(0, nation), 6);
    }
}

TEST_F(NameManagerTest, UnitNamesAreGivenOnceThenKindOneNames) {
    LoadTable();
    CMANNameManager* names = CMANNameManager::GetInstancePtr();
    names->Init(true, 4);
    std::set<std::string> units;
    // Giving a unit name takes it out of its list, so ten requests empty the group and none can
    // repeat.
    for (int i = 0; i < 10; ++i) units.insert(names->GetUnitName(0, 0));
    EXPECT_EQ(units.size(), 10u);
    EXPECT_EQ(units.count("Unit0") + units.count("Unit9"), 2u);
    // As long as the group has names left, the kind 1 counter stays untouched.
    EXPECT_EQ(names->GetNamesGiven(1, 0), 0);
    // The eleventh request: the next kind 1 name.
    const std::string expected = names->GetCharacterNames(1, 0)[0];
    // The expected name was read beforehand because the request itself moves the counter on.
    EXPECT_EQ(names->GetUnitName(0, 0), expected);
    EXPECT_EQ(names->GetNamesGiven(1, 0), 1);
    // A group whose texts are all the placeholder is empty from the start.
    EXPECT_EQ(names->GetUnitName(0, 2), names->GetCharacterNames(1, 0)[1]);
    // A rebuild does not refill the unit names.
    names->Rebuild();
    EXPECT_TRUE(names->GetUnitNames(0, 0).empty());
    // The rebuild keeps the unit lists as they stand: the emptied group stays empty and the unused
    // one keeps its three.
    EXPECT_EQ(names->GetUnitNames(0, 1).size(), 3u);
    // Two unit requests fell back on kind 1, one from the emptied group and one from the
    // placeholder group, and the rebuild did not reset that count.
    EXPECT_EQ(names->GetNamesGiven(1, 0), 2);
}

TEST_F(NameManagerTest, UsedUpListsGoOnWithoutRepeatingHistoricalNames) {
    LoadTable();
    CMANNameManager* names = CMANNameManager::GetInstancePtr();
    names->Init(true, 13);
    // Exactly as many requests as the list has entries: 405 for kind 0, 400 for kind 2.
    for (int i = 0; i < 405; ++i) names->GetCharacterName(0, 1);
    for (int i = 0; i < 400; ++i) names->GetCharacterName(2, 3);
    // A counter equal to the list's size means used up. The rebuild waits for the next request, so
    // the full count is still visible here.
    EXPECT_EQ(names->GetNamesGiven(0, 1), 405);
    // The next requests rebuild the lists and carry on from the generated names.
    for (int i = 0; i < 3; ++i) {
        const std::string name = names->GetCharacterName(0, 1);
        EXPECT_TRUE(IsGenerated(name, 1)) << name;
        EXPECT_EQ(names->GetHistoricalIndex(1), -1);
    }
    // After the rebuild, kind 0 restarts at 5, behind the historical names, and three requests
    // bring it to 8.
    EXPECT_EQ(names->GetNamesGiven(0, 1), 8);
    const std::string kindTwo = names->GetCharacterName(2, 3);
    EXPECT_TRUE(IsGenerated(kindTwo, 3));
    // Kind 2 has no historical names to skip, so it restarts at 0 and this is its first name.
    EXPECT_EQ(names->GetNamesGiven(2, 3), 1);
    // Other nations' counters were kept through the rebuilds.
    EXPECT_EQ(names->GetNamesGiven(0, 0), 0);
    // A list that runs out again and again keeps going.
    for (int i = 0; i < 1000; ++i) names->GetCharacterName(1, 6);
    // 1000 requests use up the 400 names twice and take 200 from the third set.
    EXPECT_EQ(names->GetNamesGiven(1, 6), 200);
}

TEST_F(NameManagerTest, RebuildsAfterALoadMatchTheSavedCampaign) {
    LoadTable();
    CMANNameManager* names = CMANNameManager::GetInstancePtr();
    names->Init(true, 17);
    // Uses the list up exactly, so that the state is saved just before a rebuild is due.
    for (int i = 0; i < 400; ++i) names->GetCharacterName(2, 0);
    names->GetCharacterName(0, 3);
    const std::vector<unsigned char> bytes = archivetest::Bytes(*names);
    std::vector<std::string> played;
    // The first of these requests triggers the rebuild, after the bytes were taken; the saved
    // state holds only the used-up list.
    for (int i = 0; i < 3; ++i) played.push_back(names->GetCharacterName(2, 0));

    CMANNameManager::ReleaseInstance();
    CMANNameManager* loaded = CMANNameManager::GetInstancePtr();
    // Another seed on purpose: the replayed names can match only if the rebuild after the load
    // follows the saved state and not this start.
    loaded->Init(true, 99);
    ASSERT_TRUE(archivetest::ReadBytes(bytes, *loaded));
    std::vector<std::string> replayed;
    for (int i = 0; i < 3; ++i) replayed.push_back(loaded->GetCharacterName(2, 0));
    EXPECT_EQ(replayed, played);
}

TEST_F(NameManagerTest, DamagedStatesAreToldApartAndStillAnswer) {
    LoadTable();
    CMANNameManager* names = CMANNameManager::GetInstancePtr();
    EXPECT_TRUE(names->IsWellFormed());  // cleared
    names->Init(true, 8);
    EXPECT_TRUE(names->IsWellFormed());
    // A damage function takes the manager and breaks one rule. For example, 401 is the first bad
    // counter for a list of 400, since 400 just means used up, and index 7 belongs to nation 1 (5
    // to 9) but is put in nation 0's first slot.
    struct Case {
        const char* what;
        void (*damage)(CMANNameManager&);
    } const cases[] = {
        {"counter past its list", [](CMANNameManager& m) { Access::MutableNext(m, 1)[2] = 401; }},
        {"negative counter", [](CMANNameManager& m) { Access::MutableNext(m, 0)[0] = -3; }},
        {"six nations of counters", [](CMANNameManager& m) { Access::MutableNext(m, 2).pop_back(); }},
        {"historical index of another nation", [](CMANNameManager& m) { Access::Historical(m)[0] = 7; }},
        {"historical indices cut short", [](CMANNameManager& m) { Access::Historical(m).resize(12); }},
        {"eleven unit names", [](CMANNameManager& m) { Access::MutableUnitNames(m)[0][0].resize(11); }},
        {"a missing unit group", [](CMANNameManager& m) { Access::MutableUnitNames(m)[3].pop_back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new start before each case, so that a failed check points to this damage and not to
        // the one before.
        names->Init(true, 8);
        c.damage(*names);
        EXPECT_FALSE(names->IsWellFormed());
        // Every request is still answered within bounds.
        for (int kind = 0; kind < 3; ++kind)
            for (int n = 0; n < 7; ++n) EXPECT_FALSE(names->GetCharacterName(kind, n).empty());
        // The value does not matter here; the call only has to cope with indices that are cut
        // short or counters that are out of range.
        for (int n = 0; n < 7; ++n) names->GetHistoricalIndex(n);
        // Group 13 of nation 3 is the very one removed by the last case, so the request has to be
        // answered without it.
        EXPECT_FALSE(names->GetUnitName(3, 13).empty());
    }
}

// The fifteen members in order: containers (count then elements), texts as containers of chars.
std::string ExpectedBits(const CMANNameManager& m) {
    // The expected stream is put together value by value with a separate archive, so an error in
    // the manager's own description cannot hide in both sides of the comparison.
    testsupport::ReferenceArchive a;
    const auto count = [&a](std::size_t n) { a.Value(static_cast<std::uint32_t>(n), 0xFFFFFFFFu); };
    const auto text = [&](const std::string& s) {
        count(s.size());
        // Characters are stored shifted by 128 to fit 0 to 255: A, 65, becomes 193. The cast to
        // signed char keeps the result the same where plain char is unsigned.
        for (char c : s) a.Value(static_cast<std::uint32_t>(static_cast<signed char>(c) + 128), 0xFF);
    };
    const auto lists = [&](const CMANNameManager::NationNames& nations) {
        count(nations.size());
        for (const auto& names : nations) {
            count(names.size());
            for (const auto& s : names) text(s);
        }
    };
    // Unit names are nested one level deeper than the other lists, nation, group, name, so the
    // nation count is written here and each nation's groups go through the common helper.
    count(Access::UnitNames(m).size());
    for (const auto& groups : Access::UnitNames(m)) lists(groups);
    // The order is part of the format: the three first-name copies come before any last-name copy,
    // not in pairs.
    for (int copy = 0; copy < 3; ++copy) lists(Access::FirstNames(m, copy));
    for (int copy = 0; copy < 3; ++copy) lists(Access::LastNames(m, copy));
    for (int kind = 0; kind < 3; ++kind) lists(Access::CharacterNames(m, kind));
    a.IntList(m.GetHistoricalIndices());
    for (int kind = 0; kind < 3; ++kind) a.IntList(Access::Next(m, kind));
    // The placeholder closes the layout: 1 unit member, 3 + 3 + 3 name lists, the indices, 3
    // counters and this text make 15.
    text(m.GetPlaceholder());
    return a.Finish();
}

TEST_F(NameManagerTest, SavedLayoutBitForBit) {
    CClassDescriptor<CMANNameManager>* description = CClassDescriptor<CMANNameManager>::GetInstancePtr();
    EXPECT_EQ(description->GetClassName(), "CMANNameManager");
    EXPECT_EQ(description->GetPartCount(), 15u);
    LoadTable();
    CMANNameManager* names = CMANNameManager::GetInstancePtr();
    EXPECT_EQ(names->GetClassDescription(), description);
    // Cleared: fourteen empty members and the placeholder.
    testsupport::ReferenceArchive empty;
    // An empty container is just its zero count, and the same holds for a counter list without
    // entries.
    for (int i = 0; i < 14; ++i) empty.Value(0, 0xFFFFFFFFu);
    // The length of Nameless, followed by its characters shifted by 128, so N, 78, is written as
    // 206.
    empty.Value(8, 0xFFFFFFFFu);
    for (char c : std::string("Nameless")) empty.Value(static_cast<std::uint32_t>(c + 128), 0xFF);
    // This has to come before Init, while the new instance still holds no lists.
    EXPECT_EQ(archivetest::WriteBits(*names), empty.Finish());
    names->Init(true, 2);
    // One character and one unit name are taken first, so the comparison covers a moved counter
    // and a shortened unit list as well.
    names->GetCharacterName(0, 4);
    names->GetUnitName(0, 1);
    EXPECT_EQ(archivetest::WriteBits(*names), ExpectedBits(*names));
}

TEST_F(NameManagerTest, LoadedCampaignGoesOnWithTheSavedOrder) {
    LoadTable();
    CMANNameManager* names = CMANNameManager::GetInstancePtr();
    names->Init(true, 31);
    // Three names given leave the counter at 3, so the next one due is the entry at position 3,
    // read below as the fourth.
    for (int i = 0; i < 3; ++i) names->GetCharacterName(1, 5);
    names->GetCharacterName(0, 5);
    names->GetUnitName(0, 1);
    const std::vector<unsigned char> bytes = archivetest::Bytes(*names);
    const std::string fourth = names->GetCharacterNames(1, 5)[3];
    const int historical = names->GetHistoricalIndex(5);

    // A new campaign start builds other lists; the saved game replaces them all.
    CMANNameManager::ReleaseInstance();
    CMANNameManager* loaded = CMANNameManager::GetInstancePtr();
    loaded->Init(true, 77);
    ASSERT_TRUE(archivetest::ReadBytes(bytes, *loaded));
    // Writing the loaded state again has to give the same bytes, which shows that nothing of the
    // start with seed 77 is left in it.
    EXPECT_EQ(archivetest::Bytes(*loaded), bytes);
    EXPECT_EQ(loaded->GetHistoricalIndex(5), historical);
    // One of the group's three names was given before the save and must not come back.
    EXPECT_EQ(loaded->GetUnitNames(0, 1).size(), 2u);
    EXPECT_EQ(loaded->GetCharacterName(1, 5), fourth);
    EXPECT_EQ(loaded->GetNamesGiven(1, 5), 4);
}

}  // namespace

namespace {

// The campaign start builds the lists from the runtime generator it seeded: the same seed gives the
// same order, another seed another one, and a saved game read afterwards replaces them whatever
// the seed.
TEST_F(NameManagerTest, CampaignStartOrderFollowsTheRuntimeSeed) {
    LoadTable();
    // Returns the first entry of each character list plus one first name, and the full saved
    // bytes. The generator must be seeded before Init, because Init without a seed argument draws
    // from it.
    const auto startWith = [](std::uint32_t seed) {
        CMANNameManager::ReleaseInstance();
        CrtSrand(seed);
        CMANNameManager* names = CMANNameManager::GetInstancePtr();
        names->Init(true);
        std::vector<std::string> order;
        for (int kind = 0; kind < 3; ++kind)
            for (int n = 0; n < 7; ++n) order.push_back(names->GetCharacterNames(kind, n).front());
        order.push_back(Access::FirstNames(*names, 0)[0][0]);
        return std::make_pair(order, archivetest::Bytes(*names));
    };
    // Equal and different pairs, with neighbouring seeds and zero among them.
    struct Case {
        std::uint32_t first, second;
        bool same;
    } const cases[] = {{1939u, 1939u, true}, {1939u, 1940u, false}, {7u, 123456789u, false}, {0u, 0u, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " / " + std::to_string(c.second));
        const auto a = startWith(c.first);
        const auto b = startWith(c.second);
        // The bytes compare the whole state; the list heads below show that the difference is in
        // the order of the names themselves.
        EXPECT_EQ(a.second == b.second, c.same);
        EXPECT_EQ(a.first == b.first, c.same);
    }

    // A loaded campaign: started from another seed, then the saved state read over it.
    const auto saved = startWith(1939u);
    CMANNameManager::ReleaseInstance();
    CrtSrand(4242u);
    CMANNameManager* loaded = CMANNameManager::GetInstancePtr();
    loaded->Init(true);
    // Makes sure the two states differ before the read, since otherwise the equality afterwards
    // would prove nothing.
    EXPECT_NE(archivetest::Bytes(*loaded), saved.second);
    ASSERT_TRUE(archivetest::ReadBytes(saved.second, *loaded));
    EXPECT_EQ(archivetest::Bytes(*loaded), saved.second);
}

}  // namespace
