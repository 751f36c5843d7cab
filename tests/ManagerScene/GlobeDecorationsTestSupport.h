// A fresh data folder with a model reader behind the resource wrapper, a scene with light slots,
// and small model files written by the tests: plain mesh models and morph models.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Comun/DataFileTestSupport.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineScene/MeshTestSupport.h"
#include "EngineScene/ModelTestSupport.h"
#include "EngineScene/MorphTestSupport.h"
#include "Manager/Scene/GlobeDecorations.h"
#include "Manager/Scene/GlobeFrameView.h"
#include "Config/Config.h"

namespace decortest {

// The file of one plain mesh model: a quad (two triangles) at an identity transform.
inline std::string MeshModel(int seed) {
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName("decoration");
    object->AddMesh(meshtest::QuadMesh(1, true, -0.5f, -0.5f, 0.5f, 0.5f + 0.1f * static_cast<float>(seed)));
    object->SetMeshBox({0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f});
    CModelWriter writer(411);
    writer.AddObject(*object);
    return writer.GetBytes();
}

// The file of a morph model of one cycle of frames.
inline std::string MorphModel(int frames) {
    return morphtest::FileOf(*morphtest::Morph("blast", morphtest::CycleNames(0, frames)));
}

// A frame at distance d from the target, with the given tiles in view (all when empty).
inline T_GlobeFrameView FrameAt(float d, const std::vector<std::uint8_t>* visible = nullptr) {
    T_GlobeFrameView frame;
    frame.eye = {0.0f, 0.0f, 12.5f + d};
    frame.target = {0.0f, 0.0f, 12.5f};
    frame.cameraDistance = d;
    frame.visibleTiles = visible ? visible->data() : nullptr;
    return frame;
}

class DecorationsTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        m_savedTesting = C_Config::GetInstancePtr()->PRUEBAS;
        C_Config::GetInstancePtr()->PRUEBAS = false;
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        m_scene = new korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
        InitKorvexSystem(resources, m_scene, new CObjectFactory());
        m_scene->SetLightSlots(&m_slots);
    }
    void TearDown() override {
        m_scene->SetLightSlots(nullptr);
        ReleaseKorvexSystem();
        C_Config::GetInstancePtr()->PRUEBAS = m_savedTesting;
        datatest::DataFileFixture::TearDown();
    }
    // A model file at a game path ("\" between parts).
    void WriteModel(std::string gamePath, const std::string& bytes) const {
        for (char& c : gamePath)
            if (c == '\\') c = '/';
        Write(gamePath, bytes);
    }

    korvex::ISceneManager* m_scene = nullptr;
    SceneLightSlots m_slots;
    bool m_savedTesting = false;
};

}  // namespace decortest
