// The OpenGL device drawing for real (Mesa, no display): pixels are read back and checked.
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "GLTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Draws small scenes with a real OpenGL device and compares single pixels or the whole back buffer
// with values worked out by hand. A typical test sets states on `device_`, clears, draws through
// Quad() or DrawPrimitiveUP, and reads the result with Pixels(). States stay set between draws, so
// loops set again whatever their next round depends on. The back buffer is a square with this
// edge, which makes the index of a pixel y * 64 + x. Many tests also check the count Release
// returns, which reaches 0 only after the device has let go of the object.
constexpr UINT kSize = 64;

using gltest::kRhwFvf;
using gltest::kXyzFvf;
using gltest::RhwVertex;
using gltest::XyzVertex;

// Adds drawing and read-back helpers to the shared device fixture. The base class provides
// `device_` and `d3d_`.
class GLDeviceTest : public gltest::DeviceTest {
protected:
    GLDeviceTest() : DeviceTest(kSize, false) {}

    // The back buffer as ARGB words, top row first.
    std::vector<DWORD> Pixels()
    {
        std::vector<DWORD> pixels;
        UINT w = 0, h = 0;
        // EXPECT is used because gtest's ASSERT macros return without a value and so need a void
        // function. A failure here is recorded and the test goes on.
        EXPECT_EQ(gltest::ReadBack(device_, pixels, w, h), D3D_OK);
        EXPECT_EQ(w, kSize);
        EXPECT_EQ(h, kSize);
        return pixels;
    }

    // Draws a pretransformed rectangle as a strip of two triangles, with corners in pixels and z
    // as the depth. It sets the FVF itself, which replaces a vertex declaration set before. A
    // failed ASSERT leaves this helper but not the test that called it.
    void Quad(float x1, float y1, float x2, float y2, float z, D3DCOLOR color)
    {
        RhwVertex v[4];
        gltest::RhwQuad(v, x1, y1, x2, y2, z, color);
        ASSERT_EQ(device_->SetFVF(kRhwFvf), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwVertex)), D3D_OK);
    }

    // Makes a texture with red and green in the top row and blue and white in the bottom row, so
    // that a flip in either direction shows at the corners. The caller owns the returned
    // reference.
    IDirect3DTexture9* Checker2x2(DWORD usage = 0, D3DPOOL pool = D3DPOOL_MANAGED)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device_->CreateTexture(2, 2, 1, usage, D3DFMT_A8R8G8B8, pool, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Pitch counts bytes and may be larger than the 8 bytes of two texels, so the rows are
        // addressed by byte and copied one at a time.
        auto* rows = static_cast<std::uint8_t*>(locked.pBits);
        const DWORD top[2] = {kRed, kGreen}, bottom[2] = {kBlue, kWhite};
        std::memcpy(rows, top, 8);
        std::memcpy(rows + locked.Pitch, bottom, 8);
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        return texture;
    }

    // Expects the four texel colours at the corners of a full-screen quad. For 64 x 64 the indices
    // are 0, 63, 4032 and 4095.
    void ExpectCorners(const std::vector<DWORD>& p)
    {
        EXPECT_EQ(p[0], kRed);
        EXPECT_EQ(p[kSize - 1], kGreen);
        EXPECT_EQ(p[(kSize - 1) * kSize], kBlue);
        EXPECT_EQ(p[kSize * kSize - 1], kWhite);
    }

    // Opaque ARGB words. Read-back gives 0xFF as alpha, so these can be compared directly with
    // pixels.
    static constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                           kBlack = 0xFF000000;
};

TEST_F(GLDeviceTest, ClearColourIsExact)
{
    // 0x80FEDCBA is the case with a partial alpha: it must read back as 0xFFFEDCBA, with the three
    // colour bytes untouched.
    for (D3DCOLOR color : {0xFF000000u, 0xFFFFFFFFu, 0xFF123456u, 0x80FEDCBAu, 0xFF010203u}) {
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0), D3D_OK);
        // The pixels are read after Present, so the test also relies on the back buffer keeping
        // its contents through it.
        ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        for (DWORD p : Pixels()) ASSERT_EQ(p, color | 0xFF000000u) << std::hex << color;  // X8: alpha reads 0xFF
    }
}

TEST_F(GLDeviceTest, ClearRectsAreBoundedByTheViewport)
{
    // Cleared before the viewport is narrowed, so the black reaches the whole target and gives the
    // later check a known background.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    const D3DVIEWPORT9 vp{8, 8, 16, 16, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&vp), D3D_OK);
    // D3DRECT holds two corners, while the viewport holds a corner and a size. The viewport spans
    // 8 to 24 both ways, so the overlap is x from max(4, 8) = 8 to min(20, 24) = 20 and y from
    // max(12, 8) = 12 to min(40, 24) = 24.
    const D3DRECT rect{4, 12, 20, 40};
    ASSERT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET, kRed, 1.0f, 0), D3D_OK);
    const auto p = Pixels();
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x) {
            const bool inside = x >= 8 && x < 20 && y >= 12 && y < 24;
            ASSERT_EQ(p[y * kSize + x], inside ? kRed : kBlack) << x << "," << y;
        }
}

TEST_F(GLDeviceTest, ReadBackAnswersTheSizeWhenTheBufferIsTooSmall)
{
    // Ten words are 40 bytes, while the full image needs 64 * 64 * 4 = 16384.
    std::vector<DWORD> small(10);
    UINT w = 0, h = 0;
    EXPECT_EQ(device_->ReadBackBuffer(small.data(), UINT(small.size() * 4), &w, &h), D3DERR_MOREDATA);
    // The size is filled in even though the call fails, so a caller can allocate the right buffer
    // and ask again.
    EXPECT_EQ(w, kSize);
    EXPECT_EQ(h, kSize);
}

TEST_F(GLDeviceTest, PretransformedQuadCoversExactlyItsPixels)
{
    struct Case {
        float x1, y1, x2, y2;
    };
    // A square in the middle, a single pixel in the corner, and a strip one pixel high that ends
    // at the right edge of the target.
    for (const Case& c : {Case{10, 10, 20, 20}, Case{0, 0, 1, 1}, Case{30, 5, 64, 6}}) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        Quad(c.x1, c.y1, c.x2, c.y2, 0.5f, kRed);
        const auto p = Pixels();
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x) {
                // Left and top edges are included, right and bottom are not: 10 to 20 covers
                // pixels 10 through 19. A shift of half a pixel in the pretransformed path would
                // show up as a missing or an extra row or column.
                const bool inside = x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2;
                ASSERT_EQ(p[y * kSize + x], inside ? kRed : kBlack) << c.x1 << "," << c.y1 << " at " << x << "," << y;
            }
    }
}

TEST_F(GLDeviceTest, TransformedGeometryKeepsYUpAndClockwiseFrontFaces)
{
    const D3DCOLOR green = kGreen;
    // Top half of clip space, clockwise on screen.
    const XyzVertex cw[4] = {{-1, 1, 0.5f, green}, {1, 1, 0.5f, green}, {-1, 0, 0.5f, green}, {1, 0, 0.5f, green}};
    // Swapping the two middle vertices reverses the winding of both strip triangles and leaves the
    // covered area the same.
    const XyzVertex ccw[4] = {cw[0], cw[2], cw[1], cw[3]};
    struct Case {
        const XyzVertex* vertices;
        // The cull mode names the winding that is thrown away, so D3DCULL_CCW keeps clockwise
        // triangles.
        DWORD cull;
        bool drawn;
    };
    // Both windings are tried against both cull modes, then the counter-clockwise one with culling
    // off. A winding flipped on the way to OpenGL would swap the drawn and the missing cases.
    for (const Case& c : {Case{cw, D3DCULL_CCW, true}, Case{ccw, D3DCULL_CCW, false}, Case{ccw, D3DCULL_CW, true},
                          Case{cw, D3DCULL_CW, false}, Case{ccw, D3DCULL_NONE, true}}) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        device_->SetRenderState(D3DRS_CULLMODE, c.cull);
        device_->SetFVF(kXyzFvf);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, c.vertices, sizeof(XyzVertex)), D3D_OK);
        const auto p = Pixels();
        // y from 0 to 1 in clip space is the upper half of the screen, rows 0 to 31. An image
        // turned upside down would fill rows 32 to 63 and fail.
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x)
                ASSERT_EQ(p[y * kSize + x], c.drawn && y < kSize / 2 ? green : kBlack)
                    << "cull " << c.cull << " at " << x << "," << y;
    }
}

TEST_F(GLDeviceTest, WorldViewProjectionAreRowVectorMatrices)
{
    // A translation in the fourth row moves the quad right by half the screen.
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 1.0f;
    // With row vectors this is added to x. If the matrix were read for column vectors, the 1 would
    // change w instead.
    world._41 = 1.0f;
    device_->SetTransform(D3DTS_WORLD, &world);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    // The quad spans x from -1 to 0 and moves to 0 to 1, which is columns 32 to 63. Column 10 must
    // therefore be empty and column 40 blue.
    const XyzVertex v[4] = {{-1, 1, 0.5f, kBlue}, {0, 1, 0.5f, kBlue}, {-1, -1, 0.5f, kBlue}, {0, -1, 0.5f, kBlue}};
    device_->SetFVF(kXyzFvf);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(XyzVertex)), D3D_OK);
    const auto p = Pixels();
    EXPECT_EQ(p[10 * kSize + 10], kBlack);
    EXPECT_EQ(p[10 * kSize + 40], kBlue);
}

TEST_F(GLDeviceTest, TextureTopRowIsAtTheTopOfTheBackBuffer)
{
    IDirect3DTexture9* texture = Checker2x2();
    device_->SetTexture(0, texture);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    // White vertices leave the texel colours unchanged under the default MODULATE of stage 0.
    Quad(0, 0, kSize, kSize, 0.5f, kWhite);
    ExpectCorners(Pixels());
    // A bound texture is also held by the device, so it is unbound first; otherwise Release could
    // not return 0.
    device_->SetTexture(0, nullptr);
    EXPECT_EQ(texture->Release(), 0u);
}

// Takes two routes from an off-screen target to the back buffer, a StretchRect copy and sampling
// as a texture. Each could turn the image upside down on its own, so the corners are checked after
// both.
TEST_F(GLDeviceTest, TextureTopRowIsAtTheTopOfARenderTarget)
{
    IDirect3DTexture9* texture = Checker2x2();
    // GetBackBuffer adds a reference that is released at the end. The pointer is needed to make
    // the back buffer the target again.
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(device_->CreateRenderTarget(kSize, kSize, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, target), D3D_OK);
    device_->SetTexture(0, texture);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    Quad(0, 0, kSize, kSize, 0.5f, kWhite);
    ASSERT_EQ(device_->SetRenderTarget(0, back), D3D_OK);
    // Wipes the back buffer so that the corner colours can only have come through the copy that
    // follows.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    ASSERT_EQ(device_->StretchRect(target, nullptr, back, nullptr, D3DTEXF_POINT), D3D_OK);
    ExpectCorners(Pixels());

    // And drawn through a render-target texture: its top row is still v = 0.
    IDirect3DTexture9* rtTexture = nullptr;
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(device_->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     &rtTexture, nullptr),
              D3D_OK);
    ASSERT_EQ(rtTexture->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, level), D3D_OK);
    // The checker texture is still bound to stage 0, so this draws it into the level surface of
    // rtTexture.
    Quad(0, 0, kSize, kSize, 0.5f, kWhite);
    // The texture has to stop being the target before it is sampled in the next draw.
    ASSERT_EQ(device_->SetRenderTarget(0, back), D3D_OK);
    device_->SetTexture(0, rtTexture);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    Quad(0, 0, kSize, kSize, 0.5f, kWhite);
    ExpectCorners(Pixels());

    device_->SetTexture(0, nullptr);
    // The level surface counts its own references: it reaches 0 while rtTexture is still held.
    EXPECT_EQ(level->Release(), 0u);
    EXPECT_EQ(rtTexture->Release(), 0u);
    EXPECT_EQ(target->Release(), 0u);
    back->Release();
    texture->Release();
}

// Uses the cleared depth and stencil as the whole test setup: a single quad passes or fails
// against values that came from Clear and from no earlier draw.
TEST_F(GLDeviceTest, DepthAndStencilClearsDecideWhatDraws)
{
    struct Case {
        float clearZ;
        DWORD clearStencil;
        float quadZ;
        DWORD stencilRef;
        bool drawn;
    };
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    // With EQUAL a pixel is drawn where the cleared stencil matches the reference; the depth test
    // has to pass as well.
    device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    // 0.7 lies behind 0.5 and fails on depth although the stencil matches; 0.3 passes both. In the
    // third case depth passes but 2 is not 3. In the last, 0.9 is in front of 1.0 and 7 equals 7.
    for (const Case& c : {Case{0.5f, 3, 0.7f, 3, false}, Case{0.5f, 3, 0.3f, 3, true}, Case{1.0f, 3, 0.3f, 2, false},
                          Case{1.0f, 7, 0.9f, 7, true}}) {
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, c.clearZ,
                                 c.clearStencil),
                  D3D_OK);
        device_->SetRenderState(D3DRS_STENCILREF, c.stencilRef);
        Quad(0, 0, kSize, kSize, c.quadZ, kRed);
        // Index 2053 is row 32, column 5. The quad covers the screen, so one pixel stands for the
        // result.
        EXPECT_EQ(Pixels()[kSize * kSize / 2 + 5], c.drawn ? kRed : kBlack) << c.quadZ << " ref " << c.stencilRef;
    }
}

TEST_F(GLDeviceTest, Dxt1TextureUploadsAndSamples)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // For a compressed format the pitch is that of a row of 4 x 4 blocks: one block of 8 bytes
    // here, not four texels.
    EXPECT_EQ(locked.Pitch, 8);
    // colour0 pure red, colour1 pure blue; rows 0-1 index 0, rows 2-3 index 1.
    const std::uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x55, 0x55};
    std::memcpy(locked.pBits, block, sizeof block);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    device_->SetTexture(0, texture);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    Quad(0, 0, kSize, kSize, 0.5f, kWhite);
    const auto p = Pixels();
    // Each texel covers 16 rows of the screen, so row 5 shows texel row 0 and row 60 shows texel
    // row 3.
    EXPECT_EQ(p[5 * kSize + 5], kRed);
    EXPECT_EQ(p[60 * kSize + 5], kBlue);
    device_->SetTexture(0, nullptr);
    texture->Release();
}

// Runs stage 0 without a texture, so its inputs are the vertex colour and the texture factor, and
// compares one pixel with the result worked out by hand.
TEST_F(GLDeviceTest, TextureStageOperationsCombineDiffuseAndFactor)
{
    struct Case {
        DWORD colorOp, arg1, arg2;
        D3DCOLOR diffuse, factor, expected;
    };
    device_->SetTexture(0, nullptr);
    // MODULATE: 0x80 * 0xFF / 0xFF gives 0x80 in green, and the zero channels of the factor clear
    // the others. ADD: 0x80 + 0x90 and 0xF0 + 0x20 both pass 0xFF and are clamped, while 0x10 +
    // 0x20 gives 0x30. COMPLEMENT turns 00, FF, 10 into FF, 00, EF.
    for (const Case& c : {Case{D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0xFF808080, 0xFF00FF00, 0xFF008000},
                          Case{D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0xFF123456, 0xFFFFFFFF, 0xFF123456},
                          Case{D3DTOP_SELECTARG2, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0xFF123456, 0xFF654321, 0xFF654321},
                          Case{D3DTOP_ADD, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0xFF80F010, 0xFF902020, 0xFFFFFF30},
                          Case{D3DTOP_SELECTARG1, D3DTA_DIFFUSE | D3DTA_COMPLEMENT, 0, 0xFF00FF10, 0, 0xFFFF00EF}}) {
        device_->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        device_->SetRenderState(D3DRS_TEXTUREFACTOR, c.factor);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        Quad(0, 0, kSize, kSize, 0.5f, c.diffuse);
        EXPECT_EQ(Pixels()[100], c.expected) << std::hex << c.colorOp;
    }
}

TEST_F(GLDeviceTest, AlphaTestAndBlend)
{
    // Takes alpha from the vertex colour through the second argument, so the values passed to
    // Quad() are the ones that get tested and blended.
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    // 0x7F and 0x80 lie on either side of the limit, and the second equals it, so GREATER in place
    // of GREATEREQUAL would fail the check of the right half.
    device_->SetRenderState(D3DRS_ALPHAREF, 0x80);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    Quad(0, 0, 32, kSize, 0.5f, 0x7FFF0000);  // below the reference: discarded
    Quad(32, 0, 64, kSize, 0.5f, 0x80FF0000);
    auto p = Pixels();
    EXPECT_EQ(p[10], kBlack);
    // Blending is still off at this point, so a quad with alpha 0x80 leaves full red.
    EXPECT_EQ(p[40], kRed);

    // The test must be off for the next part: a quad with alpha 0 would be discarded, and the blue
    // background would pass without any blending.
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    // Source times 0 plus destination times 1 leaves the cleared blue as it was.
    Quad(0, 0, kSize, kSize, 0.5f, 0x00FF0000);  // fully transparent
    EXPECT_EQ(Pixels()[10], kBlue);
}

// Puts two quads in one vertex buffer and picks the second through the base vertex alone. Red on
// the left would mean that the offset was ignored.
TEST_F(GLDeviceTest, IndexedDrawFromBuffersHonoursBaseVertex)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(8 * sizeof(RhwVertex), D3DUSAGE_WRITEONLY, kRhwFvf, D3DPOOL_MANAGED, &vb,
                                          nullptr),
              D3D_OK);
    ASSERT_EQ(device_->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    auto* v = static_cast<RhwVertex*>(data);
    // Vertices 0-3 a decoy at the left, 4-7 the quad the draw uses.
    for (int q = 0; q < 2; ++q) {
        const float x = q ? 40.0f : 0.0f;
        const D3DCOLOR c = q ? kGreen : kRed;
        // Position, depth and rhw come first, then colour and texture coordinates. With rhw at 1,
        // the x and y are plain pixel positions.
        v[q * 4 + 0] = {x, 0, 0.5f, 1, c, 0, 0};
        v[q * 4 + 1] = {x + 10, 0, 0.5f, 1, c, 0, 0};
        v[q * 4 + 2] = {x, 10, 0.5f, 1, c, 0, 0};
        v[q * 4 + 3] = {x + 10, 10, 0.5f, 1, c, 0, 0};
    }
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
    // Two triangles with the same winding over vertices 0 to 3, so the default culling treats both
    // alike. The third starts from the shared edge 2-1.
    const WORD indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, indices, sizeof indices);
    ASSERT_EQ(ib->Unlock(), D3D_OK);
    device_->SetFVF(kRhwFvf);
    device_->SetStreamSource(0, vb, 0, sizeof(RhwVertex));
    device_->SetIndices(ib);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    // Base vertex 4 is added to the indices: index 0 reads vertex 4 and index 3 reads vertex 7.
    // The last two arguments are the first index and the number of triangles.
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
    const auto p = Pixels();
    EXPECT_EQ(p[5 * kSize + 5], kBlack);
    EXPECT_EQ(p[5 * kSize + 45], kGreen);
    // The device holds both buffers while they are bound, so they are unbound before their counts
    // are expected to be 0.
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetIndices(nullptr);
    EXPECT_EQ(vb->Release(), 0u);
    EXPECT_EQ(ib->Release(), 0u);
}

TEST_F(GLDeviceTest, NewBuffersLockToZerosAndKeepTheirBounds)
{
    // A freed buffer full of bytes must not show through a new one made from the same memory.
    const UINT sizes[] = {30000u * 32u, 4096u, 1u};
    // The second round creates the same sizes again after the first round has filled and released
    // its buffers, which is when old bytes could reappear.
    for (int round = 0; round < 2; ++round) {
        for (const UINT size : sizes) {
            IDirect3DVertexBuffer9* vb = nullptr;
            IDirect3DIndexBuffer9* ib = nullptr;
            ASSERT_EQ(device_->CreateVertexBuffer(size, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
            ASSERT_EQ(device_->CreateIndexBuffer(size + 1, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
            void* data = nullptr;
            ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            EXPECT_TRUE(std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; })) << size;
            // Fills the buffer with a non-zero value, both to dirty the memory for later rounds
            // and to have something to find again below.
            std::memset(data, 0xAB, size);
            ASSERT_EQ(vb->Unlock(), D3D_OK);
            ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
            bytes = static_cast<const std::uint8_t*>(data);
            EXPECT_TRUE(std::all_of(bytes, bytes + size + 1, [](std::uint8_t b) { return b == 0; })) << size;
            std::memset(data, 0xCD, size + 1);
            ASSERT_EQ(ib->Unlock(), D3D_OK);
            // Starts right at the end, so even one byte is outside. The next call starts inside,
            // but size - 1 + 2 ends one byte too far.
            EXPECT_EQ(vb->Lock(size, 1, &data, 0), D3DERR_INVALIDCALL);
            EXPECT_EQ(vb->Lock(size - 1, 2, &data, 0), D3DERR_INVALIDCALL);
            ASSERT_EQ(vb->Lock(size - 1, 1, &data, 0), D3D_OK);
            // The last byte is still reachable and keeps its value through the unlock and the two
            // refused locks.
            EXPECT_EQ(*static_cast<const std::uint8_t*>(data), 0xAB);
            ASSERT_EQ(vb->Unlock(), D3D_OK);
            vb->Release();
            ib->Release();
        }
    }
}

TEST_F(GLDeviceTest, OcclusionQueryCountsCoveredPixels)
{
    IDirect3DQuery9* query = nullptr;
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
    // The clear comes before the query begins, so that only the quad lies between BEGIN and END.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    query->Issue(D3DISSUE_BEGIN);
    Quad(10, 10, 20, 20, 0.5f, kRed);
    query->Issue(D3DISSUE_END);
    DWORD samples = 0;
    HRESULT hr;
    // S_FALSE means the result is not there yet. The flush flag sends the waiting commands off,
    // without which the loop could wait for work that was not submitted.
    while ((hr = query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH)) == S_FALSE) {
    }
    EXPECT_EQ(hr, S_OK);
    // 10 x 10 pixels; the shared diagonal of the two triangles must not be counted twice.
    EXPECT_EQ(samples, 100u);
    query->Release();
}

// Each case draws front and back faces over the same square with colour writes off, then makes the
// stencil count visible by drawing green where it equals the expected number.
TEST_F(GLDeviceTest, TwoSidedStencilCountsFrontFacesUpAndBackFacesDownWithWrap)
{
    struct Case {
        int clockwise, counterClockwise;
        DWORD stencil;
    };
    // The quad strip as RhwQuad makes it is clockwise on the screen; mirrored it is counter-clockwise.
    const Case cases[] = {{1, 0, 1}, {0, 1, 255}, {2, 1, 1}, {1, 1, 0}, {0, 2, 254}, {3, 0, 3}};
    // The count starts at 0, goes up for clockwise quads and then down for the others. With 8
    // bits, 0 - 1 wraps to 255 and 0 - 2 to 254, while 2 - 1 gives 1.
    for (const Case& c : cases) {
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 1.0f, 0),
                  D3D_OK);
        // Both windings have to reach the stencil, so culling is off while counting.
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        device_->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        device_->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
        device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        device_->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
        // INCR and DECR wrap around. The saturating operations would stop at 0, and the cases that
        // expect 255 and 254 would fail.
        device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
        device_->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
        for (int i = 0; i < c.clockwise; ++i) Quad(8, 8, 24, 24, 0.5f, kRed);
        // Swapping x1 and x2 mirrors the quad: the same pixels, with the opposite winding.
        for (int i = 0; i < c.counterClockwise; ++i) Quad(24, 8, 8, 24, 0.5f, kRed);
        // Green where the count equals the expected one.
        device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        // From here on the stencil is read. One set of stencil states serves both faces again, and
        // KEEP leaves the counts as they are.
        device_->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
        device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        device_->SetRenderState(D3DRS_STENCILREF, c.stencil);
        device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        // Takes depth out of the decision, so that the stencil comparison alone decides where
        // green appears.
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        Quad(0, 0, kSize, kSize, 0.5f, kGreen);
        const std::vector<DWORD> p = Pixels();
        EXPECT_EQ(p[16 * kSize + 16], kGreen) << c.clockwise << "/" << c.counterClockwise;
        // Row 40, column 40 lies outside the counted square and keeps stencil 0, so it turns green
        // just in the case that expects 0.
        EXPECT_EQ(p[40 * kSize + 40], c.stencil == 0 ? kGreen : kBlack) << c.clockwise << "/" << c.counterClockwise;
        // Puts the states back before the next round, whose clear and counting should start from
        // the same settings as the first.
        device_->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
}

TEST_F(GLDeviceTest, OcclusionQueryCountsNothingBehindTheDepthBuffer)
{
    IDirect3DQuery9* query = nullptr;
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    Quad(0, 0, kSize, kSize, 0.3f, kRed);  // the wall
    // The probes must not change the depth they are measured against, and with colour writes off
    // as well they leave no trace. Samples are still counted when they pass the depth test.
    device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    // 0.6 lies behind the wall at 0.3 and gives 0 samples; 0.1 lies in front and gives the full 10
    // x 10. The same query object is used for both rounds.
    for (float z : {0.6f, 0.1f}) {
        query->Issue(D3DISSUE_BEGIN);
        Quad(10, 10, 20, 20, z, kGreen);
        query->Issue(D3DISSUE_END);
        // A start value that is neither 0 nor 100, so a result of 0 has to be written by GetData.
        DWORD samples = 12345;
        HRESULT hr;
        while ((hr = query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH)) == S_FALSE) {
        }
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(samples, z > 0.3f ? 0u : 100u) << z;
    }
    device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    query->Release();
}

// Holds one object of several kinds and tries Reset twice: first with a default-pool texture
// alive, then with that texture released and nothing else changed.
TEST_F(GLDeviceTest, ResetRefusedWhileADefaultPoolResourceIsHeld)
{
    IDirect3DTexture9* defaultTexture = nullptr;
    IDirect3DTexture9* managed = Checker2x2();
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &defaultTexture,
                                     nullptr),
              D3D_OK);
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* decl = nullptr;
    IDirect3DQuery9* query = nullptr;
    IDirect3DSwapChain9* chain = nullptr;
    ASSERT_EQ(device_->GetSwapChain(0, &chain), D3D_OK);  // the implicit chain never blocks a reset
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &decl), D3D_OK);
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
    // A size other than the fixture's, with unequal sides, so the read-back below shows that the
    // new back buffer is in use.
    D3DPRESENT_PARAMETERS pp = gltest::WindowedParams(32, 16);
    EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL);
    // Dropping the last reference to the default-pool texture is the one difference between the
    // refused call and the accepted one.
    defaultTexture->Release();
    EXPECT_EQ(device_->Reset(&pp), D3D_OK);  // managed textures, declarations and queries survive
    decl->Release();
    query->Release();
    chain->Release();
    std::vector<DWORD> pixels(32 * 16);
    UINT w = 0, h = 0;
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGreen, 1.0f, 0), D3D_OK);
    // Drawing and reading still work after the reset: 32 * 16 = 512 words, the last of which is
    // checked for the clear colour.
    ASSERT_EQ(device_->ReadBackBuffer(pixels.data(), UINT(pixels.size() * 4), &w, &h), D3D_OK);
    EXPECT_EQ(w, 32u);
    EXPECT_EQ(h, 16u);
    EXPECT_EQ(pixels[32 * 16 - 1], kGreen);
    DWORD cull = 0;
    device_->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, DWORD(D3DCULL_CCW));
    // Kept through the reset and released after it, unlike the default-pool texture.
    managed->Release();
    // Goes back to the fixture's size, which also shows that a device can be reset more than once.
    pp = gltest::WindowedParams(kSize, kSize);
    EXPECT_EQ(device_->Reset(&pp), D3D_OK);
}

// Works through GetRenderState alone and draws nothing. CULLMODE is recorded and must change at
// Apply; ZFUNC is set afterwards and must stay.
TEST_F(GLDeviceTest, StateBlocksRecordAndApply)
{
    ASSERT_EQ(device_->BeginStateBlock(), D3D_OK);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device_->EndStateBlock(&block), D3D_OK);
    DWORD value = 0;
    device_->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DCULL_CCW));  // recording does not change the device
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    block->Apply();
    device_->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DCULL_NONE));
    device_->GetRenderState(D3DRS_ZFUNC, &value);
    EXPECT_EQ(value, DWORD(D3DCMP_ALWAYS));  // not in the block
    EXPECT_EQ(block->Release(), 0u);
}

// Fills a 1 x 1 texture with raw bytes for each format and draws it twice, once showing its colour
// and once its alpha.
TEST_F(GLDeviceTest, TextureFormatsSampleAsDirect3DDefinesThem)
{
    struct Case {
        D3DFORMAT format;
        // Bytes in memory order, lowest first: 30 20 10 40 is the word 0x40102030, so blue comes
        // before green and red.
        std::vector<std::uint8_t> texel;
        D3DCOLOR colour;  // what the stage reads, alpha shown through ALPHAREPLICATE below
        std::uint8_t alpha;
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, {0x30, 0x20, 0x10, 0x40}, 0xFF102030, 0x40},
        {D3DFMT_X8R8G8B8, {0x30, 0x20, 0x10, 0x00}, 0xFF102030, 0xFF},
        {D3DFMT_L8, {0x7B}, 0xFF7B7B7B, 0xFF},
        {D3DFMT_A8, {0x66}, 0xFF000000, 0x66},
        {D3DFMT_A8L8, {0x22, 0x99}, 0xFF222222, 0x99},
        {D3DFMT_R5G6B5, {0x00, 0xF8}, 0xFFFF0000, 0xFF},
        {D3DFMT_A4R4G4B4, {0x0F, 0x80}, 0xFF0000FF, 0x88},
    };
    for (const Case& c : cases) {
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // There is one texel, so one copy does it and the pitch plays no part.
        std::memcpy(locked.pBits, c.texel.data(), c.texel.size());
        texture->UnlockRect(0);
        device_->SetTexture(0, texture);
        // Takes the first argument alone, so the vertex colour has no influence on the result.
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        for (bool alpha : {false, true}) {
            // Alpha cannot be read from the back buffer directly, so the second pass copies it
            // into the colour channels.
            device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | (alpha ? D3DTA_ALPHAREPLICATE : 0));
            device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
            Quad(0, 0, 8, 8, 0.5f, kWhite);
            // The multiplication binds before the OR: alpha 0x40 becomes 0x404040 and then
            // 0xFF404040.
            const DWORD expected = alpha ? 0xFF000000u | c.alpha * 0x010101u : c.colour;
            EXPECT_EQ(Pixels()[3 * kSize + 3], expected) << D3DFormatShortName(c.format) << (alpha ? " alpha" : "");
        }
        device_->SetTexture(0, nullptr);
        texture->Release();
    }
}

TEST_F(GLDeviceTest, TwoStagesFromAVertexDeclarationModulate)
{
    // Offsets 0, 16 and 20 follow from four floats and one colour word, and match RhwVertex as
    // used in the draw below. POSITIONT marks the position as already transformed.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &decl), D3D_OK);
    IDirect3DTexture9* first = Checker2x2();
    IDirect3DTexture9* second = nullptr;
    ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &second, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    second->LockRect(0, &locked, nullptr, 0);
    *static_cast<DWORD*>(locked.pBits) = 0xFF808080;
    second->UnlockRect(0);
    device_->SetTexture(0, first);
    device_->SetTexture(1, second);
    // Stage 1 is disabled by default and has to be switched on. Its default arguments multiply its
    // texture with the result of stage 0.
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // The vertices carry a single coordinate set, while stage 1 would look for set 1 by default.
    device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    device_->SetVertexDeclaration(decl);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    // The vertices are drawn directly and not through Quad(), which would set an FVF and replace
    // the declaration under test.
    const RhwVertex v[4] = {{0, 0, 0.5f, 1, kWhite, 0, 0},
                            {64, 0, 0.5f, 1, kWhite, 1, 0},
                            {0, 64, 0.5f, 1, kWhite, 0, 1},
                            {64, 64, 0.5f, 1, kWhite, 1, 1}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwVertex)), D3D_OK);
    const auto p = Pixels();
    // The red texel times grey 0x80 gives 0x80 in red, and the white one in the opposite corner
    // gives 0x808080.
    EXPECT_EQ(p[0], 0xFF800000u);
    EXPECT_EQ(p[kSize * kSize - 1], 0xFF808080u);
    device_->SetTexture(0, nullptr);
    device_->SetTexture(1, nullptr);
    // Removes the device's hold on the declaration, so that the last Release can return 0.
    device_->SetVertexDeclaration(nullptr);
    first->Release();
    second->Release();
    EXPECT_EQ(decl->Release(), 0u);
}

TEST_F(GLDeviceTest, ScissorAndClipPlaneCutTheDraw)
{
    // The right edge is exclusive: column 15 is the last one drawn and 16 the first left out.
    const RECT scissor{0, 0, 16, 64};
    device_->SetScissorRect(&scissor);
    device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    Quad(0, 0, kSize, kSize, 0.5f, kRed);
    auto p = Pixels();
    EXPECT_EQ(p[15], kRed);
    EXPECT_EQ(p[16], kBlack);
    // Switched off again, or the scissor would also cut the part with the clip plane.
    device_->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);

    // Keeps clip-space x >= 0: the right half of the screen.
    const float plane[4] = {1, 0, 0, 0};
    device_->SetClipPlane(0, plane);
    // The state is a bit mask of planes, so setting the plane alone does not enable it.
    device_->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    const XyzVertex v[4] = {{-1, 1, 0.5f, kRed}, {1, 1, 0.5f, kRed}, {-1, -1, 0.5f, kRed}, {1, -1, 0.5f, kRed}};
    device_->SetFVF(kXyzFvf);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(XyzVertex)), D3D_OK);
    p = Pixels();
    // Column 10 lies at negative x and is cut; column 50 lies at positive x and stays.
    EXPECT_EQ(p[10 * kSize + 10], kBlack);
    EXPECT_EQ(p[10 * kSize + 50], kRed);
}

// Mixes calls on two devices in one thread. The first device clears to green after the second has
// cleared to blue, so a call that went to the wrong context would change the colours read below.
TEST_F(GLDeviceTest, TwoDevicesDrawIndependently)
{
    IDirect3DDevice9* other = nullptr;
    D3DPRESENT_PARAMETERS pp = gltest::WindowedParams(8, 8);
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &other), D3D_OK);
    ASSERT_EQ(other->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0), D3D_OK);
    std::vector<DWORD> small(64);
    UINT w = 0, h = 0;
    // 8 x 8 pixels of 4 bytes are 256 bytes, exactly the size of the vector.
    ASSERT_EQ(other->ReadBackBuffer(small.data(), 256, &w, &h), D3D_OK);
    EXPECT_EQ(small[63], kBlue);
    EXPECT_EQ(other->Release(), 0u);
    EXPECT_EQ(Pixels()[0], kGreen);  // the first device's context survives the second's end
}

// Follows rows through four copies: fill, target to system memory, system memory to target, and
// target to back buffer. An upside-down copy would put the odd row at the bottom.
TEST_F(GLDeviceTest, SurfaceCopiesKeepRowOrder)
{
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* system = nullptr;
    ASSERT_EQ(device_->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system, nullptr),
              D3D_OK);
    ASSERT_EQ(device_->ColorFill(target, nullptr, kBlack), D3D_OK);
    // One row out of four gets its own colour, which makes top and bottom distinguishable.
    const RECT top{0, 0, 4, 1};
    ASSERT_EQ(device_->ColorFill(target, &top, kRed), D3D_OK);
    ASSERT_EQ(device_->GetRenderTargetData(target, system), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(system->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* rows = static_cast<const std::uint8_t*>(locked.pBits);
    EXPECT_EQ(*reinterpret_cast<const DWORD*>(rows), kRed);
    // Three pitches down is the fourth and last row. Pitch is in bytes, hence the byte pointer.
    EXPECT_EQ(*reinterpret_cast<const DWORD*>(rows + 3 * locked.Pitch), kBlack);
    system->UnlockRect();

    // And back up: the first row of memory lands on the first row of the target.
    ASSERT_EQ(system->LockRect(&locked, nullptr, 0), D3D_OK);
    // New colours, so that what was filled before cannot pass for the result of this copy.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<DWORD*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
                y == 0 ? kGreen : kBlue;
    system->UnlockRect();
    ASSERT_EQ(device_->UpdateSurface(system, nullptr, target, nullptr), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    const RECT whole{0, 0, kSize, kSize};
    // Enlarges 4 x 4 to 64 x 64 with point filtering: each source row fills 16 rows unblended, so
    // the corners show pure colours.
    ASSERT_EQ(device_->StretchRect(target, nullptr, back, &whole, D3DTEXF_POINT), D3D_OK);
    const auto p = Pixels();
    EXPECT_EQ(p[0], kGreen);
    EXPECT_EQ(p[kSize * kSize - 1], kBlue);
    back->Release();
    target->Release();
    system->Release();
}

TEST_F(GLDeviceTest, TextureMatrixMovesTransformedCoordinates)
{
    // Three floats of position and two of texture coordinates, in the order that D3DFVF_XYZ |
    // D3DFVF_TEX1 describes.
    struct TexVertex {
        float x, y, z;
        float u, v;
    };
    IDirect3DTexture9* texture = Checker2x2();
    device_->SetTexture(0, texture);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    D3DMATRIX shift{};
    shift._11 = shift._22 = shift._33 = shift._44 = 1.0f;
    shift._31 = 0.5f;  // two coordinates: the translation row is the third
    device_->SetTransform(D3DTS_TEXTURE0, &shift);
    const TexVertex v[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    // Draws once with the matrix ignored and once with it applied to two coordinates. Setting the
    // matrix has no effect until the flags ask for it.
    for (DWORD flags : {DWORD(D3DTTFF_DISABLE), DWORD(D3DTTFF_COUNT2)}) {
        device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, flags);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexVertex)), D3D_OK);
        const auto p = Pixels();
        // With the shift, the leftmost pixel samples u = 0.508 and lands on green. At the right
        // edge 0.992 + 0.5 = 1.492 wraps to 0.492 and lands on red, which relies on the default
        // wrap addressing.
        EXPECT_EQ(p[0], flags ? kGreen : kRed);
        EXPECT_EQ(p[kSize - 1], flags ? kRed : kGreen);
    }
    device_->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GLDeviceTest, PretransformedDepthIgnoresTheViewportDepthRange)
{
    // A depth range of 0 to 0.5 would turn 0.6 into 0.3 if it were applied. That would pass
    // against the cleared 0.5 and draw red.
    const D3DVIEWPORT9 vp{0, 0, kSize, kSize, 0.0f, 0.5f};
    device_->SetViewport(&vp);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 0.5f, 0);
    Quad(0, 0, kSize, kSize, 0.6f, kRed);  // 0.6 stays 0.6: behind the cleared 0.5
    EXPECT_EQ(Pixels()[100], kBlack);
}

// Writes the image into a lockable system-memory texture, copies it with UpdateSurface into a
// default-pool one, and draws the second.
TEST_F(GLDeviceTest, SystemMemoryTexturesStageIntoDefaultOnes)
{
    struct Case {
        D3DFORMAT format;
        UINT size;
    };
    // One plain and one block-compressed format, since the copy has to measure them differently. 4
    // x 4 is a single DXT1 block.
    for (const Case& c : {Case{D3DFMT_A8R8G8B8, 2}, Case{D3DFMT_DXT1, 4}}) {
        IDirect3DTexture9* staging = nullptr;
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(device_->CreateTexture(c.size, c.size, 1, 0, c.format, D3DPOOL_SYSTEMMEM, &staging, nullptr), D3D_OK);
        ASSERT_EQ(device_->CreateTexture(c.size, c.size, 1, 0, c.format, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(staging->LockRect(0, &locked, nullptr, 0), D3D_OK);
        auto* bytes = static_cast<std::uint8_t*>(locked.pBits);
        if (c.format == D3DFMT_DXT1) {
            const std::uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x55, 0x55};  // red over blue
            // The whole image is one block, so there is no second row and no need for the pitch.
            std::memcpy(bytes, block, 8);
        } else {
            const DWORD top[2] = {kRed, kRed}, bottom[2] = {kBlue, kBlue};
            std::memcpy(bytes, top, 8);
            std::memcpy(bytes + locked.Pitch, bottom, 8);
        }
        staging->UnlockRect(0);
        IDirect3DSurface9* from = nullptr;
        IDirect3DSurface9* to = nullptr;
        ASSERT_EQ(staging->GetSurfaceLevel(0, &from), D3D_OK);
        ASSERT_EQ(texture->GetSurfaceLevel(0, &to), D3D_OK);
        ASSERT_EQ(device_->UpdateSurface(from, nullptr, to, nullptr), D3D_OK) << D3DFormatShortName(c.format);
        // The level surfaces are released as soon as the copy is done, ahead of the zero counts
        // expected from the textures below.
        from->Release();
        to->Release();
        device_->SetTexture(0, texture);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        Quad(0, 0, kSize, kSize, 0.5f, kWhite);
        const auto p = Pixels();
        // Both images are red above blue, so rows 2 and 61 serve for either size: the border lies
        // at row 32.
        EXPECT_EQ(p[2 * kSize + 2], kRed) << D3DFormatShortName(c.format);
        EXPECT_EQ(p[61 * kSize + 2], kBlue) << D3DFormatShortName(c.format);
        device_->SetTexture(0, nullptr);
        EXPECT_EQ(staging->Release(), 0u);
        EXPECT_EQ(texture->Release(), 0u);
    }
}

TEST_F(GLDeviceTest, CubeTextureFacesStageAndSampleByDirection)
{
    // Six different colours in the order of D3DCUBEMAP_FACES, so two exchanged faces cannot go
    // unnoticed.
    const DWORD faceColours[6] = {kRed, kGreen, kBlue, kWhite, 0xFF808080, 0xFF00FFFF};
    IDirect3DCubeTexture9* staging = nullptr;
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device_->CreateCubeTexture(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &staging, nullptr), D3D_OK);
    ASSERT_EQ(device_->CreateCubeTexture(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube, nullptr), D3D_OK);
    // Faces are filled and copied one by one. Each is a surface of its own, obtained from both
    // textures with the same face number.
    for (DWORD f = 0; f < 6; ++f) {
        const auto face = static_cast<D3DCUBEMAP_FACES>(f);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(staging->LockRect(face, 0, &locked, nullptr, 0), D3D_OK);
        *static_cast<DWORD*>(locked.pBits) = faceColours[f];
        staging->UnlockRect(face, 0);
        IDirect3DSurface9* from = nullptr;
        IDirect3DSurface9* to = nullptr;
        ASSERT_EQ(staging->GetCubeMapSurface(face, 0, &from), D3D_OK);
        ASSERT_EQ(cube->GetCubeMapSurface(face, 0, &to), D3D_OK);
        ASSERT_EQ(device_->UpdateSurface(from, nullptr, to, nullptr), D3D_OK);
        from->Release();
        to->Release();
    }
    // Pretransformed like RhwVertex but without a colour, and with three texture coordinates, as a
    // cube map is looked up by direction.
    struct CubeVertex {
        float x, y, z, rhw;
        float u, v, w;
    };
    device_->SetTexture(0, cube);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // An FVF texture coordinate has two floats unless a size is given; without TEXCOORDSIZE3 the
    // layout would not match the vertex.
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    // Listed in face order: positive and negative x, then y, then z. Entry f must therefore hit
    // the face that was filled with colour f.
    const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (DWORD f = 0; f < 6; ++f) {
        const float* d = directions[f];
        // The four corners share one direction, so the whole 8 x 8 quad samples a single face.
        const CubeVertex v[4] = {{0, 0, 0.5f, 1, d[0], d[1], d[2]},
                                 {8, 0, 0.5f, 1, d[0], d[1], d[2]},
                                 {0, 8, 0.5f, 1, d[0], d[1], d[2]},
                                 {8, 8, 0.5f, 1, d[0], d[1], d[2]}};
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(CubeVertex)), D3D_OK);
        EXPECT_EQ(Pixels()[3 * kSize + 3], faceColours[f]) << "face " << f;
    }
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(device_->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, static_cast<IDirect3DBaseTexture9*>(cube));
    // GetTexture returned its own reference, which has to go before the cube's count can reach 0.
    bound->Release();
    device_->SetTexture(0, nullptr);
    EXPECT_EQ(staging->Release(), 0u);
    EXPECT_EQ(cube->Release(), 0u);
}

}  // namespace
