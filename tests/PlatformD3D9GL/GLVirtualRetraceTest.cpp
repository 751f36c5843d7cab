// Without a display, Present with a presentation interval waits for a virtual 60 Hz retrace. The
// clock and the sleep are the test's own: the requested sleeps are checked, no time passes.
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "Platform/D3D9/GL/VirtualRetrace.h"
#include "GLTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Platform::gl::VirtualRetrace;
using std::chrono::nanoseconds;

struct BoundaryCase {
    std::int64_t now;
    unsigned retraces;
    std::int64_t sleep;
};

TEST(VirtualRetraceTest, SleepsToTheNextBoundaryOfTheGrid)
{
    const BoundaryCase cases[] = {
        {0, 1, 16'666'667},                       // on a boundary: a whole retrace
        {5'000'000, 1, 11'666'667},               // 5 ms into the first retrace
        {16'666'667, 1, 16'666'667},              // the second boundary, rounded up
        {999'999'999, 1, 1},                      // the last nanosecond of a second
        {12'345'000'000'000 + 16'666'666, 1, 1},  // far from the clock's origin
        {5'000'000'001, 2, 33'333'333},           // two retraces: a 30 Hz grid
        {1'040'000'000, 3, 10'000'000},           // three: 20 Hz
        {1'000'000'000, 4, 66'666'667},           // four: 15 Hz
    };
    for (const BoundaryCase& c : cases)
        EXPECT_EQ(VirtualRetrace::UntilNext(nanoseconds(c.now), c.retraces).count(), c.sleep)
            << c.now << " ns, " << c.retraces << " retraces";
}

TEST(VirtualRetraceTest, PresentationIntervalsGiveTheirRetraces)
{
    const std::pair<DWORD, unsigned> cases[] = {
        {D3DPRESENT_INTERVAL_DEFAULT, 0}, {D3DPRESENT_INTERVAL_IMMEDIATE, 0}, {D3DPRESENT_INTERVAL_ONE, 1},
        {D3DPRESENT_INTERVAL_TWO, 2},     {D3DPRESENT_INTERVAL_THREE, 3},     {D3DPRESENT_INTERVAL_FOUR, 4},
    };
    for (const auto& [interval, retraces] : cases) EXPECT_EQ(VirtualRetrace::RetracesOf(interval), retraces) << interval;
}

// The test's clock: time moves only when the device sleeps or the test says so.
nanoseconds g_now{0};
std::vector<std::int64_t> g_sleeps;
nanoseconds FakeNow() { return g_now; }
void FakeSleep(nanoseconds duration)
{
    g_sleeps.push_back(duration.count());
    g_now += duration;
}

class VirtualRetraceDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* off = std::getenv(kSwitch)) saved_ = off, hadSwitch_ = true;
        unsetenv(kSwitch);
        g_now = nanoseconds(5'000'000);
        g_sleeps.clear();
        VirtualRetrace::SetClockForTesting(&FakeNow, &FakeSleep);
        Platform::RegisterOpenGLBackend();
        d3d_ = Platform::CreateDirect3D(Platform::DeviceBackend::OpenGL);
        ASSERT_NE(d3d_, nullptr);
    }
    void TearDown() override
    {
        if (device_) {
            EXPECT_EQ(device_->Release(), 0u);
        }
        if (d3d_) d3d_->Release();
        VirtualRetrace::SetClockForTesting(nullptr, nullptr);
        if (hadSwitch_) setenv(kSwitch, saved_.c_str(), 1);
    }
    void Create(DWORD interval)
    {
        D3DPRESENT_PARAMETERS pp = gltest::WindowedParams(16, 16);
        pp.PresentationInterval = interval;
        ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device_),
                  D3D_OK);
    }

    static constexpr const char* kSwitch = "ZRHAB_NO_VIRTUAL_RETRACE";
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    std::string saved_;
    bool hadSwitch_ = false;
};

TEST_F(VirtualRetraceDeviceTest, WaitForRetraceSleepsToEachBoundary)
{
    Create(D3DPRESENT_INTERVAL_ONE);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);  // at 5 ms
    g_now += nanoseconds(4'000'000);                                          // a short frame
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    g_now += nanoseconds(20'000'000);  // a frame longer than a retrace waits for the one after
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(g_sleeps, (std::vector<std::int64_t>{11'666'667, 12'666'667, 13'333'333}));
}

TEST_F(VirtualRetraceDeviceTest, ImmediateAndDefaultPresentationDoNotWait)
{
    for (DWORD interval : {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT}) {
        Create(interval);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(device_->Release(), 0u);
        device_ = nullptr;
    }
    EXPECT_TRUE(g_sleeps.empty());
}

TEST_F(VirtualRetraceDeviceTest, TheSwitchTurnsTheWaitOff)
{
    setenv(kSwitch, "1", 1);
    Create(D3DPRESENT_INTERVAL_ONE);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_TRUE(g_sleeps.empty());
    unsetenv(kSwitch);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(g_sleeps.size(), 1u);
}

}  // namespace
