// The territory information picture of the globe's map modes: the card and small box frames, the
// owners' header bands and the icons of the boxes, each painted inside its region of the shared
// region table. Everything else stays transparent. Deterministic: the same bytes on every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "Manager/Scene/InformationFilterAtlas.h"
#include "Platform/Image/ImageFile.h"

namespace mapmodesgen {

// The pixels a region covers: every texel that a region edge passes through counts.
struct PixelRect {
    int left, top, right, bottom;  // right and bottom exclusive
};

inline PixelRect ToPixels(const infoatlas::Region& r) {
    // The quarter texel absorbs rounding error in the stored fractions, so an edge meant to lie on
    // a texel border stays there: a left edge of 9.9999 gives floor(10.2499) = 10 rather than 9,
    // and a right edge of 20.0001 gives ceil(19.7501) = 20 rather than 21. An edge in mid-texel
    // takes that texel in: 10.5 gives 10 on the left and 11 on the right.
    return {static_cast<int>(std::floor(r.left * infoatlas::kWidth + 0.25f)),
            static_cast<int>(std::floor(r.top * infoatlas::kHeight + 0.25f)),
            static_cast<int>(std::ceil(r.right * infoatlas::kWidth - 0.25f)),
            static_cast<int>(std::ceil(r.bottom * infoatlas::kHeight - 0.25f))};
}

// Every region of the picture, in painting order.
inline std::vector<infoatlas::Region> AllRegions() {
    using namespace infoatlas;
    std::vector<Region> all = {kSmallFrame, kSmallUnits, kSmallBuildings, kCardFrame, kCardIncome, kCardAutomatic,
                               kCardAirfield, kCardPort, kCardResearch, kCardFactories};
    for (const Region& r : kSmallBanner) all.push_back(r);
    for (const Region& r : kCardBanner) all.push_back(r);
    for (const Region& r : kAffinity) all.push_back(r);
    for (const Region& r : kSmallPotential) all.push_back(r);
    for (const Region& r : kCardPotential) all.push_back(r);
    for (const Region& r : kCardTax) all.push_back(r);
    for (const Region& r : kCardIsolation) all.push_back(r);
    return all;
}

// Holds the whole picture row by row, one 32-bit value per pixel, starting fully transparent. A
// painter picks its region with Cell and then calls Paint, which works on that cell until the next
// Cell call; before the first one the cell is empty and Paint does nothing.
class Canvas {
public:
    Canvas() : m_pixels(static_cast<std::size_t>(infoatlas::kWidth * infoatlas::kHeight), 0u) {}

    // There is no range check, so x and y must lie inside the picture. Paint keeps to that as long
    // as the region's edges lie within 0 to 1.
    std::uint32_t& At(int x, int y) { return m_pixels[static_cast<std::size_t>(y * infoatlas::kWidth + x)]; }
    const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }

    // Shapes are painted in coordinates local to a cell (0..1 on both axes) and clipped to it.
    void Cell(const PixelRect& cell) { m_cell = cell; }
    // Calls shade for each texel of the cell with its position both as fractions and as whole
    // texels from the cell's corner, so that shapes can scale with the cell while rims keep their
    // width in pixels. A result of 0 means no paint and leaves the pixel as it was.
    template <class Shade>
    void Paint(Shade shade) {
        const float w = static_cast<float>(m_cell.right - m_cell.left);
        const float h = static_cast<float>(m_cell.bottom - m_cell.top);
        for (int y = m_cell.top; y < m_cell.bottom; ++y)
            for (int x = m_cell.left; x < m_cell.right; ++x) {
                // Samples are taken at texel centres, which keeps shapes symmetrical: in a cell 32
                // wide, u runs from 0.5 / 32 = 0.0156 to 31.5 / 32 = 0.9844. An empty cell never
                // gets here, so there is no division by zero.
                const float u = (static_cast<float>(x - m_cell.left) + 0.5f) / w;
                const float v = (static_cast<float>(y - m_cell.top) + 0.5f) / h;
                const std::uint32_t c = shade(u, v, x - m_cell.left, y - m_cell.top);
                if (c != 0) At(x, y) = c;
            }
    }

private:
    std::vector<std::uint32_t> m_pixels;
    PixelRect m_cell{};
};

// Packs A8R8G8B8. The clamp keeps a channel brightened past 255 from spilling into the bits of its
// neighbour.
inline std::uint32_t Rgb(int r, int g, int b, int a = 255) {
    auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// Alpha is carried over unchanged, so shading a see-through panel does not alter how much shows
// through. Fractions are cut off and Rgb holds the result at 255: 200 * 1.25 gives 250, but 240 *
// 1.25 = 300 ends as 255.
inline std::uint32_t Scale(std::uint32_t colour, float f) {
    const int r = static_cast<int>(static_cast<float>((colour >> 16) & 0xFF) * f);
    const int g = static_cast<int>(static_cast<float>((colour >> 8) & 0xFF) * f);
    const int b = static_cast<int>(static_cast<float>(colour & 0xFF) * f);
    return Rgb(r, g, b, static_cast<int>(colour >> 24));
}

inline float Dist(float u, float v, float cu, float cv) { return std::hypot(u - cu, v - cv); }

// A panel: dark body, a two-pixel gold rim, a thin bright bevel inside it and a header band line.
inline void PaintFrame(Canvas& canvas, const infoatlas::Region& region, int headerPixels) {
    const PixelRect p = ToPixels(region);
    const int w = p.right - p.left, h = p.bottom - p.top;
    canvas.Cell(p);
    canvas.Paint([&](float, float v, int x, int y) {
        // The distance to the nearest side in texels. The rim and bevel are tested before the
        // header line, which therefore stops at the bevel on both sides instead of cutting through
        // the rim.
        const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
        if (edge < 2) return Rgb(200, 160, 72);
        if (edge == 2) return Rgb(238, 214, 150);
        // The 2 steps over the rim: with headerPixels = 16 the line fills rows 18 and 19, and 16
        // rows, the bevel among them, remain between it and the rim.
        if (y == headerPixels + 2 || y == headerPixels + 3) return Rgb(150, 118, 56);
        // The body darkens towards the bottom, with faint horizontal lines like brushed metal.
        const float shade = 1.0f - 0.35f * v - ((y % 4 == 0) ? 0.05f : 0.0f);
        return Scale(Rgb(44, 52, 62, 232), shade);
    });
}

// An owner's header band: the nation's colour, lighter at the top, with a dark lower edge.
inline void PaintBanner(Canvas& canvas, const infoatlas::Region& region, std::uint32_t colour) {
    const PixelRect p = ToPixels(region);
    const int h = p.bottom - p.top, w = p.right - p.left;
    canvas.Cell(p);
    canvas.Paint([&](float, float v, int x, int y) {
        if (y == h - 1 || x == 0 || x == w - 1) return Scale(colour, 0.45f);
        return Scale(colour, 1.25f - 0.5f * v);
    });
}

// A round badge: a coloured disc with a darker rim and a highlight.
inline void PaintBadge(Canvas& canvas, const infoatlas::Region& region, std::uint32_t colour) {
    canvas.Cell(ToPixels(region));
    // The return type is spelled out because a plain 0 and a packed colour have different types,
    // from which a lambda cannot deduce one.
    canvas.Paint([&](float u, float v, int, int) -> std::uint32_t {
        const float d = Dist(u, v, 0.5f, 0.5f);
        if (d > 0.46f) return 0;
        if (d > 0.38f) return Scale(colour, 0.55f);
        // The highlight sits up and left of the middle. At its centre the factor is 1 + 0.3 * 0.3
        // = 1.09; it falls to 1 at a distance of 0.3 and a little below 1 beyond that.
        return Scale(colour, 1.0f + 0.3f * (0.3f - Dist(u, v, 0.38f, 0.35f)));
    });
}

// A shield with 0..3 chevrons: the strength of the armies.
inline void PaintShield(Canvas& canvas, const infoatlas::Region& region, std::uint32_t colour, int chevrons) {
    canvas.Cell(ToPixels(region));
    canvas.Paint([&](float u, float v, int, int) -> std::uint32_t {
        // Half the shield's width at this height: constant down to v = 0.55, then shrinking evenly
        // to a point at 0.97. At v = 0.76 it is 0.42 * (1 - 0.21 / 0.42) = 0.21.
        const float half = v < 0.55f ? 0.42f : 0.42f * (1.0f - (v - 0.55f) / 0.42f);
        if (v < 0.06f || v > 0.97f || std::fabs(u - 0.5f) > half) return 0;
        if (std::fabs(u - 0.5f) > half - 0.07f || v < 0.12f) return Scale(colour, 0.5f);
        for (int c = 0; c < chevrons; ++c) {
            const float centre = 0.3f + 0.18f * static_cast<float>(c);
            // Each chevron is a V, since v grows downwards and the arms rise away from the middle.
            // The first has its tip at 0.3 + 0.1 = 0.4, and 0.2 to the side its arm is at 0.4 -
            // 0.09 = 0.31. The next follow 0.18 lower, which leaves gaps between strokes 0.1
            // thick.
            const float line = centre + 0.45f * std::fabs(u - 0.5f) * -1.0f + 0.1f;
            if (std::fabs(v - line) < 0.05f) return Rgb(245, 240, 220);
        }
        return colour;
    });
}

inline void PaintCoin(Canvas& canvas, const infoatlas::Region& region) {
    canvas.Cell(ToPixels(region));
    canvas.Paint([&](float u, float v, int, int) -> std::uint32_t {
        const float d = Dist(u, v, 0.5f, 0.5f);
        if (d > 0.47f) return 0;
        if (d > 0.40f || (d > 0.26f && d < 0.31f)) return Rgb(170, 120, 30);
        return Rgb(250, 210, 70);
    });
}

// A gauge of three bars, filled up to level.
inline void PaintGauge(Canvas& canvas, const infoatlas::Region& region, int level) {
    canvas.Cell(ToPixels(region));
    canvas.Paint([&](float u, float v, int, int) -> std::uint32_t {
        for (int bar = 0; bar < 3; ++bar) {
            // The bars share a base at v = 0.94 and get taller to the right: left edges 0.08, 0.39
            // and 0.70, tops 0.66, 0.38 and 0.10. Level 1 lights just the shortest.
            const float left = 0.08f + 0.31f * static_cast<float>(bar);
            const float top = 0.66f - 0.28f * static_cast<float>(bar);
            if (u >= left && u < left + 0.24f && v >= top && v < 0.94f)
                return bar < level ? Rgb(240, 200, 60) : Rgb(80, 80, 80, 200);
        }
        return 0;
    });
}

// Two chain links, joined (normal) or apart (isolated).
inline void PaintLinks(Canvas& canvas, const infoatlas::Region& region, bool apart) {
    const std::uint32_t colour = apart ? Rgb(220, 60, 50) : Rgb(90, 200, 90);
    canvas.Cell(ToPixels(region));
    canvas.Paint([&](float u, float v, int, int) -> std::uint32_t {
        const float gap = apart ? 0.1f : 0.0f;
        // Joined, the links span 0.08 to 0.56 and 0.44 to 0.92 and so overlap. The gap of 0.1
        // moves both outwards, and the inner ends then stop at 0.46 and 0.54.
        for (float cu : {0.32f - gap, 0.68f + gap}) {
            const float d = std::hypot((u - cu) / 0.24f, (v - 0.5f) / 0.32f);
            if (d > 0.62f && d < 1.0f) return colour;
        }
        return 0;
    });
}

// The first test that matches a texel decides its colour, and a texel that matches none stays as
// it was. Kinds 0 to 5 have their own case; any other number gives the ring with the arrow.
inline void PaintIcon(Canvas& canvas, const infoatlas::Region& region, int kind) {
    const std::uint32_t ink = Rgb(235, 232, 220);
    canvas.Cell(ToPixels(region));
    canvas.Paint([&](float u, float v, int, int) -> std::uint32_t {
        switch (kind) {
        case 0:  // units: a tank
            if (v > 0.55f && v < 0.85f && u > 0.1f && u < 0.9f) return ink;
            if (v > 0.35f && v <= 0.55f && u > 0.3f && u < 0.65f) return ink;
            if (v > 0.4f && v < 0.5f && u >= 0.65f && u < 0.95f) return ink;
            return 0;
        case 1:  // buildings: a house
            if (v > 0.5f && v < 0.9f && u > 0.2f && u < 0.8f) return (u > 0.43f && u < 0.57f && v > 0.65f) ? 0 : ink;
            if (v > 0.12f && v <= 0.5f && std::fabs(u - 0.5f) < 0.42f * (v - 0.12f) / 0.38f) return Rgb(200, 80, 60);
            return 0;
        case 2:  // airfield: an aeroplane from above
            if (std::fabs(u - 0.5f) < 0.07f && v > 0.08f && v < 0.92f) return ink;
            if (std::fabs(v - 0.42f) < 0.08f && u > 0.08f && u < 0.92f) return ink;
            if (std::fabs(v - 0.82f) < 0.05f && u > 0.3f && u < 0.7f) return ink;
            return 0;
        case 3:  // port: an anchor
            if (std::fabs(u - 0.5f) < 0.06f && v > 0.18f && v < 0.85f) return ink;
            if (std::fabs(v - 0.3f) < 0.05f && u > 0.3f && u < 0.7f) return ink;
            if (Dist(u, v, 0.5f, 0.12f) < 0.09f && Dist(u, v, 0.5f, 0.12f) > 0.04f) return ink;
            if (v > 0.55f && std::fabs(Dist(u, v, 0.5f, 0.5f) - 0.36f) < 0.06f) return ink;
            return 0;
        case 4:  // research: a flask
            if (v > 0.1f && v < 0.45f && std::fabs(u - 0.5f) < 0.09f) return ink;
            if (v >= 0.45f && v < 0.9f && std::fabs(u - 0.5f) < 0.09f + 0.35f * (v - 0.45f) / 0.45f)
                return v > 0.62f ? Rgb(90, 200, 230) : ink;
            return 0;
        case 5:  // factories: a saw-tooth roof and a chimney
            if (v > 0.55f && v < 0.9f && u > 0.08f && u < 0.92f) return ink;
            if (v > 0.1f && v <= 0.55f && u > 0.72f && u < 0.84f) return Rgb(180, 90, 60);
            if (v > 0.35f && v <= 0.55f && u > 0.08f && u < 0.72f && std::fmod(u - 0.08f, 0.21f) / 0.21f > (v - 0.35f) / 0.2f)
                return ink;
            return 0;
        default:  // automatic: a ring with a gap and an arrow head
            {
                const float d = Dist(u, v, 0.5f, 0.5f);
                // The upper right part of the ring is left open to make room for the arrow head.
                if (d > 0.28f && d < 0.42f && !(u > 0.5f && v < 0.32f)) return Rgb(120, 220, 120);
                if (v > 0.05f && v < 0.32f && u > 0.5f && u < 0.5f + 0.45f * (v - 0.05f) / 0.27f) return Rgb(120, 220, 120);
                return 0;
            }
        }
    });
}

// Owner colours of the header bands: nations 0..6, then everybody else.
constexpr std::uint32_t kBannerColours[infoatlas::kBannerCount] = {
    0xFF2A4C9Au, 0xFF4E6B3Au, 0xFF8A2A22u, 0xFF7A5A2Au, 0xFF2A7A7Au, 0xFF5A3A7Au, 0xFF6A6A2Au, 0xFF505050u,
};

// A8R8G8B8 pixels of the whole picture.
inline std::vector<std::uint32_t> PaintTerritoryInfoAtlas() {
    using namespace infoatlas;
    Canvas canvas;
    PaintFrame(canvas, kCardFrame, 16);
    PaintFrame(canvas, kSmallFrame, 16);
    for (int i = 0; i < kBannerCount; ++i) {
        PaintBanner(canvas, kSmallBanner[i], kBannerColours[i]);
        PaintBanner(canvas, kCardBanner[i], kBannerColours[i]);
    }
    const std::uint32_t affinity[4] = {Rgb(210, 50, 40), Rgb(230, 200, 50), Rgb(70, 190, 70), Rgb(60, 110, 220)};
    for (int i = 0; i < 4; ++i) PaintBadge(canvas, kAffinity[i], affinity[i]);
    const std::uint32_t potential[4] = {Rgb(120, 120, 120), Rgb(220, 190, 60), Rgb(70, 170, 70), Rgb(60, 100, 210)};
    for (int i = 0; i < 4; ++i) {
        // The index is also the number of chevrons, so the order of the regions in the table
        // decides which strength each one shows.
        PaintShield(canvas, kSmallPotential[i], potential[i], i);
        PaintShield(canvas, kCardPotential[i], potential[i], i);
    }
    PaintIcon(canvas, kSmallUnits, 0);
    PaintIcon(canvas, kSmallBuildings, 1);
    PaintCoin(canvas, kCardIncome);
    for (int i = 0; i < 3; ++i) PaintGauge(canvas, kCardTax[i], i + 1);
    // 6 has no case in PaintIcon and so reaches the default.
    PaintIcon(canvas, kCardAutomatic, 6);
    PaintLinks(canvas, kCardIsolation[0], true);
    PaintLinks(canvas, kCardIsolation[1], false);
    PaintIcon(canvas, kCardAirfield, 2);
    PaintIcon(canvas, kCardPort, 3);
    PaintIcon(canvas, kCardResearch, 4);
    PaintIcon(canvas, kCardFactories, 5);
    return canvas.Pixels();
}

// Writes the picture under root at its game path, through a temporary name; false with a message.
inline bool WriteTerritoryInfoAtlas(const std::filesystem::path& root, std::string* error) {
    using namespace Platform;
    // Painting and encoding happen in memory before the disk is touched, so an encoding error
    // leaves an existing picture as it is. error may be null; messages are then dropped.
    const std::vector<std::uint32_t> pixels = PaintTerritoryInfoAtlas();
    ImageData image;
    image.width = infoatlas::kWidth;
    image.height = infoatlas::kHeight;
    image.format = ImageFormat::A8R8G8B8;
    ImageLevel level = MakeLevel(ImageFormat::A8R8G8B8, image.width, image.height);
    for (int y = 0; y < infoatlas::kHeight; ++y)
        for (int x = 0; x < infoatlas::kWidth; ++x) {
            const std::uint32_t c = pixels[static_cast<std::size_t>(y * infoatlas::kWidth + x)];
            std::uint8_t* texel = level.bytes.data() + static_cast<std::size_t>(y) * level.rowPitch +
                                  static_cast<std::size_t>(x) * 4;
            // Writing single bytes, lowest first, gives blue, green, red, alpha whatever the byte
            // order of the host.
            texel[0] = static_cast<std::uint8_t>(c);
            texel[1] = static_cast<std::uint8_t>(c >> 8);
            texel[2] = static_cast<std::uint8_t>(c >> 16);
            texel[3] = static_cast<std::uint8_t>(c >> 24);
        }
    image.levels.push_back(std::move(level));
    std::vector<std::uint8_t> bytes;
    if (WriteDds(image, bytes) != ImageResult::Ok) {
        if (error) *error = "the territory information picture cannot be encoded";
        return false;
    }
    const std::filesystem::path path = root / infoatlas::kPicturePath;
    std::error_code ec;
    // A failure here is not reported by itself: without the folder the stream below cannot open,
    // and that is reported.
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, because Windows can refuse to
        // rename a file that is still open.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            if (error) *error = "cannot write " + temporary.string();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    // An existing picture is replaced only here, by a file already written in the same folder.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // The message is built before the clean-up, since remove overwrites ec.
        if (error) *error = "cannot rename " + temporary.string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace mapmodesgen
