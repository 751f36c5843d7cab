/*
 * Shares an army's free units out among all pending group requests and exposes groups, recipes and
 * the distributor to Lua. Process counts the free units per type, gathers what every request asks
 * of each type, grants proportional shares, fills remaining gaps with other units of the same
 * resource class, and writes the grants back into the groups. The steps communicate through
 * m_available and m_demands, so their order is fixed. Only numbers per type are decided here; no
 * particular unit is assigned.
 */
#include "Rts/Ai/AIGroups.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <cmath>
#include <set>

#include "Ai/HighLevelAIModel.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/BaseUnit.h"
#include "Rts/UnitTypeNames.h"

namespace AI {

// The ranges are contiguous and inclusive. Types 38..42 have a demand slot but no class, so they
// get RTS_NO_RESOURCE, as a negative type does.
int GetResourceClassOfUnitType(int unitType) {
    if (unitType >= 0 && unitType <= 26) return RTS_TERRAIN_UNIT_AI_RESOURCE;
    if (unitType >= 27 && unitType <= 31) return RTS_AIR_UNIT_AI_RESOURCE;
    if (unitType >= 32 && unitType <= 37) return RTS_NAVAL_UNIT_AI_RESOURCE;
    return RTS_NO_RESOURCE;
}

void ReportAIGroupsProblem(const char* function, const char* text) {
    // The text is passed as an argument rather than as the format, because messages may hold a
    // percent sign, as the "does not sum 100%" one does.
    ZR_LOG_SRC(LOG_LEVEL_ERROR, "AI\\Include\\AIGroupsManager", function, "%s", text);
}

// ---- Recipes

bool CRTSAIGroupsManager::Load() {
    // Init does not empty the recipes itself, so without this a recipe gone from the table would
    // survive from the previous battle.
    ClearRecipes();
    return Init(kFileName, &CRTSUnitTypeNames::GetInstance(), &CRTSUnitTypeNames::TextToUnitType,
                &CRTSUnitTypeNames::TextToAIResource);
}

// ---- Distribution

CRTSAIGroupsDistributor::CRTSAIGroupsDistributor(std::uint32_t seed) : m_random(0u, 0u, 0u) { Seed(seed); }

// Unsigned arithmetic wraps, so any seed is valid. The constructor starts the generator on zeros
// and calls this at once, before any draw.
void CRTSAIGroupsDistributor::Seed(std::uint32_t seed) {
    // Three different words from the one seed, none of them left all zero.
    m_random.SetState(seed ^ 0x9E3779B9u, seed * 2654435761u + 0x7F4A7C15u, ~seed);
}

// Matches by address, which works because the groups are nodes of m_requests and stay put during a
// pass. The returned pointer goes stale as soon as a record is added to the same slot.
CRTSAIGroupsDistributor::DemandRecord* CRTSAIGroupsDistributor::FindRecord(DemandSlot& slot, const RTSAIGroup* group) {
    for (DemandRecord& record : slot.records)
        if (record.group == group) return &record;
    return nullptr;
}

void CRTSAIGroupsDistributor::Process(AIResourceManager* pool) {
    if (!pool) return;
    CountAvailable(*pool);
    CollectDemands();
    ShareOut();
    Substitute();
    WriteBack();
    for (DemandSlot& slot : m_demands) {
        // The records point at groups inside m_requests, so they are dropped before that map is
        // handed over and must not outlive the pass.
        slot.records.clear();
        slot.sum = 0.0f;
    }
    // The served groups replace the previous pass's results under the same ids. The explicit clear
    // afterwards is needed because a moved-from map is only guaranteed to be valid, not empty.
    m_results = std::move(m_requests);
    m_requests.clear();
}

void CRTSAIGroupsDistributor::CountAvailable(const AIResourceManager& pool) {
    std::fill(std::begin(m_available), std::end(m_available), 0.0f);
    // A set, so that two requests of one class do not count the same free units twice.
    std::set<int> classes;
    for (const auto& [id, group] : m_requests) {
        (void)id;
        classes.insert(group.GetResourceType());
    }
    std::vector<AIResource*> free;
    for (const int resourceClass : classes) {
        free.clear();
        pool.GetFreeResources(resourceClass, free);
        for (const AIResource* resource : free) {
            // Resources that are not units, or that have no unit behind them, are left out of the
            // count.
            const auto* unitResource = dynamic_cast<const CRTSUnitAIResource*>(resource);
            const C_RTSBaseUnit* unit = unitResource ? unitResource->GetResourceData() : nullptr;
            if (!unit) continue;
            // A unit of a type outside the slots cannot be handed out by type.
            const int type = unit->GetUnitType();
            if (type < 0 || type >= kAIGroupUnitTypes) continue;
            m_available[type] += 1.0f;
        }
    }
}

void CRTSAIGroupsDistributor::CollectDemands() {
    for (DemandSlot& slot : m_demands) {
        slot.records.clear();
        slot.sum = 0.0f;
    }
    // The map runs in ascending id order, so records within a slot are ordered oldest request
    // first; ShareOut's leftovers depend on that.
    for (auto& [id, group] : m_requests) {
        for (const auto& [type, number] : group.GetUnitTypes()) {
            if (type < 0 || type >= kAIGroupUnitTypes) {
                ZR_LOG(LOG_LEVEL_WARNING, "AI::CRTSAIGroupsDistributor::Process",
                       "request %u: unit type %d outside 0..%d skipped", id, type, kAIGroupUnitTypes - 1);
                continue;
            }
            // Nothing is asked by a number below zero or one that is not a number.
            const float asked = std::isfinite(number) && number > 0.0f ? number : 0.0f;
            // An ask of 0 still gets a record, so WriteBack replaces a negative or NaN number in
            // the group with a real grant.
            m_demands[type].records.push_back(DemandRecord{&group, asked, 0.0f});
            m_demands[type].sum += asked;
        }
    }
}

void CRTSAIGroupsDistributor::ShareOut() {
    for (int type = 0; type < kAIGroupUnitTypes; ++type) {
        DemandSlot& slot = m_demands[type];
        const float available = m_available[type];
        // Skipping a zero sum also avoids dividing by it below; the records then keep their grant
        // of 0.
        if (!(slot.sum > 0.0f) || !(available > 0.0f)) continue;
        bool short_ = false;
        for (DemandRecord& record : slot.records) {
            // Rounding down keeps the shares within what is free, and the ceiling stops a request
            // taking more than its ask rounded up. With 5 free and two asks of 4, each gets
            // floor(4 / 8 * 5) = 2, leaving 1. An ask of 2.5 with 10 free gets 3.
            record.granted = std::min(std::floor(record.requested / slot.sum * available), std::ceil(record.requested));
            m_available[type] -= record.granted;
            if (record.requested - record.granted > 0.0f) short_ = true;
        }
        if (!short_) continue;
        // Units lost to rounding go one each to records still short, oldest first: in the case of
        // 5 free and two asks of 4, the result is 3 and 2.
        for (DemandRecord& record : slot.records) {
            if (m_available[type] < 1.0f) break;
            if (record.requested - record.granted > 0.0f) {
                record.granted += 1.0f;
                m_available[type] -= 1.0f;
            }
        }
    }
}

// Fills each group up to its size with random free units of its class, whatever types it asked
// for. Older requests draw first and may leave nothing for later ones.
void CRTSAIGroupsDistributor::Substitute() {
    for (auto& [id, group] : m_requests) {
        (void)id;
        m_candidates.clear();
        for (int type = 0; type < kAIGroupUnitTypes; ++type)
            if (m_available[type] > 0.0f && GetResourceClassOfUnitType(type) == group.GetResourceType())
                m_candidates.push_back(type);
        // Measured against the group's size, not the sum of its asks. A size of 10 with 7 granted
        // leaves three draws; a fractional 2.5 left over also takes three.
        float shortfall = group.GetSize();
        for (const auto& [type, number] : group.GetUnitTypes()) {
            (void)number;
            if (type < 0 || type >= kAIGroupUnitTypes) continue;
            if (const DemandRecord* record = FindRecord(m_demands[type], &group)) shortfall -= record->granted;
        }
        while (shortfall > 0.0f && !m_candidates.empty()) {
            const std::uint32_t draw = m_random.Mix();
            const std::size_t index = draw % m_candidates.size();
            const int type = m_candidates[index];
            // A type the group never asked for gets a new record with an ask of 0, so WriteBack
            // adds it to the group.
            if (DemandRecord* record = FindRecord(m_demands[type], &group))
                record->granted += 1.0f;
            else
                m_demands[type].records.push_back(DemandRecord{&group, 0.0f, 1.0f});
            m_available[type] -= 1.0f;
            // An exhausted type leaves the candidates, which keeps availability from going
            // negative and ends the loop when nothing is left.
            if (m_available[type] <= 0.0f) m_candidates.erase(m_candidates.begin() + static_cast<std::ptrdiff_t>(index));
            shortfall -= 1.0f;
        }
    }
}

void CRTSAIGroupsDistributor::WriteBack() {
    // A type no slot holds was granted nothing.
    for (auto& [id, group] : m_requests) {
        (void)id;
        // Gathered first so that the group's map is not written while it is being walked.
        std::vector<int> outside;
        for (const auto& [type, number] : group.GetUnitTypes()) {
            (void)number;
            if (type < 0 || type >= kAIGroupUnitTypes) outside.push_back(type);
        }
        for (const int type : outside) group.SetUnitsOfType(type, 0.0f);
    }
    // The grant overwrites the number asked for, so a served group tells what it received and no
    // longer what it wanted.
    for (int type = 0; type < kAIGroupUnitTypes; ++type)
        for (const DemandRecord& record : m_demands[type].records) record.group->SetUnitsOfType(type, record.granted);
}

// ---- Script classes

namespace {

CRTSAIGroupsManager* ScriptGroupsManager() { return CRTSAIGroupsManager::GetInstancePtr(); }

// Unlike the manager, the distributor belongs to the world state, so this gives null while none
// has been created.
CRTSAIGroupsDistributor* ScriptDistributor() {
    return CRTSWorldState::IsCreated() ? CRTSWorldState::GetInstancePtr()->GetAIGroupsDistributor() : nullptr;
}

// The distributor stores a copy, so later changes to the script's group do not affect the request.
// The id is what the script then passes to HasBeenProcessed and GetRequestResult.
unsigned ScriptAddRequest(CRTSAIGroupsDistributor& distributor, const RTSAIGroup& group) {
    return distributor.AddResourceRequest(group);
}

RTSAIGroup ScriptGetAIGroup(const CRTSAIGroupsManager& manager, const std::string& name, float size) {
    return manager.GetAIGroup(name, size);
}
// Tests only that nothing is pending under the id, so an id that was never handed out also gives
// true.
bool ScriptHasBeenProcessed(const CRTSAIGroupsDistributor& distributor, unsigned id) {
    return distributor.HasBeenProcessed(id);
}
bool ScriptHasPending(const CRTSAIGroupsDistributor& distributor) { return distributor.HasPendingRequests(); }
RTSAIGroup ScriptRequestResult(const CRTSAIGroupsDistributor& distributor, unsigned id) {
    return distributor.GetRequestResult(id);
}

C_RTSBaseUnit* ScriptResourceUnit(CRTSUnitAIResource& resource) { return resource.GetResourceData(); }

}  // namespace

void RegisterAIGroupsScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::class_;
    using luabind::def;
    // The planner's resource classes first: the unit's resource builds on them.
    RegisterAIResourceScriptBindings(state);
    // Methods inherited from the class templates are bound through the free functions above, which
    // take the object as first argument, so the template bases need no registration of their own.
    luabind::module(state)[(
        class_<RTSAIGroup>("RTSAIGroup")
            .def(luabind::constructor<>())
            .def("GetNumUnitsOfType", &RTSAIGroup::GetNumUnitsOfType)
            .def("DecrementUnitOfType", &RTSAIGroup::DecrementUnitOfType)
            .def("SetUnitsOfType", &RTSAIGroup::SetUnitsOfType)
            .def("Empty", &RTSAIGroup::Empty)
            .def("GetResourceType", &RTSAIGroup::GetResourceType)
            .def("GetSize", &RTSAIGroup::GetSize),
        class_<CRTSUnitAIResource, AIResource>("RTSUnitAIResource")
            .def("GetResourceData", &ScriptResourceUnit),
        class_<CRTSAIGroupsManager>("RTSAIGroupsManager")
            .def("GetAIGroup", &ScriptGetAIGroup)
            .scope[def("GetInstance", &ScriptGroupsManager)],
        class_<CRTSAIGroupsDistributor>("RTSAIGroupsDistributor")
            .def("AddResourceRequest", &ScriptAddRequest)
            .def("HasBeenProcessed", &ScriptHasBeenProcessed)
            .def("HasPendingRequests", &ScriptHasPending)
            .def("GetRequestResult", &ScriptRequestResult)
            .scope[def("GetInstance", &ScriptDistributor)]
    )];
    // Under the class's name scripts reach the one manager (made here when absent).
    luabind::globals(state)["RTSAIGroupsManager"] = CRTSAIGroupsManager::GetInstancePtr();
}

}  // namespace AI
