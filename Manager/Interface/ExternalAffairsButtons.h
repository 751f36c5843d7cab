// The seven nation buttons of the external affairs ministry, "VorodanBut000" to "VorodanBut006".
// Button 0 stands for the local player's nation p; button k (1..6) for nation k, except button p,
// which stands for nation 0 in the player's place. The ministry's figures are filled by the
// ministry window's own code; these operations keep the nation it shows.
#pragma once

namespace uInterface {
class Component;
class Window3D;
}  // namespace uInterface

class CMANExternalAffairsWindow {
public:
    static constexpr int kNationButtons = 7;

    // The button's number 0..6, or -1 when the name is not exactly a nation button's.
    static int ButtonNumber(const char* name);
    // The nation a button number stands for with the player on playerNation; -1 for a bad number.
    static int RepresentedNation(int buttonNumber, int playerNation);
    // The represented nation of a nation button under the current player; -1 for another component.
    static int NationOfButton(const uInterface::Component* button);
    // Whether the nation holds at least one territory (a missing faction holds none).
    static bool NationHasTerritory(int nation);

    // After binding: the texture swap between button 0 and button p, and the disabled look of a
    // button whose nation holds no territory.
    static void SetHeroButton(uInterface::Component* button);

    // The ministry's fill when it is shown (MinistryWindows.cpp); other windows are left alone.
    static void Show(uInterface::Window3D* window);
    // The nation the ministry shows (-1 before any choice); the lists are filled for it.
    static void SelectNation(int nation);
    static int GetSelectedNation();
    static void DrawRelationArrows(uInterface::Window3D* window, int nation);
    static void FillTrustAndAffinity(uInterface::Window3D* window, int nation);
    static void FillNames(uInterface::Window3D* window);
};
