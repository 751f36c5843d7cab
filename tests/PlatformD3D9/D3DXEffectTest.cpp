// Effects on the recording device: technique sections, macros as #define lines, parameters by
// name, values that reach the registers at BeginPass and CommitChanges, and refused files.
#include "Platform/D3D9/D3DXEffect.h"
#include "RecordingFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Loads one effect source with two techniques on the recording device and checks lookups, register
// writes and refusals. Make turns text and macros into an effect, or into null plus the message
// text. The value test then follows the order an effect expects: set values by handle,
// SetTechnique, Begin, BeginPass, CommitChanges, EndPass, End. What reached the device is read
// back through the fixture's rec, as kept state and as call counts, and the log is cleared between
// steps so that a count covers one step.
const char kEffect[] =
    "#version 330\n"
    "// shared by every technique\n"
    "uniform mat4 g_mModelViewProj;   // register(c0)\n"
    "uniform vec4 g_amWind[8];        // register(c4)\n"
    "uniform float g_fScale;          // register(c12)\n"
    "#ifdef USE_FOG\n"
    "uniform vec4 g_vFogParams;       // register(c13)\n"
    "#endif\n"
    "#ifdef ZR_PIXEL\n"
    "uniform vec4 g_vColour;          // register(c14)\n"
    "uniform sampler2D g_tDiffuse;    // register(s2)\n"
    "out vec4 fragColour;\n"
    "#endif\n"
    "in vec4 aPosition;\n"
    "technique Plain vertex=PlainVertex pixel=PlainPixel\n"
    "#ifdef ZR_VERTEX\n"
    "void PlainVertex() { gl_Position = g_mModelViewProj * aPosition * g_fScale + g_amWind[1]; }\n"
    "#endif\n"
    "#ifdef ZR_PIXEL\n"
    "void PlainPixel() { fragColour = g_vColour * texture(g_tDiffuse, vec2(0.5)); }\n"
    "#endif\n"
    "technique Shadow vertex=ShadowVertex pixel=ShadowPixel\n"
    "#ifdef ZR_VERTEX\n"
    "void ShadowVertex() { gl_Position = g_mModelViewProj * aPosition; }\n"
    "#endif\n"
    "#ifdef ZR_PIXEL\n"
    "void ShadowPixel() { fragColour = vec4(COUNT); }\n"
    "#endif\n";

class D3DXEffectTest : public RecordingTest {
protected:
    // The message buffer is copied and released here, so a caller owns nothing but the returned
    // effect. errors is written only when a buffer came back; otherwise it keeps its earlier text.
    ID3DXEffect* Make(const std::string& text, const D3DXMACRO* macros, std::string* errors = nullptr)
    {
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* messages = nullptr;
        const HRESULT hr = D3DXCreateEffectFromMemory(device, "Test.fx", text.data(), UINT(text.size()), macros,
                                                      nullptr, 0, nullptr, &effect, &messages);
        if (messages) {
            if (errors)
                *errors = static_cast<const char*>(messages->GetBufferPointer());
            messages->Release();
        }
        if (FAILED(hr))
            return nullptr;
        return effect;
    }
};

// The pair of nulls ends the list, since no count is passed with it. USE_FOG may have any value
// because the source tests it with #ifdef alone, while COUNT is used as a number: vec4(COUNT)
// becomes vec4(3).
const D3DXMACRO kMacros[] = {{"COUNT", "3"}, {"USE_FOG", "Doesn't matter"}, {nullptr, nullptr}};

TEST_F(D3DXEffectTest, TechniquesAndParametersAreFoundByName)
{
    ID3DXEffect* effect = Make(kEffect, kMacros);
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->GetTechniqueByName("Plain"), nullptr);
    EXPECT_NE(effect->GetTechniqueByName("Shadow"), nullptr);
    EXPECT_EQ(effect->GetTechniqueByName("Overlay"), nullptr);
    EXPECT_NE(effect->GetParameterByName(nullptr, "g_mModelViewProj"), nullptr);
    EXPECT_NE(effect->GetParameterByName(nullptr, "g_tDiffuse"), nullptr);
    EXPECT_EQ(effect->GetParameterByName(nullptr, "g_vMissing"), nullptr);
    D3DXHANDLE wind = effect->GetParameterByName(nullptr, "g_amWind");
    EXPECT_NE(effect->GetParameterElement(wind, 1), nullptr);
    // Asking twice must give the same handle, so handles can be kept and compared.
    EXPECT_EQ(effect->GetParameterElement(wind, 1), effect->GetParameterElement(wind, 1));
    // The array is declared with eight elements, so 7 is the last index and 8 is the first one
    // outside.
    EXPECT_EQ(effect->GetParameterElement(wind, 8), nullptr);
    EXPECT_STREQ(effect->GetName(), "Test.fx");
    // Release returns the references left; zero shows that the lookups above took none on the
    // effect.
    EXPECT_EQ(effect->Release(), 0u);
}

TEST_F(D3DXEffectTest, MacrosArePrependedAsDefines)
{
    std::string errors;
    ID3DXEffect* withFog = Make(kEffect, kMacros, &errors);
    ASSERT_NE(withFog, nullptr) << errors;
    EXPECT_NE(withFog->GetParameterByName(nullptr, "g_vFogParams"), nullptr);
    // COUNT stays, as the Shadow pixel function uses it; only USE_FOG is dropped.
    const D3DXMACRO noFog[] = {{"COUNT", "3"}, {nullptr, nullptr}};
    ID3DXEffect* without = Make(kEffect, noFog, &errors);
    ASSERT_NE(without, nullptr) << errors;
    EXPECT_EQ(without->GetParameterByName(nullptr, "g_vFogParams"), nullptr);
    // Each effect has two techniques with one vertex and one pixel program each, so two effects
    // make four of each kind. They are counted before any Begin, which shows that programs are
    // made when the effect is created.
    EXPECT_EQ(rec->CountCalls("CreateVertexShader"), 4u);
    EXPECT_EQ(rec->CountCalls("CreatePixelShader"), 4u);
    withFog->Release();
    without->Release();
}

TEST_F(D3DXEffectTest, BeginPassWritesEveryParameterAndCommitOnlyChangedOnes)
{
    ID3DXEffect* effect = Make(kEffect, kMacros);
    ASSERT_NE(effect, nullptr);
    // Sixteen different values, so a swapped row and column would show in the registers.
    const float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_EQ(effect->SetMatrix(effect->GetParameterByName(nullptr, "g_mModelViewProj"), m), D3D_OK);
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    ASSERT_EQ(effect->SetVector(effect->GetParameterByName(nullptr, "g_vColour"), colour), D3D_OK);
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("Plain")), D3D_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(passes, 1u);
    rec->ClearCalls();
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    // A reference to the live state, not a snapshot: the checks after CommitChanges and End read
    // new values through it.
    const Platform::RecordedState& state = rec->State();
    EXPECT_NE(state.vertexShader, nullptr);
    EXPECT_NE(state.pixelShader, nullptr);
    // Register k holds column k: the program reads the matrix given.
    EXPECT_EQ(state.vertexConstants[0][0], 1.0f);
    // m[4], the value 5, is row 1 of column 0, so it lands in component 1 of register 0; m[1], the
    // value 2, starts register 1.
    EXPECT_EQ(state.vertexConstants[0][1], 5.0f);
    EXPECT_EQ(state.vertexConstants[1][0], 2.0f);
    EXPECT_EQ(state.vertexConstants[3][3], 16.0f);
    EXPECT_EQ(state.pixelConstants[14][1], 0.5f);
    EXPECT_EQ(rec->CountCalls("SetVertexShaderConstantF"), 4u);  // matrix, wind, scale, fog
    EXPECT_EQ(rec->CountCalls("SetPixelShaderConstantF"), 5u);   // the shared four and the colour
    // The test gives g_tDiffuse no texture, yet its sampler is still written once.
    EXPECT_EQ(rec->CountCalls("SetTexture"), 1u);

    rec->ClearCalls();
    const float wind[4] = {9, 8, 7, 6};
    ASSERT_EQ(effect->SetVector(effect->GetParameterElement(effect->GetParameterByName(nullptr, "g_amWind"), 1), wind),
              D3D_OK);
    ASSERT_EQ(effect->CommitChanges(), D3D_OK);
    ASSERT_EQ(rec->CountCalls("SetVertexShaderConstantF"), 1u);
    // The compared prefix is 27 characters long. It shows the write starting at c4, the first
    // register of g_amWind, although only element 1 was changed: the array is sent from its start.
    EXPECT_EQ(rec->CallLines("SetVertexShaderConstantF")[0].substr(0, 27), "SetVertexShaderConstantF(4,");
    // Element 1 of an array that begins at c4 is c5.
    EXPECT_EQ(state.vertexConstants[5][0], 9.0f);
    EXPECT_EQ(effect->GetCommitCount(), 1u);
    ASSERT_EQ(effect->EndPass(), D3D_OK);
    ASSERT_EQ(effect->End(), D3D_OK);
    EXPECT_EQ(state.vertexShader, nullptr);
    // With the pass and the technique ended there is nothing to commit to, so the call is refused.
    EXPECT_EQ(effect->CommitChanges(), D3DERR_INVALIDCALL);
    effect->Release();
}

TEST_F(D3DXEffectTest, SettersRefuseEmptyAndForeignHandles)
{
    ID3DXEffect* effect = Make(kEffect, kMacros);
    ASSERT_NE(effect, nullptr);
    // Sixteen floats, so the same array is long enough for SetMatrix as well as SetVector.
    const float v[16] = {};
    EXPECT_EQ(effect->SetFloat(nullptr, 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetVector("g_vColour", v), D3DERR_INVALIDCALL);  // a name is not a handle
    // A real handle of this effect, but of a technique and not of a parameter.
    EXPECT_EQ(effect->SetMatrix(effect->GetTechniqueByName("Plain"), v), D3DERR_INVALIDCALL);
    // The handle is a parameter's, but g_fScale is a float and cannot hold a texture.
    EXPECT_EQ(effect->SetTexture(effect->GetParameterByName(nullptr, "g_fScale"), nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetTechnique(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->Begin(nullptr, 0), D3DERR_INVALIDCALL);  // no technique chosen
    effect->Release();
}

// reason is a part of the message and not the whole of it, so the wording around it may change.
struct BadCase {
    const char* name;
    std::string text;
    const char* reason;
};

TEST_F(D3DXEffectTest, BadEffectsFailWithAReason)
{
    // Each text breaks one rule. In "missing entry" V exists and P does not, so the message has to
    // name the pixel half of technique A.
    const BadCase cases[] = {
        {"no technique", "#version 330\nvoid main() {}\n", "no technique"},
        {"no entries", "#version 330\ntechnique A\nvoid main() {}\n", "technique <name>"},
        {"twice", "#version 330\nvoid V() {}\nvoid P() {}\ntechnique A vertex=V pixel=P\ntechnique A vertex=V pixel=P\n",
         "defined twice"},
        {"missing entry", "#version 330\nvoid V() {}\ntechnique A vertex=V pixel=P\n", "technique 'A' pixel"},
        {"no version", "void V() {}\nvoid P() {}\ntechnique A vertex=V pixel=P\n", "#version"},
    };
    for (const BadCase& c : cases) {
        std::string errors;
        ID3DXEffect* effect = Make(c.text, nullptr, &errors);
        EXPECT_EQ(effect, nullptr) << c.name;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << c.name << ": " << errors;
        // The checks above do not stop the loop, so an effect made against expectation still has
        // to be released.
        if (effect)
            effect->Release();
    }
}

TEST_F(D3DXEffectTest, FileEffectsAreNamedByTheirFileAndAMissingFileFails)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zr_effect_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "Trees.fx";
    {
        // The inner block closes the stream, so the text is on disk before the effect is loaded
        // from it.
        std::ofstream out(file, std::ios::binary);
        out << kEffect;
    }
    const std::filesystem::path before = std::filesystem::current_path();
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    ASSERT_EQ(D3DXCreateEffectFromFileA(device, file.string().c_str(), kMacros, nullptr, 0, nullptr, &effect, &errors),
              D3D_OK);
    // Loading by path must leave the process's current directory as it was.
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_STREQ(effect->GetName(), "Trees.fx");
    effect->Release();
    // effect still holds the address of the released object here, so the null check below shows
    // that a failing call clears the output.
    EXPECT_EQ(D3DXCreateEffectFromFileA(device, (dir / "None.fx").string().c_str(), kMacros, nullptr, 0, nullptr,
                                        &effect, &errors),
              D3DERR_NOTFOUND);
    EXPECT_EQ(effect, nullptr);
    ASSERT_NE(errors, nullptr);
    errors->Release();
    std::filesystem::remove_all(dir);
}

}  // namespace
