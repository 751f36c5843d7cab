// Vehicles with weapons for the vehicle's weapon, trench and effect tests: the object manager's
// battle with two enemy armies, weapons made per test, vehicles carrying the named parts asked
// for, and recorders of what they start in the scene and play.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Rts/BattleUnits.h"
#include "Rts/UnitSounds.h"
#include "Rts/VehicleEffects.h"
#include "Rts/VehicleUnit.h"
#include "UnitSpineTestSupport.h"

namespace vehicleweaponstest {

// Takes the place of the scene's effects and writes down what the vehicle code asks for, in call
// order. Nothing it starts ever finishes by itself, so code under test sees an effect as running
// for as long as it holds the handle.
class VehicleEffectsRecorder : public IRTSVehicleEffects {
public:
    struct Started {
        std::int32_t kind;
        vector3<float> at;
        std::int32_t handle;
    };
    std::int32_t StartEffect(std::int32_t kind, const vector3<float>& position, const vector3<float>&,
                             std::int32_t) override {
        // The entry stores the handle that is then returned, so a test can match a start with a
        // later stop or pause.
        started.push_back({kind, position, next});
        return next++;
    }
    // Handles the recorder gave out are 100 or more and count as live, even after StopEffect;
    // lower ones, such as -1 for none, do not. The limit must stay equal to the first value of
    // next.
    std::int32_t GetEffectId(std::int32_t handle) override { return handle >= 100 ? 1 : -1; }
    bool IsEffectFinished(std::int32_t) override { return false; }
    void MoveEffect(std::int32_t, const vector3<float>&) override {}
    void StopEffect(std::int32_t handle) override { stopped.push_back(handle); }
    // Keeps only the last state asked for each handle.
    void PauseEffect(std::int32_t handle, bool pause) override { paused[handle] = pause; }
    void CreateExplosion(const T_ExplosionRequest& request) override { explosions.push_back(request); }
    void ThrowDebris(int kind, int, const vector3<float>&, const vector3<float>&, float, float,
                     float) override {
        debris.push_back(kind);
    }
    int CountKind(std::int32_t kind) const {
        int n = 0;
        for (const Started& s : started) n += s.kind == kind ? 1 : 0;
        return n;
    }
    std::vector<Started> started;
    std::vector<std::int32_t> stopped;
    std::map<std::int32_t, bool> paused;
    std::vector<T_ExplosionRequest> explosions;
    std::vector<int> debris;
    std::int32_t next = 100;
};

// Records single sounds in a list that only grows until a test clears it, and loops in a map that
// holds just those still running.
class VehicleSoundsRecorder : public IRTSUnitSounds {
public:
    void PlaySound3D(int sound, const vector3<float>&) override { played.push_back(sound); }
    int StartLoop(int sound, const vector3<float>&, float) override {
        loops[next] = sound;
        return next++;
    }
    // Counts a move only when the loop is still running. The lookup uses count because indexing
    // the map would add the missing handle.
    void MoveLoop(int handle, const vector3<float>&, float, float) override { moved += loops.count(handle) ? 1 : 0; }
    void StopLoop(int handle) override { loops.erase(handle); }
    // Both ends are included, and loops are not counted.
    int CountPlayed(int first, int last) const {
        int n = 0;
        for (int s : played) n += s >= first && s <= last ? 1 : 0;
        return n;
    }
    std::vector<int> played;
    std::map<int, int> loops;
    int moved = 0;
    int next = 1;
};

// Ties the recorders and the weapon records to the life of one test. The effect and sound hooks
// and the weapon data are shared by the whole program, so whatever SetUp or a test puts there has
// to be taken out in TearDown.
class VehicleWeaponsFixture : public unitspinetest::UnitSpineFixture {
protected:
    void SetUp() override {
        unitspinetest::UnitSpineFixture::SetUp();
        RTSVehicleEffects::SetEffects(&effects);
        RTSUnitSounds::SetUnitSounds(&sounds);
    }
    void TearDown() override {
        // The hooks point at members of this fixture, so they are cleared before the fixture is
        // destroyed.
        RTSVehicleEffects::SetEffects(nullptr);
        RTSUnitSounds::SetUnitSounds(nullptr);
        for (int id : madeWeapons) CFixedDataManager::GetInstancePtr()->DropWeaponData(id);
        unitspinetest::UnitSpineFixture::TearDown();
    }
    // Gives every weapon the same power, range and spread, leaving class, rotation, shot, barrels
    // and reload to the test. The record is returned so that a test can change more of it.
    TF_RTSWeapon* MakeVehicleWeapon(int id, int weaponClass, int rotation, int projectile, int barrels,
                                    int reloadMs = 1000) {
        TF_RTSWeapon* w = CFixedDataManager::GetInstancePtr()->CreateWeaponData(id);
        w->clase = weaponClass;
        w->tiporotacion = rotation;
        w->tipoproyectil = projectile;
        w->numcanones = barrels;
        w->potenciadisparo = 30.0f;
        w->maxalcancedisparo = 200.0f;
        w->minalcancedisparo = 0.0f;
        w->aperturadisparo = 0.5f;
        w->timerecarga = reloadMs;
        w->VSvehiculos = w->VSinfanteria = 1.0f;
        w->tipoVEExplo = 9;
        // Making an id again lists it again, so TearDown drops it once per call.
        madeWeapons.push_back(id);
        return w;
    }
    // A vehicle model with the weapons and the named parts.
    TF_RTSUnit* MakeVehicleModel(int model, int type, std::vector<int> weapons, std::vector<std::string> parts) {
        TF_RTSUnit* record = AddUnit(model, 0, UNIT_CLASS_VEHICLE, type, std::move(parts));
        // The count is read before the next line moves the list away; in the other order it could
        // come out as 0.
        record->narmas = static_cast<int>(weapons.size());
        record->idarma = std::move(weapons);
        record->velmax = 36.0f;
        record->blindaje = 50.0f;
        record->dimx = 2.5f;
        record->dimz = 5.0f;
        record->rangovision = 300.0f;
        return record;
    }
    // Callers check the result for null before using the vehicle.
    C_RTSVehicleUnit* PlaceVehicle(int army, int model, float x, float z) {
        return RTSCasts::GetVehicleUnit(SpineAddUnit(army, model, x, z));
    }
    // The parts of a weapon's barrels by name.
    static std::vector<std::string> NumberedParts(const char* format, int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            char name[32];
            // For "DspCanon%02d" and a count of 2 this gives DspCanon00 and DspCanon01. A name
            // longer than 31 characters would be cut off.
            std::snprintf(name, sizeof name, format, i);
            names.push_back(name);
        }
        return names;
    }

    VehicleEffectsRecorder effects;
    VehicleSoundsRecorder sounds;
    std::vector<int> madeWeapons;
};

}  // namespace vehicleweaponstest
