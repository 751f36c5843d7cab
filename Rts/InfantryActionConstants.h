// The tuning values of soldiers entering buildings and riding transports, read from the battle
// constants with built-in defaults. A missing value takes its default; a rate of zero or less
// (a fade speed that would keep a soldier fading forever) takes the default too. The battle load
// logs each such value once (CheckInfantryActionConstants).
#pragma once

#include <cstdint>

class CRTSConstantsLoader;

struct T_InfantryBuildingConstants {
    float minimalDistDoor = 0.65f;        // MINIMAL_DIST_DOOR
    float maxDistDoor = 2.0f;             // MAX_DIST_DOOR
    float speedGoDoor = 0.002f;           // SPEED_GO_DOOR, metres a millisecond
    float speedOpenDoor = 0.001f;         // SPEED_OPEN_DOOR
    float speedCrossDoor = 0.002f;        // SPEED_CROSS_DOOR
    float speedActionDoor = 0.0025f;      // SPEED_ACTION_DOOR, opening a millisecond
    float speedActionWindow = 0.002f;     // SPEED_ACTION_WINDOW
    float minimalDistOutsidePoint = 0.8f; // MINIMAL_DIST_OUTSIDE_POINT
    float buildingFadeSpeed = 1.0f;       // BUILDING_FADE_SPEED, opacity a second
    std::uint32_t timeCoordinateOpenDoor = 900;  // TIME_COORDINATE_OPEN_DOOR, ms
    std::uint32_t timeTurnToWindow = 2000;       // TIME_TURN_TO_WINDOW, ms

    void Read(const CRTSConstantsLoader& table);
};

struct T_InfantryTransportConstants {
    float maxDistGetOnTransport = 3.0f;      // MAX_DIST_GET_ON_TRANSPORT, metres
    float transportFadeSpeed = 1.0f;         // TRANSPORT_FADE_SPEED, opacity a second
    float transportDropDistance = 1.5f;      // TRANSPORT_DROP_DISTANCE, metres a passenger
    float transportDropSemiangle = 60.0f;    // TRANSPORT_DROP_SEMIANGLE, whole degrees
    float distanceToAvoidBullet = 6.0f;      // DISTANCE_TO_AVOID_BULLET
    float maxDistanceToCoverObject = 30.0f;  // MAX_DISTANCE_TO_COVER_OBJECT
    float timeToLaunchBulletInCover = 3.0f;  // TIME_TO_LAUNCH_BULLET_IN_COVER, seconds
    std::uint32_t maxTimeWaitingApproach = 20000;  // MAX_TIME_WAITING_APPROACH, ms

    void Read(const CRTSConstantsLoader& table);
};

// The values of the battle's constants table (the object manager's).
T_InfantryBuildingConstants GetInfantryBuildingConstants();
T_InfantryTransportConstants GetInfantryTransportConstants();
// Logs every value above that the table lacks or holds unusable; how many there were.
int CheckInfantryActionConstants(const CRTSConstantsLoader& table);
