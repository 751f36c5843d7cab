/*
 * Links the units, their morale and the AI planners to one shared world state, the CRTSWorldState
 * singleton. Units report entering, moving and leaving through the installed terrain world, and
 * the morale function reads influence back through the same object. Two resource-set adapters hand
 * pools of that state to the army models and to the generals. The order is start, army entries,
 * updates each frame, then end; starting ends any earlier battle first.
 */
#include "Shell/BattleWorldState.h"

#include <algorithm>

#include "Config/Config.h"
#include "Platform/Win32/Win32.h"
#include "Rts/Ai/AIResource.h"
#include "Rts/Ai/GeneralUnitAIModel.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/TerrainUnit.h"
#include "Rts/TerrainWorld.h"
#include "Shell/Control.h"

namespace {

// The influence overlay's switch: the battle's key action 96 (F12 in the default bindings), which
// nothing else reads.
constexpr int kActionInfluenceOverlay = 96;

// The world state as the ground units see it: their zone cells are its influence cells.
class CBattleInfluenceWorld final : public IRTSTerrainWorld {
public:
    int GetZoneCellSize() const override {
        const int size = AI::CRTSWorldState::GetInstancePtr()->GetCellSize();
        // A cell size of zero or less means there is no usable grid, so the base class's size is
        // used instead.
        return size > 0 ? size : IRTSTerrainWorld::GetZoneCellSize();
    }
    void MoveUnitZoneCell(C_RTSBaseUnit* unit, int oldX, int oldZ, int newX, int newZ) override {
        AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
        // A position counts as off the map only when both its coordinates are negative. From
        // (-1,-1) to (4,7) is an arrival at (4,7), from (4,7) to (5,7) a move, and from (5,7) to
        // (-1,-1) a departure from (5,7).
        const bool entering = oldX < 0 && oldZ < 0, leaving = newX < 0 && newZ < 0;
        if (entering && leaving) return;
        if (entering)
            world->OnTerrainUnitAdded(unit, T_MpPto{newX, newZ});
        else if (leaving)
            world->OnTerrainUnitRemoved(unit, T_MpPto{oldX, oldZ});
        else
            world->OnTerrainUnitMoved(unit, T_MpPto{oldX, oldZ}, T_MpPto{newX, newZ});
    }
    // Units of other classes are ignored here, since they are counted through their zone cells in
    // MoveUnitZoneCell.
    void AirOrNavalUnitEntered(C_RTSBaseUnit* unit) override {
        if (!unit) return;
        AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
        if (unit->GetUnitClass() == UNIT_CLASS_AIR)
            world->OnAirUnitAdded(unit);
        else if (unit->GetUnitClass() == UNIT_CLASS_NAVAL)
            world->OnNavalUnitAdded(unit);
    }
    void AirOrNavalUnitLeft(C_RTSBaseUnit* unit) override {
        if (!unit) return;
        AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
        if (unit->GetUnitClass() == UNIT_CLASS_AIR)
            world->OnAirUnitRemoved(unit);
        else if (unit->GetUnitClass() == UNIT_CLASS_NAVAL)
            world->OnNavalUnitRemoved(unit);
    }
    float GetInfluence(int nation, bool enemies, const vector3<float>& point) const override {
        const AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
        if (!world->GetArmyData(nation)) return 0.0f;
        // The point goes in as whole world units, not divided by the zone cell size here: (12.9,
        // 40.2) becomes (12, 40).
        const T_MpPto cell{static_cast<int>(point.x), static_cast<int>(point.z)};
        return world->GetInfluence(nation,
                                   enemies ? AI::CRTSArmyAIData::INF_MAP_ENEMYS_ARMY : AI::CRTSArmyAIData::INF_MAP_MY_ARMY,
                                   cell);
    }
};

CBattleInfluenceWorld g_influenceWorld;

// Null when the army has no entry in the world state, so callers must be ready for that.
AI::AIResourceManager* OwnPool(std::int32_t armyId) {
    AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
    AI::CRTSArmyAIData* data = world->GetArmyData(armyId);
    if (!data) return nullptr;
    // The army's own pool is always the first, whoever asks first.
    if (!data->GetOwnPool()) world->CreateResourcePool(armyId);
    return data->GetOwnPool();
}

// The pools of the battle world state as the army and general models use them: the army's model
// holds its army's own pool, each general one more pool behind it, and the units a general takes
// move between the two.
class CBattleAIResourceSets : public AI::IGeneralWorldState {
public:
    explicit CBattleAIResourceSets(bool general) : m_general(general) {}
    void* AddResourceSet(std::int32_t nation) override {
        AI::AIResourceManager* own = OwnPool(nation);
        // OwnPool has already run, so even a general who asks first leaves the army's own pool in
        // first place. The army adapter returns that pool on every call, while the general adapter
        // makes a new one each time. An army without an entry gets null from both.
        if (!m_general || !own) return own;
        return AI::CRTSWorldState::GetInstancePtr()->CreateResourcePool(nation);
    }
    void SetCurrentResourceSet(void* set) override {
        // The interface passes pools as untyped pointers and the cast is unchecked, so only a pool
        // obtained from these adapters may be passed in.
        AI::CRTSWorldState::GetInstancePtr()->SetCurrentPool(static_cast<AI::AIResourceManager*>(set));
    }
    bool HasPendingResourceRequests() override {
        return AI::CRTSWorldState::GetInstancePtr()->HasPendingResourceRequests();
    }
    void ProcessResourceRequests(void* set) override {
        AI::CRTSWorldState::GetInstancePtr()->ProcessResourceRequests(static_cast<AI::AIResourceManager*>(set));
    }
    void* GetMainResourceSet(std::int32_t nation) override { return OwnPool(nation); }
    // The unit is moved as a terrain-unit resource, the kind under which it must be found in the
    // pool it leaves.
    void MoveUnitResource(C_RTSTerrainUnit& unit, void* from, void* to) override {
        AI::AIResourceManager::MoveUnit(static_cast<AI::AIResourceManager*>(from),
                                        static_cast<AI::AIResourceManager*>(to),
                                        &unit, AI::RTS_TERRAIN_UNIT_AI_RESOURCE);
    }

private:
    // Chooses what AddResourceSet returns: false shares the army's own pool, true makes one more
    // for each call.
    bool m_general;
};

CBattleAIResourceSets g_armyResourceSets(false);
CBattleAIResourceSets g_generalResourceSets(true);

// A unit's morale leans on its side's strength around it against the enemy's.
float InfluenceRatio(const C_RTSBaseUnit& unit) {
    const vector3<float>& p = unit.GetPositionVector();
    const float own = g_influenceWorld.GetInfluence(unit.GetNation(), false, p);
    const float enemy = g_influenceWorld.GetInfluence(unit.GetNation(), true, p);
    // The floor of 0.1 avoids a division by zero where no enemy is near: 5 against 0 gives 50, 5
    // against 10 gives 0.5. A nation without army data reads 0 on both sides, so its ratio is 0.
    return own / std::max(enemy, 0.1f);
}

}  // namespace

AI::IArmyWorldState* GetBattleArmyResourceSets() { return &g_armyResourceSets; }

// Compares the installed terrain world with this file's own object, so a different world installed
// elsewhere counts as not installed.
bool IsBattleWorldStateInstalled() { return RTSTerrainWorld::Get() == &g_influenceWorld; }

void StartBattleWorldState() {
    EndBattleWorldState();
    // The state is initialised before the units, the morale function and the generals are pointed
    // at it, so none of them reaches it half set up.
    AI::CRTSWorldState::GetInstancePtr()->Init();
    RTSTerrainWorld::Install(&g_influenceWorld);
    C_RTSBaseUnit::SetInfluenceRatioFunction(&InfluenceRatio);
    AI::GeneralAI::InstallWorldState(&g_generalResourceSets);
}

void CreateBattleArmyData() {
    if (!IsBattleWorldStateInstalled() || !RTSObjectManager::IsCreated()) return;
    AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
    // An army that already has an entry is passed over, so a second call adds only the armies made
    // since the first. The pool is made only when the entry could be created.
    for (const RTSArmy* army : RTSObjectManager::GetInstancePtr()->GetArmies())
        if (!world->GetArmyData(army->GetId()) && world->CreateArmyData(army->GetId()))
            OwnPool(army->GetId());  // before the units, which report to it
}

void UpdateBattleWorldState() {
    if (!AI::CRTSWorldState::IsCreated()) return;
    AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
    world->Update();
    const C_Config* config = C_Config::GetInstancePtr();
    // The world state has already been updated here; only the overlay's keys depend on the two
    // settings, and both must be on.
    if (!config->PRUEBAS || !config->DEBUG_INFLUENCE_MAPS) return;
    AI::CRTSWorldState::T_InfluenceDebugKeys keys;
    const T_ActionState* action = C_Control::GetInstancePtr()->GetActionState(kActionInfluenceOverlay);
    keys.toggle = action && action->pressed;
    // The high bit tells that the key is down now, so a digit counts for as long as it is held,
    // unlike the toggle, which follows the action's pressed state. The key codes of the digits
    // equal their characters, so '0' + 3 is the key 3.
    for (int d = 0; d < 10; ++d) keys.digits[d] = (GetAsyncKeyState('0' + d) & 0x8000) != 0;
    world->ControlDebugKeys(keys);
}

void EndBattleWorldState() {
    // The links are cut before the state is released, so nothing reports to or reads from a
    // released state. If another terrain world is installed, the links are left as they are, but
    // the state is still released.
    if (IsBattleWorldStateInstalled()) {
        RTSTerrainWorld::Install(nullptr);
        C_RTSBaseUnit::SetInfluenceRatioFunction(nullptr);
        AI::GeneralAI::InstallWorldState(nullptr);
    }
    if (AI::CRTSWorldState::IsCreated()) AI::CRTSWorldState::GetInstancePtr()->Release();
}
