// Regions made from caller vertices check the caller's layout: counts beyond the model formats
// are refused with a log line, the largest legal ones are copied byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Render/VertexBuffer.h"
#include "LogCapture.h"
#include "VideoTestSupport.h"

namespace {

class VertexRegionFlagsTest : public videotest::VideoTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
    // device.
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
    }
    // Lives as long as the fixture, so its counts add up over the cases of one test.
    testsupport::LogCapture log;
};

TEST_F(VertexRegionFlagsTest, LayoutsBeyondTheModelFormatsAreRefused) {
    struct Case {
        const char* what;
        T_VertexFlags flags;
        bool made;
    };
    // The cases sit on both sides of the limits: 8 and 9 texture sets, 4 and 5 weights.
    const Case cases[] = {
        {"eight texture sets", T_VertexFlags(VF_POSITION | VF_TEXCOORDS, 0, 8), true},
        {"four weights", T_VertexFlags(VF_POSITION | VF_TEXCOORDS, 4, 1), true},
        {"nine texture sets", T_VertexFlags(VF_POSITION | VF_TEXCOORDS, 0, 9), false},
        {"five weights", T_VertexFlags(VF_POSITION, 5, 0), false},
        {"255 texture sets", T_VertexFlags(VF_POSITION | VF_TEXCOORDS, 0, 255), false},
    };
    for (const Case& c : cases) {
        const int stride = c.flags.GetStride();
        // Sized from the layout's own stride, for refused layouts too. Eight sets give 12 + 64 =
        // 76 bytes a vertex, 228 for three.
        std::vector<std::uint8_t> vertices(static_cast<std::size_t>(3 * stride));
        // The pattern 1, 8, 15 and so on repeats only after 256 bytes, so shifted or swapped data
        // shows.
        for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i] = static_cast<std::uint8_t>(i * 7 + 1);
        // Taken anew for each case, so the difference counts just this call's lines.
        const std::size_t before = log.Count("CStaticVertexBuffer::CreateRegionFromVertices");
        TRefPtr<CVertexRgn> region = CStaticVertexBuffer::CreateRegionFromVertices(3, vertices.data(), c.flags);
        EXPECT_EQ(region != nullptr, c.made) << c.what;
        EXPECT_EQ(log.Count("CStaticVertexBuffer::CreateRegionFromVertices") - before, c.made ? 0u : 1u) << c.what;
        if (!region) continue;
        EXPECT_EQ(region->GetBuffer()->GetStride(), stride) << c.what;
        // One stream holds the whole layout here.
        ASSERT_EQ(region->GetBuffer()->GetStream(1), nullptr) << c.what;
        // The region need not begin at the buffer's first vertex, so the lock starts at the
        // region's own.
        const auto* data = static_cast<const std::uint8_t*>(
            region->GetBuffer()->LockStream(0, region->GetFirstVertex(), 3, D3DLOCK_READONLY));
        ASSERT_NE(data, nullptr) << c.what;
        // Copied out while locked, because the pointer must not be used after the unlock.
        const std::vector<std::uint8_t> read(data, data + vertices.size());
        region->GetBuffer()->UnlockStream(0);
        EXPECT_EQ(read, vertices) << c.what;
    }
}

}  // namespace
