#include "Manager/Interface/CampaignCardWidgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Interface3D/UICamera.h"

namespace uInterface {

// ---- Icons

CGameElementIcon::CGameElementIcon(Composed* parent, const char* name, int kind, float width, float height)
    : PulsableIcon(parent, name, "", width, height), m_kind(kind) {}

CGameElementIcon::CGameElementIcon(Composed* parent, const char* name, int kind, float width, float height,
                                   const std::string& textureBase)
    : PulsableIcon(parent, name, textureBase.c_str(), width, height), m_kind(kind) {}

CGameElementIcon::~CGameElementIcon() = default;

CBuildingIcon::CBuildingIcon(Composed* parent, const char* name, int kind, float width, float height)
    : CGameElementIcon(parent, name, kind, width, height, TextureFor(kind)) {}

CBuildingIcon::~CBuildingIcon() = default;

std::string CBuildingIcon::TextureFor(int kind) {
    char text[32];
    std::snprintf(text, sizeof(text), "Building%03d", kind);
    return text;
}

// ---- Item selection

ItemSelectionList::ItemSelectionList(Composed* parent, const char* name, const vector2<float>& position, float scale)
    : Composed(parent), m_scale(scale) {
    SetName(name);
    m_type = UI_TYPE_ITEMSELECTIONLIST;
    m_position2D = position;
    // The arrows on both sides of the entry's picture (1.5 x the size); the territory stepper
    // leaves room for its name between them.
    const bool territories = std::strcmp(GetName(), "TD_ListaTerrit") == 0;
    const float picture = 1.5f * scale;
    m_previous = new PulsableIcon(this, kPreviousArrow, kPreviousArrow, 0.4f * scale, 0.4f * scale);
    m_next = new PulsableIcon(this, kNextArrow, kNextArrow, 0.4f * scale, 0.4f * scale);
    m_previous->SetPosition2D(position.x - (picture + (territories ? 1.5f : 0.2f)), position.y);
    m_next->SetPosition2D(position.x + picture + (territories ? 1.2f : 0.0f), position.y);
}

void ItemSelectionList::SetItems(std::vector<Item> items) {
    m_items = std::move(items);
    m_index = 0;
}

int ItemSelectionList::GetSelectedId() const {
    if (m_index < 0 || m_index >= static_cast<int>(m_items.size())) return -1;
    return m_items[static_cast<std::size_t>(m_index)].id;
}

void ItemSelectionList::PressPrevious() {
    const int count = static_cast<int>(m_items.size());
    if (m_previous) m_previous->Press();
    if (count == 0) return;
    m_index = m_index <= 0 ? count - 1 : m_index - 1;
}

void ItemSelectionList::PressNext() {
    const int count = static_cast<int>(m_items.size());
    if (m_next) m_next->Press();
    if (count == 0) return;
    m_index = m_index >= count - 1 ? 0 : m_index + 1;
}

void ItemSelectionList::Press(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return;
    if (m_previous && m_previous->HitTest(ray)) PressPrevious();
    else if (m_next && m_next->HitTest(ray)) PressNext();
}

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
    if (m_index >= static_cast<int>(m_items.size())) m_index = 0;
}

// ---- Campaign lists

CCampaignList::CCampaignList(Composed* parent, const char* name, float scale, std::int32_t type)
    : CEventAssociatedComponentList(parent, name, scale), m_scale(scale) {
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
    items.swap(m_items);
    for (Component* item : items) RemoveChild(item);
}

void CReportList::AddItem(Component* item) {
    if (!item) return;
    if (item->GetParent() != this) item->SetParent(this);
    AddChild(item);
    item->SetPosition2D(m_position2D.x, m_position2D.y - GetContentHeight());
    m_items.push_back(item);
}

bool CReportList::HitTest(const T_Ray& ray) {
    bool hit = false;
    for (Component* item : m_items) hit = item->HitTest(ray) || hit;
    return hit;
}

void CReportList::ForgetComponent(Component* component) {
    std::erase(m_items, component);
    Composed::ForgetComponent(component);
}

}  // namespace uInterface
