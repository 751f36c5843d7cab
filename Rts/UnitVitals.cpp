// Life, experience, fuel, ammunition and morale of a battle unit: how they change and the AI events
// the changes raise.
#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Comun/InterfaceMath.h"
#include "Config/Config.h"
#include "Rts/BaseUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitSounds.h"

namespace {

// Shared by all units; while it is null, UpdateMorale works with a ratio of 1.0.
C_RTSBaseUnit::InfluenceRatioFunction g_influenceRatio = nullptr;

// Lets the vitals work before the object manager exists, when the fallback stands in for the
// configured constant.
float VitalsConstant(const char* name, float fallback) {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetConstants().Get(name, fallback)
                                         : fallback;
}

}  // namespace

void C_RTSBaseUnit::SetInfluenceRatioFunction(InfluenceRatioFunction function) { g_influenceRatio = function; }

// Life runs from 0 to 100 and delta is added to it, negative for damage. The order matters: the
// hit is recorded first, then the events go out, and only then is life settled at its limits or
// the unit destroyed.
void C_RTSBaseUnit::ModifyLife(float delta, CRTSBaseObject* attacker, const vector3<float>* point) {
    // A damage figure that is not a number would poison life for the rest of the battle.
    if (!std::isfinite(delta)) return;
    if (!C_Config::GetInstancePtr()->ACTIVE_LIFE || IsDead()) return;
    const vector3<float> where = point ? *point : m_position;
    const std::uint32_t now = Now();
    if (delta < 0.0f) {
        m_timeStamps.RecordHit(now, attacker, where);
        C_RTSBaseUnit* shooter = attacker && attacker->GetObjectKind() == 0 ? attacker->AsBaseUnit() : nullptr;
        // Hits on oneself or on a unit of the same army earn the shooter no score.
        if (shooter && shooter != this && shooter->GetArmyId() != m_armyId) shooter->GetTimeStamps().RecordScore();
    }
    // Tested before the addition, so healing a unit already at 100 does not set the flag.
    if (delta > 0.0f && m_life < 100.0f) m_lifeRaised = true;
    m_life += delta;
    if (delta != 0.0f) {
        // The event carries the delta asked for, not the change that remains: life 95 with delta
        // 20 posts 20 and ends at 100. Life is still unclamped while the event is posted.
        AI::Event event(AI::Event::LIFE_LEVEL_CHANGE, this);
        event.object = RTSObjectHandle(attacker);
        event.number = delta;
        event.pos3D = where;
        PostEvent(event);
    }
    // The constant is a fraction, so 0.25 means life below 25. Every damaging hit that leaves life
    // under the limit posts the event, not just the one that crosses it.
    if (delta < 0.0f && m_life < VitalsConstant("LOW_LIFE_LEVEL_PERCENTAGE", 0.0f) * 100.0f)
        PostEvent(AI::Event(AI::Event::LOW_LIFE_LEVEL, this));
    if (m_life <= 0.0f) {
        const auto* shooter = attacker && attacker->GetObjectKind() == 0 ? dynamic_cast<const C_RTSBaseUnit*>(attacker) : nullptr;
        // In game mode 1 a general cannot be killed by an air unit's hit; he is left with 1 life.
        if (C_Config::GetInstancePtr()->gameMode == 1 && m_unitType == UNIT_TYPE_GENERAL && shooter &&
            shooter->GetUnitClass() == UNIT_CLASS_AIR) {
            m_life = 1.0f;
        } else {
            m_life = 0.0f;
            // Aircraft fall on their own and are destroyed when they hit the ground.
            if (m_unitClass != UNIT_CLASS_AIR) Destroy(true);
        }
    }
    if (m_life > 100.0f) m_life = 100.0f;
}

// Sets life outright: no event, no hit record, no look at ACTIVE_LIFE and no Destroy. Reaching 0
// marks the unit dead and stops it, and a later value above 0 does not take that mark away here.
void C_RTSBaseUnit::SetLife(float life) {
    if (!std::isfinite(life)) return;
    m_life = std::clamp(life, 0.0f, 100.0f);
    if (m_life <= 0.0f) {
        SetDead(true);
        m_speed = 0.0f;
    }
}

void C_RTSBaseUnit::SetMorale(float morale) {
    if (std::isfinite(morale)) m_morale = std::clamp(morale, 0.0f, 100.0f);
}

// Experience is held within 0..500, so 450 plus 100 ends at 500.
void C_RTSBaseUnit::AddExperience(float delta) {
    if (std::isfinite(delta)) m_experience = std::clamp(m_experience + delta, 0.0f, 500.0f);
}

void C_RTSBaseUnit::AddFuel(float delta) {
    if (!std::isfinite(delta)) return;
    // Aircraft burn fuel even while the fuel rule is switched off.
    if (!C_Config::GetInstancePtr()->ACTIVE_FUEL && m_unitClass != UNIT_CLASS_AIR) return;
    if (delta > 0.0f && m_fuel < 100.0f) m_fuelRaised = true;
    m_fuel += delta;
    // Every call that ends at or below 0 posts the event and asks for the voice again, not just
    // the call that empties the tank.
    if (m_fuel <= 0.0f) {
        m_fuel = 0.0f;
        PostEvent(AI::Event(AI::Event::OUT_OF_FUEL, this));
        RTSUnitSounds::PlayLocalVoice(*this, unitsound::kVoiceOutOfFuelFirst, unitsound::kVoiceOutOfFuelLast);
    } else if (m_fuel > 100.0f) {
        m_fuel = 100.0f;
    }
}

// Works as AddFuel does, but the switched-off rule has no exception for aircraft.
void C_RTSBaseUnit::AddAmmo(float delta) {
    if (!std::isfinite(delta)) return;
    if (!C_Config::GetInstancePtr()->ACTIVE_AMMO) return;
    if (delta > 0.0f && m_ammunition < 100.0f) m_ammoRaised = true;
    m_ammunition += delta;
    if (m_ammunition <= 0.0f) {
        m_ammunition = 0.0f;
        PostEvent(AI::Event(AI::Event::OUT_OF_AMMO, this));
        RTSUnitSounds::PlayLocalVoice(*this, unitsound::kVoiceOutOfAmmoFirst, unitsound::kVoiceOutOfAmmoLast);
    } else if (m_ammunition > 100.0f) {
        m_ammunition = 100.0f;
    }
}

float C_RTSBaseUnit::GetEffectiveMorale() const {
    if (!m_character || !m_character->IsVorodan()) return m_morale;
    // The bonus scales only the value returned; m_morale stays as it was. Morale 90 with a bonus
    // of 1.2 reads as 100, not 108.
    return std::clamp(m_morale * m_character->GetCharacterBonus(CBonus::MORALE), 0.0f, 100.0f);
}

float C_RTSBaseUnit::GetExperienceScaledValue() const {
    const float base = m_record ? GetUnitValue(m_record) : 0.0f;
    // Each experience level adds a fifth of the base value: base 50 at level 3 gives 80. A unit
    // without a record is worth 0.
    return base * (1.0f + 0.2f * static_cast<float>(GetExperienceLevel()));
}

// ---- The morale update

float C_RTSBaseUnit::SampleNeighbourMorale() {
    // The four straight directions are tried before the diagonals, so neighbours in line are found
    // first.
    static constexpr int kDirections[8][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, -1}, {-1, -1}, {1, 1}};
    C_Mapa* map = C_Mapa::GetInstancePtr();
    const int cx = static_cast<int>(m_position.x), cz = static_cast<int>(m_position.z);
    int finds = 0, directions = 0;
    float sum = 0.0f;
    // The first direction starts 2 to 4 cells out. Later draws of 1 to 3 overwrite stride, and the
    // last one becomes the next direction's starting distance.
    int stride = static_cast<int>(m_randomizer.GetRandomInt(2, 4));
    for (const auto& d : kDirections) {
        if (finds >= 2) break;
        ++directions;
        int distance = stride;
        for (;;) {
            const int x = cx + d[0] * distance, z = cz + d[1] * distance;
            if (std::abs(x - cx) > 12 || std::abs(z - cz) > 12) break;
            const T_MapCell* cell = map->GetCell(x, z);
            // A cell off the map or without a unit ends the direction; the walk goes further out
            // only past a unit that is not of this nation.
            if (!cell || !cell->Has(mapcell::kUnit)) break;
            const auto* other = dynamic_cast<const C_RTSBaseUnit*>(cell->FindOtherUnit(this));
            if (other && other->GetNation() == m_nation) {
                sum += other->GetEffectiveMorale();
                ++finds;
                break;
            }
            stride = static_cast<int>(m_randomizer.GetRandomInt(1, 3));
            distance += stride;
        }
    }
    if (finds == 0) return 0.0f;
    const float pair = finds == 2 ? 1.0f : 0.0f;
    // Two finds earn a bonus that shrinks with the directions tried. With morale 80 and 60 found
    // within three directions it is 2 / 3 x 10 = 6.7, giving (6.7 + 140) / 2 = 73.3. A single find
    // returns just its own morale.
    return (2.0f / static_cast<float>(directions) * pair * 10.0f + sum) / static_cast<float>(finds);
}

void C_RTSBaseUnit::UpdateMorale(std::uint32_t now, std::uint32_t elapsedMs) {
    if (!C_Config::GetInstancePtr()->ACTIVE_MORAL || IsDead()) return;
    // A stamp still ahead of the clock is not yet due (the first update comes 3000..6000 ms in).
    if (static_cast<std::int32_t>(now - m_nextMoraleUpdate) <= static_cast<std::int32_t>(kMoraleInterval)) return;
    // The stamp holds the time of this run; the signed difference above stays right when the
    // millisecond clock wraps.
    m_nextMoraleUpdate = now;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // Off the map, morale keeps its old value, but the retreat test below still runs.
    if (map->GetCell(static_cast<int>(m_position.x), static_cast<int>(m_position.z))) {
        const float base = std::clamp(m_life * 0.2f, 0.0f, 20.0f);
        float m;
        if (m_timeStamps.InCombatWithin(now, kCombatWindow)) {
            // h and s are the times since the last hit taken and the last shot fired, each capped
            // at the window. Hit a quarter of the window ago and having fired half a window ago
            // gives (0.25 - 0.5) x 10 = -2.5; firing without being hit raises morale.
            const float h = m_timeStamps.HasBeenHit() ? static_cast<float>(std::min(now - m_timeStamps.GetLastHitTime(), kCombatWindow))
                                                      : static_cast<float>(kCombatWindow);
            const float s = m_timeStamps.HasShot() ? static_cast<float>(std::min(now - m_timeStamps.GetLastShotTime(), kCombatWindow))
                                                   : static_cast<float>(kCombatWindow);
            m = base + std::clamp((h - s) / static_cast<float>(kCombatWindow) * 10.0f, -10.0f, 10.0f);
        } else {
            m = base + 10.0f;
        }
        m = std::clamp(m, 1.0f, 100.0f);
        if (IsArmed()) m *= 1.1f;
        const int formation = GetFormationType();
        if (formation == 0) m *= 1.1f;
        if (formation == 1) m *= 1.05f;
        const int level = GetExperienceLevel();
        if (level > 0) m *= 1.0f + 0.1f * static_cast<float>(level);
        m = std::clamp(m * 0.8f + m_baseMorale * 0.2f, 0.0f, 100.0f);
        // Neighbours weigh a quarter: 80 around a unit at 60 gives 65. With none found the sample
        // is 0, so an isolated unit keeps three quarters.
        m = (SampleNeighbourMorale() + 3.0f * m) / 4.0f;
        const float ratio = std::clamp(g_influenceRatio ? g_influenceRatio(*this) : 1.0f, 0.01f, 2.0f);
        const float limit = 2.0f * static_cast<float>(elapsedMs);
        // The new value leans on the old one. With ratio 1, m 50, base morale 40 and morale 60,
        // the sum is 17 + 2 + 36 = 55, a change of -5. The limit is 2 points per elapsed
        // millisecond.
        const float change =
            std::clamp(ratio * m * 0.34f + m_baseMorale * 0.05f + m_morale * 0.6f - m_morale, -limit, limit);
        m_morale = std::clamp(m_morale + change, 0.0f, 100.0f);
        if (m_unitType == UNIT_TYPE_PARATROOPER) m_morale *= 1.4f;
    }
    if (m_morale < kMoraleFloor && !InRetreat()) {
        vector3<float> point;
        if (GetRetreatPoint(&point)) {
            const float dx = point.x - m_position.x, dz = point.z - m_position.z;
            // Near the map's edge the clamped point may lie too close to be worth a retreat, and
            // then nothing is posted.
            if (std::sqrt(dx * dx + dz * dz) > VitalsConstant("MIN_DISTANCE_TACTICAL_RETREAT", 0.0f)) {
                AI::Event event(AI::Event::RETREAT, this);
                event.pos3D = point;
                PostEvent(event);
            }
        }
    }
}

bool C_RTSBaseUnit::GetRetreatPoint(vector3<float>* point) {
    // Away from the enemies in sight, else back the way the unit faces.
    vector3<float> away{-std::sin(m_heading), 0.0f, -std::cos(m_heading)};
    m_mec.GetEscapeDirection(&away);
    constexpr float kRetreatDistance = 50.0f;
    *point = {m_position.x + away.x * kRetreatDistance, m_position.y, m_position.z + away.z * kRetreatDistance};
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // Without this test an unsized map would give clamp an upper bound below its lower one, which
    // is undefined. Half a metre of margin keeps the point inside the border cells.
    if (map->GetSizeX() > 0) {
        point->x = std::clamp(point->x, 0.5f, static_cast<float>(map->GetSizeX()) - 0.5f);
        point->z = std::clamp(point->z, 0.5f, static_cast<float>(map->GetSizeZ()) - 0.5f);
    }
    return true;
}
