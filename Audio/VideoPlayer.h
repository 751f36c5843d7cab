// Plays the game's videos: full screen, blocking, with its own message loop until the video ends
// or the user skips it; or into a texture, a frame at a time from the main loop. Each video sits in
// a list entry addressed by its index; empty entries are reused.
#pragma once

#include <cstdint>
#include <vector>

#include "Audio/CodecSound.h"
#include "Audio/FineWait.h"
#include "Platform/Video/BinkVideo.h"
#include "Platform/Win32/Win32.h"

// What a texture video draws into: a counted surface of 32-bit BGRA that can be locked.
class IVideoTexture {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual bool Lock(void** bits, int32_t* pitch, uint32_t* height) = 0;
    virtual void Unlock() = 0;

protected:
    virtual ~IVideoTexture() = default;
};

// Where a full-screen video's frames go: the program shows them on its window through the renderer.
class IVideoFrameOutput {
public:
    // A 32-bit BGRA frame, rows pitch bytes apart.
    virtual void ShowFrame(const uint8_t* bgra, uint32_t width, uint32_t height, int32_t pitch) = 0;
    // The full-screen video ended: whatever was made for it can go.
    virtual void EndVideo() = 0;

protected:
    virtual ~IVideoFrameOutput() = default;
};

class CBinkVideo {
public:
    // Window video: plays into a frame buffer shown by CVideoPlayer::Blit.
    CBinkVideo(const char* fileName, HWND window, bool loop, float volume, IDirectSound8* sound = nullptr);
    // Texture video: takes a count on the texture while it lives.
    CBinkVideo(const char* fileName, IVideoTexture* texture, bool loop, float volume, IDirectSound8* sound = nullptr);
    ~CBinkVideo();
    CBinkVideo(const CBinkVideo&) = delete;
    CBinkVideo& operator=(const CBinkVideo&) = delete;

    void SetVolume(float volume);
    void Update();
    void DecodeFrame();

    HBINK m_track = nullptr;
    std::vector<uint8_t> m_frameBuffer;  // BGRA frame of a window video
    bool m_playing = false;
    bool m_loop = false;
    bool m_hasWindow = false;
    HWND m_window = nullptr;
    bool m_frameReady = false;
    IVideoTexture* m_texture = nullptr;
    // Tells this entry from a later video that reuses its index (0: not registered).
    uint32_t m_serial = 0;
    CFineWait m_wait;
    CCodecSound m_sound;
};

class CVideoPlayer {
public:
    static constexpr int kInitialEntries = 10;

    static CVideoPlayer* GetInstancePtr();
    static CVideoPlayer* GetInstance() { return GetInstancePtr(); }
    static void DeleteInstance();

    CVideoPlayer();
    ~CVideoPlayer();
    CVideoPlayer(const CVideoPlayer&) = delete;
    CVideoPlayer& operator=(const CVideoPlayer&) = delete;

    // Plays a video full screen until it ends or is skipped; false when it cannot be opened.
    // Without a display the video is skipped at once.
    bool PlayFullScreen(const char* fileName, HWND window = nullptr);
    // Starts a texture video; its index, or -1. The call takes its own count on the texture.
    int AddVideo(const char* fileName, IVideoTexture* texture, bool loop);
    bool DeleteVideo(int index);
    bool IsPlaying(int index) const;
    // A video whose flag is cleared is closed and freed at the next Update; indexes out of range
    // are ignored.
    void SetPlaying(int index, bool playing);
    // A number that stays with one video for its life, so a holder of an index can tell whether the
    // entry is still its video; 0 for an empty entry or an index out of range.
    uint32_t GetSerial(int index) const;
    void SetLoop(int index, bool loop);
    // The frame size of the video of that index; false for an empty entry or one not open.
    bool GetFrameSize(int index, uint32_t* width, uint32_t* height) const;
    bool Pause(int index);
    bool Resume(int index);
    void SkipBack(int index);
    void SkipForward(int index);
    void SetVolume(float volume);
    float GetVolume() const { return m_volume; }
    void Update();
    void Blit();
    bool IsBusy() const { return m_busy; }
    // The output the videos' sound plays through (a count is taken); without one the default
    // device opens at the first video.
    void SetSoundDevice(IDirectSound8* device);
    bool IsPlayingFullScreen() const { return m_busy; }
    // The output full-screen frames are shown on (none: they are decoded and dropped).
    void SetFrameOutput(IVideoFrameOutput* output) { m_output = output; }
    IVideoFrameOutput* GetFrameOutput() const { return m_output; }
    // The list (tests and the widgets that read a frame).
    int GetEntryCount() const { return static_cast<int>(m_videos.size()); }
    CBinkVideo* GetVideo(int index) const;

    // Runs the full-screen loop even without a display (tests drive it through the frame output
    // and the message queue); by default such a video is skipped at once.
    static void SetPlayWithoutDisplay(bool play);

    // Whether a window message skips a full-screen video.
    static bool IsSkipMessage(const MSG& msg);

private:
    int Register(CBinkVideo* video);
    void Skip(int index, int direction);
    IDirectSound8* SoundDevice();

    bool m_busy = false;
    float m_volume = 1.0f;
    std::vector<CBinkVideo*> m_videos;
    IDirectSound8* m_device = nullptr;
    IVideoFrameOutput* m_output = nullptr;
    uint32_t m_nextSerial = 0;
};
