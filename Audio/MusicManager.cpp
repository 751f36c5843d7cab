#include "Audio/MusicManager.h"

#include "Audio/SoundEffect.h"

#include "Audio/CodecFile.h"
#include "Platform/Sound/DirectSound.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {
CMusicManager* g_music = nullptr;
constexpr int kBattleMode = 1;
constexpr const char* kMusicFolder = "Sounds\\Music\\";
}  // namespace

// The game's music manager follows the configuration's music volume: it takes it when it is made
// and again whenever the audio settings are read.
CMusicManager* CMusicManager::GetInstancePtr() {
    if (!g_music) {
        g_music = new CMusicManager();
        // A manager still alive at exit lets go of its track, stream timers and device before the
        // remaining sound devices close.
        Platform::AddSoundExitStep([] {
            if (g_music) g_music->ReleaseSound();
        });
        g_music->m_volume.store(C_Config::GetInstancePtr()->effectiveMusicVolume, std::memory_order_relaxed);
        g_music->m_configListener = C_Config::AddListener([](C_Config& config, uint32_t groups) {
            if (g_music && (groups & C_Config::GROUP_AUDIO)) g_music->SetVolume(config.effectiveMusicVolume);
        });
    }
    return g_music;
}

void CMusicManager::DeleteInstance() {
    delete g_music;
    g_music = nullptr;
}

CMusicManager::CMusicManager() = default;

CMusicManager::~CMusicManager() {
    C_Config::RemoveListener(m_configListener);
    StopMusicRequested();
    m_streams.Release();
    if (m_device) m_device->Release();
}

void CMusicManager::ReleaseSound() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_sound.Close();
    if (m_track) {
        BinkPause(m_track, 1);
        BinkClose(m_track);
        m_track = nullptr;
    }
    m_streams.Release();
    m_streamsCreated = false;
    if (m_device) m_device->Release();
    m_device = nullptr;
    m_finished.store(true, std::memory_order_release);
    m_playing.store(0, std::memory_order_release);
    m_stopRequested.store(false, std::memory_order_release);
}

void CMusicManager::SetSoundDevice(IDirectSound8* device) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (device) device->AddRef();
    if (m_device) m_device->Release();
    m_device = device;
}

IDirectSound8* CMusicManager::SoundDevice() {
    // Battle music streams on the sound effects' device; the manager makes its own only when the
    // effects have none.
    if (!m_device) {
        if (IDirectSound8* effects = CSoundSystem::GetDevice().GetDevice()) {
            effects->AddRef();
            m_device = effects;
        } else if (DirectSoundCreate8(nullptr, &m_device, nullptr) != DS_OK) {
            m_device = nullptr;
        }
    }
    return m_device;
}

// The steps both modes share before a track opens: a change while one plays waits as pending (and a
// second change while the stop is still pending is dropped). True when the caller opens the track.
bool CMusicManager::BeginChangeLocked(const char* source, const std::string& name, bool loop) {
    if (IsPlaying()) {
        if (IsStopRequested()) return false;
        ZR_LOG(LOG_LEVEL_NORMAL, source, "STop: Intentado acceder a buffer bink sin parar musica para poner %s",
               name.c_str());
        m_pendingTrack = name;
        m_pendingLoop = loop;
        m_changePending.store(true, std::memory_order_release);
        StopMusicLocked();
        return false;
    }
    m_changePending.store(false, std::memory_order_release);
    // A stop asked for while nothing played has nothing left to stop: the music thread must not
    // close the track opened now.
    m_stopRequested.store(false, std::memory_order_release);
    if (!IsEnabled()) return false;
    ZR_LOG(LOG_LEVEL_NORMAL, source, "Intentando cambiar musica a %s", name.c_str());
    m_finished.store(false, std::memory_order_release);
    m_currentTrack = name;
    m_currentLoop = loop;
    return true;
}

// The track is open: announce it and start playing at the music volume.
void CMusicManager::FinishChangeLocked(const char* source, const std::string& path) {
    ZR_LOG(LOG_LEVEL_NORMAL, source, "Se ha cambiado musica a %s", path.c_str());
    m_finished.store(false, std::memory_order_release);
    SetVolume(GetVolume());
    m_playing.store(1, std::memory_order_release);
}

void CMusicManager::ChangeMusic(const std::string& name, bool loop) {
    if (GetMode() == kBattleMode) {
        ChangeMusicRTS(name, loop);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!BeginChangeLocked("CMusicManager::ChangeMusic", name, loop)) return;
    const std::string path = kMusicFolder + name;
    HBINK track = OpenCodecFile(path.c_str(), 0x2000);
    if (!track) return;
    m_track = track;
    // The sound ring is filled as it opens: the track's level must already be the music volume.
    BinkSetVolume(track, 0, static_cast<int32_t>(GetVolume() * 32768.0f));
    m_sound.Open(SoundDevice(), track);
    FinishChangeLocked("CMusicManager::ChangeMusic", path);
}

void CMusicManager::ChangeMusicRTS(const std::string& name, bool loop) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_streamsCreated) {
        m_streamsCreated = true;
        m_streams.Create(SoundDevice(), 1);
        m_streams.SetVolume(1.0f);
    }
    if (!BeginChangeLocked("CMusicManager::ChangeMusicRTS", name, loop)) return;
    const std::string path = kMusicFolder + name;
    if (m_streams.PlayStream(path.c_str(), loop) < 0) return;
    FinishChangeLocked("CMusicManager::ChangeMusicRTS", path);
}

void CMusicManager::RestartPending() {
    std::string name;
    bool loop = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        name = m_pendingTrack;
        loop = m_pendingLoop;
    }
    ChangeMusic(name, loop);
}

void CMusicManager::StopMusic() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    StopMusicLocked();
}

void CMusicManager::StopMusicLocked() {
    if (GetMode() == kBattleMode) {
        m_finished.store(true, std::memory_order_release);
        m_streams.StopCurrent();
        m_playing.store(0, std::memory_order_release);
        m_stopRequested.store(false, std::memory_order_release);
        ZR_LOG(LOG_LEVEL_NORMAL, "CMusicManager::StopMusicRTS", "mÚSICA parada");
        return;
    }
    m_stopRequested.store(true, std::memory_order_release);
    ZR_LOG(LOG_LEVEL_NORMAL, "CMusicManager::StopMusic", "petición de parar música realizada");
}

void CMusicManager::StopMusicRequested() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    StopMusicRequestedLocked();
}

void CMusicManager::StopMusicRequestedLocked() {
    if (GetMode() == kBattleMode) StopMusicLocked();
    m_sound.Close();
    if (m_track) {
        BinkPause(m_track, 1);
        BinkClose(m_track);
        m_track = nullptr;
    }
    m_finished.store(true, std::memory_order_release);
    m_playing.store(0, std::memory_order_release);
    m_stopRequested.store(false, std::memory_order_release);
    ZR_LOG(LOG_LEVEL_NORMAL, "CMusicManager::StopMusicRequested", "mÚSICA parada");
}

void CMusicManager::SetMode(int mode) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (mode == GetMode()) return;
    StopMusicRequestedLocked();
    m_mode.store(mode, std::memory_order_release);
}

void CMusicManager::SetVolume(float volume) {
    m_volume.store(volume, std::memory_order_relaxed);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (GetMode() == kBattleMode)
        m_streams.SetVolume(volume);
    else if (m_track)
        BinkSetVolume(m_track, 0, static_cast<int32_t>(volume * 32768.0f));
}

bool CMusicManager::IsFinished() const {
    if (GetMode() == kBattleMode) {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        return IsEnabled() && m_streams.IsCurrentFinished();
    }
    return m_finished.load(std::memory_order_acquire);
}

void CMusicManager::Disable() {
    m_enabled.store(false, std::memory_order_release);
    if (!m_finished.load(std::memory_order_acquire)) StopMusic();
}

bool CMusicManager::IsCurrentTrack(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return name == m_currentTrack;
}

uint32_t CMusicManager::GetCurrentFrame() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_track ? m_track->FrameNum : 0;
}

void CMusicManager::Update() {
    if (GetMode() == kBattleMode || !IsPlaying()) return;
    bool wait = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_finished.load(std::memory_order_acquire) && m_track) {
            if (BinkWait(m_track))
                wait = true;
            else
                Show_next_frame(m_track);
        }
        // A finished track stays open until it is stopped; its ring must go on being refilled
        // (with silence) or it repeats its last half second.
        if (m_track) m_sound.Pump();
    }
    if (wait) m_wait.Wait(500);
    if (IsStopRequested()) StopMusicRequested();
}

void CMusicManager::Show_next_frame(HBINK track) {
    // Music tracks have no picture worth showing; decoding keeps the sound track in step.
    BinkDoFrame(track);
    if (track->FrameNum >= track->Frames) {
        if (m_currentLoop) {
            BinkGoto(track, 0, 0);
        } else {
            ZR_LOG(LOG_LEVEL_NORMAL, "CMusicManager::Show_next_frame", "Señalado fin de música");
            m_finished.store(true, std::memory_order_release);
        }
        return;
    }
    BinkNextFrame(track);
}

DWORD CMusicManager::ThreadProc(void* param) {
    auto* self = static_cast<CMusicManager*>(param);
    while (self->IsRunning()) {
        self->Update();
        Sleep(10);
    }
    return 0;
}
