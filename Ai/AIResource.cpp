/*
 * Keeps pools of lockable AI resources and moves them between owners without pulling one from
 * under a plan that still holds it. Resources sit in one list per class; lookups by unit compare
 * through Equals. Retiring takes a resource out of its list, and a locked one is marked invalid
 * and parked in m_retired. PurgeRetired, called from outside the pool, later deletes the parked
 * ones whose lock count is back to zero.
 */
#include "Ai/AIResource.h"

#include <algorithm>

#include "Services/Log.h"

namespace AI {

// The validity of the other side picks the test; this object's own flag is not read. A retired
// resource of unit A therefore equals a fresh one of A, while the fresh one does not equal the
// retired one, because its m_unit is not null.
bool CRTSUnitAIResource::Equals(const AIResource& other) const {
    const auto* unitResource = dynamic_cast<const CRTSUnitAIResource*>(&other);
    if (!unitResource) return false;
    if (other.IsValid()) return unitResource->m_unit == m_unit;
    return m_unit == nullptr;
}

// Nothing is checked here: adding a unit twice gives two resources, and a later removal takes just
// the first. MoveUnit asks Contains beforehand for that reason.
void AIResourceManager::AddResource(int resourceClass, C_RTSBaseUnit* unit) {
    m_resources[resourceClass].push_back(std::make_unique<CRTSUnitAIResource>(unit));
}

// On false the caller still owns the pointer and must dispose of it; on true the pool deletes it.
bool AIResourceManager::AddResource(int resourceClass, AIResource* resource) {
    if (!resource) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::AIResourceManager::AddResource", "null resource refused (class %d)",
               resourceClass);
        return false;
    }
    // The search covers the lists of all classes, because the same pointer under another class
    // would also end up with two owners.
    for (const auto& [cls, list] : m_resources) {
        (void)cls;
        for (const auto& held : list)
            if (held.get() == resource) {
                ZR_LOG(LOG_LEVEL_ERROR, "AI::AIResourceManager::AddResource",
                       "resource already in the pool refused (class %d)", resourceClass);
                return false;
            }
    }
    m_resources[resourceClass].emplace_back(resource);
    return true;
}

// There are three outcomes: the class has no list (list is null and the iterator belongs to no
// container), the unit is not in it (the iterator is the list's end), or it is found. Callers must
// test list first, since the iterator may not be compared in the first case.
std::vector<std::unique_ptr<AIResource>>::iterator AIResourceManager::FindUnit(
    int resourceClass, const C_RTSBaseUnit* unit, std::vector<std::unique_ptr<AIResource>>** list) {
    *list = nullptr;
    const auto found = m_resources.find(resourceClass);
    if (found == m_resources.end()) return {};
    *list = &found->second;
    // The resource that a fresh one of the unit equals.
    const CRTSUnitAIResource probe(const_cast<C_RTSBaseUnit*>(unit));
    // The probe is valid, so Equals compares unit pointers, and resources of another kind never
    // match.
    return std::find_if(found->second.begin(), found->second.end(),
                        [&probe](const auto& resource) { return resource && resource->Equals(probe); });
}

// Destroys the resource at once whatever its lock count, so pointers held elsewhere dangle. Use
// RetireResource while a plan may hold it.
bool AIResourceManager::RemoveResource(int resourceClass, const C_RTSBaseUnit* unit) {
    std::vector<std::unique_ptr<AIResource>>* list = nullptr;
    const auto it = FindUnit(resourceClass, unit, &list);
    if (!list || it == list->end()) return false;
    list->erase(it);
    return true;
}

bool AIResourceManager::RetireResource(int resourceClass, const C_RTSBaseUnit* unit) {
    std::vector<std::unique_ptr<AIResource>>* list = nullptr;
    const auto it = FindUnit(resourceClass, unit, &list);
    if (!list || it == list->end()) return false;
    // Invalidation has to come before the move, which leaves a null pointer in the slot. The erase
    // below then drops that empty slot, or destroys the resource itself if it was not locked.
    if ((*it)->GetLockCount() != 0) {
        (*it)->Invalidate();
        m_retired.push_back(std::move(*it));
    }
    list->erase(it);
    return true;
}

// The probe is not read after the erase, so it may be the pooled resource itself; if that one was
// unlocked, it no longer exists when this returns true.
bool AIResourceManager::RetireResource(int resourceClass, const AIResource& probe) {
    const auto found = m_resources.find(resourceClass);
    if (found == m_resources.end()) return false;
    auto& list = found->second;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&probe](const auto& resource) { return resource && resource->Equals(probe); });
    if (it == list.end()) return false;
    if ((*it)->GetLockCount() != 0) {
        (*it)->Invalidate();
        m_retired.push_back(std::move(*it));
    }
    list.erase(it);
    return true;
}

// Compares the raw unit through GetUnit, which ignores the valid flag, whereas GetResourceData
// would give null for an invalid resource.
bool AIResourceManager::Contains(int resourceClass, const C_RTSBaseUnit* unit) const {
    const auto list = m_resources.find(resourceClass);
    if (list == m_resources.end()) return false;
    return std::any_of(list->second.begin(), list->second.end(), [unit](const auto& resource) {
        const auto* unitResource = dynamic_cast<const CRTSUnitAIResource*>(resource.get());
        return unitResource && unitResource->GetUnit() == unit;
    });
}

// Compares addresses and never looks into the argument. A retired resource is not found, as it has
// left the class lists.
bool AIResourceManager::Contains(int resourceClass, const AIResource* resource) const {
    const auto list = m_resources.find(resourceClass);
    if (list == m_resources.end()) return false;
    return std::any_of(list->second.begin(), list->second.end(),
                       [resource](const auto& held) { return held.get() == resource; });
}

std::size_t AIResourceManager::Count(int resourceClass) const {
    const auto list = m_resources.find(resourceClass);
    return list == m_resources.end() ? 0 : list->second.size();
}

// Goes by the locked flag, which holds the latest SetLock value; retirement goes by the lock count
// instead.
std::size_t AIResourceManager::CountFree(int resourceClass) const {
    const auto list = m_resources.find(resourceClass);
    if (list == m_resources.end()) return 0;
    return static_cast<std::size_t>(std::count_if(list->second.begin(), list->second.end(),
                                                  [](const auto& resource) { return resource && !resource->IsLocked(); }));
}

// The vector is not cleared first, so results of several classes can be gathered in one. The
// pointers stay owned by the pool and are not locked here: a second call hands out the same ones
// unless the caller locks them.
unsigned AIResourceManager::GetFreeResources(int resourceClass, std::vector<AIResource*>& out) const {
    const auto list = m_resources.find(resourceClass);
    if (list == m_resources.end()) return 0;
    unsigned added = 0;
    for (const auto& resource : list->second) {
        if (!resource || resource->IsLocked()) continue;
        out.push_back(resource.get());
        ++added;
    }
    return added;
}

void AIResourceManager::MoveAll(int resourceClass, AIResourceManager* other) {
    // Moving to the same pool would append to the very list being walked, and then clear it.
    if (!other || other == this) return;
    const auto list = m_resources.find(resourceClass);
    if (list == m_resources.end()) return;
    auto& target = other->m_resources[resourceClass];
    // The objects themselves change owner, so their addresses, locks and order are kept: 3 here
    // and 2 there become 0 and 5. Retired resources stay with this pool.
    for (auto& resource : list->second) target.push_back(std::move(resource));
    list->second.clear();
}

bool AIResourceManager::MoveUnit(AIResourceManager* from, AIResourceManager* to, C_RTSBaseUnit* unit,
                                 int resourceClass) {
    if (!from || !to || !unit) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::AIResourceManager::MoveUnit", "null pool or unit refused");
        return false;
    }
    // A plan may still hold the resource it leaves: retired, it stays until the plan lets go.
    from->RetireResource(resourceClass, unit);
    // The result of the retirement is not looked at, so a unit the source did not hold still joins
    // the target. Its new resource starts unlocked, whatever the old one's state.
    if (!to->Contains(resourceClass, unit)) to->AddResource(resourceClass, unit);
    return true;
}

// No method of the pool calls this, so retired resources pile up until the pool's user does, or
// until Clear.
void AIResourceManager::PurgeRetired() {
    m_retired.erase(std::remove_if(m_retired.begin(), m_retired.end(),
                                   [](const auto& resource) { return resource->GetLockCount() == 0; }),
                    m_retired.end());
}

// Returns a live view of the list that follows later changes to the pool. The static empty vector
// gives an unknown class something to refer to without adding it to the map.
const std::vector<std::unique_ptr<AIResource>>& AIResourceManager::GetResources(int resourceClass) const {
    static const std::vector<std::unique_ptr<AIResource>> kNone;
    const auto list = m_resources.find(resourceClass);
    return list == m_resources.end() ? kNone : list->second;
}

}  // namespace AI
