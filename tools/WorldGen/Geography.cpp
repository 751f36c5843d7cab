// The world's geography: a relief from fractal noise sampled on the sphere at each texel's
// direction, land where it stands above the level that leaves the wanted share of land, and 600
// territories grown over land and sea from seeds spread by area.
#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cmath>
#include <functional>
#include <numeric>
#include <queue>
#include <thread>

#include "Comun/Geometry.h"
#include "tools/WorldGen/GeographyNoise.h"
#include "tools/WorldGen/World.h"

namespace worldgen {
namespace {

using Index = std::uint32_t;

// Polar angle (from either pole) within which no capital is chosen while land lies elsewhere.
constexpr float kCapitalPolarLimit = 0.6f;

// Per-row and per-column trigonometry of the texel centres, so each texel's direction costs three
// products and is bit-identical to TexelDirection.
struct T_Grid {
    int width = 0;
    int height = 0;
    int tileSize = 0;
    std::vector<float> sinU, cosU, sinV, cosV;
    std::vector<double> rowArea;

    explicit T_Grid(int tile) : width(MapWidth(tile)), height(MapHeight(tile)), tileSize(tile) {
        sinU.resize(width);
        cosU.resize(width);
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) * geometry::TWO_PI / static_cast<float>(width);
            sinU[x] = std::sin(u);
            cosU[x] = std::cos(u);
        }
        sinV.resize(height);
        cosV.resize(height);
        rowArea.resize(height);
        for (int y = 0; y < height; ++y) {
            const float v = (static_cast<float>(y) + 0.5f) * geometry::PI / static_cast<float>(height);
            sinV[y] = std::sin(v);
            cosV[y] = std::cos(v);
            rowArea[y] = TexelArea(width, height, y);
        }
    }
    std::size_t Count() const { return static_cast<std::size_t>(width) * height; }
    vector3<float> Dir(int x, int y) const { return {-sinU[x] * sinV[y], cosV[y], sinV[y] * cosU[x]}; }
    vector3<float> Dir(Index i) const { return Dir(static_cast<int>(i % width), static_cast<int>(i / width)); }
    double Area(Index i) const { return rowArea[i / width]; }
};

// Runs fn(firstRow, endRow) over bands of rows on several threads; each texel is computed alone, so
// the result does not depend on the split.
template <typename Fn>
void ForRows(int height, int threads, Fn&& fn) {
    if (threads <= 1) {
        fn(0, height);
        return;
    }
    std::vector<std::thread> pool;
    const int band = (height + threads * 4 - 1) / (threads * 4);
    std::atomic<int> next{0};
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (;;) {
                const int start = next.fetch_add(band);
                if (start >= height) return;
                fn(start, std::min(height, start + band));
            }
        });
    }
    for (std::thread& thread : pool) thread.join();
}

float SmoothStep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The relief: domain-warped fractal noise over a broad continental swell, pushed down towards the
// water slots so coasts come to them gradually rather than along a slot's edge.
class CRelief {
public:
    explicit CRelief(std::uint64_t seed)
        : m_continents(seed * 8 + 1), m_warpX(seed * 8 + 2), m_warpY(seed * 8 + 3), m_warpZ(seed * 8 + 4),
          m_detail(seed * 8 + 5), m_rough(seed * 8 + 6) {}

    // The slowly varying part, which the caller may interpolate between nearby directions: the
    // warp offset, the broad relief (continents and the first octaves) and the border roughness.
    struct T_Broad {
        float warpX, warpY, warpZ, height, roughness;
    };
    static constexpr int kBroadOctaves = 5;
    static constexpr int kOctaves = 8;

    T_Broad Broad(const vector3<float>& d) const {
        constexpr float kWarpFrequency = 1.7f;
        T_Broad broad;
        broad.warpX = 0.4f * m_warpX(d.x * kWarpFrequency + 11.3f, d.y * kWarpFrequency, d.z * kWarpFrequency);
        broad.warpY = 0.4f * m_warpY(d.x * kWarpFrequency, d.y * kWarpFrequency + 7.7f, d.z * kWarpFrequency);
        broad.warpZ = 0.4f * m_warpZ(d.x * kWarpFrequency, d.y * kWarpFrequency, d.z * kWarpFrequency + 3.9f);
        const float qx = d.x + broad.warpX;
        const float qy = d.y + broad.warpY;
        const float qz = d.z + broad.warpZ;
        broad.height = 0.9f * m_continents(qx * 1.1f + 3.1f, qy * 1.1f - 1.7f, qz * 1.1f + 0.3f) +
                       Octaves(qx, qy, qz, 0, kBroadOctaves);
        broad.roughness = m_rough(d.x * 17.0f, d.y * 17.0f, d.z * 17.0f) +
                          0.5f * m_rough(d.x * 37.0f + 5.5f, d.y * 37.0f, d.z * 37.0f);
        return broad;
    }

    // The finest octaves at a direction d, with the warp offset of the broad part.
    float Fine(const vector3<float>& d, float warpX, float warpY, float warpZ) const {
        return Octaves(d.x + warpX, d.y + warpY, d.z + warpZ, kBroadOctaves, kOctaves);
    }

    // Density of territories in about [-1, 1]: more, smaller territories where it is high.
    float Density(const vector3<float>& d) const { return m_rough(d.x * 1.3f - 4.1f, d.y * 1.3f + 2.2f, d.z * 1.3f); }

private:
    float Octaves(float qx, float qy, float qz, int first, int end) const {
        float h = 0.0f;
        float amplitude = 0.5f;
        float frequency = 2.2f;
        for (int octave = 0; octave < end; ++octave) {
            if (octave >= first) {
                const float o = static_cast<float>(octave);
                h += amplitude *
                     m_detail(qx * frequency + o * 17.17f, qy * frequency + o * 5.31f, qz * frequency - o * 9.13f);
            }
            amplitude *= 0.5f;
            frequency *= 2.03f;
        }
        return h;
    }

    CGradientNoise m_continents, m_warpX, m_warpY, m_warpZ, m_detail, m_rough;
};

// 0 inside land slots, 1 inside water slots, bilinear between slot centres; (x, y) in texels.
float WaterSlotProximity(const T_Grid& g, const std::array<float, kSlotCount>& water, float x, float y) {
    const float sx = (x + 0.5f) / static_cast<float>(g.tileSize) - 0.5f;
    const float sy = (y + 0.5f) / static_cast<float>(g.tileSize) - 0.5f;
    const float fx0 = CGradientNoise::Floor(sx);
    const float fy0 = CGradientNoise::Floor(sy);
    const float fx = sx - fx0;
    const float fy = sy - fy0;
    const int c0 = ((static_cast<int>(fx0) % kSlotColumns) + kSlotColumns) % kSlotColumns;
    const int c1 = (c0 + 1) % kSlotColumns;
    const int r0 = std::clamp(static_cast<int>(fy0), 0, kSlotRows - 1);
    const int r1 = std::clamp(static_cast<int>(fy0) + 1, 0, kSlotRows - 1);
    const float top = water[r0 * kSlotColumns + c0] * (1 - fx) + water[r0 * kSlotColumns + c1] * fx;
    const float bottom = water[r1 * kSlotColumns + c0] * (1 - fx) + water[r1 * kSlotColumns + c1] * fx;
    return top * (1 - fy) + bottom * fy;
}

struct T_Body {
    bool land = false;
    bool waterSlot = false;
    double area = 0.0;
    Index first = 0;
};

// The texel's four neighbours (longitude wraps, the poles do not); count returned.
inline int Neighbours4(const T_Grid& g, Index i, Index out[4]) {
    const int x = static_cast<int>(i % g.width);
    const int y = static_cast<int>(i / g.width);
    int n = 0;
    out[n++] = x == 0 ? i + (g.width - 1) : i - 1;
    out[n++] = x == g.width - 1 ? i - (g.width - 1) : i + 1;
    if (y > 0) out[n++] = i - g.width;
    if (y < g.height - 1) out[n++] = i + g.width;
    return n;
}

class CGeography {
public:
    CGeography(const T_GeographyOptions& options, T_World* world)
        : m_options(options), m_world(world), m_grid(options.tileSize) {
        m_threads = options.threads > 0 ? options.threads
                                        : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    }

    bool Run(std::string* error);

private:
    void MakeRelief();
    void ChooseSeaLevel();
    std::vector<T_Body> LabelBodies();
    void FlipBodies(const std::vector<T_Body>& bodies, bool land, double minArea, int keep);
    bool PlaceSeeds(const std::vector<T_Body>& bodies, std::string* error);
    template <typename InRegion>
    void Flood(const std::vector<std::pair<Index, std::uint16_t>>& seeds, InRegion&& inRegion);
    void MakeWeights();
    bool MendSmallTerritories(std::string* error);
    void Split(int label, int freeLabel);
    void AssignIds();
    void FillTerritories();
    void ColourTerritories();

    T_GeographyOptions m_options;
    T_World* m_world;
    T_Grid m_grid;
    int m_threads = 1;

    std::vector<float> m_height;
    std::vector<std::uint8_t> m_rough;
    std::vector<std::uint8_t> m_land;
    std::vector<std::uint8_t> m_waterSlot;
    std::vector<std::int32_t> m_body;
    // What the growth of territories reads and writes per texel, together for locality: the path
    // cost so far, the territory label (1..600 while growing; ids after AssignIds), and the step
    // weight of entering the texel (bits 0..6) with the land flag (bit 7).
    struct T_Cell {
        std::uint32_t dist = UINT32_MAX;
        std::uint16_t label = 0;
        std::uint8_t weight = 0;
        std::uint8_t unused = 0;
    };
    std::vector<T_Cell> m_cells;
    // Cost of a step along a row, per row (texels narrow towards the poles); a step across rows
    // costs kVerticalStep.
    std::vector<std::uint32_t> m_rowStep;
    std::array<bool, kTerritoryCount + 1> m_labelLand{};
    std::array<int, kTerritoryCount + 1> m_labelBody{};
};

void CGeography::MakeRelief() {
    const T_Grid& g = m_grid;
    m_height.assign(g.Count(), 0.0f);
    m_rough.assign(g.Count(), 0);
    m_waterSlot.assign(g.Count(), 0);
    std::array<float, kSlotCount> water{};
    for (int slot : kWaterSlots) water[slot] = 1.0f;
    const CRelief relief(m_options.seed);
    // The broad part on a lattice of every step-th texel centre (as fine, on the sphere, as a
    // 64-texel tile's texels), interpolated in between; the fine octaves at every texel.
    const int step = std::max(1, g.tileSize / 64);
    const int columns = g.width / step;
    const int rows = (g.height - 1) / step + 2;
    const float tile = static_cast<float>(g.tileSize);
    std::vector<CRelief::T_Broad> broad(static_cast<std::size_t>(columns) * rows);
    ForRows(rows, m_threads, [&](int j0, int j1) {
        for (int j = j0; j < j1; ++j) {
            const float y = static_cast<float>(j * step);
            const float v = (y + 0.5f) * geometry::PI / static_cast<float>(g.height);
            // The first slot row has water slots that meet at the north pole: an open polar sea
            // keeps their edges, which are meridians there, from showing as coasts.
            const float polar = 1.0f - SmoothStep(0.08f, 0.24f, v);
            for (int i = 0; i < columns; ++i) {
                const float x = static_cast<float>(i * step);
                const float u = (x + 0.5f) * geometry::TWO_PI / static_cast<float>(g.width);
                CRelief::T_Broad b = relief.Broad(AnglesToDirection(u, v));
                // Towards the water slots the land sinks, along a line shifted by the warp so coasts
                // there do not run along slot edges; never much weaker than unshifted at an edge.
                const float shifted = WaterSlotProximity(g, water, x + b.warpX * 1.5f * tile, y + b.warpZ * tile);
                const float plain = WaterSlotProximity(g, water, x, y);
                const float push = std::max(SmoothStep(0.0f, 0.55f, std::max(shifted, 0.7f * plain)), polar);
                b.height -= 2.0f * push;
                broad[static_cast<std::size_t>(j) * columns + i] = b;
            }
        }
    });
    const float inverse = 1.0f / static_cast<float>(step);
    ForRows(g.height, m_threads, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const int j = y / step;
            const float fy = static_cast<float>(y - j * step) * inverse;
            const CRelief::T_Broad* top = &broad[static_cast<std::size_t>(j) * columns];
            const CRelief::T_Broad* bottom = top + columns;
            for (int x = 0; x < g.width; ++x) {
                const int i0 = x / step;
                const int i1 = i0 + 1 == columns ? 0 : i0 + 1;
                const float fx = static_cast<float>(x - i0 * step) * inverse;
                const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
                auto mix = [&](float CRelief::T_Broad::*field) {
                    return top[i0].*field * w00 + top[i1].*field * w10 + bottom[i0].*field * w01 + bottom[i1].*field * w11;
                };
                const Index i = static_cast<Index>(y) * g.width + x;
                const float fine = relief.Fine(g.Dir(x, y), mix(&CRelief::T_Broad::warpX), mix(&CRelief::T_Broad::warpY),
                                               mix(&CRelief::T_Broad::warpZ));
                m_height[i] = mix(&CRelief::T_Broad::height) + fine;
                const float r = mix(&CRelief::T_Broad::roughness);
                m_rough[i] = static_cast<std::uint8_t>(std::clamp((r + 1.5f) * 85.0f, 0.0f, 255.0f));
                m_waterSlot[i] = water[SlotOfTexel(g.tileSize, x, y)] > 0.5f ? 1 : 0;
            }
        }
    });
}

// Sea level: the height above which, outside the water slots, the wanted share of the whole
// sphere's area lies. Heights are then shifted so sea level is 0 and scaled into about [-1, 1].
void CGeography::ChooseSeaLevel() {
    const T_Grid& g = m_grid;
    float lo = 1e9f, hi = -1e9f;
    for (std::size_t i = 0; i < g.Count(); ++i) {
        lo = std::min(lo, m_height[i]);
        hi = std::max(hi, m_height[i]);
    }
    constexpr int kBins = 1 << 16;
    std::vector<double> histogram(kBins, 0.0);
    const float scale = (kBins - 1) / std::max(hi - lo, 1e-6f);
    double total = 0.0;
    for (int y = 0; y < g.height; ++y) {
        total += g.rowArea[y] * g.width;
        for (int x = 0; x < g.width; ++x) {
            const Index i = static_cast<Index>(y) * g.width + x;
            if (m_waterSlot[i]) continue;
            histogram[static_cast<int>((m_height[i] - lo) * scale)] += g.rowArea[y];
        }
    }
    const double wanted = m_options.landFraction * total;
    double above = 0.0;
    int bin = kBins - 1;
    for (; bin > 0; --bin) {
        above += histogram[bin];
        if (above >= wanted) break;
    }
    const float level = lo + static_cast<float>(bin) / scale;
    const float range = std::max(hi - level, level - lo);
    m_land.assign(g.Count(), 0);
    for (std::size_t i = 0; i < g.Count(); ++i) {
        float h = (m_height[i] - level) / range;
        const bool land = h >= 0.0f && !m_waterSlot[i];
        if (!land && h >= 0.0f) h = -1e-3f;
        m_height[i] = h;
        m_land[i] = land ? 1 : 0;
    }
}

// Connected land masses and water bodies (4-connectivity, longitude wrap), largest first.
std::vector<T_Body> CGeography::LabelBodies() {
    const T_Grid& g = m_grid;
    // Runs of one kind along each row, joined with a union-find: to the runs above they overlap,
    // and a row's last run to its first across the seam.
    struct T_Run {
        int x0, x1;
        std::uint32_t parent;
    };
    std::vector<T_Run> runs;
    std::vector<std::size_t> rowStart(g.height + 1, 0);
    auto find = [&](std::uint32_t r) {
        while (runs[r].parent != r) {
            runs[r].parent = runs[runs[r].parent].parent;
            r = runs[r].parent;
        }
        return r;
    };
    auto unite = [&](std::uint32_t a, std::uint32_t b) {
        a = find(a);
        b = find(b);
        // The earlier run stays the root, so bodies are numbered by their first texel.
        if (a < b) runs[b].parent = a;
        else if (b < a) runs[a].parent = b;
    };
    for (int y = 0; y < g.height; ++y) {
        rowStart[y] = runs.size();
        const std::uint8_t* row = m_land.data() + static_cast<std::size_t>(y) * g.width;
        for (int x = 0; x < g.width;) {
            int end = x + 1;
            while (end < g.width && row[end] == row[x]) ++end;
            runs.push_back({x, end - 1, static_cast<std::uint32_t>(runs.size())});
            x = end;
        }
        const std::size_t first = rowStart[y];
        const std::size_t last = runs.size() - 1;
        if (last != first && row[0] == row[g.width - 1]) unite(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last));
        if (y == 0) continue;
        const std::uint8_t* above = row - g.width;
        std::size_t a = rowStart[y - 1];
        for (std::size_t r = first; r <= last; ++r) {
            while (runs[a].x1 < runs[r].x0) ++a;
            for (std::size_t k = a; k < first && runs[k].x0 <= runs[r].x1; ++k) {
                if (above[runs[k].x0] == row[runs[r].x0]) unite(static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(r));
            }
        }
    }
    rowStart[g.height] = runs.size();
    std::vector<int> bodyOfRoot(runs.size(), -1);
    std::vector<T_Body> bodies;
    m_body.resize(g.Count());
    for (int y = 0; y < g.height; ++y) {
        for (std::size_t r = rowStart[y]; r < rowStart[y + 1]; ++r) {
            const std::uint32_t root = find(static_cast<std::uint32_t>(r));
            const Index first = static_cast<Index>(y) * g.width + runs[r].x0;
            if (bodyOfRoot[root] < 0) {
                bodyOfRoot[root] = static_cast<int>(bodies.size());
                T_Body body;
                body.land = m_land[first] != 0;
                body.first = first;
                bodies.push_back(body);
            }
            const int label = bodyOfRoot[root];
            T_Body& body = bodies[label];
            body.area += g.rowArea[y] * (runs[r].x1 - runs[r].x0 + 1);
            for (Index i = first; i <= first + static_cast<Index>(runs[r].x1 - runs[r].x0); ++i) {
                m_body[i] = label;
                if (m_waterSlot[i]) body.waterSlot = true;
            }
        }
    }
    // Renumber largest first within each kind, so numbering does not depend on scan order alone.
    std::vector<int> order(bodies.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (bodies[a].land != bodies[b].land) return bodies[a].land;
        return bodies[a].area > bodies[b].area;
    });
    std::vector<int> rank(bodies.size());
    std::vector<T_Body> sorted(bodies.size());
    for (std::size_t r = 0; r < order.size(); ++r) {
        rank[order[r]] = static_cast<int>(r);
        sorted[r] = bodies[order[r]];
    }
    for (std::int32_t& b : m_body) b = rank[b];
    return sorted;
}

// Turns the bodies of one kind smaller than minArea, and beyond the keep largest, into the other
// kind. Bodies holding a water slot stay sea.
void CGeography::FlipBodies(const std::vector<T_Body>& bodies, bool land, double minArea, int keep) {
    std::vector<std::uint8_t> flip(bodies.size(), 0);
    int kept = 0;
    bool any = false;
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        if (bodies[b].land != land || bodies[b].waterSlot) continue;
        if (bodies[b].area < minArea || kept >= keep) {
            flip[b] = 1;
            any = true;
        } else {
            ++kept;
        }
    }
    if (!any) return;
    for (std::size_t i = 0; i < m_grid.Count(); ++i) {
        if (flip[m_body[i]]) {
            m_land[i] ^= 1;
            // Keep the relief on the right side of sea level.
            m_height[i] = m_land[i] ? std::max(m_height[i], 1e-3f) : std::min(m_height[i], -1e-3f);
        }
    }
}

constexpr std::uint32_t kVerticalStep = 16;

// Step weights: rough ground and mountains hold borders back.
void CGeography::MakeWeights() {
    const T_Grid& g = m_grid;
    m_cells.assign(g.Count(), T_Cell{});
    for (std::size_t i = 0; i < g.Count(); ++i) {
        float factor = 0.3f + static_cast<float>(m_rough[i]) / 100.0f;
        if (m_land[i]) factor += 2.0f * std::max(0.0f, m_height[i]);
        const auto w = static_cast<std::uint8_t>(std::clamp(factor * 16.0f, 1.0f, 127.0f));
        m_cells[i].weight = static_cast<std::uint8_t>(w | (m_land[i] ? 0x80 : 0));
    }
    m_rough.clear();
    m_rough.shrink_to_fit();
    m_rowStep.resize(g.height);
    for (int y = 0; y < g.height; ++y) {
        m_rowStep[y] = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(kVerticalStep * g.sinV[y] + 0.5f));
    }
}

// Multi-source growth by the cheapest path (Dial's buckets; step costs are small integers). A texel
// takes the label of the neighbour it was reached from, so every label's texels stay connected.
template <typename InRegion>
void CGeography::Flood(const std::vector<std::pair<Index, std::uint16_t>>& seeds, InRegion&& inRegion) {
    // Steps cost at most kVerticalStep * 127 / 16.
    constexpr std::uint32_t kRing = 128;
    std::array<std::vector<Index>, kRing> ring;
    std::size_t pending = 0;
    for (const auto& [texel, label] : seeds) {
        m_cells[texel].dist = 0;
        m_cells[texel].label = label;
        ring[0].push_back(texel);
        ++pending;
    }
    for (std::uint32_t current = 0; pending > 0; ++current) {
        std::vector<Index>& bucket = ring[current % kRing];
        // Zero-cost steps never happen (cost >= 1), so the bucket does not grow while drained.
        for (std::size_t k = 0; k < bucket.size(); ++k) {
            const Index i = bucket[k];
            --pending;
            if (m_cells[i].dist != current) continue;
            const int x = static_cast<int>(i % m_grid.width);
            const int y = static_cast<int>(i / m_grid.width);
            const Index around[4] = {x == 0 ? i + (m_grid.width - 1) : i - 1,
                                     x == m_grid.width - 1 ? i - (m_grid.width - 1) : i + 1,
                                     y > 0 ? i - m_grid.width : i, y < m_grid.height - 1 ? i + m_grid.width : i};
            for (int n = 0; n < 4; ++n) {
                const Index j = around[n];
                if (j == i || !inRegion(i, j)) continue;
                const std::uint32_t base = n >= 2 ? kVerticalStep : m_rowStep[y];
                const std::uint32_t d = current + std::max<std::uint32_t>(1, (base * (m_cells[j].weight & 0x7F)) >> 4);
                if (d < m_cells[j].dist) {
                    m_cells[j].dist = d;
                    m_cells[j].label = m_cells[i].label;
                    ring[d % kRing].push_back(j);
                    ++pending;
                }
            }
        }
        bucket.clear();
    }
}

// Seeds per body in proportion to area (every body at least one), spread by farthest-point sampling
// weighted by a density noise, then eased towards their cells' centres.
bool CGeography::PlaceSeeds(const std::vector<T_Body>& bodies, std::string* error) {
    const T_Grid& g = m_grid;
    std::vector<int> count(bodies.size(), 0);
    for (bool land : {true, false}) {
        const int wanted = land ? m_options.landTerritories : m_options.seaTerritories;
        int given = 0;
        using Entry = std::pair<double, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::function<bool(const Entry&, const Entry&)>> queue(
            [](const Entry& a, const Entry& b) { return a.first != b.first ? a.first < b.first : a.second > b.second; });
        for (std::size_t b = 0; b < bodies.size(); ++b) {
            if (bodies[b].land != land) continue;
            count[b] = 1;
            ++given;
            queue.push({bodies[b].area / 2.0, static_cast<int>(b)});
        }
        if (given > wanted || given == 0) {
            if (error) {
                *error = std::string("cannot share ") + std::to_string(wanted) + (land ? " land" : " sea") +
                         " territories among " + std::to_string(given) + " bodies";
            }
            return false;
        }
        for (; given < wanted; ++given) {
            const int b = queue.top().second;
            queue.pop();
            ++count[b];
            queue.push({bodies[b].area / (count[b] + 1), b});
        }
    }

    // Candidate texels spread evenly over the sphere: a row stride, and a column stride widening
    // towards the poles.
    const int stride = std::max(1, g.tileSize / 32);
    std::vector<std::vector<Index>> candidates(bodies.size());
    for (int y = stride / 2; y < g.height; y += stride) {
        const int step = std::max(stride, static_cast<int>(stride / std::max(g.sinV[y], 1e-3f)));
        for (int x = (y / stride) % step; x < g.width; x += step) {
            const Index i = static_cast<Index>(y) * g.width + x;
            candidates[m_body[i]].push_back(i);
        }
    }
    const CRelief relief(m_options.seed);
    CRandom random(m_options.seed * 0x2545F4914F6CDD1Dull + 17);
    std::vector<std::pair<Index, std::uint16_t>> seeds;
    std::uint16_t nextLabel = 1;
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        std::vector<Index>& cand = candidates[b];
        if (cand.empty()) cand.push_back(bodies[b].first);
        const int k = std::min<int>(count[b], static_cast<int>(cand.size()));
        if (k < count[b]) {
            if (error) *error = "a body too small for its territories";
            return false;
        }
        std::vector<vector3<float>> dir(cand.size());
        std::vector<float> weight(cand.size());
        for (std::size_t c = 0; c < cand.size(); ++c) {
            dir[c] = g.Dir(cand[c]);
            weight[c] = 1.0f + 0.45f * relief.Density(dir[c]);
        }
        std::vector<int> chosen;
        std::vector<float> nearest(cand.size(), 1e9f);
        int pick = random.Below(static_cast<int>(cand.size()));
        for (int s = 0; s < k; ++s) {
            chosen.push_back(pick);
            int best = 0;
            float bestScore = -1.0f;
            for (std::size_t c = 0; c < cand.size(); ++c) {
                const float dist = 1.0f - Dot(dir[c], dir[pick]);
                nearest[c] = std::min(nearest[c], dist);
                const float score = nearest[c] * weight[c];
                if (score > bestScore) {
                    bestScore = score;
                    best = static_cast<int>(c);
                }
            }
            pick = best;
        }
        // Lloyd steps inside the body: each seed moves to the candidate nearest its cluster's mean.
        if (k > 1) {
            std::vector<int> owner(cand.size());
            for (int iteration = 0; iteration < 3; ++iteration) {
                std::vector<vector3<double>> sum(k);
                for (std::size_t c = 0; c < cand.size(); ++c) {
                    int best = 0;
                    float bestDot = -2.0f;
                    for (int s = 0; s < k; ++s) {
                        const float dot = Dot(dir[c], dir[chosen[s]]);
                        if (dot > bestDot) {
                            bestDot = dot;
                            best = s;
                        }
                    }
                    owner[c] = best;
                    sum[best].x += dir[c].x;
                    sum[best].y += dir[c].y;
                    sum[best].z += dir[c].z;
                }
                std::vector<float> bestDot(k, -2.0f);
                std::vector<int> moved(chosen);
                for (std::size_t c = 0; c < cand.size(); ++c) {
                    const int s = owner[c];
                    const float dot = static_cast<float>(dir[c].x * sum[s].x + dir[c].y * sum[s].y + dir[c].z * sum[s].z);
                    if (dot > bestDot[s]) {
                        bestDot[s] = dot;
                        moved[s] = static_cast<int>(c);
                    }
                }
                chosen = moved;
            }
            // Two seeds on one texel would leave a territory empty.
            std::sort(chosen.begin(), chosen.end());
            for (int s = 1; s < k; ++s) {
                if (chosen[s] <= chosen[s - 1]) {
                    if (chosen[s - 1] + 1 >= static_cast<int>(cand.size())) {
                        if (error) *error = "seeds collide";
                        return false;
                    }
                    chosen[s] = chosen[s - 1] + 1;
                }
            }
        }
        for (int s = 0; s < k; ++s) {
            m_labelLand[nextLabel] = bodies[b].land;
            m_labelBody[nextLabel] = static_cast<int>(b);
            seeds.push_back({cand[chosen[s]], nextLabel++});
        }
    }
    MakeWeights();
    // Bodies grow apart (a texel only ever joins from its own kind, so from its own body): each
    // on a thread of its own, largest first.
    std::vector<std::vector<std::pair<Index, std::uint16_t>>> seedsOfBody(bodies.size());
    for (const auto& seed : seeds) seedsOfBody[m_labelBody[seed.second]].push_back(seed);
    std::atomic<std::size_t> next{0};
    auto grow = [&] {
        for (std::size_t b = next.fetch_add(1); b < bodies.size(); b = next.fetch_add(1)) {
            Flood(seedsOfBody[b], [this](Index from, Index to) {
                return ((m_cells[from].weight ^ m_cells[to].weight) & 0x80) == 0;
            });
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < m_threads; ++t) pool.emplace_back(grow);
    grow();
    for (std::thread& thread : pool) thread.join();
    return true;
}

// Splits a territory in two along the cheapest-path border between its two most distant texels;
// the second half takes freeLabel.
void CGeography::Split(int label, int freeLabel) {
    const T_Grid& g = m_grid;
    std::vector<Index> texels;
    for (Index i = 0; i < g.Count(); ++i) {
        if (m_cells[i].label == label) texels.push_back(i);
    }
    constexpr std::uint16_t kSplitting = 0xFFFF;
    const std::size_t stride = std::max<std::size_t>(1, texels.size() / 4096);
    auto farthest = [&](const vector3<float>& from) {
        Index best = texels[0];
        float bestDot = 2.0f;
        for (std::size_t k = 0; k < texels.size(); k += stride) {
            const float dot = Dot(g.Dir(texels[k]), from);
            if (dot < bestDot) {
                bestDot = dot;
                best = texels[k];
            }
        }
        return best;
    };
    const Index a = farthest(g.Dir(texels[texels.size() / 2]));
    const Index b = farthest(g.Dir(a));
    for (Index i : texels) {
        m_cells[i].label = kSplitting;
        m_cells[i].dist = UINT32_MAX;
    }
    m_labelLand[freeLabel] = m_labelLand[label];
    m_labelBody[freeLabel] = m_labelBody[label];
    const auto l = static_cast<std::uint16_t>(label);
    const auto f = static_cast<std::uint16_t>(freeLabel);
    Flood({{a, l}, {b, f}}, [&](Index, Index to) {
        const std::uint16_t t = m_cells[to].label;
        return t == kSplitting || t == l || t == f;
    });
}

// Territories below the minimum area join their smallest neighbour of the same kind, and the
// largest territory of that kind splits in two to keep the count.
bool CGeography::MendSmallTerritories(std::string* error) {
    const T_Grid& g = m_grid;
    for (int round = 0; round < 4 * kTerritoryCount; ++round) {
        std::array<double, kTerritoryCount + 1> area{};
        for (Index i = 0; i < g.Count(); ++i) area[m_cells[i].label] += g.Area(i);
        int small = 0;
        for (int t = 1; t <= kTerritoryCount; ++t) {
            if (area[t] < m_options.minTerritoryArea && (small == 0 || area[t] < area[small])) small = t;
        }
        if (small == 0) return true;
        std::array<bool, kTerritoryCount + 1> touches{};
        for (Index i = 0; i < g.Count(); ++i) {
            if (m_cells[i].label != small) continue;
            Index around[4];
            const int n = Neighbours4(g, i, around);
            for (int k = 0; k < n; ++k) {
                const int other = m_cells[around[k]].label;
                if (other != small && m_labelLand[other] == m_labelLand[small]) touches[other] = true;
            }
        }
        int into = 0;
        for (int t = 1; t <= kTerritoryCount; ++t) {
            if (touches[t] && (into == 0 || area[t] < area[into])) into = t;
        }
        if (into == 0) {
            if (error) *error = "a territory below the minimum area stands alone on its body";
            return false;
        }
        for (Index i = 0; i < g.Count(); ++i) {
            if (m_cells[i].label == small) m_cells[i].label = static_cast<std::uint16_t>(into);
        }
        area[into] += area[small];
        area[small] = 0.0;
        int largest = 0;
        for (int t = 1; t <= kTerritoryCount; ++t) {
            if (t != small && m_labelLand[t] == m_labelLand[small] && (largest == 0 || area[t] > area[largest])) largest = t;
        }
        Split(largest, small);
    }
    if (error) *error = "territory sizes did not settle";
    return false;
}

// Labels become ids: the monument ids go to land territories far apart in land-rich regions, on
// different land masses while there are masses big enough; the rest follow in bands of latitude
// from the north, west to east.
void CGeography::AssignIds() {
    const T_Grid& g = m_grid;
    std::array<vector3<double>, kTerritoryCount + 1> sum{};
    std::array<double, kTerritoryCount + 1> area{};
    std::array<bool, kTerritoryCount + 1> coast{};
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            const Index i = static_cast<Index>(y) * g.width + x;
            const int t = m_cells[i].label;
            const vector3<float> d = g.Dir(x, y);
            const double a = g.rowArea[y];
            sum[t].x += d.x * a;
            sum[t].y += d.y * a;
            sum[t].z += d.z * a;
            area[t] += a;
            Index around[4];
            const int n = Neighbours4(g, i, around);
            for (int k = 0; k < n; ++k) {
                if (m_land[around[k]] != m_land[i]) coast[t] = true;
            }
        }
    }
    std::array<vector3<float>, kTerritoryCount + 1> centre{};
    for (int t = 1; t <= kTerritoryCount; ++t) {
        vector3<float> c{static_cast<float>(sum[t].x), static_cast<float>(sum[t].y), static_cast<float>(sum[t].z)};
        c.SafeNormalize();
        centre[t] = c;
    }
    // Land within about 20 degrees.
    std::array<double, kTerritoryCount + 1> richness{};
    std::array<int, 64> bodyTerritories{};
    for (int t = 1; t <= kTerritoryCount; ++t) {
        if (!m_labelLand[t]) continue;
        if (m_labelBody[t] < 64) ++bodyTerritories[m_labelBody[t]];
        for (int u = 1; u <= kTerritoryCount; ++u) {
            if (m_labelLand[u] && Dot(centre[t], centre[u]) > 0.94f) richness[t] += area[u];
        }
    }
    std::vector<double> sorted;
    for (int t = 1; t <= kTerritoryCount; ++t) {
        if (m_labelLand[t]) sorted.push_back(richness[t]);
    }
    std::sort(sorted.begin(), sorted.end());
    const double rich = sorted[sorted.size() / 2];
    std::vector<int> picks;
    std::vector<int> usedBodies;
    for (std::size_t m = 0; m < kMonumentTerritories.size(); ++m) {
        int best = 0;
        double bestScore = -1e9;
        for (int t = 1; t <= kTerritoryCount; ++t) {
            if (!m_labelLand[t] || std::find(picks.begin(), picks.end(), t) != picks.end()) continue;
            double score = 0.0;
            if (picks.empty()) {
                score = richness[t];
            } else {
                double nearest = 10.0;
                for (int p : picks) nearest = std::min(nearest, std::acos(std::clamp<double>(Dot(centre[t], centre[p]), -1.0, 1.0)));
                score = nearest;
                const int b = m_labelBody[t];
                if (b < 64 && bodyTerritories[b] >= 20 &&
                    std::find(usedBodies.begin(), usedBodies.end(), b) == usedBodies.end()) {
                    score += 0.8;
                }
                if (richness[t] < rich) score -= 1.0;
            }
            if (coast[t]) score -= 0.3;
            // Capitals stay out of the polar circles.
            const float polar = std::acos(std::clamp(centre[t].y, -1.0f, 1.0f));
            if (polar < kCapitalPolarLimit || polar > geometry::PI - kCapitalPolarLimit) score -= 100.0;
            if (score > bestScore) {
                bestScore = score;
                best = t;
            }
        }
        picks.push_back(best);
        usedBodies.push_back(m_labelBody[best]);
    }
    std::array<int, kTerritoryCount + 1> idOf{};
    std::array<bool, kTerritoryCount + 1> idTaken{};
    for (std::size_t m = 0; m < picks.size(); ++m) {
        idOf[picks[m]] = kMonumentTerritories[m];
        idTaken[kMonumentTerritories[m]] = true;
    }
    std::vector<int> rest;
    for (int t = 1; t <= kTerritoryCount; ++t) {
        if (idOf[t] == 0) rest.push_back(t);
    }
    auto angles = [&](int t, float* u, float* v) {
        *u = geometry::TWO_PI - VectorAngleY(centre[t]);
        if (*u >= geometry::TWO_PI) *u -= geometry::TWO_PI;
        *v = std::acos(std::clamp(centre[t].y, -1.0f, 1.0f));
    };
    std::stable_sort(rest.begin(), rest.end(), [&](int a, int b) {
        float ua, va, ub, vb;
        angles(a, &ua, &va);
        angles(b, &ub, &vb);
        const int bandA = static_cast<int>(va / (geometry::PI / 18.0f));
        const int bandB = static_cast<int>(vb / (geometry::PI / 18.0f));
        if (bandA != bandB) return bandA < bandB;
        return ua < ub;
    });
    int nextId = 1;
    for (int t : rest) {
        while (idTaken[nextId]) ++nextId;
        idOf[t] = nextId;
        idTaken[nextId] = true;
    }
    std::array<bool, kTerritoryCount + 1> land{};
    std::array<int, kTerritoryCount + 1> body{};
    for (int t = 1; t <= kTerritoryCount; ++t) {
        land[idOf[t]] = m_labelLand[t];
        body[idOf[t]] = m_labelBody[t];
    }
    m_labelLand = land;
    m_labelBody = body;
    for (T_Cell& cell : m_cells) cell.label = static_cast<std::uint16_t>(idOf[cell.label]);
}

// Everything the table keeps per territory, from one pass over the raster.
void CGeography::FillTerritories() {
    const T_Grid& g = m_grid;
    T_World& w = *m_world;
    std::array<vector3<double>, kTerritoryCount + 1> sum{};
    std::array<double, kTerritoryCount + 1> heightSum{};
    std::vector<std::bitset<kSlotCount>> slots(kTerritoryCount + 1);
    std::vector<std::uint8_t> touch((kTerritoryCount + 1) * (kTerritoryCount + 1), 0);
    for (int t = 0; t <= kTerritoryCount; ++t) {
        w.territories[t] = T_Territory{};
        w.territories[t].id = t;
        w.territories[t].maxHeight = -2.0f;
    }
    auto mark = [&](int a, int b) {
        if (a != b && a != 0 && b != 0) {
            touch[a * (kTerritoryCount + 1) + b] = 1;
            touch[b * (kTerritoryCount + 1) + a] = 1;
        }
    };
    for (int y = 0; y < g.height; ++y) {
        const double a = g.rowArea[y];
        for (int x = 0; x < g.width; ++x) {
            const Index i = static_cast<Index>(y) * g.width + x;
            const int t = m_cells[i].label;
            T_Territory& territory = w.territories[t];
            const vector3<float> d = g.Dir(x, y);
            sum[t].x += d.x * a;
            sum[t].y += d.y * a;
            sum[t].z += d.z * a;
            ++territory.cells;
            territory.area += a;
            heightSum[t] += m_height[i] * a;
            territory.maxHeight = std::max(territory.maxHeight, m_height[i]);
            slots[t].set(SlotOfTexel(g.tileSize, x, y));
            // 8-connectivity, longitude wraps: right, and the three below.
            const int right = x + 1 == g.width ? 0 : x + 1;
            const int left = x == 0 ? g.width - 1 : x - 1;
            mark(t, m_cells[static_cast<Index>(y) * g.width + right].label);
            if (y + 1 < g.height) {
                const Index below = static_cast<Index>(y + 1) * g.width;
                mark(t, m_cells[below + left].label);
                mark(t, m_cells[below + x].label);
                mark(t, m_cells[below + right].label);
            }
        }
    }
    for (auto& list : w.slotTerritories) list.clear();
    for (int t = 1; t <= kTerritoryCount; ++t) {
        T_Territory& territory = w.territories[t];
        territory.land = m_labelLand[t];
        territory.body = m_labelBody[t];
        territory.meanHeight = territory.area > 0 ? static_cast<float>(heightSum[t] / territory.area) : 0.0f;
        vector3<float> c{static_cast<float>(sum[t].x), static_cast<float>(sum[t].y), static_cast<float>(sum[t].z)};
        c.SafeNormalize();
        float u = geometry::TWO_PI - VectorAngleY(c);
        if (u >= geometry::TWO_PI) u -= geometry::TWO_PI;
        territory.longitude = u;
        territory.latitude = std::acos(std::clamp(c.y, -1.0f, 1.0f));
        for (int n = 1; n <= kTerritoryCount; ++n) {
            if (touch[t * (kTerritoryCount + 1) + n]) {
                territory.neighbours.push_back(n);
                if (m_labelLand[n] != territory.land) territory.coast = true;
            }
        }
        for (int s = 0; s < kSlotCount; ++s) {
            if (slots[t].test(s)) {
                territory.slots.push_back(s);
                w.slotTerritories[s].push_back(t);
            }
        }
    }
    // Land bodies first, largest first, then water bodies: renumber each kind from 0.
    int firstSea = 0;
    for (int t = 1; t <= kTerritoryCount; ++t) {
        if (w.territories[t].land) firstSea = std::max(firstSea, w.territories[t].body + 1);
    }
    for (int t = 1; t <= kTerritoryCount; ++t) {
        if (!w.territories[t].land) w.territories[t].body -= firstSea;
    }
}

// Greedy colouring in id order: each territory takes the lowest code no territory sharing a slot
// with it holds yet.
void CGeography::ColourTerritories() {
    T_World& w = *m_world;
    for (int t = 1; t <= kTerritoryCount; ++t) {
        std::bitset<256> used;
        for (int s : w.territories[t].slots) {
            for (int other : w.slotTerritories[s]) used.set(static_cast<std::size_t>(w.territories[other].colorCode));
        }
        int code = 1;
        while (code < 256 && used.test(static_cast<std::size_t>(code))) ++code;
        w.territories[t].colorCode = code;
    }
}

bool CGeography::Run(std::string* error) {
    auto t0 = std::chrono::steady_clock::now();
    auto lap = [&](const char* phase) {
        const auto now = std::chrono::steady_clock::now();
        if (m_options.onPhase) m_options.onPhase(phase, std::chrono::duration<double>(now - t0).count());
        t0 = now;
    };
    MakeRelief();
    lap("relief");
    ChooseSeaLevel();
    lap("sea level");
    const double minArea = m_options.minTerritoryArea;
    // Small lakes fill, small islands sink; at most a third of each kind's territories stand alone.
    std::vector<T_Body> bodies = LabelBodies();
    FlipBodies(bodies, false, minArea, m_options.seaTerritories / 3);
    bodies = LabelBodies();
    FlipBodies(bodies, true, minArea, m_options.landTerritories / 3);
    bodies = LabelBodies();
    lap("bodies");
    m_waterSlot.clear();
    m_waterSlot.shrink_to_fit();
    if (!PlaceSeeds(bodies, error)) return false;
    lap("territories");
    m_body.clear();
    m_body.shrink_to_fit();
    if (!MendSmallTerritories(error)) return false;
    lap("sizes");
    AssignIds();
    lap("ids");
    FillTerritories();
    lap("tables");
    ColourTerritories();
    lap("colours");
    for (int t = 1; t <= kTerritoryCount; ++t) {
        if (m_world->territories[t].colorCode > 255) {
            if (error) *error = "more than 255 colour codes needed in one slot";
            return false;
        }
    }
    m_world->ids.resize(m_cells.size());
    for (std::size_t i = 0; i < m_cells.size(); ++i) m_world->ids[i] = m_cells[i].label;
    return true;
}

}  // namespace

bool GenerateGeography(const T_GeographyOptions& options, T_World* world, std::string* error) {
    if (!world) return false;
    if (options.tileSize < 16 || options.tileSize > 1024 || options.tileSize % 4 != 0) {
        if (error) *error = "tile size must be a multiple of 4 in 16..1024";
        return false;
    }
    if (options.landTerritories < 1 || options.seaTerritories < 1 ||
        options.landTerritories + options.seaTerritories != kTerritoryCount) {
        if (error) *error = "land and sea territories must be at least 1 each and add up to 600";
        return false;
    }
    if (!(options.landFraction > 0.05 && options.landFraction < 0.7)) {
        if (error) *error = "land fraction must lie in 0.05..0.7";
        return false;
    }
    world->seed = options.seed;
    world->tileSize = options.tileSize;
    world->width = MapWidth(options.tileSize);
    world->height = MapHeight(options.tileSize);
    CGeography geography(options, world);
    return geography.Run(error);
}

}  // namespace worldgen
