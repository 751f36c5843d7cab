// Truncated and hostile packs: a failed result and a log line or error code, never an over-read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Comun/DataFile.h"
#include "DataFileTestSupport.h"

namespace {

using datatest::CountOf;
using datatest::DataFileFixture;
using datatest::MakeDat;
using datatest::Put32;

// A header followed by a hand-made table.
std::string Header(std::int32_t count) {
    std::string pack = "KWYN";
    Put32(&pack, 256);
    Put32(&pack, 0);
    Put32(&pack, static_cast<std::uint32_t>(count));
    return pack;
}

std::string Record(std::uint32_t offset, std::uint32_t size, const std::string& name, bool terminated = true) {
    std::string record;
    Put32(&record, offset);
    Put32(&record, size);
    Put32(&record, 0);
    record += name;
    if (terminated) record.push_back('\0');
    return record;
}

class DataFileHostileTest : public DataFileFixture {};

TEST_F(DataFileHostileTest, BrokenPacksFailTheSelection) {
    struct Case {
        const char* what;
        std::string pack;
        std::int32_t error;
    };
    const std::string good = MakeDat({{"A.TXT", "aaaa"}, {"B.TXT", "bb"}});
    const std::vector<Case> cases = {
        {"empty file", "", DF_ERROR_READ},
        {"three bytes", "KWY", DF_ERROR_READ},
        {"header cut after the version", good.substr(0, 9), DF_ERROR_READ},
        {"header cut before the count", good.substr(0, 14), DF_ERROR_READ},
        {"count larger than the table can hold", good.substr(0, 16 + 7), DF_ERROR_READ},
        {"table cut inside a record", Header(2) + Record(0, 1, "LONGER_NAME.TXT") + Record(0, 1, "B.TXT").substr(0, 7),
         DF_ERROR_READ},
        {"table cut inside a name", Header(2) + Record(0, 1, "LONGER_NAME.TXT") + Record(0, 1, "B.TXT").substr(0, 14),
         DF_ERROR_READ},
        {"name without its zero byte at the end", Header(1) + Record(0, 0, "A.TXT", false), DF_ERROR_READ},
        {"second record missing", Header(2) + Record(0, 1, "LONGER_NAME.TXT") + std::string(5, '\0'), DF_ERROR_READ},
        {"count larger than the file", Header(0x7FFFFFFF) + Record(0, 1, "A.TXT"), DF_ERROR_READ},
        {"name of 260 characters", Header(1) + Record(0, 1, std::string(260, 'N')), DF_ERROR_READ},
        {"wrong magic", "NYWK" + good.substr(4), DF_ERROR_BAD_MAGIC},
        {"version 0", Header(1).replace(4, 4, std::string(4, '\0')), DF_ERROR_BAD_VERSION},
    };
    for (const Case& c : cases) {
        ResetManager();
        Write("data_files/tables.dat", c.pack);
        CDataFile file;
        EXPECT_FALSE(file.SelectPack(15)) << c.what;
        EXPECT_EQ(file.GetError(), c.error) << c.what;
        // Nothing of a failed listing stays behind: the next selection fails the same way.
        CDataFile again;
        EXPECT_FALSE(again.SelectPack(15)) << c.what;
    }
    EXPECT_GE(CountOf(LogText(), "Dat: Formato incorrecto en el fichero: data_files\\tables.dat"), 10);
}

TEST_F(DataFileHostileTest, EntriesOutsideTheFileAreRefusedAndTheRestStillReads) {
    // Offsets are filled in below, once the table's size is known.
    const std::vector<std::pair<std::string, std::pair<std::uint32_t, std::uint32_t>>> bad = {
        {"PAST.BIN", {0, 1000}},                // runs past the end
        {"HUGE.BIN", {0, 0x80000000u}},          // 2^31 bytes
        {"WRAP.BIN", {0xFFFFFFF0u, 0x20}},       // offset + size wraps in 32 bits
        {"FAR.BIN", {0x7FFFFFFFu, 1}},           // starts far beyond the end
    };
    std::string table;
    for (const auto& [name, where] : bad) table += Record(where.first, where.second, name);
    const std::string goodName = "GOOD.TXT";
    const std::uint32_t dataAt = static_cast<std::uint32_t>(16 + table.size() + 12 + goodName.size() + 1);
    table += Record(dataAt, 5, goodName);
    std::string pack = Header(static_cast<std::int32_t>(bad.size() + 1)) + table + "hello";
    // PAST.BIN starts at the good entry's bytes but claims 1000 of them.
    {
        std::string at;
        Put32(&at, dataAt);
        pack.replace(16, 4, at);
    }
    Write("data_files/tables.dat", pack);

    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    for (const auto& [name, where] : bad) {
        // The entry is listed but its bytes are not in the pack: damaged, not missing.
        EXPECT_FALSE(file.Open(name.c_str())) << name;
        EXPECT_EQ(file.GetError(), DF_ERROR_READ) << name;
        EXPECT_EQ(CountOf(LogText(), "*3* Fichero dañado en su Dat ( data_files\\tables.dat ), nombre: " + name), 1) << name;
        EXPECT_FALSE(file.FileExists(name.c_str())) << name;
        EXPECT_EQ(CountOf(LogText(), "Entrada fuera del fichero o demasiado grande ( data_files\\tables.dat ), nombre: " + name),
                  1)
            << name;
    }
    ASSERT_TRUE(file.Open("good.txt"));
    char text[5];
    EXPECT_TRUE(file.Read(text, 5));
    EXPECT_EQ(std::string(text, 5), "hello");
    // The huge claims did not size any buffer.
    EXPECT_EQ(CDataFileManager::GetInstancePtr()->GetLargestEntrySize(15), 5);
}

TEST_F(DataFileHostileTest, ANegativeCountMeansNoEntries) {
    Write("data_files/tables.dat", Header(-5) + Record(0, 1, "A.TXT"));
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    EXPECT_FALSE(file.Open("A.TXT"));
    EXPECT_EQ(file.GetError(), DF_ERROR_NOT_FOUND);
}

TEST_F(DataFileHostileTest, APackCutAfterItWasListedFailsTheOpenWithoutReadingPastTheEnd) {
    const std::string pack = MakeDat({{"A.TXT", "aaaa"}, {"B.TXT", std::string(100, 'b')}});
    Write("data_files/tables.dat", pack);
    {
        CDataFile file;
        ASSERT_TRUE(file.SelectPack(15));
    }
    Write("data_files/tables.dat", pack.substr(0, pack.size() - 50));
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));  // the name map stays from the first listing
    EXPECT_FALSE(file.Open("B.TXT"));
    EXPECT_EQ(file.GetError(), DF_ERROR_READ);
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(CountOf(LogText(), "Dat: No se ha podido leer el fichero B.TXT del dat data_files\\tables.dat"), 1);
    ASSERT_TRUE(file.Open("A.TXT"));
    EXPECT_EQ(file.GetSize(), 4);
}

TEST_F(DataFileHostileTest, AZipThatIsNotAZipOrClaimsTooMuchIsRefused) {
    // A zip signature on garbage: not a zip archive and not a Dat pack either.
    Write("data_files/tables.dat", std::string("PK\x03\x04", 4) + std::string(200, '\x7f'));
    CDataFile file;
    EXPECT_FALSE(file.SelectPack(15));
    EXPECT_EQ(file.GetError(), DF_ERROR_BAD_MAGIC);
    EXPECT_EQ(CountOf(LogText(), "Zip: Tipo de error: "), 1);
}

}  // namespace

namespace {

// A pack replaced after a release is judged by its own listing: a name that was damaged in the old
// pack and is simply absent from the new one is missing, not damaged.
TEST_F(DataFileHostileTest, AReleaseForgetsWhichEntriesWereDamaged) {
    Write("data_files/tables.dat", Header(1) + Record(0, 1000, "GONE.BIN"));
    {
        CDataFile file;
        ASSERT_TRUE(file.SelectPack(15));
        EXPECT_FALSE(file.Open("GONE.BIN"));
        EXPECT_EQ(file.GetError(), DF_ERROR_READ);
    }
    CDataFileManager::GetInstancePtr()->Release();
    WriteDat("tables.dat", {{"OTHER.TXT", "x"}});
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    EXPECT_FALSE(file.Open("GONE.BIN"));
    EXPECT_EQ(file.GetError(), DF_ERROR_NOT_FOUND);
    EXPECT_TRUE(file.Open("OTHER.TXT"));
}

}  // namespace
