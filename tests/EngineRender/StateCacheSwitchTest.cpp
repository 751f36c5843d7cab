// The benchmark's switch that bypasses the state cache: off, every repeated setter reaches the
// device; on again, the cache filters as before and its values stayed current meanwhile.
#include <functional>

#include "VideoTestSupport.h"

namespace {

using videotest::VideoTest;

class StateCacheSwitchTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        EXPECT_TRUE(video->IsStateCacheEnabled());
    }
    // Switches the cache back on even when a test stopped early with it off.
    void TearDown() override {
        video->SetStateCacheEnabledForTesting(true);
        VideoTest::TearDown();
    }
};

// One setter call and the device method it ends in, whose calls are counted.
struct SetterCase {
    const char* name;
    std::function<void(C_Video&)> set;
    const char* method;
};

TEST_F(StateCacheSwitchTest, RepeatedSettersReachTheDeviceOnlyWithTheCacheOff) {
    const SetterCase cases[] = {
        {"alpha blend", [](C_Video& v) { v.SetAlphaBlend(true); }, "SetRenderState"},
        {"z enable", [](C_Video& v) { v.SetZEnable(false); }, "SetRenderState"},
        {"culling", [](C_Video& v) { v.SetCulling(false); }, "SetRenderState"},
        {"colour op", [](C_Video& v) { v.SetColorOp(0, D3DTOP_MODULATE); }, "SetTextureStageState"},
        {"clamp", [](C_Video& v) { v.SetTextureClamp(0, true); }, "SetSamplerState"},
        {"indices", [](C_Video& v) { v.SetIndices(nullptr); }, "SetIndices"},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        video->SetStateCacheEnabledForTesting(true);
        // The first call brings the cache to this value, whatever it held before. Only the repeat
        // after Forget is measured.
        c.set(*video);
        Forget();
        c.set(*video);
        EXPECT_EQ(Rec()->CountCalls(c.method), 0u);

        video->SetStateCacheEnabledForTesting(false);
        c.set(*video);
        // One setter may make several device calls, clamping for instance one for each texture
        // direction, so the count is measured here and not fixed at 1.
        const std::size_t once = Rec()->CountCalls(c.method);
        EXPECT_GT(once, 0u);
        c.set(*video);
        // The record is not cleared between the two calls, so the total has to double.
        EXPECT_EQ(Rec()->CountCalls(c.method), 2 * once);

        video->SetStateCacheEnabledForTesting(true);
        Forget();
        c.set(*video);
        // Filtering works at once after switching back, with no call needed to prime the cache
        // again.
        EXPECT_EQ(Rec()->CountCalls(c.method), 0u);
    }
}

TEST_F(StateCacheSwitchTest, TextureIsSentEachTimeWithTheCacheOff) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_TRUE(video->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture));
    video->SetTexture(0, texture);
    Forget();
    video->SetTexture(0, texture);
    EXPECT_EQ(Rec()->CountCalls("SetTexture"), 0u);
    video->SetStateCacheEnabledForTesting(false);
    // The texture is the one already bound, so each of the three calls would be filtered if the
    // cache were on.
    for (int i = 0; i < 3; ++i) video->SetTexture(0, texture);
    EXPECT_EQ(Rec()->CountCalls("SetTexture"), 3u);
    // The getter answers from the tracked value, which is kept up to date while the cache is off.
    EXPECT_EQ(video->GetTexture(0), texture);
    video->SetStateCacheEnabledForTesting(true);
    // Unbinds before the release, so that stage 0 does not go on naming a texture this test has
    // given up.
    video->SetTexture(0, nullptr);
    texture->Release();
}

}  // namespace
