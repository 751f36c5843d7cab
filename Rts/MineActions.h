// The one way mines are laid, swept and set off in a battle, whoever does it (an engineer, the
// terrain unit that steps on one, a network message). In a network game the server decides and
// tells the clients; a client changes nothing itself. A mine carries the army that laid it: its
// units and their allies pass over it.
#pragma once

#include <cstdint>

#include "Comun/Vector.h"

class CRTSMine;

namespace RTSMines {

// The mine's index in the object manager's list, -1 when it is not there.
int IndexOf(const CRTSMine* mine);
// The mine on the point's cell; null when none.
CRTSMine* MineAt(const vector3<float>& point);
// Lays a mine of the army at the point: single play and the server create it (the server then
// sends it); a client creates nothing. The new mine's index, -1 when none was made.
int Lay(const vector3<float>& point, int armyId);
// Takes the mine off the map and out of the battle (the server tells the clients first); nothing
// on a client. False when nothing was removed.
bool Sweep(CRTSMine* mine);
// An enemy stepped on it (the server tells the clients first); false when it already went off.
bool SetOff(CRTSMine* mine, std::uint32_t now);

}  // namespace RTSMines
