// Regions of the shared vertex and index buffers drawn on the OpenGL back end: what was copied into
// the regions reaches the screen, with the regions' first vertex and start index in the draws.
// Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Render/Frame.h"
#include "Engine/Render/IndexBuffer.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/Render/VertexDecl.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "TestSupport.h"
#include "VideoTestSupport.h"

namespace {

using videotest::GLVideoTest;

// Must match kColoured field for field: 12 bytes of position, then 4 of colour. The vertices are
// copied as raw bytes, so a different member order would be drawn as garbage.
struct ColouredVertex {
    float x, y, z;
    D3DCOLOR color;
};
const T_VertexFlags kColoured(VF_POSITION | VF_DIFFUSE, 0, 0);

// Used for world, view and projection alike, so the positions below are already clip coordinates:
// -1 to 1 across and up, with depth 0.5 inside the 0 to 1 range.
const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

class BufferPixelTest : public GLVideoTest {
protected:
    bool Open() { return GLVideoTest::Open(true, 64, 64); }

    testsupport::ScopedTempDir dir;
};

TEST_F(BufferPixelTest, RegionsDrawTheirVerticesAndIndices) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    {
        // Something first in each buffer, so the drawn regions start further in.
        const ColouredVertex filler[2] = {};
        // Held until the block ends. If this region were released early, its two vertices could be
        // handed out again and the regions below might no longer start further in.
        TRefPtr<CVertexRgn> before = CStaticVertexBuffer::CreateRegionFromVertices(2, filler, kColoured);
        const std::uint16_t fillerIndices[5] = {};
        TRefPtr<CIndexRgn> beforeIndices = AllocAndFillIndexRegion(fillerIndices, 5);

        // Left half red (a list), bottom right blue (indexed), top right left clear.
        const D3DCOLOR red = 0xFFFF0000, blue = 0xFF0000FF;
        const ColouredVertex left[6] = {{-1, -1, 0.5f, red}, {-1, 1, 0.5f, red}, {0, 1, 0.5f, red},
                                        {-1, -1, 0.5f, red}, {0, 1, 0.5f, red},  {0, -1, 0.5f, red}};
        const ColouredVertex corner[4] = {{0, -1, 0.5f, blue}, {0, 0, 0.5f, blue}, {1, 0, 0.5f, blue},
                                          {1, -1, 0.5f, blue}};
        // Counted from the region's own first vertex, not from the start of the buffer. The draw
        // adds the base vertex.
        const std::uint16_t cornerIndices[6] = {0, 1, 2, 0, 2, 3};
        TRefPtr<CVertexRgn> leftRegion = CStaticVertexBuffer::CreateRegionFromVertices(6, left, kColoured);
        TRefPtr<CVertexRgn> cornerRegion = CStaticVertexBuffer::CreateRegionFromVertices(4, corner, kColoured);
        TRefPtr<CIndexRgn> indices = AllocAndFillIndexRegion(cornerIndices, 6);
        ASSERT_TRUE(leftRegion && cornerRegion && indices);
        // The second draw relies on this: the stream is bound once, through leftRegion, and serves
        // both draws.
        ASSERT_EQ(leftRegion->GetBuffer(), cornerRegion->GetBuffer());
        // 2 filler vertices plus 6 for the left half put the corner at 8. The index region
        // likewise follows 5 filler indices.
        EXPECT_EQ(cornerRegion->GetFirstVertex(), 8);
        EXPECT_EQ(indices->GetStartIndex(), 5);
        TRefPtr<CVertexDeclaration> declaration = CVertexDeclaration::Get(kColoured);

        ASSERT_TRUE(BeginFrame());
        video->GetDevice()->SetRenderState(D3DRS_LIGHTING, FALSE);
        video->SetZEnable(false);
        video->SetCulling(false);
        // Stage 0 passes the vertex colour through untouched, and with lighting off the pixels can
        // be compared exactly.
        video->SetColorOp(0, D3DTOP_SELECTARG1);
        video->SetColorArg(0, 0, D3DTA_DIFFUSE);
        video->SetWorldMatrix(&kIdentity);
        video->SetViewMatrix(&kIdentity);
        video->SetProjectionMatrix(&kIdentity);
        EXPECT_EQ(declaration->Bind(), D3D_OK);
        EXPECT_EQ(leftRegion->SetStreamSource(0), D3D_OK);
        EXPECT_EQ(video->DrawPrimitive(D3DPT_TRIANGLELIST, UINT(leftRegion->GetFirstVertex()), 2), D3D_OK);
        video->SetIndices(indices->GetBuffer()->GetBuffer());
        // Base vertex 8, indices 0 to 3, start index 5, two triangles. Index 3 therefore fetches
        // vertex 11 of the shared buffer.
        EXPECT_EQ(video->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, cornerRegion->GetFirstVertex(), 0, 4,
                                              UINT(indices->GetStartIndex()), 2),
                  D3D_OK);
        EXPECT_TRUE(EndFrameScene());
    }
    UINT w = 0, h = 0;
    // Read after the block has closed, so the regions are already released here. The empty list
    // and pool checked at the end depend on that.
    const std::vector<DWORD> pixels = ReadBack(w, h);
    ASSERT_GT(w, 8u);
    ASSERT_GT(h, 8u);
    // The mask drops the top byte, leaving red, green and blue.
    auto at = [&](UINT x, UINT y) { return pixels[std::size_t(y) * w + x] & 0xFFFFFF; };
    // Samples sit in the middle of each quarter, away from the edges. On a 64 by 64 target they
    // are (16,16), (16,48), (48,48) and (48,16).
    EXPECT_EQ(at(w / 4, h / 4), 0xFF0000u);
    EXPECT_EQ(at(w / 4, 3 * h / 4), 0xFF0000u);
    EXPECT_EQ(at(3 * w / 4, 3 * h / 4), 0x0000FFu);
    EXPECT_EQ(at(3 * w / 4, h / 4), 0x000000u);
    EXPECT_TRUE(CStaticVertexBuffer::GetList().empty());
    EXPECT_TRUE(CIndexBuffer::GetPool().empty());
}

}  // namespace
