// What the battle keys, the picking and the selection need from the application above them:
// the key actions, the cursor and the drag box, the game camera's mode, the voice lines and the
// army switch. The defaults answer as a battle without a player would (nothing held, nothing
// heard); the game installs its own at start-up.
#pragma once

#include <cstdint>

#include "Comun/Vector.h"
#include "Rts/TimeOfDay.h"

class CRTSBaseObject;

class IBattleKeyServices {
public:
    virtual ~IBattleKeyServices() = default;

    // The application's record of an action: down now / pressed in this frame.
    virtual bool IsActionHeld(int action) const {
        (void)action;
        return false;
    }
    virtual bool IsActionPressed(int action) const {
        (void)action;
        return false;
    }
    // Sets the down flag of an action, as if its key were held (camera sequences).
    virtual void SetActionHeld(int action) { (void)action; }
    // A key polled into its own entry past the bindings (the same entry for the same code);
    // -1 when there is no key table.
    virtual int RegisterKey(int virtualKey) {
        (void)virtualKey;
        return -1;
    }

    // The cursor in window pixels.
    virtual void GetCursorPosition(int* x, int* y) const { *x = 0, *y = 0; }
    // The battle interface's drag rectangle; false while nothing is dragged.
    virtual bool GetDragBox(int* x0, int* y0, int* x1, int* y1) const {
        (void)x0, (void)y0, (void)x1, (void)y1;
        return false;
    }
    // The game camera's mode (3: it follows a unit) and the unit it follows.
    virtual int GetCameraMode() const { return 0; }
    virtual const void* GetFollowedUnit() const { return nullptr; }
    // The camera follows the unit in mode 3; false when it cannot (then nothing changes).
    virtual bool FollowWithCamera(CRTSBaseObject* unit) {
        (void)unit;
        return false;
    }
    // The camera goes back to the mode it had before it followed a unit.
    virtual void RestorePreviousCameraMode() {}
    // The point the game camera looks at; a jump to a world point (or to the middle of the
    // player's selection) that keeps the eye's standing offset.
    virtual vector3<float> GetCameraLookAt() const { return {}; }
    virtual void LookAt(const vector3<float>& point) { (void)point; }
    virtual void LookAtSelection() {}
    // The binoculars: the free camera (mode 2) stands at the point and keeps the view's turn.
    virtual void ViewFromPoint(const vector3<float>& eye) { (void)eye; }
    // The animated cursor of that id of the cursor table (the context cursor, the orders' can /
    // cannot pairs).
    virtual void SetCursor(int kind) { (void)kind; }

    // One voice line of first..last (last -1: first alone).
    virtual void PlayVoice(int first, int last) { (void)first, (void)last; }
    // The application control's player army (the unit placement reads it back), then in a network
    // game the network control, and the battle interface's panels when the id is not -1.
    virtual void SetPlayerArmy(int army) { (void)army; }

    // Test keys: the sun's angle, the hour of the day, the terrain's field operations.
    virtual float GetSunAngle() const { return CRTSTimeOfDay::Get().GetSunAngle(); }
    virtual void SetSunAngle(float radians) { CRTSTimeOfDay::Get().SetSunAngle(radians); }
    virtual void SetDayHour(float hour) { CRTSTimeOfDay::Get().SetHour(hour); }
    // The map's sun (its lens flare and light).
    virtual void SetMapSun(bool on) { (void)on; }
    virtual void FieldOperation(int operation) { (void)operation; }
    virtual void SetLandscapeObjectsVisible(bool visible) { (void)visible; }
    virtual void InfluenceMapDebugStep() {}
};

// The installed services; the defaults until the game installs its own. Not owned.
IBattleKeyServices& BattleKeyServices();
void SetBattleKeyServices(IBattleKeyServices* services);

// Army ids run 0..6.
constexpr int kMaxArmyId = 6;
// The army after current that the object manager has: current + 1, + 2, ...; past 6 a
// single-player game goes on from 0, a network game answers -1. -1 when there is none.
int NextPlayerArmyId(int current, bool networkGame);
