// Shared 16-bit index buffers on the recording device: the pool, locks, filling, and the index
// blocks of model files (u32 count, then the indices).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Comun/FastFile.h"
#include "Engine/Render/IndexBuffer.h"
#include "LogCapture.h"
#include "VideoTestSupport.h"

namespace {

using videotest::VideoTest;

// The value's bytes are copied in the host's memory order, so a block built here reads back right
// only through a reader that takes raw bytes the same way.
void Put32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void Put16(std::string& out, std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
// Written straight after an index block: reading it back intact proves that the reader consumed
// the block's bytes exactly, neither one too few nor one too many.
constexpr std::uint32_t kMarker = 0x600DF00Du;

// The device is created anew in SetUp, and the tests count pool buffers and device calls from
// zero. Regions are held in local TRefPtr variables, so each test gives its regions back as it
// ends.
class IndexBufferTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
    }
    // Copies the region's indices out under a lock and unlocks before returning, because a buffer
    // accepts one lock at a time. A refused lock is recorded as a failure and gives an empty list.
    std::vector<std::uint16_t> RegionIndices(const TRefPtr<CIndexRgn>& region) {
        CIndexBuffer* buffer = region->GetBuffer();
        const std::uint16_t* data = buffer->LockRegion(region->GetRegion());
        EXPECT_NE(data, nullptr);
        if (!data) return {};
        std::vector<std::uint16_t> out(data, data + region->GetIndexCount());
        buffer->UnlockRegion();
        return out;
    }
    std::string Id(const IDirect3DIndexBuffer9* buffer) const { return "#" + std::to_string(Rec()->IdOf(buffer)); }
    testsupport::LogCapture log;
};

TEST_F(IndexBufferTest, ThePoolFillsItsFirstBufferBeforeMakingAnother) {
    TRefPtr<CIndexRgn> a = AllocIndexRegion(100, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CIndexBuffer::GetPool().size(), 1u);
    // 100 + 29900 reaches exactly the 30000 indices a pooled buffer holds, which at two bytes each
    // are the 60000 bytes checked below. The second region therefore starts at index 100 and
    // leaves no room for even one more.
    TRefPtr<CIndexRgn> b = AllocIndexRegion(29900, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetBuffer(), a->GetBuffer());
    EXPECT_EQ(b->GetStartIndex(), 100);
    TRefPtr<CIndexRgn> c = AllocIndexRegion(1, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->GetBuffer(), a->GetBuffer());
    EXPECT_EQ(CIndexBuffer::GetPool().size(), 2u);
    EXPECT_EQ(a->GetBuffer()->GetMemorySize(), 60000u);
    // With a and b gone the first buffer has no used region left and drops out of the pool; c
    // keeps the second one there.
    a = nullptr;
    b = nullptr;
    EXPECT_EQ(CIndexBuffer::GetPool().size(), 1u);
}

// 30001 is one past the capacity and 0 is an empty request. Both are refused before any device
// buffer is created, hence the count of zero calls.
TEST_F(IndexBufferTest, TooManyIndicesGiveNothingAndLeaveNoBuffer) {
    EXPECT_EQ(AllocIndexRegion(30001, 0), nullptr);
    EXPECT_EQ(AllocIndexRegion(0, 0), nullptr);
    EXPECT_TRUE(CIndexBuffer::GetPool().empty());
    EXPECT_EQ(Rec()->CountCalls("CreateIndexBuffer"), 0u);
}

TEST_F(IndexBufferTest, BuffersAreManagedSixteenBitAndWriteOnlyUnlessAskedToBeRead) {
    ASSERT_TRUE(video->IsMixedVertexProcessing());
    TRefPtr<CIndexRgn> plain = AllocIndexRegion(10, 0);
    TRefPtr<CIndexBuffer> readable(new CIndexBuffer(64, 1));
    const std::vector<std::string> creates = Rec()->CallLines("CreateIndexBuffer");
    ASSERT_EQ(creates.size(), 2u);
    // The arguments are size in bytes, usage (8 is write-only), format (101 is 16-bit indices) and
    // pool (1 is managed). The last argument is cut off at the final comma and not compared.
    EXPECT_EQ(creates[0].substr(0, creates[0].rfind(',')), "CreateIndexBuffer(60000,8,101,1");
    // 64 indices make 128 bytes; the usage is the 1 given to the constructor, without the
    // write-only bit.
    EXPECT_EQ(creates[1].substr(0, creates[1].rfind(',')), "CreateIndexBuffer(128,1,101,1");
}

TEST_F(IndexBufferTest, LocksTakeOneUsedRegionAtATime) {
    TRefPtr<CIndexRgn> a = AllocIndexRegion(10, 0);
    TRefPtr<CIndexRgn> b = AllocIndexRegion(20, 0);
    CIndexBuffer* buffer = a->GetBuffer();
    T_Region stranger{0, 10};
    Forget();
    // A region that the buffer did not hand out is refused without a device call, whatever range
    // it names.
    EXPECT_EQ(buffer->LockRegion(&stranger), nullptr);
    EXPECT_TRUE(Lines().empty());
    ASSERT_NE(buffer->LockRegion(b->GetRegion()), nullptr);
    EXPECT_EQ(buffer->LockRegion(a->GetRegion()), nullptr);
    // Allocation is refused as well while a region is locked.
    EXPECT_EQ(buffer->AllocRegion(5), nullptr);
    buffer->UnlockRegion();
    buffer->UnlockRegion();  // nothing locked: nothing sent
    const std::string id = Id(buffer->GetBuffer());
    // Region b follows the 10 indices of a, so its lock starts at byte 20 and spans 20 * 2 = 40
    // bytes. The refused lock on a and the second unlock leave no line.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Lock(" + id + ",20,40,0)", "Unlock(" + id + ")"}));
}

TEST_F(IndexBufferTest, FillingCopiesTheListAndAFailedLockGivesTheRegionBack) {
    const std::vector<std::uint16_t> list = {0, 1, 2, 2, 1, 3};
    TRefPtr<CIndexRgn> region = AllocAndFillIndexRegion(list.data(), 6);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(RegionIndices(region), list);
    // This comes after RegionIndices, whose own lock would otherwise use up the prepared failure.
    Rec()->FailNext("Lock", D3DERR_INVALIDCALL);
    EXPECT_EQ(AllocAndFillIndexRegion(list.data(), 6), nullptr);
    EXPECT_EQ(log.Count("Fallo IDirect3DIndexBuffer9::Lock(..)"), 1u);
    EXPECT_EQ(region->GetBuffer()->GetUsedRegions().size(), 1u);
}

TEST_F(IndexBufferTest, IndexBlocksReadByteExactAndLeaveTheStreamAfterThem) {
    const std::vector<std::uint16_t> indices = {7, 0, 65535, 300, 2, 1};
    std::string file;
    Put32(file, 6);
    for (std::uint16_t i : indices) Put16(file, i);
    Put32(file, kMarker);

    CMemoryReader memory(file.data(), file.size());
    std::vector<std::uint16_t> soft;
    TRefPtr<CIndexRgn> region = ReadIndexRegion(memory, &soft);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(RegionIndices(region), indices);
    EXPECT_EQ(soft, indices);
    // Four bytes of count plus 6 * 2 bytes of indices.
    EXPECT_EQ(memory.GetPosition(), 16u);

    testsupport::WriteFile(log.Dir() / "indices.bin", file);
    CFastFile loose(nullptr, "indices.bin", 0);
    TRefPtr<CIndexRgn> again = ReadIndexRegion(loose);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(RegionIndices(again), indices);
    std::uint32_t marker = 0;
    EXPECT_TRUE(loose.Read(&marker, 4));
    EXPECT_EQ(marker, kMarker);
}

TEST_F(IndexBufferTest, BadIndexBlocksFailCleanly) {
    struct Case {
        const char* what;
        std::uint32_t count;
        int present;          // indices actually in the file
        bool markerFollows;   // the stream stands right before the marker afterwards
    };
    // An oversized count whose indices are all present must still be skipped whole, leaving the
    // stream at the marker. For 0x80000000, doubling the count in 32 bits would wrap to 0, so a
    // size computed that way would pass for an empty block.
    const Case cases[] = {
        {"fewer indices than counted", 10, 4, false},
        {"more indices than a buffer holds, all there", 30001, 30001, true},
        {"more indices than a buffer holds, not there", 0x80000000u, 3, false},
        {"a count made of the bytes after a short block", 0, -1, false},
    };
    for (const Case& c : cases) {
        std::string file;
        if (c.present >= 0) {
            Put32(file, c.count);
            for (int i = 0; i < c.present; ++i) Put16(file, static_cast<std::uint16_t>(i));
        } else {
            // These two bytes and the marker's first two are read together as the count,
            // 0xF00D0201 on a little-endian host, with only two bytes left behind it.
            file = "\x01\x02";
        }
        Put32(file, kMarker);
        CMemoryReader reader(file.data(), file.size());
        // Remembering the log's length makes each case show its own message, not one left by an
        // earlier case.
        const size_t before = log.Text().size();
        EXPECT_EQ(ReadIndexRegion(reader), nullptr) << c.what;
        EXPECT_NE(log.Text().substr(before).find("ReadIndexRegion"), std::string::npos) << c.what;
        if (c.markerFollows) {
            std::uint32_t marker = 0;
            EXPECT_TRUE(reader.Read(&marker, 4));
            EXPECT_EQ(marker, kMarker) << c.what;
        }
        EXPECT_TRUE(CIndexBuffer::GetPool().empty()) << c.what;
    }
}

}  // namespace
