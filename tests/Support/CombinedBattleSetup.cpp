#include "Support/CombinedBattleSetup.h"

#include <algorithm>
#include <cmath>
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
#include "Rts/ParatrooperUnit.h"
#include "Rts/RTSControl.h"
#include "Rts/RTSWeather.h"
#include "Rts/SingledOutIds.h"
#include "Rts/UnitAIModel.h"
#include "Shell/Control.h"

namespace combinedbattle {

namespace {

constexpr int kCombinedGeneralType = 11;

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
    return company + engineers + medics + tanks + carryingTrucks + towingTrucks + antitankGuns + antiaircraftGuns +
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
    if (mix.company > 0) {
        for (const infantrybattle::T_CompanyRow& row : infantrybattle::CompanyOf(nation, mix.company))
            add(KindOf(UNIT_CLASS_INFANTRY, row.type), row.type, row.soldiers, row.model);
    }
    add(KIND_ENGINEER, 5, mix.engineers, modelOf(UNIT_CLASS_INFANTRY, 5));
    add(KIND_MEDIC, 6, mix.medics, modelOf(UNIT_CLASS_INFANTRY, 6));
    add(KIND_TANK, UNIT_TYPE_TANK, mix.tanks, modelOf(UNIT_CLASS_VEHICLE, UNIT_TYPE_TANK));
    add(KIND_TRUCK, UNIT_TYPE_TRANSPORT, mix.carryingTrucks + mix.towingTrucks,
        modelOf(UNIT_CLASS_VEHICLE, UNIT_TYPE_TRANSPORT));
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

struct CombinedBattle::Impl {
    bool started = false;
    // Tallies' memory: each unit's recorded shots, life and what was seen of it.
    std::unordered_map<int, std::uint32_t> shots;
    std::unordered_map<int, float> life;
    std::set<int> airborne, carriedParatroopers, landedParatroopers, aboardTruck, offTruck, healed, dead;
    std::vector<const void*> slotObjects;
    std::size_t eventsSeen = 0;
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
    return control->GetMode() == APP_MODE_BATTLE;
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
    options.handOver = [this] { return WriteHandOver(); };
    // As the host's weather message before play: the hour and the rain at once.
    options.afterLoad = [this] {
        if (m_options.hour < 0.0f) return;
        CRTSWeather* weather = CRTSWeather::GetInstance();
        TWeatherMessage message;
        message.timeOfDay = m_options.hour / 24.0f;
        message.cloudiness = std::max(weather->GetCloudiness(), m_options.rain);
        message.rain = m_options.rain;
        message.overcast = weather->GetOvercast();
        message.fourth = weather->GetFourth();
        weather->SetWeather(message, RTSObjectManager::GetInstancePtr()->GetBattleTime());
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

void CombinedBattle::OpenUnderTestOrders() { m_battle->CloseUnderTestOrders(); }

void CombinedBattle::PressOnUnderTestOrders() { m_battle->PressOnUnderTestOrders(); }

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
        if (event.type == AI::Event::CANNON_UNLOADED && kind == KIND_TRUCK) ++m_kinds.gunsUnlimbered;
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
        before = recorded;
        // A living soldier whose life rose was healed: only a medic gives a soldier life.
        const auto knownLife = s.life.find(id);
        if (alive && unit->GetUnitClass() == UNIT_CLASS_INFANTRY && knownLife != s.life.end() &&
            unit->GetLife() > knownLife->second)
            s.healed.insert(id);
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
            } else if (s.aboardTruck.count(id) && alive && unit->IsOnMap()) {
                s.offTruck.insert(id);
            }
        }
    }
    m_kinds.aircraftTookOff = static_cast<int>(s.airborne.size());
    m_kinds.paratroopersLanded = static_cast<int>(s.landedParatroopers.size());
    m_kinds.soldiersAboardTrucks = static_cast<int>(s.aboardTruck.size());
    m_kinds.soldiersOffTrucks = static_cast<int>(s.offTruck.size());
    m_kinds.healed = static_cast<int>(s.healed.size());
}

}  // namespace combinedbattle
