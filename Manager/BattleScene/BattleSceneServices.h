// Everything the battle presentation reaches outside its own records: the campaign clock, the
// globe and its territories, models, effects, sounds, cameras and flag sprites. The engine
// implementation (BattleSceneEngineServices.cpp) drives the real subsystems; tests record calls.
#pragma once

#include <cstdint>
#include <string>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"

class C_Camera;
class C_Sprite2D;
class CDynamicObject;
class CMANBaseUnit;
class CTexture;
struct T_Ray;

class IBattleSceneServices {
public:
    virtual ~IBattleSceneServices() = default;

    // ---- clock: the campaign clock (time context 4) in ms; differences are taken unsigned.
    virtual std::uint32_t GetClockMs() const = 0;

    // ---- campaign
    // Centre of territory 1..600; false for an unknown territory.
    virtual bool GetTerritoryCentre(int territory, vector3<float>& centre) const = 0;
    virtual bool IsSeaTerritory(int territory) const = 0;
    // Territory under a globe point; -1 for none.
    virtual int GetTerritoryAtPoint(const vector3<float>& point) const = 0;
    virtual int GetPlayerNation() const = 0;
    virtual void SetArmiesShown(bool shown) = 0;
    // The campaign unit's own globe model (when it has one).
    virtual void SetUnitModelVisible(CMANBaseUnit& unit, bool visible) = 0;

    // ---- globe
    // Display-mode value of the globe model: 1.0 normally, 3.0 in a naval presentation.
    virtual float GetGlobeMode() const = 0;
    virtual void SetGlobeMode(float mode) = 0;
    // The globe model's ray test: hit point and the unit vector of the hit.
    virtual bool IntersectGlobe(const T_Ray& ray, vector3<float>& hit, vector3<float>& normal) const = 0;
    virtual void SetLightDirection(const vector3<float>& direction) = 0;
    virtual void StartGlobeExplosion(const vector3<float>& point) = 0;
    virtual void StopGlobeExplosion() = 0;

    // ---- models (resource-wrapper instances)
    // Opens the nation's unit model pack and texture pack when none is open; the answer goes back
    // to EndUnitModelLoad so that only what was opened here is closed.
    virtual int BeginUnitModelLoad(int nation) = 0;
    virtual void EndUnitModelLoad(int opened) = 0;
    virtual bool ModelFileExists(const std::string& path) const = 0;
    // Configuration: the test flag and the low-quality unit textures.
    virtual bool IsTestMode() const = 0;
    virtual bool IsLowQualityUnitTextures() const = 0;
    // -1 on failure.
    virtual int LoadObject(const std::string& path, const std::string& textureFolder, int mode) = 0;
    // Null for -1 or an unknown instance.
    virtual CDynamicObject* GetObject(int instance) const = 0;
    virtual void DeleteObject(int instance) = 0;
    virtual void RenderObject(int instance) = 0;

    // ---- effects: CVisualFXManager::CreateEffect; -1 when none starts.
    virtual int CreateEffect(int definition, const vector3<float>& position, const vector3<float>& second,
                             const vector3<float>& a, const vector3<float>& b, const vector3<float>& c, int duration,
                             float scale, std::uint32_t word, bool flag) = 0;
    // The destructor's release of both visual-effect managers (recreated on next use).
    virtual void ReleaseEffectManagers() = 0;

    // ---- sounds
    // Handle of the started sound, -1 none.
    virtual int PlaySound3D(int sound, const vector3<float>& position, int owner, std::uint32_t flags,
                            float volume) = 0;
    virtual void ReleaseSound(int handle) = 0;
    virtual bool IsSoundEnabled() const = 0;
    virtual float GetEffectsVolume() const = 0;
    virtual void SetEffectsVolume(float volume) = 0;

    // ---- cameras: the current scene manager's stack; the stack owns a pushed camera and deletes
    // it when popped.
    virtual void PushCamera(C_Camera* camera) = 0;
    virtual void PopCamera() = 0;
    virtual C_Camera* GetCurrentCamera() const = 0;
    virtual bool WorldToScreen(const C_Camera& camera, const vector3<float>& point, int& x, int& y) const = 0;
    virtual void GetScreenSize(int& width, int& height) const = 0;

    // ---- flags: "Flag%03d.dds" of pack 36; null when missing.
    virtual TRefPtr<CTexture> LoadFlagTexture(int nation) = 0;
    virtual void RenderSprite(C_Sprite2D& sprite) = 0;
};

// The engine-backed services (the game's). Sounds go through the hook the shell installs.
IBattleSceneServices& GetBattleSceneEngineServices();
using BattleSceneSoundHook = int (*)(int sound, const vector3<float>& position, int owner, std::uint32_t flags,
                                     float volume);
void SetBattleSceneSoundHook(BattleSceneSoundHook hook);
