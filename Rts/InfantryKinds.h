// The infantry kinds the factory chooses by unit type besides the rifleman; the crews, the engineer,
// the medic, the paratrooper and the general have headers of their own. Elite, commando, sniper
// and special soldiers differ only by the AI model the battle AI gives their type; the
// machine-gunner keeps to his window, the anti-tank soldier carries and fires rockets and the mortar
// crew kneels and lobs shells.
#pragma once

#include <cstdint>

#include "Rts/InfantryUnit.h"

class CDynamicObject;

class C_RTSEliteUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSEliteUnit"; }
};

class C_RTSCommandoUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSCommandoUnit"; }
};

class C_RTSSniperUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSSniperUnit"; }
};

class C_RTSSpecialUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSSpecialUnit"; }
};

class C_RTSMachinegunnerUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSMachinegunnerUnit"; }
    // Inside a building the gun stays up between bursts: 37 over 65 is 68, 0 over 65 or 68 is 38.
    bool ChangeAnimation(int id, std::int32_t blendMs, float rate = 25.0f) override;
    // At a window facing his enemy he stands off the window point, away from the enemy.
    void Control(std::uint32_t elapsedMs) override;
    // How far from the window point: 1.1 for nation 3, 0.9 for the others.
    static float WindowStandOff(int nation) { return nation == 3 ? 1.1f : 0.9f; }
};

class C_RTSAntitankUnit : public C_RTSInfantryUnit {
public:
    static constexpr int kRocketSpeed = 90;
    static constexpr float kRocketAmmo = 3.0f;
    static constexpr int kFireFrame = 4;

    C_RTSAntitankUnit() = default;
    ~C_RTSAntitankUnit() override;
    const char* GetClassName() const override { return "C_RTSAntitankUnit"; }
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    bool ChangeAnimation(int id, std::int32_t blendMs, float rate = 25.0f) override;
    void Control(std::uint32_t elapsedMs) override;

    // 0 Germany, 1 USA and United Kingdom, 2 the others.
    static int WeaponStyle(int nation) { return nation == 0 ? 0 : (nation == 3 || nation == 4 ? 1 : 2); }
    // The bazooka family (7000..7999) becomes the one-shot launcher family for style 2.
    static int LauncherAnimation(int nation, int id) {
        return id >= 7000 && id < 8000 && WeaponStyle(nation) == 2 ? id + 1000 : id;
    }
    // The projectile types of the rocket on the launcher and of the one that flies.
    static int CarriedRocketType(int nation) { return nation == 7 ? 30 : 24 + nation; }
    static int FiredRocketType(int nation) { return nation == 7 ? 27 : 24 + nation; }

    int GetCarriedRocket() const { return carriedRocket; }

private:
    void FireRocket();
    vector3<float> RocketStart();
    CDynamicObject* CarriedRocketObject() const;

    // The projectile manager's slot of the rocket on the launcher, -1 none.
    int carriedRocket = -1;
    // "Disp00" inside the hand object, looked up once; not owned.
    CDynamicObject* muzzleDummy = nullptr;
};

class C_RTSMortarUnit : public C_RTSInfantryUnit {
public:
    static constexpr std::uint32_t kKneelAfterMs = 8000;
    static constexpr float kShellAmmo = 2.0f;

    const char* GetClassName() const override { return "C_RTSMortarUnit"; }
    bool ChangeAnimation(int id, std::int32_t blendMs, float rate = 25.0f) override;
    void Control(std::uint32_t elapsedMs) override;
    void SelectAnimation() override;

    static int ShellType(int nation) { return nation == 7 ? 20 : 17 + nation; }
    std::uint32_t GetLastMoveTime() const { return lastMoveTime; }

private:
    std::uint32_t lastMoveTime = 0;
};
