#include "tools/ModelGen/InterfaceHudModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/CollisionMesh.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelWriter.h"
#include "tools/MediaGen/HudIcons.h"
#include "tools/MediaGen/LoadingPictures.h"
#include "tools/MediaGen/WindowPictures.h"
#include "tools/ModelGen/Figure.h"
#include "tools/ModelGen/Shapes.h"

namespace modelgen {
namespace {

using windowpictures::C;
using windowpictures::Colour;
using windowpictures::Picture;

constexpr const char* kModelPath = "MAN/Models/Interface/Screen Interface/InterfazMNG.E3D";
constexpr const char* kTextureFolder = "MAN/Textures/Interface/Screen Interface";
constexpr float kPi = 3.14159265358979f;

// The flat interface camera sees x in -0.5..0.5 and y in -0.38..0.38 on a 4:3 screen; the panel
// fills the lower part. The ray of a pick starts one unit in front of the eye, so everything lies
// beyond that.
constexpr float kPanelDepth = 2.0f;
constexpr float kTapaDepth = 2.3f;
// The centre desk leans back: its local y (the buttons' travel) points mostly at the eye.
constexpr float kDeskTilt = -70.0f;

constexpr const char* kLeather = "HUD_Cuero.dds";
constexpr const char* kBrass = "HUD_Laton.dds";
constexpr const char* kWood = "HUD_Madera.dds";
constexpr const char* kGlobe = "HUD_Mapamundi.dds";
constexpr const char* kDrumEnd = "HUD_Rueda.dds";
constexpr const char* kFirstDigit = "Rueda_Fecha_Digito_Negro_0.dds";  // the drums get their digits at run time

bool Fail(const std::string& message) {
    std::fprintf(stderr, "zrhab-modelgen: %s\n", message.c_str());
    return false;
}

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 Normalised(const Vec3& v) {
    const float l = std::sqrt(Dot(v, v));
    return l > 1e-9f ? Vec3{v[0] / l, v[1] / l, v[2] / l} : Vec3{0, 0, 1};
}

struct MeshPart {
    std::string texture;
    Geometry geometry;
};

// One object of the model: meshes by texture, an optional collision mesh made of its own
// triangles (what the HUD's mouse ray tests), a placement and children.
struct Part {
    std::string name;
    Vec3 at{0, 0, 0};
    Vec3 euler{0, 0, 0};
    bool collide = false;
    std::vector<MeshPart> meshes;
    std::vector<Part> children;
};

Geometry& MeshFor(Part& part, const std::string& texture) {
    for (MeshPart& m : part.meshes)
        if (m.texture == texture) return m.geometry;
    part.meshes.push_back({texture, {}});
    return part.meshes.back().geometry;
}

using Uv = std::array<float, 2>;

void Quad(Geometry& g, const std::array<Vec3, 4>& p, const Vec3& n, const std::array<Uv, 4>& uv) {
    const std::uint32_t first = static_cast<std::uint32_t>(g.vertices.size());
    const Vec3 tangent = Normalised(Sub(p[1], p[0]));
    for (int i = 0; i < 4; ++i) g.vertices.push_back({p[i], n, uv[i][0], uv[i][1], tangent});
    if (Dot(Cross(Sub(p[1], p[0]), Sub(p[2], p[0])), n) >= 0.0f)
        g.indices.insert(g.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    else
        g.indices.insert(g.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
}

// An axis-aligned box; the face towards -z (the eye) gets the whole texture once.
// up: the whole texture goes on the +y face instead (a desk top).
void Box(Geometry& g, const Vec3& lo, const Vec3& hi, float repeat = 1.0f, bool up = false) {
    const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    const std::array<Uv, 4> whole = {{{0, 0}, {repeat, 0}, {repeat, repeat}, {0, repeat}}};
    const std::array<Uv, 4> edge = {{{0, 0}, {1, 0}, {1, 0.1f}, {0, 0.1f}}};
    Quad(g, {Vec3{x0, y1, z0}, Vec3{x1, y1, z0}, Vec3{x1, y0, z0}, Vec3{x0, y0, z0}}, {0, 0, -1}, up ? edge : whole);
    Quad(g, {Vec3{x0, y1, z1}, Vec3{x1, y1, z1}, Vec3{x1, y0, z1}, Vec3{x0, y0, z1}}, {0, 0, 1}, edge);
    Quad(g, {Vec3{x0, y1, z1}, Vec3{x1, y1, z1}, Vec3{x1, y1, z0}, Vec3{x0, y1, z0}}, {0, 1, 0}, up ? whole : edge);
    Quad(g, {Vec3{x0, y0, z0}, Vec3{x1, y0, z0}, Vec3{x1, y0, z1}, Vec3{x0, y0, z1}}, {0, -1, 0}, edge);
    Quad(g, {Vec3{x0, y0, z0}, Vec3{x0, y1, z0}, Vec3{x0, y1, z1}, Vec3{x0, y0, z1}}, {-1, 0, 0}, edge);
    Quad(g, {Vec3{x1, y0, z0}, Vec3{x1, y1, z0}, Vec3{x1, y1, z1}, Vec3{x1, y0, z1}}, {1, 0, 0}, edge);
}

// A round button cap in the desk's frame: a prism of the given sides standing on y = 0 up to
// height, its top disc mapping the whole texture and its side the texture's rim.
void Cap(Geometry& g, float radius, float height, int sides) {
    const std::uint32_t centre = static_cast<std::uint32_t>(g.vertices.size());
    g.vertices.push_back({{0, height, 0}, {0, 1, 0}, 0.5f, 0.5f, {1, 0, 0}});
    for (int i = 0; i <= sides; ++i) {
        const float a = 2 * kPi * float(i) / float(sides);
        // Seen from the eye the desk's +z runs up the screen, so the texture's v grows towards -z.
        g.vertices.push_back({{radius * std::cos(a), height, radius * std::sin(a)}, {0, 1, 0},
                              0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a), {1, 0, 0}});
    }
    for (int i = 0; i < sides; ++i) {
        const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i);
        g.indices.insert(g.indices.end(), {centre, a + 1, a});
    }
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * kPi * float(i) / float(sides), a1 = 2 * kPi * float(i + 1) / float(sides);
        const float am = 0.5f * (a0 + a1);
        const std::array<Uv, 4> rim = {{{0.5f, 0.03f}, {0.52f, 0.03f}, {0.52f, 0.05f}, {0.5f, 0.05f}}};
        Quad(g,
             {Vec3{radius * std::cos(a0), height, radius * std::sin(a0)}, Vec3{radius * std::cos(a1), height, radius * std::sin(a1)},
              Vec3{radius * std::cos(a1), 0, radius * std::sin(a1)}, Vec3{radius * std::cos(a0), 0, radius * std::sin(a0)}},
             {std::cos(am), 0, std::sin(am)}, rim);
    }
}

// A sphere about the object's origin, u along the heading atan2(x, z) and v from the north pole.
void Sphere(Geometry& g, float radius, int sides, int rings) {
    const std::uint32_t first = static_cast<std::uint32_t>(g.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        const float polar = kPi * float(r) / float(rings);
        for (int s = 0; s <= sides; ++s) {
            const float heading = 2 * kPi * float(s) / float(sides);
            const Vec3 n{std::sin(polar) * std::sin(heading), std::cos(polar), std::sin(polar) * std::cos(heading)};
            g.vertices.push_back({{n[0] * radius, n[1] * radius, n[2] * radius}, n, float(s) / float(sides),
                                  float(r) / float(rings), Normalised({std::cos(heading), 0, -std::sin(heading)})});
        }
    }
    const std::uint32_t row = static_cast<std::uint32_t>(sides + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const std::uint32_t a = first + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            const std::uint32_t b = a + row;
            // Counter-clockwise seen from outside.
            if (r > 0) g.indices.insert(g.indices.end(), {a, b, a + 1});
            if (r < rings - 1) g.indices.insert(g.indices.end(), {a + 1, b, b + 1});
        }
}

// A flat ring facing the eye, between two radii, at depth z.
void Ring(Geometry& g, float inner, float outer, float z, int sides) {
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * kPi * float(i) / float(sides), a1 = 2 * kPi * float(i + 1) / float(sides);
        auto at = [&](float r, float a) { return Vec3{r * std::cos(a), r * std::sin(a), z}; };
        auto uv = [&](float r, float a) { return Uv{0.5f + 0.5f * r / outer * std::cos(a), 0.5f - 0.5f * r / outer * std::sin(a)}; };
        Quad(g, {at(outer, a0), at(outer, a1), at(inner, a1), at(inner, a0)}, {0, 0, -1},
             {uv(outer, a0), uv(outer, a1), uv(inner, a1), uv(inner, a0)});
    }
}

// ---- The three panels

constexpr float kGlobeRadius = 0.08f;

Part LeftAxis() {
    Part axis;
    axis.name = "Eje_Izquierda";
    axis.at = {-0.36f, -0.27f, kPanelDepth};
    Part globe;
    globe.name = "Mapamundi";
    globe.collide = true;
    Sphere(MeshFor(globe, kGlobe), kGlobeRadius, 32, 16);
    Part rim;
    rim.name = "Marco_Mapamundi";
    rim.collide = true;
    Ring(MeshFor(rim, kBrass), kGlobeRadius * 1.02f, kGlobeRadius * 1.16f, 0.0f, 32);
    axis.children.push_back(std::move(globe));
    axis.children.push_back(std::move(rim));
    return axis;
}

// The buttons in the desk's frame (x right, z up the desk): a top row of the six windows, a lower
// row of the three lists and the end of the turn; 10..12 at the desk's left end, beside the globe,
// so that they move with it on wide screens.
struct ButtonPlace {
    float x, z, radius;
};
const ButtonPlace kButtons[13] = {
    {-0.135f, 0.032f, 0.022f}, {-0.083f, 0.032f, 0.022f}, {-0.031f, 0.032f, 0.022f}, {0.021f, 0.032f, 0.022f},
    {0.073f, 0.032f, 0.022f},  {0.125f, 0.032f, 0.022f},  {0.105f, -0.030f, 0.030f}, {-0.135f, -0.030f, 0.022f},
    {-0.083f, -0.030f, 0.022f}, {-0.031f, -0.030f, 0.022f}, {-0.215f, 0.030f, 0.024f}, {-0.192f, -0.034f, 0.017f},
    {-0.238f, -0.034f, 0.017f}};
constexpr float kCapHeight = 0.012f;

std::string CapTexture(int id) {
    if (id == 10) return "Boton_010_0.dds";  // the map-mode faces (zrhab-mediagen); the panel sets them
    char name[32];
    std::snprintf(name, sizeof name, "HUD_Boton_%03d.dds", id);
    return name;
}

Part CentreAxis() {
    Part axis;
    axis.name = "Eje_Centro";
    axis.at = {0.0f, -0.28f, kPanelDepth};
    axis.euler = {kDeskTilt, 0, 0};
    Part desk;
    desk.name = "Fondo_Centro";
    desk.collide = true;
    // The desk's leather top with a brass border, below the buttons' feet (y 0).
    Box(MeshFor(desk, kLeather), {-0.262f, -0.012f, -0.068f}, {0.162f, -0.004f, 0.068f}, 3.0f, true);
    Box(MeshFor(desk, kBrass), {-0.27f, -0.016f, -0.076f}, {0.17f, -0.012f, 0.076f}, 1.0f, true);
    axis.children.push_back(std::move(desk));
    for (int id = 0; id < 13; ++id) {
        Part button;
        char name[16];
        std::snprintf(name, sizeof name, "Boton_%03d", id);
        button.name = name;
        button.at = {kButtons[id].x, 0.0f, kButtons[id].z};
        button.collide = true;
        Cap(MeshFor(button, CapTexture(id)), kButtons[id].radius, kCapHeight, 20);
        axis.children.push_back(std::move(button));
    }
    return axis;
}

// A drum of five faces about its own x axis. Face k looks at the eye once the drum has turned k
// fifths forward: its normal is (0, -sin 72k, -cos 72k), so the next face rises from below.
constexpr float kDrumRadius = 0.0175f;

Part Drum(int drum, int firstFace, float width) {
    Part part;
    char name[32];
    std::snprintf(name, sizeof name, "Rueda_%03d", drum);
    part.name = name;
    const float step = 2 * kPi / 5, hw = width * 0.5f;
    auto corner = [&](float a, float x) { return Vec3{x, -kDrumRadius * std::sin(a), -kDrumRadius * std::cos(a)}; };
    // The brass ends: pentagons at both sides.
    Geometry& ends = MeshFor(part, kDrumEnd);
    for (float x : {-hw, hw}) {
        const std::uint32_t first = static_cast<std::uint32_t>(ends.vertices.size());
        for (int k = 0; k < 5; ++k) {
            const float a = step * (float(k) - 0.5f);
            ends.vertices.push_back({corner(a, x), {x < 0 ? -1.0f : 1.0f, 0, 0}, 0.5f + 0.5f * std::sin(a),
                                     0.5f + 0.5f * std::cos(a), {0, 1, 0}});
        }
        for (std::uint32_t k = 1; k + 1 < 5; ++k)
            if (x < 0)
                ends.indices.insert(ends.indices.end(), {first, first + k, first + k + 1});
            else
                ends.indices.insert(ends.indices.end(), {first, first + k + 1, first + k});
    }
    for (int k = 0; k < 5; ++k) {
        Part face;
        std::snprintf(name, sizeof name, "Rueda_Digito_%03d", firstFace + k);
        face.name = name;
        const float a = -step * float(k);
        const float top = a - step * 0.5f, bottom = a + step * 0.5f;
        // The face's top edge is the one that ends up above when the face is in view.
        const Vec3 n{0, -std::sin(a), -std::cos(a)};
        Quad(MeshFor(face, kFirstDigit), {corner(top, -hw), corner(top, hw), corner(bottom, hw), corner(bottom, -hw)}, n,
             {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
        part.children.push_back(std::move(face));
    }
    return part;
}

Part RightAxis() {
    Part axis;
    axis.name = "Eje_Derecha";
    axis.at = {0.37f, -0.29f, kPanelDepth};
    Part back;
    back.name = "Fondo_Derecha";
    back.collide = true;
    Box(MeshFor(back, kWood), {-0.118f, -0.074f, 0.02f}, {0.118f, 0.074f, 0.03f}, 2.0f);
    Box(MeshFor(back, kBrass), {-0.124f, -0.08f, 0.03f}, {0.124f, 0.08f, 0.036f});
    axis.children.push_back(std::move(back));
    const float rowY[3] = {0.048f, 0.0f, -0.048f};
    for (int row = 0; row < 3; ++row) {
        Part rowPart;
        char name[32];
        std::snprintf(name, sizeof name, "Eje_Rueda_%03d", row);
        rowPart.name = name;
        rowPart.at = {0.0f, rowY[row], 0.0f};
        // Seven drums; the date row's third is the month, twice as wide, with gaps between day,
        // month and year.
        std::array<float, 7> widths{}, gaps{};
        widths.fill(0.026f);
        gaps.fill(0.003f);
        if (row == 0) {
            widths[2] = 0.052f;
            gaps[1] = gaps[2] = 0.01f;
        }
        float total = 0;
        for (int k = 0; k < 7; ++k) total += widths[k] + (k < 6 ? gaps[k] : 0.0f);
        float x = -total * 0.5f;
        for (int k = 0; k < 7; ++k) {
            Part drum = Drum(row * 7 + k, row * 35 + 5 * k, widths[k]);
            drum.at = {x + widths[k] * 0.5f, 0.0f, 0.0f};
            x += widths[k] + gaps[k];
            rowPart.children.push_back(std::move(drum));
        }
        axis.children.push_back(std::move(rowPart));
    }
    return axis;
}

// The leather strip behind the three panels, wide enough for a 2:1 screen.
Part Tapa() {
    Part part;
    part.name = "Tapa";
    Box(MeshFor(part, kLeather), {-0.78f, -0.385f, kTapaDepth}, {0.78f, -0.19f, kTapaDepth + 0.01f}, 8.0f);
    Box(MeshFor(part, kBrass), {-0.78f, -0.195f, kTapaDepth - 0.005f}, {0.78f, -0.185f, kTapaDepth + 0.005f});
    return part;
}

// ---- Writing

void PutFloats(std::vector<std::uint8_t>& out, std::initializer_list<float> values) {
    for (float v : values) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &v, 4);
        out.insert(out.end(), bytes, bytes + 4);
    }
}

const T_VertexFlags kLayout(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT, 0, 1);

// Every triangle of the part's meshes as a polygon facing out along its vertices' normals.
TRefPtr<C_CollisionMesh> TriangleCollision(const Part& part) {
    std::vector<vector3<float>> corners, normals;
    T_CollisionGroup group;
    group.kind = 1;
    for (const MeshPart& m : part.meshes) {
        const std::uint16_t base = static_cast<std::uint16_t>(corners.size());
        for (const Vertex& v : m.geometry.vertices) corners.push_back({v.position[0], v.position[1], v.position[2]});
        for (std::size_t i = 0; i + 2 < m.geometry.indices.size(); i += 3) {
            const Vertex& a = m.geometry.vertices[m.geometry.indices[i]];
            const Vertex& b = m.geometry.vertices[m.geometry.indices[i + 1]];
            const Vertex& c = m.geometry.vertices[m.geometry.indices[i + 2]];
            Vec3 n = Normalised(Cross(Sub(b.position, a.position), Sub(c.position, a.position)));
            const Vec3 outward{a.normal[0] + b.normal[0] + c.normal[0], a.normal[1] + b.normal[1] + c.normal[1],
                               a.normal[2] + b.normal[2] + c.normal[2]};
            if (Dot(n, outward) < 0) n = {-n[0], -n[1], -n[2]};
            group.polygons.push_back({static_cast<std::uint16_t>(normals.size()),
                                      {static_cast<std::uint16_t>(base + m.geometry.indices[i]),
                                       static_cast<std::uint16_t>(base + m.geometry.indices[i + 1]),
                                       static_cast<std::uint16_t>(base + m.geometry.indices[i + 2])}});
            normals.push_back({n[0], n[1], n[2]});
        }
    }
    return C_CollisionMesh::Create(1, 0, std::move(corners), std::move(normals), {group});
}

std::unique_ptr<CDynamicObject> BuildObject(const Part& part, std::string* error) {
    std::unique_ptr<CDynamicObject> object;
    if (part.meshes.empty()) {
        object = std::make_unique<CDynamicObject>();
    } else {
        std::unique_ptr<CDynamicMeshObject> meshObject;
        if (part.collide) {
            auto collision = std::make_unique<CDynamicCollisionObject>();
            TRefPtr<C_CollisionMesh> mesh = TriangleCollision(part);
            if (!mesh) {
                *error = "the collision mesh of " + part.name + " cannot be made";
                return nullptr;
            }
            collision->SetCollisionMesh(mesh);
            meshObject = std::move(collision);
        } else {
            meshObject = std::make_unique<CDynamicMeshObject>();
        }
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshPart& m : part.meshes) {
            std::vector<std::uint8_t> data;
            for (const Vertex& v : m.geometry.vertices) {
                PutFloats(data, {v.position[0], v.position[1], v.position[2], v.normal[0], v.normal[1], v.normal[2], v.u,
                                 v.v, v.tangent[0], v.tangent[1], v.tangent[2]});
                for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v.position[i]), hi[i] = std::max(hi[i], v.position[i]);
            }
            TRefPtr<C_Mesh> mesh = C_Mesh::Create();
            mesh->SetHead(1, static_cast<std::uint16_t>(m.geometry.indices.size() / 3), 0);
            mesh->SetVertices(kLayout.flags, kLayout, static_cast<std::uint32_t>(m.geometry.vertices.size()), std::move(data));
            mesh->SetIndices(std::vector<std::uint16_t>(m.geometry.indices.begin(), m.geometry.indices.end()));
            T_MeshMaterialDesc desc;
            desc.entries.push_back({1, m.texture, "", 255});
            desc.flagWord = 0;
            mesh->SetMaterialDesc(desc);
            meshObject->AddMesh(mesh);
        }
        meshObject->SetMeshBox({hi[0], hi[1], hi[2]}, {lo[0], lo[1], lo[2]});
        object = std::move(meshObject);
    }
    object->SetName(part.name.c_str());
    T_AffineParts parts;
    parts.t = {part.at[0], part.at[1], part.at[2]};
    parts.q = EngineRotation(part.euler);
    parts.k = {1, 1, 1};
    object->SetAffineParts(parts);
    for (const Part& child : part.children) {
        std::unique_ptr<CDynamicObject> built = BuildObject(child, error);
        if (!built) return nullptr;
        object->AddChild(std::move(built));
    }
    return object;
}

// ---- Pictures

Picture LeatherPicture() {
    Picture p(128, 128);
    p.Each([&](int x, int y, float, float, Colour& c) {
        const float grain = windowpictures::ValueNoise(float(x), float(y), 3.0f, 1701u, 128) * 0.5f +
                            windowpictures::ValueNoise(float(x), float(y), 11.0f, 1702u, 128) * 0.5f;
        c = windowpictures::Shade(C(96, 46, 30), 0.78f + 0.32f * grain);
        c.a = 255;
    });
    // Stitching along the edges.
    p.Each([&](int x, int y, float, float, Colour& c) {
        const bool seam = (x == 6 || x == 121 || y == 6 || y == 121) && ((x + y) / 4) % 2 == 0;
        if (seam) c = C(214, 190, 140);
    });
    return p;
}

Picture BrassPicture() {
    Picture p(64, 64);
    windowpictures::PaintMetal(p, 1710u, windowpictures::kBrass);
    windowpictures::Bevel(p, 0, 0, 64, 64, 3, false, 0.3f);
    return p;
}

Picture WoodPicture() {
    Picture p(64, 64);
    windowpictures::PaintWood(p, 1720u, windowpictures::kWoodDark, 2.0f, false);
    return p;
}

// A brass cap with its engraved sign.
Picture CapPicture(int id) {
    const int s = 128;
    Picture p(s, s);
    const float c = s * 0.5f, r = s * 0.5f;
    Picture metal(s, s);
    windowpictures::PaintMetal(metal, 1730u + uint32_t(id), windowpictures::kBrass);
    p.Each([&](int x, int y, float, float, Colour& px) {
        const float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / r;
        const float light = windowpictures::Clamp01(0.6f - 0.5f * ((x - c) + (y - c)) / r);
        px = windowpictures::Shade(metal.At(x, y), d > 0.86f ? 0.7f + 0.3f * light : 0.9f + 0.2f * light);
        px.a = 255;
    });
    const Colour engraved = id == 6 ? C(120, 24, 18) : C(58, 40, 18);
    p.Shape(C(255, 236, 180, 120), [&](float x, float y) { return hudicons::PanelIconDist(id, x + 1.5f, y + 1.5f, c, r * 0.72f); });
    p.Shape(engraved, [&](float x, float y) { return hudicons::PanelIconDist(id, x, y, c, r * 0.72f); });
    return p;
}

// The small globe: seas and continents from fixed-seed noise in the globe's colours, ice at the
// poles. u runs along the heading, v from the north pole.
Picture GlobePicture() {
    const int w = 256, h = 128;
    Picture p(w, h);
    p.Each([&](int x, int y, float u, float v, Colour& c) {
        const float lat = std::fabs(v - 0.5f) * 2.0f;
        float land = 0.55f * windowpictures::ValueNoise(float(x), float(y), 32.0f, 1740u, w) +
                     0.3f * windowpictures::ValueNoise(float(x), float(y), 12.0f, 1741u, w) +
                     0.15f * windowpictures::ValueNoise(float(x), float(y), 5.0f, 1742u, w);
        land += 0.08f * std::sin(u * 2 * kPi * 2.0f);
        if (lat > 0.86f) {
            c = C(236, 240, 244);
        } else if (land > 0.56f) {
            const Colour green = C(92, 128, 62), dry = C(168, 150, 96);
            c = windowpictures::Lerp(green, dry, windowpictures::Clamp01((land - 0.56f) * 4.0f + (0.4f - lat) * 0.8f));
        } else {
            c = windowpictures::Lerp(C(24, 52, 104), C(58, 98, 150), windowpictures::Clamp01((land - 0.35f) * 4.0f));
        }
        c.a = 255;
    });
    return p;
}

bool WritePictures(const std::filesystem::path& root) {
    std::vector<std::pair<std::string, Picture>> pictures;
    pictures.emplace_back(kLeather, LeatherPicture());
    pictures.emplace_back(kBrass, BrassPicture());
    pictures.emplace_back(kWood, WoodPicture());
    pictures.emplace_back(kDrumEnd, BrassPicture());
    pictures.emplace_back(kGlobe, GlobePicture());
    for (int id = 0; id < 13; ++id)
        if (id != 10) pictures.emplace_back(CapTexture(id), CapPicture(id));
    for (const auto& [name, picture] : pictures) {
        const std::filesystem::path path = root / kTextureFolder / name;
        if (!loadingpictures::WriteBytes(path, loadingpictures::EncodeDds(picture.ToCanvas())))
            return Fail("cannot write " + path.string());
    }
    return true;
}

}  // namespace

bool WriteInterfaceHudModel(const std::filesystem::path& root) {
    Part master;
    master.name = "InterfazMNG";
    master.children.push_back(Tapa());
    master.children.push_back(LeftAxis());
    master.children.push_back(CentreAxis());
    master.children.push_back(RightAxis());
    std::string error;
    std::unique_ptr<CDynamicObject> object = BuildObject(master, &error);
    if (!object) return Fail(error);
    CModelWriter writer(modelfile::kMaxVersion);
    writer.AddObject(*object);
    if (!writer.IsValid()) return Fail("the HUD model cannot be written as the format holds it");
    const std::filesystem::path path = root / kModelPath;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec || !writer.WriteFile(path)) return Fail("cannot write " + path.string());
    return WritePictures(root);
}

}  // namespace modelgen
