// The sound-effect system: 800 numbered sounds over the shared voice pool, with distance
// culling and volume and pan that follow the camera.
#pragma once

#include "Audio/SoundDevice.h"
#include "Comun/Matrix.h"
#include "Comun/Vector.h"

#include <cstdint>

class CDataFile;

// The audio group of the configuration, in its stored order.
struct T_AudioSettings {
    float generalVolume;
    std::int32_t soundOn;
    float effectsVolume;
    std::int32_t musicOn;
    float musicVolume;
    std::int32_t voicesOn;
    float voiceVolume;
    float soundPercentage;
    float musicPercentage;
    float voicePercentage;
};

constexpr int kSoundCount = 800;
constexpr int kSoundVoiceCount = 128;
constexpr int kSoundFirstVoiceLine = 400;

// The logarithmic volume curve: v in 0..1 to hundredths of a decibel between low and high.
long VolumeToHundredthsDb(float v, long low, long high);

class CSoundSystem {
public:
    static bool Init(HWND window, int soundCount, const char* folder, const T_AudioSettings& settings,
                     CDataFile* dataFile);
    static void Release(int soundCount);
    static int PlaySound(int id, const vector3<float>* position, std::uint32_t flags, vector3<float> listener,
                         const T_Matrix44* view, int durationMs, float scale);
    static void Update3D(vector3<float> listener, const T_Matrix44& view);
    static void StopAll(int soundCount);
    static void SetVoicePosition(int voice, const vector3<float>& position);
    static bool IsEnabled();
    static float GetEffectsVolume();
    static void SetEffectsVolume(float volume);
    // The whole audio group at once (the settings' Apply); sounds started from then on use it.
    static void SetVolumes(const T_AudioSettings& settings);
    static const T_AudioSettings& GetVolumes();

    static CSoundDevice& GetDevice();
    // The set of a sound id, or none for an id out of range or before Init.
    static CSoundBufferSet* GetSet(int id);
    static int GetVoiceDuration(int voice);
};
