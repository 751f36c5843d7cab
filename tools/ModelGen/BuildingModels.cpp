// The campaign's building models, one per building kind (building ids 250..279), built from shapes
// the way the globe's markers are: each stands on a ground pad about 24 units across, y up, its
// front towards +z, so that a turning view and a card picture both show what it is at a glance.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelWriter.h"
#include "tools/ModelGen/GlobeDecorModels.h"

namespace {

using loadingpictures::Rgb;
using modelgen::Vec3;

const char* const kModelFolder = "MAN/Models/Buildings";
const char* const kTextureFolder = "MAN/Textures/Buildings";
constexpr int kFirstBuilding = 250;

// The materials every building draws from.
enum Material { kGround, kWall, kRoof, kMetal, kGlass, kAccent, kWater, kStripe, kMaterials };
const char* const kTextures[kMaterials] = {"BldGround.tga", "BldWall.tga",  "BldRoof.tga",  "BldMetal.tga",
                                           "BldGlass.tga",  "BldAccent%02d.tga", "BldWater.tga", "BldStripe.tga"};

struct Part {
    const char* kind;
    Material material;
    Vec3 at;
    Vec3 size;
    Vec3 euler{0, 0, 0};
    int sides = 12;
    bool open = false;
};
using Parts = std::vector<Part>;

Part Box(Material m, float x, float y, float z, float w, float h, float d, Vec3 euler = {0, 0, 0}) {
    return {"box", m, {x, y + h * 0.5f, z}, {w, h, d}, euler, 4};
}
Part Cylinder(Material m, float x, float y, float z, float r, float h, int sides = 12) {
    return {"cylinder", m, {x, y + h * 0.5f, z}, {r, h, 0}, {0, 0, 0}, sides};
}
Part Cone(Material m, float x, float y, float z, float r, float h, int sides = 12) {
    return {"cone", m, {x, y + h * 0.5f, z}, {r, h, 0}, {0, 0, 0}, sides};
}
Part Dome(Material m, float x, float y, float z, float r) { return {"dome", m, {x, y, z}, {r, r, 0}, {0, 0, 0}, 16}; }

void Add(Parts& to, const Parts& more) { to.insert(to.end(), more.begin(), more.end()); }

Parts Pad(float w = 24.0f, float d = 24.0f) { return {Box(kGround, 0, 0, 0, w, 0.3f, d)}; }

// A works hall with a saw-tooth roof of north lights and its chimneys.
Parts Factory(float x, float z, float w, float d, float h, int teeth, int chimneys) {
    Parts p{Box(kWall, x, 0.3f, z, w, h, d)};
    const float tooth = d / float(teeth);
    for (int i = 0; i < teeth; ++i) {
        const float tz = z - d * 0.5f + tooth * (float(i) + 0.5f);
        // The slope rises towards -z; the glazed face stands upright behind it.
        p.push_back(Box(kRoof, x, 0.3f + h + tooth * 0.2f, tz, w, 0.15f, tooth * 1.1f, {-28, 0, 0}));
        p.push_back(Box(kGlass, x, 0.3f + h, tz - tooth * 0.48f, w * 0.98f, tooth * 0.5f, 0.1f));
    }
    for (int c = 0; c < chimneys; ++c) {
        const float cx = x - w * 0.5f + w * (float(c) + 0.5f) / float(chimneys);
        p.push_back(Cylinder(kWall, cx, 0.3f, z - d * 0.5f - 1.0f, 0.7f, h + 7.0f, 10));
        p.push_back(Cylinder(kMetal, cx, h + 7.0f, z - d * 0.5f - 1.0f, 0.8f, 0.5f, 10));
    }
    return p;
}

// A gabled hut: walls and a roof of two slabs.
Parts Hut(float x, float z, float w, float d, float h, float yaw = 0.0f) {
    const float r = yaw * 3.14159265f / 180.0f;
    auto at = [&](float lx, float lz) { return std::array<float, 2>{x + lx * std::cos(r) + lz * std::sin(r), z - lx * std::sin(r) + lz * std::cos(r)}; };
    Parts p{Box(kWall, x, 0.3f, z, w, h, d, {0, yaw, 0})};
    for (float side : {-1.0f, 1.0f}) {
        const auto c = at(0, side * d * 0.25f);
        p.push_back(Box(kRoof, c[0], 0.3f + h + d * 0.14f - 0.1f, c[1], w * 1.05f, 0.15f, d * 0.6f, {side * 28.0f, yaw, 0}));
    }
    return p;
}

// A harbour crane: a tower, its jib over the water and a counterweight.
Parts Crane(float x, float z, float h) {
    return {Box(kMetal, x, 0.3f, z, 0.8f, h, 0.8f), Box(kAccent, x, h, z + 3.0f, 0.5f, 0.5f, 10.0f),
            Box(kMetal, x, h - 0.6f, z - 2.5f, 1.4f, 1.2f, 1.4f), Box(kMetal, x, 0.3f, z, 3.0f, 0.6f, 3.0f),
            Cylinder(kMetal, x, h - 3.0f, z + 7.5f, 0.05f, 3.0f, 4)};
}

// A ship's hull with its bridge and funnel, along x.
Parts Ship(float x, float z, float length, float y = 0.2f) {
    return {Box(kMetal, x, y, z, length, 1.6f, length * 0.18f), Cone(kMetal, x + length * 0.5f, y, z, length * 0.09f, 1.6f, 4),
            Box(kWall, x - length * 0.1f, y + 1.6f, z, length * 0.2f, 1.6f, length * 0.12f),
            Cylinder(kAccent, x + length * 0.05f, y + 1.6f, z, 0.45f, 2.6f, 10)};
}

// An arched hangar along z, open at the front.
Parts Hangar(float x, float z, float r, float length) {
    return {{"cylinder", kRoof, {x, 0.3f, z}, {r, length, 0}, {90, 0, 0}, 16, true},
            Box(kWall, x, 0.3f, z - length * 0.5f, r * 2.0f, r * 0.95f, 0.2f)};
}

// A runway with its centre stripes, along x.
Parts Runway(float z, float length, float width) {
    Parts p{Box(kGround, 0, 0.3f, z, length, 0.05f, width)};
    for (float x = -length * 0.5f + 1.5f; x < length * 0.5f - 1.0f; x += 3.0f) p.push_back(Box(kStripe, x, 0.36f, z, 1.6f, 0.03f, 0.3f));
    return p;
}

// A small aeroplane: fuselage along x, wings and tail.
Parts Plane(float x, float z, float s) {
    return {{"cylinder", kAccent, {x, 0.3f + s * 0.5f, z}, {s * 0.25f, s * 3.0f, 0}, {0, 0, 90}, 10},
            Box(kAccent, x + s * 0.2f, 0.3f + s * 0.45f, z, s * 0.7f, 0.1f, s * 3.4f),
            Box(kAccent, x - s * 1.3f, 0.3f + s * 0.55f, z, s * 0.4f, 0.08f, s * 1.2f),
            Box(kAccent, x - s * 1.35f, 0.3f + s * 0.55f, z, s * 0.4f, s * 0.6f, 0.08f)};
}

// A gun on a turntable, the barrel raised towards +z.
Parts Gun(float x, float z, float length) {
    return {Cylinder(kMetal, x, 0.3f, z, 1.3f, 0.7f), Box(kMetal, x, 1.0f, z, 1.6f, 1.0f, 1.8f),
            {"cylinder", kMetal, {x, 1.9f, z + length * 0.5f}, {0.22f, length, 0}, {75, 0, 0}, 8}};
}

// A headquarters: a columned front under a pediment, a flag in the nation's colour above.
Parts Headquarters() {
    Parts p = Pad();
    p.push_back(Box(kWall, 0, 0.3f, -2, 16, 7, 10));
    p.push_back(Box(kWall, 0, 0.3f, 4, 16, 0.6f, 3));
    for (int i = 0; i < 6; ++i) p.push_back(Cylinder(kWall, -6.5f + 2.6f * float(i), 0.9f, 4.8f, 0.45f, 6.0f, 10));
    p.push_back(Box(kRoof, 0, 6.9f, 3.2f, 16.5f, 0.6f, 4));
    p.push_back(Box(kRoof, 0, 7.3f, -2, 16.5f, 0.5f, 10.5f));
    p.push_back(Cylinder(kMetal, 0, 7.8f, -2, 0.12f, 6.0f, 6));
    p.push_back(Box(kAccent, 1.4f, 11.8f, -2, 2.6f, 1.6f, 0.08f));
    return p;
}

Parts Design(int kind) {
    Parts p;
    switch (kind) {
    case 0:  // barracks: rows of huts round a parade ground with its flag
        p = Pad();
        for (float z : {-6.0f, 0.0f, 6.0f}) Add(p, Hut(-5, z, 10, 4, 2.6f));
        p.push_back(Box(kGround, 5, 0.3f, 0, 8, 0.08f, 14));
        p.push_back(Cylinder(kMetal, 6, 0.3f, 0, 0.1f, 8, 6));
        p.push_back(Box(kAccent, 7.2f, 7.0f, 0, 2.2f, 1.3f, 0.08f));
        break;
    case 1:  // elite barracks: a walled concrete block with a watchtower
        p = Pad();
        p.push_back(Box(kWall, -2, 0.3f, -2, 12, 4, 8));
        Add(p, Hut(-2, 5, 12, 4, 2.4f));
        for (float x : {-11.0f, 11.0f}) p.push_back(Box(kWall, x, 0.3f, 0, 0.6f, 2.2f, 22));
        p.push_back(Box(kWall, 0, 0.3f, -11, 22, 2.2f, 0.6f));
        p.push_back(Box(kMetal, 8, 0.3f, 8, 2, 7, 2));
        p.push_back(Box(kRoof, 8, 7.3f, 8, 3, 1.5f, 3));
        p.push_back(Cone(kRoof, 8, 8.8f, 8, 2.2f, 1.5f, 4));
        break;
    case 2:  // cannon works: a works hall and a field gun in the yard
        p = Pad();
        Add(p, Factory(-2, -2, 16, 12, 5, 4, 2));
        Add(p, Gun(6, 7, 5));
        break;
    case 3:  // light vehicle works: a small hall and lorries outside
        p = Pad();
        Add(p, Factory(-2, -3, 14, 10, 4, 3, 1));
        for (float x : {-6.0f, -1.0f, 4.0f}) {
            p.push_back(Box(kAccent, x, 0.8f, 6, 3.2f, 1.4f, 1.6f));
            p.push_back(Box(kAccent, x + 1.9f, 0.8f, 6, 1.2f, 1.1f, 1.6f));
        }
        break;
    case 4:  // medium vehicle works: a larger hall and a tank on the test ground
        p = Pad();
        Add(p, Factory(-1, -3, 18, 12, 5.5f, 4, 2));
        p.push_back(Box(kAccent, 2, 0.6f, 7, 5, 1.4f, 3));
        p.push_back(Box(kAccent, 1.5f, 2.0f, 7, 2.4f, 1.0f, 2.2f));
        p.push_back({"cylinder", kAccent, {4.5f, 2.5f, 7}, {0.15f, 3.0f, 0}, {0, 0, 90}, 8});
        break;
    case 5:  // heavy vehicle works: the largest hall, three chimneys, a gantry over the yard
        p = Pad();
        Add(p, Factory(0, -4, 20, 12, 7, 5, 3));
        for (float x : {-6.0f, 6.0f}) p.push_back(Box(kMetal, x, 0.3f, 6, 0.6f, 6, 0.6f));
        p.push_back(Box(kAccent, 0, 6.3f, 6, 13, 0.8f, 0.8f));
        p.push_back(Box(kAccent, 0, 0.6f, 7.5f, 6, 1.8f, 3.4f));
        break;
    case 6:  // aircraft works: a hall, an assembly hangar and its strip
        p = Pad();
        Add(p, Factory(-5, -6, 12, 9, 5, 3, 1));
        Add(p, Hangar(6, -4, 4, 10));
        Add(p, Runway(7, 22, 3));
        Add(p, Plane(-2, 7, 1.2f));
        break;
    case 7:  // rocket works: a hall and a rocket on its launch tower
        p = Pad();
        Add(p, Factory(-4, -2, 12, 12, 5, 3, 1));
        p.push_back(Box(kMetal, 7, 0.3f, 3, 0.5f, 12, 0.5f));
        p.push_back(Cylinder(kAccent, 8.2f, 0.8f, 3, 0.6f, 8, 12));
        p.push_back(Cone(kAccent, 8.2f, 8.8f, 3, 0.6f, 1.8f, 12));
        p.push_back(Box(kWall, 8.2f, 0.3f, 3, 3, 0.5f, 3));
        break;
    case 8:  // atomic weapons works: a reactor dome, two cooling towers, a fence
        p = Pad();
        p.push_back(Cylinder(kWall, -3, 0.3f, -2, 5, 3, 20));
        p.push_back(Dome(kMetal, -3, 3.3f, -2, 5));
        for (float x : {5.0f, 8.5f}) {
            p.push_back({"cylinder", kWall, {x, 4.8f, -6}, {2.2f, 9, 0}, {0, 0, 0}, 16, true});
            p.push_back(Cone(kWall, x, 0.3f, -6, 3.0f, 3.0f, 16));
        }
        for (float x : {-11.0f, 11.0f}) p.push_back(Box(kMetal, x, 0.3f, 0, 0.1f, 1.5f, 22));
        p.push_back(Box(kMetal, 0, 0.3f, 11, 22, 1.5f, 0.1f));
        p.push_back(Box(kAccent, 2, 0.3f, 6, 6, 2.5f, 3));
        break;
    case 9:  // port: a quay on the water, two cranes, warehouses and a moored ship
        p = {Box(kWater, 0, 0, 4, 26, 0.15f, 18), Box(kGround, 0, 0, -8, 26, 1.0f, 8)};
        for (float x : {-8.0f, 0.0f, 8.0f}) Add(p, Hut(x, -10, 6, 3.5f, 2.5f));
        for (float x : {-5.0f, 5.0f}) Add(p, Crane(x, -5, 9));
        Add(p, Ship(0, 4, 16));
        break;
    case 10:  // docks: a dry dock with a ship on the blocks under a gantry crane
        p = Pad(26, 24);
        p.push_back(Box(kWater, 0, 0.3f, 8, 26, 0.1f, 8));
        p.push_back(Box(kWall, 0, 0.3f, -1, 20, 0.2f, 8));
        Add(p, Ship(0, -1, 14, 1.0f));
        for (float x : {-8.0f, 8.0f}) p.push_back(Box(kAccent, x, 0.3f, -1, 0.8f, 9, 0.8f));
        p.push_back(Box(kAccent, 0, 9.3f, -1, 17, 1.0f, 1.0f));
        Add(p, Hut(0, -9, 16, 4, 3));
        break;
    case 11:  // airfield: a runway, a hangar, the control tower and a plane
        p = Pad(26, 26);
        Add(p, Runway(6, 26, 5));
        Add(p, Hangar(-5, -5, 4, 9));
        p.push_back(Box(kWall, 5, 0.3f, -6, 2.5f, 5, 2.5f));
        p.push_back(Box(kGlass, 5, 5.3f, -6, 3.2f, 1.4f, 3.2f));
        p.push_back(Box(kRoof, 5, 6.7f, -6, 3.6f, 0.3f, 3.6f));
        Add(p, Plane(2, 6, 1.4f));
        break;
    case 12:  // coastal guns: a concrete casemate on the shore with two big guns
        p = {Box(kWater, 0, 0, 7, 26, 0.15f, 12), Box(kGround, 0, 0, -6, 26, 1.2f, 12)};
        p.push_back(Box(kWall, 0, 1.2f, -4, 16, 3, 7));
        for (float x : {-4.0f, 4.0f}) p.push_back({"cylinder", kMetal, {x, 3.0f, 2.0f}, {0.45f, 8, 0}, {80, 0, 0}, 10});
        p.push_back(Box(kWall, 0, 4.2f, -4, 17, 0.6f, 8));
        break;
    case 13:  // radar station: a lattice mast with its dish and the operators' hut
        p = Pad();
        for (float dx : {-1.0f, 1.0f})
            for (float dz : {-1.0f, 1.0f}) p.push_back(Box(kMetal, dx, 0.3f, dz, 0.25f, 10, 0.25f, {dz * 5, 0, -dx * 5}));
        p.push_back(Box(kMetal, 0, 10.3f, 0, 2.4f, 0.4f, 2.4f));
        p.push_back({"dome", kAccent, {0, 13.0f, 0.6f}, {3.5f, 1.6f, 0}, {-70, 0, 0}, 16});
        Add(p, Hut(-6, 6, 6, 4, 2.5f));
        p.push_back(Cylinder(kMetal, 6, 0.3f, 5, 0.1f, 6, 6));
        break;
    case 14:  // intelligence office: a plain office block bristling with aerials
        p = Pad();
        p.push_back(Box(kWall, 0, 0.3f, -1, 14, 6, 9));
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 5; ++i) p.push_back(Box(kGlass, -5.2f + 2.6f * float(i), 1.5f + 2.6f * float(row), 3.55f, 1.4f, 1.4f, 0.1f));
        p.push_back(Box(kRoof, 0, 6.3f, -1, 14.5f, 0.4f, 9.5f));
        for (float x : {-5.0f, 0.0f, 5.0f}) p.push_back(Cylinder(kMetal, x, 6.7f, -3, 0.08f, 5 + std::fabs(x) * 0.3f, 4));
        p.push_back(Box(kMetal, 0, 10.7f, -3, 10, 0.08f, 0.08f));
        break;
    case 15:  // military research centre: laboratories and an observatory dome
        p = Pad();
        p.push_back(Box(kWall, -3, 0.3f, 0, 12, 5, 8));
        p.push_back(Box(kGlass, -3, 1.5f, 4.05f, 10, 2.5f, 0.1f));
        p.push_back(Cylinder(kWall, 6, 0.3f, -3, 3.5f, 4, 16));
        p.push_back(Dome(kMetal, 6, 4.3f, -3, 3.5f));
        p.push_back(Box(kGlass, 6, 6.0f, -0.3f, 0.8f, 1.6f, 0.6f));
        p.push_back(Cylinder(kAccent, 7, 0.3f, 5, 1.4f, 3, 12));
        p.push_back(Cylinder(kWall, -7, 5.3f, -2, 0.6f, 4, 10));
        break;
    case 23:  // the parliament with its glass dome
        p = Pad();
        p.push_back(Box(kWall, 0, 0.3f, 0, 18, 6, 12));
        for (float x : {-8.0f, 8.0f})
            for (float z : {-5.0f, 5.0f}) p.push_back(Box(kWall, x, 0.3f, z, 3, 8, 3));
        p.push_back(Dome(kGlass, 0, 6.3f, 0, 4));
        p.push_back(Box(kAccent, 0, 6.3f, 6.1f, 6, 1, 0.1f));
        break;
    case 24:  // the imperial palace: a pagoda of curved tiers
        p = Pad();
        for (int t = 0; t < 4; ++t) {
            const float s = 12.0f - 2.6f * float(t), y = 0.3f + 2.6f * float(t);
            p.push_back(Box(kWall, 0, y, 0, s * 0.7f, 2.0f, s * 0.7f));
            p.push_back(Cone(kRoof, 0, y + 1.8f, 0, s * 0.72f, 1.2f, 4));
        }
        p.push_back(Cylinder(kAccent, 0, 11.0f, 0, 0.15f, 2.5f, 6));
        break;
    case 25:  // the arena: an open ring of arches
        p = Pad();
        p.push_back({"cylinder", kWall, {0, 3.8f, 0}, {9, 7, 0}, {0, 0, 0}, 24, true});
        p.push_back({"cylinder", kWall, {0, 2.8f, 0}, {7, 5, 0}, {0, 0, 0}, 24, true});
        for (int i = 0; i < 12; ++i) {
            const float a = 6.2831853f * float(i) / 12.0f;
            p.push_back(Box(kRoof, 9.05f * std::sin(a), 1.2f, 9.05f * std::cos(a), 1.2f, 3.5f, 0.2f, {0, a * 57.29578f, 0}));
        }
        p.push_back(Box(kGround, 0, 0.3f, 0, 8, 0.1f, 6));
        break;
    case 26:  // the capitol: a domed rotunda on a long columned front
        p = Pad();
        p.push_back(Box(kWall, 0, 0.3f, 0, 20, 5, 8));
        for (int i = 0; i < 8; ++i) p.push_back(Cylinder(kWall, -7 + 2.0f * float(i), 0.3f, 4.6f, 0.35f, 5, 8));
        p.push_back(Cylinder(kWall, 0, 5.3f, 0, 4, 3, 20));
        p.push_back(Dome(kWall, 0, 8.3f, 0, 4));
        p.push_back(Cylinder(kWall, 0, 12.0f, 0, 0.8f, 1.5f, 10));
        break;
    case 27:  // the tower: a square keep with four corner turrets inside its curtain wall
        p = Pad();
        p.push_back(Box(kWall, 0, 0.3f, 0, 9, 9, 9));
        for (float x : {-4.3f, 4.3f})
            for (float z : {-4.3f, 4.3f}) {
                p.push_back(Cylinder(kWall, x, 0.3f, z, 1.0f, 11, 10));
                p.push_back(Cone(kRoof, x, 11.3f, z, 1.1f, 1.6f, 10));
            }
        for (float s : {-10.0f, 10.0f}) {
            p.push_back(Box(kWall, s, 0.3f, 0, 0.8f, 3, 20));
            p.push_back(Box(kWall, 0, 0.3f, s, 20, 3, 0.8f));
        }
        break;
    case 28:  // the fortress: red walls, towers with green spires, an onion dome
        p = Pad();
        for (float s : {-9.0f, 9.0f}) {
            p.push_back(Box(kAccent, s, 0.3f, 0, 1, 3.5f, 18));
            p.push_back(Box(kAccent, 0, 0.3f, s, 18, 3.5f, 1));
        }
        for (float x : {-9.0f, 9.0f})
            for (float z : {-9.0f, 9.0f}) {
                p.push_back(Box(kAccent, x, 0.3f, z, 2, 7, 2));
                p.push_back(Cone(kRoof, x, 7.3f, z, 1.4f, 4, 4));
            }
        p.push_back(Cylinder(kWall, 0, 0.3f, 0, 2.5f, 6, 16));
        p.push_back({"sphere", kRoof, {0, 7.5f, 0}, {2.6f, 0, 0}, {0, 0, 0}, 16});
        p.push_back(Cone(kRoof, 0, 9.0f, 0, 1.2f, 3, 12));
        break;
    case 29: {  // the iron tower: four legs meeting, two platforms and a spire
        p = Pad();
        for (float dx : {-1.0f, 1.0f})
            for (float dz : {-1.0f, 1.0f}) p.push_back(Box(kMetal, dx * 3.2f, 0.3f, dz * 3.2f, 0.9f, 13, 0.9f, {dz * 14, 0, -dx * 14}));
        p.push_back(Box(kMetal, 0, 5.0f, 0, 7.5f, 0.6f, 7.5f));
        p.push_back(Box(kMetal, 0, 12.8f, 0, 3.2f, 0.5f, 3.2f));
        p.push_back(Box(kMetal, 0, 13.3f, 0, 1.6f, 8, 1.6f));
        p.push_back(Cone(kMetal, 0, 21.3f, 0, 0.9f, 4, 8));
        break;
    }
    default:  // the headquarters of each nation (16..22)
        p = Headquarters();
        break;
    }
    return p;
}

// The colour of each kind's accent: the nation's for the headquarters and monuments, a working
// colour for the rest.
Rgb AccentOf(int kind) {
    static const Rgb kNations[7] = {{150, 30, 30}, {225, 225, 225}, {40, 120, 50}, {40, 60, 150}, {30, 50, 130}, {190, 30, 30}, {40, 70, 170}};
    if (kind >= 16 && kind <= 22) return kNations[kind - 16];
    if (kind == 28) return {170, 50, 40};
    if (kind >= 23) return kNations[(kind - 23) % 7];
    static const Rgb kWork[16] = {{150, 30, 30}, {120, 30, 30}, {90, 100, 60}, {110, 100, 60}, {90, 100, 60}, {200, 160, 40},
                                  {120, 125, 130}, {200, 200, 205}, {220, 190, 40}, {200, 150, 40}, {200, 150, 40}, {110, 120, 80},
                                  {90, 95, 100}, {210, 210, 215}, {150, 150, 155}, {60, 120, 160}};
    return kWork[kind];
}

bool Fail(const std::string& message) {
    std::fprintf(stderr, "zrhab-modelgen: %s\n", message.c_str());
    return false;
}

}  // namespace

bool BuildingWriteModels(const std::filesystem::path& root) {
    std::error_code ec;
    std::filesystem::create_directories(root / kModelFolder, ec);
    if (!ec) std::filesystem::create_directories(root / kTextureFolder, ec);
    if (ec) return Fail("cannot make the folders of the building models");
    const struct {
        const char* name;
        Rgb a, b;
        float speckle;
    } shared[] = {{"BldGround.tga", {105, 104, 96}, {80, 80, 74}, 0.3f},  {"BldWall.tga", {190, 178, 155}, {150, 138, 118}, 0.25f},
                  {"BldRoof.tga", {80, 84, 90}, {55, 58, 62}, 0.3f},      {"BldMetal.tga", {120, 124, 128}, {80, 84, 88}, 0.2f},
                  {"BldGlass.tga", {120, 160, 190}, {70, 100, 130}, 0.1f}, {"BldWater.tga", {40, 90, 130}, {25, 60, 95}, 0.3f},
                  {"BldStripe.tga", {235, 235, 225}, {210, 210, 200}, 0.05f}};
    std::uint32_t seed = 5100u;
    for (const auto& t : shared)
        if (!loadingpictures::WriteBytes(root / kTextureFolder / t.name,
                                         loadingpictures::EncodeTga(DecorGrain(t.a, t.b, seed++, t.speckle))))
            return Fail(std::string("cannot write the texture ") + t.name);
    for (int kind = 0; kind < 30; ++kind) {
        char accent[32];
        std::snprintf(accent, sizeof accent, kTextures[kAccent], kind);
        const Rgb colour = AccentOf(kind);
        const Rgb shade{colour.r * 3 / 4, colour.g * 3 / 4, colour.b * 3 / 4};
        if (!loadingpictures::WriteBytes(root / kTextureFolder / accent,
                                         loadingpictures::EncodeTga(DecorGrain(colour, shade, 5200u + std::uint32_t(kind), 0.2f))))
            return Fail(std::string("cannot write the texture ") + accent);
        modelgen::Geometry geometry[kMaterials];
        for (const Part& part : Design(kind)) {
            modelgen::Primitive shape;
            shape.kind = part.kind;
            shape.at = part.at;
            shape.size = part.size;
            shape.euler = part.euler;
            shape.sides = part.sides;
            shape.rings = 6;
            shape.open = part.open;
            modelgen::AddShape(shape, &geometry[part.material]);
        }
        auto object = std::make_unique<CDynamicMeshObject>();
        char name[32];
        std::snprintf(name, sizeof name, "building%04d", kFirstBuilding + kind);
        object->SetName(name);
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (int m = 0; m < kMaterials; ++m)
            if (!geometry[m].vertices.empty())
                object->AddMesh(DecorShapeMesh(geometry[m], m == kAccent ? accent : kTextures[m], &lo, &hi));
        object->SetMeshBox({hi[0], hi[1], hi[2]}, {lo[0], lo[1], lo[2]});
        CModelWriter writer(modelfile::kMaxVersion);
        writer.AddObject(*object);
        const std::string file = std::string(name) + ".E3D";
        if (!writer.WriteFile(root / kModelFolder / file)) return Fail("cannot write " + file);
    }
    return true;
}
