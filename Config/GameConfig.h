// The game set-up record that saved games and network games carry: the part of the
// configuration that describes one game (sides, campaign and battle rules, map, automation).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Serialization/Descriptor.h"

// Serialized through its class description "GameConfig" (the members below, in stored order).
class GameConfig : public CSerializable<GameConfig> {
public:
    GameConfig() = default;
    GameConfig(const GameConfig&) = default;
    GameConfig& operator=(const GameConfig&) = default;
    virtual ~GameConfig();

    // The members that saved games (".cfg") and network set-up records carry, as pointers to
    // members in their stored order: this order is the serialized layout.
    template <class Visitor>
    static void VisitSerializedMemberPointers(Visitor&& visit) {
        visit(&GameConfig::BANDO);
        visit(&GameConfig::firstIdList);
        visit(&GameConfig::SPECTATOR_MODE);
        visit(&GameConfig::HISTORIC_RIGOR);
        visit(&GameConfig::FOG_OF_WAR);
        visit(&GameConfig::USE_OF_OIL);
        visit(&GameConfig::USE_OF_RAW);
        visit(&GameConfig::USE_OF_AFFINITY);
        visit(&GameConfig::USE_OF_MORAL);
        visit(&GameConfig::TRADING_OF_TECH);
        visit(&GameConfig::ISOLATED_TERRITORIES);
        visit(&GameConfig::FAST_UNIT_MOVEMENT);
        visit(&GameConfig::secondIdList);
        visit(&GameConfig::ID_MAPA);
        visit(&GameConfig::LIGHTING_TYPE);
        visit(&GameConfig::ACTIVE_LIFE);
        visit(&GameConfig::ACTIVE_FUEL);
        visit(&GameConfig::ACTIVE_AMMO);
        visit(&GameConfig::ACTIVE_MORAL);
        visit(&GameConfig::ACTIVE_MINES);
        visit(&GameConfig::ACTIVE_WEATHER);
        visit(&GameConfig::NUMBER_OF_UNITS);
        visit(&GameConfig::AUTO_ARMIES);
        visit(&GameConfig::AUTO_BUILDINGS);
        visit(&GameConfig::AUTO_RESEARCH);
        visit(&GameConfig::AUTO_TAX);
    }

    // Visits the same members of a record, in the same order. Works on const and non-const
    // records alike.
    template <class Self, class Visitor>
    static void VisitSerializedMembers(Self& self, Visitor&& visit) {
        VisitSerializedMemberPointers([&](auto member) { visit(self.*member); });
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

ZR_DECLARE_CLASS_DESCRIPTION(GameConfig);
