// The battle units' sounds in the game: effects through the sound tables at the unit's position,
// voice lines through the application control's voice player (its gaps and queue).
#pragma once

#include "Rts/UnitSounds.h"

class CGameUnitSounds final : public IRTSUnitSounds {
public:
    void PlaySound3D(int sound, const vector3<float>& position) override;
    void PlayVoice(int first, int last, const vector3<float>& position) override;
};

// Installs the game's unit sounds; the battle control's start-up (InstallRTSControlServices) does.
void InstallUnitSoundServices();
