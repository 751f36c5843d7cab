/*
 * Traces the world map's coastline and writes it as textured strips of quads around the globe, one
 * model per globe tile. WriteGlobeCoasts drives the work: it writes the gradient texture, gets the
 * strips from BuildCoastTiles and saves a model for each tile that has some. BuildCoastTiles
 * samples the map into a coarse land grid, collects segments and their normals from it, and only
 * once all normals are summed hands the quads to AddStrip, which sorts them into tiles.
 * CoastObject relies on AddStrip's order: four vertices and six indices per quad, appended
 * together.
 */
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

// CoastObject must pack its vertices to match: position 3, normal 3, texture coordinates 2,
// tangent 3, so 11 floats or 44 bytes each.
const T_VertexFlags kLayout(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT, 0, 1);

// x may run past world.width, as it does for squares that span the seam: sine and cosine repeat
// after a full turn, so the point still lands in place.
vector3<float> PointOnGlobe(const T_World& world, float x, float y, float radius) {
    const float u = x * geometry::TWO_PI / static_cast<float>(world.width);
    const float v = y * geometry::PI / static_cast<float>(world.height);
    return AnglesToDirection(u, v) * radius;
}

// Judges a whole cell by the texel at its middle: with step 8, cx = 3 reads x = 28. An id outside
// 1 to kTerritoryCount counts as sea, and Territory is not asked about it.
bool IsLandCell(const T_World& world, int step, int cx, int cy) {
    const int x = std::min(world.width - 1, cx * step + step / 2);
    const int y = std::min(world.height - 1, cy * step + step / 2);
    const int id = world.IdAt(x, y);
    return id > 0 && id <= kTerritoryCount && world.Territory(id).land;
}

struct T_MapPoint {
    float x, y;
};

// One quad from the coast edge a-b out to sea: b + bOut, a + aOut (map texels), into the tile of
// its middle.
void AddStrip(const T_World& world, T_MapPoint a, T_MapPoint b, T_MapPoint aOut, T_MapPoint bOut,
              std::array<T_CoastTile, kSlotCount>& tiles) {
    // Order a, b, b out, a out: the uv table and both index lists below depend on it.
    const vector3<float> corners[4] = {
        PointOnGlobe(world, a.x, a.y, kCoastRadius), PointOnGlobe(world, b.x, b.y, kCoastRadius),
        PointOnGlobe(world, b.x + bOut.x, b.y + bOut.y, kCoastRadius),
        PointOnGlobe(world, a.x + aOut.x, a.y + aOut.y, kCoastRadius)};
    // The tile the game's look-up gives the quad's middle.
    vector3<float> middle = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    middle.SafeNormalize();
    float heading = geometry::TWO_PI - VectorAngleY(middle);
    if (heading >= geometry::TWO_PI) heading -= geometry::TWO_PI;
    const int tile = GlobeTileOfAngles(heading, std::acos(std::clamp(middle.y, -1.0f, 1.0f)));
    T_CoastTile& out = tiles[static_cast<std::size_t>(tile)];
    // v is 0 on the coast and 1 at the sea end, so the gradient's rows run outwards; u spans the
    // whole texture on each segment.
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
    // The face normal against the middle of the diagonal tells which way the corners turn. Both
    // cases occur, since a and b are picked by side number and not by where the sea lies.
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
    // Starts inverted so that the first vertex sets both ends; the box spans all meshes of the
    // object, not one.
    vector3<float> lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    // Quads never straddle meshes: 4 vertices and 6 indices each.
    const std::size_t quads = tile.vertices.size() / 4;
    // 65532 / 4 = 16383 quads, so a mesh's highest index is 65531 and its triangle count at most
    // 32766: both fit 16 bits.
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
        // Turns tile-wide indices into mesh-wide ones: in the second mesh first * 4 is 65532, so
        // index 65533 becomes 1. This works because a quad's six indices name only its own four
        // vertices.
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

// Tiles are numbered row by row from v = 0. v = PI divides to kSlotRows, one past the last row, so
// the clamps keep the edge angles inside the grid.
int GlobeTileOfAngles(float u, float v) {
    const int row = std::clamp(static_cast<int>(v / (geometry::PI / static_cast<float>(kSlotRows))), 0, kSlotRows - 1);
    const int column =
        std::clamp(static_cast<int>(u / (geometry::TWO_PI / static_cast<float>(kSlotColumns))), 0, kSlotColumns - 1);
    return row * kSlotColumns + column;
}

// Texels along a cell's side: a tileSize of 256 gives 8. Below 32 the division gives 0, which the
// max raises to 1, as BuildCoastTiles divides by the step.
int CoastStep(int tileSize) { return std::max(1, tileSize / 32); }

std::array<T_CoastTile, kSlotCount> BuildCoastTiles(const T_World& world) {
    std::array<T_CoastTile, kSlotCount> tiles;
    const int step = CoastStep(world.tileSize);
    const int columns = world.width / step, rows = world.height / step;
    // A square needs two cells each way, and the map is only sampled once ids is known to hold one
    // entry per texel; otherwise the tiles come back empty.
    if (columns < 2 || rows < 2 || world.ids.size() != static_cast<std::size_t>(world.width) * world.height) return tiles;
    const float s = static_cast<float>(step);
    const float width = s * kCoastWidthSteps;
    std::vector<std::uint8_t> land(static_cast<std::size_t>(columns) * rows);
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < columns; ++cx)
            land[static_cast<std::size_t>(cy) * columns + cx] = IsLandCell(world, step, cx, cy) ? 1 : 0;
    auto landAt = [&](int cx, int cy) { return land[static_cast<std::size_t>(cy) * columns + (cx % columns)] != 0; };

    // The coastline runs between the cells' centres (marching squares): through the middle of
    // every side of a square of four centres whose ends differ. A side is keyed by its first cell
    // and whether it runs east (0) or south (1); every point of the line is shared by the two
    // segments that meet there, and takes the mean of their sea-ward normals, so that the strips
    // join without gaps.
    struct Segment {
        int keyA, keyB;
        T_MapPoint a, b;
    };
    std::vector<Segment> segments;
    std::vector<T_MapPoint> normals(static_cast<std::size_t>(columns) * rows * 2, T_MapPoint{0.0f, 0.0f});
    // Wrapping the column gives a point on the seam one key from both sides: with 64 columns,
    // key(64, 2, 1) and key(0, 2, 1) are both 257, so its normals add up in one slot.
    auto key = [&](int cx, int cy, int south) { return ((cy * columns + (cx % columns)) * 2) + south; };
    for (int cy = 0; cy + 1 < rows; ++cy) {
        for (int cx = 0; cx < columns; ++cx) {
            // Corners: 0 (cx, cy), 1 (cx+1, cy), 2 (cx+1, cy+1), 3 (cx, cy+1).
            const bool c[4] = {landAt(cx, cy), landAt(cx + 1, cy), landAt(cx + 1, cy + 1), landAt(cx, cy + 1)};
            const float x0 = (static_cast<float>(cx) + 0.5f) * s, y0 = (static_cast<float>(cy) + 0.5f) * s;
            // Sides: 0 top (0-1), 1 right (1-2), 2 bottom (3-2), 3 left (0-3).
            const T_MapPoint mid[4] = {{x0 + s * 0.5f, y0}, {x0 + s, y0 + s * 0.5f}, {x0 + s * 0.5f, y0 + s}, {x0, y0 + s * 0.5f}};
            // The right and bottom sides get the keys that the neighbouring squares give their
            // left and top, which is how two segments come to share a point.
            const int keys[4] = {key(cx, cy, 0), key(cx + 1, cy, 1), key(cx, cy + 1, 0), key(cx, cy, 1)};
            const bool crossed[4] = {c[0] != c[1], c[1] != c[2], c[3] != c[2], c[0] != c[3]};
            int list[4], count = 0;
            for (int side = 0; side < 4; ++side)
                if (crossed[side]) list[count++] = side;
            if (count < 2) continue;
            // Two crossings: one segment. Four (opposite corners alike): two segments, each cutting
            // off a land corner, so that land pieces touching at a corner stay apart.
            int pairs[2][2] = {{list[0], list[1]}, {-1, -1}};
            int pairCount = 1;
            if (count == 4) {
                // With corners 0 and 2 land, the pairs top-left and right-bottom cut them off;
                // otherwise 1 and 3 are land, and the pairs are top-right and bottom-left.
                if (c[0]) {
                    pairs[0][0] = 0, pairs[0][1] = 3, pairs[1][0] = 1, pairs[1][1] = 2;
                } else {
                    pairs[0][0] = 0, pairs[0][1] = 1, pairs[1][0] = 2, pairs[1][1] = 3;
                }
                pairCount = 2;
            }
            const T_MapPoint corner[4] = {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}};
            for (int p = 0; p < pairCount; ++p) {
                const T_MapPoint a = mid[pairs[p][0]], b = mid[pairs[p][1]];
                // Perpendicular to a-b, on a side not yet known. The length is never 0, as the
                // middles of two different sides are at least 0.7 * s apart.
                T_MapPoint n{b.y - a.y, a.x - b.x};
                const float length = std::sqrt(n.x * n.x + n.y * n.y);
                n.x /= length, n.y /= length;
                // Towards the sea corners nearest the segment.
                const T_MapPoint m{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
                float toward = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    const float d = n.x * (corner[k].x - m.x) + n.y * (corner[k].y - m.y);
                    // Nearer corners weigh more, which settles the case of four crossings. Take s
                    // = 1, land at 0 and 2, and the segment cutting off corner 0: the signed
                    // distances 0.35, 0.35, 0.35 and -1.06 would cancel unweighted, but weighted
                    // they come to about 0.66, so n keeps pointing away from corner 0.
                    const float w = 1.0f / (0.1f * s + std::hypot(corner[k].x - m.x, corner[k].y - m.y));
                    toward += (c[k] ? -d : d) * w;
                }
                if (toward < 0.0f) n.x = -n.x, n.y = -n.y;
                const int ka = keys[pairs[p][0]], kb = keys[pairs[p][1]];
                normals[static_cast<std::size_t>(ka)].x += n.x, normals[static_cast<std::size_t>(ka)].y += n.y;
                normals[static_cast<std::size_t>(kb)].x += n.x, normals[static_cast<std::size_t>(kb)].y += n.y;
                segments.push_back({ka, kb, a, b});
            }
        }
    }
    // To be called only after all segments have added their normals. The sum is scaled to the full
    // strip width whatever the angle between the two; opposed normals cancel and give no offset
    // instead of a division by zero.
    auto offset = [&](int k) {
        T_MapPoint n = normals[static_cast<std::size_t>(k)];
        const float length = std::sqrt(n.x * n.x + n.y * n.y);
        if (length < 1e-6f) return T_MapPoint{0.0f, 0.0f};
        return T_MapPoint{n.x / length * width, n.y / length * width};
    };
    // Signed area of the triangle p, q, r in the map.
    auto area = [](T_MapPoint p, T_MapPoint q, T_MapPoint r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    for (const Segment& g : segments) {
        T_MapPoint aOut = offset(g.keyA), bOut = offset(g.keyB);
        const T_MapPoint a2{g.a.x + aOut.x, g.a.y + aOut.y}, b2{g.b.x + bOut.x, g.b.y + bOut.y};
        // The same split into triangles as in AddStrip, so opposite signs mean that the two would
        // overlap. A zero offset at either end makes one area zero and takes the branch below too.
        const float first = area(g.a, g.b, b2), second = area(g.a, b2, a2);
        // In a tight bay the shared directions can fold the quad: it then goes straight out.
        if (first * second <= 0.0f) {
            T_MapPoint n{g.b.y - g.a.y, g.a.x - g.b.x};
            const float length = std::sqrt(n.x * n.x + n.y * n.y);
            const T_MapPoint mean{aOut.x + bOut.x, aOut.y + bOut.y};
            // This n is not yet turned to the sea, so the summed offsets choose its side.
            const float sign = n.x * mean.x + n.y * mean.y < 0.0f ? -1.0f : 1.0f;
            aOut = bOut = T_MapPoint{n.x / length * width * sign, n.y / length * width * sign};
        }
        AddStrip(world, g.a, g.b, aOut, bOut, tiles);
    }
    return tiles;
}

std::vector<std::uint32_t> MakeCoastGradient(int width, int height) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        // A steep front towards the coast, a longer tail of foam behind it.
        const float d = t - 0.5f;
        // Peaks in the middle of the height. At d = -0.1 crest is 0.19 and alpha 48, at d = 0.1 it
        // is 0.72 and alpha 183; with 64 rows, both ends fade to alpha 0.
        const float crest = std::exp(-(d * d) / (d < 0.0f ? 0.006f : 0.03f));
        const auto a = static_cast<std::uint32_t>(std::lround(crest * 255.0f));
        const auto r = static_cast<std::uint32_t>(std::lround(200.0f + 50.0f * crest));
        const auto g = static_cast<std::uint32_t>(std::lround(225.0f + 28.0f * crest));
        // Alpha, red, green, blue from the top byte down, the order in which WriteGlobeCoasts
        // unpacks them.
        for (int x = 0; x < width; ++x) words[static_cast<std::size_t>(y) * width + x] = a << 24 | r << 16 | g << 8 | 255u;
    }
    return words;
}

// Stops at the first failure and leaves in place what it has already written; error may be null.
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
            // Otherwise a model from an earlier run would remain for a tile that has no coast in
            // this world.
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
