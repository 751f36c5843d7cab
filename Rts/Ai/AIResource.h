// The battle units the planner may hand out, as lockable resources kept in pools: one pool per
// army and per general, each sorted by resource class. Only what the world state keeps of them.
#pragma once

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
    virtual ~AIResource() = default;
    virtual bool Equals(const AIResource& other) const = 0;
    bool IsLocked() const { return m_locked; }
    void SetLock(bool lock) {
        m_locked = lock;
        m_lockCount += lock ? 1 : -1;
    }
    int GetLockCount() const { return m_lockCount; }
    bool IsValid() const { return m_valid; }

protected:
    int m_lockCount = 0;
    bool m_locked = false;
    bool m_valid = true;
};

class CRTSUnitAIResource : public AIResource {
public:
    explicit CRTSUnitAIResource(C_RTSBaseUnit* unit) : m_unit(unit) {}
    // Against a valid resource: the same unit; against a retired one: this one holds no unit.
    bool Equals(const AIResource& other) const override;
    C_RTSBaseUnit* GetResourceData() const { return m_valid ? m_unit : nullptr; }
    C_RTSBaseUnit* GetUnit() const { return m_unit; }

private:
    C_RTSBaseUnit* m_unit = nullptr;
};

// One pool: per resource class, its resources in the order they came.
class AIResourceManager {
public:
    void AddResource(int resourceClass, C_RTSBaseUnit* unit);
    // The first resource of the class that stands for the unit goes; false when there is none.
    bool RemoveResource(int resourceClass, const C_RTSBaseUnit* unit);
    bool Contains(int resourceClass, const C_RTSBaseUnit* unit) const;
    std::size_t Count(int resourceClass) const;
    // Resources of the class nobody holds locked.
    std::size_t CountFree(int resourceClass) const;
    // The class's resources in the order they came; empty for a class never used.
    const std::vector<std::unique_ptr<CRTSUnitAIResource>>& GetResources(int resourceClass) const;

private:
    std::map<int, std::vector<std::unique_ptr<CRTSUnitAIResource>>> m_resources;
};

}  // namespace AI
