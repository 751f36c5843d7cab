// Fuzzes the model-geometry readers on arbitrary bytes from memory: vertex blocks of every head
// layout, index blocks and collision meshes. No device is made, so regions are allocated but never
// filled; what is checked is that reads stay inside the input, that failures give nothing back,
// and that nothing stays allocated once the results are dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Engine/Render/CollisionMesh.h"
#include "Engine/Render/IndexBuffer.h"
#include "Engine/Render/VertexBuffer.h"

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
