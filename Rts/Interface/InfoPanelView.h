// What the info panel and its widgets read of the battle and how they draw: a plain view of a unit
// taken each frame, the source that hands out the selection and the player's army, and the drawing
// back end (render targets, 2D sprites, glyph text, label textures). The battle implements both
// over the object manager and the video device; tests put in their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"

class C_RTSBaseUnit;
class C_Sprite2D;

// A unit as the panel shows it.
struct T_PanelUnit {
    int id = -1;
    int model = -1;
    int nation = 0;
    int unitClass = 0;  // 0 infantry, 1 vehicle, 2 air, 4 naval
    int unitType = 0;
    int state = 0;
    int category = 5;  // roster category 0..6
    bool destroyed = false;
    bool hero = false;
    bool hiddenFlag = false;  // infantry of the hidden kinds
    bool general = false;
    int commanded = 0;  // units under a general
    bool inMap = true;  // aircraft
    bool hasGoals = false;
    float life = 100.0f, experience = 0.0f, fuel = 100.0f, ammunition = 100.0f, morale = 100.0f;
    float power = 0.0f, basePower = 0.0f;  // weapon 0: with bonuses, the unit's own
    float range = 0.0f, baseRange = 0.0f;
    float armour = 0.0f, baseArmour = 0.0f;
    float speed = 0.0f;  // km/h
    float engage = 0.0f;
    int group = -1;
    float reload = 1.0f;  // weapon 0, 0..1
    bool hit = false;     // hit at least once
    std::uint32_t lastHit = 0;

    bool IsAir() const { return unitClass == 2; }
    bool IsNaval() const { return unitClass == 4; }
    bool IsInfantry() const { return unitClass == 0; }
    // Hit less than window ms before now (battle clock).
    bool HitWithin(std::uint32_t now, std::uint32_t window) const { return hit && now - lastHit < window; }
};

class IRTSInfoPanelSource {
public:
    virtual ~IRTSInfoPanelSource() = default;
    // The selection in order: members, sub-group members, generals then their units.
    virtual void GetSelection(std::vector<T_PanelUnit>& out) = 0;
    // The local player's army in its order; false when there is no player army.
    virtual bool GetRoster(std::vector<T_PanelUnit>& out) = 0;
    virtual int GetPlayerNation() = 0;
    virtual std::uint32_t GetBattleTime() = 0;
    // Whether the unit record of a model exists and its master was loaded for this battle.
    virtual bool IsModelInBattle(int model) = 0;
    // The unit's name text, or null when the text table lacks it.
    virtual const char* GetText(int id) = 0;
    // Keeps only the selected units of those types; nothing changes when none match.
    virtual void NarrowSelection(const std::vector<int>& types) = 0;
    virtual C_RTSBaseUnit* ResolveUnit(int id) = 0;
};

class IRTSPanelCanvas {
public:
    virtual ~IRTSPanelCanvas() = default;
    virtual TRefPtr<CTexture> LoadTexture(const std::string& path) = 0;
    virtual TRefPtr<CTexture> CreateTarget(int width, int height, std::int32_t format, const char* name) = 0;
    // False when the target cannot be made current: that redraw is skipped.
    virtual bool SetTarget(const TRefPtr<CTexture>& target) = 0;
    virtual void RestoreTarget() = 0;
    virtual void Clear(std::uint32_t colour) = 0;
    virtual void Draw(C_Sprite2D& sprite) = 0;
    // Glyph-font text at (x, y) fractions of the current target.
    virtual void DrawText(float x, float y, const char* text, float size, std::uint32_t colour) = 0;
    // A label rasterised into a texture: aspect receives the text's width / height, u1 and v1 the
    // texel corner the text ends at. Null when it cannot be made.
    virtual TRefPtr<CTexture> MakeLabel(const char* text, int pointSize, std::uint32_t colour, const char* face,
                                        float* aspect, float* u1, float* v1) = 0;
    virtual float GetScreenAspect() = 0;  // width / height
};

// The battle's source and back end.
IRTSInfoPanelSource& BattleInfoPanelSource();
IRTSPanelCanvas& VideoPanelCanvas();

// The picture tint of a unit hit t ms ago (0 <= t < 1200): red fading to grey.
std::uint32_t PanelHitColour(std::uint32_t sinceHit);
// The colour of the unit counts drawn on the selector's and roster's buttons.
std::uint32_t PanelNumberColour();
