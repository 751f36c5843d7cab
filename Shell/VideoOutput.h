// The renderer's side of video playback: full-screen frames drawn on the window, and engine
// textures that texture videos decode into. The audio layer knows neither the device nor CTexture.
#pragma once

#include "Audio/VideoPlayer.h"
#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"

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

// Hands the video player the window output; called once the device exists.
void InstallVideoOutput();
// Takes the output away again and frees its texture (before the device goes).
void RemoveVideoOutput();
