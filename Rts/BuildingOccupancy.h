// What a building offers the soldiers who enter it: its doors and window slots (from the model's
// door and window dummies), who holds which slot, the opening of doors and windows, and the bodies
// left hanging in windows. Occupants are kept by unit id so that a deleted soldier never dangles.
#pragma once

#include "Comun/Vector.h"

// A door of the building: the point in its opening, its outward normal and the cell in front.
struct T_BuildingDoor {
    vector3<float> point{};
    vector3<float> normal{0.0f, 0.0f, 1.0f};
    int outsideX = -1;
    int outsideZ = -1;
    bool bare = false;     // a doorway without leaves: always open
    float angle = 0.0f;    // how far the leaves are open (radians, 0 closed)
};

// A window slot: where a soldier stands to see and fire.
struct T_BuildingWindow {
    vector3<float> position{};                   // centre of the opening
    vector3<float> direction{0.0f, 0.0f, 1.0f};  // out of the window, unit length
    float width = 1.0f;
    float halfArc = 1.5707964f;                  // half the horizontal firing arc
    float height = 0.0f;                         // above the ground
    float angle = 0.0f;                          // opening of the panes (radians, 0 closed)
    int occupant = -1;                           // unit id of the soldier posted here
    int body = -1;                               // unit id of a soldier who died here
};

// Who asks a building to let him in.
struct T_BuildingEntrant {
    int unitId = -1;
    int nation = -1;
    bool armed = true;
    bool mortar = false;
};

// Slot codes besides window indices.
enum : int {
    BUILDING_SLOT_NONE = -1,
    BUILDING_SLOT_INSIDE = -2,         // inside without a window, hidden
    BUILDING_SLOT_INSIDE_CLOSED = -3,  // inside while the building closes its windows
};

namespace buildingopenings {
// Leaves turn at most this far; a door counts as open once within its band.
constexpr float kLeafOpen = 0.7853982f;
constexpr float kDoorOpenLow = 0.68539816f;
constexpr float kDoorOpenHigh = 0.8853982f;
// Door and window dummies of a building model ("PuertaIzq%02d" ...).
constexpr int kMaxDoors = 10;
constexpr int kMaxWindows = 50;
constexpr const char* kLeftDoor = "PuertaIzq%02d";
constexpr const char* kRightDoor = "PuertaDch%02d";
constexpr const char* kLeftWindow = "VentanaIzq%02d";
constexpr const char* kRightWindow = "VentanaDch%02d";
}  // namespace buildingopenings
