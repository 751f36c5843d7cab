/*
 * Fades and draws a glow as a screen-aligned quad around a projected world point. The state is
 * shared through the sprite's public fields: Set stores the description and zeroes the intensity,
 * UpdateVisibility moves the intensity and the distance factor, and Draw turns both into colour,
 * brightness and texture coordinates. UpdateVisibility therefore belongs before Draw in a frame,
 * or the quad is drawn with the previous frame's values. Occlusion is decided by the installed ray
 * test from the camera of the current scene. Render entries reach the sprite through an adapter
 * built by MakeSceneGlowSprite.
 */
#include "Engine/Scene/GlowSprite.h"

#include <algorithm>
#include <cmath>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/SceneManager.h"

namespace {

GlowRayTest g_rayTest = nullptr;

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Scales one colour channel. Callers shift the packed colour without masking it, so the mask here
// drops the higher channels; 200 at factor 0.5 gives 100, fractions being cut off.
std::uint32_t Scaled(std::uint32_t byte, float factor) {
    return static_cast<std::uint32_t>(static_cast<float>(byte & 0xFF) * factor) & 0xFF;
}

}  // namespace

void SetGlowRayTest(GlowRayTest test) { g_rayTest = test; }

GlowSprite::GlowSprite() { Reset(); }

GlowSprite::~GlowSprite() { Reset(); }

void GlowSprite::Reset() {
    position = {0.0f, 0.0f, 0.0f};
    colour = 0xFFFFFFFF;
    intensity = 0.0f;
    fadeTime = 0;
    size = 1.0f;
    tag = -1;
    texture = nullptr;
}

void GlowSprite::Set(CBaseObject* owner, float x, float y, float z, std::uint32_t newColour,
                     std::uint32_t newFadeTime, float newSize, const char* textureName) {
    ignoreObject = owner;
    position = {x, y, z};
    colour = newColour;
    fadeTime = newFadeTime;
    size = newSize;
    intensity = 0.0f;
    // A null or empty name leaves the sprite without a texture, and Draw then shows the plain
    // vertex colour.
    texture = textureName && *textureName ? CTexture::GetTexture(textureName, TEXLOAD_MIPMAPS) : nullptr;
}

// The step is the share of the fade that passed since the last call: 50 ms of a 200 ms fade is
// 0.25, so four such calls take the glow from 0 to 1. A fade time of 0 gives a step of 1, which
// switches the glow at once and avoids the division by zero. Without a scene or a camera the point
// counts as unseen and the glow fades out.
int GlowSprite::UpdateVisibility(std::uint32_t elapsedMs) {
    const float step = fadeTime != 0 ? static_cast<float>(elapsedMs) / static_cast<float>(fadeTime) : 1.0f;
    float distance = 0.0f;
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    if (camera && camera->IsPointVisible(&position)) {
        // The offset runs from the camera to the glow; divided by its length it is the unit
        // direction the ray test gets, with that length as the limit, so that things behind the
        // glow do not hide it.
        const vector3<float> offset = position - camera->GetPosition();
        distance = offset.Length();
        // A glow at the eye itself has no ray to test: nothing can stand in between.
        bool hit = false;
        if (distance > 0.0f && g_rayTest) {
            hit = g_rayTest(camera->GetPosition(), offset / distance, distance, kRayMask, ignoreObject);
        }
        intensity += hit ? -step : step;
    } else {
        intensity -= step;
    }
    // The clamp absorbs steps that overshoot, such as a long frame or the whole step of a zero
    // fade time.
    intensity = Clamp01(intensity);
    distanceFactor = Clamp01(distance * kDistanceScale);
    return 0;
}

// Dimming is 1 - k + 0.7, held to at most 1, so it starts only once k passes 0.3. At 40 units k is
// 0.8 and the factor 0.9; at 50 units and beyond it is 0.7.
float GlowSprite::GetDrawnIntensity() const {
    const float k = Clamp01(distanceFactor);
    const float dimming = Clamp01(Clamp01(1.0f - k) + 0.7f);
    return intensity * dimming;
}

bool GlowSprite::Draw() {
    // The dimming applies to this frame's colour only: stored back, it would compound every frame
    // and a distant glow would never reach more than a fraction of its brightness.
    const float drawn = GetDrawnIntensity();
    if (std::fabs(drawn) < 0.00001f) return true;
    const float k = Clamp01(distanceFactor);

    // Brightness goes into the colour channels and alpha stays at 255, because the blend factors
    // set below read the source colour and not its alpha.
    const std::uint32_t vertexColour = 0xFF000000u | (Scaled(colour >> 16, drawn) << 16) |
                                       (Scaled(colour >> 8, drawn) << 8) | Scaled(colour, drawn);

    korvex::ISceneManager* scene = GetCurrentSceneManager();
    const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    C_Video* video = C_Video::PeekInstance();
    if (!camera || !video || !video->GetDevice()) return true;

    const float width = static_cast<float>(video->GetViewportWidth());
    const float height = static_cast<float>(video->GetViewportHeight());
    // The size is a fraction of the viewport width and serves both axes, so the quad is square and
    // does not shrink with distance: 0.1 on a 1280 pixel wide viewport gives 128 pixels.
    const float s = width * size;
    float projected[4] = {0, 0, 0, 0};
    camera->ProjectToScreen(&position, projected);
    const float left = projected[0] - s * 0.5f, top = projected[1] - s * 0.5f;
    const float right = projected[0] + s * 0.5f, bottom = projected[1] + s * 0.5f;
    // projected[3] is 1 / w: positive exactly when w is.
    if (!(left < width && top < height && right > 0.0f && bottom > 0.0f && projected[3] > 0.0f)) return true;

    // The coordinates widen with distance, which makes the image smaller inside a quad of constant
    // size. At k = 0 the texture fills the quad; at k = 1 they run from -1 to 2 and it fills only
    // the middle third. The rest samples the border texels, which is why clamping is switched on
    // below.
    const float u0 = -k, u1 = 1.0f + k;
    const T_GlowVertex corners[4] = {
        {left, top, 0.0f, 1.0f, vertexColour, 0, u0, u0},
        {right, top, 0.0f, 1.0f, vertexColour, 0, u1, u0},
        {right, bottom, 0.0f, 1.0f, vertexColour, 0, u1, u1},
        {left, bottom, 0.0f, 1.0f, vertexColour, 0, u0, u1},
    };
    // Two triangles, corners 0-1-2 and 0-2-3, share the diagonal from top left to bottom right.
    m_lastVertices[0] = corners[0], m_lastVertices[1] = corners[1], m_lastVertices[2] = corners[2];
    m_lastVertices[3] = corners[0], m_lastVertices[4] = corners[2], m_lastVertices[5] = corners[3];

    if (texture) {
        texture->Bind(0);
    } else {
        video->SetTexture(0, nullptr);
    }
    // The fixed pipeline draws the pre-transformed quad.
    CVertexShader::Reset();
    CPixelShader::Reset();
    video->SetZEnable(true);
    // The halo leaves the depth buffer as it was, so that it cannot hide what is drawn after it.
    video->SetZWrite(false);
    video->SetAlphaBlend(true);
    video->SetAlphaTest(false);
    video->SetAlphaRef(1);
    video->SetAlphaFunc(D3DCMP_GREATEREQUAL - 1);  // the setter counts from D3DCMP_NEVER = 0
    // The blend factors go to the device itself; the cache's preset is marked unknown so that the
    // next preset anyone asks for is sent again.
    video->SetBlendMode(-1);
    IDirect3DDevice9* device = video->GetDevice();
    // The result is source x source + target x (1 - source), per channel: black texels leave the
    // picture untouched, and a darker vertex colour fades the whole halo.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    video->SetCulling(false);
    video->SetColorOp(0, D3DTOP_MODULATE);
    // The setters count the arguments from 0.
    video->SetColorArg(0, 0, D3DTA_TEXTURE);
    video->SetColorArg(0, 1, D3DTA_DIFFUSE);
    video->SetColorOp(1, D3DTOP_DISABLE);
    video->SetTextureClamp(0, true);
    video->SetFVF(kFvf);
    video->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, m_lastVertices, sizeof(T_GlowVertex));
    return true;
}

namespace {

// What a render entry holds of a glow sprite.
class SceneGlowSpriteAdapter final : public ISceneGlowSprite {
public:
    void SetPosition(const vector3<float>& position) override { sprite.position = position; }
    void UpdateVisibility(std::uint32_t elapsedMs) override { sprite.UpdateVisibility(elapsedMs); }
    bool Draw() override { return sprite.Draw(); }

    GlowSprite sprite;
};

}  // namespace

std::unique_ptr<ISceneGlowSprite> MakeSceneGlowSprite(const SceneGlowSpriteDesc& desc) {
    auto adapter = std::make_unique<SceneGlowSpriteAdapter>();
    adapter->sprite.Set(desc.owner, desc.position.x, desc.position.y, desc.position.z, desc.colour, desc.fadeTime,
                        desc.size, desc.texture.c_str());
    // Must follow Set, which zeroes the intensity; the glow is then visible from its first Draw
    // instead of fading in.
    adapter->sprite.intensity = 1.0f;
    return adapter;
}
