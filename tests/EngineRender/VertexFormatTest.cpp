// Vertex layouts: fixed-function codes to flags, strides and offsets, vertex comparison, the
// version-410 flag word, and fixed-function codes to declarations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Render/VertexFormat.h"

namespace {

// Each code is reduced to a flag word plus two counts, because the numbers of blend weights and
// texture sets don't fit in single flag bits. XYZRHW gives the same VF_POSITION as XYZ, so the
// flags alone can't tell the two apart.
TEST(VertexFormatTest, FixedFunctionCodesGiveFlagsAndCounts) {
    struct Case {
        DWORD fvf;
        std::uint32_t flags;
        int weights, sets;
    };
    const Case cases[] = {
        {D3DFVF_XYZ, VF_POSITION, 0, 0},
        {D3DFVF_XYZRHW, VF_POSITION, 0, 0},
        {D3DFVF_XYZB1, VF_POSITION, 1, 0},
        {D3DFVF_XYZB2, VF_POSITION, 2, 0},
        {D3DFVF_XYZB4, VF_POSITION, 4, 0},
        {D3DFVF_XYZW, VF_POSITION, 0, 0},  // the homogeneous bit is no weight count
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2, VF_POSITION | VF_NORMAL | VF_TEXCOORDS, 0, 2},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1,
         VF_POSITION | VF_DIFFUSE | VF_SPECULAR | VF_TEXCOORDS, 0, 1},
        {D3DFVF_NORMAL, VF_NORMAL, 0, 0},
    };
    for (const Case& c : cases) {
        // The object starts with wrong values in all three fields, so SetFromFVF has to overwrite
        // each one; merely adding bits would leave 0xFFFF or a count of 9 behind.
        T_VertexFlags flags(0xFFFF, 9, 9);
        flags.SetFromFVF(c.fvf);
        EXPECT_EQ(flags.flags, c.flags) << std::hex << c.fvf;
        EXPECT_EQ(flags.blendWeights, c.weights) << std::hex << c.fvf;
        EXPECT_EQ(flags.texCoords, c.sets) << std::hex << c.fvf;
    }
}

// Offsets are running sums of the parts present, and -1 marks a part the layout lacks. In the
// second case position takes 12 bytes, two weights 8 and the indices 4, so the normal starts at
// 24, the texture set at 36, and the stride is 44. Weights together are one element, while each
// texture set counts as its own.
TEST(VertexFormatTest, StridesElementCountsAndOffsetsFollowTheLayoutOrder) {
    struct Case {
        T_VertexFlags flags;
        int stride, elements, weightsAt, normalAt, texAt;
    };
    const Case cases[] = {
        {{VF_POSITION | VF_BLENDINDICES, 0, 0}, 12, 1, -1, -1, -1},  // indices need weights
        {{VF_POSITION | VF_BLENDINDICES | VF_NORMAL | VF_TEXCOORDS, 2, 1}, 44, 5, 12, 24, 36},
        {{VF_POSITION | VF_NORMAL | VF_DIFFUSE | VF_SPECULAR | VF_TEXCOORDS | VF_TANGENT | VF_BINORMAL, 0, 3},
         12 + 12 + 4 + 4 + 24 + 12 + 12, 9, -1, 12, 32},
        {{VF_POSITION, 3, 0}, 24, 2, 12, -1, -1},
        {{0, 0, 0}, 0, 0, -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.flags.GetStride(), c.stride);
        EXPECT_EQ(c.flags.GetElementCount(), c.elements);
        EXPECT_EQ(c.flags.OffsetOfBlendWeights(), c.weightsAt);
        EXPECT_EQ(c.flags.OffsetOfNormal(), c.normalAt);
        EXPECT_EQ(c.flags.OffsetOfTexCoords(), c.texAt);
    }
}

// The accepted float differs by 0.000005 and the refused ones by 0.00002, so the tolerance lies
// between them. The colour is compared as a whole word: a difference of one in its lowest byte is
// enough to make the vertices unequal.
TEST(VertexFormatTest, VerticesCompareFloatsWithinTheToleranceAndWordsExactly) {
    const T_VertexFlags flags(VF_POSITION | VF_DIFFUSE | VF_TEXCOORDS, 0, 1);
    struct V {
        float x, y, z;
        std::uint32_t color;
        float u, v;
    };
    const V base{1.0f, 2.0f, 3.0f, 0xFF00FF00u, 0.5f, 0.25f};
    struct Case {
        V other;
        bool equal;
    };
    const Case cases[] = {
        {base, true},
        {{1.000005f, 2.0f, 3.0f, 0xFF00FF00u, 0.5f, 0.25f}, true},
        {{1.00002f, 2.0f, 3.0f, 0xFF00FF00u, 0.5f, 0.25f}, false},
        {{1.0f, 2.0f, 3.0f, 0xFF00FF01u, 0.5f, 0.25f}, false},
        {{1.0f, 2.0f, 3.0f, 0xFF00FF00u, 0.5f, 0.25002f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(flags.CompareVertices(&base, &c.other), c.equal);
    // Only the layout's bytes count: what follows the vertex is not looked at.
    const T_VertexFlags positionOnly(VF_POSITION, 0, 0);
    // Case 3 differs from base in colour alone, which lies behind the 12 position bytes.
    EXPECT_TRUE(positionOnly.CompareVertices(&base, &cases[3].other));
}

// The old bits 0x08, 0x10 and 0x20 each move up one place, while 0x07, 0x40 and 0x80 stay. So 0x3F
// splits into 0x07 and 0x38, and becomes 0x07 + 0x70 = 0x77. In 0x60 the moved 0x20 lands on the
// 0x40 already there, which leaves 0x40. Bit 0x100 is dropped.
TEST(VertexFormatTest, Version410FlagWordsMoveThreeBits) {
    struct Case {
        std::uint32_t old, now;
    };
    const Case cases[] = {{0x09, 0x11}, {0x01, 0x01}, {0x10, 0x20}, {0x20, 0x40}, {0x60, 0x40},
                          {0xC7, 0xC7}, {0x3F, 0x77}, {0x100, 0x00}};
    for (const Case& c : cases) EXPECT_EQ(ConvertVertexFlags410(c.old), c.now) << std::hex << c.old;
}

// A format holds up to four streams, numbered 0 to 3, so index 4 is refused. Combining ORs the
// flags and adds the counts: 2 + 1 weights and 0 + 2 texture sets.
TEST(VertexFormatTest, FormatsCombineCompareAndCopyTheirStreams) {
    T_VertexFormat a(T_VertexFlags(VF_POSITION, 2, 0));
    EXPECT_EQ(a.GetStreamCount(), 1);
    EXPECT_TRUE(a.SetStream(3, T_VertexFlags(VF_TEXCOORDS, 1, 2)));
    EXPECT_FALSE(a.SetStream(4, T_VertexFlags(VF_NORMAL, 0, 0)));
    EXPECT_EQ(a.GetCombinedFlags(), T_VertexFlags(VF_POSITION | VF_TEXCOORDS, 3, 2));
    // Stream 0 has 12 + 8 = 20 bytes; stream 3 adds one weight of 4 and two sets of 8.
    EXPECT_EQ(a.GetStride(), 20 + 4 + 16);
    T_VertexFormat b;
    b = a;
    EXPECT_EQ(b.GetStreamCount(), 0);  // assignment copies the streams only
    EXPECT_TRUE(a == b);
    // A changed set count in a single stream is enough to break equality.
    b.SetStream(3, T_VertexFlags(VF_TEXCOORDS, 1, 3));
    EXPECT_FALSE(a == b);
    b.Clear();
    EXPECT_EQ(b.GetStream(0), nullptr);
    EXPECT_FALSE(a == b);
}

// Turns a declaration into text so that a mismatch prints readably. Each element ends with a
// space, the last one too, so the expected strings need that trailing space.
std::string Describe(const std::vector<D3DVERTEXELEMENT9>& elements) {
    std::string out;
    for (const D3DVERTEXELEMENT9& e : elements)
        out += std::to_string(e.Stream) + ":" + std::to_string(e.Offset) + ":" + std::to_string(e.Type) + ":" +
               std::to_string(e.Method) + ":" + std::to_string(e.Usage) + ":" + std::to_string(e.UsageIndex) + " ";
    return out;
}

TEST(VertexFormatTest, FixedFunctionCodesGiveDeclarations) {
    // stream:offset:type:method:usage:index; the end element is 255:0:17:0:0:0.
    struct Case {
        DWORD fvf;
        std::string elements;
    };
    // Each offset is the sum of the sizes before it. In the first case the position fills bytes 0
    // to 11, the colour 12 to 15, and the texture set starts at 16. A transformed position has
    // four floats, which puts the next element at 16 instead of 12.
    const Case cases[] = {
        {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, "0:0:2:0:0:0 0:12:4:0:10:0 0:16:1:0:5:0 255:0:17:0:0:0 "},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, "0:0:3:0:9:0 0:16:4:0:10:0 0:20:4:0:10:1 255:0:17:0:0:0 "},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2, "0:0:2:0:0:0 0:12:2:0:3:0 0:24:1:0:5:0 0:32:1:0:5:1 255:0:17:0:0:0 "},
        // two betas, the last one holding the blend indices
        {D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL,
         "0:0:2:0:0:0 0:12:0:0:1:0 0:16:5:0:2:0 0:20:2:0:3:0 255:0:17:0:0:0 "},
        {D3DFVF_XYZB3, "0:0:2:0:0:0 0:12:2:0:1:0 255:0:17:0:0:0 "},
        {D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE, "0:0:2:0:0:0 0:12:0:0:4:0 0:16:4:0:10:0 255:0:17:0:0:0 "},
        {0, "255:0:17:0:0:0 "},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(BuildDeclarationFromFVF(c.fvf)), c.elements) << std::hex << c.fvf;
}

TEST(VertexFormatTest, DeclarationsFromCodesAgreeWithTheFlagsStrideForEveryPlainCode) {
    // Codes whose layout both descriptions share: the declaration ends where the flags' stride does.
    for (DWORD position : {D3DFVF_XYZ, D3DFVF_XYZB1, D3DFVF_XYZB2, D3DFVF_XYZB4})
        for (DWORD extra : {0u, D3DFVF_NORMAL, D3DFVF_DIFFUSE, D3DFVF_SPECULAR | D3DFVF_TEX3})
            for (DWORD sets : {0u, D3DFVF_TEX1, D3DFVF_TEX2}) {
                // The texture count is a number in a masked field, not a set of flags, so ORing
                // two counts would not add them. When extra brings its own count, sets is left
                // out.
                const DWORD fvf = position | extra | ((extra & D3DFVF_TEXCOUNT_MASK) ? 0 : sets);
                T_VertexFlags flags;
                flags.SetFromFVF(fvf);
                const std::vector<D3DVERTEXELEMENT9> elements = BuildDeclarationFromFVF(fvf);
                // At least one real element and the end marker must exist, or the unsigned size()
                // - 2 below would wrap or pick nothing useful.
                ASSERT_GE(elements.size(), 2u);
                // The end marker is last, so the final real element sits one before it. For XYZB2
                // with a normal and one texture set, that element starts at 12 + 8 + 12 = 32 and
                // is 8 bytes long, matching a stride of 40.
                const D3DVERTEXELEMENT9& last = elements[elements.size() - 2];
                EXPECT_EQ(last.Offset + D3DDeclTypeSize(last.Type), static_cast<UINT>(flags.GetStride()))
                    << std::hex << fvf;
                // The end marker is not a vertex element, hence the minus one.
                EXPECT_EQ(static_cast<int>(elements.size()) - 1, flags.GetElementCount()) << std::hex << fvf;
            }
}

}  // namespace
