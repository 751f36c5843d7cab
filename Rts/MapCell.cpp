/*
 * Records which battle objects stand where, at two grains. A fine cell holds a list of pointers
 * plus a flag word that lets many queries give up before walking the list, so the two must change
 * together through its add and remove methods. A coarse cell files each object in one of three
 * ordered maps, under a key built from kind, type and id. The mapobject predicates choose the flag
 * bits, the map and the answers to the queries. Neither cell deletes the objects it points to.
 */
#include "Rts/MapCell.h"

#include <algorithm>
#include <limits>

#include "Rts/BaseObject.h"

using namespace mapcell;

namespace mapobject {

// This and the other predicates answer false for null, so callers may pass an unchecked pointer.
bool IsUnit(const CRTSBaseObject* o) { return o && o->GetObjectKind() == 0; }
bool IsTerrainUnit(const CRTSBaseObject* o) {
    if (!IsUnit(o)) return false;
    const int unitClass = o->GetUnitClass();
    return unitClass == 0 || unitClass == 1;
}
bool IsScenario(const CRTSBaseObject* o) { return o && o->GetObjectKind() == 1; }
bool IsMine(const CRTSBaseObject* o) { return o && o->GetObjectKind() == 2; }
bool IsBuilding(const CRTSBaseObject* o) { return IsScenario(o) && o->GetScenarioType() == 0; }
bool IsTrench(const CRTSBaseObject* o) { return IsScenario(o) && o->GetScenarioType() == 7; }
bool IsBridge(const CRTSBaseObject* o) { return IsScenario(o) && o->GetScenarioType() == 9; }
// Trees (type 2) and buildings (type 0) are scenario objects but not elements, so the element
// queries below pass over them.
bool IsElement(const CRTSBaseObject* o) {
    if (!IsScenario(o)) return false;
    const int type = o->GetScenarioType();
    return type == 1 || type == 7 || type == 9;
}
// An element without a table entry is not impassable; HasPassableElement takes the same view and
// counts it as passable.
bool IsImpassableElement(const CRTSBaseObject* o) {
    CRTSBaseObject::T_ElementEntry entry;
    return IsElement(o) && o->GetElementEntry(&entry) && !entry.transitable;
}
// Packs kind from bit 48, type + 1 from bit 32 and the id in the low 32 bits: kind 1, type 0, id 5
// gives 0x0001000100000005. The + 1 turns a type of -1 into 0. Casting the id to 32 unsigned bits
// keeps a negative one from spilling over the type and kind, and sorts it after the positive ids.
// The pointer must not be null.
std::uint64_t Key(const CRTSBaseObject* o) {
    const auto kind = static_cast<std::uint64_t>(static_cast<std::uint8_t>(o->GetObjectKind()));
    const auto type = static_cast<std::uint64_t>(static_cast<std::uint16_t>(o->GetScenarioType() + 1));
    return kind << 48 | type << 32 | static_cast<std::uint32_t>(o->GetId());
}

}  // namespace mapobject

using namespace mapobject;

// ---- T_MapCell

void T_MapCell::AddObject(CRTSBaseObject* object) {
    // Null and duplicates are refused, so the list holds no null pointers and one removal takes an
    // object out completely.
    if (!object || HasObject(object)) return;
    objects.push_back(object);
    flags &= static_cast<std::uint16_t>(~kEmpty);
    // A unit of any class sets this bit, while GetUnits hands out classes 0 and 1 alone; a cell
    // with the bit set may therefore yield no units.
    if (IsUnit(object)) {
        flags |= kUnit;
        return;
    }
    flags |= kScenario;
    if (IsTrench(object))
        flags |= kTrench;
    else if (IsMine(object))
        flags |= kMine;
    else if (IsBridge(object))
        flags |= kBridge;
}

// Blocking is cleared for elements alone, so taking out a building or a mine leaves that bit as it
// was. Example: a blocked cell with a unit and a trench has 0x2D in its low bits; removing the
// trench clears 0x08 and 0x20 and leaves 0x05, still blocked because the unit remains.
void T_MapCell::RemoveObject(CRTSBaseObject* object) {
    if (!object) return;
    const auto it = std::find(objects.begin(), objects.end(), object);
    if (it == objects.end()) return;
    objects.erase(it);
    const bool unit = IsUnit(object);
    const bool element = IsElement(object);
    auto clear = [this](std::uint16_t mask) { flags &= static_cast<std::uint16_t>(~mask); };
    if (objects.empty()) {
        flags |= kEmpty;
        if (unit) {
            clear(kUnit);
            return;
        }
        clear(kScenario | kBridge | kTrench | kMine);
        if (Has(kUnit)) return;
        if (element) clear(kBlocked);
        return;
    }
    if (unit) {
        // The bit is cleared first and set again if another unit is found in what remains of the
        // list.
        clear(kUnit);
        for (const CRTSBaseObject* o : objects)
            if (IsUnit(o)) flags |= kUnit;
        return;
    }
    clear(kScenario);
    for (const CRTSBaseObject* o : objects)
        if (IsScenario(o) || IsMine(o)) flags |= kScenario;
    if (IsTrench(object))
        clear(kTrench);
    else if (IsMine(object))
        clear(kMine);
    else if (IsBridge(object))
        clear(kBridge);
    if (!Has(kUnit | kScenario | kTrench) && element) clear(kBlocked);
}

bool T_MapCell::HasObject(const CRTSBaseObject* object) const {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

CRTSBaseObject* T_MapCell::FindOtherUnit(const CRTSBaseObject* object) const {
    for (CRTSBaseObject* o : objects)
        if (o != object && IsTerrainUnit(o)) return o;
    return nullptr;
}

// Like the two collectors below, this appends to the output without clearing it, so one vector can
// gather several cells.
void T_MapCell::GetUnits(std::vector<CRTSBaseObject*>* out) const {
    if (!Has(kUnit)) return;
    for (CRTSBaseObject* o : objects)
        if (IsTerrainUnit(o)) out->push_back(o);
}

void T_MapCell::GetScenarioObjects(std::vector<CRTSBaseObject*>* out) const {
    if (!Has(kScenario)) return;
    for (CRTSBaseObject* o : objects)
        if (IsScenario(o)) out->push_back(o);
}

void T_MapCell::CollectObjects(std::vector<CRTSBaseObject*>* out) const {
    if (Has(kEmpty)) return;
    out->insert(out->end(), objects.begin(), objects.end());
}

// Passing null excludes nobody, as the list holds no null pointers.
bool T_MapCell::HasFireBlocker() const { return Has(kScenario) && GetOtherFireBlocker(nullptr); }

CRTSBaseObject* T_MapCell::GetOtherFireBlocker(const CRTSBaseObject* object) const {
    if (!Has(kScenario)) return nullptr;
    for (CRTSBaseObject* o : objects)
        if (o != object && IsScenario(o) && o->IsFireBlocker()) return o;
    return nullptr;
}

// The entry is read after a successful lookup only; an element without one counts as passable.
bool T_MapCell::HasPassableElement() const {
    if (!Has(kScenario)) return false;
    for (const CRTSBaseObject* o : objects) {
        CRTSBaseObject::T_ElementEntry entry;
        if (IsElement(o) && (!o->GetElementEntry(&entry) || entry.transitable)) return true;
    }
    return false;
}

// A building is unwalkable whatever its data; an element needs a table entry that says so.
bool T_MapCell::HasUnwalkableObject() const {
    if (!Has(kScenario)) return false;
    for (const CRTSBaseObject* o : objects) {
        if (IsBuilding(o)) return true;
        CRTSBaseObject::T_ElementEntry entry;
        if (IsElement(o) && o->GetElementEntry(&entry) && !entry.pisable) return true;
    }
    return false;
}

// A fallen element does not count, even if its entry allows jumping; a standing one without an
// entry does.
bool T_MapCell::HasJumpableElement() const {
    if (!Has(kScenario)) return false;
    for (const CRTSBaseObject* o : objects) {
        CRTSBaseObject::T_ElementEntry entry;
        if (IsElement(o) && !o->IsFallen() && (!o->GetElementEntry(&entry) || entry.saltableInfanteria)) return true;
    }
    return false;
}

bool T_MapCell::HasImpassableElement() const {
    for (const CRTSBaseObject* o : objects)
        if (IsImpassableElement(o)) return true;
    return false;
}

CRTSBaseObject* T_MapCell::GetBridge() const {
    for (CRTSBaseObject* o : objects)
        if (IsBridge(o)) return o;
    return nullptr;
}

CRTSBaseObject* T_MapCell::GetMine() const {
    if (!Has(kMine)) return nullptr;
    for (CRTSBaseObject* o : objects)
        if (IsMine(o)) return o;
    return nullptr;
}

CRTSBaseObject* T_MapCell::GetTree() const {
    for (CRTSBaseObject* o : objects)
        if (IsScenario(o) && o->GetScenarioType() == 2) return o;
    return nullptr;
}

// ---- CRTSHighLevelMapCell

CRTSHighLevelMapCell::Objects& CRTSHighLevelMapCell::MapOf(const CRTSBaseObject* object) {
    if (IsTerrainUnit(object)) return m_terrainUnits;
    if (IsBuilding(object)) return m_buildings;
    return m_others;
}

// A different object with the same key replaces the one filed before. The returned address points
// into a map node, so it stays valid while other entries come and go, until this entry is erased.
CRTSBaseObject** CRTSHighLevelMapCell::AddObject(CRTSBaseObject* object) {
    if (!object) return nullptr;
    CRTSBaseObject*& slot = MapOf(object)[Key(object)];
    slot = object;
    return &slot;
}

// The map and key are worked out afresh from the object, so its kind, class, type and id must not
// change while it is filed, or the entry will not be found. The pointer comparison keeps an object
// from removing another that shares its key.
std::size_t CRTSHighLevelMapCell::RemoveObject(const CRTSBaseObject* object) {
    if (!object) return 0;
    Objects& objects = MapOf(object);
    const auto it = objects.find(Key(object));
    if (it == objects.end() || it->second != object) return 0;
    objects.erase(it);
    return 1;
}

bool CRTSHighLevelMapCell::HasObject(const CRTSBaseObject* object) const {
    if (!object) return false;
    for (const Objects* objects : {&m_terrainUnits, &m_buildings, &m_others}) {
        const auto it = objects->find(Key(object));
        if (it != objects->end() && it->second == object) return true;
    }
    return false;
}

bool CRTSHighLevelMapCell::HasUnitOfArmy(int armyId) const {
    for (const auto& [key, unit] : m_terrainUnits)
        if (unit->GetArmyId() == armyId) return true;
    return false;
}

float CRTSHighLevelMapCell::GetArmyStrength(int armyId) const {
    float sum = 0.0f;
    for (const auto& [key, unit] : m_terrainUnits)
        if (unit->GetArmyId() == armyId) sum += unit->GetStrength();
    return sum;
}

// Takes the first unit of the army in key order, not an average over its units.
void CRTSHighLevelMapCell::GetArmyPosition(int armyId, float out[3]) const {
    for (const auto& [key, unit] : m_terrainUnits) {
        if (unit->GetArmyId() != armyId) continue;
        unit->GetPosition(&out[0], &out[1], &out[2]);
        return;
    }
}

CRTSBaseObject* CRTSHighLevelMapCell::GetMostPowerfulUnit(int armyId) const {
    CRTSBaseObject* best = nullptr;
    float bestStrength = std::numeric_limits<float>::lowest();
    for (const auto& [key, unit] : m_terrainUnits) {
        if (unit->GetArmyId() != armyId) continue;
        const float strength = unit->GetStrength();
        // The strict comparison keeps the earlier of two equals: strengths 5, 8, 8 return the
        // second unit. Testing best first accepts the army's first unit whatever its strength.
        if (!best || strength > bestStrength) {
            best = unit;
            bestStrength = strength;
        }
    }
    return best;
}

void CRTSHighLevelMapCell::Clear() {
    m_terrainUnits.clear();
    m_buildings.clear();
    m_others.clear();
}
