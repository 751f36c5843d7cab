// The battle units' sounds in the game: effects through the sound tables at the unit's position,
// voice lines through the application control's voice player (its gaps and queue), and looping
// sounds (engines) on voices of the sound system that their holders move and stop.
#pragma once

#include <cstdint>

#include "Audio/SoundEffect.h"
#include "Rts/UnitSounds.h"

class CGameUnitSounds final : public IRTSUnitSounds {
public:
    void PlaySound3D(int sound, const vector3<float>& position) override;
    void PlayVoice(int first, int last, const vector3<float>& position) override;
    // Loop mode 3: looping, kept positioned by the sound system and never taken over by another
    // sound. volume is the sound's argument; the distance to the listener sets the level. pitch is a
    // factor on the recorded frequency (0 or less leaves it).
    int StartLoop(int sound, const vector3<float>& position, float volume) override;
    void MoveLoop(int handle, const vector3<float>& position, float volume, float pitch) override;
    void StopLoop(int handle) override;
    // Loops this object still holds on a voice (tests).
    int LoopCount() const;

private:
    // A voice is reused once its sound ends or is stopped: a loop is ours only while the voice
    // still holds the very buffer we started.
    struct T_Loop {
        int handle = 0;
        int sound = -1;
        const void* buffer = nullptr;
        std::uint32_t startTime = 0;
        std::uint32_t frequency = 0;
    };
    int FindLoop(int handle) const;
    bool StillOurs(int voice) const;

    T_Loop m_loops[kSoundVoiceCount];
    int m_nextHandle = 1;
};

// Installs the game's unit sounds; the battle control's start-up (InstallRTSControlServices) does.
void InstallUnitSoundServices();
