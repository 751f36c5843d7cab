/*
 * Takes a mine from its map cell through triggering to its blast. Lay registers it, SetOff only
 * notes the time, and Update, called each frame, removes it and creates the explosion once the
 * wait is over. ApplyExplosion can trigger a mine but never blasts it directly, so a chain of
 * mines unrolls over later updates instead of recursing. Delay and blast chance draw from one
 * random stream per mine.
 */
#include "Rts/Mines.h"

#include <cmath>

#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Rts/BattleConstants.h"
#include "Rts/Mapa.h"
#include "Rts/MineActions.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitNetwork.h"

namespace {

bool MineFinitePoint(const vector3<float>& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

std::uint32_t MineNow() { return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleTime() : 0u; }

}  // namespace

// ---- CRTSMine

CRTSMine::CRTSMine() : CRTSBaseObject(2, -1, 0) {}

// Takes the mine off its cell, so the map isn't left pointing at a destroyed object.
CRTSMine::~CRTSMine() { ReleaseFromWorld(); }

void CRTSMine::Seed() {
    const std::uint32_t seed = RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleSeed() : 0u;
    // Apart from the units' streams, which use the plain id.
    m_random.SetState(seed ^ 0x6D696E65u, static_cast<std::uint32_t>(GetId()) * 2654435761u + 1u, 0x85EBCA6Bu);
    m_random.Mix();
}

bool CRTSMine::Lay(int id, const vector3<float>& position, const T_MineData& data) {
    if (!MineFinitePoint(position) || position.x < 0.0f || position.z < 0.0f) return false;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    const T_MapCell* cell = map->GetCell(static_cast<int>(position.x), static_cast<int>(position.z));
    // One scenario object or mine a cell.
    if (!cell || cell->Has(mapcell::kScenario)) return false;
    SetId(id);
    m_position = position;
    m_data = data;
    m_triggered = false;
    m_removed = false;
    m_triggerTime = 0;
    SetDead(false);
    // Must follow SetId, because the seed is built from the id.
    Seed();
    map->AddMineToCell(static_cast<int>(position.x), static_cast<int>(position.z), this);
    m_onMap = true;
    return true;
}

void CRTSMine::ReleaseFromWorld() {
    if (!m_onMap) return;
    // The cell is worked out from m_position, which must therefore not change while the mine is
    // registered.
    C_Mapa::GetInstancePtr()->RemoveMineFromCell(static_cast<int>(m_position.x), static_cast<int>(m_position.z), this);
    m_onMap = false;
}

void CRTSMine::SetId(std::int32_t id) {
    // Remembered here because ReleaseFromWorld clears m_onMap; the mine leaves its cell under the
    // old id and returns under the new one.
    const bool onMap = m_onMap;
    if (onMap) ReleaseFromWorld();
    CRTSBaseObject::SetId(id);
    if (onMap) {
        C_Mapa::GetInstancePtr()->AddMineToCell(static_cast<int>(m_position.x), static_cast<int>(m_position.z), this);
        m_onMap = true;
    }
}

void CRTSMine::Trigger() { SetOff(MineNow()); }

bool CRTSMine::SetOff(std::uint32_t now) {
    if (m_triggered || m_removed) return false;
    m_triggered = true;
    m_triggerTime = now;
    return true;
}

bool CRTSMine::Update() {
    if (!m_triggered || m_removed) return false;
    // Unsigned subtraction stays right when the clock wraps past its largest value.
    const std::uint32_t elapsed = MineNow() - m_triggerTime;
    const std::int32_t delay = RTSConstants::TIME_DELAY_DETONATE;
    // The random part, 0 to 1000, is drawn anew on each call. With a delay of 500 and 900 elapsed,
    // draws 0 to 399 set off the blast; beyond 1500 any draw does. A negative delay counts as
    // zero.
    const std::uint32_t wait = (delay > 0 ? static_cast<std::uint32_t>(delay) : 0u) + m_random.Mix() % 1001u;
    if (!(elapsed > wait)) return false;
    // Off the map before the blast: it must not set itself off again.
    Remove();
    // Remove leaves m_position untouched, so the blast still knows its place.
    T_ExplosionRequest request;
    request.position = m_position;
    request.kind = kExplosionKind;
    request.damaging = true;
    CVisualEffectsManager::GetInstancePtr()->CreateExplosion(request);
    return true;
}

void CRTSMine::Remove() {
    if (m_removed) return;
    ReleaseFromWorld();
    m_removed = true;
    SetDead(true);
}

void CRTSMine::ApplyExplosion(const vector3<float>& point, float damage, int radius) {
    if (m_triggered || m_removed || RTSUnitNetwork::IsClient()) return;
    if (radius <= 0 || !MineFinitePoint(point) || !std::isfinite(damage)) return;
    const float d = (point - m_position).Length();
    const float r = static_cast<float>(radius);
    if (d > r) return;
    // Damage falls off linearly to zero at the radius: 100 damage with radius 4 at distance 1
    // counts as 75. It must exceed the threshold, not just equal it.
    if (!((1.0f - d / r) * damage > RTSConstants::DAMAGE_DETONATE_MINE)) return;
    // One chance in eleven, drawn only for blasts that were strong enough.
    if (m_random.Mix() % kBlastDraws != 0u) return;
    if (RTSUnitNetwork::IsServer())
        if (const int index = RTSMines::IndexOf(this); index >= 0) RTSUnitNetwork::Network().SendRemoveMine(index, true);
    Trigger();
}

void CRTSMine::GetPosition(float* x, float* y, float* z) const {
    *x = m_position.x;
    *y = m_position.y;
    *z = m_position.z;
}
