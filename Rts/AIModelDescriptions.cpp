// The saved form of the battle AI models and of their records. Every model begins with the common
// part ("AI::AIModel": goals, delayed goals, events, orders, stance, the two autonomy flags and the
// generator); a unit's model goes on with the unit part ("AI::UnitAIModel": its unit, the unit's
// enemies controller, the parallel goals, the per-weapon enemy lists and the exported goal). The
// records travel in place as elements. What a read may not change (the model's unit and
// controller) is checked, every type, stance and index is read back only within its range, and
// every list is bounded.
#include "Comun/MathDescriptors.h"
#include "Rts/BaseUnit.h"
#include "Rts/EnemiesController.h"
#include "Rts/ModelDescriptorParts.h"
#include "Rts/UnitAIModel.h"

namespace {

using modeldesc::CBoundedSequenceDescriptor;
using modeldesc::CMemberStep;
using modeldesc::CObjectHandleDescriptor;
using modeldesc::CRangedCodeDescriptor;

template <class S>
std::unique_ptr<IDataDescriptor<S>> Bounded(std::uint32_t maxCount, const char* what) {
    return std::make_unique<CBoundedSequenceDescriptor<S>>(maxCount, what);
}

std::unique_ptr<IDataDescriptor<std::int32_t>> Ranged(std::int32_t least, std::int32_t most, const char* what) {
    return std::make_unique<CRangedCodeDescriptor>(least, most, what);
}

}  // namespace

ZR_CLASS_DESCRIPTION(AI::Event) {
    SetClassName("AI::Event");
    SetTypeName("struct AI::Event");
    // NONE (-1) is the type of an event made without one.
    AddMemberAt<std::int32_t>(+[](AI::Event& e) -> std::int32_t& { return e.type; },
                              Ranged(AI::Event::NONE, AI::Event::EVENT_TYPE_COUNT - 1, "an event type"));
    AddMemberAt<RTSObjectHandle>(+[](AI::Event& e) -> RTSObjectHandle& { return e.source; },
                                 std::make_unique<CObjectHandleDescriptor>());
    AddMember(&AI::Event::pos3D);
    AddMemberAt<RTSObjectHandle>(+[](AI::Event& e) -> RTSObjectHandle& { return e.object; },
                                 std::make_unique<CObjectHandleDescriptor>());
    AddMember(&AI::Event::number);
    AddMember(&AI::Event::boolean);
}

ZR_CLASS_DESCRIPTION(AI::Order) {
    SetClassName("AI::Order");
    SetTypeName("struct AI::Order");
    AddMemberAt<std::int32_t>(+[](AI::Order& o) -> std::int32_t& { return o.type; },
                              Ranged(AI::Order::NONE, AI::Order::ORDER_TYPE_COUNT - 1, "an order type"));
    AddMember(&AI::Order::pos3D);
    AddMemberAt<RTSObjectHandle>(+[](AI::Order& o) -> RTSObjectHandle& { return o.object; },
                                 std::make_unique<CObjectHandleDescriptor>());
    // Kept signed; travels as the unsigned delay bound it is (its bits as the code).
    AddMemberAt<std::int32_t>(+[](AI::Order& o) -> std::int32_t& { return o.maxDelay; },
                              std::make_unique<CEnumCodedIntDescriptor>());
    AddMember(&AI::Order::number);
    AddMember(&AI::Order::boolean);
    AddMember(&AI::Order::enqueue);
    AddMember(&AI::Order::pushFront);
    // Handed to the model's handler while at the head.
    AddMember(&AI::Order::started);
    AddMember(&AI::Order::fromPlayer);
}

ZR_CLASS_DESCRIPTION(AI::Goal) {
    SetClassName("AI::Goal");
    SetTypeName("struct AI::Goal");
    AddMemberAt<std::int32_t>(+[](AI::Goal& g) -> std::int32_t& { return g.type; },
                              Ranged(AI::Goal::NONE, AI::Goal::GOAL_TYPE_COUNT - 1, "a goal type"));
    AddMember(&AI::Goal::pos3D);
    AddMemberAt<RTSObjectHandle>(+[](AI::Goal& g) -> RTSObjectHandle& { return g.object; },
                                 std::make_unique<CObjectHandleDescriptor>());
    AddMember(&AI::Goal::delay);
    AddMember(&AI::Goal::number);
    AddMember(&AI::Goal::boolean);
    AddMember(&AI::Goal::fromOrder);
    AddMember(&AI::Goal::chained);
    AddMember(&AI::Goal::parallel);
    // One flag in the stream: the scripted models mark a goal whose action they selected, the
    // basic model one whose kind's action it called; each kind of model uses only its own, so
    // a read sets both.
    AddMemberDescriptor(std::make_unique<CMemberStep<AI::Goal>>(
        +[](const AI::Goal& g, CSerializer& archive) { archive.WriteValue(g.actionSelected || g.started ? 1u : 0u, 1u); },
        +[](AI::Goal& g, CSerializer& archive) {
            std::uint32_t code = 0;
            if (!archive.ReadValue(code, 1u)) return;
            g.actionSelected = g.started = code == 1u;
        }));
}

ZR_CLASS_DESCRIPTION(AI::UnitAIModel::EnemyData) {
    SetClassName("UnitAIModel::EnemyData");
    SetTypeName("struct AI::UnitAIModel::EnemyData");
    AddMember(&AI::UnitAIModel::EnemyData::priority);
    // -1 (no entry) travels as the unsigned 4294967295.
    AddMemberAt<std::int32_t>(+[](AI::UnitAIModel::EnemyData& d) -> std::int32_t& { return d.MECIndex; },
                              std::make_unique<CEnumCodedIntDescriptor>());
    AddMember(&AI::UnitAIModel::EnemyData::inShotRange);
    AddMember(&AI::UnitAIModel::EnemyData::clearLineOfShot);
}

ZR_CLASS_DESCRIPTION(AI::UnitAIModel) {
    using Model = AI::UnitAIModel;
    SetClassName("AI::AIModel");
    SetTypeName("class AI::AIModel");
    AddMemberAt<std::vector<AI::Goal>>(+[](Model& m) -> std::vector<AI::Goal>& { return m.m_goals; },
                                       Bounded<std::vector<AI::Goal>>(Model::kMaxSavedGoals, "the goal stack"));
    AddMemberAt<std::vector<AI::Goal>>(+[](Model& m) -> std::vector<AI::Goal>& { return m.m_delayedGoals; },
                                       Bounded<std::vector<AI::Goal>>(Model::kMaxSavedGoals, "the delayed goals"));
    AddMemberAt<std::deque<AI::Event>>(+[](Model& m) -> std::deque<AI::Event>& { return m.m_events; },
                                       Bounded<std::deque<AI::Event>>(Model::kMaxSavedEvents, "the pending events"));
    AddMemberAt<std::deque<AI::Order>>(+[](Model& m) -> std::deque<AI::Order>& { return m.m_orders; },
                                       Bounded<std::deque<AI::Order>>(Model::kMaxSavedOrders, "the order queue"));
    AddMemberAt<std::int32_t>(+[](Model& m) -> std::int32_t& { return m.m_stance; },
                              Ranged(0, Model::kStanceCount - 1, "a stance"));
    AddMember(&Model::m_autonomous);
    AddMember(&Model::m_autonomousBeforeOrder);
    AddMember(&Model::m_randomizer);
    AddMemberDescriptor(std::make_unique<CMemberStep<Model>>(
        nullptr, +[](Model& m, CSerializer&) { m.OnCommonPartRead(); }));
}

ZR_CLASS_DESCRIPTION(AI::UnitAIModel, AI::UnitAIModelView) {
    using Model = AI::UnitAIModel;
    SetClassName("AI::UnitAIModel");
    SetTypeName("class AI::UnitAIModel");
    AddParentDescription(CClassDescriptor<Model>::GetInstancePtr());
    // The unit and its controller are the reader's own: a stream naming others is refused.
    AddMemberDescriptor(std::make_unique<CMemberStep<Model>>(
        +[](const Model& m, CSerializer& archive) { archive.WritePointer(m.m_owner); },
        +[](Model& m, CSerializer& archive) {
            modeldesc::ReadSameObject(m.m_owner, archive, "a unit's AI model is read as another unit's");
        }));
    AddMemberDescriptor(std::make_unique<CMemberStep<Model>>(
        +[](const Model& m, CSerializer& archive) {
            CRTSMultipleEnemysController* const controller = m.GetModelEnemiesController();
            archive.WritePointer(controller);
        },
        +[](Model& m, CSerializer& archive) {
            modeldesc::ReadSameObject(m.GetModelEnemiesController(), archive,
                                      "a unit's AI model is read with another enemies controller");
        }));
    AddMemberAt<std::vector<AI::Goal>>(+[](Model& m) -> std::vector<AI::Goal>& { return m.m_parallelGoals; },
                                       Bounded<std::vector<AI::Goal>>(Model::kMaxSavedGoals, "the parallel goals"));
    AddMemberAt<std::vector<std::vector<Model::EnemyData>>>(
        +[](Model& m) -> std::vector<std::vector<Model::EnemyData>>& { return m.m_enemyLists; },
        Bounded<std::vector<std::vector<Model::EnemyData>>>(Model::kMaxSavedEnemyLists, "the enemy lists"));
    // -2 none, -1 the top goal, else a parallel slot that exists.
    AddMemberDescriptor(std::make_unique<CMemberStep<Model>>(
        +[](const Model& m, CSerializer& archive) {
            const std::uint32_t code = static_cast<std::uint32_t>(m.m_exportedGoalIndex);
            archive.CountEnumCode(code);
            archive.WriteValue(code, 0xFFFFFFFFu);
        },
        +[](Model& m, CSerializer& archive) {
            std::uint32_t code = 0;
            if (!archive.ReadValue(code, 0xFFFFFFFFu)) return;
            const std::int32_t index = static_cast<std::int32_t>(code);
            if (index < Model::kNoExportedGoal || (index >= 0 && static_cast<std::size_t>(index) >= m.m_parallelGoals.size())) {
                archive.Fail("an exported goal index outside the model's goals was read");
                return;
            }
            m.m_exportedGoalIndex = index;
        }));
    AddMemberDescriptor(std::make_unique<CMemberStep<Model>>(
        nullptr, +[](Model& m, CSerializer&) { m.OnUnitPartRead(); }));
}

IDescriptorBase* AI::UnitAIModel::GetClassDescription() const {
    if (m_owner) return CClassDescriptor<UnitAIModel, UnitAIModelView>::GetInstancePtr();
    return CClassDescriptor<UnitAIModel>::GetInstancePtr();
}
