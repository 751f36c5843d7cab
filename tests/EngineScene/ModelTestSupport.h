// Small object trees and meshes for the model tests, built in memory for every vertex layout.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/CollisionMesh.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/ModelWriter.h"
#include "Platform/D3D9/D3D9.h"

namespace modeltest {

// The vertex word as a file of that version stores it, and the layout it stands for.
struct Layout {
    // Holds a D3DFVF code up to version 409, the older bit set at 410, and the VF_ flags
    // themselves in later versions, so it means nothing without the version it was made for.
    std::uint32_t word;
    T_VertexFlags flags;
};

// variant 0: position, normal, one texture set (with tangents from 410 on); variant 1: the
// richest layout of the version.
inline Layout LayoutFor(int version, int variant) {
    Layout layout{};
    if (version <= 409) {
        layout.word = variant == 0 ? (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1)
                                   : (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2);
        layout.flags.SetFromFVF(layout.word);
    } else if (version == 410) {
        // Older bits: 0x08 texture sets, 0x10 tangent, 0x20 binormal.
        layout.word = variant == 0 ? (0x01u | 0x02u | 0x08u | 0x10u) : (0x01u | 0x02u | 0x04u | 0x08u | 0x10u | 0x20u);
        // The 410 word tells only that texture sets are there, not how many, so their number is
        // passed separately: 1 for variant 0, 2 for variant 1.
        layout.flags = T_VertexFlags(ConvertVertexFlags410(layout.word), 0, variant == 0 ? 1 : 2);
    } else {
        layout.flags = variant == 0 ? T_VertexFlags(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT, 0, 1)
                                    : T_VertexFlags(VF_POSITION | VF_NORMAL | VF_DIFFUSE | VF_TEXCOORDS |
                                                        VF_TANGENT | VF_BINORMAL | VF_BLENDINDICES,
                                                    2, 3);
        // Here the word is taken from the flags, the reverse of the branches above, where the
        // flags are worked out from the word.
        layout.word = layout.flags.flags;
    }
    return layout;
}

// A mesh of vertexCount vertices with recognisable bytes; indexed lists, or strips without
// indices.
inline TRefPtr<C_Mesh> MakeMesh(int version, int variant, std::uint32_t vertexCount, bool indexed, int seed) {
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    const Layout layout = LayoutFor(version, variant);
    std::vector<std::uint8_t> data(std::size_t{vertexCount} * layout.flags.GetStride());
    // The pattern depends on position and seed, so moved or mixed-up bytes show in a comparison.
    // With seed 1 it runs 1, 14, 27 and so on; byte 20 would be 261 and is stored as 5.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13 + seed);
    mesh->SetVertices(layout.word, layout.flags, vertexCount, std::move(data));
    if (indexed) {
        std::vector<std::uint16_t> indices;
        // Each triangle starts one vertex after the last: four vertices give 0 1 2, 1 2 3. Fewer
        // than three vertices give no index at all.
        for (std::uint32_t i = 0; i + 2 < vertexCount; ++i)
            for (std::uint32_t k = 0; k < 3; ++k) indices.push_back(static_cast<std::uint16_t>((i + k) % vertexCount));
        // The triangle count must be read before the next line moves the indices away.
        mesh->SetHead(1, static_cast<std::uint16_t>(indices.size() / 3), static_cast<std::uint16_t>(seed & 2));
        mesh->SetIndices(std::move(indices));
    } else {
        // A strip of n vertices makes n - 2 triangles, so 5 give 3. The subtraction is unsigned
        // and would wrap for fewer than two vertices.
        mesh->SetHead(2, static_cast<std::uint16_t>(vertexCount - 2), 0x10);
    }
    T_MeshMaterialDesc material;
    material.value = 0x1234u + static_cast<std::uint32_t>(seed);
    material.flagWord = static_cast<std::uint32_t>(seed & 1);
    // One texture entry for each kind from 0 to 3, with the last bytes 0, 7, 14 and 255. Seed 1
    // names them tex1_0.dds to tex1_3.dds, so meshes of different seeds differ in their textures
    // too.
    for (std::uint32_t kind = 0; kind < 4; ++kind)
        material.entries.push_back({kind, "tex" + std::to_string(seed) + "_" + std::to_string(kind) + ".dds", "",
                                    static_cast<std::uint8_t>(kind == 3 ? 255 : kind * 7)});
    mesh->SetMaterialDesc(material);
    return mesh;
}

// A flat square of side size at z = 0. The first group splits it into two triangles along the
// diagonal 0-2; the second holds a polygon without any vertices, so the empty list is covered as
// well.
inline TRefPtr<C_CollisionMesh> MakeCollisionMesh(float size) {
    std::vector<vector3<float>> vertices = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
    std::vector<vector3<float>> vectors = {{0, 0, 1}};
    std::vector<T_CollisionGroup> groups(2);
    groups[0].kind = 3;
    groups[0].polygons = {{7, {0, 1, 2}}, {8, {0, 2, 3}}};
    groups[1].kind = 1;
    groups[1].polygons = {{9, {}}};
    return C_CollisionMesh::Create(1, 42, std::move(vertices), std::move(vectors), std::move(groups));
}

// The rotation is about the y axis. The remaining parts get fixed, mostly unequal values, so a
// part that is lost or swapped is noticed.
inline T_AffineParts Parts(float x, float y, float z, float angle) {
    T_AffineParts parts;
    parts.t = {x, y, z};
    parts.q.FromAxisAngle({0.0f, 1.0f, 0.0f}, angle);
    parts.u = {0.25f, 0.5f, 0.125f, 0.75f};
    parts.k = {1.5f, 2.0f, 0.5f};
    parts.f = -1.0f;
    return parts;
}

// Returns the concrete type rather than the base, so that callers can still add meshes or a
// collision mesh before handing the object to a tree.
template <class T>
std::unique_ptr<T> Make(const char* name, const T_AffineParts& parts) {
    auto object = std::make_unique<T>();
    object->SetName(name);
    object->SetAffineParts(parts);
    return object;
}

inline std::unique_ptr<CDynamicMeshObject> MeshObject(const char* name, int version, int meshes, int seed) {
    auto object = Make<CDynamicMeshObject>(name, Parts(1.0f + seed, 2.0f, -3.0f, 0.5f));
    // Even meshes are indexed lists in variant 0, odd ones strips in variant 1. Three meshes from
    // seed 1 have 4, 5 and 6 vertices and seeds 1, 2 and 3.
    for (int i = 0; i < meshes; ++i) object->AddMesh(MakeMesh(version, i % 2, 4 + i, i % 2 == 0, seed + i));
    object->SetMeshBox({1.0f, 2.0f, 3.0f}, {-1.0f, -0.5f, -0.25f});
    return object;
}

inline std::unique_ptr<CDynamicCollisionObject> CollisionObject(const char* name, int version, int seed) {
    auto object = Make<CDynamicCollisionObject>(name, Parts(0.5f, 1.0f + seed, 1.5f, 1.0f));
    object->AddMesh(MakeMesh(version, 1, 5, true, seed));
    object->SetMeshBox({2.0f, 2.0f, 2.0f}, {-2.0f, 0.0f, -2.0f});
    object->SetCollisionMesh(MakeCollisionMesh(2.0f + seed));
    return object;
}

// A tank-like tree of every class: root (2) > hull (5) > turret (7) > barrel (2), and hull > hatch (5).
inline std::unique_ptr<CDynamicObject> Tree(int version) {
    auto root = Make<CDynamicObject>("root", Parts(10.0f, 0.0f, 5.0f, 0.25f));
    auto hull = MeshObject("hull", version, 3, 1);
    auto turret = CollisionObject("turret", version, 2);
    // Children are attached from the leaves up: once turret and hull have been moved into their
    // parents, these local pointers are null.
    turret->AddChild(Make<CDynamicObject>("barrel", Parts(0.0f, 0.5f, 2.0f, -0.5f)));
    hull->AddChild(std::move(turret));
    hull->AddChild(MeshObject("hatch", version, 1, 3));
    root->AddChild(std::move(hull));
    return root;
}

inline std::string Bytes(const CModelWriter& writer) { return writer.GetBytes(); }

inline CModelFileReader::ObjectList ReadBytes(const std::string& bytes) {
    CMemoryModelStream stream(bytes.data(), bytes.size(), "test.e3d");
    return CModelFileReader::Read(stream, "Data\\Textures\\");
}

// The reader's objects written again, in file order.
inline std::string Rewrite(const CModelFileReader::ObjectList& objects, int version) {
    CModelWriter writer(version);
    // The list is walked from its end because the reader's order is the reverse of the file's:
    // objects listed as C, B, A are written A, B, C.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) writer.AddObject(**it);
    return writer.GetBytes();
}

}  // namespace modeltest
