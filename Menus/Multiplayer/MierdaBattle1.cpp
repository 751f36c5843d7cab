/*
 * Sets up the base's first step with this screen's kRoad table.
 */
#include "Menus/Multiplayer/MierdaBattle1.h"

namespace GameMenu {

CMenuMierdaBattle1::CMenuMierdaBattle1(IScreenManager* manager) : CMenuSingleCustomBattle1(manager, kRoad) {}

}  // namespace GameMenu
