// The background music: one track at a time, decoded frame by frame on the music thread. The main
// thread only leaves requests; the music thread closes a track whose stop was requested.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "Audio/CodecSound.h"
#include "Audio/FineWait.h"
#include "Audio/StreamedSound.h"
#include "Platform/Video/BinkVideo.h"
#include "Platform/Win32/Win32.h"

class CMusicManager {
public:
    static CMusicManager* GetInstancePtr();
    static CMusicManager* GetInstance() { return GetInstancePtr(); }
    static void DeleteInstance();

    CMusicManager();
    ~CMusicManager();
    CMusicManager(const CMusicManager&) = delete;
    CMusicManager& operator=(const CMusicManager&) = delete;

    void ChangeMusic(const std::string& name, bool loop);
    void ChangeMusicRTS(const std::string& name, bool loop);
    void RestartPending();
    void StopMusic();
    void StopMusicRequested();
    void SetMode(int mode);
    int GetMode() const { return m_mode.load(std::memory_order_acquire); }
    void SetVolume(float volume);
    float GetVolume() const { return m_volume.load(std::memory_order_relaxed); }
    bool IsFinished() const;
    bool IsEnabled() const { return m_enabled.load(std::memory_order_acquire); }
    void Enable() { m_enabled.store(true, std::memory_order_release); }
    void Disable();
    bool IsChangePending() const { return m_changePending.load(std::memory_order_acquire); }
    bool IsCurrentTrack(const std::string& name) const;
    bool IsPlaying() const { return m_playing.load(std::memory_order_acquire) != 0; }
    bool IsStopRequested() const { return m_stopRequested.load(std::memory_order_acquire); }
    // The output the tracks play through (a count is taken); without one the default device opens
    // at the first track.
    void SetSoundDevice(IDirectSound8* device);
    // Closes the track and the battle stream and lets go of the device, without a log line (it also
    // runs at exit); the next change opens them again.
    void ReleaseSound();
    // The current frame of the open track, 0 without one (tests and diagnostics).
    uint32_t GetCurrentFrame() const;

    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
    void StopThread() { m_running.store(false, std::memory_order_release); }
    void StopRunning() { StopThread(); }

    // One pass of the music thread.
    void Update();
    static DWORD ThreadProc(void* param);

private:
    void Show_next_frame(HBINK track);
    bool BeginChangeLocked(const char* source, const std::string& name, bool loop);
    void FinishChangeLocked(const char* source, const std::string& path);
    void StopMusicLocked();
    void StopMusicRequestedLocked();
    IDirectSound8* SoundDevice();

    mutable std::recursive_mutex m_lock;  // held around each step that touches the track
    HBINK m_track = nullptr;
    std::atomic<int> m_playing{0};
    std::string m_pendingTrack;
    bool m_pendingLoop = false;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_changePending{false};
    std::atomic<bool> m_enabled{true};
    std::atomic<bool> m_finished{true};
    std::atomic<float> m_volume{1.0f};
    int m_configListener = 0;
    bool m_currentLoop = false;
    std::string m_currentTrack;
    std::atomic<bool> m_running{true};
    std::atomic<int> m_mode{2};
    CFineWait m_wait;
    IDirectSound8* m_device = nullptr;
    CCodecSound m_sound;
    CSoundStreamSet m_streams;    // battle mode: one stream, made at the first battle-mode change
    bool m_streamsCreated = false;
};
