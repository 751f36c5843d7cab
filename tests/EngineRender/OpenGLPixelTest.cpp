// Real rendering through the device object on the OpenGL back end: textures loaded from files by
// CTexture come back from the back buffer texel for texel, and a screenshot holds exactly the
// frame that was drawn. Skipped where no OpenGL device can be made.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Texture.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "TestSupport.h"
#include "TextureTestSupport.h"
#include "VideoTestSupport.h"

namespace {

using texturetest::Put16;
using texturetest::Put32;

// Each texel of a 4x4 texture covers a 4x4 pixel block, so point sampling at a block's centre
// is free of any half-pixel question.
constexpr int kOrigin = 8;
constexpr int kScale = 4;

using gltest::kRhwFvf;
using gltest::RhwVertex;

// A 4x4 DXT1 file of one block: colour0 red (F800), colour1 blue (001F), so four-colour mode.
// Rows of indices: 0 1 2 3 / 3 2 1 0 / 1 1 0 0 / 2 3 2 3.
std::string Dxt1Dds() {
    std::string out = "DDS ";
    Put32(out, 124);
    Put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);  // caps, height, width, pixel format, linear size
    Put32(out, 4);                                   // height
    Put32(out, 4);                                   // width
    Put32(out, 8);                                   // linear size: one block
    Put32(out, 0);                                   // depth
    Put32(out, 0);                                   // mip levels
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    Put32(out, 32);   // pixel format size
    Put32(out, 0x4);  // four-cc
    out += "DXT1";
    for (int i = 0; i < 5; ++i) Put32(out, 0);
    Put32(out, 0x1000);  // texture
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    out += std::string("\x00\xF8\x1F\x00\xE4\x1B\x05\xEE", 8);
    return out;
}

constexpr DWORD kDxtRed = 0xFF0000, kDxtBlue = 0x0000FF, kDxtTwoThirdsRed = 0xAA0055, kDxtThirdRed = 0x5500AA;
const DWORD kDxt1Reference[16] = {
    kDxtRed,      kDxtBlue,         kDxtTwoThirdsRed, kDxtThirdRed,  //
    kDxtThirdRed, kDxtTwoThirdsRed, kDxtBlue,         kDxtRed,       //
    kDxtBlue,     kDxtBlue,         kDxtRed,          kDxtRed,       //
    kDxtTwoThirdsRed, kDxtThirdRed, kDxtTwoThirdsRed, kDxtThirdRed,
};

void PutBgra(std::string& out, DWORD rgb) {
    out.push_back(char(rgb & 0xFF));
    out.push_back(char((rgb >> 8) & 0xFF));
    out.push_back(char((rgb >> 16) & 0xFF));
    out.push_back(char(0xFF));
}

// A 4x4 32-bit top-down run-length TGA of run and raw packets.
std::string RunLengthTga() {
    std::string out(2, '\0');
    out.push_back(10);  // run-length true colour
    out += std::string(5, '\0');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 4);
    Put16(out, 4);
    out.push_back(32);
    out.push_back(0x28);  // top-left origin, 8 alpha bits
    out.push_back(char(0x83));  // row 0: a run of four
    PutBgra(out, 0xFF0000);
    out.push_back(0x03);  // row 1: four raw texels
    for (DWORD c : {0x00FF00u, 0x0000FFu, 0xFFFFFFu, 0x102030u}) PutBgra(out, c);
    out.push_back(char(0x81));  // row 2: a run of two, then two raw
    PutBgra(out, 0x405060);
    out.push_back(0x01);
    PutBgra(out, 0x708090);
    PutBgra(out, 0xA0B0C0);
    out.push_back(char(0x83));  // row 3: a run of four
    PutBgra(out, 0xFFFF00);
    return out;
}

const DWORD kTgaReference[16] = {
    0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000,  //
    0x00FF00, 0x0000FF, 0xFFFFFF, 0x102030,  //
    0x405060, 0x405060, 0x708090, 0xA0B0C0,  //
    0xFFFF00, 0xFFFF00, 0xFFFF00, 0xFFFF00,
};

int Channel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }

class OpenGLPixelTest : public videotest::GLVideoTest {
protected:
    void SetUp() override {
        GLVideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        std::filesystem::create_directories("Data/Tex");
        ClearLoosePathCache();
        SetTextureLevelDrop(0);
    }
    void TearDown() override {
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    bool Open() { return OpenGL(); }

    std::string Put(const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(std::filesystem::path("Data") / "Tex" / name, bytes);
        ClearLoosePathCache();
        return "Data\\Tex\\" + name;
    }

    // One frame with the texture on a 16x16 quad at (8, 8); the scene is ended, not presented.
    void DrawFrame(IDirect3DBaseTexture9* texture) {
        ASSERT_TRUE(BeginFrame());
        // The scene starts from the device defaults, so the states follow BeginFrame.
        IDirect3DDevice9* d = video->GetDevice();
        for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
            d->SetSamplerState(0, s, D3DTEXF_POINT);
        video->SetZEnable(false);
        video->SetCulling(false);
        video->SetTextureClamp(0, true);
        video->SetColorOp(0, D3DTOP_MODULATE);
        video->SetTexture(0, texture);
        const float a = float(kOrigin), b = float(kOrigin + 4 * kScale);
        RhwVertex v[4];
        gltest::RhwQuad(v, a, a, b, b, 0.5f, 0xFFFFFFFF);
        video->SetFVF(kRhwFvf);
        EXPECT_EQ(video->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwVertex)), D3D_OK);
        EXPECT_TRUE(EndFrameScene());
    }

    // Texel (x, y) as drawn: the centre of its block. tolerance applies to each channel.
    void ExpectTexels(const DWORD (&reference)[16], const int (&tolerance)[16]) {
        UINT w = 0, h = 0;
        const std::vector<DWORD> pixels = ReadBack(w, h);
        ASSERT_GE(w, UINT(kOrigin + 4 * kScale));
        ASSERT_GE(h, UINT(kOrigin + 4 * kScale));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const int px = kOrigin + x * kScale + kScale / 2, py = kOrigin + y * kScale + kScale / 2;
                const DWORD got = pixels[std::size_t(py) * w + std::size_t(px)] & 0xFFFFFF;
                const DWORD want = reference[y * 4 + x];
                for (int shift : {0, 8, 16})
                    EXPECT_LE(std::abs(Channel(got, shift) - Channel(want, shift)), tolerance[y * 4 + x])
                        << "texel " << x << "," << y << " got " << std::hex << got << " want " << want;
            }
        // Outside the quad the clear colour stays.
        EXPECT_EQ(pixels[std::size_t(kOrigin - 1) * w + std::size_t(kOrigin - 1)] & 0xFFFFFF, 0u);
    }

    testsupport::ScopedTempDir dir;
};

TEST_F(OpenGLPixelTest, Dxt1FileDrawsItsDecodedTexels) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    const std::string path = Put("block.dds", Dxt1Dds());
    {
        TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), TEXLOAD_FULLSIZE | TEXLOAD_MANAGED);
        ASSERT_TRUE(texture);
        ASSERT_NE(texture->GetD3DTexture(), nullptr);
        DrawFrame(texture->GetD3DTexture());
        // The two end colours are exact; the interpolated ones may round either way.
        int tolerance[16];
        for (int i = 0; i < 16; ++i) {
            const DWORD c = kDxt1Reference[i];
            tolerance[i] = c == kDxtRed || c == kDxtBlue ? 0 : 1;
        }
        ExpectTexels(kDxt1Reference, tolerance);
        video->SetTexture(0, nullptr);
    }
    EXPECT_TRUE(PresentFrame());
}

TEST_F(OpenGLPixelTest, RunLengthTgaDrawsItsTexels) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    const std::string path = Put("runs.tga", RunLengthTga());
    {
        TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), TEXLOAD_FULLSIZE | TEXLOAD_MANAGED);
        ASSERT_TRUE(texture);
        ASSERT_NE(texture->GetD3DTexture(), nullptr);
        DrawFrame(texture->GetD3DTexture());
        const int exact[16] = {};
        ExpectTexels(kTgaReference, exact);
        video->SetTexture(0, nullptr);
    }
    EXPECT_TRUE(PresentFrame());
}

// The existing screenshot test looks at one pixel of a plain clear; this one compares a drawn
// frame with the read-back pixel for pixel.
TEST_F(OpenGLPixelTest, ScreenshotEqualsTheReadBackFrame) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    const std::string path = Put("runs.tga", RunLengthTga());
    TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), TEXLOAD_FULLSIZE | TEXLOAD_MANAGED);
    ASSERT_TRUE(texture);
    DrawFrame(texture->GetD3DTexture());
    ASSERT_TRUE(video->SaveScreenshot("px_"));
    UINT w = 0, h = 0;
    const std::vector<DWORD> pixels = ReadBack(w, h);
    video->SetTexture(0, nullptr);
    EXPECT_TRUE(PresentFrame());

    const std::string bmp = testsupport::ReadFile("px_shot000.bmp");
    ASSERT_GE(bmp.size(), 54u);
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(bmp[at])) | std::uint32_t(std::uint8_t(bmp[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(bmp[at + 2])) << 16 | std::uint32_t(std::uint8_t(bmp[at + 3])) << 24;
    };
    const std::uint32_t offset = u32(10);
    const std::int32_t height = std::int32_t(u32(22));
    ASSERT_EQ(u32(18), w);
    ASSERT_EQ(std::uint32_t(height < 0 ? -height : height), h);
    ASSERT_EQ(std::uint8_t(bmp[28]), 24);
    const std::size_t stride = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
    ASSERT_EQ(bmp.size(), offset + stride * h);
    std::size_t mismatches = 0;
    for (UINT y = 0; y < h; ++y) {
        const std::size_t row = offset + stride * (height < 0 ? y : h - 1 - y);
        for (UINT x = 0; x < w; ++x) {
            const std::size_t at = row + std::size_t(x) * 3;
            const DWORD fromFile = DWORD(std::uint8_t(bmp[at])) | DWORD(std::uint8_t(bmp[at + 1])) << 8 |
                                   DWORD(std::uint8_t(bmp[at + 2])) << 16;
            if (fromFile != (pixels[std::size_t(y) * w + x] & 0xFFFFFF)) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0u);
    // The frame is not uniform: the quad's first texel is there.
    EXPECT_EQ(pixels[std::size_t(kOrigin) * w + kOrigin] & 0xFFFFFF, 0xFF0000u);
}

}  // namespace

namespace {

// Render-target textures on the real back end: the level-0 surface must stay alive while the device
// and the copies use it (the back end frees a surface when its last reference goes).
TEST_F(OpenGLPixelTest, RenderTargetTexturesTakeClearsAndCopies) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL device here";
    TextureDesc desc;
    desc.width = 8;
    desc.height = 8;
    desc.usage = D3DUSAGE_RENDERTARGET;
    TRefPtr<CTexture> from = CTexture::CreateTexture(desc, nullptr);
    TRefPtr<CTexture> to = CTexture::CreateTexture(desc, nullptr);
    ASSERT_TRUE(from && to);
    IDirect3DDevice9* d = video->GetDevice();
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(d->GetRenderTarget(0, &back), D3D_OK);
    for (const DWORD colour : {0xFFFF0000u, 0xFF00FF00u}) {
        ASSERT_TRUE(from->SetAsRenderTarget(nullptr));
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->SetRenderTarget(0, back), D3D_OK);
        ASSERT_TRUE(from->CopyTo(to.Get()));
        std::vector<DWORD> texels(64, 0);
        ASSERT_TRUE(to->ReadPixels(0, texels.data(), 8, 8));
        for (const DWORD texel : texels) EXPECT_EQ(texel, colour);
    }
    back->Release();
}

}  // namespace
