// A soldier's figure for the infantry kinds' tests: every clip exists, what it played is kept, and
// the test tells which frames it passed and whether the clip ended.
#pragma once

#include <set>
#include <vector>

#include "Rts/InfantryFigure.h"

namespace kindstest {

class KindsTestFigure : public IInfantryFigure {
public:
    bool HasAnimation(std::int32_t animation) const override { return animation >= 0 && animation < 10000; }
    bool PlayAnimation(std::int32_t animation, std::int32_t, float) override {
        played.push_back(animation);
        return true;
    }
    void SetMovementAnimation(bool) override {}
    bool HasAnimationEnded() const override { return ended; }
    bool HasPassedFrame(float frame) const override { return passed.count(frame) != 0; }
    void SetAnimationSpeed(float) override {}
    std::vector<int> played;
    std::set<float> passed;
    bool ended = false;
};

}  // namespace kindstest
