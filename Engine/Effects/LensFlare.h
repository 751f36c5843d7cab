// The sun's lens flare: glow sprites laid along the line from the sun's screen position through the
// screen centre, and a full-screen glare, faded in and out by whether the sun can be seen. Its
// owner updates and draws it; it is never handed to a keeper.
#pragma once

#include <cstdint>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/BaseEffect.h"

class C_LensFlare : public C_BaseEffect {
public:
    static constexpr int kMaxElements = 20;
    // Loads come from "data_files\tex_misc.dat".
    static constexpr int kTexturePack = 12;
    static constexpr const char* kStandardPrefix = "Glow";
    static constexpr const char* kStandardFolder = "RTS\\Textures\\Misc\\Glows\\";
    static constexpr int kStandardTextures = 4;
    static constexpr int kStandardElements = 8;
    static constexpr std::uint32_t kStandardFadeMs = 600;
    // The sun must lie at least this far towards the view direction (cosine).
    static constexpr float kViewThreshold = 0.15f;
    // Grey of the glare at full strength.
    static constexpr float kGlareGrey = 80.0f;
    // The intensity of the battle scene's second (glow) pass.
    static constexpr float kGlowPassIntensity = 0.00375f;

    C_LensFlare();
    ~C_LensFlare() override;

    // Loads textureCount textures "<folder><prefix><i:02>.tga" into the bank, then enables
    // elementCount elements. Counts above 20 are cut to 20; an element whose texture index is
    // outside the loaded bank is drawn untextured.
    void Init(float x, float y, float z, const char* prefix, int textureCount, const char* folder, int elementCount,
              const int* textureIndexes, const float* sizes, const float* axisPositions, const std::uint32_t* colours,
              std::uint32_t fadeMs);
    // The standard sun flare: Glow00..Glow03, eight elements, 600 ms fade.
    void InitStandard(float x, float y, float z);

    void Release() override;
    // The fade step; never finishes.
    std::int32_t Update(std::uint32_t elapsedMs) override;
    bool Probe(std::int32_t /*value*/) override { return true; }
    // The elements and the glare at intensity times the fade.
    void Draw(float intensity);

    bool IsElementEnabled(int i) const { return InRange(i) && m_enabled[i]; }
    std::uint32_t GetElementColour(int i) const { return InRange(i) ? m_colours[i] : 0u; }
    float GetElementSize(int i) const { return InRange(i) ? m_sizes[i] : 0.0f; }
    float GetElementAxisPosition(int i) const { return InRange(i) ? m_axis[i] : 0.0f; }
    CTexture* GetElementTexture(int i) const { return InRange(i) ? m_textures[i].Get() : nullptr; }
    CTexture* GetBankTexture(int i) const { return InRange(i) ? m_bank[i].Get() : nullptr; }
    float GetFade() const { return m_fade; }
    void SetFade(float fade) { m_fade = fade; }
    std::uint32_t GetFadeTime() const { return m_fadeMs; }
    // Quads drawn by the last Draw (elements, then one for the glare when it showed).
    int GetLastElementsDrawn() const { return m_lastElements; }
    bool GetLastGlareDrawn() const { return m_lastGlare; }
    // Calls of Draw so far and the intensity of the last one.
    int GetDrawCalls() const { return m_drawCalls; }
    float GetLastIntensity() const { return m_lastIntensity; }

    // One sprite's screen rectangle and texture window after clipping to a W x H screen; false when
    // it lies wholly off screen. sunX, sunY in pixels.
    struct T_FlareQuad {
        float left, top, right, bottom;
        float umin, vmin, umax, vmax;
    };
    static bool ComputeElementQuad(float sunX, float sunY, float width, float height, float size, float axis,
                                   T_FlareQuad& out);
    // The glare's grey (0..80) for the sun at (sunX, sunY) pixels and strength a.
    static int ComputeGlareGrey(float sunX, float sunY, float width, float height, float a);

private:
    static bool InRange(int i) { return i >= 0 && i < kMaxElements; }

    bool m_enabled[kMaxElements] = {};
    std::uint32_t m_colours[kMaxElements] = {};
    float m_sizes[kMaxElements] = {};
    TRefPtr<CTexture> m_textures[kMaxElements];
    TRefPtr<CTexture> m_bank[kMaxElements];
    float m_axis[kMaxElements] = {};
    float m_fade = 0.0f;
    std::uint32_t m_fadeMs = 0;
    int m_lastElements = 0;
    bool m_lastGlare = false;
    int m_drawCalls = 0;
    float m_lastIntensity = 0.0f;
};
