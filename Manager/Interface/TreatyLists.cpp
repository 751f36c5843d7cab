/*
 * Builds the treaty table between nations and the cards of the neutral nations, both as lists of
 * rows. Fill drops the old rows, gathers data from the factions and creates new rows downwards
 * from the list's position; a row makes its own texts and images in Build, called from its
 * constructor. TreatiesOfPair merges the records of both factions for the treaty table. Rows and
 * lists keep plain pointers to child components, so ForgetComponent has to clear them when a child
 * goes. A click on a card's flag opens the diplomacy window for the player and that nation.
 */
#include "Manager/Interface/TreatyLists.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Comun/Functors.h"
#include "Comun/Texto.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Text3D.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFactionManager.h"

namespace uInterface {

namespace {

constexpr const char* kFace = "Arial";
constexpr std::uint32_t kBlack = 0x000000u;
constexpr std::uint32_t kNameColour = 0x181880u;
constexpr int kIndefiniteText = 20560;
constexpr int kTrustText = 10339;
constexpr int kAffinityText = 10340;
constexpr int kStateTexts = 10350;
constexpr int kNationNames = 13000;
constexpr int kFirstNeutralNation = CMANFaction::kMainNations;
constexpr int kLastNeutralNation = 45;

// A missing text becomes an empty string, because building a std::string from null is undefined.
std::string Text(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

// Null for a negative nation or while no faction manager exists; callers test the result before
// using it.
CMANFaction* FactionOf(int nation) {
    return nation >= 0 && CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetFaction(nation)
                                                          : nullptr;
}

template <class Keep>
void AppendSorted(std::vector<TTreaty>& out, const std::vector<TTreaty>& source, bool backwards, Keep keep) {
    // Sorts a copy, so the faction's own list keeps its order.
    std::vector<TTreaty> copy = source;
    std::stable_sort(copy.begin(), copy.end());
    // Reversing after a stable sort also flips equal entries: two treaties that compare equal come
    // out in the opposite of their source order.
    if (backwards) std::reverse(copy.begin(), copy.end());
    for (const TTreaty& t : copy)
        if (keep(t.kind)) out.push_back(t);
}

// The kinds that TreatiesOfPair also takes from the second faction's list of clauses in force.
bool IsStanding(int kind) {
    return kind == TreatyKind::kRightPass || kind == TreatyKind::kAgreement16 || kind == TreatyKind::kNonUseAtomicBomb;
}

Text3D* Line(Composed* parent, const char* name, const std::string& text, int size, std::uint32_t colour, bool bold,
             float x, float y) {
    auto* line = new Text3D(parent, name, text.c_str(), size, colour, TEXT_JUSTIFY_LEFT, bold, kFace);
    line->SetPosition2D(x, y);
    return line;
}

}  // namespace

// Appends four blocks: clauses in force from a, then from b, then the history from a, then from b.
// Sorting is done inside a block, not across them. From a every kind is taken, from b just the
// standing kinds, plus territory grants in its history. A null faction adds nothing, and swapping
// a and b can change the result.
std::vector<TTreaty> TreatiesOfPair(const CMANFaction* a, int aNation, const CMANFaction* b, int bNation) {
    std::vector<TTreaty> out;
    const auto all = [](int) { return true; };
    if (a) AppendSorted(out, a->GetClausesInForce(bNation), true, all);
    if (b) AppendSorted(out, b->GetClausesInForce(aNation), true, IsStanding);
    if (a) AppendSorted(out, a->GetTreatyHistory(bNation), true, all);
    // The one block in ascending order; the other three are reversed.
    if (b)
        AppendSorted(out, b->GetTreatyHistory(aNation), false,
                     [](int kind) { return kind == TreatyKind::kGrantTerritory || IsStanding(kind); });
    return out;
}

// The ids have gaps, hence the three ranges: 6 gives 10139, 7 gives 10142, 19 gives 10154 and 20
// gives 10175. For kinds 0 to 19 this matches the caption table of the offer list.
int TreatyKindTextId(int kind) {
    if (kind <= 6) return kind + 10133;
    if (kind <= 19) return kind + 10135;
    return kind + 10155;
}

// ---- Treaty rows

CExternalAgreementComponent::CExternalAgreementComponent(Composed* parent, const char* name, int firstPortraitNation,
                                                         int secondPortraitNation, const TTreaty& treaty, float x,
                                                         float y, float value)
    : CFactionListRow(parent, name),
      m_treaty(treaty),
      m_firstNation(firstPortraitNation),
      m_secondNation(secondPortraitNation),
      m_listValue(value) {
    // Set before Build, which reads it to place every column.
    m_position2D = {x, y};
    Build();
}

void CExternalAgreementComponent::Build() {
    const float x = m_position2D.x, y = m_position2D.y;
    CreateBand();
    m_text = Line(this, "t", m_treaty.GetDate(), 0, kBlack, false, x - 0.05f, y);
    // The date line gives the row its height, with 0.4 as fallback if the text reports none. This
    // must precede the portraits, which are scaled by m_height, and Fill uses it to step down to
    // the next row.
    m_height = m_text->GetHeight() > 0.0f ? m_text->GetHeight() : 0.4f;
    m_kind = Line(this, "t", Text(TreatyKindTextId(m_treaty.kind)), 0, kBlack, false, x + 2.4f, y);
    char buffer[300];
    // A war has no end: its turns left are negative.
    if (m_treaty.turnsLeft < 0)
        std::snprintf(buffer, sizeof buffer, " %s", Text(kIndefiniteText).c_str());
    else
        std::snprintf(buffer, sizeof buffer, " %d", m_treaty.turnsLeft);
    m_duration = Line(this, "t", buffer, 0, kBlack, false, x + 4.7f, y);
    // The portraits stand side by side, each step being 1.5 times the width after scaling. The
    // nation is padded to three digits, so 7 gives "VorodanBut007".
    float portraitX = x + 7.15f;
    for (int nation : {m_firstNation, m_secondNation}) {
        std::snprintf(buffer, sizeof buffer, "VorodanBut%03d", nation);
        auto* portrait = new Imagen3D(this, buffer, 1.0f, 1.0f);
        portrait->ScaleXY(m_height * 0.5f, m_height * 0.5f);
        portrait->SetPosition2D(portraitX, y);
        portraitX += 1.5f * portrait->GetWidth();
    }
    // Zero and negative amounts are shown as dashes.
    if (m_treaty.amount > 0)
        std::snprintf(buffer, sizeof buffer, "%d", m_treaty.amount);
    else
        std::snprintf(buffer, sizeof buffer, "---");
    m_value = Line(this, "t", buffer, 0, kBlack, false, x + 9.45f, y);
    // In force gives text 10350, finished 10351 and any other state 10352.
    const int state = m_treaty.state == TreatyState::kInForce   ? kStateTexts
                      : m_treaty.state == TreatyState::kFinished ? kStateTexts + 1
                                                                 : kStateTexts + 2;
    m_state = Line(this, "t", Text(state), 0, kBlack, false, x + 11.9f, y);
    (void)m_listValue;
}

void CExternalAgreementComponent::SetBandParity(int parity) {
    CFactionListRow::SetBandParity(parity);
    // Done after the base call, so that this position, 0.2 left of the row, is the one that holds.
    if (m_band) m_band->SetPosition2D(m_position2D.x - 0.2f, m_position2D.y);
}

void CExternalAgreementComponent::ForgetComponent(Component* component) {
    // Walks the addresses of the members, so that the member itself is set to null and not a copy
    // of it.
    for (Text3D** line : {&m_text, &m_kind, &m_duration, &m_value, &m_state})
        if (*line == component) *line = nullptr;
    CFactionListRow::ForgetComponent(component);
}

// ---- Treaty list

CExternalAgreementList::~CExternalAgreementList() {
    // Deletes nothing here; it just empties the list's own pointers before the base destructors
    // run.
    m_rows.clear();
    m_background = nullptr;
}

void CExternalAgreementList::ForgetComponent(Component* component) {
    std::erase(m_rows, component);
    if (component == m_background) m_background = nullptr;
    CCampaignList::ForgetComponent(component);
}

void CExternalAgreementList::DropRows() {
    // Loops over a copy with m_rows already empty, so the loop stays valid even if ForgetComponent
    // edits m_rows while a child is being removed. The background below follows the same order:
    // clear the member, then remove the child.
    const std::vector<CExternalAgreementComponent*> rows = m_rows;
    m_rows.clear();
    for (CExternalAgreementComponent* row : rows) RemoveChild(row);
    if (FillQuad* background = m_background) {
        m_background = nullptr;
        RemoveChild(background);
    }
}

// Two different nations show their mutual treaties. Equal arguments mean one nation against every
// main nation: the loop skips the nation itself and joins the lists pair by pair, without sorting
// across pairs.
void CExternalAgreementList::Fill(int a, int b) {
    DropRows();
    const vector2<float> origin = Component::GetPosition2D();
    float y = origin.y;
    std::vector<TTreaty> treaties;
    if (a != b) {
        treaties = TreatiesOfPair(FactionOf(a), a, FactionOf(b), b);
    } else {
        for (int i = 0; i < CMANFaction::kMainNations; ++i) {
            if (i == a) continue;
            const std::vector<TTreaty> pair = TreatiesOfPair(FactionOf(a), a, FactionOf(i), i);
            treaties.insert(treaties.end(), pair.begin(), pair.end());
        }
    }
    for (const TTreaty& treaty : treaties) {
        // The second nation is passed first, so its portrait stands on the left.
        auto* row = new CExternalAgreementComponent(this, "treaty", treaty.secondNation, treaty.firstNation, treaty,
                                                    origin.x, y, 1.0f);
        y -= row->GetHeight();
        // Taken before push_back, so the size is this row's index and the parity runs 0, 1, 0, 1.
        row->SetBandParity(static_cast<int>(m_rows.size() % 2));
        m_rows.push_back(row);
    }
    m_height = GetListHeight();
    // The new quad gets the same name as this model. DropRows has already removed the previous
    // quad, so the search cannot return that one. Without a parent or model the rows stay and
    // there is no background.
    Component* model = GetParent() ? GetParent()->FindComponent("ListOfDiplomaticAgreements") : nullptr;
    if (!model) return;
    m_background = new FillQuad(this, "ListOfDiplomaticAgreements", model->GetWidth(), model->GetHeight());
    m_background->SetPosition2D(model->GetPosition2D().x, model->GetPosition2D().y);
}

float CExternalAgreementList::GetListHeight() const {
    // Takes the first row's height for all rows, adds one spare row and multiplies by 2.5: three
    // rows of 0.4 give 0.4 * 4 * 2.5 = 4.0.
    return m_rows.empty() ? 0.0f : m_rows.front()->GetHeight() * static_cast<float>(m_rows.size() + 1) * 2.5f;
}

void CExternalAgreementList::Render() {
    for (Component* child : m_children) child->Render();
}

// ---- Neutral nation cards

CExternalNeutralNationsComponent::CExternalNeutralNationsComponent(Composed* parent, const char* name, int nation,
                                                                   int pickedNation, float x, float y, float /*value*/)
    : CFactionListRow(parent, name), m_nation(nation), m_picked(pickedNation) {
    m_position2D = {x, y};
    // Fixed, unlike the treaty row, whose height comes from its text.
    m_height = kCardHeight;
    Build();
}

void CExternalNeutralNationsComponent::Build() {
    const float x = m_position2D.x, y = m_position2D.y;
    CreateBand();
    char buffer[300];
    std::snprintf(buffer, sizeof buffer, "Flag%03d", m_nation);
    m_flag = new PulsableIcon(this, buffer, buffer, 1.5f, 1.0f);
    m_flag->SetPosition2D(x + 0.1f, y - 0.1f);
    // The functor holds a raw pointer to this card, so it must not be called after the card is
    // gone.
    m_flag->SetEventFunctor(UI_EVENT_LEFT_DOWN, new TSpecificVoidFunctor<CExternalNeutralNationsComponent>(
                                                    this, &CExternalNeutralNationsComponent::OnClick));
    m_name = Line(this, "MOEA_NombrePais", Text(kNationNames + m_nation), 2, kNameColour, true, x + 0.15f, y - 1.2f);
    const CMANFaction* faction = FactionOf(m_nation);
    // The factor is a fraction and is scaled here: 0.63 reads 63%. The attitude further down is
    // already a whole percentage. Without a faction both show 0.
    std::snprintf(buffer, sizeof buffer, "%s: %.0f%%", Text(kTrustText).c_str(),
                  faction ? faction->GetDiplomacyFactor(false) * 100.0f : 0.0f);
    m_confidence = Line(this, "MOEA_Confianza", buffer, 1, kBlack, false, x + 0.15f, y - 1.5f);
    std::snprintf(buffer, sizeof buffer, "%s: %d%%", Text(kAffinityText).c_str(),
                  faction ? faction->GetAttitudeTowards(m_picked) : 0);
    m_affinity = Line(this, "MOEA_Afinidad", buffer, 1, kBlack, false, x + 0.15f, y - 1.75f);
}

bool CExternalNeutralNationsComponent::HitTest(const T_Ray& ray) {
    if (!m_flag) return false;
    // Brings the box up to date before the test. Only the flag counts as a hit; the name and the
    // two figures do not.
    m_flag->UpdateBoundingBox();
    return m_flag->HitTest(ray);
}

Component* CExternalNeutralNationsComponent::GetComponentAtRay(const T_Ray& ray) {
    // Answers with the card itself, not with the flag that was met.
    return HitTest(ray) ? this : nullptr;
}

void CExternalNeutralNationsComponent::ForgetComponent(Component* component) {
    if (component == m_flag) m_flag = nullptr;
    for (Text3D** line : {&m_name, &m_confidence, &m_affinity})
        if (*line == component) *line = nullptr;
    CFactionListRow::ForgetComponent(component);
}

void CExternalNeutralNationsComponent::OnClick(Component* /*component*/) {
    if (!CMANFactionManager::IsCreated()) return;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    // Does nothing unless both the player's faction and this nation's faction exist at the time of
    // the click.
    if (!factions->GetPlayerFaction() || !FactionOf(m_nation)) return;
    CampaignServices::Windows().ShowDiplomacy(factions->GetPlayerFactionIndex(), m_nation);
}

// ---- Neutral nation list

CExternalNeutralNationsList::~CExternalNeutralNationsList() { m_rows.clear(); }

void CExternalNeutralNationsList::ForgetComponent(Component* component) {
    std::erase(m_rows, component);
    CCampaignList::ForgetComponent(component);
}

void CExternalNeutralNationsList::DropRows() {
    const std::vector<CExternalNeutralNationsComponent*> rows = m_rows;
    m_rows.clear();
    for (CExternalNeutralNationsComponent* row : rows) RemoveChild(row);
}

// The picked nation does not filter the cards; it is the one whose affinity each card shows.
void CExternalNeutralNationsList::Fill(int pickedNation) {
    DropRows();
    const vector2<float> origin = Component::GetPosition2D();
    float y = origin.y;
    float height = 0.0f;
    // The upper bound is included, so nation 45 can get a card.
    for (int n = kFirstNeutralNation; n <= kLastNeutralNation; ++n) {
        const CMANFaction* faction = FactionOf(n);
        // Nations without a faction or without territory get no card and leave no gap.
        if (!faction || faction->GetNumTerritories() == 0) continue;
        auto* card = new CExternalNeutralNationsComponent(this, "ExternalNeutralNationsComponent", n, pickedNation,
                                                          origin.x, y, 1.0f);
        y -= card->GetHeight() + kCardGap;
        // Sums the card heights; kCardGap moves y but does not enter m_height.
        height += card->GetHeight();
        card->SetBandParity(static_cast<int>(m_rows.size() % 2));
        m_rows.push_back(card);
    }
    m_height = height;
}

float CExternalNeutralNationsList::GetListHeight() const {
    // One card more than the list holds: four cards give five card heights.
    return m_rows.empty() ? 0.0f : m_rows.front()->GetHeight() * static_cast<float>(m_rows.size() + 1);
}

bool CExternalNeutralNationsList::HitTest(const T_Ray& ray) {
    return std::any_of(m_rows.begin(), m_rows.end(), [&ray](CExternalNeutralNationsComponent* c) { return c->HitTest(ray); });
}

Component* CExternalNeutralNationsList::GetComponentAtRay(const T_Ray& ray) {
    // The first card in list order wins if the ray meets several.
    for (CExternalNeutralNationsComponent* card : m_rows)
        if (card->HitTest(ray)) return card;
    return nullptr;
}

void CExternalNeutralNationsList::Render() {
    for (Component* child : m_children) child->Render();
}

}  // namespace uInterface
