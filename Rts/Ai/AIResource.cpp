/*
 * Keeps pools of lockable units, keyed by an integer class, and answers membership and count
 * questions about them. A pool appears with its first unit and stays, perhaps empty, after its
 * last one is removed. Lookups therefore go through find, which creates nothing, and an unknown
 * class reads as an empty pool.
 */
#include "Rts/Ai/AIResource.h"

#include <algorithm>

namespace AI {

bool CRTSUnitAIResource::Equals(const AIResource& other) const {
    const auto* unitResource = dynamic_cast<const CRTSUnitAIResource*>(&other);
    // A resource of another kind is never equal, and an invalid one matches only a wrapper without
    // a unit.
    if (!unitResource) return false;
    if (other.IsValid()) return unitResource->m_unit == m_unit;
    return m_unit == nullptr;
}

void AIResourceManager::AddResource(int resourceClass, C_RTSBaseUnit* unit) {
    m_resources[resourceClass].push_back(std::make_unique<CRTSUnitAIResource>(unit));
}

bool AIResourceManager::RemoveResource(int resourceClass, const C_RTSBaseUnit* unit) {
    const auto list = m_resources.find(resourceClass);
    if (list == m_resources.end()) return false;
    auto& entries = list->second;
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [unit](const auto& resource) { return resource->GetUnit() == unit; });
    if (it == entries.end()) return false;
    // Erasing destroys the wrapper, so pointers to it must not be kept. Only the first match goes:
    // a unit added twice is still contained once.
    entries.erase(it);
    return true;
}

bool AIResourceManager::Contains(int resourceClass, const C_RTSBaseUnit* unit) const {
    const auto list = m_resources.find(resourceClass);
    if (list == m_resources.end()) return false;
    return std::any_of(list->second.begin(), list->second.end(),
                       [unit](const auto& resource) { return resource->GetUnit() == unit; });
}

std::size_t AIResourceManager::Count(int resourceClass) const {
    const auto list = m_resources.find(resourceClass);
    return list == m_resources.end() ? 0 : list->second.size();
}

std::size_t AIResourceManager::CountFree(int resourceClass) const {
    const auto list = m_resources.find(resourceClass);
    if (list == m_resources.end()) return 0;
    return static_cast<std::size_t>(std::count_if(list->second.begin(), list->second.end(),
                                                  [](const auto& resource) { return !resource->IsLocked(); }));
}

const std::vector<std::unique_ptr<CRTSUnitAIResource>>& AIResourceManager::GetResources(int resourceClass) const {
    // Static, so the reference returned for an unknown class stays valid.
    static const std::vector<std::unique_ptr<CRTSUnitAIResource>> kNone;
    const auto list = m_resources.find(resourceClass);
    return list == m_resources.end() ? kNone : list->second;
}

}  // namespace AI
