// Reference counts: resources hold their device, bindings keep objects alive unseen, surfaces of
// a texture or swap chain count with their container.
#include "RecordingFixture.h"

// The tests compare the counts returned by AddRef and Release with the device's own RefCount and
// with LiveObjects, the number of objects that still exist. The two can differ: an object whose
// public count is 0 stays alive while it is bound, but no longer holds the device. Several tests
// use such a pointer after its last Release, which is valid only until the binding is removed.
TEST_F(RecordingTest, ResourcesHoldTheirDeviceWhileTheCallerHoldsThem)
{
    EXPECT_EQ(rec->RefCount(), 1u);
    IDirect3DTexture9* tex = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &vb, nullptr), D3D_OK);
    EXPECT_EQ(rec->RefCount(), 3u);
    EXPECT_EQ(tex->AddRef(), 2u);
    // An object holds the device once, however many references it has itself: the texture's second
    // reference leaves the count at 3.
    EXPECT_EQ(rec->RefCount(), 3u);
    EXPECT_EQ(tex->Release(), 1u);
    EXPECT_EQ(tex->Release(), 0u);
    EXPECT_EQ(vb->Release(), 0u);
    EXPECT_EQ(rec->RefCount(), 1u);
    EXPECT_EQ(rec->LiveObjects(), 0u);
}

TEST_F(RecordingTest, ALeakedResourceShowsInTheDevicesReleaseCount)
{
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    EXPECT_EQ(device->Release(), 1u);  // the buffer still holds the device
    EXPECT_EQ(ib->Release(), 0u);      // and the device goes with it
    // The device was destroyed with the buffer, so the pointer is cleared to keep later code from
    // using it.
    device = nullptr;
}

TEST_F(RecordingTest, BoundObjectsOutliveTheCallersLastReference)
{
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    EXPECT_EQ(device->SetTexture(0, tex), D3D_OK);
    EXPECT_EQ(tex->Release(), 0u);
    // At a public count of 0 the texture gives up its hold on the device, even though the binding
    // keeps it in memory.
    EXPECT_EQ(rec->RefCount(), 1u);
    EXPECT_EQ(rec->LiveObjects(), 1u);  // still bound to stage 0

    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, static_cast<IDirect3DBaseTexture9*>(tex));
    // Fetching the bound texture takes its count from 0 back to 1, so it holds the device again
    // until the Release below.
    EXPECT_EQ(rec->RefCount(), 2u);
    EXPECT_EQ(bound->Release(), 0u);

    // The binding was the last thing keeping the texture alive; tex and bound must not be used
    // after this.
    device->SetTexture(0, nullptr);
    EXPECT_EQ(rec->LiveObjects(), 0u);
}

TEST_F(RecordingTest, SurfacesCountWithTheirTexture)
{
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex, nullptr),
              D3D_OK);
    // The full chain for 64 is 64, 32, 16, 8, 4, 2, 1.
    EXPECT_EQ(tex->GetLevelCount(), 7u);
    IDirect3DSurface9* level0 = nullptr;
    ASSERT_EQ(tex->GetSurfaceLevel(0, &level0), D3D_OK);
    EXPECT_EQ(tex->AddRef(), 3u);  // the caller, the fetched surface, this AddRef
    tex->Release();
    // Dropping the fetch's reference keeps the surface: the texture owns it.
    EXPECT_EQ(level0->Release(), 1u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(level0->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);

    // Binding the surface as the target keeps the texture alive.
    ASSERT_EQ(device->SetRenderTarget(0, level0), D3D_OK);
    EXPECT_EQ(tex->Release(), 0u);
    // The texture and its seven levels count as one live object.
    EXPECT_EQ(rec->LiveObjects(), 1u);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // Putting the back buffer in place of level0 removes the last binding, which frees the texture
    // and its levels.
    device->SetRenderTarget(0, back);
    back->Release();
    EXPECT_EQ(rec->LiveObjects(), 0u);
}

TEST_F(RecordingTest, GettersAddAReference)
{
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* target = nullptr;
    IDirect3D9* parent = nullptr;
    IDirect3DDevice9* self = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
    // The back buffer is the render target from the start, so both getters return the same object
    // and its count is 2.
    EXPECT_EQ(back, target);
    EXPECT_EQ(rec->RefCount(), 2u);  // the swap chain's surfaces count once for the device
    EXPECT_EQ(back->Release(), 1u);
    // A count of 0 doesn't end the back buffer, because the swap chain owns it; it merely stops
    // holding the device.
    EXPECT_EQ(target->Release(), 0u);
    EXPECT_EQ(rec->RefCount(), 1u);

    ASSERT_EQ(device->GetDirect3D(&parent), D3D_OK);
    EXPECT_EQ(parent, d3d);
    EXPECT_EQ(parent->Release(), 2u);  // the caller's and the device's
    ASSERT_EQ(back == nullptr, false);
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_L8, D3DPOOL_SYSTEMMEM, &tex, nullptr), D3D_OK);
    ASSERT_EQ(tex->GetDevice(&self), D3D_OK);
    EXPECT_EQ(self, device);
    // Three references existed: the caller's, the texture's and the one added by GetDevice. Two
    // are left.
    EXPECT_EQ(self->Release(), 2u);
    tex->Release();
}

TEST_F(RecordingTest, DeviceReleaseFreesWhatIsOnlyBound)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    IDirect3DVertexDeclaration9* decl = nullptr;
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                          D3DDECL_END()};
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &decl), D3D_OK);
    device->SetStreamSource(0, vb, 0, 12);
    device->SetIndices(ib);
    device->SetVertexDeclaration(decl);
    vb->Release();
    ib->Release();
    decl->Release();
    EXPECT_EQ(rec->LiveObjects(), 3u);
    // Bindings don't add to the device's count, so it reaches 0 despite three bound objects, which
    // are freed with it.
    EXPECT_EQ(device->Release(), 0u);
    device = nullptr;
    // The Direct3D object is left with only the caller's reference.
    EXPECT_EQ(Platform::AsRecording(d3d)->RefCount(), 1u);
}

TEST_F(RecordingTest, VertexDeclarationGivesItsElementsBack)
{
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
                                          {1, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
                                          D3DDECL_END()};
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &decl), D3D_OK);
    UINT count = 0;
    // A null array asks for the count alone. It includes the end marker, hence 4 for three real
    // elements.
    ASSERT_EQ(decl->GetDeclaration(nullptr, &count), D3D_OK);
    ASSERT_EQ(count, 4u);
    D3DVERTEXELEMENT9 back[4]{};
    ASSERT_EQ(decl->GetDeclaration(back, &count), D3D_OK);
    EXPECT_EQ(back[2].Stream, 1);
    EXPECT_EQ(back[2].UsageIndex, 1);
    // 0xFF is the stream number that D3DDECL_END puts in the closing element.
    EXPECT_EQ(back[3].Stream, 0xFF);
    // The log writes the elements as numbers in field order and leaves out the end marker. In the
    // last one, 1,0,1,0,5,1 reads as stream 1, offset 0, FLOAT2, default method, TEXCOORD, index
    // 1.
    EXPECT_EQ(rec->CallLines("CreateVertexDeclaration")[0],
              "CreateVertexDeclaration([{0,0,2,0,0,0}{0,12,4,0,10,0}{1,0,1,0,5,1}],#4)");
    decl->Release();

    // 40 is outside the range of the D3DDECLTYPE values, so the declaration is refused.
    const D3DVERTEXELEMENT9 bad[] = {{0, 0, 40, 0, 0, 0}, D3DDECL_END()};
    // Cleared because it still holds the released declaration; otherwise the last check couldn't
    // show that a failure hands out no object.
    decl = nullptr;
    EXPECT_EQ(device->CreateVertexDeclaration(bad, &decl), D3DERR_INVALIDCALL);
    EXPECT_EQ(decl, nullptr);
}
