/*
 * Flies the battle's projectiles from launch to impact. One lazily created manager keeps a master
 * model per projectile type and a table of reusable slots; a launch clones the master into a free
 * slot, and each update moves the live projectiles and then tests the stretch just flown against
 * objects, terrain and water. A hit raises the explosion, informs the shooter and target where
 * objects are involved, goes into a short hit log and frees the slot. Models must be loaded or set
 * before a launch can succeed. Slot numbers are the handles given to callers, and they are reused
 * after a release.
 */
#include "Rts/BulletManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Comun/FixedDataManager.h"
#include "Comun/Quaternion.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelShaders.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Rts/ObjectManager.h"
#include "Rts/ScenarioObjects.h"
#include "Services/Log.h"

namespace {

CRTSBulletManager* g_bulletManager = nullptr;

// Vectors this short count as zero: no heading is derived from them and no ray is cast along them.
constexpr float kTiny = 0.00001f;
// Data pack of the projectiles' textures; model pack of their models.
constexpr int kBulletTexturePack = 9;
constexpr int kBulletModelPack = 4;
// The object manager's detail distances of external objects serve the projectiles.
constexpr int kBulletLODDistances = 12;
constexpr std::uint32_t kEffectFlags = 67174915u;
constexpr int kShellTrail = 32;
constexpr int kRocketTrail = 33;
// Explosion kinds by what was struck. The chosen one goes into the explosion request and into the
// hit record.
constexpr int kUnitHitExplosion = 14;
constexpr int kStructureHitExplosion = 12;
constexpr int kSmallExplosion = 9;
constexpr int kObjectHitExplosion = 8;
constexpr int kShellGroundExplosion = 10;
constexpr int kBombGroundExplosion = 11;
constexpr int kBombWhistle = 65;
constexpr float kDefaultBombSlowing = 1.0f;

bool IsGrenade(int type) { return type >= BULLET_GRENADE_FIRST && type <= BULLET_GRENADE_LAST; }
bool IsMortarShell(int type) { return type >= BULLET_MORTAR_FIRST && type <= BULLET_MORTAR_LAST; }
bool IsRocket(int type) { return type >= BULLET_ROCKET_FIRST && type <= BULLET_ROCKET_LAST; }

_TQUATERNION AboutX(float angle) {
    _TQUATERNION q;
    q.FromAxisAngle(vector3<float>{1.0f, 0.0f, 0.0f}, angle);
    return q;
}

// A zero vector comes back unchanged, which avoids dividing by its length.
vector3<float> Normalised(const vector3<float>& v) {
    const float l = v.Length();
    return l > 0.0f ? v * (1.0f / l) : v;
}

float Constant(const char* name, float fallback) {
    if (!RTSObjectManager::IsCreated()) return fallback;
    return RTSObjectManager::GetInstancePtr()->GetConstants().Get(name, fallback);
}

void Explode(const vector3<float>& point, int kind, C_RTSBaseUnit* shooter, int weapon) {
    T_ExplosionRequest request;
    request.position = point;
    request.kind = kind;
    request.damaging = true;
    request.unit = shooter;
    request.weapon = weapon;
    CVisualEffectsManager::GetInstancePtr()->CreateExplosion(request);
}

void ShakeAndSound(const vector3<float>& point, float intensity, int ms, int sound) {
    if (IExplosionServices* services = GetExplosionServices()) {
        services->Shake(intensity, ms, point);
        services->PlaySound3D(sound, point);
    }
}

void PlaySoundAt(int sound, const vector3<float>& point) {
    if (IExplosionServices* services = GetExplosionServices()) services->PlaySound3D(sound, point);
}

// Looks the effects manager up without creating it, so callers must allow for null and go on
// without a trail.
CVisualFXManager* Effects() { return CVisualFXManager::IsCreated() ? CVisualFXManager::GetInstancePtr() : nullptr; }

// The fighting side of a unit's army; -1 for a unit without one.
int FightingSide(const C_RTSBaseUnit* unit) {
    // Two units without an army both yield -1 and therefore compare as the same side in the impact
    // test.
    const RTSArmy* army = unit->GetArmy();
    return army ? army->GetFightingSide() : -1;
}

void HitUnit(C_RTSBaseUnit* unit, C_RTSBaseUnit* shooter, int weapon, const vector3<float>& point,
             const vector3<float>& normal) {
    unit->OnProjectileHit(point, normal, 0);
    shooter->OnShotImpact(unit, weapon, point);
}

// A soldier firing from a window does not hit his own building.
bool IsShootersBuilding(const C_RTSBaseUnit* shooter, const CRTSBaseObject* object) {
    // The cast helper wants a non-const pointer; the unit is only queried here.
    const C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(const_cast<C_RTSBaseUnit*>(shooter));
    return soldier && soldier->IsInBuilding() && soldier->GetAssignedBuilding() == object;
}

// The weapon argument is an index into the unit record's own weapon list, not a weapon id. A
// missing record or an index outside the list gives null.
const TF_RTSWeapon* WeaponRecord(const C_RTSBaseUnit* unit, int weapon) {
    const TF_RTSUnit* record = unit->GetRecord();
    if (!record || weapon < 0 || static_cast<std::size_t>(weapon) >= record->idarma.size()) return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetWeaponData(record->idarma[static_cast<std::size_t>(weapon)]);
}

// The structure takes the hit with the explosion kind and power of the shooter's weapon.
void HitStructure(CRTSBaseObject* object, C_RTSBaseUnit* shooter, int weapon, const vector3<float>& point,
                  const vector3<float>& normal) {
    // Valid only because the impact test has already found the scenario type to be a building or a
    // bridge. Without a weapon record the explosion kind passed on is 0.
    auto* structure = static_cast<C_RTSBaseScenarioObject*>(object);
    const TF_RTSWeapon* data = WeaponRecord(shooter, weapon);
    structure->OnProjectileImpact(point, normal, data ? data->tipoVEExplo : 0, shooter->GetWeaponPower(weapon));
}

void ShotImpactOnTarget(C_RTSBaseUnit* shooter, CRTSBaseObject* object, int weapon, const vector3<float>& point) {
    shooter->OnShotImpactOnTarget(object, weapon, point);
}

}  // namespace

// ---- CRTSBullet

CRTSBullet::CRTSBullet() = default;

// The body runs before the members are destroyed, so the model is still alive while it is taken
// out of the scene.
CRTSBullet::~CRTSBullet() { modelmasters::RemoveFromScene(object.get(), scene); }

// ---- The manager

CRTSBulletManager* CRTSBulletManager::GetInstance() {
    if (!g_bulletManager) g_bulletManager = new CRTSBulletManager();
    return g_bulletManager;
}

bool CRTSBulletManager::IsCreated() { return g_bulletManager != nullptr; }

void CRTSBulletManager::ReleaseInstance() {
    // The global is cleared before the delete, so IsCreated already answers false while the
    // destructor releases the projectiles.
    CRTSBulletManager* released = g_bulletManager;
    g_bulletManager = nullptr;
    delete released;
}

CRTSBulletManager::CRTSBulletManager() { LoadModels(); }

CRTSBulletManager::~CRTSBulletManager() { ReleaseAll(); }

// Starts from nothing: both the masters and the slots are dropped and rebuilt. A model file that
// cannot be read leaves a null master, and launches of that type then return -1 while the other
// types keep working.
void CRTSBulletManager::LoadModels() {
    m_models.clear();
    m_models.resize(BULLET_TYPE_COUNT);
    {
        CModelPackScope packs(kBulletTexturePack, kBulletModelPack);
        const RTSObjectManager* objects = RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr() : nullptr;
        const C_Config* config = C_Config::GetInstancePtr();
        // Each bit switches something off: normal mapping disabled gives 1, specular mapping
        // disabled gives 2, both disabled 3, both enabled 0.
        const int textureFlags = (config->ENABLE_NORMAL_MAPPING ? 0 : 1) | (config->SPECULAR_MAPPING ? 0 : 2);
        for (int i = 0; i < BULLET_TYPE_COUNT; ++i) {
            char path[64];
            std::snprintf(path, sizeof path, "RTS\\Models\\Bullet\\bullet%02d.e3d", i);
            const char* textures = i <= BULLET_GRENADE_LAST ? "RTS\\Textures\\Bullet\\" : "RTS\\Textures\\ObjExtInf\\";
            std::unique_ptr<CDynamicObject> model = modelmasters::ReadModelFile(path, textures);
            if (!model) continue;
            model->SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
            SetupModelShaders(model.get(), 3, textureFlags, nullptr);
            // Levels 0, 1 and 2 read the object manager's distances 12, 13 and 14; without that
            // manager each gets 1.
            for (int level = 0; level < 3; ++level)
                model->SetLODDistance(level, objects ? objects->GetLODDistance(kBulletLODDistances + level) : 1.0f);
            m_models[static_cast<std::size_t>(i)] = std::move(model);
        }
    }
    m_bullets.clear();
    // Slots begin as null pointers. The projectile behind one is allocated at its first launch and
    // kept for reuse afterwards.
    m_bullets.resize(kInitialSlots);
    m_firstFree = 0;
}

// Replaces one master, or disables launches of the type when given null. Projectiles already in
// flight keep their own clones.
void CRTSBulletManager::SetModel(int type, std::unique_ptr<CDynamicObject> master) {
    if (type < 0 || type >= BULLET_TYPE_COUNT) return;
    if (m_models.size() < BULLET_TYPE_COUNT) m_models.resize(BULLET_TYPE_COUNT);
    m_models[static_cast<std::size_t>(type)] = std::move(master);
}

CDynamicObject* CRTSBulletManager::GetModel(int type) const {
    // Checked against the table's real size, because ReleaseAll leaves it empty.
    if (type < 0 || static_cast<std::size_t>(type) >= m_models.size()) return nullptr;
    return m_models[static_cast<std::size_t>(type)].get();
}

// Returns the slot of the new projectile, or -1 when the type has no master or cloning fails. The
// number stands for this projectile only until its release; a later launch may take the same slot.
int CRTSBulletManager::Launch(int type, const vector3<float>& start, const vector3<float>& velocity,
                              C_RTSBaseUnit* shooter, int weapon, bool noImpactTest, float minGroundDistanceSq) {
    const CDynamicObject* master = GetModel(type);
    if (!master) return -1;
    // Every slot below the hint is taken: the first free slot lies at or after it.
    std::size_t slot = std::min(m_firstFree, m_bullets.size());
    while (slot < m_bullets.size() && m_bullets[slot] && !m_bullets[slot]->IsFree()) ++slot;
    if (slot == m_bullets.size()) m_bullets.resize(std::max<std::size_t>(m_bullets.size() + m_bullets.size() / 2, 1));
    // Bound only after the possible resize, which would leave an earlier reference pointing into
    // freed storage.
    std::unique_ptr<CRTSBullet>& b = m_bullets[slot];
    if (!b) b = std::make_unique<CRTSBullet>();
    b->object = modelmasters::CloneModel(*master);
    // Leaves before the hint and the launch count change, so the slot can still be found by the
    // next launch.
    if (!b->object) return -1;
    b->object->SetCastShadow(false);
    b->scene = modelmasters::AddToScene(b->object.get());
    // Keeps the rule that no free slot lies below the hint. With slots 0 to 3 taken the hint is 4;
    // releasing slot 1 lowers it to 1, the next launch takes 1 and sets 2, and the one after scans
    // past 2 and 3 to reach 4.
    m_firstFree = slot + 1;
    ++m_launched;
    Init(*b, static_cast<int>(slot), type, start, velocity, shooter, weapon, noImpactTest, minGroundDistanceSq);
    return static_cast<int>(slot);
}

// Slots are reused, so whatever the previous projectile left behind has to be overwritten here,
// including fields that Release does not touch, such as launched, weapon and the flown distance.
void CRTSBulletManager::Init(CRTSBullet& b, int slot, int type, const vector3<float>& start,
                             const vector3<float>& velocity, C_RTSBaseUnit* shooter, int weapon, bool noImpactTest,
                             float minGroundDistanceSq) {
    b.velocity = vector3<float>{};
    b.acceleration = vector3<float>{0.0f, kGravity, 0.0f};
    b.effect = -1;
    b.effectId = -1;
    b.firstFrame = true;
    b.slot = slot;
    b.type = type;
    b.shooter.Set(shooter);
    b.holdPhase = 0;
    b.weapon = weapon;
    b.noImpactTest = noImpactTest;
    b.launched = true;
    b.position = start;
    b.prevPosition = start;
    b.object->SetPosition(start);
    // Reads the type and turns the model, so both must be in place by now.
    SetDirection(b, velocity);
    if (type == BULLET_BOMB && GetRandomInt(0, 20) == 0) PlaySoundAt(kBombWhistle, start);
    // Grenades and mortar shells start held and wait for SetLaunched; their launch velocity is
    // already stored. Rockets start launched and are held only if SetLaunched is called with
    // false.
    if (IsGrenade(type) || IsMortarShell(type)) b.launched = false;
    // Shells always trail; rockets only when they are tested for impacts. Other types get -1, no
    // trail.
    const int trail = type == BULLET_SHELL ? kShellTrail : (IsRocket(type) && !noImpactTest ? kRocketTrail : -1);
    if (trail >= 0) {
        if (CVisualFXManager* effects = Effects()) {
            const vector3<float> at = b.object->GetPosition();
            const vector3<float> zero{};
            b.effect = effects->CreateEffect(-1, trail, &at, &zero, &zero, &zero, &zero, 0, 0.0f, kEffectFlags,
                                             type == BULLET_SHELL);
            // The id is kept beside the index so that later calls can tell whether the index still
            // stands for this projectile's trail.
            b.effectId = b.effect >= 0 ? effects->GetEffectId(b.effect) : -1;
        }
    }
    b.minGroundDistanceSq = minGroundDistanceSq;
    b.flownDistanceSq = 0.0f;
    b.startPosition = start;
}

// Stores the velocity in every case but turns the model only when there is a heading to follow.
// Grenades are left out because Move makes them tumble, and a near-zero velocity keeps the last
// rotation.
void CRTSBulletManager::SetDirection(CRTSBullet& b, const vector3<float>& velocity) {
    b.velocity = velocity;
    if (IsGrenade(b.type) || !b.object) return;
    if (velocity.Length() <= kTiny) return;
    const vector3<float> f = Normalised(velocity);
    // Horizontal and at right angles to the flight. For f = (0, 0, 1) it is (1, 0, 0), and the
    // cross product below then gives u = (0, 1, 0).
    const vector3<float> side{f.z, 0.0f, -f.x};
    _TQUATERNION rotation;
    // In vertical flight f.x and f.z are zero and side vanishes, so no basis can be built from it.
    if (side.Length() > kTiny) {
        const vector3<float> s = Normalised(side);
        const vector3<float> u = Normalised(Cross(f, s));
        rotation = QuaternionFromColumns(s, u, f);
    } else {
        rotation = AboutX(-geometry::HALF_PI);
    }
    if (IsMortarShell(b.type) || IsRocket(b.type)) rotation = MultiplyQuaternions(rotation, AboutX(-geometry::HALF_PI));
    b.object->SetRotation(rotation);
}

void CRTSBulletManager::Update(std::uint32_t elapsedMs) {
    const float dt = static_cast<float>(elapsedMs) * 0.001f;
    // A launch during the step (a held shell fired) may grow the slots: index, never iterate.
    for (std::size_t i = 0; i < m_bullets.size(); ++i) {
        // Growing the table moves the owning pointers, not the projectiles, so this pointer
        // outlives a launch made during the step. A projectile launched into a later slot is
        // stepped in this same pass.
        CRTSBullet* b = m_bullets[i].get();
        if (b && !b->IsFree()) Step(*b, dt, elapsedMs);
    }
}

void CRTSBulletManager::Step(CRTSBullet& b, float dt, std::uint32_t elapsedMs) {
    // Saved before the move, so the impact test covers the whole stretch flown in the step and a
    // fast projectile cannot jump over a thin object between two frames.
    b.prevPosition = b.position;
    Move(b, dt, elapsedMs);
    // Move may have released a held projectile, which leaves it without a model.
    if (b.object && !b.noImpactTest) ImpactTest(b);
}

void CRTSBulletManager::Move(CRTSBullet& b, float dt, std::uint32_t elapsedMs) {
    // A held projectile gets neither gravity nor movement; its hold function only decides whether
    // it stays.
    if (!b.launched) {
        if (IsGrenade(b.type))
            HoldGrenade(b, dt);
        else if (IsMortarShell(b.type))
            HoldMortarShell(b, dt);
        else if (IsRocket(b.type))
            HoldRocket(b);
        return;
    }
    // The velocity changes first and the new value moves the projectile. Direct shots skip this
    // and fly straight at constant speed.
    if (b.type != BULLET_DIRECT_SHOT) SetDirection(b, b.velocity + b.acceleration * dt);
    // Damps only the horizontal drift; the fall keeps its speed. With the default factor of 1, a
    // 50 ms frame multiplies x and z by 0.95, and a frame of 1.5 s by 0.
    if (b.type == BULLET_BOMB) {
        // A frame longer than the slowing time stops the drift; it never turns it back.
        const float slowing =
            std::max(0.0f, 1.0f - dt / Constant("PLANE_BOMB_WIND_SLOWING_FACTOR", kDefaultBombSlowing));
        b.velocity.x *= slowing;
        b.velocity.z *= slowing;
    }
    const vector3<float> d = b.velocity * dt;
    b.position += d;
    b.object->SetPosition(b.position);
    // The trail stays where it was created during the first step and follows from the second on.
    // It is moved only if it is unfinished and its id still matches, since the index could by then
    // belong to another effect.
    if (b.effect >= 0 && !b.firstFrame) {
        CVisualFXManager* effects = Effects();
        if (effects && !effects->IsEffectFinished(b.effect) && effects->GetEffectId(b.effect) == b.effectId) {
            vector3<float> at = b.object->GetPosition();
            // A rocket's trail sits 0.4 behind its position along the flight; a shell's sits
            // exactly on it.
            if (b.type != BULLET_SHELL) at -= Normalised(b.velocity) * 0.4f;
            effects->SetEffectTransform(b.effect, &at);
        }
    }
    b.firstFrame = false;
    // Rotation adds up frame by frame at 5 radians a second, so a 40 ms frame turns the grenade by
    // 0.2.
    if (IsGrenade(b.type)) b.object->Rotate(AboutX(static_cast<float>(elapsedMs) * 0.005f));
}

// Objects come first, by a ray along the step, then terrain and water. When the shooter can no
// longer be resolved the object test is skipped, because sides and damage depend on him, but the
// projectile can still land.
void CRTSBulletManager::ImpactTest(CRTSBullet& b) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    C_RTSBaseUnit* shooter = b.shooter.GetUnit();
    const vector3<float> seg = b.position - b.prevPosition;
    const float length = seg.Length();
    if (length > kTiny && shooter) {
        C_Mapa::T_Ray ray;
        const vector3<float> dir = seg * (1.0f / length);
        ray.direction[0] = dir.x, ray.direction[1] = dir.y, ray.direction[2] = dir.z;
        ray.origin[0] = b.prevPosition.x, ray.origin[1] = b.prevPosition.y, ray.origin[2] = b.prevPosition.z;
        C_Mapa::T_RayFilter filter;
        filter.flags = C_Mapa::kRayObjects;
        filter.modelMask = 255;
        C_Mapa::T_RayHit hit;
        if (map->IntersectRay(ray, length, &hit, filter, false) == C_Mapa::kRayHitObject && hit.object &&
            hit.object != shooter) {
            const vector3<float> point{hit.point[0], hit.point[1], hit.point[2]};
            const vector3<float> normal{hit.normal[0], hit.normal[1], hit.normal[2]};
            CRTSBaseObject* object = hit.object;
            bool stopped = false;
            if (C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(object)) {
                // Live units of the shooter's side are flown through, while wrecks stop the
                // projectile whichever side they were on.
                if (unit->IsDestroyed() || FightingSide(unit) != FightingSide(shooter)) {
                    Explode(b.position, kUnitHitExplosion, shooter, b.weapon);
                    Record(b, T_BulletHitRecord::kUnit, point, kUnitHitExplosion);
                    HitUnit(unit, shooter, b.weapon, point, normal);
                    stopped = true;
                }
            } else if (object->GetScenarioType() >= 0 && object->GetScenarioType() != SCO_TYPE_TREE) {
                // The shot passes through, and the return also skips the ground test for this
                // step. The -1 in the record marks a contact without explosion.
                if (IsShootersBuilding(shooter, object)) {
                    Record(b, T_BulletHitRecord::kPassedOwnBuilding, point, -1);
                    return;
                }
                int kind = kObjectHitExplosion;
                const int type = object->GetScenarioType();
                if (type == SCO_TYPE_BUILDING || type == SCO_TYPE_BRIDGE) {
                    HitStructure(object, shooter, b.weapon, point, normal);
                    // Depends on the order of the type enum: every type numbered from the shell to
                    // the last mortar shell gets the larger structure explosion. The power dealt
                    // to the structure comes from the shooter's weapon, not from this kind.
                    kind = b.type >= BULLET_SHELL && b.type <= BULLET_MORTAR_LAST ? kStructureHitExplosion : kSmallExplosion;
                }
                Explode(point, kind, shooter, b.weapon);
                Record(b, T_BulletHitRecord::kScenarioObject, point, kind);
                ShotImpactOnTarget(shooter, object, b.weapon, point);
                stopped = true;
            }
            // Trees and live friends leave this false, and the flight goes on to the ground test.
            if (stopped) {
                if (b.type == BULLET_SHELL || b.type == BULLET_BOMB || IsMortarShell(b.type))
                    ShakeAndSound(point, 0.5f, 250, static_cast<int>(GetRandomInt(5, 6)));
                else if (IsGrenade(b.type) || IsRocket(b.type))
                    ShakeAndSound(point, 0.1f, 150, static_cast<int>(GetRandomInt(2, 4)));
                Release(b);
                // Going on would let the ground test land and release the same projectile a second
                // time.
                return;
            }
        }
    }
    // Terrain and water: only once the projectile has left its start far enough behind.
    if (b.flownDistanceSq < b.minGroundDistanceSq) {
        // Squares are compared, so a minimum of 25 means 5 units from the start, measured
        // horizontally. Once reached, the distance is no longer updated and the test stays open
        // even if the projectile comes back; a minimum of 0 opens it at once.
        const float dx = b.position.x - b.startPosition.x, dz = b.position.z - b.startPosition.z;
        b.flownDistanceSq = dx * dx + dz * dz;
    }
    if (b.flownDistanceSq < b.minGroundDistanceSq) return;
    const float water = map->GetWaterHeight();
    const float ground = map->GetTerrainHeight(b.position.x, b.position.z);
    const bool below = b.position.y < ground || b.position.y < water;
    // Rising through a slope is not a hit: only a descending projectile lands.
    if (!below || !b.launched || !(b.position.y < b.prevPosition.y)) return;
    const int type = b.type;
    // Release leaves the position, slot, type and weapon in place, and the shooter was fetched at
    // the top, so the lines below can still use them.
    Release(b);
    vector3<float> point = b.position;
    // Over water the burst is set just under the surface: with water at 10, ground at 4 and the
    // projectile at 9 it lies at 9.5. With ground at 12 above that water, it lies on the ground at
    // 12.
    point.y = water > point.y && water > ground ? water - 0.5f : ground;
    b.position = point;
    // Stays -1 for the remaining types, such as direct shots, whose landing is recorded without an
    // explosion.
    int kind = -1;
    if (type == BULLET_SHELL || IsMortarShell(type))
        kind = kShellGroundExplosion;
    else if (type == BULLET_BOMB)
        kind = kBombGroundExplosion;
    else if (IsGrenade(type) || IsRocket(type))
        kind = kSmallExplosion;
    Record(b, T_BulletHitRecord::kGround, point, kind);
    if (kind >= 0) Explode(point, kind, shooter, b.weapon);
}

void CRTSBulletManager::Record(const CRTSBullet& b, T_BulletHitRecord::Kind kind, const vector3<float>& point,
                               int explosion) {
    // The log holds the latest 256 hits; the oldest makes room for a new one.
    if (m_hits.size() >= 256) m_hits.erase(m_hits.begin());
    m_hits.push_back(T_BulletHitRecord{kind, b.slot, b.type, point, explosion});
}

// Frees the slot but keeps the projectile's allocation for the next launch. Taking the model out
// of the scene must come before the reset that destroys it.
void CRTSBulletManager::Release(CRTSBullet& b) {
    if (b.effect >= 0) {
        CVisualFXManager* effects = Effects();
        // A trail whose index has passed to another effect must not be stopped, hence the id
        // comparison.
        if (effects && effects->GetEffectId(b.effect) == b.effectId) effects->StopEffect(b.effect, 1);
    }
    modelmasters::RemoveFromScene(b.object.get(), b.scene);
    b.object.reset();
    if (b.slot >= 0) m_firstFree = std::min(m_firstFree, static_cast<std::size_t>(b.slot));
    b.scene = nullptr;
    b.shooter.Reset();
    b.velocity = vector3<float>{};
    b.acceleration = vector3<float>{0.0f, kGravity, 0.0f};
    b.effect = -1;
    b.effectId = -1;
    b.firstFrame = true;
}

CDynamicObject* CRTSBulletManager::GetBulletObject(int slot) const {
    const CRTSBullet* b = GetBullet(slot);
    return b ? b->object.get() : nullptr;
}

// A released slot still returns its projectile, so callers must check IsFree; null means an index
// out of range or a slot never used.
const CRTSBullet* CRTSBulletManager::GetBullet(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_bullets.size()) return nullptr;
    return m_bullets[static_cast<std::size_t>(slot)].get();
}

// Lets a held projectile go, or holds it again. On the next update it flies off with the velocity
// stored at launch; free slots are ignored.
void CRTSBulletManager::SetLaunched(int slot, bool value) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_bullets.size()) return;
    CRTSBullet* b = m_bullets[static_cast<std::size_t>(slot)].get();
    if (b && !b->IsFree()) b->launched = value;
}

// Held projectiles count as live too.
int CRTSBulletManager::GetLiveCount() const {
    int n = 0;
    for (const auto& b : m_bullets)
        if (b && !b->IsFree()) ++n;
    return n;
}

void CRTSBulletManager::ReleaseAll() {
    // Releasing each one first also stops its trail; the destructor alone would only take the
    // model out of the scene.
    for (auto& b : m_bullets)
        if (b && !b->IsFree()) Release(*b);
    m_bullets.clear();
    // With the masters gone, launches return -1 until LoadModels or SetModel supplies them again.
    m_models.clear();
    m_firstFree = 0;
}
