// Device loss and reset: the answers of TestCooperativeLevel, what blocks a reset, what survives.
#include "RecordingFixture.h"

#include <string>
#include <vector>

// Each test works through two handles to one recording device: the Direct3D calls go through
// device, while rec forces events such as a loss and reads back what was recorded. The first tests
// walk the loss cycle, where polling leads from lost to not reset, and a successful Reset leads
// back to normal. The later ones check which objects block a Reset, which state it puts back to
// defaults and how full-screen modes are picked. Query results and the gamma ramp close the file.
// Order matters throughout, since an answer depends on the calls before it.
TEST_F(RecordingTest, LostThenNotResetThenResetRecovers)
{
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    // The argument is the number of polls that still answer "lost". With 2, the first two
    // TestCooperativeLevel calls give D3DERR_DEVICELOST and the third gives D3DERR_DEVICENOTRESET.
    rec->LoseDevice(2);
    EXPECT_TRUE(rec->IsLost());
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Present and this early Reset don't use up the countdown: two "lost" polls still follow. A
    // Reset is refused until polling has reached the "not reset" state.
    EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // The "not reset" answer is stable. Polling again doesn't recover the device; that takes a
    // Reset.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Reset(&params), D3D_OK);
    EXPECT_FALSE(rec->IsLost());
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The refused Reset above isn't counted, so the total is 1 and not 2.
    EXPECT_EQ(rec->Resets(), 1u);
}

TEST_F(RecordingTest, StaysLostUntilAllowedWhenAskedTo)
{
    // A negative count means no countdown: polling alone doesn't end the loss, and AllowReset has
    // to be called.
    rec->LoseDevice(-1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    rec->AllowReset();
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // With 0 there is no "lost" poll at all, so the first answer is already "not reset".
    rec->LoseDevice(0);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
}

TEST_F(RecordingTest, ResetFailsWhileDefaultPoolResourcesAreHeld)
{
    // The mix covers both sides of the rule: the default-pool texture, vertex buffer and depth
    // surface and the state block must go before a Reset, while the managed and system-memory
    // objects may stay.
    IDirect3DTexture9* defaultTex = nullptr;
    IDirect3DTexture9* managedTex = nullptr;
    IDirect3DVertexBuffer9* defaultVb = nullptr;
    IDirect3DIndexBuffer9* managedIb = nullptr;
    IDirect3DSurface9* depth = nullptr;
    IDirect3DStateBlock9* block = nullptr;
    IDirect3DSurface9* sysmem = nullptr;
    ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &defaultTex,
                                    nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateTexture(32, 32, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &managedTex, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &defaultVb, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &managedIb, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateDepthStencilSurface(32, 32, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sysmem, nullptr), D3D_OK);
    // Something managed written before the loss.
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(managedTex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // This marker byte is read again after the Reset to prove that managed contents survive it.
    static_cast<std::uint8_t*>(lr.pBits)[0] = 0x5A;
    managedTex->UnlockRect(0);
    // Bound resources count for nothing once the caller has let go of them.
    device->SetStreamSource(0, defaultVb, 0, 16);

    rec->LoseDevice(0);
    // Ids: the texture levels are objects too (#5 and #7).
    const std::vector<std::string> blockers = {"StateBlock#11", "Surface#10 pool 0 32x32", "Texture#4 pool 0 32x32",
                                               "VertexBuffer#8 pool 0 64"};
    // The list is in string order, not creation order, which is why #11 comes before #4. A texture
    // is listed once, without its level surface #5.
    EXPECT_EQ(rec->ResetBlockers(), blockers);
    EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);
    // A Reset refused because of held objects leaves the device waiting, so the caller can release
    // them and try again.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // The release order of a renderer: default-pool objects go, the rest stays.
    defaultTex->Release();
    // The buffer is still bound to stream 0 here, yet it no longer blocks once the caller's
    // reference is gone.
    defaultVb->Release();
    depth->Release();
    // The state block alone is enough to make the Reset fail, although it belongs to no pool in
    // the list.
    EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);
    block->Release();
    EXPECT_TRUE(rec->ResetBlockers().empty());
    EXPECT_EQ(device->Reset(&params), D3D_OK);
    // Zero shows that the Reset also dropped the stream binding, which was the last thing keeping
    // the vertex buffer alive.
    EXPECT_EQ(rec->LiveObjects(D3DPOOL_DEFAULT), 0u);
    // The two are the managed texture and the index buffer; the texture's level surface isn't
    // counted separately.
    EXPECT_EQ(rec->LiveObjects(D3DPOOL_MANAGED), 2u);
    EXPECT_EQ(rec->LiveObjects(D3DPOOL_SYSTEMMEM), 1u);
    ASSERT_EQ(managedTex->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<std::uint8_t*>(lr.pBits)[0], 0x5A);
    managedTex->UnlockRect(0);

    // The restore order: default-pool objects are made again.
    ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &defaultTex,
                                    nullptr),
              D3D_OK);
    defaultTex->Release();
    managedTex->Release();
    managedIb->Release();
    sysmem->Release();
}

TEST_F(RecordingTest, ResetTakesTheNewSizeAndPutsStatesBack)
{
    // This reference is kept across the Reset on purpose. Unlike a default-pool surface made by
    // the caller, a held back buffer doesn't block it.
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // Each value set here differs from the Direct3D default, so the checks after the Reset can
    // tell a restored default from a leftover.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    D3DMATRIX m{};
    m._11 = 3.0f;
    device->SetTransform(D3DTS_VIEW, &m);
    // The scene is left open so that the Reset has to close it.
    device->BeginScene();

    D3DPRESENT_PARAMETERS bigger = MakeParams(640, 480);
    ASSERT_EQ(device->Reset(&bigger), D3D_OK);
    EXPECT_FALSE(rec->InScene());
    D3DSURFACE_DESC desc{};
    // A held back buffer stays the same object with the new size.
    ASSERT_EQ(back->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 640u);
    EXPECT_EQ(desc.Height, 480u);
    back->Release();
    // The viewport follows the new back buffer without a SetViewport call.
    D3DVIEWPORT9 vp{};
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 640u);
    EXPECT_EQ(vp.Height, 480u);
    DWORD value = 0;
    device->GetRenderState(D3DRS_LIGHTING, &value);
    // Lighting is on by default in Direct3D 9, so 1 means that the FALSE set earlier is gone.
    EXPECT_EQ(value, 1u);
    device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    D3DMATRIX view{};
    device->GetTransform(D3DTS_VIEW, &view);
    // The view matrix is the identity again, with 1 in place of the 3 set before.
    EXPECT_EQ(view._11, 1.0f);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(device->GetDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1920u);  // windowed: the desktop
}

TEST_F(RecordingTest, FullScreenNeedsAListedMode)
{
    // 1280x1000 is not among the display modes, so full screen is refused; 1280x1024 at 75 Hz is
    // accepted below.
    D3DPRESENT_PARAMETERS full = MakeParams(1280, 1000);
    full.Windowed = FALSE;
    EXPECT_EQ(device->Reset(&full), D3DERR_INVALIDCALL);
    full.BackBufferHeight = 1024;
    full.FullScreen_RefreshRateInHz = 75;
    ASSERT_EQ(device->Reset(&full), D3D_OK);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(device->GetDisplayMode(0, &mode), D3D_OK);
    // In full screen the display mode follows the present parameters, not the desktop size.
    EXPECT_EQ(mode.Width, 1280u);
    EXPECT_EQ(mode.Height, 1024u);
    EXPECT_EQ(mode.RefreshRate, 75u);
    EXPECT_EQ(rec->PresentParameters().Windowed, FALSE);
}

TEST_F(RecordingTest, OcclusionQueriesCountWhatWasDrawnBetweenBeginAndEnd)
{
    IDirect3DQuery9* query = nullptr;
    // A null result pointer only asks whether the query type is supported; no query object is
    // made.
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr), D3D_OK);
    EXPECT_EQ(device->CreateQuery(D3DQUERYTYPE_VCACHE, nullptr), D3DERR_NOTAVAILABLE);
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
    // The first GetData after the end of the query answers S_FALSE, and the second delivers the
    // result.
    rec->SetQueryPollsBeforeReady(1);
    const float verts[9] = {};
    device->BeginScene();
    device->SetFVF(D3DFVF_XYZ);
    // This draw comes before the query begins and must not be counted.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, verts, 12);
    query->Issue(D3DISSUE_BEGIN);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, verts, 12);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, verts, 12);
    query->Issue(D3DISSUE_END);
    device->EndScene();
    DWORD samples = 99;
    EXPECT_EQ(query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH), S_OK);
    // Two draws of one triangle each lie between begin and end, so the answer is 2, not 3 and not
    // a real pixel count.
    EXPECT_EQ(samples, 2u);
    // The fixed answer replaces the counted one even for a query that has already finished.
    rec->SetOcclusionAnswer(true, 0);
    EXPECT_EQ(query->GetData(&samples, sizeof samples, 0), S_OK);
    EXPECT_EQ(samples, 0u);
    rec->LoseDevice(0);
    EXPECT_EQ(query->GetData(&samples, sizeof samples, 0), D3DERR_DEVICELOST);
    query->Release();
}

TEST_F(RecordingTest, GammaRampIsKeptPerSwapChain)
{
    D3DGAMMARAMP ramp{};
    device->GetGammaRamp(0, &ramp);
    EXPECT_EQ(ramp.red[255], 65535);
    // The starting ramp is linear over 16 bits: entry i holds i * 257, so entry 1 is 257 and entry
    // 255 is 65535.
    EXPECT_EQ(ramp.blue[1], 257);
    for (int i = 0; i < 256; ++i)
        ramp.green[i] = static_cast<WORD>(i);
    device->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
    D3DGAMMARAMP back{};
    device->GetGammaRamp(0, &back);
    EXPECT_EQ(back.green[200], 200);
    // The log has the swap chain, the flag value 1 for D3DSGR_CALIBRATE and the word "ramp" in
    // place of the 768 entries.
    EXPECT_EQ(rec->CallLines("SetGammaRamp")[0], "SetGammaRamp(0,1,ramp)");
}
