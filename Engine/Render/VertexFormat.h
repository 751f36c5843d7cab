// Vertex layouts: one stream's attributes (T_VertexFlags) and a format of up to four streams
// (T_VertexFormat), with strides, element counts, vertex comparison and the conversions from
// fixed-function vertex codes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/D3D9/D3D9.h"

enum : std::uint32_t {
    VF_POSITION = 0x01,      // 3 floats
    VF_NORMAL = 0x02,        // 3 floats
    VF_DIFFUSE = 0x04,       // 32-bit colour
    VF_SPECULAR = 0x08,      // 32-bit colour
    VF_TEXCOORDS = 0x10,     // 2 floats per set (count in texCoords)
    VF_TANGENT = 0x20,       // 3 floats
    VF_BINORMAL = 0x40,      // 3 floats
    VF_BLENDINDICES = 0x80,  // 4 bytes, only together with blend weights
};

// Highest counts a vertex block of a file may carry: the declaration types end at four weights,
// and the device has eight texture-coordinate sets.
constexpr int kMaxBlendWeights = 4;
constexpr int kMaxTexCoordSets = 8;

// One stream's layout. A vertex holds, in this order: position, blend weights, blend indices,
// normal, diffuse, specular, texture-coordinate sets, tangent, binormal.
struct T_VertexFlags {
    std::uint32_t flags = 0;
    std::uint8_t blendWeights = 0;
    std::uint8_t texCoords = 0;

    T_VertexFlags() = default;
    T_VertexFlags(std::uint32_t f, std::uint8_t weights, std::uint8_t sets) : flags(f), blendWeights(weights), texCoords(sets) {}

    void SetFromFVF(DWORD fvf);
    int GetStride() const;
    int GetElementCount() const;
    bool HasBlendIndices() const { return (flags & VF_BLENDINDICES) && blendWeights > 0; }
    // Byte offsets of the elements inside one vertex (-1 when absent).
    int OffsetOfBlendWeights() const;
    int OffsetOfNormal() const;
    int OffsetOfTexCoords() const;
    // Floats within 0.00001, colours and blend indices bit for bit.
    bool CompareVertices(const void* a, const void* b) const;

    friend bool operator==(const T_VertexFlags& a, const T_VertexFlags& b) {
        return a.flags == b.flags && a.blendWeights == b.blendWeights && a.texCoords == b.texCoords;
    }
};
static_assert(sizeof(T_VertexFlags) == 8);

// The flag word of older (version 410) model files in today's bits.
std::uint32_t ConvertVertexFlags410(std::uint32_t oldFlags);

class T_VertexFormat {
public:
    static constexpr int kStreams = 4;

    T_VertexFormat() = default;
    explicit T_VertexFormat(const T_VertexFlags& stream0);
    T_VertexFormat(const T_VertexFormat& other) = default;
    // Copies the four records; this format's stream count stays as it was.
    T_VertexFormat& operator=(const T_VertexFormat& other);

    void Clear();
    bool SetStream(int index, const T_VertexFlags& flags);
    const T_VertexFlags* GetStream(int index) const;
    int GetStreamCount() const { return m_streamCount; }
    void SetStreamCount(int count) { m_streamCount = static_cast<std::uint8_t>(count); }

    // OR of the flag words, counts summed over the streams.
    T_VertexFlags GetCombinedFlags() const;
    int GetStride() const;

    // The sharing key of buffers and declarations; the stream count is not compared.
    friend bool operator==(const T_VertexFormat& a, const T_VertexFormat& b) { return a.m_streams == b.m_streams; }

private:
    std::array<std::optional<T_VertexFlags>, kStreams> m_streams;
    std::uint8_t m_streamCount = 0;
};

// The declaration of a fixed-function vertex code, in stream 0, ending with the end element.
std::vector<D3DVERTEXELEMENT9> BuildDeclarationFromFVF(DWORD fvf);
