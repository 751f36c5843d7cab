// The vertex blocks of model files, in the three head layouts, read into shared static buffers:
// bytes land in the region and the soft copy as they were, and the stream stands right after the
// block. Short, lying and unsupported blocks fail with a log line and never over-read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Comun/FastFile.h"
#include "Engine/Render/VertexBuffer.h"
#include "LogCapture.h"
#include "VideoTestSupport.h"

namespace {

using videotest::VideoTest;

// Appends the four bytes as they lie in memory, the same way the reader takes them back.
void Put32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void PutF(std::string& out, float v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// Written right behind a block. Reading it back intact proves that the block was consumed to the
// byte, neither short nor over.
constexpr std::uint32_t kMarker = 0xCAFEBABEu;

// count vertices of stride bytes each, every byte different.
std::string Payload(int count, int stride) {
    std::string out;
    // The step of 7 is odd, so the values (3, 10, 17, ...) run through all 256 before they repeat.
    // Bytes shifted by a wrong offset or stride then fail to match.
    for (int i = 0; i < count * stride; ++i) out.push_back(static_cast<char>((i * 7 + 3) & 0xFF));
    return out;
}

class VertexBlockTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
    }
    // Locks stream 0 over the region and copies out vertex count times stride bytes. A refused
    // lock fails the test and returns an empty string instead of reading through null. The unlock
    // matters because a buffer takes one lock at a time.
    std::string RegionBytes(const TRefPtr<CVertexRgn>& region) {
        CStaticVertexBuffer* buffer = region->GetBuffer();
        const int stride = buffer->GetStream(0)->GetStride();
        void* data = buffer->LockRegion(0, region->GetRegion());
        EXPECT_NE(data, nullptr);
        if (!data) return {};
        std::string out(static_cast<const char*>(data), static_cast<size_t>(region->GetVertexCount()) * stride);
        buffer->UnlockRegion(0);
        return out;
    }
    // Starts from 0, so a read that delivers nothing cannot pass for the marker.
    static std::uint32_t Next(CMemoryReader& reader) {
        std::uint32_t v = 0;
        reader.Read(&v, 4);
        return v;
    }
    testsupport::LogCapture log;
};

TEST_F(VertexBlockTest, EachHeadLayoutReadsItsFormatAndVertices) {
    // One block to read: the version picks the head layout, and flags is the format that must come
    // out, whatever the head looked like.
    struct Case {
        int version;
        std::string head;  // after the count
        T_VertexFlags flags;
    };
    // Builds the head after the count: the flags word, then one byte each for weights and texture
    // sets. The oldest layout has no such bytes, since its word already carries both numbers.
    auto head = [](std::uint32_t word, int weights, int sets, bool counts) {
        std::string out;
        Put32(out, word);
        if (counts) {
            out.push_back(static_cast<char>(weights));
            out.push_back(static_cast<char>(sets));
        }
        return out;
    };
    // Versions 411 and 499 store the flags as they are used. 410 packs the bits differently, so
    // 0x3F has to come out as 0x77. 409 and 300 store a Direct3D FVF code, where XYZB2 means two
    // weights and TEX1 one texture set. 411, 410 and 409 sit on both sides of each change of
    // layout.
    const Case cases[] = {
        {411, head(VF_POSITION | VF_BLENDINDICES | VF_NORMAL | VF_TEXCOORDS, 2, 1, true),
         {VF_POSITION | VF_BLENDINDICES | VF_NORMAL | VF_TEXCOORDS, 2, 1}},
        {499, head(VF_POSITION | VF_TANGENT | VF_BINORMAL, 0, 0, true), {VF_POSITION | VF_TANGENT | VF_BINORMAL, 0, 0}},
        {410, head(0x09, 0, 2, true), {VF_POSITION | VF_TEXCOORDS, 0, 2}},
        {410, head(0x3F, 1, 1, true), {0x77, 1, 1}},
        {409, head(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 0, 0, false), {VF_POSITION | VF_NORMAL | VF_TEXCOORDS, 0, 1}},
        {300, head(D3DFVF_XYZB2 | D3DFVF_DIFFUSE, 0, 0, false), {VF_POSITION | VF_DIFFUSE, 2, 0}},
    };
    for (const Case& c : cases) {
        const int count = 5;
        const std::string vertices = Payload(count, c.flags.GetStride());
        std::string file;
        Put32(file, count);
        file += c.head + vertices;
        Put32(file, kMarker);
        CMemoryReader reader(file.data(), file.size());
        T_SoftVertices soft;
        // The soft copy is optional. When given, it receives the same bytes together with their
        // format and count.
        TRefPtr<CVertexRgn> region = CStaticVertexBuffer::ReadVertexBlock(reader, c.version, &soft);
        ASSERT_NE(region, nullptr) << c.version;
        EXPECT_EQ(region->GetBuffer()->GetFormat(), T_VertexFormat(c.flags)) << c.version;
        EXPECT_EQ(region->GetVertexCount(), count);
        EXPECT_EQ(RegionBytes(region), vertices) << c.version;
        EXPECT_EQ(soft.flags, c.flags);
        EXPECT_EQ(soft.vertexCount, count);
        EXPECT_EQ(std::string(soft.data.begin(), soft.data.end()), vertices);
        // For version 300 the block is 4 bytes of count, 4 of FVF and 5 * 24 of vertices, so the
        // marker must be found at offset 128.
        EXPECT_EQ(Next(reader), kMarker) << c.version;
    }
    // Good blocks must not log, which keeps the log line a usable sign of failure in the bad
    // cases.
    EXPECT_TRUE(log.Text().find("ReadVertexBlock") == std::string::npos);
}

TEST_F(VertexBlockTest, ALooseFileReadsTheSameWay) {
    std::string file;
    Put32(file, 3);
    Put32(file, VF_POSITION);
    // Zero weights and zero sets. The explicit length is needed because a plain C string would end
    // at the first zero byte.
    file += std::string("\0\0", 2);
    std::string vertices;
    // Nine floats make three vertices of 12 bytes, matching the count written above.
    for (int i = 0; i < 9; ++i) PutF(vertices, float(i) * 0.5f);
    file += vertices;
    Put32(file, kMarker);
    testsupport::WriteFile(log.Dir() / "mesh.bin", file);
    CFastFile loose(nullptr, "mesh.bin", 0);
    ASSERT_TRUE(loose.IsOpen());
    TRefPtr<CVertexRgn> region = CStaticVertexBuffer::ReadVertexBlock(loose, 420);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(RegionBytes(region), vertices);
    std::uint32_t marker = 0;
    EXPECT_TRUE(loose.Read(&marker, 4));
    EXPECT_EQ(marker, kMarker);
}

TEST_F(VertexBlockTest, BadBlocksFailWithALogLineAndLeaveTheStreamInPlace) {
    struct Case {
        const char* what;
        std::string bytes;
        bool markerFollows;  // the stream stands right before the marker afterwards
    };
    // Writes a head in the 411 layout and then vertexBytes of data, whatever count says. That
    // independence is what lets a block promise more than it holds.
    auto block = [](std::uint32_t count, std::uint32_t flags, int weights, int sets, int vertexBytes) {
        std::string out;
        Put32(out, count);
        Put32(out, flags);
        out.push_back(static_cast<char>(weights));
        out.push_back(static_cast<char>(sets));
        out += Payload(1, vertexBytes);
        return out;
    };
    // The marker is appended to each case, so the sizes allow for it. The short head has 5 + 4 = 9
    // bytes where 10 are needed. Three vertices need 36 bytes and find 24 + 4 = 28. The cases with
    // five weights (12 + 20 = 32) and nine sets (12 + 72 = 84) carry all their data, so it is the
    // number itself that is refused.
    std::vector<Case> cases = {
        {"short head", std::string("\x05\x00\x00\x00\x01", 5), false},
        {"fewer vertices than counted", block(3, VF_POSITION, 0, 0, 2 * 12), false},
        {"a count of four billion", block(0xFFFFFFFFu, VF_POSITION, 0, 0, 12), false},
        {"more vertices than a buffer holds", block(30001, VF_POSITION, 0, 0, 30001 * 12), true},
        {"five blend weights", block(1, VF_POSITION, 5, 0, 32), false},
        {"nine texture sets", block(1, VF_POSITION, 0, 9, 84), false},
        {"no attributes", block(4, 0x100, 0, 0, 0), false},
    };
    for (Case& c : cases) {
        Put32(c.bytes, kMarker);
        CMemoryReader reader(c.bytes.data(), c.bytes.size());
        // The log grows over all cases. Searching from this length on keeps an earlier case's line
        // from passing for this one's.
        const size_t before = log.Text().size();
        EXPECT_EQ(CStaticVertexBuffer::ReadVertexBlock(reader, 411), nullptr) << c.what;
        EXPECT_NE(log.Text().substr(before).find("CStaticVertexBuffer::ReadVertexBlock"), std::string::npos) << c.what;
        // The block with 30001 vertices is complete but too large for a buffer. It is skipped
        // whole, so whatever follows in the file can still be read.
        if (c.markerFollows) {
            EXPECT_EQ(Next(reader), kMarker) << c.what;
        }
        EXPECT_LE(reader.GetPosition(), c.bytes.size());
        EXPECT_TRUE(CStaticVertexBuffer::GetList().empty()) << c.what;
    }
}

TEST_F(VertexBlockTest, AnEmptyBlockGivesNoRegionAndConsumesOnlyItsHead) {
    // Version 400 has the FVF layout, so the head is 8 bytes with no weight and set bytes. A null
    // region here means there was nothing to load, and the marker shows the stream is still in
    // step.
    std::string file;
    Put32(file, 0);
    Put32(file, D3DFVF_XYZ);
    Put32(file, kMarker);
    CMemoryReader reader(file.data(), file.size());
    EXPECT_EQ(CStaticVertexBuffer::ReadVertexBlock(reader, 400), nullptr);
    EXPECT_EQ(Next(reader), kMarker);
}

}  // namespace
