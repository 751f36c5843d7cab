// Clipped screen lines that touch the clip rectangle only at a corner: the truncated end lands a
// pixel outside, and the line is kept at the corner rather than dropped. Lines that pass beside
// the corner are still dropped.
#include "Engine/Scene/Primitives.h"
#include "PrimitivesTestSupport.h"

namespace {

constexpr D3DCOLOR kGreen = 0xFF00FF00;

class ClippedLineCornerTest : public scenetest::GLSceneTest {};

TEST_F(ClippedLineCornerTest, LinesThroughACornerAreKept) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    const VideoRect clip{50, 40, 40, 40};  // x 50..89, y 40..79
    struct Case {
        const char* name;
        POINT a, b;
        int draws;
    } const cases[] = {
        // Slope -1/3 through the top-left corner (50, 40): the clip lands on y 39.999...
        {"grazing the top-left corner, slope -1/3", {44, 42}, {56, 38}, 1},
        {"grazing the top-left corner, slope -2/3", {44, 44}, {56, 36}, 1},
        {"grazing the top-left corner, slope -3", {44, 58}, {56, 22}, 1},
        {"beside the top-left corner", {40, 40}, {50, 30}, 0},
        {"three pixels beside the bottom-right corner", {85, 86}, {95, 76}, 0},
        {"through the rectangle", {20, 60}, {120, 60}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        DrawLine2DClipped(c.a, c.b, kGreen, clip);
        EXPECT_EQ(video->GetDrawCallsThisScene(), c.draws);
        End();
        // Whatever is drawn stays inside the rectangle.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (x < 49 || x > 90 || y < 39 || y > 80) {
                    ASSERT_NE(Pixel(x, y), 0x00FF00u) << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
