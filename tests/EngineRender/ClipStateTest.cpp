// Saving and putting back the clip rectangle around a nested clipped drawing.
#include "VideoTestSupport.h"

namespace {

using videotest::VideoTest;

class ClipStateTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        Forget();
    }
    // The scissor switch as the device received it, to compare with what C_Video reports through
    // IsScissorEnabled.
    DWORD ScissorTest() const { return Rec()->State().renderStates[D3DRS_SCISSORTESTENABLE]; }
};

TEST_F(ClipStateTest, RestoringPutsBackTheRectangleAndTheTestAsTheyWere) {
    struct Case {
        const char* what;
        bool outerOn;
    };
    const Case cases[] = {{"no clip before", false}, {"a clip before", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one device, so the clip left on by the previous case is switched off
        // first.
        video->DisableScissor();
        if (c.outerOn) {
            ASSERT_TRUE(video->SetScissorRect(10, 20, 300, 200));
        }
        const VideoClipState saved = video->GetClipState();
        EXPECT_EQ(saved.enabled, c.outerOn);
        EXPECT_EQ(video->IsScissorEnabled(), c.outerOn);

        ASSERT_TRUE(video->SetScissorRect(50, 60, 70, 80));
        EXPECT_EQ(ScissorTest(), DWORD(TRUE));
        EXPECT_EQ(Rec()->State().scissor.left, 50);
        // SetScissorRect takes a position and a size, while the device holds edges: 60 + 80 = 140.
        EXPECT_EQ(Rec()->State().scissor.bottom, 140);

        ASSERT_TRUE(video->RestoreClipState(saved));
        EXPECT_EQ(video->IsScissorEnabled(), c.outerOn);
        EXPECT_EQ(ScissorTest(), DWORD(c.outerOn ? TRUE : FALSE));
        // The remembered rectangle must come back even when the clip was off, so that the nested
        // one does not linger in the record.
        const ScissorRecord now = video->GetScissorRecord();
        EXPECT_EQ(now.x, saved.rect.x);
        EXPECT_EQ(now.y, saved.rect.y);
        EXPECT_EQ(now.width, saved.rect.width);
        EXPECT_EQ(now.height, saved.rect.height);
        // With the clip off the device's rectangle has no effect, so its edges are compared only
        // when a clip was on: 10 + 300 = 310 and 20 + 200 = 220.
        if (c.outerOn) {
            EXPECT_EQ(Rec()->State().scissor.left, 10);
            EXPECT_EQ(Rec()->State().scissor.top, 20);
            EXPECT_EQ(Rec()->State().scissor.right, 310);
            EXPECT_EQ(Rec()->State().scissor.bottom, 220);
        }
    }
}

TEST_F(ClipStateTest, ARestoredClipSurvivesARenderTargetChange) {
    ASSERT_TRUE(video->SetScissorRect(1, 2, 3, 4));
    const VideoClipState saved = video->GetClipState();
    ASSERT_TRUE(video->SetScissorRect(5, 6, 7, 8));
    ASSERT_TRUE(video->RestoreClipState(saved));
    // ApplyScissor sends the restored rectangle again, not the nested one.
    Forget();
    ASSERT_TRUE(video->ApplyScissor());
    EXPECT_EQ(Rec()->State().scissor.left, 1);
    // 1 + 3 = 4; the nested rectangle would have given 5 + 7 = 12.
    EXPECT_EQ(Rec()->State().scissor.right, 4);
    EXPECT_EQ(Rec()->CountCalls("SetScissorRect"), 1u);
}

TEST_F(ClipStateTest, WithoutADeviceNothingIsRestored) {
    C_Video::Release();
    // Fetched again after Release and not followed by Create, so there is no device to restore the
    // clip on.
    video = C_Video::GetInstancePtr();
    EXPECT_FALSE(video->RestoreClipState(VideoClipState{}));
}

}  // namespace
