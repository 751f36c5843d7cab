// The sound steps of the global initialisation and release. Kept apart because the sound and the
// device interfaces each declare the shared 3D vector record.
#pragma once

#include "Platform/Win32/Win32.h"

class C_Config;

// Starts the sound system on the window with the effects pack; false when there is no sound.
bool StartSoundSystem(HWND window, const C_Config& config);
void StopAllSounds();
void ReleaseSoundSystem();
