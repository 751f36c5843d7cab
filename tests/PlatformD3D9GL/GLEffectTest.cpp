// Effects on the OpenGL device (Mesa, no display): a technique's programs draw with the values set
// through the effect, and the forest's shipped effect compiles with the driver.
#include "Platform/D3D9/D3DXEffect.h"
#include "GLTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Draws with both techniques of a small effect and compares the centre pixel, then compiles the
// shipped forest effect under two macro lists without drawing. Both tests get their effect from
// Make, which hands ownership to the test. In the draw test, values are set once by name, and each
// technique then goes through Begin, BeginPass, draw, EndPass and End before the pixels are read
// back. kSize is both the device size and the row length used to index those pixels.
constexpr UINT kSize = 32;

class GLEffectTest : public gltest::DeviceTest {
protected:
    GLEffectTest() : DeviceTest(kSize, true) {}

    // A compile failure is recorded with the compiler's own message, but the function still
    // returns, so callers must check for null before using the effect. The caller owns the result
    // and releases it.
    ID3DXEffect* Make(const std::string& text, const D3DXMACRO* macros)
    {
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr = D3DXCreateEffectFromMemory(device_, "Test.fx", text.data(), UINT(text.size()), macros,
                                                      nullptr, 0, nullptr, &effect, &errors);
        EXPECT_EQ(hr, D3D_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        if (errors) errors->Release();
        return effect;
    }
};

// One text serves both stages: ZR_VERTEX and ZR_PIXEL choose what each compile sees. HALF is not
// defined here, so it must come from the macro list.
const char kTwoTechniques[] =
    "#version 330\n"
    "#ifdef ZR_VERTEX\n"
    "uniform mat4 g_mMove;  // register(c0)\n"
    "in vec4 aPosition;\n"
    "#else\n"
    "uniform vec4 g_vColour;  // register(c2)\n"
    "out vec4 fragColour;\n"
    "#endif\n"
    "#ifdef ZR_VERTEX\n"
    "void Vertex() { gl_Position = g_mMove * vec4(aPosition.xyz, 1.0); }\n"
    "#endif\n"
    "technique Flat vertex=Vertex pixel=Flat\n"
    "#ifdef ZR_PIXEL\n"
    "void Flat() { fragColour = g_vColour; }\n"
    "#endif\n"
    "technique Half vertex=Vertex pixel=Half\n"
    "#ifdef ZR_PIXEL\n"
    "void Half() { fragColour = vec4(g_vColour.rgb * HALF, 1.0); }\n"
    "#endif\n";

TEST_F(GLEffectTest, TechniquesDrawWithTheValuesSetThroughTheEffect)
{
    // The null pair ends the list.
    const D3DXMACRO macros[] = {{"HALF", "0.5"}, {nullptr, nullptr}};
    ID3DXEffect* effect = Make(kTwoTechniques, macros);
    ASSERT_NE(effect, nullptr);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float colour[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    // Set before any technique is chosen, so the values must hold for both techniques.
    ASSERT_EQ(effect->SetMatrix(effect->GetParameterByName(nullptr, "g_mMove"), identity), D3D_OK);
    ASSERT_EQ(effect->SetVector(effect->GetParameterByName(nullptr, "g_vColour"), colour), D3D_OK);
    const gltest::XyzVertex quad[4] = {
        {-1, -1, 0.5f, 0}, {1, -1, 0.5f, 0}, {-1, 1, 0.5f, 0}, {1, 1, 0.5f, 0}};
    for (const char* technique : {"Flat", "Half"}) {
        // Clearing in each round keeps the first technique's yellow from passing as the second's
        // result.
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName(technique)), D3D_OK);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
        ASSERT_EQ(effect->BeginPass(0), D3D_OK);
        device_->SetFVF(gltest::kXyzFvf);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(gltest::XyzVertex)), D3D_OK);
        ASSERT_EQ(effect->EndPass(), D3D_OK);
        ASSERT_EQ(effect->End(), D3D_OK);
        std::vector<DWORD> pixels;
        UINT w = 0, h = 0;
        ASSERT_EQ(gltest::ReadBack(device_, pixels, w, h), D3D_OK);
        // Half turns yellow's 255 into 127.5, hence 0x80 with a tolerance of one.
        const DWORD want = std::string(technique) == "Flat" ? 0xFFFFFF00u : 0xFF808000u;
        const DWORD got = pixels[(kSize / 2) * kSize + kSize / 2];
        // Half of 255 may round either way.
        EXPECT_LE(std::abs(int((got >> 16) & 0xFF) - int((want >> 16) & 0xFF)), 1) << technique;
        EXPECT_EQ(got & 0xFF, 0u) << technique;
    }
    effect->Release();
}

TEST_F(GLEffectTest, TheForestEffectCompilesWithTheDriver)
{
    // A file that can't be opened gives empty text, which the assertion below catches.
    std::ifstream in(std::string(ZRHAB_SOURCE_DIR) + "/data/SpeedTree/Shaders/SpeedTree.fx", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    const D3DXMACRO fog[] = {{"USE_FOG", "Doesn't matter"}, {"NUM_WIND_MATRICES", "4"},
                             {"MAX_NUM_LEAF_ANGLES", "8"},   {"NUM_360_IMAGES", "16"},
                             {nullptr, nullptr}};
    // Unlike the fog list, this one leaves USE_FOG undefined and sets the wind and leaf counts to
    // zero.
    const D3DXMACRO still[] = {{"NUM_WIND_MATRICES", "0"}, {"MAX_NUM_LEAF_ANGLES", "0"}, {"NUM_360_IMAGES", "1"},
                               {nullptr, nullptr}};
    for (const D3DXMACRO* macros : {fog, still}) {
        ID3DXEffect* effect = Make(text, macros);
        ASSERT_NE(effect, nullptr);
        effect->Release();
    }
}

}  // namespace
