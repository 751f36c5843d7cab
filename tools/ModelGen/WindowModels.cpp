#include "tools/ModelGen/WindowModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelWriter.h"
#include "tools/MediaGen/LoadingPictures.h"
#include "tools/MediaGen/WindowPictures.h"
#include "tools/ModelGen/Figure.h"
#include "tools/ModelGen/Shapes.h"

namespace modelgen {
namespace {

using windowpictures::Picture;

constexpr const char* kModelFolder = "MAN/Models/Interface/Screen Interface/Window";

// The window loads its frame pieces at half size, so a piece is drawn at twice the size it covers
// in the window: lengths below are in window units (x to the right, y downwards from the piece's
// origin, z away from the viewer) and become model units through kPieceScale.
constexpr float kPieceScale = 2.0f;
constexpr float kTile = 0.5f;     // every edge tile's step, and the bars' thickness
constexpr float kCorner = 1.5f;   // the corners' extent along both edges
constexpr float kRim = 0.07f;     // the steel rims along a bar's edges
constexpr float kWoodFront = -0.06f, kRimFront = -0.08f, kPlateFront = -0.1f;
constexpr float kStudRadius = 0.035f;
// Pieces that another piece may overlap lie this much further back, so the overlapping piece wins.
constexpr float kBehind = 0.012f;

const char* const kWood[5] = {"Marco_Madera_0.dds", "Marco_Madera_1.dds", "Marco_Madera_2.dds", "Marco_Madera_3.dds",
                              "Marco_Madera_4.dds"};
const char* const kSteelPlate[5] = {"Marco_Acero_0.dds", "Marco_Acero_1.dds", "Marco_Acero_2.dds", "Marco_Acero_3.dds",
                                    "Marco_Acero_4.dds"};
constexpr const char* kMetal = "Marco_Metal.dds";
constexpr const char* kStud = "Marco_Remache.dds";
constexpr const char* kBrass = "Marco_Laton.dds";
constexpr const char* kButtonFace = "Boton_Cara.dds";
constexpr const char* kQuadTexture = "Work In Progress.dds";

bool Fail(const std::string& message) {
    std::fprintf(stderr, "zrhab-modelgen: %s\n", message.c_str());
    return false;
}

// ---- Geometry

struct MeshPart {
    std::string texture;
    Geometry geometry;
};

// One object of a model: its meshes (one per texture) and child objects. A child without meshes
// is a named point the widgets read.
struct Part {
    std::string name;
    Vec3 at{0, 0, 0};  // model units, relative to the parent
    std::vector<MeshPart> meshes;
    std::vector<Part> children;
};

Geometry& MeshFor(Part& part, const std::string& texture) {
    for (MeshPart& m : part.meshes)
        if (m.texture == texture) return m.geometry;
    part.meshes.push_back({texture, {}});
    return part.meshes.back().geometry;
}

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A quad of four corners in order around it, turned to face along n.
void Quad(Geometry& g, const std::array<Vec3, 4>& p, const Vec3& n, const std::array<std::array<float, 2>, 4>& uv,
          const Vec3& tangent) {
    const std::uint32_t first = static_cast<std::uint32_t>(g.vertices.size());
    for (int i = 0; i < 4; ++i) g.vertices.push_back({p[i], n, uv[i][0], uv[i][1], tangent});
    const bool keep = Dot(Cross(Sub(p[1], p[0]), Sub(p[2], p[0])), n) >= 0.0f;
    if (keep)
        g.indices.insert(g.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    else
        g.indices.insert(g.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
}

// Places shapes in one object: window units relative to the object's window-unit origin.
struct Place {
    Part* part;
    float scale;
    float ox = 0.0f, oy = 0.0f;  // the object's origin in the piece, window units
    Vec3 M(float x, float y, float z) const { return {(x - ox) * scale, -(y - oy) * scale, z * scale}; }
};

// A raised rectangle x0..x1, y0..y1 whose face lies at zFront and whose sides reach back to z 0.
// The texture repeats once per tile; a vertical grain runs the texture's u down the piece.
void Slab(const Place& at, const std::string& texture, float x0, float y0, float x1, float y1, float zFront,
          bool vertical = false, float zBack = 0.0f) {
    Geometry& g = MeshFor(*at.part, texture);
    const float us = (x1 - x0) / kTile, vs = (y1 - y0) / kTile;
    std::array<std::array<float, 2>, 4> uv = {{{0, 0}, {us, 0}, {us, vs}, {0, vs}}};
    if (vertical) uv = {{{0, 0}, {0, us}, {vs, us}, {vs, 0}}};
    Quad(g, {at.M(x0, y0, zFront), at.M(x1, y0, zFront), at.M(x1, y1, zFront), at.M(x0, y1, zFront)}, {0, 0, -1}, uv,
         vertical ? Vec3{0, -1, 0} : Vec3{1, 0, 0});
    const std::array<std::array<float, 2>, 4> side = {{{0, 0}, {1, 0}, {1, 0.1f}, {0, 0.1f}}};
    Quad(g, {at.M(x0, y0, zFront), at.M(x1, y0, zFront), at.M(x1, y0, zBack), at.M(x0, y0, zBack)}, {0, 1, 0}, side, {1, 0, 0});
    Quad(g, {at.M(x0, y1, zFront), at.M(x1, y1, zFront), at.M(x1, y1, zBack), at.M(x0, y1, zBack)}, {0, -1, 0}, side, {1, 0, 0});
    Quad(g, {at.M(x0, y0, zFront), at.M(x0, y1, zFront), at.M(x0, y1, zBack), at.M(x0, y0, zBack)}, {-1, 0, 0}, side, {0, -1, 0});
    Quad(g, {at.M(x1, y0, zFront), at.M(x1, y1, zFront), at.M(x1, y1, zBack), at.M(x1, y0, zBack)}, {1, 0, 0}, side, {0, -1, 0});
}

// A rivet: a square stud with sloped sides standing on a face at zBase.
void Stud(const Place& at, float cx, float cy, float zBase, float r = kStudRadius) {
    Geometry& g = MeshFor(*at.part, kStud);
    const float top = r * 0.5f, zTop = zBase - r * 0.9f;
    const std::array<std::array<float, 2>, 4> uvTop = {{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}};
    Quad(g, {at.M(cx - top, cy - top, zTop), at.M(cx + top, cy - top, zTop), at.M(cx + top, cy + top, zTop),
             at.M(cx - top, cy + top, zTop)},
         {0, 0, -1}, uvTop, {1, 0, 0});
    const std::array<std::array<float, 2>, 4> uvSide = {{{0.25f, 0.25f}, {0.75f, 0.25f}, {1, 0}, {0, 0}}};
    const float sx[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};  // corners around, in window x and y
    const Vec3 normals[4] = {{0, 0.7f, -0.7f}, {0.7f, 0, -0.7f}, {0, -0.7f, -0.7f}, {-0.7f, 0, -0.7f}};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        Quad(g, {at.M(cx + sx[i][0] * top, cy + sx[i][1] * top, zTop), at.M(cx + sx[j][0] * top, cy + sx[j][1] * top, zTop),
                 at.M(cx + sx[j][0] * r, cy + sx[j][1] * r, zBase), at.M(cx + sx[i][0] * r, cy + sx[i][1] * r, zBase)},
             normals[i], uvSide, {1, 0, 0});
    }
}

// A flat strip of the given half width from (ax, ay) to (bx, by), its face at z.
void Strip(const Place& at, const std::string& texture, float ax, float ay, float bx, float by, float half, float z) {
    const float dx = bx - ax, dy = by - ay, len = std::max(1e-6f, std::hypot(dx, dy));
    const float nx = -dy / len * half, ny = dx / len * half;
    Quad(MeshFor(*at.part, texture),
         {at.M(ax + nx, ay + ny, z), at.M(bx + nx, by + ny, z), at.M(bx - nx, by - ny, z), at.M(ax - nx, ay - ny, z)},
         {0, 0, -1}, {{{0, 0}, {len / kTile, 0}, {len / kTile, 0.2f}, {0, 0.2f}}}, {1, 0, 0});
}

// ---- The frame's pieces

// A bar laid out along an edge: a, along the edge, and b, across it from the outside (0) in
// (depth); mapped onto the piece by the edge's side. Decorations are given for the top edge.
struct Edge {
    char side;       // 't', 'b', 'l', 'r': which edge of the window the bar runs along
    float x0, y0;    // where the bar's outer start lies in the piece
    float depth;     // the bar's thickness across the edge
    float length;    // along the edge
    // (a, b) on the bar to (x, y) in the piece.
    std::array<float, 2> P(float a, float b) const {
        switch (side) {
            case 'b': return {x0 + a, y0 + depth - b};
            case 'l': return {x0 + b, y0 + a};
            case 'r': return {x0 + depth - b, y0 + a};
            default: return {x0 + a, y0 + b};
        }
    }
    bool Vertical() const { return side == 'l' || side == 'r'; }
};

void EdgeSlab(const Place& at, const Edge& e, const std::string& texture, float a0, float b0, float a1, float b1, float z,
              float back = 0.0f) {
    const auto p = e.P(a0, b0), q = e.P(a1, b1);
    Slab(at, texture, std::min(p[0], q[0]), std::min(p[1], q[1]), std::max(p[0], q[0]), std::max(p[1], q[1]), z,
         e.Vertical(), back);
}
void EdgeStud(const Place& at, const Edge& e, float a, float b, float zBase) {
    const auto p = e.P(a, b);
    Stud(at, p[0], p[1], zBase);
}

// A wooden bar with steel rims along its outer and inner edges.
void WoodBar(const Place& at, const Edge& e, const std::string& wood, float back = 0.0f) {
    EdgeSlab(at, e, wood, 0, kRim, e.length, e.depth - kRim, kWoodFront + back, back);
    EdgeSlab(at, e, kMetal, 0, 0, e.length, kRim, kRimFront + back, back);
    EdgeSlab(at, e, kMetal, 0, e.depth - kRim, e.length, e.depth, kRimFront + back, back);
}

// The five looks of a tiled edge's wooden tile (variant 0..4).
void WoodTile(const Place& at, const Edge& e, int v, float back) {
    WoodBar(at, e, kWood[v], back);
    const float L = e.length, D = e.depth, wz = kWoodFront + back, rz = kRimFront + back;
    switch (v) {
        case 0:  // two rivets on the outer rim
            EdgeStud(at, e, L * 0.25f, kRim * 0.5f, rz), EdgeStud(at, e, L * 0.75f, kRim * 0.5f, rz);
            break;
        case 1:  // a steel strap across the bar
            EdgeSlab(at, e, kMetal, L * 0.4f, kRim, L * 0.6f, D - kRim, rz - 0.005f, back);
            EdgeStud(at, e, L * 0.5f, D * 0.3f, rz - 0.005f), EdgeStud(at, e, L * 0.5f, D * 0.7f, rz - 0.005f);
            break;
        case 2:  // three rivets on the inner rim
            for (float a : {0.16f, 0.5f, 0.84f}) EdgeStud(at, e, L * a, D - kRim * 0.5f, rz);
            break;
        case 3: {  // a diagonal brace
            const auto p = e.P(L * 0.08f, D * 0.22f), q = e.P(L * 0.92f, D * 0.78f);
            Strip(at, kMetal, p[0], p[1], q[0], q[1], 0.03f, wz - 0.015f);
            EdgeStud(at, e, L * 0.08f, D * 0.22f, wz - 0.015f), EdgeStud(at, e, L * 0.92f, D * 0.78f, wz - 0.015f);
            break;
        }
        default:  // a small plate with four rivets
            EdgeSlab(at, e, kMetal, L * 0.28f, D * 0.28f, L * 0.72f, D * 0.72f, rz - 0.01f, back);
            for (float a : {0.36f, 0.64f})
                for (float b : {0.36f, 0.64f}) EdgeStud(at, e, L * a, D * b, rz - 0.01f);
    }
}

// The five looks of a numbered edge's steel plate (variant 0..4).
void SteelTile(const Place& at, const Edge& e, int v, float back) {
    const float L = e.length, D = e.depth, pz = kRimFront + back;
    EdgeSlab(at, e, kSteelPlate[v], 0, 0, L, D, pz, back);
    switch (v) {
        case 0:
            EdgeStud(at, e, L * 0.14f, D * 0.5f, pz), EdgeStud(at, e, L * 0.86f, D * 0.5f, pz);
            break;
        case 1:
            for (float a : {0.14f, 0.86f})
                for (float b : {0.18f, 0.82f}) EdgeStud(at, e, L * a, D * b, pz);
            break;
        case 2:  // a raised rib along the bar
            EdgeSlab(at, e, kMetal, 0, D * 0.42f, L, D * 0.58f, pz - 0.02f, back);
            break;
        case 3:
            for (float a : {0.125f, 0.375f, 0.625f, 0.875f}) EdgeStud(at, e, L * a, D * 0.5f, pz);
            break;
        default:  // a tread plate: the picture carries its pattern; rivets on the outer side
            EdgeStud(at, e, L * 0.25f, D * 0.14f, pz), EdgeStud(at, e, L * 0.75f, D * 0.14f, pz);
    }
}

// A steel bar: one plate the width of the bar.
void SteelBar(const Place& at, const Edge& e, const std::string& plate, float back = 0.0f) {
    EdgeSlab(at, e, plate, 0, 0, e.length, e.depth, kRimFront + back, back);
}

// A corner: the band along one edge (horizontal) and the arm down the side, with the steel
// corner plate where they meet. top: a top corner; right: on the window's right; steel: the
// deep corners, which frame the numbered builders' steel tiles.
void Corner(const Place& at, bool top, bool right, float band, bool arm, bool steel) {
    auto bar = [&](const Edge& e, float back) {
        if (steel)
            SteelBar(at, e, kSteelPlate[0], back);
        else
            WoodBar(at, e, kWood[0], back);
    };
    const float x0 = 0.0f;
    // The band runs across the corner's whole width; the bottom-right band reaches one tile
    // further left, behind the bottom tiles, so a bottom row one tile short of it leaves no gap.
    const float bandStart = (!top && right) ? -kTile : x0;
    const float back = (!top && right) ? kBehind * 0.5f : 0.0f;
    Edge e{top ? 't' : 'b', bandStart, 0.0f, band, kCorner - bandStart};
    bar(e, back);
    if (arm) bar(Edge{right ? 'r' : 'l', right ? kCorner - kTile : 0.0f, band, kTile, kCorner - band}, 0.0f);
    // The plate covers the meeting of the band and the side bar.
    const float px0 = right ? kCorner - 0.62f : 0.0f, px1 = right ? kCorner : 0.62f;
    const float py0 = top ? 0.0f : band - 0.62f, py1 = top ? 0.62f + (band - kTile) : band;
    Slab(at, kMetal, px0, py0, px1, py1, kPlateFront);
    for (float fx : {0.2f, 0.8f})
        for (float fy : {0.2f, 0.8f}) Stud(at, px0 + (px1 - px0) * fx, py0 + (py1 - py0) * fy, kPlateFront);
    // A brass boss in the plate's middle.
    Slab(at, kBrass, (px0 + px1) / 2 - 0.08f, (py0 + py1) / 2 - 0.08f, (px0 + px1) / 2 + 0.08f, (py0 + py1) / 2 + 0.08f,
         kPlateFront - 0.025f, false, kPlateFront);
}

Part Marker(const char* name, float x, float y) {
    Part marker;
    marker.name = name;
    marker.at = {x * kPieceScale, -y * kPieceScale, 0.0f};
    return marker;
}

// A round-cornered frame button of the top-right corner ("Boton_Cancelar", "Boton_Ayuda"): a
// face that the window's button textures, centred on its own origin.
Part FrameButton(const char* name, float cx, float cy, const char* texture) {
    Part button;
    button.name = name;
    button.at = {cx * kPieceScale, -cy * kPieceScale, 0.0f};
    const Place at{&button, kPieceScale, cx, cy};
    const float h = 0.18f;
    Slab(at, texture, cx - h, cy - h, cx + h, cy + h, kPlateFront - 0.045f, false, kRimFront);
    // The texture covers the face once.
    for (Vertex& v : MeshFor(button, texture).vertices)
        if (v.normal[2] < -0.5f) v.u = v.u > 0.5f ? 1.0f : 0.0f, v.v = v.v > 0.5f ? 1.0f : 0.0f;
    return button;
}

// The corner pieces: the top ones hold the background's and the title's anchors and the frame's
// buttons, the bottom ones the background's lower anchor and the span of the bottom buttons.
// deep: the "_T"/"_B" forms, whose top or bottom band is two tiles thick.
Part CornerPiece(const std::string& name, bool top, bool right, bool deep) {
    Part part;
    part.name = name;
    const float band = deep ? 2 * kTile : kTile;
    Corner(Place{&part, kPieceScale}, top, right, band, top, deep);
    // The title plate (0.4 high) sits across the middle of the band.
    const float titleY = band / 2 - 0.2f;
    if (top && !right) {
        part.children.push_back(Marker("FondoIzq_Arriba", kTile, band));
        part.children.push_back(Marker("IniTitulo", kCorner, titleY));
    } else if (top && right) {
        part.children.push_back(Marker("FondoDch_Arriba", kCorner - kTile, band));
        part.children.push_back(Marker("FinTitulo", 0.0f, titleY));
        part.children.push_back(FrameButton("Boton_Ayuda", 0.26f, band / 2, "boton_ayuda_off.dds"));
        part.children.push_back(FrameButton("Boton_Cancelar", 0.66f, band / 2, "boton_cancelar_off.dds"));
    } else {
        // The bottom buttons stand in the deep band, or just above a thin one.
        const float buttonsY = deep ? band / 2 : -0.45f;
        if (!right) {
            part.children.push_back(Marker("FondoIzq_Abajo", kTile, 0.0f));
            part.children.push_back(Marker("Ini_Boton", kTile, buttonsY));
        } else {
            part.children.push_back(Marker("Fin_Boton", kCorner - kTile, buttonsY));
        }
    }
    return part;
}

// An edge tile: side 't', 'b', 'l', 'r'; steel for the numbered edges, wood for the tiled ones.
Part EdgePiece(const std::string& name, char side, int variant, bool steel, bool deep) {
    Part part;
    part.name = name;
    const Place at{&part, kPieceScale};
    const float depth = deep ? 2 * kTile : kTile;
    // The right column's tiles lie at the corner's outer side; bottom tiles lie back, under the
    // bottom corners they may run into.
    Edge e{side, side == 'r' ? kCorner - kTile : 0.0f, 0.0f, depth, kTile};
    const float back = side == 'b' ? kBehind : 0.0f;
    if (steel)
        SteelTile(at, e, variant, back);
    else
        WoodTile(at, e, variant, back);
    return part;
}

// The title's plate in the frame (the titled builder's top row): the top bar with a brass plate
// in front that stands out above and below it; ends round off the plate.
Part TitlePiece(const std::string& name, int kind, int variant) {
    Part part;
    part.name = name;
    const Place at{&part, kPieceScale};
    WoodBar(at, Edge{'t', 0.0f, 0.0f, kTile, kTile}, kWood[variant]);
    const float y0 = -0.12f, y1 = kTile + 0.12f, z = kPlateFront - 0.02f;
    if (kind == 0) {  // the middle, with its variant's marks
        Slab(at, kBrass, 0.0f, y0, kTile, y1, z);
        switch (variant) {
            case 1: Stud(at, 0.25f, y0 + 0.06f, z), Stud(at, 0.25f, y1 - 0.06f, z); break;
            case 2: Slab(at, kMetal, 0.0f, 0.23f, kTile, 0.27f, z - 0.01f, false, z); break;
            case 3: Stud(at, 0.08f, 0.25f, z), Stud(at, 0.42f, 0.25f, z); break;
            case 4: Slab(at, kMetal, 0.2f, 0.15f, 0.3f, 0.35f, z - 0.01f, false, z); break;
            default: break;
        }
    } else {
        // An end: the plate narrows in two steps towards the outside.
        const bool left = kind < 0;
        const float in0 = left ? 0.22f : 0.0f, in1 = left ? kTile : kTile - 0.22f;
        Slab(at, kBrass, in0, y0, in1, y1, z);
        const float out0 = left ? 0.08f : kTile - 0.22f, out1 = left ? 0.22f : kTile - 0.08f;
        Slab(at, kBrass, out0, y0 + 0.1f, out1, y1 - 0.1f, z);
        Stud(at, left ? 0.18f : kTile - 0.18f, 0.25f, z);
    }
    return part;
}

// The button row's frame ("Marco Boton"), centred on its origin, with the face "Boton" the
// button's textures go on.
Part ButtonFrame() {
    Part part;
    part.name = "Marco Boton";
    const Place at{&part, kPieceScale};
    const float w = 0.8f, h = 0.3f, t = 0.08f;
    Slab(at, kMetal, -w, -h, w, -h + t, kRimFront);
    Slab(at, kMetal, -w, h - t, w, h, kRimFront);
    Slab(at, kMetal, -w, -h + t, -w + t, h - t, kRimFront);
    Slab(at, kMetal, w - t, -h + t, w, h - t, kRimFront);
    for (float x : {-w + t / 2, w - t / 2})
        for (float y : {-h + t / 2, h - t / 2}) Stud(at, x, y, kRimFront, 0.028f);
    Part face;
    face.name = "Boton";
    const Place inner{&face, kPieceScale};
    Slab(inner, kButtonFace, -w + t, -h + t, w - t, h - t, -0.04f);
    for (Vertex& v : MeshFor(face, kButtonFace).vertices)
        if (v.normal[2] < -0.5f) v.u = v.u > 0.5f ? 1.0f : 0.0f, v.v = v.v > 0.5f ? 1.0f : 0.0f;
    part.children.push_back(std::move(face));
    return part;
}

// The interface quad: one face whose origin is its top-left corner, x 0..1 to the right and y
// 0..-1 downwards in its own units (the widgets scale it), facing the viewer.
Part InterfaceQuad(const char* name, float height) {
    Part part;
    part.name = name;
    Quad(MeshFor(part, kQuadTexture), {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, -height, 0}, Vec3{0, -height, 0}}, {0, 0, -1},
         {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, {1, 0, 0});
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

std::unique_ptr<CDynamicObject> BuildObject(const Part& part) {
    std::unique_ptr<CDynamicObject> object;
    if (part.meshes.empty()) {
        object = std::make_unique<CDynamicObject>();
    } else {
        auto meshObject = std::make_unique<CDynamicMeshObject>();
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
    parts.q = EngineRotation({0, 0, 0});
    parts.k = {1, 1, 1};
    object->SetAffineParts(parts);
    for (const Part& child : part.children) object->AddChild(BuildObject(child));
    return object;
}

bool WriteModel(const std::filesystem::path& root, const Part& part) {
    CModelWriter writer(modelfile::kMaxVersion);
    std::unique_ptr<CDynamicObject> object = BuildObject(part);
    writer.AddObject(*object);
    if (!writer.IsValid()) return Fail("the window model " + part.name + " cannot be written as the format holds it");
    const std::filesystem::path path = root / kModelFolder / (part.name + ".E3D");
    if (!writer.WriteFile(path)) return Fail("cannot write " + path.string());
    return true;
}

// ---- Pictures

Picture WoodPicture(int variant) {
    static const windowpictures::Colour kTones[5] = {windowpictures::kWood, windowpictures::C(132, 90, 50),
                                                     windowpictures::C(108, 70, 40), windowpictures::C(140, 96, 56),
                                                     windowpictures::C(98, 64, 34)};
    Picture p(64, 64);
    windowpictures::PaintWood(p, 500u + static_cast<std::uint32_t>(variant), kTones[variant], variant == 2 ? 2.0f : 1.0f,
                              variant == 3 || variant == 1);
    return p;
}

Picture SteelPicture(int variant) {
    Picture p(64, 64);
    windowpictures::PaintMetal(p, 600u + static_cast<std::uint32_t>(variant),
                               windowpictures::Shade(windowpictures::kSteel, 0.8f + 0.06f * static_cast<float>(variant)));
    if (variant == 4)  // a tread pattern of raised diagonal bars
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int cx = (x / 16) * 16 + 8, cy = (y / 16) * 16 + 8;
                const bool flip = ((x / 16) + (y / 16)) % 2;
                const float d = windowpictures::SegmentDist(x + 0.5f, y + 0.5f, cx - 5.0f, flip ? cy + 5.0f : cy - 5.0f,
                                                            cx + 5.0f, flip ? cy - 5.0f : cy + 5.0f, 1.6f);
                p.Over(x, y, windowpictures::C(230, 230, 225), windowpictures::Cover(d) * 0.6f);
            }
    windowpictures::Bevel(p, 0, 0, 64, 64, 3, false, 0.3f);
    return p;
}

bool WritePictures(const std::filesystem::path& root) {
    std::vector<std::pair<std::string, Picture>> pictures;
    for (int v = 0; v < 5; ++v) {
        pictures.emplace_back(kWood[v], WoodPicture(v));
        pictures.emplace_back(kSteelPlate[v], SteelPicture(v));
    }
    Picture metal(64, 64);
    windowpictures::PaintMetal(metal, 650u);
    pictures.emplace_back(kMetal, metal);
    Picture stud(32, 32, windowpictures::Shade(windowpictures::kSteel, 0.9f));
    windowpictures::Rivet(stud, 16, 16, 12);
    pictures.emplace_back(kStud, stud);
    Picture brass(64, 64);
    windowpictures::PaintMetal(brass, 660u, windowpictures::kBrass);
    windowpictures::Bevel(brass, 0, 0, 64, 64, 3, false, 0.3f);
    pictures.emplace_back(kBrass, brass);
    pictures.emplace_back(kButtonFace, windowpictures::ButtonFace(128, 48, 0, 670u, 8.0f));
    for (const auto& [name, picture] : pictures) {
        const std::filesystem::path path = root / windowpictures::kTextureFolder / name;
        if (!loadingpictures::WriteBytes(path, loadingpictures::EncodeDds(picture.ToCanvas())))
            return Fail("cannot write " + path.string());
    }
    return true;
}

}  // namespace

bool WriteWindowModels(const std::filesystem::path& root) {
    std::error_code ec;
    std::filesystem::create_directories(root / kModelFolder, ec);
    if (ec) return Fail("cannot make the folder " + (root / kModelFolder).string());
    std::vector<Part> parts;
    parts.push_back(InterfaceQuad("plano", 1.0f));
    parts.push_back(InterfaceQuad("plano_Panoramico", 0.5625f));
    parts.push_back(CornerPiece("ArribaIzq", true, false, false));
    parts.push_back(CornerPiece("ArribaDch", true, true, false));
    parts.push_back(CornerPiece("AbajoIzq", false, false, false));
    parts.push_back(CornerPiece("AbajoDch", false, true, false));
    parts.push_back(CornerPiece("ArribaIzq_T", true, false, true));
    parts.push_back(CornerPiece("ArribaDch_T", true, true, true));
    parts.push_back(CornerPiece("AbajoIzq_B", false, false, true));
    parts.push_back(CornerPiece("AbajoDch_B", false, true, true));
    for (int v = 0; v < 5; ++v) {
        const std::string tiled = "_Tile00" + std::to_string(v), numbered = "00" + std::to_string(v);
        parts.push_back(EdgePiece("Arriba" + tiled, 't', v, false, false));
        parts.push_back(EdgePiece("Abajo" + tiled, 'b', v, false, false));
        parts.push_back(EdgePiece("Izquierda" + tiled, 'l', v, false, false));
        parts.push_back(EdgePiece("Derecha" + tiled, 'r', v, false, false));
        parts.push_back(TitlePiece("Titulo" + tiled, 0, v));
        parts.push_back(EdgePiece("Arriba" + numbered, 't', v, true, false));
        parts.push_back(EdgePiece("Arriba" + numbered + "_T", 't', v, true, true));
        parts.push_back(EdgePiece("Abajo" + numbered, 'b', v, true, false));
        parts.push_back(EdgePiece("Abajo" + numbered + "_B", 'b', v, true, true));
        parts.push_back(EdgePiece("Izquierda" + numbered, 'l', v, true, false));
        parts.push_back(EdgePiece("Derecha" + numbered, 'r', v, true, false));
    }
    parts.push_back(TitlePiece("Titulo_MarcoIzq", -1, 0));
    parts.push_back(TitlePiece("Titulo_MarcoDch", 1, 0));
    parts.push_back(ButtonFrame());
    for (const Part& part : parts)
        if (!WriteModel(root, part)) return false;
    return WritePictures(root);
}

}  // namespace modelgen
