// The registers the model materials' programs name in their constant comments hold what the
// shader objects upload there for the option words the materials pass: light, camera and fog
// vectors, the world-based matrices, the per-instance block after them. Recording device, the
// game's program files copied loose.

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShaderPass.h"
#include "LogCapture.h"
#include "Platform/D3D9/D3DX.h"
#include "VideoTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A lit scene: the sun straight down, a camera, identity shadow matrices.
class Scene : public IShaderEnvironment {
public:
    bool GetFirstLight(T_ShaderLight& light) const override {
        light.a[0] = 0.9f, light.a[1] = 0.8f, light.a[2] = 0.7f;
        light.b[0] = 0.2f, light.b[1] = 0.25f, light.b[2] = 0.3f;
        light.c[0] = 0.0f, light.c[1] = -1.0f, light.c[2] = 0.0f;
        light.scalar = 0.6f;
        return true;
    }
    bool GetCameraPosition(float position[3]) const override {
        position[0] = 10, position[1] = 20, position[2] = 30;
        return true;
    }
    const D3DMATRIX* GetShadowViewProjection() const override { return &m_identity; }
    const D3DMATRIX* GetShadowTextureMatrix() const override { return &m_identity; }

private:
    D3DMATRIX m_identity{{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
};

using Vec4 = std::array<float, 4>;

// What each named vector constant must hold in the scene of these tests.
const std::map<std::string, Vec4>& Expected() {
    static const std::map<std::string, Vec4> values = {
        {"LightDirection", {0, -1, 0, 1}}, {"LightColour", {0.9f, 0.8f, 0.7f, 0.6f}},
        {"Ambient", {0.2f, 0.25f, 0.3f, 0}}, {"CameraPosition", {10, 20, 30, 1}},
        {"FogRange", {100, 300, 200, 0.005f}}, {"FogColour", {0.25f, 0.5f, 0.75f, 0}},
        {"GlobalVector", {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    return values;
}

// Matrices of the world transform (view, projection and shadow matrices are identity here): their
// translation row is the world's, which the transposed upload puts in the registers' w.
const char* const kWorldMatrices[] = {"WorldViewProj", "World", "WorldView", "WorldShadow", "WorldShadowProj"};

class ShippedProgramConstantsTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(m_log.Dir());
        ClearLoosePathCache();
        CTexture::SetDevice(nullptr);
        T_PassSet::ForgetLastApplied();
        ASSERT_TRUE(Create());
        SetShaderEnvironment(&m_scene);
        // C_Video keeps the world matrix by address.
        video->SetWorldMatrix(&m_world);
        video->SetViewMatrix(&m_identity);
        video->SetProjectionMatrix(&m_identity);
        float* fog = video->GetFog();
        fog[0] = 100, fog[1] = 300, fog[2] = 0.25f, fog[3] = 0.5f, fog[4] = 0.75f;
        float* global = video->GetShaderColor();
        global[0] = 0.1f, global[1] = 0.2f, global[2] = 0.3f, global[3] = 0.4f;
    }
    void TearDown() override {
        SetShaderEnvironment(nullptr);
        CPixelShader::Reset();
        CVertexShader::Reset();
        T_PassSet::ForgetLastApplied();
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    // Every float constant of the program: name, first register.
    static std::map<std::string, UINT> Registers(const std::string& fileName, const char* profile) {
        std::map<std::string, UINT> registers;
        const std::string path = fileName.find('\\') == std::string::npos ? "KorvexSys\\Shaders\\" + fileName : fileName;
        const std::vector<DWORD> code = LoadProgramCode(path.c_str(), profile);
        ID3DXConstantTable* table = nullptr;
        EXPECT_EQ(D3DXGetShaderConstantTable(code.data(), &table), D3D_OK) << fileName;
        if (!table) return registers;
        for (UINT i = 0; i < table->GetConstantCount(); ++i) {
            D3DXCONSTANT_DESC desc{};
            UINT count = 1;
            table->GetConstantDesc(table->GetConstant(nullptr, i), &desc, &count);
            if (desc.RegisterSet == D3DXRS_FLOAT4) registers[desc.Name] = desc.RegisterIndex;
        }
        table->Release();
        return registers;
    }

    Scene m_scene;
    D3DMATRIX m_world{{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}}};
    D3DMATRIX m_identity{{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    testsupport::LogCapture m_log;
};

// 0..3 for the coast pass's ring vectors RingA..RingD, else -1.
int RingRegister(const std::string& name) {
    const char* const rings[] = {"RingA", "RingB", "RingC", "RingD"};
    for (int i = 0; i < 4; ++i)
        if (name == rings[i]) return i;
    return -1;
}

void ExpectRegister(const Vec4& got, const Vec4& want, const std::string& what) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-5f) << what << " component " << k;
}

TEST_F(ShippedProgramConstantsTest, VertexProgramRegistersMatchTheUploadOfTheirOptionWords) {
    const struct {
        const char* file;
        std::uint32_t flags;
        int second;  // the per-instance block
    } cases[] = {
        {"ShadowMap.vso", 1, 0},
        {"ShadowMap_Alpha.vso", 1, 0},
        {"PenumbraFog.vso", 0x80081, 0},
        {"Shaders\\PenumbraFog_cadmon.vso", 0x80081, 1},
        {"Penumbra.vso", 0x80081, 0},
        {"SMSS_Diffuse_fog.vso", 0x99881, 0},
        {"SMSS_Blinn_fog.vso", 0xF5883, 0},
        {"DiffuseBlinn_NMAP_HLSL.vso", 0x45003, 0},
        {"Shaders\\DiffuseBlinn_NMAP_cadmon_HLSL.vso", 0x45003, 1},
        {"Shaders\\GlobeCoast_HLSL.vso", 0x45003, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TRefPtr<CVertexShader> shader = CVertexShader::Load(c.file, c.flags, 0, nullptr, c.second);
        ASSERT_TRUE(shader);
        CVertexShader::Reset();
        shader->Set();
        const auto& constants = Rec()->State().vertexConstants;
        const std::map<std::string, UINT> registers = Registers(c.file, "vs_2_0");
        ASSERT_FALSE(registers.empty());
        for (const auto& [name, reg] : registers) {
            SCOPED_TRACE(name);
            ASSERT_LT(reg + 3, constants.size());
            // The coast pass writes its wave rings itself, every frame.
            if (RingRegister(name) >= 0) {
                EXPECT_EQ(name, "RingA");
                EXPECT_EQ(reg, 14u);
                continue;
            }
            if (name == "TrackScroll") {
                EXPECT_EQ(c.second, 1);
                EXPECT_EQ(int(reg), shader->GetUserStart());
            } else if (Expected().count(name)) {
                ExpectRegister(constants[reg], Expected().at(name), name);
            } else {
                bool matrix = false;
                for (const char* m : kWorldMatrices) matrix = matrix || name == m;
                ASSERT_TRUE(matrix) << "a constant no option word uploads";
                EXPECT_LT(int(reg), shader->GetMatrixRegisters());
                for (int column = 0; column < 3; ++column)
                    EXPECT_FLOAT_EQ(constants[reg + column][3], float(column + 1)) << column;
            }
        }
    }
}

TEST_F(ShippedProgramConstantsTest, PixelProgramRegistersMatchTheUploadOfTheirOptionWords) {
    const struct {
        const char* file;
        std::uint32_t flags;
    } cases[] = {
        {"ShadowMap_Alpha.pso", 0},
        {"PenumbraFog.pso", 9},
        {"PenumbraFog_wColorAndTransp.pso", 9},
        {"PenumbraFog_wColorAndTransp2.pso", 9},
        {"Penumbra.pso", 9},
        {"VolumeLight.pso", 9},
        {"SMSS_Diffuse_fog.pso", 9},
        {"SMSS_Blinn_fog.pso", 9},
        {"SMSS_Blinn_fog_RTSInterface.pso", 9},
        {"Shaders\\GlobeCoast_HLSL.pso", 0x27},
        {"DiffuseBlinn_NMAP_HLSL.pso", 0x10F},
        {"DiffuseBlinn_NMAP_RTSInterface_HLSL.pso", 0x10F},
        {"DiffuseBlinn_NP.pso", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TRefPtr<CPixelShader> shader = CPixelShader::Load(c.file, c.flags, 0);
        ASSERT_TRUE(shader);
        CPixelShader::Reset();
        shader->Set();
        const auto& constants = Rec()->State().pixelConstants;
        for (const auto& [name, reg] : Registers(c.file, "ps_2_0")) {
            SCOPED_TRACE(name);
            // The slice window belongs to the shadow slices, which set it themselves.
            if (name == "DepthWindow") continue;
            // The coast pass writes its wave rings itself, every frame: A..D in c5..c8.
            if (RingRegister(name) >= 0) {
                EXPECT_EQ(int(reg), 5 + RingRegister(name));
                continue;
            }
            ASSERT_TRUE(Expected().count(name)) << "a constant no option word uploads";
            ExpectRegister(constants[reg], Expected().at(name), name);
        }
    }
}

}  // namespace
