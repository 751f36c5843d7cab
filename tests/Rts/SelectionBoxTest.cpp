/*
 * Pins the volume that MakeSelectionBox spans from an eye point through four ground corners, and
 * that Contains tests points against. One test covers the direction of the drag and the slant of
 * the sides, the other a volume over a whole map and corners that do not span a proper plane.
 */
#include <gtest/gtest.h>

#include "Rts/SelectionBox.h"

namespace {

TEST(SelectionBoxTest, TheFourPlanesFaceInwardsWhicheverWayTheBoxWasDragged) {
    const vector3<float> eye{50.0f, 100.0f, 0.0f};
    const vector3<float> forwards[4] = {{40, 0, 40}, {60, 0, 40}, {60, 0, 60}, {40, 0, 60}};
    // The same rectangle with its corners running the other way round, which flips the raw normals
    // of the planes.
    const vector3<float> backwards[4] = {{40, 0, 60}, {60, 0, 60}, {60, 0, 40}, {40, 0, 40}};
    struct Case {
        vector3<float> point;
        bool inside;
    };
    // Halfway between the eye at height 100 and the ground, the far side z = 60 has come in to 30
    // and the near side z = 40 to 20. So at y = 50 the point z = 25 is inside and z = 35 is not.
    const Case cases[] = {
        {{50, 0, 50}, true},   {{41, 1, 41}, true},  {{59, 0.5f, 59}, true},   {{39, 0, 50}, false},
        {{61, 0, 50}, false},  {{50, 0, 39}, false}, {{50, 0, 61}, false},  {{50, 50, 25}, true},
        {{50, 50, 35}, false},  // above the box's far side as seen from the eye
    };
    for (const vector3<float>* corners : {forwards, backwards}) {
        const T_SelectionBox box = MakeSelectionBox(eye, corners);
        for (const Case& c : cases)
            EXPECT_EQ(box.Contains(c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
    }
}

TEST(SelectionBoxTest, TheWholeMapVolumeHoldsEveryPointOnTheMap) {
    // From this height the sides are almost vertical: 30 units up, the 512-wide section shrinks by
    // about 0.15.
    const vector3<float> apex{0.0f, 100000.0f, 0.0f};
    const vector3<float> corners[4] = {{0, 0, 0}, {0, 0, 512}, {512, 0, 512}, {512, 0, 0}};
    const T_SelectionBox box = MakeSelectionBox(apex, corners);
    EXPECT_TRUE(box.Contains({256, 30, 256}));
    EXPECT_TRUE(box.Contains({1, 20, 1}));
    EXPECT_TRUE(box.Contains({500, 40, 500}));
    EXPECT_FALSE(box.Contains({-1, 0, 256}));
    EXPECT_FALSE(box.Contains({256, 0, 513}));
    // Corners on a line with the apex give a plane that holds everything rather than nothing.
    const vector3<float> flat[4] = {{0, 0, 0}, {0, 0, 0}, {10, 0, 10}, {10, 0, 0}};
    // The first two corners coincide, so the plane through them and the apex has no direction of
    // its own.
    EXPECT_TRUE(MakeSelectionBox({5, 100, 5}, flat).Contains({7, 0, 3}));
}

}  // namespace
