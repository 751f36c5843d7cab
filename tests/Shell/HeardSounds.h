// The sound system on OpenAL's loopback device with a few short sounds, and the sound ids whose
// voices it holds, in voice order: what a player would hear, in the order it started.
#pragma once

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "Audio/SoundEffect.h"
#include "Audio/SoundTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "TestSupport.h"

namespace heardtest {

class SoundRig {
public:
    // Writes a one-second sound per id and starts the sound system on them.
    bool Start(std::initializer_list<int> ids) {
        CSoundDevice::SetDeviceOptions(Platform::SoundDeviceOptions{true, 22050}, true);
        std::filesystem::create_directory("fx");
        for (int id : ids) {
            char name[32];
            std::snprintf(name, sizeof name, "fx/snd%03d.wav", id);
            soundtest::Write(name, soundtest::ConstantWave(6000, 22050));
        }
        T_AudioSettings settings{};
        settings.generalVolume = 1.0f;
        settings.soundOn = 1;
        settings.effectsVolume = 1.0f;
        settings.voicesOn = 1;
        settings.voiceVolume = 1.0f;
        m_started = CSoundSystem::Init(nullptr, kSoundCount, "fx/", settings, nullptr);
        return m_started;
    }
    ~SoundRig() {
        if (m_started) CSoundSystem::Release(kSoundCount);
        CSoundDevice::SetDeviceOptions({}, false);
    }
    // The ids of the sounds holding a voice; nothing is rendered, so every started sound stays.
    static std::vector<int> Heard() {
        std::vector<int> ids;
        CSoundDevice& device = CSoundSystem::GetDevice();
        for (int i = 0; i < device.GetVoiceCount(); ++i) {
            const T_SoundVoice* voice = device.GetVoice(i);
            if (voice && voice->buffer && voice->owner) ids.push_back(voice->owner->GetId());
        }
        return ids;
    }

private:
    testsupport::ScopedTempDir m_dir;
    bool m_started = false;
};

// A scene manager pushed for the scope with a camera 10 up and 10 back looking at the origin: the
// listener positioned sounds are heard from.
class ListenerScene {
public:
    ListenerScene() {
        PushSceneManager(new CSceneManager(1.0f, 2.0f, 3.0f, 4.0f, 5.0f));
        GetCurrentSceneManager()->SetCamera(&m_camera);
    }
    ~ListenerScene() {
        GetCurrentSceneManager()->SetCamera(nullptr);
        PopSceneManager();
    }
    ListenerScene(const ListenerScene&) = delete;
    ListenerScene& operator=(const ListenerScene&) = delete;

private:
    const vector3<float> m_eye{0.0f, 10.0f, -10.0f}, m_target{0.0f, 0.0f, 0.0f}, m_up{0.0f, 1.0f, 0.0f};
    C_Camera m_camera{&m_eye, &m_target, &m_up, 1.0f, 1.0f, 1000.0f};
};

}  // namespace heardtest
