/*
 * Stateless helpers. The widget ones climb from whatever widget they are given to its root and
 * search by name from there, so a list can reach controls elsewhere in its window; a name that is
 * not found is skipped silently. The army ones turn a unit into an index, a sort position or a
 * class, and the sender is looked up afresh on each call because the network can be inactive.
 */
#include "Manager/Interface/ArmyWindowSupport.h"

#include <cstdio>

#include "Comun/Texto.h"
#include "Interface3D/Composed.h"
#include "Interface3D/Text3D.h"
#include "Manager/MANArmy.h"
#include "Manager/MANUnit.h"

namespace armywindows {

std::string TextOf(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

std::string UnitTexture(const char* format, int unitType) {
    // The result is cut to 31 characters; "unit%03d" with type 7 gives "unit007".
    char name[32];
    std::snprintf(name, sizeof name, format, unitType);
    return name;
}

uInterface::Component* FindNear(uInterface::Component* widget, const char* name) {
    if (!widget || !name) return nullptr;
    uInterface::Component* root = widget;
    while (root->GetParent()) root = root->GetParent();
    return root->FindComponent(name);
}

void ShowControl(uInterface::Component* widget, const char* name, bool visible, int enable) {
    uInterface::Component* control = FindNear(widget, name);
    if (!control) return;
    control->SetVisible(visible);
    if (enable == 1) control->Enable();
    else if (enable == 0) control->Disable();
}

void SetControlText(uInterface::Component* widget, const char* name, const std::string& text) {
    auto* label = dynamic_cast<uInterface::Text3D*>(FindNear(widget, name));
    if (!label) return;
    label->SetTextId(-1);
    label->SetText(text.c_str());
    label->SetVisible(true);
}

std::string CostLine(int labelTextId, int amount) {
    char line[256];
    std::snprintf(line, sizeof line, "%s: %d", TextOf(labelTextId).c_str(), amount);
    return line;
}

int UnitIndex(const CMANArmy& army, const CMANBaseUnit* unit) {
    const auto& units = army.GetUnits();
    // Matches by identity, so two units of the same type keep distinct indexes.
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i].get() == unit) return static_cast<int>(i);
    return -1;
}

int UnitTypeId(const CMANBaseUnit& unit) { return unit.GetUnitId(); }

int UnitClass(const CMANBaseUnit& unit) { return unit.GetUnitType(); }

bool DisplaysBefore(const CMANBaseUnit* a, const CMANBaseUnit* b) {
    // Two nulls compare false both ways, as a strict ordering for sorting needs.
    if (!a || !b) return a != nullptr && b == nullptr;
    const bool generalA = UnitClass(*a) == 11, generalB = UnitClass(*b) == 11;
    if (generalA != generalB) return generalA;
    // Ranks compare whole hundreds, so experience 250 and 299 tie at 2 and the potential decides.
    const int rankA = RankOf(a->GetExperience()), rankB = RankOf(b->GetExperience());
    if (rankA != rankB) return rankA > rankB;
    const float potentialA = a->GetPotencial(), potentialB = b->GetPotencial();
    if (potentialA != potentialB) return potentialA > potentialB;
    return UnitTypeId(*a) < UnitTypeId(*b);
}

void SetBox(uInterface::Component& widget, const T_BBox8& box) {
    float corners[24];
    // Corner i fills floats 3i to 3i + 2, so corner 7 ends at 23.
    for (int i = 0; i < 8; ++i) {
        corners[i * 3] = box.corner[i].x;
        corners[i * 3 + 1] = box.corner[i].y;
        corners[i * 3 + 2] = box.corner[i].z;
    }
    widget.SetBoundingBox(corners);
}

ICampaignOrderNetwork* Sender() {
    return CampaignServices::Network().IsActive() ? &CampaignServices::OrderNetwork() : nullptr;
}

}  // namespace armywindows
