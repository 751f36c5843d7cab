// A battle scene on the recording device: a fresh scene pushed as the current one, a camera at a
// known place looking along +z, optionally a small flat field, and boxes standing in for models.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/TerrainCache.h"

namespace battletest {

// The camera: at (0, 10, 0) looking along +z, 90 degrees wide, near 1.
inline C_Camera* MakeCamera() {
    const vector3<float> eye{0.0f, 10.0f, 0.0f}, target{0.0f, 10.0f, 100.0f}, up{0.0f, 1.0f, 0.0f};
    return new C_Camera(&eye, &target, &up, 1.5707964f, 1.0f, 10000.0f);
}

// A box object (no meshes) of half-size h centred at (x, y, z).
inline std::unique_ptr<CDynamicMeshObject> Box(float x, float y, float z, float h = 1.0f) {
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName("Box");
    object->SetMeshBox({h, h, h}, {-h, -h, -h});
    object->SetPosition({x, y, z});
    object->UpdateTransform();
    return object;
}

class BattleSceneTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        S3D::SetTerrainCacheFolder((log.Dir() / "Cache").string().c_str());
        scene = new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
        InitKorvexSystem(new CResourceManager(), scene, nullptr);
        scene->PushCamera(MakeCamera());
    }
    void TearDown() override {
        for (auto& o : objects)
            if (scene) scene->RemoveObject(o.get(), 0);
        ReleaseKorvexSystem();
        scene = nullptr;
        objects.clear();
        S3D::SetTerrainCacheFolder(nullptr);
        VideoTest::TearDown();
    }
    // A flat 33 x 33 field at height 2 (the water at 5).
    void LoadField() {
        std::vector<float> heights(33 * 33, 2.0f);
        ASSERT_TRUE(scene->CreateField("RTS\\Maps\\", "map_000", 33, 33, heights.data(), 1.0f, 0.02f)) << log.Text();
    }
    CDynamicMeshObject* Add(std::unique_ptr<CDynamicMeshObject> object, int kind = 0) {
        CDynamicMeshObject* raw = object.get();
        objects.push_back(std::move(object));
        scene->AddObject(raw, kind, 0);
        return raw;
    }
    std::string Trace() const {
        std::string text;
        for (const battle::PassRecord& r : scene->GetPassTrace()) {
            if (!text.empty()) text += ' ';
            text += battle::PassName(r.pass);
            if (r.pass == battle::Pass::TerrainSlice || r.pass == battle::Pass::ShadowCascade ||
                r.pass == battle::Pass::UnslicedTerrain)
                text += std::to_string(r.argument);
        }
        return text;
    }

    testsupport::LogCapture log;
    CSceneManager* scene = nullptr;
    std::vector<std::unique_ptr<CDynamicMeshObject>> objects;
};

}  // namespace battletest
