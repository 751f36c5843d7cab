// A building's damage: the life blasts take, what its soldiers suffer with it, the three
// destruction levels with their models, and the windows that break.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/BuildingNetwork.h"
#include "Rts/InfantryUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitNetwork.h"
#include "Rts/UnitSounds.h"
#include "Rts/VehicleEffects.h"
#include "Services/Log.h"

namespace {

// Turns blasts into lost life and lost life into visible ruin. ApplyExplosion hurts the soldiers
// first, then, unless it runs on a client, lowers the building's life and lets SetDestructionLevel
// derive the level from it. A client reaches the same step through SetLifeFromServer. A fall in
// level plays the effects, swaps the model and strikes down the occupants, in that order, because
// the effects need the old leaves and the bodies are placed in the new model. Windows broken by a
// blast are queued and come back later through BreakWindow.
constexpr float kBlastShare = 0.04f;
// A blast nearer than this counts from this far: no division by a vanishing distance.
constexpr float kMinBlastDistance = 0.5f;
// The limit is inclusive and counts for buildings that have both damage models; one lacking either
// keeps its level until its life is gone.
constexpr float kDamagedLife = 30.000002f;
constexpr int kEffectRubble = 12;
constexpr int kEffectDust = 13;
constexpr int kEffectFire = 18;
constexpr int kEffectLeaf = 19;
constexpr int kSoundCollapseFirst = 30;
constexpr int kSoundGlassFirst = 2;
constexpr int kDeadFromRearFall = 102;

float DamageConstant(const char* name, float fallback) {
    if (!RTSObjectManager::IsCreated()) return fallback;
    return RTSObjectManager::GetInstancePtr()->GetConstants().GetOrWarn(name, fallback);
}

std::uint32_t DamageNow() {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleTime() : 0u;
}

// The debris group the table gave the record's "idPEGroup" (the bunker's "FRAGBUCO_02" is group 10,
// not 2: the name's digits number only within its series).
int BuildingDebrisGroup(const T_BuildingMaster* master) { return master ? master->debrisGroup : 0; }

void BuildingThrowPieces(int count, int group, const vector3<float>& from, const vector3<float>& direction, float cone,
                         float speed, float spread, int flags) {
    if (count <= 0) return;
    CRTSPhysicElementsManager::GetInstancePtr()->CreateElements(count, group, from, direction, cone, speed, spread, flags);
}

float Distance3D(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// The loss falls off linearly to zero at the radius. Power 1000 at distance 5 with radius 20 gives
// 0.75 x 1000 x 0.04 = 30; at distance 0 the minimum of 0.5 applies and gives 39. A radius below
// that minimum yields no damage, and values that are not finite yield zero instead of spreading
// into the life.
float C_RTSBuilding::ExplosionDamage(float power, float distance, float radius) {
    if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(power) || !std::isfinite(distance)) return 0.0f;
    const float d = std::max(distance, kMinBlastDistance);
    if (d > radius) return 0.0f;
    return std::max(0.0f, (1.0f - d / radius) * power * kBlastShare);
}

// Maps the constant's 0..1 onto a life of 30..100; the fallback 0.2 gives (0.14 + 0.3) x 100 = 44.
float C_RTSBuilding::LowLifeThreshold() {
    return (DamageConstant("LOW_LIFE_LEVEL_PERCENTAGE", 0.2f) * 0.7f + 0.3f) * 100.0f;
}

void C_RTSBuilding::ApplyExplosion(const vector3<float>& point, float power, float distance, int radius) {
    if (IsDead() || radius <= 0) return;
    const float damage = ExplosionDamage(power, distance, static_cast<float>(radius));
    // Must come before the count below is read, so that vanished units do not pass for occupants.
    DropGoneUnits();
    if (m_occupantCount > 0 || !m_attackers.empty()) {
        const float perSoldier = DamageConstant("DAMAGE_TO_SOLDIER_PER_EXPLOSION", 2.0f);
        for (const T_BuildingWindow& w : m_windows) {
            C_RTSBaseUnit* unit = w.occupantHandle.IsSet() ? w.occupantHandle.GetUnit()
                                  : (w.occupant >= 0 && RTSObjectManager::IsCreated()
                                         ? RTSObjectManager::GetInstancePtr()->GetUnit(w.occupant)
                                         : nullptr);
            if (!unit || unit->IsDestroyed()) continue;
            // Window soldiers are measured from their own position, while the building, the
            // soldiers inside and the attackers share the damage worked out from the distance
            // passed in.
            const float gap = std::max(kMinBlastDistance, Distance3D(unit->GetPositionVector(), point));
            float loss = perSoldier / gap * damage;
            // With damage 30, a gap of 4 and the fallback of 2 per soldier, the base loss is 15:
            // 17 in an ordinary building, 7.5 in a bunker. The fixed 2 is lost even when the
            // building itself takes no damage.
            loss = IsBunker() ? loss * 0.5f : loss + 2.0f;
            unit->ModifyLife(-loss);
        }
        for (C_RTSBaseUnit* unit : GetOccupantUnits()) {
            bool atWindow = false;
            // Matches by handle or by id, so a window soldier already hurt above is not hit a
            // second time.
            for (const T_BuildingWindow& w : m_windows) atWindow = atWindow || w.occupantHandle.Refers(unit) || w.occupant == unit->GetId();
            if (!atWindow && damage > 0.0f && !unit->IsDestroyed()) unit->ModifyLife(-damage);
        }
        // Runs backwards because fallen and vanished attackers are erased on the way.
        for (std::size_t i = m_attackers.size(); i-- > 0;) {
            C_RTSBaseUnit* unit = m_attackers[i].handle.GetUnit();
            if (unit && damage > 0.0f) unit->ModifyLife(-damage);
            if (!unit || unit->GetLife() <= 0.0f) m_attackers.erase(m_attackers.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // The server decides the building's life.
    if (RTSUnitNetwork::IsClient()) return;
    m_life = std::max(0.0f, m_life - damage);
    if ((m_occupantCount > 0 || !m_attackers.empty()) && m_life < LowLifeThreshold()) SendLowLifeAlarm();
    if (RTSUnitNetwork::IsServer() && damage > 0.0f) RTSBuildingNetwork::Network().SendBuildingLife(GetId(), m_life);
    // Now and then a window breaks a second later.
    if (m_random.Mix() % 6u == 0u && !m_windows.empty()) {
        const int slot = static_cast<int>(m_random.Mix() % static_cast<std::uint32_t>(m_windows.size()));
        // Drawn for one blast in six, and dropped when the chosen window has a soldier posted at
        // it.
        if (m_windows[static_cast<std::size_t>(slot)].occupant < 0) QueueBrokenWindow(DamageNow(), slot);
    }
    SetDestructionLevel(-1);
}

void C_RTSBuilding::SetLifeFromServer(float life) {
    // A value that is not finite must be stopped here, since clamp would let a NaN through into
    // the life.
    if (!std::isfinite(life)) return;
    m_life = std::clamp(life, 0.0f, 100.0f);
    SetDestructionLevel(-1);
}

void C_RTSBuilding::SendLowLifeAlarm() {
    std::vector<C_RTSBaseUnit*> units = GetOccupantUnits();
    const std::vector<C_RTSBaseUnit*> attackers = GetAttackerUnits();
    units.insert(units.end(), attackers.begin(), attackers.end());
    AI::Event alarm;
    alarm.type = AI::Event::LOW_LIFE_LEVEL;
    alarm.source = RTSObjectHandle(this);
    alarm.pos3D = m_position;
    for (C_RTSBaseUnit* unit : units)
        if (!unit->IsDestroyed()) unit->PostEvent(alarm);
}

void C_RTSBuilding::SetDestructionLevel(int level) {
    if (level == -1) {
        // For the level -1, which asks for the level that fits the life. With both models, life 25
        // turns level 2 into 1 and life 0 gives 0; life 50 keeps the present level, so no effects
        // are played again.
        const bool bothModels = m_master && m_master->sdestModel && m_master->destModel;
        if (m_life <= 0.0f)
            level = 0;
        else if (bothModels && m_life <= kDamagedLife)
            level = 1;
        else
            level = m_destructionLevel;
    }
    // Levels only fall; a building without damage models at no life falls all the same, keeping
    // its model.
    if (level < 0 || level >= m_destructionLevel) {
        // Covers a building that stands at level 0 without being dead, for example after an
        // explicit call with 0 while it still had life. When the life runs out later, the level
        // cannot fall further but the occupants and the dead flag still need handling.
        if (m_life <= 0.0f && !IsDead()) {
            if (RTSObjectManager::IsCreated()) RTSObjectManager::GetInstancePtr()->StopChimneySmoke(this);
            ThrowOutOccupants();
            SetDead(true);
        }
        return;
    }
    // Set before the effects, which read it to decide whether the leaves fly.
    m_destructionLevel = level;
    PlayDestructionEffects();
    if (level == 1 && m_master && m_master->sdestModel) ReplaceModel(m_master->sdestModel);
    if (level == 0) {
        if (RTSObjectManager::IsCreated()) RTSObjectManager::GetInstancePtr()->StopChimneySmoke(this);
        if (m_master && m_master->destModel) ReplaceModel(m_master->destModel);
    }
    // Follows the model change so that RandomPointInside measures the bounds and floor of the
    // ruin.
    ThrowOutOccupants();
    if (m_life <= 0.0f) SetDead(true);
}

void C_RTSBuilding::ReplaceModel(CDynamicObject* master) {
    // The leaves refer to nodes of the old model, so they are let go before it is replaced.
    ReleaseLeaves();
    if (RTSObjectManager::IsCreated()) RTSObjectManager::GetInstancePtr()->StopChimneySmoke(this);
    // The doors, windows and footprint stay as built; the new model has no leaves of its own.
    if (!LoadModelFrom(master)) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSBuilding::ReplaceModel", "Building %d: the model could not be copied", GetId());
        // A failed copy leaves the building without a model, and the return keeps the rotation
        // below from using a missing one.
        C_RTSBaseScenarioObject::ReleaseModel();
        return;
    }
    m_model->SetRotation(m_rotation);
    SetPos(m_position, true);
}

void C_RTSBuilding::PlayDestructionEffects() {
    const int group = BuildingDebrisGroup(m_master);
    IRTSVehicleEffects& effects = RTSVehicleEffects::Effects();
    if (m_destructionLevel == 1) {
        // Glass and leaves fly, one in ten.
        auto breakLeaf = [&](const T_BuildingLeaf& leaf) {
            if (!leaf.IsPresent() || !(m_random.GetNormalizedRandomFloat() > 0.9f)) return;
            // Gives 2 to 5 pieces for each leaf that breaks.
            BuildingThrowPieces(static_cast<int>(m_random.Mix() & 3u) + 2, group, leaf.position, leaf.direction,
                                std::numbers::pi_v<float> * 0.5f, 10.0f, 0.5f, 0);
            effects.StartEffect(kEffectLeaf, leaf.position, leaf.direction, 0);
        };
        for (const T_BuildingWindow& w : m_windows)
            for (const T_BuildingLeaf& leaf : w.leaves) breakLeaf(leaf);
        for (const T_BuildingDoor& d : m_doors)
            for (const T_BuildingLeaf& leaf : d.leaves) breakLeaf(leaf);
    }
    float hi[3] = {0, 0, 0}, lo[3] = {0, 0, 0};
    const bool box = GetWorldBounds(hi, lo);
    // The spread is 0.3 of the shorter ground side. A box of 20 by 30 gives s = 6, so 7 fires and
    // 5 to 10 pieces; without bounds s = 2 gives 3 fires and 5 to 8 pieces.
    float s = box ? 0.3f * std::fabs(std::min(hi[0] - lo[0], hi[2] - lo[2])) : 2.0f;
    if (!std::isfinite(s)) s = 2.0f;
    const int count = std::clamp(static_cast<int>(s) + 1, 0, 10);
    // The lower limit of 5 keeps the divisor f - 4 below at 1 or more.
    const int f = std::clamp(count + 5, 5, 10);
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    BuildingThrowPieces(static_cast<int>(m_random.Mix() % static_cast<std::uint32_t>(f - 4)) + 5, group,
                        {m_position.x, m_position.y + 6.0f, m_position.z}, up, std::numbers::pi_v<float>, 12.0f, 5.0f, 1);
    effects.StartEffect(kEffectRubble, m_position, up, 0);
    const float height = box ? hi[1] - lo[1] : 0.0f;
    for (int i = 0; i < count; ++i) {
        // Fires start within s of the centre and in the lowest 0.3 of the height, or at ground
        // position when there are no bounds.
        const vector3<float> at{m_position.x + m_random.GetRandomFloat(-s, s),
                                m_position.y + m_random.GetNormalizedRandomFloat() * 0.3f * height,
                                m_position.z + m_random.GetRandomFloat(-s, s)};
        effects.StartEffect(kEffectFire, at, up, 0);
        effects.StartEffect(kEffectDust, at, up, 0);
    }
    RTSUnitSounds::Sounds().PlaySound3D(kSoundCollapseFirst + static_cast<int>(m_random.Mix() & 1u), m_position);
    // A collapse shakes the camera like a blown-apart wall.
    if (IExplosionServices* services = GetExplosionServices()) services->Shake(1.0f, 350, m_position);
}

// The point is set in both cases; false means that it is merely the building's own position, for
// want of bounds.
bool C_RTSBuilding::RandomPointInside(vector3<float>* point) {
    float hi[3], lo[3];
    if (!GetWorldBounds(hi, lo)) {
        *point = m_position;
        return false;
    }
    auto within = [this](float a, float b) {
        // Keeps a margin of 1 from each wall: sides at 10 and 18 give 11 to 17. A side of 2 or
        // less has no room for it and yields its middle.
        const float lo1 = a + 1.0f, hi1 = b - 1.0f;
        return lo1 < hi1 ? m_random.GetRandomFloat(lo1, hi1) : (a + b) * 0.5f;
    };
    point->x = within(lo[0], hi[0]);
    point->z = within(lo[2], hi[2]);
    float floor;
    // Probes from the top of the bounds; where the model gives no height the terrain's is used.
    if (GetModelHeightAt({point->x, hi[1], point->z}, 0.0f, &floor))
        point->y = floor;
    else
        point->y = C_Mapa::GetInstancePtr()->GetTerrainHeight(point->x, point->z);
    return true;
}

void C_RTSBuilding::ThrowOutOccupants() {
    for (T_BuildingWindow& w : m_windows) {
        C_RTSBaseUnit* soldier = w.occupantHandle.IsSet() ? w.occupantHandle.GetUnit()
                                 : (w.occupant >= 0 && RTSObjectManager::IsCreated()
                                        ? RTSObjectManager::GetInstancePtr()->GetUnit(w.occupant)
                                        : nullptr);
        // The loss equals the full life of 100 that HealMostWounded measures wounds against.
        if (soldier && !soldier->IsDestroyed()) soldier->ModifyLife(-100.0f);
        // A body hanging in the opening is laid on the floor, since the wall that held it may be
        // gone.
        if (C_RTSBaseUnit* body = w.bodyHandle.GetUnit()) {
            vector3<float> at;
            RandomPointInside(&at);
            body->SetPosition(at);
            if (C_RTSInfantryUnit* fallen = RTSCasts::GetInfantryUnit(body)) fallen->ChangeAnimation(kDeadFromRearFall, 0, 25.0f);
        }
    }
    // Works on a copy, because a dying soldier may be taken out of the list while the loop runs.
    for (const T_BuildingInside& inside : std::vector<T_BuildingInside>(m_insideUnits)) {
        C_RTSBaseUnit* unit = inside.handle.IsSet() ? inside.handle.GetUnit()
                              : (RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetUnit(inside.unitId)
                                                               : nullptr);
        if (!unit || unit->IsDestroyed()) continue;
        // Shown and moved before the life is taken, so that the death happens in view and at the
        // new place.
        unit->SetVisible(true);
        vector3<float> at;
        RandomPointInside(&at);
        unit->SetPosition(at);
        unit->ModifyLife(-100.0f);
    }
}

void C_RTSBuilding::BreakWindow(int slot) {
    // Tested again here although QueueBrokenWindow already checks it, because the method also
    // takes a slot from other callers.
    if (slot < 0 || slot >= GetWindowCount()) return;
    T_BuildingWindow& w = m_windows[static_cast<std::size_t>(slot)];
    const int group = BuildingDebrisGroup(m_master);
    for (T_BuildingLeaf* leaf : {&w.leaves[0], &w.leaves[1], &w.shutters[0], &w.shutters[1]}) {
        if (!leaf->IsPresent()) continue;
        // Shutters disappear without debris; a glass leaf throws pieces about one time in ten.
        if (leaf != &w.shutters[0] && leaf != &w.shutters[1] && m_random.GetNormalizedRandomFloat() > 0.9f)
            BuildingThrowPieces(static_cast<int>(m_random.Mix() & 3u) + 2, group, leaf->position, leaf->direction,
                                std::numbers::pi_v<float> * 0.5f, 10.0f, 0.5f, 0);
        leaf->node->SetVisible(false);
        if (leaf->lod1) leaf->lod1->SetVisible(false);
    }
    RTSUnitSounds::Sounds().PlaySound3D(kSoundGlassFirst + static_cast<int>(m_random.Mix() % 3u), m_position);
}

void C_RTSBuilding::ThrowDebris(const vector3<float>& point, const vector3<float>& direction, float unused, float power) {
    (void)unused;
    if (!std::isfinite(power)) return;
    // The count is drawn between 0.05 and 0.2 of the power, both held within 1 to 10. Power 100
    // gives 5 to 10 pieces, power 10 gives 1 or 2, and from 200 upwards it is 10. Using a as the
    // lower limit of b keeps the range from turning round.
    const float a = std::clamp(power * 0.05f, 1.0f, 10.0f);
    const float b = std::clamp(power * 0.2f, a, 10.0f);
    const int low = static_cast<int>(a);
    const int span = std::max(1, static_cast<int>(b) - low + 1);
    BuildingThrowPieces(low + static_cast<int>(m_random.Mix() % static_cast<std::uint32_t>(span)), BuildingDebrisGroup(m_master),
                        point, direction, std::numbers::pi_v<float>, 15.0f, 0.5f, 1);
}
