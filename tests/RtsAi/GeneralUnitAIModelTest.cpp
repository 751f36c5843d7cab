// The general's model with real units: which units get it, its planner and resource set, the
// order of its step, the units moved in and out of his set as he takes and lets go of them, the
// head order passed on to his units, and what the scripts see of it. Also the reconnaissance
// vehicle's interval, which follows the battle clock alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <luabind/luabind.hpp>

#include "LuaTestSupport.h"
#include "../Rts/UnitOrdersTestSupport.h"
#include "Comun/Geometry.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/AIScriptBindings.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/Ai/GeneralUnitAIModel.h"
#include "Rts/Ai/KindAIScriptBindings.h"
#include "Rts/Ai/UnitAIScriptBindings.h"
#include "Rts/Ai/UnitKindAIModels.h"
#include "Script/ScriptEngine.h"
#include "Services/Log.h"

namespace {

using AI::GeneralUnitAIModel;

// A unit's model that only keeps the orders it is given.
class OrderKeepingModel : public AI::UnitAIModel {
public:
    // Both overrides cut the unit off from normal order handling: a given order is stored instead
    // of queued, and a step does nothing, so what a test finds in received is exactly what was
    // sent.
    explicit OrderKeepingModel(C_RTSBaseUnit& unit) : UnitAIModel(unit) {}
    void AddOrder(const AI::Order& order) override { received.push_back(order); }
    void Update(bool) override {}
    std::vector<AI::Order> received;
};

// Writes its calls into a log that it does not own. The fixture passes the same vector to
// RecordingWorld, so one sequence shows how planner calls and resource set calls interleave.
class RecordingPlanner : public AI::IGeneralPlanner {
public:
    RecordingPlanner(std::vector<std::string>* log, lua_State* state) : m_log(log), m_state(state) {}
    // Reports failure after noting the name, so no plan file is needed. The tests expect the
    // general to keep a planner whose load failed.
    bool Load(const std::string& fileName) override {
        m_log->push_back("load " + fileName);
        return false;
    }
    void Update(std::uint32_t now) override {
        // The scripts the planner runs still see the general.
        const bool globals = !luatest::IsNil(m_state, "unit") && !luatest::IsNil(m_state, "aiModel");
        m_log->push_back("plan " + std::to_string(now) + (globals ? " with globals" : " without globals"));
    }
    void SetScriptManagers(bool shown) override { m_log->push_back(shown ? "managers shown" : "managers hidden"); }

private:
    std::vector<std::string>* m_log;
    lua_State* m_state;
};

// Hands out opaque set addresses and logs the moves between them. Each set is a heap int of its
// own, so its address is unique and does not change as more sets are added.
class RecordingWorld : public AI::IGeneralWorldState {
public:
    explicit RecordingWorld(std::vector<std::string>* log) : m_log(log) {}
    // The int keeps the nation asked for, where a test can read it back. Nothing is logged, so
    // creating a general leaves just the planner's load entry in the log.
    void* AddResourceSet(std::int32_t nation) override {
        sets.push_back(std::make_unique<int>(nation));
        return sets.back().get();
    }
    void SetCurrentResourceSet(void* set) override { m_log->push_back("current " + Name(set)); }
    // One main set serves all nations, so the log cannot tell which army's main set was meant.
    void* GetMainResourceSet(std::int32_t /*nation*/) override { return &main; }
    void MoveUnitResource(C_RTSTerrainUnit& unit, void* from, void* to) override {
        m_log->push_back("move " + std::to_string(unit.GetId()) + " " + Name(from) + ">" + Name(to));
    }
    // Turns an address into a stable label for comparison: the set appended first is set0, the
    // next set1. An address that did not come from this object gives a question mark.
    std::string Name(void* set) const {
        if (!set) return "none";
        if (set == &main) return "main";
        for (std::size_t i = 0; i < sets.size(); ++i)
            if (sets[i].get() == set) return "set" + std::to_string(i);
        return "?";
    }
    int main = 0;
    std::vector<std::unique_ptr<int>> sets;

private:
    std::vector<std::string>* m_log;
};

// Joins the unit orders fixture with a Lua state, a log file and the recording planner and world.
// The two recorders write to calls, which tests clear once their set-up is done, so that they
// compare the step alone.
class GeneralUnitAIModelTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        m_log.Open("generalai");
        L = luatest::StartAIScripts(true);
        // A failed assertion leaves SetUp at once, so nothing below runs without a Lua state.
        ASSERT_NE(L, nullptr);
        // The unit classes as far as the general's scripts need them here.
        using luabind::class_;
        // Base classes are registered ahead of the classes derived from them, as luabind needs in
        // order to link them. Through that chain a script can call GetId on a general.
        luabind::module(L)[(
            class_<vector3<float>>("Vector3").def_readwrite("x", &vector3<float>::x),
            class_<CRTSBaseObject>("RTSBaseObject").def("GetId", &CRTSBaseObject::GetId),
            class_<C_RTSBaseUnit, CRTSBaseObject>("RTSBaseUnit"),
            class_<C_RTSTerrainUnit, C_RTSBaseUnit>("RTSTerrainUnit"),
            class_<C_RTSInfantryUnit, C_RTSTerrainUnit>("RTSInfantryUnit"),
            class_<C_RTSGeneralUnit, C_RTSInfantryUnit>("RTSGeneralUnit")
        )];
        luatest::OpenUnitEvents();
        AI::ResetRTSAIConstants();
        // The clock stays at 1000 unless a test moves it, which is where the planner entry "plan
        // 1000" comes from.
        manager->SetBattleTime(1000);
        AI::GeneralAI::InstallWorldState(&world);
        // The lambda captures the fixture, and the world is a member of it, so TearDown has to
        // uninstall both before the fixture goes.
        AI::GeneralAI::SetPlannerFactory([this] { return std::make_unique<RecordingPlanner>(&calls, L); });
    }
    void TearDown() override {
        // The planner factory and the world state are static and point into this fixture. They are
        // taken out first, so nothing done later in the teardown can reach them.
        AI::GeneralAI::SetPlannerFactory(nullptr);
        AI::GeneralAI::InstallWorldState(nullptr);
        AI::ClearEventFilters();
        AI::ResetRTSAIConstants();
        manager->Reset();
        Script::ScriptEngine::GetInstancePtr()->Release();
        m_log.Remove();
        UnitOrdersFixture::TearDown();
    }
    std::string LogText() const { return m_log.Text(); }
    // A general of the army whose own model is the kind's, made and initialised as the unit would.
    GeneralUnitAIModel* General(int army, float x, float z, C_RTSGeneralUnit** unit = nullptr) {
        C_RTSGeneralUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(army, 11, x, z);
        std::unique_ptr<AI::ScriptedUnitAIModel> made = AI::CreateUnitKindAIModel(*general);
        // On a unit whose kind gives another model the cast yields null, and made still owns that
        // model and frees it on return. Callers must therefore check for null.
        auto* model = dynamic_cast<GeneralUnitAIModel*>(made.get());
        if (!model) return nullptr;
        // Ownership passes from a pointer to the scripted base to one of the type SetAIModel
        // takes. Init runs in between, before the unit holds the model. Afterwards the unit owns
        // it, and the returned pointer is a plain view.
        made.release();
        model->Init();
        general->SetAIModel(std::unique_ptr<AI::UnitAIModel>(model));
        if (unit) *unit = general;
        return model;
    }
    // A soldier whose model keeps the orders it gets.
    C_RTSInfantryUnit* Soldier(int army, float x, float z, OrderKeepingModel** model) {
        C_RTSInfantryUnit* soldier = AddOrdersUnit(army, 0, x, z);
        // The plain pointer is taken before the move, which empties keeping. It stays good while
        // the soldier holds this model.
        auto keeping = std::make_unique<OrderKeepingModel>(*soldier);
        *model = keeping.get();
        soldier->SetAIModel(std::move(keeping));
        return soldier;
    }
    void Run(const std::string& code) { luatest::Run(L, code); }
    double Number(const char* global) { return luatest::Number(L, global); }
    bool IsNil(const char* global) { return luatest::IsNil(L, global); }

    lua_State* L = nullptr;
    luatest::TestLog m_log;
    std::vector<std::string> calls;
    RecordingWorld world{&calls};
};

// Asks twice for a model of the same unit with only the battle flag changed, which shows that the
// choice is made when the model is created. Outside a battle the general gets the infantry table.
TEST_F(GeneralUnitAIModelTest, AGeneralPlansOnlyInABattle) {
    C_RTSGeneralUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(1, 11, 10.5f, 10.5f);
    std::unique_ptr<AI::ScriptedUnitAIModel> inBattle = AI::CreateUnitKindAIModel(*general);
    ASSERT_NE(dynamic_cast<GeneralUnitAIModel*>(inBattle.get()), nullptr);
    EXPECT_EQ(inBattle->GetTableName(), "GeneralUnitTable");
    manager->SetBattle(false);
    std::unique_ptr<AI::ScriptedUnitAIModel> viewer = AI::CreateUnitKindAIModel(*general);
    // Put back before the assertions, because a failing ASSERT would leave the test with the flag
    // still off.
    manager->SetBattle(true);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(dynamic_cast<GeneralUnitAIModel*>(viewer.get()), nullptr);
    EXPECT_EQ(viewer->GetTableName(), "InfantryUnitTable");
}

// Two generals of one army must share neither planner nor set, or the plans of one would draw on
// the units of the other.
TEST_F(GeneralUnitAIModelTest, EachGeneralLoadsAPlannerAndAppendsAResourceSetOfHisOwn) {
    GeneralUnitAIModel* first = General(1, 10.5f, 10.5f);
    GeneralUnitAIModel* second = General(1, 12.5f, 10.5f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"load RTSGeneralsHighLevelAIModel.xml",
                                             "load RTSGeneralsHighLevelAIModel.xml"}));
    ASSERT_EQ(world.sets.size(), 2u);
    // The stored number is the nation the set was requested for, here army 1.
    EXPECT_EQ(*world.sets[0], 1);
    EXPECT_EQ(first->GetResourceSet(), world.sets[0].get());
    EXPECT_EQ(second->GetResourceSet(), world.sets[1].get());
    EXPECT_NE(first->GetPlanner(), second->GetPlanner());
    // The infantry set-up ran: the posture is the unit's.
    EXPECT_EQ(first->GetLastOrderedPosStatus(), static_cast<C_RTSInfantryUnit&>(first->GetUnit()).GetPosStatus());
    EXPECT_FALSE(first->HasUnitAssignedSinceLastOrder());
}

// Follows a step through the shared log: scripts first, then the planner between two brackets, the
// shown managers outside and the current set inside. Both brackets must be closed again after the
// plan.
TEST_F(GeneralUnitAIModelTest, TheStepRunsTheScriptsAndThenThePlannerOverHisSetWithTheGlobalsShown) {
    GeneralUnitAIModel* model = General(1, 10.5f, 10.5f);
    ASSERT_NE(model, nullptr);
    calls.clear();
    // The counter rises only when both globals are set during the call, so a value of 1 proves
    // that the script ran and also saw its unit and model.
    Run(R"(seen = 0
        GeneralUnitTable = { GoalCreator = function() if unit ~= nil and aiModel ~= nil then seen = seen + 1 end end })");
    manager->SetBattleTime(4321);
    model->Update(false);
    EXPECT_EQ(Number("seen"), 1);
    // At his first step he takes himself out of his army's set.
    const std::string self = "move " + std::to_string(model->GetUnit().GetId()) + " main>set0";
    EXPECT_EQ(calls, (std::vector<std::string>{self, "managers shown", "current set0", "plan 4321 with globals",
                                             "current none", "managers hidden"}));
    // The second step expects the same entries without the move, since the general has already
    // been taken out of the army's set.
    calls.clear();
    model->Update(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"managers shown", "current set0", "plan 4321 with globals",
                                             "current none", "managers hidden"}));
    // The globals must be gone once the step ends, or a later script would act on this general by
    // mistake.
    EXPECT_TRUE(IsNil("unit"));
    EXPECT_TRUE(IsNil("aiModel"));
    // Without a planner or a world state the step is the scripted one alone.
    AI::GeneralAI::SetPlannerFactory(nullptr);
    AI::GeneralAI::InstallWorldState(nullptr);
    // Made after both services are uninstalled, because the planner and the set are obtained when
    // a general is created; the first general keeps his.
    GeneralUnitAIModel* bare = General(1, 12.5f, 10.5f);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetPlanner(), nullptr);
    EXPECT_EQ(bare->GetResourceSet(), nullptr);
    bare->Update(false);
    EXPECT_EQ(Number("seen"), 2);
    EXPECT_TRUE(IsNil("unit"));
}

// The general of an army a player commands thinks through his table alone, as the player's
// soldiers do: no plans of his own, and he stays in his army's set.
TEST_F(GeneralUnitAIModelTest, APlayersGeneralLetsHisPlannerGoAtHisFirstStep) {
    C_RTSGeneralUnit* general = nullptr;
    GeneralUnitAIModel* model = General(1, 10.5f, 10.5f, &general);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetPlanner(), nullptr);
    // Set after the general was made and has his planner, so it is the step, not the creation,
    // that has to let the planner go.
    manager->SetPlayerArmy(1);
    calls.clear();
    Run(R"(seen = 0
        GeneralUnitTable = { GoalCreator = function() if unit ~= nil then seen = seen + 1 end end })");
    model->Update(false);
    EXPECT_EQ(model->GetPlanner(), nullptr);
    EXPECT_EQ(Number("seen"), 1) << "his table still runs";
    // Looks for forbidden entries instead of comparing the whole log, so other calls during the
    // step would not fail the test.
    for (const std::string& call : calls) {
        EXPECT_EQ(call.find("plan "), std::string::npos) << call;
        EXPECT_EQ(call.find("move "), std::string::npos) << call;
    }
    manager->SetPlayerArmy(-1);
}

// Goes through the unit's own calls and the model's direct ones, including repeats, and then
// compares the whole log. A move may appear only when a unit really changes hands; a doubled move
// would take it from a set it is no longer in.
TEST_F(GeneralUnitAIModelTest, UnitsHeTakesAndLetsGoMoveBetweenTheArmysSetAndHis) {
    C_RTSGeneralUnit* general = nullptr;
    GeneralUnitAIModel* model = General(1, 10.5f, 10.5f, &general);
    ASSERT_NE(model, nullptr);
    OrderKeepingModel* unused = nullptr;
    C_RTSInfantryUnit* a = Soldier(1, 14.5f, 10.5f, &unused);
    C_RTSInfantryUnit* b = Soldier(1, 16.5f, 10.5f, &unused);
    C_RTSGeneralUnit* otherGeneral = AddOrdersUnit<C_RTSGeneralUnit>(1, 11, 18.5f, 10.5f);
    calls.clear();
    const std::string ida = std::to_string(a->GetId()), idb = std::to_string(b->GetId());

    EXPECT_TRUE(general->AssignUnit(a));
    EXPECT_TRUE(general->AssignUnit(b));
    // A general is never put under another.
    EXPECT_FALSE(general->AssignUnit(otherGeneral));
    // His scripts report the same unit again: it is his already.
    model->UnitAssigned(a);
    // The list keeps the order of taking, and the repeated report of the first soldier adds no
    // second entry.
    EXPECT_EQ(model->GetAssignedUnits(), (std::vector<int>{a->GetId(), b->GetId()}));
    // Taking units does not raise this flag by itself. A script raises it through
    // SetUnitAssignedSinceLastOrder.
    EXPECT_FALSE(model->HasUnitAssignedSinceLastOrder());

    general->RemoveUnit(a);
    // Not his any more: nothing moves.
    general->RemoveUnit(a);
    model->UnitDisassigned(a);
    EXPECT_EQ(model->GetAssignedUnits(), (std::vector<int>{b->GetId()}));
    // One soldier is left by now, so releasing all adds a single move.
    general->ReleaseAll();
    EXPECT_TRUE(model->GetAssignedUnits().empty());
    // Four moves remain: two in and two out. The refused general, the repeated report and the
    // repeated removals have left no entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"move " + ida + " main>set0", "move " + idb + " main>set0",
                                             "move " + ida + " set0>main", "move " + idb + " set0>main"}));

    calls.clear();
    // Null is tolerated in both directions: it writes a line to the log file and moves nothing.
    model->UnitAssigned(nullptr);
    model->UnitDisassigned(nullptr);
    EXPECT_TRUE(calls.empty());
    const std::string text = LogText();
    EXPECT_NE(text.find("No unit to assign to general"), std::string::npos) << text;
    EXPECT_NE(text.find("No unit to take from general"), std::string::npos) << text;
}

// Sends three kinds of order through the general's script and checks the copy that reaches each
// soldier. The copies keep type, delay and player mark, while the goal is shifted by the soldier's
// place in the group.
TEST_F(GeneralUnitAIModelTest, TheHeadOrderReachesEachAssignedUnitOnceKeepingTheLayout) {
    C_RTSGeneralUnit* general = nullptr;
    GeneralUnitAIModel* model = General(1, 30.5f, 30.5f, &general);
    ASSERT_NE(model, nullptr);
    OrderKeepingModel* keeping[3] = {};
    const float xs[3] = {20.5f, 24.5f, 28.5f};
    C_RTSInfantryUnit* soldiers[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The soldiers stand on a slant, at (20.5, 40.5), (24.5, 38.5) and (28.5, 36.5). They
        // differ in both x and z, so a goal given to the wrong soldier, or with its axes swapped,
        // would show.
        soldiers[i] = Soldier(1, xs[i], 40.5f - 2.0f * static_cast<float>(i), &keeping[i]);
        ASSERT_TRUE(general->AssignUnit(soldiers[i]));
    }
    // Going and teleporting carry the group's heading in number, while attacking a position leaves
    // number at kNoNumber.
    const struct {
        std::int32_t type;
        bool facesHeading;
    } cases[] = {{AI::Order::GOTO_POS, true}, {AI::Order::TELEPORT, true}, {AI::Order::ATTACK_POS, false}};
    for (const auto& c : cases) {
        // Emptied for each kind of order, so a count of one below means one copy per order and not
        // a total over the rounds.
        for (OrderKeepingModel* k : keeping) k->received.clear();
        AI::Order order(c.type);
        order.pos3D = {60.0f, 0.0f, 70.0f};
        order.maxDelay = 300;
        order.fromPlayer = true;
        model->AddOrder(order);
        // The order handler passes it on, so the head is started by then.
        Run(R"(GeneralUnitTable = { OrderHandler = function() aiModel:SendOrderToUnits(); return 0 end })");
        // This single step runs the handler, which returns 0; the checks after it expect the order
        // to be still at the head and marked as started.
        model->Update(false);
        ASSERT_NE(model->GetFrontOrder(), nullptr);
        EXPECT_EQ(model->GetFrontOrder()->type, c.type);
        EXPECT_TRUE(model->GetFrontOrder()->started);

        RTSBaseCompoundGroup& group = general->GetCommandGroup();
        // Centre and heading are read after the step. Only the general's model is stepped, so the
        // soldiers have not moved and the values still match those the goals were worked out from.
        const vector3<float> centre = group.GetCentre();
        const float heading = VectorAngleY(group.GetDirection());
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(keeping[i]->received.size(), 1u) << AI::OrderTypeToText(c.type) << " unit " << i;
            const AI::Order& got = keeping[i]->received[0];
            const vector3<float> at = soldiers[i]->GetPositionVector();
            EXPECT_EQ(got.type, c.type);
            // The head is already started when it is copied, but the copy must not be, since the
            // soldier has yet to begin it.
            EXPECT_FALSE(got.started);
            EXPECT_TRUE(got.fromPlayer);
            EXPECT_EQ(got.maxDelay, 300);
            // The offset from the centre is added to the goal: a soldier 4 to the negative x side
            // of the centre is sent to x = 56 instead of 60. The tolerance allows for float
            // rounding.
            EXPECT_NEAR(got.pos3D.x, 60.0f + at.x - centre.x, 1e-3f);
            EXPECT_NEAR(got.pos3D.z, 70.0f + at.z - centre.z, 1e-3f);
            EXPECT_EQ(got.number, c.facesHeading ? heading : AI::kNoNumber) << AI::OrderTypeToText(c.type);
        }
    }

    // With nothing queued nothing goes out.
    model->Clear();
    for (OrderKeepingModel* k : keeping) k->received.clear();
    // Called directly instead of from a script, with an empty queue. It must return after logging,
    // without touching the soldiers' models.
    model->SendOrderToUnits();
    for (OrderKeepingModel* k : keeping) EXPECT_TRUE(k->received.empty());
    const std::string text = LogText();
    EXPECT_NE(text.find("has no order to pass on"), std::string::npos) << text;
}

// One script calls members from the general's model down to the common AI model, which works only
// if the whole chain of bases is registered with Lua. The script runs inside a real step, so the
// log also shows where its moves fall.
TEST_F(GeneralUnitAIModelTest, ScriptsSeeTheGeneralsModelWithTheMembersOfItsBases) {
    C_RTSGeneralUnit* general = nullptr;
    GeneralUnitAIModel* model = General(1, 10.5f, 10.5f, &general);
    ASSERT_NE(model, nullptr);
    OrderKeepingModel* unused = nullptr;
    C_RTSInfantryUnit* soldier = Soldier(1, 14.5f, 10.5f, &unused);
    // Passed as a terrain unit pointer, a class registered in SetUp. Lua gets a plain pointer and
    // does not own the soldier.
    luabind::globals(L)["soldier"] = static_cast<C_RTSTerrainUnit*>(soldier);
    calls.clear();
    Run(R"(GeneralUnitTable = { GoalCreator = function()
            generalId = unit:GetId()
            aiModel:UnitAssigned(soldier)
            aiModel:SetUnitAssignedSinceLastOrder(true)
            flag = aiModel:HasUnitAssignedSinceLastOrder()
            aiModel:SetLastOrderedPosStatus(3)
            posture = aiModel:GetLastOrderedPosStatus()
            cover = aiModel:GetCoverPoint()
            parallel = aiModel:SupportsParallelGoals()
            stance = aiModel:GetStance()
            autonomous = aiModel:IsAutonomous()
            aiModel:UnitDisassigned(soldier)
        end })");
    model->Update(false);
    EXPECT_EQ(Number("generalId"), general->GetId());
    // Read as a boolean by hand, because the Number helper is for numbers. The pop takes the value
    // off again and keeps the Lua stack level.
    lua_getglobal(L, "flag");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(Number("posture"), 3);
    // For these members it is enough that the call returned something; their values are not the
    // subject here.
    EXPECT_FALSE(IsNil("cover"));
    EXPECT_FALSE(IsNil("parallel"));
    EXPECT_EQ(Number("stance"), AI::AIModel::STANCE_NEUTRAL);
    EXPECT_FALSE(IsNil("autonomous"));
    // Letting the soldier go again does not lower the flag that the script raised.
    EXPECT_TRUE(model->HasUnitAssignedSinceLastOrder());
    const std::string id = std::to_string(soldier->GetId());
    // The general's own move comes first, then the managers are shown, and the script's two moves
    // follow. His set becomes current only after the scripts, just for the plan.
    EXPECT_EQ(calls, (std::vector<std::string>{"move " + std::to_string(general->GetId()) + " main>set0",
                                             "managers shown", "move " + id + " main>set0",
                                             "move " + id + " set0>main", "current set0", "plan 1000 with globals",
                                             "current none", "managers hidden"}));
}

// Repeats the same clock readings under three seeds. Differing answers would mean that the
// interval draws on the battle's random numbers.
TEST_F(GeneralUnitAIModelTest, TheReconIntervalFollowsTheBattleClockWhateverTheSeed) {
    std::vector<std::vector<bool>> runs;
    for (std::uint32_t seed : {1u, 99u, 123456u}) {
        manager->SetBattleSeed(seed);
        // The clock is put back to 2000 before the unit and its model are made, so each run
        // measures from the same start.
        manager->SetBattleTime(2000);
        C_RTSReconVehicleUnit* unit = AddOrdersUnit<C_RTSReconVehicleUnit>(1, 22, 50.5f, 30.5f);
        std::unique_ptr<AI::ScriptedUnitAIModel> made = AI::CreateUnitKindAIModel(*unit);
        auto* recon = dynamic_cast<AI::ReconVehicleAIModel*>(made.get());
        ASSERT_NE(recon, nullptr);
        recon->Init();
        // Lua holds a plain pointer to a model owned by made, so the script may use it only within
        // this pass of the loop. The next pass overwrites the global.
        luabind::globals(L)["recon"] = recon;
        std::vector<bool> answers;
        // The expected answers fit a wait of more than 3000 since the start or the last true. From
        // 2000, 5000 is exactly 3000 on and gives false, and 5001 gives true. Asked again at 5001
        // it is false, at 8001 it is again exactly 3000, and 8002 gives true.
        for (std::uint32_t now : {5000u, 5001u, 5001u, 8001u, 8002u}) {
            manager->SetBattleTime(now);
            Run("elapsed = recon:RandomIntervalElapsed()");
            lua_getglobal(L, "elapsed");
            answers.push_back(lua_toboolean(L, -1) != 0);
            lua_pop(L, 1);
        }
        runs.push_back(answers);
    }
    const std::vector<bool> expected{false, true, false, false, true};
    for (const std::vector<bool>& answers : runs) EXPECT_EQ(answers, expected);
}

}  // namespace
