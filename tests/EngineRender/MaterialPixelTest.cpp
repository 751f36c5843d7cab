// Materials drawn on the OpenGL back end: a quad of each blend kind over an opaque background,
// read back pixel by pixel. Skipped where no OpenGL device can be made.
#include <cstdlib>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "TestSupport.h"
#include "VideoTestSupport.h"

namespace {

using gltest::kRhwFvf;
using gltest::RhwVertex;

// Two texels: an opaque-ish one and a nearly transparent one; the background colour.
constexpr DWORD kTexel0 = 0xC0408020, kTexel1 = 0x20E02060, kBackground = 0xFF8040C0;

// Shift 24 picks alpha, 16 red, 8 green and 0 blue.
int Channel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }

// Saturates each channel as the frame buffer does: in the additive kind, red 0xE0 + 0x80 exceeds
// 255 and becomes 0xFF. Alpha is left at 0.
DWORD Rgb(int r, int g, int b) {
    auto clamp = [](int v) { return DWORD(v < 0 ? 0 : v > 255 ? 255 : v); };
    return clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// What the frame buffer holds after drawing source s over destination d with a blend kind.
DWORD Expected(int kind, DWORD s, DWORD d) {
    // Only the source's alpha takes part. Adding 127 before dividing by 255 rounds to nearest. For
    // kind 5 with the first texel, red is (64 * 192 + 128 * 63 + 127) / 255 = 80. Kinds 5 and 6
    // also drop pixels below an alpha of 8 and 128, so in kind 6 the second texel, with alpha 32,
    // shows the background.
    const int a = Channel(s, 24);
    int out[3];
    for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i, sc = Channel(s, shift), dc = Channel(d, shift);
        switch (kind) {
        case 0: out[i] = sc; break;
        case 5: out[i] = a >= 8 ? (sc * a + dc * (255 - a) + 127) / 255 : dc; break;
        case 6: out[i] = a >= 128 ? sc : dc; break;
        case 1: out[i] = sc + dc; break;
        case 3: out[i] = (dc * sc + 127) / 255; break;
        case 2: out[i] = (dc * (255 - sc) + 127) / 255; break;
        default: out[i] = 0; break;
        }
    }
    return Rgb(out[0], out[1], out[2]);
}

// Each test opens the device itself, because skipping has to happen in the test body. The settings
// changed here are process-wide, so TearDown puts them back for later tests.
class MaterialPixelTest : public videotest::GLVideoTest {
protected:
    void SetUp() override {
        GLVideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        CTexture::SetDevice(nullptr);
        // The record of the last applied pass is static and would otherwise outlive the device it
        // was applied to.
        T_PassSet::ForgetLastApplied();
    }
    void TearDown() override {
        T_PassSet::ForgetLastApplied();
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    // Returns null if the texture cannot be created or locked, so callers must check it before
    // drawing.
    TRefPtr<CTexture> TwoTexels() {
        TextureDesc desc;
        desc.width = 2;
        desc.height = 1;
        desc.pool = D3DPOOL_MANAGED;
        TRefPtr<CTexture> texture = CTexture::CreateTexture(desc, nullptr);
        D3DLOCKED_RECT locked{};
        if (!texture || !texture->Lock(0, locked)) return nullptr;
        static_cast<DWORD*>(locked.pBits)[0] = kTexel0;
        static_cast<DWORD*>(locked.pBits)[1] = kTexel1;
        texture->Unlock();
        return texture;
    }

    void Quad(CShader* material, float x0, float y0, float x1, float y1, D3DCOLOR color) {
        IDirect3DDevice9* d = video->GetDevice();
        for (int pass = 0; pass < material->GetPassCount(); ++pass) {
            material->ApplyPass(pass);
            // Set after ApplyPass so that the pass cannot replace them. Point sampling keeps the
            // two texels apart; filtering would mix them across the stretched quad.
            for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
                d->SetSamplerState(0, s, D3DTEXF_POINT);
            RhwVertex v[4];
            gltest::RhwQuad(v, x0, y0, x1, y1, 0.5f, color);
            video->SetFVF(kRhwFvf);
            EXPECT_EQ(video->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwVertex)), D3D_OK);
        }
    }

    // Reads the whole frame back on each call and drops alpha, which Expected does not compute.
    DWORD Pixel(int x, int y) {
        UINT w = 0, h = 0;
        const std::vector<DWORD> pixels = ReadBack(w, h);
        return pixels[std::size_t(y) * w + std::size_t(x)] & 0xFFFFFF;
    }

    testsupport::ScopedTempDir dir;
};

TEST_F(MaterialPixelTest, EachBlendKindDrawsItsBlend) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    TRefPtr<CTexture> texture = TwoTexels();
    ASSERT_TRUE(texture);

    // The background stage has no texture, so the quad takes the vertex colour given to it.
    T_ShaderDesc plain;
    plain.cullMode = 2;
    plain.noDepthTest = 1;
    T_ShaderStage diffuse;
    plain.AddStage(diffuse);
    TRefPtr<CShader> background = CShader::FindOrCreate(plain);

    for (int kind : {0, 5, 6, 1, 3, 2}) {
        T_ShaderDesc desc;
        desc.cullMode = 2;
        desc.noDepthTest = 1;
        T_ShaderStage stage;
        stage.colorSource = 1;
        stage.alphaSource = 1;
        stage.colorOp = kind;
        stage.addressMode = 1;
        stage.texture = texture;
        desc.AddStage(stage);
        TRefPtr<CShader> material = CShader::FindOrCreate(desc);
        ASSERT_EQ(material->GetPassCount(), 1);

        ASSERT_TRUE(BeginFrame());
        Quad(background.Get(), 0, 0, 32, 24, kBackground);
        // The quad is 16 pixels wide, so the first texel covers x 8 to 15 and the second 16 to 23;
        // the samples at 12 and 20 fall well inside each half.
        Quad(material.Get(), 8, 8, 24, 16, 0xFFFFFFFF);
        EXPECT_TRUE(EndFrameScene());
        const DWORD got[2] = {Pixel(12, 12), Pixel(20, 12)};
        const DWORD want[2] = {Expected(kind, kTexel0, kBackground), Expected(kind, kTexel1, kBackground)};
        // A difference of 2 per channel is tolerated, as drivers may round blends differently.
        for (int t = 0; t < 2; ++t)
            for (int shift : {0, 8, 16})
                EXPECT_LE(std::abs(Channel(got[t], shift) - Channel(want[t], shift)), 2)
                    << "kind " << kind << " texel " << t << std::hex << " got " << got[t] << " want " << want[t];
        // Outside the quad the background stays.
        EXPECT_EQ(Pixel(4, 4), kBackground & 0xFFFFFF) << kind;
        // Unbinds the texture so that the device does not carry it into the next kind's frame.
        video->SetTexture(0, nullptr);
        EXPECT_TRUE(PresentFrame());
    }
}

}  // namespace
