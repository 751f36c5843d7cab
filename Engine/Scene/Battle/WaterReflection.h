// The battle's water pictures and surface passes. Once a frame, when the map has water, the scene
// renders what lies below the water (refraction, into "m_SubWaterTxtr_RT") and the scene mirrored
// in the water plane (reflection, into "m_WaterTxtr_RT"), both at the lowest detail of every
// object; the water effect of the field then draws the surface over them, and later once more into
// depth only. This class does the target switching, the clipped and mirrored cameras and the
// order of the draws; what each draw shows (terrain, piece lists, trees, sky, clouds) is the
// scene's, through IWaterSceneDraw.
#pragma once

#include <cstdint>

#include "Comun/Vector.h"

class C_Camera;
class CTexture;
class CWaterEffect;
class IDirect3DSurface9;
class IField;
class IFieldWater;

namespace korvex {
class ISceneManager;
}

// The scene's part of the water passes. Each call draws with the camera the pass has made current.
class IWaterSceneDraw {
public:
    // Light slot 1 current and active.
    virtual void ActivateWaterLight() = 0;
    // Refraction: the terrain (slice 2, shadow map on stage 3 with border addressing, terrain pass
    // 7, exterior on; stage 3 back to wrap; slice 0).
    virtual void DrawRefractionTerrain() = 0;
    // Refraction: the below-water list's opaque plain pieces (plain) or alpha-tested pieces, pass 3.
    virtual void DrawBelowWaterPieces(bool plain) = 0;
    // Reflection: the sky (skybox pass 2).
    virtual void DrawReflectionSky() = 0;
    // Reflection: the terrain shadowed with scene pass 7 and the exterior switch given; then the
    // grass when asked.
    virtual void DrawReflectionTerrain(bool exterior, bool grass) = 0;
    // Reflection: the near-reflection list's opaque plain pieces, pass 3.
    virtual void DrawNearReflectionPieces() = 0;
    // Reflection: the trees (tree flag on, part mask 0x20000b, both forest switches off, pass 0).
    virtual void DrawReflectionTrees() = 0;
    // Reflection: visible list B's opaque morph pieces, pass 3.
    virtual void DrawReflectionMorphPieces() = 0;
    // Reflection: clouds (argument 2) and particles; render states reset; the 256 saved
    // vertex-shader constants written back.
    virtual void DrawReflectionAtmosphere() = 0;

protected:
    ~IWaterSceneDraw() = default;
};

class CWaterReflection {
public:
    // The clip planes sit this far above the water height.
    static constexpr float kClipOffset = 1.0f / 512.0f;
    // Render-flag bits the passes read (a set bit switches a step off).
    static constexpr std::uint32_t kFlagNoReflectionScene = 1u << 1;
    static constexpr std::uint32_t kFlagNoRefractionObjects = 1u << 2;
    static constexpr std::uint32_t kFlagNoGrass = 1u << 5;
    static constexpr std::uint32_t kFlagWholeTerrain = 1u << 7;
    static constexpr std::uint32_t kFlagNoPieces = 1u << 10;

    CWaterReflection() = default;
    ~CWaterReflection();
    CWaterReflection(const CWaterReflection&) = delete;
    CWaterReflection& operator=(const CWaterReflection&) = delete;

    // The water step of the frame: nothing without a field or without water (water mode -1);
    // otherwise light slot 1, then the refraction and the reflection pictures.
    void DrawWater(korvex::ISceneManager& scene, IWaterSceneDraw& draw, const IField* field, std::uint32_t flags);
    // False, nothing drawn, when the target is missing (or, for the reflection, without a camera).
    bool RenderRefraction(korvex::ISceneManager& scene, IWaterSceneDraw& draw, float waterHeight, std::uint32_t flags);
    bool RenderReflection(korvex::ISceneManager& scene, IWaterSceneDraw& draw, float waterHeight, std::uint32_t flags);
    // The current camera mirrored in the water plane: a new camera the caller owns, null without
    // a current camera.
    static C_Camera* CreateReflectionCamera(const C_Camera* current, float waterHeight);
    // The water surface in colour, and into depth only (colour writes off), placed by the surface
    // rectangle. Nothing without a field, without water or without a water effect.
    void DrawWaterSurface(IWaterSceneDraw& draw, const IField* field, std::uint32_t flags);
    void DrawWaterDepth(IWaterSceneDraw& draw, const IField* field, std::uint32_t flags);
    // Where the surface goes: with flag 7 clear origin (-u / 16, h, -v / 16) and size
    // (256, 1, 256), u and v the far landscape's offsets; with it set origin (0, h, 0) and the
    // terrain's size.
    static void SurfaceRectangle(const IField& field, std::uint32_t flags, vector3<float>& origin, vector3<float>& size);
    // The field's water as the effect that draws it; null for a plain surface or none.
    static CWaterEffect* GetWaterEffect(const IField* field);
    static bool HasWater(const IField* field);

    // The depth surface the pictures are drawn with, made on first use; dropped around a reset.
    void ReleaseDeviceObjects();

    // Makes the field build its water surfaces as water effects (the battle scene does this
    // while it lives); Uninstall returns the field to plain surfaces.
    static void InstallWaterFactory();
    static void UninstallWaterFactory();

private:
    IDirect3DSurface9* DepthSurface(int side);
    // The picture's target and the depth surface of its size, until RestoreRenderTarget.
    bool MakeTargetCurrent(CTexture& target);
    void RestoreTarget();

    IDirect3DSurface9* m_bound = nullptr;
    IDirect3DSurface9* m_depth = nullptr;
    int m_depthSide = 0;
};
