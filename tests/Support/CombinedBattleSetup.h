// A combined-arms battle fought headless through the game's own start-up functions, for the
// whole-run test and the battle benchmark. It is the infantry battle's run (InfantryBattleSetup)
// with its own hand-over record: on the coast map at dawn (the set-up screen's dawn and rain
// choices, then 06:00 and falling rain from the host's weather message before play), each side
// brings an infantry company with an engineer and a medic, tanks, trucks (one carrying a squad,
// one towing an anti-tank gun) and a quad anti-aircraft gun; the air side adds fighters, level
// bombers and a transport whose five paratroopers board it as it is made; the sea side fighters
// and the two great ships. Orders go through the units' SetOrder only, as the player's and the
// mission's do.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Support/InfantryBattleSetup.h"

class C_RTSBaseUnit;
struct T_BattleSide;

namespace combinedbattle {

// What a battle unit is, for the tallies: by its class and type.
enum EKind : int {
    KIND_INFANTRY = 0,  // the company's soldiers (riflemen, grenadiers, machine guns, snipers, mortars)
    KIND_ENGINEER,
    KIND_MEDIC,
    KIND_GENERAL,
    KIND_PARATROOPER,
    KIND_TANK,
    KIND_TRUCK,
    KIND_ANTITANK_GUN,
    KIND_ANTIAIRCRAFT_GUN,
    KIND_OTHER_VEHICLE,
    KIND_FIGHTER,
    KIND_BOMBER,
    KIND_AIR_TRANSPORT,
    KIND_OTHER_AIRCRAFT,
    KIND_SHIP,
    KIND_OTHER,
    KIND_COUNT,
};
const char* KindName(int kind);
EKind KindOf(int unitClass, int unitType);
EKind KindOfUnit(const C_RTSBaseUnit& unit);

// What a side brings, by kind. Paratroopers are not listed: each air transport makes its five.
struct T_ForceMix {
    int company = 0;         // soldiers of the infantry company (InfantryBattleSetup's CompanyOf; 0 or >= 6)
    int engineers = 0;
    int medics = 0;
    int tanks = 0;
    int carryingTrucks = 0;  // trucks that carry a squad
    int towingTrucks = 0;    // trucks that tow an anti-tank gun, one each
    int supplyTrucks = 0;    // unarmed supply lorries
    int antitankGuns = 0;
    int antiaircraftGuns = 0;
    int fighters = 0;
    int bombers = 0;         // level bombers
    int airTransports = 0;
    int ships = 0;           // the two great ships in turn (800, 801, 800, ...)

    // Battle units the mix makes, the transports' paratroopers included.
    int Units() const;
};

// The whole-run test's sides: side 0 holds the sea (fighters and the two ships), side 1 the air
// (fighters, two level bombers and the paratroopers' transport).
T_ForceMix TestForceMix(int side);
// A side of a battle of `units` in all, the benchmark's mix over both sides: 60 % infantry, 25 %
// vehicles and guns, 10 % aircraft, 5 % ships. The ships sail for side 0 (a tenth of its units);
// side 1 fields as many more soldiers, the transports' paratroopers among them.
T_ForceMix MixedForceMix(int units, int side);

// One line of a side's hand-over record: the battle unit type, the model and how many.
struct T_ForceRow {
    EKind kind = KIND_INFANTRY;
    int type = 0;
    int count = 0;
    int model = -1;
};
// The rows of a nation's side, models from the battle unit table (the game's lookup of a
// nation's model of a type; ships 800/801; the company's general is InfantryBattleSetup's).
// Rows whose model the table lacks come with model -1.
std::vector<T_ForceRow> ForceRowsOf(int nation, const T_ForceMix& mix);

struct Options {
    std::filesystem::path gameDir;  // the built game folder (required)
    int map = 0;                    // the coast map
    std::uint32_t seed = 20261216u;
    int nations[2] = {0, 3};        // side 0 (defenders, the sea), side 1 (attackers, the air)
    T_ForceMix mix[2] = {TestForceMix(0), TestForceMix(1)};
    // The set-up screen's weather and time choices (5 rain, 1 dawn) and the hour the host's
    // weather message sets before play (06:00); a negative hour keeps the set-up's.
    int weatherChoice = 5;
    int timeChoice = 1;
    float hour = 6.0f;
    float rain = 0.8f;
    bool render = false;
    bool tallies = true;
    float gameSpeed = 5.0f;
    std::filesystem::path workDir;
    // Called once the hand-over record is written, before the load (a benchmark's choice of the
    // units' model factory, say). Empty: nothing.
    std::function<void()> beforeLoad;
    // Called once the battle has loaded, after the host's weather message and before the fly-in's
    // first frame. Empty: nothing.
    std::function<void()> afterLoad;
    // The services a run adds that the program installs at its start (the planners' script
    // classes, say), before the script engine starts. Empty: nothing.
    std::function<void()> installServices;
};

// What each kind did so far.
struct T_KindTallies {
    std::array<std::array<int, KIND_COUNT>, 2> unitsAtStart{};  // by side and kind
    std::array<int, KIND_COUNT> shots{};      // shots recorded by the units of each kind
    std::array<int, KIND_COUNT> deaths{};     // units of each kind dead or gone
    int aircraftTookOff = 0;                  // aircraft seen in the air
    int bombs = 0;                            // bombs seen in the projectile slots
    int paratroopersAboard = 0;               // paratroopers carried at the start
    int paratroopersLanded = 0;               // paratroopers seen on the ground after the flight
    int gunsLimbered = 0;                     // CANNON_LOADED events
    int gunsUnlimbered = 0;                   // CANNON_UNLOADED events
    int gunsLostInTow = 0;                    // tows ended by the truck's or the gun's death
    int soldiersAboardTrucks = 0;             // soldiers seen seated in a truck
    int unitsGotOff = 0;                      // UNITS_GOT_OFF events
    int soldiersOffTrucks = 0;                // soldiers seen aboard a truck, later on the ground
    int soldiersLostAboard = 0;               // soldiers who died aboard, with the truck that carried them
    int minesLaid = 0;                        // mines on the map
    int mineEvents = 0;                       // MINE_LAID events
    int healed = 0;                           // units whose life rose while a medic was near
    int shipShots = 0;                        // shots of the ships
    float aircraftLifeLostToFighters = 0.0f;  // life the aircraft lost to hits of fighters
    int groundUnitsHurtByBombs = 0;           // ground units that lost life to a bomber's bomb
    int flakWithAircraftInReach = 0;          // flak guns an enemy aircraft came within reach of
    int flakFiredAtAircraft = 0;              // flak guns that fired at an aircraft
    std::uint32_t flakLongestWait = 0;        // ms from an aircraft in reach to the gun's first shot at one
};

class CombinedBattle {
    void ObserveFlak(const C_RTSBaseUnit& gun, bool fired);

public:
    explicit CombinedBattle(Options options);
    ~CombinedBattle();
    CombinedBattle(const CombinedBattle&) = delete;
    CombinedBattle& operator=(const CombinedBattle&) = delete;

    // The weather set-up, the record, the load, the fly-in and the deployment skipped.
    bool Start();
    // Test orders at the start: the company closes as in the infantry battle; a squad lines up
    // beside each carrying truck and boards it, each towing truck limbers its gun, the engineers
    // lay a mine field ahead, the tanks advance, the aircraft take off against the enemy (fighters
    // his aircraft in the air or his front, bombers his line, the transport drops its paratroopers
    // just past the middle) and the ships shell the enemy's front.
    void OpenUnderTestOrders();
    // Test orders again (the test calls every 5 s of battle): the infantry battle's pressing
    // orders every fourth call; a loaded truck drives forward and lets its squad off, a towing
    // truck tows its gun forward and unlimbers it; an idle deployed gun is laid on the nearest
    // enemy; an idle medic goes to the nearest wounded soldier, who halts for him; idle aircraft
    // fly a second sortie and idle ships are sent again.
    void PressOnUnderTestOrders();
    void Tick();

    std::uint64_t StateHash() const { return m_battle->StateHash(); }
    const T_KindTallies& KindTallies() const { return m_kinds; }
    infantrybattle::InfantryBattle& Battle() { return *m_battle; }
    const infantrybattle::InfantryBattle& Battle() const { return *m_battle; }
    const std::string& Error() const { return m_error; }
    bool InBattle() const { return m_battle && m_battle->InBattle(); }
    // Units of the battle by side and kind as the object manager holds them now.
    std::array<std::array<int, KIND_COUNT>, 2> CountUnitsByKind() const;

private:
    struct Impl;
    bool WriteHandOver();
    void SendHostWeather();
    void ObserveKinds();
    const T_BattleSide* SideOf(int army) const;
    std::vector<C_RTSBaseUnit*> LivingUnits(int army, EKind kind) const;
    void SendAircraft(C_RTSBaseUnit& aircraft, const T_BattleSide& side);
    void SendShip(C_RTSBaseUnit& ship, const T_BattleSide& side);
    struct T_TruckPlan;
    void CombinedBoard(C_RTSBaseUnit& truck, const T_TruckPlan& plan, std::size_t rider);

    Options m_options;
    std::unique_ptr<infantrybattle::InfantryBattle> m_battle;
    std::unique_ptr<Impl> m_impl;
    T_KindTallies m_kinds;
    std::string m_error;
};

}  // namespace combinedbattle
