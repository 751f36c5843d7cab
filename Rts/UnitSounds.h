// What the battle units play: sound effects of the sound tables and voice lines, each at a world
// position. The sound system lives above the battle layer; the game installs its own at start-up,
// tests install a recorder, and without one the units are silent.
#pragma once

#include "Comun/Vector.h"

class C_RTSBaseUnit;

class IRTSUnitSounds {
public:
    virtual ~IRTSUnitSounds() = default;
    // A sound effect of the sound tables at a world position, once, volume 1.0.
    virtual void PlaySound3D(int /*sound*/, const vector3<float>& /*position*/) {}
    // One voice line among first..last (last -1: first alone) at a world position, volume 1.0.
    virtual void PlayVoice(int /*first*/, int /*last*/, const vector3<float>& /*position*/) {}
    // A looping sound at a world position: a handle above 0, or 0 when none started. The holder
    // moves it, changes its volume and pitch, and stops it; a stopped or unknown handle is ignored.
    virtual int StartLoop(int /*sound*/, const vector3<float>& /*position*/, float /*volume*/) { return 0; }
    virtual void MoveLoop(int /*handle*/, const vector3<float>& /*position*/, float /*volume*/, float /*pitch*/) {}
    virtual void StopLoop(int /*handle*/) {}
};

// Sound and voice ids the units use.
namespace unitsound {
// A soldier's death cry: one of 16.
constexpr int kDeathCryFirst = 110;
constexpr int kDeathCryCount = 16;
// Voices of the local player's units.
constexpr int kVoiceOutOfAmmoFirst = 667;
constexpr int kVoiceOutOfAmmoLast = 668;
constexpr int kVoiceOutOfFuelFirst = 671;
constexpr int kVoiceOutOfFuelLast = 672;
}  // namespace unitsound

namespace RTSUnitSounds {

// Not owned; null puts back the silent default.
void SetUnitSounds(IRTSUnitSounds* sounds);
IRTSUnitSounds& Sounds();

// A sound effect at the unit's position.
void PlayAtUnit(const C_RTSBaseUnit& unit, int sound);
// A voice line at the unit's position, only for a unit of the army this instance plays: voice
// feedback is the local player's.
void PlayLocalVoice(const C_RTSBaseUnit& unit, int first, int last);

}  // namespace RTSUnitSounds
