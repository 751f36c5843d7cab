/*
 * Grows a tree as lists of limbs and leaf cards from a recipe, a height and a seed. The trunk is
 * built first as a chain of points and radii; branches start at points along it, smaller branches
 * at points along those, and leaf cards are scattered along the outermost chains. Each chain is
 * cut into limbs that are appended to the skeleton, and a box is put round the result at the end.
 * One random generator is passed through the whole growth, so adding, dropping or moving a single
 * draw changes what is grown after it.
 */
#include "tools/TreeGen/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace treegen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegrees = kPi / 180.0f;

// Points and radii run in parallel, one radius per point. Whoever fills a chain must also set its
// length, since AlongChain measures shares against it.
struct T_Chain {
    std::vector<T_Vec3> points;
    std::vector<float> radii;
    float length = 0;
};

// The point and radius at share t of a chain's length.
void AlongChain(const T_Chain& chain, float t, T_Vec3* point, float* radius, T_Vec3* direction) {
    // A share outside 0 to 1 is held at the chain's ends, so a jittered position may be passed in.
    // With three pieces of length 2 and t = 0.5, want is 3: the first piece takes off 2 and the
    // point lies halfway along the second.
    float want = std::clamp(t, 0.0f, 1.0f) * chain.length;
    for (std::size_t i = 0; i + 1 < chain.points.size(); ++i) {
        const T_Vec3 d = chain.points[i + 1] - chain.points[i];
        const float l = Length(d);
        // The last piece takes whatever is left, so rounding in the summed lengths cannot run past
        // the end.
        if (want <= l || i + 2 == chain.points.size()) {
            const float f = l > 0 ? std::clamp(want / l, 0.0f, 1.0f) : 0.0f;
            *point = chain.points[i] + d * f;
            *radius = chain.radii[i] + (chain.radii[i + 1] - chain.radii[i]) * f;
            *direction = Normalised(d);
            return;
        }
        want -= l;
    }
    *point = chain.points.front();
    *radius = chain.radii.front();
    *direction = {0, 1, 0};
}

void AddChain(const T_Chain& chain, int level, T_Skeleton* s) {
    float along = 0;
    for (std::size_t i = 0; i + 1 < chain.points.size(); ++i) {
        T_Limb limb;
        limb.from = chain.points[i];
        limb.to = chain.points[i + 1];
        limb.radiusFrom = chain.radii[i];
        limb.radiusTo = chain.radii[i + 1];
        limb.level = level;
        limb.along = along;
        // The floor keeps a radius of 0 from dividing by zero. A piece of length 3 and radius 0.5
        // has a circumference of about 3.14 and adds about 0.95 to the bark v; the count starts
        // again at 0 with each chain.
        const float circumference = std::max(1e-3f, 2.0f * kPi * chain.radii[i]);
        along += Length(limb.to - limb.from) / circumference;
        s->limbs.push_back(limb);
    }
}

// A limb of `segments` pieces from base along direction, bending down by droop towards the tip.
T_Chain GrowChain(T_Vec3 base, T_Vec3 direction, float length, float radius, float tipShare, float droop,
                  int segments) {
    T_Chain chain;
    chain.points.push_back(base);
    chain.radii.push_back(radius);
    T_Vec3 p = base;
    for (int k = 1; k <= segments; ++k) {
        const float f = static_cast<float>(k) / static_cast<float>(segments);
        // Each piece bends from the starting direction, not from the piece before it. With droop
        // 0.5 and four pieces, 0.25, 0.5, 0.75 and 1 are taken off y in turn; normalising keeps
        // the steps equal, so the pieces add up to length.
        const T_Vec3 d = Normalised(direction + T_Vec3{0, -2.0f * droop * f, 0});
        p = p + d * (length / static_cast<float>(segments));
        chain.points.push_back(p);
        chain.radii.push_back(radius * (1.0f - (1.0f - tipShare) * f));
    }
    chain.length = length;
    return chain;
}

// A unit vector at `angle` from axis, turned by `azimuth` about it.
T_Vec3 Around(T_Vec3 axis, float angle, float azimuth) {
    // A helper nearly parallel to the axis would make the cross product vanish, so an upright
    // axis, such as a straight trunk, is crossed with x instead of y.
    const T_Vec3 helper = std::fabs(axis.y) < 0.9f ? T_Vec3{0, 1, 0} : T_Vec3{1, 0, 0};
    const T_Vec3 u = Normalised(Cross(axis, helper));
    const T_Vec3 v = Cross(axis, u);
    const T_Vec3 side = u * std::cos(azimuth) + v * std::sin(azimuth);
    return Normalised(axis * std::cos(angle) + side * std::sin(angle));
}

void AddLeaves(const T_TreeRecipe& r, const T_Chain& chain, float height, CToolRandom& random, T_Skeleton* s) {
    for (int i = 0; i < r.leafCount; ++i) {
        T_Vec3 p, d;
        float radius;
        // Cards are spread evenly over the outer 55% of the chain: three of them stand at 0.45,
        // 0.725 and 1. A single card goes to the tip, which also avoids dividing by leafCount - 1
        // = 0.
        const float t = r.leafCount == 1 ? 1.0f : 0.45f + 0.55f * static_cast<float>(i) / static_cast<float>(r.leafCount - 1);
        AlongChain(chain, t, &p, &radius, &d);
        const float spread = r.leafSpread * height;
        // The braces fix the order of the three draws as x, y, z. As plain function arguments
        // their order would be up to the compiler, and the same seed could give different trees.
        p = p + T_Vec3{random.Range(-spread, spread), random.Range(-spread, spread) * 0.6f, random.Range(-spread, spread)};
        T_Leaf leaf;
        leaf.centre = p;
        leaf.size = r.leafSize * height * random.Range(0.8f, 1.2f);
        leaf.variant = static_cast<int>(random.Next() & 1u);
        leaf.shade = random.Range(0.85f, 1.1f);
        leaf.angle = random.Range(0.0f, 2.0f * kPi);
        s->leaves.push_back(leaf);
    }
}

}  // namespace

float Dot(T_Vec3 a, T_Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
T_Vec3 Cross(T_Vec3 a, T_Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(T_Vec3 a) { return std::sqrt(Dot(a, a)); }
// A zero vector yields straight up rather than a division by zero, so callers get a unit direction
// either way.
T_Vec3 Normalised(T_Vec3 a) {
    const float l = Length(a);
    return l > 0 ? a * (1.0f / l) : T_Vec3{0, 1, 0};
}

T_Skeleton GrowSkeleton(const T_TreeRecipe& r, float height, std::uint32_t seed) {
    // Unsigned arithmetic wraps modulo 2^32, and as the factor is odd, different seeds stay
    // different after it.
    CToolRandom random(seed * 2654435761u + 12345u);
    T_Skeleton s;
    s.height = height;

    // The trunk leans towards one side and bends further that way as it rises (palms).
    const float leanAzimuth = random.Range(0.0f, 2.0f * kPi);
    const T_Vec3 leanAxis{std::cos(leanAzimuth), 0, std::sin(leanAzimuth)};
    constexpr int kTrunkSegments = 8;
    T_Chain trunk;
    T_Vec3 p{0, 0, 0};
    const float trunkLength = r.trunkHeight * height;
    const float baseRadius = r.trunkRadius * height;
    trunk.points.push_back(p);
    trunk.radii.push_back(baseRadius);
    for (int k = 1; k <= kTrunkSegments; ++k) {
        const float f = static_cast<float>(k) / kTrunkSegments;
        // With a lean of 5 and a curve of 20 degrees, the first piece tilts 7.5 degrees and the
        // eighth 25.
        const float tilt = (r.trunkLean + r.trunkCurve * f) * kDegrees;
        const T_Vec3 d = Normalised(T_Vec3{0, std::cos(tilt), 0} + leanAxis * std::sin(tilt));
        p = p + d * (trunkLength / kTrunkSegments);
        trunk.points.push_back(p);
        // A flared foot, then an even taper.
        const float flare = 1.0f + 0.35f * std::exp(-f * 12.0f);
        trunk.radii.push_back(baseRadius * (1.0f - (1.0f - r.trunkTaper) * f) * flare);
    }
    // The same flare at f = 0, where the exponential is 1. It must be set before AddChain copies
    // the radii into limbs.
    trunk.radii[0] = baseRadius * 1.35f;
    trunk.length = trunkLength;
    AddChain(trunk, 0, &s);

    const T_BranchLevel& b1 = r.branches1;
    const T_BranchLevel& b2 = r.branches2;
    float azimuth = random.Range(0.0f, 2.0f * kPi);
    for (int i = 0; i < b1.count; ++i) {
        const float share = (static_cast<float>(i) + 0.5f) / static_cast<float>(b1.count);
        // Branches sit in the middle of equal slots between from and to: four of them have shares
        // 0.125, 0.375, 0.625 and 0.875, each then shifted a little.
        const float t = b1.from + (b1.to - b1.from) * share + random.Range(-0.02f, 0.02f);
        T_Vec3 at, trunkDirection;
        float trunkRadius;
        AlongChain(trunk, t, &at, &trunkRadius, &trunkDirection);
        // 137.5 degrees is the golden angle: successive branches turn round the trunk without soon
        // standing above one another.
        azimuth += 137.5f * kDegrees + random.Range(-0.3f, 0.3f);
        const float angle = b1.angle * kDegrees * random.Range(0.9f, 1.1f);
        const T_Vec3 direction = Around(trunkDirection, angle, azimuth);
        // Higher branches are shorter. A falloff of 0.8 at share 0.875 leaves 0.3 of the length;
        // the floor of 0.05 keeps a falloff above 1 from giving a negative one.
        const float length =
            b1.length * height * std::max(0.05f, 1.0f - b1.falloff * share) * random.Range(0.85f, 1.1f);
        const T_Chain branch = GrowChain(at, direction, length, trunkRadius * b1.radius, 0.3f, b1.droop, 4);
        AddChain(branch, 1, &s);
        // Without a second level the branches are the outermost chains and carry the leaves
        // themselves.
        if (b2.count == 0) {
            AddLeaves(r, branch, height, random, &s);
            continue;
        }
        float childAzimuth = random.Range(0.0f, 2.0f * kPi);
        for (int j = 0; j < b2.count; ++j) {
            const float cshare = (static_cast<float>(j) + 0.5f) / static_cast<float>(b2.count);
            const float ct = b2.from + (b2.to - b2.from) * cshare;
            T_Vec3 cat, cdir;
            float cradius;
            AlongChain(branch, ct, &cat, &cradius, &cdir);
            childAzimuth += 137.5f * kDegrees + random.Range(-0.4f, 0.4f);
            const T_Vec3 childDirection = Around(cdir, b2.angle * kDegrees * random.Range(0.85f, 1.15f), childAzimuth);
            // Scaled by the parent branch's length, not by the tree's height, so short upper
            // branches get short children.
            const float clength =
                b2.length * length * std::max(0.1f, 1.0f - b2.falloff * cshare) * random.Range(0.8f, 1.15f);
            const T_Chain child = GrowChain(cat, childDirection, clength, cradius * b2.radius, 0.3f, b2.droop, 3);
            AddChain(child, 2, &s);
            AddLeaves(r, child, height, random, &s);
        }
    }
    // A crown at the top of the trunk: the rosette of a palm, a leader's tuft for the rest.
    const T_Vec3 top = trunk.points.back();
    const int rosette = r.rosette;
    for (int i = 0; i < rosette; ++i) {
        const float az = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(rosette) + random.Range(-0.2f, 0.2f);
        T_Leaf leaf;
        leaf.size = r.leafSize * height * random.Range(0.85f, 1.15f);
        // Young fronds stand up, old ones hang down.
        const float rise = i % 3 == 0 ? 0.35f : i % 3 == 1 ? -0.1f : -0.5f;
        const T_Vec3 direction = Normalised(T_Vec3{std::cos(az), rise, std::sin(az)});
        leaf.hanging = true;
        leaf.stalk = top;
        // Half the diagonal of a square is about 0.707 of its side, so at this distance the card's
        // corner comes to lie on the stalk.
        leaf.centre = top + direction * (leaf.size * 0.7f);
        leaf.variant = i & 1;
        leaf.shade = random.Range(0.85f, 1.1f);
        leaf.angle = az;
        s.leaves.push_back(leaf);
    }
    // The trunk's last piece serves as a chain for leaves only; AddChain is not called, because
    // that piece is already among the limbs. A trunk without branches gets just the rosette.
    if (b1.count > 0) {
        T_Chain leader;
        leader.points = {trunk.points[trunk.points.size() - 2], top};
        leader.radii = {trunk.radii[trunk.radii.size() - 2], trunk.radii.back()};
        leader.length = Length(top - leader.points[0]);
        AddLeaves(r, leader, height, random, &s);
    }

    // The box around everything drawn.
    s.boxMin = {1e9f, 1e9f, 1e9f};
    s.boxMax = {-1e9f, -1e9f, -1e9f};
    auto grow = [&](T_Vec3 c, float pad) {
        s.boxMin = {std::min(s.boxMin.x, c.x - pad), std::min(s.boxMin.y, c.y - pad), std::min(s.boxMin.z, c.z - pad)};
        s.boxMax = {std::max(s.boxMax.x, c.x + pad), std::max(s.boxMax.y, c.y + pad), std::max(s.boxMax.z, c.z + pad)};
    };
    for (const T_Limb& limb : s.limbs) {
        grow(limb.from, limb.radiusFrom);
        grow(limb.to, limb.radiusTo);
    }
    for (const T_Leaf& leaf : s.leaves) grow(leaf.centre, leaf.size * 0.5f);
    // The padding by the foot's radius reaches below the ground, so the lower edge is raised to 0.
    s.boxMin.y = std::max(0.0f, s.boxMin.y);
    return s;
}

}  // namespace treegen
