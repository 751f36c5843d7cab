/*
 * Turns treaty clauses into caption lines. The offer list pairs a clause vector with a Text3D
 * vector, index for index. Removals by point, kind, line or selection all end in RemoveAt, which
 * erases from both vectors, drops the child and closes the gap; ClearClauses empties the whole
 * list at once. Picking turns a screen point into a ray and passes the line it meets to Select,
 * and RemoveSelected later acts on the m_selected set there. The treaty list has no selection:
 * AddTreatyRow records a row, formats it and adds a line if there is text.
 */
#include "Manager/Interface/TradingLists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"
#include "Manager/Interface/ArmyWindowSupport.h"

namespace uInterface {
namespace {

constexpr const char* kFace = "Arial";
constexpr std::int32_t kSizeClass = 1;
constexpr std::uint32_t kLineColour = 0x00000000u;
constexpr std::uint32_t kSelectedColour = 0x0000FFFFu;
constexpr float kTreatyLineStep = 0.3f;

using armywindows::TextOf;

// snprintf cuts the result to 511 characters plus the terminator, so a long caption is shortened
// instead of running past the buffer. The arguments travel as C varargs: pass c_str() and plain
// numbers, not a std::string.
template <class... Args>
std::string Format(const char* format, Args... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Amounts shown whole: truncated, and never a value an int cannot hold.
int Whole(float amount) {
    // Must come first: std::clamp lets NaN through, and converting NaN to int is undefined.
    if (!std::isfinite(amount)) return 0;
    // Both limits fit an int and are exact as floats. The cast drops the fraction towards zero:
    // 12.9 gives 12, -12.9 gives -12, and 3.0e9 is held at 2000000000.
    return static_cast<int>(std::clamp(amount, -2.0e9f, 2.0e9f));
}

// Base text ids of the captions by kind.
constexpr int kTradingCaption[kTradingActionCount] = {10133, 10134, 10135, 10136, 10137, 10138, 10139, 10142,
                                                      10143, 10144, 10145, 10146, 10147, 10148, 10149, 10150,
                                                      10151, 10152, 10153, 10154, 10360, 10363, 10365, 10364};
// Indexed by kind like kTradingCaption, so a kind must have its entry at the same place in both
// tables.
constexpr const char* kTradingName[kTradingActionCount] = {
    "money", "loans", "credits", "oil", "material", "technology", "embargoes", "war", "peace", "surrender",
    "annexation", "grant", "truce", "right", "agression", "defence", "protection", "alliance_o", "atomic",
    "alliance_g", "alliance_g_canc", "alliance_g_canc", "alliance_g_canc", "alliance_g_canc"};

// This and the next three are bases to which an index is added: raw material 3 has its name in
// text 10183.
constexpr int kRawMaterialName = 10180;
constexpr int kTechnologyName = 10069;
constexpr int kTerritoryName = 99;
constexpr int kNationName = 13000;
constexpr int kTurnsWord = 10140;
// Kinds from 20 up have a caption in the table above but get no line in the treaty list.
constexpr int kTreatyKinds = 20;

}  // namespace

// ---- Offer list

CTradingList::CTradingList(Composed* parent, const char* name, const vector2<float>& position, int /*value*/)
    : Composed(parent) {
    SetName(name);
    m_type = UI_TYPE_TRADINGLIST;
    m_position2D = position;
    // PlaceLine hands this depth on to the lines.
    if (parent) m_depth = parent->GetDepth();
}

const char* CTradingList::LineName(int kind) { return IsTradingAction(kind) ? kTradingName[kind] : ""; }

// Money and petroleum are truncated by Whole, while %.0f rounds loans and credits: 12.7 reads 12
// as money and 13 as a loan. Interest is printed as stored, so 2.5 reads "2.50 %". A kind without
// a case of its own shows its bare caption.
std::string CTradingList::LineText(const TreatyClause& c) {
    if (!IsTradingAction(c.kind)) return {};
    const std::string label = TextOf(kTradingCaption[c.kind]);
    switch (c.kind) {
        case MONEY:
        case PETROLEUM: return Format("%s (%d)", label.c_str(), Whole(c.amount));
        case LOAN: return Format("%s (%.0f)", label.c_str(), static_cast<double>(c.amount));
        case CREDIT:
            return Format("%s \n(%.0f + %.2f %%)", label.c_str(), static_cast<double>(c.amount),
                          static_cast<double>(c.interest));
        case RAW_MATERIAL: return Format("%s \n (%s)", label.c_str(), TextOf(kRawMaterialName + c.id).c_str());
        case TECHNOLOGY: return Format("%s \n (%s)", label.c_str(), TextOf(kTechnologyName + c.id).c_str());
        case GRANT_TERRITORY: return Format("%s \n ( %s )", label.c_str(), TextOf(kTerritoryName + c.id).c_str());
        default: return label;
    }
}

bool CTradingList::AddItem(const TreatyClause& clause) {
    if (m_clauses.size() >= kMaxItems) return false;
    // Adding a clause drops the selection and puts the other lines back to the normal colour.
    Select(nullptr);
    m_clauses.push_back(clause);
    // A kind outside the table gets an empty line, so that both vectors stay paired.
    const std::string text = LineText(clause);
    auto* line = new Text3D(this, LineName(clause.kind), text.c_str(), kSizeClass, kLineColour, TEXT_JUSTIFY_LEFT,
                            false, kFace);
    line->SetFontSize(9);
    line->SetUserFlag(true);
    m_lines.push_back(line);
    // The line is already in m_lines, so its index is size - 1; PlaceLine reads the pointer from
    // there.
    PlaceLine(m_lines.size() - 1);
    m_height = kLineStep * static_cast<float>(m_lines.size());
    Invalidate();
    return true;
}

void CTradingList::PlaceLine(std::size_t index) {
    Text3D* line = m_lines[index];
    line->SetDepth(m_depth);
    line->SetPosition2D(m_position2D.x, m_position2D.y - kLineStep * static_cast<float>(index));
    line->UpdatePosition3D();
}

// Checks the index against m_clauses alone and then uses it on m_lines, so both vectors must have
// the same length.
void CTradingList::RemoveAt(std::size_t index) {
    if (index >= m_clauses.size()) return;
    Text3D* line = m_lines[index];
    // Without this m_selected would still point to the removed line, and RemoveSelected would use
    // it.
    if (line == m_selected) m_selected = nullptr;
    m_clauses.erase(m_clauses.begin() + static_cast<std::ptrdiff_t>(index));
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
    // The pointer leaves both vectors before the child is dropped, so no member of the list refers
    // to the line once RemoveChild runs.
    ForgetComponent(line);
    RemoveChild(line);
    for (std::size_t i = index; i < m_lines.size(); ++i) PlaceLine(i);
    m_height = kLineStep * static_cast<float>(m_lines.size());
    Invalidate();
}

int CTradingList::RemoveItemAt(int screenX, int screenY) {
    T_Ray ray;
    if (m_lines.empty() || !PickRay(screenX, screenY, &ray)) return kNoItem;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (!m_lines[i]->HitTest(ray)) continue;
        // Read before RemoveAt, which erases the clause that holds it.
        const int kind = m_clauses[i].kind;
        RemoveAt(i);
        return kind;
    }
    return kNoItem;
}

bool CTradingList::RemoveItemOfKind(int kind) {
    for (std::size_t i = 0; i < m_clauses.size(); ++i) {
        if (m_clauses[i].kind != kind) continue;
        RemoveAt(i);
        return true;
    }
    return false;
}

bool CTradingList::RemoveItem(Text3D* line) {
    // Compares pointers and never dereferences the argument, so an unknown or null line just gives
    // false.
    const auto it = std::find(m_lines.begin(), m_lines.end(), line);
    if (it == m_lines.end()) return false;
    RemoveAt(static_cast<std::size_t>(it - m_lines.begin()));
    return true;
}

void CTradingList::RemoveSelected() {
    if (m_selected) RemoveItem(m_selected);
}

void CTradingList::ClearClauses() {
    // The pointers go first, because DeleteChildren ends the lines they refer to.
    m_selected = nullptr;
    m_clauses.clear();
    m_lines.clear();
    for (Component* child : m_children) ForgetComponent(child);
    DeleteChildren();
    m_height = 0.0f;
}

// Null is allowed and clears the selection, since no entry of m_lines equals it.
void CTradingList::Select(Text3D* line) {
    m_selected = line;
    for (Text3D* l : m_lines) {
        l->SetSelected(l == line);
        l->SetColour(l == line ? kSelectedColour : kLineColour);
    }
}

bool CTradingList::HitTest(const T_Ray& ray) {
    for (Text3D* line : m_lines)
        if (line->HitTest(ray)) return true;
    // A miss has a side effect: it clears the selection. A hit leaves the selection as it was;
    // GetComponentAtRay is what changes it.
    Select(nullptr);
    return false;
}

Component* CTradingList::GetComponentAtRay(const T_Ray& ray) {
    if (m_lines.empty()) return nullptr;
    Text3D* hit = nullptr;
    for (Text3D* line : m_lines)
        if (!hit && line->HitTest(ray)) hit = line;
    // With no line hit this passes null and so deselects, yet the list still returns itself. Only
    // an empty list answers null here.
    Select(hit);
    return this;
}

Component* CTradingList::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (m_lines.empty() || !PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return GetComponentAtRay(ray);
}

// ---- Treaties in force

CTreatyList::CTreatyList(Composed* parent, const char* name, const vector2<float>& position, int /*value*/)
    : Composed(parent) {
    SetName(name);
    m_type = UI_TYPE_TREATYLIST;
    m_position2D = position;
    if (parent) m_depth = parent->GetDepth();
}

std::string CTreatyList::LineText(const Row& r) {
    // Also guards the table lookup below against a negative kind.
    if (r.kind < 0 || r.kind >= kTreatyKinds) return {};
    const std::string label = TextOf(kTradingCaption[r.kind]);
    const std::string turns = TextOf(kTurnsWord);
    switch (r.kind) {
        // A plain %d, so that an amount of 0 still shows its digit.
        case MONEY: return Format("%s (%d)", label.c_str(), Whole(r.amount));
        case LOAN:
        case CREDIT: return Format("%s %d - %d %s", label.c_str(), Whole(r.amount), r.turns, turns.c_str());
        case RAW_MATERIAL:
            return Format("%s(%s) %d %s ", label.c_str(), TextOf(kRawMaterialName + r.item).c_str(), r.turns,
                          turns.c_str());
        case TECHNOLOGY: return Format("%s(%s) ", label.c_str(), TextOf(kTechnologyName + r.item).c_str());
        // The third nation by its country name.
        case EMBARGO: return Format("%s ( %s )", label.c_str(), TextOf(kNationName + r.duration).c_str());
        case GRANT_TERRITORY: return Format("%s: ", label.c_str());
        case TRUCE:
        case RIGHT_PASS:
        case NON_AGRESSION:
        case MUTUAL:
        case PROTECTION:
        case NON_USE_ATOMIC_BOMB: return Format("%s ( %d %s )", label.c_str(), r.turns, turns.c_str());
        // For an alliance, as for an embargo, the duration field carries a nation index, not a
        // time; the time comes from turns.
        case ALLIANCE:
            return Format("%s(%s)  %d %s ", label.c_str(), TextOf(kNationName + r.duration).c_str(), r.turns,
                          turns.c_str());
        default: return label;
    }
}

void CTreatyList::AddTreatyRow(int item, int playerNation, int counterpart, int duration, float amount, int kind,
                               int turns) {
    const Row row{item, playerNation, counterpart, duration, amount, kind, turns};
    // The row is stored even if it gets no line, so m_rows can be longer than m_lines and their
    // indices need not match.
    m_rows.push_back(row);
    m_height = GetContentHeight();
    const std::string text = LineText(row);
    if (text.empty()) return;
    auto* line = new Text3D(this, CTradingList::LineName(kind), text.c_str(), kSizeClass, kLineColour,
                            TEXT_JUSTIFY_LEFT, false, kFace);
    // The range tests depend on the order of the kind constants; inserting a kind in between
    // changes which lines get the smaller font.
    const bool small = (kind >= LOAN && kind <= EMBARGO) || (kind >= TRUCE && kind <= NON_USE_ATOMIC_BOMB);
    if (small) line->SetFontSize(11);
    line->SetDepth(m_depth);
    // Placed by row count, not line count, so a row without text leaves an empty slot. The fourth
    // row lies 0.9 down; the step must equal kRowHeight, from which the height is computed.
    line->SetPosition2D(m_position2D.x, m_position2D.y - kTreatyLineStep * static_cast<float>(m_rows.size() - 1));
    line->UpdatePosition3D();
    m_lines.push_back(line);
}

void CTreatyList::ClearContents() {
    m_rows.clear();
    m_lines.clear();
    for (Component* child : m_children) ForgetComponent(child);
    DeleteChildren();
    m_height = 0.0f;
}

}  // namespace uInterface
