/*
 * Paints a night sky of a faint band and random stars, packs it as a TGA and puts it in place of a
 * sky texture that is already on disk. Columns stand for heading and rows for the angle down from
 * the top pole. Light is summed as floats, turned into bytes once the last star is in, and
 * reordered for the file. The fixed seed and the file's own generator give the same stars on each
 * run.
 */
#include "tools/ModelGen/SceneSky.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace modelgen {

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 512;
constexpr std::uint32_t kSeed = 0x51e57a25u;

// A small fixed generator so the picture never depends on the standard library's.
struct Lcg {
    std::uint32_t state;
    std::uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state;
    }
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1;
    // scaled by a width of 1024 it gives columns 0 to 1023.
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
};

void AddLight(std::vector<float>& picture, int width, int height, int x, int y, float r, float g, float b) {
    // Columns wrap because the picture closes on itself: with width 1024, x = -1 becomes 1023, so
    // a halo crosses the seam. Rows don't wrap; light past a pole is dropped.
    x = ((x % width) + width) % width;
    if (y < 0 || y >= height) return;
    float* p = &picture[(static_cast<std::size_t>(y) * width + x) * 3];
    p[0] += r;
    p[1] += g;
    p[2] += b;
}

}  // namespace

std::vector<std::uint8_t> MakeSceneSkyStars(int width, int height, std::uint32_t seed) {
    std::vector<float> picture(static_cast<std::size_t>(width) * height * 3, 0.0f);
    Lcg random{seed};
    constexpr float kPi = 3.14159265f;
    for (int y = 0; y < height; ++y) {
        const float polar = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * kPi;
        for (int x = 0; x < width; ++x) {
            const float heading = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) * 2.0f * kPi;
            // A band of faint light tilted across the sky.
            const float band = std::cos(polar) * 0.9f + std::sin(polar) * std::sin(heading + 0.7f) * 0.45f;
            // Brightest, at 0.06, where band is 0; at band 0.3 it is down to about 0.012.
            const float glow = std::exp(-band * band * 18.0f) * 0.06f;
            float* p = &picture[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = 0.012f + glow * 0.85f;
            p[1] = 0.016f + glow * 0.80f;
            p[2] = 0.045f + glow * 1.00f;
        }
    }
    // Stars spread evenly over the sphere: uniform in cos(polar), so the stretched rows near the
    // poles get fewer.
    const int count = width * height / 90;
    // Each star draws four numbers in a fixed order: column, height, magnitude, tint. Adding or
    // moving a draw changes the stars that follow. At 1024 by 512 there are 5825.
    for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(random.Unit() * static_cast<float>(width));
        const float cosPolar = random.Unit() * 2.0f - 1.0f;
        // A cosPolar of -1 would land on row height, one past the end, hence the clamp.
        const int y = std::clamp(static_cast<int>(std::acos(cosPolar) / kPi * static_cast<float>(height)), 0, height - 1);
        const float magnitude = random.Unit();
        // The sixth power keeps most stars dim: magnitude 0.5 gives about 0.175, while values near
        // 1 approach 1.75.
        const float brightness = 0.15f + std::pow(magnitude, 6.0f) * 1.6f;
        const float tint = random.Unit();
        float r = 1.0f, g = 1.0f, b = 1.0f;
        if (tint < 0.15f) {
            r = 0.75f, g = 0.85f, b = 1.0f;  // blue-white
        } else if (tint < 0.25f) {
            r = 1.0f, g = 0.85f, b = 0.65f;  // orange
        } else if (tint < 0.30f) {
            r = 1.0f, g = 0.7f, b = 0.6f;  // red
        }
        AddLight(picture, width, height, x, y, r * brightness, g * brightness, b * brightness);
        if (magnitude > 0.93f) {
            const float halo = brightness * 0.35f;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                AddLight(picture, width, height, x + dx, y + dy, r * halo, g * halo, b * halo);
        }
    }
    std::vector<std::uint8_t> rgb(picture.size());
    // Clamping waits until here so that overlapping stars add up. The 0.5 rounds to nearest, and
    // 1.0 gives 255.5, which still truncates to 255.
    for (std::size_t i = 0; i < picture.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>(std::clamp(picture[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    return rgb;
}

std::string SceneSkyTga(const std::vector<std::uint8_t>& rgb, int width, int height) {
    std::string bytes(18, '\0');
    bytes[2] = 2;  // uncompressed true colour
    // Sizes are stored low byte first: 1024 becomes 0x00, 0x04.
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = 24;
    bytes[17] = 0x20;  // top row first
    bytes.reserve(bytes.size() + rgb.size());
    // TGA stores pixels as blue, green, red.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        bytes.push_back(static_cast<char>(rgb[i + 2]));
        bytes.push_back(static_cast<char>(rgb[i + 1]));
        bytes.push_back(static_cast<char>(rgb[i]));
    }
    return bytes;
}

bool WriteSceneSky(const std::filesystem::path& outputRoot) {
    const std::filesystem::path path = outputRoot / "MAN" / "Textures" / "Globe" / "CieloEstrellas.tga";
    std::error_code ec;
    // Only over the sky recipe's own placeholder: a run without that recipe writes no sky.
    if (!std::filesystem::exists(path, ec)) return true;
    const std::string bytes = SceneSkyTga(MakeSceneSkyStars(kWidth, kHeight, kSeed), kWidth, kHeight);
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write the sky's stars %s\n", temporary.string().c_str());
            return false;
        }
    }
    // The inner block has closed the stream by now; a failed rename is reported and returns false.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::fprintf(stderr, "cannot write the sky's stars %s: %s\n", path.string().c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace modelgen
