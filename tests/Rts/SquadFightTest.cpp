// Two squads of soldiers on a flat map under the least AI, sent against each other from beyond
// their rifles' reach: they walk closer, stop in range, fire, take losses and gain experience, and the same
// battle plays the same way twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/PackReader.h"
#include "Config/Config.h"
#include "FireWallTestSupport.h"
#include "InfantryFigureDoubles.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/InfantryUnit.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"

namespace {

// The id ties three places together: SetUp creates the weapon record under it, both riflemen's
// unit records name it, and TearDown drops it.
constexpr int kSquadRifle = 21;
// Index 0 of nations 0 and 3 (models 100 x nation + index): the rifleman's figure profile.
constexpr int kSquadModelWest = 0, kSquadModelEast = 300;
// Nation 3's index 1: a soldier without a weapon.
constexpr int kSquadModelUnarmed = 301;
// The starting distances in the tests are set around this reach: 20 m and 24 m lie inside it, the
// 50 m between the squads outside.
constexpr float kSquadRifleRange = 30.0f;
// Figures and manager are both advanced by this step, so 20 frames make one second and 1200 make a
// minute.
constexpr std::uint32_t kSquadFrameMs = 50;

// What one battle left: the state of every soldier at intervals, and what happened.
struct SquadFightRecord {
    // Five values a soldier (x, z, life, experience, ammunition), side 0 before side 1, one block
    // a sample. Two battles can be compared value by value only because this order is fixed.
    std::vector<float> trace;
    float ammunitionSpent[2] = {0.0f, 0.0f};
    float lifeLost[2] = {0.0f, 0.0f};
    int dead[2] = {0, 0};
    float experience[2] = {0.0f, 0.0f};
    // Smallest horizontal distance between two living enemies, before the first frame and after
    // the last; 1e9 when a side has nobody left.
    float closestStart = 0.0f, closestEnd = 0.0f;
    // True once a soldier's current goal at the end of a frame is APPROACH_ENEMY.
    bool approached = false;
    // True once a soldier's ammunition falls in a frame that leaves him with a target no farther
    // off than the rifle's reach.
    bool firedFromRange = false;
};

class SquadFightTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        LoadShippedAnimations();
        TF_RTSWeapon* rifle = CFixedDataManager::GetInstancePtr()->CreateWeaponData(kSquadRifle);
        rifle->clase = 0;
        rifle->VSinfanteria = 1.0f;
        rifle->potenciadisparo = 60.0f;
        rifle->maxalcancedisparo = kSquadRifleRange;
        rifle->minalcancedisparo = 1.0f;
        rifle->aperturadisparo = 0.3f;
        rifle->timerecarga = 1000;
        // Both nations get the same record, so neither squad has better soldiers; the sides differ
        // only in model, nation, army and place.
        for (const auto& [model, nation] : {std::pair{kSquadModelWest, 0}, std::pair{kSquadModelEast, 3}}) {
            TF_RTSUnit* record = AddUnit(model, nation, UNIT_CLASS_INFANTRY, UNIT_TYPE_INFANTRY_REGULAR);
            record->narmas = 1;
            record->idarma = {kSquadRifle};
            record->dimc = 1;
            record->dimx = 0.6f;
            record->dimy = 1.8f;
            record->dimz = 0.6f;
            record->blindaje = 20.0f;
            record->rangovision = 60.0f;
        }
        // No weapon fields are filled in, so the target in the wall test does not shoot back.
        TF_RTSUnit* unarmed = AddUnit(kSquadModelUnarmed, 3, UNIT_CLASS_INFANTRY, UNIT_TYPE_INFANTRY_REGULAR);
        unarmed->dimc = 1;
        unarmed->dimy = 1.8f;
        unarmed->blindaje = 20.0f;
        // The setting sits in a singleton and two of the tests switch it off, so it is switched on
        // again before each test. Without it the squads would fire and lose no life.
        C_Config::GetInstancePtr()->ACTIVE_LIFE = true;
    }
    // The weapon record and the animation table live in singletons that outlast the fixture, so
    // they are put away by hand before the base class takes down the rest.
    void TearDown() override {
        figures.clear();
        CFixedDataManager::GetInstancePtr()->DropWeaponData(kSquadRifle);
        const std::string empty = "<AnimationsData/>";
        CZRInfantry::GetInstancePtr()->LoadFromBuffer(empty.data(), empty.size(), "squad fight");
        objmantest::ObjectManagerFixture::TearDown();
    }

    // Looks the animation table up in the game's own pack by its exact stored name, upper case
    // with a backslash, and hands the bytes to the infantry singleton. It returns void because the
    // ASSERT macros need that.
    static void LoadShippedAnimations() {
        const std::string pack = std::string(ZRHAB_GAME_DIR) + "/data_files/tables.dat";
        std::vector<T_PackEntry> entries;
        std::string error;
        ASSERT_TRUE(ListPack(pack.c_str(), nullptr, nullptr, &entries, &error)) << error;
        std::vector<std::uint8_t> bytes;
        for (const T_PackEntry& entry : entries)
            if (entry.name == "TABLES\\ANIMATIONSDATA.XML") { ASSERT_TRUE(ReadPackEntry(pack.c_str(), nullptr, entry, &bytes, &error)); }
        // When no entry has the name, the loop simply leaves the buffer empty, and this is where
        // that shows.
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(CZRInfantry::GetInstancePtr()->LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                                                                  "tables.dat"));
    }

    // A new battle on an empty 64 x 64 map: two enemy armies, the same seed.
    void SquadNewBattle() {
        figures.clear();
        ResetBattleObjects();
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        manager->SetPlayerArmy(0);
        // The seed is set again for each battle; otherwise the second one would go on from the
        // random numbers the first had left, and the two traces would differ.
        manager->SetBattleSeed(1944);
    }

    // Makes a unit through the manager, looks it up again by the returned id and gives it a
    // figure. A negative model means the army's rifleman. Army 0 looks along +z and army 1 back
    // along it, so the squads face each other. The army must be 0 or 1, as it also indexes squads.
    // Returns null, with nothing recorded, when no infantry unit comes back.
    C_RTSInfantryUnit* SquadSoldier(int army, float x, float z, int model = -1) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model >= 0 ? model : (army == 0 ? kSquadModelWest : kSquadModelEast);
        info.position = {x, 0.0f, z};
        info.values.heading = army == 0 ? 0.0f : 3.14159265f;
        C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(manager->GetUnit(manager->NewUnit(info)));
        if (!soldier) return nullptr;
        auto figure = std::make_unique<figuredoubles::ClockFigure>(40.0f);
        soldier->SetFigure(figure.get());
        soldier->ChangeAnimation(ANI_WAITING_STANDING_BY_DEFAULT, 0, 25.0f);
        // The soldier holds only a bare pointer, so the fixture must keep the figure. Moving the
        // unique_ptr does not move the figure itself, and the pointer given to SetFigure stays
        // good.
        figures.push_back(std::move(figure));
        squads[army].push_back(soldier);
        return soldier;
    }

    // Compares every pair and skips the destroyed, so a body lying close to the enemy does not
    // count as a small gap. Height is left out.
    static float SquadGap(const std::vector<C_RTSInfantryUnit*>& a, const std::vector<C_RTSInfantryUnit*>& b) {
        float best = 1e9f;
        for (const C_RTSInfantryUnit* u : a)
            for (const C_RTSInfantryUnit* v : b) {
                if (u->IsDestroyed() || v->IsDestroyed()) continue;
                const vector3<float> d = u->GetPositionVector() - v->GetPositionVector();
                best = std::min(best, std::sqrt(d.x * d.x + d.z * d.z));
            }
        return best;
    }

    // Five soldiers a side, 50 m apart, fight for up to a minute of battle time.
    SquadFightRecord SquadBattle(int frames) {
        SquadFightRecord record;
        SquadNewBattle();
        // SquadNewBattle does not empty these lists. In a second battle they would still hold the
        // soldiers of the first, whose objects have been reset.
        squads[0].clear();
        squads[1].clear();
        for (int i = 0; i < 5; ++i) {
            // The files stand 8 m apart and the sides are shifted by 2 m, so soldiers 0 stand at x
            // 12.5 and 14.5. The closest pair is sqrt(2 * 2 + 50 * 50), about 50.04 m, apart.
            SquadSoldier(0, 12.5f + 8.0f * static_cast<float>(i), 6.5f);
            SquadSoldier(1, 14.5f + 8.0f * static_cast<float>(i), 56.5f);
        }
        EXPECT_EQ(squads[0].size() + squads[1].size(), 10u);
        // Each soldier is sent against the one facing him; beyond his reach, so he walks closer.
        for (int side = 0; side < 2; ++side)
            for (std::size_t i = 0; i < squads[side].size(); ++i) {
                AI::Order attack(AI::Order::ATTACK_UNIT);
                attack.object = squads[1 - side][i];
                attack.number = 0.0f;
                squads[side][i]->SetOrder(attack);
            }
        record.closestStart = SquadGap(squads[0], squads[1]);
        for (int frame = 0; frame < frames; ++frame) {
            // Figures go first, so that the manager's step in the same frame finds their clocks
            // already moved on.
            for (const auto& figure : figures) figure->Advance(kSquadFrameMs);
            // Ammunition before the step, flattened in the same side and soldier order as the loop
            // below, which reads it back through the running index k.
            std::vector<float> ammunition;
            for (const auto& squad : squads)
                for (const C_RTSInfantryUnit* u : squad) ammunition.push_back(u->GetAmmunition());
            manager->Control(kSquadFrameMs);
            std::size_t k = 0;
            for (int side = 0; side < 2; ++side)
                for (const C_RTSInfantryUnit* u : squads[side]) {
                    // A drop in ammunition is the sign of a shot. The index must advance for each
                    // soldier, dead or alive, or the later ones would be compared with somebody
                    // else's value.
                    const bool fired = u->GetAmmunition() < ammunition[k++];
                    // A shooter whose target is gone after the step is passed over, since there is
                    // no distance left to measure.
                    if (fired && u->GetMEC().GetEnemy(0)) {
                        const vector3<float> d = u->GetMEC().GetTargetPos(0) - u->GetPositionVector();
                        if (std::sqrt(d.x * d.x + d.z * d.z) <= kSquadRifleRange) record.firedFromRange = true;
                    }
                    if (u->GetAIModel() && u->GetAIModel()->GetCurrentGoalType() == AI::Goal::APPROACH_ENEMY)
                        record.approached = true;
                }
            // One sample a second: a full 1200 frames give 60 samples of 10 soldiers with 5
            // values, 3000 numbers in all.
            if (frame % 20 == 0)
                for (const auto& squad : squads)
                    for (const C_RTSInfantryUnit* u : squad) {
                        const vector3<float>& p = u->GetPositionVector();
                        record.trace.insert(record.trace.end(), {p.x, p.z, u->GetLife(), u->GetExperience(), u->GetAmmunition()});
                    }
            int standing[2] = {0, 0};
            for (int side = 0; side < 2; ++side)
                for (const C_RTSInfantryUnit* u : squads[side]) standing[side] += u->IsDestroyed() ? 0 : 1;
            // The battle ends early when a side is wiped out. The trace is then shorter, so
            // comparing two traces also compares, to the second, how long the battles lasted.
            if (standing[0] == 0 || standing[1] == 0) break;
        }
        for (int side = 0; side < 2; ++side)
            for (const C_RTSInfantryUnit* u : squads[side]) {
                // Soldiers start with 100 of both ammunition and life, so what is missing from 100
                // is what was spent or lost.
                record.ammunitionSpent[side] += 100.0f - u->GetAmmunition();
                record.lifeLost[side] += 100.0f - u->GetLife();
                record.dead[side] += u->IsDestroyed() ? 1 : 0;
                record.experience[side] += u->GetExperience();
            }
        record.closestEnd = SquadGap(squads[0], squads[1]);
        return record;
    }

    // Owns the figures the soldiers point to; both frame loops and SquadBattle advance them by
    // hand.
    std::vector<std::unique_ptr<figuredoubles::ClockFigure>> figures;
    // Indexed by army id. The pointers are borrowed: the units were made by the manager and are
    // looked up from it.
    std::vector<C_RTSInfantryUnit*> squads[2];
};

TEST_F(SquadFightTest, SquadsBeyondRangeCloseInShootKillAndLearnTheSameWayTwice) {
    const SquadFightRecord first = SquadBattle(1200);
    EXPECT_GT(first.closestStart, kSquadRifleRange);
    EXPECT_TRUE(first.approached);
    EXPECT_TRUE(first.firedFromRange);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        EXPECT_GT(first.ammunitionSpent[side], 0.0f);
        EXPECT_GT(first.lifeLost[side], 0.0f);
        EXPECT_GT(first.experience[side], 0.0f);
    }
    EXPECT_GT(first.dead[0] + first.dead[1], 0);
    const SquadFightRecord second = SquadBattle(1200);
    // The floats are compared exactly, without tolerance. Same seed, same steps and same order of
    // units must give the same bits, so state carried over from the first battle would show here.
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_EQ(first.dead[0], second.dead[0]);
    EXPECT_EQ(first.dead[1], second.dead[1]);
}

// A target in reach is shot at once; when it walks out of reach the shooter follows it, stops within
// reach again and goes on firing.
TEST_F(SquadFightTest, AShooterFollowsATargetThatWalksOutOfRange) {
    SquadNewBattle();
    // Shots land without harm: the target lives through the test.
    C_Config::GetInstancePtr()->ACTIVE_LIFE = false;
    C_RTSInfantryUnit* shooter = SquadSoldier(0, 20.5f, 6.5f);
    // 20 m ahead, inside the 30 m reach, so the first phase needs no walking.
    C_RTSInfantryUnit* target = SquadSoldier(1, 20.5f, 26.5f);
    ASSERT_TRUE(shooter && target);
    AI::Order attack(AI::Order::ATTACK_UNIT);
    attack.object = target;
    attack.number = 0.0f;
    shooter->SetOrder(attack);
    bool approached = false;
    // Runs both phases of the test. The flag is captured by reference and only ever turns true, so
    // it must still be false after the first call for the second to prove anything.
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            for (const auto& figure : figures) figure->Advance(kSquadFrameMs);
            manager->Control(kSquadFrameMs);
            approached = approached || shooter->GetAIModel()->GetCurrentGoalType() == AI::Goal::APPROACH_ENEMY;
        }
    };
    frames(100);
    // Five seconds of firing from the starting place, with no approach goal at the end of a frame.
    EXPECT_FALSE(approached);
    const float afterFirstShots = shooter->GetAmmunition();
    EXPECT_LT(afterFirstShots, 100.0f);
    EXPECT_NEAR(shooter->GetPositionVector().z, 6.5f, 0.01f);
    AI::Order away(AI::Order::GOTO_POS);
    // This puts the target 54 m from where the shooter stands. To have it within 30 m again he
    // must reach at least z 30.5, which is well past the 26.5 checked below.
    away.pos3D = {20.5f, 0.0f, 60.5f};
    target->SetOrder(away);
    frames(400);
    EXPECT_TRUE(approached);
    EXPECT_NEAR(target->GetPositionVector().z, 60.5f, 0.2f);
    const float gap = (target->GetPositionVector() - shooter->GetPositionVector()).Length();
    EXPECT_LE(gap, kSquadRifleRange);
    EXPECT_GT(shooter->GetPositionVector().z, 6.5f + 20.0f);
    EXPECT_LT(shooter->GetAmmunition(), afterFirstShots);
    // The approach was only a step on the way: once back in reach, the attack is the current goal
    // again, still against the same target.
    EXPECT_EQ(shooter->GetAIModel()->GetCurrentGoalType(), AI::Goal::ATTACK_UNIT);
    EXPECT_EQ(shooter->GetMEC().GetEnemy(0), target);
}

// A target in reach beyond a wall just ahead: the shooter walks on toward it until the line of fire
// clears, then stops and fires.
TEST_F(SquadFightTest, AShooterWithoutALineOfFireWalksOnUntilItClears) {
    SquadNewBattle();
    C_Config::GetInstancePtr()->ACTIVE_LIFE = false;
    C_RTSInfantryUnit* shooter = SquadSoldier(0, 20.5f, 6.5f);
    // 24 m away and so within reach; only the wall keeps the shooter from firing.
    C_RTSInfantryUnit* target = SquadSoldier(1, 20.5f, 30.5f, kSquadModelUnarmed);
    ASSERT_TRUE(shooter && target);
    std::vector<std::unique_ptr<firetest::FireTestWall>> wall;
    // Five cells wide in row 8, centred on the shooter's column 20, while he stands in row 6. The
    // line straight ahead is blocked with two cells to spare on each side.
    for (int x = 18; x <= 22; ++x) {
        wall.push_back(std::make_unique<firetest::FireTestWall>(x, 8));
        C_Mapa::GetInstancePtr()->AddScenarioObjectToCell(x, 8, wall.back().get());
    }
    AI::Order attack(AI::Order::ATTACK_UNIT);
    attack.object = target;
    attack.number = 0.0f;
    shooter->SetOrder(attack);
    bool chased = false;
    for (int i = 0; i < 400; ++i) {
        for (const auto& figure : figures) figure->Advance(kSquadFrameMs);
        manager->Control(kSquadFrameMs);
        // In reach but without a clear line the goal is CHASE_ENEMY, unlike the APPROACH_ENEMY of
        // a target too far away.
        chased = chased || shooter->GetAIModel()->GetCurrentGoalType() == AI::Goal::CHASE_ENEMY;
    }
    EXPECT_TRUE(chased);
    EXPECT_TRUE(shooter->GetMEC().CanShootTarget(0));
    EXPECT_LT(shooter->GetAmmunition(), 100.0f);
    EXPECT_EQ(shooter->GetAIModel()->GetCurrentGoalType(), AI::Goal::ATTACK_UNIT);
    // The map was given bare pointers, so the blocks must leave their cells before the vector
    // destroys them. The checks above are EXPECTs, which let a failing test still get here. The
    // column is read back from the block's lower x bound.
    for (const auto& block : wall)
        C_Mapa::GetInstancePtr()->RemoveScenarioObjectFromCell(static_cast<int>(block->lo[0]), 8, block.get());
}

}  // namespace
