// The renderer's side of video playback: full-screen frames drawn on the window, and engine
// textures that texture videos decode into. The audio layer knows neither the device nor CTexture.
#pragma once

#include "Audio/VideoPlayer.h"
#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/SceneManager.h"

struct IDirect3DTexture9;

// Draws each frame scaled to the working surface and presents it.
class CScreenVideoOutput final : public IVideoFrameOutput {
public:
    ~CScreenVideoOutput() override;
    void ShowFrame(const uint8_t* bgra, uint32_t width, uint32_t height, int32_t pitch) override;
    void EndVideo() override;

    // The screen rectangle the last frame covered (left, top, right, bottom).
    const RECT& GetLastRect() const { return m_lastRect; }

private:
    bool EnsureTexture(uint32_t width, uint32_t height);

    IDirect3DTexture9* m_texture = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    RECT m_lastRect{};
};

// A texture video's target over an engine texture (32-bit, level 0 locked).
class CTextureVideoTarget final : public IVideoTexture {
public:
    // The target starts with one count for the caller.
    explicit CTextureVideoTarget(CTexture* texture) : m_texture(texture) {}
    void AddRef() override { ++m_refs; }
    void Release() override;
    bool Lock(void** bits, int32_t* pitch, uint32_t* height) override;
    void Unlock() override;

    CTexture* GetTexture() const { return m_texture.Get(); }

private:
    ~CTextureVideoTarget() override = default;

    TRefPtr<CTexture> m_texture;
    int m_refs = 1;
};

// What the scenes play their videos over the screen with: texture videos of a player (the
// process-wide one when none is given) decoding into the scene's engine texture.
class CSceneVideoPlayer final : public ISceneVideoPlayer {
public:
    explicit CSceneVideoPlayer(CVideoPlayer* player = nullptr) : m_player(player) {}
    // -1 (logged) without a target or when the player cannot start the video.
    int AddVideo(const char* fileName, CTexture* target, bool loop) override;
    bool IsPlaying(int index) const override;
    bool DeleteVideo(int index) override;

private:
    CVideoPlayer* Player() const { return m_player ? m_player : CVideoPlayer::GetInstancePtr(); }

    CVideoPlayer* m_player;
};

// Hands the video player the window output and the scenes the video player; called once the
// device exists.
void InstallVideoOutput();
// Takes both away again and frees the output's texture (before the device goes).
void RemoveVideoOutput();
