// The wave rings on the OpenGL device (Mesa): the constants the coast pass sets for a clock value,
// read by the coast programs, put the foam crest across the strip where the ring's scale says
// (texture v = 2 x scale - 1), as bright as its alpha, and show nothing of a ring parked at the
// coast. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../EngineRender/LooseProgramsTestSupport.h"
#include "Manager/Scene/GlobeAtmosphere.h"
#include "Manager/Scene/GlobeCameraConstants.h"
#include "Config/Config.h"

namespace {

struct TangentVertex {
    float x, y, z, nx, ny, nz, u, v, tx, ty, tz, bx, by, bz;
};

class GlobeAtmosphereCoastPixelTest : public pixeltest::LooseProgramsTest {
protected:
    void SetUp() override {
        LooseProgramsTest::SetUp();
        C_Config::GetInstancePtr()->PRUEBAS = true;  // no coast models: the test draws the strip
        ResetGlobeCameraConstants();
    }
    void TearDown() override {
        C_Config::GetInstancePtr()->PRUEBAS = false;
        for (IDirect3DTexture9* t : m_owned) t->Release();
        m_owned.clear();
        m_vertex = nullptr;
        m_pixel = nullptr;
        LooseProgramsTest::TearDown();
    }

    // A point-sampled, clamped A8R8G8B8 texture on the sampler.
    void Texture(DWORD sampler, UINT width, UINT height, const std::vector<std::uint32_t>& texels) {
        IDirect3DDevice9* device = video->GetDevice();
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        m_owned.push_back(texture);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = texels[y * width + x];
        texture->UnlockRect(0);
        device->SetTexture(sampler, texture);
        for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
            device->SetSamplerState(sampler, s, D3DTEXF_POINT);
        for (D3DSAMPLERSTATETYPE s : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV})
            device->SetSamplerState(sampler, s, D3DTADDRESS_CLAMP);
    }
    void VertexConstant(UINT reg, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        video->GetDevice()->SetVertexShaderConstantF(reg, v, 1);
    }
    void PixelConstant(UINT reg, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        video->GetDevice()->SetPixelShaderConstantF(reg, v, 1);
    }
    // The strip as a screen-filling quad: v from 0 at the top (the coast) to 1 at the bottom (the
    // sea), u from 0 at the left; the back buffer's grey level down the column at u = 0.25.
    std::vector<int> Column(UINT& height) {
        IDirect3DDevice9* device = video->GetDevice();
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
            {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
            {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
            {0, 44, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
            D3DDECL_END(),
        };
        IDirect3DVertexDeclaration9* declaration = nullptr;
        EXPECT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
        const TangentVertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0, 1, 0, 0, 0, 1, 0},
                                       {1, 1, 0.5f, 0, 0, -1, 1, 0, 1, 0, 0, 0, 1, 0},
                                       {-1, -1, 0.5f, 0, 0, -1, 0, 1, 1, 0, 0, 0, 1, 0},
                                       {1, -1, 0.5f, 0, 0, -1, 1, 1, 1, 0, 0, 0, 1, 0}};
        device->SetVertexShader(m_vertex->GetProgram()->GetD3DShader());
        device->SetPixelShader(m_pixel->GetProgram()->GetD3DShader());
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
        device->SetVertexDeclaration(declaration);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TangentVertex)), D3D_OK);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        device->SetVertexDeclaration(nullptr);
        if (declaration) declaration->Release();
        std::vector<DWORD> pixels;
        UINT width = 0;
        EXPECT_EQ(gltest::ReadBack(device, pixels, width, height), D3D_OK);
        std::vector<int> column;
        for (UINT y = 0; y < height && !pixels.empty(); ++y) column.push_back(int((pixels[y * width + width / 4] >> 8) & 0xFF));
        return column;
    }

    std::vector<IDirect3DTexture9*> m_owned;
    TRefPtr<CVertexShader> m_vertex;
    TRefPtr<CPixelShader> m_pixel;
};

TEST_F(GlobeAtmosphereCoastPixelTest, RingsStandWhereTheClockPutsThem) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    m_vertex = CVertexShader::Load("Shaders\\GlobeCoast_HLSL.vso", 0, 0, nullptr, 0);
    m_pixel = CPixelShader::Load("Shaders\\GlobeCoast_HLSL.pso", 0, 0);
    ASSERT_TRUE(m_vertex && m_pixel);
    // A flat normal map, no glint, a black transparent strip: only the foam shows, white (c0).
    Texture(0, 1, 1, {0xFF8080FFu});
    Texture(2, 1, 1, {0xFF000000u});
    Texture(3, 1, 1, {0xFF000000u});
    Texture(4, 1, 1, {0x00000000u});
    for (UINT r : {0u, 4u, 8u})
        for (UINT i = 0; i < 4; ++i) VertexConstant(r + i, i == 0, i == 1, i == 2, i == 3);
    VertexConstant(12, 0, 0, 1, 0);   // the sun along +z
    VertexConstant(13, 0, 0, 10, 1);  // the eye on the globe's side of the strip
    PixelConstant(0, 1, 1, 1, 0);
    PixelConstant(1, 0, 0, 0, 0);

    // The crest: 16 of 64 rows opaque round the middle, so a ring covers |v - at| < 1/16.
    std::vector<std::uint32_t> gradient(64);
    for (int y = 0; y < 64; ++y) gradient[std::size_t(y)] = y >= 24 && y < 40 ? 0xFFFFFFFFu : 0x00FFFFFFu;

    // w = 0, 0.4 and 1.28: ring 0 at x = 0.5; ring 3 at 0.4 with ring 0 nearly parked; rings 1
    // and 2 at 0.28 and 0.78 with ring 3 held where it was.
    const struct {
        std::uint32_t clockMs;
    } cases[] = {{0}, {2184}, {7000}};
    CMANGlobeCoasts coasts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clockMs);
        const T_GlobeFrameView frame = [&] {
            T_GlobeFrameView f;
            f.cameraDistance = 30.0f;  // the pass sets its constants and stops before drawing
            f.clockMs = c.clockMs;
            return f;
        }();
        coasts.Update(frame);
        coasts.Render(frame);
        Texture(5, 1, 64, gradient);
        UINT height = 0;
        const std::vector<int> column = Column(height);
        ASSERT_EQ(column.size(), height);
        // What each ring should put down the column (offsets 0.5 make u = 0.25 a full break).
        const float* k = coasts.GetConstants();
        const float scale[4] = {k[0], k[2], k[8], k[10]};
        const float alpha[4] = {k[4], k[6], k[12], k[14]};
        int bright = 0, dark = 0;
        for (UINT y = 0; y < height; ++y) {
            const float v = (float(y) + 0.5f) / float(height);
            float want = 0.0f;
            bool nearEdge = false;
            for (int r = 0; r < 4; ++r) {
                const float at = 2.0f * scale[r] - 1.0f;
                const float t = std::clamp((v - at) * 2.0f + 0.5f, 0.0f, 1.0f) * 64.0f;
                nearEdge = nearEdge || std::fabs(t - 24.0f) < 1.0f || std::fabs(t - 40.0f) < 1.0f;
                if (t >= 24.0f && t < 40.0f) want += alpha[r] * std::clamp((scale[r] - 0.5f) * 20.0f, 0.0f, 1.0f);
            }
            if (nearEdge) continue;  // a row on a crest's edge may fall either way
            EXPECT_NEAR(column[y], std::lround(std::min(want, 1.0f) * 255.0f), 3) << "row " << y << " v " << v;
            if (want >= 0.99f) ++bright;
            if (want == 0.0f) ++dark;
        }
        // Every clock value shows a full ring and open water.
        EXPECT_GT(bright, int(height) / 20);
        EXPECT_GT(dark, int(height) / 4);
    }
}

}  // namespace
