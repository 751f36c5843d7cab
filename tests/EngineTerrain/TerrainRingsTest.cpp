// The rings: each lock takes the next n elements with no-overwrite, from the start with a discard
// on first use and whenever n no longer fit; a lock larger than the ring gives nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Terrain/TerrainRings.h"
#include "TerrainTestSupport.h"

namespace {

using terraintest::TerrainFixture;

TEST_F(TerrainFixture, RingsWrapWithADiscardAndContinueWithNoOverwrite) {
    Platform::RecordingDevice* rec = Platform::AsRecording(device);
    ASSERT_NE(rec, nullptr);
    S3D::RingIndexBuffer indices;
    S3D::RingVertexBuffer vertices;
    ASSERT_TRUE(indices.Create(device, 18816));
    ASSERT_TRUE(vertices.Create(device, 3360, 8, 0x218, 0x1C0, 8));
    const std::vector<std::string> made = rec->CallLines("CreateIndexBuffer");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].rfind("CreateIndexBuffer(37632,520,101,0,", 0), 0u) << made[0];
    const std::vector<std::string> madeV = rec->CallLines("CreateVertexBuffer");
    ASSERT_EQ(madeV.size(), 1u);
    EXPECT_EQ(madeV[0].rfind("CreateVertexBuffer(26888,536,448,0,", 0), 0u) << madeV[0];

    struct Step {
        std::uint32_t n;
        bool given;
        std::uint32_t start;
        unsigned flags;
    };
    // 6272 + 6272 + 6272 fill the ring; the next lock starts over. 100 fits behind 6272, 18816
    // does not; 18817 is more than the ring holds.
    const Step steps[] = {{6272, true, 0, 0x2800},     {6272, true, 6272, 0x1800}, {6272, true, 12544, 0x1800},
                          {6272, true, 0, 0x2800},     {100, true, 6272, 0x1800},  {18816, true, 0, 0x2800},
                          {18817, false, 0, 0},        {1, true, 0, 0x2800}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.n);
        rec->ClearCalls();
        std::uint32_t start = 12345;
        std::uint16_t* p = indices.Lock(s.n, &start);
        EXPECT_EQ(p != nullptr, s.given);
        if (!p) {
            EXPECT_EQ(rec->CountCalls("Lock"), 0u);
            continue;
        }
        EXPECT_EQ(start, s.start);
        const std::vector<std::string> locks = rec->CallLines("Lock");
        ASSERT_EQ(locks.size(), 1u);
        const std::string tail = "," + std::to_string(s.start * 2) + "," + std::to_string(s.n * 2) + "," +
                                 std::to_string(s.flags) + ")";
        EXPECT_NE(locks[0].find(tail), std::string::npos) << locks[0];
        indices.Unlock();
    }

    // A refused lock gives nothing, and the next one starts over with a discard.
    std::uint32_t start = 0;
    ASSERT_NE(vertices.Lock(1120, &start), nullptr);
    vertices.Unlock();
    rec->FailNext("Lock", D3DERR_INVALIDCALL);
    EXPECT_EQ(vertices.Lock(1120, &start), nullptr);
    rec->ClearCalls();
    ASSERT_NE(vertices.Lock(1120, &start), nullptr);
    EXPECT_EQ(start, 0u);
    EXPECT_NE(rec->CallLines("Lock")[0].find(",0,8960,10240)"), std::string::npos);
    vertices.Unlock();
}

}  // namespace
