// Battle objects for the map's tests: every property the map reads is a plain field.
#pragma once

#include "Rts/BaseObject.h"

namespace mapatest {

// Stands in for a battle object with scripted answers: a test builds one through the helpers
// below, sets its public fields, and the map reads them back through the virtual getters. Nothing
// is computed from the object's surroundings, so a changed field shows at the next call. The ray
// test is scripted too, and it also counts its calls.
class TestObject : public CRTSBaseObject {
public:
    TestObject(int kind, int id, int unitClass = -1, int type = -1)
        : CRTSBaseObject(kind, id, 0), unitClass(unitClass), type(type) {}
    int GetUnitClass() const override { return unitClass; }
    int GetScenarioType() const override { return type; }
    bool GetElementEntry(T_ElementEntry* out) const override {
        // Without an entry the caller's struct is left as it was.
        if (hasEntry) *out = entry;
        return hasEntry;
    }
    bool IsFallen() const override { return fallen; }
    bool IsFireBlocker() const override { return fireBlocker; }
    CRTSBaseObject* GetTrenchOwner() const override { return owner; }
    bool IsWreck() const override { return wreck; }
    bool IsGivingWay() const override { return givingWay; }
    bool IsHalted() const override { return halted; }
    bool IsOnTheMove() const override { return moving; }
    float GetDeckHeight() const override { return deck; }
    int GetArmyId() const override { return army; }
    float GetStrength() const override { return strength; }
    void GetPosition(float* x, float* y, float* z) const override {
        *x = pos[0];
        *y = pos[1];
        *z = pos[2];
    }

    bool IntersectRay(const float*, const float*, float maxDistance, int, bool, float* distance,
                      float normal[3]) const override {
        // Counted before the distance check, so misses count too; mutable because the method is
        // const.
        ++rayTests;
        // Origin and direction are ignored. The limit is exclusive: rayDistance 5 hits with
        // maxDistance 6 but misses with 5, and a miss writes neither output.
        if (rayDistance < 0.0f || rayDistance >= maxDistance) return false;
        *distance = rayDistance;
        normal[0] = -1.0f, normal[1] = 0.0f, normal[2] = 0.0f;
        return true;
    }

    int unitClass;
    int type;
    float rayDistance = -1.0f;  // where a ray meets the model; negative: never
    mutable int rayTests = 0;
    bool hasEntry = false;
    T_ElementEntry entry;
    bool fallen = false;
    bool fireBlocker = false;
    CRTSBaseObject* owner = nullptr;
    bool wreck = false, givingWay = false, halted = false, moving = false;
    // Set after construction, as in the bridge test: a deck of 12.5 over ground at 10 makes the
    // map answer 12.5 there.
    float deck = 0.0f;
    int army = -1;
    float strength = 0.0f;
    float pos[3] = {0, 0, 0};
};

inline TestObject Infantry(int id) { return TestObject(0, id, 0); }
inline TestObject Vehicle(int id) { return TestObject(0, id, 1); }
inline TestObject Aircraft(int id) { return TestObject(0, id, 2); }
inline TestObject Building(int id) { return TestObject(1, id, -1, 0); }
// Unit class and scenario type both stay -1.
inline TestObject Mine(int id) { return TestObject(2, id); }
// A scenario element (1), trench (7) or bridge (9); impassable when its table says vehicles
// cannot pass.
inline TestObject Element(int id, int type, bool impassable) {
    TestObject o(1, id, -1, type);
    // Without this flag GetElementEntry would return false and the transitable value below would
    // never be reported.
    o.hasEntry = true;
    o.entry.transitable = !impassable;
    return o;
}

}  // namespace mapatest
