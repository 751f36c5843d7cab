/*
 * Looks up a battle map's row by scanning the table from the front.
 */
#include "Menus/SinglePlayer/BattleMapCatalogue.h"

namespace GameMenu {

const TBattleMapEntry* FindBattleMap(int mapId) {
    for (const TBattleMapEntry& entry : kBattleMaps)
        if (entry.mapId == mapId) return &entry;
    return nullptr;
}

}  // namespace GameMenu
