// An infantry battle fought headless through the game's own start-up functions, for the whole-run
// test and the battle benchmark: the built game folder linked into a scratch folder, the recording
// device behind a window, the game's services, a hand-over record of two companies (riflemen,
// grenadiers, machine-gunners, snipers, a mortar team and a general of each nation), the battle's
// load through the application control, the fly-in and the deployment ended by the phase key as in
// play, then 50 ms frames of the program. One battle at a time: the game's singletons are global.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class C_RTSBaseUnit;

namespace infantrybattle {

// One soldier kind of a company: the battle unit type and the nation's model of it.
struct T_CompanyRow {
    int type = 0;       // battle unit type (0 riflemen, 10 grenadiers, 12 machine-gun, 3 sniper, 14 mortar, 11 general)
    int soldiers = 0;   // soldiers of this kind in the company
    int model = -1;     // the unit table's record (the world table's numbering: nation x 100 + ...)
};

// The company of a nation with soldiers in all (at least 6): one general, a mortar team of two, a
// tenth snipers (riflemen in their place without them), a tenth grenadiers, three twentieths
// machine-gunners, the rest riflemen.
std::vector<T_CompanyRow> CompanyOf(int nation, int soldiers, bool snipers = true);

struct Options {
    std::filesystem::path gameDir;  // the built game folder (required)
    int map = 0;
    int soldiersPerSide = 60;
    std::uint32_t seed = 20261216u;
    int nations[2] = {0, 3};        // defenders (side 0), attackers (side 1); the first is the player's
    // The map's start points the hand-over gives them: on map 0 the two at its northern side,
    // where the battles of these tests are laid out.
    int startPoints[2] = {2, 1};
    // Each frame also drawn on the recording device, as the program does; off for bare ticks once
    // the battle runs (the start's frames are drawn: the fly-in waits for them).
    bool render = true;
    // The tallies brought up to date after each frame; off when only the frames are timed.
    bool tallies = true;
    // The game speed once the battle runs, as the test mode's speed key sets it: 5 makes a 50 ms
    // frame the battle clock's longest step (250 ms), for runs that fight a battle to its end.
    float gameSpeed = 1.0f;
    // Called after the game's start-up and before the load: writes the hand-over record and puts the
    // control into battle mode (a campaign's answer to its battle). Empty: the set-up writes its
    // own record of the two companies and starts the battle as the campaign's answer would.
    std::function<bool()> handOver;
    // Called once the battle has loaded, before the fly-in's first frame (the weather a host
    // sends before play, say). Empty: nothing.
    std::function<void()> afterLoad;
    // Soldiers the test orders leave alone (a battle that gives them orders of its own). Empty:
    // the orders reach every soldier.
    std::function<bool(const C_RTSBaseUnit&)> keepOutOfTestOrders;
    // The pressing orders walk grenadiers up like riflemen instead of sending them to throw.
    bool grenadiersThrowByThemselves = false;
    // The companies carry their snipers; without, riflemen take their places.
    bool snipers = true;
    // Called with the game's other services, before the script engine starts (the services a run
    // adds that the program installs at its start). Empty: nothing.
    std::function<void()> installServices;
    // Neither side is the player's: both armies are led by the computer from the start.
    bool computerSides = false;
    // Where the game folder is linked and the log written; empty: a new folder under the system's
    // temporary folder, removed at the end.
    std::filesystem::path workDir;
};

// What the battle did so far.
struct T_Tallies {
    int unitsAtStart = 0;
    int soldiers[2] = {0, 0};     // soldiers at the start, by side
    int shots = 0;                // rounds fired (from the ammunition the soldiers spent)
    int grenades = 0;             // hand grenades seen in the projectile slots
    int mortarShells = 0;         // mortar shells seen in the projectile slots
    int deaths = 0;               // units dead or gone
    int inBuildings = 0;          // soldiers inside a building (at the last tick)
    int buildingsEntered = 0;     // soldiers seen inside a building at some tick
};

// One accepted AI event of a unit: the log two runs (or a run and its reference) compare.
struct T_BattleEvent {
    std::uint32_t tick = 0;
    int unit = -1;
    int type = -1;
    int object = -1;
    float number = 0.0f;
    bool operator==(const T_BattleEvent&) const = default;
};

class InfantryBattle {
public:
    explicit InfantryBattle(Options options);
    ~InfantryBattle();
    InfantryBattle(const InfantryBattle&) = delete;
    InfantryBattle& operator=(const InfantryBattle&) = delete;

    // The game's start-up, the hand-over record, the load, the fly-in and the deployment skipped.
    // False with Error() when any step fails.
    bool Start();
    // Test orders: four riflemen of each company into the village's houses, the snipers behind
    // cover, the grenadiers behind their riflemen's line, the rest most of the way towards the other
    // side.
    void CloseUnderTestOrders();
    // Test orders again: each soldier outside the houses who has not fired since the last call and
    // stands still walks to 25 m of his nearest enemy (in the open if any); one at a window who has
    // not fired comes out; a grenadier throws at an enemy in the open within his reach, goes for
    // the nearest one in the open within 150 m (his grenade attack walks him up to reach), or else
    // follows to 50 m of his nearest enemy.
    void PressOnUnderTestOrders();
    // One 50 ms frame of the application control (and its drawing when asked).
    void Tick();
    // Frames until the battle is over and the control is back in the campaign (the game applies the
    // result there), or maxTicks. True when it came back.
    bool Finish(int maxTicks);

    // The battle's clock and countdown and every unit's id, model, army, position, heading, life,
    // morale and state.
    std::uint64_t StateHash() const;
    const std::vector<T_BattleEvent>& EventLog() const { return m_events; }
    const T_Tallies& Tallies() const { return m_tallies; }
    std::uint32_t Ticks() const { return m_ticks; }
    const std::string& Error() const { return m_error; }
    bool InBattle() const;
    // The record as the battle wrote it back (empty before the end).
    const std::string& WrittenBack() const { return m_writtenBack; }
    int VictoryDegree() const { return m_degree; }
    int Winner() const { return m_winner; }
    bool EndedByScript() const { return m_endedByScript; }
    std::filesystem::path LogFile() const;

private:
    void PressGrenadier(C_RTSBaseUnit& unit, const std::vector<C_RTSBaseUnit*>& units);
    struct Impl;
    bool Fail(const std::string& why);
    void Observe();

    Options m_options;
    std::unique_ptr<Impl> m_impl;
    std::vector<T_BattleEvent> m_events;
    T_Tallies m_tallies;
    std::uint32_t m_ticks = 0;
    std::string m_error;
    std::string m_writtenBack;
    int m_degree = -1;
    int m_winner = -2;
    bool m_endedByScript = false;
};

}  // namespace infantrybattle
