#include "tools/MapGen/Generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/MapGen/BattleMaps.h"
#include "tools/MapGen/Noise.h"

namespace mapgen {

namespace {

constexpr float kPi = 3.14159265f;

// The shape of an environment's ground, in world units.
struct T_Relief {
    float base;          // height of the plains
    float hillAmp;       // rolling hills
    float hillScale;
    float ridgeAmp;      // ridged crests where the mask lets them
    float ridgeScale;
    float valleyDepth;   // valleys cut along the zero lines of a low noise
    float valleyWidth;
    float valleyScale;
    float warp;          // domain warp, so the forms do not line up with the noise lattice
    float duneAmp;       // long ridged dunes
    float duneScale;
    float terrace;       // step of the mesas (0: none)
    float seaDepth;      // below the water line, far from the shore
    float cliff;         // a cliff behind the beach
    bool water;          // whether even map numbers get a coast
};

constexpr std::array<T_Relief, kEnvironmentCount> kRelief = {{
    // base hill  scale ridge scale valley width scale  warp dune scale terr sea  cliff water
    {6.0f, 28.0f, 380.0f, 18.0f, 300.0f, 10.0f, 0.12f, 700.0f, 60.0f, 0.0f, 1.0f, 0.0f, 9.0f, 0.0f, true},    // Humid
    {5.0f, 16.0f, 500.0f, 10.0f, 260.0f, 6.0f, 0.08f, 800.0f, 40.0f, 7.0f, 45.0f, 9.0f, 0.0f, 0.0f, false},   // Desert
    {4.0f, 30.0f, 260.0f, 14.0f, 200.0f, 14.0f, 0.10f, 600.0f, 80.0f, 0.0f, 1.0f, 0.0f, 6.0f, 0.0f, true},    // Jungle
    {8.0f, 34.0f, 340.0f, 26.0f, 240.0f, 8.0f, 0.10f, 700.0f, 50.0f, 0.0f, 1.0f, 0.0f, 12.0f, 10.0f, true},   // Mediterranean
    {10.0f, 40.0f, 420.0f, 60.0f, 330.0f, 16.0f, 0.14f, 800.0f, 70.0f, 0.0f, 1.0f, 0.0f, 14.0f, 4.0f, true},  // Snowy
}};

constexpr int kWaterHeight = 12;

// The detail ids: one ground kind each. 15 is left free (its texel encoding is special).
enum Ground : std::uint8_t {
    kGrass = 0,
    kLushGrass = 1,
    kDryGrass = 2,
    kDirt = 3,
    kMud = 4,
    kRock = 5,
    kCliff = 6,
    kSand = 7,
    kWetSand = 8,
    kSnow = 9,
    kSnowRock = 10,
    kGravel = 11,
    kForestFloor = 12,
    kRedEarth = 13,
    kSeabed = 14,
    kUnused = 15,
};
constexpr int kGroundCount = 16;

enum class Pattern { Grassy, Rocky, Rippled, Pebbly, Soft, Clumpy };

struct T_Ground {
    float r, g, b;     // mean albedo, 0..1
    float contrast;    // of its pattern
    Pattern pattern;
};

constexpr std::array<T_Ground, kGroundCount> kGround = {{
    {0.27f, 0.39f, 0.16f, 0.22f, Pattern::Grassy},  // grass
    {0.18f, 0.33f, 0.12f, 0.25f, Pattern::Grassy},  // lush grass
    {0.55f, 0.51f, 0.29f, 0.20f, Pattern::Grassy},  // dry grass
    {0.43f, 0.33f, 0.23f, 0.22f, Pattern::Clumpy},  // dirt
    {0.29f, 0.23f, 0.17f, 0.18f, Pattern::Soft},    // mud
    {0.47f, 0.45f, 0.41f, 0.30f, Pattern::Rocky},   // rock
    {0.33f, 0.31f, 0.29f, 0.35f, Pattern::Rocky},   // cliff
    {0.78f, 0.70f, 0.51f, 0.12f, Pattern::Rippled}, // sand
    {0.58f, 0.52f, 0.39f, 0.12f, Pattern::Rippled}, // wet sand
    {0.92f, 0.93f, 0.96f, 0.05f, Pattern::Soft},    // snow
    {0.66f, 0.67f, 0.71f, 0.25f, Pattern::Rocky},   // snow on rock
    {0.51f, 0.49f, 0.45f, 0.30f, Pattern::Pebbly},  // gravel
    {0.27f, 0.23f, 0.14f, 0.28f, Pattern::Clumpy},  // forest floor
    {0.59f, 0.31f, 0.20f, 0.20f, Pattern::Clumpy},  // red earth
    {0.39f, 0.39f, 0.33f, 0.25f, Pattern::Pebbly},  // sea bed
    {0.50f, 0.50f, 0.50f, 0.00f, Pattern::Soft},    // unused
}};

// The colour cast of each environment's ground.
constexpr std::array<std::array<float, 3>, kEnvironmentCount> kTint = {{
    {1.00f, 1.00f, 1.00f},  // Humid
    {1.06f, 1.00f, 0.90f},  // Desert
    {0.95f, 1.05f, 0.95f},  // Jungle
    {1.04f, 1.00f, 0.92f},  // Mediterranean
    {0.94f, 0.97f, 1.05f},  // Snowy
}};

std::uint32_t EnvironmentSeed(Environment e) { return 0x5EED0000u + static_cast<std::uint32_t>(e) * 7777u; }

// A tileable pattern in about [-1, 1] at texel (x, y) of a square of `size` texels.
float PatternValue(Pattern pattern, float x, float y, int size, std::uint32_t seed) {
    const float s = static_cast<float>(size);
    auto fbm = [&](int cycles, int octaves, std::uint32_t k) {
        return Fbm(x * cycles / s, y * cycles / s, seed + k, octaves, 0.5f, cycles);
    };
    switch (pattern) {
        case Pattern::Grassy: {
            // Fine blades over a coarse patchiness.
            const float blades = Noise(x * 64.0f / s, y * 16.0f / s, seed + 1, 16) * 0.5f + fbm(size / 4, 2, 2) * 0.5f;
            return 0.55f * blades + 0.45f * fbm(4, 4, 3);
        }
        case Pattern::Rocky: {
            // Cracks: dark lines along the ridged crests, over lumpy stone.
            const float cracks = Ridged(x * 6.0f / s, y * 6.0f / s, seed + 4, 4, 6);
            return 0.6f * fbm(8, 5, 5) - 1.2f * std::fmax(0.0f, cracks - 0.55f) * 2.0f + 0.3f;
        }
        case Pattern::Rippled: {
            const float bend = fbm(3, 3, 6);
            const float ripples = std::sin(2.0f * kPi * (12.0f * y / s + 1.5f * bend));
            return 0.55f * ripples + 0.45f * fbm(size / 8, 2, 7);
        }
        case Pattern::Pebbly: {
            const float stones = fbm(size / 8, 2, 8);
            return (stones > 0.15f ? 0.9f : -0.3f) * 0.6f + 0.4f * fbm(6, 3, 9);
        }
        case Pattern::Soft:
            return fbm(4, 5, 10);
        case Pattern::Clumpy: {
            const float clumps = fbm(16, 3, 11);
            return 0.6f * clumps + 0.4f * fbm(size / 16, 2, 12);
        }
    }
    return 0.0f;
}

// The side of the ground textures; a layer texture repeats every kGroundTexels texels.
constexpr int kGroundTexels = 256;

struct T_GroundTextures {
    // kGroundCount squares of kGroundTexels^2 RGB values.
    std::vector<float> rgb;
    const float* At(int ground, int x, int y) const {
        return &rgb[(static_cast<std::size_t>(ground) * kGroundTexels * kGroundTexels +
                     static_cast<std::size_t>(y) * kGroundTexels + static_cast<std::size_t>(x)) * 3];
    }
};

T_GroundTextures MakeGroundTextures(Environment environment) {
    T_GroundTextures t;
    t.rgb.resize(static_cast<std::size_t>(kGroundCount) * kGroundTexels * kGroundTexels * 3);
    const auto& tint = kTint[static_cast<int>(environment)];
    ParallelFor(kGroundCount, [&](int k) {
        const T_Ground& g = kGround[k];
        const std::uint32_t seed = EnvironmentSeed(environment) + 101u * static_cast<std::uint32_t>(k);
        for (int y = 0; y < kGroundTexels; ++y) {
            for (int x = 0; x < kGroundTexels; ++x) {
                const float p = PatternValue(g.pattern, float(x), float(y), kGroundTexels, seed);
                // A second, slower pattern moves the hue a little so the ground is not one flat colour.
                const float hue = 0.06f * Fbm(x * 3.0f / kGroundTexels, y * 3.0f / kGroundTexels, seed + 50, 2, 0.5f, 3);
                const float m = 1.0f + g.contrast * p;
                float* out = &t.rgb[(static_cast<std::size_t>(k) * kGroundTexels * kGroundTexels +
                                     static_cast<std::size_t>(y) * kGroundTexels + static_cast<std::size_t>(x)) * 3];
                out[0] = g.r * tint[0] * m * (1.0f + hue);
                out[1] = g.g * tint[1] * m;
                out[2] = g.b * tint[2] * m * (1.0f - hue);
            }
        }
    });
    return t;
}

// Made once per environment and shared by the tiles being made at the same time.
const T_GroundTextures& GroundTexturesFor(Environment environment) {
    static std::mutex mutex;
    static std::array<std::unique_ptr<T_GroundTextures>, kEnvironmentCount> made;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = made[static_cast<int>(environment)];
    if (!slot) slot = std::make_unique<T_GroundTextures>(MakeGroundTextures(environment));
    return *slot;
}

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f));
}

}  // namespace

void ParallelFor(int count, const std::function<void(int)>& job) {
    // A few threads at most: the build runs other work beside the generator.
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            for (int i = t; i < count; i += threads) job(i);
        });
    }
    for (std::thread& thread : pool) thread.join();
}

const char* EnvironmentName(Environment environment) {
    switch (environment) {
        case Environment::Humid: return "Humid";
        case Environment::Desert: return "Desert";
        case Environment::Jungle: return "Jungle";
        case Environment::Mediterranean: return "Mediterranean";
        case Environment::Snowy: return "Snowy";
    }
    return "Humid";
}

bool EnvironmentOfMap(int number, Environment* environment) {
    if (number < 0 || number > kLastMapNumber) return false;
    *environment = static_cast<Environment>(number / kMapsPerEnvironment);
    return true;
}

const std::vector<int>& ShippedMaps() {
    static const std::vector<int> maps = [] {
        // 150 has no catalogue row; it stays for the Mediterranean coast the tests and battles use.
        std::vector<int> numbers = {150};
        for (const T_CatalogueMap& row : kCatalogueMaps) numbers.push_back(row.number);
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }();
    return maps;
}

bool PlanMap(int number, T_MapPlan* plan, std::string* why) {
    T_MapPlan p;
    if (!EnvironmentOfMap(number, &p.environment)) {
        if (why) *why = "map number " + std::to_string(number) + " is outside 0.." + std::to_string(kLastMapNumber);
        return false;
    }
    p.number = number;
    // Map 0 is the large one; the rest stay small so the packs and the build stay light.
    p.size = number == 0 ? 1025 : 513;
    // Even numbers of the environments that have water get a coast.
    p.water = kRelief[static_cast<int>(p.environment)].water && number % 2 == 0;
    p.waterHeight = p.water ? kWaterHeight : 0;
    p.seed = 0x3A9F1u + static_cast<std::uint32_t>(number) * 2654435761u;
    if (const T_CatalogueMap* row = FindCatalogueMap(number)) p.nations = {row->playerNation, row->enemyNation};
    else p.nations = {kDefaultPlayerNation, kDefaultEnemyNation};
    *plan = p;
    return true;
}

int TileCount(int samples) { return std::max(1, (samples - 1 + kTileSamples - 1) / kTileSamples); }

T_MapData GenerateMap(const T_MapPlan& plan) {
    const T_Relief& r = kRelief[static_cast<int>(plan.environment)];
    const std::uint32_t seed = plan.seed;
    T_MapData map;
    map.rows = plan.size;
    map.columns = plan.size;
    const std::size_t count = static_cast<std::size_t>(map.rows) * static_cast<std::size_t>(map.columns);
    map.heights.resize(count);

    // The coast runs across the map at a seeded angle; land takes a little more than half.
    const float angle = HashUnit(1, 2, seed) * 2.0f * kPi;
    const float dirX = std::cos(angle);
    const float dirZ = std::sin(angle);
    const float water = static_cast<float>(plan.waterHeight);
    const float duneAngle = HashUnit(3, 4, seed) * kPi;
    const float duneC = std::cos(duneAngle);
    const float duneS = std::sin(duneAngle);
    const float inv = 1.0f / static_cast<float>(std::max(1, plan.size - 1));

    ParallelFor(map.rows, [&](int row) {
        for (int col = 0; col < map.columns; ++col) {
            const float x = static_cast<float>(row);
            const float z = static_cast<float>(col);
            const float wx = x + r.warp * Fbm(x / 250.0f, z / 250.0f, seed + 4, 3);
            const float wz = z + r.warp * Fbm(x / 250.0f, z / 250.0f, seed + 5, 3);

            float hills = r.hillAmp * (0.5f + 0.5f * Fbm(wx / r.hillScale, wz / r.hillScale, seed + 1, 6));
            if (r.terrace > 0.0f) {
                // Mesas: flat steps joined by short steep rises.
                const float t = hills / r.terrace;
                const float f = t - std::floor(t);
                hills = r.terrace * (std::floor(t) + SmoothStep(0.4f, 0.6f, f));
            }
            const float mask = SmoothStep(-0.1f, 0.4f, Fbm(wx / (r.ridgeScale * 2.5f), wz / (r.ridgeScale * 2.5f), seed + 2, 2));
            const float ridges = r.ridgeAmp * mask * Ridged(wx / r.ridgeScale, wz / r.ridgeScale, seed + 3, 5);
            const float vn = std::fabs(Fbm(wx / r.valleyScale, wz / r.valleyScale, seed + 6, 3));
            const float carve = r.valleyDepth * (1.0f - SmoothStep(0.0f, r.valleyWidth, vn));
            float dunes = 0.0f;
            if (r.duneAmp > 0.0f) {
                const float a = (x * duneC + z * duneS) / r.duneScale;
                const float b = (-x * duneS + z * duneC) / (r.duneScale * 4.0f);
                dunes = r.duneAmp * Ridged(a, b, seed + 7, 3) * SmoothStep(-0.3f, 0.3f, Fbm(x / 300.0f, z / 300.0f, seed + 8, 2));
            }
            const float relief = r.base + hills + ridges + dunes - carve;

            float h;
            if (plan.water) {
                // Signed distance from the shore in map widths, land positive, with a wandering line.
                const float u = x * inv - 0.5f;
                const float v = z * inv - 0.5f;
                const float s = u * dirX + v * dirZ + 0.12f + 0.07f * Fbm(x / 300.0f, z / 300.0f, seed + 9, 4);
                float shore;
                if (s >= 0.0f) {
                    shore = 2.5f * SmoothStep(0.0f, 0.06f, s) +
                            r.cliff * SmoothStep(0.015f, 0.035f, s) *
                                SmoothStep(0.0f, 0.4f, Fbm(x / 200.0f, z / 200.0f, seed + 10, 2));
                } else {
                    shore = -1.0f * SmoothStep(0.0f, 0.02f, -s) - r.seaDepth * SmoothStep(0.0f, 0.3f, -s) +
                            0.6f * SmoothStep(0.0f, 0.05f, -s) * Fbm(x / 40.0f, z / 40.0f, seed + 11, 3);
                }
                h = water + shore + relief * SmoothStep(0.02f, 0.2f, s);
            } else {
                h = relief;
            }
            map.heights[static_cast<std::size_t>(row) * map.columns + col] = std::fmax(0.5f, h);
        }
    });

    map.samples.resize(count);
    int topSample = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const long v = std::lround(map.heights[i] / kHeightScale);
        map.samples[i] = static_cast<std::uint16_t>(std::clamp(v, 0L, 65535L));
        map.heights[i] = map.samples[i] * kHeightScale;  // what the game will see
        topSample = std::max(topSample, static_cast<int>(map.samples[i]));
    }
    // Whole world units, rounded up in integers (a sample is 1/50 of a unit).
    map.maxHeight = (topSample + 49) / 50;
    return map;
}

Platform::ImageData MakeLayerTexture(Environment environment, int detailId) {
    const T_GroundTextures& ground = GroundTexturesFor(environment);
    const int id = std::clamp(detailId, 0, kGroundCount - 1);
    constexpr int kSide = kGroundTexels + 1;
    Platform::ImageData image;
    image.width = kSide;
    image.height = kSide;
    image.mipLevels = 1;
    image.format = Platform::ImageFormat::A8R8G8B8;
    image.levels.push_back(Platform::MakeLevel(Platform::ImageFormat::A8R8G8B8, kSide, kSide));
    Platform::ImageLevel& level = image.levels[0];
    // The last row and column repeat the first: the stacker never reads them, a viewer sees no seam.
    for (int y = 0; y < kSide; ++y) {
        std::uint8_t* out = level.bytes.data() + static_cast<std::size_t>(y) * level.rowPitch;
        for (int x = 0; x < kSide; ++x) {
            const float* c = ground.At(id, x % kGroundTexels, y % kGroundTexels);
            out[4 * x + 0] = ToByte(c[2]);
            out[4 * x + 1] = ToByte(c[1]);
            out[4 * x + 2] = ToByte(c[0]);
            out[4 * x + 3] = 255;
        }
    }
    return image;
}

Platform::ImageData MakeDetailPicture(Environment environment) {
    constexpr int kCell = 128;
    constexpr int kSide = 4 * kCell;
    Platform::ImageData image;
    image.width = kSide;
    image.height = kSide;
    image.format = Platform::ImageFormat::A8R8G8B8;
    image.levels.push_back(Platform::MakeLevel(Platform::ImageFormat::A8R8G8B8, kSide, kSide));
    Platform::ImageLevel& level = image.levels[0];
    // Snow and sand show little grain, the other climates more.
    const float climate = environment == Environment::Snowy ? 0.6f : environment == Environment::Desert ? 0.8f : 1.0f;
    for (int id = 0; id < kGroundCount; ++id) {
        const T_Ground& g = kGround[id];
        const std::uint32_t seed = EnvironmentSeed(environment) + 0xD00u + 31u * static_cast<std::uint32_t>(id);
        const int left = (id & 3) * kCell;
        const int top = (id >> 2) * kCell;
        const float contrast = std::fmin(0.45f, 0.15f + g.contrast) * climate;
        for (int y = 0; y < kCell; ++y) {
            std::uint8_t* out = level.bytes.data() + static_cast<std::size_t>(top + y) * level.rowPitch;
            for (int x = 0; x < kCell; ++x) {
                const float p = id == kUnused ? 0.0f : PatternValue(g.pattern, float(x), float(y), kCell, seed);
                const std::uint8_t grey = ToByte(0.5f + 0.5f * contrast * p);
                std::uint8_t* t = out + 4 * (left + x);
                t[0] = grey;
                t[1] = grey;
                t[2] = grey;
                t[3] = 255;
            }
        }
    }
    return image;
}

bool EncodeDds(Platform::ImageData image, std::vector<std::uint8_t>* out, std::string* why) {
    Platform::ImageResult result = Platform::GenerateMipChain(image, 0);
    Platform::ImageData encoded;
    if (result == Platform::ImageResult::Ok) result = Platform::EncodeDxt(image, Platform::ImageFormat::DXT1, encoded);
    if (result == Platform::ImageResult::Ok) result = Platform::WriteDds(encoded, *out);
    if (result != Platform::ImageResult::Ok) {
        if (why) *why = Platform::ImageResultText(result);
        return false;
    }
    // The game's reader is the validator: a picture it would refuse is never shipped.
    Platform::ImageData check;
    std::string detail;
    result = Platform::DecodeImageFromMemory(out->data(), out->size(), check, nullptr, &detail);
    if (result != Platform::ImageResult::Ok || check.width != image.width || check.height != image.height ||
        check.mipLevels != image.mipLevels) {
        if (why) *why = "the written DDS does not read back: " + detail;
        return false;
    }
    return true;
}

std::string MapInformationText(const T_MapPlan& plan, const T_MapData& map) {
    char text[256];
    std::snprintf(text, sizeof text, "HMAP_WIDTH=%d\r\nHMAP_HEIGHT=%d\r\nWATER_HEIGHT=%d\r\nMAX_HEIGHT=%d\r\n", map.columns,
                  map.rows, plan.waterHeight, map.maxHeight);
    return text;
}

std::vector<std::uint8_t> HeightmapBytes(const T_MapData& map) {
    std::vector<std::uint8_t> bytes(map.samples.size() * 2);
    for (std::size_t i = 0; i < map.samples.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(map.samples[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(map.samples[i] >> 8);
    }
    return bytes;
}

}  // namespace mapgen
