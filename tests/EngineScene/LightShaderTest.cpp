// The light side of the shader environment: a scene that answers GetFirstLight with the device's
// first light hands the current slot's sun to the programs' automatic light registers.
#include <gtest/gtest.h>

#include "../EngineRender/ShaderTestSupport.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/LightSlots.h"

namespace {

// What the scene base installs: lights from the device list, the rest left at their defaults.
struct SceneLights final : IShaderEnvironment {
    bool GetFirstLight(T_ShaderLight& light) const override { return FillShaderLightFromDevice(light); }
    bool GetCameraPosition(float position[3]) const override {
        position[0] = position[1] = position[2] = 0;
        return true;
    }
    const D3DMATRIX* GetShadowViewProjection() const override { return nullptr; }
    const D3DMATRIX* GetShadowTextureMatrix() const override { return nullptr; }
};

class LightShaderTest : public shadertest::ShaderTest {
protected:
    void SetUp() override {
        ShaderTest::SetUp();
        psName = PutShader("plain.ps", shadertest::kPixelText);
        SetShaderEnvironment(&environment);
    }
    void TearDown() override {
        SetShaderEnvironment(nullptr);
        ShaderTest::TearDown();
    }
    const float* PixelRegister(int r) const { return Rec()->State().pixelConstants[std::size_t(r)].data(); }
    static void ExpectVector(const float* got, const float (&want)[4], const char* what) {
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << what << " " << i;
    }

    SceneLights environment;
    std::string psName;
};

TEST_F(LightShaderTest, ActiveSlotFeedsTheLightRegisters) {
    TRefPtr<CPixelShader> ps = CPixelShader::Load(psName.c_str(), PSC_LIGHT_A | PSC_LIGHT_B | PSC_LIGHT_C, 0);
    ASSERT_TRUE(ps);
    SceneLightSlots slots;
    slots.SetLightColour({0.5f, 0.25f, 1.0f}, 2);
    slots.SetLightDirection({0, -1, 0}, 2, false);
    slots.SetLightIntensity(0.75f, 2);
    slots.SetLightDirection({1, 0, 0}, 1, false);

    const struct Case {
        int slot;
        bool skipEnable;
        float a[4], b[4], c[4];
    } cases[] = {
        {2, false, {0.5f, 0.25f, 1.0f, 0.75f}, {0.28125f, 0.140625f, 0.5625f, 0}, {0, -1, 0, 1}},
        {1, false, {1, 1, 1, 1}, {1, 1, 1, 0}, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        slots.m_currentSlot = c.slot;
        slots.Activate(c.skipEnable);
        CPixelShader::Reset();
        ps->Set();
        ExpectVector(PixelRegister(0), c.a, "A: diffuse and intensity");
        ExpectVector(PixelRegister(1), c.b, "B: second colour");
        ExpectVector(PixelRegister(2), c.c, "C: direction");
    }
    // With the lights skipped there is no light: A takes no register, B and C hold zeros.
    slots.Activate(true);
    CPixelShader::Reset();
    ps->Set();
    ExpectVector(PixelRegister(0), {0, 0, 0, 0}, "B without a light");
    ExpectVector(PixelRegister(1), {0, 0, 0, 1}, "C without a light");
}

}  // namespace
