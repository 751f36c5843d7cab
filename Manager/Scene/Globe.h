// The campaign globe: the tile model with its streamed textures, and the clouds, moon, coasts and
// decorations it owns. The scene builds it at campaign start, updates and draws it every frame,
// releases its video-memory textures before a battle and rebuilds them after.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Comun/Primitives.h"
#include "Comun/Vector.h"
#include "Manager/Scene/GlobeFrameView.h"
#include "Manager/Scene/GlobeStreaming.h"
#include "Manager/Scene/GlobeVideoTextures.h"

class C_Camera;
class CShader;
class C_MANTerritory;
class CLuzDir;
class CMANGlobeTerritories;
class CMANGlobeTexturesManager;
class CMANGlobeClouds;
class CMANGlobeMoon;
class CMANGlobeCoasts;
class CMANGlobeTrees;
class CMANGlobeRawMaterials;
class CMANGlobeBomb;

// What the globe draws or asks of objects above it (the campaign interface, the battle
// presentation, the scene manager). The scene sets it; without one those steps draw nothing.
class IGlobeOverlays {
public:
    virtual ~IGlobeOverlays() = default;
    virtual void RenderArmyMarkers() {}
    virtual void RenderMapMode() {}
    // True while a battle's 3D presentation is shown instead of the campaign armies.
    virtual bool IsBattlePresentationShown() const { return false; }
    virtual void RenderCampaignArmies() {}
    virtual void RenderBattlePresentation() {}
    // Building kinds 23..29, drawn with the fade already in the ambient colour.
    virtual void RenderCapitalMonuments() {}
    // The current scene manager with the scene-render flag word; its particle systems alone
    // during a battle presentation.
    virtual void RenderScene(std::uint32_t flags) { (void)flags; }
    virtual void RenderSceneParticles() {}
    // The scene manager's three screen-effect parameters.
    virtual void GetScreenEffectParams(float params[3]) const { params[0] = params[1] = params[2] = 0.0f; }
    virtual void SetScreenEffectParams(const float params[3]) { (void)params; }
    // The building manager's models, loaded once during the globe's initialisation.
    virtual void LoadBuildingModels() {}
};

class C_Globe : public IGlobeStreamingLoader {
public:
    static constexpr int kTiles = 231;
    static constexpr int kLevels = 3;

    // Beyond this eye-to-target distance the low-detail model is drawn.
    static constexpr float kLowDetailDistance = 15.0f;

    C_Globe();
    ~C_Globe() override;
    C_Globe(const C_Globe&) = delete;
    C_Globe& operator=(const C_Globe&) = delete;

    void Init();
    void InitializeTerritories();
    void SetScale(const vector3<float>& scale);
    void SetPosition(const vector3<float>& position);
    void Update(float elapsedSeconds, const T_Ray& cursorRay);
    void Render(std::uint32_t flags, CLuzDir* light);
    C_MANTerritory* GetTerritPtr(int number) const;
    void ReleaseVideoTextures();
    // Deletes the process's textures manager when the globe took it (a manager given by
    // SetTexturesManager stays); until the reload the globe holds none.
    void ReleaseTexturesManager();
    // Takes the process's textures manager again when it had taken it, then rebuilds the
    // video-memory textures, the level-2 materials and the decorations' models.
    void Reload();

    bool HasCursorHit() const { return m_cursorHit; }
    const vector3<float>* GetCursorHitPoint() const { return &m_cursorHitPoint; }
    // -1 when the cursor ray misses the globe, 0 over no territory.
    int GetTerritoryUnderCursor() const { return m_territoryUnderCursor; }

    // The scene's blocking-window counter: 0 off; the render raises a positive value by one.
    int GetWindowFrameCounter() const { return m_windowFrames; }
    void SetWindowFrameCounter(int value) { m_windowFrames = value; }

    bool GetDrawTrees() const { return m_drawTrees; }
    void SetDrawTrees(bool on) { m_drawTrees = on; }
    bool GetDrawRawMaterials() const { return m_drawRawMaterials; }
    void SetDrawRawMaterials(bool on) { m_drawRawMaterials = on; }
    bool GetDrawCoasts() const { return m_drawCoasts; }
    void SetDrawCoasts(bool on) { m_drawCoasts = on; }

    // The parts; null when absent.
    CMANGlobeClouds* GetClouds() const { return m_clouds.get(); }
    CMANGlobeMoon* GetMoon() const { return m_moon.get(); }
    CMANGlobeCoasts* GetCoasts() const { return m_coasts.get(); }
    CMANGlobeTrees* GetTrees() const { return m_trees.get(); }
    CMANGlobeRawMaterials* GetRawMaterials() const { return m_rawMaterials.get(); }
    CMANGlobeBomb* GetBomb() const { return m_bomb.get(); }

    // What the parts read this frame (camera, tiles in view, clock).
    const T_GlobeFrameView& GetFrameView() const { return m_frame; }

    // ---- Set by the scene before Init (tests give their own)
    // The camera the update and render read; not owned.
    void SetCamera(const C_Camera* camera) { m_camera = camera; }
    const C_Camera* GetCamera() const { return m_camera; }
    // Clears the scene manager's screen-effect parameters through it.
    void SetOverlays(IGlobeOverlays* overlays);
    IGlobeOverlays* GetOverlays() const { return m_overlays; }
    // The textures manager the globe uses (not owned) instead of the process's one, which the
    // globe otherwise creates in Init and deletes when it goes.
    void SetTexturesManager(CMANGlobeTexturesManager* manager) { m_textures = manager; m_ownsTextures = false; }
    CMANGlobeTexturesManager* GetTexturesManager() const { return m_textures; }
    // Where the tile pictures come from instead of the textures manager (not owned; null: the manager).
    void SetTilePictures(const IGlobeTilePictures* pictures) { m_pictureSource = pictures; }
    // Whether Init builds the clouds, moon, coasts, trees and bomb (off for tests of the tiles).
    void SetCreateParts(bool on) { m_createParts = on; }

    // ---- Streaming state
    const CGlobeStreaming& GetStreaming() const { return m_streaming; }
    const CGlobeVideoTextures& GetVideoTextures() const { return m_videoTextures; }
    const CGlobePaletteTextures& GetPaletteTextures() const { return m_palettes; }
    int GetTileOrder(int tile) const { return tile >= 0 && tile < kTiles ? m_tileOrder[tile] : -1; }
    // The level and slot of the material each tile last got for the high-detail model; -1 / -1
    // before any.
    T_GlobeTileAssignment GetTileMaterialSlot(int tile) const;
    // The material the tile got for the high-detail model at that level; null before any.
    CShader* GetTileMaterial(int level, int tile) const;
    // True when the last render drew the low-detail model.
    bool DrewLowDetail() const { return m_drewLowDetail; }
    // IGlobeStreamingLoader: the copies into the slot and the tile's material.
    bool LoadTile(int tile, int level, int slot) override;

private:
    void CreateVideoTextures();
    void CopyLevelTwoTiles(bool lowDetailToo);
    void BuildTileMaterial(int tile, int level, int slot, bool lowDetail);
    const IGlobeTilePictures& Pictures() const;
    void UpdateFrameView();
    void UpdateVisibility();
    void SetAmbient(float r, float g, float b, float a);
    void ResetStates();

    std::unique_ptr<CMANGlobeClouds> m_clouds;
    std::unique_ptr<CMANGlobeMoon> m_moon;
    std::unique_ptr<CMANGlobeCoasts> m_coasts;
    std::unique_ptr<CMANGlobeTrees> m_trees;
    std::unique_ptr<CMANGlobeRawMaterials> m_rawMaterials;
    std::unique_ptr<CMANGlobeBomb> m_bomb;

    bool m_cursorHit = false;
    vector3<float> m_cursorHitPoint{};
    int m_territoryUnderCursor = -1;
    int m_windowFrames = 0;
    bool m_drawTrees = true;
    bool m_drawRawMaterials = true;
    bool m_drawCoasts = true;
    T_GlobeFrameView m_frame;
    // --- globe (the renderer's own state goes here)
    CMANGlobeTerritories* m_territories = nullptr;
    CMANGlobeTexturesManager* m_textures = nullptr;
    bool m_ownsTextures = true;
    std::unique_ptr<CGlobeManagerPictures> m_managerPictures;
    const IGlobeTilePictures* m_pictureSource = nullptr;
    const C_Camera* m_camera = nullptr;
    IGlobeOverlays* m_overlays = nullptr;
    bool m_createParts = true;
    bool m_initialised = false;
    std::array<int, kTiles> m_tileOrder{};
    CGlobeVideoTextures m_videoTextures;
    CGlobePaletteTextures m_palettes;
    CGlobeStreaming m_streaming;
    std::array<T_GlobeTileAssignment, kTiles> m_materialSlot{};
    std::array<std::array<TRefPtr<CShader>, kTiles>, kLevels> m_materials;
    // The tile centres and the flags of the tiles in view: the globe model's, or the sphere's
    // when no model is loaded.
    std::array<vector3<float>, kTiles> m_tileCentres{};
    std::array<std::uint8_t, kTiles> m_visible{};
    vector3<float> m_position{};
    vector3<float> m_scale{1.0f, 1.0f, 1.0f};
    bool m_drewLowDetail = false;
    // --- end globe
};
