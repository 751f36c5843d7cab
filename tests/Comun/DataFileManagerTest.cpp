// The slot table, the slot lookups and the extraction buffers of CDataFileManager.
#include <gtest/gtest.h>

#include <string>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "DataFileTestSupport.h"

namespace {

using datatest::DataFileFixture;

class DataFileManagerTest : public DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        // The object is gone when SetUp returns, but the table it filled stays in the manager for
        // the tests.
        CDataFile make;  // the first file object fills the slot table
    }
    CDataFileManager* Manager() { return CDataFileManager::GetInstancePtr(); }
};

// A plain TEST without the fixture: the lookups are called through ordinary function pointers,
// with no manager object and no slot table set up here.
TEST(DataFileManagerLookupTest, SlotLookupsGiveTheirPackOrMinusOne) {
    using Lookup = int (*)(int);
    struct Case {
        const char* what;
        Lookup lookup;
        int argument;
        int slot;
    };
    // Each range is tried at its ends and just outside them. Maps count up from slot 43, so map 13
    // is 43 + 13 = 56 and map 299 is slot 342, the last one. The four building numbers share slot
    // 16, while their textures count up from 17. Nations 0 to 6 have slots of their own from 24
    // on, and 7 to 46 share slot 31.
    const Case cases[] = {
        {"map 0", CDataFileManager::GetMapPackIndex, 0, 43},
        {"map 13", CDataFileManager::GetMapPackIndex, 13, 56},
        {"map 299", CDataFileManager::GetMapPackIndex, 299, 342},
        {"map 300", CDataFileManager::GetMapPackIndex, 300, -1},
        {"map -1", CDataFileManager::GetMapPackIndex, -1, -1},
        {"buildings 0", CDataFileManager::GetBuildingPackIndex, 0, 16},
        {"buildings 3", CDataFileManager::GetBuildingPackIndex, 3, 16},
        {"buildings 4", CDataFileManager::GetBuildingPackIndex, 4, -1},
        {"building textures 0", CDataFileManager::GetBuildingTexturePackIndex, 0, 17},
        {"building textures 3", CDataFileManager::GetBuildingTexturePackIndex, 3, 20},
        {"building textures -1", CDataFileManager::GetBuildingTexturePackIndex, -1, -1},
        {"unit aux 0", CDataFileManager::GetUnitAuxPackIndex, 0, 23},
        {"unit aux 46", CDataFileManager::GetUnitAuxPackIndex, 46, 23},
        {"unit aux 47", CDataFileManager::GetUnitAuxPackIndex, 47, -1},
        {"Germany", CDataFileManager::GetNationTexturePackIndex, 0, 24},
        {"Japan", CDataFileManager::GetNationTexturePackIndex, 1, 25},
        {"Italy", CDataFileManager::GetNationTexturePackIndex, 2, 26},
        {"USA", CDataFileManager::GetNationTexturePackIndex, 3, 27},
        {"United Kingdom", CDataFileManager::GetNationTexturePackIndex, 4, 28},
        {"USSR", CDataFileManager::GetNationTexturePackIndex, 5, 29},
        {"France", CDataFileManager::GetNationTexturePackIndex, 6, 30},
        {"nation 7", CDataFileManager::GetNationTexturePackIndex, 7, 31},
        {"nation 46", CDataFileManager::GetNationTexturePackIndex, 46, 31},
        {"nation 47", CDataFileManager::GetNationTexturePackIndex, 47, -1},
        {"nation -1", CDataFileManager::GetNationTexturePackIndex, -1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.lookup(c.argument), c.slot) << c.what;
}

TEST_F(DataFileManagerTest, TheSlotTableHoldsNamesChainsPrefixesAndLooseFirstMaps) {
    struct Case {
        int slot;
        const char* pack;
        int chained;
        const char* prefix;
    };
    // The chained slot is where a search goes on, with -1 as its end. Following the rows gives 24,
    // 32, 42, 39 and then 12, the route a German unit texture search takes.
    const Case cases[] = {
        {0, "data_files\\ani.dat", -1, "RTS\\"},
        {1, "data_files\\flagani.dat", -1, ""},
        {9, "data_files\\tex_bullets.dat", 42, "RTS\\Textures\\"},
        {11, "data_files\\tex_trees.dat", -1, "RTS\\Models\\"},
        {15, "data_files\\tables.dat", -1, ""},
        {18, "data_files\\tex_buildings2.dat", 17, "RTS\\Textures\\Buildings\\"},
        {24, "data_files\\tex_germany_units.dat", 32, "RTS\\Textures\\Units\\"},
        {32, "data_files\\tex_aux_units.dat", 42, "RTS\\Textures\\Units\\"},
        {33, "data_files\\man_interface.dat", 4, "MAN\\Models\\"},
        {38, "data_files\\fx_sounds.dat", -1, "Sounds\\"},
        {39, "data_files\\shaders.dat", 12, ""},
        {42, "data_files\\tex_obj_ext_inf.dat", 39, "RTS\\Textures\\"},
        {43, "data_files\\map_000.dat", -1, "RTS\\Maps\\"},
        {247, "data_files\\map_204.dat", -1, "RTS\\Maps\\"},
        {342, "data_files\\map_299.dat", -1, "RTS\\Maps\\"},
    };
    for (const Case& c : cases) {
        // The names and prefixes are compared by their text, since two equal C strings may live at
        // different addresses.
        EXPECT_STREQ(Manager()->GetPackName(c.slot), c.pack) << c.slot;
        EXPECT_EQ(Manager()->GetChainedSlot(c.slot), c.chained) << c.slot;
        EXPECT_STREQ(Manager()->GetFolderPrefix(c.slot), c.prefix) << c.slot;
    }
    int looseFirst = 0;
    // Each true adds one. A total of four together with the four slots named below proves that no
    // other slot is loose-first.
    for (int slot = 0; slot < CDataFileManager::SLOT_COUNT; ++slot) looseFirst += Manager()->IsLooseFirst(slot);
    EXPECT_EQ(looseFirst, 4);
    // Taking off the map base of 43, these are maps 13, 41, 52 and 204.
    for (int slot : {56, 84, 95, 247}) EXPECT_TRUE(Manager()->IsLooseFirst(slot)) << slot;
    // Past the last slot the name is an empty string, not null, so a caller can print it without a
    // check.
    EXPECT_STREQ(Manager()->GetPackName(343), "");
    EXPECT_EQ(Manager()->GetChainedSlot(-1), -1);
}

TEST_F(DataFileManagerTest, BuffersOnlyGrowAndTheMapBufferIsMadeAtOnce) {
    // Before any request the map buffer is the only memory counted; the other slots get theirs on
    // demand.
    EXPECT_EQ(Manager()->GetTotalBufferCapacity(), static_cast<std::uint64_t>(CDataFileManager::MAP_BUFFER_SIZE));
    auto buffer = Manager()->EnsureBuffer(15, 100);
    ASSERT_NE(buffer, nullptr);
    // A new buffer gets exactly the size asked for, with no rounding up.
    EXPECT_EQ(buffer->Capacity(), 100u);
    // A smaller request is met by the buffer already there, which neither shrinks nor is replaced.
    EXPECT_EQ(Manager()->EnsureBuffer(15, 50)->Capacity(), 100u);
    EXPECT_EQ(Manager()->EnsureBuffer(15, 50), buffer);
    // The map slots share one buffer.
    EXPECT_EQ(Manager()->EnsureBuffer(43, 10), Manager()->EnsureBuffer(342, 10));
    // Asking for 10 bytes still yields the full map buffer, as it was made at its fixed size
    // beforehand.
    EXPECT_EQ(Manager()->EnsureBuffer(43, 10)->Capacity(), static_cast<std::uint32_t>(CDataFileManager::MAP_BUFFER_SIZE));
    EXPECT_EQ(Manager()->EnsureBuffer(343, 10), nullptr);
}

TEST_F(DataFileManagerTest, GrowingABufferSomebodyHoldsLeavesTheirBytesAlone) {
    std::shared_ptr<CDataFileBuffer> held;
    // The caller passes in the buffer it already holds, empty on the first call, which lets the
    // manager tell its own holder from a second user.
    held = Manager()->AcquireBuffer(15, 4, held);
    ASSERT_NE(held, nullptr);
    // Four bytes without a terminator, so the checks below build their strings with an explicit
    // length.
    std::memcpy(held->Data(), "mine", 4);
    // The held buffer has room for too little and may not be resized under its holder, so the slot
    // moves on to a new object and the old one lives through the shared pointer.
    auto grown = Manager()->EnsureBuffer(15, 1000);
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, held);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held->Data()), 4), "mine");
    // A second user meanwhile gets a buffer of its own.
    std::shared_ptr<CDataFileBuffer> other;
    other = Manager()->AcquireBuffer(15, 8, other);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, held);
    // The holder keeps reusing its own.
    EXPECT_EQ(Manager()->AcquireBuffer(15, 4, held), held);
    // Release leaves held buffers valid until their holders let go.
    Manager()->Release();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held->Data()), 4), "mine");
}

}  // namespace
