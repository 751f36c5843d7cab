// A pixel test that draws models with the shipped GPU programs: the loose-programs test with the
// model shaders' default map mode put back at the end and the engine's resource manager installed
// on request.
#pragma once

#include <memory>

#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/LooseProgramsTestSupport.h"

namespace pixeltest {

class ProgramPixelTest : public LooseProgramsTest {
protected:
    void TearDown() override {
        SetupModelShaders(nullptr, 0, 0, nullptr);
        if (m_resources) ReleaseKorvexSystem();
        m_resources = nullptr;
        LooseProgramsTest::TearDown();
    }
    // The resource manager reading models, with shadow-map resources of the size and the fog's
    // colour ramp (none without a fog), installed with the scene manager and object factory given
    // (owned by it).
    CResourceManager* InstallResources(const float fog[3], korvex::ISceneManager* scene = nullptr,
                                       CObjectFactory* factory = nullptr,
                                       int shadowMapSize = CResourceManager::kShadowMapSize) {
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        resources->CreateShadowMapResources(shadowMapSize);
        if (fog) resources->GetColorRampTexture(fog);
        InitKorvexSystem(resources, scene, factory);
        m_resources = resources;
        return resources;
    }

    CResourceManager* m_resources = nullptr;
};

}  // namespace pixeltest
