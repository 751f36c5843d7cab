// A combined-arms battle on the coast map at dawn in rain, headless, through the game's start-up
// functions on the recording device: each side's company with an engineer, a medic and a
// general, tanks, a truck carrying a squad, a truck towing an anti-tank gun and a quad
// anti-aircraft gun; fighters, level bombers and a paratroopers' transport on one side, fighters
// and the two great ships on the other. The units are placed from the hand-over record and fight
// under test orders given through their SetOrder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Rts/Ai/UnitKindAIModels.h"
#include "Rts/AirUnit.h"
#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/RTSWeather.h"
#include "Rts/TimeOfDay.h"
#include "Services/GameTimer.h"
#include "Support/CombinedBattleSetup.h"

namespace {

using combinedbattle::CombinedBattle;
namespace cb = combinedbattle;

cb::Options CombinedRunOptions(std::uint32_t seed = cb::Options{}.seed) {
    cb::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.seed = seed;
    return options;
}

// Units of each kind a side's mix places (the transport's five paratroopers aboard).
std::array<int, cb::KIND_COUNT> CombinedRunExpectedKinds(const cb::T_ForceMix& mix) {
    std::array<int, cb::KIND_COUNT> kinds{};
    kinds[cb::KIND_INFANTRY] = mix.company - 1;
    kinds[cb::KIND_GENERAL] = 1;
    kinds[cb::KIND_ENGINEER] = mix.engineers;
    kinds[cb::KIND_MEDIC] = mix.medics;
    kinds[cb::KIND_PARATROOPER] = 5 * mix.airTransports;
    kinds[cb::KIND_TANK] = mix.tanks;
    kinds[cb::KIND_TRUCK] = mix.carryingTrucks + mix.towingTrucks;
    kinds[cb::KIND_ANTITANK_GUN] = mix.antitankGuns;
    kinds[cb::KIND_ANTIAIRCRAFT_GUN] = mix.antiaircraftGuns;
    kinds[cb::KIND_FIGHTER] = mix.fighters;
    kinds[cb::KIND_BOMBER] = mix.bombers;
    kinds[cb::KIND_AIR_TRANSPORT] = mix.airTransports;
    kinds[cb::KIND_SHIP] = mix.ships;
    return kinds;
}

TEST(CombinedBattleRunTest, EveryKindIsPlacedOnTheCoastAtDawnInRain) {
    CombinedBattle battle(CombinedRunOptions());
    ASSERT_TRUE(battle.Start()) << battle.Error();
    const auto counts = battle.CountUnitsByKind();
    for (int side = 0; side < 2; ++side) {
        const auto expected = CombinedRunExpectedKinds(cb::TestForceMix(side));
        for (int kind = 0; kind < cb::KIND_COUNT; ++kind)
            EXPECT_EQ(counts[static_cast<std::size_t>(side)][static_cast<std::size_t>(kind)],
                      expected[static_cast<std::size_t>(kind)])
                << "side " << side << ", " << cb::KindName(kind);
    }
    EXPECT_EQ(battle.KindTallies().paratroopersAboard, 5) << "the transport's paratroopers board it";
    // Aircraft and ships think through their behaviour tables; a bomber's and a ship's further
    // weapons have their parallel slots.
    int aircraft = 0, ships = 0;
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
        if (!unit) continue;
        const auto* model = dynamic_cast<const AI::ScriptedUnitAIModel*>(unit->GetAIModel());
        const std::size_t further = unit->GetWeaponCount() > 0 ? static_cast<std::size_t>(unit->GetWeaponCount() - 1) : 0u;
        if (unit->GetUnitClass() == UNIT_CLASS_AIR) {
            ++aircraft;
            ASSERT_NE(dynamic_cast<const AI::AirUnitAIModel*>(model), nullptr) << unit->GetId();
            const bool bomber = unit->GetUnitType() == UNIT_TYPE_BOMBER_LEVEL || unit->GetUnitType() == UNIT_TYPE_BOMBER_TACTICAL;
            EXPECT_EQ(model->GetParallelGoals().size(), bomber ? further : 0u) << unit->GetId();
        } else if (unit->GetUnitClass() == UNIT_CLASS_NAVAL) {
            ++ships;
            ASSERT_NE(dynamic_cast<const AI::NavalUnitAIModel*>(model), nullptr) << unit->GetId();
            EXPECT_EQ(model->GetParallelGoals().size(), further) << unit->GetId();
        }
    }
    EXPECT_EQ(aircraft, 7);
    EXPECT_EQ(ships, 2);
    // Dawn: 06:00 with the dawn sky; the rain falls from the start.
    const CRTSTimeOfDay& day = CRTSTimeOfDay::Get();
    EXPECT_NEAR(day.GetHour(), 6.0f, 0.01f);
    EXPECT_NEAR(day.GetTwilight(), 1.0f, 1e-3f);
    EXPECT_NE(std::strstr(day.GetSkyModel(), "SkyAmanecer"), nullptr) << day.GetSkyModel();
    EXPECT_GT(CRTSWeather::GetInstance()->GetRain(), 0.5f);
    EXPECT_GT(CRTSWeather::GetInstance()->GetRainMean(), 0.0f) << "the set-up's rain keeps its level";
}


constexpr int kCombinedRunHashEvery = 100;
// The test orders are pressed on every 5 s of battle (20 frames at the test speed).
constexpr int kCombinedRunPressEvery = 20;
// Frames of 250 ms of battle: the aircraft are up within a minute, the trucks drive and unload
// within four and the fight lasts on; under the sanitizers a shorter stretch of the same battle.
// The sanitized run stops before the trucks reach their places: what comes later is checked in
// the plain run only; the sanitized stretch runs 200 s.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCombinedRunWhole = false;
constexpr int kCombinedRunTicks = 800;
constexpr int kCombinedRunCompareTicks = 200;
#else
constexpr bool kCombinedRunWhole = true;
constexpr int kCombinedRunTicks = 1600;
constexpr int kCombinedRunCompareTicks = 800;
#endif

struct T_CombinedRunTrace {
    std::vector<std::uint64_t> hashes;
    std::vector<infantrybattle::T_BattleEvent> events;
    cb::T_KindTallies kinds;
    infantrybattle::T_Tallies tallies;
    std::uint32_t ticks = 0;
    bool ended = false;
    bool backInCampaign = false;
    std::string writtenBack;
    int degree = -1;
};

void CombinedRunReport(const CombinedBattle& battle, const T_CombinedRunTrace& trace) {
    const cb::T_KindTallies& k = trace.kinds;
    std::printf("combined battle: %u ticks, events %zu, shots %d, deaths %d%s\n", trace.ticks, trace.events.size(),
                trace.tallies.shots, trace.tallies.deaths, trace.ended ? ", ended" : "");
    for (int kind = 0; kind < cb::KIND_COUNT; ++kind)
        if (k.unitsAtStart[0][static_cast<std::size_t>(kind)] + k.unitsAtStart[1][static_cast<std::size_t>(kind)] > 0)
            std::printf("  %-18s %2d + %2d units, %4d shots, %2d lost\n", cb::KindName(kind),
                        k.unitsAtStart[0][static_cast<std::size_t>(kind)], k.unitsAtStart[1][static_cast<std::size_t>(kind)],
                        k.shots[static_cast<std::size_t>(kind)], k.deaths[static_cast<std::size_t>(kind)]);
    std::printf("  fighters took %.1f of the aircraft's life, bombs hurt %d ground units, flak: %d of %d guns with an "
                "aircraft in reach fired at one, the longest after %u ms\n",
                k.aircraftLifeLostToFighters, k.groundUnitsHurtByBombs, k.flakFiredAtAircraft, k.flakWithAircraftInReach,
                k.flakLongestWait);
    std::printf("  aircraft up %d, bombs %d, paratroopers landed %d/%d, guns limbered %d unlimbered %d lost in tow %d, soldiers aboard "
                "trucks %d got off %d lost aboard %d (%d events), mines %d (%d events), healed %d, ship shots %d\n",
                k.aircraftTookOff, k.bombs, k.paratroopersLanded, k.paratroopersAboard, k.gunsLimbered, k.gunsUnlimbered, k.gunsLostInTow,
                k.soldiersAboardTrucks, k.soldiersOffTrucks, k.soldiersLostAboard, k.unitsGotOff, k.minesLaid, k.mineEvents, k.healed, k.shipShots);
    if (const char* keep = std::getenv("ZRHAB_KEEP_RUN_LOG")) {
        std::error_code ignored;
        std::filesystem::copy_file(battle.Battle().LogFile(), keep, std::filesystem::copy_options::overwrite_existing,
                                   ignored);
    }
}

// The battle from its start under the test orders for a number of frames (or to its end), hashed.
T_CombinedRunTrace CombinedRunFight(int ticks, bool toResult = false, std::uint32_t seed = cb::Options{}.seed) {
    T_CombinedRunTrace trace;
    CombinedBattle battle(CombinedRunOptions(seed));
    EXPECT_TRUE(battle.Start()) << battle.Error();
    if (!battle.InBattle()) return trace;
    battle.OpenUnderTestOrders();
    for (int i = 1; i <= ticks && battle.InBattle(); ++i) {
        battle.Tick();
        if (i % kCombinedRunPressEvery == 0 && battle.InBattle()) battle.PressOnUnderTestOrders();
        if (i % kCombinedRunHashEvery == 0 && battle.InBattle()) trace.hashes.push_back(battle.StateHash());
    }
    trace.ended = !battle.InBattle() || C_RTSControl::GetInstancePtr()->GetBattleOver() == 1;
    // A battle still on ends by its countdown: the countdown's last second stands for the rest of
    // its 30 minutes; the strengths decide. One that ended by itself is back in the campaign.
    if (toResult) {
        if (battle.InBattle() && C_RTSControl::GetInstancePtr()->GetBattleOver() != 1) SetBattleTimeLeft(1000.0f);
        trace.backInCampaign = battle.Battle().Finish(4 * kCombinedRunHashEvery);
    }
    trace.writtenBack = battle.Battle().WrittenBack();
    trace.degree = battle.Battle().VictoryDegree();
    trace.kinds = battle.KindTallies();
    trace.tallies = battle.Battle().Tallies();
    trace.events = battle.Battle().EventLog();
    trace.ticks = battle.Battle().Ticks();
    CombinedRunReport(battle, trace);
    return trace;
}

TEST(CombinedBattleRunTest, EveryKindDoesItsPartInTheFight) {
    const T_CombinedRunTrace trace = CombinedRunFight(kCombinedRunTicks, kCombinedRunWhole);
    ASSERT_FALSE(HasFailure());
    const cb::T_KindTallies& k = trace.kinds;
    const auto shots = [&k](cb::EKind kind) { return k.shots[static_cast<std::size_t>(kind)]; };
    // Every aircraft took off: the fighters of both sides, the bombers and the transport.
    EXPECT_EQ(k.aircraftTookOff, 7);
    EXPECT_GT(k.bombs, 0) << "the level bombers bombed";
    EXPECT_GT(k.groundUnitsHurtByBombs, 0) << "the bombs hurt what they fell on";
    // The transport flies its drop over the enemy's flak: brought down on the way, the troopers
    // still aboard die with it.
    EXPECT_GT(k.paratroopersLanded, 0) << "the transport's paratroopers landed";
    EXPECT_LE(k.paratroopersLanded, 5);
    EXPECT_EQ(k.gunsLimbered, 2) << "each towing truck limbered its gun";
    EXPECT_GT(shots(cb::KIND_ANTIAIRCRAFT_GUN), 0);
    // The flak opens up on an aircraft once one is within its sight and reach: the wait is its
    // look around (every 5 s at most), its aim and its reload.
    EXPECT_EQ(k.flakWithAircraftInReach, 2) << "the aircraft came over both flak guns";
    EXPECT_EQ(k.flakFiredAtAircraft, k.flakWithAircraftInReach) << "and each fired at them";
    EXPECT_LE(k.flakLongestWait, 8000u);
    // The flak can bring every fighter down before it meets an enemy aircraft.
    const int fighters = k.unitsAtStart[0][cb::KIND_FIGHTER] + k.unitsAtStart[1][cb::KIND_FIGHTER];
    const bool fightersShotDown = k.deaths[cb::KIND_FIGHTER] == fighters && shots(cb::KIND_FIGHTER) == 0;
    if (!fightersShotDown) {
        EXPECT_GT(k.aircraftLifeLostToFighters, 0.0f) << "the fighters' guns hurt the enemy's aircraft";
    }
    EXPECT_GT(shots(cb::KIND_TANK), 0);
    EXPECT_GT(k.shipShots, 0) << "the ships fired at the shore";
    // A rider can still stay walking against the vehicles parked beside his truck (the soldiers' way
    // round each other is the path finder's): the truck leaves without him after a minute.
    EXPECT_GE(k.soldiersAboardTrucks, 7) << "a squad boarded each carrying truck";
    EXPECT_LE(k.soldiersAboardTrucks, 8);
    EXPECT_GT(k.minesLaid, 0) << "the engineers laid mines";
    EXPECT_GE(k.mineEvents, k.minesLaid) << "every mine on the map was reported laid";
    EXPECT_GT(k.healed, 0) << "a medic healed a wounded soldier";
    EXPECT_GT(trace.tallies.shots, 0);
    EXPECT_GT(trace.tallies.deaths, 0);
    if (!kCombinedRunWhole) return;
    if (!fightersShotDown) {
        EXPECT_GT(shots(cb::KIND_FIGHTER), 0) << "the fighters fired at the enemy's aircraft";
    }
    // The flak can bring the fighters down before they meet the bombers.
    EXPECT_TRUE(shots(cb::KIND_BOMBER) > 0 || k.deaths[cb::KIND_FIGHTER] >= 2) << "the bombers' gunners fired at the fighters";
    EXPECT_EQ(k.gunsUnlimbered + k.gunsLostInTow, 2) << "and unlimbered it forward, unless the fire killed the gun or its truck on the way";
    // The anti-tank guns fire at armour only, and in this battle the enemy's tanks fall to the ships
    // and aircraft before they come within the guns' reach: their shots are not asked for here.
    EXPECT_EQ(k.unitsGotOff, 2);
    // A battle won before the trucks are forward leaves their squads aboard; a squad may die with
    // its truck.
    if (!trace.ended) {
        EXPECT_EQ(k.soldiersOffTrucks + k.soldiersLostAboard, k.soldiersAboardTrucks)
            << "and got off forward, unless they died with their truck";
    }
    // The result goes back to the campaign: one line a handed-over unit, none for the crews,
    // figures and paratroopers the battle made (the transport loads its own stick).
    EXPECT_TRUE(trace.backInCampaign);
    EXPECT_GE(trace.degree, 0);
    std::size_t unitLines = 0;
    for (std::size_t at = 0; (at = trace.writtenBack.find('\n', at)) != std::string::npos; ++at) ++unitLines;
    const cb::T_ForceMix mixes[2] = {cb::TestForceMix(0), cb::TestForceMix(1)};
    std::size_t handedOver = 0;
    for (const cb::T_ForceMix& mix : mixes)
        handedOver += static_cast<std::size_t>(mix.Units() - mix.airTransports * C_RTSAirUnit::kParatroopers);
    // The header line and a line a nation, then the units.
    EXPECT_EQ(unitLines, 1 + 2 + handedOver) << trace.writtenBack;
}

// The ground part at other seeds, for the first two minutes of battle: by then each side's towing
// truck has limbered its gun and unlimbered it on the gun line, and each carrying truck has taken
// its squad forward and let it off. The sides start at the points their units stand at, whatever
// the draw.
constexpr int kCombinedGroundTicks = 480;

class CombinedGroundAtSeed : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(CombinedGroundAtSeed, GunsAreTowedForwardAndSquadsGetOff) {
    const T_CombinedRunTrace trace = CombinedRunFight(kCombinedGroundTicks, false, GetParam());
    ASSERT_FALSE(HasFailure());
    const cb::T_KindTallies& k = trace.kinds;
    EXPECT_EQ(k.gunsLimbered, 2) << "each towing truck limbered its gun";
    EXPECT_EQ(k.gunsUnlimbered + k.gunsLostInTow, 2) << "and unlimbered it forward, unless the fire killed the gun or its truck on the way";
    EXPECT_GE(k.soldiersAboardTrucks, 7) << "a squad boarded each carrying truck";
    EXPECT_LE(k.soldiersAboardTrucks, 8);
    EXPECT_EQ(k.unitsGotOff, 2) << "each carrying truck let its squad off";
    EXPECT_EQ(k.soldiersOffTrucks + k.soldiersLostAboard, k.soldiersAboardTrucks)
        << "every rider got off, unless he died with his truck";
    EXPECT_GT(trace.tallies.shots, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CombinedGroundAtSeed, ::testing::Values(1u, 2u, 3u, 4u, 5u));

TEST(CombinedBattleRunTest, TwoRunsGiveTheSameStateEveryHundredTicks) {
    const T_CombinedRunTrace first = CombinedRunFight(kCombinedRunCompareTicks);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(first.hashes.size(), static_cast<std::size_t>(kCombinedRunCompareTicks / kCombinedRunHashEvery));
    const T_CombinedRunTrace second = CombinedRunFight(kCombinedRunCompareTicks);
    EXPECT_EQ(second.hashes, first.hashes);
    EXPECT_TRUE(second.events == first.events);
    EXPECT_EQ(second.kinds.shots, first.kinds.shots);
    EXPECT_EQ(second.kinds.bombs, first.kinds.bombs);
    EXPECT_EQ(second.kinds.aircraftTookOff, first.kinds.aircraftTookOff);
}

}  // namespace

namespace {

// While the battle loads (and in the fly-in and the deployment after it) a move order puts a
// ground unit where it is sent, and an aircraft takes no order: the placement the player makes.
TEST(CombinedBattleRunTest, WhileTheBattleLoadsGroundUnitsArePutWhereTheyAreSentAndAircraftRefuse) {
    struct Sent {
        int id = -1;
        vector3<float> to{};
    };
    std::vector<Sent> sent;
    int aircraftOrders = -1;
    int setUpContext = -1;
    cb::Options options = CombinedRunOptions();
    options.afterLoad = [&] {
        setUpContext = GetTimeContext();
        for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
            if (!unit || !unit->GetAIModel()) continue;
            const cb::EKind kind = cb::KindOfUnit(*unit);
            if ((kind == cb::KIND_TANK || kind == cb::KIND_INFANTRY) &&
                std::none_of(sent.begin(), sent.end(), [&](const Sent& s) {
                    return cb::KindOfUnit(*RTSObjectManager::GetInstancePtr()->GetUnit(s.id)) == kind;
                })) {
                // A few metres aside, where the unit's own cell lies in the same open ground.
                AI::Order order(AI::Order::GOTO_POS);
                order.pos3D = unit->GetPositionVector();
                order.pos3D.x += 6.0f;
                unit->SetOrder(order);
                sent.push_back({unit->GetId(), order.pos3D});
            } else if (kind == cb::KIND_FIGHTER && aircraftOrders < 0) {
                AI::Order order(AI::Order::GOTO_POS);
                order.pos3D = unit->GetPositionVector();
                unit->SetOrder(order);
                aircraftOrders = static_cast<int>(unit->GetAIModel()->GetOrderCount());
            }
        }
    };
    CombinedBattle battle(options);
    ASSERT_TRUE(battle.Start()) << battle.Error();
    EXPECT_EQ(setUpContext, TIME_CONTEXT_LOADING);
    EXPECT_EQ(aircraftOrders, 0) << "the fighter refused its order";
    ASSERT_EQ(sent.size(), 2u) << "a tank and a soldier were sent";
    battle.Tick();
    for (const Sent& s : sent) {
        const C_RTSBaseUnit* unit = RTSObjectManager::GetInstancePtr()->GetUnit(s.id);
        ASSERT_NE(unit, nullptr);
        const vector3<float> at = unit->GetPositionVector();
        EXPECT_LT(std::hypot(at.x - s.to.x, at.z - s.to.z), 3.0f) << unit->GetClassName() << " " << s.id;
        EXPECT_EQ(unit->GetAIModel()->GetOrderCount(), 0u) << "the teleport is done";
    }
}

}  // namespace
