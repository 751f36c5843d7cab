// A pixel test on the OpenGL back end that draws with the shipped GPU programs: loose files only,
// the programs copied into the capture folder (the working directory), and the shader and pass
// caches forgotten at both ends; the engine's resource manager installed on request.
#pragma once

#include <cstdlib>
#include <memory>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/VideoTestSupport.h"
#include "LogCapture.h"
#include "TestSupport.h"

namespace pixeltest {

class ProgramPixelTest : public videotest::GLVideoTest {
protected:
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        GLVideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(m_log.Dir());
        ClearLoosePathCache();
        CTexture::SetDevice(nullptr);
        T_PassSet::ForgetLastApplied();
    }
    void TearDown() override {
        SetupModelShaders(nullptr, 0, 0, nullptr);
        if (m_resources) ReleaseKorvexSystem();
        m_resources = nullptr;
        CPixelShader::Reset();
        CVertexShader::Reset();
        T_PassSet::ForgetLastApplied();
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }
    // The resource manager reading models, with the shadow-map resources of the game's size and the
    // fog's colour ramp, installed with the scene manager and object factory given (owned by it).
    CResourceManager* InstallResources(const float fog[3], korvex::ISceneManager* scene = nullptr,
                                       CObjectFactory* factory = nullptr) {
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        resources->CreateShadowMapResources(CResourceManager::kShadowMapSize);
        resources->GetColorRampTexture(fog);
        InitKorvexSystem(resources, scene, factory);
        m_resources = resources;
        return resources;
    }

    testsupport::LogCapture m_log;
    CResourceManager* m_resources = nullptr;
};

}  // namespace pixeltest
