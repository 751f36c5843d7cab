// The armies of a network battle started without the menus' set-up: when every player's nation is
// one of the map's own armies, those fight; otherwise (more players than the map has armies, or a
// nation the map does not bring) the host gives every player an army of his own, made of the
// kinds of one of the map's armies, and sends it as the battle's set-up.
#pragma once

#include <string>
#include <vector>

#include "Rts/BattleInfoFile.h"

// The map's own armies: the nations of its nation file in order, and the unit models of each.
struct TMapArmies {
    std::vector<int> nations;
    std::vector<std::vector<int>> models;  // parallel to nations
};

struct TSeatArmies {
    bool refused = false;
    std::string why;          // the refusal, for the log
    bool ownArmies = true;    // the map's own armies fight, no set-up
    RTSInfoToLoadManager::T_BattleInfo_Type setup;
};

// The map's armies as its folder's files give them; empty when it has none.
TMapArmies ReadMapArmies(int map);

// The unit model of the same kind for another playable nation (0..6), the model itself otherwise.
int ModelForNation(int model, int nation);

// The armies of the seats (each seat's nation, the host's first). A nation outside 0..6, or one two
// seats ask for, is refused. The fighting sides of a made set-up alternate in nation order, so that
// partners take neighbouring start points.
TSeatArmies ArmiesForSeats(const std::vector<int>& seatNations, const TMapArmies& map);
