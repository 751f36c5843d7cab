/*
 * Builds the list of the player's territories as rows stacked towards smaller y from the list's
 * own position. Fill drives everything: it drops the former rows and background, makes one row per
 * territory, bands them alternately, then stores the total height and copies the window's
 * background. A row reads its territory once, in its constructor, so a changed affinity shows only
 * after the next Fill. The list keeps plain pointers beside the children its container owns, and
 * each path that removes a child must clear the matching pointer as well.
 */
#include "Manager/Interface/InternalAffairsList.h"

#include <algorithm>
#include <cstdio>

#include "Interface3D/FillQuad.h"
#include "Manager/Interface/ArmyWindowSupport.h"
#include "Manager/Interface/HandlerSupport.h"
#include "Manager/MANFaction.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"

namespace uInterface {

namespace {
constexpr float kRowGap = 0.05f;
// Distance from the name text to the affinity text. For a row at x = 0 the name stands at 0.1, the
// affinity at 8.05 and the revolt icon at 9.55.
constexpr float kAffinityColumn = 7.95f;
constexpr int kLineSize = 11;
}  // namespace

CInternalAffairComponent::CInternalAffairComponent(Composed* parent, const char* name, int territoryId, float x,
                                                   float y, float scale)
    : Composed(parent), m_territoryId(territoryId), m_scale(scale) {
    SetName(name);
    m_position2D = {x, y};
    m_height = kRowHeight;
    m_band = new Imagen3D(this, "ListaBandaClara", 1.0f, 1.0f);
    const C_MANTerritory* territory = CMANGlobeTerritories::IsCreated()
                                          ? CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territoryId)
                                          : nullptr;
    const std::string name_ = territory && territory->GetData() ? armywindows::TextOf(territory->GetData()->idTxtName) : "";
    m_name = new Text3D(this, "t", name_.c_str(), 1, kColour, 0, false, "Arial");
    m_name->SetFontSize(kLineSize);
    m_name->SetPosition2D(x + 0.1f, y - 0.11f);
    // A territory that cannot be found counts as affinity 0 and still gets a complete row, with an
    // empty name.
    const int affinity = territory ? territory->GetOwnerAffinity() : 0;
    char percent[32];
    std::snprintf(percent, sizeof percent, "%i%%", affinity);
    m_affinity = new Text3D(this, "t", percent, 1, affinity < 0 ? kNegativeColour : kColour, 0, false, "Arial");
    m_affinity->SetFontSize(kLineSize);
    m_affinity->SetPosition2D(x + 0.1f + kAffinityColumn, y - 0.11f);
    // Zero already brings the icon, while the negative colour needs a value below zero: 0 gives
    // "0%" in the normal colour with the icon, -5 gives both, and 5 gives neither and leaves
    // m_revolt null.
    if (affinity <= 0) {
        m_revolt = new Imagen3D(this, "Icon_Revolt.dds", 1.0f, 1.0f);
        m_revolt->ScaleXY(0.5f, 0.5f);
        m_revolt->SetPosition2D(x + 0.1f + kAffinityColumn + 1.5f, y);
    }
}

// The constructor neither sizes nor places the band, so a new row needs this call before its band
// fits.
void CInternalAffairComponent::SetBand(bool light) {
    if (!m_band) return;
    m_band->SetImage(light ? "ListaBandaClara" : "ListaBandaOscura");
    m_band->SetScale(kRowHeight, 10.32f);
    m_band->SetPosition2D(m_position2D.x, m_position2D.y);
}

CInternalAffairsList::CInternalAffairsList(Composed* parent, const char* name, float scale)
    : CCampaignList(parent, name, scale) {}

// The rows and the background are children: the container deletes them.
CInternalAffairsList::~CInternalAffairsList() {
    m_rows.clear();
    m_background = nullptr;
}

void CInternalAffairsList::ForgetComponent(Component* component) {
    std::erase(m_rows, component);
    if (component == m_background) m_background = nullptr;
    CCampaignList::ForgetComponent(component);
}

void CInternalAffairsList::DropRows() {
    // The loop runs over a copy and the members are emptied first, so a removal that leads back
    // into ForgetComponent cannot disturb the iteration or find a stale pointer.
    const std::vector<CInternalAffairComponent*> rows = m_rows;
    m_rows.clear();
    for (CInternalAffairComponent* row : rows) RemoveChild(row);
    if (FillQuad* background = m_background) {
        m_background = nullptr;
        RemoveChild(background);
    }
}

float CInternalAffairsList::GetListHeight() const {
    // Gaps count only between rows: one row gives 0.5, three give 0.55 x 3 - 0.05 = 1.6.
    return m_rows.empty() ? 0.0f
                          : (CInternalAffairComponent::kRowHeight + kRowGap) * static_cast<float>(m_rows.size()) - kRowGap;
}

void CInternalAffairsList::Fill() {
    DropRows();
    const vector2<float> origin = Component::GetPosition2D();
    float y = origin.y;
    if (const CMANFaction* player = interfacehandlers::PlayerFaction()) {
        for (const C_MANTerritory* territory : player->GetTerritoryList()) {
            if (!territory) continue;
            auto* row = new CInternalAffairComponent(this, "elemento", territory->GetId(), origin.x, y, m_scale);
            // Taken before the row is added, so the first row sees size 0 and is dark, the second
            // sees 1 and is light.
            const bool light = m_rows.size() % 2 == 1;
            m_rows.push_back(row);
            y -= row->GetHeight() + kRowGap;
            row->SetBand(light);
        }
    }
    m_height = GetListHeight();
    // The background copies the window's own background element, when it has one.
    Component* model = GetParent() ? GetParent()->FindComponent("ListofTerritories_Background") : nullptr;
    if (!model || model == m_background) return;
    // The copy bears the same name as its model; DropRows removed the previous copy before the
    // lookup above.
    m_background = new FillQuad(this, "ListofTerritories_Background", model->GetWidth(), model->GetHeight());
    m_background->SetPosition2D(model->GetPosition2D().x, model->GetPosition2D().y);
}

}  // namespace uInterface
