/*
 * Checks the elapsed-time rule on a 32-bit millisecond clock and the replaceable network control
 * that the menus reach through GameMenu::NetControl(). The second test first questions the default
 * control with no node running, then installs a local fake and asks for the control again. The
 * installed pointer outlives the test body's scope, so it is set back to null before the fake is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Menus/Multiplayer/NetControlSeam.h"
#include "Net/NetControl.h"

namespace netcontrolseamtest {

struct IntervalCase {
    std::uint32_t now;
    std::uint32_t since;
    bool passed;
};

// The limit is inclusive: 1500 - 1000 is 500 and passes, 1499 does not. Across the wrap, 0xF4 -
// 0xFFFFFF00 is 0xF4 + 0x100 in 32 bits, which is 244 + 256 = 500.
TEST(NetControlSeamTest, IntervalIsTheUnsignedDifferenceAcrossTheWrap) {
    const IntervalCase cases[] = {
        {1000, 1000, false},
        {1499, 1000, false},
        {1500, 1000, true},
        {0xFFFFFF00u, 0xFFFFFE00u, false},
        {0x000000F3u, 0xFFFFFF00u, false},  // 499 across the wrap
        {0x000000F4u, 0xFFFFFF00u, true},   // 500 across the wrap
        {0x00001000u, 0xFFFFF000u, true},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "now " << c.now << " since " << c.since);
        EXPECT_EQ(GameMenu::IntervalPassed(c.now, c.since, 500), c.passed);
    }
}

TEST(NetControlSeamTest, DefaultIsTheRealControlAndAStandInReplacesIt) {
    // No node runs: the real control reports ready and has no client or server to ask.
    GameMenu::INetControlSeam& real = GameMenu::NetControl();
    EXPECT_TRUE(real.IsConnected());
    EXPECT_EQ(real.GetNetNode(), nullptr);
    EXPECT_FALSE(real.AutoConnect());
    EXPECT_FALSE(real.Connect("127.0.0.1"));
    EXPECT_FALSE(real.AllUnitsReceived());
    // Ending with no node running must be harmless and leave the control reporting ready.
    real.End();
    EXPECT_TRUE(real.IsConnected());

    struct Fake : GameMenu::INetControlSeam {
        bool Init(bool, int, RTSInfoToLoadManager::T_BattleInfo_Type*) override { return false; }
        void Control() override {}
        bool IsConnected() const override { return false; }
        CNetNode* GetNetNode() const override { return nullptr; }
        void End() override {}
        bool AutoConnect() override { return false; }
        bool Connect(const std::string&) override { return false; }
        void SendBattleUnits(const std::vector<TNetUnitInfo>&) override {}
        bool AllUnitsReceived() const override { return false; }
        void SendLoadMap() override {}
        std::uint32_t Now() const override { return 42; }
    } fake;
    GameMenu::SetNetControl(&fake);
    EXPECT_EQ(&GameMenu::NetControl(), &fake);
    EXPECT_EQ(GameMenu::NetControl().Now(), 42u);
    GameMenu::SetNetControl(nullptr);
    // Comparing addresses shows that null brings back the same object as before, not a new one.
    EXPECT_EQ(&GameMenu::NetControl(), &real);
    CNetControl::ReleaseInstance();
}

}  // namespace netcontrolseamtest
