/*
 * Draws the trees' textures on the CPU as float RGBA pictures and encodes them as DDS bytes. Bark
 * and leaf pictures come straight from a recipe; the leaf pictures are laid out in one composite,
 * and the billboard pass then renders a tree's triangles and leaf cards with that bark and
 * composite into an atlas, so both must be drawn before it. Alpha marks coverage in foliage and
 * billboards but holds the height in bark. Random numbers and noise are seeded from the recipe or
 * environment, and adding or reordering a random draw changes everything drawn after it from the
 * same generator.
 */
#include "tools/TreeGen/Pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/MapGen/Noise.h"

namespace treegen {

namespace {

constexpr float kPi = 3.14159265f;

// A NaN comes out as 0, since fmax returns its other operand.
float Clamp01(float v) { return std::fmin(1.0f, std::fmax(0.0f, v)); }

// The share t is not clamped here: 0 gives a, 1 gives b, and values outside that range overshoot.
T_Rgb Mix(T_Rgb a, T_Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

T_Rgb Scale(T_Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

const T_Rgb kSnow{0.93f, 0.95f, 0.98f};

// Replaces the texel, with no blending, so what is drawn later covers what was drawn earlier.
// Texels outside the picture are dropped, which lets the shapes run over its edge.
void Put(T_Picture* p, int x, int y, T_Rgb c, float a) {
    if (x < 0 || y < 0 || x >= p->width || y >= p->height) return;
    float* t = p->At(x, y);
    t[0] = Clamp01(c.r), t[1] = Clamp01(c.g), t[2] = Clamp01(c.b), t[3] = Clamp01(a);
}

// One leaf blade in a picture: centre, length, width (pixels), angle, colours. The outline is a
// pointed oval, with lobes for oaks; the midrib is darker, the upper half lighter.
void DrawBlade(T_Picture* p, float cx, float cy, float length, float width, float angle, T_Rgb dark, T_Rgb light,
               int lobes, float snow, std::uint32_t seed) {
    const float c = std::cos(angle), s = std::sin(angle);
    // Half the longer side plus two pixels is enough for every angle, so the box needs no turning
    // with the blade.
    const float reach = 0.5f * std::max(length, width) + 2.0f;
    for (int y = static_cast<int>(cy - reach); y <= static_cast<int>(cy + reach); ++y) {
        for (int x = static_cast<int>(cx - reach); x <= static_cast<int>(cx + reach); ++x) {
            if (x < 0 || y < 0 || x >= p->width || y >= p->height) continue;
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            const float u = (dx * c + dy * s) / length + 0.5f;  // 0 at the stalk, 1 at the tip
            // Measured across the blade in half widths: a pixel 3 off the midrib of a blade 12
            // wide has v = 0.5. The sign tells the two sides apart.
            const float v = (-dx * s + dy * c) / (0.5f * width);
            if (u < 0.0f || u > 1.0f) continue;
            float half = std::pow(std::sin(kPi * std::fmin(1.0f, u * 1.05f)), 0.7f);
            // The factor swings between 0.8 and 1.05; with 5 lobes the sine's absolute value makes
            // five humps from stalk to tip.
            if (lobes > 0) half *= 0.8f + 0.25f * std::fabs(std::sin(u * static_cast<float>(lobes) * kPi));
            if (std::fabs(v) > half) continue;
            // Halfway along the blade, v = -1 gives the pure light colour and v = 1 the pure dark
            // one; the u term brightens the tip a little.
            T_Rgb colour = Mix(dark, light, Clamp01(0.5f - 0.5f * v + 0.15f * (u - 0.5f)));
            if (std::fabs(v) < 0.08f) colour = Scale(colour, 0.8f);
            const float grain = 0.06f * mapgen::Noise(static_cast<float>(x) / 3.0f, static_cast<float>(y) / 3.0f, seed);
            colour = Scale(colour, 1.0f + grain);
            // Snow settles on the upper side of each blade.
            if (snow > 0.0f && dy < 0.0f && -v > 1.0f - 2.0f * snow) colour = Mix(colour, kSnow, 0.85f);
            Put(p, x, y, colour, 1.0f);
        }
    }
}

// Colours each pixel whose centre lies within half the width of the nearest point on the segment.
// Clamping t to the two ends makes them round.
void DrawTwig(T_Picture* p, float x0, float y0, float x1, float y1, float width, T_Rgb colour) {
    const float dx = x1 - x0, dy = y1 - y0;
    // The floor keeps the division by l2 finite when both ends coincide; the twig is then a dot.
    const float l2 = std::max(1e-4f, dx * dx + dy * dy);
    const int left = static_cast<int>(std::min(x0, x1) - width - 1), right = static_cast<int>(std::max(x0, x1) + width + 1);
    const int top = static_cast<int>(std::min(y0, y1) - width - 1), bottom = static_cast<int>(std::max(y0, y1) + width + 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const float px = static_cast<float>(x) + 0.5f - x0, py = static_cast<float>(y) + 0.5f - y0;
            const float t = Clamp01((px * dx + py * dy) / l2);
            const float ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey <= width * width * 0.25f) Put(p, x, y, colour, 1.0f);
        }
    }
}

}  // namespace

// Bilinear lookup. Texel centres lie at half steps, hence the -0.5: u = 0.5 / width hits texel 0
// exactly, without a share of its neighbour.
void T_Picture::Sample(float u, float v, bool wrap, float out[4]) const {
    const float x = u * static_cast<float>(width) - 0.5f, y = v * static_cast<float>(height) - 0.5f;
    // floor and not a cast, which would round -0.3 up to 0 and make the blend share negative.
    const float fx = std::floor(x), fy = std::floor(y);
    const float ax = x - fx, ay = y - fy;
    auto texel = [&](int tx, int ty) {
        if (wrap) {
            // The remainder of a negative number is negative in C++, so the width is added and the
            // remainder taken again: at width 8, -1 becomes 7.
            tx = ((tx % width) + width) % width;
            ty = ((ty % height) + height) % height;
        } else {
            tx = std::clamp(tx, 0, width - 1);
            ty = std::clamp(ty, 0, height - 1);
        }
        return At(tx, ty);
    };
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float* a = texel(ix, iy);
    const float* b = texel(ix + 1, iy);
    const float* c = texel(ix, iy + 1);
    const float* d = texel(ix + 1, iy + 1);
    for (int k = 0; k < 4; ++k)
        out[k] = (a[k] * (1 - ax) + b[k] * ax) * (1 - ay) + (c[k] * (1 - ax) + d[k] * ax) * ay;
}

// Each style computes a height h from 0, deep, to 1, raised. It picks the colour between barkDark
// and barkColour and is also kept in alpha, where NormalMapOf can read it with fromAlpha. Alpha is
// therefore not coverage here.
T_Picture DrawBark(const T_TreeRecipe& r) {
    T_Picture p(kBarkWidth, kBarkHeight);
    // The layers below take seed + 1 to seed + 5, so the patterns of one bark do not repeat each
    // other.
    const std::uint32_t seed = r.seed * 7919u + 17u;
    for (int y = 0; y < kBarkHeight; ++y) {
        for (int x = 0; x < kBarkWidth; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // Patterns tile: periods divide the picture's sides.
            const float fine = mapgen::Fbm(fx / 16.0f, fy / 16.0f, seed + 1, 3, 0.5f, kBarkWidth / 16);
            float h = 0.5f;
            switch (r.barkStyle) {
                case EBarkStyle::Furrowed: {
                    // Deep vertical furrows that wander.
                    const float wander = 3.0f * mapgen::Fbm(fx / 32.0f, fy / 32.0f, seed + 2, 2, 0.5f, 4);
                    // The absolute sine repeats every half turn, so ten half turns across the
                    // width give ten ridges and meet at the picture's sides. The wander shifts
                    // them sideways along the height.
                    const float ridge = std::fabs(std::sin((fx / kBarkWidth * 10.0f + wander * 0.3f) * kPi));
                    h = 0.25f + 0.6f * std::pow(ridge, 0.6f) + 0.15f * fine;
                    break;
                }
                case EBarkStyle::Smooth:
                    h = 0.6f + 0.12f * fine;
                    break;
                case EBarkStyle::Banded: {
                    // Birch: pale bark with dark horizontal marks.
                    const float band = mapgen::Fbm(fx / 64.0f, fy / 6.0f, seed + 3, 2, 0.5f, 2);
                    // Marks get the fixed height 0.15, well under the pale bark's level of about
                    // 0.75. The test h < 0.3 after the switch relies on that gap to paint them in
                    // plain barkDark.
                    h = band > 0.35f ? 0.15f : 0.75f + 0.1f * fine;
                    break;
                }
                case EBarkStyle::Plated: {
                    // Pine: plates split by dark cracks.
                    const float cracks = mapgen::Ridged(fx / 32.0f, fy / 48.0f, seed + 4, 3, 4);
                    // Cracks have a fixed low height, so their colour is 15% of the way from
                    // barkDark to barkColour.
                    h = cracks > 0.7f ? 0.15f : 0.55f + 0.2f * fine;
                    break;
                }
                case EBarkStyle::Ringed: {
                    // Palm: rings of old leaf bases.
                    const float ring = std::fmod(fy + 3.0f * fine, 16.0f) / 16.0f;
                    h = 0.3f + 0.6f * std::pow(ring, 0.5f) + 0.1f * fine;
                    break;
                }
                case EBarkStyle::Fibrous: {
                    const float strands = mapgen::Noise(fx / 3.0f, fy / 24.0f, seed + 5, 0);
                    h = 0.5f + 0.3f * strands + 0.15f * fine;
                    break;
                }
            }
            // Clamped before use because h serves both as the mixing share and as the stored
            // alpha.
            h = Clamp01(h);
            T_Rgb c = Mix(r.barkDark, r.barkColour, h);
            if (r.barkStyle == EBarkStyle::Banded && h < 0.3f) c = r.barkDark;
            float* t = p.At(x, y);
            t[0] = Clamp01(c.r), t[1] = Clamp01(c.g), t[2] = Clamp01(c.b), t[3] = h;
        }
    }
    return p;
}

// Draws one square cell of foliage. The variant goes into both the random seed and the noise seed,
// so a species' pictures differ yet come out the same on every run. Foliage is put down with alpha
// 1, which the snow pass below, the billboards' alpha test and FillUncovered read as coverage.
T_Picture DrawLeafPicture(const T_TreeRecipe& r, int variant) {
    T_Picture p(kLeafCell, kLeafCell);
    CToolRandom random(r.seed * 31u + 101u + static_cast<std::uint32_t>(variant) * 7u);
    const float side = static_cast<float>(kLeafCell);
    const float centre = side * 0.5f;
    const T_Rgb dark = r.leafColour, light = r.leafLight;
    const T_Rgb twig = Scale(r.barkColour, 0.8f);
    // Draws points in the square until one falls in the disc, about 79% of tries, which spreads
    // them evenly over its area. The count of random numbers used varies, but it repeats with the
    // seed.
    auto inDisc = [&](float radius, float* x, float* y) {
        for (;;) {
            const float dx = random.Range(-1.0f, 1.0f), dy = random.Range(-1.0f, 1.0f);
            if (dx * dx + dy * dy <= 1.0f) {
                *x = centre + dx * radius, *y = centre + dy * radius;
                return;
            }
        }
    };
    const std::uint32_t seed = r.seed + 900u + static_cast<std::uint32_t>(variant);
    switch (r.leafStyle) {
        case ELeafStyle::Broad:
        case ELeafStyle::Small:
        case ELeafStyle::Narrow: {
            const bool broad = r.leafStyle == ELeafStyle::Broad;
            const bool narrow = r.leafStyle == ELeafStyle::Narrow;
            // Smaller leaves need more blades to fill the cell: 22 broad ones at 0.24 of its side,
            // 48 small ones at 0.12.
            const int count = broad ? 22 : narrow ? 40 : 48;
            const float length = side * (broad ? 0.24f : narrow ? 0.2f : 0.12f);
            const float width = length * (broad ? 0.55f : narrow ? 0.22f : 0.62f);
            // Twigs first, from the bottom towards the leaves.
            for (int i = 0; i < 4; ++i) {
                float x, y;
                inDisc(side * 0.3f, &x, &y);
                DrawTwig(&p, centre, side * 0.9f, x, y, 2.0f, twig);
            }
            for (int i = 0; i < count; ++i) {
                float x, y;
                inDisc(side * 0.38f, &x, &y);
                // The y axis points down, so negative angles point up: narrow leaves stand between
                // about 40 and 137 degrees above the rightward direction. The other styles turn
                // freely.
                const float angle = narrow ? random.Range(-2.4f, -0.7f) : random.Range(0.0f, 2.0f * kPi);
                const float shade = random.Range(0.8f, 1.15f);
                // Both colours take the same shade, so a blade gets brighter or darker as a whole
                // and keeps its contrast. The seed changes with i to give each blade its own
                // grain.
                DrawBlade(&p, x, y, length * random.Range(0.85f, 1.15f), width, angle, Scale(dark, shade),
                          Scale(light, shade), broad ? 5 : 0, r.snow, seed + static_cast<std::uint32_t>(i));
            }
            break;
        }
        case ELeafStyle::Needle: {
            // Sprays: a twig with needles on both sides, several per picture.
            const int sprays = 7;
            for (int i = 0; i < sprays; ++i) {
                float x, y;
                inDisc(side * 0.28f, &x, &y);
                const float angle = random.Range(0.0f, 2.0f * kPi);
                const float len = side * random.Range(0.3f, 0.42f);
                // The point drawn from the disc is the spray's middle; the twig runs half its
                // length each way from there.
                const float ex = x + std::cos(angle) * len * 0.5f, ey = y + std::sin(angle) * len * 0.5f;
                const float sx = x - std::cos(angle) * len * 0.5f, sy = y - std::sin(angle) * len * 0.5f;
                DrawTwig(&p, sx, sy, ex, ey, 1.5f, twig);
                for (int k = 0; k < 18; ++k) {
                    // Dividing by 17 puts the first of the 18 pairs at the twig's start and the
                    // last at its very end.
                    const float t = static_cast<float>(k) / 17.0f;
                    const float bx = sx + (ex - sx) * t, by = sy + (ey - sy) * t;
                    for (int sideSign = -1; sideSign <= 1; sideSign += 2) {
                        // Needles lean about 52 degrees off the twig on either side, towards its
                        // tip.
                        const float a = angle + sideSign * 0.9f;
                        // Needles shorten from 0.11 of the side at the start to 0.066 at the tip.
                        const float nl = side * 0.11f * (1.0f - 0.4f * t);
                        const float shade = random.Range(0.85f, 1.1f);
                        // DrawBlade takes the blade's centre, so it is moved out by half a needle
                        // for the stalk to sit on the twig.
                        DrawBlade(&p, bx + std::cos(a) * nl * 0.5f, by + std::sin(a) * nl * 0.5f, nl, 2.2f, a,
                                  Scale(dark, shade), Scale(light, shade), 0, r.snow, seed + static_cast<std::uint32_t>(k));
                    }
                }
            }
            break;
        }
        case ELeafStyle::Scale: {
            // Dense scale-like foliage: a lumpy blob.
            for (int y = 0; y < kLeafCell; ++y) {
                for (int x = 0; x < kLeafCell; ++x) {
                    const float dx = (static_cast<float>(x) - centre) / centre, dy = (static_cast<float>(y) - centre) / centre;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    const float lump = mapgen::Fbm(static_cast<float>(x) / 12.0f, static_cast<float>(y) / 12.0f, seed, 3);
                    // The noise moves the rim in and out around 0.85 of the half cell, which
                    // breaks up the circle.
                    if (d > 0.85f + 0.15f * lump) continue;
                    const float fine = mapgen::Noise(static_cast<float>(x) / 2.5f, static_cast<float>(y) / 2.5f, seed + 1);
                    T_Rgb c = Mix(dark, light, Clamp01(0.5f + 0.6f * fine - 0.3f * dy));
                    // At snow 0.25 the noise must exceed 0.5. The dy test keeps snow off the lower
                    // part of the blob.
                    if (r.snow > 0.0f && fine > 1.0f - 2.0f * r.snow && dy < 0.2f) c = Mix(c, kSnow, 0.8f);
                    Put(&p, x, y, c, 1.0f);
                }
            }
            break;
        }
        case ELeafStyle::Frond: {
            // A palm's tuft: fronds arching out of the middle, leaflets on both sides, the outer
            // ones hanging. The runtime faces every card to the eye, so a crown is a few tufts.
            const int fronds = 6;
            for (int f = 0; f < fronds; ++f) {
                // Before the variant and random shifts, the six fronds start from about -187 to 7
                // degrees. With y down that fans them over the upper half, the outermost two
                // starting just below level.
                float angle = -kPi + kPi * (static_cast<float>(f) + 0.5f) / static_cast<float>(fronds) * 1.3f - 0.15f * kPi +
                              (variant ? 0.2f : 0.0f) + random.Range(-0.1f, 0.1f);
                float x = centre, y = centre;
                const int steps = 22;
                // The steps of one frond add up to 0.46 of the side, so its stem stays inside the
                // cell however it bends.
                const float step = side * 0.46f / static_cast<float>(steps);
                for (int k = 0; k < steps; ++k) {
                    const float t = static_cast<float>(k) / static_cast<float>(steps - 1);
                    const float nx = x + std::cos(angle) * step, ny = y + std::sin(angle) * step;
                    DrawTwig(&p, x, y, nx, ny, 2.0f, Mix(dark, twig, 0.4f));
                    // Leaflets are longest near the middle: about 0.057 of the side at the base,
                    // 0.14 halfway and 0.04 at the tip.
                    const float leaflet = side * (0.12f * std::sin(kPi * (0.1f + 0.85f * t)) + 0.02f);
                    for (int sideSign = -1; sideSign <= 1; sideSign += 2) {
                        // Leaflets sweep back towards the frond's base and droop.
                        const float a = angle + sideSign * 1.1f + 0.35f;
                        const float shade = random.Range(0.85f, 1.1f);
                        DrawBlade(&p, nx + std::cos(a) * leaflet * 0.5f, ny + std::sin(a) * leaflet * 0.5f, leaflet,
                                  leaflet * 0.14f + 1.2f, a, Scale(dark, shade), Scale(light, shade), 0, r.snow,
                                  seed + static_cast<std::uint32_t>(f * 31 + k));
                    }
                    x = nx, y = ny;
                    // The frond arches over: its direction turns towards the ground.
                    const float down = std::cos(angle) >= 0.0f ? 0.09f : -0.09f;
                    angle += down;
                }
            }
            break;
        }
        case ELeafStyle::Big: {
            // A few huge leaves arching out of the middle (bananas and the like).
            const int count = 4 + variant;
            for (int i = 0; i < count; ++i) {
                // Leaves spread evenly about straight up, -90 degrees, 0.75 radians apart: four of
                // them stand at -1.125, -0.375, 0.375 and 1.125 from it, plus a small random turn.
                const float angle = -kPi * 0.5f + (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * 0.75f +
                                    random.Range(-0.15f, 0.15f);
                const float len = side * random.Range(0.42f, 0.5f);
                DrawBlade(&p, centre + std::cos(angle) * len * 0.5f, centre + std::sin(angle) * len * 0.5f, len, len * 0.36f,
                          angle, dark, light, 0, r.snow, seed + static_cast<std::uint32_t>(i));
            }
            // Tears across the blades.
            for (int y = 0; y < kLeafCell; ++y)
                for (int x = 0; x < kLeafCell; ++x)
                    if (mapgen::Noise(static_cast<float>(x) / 30.0f, static_cast<float>(y) / 2.0f, seed + 77) > 0.55f)
                        p.At(x, y)[3] = 0.0f;
            break;
        }
    }
    // Snow lies along the upper edges of the foliage, in drifts where the noise says.
    if (r.snow > 0.0f) {
        const T_Picture before = p;
        // Snow 0.5 looks for an edge up to 5 texels above; the lightest snow still looks 2 up.
        const int depth = 2 + static_cast<int>(r.snow * 6.0f);
        for (int y = 0; y < kLeafCell; ++y)
            for (int x = 0; x < kLeafCell; ++x) {
                if (before.At(x, y)[3] < 0.5f) continue;
                bool edge = false;
                // A texel is near an upper edge if one of the texels above it is uncovered or
                // beyond the picture. The y - k < 0 test comes first so that At is not asked for a
                // row outside.
                for (int k = 1; k <= depth && !edge; ++k) edge = y - k < 0 || before.At(x, y - k)[3] < 0.5f;
                const float drift = mapgen::Noise(static_cast<float>(x) / 6.0f, static_cast<float>(y) / 6.0f, seed + 55);
                // More snow lowers the bar: at 0.1 the noise must exceed 0.3, at 0.4 it need only
                // be above 0.
                if (edge && drift > 0.4f - r.snow) {
                    float* t = p.At(x, y);
                    const T_Rgb c = Mix(T_Rgb{t[0], t[1], t[2]}, kSnow, 0.9f);
                    t[0] = c.r, t[1] = c.g, t[2] = c.b;
                }
            }
    }
    return p;
}

// Gives left, top, right and bottom as fractions of the composite. Cells run row by row with the
// variants of one slot next to each other, so slot 1 begins at cell kLeafPicturesPerSpecies.
void LeafPictureRect(int slot, int variant, float rect[4]) {
    const int cell = slot * kLeafPicturesPerSpecies + variant;
    const int perRow = kCompositeSide / kLeafCell;
    const float step = static_cast<float>(kLeafCell) / static_cast<float>(kCompositeSide);
    rect[0] = static_cast<float>(cell % perRow) * step;
    rect[1] = static_cast<float>(cell / perRow) * step;
    rect[2] = rect[0] + step;
    rect[3] = rect[1] + step;
}

// A species' slot is its place in the list, so the order given here must match the slots passed to
// LeafPictureRect for the models. Entries past kMaxSpeciesPerEnvironment are left out without an
// error.
T_Picture DrawComposite(const std::vector<const T_TreeRecipe*>& species) {
    T_Picture p(kCompositeSide, kCompositeSide);
    for (std::size_t slot = 0; slot < species.size() && slot < kMaxSpeciesPerEnvironment; ++slot) {
        for (int variant = 0; variant < kLeafPicturesPerSpecies; ++variant) {
            const T_Picture leaf = DrawLeafPicture(*species[slot], variant);
            float rect[4];
            LeafPictureRect(static_cast<int>(slot), variant, rect);
            // Rounds, because the fraction times the side may come out just under the whole texel
            // and a cast would then shift the cell by one.
            const int left = static_cast<int>(std::lround(rect[0] * kCompositeSide));
            const int top = static_cast<int>(std::lround(rect[1] * kCompositeSide));
            for (int y = 0; y < kLeafCell; ++y)
                for (int x = 0; x < kLeafCell; ++x) std::copy_n(leaf.At(x, y), 4, p.At(left + x, top + y));
        }
    }
    // Runs once every cell is in place, since it takes what is still at alpha 0 as background.
    FillUncovered(&p);
    return p;
}

// Each model takes kBillboardViews side views and one from above. Rows are rounded up to hold the
// last cells, and the height then doubles until it fits: 768 texels needed become 1024. A count of
// 0 is sized as one model.
void AtlasSize(int models, int* width, int* height) {
    const int cells = std::max(1, models) * (kBillboardViews + 1);
    const int rows = (cells + kAtlasColumns - 1) / kAtlasColumns;
    int h = 1;
    while (h < rows * kAtlasCell) h *= 2;
    *width = kAtlasColumns * kAtlasCell;
    *height = h;
}

namespace {

// An orthographic view: screen x, screen y (down) and depth (smaller is nearer) of a model point.
struct T_View {
    T_Vec3 right, up, toward;  // toward: from the tree to the eye
    float scale = 1, originX = 0, originY = 0;
    // The up part is subtracted because rows count downwards; the part towards the eye is negated
    // so that nearer points get smaller depths.
    T_Vec3 Project(T_Vec3 p) const {
        return {originX + Dot(p, right) * scale, originY - Dot(p, up) * scale, -Dot(p, toward)};
    }
};

// One atlas cell being drawn. left and top are atlas texels, while the depth buffer covers just
// this cell and is indexed from its own corner.
struct T_Target {
    T_Picture* diffuse;
    T_Picture* normals;
    std::vector<float> depth;
    int left, top, side;
};

// Twice the signed area of the triangle a, b, (x, y); its sign tells on which side of the line a
// to b the point lies.
float Edge(const T_Vec3& a, const T_Vec3& b, float x, float y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); }

const T_Vec3 kLight = Normalised(T_Vec3{0.4f, 0.8f, 0.45f});

// Fills a screen triangle; shade(w0, w1, w2, colour, normal) gives a texel's colour and view-space
// normal, or false to leave it (alpha test). Depth is tested before shading.
template <typename Shade>
void FillTriangle(T_Target& t, const T_Vec3& a, const T_Vec3& b, const T_Vec3& c, Shade shade) {
    // Dividing by the signed area makes the weights positive inside for both windings, so
    // triangles show from behind too. Slivers of almost no area are skipped before that division.
    const float area = Edge(a, b, c.x, c.y);
    if (std::fabs(area) < 1e-8f) return;
    // The box is cut to the cell, so a card that sticks out cannot draw into a neighbouring view
    // or index past the depth buffer.
    const int x0 = std::max(t.left, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(t.left + t.side - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(t.top, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(t.top + t.side - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float w0 = Edge(b, c, px, py) / area;
            const float w1 = Edge(c, a, px, py) / area;
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            // Weighting depth linearly across the screen is exact because the view has no
            // perspective.
            const float z = a.z * w0 + b.z * w1 + c.z * w2;
            float& depth = t.depth[static_cast<std::size_t>(y - t.top) * t.side + (x - t.left)];
            // On equal depth the first one drawn stays.
            if (z >= depth) continue;
            T_Rgb colour;
            T_Vec3 normal;
            // A refused texel leaves the depth alone as well, so whatever lies behind a hole in a
            // leaf can still be drawn there.
            if (!shade(w0, w1, w2, &colour, &normal)) continue;
            depth = z;
            Put(t.diffuse, x, y, colour, 1.0f);
            // Moves each component from -1..1 to 0..1: a normal straight at the eye is stored as
            // (0.5, 0.5, 1).
            Put(t.normals, x, y, {0.5f + 0.5f * normal.x, 0.5f + 0.5f * normal.y, 0.5f + 0.5f * normal.z}, 1.0f);
        }
    }
}

T_Vec3 InView(const T_View& v, T_Vec3 n) { return {Dot(n, v.right), Dot(n, v.up), Dot(n, v.toward)}; }

void DrawBarkTriangle(T_Target& t, const T_View& view, const T_BarkTriangle& tri, const T_TreeRecipe& r, const T_Picture& bark) {
    T_Vec3 screen[3];
    for (int c = 0; c < 3; ++c) screen[c] = view.Project(tri.p[c]);
    FillTriangle(t, screen[0], screen[1], screen[2], [&](float w0, float w1, float w2, T_Rgb* colour, T_Vec3* normal) {
        // A weighted mix of unit normals is shorter than 1, so it is brought back to unit length
        // before lighting.
        const T_Vec3 n = Normalised(tri.n[0] * w0 + tri.n[1] * w1 + tri.n[2] * w2);
        float texel[4];
        // Sampled with wrapping, as the bark tiles and its coordinates may run past 1.
        bark.Sample(tri.s[0] * w0 + tri.s[1] * w1 + tri.s[2] * w2, tri.t[0] * w0 + tri.t[1] * w1 + tri.t[2] * w2, true,
                    texel);
        // Light runs from 0.5 on the side turned away to 1 when facing kLight, so no bark goes
        // black.
        const float light = 0.5f + 0.5f * std::fmax(0.0f, Dot(n, kLight));
        *colour = {texel[0] * light, texel[1] * light, texel[2] * light};
        // At snow 0.3 this whitens bark whose normal is within about 45 degrees of straight up.
        // The white replaces the lit colour and is not shaded.
        if (r.snow > 0.0f && n.y > 1.0f - r.snow) *colour = kSnow;
        *normal = InView(view, n);
        return true;
    });
}

// The offsets are added on the screen and not in the model, so a card faces the eye in every view,
// and all of it lies at the depth of its centre.
void DrawLeafCard(T_Target& t, const T_View& view, const T_LeafCard& leaf, const T_Vec3& crownCentre, float crownRadius,
                  float shade, const T_Picture& composite) {
    const T_Vec3 c = view.Project(leaf.centre);
    T_Vec3 corner[4];
    for (int k = 0; k < 4; ++k)
        corner[k] = {c.x + leaf.offset[k][0] * view.scale, c.y - leaf.offset[k][1] * view.scale, c.z};
    // Inner leaves are in the crown's shade; outer ones catch the light.
    const float reach = Clamp01(Length(leaf.centre - crownCentre) / std::max(1e-3f, crownRadius));
    // Before the card's own shade the factor runs from 0.55, at the crown's centre and turned from
    // the light, to 1.05 at the rim facing it.
    const float light = shade * (0.55f + 0.25f * reach + 0.25f * std::fmax(0.0f, Dot(leaf.normal, kLight)));
    const T_Vec3 vn = InView(view, leaf.normal);
    // Bends the normal towards the eye: z is at least 0.4 before scaling to unit length, so a card
    // whose normal points away still gets one facing the viewer.
    const T_Vec3 n = Normalised(T_Vec3{vn.x * 0.6f, vn.y * 0.6f, std::fabs(vn.z) * 0.6f + 0.4f});
    // The two triangles share the diagonal 0-2, so the corners must go round the card in order.
    const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& k : tri) {
        FillTriangle(t, corner[k[0]], corner[k[1]], corner[k[2]], [&](float w0, float w1, float w2, T_Rgb* colour,
                                                                      T_Vec3* normal) {
            const float u = leaf.tex[k[0]][0] * w0 + leaf.tex[k[1]][0] * w1 + leaf.tex[k[2]][0] * w2;
            const float v = leaf.tex[k[0]][1] * w0 + leaf.tex[k[1]][1] * w1 + leaf.tex[k[2]][1] * w2;
            float texel[4];
            // Clamped and not wrapped, so a card at the composite's border does not pick up leaves
            // from the opposite side.
            composite.Sample(u, v, false, texel);
            if (texel[3] < 0.5f) return false;
            *colour = {texel[0] * light, texel[1] * light, texel[2] * light};
            *normal = n;
            return true;
        });
    }
}

}  // namespace

// Works out where each view of model number index lies in the atlas, as texture rectangles, plus
// the scale in texels per model unit. DrawBillboards draws by these same values, so picture and
// rectangle agree.
void BillboardCells(const T_TreeShape& s, int index, int atlasWidth, int atlasHeight, T_BillboardCells* cells) {
    const float margin = 2.0f;
    const float usable = static_cast<float>(kAtlasCell) - 2.0f * margin;
    const float height = s.top - s.bottom;
    // One scale serves all views, set by the larger of width and height: a tree 20 high with half
    // 6 is fitted by its height, 20 against 12. The tree must have some extent, as this is the
    // divisor.
    const float scale = usable / std::max(2.0f * s.half, height);
    const float aw = static_cast<float>(atlasWidth), ah = static_cast<float>(atlasHeight);
    cells->scale = scale;
    cells->rects.clear();
    // Runs through kBillboardViews itself; that last round is the view from above.
    for (int view = 0; view <= kBillboardViews; ++view) {
        const int cell = index * (kBillboardViews + 1) + view;
        const float left = static_cast<float>((cell % kAtlasColumns) * kAtlasCell);
        const float top = static_cast<float>((cell / kAtlasColumns) * kAtlasCell);
        const float cx = left + 0.5f * kAtlasCell;
        if (view < kBillboardViews) {
            // Side views stand on the bottom margin, so a tree that is wider than tall leaves its
            // empty space above.
            const float foot = top + kAtlasCell - margin;
            cells->rects.push_back({(cx - s.half * scale) / aw, (foot - height * scale) / ah, (cx + s.half * scale) / aw,
                                    foot / ah});
        } else {
            // The view from above is a square of twice half, centred in its cell.
            const float cy = top + 0.5f * kAtlasCell;
            cells->rects.push_back({(cx - s.half * scale) / aw, (cy - s.half * scale) / ah, (cx + s.half * scale) / aw,
                                    (cy + s.half * scale) / ah});
        }
    }
}

// Draws one model into its own cells and touches no others, so models can share an atlas. Both
// pictures must have the same size, since the cells are worked out from diffuse alone. Uncovered
// texels are left for FillUncovered.
void DrawBillboards(const T_TreeRecipe& r, const T_TreeShape& s, const T_Picture& bark, const T_Picture& composite,
                    int index, T_Picture* diffuse, T_Picture* normals) {
    T_BillboardCells cells;
    BillboardCells(s, index, diffuse->width, diffuse->height, &cells);
    T_Vec3 crownCentre{0, 0, 0};
    for (const T_LeafCard& l : s.leaves) crownCentre = crownCentre + l.centre;
    // Without leaves the centre stays at the origin and the mean's division by zero is avoided.
    if (!s.leaves.empty()) crownCentre = crownCentre * (1.0f / static_cast<float>(s.leaves.size()));
    float crownRadius = 0;
    for (const T_LeafCard& l : s.leaves) crownRadius = std::max(crownRadius, Length(l.centre - crownCentre));
    // Each card its own shade, the same in every view.
    std::vector<float> shades;
    // The index is part of the seed, so two models of one recipe get different shades.
    CToolRandom random(r.seed * 13u + static_cast<std::uint32_t>(index) * 7u + 3u);
    for (std::size_t i = 0; i < s.leaves.size(); ++i) shades.push_back(random.Range(0.85f, 1.1f));

    const float aw = static_cast<float>(diffuse->width), ah = static_cast<float>(diffuse->height);
    for (int view = 0; view <= kBillboardViews; ++view) {
        const int cell = index * (kBillboardViews + 1) + view;
        T_Target t{diffuse, normals, {}, (cell % kAtlasColumns) * kAtlasCell, (cell / kAtlasColumns) * kAtlasCell, kAtlasCell};
        // Starts each view with a depth farther than any tree's, so the first surface at a texel
        // passes.
        t.depth.assign(static_cast<std::size_t>(kAtlasCell) * kAtlasCell, 1e30f);
        const auto& rect = cells.rects[static_cast<std::size_t>(view)];
        T_View v;
        v.scale = cells.scale;
        // The rectangle is in fractions, so it is scaled back to texels; the model's axis lands in
        // the middle of the cell.
        v.originX = 0.5f * (rect[0] + rect[2]) * aw;
        if (view < kBillboardViews) {
            // Image k is what a camera at azimuth 360 k / K sees: its view direction is
            // (cos a, 0, -sin a), the tree's side towards it faces the other way.
            const float a = 2.0f * kPi * static_cast<float>(view) / kBillboardViews;
            v.toward = {-std::cos(a), 0, std::sin(a)};
            v.up = {0, 1, 0};
            // For view 0 the eye is on the -x side and right comes out as +z.
            v.right = Cross(v.up, v.toward);
            // Project subtracts the height, so adding the bottom here puts points at s.bottom on
            // the rectangle's lower edge, even for a tree that starts below 0.
            v.originY = rect[3] * ah + s.bottom * v.scale;
        } else {
            // From above: x to the right, -z up the picture, as the top billboard's corners lie.
            v.toward = {0, 1, 0};
            v.up = {0, 0, -1};
            v.right = {1, 0, 0};
            v.originY = 0.5f * (rect[1] + rect[3]) * ah;
        }
        // Bark goes first and so keeps the texel where a leaf has exactly the same depth.
        for (const T_BarkTriangle& tri : s.bark) DrawBarkTriangle(t, v, tri, r, bark);
        for (std::size_t i = 0; i < s.leaves.size(); ++i)
            DrawLeafCard(t, v, s.leaves[i], crownCentre, crownRadius, shades[i], composite);
    }
}

// Changes colour only. Alpha stays 0 where nothing was drawn, so the cut-out shape is the same
// afterwards while filtering and compression meet no foreign colour at its edge.
void FillUncovered(T_Picture* p) {
    // The texels next to the drawn ones take their neighbours' colour, a few rings out, so a 4 x 4
    // compression block at a thin trunk's edge keeps the trunk's colour; the rest takes the mean.
    double sum[3] = {0, 0, 0};
    std::size_t covered = 0;
    std::vector<std::uint8_t> done(static_cast<std::size_t>(p->width) * p->height, 0);
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x) {
            const float* t = p->At(x, y);
            if (t[3] <= 0.0f) continue;
            for (int k = 0; k < 3; ++k) sum[k] += t[k];
            ++covered;
            done[static_cast<std::size_t>(y) * p->width + x] = 1;
        }
    // A picture with nothing drawn has no mean to take and is left as it is.
    if (covered == 0) return;
    for (int ring = 0; ring < 4; ++ring) {
        // Marks go into a copy, so texels filled in this ring are not used as sources until the
        // next one. Otherwise the fill would run along the scan direction instead of growing one
        // texel per ring.
        std::vector<std::uint8_t> next = done;
        for (int y = 0; y < p->height; ++y)
            for (int x = 0; x < p->width; ++x) {
                if (done[static_cast<std::size_t>(y) * p->width + x]) continue;
                float acc[3] = {0, 0, 0};
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= p->width || ny >= p->height) continue;
                        if (!done[static_cast<std::size_t>(ny) * p->width + nx]) continue;
                        const float* t = p->At(nx, ny);
                        for (int k = 0; k < 3; ++k) acc[k] += t[k];
                        ++n;
                    }
                if (n == 0) continue;
                float* t = p->At(x, y);
                for (int k = 0; k < 3; ++k) t[k] = acc[k] / static_cast<float>(n);
                next[static_cast<std::size_t>(y) * p->width + x] = 1;
            }
        done.swap(next);
    }
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x) {
            if (done[static_cast<std::size_t>(y) * p->width + x]) continue;
            float* t = p->At(x, y);
            // The mean counts the drawn texels alone; the rings filled above do not weigh in.
            for (int k = 0; k < 3; ++k) t[k] = static_cast<float>(sum[k] / static_cast<double>(covered));
        }
}

T_Picture DrawSelfShadow(int environment) {
    T_Picture p(kSelfShadowSide, kSelfShadowSide);
    const std::uint32_t seed = 0x5E1F5u + static_cast<std::uint32_t>(environment) * 131u;
    // Denser canopies (jungle) cast deeper shade than the open desert ones.
    static constexpr float kDepth[kEnvironmentCount] = {0.55f, 0.35f, 0.65f, 0.45f, 0.5f};
    // Clamped so that a number outside the range takes the nearest environment's depth instead of
    // reading past the table.
    const float depth = kDepth[std::clamp(environment, 0, kEnvironmentCount - 1)];
    for (int y = 0; y < kSelfShadowSide; ++y)
        for (int x = 0; x < kSelfShadowSide; ++x) {
            const float n = mapgen::Fbm(static_cast<float>(x) / 32.0f, static_cast<float>(y) / 32.0f, seed, 4, 0.5f,
                                        kSelfShadowSide / 32);
            // Noise up to -0.15 leaves full light; from 0.35 on the light is 1 - depth, 0.35 for a
            // depth of 0.65, with a smooth passage between. The noise period matches the side, so
            // the picture tiles.
            const float light = 1.0f - depth * mapgen::SmoothStep(-0.15f, 0.35f, n);
            float* t = p.At(x, y);
            t[0] = t[1] = t[2] = light;
            t[3] = 1.0f;
        }
    return p;
}

// Converts to one level of 8-bit texels. With opaque the alpha is written as 255, for pictures
// whose alpha is not transparency, such as bark with its heights.
Platform::ImageData ToImage(const T_Picture& picture, bool opaque) {
    Platform::ImageData image;
    image.width = static_cast<std::uint32_t>(picture.width);
    image.height = static_cast<std::uint32_t>(picture.height);
    image.format = Platform::ImageFormat::A8R8G8B8;
    image.levels.push_back(Platform::MakeLevel(Platform::ImageFormat::A8R8G8B8, image.width, image.height));
    Platform::ImageLevel& level = image.levels[0];
    // Rounds to the nearest step, so 0.5 becomes 128 and 1 becomes 255.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    for (int y = 0; y < picture.height; ++y) {
        // Rows are found by the level's own pitch, not by assuming 4 bytes times the width.
        std::uint8_t* out = level.bytes.data() + static_cast<std::size_t>(y) * level.rowPitch;
        for (int x = 0; x < picture.width; ++x) {
            const float* t = picture.At(x, y);
            // A8R8G8B8 lies in memory as blue, green, red, alpha, so red and blue change places
            // here.
            out[4 * x + 0] = byte(t[2]);
            out[4 * x + 1] = byte(t[1]);
            out[4 * x + 2] = byte(t[0]);
            out[4 * x + 3] = opaque ? 255 : byte(t[3]);
        }
    }
    return image;
}

// Takes the heights from alpha, as bark keeps them, or else from the colour's luminance. A failure
// gives back an empty image and no reason, so the caller has to check for it.
Platform::ImageData NormalMapOf(const T_Picture& picture, bool fromAlpha, float amplitude) {
    // Kept with its alpha: the opaque form would flatten the heights to 255.
    const Platform::ImageData heights = ToImage(picture, false);
    Platform::ImageData normals;
    const std::uint32_t channel = fromAlpha ? Platform::NormalMap::ChannelAlpha : Platform::NormalMap::ChannelLuminance;
    if (Platform::ComputeNormalMap(heights, 0, channel, amplitude, normals) != Platform::ImageResult::Ok) return {};
    return normals;
}

// Takes the image by value because the mip levels are added to it. Each step runs only if the one
// before succeeded, so result holds the first failure and a single test below reports it. After a
// false return *out may still hold bytes, which must not be used.
bool EncodeTexture(Platform::ImageData image, bool withAlpha, std::vector<std::uint8_t>* out, std::string* why) {
    Platform::ImageResult result = Platform::GenerateMipChain(image, 0);
    Platform::ImageData encoded;
    if (result == Platform::ImageResult::Ok)
        result = Platform::EncodeDxt(image, withAlpha ? Platform::ImageFormat::DXT5 : Platform::ImageFormat::DXT1, encoded);
    if (result == Platform::ImageResult::Ok) result = Platform::WriteDds(encoded, *out);
    if (result != Platform::ImageResult::Ok) {
        *why = Platform::ImageResultText(result);
        return false;
    }
    // The game's reader is the judge: a texture it would refuse is never written.
    Platform::ImageData check;
    std::string detail;
    result = Platform::DecodeImageFromMemory(out->data(), out->size(), check, nullptr, &detail);
    // image already has its mip chain here, so this also compares the number of levels.
    if (result != Platform::ImageResult::Ok || check.width != image.width || check.height != image.height ||
        check.mipLevels != image.mipLevels) {
        *why = "the written DDS does not read back: " + detail;
        return false;
    }
    return true;
}

}  // namespace treegen
