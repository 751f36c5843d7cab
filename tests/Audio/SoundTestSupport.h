// Small WAVE files and a loopback device for the sound tests.
#pragma once

#include <gtest/gtest.h>

#include "Audio/SoundDevice.h"
#include "Platform/Sound/DirectSound.h"
#include "TestSupport.h"
#include "WaveTestFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace soundtest {

// A mono 16-bit file at 22050 Hz holding one constant sample value.
inline std::string ConstantWave(std::int16_t value, std::uint32_t frames, std::uint32_t rate = 22050) {
    std::string data;
    for (std::uint32_t i = 0; i < frames; ++i) data += wavetest::U16(static_cast<std::uint16_t>(value));
    return wavetest::Riff(wavetest::PcmFmt(1, rate, 16) + wavetest::Chunk("data", data));
}

inline void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Below this peak a mix counts as silence (the mixer's rounding leaves a sample or two).
constexpr int kQuiet = 50;

// Largest absolute sample of the next frames the loopback device mixes (both channels).
inline int Peak(IDirectSound8* device, std::uint32_t frames, int* left = nullptr, int* right = nullptr) {
    std::vector<std::int16_t> out(frames * 2);
    Platform::RenderSoundLoopback(device, out.data(), frames);
    int peak = 0, l = 0, r = 0;
    for (std::uint32_t i = 0; i < frames; ++i) {
        l = std::max(l, std::abs(int(out[2 * i])));
        r = std::max(r, std::abs(int(out[2 * i + 1])));
    }
    peak = std::max(l, r);
    if (left) *left = l;
    if (right) *right = r;
    return peak;
}

// A settable millisecond clock for the voice start times.
inline std::uint32_t g_now = 1000;
inline std::uint32_t TestClock() { return g_now; }

// A loopback device at 22050 Hz made for each test, and a scratch folder for its files.
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Platform::CreateSoundDevice(Platform::SoundDeviceOptions{true, 22050}, &m_device), DS_OK);
    }
    void TearDown() override {
        if (m_device) m_device->Release();
    }
    // Root mean square of what the loopback device renders next.
    double RenderedLevel(DWORD frames) {
        std::vector<int16_t> out(frames * 2);
        EXPECT_TRUE(Platform::RenderSoundLoopback(m_device, out.data(), frames));
        double sum = 0;
        for (int16_t v : out) sum += static_cast<double>(v) * v;
        return std::sqrt(sum / static_cast<double>(out.size()));
    }
    IDirectSound8* m_device = nullptr;
    testsupport::ScopedTempDir m_dir;
};

} // namespace soundtest
