// Model reads through the resource manager: the model pack when one is selected in it, loose
// files otherwise, the shared result list and reads into an object the caller made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../Comun/DataFileTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFile.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/ModelLoader.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

// The objects of a read, owned by the test as a caller of a read must.
CModelFileReader::ObjectList Take(const IModelReader::ResultList* results) {
    // The result list holds plain pointers and does not delete them, so each read may be taken
    // once; a second Take of the same list would delete the objects twice. The list keeps its
    // pointers afterwards. A null list gives an empty result.
    CModelFileReader::ObjectList owned;
    if (!results) return owned;
    for (CDynamicObject* object : *results) owned.emplace_back(object);
    return owned;
}

std::string TankBytes(const char* rockName) {
    CModelWriter writer(411);
    // A record that is not an object, placed ahead of the objects. The reader has to step over its
    // 300 bytes to find them, and Expected leaves it out because rewriting the objects read does
    // not bring it back.
    writer.AddRawRecord(3, std::string(300, '\x22'));
    writer.AddObject(*Tree(411));
    writer.AddObject(*CollisionObject(rockName, 411, 4));
    return writer.GetBytes();
}

std::string Expected(const char* rockName) {
    CModelWriter writer(411);
    writer.AddObject(*Tree(411));
    writer.AddObject(*CollisionObject(rockName, 411, 4));
    return writer.GetBytes();
}

}  // namespace

// Fixture with one model path stored both in a pack and as a loose file. The contents differ in
// the name of the collision object, so a test can tell from that name which source was read.
class ResourceManagerModelTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        // The same path in the pack and as a loose file, told apart by the collision object's name.
        WriteDat("tables.dat", {{"PAD.BIN", std::string(777, 'p')}, {"MODELS\\TANK.E3D", TankBytes("packed")}});
        Write("Models/tank.e3d", TankBytes("loose"));
        m_resources.SetModelReader(std::make_unique<CSceneModelReader>());
    }
    void TearDown() override {
        // The manager is a member and lives until the fixture is destroyed, which is after
        // TearDown. Removing the reader here ends its use of the files before the base fixture
        // tears down.
        m_resources.SetModelReader(nullptr);
        datatest::DataFileFixture::TearDown();
    }

    CResourceManager m_resources;
};

TEST_F(ResourceManagerModelTest, LoadModelReadsThePackWhenOneIsSelectedElseTheLooseFile) {
    struct Case {
        bool selectPack;
        const char* rock;
    };
    for (const Case& c : {Case{true, "packed"}, Case{false, "loose"}}) {
        SCOPED_TRACE(c.rock);
        // Slot 15 is the one that opens the tables.dat written by the fixture.
        if (c.selectPack) {
            ASSERT_TRUE(m_resources.OpenModelPack(15));
        }
        const auto objects = Take(m_resources.LoadModel("Models\\tank.e3d", "Textures\\"));
        ASSERT_EQ(objects.size(), 2u);
        // The list runs against the file's order: the collision object is written second and comes
        // back at index 0.
        EXPECT_EQ(objects[0]->GetName(), c.rock);
        EXPECT_EQ(Rewrite(objects, 411), Expected(c.rock));
        // Also runs in the loose case, so closing with no pack selected has to be harmless.
        m_resources.CloseModelPack();
        EXPECT_FALSE(m_resources.GetModelReader()->IsModelPackOpen());
    }
}

TEST_F(ResourceManagerModelTest, PackAndLooseReadsByName) {
    ASSERT_TRUE(m_resources.OpenModelPack(15));
    // The pack entry is stored as MODELS\TANK.E3D and found by a path in another case.
    auto packed = Take(m_resources.LoadModelFromPack("Models\\tank.e3d", nullptr));
    ASSERT_EQ(packed.size(), 2u);
    EXPECT_EQ(packed[0]->GetName(), "packed");
    // A loose read ignores the selected pack.
    auto loose = Take(m_resources.LoadModelFile("Models/tank.e3d", nullptr));
    ASSERT_EQ(loose.size(), 2u);
    EXPECT_EQ(loose[0]->GetName(), "loose");
    m_resources.CloseModelPack();
    // Without a pack, a pack read finds nothing.
    EXPECT_TRUE(m_resources.LoadModelFromPack("Models\\tank.e3d", nullptr)->empty());
}

// A new read empties the shared list but does not delete what it pointed to. Here the second read
// fails, and the objects of the first are still whole because the test owns them.
TEST_F(ResourceManagerModelTest, SecondReadEmptiesTheListAndTheFirstObjectsStayAlive) {
    auto first = Take(m_resources.LoadModel("Models/tank.e3d", nullptr));
    ASSERT_EQ(first.size(), 2u);
    IModelReader::ResultList* results = m_resources.LoadModel("Models/missing.e3d", nullptr);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->empty());
    // The manager returns the reader's own list, not a copy, so a pointer kept from an earlier
    // read shows the results of the latest one.
    EXPECT_EQ(&m_resources.GetModelReader()->GetResultList(), results);
    EXPECT_EQ(first[0]->GetName(), "loose");
    EXPECT_EQ(Rewrite(first, 411), Expected("loose"));
    EXPECT_EQ(datatest::CountOf(LogText(), "No se encontro Models/missing.e3d"), 1);
}

// While a pack is selected, asking for another slot answers true and changes nothing: after 15, a
// call with 16 leaves 15. To change packs, close first. A negative slot is refused.
TEST_F(ResourceManagerModelTest, OpenModelPackKeepsTheSelectedSlot) {
    EXPECT_FALSE(m_resources.OpenModelPack(-1));
    ASSERT_TRUE(m_resources.OpenModelPack(15));
    EXPECT_TRUE(m_resources.OpenModelPack(16));
    auto* reader = static_cast<CSceneModelReader*>(m_resources.GetModelReader());
    EXPECT_EQ(reader->GetModelPack().GetSlot(), 15);
    m_resources.CloseModelPack();
    EXPECT_EQ(reader->GetModelPack().GetSlot(), -1);
}

TEST_F(ResourceManagerModelTest, OverlongPathIsNotOpened) {
    // 260 characters need a buffer of 261 with the terminating zero. Such a path is answered like
    // a missing file: an empty list and the usual log line with the path in full.
    const std::string path(260, 'a');
    EXPECT_TRUE(m_resources.LoadModelFile(path.c_str(), nullptr)->empty());
    EXPECT_EQ(datatest::CountOf(LogText(), "No se encontro " + path), 1);
}

TEST_F(ResourceManagerModelTest, LoadModelIntoFillsTheCallersObjectAndKeepsTheList) {
    // The first object of the file is a collision object; the caller's object of that class reads it.
    CModelWriter writer(411);
    writer.AddObject(*CollisionObject("first", 411, 4));
    writer.AddObject(*Tree(411));
    const std::string bytes = writer.GetBytes();
    std::string badVersion = bytes;
    // Overwrites one byte of the version and leaves the rest intact, so the version is the reason
    // for the refusal.
    badVersion[modelfile::kVersionOffset] = static_cast<char>(0xFF);
    std::string empty = bytes.substr(0, modelfile::kHeaderSize);
    // Zeroes the four bytes of the object count: a valid header that announces no objects.
    std::fill(empty.begin() + modelfile::kCountOffset, empty.begin() + modelfile::kCountOffset + 4, '\0');
    // Keeps the header, which still announces two objects, and 10 bytes after it, so the data ends
    // inside the body.
    std::string truncated = bytes.substr(0, modelfile::kHeaderSize + 10);
    WriteDat("tables.dat", {{"A.E3D", bytes}, {"V.E3D", badVersion}, {"E.E3D", empty}, {"T.E3D", truncated}});
    ASSERT_TRUE(m_resources.OpenModelPack(15));

    const auto before = Take(m_resources.LoadModel("A.e3d", nullptr));
    ASSERT_EQ(before.size(), 2u);

    auto object = std::make_unique<CDynamicCollisionObject>();
    IModelReader::ResultList* results = m_resources.LoadModelInto("A.e3d", object.get(), nullptr);
    ASSERT_NE(results, nullptr);
    // The two objects of the earlier read stay in the list and the caller's object goes in front:
    // 1 + 2 = 3. The file's second object is not added. This list must not go through Take, as all
    // three already have owners.
    ASSERT_EQ(results->size(), 3u);
    EXPECT_EQ((*results)[0], object.get());
    EXPECT_EQ(object->GetName(), "first");
    CModelWriter again(411);
    again.AddObject(*object);
    CModelWriter single(411);
    single.AddObject(*CollisionObject("first", 411, 4));
    // Writing the filled object out again compares its whole content with the original, not just
    // its name.
    EXPECT_EQ(again.GetBytes(), single.GetBytes());

    struct Case {
        const char* name;
        bool listBack;
    };
    // A missing file, a wrong version and cut-off data give null. A file with no objects counts as
    // read and gives the list back.
    for (const Case& c : {Case{"missing.e3d", false}, Case{"V.e3d", false}, Case{"T.e3d", false}, Case{"E.e3d", true}}) {
        SCOPED_TRACE(c.name);
        CDynamicObject other;
        IModelReader::ResultList* r = m_resources.LoadModelInto(c.name, &other, nullptr);
        EXPECT_EQ(r != nullptr, c.listBack);
        if (r) {
            // Still three, so neither the failed reads before it nor the empty file added or
            // removed an entry.
            EXPECT_EQ(r->size(), 3u);
        }
    }
}

// Callers may use LoadModel's result without a null check even when no reader is set, but
// LoadModelInto answers null. The log count of 3 is two LoadModel calls plus one LoadModelInto.
TEST(ResourceManagerWithoutReader, ReadsYieldNothing) {
    testsupport::LogCapture log;
    CResourceManager resources;
    ASSERT_NE(resources.LoadModel("x.e3d", nullptr), nullptr);
    EXPECT_TRUE(resources.LoadModel("x.e3d", nullptr)->empty());
    CDynamicObject object;
    EXPECT_EQ(resources.LoadModelInto("x.e3d", &object, nullptr), nullptr);
    EXPECT_FALSE(resources.OpenModelPack(15));
    EXPECT_EQ(log.Count("Sin lector de modelos: no se lee x.e3d"), 3u);
}

class ResourceManagerSkyTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        CModelWriter sky(411);
        sky.AddObject(*Tree(411));
        sky.AddObject(*MeshObject("dome", 411, 2, 3));
        CModelWriter plain(411);
        plain.AddObject(*MeshObject("dome", 411, 1, 1));
        plain.AddObject(*Tree(411));
        WriteDat("misc.dat", {{"DATA\\SUMMER\\SKY\\SKY.E3D", sky.GetBytes()}, {"DATA\\PLAIN.E3D", plain.GetBytes()}});
        WriteDat("tex_misc.dat", {{"PAD.BIN", "p"}});
        WriteDat("tables.dat", {{"PAD.BIN", "p"}});
        m_resources = std::make_unique<CResourceManager>();
        m_resources->SetModelReader(std::make_unique<CSceneModelReader>());
    }
    void TearDown() override {
        // The manager goes first, while the data files are still there. The texture data file is
        // static and would stay open into the next test, so it is closed by hand.
        m_resources.reset();
        CTexture::GetDataFile().CloseIfOpen();
        datatest::DataFileFixture::TearDown();
    }

    std::unique_ptr<CResourceManager> m_resources;
};

TEST_F(ResourceManagerSkyTest, SkyIsTheLastObjectScaledAndTheTexturePackComesBack) {
    struct Case {
        int textureSlot;  // selected before the call; -1 for none
    };
    for (const Case& c : {Case{15}, Case{-1}}) {
        SCOPED_TRACE(c.textureSlot);
        if (c.textureSlot >= 0) {
            ASSERT_TRUE(CTexture::GetDataFile().SelectPack(c.textureSlot));
        }
        ASSERT_TRUE(m_resources->LoadSkybox("Data\\Summer\\Sky\\Sky.e3D", "Data\\Summer\\Sky\\"));
        CDynamicObject* sky = m_resources->GetSkybox();
        ASSERT_NE(sky, nullptr);
        EXPECT_EQ(sky->GetName(), "dome");
        EXPECT_EQ(sky->GetObjectType(), OBJ_MESH);
        EXPECT_EQ(sky->GetAffineParts().k.x, 25500.0f);
        EXPECT_EQ(sky->GetAffineParts().k.y, 25500.0f);
        EXPECT_EQ(sky->GetAffineParts().k.z, 25500.0f);
        // Loading the sky may switch the texture pack, but the slot selected before is back
        // afterwards: 15 stays 15, and -1 means none is selected again.
        EXPECT_EQ(CTexture::GetDataFile().GetSlot(), c.textureSlot);
        EXPECT_FALSE(m_resources->GetModelReader()->IsModelPackOpen());
        EXPECT_TRUE(m_resources->GetModelReader()->GetResultList().empty());
        // Without this the second case, which expects no pack, would start with slot 15 still
        // selected.
        CTexture::GetDataFile().CloseIfOpen();
    }
}

// The return value tells whether a sky is present, not whether this file was loaded: the same two
// paths give false before the first sky and true after it.
TEST_F(ResourceManagerSkyTest, AnUnusableSkyLeavesThePreviousOne) {
    EXPECT_FALSE(m_resources->LoadSkybox("Data\\missing.e3d", nullptr));
    EXPECT_FALSE(m_resources->LoadSkybox("Data\\plain.e3d", nullptr));
    ASSERT_TRUE(m_resources->LoadSkybox("Data\\Summer\\Sky\\Sky.e3D", nullptr));
    CDynamicObject* sky = m_resources->GetSkybox();
    for (const char* path : {"Data\\missing.e3d", "Data\\plain.e3d"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(m_resources->LoadSkybox(path, nullptr));
        EXPECT_EQ(m_resources->GetSkybox(), sky);
    }
    // One line for each of the two reads of plain.e3d; the missing file does not log this message.
    EXPECT_EQ(datatest::CountOf(LogText(), "no es un modelo de malla: se mantiene el cielo"), 2);
}

// Releasing device resources drops the sky but leaves the manager usable, so a sky can be loaded
// again. Destroying the manager logs its message once.
TEST_F(ResourceManagerSkyTest, ReleaseDropsTheSkyAndTheManagerSaysItIsGoing) {
    ASSERT_TRUE(m_resources->LoadSkybox("Data\\Summer\\Sky\\Sky.e3D", nullptr));
    m_resources->ReleaseDeviceResources();
    EXPECT_EQ(m_resources->GetSkybox(), nullptr);
    ASSERT_TRUE(m_resources->LoadSkybox("Data\\Summer\\Sky\\Sky.e3D", nullptr));
    m_resources.reset();
    EXPECT_EQ(datatest::CountOf(LogText(), "Liberando IResourceManager"), 1);
}
