/*
 * Turns the campaign's hand-over record into units on the battle map. InitUnitsFromMGRData walks
 * the nations and their entries in order, finds each nation's start and heading, and lets one
 * CSpreadPlacement per nation pick cells from the global random generator. Ships take their
 * position from the naval placement instead, and transported entries wait off the map until they
 * board. Each created unit's id is stored in its entry. Because draws, the growing radius and the
 * ship counter carry over from entry to entry, the order of the steps affects where later units
 * land.
 */
#include "Rts/CampaignUnits.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "Rts/BattleObjectsFile.h"
#include "Rts/MapPointsManager.h"
#include "Rts/ObjectManager.h"
#include "Rts/ScriptExport.h"
#include "Services/Log.h"

using battle_objects::GunCrewModel;
using battle_objects::IsCrewedGun;
using battle_objects::IsShipModel;

// On a 200 x 100 map the centre is (100, 0, 50), so a start at (20, 0, 50) gives the vector (80,
// 0, 0), whose angle is returned.
float SideHeadingTowardCentre(const float position[3], int sizeX, int sizeZ) {
    const vector3<float> toCentre{static_cast<float>(sizeX) * 0.5f - position[0], 0.0f - position[1],
                                  static_cast<float>(sizeZ) * 0.5f - position[2]};
    return VectorAngleY(toCentre);
}

bool CSpreadPlacement::Place(const C_Mapa& map, const C_Mapa::T_Footprint& footprint, CRandomizer& random,
                             C_Mapa::T_Cell* out) {
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        // The radius grows before the draw and is kept between calls, so later units of the nation
        // are spread wider. A nation with 12 entries makes its first draw with radius 13.
        if (m_radius < kMaxRadius) ++m_radius;
        // Radius 13 gives a side of 27: the remainders 0..26 less 13 are offsets from -13 to 13.
        // The max keeps the side at 1 or more, so the modulo never divides by zero.
        const std::uint32_t side = static_cast<std::uint32_t>(2 * std::max(m_radius, 0) + 1);
        // Separate statements fix the order of the two draws; as arguments of one call their order
        // would be unspecified.
        const int dx = static_cast<int>(random.Mix() % side);
        const int dz = static_cast<int>(random.Mix() % side);
        const C_Mapa::T_Cell cell{m_start.x + dx - m_radius, m_start.z + dz - m_radius};
        if (map.IsAreaPassable(cell.x, cell.z, footprint, false, nullptr, false)) {
            *out = cell;
            return true;
        }
    }
    // A crowded or mostly blocked map: the nearest cell that takes the footprint, if any.
    const int reach = std::max(map.GetSizeX(), map.GetSizeZ());
    // The reach is the longer map side, so this search is not bound to the current spread radius.
    if (map.FindNearestPassableCell(m_start, footprint, reach, out, false)) return true;
    ZR_LOG(LOG_LEVEL_ERROR, "RTSObjectManager::InitUnitsFromMGRData",
           "No free cell for a unit of size %d near (%d, %d)", footprint.size, m_start.x, m_start.z);
    return false;
}

// ---- The campaign's units through the object manager

namespace {

// The unit keeps its own copy of the war leader its hand-over entry carries.
void GiveBattleCharacter(C_RTSBaseUnit* unit, const TRTSCharacter* character) {
    // A null unit or an unreadable character leaves everything as it was, so callers pass the
    // result of GetUnit straight in.
    T_UnitCharacter read;
    if (!unit || !ReadBattleCharacter(character, &read)) return;
    auto record = std::make_unique<CRTSUnitCharacter>();
    record->Fill(read.name, read.kind, std::vector<float>(std::begin(read.bonus), std::end(read.bonus)), {});
    unit->SetCharacter(std::move(record));
}

// A nation's start: its entry point, facing the map centre; the map centre facing 0 when the map
// has no such point.
void CampaignStart(const CMANRTSBattleData::CNationData& nation, const C_Mapa& map, float start[3],
                   float* heading) {
    CRTSMapSpecialPointsManager::Point point{};
    if (CRTSMapSpecialPointsManager::GetInstancePtr()->GetStartPoint(nation.startPoint, &point)) {
        start[0] = point[0], start[1] = point[1], start[2] = point[2];
        *heading = SideHeadingTowardCentre(start, map.GetSizeX(), map.GetSizeZ());
        return;
    }
    ZR_LOG(LOG_LEVEL_ERROR, "RTSObjectManager::InitUnitsFromMGRData",
           "Nation %d: the map has no StartPoint %d; its units start at the map centre", nation.nation,
           nation.startPoint);
    start[0] = static_cast<float>(map.GetSizeX()) * 0.5f;
    start[1] = 0.0f;
    start[2] = static_cast<float>(map.GetSizeZ()) * 0.5f;
    *heading = 0.0f;
}

}  // namespace

// Expects the hand-over record, the map and the unit table to exist already. An entry that is
// skipped for whatever reason keeps the id -1 set at the top, which tells it apart from one that
// became a unit.
void RTSObjectManager::InitUnitsFromMGRData() {
    CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
    // Ids of an earlier battle mean nothing in this one.
    for (CMANRTSBattleData::CNationData& nation : record.GetNationEntries())
        for (CMANRTSBattleData::CUnitData& unit : nation.units) unit.battleUnitId = -1;
    if (record.GetNationCount() == 0) return;
    SetExpectedUnitCount(record.CountUnits());

    const C_Mapa& map = *C_Mapa::GetInstancePtr();
    const CFixedDataManager& table = *CFixedDataManager::GetInstancePtr();
    CRandomizer& random = GetGlobalRandomizer();
    CNavalPlacement naval = CNavalPlacement::ForCurrentMap();
    // Counts ships across all nations, not per nation: if the first nation has two ships, they ask
    // for naval places 0 and 1, and the next nation's first ship asks for 2.
    int ships = 0;

    for (int nationId = 0; nationId < kCampaignNationSlots; ++nationId) {
        CMANRTSBattleData::CNationData* nation = record.GetNation(nationId);
        if (!nation) continue;
        float start[3];
        float sideHeading = 0.0f;
        CampaignStart(*nation, map, start, &sideHeading);
        if (nationId >= kNationsWithUnitPack)
            ZR_LOG(LOG_LEVEL_WARNING, "RTSObjectManager::InitUnitsFromMGRData",
                   "Nation %d has no unit texture pack; its units keep the shared ones", nationId);
        CSpreadPlacement spread(C_Mapa::CellOf(start[0], start[2]), nation->GetUnitCount());
        // Aerial transports of this nation by entry index: their paratroopers board them.
        std::map<int, int> carriers;

        for (int t = 0; t < nation->GetUnitCount(); ++t) {
            CMANRTSBattleData::CUnitData& entry = nation->units[static_cast<std::size_t>(t)];
            // Empty entries are passed over but still count in t, because carrierIndex and
            // handOverEntry refer to positions in the full list.
            if (entry.model == -1) continue;
            const TF_RTSUnit* data = table.GetUnitData(entry.model);
            if (!data) {
                ZR_LOG(LOG_LEVEL_ERROR, "RTSObjectManager::InitUnitsFromMGRData",
                       "Nation %d, entry %d: model %d is not in the unit table", nationId, t, entry.model);
                continue;
            }
            T_NewUnitInfo info;
            info.armyId = nationId;
            info.model = entry.model;
            info.type = -1;
            info.values.life = entry.life;
            info.values.experience = entry.experience;
            info.values.morale = entry.morale;
            info.snapToCell = true;
            // Ties the unit to its entry, in addition to the id stored in the entry itself.
            info.handOverNation = nationId;
            info.handOverEntry = t;

            // Transported entries never reach the spread, so they use no random draws and do not
            // widen it.
            if (entry.transported) {
                info.position = {kOffMapCoordinate, 0.0f, kOffMapCoordinate};
                info.values.heading = 0.0f;
                entry.battleUnitId = NewUnit(info);
                GiveBattleCharacter(GetUnit(entry.battleUnitId), entry.character);
                // The map is filled as the loop advances, so the aircraft has to come before its
                // paratroopers in the list: with carrierIndex 2, entry 5 finds its aircraft.
                // Without a match the unit stays at the off-map position.
                const auto carrier = carriers.find(entry.carrierIndex);
                C_RTSBaseUnit* paratrooper = GetUnit(entry.battleUnitId);
                if (paratrooper && carrier != carriers.end()) {
                    if (C_RTSBaseUnit* aircraft = GetUnit(carrier->second)) {
                        aircraft->AddPassenger(paratrooper);
                        // Set only once the paratrooper has been handed to an existing aircraft;
                        // otherwise it keeps the state it was created with.
                        paratrooper->SetState(kCarriedParatrooperState);
                    }
                }
                continue;
            }

            // The size is cut to a whole number of cells and is at least 1: 2.7 becomes 2, and 0.4
            // becomes 1.
            const C_Mapa::T_Footprint footprint{std::max(1, static_cast<int>(data->dimc)),
                                                data->idclase == 0, data->idclase == 4};
            C_Mapa::T_Cell cell = spread.GetStart();
            // Runs for ships too, although their cell is replaced below. It uses up draws and
            // widens the radius, so moving it behind the ship test would shift the units that
            // follow. A ship also goes on when no cell was found here.
            const bool placed = spread.Place(map, footprint, random, &cell);
            if (IsShipModel(entry.model)) {
                // Ships sail from the naval points and fight for their own nation.
                int x = 0, z = 0;
                float heading = sideHeading;
                // The counter advances even when no place is found, so the next ship tries the
                // following index and not the same one again.
                if (!naval.Place(ships++, &x, &z, &heading)) continue;
                cell = {x, z};
                sideHeading = heading;
            } else if (!placed) {
                continue;
            }
            float centre[3];
            map.CellToWorld(cell, false, centre);
            // Only x and z come from the cell's centre; the height is passed as 0.
            info.position = {centre[0], 0.0f, centre[2]};
            info.values.heading = sideHeading;

            if (IsCrewedGun(entry.model)) {
                // The crew is a second unit at the gun's position and heading, made before the
                // gun. It copies the gun's life but starts without experience or morale, and the
                // -1 pair keeps it from being tied to the entry, which belongs to the gun.
                T_NewUnitInfo crew = info;
                crew.model = GunCrewModel(entry.model);
                crew.values.experience = 0.0f;
                crew.values.morale = 0.0f;
                crew.handOverNation = -1;
                crew.handOverEntry = -1;
                NewUnit(crew);
            }
            entry.battleUnitId = NewUnit(info);
            GiveBattleCharacter(GetUnit(entry.battleUnitId), entry.character);
            // Registered under the entry index, and only if the unit was really created. An
            // aircraft at entry 2 with unit id 40 stores 40 under 2, which is what a later
            // paratrooper with carrierIndex 2 looks up.
            if (entry.battleUnitId >= 0 && data->idtipo == kAerialTransportType) carriers[t] = entry.battleUnitId;
        }
    }

}
