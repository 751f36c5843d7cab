// What the army windows' lists share: texts by id, the window controls found by name, the unit's
// place in its army (the campaign messages name units so) and the one way a command is sent.
#pragma once

#include <memory>
#include <string>

#include "Interface3D/Component.h"
#include "Manager/CampaignServices.h"

class CMANArmy;
class CMANBaseUnit;

namespace armywindows {

// The unit names (1000 + unit type) and the cost label of the army windows.
constexpr int kUnitNameText = 1000;
constexpr int kCostLabelText = 11100;

std::string TextOf(int id);
// "unit%03d" / "Unit%03d" of the unit type.
std::string UnitTexture(const char* format, int unitType);
// The component of that name in the window around the widget (the widget's root without one).
uInterface::Component* FindNear(uInterface::Component* widget, const char* name);
// A control shown or hidden; enable also enables (true) or disables (false) it, -1 leaves it.
void ShowControl(uInterface::Component* widget, const char* name, bool visible, int enable = -1);
// A text component's text (shown).
void SetControlText(uInterface::Component* widget, const char* name, const std::string& text);
// "%s: %d" of the label text and the amount.
std::string CostLine(int labelTextId, int amount);
// The unit's place in the army's list; -1 when the army does not hold it.
int UnitIndex(const CMANArmy& army, const CMANBaseUnit* unit);
// The unit type id (its model) and its class from the battle table; -1 without a record.
int UnitTypeId(const CMANBaseUnit& unit);
int UnitClass(const CMANBaseUnit& unit);
// The order senders, or null outside a network game.
ICampaignOrderNetwork* Sender();
// Whole hundreds of the experience.
inline int RankOf(float experience) { return static_cast<int>(experience * 0.01f); }
// The units' display order: generals first, then the higher rank, then the higher potential; the
// unit type keeps equal units in one order from fill to fill. A null unit goes last.
bool DisplaysBefore(const CMANBaseUnit* a, const CMANBaseUnit* b);
// The widget's box becomes the given one.
void SetBox(uInterface::Component& widget, const T_BBox8& box);

}  // namespace armywindows
