// The campaign scene: one directional light, the sky seen from inside and the globe. Built when a
// campaign starts or loads, updated and drawn once per campaign frame; answers which territory is
// under the mouse and hands out territories by number. Before a battle its video-memory textures
// and light go; after the battle they come back. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Comun/Primitives.h"
#include "Comun/Vector.h"
#include "Manager/Scene/Globe.h"
#include "Services/Singleton.h"

class C_MANTerritory;
class CLuzDir;

class CMANScene : public ISingleton<CMANScene> {
public:
    static constexpr float kSkyScaleBase = 10.0f;
    // The sky model is scaled by 150 times the base on every axis.
    static constexpr float kSkyScaleFactor = 150.0f;
    static constexpr const char* kSkyModel = "MAN\\Models\\Globe\\cielo.e3d";
    static constexpr const char* kSkyTextures = "MAN\\Textures\\Globe\\";
    // While a blocking window is open the globe is drawn for 14 more frames, then the captured
    // frame fades in at this rate per second.
    static constexpr int kStoredFrameCounter = 15;
    static constexpr float kFadeRate = 5.124f;
    static constexpr std::uint32_t kStoredFrameFlag = 0x400u;
    static constexpr int kBattleWindowCount = 14;
    static constexpr float kGlobeScale = 0.05f;
    static constexpr int kTexturePackSlot = 37;
    static constexpr int kModelPackSlot = 35;

    CMANScene();
    ~CMANScene();
    CMANScene(const CMANScene&) = delete;
    CMANScene& operator=(const CMANScene&) = delete;

    // The mouse in window pixels, handed over by the shell before each update.
    static void SetMousePixels(int x, int y);
    // One campaign frame: the pick ray through the mouse, the armies, then the globe.
    void Update(float seconds);
    // One campaign frame's drawing with the campaign's render flags.
    void Render(std::uint32_t flags);

    // Territories 1..600 through the globe; null outside.
    C_MANTerritory* GetTerritPtr(int number) const;
    // As the last update found it: -1 when the ray misses the globe, 0 over no territory.
    int GetTerritoryUnderCursor() const;
    // The globe's hit point of the last ray (valid while it hit); null without a globe.
    const vector3<float>* GetCursorHitPoint() const;
    bool HasCursorHit() const;
    // The light's direction (normalised by the light).
    void SetLightDirection(const vector3<float>& direction);
    // The units of every territory onto the globe (once, at campaign start).
    void LoadTerritoryUnits();

    // Before a battle: the globe's video-memory textures go, the light is switched off and the
    // globe textures manager the globe took is deleted.
    void ReleaseForBattle();
    // After a campaign battle: the globe takes the textures manager again (the one the return to
    // the campaign made, else a new one) and builds its textures, tile materials and decorations.
    void ReLoad();

    bool IsGlobeLoaded() const { return m_globeLoaded; }
    // Set once the globe renderer draws the campaign; until then the campaign runs its turns
    // behind the shell's one-line notice.
    bool HasGlobeView() const { return m_globeView; }
    void SetGlobeView(bool on) { m_globeView = on; }
    bool HasLight() const { return m_lightOn && m_light != nullptr; }
    int GetReloadCount() const { return m_reloads; }

    // The fourteen battle windows never block the globe.
    static bool IsBattleWindowName(const std::string& name);
    static const char* GetBattleWindowName(int index);

    C_Globe* GetGlobe() const { return m_globe.get(); }
    CLuzDir* GetLight() const { return m_light.get(); }
    int GetSkyInstance() const { return m_sky; }
    float GetSkyScaleBase() const { return m_skyScaleBase; }
    const T_Ray& GetCursorRay() const { return m_cursorRay; }
    float GetFadeAmount() const { return m_fadeAmount; }
    // Whether the last render showed the stored frame instead of the globe.
    bool WasStoredFrameShown() const { return m_storedFrameShown; }
    int GetRenderCount() const { return m_renders; }
    int GetUnitLoadCount() const { return m_unitLoads; }
    const std::string& GetLastWindow() const { return m_lastWindow; }

    // The millisecond clock of the stored-frame fade; null puts back the system's.
    using ClockFunction = std::uint32_t (*)();
    static void SetClockForTesting(ClockFunction clock);
    // The active campaign window's name as the interface reports it; tests put in their own.
    using WindowFunction = std::string (*)();
    static void SetWindowSourceForTesting(WindowFunction source);

private:
    // What the globe asks of the scene manager: its render and its screen-effect parameters.
    class CSceneOverlays final : public IGlobeOverlays {
    public:
        void RenderScene(std::uint32_t flags) override;
        void RenderArmyMarkers() override;
        void RenderMapMode() override;
        void RenderCampaignArmies() override;
        bool IsBattlePresentationShown() const override;
        void RenderBattlePresentation() override;
        void RenderCapitalMonuments() override;
        void GetScreenEffectParams(float params[3]) const override;
        void SetScreenEffectParams(const float params[3]) override;
    };

    // The build's steps that read through the campaign packs.
    void BuildGlobeAndSky();
    void LogLoadStep(const char* label);
    // The globe reads the scene's current camera.
    void LendCamera();
    std::uint32_t Now() const;
    std::string ActiveWindow() const;
    void RenderStoredFrame(std::uint32_t flags);
    void RenderGlobe(std::uint32_t flags);

    CSceneOverlays m_overlays;
    std::unique_ptr<C_Globe> m_globe;
    int m_sky = -1;
    float m_skyScaleBase = kSkyScaleBase;
    T_Ray m_cursorRay{};
    std::unique_ptr<CLuzDir> m_light;
    float m_fadeAmount = 0.0f;
    std::uint32_t m_lastClock = 0;
    std::string m_lastWindow;

    std::uint32_t m_lastStepMs = 0;
    bool m_globeLoaded = true;
    bool m_globeView = false;
    bool m_lightOn = true;
    bool m_storedFrameShown = false;
    // The scene froze the bloom's copy for the stored frame.
    bool m_bloomFrozen = false;
    int m_reloads = 0;
    int m_renders = 0;
    int m_unitLoads = 0;
};

