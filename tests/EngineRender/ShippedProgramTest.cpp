// The program files the game ships (the engine's folder and the "Shaders\" folder), loaded through
// the program loader by the names the materials use, on the OpenGL device: each compiles, each pair
// a material draws with links, and the model materials' programs draw what their lighting, fog and
// shadow math says, read back pixel by pixel. Skipped where no OpenGL device can be made.

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "Engine/Render/LookupTextures.h"
#include "LooseProgramsTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

class ShippedProgramTest : public pixeltest::LooseProgramsTest {
protected:
    void TearDown() override {
        for (IDirect3DTexture9* t : m_owned) t->Release();
        m_owned.clear();
        m_vertex.clear();
        m_pixel.clear();
        LooseProgramsTest::TearDown();
    }

    // A managed A8R8G8B8 texture of the texels, point-sampled and clamped on its sampler.
    IDirect3DTexture9* Texture(DWORD sampler, UINT width, UINT height, const std::vector<std::uint32_t>& texels) {
        IDirect3DDevice9* device = video->GetDevice();
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        if (!texture) return nullptr;
        m_owned.push_back(texture);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = texels[y * width + x];
        texture->UnlockRect(0);
        device->SetTexture(sampler, texture);
        for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
            device->SetSamplerState(sampler, s, D3DTEXF_POINT);
        for (D3DSAMPLERSTATETYPE s : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV})
            device->SetSamplerState(sampler, s, D3DTADDRESS_CLAMP);
        return texture;
    }
    // The pair made current through the loader, as a material would.
    void Use(const char* vertex, const char* pixel) {
        m_vertex[vertex] = CVertexShader::Load(vertex, 0, 0, nullptr, 0);
        m_pixel[pixel] = CPixelShader::Load(pixel, 0, 0);
        ASSERT_TRUE(m_vertex[vertex] && m_pixel[pixel]);
        video->GetDevice()->SetVertexShader(m_vertex[vertex]->GetProgram()->GetD3DShader());
        video->GetDevice()->SetPixelShader(m_pixel[pixel]->GetProgram()->GetD3DShader());
    }
    void VertexConstant(UINT reg, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        video->GetDevice()->SetVertexShaderConstantF(reg, v, 1);
    }
    void PixelConstant(UINT reg, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        video->GetDevice()->SetPixelShaderConstantF(reg, v, 1);
    }
    // Registers hold a matrix's columns (the engine uploads matrices transposed).
    void Identity(UINT reg) {
        for (UINT i = 0; i < 4; ++i) VertexConstant(reg + i, i == 0, i == 1, i == 2, i == 3);
    }
    // A matrix that takes every point (w = 1) to the same point.
    void ToPoint(UINT reg, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        for (UINT i = 0; i < 4; ++i) VertexConstant(reg + i, 0, 0, 0, v[i]);
    }
    // A screen-filling quad facing the eye (normal 0, 0, -1), texture u from 0 at the left to 1 at
    // the right, drawn over the background; the back buffer read back.
    std::vector<DWORD> Draw(UINT& width, UINT& height) {
        IDirect3DDevice9* device = video->GetDevice();
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        const Vertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0},
                                {1, 1, 0.5f, 0, 0, -1, 1, 0},
                                {-1, -1, 0.5f, 0, 0, -1, 0, 1},
                                {1, -1, 0.5f, 0, 0, -1, 1, 1}};
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0), D3D_OK);
        device->SetFVF(kFvf);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        std::vector<DWORD> pixels;
        EXPECT_EQ(gltest::ReadBack(device, pixels, width, height), D3D_OK);
        return pixels;
    }

    static constexpr DWORD kBackground = 0xFF102030;
    std::vector<IDirect3DTexture9*> m_owned;
    std::map<std::string, TRefPtr<CVertexShader>> m_vertex;
    std::map<std::string, TRefPtr<CPixelShader>> m_pixel;
};

TEST_F(ShippedProgramTest, EveryProgramLoadsByItsMaterialNameAndEveryMaterialPairDraws) {
    if (!Open(true, 64, 64)) GTEST_SKIP() << "no OpenGL device";
    // Loaded as the materials name them: bare names from the engine's folder, the others with
    // their folder.
    const struct {
        const char* folder;
        const char* prefix;
    } folders[] = {{"KorvexSys/Shaders", ""}, {"Shaders", "Shaders\\"}};
    for (const auto& f : folders) {
        for (const fs::directory_entry& e : fs::directory_iterator(fs::path(ZRHAB_SOURCE_DIR) / "data" / f.folder)) {
            const std::string ext = e.path().extension().string();
            const std::string name = f.prefix + e.path().filename().string();
            SCOPED_TRACE(name);
            if (ext == ".vso") {
                m_vertex[name] = CVertexShader::Load(name.c_str(), 0, 0, nullptr, 0);
                EXPECT_NE(m_vertex[name], nullptr);
            } else if (ext == ".pso") {
                m_pixel[name] = CPixelShader::Load(name.c_str(), 0, 0);
                EXPECT_NE(m_pixel[name], nullptr);
            }
        }
    }
    ASSERT_GE(m_vertex.size() + m_pixel.size(), 35u);
    // The bare name and the full path are one program.
    const TRefPtr<CVertexShader> full = CVertexShader::Load("KorvexSys\\Shaders\\ShadowMap.vso", 0, 0, nullptr, 0);
    EXPECT_EQ(full.Get(), m_vertex["ShadowMap.vso"].Get());
    EXPECT_EQ(m_log.Count("Error Cargando"), 0u) << m_log.Text();

    const struct {
        const char* vertex;
        const char* pixel;
    } pairs[] = {
        {"ShadowMap.vso", "ShadowMap.pso"},
        {"ShadowMap_vb.vso", "ShadowMap.pso"},
        {"PenumbraFog_vb.vso", "PenumbraFog.pso"},
        {"ShadowMap_Alpha.vso", "ShadowMap_Alpha.pso"},
        {"PenumbraFog.vso", "PenumbraFog.pso"},
        {"Shaders\\PenumbraFog_cadmon.vso", "PenumbraFog.pso"},
        {"SMSS_Diffuse_fog.vso", "SMSS_Diffuse_fog.pso"},
        {"DiffuseBlinn_NMAP_HLSL.vso", "DiffuseBlinn_NMAP_HLSL.pso"},
        {"DiffuseBlinn_NMAP_HLSL.vso", "DiffuseBlinn_NMAP_RTSInterface_HLSL.pso"},
        {"DiffuseBlinn_NMAP_HLSL.vso", "DiffuseBlinn_NP.pso"},
        {"Shaders\\DiffuseBlinn_NMAP_cadmon_HLSL.vso", "DiffuseBlinn_NMAP_HLSL.pso"},
        {"Shaders\\DiffuseBlinn_NMAP_cadmon_HLSL.vso", "DiffuseBlinn_NMAP_RTSInterface_HLSL.pso"},
        {"Shaders\\DiffuseBlinn_NMAP_cadmon_HLSL.vso", "DiffuseBlinn_NP.pso"},
        {"Shaders\\GlobeCoast_HLSL.vso", "Shaders\\GlobeCoast_HLSL.pso"},
        {"Shaders\\GlobeCoast_HLSL.vso", "DiffuseBlinn_NP.pso"},
        {"SMSS_Blinn_fog.vso", "SMSS_Blinn_fog.pso"},
        {"SMSS_Blinn_fog.vso", "SMSS_Blinn_fog_RTSInterface.pso"},
        {"SMSS_Blinn_fog.vso", "DiffuseBlinn_NMAP_RTSInterface_HLSL.pso"},
        {"Penumbra.vso", "VolumeLight.pso"},
        {"Penumbra.vso", "Penumbra.pso"},
        {"PenumbraFog.vso", "PenumbraFog_wColorAndTransp.pso"},
        {"PenumbraFog.vso", "PenumbraFog_wColorAndTransp2.pso"},
        {"WaterHQ.vso", "WaterHQ.pso"},
        {"WaterHQ.vso", "blank.pso"},
        {"WaterSpecHQ.vso", "WaterSpecHQ.pso"},
        {"WaterSubHQ.vso", "WaterSubHQ.pso"},
    };
    IDirect3DDevice9* device = video->GetDevice();
    ASSERT_NE(device, nullptr);
    const Vertex triangle[3] = {{0, 0, 0.5f, 0, 0, -1, 0, 0}, {1, 0, 0.5f, 0, 0, -1, 1, 0}, {0, 1, 0.5f, 0, 0, -1, 0, 1}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(pair.vertex) + " + " + pair.pixel);
        CVertexShader* vs = m_vertex[pair.vertex].Get();
        CPixelShader* ps = m_pixel[pair.pixel].Get();
        ASSERT_TRUE(vs && ps);
        ASSERT_EQ(device->SetVertexShader(vs->GetProgram()->GetD3DShader()), D3D_OK);
        ASSERT_EQ(device->SetPixelShader(ps->GetProgram()->GetD3DShader()), D3D_OK);
        ASSERT_EQ(device->SetFVF(kFvf), D3D_OK);
        // A pair that does not link is refused here.
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex)), D3D_OK);
    }
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
}

int Channel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }

// Each of red, green, blue within 2 of the wanted 0..1 values.
void ExpectColour(DWORD got, float r, float g, float b) {
    const float want[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Channel(got, 16 - 8 * i), std::lround(std::clamp(want[i], 0.0f, 1.0f) * 255.0f), 2)
            << std::hex << got << " channel " << i;
}

// The shaded surface (its texture times the ambient of the global vector c0) faded by the colour
// ramp at the fog amount, which the eye depth (0.5 here) sets within the fog range.
TEST_F(ShippedProgramTest, PenumbraFogFadesTheShadedSurfaceIntoTheRampColour) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    Use("PenumbraFog.vso", "PenumbraFog.pso");
    const float fog[3] = {0.2f, 0.4f, 0.8f};
    const std::vector<std::uint32_t> ramp = lookup::ColorRampRow(fog);
    Texture(0, 1, 1, {0xFF808080u});
    Texture(1, lookup::kColorRampWidth, 1, ramp);
    Identity(0);
    Identity(4);
    const struct {
        float start, end;
        int rampTexel;
        float ambient[3];
    } cases[] = {{10, 20, 0, {0.45f, 0.45f, 0.45f}},
                 {10, 20, 0, {0.9f, 0.5f, 0.2f}},
                 {-10, 0, 255, {0.45f, 0.45f, 0.45f}},
                 {0, 1, 128, {0.7f, 0.7f, 0.7f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        SCOPED_TRACE(c.ambient[0]);
        PixelConstant(0, c.ambient[0], c.ambient[1], c.ambient[2], 1);
        VertexConstant(8, c.start, c.end, c.end - c.start, 1.0f / (c.end - c.start));
        UINT w = 0, h = 0;
        const std::vector<DWORD> pixels = Draw(w, h);
        ASSERT_FALSE(pixels.empty());
        const std::uint32_t texel = ramp[std::size_t(c.rampTexel)];
        const float a = Channel(texel, 24) / 255.0f;
        float want[3];
        for (int i = 0; i < 3; ++i)
            want[i] = Channel(texel, 16 - 8 * i) / 255.0f * (1 - a) + 128.0f / 255.0f * c.ambient[i] * a;
        ExpectColour(pixels[(h / 2) * w + w / 2], want[0], want[1], want[2]);
    }
}

// Casters cut out where their texture's alpha is below one half; elsewhere the depth code of the
// depth (0.5: texel 128 of the code row, red 128).
TEST_F(ShippedProgramTest, AlphaTestedShadowCastersWriteTheDepthCodeOnlyWhereOpaque) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    Use("ShadowMap_Alpha.vso", "ShadowMap_Alpha.pso");
    Texture(0, 2, 1, {0xFFFFFFFFu, 0x40FFFFFFu});
    Texture(1, 256, 1, lookup::ShadowDepthCodeRow(256));
    Identity(0);
    UINT w = 0, h = 0;
    const std::vector<DWORD> pixels = Draw(w, h);
    ASSERT_FALSE(pixels.empty());
    const DWORD solid = pixels[(h / 2) * w + w / 4], hole = pixels[(h / 2) * w + 3 * w / 4];
    EXPECT_EQ(solid & 0xFFFFFF, lookup::ShadowDepthCodeRow(256)[128] & 0xFFFFFF) << std::hex << solid;
    EXPECT_EQ(hole & 0xFFFFFF, kBackground & 0xFFFFFF) << std::hex << hole;
}

// Diffuse light from the sun over the ambient of the global vector (c0, what the scene's light slot
// writes), the sun taken away where the shadow map holds a nearer caster: the depth window is the
// code of depth 0.5 (1023 of 2047) in every texel.
TEST_F(ShippedProgramTest, DiffuseFogProgramLightsShadowsAndFogs) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    Use("SMSS_Diffuse_fog.vso", "SMSS_Diffuse_fog.pso");
    Texture(0, 1, 1, {0xFF808080u});
    Texture(1, 4, 4, std::vector<std::uint32_t>(16, lookup::ShadowDepthCodeRow(2048)[1023]));
    const float fogColour[3] = {0.9f, 0.1f, 0.1f};
    Texture(2, lookup::kColorRampWidth, 1, lookup::ColorRampRow(fogColour));
    Identity(0);
    Identity(4);
    ToPoint(12, 0.5f, 0.5f, 0, 1);         // shadow-map texture coordinates
    VertexConstant(17, 1, 1, 1, 0.5f);     // sun colour, intensity
    const float base = 128.0f / 255.0f;
    const struct {
        const char* what;
        float lightZ, depth, fogStart, fogEnd;
        float ambient, sun;  // the light is the ambient plus the sun
        bool fogged;
    } cases[] = {
        {"lit", 1, 0.3f, 10, 20, 0.35f, 0.5f, false},
        {"lit, the slots' default ambient", 1, 0.3f, 10, 20, 0.75f, 0.5f, false},
        {"lit, no ambient", 1, 0.3f, 10, 20, 0.0f, 0.5f, false},
        {"behind a caster", 1, 0.8f, 10, 20, 0.35f, 0.0f, false},
        {"facing away", -1, 0.3f, 10, 20, 0.6f, 0.0f, false},
        {"in the fog", 1, 0.3f, -10, 0, 0.35f, 0.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PixelConstant(0, c.ambient, c.ambient, c.ambient, 1);
        ToPoint(8, 0, 0, c.depth, 1);  // depth in the light's clip space
        VertexConstant(16, 0, 0, c.lightZ, 1);
        VertexConstant(18, c.fogStart, c.fogEnd, c.fogEnd - c.fogStart, 1.0f / (c.fogEnd - c.fogStart));
        UINT w = 0, h = 0;
        const std::vector<DWORD> pixels = Draw(w, h);
        ASSERT_FALSE(pixels.empty());
        const DWORD got = pixels[(h / 2) * w + w / 2];
        if (c.fogged)
            ExpectColour(got, fogColour[0], fogColour[1], fogColour[2]);
        else
            ExpectColour(got, base * (c.ambient + c.sun), base * (c.ambient + c.sun), base * (c.ambient + c.sun));
    }
}

// Per-pixel Blinn: sun from the eye's side (diffuse 1, the highlight at its peak 0.35 of the sun)
// over the ambient of the global vector (c0), both cut to the ambient behind a caster. The light's
// second colour (c22) does not light the surface.
TEST_F(ShippedProgramTest, BlinnFogProgramLightsTheHighlightAndShadows) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    Use("SMSS_Blinn_fog.vso", "SMSS_Blinn_fog.pso");
    Texture(0, 1, 1, {0xFF808080u});
    Texture(1, 4, 4, std::vector<std::uint32_t>(16, lookup::ShadowDepthCodeRow(2048)[1023]));
    const float fogColour[3] = {0.9f, 0.1f, 0.1f};
    Texture(2, lookup::kColorRampWidth, 1, lookup::ColorRampRow(fogColour));
    Identity(0);
    Identity(4);
    Identity(8);
    ToPoint(16, 0.5f, 0.5f, 0, 1);
    VertexConstant(20, 0, 0, 1, 1);        // the sun shines along +z, onto the quad
    VertexConstant(21, 1, 1, 1, 0.5f);     // colour, intensity
    VertexConstant(22, 0.2f, 0.2f, 0.2f, 0);
    VertexConstant(23, 0, 0, -10, 1);      // the eye in front of the quad
    VertexConstant(24, 10, 20, 10, 0.1f);  // no fog at depth 0.5
    const float base = 128.0f / 255.0f;
    const struct {
        const char* what;
        float depth, ambient;
        float want;
    } cases[] = {
        {"lit", 0.3f, 0.25f, base * (0.25f + 0.5f) + 0.5f * 0.35f},
        {"lit, no ambient", 0.3f, 0.0f, base * 0.5f + 0.5f * 0.35f},
        {"behind a caster", 0.8f, 0.25f, base * 0.25f},
        {"behind a caster, the slots' default ambient", 0.8f, 0.75f, base * 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PixelConstant(0, c.ambient, c.ambient, c.ambient, 1);
        ToPoint(12, 0, 0, c.depth, 1);
        UINT w = 0, h = 0;
        const std::vector<DWORD> pixels = Draw(w, h);
        ASSERT_FALSE(pixels.empty());
        ExpectColour(pixels[(h / 2) * w + w / 2], c.want, c.want, c.want);
    }
}

// The normal-mapped Blinn program reads its shadow in the shadow map's texture space (c8) and
// decodes the depth code the shadow pass writes: lit in front of the stored depth, cut to 0.4 of
// the sun behind it. A flat normal map and no specular map leave ambient (the global vector, c0)
// plus diffuse; the light's second colour (c2) does not light the surface.
TEST_F(ShippedProgramTest, NormalMappedBlinnProgramDecodesTheShadowDepthCode) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    Use("DiffuseBlinn_NMAP_HLSL.vso", "DiffuseBlinn_NMAP_HLSL.pso");
    Texture(0, 1, 1, {0xFF8080FFu});  // flat normal map
    Texture(1, 4, 4, std::vector<std::uint32_t>(16, lookup::ShadowDepthCodeRow(2048)[1023]));
    Texture(2, 1, 1, {0xFF000000u});  // specular power
    Texture(3, 1, 1, {0xFF000000u});  // no gloss
    Texture(4, 1, 1, {0xFF808080u});  // diffuse
    Identity(0);
    Identity(4);
    VertexConstant(12, 0, 0, 1, 0);    // the sun shines along +z, onto the quad
    VertexConstant(13, 0, 0, -10, 1);  // the eye in front of it
    PixelConstant(1, 1, 1, 1, 0.5f);   // sun colour, intensity
    PixelConstant(0, 0.3f, 0.3f, 0.3f, 1);  // ambient
    PixelConstant(2, 0.2f, 0.2f, 0.2f, 0);
    PixelConstant(4, 100, 200, 100, 0.01f);  // fog far behind
    PixelConstant(31, 0, 1000, 0, 0);        // the whole depth window
    struct TangentVertex {
        float x, y, z, nx, ny, nz, u, v, tx, ty, tz, bx, by, bz;
    };
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
        {0, 44, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
        D3DDECL_END(),
    };
    IDirect3DDevice9* device = video->GetDevice();
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    const TangentVertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0, 1, 0, 0, 0, 1, 0},
                                   {1, 1, 0.5f, 0, 0, -1, 1, 0, 1, 0, 0, 0, 1, 0},
                                   {-1, -1, 0.5f, 0, 0, -1, 0, 1, 1, 0, 0, 0, 1, 0},
                                   {1, -1, 0.5f, 0, 0, -1, 1, 1, 1, 0, 0, 0, 1, 0}};
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    const float base = 128.0f / 255.0f;
    const struct {
        const char* what;
        float depth;
        float want;
    } cases[] = {
        {"lit", 0.3f, base * (0.3f + 0.5f)},
        {"behind a caster", 0.8f, base * (0.3f + 0.5f * 0.4f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToPoint(8, 0.5f, 0.5f, c.depth, 1);  // shadow-map texture coordinates and light depth
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0), D3D_OK);
        device->SetVertexDeclaration(declaration);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TangentVertex)), D3D_OK);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        std::vector<DWORD> pixels;
        UINT w = 0, h = 0;
        EXPECT_EQ(gltest::ReadBack(device, pixels, w, h), D3D_OK);
        ASSERT_FALSE(pixels.empty());
        ExpectColour(pixels[(h / 2) * w + w / 2], c.want, c.want, c.want);
    }
    device->SetVertexDeclaration(nullptr);
    declaration->Release();
}

}  // namespace

// The skinned lit material: the skinned Blinn vertex program with the normal-mapped pixel program,
// the packed specular power texture and the default specular map (white) that a skinned mesh
// without its own map samples. Lit from 60 degrees off its normal, a red surface stays red: the
// default map's highlight is a tight one, not a white wash over the whole surface; only where the
// half vector meets the normal does it shine.
TEST_F(ShippedProgramTest, SkinnedLitMaterialKeepsItsColourUnderTheDefaultSpecularMap) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    Use("DiffuseBlinn_NP_vb.vso", "DiffuseBlinn_NMAP_HLSL.pso");
    constexpr std::uint32_t kRed = 0xFFC02020u;
    Texture(0, 1, 1, {0xFF8080FFu});  // flat normal map
    Texture(1, 4, 4, std::vector<std::uint32_t>(16, lookup::ShadowDepthCodeRow(2048)[2047]));  // lit
    Texture(2, 2048, 1, lookup::SpecularPowerRow(8));
    Texture(3, 1, 1, {0xFFFFFFFFu});  // the default specular map
    Texture(4, 1, 1, {kRed});
    Identity(0);                       // view-projection
    ToPoint(4, 0.5f, 0.5f, 0.1f, 1);   // shadow-map coordinates: in front of the stored depth
    Identity(10);                      // bone 0
    VertexConstant(9, 0, 0, -10, 1);   // the eye in front of the quad
    PixelConstant(0, 0.3f, 0.3f, 0.3f, 1);  // ambient
    PixelConstant(4, 100, 200, 100, 0.01f);  // fog far behind
    PixelConstant(31, 0, 1000, 0, 0);        // the whole depth window
    struct SkinVertex {
        float x, y, z, w0, w1, w2, w3, i0, i1, i2, i3, nx, ny, nz, u, v, tx, ty, tz, bx, by, bz;
    };
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 0},
        {0, 28, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDINDICES, 0},
        {0, 44, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 56, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 64, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
        {0, 76, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
        D3DDECL_END(),
    };
    IDirect3DDevice9* device = video->GetDevice();
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    auto corner = [](float x, float y, float u, float v) {
        return SkinVertex{x, y, 0.5f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, u, v, 1, 0, 0, 0, 1, 0};
    };
    const SkinVertex quad[4] = {corner(-1, 1, 0, 0), corner(1, 1, 1, 0), corner(-1, -1, 0, 1), corner(1, -1, 1, 1)};
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    const float base[3] = {0xC0 / 255.0f, 0x20 / 255.0f, 0x20 / 255.0f};
    const float s60 = 0.8660254f;
    const struct {
        const char* what;
        float light[3];     // the direction the light travels
        float intensity;
        bool highlight;     // the half vector on the normal: the specular term is whole
        float diffuse;      // n . l
    } cases[] = {
        {"60 degrees off", {s60, 0, 0.5f}, 1.0f, false, 0.5f},
        {"60 degrees off, half intensity", {s60, 0, 0.5f}, 0.5f, false, 0.25f},
        {"along the eye", {0, 0, 1}, 0.5f, true, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VertexConstant(8, c.light[0], c.light[1], c.light[2], 0);
        PixelConstant(1, 1, 1, 1, c.intensity);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0), D3D_OK);
        device->SetVertexDeclaration(declaration);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SkinVertex)), D3D_OK);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        std::vector<DWORD> pixels;
        UINT w = 0, h = 0;
        EXPECT_EQ(gltest::ReadBack(device, pixels, w, h), D3D_OK);
        ASSERT_FALSE(pixels.empty());
        const DWORD got = pixels[(h / 2) * w + w / 2];
        // Ambient plus diffuse, and the light's own colour where the highlight is (scaled like the
        // diffuse term by the light's intensity).
        const float shine = c.highlight ? c.intensity * float(lookup::SpecularPowerRow(8)[2047] >> 24) / 255.0f : 0.0f;
        ExpectColour(got, base[0] * (0.3f + c.diffuse) + shine, base[1] * (0.3f + c.diffuse) + shine,
                     base[2] * (0.3f + c.diffuse) + shine);
    }
    device->SetVertexDeclaration(nullptr);
    declaration->Release();
}
