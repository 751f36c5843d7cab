// C_Sprite3D: a textured rectangle placed at a world point that always faces the camera (icons and
// bars over units). It has a size in world units, a texture rectangle, an anchor, a fill fraction
// that crops it from one side, a diffuse colour that multiplies the texture and a second colour
// added to it. One draw of two triangles from memory per sprite.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/Texture.h"

struct T_Sprite3DVertex {
    float x, y, z;
    std::uint32_t diffuse;
    std::uint32_t specular;
    float u, v;
};
static_assert(sizeof(T_Sprite3DVertex) == 28);

constexpr DWORD FVF_SPRITE3D = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

class C_Sprite3D {
public:
    // Fill modes: which side the sprite is kept from as the fraction shrinks.
    enum : int { FILL_FROM_BOTTOM = 0, FILL_FROM_TOP = 1, FILL_FROM_RIGHT = 2, FILL_FROM_LEFT = 3 };
    // Anchors: the point of the rectangle that sits on the world position.
    enum : int {
        ANCHOR_TOP_LEFT = 0,
        ANCHOR_TOP_CENTRE = 1,
        ANCHOR_TOP_RIGHT = 2,
        ANCHOR_CENTRE = 3,
        ANCHOR_BOTTOM_LEFT = 4,
        ANCHOR_BOTTOM_CENTRE = 5,
        ANCHOR_BOTTOM_RIGHT = 6,
    };
    static constexpr int kVertexCount = 6;

    C_Sprite3D();
    ~C_Sprite3D();
    C_Sprite3D(const C_Sprite3D&) = delete;
    C_Sprite3D& operator=(const C_Sprite3D&) = delete;

    // Does nothing with a null texture; otherwise takes the texture and starts from full fill, fill
    // mode 3 and anchor 0. Returns 0.
    int Init(float width, float height, float uMin, float vMin, float uMax, float vMax, int sizeMode,
             CTexture* texture, int blendPreset);
    // Mode 1 keeps the height and takes the width from the texture rectangle's proportions, mode 2
    // the reverse; 0 and 3 take both; others keep the size.
    void SetSize(float width, float height, int sizeMode);
    void SetTextureRect(float uMin, float vMin, float uMax, float vMax);
    void SetFill(float fraction, int fillMode);
    void SetAnchor(int anchor);
    void SetPosition(const vector3<float>& position) { m_position = position; }
    void SetColor(std::uint32_t diffuse) { m_diffuse = diffuse; }
    void SetSecondColor(std::uint32_t color) { m_second = color; }
    void SetBlendPreset(int preset) { m_blendPreset = preset; }

    // Draws the sprite facing the current view; with the visibility test, a sprite outside the view
    // is not drawn. Returns 0.
    int Render(bool visibilityTest);
    void ReleaseTexture();

    CTexture* GetTexture() const { return m_texture.Get(); }
    const T_Sprite3DVertex* GetVertices() const { return m_vertices; }
    const vector3<float>& GetPosition() const { return m_position; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    float GetFill() const { return m_fill; }
    int GetFillMode() const { return m_fillMode; }
    int GetAnchor() const { return m_anchor; }
    int GetBlendPreset() const { return m_blendPreset; }
    std::uint32_t GetColor() const { return m_diffuse; }
    std::uint32_t GetSecondColor() const { return m_second; }
    // The local box of the drawn rectangle after the anchor, maximum corner first (x, y, z).
    void GetLocalBox(vector3<float>& max, vector3<float>& min) const;

private:
    void ApplySizeMode(float width, float height, int sizeMode);
    void Rebuild();

    T_Sprite3DVertex m_vertices[kVertexCount]{};
    TRefPtr<CTexture> m_texture;
    float m_uMin = 0.0f, m_vMin = 0.0f, m_uMax = 1.0f, m_vMax = 1.0f;
    int m_blendPreset = 0;
    int m_anchor = 0;
    vector3<float> m_position;
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_fill = 1.0f;
    int m_fillMode = FILL_FROM_LEFT;
    std::uint32_t m_diffuse = 0x00FFFFFF;
    std::uint32_t m_second = 0xFF000000;
};

// The process-wide list that the scene managers draw every frame, in list order, with the
// visibility test on. The list owns nothing until it is destroyed at exit, when the sprites still
// listed are deleted after releasing their textures.
std::vector<C_Sprite3D*>& GetSprite3DList();
void RenderSprite3DList();
void DestroySprite3DList();
