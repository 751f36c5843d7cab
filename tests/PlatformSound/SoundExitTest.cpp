// Sound left open when the process exits is closed by the exit hook, owners first, before the
// mixer library's own exit code runs. Each case runs in a fresh process so the hook is its own.
#include "Platform/Sound/DirectSound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

IDirectSound8* g_device = nullptr;
IDirectSoundBuffer* g_ring = nullptr;
int g_openAtStep = -1;

// Registered before the first device, so it runs after the sound exit hook.
void CheckAfterHook() {
    const int open = Platform::OpenSoundDeviceCount();
    std::fprintf(stderr, "step saw %d open, %d open after the hook\n", g_openAtStep, open);
    // Releasing what outlived the hook touches no mixer state.
    g_ring->Stop();
    g_ring->Release();
    g_device->Release();
    std::fflush(stderr);
    std::_Exit(open == 0 && g_openAtStep == 1 ? 0 : 3);
}

// A device with a playing ring (the default device has a worker thread feeding it), left open.
void ExitWithSoundLeftOpen(bool loopback) {
    std::atexit(&CheckAfterHook);
    Platform::SoundDeviceOptions options;
    options.loopback = loopback;
    if (Platform::CreateSoundDevice(options, &g_device) != DS_OK) std::_Exit(4);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = 44100;
    desc.lpwfxFormat = &format;
    if (g_device->CreateSoundBuffer(&desc, &g_ring, nullptr) != DS_OK) std::_Exit(5);
    if (g_ring->Play(0, 0, DSBPLAY_LOOPING) != DS_OK) std::_Exit(6);
    Platform::AddSoundExitStep([] { g_openAtStep = Platform::OpenSoundDeviceCount(); });
    std::exit(0);
}

TEST(SoundExit, DevicesLeftOpenAreClosedAfterTheOwnersStepsAndBeforeTheMixerExits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool loopback : {false, true}) {
        EXPECT_EXIT(ExitWithSoundLeftOpen(loopback), ::testing::ExitedWithCode(0),
                    "step saw 1 open, 0 open after the hook")
            << "loopback " << loopback;
    }
}

std::vector<int> g_order;

void CloseForExitThenCallOn() {
    Platform::AddSoundExitStep([] { g_order.push_back(1); });
    Platform::AddSoundExitStep([] { g_order.push_back(2); });
    IDirectSound8* device = nullptr;
    if (Platform::CreateSoundDevice(Platform::SoundDeviceOptions{}, &device) != DS_OK) std::_Exit(4);
    Platform::CloseSoundDevicesForExit();
    // Newest step first; the device is closed and renders nothing.
    std::int16_t samples[64] = {};
    const bool rendered = Platform::RenderSoundLoopback(device, samples, 32);
    const bool ok = g_order == std::vector<int>{2, 1} && Platform::OpenSoundDeviceCount() == 0 && !rendered;
    // A step added once the exit closing ran is not kept.
    Platform::AddSoundExitStep([] { std::_Exit(7); });
    device->Release();
    std::exit(ok ? 0 : 3);
}

TEST(SoundExit, ClosingForExitStopsTheWorkerAndLaterCallsAreHarmless) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CloseForExitThenCallOn(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
