// The video item: the shared video texture, the calls it makes on the video player and the
// index it keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Audio/VideoPlayer.h"
#include "Engine/Render/Texture.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/VideoItem.h"
#include "Interface3D/VideoPlayerTestSupport.h"

namespace {

using uInterface::VideoItem;

// The items reach their player through a global pointer, which is set to the fixture's recorder
// here. Items local to a test are destroyed before TearDown clears it, so their closing calls
// still reach a live player.
class VideoItemTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PutWindowTexture("color_gris.dds", 4, 4);
        uInterface::SetVideoItemPlayer(&player);
    }
    void TearDown() override {
        uInterface::SetVideoItemPlayer(nullptr);
        UITest::TearDown();
    }
    uitest::RecordingVideoPlayer player;
};

TEST_F(VideoItemTest, ConstructionShowsGreyAndSharesTheVideoTexture) {
    VideoItem a(nullptr, "Video", 2.0f, 1.5f);
    VideoItem b(nullptr, "Other", 1.0f, 2.0f);
    EXPECT_STREQ(a.GetName(), "Video");
    EXPECT_EQ(a.GetType(), uInterface::UI_TYPE_VIDEOITEM);
    // The image name has no extension, though the texture was registered with one.
    EXPECT_EQ(a.GetImageName(), "color_gris");
    ASSERT_NE(a.GetTexture(), nullptr);
    EXPECT_EQ(a.GetTexture()->GetWidth(), 4);
    EXPECT_FLOAT_EQ(a.GetScale().x, 2.0f);
    ASSERT_NE(a.GetVideoTexture(), nullptr);
    // The video texture is 512 by 512 whatever the size of the item, and both items hold the same
    // pointer.
    EXPECT_EQ(a.GetVideoTexture()->GetWidth(), 512);
    EXPECT_EQ(a.GetVideoTexture()->GetHeight(), 512);
    EXPECT_EQ(a.GetVideoTexture(), b.GetVideoTexture());
    EXPECT_EQ(a.GetVideoIndex(), -1);
    EXPECT_FALSE(a.IsVideoPlaying());
    // The recorder logs adds, deletes and changes of the playing and loop flags, but not queries
    // such as IsPlaying.
    EXPECT_TRUE(player.calls.empty());
}

TEST_F(VideoItemTest, PlayingStopsTheCurrentVideoFirst) {
    VideoItem item(nullptr, "Video", 2.0f, 1.0f);
    CShader* grey = item.GetMaterial();
    item.PlayLooped("Idle.bik");
    EXPECT_NE(item.GetMaterial(), grey) << "the quad now draws the video texture";
    EXPECT_EQ(player.lastTarget, item.GetVideoTexture());
    EXPECT_EQ(item.GetVideoIndex(), 0);
    EXPECT_TRUE(item.IsPlaying());
    item.PlayOnce("Yes.bik");
    // Stopping clears the playing flag but leaves entry 0 in use until the player's Update, so the
    // second clip goes into entry 1.
    EXPECT_EQ(item.GetVideoIndex(), 1);
    const std::vector<std::string> want = {"add Videos\\Idle.bik loop", "playing 0 off", "add Videos\\Yes.bik once"};
    EXPECT_EQ(player.calls, want);
    // AddVideo now returns -1, and the item must take that as having no video instead of keeping
    // index 1.
    player.failNext = true;
    item.PlayOnce("Missing.bik");
    EXPECT_EQ(item.GetVideoIndex(), -1);
    EXPECT_FALSE(item.IsPlaying());
}

TEST_F(VideoItemTest, StopCloseAndEndLoopByIndex) {
    struct Case {
        const char* what;
        void (*act)(VideoItem&);
        std::string call;  // what the player was asked
        bool freedNow;     // the entry is gone before the player's update
    };
    // Stopping leaves the entry in place until the player's update, while deleting frees it at
    // once. CloseVideo returns 1 when it deleted a video and -1 when the item has none.
    const Case cases[] = {
        {"stop", [](VideoItem& v) { v.StopVideo(); }, "playing 0 off", false},
        {"close", [](VideoItem& v) { EXPECT_EQ(v.CloseVideo(), 1); }, "delete 0", true},
        {"stop (campaign name)", [](VideoItem& v) { v.Stop(); }, "delete 0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new player for each case makes the clip start at index 0 with an empty log.
        uitest::RecordingVideoPlayer fresh;
        uInterface::SetVideoItemPlayer(&fresh);
        VideoItem item(nullptr, "Video", 2.0f, 1.0f);
        item.PlayLooping("Idle.bik");
        c.act(item);
        EXPECT_EQ(fresh.calls.back(), c.call);
        EXPECT_EQ(item.GetVideoIndex(), -1);
        EXPECT_FALSE(item.IsVideoPlaying());
        EXPECT_EQ(fresh.At(0) == nullptr, c.freedNow);
        EXPECT_EQ(item.CloseVideo(), -1) << "nothing left to close";
        // The fixture's player is put back before fresh goes out of scope; otherwise the global
        // pointer would be left dangling.
        uInterface::SetVideoItemPlayer(&player);
    }
    VideoItem item(nullptr, "Video", 2.0f, 1.0f);
    item.PlayLooped("Idle.bik");
    item.EndLoop();
    EXPECT_EQ(player.calls.back(), "loop 0 off");
    EXPECT_FALSE(player.At(0)->loop);
    EXPECT_TRUE(item.IsPlaying()) << "the loop ends after its current pass";
}

TEST_F(VideoItemTest, AnEndedVideoWhoseIndexWasReusedIsNotTouched) {
    VideoItem item(nullptr, "Milestone", 2.0f, 1.0f);
    item.PlayOnce("Milestone.bik");
    player.At(0)->playing = false;  // its last frame
    // Update frees the ended entry. Without it entry 0 would still be in use and the other item
    // would get index 1.
    player.Update();
    VideoItem other(nullptr, "Leader", 2.0f, 1.0f);
    other.PlayLooped("Idle.bik");
    ASSERT_EQ(other.GetVideoIndex(), 0) << "the freed entry is reused";
    // Both items were given index 0, so the index cannot tell their videos apart. The serial can:
    // the recorder gave 1 to the first clip and 2 to the second.
    EXPECT_FALSE(item.IsPlaying()) << "the other item's video is not this one's";
    item.EndLoop();
    item.StopVideo();
    EXPECT_EQ(item.CloseVideo(), -1);
    // The loop flag is still on, so EndLoop on the first item did not reach the other's entry.
    EXPECT_TRUE(player.At(0)->loop);
    EXPECT_TRUE(other.IsPlaying());
}

TEST_F(VideoItemTest, DestructionClosesTheVideoAndRecreatingStopsIt) {
    {
        // The inner scope runs the destructor while the player can still record its call.
        VideoItem item(nullptr, "Video", 2.0f, 1.0f);
        item.PlayLooped("Idle.bik");
    }
    EXPECT_EQ(player.calls.back(), "delete 0");
    VideoItem item(nullptr, "Video", 2.0f, 1.0f);
    item.PlayLooped("Idle.bik");
    // Creating the target again stops the video rather than deleting it, and the item drops its
    // index.
    item.CreateRenderTarget();
    EXPECT_EQ(player.calls.back(), "playing 0 off");
    EXPECT_EQ(item.GetVideoIndex(), -1);
    ASSERT_NE(item.GetVideoTexture(), nullptr);
    EXPECT_EQ(item.GetVideoTexture()->GetWidth(), 512);
}

TEST_F(VideoItemTest, TheProcessPlayerWithNoFile) {
    // With no player set by the test, a clip that cannot be opened must leave the index at -1, and
    // the calls after it must do nothing.
    uInterface::SetVideoItemPlayer(nullptr);
    VideoItem item(nullptr, "Video", 2.0f, 1.0f);
    EXPECT_FALSE(item.IsVideoPlaying());
    item.PlayOnce("Does Not Exist.bik");
    EXPECT_EQ(item.GetVideoIndex(), -1);
    EXPECT_FALSE(item.IsPlaying());
    item.EndLoop();
    item.StopVideo();
    EXPECT_EQ(item.CloseVideo(), -1);
}

}  // namespace
