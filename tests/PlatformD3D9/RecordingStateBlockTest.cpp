// State blocks: whole-device captures, recorded blocks, Capture and Apply.
#include "RecordingFixture.h"

// Sets state on a device through the Direct3D 9 interface and checks what the recorder behind it,
// `rec`, has kept. The tests write through `device` and read back through `rec`: State() for
// current values, CallLines() for the calls made, LiveObjects() for objects still held. For state
// blocks the order is what matters: put a value in the block, change that value on the device,
// then Apply and see which of the two values remains. Later tests use the same pair to check
// default values and what a new render target does to viewport and scissor.
TEST_F(RecordingTest, CreatedBlockRestoresWhatItCaptured)
{
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetSamplerState(2, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTexture(0, tex);

    IDirect3DStateBlock9* all = nullptr;
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &all), D3D_OK);
    // The four captured states are moved to different values here, so that a block whose Apply did
    // nothing would fail the checks below.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetSamplerState(2, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetTexture(0, nullptr);
    tex->Release();  // the block still holds it
    // Two objects are the texture and the block. The device let go of the texture at the unbind
    // and the test at Release, so the block's reference is what keeps it alive.
    EXPECT_EQ(rec->LiveObjects(), 2u);

    // Forget the setup calls, so the list compared next holds what Apply itself caused: one call,
    // not a replay of single state changes.
    rec->ClearCalls();
    ASSERT_EQ(all->Apply(), D3D_OK);
    EXPECT_EQ(rec->CallLines(), std::vector<std::string>{"Apply(#6)"});
    const Platform::RecordedState& s = rec->State();
    EXPECT_EQ(s.renderStates[D3DRS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(s.stageStates[0][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_SELECTARG2));
    EXPECT_EQ(s.samplerStates[2][D3DSAMP_ADDRESSU], static_cast<DWORD>(D3DTADDRESS_CLAMP));
    // The pointer is compared as an address. The test gave up its own reference earlier, and the
    // texture lives on because the block still holds it.
    EXPECT_EQ(s.textures[0], static_cast<IDirect3DBaseTexture9*>(tex));
    all->Release();
    // Apply bound the texture again, so releasing the block is not enough; the device must drop it
    // too before the count can reach 0.
    device->SetTexture(0, nullptr);
    EXPECT_EQ(rec->LiveObjects(), 0u);
}

// Sets one state of each kind after the capture. Apply brings ZFUNC back to the value it had at
// creation, while CULLMODE keeps the later one because a pixel-state block does not contain it.
TEST_F(RecordingTest, PixelBlockLeavesVertexStatesAlone)
{
    IDirect3DStateBlock9* pixel = nullptr;
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_PIXELSTATE, &pixel), D3D_OK);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);      // pixel state
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);    // vertex state
    pixel->Apply();
    // Nothing set ZFUNC before the block was made, so the captured value is the default,
    // LESSEQUAL.
    EXPECT_EQ(rec->State().renderStates[D3DRS_ZFUNC], static_cast<DWORD>(D3DCMP_LESSEQUAL));
    EXPECT_EQ(rec->State().renderStates[D3DRS_CULLMODE], static_cast<DWORD>(D3DCULL_NONE));
    pixel->Release();
}

TEST_F(RecordingTest, RecordedBlockHoldsOnlyWhatWasSetAndIsNotAppliedWhileRecording)
{
    ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
    // Recording does not nest. The refused second call leaves the first recording open, as the
    // next check shows.
    EXPECT_EQ(device->BeginStateBlock(), D3DERR_INVALIDCALL);
    EXPECT_TRUE(rec->IsRecordingStateBlock());
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // Recording changes nothing on the device.
    EXPECT_EQ(rec->State().renderStates[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(rec->State().fvf, 0u);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);
    EXPECT_FALSE(rec->IsRecordingStateBlock());

    // Set after the recording ended, so the block knows nothing of DESTBLEND. ONE differs from the
    // default ZERO, which makes an unwanted restore visible.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    block->Apply();
    EXPECT_EQ(rec->State().renderStates[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(rec->State().stageStates[0][D3DTSS_ALPHAOP], static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(rec->State().fvf, static_cast<DWORD>(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    EXPECT_EQ(rec->State().renderStates[D3DRS_DESTBLEND], static_cast<DWORD>(D3DBLEND_ONE));

    // Capture reads the current values of the recorded states only.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    // Capture replaces the stored SRCALPHA with the present ZERO. The device then goes to ONE, so
    // finding ZERO after Apply proves that the value came from the second capture.
    block->Capture();
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    block->Apply();
    EXPECT_EQ(rec->State().renderStates[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_ZERO));
    block->Release();
    IDirect3DStateBlock9* none = nullptr;
    // With no recording open there is nothing to end: the call is refused and there is no block to
    // release.
    EXPECT_EQ(device->EndStateBlock(&none), D3DERR_INVALIDCALL);
}

TEST_F(RecordingTest, DefaultStatesAreDirect3DsDefaults)
{
    const Platform::RecordedState& s = rec->State();
    struct Case {
        D3DRENDERSTATETYPE state;
        // Held as the raw DWORD the device stores; float states such as FOGEND are therefore
        // compared by their bits, through FloatToDWORD.
        DWORD value;
    };
    for (const Case& c : {Case{D3DRS_ZENABLE, D3DZB_TRUE}, Case{D3DRS_CULLMODE, D3DCULL_CCW},
                          Case{D3DRS_SRCBLEND, D3DBLEND_ONE}, Case{D3DRS_DESTBLEND, D3DBLEND_ZERO},
                          Case{D3DRS_ALPHAFUNC, D3DCMP_ALWAYS}, Case{D3DRS_LIGHTING, TRUE},
                          Case{D3DRS_COLORWRITEENABLE, 0xF}, Case{D3DRS_STENCILMASK, 0xFFFFFFFF},
                          Case{D3DRS_FOGEND, FloatToDWORD(1.0f)}})
        EXPECT_EQ(s.renderStates[c.state], c.value) << c.state;
    EXPECT_EQ(s.stageStates[0][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_MODULATE));
    // Stage 0 modulates by default while stage 1 is off, so a second texture has no effect until
    // its stage is enabled.
    EXPECT_EQ(s.stageStates[1][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_DISABLE));
    // The default coordinate set of a stage is its own number, hence 3 for stage 3.
    EXPECT_EQ(s.stageStates[3][D3DTSS_TEXCOORDINDEX], 3u);
    EXPECT_EQ(s.samplerStates[5][D3DSAMP_ADDRESSV], static_cast<DWORD>(D3DTADDRESS_WRAP));
    EXPECT_EQ(s.viewport.Width, 320u);
    EXPECT_EQ(s.scissor.right, 320);
    EXPECT_EQ(s.Transform(D3DTS_PROJECTION)._44, 1.0f);
    // A new device already has a render target and a depth surface bound, before the test sets
    // either.
    EXPECT_NE(s.renderTargets[0], nullptr);
    EXPECT_NE(s.depthStencil, nullptr);
}

TEST_F(RecordingTest, RenderTargetChangeResetsViewportAndScissor)
{
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(64, 32, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr),
              D3D_OK);
    // Deliberately smaller than the target, so that 64 as the right edge below can only come from
    // the reset.
    const RECT scissor{1, 1, 5, 5};
    device->SetScissorRect(&scissor);
    ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
    EXPECT_EQ(rec->State().viewport.Width, 64u);
    EXPECT_EQ(rec->State().viewport.Height, 32u);
    EXPECT_EQ(rec->State().scissor.right, 64);
    // One pixel too wide: 0 + 65 passes the target's width of 64, while the height of 32 still
    // fits.
    const D3DVIEWPORT9 tooBig{0, 0, 65, 32, 0.0f, 1.0f};
    EXPECT_EQ(device->SetViewport(&tooBig), D3DERR_INVALIDCALL);
    // Slot 0 may not be emptied, and a depth surface is no valid colour target; both calls must be
    // refused.
    EXPECT_EQ(device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    IDirect3DSurface9* depth = nullptr;
    device->GetDepthStencilSurface(&depth);
    EXPECT_EQ(device->SetRenderTarget(0, depth), D3DERR_INVALIDCALL);
    // GetDepthStencilSurface handed out a reference, which the test has to give back.
    depth->Release();
    target->Release();
}
