// The globe's ground, border and water pictures, the palettes and the sky cube map.
#include "tools/WorldGen/GlobeSurface.h"

#include <squish.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "Platform/Image/ImageFile.h"
#include "tools/WorldGen/GeographyNoise.h"

namespace worldgen {
namespace {

namespace fs = std::filesystem;

// Enters the wave number in MakeWaterPicture, where 2 * kPi over the picture's size makes one
// whole period.
constexpr float kPi = 3.14159265358979f;

// Channels run 0 to 255 but are not held there: shading and hill light may push them past 255, and
// Byte cuts them when a texel is stored.
struct T_Rgb {
    float r, g, b;
};

// Ground colours by environment, then the colours relief and latitude blend in.
constexpr std::array<T_Rgb, 10> kBiome = {{
    {82, 116, 54},    // humid: mixed farmland and woods
    {204, 178, 118},  // desert
    {38, 90, 34},     // jungle
    {226, 230, 234},  // snowy
    {96, 124, 62},    // humid, western variant
    {90, 120, 60},    // humid, eastern variant
    {190, 140, 92},   // red desert
    {150, 156, 86},   // plains
    {44, 96, 40},     // jungle, eastern variant
    {64, 100, 50},    // forests
}};
constexpr T_Rgb kRock = {124, 110, 96};
constexpr T_Rgb kPeakSnow = {240, 242, 246};
// Ground of the snowy environment at lower latitudes; Colour fades it into that environment's
// near-white between 0.72 and 0.85.
constexpr T_Rgb kTundra = {150, 146, 122};
constexpr T_Rgb kShallow = {58, 146, 168};
constexpr T_Rgb kDeep = {12, 36, 88};


// The weight is clamped, so callers may pass sums that overshoot: the sea's wave term and the
// sky's -d.y * 3 below the horizon rely on it.
T_Rgb Mix(const T_Rgb& a, const T_Rgb& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The water pictures' mean colour.
const T_Rgb kOpenSea = Mix(kDeep, Mix(kDeep, kShallow, 0.35f), 0.3f);

// Eased step from 0 at a to 1 at b. It divides by b - a, so the two must differ. Smooth(0.36,
// 0.56, 0.41) has t = 0.25 and gives 0.0625 * 2.5, about 0.16.
float Smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Clamps before narrowing, since a value such as 260 would otherwise wrap to 4. The bounds are
// long literals because std::lround returns long and std::clamp needs one type.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l)); }

// A positive request is taken as it is; zero or less picks the hardware's count, held to 1..8.
// hardware_concurrency may return 0 when it cannot tell, and the lower bound turns that into one
// thread.
int ThreadCount(int threads) {
    if (threads > 0) return threads;
    const unsigned hardware = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(hardware, 1u, 8u));
}

// Runs fn(i) for i in [0, count) on a few threads; the result must not depend on the order.
template <typename Fn>
void ForEach(int count, int threads, Fn&& fn) {
    // Shared counter from which each thread draws its next index, so slow items do not hold up a
    // fixed share of the others and no index is run twice.
    std::atomic<int> next{0};
    const auto work = [&]() {
        for (int i = next++; i < count; i = next++) fn(i);
    };
    std::vector<std::thread> team;
    // No more threads than items. The calling thread works too, so n - 1 are started; with a count
    // of 0 none start and work returns at once.
    const int n = std::min(ThreadCount(threads), count);
    for (int t = 1; t < n; ++t) team.emplace_back(work);
    work();
    // The threads hold references to next and fn, so they must end before this returns. Callers
    // also rely on it as a barrier: what one ForEach wrote is complete when the next begins.
    for (std::thread& t : team) t.join();
}

// Box average of a B, G, R, A picture (channels per texel) to half its side.
std::vector<std::uint8_t> Halve(const std::vector<std::uint8_t>& in, int side, int channels) {
    // An odd side would lose its last row and column, and a side of 1 gives an empty picture.
    const int half = side / 2;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(half) * half * channels);
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x)
            for (int c = 0; c < channels; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += in[(static_cast<std::size_t>(2 * y + dy) * side + 2 * x + dx) * channels + c];
                // Adding 2 rounds to nearest: a sum of 1018 gives 255, where plain division would
                // give 254. Four texels of 255 still give 255, so the byte cannot overflow.
                out[(static_cast<std::size_t>(y) * half + x) * channels + c] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return out;
}


// Fixed noise fields: the pictures depend on the world's seed only through the world itself and
// these seeds mixed with it.
}  // namespace

// Defined here and held through a unique_ptr, so the noise class stays out of the class's own
// declaration.
struct CGlobeSurface::T_Noise {
    // Each field mixes the world's seed with a different constant, so the five seeds differ from
    // one another for any world and the fields do not repeat each other's pattern.
    explicit T_Noise(std::uint32_t seed)
        : relief(0x5EED0001ull ^ seed), detail(0x5EED0002ull ^ seed), warpX(0x5EED0003ull ^ seed),
          warpY(0x5EED0004ull ^ seed), sea(0x5EED0005ull ^ seed) {}
    CGradientNoise relief, detail, warpX, warpY, sea;
};

// Builds the per-texel maps the pictures are drawn from: land, border edge and distance to the
// coast. The order matters, as the distance pass reads finished land rows. The picture methods are
// const and read these maps, so several threads can draw from one surface.
CGlobeSurface::CGlobeSurface(const T_World& world, const std::array<int, kTerritoryCount + 1>& environments, int threads)
    : m_world(world), m_environments(environments), m_noise(std::make_unique<T_Noise>(world.seed)) {
    const int w = world.width;
    const int h = world.height;
    const std::size_t count = static_cast<std::size_t>(w) * h;
    // Game texels per world texel. With tiles of half the game's size it is 2, so a distance of 10
    // texels counts as 20 and coasts and relief keep their width on the globe.
    m_texelScale = static_cast<float>(kTileSize) / static_cast<float>(std::max(1, world.tileSize));
    m_land.assign(count, 0);
    m_edge.assign(count, 0);
    ForEach(h, threads, [&](int y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            m_land[i] = world.territories[world.ids[i]].land ? 1 : 0;
            const int id = world.ids[i];
            // Both texels at a border see a different neighbour, so both are marked and a border
            // line is two texels thick.
            const bool edge = world.IdAt(Wrap(x - 1), y) != id || world.IdAt(Wrap(x + 1), y) != id ||
                              world.IdAt(x, Clamp(y - 1)) != id || world.IdAt(x, Clamp(y + 1)) != id;
            m_edge[i] = edge ? 1 : 0;
        }
    });
    // Chessboard distance to the other kind, wrapping in longitude: a sweep each way, twice, so
    // that what crosses the seam arrives too.
    m_distance.assign(count, 255);
    // Seeds the sweeps: a texel touching the other kind, diagonals included, gets 1. It needs its
    // own pass because it reads the rows above and below, which the land pass may fill in any
    // order.
    ForEach(h, threads, [&](int y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t kind = m_land[static_cast<std::size_t>(y) * w + x];
            bool other = false;
            for (int dy = -1; dy <= 1 && !other; ++dy)
                for (int dx = -1; dx <= 1 && !other; ++dx) other = m_land[Index(x + dx, y + dy)] != kind;
            if (other) m_distance[static_cast<std::size_t>(y) * w + x] = 1;
        }
    });
    // These sweeps stay on one thread, since each texel builds on results just written beside it
    // and in the row before. Forward carries distances right and down, backward left and up.
    for (int round = 0; round < 2; ++round) {
        for (int y = 0; y < h; ++y) {
            std::uint8_t* d = m_distance.data() + static_cast<std::size_t>(y) * w;
            const std::uint8_t* k = m_land.data() + static_cast<std::size_t>(y) * w;
            const std::uint8_t* dUp = y > 0 ? d - w : nullptr;
            const std::uint8_t* kUp = y > 0 ? k - w : nullptr;
            for (int x = 0; x < w; ++x) {
                const int xl = x == 0 ? w - 1 : x - 1;
                const int xr = x == w - 1 ? 0 : x + 1;
                int best = d[x];
                // Distances pass between texels of the same kind, one more per step, so land
                // counts 1, 2, 3 inland and sea counts 1, 2, 3 outwards. At x = 0 the left
                // neighbour is the row's last texel, not yet updated in this sweep, hence the
                // second round.
                if (k[xl] == k[x]) best = std::min(best, d[xl] + 1);
                if (dUp) {
                    if (kUp[xl] == k[x]) best = std::min(best, dUp[xl] + 1);
                    if (kUp[x] == k[x]) best = std::min(best, dUp[x] + 1);
                    if (kUp[xr] == k[x]) best = std::min(best, dUp[xr] + 1);
                }
                d[x] = static_cast<std::uint8_t>(best);
            }
        }
        // Mirror of the sweep above: rows from the bottom, texels from the right, reading the
        // neighbours this direction has already settled.
        for (int y = h - 1; y >= 0; --y) {
            std::uint8_t* d = m_distance.data() + static_cast<std::size_t>(y) * w;
            const std::uint8_t* k = m_land.data() + static_cast<std::size_t>(y) * w;
            const std::uint8_t* dDown = y < h - 1 ? d + w : nullptr;
            const std::uint8_t* kDown = y < h - 1 ? k + w : nullptr;
            for (int x = w - 1; x >= 0; --x) {
                const int xl = x == 0 ? w - 1 : x - 1;
                const int xr = x == w - 1 ? 0 : x + 1;
                int best = d[x];
                if (k[xr] == k[x]) best = std::min(best, d[xr] + 1);
                if (dDown) {
                    if (kDown[xl] == k[x]) best = std::min(best, dDown[xl] + 1);
                    if (kDown[x] == k[x]) best = std::min(best, dDown[x] + 1);
                    if (kDown[xr] == k[x]) best = std::min(best, dDown[xr] + 1);
                }
                d[x] = static_cast<std::uint8_t>(best);
            }
        }
    }
}

// Defined where T_Noise is complete, because the unique_ptr's deleter needs the full type.
CGlobeSurface::~CGlobeSurface() = default;

// Gives the first such slot in texel order, or -1 when there is none. WriteGlobeSurface asks
// before drawing, because water slots get no ground picture and land there would not show.
int CGlobeSurface::LandInWaterSlots() const {
    for (int y = 0; y < m_world.height; ++y)
        for (int x = 0; x < m_world.width; ++x) {
            const int slot = SlotOfTexel(m_world.tileSize, x, y);
            if (m_land[static_cast<std::size_t>(y) * m_world.width + x] && IsWaterSlot(slot)) return slot;
        }
    return -1;
}

// Height over sea level of a land texel (0..~1.3): rising away from the coast, the territory's
// own mean height and ridged noise for mountain chains. Sea texels give their depth below 0.
float CGlobeSurface::Height(int x, int y, const vector3<float>& d) const {
    const std::size_t i = Index(x, y);
    const T_Noise& noise = *m_noise;
    const float distance = static_cast<float>(m_distance[i]) * m_texelScale;
    const T_Territory& t = m_world.territories[m_world.ids[i]];
    // Full depth comes at 48 game texels from the coast; 12 texels out gives -0.25. Territory
    // height and ridges play no part at sea.
    if (!m_land[i]) return -std::min(1.0f, distance / 48.0f);
    float ridge = 0.0f;
    float amplitude = 0.55f;
    float frequency = 3.0f;
    for (int octave = 0; octave < 4; ++octave) {
        const float n = noise.relief(d.x * frequency, d.y * frequency, d.z * frequency);
        // Folding the noise at zero makes the crests: n = 0 adds the full amplitude, while n = 0.5
        // or -0.5 adds nothing. Each octave is about twice as fine and half as strong.
        ridge += amplitude * (1.0f - std::fabs(n) * 2.0f);
        amplitude *= 0.5f;
        frequency *= 2.1f;
    }
    const float inland = std::min(1.0f, distance / 40.0f);
    // Ridge sums up to 0.45 add nothing, so mountains stand as separate chains. The inland factor
    // triples their height from 0.4 at the shore to 1.2 from 40 game texels on.
    return 0.04f + 0.12f * inland + 0.25f * std::clamp(t.meanHeight, 0.0f, 1.0f) +
           std::max(0.0f, ridge - 0.45f) * (0.4f + 0.8f * inland);
}

// Takes h from Height for the same texel: its sign and size drive sea depth, rock and snow. Writes
// red, green, blue without hill light, and the values may exceed 255.
void CGlobeSurface::Colour(int x, int y, const vector3<float>& d, float h, float* rgb) const {
    const std::size_t i = Index(x, y);
    const T_Noise& noise = *m_noise;
    const float latitude = std::fabs(d.y);  // 0 at the equator, 1 at the poles
    T_Rgb c;
    if (!m_land[i]) {
        const float depth = std::clamp(-h, 0.0f, 1.0f);
        // The open sea ends in the water pictures' tint, so the water slots join without a step.
        const float wave = 0.06f * noise.sea(d.x * 9.0f, d.y * 9.0f, d.z * 9.0f);
        // Shallow tint holds to a depth of 0.05, about 2 game texels out, and the open sea's is
        // reached at 0.75, 36 game texels out. The noise shifts the weight slightly so the bands
        // are not even.
        c = Mix(kShallow, kOpenSea, Smooth(0.05f, 0.75f, depth) + wave);
    } else {
        // Biomes blend across territory borders: the environment is read a few texels away along
        // a smooth noise field, so the colour edges do not follow the political ones.
        const float warp = 28.0f / m_texelScale;
        const float warpX = 1.3f * noise.warpX(d.x * 7.0f, d.y * 7.0f, d.z * 7.0f);
        const float warpY = 1.3f * noise.warpY(d.x * 7.0f, d.y * 7.0f, d.z * 7.0f);
        const int wx = x + static_cast<int>(std::lround(warp * warpX));
        const int wy = y + static_cast<int>(std::lround(warp * warpY));
        const float grain = noise.detail(d.x * 40.0f, d.y * 40.0f, d.z * 40.0f) +
                            0.5f * noise.detail(d.x * 160.0f, d.y * 160.0f, d.z * 160.0f);
        // A texel's own scatter, from a hash of its place: fields and woods are not smooth, and
        // near a change of biome the texels mix (each reads its biome a few texels off).
        std::uint32_t hash = static_cast<std::uint32_t>(Wrap(x)) * 0x9E3779B1u ^ static_cast<std::uint32_t>(Clamp(y)) * 0x85EBCA77u;
        // Scrambles the bits so neighbouring texels get unrelated values. The hash depends on the
        // place alone, so a texel looks the same whichever thread or slot draws it.
        hash ^= hash >> 15;
        hash *= 0x2C1B3C6Du;
        hash ^= hash >> 12;
        hash *= 0x297A2D39u;
        hash ^= hash >> 15;
        // The hash's lowest byte sets brightness, the next two the sideways and vertical jitter,
        // so the three vary independently. A byte of 0 gives a jitter of -spread and 255 gives
        // +spread.
        const float speck = static_cast<float>(hash & 0xFFu) / 255.0f - 0.5f;
        const float spread = warp * 0.35f;
        const int jx = static_cast<int>(std::lround(spread * (static_cast<float>((hash >> 8) & 0xFFu) / 127.5f - 1.0f)));
        const int jy = static_cast<int>(std::lround(spread * (static_cast<float>((hash >> 16) & 0xFFu) / 127.5f - 1.0f)));
        int id = m_world.ids[Index(wx + jx, wy + jy)];
        // The displaced point may fall in the sea, whose territory has no ground colour to lend;
        // the texel then uses its own territory.
        if (!m_world.territories[id].land) id = m_world.ids[i];
        // The clamp keeps the index inside kBiome's ten entries whatever the caller's table holds.
        const int environment = std::clamp(m_environments[static_cast<std::size_t>(id)], 0, 9);
        c = kBiome[static_cast<std::size_t>(environment)];
        if (environment == kSurfaceSnowy) c = Mix(kTundra, c, Smooth(0.72f, 0.85f, latitude + 0.05f * grain));
        const float shade = 1.0f + 0.12f * grain + 0.06f * speck;
        c = {c.r * shade, c.g * shade, c.b * shade};
        // Order matters: rock covers the biome, then snow covers rock. At h = 0.46, leaving the
        // grain aside, rock is mixed in by half. The squared latitude lowers the snow line towards
        // the poles.
        c = Mix(c, kRock, Smooth(0.36f, 0.56f, h + 0.04f * grain));
        c = Mix(c, kPeakSnow, Smooth(0.62f, 0.74f, h + 0.3f * latitude * latitude + 0.04f * grain));
        // Polar cap: near the poles the ground turns white whatever its environment or height.
        c = Mix(c, kPeakSnow, Smooth(0.92f, 0.97f, latitude + 0.02f * grain));
    }
    rgb[0] = c.r;
    rgb[1] = c.g;
    rgb[2] = c.b;
}

// Full-size picture of one slot, B, G, R, A per texel, with the coast blend in alpha. Slots are
// numbered row by row: with 21 columns, slot 23 is column 2 of row 1.
std::vector<std::uint8_t> CGlobeSurface::GroundLevel0(int slot) const {
    const int size = m_world.tileSize;
    const int left = (slot % kSlotColumns) * size;
    const int top = (slot / kSlotColumns) * size;
    // Heights with a one-texel margin for the slopes.
    const int span = size + 2;
    std::vector<float> heights(static_cast<std::size_t>(span) * span);
    for (int y = 0; y < span; ++y)
        for (int x = 0; x < span; ++x) {
            const int gx = left + x - 1;
            const int gy = top + y - 1;
            // Margin texels belong to neighbouring slots and get the same height those slots
            // compute for them, so the shading continues across tile edges.
            heights[static_cast<std::size_t>(y) * span + x] =
                Height(gx, gy, TexelDirection(m_world.width, m_world.height, Wrap(gx), Clamp(gy)));
        }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
    // Light from the north-west, a little above the horizon; slopes measured per game texel.
    const float relief = 6.0f * m_texelScale;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int gx = left + x;
            const int gy = top + y;
            const std::size_t i = Index(gx, gy);
            float rgb[3];
            // Height at an offset from the current texel; the added 1 skips the margin, so offsets
            // of -1 to 1 stay inside the array.
            const auto H = [&](int dx, int dy) { return heights[static_cast<std::size_t>(y + 1 + dy) * span + x + 1 + dx]; };
            Colour(gx, gy, TexelDirection(m_world.width, m_world.height, Wrap(gx), Clamp(gy)), H(0, 0), rgb);
            if (m_land[i]) {
                const float sx = (H(1, 0) - H(-1, 0)) * relief;
                const float sy = (H(0, 1) - H(0, -1)) * relief;
                // Flat ground gives exactly 1 and keeps its colour. The bounds stop steep slopes
                // from going black or burning out.
                const float light = std::clamp(1.0f + 0.7f * (-sx * 0.7071f - sy * 0.7071f) / std::sqrt(1.0f + sx * sx + sy * sy),
                                               0.55f, 1.35f);
                for (float& c : rgb) c *= light;
            }
            const int distance = m_distance[i];
            int alpha = 0;
            // Alpha climbs over six texels across the coast: 0, 42, 85 at sea, then 170, 213, 255
            // on land. The halfway value falls on the coastline itself. Distances count here in
            // world texels, unscaled.
            if (m_land[i]) alpha = distance >= 3 ? 255 : distance == 2 ? 213 : 170;
            else alpha = distance >= 3 ? 0 : distance == 2 ? 42 : 85;
            std::uint8_t* texel = out.data() + (static_cast<std::size_t>(y) * size + x) * 4;
            texel[0] = Byte(rgb[2]);
            texel[1] = Byte(rgb[1]);
            texel[2] = Byte(rgb[0]);
            texel[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    return out;
}

// Draws the full-size picture anew on each call and halves it level times, so a run through all
// levels is cheaper by halving the previous one, as WriteGlobeSurface does. A slot or level out of
// range gives an empty picture.
std::vector<std::uint8_t> CGlobeSurface::GroundPicture(int slot, int level) const {
    if (slot < 0 || slot >= kSlotCount || level < 0 || level >= kTileLevels) return {};
    std::vector<std::uint8_t> picture = GroundLevel0(slot);
    int side = m_world.tileSize;
    for (int l = 0; l < level; ++l, side /= 2) picture = Halve(picture, side, 4);
    return picture;
}

// One byte per texel: 255 on a border line, a faint halo beside it, 0 elsewhere.
std::vector<std::uint8_t> CGlobeSurface::BorderLevel0(int slot) const {
    const int size = m_world.tileSize;
    const int left = (slot % kSlotColumns) * size;
    const int top = (slot / kSlotColumns) * size;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size, 0);
    for (int y = 0; y < size; ++y) {
        const int gy = top + y;
        if (gy >= m_world.height) break;  // below the map: no borders
        for (int x = 0; x < size; ++x) {
            const int gx = left + x;
            int value = 0;
            if (m_edge[Index(gx, gy)]) {
                value = 255;
            } else {
                // A soft halo beside the line: the edge antialiased against its surroundings.
                int near = 0;
                // Columns are passed on past the tile's edge, so the halo continues into the next
                // slot, while rows beyond the map are skipped.
                for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
                    if (gy + dy >= 0 && gy + dy < m_world.height) near += m_edge[Index(gx + dx, gy + dy)];
                int diagonal = 0;
                for (const auto& [dx, dy] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{-1, 1}, std::pair{1, 1}})
                    if (gy + dy >= 0 && gy + dy < m_world.height) diagonal += m_edge[Index(gx + dx, gy + dy)];
                // Beside a straight line one direct and two diagonal neighbours are edges: 40 + 32
                // = 72. The cap of 110 keeps the halo well below the line's 255 even in a corner.
                value = std::min(110, near * 40 + diagonal * 16);
            }
            out[static_cast<std::size_t>(y) * size + x] = static_cast<std::uint8_t>(value);
        }
    }
    return out;
}

std::vector<std::uint8_t> CGlobeSurface::BorderPicture(int slot, int level) const {
    if (slot < 0 || slot >= kSlotCount || level < 0 || level >= kTileLevels) return {};
    std::vector<std::uint8_t> picture = BorderLevel0(slot);
    int side = m_world.tileSize;
    for (int l = 0; l < level; ++l, side /= 2) {
        picture = Halve(picture, side, 1);
        // Averaging thins the lines out; lift them so a coarse level still shows them.
        for (std::uint8_t& v : picture) v = static_cast<std::uint8_t>(std::min(255, v * 3 / 2));
    }
    return picture;
}

// B, G, R, A picture shared by all water slots; a size of 0 or less gives an empty one.
std::vector<std::uint8_t> MakeWaterPicture(int size) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(0, size)) * std::max(0, size) * 4);
    // Whole periods across the picture, so the neighbouring water slots join without a seam.
    const float k = 2.0f * kPi / static_cast<float>(std::max(1, size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) * k;
            const float fy = static_cast<float>(y) * k;
            // The factors on fx and fy are whole numbers, which is what makes the edges meet; the
            // added phases do not disturb that. The four amplitudes sum to 1, so wave stays within
            // -1..1.
            const float wave = 0.35f * std::sin(fx + 2.0f * fy) + 0.25f * std::sin(3.0f * fx - fy + 1.3f) +
                               0.2f * std::sin(2.0f * fx + 5.0f * fy + 0.4f) + 0.2f * std::sin(7.0f * fx + 3.0f * fy + 2.1f);
            // The weight runs from 0.05 to 0.55 around 0.3. That centre and the 0.35 inside must
            // match kOpenSea, or the ground tiles' open sea would show a step against these
            // pictures.
            const T_Rgb c = Mix(kDeep, Mix(kDeep, kShallow, 0.35f), 0.3f + 0.25f * wave);
            std::uint8_t* texel = out.data() + (static_cast<std::size_t>(y) * size + x) * 4;
            texel[0] = Byte(c.b);
            texel[1] = Byte(c.g);
            texel[2] = Byte(c.r);
            // The same alpha GroundLevel0 gives sea three or more texels from the coast.
            texel[3] = 0;
        }
    return out;
}

std::vector<std::uint8_t> MakeSkyFace(int face, int side) {
    // Built once, with a fixed seed: the sky does not depend on the world.
    static const CGradientNoise clouds(0xC10D5ull);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(0, side)) * std::max(0, side) * 4);
    const T_Rgb zenith = {64, 128, 214};
    const T_Rgb horizon = {196, 222, 246};
    const T_Rgb below = {168, 190, 214};
    const T_Rgb cloud = {250, 251, 253};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Texel centres mapped to -1..1: on a side of 64 the first lies at -0.984. t grows
            // downwards in the picture, so the side faces use -t for up.
            const float s = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(side) - 1.0f;
            const float t = 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(side) - 1.0f;
            // The cube's face directions in the usual order +X -X +Y -Y +Z -Z.
            vector3<float> d;
            switch (face) {
                case 0: d = {1.0f, -t, -s}; break;
                case 1: d = {-1.0f, -t, s}; break;
                case 2: d = {s, 1.0f, t}; break;
                case 3: d = {s, -1.0f, -t}; break;
                case 4: d = {s, -t, 1.0f}; break;
                default: d = {-s, -t, -1.0f}; break;
            }
            // The face point lies on a cube; scaling it to unit length makes sky and clouds depend
            // on direction alone, so they run on across the cube's edges.
            d /= d.Length();
            // The power below 1 lets the blue rise quickly above the horizon. Downwards the lower
            // colour is reached in full at d.y = -1/3.
            T_Rgb c = d.y >= 0.0f ? Mix(horizon, zenith, std::pow(d.y, 0.6f)) : Mix(horizon, below, -d.y * 3.0f);
            float n = 0.0f;
            float amplitude = 0.6f;
            float frequency = 2.5f;
            for (int octave = 0; octave < 4; ++octave) {
                n += amplitude * clouds(d.x * frequency, d.y * frequency, d.z * frequency);
                amplitude *= 0.5f;
                frequency *= 2.0f;
            }
            // Noise below 0.02 leaves clear sky, and the thickest cloud still lets 15% of it
            // through.
            c = Mix(c, cloud, Smooth(0.02f, 0.35f, n) * 0.85f);
            std::uint8_t* texel = out.data() + (static_cast<std::size_t>(y) * side + x) * 4;
            texel[0] = Byte(c.b);
            texel[1] = Byte(c.g);
            texel[2] = Byte(c.r);
            texel[3] = 255;
        }
    return out;
}

// Codes a square B, G, R, A picture. The side must be a multiple of 4 because DXT5 works in 4 x 4
// blocks; a bad side, a wrong byte count or a failed write gives an empty result, which callers
// take as failure.
std::vector<std::uint8_t> EncodeDxt5Dds(const std::vector<std::uint8_t>& bgra, int side) {
    if (side < 4 || side % 4 != 0 || bgra.size() != static_cast<std::size_t>(side) * side * 4) return {};
    Platform::ImageData image;
    image.width = image.height = static_cast<std::uint32_t>(side);
    image.format = Platform::ImageFormat::DXT5;
    Platform::ImageLevel level = Platform::MakeLevel(Platform::ImageFormat::DXT5, image.width, image.height);
    std::uint8_t rgba[64];
    std::uint8_t* block = level.bytes.data();
    // Blocks go left to right, top to bottom, 16 bytes each, so the output pointer simply moves on
    // with bx.
    for (int by = 0; by < side; by += 4)
        for (int bx = 0; bx < side; bx += 4, block += 16) {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const std::uint8_t* in = bgra.data() + (static_cast<std::size_t>(by + y) * side + bx + x) * 4;
                    std::uint8_t* out = rgba + (y * 4 + x) * 4;
                    // squish reads red first, while the pictures store blue first.
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                    out[3] = in[3];
                }
            // The range fit first: the whole surface is coded at every build. Blocks it codes
            // badly (coasts: sea and land in one block) take the slower cluster fit.
            squish::Compress(rgba, block, squish::kDxt5 | squish::kColourRangeFit);
            std::uint8_t back[64];
            squish::Decompress(back, block, squish::kDxt5);
            int worst = 0;
            // Alpha is skipped because the choice of fit affects the colour part alone. A channel
            // of 100 that comes back as 125 is off by 25 and sends the block to the second coding,
            // which overwrites the first.
            for (int c = 0; c < 64; ++c)
                if (c % 4 != 3) worst = std::max(worst, std::abs(static_cast<int>(back[c]) - static_cast<int>(rgba[c])));
            if (worst > 24) squish::Compress(rgba, block, squish::kDxt5 | squish::kColourClusterFit);
        }
    image.levels.push_back(std::move(level));
    std::vector<std::uint8_t> out;
    if (Platform::WriteDds(image, out) != Platform::ImageResult::Ok) return {};
    return out;
}

// Uncompressed counterpart of EncodeDxt5Dds. For a cube, bgra holds six faces of equal size one
// after another; any other byte count gives an empty result.
std::vector<std::uint8_t> EncodeArgbDds(const std::vector<std::uint8_t>& bgra, int width, int height, bool cube) {
    const std::size_t face = static_cast<std::size_t>(width) * height * 4;
    const std::uint32_t faces = cube ? 6 : 1;
    if (width < 1 || height < 1 || bgra.size() != face * faces) return {};
    Platform::ImageData image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.faces = faces;
    image.format = Platform::ImageFormat::A8R8G8B8;
    image.resourceType = cube ? Platform::ImageResourceType::CubeTexture : Platform::ImageResourceType::Texture;
    for (std::uint32_t f = 0; f < faces; ++f) {
        Platform::ImageLevel level = Platform::MakeLevel(Platform::ImageFormat::A8R8G8B8, image.width, image.height);
        // Cuts out face f. The faces are added in the order they lie in bgra, so the caller's
        // order decides which side of the cube each becomes.
        std::copy(bgra.begin() + static_cast<std::ptrdiff_t>(f * face), bgra.begin() + static_cast<std::ptrdiff_t>((f + 1) * face),
                  level.bytes.begin());
        image.levels.push_back(std::move(level));
    }
    std::vector<std::uint8_t> out;
    if (Platform::WriteDds(image, out) != Platform::ImageResult::Ok) return {};
    return out;
}

// Returns before drawing anything if the folder cannot be made or land lies in a water slot. After
// that a failed file does not stop the rest; the result is false and error, which may be null,
// gets one message.
bool WriteGlobeSurface(const T_World& world, const std::array<int, kTerritoryCount + 1>& environments,
                       const std::filesystem::path& root, std::string* error, int threads) {
    const fs::path folder = root / "MAN" / "Textures" / "Globe";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        if (error) *error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    const CGlobeSurface surface(world, environments, threads);
    const int wet = surface.LandInWaterSlots();
    if (wet >= 0) {
        if (error) *error = "land in water slot " + std::to_string(wet) + ": the globe would draw it as sea";
        return false;
    }
    // Guards ok and firstError, which the slot threads share. Files are written outside the lock,
    // as each has its own name.
    std::mutex guard;
    std::string firstError;
    bool ok = true;
    const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string why;
        // Empty bytes mean the encoder refused the picture; the write is then skipped and why
        // stays empty, which selects the message below.
        if (!bytes.empty() && WriteFileBytes(folder / name, bytes, &why)) return;
        const std::lock_guard<std::mutex> lock(guard);
        if (ok) firstError = why.empty() ? "cannot encode " + name : why;
        ok = false;
    };
    ForEach(kSlotCount, threads, [&](int slot) {
        char name[32];
        int side = world.tileSize;
        std::vector<std::uint8_t> border = surface.BorderPicture(slot, 0);
        for (int level = 0; level < kTileLevels; ++level, side /= 2) {
            if (level > 0) {
                // side is already this level's, but border still holds the level above, hence side
                // * 2. Halving step by step gives the same picture as BorderPicture(slot, level)
                // without redrawing the full size.
                border = Halve(border, side * 2, 1);
                for (std::uint8_t& v : border) v = static_cast<std::uint8_t>(std::min(255, v * 3 / 2));
            }
            std::snprintf(name, sizeof name, "front%03d_%d.dds", slot, level);
            write(name, EncodeIdTileDds(border, side));
        }
        // Water slots have border tiles but no ground of their own; the shared water pictures are
        // written once, below.
        if (IsWaterSlot(slot)) return;
        std::vector<std::uint8_t> ground = surface.GroundPicture(slot, 0);
        side = world.tileSize;
        for (int level = 0; level < kTileLevels; ++level, side /= 2) {
            if (level > 0) ground = Halve(ground, side * 2, 4);
            std::snprintf(name, sizeof name, "suelo%03d_%d.dds", slot, level);
            // The side must still be a multiple of 4 at the coarsest level, so the world's tile
            // size has to allow for all the halvings; otherwise the encoder returns nothing and
            // the run fails.
            write(name, EncodeDxt5Dds(ground, side));
        }
    });
    for (int level = 0; level < kTileLevels; ++level) {
        const int side = world.tileSize >> level;
        write("water_" + std::to_string(level) + ".dds", EncodeDxt5Dds(MakeWaterPicture(side), side));
    }
    // One row of 256 entries at four bytes each, all zero, used for both palette files.
    const std::vector<std::uint8_t> palette(256 * 4, 0);
    write("PaletaTerritorios.dds", EncodeArgbDds(palette, 256, 1, false));
    write("PaletaFronterasTerritorios.dds", EncodeArgbDds(palette, 256, 1, false));
    constexpr int kSkySide = 64;
    std::vector<std::uint8_t> sky;
    for (int face = 0; face < 6; ++face) {
        const std::vector<std::uint8_t> picture = MakeSkyFace(face, kSkySide);
        // Faces are appended in the order 0 to 5 that MakeSkyFace numbers them, and EncodeArgbDds
        // cuts them apart the same way.
        sky.insert(sky.end(), picture.begin(), picture.end());
    }
    write("CloudsCubeMap.dds", EncodeArgbDds(sky, kSkySide, kSkySide, true));
    // Read without the lock: ForEach has joined its threads, and the writes after it ran on this
    // one.
    if (!ok && error) *error = firstError;
    return ok;
}

}  // namespace worldgen
