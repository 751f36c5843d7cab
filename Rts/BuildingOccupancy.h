// What a building offers the soldiers who enter it: its doors and window slots (from the model's
// door and window dummies), who holds which slot, the opening of doors and windows, and the bodies
// left hanging in windows. Occupants are kept by unit id so that a deleted soldier never dangles.
#pragma once

#include <cstdint>

#include "Comun/Quaternion.h"
#include "Comun/Vector.h"
#include "Rts/UnitHandle.h"
#include "Serialization/Descriptor.h"

class CDynamicObject;
class C_RTSBuilding;

// One leaf of a door, window or shutter: a node of the building's model that turns about its
// vertical axis. Null nodes: the opening has no such leaf (or the model was replaced).
struct T_BuildingLeaf {
    CDynamicObject* node = nullptr;
    CDynamicObject* lod1 = nullptr;     // the node of the same name in detail level 1
    _TQUATERNION rest;                  // local rotation when closed
    vector3<float> position{};          // world pivot
    vector3<float> direction{0.0f, 0.0f, 1.0f};
    bool left = true;                   // "Izq" leaves
    float sign = 1.0f;                  // -1 for door leaves
    bool IsPresent() const { return node != nullptr; }
};

// A door of the building: the point in its opening, its outward normal and the cell in front.
struct T_BuildingDoor {
    vector3<float> point{};
    vector3<float> normal{0.0f, 0.0f, 1.0f};
    int outsideX = -1;
    int outsideZ = -1;
    bool bare = false;     // a doorway without leaves: always open
    float angle = 0.0f;    // how far the leaves are open (radians, 0 closed)
    T_BuildingLeaf leaves[2];  // left, right
};

// A window slot: where a soldier stands to see and fire. Snapshots carry the soldier posted here
// and the soldier whose body hangs in the opening.
struct INF_VENTANA {
    vector3<float> position{};                   // centre of the opening
    vector3<float> direction{0.0f, 0.0f, 1.0f};  // out of the window, unit length
    float width = 1.0f;
    float halfArc = 1.5707964f;                  // half the horizontal firing arc
    float height = 0.0f;                         // above the ground
    float angle = 0.0f;                          // opening of the panes (radians, 0 closed)
    float shutterAngle = 0.0f;                   // opening of the shutters (radians)
    int shutterIndex = -1;                       // the shutter pair of this window, -1 none
    int occupant = -1;                           // unit id of the soldier posted here
    int body = -1;                               // unit id of a soldier who died here
    RTSUnitHandle occupantHandle;                // the same soldiers, as weak handles
    RTSUnitHandle bodyHandle;
    T_BuildingLeaf leaves[2];                    // window leaves, left and right
    T_BuildingLeaf shutters[2];                  // shutter leaves, left and right
};
using T_BuildingWindow = INF_VENTANA;

// A door leaf, window pane or shutter as an object of the battle snapshot: the opening of its
// building it turns with and its side. Its angle is the opening's, signed the way the leaf turns;
// a shutter whose window number has no window keeps an angle of its own.
class PUERTA_VENTANA : public CSerializable<PUERTA_VENTANA> {
public:
    enum class EKind : std::uint8_t { Door, Window, Shutter };
    // opening: the door index or window slot (for a shutter its window's slot, -1 for none).
    PUERTA_VENTANA(C_RTSBuilding* building, EKind kind, int opening, bool left)
        : m_building(building), m_kind(kind), m_opening(opening), m_left(left) {}
    PUERTA_VENTANA(const PUERTA_VENTANA&) = delete;
    PUERTA_VENTANA& operator=(const PUERTA_VENTANA&) = delete;

    C_RTSBuilding* GetBuilding() const { return m_building; }
    EKind GetKind() const { return m_kind; }
    int GetOpening() const { return m_opening; }
    bool IsLeft() const { return m_left; }
    float GetOwnAngle() const { return m_ownAngle; }
    void SetOwnAngle(float angle) { m_ownAngle = angle; }

private:
    C_RTSBuilding* m_building;
    EKind m_kind;
    int m_opening;
    bool m_left;
    float m_ownAngle = 0.0f;
};

ZR_DECLARE_CLASS_DESCRIPTION(INF_VENTANA);
ZR_DECLARE_CLASS_DESCRIPTION(PUERTA_VENTANA);

// A soldier inside without a window (or an attacker fighting his way in).
struct T_BuildingInside {
    int unitId = -1;
    RTSUnitHandle handle;
    bool armed = true;
    bool mortar = false;
};

// Who asks a building to let him in.
struct T_BuildingEntrant {
    int unitId = -1;
    int nation = -1;
    bool armed = true;
    bool mortar = false;
    const CRTSBaseObject* object = nullptr;  // the soldier himself; null for a bare id
};

// Slot codes besides window indices.
enum : int {
    BUILDING_SLOT_NONE = -1,
    BUILDING_SLOT_INSIDE = -2,         // inside without a window, hidden
    BUILDING_SLOT_ATTACKER = -3,       // an enemy admitted to fight his way in
};

// What the soldiers at the windows are told about their building.
enum : int {
    BUILDING_SITUATION_OPEN = 0,
    BUILDING_SITUATION_CLOSED = 1,
    BUILDING_SITUATION_ASSAULT_OVER = 2,
    BUILDING_SITUATION_ASSAULT = 3,
};

// A unit of a building's records by its weak handle, else by its id (records made from a bare id);
// null once gone.
C_RTSBaseUnit* BuildingResolve(int unitId, const RTSUnitHandle& handle);

// The weak handle of an entering soldier; unset for one the object manager does not hold (a bare
// id), which is then kept by its id alone.
RTSUnitHandle BuildingHandleOf(const CRTSBaseObject* object);

// Turns the leaves of a door or window to its opening angles.
void BuildingPoseDoor(const T_BuildingDoor& door);
void BuildingPoseWindow(const T_BuildingWindow& window);

namespace buildingopenings {
// Leaves turn at most this far; a door counts as open once within its band.
constexpr float kLeafOpen = 0.7853982f;
constexpr float kShutterOpen = 1.4835299f;
constexpr float kDoorOpenLow = 0.68539816f;
constexpr float kDoorOpenHigh = 0.8853982f;
// Door and window dummies of a building model ("PuertaIzq%02d" ...).
constexpr int kMaxDoors = 10;
constexpr int kMaxWindows = 50;
constexpr const char* kLeftDoor = "PuertaIzq%02d";
constexpr const char* kRightDoor = "PuertaDch%02d";
constexpr const char* kLeftWindow = "VentanaIzq%02d";
constexpr const char* kRightWindow = "VentanaDch%02d";
constexpr const char* kLeftShutter = "ContraVentanaIzq%02d";
constexpr const char* kRightShutter = "ContraVentanaDch%02d";
constexpr const char* kChimney = "Chimenea%02d";
constexpr const char* kBlades = "Aspas%02d";
constexpr int kMaxChimneys = 12;
constexpr int kMaxBlades = 5;
// Fill order sectors: twelve of 30 degrees.
constexpr float kFillSector = 0.5235988f;
constexpr int kFillSectors = 12;
}  // namespace buildingopenings
