// The units viewer as the campaign windows see it: the unit, building and raw-material windows
// (through MANDetailsViewer) and the army window's unit list (through IArmyDetailsUnitViewer) both
// reach the one ZRUnitsViewer. The campaign interface installs it when it starts and takes it away
// when it goes.
#pragma once

#include <cstdint>

#include "Interface3D/Composed.h"
#include "Manager/Interface/ArmyDetailsList.h"
#include "Manager/Interface/DetailWindows.h"

namespace uInterface {

// Lives in a detail window beside its "Rotating*" image: each frame the window is up, the viewer
// draws its model into the picture that image shows, at the campaign clock.
class CRotatingElement : public Composed {
public:
    CRotatingElement(Composed* parent, Component* reference);
    Component* GetReference() const { return m_reference; }
    void Update() override;
    void Render() override {}
    bool HitTest(const T_Ray&) override { return false; }

private:
    Component* m_reference = nullptr;
};

}  // namespace uInterface

class CMANUnitsViewerSeams final : public IMANDetailsViewer, public uInterface::IArmyDetailsUnitViewer {
public:
    // ---- The detail windows
    void SetUnit(int model, int nation, bool infantry, int unitType) override;
    void SetBuilding(int number) override;
    void SetRawMaterial(int index) override;
    uInterface::Component* CreateRotatingElement(uInterface::Window3D* window, uInterface::Imagen3D* target) override;
    TRefPtr<CTexture> GetTexture() override;

    // ---- The army window's unit list
    void ShowUnit(int model, int nation, bool infantry, int unitType, uInterface::Component* target) override;
    void Draw(int width, int height, std::uint32_t timeMs) override;
    void Release() override;
};

// Both seams go to the units viewer; Remove puts the defaults back (no model shown).
void InstallUnitsViewerSeams();
void RemoveUnitsViewerSeams();
