/*
 * Drives the video object's setters and compares the device calls they cause with the exact lists
 * or counts expected. A setter normally remembers its last value and drops a repeat, and the tests
 * pin down where that holds, where it does not, and what a new scene or a reset clears. Others
 * cover render target redirection, draw counters, scene pairing, lights and failed device calls.
 * The fixture clears the call record after creating the device, so each test starts from an empty
 * list.
 */
#include "VideoTestSupport.h"
#include "Engine/Render/Program.h"
#include "Platform/D3D9/D3DX.h"

namespace {

using videotest::VideoTest;

class StateCacheTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        Forget();
    }
};

// The preset number is remembered as well as the single states. A repeat stops at the number;
// after BeginScene has set it back to 0, the preset runs again and each state is filtered on its
// own, so five of the six calls go out.
TEST_F(StateCacheTest, BlendPresetIsSentOnceAndAgainAfterANewScene) {
    video->SetBlendMode(1);
    const std::vector<std::string> first = Lines();
    EXPECT_EQ(first, (std::vector<std::string>{"SetRenderState(27,1)", "SetRenderState(15,1)", "SetRenderState(24,8)",
                                               "SetRenderState(25,7)", "SetRenderState(19,5)",
                                               "SetRenderState(20,6)"}));
    Forget();
    video->SetBlendMode(1);
    EXPECT_TRUE(Lines().empty());
    video->BeginScene();
    EXPECT_EQ(video->GetBlendMode(), 0);
    Forget();
    video->SetBlendMode(1);
    // The alpha reference was left at 8 by the first preset: the cache filters it.
    EXPECT_EQ(Lines().size(), first.size() - 1);
}

// A preset and the exact calls it makes, in order, right after a reset.
struct PresetCase {
    int preset;
    std::vector<std::string> lines;
};

TEST_F(StateCacheTest, BlendPresetTable) {
    const PresetCase cases[] = {
        {2, {"SetRenderState(15,1)", "SetRenderState(24,128)", "SetRenderState(25,7)", "SetRenderState(19,5)",
             "SetRenderState(20,6)"}},
        {3, {"SetRenderState(27,1)", "SetRenderState(19,2)", "SetRenderState(20,2)"}},
        {4, {"SetRenderState(27,1)", "SetRenderState(19,1)", "SetRenderState(20,3)"}},
        {5, {"SetRenderState(27,1)", "SetRenderState(19,1)", "SetRenderState(20,4)"}},
        {9, {}},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.preset);
        // Each case needs the same starting point. Presets 4 and 5 share their first two values,
        // so without the reset the cache would swallow both calls in case 5. Preset 9 shows that
        // an unknown number sends nothing.
        video->ResetRenderStates();
        Forget();
        video->SetBlendMode(c.preset);
        EXPECT_EQ(Lines(), c.lines);
        Forget();
        video->SetBlendMode(c.preset);
        EXPECT_TRUE(Lines().empty());
    }
}

// While culling is off the direction is only stored. Switching culling on then sends it in a
// single call.
TEST_F(StateCacheTest, CullDirectionWaitsForCulling) {
    video->SetCulling(false);
    Forget();
    video->SetCullMode(1);
    EXPECT_TRUE(Lines().empty());
    video->SetCulling(true);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"SetRenderState(22,2)"}));
}

// Enabling z also turns z writing back on, so a caller who wants testing without writing must call
// SetZWrite(false) after SetZEnable(true). The first line in the list is the repeated
// SetZWrite(false), which is not filtered.
TEST_F(StateCacheTest, ZEnableSwitchesZWriteOnAndZWriteIsAlwaysSent) {
    video->SetZEnable(false);
    video->SetZWrite(false);
    Forget();
    video->SetZWrite(false);
    video->SetZEnable(true);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"SetRenderState(14,0)", "SetRenderState(7,1)", "SetRenderState(14,1)"}));
    EXPECT_TRUE(video->IsZWriteOn());
}

// The counts are running totals, since nothing clears the record in between. The last argument
// chooses whether an equal matrix may be skipped.
TEST_F(StateCacheTest, WorldMatrixCacheComparesValues) {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 2.0f;
    EXPECT_TRUE(video->SetWorldMatrix(&m, 0, true));
    EXPECT_EQ(Rec()->CountCalls("SetTransform"), 1u);
    EXPECT_TRUE(video->SetWorldMatrix(&m, 0, true));
    EXPECT_EQ(Rec()->CountCalls("SetTransform"), 1u);
    // The same matrix rewritten by its owner is sent again.
    m._41 = 5.0f;
    EXPECT_TRUE(video->SetWorldMatrix(&m, 0, true));
    EXPECT_EQ(Rec()->CountCalls("SetTransform"), 2u);
    EXPECT_FLOAT_EQ(Rec()->State().Transform(D3DTS_WORLDMATRIX(0))._41, 5.0f);
    // The transposed copy is renewed with each changed matrix, so _41 turns up as _14.
    EXPECT_FLOAT_EQ(video->GetTransposedWorldMatrix(0)._14, 5.0f);
    // An equal copy elsewhere is filtered; without the cache it is sent.
    const D3DMATRIX copy = m;
    EXPECT_TRUE(video->SetWorldMatrix(&copy, 0, true));
    EXPECT_EQ(Rec()->CountCalls("SetTransform"), 2u);
    // The call was filtered, yet the getter now returns the address of the new matrix. It is the
    // caller's own object, so it has to outlive any use through this getter.
    EXPECT_EQ(video->GetWorldMatrix(0), &copy);
    EXPECT_TRUE(video->SetWorldMatrix(&copy, 0, false));
    EXPECT_EQ(Rec()->CountCalls("SetTransform"), 3u);
}

// The view matrix is not symmetric, so a result that was not transposed would fail. For the first
// element, row 1,2,3,4 times column 0,1,2,0 gives 2 + 6 = 8.
TEST_F(StateCacheTest, TransposedViewProjectionIsTheTransposeOfTheProduct) {
    D3DMATRIX view{}, projection{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            view.m[r][c] = static_cast<float>(r * 4 + c + 1);
            projection.m[r][c] = static_cast<float>((r + c) % 3);
        }
    ASSERT_TRUE(video->SetViewMatrix(&view));
    ASSERT_TRUE(video->SetProjectionMatrix(&projection));
    const D3DMATRIX& vp = video->GetTransposedViewProjectionMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += view.m[r][k] * projection.m[k][c];
            EXPECT_FLOAT_EQ(vp.m[c][r], sum);
        }
    // Changed behind the setter's back: the copy stays until the next set.
    view._11 = 100.0f;
    // The first view element was 0 * 4 + 0 + 1 = 1, and the getter still returns that after the
    // caller's matrix has changed.
    EXPECT_FLOAT_EQ(video->GetTransposedViewMatrix()._11, 1.0f);
}

TEST_F(StateCacheTest, TextureStagesAndTheirLimits) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_TRUE(video->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture));
    Forget();
    video->SetTexture(-1, texture);
    // Stage -1 means all eight stages, each with its own device call.
    EXPECT_EQ(Rec()->CountCalls("SetTexture"), 8u);
    for (int s = 0; s < 8; ++s) EXPECT_EQ(video->GetTexture(s), texture);
    Forget();
    // Stage 8 is out of range and is ignored, and stage 3 already holds this texture, so neither
    // call reaches the device.
    video->SetTexture(8, nullptr);
    video->SetTexture(3, texture);
    EXPECT_TRUE(Lines().empty());
    video->SetTextureClamp(-1, true);
    // Eight stages with two address directions each make 16 calls.
    EXPECT_EQ(Rec()->CountCalls("SetSamplerState"), 16u);
    EXPECT_EQ(Rec()->State().samplerStates[5][D3DSAMP_ADDRESSV], static_cast<DWORD>(D3DTADDRESS_CLAMP));
    video->ResetRenderStates();
    texture->Release();
}

// Every setter is called twice. The colour operation and argument reach the device once each, the
// alpha operation both times, which makes four lines from six calls.
TEST_F(StateCacheTest, ColorStagesAreCachedAlphaStagesAreNot) {
    video->SetColorOp(0, D3DTOP_MODULATE);
    video->SetColorOp(0, D3DTOP_MODULATE);
    video->SetColorArg(0, 1, D3DTA_DIFFUSE);
    video->SetColorArg(0, 1, D3DTA_DIFFUSE);
    video->SetAlphaOp(0, D3DTOP_SELECTARG1);
    video->SetAlphaOp(0, D3DTOP_SELECTARG1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"SetTextureStageState(0,1,4)", "SetTextureStageState(0,3,0)",
                                                 "SetTextureStageState(0,4,2)", "SetTextureStageState(0,4,2)"}));
    EXPECT_EQ(video->GetColorArg(0, 1), D3DTA_DIFFUSE);
}

// The video object saves one target only. A second redirection is refused while the first is
// active, and a restore with nothing saved returns false.
TEST_F(StateCacheTest, RenderTargetRedirectionIsOneLevelDeep) {
    IDirect3DTexture9* a = nullptr;
    IDirect3DTexture9* b = nullptr;
    ASSERT_TRUE(video->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &a));
    ASSERT_TRUE(video->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &b));
    IDirect3DSurface9* sa = nullptr;
    IDirect3DSurface9* sb = nullptr;
    a->GetSurfaceLevel(0, &sa);
    b->GetSurfaceLevel(0, &sb);
    EXPECT_FALSE(video->RestoreRenderTarget());
    IDirect3DSurface9* backBuffer = video->GetBackBuffer();
    ASSERT_TRUE(video->SetRenderTarget(sa, nullptr));
    // The viewport follows the target: 64 wide here, and 800 again after the restore.
    EXPECT_EQ(video->GetViewportWidth(), 64);
    EXPECT_FALSE(video->SetRenderTarget(sb, nullptr));
    EXPECT_EQ(Rec()->State().renderTargets[0], sa);
    EXPECT_EQ(video->GetSavedRenderTarget(), backBuffer);
    video->SetScissorRect(1, 2, 3, 4);
    Forget();
    ASSERT_TRUE(video->RestoreRenderTarget());
    EXPECT_EQ(Rec()->State().renderTargets[0], backBuffer);
    EXPECT_EQ(video->GetViewportWidth(), 800);
    // The scissor rectangle was changed during the redirection, and restoring the target sends it
    // to the device again.
    EXPECT_EQ(Rec()->CountCalls("SetScissorRect"), 1u);
    EXPECT_EQ(video->GetSavedRenderTarget(), nullptr);
    // GetSurfaceLevel adds a reference of its own, so surfaces and textures are each released.
    sa->Release();
    sb->Release();
    a->Release();
    b->Release();
}

// The counters rise only after the device has accepted the draw. Nine floats at a stride of 12
// bytes are three vertices, so the second, accepted call counts as one primitive and one draw
// call.
TEST_F(StateCacheTest, FailedDrawsDoNotCount) {
    video->BeginScene();
    video->SetFVF(D3DFVF_XYZ);
    Rec()->FailNext("DrawPrimitiveUP", D3DERR_INVALIDCALL);
    const float vertices[9] = {};
    EXPECT_EQ(video->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 12), D3DERR_INVALIDCALL);
    EXPECT_EQ(video->GetLastResult(), D3DERR_INVALIDCALL);
    EXPECT_EQ(video->GetPrimitivesThisScene(), 0);
    EXPECT_EQ(video->GetDrawCallsThisScene(), 0);
    EXPECT_EQ(video->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 12), D3D_OK);
    EXPECT_EQ(video->GetPrimitivesThisScene(), 1);
    EXPECT_EQ(video->GetDrawCallsThisScene(), 1);
    video->BeginScene();
    EXPECT_EQ(video->GetPrimitivesThisScene(), 0);
    video->EndScene();
}

// A scene the device refused does not count as open, so the EndScene that follows returns 0
// without reaching the device.
TEST_F(StateCacheTest, FailedBeginSceneLeavesTheSceneClosed) {
    Rec()->FailNext("BeginScene", D3DERR_INVALIDCALL);
    EXPECT_EQ(video->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_FALSE(video->IsSceneOpen());
    Forget();
    EXPECT_EQ(video->EndScene(), 0);
    EXPECT_EQ(Rec()->CountCalls("EndScene"), 0u);
}

// Direct3D refuses to begin a scene inside another, so the open one has to be ended before the new
// one starts.
TEST_F(StateCacheTest, BeginSceneEndsAnOpenSceneFirst) {
    video->BeginScene();
    Forget();
    video->BeginScene();
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "EndScene()");
    EXPECT_EQ(lines.back(), "BeginScene()");
    EXPECT_TRUE(Rec()->InScene());
    video->EndScene();
}

// Removes itself from the video's list when disabled, so DisableAllLights has its list changed
// while it works through it. The flag limits each light to one removal.
struct Light : IVideoLight {
    bool enabled = true;
    void Disable() override {
        if (!enabled) return;
        enabled = false;
        C_Video::GetInstancePtr()->RemoveLight(this);
    }
};

TEST_F(StateCacheTest, DisableAllLightsEmptiesTheList) {
    Light lights[3];
    for (Light& light : lights) video->AddLight(&light);
    // The second light is added twice but removes itself only once, and the list must still end up
    // empty.
    video->AddLight(&lights[1]);
    video->DisableAllLights();
    EXPECT_TRUE(video->GetLights().empty());
    for (const Light& light : lights) EXPECT_FALSE(light.enabled);
}

// A stride of 200 does not fit a signed byte, and 260 does not fit a byte at all. A refused stride
// leaves the earlier binding in place.
TEST_F(StateCacheTest, StreamStridesAreNotCutToAByte) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_TRUE(video->CreateVertexBuffer(4096, 0, 0, D3DPOOL_MANAGED, &buffer));
    EXPECT_EQ(video->SetStreamSource(0, buffer, 200, 16), D3D_OK);
    EXPECT_EQ(Rec()->State().streams[0].stride, 200u);
    EXPECT_EQ(Rec()->State().streams[0].offset, 16u);
    EXPECT_EQ(video->GetStreamBuffer(0), buffer);
    // Beyond what the device takes: refused, not silently bound with the low byte (4).
    EXPECT_EQ(video->SetStreamSource(0, buffer, 260, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(video->GetLastResult(), D3DERR_INVALIDCALL);
    EXPECT_EQ(Rec()->State().streams[0].stride, 200u);
    video->ResetRenderStates();
    buffer->Release();
}

}  // namespace

namespace {

// The hook is a plain function pointer and cannot carry state, so the count lives in a global that
// the test zeroes before use.
int g_shaderResets = 0;
void CountShaderReset() { ++g_shaderResets; }

TEST_F(StateCacheTest, ResetUnbindsTheCachedShadersAndTellsTheShaderClasses) {
    // The text starts with a shader version line, followed by the GLSL source. The length passed
    // below leaves out the terminating zero.
    static const char text[] = "vs_2_0\n#version 330\nvoid main() { gl_Position = vec4(0.0); }\n";
    ID3DXBuffer* code = nullptr;
    ASSERT_EQ(D3DXAssembleShader(text, sizeof(text) - 1, nullptr, nullptr, 0, &code, nullptr), D3D_OK);
    IDirect3DVertexShader9* shader = nullptr;
    ASSERT_EQ(video->GetDevice()->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader),
              D3D_OK);
    code->Release();
    ASSERT_TRUE(video->SetVertexShader(shader));
    // The hook is static and outlives this test's video object, so it is put back right after the
    // reset, before any of the checks.
    C_Video::SetShaderResetHook(&CountShaderReset);
    g_shaderResets = 0;
    Forget();
    video->ResetRenderStates();
    InstallShaderResetHook();  // the shader classes' own hook back
    EXPECT_EQ(g_shaderResets, 1);
    EXPECT_EQ(Rec()->CountCalls("SetVertexShader"), 1u);
    // No pixel shader was bound, so there is nothing to unbind and no call is made for it.
    EXPECT_EQ(Rec()->CountCalls("SetPixelShader"), 0u);
    EXPECT_EQ(Rec()->State().vertexShader, nullptr);
    EXPECT_EQ(video->GetVertexShader(), nullptr);
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines.front(), "SetRenderState(22,3)");
    shader->Release();
}

}  // namespace
