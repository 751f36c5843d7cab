// What a battle explosion asks beyond the battle objects: the voice a soldier thrown down plays.
// The voices live in the application control, above the battle; the game installs a hook, tests
// may install their own, and without one nothing is heard.
#pragma once

#include "Comun/Vector.h"

class C_RTSBaseUnit;

using ExplosionVoiceHook = void (*)(int voice, const vector3<float>& position);
void SetExplosionVoiceHook(ExplosionVoiceHook hook);
void PlayExplosionVoice(int voice, const vector3<float>& position);

// The soldier's carried item (external-object slot 1) flung away from the blast as loose debris.
// Soldiers carry no items yet: nothing is thrown.
void ThrowCarriedItem(C_RTSBaseUnit* soldier, const vector3<float>& blast);
