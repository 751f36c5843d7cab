/*
 * Paints the loading image synchronously: Draw splits a progress change into steps, and DrawFrame
 * renders and presents one frame for each before Draw returns. Background, picture, bar and text
 * go down in that order with depth testing off, so later ones cover earlier ones. Images and texts
 * stay in the singleton between calls, filled beforehand by SetLoadingScreen and
 * ChooseLoadingTexts.
 */
#include "Shell/LoadingScreen.h"

#include <algorithm>
#include <cmath>

#include "Comun/Randomizer.h"
#include "Comun/Texto.h"
#include "Engine/Render/Video.h"
#include "Platform/Win32/Win32.h"
#include "Shell/ControlLinks.h"

namespace {

// Field order and the 28-byte size must match kLoadingFvf: position with rhw, diffuse colour, one
// pair of texture coordinates. XYZRHW means the positions are already screen pixels.
struct LoadingVertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
constexpr DWORD kLoadingFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A textured screen rectangle; u1 cuts the texture where the bar ends.
void DrawQuad(C_Video& video, CTexture* texture, float x0, float y0, float x1, float y1, float u1) {
    // A missing image is left out while the rest of the frame still draws.
    if (!texture || !texture->GetD3DTexture()) return;
    const DWORD white = 0xFFFFFFFFu;
    // Pixel centres: shift by half a pixel so texels land on pixels.
    x0 -= 0.5f, y0 -= 0.5f, x1 -= 0.5f, y1 -= 0.5f;
    const LoadingVertex quad[4] = {{x0, y0, 0.0f, 1.0f, white, 0.0f, 0.0f},
                                   {x1, y0, 0.0f, 1.0f, white, u1, 0.0f},
                                   {x0, y1, 0.0f, 1.0f, white, 0.0f, 1.0f},
                                   {x1, y1, 0.0f, 1.0f, white, u1, 1.0f}};
    video.SetTexture(0, texture->GetD3DTexture());
    video.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LoadingVertex));
}

// The height a picture takes when it spans the surface's width.
float SpannedHeight(const CTexture* texture, float width) {
    // Guards the division below. A 512 x 64 texture across 1024 pixels gives 1024 * 64 / 512 =
    // 128.
    if (!texture || texture->GetWidth() == 0) return 0.0f;
    return width * static_cast<float>(texture->GetHeight()) / static_cast<float>(texture->GetWidth());
}

}  // namespace

CLoadingScreen& CLoadingScreen::GetInstance() {
    static CLoadingScreen screen;
    return screen;
}

void CLoadingScreen::SetLoadingScreen(const char* background, const char* bar, const char* picture) {
    m_background = CTexture::GetTexture(background, TEXLOAD_FULLSIZE);
    m_bar = CTexture::GetTexture(bar, TEXLOAD_FULLSIZE);
    m_picture = CTexture::GetTexture(picture, TEXLOAD_FULLSIZE);
    m_pictureName = picture ? picture : "";
}

void CLoadingScreen::Release() {
    m_background.ReleaseRefPtr();
    m_bar.ReleaseRefPtr();
    m_picture.ReleaseRefPtr();
}

void CLoadingScreen::ChooseLoadingTexts(bool campaign) {
    CrtSrand(timeGetTime());
    const int tip = CrtRand() % 190;
    const int captionFirst = campaign ? 20800 : 20900;
    const int captionCount = campaign ? 61 : 64;
    const int caption = captionFirst + CrtRand() % captionCount;
    // One tip number picks both the title and the body, which keeps them paired: tip 7 gives 19307
    // and 19007. Captions run from 20800 to 20860 for a campaign and from 20900 to 20963 for a
    // battle.
    const int ids[4] = {19300 + tip, 19000 + tip, campaign ? 20899 : 20999, caption};
    const CTexto* texts = CTexto::GetInstancePtr();
    for (int i = 0; i < 4; ++i) {
        m_textIds[i] = ids[i];
        const char* text = texts ? texts->Find(ids[i]) : nullptr;
        m_texts[i] = text ? text : "";
    }
}

int CLoadingScreen::Draw(float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (progress <= 0.0f) {
        m_progress = 0.0f;
        DrawFrame(0.0f);
        return 1;
    }
    const float from = m_progress;
    // The 0.001 keeps rounding error from adding a frame: 0.10 to 0.15 gives 5 steps even if the
    // product comes out slightly above 5. A jump from 0 to 0.5 asks for 50 and is cut to 17. No
    // change, or a move backwards, still draws one frame.
    const int steps = std::clamp(static_cast<int>(std::ceil((progress - from) * 100.0f - 0.001f)), 1, kLoadingBarSteps);
    for (int i = 1; i <= steps; ++i) DrawFrame(from + (progress - from) * static_cast<float>(i) / static_cast<float>(steps));
    m_progress = progress;
    return steps;
}

void CLoadingScreen::DrawFrame(float progress) {
    // Counts calls, including those that return early without a device.
    ++m_draws;
    C_Video& video = C_Video::GetInstance();
    if (!video.IsCreated()) return;
    const float width = static_cast<float>(video.GetViewportWidth());
    const float height = static_cast<float>(video.GetViewportHeight());
    video.Clear(0xFF000000u);
    if (FAILED(video.BeginScene())) return;
    video.SetZEnable(false);
    video.SetZWrite(false);
    video.SetAlphaBlend(false);
    video.SetCulling(false);
    video.SetFVF(kLoadingFvf);
    video.SetColorOp(0, D3DTOP_MODULATE);
    video.SetColorArg(0, 1, D3DTA_TEXTURE);
    video.SetColorArg(0, 2, D3DTA_DIFFUSE);
    video.SetColorOp(1, D3DTOP_DISABLE);
    DrawQuad(video, m_background.Get(), 0.0f, 0.0f, width, height, 1.0f);
    const float pictureY = m_picturePlace[1] * height;
    DrawQuad(video, m_picture.Get(), m_picturePlace[0] * width, pictureY, width,
             pictureY + SpannedHeight(m_picture.Get(), width), 1.0f);
    const float barX = m_barPlace[0] * width;
    const float barY = m_barPlace[1] * height;
    // The floor of 4 pixels also applies without a bar image, when SpannedHeight gives 0; the text
    // below is placed from it.
    const float barHeight = std::max(4.0f, SpannedHeight(m_bar.Get(), width));
    // Passing progress as u1 uncovers the bar instead of squeezing it: at 0.25 the quad covers a
    // quarter of its span and shows the left quarter of the texture.
    if (progress > 0.0f)
        DrawQuad(video, m_bar.Get(), barX, barY, barX + (width - barX) * progress, barY + barHeight, progress);
    // Font call point: the tip's title and text under the bar, through the font cache.
    if (const auto drawText = GetControlLinks().drawText) {
        // Scales with the viewport: a height of 768 gives 15 pixels.
        const int textHeight = static_cast<int>(height * 20.0f / 1024.0f);
        const int x = static_cast<int>(0.1f * width);
        const int y = static_cast<int>(barY + barHeight) + textHeight;
        drawText("Verdana", textHeight, true, m_texts[0].c_str(), x, y, 0xFFFFFFFFu, true);
        drawText("Verdana", textHeight, false, m_texts[1].c_str(), x, y + 2 * textHeight, 0xFFFFFFFFu, true);
    }
    video.EndScene();
    video.Present();
}
