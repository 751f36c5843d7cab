// The per-unit tracker of what a unit's weapons aim at and which enemies it sees. It holds the
// assignments made by the AI, the scripts and the firing code and keeps the facts about them
// (distance, line of fire, death) up to date once a frame, telling the unit's AI model what changed
// through events. It decides neither whom to attack nor when to fire.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/UnitHandle.h"
#include "Serialization/Descriptor.h"

class CRTSBaseObject;
class C_RTSBaseUnit;

class CRTSMultipleEnemysController;

// Another way to visit the enemy armies' units (a spatial prefilter): it must call
// UpdateEnemyInRange on the same units in the same order as ScanEnemyArmies, leaving out only
// units that are not flagged and cannot be in sight, and answer whether any call did.
class IMECEnemyScanner {
public:
    virtual ~IMECEnemyScanner() = default;
    virtual bool Scan(CRTSMultipleEnemysController& controller) = 0;
};

// Serializable: a battle snapshot reaches it through its unit's AI model and carries the targets,
// the weapon count, the enemies in range, the flags and the nearest entry.
class CRTSMultipleEnemysController : public CSerializable<CRTSMultipleEnemysController> {
public:
    // nearestEnemyIndex when there is no nearest enemy.
    static constexpr std::uint32_t kNoEnemy = 268435455u;  // 2^28 - 1
    // Height a target point takes when its weapon is unassigned.
    static constexpr float kUnassignedHeight = -3000.0f;
    // ENEMIES_IN_RANGE_TIME_OUT_INTERVAL when the constants table does not name it.
    static constexpr float kDefaultTimeOutInterval = 5000.0f;

    struct MECweaponData {
        std::int32_t weaponId = 0;   // Weapons.xml id
        std::uint32_t shotTime = 0;  // kept by the firing code
    };

    struct MECtargetData {
        RTSObjectHandle target;     // none when the weapon aims at a point
        vector3<float> position{};  // the aim point, refreshed every frame for an object
        float distance = 0.0f;      // from the owner to position when it was last set
        bool assigned = false;
        bool canShoot = false;      // within range and in the line of fire at the last check
    };

    struct MECenemyInRangeData {
        RTSObjectHandle enemy;  // the enemy, or the building or vehicle he is inside
        RTSObjectHandle source;  // the enemy whose flag stands for this entry
        float distance = 0.0f;
        // Whether some weapon could take the enemy on is worked out when asked
        // (IsEnemyInShotRange); this is only what a saved controller carried in its place.
        bool attackable = false;
    };

    // The most unit flags a saved controller may carry.
    static constexpr std::uint32_t kMaxSavedFlags = 65536;

    CRTSMultipleEnemysController() = default;
    virtual ~CRTSMultipleEnemysController() = default;
    CRTSMultipleEnemysController(const CRTSMultipleEnemysController&) = delete;
    CRTSMultipleEnemysController& operator=(const CRTSMultipleEnemysController&) = delete;

    // Sizes the weapon and target entries from the owner's record, the flags from the manager's
    // unit count; forgets every enemy.
    void Init(C_RTSBaseUnit* unit);
    // Once a frame while the owner may attack: checks the targets, rescans the enemy armies (with
    // the installed scanner, if any) and posts what changed.
    void Update() { UpdateWith(s_installedScanner); }
    // The same with the scan done by scanner (null: ScanEnemyArmies).
    void UpdateWith(IMECEnemyScanner* scanner);
    // The scanner every controller's Update uses from now on; null brings back ScanEnemyArmies.
    // For profilers and benchmarks that compare a prefilter with the game's scan. Not owned.
    static void InstallScanner(IMECEnemyScanner* scanner) { s_installedScanner = scanner; }
    static IMECEnemyScanner* GetInstalledScanner() { return s_installedScanner; }

    // ---- Targets (weapon index i; an invalid index does nothing and answers false/null/0/-1)
    // Refused for an invalid index, a null object or one of the owner's own or allied armies.
    bool AssignTarget(CRTSBaseObject* object, int i);
    void AssignTargetPos(const vector3<float>& point, int i, bool dropObject);
    void UnassignTarget(int i);
    CRTSBaseObject* GetEnemy(int i) const;
    // The aim point; (0, 0, 0) for an invalid index.
    vector3<float> GetTargetPos(int i) const;
    float GetTargetDistance(int i) const;
    bool HasTargetAssigned(int i) const;
    bool CanShootTarget(int i) const;
    bool IsTargetInShotRange(int i) const;
    int GetFirstAssignedWeapon() const;
    bool HasAnyTargetAssigned() const;
    bool CanShootAnyTarget() const;
    bool HasAnyTargetObject() const;

    // ---- Weapons
    int GetNumWeapons() const { return static_cast<int>(weapons.size()); }
    std::int32_t GetWeaponId(int i) const;
    std::uint32_t GetWeaponShotTime(int i) const;
    void SetWeaponShotTime(int i, bool useNow, std::uint32_t value);

    // ---- Enemies in range
    int GetNumEnemiesInRange() const { return static_cast<int>(enemiesInRange.size()); }
    // The entry's enemy; null for an index outside the list.
    CRTSBaseObject* GetEnemyInRange(int index) const;
    const MECenemyInRangeData* GetEnemyInRangeData(int index) const;
    // Some weapon of the owner can shoot at the entry's enemy at the entry's distance, with the line
    // of fire as it is now; false for an index outside the list. Worked out when asked: the scan
    // would otherwise trace a line of fire to every enemy in sight every frame.
    bool IsEnemyInShotRange(int index) const;
    const MECenemyInRangeData* GetNearestEnemyInRange() const;
    const MECenemyInRangeData* GetNearestArmedEnemyInRange() const;
    std::uint32_t GetNearestEnemyIndex() const { return nearestEnemyIndex; }
    // A unit direction away from the enemies in range, nearer ones pushing harder; false and
    // (0, 0, 1) when they cancel out, false and direction untouched when there are none.
    bool GetEscapeDirection(vector3<float>* direction) const;
    void ClearEnemiesInRange();
    // Grows (or shrinks) the flags to the manager's unit count; new units start unseen.
    void ResizeEnemyFlags();
    // True at most once per 3000 ms of battle clock (exactly 3000 is not yet enough).
    bool ReadyToEngage();

    // ---- The steps of Update, open for the benchmark and tests
    // Handles at most one weapon whose target died or may no longer be targeted.
    void CheckTargets();
    void UpdateTargets();
    // Walks the units of the enemy armies that can be in sight or are flagged, in the order of
    // the full walk (through the battle's grid once there are many units); true when one came into
    // or left sight.
    bool ScanEnemyArmies();
    // Walks every unit of the enemy armies: what the grid must agree with.
    bool ScanEnemyArmiesFully();
    // The grid's places are those of the frame's first scan: the next scan takes them again.
    static void StartScanFrame();
    // One candidate; true when its flag changed.
    bool UpdateEnemyInRange(C_RTSBaseUnit* candidate);

    C_RTSBaseUnit* GetOwner() const { return owner; }
    // The unit of that index (its id) is represented in the enemies-in-range list.
    bool IsEnemyFlagged(int unitIndex) const {
        return unitIndex >= 0 && static_cast<std::size_t>(unitIndex) < enemyFlags.size() &&
               enemyFlags[static_cast<std::size_t>(unitIndex)];
    }

private:
    friend class CClassDescriptor<CRTSMultipleEnemysController>;
    // After a read replaced the enemies in range: no index entry may outlive its entry, and the
    // nearest entry must be one of them. Safe to run whatever part of the read failed.
    void MendAfterEntriesRead();
    // After a whole read: the flags read tell which unit each entry stands for (the entries
    // travel without it), and the index is rebuilt from them.
    void RestoreEntrySources();
    void PostTargetEvent(int type, const MECtargetData& entry, int i) const;
    bool ComputeInShotRange(CRTSBaseObject* tracked, float distance) const;
    void RecomputeNearest();
    // The index of the entry the candidate's flag stands for; the list's length when none.
    std::size_t FindEntryOf(const C_RTSBaseUnit* candidate) const;
    bool IsValid(int i) const { return i >= 0 && static_cast<std::size_t>(i) < weapons.size(); }
    bool FlagOf(int unitIndex);
    void AddEntry(const MECenemyInRangeData& entry);
    void RemoveEntryAt(std::size_t index);
    void ForgetEntryIndex();
    std::uint32_t Now() const;

    static inline IMECEnemyScanner* s_installedScanner = nullptr;

    C_RTSBaseUnit* owner = nullptr;
    std::vector<MECtargetData> targets;
    std::vector<MECweaponData> weapons;
    std::vector<MECenemyInRangeData> enemiesInRange;
    std::vector<bool> enemyFlags;
    // By unit index: the entry whose source has that index, -1 when none; trusted only while no two
    // entries share a source (an entry left behind by an occupant's container), else the entries
    // are searched in order.
    std::vector<std::int32_t> entryOfUnit;
    bool entrySourcesUnique = true;
    std::uint32_t nearestEnemyIndex = kNoEnemy;
    std::uint32_t lastEnemiesEventTime = 0;
    std::uint32_t lastEngageTime = 0;
    // ENEMIES_IN_RANGE_TIME_OUT_INTERVAL, read at Init.
    std::uint32_t timeOutInterval = static_cast<std::uint32_t>(kDefaultTimeOutInterval);
};

ZR_DECLARE_CLASS_DESCRIPTION(CRTSMultipleEnemysController);
ZR_DECLARE_CLASS_DESCRIPTION(CRTSMultipleEnemysController::MECtargetData);
ZR_DECLARE_CLASS_DESCRIPTION(CRTSMultipleEnemysController::MECenemyInRangeData);
ZR_DECLARE_CLASS_DESCRIPTION(CRTSMultipleEnemysController::MECweaponData);

// The Weapons.xml effectiveness of a weapon against a target: VSinfanteria, VSvehiculos or
// VSaviones for a unit of class 0, 1 or 2, VSescenario for an object that is not a unit, 0 else
// (and 0 for an unknown weapon).
float MECGetWeaponEffectiveness(std::int32_t weaponId, const CRTSBaseObject* target);
