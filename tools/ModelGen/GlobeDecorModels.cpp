/*
 * Builds the globe's raw-material markers and blast models in code, with their textures, and
 * writes them below a root folder. A marker starts as a list of Pieces, which are sorted by
 * texture into geometry, turned into meshes by DecorShapeMesh and saved as one object. A blast
 * part starts as a profile function of time, which WriteMorph samples once per frame, spins about
 * the y axis with Lathe and stores as one child per frame. GlobeDecorWriteModels drives both
 * paths: it makes the folders first, since the writers rely on them, and stops at the first
 * failure, leaving earlier files in place. Noise comes from fixed seeds, so a change in the order
 * of random draws changes the pictures.
 */
#include "tools/ModelGen/GlobeDecorModels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/MorphObject.h"
#include "tools/MediaGen/LoadingPictures.h"
#include "tools/ModelGen/Shapes.h"

namespace {

using loadingpictures::Canvas;
using loadingpictures::Rgb;
using modelgen::Vec3;

constexpr float kPi = 3.14159265358979f;
// DecorGrain relies on this being 8 lattice cells of 8 texels; a larger size would need a larger
// lattice or cell.
constexpr int kTextureSize = 64;
const char* const kModelFolder = "MAN/Models/Globe";
const char* const kTextureFolder = "MAN/Textures/Globe";

// Returns false in every case, so a caller can report and leave in one statement.
bool Fail(const std::string& message) {
    std::fprintf(stderr, "zrhab-modelgen: %s\n", message.c_str());
    return false;
}

// Appends the raw bytes of the values in host byte order with no padding, so the order of the list
// is the vertex layout.
void PutFloats(std::vector<std::uint8_t>& out, std::initializer_list<float> values) {
    for (float v : values) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &v, 4);
        out.insert(out.end(), bytes, bytes + 4);
    }
}

// The alpha choice sets flagWord here, while the mesh's own translucency flag is set separately in
// WriteMorph from the same bool; the two have to agree.
T_MeshMaterialDesc Material(const std::string& texture, bool alpha) {
    T_MeshMaterialDesc desc;
    desc.entries.push_back({1, texture, "", 255});
    desc.flagWord = alpha ? 1 : 0;
    return desc;
}

// ---- Textures

std::uint32_t Next(std::uint32_t& seed) {
    // A linear congruential step that advances the caller's seed in place; unsigned overflow
    // wraps, which is well defined. The result is bits 16 to 30, so it lies in 0..32767, and
    // callers divide by 32767 to get 0..1.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
}

}  // namespace

// Two colours mixed by a blotchy grain: value noise on an 8-texel lattice plus fine speckle.
Canvas DecorGrain(Rgb a, Rgb b, std::uint32_t seed, float speckle) {
    // The seed is a by-value copy, so the caller's number stays as it was. The 81 lattice values
    // are drawn first, then one speckle value per texel in row order.
    Canvas canvas(kTextureSize, kTextureSize);
    // Nine values a side for eight cells, because the blend below also reads ix + 1 and iy + 1,
    // which reach 8.
    float lattice[9][9];
    for (auto& row : lattice)
        for (float& v : row) v = static_cast<float>(Next(seed)) / 32767.0f;
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            // Splits the texel position into a lattice cell and a fraction within it. For x = 20,
            // fx is 2.5, so ix is 2 and tx is 0.5, halfway between lattice columns 2 and 3. At x =
            // 63, fx is 7.875, so ix stays at 7.
            const float fx = static_cast<float>(x) / 8.0f, fy = static_cast<float>(y) / 8.0f;
            const int ix = static_cast<int>(fx) % 8, iy = static_cast<int>(fy) % 8;
            const float tx = fx - std::floor(fx), ty = fy - std::floor(fy);
            const float top = lattice[iy][ix] + (lattice[iy][ix + 1] - lattice[iy][ix]) * tx;
            const float low = lattice[iy + 1][ix] + (lattice[iy + 1][ix + 1] - lattice[iy + 1][ix]) * tx;
            float t = top + (low - top) * ty;
            // The speckle is centred on zero: a strength of 0.35 moves t by at most 0.175 either
            // way. That can push t outside 0..1, hence the clamp before mixing.
            t += speckle * (static_cast<float>(Next(seed)) / 32767.0f - 0.5f);
            canvas.Set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                       loadingpictures::Mix(a, b, std::clamp(t, 0.0f, 1.0f)));
        }
    }
    return canvas;
}

namespace {

Canvas Grain(Rgb a, Rgb b, std::uint32_t seed, float speckle) { return DecorGrain(a, b, seed, speckle); }

// A soft round glow: white, alpha falling from the centre to nothing at the rim.
Canvas Glow() {
    constexpr int kSize = 128;
    Canvas canvas(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Half a texel is added to sample at texel centres, which keeps the glow symmetric: x
            // = 0 gives about -0.992 and x = 127 gives about +0.992.
            const float dx = (static_cast<float>(x) + 0.5f) / (kSize / 2.0f) - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / (kSize / 2.0f) - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Towards the corners r exceeds 1, so the clamp makes them fully transparent and keeps
            // a negative base out of the powers below.
            const float core = std::clamp(1.0f - r, 0.0f, 1.0f);
            const float a = std::pow(core, 1.8f);
            // The smaller exponent makes the colour weight fall more slowly than the alpha: at r =
            // 0.5 the weight is about 0.66, while a is about 0.29, an alpha of 73.
            const Rgb warm = loadingpictures::Mix(Rgb{255, 190, 110}, Rgb{255, 255, 245}, std::pow(core, 0.6f));
            canvas.Set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), warm, static_cast<int>(255.0f * a));
        }
    }
    return canvas;
}

// A texture whose alpha fades out towards v = 1 (smoke and waves that thin at their edge).
Canvas FadingGrain(Rgb a, Rgb b, std::uint32_t seed, int alphaTop, int alphaBottom) {
    // The grain supplies the colours and the loop then replaces the alpha row by row, in a
    // straight line from alphaTop at row 0 to alphaBottom at row 63. The alpha may also rise: the
    // wave picture goes from 40 to 200.
    Canvas canvas = Grain(a, b, seed, 0.3f);
    for (int y = 0; y < kTextureSize; ++y) {
        const float t = static_cast<float>(y) / (kTextureSize - 1);
        const int alpha = static_cast<int>(static_cast<float>(alphaTop) + (alphaBottom - alphaTop) * t);
        for (int x = 0; x < kTextureSize; ++x)
            canvas.bgra[(static_cast<std::size_t>(y) * kTextureSize + static_cast<std::size_t>(x)) * 4 + 3] =
                static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    }
    return canvas;
}

// ---- Static models from shapes

const T_VertexFlags kShapeLayout(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT, 0, 1);

// How size is read depends on kind. In the table below, cones and cylinders give radius and height
// in x and y, spheres a radius in x, and boxes their full extents. The position is the centre, so
// a part of height h standing on y = 0 needs at.y = h / 2. Angles are in degrees.
struct Piece {
    const char* kind;
    int material;  // 0: the raw material's own texture, 1: rock, 2: wood
    Vec3 at;
    Vec3 size;
    Vec3 euler{0, 0, 0};
    int sides = 10;
};

}  // namespace

// lo and hi are widened, not reset, so the caller must start them inverted (lo huge, hi hugely
// negative). Passing the same pair for several meshes yields the box around them together.
TRefPtr<C_Mesh> DecorShapeMesh(const modelgen::Geometry& g, const std::string& texture, Vec3* lo, Vec3* hi) {
    std::vector<std::uint8_t> data;
    for (const modelgen::Vertex& v : g.vertices) {
        // Eleven floats, 44 bytes a vertex, in the order position, normal, texture coordinates,
        // tangent. This must stay in step with kShapeLayout, which describes the same bytes to the
        // mesh.
        PutFloats(data, {v.position[0], v.position[1], v.position[2], v.normal[0], v.normal[1], v.normal[2], v.u, v.v,
                         v.tangent[0], v.tangent[1], v.tangent[2]});
        for (int i = 0; i < 3; ++i) {
            (*lo)[i] = std::min((*lo)[i], v.position[i]);
            (*hi)[i] = std::max((*hi)[i], v.position[i]);
        }
    }
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    // The triangle count and the indices are both narrowed to 16 bits, so one geometry must stay
    // within 65535 triangles and 65536 vertices.
    mesh->SetHead(1, static_cast<std::uint16_t>(g.indices.size() / 3), 0);
    mesh->SetVertices(kShapeLayout.flags, kShapeLayout, static_cast<std::uint32_t>(g.vertices.size()), std::move(data));
    mesh->SetIndices(std::vector<std::uint16_t>(g.indices.begin(), g.indices.end()));
    mesh->SetMaterialDesc(Material(texture, false));
    return mesh;
}

namespace {

TRefPtr<C_Mesh> ShapeMesh(const modelgen::Geometry& g, const std::string& texture, Vec3* lo, Vec3* hi) {
    return DecorShapeMesh(g, texture, lo, hi);
}

// colour and shade are the two ends that the grain of the marker's own texture is mixed from. The
// name goes on the node and takes no part in the file names.
struct RawMaterial {
    const char* name;  // for the node
    Rgb colour, shade;
    std::vector<Piece> parts;
};

// Markers about 1.6 units tall standing on y = 0 (the globe scales them to its size).
// Everything stands on a low plinth of rock kPlinth high.
constexpr float kPlinth = 0.1f;

std::vector<RawMaterial> RawMaterials() {
    // The centre is raised by half the height so that the foot rests on the plinth: h = 0.7 puts
    // the centre at 0.45 and the cone spans 0.1 to 0.8.
    auto heap = [](float r, float h, float x = 0.0f, float z = 0.0f) {
        return Piece{"cone", 0, {x, kPlinth + h * 0.5f, z}, {r, h, 0}, {0, 0, 0}, 9};
    };
    // Stands on y = 0, so with the default height its top is exactly kPlinth, where the other
    // helpers start. The diamond marker passes 0.35 instead and therefore places its gem by
    // absolute heights.
    auto rock = [](float r, float h = kPlinth) { return Piece{"cylinder", 1, {0, h * 0.5f, 0}, {r, h, 0}, {0, 0, 0}, 12}; };
    // A timber post leaning by (about x, about z) degrees.
    auto post = [](float x, float z, float h, float leanX, float leanZ = 0.0f) {
        return Piece{"box", 2, {x, kPlinth + h * 0.5f, z}, {0.08f, h, 0.08f}, {leanX, 0, leanZ}, 4};
    };
    // A layer lifts the bar by its own height of 0.18, so stacked bars touch: layer 0 spans 0.10
    // to 0.28 and layer 1 spans 0.28 to 0.46. A yaw of 90 lays the long side along z.
    auto ingot = [](float x, float layer, float z, float yaw) {
        return Piece{"box", 0, {x, kPlinth + 0.09f + 0.18f * layer, z}, {0.5f, 0.18f, 0.24f}, {0, yaw, 0}, 4};
    };
    // Centred at 0.45 of the height instead of half, so the foot sinks by 0.05 h into the plinth;
    // for h = 1.3 that is 0.065. The tilt applies in full about x and by half about z.
    auto crystal = [](float x, float z, float h, float tilt) {
        return Piece{"cone", 0, {x, kPlinth + h * 0.45f, z}, {0.14f, h, 0}, {tilt, 0, tilt * 0.5f}, 6};
    };
    auto barrel = [](float x, float z) { return Piece{"cylinder", 0, {x, kPlinth + 0.3f, z}, {0.22f, 0.6f, 0}, {0, 0, 0}, 10}; };
    // The quarter turn about z lays the cylinder along x. The rack uses rows at y = 0.1, 0.28 and
    // 0.46, shifted sideways by 0.1: neighbouring rows are then about 0.206 apart between centres,
    // just over the 0.2 that two radii need.
    auto rod = [](float y, float z) { return Piece{"cylinder", 0, {0, kPlinth + y, z}, {0.1f, 1.0f, 0}, {0, 0, 90}, 10}; };
    // The position in this list becomes the number in the file names and part of the grain seed,
    // so Iron is 00. Inserting or reordering entries renumbers the ones after it; new materials
    // belong at the end unless that is intended.
    return {
        // Iron: a rust-red ore heap beside a timber headframe with its wheel.
        {"Iron", {150, 62, 38}, {90, 40, 30},
         {rock(0.9f), heap(0.55f, 0.7f, -0.25f), post(0.35f, -0.25f, 1.5f, 0), post(0.35f, 0.25f, 1.5f, 0),
          Piece{"box", 2, {0.35f, kPlinth + 1.5f, 0}, {0.12f, 0.1f, 0.62f}},
          Piece{"cylinder", 0, {0.35f, kPlinth + 1.3f, 0}, {0.18f, 0.08f, 0}, {90, 0, 0}, 10}}},
        // Vanadium: dark green-grey crystals.
        {"Vanadium", {70, 110, 90}, {30, 50, 45},
         {rock(0.7f), crystal(0, 0, 1.3f, 0), crystal(0.25f, 0.1f, 0.9f, 20), crystal(-0.2f, 0.15f, 0.8f, -18),
          crystal(0.05f, -0.25f, 0.7f, 15)}},
        // Silver: three pale bars with two across them.
        {"Silver", {205, 208, 214}, {140, 145, 155},
         {rock(0.8f), ingot(0, 0, -0.27f, 0), ingot(0, 0, 0, 0), ingot(0, 0, 0.27f, 0), ingot(-0.12f, 1, 0, 90),
          ingot(0.14f, 1, 0, 90)}},
        // Uranium: yellow drums round a warning sign.
        {"Uranium", {225, 200, 40}, {60, 60, 30},
         {rock(0.85f), barrel(-0.25f, 0), barrel(0.25f, 0.1f), barrel(0, -0.3f), post(0, 0.35f, 1.4f, 0),
          Piece{"box", 0, {0, kPlinth + 1.25f, 0.4f}, {0.45f, 0.32f, 0.04f}}}},
        // Copper: an orange ore heap and a coil of wire.
        {"Copper", {200, 110, 50}, {120, 60, 30},
         {rock(0.8f), heap(0.55f, 0.9f, -0.2f, 0.1f), Piece{"cylinder", 0, {0.4f, kPlinth + 0.2f, -0.2f}, {0.3f, 0.4f, 0}, {0, 0, 0}, 12}}},
        // Gold: a pyramid of bright ingots.
        {"Gold", {240, 190, 40}, {170, 120, 20},
         {rock(0.8f), ingot(-0.27f, 0, -0.13f, 0), ingot(0.27f, 0, -0.13f, 0), ingot(-0.27f, 0, 0.13f, 0),
          ingot(0.27f, 0, 0.13f, 0), ingot(0, 1, -0.13f, 0), ingot(0, 1, 0.13f, 0), ingot(0, 2, 0, 0)}},
        // Magnesium: a white crystal ball with a spike.
        {"Magnesium", {225, 230, 235}, {160, 170, 180},
         {rock(0.6f), Piece{"sphere", 0, {0, kPlinth + 0.45f, 0}, {0.45f, 0, 0}, {0, 0, 0}, 12}, crystal(0, 0, 1.4f, 0)}},
        // Tungsten: a grey heap below a drill tower.
        {"Tungsten", {110, 115, 120}, {60, 62, 66},
         {rock(0.8f), heap(0.45f, 0.6f, 0.35f, 0), post(-0.25f, -0.1f, 1.6f, 4), post(-0.25f, 0.1f, 1.6f, -4),
          Piece{"cone", 2, {-0.25f, kPlinth + 1.7f, 0}, {0.2f, 0.3f, 0}, {0, 0, 0}, 6}}},
        // Aluminium: a red-pink bauxite heap with a light ingot.
        {"Aluminium", {200, 120, 110}, {150, 80, 70},
         {rock(0.8f), heap(0.5f, 0.8f, -0.25f, 0), Piece{"box", 1, {0.35f, kPlinth + 0.1f, 0.1f}, {0.5f, 0.2f, 0.25f}}}},
        // Petroleum: a derrick whose four legs meet at the top, over a tank.
        {"Petroleum", {40, 40, 45}, {15, 15, 18},
         {rock(0.85f), post(-0.22f, -0.22f, 1.8f, -5, 5), post(0.22f, -0.22f, 1.8f, -5, -5),
          post(-0.22f, 0.22f, 1.8f, 5, 5), post(0.22f, 0.22f, 1.8f, 5, -5),
          Piece{"box", 2, {0, kPlinth + 0.6f, 0}, {0.4f, 0.05f, 0.4f}}, Piece{"cone", 0, {0, kPlinth + 1.85f, 0}, {0.12f, 0.3f, 0}, {0, 0, 0}, 4},
          Piece{"cylinder", 0, {0.55f, kPlinth + 0.22f, 0.35f}, {0.22f, 0.45f, 0}, {0, 0, 0}, 12}}},
        // Manganese: a purple-black heap with a pick stuck in it.
        {"Manganese", {85, 60, 95}, {35, 25, 40},
         {rock(0.8f), heap(0.6f, 0.85f), post(0.3f, 0.2f, 1.0f, 0, -25),
          Piece{"box", 1, {0.52f, kPlinth + 0.95f, 0.2f}, {0.06f, 0.08f, 0.5f}}}},
        // Molybdenum: blue-grey crystals.
        {"Molybdenum", {95, 120, 160}, {50, 60, 85},
         {rock(0.7f), crystal(0.1f, 0, 1.1f, 10), crystal(-0.2f, 0.1f, 1.3f, -10), crystal(0.1f, -0.25f, 0.8f, 25)}},
        // Diamonds: a clear gem on a dark rock.
        {"Diamonds", {200, 235, 250}, {120, 180, 220},
         {rock(0.55f, 0.35f), Piece{"cone", 0, {0, 1.05f, 0}, {0.45f, 0.5f, 0}, {0, 0, 0}, 8},
          Piece{"cone", 0, {0, 0.6f, 0}, {0.45f, 0.4f, 0}, {180, 0, 0}, 8}}},
        // Chrome: shiny rods stacked in a rack.
        {"Chrome", {215, 220, 230}, {120, 125, 140},
         {rock(0.8f), rod(0.1f, -0.2f), rod(0.1f, 0), rod(0.1f, 0.2f), rod(0.28f, -0.1f), rod(0.28f, 0.1f), rod(0.46f, 0)}},
        // Rubber: a tapped tree with its cup.
        {"Rubber", {60, 140, 55}, {30, 80, 30},
         {rock(0.6f), Piece{"cylinder", 2, {0, kPlinth + 0.6f, 0}, {0.12f, 1.2f, 0}, {0, 0, 0}, 8},
          Piece{"sphere", 0, {0, kPlinth + 1.4f, 0}, {0.5f, 0, 0}, {0, 0, 0}, 10},
          Piece{"sphere", 0, {0.25f, kPlinth + 1.15f, 0.1f}, {0.3f, 0, 0}, {0, 0, 0}, 8},
          Piece{"cylinder", 1, {0, kPlinth + 0.4f, 0.16f}, {0.07f, 0.1f, 0}, {0, 0, 0}, 8}}},
    };
}

// Writes the marker's own texture, then its model. The rock and wood textures are merely named
// here; GlobeDecorWriteModels writes them once for the whole set.
bool WriteRawMaterial(const std::filesystem::path& root, int index, const RawMaterial& m) {
    char texture[32];
    std::snprintf(texture, sizeof texture, "RawMaterial%02d.tga", index);
    // Indexed by Piece::material, as is geometry below, so the three slots must keep the same
    // order in both.
    const std::string textures[3] = {texture, "RawMaterialRock.tga", "RawMaterialWood.tga"};
    if (!loadingpictures::WriteBytes(root / kTextureFolder / texture,
                                     loadingpictures::EncodeTga(Grain(m.colour, m.shade, 4000u + index, 0.35f))))
        return Fail(std::string("cannot write the texture ") + texture);

    // Parts that share a texture are merged into one geometry, so a marker ends up with at most
    // three meshes however many pieces it has.
    modelgen::Geometry geometry[3];
    for (const Piece& part : m.parts) {
        modelgen::Primitive shape;
        shape.kind = part.kind;
        shape.at = part.at;
        shape.size = part.size;
        shape.euler = part.euler;
        shape.sides = part.sides;
        shape.rings = 6;
        modelgen::AddShape(shape, &geometry[part.material]);
    }
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName(m.name);
    // An inverted box, so the first vertex replaces both corners. The pair is shared by the meshes
    // of this marker, and the final box covers the whole of it.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    // Materials without parts are skipped: Vanadium has no timber, so its model gets two meshes
    // and no empty one.
    for (int i = 0; i < 3; ++i)
        if (!geometry[i].vertices.empty()) object->AddMesh(ShapeMesh(geometry[i], textures[i], &lo, &hi));
    // Must follow the loop, which fills the corners. The upper corner is passed first.
    object->SetMeshBox({hi[0], hi[1], hi[2]}, {lo[0], lo[1], lo[2]});
    CModelWriter writer(modelfile::kMaxVersion);
    writer.AddObject(*object);
    char file[32];
    std::snprintf(file, sizeof file, "RawMaterial%02d.E3D", index);
    if (!writer.WriteFile(root / kModelFolder / file)) return Fail(std::string("cannot write ") + file);
    return true;
}

// ---- Morph models of the blast: surfaces of revolution whose profile changes over the cycle

struct MorphVertex {
    // Copied to the mesh as raw bytes, so the member order is the file's vertex order: 14 floats,
    // 56 bytes, matching the flags in WriteMorph.
    float p[3], n[3], uv[2], t[3], b[3];
};
// Guards the size alone; swapping two members would still compile and scramble the vertices.
static_assert(sizeof(MorphVertex) == CMorphObject::kVertexSize);

// A profile: points (radius, height) from one end of the surface to the other, at moment t.
using Profile = std::vector<std::array<float, 2>>;
using ProfileAt = Profile (*)(float t);

// Lathe and LatheIndices both derive their column count from this, one more than the sides because
// the seam column is stored twice.
constexpr int kSides = 14;

// The lathe of a profile about y; normals from the profile's slope.
std::vector<MorphVertex> Lathe(const Profile& profile) {
    // The profile must run from the foot or outer edge towards the top or axis, as that direction
    // decides which way the normals face: a wall going straight up, (0, 1), gives the normal (1,
    // 0), pointing outward. At least two points are needed, since v is divided by rows - 1.
    std::vector<MorphVertex> out;
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // The slope at a point is taken between its two neighbours. Clamping the row makes it
        // one-sided at both ends instead of reading outside the profile.
        const auto& prev = profile[static_cast<std::size_t>(std::max(r - 1, 0))];
        const auto& next = profile[static_cast<std::size_t>(std::min(r + 1, rows - 1))];
        // Along the profile (dr, dy); the outward normal in the (radial, y) plane is (dy, -dr).
        float nr = next[1] - prev[1], ny = -(next[0] - prev[0]);
        const float len = std::sqrt(nr * nr + ny * ny);
        // If the neighbours coincide there is no slope to normalise, so the normal points straight
        // up and a division by zero is avoided.
        if (len > 1e-6f) nr /= len, ny /= len;
        else nr = 0.0f, ny = 1.0f;
        for (int c = 0; c <= kSides; ++c) {
            // The modulo gives the last column the same angle, and so bit for bit the same
            // position, as the first. The seam closes without a crack, while u still reaches 1
            // there instead of jumping back to 0.
            const float a = 2.0f * kPi * static_cast<float>(c % kSides) / kSides;
            const float ca = std::cos(a), sa = std::sin(a);
            const float radius = profile[static_cast<std::size_t>(r)][0];
            MorphVertex v{};
            v.p[0] = radius * ca, v.p[1] = profile[static_cast<std::size_t>(r)][1], v.p[2] = radius * sa;
            v.n[0] = nr * ca, v.n[1] = ny, v.n[2] = nr * sa;
            v.uv[0] = static_cast<float>(c) / kSides, v.uv[1] = static_cast<float>(r) / (rows - 1);
            // The direction in which the angle and u grow. It has unit length and is perpendicular
            // to the normal, so the cross product below needs no normalising.
            v.t[0] = -sa, v.t[1] = 0.0f, v.t[2] = ca;
            // b = n x t
            v.b[0] = v.n[1] * v.t[2] - v.n[2] * v.t[1];
            v.b[1] = v.n[2] * v.t[0] - v.n[0] * v.t[2];
            v.b[2] = v.n[0] * v.t[1] - v.n[1] * v.t[0];
            out.push_back(v);
        }
    }
    return out;
}

// rows must be the size of the profile given to Lathe, because the numbering assumes its
// row-by-row order.
std::vector<std::uint16_t> LatheIndices(int rows) {
    std::vector<std::uint16_t> indices;
    const int cols = kSides + 1;
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c < kSides; ++c) {
            // The corners of one quad: a and its neighbour b on this row, d and e above them on
            // the next. With 15 columns the first quad is 0, 1, 15, 16 and gives the triangles (0,
            // 1, 15) and (1, 16, 15), wound alike. Where a row lies on the axis, one triangle of
            // the pair collapses to no area.
            const auto a = static_cast<std::uint16_t>(r * cols + c);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto d = static_cast<std::uint16_t>(a + cols);
            const auto e = static_cast<std::uint16_t>(d + 1);
            indices.insert(indices.end(), {a, b, d, b, e, d});
        }
    }
    return indices;
}

// Starts fast and comes to rest at the end: 0 gives 0, 0.5 gives 0.75 and 1 gives 1.
float Ease(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// A mushroom cap of rim radius R + a and thickness a about height h: from under the cap near the
// stem out along its underside, round the rolling rim and over the dome to the axis.
Profile Torus(float R, float a, float h, float squash) {
    Profile p;
    // The opening under the cap. Its radius has a small floor because R - 0.7 a could reach zero
    // or less when a is large beside R. At the end of Cap, R = 0.24 and a = 0.22 give a radius of
    // 0.086 at a height of about 1.17.
    p.push_back({std::max(R - a * 0.7f, 0.05f * a), h - a * squash * 0.55f});
    constexpr int kRim = 6;
    for (int i = 0; i <= kRim; ++i) {
        // Steps from -90 to +90 degrees, passing the widest point, R + a, at i = 3. kRim must be
        // even, as kRim / 2 is an integer division.
        const float theta = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(i) / (kRim / 2);
        p.push_back({R + a * std::cos(theta), h + a * squash * std::sin(theta)});
    }
    constexpr int kDome = 3;
    // Starts at 1 because i = 0 would repeat the last rim point. At s = 1 the radius is exactly
    // zero, which closes the dome on the axis. The result has 11 points whatever the arguments.
    for (int i = 1; i <= kDome; ++i) {
        const float s = static_cast<float>(i) / kDome;
        p.push_back({R * (1.0f - s), h + a * squash * (1.0f + 0.3f * std::sin(s * kPi * 0.5f))});
    }
    return p;
}

// The scale of everything: the cap rises to about 1.5 world units over a globe of radius 12.68.
constexpr float kUnit = 0.1f;

// Radius, thickness and height share one eased time, so the cap swells as it climbs: its height
// goes from 0.2 to 1.3 and is already at 1.025 halfway through.
Profile Cap(float t) {
    const float e = Ease(t);
    return Torus(kUnit * Lerp(0.6f, 2.4f, e), kUnit * Lerp(0.8f, 2.2f, e), kUnit * Lerp(2.0f, 13.0f, e), 1.1f);
}
// Follows the same timing as Cap but is larger throughout, so the smoke rim stays outside the fire
// rim: 0.18 against 0.14 at the start, 0.60 against 0.46 at the end.
Profile CapSmoke(float t) {
    const float e = Ease(t);
    return Torus(kUnit * Lerp(0.8f, 3.2f, e), kUnit * Lerp(1.0f, 2.8f, e), kUnit * Lerp(2.2f, 13.5f, e), 1.0f);
}
// Time changes the height alone; the radii stay fixed, so the column stretches upward. Its top
// ends at 1.2, a little above the opening under Cap at about 1.17, so the two overlap without a
// gap.
Profile Stem(float t, float width) {
    const float e = Ease(t);
    const float top = kUnit * Lerp(2.0f, 12.0f, e);
    Profile p;
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i) {
        // For a width of 1.6 the radius is 0.232 at the foot, about 0.14 at the waist near s =
        // 0.63, and 0.168 at the top.
        const float s = static_cast<float>(i) / kSteps;
        // Wide at the foot, waisted in the middle, opening into the cap.
        const float r = kUnit * width * (0.55f + 0.9f * (1.0f - s) * (1.0f - s) + 0.5f * s * s);
        p.push_back({r, top * s});
    }
    return p;
}
// ProfileAt takes nothing but the time, so each stem width needs its own function.
Profile StemCore(float t) { return Stem(t, 1.6f); }
Profile StemSmoke(float t) { return Stem(t, 2.3f); }
Profile Base(float t) {
    const float e = Ease(t);
    const float r = kUnit * Lerp(1.5f, 7.0f, e), h = kUnit * Lerp(1.2f, 2.2f, e);
    Profile p;
    for (int i = 0; i <= 7; ++i) {
        const float s = static_cast<float>(i) / 7.0f;
        // The last factor lowers the outer flank and reaches 1 on the axis, where the height is
        // exactly h. The shape is a mound that spreads from radius 0.15 to 0.7.
        p.push_back({r * (1.0f - s), h * std::sin(s * kPi * 0.5f) * (0.6f + 0.4f * s)});
    }
    return p;
}
Profile Wave(float t) {
    // The first quarter of the cycle passes before the blast shows: the ring waits small.
    const float s = std::clamp((t - 0.25f) / 0.75f, 0.0f, 1.0f);
    // The radius eases out while the width grows evenly, so the outer edge runs from 0.14 to 2.7.
    // At 96 frames, the first 24 are identical and 72 are left for the movement, as many as the
    // other blast parts have in total.
    const float r = kUnit * Lerp(0.8f, 24.0f, Ease(s));
    const float w = kUnit * Lerp(0.6f, 3.0f, s);
    return {{r + w, 0.02f}, {r + w * 0.5f, 0.06f + 0.04f * (1.0f - s)}, {r, 0.08f}, {std::max(r - w, 0.0f), 0.03f}};
}
Profile Cloud(float t) {
    const float s = std::clamp((t - 0.25f) / 0.75f, 0.0f, 1.0f);
    const float e = Ease(s);
    const float r = kUnit * Lerp(3.0f, 9.0f, e), h = kUnit * Lerp(12.0f, 14.5f, e), th = kUnit * Lerp(1.5f, 2.5f, e);
    Profile p;
    for (int i = 0; i <= 8; ++i) {
        const float a = -kPi * 0.5f + kPi * static_cast<float>(i) / 8.0f;
        // The last radius is forced to zero because the cosine of a rounded right angle is not
        // exactly zero, and the top must close on the axis.
        p.push_back({r * std::cos(a) * (i == 8 ? 0.0f : 1.0f), h + th * std::sin(a)});
    }
    return p;
}
Profile Sphere(float r) {
    Profile p;
    for (int i = 0; i <= 8; ++i) {
        const float a = -kPi * 0.5f + kPi * static_cast<float>(i) / 8.0f;
        // Raised by 0.3 r, so the ball reaches from -0.7 r to 1.3 r and its lower part lies below
        // y = 0.
        p.push_back({r * std::cos(a), r * std::sin(a) + r * 0.3f});
    }
    // Both poles are set to exactly zero, since the cosine leaves a tiny remainder there.
    p.back()[0] = 0.0f;
    p.front()[0] = 0.0f;
    return p;
}
Profile Flash(float t) { return Sphere(kUnit * Lerp(1.0f, 9.0f, Ease(t))); }
Profile Ring(float t) {
    // A thin horizontal ring round the stem (a condensation ring) widening fast.
    const float e = Ease(t);
    // The band keeps its width of 0.06 on either side while its radius grows from 0.15 to 0.8, so
    // it looks thinner as it spreads.
    const float r = kUnit * Lerp(1.5f, 8.0f, e), h = kUnit * Lerp(4.0f, 7.0f, e), w = kUnit * 0.6f;
    return {{r + w, h}, {r, h + w * 0.3f}, {std::max(r - w, 0.0f), h}};
}

// frames must be at least 2, because the time of a frame is found by dividing by frames - 1. The
// profile must return the same number of points at any time.
struct BombModel {
    const char* file;
    ProfileAt profile;
    int frames;
    const char* texture;
    bool alpha;
};

bool WriteMorph(const std::filesystem::path& root, const BombModel& m) {
    const T_VertexFlags layout(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT | VF_BINORMAL, 0, 1);
    // The row count is taken at time 0 and the index list is shared by the frames, so vertex i
    // stays the same spot on the surface from frame to frame. A profile whose point count varied
    // would break the triangles.
    const int rows = static_cast<int>(m.profile(0.0f).size());
    const std::vector<std::uint16_t> indices = LatheIndices(rows);
    auto object = std::make_unique<CMorphObject>();
    const std::string name = std::filesystem::path(m.file).stem().string();
    object->SetName(name.c_str());
    for (int f = 0; f < m.frames; ++f) {
        // The first frame is exactly 0 and the last exactly 1, so both ends of the profile are
        // reached; 72 frames give steps of 1/71.
        const float t = static_cast<float>(f) / static_cast<float>(m.frames - 1);
        const std::vector<MorphVertex> vertices = Lathe(m.profile(t));
        std::vector<std::uint8_t> bytes(vertices.size() * sizeof(MorphVertex));
        std::memcpy(bytes.data(), vertices.data(), bytes.size());
        // Started afresh for each frame, so a child's box fits its own shape and not the whole
        // motion.
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (const MorphVertex& v : vertices)
            for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v.p[i]), hi[i] = std::max(hi[i], v.p[i]);
        TRefPtr<C_Mesh> mesh = C_Mesh::Create();
        mesh->SetHead(1, static_cast<std::uint16_t>(indices.size() / 3), m.alpha ? MESH_FLAG_TRANSLUCENT : 0);
        mesh->SetVertices(layout.flags, layout, static_cast<std::uint32_t>(vertices.size()), std::move(bytes));
        mesh->SetIndices(indices);
        mesh->SetMaterialDesc(Material(m.texture, m.alpha));
        auto child = std::make_unique<CDynamicMeshObject>();
        // The frame number is carried in the child's name, as in "Hongo_01 (MORPH:0,5)" for the
        // sixth frame, and children are added in the same order.
        const std::string frameName = name + " (MORPH:0," + std::to_string(f) + ")";
        child->SetName(frameName.c_str());
        child->AddMesh(std::move(mesh));
        child->SetMeshBox({hi[0], hi[1], hi[2]}, {lo[0], lo[1], lo[2]});
        object->AddChild(std::move(child));
    }
    CModelWriter writer(modelfile::kMaxVersion);
    writer.AddObject(*object);
    if (!writer.WriteFile(root / kModelFolder / m.file)) return Fail(std::string("cannot write ") + m.file);
    return true;
}

}  // namespace

bool GlobeDecorWriteModels(const std::filesystem::path& root) {
    // The error-code form reports failure without throwing, and folders that already exist count
    // as success.
    std::error_code ec;
    std::filesystem::create_directories(root / kModelFolder, ec);
    // Runs only if the first call succeeded; a second call that succeeded would clear ec and hide
    // the first error.
    if (!ec) std::filesystem::create_directories(root / kTextureFolder, ec);
    if (ec) return Fail("cannot make the folders of the globe's models");
    const std::vector<RawMaterial> raw = RawMaterials();
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (!WriteRawMaterial(root, static_cast<int>(i), raw[i])) return false;
    // The textures shared between models. Their names must match those given in WriteRawMaterial
    // and in the table of blast models, as the models refer to them by name.
    const struct {
        const char* name;
        Canvas canvas;
    } textures[] = {
        {"RawMaterialRock.tga", Grain({110, 100, 85}, {70, 62, 52}, 77u, 0.4f)},
        {"RawMaterialWood.tga", Grain({120, 85, 50}, {80, 55, 30}, 78u, 0.2f)},
        {"Bomb_Fire.tga", Grain({255, 220, 120}, {230, 90, 20}, 91u, 0.5f)},
        {"Bomb_Smoke.tga", FadingGrain({150, 120, 95}, {80, 65, 55}, 92u, 220, 120)},
        {"Bomb_Cloud.tga", FadingGrain({235, 225, 215}, {160, 150, 145}, 93u, 230, 160)},
        {"Bomb_Wave.tga", FadingGrain({235, 240, 255}, {170, 190, 230}, 94u, 40, 200)},
        {"Bomb_Halo.tga", FadingGrain({255, 250, 230}, {255, 210, 150}, 95u, 200, 90)},
        {"Glow_03.tga", Glow()},
    };
    for (const auto& texture : textures)
        if (!loadingpictures::WriteBytes(root / kTextureFolder / texture.name, loadingpictures::EncodeTga(texture.canvas)))
            return Fail(std::string("cannot write the texture ") + texture.name);
    // The cycles outlast the effect's run at the campaign's frame rates, so that none ends early;
    // the wave and the cloud are advanced from the start and wait through their first quarter.
    const BombModel models[] = {
        {"Hongo_01.E3D", Cap, 72, "Bomb_Fire.tga", false},      {"Hongo_02.E3D", CapSmoke, 72, "Bomb_Smoke.tga", true},
        {"Tallo_01.E3D", StemCore, 72, "Bomb_Fire.tga", false}, {"Tallo_02.E3D", StemSmoke, 72, "Bomb_Smoke.tga", true},
        {"Base_01.E3D", Base, 72, "Bomb_Smoke.tga", true},      {"Onda_01.E3D", Wave, 96, "Bomb_Wave.tga", true},
        {"Nubes_01.E3D", Cloud, 96, "Bomb_Cloud.tga", true},    {"Halo_01.E3D", Flash, 72, "Bomb_Halo.tga", true},
        {"Halo_02.E3D", Ring, 72, "Bomb_Halo.tga", true},
    };
    for (const BombModel& m : models)
        if (!WriteMorph(root, m)) return false;
    return true;
}
