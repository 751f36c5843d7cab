#include "Shell/UnitSoundServices.h"

#include "Shell/Control.h"

void CGameUnitSounds::PlaySound3D(int sound, const vector3<float>& position) {
    ::PlaySound3D(sound, &position, 0, 0, 1.0f);
}

void CGameUnitSounds::PlayVoice(int first, int last, const vector3<float>& position) {
    C_Control::GetInstancePtr()->PlayVoice(first, last, &position, 0, 0, 1.0f);
}

void InstallUnitSoundServices() {
    static CGameUnitSounds sounds;
    RTSUnitSounds::SetUnitSounds(&sounds);
}
