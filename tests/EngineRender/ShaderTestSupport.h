// A C_Video on the recording device with a loose data tree in a fresh working directory: the error
// texture, small custom textures and program files the tests write themselves.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Render/Texture.h"
#include "LogCapture.h"
#include "TextureTestSupport.h"
#include "VideoTestSupport.h"

namespace shadertest {

inline const char* const kVertexText =
    "#version 330 core\n"
    "in vec4 aPosition;\n"
    "uniform mat4 worldViewProj; // register(c0)\n"
    "void main() { gl_Position = aPosition * worldViewProj; }\n";
inline const char* const kPixelText =
    "#version 330 core\n"
    "out vec4 color;\n"
    "uniform vec4 tint; // register(c0)\n"
    "void main() { color = tint; }\n";

class ShaderTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        VideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        std::filesystem::create_directories(m_log.Dir() / "KorvexSys" / "Shaders");
        testsupport::WriteFile(m_log.Dir() / "KorvexSys" / "error.tga", texturetest::MakeTga(2, 2, 32));
        ClearLoosePathCache();
        CTexture::SetDevice(nullptr);
        T_PassSet::ForgetLastApplied();
        T_PassSet::SetSamplerLimitForTesting(0);
        ASSERT_TRUE(Create());
    }
    void TearDown() override {
        T_PassSet::SetSamplerLimitForTesting(0);
        T_PassSet::ForgetLastApplied();
        CPixelShader::Reset();
        CVertexShader::Reset();
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }

    // A 2x2 managed texture of its own (not shared by name).
    static TRefPtr<CTexture> MakeTexture() {
        TextureDesc desc;
        desc.width = 2;
        desc.height = 2;
        desc.pool = D3DPOOL_MANAGED;
        return CTexture::CreateTexture(desc, nullptr);
    }
    // Writes a file of the loose tree under KorvexSys\Shaders; returns its game path.
    std::string PutShader(const std::string& name, const std::string& text) {
        testsupport::WriteFile(m_log.Dir() / "KorvexSys" / "Shaders" / name, text);
        ClearLoosePathCache();
        return "KorvexSys\\Shaders\\" + name;
    }
    static T_ShaderStage Stage(int colorSource, int colorOp, CTexture* texture = nullptr) {
        T_ShaderStage stage;
        stage.colorSource = colorSource;
        stage.colorOp = colorOp;
        stage.texture = texture;
        return stage;
    }

    testsupport::LogCapture m_log;
};

}  // namespace shadertest
