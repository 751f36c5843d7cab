#include "tools/WorldGen/GlobeCoasts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Comun/Geometry.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelWriter.h"
#include "tools/MediaGen/LoadingPictures.h"

namespace worldgen {

namespace {

constexpr const char* kGradientName = "GradienteCosta2.dds";
// One mesh holds at most 65536 vertices (16-bit indices).
constexpr std::size_t kMeshVertices = 65532;

const T_VertexFlags kLayout(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT, 0, 1);

vector3<float> PointOnGlobe(const T_World& world, float x, float y, float radius) {
    const float u = x * geometry::TWO_PI / static_cast<float>(world.width);
    const float v = y * geometry::PI / static_cast<float>(world.height);
    return AnglesToDirection(u, v) * radius;
}

bool IsLandCell(const T_World& world, int step, int cx, int cy) {
    const int x = std::min(world.width - 1, cx * step + step / 2);
    const int y = std::min(world.height - 1, cy * step + step / 2);
    const int id = world.IdAt(x, y);
    return id > 0 && id <= kTerritoryCount && world.Territory(id).land;
}

// One quad from the coast edge a-b out to c-d (c beyond b, d beyond a), into the tile of its middle.
void AddStrip(const T_World& world, float ax, float ay, float bx, float by, float sx, float sy, float width,
              std::array<T_CoastTile, kSlotCount>& tiles) {
    const float mx = (ax + bx) * 0.5f + sx * width * 0.5f, my = (ay + by) * 0.5f + sy * width * 0.5f;
    const int tile = GlobeTileOfAngles(mx * geometry::TWO_PI / static_cast<float>(world.width),
                                       my * geometry::PI / static_cast<float>(world.height));
    T_CoastTile& out = tiles[static_cast<std::size_t>(tile)];
    const vector3<float> corners[4] = {
        PointOnGlobe(world, ax, ay, kCoastRadius), PointOnGlobe(world, bx, by, kCoastRadius),
        PointOnGlobe(world, bx + sx * width, by + sy * width, kCoastRadius),
        PointOnGlobe(world, ax + sx * width, ay + sy * width, kCoastRadius)};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    vector3<float> along = corners[1] - corners[0];
    along.SafeNormalize();
    const std::uint32_t base = static_cast<std::uint32_t>(out.vertices.size());
    for (int i = 0; i < 4; ++i) {
        vector3<float> n = corners[i];
        n.SafeNormalize();
        T_CoastVertex vertex{};
        vertex.position[0] = corners[i].x, vertex.position[1] = corners[i].y, vertex.position[2] = corners[i].z;
        vertex.normal[0] = n.x, vertex.normal[1] = n.y, vertex.normal[2] = n.z;
        vertex.u = uv[i][0], vertex.v = uv[i][1];
        vertex.tangent[0] = along.x, vertex.tangent[1] = along.y, vertex.tangent[2] = along.z;
        out.vertices.push_back(vertex);
    }
    // Counter-clockwise seen from outside: the face normal points away from the centre.
    const vector3<float> e1 = corners[1] - corners[0], e2 = corners[2] - corners[0];
    const vector3<float> face{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const vector3<float> centre = (corners[0] + corners[2]) * 0.5f;
    const bool outward = face.x * centre.x + face.y * centre.y + face.z * centre.z >= 0.0f;
    if (outward) {
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        out.indices.insert(out.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

void PutFloats(std::vector<std::uint8_t>& out, std::initializer_list<float> values) {
    for (float v : values) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &v, 4);
        out.insert(out.end(), bytes, bytes + 4);
    }
}

// The tile's strips as one object, split into meshes of at most kMeshVertices vertices.
std::unique_ptr<CDynamicMeshObject> CoastObject(const T_CoastTile& tile, int index) {
    auto object = std::make_unique<CDynamicMeshObject>();
    char name[32];
    std::snprintf(name, sizeof name, "Costas_%03d", index);
    object->SetName(name);
    vector3<float> lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    // Quads never straddle meshes: 4 vertices and 6 indices each.
    const std::size_t quads = tile.vertices.size() / 4;
    const std::size_t perMesh = kMeshVertices / 4;
    for (std::size_t first = 0; first < quads; first += perMesh) {
        const std::size_t count = std::min(perMesh, quads - first);
        std::vector<std::uint8_t> data;
        for (std::size_t i = first * 4; i < (first + count) * 4; ++i) {
            const T_CoastVertex& v = tile.vertices[i];
            PutFloats(data, {v.position[0], v.position[1], v.position[2], v.normal[0], v.normal[1], v.normal[2], v.u,
                             v.v, v.tangent[0], v.tangent[1], v.tangent[2]});
            lo = {std::min(lo.x, v.position[0]), std::min(lo.y, v.position[1]), std::min(lo.z, v.position[2])};
            hi = {std::max(hi.x, v.position[0]), std::max(hi.y, v.position[1]), std::max(hi.z, v.position[2])};
        }
        std::vector<std::uint16_t> indices;
        for (std::size_t i = first * 6; i < (first + count) * 6; ++i)
            indices.push_back(static_cast<std::uint16_t>(tile.indices[i] - first * 4));
        TRefPtr<C_Mesh> mesh = C_Mesh::Create();
        mesh->SetHead(1, static_cast<std::uint16_t>(count * 2), MESH_FLAG_TRANSLUCENT);
        mesh->SetVertices(kLayout.flags, kLayout, static_cast<std::uint32_t>(count * 4), std::move(data));
        mesh->SetIndices(std::move(indices));
        T_MeshMaterialDesc desc;
        desc.entries.push_back({1, kGradientName, "", 255});
        desc.flagWord = 1;
        mesh->SetMaterialDesc(desc);
        if (!object->AddMesh(mesh)) return nullptr;
    }
    object->SetMeshBox(hi, lo);
    return object;
}

}  // namespace

int GlobeTileOfAngles(float u, float v) {
    const int row = std::clamp(static_cast<int>(v / (geometry::PI / static_cast<float>(kSlotRows))), 0, kSlotRows - 1);
    const int column =
        std::clamp(static_cast<int>(u / (geometry::TWO_PI / static_cast<float>(kSlotColumns))), 0, kSlotColumns - 1);
    return row * kSlotColumns + column;
}

int CoastStep(int tileSize) { return std::max(1, tileSize / 32); }

std::array<T_CoastTile, kSlotCount> BuildCoastTiles(const T_World& world) {
    std::array<T_CoastTile, kSlotCount> tiles;
    const int step = CoastStep(world.tileSize);
    const int columns = world.width / step, rows = world.height / step;
    if (columns < 2 || rows < 2 || world.ids.size() != static_cast<std::size_t>(world.width) * world.height) return tiles;
    const float s = static_cast<float>(step);
    const float width = s * kCoastWidthSteps;
    std::vector<std::uint8_t> land(static_cast<std::size_t>(columns) * rows);
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < columns; ++cx)
            land[static_cast<std::size_t>(cy) * columns + cx] = IsLandCell(world, step, cx, cy) ? 1 : 0;
    auto landAt = [&](int cx, int cy) { return land[static_cast<std::size_t>(cy) * columns + cx] != 0; };
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < columns; ++cx) {
            const bool here = landAt(cx, cy);
            // The edge with the next cell east (the heading wraps).
            const int east = (cx + 1) % columns;
            if (here != landAt(east, cy)) {
                const float x = static_cast<float>(cx + 1) * s;
                const float y0 = static_cast<float>(cy) * s, y1 = y0 + s;
                // The strip goes out to the sea side.
                if (here) AddStrip(world, x, y0, x, y1, 1.0f, 0.0f, width, tiles);
                else AddStrip(world, x, y1, x, y0, -1.0f, 0.0f, width, tiles);
            }
            // The edge with the next cell south.
            if (cy + 1 < rows && here != landAt(cx, cy + 1)) {
                const float y = static_cast<float>(cy + 1) * s;
                const float x0 = static_cast<float>(cx) * s, x1 = x0 + s;
                if (here) AddStrip(world, x1, y, x0, y, 0.0f, 1.0f, width, tiles);
                else AddStrip(world, x0, y, x1, y, 0.0f, -1.0f, width, tiles);
            }
        }
    }
    return tiles;
}

std::vector<std::uint32_t> MakeCoastGradient(int width, int height) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        // A steep front towards the coast, a longer tail of foam behind it.
        const float d = t - 0.5f;
        const float crest = std::exp(-(d * d) / (d < 0.0f ? 0.006f : 0.03f));
        const auto a = static_cast<std::uint32_t>(std::lround(crest * 255.0f));
        const auto r = static_cast<std::uint32_t>(std::lround(200.0f + 50.0f * crest));
        const auto g = static_cast<std::uint32_t>(std::lround(225.0f + 28.0f * crest));
        for (int x = 0; x < width; ++x) words[static_cast<std::size_t>(y) * width + x] = a << 24 | r << 16 | g << 8 | 255u;
    }
    return words;
}

bool WriteGlobeCoasts(const T_World& world, const std::filesystem::path& root, std::string* error) {
    namespace fs = std::filesystem;
    const fs::path models = root / "MAN" / "Models" / "Globe";
    const fs::path textures = root / "MAN" / "Textures" / "Globe";
    std::error_code ec;
    fs::create_directories(models, ec);
    if (!ec) fs::create_directories(textures, ec);
    if (ec) {
        if (error) *error = "cannot make " + models.string() + ": " + ec.message();
        return false;
    }
    constexpr int kSide = 64;
    const std::vector<std::uint32_t> gradient = MakeCoastGradient(8, kSide);
    loadingpictures::Canvas canvas(8, kSide);
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < 8; ++x) {
            const std::uint32_t c = gradient[y * 8 + x];
            canvas.Set(x, y, {int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)}, int(c >> 24));
        }
    if (!loadingpictures::WriteBytes(textures / kGradientName, loadingpictures::EncodeDds(canvas))) {
        if (error) *error = "cannot write " + (textures / kGradientName).string();
        return false;
    }
    const std::array<T_CoastTile, kSlotCount> tiles = BuildCoastTiles(world);
    for (int tile = 0; tile < kSlotCount; ++tile) {
        char name[32];
        std::snprintf(name, sizeof name, "Costas_%03d.e3d", tile);
        const fs::path path = models / name;
        if (tiles[static_cast<std::size_t>(tile)].vertices.empty()) {
            fs::remove(path, ec);
            continue;
        }
        std::unique_ptr<CDynamicMeshObject> object = CoastObject(tiles[static_cast<std::size_t>(tile)], tile);
        CModelWriter writer(modelfile::kMaxVersion);
        if (object) writer.AddObject(*object);
        if (!object || !writer.IsValid() || !writer.WriteFile(path)) {
            if (error) *error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace worldgen
