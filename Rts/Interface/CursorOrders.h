// The right-click orders that pick their own receivers: hooking a gun to a towing vehicle and a
// general's units.
#pragma once

#include <vector>

class C_RTSBaseUnit;
class CRTSBaseObject;
class RTSObjectManager;

namespace cursororders {

// Starting distance of the search for the nearest towing vehicle.
constexpr float kNoTowDistance = 100000.0f;

// A hovered own static gun is hooked by the nearest selected free towing vehicle (by distance
// from the gun); a hovered free towing vehicle hooks the first selected gun that can be hooked.
// Nothing while the player's orders are blocked. True when an order went out.
bool GiveHookOrder(const std::vector<C_RTSBaseUnit*>& selected, CRTSBaseObject* hovered, bool enqueue);

// The hovered general, or the general the hovered transport carries; null when none.
C_RTSBaseUnit* HoveredGeneral(RTSObjectManager& manager, CRTSBaseObject* hovered);

enum class GeneralOrder { kNone, kRemoved, kAssigned };
// A general who already leads exactly the other selected units lets them go; otherwise the
// selection is assigned to him.
GeneralOrder GiveGeneralOrder(RTSObjectManager& manager, C_RTSBaseUnit* general, int selectedUnits);

}  // namespace cursororders
