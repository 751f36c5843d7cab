// Battles whose units cannot touch each other end at once, headless through the game's start-up on
// the coast map: the countdown's rule decides them at the first look after the start, while a
// fight that can go on is left to the mission.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Rts/RTSControl.h"
#include "Support/CombinedBattleSetup.h"
#include "TestSupport.h"

namespace {

using combinedbattle::CombinedBattle;
namespace cb = combinedbattle;

// Frames of 50 ms at the battle's speed: two battle-minutes and a half.
constexpr int kLeftoverTicks = 600;

struct T_LeftoverEnd {
    bool over = false;
    bool decidedByReach = false;  // the nobody-can-hurt line was logged
    double seconds = -1.0;        // the battle's length as it logged it
    int degree = -1, winner = -2;
    BattleResult byStrength{};  // what the countdown's rule gives for the strengths at the end
};

T_LeftoverEnd RunLeftovers(const cb::T_ForceMix& defenders, const cb::T_ForceMix& attackers) {
    cb::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.mix[0] = defenders;
    options.mix[1] = attackers;
    T_LeftoverEnd end;
    CombinedBattle battle(options);
    EXPECT_TRUE(battle.Start()) << battle.Error();
    if (!battle.InBattle()) return end;
    for (int i = 0; i < kLeftoverTicks && battle.InBattle() && C_RTSControl::GetInstancePtr()->GetBattleOver() != 1; ++i)
        battle.Tick();
    const C_RTSControl* control = C_RTSControl::GetInstancePtr();
    end.over = control->GetBattleOver() == 1;
    const float attackersStrength = control->GetSideStrength(1);
    end.byStrength = C_RTSControl::StrengthResult(attackersStrength, attackersStrength + control->GetSideStrength(0), false);
    end.degree = battle.Battle().VictoryDegree();
    end.winner = battle.Battle().Winner();
    const std::string log = testsupport::ReadFile(battle.Battle().LogFile());
    end.decidedByReach = log.find("No unit left can hurt an enemy") != std::string::npos;
    std::smatch lasted;
    static const std::regex length("The battle lasted ([0-9.]+) battle-seconds");
    if (std::regex_search(log, lasted, length)) end.seconds = std::stod(lasted[1].str());
    return end;
}

cb::T_ForceMix Mix(int medics, int supplyTrucks, int tanks, int fighters) {
    cb::T_ForceMix mix;
    mix.medics = medics;
    mix.supplyTrucks = supplyTrucks;
    mix.tanks = tanks;
    mix.fighters = fighters;
    return mix;
}

// Units with no weapon, and aircraft, which fly only when sent and that no medic or lorry reaches.
TEST(LeftoversEndRunTest, ArmiesThatCannotHurtEachOtherAreDecidedAtOnceByTheCountdownsRule) {
    const struct {
        const char* name;
        cb::T_ForceMix defenders, attackers;
    } cases[] = {
        {"a medic against a supply lorry", Mix(1, 0, 0, 0), Mix(0, 1, 0, 0)},
        {"medics against fighters", Mix(2, 0, 0, 0), Mix(0, 0, 0, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const T_LeftoverEnd end = RunLeftovers(c.defenders, c.attackers);
        ASSERT_TRUE(end.over) << "the battle never ended";
        EXPECT_TRUE(end.decidedByReach);
        // The first looks of the battle, not its countdown of minutes.
        EXPECT_GE(end.seconds, 0.0);
        EXPECT_LT(end.seconds, 10.0);
        // As the countdown's end decides, told from the defenders' side (no player fights).
        EXPECT_EQ(end.degree, end.byStrength.victoryDegree);
        EXPECT_EQ(end.winner, end.byStrength.fightingSideWinner);
    }
}

TEST(LeftoversEndRunTest, MedicsAgainstATankAreLeftToTheFightAndTheTankWins) {
    const T_LeftoverEnd end = RunLeftovers(Mix(2, 0, 0, 0), Mix(0, 0, 1, 0));
    EXPECT_FALSE(end.decidedByReach) << "a tank's gun reaches soldiers: the fight goes on";
    ASSERT_TRUE(end.over) << "the tank never finished the medics";
    EXPECT_EQ(end.winner, 1);
    EXPECT_GT(end.seconds, 0.0);
}

}  // namespace
