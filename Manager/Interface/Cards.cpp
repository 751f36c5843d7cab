/*
 * Wraps one icon as a card that can be placed, scaled, pressed and picked, and looks up its
 * figures in the fixed tables at each call instead of storing them. The icon does the drawing,
 * measuring and hit testing, while the card copies back its position, size and bounds. A card
 * starts without an icon; until one is built it cannot be drawn or hit, and its setters just keep
 * values for later. The building card reuses all of this and replaces the figures and the picture
 * names.
 */
#include "Manager/Interface/Cards.h"

#include <cstdio>

#include "Comun/FixedDataManager.h"
#include "Interface3D/UICamera.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/Tables/BuildingFixedData.h"

namespace uInterface {

namespace {

// Pads to three digits: "Unit%03d" with 7 gives Unit007. Longer results are cut to 31 characters.
std::string Formatted(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Null until the building manager exists; the building getters then answer 0.
const TF_MANBuilding* BuildingRecord(int kind) {
    if (!CMANBuildingManager::IsCreated()) return nullptr;
    return CMANBuildingManager::GetInstancePtr()->GetBuildingFixedData(kind);
}

}  // namespace

FichaUnidad::FichaUnidad(Composed* parent, const char* name, int elementId, const vector2<float>& position, float scale)
    : Composed(parent), m_elementId(elementId), m_scale(scale) {
    SetName(name);
    m_position2D = position;
}

// The icon is a child: the container's destructor deletes it.
FichaUnidad::~FichaUnidad() { m_icon = nullptr; }

const TF_RTSUnit* FichaUnidad::Record() const {
    if (m_elementId < 0 || !CFixedDataManager::IsCreated()) return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetUnitData(m_elementId);
}

int FichaUnidad::GetCost() const {
    const TF_RTSUnit* record = Record();
    return record ? record->value : 0;
}

// The loader's classes of the cost: the same thresholds whatever the table stored.
int FichaUnidad::GetTurns() const {
    const TF_RTSUnit* record = Record();
    return record ? CFixedDataUnitLoader::ValueClass(record->value) : 0;
}

// Whole-number division: a cost of 100 gives 12, and a cost below 8 gives 0.
int FichaUnidad::GetMaintenance() const { return GetCost() / 8; }

int FichaUnidad::GetNation() const {
    const TF_RTSUnit* record = Record();
    return record ? record->idnacion : -1;
}

int FichaUnidad::GetArmour() const {
    const TF_RTSUnit* record = Record();
    // The fraction is dropped, not rounded.
    return record ? static_cast<int>(record->blindaje) : 0;
}

int FichaUnidad::GetSpeed() const {
    const TF_RTSUnit* record = Record();
    return record ? static_cast<int>(record->velmax) : 0;
}

void FichaUnidad::SetCardPressed(bool on) {
    if (!m_icon) return;
    if (on) m_icon->Press();
    else m_icon->Release();
}

// The flag is kept even without an icon, but MakeIcon does not apply it to a new one; the build
// methods set the state afterwards. IsEnabled asks the icon, IsCardEnabled this flag.
void FichaUnidad::SetCardEnabled(bool on) {
    m_cardEnabled = on;
    if (!m_icon) return;
    if (on) m_icon->Enable();
    else m_icon->Disable();
}

// Leaves m_width as it was: call UpdateSize afterwards, or the list spaces the cards by the old
// width. Scale 0.5 draws the icon at 0.85.
void FichaUnidad::SetCardScale(float scale) {
    m_scale = scale;
    if (m_icon) m_icon->SetQuadScale(kIconFactor * scale, kIconFactor * scale);
}

void FichaUnidad::UpdateSize() {
    if (!m_icon) return;
    m_width = m_icon->GetWidth();
    m_height = m_icon->GetHeight();
}

// Position and scale are applied before measuring, so the stored size is that of the scaled icon.
void FichaUnidad::MakeIcon(const std::string& texture) {
    if (m_icon) RemoveChild(m_icon);
    m_icon = new PulsableIcon(this, texture.c_str(), texture.c_str(), 1.0f, 1.0f);
    m_icon->SetPosition2D(m_position2D.x, m_position2D.y);
    m_icon->SetQuadScale(kIconFactor * m_scale, kIconFactor * m_scale);
    UpdateBoundingBox();
    UpdateSize();
}

// Unit cards start disabled and wait for the list's EnableCards; building cards start enabled.
void FichaUnidad::BuildIcon() {
    MakeIcon(Formatted("Unit%03d", m_elementId));
    SetCardEnabled(false);
}

void FichaUnidad::BuildDefaultIcon() {
    MakeIcon("Unit000");
    m_cardEnabled = true;
}

bool FichaUnidad::IsEnabled() const { return m_icon && m_icon->IsEnabled(); }

void FichaUnidad::UpdateBoundingBox() {
    if (!m_icon) return;
    m_icon->UpdateBoundingBox();
    m_bounds = m_icon->GetBoundingBox();
}

// Read live from the icon, while GetWidth returns the value stored by the last UpdateSize.
float FichaUnidad::GetHeight() const { return m_icon ? m_icon->GetHeight() : m_height; }

// Cards waiting in the pool are hidden, so they cannot be hit.
bool FichaUnidad::HitTest(const T_Ray& ray) { return m_icon && m_visible && m_icon->HitTest(ray); }

Component* FichaUnidad::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return GetComponentAtRay(ray);
}

// Answers with the card, not its icon, so the result can be cast to FichaUnidad and asked for its
// figures.
Component* FichaUnidad::GetComponentAtRay(const T_Ray& ray) { return HitTest(ray) ? this : nullptr; }

void FichaUnidad::Render() {
    if (m_icon && m_visible) m_icon->Render();
}

// Without an icon the point is just stored, and MakeIcon uses it later. With one, the icon is
// updated before its 3D position is copied back.
void FichaUnidad::SetPosition2D(float x, float y) {
    m_position2D = {x, y};
    if (!m_icon) return;
    m_icon->SetQuadScale(kIconFactor * m_scale, kIconFactor * m_scale);
    m_icon->SetPosition2D(x, y);
    m_icon->Update();
    m_position3D = m_icon->GetPosition3D();
    UpdateBoundingBox();
}

// The shift is given in 3D, so the 2D position is read back from the moved icon.
void FichaUnidad::Translate(const vector3<float>& delta) {
    m_position3D += delta;
    if (m_icon) {
        m_icon->Translate(delta);
        m_position2D = m_icon->GetPosition2D();
    }
    UpdateBoundingBox();
}

void FichaUnidad::UpdatePosition3D() {
    Component::UpdatePosition3D();
    for (Component* child : m_children) child->UpdatePosition3D();
    UpdateBoundingBox();
}

// Children go first, because the card takes its own 2D position from the icon.
void FichaUnidad::UpdatePosition2D() {
    for (Component* child : m_children) child->UpdatePosition2D();
    if (m_icon) m_position2D = m_icon->GetPosition2D();
}

void FichaUnidad::Update() {
    Composed::Update();
    UpdateBoundingBox();
}

// Drops the pointer before the base class handles the removal; the null checks in the other
// methods then treat the card as having no icon.
void FichaUnidad::ForgetComponent(Component* component) {
    if (component == m_icon) m_icon = nullptr;
    Composed::ForgetComponent(component);
}

// ---- Building card

FichaEdificio::FichaEdificio(Composed* parent, const char* name, int kind, const vector2<float>& position, float scale)
    : FichaUnidad(parent, name, kind, position, scale) {
    m_type = UI_TYPE_FICHAEDIFICIO;
}

int FichaEdificio::GetCost() const {
    const TF_MANBuilding* record = BuildingRecord(m_elementId);
    return record ? record->cost : 0;
}

int FichaEdificio::GetTurns() const {
    const TF_MANBuilding* record = BuildingRecord(m_elementId);
    return record ? record->turns : 0;
}

// Upkeep has its own table value here, not an eighth of the cost as for units.
int FichaEdificio::GetMaintenance() const {
    const TF_MANBuilding* record = BuildingRecord(m_elementId);
    return record ? static_cast<int>(record->mcost) : 0;
}

void FichaEdificio::UpdateSize() { FichaUnidad::UpdateSize(); }

// Kind 5 gives Building005, unless the default picture was asked for before this call. The name is
// kept for GetTextureName.
void FichaEdificio::BuildIcon() {
    m_textureName = m_defaultPicture ? std::string("Unit070") : Formatted("Building%03d", m_elementId);
    MakeIcon(m_textureName);
    SetCardEnabled(true);
}

void FichaEdificio::BuildDefaultIcon() {
    m_textureName = "Building000";
    MakeIcon(m_textureName);
    m_cardEnabled = true;
}

}  // namespace uInterface
