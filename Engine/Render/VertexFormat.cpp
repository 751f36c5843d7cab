/*
 * Describes what a vertex contains and derives sizes, offsets, comparisons and Direct3D element
 * lists from it. T_VertexFlags covers one stream with attribute bits plus counts of weights and
 * texture sets; T_VertexFormat gathers optional streams and sums them up. Stride, offsets and
 * comparison all assume one fixed attribute order, so a change to that order or to a size has to
 * be made in all of them together. Fixed-function codes can be turned into such flags or directly
 * into a declaration.
 */
#include "Engine/Render/VertexFormat.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kVertexTolerance = 0.00001f;

// Moves both pointers past what it reads, so the next check starts at the next attribute. After a
// mismatch they stop partway, which is harmless because the comparison ends there. The negated
// test also makes NaN count as different, even from itself.
bool FloatsClose(const std::uint8_t*& a, const std::uint8_t*& b, int count) {
    for (int i = 0; i < count; ++i) {
        float x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        a += 4;
        b += 4;
        if (!(std::fabs(x - y) < kVertexTolerance)) return false;
    }
    return true;
}

// Packed colours and blend indices are compared bit for bit; a float tolerance has no meaning for
// them.
bool WordsEqual(const std::uint8_t*& a, const std::uint8_t*& b) {
    const bool same = std::memcmp(a, b, 4) == 0;
    a += 4;
    b += 4;
    return same;
}

}  // namespace

void T_VertexFlags::SetFromFVF(DWORD fvf) {
    flags = 0;
    if (fvf & D3DFVF_POSITION_MASK) flags |= VF_POSITION;
    // Only the three-bit position field counts weights: the homogeneous-position bit above it
    // would otherwise turn into hundreds of weights.
    const int field = static_cast<int>((fvf >> 1) & 7u);
    // Field values 1 and 2 are positions without weights, and 3 to 7 stand for one to five:
    // D3DFVF_XYZB3 is 0x00A, field 5, hence 3 weights.
    blendWeights = static_cast<std::uint8_t>(field > 2 ? field - 2 : 0);
    if (fvf & D3DFVF_NORMAL) flags |= VF_NORMAL;
    texCoords = static_cast<std::uint8_t>((fvf >> 8) & 15u);
    if (texCoords) flags |= VF_TEXCOORDS;
    if (fvf & D3DFVF_DIFFUSE) flags |= VF_DIFFUSE;
    if (fvf & D3DFVF_SPECULAR) flags |= VF_SPECULAR;
}

// Weights and texture sets enter by their counts, not by a flag bit. Position, normal and one
// texture set give 12 + 12 + 8 = 32 bytes.
int T_VertexFlags::GetStride() const {
    int stride = 0;
    if (flags & VF_POSITION) stride += 12;
    stride += 4 * blendWeights;
    if (HasBlendIndices()) stride += 4;
    if (flags & VF_NORMAL) stride += 12;
    if (flags & VF_DIFFUSE) stride += 4;
    if (flags & VF_SPECULAR) stride += 4;
    stride += 8 * texCoords;
    if (flags & VF_TANGENT) stride += 12;
    if (flags & VF_BINORMAL) stride += 12;
    return stride;
}

int T_VertexFlags::GetElementCount() const {
    int count = 0;
    if (flags & VF_POSITION) ++count;
    if (blendWeights) count += HasBlendIndices() ? 2 : 1;
    if (flags & VF_NORMAL) ++count;
    if (flags & VF_DIFFUSE) ++count;
    if (flags & VF_SPECULAR) ++count;
    count += texCoords;
    if (flags & VF_TANGENT) ++count;
    if (flags & VF_BINORMAL) ++count;
    return count;
}

int T_VertexFlags::OffsetOfBlendWeights() const {
    // Absence is -1 because 0 is a real offset, the one used when the layout has no position.
    if (!blendWeights) return -1;
    return (flags & VF_POSITION) ? 12 : 0;
}

int T_VertexFlags::OffsetOfNormal() const {
    if (!(flags & VF_NORMAL)) return -1;
    return ((flags & VF_POSITION) ? 12 : 0) + 4 * blendWeights + (HasBlendIndices() ? 4 : 0);
}

int T_VertexFlags::OffsetOfTexCoords() const {
    if (!texCoords) return -1;
    // With position, 3 weights, blend indices, normal and diffuse, the sum is 12 + 12 + 4 + 12 + 4
    // = 44.
    int at = ((flags & VF_POSITION) ? 12 : 0) + 4 * blendWeights + (HasBlendIndices() ? 4 : 0);
    if (flags & VF_NORMAL) at += 12;
    if (flags & VF_DIFFUSE) at += 4;
    if (flags & VF_SPECULAR) at += 4;
    return at;
}

bool T_VertexFlags::CompareVertices(const void* first, const void* second) const {
    const auto* a = static_cast<const std::uint8_t*>(first);
    const auto* b = static_cast<const std::uint8_t*>(second);
    // Each flag is tested before its compare call, so the pointers advance only over attributes
    // the vertex really has. Reordering these lines would compare the wrong bytes.
    if ((flags & VF_POSITION) && !FloatsClose(a, b, 3)) return false;
    if (blendWeights && !FloatsClose(a, b, blendWeights)) return false;
    if (HasBlendIndices() && !WordsEqual(a, b)) return false;
    if ((flags & VF_NORMAL) && !FloatsClose(a, b, 3)) return false;
    if ((flags & VF_DIFFUSE) && !WordsEqual(a, b)) return false;
    if ((flags & VF_SPECULAR) && !WordsEqual(a, b)) return false;
    if (texCoords && !FloatsClose(a, b, 2 * texCoords)) return false;
    if ((flags & VF_TANGENT) && !FloatsClose(a, b, 3)) return false;
    if ((flags & VF_BINORMAL) && !FloatsClose(a, b, 3)) return false;
    return true;
}

std::uint32_t ConvertVertexFlags410(std::uint32_t oldFlags) {
    // Moved bits are read from oldFlags, never from the result, so none is shifted twice: 0x38
    // becomes 0x70. Bits above 0x80 are dropped, and 0x08 is never set in the result.
    std::uint32_t flags = oldFlags & (0x01u | 0x02u | 0x04u | 0x40u | 0x80u);
    if (oldFlags & 0x08u) flags |= 0x10u;
    if (oldFlags & 0x10u) flags |= 0x20u;
    if (oldFlags & 0x20u) flags |= 0x40u;
    return flags;
}

T_VertexFormat::T_VertexFormat(const T_VertexFlags& stream0) {
    m_streams[0] = stream0;
    m_streamCount = 1;
}

// m_streamCount keeps the value the target had. Code that walks GetStreamCount, as BuildElements
// does, must not rely on an assigned copy.
T_VertexFormat& T_VertexFormat::operator=(const T_VertexFormat& other) {
    m_streams = other.m_streams;
    return *this;
}

void T_VertexFormat::Clear() {
    for (auto& stream : m_streams) stream.reset();
    m_streamCount = 0;
}

bool T_VertexFormat::SetStream(int index, const T_VertexFlags& flags) {
    if (index < 0 || index >= kStreams) return false;
    // Fills the slot without touching m_streamCount; GetStride and GetCombinedFlags look at the
    // slots themselves and so include it.
    m_streams[index] = flags;
    return true;
}

const T_VertexFlags* T_VertexFormat::GetStream(int index) const {
    if (index < 0 || index >= kStreams || !m_streams[index]) return nullptr;
    return &*m_streams[index];
}

T_VertexFlags T_VertexFormat::GetCombinedFlags() const {
    T_VertexFlags combined;
    for (const auto& stream : m_streams) {
        if (!stream) continue;
        combined.flags |= stream->flags;
        // Bits are merged but counts are added: two streams with one texture set each combine to
        // two sets.
        combined.blendWeights = static_cast<std::uint8_t>(combined.blendWeights + stream->blendWeights);
        combined.texCoords = static_cast<std::uint8_t>(combined.texCoords + stream->texCoords);
    }
    return combined;
}

int T_VertexFormat::GetStride() const {
    int stride = 0;
    for (const auto& stream : m_streams)
        if (stream) stride += stream->GetStride();
    return stride;
}

std::vector<D3DVERTEXELEMENT9> BuildDeclarationFromFVF(DWORD fvf) {
    std::vector<D3DVERTEXELEMENT9> elements;
    WORD offset = 0;
    auto add = [&](BYTE type, BYTE usage, BYTE index, WORD size) {
        elements.push_back(D3DVERTEXELEMENT9{0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<WORD>(offset + size);
    };
    // The position bits form one field: its value says which position and how many betas follow.
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    int betas = 0;
    // The two four-float positions are told apart first; the remaining codes have a 12-byte
    // position, with or without betas.
    if (position == D3DFVF_XYZRHW) {
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0, 16);
    } else if (position == D3DFVF_XYZW) {
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16);
    } else if (position != 0) {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
        // The beta codes lie 2 apart, starting 2 above D3DFVF_XYZRHW: D3DFVF_XYZB3 gives (10 - 4)
        // / 2 = 3.
        if (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5) betas = static_cast<int>((position - D3DFVF_XYZRHW) / 2);
    }
    // The last beta holds the blend indices when the code says so.
    const bool packedIndices = betas > 0 && (fvf & D3DFVF_LASTBETA_UBYTE4);
    // D3DFVF_XYZB3 with the packed-index bit leaves 2 weights, a FLOAT2 at offset 12, and puts the
    // indices at 20.
    const int weights = packedIndices ? betas - 1 : betas;
    if (weights > 0) {
        const int first = weights > 4 ? 4 : weights;
        add(static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + first - 1), D3DDECLUSAGE_BLENDWEIGHT, 0, static_cast<WORD>(4 * first));
        // At most five betas exist, so a single float is enough for what the first element cannot
        // hold.
        if (weights > 4) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_BLENDWEIGHT, 1, 4);
    }
    if (packedIndices) add(D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0, 4);
    if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0, 4);
    if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    const int sets = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    for (int i = 0; i < sets; ++i) add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i), 8);
    elements.push_back(D3DDECL_END());
    return elements;
}
