/*
 * Drives the video wrapper's device handling against a recording device, which keeps the
 * parameters and states it is given so the tests can read them back. A mode request goes through
 * CreateDevice or Reset, is checked against the adapter's modes when full screen, and ends up as
 * present parameters. Adapters and creation failures are set through shared recording defaults,
 * which must be in place before the device is created. Later tests cover mode lists, release and
 * surface copies.
 */
#include "VideoTestSupport.h"

namespace {

using videotest::VideoTest;

// A windowed device ignores the requested size for its buffers: 1600 x 1200 is asked for, yet the
// back buffer and viewport take the window's 800 x 600 client area.
TEST_F(VideoTest, WindowedDeviceTakesTheClientArea) {
    ASSERT_TRUE(Create(true, 1600, 1200));
    // Client (0, 0) converted to screen coordinates is where the window rectangle must begin.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    const D3DPRESENT_PARAMETERS& pp = Rec()->PresentParameters();
    EXPECT_EQ(pp.BackBufferWidth, static_cast<UINT>(width));
    EXPECT_EQ(pp.BackBufferHeight, static_cast<UINT>(height));
    EXPECT_TRUE(pp.Windowed);
    EXPECT_EQ(pp.BackBufferCount, 2u);
    EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(pp.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
    EXPECT_EQ(video->GetViewportWidth(), width);
    EXPECT_EQ(video->GetViewportHeight(), height);
    EXPECT_EQ(video->GetWindowRect().x, origin.x);
    EXPECT_EQ(video->GetWindowRect().y, origin.y);
    // The shell reads back the size it asked for.
    EXPECT_EQ(video->GetWidth(), 1600);
    // The expected flag depends on what the adapter reports, so the test holds for either kind.
    const DWORD processing = video->GetAdapter().pureDevice ? D3DCREATE_MIXED_VERTEXPROCESSING
                                                            : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    EXPECT_EQ(Rec()->BehaviorFlags(), D3DCREATE_NOWINDOWCHANGES | processing);
    EXPECT_EQ(video->GetAdapterOrdinal(), 0);
}

// One full-screen request and its outcome. The interval is compared only when created is true.
struct FullScreenCase {
    const char* name;
    UINT width, height;
    BYTE bpp;
    BYTE multisample;
    bool waitRetrace;
    bool created;
    DWORD interval;
};

TEST_F(VideoTest, FullScreenRequests) {
    const FullScreenCase cases[] = {
        {"listed mode", 1024, 768, 32, 0, false, true, D3DPRESENT_INTERVAL_IMMEDIATE},
        {"wait for retrace", 1280, 720, 32, 0, true, true, D3DPRESENT_INTERVAL_ONE},
        {"multisample ignored", 1024, 768, 32, 4, false, true, D3DPRESENT_INTERVAL_IMMEDIATE},
        {"size not listed", 1111, 777, 32, 0, false, false, 0},
        {"depth not listed", 1024, 768, 24, 0, false, false, 0},
    };
    // All cases run on the same video object, so each must leave it without a device for the next.
    for (const FullScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        VideoModeRequest request = Request(false, c.width, c.height);
        request.bitsPerPixel = c.bpp;
        request.multisample = c.multisample;
        request.waitRetrace = c.waitRetrace;
        EXPECT_EQ(video->CreateDevice(request), c.created);
        // A mode missing from the adapter's list, in size or in depth, fails without leaving a
        // device behind.
        if (!c.created) {
            EXPECT_EQ(video->GetLastResult(), E_FAIL);
            EXPECT_EQ(video->GetDevice(), nullptr);
            continue;
        }
        const D3DPRESENT_PARAMETERS& pp = Rec()->PresentParameters();
        EXPECT_FALSE(pp.Windowed);
        EXPECT_EQ(pp.BackBufferWidth, c.width);
        EXPECT_EQ(pp.BackBufferHeight, c.height);
        EXPECT_EQ(pp.BackBufferFormat, D3DFMT_X8R8G8B8);
        // Holds for the request with 4 samples as well: the value is dropped and does not make
        // creation fail.
        EXPECT_EQ(pp.MultiSampleType, D3DMULTISAMPLE_NONE);
        EXPECT_EQ(pp.PresentationInterval, c.interval);
        EXPECT_EQ(video->GetViewportWidth(), static_cast<int>(c.width));
        video->ReleaseDevice();
    }
}

TEST_F(VideoTest, BadRequestsFailWithInvalidArgument) {
    VideoModeRequest request = Request(true);
    request.window = nullptr;
    EXPECT_FALSE(video->CreateDevice(request));
    EXPECT_EQ(video->GetLastResult(), E_INVALIDARG);
    // Built afresh so that the adapter index is the only bad value; the null window from before
    // would fail by itself.
    request = Request(true);
    request.adapter = 3;
    EXPECT_FALSE(video->CreateDevice(request));
    EXPECT_EQ(video->GetLastResult(), E_INVALIDARG);
    // -1 stands for no adapter, as neither request got as far as a device.
    EXPECT_EQ(video->GetAdapterOrdinal(), -1);
}

TEST_F(VideoTest, DeviceCreationIsTriedTwice) {
    // One failure uses up the first attempt, and the second succeeds.
    Platform::RecordingDefaults().createDeviceFailures = 1;
    EXPECT_TRUE(Create());
    // Two failures use up both attempts, so the call fails and reports the device's own error, not
    // the E_FAIL of an unlisted mode.
    Platform::RecordingDefaults().createDeviceFailures = 2;
    EXPECT_FALSE(Create());
    EXPECT_EQ(video->GetLastResult(), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(video->GetDevice(), nullptr);
    // The failed attempt was released: a later creation starts clean.
    Platform::RecordingDefaults().createDeviceFailures = 0;
    EXPECT_TRUE(Create());
}

TEST_F(VideoTest, CreationSendsTheStartStatesThenTheDefaults) {
    ASSERT_TRUE(Create());
    // The device was created before logging could be looked at; the state it holds tells.
    const Platform::RecordedState& state = Rec()->State();
    EXPECT_EQ(state.renderStates[D3DRS_CLIPPING], 1u);
    EXPECT_EQ(state.renderStates[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(state.renderStates[D3DRS_DESTBLEND], static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(state.renderStates[D3DRS_ALPHAREF], 1u);
    EXPECT_EQ(state.renderStates[D3DRS_ALPHAFUNC], static_cast<DWORD>(D3DCMP_ALWAYS));
    EXPECT_EQ(state.renderStates[D3DRS_CULLMODE], static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_EQ(state.stageStates[3][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_DISABLE));
    EXPECT_EQ(state.samplerStates[7][D3DSAMP_MINFILTER], static_cast<DWORD>(D3DTEXF_ANISOTROPIC));
    // This and the next check ask the wrapper, while those above read what reached the device.
    EXPECT_EQ(video->GetColorOp(0), static_cast<DWORD>(D3DTOP_DISABLE));
    EXPECT_TRUE(video->IsAnisotropicFiltering());
}

// The retrace wait belongs to the creating request. ChangeDisplayMode does not carry it over, so
// the interval falls from ONE to IMMEDIATE.
TEST_F(VideoTest, ChangeDisplayModeInFullScreenForgetsTheRetraceWait) {
    VideoModeRequest request = Request(false);
    request.waitRetrace = true;
    ASSERT_TRUE(video->CreateDevice(request));
    EXPECT_EQ(video->GetPresentationInterval(), D3DPRESENT_INTERVAL_ONE);
    EXPECT_TRUE(video->ChangeDisplayMode(1280, 960, 0, D3DFMT_X8R8G8B8, 0));
    EXPECT_EQ(Rec()->PresentParameters().BackBufferWidth, 1280u);
    EXPECT_EQ(video->GetPresentationInterval(), D3DPRESENT_INTERVAL_IMMEDIATE);
    // The current width follows the new mode, while the stored request keeps its 1024.
    EXPECT_EQ(video->GetWidth(), 1280);
    // The change is made by a single reset of the existing device, not by creating another.
    EXPECT_EQ(Rec()->Resets(), 1u);
    // The stored request is not changed by a reset.
    EXPECT_EQ(video->GetRequest().width, 1024u);
}

// An unlisted size is turned down before the device is touched: the reset count stays 0, so the
// old 1024-wide mode and viewport remain valid.
TEST_F(VideoTest, FailedFullScreenResetKeepsTheDeviceAndItsMode) {
    ASSERT_TRUE(Create(false));
    VideoModeRequest request = Request(false, 1111, 777);
    EXPECT_FALSE(video->Reset(request));
    ASSERT_NE(video->GetDevice(), nullptr);
    EXPECT_EQ(Rec()->Resets(), 0u);
    EXPECT_EQ(video->GetPresentParameters().BackBufferWidth, 1024u);
    EXPECT_EQ(video->GetViewportWidth(), 1024);
    // The refusal must not block a later valid reset.
    EXPECT_TRUE(video->Reset(Request(false, 800, 600)));
    EXPECT_EQ(video->GetViewportWidth(), 800);
}

TEST_F(VideoTest, IsModeOfferedFallsBackToTheLastOfferedMode) {
    Platform::RecordingAdapter adapter = Platform::MakeDefaultRecordingAdapter();
    adapter.modes = {{1024, 768, 60, D3DFMT_X8R8G8B8}, {1280, 960, 60, D3DFMT_X8R8G8B8}};
    Platform::RecordingDefaults().adapters = {adapter};
    // The adapter table has to be filled again after the defaults change and before Create, or the
    // device would work from the earlier mode list.
    EnumerateAdapters(GetAdapterTable());
    ASSERT_TRUE(Create());
    // The mode is both input and output. 1280 x 1024 is not offered, so it is overwritten with the
    // last offered entry, 1280 x 960, and the call still returns false.
    D3DDISPLAYMODE mode{1280, 1024, 0, D3DFMT_X8R8G8B8};
    EXPECT_FALSE(video->IsModeOffered(mode));
    EXPECT_EQ(mode.Width, 1280u);
    EXPECT_EQ(mode.Height, 960u);
    D3DDISPLAYMODE listed{1024, 768, 0, D3DFMT_X8R8G8B8};
    EXPECT_TRUE(video->IsModeOffered(listed));
}

TEST_F(VideoTest, TheMenusModeChecksAnswerFromTheOfferedList) {
    ASSERT_TRUE(Create());
    // The output list starts with a stale entry: GetDisplayModes must replace the contents, since
    // appending would make the sizes differ.
    std::vector<D3DDISPLAYMODE> offered, listed{{1, 1, 0, D3DFMT_X8R8G8B8}};
    ASSERT_TRUE(video->GetOfferedModes(offered));
    ASSERT_TRUE(video->GetDisplayModes(listed));
    ASSERT_EQ(listed.size(), offered.size());
    for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i].Width, offered[i].Width);
    const struct {
        UINT width, height;
        bool listed;
        UINT afterWidth, afterHeight;
    } cases[] = {{1280, 960, true, 1280, 960}, {1111, 777, false, 1920, 1080}, {800, 600, false, 1920, 1080}};
    // A refused mode comes back as the last offered one, 1920 x 1080. 800 x 600 is refused here
    // because it lies below the offered sizes, although Reset accepts it.
    for (const auto& c : cases) {
        D3DDISPLAYMODE mode{c.width, c.height, 0, D3DFMT_X8R8G8B8};
        EXPECT_EQ(video->CheckDisplayMode(mode), c.listed) << c.width;
        EXPECT_EQ(mode.Width, c.afterWidth) << c.width;
        EXPECT_EQ(mode.Height, c.afterHeight) << c.width;
    }
}

TEST_F(VideoTest, OfferedModesAreThe32BitOnesFrom1024By720) {
    ASSERT_TRUE(Create());
    std::vector<D3DDISPLAYMODE> modes;
    ASSERT_TRUE(video->GetOfferedModes(modes));
    std::vector<std::pair<UINT, UINT>> sizes;
    for (const D3DDISPLAYMODE& m : modes) {
        // Offered modes carry no refresh rate; 0 leaves the choice to the driver.
        EXPECT_EQ(m.RefreshRate, 0u);
        sizes.emplace_back(m.Width, m.Height);
    }
    // The order matters as well as the contents, because the last entry is what a refused mode
    // falls back to.
    const std::vector<std::pair<UINT, UINT>> expected{{1024, 768},  {1280, 720},  {1280, 960},
                                                      {1280, 1024}, {1600, 900}, {1920, 1080}};
    EXPECT_EQ(sizes, expected);
    // Refresh rates of one size share a record.
    EXPECT_EQ(video->GetAdapter().modes[0].refreshCount, 2u);
}

TEST_F(VideoTest, AnisotropyLevelsFollowTheAdapter) {
    ASSERT_TRUE(Create());
    // The stale 42 must be gone afterwards; the result is the 16 levels 0 to 15.
    std::vector<int> levels{42};
    EXPECT_TRUE(video->GetAnisotropyLevels(levels));
    ASSERT_EQ(levels.size(), 16u);
    EXPECT_EQ(levels.front(), 0);
    EXPECT_EQ(levels.back(), 15);
}

TEST_F(VideoTest, ReleaseForgetsEverythingAndReportsNoLeak) {
    ASSERT_TRUE(Create());
    // The result is the count of references left on the device, so 0 means that nothing still
    // holds it.
    EXPECT_EQ(video->ReleaseDevice(), 0u);
    EXPECT_EQ(video->GetDevice(), nullptr);
    EXPECT_EQ(video->GetLastResult(), 0);
    // Without a device the screenshot call must return false instead of reaching for the back
    // buffer.
    EXPECT_FALSE(video->SaveScreenshot("x_"));
}

TEST_F(VideoTest, CopySurfaceToBackBufferClipsTheLeftEdge) {
    ASSERT_TRUE(Create(false, 640, 480));
    IDirect3DSurface9* source = nullptr;
    ASSERT_TRUE(video->CreateOffscreenPlainSurface(32, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &source));
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(source->LockRect(&locked, nullptr, 0), D3D_OK);
    // Each texel stores its column in the low byte, so a pixel read later tells which column it
    // came from. Rows are stepped by Pitch in bytes, since a row may be longer than its 32 * 4
    // bytes.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 32; ++col)
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch)[col] =
                0xFF000000u | static_cast<DWORD>(col);
    source->UnlockRect();
    // At x = -10 the first ten columns fall off the left edge. Column 10 lands on pixel 0, and the
    // last column, 31, on pixel 21.
    EXPECT_TRUE(video->CopySurfaceToBackBuffer(-10, 0, source));
    // Must hold the whole 640 x 480 back buffer at four bytes a pixel.
    std::vector<DWORD> pixels(640 * 480);
    UINT w = 0, h = 0;
    ASSERT_EQ(video->GetDevice()->ReadBackBuffer(pixels.data(), static_cast<UINT>(pixels.size() * 4), &w, &h), D3D_OK);
    EXPECT_EQ(pixels[0] & 0xFFu, 10u);
    EXPECT_EQ(pixels[21] & 0xFFu, 31u);
    // Off the surface: nothing drawn, still true.
    EXPECT_TRUE(video->CopySurfaceToBackBuffer(640, 0, source));
    // Gives back the reference that CreateOffscreenPlainSurface handed to the caller.
    source->Release();
}

}  // namespace
