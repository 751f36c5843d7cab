// The game set-up record that saved games and network games carry: the part of the
// configuration that describes one game (sides, campaign and battle rules, map, automation).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GameConfig {
public:
    GameConfig() = default;
    GameConfig(const GameConfig&) = default;
    GameConfig& operator=(const GameConfig&) = default;
    virtual ~GameConfig();

    // Visits the members that saved games and network set-up records carry, in their stored
    // order. Works on const and non-const records alike.
    template <class Self, class Visitor>
    static void VisitSerializedMembers(Self& self, Visitor&& visit) {
        visit(self.BANDO);
        visit(self.firstIdList);
        visit(self.SPECTATOR_MODE);
        visit(self.HISTORIC_RIGOR);
        visit(self.FOG_OF_WAR);
        visit(self.USE_OF_OIL);
        visit(self.USE_OF_RAW);
        visit(self.USE_OF_AFFINITY);
        visit(self.USE_OF_MORAL);
        visit(self.TRADING_OF_TECH);
        visit(self.ISOLATED_TERRITORIES);
        visit(self.FAST_UNIT_MOVEMENT);
        visit(self.secondIdList);
        visit(self.ID_MAPA);
        visit(self.LIGHTING_TYPE);
        visit(self.ACTIVE_LIFE);
        visit(self.ACTIVE_FUEL);
        visit(self.ACTIVE_AMMO);
        visit(self.ACTIVE_MORAL);
        visit(self.ACTIVE_MINES);
        visit(self.ACTIVE_WEATHER);
        visit(self.NUMBER_OF_UNITS);
        visit(self.AUTO_ARMIES);
        visit(self.AUTO_BUILDINGS);
        visit(self.AUTO_RESEARCH);
        visit(self.AUTO_TAX);
    }

    int32_t BANDO = 0;                 // the player's nation (0..6)
    std::vector<int32_t> firstIdList;  // single-player set-up: ids tested for membership
    bool SPECTATOR_MODE = false;
    int32_t HISTORIC_RIGOR = 1;
    int32_t setupLevel = 0;
    bool FOG_OF_WAR = true;
    bool USE_OF_OIL = true;
    bool USE_OF_RAW = true;
    bool USE_OF_AFFINITY = true;
    bool USE_OF_MORAL = true;
    bool TRADING_OF_TECH = true;
    bool ISOLATED_TERRITORIES = true;
    int32_t FAST_UNIT_MOVEMENT = 0;
    int32_t countdown = 120;            // multiplayer start countdown
    std::vector<int32_t> secondIdList;  // multiplayer set-up ids
    std::string setupText;
    int32_t ID_MAPA = 1;  // battle map number ("map_%03d")
    int32_t LIGHTING_TYPE = 0;
    int32_t setupValueA = 0;
    int32_t setupValueB = 0;
    bool battleSetupFlag = false;
    int32_t battleSetupSource = 0;  // 1: the battle comes from the battle-info file
    bool ACTIVE_LIFE = true;
    bool ACTIVE_FUEL = true;
    bool ACTIVE_AMMO = true;
    bool ACTIVE_MORAL = true;
    bool ACTIVE_MINES = true;
    bool ACTIVE_WEATHER = true;
    float NUMBER_OF_UNITS = 1.0f;  // battle size factor: 0.5, 1, 2 or 3
    bool MAP_ROTATION = true;
    bool AUTO_ARMIES = false;
    bool AUTO_BUILDINGS = false;
    bool AUTO_RESEARCH = false;
    bool AUTO_TAX = false;
};
