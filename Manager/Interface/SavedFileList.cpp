/*
 * Shows the saved games as a column of rows and keeps track of the chosen one. Fill reads the save
 * folder, creates one row per entry and stacks the rows downwards by their measured heights.
 * Picking goes through the list's HitTest, which also sets each row's hover flag; OnClick later
 * reads those flags instead of the mouse position, so a hit test has to come before a press. The
 * list answers picks with itself, which is why the press handler is bound to the list and not to
 * the rows. The selection is a plain pointer to one of the rows, so it must be dropped whenever
 * that row goes.
 */
#include "Manager/Interface/SavedFileList.h"

#include <algorithm>
#include <limits>

#include "Comun/Geometry.h"
#include "Comun/SaveGamesDirectory.h"
#include "Interface3D/EditBox3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/HandlerSupport.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/SavedGames.h"

namespace uInterface {

namespace {

constexpr std::int32_t kSizeClass = 1;
constexpr const char* kFace = "Arial";
constexpr const char* kSaveWindow = "MenuSaveWindow";
constexpr const char* kNameBox = "EditBoxText";

// The world box around two boxes, corners in the toolkit's order.
T_BBox8 Around(const T_BBox8& a, const T_BBox8& b) {
    // Start inverted, lowest at the largest float and highest at its negative, so the first corner
    // replaces both.
    vector3<float> lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                      std::numeric_limits<float>::max()};
    vector3<float> hi{-lo.x, -lo.y, -lo.z};
    for (const T_BBox8* box : {&a, &b})
        for (const vector3<float>& p : box->corner) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    // The four corners at the low y come first, then the same four at the high y.
    return T_BBox8{{{lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z},
                    {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}}};
}

}  // namespace

// ---- CSavedFileElement

CSavedFileElement::CSavedFileElement(Composed* parent, const std::string& name, const std::string& dateText, float x,
                                     float y)
    : Composed(parent), m_fileName(name), m_x(x), m_y(y) {
    SetName(name.c_str());
    m_nameText = new Text3D(this, name.c_str(), name.c_str(), kSizeClass, kNormalColour, TEXT_JUSTIFY_LEFT, false, kFace);
    m_dateText =
        new Text3D(this, dateText.c_str(), dateText.c_str(), kSizeClass, kNormalColour, TEXT_JUSTIFY_RIGHT, false, kFace);
    AddChild(m_nameText);
    AddChild(m_dateText);
    // At the depth of the list, as the window's own widgets are (new widgets start far behind).
    if (parent) AddDepth(parent->GetDepth() - GetDepth());
    m_position2D = {x, y};
    m_nameText->SetPosition2D(x, y);
    m_dateText->SetPosition2D(x + kDateOffset, y);
}

// The pick box is derived from the boxes of the two texts, so it is updated only after both have
// moved.
void CSavedFileElement::Layout() {
    m_nameText->SetPosition2D(m_x, m_y);
    m_dateText->SetPosition2D(m_x + kDateOffset, m_y);
    UpdateBoundingBox();
}

void CSavedFileElement::SetPosition2D(float x, float y) {
    m_x = x;
    m_y = y;
    m_position2D = {x, y};
    Layout();
}

void CSavedFileElement::UpdateBoundingBox() {
    if (!m_nameText || !m_dateText) return;
    m_bounds = Around(m_nameText->GetBoundingBox(), m_dateText->GetBoundingBox());
}

float CSavedFileElement::GetHeight() const { return m_nameText ? m_nameText->GetTextHeight() : 0.0f; }

// The box is measured again on each test, so the ray meets the texts where they stand now. A row
// without children is never hit.
bool CSavedFileElement::HitTest(const T_Ray& ray) {
    if (m_children.empty()) return false;
    UpdateBoundingBox();
    return RayBoxIntersection(m_bounds, ray);
}

// Answers with the row itself, never with one of its texts.
Component* CSavedFileElement::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return HitTest(ray) ? this : nullptr;
}

// Only the name changes colour; the date keeps the normal one.
void CSavedFileElement::ShowColour() {
    if (!m_nameText) return;
    const std::uint32_t colour = m_chosen ? kChosenColour : m_hovered ? kHoveredColour : kNormalColour;
    m_nameText->SetColour(colour);
}

// The flag is kept even while the row is chosen, so a row that loses the choice under the mouse
// turns white, not black.
void CSavedFileElement::SetHovered(bool hovered) {
    m_hovered = hovered;
    if (!m_chosen) ShowColour();
}

void CSavedFileElement::SetChosen(bool chosen) {
    m_chosen = chosen;
    ShowColour();
}

// ---- CSavedFileList

CSavedFileList::CSavedFileList(Composed* parent, const char* name, float x, float y, float value)
    : CEventAssociatedComponentList(parent, name, value), m_firstX(x), m_firstY(y) {
    if (parent) AddDepth(parent->GetDepth() - GetDepth());
    m_position2D = {x, y};
    SetEventFunctor(UI_EVENT_LEFT_DOWN, new TSpecificVoidFunctor<CSavedFileList>(this, &CSavedFileList::OnClick));
}

CSavedFileList::~CSavedFileList() { m_selected = nullptr; }

// Null for an index outside the list. The cast relies on the list holding nothing but
// CSavedFileElement rows, which is what Fill adds.
CSavedFileElement* CSavedFileList::GetRow(int index) const {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
    return static_cast<CSavedFileElement*>(m_items[static_cast<std::size_t>(index)]);
}

void CSavedFileList::Clear() {
    m_selected = nullptr;
    CEventAssociatedComponentList::Clear();
}

// Compares the address only, so the component is not touched here.
void CSavedFileList::ForgetComponent(Component* component) {
    if (component == m_selected) m_selected = nullptr;
    CEventAssociatedComponentList::ForgetComponent(component);
}

// With the first row at y 10 and three rows 0.5 high, they stand at 10, 9.5 and 9, and the content
// height is 1.5. An empty folder leaves no selection and a height of 0.
void CSavedFileList::Fill() {
    Clear();
    m_contentHeight = 0.0f;
    float y = m_firstY;
    const CSaveGamesDirectory directory(CMANSavedGames::kFolder);
    for (const SavedGameEntry* entry : directory) {
        auto* row = new CSavedFileElement(this, entry->name, entry->GetDateText(), m_firstX, y);
        AddItem(row);
        // The first (newest) row is chosen, before it is measured: its colour rebuilds its text.
        if (!m_selected) {
            m_selected = row;
            row->SetChosen(true);
        }
        row->Layout();
        const float height = row->GetHeight();
        // Down the window: the camera's y points up.
        y -= height;
        m_contentHeight += height;
    }
}

std::string CSavedFileList::GetSelectedName() const { return m_selected ? m_selected->GetFileName() : std::string(); }

void CSavedFileList::ClearSelection() {
    if (m_selected) m_selected->SetChosen(false);
    m_selected = nullptr;
}

// A press while no row is hovered leaves the choice as it was, and a press on the chosen row keeps
// it chosen.
void CSavedFileList::OnClick(Component* /*component*/) {
    CSavedFileElement* hovered = nullptr;
    for (int i = 0; i < GetRowCount() && !hovered; ++i)
        if (GetRow(i)->IsHovered()) hovered = GetRow(i);
    if (!hovered) return;
    if (m_selected && m_selected != hovered) m_selected->SetChosen(false);
    m_selected = hovered;
    hovered->SetChosen(true);
    // The save window's name box takes the chosen name; elsewhere only the choice changes.
    MANInterfaceManager* manager = MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr() : nullptr;
    Window3D* window = interfacehandlers::WindowOf(this);
    // Without a manager, the name of the window holding the list decides.
    const std::string active = manager ? manager->GetActiveWindow() : std::string(window ? window->GetName() : "");
    if (active != kSaveWindow || !window) return;
    // The cast gives null if the box isn't found or is of another type, and the name is then not
    // copied.
    if (auto* box = dynamic_cast<EditBox3D*>(window->FindComponent(kNameBox))) box->SetText(hovered->GetFileName().c_str());
}

// No early exit: each row must get its new flag, or the row the mouse has just left would stay
// white.
bool CSavedFileList::HitTest(const T_Ray& ray) {
    bool any = false;
    for (int i = 0; i < GetRowCount(); ++i) {
        CSavedFileElement* row = GetRow(i);
        const bool hit = row->HitTest(ray);
        row->SetHovered(hit);
        any = any || hit;
    }
    return any;
}

Component* CSavedFileList::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return GetComponentAtRay(ray);
}

Component* CSavedFileList::GetComponentAtRay(const T_Ray& ray) { return HitTest(ray) ? this : nullptr; }

// The first row's object stands for the whole list; an empty list has none.
CDynamicObject* CSavedFileList::GetObject() const {
    CSavedFileElement* first = GetRow(0);
    return first ? first->GetObject() : nullptr;
}

}  // namespace uInterface
