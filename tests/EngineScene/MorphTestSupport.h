// Morph objects built in memory: frames of one quad in the morph vertex layout, written by the
// model writer and read back by the model reader.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/MorphObject.h"

namespace morphtest {

constexpr int kVersion = 411;
const T_VertexFlags kMorphFlags(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT | VF_BINORMAL, 0, 1);

struct MorphVertex {
    float p[3], n[3], uv[2], t[3], b[3];
};
static_assert(sizeof(MorphVertex) == CMorphObject::kVertexSize);

// The square (x0, y0)-(x1, y1) at depth z as an indexed list of two triangles; vertices past the
// fourth repeat the first corner. flags replaces the layout when given.
inline TRefPtr<C_Mesh> FrameMesh(float x0, float y0, float x1, float y1, std::uint32_t vertexCount = 4,
                                 const T_VertexFlags* flags = nullptr, float z = 0.5f) {
    const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    std::vector<MorphVertex> vertices;
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        const float* c = corners[i < 4 ? i : 0];
        vertices.push_back({{c[0], c[1], z}, {0, 0, -1}, {c[0], c[1]}, {1, 0, 0}, {0, 1, 0}});
    }
    const T_VertexFlags layout = flags ? *flags : kMorphFlags;
    std::vector<std::uint8_t> bytes(std::size_t{vertexCount} * layout.GetStride());
    std::memcpy(bytes.data(), vertices.data(), std::min(bytes.size(), vertices.size() * sizeof(MorphVertex)));
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetHead(1, 2, 0);
    mesh->SetVertices(layout.flags, layout, vertexCount, std::move(bytes));
    mesh->SetIndices({0, 1, 2, 0, 2, 3});
    return mesh;
}

// A frame child carrying one mesh (none when mesh is null).
inline std::unique_ptr<CDynamicMeshObject> Frame(const std::string& name, TRefPtr<C_Mesh> mesh) {
    auto frame = std::make_unique<CDynamicMeshObject>();
    frame->SetName(name.c_str());
    if (mesh) frame->AddMesh(std::move(mesh));
    frame->SetMeshBox({1, 1, 1}, {-1, -1, -1});
    return frame;
}

// A morph whose frames are named by the names, each a quad moved right by 0.1 per frame.
inline std::unique_ptr<CMorphObject> Morph(const char* name, const std::vector<std::string>& frameNames) {
    auto morph = std::make_unique<CMorphObject>();
    morph->SetName(name);
    float x = 0.0f;
    for (const std::string& frameName : frameNames) {
        morph->AddChild(Frame(frameName, FrameMesh(x - 0.1f, -0.1f, x + 0.1f, 0.1f)));
        x += 0.1f;
    }
    return morph;
}

// "base (MORPH:c,f)" for cycle c frames 0..count-1.
inline std::vector<std::string> CycleNames(int cycle, int count, int loopFrame = -1) {
    std::vector<std::string> names;
    for (int f = 0; f < count; ++f)
        names.push_back("frame (MORPH:" + std::to_string(cycle) + "," + std::to_string(f) +
                        (f == loopFrame ? ",1)" : ")"));
    return names;
}

// The file of one object; empty when the writer refused it.
inline std::string FileOf(const CDynamicObject& object) {
    CModelWriter writer(kVersion);
    writer.AddObject(object);
    return writer.IsValid() ? writer.GetBytes() : std::string();
}

inline CModelFileReader::ObjectList ReadBytes(const std::string& bytes) {
    CMemoryModelStream stream(bytes.data(), bytes.size(), "morph.e3d");
    return CModelFileReader::Read(stream, "Tex\\");
}

// The morph written and read back; null when the reader refused it.
inline std::unique_ptr<CMorphObject> RoundTrip(const CDynamicObject& object) {
    CModelFileReader::ObjectList objects = ReadBytes(FileOf(object));
    if (objects.size() != 1 || objects[0]->GetObjectType() != OBJ_MORPH) return nullptr;
    return std::unique_ptr<CMorphObject>(static_cast<CMorphObject*>(objects[0].release()));
}

}  // namespace morphtest
