/*
 * Plans a map's road, writes and reads it as text, and measures distance to it. Planning runs a
 * shortest-path search over a coarse grid once along each map axis, smooths each result, cuts it
 * to its longest dry stretch and keeps the cheaper usable one, so a plan holds one road or none.
 * The text pair shares one line layout and the same point limit, so a change to one side needs the
 * same change in the other. No state is kept between calls.
 */
#include "tools/MapGen/Roads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "tools/MapGen/Noise.h"
#include "tools/MapGen/Trees.h"

namespace mapgen {

namespace {

// World units. PlanRoads narrows it on maps whose shorter side is under 100 samples.
constexpr float kRoadWidth = 5.0f;
// Height above the water a road keeps.
constexpr float kRoadShoreMargin = 1.0f;
// The longest polyline a path mesh holds.
constexpr std::size_t kMaxRoadPoints = 5001;

// The ids must stay within 0..15, or ParseRoadsText refuses the file written from them.
int RoadDetailId(Environment environment) {
    switch (environment) {
        case Environment::Desert:
        case Environment::Mediterranean: return 11;  // gravel
        case Environment::Jungle: return 13;         // red earth
        default: return 3;                           // dirt
    }
}

// An infinite cost with no points means that the axis gave no route.
struct T_Route {
    float cost = std::numeric_limits<float>::infinity();
    std::vector<T_RoadPoint> points;
};

// The cheapest line across the map along one axis: stations every `step` cells along it, candidate
// positions every `step / 4` across, turns of at most 45 degrees between stations.
T_Route CheapestRoute(const T_MapPlan& plan, const T_MapData& map, bool alongColumns) {
    T_Route route;
    const int along = alongColumns ? map.columns : map.rows;
    const int across = alongColumns ? map.rows : map.columns;
    const int margin = std::min(4, std::min(along, across) / 8);
    const int step = std::max(1, (along - 1) / 32);
    const int quarter = std::max(1, step / 4);
    // With 513 samples each way: margin 4, step 16, quarter 4, so 504 / 16 + 1 = 32 stations and
    // 504 / 4 + 1 = 127 lanes. The division rounds down, so the last station stands at 4 + 31 * 16
    // = 500, short of the far margin.
    const int stations = (along - 1 - 2 * margin) / step + 1;
    const int lanes = (across - 1 - 2 * margin) / quarter + 1;
    if (stations < 2 || lanes < 1) return route;
    // Lanes a road may shift between two stations: 16 / 4 = 4 lanes is 16 cells sideways for 16
    // forward, the 45 degree limit.
    const int reach = std::max(1, step / quarter);
    const float water = static_cast<float>(plan.waterHeight);
    const std::uint32_t seed = plan.seed ^ 0x0AD5u;

    // Turns a station and lane into world coordinates. This is the one place where the two axes
    // swap; the search itself works on station and lane alone.
    auto position = [&](int s, int l, float* x, float* z) {
        const float a = static_cast<float>(margin + s * step);
        const float b = static_cast<float>(margin + l * quarter);
        *x = alongColumns ? b : a;
        *z = alongColumns ? a : b;
    };
    std::vector<float> height(static_cast<std::size_t>(stations) * lanes);
    std::vector<float> own(height.size());
    for (int s = 0; s < stations; ++s) {
        for (int l = 0; l < lanes; ++l) {
            float x, z;
            position(s, l, &x, &z);
            const float h = GroundHeight(map, x, z);
            const float slope = GroundSlope(map, x, z);
            // Slope counts squared: 0.1 adds 0.4 but 0.5 adds 10. The noise adds roughly 0 to 6,
            // so on nearly level ground it decides the line and the road wanders instead of
            // running straight.
            float c = 40.0f * slope * slope + 3.0f * (Fbm(x / 60.0f, z / 60.0f, seed, 2) + 1.0f);
            // A large but finite price: a route crosses water only where going round is impossible
            // or dearer still, and a map split by water still yields a line whose dry part can be
            // used.
            if (plan.water && h < water + kRoadShoreMargin) c += 10000.0f;
            height[static_cast<std::size_t>(s) * lanes + l] = h;
            own[static_cast<std::size_t>(s) * lanes + l] = c;
        }
    }
    // Holds, for each lane, the cheapest total to reach the current station; the first station
    // costs only its own ground. The lane each total came from is kept in `from`, where -1 marks
    // the start.
    std::vector<float> best(own.begin(), own.begin() + lanes);
    std::vector<int> from(height.size(), -1);
    for (int s = 1; s < stations; ++s) {
        std::vector<float> next(static_cast<std::size_t>(lanes), std::numeric_limits<float>::infinity());
        for (int l = 0; l < lanes; ++l) {
            const std::size_t here = static_cast<std::size_t>(s) * lanes + l;
            for (int p = std::max(0, l - reach); p <= std::min(lanes - 1, l + reach); ++p) {
                const std::size_t there = static_cast<std::size_t>(s - 1) * lanes + p;
                const float turn = static_cast<float>(l - p);
                // The squared turn favours gradual bends: one shift of 4 lanes costs 8, two shifts
                // of 2 cost 4 together. Height change is charged apart from slope because it
                // covers the whole step, not just the ground at the station.
                const float c = best[p] + own[here] + 4.0f * std::fabs(height[here] - height[there]) + 0.5f * turn * turn;
                // Ties keep the lowest lane, so the choice never depends on anything but the costs.
                if (c < next[l]) {
                    next[l] = c;
                    from[here] = p;
                }
            }
        }
        best.swap(next);
    }
    int lane = static_cast<int>(std::min_element(best.begin(), best.end()) - best.begin());
    // The mean per station, so that the two axes compare fairly on a map that is not square. It
    // still includes any water crossed, as the cut to dry ground comes later.
    route.cost = best[lane] / static_cast<float>(stations);
    std::vector<T_RoadPoint> points(static_cast<std::size_t>(stations));
    // Walks back from the cheapest end. A station's position must be stored before `lane` moves on
    // to its predecessor.
    for (int s = stations - 1; s >= 0; --s) {
        position(s, lane, &points[s].x, &points[s].z);
        if (s > 0) lane = from[static_cast<std::size_t>(s) * lanes + lane];
    }
    // One round of corner cutting: bends become curves, the ends stay.
    std::vector<T_RoadPoint> smooth;
    smooth.push_back(points.front());
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const T_RoadPoint& a = points[i];
        const T_RoadPoint& b = points[i + 1];
        // Each segment gives points at a quarter and three quarters of its length, except that the
        // first lacks the former and the last the latter. So n stations become 2n - 2 points: 32
        // give 62.
        if (i > 0) smooth.push_back({0.75f * a.x + 0.25f * b.x, 0.75f * a.z + 0.25f * b.z, 0, 1});
        if (i + 2 < points.size()) smooth.push_back({0.25f * a.x + 0.75f * b.x, 0.25f * a.z + 0.75f * b.z, 0, 1});
    }
    smooth.push_back(points.back());
    // The longest dry stretch is the road.
    std::size_t bestBegin = 0, bestEnd = 0, begin = 0;
    // Runs one past the end, where `dry` is false, so that a stretch reaching the last point is
    // closed too. Length is counted in points, and the first of equal stretches wins. The smoothed
    // points are tested because corner cutting has moved them off the stations.
    for (std::size_t i = 0; i <= smooth.size(); ++i) {
        const bool dry = i < smooth.size() &&
                         (!plan.water || GroundHeight(map, smooth[i].x, smooth[i].z) >= water + kRoadShoreMargin);
        if (!dry) {
            if (i - begin > bestEnd - bestBegin) {
                bestBegin = begin;
                bestEnd = i;
            }
            begin = i + 1;
        }
    }
    route.points.assign(smooth.begin() + static_cast<std::ptrdiff_t>(bestBegin),
                        smooth.begin() + static_cast<std::ptrdiff_t>(bestEnd));
    if (route.points.size() > kMaxRoadPoints) route.points.resize(kMaxRoadPoints);
    // A shorter side of 64 samples gives 0.05 * 64 = 3.2.
    const float width = std::min(kRoadWidth, 0.05f * static_cast<float>(std::min(map.rows, map.columns)));
    for (T_RoadPoint& p : route.points) {
        p.width = width;
        p.opacity = 1.0f;
    }
    return route;
}

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

std::vector<T_Road> PlanRoads(const T_MapPlan& plan, const T_MapData& map) {
    std::vector<T_Road> roads;
    T_Route a = CheapestRoute(plan, map, false);
    T_Route b = CheapestRoute(plan, map, true);
    // Fewer than two points rules a route out whatever its cost; on equal cost the route along the
    // rows wins.
    T_Route& best = b.points.size() >= 2 && (a.points.size() < 2 || b.cost < a.cost) ? b : a;
    if (best.points.size() < 2) return roads;
    T_Road road;
    road.detailId = RoadDetailId(plan.environment);
    road.points = std::move(best.points);
    roads.push_back(std::move(road));
    return roads;
}

// Coordinates are rounded to two decimals, so roads read back can differ slightly from those
// planned.
std::string RoadsFileText(const T_MapPlan& plan, const std::vector<T_Road>& roads) {
    std::string text;
    char line[160];
    std::snprintf(line, sizeof line, "# map %d (%s): x z width opacity, world units\n", plan.number,
                  EnvironmentName(plan.environment));
    text += line;
    std::snprintf(line, sizeof line, "ROADS %zu\n", roads.size());
    text += line;
    for (const T_Road& road : roads) {
        std::snprintf(line, sizeof line, "ROAD %zu %d\n", road.points.size(), road.detailId);
        text += line;
        for (const T_RoadPoint& p : road.points) {
            std::snprintf(line, sizeof line, "%.2f %.2f %.2f %.2f\n", p.x, p.z, p.width, p.opacity);
            text += line;
        }
    }
    return text;
}

// Works strictly line by line and stops at the first error. `why` may be null; `roads` may not,
// and it is replaced only once the whole text has been accepted.
bool ParseRoadsText(const std::string& text, std::vector<T_Road>* roads, std::string* why) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& reason) {
        if (why) *why = "line " + std::to_string(number) + ": " + reason;
        return false;
    };
    // The next line that is neither blank nor a comment.
    auto next = [&]() {
        while (std::getline(in, line)) {
            ++number;
            // Without this, an empty line ending in CR LF would count as content.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos && line[first] != '#') return true;
        }
        // At the end of the text the count moves one further, so an error about a missing line
        // names the line after the last.
        ++number;
        return false;
    };
    std::vector<T_Road> read;
    if (!next()) return fail("no ROADS line");
    std::istringstream head(line);
    std::string word;
    long long count = -1;
    std::string rest;
    // Reading into `rest` succeeds only when something follows the expected values, which makes
    // extra words an error. A count of 0 is valid and gives an empty list.
    if (!(head >> word >> count) || word != "ROADS" || count < 0 || count > 1000 || (head >> rest))
        return fail("expected \"ROADS count\"");
    for (long long r = 0; r < count; ++r) {
        if (!next()) return fail("missing ROAD line");
        std::istringstream road(line);
        long long points = -1, id = -1;
        if (!(road >> word >> points >> id) || word != "ROAD" || (road >> rest))
            return fail("expected \"ROAD points detail-id\"");
        if (points < 2 || points > static_cast<long long>(kMaxRoadPoints)) return fail("a road has 2..5001 points");
        if (id < 0 || id > 15) return fail("the detail id is 0..15");
        T_Road built;
        built.detailId = static_cast<int>(id);
        for (long long p = 0; p < points; ++p) {
            if (!next()) return fail("missing point");
            std::istringstream values(line);
            T_RoadPoint point;
            if (!(values >> point.x >> point.z >> point.width >> point.opacity) || (values >> rest))
                return fail("expected \"x z width opacity\"");
            // The finite test is needed beside the ranges: a NaN compares false with everything
            // and would pass them.
            if (!Finite(point.x) || !Finite(point.z) || !Finite(point.width) || !Finite(point.opacity) ||
                point.width <= 0.0f || point.opacity < 0.0f || point.opacity > 1.0f)
                return fail("a point needs finite numbers, a width above 0 and an opacity of 0..1");
            built.points.push_back(point);
        }
        read.push_back(std::move(built));
    }
    if (next()) return fail("text after the last road");
    *roads = std::move(read);
    return true;
}

// For a segment from (0, 0) to (10, 0) with widths 4 and 6, the point (5, 3) gives t = 0.5, a
// result of 9 and a half width of 2.5. Compare the result with the half width squared. Without any
// segment the half width is 0; `halfWidth` may be null.
float RoadDistanceSquared(const std::vector<T_Road>& roads, float x, float z, float* halfWidth) {
    float best = std::numeric_limits<float>::max();
    float half = 0.0f;
    for (const T_Road& road : roads) {
        for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
            const T_RoadPoint& a = road.points[i];
            const T_RoadPoint& b = road.points[i + 1];
            const float dx = b.x - a.x, dz = b.z - a.z;
            // This is the squared length. Two equal points make it 0, and t then stays 0 instead
            // of dividing by it.
            const float length = dx * dx + dz * dz;
            float t = length > 0.0f ? ((x - a.x) * dx + (z - a.z) * dz) / length : 0.0f;
            // Keeps the nearest point on the segment, so beyond an end the distance is to that
            // end.
            t = std::clamp(t, 0.0f, 1.0f);
            const float px = a.x + t * dx - x, pz = a.z + t * dz - z;
            const float d = px * px + pz * pz;
            if (d < best) {
                best = d;
                half = 0.5f * (a.width + t * (b.width - a.width));
            }
        }
    }
    if (halfWidth) *halfWidth = half;
    return best;
}

}  // namespace mapgen
