// The first step of a battle this program hosts over a direct connection: the map and the battle
// rules, as in the custom battle's first step, reached from the multiplayer entry and leading to
// the sides. It talks to no network; it only fills the configuration in memory.
#pragma once

#include "Menus/SinglePlayer/CustomBattle1.h"

namespace GameMenu {

class CMenuMierdaBattle1 : public CMenuSingleCustomBattle1 {
public:
    explicit CMenuMierdaBattle1(IScreenManager* manager);

    // Stores the rules and goes on to "MierdaBattle2".
    void Forward() { OnForward(); }

    static constexpr const char* kName = "MierdaBattle1";
    // A finer list scroll: 91 positions, each a hundredth of the screen height.
    static constexpr TMapRulesRoad kRoad = {kName, 11540, "Multiplayer", "MierdaBattle2", 90, 0.01f};
};

}  // namespace GameMenu
