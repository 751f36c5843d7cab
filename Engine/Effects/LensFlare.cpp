/*
 * Draws a sun flare as pre-transformed screen quads. Init fills a texture bank and a table of
 * elements that refer to it. Update then moves one shared fade value up or down by whether the sun
 * is seen, and Draw multiplies that fade by the caller's intensity to scale the colours.
 * ComputeElementQuad places and clips each enabled sprite, and ComputeGlareGrey gives the strength
 * of the closing full-screen quad. The fade starts at zero, so nothing shows until Update or
 * SetFade has raised it.
 */
#include "Engine/Effects/LensFlare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Comun/DataFile.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"

namespace {

// Pre-transformed position, diffuse, specular, one texture coordinate set.
struct T_FlareVertex {
    // Field order is fixed by the vertex format below: position with rhw, the two colours, then
    // the texture coordinates.
    float x, y, z, rhw;
    std::uint32_t diffuse;
    std::uint32_t specular;
    float u, v;
};
// 16 bytes of position, 8 of colours and 8 of coordinates make the 32-byte stride given to
// DrawPrimitiveUP; padding would shift every vertex after the first.
static_assert(sizeof(T_FlareVertex) == 32);
constexpr DWORD kFlareFvf = 0x1C4;  // XYZRHW | DIFFUSE | SPECULAR | TEX1

// Strengths below this count as zero, for the whole draw and again for the glare alone.
constexpr float kNothingDrawn = 0.00001f;

// Scales one 8-bit channel: 0x77 (119) at a = 0.5 gives 59. The clamp makes strengths above 1
// saturate at 255 instead of wrapping to a dark value.
std::uint32_t ScaledByte(std::uint32_t colour, int shift, float a) {
    const float value = static_cast<float>((colour >> shift) & 0xFFu) * a;
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f)) & 0xFFu;
}

void MakeQuad(T_FlareVertex* out, float left, float top, float right, float bottom, float umin, float vmin, float umax,
              float vmax, std::uint32_t colour) {
    const T_FlareVertex corners[4] = {
        {left, top, 0.0f, 1.0f, colour, 0u, umin, vmin},
        {right, top, 0.0f, 1.0f, colour, 0u, umax, vmin},
        {right, bottom, 0.0f, 1.0f, colour, 0u, umax, vmax},
        {left, bottom, 0.0f, 1.0f, colour, 0u, umin, vmax},
    };
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from top left to bottom right.
    out[0] = corners[0], out[1] = corners[1], out[2] = corners[2];
    out[3] = corners[0], out[4] = corners[2], out[5] = corners[3];
}

// (The argument setters count from 0.) Stage 0: texture times diffuse (diffuse alone without a texture); stage 1 adds the specular.
void SetStages(C_Video* video, bool textured) {
    video->SetColorOp(0, textured ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
    video->SetColorArg(0, 0, D3DTA_TEXTURE);
    video->SetColorArg(0, 1, D3DTA_DIFFUSE);
    video->SetAlphaOp(0, textured ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
    video->SetAlphaArg(0, 0, D3DTA_TEXTURE);
    video->SetAlphaArg(0, 1, D3DTA_DIFFUSE);
    video->SetColorOp(1, D3DTOP_ADD);
    video->SetColorArg(1, 0, D3DTA_SPECULAR);
    video->SetColorArg(1, 1, D3DTA_CURRENT);
    // The specular is added to colour alone; alpha passes through from stage 0.
    video->SetAlphaOp(1, D3DTOP_SELECTARG1);
    video->SetAlphaArg(1, 0, D3DTA_CURRENT);
    // Ends the stage chain, so settings left in later stages by other drawing have no effect.
    video->SetColorOp(2, D3DTOP_DISABLE);
    video->SetAlphaOp(2, D3DTOP_DISABLE);
}

}  // namespace

C_LensFlare::C_LensFlare() { m_kind = EFFECT_KIND_LENS_FLARE; }

C_LensFlare::~C_LensFlare() { C_LensFlare::Release(); }

void C_LensFlare::Init(float x, float y, float z, const char* prefix, int textureCount, const char* folder,
                       int elementCount, const int* textureIndexes, const float* sizes, const float* axisPositions,
                       const std::uint32_t* colours, std::uint32_t fadeMs) {
    m_position = {x, y, z};
    // Both tables hold 20 entries; larger counts would write past them.
    textureCount = std::clamp(textureCount, 0, kMaxElements);
    elementCount = std::clamp(elementCount, 0, kMaxElements);

    CDataFile& pack = CTexture::GetDataFile();
    // The data file is shared by texture loading, so the pack that was open is remembered and
    // selected again after the loop. If none was open, it is left closed.
    const int previousSlot = pack.IsOpen() ? pack.GetSlot() : -1;
    pack.CloseIfOpen();
    pack.SelectPack(kTexturePack);
    char name[512];
    for (int i = 0; i < textureCount; ++i) {
        std::snprintf(name, sizeof name, "%s%s%02d.tga", folder ? folder : "", prefix ? prefix : "", i);
        m_bank[i] = CTexture::GetTexture(name, TEXLOAD_MIPMAPS);
    }
    pack.CloseIfOpen();
    if (previousSlot >= 0) pack.SelectPack(previousSlot);

    // Switches off every slot first, so a second Init with fewer elements leaves none of the
    // earlier ones enabled.
    for (int i = 0; i < kMaxElements; ++i) {
        m_enabled[i] = false;
        m_textures[i].ReleaseRefPtr();
    }
    for (int j = 0; j < elementCount; ++j) {
        m_enabled[j] = true;
        // A missing table falls back to white, size 0 or the screen centre.
        m_colours[j] = colours ? colours[j] : 0xFFFFFFFFu;
        m_sizes[j] = sizes ? sizes[j] : 0.0f;
        m_axis[j] = axisPositions ? axisPositions[j] : 0.0f;
        // An index outside the bank draws the element untextured instead of reading past it.
        const int index = textureIndexes ? textureIndexes[j] : -1;
        if (index >= 0 && index < kMaxElements) m_textures[j] = m_bank[index];
    }
    // Starting dark makes a visible sun fade in over fadeMs instead of popping up.
    m_fade = 0.0f;
    m_fadeMs = fadeMs;
}

void C_LensFlare::InitStandard(float x, float y, float z) {
    // Entry i of the four tables describes one sprite. Five of the eight share bank texture 0.
    static constexpr int kTextures[kStandardElements] = {1, 0, 0, 0, 0, 2, 3, 0};
    static constexpr float kSizes[kStandardElements] = {0.35f, 0.03f, 0.02f, 0.05f, 0.025f, 0.05f, 0.1f, 0.1f};
    // Position on the line through the screen centre: 1 is the sun itself, 0 the centre, above 1
    // beyond the sun, and -1 the sun's mirror image.
    static constexpr float kAxis[kStandardElements] = {1.0f, 1.5f, 1.3f, 0.75f, 0.7f, 0.5f, 0.2f, -1.0f};
    static constexpr std::uint32_t kColours[kStandardElements] = {0xFF3F3F3Fu, 0xFF1B1203u, 0xFF7C7B5Cu, 0xFF773034u,
                                                                  0xFF60502Fu, 0xFF133034u, 0xFF130A07u, 0xFF1B1203u};
    Init(x, y, z, kStandardPrefix, kStandardTextures, kStandardFolder, kStandardElements, kTextures, kSizes, kAxis,
         kColours, kStandardFadeMs);
}

void C_LensFlare::Release() {
    // A texture can be referenced from the bank and from several elements, so both arrays must let
    // go of it.
    for (int i = 0; i < kMaxElements; ++i) {
        m_enabled[i] = false;
        m_textures[i].ReleaseRefPtr();
        m_bank[i].ReleaseRefPtr();
    }
    m_fade = 0.0f;
}

std::int32_t C_LensFlare::Update(std::uint32_t elapsedMs) {
    // Part of the full fade covered by this update: 30 ms of 600 is 0.05, so 20 such updates go
    // from dark to full. A fade time of 0 switches at once and avoids the division.
    const float step = m_fadeMs != 0 ? static_cast<float>(elapsedMs) / static_cast<float>(m_fadeMs) : 1.0f;
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    bool seen = false;
    // The ray test comes last and runs just when the simpler tests pass. Without a scene or camera
    // the sun counts as unseen and the flare fades out.
    if (camera && camera->IsPointVisible(&m_position)) {
        vector3<float> direction = m_position - camera->GetPosition();
        const float distance = direction.Length();
        // With the eye exactly at the flare's position there is no direction to normalise.
        if (distance > 0.0f) {
            direction /= distance;
            if (Dot(direction, camera->GetDirection()) >= kViewThreshold)
                seen = !scene->IsRayOccluded(camera->GetPosition(), direction, distance);
        }
    }
    m_fade = std::clamp(m_fade + (seen ? step : -step), 0.0f, 1.0f);
    return 0;
}

bool C_LensFlare::ComputeElementQuad(float sunX, float sunY, float width, float height, float size, float axis,
                                     T_FlareQuad& out) {
    // The side is a fraction of the screen width for both axes, which keeps sprites square on any
    // aspect ratio.
    const float s = width * size;
    // Scales the sun's offset from the centre by axis. On a 1000 pixel width, a sun at x = 250
    // with axis -1 gives (-0.25 * -1 + 0.5) * 1000 = 750.
    const float cx = ((sunX / width - 0.5f) * axis + 0.5f) * width;
    const float cy = ((sunY / height - 0.5f) * axis + 0.5f) * height;
    out.left = cx - s * 0.5f;
    out.top = cy - s * 0.5f;
    out.right = out.left + s;
    out.bottom = out.top + s;
    out.umin = out.vmin = 0.0f;
    out.umax = out.vmax = 1.0f;
    // Written as a negated "all true" so that NaN coordinates are rejected too. A zero-size sprite
    // that passes lies inside the screen, so the clipping below does not divide by its zero side.
    if (!(out.left < width && out.top < height && out.right > 0.0f && out.bottom > 0.0f)) return false;
    if (out.left < 0.0f) {
        // Cuts the texture by the same share as the rectangle, so the picture is not squeezed:
        // left = -25 with side 100 starts at u = 0.25.
        out.umin = -out.left / s;
        out.left = 0.0f;
    }
    if (out.top < 0.0f) {
        out.vmin = -out.top / s;
        out.top = 0.0f;
    }
    if (out.right > width) {
        // At the far edges the cut is taken from 1: 30 pixels over with side 100 ends at u = 0.7.
        out.umax = 1.0f - (out.right - width) / s;
        out.right = width;
    }
    if (out.bottom > height) {
        out.vmax = 1.0f - (out.bottom - height) / s;
        out.bottom = height;
    }
    return true;
}

int C_LensFlare::ComputeGlareGrey(float sunX, float sunY, float width, float height, float a) {
    const float dx = sunX / width - 0.5f;
    const float dy = sunY / height - 0.5f;
    // 1 with the sun at the centre, 0 at a corner or farther out, since sqrt(0.5) is the
    // centre-to-corner distance in these units.
    const float f = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) / std::sqrt(0.5f), 0.0f, 1.0f);
    // The fourth power keeps the glare close to the centre: halfway to a corner f is 0.5 and g is
    // 0.0625 * a, a grey of 5 at a = 1 against 80 at the centre.
    const float g = f * f * f * f * a;
    // -1 tells Draw to skip the quad; 0 is still a valid grey.
    if (std::fabs(g) < kNothingDrawn) return -1;
    return static_cast<int>(std::clamp(g * kGlareGrey, 0.0f, 255.0f));
}

void C_LensFlare::Draw(float intensity) {
    // The counters are reset before any early return, so the getters describe this call even when
    // it draws nothing.
    m_lastElements = 0;
    m_lastGlare = false;
    ++m_drawCalls;
    m_lastIntensity = intensity;
    const float a = intensity * m_fade;
    if (std::fabs(a) < kNothingDrawn) return;
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    C_Video* video = C_Video::PeekInstance();
    if (!camera || !video || !video->GetDevice()) return;

    const float width = static_cast<float>(video->GetViewportWidth());
    const float height = static_cast<float>(video->GetViewportHeight());
    if (!(width > 0.0f && height > 0.0f)) return;
    float projected[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    camera->ProjectToScreen(&m_position, projected);
    // projected[3] is 1 / w: positive exactly when the sun is in front of the eye.
    const bool inFront = projected[3] > 0.0f;

    // The quads use the fixed-function stages, so programs left bound by earlier drawing must go
    // first.
    CVertexShader::Reset();
    CPixelShader::Reset();
    video->SetCulling(true);
    video->SetZWrite(false);
    video->SetWorldMatrix(nullptr);
    video->SetTextureClamp(0, true);
    video->SetBlendMode(3);
    video->SetFVF(kFlareFvf);

    T_FlareVertex quad[6];
    for (int i = 0; i < kMaxElements && inFront; ++i) {
        if (!m_enabled[i]) continue;
        T_FlareQuad rect;
        if (!ComputeElementQuad(projected[0], projected[1], width, height, m_sizes[i], m_axis[i], rect)) continue;
        // Strength goes into the colour channels; alpha stays at full.
        const std::uint32_t colour = 0xFF000000u | (ScaledByte(m_colours[i], 16, a) << 16) |
                                     (ScaledByte(m_colours[i], 8, a) << 8) | ScaledByte(m_colours[i], 0, a);
        CTexture* texture = m_textures[i].Get();
        if (texture)
            texture->Bind(0);
        else
            video->SetTexture(0, nullptr);
        SetStages(video, texture != nullptr);
        MakeQuad(quad, rect.left, rect.top, rect.right, rect.bottom, rect.umin, rect.vmin, rect.umax, rect.vmax, colour);
        video->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(T_FlareVertex));
        ++m_lastElements;
    }

    const int grey = ComputeGlareGrey(projected[0], projected[1], width, height, a);
    if (grey < 0) return;
    // The last element may have left its texture on stage 0.
    video->SetTexture(0, nullptr);
    SetStages(video, false);
    if (IDirect3DDevice9* device = video->GetDevice())
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    // The same grey in all three channels: 80 becomes 0xFF505050 over the whole viewport.
    const std::uint32_t g = static_cast<std::uint32_t>(grey) & 0xFFu;
    MakeQuad(quad, 0.0f, 0.0f, width, height, 0.0f, 0.0f, 1.0f, 1.0f, 0xFF000000u | (g << 16) | (g << 8) | g);
    video->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(T_FlareVertex));
    m_lastGlare = true;
}
