// The scenery registry: index files read line by line, keys without a folder refused, masters
// shared by their instances and deleted with the last one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../LogCapture.h"
#include "../TestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/GameObjectFactory.h"

namespace {

namespace fs = std::filesystem;

// The first line is dropped as the header, and lines that are empty or begin with a tab give no
// entry. In the first case that leaves Casa and Granja out of six lines, hence a count of 2. The
// last line counts even without a newline, and a carriage return does not end up in the fields
// checked.
TEST(DataListTest, DataLinesAfterTheHeaderGiveTheEntries) {
    const std::string longField(80, 'x');
    const struct {
        const char* what;
        std::string text;
        int count;
        const char* lastModel;
    } cases[] = {
        {"header, empty and tab lines between", "Label\tModel\tNote\n\nCasa\tcasa.e3d\tgrande\n\tcomment\r\n\nGranja\tgranja.e3d\tx\n", 2, "granja.e3d"},
        {"CRLF and no last newline", "H\tM\tN\r\nA\ta.e3d\tn\r\nB\tb.e3d\tn", 2, "b.e3d"},
        {"header only", "Label\tModel\tNote\n", 0, nullptr},
        {"empty file", "", 0, nullptr},
        {"overlong field cut to 63", "H\tM\tN\nA\t" + longField + "\tn\n", 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataList list;
        list.Parse(c.text.data(), c.text.size());
        ASSERT_EQ(list.GetCount(), c.count);
        if (c.lastModel) {
            EXPECT_STREQ(list.entries.back().model, c.lastModel);
        }
    }
    DataList list;
    const std::string text = cases[0].text;
    // The same list is parsed twice on purpose. After the second call, entry 0 is the overlong one
    // and no longer Casa, so Parse replaces the entries instead of appending. The 80 characters
    // are cut to 63, followed by the terminator.
    list.Parse(text.data(), text.size());
    EXPECT_STREQ(list.entries[0].label, "Casa");
    EXPECT_STREQ(list.entries[0].note, "grande");
    const std::string overlong = cases[4].text;
    list.Parse(overlong.data(), overlong.size());
    EXPECT_EQ(std::strlen(list.entries[0].model), 63u);
}

TEST(DataListTest, FoldersOfSeasonsAndCategoriesAndNoneOutside) {
    EXPECT_EQ(DataList::FolderOf(0, 0), "Data\\Summer\\Buildings\\");
    EXPECT_EQ(DataList::FolderOf(1, 1), "Data\\Winter\\Flora\\");
    EXPECT_EQ(DataList::FolderOf(0, 2), "Data\\Summer\\STree\\");
    // An empty string is the answer for a pair without a folder, whether negative, just past the
    // end or far beyond it. The first pair is spelled out to give the list its element type.
    for (auto [season, category] : {std::pair{0, 3}, {0, -1}, {2, 0}, {-1, 1}, {0, 1000}})
        EXPECT_EQ(DataList::FolderOf(season, category), "") << season << " " << category;
}

// Masters, instances, the loose file setting and the path cache are all shared by the whole
// process, so this fixture has to put each of them back for the tests that follow.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        fs::create_directories(m_log.Dir() / "Data" / "Summer" / "Buildings");
        // The index gives entry 0 to Casa and entry 1 to Granja. Neither model file is written, so
        // a key within the range still fails to load unless its master was registered by hand.
        testsupport::WriteFile(m_log.Dir() / "Data" / "Summer" / "Buildings" / "datalist.txt",
                               "Label\tModel\tNote\n\nCasa\tcasa.e3d\t-\n\tskip\nGranja\tgranja.e3d\t-\n");
        // The cache is cleared once the file exists, so that an earlier lookup cannot hide it.
        // TearDown clears it again because the folder belongs to this test.
        ClearLoosePathCache();
    }
    void TearDown() override {
        // Instances go first, because each one counts as a user of its master; the second call
        // then finds the masters without users.
        ReleaseAllModelInstances();
        ReleaseUnusedModelMasters();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    testsupport::LogCapture m_log;
};

TEST_F(RegistryTest, IndexFromTheFolderAndKeysOutOfItsRangeOrWithoutFolderFail) {
    DataList list;
    ASSERT_TRUE(list.Load(0, 0));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_STREQ(list.entries[1].model, "granja.e3d");
    EXPECT_FALSE(list.Load(1, 0)) << "no winter index";
    const struct {
        ModelKey key;
        // The keys cover the separate reasons for refusal: entry, category, season and file. The
        // index has two entries, so 2 is the first number out of range, and -1 taken as a 16-bit
        // unsigned number is 65535.
        const char* what;
    } refused[] = {
        {{0, 0, 2}, "entry 2 of two"},
        {{0, 0, -1}, "entry 65535 as unsigned"},
        {{0, 3, 0}, "category 3 has no folder"},
        {{0, 7, 0}, "category beyond the table"},
        {{5, 0, 0}, "season beyond the table"},
        {{0, 0, 0}, "model file missing"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        // The made-up non-null pointer shows that a failed load writes null to the output instead
        // of leaving it untouched. It is compared but never dereferenced.
        ModelMaster* master = reinterpret_cast<ModelMaster*>(1);
        EXPECT_FALSE(LoadRegistryModel(r.key, &master));
        EXPECT_EQ(master, nullptr);
        // The constructor accepts a refused key and leaves an instance with neither object nor
        // master, so callers have to check GetObject.
        ModelInstance instance(r.key);
        EXPECT_EQ(instance.GetObject(), nullptr);
        EXPECT_EQ(instance.GetMaster(), nullptr);
        EXPECT_FALSE(instance.IsInScene());
    }
    EXPECT_TRUE(GetModelMasters().empty());
    EXPECT_TRUE(GetModelInstances().empty());
}

TEST_F(RegistryTest, InstancesShareTheirMasterAndTheLastDeletesIt) {
    auto object = std::make_unique<CDynamicObject>();
    object->SetName("Casa");
    EXPECT_FALSE(RegisterModelMaster(nullptr, {0, 0, 1}));
    // Registering the master by hand lets the instances below find it by key, without a model file
    // on disk.
    ASSERT_TRUE(RegisterModelMaster(std::move(object), {0, 0, 1}));
    ASSERT_EQ(GetModelMasters().size(), 1u);
    auto a = std::make_unique<ModelInstance>(ModelKey{0, 0, 1});
    auto b = std::make_unique<ModelInstance>(ModelKey{0, 0, 1});
    ASSERT_NE(a->GetObject(), nullptr);
    // Each instance has an object of its own that takes over the master's name, while the master
    // is one and the same and counts both as users.
    EXPECT_NE(a->GetObject(), b->GetObject());
    EXPECT_EQ(a->GetObject()->GetName(), "Casa");
    EXPECT_EQ(a->GetMaster(), b->GetMaster());
    EXPECT_EQ(a->GetMaster()->users, 2);
    EXPECT_EQ(GetModelInstances().size(), 2u);
    EXPECT_EQ(GetModelInstances().front(), b.get()) << "newest first";
    // Dropping the first instance leaves one user, so the master stays. Dropping the second leaves
    // none, and the master goes with it.
    a.reset();
    EXPECT_EQ(GetModelMasters().size(), 1u);
    b.reset();
    EXPECT_TRUE(GetModelMasters().empty());
    EXPECT_TRUE(GetModelInstances().empty());

    ASSERT_TRUE(RegisterModelMaster(std::make_unique<CDynamicObject>(), {1, 1, 0}));
    // These two are not kept in a variable; the registry's list is what ReleaseAllModelInstances
    // uses to reach and delete them. Their master must go along with them.
    new ModelInstance(ModelKey{1, 1, 0});
    new ModelInstance(ModelKey{1, 1, 0});
    ReleaseAllModelInstances();
    EXPECT_TRUE(GetModelInstances().empty());
    EXPECT_TRUE(GetModelMasters().empty());
}

// The category decides the scene kind: buildings and markers are drawn, flora is only pickable,
// trees are special objects; the instance leaves the scene when it goes.
TEST_F(RegistryTest, InstancesEnterTheCurrentSceneByCategory) {
    auto* scene = new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f);
    PushSceneManager(scene);
    // Entry 4 lies beyond the two in the index, and category 3 has no folder at all. Both work
    // here because a registered master is found by its key before any index matters.
    for (int category : {0, 1, 2, 3}) RegisterModelMaster(std::make_unique<CDynamicObject>(), {0, category, 4});
    {
        // The inner block ends the four instances while the scene is still on the stack, so the
        // checks after it see what their destructors took out.
        ModelInstance building({0, 0, 4}), flora({0, 1, 4}), tree({0, 2, 4}), marker({0, 3, 4});
        for (ModelInstance* i : {&building, &flora, &tree, &marker}) EXPECT_TRUE(i->IsInScene());
        // The building and the marker are the two drawn entries, in the order of their
        // construction. The tree is in the special list, and all four can be picked.
        ASSERT_EQ(scene->GetEntryCount(), 2u);
        EXPECT_EQ(scene->GetEntryObject(0), building.GetObject());
        EXPECT_EQ(scene->GetEntryObject(1), marker.GetObject());
        EXPECT_EQ(scene->GetSpecialObjects(), std::vector<CDynamicObject*>{tree.GetObject()});
        EXPECT_EQ(scene->GetPickObjects().size(), 4u);
        // Leaving the scene does not need the instance to end: the marker's entry goes and the
        // building's remains.
        marker.SetInScene(false);
        EXPECT_EQ(scene->GetEntryCount(), 1u);
    }
    EXPECT_EQ(scene->GetEntryCount(), 0u);
    EXPECT_TRUE(scene->GetSpecialObjects().empty());
    EXPECT_TRUE(scene->GetPickObjects().empty());
    PopSceneManager();
}

// Null is the answer both for the tree class code, which this factory refuses, and for a code that
// nobody knows.
TEST(GameObjectFactoryTest, TreeCodeRefusedOthersFromTheEngineFactory) {
    CGameObjectFactory factory;
    EXPECT_EQ(factory.CreateObject(kTreeObjectClassCode), nullptr);
    EXPECT_NE(factory.CreateObject(2), nullptr);
    EXPECT_EQ(factory.CreateObject(12345), nullptr);
}

}  // namespace

namespace {

// The shipped index of every season and category: a header and at least one entry, each naming
// a model file of the category's kind.
TEST(DataListTest, ShippedIndexFilesHaveEntries) {
    for (int season : {0, 1})
        for (int category : {0, 1, 2}) {
            std::string folder = DataList::FolderOf(season, category);
            // FolderOf gives backslashes, which other systems treat as part of a file name, so
            // they are turned round before the path is built.
            for (char& ch : folder)
                if (ch == '\\') ch = '/';
            const fs::path path = fs::path(ZRHAB_SOURCE_DIR) / "data" / folder / "datalist.txt";
            SCOPED_TRACE(path.string());
            const std::string text = testsupport::ReadFile(path);
            DataList list;
            list.Parse(text.data(), text.size());
            ASSERT_GE(list.GetCount(), 4);
            for (const DataList::Entry& e : list.entries) {
                const std::string model = e.model;
                EXPECT_GT(std::strlen(e.label), 0u);
                // Category 2 is the STree folder and names .spt files; the other two categories
                // name .e3d models.
                EXPECT_EQ(model.substr(model.size() - 4), category == 2 ? ".spt" : ".e3d") << model;
            }
        }
}

}  // namespace
