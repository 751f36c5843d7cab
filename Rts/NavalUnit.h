// The battle ship: battleships, cruisers, carriers, destroyers, submarines and troopships. It
// floats at the water level and rocks on the waves, turns its turrets and raises its guns toward
// the targets its AI model assigns, and fires barrel by barrel in salvos.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Quaternion.h"
#include "Rts/BaseUnit.h"
#include "Rts/NavalParts.h"

struct TF_RTSWeapon;

// One barrel of a ship's weapon.
struct T_NavalBarrel {
    float recoil = 0.0f;             // along the barrel's z axis; negative = pulled back
    std::vector<int> dummies;        // dummy indices that recoil with the barrel
    int muzzleDummy = -1;
    int spare = -1;
    int muzzleEffect = -1;           // effect instance, faded out at release
    int muzzleEffectSlot = -1;       // slot of the last muzzle flash
};

struct T_WeaponControlNavalUnit {
    int weaponId = 0;
    float targetYaw = 0.0f;          // relative to the hull
    float turretSpeed = 0.0f;        // rad/s
    float targetPitch = 0.0f;
    float elevationSpeed = 0.0f;     // rad/s
    int barrelCount = 0;
    std::vector<T_NavalBarrel> barrels;
    int turretDummy = -1;
    int cannonDummy = -1;
    int currentBarrel = 0;
    std::uint32_t salvoDelay = 0;    // ms before the next barrel may fire
};

class C_RTSNavalUnit : public C_RTSBaseUnit {
public:
    // Ships whose rear turrets start facing aft and whose upper weapons are broadside guns.
    static constexpr int kModelBattleship = 800;
    static constexpr int kModelCruiser = 801;
    static constexpr int kEnemyDeathEvent = 7;

    C_RTSNavalUnit() : C_RTSBaseUnit(UNIT_CLASS_NAVAL) {}
    ~C_RTSNavalUnit() override;
    const char* GetClassName() const override { return "C_RTSNavalUnit"; }

    bool Release() override;
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    bool Destroy(bool fromDamage) override;
    // A point shelled by every gun that reaches it is let go by all of them together.
    void OnPopGoal(const AI::Goal& goal) override;
    void Control(std::uint32_t elapsedMs) override;
    void ControlDead(std::uint32_t elapsedMs) override { (void)elapsedMs; }

    // The four operations a ship adds.
    virtual bool IsTargetInShotRange(int i) const;
    virtual bool IsWeaponAimed(int i) const;
    virtual void UpdateWeaponFire(int i);
    virtual bool IsReady() const;

    // The battle interface's reload bar: 1 until the first full salvo cycle.
    float GetReloadProgress() const;

    // ---- Inspection
    const std::vector<T_WeaponControlNavalUnit>& GetWeaponControls() const { return weaponControls; }
    const _TQUATERNION& GetHullRotation() const { return hullRotation; }
    const _TQUATERNION& GetTargetHullRotation() const { return targetHullRotation; }
    float GetFloatHeight() const { return floatHeight; }
    bool IsFullCycleDone() const { return fullCycleDone; }
    int GetSalvoCount() const { return salvoCount; }
    const std::vector<int>& GetSmokeEffects() const { return smokeEffects; }
    // Whether a weapon is a broadside gun that the target's side of the ship rules out now.
    bool IsBroadsideMasked(int i, const vector3<float>& target) const;
    // The hull's yaw (dummy 0's).
    float GetHullYaw() const { return GetPartAngles(NavalParts::kRoot).y; }

    // Dummy indices of weapon i's barrel j for the model; -1 outside the table.
    static int BarrelDummyIndex(int model, int i, int j);
    static int MuzzleDummyIndex(int model, int i, int j);

private:
    void BuildWeaponControls();
    void MoveHull(float dt);
    void RockOnWaves();
    void SpinPropellers(float dt);
    void UpdateSmoke();
    void StopSmoke();
    void StopMuzzleEffects();
    void WeaponStep(float dt);
    void ComputeAim(int i);
    void TurnTurret(int i, float dt);
    void ElevateGun(int i, float dt);
    void RecoverBarrels(int i, float dt);
    void RecoilBarrel(T_NavalBarrel& barrel, float amount);
    void Fire(int i);
    void ApplyHullRotation();
    // The first weapon before i that uses the same dummy, or -1.
    bool SharesEarlierDummy(int i, int T_WeaponControlNavalUnit::*dummy) const;
    vector3<float> DummyPosition(int index) const;
    const TF_RTSWeapon* WeaponRecord(int i) const;

    // ---- Fields, in declaration order
    _TQUATERNION hullRotation{};
    _TQUATERNION targetHullRotation{};
    float floatHeight = 0.0f;
    float rotationFollow = 0.5f;
    float heightFollow = 0.5f;
    float rockX = 0.0f, rockZ = 0.0f;
    bool rockSide = true;
    bool hullMoved = false;
    int weaponCount = 0;
    int salvoCount = 0;
    bool fullCycleDone = false;
    std::vector<T_WeaponControlNavalUnit> weaponControls;
    std::vector<int> smokeEffects;
    std::vector<int> smokeEffectIds;
};
