// A 1024 x 768 recording device for the cameras, and the brute-force helpers their tests share.
#pragma once

#include <gtest/gtest.h>

#include <random>

#include "Comun/Primitives.h"
#include "Engine/Render/Camera.h"
#include "VideoTestSupport.h"

namespace cameratest {

class CameraTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        videotest::VideoTest::SetUp();
        ASSERT_TRUE(Create(true, 1024, 768));
    }
};

inline vector3<float> Corner(const T_BBox2& box, int i) {
    return {(i & 1) ? box.min.x : box.max.x, (i & 2) ? box.min.y : box.max.y, (i & 4) ? box.min.z : box.max.z};
}

// 0 when all eight corners lie behind one plane, else 2 when some plane has corners on both sides,
// else 1; mask gets the planes with corners on both sides.
inline int BruteBox(const plane3<float>* planes, const T_BBox2& box, unsigned* mask) {
    int result = 1;
    unsigned bits = 0;
    bool outside = false;
    for (int p = 0; p < 6; ++p) {
        int behind = 0;
        for (int i = 0; i < 8; ++i) behind += planes[p].Evaluate(Corner(box, i)) < 0.0f;
        if (behind == 8) outside = true;
        if (behind > 0 && behind < 8) {
            bits |= 1u << p;
            result = 2;
        }
    }
    if (mask) *mask = bits;
    return outside ? 0 : result;
}

inline T_BBox2 RandomBox(std::mt19937& rng, float spread, float maxSize) {
    std::uniform_real_distribution<float> pos(-spread, spread);
    std::uniform_real_distribution<float> size(0.01f, maxSize);
    T_BBox2 box;
    box.min = {pos(rng), pos(rng), pos(rng)};
    box.max = box.min + vector3<float>{size(rng), size(rng), size(rng)};
    return box;
}

}  // namespace cameratest
