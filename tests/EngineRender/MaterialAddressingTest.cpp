// Materials one after another on the same sampler: the address mode on the device always follows
// the material applied last, whatever mode came before; and the pass of an empty description.
#include <string>

#include "ShaderTestSupport.h"

namespace {

using shadertest::ShaderTest;

class MaterialAddressingTest : public ShaderTest {
protected:
    TRefPtr<CShader> Material(int addressMode) {
        T_ShaderDesc desc;
        T_ShaderStage stage = Stage(1, 0, texture.Get());
        stage.addressMode = addressMode;
        desc.AddStage(stage);
        return CShader::Create(desc);
    }
    DWORD Address(D3DSAMPLERSTATETYPE which) const { return Rec()->State().samplerStates[0][which]; }

    TRefPtr<CTexture> texture;
};

TEST_F(MaterialAddressingTest, EachMaterialLeavesItsOwnAddressMode) {
    texture = MakeTexture();
    // Stage address codes: 0 wrap, 1 clamp, 2 border.
    const TRefPtr<CShader> materials[3] = {Material(0), Material(1), Material(2)};
    const DWORD modes[3] = {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, D3DTADDRESS_BORDER};
    const int order[] = {2, 0, 2, 1, 2, 2, 0, 0, 1, 1, 2, 1, 0};
    for (bool cache : {true, false}) {
        video->SetStateCacheEnabledForTesting(cache);
        for (int i : order) {
            materials[i]->ApplyPass(0);
            EXPECT_EQ(Address(D3DSAMP_ADDRESSU), modes[i]) << "material " << i << (cache ? " cached" : "");
            EXPECT_EQ(Address(D3DSAMP_ADDRESSV), modes[i]) << "material " << i << (cache ? " cached" : "");
        }
    }
    video->SetStateCacheEnabledForTesting(true);
}

TEST_F(MaterialAddressingTest, BorderIsSentOnceWhileItStays) {
    texture = MakeTexture();
    TRefPtr<CShader> border = Material(2);
    border->ApplyPass(0);
    Forget();
    border->ApplyPass(0);
    for (const std::string& line : Rec()->CallLines("SetSamplerState"))
        EXPECT_EQ(line.find("SetSamplerState(0,1,"), std::string::npos) << line;  // ADDRESSU not sent again
}

TEST_F(MaterialAddressingTest, TheEmptyDescriptionsPassTurnsEverythingOff) {
    texture = MakeTexture();
    Material(1)->ApplyPass(0);  // leave a texture, a blend preset and clamp behind
    T_ShaderDesc empty;
    TRefPtr<CShader> material = CShader::Create(empty);
    ASSERT_EQ(material->GetPassCount(), 1);
    material->ApplyPass(0);
    const Platform::RecordedState& state = Rec()->State();
    EXPECT_EQ(state.stageStates[0][D3DTSS_COLOROP], DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(video->GetBlendMode(), 0);
    EXPECT_EQ(state.vertexShader, nullptr);
    EXPECT_EQ(state.pixelShader, nullptr);
}

TEST(ShaderDescTest, ACorruptStageCountTakesNoStage) {
    for (int count : {-1, -1000, 16, 17}) {
        T_ShaderDesc desc;
        desc.count = count;
        EXPECT_FALSE(desc.AddStage(T_ShaderStage{})) << count;
        EXPECT_EQ(desc.count, count);
    }
}

}  // namespace
