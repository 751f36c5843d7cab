// The battle scene's side of the water pictures, made of the scene's own operations: the piece
// lists of the pictures, the sky, the trees, the clouds and particles. The two terrain draws
// belong to the terrain passes, which hand them in.
#pragma once

#include <functional>

#include "Engine/Scene/Battle/WaterReflection.h"

class CSceneManager;

class CSceneWaterDraw final : public IWaterSceneDraw {
public:
    explicit CSceneWaterDraw(CSceneManager& scene) : m_scene(scene) {}

    // Tree part mask of the reflection.
    static constexpr int kReflectionTreeMask = 0x20000b;

    std::function<void()> refractionTerrain;
    std::function<void(bool exterior, bool grass)> reflectionTerrain;

    void ActivateWaterLight() override;
    void DrawRefractionTerrain() override;
    void DrawBelowWaterPieces(bool plain) override;
    void DrawReflectionSky() override;
    void DrawReflectionTerrain(bool exterior, bool grass) override;
    void DrawNearReflectionPieces() override;
    void DrawReflectionTrees() override;
    void DrawReflectionMorphPieces() override;
    void DrawReflectionAtmosphere() override;

private:
    CSceneManager& m_scene;
};
