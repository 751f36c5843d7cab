/*
 * Opens the effects pack just long enough to start the sound system with the configuration's
 * volumes and switches, then hands the same sound count to the stop and release calls.
 */
#include "Shell/GlobalInitSound.h"

#include "Audio/SoundEffect.h"
#include "Comun/DataFile.h"
#include "Shell/Config.h"

namespace {

constexpr int kSoundPackSlot = 38;
constexpr const char* kSoundFolder = "Sounds\\Fx\\";

}  // namespace

bool StartSoundSystem(HWND window, const C_Config& c) {
    const T_AudioSettings settings{c.VOLUMEN_GENERAL,      c.SONIDO,     c.effectiveSoundVolume, c.MUSICA,
                                   c.effectiveMusicVolume, c.LOCUCIONES, c.effectiveVoiceVolume, c.VOLUMEN_SONIDO,
                                   c.VOLUMEN_MUSICA,       c.VOLUMEN_LOCUCIONES};
    CDataFile sounds;
    sounds.SelectPack(kSoundPackSlot);
    const bool started = CSoundSystem::Init(window, kSoundCount, kSoundFolder, settings, &sounds);
    // Reached whether or not Init succeeded, so the pack does not stay open.
    sounds.CloseIfOpen();
    return started;
}

void StopAllSounds() { CSoundSystem::StopAll(kSoundCount); }

void ReleaseSoundSystem() { CSoundSystem::Release(kSoundCount); }
