// The battle units the planner may hand out, as lockable resources kept in pools: one pool per
// army and per general, each sorted by resource class. The campaign keeps its armies in pools of
// the same kind.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

class C_RTSBaseUnit;

namespace AI {

enum RTSAIResourceType {
    RTS_NO_RESOURCE = 0,
    RTS_TERRAIN_UNIT_AI_RESOURCE = 1,
    RTS_AIR_UNIT_AI_RESOURCE = 2,
    RTS_NAVAL_UNIT_AI_RESOURCE = 3,
};

class AIResource {
public:
    explicit AIResource(bool classFlag = false) : m_classFlag(classFlag) {}
    virtual ~AIResource() = default;
    AIResource(const AIResource&) = delete;
    AIResource& operator=(const AIResource&) = delete;

    virtual bool Equals(const AIResource& other) const = 0;
    bool IsLocked() const { return m_locked; }
    // Every lock adds one and every unlock takes one away: a retired resource goes only when
    // nobody holds it any more.
    void SetLock(bool lock) {
        m_locked = lock;
        m_lockCount += lock ? 1 : -1;
    }
    int GetLockCount() const { return m_lockCount; }
    bool IsValid() const { return m_valid; }
    bool GetClassFlag() const { return m_classFlag; }
    // Retired: whoever still holds it sees no data from now on.
    void Invalidate() { m_valid = false; }

protected:
    int m_lockCount = 0;
    bool m_locked = false;
    bool m_classFlag = false;
    bool m_valid = true;
};

class CRTSUnitAIResource : public AIResource {
public:
    explicit CRTSUnitAIResource(C_RTSBaseUnit* unit) : AIResource(false), m_unit(unit) {}
    // Against a valid resource: the same unit; against a retired one: this one holds no unit.
    bool Equals(const AIResource& other) const override;
    C_RTSBaseUnit* GetResourceData() const { return m_valid ? m_unit : nullptr; }
    C_RTSBaseUnit* GetUnit() const { return m_unit; }

private:
    C_RTSBaseUnit* m_unit = nullptr;
};

// One pool: per resource class, its resources in the order they came. The pool owns every
// resource in it, the retired ones included.
class AIResourceManager {
public:
    AIResourceManager() = default;
    AIResourceManager(const AIResourceManager&) = delete;
    AIResourceManager& operator=(const AIResourceManager&) = delete;

    void AddResource(int resourceClass, C_RTSBaseUnit* unit);
    // Takes the resource over. Null, or a resource this pool holds already (it would be deleted
    // twice), is refused with a log line; false then.
    bool AddResource(int resourceClass, AIResource* resource);
    // The first resource of the class that stands for the unit goes; false when there is none.
    bool RemoveResource(int resourceClass, const C_RTSBaseUnit* unit);
    // Found as RemoveResource finds it; a resource still locked stays, not valid, among the
    // retired ones until its last lock goes and PurgeRetired runs.
    bool RetireResource(int resourceClass, const C_RTSBaseUnit* unit);
    // The same for the first resource of the class that equals the probe (any kind of resource).
    bool RetireResource(int resourceClass, const AIResource& probe);
    bool Contains(int resourceClass, const C_RTSBaseUnit* unit) const;
    bool Contains(int resourceClass, const AIResource* resource) const;
    std::size_t Count(int resourceClass) const;
    // Resources of the class nobody holds locked.
    std::size_t CountFree(int resourceClass) const;
    // Appends the free resources of the class in list order; returns how many.
    unsigned GetFreeResources(int resourceClass, std::vector<AIResource*>& out) const;
    // Every resource of the class, in order, to the other pool; this list ends empty.
    void MoveAll(int resourceClass, AIResourceManager* other);
    // The unit's resource leaves one pool (retired, as RetireResource does, while a plan holds it)
    // and a fresh one joins the other (once: a unit the target holds already is not added again).
    // False for a null pool or unit.
    static bool MoveUnit(AIResourceManager* from, AIResourceManager* to, C_RTSBaseUnit* unit, int resourceClass);
    // Deletes the retired resources nobody holds any more.
    void PurgeRetired();
    // Every resource goes, retired ones included.
    void Clear() {
        m_resources.clear();
        m_retired.clear();
    }

    // The class's resources in order (empty for a class never used).
    const std::vector<std::unique_ptr<AIResource>>& GetResources(int resourceClass) const;
    std::size_t GetRetiredCount() const { return m_retired.size(); }
    const std::map<int, std::vector<std::unique_ptr<AIResource>>>& GetAllResources() const { return m_resources; }

private:
    std::vector<std::unique_ptr<AIResource>>::iterator FindUnit(int resourceClass, const C_RTSBaseUnit* unit,
                                                                std::vector<std::unique_ptr<AIResource>>** list);

    std::map<int, std::vector<std::unique_ptr<AIResource>>> m_resources;
    std::vector<std::unique_ptr<AIResource>> m_retired;
};

}  // namespace AI
