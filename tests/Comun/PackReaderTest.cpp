// The pack reader the tools use: a pack by path, independent of the slot table.
#include "Comun/PackReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFileTestSupport.h"

namespace {

using datatest::MakeDat;
using datatest::MakeZip;

// Two records share a name, and the later one wins: the first A.TXT is marked shadowed, yet it
// stays in the list and readable. The 259-character name must come back uncut.
TEST(PackReaderTest, ADatPackListsItsRecordsInOrderAndMarksShadowedOnes) {
    testsupport::ScopedTempDir dir;
    const std::string name259(259, 'N');
    testsupport::WriteFile("p.dat", MakeDat({{"A.TXT", "first"}, {name259, "long"}, {"A.TXT", "second"}}));
    EXPECT_EQ(DetectPackFormat("p.dat"), EPackFormat::Dat);
    std::vector<T_PackEntry> entries;
    std::string error;
    ASSERT_TRUE(ListPack("p.dat", nullptr, nullptr, &entries, &error)) << error;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "A.TXT");
    EXPECT_TRUE(entries[0].shadowed);
    EXPECT_EQ(entries[1].name, name259);
    EXPECT_FALSE(entries[2].shadowed);
    EXPECT_EQ(entries[2].size, 6u);
    for (const T_PackEntry& entry : entries) EXPECT_TRUE(entry.readable);

    std::vector<std::uint8_t> bytes;
    // The entry, not just its name, selects the record, so entries[2] yields the second A.TXT.
    ASSERT_TRUE(ReadPackEntry("p.dat", nullptr, entries[2], &bytes, &error)) << error;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second");
}

TEST(PackReaderTest, AZipArchiveListsPrefixedUpperCaseNamesByIndex) {
    testsupport::ScopedTempDir dir;
    // The folder record is left out of the listing but still takes up an archive index.
    MakeZip("p.zip", {{"dir/", ""}, {"dir/a.txt", "alpha"}, {"b.bin", std::string(300, 'b')}}, "secret");
    EXPECT_EQ(DetectPackFormat("p.zip"), EPackFormat::Zip);
    std::vector<T_PackEntry> entries;
    std::string error;
    // The prefix goes in front of the stored name; the whole is upper case with backslashes, so
    // dir/a.txt becomes RTS\MODELS\DIR\A.TXT.
    ASSERT_TRUE(ListPack("p.zip", "secret", "RTS\\Models\\", &entries, &error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "RTS\\MODELS\\DIR\\A.TXT");
    // For a zip, offset holds the index within the archive and not a byte position, so it can
    // differ from the place in the list.
    EXPECT_EQ(entries[0].offset, 1u);  // the folder is index 0
    EXPECT_EQ(entries[1].name, "RTS\\MODELS\\B.BIN");
    EXPECT_EQ(entries[1].size, 300u);

    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ReadPackEntry("p.zip", "secret", entries[0], &bytes, &error)) << error;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "alpha");
    // A wrong password must fail with a message, and that message must not contain the archive's
    // password.
    EXPECT_FALSE(ReadPackEntry("p.zip", "wrong", entries[0], &bytes, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("secret"), std::string::npos);
}

TEST(PackReaderTest, BrokenPacksAndEntriesGiveAReason) {
    testsupport::ScopedTempDir dir;
    std::string pack = MakeDat({{"A.TXT", "aaaa"}});
    // The record's header survives the cut, so listing succeeds and only the entry is marked
    // unreadable. Reading it then fails with a reason that names the entry.
    pack.resize(pack.size() - 2);  // the entry's bytes are cut
    testsupport::WriteFile("cut.dat", pack);
    std::vector<T_PackEntry> entries;
    std::string error;
    ASSERT_TRUE(ListPack("cut.dat", nullptr, nullptr, &entries, &error));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].readable);
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(ReadPackEntry("cut.dat", nullptr, entries[0], &bytes, &error));
    EXPECT_NE(error.find("A.TXT"), std::string::npos);

    testsupport::WriteFile("junk.dat", "junk junk junk junk");
    entries.clear();
    // Unknown content and a missing file both count as None, and listing either one fails.
    EXPECT_EQ(DetectPackFormat("junk.dat"), EPackFormat::None);
    EXPECT_FALSE(ListPack("junk.dat", nullptr, nullptr, &entries, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ListPack("missing.dat", nullptr, nullptr, &entries, &error));
    EXPECT_EQ(DetectPackFormat("missing.dat"), EPackFormat::None);
}

}  // namespace
