// The game's network roles and battle set-up as the start-up installs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "Net/NetClient.h"
#include "Net/NetControl.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "Rts/BattleInfoFile.h"
#include "Shell/NetRoleServices.h"
#include "TestSupport.h"

namespace {

using RTSInfoToLoadManager::T_BattleInfo_Type;
using RTSInfoToLoadManager::T_UnitsInfo_Type;

// Every hook and flag set here is process-wide, so whatever the constructor installs the
// destructor must take back, or the next fixture in the same test program would start with it.
class NetRoleServices : public ::testing::Test {
protected:
    NetRoleServices() {
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        std::filesystem::create_directories(dir.Path() / "MainMenu");
        InstallNetRoleServices();
    }
    ~NetRoleServices() override {
        // Null takes out the battle set-up and the node factory. The folder is a member, so it is
        // destroyed only after this body has finished.
        SetNetBattleSetup(nullptr);
        CNetControl::SetNodeFactory(nullptr);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    testsupport::ScopedTempDir dir;
};

TEST_F(NetRoleServices, TheHostAppendsTheJoinersUnitsAndWritesAFileTheJoinersAccept) {
    T_BattleInfo_Type record;
    const std::vector<T_UnitsInfo_Type> own = {{0, 5, 1}};
    record.SetUnits(own.begin(), own.end());
    // The record holds the host's single unit and the call brings two more. The file must list the
    // host's first and then the joiners' in the order given, three in all.
    ASSERT_TRUE(NetBattleSetup().WriteMergedSetup(record, {{1, 10, 0}, {2, 20, 5}}));
    // Built only after the write, because the merged list is to be read back from disk and not
    // from the record.
    RTSInfoToLoadManager::CRTSInfoToLoadManager file;
    ASSERT_TRUE(file.IsValid());
    const std::vector<T_UnitsInfo_Type> all = {{0, 5, 1}, {1, 10, 0}, {2, 20, 5}};
    EXPECT_EQ(file.GetInfo().units, all);
    // A leftover under the temporary name would mean that the write did not finish by tidying up.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "MainMenu" / "battleInfo.rts.tmp"));

    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(NetReadWholeFile(kNetBattleInfoFile, bytes));
    EXPECT_TRUE(NetBattleSetup().IsBattleInfoFile(bytes));
    bytes.resize(bytes.size() / 2);
    EXPECT_FALSE(NetBattleSetup().IsBattleInfoFile(bytes)) << "a cut file does not read";
    EXPECT_FALSE(NetBattleSetup().IsBattleInfoFile({'x', 'y'}));
}

TEST_F(NetRoleServices, APurchaseIsPricedWithItsRanksAgainstTheNationsCredits) {
    CFixedDataManager* data = CFixedDataManager::GetInstancePtr();
    // These prices go into a singleton that outlives the test, which is why both units are dropped
    // at the end. The loop uses EXPECT and not ASSERT, so a failing case still reaches that
    // clean-up.
    data->CreateUnitData(110)->value = 1000;
    data->CreateUnitData(120)->value = 400;
    T_BattleInfo_Type record;
    // Each row is nation, side and credits: nation 1 has 3,000 to spend, and nation 2 has no row
    // at all.
    const std::vector<RTSInfoToLoadManager::T_PlayerInfo_Type> players = {{0, 0, 9000}, {1, 1, 3000}};
    record.SetPlayers(players.begin(), players.end());
    // Worked for the first refusal: 1,000 plus five ranks at 250 is 2,250, 400 plus five at 100 is
    // 900, and 3,150 is over 3,000.
    struct Case {
        int nation;
        std::vector<TNetUnitInfo> units;
        bool within;
        const char* why;
    };
    // A rank costs a quarter of the unit's price on top.
    const Case cases[] = {
        {1, {{1, 110, 0}, {1, 110, 0}, {1, 120, 0}}, true, ""},  // 2,400
        {1, {{1, 110, 4}, {1, 120, 0}}, true, ""},               // 2,000 + 400
        {1, {{1, 110, 5}, {1, 120, 5}}, false, "units costing 3150 over the 3000 credits of nation 1"},
        {1, std::vector<TNetUnitInfo>(4, {1, 110, 0}), false, "units costing 4000 over the 3000 credits of nation 1"},
        {2, {{2, 120, 0}}, false, "nation 2 has no credits in the battle's set-up"},
        {1, {}, true, ""},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so that no reason is carried over from the case before.
        std::string why;
        EXPECT_EQ(NetBattleSetup().IsPurchaseWithinCredits(record, c.nation, c.units, &why), c.within) << c.why;
        EXPECT_EQ(why, c.why);
    }
    data->DropUnitData(110);
    data->DropUnitData(120);
}

TEST_F(NetRoleServices, BattleInfoUnitsTravelThroughTheArchiveWithABound) {
    // The rank of -1 checks that the sign survives, the repeated unit that duplicates are kept,
    // and the 65 units that one more than the bound of 64 is refused.
    const struct { std::vector<TNetUnitInfo> units; std::uint32_t bound; bool read; } cases[] = {
        {{}, 64, true},
        {{{0, 101, -1}}, 64, true},
        {{{3, 7, 2}, {3, 7, 2}, {3, 8, 2}}, 64, true},
        {std::vector<TNetUnitInfo>(65, {1, 10, 0}), 64, false},
    };
    for (const auto& c : cases) {
        BitStream stream = NetMessageBegin(ID_BATTLE_INFO);
        ASSERT_TRUE(NetBattleSetup().EncodeUnits(c.units, stream));
        NetPacket packet;
        // Copies the written bytes as a received packet would hold them. The reader must hand back
        // a stream already past the message's id, since DecodeUnits is called on it directly.
        packet.data.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        BitStream in = NetPacketReader(packet);
        // The dummy entry shows that a successful read replaces the list: with no units sent, it
        // has to be gone afterwards.
        std::vector<TNetUnitInfo> back = {{9, 9, 9}};
        EXPECT_EQ(NetBattleSetup().DecodeUnits(in, c.bound, back), c.read) << c.units.size();
        if (c.read) {
            EXPECT_EQ(back, c.units);
        }
    }
    // A message cut anywhere, even inside its end marker, or with bytes after it, does not read.
    BitStream stream;
    ASSERT_TRUE(NetBattleSetup().EncodeUnits({{1, 2, 3}, {4, 5, 1}}, stream));
    const std::uint32_t bytes = stream.GetNumberOfBytesUsed();
    for (const std::uint32_t length : {bytes / 2, bytes - 2, bytes - 1, bytes + 1}) {
        // The copy stops at the encoded bytes, so the longest length does not read past the
        // stream; resize then supplies its one extra byte, 0xFF.
        std::vector<unsigned char> data(stream.GetData(), stream.GetData() + std::min(length, bytes));
        data.resize(length, 0xFF);
        BitStream changed(data.data(), length, false);
        std::vector<TNetUnitInfo> back = {{9, 9, 9}};
        EXPECT_FALSE(NetBattleSetup().DecodeUnits(changed, 64, back)) << length << " of " << bytes << " bytes";
        EXPECT_EQ(back, (std::vector<TNetUnitInfo>{{9, 9, 9}})) << "nothing read into the list";
    }
    // The same bytes at their exact length do read, so the refusals above come from the length
    // alone.
    BitStream exact(stream.GetData(), bytes, false);
    std::vector<TNetUnitInfo> back;
    EXPECT_TRUE(NetBattleSetup().DecodeUnits(exact, 64, back));
    EXPECT_EQ(back, (std::vector<TNetUnitInfo>{{1, 2, 3}, {4, 5, 1}}));
}

TEST_F(NetRoleServices, TheControlMakesTheServerToHostAndTheClientToJoin) {
    CNetControl control;
    // One control takes both roles in turn, so making the client has to replace the server as the
    // current node.
    ASSERT_TRUE(control.CreateServer());
    EXPECT_NE(dynamic_cast<CNetServer*>(control.GetNetNode()), nullptr);
    ASSERT_TRUE(control.CreateClient());
    EXPECT_NE(dynamic_cast<CNetClient*>(control.GetNetNode()), nullptr);
    control.End();
}

}  // namespace
