// The science window's contents: the state of every technology icon of the tree and the research
// strip with its turns, from the player's faction. The window opens through the info panel's
// science button; the campaign rules ask for a refresh whenever research changes.
#pragma once

#include <cstdint>
#include <deque>

class CMANFaction;
class TechnologyElem;

namespace uInterface {
class Window3D;
class CTechnologyIcon;
}  // namespace uInterface

namespace sciencewindow {

inline constexpr const char* kWindow = "Science";
inline constexpr const char* kTree = "Scroll1";
inline constexpr const char* kStrip = "Cola Investigacion";

// The icon of a technology in the window's tree, null when it has none.
uInterface::CTechnologyIcon* FindIcon(uInterface::Window3D* window, int technology);

// Icon states by technology (3 owned, else 0), then the queue head 2 and the later ones 1; the
// strip shows the research queue (may be null) with its turns.
void Fill(uInterface::Window3D* window, const std::int32_t* states, int count, const std::int32_t* queue,
          int queueLength, std::deque<TechnologyElem>* researchQueue);
// The same from the faction's technologies and queue.
void Fill(uInterface::Window3D* window, CMANFaction& faction);
// The strip alone (the research rate changed).
void RefreshStrip(uInterface::Window3D* window, CMANFaction* faction);

}  // namespace sciencewindow
