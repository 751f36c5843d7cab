#include "Menus/Multiplayer/MierdaBattle2.h"

namespace GameMenu {

CMenuMierdaBattle2::CMenuMierdaBattle2(IScreenManager* manager) : CMenuSingleCustomBattle2(manager, kRoad) {}

}  // namespace GameMenu
