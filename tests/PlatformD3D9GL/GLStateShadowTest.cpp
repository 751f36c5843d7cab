// The OpenGL device sends only the GL state that changed since its last draw: repeated draws cost
// a call or two, and a single state change between draws still shows in the pixels.
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GL/GLCallCounter.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "GLTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Checks the shadowed GL state from two sides: one test counts GL calls around draws, the other
// two compare pixels. The fixture supplies solid textures, full-height quads and a pixel read-back
// on top of the shared device test. The pixel tests run tables of cases: reset the state, clear to
// blue, apply a base state, draw the left half, apply one change, draw the right half, then read
// one pixel from each half. Blue in a half therefore means that no draw reached it. The
// user-memory table sets the vertex format again before each draw, while the vertex-buffer table
// leaves only the change between its two draws.
constexpr UINT kSize = 32;
// Opaque A8R8G8B8 values. Pixels are compared as whole DWORDs, so the alpha byte has to match as
// well.
constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

using gltest::kRhwFvf;
using gltest::RhwVertex;

class GLStateShadowTest : public gltest::DeviceTest {
protected:
    GLStateShadowTest() : DeviceTest(kSize, true) {}

    void TearDown() override
    {
        // The textures go before the base class tears down, because they were created from the
        // device it provides.
        for (IDirect3DTexture9* t : textures_) t->Release();
        DeviceTest::TearDown();
    }

    // Writes four vertices in triangle strip order, covering x1 to x2 over the full height. The
    // caller must have room for four from v, which is why quads in a vertex buffer start at
    // multiples of 4.
    static void QuadVertices(RhwVertex* v, float x1, float x2, D3DCOLOR color)
    {
        gltest::RhwQuad(v, x1, 0.0f, x2, float(kSize), 0.5f, color);
    }
    // Draws one quad straight from stack memory. A failed ASSERT here leaves only this helper, so
    // the calling test runs on. In Direct3D 9 a DrawPrimitiveUP also clears stream 0, so a vertex
    // buffer must be bound again before it is drawn from.
    void QuadUP(float x1, float x2, D3DCOLOR color)
    {
        RhwVertex v[4];
        QuadVertices(v, x1, x2, color);
        ASSERT_EQ(device_->SetFVF(kRhwFvf), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwVertex)), D3D_OK);
    }

    // Returns a 2x2 texture filled with one colour, or null if creation failed. The fixture keeps
    // the reference and releases it in TearDown, so tests must not release the pointer themselves.
    IDirect3DTexture9* SolidTexture(DWORD color)
    {
        IDirect3DTexture9* texture = nullptr;
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void; the null check below does the early return.
        EXPECT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        if (!texture) return nullptr;
        Fill(texture, color);
        textures_.push_back(texture);
        return texture;
    }
    // Also called on a texture that is already bound, to change its contents without touching the
    // binding.
    static void Fill(IDirect3DTexture9* texture, DWORD color)
    {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 2; ++y) {
            // Rows are Pitch bytes apart, which may exceed the 8 bytes of two texels, so the step
            // is made on a byte pointer before the cast.
            auto* row = reinterpret_cast<DWORD*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            row[0] = row[1] = color;
        }
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    }

    // Reads back the whole back buffer for one pixel and indexes it with kSize as the row length,
    // so it only fits a back buffer of that width.
    DWORD PixelAt(UINT x, UINT y)
    {
        std::vector<DWORD> pixels;
        UINT w = 0, h = 0;
        EXPECT_EQ(gltest::ReadBack(device_, pixels, w, h), D3D_OK);
        return pixels[y * kSize + x];
    }

    // One owned reference per texture made by SolidTexture.
    std::vector<IDirect3DTexture9*> textures_;
};

TEST_F(GLStateShadowTest, RepeatedDrawWithTheSameStateSendsAlmostOnlyTheDraw)
{
    // A textured quad from a vertex buffer, drawn twice with nothing changed in between.
    IDirect3DTexture9* texture = SolidTexture(kGreen);
    ASSERT_NE(texture, nullptr);
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(8 * sizeof(RhwVertex), 0, kRhwFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    QuadVertices(static_cast<RhwVertex*>(data), 0, kSize / 2, kWhite);
    // The second quad begins at vertex 4, so the two draws below differ in their start vertex and
    // in nothing else.
    QuadVertices(static_cast<RhwVertex*>(data) + 4, kSize / 2, kSize, kWhite);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0), D3D_OK);
    device_->SetTexture(0, texture);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_ZENABLE, TRUE);
    device_->SetFVF(kRhwFvf);
    device_->SetStreamSource(0, vb, 0, sizeof(RhwVertex));

    // The counter is read right before and right after the draw, so the Set calls above are not
    // counted, only what the draw itself sends.
    std::uint64_t before = Platform::GLCallCounter::Get();
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    const std::uint64_t first = Platform::GLCallCounter::Get() - before;
    before = Platform::GLCallCounter::Get();
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    const std::uint64_t second = Platform::GLCallCounter::Get() - before;
    // The first draw has the pending state to send. The lower bound also shows that the counter
    // works: one that never moved would pass the check on the second draw.
    EXPECT_GT(first, 10u);
    EXPECT_LE(second, 2u);

    // From user memory the vertices themselves have to go: upload plus draw.
    QuadUP(0, kSize / 2, kRed);
    before = Platform::GLCallCounter::Get();
    // The QuadUP before this one was not counted; it absorbs the switch from the vertex buffer to
    // user memory, so this one measures a plain repeat.
    QuadUP(kSize / 2, kSize, kRed);
    EXPECT_LE(Platform::GLCallCounter::Get() - before, 3u);
    vb->Release();
}

TEST_F(GLStateShadowTest, OneStateChangedBetweenDrawsShowsInThePixels)
{
    struct Case {
        const char* name;
        std::function<void()> base;    // the state both draws start from
        std::function<void()> change;  // applied between the left and the right draw
        DWORD left, right;
    };
    IDirect3DTexture9* white = SolidTexture(kWhite);
    IDirect3DTexture9* green = SolidTexture(kGreen);
    IDirect3DTexture9* refill = SolidTexture(kWhite);
    IDirect3DSurface9* target = nullptr;
    // Same size as the back buffer, so the surface copy needs no scaling and the round trip
    // through this target keeps the same dimensions.
    ASSERT_EQ(device_->CreateRenderTarget(kSize, kSize, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    // GetRenderTarget adds a reference, released at the end of the test. The pointer is also what
    // the round trip case uses to return to the back buffer.
    ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), D3D_OK);
    // A local copy of the pointer, which the lambdas can capture by value without capturing this.
    IDirect3DDevice9* d = device_;
    const auto textured = [d](IDirect3DTexture9* t) {
        return [d, t] {
            d->SetTexture(0, t);
            d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        };
    };
    // Returns a function that sets the state when called. The values are captured by copy, since
    // the call comes later, in the loop.
    const auto rs = [d](D3DRENDERSTATETYPE s, DWORD v) { return [d, s, v] { d->SetRenderState(s, v); }; };
    const auto none = [] {};
    const std::vector<Case> cases = {
        {"texture factor",
         [d] {
             // The quads are red, but selecting the texture factor as the only argument hides the
             // vertex colour: the left half turns white and the right one green.
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             d->SetRenderState(D3DRS_TEXTUREFACTOR, kWhite);
         },
         rs(D3DRS_TEXTUREFACTOR, kGreen), kWhite, kGreen},
        {"colour write mask", none, rs(D3DRS_COLORWRITEENABLE, 0), kRed, kBlue},
        {"blend", none,
         [d] {
             // Source times zero plus destination times one leaves the destination as it was, so
             // the right half keeps the blue of the clear.
             d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
             d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
             d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
         },
         kRed, kBlue},
        {"depth function",
         [d] {
             // ALWAYS lets the left quad through whatever the depth buffer holds; NEVER then
             // rejects the right one, so the quads' depth does not matter.
             d->SetRenderState(D3DRS_ZENABLE, TRUE);
             d->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
         },
         rs(D3DRS_ZFUNC, D3DCMP_NEVER), kRed, kBlue},
        {"scissor rect",
         [d] {
             const RECT all{0, 0, LONG(kSize), LONG(kSize)};
             d->SetScissorRect(&all);
             d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
         },
         [d] {
             // The scissor test stays enabled and only the rectangle moves. It now ends at x = 16,
             // where the right quad begins, so that quad is clipped away entirely.
             const RECT left{0, 0, LONG(kSize / 2), LONG(kSize)};
             d->SetScissorRect(&left);
         },
         kRed, kBlue},
        {"texture switch", textured(white), [d, green] { d->SetTexture(0, green); }, kWhite, kGreen},
        {"texture refilled", textured(refill), [refill] { Fill(refill, kGreen); }, kWhite, kGreen},
        {"render target round trip", none,
         [d, target, backBuffer] {
             // The green clear must land on the other target, and the right quad on the back
             // buffer again. A draw that still went to the other target would leave the right half
             // blue. Render targets are not part of a state block, so the case restores the back
             // buffer itself.
             d->SetRenderTarget(0, target);
             d->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0);
             d->SetRenderTarget(0, backBuffer);
         },
         kRed, kRed},
        {"surface copy", none,
         [d, target, backBuffer] { d->StretchRect(backBuffer, nullptr, target, nullptr, D3DTEXF_NONE); }, kRed,
         kRed},
    };
    IDirect3DStateBlock9* defaults = nullptr;
    // Captured before the first case, so applying it at the top of each round undoes what the
    // previous case set.
    ASSERT_EQ(device_->CreateStateBlock(D3DSBT_ALL, &defaults), D3D_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(defaults->Apply(), D3D_OK);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0), D3D_OK);
        c.base();
        QuadUP(0, kSize / 2, kRed);
        c.change();
        QuadUP(kSize / 2, kSize, kRed);
        // Samples (8, 16) and (24, 16), the middle of each half, well away from the quads' edges.
        EXPECT_EQ(PixelAt(kSize / 4, kSize / 2), c.left);
        EXPECT_EQ(PixelAt(kSize * 3 / 4, kSize / 2), c.right);
        // Leaves none of the test's textures bound when the fixture releases them.
        device_->SetTexture(0, nullptr);
    }
    defaults->Release();
    backBuffer->Release();
    target->Release();
}

// Draws from vertex buffers with nothing changed in between skip applying the states; every kind
// of change between two such draws must still take effect.
TEST_F(GLStateShadowTest, ChangeBetweenVertexBufferDrawsShowsInThePixels)
{
    struct Case {
        const char* name;
        std::function<void()> base;    // the state both draws start from
        std::function<void()> change;  // applied between the left and the right draw
        DWORD left, right;
    };
    IDirect3DTexture9* white = SolidTexture(kWhite);
    IDirect3DTexture9* green = SolidTexture(kGreen);
    IDirect3DTexture9* refill = SolidTexture(kWhite);
    ASSERT_TRUE(white && green && refill);
    // Screen quads: left red, right red, right green (from vertex 8, for a stream offset).
    IDirect3DVertexBuffer9* rhw = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(12 * sizeof(RhwVertex), 0, kRhwFvf, D3DPOOL_MANAGED, &rhw, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(rhw->Lock(0, 0, &data, 0), D3D_OK);
    QuadVertices(static_cast<RhwVertex*>(data), 0, kSize / 2, kRed);
    // Vertices 4 to 7, which the second draw of each case reads unless the case moves the stream.
    QuadVertices(static_cast<RhwVertex*>(data) + 4, kSize / 2, kSize, kRed);
    QuadVertices(static_cast<RhwVertex*>(data) + 8, kSize / 2, kSize, kGreen);
    ASSERT_EQ(rhw->Unlock(), D3D_OK);
    // The left half in clip space, twice: only the world matrix can move the second one.
    using gltest::kXyzFvf;
    using gltest::XyzVertex;
    const XyzVertex half[4] = {{-1, 1, 0.5f, kRed}, {0, 1, 0.5f, kRed}, {-1, -1, 0.5f, kRed}, {0, -1, 0.5f, kRed}};
    IDirect3DVertexBuffer9* xyz = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(8 * sizeof(XyzVertex), 0, kXyzFvf, D3DPOOL_MANAGED, &xyz, nullptr), D3D_OK);
    ASSERT_EQ(xyz->Lock(0, 0, &data, 0), D3D_OK);
    std::copy(half, half + 4, static_cast<XyzVertex*>(data));
    std::copy(half, half + 4, static_cast<XyzVertex*>(data) + 4);
    ASSERT_EQ(xyz->Unlock(), D3D_OK);

    IDirect3DDevice9* d = device_;
    const auto textured = [d](IDirect3DTexture9* t) {
        return [d, t] {
            d->SetTexture(0, t);
            d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        };
    };
    const auto rs = [d](D3DRENDERSTATETYPE s, DWORD v) { return [d, s, v] { d->SetRenderState(s, v); }; };
    const auto none = [] {};
    const auto tfactor = [d] {
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        d->SetRenderState(D3DRS_TEXTUREFACTOR, kWhite);
    };
    // Holds nothing but the green texture factor. Calls between BeginStateBlock and EndStateBlock
    // are recorded rather than applied, so the device keeps its own factor. The state block case
    // thus makes its change through Apply instead of SetRenderState.
    IDirect3DStateBlock9* greenFactor = nullptr;
    ASSERT_EQ(device_->BeginStateBlock(), D3D_OK);
    device_->SetRenderState(D3DRS_TEXTUREFACTOR, kGreen);
    ASSERT_EQ(device_->EndStateBlock(&greenFactor), D3D_OK);
    // The first two cases are controls: with no change, or with the same values set again, the
    // second draw must look like the first. After the texture is unbound, white is expected, not
    // the red of the vertices.
    const std::vector<Case> cases = {
        {"nothing", none, none, kRed, kRed},
        {"the same state again", textured(white), textured(white), kWhite, kWhite},
        {"texture factor", tfactor, rs(D3DRS_TEXTUREFACTOR, kGreen), kWhite, kGreen},
        {"state block", tfactor, [greenFactor] { greenFactor->Apply(); }, kWhite, kGreen},
        {"stage operation", textured(green),
         [d] {
             // The green texture stays bound; only the stage's choice moves to the vertex colour,
             // so the right half turns red.
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
             d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
         },
         kGreen, kRed},
        {"texture switch", textured(white), [d, green] { d->SetTexture(0, green); }, kWhite, kGreen},
        {"texture unbound", textured(green), [d] { d->SetTexture(0, nullptr); }, kGreen, kWhite},
        {"texture refilled", textured(refill), [refill] { Fill(refill, kGreen); }, kWhite, kGreen},
        {"colour write mask", none, rs(D3DRS_COLORWRITEENABLE, 0), kRed, kBlue},
        {"blend", none,
         [d] {
             d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
             d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
             d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
         },
         kRed, kBlue},
        {"depth function",
         [d] {
             d->SetRenderState(D3DRS_ZENABLE, TRUE);
             d->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
         },
         rs(D3DRS_ZFUNC, D3DCMP_NEVER), kRed, kBlue},
        {"viewport",
         none,
         [d] {
             // Vertices with screen coordinates are not moved by the viewport, only clipped to it.
             // The right quad starts at x = 16, where this viewport ends, so nothing of it is
             // drawn.
             const D3DVIEWPORT9 left{0, 0, kSize / 2, kSize, 0.0f, 1.0f};
             d->SetViewport(&left);
         },
         kRed, kBlue},
        {"stream offset", none, [d, rhw] { d->SetStreamSource(0, rhw, 4 * sizeof(RhwVertex), sizeof(RhwVertex)); },
         kRed, kGreen},
        {"world matrix",
         [d, xyz] {
             d->SetFVF(kXyzFvf);
             d->SetStreamSource(0, xyz, 0, sizeof(XyzVertex));
             // With culling and lighting off, neither winding nor lights affect the result: the
             // quad shows its vertex red.
             d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
             d->SetRenderState(D3DRS_LIGHTING, FALSE);
         },
         [d] {
             // Starts as all zeros, so the diagonal has to be set to get an identity before the
             // translation is added.
             D3DMATRIX right{};
             right._11 = right._22 = right._33 = right._44 = 1.0f;
             // Direct3D multiplies row vectors, so _41 is the shift in x. The quad's x range of -1
             // to 0 becomes 0 to 1, the right half in clip space.
             right._41 = 1.0f;
             d->SetTransform(D3DTS_WORLD, &right);
         },
         kRed, kRed},
        {"vertex format", none,
         [d, xyz] {
             // The format, buffer and stride change together, since the stride must match the
             // vertex layout that the format describes.
             d->SetFVF(kXyzFvf);
             d->SetStreamSource(0, xyz, 0, sizeof(XyzVertex));
         },
         kRed, kBlue},  // the second draw lands on the left half again
    };
    IDirect3DStateBlock9* defaults = nullptr;
    ASSERT_EQ(device_->CreateStateBlock(D3DSBT_ALL, &defaults), D3D_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the clear because Direct3D 9 limits Clear to the viewport: after the
        // viewport case, the right half would otherwise keep old pixels.
        ASSERT_EQ(defaults->Apply(), D3D_OK);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0), D3D_OK);
        // Applying the defaults also brings back the format and stream captured before the loop,
        // so both are set in every round. This precedes base, which may replace them, as the world
        // matrix case does.
        device_->SetFVF(kRhwFvf);
        device_->SetStreamSource(0, rhw, 0, sizeof(RhwVertex));
        c.base();
        ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        c.change();
        // Only the change runs between the two draws. In the stream offset case the offset of four
        // vertices adds to the start vertex 4, so the draw reads from vertex 8, the green quad.
        ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
        // Both pixels are read after the second draw; a read-back in between would put other GL
        // work between the draws under test.
        EXPECT_EQ(PixelAt(kSize / 4, kSize / 2), c.left);
        EXPECT_EQ(PixelAt(kSize * 3 / 4, kSize / 2), c.right);
    }
    device_->SetTexture(0, nullptr);
    // The last case leaves one of the buffers bound, so the stream is cleared before they are
    // released.
    device_->SetStreamSource(0, nullptr, 0, 0);
    defaults->Release();
    greenFactor->Release();
    xyz->Release();
    rhw->Release();
}

}  // namespace
