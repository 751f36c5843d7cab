/*
 * Samples every non-water tile's territories on a coarse grid, picks up to six spaced cluster
 * centres where enough of it is forest, and builds a few simple trees round each on the globe's
 * sphere. Trunks go into one mesh builder and crowns into another, and the pair becomes the two
 * meshes of one model file. The shape functions work through a local surface frame, so a shape is
 * written as if it stood on flat ground. Textures are written first and the meshes refer to them
 * by file name. Random choices come from a small generator seeded per tile, which keeps tiles
 * independent of one another.
 */
#include "tools/WorldGen/GlobeTrees.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelWriter.h"
#include "tools/MediaGen/LoadingPictures.h"

namespace worldgen {
namespace {

namespace fs = std::filesystem;

constexpr float kPi = 3.14159265358979f;
// Environment ids of the content tables.
enum { kHumid = 0, kJungle = 2, kSnowy = 3, kHumidUsa = 4, kHumidAsia = 5, kJungleAsia = 8, kHumidGeneric = 9 };

// Must stay in step with the floats MeshBuilder::Vertex packs: position 3, normal 3, texture set 2
// and tangent 3, so 11 floats or 44 bytes a vertex.
const T_VertexFlags kLayout(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT, 0, 1);

// Linear congruential generator that wraps at 32 bits. Next drops the low 8 bits because the low
// bits of such a generator repeat after very short cycles, which leaves 24 usable bits.
struct Rng {
    std::uint32_t state;
    std::uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // Both ends are reachable: the 16 bits kept run from 0 to 65535, giving exactly 0.0 and
    // exactly 1.0.
    float Unit() { return static_cast<float>(Next() & 0xFFFF) / 65535.0f; }
    // Both ends are included and hi must not be below lo. Range(5, 9) takes Next() modulo 5, 0 to
    // 4, and adds 5.
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1)); }
};

vector3<float> Cross(const vector3<float>& a, const vector3<float>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Indexed triangles with position, normal, texture set and tangent, in globe model units.
struct MeshBuilder {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint16_t> indices;
    // Vertices so far, and so the index of the next one. Indices are 16 bits, so a mesh must stay
    // under 65536 vertices; the largest cluster here, nine broadleaf trees with crowns of 28
    // vertices, needs 252.
    std::uint32_t count = 0;
    // The box starts inside out, so the first vertex sets both corners. A builder without vertices
    // keeps these values, which change nothing when two boxes are merged by min and max.
    vector3<float> lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};

    std::uint16_t Vertex(const vector3<float>& p, const vector3<float>& n, float u, float v, const vector3<float>& t) {
        const float values[11] = {p.x, p.y, p.z, n.x, n.y, n.z, u, v, t.x, t.y, t.z};
        std::uint8_t raw[sizeof values];
        std::memcpy(raw, values, sizeof values);
        bytes.insert(bytes.end(), raw, raw + sizeof raw);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        return static_cast<std::uint16_t>(count++);
    }
    // Three indices make a triangle, hence the division: a conifer crown of 6 sides has 36 indices
    // and 12 triangles. The texture is passed by file name only, so it must be one that
    // WriteTextures makes.
    TRefPtr<C_Mesh> Make(const std::string& texture) const {
        TRefPtr<C_Mesh> mesh = C_Mesh::Create();
        mesh->SetHead(1, static_cast<std::uint16_t>(indices.size() / 3), 0);
        mesh->SetVertices(kLayout.flags, kLayout, count, bytes);
        mesh->SetIndices(indices);
        T_MeshMaterialDesc desc;
        desc.entries.push_back({1, texture, "", 255});
        mesh->SetMaterialDesc(desc);
        return mesh;
    }
};

// A local frame on the surface: up along the normal.
struct Frame {
    vector3<float> origin, up, east, north;
    vector3<float> At(float x, float y, float z) const { return origin + east * x + up * y + north * z; }
    // Leaves the origin out and normalises, so it suits normals and tangents, and callers may pass
    // components that are not of unit length, as Frustum does with its slope.
    vector3<float> Dir(float x, float y, float z) const {
        vector3<float> d = east * x + up * y + north * z;
        d.SafeNormalize();
        return d;
    }
};

// The direction must be a unit vector, since it becomes the up axis unchanged and places the
// origin at the radius. For (0, 0, 1) the east axis comes out as (1, 0, 0) and north as (0, 1, 0).
Frame SurfaceFrame(const vector3<float>& direction, float radius) {
    Frame f;
    f.up = direction;
    f.origin = direction * radius;
    vector3<float> east = Cross({0.0f, 1.0f, 0.0f}, direction);
    // At the poles the direction is parallel to the Y axis and the cross product vanishes, so a
    // fixed east is used instead of normalising a vector of almost no length.
    if (east.Length() < 1e-4f) east = {1.0f, 0.0f, 0.0f};
    east.SafeNormalize();
    f.east = east;
    f.north = Cross(direction, east);
    return f;
}

// A ring of `sides` from height y0 radius r0 to y1 radius r1 (a cone when r1 is 0), sides facing out.
void Frustum(MeshBuilder& m, const Frame& f, float y0, float r0, float y1, float r1, int sides, float turn) {
    // The normal tilts upward by as much as the radius shrinks per unit of height. A conifer crown
    // of size 1 goes from 0.26 to 0 over 0.85, a slope of about 0.31. The lower bound avoids
    // dividing by zero for a flat ring.
    const float slope = (r0 - r1) / std::max(y1 - y0, 1e-4f);
    const auto base = static_cast<std::uint16_t>(m.count);
    // One column more than there are sides: the last repeats the first position with u at 1
    // instead of 0, so the texture does not run backwards across the closing side.
    for (int i = 0; i <= sides; ++i) {
        const float a = turn + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float c = std::cos(a), s = std::sin(a);
        const vector3<float> n = f.Dir(c, slope, s);
        const vector3<float> t = f.Dir(-s, 0.0f, c);
        const float u = static_cast<float>(i) / static_cast<float>(sides);
        // Each column adds its lower vertex first and its upper one second, and the index loop
        // below counts on that order. v is 0 at the top, where the snow texture has most of its
        // white.
        m.Vertex(f.At(r0 * c, y0, r0 * s), n, u, 1.0f, t);
        m.Vertex(f.At(r1 * c, y1, r1 * s), n, u, 0.0f, t);
    }
    for (int i = 0; i < sides; ++i) {
        const auto a = static_cast<std::uint16_t>(base + 2 * i);
        m.indices.insert(m.indices.end(), {a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 2),
                                           static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 3),
                                           static_cast<std::uint16_t>(a + 2)});
    }
}

// A lumpy crown: a squashed sphere of `sides` x 3 bands.
void Crown(MeshBuilder& m, const Frame& f, float y, float r, float h, int sides, float turn) {
    // Four rows of vertices at latitudes -90, -30, 30 and 90 degrees. The first and last rows each
    // collapse into a single point, so one of the two triangles of every cell touching them has no
    // area.
    constexpr int kBands = 3;
    const auto base = static_cast<std::uint16_t>(m.count);
    for (int b = 0; b <= kBands; ++b) {
        const float lat = -kPi * 0.5f + kPi * static_cast<float>(b) / kBands;
        for (int i = 0; i <= sides; ++i) {
            const float a = turn + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
            const float c = std::cos(a) * std::cos(lat), s = std::sin(a) * std::cos(lat), up = std::sin(lat);
            // Only the positions are squashed by r and h; the normals remain those of a round
            // sphere. v runs from 0 at the bottom to 1 at the top, the reverse of Frustum.
            m.Vertex(f.At(r * c, y + h * up, r * s), f.Dir(c, up, s), static_cast<float>(i) / sides,
                     static_cast<float>(b) / kBands, f.Dir(-std::sin(a), 0.0f, std::cos(a)));
        }
    }
    const int cols = sides + 1;
    for (int b = 0; b < kBands; ++b) {
        for (int i = 0; i < sides; ++i) {
            const auto a = static_cast<std::uint16_t>(base + b * cols + i);
            const auto d = static_cast<std::uint16_t>(a + cols);
            m.indices.insert(m.indices.end(), {a, d, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 1),
                                               d, static_cast<std::uint16_t>(d + 1)});
        }
    }
}

enum class Kind { Conifer, Broadleaf, Palm };

// Trunks begin slightly under the surface so that no gap shows at the foot, and end inside the
// crown. For a broadleaf of size 1 the crown spans heights 0.33 to 0.87 and the trunk stops at
// 0.45.
void Tree(MeshBuilder& bark, MeshBuilder& leaves, const Frame& f, Kind kind, float size, float turn) {
    switch (kind) {
        case Kind::Conifer:
            Frustum(bark, f, -0.05f, 0.05f * size, 0.25f * size, 0.035f * size, 4, turn);
            Frustum(leaves, f, 0.15f * size, 0.26f * size, 1.0f * size, 0.0f, 6, turn);
            break;
        case Kind::Broadleaf:
            Frustum(bark, f, -0.05f, 0.06f * size, 0.45f * size, 0.04f * size, 4, turn);
            Crown(leaves, f, 0.6f * size, 0.3f * size, 0.27f * size, 6, turn);
            break;
        case Kind::Palm:
            Frustum(bark, f, -0.05f, 0.05f * size, 0.75f * size, 0.03f * size, 4, turn);
            Crown(leaves, f, 0.8f * size, 0.32f * size, 0.12f * size, 5, turn);
            break;
    }
}

// The names must match the ones in WriteTextures. Any forest that is neither jungle nor snowy gets
// the plain leaves.
const char* LeavesFor(int environment) {
    if (environment == kJungle || environment == kJungleAsia) return "MGR_TreeLeavesJungle.tga";
    if (environment == kSnowy) return "MGR_TreeLeavesSnow.tga";
    return "MGR_TreeLeaves.tga";
}

bool WriteTextures(const fs::path& folder, std::string* error) {
    using loadingpictures::Rgb;
    struct Spec {
        const char* name;
        Rgb a, b;
        bool snow;
    };
    const Spec specs[] = {
        {"MGR_TreeBark.tga", {95, 70, 45}, {60, 42, 28}, false},
        {"MGR_TreeLeaves.tga", {70, 125, 50}, {35, 80, 30}, false},
        {"MGR_TreeLeavesJungle.tga", {40, 120, 45}, {15, 70, 25}, false},
        {"MGR_TreeLeavesSnow.tga", {40, 80, 50}, {225, 232, 240}, true},
    };
    for (const Spec& s : specs) {
        loadingpictures::Canvas canvas(32, 32);
        // The seed depends on the first colour alone, so the pictures are the same for every
        // world. Jungle and snow leaves both have a red of 40 and draw the same sequence.
        Rng rng{0x7EE5u + static_cast<std::uint32_t>(s.a.r)};
        for (std::uint32_t y = 0; y < 32; ++y)
            for (std::uint32_t x = 0; x < 32; ++x) {
                // For snow the draw becomes a near yes or no: 0.5 in row 5 turns into 1, while 0.5
                // in row 20 turns into 0.075.
                float t = rng.Unit();
                // Snow lies on the upper part of the branches (small v).
                if (s.snow) t = (y < 12 && t > 0.35f) || t > 0.8f ? 1.0f : 0.15f * t;
                canvas.Set(x, y, loadingpictures::Mix(s.a, s.b, t));
            }
        if (!loadingpictures::WriteBytes(folder / s.name, loadingpictures::EncodeTga(canvas))) {
            if (error) *error = std::string("cannot write ") + (folder / s.name).string();
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsForestEnvironment(int environment) {
    switch (environment) {
        case kHumid:
        case kJungle:
        case kSnowy:
        case kHumidUsa:
        case kHumidAsia:
        case kJungleAsia:
        case kHumidGeneric: return true;
        default: return false;
    }
}

bool WriteGlobeTrees(const T_World& world, const T_WorldContent& content, const std::string& root, int* written,
                     std::string* error) {
    const fs::path models = fs::path(root) / "MAN" / "Models" / "Globe";
    const fs::path textures = fs::path(root) / "MAN" / "Textures" / "Globe";
    std::error_code ec;
    fs::create_directories(models, ec);
    if (!ec) fs::create_directories(textures, ec);
    if (ec) {
        if (error) *error = "cannot make " + models.string();
        return false;
    }
    if (!WriteTextures(textures, error)) return false;
    if (written) *written = 0;

    const int tile = world.tileSize;
    // Samples every `step` texels; a cluster spreads over about a sixteenth of a tile.
    const int step = std::max(1, tile / 64);
    // With 256-texel tiles the sampling step is 4 and the spread 16; with 16-texel tiles the lower
    // bounds give 1 and 2.
    const int spread = std::max(2, tile / 16);
    // Returns the environment, or -1 for anything without trees: outside the raster, sea, no
    // territory, or an environment without forest. Humid is 0, so callers must compare with 0 and
    // not test for truth.
    auto forestAt = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= world.width || y >= world.height) return -1;
        const int id = world.IdAt(x, y);
        if (id <= 0 || id > kTerritoryCount || !world.Territory(id).land) return -1;
        const int environment = content.territories[static_cast<std::size_t>(id)].environment;
        return IsForestEnvironment(environment) ? environment : -1;
    };
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (IsWaterSlot(slot)) continue;
        const int x0 = (slot % kSlotColumns) * tile, y0 = (slot / kSlotColumns) * tile;
        std::vector<std::pair<int, int>> candidates;
        int samples = 0;
        for (int y = y0 + step / 2; y < y0 + tile; y += step)
            for (int x = x0 + step / 2; x < x0 + tile; x += step) {
                ++samples;
                if (forestAt(x, y) >= 0) candidates.push_back({x, y});
            }
        // Only tiles with a real share of forest get trees; a handful of clusters each.
        if (samples == 0 || candidates.size() * 10 < static_cast<std::size_t>(samples)) continue;
        Rng rng{world.seed * 2654435761u + static_cast<std::uint32_t>(slot) * 40503u + 17u};
        // The share of forest samples times six, held between 2 and 6. Of 4096 samples, 2048 in
        // forest give 3 clusters, while 500 give 0 and are raised to 2.
        const int clusters = std::clamp(static_cast<int>(candidates.size() * 6 / static_cast<std::size_t>(samples)), 2, 6);
        std::vector<std::pair<int, int>> centres;
        // Centres closer than twice the spread on both axes are rejected. The limit of eight tries
        // a cluster ends the search in a small forest, which may then get fewer clusters than
        // planned.
        for (int attempt = 0; attempt < clusters * 8 && static_cast<int>(centres.size()) < clusters; ++attempt) {
            const auto c = candidates[static_cast<std::size_t>(rng.Next() % candidates.size())];
            bool near = false;
            for (const auto& o : centres)
                if (std::abs(o.first - c.first) < 2 * spread && std::abs(o.second - c.second) < 2 * spread) near = true;
            if (!near) centres.push_back(c);
        }
        int next = 0;  // the game reads a tile's clusters up to the first missing number
        for (std::size_t n = 0; n < centres.size() && next < kMaxTreeClusters; ++n) {
            // The centre decides for the whole cluster, because the leaves share one mesh and one
            // texture even when a tree stands in a neighbouring kind of forest.
            const int environment = forestAt(centres[n].first, centres[n].second);
            MeshBuilder bark, leaves;
            const int trees = rng.Range(5, 9);
            for (int t = 0; t < trees; ++t) {
                // Kept inside the tile: the globe shows a tile's trees only while the tile is in view.
                const int x = std::clamp(centres[n].first + (t == 0 ? 0 : rng.Range(-spread, spread)), x0, x0 + tile - 1);
                const int y =
                    std::clamp(centres[n].second + (t == 0 ? 0 : rng.Range(-spread / 2, spread / 2)), y0, y0 + tile - 1);
                // A tree that lands outside the forest is dropped and not drawn again. The first
                // one stands on the centre, itself a forest sample, so a cluster keeps at least
                // one tree.
                if (forestAt(x, y) < 0) continue;
                const vector3<float> d = TexelDirection(world.width, world.height, x, y);
                Kind kind = Kind::Broadleaf;
                if (environment == kSnowy) kind = Kind::Conifer;
                else if (environment == kJungle || environment == kJungleAsia) kind = rng.Unit() < 0.4f ? Kind::Palm : Kind::Broadleaf;
                else if (rng.Unit() < 0.45f) kind = Kind::Conifer;
                Tree(bark, leaves, SurfaceFrame(d, kGlobeModelRadius), kind, 0.8f + 0.5f * rng.Unit(),
                     2.0f * kPi * rng.Unit());
            }
            if (leaves.count == 0) continue;
            auto object = std::make_unique<CDynamicMeshObject>();
            char name[40];
            // The number advances only for a cluster that is about to be written, so skipped ones
            // leave no gap. The first cluster of slot 7 is MGR_Trees_007_00, and the file takes
            // the same name.
            std::snprintf(name, sizeof name, "MGR_Trees_%03d_%02d", slot, next++);
            object->SetName(name);
            object->AddMesh(bark.Make("MGR_TreeBark.tga"));
            object->AddMesh(leaves.Make(LeavesFor(environment)));
            const vector3<float> lo{std::min(bark.lo.x, leaves.lo.x), std::min(bark.lo.y, leaves.lo.y),
                                    std::min(bark.lo.z, leaves.lo.z)};
            const vector3<float> hi{std::max(bark.hi.x, leaves.hi.x), std::max(bark.hi.y, leaves.hi.y),
                                    std::max(bark.hi.z, leaves.hi.z)};
            // The upper corner goes first. The box covers trunks and crowns together, since both
            // meshes belong to this object.
            object->SetMeshBox(hi, lo);
            CModelWriter writer(modelfile::kMaxVersion);
            writer.AddObject(*object);
            const fs::path path = models / (std::string(name) + ".e3d");
            if (!writer.WriteFile(path)) {
                if (error) *error = "cannot write " + path.string();
                return false;
            }
            if (written) ++*written;
        }
    }
    return true;
}

}  // namespace worldgen
