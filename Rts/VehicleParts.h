// The named parts of a vehicle model, looked up once per unit and then addressed by index. The
// model makers name their dummies exactly as this table does.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Comun/Vector.h"

namespace vehicleparts {

constexpr int kPartCount = 185;

// Indices of the table below (runs of numbered parts give their first index).
enum : int {
    ROOT = 0,
    CHASSIS = 1,
    TURRET = 2,
    CANNON = 3,            // 3..5 barrels of the first cannon
    CANNON_MUZZLE = 6,
    CANNON_B = 7,          // 7..9 barrels of a second cannon
    CANNON_B_MUZZLE = 10,
    MULTI_BARREL = 11,     // 11..20
    MULTI_MUZZLE = 21,     // 21..30
    ANTENNA = 31,
    TRAIL_LEG = 32,        // 32..35 left, left 2, right, right 2
    LEFT_TRACK = 36,
    RIGHT_TRACK = 37,
    HATCH = 38,            // 38, 39
    LEFT_ANCHOR = 40,
    RIGHT_ANCHOR = 41,
    HULL_MG = 42,          // 42..55
    HULL_MG_MUZZLE = 56,   // 56..69
    HULL_MG_END = 70,      // 70..83
    CANNON_FIRE_START = 84,
    CANNON_FIRE_END = 98,
    COAX_MG = 112,         // 112..114
    COAX_MG_MUZZLE = 115,
    COAX_MG_END = 118,
    EXHAUST0_START = 121,
    EXHAUST0_END = 122,
    EXHAUST1_START = 123,
    EXHAUST1_END = 124,
    LEFT_TRACK_FRONT = 125,
    LEFT_TRACK_REAR = 126,
    RIGHT_TRACK_FRONT = 127,
    RIGHT_TRACK_REAR = 128,
    LEFT_WHEEL = 129,      // 129..143
    RIGHT_WHEEL = 144,     // 144..158
    DRIVER_SEAT = 159,
    CO_DRIVER_SEAT = 160,
    PASSENGER_SEAT = 161,  // 161..175
    GUNNER01_SEAT = 176,
    GUNNER00_SEAT = 177,
    GUNNER02_SEAT = 178,
    TOW_HOOK = 179,
    LEFT_TRAIL_SEAT = 180,
    RIGHT_TRAIL_SEAT = 181,
    AA_GUNNER00_SEAT = 182,
    AA_GUNNER01_SEAT = 183,
    COMMANDER_SEAT = 184,
};

constexpr int kMultiBarrels = 10;
constexpr int kHullMGs = 14;
constexpr int kCoaxMGs = 3;
constexpr int kMaxWheelPairs = 15;
constexpr int kPassengerSeats = 15;

// The model root has no name of its own.
constexpr std::array<const char*, kPartCount> kPartNames = {
    nullptr,
    "Chasis", "Torreta", "Canon", "Canon2", "Canon3", "DspCanon", "CanonB", "CanonB2", "CanonB3",
    "DspCanonB", "CanonMult00", "CanonMult01", "CanonMult02", "CanonMult03", "CanonMult04", "CanonMult05",
    "CanonMult06", "CanonMult07", "CanonMult08", "CanonMult09", "DspCanon00", "DspCanon01", "DspCanon02",
    "DspCanon03", "DspCanon04", "DspCanon05", "DspCanon06", "DspCanon07", "DspCanon08", "DspCanon09",
    "Antena", "ApoyoIzq", "ApoyoIzq2", "ApoyoDch", "ApoyoDch2", "CadenaIzq", "CadenaDch", "Escotilla00",
    "Escotilla01", "AnclaIzq", "AnclaDch", "Ametralladora00", "Ametralladora01", "Ametralladora02",
    "Ametralladora03", "Ametralladora04", "Ametralladora05", "Ametralladora06", "Ametralladora07",
    "Ametralladora08", "Ametralladora09", "Ametralladora10", "Ametralladora11", "Ametralladora12",
    "Ametralladora13", "IniDspMet00", "IniDspMet01", "IniDspMet02", "IniDspMet03", "IniDspMet04",
    "IniDspMet05", "IniDspMet06", "IniDspMet07", "IniDspMet08", "IniDspMet09", "IniDspMet10", "IniDspMet11",
    "IniDspMet12", "IniDspMet13", "FinDspMet00", "FinDspMet01", "FinDspMet02", "FinDspMet03", "FinDspMet04",
    "FinDspMet05", "FinDspMet06", "FinDspMet07", "FinDspMet08", "FinDspMet09", "FinDspMet10", "FinDspMet11",
    "FinDspMet12", "FinDspMet13", "IniDspKan00", "IniDspKan01", "IniDspKan02", "IniDspKan03", "IniDspKan04",
    "IniDspKan05", "IniDspKan06", "IniDspKan07", "IniDspKan08", "IniDspKan09", "IniDspKan10", "IniDspKan11",
    "IniDspKan12", "IniDspKan13", "FinDspKan00", "FinDspKan01", "FinDspKan02", "FinDspKan03", "FinDspKan04",
    "FinDspKan05", "FinDspKan06", "FinDspKan07", "FinDspKan08", "FinDspKan09", "FinDspKan10", "FinDspKan11",
    "FinDspKan12", "FinDspKan13", "AmetralladoraCoax00", "AmetralladoraCoax01", "AmetralladoraCoax02",
    "IniDspMetCoax00", "IniDspMetCoax01", "IniDspMetCoax02", "FinDspMetCoax00", "FinDspMetCoax01",
    "FinDspMetCoax02", "IniTubEsc0", "FinTubEsc0", "IniTubEsc1", "FinTubEsc1", "IniCadIzq", "FinCadIzq",
    "IniCadDch", "FinCadDch", "RuedaIzq0", "RuedaIzq1", "RuedaIzq2", "RuedaIzq3", "RuedaIzq4", "RuedaIzq5",
    "RuedaIzq6", "RuedaIzq7", "RuedaIzq8", "RuedaIzq9", "RuedaIzq10", "RuedaIzq11", "RuedaIzq12",
    "RuedaIzq13", "RuedaIzq14", "RuedaDch0", "RuedaDch1", "RuedaDch2", "RuedaDch3", "RuedaDch4", "RuedaDch5",
    "RuedaDch6", "RuedaDch7", "RuedaDch8", "RuedaDch9", "RuedaDch10", "RuedaDch11", "RuedaDch12",
    "RuedaDch13", "RuedaDch14", "Driver00", "Co-Driver00", "Passenger00", "Passenger01", "Passenger02",
    "Passenger03", "Passenger04", "Passenger05", "Passenger06", "Passenger07", "Passenger08", "Passenger09",
    "Passenger10", "Passenger11", "Passenger12", "Passenger13", "Passenger14", "Gunner01", "Gunner00",
    "Gunner02", "Enganche00", "ApoyoIzq00", "ApoyoDch00", "AAAGunner00", "AAAGunner01", "Commander00",
};
static_assert(kPartNames[LEFT_TRACK][0] == 'C' && kPartNames[COMMANDER_SEAT][1] == 'o');

// The wheel pairs a vehicle with nruedas pairs looks up (the record keeps 0..15).
constexpr int ClampWheelPairs(int nruedas) { return nruedas < 0 ? 0 : nruedas > kMaxWheelPairs ? kMaxWheelPairs : nruedas; }

// Whether the table entry at index is one of the wheel pairs a vehicle with the given count uses.
constexpr bool IsUsedPart(int index, int wheelPairs) {
    if (index >= LEFT_WHEEL && index < LEFT_WHEEL + kMaxWheelPairs) return index - LEFT_WHEEL < wheelPairs;
    if (index >= RIGHT_WHEEL && index < RIGHT_WHEEL + kMaxWheelPairs) return index - RIGHT_WHEEL < wheelPairs;
    return index > ROOT && index < kPartCount;
}

// The dummies that count toward a crew when the unit table gives none, the driver first.
constexpr std::array<int, 7> kCrewSeats = {DRIVER_SEAT, COMMANDER_SEAT, GUNNER01_SEAT, GUNNER00_SEAT,
                                           GUNNER02_SEAT, AA_GUNNER00_SEAT, AA_GUNNER01_SEAT};

}  // namespace vehicleparts

// What the first vehicle of a model finds out and every later one reuses: the crew count and the
// wheel rest positions and radii, pair by pair.
struct T_VehicleTypeData {
    std::int32_t crewCount = 0;
    std::vector<vector3<float>> leftWheels;
    std::vector<vector3<float>> rightWheels;
    std::vector<float> wheelRadii;
};
