// A picture laid on the battle's terrain for a unit: the ring under a selected unit and the sign
// where it was sent. The decal is made on the first placement, on the terrain of the battle map's
// field; without a terrain (headless battles, tools) the mark keeps its figures and draws nothing.
#pragma once

#include <memory>

namespace S3D {
class TerrainSnippet;
}

class CRTSGroundMark {
public:
    // The ground marks' pictures, full size and low detail (read with the battle interface's pack).
    static constexpr const char* kRingTexture = "RTS\\Textures\\Interface\\Game Interface\\seleccion unidad.dds";
    static constexpr const char* kRingTextureLow =
        "RTS\\Textures\\Interface\\Game Interface_Low\\seleccion unidad.dds";
    static constexpr const char* kSignTexture = "RTS\\Textures\\Interface\\Game Interface\\seleccion destino.dds";
    static constexpr const char* kSignTextureLow =
        "RTS\\Textures\\Interface\\Game Interface_Low\\seleccion destino.dds";
    static constexpr int kInterfaceTexturePack = 8;
    static constexpr float kSignSize = 5.0f;
    static constexpr float kRingLift = 0.5f;
    static constexpr float kSignLift = 0.25f;

    // size: the side of the square in metres; the pictures by the configuration's texture detail.
    CRTSGroundMark(const char* texture, const char* lowTexture, float size);
    ~CRTSGroundMark();
    CRTSGroundMark(const CRTSGroundMark&) = delete;
    CRTSGroundMark& operator=(const CRTSGroundMark&) = delete;

    // Lays the mark centred at (x, z), turned by angle, at the given opacity; ground sunk more than
    // lift below the height y is held at y. Non-finite figures are refused (nothing moves).
    void Place(float x, float y, float z, float angle, float alpha, float lift);
    // Opacity 0 and off the drawing lists until the next placement.
    void Hide();

    bool IsShown() const { return m_shown; }
    float GetX() const { return m_x; }
    float GetZ() const { return m_z; }
    float GetAngle() const { return m_angle; }
    float GetAlpha() const { return m_alpha; }
    float GetSize() const { return m_size; }
    // The decal drawn, null while there is no terrain to draw on or the picture is missing.
    const S3D::TerrainSnippet* GetDecal() const { return m_decal.get(); }

    // The low-detail pictures are used at the lowest texture quality.
    static bool UsesLowDetailTextures();

private:
    bool MakeDecal();

    const char* m_texture;
    const char* m_lowTexture;
    float m_size;
    float m_x = 0.0f, m_z = 0.0f, m_angle = 0.0f, m_alpha = 0.0f;
    bool m_shown = false;
    // One attempt per terrain: a missing picture is not looked for every frame.
    const void* m_triedTerrain = nullptr;
    std::unique_ptr<S3D::TerrainSnippet> m_decal;
};
