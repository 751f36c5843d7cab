/*
 * Passes the campaign windows' requests on to the single units viewer, through one object that
 * serves both interfaces. Choosing a unit, building or raw material makes the viewer on first use,
 * while drawing, fetching the picture and releasing act only if it already exists. A detail window
 * gets a child element whose per-frame update draws the model, and the army list asks for its
 * drawing itself.
 */
#include "Manager/Interface/UnitsViewerSeams.h"

#include "Interface3D/Imagen3D.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/UnitsViewer.h"

namespace {

CMANUnitsViewerSeams g_seams;

// The viewer draws whatever the rectangle; the windows' images scale its square picture.
void RenderViewer(int width, int height, std::uint32_t timeMs) {
    if (!ZRUnitsViewer::IsCreated()) return;
    const std::int32_t rectangle[4] = {0, 0, width, height};
    ZRUnitsViewer::GetInstance()->Render(rectangle, timeMs);
}

void ShowPictureOn(uInterface::Component* target) {
    auto* image = dynamic_cast<uInterface::Imagen3D*>(target);
    // The cast gives null for a null target as well as for a component that is not an image, so
    // both end here.
    if (!image || !ZRUnitsViewer::IsCreated()) return;
    const TRefPtr<CTexture> picture = ZRUnitsViewer::GetInstance()->GetTexture();
    if (picture) image->ShowTexture(picture);
}

}  // namespace

namespace uInterface {

CRotatingElement::CRotatingElement(Composed* parent, Component* reference) : Composed(parent), m_reference(reference) {}

void CRotatingElement::Update() {
    RenderViewer(0, 0, MANInterfaceServices::Get().GetCampaignClockMs());
}

}  // namespace uInterface

void CMANUnitsViewerSeams::SetUnit(int model, int nation, bool infantry, int unitType) {
    ZRUnitsViewer::GetInstance()->SetUnit(model, nation, infantry, unitType);
}

void CMANUnitsViewerSeams::SetBuilding(int number) { ZRUnitsViewer::GetInstance()->SetBuilding(number); }

void CMANUnitsViewerSeams::SetRawMaterial(int index) { ZRUnitsViewer::GetInstance()->SetRawMaterial(index); }

uInterface::Component* CMANUnitsViewerSeams::CreateRotatingElement(uInterface::Window3D* window,
                                                                   uInterface::Imagen3D* target) {
    // The new element becomes a child of the window and keeps the image as its reference; without
    // either, no element is made.
    if (!window || !target) return nullptr;
    return new uInterface::CRotatingElement(window, target);
}

TRefPtr<CTexture> CMANUnitsViewerSeams::GetTexture() {
    return ZRUnitsViewer::IsCreated() ? ZRUnitsViewer::GetInstance()->GetTexture() : TRefPtr<CTexture>();
}

void CMANUnitsViewerSeams::ShowUnit(int model, int nation, bool infantry, int unitType, uInterface::Component* target) {
    // The unit is set first because the viewer has no render target before its first load, and
    // ShowPictureOn would then leave the image unchanged.
    ZRUnitsViewer::GetInstance()->SetUnit(model, nation, infantry, unitType);
    ShowPictureOn(target);
}

void CMANUnitsViewerSeams::Draw(int width, int height, std::uint32_t timeMs) { RenderViewer(width, height, timeMs); }

// The army window's list goes with the campaign interface, after the viewer itself may be gone:
// nothing is made again just to be released.
void CMANUnitsViewerSeams::Release() {
    if (ZRUnitsViewer::IsCreated()) ZRUnitsViewer::GetInstance()->Release();
}

void InstallUnitsViewerSeams() {
    // The same static object is registered under both of its base interfaces, so the two kinds of
    // window share one viewer state.
    MANDetailsViewer::Set(&g_seams);
    uInterface::IArmyDetailsUnitViewer::Set(&g_seams);
}

void RemoveUnitsViewerSeams() {
    MANDetailsViewer::Set(nullptr);
    uInterface::IArmyDetailsUnitViewer::Set(nullptr);
}
