/*
 * Draws a recipe's node tree into two byte maps with a small software rasteriser. Nodes are taken
 * in list order: each gets a frame composed with its parent's, and its shapes become triangles
 * that are projected to pixels and drawn into one shared raster of ids, depths and panel boxes.
 * The id map is taken straight from that raster; the panel map is filled from the boxes, so it has
 * to wait until all nodes are drawn. A parent must stand before its children in the list.
 */
#include "tools/ModelGen/HitMaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <string>

#include "tools/ModelGen/Shapes.h"

namespace modelgen {
namespace {

// A node's placement plus the hit id and panel it passes to its children; -1 means none.
struct Frame {
    std::array<Vec3, 3> rotation;  // rows, acting on column vectors
    Vec3 scale{1, 1, 1};
    Vec3 at{0, 0, 0};
    int hit = -1;
    int panel = -1;
};

Vec3 Apply(const Frame& f, const Vec3& p) {
    const Vec3 s{p[0] * f.scale[0], p[1] * f.scale[1], p[2] * f.scale[2]};
    Vec3 r{};
    for (int i = 0; i < 3; ++i) r[i] = f.rotation[i][0] * s[0] + f.rotation[i][1] * s[1] + f.rotation[i][2] * s[2];
    return {r[0] + f.at[0], r[1] + f.at[1], r[2] + f.at[2]};
}

// A point in the model's frame (x right, y up, z away from the eye) to pixels; false behind the eye.
bool Project(const Vec3& p, float* x, float* y) {
    if (p[2] <= 1e-4f) return false;
    // Half the view's width at depth 1: tan 30 degrees is about 0.577, and ty is 0.433. A point
    // (0, 0.433, 1) therefore lands at x 512, y 0, the middle of the top edge.
    const float tx = std::tan(kHitMapFovX * 0.5f * 3.14159265f / 180.0f);
    const float ty = tx * static_cast<float>(kHitMapHeight) / static_cast<float>(kHitMapWidth);
    *x = (p[0] / (p[2] * tx) + 1.0f) * 0.5f * kHitMapWidth;
    *y = (1.0f - p[1] / (p[2] * ty)) * 0.5f * kHitMapHeight;
    return true;
}

struct Raster {
    std::vector<std::uint8_t> ids;
    std::vector<float> depth;
    // Per panel, the pixel box its shapes cover.
    int box[3][4];
};

void Triangle(Raster& r, const Vec3 (&p)[3], int id, int panel) {
    float x[3], y[3];
    for (int i = 0; i < 3; ++i)
        if (!Project(p[i], &x[i], &y[i])) return;
    // Clamping to the screen leaves an empty range for a triangle wholly outside: with all x at
    // 1100, x0 is 1100 and x1 is 1023.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
    const int x1 = std::min(kHitMapWidth - 1, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
    const int y1 = std::min(kHitMapHeight - 1, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
    const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (std::fabs(area) < 1e-6f) return;
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            const float cx = static_cast<float>(px) + 0.5f, cy = static_cast<float>(py) + 0.5f;
            // Dividing by the signed area makes the weights positive inside for either winding, so
            // triangles facing away are drawn too.
            const float w0 = ((x[1] - cx) * (y[2] - cy) - (x[2] - cx) * (y[1] - cy)) / area;
            const float w1 = ((x[2] - cx) * (y[0] - cy) - (x[0] - cx) * (y[2] - cy)) / area;
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
            // The box grows before the depth test, so parts of a panel hidden behind other shapes
            // still count towards its area.
            if (panel >= 0) {
                int* b = r.box[panel];
                b[0] = std::min(b[0], px), b[1] = std::min(b[1], py), b[2] = std::max(b[2], px), b[3] = std::max(b[3], py);
            }
            if (id < 0) continue;
            const float z = w0 * p[0][2] + w1 * p[1][2] + w2 * p[2][2];
            const std::size_t at = static_cast<std::size_t>(py) * kHitMapWidth + static_cast<std::size_t>(px);
            // At equal depth the triangle drawn first keeps the pixel.
            if (z < r.depth[at]) {
                r.depth[at] = z;
                r.ids[at] = static_cast<std::uint8_t>(id);
            }
        }
    }
}

bool WriteRaw(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

void RasteriseHitMaps(const Recipe& recipe, std::vector<std::uint8_t>* collision, std::vector<std::uint8_t>* activation) {
    const std::size_t size = static_cast<std::size_t>(kHitMapWidth) * kHitMapHeight;
    Raster r;
    r.ids.assign(size, 255);
    r.depth.assign(size, std::numeric_limits<float>::max());
    // An inverted box marks a panel as not covered yet; the first pixel sets all four sides.
    for (auto& b : r.box) b[0] = b[1] = std::numeric_limits<int>::max(), b[2] = b[3] = -1;
    std::map<std::string, Frame> frames;
    for (const Node& node : recipe.nodes) {
        Frame own;
        own.rotation = EulerMatrix(node.euler);
        own.scale = node.scale;
        own.at = node.at;
        Frame world = own;
        if (!node.parent.empty()) {
            const Frame& parent = frames.at(node.parent);
            // The parent's transform after the node's own: rotations and scales compose, the node's
            // origin is the parent's image of its offset.
            world.at = Apply(parent, node.at);
            // Apply scales before it rotates, so the parent's scale has to be folded into this
            // matrix. With a parent scale of (2, 1, 1) and no rotations, world.rotation[0][0]
            // becomes 2, and world.scale carries just the node's own scale.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    world.rotation[i][j] = parent.rotation[i][0] * own.rotation[0][j] * parent.scale[0] +
                                           parent.rotation[i][1] * own.rotation[1][j] * parent.scale[1] +
                                           parent.rotation[i][2] * own.rotation[2][j] * parent.scale[2];
            world.scale = node.scale;
            world.hit = parent.hit;
            world.panel = parent.panel;
        }
        // A node without its own id keeps the inherited one: under a parent with hit 4, a child
        // with -1 also draws as 4.
        if (node.hit >= 0) world.hit = node.hit;
        if (node.panel >= 0) world.panel = node.panel;
        // Stored before the skip below, because children of an unmarked node still look up its
        // frame.
        frames[node.name] = world;
        if (world.hit < 0 && world.panel < 0) continue;
        Geometry g;
        for (const Primitive& shape : node.primitives) AddShape(shape, &g);
        for (std::size_t t = 0; t + 2 < g.indices.size(); t += 3) {
            Vec3 p[3];
            for (int k = 0; k < 3; ++k) p[k] = Apply(world, g.vertices[g.indices[t + k]].position);
            Triangle(r, p, world.hit, world.panel);
        }
    }
    collision->swap(r.ids);
    activation->assign(size, 255);
    // A panel's area runs from its top down to the bottom edge, where a folded panel is called back.
    for (int panel = 0; panel < 3; ++panel) {
        const int* b = r.box[panel];
        if (b[2] < 0) continue;
        // Where panels overlap, the higher number wins, being written last.
        for (int y = b[1]; y < kHitMapHeight; ++y)
            for (int x = b[0]; x <= b[2]; ++x)
                (*activation)[static_cast<std::size_t>(y) * kHitMapWidth + static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>(panel);
    }
}

bool WriteHitMaps(const Recipe& recipe, const std::filesystem::path& root) {
    std::vector<std::uint8_t> collision, activation;
    RasteriseHitMaps(recipe, &collision, &activation);
    std::vector<std::filesystem::path> folders{root / recipe.hitMapFolder};
    if (!recipe.lowTwinFolder.empty()) folders.push_back(root / recipe.lowTwinFolder);
    // Both folders get the same bytes; a failure stops here and leaves files already written in
    // place.
    for (const auto& folder : folders) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec || !WriteRaw(folder / "colisiones.raw", collision) || !WriteRaw(folder / "activacionPaneles.raw", activation)) {
            std::fprintf(stderr, "%s: cannot write the hit maps in %s\n", recipe.source.c_str(), folder.string().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace modelgen
