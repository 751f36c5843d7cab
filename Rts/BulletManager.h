// Every visible projectile of a battle: bullets and shells, bombs, hand grenades, mortar shells
// and infantry rockets. A unit's firing code launches one; once a frame the battle control steps
// them all: held by the thrower, flying under gravity, tested against the map objects, the terrain
// and the water. A hit starts the impact effects, hands the hit to the shooter and frees the slot.
// Slots and records are reused; only the scene object is made per launch.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/UnitHandle.h"

class CDynamicObject;
class C_RTSBaseUnit;
class C_RTSInfantryUnit;
namespace korvex {
class ISceneManager;
}

// Projectile types: the number of the model "bullet%02d".
enum : int {
    BULLET_DIRECT_SHOT = 0,
    BULLET_SHELL = 1,
    BULLET_BOMB = 2,
    BULLET_GRENADE_FIRST = 10,  // one per nation, 10..16
    BULLET_GRENADE_LAST = 16,
    BULLET_MORTAR_FIRST = 17,   // 17..23
    BULLET_MORTAR_LAST = 23,
    BULLET_ROCKET_FIRST = 24,   // 24..30
    BULLET_ROCKET_LAST = 30,
    BULLET_TYPE_COUNT = 31,
};

// One slot's projectile: a plain record, allocated by the manager and reused.
class CRTSBullet {
public:
    CRTSBullet();
    ~CRTSBullet();
    CRTSBullet(const CRTSBullet&) = delete;
    CRTSBullet& operator=(const CRTSBullet&) = delete;

    // Free for a launch: no scene object.
    bool IsFree() const { return object == nullptr; }

    int slot = -1;
    int type = 0;
    std::unique_ptr<CDynamicObject> object;  // null while the slot is free
    korvex::ISceneManager* scene = nullptr;  // where the object was shown
    RTSUnitHandle shooter;                   // may be empty
    int weapon = 0;
    bool launched = false;                   // false while held by its thrower or launcher
    vector3<float> prevPosition{};
    vector3<float> position{};
    vector3<float> velocity{};
    vector3<float> acceleration{0.0f, -9.8f, 0.0f};
    int effect = -1;                         // trail effect slot
    int effectId = -1;                       // its definition id when started
    bool firstFrame = true;
    bool noImpactTest = false;
    float minGroundDistanceSq = 0.0f;
    float flownDistanceSq = 0.0f;
    vector3<float> startPosition{};
    // A held mortar shell: 0 in the hand, 1 dropping into the tube, 2 in the tube.
    int holdPhase = 0;
};

// What a projectile's hit or terrain contact looked like; kept for checking (the last ones only).
struct T_BulletHitRecord {
    enum Kind : int { kUnit = 0, kScenarioObject = 1, kGround = 2, kPassedOwnBuilding = 3 };
    Kind kind = kGround;
    int slot = -1;
    int type = 0;
    vector3<float> point{};
    int explosionKind = -1;  // -1: none started
};

class CRTSBulletManager {
public:
    static constexpr int kInitialSlots = 500;
    static constexpr float kGravity = -9.8f;

    // Created on first use (the constructor loads the models); deleted by the battle release.
    static CRTSBulletManager* GetInstance();
    static bool IsCreated();
    static void ReleaseInstance();

    ~CRTSBulletManager();
    CRTSBulletManager(const CRTSBulletManager&) = delete;
    CRTSBulletManager& operator=(const CRTSBulletManager&) = delete;

    // The 31 master models "RTS\Models\Bullet\bullet%02d.e3d"; a file that does not load leaves
    // its type without a model. Then 500 empty slots.
    void LoadModels();
    // A master made elsewhere (tools and benchmarks); null drops the type's model.
    void SetModel(int type, std::unique_ptr<CDynamicObject> master);
    CDynamicObject* GetModel(int type) const;

    // Starts a projectile; its slot, or -1 when the type has no model or its scene object cannot
    // be made.
    int Launch(int type, const vector3<float>& start, const vector3<float>& velocity, C_RTSBaseUnit* shooter,
               int weapon, bool noImpactTest, float minGroundDistanceSq);
    // One step of every projectile with a scene object, in slot order.
    void Update(std::uint32_t elapsedMs);
    // The slot's scene object; null for a negative index or an empty slot.
    CDynamicObject* GetBulletObject(int slot) const;
    // Sets a projectile held (false) or flying (true); nothing for a negative index or an empty slot.
    void SetLaunched(int slot, bool value);
    // Deletes every projectile with its scene object and trail, then the masters.
    void ReleaseAll();

    // ---- Inspection
    std::size_t GetSlotCount() const { return m_bullets.size(); }
    const CRTSBullet* GetBullet(int slot) const;
    int GetLiveCount() const;
    // Projectiles started since the manager was made (one battle).
    std::uint64_t GetLaunchCount() const { return m_launched; }
    const std::vector<T_BulletHitRecord>& GetHits() const { return m_hits; }
    void ClearHits() { m_hits.clear(); }

private:
    CRTSBulletManager();
    void Init(CRTSBullet& b, int slot, int type, const vector3<float>& start, const vector3<float>& velocity,
              C_RTSBaseUnit* shooter, int weapon, bool noImpactTest, float minGroundDistanceSq);
    void SetDirection(CRTSBullet& b, const vector3<float>& velocity);
    void Step(CRTSBullet& b, float dt, std::uint32_t elapsedMs);
    void Move(CRTSBullet& b, float dt, std::uint32_t elapsedMs);
    void HoldGrenade(CRTSBullet& b, float dt);
    void HoldMortarShell(CRTSBullet& b, float dt);
    void HoldRocket(CRTSBullet& b);
    void PlaceInHand(CRTSBullet& b, const C_RTSInfantryUnit& soldier);
    void ImpactTest(CRTSBullet& b);
    void Release(CRTSBullet& b);
    void Record(const CRTSBullet& b, T_BulletHitRecord::Kind kind, const vector3<float>& point, int explosion);

    std::vector<std::unique_ptr<CRTSBullet>> m_bullets;
    std::vector<std::unique_ptr<CDynamicObject>> m_models;
    std::vector<T_BulletHitRecord> m_hits;
    // No slot below this one is free.
    std::size_t m_firstFree = 0;
    std::uint64_t m_launched = 0;
};
