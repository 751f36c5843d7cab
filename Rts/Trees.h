// A tree of the battle map: the forest draws it; the battle object blocks the 3 x 3 cells around
// its own unless its type walks through. It stops no shots and takes no blast.
#pragma once

#include <cstdint>
#include <vector>

#include "Rts/ScenarioObjects.h"

struct T_TreeMaster;

class C_RTSTree : public C_RTSBaseScenarioObject {
public:
    C_RTSTree() : C_RTSBaseScenarioObject(SCO_TYPE_TREE) {}
    ~C_RTSTree() override;

    void SetMaster(T_TreeMaster* master) { m_master = master; }
    T_TreeMaster* GetMaster() const { return m_master; }

    // A battle tree of the type at the values' position: false without the type's master. In a
    // battle its footprint is set.
    bool Create(int id, int type, const T_ScenarioInitValues& values);
    // A tree of the distant landscape: the position as given, never a cell of the grid.
    bool CreateLandscapeTree(int type, const vector3<float>& position, float yaw);

    // Whether this tree occupies its cells: types that walk through do not, except the types the
    // maps 50 to 99 always block with. Decided per tree; the type's record stays as it is.
    bool BlocksCells() const;
    static bool IsAlwaysBlockingType(int type, int mapNumber);
    // The 3 x 3 cells around the tree's own that lie on the map: each holds the tree and is
    // blocked while it stands. Cells another cause blocked stay blocked when it goes.
    void SetFootprint(bool add) override;
    void ReleaseFromWorld() override;
    bool ReleaseModel() override;
    // Trees are never damaged nor throw debris.
    void ApplyExplosion(const vector3<float>& point, float power, float distance, int radius) override {
        (void)point, (void)power, (void)distance, (void)radius;
    }
    void ThrowDebris(const vector3<float>& point, const vector3<float>& direction, float unused,
                     float power) override {
        (void)point, (void)direction, (void)unused, (void)power;
    }

private:
    T_TreeMaster* m_master = nullptr;
    // The cells whose blocked bit this tree set.
    std::vector<std::pair<int, int>> m_blockedByTree;
    bool m_landscape = false;
};
