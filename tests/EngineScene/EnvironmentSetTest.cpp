// Environment sets: the table's reader (invalid and repeated elements, bad factors), switching by
// name with reads on unknown names, the terrain told of every activation, and the shipped table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../Comun/DataFileTestSupport.h"
#include "Engine/Scene/EnvironmentSet.h"
#include "Engine/Scene/SceneManager.h"
#include "TestSupport.h"

namespace {

using datatest::CountOf;

// Names land here in the order the hook hears them. The list is at file scope because the hook is
// a plain function pointer and cannot carry a fixture object; SetUp empties it, so a test sees its
// own calls and none from the test before.
std::vector<std::string> g_terrainCalls;
void RecordTerrain(void* /*field*/, const char* name) { g_terrainCalls.emplace_back(name); }

std::string Table(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<EnvironmentSets>\n" + body + "</EnvironmentSets>\n";
}

// The hook is a static setting of the manager class, so it outlives the fixture's own manager and
// has to be set and removed around each test. A test that wants the terrain told must also call
// PushBattleScene, since the hook alone is not enough.
class EnvironmentSetTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        g_terrainCalls.clear();
        CEnvironmentSetsManager::SetTerrainHook(&RecordTerrain);
    }
    void TearDown() override {
        CEnvironmentSetsManager::SetTerrainHook(nullptr);
        if (scene) {
            // The scene holds the address of a fixture member, so that pointer is cleared before
            // the scene leaves the stack and the fixture goes.
            scene->SetMapField(nullptr);
            PopSceneManager();
        }
        DataFileFixture::TearDown();
    }
    // Tables come from the tables pack; a pack written again is opened afresh.
    void WriteTable(const std::string& body) { WriteText(Table(body)); }
    void WriteText(const std::string& text) {
        ResetManager();
        WriteDat("tables.dat", {{"TABLES\\ENVIRONMENTSETS.XML", text}});
    }
    // A battle scene with a field on top of the stack.
    void PushBattleScene() {
        scene = new korvex::ISceneManager(0, 0, 0, 0, 1000);
        // The field's address serves as a non-null marker. RecordTerrain ignores the pointer, so
        // an int can stand in for a real map field.
        scene->SetMapField(&field);
        PushSceneManager(scene);
    }

    CEnvironmentSetsManager manager;
    korvex::ISceneManager* scene = nullptr;
    int field = 0;
};

TEST_F(EnvironmentSetTest, ReaderKeepsValidSetsAndLogsTheRest) {
    // Each case lists the sets that must remain and the message that must appear the given number
    // of times. A null message means that the case checks the sets alone. A missing, malformed or
    // overflowing factor does not drop its set: the set stays with -1. A missing or empty id does
    // drop it.
    const struct Case {
        const char* name;
        std::string body;
        std::vector<std::pair<std::string, float>> sets;
        const char* logged;
        int times;
    } cases[] = {
        {"plain", "<EnvironmentSet id=\"Humid\" treeLODFactor=\"1.5\"/>", {{"Humid", 1.5f}}, nullptr, 0},
        {"no factor", "<EnvironmentSet id=\"Snowy\"/>", {{"Snowy", -1.0f}}, nullptr, 0},
        {"first definition stays",
         "<EnvironmentSet id=\"Desert\" treeLODFactor=\"2\"/><EnvironmentSet id=\"Desert\" treeLODFactor=\"3\"/>",
         {{"Desert", 2.0f}},
         "Found key redefinition parsing environment sets file [Desert] (ignored)",
         1},
        {"no id", "<EnvironmentSet treeLODFactor=\"2\"/><EnvironmentSet id=\"Jungle\"/>", {{"Jungle", -1.0f}},
         "Not valid key found parsing environment sets file []", 1},
        {"empty id", "<EnvironmentSet id=\"\"/>", {}, "Not valid key found parsing environment sets file []", 1},
        {"bad factor", "<EnvironmentSet id=\"Humid\" treeLODFactor=\"much\"/>", {{"Humid", -1.0f}},
         "Bad treeLODFactor [much] in environment set [Humid]; -1 used", 1},
        {"half a number", "<EnvironmentSet id=\"Humid\" treeLODFactor=\"1.5x\"/>", {{"Humid", -1.0f}},
         "Bad treeLODFactor", 1},
        {"overflowing factor", "<EnvironmentSet id=\"Humid\" treeLODFactor=\"1e99\"/>", {{"Humid", -1.0f}},
         "Bad treeLODFactor", 1},
        {"nested and other elements",
         "<Group><Other id=\"Humid\"/><EnvironmentSet id=\"Mediterranean\" treeLODFactor=\"0.5\"/></Group>"
         "<environmentset id=\"Lower\"/>",
         {{"Mediterranean", 0.5f}}, nullptr, 0},
    };
    // One manager runs through all the cases, so Load must replace what the case before left.
    // After "plain" has stored Humid, the "no factor" case accepts a map of one entry, Snowy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTable(c.body);
        // The log keeps growing through the loop, so just the text added by this Load is counted.
        // Without the cut, the invalid key message of "no id" would be counted again in "empty
        // id", giving 2 where 1 is expected.
        const std::string before = LogText();
        manager.Load();
        const std::string log = LogText().substr(before.size());
        ASSERT_EQ(manager.GetSets().size(), c.sets.size());
        for (const auto& [id, factor] : c.sets) {
            const auto found = manager.GetSets().find(id);
            ASSERT_NE(found, manager.GetSets().end()) << id;
            EXPECT_EQ(found->second->id, id);
            EXPECT_FLOAT_EQ(found->second->treeLODFactor, factor);
        }
        if (c.logged) {
            EXPECT_EQ(CountOf(log, c.logged), c.times) << log;
        }
        // Loading selects nothing; a current set comes from ActivateSet or SelectSet.
        EXPECT_EQ(manager.GetCurrentSet(), nullptr);
    }
}

TEST_F(EnvironmentSetTest, ReaderWarnsWhenTheMapAlreadyHoldsSets) {
    WriteTable("<EnvironmentSet id=\"Humid\"/><EnvironmentSet id=\"Snowy\"/>");
    EnvironmentSetMap sets;
    // Two loaders share one map, which shows that the warning depends on what the map holds and
    // not on how often a loader has run. The second parse still succeeds: it warns once, then
    // rejects Humid and Snowy as redefinitions, which gives the count of 2 and leaves the size at
    // 2.
    CEnvironmentSetsXMLLoader first(sets);
    ASSERT_TRUE(first.XmlParseFile(kEnvironmentSetsFile, 0));
    EXPECT_EQ(CountOf(LogText(), "(Warning) Given container already has environment sets"), 0);
    CEnvironmentSetsXMLLoader second(sets);
    EXPECT_TRUE(second.XmlParseFile(kEnvironmentSetsFile, 0));
    EXPECT_EQ(CountOf(LogText(), "(Warning) Given container already has environment sets"), 1);
    EXPECT_EQ(CountOf(LogText(), "Found key redefinition"), 2);
    EXPECT_EQ(sets.size(), 2u);
}

TEST_F(EnvironmentSetTest, ActivationSwitchesByNameAndReadsOnlyForUnknownNames) {
    WriteTable("<EnvironmentSet id=\"Humid\"/><EnvironmentSet id=\"Snowy\" treeLODFactor=\"0.5\"/>");
    PushBattleScene();
    EXPECT_EQ(manager.GetCurrentSetId(), "");
    EXPECT_TRUE(manager.GetSets().empty()) << "nothing read before the first activation";

    // The map is still empty here, so this name is unknown and causes the first read of the table.
    manager.ActivateSet("Snowy");
    EXPECT_EQ(manager.GetCurrentSetId(), "Snowy");
    EXPECT_FLOAT_EQ(manager.GetCurrentSet()->treeLODFactor, 0.5f);

    // Changing the file shows whether it is read again.
    WriteTable("<EnvironmentSet id=\"Humid\"/><EnvironmentSet id=\"Snowy\"/><EnvironmentSet id=\"Desert\"/>");
    // The file now defines three sets while the map holds the two read earlier. Humid is among
    // those two, so a size of 2 proves that the file was left alone.
    manager.ActivateSet("Humid");
    EXPECT_EQ(manager.GetCurrentSetId(), "Humid");
    EXPECT_EQ(manager.GetSets().size(), 2u) << "a known name reads nothing";
    manager.ActivateSet("Humid");
    EXPECT_EQ(manager.GetCurrentSetId(), "Humid");
    EXPECT_EQ(manager.GetSets().size(), 2u);

    // Desert is in the new file but not in the map. The failed lookup leads to a reload, after
    // which the name is found and the size becomes 3.
    manager.ActivateSet("Desert");
    EXPECT_EQ(manager.GetCurrentSetId(), "Desert");
    EXPECT_EQ(manager.GetSets().size(), 3u) << "an unknown name reads the table again";

    // Lunar is missing even after the reload. The three sets stay loaded, but no set is current,
    // so the id reads as empty instead of staying at Desert.
    manager.ActivateSet("Lunar");
    EXPECT_EQ(manager.GetCurrentSet(), nullptr) << "the reload cleared the current set";
    EXPECT_EQ(manager.GetCurrentSetId(), "");
    EXPECT_EQ(manager.GetSets().size(), 3u);

    // Five activations give five calls, including the repeated Humid and the unknown Lunar. The
    // terrain is thus told whether or not the set changed or exists.
    EXPECT_EQ(g_terrainCalls, (std::vector<std::string>{"Snowy", "Humid", "Humid", "Desert", "Lunar"}))
        << "the terrain hears every activation";
}

// Both the hook and the battle field are in place, so the empty call list at the end can be
// credited to SelectSet itself. An unknown name gives the end position and also clears the current
// set, here Jungle.
TEST_F(EnvironmentSetTest, SelectSetAnswersThePositionWithoutTellingTheTerrain) {
    WriteTable("<EnvironmentSet id=\"Jungle\"/>");
    PushBattleScene();
    const auto found = manager.SelectSet("Jungle");
    ASSERT_NE(found, manager.GetSets().end());
    EXPECT_EQ(found->first, "Jungle");
    EXPECT_EQ(manager.GetCurrentSetId(), "Jungle");
    EXPECT_EQ(manager.SelectSet("Nowhere"), manager.GetSets().end());
    EXPECT_EQ(manager.GetCurrentSetId(), "");
    EXPECT_TRUE(g_terrainCalls.empty());
}

TEST_F(EnvironmentSetTest, MissingTableLeavesNoSetsButTheNameStillReachesTheTerrain) {
    // No table is written in this test, so both activations look for a set in vain and still pass
    // the name on.
    PushBattleScene();
    manager.ActivateSet("Humid");
    manager.ActivateSet("Humid");
    EXPECT_TRUE(manager.GetSets().empty());
    EXPECT_EQ(manager.GetCurrentSetId(), "");
    EXPECT_EQ(g_terrainCalls.size(), 2u);
    scene->SetMapField(nullptr);
    manager.ActivateSet("Humid");
    EXPECT_EQ(g_terrainCalls.size(), 2u) << "no battle field, no terrain";
}

TEST_F(EnvironmentSetTest, ShippedTableDefinesTheFiveClimates) {
    const std::filesystem::path shipped = std::filesystem::path(ZRHAB_SOURCE_DIR) / "data/Tables/EnvironmentSets.xml";
    // The shipped text goes through the same pack and reader as the made-up tables.
    WriteText(testsupport::ReadFile(shipped));
    manager.Load();
    std::vector<std::string> ids;
    for (const auto& [id, set] : manager.GetSets()) {
        ids.push_back(id);
        // Being above zero also rules out -1, the value a set gets when its factor is missing or
        // bad.
        EXPECT_GT(set->treeLODFactor, 0.0f) << id;
    }
    // The expected list is alphabetical because the loop meets the ids in the map's key order.
    EXPECT_EQ(ids, (std::vector<std::string>{"Desert", "Humid", "Jungle", "Mediterranean", "Snowy"}));
    // The reader's messages for redefined keys, invalid keys, bad factors and a filled container
    // all contain these words, so a count of 0 covers the four of them.
    EXPECT_EQ(CountOf(LogText(), "environment set"), 0) << LogText();
    EXPECT_EQ(CEnvironmentSetsManager::GetInstancePtr(), CEnvironmentSetsManager::GetInstancePtr());
}

}  // namespace
