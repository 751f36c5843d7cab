// The engineer's mines and repairs and the medic's healing, on units the factory makes: where a
// mine is laid, the mine route, the repair and heal rates, and the failures that only report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "InfantryFigureDoubles.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/MineActions.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/Mines.h"
#include "Rts/UnitNetwork.h"

namespace {

using EngMedFigure = figuredoubles::ToldFigure;

// A model whose goals the test sets; it thinks nothing itself.
class EngMedModel : public AI::BasicUnitAIModel {
public:
    using AI::BasicUnitAIModel::BasicUnitAIModel;
    // Thinking is switched off, so goals come only from Push and the events a test reads come from
    // the unit's own actions.
    void Update(bool) override {}
    // Goals that need only a place pass a null object, and goals about a unit leave the point at
    // kNoPosition. A test may push a second goal on the same model and expects the unit to work on
    // the newer one.
    void Push(int type, CRTSBaseObject* object, vector3<float> point = AI::kNoPosition) {
        AI::Goal goal(type);
        goal.object = RTSObjectHandle(object);
        goal.pos3D = point;
        PushGoal(goal);
    }
    // The types keep the order of GetEvents, so a test can compare the whole list or read back()
    // for the latest report.
    std::vector<int> EventTypes() const {
        std::vector<int> types;
        for (const AI::Event& e : GetEvents()) types.push_back(e.type);
        return types;
    }
};

// Gives every test two armies, four registered unit models and one figure whose passed frames and
// animation end the test sets by hand. A test makes its units with EngMedUnit or EngMedWorker,
// pushes a goal, calls the action and then its step method, and reads life, state and events
// afterwards.
class EngineerMedicTest : public objmantest::ObjectManagerFixture {
protected:
    // The base set-up has to run first, because it provides the manager used here. The armies and
    // models must exist before a test asks for a unit.
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        AddUnit(kEngMedEngineer, 0, UNIT_CLASS_INFANTRY, 5);
        AddUnit(kEngMedMedic, 0, UNIT_CLASS_INFANTRY, 6);
        AddUnit(kEngMedSoldier, 0, UNIT_CLASS_INFANTRY, 0);
        // The length of 4 matters to the repair test: half of it, 2, is added to the interaction
        // distance.
        AddUnit(kEngMedTruck, 0, UNIT_CLASS_VEHICLE, 0)->dimz = 4.0f;
    }
    void TearDown() override {
        // The network test installs an object from its own stack. A failed ASSERT there leaves the
        // test early, so the pointer is cleared here before another test can reach it.
        RTSUnitNetwork::SetNetwork(nullptr);
        objmantest::ObjectManagerFixture::TearDown();
    }
    // Returns null after a recorded failure instead of stopping, since ASSERT cannot be used in a
    // function that returns a value. Callers must therefore check the result themselves.
    C_RTSBaseUnit* EngMedUnit(int model, int army, float x, float z) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.position = {x, 0.0f, z};
        C_RTSBaseUnit* unit = manager->GetUnit(manager->NewUnit(info));
        EXPECT_NE(unit, nullptr);
        // On the map's cells, where the searches find it.
        if (auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(unit)) terrain->SetOnMap(true);
        return unit;
    }
    // Makes a unit of army 0, casts it to the wanted class and gives it the shared figure and a
    // silent model. The pointer stored in ai is only borrowed: the unit owns the model. On a
    // failed cast ai is left untouched, so a caller must check the returned unit before using
    // either.
    template <typename Kind>
    Kind* EngMedWorker(int model, float x, float z, EngMedModel** ai) {
        auto* unit = dynamic_cast<Kind*>(EngMedUnit(model, 0, x, z));
        EXPECT_NE(unit, nullptr);
        if (!unit) return nullptr;
        unit->SetFigure(&figure);
        // The raw pointer has to be taken before the model is moved into the unit, because the
        // unique_ptr is empty afterwards.
        auto brain = std::make_unique<EngMedModel>(*unit);
        *ai = brain.get();
        unit->SetAIModel(std::move(brain));
        return unit;
    }
    // Searches every event the model still holds, not just the latest, so an earlier report of the
    // same type also counts. Tests that loop over cases take a new model each time.
    static bool EngMedHas(const EngMedModel* ai, int type) {
        const std::vector<int> types = ai->EventTypes();
        return std::find(types.begin(), types.end(), type) != types.end();
    }

    // These numbers must match the models registered in SetUp, which EngMedUnit asks the manager
    // for.
    static constexpr int kEngMedEngineer = 5;
    static constexpr int kEngMedMedic = 6;
    static constexpr int kEngMedSoldier = 20;
    static constexpr int kEngMedTruck = 40;
    // Units hold a plain pointer to this figure. It lives as long as the fixture, so it is still
    // there when TearDown runs.
    EngMedFigure figure;
};

// The horizontal distance decides: below one metre he starts, at one he only reports.
TEST_F(EngineerMedicTest, AnEngineerLaysAt099AndReportsAt1) {
    // The limit itself is tested exactly: 20.5 and 21.5 have no rounding error as floats, so the
    // second distance is precisely 1.
    const struct {
        float distance;
        bool lays;
    } cases[] = {{0.99f, true}, {1.0f, false}};
    for (const auto& c : cases) {
        EngMedModel* ai = nullptr;
        C_RTSEngineerUnit* engineer = EngMedWorker<C_RTSEngineerUnit>(kEngMedEngineer, 20.5f, 20.5f, &ai);
        ASSERT_NE(engineer, nullptr);
        ai->Push(AI::Goal::GOTO_POS, nullptr, {20.5f + c.distance, 0.0f, 20.5f});
        // Taken before the call, because a refused mine must leave the engineer in whatever state
        // he already had.
        const int state = engineer->GetState();
        engineer->LayMine();
        EXPECT_EQ(engineer->GetActionState(), c.lays ? C_RTSEngineerUnit::EAS_LAY_KNEEL : 0) << c.distance;
        EXPECT_EQ(engineer->GetState(), c.lays ? C_RTSEngineerUnit::kStateMineAction : state);
        EXPECT_EQ(EngMedHas(ai, AI::Event::MINE_LAID), !c.lays);
        if (c.lays) { EXPECT_EQ(engineer->GetCurrentAnimation(), 27); }
        // The next pass gives the same figure to a new engineer, so this one lets go of it first.
        engineer->SetFigure(nullptr);
        engineer->DropModel();
    }
}

// Kneeling he lays at once; the mine is his army's and comes at frame 112; the end reports it.
TEST_F(EngineerMedicTest, AKneelingEngineerLaysAMineOfHisArmyOnlyOffTheNetworkClient) {
    class EngMedClient : public IRTSUnitNetwork {
    public:
        bool IsNetworkGame() const override { return true; }
    } client;
    // The client pass comes first, so the loop ends with no network set. Each pass has its own z,
    // which keeps the second engineer and his mine away from the first.
    for (bool networkClient : {true, false}) {
        RTSUnitNetwork::SetNetwork(networkClient ? &client : nullptr);
        EngMedModel* ai = nullptr;
        const float z = networkClient ? 10.5f : 30.5f;
        C_RTSEngineerUnit* engineer = EngMedWorker<C_RTSEngineerUnit>(kEngMedEngineer, 20.5f, z, &ai);
        ASSERT_NE(engineer, nullptr);
        // Already on his knee, he skips EAS_LAY_KNEEL, the state the standing engineer enters in
        // the distance test, and goes straight to EAS_LAY.
        engineer->SetPosture(INFANTRY_PS_KNEE_ON_GROUND);
        // The goal lies 0.7 metres away, inside the one metre limit.
        ai->Push(AI::Goal::GOTO_POS, nullptr, {21.2f, 0.0f, z});
        engineer->LayMine();
        EXPECT_EQ(engineer->GetActionState(), C_RTSEngineerUnit::EAS_LAY);
        EXPECT_EQ(engineer->GetCurrentAnimation(), 260);
        // Tells the figure that frame 112 was passed during this step. It is cleared afterwards so
        // that the closing step sees only the end of the animation.
        figure.passed = {112.0f};
        engineer->LayStep();
        figure.passed.clear();
        CRTSMine* mine = RTSMines::MineAt({21.2f, 0.0f, z});
        if (networkClient) {
            EXPECT_EQ(mine, nullptr);
        } else {
            ASSERT_NE(mine, nullptr);
            EXPECT_EQ(mine->GetData().armyId, engineer->GetArmyId());
        }
        // The mine's appearance is not yet the report: the event has to wait for the end of the
        // animation, on a client as well.
        EXPECT_FALSE(EngMedHas(ai, AI::Event::MINE_LAID));
        figure.ended = true;
        engineer->LayStep();
        figure.ended = false;
        EXPECT_TRUE(EngMedHas(ai, AI::Event::MINE_LAID));
        EXPECT_EQ(engineer->GetActionState(), 0);
        EXPECT_EQ(engineer->GetState(), 0);
    }
}

// The mine belongs to army 1, the engineer to army 0. It lies half a metre from him, and his goal
// is the mine's own position.
TEST_F(EngineerMedicTest, AnEngineerSweepsTheMineOnHisGoalsCell) {
    T_MineData data;
    data.armyId = 1;
    const vector3<float> at{21.3f, 0.0f, 20.5f};
    ASSERT_GE(manager->NewMine(&at, data), 0);
    EngMedModel* ai = nullptr;
    C_RTSEngineerUnit* engineer = EngMedWorker<C_RTSEngineerUnit>(kEngMedEngineer, 20.8f, 20.5f, &ai);
    ASSERT_NE(engineer, nullptr);
    engineer->SetPosture(INFANTRY_PS_KNEE_ON_GROUND);
    ai->Push(AI::Goal::GOTO_POS, nullptr, at);
    engineer->SweepMine();
    EXPECT_EQ(engineer->GetActionState(), C_RTSEngineerUnit::EAS_SWEEP);
    figure.passed = {63.0f};
    engineer->SweepStep();
    // The mine has to vanish from both places: the manager's list and the lookup by position.
    EXPECT_TRUE(manager->GetMines().empty());
    EXPECT_EQ(RTSMines::MineAt(at), nullptr);
    // Nothing left to sweep: reported at once.
    engineer->SetState(0);
    // The goal still names the cell just cleared. The state was put back to 0 first, because the
    // sweep above was left in the middle of its animation.
    engineer->SweepMine();
    EXPECT_TRUE(EngMedHas(ai, AI::Event::MINE_SWEPT));
}

// Without a goal, or with a goal whose object is no ground unit, only the end event comes.
TEST_F(EngineerMedicTest, MissingGoalsOrWrongObjectsOnlyReport) {
    EngMedModel* ai = nullptr;
    C_RTSEngineerUnit* engineer = EngMedWorker<C_RTSEngineerUnit>(kEngMedEngineer, 20.5f, 20.5f, &ai);
    ASSERT_NE(engineer, nullptr);
    const int state = engineer->GetState();
    engineer->LayMine();
    engineer->SweepMine();
    engineer->RepairUnit();
    // Comparing the whole list also proves that each call reported exactly once and in the order
    // of the calls.
    EXPECT_EQ(ai->EventTypes(),
              (std::vector<int>{AI::Event::MINE_LAID, AI::Event::MINE_SWEPT, AI::Event::FINISHED_INTERACTION}));
    T_MineData data;
    const vector3<float> at{30.5f, 0.0f, 30.5f};
    // A mine can be the object of a goal but is no unit to repair, so it serves as the wrong
    // target.
    CRTSMine* mine = manager->GetMine(manager->NewMine(&at, data));
    ASSERT_NE(mine, nullptr);
    ai->Push(AI::Goal::REPAIR_UNIT, mine);
    engineer->RepairUnit();
    EXPECT_EQ(ai->EventTypes().back(), AI::Event::FINISHED_INTERACTION);
    // A kind of -1 means that no interaction was begun.
    EXPECT_EQ(engineer->GetInteraction().kind, -1);
    EXPECT_EQ(engineer->GetState(), state);
    EXPECT_EQ(engineer->GetActionState(), 0);
    EXPECT_EQ(manager->GetMines().size(), 1u);
    EXPECT_TRUE(figure.played.empty());
}

// (2 + level) x 0.5 x 5 points a second: 5 at no experience, 17.5 at 500.
TEST_F(EngineerMedicTest, AnEngineerRepairsAt5And17Point5PerSecond) {
    // A level is reached at each full hundred: 99 still gives (2 + 0) x 0.5 x 5 = 5, 100 gives (2
    // + 1) x 0.5 x 5 = 7.5, and 500 gives (2 + 5) x 0.5 x 5 = 17.5.
    const struct {
        float experience, rate;
    } cases[] = {{0.0f, 5.0f}, {99.0f, 5.0f}, {100.0f, 7.5f}, {500.0f, 17.5f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(C_RTSEngineerUnit::RepairRate(c.experience), c.rate);
    // The truck's centre is 3 metres from the engineer's: more than the bare 2, less than the 4
    // that its length allows.
    C_RTSBaseUnit* truck = EngMedUnit(kEngMedTruck, 0, 24.5f, 20.5f);
    ASSERT_NE(truck, nullptr);
    truck->SetLife(50.0f);
    EngMedModel* ai = nullptr;
    C_RTSEngineerUnit* engineer = EngMedWorker<C_RTSEngineerUnit>(kEngMedEngineer, 21.5f, 20.5f, &ai);
    ASSERT_NE(engineer, nullptr);
    ai->Push(AI::Goal::REPAIR_UNIT, truck);
    engineer->RepairUnit();
    ASSERT_EQ(engineer->GetInteraction().kind, C_RTSEngineerUnit::kInteractionRepair);
    // Start and finish distances grow by half the vehicle's length.
    EXPECT_FLOAT_EQ(engineer->GetInteraction().value, 2.0f + 2.0f);
    // Posture and animation are set by hand, so the next step already repairs and the getting down
    // is not played through.
    engineer->SetPosture(INFANTRY_PS_REPAIR);
    ASSERT_TRUE(engineer->ChangeAnimation(251, 250));
    // The step is given in milliseconds: one second at 5 points takes the truck from 50 to 55, and
    // those 5 points earn 0.5 experience.
    engineer->RepairStep(1000);
    EXPECT_FLOAT_EQ(truck->GetLife(), 55.0f);
    EXPECT_FLOAT_EQ(engineer->GetExperience(), 0.5f);
    // At full life the repair ends.
    truck->SetLife(100.0f);
    engineer->RepairStep(1000);
    EXPECT_EQ(ai->EventTypes().back(), AI::Event::FINISHED_INTERACTION);
}

// Each next point is the nearest remaining one to the last; the route is kept last to first.
TEST_F(EngineerMedicTest, TheMineRouteIsTheGreedyNearestNeighbourTour) {
    // Fixed seeds make the same 200 layouts on every run, so a failing trial number can be
    // repeated.
    CRandomizer random(4404u, 17u, 2026u);
    for (int trial = 0; trial < 200; ++trial) {
        const vector3<float> from{50.0f, 0.0f, 50.0f};
        std::vector<C_RTSEngineerUnit::T_MineCandidate> candidates;
        // Zero to eight points, so the empty route is covered too.
        const int n = static_cast<int>(random.Mix() % 9u);
        for (int i = 0; i < n; ++i) {
            const vector3<float> p{static_cast<float>(random.Mix() % 100u), 0.0f, static_cast<float>(random.Mix() % 100u)};
            // BuildRoute is not told where the engineer stands. The distance stored with each
            // candidate is its only link to the start.
            candidates.push_back({p, std::hypot(p.x - from.x, p.z - from.z)});
        }
        // Brute force: from the engineer, each time the nearest unvisited point (the first on ties).
        std::vector<vector3<float>> expected;
        std::vector<bool> used(candidates.size(), false);
        vector3<float> last = from;
        for (int step = 0; step < n; ++step) {
            int best = -1;
            float bestDistance = 0.0f;
            for (int i = 0; i < n; ++i) {
                if (used[static_cast<std::size_t>(i)]) continue;
                const float d = std::hypot(candidates[static_cast<std::size_t>(i)].position.x - last.x,
                                           candidates[static_cast<std::size_t>(i)].position.z - last.z);
                // The strict comparison keeps the lower index on a tie. There is one step per
                // point, so an unused one is always left and best is never -1 after the loop.
                if (best < 0 || d < bestDistance) best = i, bestDistance = d;
            }
            used[static_cast<std::size_t>(best)] = true;
            last = candidates[static_cast<std::size_t>(best)].position;
            expected.push_back(last);
        }
        // The expected tour was built first to last and is turned round to match the stored order.
        std::reverse(expected.begin(), expected.end());
        const std::vector<vector3<float>> route = C_RTSEngineerUnit::BuildRoute(candidates);
        // This must stop the test on a mismatch, because the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(route.size(), expected.size());
        // Equal distances may pick another point of the same length: the tour's legs must agree.
        vector3<float> a = from, b = from;
        // Walks from the last element, the first stop, down to index 0. The decrement inside the
        // condition keeps the unsigned index from wrapping and skips an empty route.
        for (std::size_t i = route.size(); i-- > 0;) {
            EXPECT_NEAR(std::hypot(route[i].x - a.x, route[i].z - a.z), std::hypot(expected[i].x - b.x, expected[i].z - b.z),
                        1e-3f)
                << "trial " << trial;
            a = route[i], b = expected[i];
        }
    }
}

TEST_F(EngineerMedicTest, AMineFieldTakesFreeCellsAndNoneWhenAllAreBlocked) {
    EngMedModel* ai = nullptr;
    C_RTSEngineerUnit* engineer = EngMedWorker<C_RTSEngineerUnit>(kEngMedEngineer, 10.5f, 10.5f, &ai);
    ASSERT_NE(engineer, nullptr);
    const std::vector<vector3<float>> field = engineer->FindPositionsForMineField({30.5f, 0.0f, 30.5f});
    ASSERT_EQ(field.size(), 5u);
    // The set drops duplicates, so five entries prove that no position was offered twice.
    std::set<std::pair<float, float>> cells;
    for (const vector3<float>& p : field) {
        EXPECT_LE(std::fabs(p.x - 30.0f), 5.0f);
        EXPECT_LE(std::fabs(p.z - 30.0f), 5.0f);
        cells.insert({p.x, p.z});
    }
    EXPECT_EQ(cells.size(), 5u);
    // Blocks the 11 by 11 cells from 25 to 35, the same range the positions above had to lie in,
    // so no choice remains.
    for (int x = 25; x <= 35; ++x)
        for (int z = 25; z <= 35; ++z) C_Mapa::GetInstancePtr()->GetCell(x, z)->flags |= mapcell::kBlocked;
    EXPECT_TRUE(engineer->FindPositionsForMineField({30.5f, 0.0f, 30.5f}).empty());
    // The mines around a point, nearest first (the route's last element).
    T_MineData data;
    // Both mines are 3 metres from the searched point at 15.5, but the engineer at 10.5 is 2
    // metres from one and 8 from the other. The order checked below is therefore by distance from
    // him, not from the point.
    for (float x : {12.5f, 18.5f}) {
        const vector3<float> at{x, 0.0f, 10.5f};
        ASSERT_GE(manager->NewMine(&at, data), 0);
    }
    const std::vector<vector3<float>> mines = engineer->FindMines({15.5f, 0.0f, 10.5f});
    ASSERT_EQ(mines.size(), 2u);
    EXPECT_FLOAT_EQ(mines.back().x, 12.5f);
}

// (2 + level) x 0.5 x HEALING_FACTOR: once the factor at no experience, 3.5 times at 500.
TEST_F(EngineerMedicTest, AMedicHealsAt1And3Point5TimesTheHealingFactorNeverHimself) {
    EXPECT_FLOAT_EQ(C_RTSMedicalUnit::HealRate(0.0f, 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(C_RTSMedicalUnit::HealRate(500.0f, 2.0f), 7.0f);
    C_RTSBaseUnit* wounded = EngMedUnit(kEngMedSoldier, 0, 21.5f, 20.5f);
    ASSERT_NE(wounded, nullptr);
    wounded->SetLife(40.0f);
    EngMedModel* ai = nullptr;
    C_RTSMedicalUnit* medic = EngMedWorker<C_RTSMedicalUnit>(kEngMedMedic, 20.5f, 20.5f, &ai);
    ASSERT_NE(medic, nullptr);
    // He is worse off than the soldier at 40, so a search that took the lowest life without
    // leaving him out would return the medic.
    medic->SetLife(30.0f);
    // The nearest wounded friend, never himself.
    EXPECT_EQ(medic->GetUnitForInteraction(), wounded);
    wounded->SetLife(100.0f);
    EXPECT_EQ(medic->GetUnitForInteraction(), nullptr);
    // Even an explicit goal naming himself is refused, with a report and no interaction.
    ai->Push(AI::Goal::HEAL_UNIT, medic);
    medic->HealUnit();
    EXPECT_EQ(ai->EventTypes().back(), AI::Event::FINISHED_INTERACTION);
    EXPECT_EQ(medic->GetInteraction().kind, -1);
    wounded->SetLife(40.0f);
    ai->Push(AI::Goal::HEAL_UNIT, wounded);
    medic->HealUnit();
    ASSERT_EQ(medic->GetInteraction().kind, C_RTSMedicalUnit::kInteractionHeal);
    medic->SetPosture(INFANTRY_PS_CURE);
    ASSERT_TRUE(medic->ChangeAnimation(271, 250));
    // One second without experience heals (2 + 0) x 0.5 = 1 times the factor. The rise from 40 to
    // 41 shows a factor of 1 here.
    medic->HealStep(1000);
    EXPECT_FLOAT_EQ(wounded->GetLife(), 41.0f);
    EXPECT_FLOAT_EQ(medic->GetLife(), 30.0f);
    // Boarding a vehicle ends the heal.
    wounded->SetState(8);
    medic->HealStep(1000);
    EXPECT_EQ(ai->EventTypes().back(), AI::Event::FINISHED_INTERACTION);
    EXPECT_FLOAT_EQ(wounded->GetLife(), 41.0f);
}

// Inside a building the medic heals the occupant lowest in life; one at full life never.
TEST_F(EngineerMedicTest, InABuildingTheMedicHealsTheMostWoundedOccupant) {
    // The building is a local object, so the men must be out of it before the test ends.
    C_RTSBuilding house;
    T_ScenarioInitValues values;
    values.position = {40.5f, 0.0f, 40.5f};
    ASSERT_TRUE(house.Init(0, 0, values, nullptr));
    house.AddDoor({40.5f, 0.0f, 39.6f}, {0.0f, 0.0f, -1.0f});
    // Four windows, as many as the men who enter below.
    for (float x : {39.5f, 40.5f, 41.5f, 42.5f}) house.AddWindow({x, 3.0f, 41.0f}, {0.0f, 0.0f, 1.0f}, 3.0f);
    EngMedModel* ai = nullptr;
    C_RTSMedicalUnit* medic = EngMedWorker<C_RTSMedicalUnit>(kEngMedMedic, 30.5f, 30.5f, &ai);
    ASSERT_NE(medic, nullptr);
    std::vector<C_RTSInfantryUnit*> occupants;
    // The lowest life is in the middle, so neither the first nor the last occupant is the right
    // answer. Life also spreads the men along x: 36.5, 34.5 and 40.5.
    for (float life : {60.0f, 40.0f, 100.0f}) {
        auto* soldier = dynamic_cast<C_RTSInfantryUnit*>(EngMedUnit(kEngMedSoldier, 0, 30.5f + life / 10.0f, 34.5f));
        ASSERT_NE(soldier, nullptr);
        soldier->SetLife(life);
        occupants.push_back(soldier);
    }
    // With 10 he has the lowest life of all four, which shows below that he does not count himself
    // as a patient.
    medic->SetLife(10.0f);
    // Outside he heals nobody in there.
    medic->BuildingHealStep(1000);
    EXPECT_FLOAT_EQ(occupants[1]->GetLife(), 40.0f);
    // The cast gives all four entries one type, which the braced list needs. Only now do medic and
    // soldiers share a building.
    for (C_RTSInfantryUnit* soldier : {static_cast<C_RTSInfantryUnit*>(medic), occupants[0], occupants[1], occupants[2]})
        ASSERT_TRUE(soldier->EnterBuildingDirect(&house));
    medic->BuildingHealStep(1000);
    // Only the soldier at 40 gains the point. The one at 60 stays as he was, so a step serves a
    // single patient.
    EXPECT_FLOAT_EQ(occupants[1]->GetLife(), 41.0f);
    EXPECT_FLOAT_EQ(occupants[0]->GetLife(), 60.0f);
    EXPECT_FLOAT_EQ(occupants[2]->GetLife(), 100.0f);
    EXPECT_FLOAT_EQ(medic->GetLife(), 10.0f);
    // The units outlive this function and the house does not, so each drops its link to the house
    // before it is released and destroyed.
    for (C_RTSInfantryUnit* soldier : {static_cast<C_RTSInfantryUnit*>(medic), occupants[0], occupants[1], occupants[2]})
        soldier->ClearBuilding();
    house.ReleaseFromWorld();
}

}  // namespace
