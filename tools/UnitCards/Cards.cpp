/*
 * Turns a render into a card picture and that picture into its several looks. ComposeCard, or
 * FallbackCard when there is no usable render, lays the subject on a fresh CardPanel and leaves it
 * unframed. NormalCard, HighlightCard, PressedCard and DisabledCard each copy that unframed
 * picture and add their own shading and frame, so handing the result of one to another would draw
 * a frame over a frame.
 */
#include "tools/UnitCards/Cards.h"

#include <algorithm>
#include <cstdio>

#include "tools/MediaGen/LoadingPictures.h"

namespace unitcards {

using namespace windowpictures;

namespace {

// Cuts the colour channels at 255 and passes alpha through, as a gain above 1 can push a bright
// channel past the top: 276 becomes 255. There is no lower limit.
Colour Clamped(Colour c) { return {std::min(c.r, 255.0f), std::min(c.g, 255.0f), std::min(c.b, 255.0f), c.a}; }

}  // namespace

Picture CardPanel() {
    Picture p(kCardSide, kCardSide);
    const Colour top = C(58, 62, 66), bottom = C(26, 28, 31);
    p.Each([&](int x, int y, float, float v, Colour& c) {
        // One grain value goes to all three channels, so it shifts a pixel's brightness and not
        // its hue. It is added after the Lerp, which overwrites c.
        const float grain = (Random(std::uint32_t(x), std::uint32_t(y), 911u) - 0.5f) * 6.0f;
        c = Lerp(top, bottom, v);
        c.r += grain, c.g += grain, c.b += grain;
    });
    return p;
}

bool ComposeCard(const std::vector<std::uint32_t>& render, Picture* card) {
    if (render.size() != std::size_t(kRenderSide) * kRenderSide) return false;
    Picture p = CardPanel();
    int covered = 0;
    for (int y = 0; y < kCardSide; ++y)
        for (int x = 0; x < kCardSide; ++x) {
            float r = 0, g = 0, b = 0;
            int n = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Card pixel (10, 2) with sx 1 and sy 3 reads column 41 of row 11, which is
                    // word 11 * 256 + 41 = 2857.
                    const std::uint32_t s = render[std::size_t(y * kSamples + sy) * kRenderSide + std::size_t(x * kSamples + sx)];
                    // The alpha byte is forced to FF before comparing, so a cleared texel counts
                    // as key colour whatever alpha was read back.
                    if ((s | 0xFF000000u) == kKeyColour) continue;
                    r += float((s >> 16) & 0xFF), g += float((s >> 8) & 0xFF), b += float(s & 0xFF);
                    ++n;
                }
            if (n == 0) continue;
            ++covered;
            // The mean is over the model's samples alone, so no key colour bleeds into an edge.
            // The share covered becomes the weight instead: 4 of 16 samples give 0.25.
            const float inv = 1.0f / float(n);
            p.Over(x, y, Colour{r * inv, g * inv, b * inv, 255.0f}, float(n) / float(kSamples * kSamples));
        }
    if (covered == 0) return false;
    *card = std::move(p);
    return true;
}

// The shapes are given in card pixels, 0 to 64. Taking the smallest of several distances joins the
// parts into one silhouette.
Picture FallbackCard(int unitClass) {
    Picture p = CardPanel();
    const Colour ink = C(96, 104, 86);
    switch (unitClass) {
    case 0:  // a soldier
        p.Shape(ink, [](float x, float y) {
            return std::min({CircleDist(x, y, 32, 16, 6), BoxDist(x, y, 25, 23, 39, 42, 3), SegmentDist(x, y, 28, 42, 26, 56, 3),
                             SegmentDist(x, y, 36, 42, 38, 56, 3), SegmentDist(x, y, 38, 28, 50, 18, 1.5f)});
        });
        break;
    case 1:  // a tank
        p.Shape(ink, [](float x, float y) {
            return std::min({BoxDist(x, y, 8, 34, 56, 48, 5), BoxDist(x, y, 20, 24, 42, 36, 4), BoxDist(x, y, 40, 28, 60, 31)});
        });
        break;
    case 2:  // an aircraft from above
        p.Shape(ink, [](float x, float y) {
            return std::min({SegmentDist(x, y, 32, 10, 32, 54, 4), SegmentDist(x, y, 8, 28, 56, 28, 4),
                             SegmentDist(x, y, 22, 50, 42, 50, 2.5f)});
        });
        break;
    case 3:  // a rocket
        p.Shape(ink, [](float x, float y) {
            return std::min({SegmentDist(x, y, 14, 50, 48, 16, 5), TriangleDist(x, y, 12, 42, 22, 52, 8, 58)});
        });
        break;
    case 4:  // a ship
        p.Shape(ink, [](float x, float y) {
            return std::min({TriangleDist(x, y, 4, 38, 60, 38, 50, 48), BoxDist(x, y, 12, 38, 50, 48),
                             BoxDist(x, y, 24, 28, 40, 38, 1), BoxDist(x, y, 30, 18, 34, 28)});
        });
        break;
    case kBuildingSilhouette:  // a house under its roof
        p.Shape(ink, [](float x, float y) {
            return std::min(BoxDist(x, y, 14, 32, 50, 54), TriangleDist(x, y, 8, 32, 56, 32, 32, 12));
        });
        break;
    default:  // a crate
        p.Shape(ink, [](float x, float y) { return BoxDist(x, y, 18, 22, 46, 50, 2); });
        break;
    }
    return p;
}

Picture NormalCard(const Picture& composed) {
    Picture p = composed;
    Frame(p, 0, 0, kCardSide, kCardSide, 1, kFrameOuter);
    Frame(p, 1, 1, kCardSide - 1, kCardSide - 1, 1, kFrameInner);
    return p;
}

Picture HighlightCard(const Picture& composed) {
    Picture p = composed;
    for (Colour& c : p.px) c = Clamped(Shade(c, kHighlightGain));
    // The rim is drawn after the shading, so the gold keeps its own colour.
    Frame(p, 0, 0, kCardSide, kCardSide, 2, kGoldRim);
    Frame(p, 2, 2, kCardSide - 2, kCardSide - 2, 1, Shade(kGoldRim, 0.55f));
    return p;
}

Picture PressedCard(const Picture& composed) {
    Picture p = composed;
    for (Colour& c : p.px) c = Clamped(Shade(c, 0.7f));
    Frame(p, 0, 0, kCardSide, kCardSide, 2, kGoldRim);
    return p;
}

Picture DisabledCard(const Picture& composed) {
    // Here the frame comes first, so that it turns grey with the rest. A pixel of (200, 100, 50)
    // has a grey of 124.5 and ends at about 68 in each channel.
    Picture p = NormalCard(composed);
    for (Colour& c : p.px) {
        const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        c = Clamped({grey * 0.55f, grey * 0.55f, grey * 0.55f, c.a});
    }
    return p;
}

// This overload must stay beside the bool one: without it a call with "c" would still compile, the
// pointer turning into true, and give the "_b" name.
std::string CardName(int model, const char* suffix) {
    char name[40];
    std::snprintf(name, sizeof name, "Unit%03d_%s.dds", model, suffix);
    return name;
}

std::string BuildingCardName(int kind, const char* suffix) {
    char name[48];
    // Looks at the first character of suffix, which must not be null: kind 7 gives Building007.dds
    // for "" and Building007_b.dds for "b".
    std::snprintf(name, sizeof name, "Building%03d%s%s.dds", kind, *suffix ? "_" : "", suffix);
    return name;
}

std::string CardName(int model, bool highlight) {
    char name[32];
    std::snprintf(name, sizeof name, "Unit%03d%s.dds", model, highlight ? "_b" : "");
    return name;
}

bool WriteCard(const std::filesystem::path& path, const Picture& card) {
    return loadingpictures::WriteBytes(path, loadingpictures::EncodeDds(card.ToCanvas()));
}

}  // namespace unitcards
