/*
 * Generates the globe's cloud shell, glow ring and moon from code alone, each as a model with its
 * own texture, and writes them under a root folder. The pictures are computed pixel by pixel as
 * packed ARGB, from seeded noise or plain arithmetic, then encoded as DDS. The shapes are packed
 * into single-mesh objects that name their texture by file name, and the model writer saves them.
 * Folders come first, then textures, then models; the first failure ends the run and leaves the
 * files already written in place. Nothing is kept between calls, so a given size and seed lead to
 * the same picture.
 */
#include "tools/ModelGen/GlobeAtmosModels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelWriter.h"
#include "tools/MediaGen/LoadingPictures.h"
#include "tools/ModelGen/Shapes.h"

namespace globeatmos {

namespace {

constexpr float kPi = 3.14159265358979f;
// The globe model's radius in model units: the globe's parts are scaled like it.
constexpr float kGlobeRadius = 99.84f;
// 1.5 % above the ground, about 101.34 units against 99.84, so that the two surfaces do not
// coincide.
constexpr float kCloudRadius = kGlobeRadius * 1.015f;
// The glow ring is scaled 1.08 times the globe: it starts inside the globe's outline and ends a
// fifth of a radius beyond it.
constexpr float kGlowInner = kGlobeRadius * 0.92f / 1.08f;
// The ring spans about 85.05 to 110.93 units, which the scale of 1.08 turns into 91.85 to 119.81,
// or 0.92 to 1.2 globe radii. MakeGlowPicture repeats 0.92 and 1.2 to place its brightest column,
// so change them together.
constexpr float kGlowOuter = kGlobeRadius * 1.2f / 1.08f;
// Drawn at scale 1, 320 units away.
constexpr float kMoonRadius = 16.0f;
// Fixed seeds keep the pictures the same from one run to the next.
constexpr std::uint32_t kCloudSeed = 0x5EED10u;
constexpr std::uint32_t kMoonSeed = 0x300Du;

// Eleven floats to a vertex, 44 bytes: position 3, normal 3, texture coordinates 2, tangent 3.
// MeshObject packs its data in this order and must change with it.
const T_VertexFlags kLayout(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT, 0, 1);

// Relies on unsigned wrap-around. The shifts carry high bits down into the low 16, which are the
// ones Lattice keeps.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

// A fixed pseudo-random value from 0 to 1 for a lattice point. Columns repeat every periodX, which
// must be positive; rows do not repeat. The second modulo is for negative columns: with a period
// of 4, -1 gives -1, then 3, so it meets the last column.
float Lattice(int x, int y, int periodX, std::uint32_t seed) {
    const int wx = ((x % periodX) + periodX) % periodX;
    return static_cast<float>(Hash(static_cast<std::uint32_t>(wx), static_cast<std::uint32_t>(y), seed) & 0xFFFF) /
           65535.0f;
}

// The slope is zero at 0 and at 1, so neighbouring noise cells join without a visible crease.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise repeating every periodX lattice cells across x.
float Noise(float x, float y, int periodX, std::uint32_t seed) {
    // Floor, not a plain cast, because the cloud warp can push coordinates below zero: -0.3 must
    // fall in cell -1 with fraction 0.7, not in cell 0 with fraction -0.3.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(ix)), fy = Smooth(y - static_cast<float>(iy));
    const float a = Lattice(ix, iy, periodX, seed), b = Lattice(ix + 1, iy, periodX, seed);
    const float c = Lattice(ix, iy + 1, periodX, seed), d = Lattice(ix + 1, iy + 1, periodX, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Fractal noise over [0, 1) x [0, 1) (x repeating), base cells across x, octaves halving.
float Fractal(float u, float v, int cells, int octaves, std::uint32_t seed) {
    // The period doubles along with the frequency, so every octave still closes at u = 1. Dividing
    // by the summed weights (0.875 for three octaves) keeps the result within 0 to 1. The factor
    // 0.8 puts fewer cells down than across, and the seed step gives each octave a different
    // lattice.
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    int period = cells;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * Noise(u * static_cast<float>(period), v * static_cast<float>(period) * 0.8f, period,
                              seed + static_cast<std::uint32_t>(o) * 101u);
        total += weight;
        weight *= 0.5f;
        period *= 2;
    }
    return sum / total;
}

// Expects a and b to differ, as it divides by their distance. Outside the range the result stays
// at 0 or 1.
float SmoothStep(float a, float b, float x) { return Smooth(std::clamp((x - a) / (b - a), 0.0f, 1.0f)); }

// Clamping comes before the shifts, so a channel that is too large or negative cannot spill into
// its neighbours.
std::uint32_t Argb(int a, int r, int g, int b) {
    auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

std::vector<std::uint8_t> EncodeDds(const Picture& picture) {
    loadingpictures::Canvas canvas(static_cast<std::uint32_t>(picture.width), static_cast<std::uint32_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Undoes Argb's packing, since the canvas takes the colour and the alpha apart.
            const std::uint32_t c = picture.At(x, y);
            canvas.Set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                       {static_cast<int>(c >> 16 & 255), static_cast<int>(c >> 8 & 255), static_cast<int>(c & 255)},
                       static_cast<int>(c >> 24));
        }
    return loadingpictures::EncodeDds(canvas);
}

// Copies the bits of each float in the byte order of the machine running the tool.
void PutFloats(std::vector<std::uint8_t>& out, std::initializer_list<float> values) {
    for (float v : values) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &v, 4);
        out.insert(out.end(), bytes, bytes + 4);
    }
}

// Turns a geometry into an object with one mesh and its bounding box. The geometry must not be
// empty, or the box keeps its inverted starting limits. Indices are narrowed to 16 bits and the
// triangle count is stored in 16 bits, so both must fit.
std::unique_ptr<CDynamicMeshObject> MeshObject(const char* name, const modelgen::Geometry& geometry,
                                               const char* texture, bool alpha) {
    std::vector<std::uint8_t> data;
    modelgen::Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const modelgen::Vertex& v : geometry.vertices) {
        PutFloats(data, {v.position[0], v.position[1], v.position[2], v.normal[0], v.normal[1], v.normal[2], v.u, v.v,
                         v.tangent[0], v.tangent[1], v.tangent[2]});
        for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v.position[i]), hi[i] = std::max(hi[i], v.position[i]);
    }
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetHead(1, static_cast<std::uint16_t>(geometry.indices.size() / 3), alpha ? MESH_FLAG_TRANSLUCENT : 0);
    mesh->SetVertices(kLayout.flags, kLayout, static_cast<std::uint32_t>(geometry.vertices.size()), std::move(data));
    mesh->SetIndices(std::vector<std::uint16_t>(geometry.indices.begin(), geometry.indices.end()));
    T_MeshMaterialDesc desc;
    desc.entries.push_back({1, texture, "", 255});
    // Set together with the mesh's translucent flag above; both follow alpha.
    desc.flagWord = alpha ? 1 : 0;
    mesh->SetMaterialDesc(desc);
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName(name);
    object->AddMesh(mesh);
    // The upper corner goes first, then the lower one.
    object->SetMeshBox({hi[0], hi[1], hi[2]}, {lo[0], lo[1], lo[2]});
    return object;
}

modelgen::Geometry Sphere(float radius, int sides, int rings) {
    modelgen::Primitive shape;
    shape.kind = "sphere";
    shape.size = {radius, radius, radius};
    shape.sides = sides;
    shape.rings = rings;
    modelgen::Geometry geometry;
    modelgen::AddShape(shape, &geometry);
    return geometry;
}

// A flat ring in the xy plane, seen from both sides; u runs from the inner to the outer edge.
modelgen::Geometry GlowRing(float inner, float outer, int sides) {
    // The two faces have vertices of their own because their normals are opposite. Each has sides
    // + 1 columns: the last lies on the first but has v = 1, so the texture does not run backwards
    // across the closing segment. With 96 sides that makes 194 vertices a face, and the second
    // face's base is 194.
    modelgen::Geometry g;
    for (int face = 0; face < 2; ++face) {
        const float nz = face == 0 ? -1.0f : 1.0f;
        const std::uint32_t base = static_cast<std::uint32_t>(g.vertices.size());
        for (int i = 0; i <= sides; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
            const float c = std::cos(a), s = std::sin(a);
            for (int edge = 0; edge < 2; ++edge) {
                const float r = edge == 0 ? inner : outer;
                modelgen::Vertex v;
                v.position = {c * r, s * r, 0.0f};
                v.normal = {0.0f, 0.0f, nz};
                v.u = static_cast<float>(edge);
                v.v = static_cast<float>(i) / static_cast<float>(sides);
                // The tangent points outwards, the direction in which u grows.
                v.tangent = {c, s, 0.0f};
                g.vertices.push_back(v);
            }
        }
        for (int i = 0; i < sides; ++i) {
            // a and b are the inner and outer vertex of this column, c and d those of the next.
            // The faces list them in opposite order, so each triangle's winding agrees with its
            // normal.
            const std::uint32_t a = base + static_cast<std::uint32_t>(2 * i), b = a + 1, c = a + 2, d = a + 3;
            if (face == 0) {
                g.indices.insert(g.indices.end(), {a, c, b, b, c, d});
            } else {
                g.indices.insert(g.indices.end(), {a, b, c, b, d, c});
            }
        }
    }
    return g;
}

bool Write(const CDynamicObject& object, const std::filesystem::path& path) {
    CModelWriter writer(modelfile::kMaxVersion);
    writer.AddObject(object);
    if (!writer.IsValid() || !writer.WriteFile(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

bool WritePicture(const Picture& picture, const std::filesystem::path& path) {
    if (loadingpictures::WriteBytes(path, EncodeDds(picture))) return true;
    std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    return false;
}

}  // namespace

// Paints white clouds whose alpha is the cover. A band bias added to the noise shifts how much
// noise a cloud needs: cover starts at a sum of 0.56, so at about 0.40 on the equator (bias 0.16),
// 0.76 at 24 degrees (-0.2) and 0.42 at 55 degrees (0.14).
Picture MakeCloudPicture(int width, int height, std::uint32_t seed) {
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        const float latitude = 90.0f - 180.0f * v;
        const float a = std::fabs(latitude);
        // Weather bands: wet equator, dry subtropics, storm tracks, thin polar haze.
        const float bias = 0.16f * std::exp(-a * a / 60.0f) - 0.2f * std::exp(-(a - 24.0f) * (a - 24.0f) / 80.0f) +
                           0.14f * std::exp(-(a - 55.0f) * (a - 55.0f) / 120.0f) - 0.05f * SmoothStep(70.0f, 88.0f, a);
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            // The bands' own wiggle, then the cover; streaks run along the latitudes.
            const float warp = (Fractal(u, v, 4, 3, seed + 7u) - 0.5f) * 0.08f;
            // The warp moves the sample by at most 0.04 in u and half that in v. It repeats across
            // u like the noise itself, so the left and right edges still meet.
            const float n = Fractal(u + warp, v + warp * 0.5f, 14, 6, seed);
            // Broken cover: the ground stays readable under most of the sky.
            const float cover = SmoothStep(0.56f, 0.78f, n + bias);
            // Dense cloud darkens from 255 to 215 at most. Alpha stops at 190, so even full cover
            // lets some ground through.
            const int shade = 255 - static_cast<int>(40.0f * SmoothStep(0.6f, 0.9f, n + bias));
            p.argb[static_cast<std::size_t>(y) * width + x] =
                Argb(static_cast<int>(cover * 190.0f), shade, shade, std::min(255, shade + 6));
        }
    }
    return p;
}

Picture MakeGlowPicture(int width, int height) {
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    // The globe's outline lies where the ring's radius reaches 1.08 / (0.92 .. 1.2) of the way.
    const float edge = (1.0f - 0.92f) / (1.2f - 0.92f);
    // Only x matters, because the ring's u runs from its inner to its outer edge; all rows are
    // equal.
    for (int x = 0; x < width; ++x) {
        const float t = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
        // Brightest at t = 0.286, the globe's outline, and zero at both rims so that the ring
        // shows no hard border. Squaring the fall dims the outside faster: halfway out, at t =
        // 0.643, fall is 0.5 and the glow 0.25.
        const float rise = SmoothStep(0.0f, edge, t);
        const float fall = 1.0f - SmoothStep(edge, 1.0f, t);
        const float glow = rise * fall * fall;
        // The colour fades with the alpha too, so that the ring stays soft where it is drawn
        // alpha-tested rather than blended.
        const std::uint32_t c = Argb(static_cast<int>(glow * 220.0f), static_cast<int>(120.0f * glow),
                                     static_cast<int>(175.0f * glow), static_cast<int>(255.0f * glow));
        for (int y = 0; y < height; ++y) p.argb[static_cast<std::size_t>(y) * width + x] = c;
    }
    return p;
}

Picture MakeMoonPicture(int width, int height, std::uint32_t seed) {
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    // Brightness stays in floats until the craters are done, so overlapping ones add up and
    // clamping happens once, at the end.
    std::vector<float> shade(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            // Dark plains and a fine grain.
            const float plains = SmoothStep(0.55f, 0.65f, Fractal(u, v, 3, 3, seed + 3u));
            shade[static_cast<std::size_t>(y) * width + x] = 0.72f - 0.22f * plains + 0.1f * (Fractal(u, v, 16, 4, seed) - 0.5f);
        }
    // Craters: a dark floor, a bright rim, wrapped across the left and right edges.
    std::uint32_t state = seed;
    // A linear congruential generator. Dropping the low 8 bits discards its weakest ones and
    // leaves 24, which a float holds exactly, so the result is below 1. Adding or removing a draw
    // changes all later craters.
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    const int craters = 90;
    for (int i = 0; i < craters; ++i) {
        const float cx = next() * static_cast<float>(width);
        // Centres keep to the middle 80 % of the height, away from the top and bottom edges.
        const float cy = (0.1f + 0.8f * next()) * static_cast<float>(height);
        // The product of two draws favours small craters. At a width of 256 the radius runs from
        // 2.56 to just under 15.36 pixels.
        const float r = (0.01f + 0.05f * next() * next()) * static_cast<float>(width);
        // A reach of 1.4 radii covers the rim, which ends at 1.15. Rows are cut off at the
        // picture's edges, while columns wrap.
        const int y0 = std::max(0, static_cast<int>(cy - r * 1.4f)), y1 = std::min(height - 1, static_cast<int>(cy + r * 1.4f));
        for (int y = y0; y <= y1; ++y)
            for (int dx = static_cast<int>(-r * 1.4f); dx <= static_cast<int>(r * 1.4f); ++dx) {
                const int x = ((static_cast<int>(cx) + dx) % width + width) % width;
                const float d = std::sqrt(static_cast<float>(dx * dx) + (static_cast<float>(y) - cy) * (static_cast<float>(y) - cy)) / r;
                float& s = shade[static_cast<std::size_t>(y) * width + x];
                // The distance d is in radii. The floor is darkest in the centre (-0.12) and fades
                // to about -0.03 at 0.85; the rim peaks at +0.1 where d is 1 and is back to
                // nothing at 0.85 and 1.15.
                if (d < 0.85f) s -= 0.12f * (1.0f - d * d);
                else if (d < 1.15f) s += 0.1f * (1.0f - std::fabs(d - 1.0f) / 0.15f);
            }
    }
    for (std::size_t i = 0; i < shade.size(); ++i) {
        const int g = static_cast<int>(std::clamp(shade[i], 0.0f, 1.0f) * 255.0f);
        p.argb[i] = Argb(255, g, g, std::min(255, g + 4));
    }
    return p;
}

bool WriteGlobeSkyModels(const std::filesystem::path& root) {
    const std::filesystem::path models = root / "MAN" / "Models" / "Globe";
    const std::filesystem::path textures = root / "MAN" / "Textures" / "Globe";
    // With an error code, a failure is reported here instead of thrown, and folders that already
    // exist are no error.
    std::error_code ec;
    std::filesystem::create_directories(models, ec);
    if (!ec) std::filesystem::create_directories(textures, ec);
    if (ec) {
        std::fprintf(stderr, "cannot make %s\n", models.string().c_str());
        return false;
    }
    if (!WritePicture(MakeCloudPicture(1024, 512, kCloudSeed), textures / "Clouds.dds") ||
        !WritePicture(MakeGlowPicture(128, 4), textures / "atmosphere.dds") ||
        !WritePicture(MakeMoonPicture(256, 128, kMoonSeed), textures / "Moon.dds"))
        return false;
    // The texture names must match the files written above. Clouds and glow are translucent; the
    // moon is opaque, as its picture has full alpha throughout.
    return Write(*MeshObject("Clouds", Sphere(kCloudRadius, 64, 32), "Clouds.dds", true), models / "Clouds.E3D") &&
           Write(*MeshObject("atmosphere", GlowRing(kGlowInner, kGlowOuter, 96), "atmosphere.dds", true),
                 models / "atmosphere.E3D") &&
           Write(*MeshObject("Moon", Sphere(kMoonRadius, 32, 16), "Moon.dds", false), models / "Moon.E3D");
}

}  // namespace globeatmos

bool WriteGlobeSkyModelFiles(const std::filesystem::path& root) { return globeatmos::WriteGlobeSkyModels(root); }
