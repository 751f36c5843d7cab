/*
 * Checks how server and client find out whether their data files match by exchanging MD5 digests.
 * Machine writes small packs into a temporary working directory, NetBuildCheckFiles turns a file
 * list into a message, and NetCompareCheckFiles holds that message against the files of the
 * current machine. The message is one identifier byte followed by 33 bytes per file, and blocks
 * are matched to files by their order, so both sides must use the same list. The working directory
 * belongs to the whole process, so the tests end the server's Machine before they start the
 * client's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Net/DataFileChecksum.h"
#include "TestSupport.h"

namespace checksum_test {

// The packs of one machine, in a fresh working directory.
struct Machine {
    // Declared first so that the temporary directory is in place before the constructor creates
    // data_files inside it.
    testsupport::ScopedTempDir dir;
    std::vector<std::string> log;

    Machine() { std::filesystem::create_directory("data_files"); }
    void Write(const std::string& name, const std::string& bytes) { testsupport::WriteFile("data_files/" + name, bytes); }
    // The returned function holds a pointer to this machine, so it must not be used after the
    // machine is gone.
    NetLogFunction Log() {
        return [this](const std::string& line) { log.push_back(line); };
    }
    void WriteAll() {
        Write("map_007.dat", std::string(5000, 'm'));
        Write("tables.dat", "tables");
        Write("scripts.dat", "scripts");
    }
};

// Copies at most the given number of bytes, which lets a test cut a message short. The default is
// the largest 32-bit value, so the whole stream is taken.
NetPacket PacketOf(const BitStream& stream, std::uint32_t bytes = 0xFFFFFFFFu) {
    NetPacket packet;
    packet.data.assign(stream.GetData(), stream.GetData() + std::min(bytes, stream.GetNumberOfBytesUsed()));
    return packet;
}

TEST(DataFileChecksumTest, TheListNamesTheMapPackOnlyInABattle) {
    struct Case {
        int kind;
        int map;
        std::vector<std::string> files;
    };
    // Map numbers are filled up with zeros to three digits but never cut: 7 gives 007, 0 gives 000
    // and 1234 stays as it is. A campaign leaves the map pack out even though a map number is
    // passed.
    const Case cases[] = {
        {kNetGameBattle, 7, {".\\data_files\\map_007.dat", ".\\data_files\\tables.dat", ".\\data_files\\scripts.dat"}},
        {kNetGameBattle, 1234, {".\\data_files\\map_1234.dat", ".\\data_files\\tables.dat", ".\\data_files\\scripts.dat"}},
        {kNetGameBattle, 0, {".\\data_files\\map_000.dat", ".\\data_files\\tables.dat", ".\\data_files\\scripts.dat"}},
        {kNetGameCampaign, 7, {".\\data_files\\tables.dat", ".\\data_files\\scripts.dat"}},
    };
    for (const Case& c : cases) EXPECT_EQ(NetDataFileList(c.kind, c.map), c.files);
}

TEST(DataFileChecksumTest, DigestsAreTheMd5OfTheWholeFile) {
    Machine machine;
    struct Case {
        std::string bytes;
        std::string digest;
    };
    // The empty file has a real digest, which keeps it apart from a missing file, whose digest is
    // an empty string. The million bytes fail if only the start of a file is read.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const Case& c : cases) {
        machine.Write("tables.dat", c.bytes);
        EXPECT_EQ(NetFileDigest(".\\data_files\\tables.dat"), c.digest);
    }
    EXPECT_EQ(NetFileDigest(".\\data_files\\missing.dat"), "");
}

TEST(DataFileChecksumTest, MessagesHoldOneBlockPerFile) {
    Machine machine;
    machine.WriteAll();
    struct Case {
        int kind;
        std::uint32_t bytes;
    };
    // Three files give 1 + 3 * 33 = 100 bytes and two give 1 + 2 * 33 = 67.
    for (const Case& c : {Case{kNetGameBattle, 100}, Case{kNetGameCampaign, 67}}) {
        const BitStream message = NetBuildCheckFiles(NetDataFileList(c.kind, 7), machine.Log());
        ASSERT_EQ(message.GetNumberOfBytesUsed(), c.bytes);
        EXPECT_EQ(message.GetData()[0], ID_CHECK_FILES);
        // The first block is the first file's digest and its zero byte.
        const std::string first = c.kind == kNetGameBattle ? "map_007.dat" : "tables.dat";
        const std::string digest = NetFileDigest(".\\data_files\\" + first);
        // The digest starts after the identifier byte and fills bytes 1 to 32, so its closing zero
        // is byte 33.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(message.GetData()) + 1, 32), digest);
        EXPECT_EQ(message.GetData()[33], 0);
    }
    EXPECT_TRUE(machine.log.empty());
}

TEST(DataFileChecksumTest, TheClientLogsEachComparison) {
    // The server's message, then the client's packs as each case leaves them.
    BitStream message;
    {
        // Lives only in this block, while the message outlasts it and serves every case below.
        Machine server;
        server.WriteAll();
        message = NetBuildCheckFiles(NetDataFileList(kNetGameBattle, 7), server.Log());
    }
    struct Case {
        const char* name;
        std::function<void(Machine&)> change;
        bool differ;
        std::vector<std::string> lines;
    };
    const std::string ok = " = Ok.", different = " = Different.";
    const std::string head = "CNetClient : ID_CHECK_FILES -> File: .\\data_files\\";
    // The closing line reports the size of the received packet, 1 + 3 * 33 bytes, in every case.
    const std::string tail = "CNetClient :: ID_CHECK_FILES -> num bytes: 100\n";
    const Case cases[] = {
        {"same", [](Machine&) {}, false, {head + "map_007.dat" + ok, head + "tables.dat" + ok, head + "scripts.dat" + ok, tail}},
        {"changed tables", [](Machine& m) { m.Write("tables.dat", "tables2"); }, true,
         {head + "map_007.dat" + ok, head + "tables.dat" + different, head + "scripts.dat" + ok, tail}},
        {"missing scripts", [](Machine&) { std::filesystem::remove("data_files/scripts.dat"); }, true,
         {head + "map_007.dat" + ok, head + "tables.dat" + ok,
          "CNetClient: Can't load the file : .\\data_files\\scripts.dat to make the md5.", head + "scripts.dat" + different, tail}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine client;
        client.WriteAll();
        // Runs after all packs have been written, so each case describes only its departure from
        // the server's files.
        c.change(client);
        // One differing file is enough for true, but the comparison doesn't stop there: with
        // changed tables the scripts still get their own line.
        EXPECT_EQ(NetCompareCheckFiles(PacketOf(message), NetDataFileList(kNetGameBattle, 7), client.Log()), c.differ);
        EXPECT_EQ(client.log, c.lines);
    }
}

TEST(DataFileChecksumTest, AFileMissingOnBothSidesIsStillDifferent) {
    BitStream message;
    {
        Machine server;
        server.Write("tables.dat", "tables");
        message = NetBuildCheckFiles(NetDataFileList(kNetGameCampaign, 0), server.Log());
        EXPECT_EQ(server.log, std::vector<std::string>{"CNetServer: Can't load the file : .\\data_files\\scripts.dat to make the md5."});
    }
    // The unreadable file still takes up its full block, so the message has the same size as with
    // both files present.
    EXPECT_EQ(message.GetNumberOfBytesUsed(), 67u);
    Machine client;
    client.Write("tables.dat", "tables");
    EXPECT_TRUE(NetCompareCheckFiles(PacketOf(message), NetDataFileList(kNetGameCampaign, 0), client.Log()));
    ASSERT_GE(client.log.size(), 3u);
    EXPECT_EQ(client.log[2], "CNetClient : ID_CHECK_FILES -> File: .\\data_files\\scripts.dat = Different.");
}

TEST(DataFileChecksumTest, ABlockMissingFromAShortMessageCountsAsDifferent) {
    Machine machine;
    machine.WriteAll();
    const BitStream whole = NetBuildCheckFiles(NetDataFileList(kNetGameCampaign, 0), machine.Log());
    // Only the first block and half of the second arrive.
    const NetPacket shortPacket = PacketOf(whole, 50);
    // Building the message used the same log, so it is emptied to leave only the lines of the
    // comparison.
    machine.log.clear();
    EXPECT_TRUE(NetCompareCheckFiles(shortPacket, NetDataFileList(kNetGameCampaign, 0), machine.Log()));
    // Of the 50 bytes, 34 hold the identifier and the first block, and 16 are left of the second.
    // The tables can still be confirmed, while the scripts count as different.
    EXPECT_EQ(machine.log, (std::vector<std::string>{"CNetClient : ID_CHECK_FILES -> File: .\\data_files\\tables.dat = Ok.",
                                                     "CNetClient : ID_CHECK_FILES -> File: .\\data_files\\scripts.dat = Different.",
                                                     "CNetClient :: ID_CHECK_FILES -> num bytes: 50\n"}));
    // A block without its zero byte is compared by its 33 characters, never past them.
    BitStream odd = NetMessageBegin(ID_CHECK_FILES);
    // 33 characters with no zero are one longer than a digest of 32, so this block can't equal any
    // file's digest.
    const std::string noZero(33, 'f');
    odd.WriteBytes(noZero.data(), 33);
    odd.WriteBytes(noZero.data(), 33);
    machine.log.clear();
    EXPECT_TRUE(NetCompareCheckFiles(PacketOf(odd), NetDataFileList(kNetGameCampaign, 0), machine.Log()));
}

}  // namespace checksum_test
