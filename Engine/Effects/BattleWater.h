// The water of a battle map: one flat square grid at the map's water height, drawn with the water
// programs over the reflection and under-surface pictures the battle scene renders beforehand,
// two scrolling bump layers and the Fresnel lookup texture. Three passes a frame at most: depth
// only, the surface, and the additive specular highlight; the fourth material serves the scene's
// under-surface pass. Every resource is a counted reference of the renderer, so a device reset
// needs nothing from here.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Matrix.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"

class C_Mesh;
class CShader;
class CVertexShader;
class CPixelShader;
class CSoftVertexBuffer;
class CSoftIndexBuffer;

class CWaterEffect {
public:
    // Program files and their constants (automatic-constant flags, explicit registers).
    static constexpr const char* kSurfaceVertexProgram = "WaterHQ.vso";
    static constexpr const char* kSurfacePixelProgram = "WaterHQ.pso";
    static constexpr const char* kSpecularVertexProgram = "WaterSpecHQ.vso";
    static constexpr const char* kSpecularPixelProgram = "WaterSpecHQ.pso";
    static constexpr const char* kUnderVertexProgram = "WaterSubHQ.vso";
    static constexpr const char* kUnderPixelProgram = "WaterSubHQ.pso";
    static constexpr const char* kDepthPixelProgram = "blank.pso";
    static constexpr std::uint32_t kSurfaceVertexFlags = 2621571;
    static constexpr int kSurfaceVertexRegisters = 10;
    static constexpr std::uint32_t kSurfacePixelFlags = 24;
    static constexpr int kSurfacePixelRegisters = 1;
    static constexpr std::uint32_t kSpecularVertexFlags = 2621571;
    static constexpr int kSpecularVertexRegisters = 2;
    static constexpr std::uint32_t kSpecularPixelFlags = 120;
    static constexpr int kSpecularPixelRegisters = 1;
    static constexpr std::uint32_t kUnderVertexFlags = 262147;
    static constexpr int kUnderVertexRegisters = 2;

    static constexpr const char* kBumpTexture1 = "RTS\\Textures\\Misc\\Water\\WaterBump6.tga";
    static constexpr const char* kBumpTexture2 = "RTS\\Textures\\Misc\\Water\\WaterBump3_ls.tga";

    // The grid's indices are 16-bit: 6 n^2 must stay within 65535, so n within 104.
    static constexpr int kMaxCellsPerSide = 104;

    // Builds the four materials (loading their programs), uploads the constants and builds the
    // grid of cellsPerSide cells over gridSize with the surface material. A cell count outside
    // 1..kMaxCellsPerSide is refused with a log line: the effect then has no grid and draws
    // nothing.
    CWaterEffect(int cellsPerSide, float gridSize, float level);
    virtual ~CWaterEffect();
    CWaterEffect(const CWaterEffect&) = delete;
    CWaterEffect& operator=(const CWaterEffect&) = delete;

    // Writes the explicit constants the effect owns from its fields (the per-draw ones are not
    // among them); the under-surface ones only when that program loaded.
    void SetShaderConstants();
    void SetLevel(float level);
    void SetColour(float r, float g, float b);
    void SetUnderSurfaceFactor(float factor);

    // Depth only (the caller masks the colour writes); the surface and then its specular
    // highlight. position and scale place the grid: a grid point p lands at (p + position) * scale.
    void DrawDepth(const vector3<float>& position, const vector3<float>& scale);
    void DrawSurface(const vector3<float>& position, const vector3<float>& scale);
    void DrawSpecular(const vector3<float>& position, const vector3<float>& scale);

    // The pixel programs' phase at a game-clock count: the fraction of clock x 0.001 x rate,
    // worked out in double precision so that it keeps its steps however long the clock has run.
    static float Phase(std::uint32_t clockMs, float rate);
    // The n x n grid of cells over size: positions (three floats a vertex) and the 16-bit triangle
    // list, cell by cell along x, rows along z. False (nothing filled) for n outside
    // 1..kMaxCellsPerSide.
    static bool BuildGrid(int cellsPerSide, float size, CSoftVertexBuffer& vertices, CSoftIndexBuffer& indices);
    // The world matrix of a draw: T(position) . S(scale), row vectors.
    static T_Matrix44 WorldMatrix(const vector3<float>& position, const vector3<float>& scale);

    float GetLevel() const { return m_level; }
    const float* GetColour() const { return m_colour; }
    float GetUnderSurfaceFactor() const { return m_underFactor; }
    float GetPhaseRate() const { return m_phaseRate; }
    bool HasGrid() const;
    C_Mesh* GetGrid() const { return m_grid.Get(); }
    CShader* GetSurfaceMaterial() const { return m_surfaceMaterial.Get(); }
    CShader* GetDepthMaterial() const { return m_depthMaterial.Get(); }
    CShader* GetSpecularMaterial() const { return m_specularMaterial.Get(); }
    CShader* GetUnderSurfaceMaterial() const { return m_underMaterial.Get(); }
    CVertexShader* GetSurfaceVertexShader() const { return m_surfaceVertex.Get(); }
    CPixelShader* GetSurfacePixelShader() const { return m_surfacePixel.Get(); }
    CVertexShader* GetSpecularVertexShader() const { return m_specularVertex.Get(); }
    CPixelShader* GetSpecularPixelShader() const { return m_specularPixel.Get(); }
    CVertexShader* GetUnderVertexShader() const { return m_underVertex.Get(); }
    CPixelShader* GetUnderPixelShader() const { return m_underPixel.Get(); }

private:
    void BuildSurfaceMaterial();
    void BuildSpecularMaterial();
    void BuildUnderSurfaceMaterial();
    void BuildDepthMaterial();
    void BuildGridMesh(int cellsPerSide, float gridSize);
    // Places the grid (the device keeps a pointer to the matrix) and writes the phase.
    void PrepareDraw(const vector3<float>& position, const vector3<float>& scale, CPixelShader* pixel);
    void Draw(const vector3<float>& position, const vector3<float>& scale, CShader* material);

    // Field order as the effect's table lists them; released in reverse, the grid first.
    TRefPtr<CVertexShader> m_surfaceVertex;
    TRefPtr<CPixelShader> m_surfacePixel;
    TRefPtr<CShader> m_surfaceMaterial;
    TRefPtr<CShader> m_depthMaterial;
    TRefPtr<CVertexShader> m_specularVertex;
    TRefPtr<CPixelShader> m_specularPixel;
    TRefPtr<CShader> m_specularMaterial;
    TRefPtr<CVertexShader> m_underVertex;
    TRefPtr<CPixelShader> m_underPixel;
    TRefPtr<CShader> m_underMaterial;
    TRefPtr<C_Mesh> m_grid;
    float m_level = 0.0f;
    float m_waveSize[2] = {64.0f, 64.0f};
    float m_scroll1[2] = {-0.0025f, 0.005f};
    float m_scroll2[2] = {0.005f, 0.01f};
    float m_pixelA = 64.0f;
    float m_pixelB = 0.1f;
    float m_phaseRate = 0.5f;
    float m_underFactor = 0.1f;
    float m_colour[3] = {95.0f / 255.0f, 130.0f / 255.0f, 182.0f / 255.0f};
    T_Matrix44 m_world = T_Matrix44::Identity();
};
