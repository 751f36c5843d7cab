// The campaign's battle units on the battle map (RTSObjectManager::InitUnitsFromMGRData): the
// hand-over record's entries, nation by nation, spread around their nation's entry point, ships on
// the naval points, towed guns with their crew, paratroopers loaded into their aircraft. Each
// entry keeps the id of the unit made from it, which the write-back reads at the battle's end.
#pragma once

#include <cstdint>

#include "Rts/Mapa.h"

class CRandomizer;

// The record's nations are walked 0..7; only 0..6 have a unit texture pack of their own.
constexpr int kCampaignNationSlots = 8;
constexpr int kNationsWithUnitPack = 7;
// Unit table ids.
constexpr int kUnitModelSlots = 1000;
// The unit type of an aerial transport, which carries the nation's paratroopers.
constexpr int kAerialTransportType = 31;
// The unit state of a paratrooper carried by its aircraft.
constexpr int kCarriedParatrooperState = 19;
// Where a paratrooper waits whose aircraft is not there.
constexpr float kOffMapCoordinate = -10000.0f;

// The heading from a side's start position towards the centre of a sizeX x sizeZ map.
float SideHeadingTowardCentre(const float position[3], int sizeX, int sizeZ);

// One nation's spread around its start cell. Every attempt of the nation widens the square by one
// cell (it starts at the nation's entry count and never shrinks) up to kMaxRadius; a cell is drawn
// as dx then dz, each output mod (2r + 1), from the given generator. A footprint that fits nowhere
// within kMaxAttempts draws falls back to the passable cell nearest the start cell.
class CSpreadPlacement {
public:
    static constexpr int kMaxRadius = 1024;
    static constexpr int kMaxAttempts = 4096;

    CSpreadPlacement(C_Mapa::T_Cell start, int radius) : m_start(start), m_radius(radius) {}

    // False (with a log line) when the map has no passable cell for the footprint at all.
    bool Place(const C_Mapa& map, const C_Mapa::T_Footprint& footprint, CRandomizer& random, C_Mapa::T_Cell* out);
    int GetRadius() const { return m_radius; }
    C_Mapa::T_Cell GetStart() const { return m_start; }

private:
    C_Mapa::T_Cell m_start;
    int m_radius;
};
