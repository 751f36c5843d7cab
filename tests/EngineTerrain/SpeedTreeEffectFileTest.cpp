// The shipped forest effect compiles on the recording device with the macros the forest gives,
// and has every technique the forest looks up.
#include "Platform/D3D9/D3DXEffect.h"
#include "Platform/D3D9/Recording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "GLTestSupport.h"

namespace {

// Reads the effect source from the source tree and compiles it on a recording device under two
// macro sets, one with fog, wind and 360 images and one without. After each compile it looks up
// sixteen techniques and ten parameters by name, and a lookup that finds nothing is reported with
// that name. The device and the Direct3D object go last, and both must reach a reference count of
// zero.
std::string ShippedEffect()
{
    std::ifstream in(std::string(ZRHAB_SOURCE_DIR) + "/data/SpeedTree/Shaders/SpeedTree.fx", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SpeedTreeEffectFileTest, CompilesWithTheForestMacrosAndHasEveryTechnique)
{
    Platform::ResetRecordingDefaults();
    IDirect3D9* d3d = Platform::CreateRecordingDirect3D();
    D3DPRESENT_PARAMETERS params = gltest::WindowedParams(64, 64, 1);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
              D3D_OK);
    const std::string text = ShippedEffect();
    // A file that cannot be opened yields an empty string and no error, so this check tells a
    // missing file from a compile failure.
    ASSERT_FALSE(text.empty());
    const D3DXMACRO withFog[] = {{"IDV_DIRECTX9", "Doesn't matter"}, {"USE_FOG", "Doesn't matter"},
                                 {"NUM_WIND_MATRICES", "4"},         {"MAX_NUM_LEAF_ANGLES", "8"},
                                 {"NUM_360_IMAGES", "16"},           {"SUPPORT_360_BILLBOARDS", "Doesn't matter"},
                                 {nullptr, nullptr}};
    // The wind and leaf angle counts drop to zero here and USE_FOG is absent, yet the parameters
    // below, g_amWindMatrices and g_vFogColor among them, must still be found.
    const D3DXMACRO noWind[] = {{"NUM_WIND_MATRICES", "0"}, {"MAX_NUM_LEAF_ANGLES", "0"}, {"NUM_360_IMAGES", "1"},
                                {nullptr, nullptr}};
    for (const D3DXMACRO* macros : {withFog, noWind}) {
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr = D3DXCreateEffectFromMemory(device, "SpeedTree.fx", text.data(), UINT(text.size()), macros,
                                                      nullptr, 0, nullptr, &effect, &errors);
        // The error buffer can be null, so its text is streamed only when there is one.
        ASSERT_EQ(hr, D3D_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        for (const char* name : {"Branches", "Fronds", "LeafCards", "LeafMeshes", "Billboards1", "Billboards2",
                                 "HorzBillboards", "Overlay", "BranchesShadows", "FrondsShadows", "LeafCardsShadows",
                                 "LeafMeshesShadows", "Billboards1Shadows", "Billboards2Shadows",
                                 "HorzBillboardsShadows", "OverlayShadows"})
            EXPECT_NE(effect->GetTechniqueByName(name), nullptr) << name;
        for (const char* name : {"g_mModelViewProj", "g_amWindMatrices", "g_avLeafAngles", "g_v360TexCoords",
                                 "g_tCompositeDiffuseLeafMap", "g_tBillboardNormalMap", "g_tShadowMap",
                                 "g_vFogColor", "g_fAmbientScale", "g_vOverlayColor"})
            EXPECT_NE(effect->GetParameterByName(nullptr, name), nullptr) << name;
        effect->Release();
    }
    // Release returns the references left, so zero shows that neither compile left one on the
    // device.
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(d3d->Release(), 0u);
    Platform::ResetRecordingDefaults();
}

}  // namespace
