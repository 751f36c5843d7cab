// The aircraft's part table: the model node names an aircraft looks up once and then addresses by
// index. Models for aircraft carry these names; a node a model lacks leaves its entry empty.
#pragma once

#include <array>
#include <string_view>

namespace aircraftparts {

inline constexpr int kPartCount = 166;

// First entries of each group of the table.
enum : int {
    kRoot = 0,
    kChassis = 1,
    kFirstGunNode = 2,  // turrets and cannons, in the order the set-up finds them
    kGunNodeCount = 50,
    kRudder = 52,       // five each
    kLeftAileron = 57,
    kRightAileron = 62,
    kElevator = 67,
    kPropeller = 72,    // four
    kDoor = 76,
    kJumpPoint = 77,
    kLeftBayDoor = 78,  // four each
    kRightBayDoor = 82,
    kBomb = 86,         // four
    kLeftEngineStart = 90,
    kLeftEngineEnd = 91,
    kRightEngineStart = 92,
    kRightEngineEnd = 93,
    kLeftWingTip = 94,
    kRightWingTip = 95,
    kGun = 96,          // fourteen each from here on
    kGunBreech = 110,
    kGunMuzzle = 124,
    kCannonBreech = 138,
    kCannonMuzzle = 152,
    kBarrels = 14,
    kSurfaceNodes = 5,
    kPropellers = 4,
    kBayDoors = 4,
    kBombs = 4,
};

// The node name of each entry; empty where the name is not fixed (root, gun nodes).
inline constexpr std::array<std::string_view, kPartCount> kAircraftPartNames = {
    // 0 root, 1 chassis, 2..51 turret and cannon nodes (named by kAircraftGunNodePatterns)
    "", "Chasis",
    "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "",
    "Timon0", "Timon1", "Timon2", "Timon3", "Timon4",
    "AleronIzq0", "AleronIzq1", "AleronIzq2", "AleronIzq3", "AleronIzq4",
    "AleronDch0", "AleronDch1", "AleronDch2", "AleronDch3", "AleronDch4",
    "Elevadores0", "Elevadores1", "Elevadores2", "Elevadores3", "Elevadores4",
    "Helice0", "Helice1", "Helice2", "Helice3",
    "Puerta00", "Paraca00",
    "TrampillaIzq0", "TrampillaIzq1", "TrampillaIzq2", "TrampillaIzq3",
    "TrampillaDch0", "TrampillaDch1", "TrampillaDch2", "TrampillaDch3",
    "Bomba0", "Bomba1", "Bomba2", "Bomba3",
    "IniMotorIzq0", "FinMotorIzq0", "IniMotorDch0", "FinMotorDch0", "FinAlaIzq", "FinAlaDch",
    "Ametralladora00", "Ametralladora01", "Ametralladora02", "Ametralladora03", "Ametralladora04", "Ametralladora05", "Ametralladora06",
    "Ametralladora07", "Ametralladora08", "Ametralladora09", "Ametralladora10", "Ametralladora11", "Ametralladora12", "Ametralladora13",
    "IniDspMet00", "IniDspMet01", "IniDspMet02", "IniDspMet03", "IniDspMet04", "IniDspMet05", "IniDspMet06",
    "IniDspMet07", "IniDspMet08", "IniDspMet09", "IniDspMet10", "IniDspMet11", "IniDspMet12", "IniDspMet13",
    "FinDspMet00", "FinDspMet01", "FinDspMet02", "FinDspMet03", "FinDspMet04", "FinDspMet05", "FinDspMet06",
    "FinDspMet07", "FinDspMet08", "FinDspMet09", "FinDspMet10", "FinDspMet11", "FinDspMet12", "FinDspMet13",
    "IniDspKan00", "IniDspKan01", "IniDspKan02", "IniDspKan03", "IniDspKan04", "IniDspKan05", "IniDspKan06",
    "IniDspKan07", "IniDspKan08", "IniDspKan09", "IniDspKan10", "IniDspKan11", "IniDspKan12", "IniDspKan13",
    "FinDspKan00", "FinDspKan01", "FinDspKan02", "FinDspKan03", "FinDspKan04", "FinDspKan05", "FinDspKan06",
    "FinDspKan07", "FinDspKan08", "FinDspKan09", "FinDspKan10", "FinDspKan11", "FinDspKan12", "FinDspKan13",
};

// Gun nodes: "Torreta%02d" and "TorretaA%02d" (azimuth limited) turrets and "AmetralladoraA%02d"
// loose cannons for 00..09; cannons "Ametralladora%02d" 00..09 inside a turret; barrels are a
// breech and a muzzle ("IniDspMet%02d"/"FinDspMet%02d", "IniDspKan%02d"/"FinDspKan%02d", 00..13).
inline constexpr std::string_view kTurretPrefix = "Torreta";
inline constexpr std::string_view kLimitedTurretPrefix = "TorretaA";
inline constexpr std::string_view kLooseCannonPrefix = "AmetralladoraA";
inline constexpr std::string_view kCannonPrefix = "Ametralladora";
inline constexpr int kTurretSlots = 10;
inline constexpr int kCannonSlots = 10;
// The most parts of each kind the set-up can find on one model: a turret of each prefix per slot,
// a loose cannon per slot, a fixed barrel of each kind per barrel entry, an engine per propeller.
// A snapshot listing more fails its read.
inline constexpr int kMaxTurrets = 2 * kTurretSlots;
inline constexpr int kMaxLooseCannons = kTurretSlots;
inline constexpr int kMaxFixedGuns = 2 * kBarrels;
inline constexpr int kMaxMotors = kPropellers;
// Parents under which a barrel is fixed in the fuselage.
inline constexpr std::string_view kFuselageNodes[2] = {"Chasis", "Cuerpo"};

// The entry of a fixed name; -1 for a name the table does not hold.
constexpr int FindAircraftPart(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kPartCount; ++i)
        if (kAircraftPartNames[i] == name) return i;
    return -1;
}

static_assert(FindAircraftPart("Timon0") == kRudder);
static_assert(FindAircraftPart("Helice0") == kPropeller);
static_assert(FindAircraftPart("Paraca00") == kJumpPoint);
static_assert(FindAircraftPart("Bomba0") == kBomb);
static_assert(FindAircraftPart("FinAlaDch") == kRightWingTip);
static_assert(FindAircraftPart("Ametralladora00") == kGun);
static_assert(FindAircraftPart("IniDspMet00") == kGunBreech);
static_assert(FindAircraftPart("FinDspKan13") == kPartCount - 1);

}  // namespace aircraftparts
