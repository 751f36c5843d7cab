// The fills and handlers of the three ministries: the external affairs ministry's names, trust,
// affinity and relation arrows (its nation buttons are in ExternalAffairsButtons.h), the internal
// affairs ministry's totals and the war ministry's construction queues and automatic switches.
// Each looks its window and elements up by name; a missing element is skipped.
#pragma once

#include <array>

#include "Manager/Interface/ExternalAffairsButtons.h"

namespace uInterface {
class Component;
class Window3D;
}  // namespace uInterface

namespace ministry {

using Colour = std::array<float, 4>;
using ArrowColours = std::array<Colour, CMANExternalAffairsWindow::kNationButtons>;

inline constexpr const char* kArrowProgram = "Shaders\\Arrows_HLSL.pso";
inline constexpr int kFirstArrowRegister = 10;

// The arrow colour of each display slot for the focus: alliance green, war red, peace grey, truce
// cyan; the focus's own slot and a slot in none of those states keep the previous value.
void ComputeArrowColours(int focus, int playerNation, ArrowColours& colours);
// The process-wide colours the arrows were last drawn with.
const ArrowColours& GetArrowColours();
// The arrow picture's number for the focus: 0 for the player, the player's for nation 0.
int ArrowPicture(int focus, int playerNation);
// Forgets the focus and the colours (the manager's release).
void Reset();

}  // namespace ministry

class CMANInternalAffairsWindow {
public:
    static void Show(uInterface::Window3D* window);
};

class CMANWarMinistryWindow {
public:
    // The automatic task codes of the faction messages.
    static constexpr int kTaskBuildings = 0;
    static constexpr int kTaskUnits = 1;

    static void Show(uInterface::Window3D* window);
    // Empty every territory's queue with refunds, tell a network game territory by territory, and
    // show the emptied queues.
    static void ClearUnits(uInterface::Component* button);
    static void ClearBuildings(uInterface::Component* button);
    static void ToggleAutomaticUnits(uInterface::Component* box);
    static void ToggleAutomaticBuildings(uInterface::Component* box);
};
