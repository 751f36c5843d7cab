// Independent answers for the terrain's ray tests, written from the height-field convention alone:
// samples stored row by row, world x along the rows, world z along a row, one sample per world unit,
// each cell split on its diagonal from (row r + 1, column c) to (row r, column c + 1).
// - Height: the two-triangle interpolation, -1 off the field.
// - Bisect: a fine march to the first point at or below the ground, then bisection.
// - Traverse: the exact first crossing, cell by cell and triangle by triangle (the benchmark's
//   reference too).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace terrainref {

struct Vec {
    double x = 0, y = 0, z = 0;
};

struct Field {
    std::vector<std::uint16_t> samples;  // rowCount rows of rowLength
    int rowLength = 0;
    int rowCount = 0;
    double yScale = 0.02;

    double Raw(int r, int c) const { return samples[std::size_t(r) * std::size_t(rowLength) + std::size_t(c)]; }

    double Height(double x, double z) const {
        if (!(x >= 0.0) || !(z >= 0.0)) return -1.0;
        const double rf = std::floor(x), cf = std::floor(z);
        if (rf > rowCount - 2 || cf > rowLength - 2) return -1.0;
        const int r = int(rf), c = int(cf);
        const double fx = x - r, fz = z - c;
        const double h00 = Raw(r, c) * yScale, h01 = Raw(r, c + 1) * yScale;
        const double h10 = Raw(r + 1, c) * yScale, h11 = Raw(r + 1, c + 1) * yScale;
        if (fz < 1.0 - fx) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
        return h11 + (1.0 - fx) * (h01 - h11) + (1.0 - fz) * (h10 - h11);
    }
};

inline Vec At(const Vec& o, const Vec& d, double t) { return {o.x + d.x * t, o.y + d.y * t, o.z + d.z * t}; }

inline Vec Normalised(Vec d) {
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return {d.x / len, d.y / len, d.z / len};
}

// Parameter range [t0, t1] in which the ray lies over the field (x in [0, rowCount - 1), z in
// [0, rowLength - 1)); false when it never does.
inline bool OverField(const Field& f, const Vec& o, const Vec& d, double* t0, double* t1) {
    double lo = 0.0, hi = std::numeric_limits<double>::infinity();
    auto slab = [&](double origin, double dir, double extent) {
        if (std::fabs(dir) < 1e-12) return origin >= 0.0 && origin < extent;
        double a = (0.0 - origin) / dir, b = (extent - origin) / dir;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
        return lo <= hi;
    };
    if (!slab(o.x, d.x, f.rowCount - 1.0) || !slab(o.z, d.z, f.rowLength - 1.0)) return false;
    *t0 = lo;
    *t1 = hi;
    return true;
}

// The ray is at or below the ground at t.
inline bool Below(const Field& f, const Vec& o, const Vec& d, double t) {
    const Vec p = At(o, d, t);
    const double h = f.Height(p.x, p.z);
    return h >= 0.0 && h >= p.y;
}

// First crossing by a march of `fine` and 60 bisections; d normalised. The parameter t, or -1.
inline double Bisect(const Field& f, const Vec& o, const Vec& d, double maxDistance, double fine = 0.01) {
    double t0, t1;
    if (!OverField(f, o, d, &t0, &t1)) return -1.0;
    t1 = std::min(t1, maxDistance + 1.0);
    if (t0 > t1) return -1.0;
    if (Below(f, o, d, t0)) return t0;
    double above = t0;
    for (double t = t0 + fine; t <= t1; t += fine) {
        if (!Below(f, o, d, t)) {
            above = t;
            continue;
        }
        double below = t;
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (above + below);
            (Below(f, o, d, mid) ? below : above) = mid;
        }
        return below;
    }
    return -1.0;
}

// The ray stays at or below the ground over [t, t + length] (sampled finely): a crossing that a march
// with steps of up to `length` cannot step over.
inline bool StaysBelow(const Field& f, const Vec& o, const Vec& d, double t, double length) {
    for (double s = 0.0; s <= length; s += 0.005) {
        if (!Below(f, o, d, t + s + 1e-7)) return false;
    }
    return true;
}

// Exact first crossing: cell by cell along the ray, each cell split at its diagonal into its two
// triangles, where ground and ray are both linear in t. The parameter t, or -1.
inline double Traverse(const Field& f, const Vec& o, const Vec& d, double maxDistance) {
    double tStart, tEnd;
    if (!OverField(f, o, d, &tStart, &tEnd)) return -1.0;
    tEnd = std::min(tEnd, maxDistance);
    if (tStart > tEnd) return -1.0;
    const double eps = 1e-9;
    Vec p = At(o, d, tStart);
    int r = std::clamp(int(std::floor(p.x)), 0, f.rowCount - 2);
    int c = std::clamp(int(std::floor(p.z)), 0, f.rowLength - 2);
    const int stepR = d.x > 0 ? 1 : -1, stepC = d.z > 0 ? 1 : -1;
    const double inf = std::numeric_limits<double>::infinity();
    double t = tStart;
    // The ray's height above the triangle's plane at t; the plane is the one of the triangle (upper
    // or lower) named, extended beyond the triangle.
    auto gap = [&](double tt, bool upper) {
        const Vec q = At(o, d, tt);
        const double fx = q.x - r, fz = q.z - c;
        const double h00 = f.Raw(r, c) * f.yScale, h01 = f.Raw(r, c + 1) * f.yScale;
        const double h10 = f.Raw(r + 1, c) * f.yScale, h11 = f.Raw(r + 1, c + 1) * f.yScale;
        const double g = upper ? h11 + (1.0 - fx) * (h01 - h11) + (1.0 - fz) * (h10 - h11)
                               : h00 + fx * (h10 - h00) + fz * (h01 - h00);
        return q.y - g;
    };
    // First root of the linear gap in [a, b] on one triangle.
    auto cross = [&](double a, double b, bool upper, double* hit) {
        if (b < a) return false;
        const double ga = gap(a, upper), gb = gap(b, upper);
        if (ga <= 0.0) {
            *hit = a;
            return true;
        }
        if (gb > 0.0) return false;
        *hit = a + (b - a) * ga / (ga - gb);
        return true;
    };
    while (t <= tEnd) {
        // Where the ray leaves this cell.
        const double tx = std::fabs(d.x) < 1e-12 ? inf : ((d.x > 0 ? r + 1 : r) - o.x) / d.x;
        const double tz = std::fabs(d.z) < 1e-12 ? inf : ((d.z > 0 ? c + 1 : c) - o.z) / d.z;
        const double tOut = std::min({tx, tz, tEnd});
        // Where it meets the diagonal fx + fz = 1.
        const double slope = d.x + d.z;
        double tDiag = inf;
        if (std::fabs(slope) > 1e-12) tDiag = (1.0 - (o.x - r) - (o.z - c)) / slope;
        const Vec start = At(o, d, t + eps);
        const bool startUpper = !((start.z - c) < 1.0 - (start.x - r));
        double hit;
        if (tDiag > t && tDiag < tOut) {
            if (cross(t, tDiag, startUpper, &hit) || cross(tDiag, tOut, !startUpper, &hit)) return hit;
        } else if (cross(t, tOut, startUpper, &hit)) {
            return hit;
        }
        if (tOut >= tEnd) break;
        t = tOut;
        if (tx <= tz) r += stepR;
        if (tz <= tx) c += stepC;
        if (r < 0 || r > f.rowCount - 2 || c < 0 || c > f.rowLength - 2) break;
    }
    return -1.0;
}

}  // namespace terrainref
