// Fuzzes the model-geometry readers on arbitrary bytes from memory: vertex blocks of every head
// layout, index blocks and collision meshes, with rays fired at the meshes. No device is made, so
// regions are allocated but never filled; what is checked is that reads stay inside the input,
// that failures give nothing back, and that nothing stays allocated once the results are dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Render/CollisionMesh.h"
#include "Engine/Render/IndexBuffer.h"
#include "Engine/Render/VertexBuffer.h"
#include "FuzzSupport.h"

namespace {

using fuzzsupport::PutLE16;
using fuzzsupport::PutLE32;

// A vertex block of the given head layout, then an index block over its vertices.
std::string MeshRecord(int version, const T_VertexFlags& flags, std::uint32_t vertices) {
    std::string out;
    PutLE32(out, vertices);
    if (version <= 409) {
        PutLE32(out, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    } else {
        PutLE32(out, flags.flags);
        out.push_back(static_cast<char>(flags.blendWeights));
        out.push_back(static_cast<char>(flags.texCoords));
    }
    const std::size_t bytes = static_cast<std::size_t>(flags.GetStride()) * vertices;
    for (std::size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>(i % 4 == 3 ? 0x3F : i * 7));
    const std::uint32_t indices = (vertices - 2) * 3;
    PutLE32(out, indices);
    for (std::uint32_t i = 0; i < indices; ++i) PutLE16(out, i % vertices);
    return out;
}

// A collision mesh: a square of two triangles, one normal, one group.
std::string CollisionRecord() {
    std::string out;
    out.push_back(1);
    PutLE16(out, 4);
    PutLE16(out, 1);
    PutLE16(out, 1);
    PutLE16(out, 7);
    const float points[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1};
    for (float f : points) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        PutLE32(out, bits);
    }
    out.push_back(2);
    PutLE16(out, 2);
    for (int t = 0; t < 2; ++t) {
        out.push_back(3);
        PutLE16(out, static_cast<std::uint32_t>(t));
        PutLE16(out, 0);
        PutLE16(out, 1 + t);
        PutLE16(out, 2 + t);
    }
    return out;
}

// Hand-built records of every head layout (no geometry writer exists: models come as files).
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    T_VertexFlags fvf;
    fvf.SetFromFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    const T_VertexFlags today(VF_POSITION | VF_NORMAL | VF_DIFFUSE | VF_TEXCOORDS, 0, 1);
    const T_VertexFlags skinned(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_BLENDINDICES | VF_TANGENT, 2, 2);
    for (int selector = 0; selector < 5; ++selector) {
        const int version = selector == 0 ? 300 : selector == 1 ? 409 : selector == 2 ? 410 : selector == 3 ? 411 : 499;
        const char prefix = static_cast<char>(selector);
        seeds.Add("mesh-" + std::to_string(version), std::string_view(&prefix, 1),
                  MeshRecord(version, version <= 409 ? fvf : today, 4));
        if (version >= 411)
            seeds.Add("skinned-" + std::to_string(version), std::string_view(&prefix, 1),
                      MeshRecord(version, skinned, 5));
    }
    seeds.Add("collision", "\x80", CollisionRecord());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const int kVersions[] = {300, 409, 410, 411, 499};
    const int version = kVersions[data[0] % 5];
    const bool collisionFirst = data[0] & 0x80;
    const std::uint8_t* input = data + 1;
    const std::size_t length = size - 1;

    CMemoryReader reader(input, length);
    if (collisionFirst) {
        TRefPtr<C_CollisionMesh> mesh = C_CollisionMesh::Load(reader);
        if (reader.GetPosition() > length) std::abort();
        if (mesh) {
            for (const T_CollisionGroup& group : mesh->GetGroups())
                for (const T_CollisionPolygon& polygon : group.polygons) {
                    for (std::uint16_t index : polygon.indices)
                        if (index >= mesh->GetVertices().size()) std::abort();
                }
            // Rays at the first few vertices from outside and from the middle of them, every flag
            // combination that matters: whatever the geometry, the test answers without faulting.
            const std::vector<vector3<float>>& points = mesh->GetVertices();
            for (std::size_t i = 0; i < points.size() && i < 4; ++i) {
                const vector3<float> from[] = {{10.0f, 20.0f, 30.0f}, points[(i + 1) % points.size()]};
                for (const vector3<float>& origin : from) {
                    const T_Ray ray{points[i] - origin, origin};
                    for (std::uint32_t flags : {0xFFu, 0x1FFu, 0x101u, 0u}) {
                        vector3<float> hit, normal;
                        std::uint16_t attribute = 0xFFFF;
                        if (mesh->RayTest(ray, &hit, &normal, &attribute, flags) && attribute > 0xFF) std::abort();
                    }
                }
            }
        }
    } else {
        // A mesh record's order: vertices, then indices.
        T_SoftVertices soft;
        TRefPtr<CVertexRgn> vertices = CStaticVertexBuffer::ReadVertexBlock(reader, version, &soft);
        if (reader.GetPosition() > length) std::abort();
        if (vertices && soft.data.size() != static_cast<std::size_t>(soft.vertexCount) * soft.flags.GetStride())
            std::abort();
        std::vector<std::uint16_t> softIndices;
        TRefPtr<CIndexRgn> indices = ReadIndexRegion(reader, &softIndices);
        if (reader.GetPosition() > length) std::abort();
        if (indices && softIndices.size() != static_cast<std::size_t>(indices->GetIndexCount())) std::abort();
    }
    if (C_CollisionMesh::ReportRemaining(false) != 0) std::abort();
    if (!CStaticVertexBuffer::GetList().empty() || !CIndexBuffer::GetPool().empty()) std::abort();
    return 0;
}
