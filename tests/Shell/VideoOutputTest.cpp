// Videos reach the screen and engine textures through the renderer.
#include <gtest/gtest.h>

#include <vector>

#include "Audio/MediaTestFiles.h"
#include "Audio/VideoPlayer.h"
#include "EngineRender/VideoTestSupport.h"
#include "Engine/Render/Texture.h"
#include "Platform/Sound/DirectSound.h"
#include "Shell/VideoOutput.h"
#include "TestSupport.h"

namespace {

// Fixture for the tests that need a real OpenGL device. It adds a temporary directory and a short
// way to open the device at a chosen size.
class VideoOutputTest : public videotest::GLVideoTest {
protected:
    // Returns false when no device can be made. The tests call it first and skip on false, so a
    // machine without OpenGL reports a skip, not a failure.
    bool Open(UINT width, UINT height) { return OpenGL(true, width, height); }
    testsupport::ScopedTempDir dir;
};

TEST_F(VideoOutputTest, FrameIsScaledToTheWholeSurface) {
    if (!Open(128, 128)) GTEST_SKIP() << "no OpenGL device here";
    // 8x4: left half red, right half blue, bottom row green (BGRA bytes).
    std::vector<uint8_t> frame(8 * 4 * 4);
    // Green wins over the red and blue halves in row 3. Pixel (5, 1) starts at byte (1 * 8 + 5) *
    // 4 = 52 and gets 255, 0, 0, 255, which is blue; pixel (5, 3) gets 0, 255, 0, 255.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &frame[(y * 8 + x) * 4];
            const bool green = y == 3;
            p[0] = !green && x >= 4 ? 255 : 0;
            p[1] = green ? 255 : 0;
            p[2] = !green && x < 4 ? 255 : 0;
            p[3] = 255;
        }
    CScreenVideoOutput output;
    // The pitch is 8 pixels of 4 bytes, 32, so the rows follow each other without padding.
    output.ShowFrame(frame.data(), 8, 4, 32);
    UINT w = 0, h = 0;
    const std::vector<DWORD> pixels = ReadBack(w, h);
    // The samples below index pixels through w and h, and h - 4 is unsigned and would wrap on a
    // tiny surface, so a bad read-back has to stop the test here.
    ASSERT_GT(w, 100u);
    ASSERT_GT(h, 100u);
    const RECT r = output.GetLastRect();
    EXPECT_EQ(r.right - r.left, LONG(w));
    EXPECT_EQ(r.bottom - r.top, LONG(h));
    // Drops the top byte, so the surface's alpha does not matter. What is left reads as 0xRRGGBB.
    auto at = [&](UINT x, UINT y) { return pixels[std::size_t(y) * w + x] & 0x00FFFFFFu; };
    // The samples lie an eighth in from the edges, away from the colour border in the middle where
    // filtering may mix red and blue. On a surface 128 wide, x = 16 falls in source column 1 and x
    // = 112 in column 7.
    EXPECT_EQ(at(w / 8, h / 8), 0x00FF0000u);
    EXPECT_EQ(at(w - w / 8, h / 8), 0x000000FFu);
    EXPECT_EQ(at(w / 2, h - 4), 0x0000FF00u) << "the last row reaches the bottom";
    output.EndVideo();
}

TEST_F(VideoOutputTest, BadFramesAreIgnored) {
    if (!Open(64, 64)) GTEST_SKIP() << "no OpenGL device here";
    CScreenVideoOutput output;
    std::vector<uint8_t> frame(16);
    output.ShowFrame(nullptr, 2, 2, 8);
    output.ShowFrame(frame.data(), 0, 2, 8);
    output.ShowFrame(frame.data(), 2, 2, 4);  // pitch shorter than a row
    // The rectangle still has its empty value, so none of the three calls got as far as placing a
    // frame.
    EXPECT_EQ(output.GetLastRect().right, 0);
}

TEST_F(VideoOutputTest, TextureVideoDecodesIntoAnEngineTexture) {
    if (!Open(64, 64)) GTEST_SKIP() << "no OpenGL device here";
    WriteTestVideo("Videos/clip.bik", 3);
    TextureDesc desc;
    desc.width = 16;
    desc.height = 16;
    desc.pool = D3DPOOL_MANAGED;
    TRefPtr<CTexture> texture = CTexture::CreateTexture(desc, nullptr);
    ASSERT_TRUE(texture);
    auto* target = new CTextureVideoTarget(texture.Get());

    Platform::SoundDeviceOptions options;
    // Loopback renders to memory, so no sound hardware is needed.
    options.loopback = true;
    IDirectSound8* sound = nullptr;
    ASSERT_EQ(Platform::CreateSoundDevice(options, &sound), DS_OK);
    CVideoPlayer player;
    player.SetSoundDevice(sound);
    const int index = player.AddVideo("Videos\\clip.bik", target, false);
    target->Release();  // the player keeps its own count
    ASSERT_GE(index, 0);
    // The bound turns a stalled decode into a failed check instead of a hang. GetVideo is tested
    // before m_track is read, because the player may drop a video during Update.
    for (int i = 0; i < 100000 && player.GetVideo(index) && player.GetVideo(index)->m_track->FrameNum < 2; ++i)
        player.Update();

    std::vector<DWORD> texels(16 * 16);
    ASSERT_TRUE(texture->ReadPixels(0, texels.data()));
    // The first frame's colour, within the codec's rounding.
    const DWORD c = texels[8 * 16 + 8];
    // The texel read is row 8, column 8, the middle of the texture. With a tolerance of 8, red may
    // lie between 8 and 24.
    EXPECT_NEAR(int((c >> 16) & 0xFF), 0x10, 8);
    EXPECT_NEAR(int((c >> 8) & 0xFF), 0x20, 8);
    EXPECT_NEAR(int(c & 0xFF), 0x30, 8);
    player.DeleteVideo(index);
    sound->Release();
}

TEST_F(VideoOutputTest, ScenesPlayTextureVideosThroughTheSceneVideoPlayer) {
    if (!Open(64, 64)) GTEST_SKIP() << "no OpenGL device here";
    WriteTestVideo("Videos/clip.bik", 3);
    TextureDesc desc;
    desc.width = 16;
    desc.height = 16;
    desc.pool = D3DPOOL_MANAGED;
    TRefPtr<CTexture> texture = CTexture::CreateTexture(desc, nullptr);
    ASSERT_TRUE(texture);

    Platform::SoundDeviceOptions options;
    options.loopback = true;
    IDirectSound8* sound = nullptr;
    ASSERT_EQ(Platform::CreateSoundDevice(options, &sound), DS_OK);
    CVideoPlayer player;
    player.SetSoundDevice(sound);
    // The scene player forwards to the player it is given and takes a texture where the player
    // takes a target. Both use the same index, so the loop below can ask the player directly.
    CSceneVideoPlayer scenePlayer(&player);
    EXPECT_EQ(scenePlayer.AddVideo("Videos\\clip.bik", nullptr, false), -1) << "no target";
    EXPECT_EQ(scenePlayer.AddVideo("Videos\\missing.bik", texture.Get(), false), -1);
    const int index = scenePlayer.AddVideo("Videos\\clip.bik", texture.Get(), false);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(scenePlayer.IsPlaying(index));
    for (int i = 0; i < 100000 && player.GetVideo(index) && player.GetVideo(index)->m_track->FrameNum < 2; ++i)
        player.Update();
    std::vector<DWORD> texels(16 * 16);
    ASSERT_TRUE(texture->ReadPixels(0, texels.data()));
    const DWORD c = texels[8 * 16 + 8];
    EXPECT_NEAR(int((c >> 16) & 0xFF), 0x10, 8);
    EXPECT_NEAR(int((c >> 8) & 0xFF), 0x20, 8);
    EXPECT_NEAR(int(c & 0xFF), 0x30, 8);
    EXPECT_TRUE(scenePlayer.DeleteVideo(index));
    EXPECT_FALSE(scenePlayer.IsPlaying(index));
    sound->Release();
}

TEST(SceneVideoPlayerTest, InstalledWithTheVideoOutputAndTakenAwayWithIt) {
    // Empties the slot first, so a scene player left by another test cannot satisfy the check
    // after the install.
    SetSceneVideoPlayer(nullptr);
    InstallVideoOutput();
    EXPECT_NE(dynamic_cast<CSceneVideoPlayer*>(GetSceneVideoPlayer()), nullptr);
    RemoveVideoOutput();
    EXPECT_EQ(GetSceneVideoPlayer(), nullptr);
    CVideoPlayer::DeleteInstance();
}

TEST_F(VideoOutputTest, TargetRefusesTexturesOfAnotherFormat) {
    if (!Open(64, 64)) GTEST_SKIP() << "no OpenGL device here";
    TextureDesc desc;
    desc.width = 16;
    desc.height = 16;
    // The tests above lock a texture described the same way but for this line, so the 16-bit
    // format alone causes the refusal.
    desc.format = D3DFMT_R5G6B5;
    desc.pool = D3DPOOL_MANAGED;
    TRefPtr<CTexture> texture = CTexture::CreateTexture(desc, nullptr);
    ASSERT_TRUE(texture);
    auto* target = new CTextureVideoTarget(texture.Get());
    void* bits = nullptr;
    int32_t pitch = 0;
    uint32_t height = 0;
    EXPECT_FALSE(target->Lock(&bits, &pitch, &height));
    target->Release();
}

}  // namespace
