// Unit, scenario object and mine creation through the object manager.
#include <cmath>
#include <cstdio>
#include <memory>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleInfoFile.h"
#include "Rts/BattleObjectsFile.h"
#include "Rts/BattleSetupData.h"
#include "Rts/Bridges.h"
#include "Rts/Building.h"
#include "Rts/LandscapeObjects.h"
#include "Rts/Mapa.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Rts/ObjectManager.h"
#include "Rts/ScenarioElements.h"
#include "Rts/TerrainWorld.h"
#include "Rts/Trenches.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Services/Log.h"
#include "Rts/Mines.h"
#include "Rts/SupplyPoints.h"

namespace {

// The class the unit table's class and type ask for; null when there is none.
std::unique_ptr<C_RTSBaseUnit> MakeUnit(int unitClass, int type, CDynamicObject* model) {
    // The class is checked before the type, so type 16 under the infantry class gives null.
    // Infantry knows types 0 to 15 and nothing else, while a vehicle with an unlisted type still
    // gets a class through the inner default. Air and naval units ignore the type here.
    switch (unitClass) {
        case UNIT_CLASS_INFANTRY:
            switch (type) {
                case 0: return std::make_unique<C_RTSInfantryUnit>();
                case 1: return std::make_unique<C_RTSEliteUnit>();
                case 2: return std::make_unique<C_RTSCommandoUnit>();
                case 3: return std::make_unique<C_RTSSniperUnit>();
                case 4: return std::make_unique<C_RTSParatrooperUnit>();
                case 5: return std::make_unique<C_RTSEngineerUnit>();
                case 6: return std::make_unique<C_RTSMedicalUnit>();
                case 7: return std::make_unique<C_RTSGunnerUnit>();
                case 8: return std::make_unique<C_RTSAntiaircraftGunnerUnit>();
                case 9: return std::make_unique<C_RTSDriverUnit>();
                case 10: return std::make_unique<C_RTSSpecialUnit>();
                case 11: return std::make_unique<C_RTSGeneralUnit>();
                case 12: return std::make_unique<C_RTSMachinegunnerUnit>();
                case 13: return std::make_unique<C_RTSAntitankUnit>();
                case 14: return std::make_unique<C_RTSMortarUnit>();
                case 15: return std::make_unique<C_RTSTruckDriverUnit>();
                default: return nullptr;
            }
        case UNIT_CLASS_VEHICLE:
            switch (type) {
                case 16:
                case 18:
                case 20: return std::make_unique<C_RTSStaticVehicleUnit>();
                case 22: return std::make_unique<C_RTSReconVehicleUnit>();
                case 25: return std::make_unique<C_RTSTransportVehicleUnit>();
                case 26: return std::make_unique<C_RTSSupplyVehicleUnit>();
                default:
                    // Among the remaining vehicle types the model decides: one child named
                    // Gunner00, Gunner01 or Gunner02 is enough for the gunned class. A null model
                    // gives the plain vehicle, so the master's model has to be loaded before this
                    // is called.
                    if (model && (model->FindChild("Gunner00") || model->FindChild("Gunner01") || model->FindChild("Gunner02")))
                        return std::make_unique<C_RTSGunnedVehicleUnit>();
                    return std::make_unique<C_RTSVehicleUnit>();
            }
        case UNIT_CLASS_AIR: return std::make_unique<C_RTSAirUnit>();
        case UNIT_CLASS_NAVAL: return std::make_unique<C_RTSNavalUnit>();
        default: return nullptr;
    }
}

// NaN compares false with everything, so a NaN coordinate would pass the negative test in
// CellCentre and reach the cell lookup. Callers test with this first.
bool FinitePoint(const vector3<float>& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The centre of the point's cell with the terrain height there.
vector3<float> CellCentre(const vector3<float>& p) {
    // A point with a negative x or z is handed back unchanged, its own height included, so the
    // result is not always a cell centre.
    if (p.x < 0.0f || p.z < 0.0f) return p;
    float centre[3];
    C_Mapa::GetInstancePtr()->CellToWorld(C_Mapa::CellOf(p.x, p.z), true, centre);
    return {centre[0], centre[1], centre[2]};
}

}  // namespace

// ---- Units

C_RTSBaseUnit* RTSObjectManager::NewUnitPtr(int armyId, int model, int type, const vector3<float>* position,
                                            const T_UnitInitValues& values, bool snapToCell) {
    // Builds one unit without listing it: the id given to Init is -1 and NewUnit assigns the real
    // one. The caller owns the returned pointer. Each failure returns null, and up to the final
    // release the unique_ptr frees a half-made unit.
    CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    TF_RTSUnit* record = table->GetUnitData(model);
    T_UnitMaster* master = GetUnitMaster(model);
    if (!record || !master) return nullptr;
    // Special infantry (+10, +11, +12 of a nation) shows the nation's designated soldier.
    const int base = record->idnacion * 100;
    // Model numbers are the nation times 100 plus an offset. With nation 3 and a constant of 5,
    // base is 300 and designated is 305. When the constant is missing its default of 0 makes
    // designated equal to base.
    const int designated = base + static_cast<int>(m_constants.Get("ID_MODEL_INFANTRY_FOR_SPECIAL_INF_UNITS", 0.0f));
    const int offset = model - base;
    // Just the model to load is swapped, never the unit's own number. In the example above model
    // 311 has offset 11, so 305 is loaded, while the unit is still created as 311 with the record
    // of 311.
    const int load = offset == 10 || offset == 11 || offset == 12 ? designated : model;
    // Loading happens on first use. Later units of the same model find the master filled and skip
    // this whole block.
    if (!master->model) {
        if (!LoadUnitMaster(load)) return nullptr;
        // This also runs when the designated soldier itself is the one asked for, so the first
        // load of 305 fills 310, 311 and 312 as well. A later request for one of those then finds
        // its model in place.
        if (load == designated) {
            T_UnitMaster* source = GetUnitMaster(load);
            for (int special = base + 10; special <= base + 12; ++special) {
                T_UnitMaster* entry = GetUnitMaster(special);
                // The designated entry must not be marked as sharing its own model, and numbers
                // without a master or a table record are left alone.
                if (!entry || special == load || !table->GetUnitData(special) || !source) continue;
                // An entry that loaded a model of its own keeps it. An entry that merely borrows
                // one may be pointed at the source again.
                if (entry->model && !entry->shared) continue;
                entry->model = source->model;
                // The flag marks the pointer as borrowed: the source entry and up to three others
                // now hold the same model, and the check above relies on the flag to tell the two
                // cases apart.
                entry->shared = true;
            }
        }
        // For a special soldier it is the loop above that fills this entry, so a successful load
        // alone does not prove that the requested master has a model.
        if (!master->model) return nullptr;
    }
    // A type of -1 means the table's own type. Any other value overrides it, both for the choice
    // of class and for SetUnitType.
    if (type == -1) type = record->idtipo;
    std::unique_ptr<C_RTSBaseUnit> unit = MakeUnit(record->idclase, type, master->model);
    if (!unit) return nullptr;
    unit->SetUnitType(type);
    // Without a position the unit is placed from a default point, which then goes through the same
    // checks and height lookup as a given one.
    vector3<float> where = position ? *position : vector3<float>{};
    if (!FinitePoint(where)) return nullptr;
    // Both branches normally replace the caller's height by the terrain's. Snapping also moves x
    // and z to the middle of the cell, while the other branch keeps them exactly.
    if (snapToCell)
        where = CellCentre(where);
    else
        where.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(where.x, where.z);
    if (!unit->Init(-1, model, record, where, values, master->model)) return nullptr;
    // The table's nation stays as it is: each unit fights for the army it was made for.
    if (m_battle) {
        // The army is looked up by id and may be null if no such army was created, which is why
        // NewUnit tests it before use. Outside a battle neither value is set.
        unit->SetArmyId(armyId);
        unit->SetArmy(GetArmy(armyId));
    }
    return unit.release();
}

int RTSObjectManager::NewUnit(const T_NewUnitInfo& info) {
    // From here m_units takes over ownership of the unit. A failure is logged and returns -1
    // before any list or army has been touched.
    C_RTSBaseUnit* unit = NewUnitPtr(info.armyId, info.model, info.type, &info.position, info.values, info.snapToCell);
    if (!unit) {
        ZR_LOG(LOG_LEVEL_NORMAL, "RTSObjectManager::NewUnit", "Failed to create new unit: %d.", info.model);
        return -1;
    }
    CRTSPhysicElementsManager::GetInstancePtr()->RequestUnitGroup(info.model);
    // The id is the slot in m_units. Deleted units leave a null in their slot and the list does
    // not shrink during a battle, so an id is not handed out twice before Reset.
    const int id = static_cast<int>(m_units.size());
    unit->SetId(id);
    m_units.push_back(unit);
    if (m_battle)
        if (RTSArmy* army = unit->GetArmy()) {
            // The army gets the unit after SetId because units are later taken out of armies by
            // that id.
            army->AddUnit(unit);
            // Aircraft and ships hold no influence cell: they join the battle AI's pools here.
            if (unit->GetUnitClass() == UNIT_CLASS_AIR || unit->GetUnitClass() == UNIT_CLASS_NAVAL)
                RTSTerrainWorld::Get()->AirOrNavalUnitEntered(unit);
        }
    // This only ever rises with the list, so a larger value set beforehand stands. With 120
    // expected and 80 units listed it stays 120.
    if (static_cast<int>(m_units.size()) > m_expectedUnits) m_expectedUnits = static_cast<int>(m_units.size());
    // Every unit's enemies controller keeps a flag for the new one.
    for (C_RTSBaseUnit* other : m_units)
        if (other) other->GetMEC().ResizeEnemyFlags();
    // The class lists borrow the pointer and m_units stays the owner. Naval units have no list of
    // their own and are found through m_units alone.
    switch (unit->GetUnitClass()) {
        case UNIT_CLASS_INFANTRY: m_infantry.push_back(static_cast<C_RTSInfantryUnit*>(unit)); break;
        case UNIT_CLASS_VEHICLE:
            m_vehicles.push_back(static_cast<C_RTSVehicleUnit*>(unit));
            // This runs once the unit has its id, its army and its place in the lists, not from
            // NewUnitPtr, where none of the lists know it yet.
            unit->PostCreation();
            break;
        case UNIT_CLASS_AIR: {
            auto* aircraft = static_cast<C_RTSAirUnit*>(unit);
            m_aircraft.push_back(aircraft);
            // Paratroopers are loaded only for a newly made aircraft. While m_restoring is set
            // this step is left out.
            if (!m_restoring) aircraft->LoadParatroopers();
            break;
        }
        default: break;
    }
    return id;
}

// ---- Scenario objects

C_RTSBaseScenarioObject* RTSObjectManager::NewScenarioObjectPtr(int model, int type, const T_ScenarioInitValues& values,
                                                                float scale, int trenchArgument,
                                                                CRTSBaseObject* trenchOwner) {
    // The element table's bridge flag turns elements and trenches into bridges; a building or tree
    // number names another table's model.
    const bool elementType = type == SCO_TYPE_SCENARIO_ELEMENT || type == SCO_TYPE_TRENCH || type == SCO_TYPE_BRIDGE;
    // The record is looked up for every type, but elementType decides whether its flag counts.
    // Building 40 therefore stays a building even if element 40 is a bridge.
    if (const T_ScenarioElementMaster* element = GetScenarioElementMaster(model); elementType && element && element->isBridge)
        type = SCO_TYPE_BRIDGE;
    // The two names lead to one class here. The removal and lookup code likewise keeps both in
    // m_specialObjects.
    if (type == SCO_TYPE_SPECIAL) type = SCO_TYPE_SUPPLY_POINT;
    std::unique_ptr<C_RTSBaseScenarioObject> object;
    CDynamicObject* master = nullptr;
    // Elements, trenches and bridges are made from their table record.
    C_RTSScenarioElement* createdElement = nullptr;
    switch (type) {
        case SCO_TYPE_BUILDING: {
            // The master must be loaded before the lines below read its model pointer. A failed
            // load ends the call before an object exists.
            if (!LoadBuildingMaster(model)) return nullptr;
            auto building = std::make_unique<C_RTSBuilding>();
            building->SetMaster(GetBuildingMaster(model));
            master = GetBuildingMaster(model)->model;
            object = std::move(building);
            break;
        }
        case SCO_TYPE_SCENARIO_ELEMENT:
        case SCO_TYPE_TRENCH:
        case SCO_TYPE_BRIDGE: {
            if (!LoadScenarioElementMaster(model)) return nullptr;
            std::unique_ptr<C_RTSScenarioElement> element;
            if (type == SCO_TYPE_TRENCH)
                element = std::make_unique<CRTSTrench>(trenchArgument, trenchOwner);
            else if (type == SCO_TYPE_BRIDGE)
                element = std::make_unique<CRTSBridge>();
            else
                element = std::make_unique<C_RTSScenarioElement>();
            element->SetMaster(GetScenarioElementMaster(model));
            master = GetScenarioElementMaster(model)->model;
            // The typed pointer is kept because ownership moves into the base pointer on the next
            // line, and Create is called on the element later. It stays null for buildings and
            // supply points, which selects their path below.
            createdElement = element.get();
            object = std::move(element);
            break;
        }
        case SCO_TYPE_TREE: {
            // The requested scale goes to the tree master instead of the object, so trees return
            // from this case and never reach the SetScale step at the end.
            if (!SolicitarEscalaTreeMaster(model, scale) || !GetTreeMaster(model)->model) return nullptr;
            // The forest draws the tree: the object holds its cells without a model of its own.
            auto tree = std::make_unique<C_RTSTree>();
            if (!tree->Create(-1, model, values)) return nullptr;
            return tree.release();
        }
        case SCO_TYPE_SUPPLY_POINT: {
            if (!LoadSCOMaster(model)) return nullptr;
            object = std::make_unique<C_RTSSupplyPoint>();
            break;
        }
        default: return nullptr;
    }
    bool created = false;
    if (type == SCO_TYPE_SUPPLY_POINT)
        created = static_cast<C_RTSSupplyPoint*>(object.get())
                      ->Create(-1, model, values.position, values.heading, values.snapToCell, values.fixedHeight);
    else
        created = createdElement ? createdElement->Create(-1, model, values) : object->Init(-1, model, values, master);
    if (!created) return nullptr;
    // Scaling follows creation, and a scale of exactly 1 skips it. A bridge has worked out its
    // deck by then, so the deck is refreshed after the scale changes.
    if (scale != 1.0f && type != SCO_TYPE_TREE) {
        object->SetScale(scale);
        // A scaled deck is another deck.
        if (type == SCO_TYPE_BRIDGE) static_cast<CRTSBridge*>(object.get())->RefreshDeck();
    }
    return object.release();
}

int RTSObjectManager::NewScenarioObject(const T_NewScenarioObjectInfo& info) {
    C_RTSBaseScenarioObject* object =
        NewScenarioObjectPtr(info.model, info.type, info.values, info.scale, info.trenchArgument, info.trenchOwner);
    if (!object) {
        ZR_LOG(LOG_LEVEL_NORMAL, "RTSObjectManager::NewScenarioObject", "Failed to create new scenario object model: %d.",
               info.model);
        return -1;
    }
    // The debris it throws when it breaks is loaded with the battle.
    CRTSPhysicElementsManager::GetInstancePtr()->RequestObjectGroup(object->GetScenarioType(), info.model);
    // Gives the object the next slot of its list as id, before it is stored. Each list counts on
    // its own, so building 0 and tree 0 can both exist and an id means nothing without its type.
    auto append = [object](auto& list) {
        using T = typename std::remove_reference_t<decltype(list)>::value_type;
        const int id = static_cast<int>(list.size());
        object->SetId(id);
        list.push_back(static_cast<T>(object));
        return id;
    };
    switch (object->GetScenarioType()) {
        case SCO_TYPE_BUILDING: {
            // Set-up follows the append because the building needs its id first: chimney records,
            // for one, are tied to their building by id.
            const int id = append(m_buildings);
            // Doors, windows, chimneys, sails and the description once placed.
            static_cast<C_RTSBuilding*>(object)->SetUpInBattle();
            return id;
        }
        case SCO_TYPE_TREE: return append(m_trees);
        case SCO_TYPE_SUPPLY_POINT:
        case SCO_TYPE_SPECIAL: return append(m_specialObjects);
        // Elements, trenches and bridges share one list and so one run of ids.
        default: return append(m_elements);
    }
}

// ---- Mines

int RTSObjectManager::NewMine(const vector3<float>* position, const T_MineData& data) {
    // A missing or non-finite position is refused before a mine is made. The mine is always laid
    // through CellCentre, so two points in one cell give the same place.
    if (!position || !FinitePoint(*position)) return -1;
    auto mine = std::make_unique<CRTSMine>();
    const int index = static_cast<int>(m_mines.size());
    // A mine that cannot be laid leaves no slot behind.
    if (!mine->Init(index, CellCentre(*position), data)) return -1;
    m_mines.push_back(mine.release());
    return index;
}

// ---- A map's objects file

namespace {
// Shared by the whole process and kept between battles until SetBoughtUnitsDivision replaces it.
std::function<int(int)> g_boughtUnitsDivision;
}  // namespace

void RTSObjectManager::SetBoughtUnitsDivision(std::function<int(int unitType)> division) {
    g_boughtUnitsDivision = std::move(division);
}

T_MapObjectsCount RTSObjectManager::CreateMapObjects(const T_ObjectGroups& groups,
                                                     const RTSInfoToLoadManager::T_BattleInfo_Type* bought) {
    // Creation runs in a fixed order: bought units, the file's units, trees, buildings, elements,
    // then smoke. One object that fails adds to count.failed and does not stop the rest.
    T_MapObjectsCount count;
    if (bought) {
        // One placement object serves the whole plan, so it can carry what it knows from one ship
        // to the next. The file's units below get a fresh one that is shared by all nations.
        CNavalPlacement naval = CNavalPlacement::ForCurrentMap();
        const T_BoughtUnitsPlan plan = PlanBoughtUnits(*bought, FixedDataUnitLookup(), g_boughtUnitsDivision, naval);
        count.failed += plan.skipped;
        for (const T_PlannedUnit& planned : plan.units) {
            T_NewUnitInfo info;
            info.armyId = planned.army;
            info.model = planned.model;
            info.position = {planned.x, planned.y, planned.z};
            info.values = T_UnitInitValues{planned.heading, 100.0f, planned.experience, 100.0f};
            info.snapToCell = true;
            if (NewUnit(info) >= 0)
                ++count.units;
            else
                ++count.failed;
        }
    }
    bool anyUnits = false;
    for (const auto& group : groups.nations) anyUnits = anyUnits || !group.empty();
    // The naval placement is built only if at least one nation has a line.
    if (anyUnits) {
        CNavalPlacement naval = CNavalPlacement::ForCurrentMap();
        for (int nation = 0; nation < battle_objects::kNationGroups; ++nation) {
            for (const T_PlannedUnit& planned : PlanFileUnits(groups.nations[static_cast<std::size_t>(nation)], nation, naval)) {
                T_NewUnitInfo info;
                info.armyId = planned.army;
                info.model = planned.model;
                info.position = {planned.x, planned.y, planned.z};
                info.values = T_UnitInitValues{planned.heading, 100.0f, planned.experience, 100.0f};
                info.snapToCell = true;
                if (NewUnit(info) >= 0)
                    ++count.units;
                else
                    ++count.failed;
            }
        }
    }
    bool anyScenery = !groups.elements.empty();
    for (const auto& group : groups.buildings) anyScenery = anyScenery || !group.empty();
    if (anyScenery) EnsureTables();
    // Makes a real battle object and raises the counter its caller passes in, so one lambda serves
    // trees, buildings and elements.
    auto create = [this, &count](const T_ObjectLine& line, int* made) {
        T_NewScenarioObjectInfo info;
        info.model = line.model;
        info.type = line.type;
        info.values.position = {line.x, line.y, line.z};
        info.values.heading = line.heading;
        info.values.life = 100.0f;
        info.values.snapToCell = line.snapToCell != 0;
        info.values.fixedHeight = line.fixedHeight != 0;
        if (NewScenarioObject(info) >= 0)
            ++*made;
        else
            ++count.failed;
    };
    C_Mapa* map = C_Mapa::GetInstancePtr();
    auto inside = [map](const T_ObjectLine& line) {
        return battle_objects::IsInsideGrid(line.x, line.z, map->GetSizeX(), map->GetSizeZ());
    };
    // What lies outside the grid only dresses the landscape.
    int outsideBuildings = 0, outsideElements = 0, outsideTrees = 0;
    // Counting first lets the landscape manager reserve room in one go.
    for (const auto& lines : groups.buildings)
        for (const T_ObjectLine& line : lines) outsideBuildings += inside(line) ? 0 : 1;
    for (const T_ObjectLine& line : groups.elements) outsideElements += inside(line) ? 0 : 1;
    for (const T_ObjectLine& line : groups.trees) outsideTrees += inside(line) ? 0 : 1;
    CRTSLandscapeObjectManager* landscape = nullptr;
    // The manager is fetched only if something lies outside. The count uses the same test as
    // place, so landscape cannot be null when place reaches for it.
    if (outsideBuildings + outsideElements + outsideTrees > 0) {
        landscape = CRTSLandscapeObjectManager::GetInstancePtr();
        landscape->Reserve(outsideBuildings, outsideElements, outsideTrees);
    }
    auto place = [&](const T_ObjectLine& line, int* made) {
        if (inside(line)) {
            create(line, made);
            return;
        }
        const vector3<float> where{line.x, line.y, line.z};
        if (landscape->NewScenarioObject(line.model, line.type, where, line.heading, 1.0f) >= 0) ++count.landscape;
    };
    for (const T_ObjectLine& line : groups.trees) place(line, &count.trees);
    for (int group = 0; group < battle_objects::kBuildingGroups; ++group) {
        const auto& lines = groups.buildings[static_cast<std::size_t>(group)];
        if (lines.empty()) continue;
        // The scope lasts for one building group: its texture pack is the base number plus the
        // group, while the model pack is the same for all groups. It ends before the next group
        // opens its own.
        CModelPackScope packs(CModelPackScope::kBuildingTextures + group, CModelPackScope::kBuildingModels);
        for (const T_ObjectLine& line : lines) place(line, &count.buildings);
    }
    if (!groups.elements.empty()) {
        CModelPackScope packs(CModelPackScope::kElementTextures, CModelPackScope::kElementModels);
        for (const T_ObjectLine& line : groups.elements) place(line, &count.elements);
    }
    // This waits until every building is placed, because the number of smokes is worked out from
    // the total of chimneys recorded.
    StartChimneySmokes();
    return count;
}
