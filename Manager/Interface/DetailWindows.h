// The small description windows of the campaign: "UnitDetails" for a kind of unit,
// "BuildingDetails" for a building kind, "RawDetails" for a raw material and "TechDetails" for a
// technology. Each has one fill that works out its subject from the element that asked for the
// window (a list entry, a card, an icon) or, for the bars and the globe, from a pending value
// stored just before. The windows are found by name at every call; a missing window or element
// leaves the request without effect.
#pragma once

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"

namespace uInterface {
class Component;
class Imagen3D;
class Window3D;
}  // namespace uInterface

// The turning model the unit, building and raw-material windows show. The units viewer installs
// itself; without it the windows show their texts and no model.
class IMANDetailsViewer {
public:
    virtual ~IMANDetailsViewer() = default;
    virtual void SetUnit(int /*model*/, int /*nation*/, bool /*infantry*/, int /*unitType*/) {}
    virtual void SetBuilding(int /*number*/) {}
    virtual void SetRawMaterial(int /*index*/) {}
    // The element that draws the viewer into the target image each frame, made in the window;
    // null when none can be made (the caller names it "RotElem").
    virtual uInterface::Component* CreateRotatingElement(uInterface::Window3D* /*window*/,
                                                         uInterface::Imagen3D* /*target*/) {
        return nullptr;
    }
    // The viewer's picture, counted; null before anything was loaded.
    virtual TRefPtr<CTexture> GetTexture() { return {}; }
};

namespace MANDetailsViewer {
// Never null: a viewer that shows nothing when none is installed.
IMANDetailsViewer& Get();
// The caller keeps it alive; null for the default.
void Set(IMANDetailsViewer* viewer);
}  // namespace MANDetailsViewer

class CMANUnitDetailsWindow {
public:
    static constexpr int kNameTexts = 1000;
    static constexpr int kCharacterTexts = 15100;
    static constexpr int kGeneralWithoutCharacter = 14637;
    static constexpr int kHeroName = 1900;
    static constexpr int kHeroTexts = 11460;
    // The element, or none for the pending unit of the units bar.
    static void Show(uInterface::Component* element);
    static void SetPendingUnit(int model);
    static int GetPendingUnit();
    // The description of a unit kind: by unit type, or by model for the types without one; -1
    // when there is none. characterText is the named character's text (-1 none).
    static int DescriptionText(int model, int unitType, int characterText, int playerNation);
};

class CMANBuildingDetailsWindow {
public:
    static constexpr int kModelBase = 250;
    static constexpr int kNameTexts = 6250;
    static constexpr int kDescriptionTexts = 14500;
    // Fills "BuildingDetails" (the caller shows it first); none takes the pending building.
    static void Show(uInterface::Component* element);
    static void SetPendingBuilding(int kind);
    static int GetPendingBuilding();
};

class CMANRawDetailsWindow {
public:
    static constexpr int kNameTexts = 10180;
    static constexpr int kDescriptionTexts = 14400;
    static void Show(uInterface::Component* element);
    static void SetPendingRawMaterial(int index);
    static int GetPendingRawMaterial();
};

class CMANTechDetailsWindow {
public:
    static constexpr int kNameTexts = 10069;
    static constexpr int kDescriptionTexts = 14300;
    static constexpr int kLastTechnology = 40;
    // Fills "TechDetails" (the caller shows it first).
    static void Show(uInterface::Component* element);
};

// The pending values of the detail windows, the territory window's current territory and its
// rebuild guard go back to their start with the campaign interface.
void ResetDetailWindowsState();
