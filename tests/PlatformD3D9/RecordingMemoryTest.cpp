// Real memory behind the recording device: locks, clears, copies and the back-buffer read-back.
#include "RecordingFixture.h"

#include <cstring>
#include <vector>

// These tests write known bytes or colours through one call and read them back through another, so
// a wrong pitch, offset or rectangle shows up as a wrong value. Locks are checked for bounds and
// for pairing with their unlock, and creation for its pool, usage and format rules. Clears and
// copies are then followed through to ReadBackBuffer, GetRenderTargetData and GetFrontBufferData.
// Most tests use the fixture's 320x240 back buffer; the one on video memory builds its own device
// so that it can set the limit first.
TEST_F(RecordingTest, TextureLevelsLockWithTheirPitchAndKeepTheirBytes)
{
    IDirect3DTexture9* tex = nullptr;
    // A level count of 0 asks for the full chain. Sizes halve and stop at 1, so 8x4 gives 8x4,
    // 4x2, 2x1 and 1x1: four levels.
    ASSERT_EQ(device->CreateTexture(8, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    ASSERT_EQ(tex->GetLevelCount(), 4u);
    struct Level {
        UINT level, width, height;
    };
    for (const Level& l : {Level{0, 8, 4}, Level{1, 4, 2}, Level{2, 2, 1}, Level{3, 1, 1}}) {
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(tex->GetLevelDesc(l.level, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, l.width);
        EXPECT_EQ(desc.Height, l.height);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(tex->LockRect(l.level, &lr, nullptr, 0), D3D_OK);
        EXPECT_EQ(lr.Pitch, static_cast<INT>(l.width * 4));
        // Each level is filled with its own number plus one, so the later reads can tell whether
        // levels share or overlap memory.
        std::memset(lr.pBits, static_cast<int>(l.level + 1), static_cast<std::size_t>(lr.Pitch) * l.height);
        // One lock per level at a time.
        EXPECT_EQ(tex->LockRect(l.level, &lr, nullptr, 0), D3DERR_INVALIDCALL);
        EXPECT_EQ(tex->UnlockRect(l.level), D3D_OK);
        // An unlock must match a lock; the second one finds nothing to release.
        EXPECT_EQ(tex->UnlockRect(l.level), D3DERR_INVALIDCALL);
    }
    D3DLOCKED_RECT lr{};
    // The right and bottom edges are exclusive. The returned pointer is that of pixel (2,1), which
    // is 1 * 32 + 2 * 4 = 40 bytes into the level.
    const RECT sub{2, 1, 4, 3};
    ASSERT_EQ(tex->LockRect(0, &lr, &sub, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<const std::uint8_t*>(lr.pBits)[0], 1);
    tex->UnlockRect(0);
    ASSERT_EQ(tex->LockRect(1, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Byte 7 is the last byte of the second pixel in level 1 and holds that level's fill value, 2.
    EXPECT_EQ(static_cast<const std::uint8_t*>(lr.pBits)[7], 2);
    tex->UnlockRect(1);
    EXPECT_EQ(tex->LockRect(4, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    // The right edge 9 lies past the width of 8, so the lock is refused and not clipped.
    const RECT outside{6, 0, 9, 1};
    EXPECT_EQ(tex->LockRect(0, &lr, &outside, 0), D3DERR_INVALIDCALL);
    tex->Release();
}

TEST_F(RecordingTest, LockabilityFollowsPoolAndUsage)
{
    // A default-pool texture can be locked only if it is dynamic; the other three pools allow it
    // without a usage flag.
    struct Case {
        DWORD usage;
        D3DPOOL pool;
        bool lockable;
    };
    for (const Case& c : {Case{0, D3DPOOL_MANAGED, true}, Case{0, D3DPOOL_SYSTEMMEM, true},
                          Case{0, D3DPOOL_SCRATCH, true}, Case{D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, true},
                          Case{0, D3DPOOL_DEFAULT, false}, Case{D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, false}}) {
        IDirect3DTexture9* tex = nullptr;
        ASSERT_EQ(device->CreateTexture(4, 4, 1, c.usage, D3DFMT_X8R8G8B8, c.pool, &tex, nullptr), D3D_OK);
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), c.lockable ? D3D_OK : D3DERR_INVALIDCALL)
            << c.usage << " " << c.pool;
        if (c.lockable)
            tex->UnlockRect(0);
        tex->Release();
    }
}

TEST_F(RecordingTest, CreationRulesOfDirect3DAreKept)
{
    IDirect3DTexture9* tex = nullptr;
    IDirect3DSurface9* surface = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    // Render targets and dynamic textures must not be in the managed pool, which is what this and
    // the next call try.
    EXPECT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr),
              D3DERR_INVALIDCALL);
    // The width of 8192 is more than the device accepts; the next call tries the other end, a
    // width of zero.
    EXPECT_EQ(device->CreateTexture(8192, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &surface, nullptr),
              D3DERR_INVALIDCALL);
    // A colour format can't serve as a depth buffer, nor as an index format in the call below.
    EXPECT_EQ(device->CreateDepthStencilSurface(4, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &surface, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateIndexBuffer(6, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &ib, nullptr), D3DERR_INVALIDCALL);
    // A refused creation must leave no half-made object behind.
    EXPECT_EQ(rec->LiveObjects(), 0u);
}

TEST_F(RecordingTest, DefaultPoolMemoryRunsOutLikeVideoMemory)
{
    // The limit is set before the Direct3D object is made. It is 49152 bytes, exactly three 64x64
    // textures of 16384 bytes each.
    Platform::RecordingDefaults().videoMemory = 3 * 64 * 64 * 4;
    IDirect3D9* small = Platform::CreateRecordingDirect3D();
    D3DPRESENT_PARAMETERS p = MakeParams(8, 8);
    p.EnableAutoDepthStencil = FALSE;
    IDirect3DDevice9* dev = nullptr;
    ASSERT_EQ(small->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &dev), D3D_OK);
    IDirect3DTexture9* t[4] = {};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(dev->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t[i], nullptr), D3D_OK);
    // Exactly zero is left, so the 8x8 back buffer isn't charged against the limit.
    EXPECT_EQ(dev->GetAvailableTextureMem(), 0u);
    EXPECT_EQ(dev->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t[3], nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    // The managed pool is not charged.
    ASSERT_EQ(dev->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t[3], nullptr), D3D_OK);
    // Releasing one texture gives its 16384 bytes back, which is just enough for the next
    // creation.
    t[0]->Release();
    IDirect3DTexture9* again = nullptr;
    ASSERT_EQ(dev->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &again, nullptr), D3D_OK);
    again->Release();
    // The loop starts at 1 because t[0] is already released. t[3] is the managed texture, since
    // the failed creation gave none to release.
    for (int i = 1; i < 4; ++i)
        t[i]->Release();
    EXPECT_EQ(dev->Release(), 0u);
    EXPECT_EQ(small->Release(), 0u);
}

TEST_F(RecordingTest, ClearFillsTheViewportOfTheTargetAndReadBackReturnsIt)
{
    // The viewport covers x from 10 to 39 and y from 20 to 59, since 10 + 30 and 20 + 40 are
    // exclusive ends.
    const D3DVIEWPORT9 vp{10, 20, 30, 40, 0.0f, 1.0f};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    device->SetViewport(&vp);
    // Clear without rectangles fills the viewport and not the whole target, so the first colour
    // stays around it.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FFFFFF, 1.0f, 0);

    UINT width = 0, height = 0;
    std::vector<std::uint8_t> pixels(320 * 240 * 4);
    // A buffer too small is refused without writing, with the size told.
    EXPECT_EQ(device->ReadBackBuffer(pixels.data(), 320 * 240 * 4 - 1, &width, &height), D3DERR_MOREDATA);
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);
    // Still the vector's initial zero; a partial copy would have put 0x30, the blue of the first
    // clear colour, here.
    EXPECT_EQ(pixels[0], 0);
    ASSERT_EQ(device->ReadBackBuffer(pixels.data(), static_cast<UINT>(pixels.size()), &width, &height), D3D_OK);
    // Rows are read as tightly packed, 320 * 4 bytes apart. The memcpy avoids reading a DWORD
    // through a byte pointer.
    auto at = [&](UINT x, UINT y) {
        DWORD c;
        std::memcpy(&c, pixels.data() + (y * 320 + x) * 4, 4);
        return c;
    };
    EXPECT_EQ(at(0, 0), 0xFF102030u);
    EXPECT_EQ(at(10, 20), 0xFFFFFFFFu);  // X8R8G8B8 reads back opaque
    // This is the last pixel inside the viewport; the next two checks are one step to the right
    // and one step down.
    EXPECT_EQ(at(39, 59), 0xFFFFFFFFu);
    EXPECT_EQ(at(40, 59), 0xFF102030u);
    EXPECT_EQ(at(39, 60), 0xFF102030u);
    // Bytes in memory are B, G, R, A.
    EXPECT_EQ(pixels[0], 0x30);
    EXPECT_EQ(pixels[2], 0x10);
}

TEST_F(RecordingTest, ClearOfStencilNeedsAStencilFormat)
{
    // The fixture's own depth surface has stencil bits, so all three parts can be cleared
    // together.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 8), D3D_OK);
    IDirect3DSurface9* d16 = nullptr;
    ASSERT_EQ(device->CreateDepthStencilSurface(320, 240, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE, &d16, nullptr),
              D3D_OK);
    device->SetDepthStencilSurface(d16);
    // D16 has no stencil bits. The combined clear fails as a whole, while depth alone works on the
    // same surface.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    device->SetDepthStencilSurface(nullptr);
    // With no depth surface bound, a depth clear is an error and not a silent no-op.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    d16->Release();
}

TEST_F(RecordingTest, SurfaceCopiesMoveThePixels)
{
    IDirect3DSurface9* sys = nullptr;
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* readBack = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &sys, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &readBack, nullptr),
              D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(sys->LockRect(&lr, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The low bits hold the pixel's index, y * 4 + x, so a copied pixel tells where it
            // came from.
            const DWORD c = 0xFF000000u | static_cast<DWORD>(y * 4 + x);
            std::memcpy(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch + x * 4, &c, 4);
        }
    sys->UnlockRect();
    ASSERT_EQ(device->ColorFill(target, nullptr, 0xFFAAAAAA), D3D_OK);
    const POINT at{4, 2};
    // The source rectangle is the 2x2 block from (1,1) to (2,2); it lands with its top left corner
    // at (4,2).
    const RECT part{1, 1, 3, 3};
    ASSERT_EQ(device->UpdateSurface(sys, &part, target, &at), D3D_OK);
    // A render target is no system-memory source.
    EXPECT_EQ(device->UpdateSurface(target, nullptr, sys, nullptr), D3DERR_INVALIDCALL);
    // The render target isn't locked directly: its pixels go to a system-memory surface of the
    // same size and format.
    ASSERT_EQ(device->GetRenderTargetData(target, readBack), D3D_OK);
    ASSERT_EQ(readBack->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto px = [&](int x, int y) {
        DWORD c;
        std::memcpy(&c, static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
        // Alpha is masked out, as the X8 format gives it no meaning.
        return c & 0xFFFFFFu;
    };
    // Source pixel (1,1) has index 1 * 4 + 1 = 5, and (2,2) has 10 and lands at (5,3). Pixel (3,2)
    // is just left of the copy and keeps the fill colour.
    EXPECT_EQ(px(4, 2), 5u);
    EXPECT_EQ(px(5, 3), 10u);
    EXPECT_EQ(px(3, 2), 0xAAAAAAu);
    readBack->UnlockRect();

    // StretchRect scales between default-pool surfaces.
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    ASSERT_EQ(device->StretchRect(target, nullptr, back, nullptr, D3DTEXF_POINT), D3D_OK);
    EXPECT_EQ(device->StretchRect(sys, nullptr, back, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
    std::vector<std::uint8_t> pixels(320 * 240 * 4);
    ASSERT_EQ(device->ReadBackBuffer(pixels.data(), static_cast<UINT>(pixels.size()), nullptr, nullptr), D3D_OK);
    DWORD c;
    // Going from 8x8 to 320x240 makes each source pixel 40 wide and 30 high. Target pixel (4,2)
    // therefore starts at x = 160, y = 60, and should show the value 5 copied there before.
    std::memcpy(&c, pixels.data() + (2 * 30 * 320 + 4 * 40) * 4, 4);
    EXPECT_EQ(c, 0xFF000005u);
    back->Release();
    sys->Release();
    target->Release();
    readBack->Release();
}

TEST_F(RecordingTest, FrontBufferIsWhatTheLastPresentShowed)
{
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(320, 240, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    // This clear changes the back buffer after the Present. The front buffer must still show
    // green, not red.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    ASSERT_EQ(device->GetFrontBufferData(0, copy), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    DWORD c;
    std::memcpy(&c, lr.pBits, 4);
    EXPECT_EQ(c, 0xFF00FF00u);
    copy->UnlockRect();
    copy->Release();
}

TEST_F(RecordingTest, BuffersLockInsideTheirLength)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(100, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb, nullptr),
              D3D_OK);
    struct Case {
        UINT offset, size;
        HRESULT expected;
    };
    // A size of 0 means up to the end of the buffer. 40 + 60 just fits in 100 and 40 + 61 doesn't;
    // an offset of 101 is refused even with size 0.
    for (const Case& c : {Case{0, 0, D3D_OK}, Case{0, 100, D3D_OK}, Case{40, 60, D3D_OK}, Case{40, 61, D3DERR_INVALIDCALL},
                          Case{101, 0, D3DERR_INVALIDCALL}}) {
        void* data = nullptr;
        EXPECT_EQ(vb->Lock(c.offset, c.size, &data, D3DLOCK_DISCARD), c.expected) << c.offset << "+" << c.size;
        if (c.expected == D3D_OK) {
            std::memset(data, 7, c.size ? c.size : 100 - c.offset);
            // A second lock is refused while the first is open. It comes after the memset because
            // it is handed the same data pointer.
            EXPECT_EQ(vb->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL);
            EXPECT_EQ(vb->Unlock(), D3D_OK);
        }
    }
    // The last two cases failed, and a failed lock must not leave the buffer locked.
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    D3DVERTEXBUFFER_DESC desc{};
    ASSERT_EQ(vb->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 100u);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    // The log gives the object id, offset, size and flags of the first lock; 8192 is
    // D3DLOCK_DISCARD.
    EXPECT_EQ(rec->CallLines("Lock")[0], "Lock(#4,0,0,8192)");
    vb->Release();
}
