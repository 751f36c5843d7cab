#include "Support/CombinedBattleSetup.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "Comun/FixedDataManager.h"
#include "Comun/MANRTSBattleData.h"
#include "Manager/MANFactionManager.h"
#include "Rts/AirUnit.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleObjectsFile.h"
#include "Rts/BattleSetupData.h"
#include "Rts/BulletManager.h"
#include "Rts/ObjectManager.h"
#include "Rts/Mapa.h"
#include "Rts/ParatrooperUnit.h"
#include "Rts/VehicleKinds.h"
#include "Rts/RTSControl.h"
#include "Rts/RTSWeather.h"
#include "Rts/SingledOutIds.h"
#include "Rts/UnitAIModel.h"
#include "Shell/Control.h"

namespace combinedbattle {

namespace {

constexpr int kCombinedGeneralType = 11;
// Riflemen a carrying truck takes forward.
constexpr int kCombinedSquad = 4;
// The pressing calls: the company's orders every fourth; a squad boards within twelve; a gun
// not limbered is asked again every sixth; a squad gets off after sixteen on the way.
constexpr int kCombinedInfantryPressEvery = 4;
constexpr int kCombinedBoardingCalls = 12;
constexpr int kCombinedRetryCalls = 6;
constexpr int kCombinedDrivingCalls = 16;
// A truck this near its destination (m) stops there.
constexpr float kCombinedArrival = 15.0f;
// Where the plan sends each kind, as shares of the way from the own start to the enemy's: the
// guns, the engineers' mine field and the squads' trucks just ahead of the start (the vehicles
// are slow on the map's cell paths), the tanks nearly to the middle, the paratroopers and the
// bombs just past it (the enemy's line), the ships' shells and the fighters onto the enemy's
// front.
constexpr float kCombinedMineField = 0.1f, kCombinedGunLine = 0.06f, kCombinedSquadDrop = 0.15f,
                kCombinedTankLine = 0.45f, kCombinedShoreTarget = 0.7f, kCombinedDropZone = 0.55f,
                kCombinedStrafing = 0.8f, kCombinedBombing = 0.6f;
// A rider first walks to this far beside his truck (m), then boards.
constexpr float kCombinedBoardingGap = 1.5f;
// A loading truck this far from where it loads (m) is called back.
constexpr float kCombinedHold = 4.0f;
// How far a medic goes for a wounded soldier (m).
constexpr float kCombinedMedicReach = 80.0f;
// Each aircraft flies this many sorties.
constexpr int kCombinedSorties = 2;

// A share of a count, rounded down.
int CombinedShare(int count, int percent) { return count * percent / 100; }

}  // namespace

const char* KindName(int kind) {
    static constexpr const char* kNames[KIND_COUNT] = {
        "infantry", "engineer", "medic", "general", "paratrooper", "tank", "truck", "anti-tank gun",
        "anti-aircraft gun", "other vehicle", "fighter", "bomber", "air transport", "other aircraft", "ship", "other"};
    return kind >= 0 && kind < KIND_COUNT ? kNames[kind] : "?";
}

EKind KindOf(int unitClass, int unitType) {
    switch (unitClass) {
        case UNIT_CLASS_INFANTRY:
            switch (unitType) {
                case 4: return KIND_PARATROOPER;
                case 5: return KIND_ENGINEER;
                case 6: return KIND_MEDIC;
                case kCombinedGeneralType: return KIND_GENERAL;
                default: return KIND_INFANTRY;
            }
        case UNIT_CLASS_VEHICLE:
            switch (unitType) {
                case UNIT_TYPE_TANK: return KIND_TANK;
                case UNIT_TYPE_TRANSPORT: return KIND_TRUCK;
                case UNIT_TYPE_ANTITANK_STATIC: return KIND_ANTITANK_GUN;
                case UNIT_TYPE_ANTIAIRCRAFT_STATIC:
                case UNIT_TYPE_ANTIAIRCRAFT: return KIND_ANTIAIRCRAFT_GUN;
                default: return KIND_OTHER_VEHICLE;
            }
        case UNIT_CLASS_AIR:
            switch (unitType) {
                case UNIT_TYPE_FIGHTER: return KIND_FIGHTER;
                case UNIT_TYPE_BOMBER_TACTICAL:
                case UNIT_TYPE_BOMBER_LEVEL: return KIND_BOMBER;
                case UNIT_TYPE_AIR_TRANSPORT: return KIND_AIR_TRANSPORT;
                default: return KIND_OTHER_AIRCRAFT;
            }
        case UNIT_CLASS_NAVAL: return KIND_SHIP;
        default: return KIND_OTHER;
    }
}

EKind KindOfUnit(const C_RTSBaseUnit& unit) { return KindOf(unit.GetUnitClass(), unit.GetUnitType()); }

int T_ForceMix::Units() const {
    return company + engineers + medics + tanks + carryingTrucks + towingTrucks + supplyTrucks + antitankGuns + antiaircraftGuns +
           fighters + bombers + airTransports * (1 + C_RTSAirUnit::kParatroopers) + ships;
}

T_ForceMix TestForceMix(int side) {
    T_ForceMix mix;
    mix.company = 20;
    mix.engineers = 1;
    mix.medics = 1;
    mix.tanks = 2;
    mix.carryingTrucks = 1;
    mix.towingTrucks = 1;
    mix.antitankGuns = 1;
    mix.antiaircraftGuns = 1;
    mix.fighters = 2;
    if (side == 0) {
        mix.ships = 2;
    } else {
        mix.bombers = 2;
        mix.airTransports = 1;
    }
    return mix;
}

T_ForceMix MixedForceMix(int units, int side) {
    const int perSide = std::max(0, units) / 2;
    T_ForceMix mix;
    // Aircraft: two fifths fighters, a fifth transports, the rest level bombers; the sea side's
    // are all fighters.
    const int aircraft = CombinedShare(perSide, 10);
    if (side == 0) {
        mix.fighters = aircraft;
        mix.ships = CombinedShare(perSide, 10);
    } else {
        mix.airTransports = std::max(aircraft > 0 ? 1 : 0, aircraft / 5);
        mix.fighters = std::min(aircraft - mix.airTransports, std::max(aircraft > 1 ? 1 : 0, aircraft * 2 / 5));
        mix.bombers = aircraft - mix.airTransports - mix.fighters;
    }
    // Vehicles and guns: a fifth anti-tank guns with their towing trucks, a fifth carrying trucks,
    // a tenth anti-aircraft guns, the rest tanks.
    const int vehicles = CombinedShare(perSide, 25);
    mix.antitankGuns = mix.towingTrucks = vehicles / 5;
    mix.carryingTrucks = vehicles / 5;
    mix.antiaircraftGuns = vehicles / 10;
    mix.tanks = std::max(0, vehicles - mix.antitankGuns - mix.towingTrucks - mix.carryingTrucks - mix.antiaircraftGuns);
    // The rest are soldiers: an engineer and a medic in forty, the transports' paratroopers, the
    // company.
    const int soldiers = perSide - aircraft - vehicles - mix.ships -
                         mix.airTransports * C_RTSAirUnit::kParatroopers;
    mix.engineers = std::max(1, soldiers / 40);
    mix.medics = std::max(1, soldiers / 40);
    mix.company = std::max(6, soldiers - mix.engineers - mix.medics);
    return mix;
}

std::vector<T_ForceRow> ForceRowsOf(int nation, const T_ForceMix& mix) {
    CUnitModelLookup lookup;
    lookup.Build(FixedDataUnitLookup());
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    // The nation's model of the type, when the table's row is what the lookup says.
    const auto modelOf = [&](int unitClass, int type) {
        const int model = lookup.Get(nation, type);
        const TF_RTSUnit* row = table->GetUnitData(model);
        return row && row->idnacion == nation && row->idclase == unitClass && row->idtipo == type ? model : -1;
    };
    std::vector<T_ForceRow> rows;
    const auto add = [&rows](EKind kind, int type, int count, int model) {
        if (count > 0) rows.push_back({kind, type, count, model});
    };
    // Without snipers: they would pick the medics off before any wounded man is near them.
    if (mix.company > 0) {
        for (const infantrybattle::T_CompanyRow& row : infantrybattle::CompanyOf(nation, mix.company, false))
            add(KindOf(UNIT_CLASS_INFANTRY, row.type), row.type, row.soldiers, row.model);
    }
    add(KIND_ENGINEER, 5, mix.engineers, modelOf(UNIT_CLASS_INFANTRY, 5));
    add(KIND_MEDIC, 6, mix.medics, modelOf(UNIT_CLASS_INFANTRY, 6));
    add(KIND_TANK, UNIT_TYPE_TANK, mix.tanks, modelOf(UNIT_CLASS_VEHICLE, UNIT_TYPE_TANK));
    add(KIND_TRUCK, UNIT_TYPE_TRANSPORT, mix.carryingTrucks + mix.towingTrucks,
        modelOf(UNIT_CLASS_VEHICLE, UNIT_TYPE_TRANSPORT));
    add(KIND_OTHER_VEHICLE, UNIT_TYPE_SUPPLY, mix.supplyTrucks, modelOf(UNIT_CLASS_VEHICLE, UNIT_TYPE_SUPPLY));
    add(KIND_ANTITANK_GUN, UNIT_TYPE_ANTITANK_STATIC, mix.antitankGuns,
        modelOf(UNIT_CLASS_VEHICLE, UNIT_TYPE_ANTITANK_STATIC));
    add(KIND_ANTIAIRCRAFT_GUN, UNIT_TYPE_ANTIAIRCRAFT_STATIC, mix.antiaircraftGuns,
        modelOf(UNIT_CLASS_VEHICLE, UNIT_TYPE_ANTIAIRCRAFT_STATIC));
    add(KIND_FIGHTER, UNIT_TYPE_FIGHTER, mix.fighters, modelOf(UNIT_CLASS_AIR, UNIT_TYPE_FIGHTER));
    add(KIND_BOMBER, UNIT_TYPE_BOMBER_LEVEL, mix.bombers, modelOf(UNIT_CLASS_AIR, UNIT_TYPE_BOMBER_LEVEL));
    add(KIND_AIR_TRANSPORT, UNIT_TYPE_AIR_TRANSPORT, mix.airTransports,
        modelOf(UNIT_CLASS_AIR, UNIT_TYPE_AIR_TRANSPORT));
    // The two great ships in turn.
    for (int i = 0; i < mix.ships; ++i) {
        const int model = i % 2 == 0 ? unit_ids::kBroadsideShipA : unit_ids::kBroadsideShipB;
        const TF_RTSUnit* row = table->GetUnitData(model);
        const int type = row ? row->idtipo : 32;
        if (!rows.empty() && rows.back().kind == KIND_SHIP && rows.back().model == model)
            ++rows.back().count;
        else
            add(KIND_SHIP, type, 1, row && row->idclase == UNIT_CLASS_NAVAL ? model : -1);
    }
    return rows;
}

// ---- The battle

// A truck's part in the plan.
struct CombinedBattle::T_TruckPlan {
    int truck = -1;
    int gun = -1;             // towing: the gun it limbers, tows and unlimbers
    std::vector<int> riders;  // carrying: the squad it takes forward
    int stage = 0;            // 0 loading, 1 driving, 2 unloading
    int calls = 0;            // pressing calls in this stage
    vector3<float> destination{};
    vector3<float> loadingPoint{};
};

struct CombinedBattle::Impl {
    bool started = false;
    // Tallies' memory: each unit's recorded shots, life and what was seen of it.
    std::unordered_map<int, std::uint32_t> shots;
    std::unordered_map<int, float> life;
    std::set<int> lostAboard;
    std::map<int, int> riderTruck;
    std::map<int, int> towing;  // truck -> the gun it tows, until it sets it down or either dies
    std::set<int> lostTows;
    std::set<int> airborne, carriedParatroopers, landedParatroopers, aboardTruck, offTruck, healed, bombed;
    std::map<int, std::uint32_t> flakReach, flakFired;  // gun -> battle ms
    std::vector<const void*> slotObjects;
    std::size_t eventsSeen = 0;
    // The test orders' plan.
    std::vector<CombinedBattle::T_TruckPlan> trucks;
    std::set<int> keptOut;  // soldiers under the plan's own orders
    std::map<int, int> patients;  // medic -> the wounded soldier he was sent to
    std::map<int, int> sorties;   // aircraft -> times sent
    int pressCalls = 0;
};

CombinedBattle::CombinedBattle(Options options) : m_options(std::move(options)), m_impl(std::make_unique<Impl>()) {}

CombinedBattle::~CombinedBattle() {
    const bool started = m_impl->started;
    m_battle.reset();
    if (!started) return;
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(-1);
    CRTSWeather::ClearBattleSetUp();
}

bool CombinedBattle::WriteHandOver() {
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    record->Reset();
    record->Init(0.0f, m_options.map, 2);
    for (int side = 0; side < 2; ++side) record->AddNation(m_options.nations[side], side, 0, side);
    for (int side = 0; side < 2; ++side) {
        const int nation = m_options.nations[side];
        for (const T_ForceRow& row : ForceRowsOf(nation, m_options.mix[side])) {
            if (row.model < 0) {
                m_error = std::string("the unit table has no ") + KindName(row.kind) + " of nation " + std::to_string(nation);
                return false;
            }
            for (int i = 0; i < row.count; ++i)
                record->AddUnit(row.type, nation, row.model, 0.0f, 100.0f, 100.0f, false, 0, nullptr);
        }
    }
    record->SetBattleSeed(m_options.seed);
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(m_options.nations[0]);
    C_Control* control = C_Control::GetInstancePtr();
    control->SetMode(APP_MODE_BATTLE);
    if (m_options.beforeLoad) m_options.beforeLoad();
    return control->GetMode() == APP_MODE_BATTLE;
}

// As the host's weather message before play: the hour and the rain at once.
void CombinedBattle::SendHostWeather() {
    if (m_options.hour < 0.0f) return;
    CRTSWeather* weather = CRTSWeather::GetInstance();
    TWeatherMessage message;
    message.timeOfDay = m_options.hour / 24.0f;
    message.cloudiness = std::max(weather->GetCloudiness(), m_options.rain);
    message.rain = m_options.rain;
    message.overcast = weather->GetOvercast();
    message.fourth = weather->GetFourth();
    weather->SetWeather(message, RTSObjectManager::GetInstancePtr()->GetBattleTime());
}

bool CombinedBattle::Start() {
    if (m_impl->started) {
        m_error = "started twice";
        return false;
    }
    m_impl->started = true;
    infantrybattle::Options options;
    options.gameDir = m_options.gameDir;
    options.map = m_options.map;
    options.seed = m_options.seed;
    options.nations[0] = m_options.nations[0];
    options.nations[1] = m_options.nations[1];
    options.render = m_options.render;
    options.tallies = m_options.tallies;
    options.gameSpeed = m_options.gameSpeed;
    options.workDir = m_options.workDir;
    options.installServices = m_options.installServices;
    options.handOver = [this] { return WriteHandOver(); };
    options.keepOutOfTestOrders = [this](const C_RTSBaseUnit& unit) {
        // Soldiers with orders of their own, and paratroopers until they stand on the ground.
        if (m_impl->keptOut.count(unit.GetId())) return true;
        return KindOfUnit(unit) == KIND_PARATROOPER &&
               (!unit.IsOnMap() || unit.GetState() == UNIT_STATE_CARRIED ||
                unit.GetState() == C_RTSParatrooperUnit::kStateDescending);
    };
    options.afterLoad = [this] {
        SendHostWeather();
        if (m_options.afterLoad) m_options.afterLoad();
    };
    CRTSWeather::SetBattleSetUp(m_options.weatherChoice, m_options.timeChoice);
    m_battle = std::make_unique<infantrybattle::InfantryBattle>(options);
    if (!m_battle->Start()) {
        if (m_error.empty()) m_error = m_battle->Error();
        return false;
    }
    // Every unit's kind and side at the start.
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    m_kinds.unitsAtStart = CountUnitsByKind();
    for (const C_RTSBaseUnit* unit : objects->GetUnits()) {
        if (!unit) continue;
        m_impl->shots[unit->GetId()] = unit->GetTimeStamps().GetShotCount();
        m_impl->life[unit->GetId()] = unit->GetLife();
        if (KindOfUnit(*unit) == KIND_PARATROOPER && unit->GetState() == UNIT_STATE_CARRIED)
            m_impl->carriedParatroopers.insert(unit->GetId());
    }
    m_kinds.paratroopersAboard = static_cast<int>(m_impl->carriedParatroopers.size());
    return true;
}

std::array<std::array<int, KIND_COUNT>, 2> CombinedBattle::CountUnitsByKind() const {
    std::array<std::array<int, KIND_COUNT>, 2> counts{};
    if (!RTSObjectManager::IsCreated()) return counts;
    for (const C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
        if (!unit) continue;
        for (int side = 0; side < 2; ++side)
            if (unit->GetArmyId() == m_options.nations[side]) ++counts[static_cast<std::size_t>(side)][KindOfUnit(*unit)];
    }
    return counts;
}

namespace {

// A point of the map at the share of the way from one start to the other, on the ground.
vector3<float> CombinedWayPoint(const T_BattleSide& side, float share, float across = 0.0f) {
    const vector3<float> way = side.opposite - side.position;
    const float length = std::sqrt(way.x * way.x + way.z * way.z);
    vector3<float> point = side.position + way * share;
    if (length > 0.0f) {
        point.x += -way.z / length * across;
        point.z += way.x / length * across;
    }
    point.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(point.x, point.z);
    return point;
}

float CombinedDistance(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool CombinedAlive(const C_RTSBaseUnit* unit) { return unit && !unit->IsDestroyed() && unit->GetLife() > 0.0f; }

// Neither orders queued nor goals: the unit waits for its next order.
bool CombinedIdle(const C_RTSBaseUnit& unit) {
    const AI::UnitAIModel* model = unit.GetAIModel();
    return model && !model->HasGoals() && model->GetOrderCount() == 0;
}

// A rider whose walk to his truck or boarding is not over yet (the queued order waits behind the
// walk) is left to it: sent again he would start his way over.
bool CombinedOnHisWay(const C_RTSBaseUnit& soldier) {
    const AI::UnitAIModel* model = soldier.GetAIModel();
    if (!model) return false;
    const AI::Goal* top = model->GetTopGoal();
    return model->GetOrderCount() > 0 || (top && top->type == AI::Goal::GET_ON_TRANSPORT);
}

// The unit nearest the point among those the filter takes; ties go to the lower id (the list
// runs by id).
template <class Filter>
C_RTSBaseUnit* CombinedNearest(const vector3<float>& from, Filter filter) {
    C_RTSBaseUnit* nearest = nullptr;
    float best = 0.0f;
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
        if (!CombinedAlive(unit) || !filter(*unit)) continue;
        const float d = CombinedDistance(unit->GetPositionVector(), from);
        if (!nearest || d < best) {
            nearest = unit;
            best = d;
        }
    }
    return nearest;
}

// A ground unit standing on the map (not carried, not aboard, not coming down under a canopy).
bool CombinedOnGround(const C_RTSBaseUnit& unit) {
    return unit.IsOnMap() && unit.GetTransportId() < 0 && unit.GetState() != UNIT_STATE_CARRIED &&
           unit.GetState() != C_RTSParatrooperUnit::kStateDescending &&
           (unit.GetUnitClass() == UNIT_CLASS_INFANTRY || unit.GetUnitClass() == UNIT_CLASS_VEHICLE);
}

void CombinedOrderAt(C_RTSBaseUnit& unit, std::int32_t type, const vector3<float>& point) {
    AI::Order order(type);
    order.pos3D = point;
    unit.SetOrder(order);
}

void CombinedOrderOn(C_RTSBaseUnit& unit, std::int32_t type, const C_RTSBaseUnit* object) {
    AI::Order order(type);
    order.object = object;
    unit.SetOrder(order);
}

}  // namespace

// The rider lines up beside the truck, on the side away from the nearest other vehicle (the
// towing truck hooks its gun close by), then boards.
void CombinedBattle::CombinedBoard(C_RTSBaseUnit& truck, const T_TruckPlan& plan, std::size_t k) {
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    C_RTSBaseUnit* soldier = objects->GetUnit(plan.riders[k]);
    if (!CombinedAlive(soldier)) return;
    const float heading = truck.GetHeading();
    const vector3<float> ahead{std::sin(heading), 0.0f, std::cos(heading)};
    vector3<float> side{ahead.z, 0.0f, -ahead.x};
    const C_RTSBaseUnit* neighbour = CombinedNearest(truck.GetPositionVector(), [&truck](const C_RTSBaseUnit& other) {
        return &other != &truck && other.GetUnitClass() == UNIT_CLASS_VEHICLE;
    });
    if (neighbour) {
        const vector3<float> away = neighbour->GetPositionVector() - truck.GetPositionVector();
        if (away.x * side.x + away.z * side.z > 0.0f) side = side * -1.0f;
    }
    const TF_RTSUnit* record = truck.GetRecord();
    const float beside = (record ? record->dimx * 0.5f : 1.2f) + kCombinedBoardingGap;
    const float along = (static_cast<float>(k) - 0.5f * static_cast<float>(plan.riders.size() - 1)) * -1.2f;
    vector3<float> at = truck.GetPositionVector() + side * beside + ahead * along;
    at.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(at.x, at.z);
    CombinedOrderAt(*soldier, AI::Order::GOTO_POS, at);
    AI::Order board(AI::Order::GET_ON_TRANSPORT);
    board.object = &truck;
    board.enqueue = true;
    soldier->SetOrder(board);
}

const T_BattleSide* CombinedBattle::SideOf(int army) const {
    for (const T_BattleSide& side : C_RTSControl::GetInstancePtr()->GetSides())
        if (side.army == army) return &side;
    return nullptr;
}

std::vector<C_RTSBaseUnit*> CombinedBattle::LivingUnits(int army, EKind kind) const {
    std::vector<C_RTSBaseUnit*> units;
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (CombinedAlive(unit) && unit->GetArmyId() == army && KindOfUnit(*unit) == kind) units.push_back(unit);
    std::sort(units.begin(), units.end(), [](const C_RTSBaseUnit* a, const C_RTSBaseUnit* b) { return a->GetId() < b->GetId(); });
    return units;
}

void CombinedBattle::SendAircraft(C_RTSBaseUnit& aircraft, const T_BattleSide& side) {
    ++m_impl->sorties[aircraft.GetId()];
    switch (KindOfUnit(aircraft)) {
        case KIND_FIGHTER:
            // An enemy aircraft in the air is intercepted; else the enemy's ground is strafed.
            if (const C_RTSBaseUnit* target =
                    CombinedNearest(aircraft.GetPositionVector(), [&aircraft](const C_RTSBaseUnit& other) {
                        const auto* enemy = dynamic_cast<const C_RTSAirUnit*>(&other);
                        return enemy && other.GetArmyId() != aircraft.GetArmyId() && enemy->IsAirborne();
                    }))
                CombinedOrderOn(aircraft, AI::Order::ATTACK_UNIT, target);
            else
                CombinedOrderAt(aircraft, AI::Order::ATTACK_POS, CombinedWayPoint(side, kCombinedStrafing));
            break;
        case KIND_BOMBER:
            // The enemy's flak gun is bombed; with none left, its side of the field.
            if (const C_RTSBaseUnit* target =
                    CombinedNearest(aircraft.GetPositionVector(), [&aircraft](const C_RTSBaseUnit& other) {
                        return other.GetArmyId() != aircraft.GetArmyId() && other.IsOnMap() &&
                               KindOfUnit(other) == KIND_ANTIAIRCRAFT_GUN;
                    }))
                CombinedOrderOn(aircraft, AI::Order::ATTACK_UNIT, target);
            else
                CombinedOrderAt(aircraft, AI::Order::ATTACK_POS, CombinedWayPoint(side, kCombinedBombing));
            break;
        case KIND_AIR_TRANSPORT:
            if (static_cast<C_RTSAirUnit&>(aircraft).GetParatrooperCount() > 0 &&
                !static_cast<C_RTSAirUnit&>(aircraft).HasLaunchedParatroopers())
                CombinedOrderAt(aircraft, AI::Order::DROP_PARATROOPERS, CombinedWayPoint(side, kCombinedDropZone));
            break;
        default: break;
    }
}

void CombinedBattle::SendShip(C_RTSBaseUnit& ship, const T_BattleSide& side) {
    // The shore between the starts, where the sides meet.
    CombinedOrderAt(ship, AI::Order::ATTACK_POS, CombinedWayPoint(side, kCombinedShoreTarget));
}

void CombinedBattle::OpenUnderTestOrders() {
    Impl& s = *m_impl;
    // The squads the carrying trucks take: the side's last riflemen (the first go into houses).
    for (int side = 0; side < 2; ++side) {
        const int army = m_options.nations[side];
        const T_BattleSide* place = SideOf(army);
        if (!place) continue;
        std::vector<C_RTSBaseUnit*> riflemen;
        for (C_RTSBaseUnit* unit : LivingUnits(army, KIND_INFANTRY))
            if (unit->GetUnitType() == 0) riflemen.push_back(unit);
        const std::vector<C_RTSBaseUnit*> trucks = LivingUnits(army, KIND_TRUCK);
        const std::vector<C_RTSBaseUnit*> guns = LivingUnits(army, KIND_ANTITANK_GUN);
        const int carrying = std::min<int>(m_options.mix[side].carryingTrucks, static_cast<int>(trucks.size()));
        for (int i = 0; i < static_cast<int>(trucks.size()); ++i) {
            T_TruckPlan plan;
            plan.truck = trucks[static_cast<std::size_t>(i)]->GetId();
            plan.loadingPoint = trucks[static_cast<std::size_t>(i)]->GetPositionVector();
            if (i < carrying) {
                for (int k = 0; k < kCombinedSquad && !riflemen.empty(); ++k) {
                    plan.riders.push_back(riflemen.back()->GetId());
                    s.keptOut.insert(riflemen.back()->GetId());
                    riflemen.pop_back();
                }
                plan.destination = CombinedWayPoint(*place, kCombinedSquadDrop, 20.0f * static_cast<float>(i));
            } else {
                const int g = i - carrying;
                if (g >= static_cast<int>(guns.size())) continue;
                plan.gun = guns[static_cast<std::size_t>(g)]->GetId();
                plan.destination = CombinedWayPoint(*place, kCombinedGunLine, -20.0f * static_cast<float>(g + 1));
            }
            s.trucks.push_back(plan);
        }
        for (C_RTSBaseUnit* unit : LivingUnits(army, KIND_ENGINEER)) s.keptOut.insert(unit->GetId());
    }
    // The company closes as in the infantry battle, its medics with it; then they tend the
    // wounded rather than press on.
    m_battle->CloseUnderTestOrders();
    for (int side = 0; side < 2; ++side)
        for (C_RTSBaseUnit* unit : LivingUnits(m_options.nations[side], KIND_MEDIC)) s.keptOut.insert(unit->GetId());
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    for (const T_TruckPlan& plan : s.trucks) {
        C_RTSBaseUnit* truck = objects->GetUnit(plan.truck);
        if (!truck) continue;
        for (std::size_t k = 0; k < plan.riders.size(); ++k) CombinedBoard(*truck, plan, k);
        if (plan.gun >= 0) CombinedOrderOn(*truck, AI::Order::LOAD_CANNON, objects->GetUnit(plan.gun));
    }
    for (int side = 0; side < 2; ++side) {
        const int army = m_options.nations[side];
        const T_BattleSide* place = SideOf(army);
        if (!place) continue;
        int n = 0;
        for (C_RTSBaseUnit* engineer : LivingUnits(army, KIND_ENGINEER))
            CombinedOrderAt(*engineer, AI::Order::LAY_MINE_FIELD, CombinedWayPoint(*place, kCombinedMineField, 15.0f * static_cast<float>(n++)));
        n = 0;
        for (C_RTSBaseUnit* tank : LivingUnits(army, KIND_TANK))
            CombinedOrderAt(*tank, AI::Order::GOTO_POS, CombinedWayPoint(*place, kCombinedTankLine, 12.0f * static_cast<float>(n++)));
        for (EKind kind : {KIND_FIGHTER, KIND_BOMBER, KIND_AIR_TRANSPORT})
            for (C_RTSBaseUnit* aircraft : LivingUnits(army, kind)) SendAircraft(*aircraft, *place);
        for (C_RTSBaseUnit* ship : LivingUnits(army, KIND_SHIP)) SendShip(*ship, *place);
    }
}

void CombinedBattle::PressOnUnderTestOrders() {
    Impl& s = *m_impl;
    if (++s.pressCalls % kCombinedInfantryPressEvery == 0) m_battle->PressOnUnderTestOrders();
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    for (T_TruckPlan& plan : s.trucks) {
        auto* truck = dynamic_cast<C_RTSCarrierVehicleUnit*>(objects->GetUnit(plan.truck));
        if (!CombinedAlive(truck)) continue;
        ++plan.calls;
        // There, stopped, or long enough on the way (under fire a truck may not get far).
        const bool arrived = CombinedDistance(truck->GetPositionVector(), plan.destination) < kCombinedArrival ||
                             (plan.calls > 2 && !truck->IsMoving() && CombinedIdle(*truck)) ||
                             plan.calls >= kCombinedDrivingCalls;
        switch (plan.stage) {
            case 0: {
                // Loaded once the squad sits in or the gun hangs on; a squad that is slow to board
                // is left behind after a while.
                bool loaded = true;
                if (plan.gun >= 0) {
                    const C_RTSBaseUnit* gun = truck->GetHookedGun();
                    loaded = gun && gun->GetId() == plan.gun && !truck->IsHooking();
                    if (!loaded && plan.calls % kCombinedRetryCalls == 0 && CombinedIdle(*truck))
                        CombinedOrderOn(*truck, AI::Order::LOAD_CANNON, objects->GetUnit(plan.gun));
                } else {
                    // The truck waits where the squad boards (it would go after what it sees); a
                    // rider who stands short of it is sent again.
                    for (std::size_t k = 0; k < plan.riders.size(); ++k) {
                        const C_RTSBaseUnit* soldier = objects->GetUnit(plan.riders[k]);
                        if (!CombinedAlive(soldier) || soldier->GetTransportId() == plan.truck) continue;
                        loaded = false;
                        if (plan.calls % 3 == 0 && !CombinedOnHisWay(*soldier)) CombinedBoard(*truck, plan, k);
                    }
                    loaded = loaded || plan.calls >= kCombinedBoardingCalls;
                    if (!loaded && (!CombinedIdle(*truck) ||
                                    CombinedDistance(truck->GetPositionVector(), plan.loadingPoint) > kCombinedHold)) {
                        const AI::Goal* goal = truck->GetAIModel() ? truck->GetAIModel()->GetTopGoal() : nullptr;
                        if (!goal || goal->type != AI::Goal::GOTO_POS)
                            CombinedOrderAt(*truck, AI::Order::GOTO_POS, plan.loadingPoint);
                    }
                }
                if (!loaded) break;
                // A gun is towed to its place by the unlimbering order itself.
                CombinedOrderAt(*truck, plan.gun >= 0 ? AI::Order::UNLOAD_CANNON : AI::Order::GOTO_POS, plan.destination);
                if (plan.gun < 0) {
                    // The squad gets off as soon as the truck is there: once it stands, the truck's
                    // own model would drive on after what it sees.
                    AI::Order getOff(AI::Order::GET_OFF_UNITS);
                    getOff.enqueue = true;
                    truck->SetOrder(getOff);
                }
                plan.stage = plan.gun >= 0 ? 2 : 1;
                plan.calls = 0;
                break;
            }
            case 1:
                if (!arrived) break;
                CombinedOrderOn(*truck, AI::Order::GET_OFF_UNITS, nullptr);
                plan.stage = 2;
                plan.calls = 0;
                break;
            default:
                // The squad, once off, fights with the company.
                for (int rider : plan.riders) {
                    const C_RTSBaseUnit* soldier = objects->GetUnit(rider);
                    if (soldier && soldier->GetTransportId() < 0) s.keptOut.erase(rider);
                }
                break;
        }
    }
    // An idle gun, deployed, is laid on the nearest enemy, vehicles first.
    for (int side = 0; side < 2; ++side) {
        for (C_RTSBaseUnit* gun : LivingUnits(m_options.nations[side], KIND_ANTITANK_GUN)) {
            const auto* staticGun = dynamic_cast<const C_RTSStaticVehicleUnit*>(gun);
            if (!staticGun || C_RTSStaticVehicleUnit::IsTowStatus(staticGun->GetState()) || !CombinedIdle(*gun)) continue;
            const auto enemyOf = [gun](int unitClass) {
                return [gun, unitClass](const C_RTSBaseUnit& other) {
                    return other.GetArmyId() != gun->GetArmyId() && other.GetUnitClass() == unitClass &&
                           CombinedOnGround(other);
                };
            };
            const C_RTSBaseUnit* target = CombinedNearest(gun->GetPositionVector(), enemyOf(UNIT_CLASS_VEHICLE));
            if (!target) target = CombinedNearest(gun->GetPositionVector(), enemyOf(UNIT_CLASS_INFANTRY));
            if (target) CombinedOrderOn(*gun, AI::Order::ATTACK_UNIT, target);
        }
    }
    // A patient whose medic is done with him (or gone) fights on.
    for (auto it = s.patients.begin(); it != s.patients.end();) {
        const C_RTSBaseUnit* medic = objects->GetUnit(it->first);
        if (CombinedAlive(medic) && !CombinedIdle(*medic)) {
            ++it;
            continue;
        }
        s.keptOut.erase(it->second);
        it = s.patients.erase(it);
    }
    // Aircraft back on their base and ships without a target are sent again.
    for (int side = 0; side < 2; ++side) {
        const int army = m_options.nations[side];
        const T_BattleSide* place = SideOf(army);
        if (!place) continue;
        for (EKind kind : {KIND_FIGHTER, KIND_BOMBER, KIND_AIR_TRANSPORT})
            for (C_RTSBaseUnit* aircraft : LivingUnits(army, kind))
                if (CombinedIdle(*aircraft) && s.sorties[aircraft->GetId()] < kCombinedSorties) SendAircraft(*aircraft, *place);
        for (C_RTSBaseUnit* ship : LivingUnits(army, KIND_SHIP))
            if (CombinedIdle(*ship)) SendShip(*ship, *place);
        // An idle medic goes to the nearest wounded soldier of his side on the ground within his
        // reach.
        for (C_RTSBaseUnit* medic : LivingUnits(army, KIND_MEDIC)) {
            if (!CombinedIdle(*medic)) continue;
            C_RTSBaseUnit* wounded = CombinedNearest(medic->GetPositionVector(), [medic, army](const C_RTSBaseUnit& unit) {
                return &unit != medic && unit.GetArmyId() == army && unit.GetUnitClass() == UNIT_CLASS_INFANTRY &&
                       unit.GetLife() < 100.0f && CombinedOnGround(unit) &&
                       CombinedDistance(unit.GetPositionVector(), medic->GetPositionVector()) <= kCombinedMedicReach;
            });
            if (!wounded) continue;
            // The wounded man halts for him and keeps out of the pressing orders until healed.
            wounded->SetOrder(AI::Order(AI::Order::STOP));
            s.keptOut.insert(wounded->GetId());
            s.patients[medic->GetId()] = wounded->GetId();
            CombinedOrderOn(*medic, AI::Order::HEAL_UNIT, wounded);
        }
    }
}

void CombinedBattle::Tick() {
    m_battle->Tick();
    if (m_options.tallies) ObserveKinds();
}

void CombinedBattle::ObserveKinds() {
    Impl& s = *m_impl;
    if (!m_battle->InBattle() || !RTSObjectManager::IsCreated()) return;
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    // Bombs: a new scene object in a bomb's slot is a new release.
    if (CRTSBulletManager::IsCreated()) {
        const CRTSBulletManager* bullets = CRTSBulletManager::GetInstance();
        s.slotObjects.resize(bullets->GetSlotCount(), nullptr);
        for (std::size_t i = 0; i < bullets->GetSlotCount(); ++i) {
            const CRTSBullet* bullet = bullets->GetBullet(static_cast<int>(i));
            const void* object = bullet ? static_cast<const void*>(bullet->object.get()) : nullptr;
            if (object && object != s.slotObjects[i] && bullet->type == BULLET_BOMB) ++m_kinds.bombs;
            s.slotObjects[i] = object;
        }
    }
    // The events the units' models took since the last look.
    const std::vector<infantrybattle::T_BattleEvent>& events = m_battle->EventLog();
    for (; s.eventsSeen < events.size(); ++s.eventsSeen) {
        const infantrybattle::T_BattleEvent& event = events[s.eventsSeen];
        const C_RTSBaseUnit* unit = objects->GetUnit(event.unit);
        const EKind kind = unit ? KindOfUnit(*unit) : KIND_OTHER;
        if (event.type == AI::Event::CANNON_LOADED && kind == KIND_TRUCK) ++m_kinds.gunsLimbered;
        if (event.type == AI::Event::CANNON_UNLOADED && kind == KIND_TRUCK) {
            ++m_kinds.gunsUnlimbered;
            s.towing.erase(event.unit);
        }
        if (event.type == AI::Event::UNITS_GOT_OFF && kind == KIND_TRUCK) ++m_kinds.unitsGotOff;
        if (event.type == AI::Event::MINE_LAID && kind == KIND_ENGINEER) ++m_kinds.mineEvents;
    }
    m_kinds.minesLaid = std::max(m_kinds.minesLaid, static_cast<int>(objects->GetMines().size()));
    m_kinds.deaths.fill(0);
    for (const C_RTSBaseUnit* unit : objects->GetUnits()) {
        if (!unit) continue;
        const int id = unit->GetId();
        const EKind kind = KindOfUnit(*unit);
        const bool alive = !unit->IsDestroyed() && unit->GetLife() > 0.0f;
        if (!alive) ++m_kinds.deaths[kind];
        // Shots the unit recorded since the last look.
        const std::uint32_t recorded = unit->GetTimeStamps().GetShotCount();
        std::uint32_t& before = s.shots[id];
        if (recorded > before) {
            m_kinds.shots[kind] += static_cast<int>(recorded - before);
            if (kind == KIND_SHIP) m_kinds.shipShots += static_cast<int>(recorded - before);
        }
        // A living soldier whose life rose was healed: only a medic gives a soldier life.
        const auto knownLife = s.life.find(id);
        if (alive && unit->GetUnitClass() == UNIT_CLASS_INFANTRY && knownLife != s.life.end() &&
            unit->GetLife() > knownLife->second)
            s.healed.insert(id);
        // Life lost since the last look, put down to the unit's last attacker.
        if (knownLife != s.life.end() && unit->GetLife() < knownLife->second) {
            const CRTSBaseObject* by = unit->GetTimeStamps().GetLastAttacker().Get();
            const C_RTSBaseUnit* attacker = by ? by->AsBaseUnit() : nullptr;
            const EKind from = attacker ? KindOfUnit(*attacker) : KIND_OTHER;
            if (from == KIND_FIGHTER && unit->GetUnitClass() == UNIT_CLASS_AIR)
                m_kinds.aircraftLifeLostToFighters += knownLife->second - unit->GetLife();
            if (from == KIND_BOMBER && unit->GetUnitClass() != UNIT_CLASS_AIR) s.bombed.insert(id);
        }
        if (kind == KIND_ANTIAIRCRAFT_GUN && alive) ObserveFlak(*unit, recorded > before);
        if (const auto* carrier = dynamic_cast<const C_RTSCarrierVehicleUnit*>(unit); carrier && alive)
            if (const C_RTSStaticVehicleUnit* gun = carrier->GetHookedGun()) s.towing[id] = gun->GetId();
        before = recorded;
        s.life[id] = unit->GetLife();
        if (const auto* aircraft = dynamic_cast<const C_RTSAirUnit*>(unit); aircraft && aircraft->IsAirborne())
            s.airborne.insert(id);
        if (kind == KIND_PARATROOPER && s.carriedParatroopers.count(id) && alive && unit->IsOnMap() &&
            unit->GetState() != UNIT_STATE_CARRIED && unit->GetState() != C_RTSParatrooperUnit::kStateDescending)
            s.landedParatroopers.insert(id);
        if (unit->GetUnitClass() == UNIT_CLASS_INFANTRY) {
            const C_RTSBaseUnit* transport = unit->GetTransportId() >= 0 ? objects->GetUnit(unit->GetTransportId()) : nullptr;
            if (transport && KindOfUnit(*transport) == KIND_TRUCK) {
                s.aboardTruck.insert(id);
                s.riderTruck[id] = transport->GetId();
            } else if (s.aboardTruck.count(id) && alive && unit->IsOnMap()) {
                s.offTruck.insert(id);
            } else if (s.aboardTruck.count(id) && !alive && !s.offTruck.count(id)) {
                // Never off his truck: he died with it when it was destroyed under him.
                const C_RTSBaseUnit* truck = objects->GetUnit(s.riderTruck[id]);
                if (!truck || truck->IsDestroyed()) s.lostAboard.insert(id);
            }
        }
    }
    // A tow that ended with the truck or its gun dead never sets its gun down.
    for (auto it = s.towing.begin(); it != s.towing.end();) {
        const C_RTSBaseUnit* truck = objects->GetUnit(it->first);
        const C_RTSBaseUnit* gun = objects->GetUnit(it->second);
        const auto dead = [](const C_RTSBaseUnit* u) { return !u || u->IsDestroyed() || u->GetLife() <= 0.0f; };
        if (dead(truck) || dead(gun)) {
            s.lostTows.insert(it->first);
            it = s.towing.erase(it);
        } else {
            ++it;
        }
    }
    m_kinds.gunsLostInTow = static_cast<int>(s.lostTows.size());
    m_kinds.aircraftTookOff = static_cast<int>(s.airborne.size());
    m_kinds.paratroopersLanded = static_cast<int>(s.landedParatroopers.size());
    m_kinds.soldiersAboardTrucks = static_cast<int>(s.aboardTruck.size());
    m_kinds.soldiersOffTrucks = static_cast<int>(s.offTruck.size());
    m_kinds.soldiersLostAboard = static_cast<int>(s.lostAboard.size());
    m_kinds.healed = static_cast<int>(s.healed.size());
    m_kinds.groundUnitsHurtByBombs = static_cast<int>(s.bombed.size());
    m_kinds.flakWithAircraftInReach = static_cast<int>(s.flakReach.size());
    m_kinds.flakFiredAtAircraft = static_cast<int>(s.flakFired.size());
    m_kinds.flakLongestWait = 0;
    for (const auto& [gun, at] : s.flakFired)
        m_kinds.flakLongestWait = std::max(m_kinds.flakLongestWait, at - s.flakReach[gun]);
}

// A deployed flak gun: when an enemy aircraft first flies within its sight and its gun's range, and
// when it first fires with an aircraft as its target.
void CombinedBattle::ObserveFlak(const C_RTSBaseUnit& gun, bool fired) {
    Impl& s = *m_impl;
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    const std::uint32_t now = objects->GetBattleTime();
    const int id = gun.GetId();
    if (!gun.IsAttackActivated() || !gun.IsOnMap()) return;
    if (!s.flakReach.count(id)) {
        const float reach = std::min(gun.GetVisionRange(nullptr), gun.GetWeaponMaxRange(0, nullptr));
        for (const C_RTSAirUnit* aircraft : objects->GetAircraft())
            if (aircraft && aircraft->IsAirborne() && aircraft->GetLife() > 0.0f && aircraft->GetArmyId() != gun.GetArmyId() &&
                (aircraft->GetPositionVector() - gun.GetPositionVector()).Length() < reach) {
                s.flakReach[id] = now;
                break;
            }
    }
    const CRTSBaseObject* target = gun.GetMEC().GetEnemy(0);
    const C_RTSBaseUnit* targetUnit = target ? target->AsBaseUnit() : nullptr;
    if (fired && s.flakReach.count(id) && !s.flakFired.count(id) && targetUnit && targetUnit->IsAirUnit())
        s.flakFired[id] = now;
}

}  // namespace combinedbattle
