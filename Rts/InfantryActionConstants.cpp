/*
 * Loads the infantry's building and transport constants from the object manager's table, putting
 * the struct's default in place of any value that is absent or out of range. The two Visit
 * templates tie each float constant's name to its field, default and kind; Read and the check both
 * walk them, so they cover the same floats. Millisecond constants stand outside the templates and
 * are named by hand in both places, so a new one must be added twice. The getters read the table
 * again on each call.
 */
#include "Rts/InfantryActionConstants.h"

#include <cmath>

#include "Rts/FixedDataTables.h"
#include "Rts/ObjectManager.h"
#include "Services/Log.h"

namespace {

// Any takes every finite number, zero and negatives included; Positive must be above zero;
// Milliseconds runs from 0 to just under 4.0e9.
enum class E_Kind { Any, Positive, Milliseconds };

// The value and whether the table's own value was usable.
float ReadValue(const CRTSConstantsLoader& table, const char* name, float fallback, E_Kind kind, bool* usable) {
    *usable = false;
    if (!table.Has(name)) return fallback;
    const float value = table.Get(name, fallback);
    // Stops NaN and infinity for all kinds; for Any it is the only test on the value.
    if (!std::isfinite(value)) return fallback;
    if (kind == E_Kind::Positive && !(value > 0.0f)) return fallback;
    // The upper bound keeps the value below 2^32 (about 4.29e9), so that the cast in ReadMs fits
    // an unsigned 32-bit integer.
    if (kind == E_Kind::Milliseconds && !(value >= 0.0f && value < 4.0e9f)) return fallback;
    *usable = true;
    return value;
}

// Visits every constant with its field, default and kind.
template <typename Visit>
void VisitBuilding(T_InfantryBuildingConstants& c, Visit&& visit) {
    // A fresh struct supplies the defaults, because c may already hold values from an earlier
    // read.
    const T_InfantryBuildingConstants d;
    visit("MINIMAL_DIST_DOOR", c.minimalDistDoor, d.minimalDistDoor, E_Kind::Positive);
    visit("MAX_DIST_DOOR", c.maxDistDoor, d.maxDistDoor, E_Kind::Positive);
    visit("SPEED_GO_DOOR", c.speedGoDoor, d.speedGoDoor, E_Kind::Positive);
    visit("SPEED_OPEN_DOOR", c.speedOpenDoor, d.speedOpenDoor, E_Kind::Positive);
    visit("SPEED_CROSS_DOOR", c.speedCrossDoor, d.speedCrossDoor, E_Kind::Positive);
    visit("SPEED_ACTION_DOOR", c.speedActionDoor, d.speedActionDoor, E_Kind::Positive);
    visit("SPEED_ACTION_WINDOW", c.speedActionWindow, d.speedActionWindow, E_Kind::Positive);
    visit("MINIMAL_DIST_OUTSIDE_POINT", c.minimalDistOutsidePoint, d.minimalDistOutsidePoint, E_Kind::Positive);
    visit("BUILDING_FADE_SPEED", c.buildingFadeSpeed, d.buildingFadeSpeed, E_Kind::Positive);
}

template <typename Visit>
void VisitTransport(T_InfantryTransportConstants& c, Visit&& visit) {
    const T_InfantryTransportConstants d;
    visit("MAX_DIST_GET_ON_TRANSPORT", c.maxDistGetOnTransport, d.maxDistGetOnTransport, E_Kind::Any);
    visit("TRANSPORT_FADE_SPEED", c.transportFadeSpeed, d.transportFadeSpeed, E_Kind::Positive);
    visit("TRANSPORT_DROP_DISTANCE", c.transportDropDistance, d.transportDropDistance, E_Kind::Positive);
    visit("TRANSPORT_DROP_SEMIANGLE", c.transportDropSemiangle, d.transportDropSemiangle, E_Kind::Any);
    visit("DISTANCE_TO_AVOID_BULLET", c.distanceToAvoidBullet, d.distanceToAvoidBullet, E_Kind::Positive);
    visit("MAX_DISTANCE_TO_COVER_OBJECT", c.maxDistanceToCoverObject, d.maxDistanceToCoverObject, E_Kind::Any);
    visit("TIME_TO_LAUNCH_BULLET_IN_COVER", c.timeToLaunchBulletInCover, d.timeToLaunchBulletInCover, E_Kind::Any);
}

void ReadMs(const CRTSConstantsLoader& t, const char* name, std::uint32_t& field, std::uint32_t fallback,
            bool* usable) {
    // The cast drops fractions: 250.9 becomes 250. Values pass through float, so whole numbers
    // above 16,777,216 may be rounded.
    field = static_cast<std::uint32_t>(ReadValue(t, name, static_cast<float>(fallback), E_Kind::Milliseconds, usable));
}

}  // namespace

void T_InfantryBuildingConstants::Read(const CRTSConstantsLoader& t) {
    // ReadValue needs somewhere to put its verdict, but loading ignores it;
    // CheckInfantryActionConstants is what reports unusable values.
    bool usable;
    VisitBuilding(*this, [&](const char* name, float& field, float fallback, E_Kind kind) {
        field = ReadValue(t, name, fallback, kind, &usable);
    });
    const T_InfantryBuildingConstants d;
    ReadMs(t, "TIME_COORDINATE_OPEN_DOOR", timeCoordinateOpenDoor, d.timeCoordinateOpenDoor, &usable);
    ReadMs(t, "TIME_TURN_TO_WINDOW", timeTurnToWindow, d.timeTurnToWindow, &usable);
}

void T_InfantryTransportConstants::Read(const CRTSConstantsLoader& t) {
    bool usable;
    VisitTransport(*this, [&](const char* name, float& field, float fallback, E_Kind kind) {
        field = ReadValue(t, name, fallback, kind, &usable);
    });
    const T_InfantryTransportConstants d;
    ReadMs(t, "MAX_TIME_WAITING_APPROACH", maxTimeWaitingApproach, d.maxTimeWaitingApproach, &usable);
}

T_InfantryBuildingConstants GetInfantryBuildingConstants() {
    T_InfantryBuildingConstants c;
    // The object manager must exist before this is called.
    c.Read(RTSObjectManager::GetInstancePtr()->GetConstants());
    return c;
}

T_InfantryTransportConstants GetInfantryTransportConstants() {
    T_InfantryTransportConstants c;
    c.Read(RTSObjectManager::GetInstancePtr()->GetConstants());
    return c;
}

// Logs a warning for each constant the table fails to supply in usable form and returns how many
// there were. It changes neither the table nor any constants in use.
int CheckInfantryActionConstants(const CRTSConstantsLoader& table) {
    int bad = 0;
    const auto check = [&](const char* name, float fallback, E_Kind kind) {
        bool usable;
        ReadValue(table, name, fallback, kind, &usable);
        // Judged by the flag and not by comparing values, so a table entry that happens to equal
        // the default is not reported.
        if (usable) return;
        ++bad;
        if (!table.Has(name))
            ZR_LOG(LOG_LEVEL_WARNING, "CRTSConstantsLoader::Get", "Constante %s ausente: se usa %f", name,
                   static_cast<double>(fallback));
        else
            ZR_LOG(LOG_LEVEL_WARNING, "CRTSConstantsLoader::Get", "Constante %s = %f no valida: se usa %f", name,
                   static_cast<double>(table.Get(name, fallback)), static_cast<double>(fallback));
    };
    // Never read from the table, so b keeps its defaults. That is why its millisecond fields can
    // serve as fallbacks below, and the same goes for t.
    T_InfantryBuildingConstants b;
    VisitBuilding(b, [&](const char* name, float&, float fallback, E_Kind kind) { check(name, fallback, kind); });
    check("TIME_COORDINATE_OPEN_DOOR", static_cast<float>(b.timeCoordinateOpenDoor), E_Kind::Milliseconds);
    check("TIME_TURN_TO_WINDOW", static_cast<float>(b.timeTurnToWindow), E_Kind::Milliseconds);
    T_InfantryTransportConstants t;
    VisitTransport(t, [&](const char* name, float&, float fallback, E_Kind kind) { check(name, fallback, kind); });
    check("MAX_TIME_WAITING_APPROACH", static_cast<float>(t.maxTimeWaitingApproach), E_Kind::Milliseconds);
    return bad;
}
