// Vertex and pixel programs and the shader objects over them on the recording device: sharing,
// the automatic constant layouts, bounds of the user constants and the pixel-shader override.
#include <cstring>
#include <string>

#include "ShaderTestSupport.h"

namespace {

using shadertest::ShaderTest;

// Loads programs and shader objects from two small shader files and checks what Set leaves in the
// registers of a recording device. SetUp writes the files and keeps their names; the tests load by
// name, call Set, and read the registers back through PixelRegister and VertexRegister. The shader
// environment and the current shaders are shared state, so the environment is cleared before and
// after a test, and Reset is called where a second Set has to work out its registers again.
class ProgramTest : public ShaderTest {
protected:
    void SetUp() override {
        ShaderTest::SetUp();
        vsName = PutShader("plain.vs", shadertest::kVertexText);
        psName = PutShader("plain.ps", shadertest::kPixelText);
        SetShaderEnvironment(nullptr);
    }
    void TearDown() override {
        // Some tests install the address of a Light on their own stack, so the pointer must be
        // gone before the next test runs.
        SetShaderEnvironment(nullptr);
        ShaderTest::TearDown();
    }
    const float* PixelRegister(int r) const { return Rec()->State().pixelConstants[std::size_t(r)].data(); }
    const float* VertexRegister(int r) const { return Rec()->State().vertexConstants[std::size_t(r)].data(); }
    static void ExpectVector(const float* got, float x, float y, float z, float w, const char* what) {
        EXPECT_FLOAT_EQ(got[0], x) << what;
        EXPECT_FLOAT_EQ(got[1], y) << what;
        EXPECT_FLOAT_EQ(got[2], z) << what;
        EXPECT_FLOAT_EQ(got[3], w) << what;
    }

    std::string vsName, psName;
};

// An environment that reports a light and a camera at (1, 2, 3), and no shadow matrices. Tests
// fill in value, and GetFirstLight copies it at the time of the call, so it can be changed up to
// the Set that reads it.
struct Light final : IShaderEnvironment {
    bool GetFirstLight(T_ShaderLight& light) const override {
        light = value;
        return true;
    }
    bool GetCameraPosition(float position[3]) const override {
        position[0] = 1;
        position[1] = 2;
        position[2] = 3;
        return true;
    }
    const D3DMATRIX* GetShadowViewProjection() const override { return nullptr; }
    const D3DMATRIX* GetShadowTextureMatrix() const override { return nullptr; }
    T_ShaderLight value;
};

TEST_F(ProgramTest, ProgramsAreSharedByFileName) {
    // Counted relative to the start, so programs alive for other reasons do not disturb the
    // result.
    const int before = CPixelProgram::GetLiveCount();
    TRefPtr<CPixelProgram> a = CPixelProgram::FindOrCreate(psName.c_str());
    TRefPtr<CPixelProgram> b = CPixelProgram::FindOrCreate(psName.c_str());
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(CPixelProgram::GetLiveCount(), before + 1);
    TRefPtr<CVertexProgram> v = CVertexProgram::FindOrCreate(vsName.c_str());
    ASSERT_TRUE(v);
    // The second lookup is a temporary. It compares equal because v still holds the program and
    // the lookup finds that one.
    EXPECT_EQ(v.Get(), CVertexProgram::FindOrCreate(vsName.c_str()).Get());
    EXPECT_NE(v->GetD3DShader(), nullptr);
}

TEST_F(ProgramTest, MissingOrRefusedProgramsAreReportedAndNotListed) {
    const int before = CPixelProgram::GetLiveCount();
    EXPECT_FALSE(CPixelShader::Load("KorvexSys\\Shaders\\none.ps", 0, 0));
    EXPECT_EQ(m_log.Count("Error Cargando Pixel Shader: KorvexSys\\Shaders\\none.ps"), 1u);
    // The file exists and can be read here; the refusal comes from the device, and for one call.
    // That tells a device failure apart from the missing file above.
    Rec()->FailNext("CreateVertexShader", D3DERR_INVALIDCALL);
    EXPECT_FALSE(CVertexShader::Load(vsName.c_str(), 0, 0, nullptr, 0));
    EXPECT_EQ(m_log.Count("Error Cargando Vertex Shader: " + vsName), 1u);
    // The failed pixel load must not leave an entry behind that a later lookup by name could find.
    EXPECT_EQ(CPixelProgram::GetLiveCount(), before);
    // The device accepts it the next time.
    EXPECT_TRUE(CVertexShader::Load(vsName.c_str(), 0, 0, nullptr, 0));
}

TEST_F(ProgramTest, PixelShaderObjectsShareOnlyWithoutUserConstants) {
    TRefPtr<CPixelShader> a = CPixelShader::Load(psName.c_str(), PSC_FOG_COLOR, 0);
    TRefPtr<CPixelShader> b = CPixelShader::Load(psName.c_str(), PSC_FOG_COLOR, 0);
    TRefPtr<CPixelShader> c = CPixelShader::Load(psName.c_str(), PSC_TIME, 0);
    // Same file and flags as a, but with two user constants. Such an object has its own block that
    // SetConstants may change, so sharing it would let one user overwrite the values of another.
    TRefPtr<CPixelShader> d = CPixelShader::Load(psName.c_str(), PSC_FOG_COLOR, 2);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_NE(a.Get(), c.Get());
    EXPECT_NE(a.Get(), d.Get());
    // Different flags make a different shader object, but the program underneath depends on the
    // file name and stays shared.
    EXPECT_EQ(a->GetProgram(), c->GetProgram());
}

TEST_F(ProgramTest, VertexShaderObjectsShareOnlyEqualConstantData) {
    const float one[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Differs from the first block in the last float alone, so sharing has to compare both vectors
    // to the end.
    const float other[8] = {1, 2, 3, 4, 5, 6, 7, 9};
    TRefPtr<CVertexShader> a = CVertexShader::Load(vsName.c_str(), VSC_VIEW, 2, one, 0);
    TRefPtr<CVertexShader> b = CVertexShader::Load(vsName.c_str(), VSC_VIEW, 2, one, 0);
    TRefPtr<CVertexShader> c = CVertexShader::Load(vsName.c_str(), VSC_VIEW, 2, other, 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_NE(a.Get(), c.Get());
    // With a second block: never shared; MakeUnique copies it, others come back themselves.
    TRefPtr<CVertexShader> s1 = CVertexShader::Load(vsName.c_str(), VSC_VIEW, 2, one, 3);
    TRefPtr<CVertexShader> s2 = CVertexShader::Load(vsName.c_str(), VSC_VIEW, 2, one, 3);
    EXPECT_NE(s1.Get(), s2.Get());
    EXPECT_NE(s1.Get(), a.Get());
    TRefPtr<CVertexShader> unique = CVertexShader::MakeUnique(s1.Get());
    ASSERT_TRUE(unique);
    EXPECT_NE(unique.Get(), s1.Get());
    EXPECT_EQ(unique->GetSecondCount(), 3);
    // Two vectors of four floats, 32 bytes: the copy carries the first block's values and not just
    // its size.
    EXPECT_EQ(std::memcmp(unique->GetConstants(), one, sizeof one), 0);
    EXPECT_EQ(CVertexShader::MakeUnique(a.Get()).Get(), a.Get());
    EXPECT_FALSE(CVertexShader::MakeUnique(nullptr));
}

TEST_F(ProgramTest, UserConstantsOutsideTheirBlockAreRefused) {
    TRefPtr<CVertexShader> vs = CVertexShader::Load(vsName.c_str(), 0, 2, nullptr, 0);
    TRefPtr<CPixelShader> ps = CPixelShader::Load(psName.c_str(), 0, 2);
    const float values[12] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    struct Case {
        int first, count;
        bool ok;
    };
    // With two vectors in the block, a range passes when it starts at 0 or later and ends by 2.
    // First 1 with count 1 ends at 2 and fits; first 1 with count 2 ends at 3 and is refused
    // whole, as are negative starts and counts.
    for (const Case& c : {Case{0, 2, true}, Case{1, 1, true}, Case{1, 2, false}, Case{2, 1, false},
                          Case{-1, 1, false}, Case{0, 3, false}, Case{0, -1, false}}) {
        EXPECT_EQ(vs->SetConstants(values, c.first, c.count), c.ok) << c.first << "," << c.count;
        EXPECT_EQ(ps->SetConstants(values, c.first, c.count), c.ok) << c.first << "," << c.count;
    }
    // Float 4 is the x of vector 1. The write 0,2 put 2 there, then 1,1 put 1 there, because the
    // source is read from its beginning whatever the first register is.
    EXPECT_FLOAT_EQ(vs->GetConstants()[4], 1.0f);  // the refused writes left the block alone
}

TEST_F(ProgramTest, PixelGlobalVectorTakesRegisterZeroAndUserConstantsFollow) {
    // This points at the video object's own four floats, so writing through it changes what the
    // next Set sends without another call.
    float* global = video->GetShaderColor();
    global[0] = 0.25f, global[1] = 0.5f, global[2] = 0.75f, global[3] = 1.0f;
    TRefPtr<CPixelShader> ps = CPixelShader::Load(psName.c_str(), PSC_GLOBAL_VECTOR, 1);
    const float user[4] = {9, 8, 7, 6};
    ASSERT_TRUE(ps->SetConstants(user, 0, 1));
    ps->Set();
    ExpectVector(PixelRegister(0), 0.25f, 0.5f, 0.75f, 1.0f, "global");
    ExpectVector(PixelRegister(1), 9, 8, 7, 6, "user");
    EXPECT_EQ(Rec()->State().pixelShader, ps->GetProgram()->GetD3DShader());
    EXPECT_EQ(CPixelShader::GetCurrent(), ps.Get());
    // Already current: the global vector is sent again, the rest is not.
    global[0] = 0.5f;
    // Drops the calls recorded so far, so that the count below covers the second Set alone.
    Forget();
    ps->Set();
    ExpectVector(PixelRegister(0), 0.5f, 0.5f, 0.75f, 1.0f, "global again");
    // One call, for register 0. Sending the user vector separately as well would make it two.
    EXPECT_EQ(Rec()->CountCalls("SetPixelShaderConstantF"), 1u);
}

TEST_F(ProgramTest, PixelLightRegistersWithAndWithoutALight) {
    const std::uint32_t flags = PSC_LIGHT_A | PSC_LIGHT_B | PSC_CAMERA | PSC_LIGHT_C;
    TRefPtr<CPixelShader> ps = CPixelShader::Load(psName.c_str(), flags, 1);
    const float user[4] = {5, 5, 5, 5};
    ps->SetConstants(user, 0, 1);
    // No light: vector A takes no register; B and C keep theirs (zero); nothing is read.
    ps->Set();
    // Without a light the layout is B in 0, camera in 1, C in 2 and the user block from 3.
    // Dropping A moves the later registers down by one.
    ExpectVector(PixelRegister(0), 0, 0, 0, 0, "B without light");
    ExpectVector(PixelRegister(1), 0, 0, 0, 1, "camera at the origin");
    ExpectVector(PixelRegister(3), 5, 5, 5, 5, "user after C");
    Light light;
    // The scalar travels in the w of vector A, which is why 0.5 is expected there below.
    light.value.a[0] = 1, light.value.scalar = 0.5f;
    light.value.b[1] = 2;
    light.value.c[2] = 3;
    SetShaderEnvironment(&light);
    // The shader is still current from the first Set. Without forgetting it, the second Set would
    // take the short path for a current shader and the light would not reach the registers.
    CPixelShader::Reset();
    ps->Set();
    ExpectVector(PixelRegister(0), 1, 0, 0, 0.5f, "A");
    ExpectVector(PixelRegister(1), 0, 2, 0, 0, "B");
    ExpectVector(PixelRegister(2), 1, 2, 3, 1, "camera");
    ExpectVector(PixelRegister(3), 0, 0, 3, 1, "C");
    // A now occupies register 0, so the user block starts at 4 instead of 3. The start depends on
    // the environment at the time of Set, not on the flags alone.
    ExpectVector(PixelRegister(4), 5, 5, 5, 5, "user");
}

TEST_F(ProgramTest, VertexMatrixRegistersAreCountedWithoutAWorldMatrix) {
    // With no world matrix there is nothing to multiply, yet the four matrix registers must still
    // be counted or everything after them would slide down.
    video->SetWorldMatrix(nullptr);
    const float user[4] = {4, 3, 2, 1};
    TRefPtr<CVertexShader> vs = CVertexShader::Load(vsName.c_str(), VSC_WORLD_VIEW_PROJ | VSC_LIGHT_C | VSC_LIGHT_A |
                                                                       VSC_SIN_SERIES, 1, user, 0);
    vs->Set();
    EXPECT_EQ(vs->GetMatrixRegisters(), 4);
    // Bit 14 keeps its register without a light, bit 16 takes none.
    EXPECT_EQ(vs->GetUserStart(), 4 + 1 + 1);
    // The series coefficients -1/3!, 1/5!, -1/7! and 1/9!, in x to w.
    ExpectVector(VertexRegister(5), -0.16666667f, 0.0083333338f, -0.0001984127f, 2.7557319e-6f, "sine series");
    ExpectVector(VertexRegister(6), 4, 3, 2, 1, "user");
    EXPECT_EQ(Rec()->State().vertexShader, vs->GetProgram()->GetD3DShader());
}

TEST_F(ProgramTest, VertexLightInObjectSpaceWithAndWithoutAWorldMatrix) {
    Light light;
    // Length 2 on purpose: the expected vectors have length 1, so a missing normalisation would
    // show.
    light.value.c[0] = 0, light.value.c[1] = 0, light.value.c[2] = 2;
    SetShaderEnvironment(&light);
    TRefPtr<CVertexShader> vs = CVertexShader::Load(vsName.c_str(), VSC_LIGHT_C_OBJECT, 0, nullptr, 0);
    video->SetWorldMatrix(nullptr);
    vs->Set();
    ExpectVector(VertexRegister(0), 0, 0, 1, 1, "no world: identity");
    // The world turns object x into world z, so a light along world z lies along object x.
    D3DMATRIX world{};
    // A pure rotation with row vectors: object (1, 0, 0) becomes (0, 0, 1). Taking the light back,
    // (0, 0, 2) against the three rows gives (2, 0, 0), which normalises to (1, 0, 0).
    world._13 = 1, world._22 = 1, world._31 = -1, world._44 = 1;  // rows: x->z, y->y, z->-x
    video->SetWorldMatrix(&world);
    // Forgets the current vertex shader so that the next Set computes the light again with the new
    // world matrix.
    CVertexShader::Reset();
    vs->Set();
    ExpectVector(VertexRegister(0), 1, 0, 0, 1, "object space, normalised");
}

TEST_F(ProgramTest, RenderStateResetForgetsTheCurrentShaders) {
    // Ties the render state reset to the shader classes. The reset takes the shaders off the
    // device; if the classes still held theirs as current, the next Set could skip binding them.
    InstallShaderResetHook();
    TRefPtr<CPixelShader> ps = CPixelShader::Load(psName.c_str(), 0, 0);
    TRefPtr<CVertexShader> vs = CVertexShader::Load(vsName.c_str(), 0, 0, nullptr, 0);
    ps->Set();
    vs->Set();
    video->ResetRenderStates();
    EXPECT_EQ(Rec()->State().pixelShader, nullptr);
    // The same object as before the reset. It has to be bound again even though it was the last
    // one set.
    ps->Set();
    vs->Set();
    EXPECT_EQ(Rec()->State().pixelShader, ps->GetProgram()->GetD3DShader());
    EXPECT_EQ(Rec()->State().vertexShader, vs->GetProgram()->GetD3DShader());
}

TEST_F(ProgramTest, OverrideReplacesEveryPixelShaderUntilCleared) {
    TRefPtr<CPixelShader> normal = CPixelShader::Load(psName.c_str(), 0, 0);
    const std::string otherName = PutShader("other.ps", shadertest::kPixelText);
    TRefPtr<CPixelShader> forced = CPixelShader::Load(otherName.c_str(), 0, 0);
    // The two files hold the same text, but programs are told apart by name. The checks below
    // compare device shaders, so they need two distinct programs.
    ASSERT_NE(normal->GetProgram(), forced->GetProgram());
    ASSERT_TRUE(CPixelShader::SetOverride(forced.Get()));
    // While one override is in force another is refused; the holder has to be cleared first.
    EXPECT_FALSE(CPixelShader::SetOverride(normal.Get()));
    normal->Set();
    EXPECT_EQ(Rec()->State().pixelShader, forced->GetProgram()->GetD3DShader());
    // Clearing takes the shader that was installed. A different one is turned away and the
    // override stays.
    EXPECT_FALSE(CPixelShader::ClearOverride(normal.Get()));
    EXPECT_TRUE(CPixelShader::ClearOverride(forced.Get()));
    normal->Set();
    EXPECT_EQ(Rec()->State().pixelShader, normal->GetProgram()->GetD3DShader());
    // Shows that clearing really freed the place: the shader refused earlier can now be installed.
    EXPECT_TRUE(CPixelShader::SetOverride(normal.Get()));
    EXPECT_TRUE(CPixelShader::ClearOverride(normal.Get()));
}

TEST_F(ProgramTest, MaterialPassSetsItsShadersAndAPlainPassSwitchesThemOff) {
    TRefPtr<CVertexShader> vs = CVertexShader::Load(vsName.c_str(), 0, 0, nullptr, 0);
    TRefPtr<CPixelShader> ps = CPixelShader::Load(psName.c_str(), 0, 0);
    T_ShaderDesc withShaders;
    T_ShaderStage stage;
    stage.vertexShader = vs;
    stage.pixelShader = ps;
    withShaders.AddStage(stage);
    T_ShaderDesc plain;
    // A default stage carries no shaders. Applying it must unbind what the previous pass bound, or
    // the plain material would be drawn with the shaders of the other one.
    plain.AddStage(T_ShaderStage());
    TRefPtr<CShader> a = CShader::Create(withShaders), b = CShader::Create(plain);
    a->ApplyPass(0);
    EXPECT_EQ(Rec()->State().vertexShader, vs->GetProgram()->GetD3DShader());
    EXPECT_EQ(Rec()->State().pixelShader, ps->GetProgram()->GetD3DShader());
    b->ApplyPass(0);
    EXPECT_EQ(Rec()->State().vertexShader, nullptr);
    EXPECT_EQ(Rec()->State().pixelShader, nullptr);
    // The class must forget its current shader along with the device, so that a later Set of the
    // same shader binds it again.
    EXPECT_EQ(CPixelShader::GetCurrent(), nullptr);
}

}  // namespace
