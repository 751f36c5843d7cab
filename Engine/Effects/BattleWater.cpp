/*
 * Builds and draws the flat water grid of a battle map. The constructor loads the programs into
 * four materials, uploads their lasting constants and then makes the mesh, which leaves the
 * placement, phase and projections for draw time. Drawing goes through PrepareDraw, which stores
 * the world matrix in m_world and writes the pixel phase; Draw then reads m_world to project the
 * grid onto the rendered pictures. Depth and surface passes share one vertex program, so equal
 * placement gives equal depths. If the grid was refused, the draw calls return before they reach
 * the device.
 */
#include "Engine/Effects/BattleWater.h"

#include <array>
#include <cmath>
#include <cstring>

#include "Comun/DataFile.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/SoftBuffers.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// Wrapping suits the bump layers, which repeat across the grid; the rendered pictures and the
// Fresnel lookup are clamped so that their edges do not bleed in from the opposite side.
constexpr int kAddressWrap = 0;
constexpr int kAddressClamp = 1;
// Surface vertex registers (within the explicit constants): the two projections, then the bump
// layers.
constexpr int kRegisterProjection1 = 0;
// A projection fills four registers, so the two take 0 to 3 and 4 to 7, and the bump layers follow
// at 8 and 9: the ten of kSurfaceVertexRegisters.
constexpr int kRegisterProjection2 = 4;
constexpr int kRegisterBump1 = 8;
constexpr int kRegisterBump2 = 9;

T_ShaderStage Stage(CTexture* texture, int textured, int colourKind, int alphaFromTexture, int addressing) {
    T_ShaderStage stage;
    stage.colorSource = textured;
    stage.colorOp = colourKind;
    stage.alphaSource = alphaFromTexture;
    stage.alphaOp = 0;
    stage.addressMode = addressing;
    stage.projected = 0;
    stage.texCoordSet = -1;
    stage.texture = texture;
    return stage;
}

// Turns a row-vector matrix into register order: each row of the result is a column of m, so one
// four-float register yields one output component by a dot product.
T_Matrix44 Transposed(const T_Matrix44& m) {
    return T_Matrix44{m.m11, m.m21, m.m31, m.m41, m.m12, m.m22, m.m32, m.m42,
                      m.m13, m.m23, m.m33, m.m43, m.m14, m.m24, m.m34, m.m44};
}

// Texture-space projection: x and y from clip space to 0..1 with the y scale given and half a
// texel of a side-texel texture.
T_Matrix44 TextureProjection(float yScale, int side) {
    // The offset moves -1..1 to 0..1 plus half a texel: for side 512 it is 0.5 + 0.5/512 =
    // 0.50098. It sits in the fourth row, so it is scaled by w and survives the perspective
    // divide. A side of 0 or less counts as 1, which avoids a division by zero.
    const float d = 0.5f + 0.5f / static_cast<float>(side > 0 ? side : 1);
    T_Matrix44 p;
    p.m11 = 0.5f;
    p.m22 = yScale;
    p.m33 = 1.0f;
    p.m41 = d;
    p.m42 = d;
    p.m44 = 1.0f;
    return p;
}

korvex::IResourceManager* Resources() { return GetResourceManager(); }

}  // namespace

// The order matters: the depth material reuses the surface vertex program, the constants need the
// programs loaded, and the grid takes the finished surface material.
CWaterEffect::CWaterEffect(int cellsPerSide, float gridSize, float level) : m_level(level) {
    BuildSurfaceMaterial();
    BuildSpecularMaterial();
    BuildUnderSurfaceMaterial();
    BuildDepthMaterial();
    SetShaderConstants();
    BuildGridMesh(cellsPerSide, gridSize);
}

CWaterEffect::~CWaterEffect() {
    m_grid = nullptr;
    m_underMaterial = nullptr;
    m_underPixel = nullptr;
    m_underVertex = nullptr;
    m_specularMaterial = nullptr;
    m_specularPixel = nullptr;
    m_specularVertex = nullptr;
    m_depthMaterial = nullptr;
    m_surfaceMaterial = nullptr;
    m_surfacePixel = nullptr;
    m_surfaceVertex = nullptr;
}

// False after a refused cell count, when m_grid stays null; Draw and DrawSpecular test it first.
bool CWaterEffect::HasGrid() const { return m_grid && m_grid->GetPrimitiveCount() > 0; }

void CWaterEffect::BuildSurfaceMaterial() {
    m_surfaceVertex = CVertexShader::Load(kSurfaceVertexProgram, kSurfaceVertexFlags, kSurfaceVertexRegisters, nullptr, 0);
    m_surfacePixel = CPixelShader::Load(kSurfacePixelProgram, kSurfacePixelFlags, kSurfacePixelRegisters);

    // The bump layers live with the other misc textures.
    CDataFile& pack = CTexture::GetDataFile();
    // The texture pack is shared, so the slot in use is remembered and selected again after the
    // bump layers load; -1 means no pack was open, and it is then left closed.
    const int previousSlot = pack.IsOpen() ? pack.GetSlot() : -1;
    pack.CloseIfOpen();
    pack.SelectPack(CResourceManager::kMiscTexturesPack);
    const TRefPtr<CTexture> bump1 = CTexture::GetTexture(kBumpTexture1, 1);
    const TRefPtr<CTexture> bump2 = CTexture::GetTexture(kBumpTexture2, 1);
    pack.CloseIfOpen();
    if (previousSlot >= 0) pack.SelectPack(previousSlot);

    korvex::IResourceManager* resources = Resources();
    T_ShaderDesc desc;
    desc.noDepthWrite = 1;
    // Colour kind 6 on the first stage: alpha-tested at 128, no blending.
    desc.AddStage(Stage(bump1.Get(), 1, 6, 1, kAddressWrap));
    desc.AddStage(Stage(bump2.Get(), 1, 0, 1, kAddressWrap));
    // Stage order decides which sampler a picture reaches: the bump layers are 0 and 1, the
    // reflection 2, the under-surface picture 3 and the Fresnel lookup 4. Without a resource
    // manager these last three stages get a null texture.
    desc.AddStage(Stage(resources ? resources->GetWaterTarget().Get() : nullptr, 1, 0, 0, kAddressClamp));
    desc.AddStage(Stage(resources ? resources->GetSubWaterTarget().Get() : nullptr, 1, 0, 0, kAddressClamp));
    T_ShaderStage fresnel = Stage(resources ? resources->GetFresnelTexture().Get() : nullptr, 1, 0, 0, kAddressClamp);
    fresnel.vertexShader = m_surfaceVertex;
    fresnel.pixelShader = m_surfacePixel;
    desc.AddStage(fresnel);
    m_surfaceMaterial = CShader::Create(desc);
}

void CWaterEffect::BuildSpecularMaterial() {
    m_specularVertex =
        CVertexShader::Load(kSpecularVertexProgram, kSpecularVertexFlags, kSpecularVertexRegisters, nullptr, 0);
    m_specularPixel = CPixelShader::Load(kSpecularPixelProgram, kSpecularPixelFlags, kSpecularPixelRegisters);
    // Built after the surface: the bump textures come back from the registry.
    const TRefPtr<CTexture> bump1 = CTexture::GetTexture(kBumpTexture1, 1);
    const TRefPtr<CTexture> bump2 = CTexture::GetTexture(kBumpTexture2, 1);
    T_ShaderDesc desc;
    desc.noDepthWrite = 1;
    // Colour kind 1 on the first stage: additive.
    desc.AddStage(Stage(bump1.Get(), 1, 1, 0, kAddressWrap));
    desc.AddStage(Stage(bump2.Get(), 1, 1, 0, kAddressWrap));
    T_ShaderStage last = Stage(bump2.Get(), 1, 1, 0, kAddressWrap);
    last.vertexShader = m_specularVertex;
    last.pixelShader = m_specularPixel;
    desc.AddStage(last);
    m_specularMaterial = CShader::Create(desc);
}

// Uses no texture: the look comes from the level, factor and colour that SetShaderConstants writes
// to registers 0 and 1. Nothing here draws with this material; the scene fetches it by its getter.
void CWaterEffect::BuildUnderSurfaceMaterial() {
    m_underVertex = CVertexShader::Load(kUnderVertexProgram, kUnderVertexFlags, kUnderVertexRegisters, nullptr, 0);
    m_underPixel = CPixelShader::Load(kUnderPixelProgram, 0, 0);
    T_ShaderDesc desc;
    // Colour kind 5: alpha blending with alpha testing at 8.
    T_ShaderStage stage = Stage(nullptr, 0, 5, 0, kAddressWrap);
    stage.vertexShader = m_underVertex;
    stage.pixelShader = m_underPixel;
    desc.AddStage(stage);
    m_underMaterial = CShader::FindOrCreate(desc);
}

// Must run after BuildSurfaceMaterial, because it takes m_surfaceVertex: the same transform gives
// the same depth values as the surface pass. Unlike the surface, its description does not ask for
// noDepthWrite.
void CWaterEffect::BuildDepthMaterial() {
    korvex::IResourceManager* resources = Resources();
    T_ShaderDesc desc;
    T_ShaderStage stage = Stage(resources ? resources->GetFresnelTexture().Get() : nullptr, 1, 0, 0, kAddressClamp);
    stage.vertexShader = m_surfaceVertex;
    stage.pixelShader = CPixelShader::Load(kDepthPixelProgram, 0, 0);
    desc.AddStage(stage);
    m_depthMaterial = CShader::Create(desc);
}

bool CWaterEffect::BuildGrid(int n, float size, CSoftVertexBuffer& vertices, CSoftIndexBuffer& indices) {
    // At the limit, 6 x 104 x 104 = 64896 indices still fit; 105 would need 66150. Even four
    // separate vertices a cell would make 43264, within a 16-bit index.
    if (n < 1 || n > kMaxCellsPerSide) return false;
    const float cell = size / static_cast<float>(n);
    const auto add = [&vertices](float x, float z) {
        const float p[3] = {x, 0.0f, z};
        return static_cast<std::uint16_t>(vertices.AddVertex(p, true));
    };
    for (int row = 0; row < n; ++row) {
        // Edges are computed as cell times a whole number, not by adding up, so the far edge of
        // one row equals the near edge of the next exactly and no cracks open.
        const float z0 = cell * static_cast<float>(row);
        const float z1 = cell * static_cast<float>(row + 1);
        for (int column = 0; column < n; ++column) {
            const float x0 = cell * static_cast<float>(column);
            const float x1 = cell * static_cast<float>(column + 1);
            const std::uint16_t a = add(x0, z0);
            const std::uint16_t b = add(x0, z1);
            const std::uint16_t c = add(x1, z1);
            const std::uint16_t d = add(x1, z0);
            std::uint16_t* out = nullptr;
            if (indices.Append(6, &out) < 0) return false;
            // The triangles a-b-d and b-c-d share the diagonal b-d and turn the same way, so both
            // face the same side.
            out[0] = a, out[1] = b, out[2] = d;
            out[3] = b, out[4] = c, out[5] = d;
        }
    }
    return true;
}

// Leaves m_grid null when the cell count is refused or the buffers cannot be filled; the mesh is
// created after both checks, so a partly built grid never reaches a draw.
void CWaterEffect::BuildGridMesh(int n, float gridSize) {
    if (n < 1 || n > kMaxCellsPerSide) {
        ZR_LOG(LOG_LEVEL_ERROR, "CWaterEffect::CWaterEffect",
               "Rejilla de agua de %d celdas por lado: 6 n^2 indices no caben en 16 bits (n de 1 a %d)", n,
               kMaxCellsPerSide);
        return;
    }
    const T_VertexFlags format(VF_POSITION, 0, 0);
    TRefPtr<CSoftVertexBuffer> vertices = MakeSoftVertexBuffer(format);
    TRefPtr<CSoftIndexBuffer> indices = MakeSoftIndexBuffer();
    if (!BuildGrid(n, gridSize, *vertices, *indices)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CWaterEffect::CWaterEffect", "No se pudo construir la rejilla de agua (%d celdas)", n);
        return;
    }
    m_grid = C_Mesh::Create();
    // Two triangles a cell: 104 cells a side give 21632, which fits the 16-bit count.
    m_grid->SetHead(1, static_cast<std::uint16_t>(2 * n * n), 0);
    m_grid->SetVertices(VF_POSITION, format, vertices->GetCount(), vertices->TakeData());
    m_grid->SetIndices(indices->TakeData());
    const C_Video* video = C_Video::PeekInstance();
    // Device buffers are requested only when a device exists; a failure is logged and the mesh is
    // kept.
    if (video && video->IsCreated() && !m_grid->CreateDeviceObjects())
        ZR_LOG(LOG_LEVEL_ERROR, "CWaterEffect::CWaterEffect", "La rejilla de agua no tiene buffers de dispositivo");
    m_grid->SetShader(m_surfaceMaterial);
}

void CWaterEffect::SetShaderConstants() {
    // Both layers carry the inverse wave size in x and y and their scroll in z and w; with the
    // default size of 64 the first two are 0.015625. The surface and specular programs get the
    // same values at different registers, so the highlight follows the same waves.
    const float bump1[4] = {1.0f / m_waveSize[0], 1.0f / m_waveSize[1], m_scroll1[0], m_scroll1[1]};
    const float bump2[4] = {1.0f / m_waveSize[0], 1.0f / m_waveSize[1], m_scroll2[0], m_scroll2[1]};
    if (m_surfaceVertex) {
        m_surfaceVertex->SetConstants(bump1, kRegisterBump1, 1);
        m_surfaceVertex->SetConstants(bump2, kRegisterBump2, 1);
    }
    if (m_specularVertex) {
        m_specularVertex->SetConstants(bump1, 0, 1);
        m_specularVertex->SetConstants(bump2, 1, 1);
    }
    if (m_underVertex) {
        const float level[4] = {m_level, m_underFactor, 0.0f, 0.0f};
        const float colour[4] = {m_colour[0], m_colour[1], m_colour[2], 0.0f};
        m_underVertex->SetConstants(level, 0, 1);
        m_underVertex->SetConstants(colour, 1, 1);
    }
}

// Changes the level only in the under-surface program; the grid's height comes from the position
// given to each draw.
void CWaterEffect::SetLevel(float level) {
    m_level = level;
    SetShaderConstants();
}

void CWaterEffect::SetColour(float r, float g, float b) {
    m_colour[0] = r;
    m_colour[1] = g;
    m_colour[2] = b;
    SetShaderConstants();
}

void CWaterEffect::SetUnderSurfaceFactor(float factor) {
    m_underFactor = factor;
    SetShaderConstants();
}

float CWaterEffect::Phase(std::uint32_t clockMs, float rate) {
    // With a rate of 0.5 a cycle lasts 2000 ms: a clock of 3300 gives 1.65 cycles and a phase of
    // 0.65.
    const double cycles = static_cast<double>(clockMs) * 0.001 * static_cast<double>(rate);
    return static_cast<float>(cycles - std::trunc(cycles));
}

T_Matrix44 CWaterEffect::WorldMatrix(const vector3<float>& position, const vector3<float>& scale) {
    T_Matrix44 w;
    w.m11 = scale.x;
    w.m22 = scale.y;
    w.m33 = scale.z;
    // The translation is scaled too because it is applied first: with position 10 and scale 2,
    // point 3 lands at 3 x 2 + 20 = 26.
    w.m41 = position.x * scale.x;
    w.m42 = position.y * scale.y;
    w.m43 = position.z * scale.z;
    w.m44 = 1.0f;
    return w;
}

void CWaterEffect::PrepareDraw(const vector3<float>& position, const vector3<float>& scale, CPixelShader* pixel) {
    // The matrix is kept in a member, not a local, since it must outlive this call; Draw also
    // needs it for the projections.
    m_world = WorldMatrix(position, scale);
    C_Video::GetInstancePtr()->SetWorldMatrix(reinterpret_cast<const D3DMATRIX*>(&m_world));
    if (pixel) {
        const float phase[4] = {Phase(static_cast<std::uint32_t>(GetGlobalClock()), m_phaseRate), m_pixelA, m_pixelB, 0.0f};
        pixel->SetConstants(phase, 0, 1);
    }
}

void CWaterEffect::Draw(const vector3<float>& position, const vector3<float>& scale, CShader* material) {
    if (!HasGrid() || !material) return;
    korvex::IResourceManager* resources = Resources();
    const TRefPtr<CTexture> reflection = resources ? resources->GetWaterTarget() : nullptr;
    const TRefPtr<CTexture> shadowMap = resources ? resources->GetMainRenderTarget() : nullptr;
    // Both pictures are required, in the depth pass as well, because their widths set the
    // half-texel offsets below.
    if (!reflection || !shadowMap) return;

    PrepareDraw(position, scale, m_surfacePixel.Get());
    T_Matrix44 viewProjection;
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    if (camera) {
        // Brings the camera's matrices up to date before they are read.
        camera->Update();
        viewProjection = camera->GetViewProjection();
    } else {
        // No scene camera: what the device was last given.
        const D3DMATRIX& t = C_Video::GetInstancePtr()->GetTransposedViewProjectionMatrix();
        // The device holds the transposed form, so it is copied out as sixteen floats and
        // transposed back to row-vector order before it is multiplied.
        std::array<float, 16> e;
        std::memcpy(e.data(), &t, sizeof(float) * 16);
        viewProjection = Transposed(T_Matrix44::FromArray(e));
    }
    const T_Matrix44 m = m_world * viewProjection;
    if (m_surfaceVertex) {
        // The y scale decides which way up a picture is read. With -0.5, the top of the screen (y
        // = 1) maps to v near 0; with 0.5 it maps to v near 1, so the reflection is read upside
        // down.
        const T_Matrix44 p1 = Transposed(m * TextureProjection(-0.5f, shadowMap->GetWidth()));
        const T_Matrix44 p2 = Transposed(m * TextureProjection(0.5f, reflection->GetWidth()));
        m_surfaceVertex->SetConstants(&p1.m11, kRegisterProjection1, 4);
        m_surfaceVertex->SetConstants(&p2.m11, kRegisterProjection2, 4);
    }
    m_grid->Render(material);
}

void CWaterEffect::DrawDepth(const vector3<float>& position, const vector3<float>& scale) {
    Draw(position, scale, m_depthMaterial.Get());
}

// The highlight is additive, so it has to follow the surface it brightens.
void CWaterEffect::DrawSurface(const vector3<float>& position, const vector3<float>& scale) {
    Draw(position, scale, m_surfaceMaterial.Get());
    DrawSpecular(position, scale);
}

// Prepares its own placement and phase, so it can be called without DrawSurface, and it does not
// need the rendered pictures.
void CWaterEffect::DrawSpecular(const vector3<float>& position, const vector3<float>& scale) {
    if (!HasGrid() || !m_specularMaterial) return;
    PrepareDraw(position, scale, m_specularPixel.Get());
    m_grid->Render(m_specularMaterial.Get());
}
