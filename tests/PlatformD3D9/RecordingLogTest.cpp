// The call log: order, argument text, object ids, failure injection and the back-end factory.
#include "RecordingFixture.h"

#include <string>
#include <vector>

// Tests the recording device itself: the text it logs for a call, the ids it gives to objects, the
// calls it refuses and the choice of back end. The tests make ordinary Direct3D calls on device
// and read them back through rec as lines, counts or kept state. The fixture clears the log after
// creating the device, so an expected list holds the test's own calls and nothing else. Injected
// failures and paused logging are set on rec before the calls they affect.
TEST_F(RecordingTest, LogKeepsCallsInOrderWithTheirArguments)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    // Room for the two triangles drawn below: 6 vertices of 16 bytes, 12 for the position and 4
    // for the colour, make 96.
    ASSERT_EQ(device->CreateVertexBuffer(96, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &vb,
                                         nullptr),
              D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->SetStreamSource(0, vb, 0, 16);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);

    // Flags and enums are logged as numbers: position and diffuse are 2 + 64 = 66, target and
    // depth are 1 + 2 = 3. The new buffer appears as #4 in the call that creates it and again
    // where it is bound, so lines can be matched by id.
    const std::vector<std::string> expected = {
        "CreateVertexBuffer(96,8,66,1,#4)",
        "Clear(0,null,3,0xff000000,1,0)",
        "BeginScene()",
        "SetRenderState(7,1)",
        "SetFVF(66)",
        "SetStreamSource(0,#4,0,16)",
        "DrawPrimitive(4,0,2)",
        "EndScene()",
        "Present(null,null,null,null)",
    };
    EXPECT_EQ(rec->CallLines(), expected);
    EXPECT_EQ(rec->CountCalls("SetRenderState"), 1u);
    EXPECT_EQ(rec->CallLines("DrawPrimitive"), std::vector<std::string>{"DrawPrimitive(4,0,2)"});
    EXPECT_EQ(rec->DrawCalls(), 1u);
    EXPECT_EQ(rec->PrimitivesDrawn(), 2u);
    EXPECT_EQ(rec->Presents(), 1u);
    vb->Release();
}

TEST_F(RecordingTest, ImplicitObjectsHaveTheFirstIds)
{
    IDirect3DSwapChain9* chain = nullptr;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device->GetSwapChain(0, &chain), D3D_OK);
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
    // The device's own swap chain, back buffer and depth surface take 1 to 3, which is why the
    // first object a test creates is #4. Null answers 0, so 0 never names an object.
    EXPECT_EQ(rec->IdOf(chain), 1u);
    EXPECT_EQ(rec->IdOf(back), 2u);
    EXPECT_EQ(rec->IdOf(depth), 3u);
    EXPECT_EQ(rec->IdOf(nullptr), 0u);
    // Each getter added a reference, which has to be given back before TearDown checks the count.
    depth->Release();
    back->Release();
    chain->Release();
}

TEST_F(RecordingTest, ArgumentsOfMatricesRectsAndConstantsAreSpelledOut)
{
    D3DMATRIX m{};
    m._11 = 2.0f;
    m._22 = m._33 = m._44 = 1.0f;
    // Row 4, column 1: the thirteenth number of the logged matrix, since rows are written one
    // after another.
    m._41 = 0.5f;
    device->SetTransform(D3DTS_WORLD, &m);
    const RECT r{1, 2, 30, 40};
    device->SetScissorRect(&r);
    const float c[8] = {1, 2, 3, 4, 5, 6, 7, 8.25f};
    device->SetVertexShaderConstantF(4, c, 2);
    const D3DVIEWPORT9 vp{0, 0, 100, 50, 0.0f, 1.0f};
    device->SetViewport(&vp);
    // Two registers are logged as eight floats, with the count after them. Whole floats have no
    // decimal point, and a rectangle keeps its own brackets inside those of the call.
    const std::vector<std::string> expected = {
        "SetTransform(256,[2,0,0,0,0,1,0,0,0,0,1,0,0.5,0,0,1])",
        "SetScissorRect((1,2,30,40))",
        "SetVertexShaderConstantF(4,[1,2,3,4,5,6,7,8.25],2)",
        "SetViewport(0,0,100,50,0,1)",
    };
    EXPECT_EQ(rec->CallLines(), expected);
}

// The float arguments are kept as numbers until the log is read: what is read is the values of
// the call, not of the caller's array afterwards, in call order with the calls read before.
TEST_F(RecordingTest, FloatArgumentsReadAsTheyWereWhenLogged)
{
    float c[4] = {1.5f, -2, 0.1f, 1e-7f};
    device->SetPixelShaderConstantF(31, c, 1);
    // Changed after the call; the line must still say 1.5.
    c[0] = 99.0f;
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    // Reading here, in the middle of the log, turns the first floats into text while more calls
    // are to come. The full list below shows that earlier and later entries stay in order.
    ASSERT_EQ(rec->Calls().size(), 2u);
    EXPECT_EQ(rec->Calls()[0].args, "31,[1.5,-2,0.1,1e-07],1");
    device->SetVertexShaderConstantF(0, c, 1);
    device->SetClipPlane(0, c);
    device->SetTransform(D3DTS_VIEW, nullptr);
    // Too late for the calls above, whose lines keep -2; the calls after the list is checked log
    // 7.
    c[1] = 7.0f;
    const std::vector<std::string> expected = {
        "SetPixelShaderConstantF(31,[1.5,-2,0.1,1e-07],1)",
        "SetRenderState(7,1)",
        "SetVertexShaderConstantF(0,[99,-2,0.1,1e-07],1)",
        "SetClipPlane(0,[99,-2,0.1,1e-07])",
        "SetTransform(2,null)",
    };
    EXPECT_EQ(rec->CallLines(), expected);
    EXPECT_EQ(rec->CallLines("SetClipPlane"), std::vector<std::string>{"SetClipPlane(0,[99,-2,0.1,1e-07])"});
    // Cleared with the rest of the log; nothing is kept while logging is off.
    device->SetVertexShaderConstantF(1, c, 1);
    rec->ClearCalls();
    rec->SetLogging(false);
    device->SetVertexShaderConstantF(2, c, 1);
    rec->SetLogging(true);
    device->SetVertexShaderConstantF(3, c, 1);
    // The write to register 1 was cleared and the one to register 2 was made with logging off, so
    // only register 3 is left.
    EXPECT_EQ(rec->CallLines(), std::vector<std::string>{"SetVertexShaderConstantF(3,[99,7,0.1,1e-07],1)"});
}

TEST_F(RecordingTest, FailNextAnswersTheInjectedResultOnce)
{
    // Injections are held by call name: the one for CreateTexture waits while SetViewport uses up
    // its own.
    rec->FailNext("SetViewport", D3DERR_INVALIDCALL);
    rec->FailNext("CreateTexture", D3DERR_OUTOFVIDEOMEMORY);
    const D3DVIEWPORT9 vp{0, 0, 10, 10, 0.0f, 1.0f};
    EXPECT_EQ(device->SetViewport(&vp), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetViewport(&vp), D3D_OK);
    IDirect3DTexture9* tex = nullptr;
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(tex, nullptr);
    // A failed creation is logged too, with null where the id of the new object would stand.
    EXPECT_EQ(rec->CallLines("CreateTexture"), std::vector<std::string>{"CreateTexture(8,8,1,0,21,1,null)"});
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    tex->Release();
}

TEST_F(RecordingTest, LoggingCanBePaused)
{
    rec->SetLogging(false);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    rec->SetLogging(true);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // D3DRS_LIGHTING is 137. Only the second call is listed; resuming does not bring the paused
    // one back.
    EXPECT_EQ(rec->CallLines(), std::vector<std::string>{"SetRenderState(137,1)"});
    EXPECT_EQ(rec->State().renderStates[D3DRS_LIGHTING], 1u);
}

TEST_F(RecordingTest, DrawsNeedASceneAVertexLayoutAndDataInRange)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    // Four vertices of 12 bytes and six 16-bit indices; the ranges below are measured against
    // these sizes.
    ASSERT_EQ(device->CreateVertexBuffer(4 * 12, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    device->SetStreamSource(0, vb, 0, 12);
    device->SetIndices(ib);
    // Outside a scene.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    device->BeginScene();
    // No layout yet.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    device->SetFVF(D3DFVF_XYZ);
    struct Case {
        UINT start, count;
        HRESULT expected;
    };
    // Start 1 uses vertices 1 to 3, the last of the four. Start 2 would need vertex 4, one past
    // the end, and a draw of no primitives is refused as well.
    for (const Case& c : {Case{0, 1, D3D_OK}, Case{1, 1, D3D_OK}, Case{2, 1, D3DERR_INVALIDCALL},
                          Case{0, 0, D3DERR_INVALIDCALL}})
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, c.start, c.count), c.expected) << c.start << "," << c.count;
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // Two triangles read six indices; from index 3 that reaches index 8, but the last is 5.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2), D3DERR_INVALIDCALL);
    // A base of 1 moves the four vertices to 1 to 4, past the end; with three vertices, as in the
    // next call, they end at 3 and fit.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 3, 0, 2), D3D_OK);
    // Refused draws are not counted: two plain and two indexed ones passed, with 1 + 1 + 2 + 2
    // primitives.
    EXPECT_EQ(rec->DrawCalls(), 4u);
    EXPECT_EQ(rec->PrimitivesDrawn(), 6u);
    device->EndScene();
    ib->Release();
    vb->Release();
}

TEST_F(RecordingTest, UserMemoryDrawsUnbindStreamZeroAndIndices)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    const float verts[9] = {};
    const WORD indices[3] = {0, 1, 2};
    device->BeginScene();
    device->SetFVF(D3DFVF_XYZ);
    device->SetStreamSource(0, vb, 0, 12);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, verts, 12), D3D_OK);
    EXPECT_EQ(rec->State().streams[0].buffer, nullptr);
    // The draw above unbound stream 0, so it is bound again; otherwise the next check would pass
    // without proving anything.
    device->SetStreamSource(0, vb, 0, 12);
    device->SetIndices(ib);
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_INDEX16, verts, 12), D3D_OK);
    EXPECT_EQ(rec->State().streams[0].buffer, nullptr);
    EXPECT_EQ(rec->State().indices, nullptr);
    device->EndScene();
    ib->Release();
    vb->Release();
}

TEST(D3D9Factory, RecordingIsAlwaysAvailableAndOpenGLRegisters)
{
    IDirect3D9* recording = Platform::CreateDirect3D(Platform::DeviceBackend::Recording);
    ASSERT_NE(recording, nullptr);
    EXPECT_NE(Platform::AsRecording(recording), nullptr);
    EXPECT_EQ(recording->Release(), 0u);

    const bool hadOpenGL = Platform::IsDirect3DBackendAvailable(Platform::DeviceBackend::OpenGL);
    if (!hadOpenGL) {
        EXPECT_EQ(Platform::CreateDirect3D(Platform::DeviceBackend::OpenGL), nullptr);
        // A stand-in registration: the OpenGL slot then answers what its factory makes.
        Platform::RegisterDirect3DBackend(Platform::DeviceBackend::OpenGL, &Platform::CreateRecordingDirect3D);
        IDirect3D9* made = Platform::CreateDirect3D(Platform::DeviceBackend::OpenGL);
        ASSERT_NE(made, nullptr);
        made->Release();
        // Registering null empties the slot again, which restores what this test found.
        Platform::RegisterDirect3DBackend(Platform::DeviceBackend::OpenGL, nullptr);
    }

    // Direct3DCreate9 takes no back end as an argument, so the default has to be chosen before it
    // is called.
    Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::Recording);
    // 31 is not D3D_SDK_VERSION, and a caller built for another version gets null.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_NE(Platform::AsRecording(d3d), nullptr);
    d3d->Release();
}

// The instancing settings are logged with their numbers, kept per stream and read back; settings
// Direct3D has no meaning for are refused.
TEST_F(RecordingTest, StreamFrequenciesAreLoggedKeptAndChecked)
{
    EXPECT_EQ(device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 12u), D3D_OK);
    EXPECT_EQ(device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1u), D3D_OK);
    UINT setting = 0;
    EXPECT_EQ(device->GetStreamSourceFreq(0, &setting), D3D_OK);
    EXPECT_EQ(setting, D3DSTREAMSOURCE_INDEXEDDATA | 12u);
    EXPECT_EQ(device->GetStreamSourceFreq(2, &setting), D3D_OK);
    // Stream 2 was never set and reads as 1, the setting for ordinary drawing.
    EXPECT_EQ(setting, 1u);
    // The flags are part of the logged number: 1073741824 + 12 for the indexed stream and
    // 2147483648 + 1 for the instance stream.
    EXPECT_EQ(rec->CallLines("SetStreamSourceFreq"),
              (std::vector<std::string>{"SetStreamSourceFreq(0,1073741836)", "SetStreamSourceFreq(1,2147483649)"}));
    // In turn: a setting of zero, instance data on stream 0, both flags at once, and stream 16,
    // one past the last of the sixteen.
    for (const auto& [stream, bad] : std::vector<std::pair<UINT, UINT>>{
             {0, 0u},
             {0, D3DSTREAMSOURCE_INSTANCEDATA | 1u},
             {1, D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA | 1u},
             {16, 1u}}) {
        EXPECT_EQ(device->SetStreamSourceFreq(stream, bad), D3DERR_INVALIDCALL) << stream << " " << bad;
    }
    // Stream 1 was among the refused calls, and it must still hold its earlier setting.
    EXPECT_EQ(device->GetStreamSourceFreq(1, &setting), D3D_OK);
    EXPECT_EQ(setting, D3DSTREAMSOURCE_INSTANCEDATA | 1u);
    EXPECT_EQ(device->GetStreamSourceFreq(0, nullptr), D3DERR_INVALIDCALL);
}
