// The map modes of the campaign globe: the selector that switches the globe from the political map
// to one of fourteen information views, its keys and buttons, and the per-frame drawing of the
// chosen view. Everything it reads of the campaign goes through IInformationFilterWorld, so the
// rules run headless with a stand-in world.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Comun/Vector.h"
#include "Services/Singleton.h"

class C_MANTerritory;
class CMANInformationFilterRenderers;

// What the map modes read of the campaign, the camera and the screen, and the few things they
// change outside the globe's colour tables. The base class is the live campaign; tests override.
class IInformationFilterWorld {
public:
    virtual ~IInformationFilterWorld() = default;

    // Campaign.
    virtual int GetPlayerNation() const;
    // Null outside 1..600 or for an empty slot.
    virtual C_MANTerritory* GetTerritory(int id) const;
    // Fog of war for the player.
    virtual bool IsHiddenFromPlayer(const C_MANTerritory* territory) const;
    virtual bool HasRelationState0(int a, int b) const;
    virtual bool HasTreatyWith(int a, int b) const;
    // The player has a spy in the territory.
    virtual bool IsSpiedByPlayer(const C_MANTerritory* territory) const;
    virtual float GetNationCredits(int nation) const;
    // A line of the text table; empty when unknown.
    virtual std::string GetText(int textId) const;
    virtual bool IsPlayerTurn() const;
    virtual bool IsInterfaceBusy() const;
    // The configuration's test flag PRUEBAS.
    virtual bool IsTesting() const;
    virtual bool IsActionPressed(int action) const;

    // Camera and screen. The distance is the current scene camera's eye-to-target distance, which
    // is the globe camera's distance.
    virtual vector3<float> GetCameraEye() const;
    virtual float GetCameraDistance() const;
    virtual float GetMaxCameraDistance() const;
    // The point in screen pixels by the current scene camera; false without a camera.
    virtual bool ProjectToPixels(const vector3<float>& point, float& x, float& y) const;
    virtual int GetScreenWidth() const;
    virtual int GetScreenHeight() const;
    virtual bool GetMousePixels(float& x, float& y) const;
    virtual int GetTerritoryUnderCursor() const;

    // What the filter changes besides the colour tables.
    virtual int GetColouringMode() const;
    virtual void SetColouringMode(int mode);
    virtual void SetFilterButtonPicture(int picture);
    virtual void CloseToolTip();
};

class CMANInformationFilter : public ISingletonStatic<CMANInformationFilter> {
public:
    static constexpr int kModeCount = 14;
    static constexpr int kCycledModes = 8;  // the buttons and number keys reach modes 0..7
    static constexpr int kActionToggle = 74;
    static constexpr int kActionNextTest = 75;
    static constexpr int kActionPreviousTest = 76;
    static constexpr int kActionFirstMode = 81;  // 81..88: modes 0..7
    // The territories' colouring modes the filter chooses.
    static constexpr int kPoliticalColouring = 0;
    static constexpr int kMapModeColouring = 2;

    CMANInformationFilter();
    ~CMANInformationFilter() override;
    CMANInformationFilter(const CMANInformationFilter&) = delete;
    CMANInformationFilter& operator=(const CMANInformationFilter&) = delete;

    // Active with that mode: off; otherwise on with it. Modes outside 0..13 are refused.
    void SelectFilter(int mode);
    // Cycle through modes 0..7: past 7 (next) or below 0 (previous) the filter goes off.
    void NextFilter();
    void PreviousFilter();
    // Back to the political map when a mode shows (the campaign rules ask for it, e.g. when the
    // player's nation changes); nothing while off.
    void TurnOff();
    // Every frame, from the campaign's keyboard handling.
    void ProcessKeys();
    // Every frame, after the globe.
    void Render();
    // The campaign is released: the view goes back to the political map and the renderers drop
    // their cached picture and fonts.
    void ReleaseResources();

    bool IsActive() const { return m_active; }
    int GetMode() const { return m_mode; }
    // The mode's name as the test caption shows it; empty outside 0..13.
    static const char* GetModeName(int mode);

    CMANInformationFilterRenderers& GetRenderers() { return *m_renderers; }
    // Null puts the live campaign back.
    void SetWorld(IInformationFilterWorld* world);
    IInformationFilterWorld& GetWorld() const { return *m_world; }

private:
    void SwitchOff();
    void SwitchOn(int mode);

    bool m_active = false;
    int m_mode = 0;
    IInformationFilterWorld* m_world;
    std::unique_ptr<CMANInformationFilterRenderers> m_renderers;
};
