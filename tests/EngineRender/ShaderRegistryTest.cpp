// The named program registry and the terrain layer's shader objects on the recording device.
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Render/S3DShader.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "ShaderTestSupport.h"

namespace {

using shadertest::ShaderTest;

// Two entry functions in one file.
const char* const kTwoEntries =
    "#version 330 core\n"
    "layout(location = 0) in vec4 position;\n"
    "void mainA() { gl_Position = position; }\n"
    "void mainB() { gl_Position = position * 2.0; }\n";

// Gives each test a new registry, whose indices start at 0, and four files to load: a vertex text,
// a pixel text, a text with two entry functions and a precompiled vertex program. Programs and
// shader objects live outside the fixture, so both SetUp and TearDown clear them.
class ShaderRegistryTest : public ShaderTest {
protected:
    void SetUp() override {
        ShaderTest::SetUp();
        // Has to come before the pointer is fetched. A registry kept from an earlier test would go
        // on with its own numbering, and the tests that expect index 0 would fail.
        CShaderProgramManager::DestroyInstance();
        registry = CShaderProgramManager::GetInstancePtr();
        PutShader("plain.vs", shadertest::kVertexText);
        PutShader("plain.ps", shadertest::kPixelText);
        PutShader("two.vs", kTwoEntries);
        // A precompiled program: the code blob of the vertex text.
        ID3DXBuffer* code = nullptr;
        ASSERT_EQ(D3DXCompileShader(shadertest::kVertexText, UINT(std::strlen(shadertest::kVertexText)), nullptr,
                                    nullptr, "main", "vs_2_0", 0, &code, nullptr, nullptr),
                  D3D_OK);
        // The size is passed along because the blob is binary; built from the pointer alone, the
        // string would stop at the first zero byte.
        PutShader("plain.vso", std::string(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize()));
        code->Release();
        S3D::ResetProfiles();
        S3D::SetShaderDevice(nullptr);
    }
    void TearDown() override {
        // Programs and shader objects are given back while the device still exists; the base
        // TearDown comes last.
        CShaderProgramManager::DestroyInstance();
        S3D::ResetShaders();
        S3D::SetShaderDevice(nullptr);  // the device goes with the test
        S3D::ResetProfiles();
        ShaderTest::TearDown();
    }
    // True when the compiler accepts both entry functions (it may want exactly one "main").
    static bool CompilerTakesEntry(const char* text, const char* entry) {
        // Compiles only to learn the answer. The buffer is released whatever the result, and
        // neither the registry nor the device is involved.
        ID3DXBuffer* code = nullptr;
        const HRESULT hr = D3DXCompileShader(text, UINT(std::strlen(text)), nullptr, nullptr, entry, "vs_2_0", 0, &code,
                                             nullptr, nullptr);
        if (code) code->Release();
        return SUCCEEDED(hr);
    }

    CShaderProgramManager* registry = nullptr;
};

// Loading the same file twice gives one program with a count of 2. The first release brings it to
// 1 and the shader stays; the second brings it to 0, frees the shader and takes it off the device.
TEST_F(ShaderRegistryTest, SameFileSharesAnIndexAndNeedsAReleaseEach) {
    const int a = registry->LoadVertexProgram("plain.vso");
    ASSERT_EQ(a, 0);
    EXPECT_EQ(registry->LoadVertexProgram("plain.vso"), a);
    EXPECT_EQ(registry->GetVertexRefCount(a), 2);
    EXPECT_EQ(registry->GetVertexConstantTable(a), nullptr);  // precompiled: no table
    EXPECT_TRUE(registry->SetVertexProgram(a));
    EXPECT_EQ(Rec()->State().vertexShader, registry->GetVertexShader(a));
    EXPECT_TRUE(registry->ReleaseVertexProgram(a));
    EXPECT_NE(registry->GetVertexShader(a), nullptr);
    EXPECT_TRUE(registry->ReleaseVertexProgram(a));
    EXPECT_EQ(registry->GetVertexShader(a), nullptr);
    EXPECT_EQ(Rec()->State().vertexShader, nullptr);  // not left set on the device after its release
    // Indices that were never handed out, above the range and below it, are refused without
    // touching anything else that the test reads.
    EXPECT_FALSE(registry->ReleaseVertexProgram(5));
    EXPECT_FALSE(registry->ReleaseVertexProgram(-1));
}

// A caller that keeps an old index must not reach a different program through it, so releasing a
// program empties its slot but does not offer the slot again.
TEST_F(ShaderRegistryTest, IndicesAreNeverReused) {
    const int first = registry->CompilePixelProgram("plain.ps", "main");
    ASSERT_GE(first, 0);
    registry->ReleasePixelProgram(first);
    // Released to nothing: the same name loads into a new index.
    const int second = registry->CompilePixelProgram("plain.ps", "main");
    EXPECT_GT(second, first);
    // Drops the programs but not the numbering, which is why the next compile still gets a higher
    // index.
    registry->ReleaseAll();
    EXPECT_EQ(registry->GetPixelShader(second), nullptr);
    const int third = registry->CompilePixelProgram("plain.ps", "main");
    EXPECT_GT(third, second);
    // Counts the slots handed out, not the live programs: three compiles make 3, though only the
    // last one still holds a shader.
    EXPECT_EQ(registry->GetPixelProgramCount(), 3);
    // A new registry starts from 0 again.
    CShaderProgramManager::DestroyInstance();
    // The instance is fetched again because the fixture's pointer still refers to the destroyed
    // one.
    EXPECT_EQ(CShaderProgramManager::GetInstancePtr()->CompilePixelProgram("plain.ps", "main"), 0);
}

// The entry function is part of a program's identity: the same file with another entry gets its
// own index, and only a repeat of both shares one.
TEST_F(ShaderRegistryTest, TwoEntryFunctionsOfOneFileAreTwoPrograms) {
    if (!CompilerTakesEntry(kTwoEntries, "mainA") || !CompilerTakesEntry(kTwoEntries, "mainB"))
        GTEST_SKIP() << "the compiler takes one entry function per text";
    const int a = registry->CompileVertexProgram("two.vs", "mainA");
    const int b = registry->CompileVertexProgram("two.vs", "mainB");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(registry->CompileVertexProgram("two.vs", "mainA"), a);
    EXPECT_EQ(registry->GetVertexRefCount(a), 2);
    EXPECT_TRUE(registry->SetVertexProgramByName("two.vs", "mainB"));
    EXPECT_EQ(Rec()->State().vertexShader, registry->GetVertexShader(b));
    // Setting by name only finds programs already in the registry. "mainC" was never compiled, so
    // the answer is false.
    EXPECT_FALSE(registry->SetVertexProgramByName("two.vs", "mainC"));
}

TEST_F(ShaderRegistryTest, FailuresAnswerMinusOneEveryTime) {
    EXPECT_EQ(registry->LoadVertexProgram("missing.vso"), -1);
    EXPECT_EQ(registry->CompileVertexProgram("missing.vs", "main"), -1);
    // Text is not a precompiled program.
    EXPECT_EQ(registry->LoadVertexProgram("plain.vs"), -1);
    // The device refuses the program: -1 with a reason, and again on the next request.
    Rec()->FailNext("CreatePixelShader", D3DERR_INVALIDCALL, 2);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(registry->CompilePixelProgram("plain.ps", "main"), -1) << attempt;
        EXPECT_NE(registry->GetLastError().find("plain.ps"), std::string::npos);
    }
    EXPECT_EQ(registry->GetPixelProgramCount(), 0);
    // Gets index 0, which shows that the failed attempts took no slot and that a failure is not
    // remembered against the name.
    EXPECT_EQ(registry->CompilePixelProgram("plain.ps", "main"), 0);
}

TEST_F(ShaderRegistryTest, CompileErrorLeavesTheCompilersText) {
    // An unclosed body: the compile call refuses it without a device.
    const char* broken = "#version 330 core\nout vec4 color;\nvoid main() { color = vec4(1.0);\n";
    // The compiler is called directly first to learn its own message, since the wording differs
    // between compilers. The registry has to hand on exactly that text.
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr =
        D3DXCompileShader(broken, UINT(std::strlen(broken)), nullptr, nullptr, "main", "ps_2_0", 0, &code, &errors, nullptr);
    if (code) code->Release();
    std::string text;
    if (errors) {
        text = static_cast<const char*>(errors->GetBufferPointer());
        errors->Release();
    }
    // Without a refusal and a message there would be nothing to compare, so the test stops here
    // instead of matching two empty strings.
    ASSERT_FALSE(SUCCEEDED(hr));
    ASSERT_FALSE(text.empty());
    PutShader("broken.ps", broken);
    // The second pass shows that the text is there again on a repeated request, not just after the
    // first failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(registry->CompilePixelProgram("broken.ps", "main"), -1) << attempt;
        EXPECT_EQ(registry->GetLastError(), text);
    }
    EXPECT_EQ(registry->GetPixelProgramCount(), 0);
}

TEST_F(ShaderRegistryTest, InvalidIndicesSetNothing) {
    const int ps = registry->CompilePixelProgram("plain.ps", "main");
    ASSERT_TRUE(registry->SetPixelProgram(ps));
    EXPECT_NE(Rec()->State().pixelShader, nullptr);
    // The nearest indices on either side of the valid one: with ps at 0 these are -1 and 1. A
    // refused set also clears the pixel shader on the device, so drawing does not go on with the
    // previous program.
    for (int index : {-1, ps + 1}) {
        EXPECT_FALSE(registry->SetPixelProgram(index)) << index;
        EXPECT_EQ(Rec()->State().pixelShader, nullptr);
        EXPECT_EQ(registry->GetPixelConstantTable(index), nullptr);
    }
    // Vertex and pixel programs are numbered apart: a pixel program exists here, but vertex index
    // 0 does not.
    EXPECT_FALSE(registry->SetVertexProgram(0));
    // The file is on disk but has not been loaded, and setting by name does not load it.
    EXPECT_FALSE(registry->SetVertexProgramByName("plain.vso"));
}

TEST_F(ShaderRegistryTest, CompiledProgramKeepsItsConstantTable) {
    const int ps = registry->CompilePixelProgram("plain.ps", "main");
    ASSERT_GE(ps, 0);
    ID3DXConstantTable* table = registry->GetPixelConstantTable(ps);
    if (!table) GTEST_SKIP() << "this compiler gives no constant table";
    // "tint" is the uniform declared in the pixel text, so finding it shows that the table belongs
    // to this program.
    EXPECT_NE(table->GetConstantByName(nullptr, "tint"), nullptr);
}

// ---- S3D shader objects

TEST(ShaderEndsWith, Table) {
    struct Case {
        const char* text;
        const char* suffix;
        bool result;
    };
    // The comparison is case-sensitive, and a null on either side gives false. An empty suffix
    // gives false too, unlike the usual string rule, while a text equal to the suffix counts as
    // ending with it.
    for (const Case& c : {Case{"a.vsh", ".vsh", true}, Case{"a.vsh", ".VSH", false}, Case{"sh", ".vsh", false},
                          Case{"", ".vsh", false}, Case{"a.vsh", "", false}, Case{nullptr, ".vsh", false},
                          Case{"a.vsh", nullptr, false}, Case{".vsh", ".vsh", true}})
        EXPECT_EQ(EndsWith(c.text, c.suffix), c.result) << (c.text ? c.text : "null") << " " << (c.suffix ? c.suffix : "null");
}

TEST_F(ShaderRegistryTest, PixelShaderObjectsAreSharedByFileAndFunction) {
    IDirect3DDevice9* device = video->GetDevice();
    TRefPtr<S3D::PShader> a = S3D::PShader::Create(device, "KorvexSys\\Shaders\\plain.ps", "main");
    TRefPtr<S3D::PShader> b = S3D::PShader::Create(device, "KorvexSys\\Shaders\\plain.ps", "main");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());
    // One reference for each of the two pointers held here. The table that finds the shared object
    // adds none of its own to the count.
    EXPECT_EQ(a->GetRefCount(), 2);
    // The name is also the sharing key: a prefix for the kind, then the file and the function,
    // joined by underscores.
    EXPECT_STREQ(a->GetName(), "PS_KorvexSys\\Shaders\\plain.ps_main");
    EXPECT_NE(a->GetD3DShader(), nullptr);
    // The text has no function called "other", but Create does not need a successful build to give
    // a separate object.
    TRefPtr<S3D::PShader> other = S3D::PShader::Create(device, "KorvexSys\\Shaders\\plain.ps", "other");
    EXPECT_NE(other.Get(), a.Get());
    // SetUp cleared the stored device, so it was Create that recorded this one.
    EXPECT_EQ(S3D::GetShaderDevice(), device);
    a->Set();
    EXPECT_EQ(Rec()->State().pixelShader, a->GetD3DShader());
    EXPECT_EQ(S3D::GetCurrentPShader(), a.Get());
    // Clears the device's pixel shader and the current-object record, although the pointers above
    // still hold their objects.
    S3D::ResetShaders();
    EXPECT_EQ(Rec()->State().pixelShader, nullptr);
    EXPECT_EQ(S3D::GetCurrentPShader(), nullptr);
}

TEST_F(ShaderRegistryTest, PixelShaderWithoutSourceIsAnEmptyObject) {
    TRefPtr<S3D::PShader> empty = S3D::PShader::Create(video->GetDevice(), "KorvexSys\\Shaders\\none.ps", "main");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetD3DShader(), nullptr);
    // The empty object is shared like any other: asking again finds it by name while the first
    // pointer holds it.
    EXPECT_EQ(S3D::PShader::Create(video->GetDevice(), "KorvexSys\\Shaders\\none.ps", "main").Get(), empty.Get());
}

TEST_F(ShaderRegistryTest, VertexShaderObjectsCompileVshAndAssembleTheRest) {
    PutShader("terrain.vsh", shadertest::kVertexText);
    const std::string assembly = "vs_1_1\nmov oPos, v0\n";
    PutShader("sky.vasm", assembly);
    // Whether this platform's assembler takes low-level text at all decides what the object holds.
    ID3DXBuffer* probe = nullptr;
    // The assembler is tried on the same text first, so the check on the assembled object follows
    // what this platform can do instead of assuming it.
    const bool assembles = SUCCEEDED(D3DXAssembleShader(assembly.data(), UINT(assembly.size()), nullptr, nullptr, 0,
                                                        &probe, nullptr));
    if (probe) probe->Release();
    IDirect3DDevice9* device = video->GetDevice();
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    TRefPtr<S3D::VShader> compiled = S3D::VShader::Create(device, fvf, "KorvexSys\\Shaders\\terrain.vsh", "main");
    TRefPtr<S3D::VShader> assembled = S3D::VShader::Create(device, fvf, "KorvexSys\\Shaders\\sky.vasm", "sky");
    ASSERT_TRUE(compiled);
    ASSERT_TRUE(assembled);
    EXPECT_STREQ(compiled->GetName(), "VS_KorvexSys\\Shaders\\terrain.vsh_main");
    EXPECT_NE(compiled->GetD3DShader(), nullptr);
    EXPECT_NE(compiled->GetDeclaration(), nullptr);
    // Holds in both directions: a shader where the assembler took the text, none where it refused.
    EXPECT_EQ(assembled->GetD3DShader() != nullptr, assembles);
    EXPECT_EQ(S3D::VShader::Create(device, fvf, "KorvexSys\\Shaders\\terrain.vsh", "main").Get(), compiled.Get());
    compiled->Set();
    EXPECT_EQ(Rec()->State().vertexShader, compiled->GetD3DShader());
    // Set puts both the shader and the declaration made from the vertex format on the device.
    EXPECT_EQ(Rec()->State().declaration, compiled->GetDeclaration());
    compiled->Unset();
    EXPECT_EQ(Rec()->State().vertexShader, nullptr);
    // A missing assembled file leaves the object empty.
    TRefPtr<S3D::VShader> missing = S3D::VShader::Create(device, fvf, "KorvexSys\\Shaders\\none.vasm", "x");
    EXPECT_EQ(missing->GetD3DShader(), nullptr);
}

TEST_F(ShaderRegistryTest, ProfilesFollowTheDeviceShaderVersion) {
    EXPECT_STREQ(S3D::GetVertexProfile(video->GetDevice()), "vs_2_0");
    EXPECT_STREQ(S3D::GetPixelProfile(video->GetDevice()), "ps_2_0");
}

TEST_F(ShaderRegistryTest, LongKeysStayApart) {
    // The finished key would have 3 + 300 + 4 = 307 characters, over the limit of 255. The
    // function name stands last, so simply cutting the key would make both the same.
    const std::string longName(300, 'x');
    const std::string a = S3D::MakeShaderKey("PS", longName.c_str(), "one");
    const std::string b = S3D::MakeShaderKey("PS", longName.c_str(), "two");
    EXPECT_LE(a.size(), 255u);
    EXPECT_NE(a, b);
}

// Built on VideoTest, because ShaderTest creates the device in its SetUp, too early for a test
// that changes the device's caps first.
class ShaderProfileTest : public videotest::VideoTest {};

TEST_F(ShaderProfileTest, OldDeviceGetsItsOwnVersionProfile) {
    // The order matters: the caps are changed first, then the adapters are enumerated again, and
    // only then is the device created from them.
    Platform::RecordingDefaults().adapters[0].caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
    Platform::RecordingDefaults().adapters[0].caps.PixelShaderVersion = D3DPS_VERSION(1, 4);
    EnumerateAdapters(GetAdapterTable());
    ASSERT_TRUE(Create());
    // The profiles are held between calls, so any earlier answer is dropped before asking about
    // this device, and the 1.x answers are dropped again at the end.
    S3D::ResetProfiles();
    EXPECT_STREQ(S3D::GetVertexProfile(video->GetDevice()), "vs_1_1");
    EXPECT_STREQ(S3D::GetPixelProfile(video->GetDevice()), "ps_1_4");
    S3D::ResetProfiles();
}

}  // namespace
