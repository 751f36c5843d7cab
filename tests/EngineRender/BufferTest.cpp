// Shared static vertex buffers on the recording device: how regions fill buffers, which buffers
// formats share, the device calls of creating, filling and binding streams, and lock failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Render/VertexBuffer.h"
#include "LogCapture.h"
#include "VideoTestSupport.h"

namespace {

using videotest::VideoTest;

const T_VertexFlags kPosTex(VF_POSITION | VF_TEXCOORDS, 0, 1);    // stride 20
const T_VertexFlags kPosTex2(VF_POSITION | VF_TEXCOORDS, 0, 2);   // stride 28
const T_VertexFlags kPosColor(VF_POSITION | VF_DIFFUSE, 0, 0);    // stride 16

class BufferTest : public VideoTest {
protected:
    // The device has to exist before a test body allocates a region. A fatal failure here keeps
    // the body from running.
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
    }
    // Gives a device buffer the same "#number" form that the recorded call lines use, so expected
    // lines can be built without knowing the number beforehand.
    std::string Id(const IDirect3DVertexBuffer9* buffer) const { return "#" + std::to_string(Rec()->IdOf(buffer)); }
    testsupport::LogCapture log;
};

TEST_F(BufferTest, ThirtyThousandVerticesFillAFreshBufferExactly) {
    const T_VertexFormat format(kPosTex);
    // One vertex more than a buffer holds is refused outright, and no empty buffer stays behind in
    // the list.
    EXPECT_EQ(CStaticVertexBuffer::AllocRegion(format, 30001), nullptr);
    EXPECT_TRUE(CStaticVertexBuffer::GetList().empty());
    TRefPtr<CVertexRgn> all = CStaticVertexBuffer::AllocRegion(format, 30000);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->GetFirstVertex(), 0);
    EXPECT_EQ(all->GetVertexCount(), 30000);
    // The first buffer is full to its last vertex, so even a single one opens a second buffer.
    TRefPtr<CVertexRgn> more = CStaticVertexBuffer::AllocRegion(format, 1);
    ASSERT_NE(more, nullptr);
    EXPECT_NE(more->GetBuffer(), all->GetBuffer());
    EXPECT_EQ(CStaticVertexBuffer::GetList().size(), 2u);
    EXPECT_EQ(all->GetBuffer()->GetMemorySize(), 0u);  // vertex buffers are not counted
    // The list does not keep buffers alive: once the last region of a buffer goes, the buffer
    // leaves the list.
    all = nullptr;
    more = nullptr;
    EXPECT_TRUE(CStaticVertexBuffer::GetList().empty());
}

TEST_F(BufferTest, EqualFormatsShareABufferAndFormatsThatDifferInTextureSetsDoNot) {
    TRefPtr<CVertexRgn> a = CStaticVertexBuffer::AllocRegion(T_VertexFormat(kPosTex), 100);
    TRefPtr<CVertexRgn> b = CStaticVertexBuffer::AllocRegion(T_VertexFormat(kPosTex), 50);
    // One more texture set makes the stride 28 instead of 20, so these vertices cannot sit in the
    // same stream.
    TRefPtr<CVertexRgn> c = CStaticVertexBuffer::AllocRegion(T_VertexFormat(kPosTex2), 50);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->GetBuffer(), b->GetBuffer());
    EXPECT_EQ(b->GetFirstVertex(), 100);
    EXPECT_NE(c->GetBuffer(), a->GetBuffer());
    EXPECT_EQ(c->GetFirstVertex(), 0);
}

TEST_F(BufferTest, ABufferWithALockedRangeIsPassedOver) {
    TRefPtr<CVertexRgn> a = CStaticVertexBuffer::AllocRegion(T_VertexFormat(kPosTex), 10);
    CStaticVertexBuffer* first = a->GetBuffer();
    ASSERT_NE(first->LockRegion(0, a->GetRegion()), nullptr);
    EXPECT_EQ(first->LockRegion(0, a->GetRegion()), nullptr);  // one lock at a time
    // The first buffer still has 29990 free vertices. It is the lock alone that sends this region
    // to another buffer.
    TRefPtr<CVertexRgn> b = CStaticVertexBuffer::AllocRegion(T_VertexFormat(kPosTex), 10);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->GetBuffer(), first);
    EXPECT_TRUE(first->UnlockRegion(0));
    EXPECT_FALSE(first->UnlockRegion(0));
    // Both buffers have room now, and the earlier one is taken again.
    TRefPtr<CVertexRgn> c = CStaticVertexBuffer::AllocRegion(T_VertexFormat(kPosTex), 10);
    EXPECT_EQ(c->GetBuffer(), first);
}

TEST_F(BufferTest, StreamLocksCheckTheirIndexAndRange) {
    TRefPtr<CVertexRgn> a = CStaticVertexBuffer::AllocRegion(T_VertexFormat(kPosTex), 10);
    CStaticVertexBuffer* buffer = a->GetBuffer();
    // The arguments are stream, first vertex, vertex count and lock flags. 4 and -1 are no stream
    // slots at all, whereas 1 is a valid slot that this format leaves empty.
    EXPECT_EQ(buffer->LockStream(4, 0, 1, 0), nullptr);
    EXPECT_EQ(buffer->LockStream(-1, 0, 1, 0), nullptr);
    EXPECT_EQ(buffer->LockStream(1, 0, 1, 0), nullptr);  // no such stream in this format
    // 29990 + 20 = 30010, over the 30000 the buffer holds. The check is against the capacity, not
    // against the 10 vertices allocated.
    EXPECT_EQ(buffer->LockStream(0, 29990, 20, 0), nullptr);  // past the capacity
    Forget();
    ASSERT_NE(buffer->LockStream(0, 29990, 0, 0), nullptr);  // 0: to the end
    buffer->UnlockStream(0);
    const std::string id = Id(buffer->GetStream(0)->GetBuffer());
    // The device is given bytes: offset 29990 * 20 = 599800, and the remaining 10 vertices take
    // 200. The refused locks above come before Forget, so they are not part of this list.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Lock(" + id + ",599800,200,0)", "Unlock(" + id + ")"}));
}

TEST_F(BufferTest, FillingARegionCreatesLocksCopiesAndUnlocksItsStream) {
    // Creates the buffer ahead of the recording and moves the next region off vertex 0, so a wrong
    // byte offset would show.
    TRefPtr<CVertexRgn> before = CStaticVertexBuffer::AllocRegion(T_VertexFormat(kPosColor), 7);
    Forget();
    struct V {
        float x, y, z;
        std::uint32_t color;
    };
    const V vertices[3] = {{1, 2, 3, 0xFF112233u}, {4, 5, 6, 0xFF445566u}, {7, 8, 9, 0xFF778899u}};
    TRefPtr<CVertexRgn> region = CStaticVertexBuffer::CreateRegionFromVertices(3, vertices, kPosColor);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetFirstVertex(), 7);
    CVertexStream* stream = region->GetBuffer()->GetStream(0);
    const std::string id = Id(stream->GetBuffer());
    // 7 vertices of 16 bytes lie in front, giving offset 112, and 3 * 16 = 48 bytes are locked. No
    // create call appears because the buffer exists already.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Lock(" + id + ",112,48,0)", "Unlock(" + id + ")"}));
    // A second lock reads the data back, which also shows that the fill released its own.
    void* data = region->GetBuffer()->LockRegion(0, region->GetRegion());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, vertices, sizeof vertices), 0);
    region->GetBuffer()->UnlockRegion(0);
}

TEST_F(BufferTest, EachStreamOfAFormatGetsItsOwnDeviceBufferAndUsage) {
    T_VertexFormat format(kPosTex);
    // Stride 12 + 4 * 4 + 4 = 32: position, four weights and the packed blend indices.
    format.SetStream(1, T_VertexFlags(VF_POSITION | VF_BLENDINDICES, 4, 0));  // 4 weights: beyond the blend limit
    format.SetStream(2, T_VertexFlags(VF_NORMAL, 3, 0));
    // Slots end at 3. The refused call leaves the format with the three streams that are counted
    // below.
    EXPECT_FALSE(format.SetStream(4, kPosTex));
    Forget();
    TRefPtr<CVertexRgn> region = CStaticVertexBuffer::AllocRegion(format, 5);
    ASSERT_NE(region, nullptr);
    const std::vector<std::string> creates = Rec()->CallLines("CreateVertexBuffer");
    ASSERT_EQ(creates.size(), 3u);
    ASSERT_TRUE(video->IsMixedVertexProcessing());
    // Each size is 30000 times the stream's stride: 20, 32 and 24. Usage 8 is write-only, and 24
    // adds software processing for the stream with too many weights. The last argument is cut off
    // and not compared.
    EXPECT_EQ(creates[0].substr(0, creates[0].rfind(',')), "CreateVertexBuffer(600000,8,0,1");
    EXPECT_EQ(creates[1].substr(0, creates[1].rfind(',')), "CreateVertexBuffer(960000,24,0,1");
    EXPECT_EQ(creates[2].substr(0, creates[2].rfind(',')), "CreateVertexBuffer(720000,8,0,1");
    CStaticVertexBuffer* buffer = region->GetBuffer();
    EXPECT_EQ(buffer->GetStride(), 20 + 32 + 24);
    // Attribute bits are merged, while weights and texture sets are added up: 0 + 4 + 3 = 7
    // weights and 1 + 0 + 0 = 1 set.
    EXPECT_EQ(buffer->GetCombinedFlags(), T_VertexFlags(VF_POSITION | VF_TEXCOORDS | VF_BLENDINDICES | VF_NORMAL, 7, 1));

    Forget();
    EXPECT_EQ(buffer->SetStreamSource(1, 1, 5 * 32), D3D_OK);
    EXPECT_EQ(buffer->SetStreamSource(-1, 2, 0), D3D_OK);
    EXPECT_NE(buffer->SetStreamSource(3, 3, 0), D3D_OK);  // no such stream: nothing bound
    ASSERT_NE(buffer->LockRegion(2, region->GetRegion()), nullptr);
    // Clears the earlier binds and the lock, so that the empty list checked below speaks for the
    // locked stream alone.
    Forget();
    EXPECT_NE(buffer->SetStreamSource(2, 2, 0), D3D_OK);  // a locked stream is not bound
    EXPECT_TRUE(Rec()->CallLines("SetStreamSource").empty());
    EXPECT_TRUE(buffer->UnlockRegion(0));  // unlocks the stream that was locked
    EXPECT_FALSE(buffer->GetStream(2)->IsLocked());
    // With the lock gone the same stream binds. The recorded line shows offset 0 and the stride of
    // stream 2 by itself, 24, not the 76 of the whole format.
    EXPECT_EQ(region->SetStreamSource(2), D3D_OK);
    const std::string id2 = Id(buffer->GetStream(2)->GetBuffer());
    EXPECT_EQ(Rec()->CallLines("SetStreamSource"), (std::vector<std::string>{"SetStreamSource(2," + id2 + ",0,24)"}));
}

TEST_F(BufferTest, ALockTheDeviceRefusesLeavesNoRegionBehind) {
    // 16 bytes, one vertex of kPosColor: three floats of position and a fourth in the place of the
    // colour.
    const float vertices[4] = {1, 2, 3, 0};
    // By the time the lock fails, the region and its buffer have been allocated. Both must be
    // given back, or the list would keep a buffer holding vertices that were never written.
    Rec()->FailNext("Lock", D3DERR_INVALIDCALL);
    EXPECT_EQ(CStaticVertexBuffer::CreateRegionFromVertices(1, vertices, kPosColor), nullptr);
    EXPECT_EQ(log.Count("Fallo IDirect3DVertexBuffer9::Lock(..)"), 1u);
    EXPECT_TRUE(CStaticVertexBuffer::GetList().empty());
}

}  // namespace
