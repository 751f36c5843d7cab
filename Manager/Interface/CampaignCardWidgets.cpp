/*
 * Steps a selector through its entries with two arrows, and stacks report rows one below the
 * other. In the selector, Press turns the mouse point into a ray and hands over to PressPrevious
 * or PressNext, which move m_index; ShowSelected then rewrites the picture and the caption from
 * that entry. Whatever changes m_items or m_index has to end in ShowSelected, or the screen keeps
 * the old entry. Report rows take their place from the rows already held, so the order of the
 * AddItem calls is the order on screen. The icons and campaign lists mainly pass their settings to
 * their toolkit bases.
 */
#include "Manager/Interface/CampaignCardWidgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Interface3D/UICamera.h"

namespace uInterface {

namespace {

// The selector's picture until an entry gives its own.
constexpr const char* kEmptyPicture = "Territorio.dds";
constexpr std::uint32_t kCaptionColour = 0x00E8F0F0u;

}  // namespace

// ---- Icons

CGameElementIcon::CGameElementIcon(Composed* parent, const char* name, int kind, float width, float height)
    : PulsableIcon(parent, name, "", width, height), m_kind(kind) {}

CGameElementIcon::CGameElementIcon(Composed* parent, const char* name, int kind, float width, float height,
                                   const std::string& textureBase)
    : PulsableIcon(parent, name, textureBase.c_str(), width, height), m_kind(kind) {}

CGameElementIcon::~CGameElementIcon() = default;

// TextureFor runs before the base class exists, which is allowed because it is static and reads no
// member.
CBuildingIcon::CBuildingIcon(Composed* parent, const char* name, int kind, float width, float height)
    : CGameElementIcon(parent, name, kind, width, height, TextureFor(kind)) {}

CBuildingIcon::~CBuildingIcon() = default;

std::string CBuildingIcon::TextureFor(int kind) {
    // The number is padded to at least three digits: kind 7 gives "Building007" and 1234 gives
    // "Building1234". The longest result, for the lowest int, has 19 characters, so 32 bytes hold
    // it.
    char text[32];
    std::snprintf(text, sizeof(text), "Building%03d", kind);
    return text;
}

// ---- Item selection

ItemSelectionList::ItemSelectionList(Composed* parent, const char* name, const vector2<float>& position, float scale)
    : Composed(parent), m_scale(scale) {
    // The name has to be set before the comparison below, which reads it back through GetName to
    // choose the territory layout.
    SetName(name);
    m_type = UI_TYPE_ITEMSELECTIONLIST;
    m_position2D = position;
    // The arrows on both sides of the entry's picture (1.5 x the size); the territory stepper
    // leaves room for its name between them.
    const bool territories = std::strcmp(GetName(), "TD_ListaTerrit") == 0;
    const float picture = 1.5f * scale;
    m_previous = new PulsableIcon(this, kPreviousArrow, kPreviousArrow, 0.4f * scale, 0.4f * scale);
    m_next = new PulsableIcon(this, kNextArrow, kNextArrow, 0.4f * scale, 0.4f * scale);
    // With scale 1 at x = 10, the arrows stand at 8.3 and 11.5; for the territories they stand at
    // 7.0 and 12.7.
    m_previous->SetPosition2D(position.x - (picture + (territories ? 1.5f : 0.2f)), position.y);
    m_next->SetPosition2D(position.x + picture + (territories ? 1.2f : 0.0f), position.y);
    m_territories = territories;
    // Made with the arrows, so they move with them; the first entry gives them their look.
    m_picture = new Imagen3D(this, kEmptyPicture, 1.0f, 1.0f);
    m_picture->ExcludeFromFocus();
    m_picture->SetVisible(false);
    m_caption = new Text3D(this, "t", " ", 1, kCaptionColour, TEXT_JUSTIFY_LEFT, false);
    m_caption->SetVisible(false);
}

// Clears the selector's own pointer to a part before the base class forgets it. This is why the
// other methods test each part for null before using it.
void ItemSelectionList::ForgetComponent(Component* component) {
    if (component == m_previous) m_previous = nullptr;
    if (component == m_next) m_next = nullptr;
    if (component == m_picture) m_picture = nullptr;
    if (component == m_caption) m_caption = nullptr;
    Composed::ForgetComponent(component);
}

// True over an arrow alone, so a point on the picture or the caption does not count as a hit on
// the selector.
bool ItemSelectionList::HitTest(const T_Ray& ray) {
    if (!m_acceptsMouse) return false;
    return (m_previous && m_previous->HitTest(ray)) || (m_next && m_next->HitTest(ray));
}

// Gives the selector itself and not the arrow that was hit, because the handlers are bound to the
// selector. A point that yields no ray finds nothing.
Component* ItemSelectionList::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return GetComponentAtRay(ray);
}

Component* ItemSelectionList::GetComponentAtRay(const T_Ray& ray) { return HitTest(ray) ? this : nullptr; }

void ItemSelectionList::ShowSelected() {
    const bool any = m_index >= 0 && m_index < static_cast<int>(m_items.size());
    // Visibility is settled before the early return, so a list that has become empty hides its
    // last entry.
    if (m_picture) m_picture->SetVisible(any && !m_items[static_cast<std::size_t>(any ? m_index : 0)].image.empty());
    if (m_caption) m_caption->SetVisible(any);
    if (!any || !m_previous || !m_next) return;
    const Item& item = m_items[static_cast<std::size_t>(m_index)];
    // Laid out from the arrows' places now: the window may have moved the selector since.
    const vector2<float> left = m_previous->GetPosition2D();
    // For example, with the arrows at 8.3 and 11.5, each 0.4 wide, and a side of 1.5, the picture
    // starts at 0.5 * (8.3 + 0.4 + 11.5) - 0.75 = 9.35, which leaves 0.65 free on both sides.
    const vector2<float> right = m_next->GetPosition2D();
    const float arrow = m_previous->GetHeight();
    const float side = 1.5f * m_scale;
    // The territories: picture, then the name beside it; the others: the picture centred
    // between the arrows with its caption below.
    const float pictureX = m_territories ? left.x + m_previous->GetWidth() + 0.1f
                                         : 0.5f * (left.x + m_previous->GetWidth() + right.x) - 0.5f * side;
    // Lines up the middle of the picture with the middle of the arrow: an arrow 0.4 high and a
    // side of 1.5 put the picture's position 0.55 above the arrow's.
    const float pictureY = left.y - 0.5f * arrow + 0.5f * side;
    if (m_picture && !item.image.empty()) {
        m_picture->SetImage(item.image.c_str());
        m_picture->SetScale(side, side);
        m_picture->SetPosition2D(pictureX, pictureY);
        m_picture->Update();
    }
    if (m_caption) {
        m_caption->SetText(item.caption.empty() ? " " : item.caption.c_str());
        if (m_territories)
            m_caption->SetPosition2D(pictureX + side + 0.1f, left.y);
        else
            m_caption->SetPosition2D(pictureX, pictureY - side - 0.05f);
    }
}

// Selection restarts at the first entry, whatever was selected before; an empty vector hides the
// picture and the caption.
void ItemSelectionList::SetItems(std::vector<Item> items) {
    m_items = std::move(items);
    m_index = 0;
    ShowSelected();
}

// An entry whose id was left at its default also gives -1, so the result alone does not prove that
// the list is empty.
int ItemSelectionList::GetSelectedId() const {
    if (m_index < 0 || m_index >= static_cast<int>(m_items.size())) return -1;
    return m_items[static_cast<std::size_t>(m_index)].id;
}

// The arrow shows its press even when there is nothing to step. With three entries, index 0 goes
// to 2.
void ItemSelectionList::PressPrevious() {
    const int count = static_cast<int>(m_items.size());
    if (m_previous) m_previous->Press();
    if (count == 0) return;
    m_index = m_index <= 0 ? count - 1 : m_index - 1;
    ShowSelected();
}

// Mirror of PressPrevious: with three entries, index 2 goes back to 0, and a single entry stays
// selected.
void ItemSelectionList::PressNext() {
    const int count = static_cast<int>(m_items.size());
    if (m_next) m_next->Press();
    if (count == 0) return;
    m_index = m_index >= count - 1 ? 0 : m_index + 1;
    ShowSelected();
}

void ItemSelectionList::Press(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return;
    if (m_previous && m_previous->HitTest(ray)) PressPrevious();
    else if (m_next && m_next->HitTest(ray)) PressNext();
}

// Both arrows are released because the selector does not record which one was pressed, and the
// mouse may have left it by now.
void ItemSelectionList::Release() {
    if (m_previous) m_previous->Release();
    if (m_next) m_next->Release();
}

void ItemSelectionList::RemoveOffered(const CTradingList& list, int kind) {
    for (const TreatyClause& clause : list.GetClauses()) {
        if (clause.kind != 4 && clause.kind != 5 && clause.kind != 11) continue;
        if (kind >= 0 && clause.kind != kind) continue;
        std::erase_if(m_items, [&](const Item& item) { return item.id == clause.id; });
    }
    // The index stays a plain number and does not follow its entry. With three entries and index
    // 2, removing one leaves two, so the index returns to 0.
    if (m_index >= static_cast<int>(m_items.size())) m_index = 0;
    ShowSelected();
}

// ---- Campaign lists

CCampaignList::CCampaignList(Composed* parent, const char* name, float scale, std::int32_t type)
    : CEventAssociatedComponentList(parent, name, scale), m_scale(scale) {
    // Replaces the type set by the base class, so each derived list hands its own type up through
    // the constructor.
    m_type = type;
    m_height = 0.0f;
}

CEconomyRawList::CEconomyRawList(Composed* parent, const char* name, const vector2<float>& position, float value)
    : CCampaignList(parent, name, value, UI_TYPE_ECONOMYRAWLIST) {
    m_position2D = position;
}

// ---- Report pages

CReportList::CReportList(Composed* parent, const char* name, const vector2<float>& position) : Composed(parent) {
    SetName(name);
    m_position2D = position;
}

void CReportList::RemoveAllItems() {
    std::vector<Component*> items;
    // The rows are moved to a local vector first: ForgetComponent erases from m_items, and doing
    // that while the loop walked the same vector would invalidate its iterators.
    items.swap(m_items);
    for (Component* item : items) RemoveChild(item);
}

void CReportList::AddItem(Component* item) {
    if (!item) return;
    if (item->GetParent() != this) item->SetParent(this);
    AddChild(item);
    // The height is read before the row is added, so it covers the earlier rows alone. With a
    // first row 0.5 high and two rows present, the third goes 1.0 below the list's position; the
    // first row goes exactly on it.
    item->SetPosition2D(m_position2D.x, m_position2D.y - GetContentHeight());
    m_items.push_back(item);
}

bool CReportList::HitTest(const T_Ray& ray) {
    bool hit = false;
    // The row's test stands before "|| hit" so that it runs for each row even after a hit; with
    // the operands swapped, the rows after the first hit would be skipped.
    for (Component* item : m_items) hit = item->HitTest(ray) || hit;
    return hit;
}

void CReportList::ForgetComponent(Component* component) {
    std::erase(m_items, component);
    Composed::ForgetComponent(component);
}

}  // namespace uInterface
