// A model read from a pack entry that does not start the pack: positions and the offsets of
// stepped-over records count from the entry's start.
#include <gtest/gtest.h>

#include "../Comun/DataFileTestSupport.h"
#include "Comun/DataFile.h"
#include "ModelTestSupport.h"

using namespace modeltest;

class ModelPackTest : public datatest::DataFileFixture {};

TEST_F(ModelPackTest, ModelFromAPackEntryReadsLikeTheLooseFile) {
    CModelWriter writer(411);
    writer.AddRawRecord(3, std::string(300, '\x22'));
    writer.AddObject(*Tree(411));
    writer.AddObject(*CollisionObject("rock", 411, 4));
    const std::string bytes = writer.GetBytes();
    WriteDat("tables.dat", {{"PAD.BIN", std::string(777, 'p')}, {"MODELS\\TANK.E3D", bytes}});

    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    ASSERT_TRUE(file.Open("Models\\tank.e3d"));
    const auto objects = CModelFileReader::Read(file, "Textures\\");
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->GetName(), "rock");
    EXPECT_TRUE(file.IsEof());
    EXPECT_EQ(file.Tell(), static_cast<std::int32_t>(bytes.size()));

    CModelWriter expected(411);
    expected.AddObject(*Tree(411));
    expected.AddObject(*CollisionObject("rock", 411, 4));
    EXPECT_EQ(Rewrite(objects, 411), expected.GetBytes());
}
