/*
 * Shows decoded video in two ways: full-screen frames are copied into a texture and drawn as one
 * quad, while scene videos are written straight into an engine texture through a lockable target.
 * The screen output keeps its texture between frames and remakes it only when the frame size
 * changes. Installing hands both objects, which live as long as the program, to the video player
 * and the scenes; removing has to come before the device goes.
 */
#include "Shell/VideoOutput.h"

#include <algorithm>
#include <cstring>

#include "Engine/Render/Frame.h"
#include "Engine/Render/Video.h"
#include "Platform/D3D9/Device.h"
#include "Services/Log.h"

namespace {

// The field order must match the FVF given at the draw: transformed position with rhw, then one
// texture coordinate pair.
struct ScreenVertex {
    float x, y, z, rhw;
    float u, v;
};

CScreenVideoOutput g_screenOutput;
CSceneVideoPlayer g_sceneVideoPlayer;

}  // namespace

CScreenVideoOutput::~CScreenVideoOutput() {
    EndVideo();
}

// On failure the stored size stays 0 and the texture null, so the next frame tries again.
bool CScreenVideoOutput::EnsureTexture(uint32_t width, uint32_t height) {
    if (m_texture && m_width == width && m_height == height) return true;
    EndVideo();
    IDirect3DDevice9* device = C_Video::GetInstancePtr()->GetDevice();
    if (!device) return false;
    if (FAILED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr))) {
        ZR_LOG(LOG_LEVEL_WARNING, "CScreenVideoOutput::ShowFrame", "Cannot make a %ux%u video texture", width, height);
        m_texture = nullptr;
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

void CScreenVideoOutput::ShowFrame(const uint8_t* bgra, uint32_t width, uint32_t height, int32_t pitch) {
    C_Video* video = C_Video::GetInstancePtr();
    // A row needs four bytes a pixel, so a 640 wide frame needs a pitch of at least 2560; a
    // negative, bottom-up pitch is refused too.
    if (!bgra || width == 0 || height == 0 || pitch < static_cast<int32_t>(width * 4) || !video->GetDevice()) return;
    if (!EnsureTexture(width, height)) return;

    D3DLOCKED_RECT locked{};
    if (FAILED(m_texture->LockRect(0, &locked, nullptr, 0))) return;
    // Rows are copied one by one because the locked texture's pitch can be larger than the
    // frame's.
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(row) * locked.Pitch,
                    bgra + static_cast<size_t>(row) * pitch, static_cast<size_t>(width) * 4);
    m_texture->UnlockRect(0);

    // The frame is scaled to the whole working surface, as the window buffer was.
    const float w = static_cast<float>(video->GetViewportWidth());
    const float h = static_cast<float>(video->GetViewportHeight());
    const float left = 0.0f;
    const float top = 0.0f;
    m_lastRect = {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
    // Strip order: top left, top right, bottom left, bottom right, which makes two triangles. With
    // rhw 1 the positions are already screen pixels and no transform is applied.
    const ScreenVertex quad[4] = {
        {left, top, 0.0f, 1.0f, 0.0f, 0.0f},
        {left + w, top, 0.0f, 1.0f, 1.0f, 0.0f},
        {left, top + h, 0.0f, 1.0f, 0.0f, 1.0f},
        {left + w, top + h, 0.0f, 1.0f, 1.0f, 1.0f},
    };

    if (!BeginFrame()) return;
    video->SetZEnable(false);
    video->SetAlphaBlend(false);
    video->SetAlphaTest(false);
    video->SetCulling(false);
    video->SetTextureClamp(0, true);
    IDirect3DDevice9* device = video->GetDevice();
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    video->SetTexture(0, m_texture);
    // Stage 0 passes the texture's colour through unchanged, without vertex colour or light, and
    // disabling stage 1 ends the blending there.
    video->SetColorOp(0, D3DTOP_SELECTARG1);
    video->SetColorArg(0, 1, D3DTA_TEXTURE);
    video->SetAlphaOp(0, D3DTOP_SELECTARG1);
    video->SetAlphaArg(0, 1, D3DTA_TEXTURE);
    video->SetColorOp(1, D3DTOP_DISABLE);
    video->SetVertexShader(nullptr);
    video->SetPixelShader(nullptr);
    video->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    video->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    video->SetTexture(0, nullptr);
    EndFrame();
}

// Can be called repeatedly; clearing the size makes the next frame create a texture again.
void CScreenVideoOutput::EndVideo() {
    if (m_texture) {
        m_texture->Release();
        m_texture = nullptr;
    }
    m_width = m_height = 0;
}

void CTextureVideoTarget::Release() {
    // The object deletes itself at the last count, so the caller must not touch it afterwards.
    if (--m_refs == 0) delete this;
}

bool CTextureVideoTarget::Lock(void** bits, int32_t* pitch, uint32_t* height) {
    // Videos write 32-bit pixels; any other texture format would be overrun.
    if (!m_texture || !bits || !pitch || !height || m_texture->GetFormat() != D3DFMT_A8R8G8B8) return false;
    D3DLOCKED_RECT locked{};
    if (!m_texture->Lock(0, locked)) return false;
    if (!locked.pBits) {
        // The caller only unlocks after a success.
        m_texture->Unlock();
        return false;
    }
    *bits = locked.pBits;
    *pitch = locked.Pitch;
    *height = m_texture->GetHeight();
    return true;
}

void CTextureVideoTarget::Unlock() {
    if (m_texture) m_texture->Unlock();
}

int CSceneVideoPlayer::AddVideo(const char* fileName, CTexture* target, bool loop) {
    if (!target || !fileName) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSceneVideoPlayer::AddVideo", "No video target for %s", fileName ? fileName : "(null)");
        return -1;
    }
    auto* output = new CTextureVideoTarget(target);
    // The new target starts with one count, held here. Releasing it below leaves the target to the
    // player, or deletes it if the player took no count.
    const int index = Player()->AddVideo(fileName, output, loop);
    output->Release();  // the player keeps its own count
    return index;
}

bool CSceneVideoPlayer::IsPlaying(int index) const { return Player()->IsPlaying(index); }

bool CSceneVideoPlayer::DeleteVideo(int index) { return Player()->DeleteVideo(index); }

void InstallVideoOutput() {
    CVideoPlayer::GetInstancePtr()->SetFrameOutput(&g_screenOutput);
    SetSceneVideoPlayer(&g_sceneVideoPlayer);
}

// Each pointer is cleared only if it is still ours, so an output or scene player set by someone
// else stays in place. The texture is freed last, once the player can no longer send frames to
// this output.
void RemoveVideoOutput() {
    if (GetSceneVideoPlayer() == &g_sceneVideoPlayer) SetSceneVideoPlayer(nullptr);
    CVideoPlayer* player = CVideoPlayer::GetInstancePtr();
    if (player->GetFrameOutput() == &g_screenOutput) player->SetFrameOutput(nullptr);
    g_screenOutput.EndVideo();
}
