/*
 * Moves a thrown soldier in clamped time steps. Each step applies the acceleration, tests the
 * ground, then tests the objects of the map cell he enters, and finally writes the position to the
 * unit and the height to its model. The ray helper moves the position and reports roof or wall
 * contact, which the step turns into a change of velocity. The object manager owns the flights and
 * drops one when its step answers false. The flight time estimate repeats the fall against the
 * terrain alone and touches no live flight.
 */
#include "Rts/InfantryPhysic.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"

namespace {

// Bounce factors: the ground, a roof and a wall.
constexpr float kGroundBounce = -0.25f;
constexpr float kGroundDrag = 0.25f;
constexpr float kRestSpeed = 1.0f;
constexpr float kRoofBounce = -0.05f;
constexpr float kWallBounce = 0.25f;
constexpr float kLift = 0.1f;
constexpr float kScenarioRayReach = 1000.0f;

struct T_PhysicHit {
    bool top = false;
    bool wall = false;
};

// Casts the ray (unit direction d from o) against each object; each hit moves p just off the
// surface it met.
void PhysicRayAgainst(const std::vector<CRTSBaseObject*>& objects, const CRTSBaseObject* self, const vector3<float>& o,
                      const vector3<float>& d, float reach, vector3<float>* p, bool* collided, T_PhysicHit* hit) {
    const float dir[3] = {d.x, d.y, d.z};
    const float origin[3] = {o.x, o.y, o.z};
    for (const CRTSBaseObject* object : objects) {
        if (object == self) continue;
        float distance = 0.0f, normal[3] = {0.0f, 1.0f, 0.0f};
        if (!object->IntersectRay(dir, origin, reach, -1, false, &distance, normal)) continue;
        const vector3<float> n{normal[0], normal[1], normal[2]};
        *p = o + d * distance + n * kLift;
        *collided = true;
        // For a unit normal, the distance to straight up stays below 1 while the surface tilts
        // less than 60 degrees. A flat roof gives 0 and a vertical wall about 1.41.
        if ((n - vector3<float>{0.0f, 1.0f, 0.0f}).Length() < 1.0f)
            hit->top = true;
        else
            hit->wall = true;
    }
}

// Where the step ends: the unit's position (not registered on the map cells while it flies) and its
// model's height.
void PlaceBody(C_RTSInfantryUnit* soldier, const vector3<float>& p) {
    soldier->SetPosition(p);
    if (CDynamicObject* model = soldier->GetModel()) {
        vector3<float> at = model->GetPosition();
        at.y = soldier->GetPositionVector().y;
        model->SetPosition(at);
    }
}

}  // namespace

CRTSInfantryPhysic::CRTSInfantryPhysic(C_RTSInfantryUnit* soldier, const vector3<float>& start)
    : unit(soldier), velocity(start) {}

// Resolves the handle on every call; Update takes null to mean that the soldier is gone and ends
// the flight.
C_RTSInfantryUnit* CRTSInfantryPhysic::GetUnit() const { return RTSCasts::GetInfantryUnit(unit.GetUnit()); }

bool CRTSInfantryPhysic::Update(std::uint32_t elapsedMs) {
    C_RTSInfantryUnit* soldier = GetUnit();
    if (!soldier) return false;
    // A frame of 2000 ms moves the body by 0.5 s only.
    const float dt = static_cast<float>(std::min(elapsedMs, kMaxStepMs)) * 0.001f;
    // Velocity changes before position, as in EstimateFlightTime: from rest, 50 ms gives -0.49 of
    // speed and a drop of 0.0245 in that same step.
    velocity += acceleration * dt;
    const vector3<float> from = soldier->GetPositionVector();
    vector3<float> p = from + velocity * dt;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    const int cx = static_cast<int>(p.x), cz = static_cast<int>(p.z);
    const float h = map->GetTerrainHeight(p.x, p.z);
    CDynamicObject* model = soldier->GetModel();
    // The ground test uses the model's height, which can differ from the unit's until PlaceBody
    // levels them.
    const float footOffset = model ? model->GetPosition().y - from.y : 0.0f;
    if (h >= p.y + footOffset) {
        velocity.y *= kGroundBounce;
        velocity.x *= kGroundDrag;
        velocity.z *= kGroundDrag;
        // Rest is judged after the damping: a straight fall at 3 rebounds at 0.75 and ends here,
        // while one at 8 rebounds at 2 and flies on.
        if (velocity.Length() < kRestSpeed) {
            p.y = h;
            PlaceBody(soldier, p);
            return false;
        }
        p.y = h + kLift;
    }
    if (const T_MapCell* cell = map->GetCell(cx, cz)) {
        const CRTSBaseObject* building = soldier->GetAssignedBuilding();
        // His own building does not stop him on the way out; after the first collision that
        // exception no longer applies.
        const bool testScenario =
            collided || (cell->Has(mapcell::kScenario) && !(building && cell->HasObject(building)));
        const bool testUnits = cell->Has(mapcell::kUnit) && cell->FindOtherUnit(soldier) != nullptr;
        if (testScenario || testUnits) {
            const vector3<float> towards = p - from;
            const float length = towards.Length();
            if (length > 0.0f) {
                const vector3<float> d = towards * (1.0f / length);
                T_PhysicHit hit;
                std::vector<CRTSBaseObject*> objects;
                if (testScenario) {
                    cell->GetScenarioObjects(&objects);
                    PhysicRayAgainst(objects, soldier, from, d, kScenarioRayReach, &p, &collided, &hit);
                }
                if (testUnits) {
                    objects.clear();
                    cell->GetUnits(&objects);
                    PhysicRayAgainst(objects, soldier, from, d, length, &p, &collided, &hit);
                }
                // One step can meet both a roof and a wall, and both responses then apply in turn:
                // x 4 and y -8 become 1 and 0.4, then -0.25 and 0.1.
                if (hit.top) {
                    velocity.y *= kRoofBounce;
                    velocity.x *= kWallBounce;
                    velocity.z *= kWallBounce;
                }
                if (hit.wall) {
                    velocity.x = -velocity.x * kWallBounce;
                    velocity.z = -velocity.z * kWallBounce;
                    velocity.y *= kWallBounce;
                }
            }
        }
    }
    PlaceBody(soldier, p);
    return true;
}

int CRTSInfantryPhysic::EstimateFlightTime(vector3<float> position, vector3<float> velocity) {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    int t = 0;
    for (int round = 0; round < kEstimateMaxRounds; ++round) {
        // 0.49 is 9.8 times 0.05 s. Dropped from rest 1 above flat ground, a body takes 9 rounds,
        // so 450 ms.
        velocity.y -= 0.49f;
        position += velocity * 0.05f;
        t += kEstimateStepMs;
        if (position.y <= map->GetTerrainHeight(position.x, position.z)) break;
    }
    return t;
}

// ---- The object manager's flights

void RTSObjectManager::AddInfantryPhysic(C_RTSInfantryUnit* unit, const vector3<float>& velocity) {
    // A velocity that is not a number would fail both the ground and the rest comparison, so such
    // a flight would never end.
    if (!unit || !std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z)) return;
    m_physics.push_back(std::make_unique<CRTSInfantryPhysic>(unit, velocity));
}

void RTSObjectManager::ControlInfantryPhysics(std::uint32_t elapsedMs) {
    // Erasing shifts the next flight into slot i, so the index advances only past a flight that is
    // kept.
    for (std::size_t i = 0; i < m_physics.size();) {
        if (m_physics[i]->Update(elapsedMs))
            ++i;
        else
            m_physics.erase(m_physics.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
