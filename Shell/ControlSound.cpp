#include "Audio/SoundEffect.h"
#include "Shell/ControlLinks.h"

int SoundEnginePlay(int id, const vector3<float>* position, std::uint32_t flags, vector3<float> listener,
                    const T_Matrix44* orientation, int owner, float volume) {
    return CSoundSystem::PlaySound(id, position, flags, listener, orientation, owner, volume);
}

void SoundEngineSetListener(const vector3<float>& position, const T_Matrix44& orientation) {
    CSoundSystem::Update3D(position, orientation);
}

void SoundEngineStopAll() { CSoundSystem::StopAll(kSoundCount); }

void SoundEngineSetSlotPosition(int slot, const vector3<float>& position) {
    CSoundSystem::SetVoicePosition(slot, position);
}
