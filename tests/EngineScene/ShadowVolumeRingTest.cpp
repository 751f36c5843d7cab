// The shared vertex ring of the dynamic shadow volumes, on the recording device.
#include <gtest/gtest.h>

#include <string>

#include "../EngineRender/VideoTestSupport.h"
#include "Engine/Scene/ShadowVolume.h"
#include "Engine/Scene/ShadowVolumeRing.h"

namespace {

class ShadowVolumeRingTest : public videotest::VideoTest {};

// Discard lets the driver hand out fresh memory while the GPU still reads the old contents, so the
// writer starts at 0 without waiting.
constexpr DWORD kDiscard = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;
// No-overwrite promises that vertices already handed out stay untouched, which holds only while
// the ring writes behind its last reservation.
constexpr DWORD kAppend = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;

TEST_F(ShadowVolumeRingTest, LocksAppendAndWrapWithADiscard)
{
    ASSERT_TRUE(Create());
    T_DynamicVertexRing ring;
    ASSERT_TRUE(ring.Create(video->GetDevice(), D3DFVF_XYZ, 65536));
    EXPECT_EQ(ring.usage, 0x218u);
    // A position-only vertex is three floats, 12 bytes, so 65536 of them take 786432 bytes.
    EXPECT_EQ(ring.sizeBytes, 65536u * 12u);
    EXPECT_EQ(ring.pool, D3DPOOL_DEFAULT);
    // The rows share one ring and depend on their order: each starts from the next value the row
    // before it left. In a refused row the flags are not compared.
    struct Case {
        std::uint32_t count;
        bool answered;
        std::uint32_t first;
        std::uint32_t next;
        DWORD flags;
    };
    // After row one, 40000 + 30000 = 70000 passes 65536, so row two restarts at 0. Row three then
    // fits exactly, 30000 + 35536 = 65536.
    const Case cases[] = {
        {40000, true, 0, 40000, kDiscard},      // the first lock after creation discards
        {30000, true, 0, 30000, kDiscard},      // would pass the end: starts again at 0
        {35536, true, 30000, 65536, kAppend},   // exactly the room left: appended, no discard
        {1, true, 0, 1, kDiscard},              // the ring is full: the next lock discards
        {65537, false, 0, 1, 0},                // larger than the ring: null, nothing changed
        {65536, true, 0, 65536, kDiscard},      // the whole ring
    };
    for (const Case& c : cases) {
        Forget();
        // A value no row expects, so the check on first proves that Lock writes it even when it
        // refuses, where it must become 0.
        std::uint32_t first = 12345;
        void* room = ring.Lock(c.count, &first);
        EXPECT_EQ(room != nullptr, c.answered) << c.count;
        EXPECT_EQ(first, c.first) << c.count;
        EXPECT_EQ(ring.next, c.next) << c.count;
        const auto locks = Rec()->CallLines("Lock");
        if (c.answered) {
            ASSERT_EQ(locks.size(), 1u) << c.count;
            // The recorded call holds byte offset, byte size and flags in this order. Row three
            // gives 30000 * 12 = 360000 and 35536 * 12 = 426432.
            const std::string tail = "," + std::to_string(c.first * 12) + "," + std::to_string(c.count * 12) + "," +
                                     std::to_string(c.flags);
            EXPECT_NE(locks[0].find(tail), std::string::npos) << locks[0] << " wants " << tail;
            EXPECT_TRUE(ring.locked);
            ring.Unlock();
            EXPECT_FALSE(ring.locked);
        } else {
            EXPECT_TRUE(locks.empty());
        }
    }
    ring.Release();
    EXPECT_EQ(ring.buffer, nullptr);
    std::uint32_t first = 7;
    EXPECT_EQ(ring.Lock(1, &first), nullptr);  // no buffer
    EXPECT_EQ(first, 0u);
}

TEST_F(ShadowVolumeRingTest, AFailedLockChangesNothing)
{
    ASSERT_TRUE(Create());
    T_DynamicVertexRing ring;
    ASSERT_TRUE(ring.Create(video->GetDevice(), D3DFVF_XYZ, 100));
    std::uint32_t first = 0;
    ASSERT_NE(ring.Lock(10, &first), nullptr);
    ring.Unlock();
    // Only the next Lock fails, so the retry further down reaches the device normally.
    Rec()->FailNext("Lock", D3DERR_INVALIDCALL);
    EXPECT_EQ(ring.Lock(20, &first), nullptr);
    // The position may advance only after the device has granted the lock; otherwise the retry
    // would start at 30 and leave a gap of 20 vertices.
    EXPECT_EQ(ring.next, 10u);
    EXPECT_FALSE(ring.locked);
    ASSERT_NE(ring.Lock(20, &first), nullptr);
    EXPECT_EQ(first, 10u);
    ring.Release();  // closes the open lock first
    EXPECT_FALSE(ring.locked);
}

TEST_F(ShadowVolumeRingTest, TheSharedRingLivesWithTheDynamicVolumes)
{
    ASSERT_TRUE(Create());
    EXPECT_EQ(CDynamicShadowVolume::GetLiveCount(), 0);
    EXPECT_EQ(GetShadowVolumeRing().buffer, nullptr);
    {
        // A volume without a mesh still counts as live, and the first one creates the shared
        // buffer and binds it to stream 0.
        CDynamicShadowVolume a(nullptr);
        ASSERT_NE(GetShadowVolumeRing().buffer, nullptr);
        EXPECT_EQ(GetShadowVolumeRing().capacity, 65536u);
        EXPECT_EQ(video->GetStreamBuffer(0), GetShadowVolumeRing().buffer);
        IDirect3DVertexBuffer9* shared = GetShadowVolumeRing().buffer;
        {
            CDynamicShadowVolume b(nullptr);
            EXPECT_EQ(CDynamicShadowVolume::GetLiveCount(), 2);
            EXPECT_EQ(GetShadowVolumeRing().buffer, shared);
        }
        // The inner volume's end lowers the count from 2 to 1, which must not free the buffer.
        // Only the last volume's end does.
        EXPECT_EQ(GetShadowVolumeRing().buffer, shared);
    }
    EXPECT_EQ(CDynamicShadowVolume::GetLiveCount(), 0);
    EXPECT_EQ(GetShadowVolumeRing().buffer, nullptr);
}

TEST_F(ShadowVolumeRingTest, ShadowVolumeMatrixIsKept)
{
    T_Matrix44 m = T_Matrix44::Identity();
    m.m41 = 3.0f;
    m.m42 = -2.0f;
    SetShadowVolumeMatrix(m);
    EXPECT_EQ(GetShadowVolumeMatrix(), m);
    // The matrix is process-wide, so it is put back to identity for the tests that follow.
    SetShadowVolumeMatrix(T_Matrix44::Identity());
}

}  // namespace
