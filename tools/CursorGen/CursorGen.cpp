// zrhab-cursorgen: draws the game's animated mouse cursors (32 x 32, 32-bit frames with a black
// outline) and writes them as ".ani" files through the platform's cursor writer, into the two
// "Cursor Icons" folders under the folder given on the command line. Nothing random: the same
// program writes the same bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Win32/AniCursor.h"
#include "tools/Common/CommandLine.h"
#include "tools/Common/OutputFolder.h"

namespace {

// Shape coordinates and hot spots below are plain numbers in this 32 x 32 space, so changing the
// side alone does not rescale the drawings.
constexpr int kSide = 32;
constexpr double kPi = 3.14159265358979323846;

using Shape = std::function<bool(double x, double y)>;

// Pixels are 0xAARRGGBB, row by row from the top, and start fully transparent. Paint calls stack:
// a later one covers what earlier ones left, with its outline as well as its fill.
struct Canvas {
    std::vector<std::uint32_t> px = std::vector<std::uint32_t>(kSide * kSide, 0);

    // Paints the shape with a one-pixel black outline around it (pixel centres tested).
    void Paint(const Shape& shape, std::uint32_t rgb) {
        // The whole mask is worked out first, because the outline pass needs to know about
        // neighbours to the right and below that a single pass would not have reached yet.
        std::vector<bool> in(kSide * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) in[y * kSide + x] = shape(x + 0.5, y + 0.5);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // The outline lies outside the shape, so the shape keeps its full size.
                if (in[y * kSide + x]) continue;
                bool edge = false;
                for (int dy = -1; dy <= 1 && !edge; ++dy)
                    for (int dx = -1; dx <= 1 && !edge; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // Diagonal neighbours count too. Neighbours beyond the canvas count as
                        // empty, so a shape that touches the border is cut off there without an
                        // outline.
                        edge = nx >= 0 && ny >= 0 && nx < kSide && ny < kSide && in[ny * kSide + nx];
                    }
                if (edge) px[y * kSide + x] = 0xFF000000u;
            }
        // The colour constants carry no alpha, so it is set to opaque here.
        for (int i = 0; i < kSide * kSide; ++i)
            if (in[i]) px[i] = 0xFF000000u | rgb;
    }
};

// ---- Shapes ---------------------------------------------------------------------------------------
Shape Polygon(std::vector<std::pair<double, double>> points) {
    // Even-odd test: a ray to the right of the point flips the answer at each edge it crosses. The
    // points are captured by value because the returned shape outlives this call.
    return [points](double x, double y) {
        bool inside = false;
        // j trails i by one and starts at the last point, so the closing edge is tested as well.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            // A horizontal edge fails the first test, so the division never meets a zero. In Arrow
            // at y = 10.5 the edges cross at x = 1 and x = 10.5: a point at x = 5.5 passes one of
            // them and is inside, one at x = 0.5 passes both and is outside.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
}
Shape Disc(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
// r is the middle of the band: r = 10 with width 3 covers distances 8.5 to 11.5 from the centre.
Shape Ring(double cx, double cy, double r, double width) {
    return [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        return d <= r + width / 2 && d >= r - width / 2;
    };
}
Shape Rect(double x0, double y0, double x1, double y1) {
    return [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}
Shape Segment(double x0, double y0, double x1, double y1, double width) {
    return [=](double x, double y) {
        const double dx = x1 - x0, dy = y1 - y0;
        // t is the place of the nearest point along the line, 0 at the first end and 1 at the
        // second. Clamping it gives the segment round ends that reach width / 2 past its end
        // points. The two end points must differ, or this divides by zero.
        double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2;
    };
}
// Painting parts as one union puts the outline around the joint silhouette; painting them one by
// one would draw black lines where they meet.
Shape Union(std::vector<Shape> parts) {
    return [parts](double x, double y) {
        for (const Shape& part : parts)
            if (part(x, y)) return true;
        return false;
    };
}
// What is cut away is outside the shape, so Paint outlines holes on their inner side too.
Shape Minus(Shape a, Shape b) {
    return [a, b](double x, double y) { return a(x, y) && !b(x, y); };
}
// An arc of a ring from angle a0 to a1 (radians, clockwise on screen).
Shape Arc(double cx, double cy, double r, double width, double a0, double a1) {
    return [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        if (d > r + width / 2 || d < r - width / 2) return false;
        // The angle is measured from a0 and brought up to 0 or more. Starts beyond a full turn may
        // need several rounds: with a0 = 8/3 pi, a point at -pi gives -11/3 pi and is raised
        // twice, to 1/3 pi. Nothing brings a large angle down, so a0 must not be negative.
        double a = std::atan2(y - cy, x - cx) - a0;
        while (a < 0) a += 2 * kPi;
        return a <= a1 - a0;
    };
}
// The point is mapped back into the shape's own space, so the shape itself stays unchanged and its
// line widths scale with it. k must not be 0.
Shape Scaled(Shape s, double ox, double oy, double k) {
    return [=](double x, double y) { return s((x - ox) / k, (y - oy) / k); };
}

// ---- Pieces ---------------------------------------------------------------------------------------
constexpr std::uint32_t kWhite = 0xF4F4F0, kGreen = 0x3CD048, kRed = 0xE03028, kYellow = 0xF0C828,
                        kBlue = 0x4C8CF0, kGrey = 0x9098A0, kBrown = 0xA87838;

// Scaling is about the canvas corner, so the tip moves only from (1, 1) to (0.8, 0.8) at scale
// 0.8, and the hot spot (1, 1) serves all the sizes used here.
Shape Arrow(double scale = 1.0) {
    return Scaled(Polygon({{1, 1}, {1, 21}, {6, 16.5}, {9.5, 24.5}, {12.5, 23.2}, {9, 15.5}, {15.5, 15.5}}), 0, 0, scale);
}
// The bar ends at 0.7 r on both axes, about 0.99 r from the centre, so it meets the middle of the
// ring's band.
Shape Cant(double cx, double cy, double r) {
    return Union({Ring(cx, cy, r, r / 3.2), Segment(cx - r * 0.7, cy - r * 0.7, cx + r * 0.7, cy + r * 0.7, r / 3.2)});
}
// The arms start at a fixed distance from the canvas edge and end 2 inside the ring's radius, so
// they get shorter as r grows: the top arm spans y 3 to 10 for r = 8, and 3 to 8 for r = 10. The
// last square covers the four centre pixels.
Shape Crosshair(double r) {
    return Union({Ring(16, 16, r, 2), Rect(15, 3, 17, 16 - r + 2), Rect(15, 16 + r - 2, 17, 29),
                  Rect(3, 15, 16 - r + 2, 17), Rect(16 + r - 2, 15, 29, 17), Rect(15.2, 15.2, 16.8, 16.8)});
}
// lift moves only the top of the first finger; its foot stays at 16, joined to the palm. y grows
// downwards, so a lift of 1.5 makes the finger one pixel row shorter.
Shape Hand(double lift) {
    return Union({Rect(9, 2 + lift, 12.5, 16), Rect(13, 8, 16, 16), Rect(16.5, 9, 19.5, 17), Rect(20, 11, 23, 18),
                  Polygon({{9, 14}, {23, 14}, {22, 26}, {11, 26}, {5, 17}, {7, 15}})});
}
// The badges that tell the action, drawn in a 14 x 14 box whose top left is (x, y).
Shape Badge(const std::string& action, double x, double y) {
    // The badges are written in 16 x 16 coordinates and shrunk by 0.875: with x = 15, canvas
    // position 22 maps to (22 - 15) / 0.875 = 8, the middle. x and y are held by reference here,
    // but Scaled copies them, so the returned shape does not depend on this call.
    auto at = [&](Shape s) { return Scaled(std::move(s), x, y, 14.0 / 16.0); };
    if (action == "assign_to_general") {
        std::vector<std::pair<double, double>> star;
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart, alternating between radius 7.5 and 3.2. The first
            // points straight up, at (8, 1).
            const double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 3.2 : 7.5;
            star.push_back({8 + r * std::cos(a), 8.5 + r * std::sin(a)});
        }
        return at(Polygon(star));
    }
    if (action == "attack_pos") return at(Union({Ring(8, 8, 5, 2), Rect(7, 0, 9, 16), Rect(0, 7, 16, 9)}));
    if (action == "attack_zone") return at(Union({Minus(Rect(1, 1, 15, 15), Rect(3, 3, 13, 13)), Ring(8, 8, 3, 2)}));
    if (action == "call_level_bombing" || action == "call_tactical_bombing") {
        Shape bomb = Union({Disc(8, 9, 4.5), Polygon({{5, 3}, {11, 3}, {8, 7}}), Rect(7, 2, 9, 6)});
        // Both bombing badges get the same grey from BadgeColour, so this bar is what tells them
        // apart.
        if (action == "call_tactical_bombing") bomb = Union({bomb, Segment(1, 15, 15, 15, 1.8)});
        return at(bomb);
    }
    if (action == "climb_transport") return at(Union({Polygon({{8, 1}, {15, 8}, {11, 8}, {11, 15}, {5, 15}, {5, 8}, {1, 8}})}));
    if (action == "defend_zone") return at(Polygon({{2, 2}, {14, 2}, {14, 8}, {8, 15}, {2, 8}}));
    if (action == "enter_building" || action == "exit_building") {
        Shape house = Minus(Union({Polygon({{8, 1}, {16, 8}, {0, 8}}), Rect(2, 8, 14, 15)}), Rect(6.5, 10, 9.5, 15));
        if (action == "exit_building") house = Union({house, Polygon({{9, 12}, {15, 12}, {15, 9}, {16, 13}, {15, 16}, {15, 14}, {9, 14}})});
        return at(house);
    }
    // The arc runs clockwise from the right, through the bottom, to 36 degrees past the left,
    // which leaves the hook open at the top.
    if (action == "hook_cannon") return at(Union({Rect(7, 1, 9, 9), Arc(8, 10, 4, 2, 0, kPi * 1.2), Disc(8, 2, 2)}));
    if (action == "lay_mine" || action == "sweep_mine") {
        Shape mine = Union({Polygon({{2, 12}, {14, 12}, {12, 8}, {4, 8}}), Rect(7, 5, 9, 8)});
        if (action == "sweep_mine") mine = Union({mine, Segment(2, 2, 14, 4, 1.8)});
        return at(mine);
    }
    if (action == "move_zone")
        return at(Union({Rect(7, 2, 9, 14), Rect(2, 7, 14, 9), Polygon({{8, 0}, {11, 3}, {5, 3}}),
                         Polygon({{8, 16}, {11, 13}, {5, 13}}), Polygon({{0, 8}, {3, 5}, {3, 11}}),
                         Polygon({{16, 8}, {13, 5}, {13, 11}})}));
    if (action == "supply") return at(Union({Rect(2, 4, 14, 14), Rect(1, 3, 15, 5)}));
    if (action == "repair") return at(Union({Segment(3, 13, 11, 5, 2.5), Minus(Disc(11.5, 4.5, 4), Rect(10.5, 0, 12.5, 5))}));
    if (action == "heal") return at(Union({Rect(6, 1, 10, 15), Rect(1, 6, 15, 10)}));
    // An action without a drawing of its own gets a plain disc instead of an error.
    return at(Disc(8, 8, 6));
}
std::uint32_t BadgeColour(const std::string& action) {
    if (action == "heal") return kRed;
    if (action == "supply" || action == "hook_cannon") return kBrown;
    if (action == "assign_to_general") return kYellow;
    // Matched by part of the name, so a new action whose name contains "mine" or "bombing" turns
    // grey as well.
    if (action.find("bombing") != std::string::npos || action.find("mine") != std::string::npos) return kGrey;
    if (action == "defend_zone" || action == "climb_transport") return kBlue;
    return kGreen;
}
// Each channel is scaled on its own and rounded down: kRed 0xE03028 at 75 percent becomes
// 0xA8241E. percent must stay within 0 to 100, or a channel can spill into the next one.
std::uint32_t Dim(std::uint32_t rgb, int percent) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) out |= ((rgb >> shift & 0xFF) * static_cast<std::uint32_t>(percent) / 100) << shift;
    return out;
}

// ---- Cursors --------------------------------------------------------------------------------------
struct Design {
    // Path relative to the output folder, subfolders included.
    std::string file;
    Platform::AniCursor cursor;
};

Platform::AniFrame Frame(const Canvas& canvas, int hotX, int hotY) {
    return Platform::AniFrame{kSide, kSide, hotX, hotY, canvas.px};
}

// sequence names the frame shown at each step, and rates gives each step its duration. An empty
// sequence plays the frames once in order.
Platform::AniCursor Animated(std::vector<Platform::AniFrame> frames, std::vector<std::uint32_t> rates,
                             std::vector<std::uint32_t> sequence = {}) {
    Platform::AniCursor cursor;
    // Must run before frames is moved from, since it needs their count.
    if (sequence.empty())
        for (std::uint32_t i = 0; i < frames.size(); ++i) sequence.push_back(i);
    cursor.frames = std::move(frames);
    cursor.defaultRate = rates.empty() ? 10 : rates[0];
    cursor.sequence = std::move(sequence);
    // A rate list that does not match the steps one for one is replaced by its first rate for
    // every step: eight frames with {4} get eight 4s. The count comes from cursor.sequence because
    // the parameter has been moved from.
    cursor.rates = rates.size() == cursor.sequence.size() ? rates
                                                          : std::vector<std::uint32_t>(cursor.sequence.size(), cursor.defaultRate);
    return cursor;
}

Platform::AniCursor ArrowCursor(std::uint32_t colour, int glintFrames) {
    std::vector<Platform::AniFrame> frames;
    for (int f = 0; f < glintFrames; ++f) {
        Canvas c;
        c.Paint(Arrow(), colour);
        // The glint slides down the left edge by 4 per frame: y 4 to 6, 8 to 10, 12 to 14, 16 to
        // 18.
        if (glintFrames > 1) c.Paint(Segment(2.5, 4 + f * 4, 2.5, 6 + f * 4, 1), 0xFFFFFF);
        frames.push_back(Frame(c, 1, 1));
    }
    // The long first step makes the glint pause before it runs again. The four rates belong to
    // four glint frames; with another number above 1, Animated would fall back to 40 for every
    // step.
    return Animated(std::move(frames), glintFrames > 1 ? std::vector<std::uint32_t>{40, 4, 4, 4} : std::vector<std::uint32_t>{10});
}

Platform::AniCursor CrosshairCursor(std::uint32_t colour) {
    std::vector<Platform::AniFrame> frames;
    for (double r : {8.0, 9.0, 10.0}) {
        Canvas c;
        c.Paint(Crosshair(r), colour);
        frames.push_back(Frame(c, 16, 16));
    }
    // Playing 0, 1, 2, 1 makes the ring swell and shrink evenly without storing the middle frame
    // twice.
    return Animated(std::move(frames), {6, 6, 6, 6}, {0, 1, 2, 1});
}

Platform::AniCursor CantCursor() {
    std::vector<Platform::AniFrame> frames;
    // Full red for 20, then darker for 10.
    for (int percent : {100, 75}) {
        Canvas c;
        c.Paint(Cant(16, 16, 11), Dim(kRed, percent));
        frames.push_back(Frame(c, 16, 16));
    }
    return Animated(std::move(frames), {20, 10});
}

Platform::AniCursor ActionCursor(const std::string& action, bool can) {
    std::vector<Platform::AniFrame> frames;
    // An allowed action pulses through three brightness levels; a refused one is a single still
    // frame.
    const std::vector<int> pulse = can ? std::vector<int>{100, 85, 70} : std::vector<int>{100};
    for (int percent : pulse) {
        Canvas c;
        c.Paint(Arrow(0.8), kWhite);
        c.Paint(Badge(action, 15, 15), Dim(BadgeColour(action), percent));
        // Painted last so that it lies over the badge. (22, 22) is the middle of the badge's box,
        // 15 + 7, and the ring's outer edge at 31.25 still fits the canvas.
        if (!can) c.Paint(Cant(22, 22, 8), kRed);
        frames.push_back(Frame(c, 1, 1));
    }
    if (can) return Animated(std::move(frames), {12, 6, 6, 6}, {0, 1, 2, 1});
    return Animated(std::move(frames), {10});
}

std::vector<Design> Designs() {
    std::vector<Design> out;
    auto add = [&](std::string file, Platform::AniCursor cursor) { out.push_back({std::move(file), std::move(cursor)}); };
    const std::string rts = "RTS/Textures/Interface/Cursor Icons/";
    const std::string man = "MAN/Textures/Interface/Cursor Icons/";

    add(rts + "rts_interface.ani", ArrowCursor(kWhite, 1));
    add(rts + "rts_attack.ani", CrosshairCursor(kRed));
    {
        std::vector<Platform::AniFrame> frames;
        // The hot spot (10, 2) is the fingertip of the unlifted hand and stays put while the
        // finger moves.
        for (double lift : {0.0, 1.5}) {
            Canvas c;
            c.Paint(Hand(lift), kWhite);
            frames.push_back(Frame(c, 10, 2));
        }
        add(rts + "rts_interact.ani", Animated(std::move(frames), {18, 9}));
    }
    {
        std::vector<Platform::AniFrame> frames;
        // The largest ring reaches 23 + 7 = 30, which leaves the last pixel for its outline.
        for (double r : {2.0, 4.0, 6.0}) {
            Canvas c;
            c.Paint(Arrow(), kWhite);
            c.Paint(Ring(23, 23, r, 2), kGreen);
            frames.push_back(Frame(c, 1, 1));
        }
        add(rts + "rts_goto.ani", Animated(std::move(frames), {8, 8, 8}));
    }
    {
        Canvas c;
        c.Paint(Arrow(0.8), kWhite);
        c.Paint(Cant(22, 22, 8), kRed);
        add(rts + "rts_prohibit.ani", Animated({Frame(c, 1, 1)}, {10}));
    }
    {
        Canvas c;
        c.Paint(Minus(Rect(14, 14, 30, 30), Rect(16.5, 16.5, 27.5, 27.5)), kYellow);
        // At 0.7 the arrow's right edge is at 10.85, clear of the yellow frame that starts at 14.
        c.Paint(Arrow(0.7), kWhite);
        add(rts + "rts_minimap.ani", Animated({Frame(c, 1, 1)}, {10}));
    }
    add(rts + "rts_default.ani", ArrowCursor(kWhite, 4));
    {
        std::vector<Platform::AniFrame> frames;
        for (int f = 0; f < 6; ++f) {
            const double a = f * kPi / 3;
            Canvas c;
            // Two arcs of 126 degrees, half a turn apart, advance by 60 degrees per frame.
            c.Paint(Union({Arc(16, 16, 10, 3, a, a + kPi * 0.7), Arc(16, 16, 10, 3, a + kPi, a + kPi * 1.7)}), kWhite);
            c.Paint(Disc(16, 16, 2), kYellow);
            frames.push_back(Frame(c, 16, 16));
        }
        add(rts + "rts_rotation.ani", Animated(std::move(frames), {5}));
    }
    for (const auto& [file, colour] : {std::pair{"rts_friendly_unit.ani", kGreen}, std::pair{"rts_enemy_unit.ani", kRed}}) {
        std::vector<Platform::AniFrame> frames;
        for (double r : {5.0, 6.0}) {
            Canvas c;
            c.Paint(Arrow(0.8), kWhite);
            c.Paint(Ring(22, 22, r, 2.5), colour);
            frames.push_back(Frame(c, 1, 1));
        }
        add(rts + file, Animated(std::move(frames), {15, 15}));
    }
    {
        std::vector<Platform::AniFrame> frames;
        for (int f = 0; f < 4; ++f) {
            Canvas c;
            // The border is three pixels wide, cut into diagonal dashes 4 on and 4 off. Each frame
            // shifts them by 2, so four frames make one period of 8 and the loop closes without a
            // jump. The pixel centred on (4.5, 10.5) has sums 15, 17, 19, 21, and so goes off, on,
            // on, off.
            c.Paint([f](double x, double y) {
                const bool border = (x < 6 || x > 26 || y < 6 || y > 26) && x > 3 && x < 29 && y > 3 && y < 29;
                return border && static_cast<int>(x + y + f * 2) / 4 % 2 == 0;
            }, kWhite);
            c.Paint(Union({Rect(15, 11, 17, 21), Rect(11, 15, 21, 17)}), kWhite);
            frames.push_back(Frame(c, 16, 16));
        }
        add(rts + "rts_selection_square.ani", Animated(std::move(frames), {6}));
    }
    {
        Canvas c;
        c.Paint(Union({Disc(10, 19, 6.5), Disc(22, 19, 6.5), Rect(8, 8, 12, 15), Rect(20, 8, 24, 15), Rect(12, 15, 20, 19)}), kGrey);
        // A second Paint, so that the lenses get their own black rims inside the grey body.
        c.Paint(Union({Disc(10, 19, 3), Disc(22, 19, 3)}), kBlue);
        add(rts + "rts_binoculars.ani", Animated({Frame(c, 16, 16)}, {10}));
    }
    add(rts + "rts_cant_do_action.ani", CantCursor());
    // Each name serves as part of the file name and as the key for Badge and BadgeColour, so the
    // spelling must agree in all three: "heal" gives rts_can_heal.ani and rts_cant_heal.ani with
    // the red cross.
    for (const char* action : {"assign_to_general", "attack_pos", "attack_zone", "call_level_bombing", "call_tactical_bombing",
                               "climb_transport", "defend_zone", "enter_building", "hook_cannon", "lay_mine", "move_zone",
                               "sweep_mine", "supply", "repair", "heal", "exit_building"}) {
        add(rts + "rts_can_" + action + ".ani", ActionCursor(action, true));
        add(rts + "rts_cant_" + action + ".ani", ActionCursor(action, false));
    }
    add(man + "man_interface.ani", ArrowCursor(kYellow, 1));
    {
        std::vector<Platform::AniFrame> frames;
        for (int f = 0; f < 8; ++f) {
            const double a = f * kPi / 4;
            Canvas c;
            c.Paint(Ring(16, 16, 10, 3), kGrey);
            // Same radius and width as the grey ring, so the white quarter covers it exactly;
            // eight steps of 45 degrees complete the turn.
            c.Paint(Arc(16, 16, 10, 3, a, a + kPi / 2), kWhite);
            frames.push_back(Frame(c, 16, 16));
        }
        add(man + "man_loading.ani", Animated(std::move(frames), {4}));
    }
    return out;
}

constexpr const char* kUsage =
    "usage: zrhab-cursorgen [--force] FOLDER\n"
    "Writes the game's animated cursors under FOLDER/RTS/Textures/Interface/Cursor Icons and\n"
    "FOLDER/MAN/Textures/Interface/Cursor Icons. An existing file is kept unless --force is given,\n"
    "which replaces it. stdout gets a summary line and a line for each file replaced or kept.\n"
    "Exit codes: 0 done, 1 failed, 2 bad command line.\n";

}  // namespace

int main(int argc, char** argv) {
    // Must come before PlainArguments, which refuses every option, "--force" included.
    const bool force = toolcli::TakeForce(&argc, argv);
    std::vector<std::string> args;
    if (const int code = toolcli::PlainArguments(argc, argv, "zrhab-cursorgen", kUsage, 1, &args); code != toolcli::kGoOn)
        return code;
    // Its destructor removes the staging folder, so each early return below leaves the files
    // already in the output folder as they were.
    toolcli::COutputFolder output("zrhab-cursorgen", args[0], force);
    if (!output.Begin()) return toolcli::kExitFailed;
    const std::filesystem::path root = output.Stage();
    for (const Design& design : Designs()) {
        const std::filesystem::path path = root / design.file;
        std::error_code ec;
        // The result is not looked at here; without the folder, the file below cannot be opened
        // and the write is reported as failed.
        std::filesystem::create_directories(path.parent_path(), ec);
        const std::vector<std::uint8_t> bytes = Platform::WriteAniCursor(design.cursor);
        // The game's reader is the validator: a cursor it would refuse is never shipped.
        Platform::AniCursor check;
        std::string why;
        // One refused cursor ends the whole run, before Commit has placed a single file.
        if (!Platform::ParseAniCursor(bytes.data(), bytes.size(), &check, &why)) {
            std::fprintf(stderr, "zrhab-cursorgen: %s would be refused: %s\n", design.file.c_str(), why.c_str());
            return toolcli::kExitFailed;
        }
        // Commit places every regular file it finds in the staging folder, so this name must be
        // gone by then: either the rename succeeds or the run ends.
        const std::filesystem::path temporary = path.string() + ".tmp";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // Flushing brings a full disk to light here; the destructor would close the file
            // without reporting it. The block then closes the file before the rename.
            if (!file.flush()) {
                std::fprintf(stderr, "zrhab-cursorgen: cannot write %s\n", temporary.c_str());
                return toolcli::kExitFailed;
            }
        }
        std::filesystem::rename(temporary, path, ec);
        if (ec) {
            std::fprintf(stderr, "zrhab-cursorgen: cannot rename %s: %s\n", temporary.c_str(), ec.message().c_str());
            return toolcli::kExitFailed;
        }
    }
    // Files kept for want of "--force" still count as success; a file that could not be placed, or
    // a summary that did not reach stdout, gives 1.
    return output.Commit() ? toolcli::kExitOk : toolcli::kExitFailed;
}
