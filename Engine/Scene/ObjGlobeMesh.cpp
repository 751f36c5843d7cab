/*
 * Makes the globe surface in code: the sphere is cut into tiles numbered row by row, and each tile
 * becomes a small grid of vertices with its own texture coordinates. BuildGlobe loops over the
 * tiles; for each one BuildTileMesh takes the cell's bounds from TileAngles, steps through them,
 * and asks Direction for the normal and TileTexCoords for u and v. The finished meshes go to the
 * globe object together, in tile order. The functions keep no state between calls.
 */
#include "Engine/Scene/ObjGlobeMesh.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "Engine/Render/VertexFormat.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ObjGlobe.h"

namespace globemesh {

namespace {

constexpr float kPi = 3.14159265f;
// Position, normal, one texture set, tangent: the layout of the generated models.
const T_VertexFlags kLayout(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT, 0, 1);

void Put(std::vector<std::uint8_t>& out, float v) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &v, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace

vector3<float> Direction(float heading, float polar) {
    // The south pole exactly: the last row ends there and sin(π) in floats is not 0.
    if (polar >= kPi) return {0.0f, -1.0f, 0.0f};
    const float s = std::sin(polar);
    // On the equator, heading 0 gives (0, 0, 1) and a quarter turn gives (-1, 0, 0), so heading
    // first grows towards negative x.
    return {-std::sin(heading) * s, std::cos(polar), s * std::cos(heading)};
}

bool TileAngles(int tile, float* headingMin, float* headingMax, float* polarMin, float* polarMax) {
    if (tile < 0 || tile >= kTiles) return false;
    // Tile 24 is row 1, column 3: heading 0.898 to 1.197, polar angle 0.299 to 0.598.
    const int row = tile / kColumns;
    const int column = tile % kColumns;
    if (headingMin) *headingMin = static_cast<float>(column) * kHeadingStep;
    if (headingMax) *headingMax = static_cast<float>(column + 1) * kHeadingStep;
    if (polarMin) *polarMin = static_cast<float>(row) * kPolarStep;
    // Eleven full rows would reach 11 * 0.2992 = 3.291, past the pole, so row 10 is cut at π and
    // covers half a step.
    if (polarMax) *polarMax = std::fmin(static_cast<float>(row + 1) * kPolarStep, kPi);
    return true;
}

void TileTexCoords(int tile, float heading, float polar, float* u, float* v) {
    const int row = tile / kColumns;
    const int column = tile % kColumns;
    if (u) *u = heading / kHeadingStep - static_cast<float>(column);
    // On the last row v runs from 0 to 0.5 within the cell, since π / kPolarStep is 10.5 and the
    // row is 10.
    if (v) *v = polar / kPolarStep - static_cast<float>(row);
}

// Nothing is clamped here: v = 1 on the last row gives about 3.291, which Direction still turns
// into the south pole.
void TileAnglesAt(int tile, float u, float v, float* heading, float* polar) {
    const int row = tile / kColumns;
    const int column = tile % kColumns;
    if (heading) *heading = (static_cast<float>(column) + u) * kHeadingStep;
    if (polar) *polar = (static_cast<float>(row) + v) * kPolarStep;
}

TRefPtr<C_Mesh> BuildTileMesh(int tile, int steps, float radius) {
    float h0, h1, p0, p1;
    // The limit of 100 steps keeps a mesh at 101 * 101 = 10201 vertices and 20000 triangles, which
    // fit the 16-bit indices and triangle count below.
    if (!TileAngles(tile, &h0, &h1, &p0, &p1) || steps < 1 || steps > 100) return {};
    const int side = steps + 1;
    std::vector<std::uint8_t> data;
    data.reserve(static_cast<std::size_t>(side * side * kLayout.GetStride()));
    for (int j = 0; j < side; ++j) {
        const float polar = p0 + (p1 - p0) * static_cast<float>(j) / static_cast<float>(steps);
        for (int i = 0; i < side; ++i) {
            const float heading = h0 + (h1 - h0) * static_cast<float>(i) / static_cast<float>(steps);
            const vector3<float> n = Direction(heading, polar);
            float u, v;
            TileTexCoords(tile, heading, polar, &u, &v);
            // Along growing heading; the same at the poles, where the heading still turns.
            const float tx = -std::cos(heading), tz = -std::sin(heading);
            // Eleven floats per vertex in the order kLayout declares; changing one side needs the
            // same change on the other. The sphere is centred on the origin, so the unscaled
            // direction serves as the normal.
            for (float f : {n.x * radius, n.y * radius, n.z * radius, n.x, n.y, n.z, u, v, tx, 0.0f, tz}) Put(data, f);
        }
    }
    // Seen from outside, heading grows to the right and the polar angle downwards: each quad's
    // triangles run clockwise on screen, the front faces of the default culling.
    std::vector<std::uint16_t> indices;
    indices.reserve(static_cast<std::size_t>(steps * steps * 6));
    for (int j = 0; j < steps; ++j)
        for (int i = 0; i < steps; ++i) {
            const auto at = [side](int a, int b) { return static_cast<std::uint16_t>(b * side + a); };
            // With steps = 1 the corners are 0, 1 in the upper row and 2, 3 below, giving
            // triangles 0, 1, 3 and 0, 3, 2.
            const std::uint16_t q[6] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)};
            indices.insert(indices.end(), q, q + 6);
        }
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetHead(1, static_cast<std::uint16_t>(indices.size() / 3), 0);
    mesh->SetVertices(kLayout.flags, kLayout, static_cast<std::uint32_t>(side * side), std::move(data));
    mesh->SetIndices(std::move(indices));
    mesh->SetMaterialDesc(T_MeshMaterialDesc{});
    const C_Video* video = C_Video::PeekInstance();
    // Without a created video device this step is skipped and the mesh is still returned; with
    // one, a failure gives null.
    if (video && video->IsCreated() && !mesh->CreateDeviceObjects()) return {};
    return mesh;
}

std::unique_ptr<C_ObjGlobe> BuildGlobe(int steps, float radius) {
    std::vector<TRefPtr<C_Mesh>> meshes;
    meshes.reserve(kTiles);
    for (int tile = 0; tile < kTiles; ++tile) {
        TRefPtr<C_Mesh> mesh = BuildTileMesh(tile, steps, radius);
        // One failed tile gives up the whole globe, since SetTileMeshes takes exactly 231; the
        // vector drops its references to the meshes already made.
        if (!mesh) return nullptr;
        meshes.push_back(std::move(mesh));
    }
    std::unique_ptr<C_ObjGlobe> globe(new (std::nothrow) C_ObjGlobe());
    if (!globe) return nullptr;
    globe->SetName("Globe");
    if (!globe->SetTileMeshes(std::move(meshes))) return nullptr;
    return globe;
}

}  // namespace globemesh
