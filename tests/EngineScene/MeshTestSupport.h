// Textured quads as meshes of every primitive kind, indexed or not, and mesh records read back
// through the mesh loader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Render/IndexBuffer.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/Render/VertexDecl.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/ModelWriter.h"

namespace meshtest {

// An 8 x 8 top-down TGA of 24 or 32 bits: columns 0-3 `left`, 4-7 `right` (ARGB; alpha is kept at
// 32 bits).
inline std::string TwoColumnTga(std::uint32_t left, std::uint32_t right, int bits) {
    std::string out("\0\0\x02\0\0\0\0\0\0\0\0\0", 12);
    for (int v : {8, 8}) {
        out.push_back(char(v));
        out.push_back('\0');
    }
    out.push_back(char(bits));
    out.push_back(char(bits == 32 ? 0x28 : 0x20));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t c = x < 4 ? left : right;
            for (int shift = 0; shift < bits; shift += 8) out.push_back(char((c >> shift) & 0xFF));
        }
    return out;
}

struct TexVertex {
    float x, y, z, u, v;
};
const T_VertexFlags kTexturedFlags(VF_POSITION | VF_TEXCOORDS, 0, 1);
constexpr int kVersion = 411;

// The square (x0, y0)-(x1, y1) at depth z, texture corners (0, 1) to (1, 0), wound clockwise as
// seen from -z for every kind: a list (1 and unknown kinds), a strip (2) or a fan (3).
inline TRefPtr<C_Mesh> QuadMesh(std::uint8_t kind, bool indexed, float x0 = -0.5f, float y0 = -0.5f, float x1 = 0.5f,
                                float y1 = 0.5f, float z = 0.5f) {
    const TexVertex corners[4] = {{x0, y0, z, 0, 1}, {x0, y1, z, 0, 0}, {x1, y1, z, 1, 0}, {x1, y0, z, 1, 1}};
    std::vector<std::uint16_t> order;
    if (kind == 2) order = {1, 2, 0, 3};
    else if (kind == 3) order = {0, 1, 2, 3};
    else order = {0, 1, 2, 0, 2, 3};
    std::vector<TexVertex> vertices;
    if (indexed) vertices.assign(corners, corners + 4);
    else
        for (std::uint16_t i : order) vertices.push_back(corners[i]);
    std::vector<std::uint8_t> bytes(vertices.size() * sizeof(TexVertex));
    std::memcpy(bytes.data(), vertices.data(), bytes.size());
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetHead(kind, 2, 0);
    mesh->SetVertices(kTexturedFlags.flags, kTexturedFlags, static_cast<std::uint32_t>(vertices.size()),
                      std::move(bytes));
    if (indexed) mesh->SetIndices(order);
    return mesh;
}

// A material description of these entries (kind, file name) under a texture folder.
inline T_MeshMaterialDesc Material(const std::vector<std::pair<std::uint32_t, std::string>>& entries,
                                   std::uint32_t flagWord, const std::string& folder = "") {
    T_MeshMaterialDesc desc;
    desc.flagWord = flagWord;
    for (const auto& [kind, name] : entries) desc.entries.push_back({kind, name, folder + name, 255});
    return desc;
}

// The mesh written as a record of the model file and read back by a new mesh.
inline TRefPtr<C_Mesh> ReadRecord(const C_Mesh& source, const char* textureFolder, bool* loaded = nullptr) {
    CModelWriter writer(kVersion);
    std::string bytes;
    EXPECT_TRUE(writer.WriteMesh(bytes, source));
    CMemoryModelStream stream(bytes.data(), bytes.size(), "mesh.e3d");
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    const bool ok = mesh->Load(stream, textureFolder, kVersion);
    if (loaded) *loaded = ok;
    else EXPECT_TRUE(ok);
    return mesh;
}

}  // namespace meshtest
