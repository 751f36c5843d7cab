#include "Audio/StreamedSound.h"
#include "SoundTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include "Config/Config.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

using namespace soundtest;
using testsupport::ScopedTempDir;

namespace {

// Mono 16-bit at 22050 Hz: `first` for the first seconds, then `then`.
std::string TwoPartWave(std::uint32_t firstSeconds, std::int16_t first, std::uint32_t thenSeconds, std::int16_t then) {
    std::string data;
    for (std::uint32_t i = 0; i < firstSeconds * 22050; ++i) data += wavetest::U16(static_cast<std::uint16_t>(first));
    for (std::uint32_t i = 0; i < thenSeconds * 22050; ++i) data += wavetest::U16(static_cast<std::uint16_t>(then));
    return wavetest::Riff(wavetest::PcmFmt(1, 22050, 16) + wavetest::Chunk("data", data));
}

class StreamedSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = 0;
        CSoundStream::SetClock(&TestClock);
        CSoundStream::SetTrace(&trace);
        CStreamTimer::SetManual(true);
        ASSERT_EQ(Platform::CreateSoundDevice(Platform::SoundDeviceOptions{true, 22050}, &ds), S_OK);
        ASSERT_TRUE(set.Create(ds, 2));
    }
    void TearDown() override {
        set.Release();
        ds->Release();
        CStreamTimer::SetManual(false);
        CSoundStream::SetTrace(nullptr);
        CSoundStream::SetClock(nullptr);
    }
    // Mixes the next 250 ms, then the timer's refill comes.
    int Period() {
        const int peak = Peak(ds, 5512);
        g_now += 250;
        CStreamTimer::FireManual();
        return peak;
    }
    ScopedTempDir dir;
    std::ostringstream trace;
    IDirectSound8* ds = nullptr;
    CSoundStreamSet set;
};

TEST(StreamVolume, LinearInTheSetVolume) {
    struct Case { float v; long expected; };
    for (const Case c : {Case{1.0f, 0}, Case{0.5f, -3500}, Case{0.0f, -10000}}) EXPECT_EQ(StreamVolume(c.v), c.expected);
}

TEST_F(StreamedSoundTest, RingHoldsFourSeconds) {
    std::string data(44100 * 4 * 5, '\0');
    Write("big.wav", wavetest::Riff(wavetest::PcmFmt(2, 44100, 16) + wavetest::Chunk("data", data)));
    CSoundStream stream;
    ASSERT_TRUE(stream.Open("big.wav", ds));
    EXPECT_EQ(stream.GetRingBytes(), 705600u);
    EXPECT_EQ(stream.GetPlayLength(), 5000u);
}

TEST_F(StreamedSoundTest, RefilledRingIsHeardContinuouslyThenStops) {
    // Six seconds: the last two are only heard if the played halves of the ring were refilled.
    Write("Rts_Nevado.wav", TwoPartWave(4, 3000, 2, 9000));
    ASSERT_EQ(set.PlayStream("Rts_Nevado.bik", false), 0);
    EXPECT_STREQ(set.GetCurrentFile(), "Rts_Nevado.wav");
    int low = 0, high = 0;
    for (int period = 0; period < 24; ++period) {
        const int peak = Period();
        ASSERT_GT(peak, 1000) << "period " << period;
        (peak > 4000 ? high : low) += 1;
    }
    EXPECT_GE(low, 15);
    EXPECT_GE(high, 7);
    EXPECT_TRUE(set.IsCurrentFinished());
    Peak(ds, 1024);
    EXPECT_LT(Peak(ds, 2000), kQuiet);
    EXPECT_NE(trace.str().find("Chequeando interlock\nEntrada al semáforo\nSalida del semáforo\n\n"), std::string::npos);
}

TEST_F(StreamedSoundTest, ShortFileRefillsSilenceAndLoops) {
    Write("short.wav", TwoPartWave(3, 5000, 0, 0));
    ASSERT_EQ(set.PlayStream("short.wav", true), 0);
    EXPECT_EQ(set.GetStream(0)->GetRingBytes(), 3u * 44100u);
    for (int period = 0; period < 12; ++period) ASSERT_GT(Period(), 2000) << period;
    // At 3000 ms the loop restarts from the start of the data.
    EXPECT_FALSE(set.IsCurrentFinished());
    EXPECT_GT(Period(), 2000);
    set.StopCurrent();
    EXPECT_TRUE(set.IsCurrentFinished());
    Peak(ds, 1024);
    EXPECT_LT(Peak(ds, 2000), kQuiet);
}

TEST_F(StreamedSoundTest, VolumeReachesTheRing) {
    Write("a.wav", TwoPartWave(5, 8000, 0, 0));
    ASSERT_EQ(set.PlayStream("a.wav", false), 0);
    const int full = Peak(ds, 2000);
    set.SetVolume(0.0f);
    Peak(ds, 1024);
    EXPECT_GT(full, 4000);
    EXPECT_LT(Peak(ds, 2000), kQuiet);
}

TEST_F(StreamedSoundTest, MeetingRefillsSkipTheirTurn) {
    Write("a.wav", TwoPartWave(5, 8000, 0, 0));
    ASSERT_EQ(set.PlayStream("a.wav", false), 0);
    CSoundStream& stream = *set.GetStream(0);
    stream.SetBusy(true);
    EXPECT_FALSE(stream.Tick());
    EXPECT_EQ(trace.str(), "Chequeando interlock\n");
    stream.SetBusy(false);
    EXPECT_TRUE(stream.Tick());
}

TEST_F(StreamedSoundTest, MissingOrBrokenFiles) {
    EXPECT_EQ(set.PlayStream("none.bik", false), -1);
    EXPECT_TRUE(set.IsCurrentFinished());
    Write("broken.wav", "not a wave file");
    EXPECT_EQ(set.PlayStream("broken.bik", false), 0);
    EXPECT_TRUE(set.IsCurrentFinished());
    EXPECT_EQ(set.GetStream(0)->GetRingBuffer(), nullptr);
}

// Data that ends in part of a sample frame still streams: the ring holds the whole frames.
TEST_F(StreamedSoundTest, DataEndingMidFrameIsHeard) {
    struct Case {
        std::uint32_t channels;
        std::uint32_t extra;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{2, 2}, Case{2, 3}}) {
        std::string data;
        for (std::uint32_t i = 0; i < 2 * 22050 * c.channels; ++i) data += wavetest::U16(6000);
        data += std::string(c.extra, '\x10');
        Write("odd.wav", wavetest::Riff(wavetest::PcmFmt(c.channels, 22050, 16) + wavetest::Chunk("data", data)));
        g_now = 0;
        ASSERT_EQ(set.PlayStream("odd.bik", false), 0);
        EXPECT_EQ(set.GetStream(0)->GetRingBytes(), 2u * 22050u * 2u * c.channels) << c.channels << " " << c.extra;
        for (int period = 0; period < 7; ++period)
            ASSERT_GT(Period(), 2000) << c.channels << " " << c.extra << " period " << period;
        set.StopCurrent();
        Peak(ds, 2048);
    }
}

TEST_F(StreamedSoundTest, PlayLengthEndsTheStreamWithDataUnread) {
    // The louder last two seconds are only heard if a refill reads them in time.
    Write("late.wav", TwoPartWave(4, 3000, 2, 9000));
    ASSERT_EQ(set.PlayStream("late.bik", false), 0);
    CSoundStream& stream = *set.GetStream(0);
    stream.SetBusy(true);  // every refill meets a running one and skips its turn
    for (int period = 0; period < 24; ++period) ASSERT_LT(Period(), 4000) << period;
    stream.SetBusy(false);
    EXPECT_FALSE(set.IsCurrentFinished());
    EXPECT_TRUE(stream.Tick());  // 6000 ms have passed: the end, whatever is still unread
    EXPECT_TRUE(set.IsCurrentFinished());
    Peak(ds, 1024);
    EXPECT_LT(Peak(ds, 2000), kQuiet);
}

TEST_F(StreamedSoundTest, ShortFileRefillsWithSilenceAndStopsAtItsPlayLength) {
    Write("short.wav", TwoPartWave(3, 5000, 0, 0));
    ASSERT_EQ(set.PlayStream("short.wav", false), 0);
    CSoundStream& stream = *set.GetStream(0);
    const std::uint32_t ringBytes = stream.GetRingBytes();
    ASSERT_EQ(ringBytes, 3u * 44100u);
    ASSERT_GT(Period(), 2000);
    // The refill wrote silence over the played part, and left the rest of the data alone.
    const std::uint32_t written = stream.GetWriteOffset();
    ASSERT_GT(written, 0u);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(stream.GetRingBuffer()->Lock(0, ringBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
    const auto* ring = static_cast<const std::uint8_t*>(p1);
    std::uint32_t silent = 0;
    while (silent < n1 && ring[silent] == 0) ++silent;
    std::int16_t after = 0;
    std::memcpy(&after, ring + written, 2);
    stream.GetRingBuffer()->Unlock(p1, 0, p2, 0);
    EXPECT_EQ(silent, written);
    EXPECT_EQ(after, 5000);
    for (int period = 1; period < 11; ++period) {
        Period();
        ASSERT_FALSE(set.IsCurrentFinished()) << period;
    }
    Period();  // the refill at 3000 ms
    EXPECT_TRUE(set.IsCurrentFinished());
    Peak(ds, 1024);
    EXPECT_LT(Peak(ds, 2000), kQuiet);
}

std::atomic<std::uint32_t> g_sharedNow{0};
std::uint32_t SharedClock() { return g_sharedNow.load(); }

// The system timer stops the stream on its own thread while this thread asks whether it ended.
TEST_F(StreamedSoundTest, TimerThreadEndsTheStreamWhileTheMainThreadAsks) {
    CStreamTimer::SetManual(false);
    CSoundStream::SetClock(&SharedClock);
    g_sharedNow = 0;
    Write("a.wav", TwoPartWave(1, 8000, 0, 0));
    ASSERT_EQ(set.PlayStream("a.wav", false), 0);
    EXPECT_FALSE(set.IsCurrentFinished());
    g_sharedNow = 1000;  // the play length has passed: the next refill stops the stream
    while (!set.IsCurrentFinished()) std::this_thread::yield();
    EXPECT_FALSE(set.GetStream(0)->IsPlaying());
    set.StopCurrent();
    CSoundStream::SetClock(&TestClock);
}

} // namespace

namespace {

// In a fresh process: streams made, played, stopped and re-played write no trace and leave no
// file; the first refill makes the trace file.
// With the setting on, the first refill makes the file; with it off, no refill makes one.
void TraceFileComesWithTheFirstRefill(bool logging) {
    C_Config::GetInstancePtr()->STREAM_LOGGING = logging;
    bool madeEarly = true, madeByRefill = false, madeAtAll = false;
    {
        ScopedTempDir dir;
        CStreamTimer::SetManual(true);
        IDirectSound8* ds = nullptr;
        if (Platform::CreateSoundDevice(Platform::SoundDeviceOptions{true, 22050}, &ds) != S_OK) std::_Exit(4);
        Write("a.wav", TwoPartWave(5, 8000, 0, 0));
        {
            CSoundStreamSet set;
            if (!set.Create(ds, 1) || set.PlayStream("a.wav", false) != 0) std::_Exit(5);
            set.SetVolume(0.5f);
            set.StopCurrent();
            set.PlayStream("a.wav", true);
            madeEarly = std::filesystem::exists("streamlogging.txt");
            CStreamTimer::FireManual();
            madeAtAll = std::filesystem::exists("streamlogging.txt");
            madeByRefill = madeAtAll &&
                           testsupport::ReadFile("streamlogging.txt").find("Chequeando interlock\n") != std::string::npos;
            set.Release();
        }
        ds->Release();
    }
    const bool ok = logging ? !madeEarly && madeByRefill : !madeAtAll;
    std::exit(ok ? 0 : 3);
}

TEST(StreamTraceFile, MadeOnlyByTheFirstRefillAndOnlyWhenAskedFor) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TraceFileComesWithTheFirstRefill(true), ::testing::ExitedWithCode(0), "") << "STREAM_LOGGING=1";
    EXPECT_EXIT(TraceFileComesWithTheFirstRefill(false), ::testing::ExitedWithCode(0), "") << "STREAM_LOGGING=0";
}

}  // namespace
