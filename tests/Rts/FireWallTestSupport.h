// A wall for line-of-fire tests: a fire-blocking box with a model on one map cell, 4 m high
// unless the test lowers it.
#pragma once

#include <algorithm>
#include <memory>

#include "Engine/Scene/DynamicObject.h"
#include "MapaTestObjects.h"

namespace firetest {

struct FireTestWall : mapatest::TestObject {
    FireTestWall(int x, int z) : TestObject(1, 5, -1, 0), model(std::make_unique<CDynamicObject>()) {
        lo[0] = static_cast<float>(x), lo[1] = 0.0f, lo[2] = static_cast<float>(z);
        hi[0] = lo[0] + 1.0f, hi[1] = 4.0f, hi[2] = lo[2] + 1.0f;
        fireBlocker = true;
    }
    CDynamicObject* GetModel() const override { return model.get(); }
    bool GetWorldBounds(float boxMax[3], float boxMin[3]) const override {
        std::copy(hi, hi + 3, boxMax);
        std::copy(lo, lo + 3, boxMin);
        return true;
    }
    std::unique_ptr<CDynamicObject> model;
    float lo[3], hi[3];
};

}  // namespace firetest
