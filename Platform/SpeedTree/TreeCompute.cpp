/*
 * Grows a tree from a model description and a seed, then turns it into vertex, leaf, collision-box
 * and billboard data. ComputeTree drives the work: Grow lays out centre lines, these are scaled to
 * the wanted height, BuildBranchGeometry wraps them in tubes and BuildLeaves hangs cards on the
 * outermost level. Both growing steps draw from one CRandom, so the order and number of draws are
 * part of what a seed means. FillGeometry later publishes the arrays held in CTreeData, and
 * LodValues works on its own, turning a detail figure into levels and fades.
 */
#include "Platform/SpeedTree/TreeCompute.h"

#include <algorithm>
#include <cmath>

namespace speedtree_detail {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegToRad = 0.017453292f;
// Sides of a branch tube at each detail level, finest first. A ring holds one vertex more than
// this, for the texture seam.
constexpr int kSides[CSpeedTreeRT::kNumBranchLods] = {8, 6, 4};

// The runtime's own generator (splitmix64): the same seed gives the same tree on every run.
class CRandom {
 public:
  // The seed is widened before 1 is added, so the largest 32-bit seed does not wrap round to zero.
  explicit CRandom(unsigned int seed) : m_uiState(0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(seed) + 1)) {}
  std::uint32_t Next() {
    std::uint64_t z = (m_uiState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
  }
  // Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215/16777216,
  // so rounding can never produce 1.
  float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }   // [0, 1)
  float Signed() { return Unit() * 2.0f - 1.0f; }                                    // [-1, 1)
  // Zero for n = 0, without drawing a number. For n of 1 or more one number is drawn whatever n
  // is, so the wind matrix count does not disturb the rest of the sequence.
  unsigned int Below(unsigned int n) { return n ? Next() % n : 0; }

 private:
  std::uint64_t m_uiState;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The fallback is returned as given, not normalized, so callers pass a unit vector, or zero where
// they want no contribution. A NaN length fails the test and also gives the fallback.
Vec3 Normalize(Vec3 a, Vec3 fallback = {0, 1, 0}) {
  const float len = std::sqrt(Dot(a, a));
  return len > 1e-12f ? a * (1.0f / len) : fallback;
}
// Any unit vector at right angles to d.
Vec3 Perpendicular(Vec3 d) {
  // Crossing with a nearly parallel reference would give almost nothing, so steep directions
  // switch to the x axis. For d = (0,1,0) the result is (0,0,1).
  const Vec3 ref = std::fabs(d.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  return Normalize(Cross(ref, d), {1, 0, 0});
}
// v turned by angle (radians) about the unit axis.
Vec3 Rotate(Vec3 v, Vec3 axis, float angle) {
  // Rodrigues' rotation formula; an axis that is not of unit length would distort the result.
  const float c = std::cos(angle), s = std::sin(angle);
  return v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1.0f - c));
}
void Push(std::vector<float>& out, Vec3 v) {
  out.push_back(v.x);
  out.push_back(v.y);
  out.push_back(v.z);
}

// One branch: its centre line as rings.
struct Branch {
  int level = 0;
  float length = 0.0f;
  float baseRadius = 0.0f;
  // Tip radius as a fraction of the base radius; 1 means no narrowing.
  float taper = 1.0f;
  std::vector<Vec3> points;   // segments + 1
  std::vector<Vec3> axes;     // direction at each point
  std::uint8_t windMatrix = 0;
  float windWeight = 0.0f;
  // Linear from base to tip: with base 0.2 and taper 0.5, halfway along gives 0.2 * (1 - 0.5 *
  // 0.5) = 0.15.
  float RadiusAt(float t) const { return baseRadius * (1.0f - (1.0f - taper) * t); }
  // Point and direction at fraction t along the branch.
  void At(float t, Vec3& p, Vec3& d) const {
    // Needs at least two points. With 4 segments, t = 0.6 gives f = 2.4, so j = 2 and u = 0.4.
    // Capping j at segs - 1 lets t = 1 land on the last point with u = 1 instead of reading past
    // the end.
    const int segs = static_cast<int>(points.size()) - 1;
    const float f = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segs);
    const int j = std::min(static_cast<int>(f), segs - 1);
    const float u = f - static_cast<float>(j);
    p = points[j] * (1.0f - u) + points[j + 1] * u;
    d = Normalize(axes[j] * (1.0f - u) + axes[j + 1] * u);
  }
};

// The trunk's lean: its direction at fraction t tilts from up towards the ground direction
// `towards`, by lean at the foot plus curve spread along the length (degrees).
struct Lean {
  float lean = 0.0f;
  float curve = 0.0f;
  Vec3 towards{1, 0, 0};
  // When false, MakeBranch follows its plain `dir` argument instead of this lean.
  bool Any() const { return lean != 0.0f || curve != 0.0f; }
  Vec3 At(float t) const {
    // Lean 10 with curve 20 tilts 10 degrees at the foot and 30 at the tip. The result has unit
    // length as long as `towards` is a horizontal unit vector.
    const float tilt = (lean + curve * t) * kDegToRad;
    const float s = std::sin(tilt);
    return {towards.x * s, std::cos(tilt), towards.z * s};
  }
};

// Walks from the base in equal steps, turning a little at each point. Bending changes the
// direction but not the step, so the length along the centre line stays `length`. A lean, if there
// is one, replaces `dir` altogether.
Branch MakeBranch(const spt::BranchLevel& lv, int level, Vec3 base, Vec3 dir, float length, float radius,
                  std::uint8_t windMatrix, const Lean& lean = Lean{}) {
  Branch b;
  b.level = level;
  b.length = length;
  b.baseRadius = radius;
  b.taper = lv.taper;
  b.windMatrix = windMatrix;
  b.windWeight = lv.windWeight;
  // Must be at least 1, since it divides both the step and the fraction t.
  const int segs = lv.segments;
  const float step = length / static_cast<float>(segs);
  Vec3 p = base;
  for (int j = 0; j <= segs; ++j) {
    const float t = static_cast<float>(j) / static_cast<float>(segs);
    // Droop bends the branch down (or up) more the further out it is.
    const Vec3 axis = lean.Any() ? lean.At(t) : dir;
    // Droop is added before normalizing: a level branch with droop 1 points along (1,-1,0) at its
    // tip, 45 degrees down. A negative droop bends upwards.
    const Vec3 d = Normalize(axis + Vec3{0.0f, -lv.droop * t, 0.0f}, axis);
    // The point is stored before the step is taken, so the first one is exactly the base. The last
    // direction moves no point; it serves the end ring and children near the tip.
    b.points.push_back(p);
    b.axes.push_back(d);
    p = p + d * step;
  }
  return b;
}

// Adds branches level by level, so parents come before their children and the trunk is at index 0,
// which ComputeTree relies on. Sizes are still in the model's own proportions here; ComputeTree
// scales them afterwards.
void Grow(const spt::SptModel& model, CRandom& rng, unsigned int numWind, std::vector<Branch>& branches) {
  const spt::BranchLevel& trunk = model.branchLevels[0];
  // The trunk's length is an absolute figure, while deeper levels give theirs as a fraction of the
  // parent's length.
  const float trunkLength = trunk.length * (1.0f + trunk.lengthVariance * rng.Signed());
  Lean lean;
  lean.lean = model.trunkLean;
  lean.curve = model.trunkCurve;
  const float azimuth = model.trunkLeanAzimuth * kDegToRad;
  lean.towards = {std::cos(azimuth), 0.0f, std::sin(azimuth)};
  branches.push_back(MakeBranch(trunk, 0, {0, 0, 0}, {0, 1, 0}, trunkLength, trunk.radius,
                                static_cast<std::uint8_t>(rng.Below(numWind)), lean));
  size_t parentsBegin = 0;
  for (size_t level = 1; level < model.branchLevels.size(); ++level) {
    const spt::BranchLevel& lv = model.branchLevels[level];
    // Fixed before the loop, so children appended during this pass are not taken as parents until
    // the next level.
    const size_t parentsEnd = branches.size();
    for (size_t pi = parentsBegin; pi < parentsEnd; ++pi) {
      const float azimuth0 = rng.Unit() * 2.0f * kPi;
      for (int c = 0; c < lv.count; ++c) {
        const Branch& parent = branches[pi];   // copied values only: branches grows below
        // The jitter stays within 0.4 of the slot's middle, so neighbours never swap or coincide.
        // With 4 children, c = 1 and no jitter, slot = 1.5 / 4 = 0.375; a range of 0.2 to 1.0 then
        // puts the child at t = 0.5.
        const float slot = (static_cast<float>(c) + 0.5f + 0.4f * rng.Signed()) / static_cast<float>(lv.count);
        const float t = lv.start + (lv.end - lv.start) * std::clamp(slot, 0.0f, 1.0f);
        Vec3 p, d;
        parent.At(t, p, d);
        // Children spiral round the parent (golden angle) and lean away from its axis.
        const float azimuth = azimuth0 + static_cast<float>(c) * 2.3999632f + 0.3f * rng.Signed();
        const Vec3 side = Rotate(Perpendicular(d), d, azimuth);
        const float angle = (lv.angle + lv.angleVariance * rng.Signed()) * kDegToRad;
        // Turning d about d x side tips it towards side: angle 0 carries on along the parent, 90
        // degrees points straight out along side.
        const Vec3 dir = Normalize(Rotate(d, Normalize(Cross(d, side), Perpendicular(d)), angle), d);
        float len = parent.length * lv.length * (1.0f + lv.lengthVariance * rng.Signed());
        // Lower children longer than upper ones (a cone rather than a column).
        if (lv.lengthFalloff > 0.0f) len *= std::max(0.05f, 1.0f - lv.lengthFalloff * std::clamp(slot, 0.0f, 1.0f));
        // Keeps the length above zero whatever the variance and falloff give.
        len = std::max(len, 1e-4f);
        // A child is held to its parent's thickness at the joint: where the parent measures 0.15,
        // a ratio of 0.5 gives 0.075 and a ratio of 1.5 still gives 0.15.
        const float radius = std::min(parent.RadiusAt(t) * lv.radius, parent.RadiusAt(t));
        const auto wind = static_cast<std::uint8_t>(rng.Below(numWind));
        Branch child = MakeBranch(lv, static_cast<int>(level), p, dir, len, std::max(radius, 1e-5f), wind);
        // push_back can move the vector and leave `parent` dangling, so this stays the last step
        // of the loop body and the reference is taken afresh for each child.
        branches.push_back(std::move(child));
      }
    }
    parentsBegin = parentsEnd;
  }
}

// Row-vector transform of a point (w = 1) and of a direction (w = 0).
Vec3 TransformPoint(const float* m, Vec3 p) {
  return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
          p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}
Vec3 TransformVector(const float* m, Vec3 v) {
  // Normalizing removes any scale in the matrix, and the translation in m[12] to m[14] is left
  // out. If the matrix flattens v to nothing, v itself is returned.
  return Normalize({v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                    v.x * m[2] + v.y * m[6] + v.z * m[10]},
                   v);
}

// Whole-tree sway: nothing at the ground, all of it at the top.
float HeightWeight(float y, float height) {
  // Halfway up gives 0.25 because of the square. The clamp matters for leaves, whose centres may
  // lie above the top branch point or below the ground.
  const float h = std::clamp(y / std::max(height, 1e-6f), 0.0f, 1.0f);
  return h * h;
}

// All detail levels share one vertex array: each level appends its own rings, and its index list
// refers only to those. A level's branches are joined into a single triangle strip.
void BuildBranchGeometry(const std::vector<Branch>& branches, float height, std::uint8_t trunkMatrix,
                         CIndexedData& out) {
  out = CIndexedData();
  out.stripLengths.assign(CSpeedTreeRT::kNumBranchLods, {});
  out.indices.assign(CSpeedTreeRT::kNumBranchLods, {});
  for (int lod = 0; lod < CSpeedTreeRT::kNumBranchLods; ++lod) {
    const int sides = kSides[lod];
    std::vector<int>& strip = out.indices[lod];
    for (const Branch& b : branches) {
      const int rings = static_cast<int>(b.points.size());
      // Index of this branch's first vertex, taken before its rings are appended; the strip below
      // is counted from it.
      const int first = out.NumVertices();
      Vec3 u = Perpendicular(b.axes[0]);
      for (int j = 0; j < rings; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(rings - 1);
        const Vec3 d = b.axes[j];
        // Carry the ring's frame along the branch so the bark does not twist.
        u = Normalize(u - d * Dot(u, d), Perpendicular(d));
        // u, v and d form a right-handed frame, so the angle runs round the branch in the same
        // sense at each ring.
        const Vec3 v = Cross(d, u);
        const float r = b.RadiusAt(t);
        // Runs one past the last side to close the tube. The extra vertex sits exactly on the
        // first, thanks to k % sides, but carries s = 1 instead of 0, so the bark does not run
        // backwards across the last face.
        for (int k = 0; k <= sides; ++k) {
          const float a = 2.0f * kPi * static_cast<float>(k % sides) / static_cast<float>(sides);
          const Vec3 n = u * std::cos(a) + v * std::sin(a);
          const Vec3 tangent = v * std::cos(a) - u * std::sin(a);
          Push(out.coords, b.points[j] + n * r);
          Push(out.normals, n);
          Push(out.binormals, d);
          Push(out.tangents, tangent);
          out.values.push_back(t);
          out.branchCoords.push_back(t);
          out.branchCoords.push_back(static_cast<float>(b.level));
          const float s = static_cast<float>(k) / static_cast<float>(sides);
          // Measured in base circumferences, so bark is not stretched at the foot: length 3.14
          // with radius 0.1 gives about 5 repeats. The floor guards the division for very thin
          // branches.
          const float tc = t * b.length / std::max(2.0f * kPi * b.baseRadius, 1e-4f);
          out.diffuse.push_back(s);
          out.diffuse.push_back(tc);
          out.detail.push_back(s * 4.0f);
          out.detail.push_back(tc * 4.0f);
          // Slot 0 sways the whole tree by height, slot 1 moves the single branch, growing from
          // nothing at its base to the full weight at its tip. The trunk has weight 0 in slot 1
          // because its matrix is already the one in slot 0.
          out.windIndices[0].push_back(trunkMatrix);
          out.windWeights[0].push_back(HeightWeight(b.points[j].y, height));
          out.windIndices[1].push_back(b.windMatrix);
          out.windWeights[1].push_back(b.level == 0 ? 0.0f : b.windWeight * t);
        }
      }
      // Rows of the tube, stitched into the one strip by repeating the last and first index.
      const int row = sides + 1;
      for (int j = 0; j + 1 < rings; ++j) {
        const int lower = first + j * row, upper = first + (j + 1) * row;
        // Each row adds an even number of indices, 18 for 8 sides, and the join adds 2 more. Each
        // row therefore starts at an even place in the strip and its triangles keep the same
        // facing.
        if (!strip.empty()) {
          strip.push_back(strip.back());
          strip.push_back(lower);
        }
        for (int k = 0; k < row; ++k) {
          strip.push_back(lower + k);
          strip.push_back(upper + k);
        }
      }
    }
    if (!strip.empty()) out.stripLengths[lod].push_back(static_cast<int>(strip.size()));
  }
}

// Expects the model already scaled to the branches, since spread and card sizes are used as they
// stand. Level 0 is scattered first, level 1 is picked from it, and corners are computed last for
// both.
void BuildLeaves(const spt::SptModel& model, const std::vector<Branch>& branches, float height,
                 std::uint8_t trunkMatrix, CRandom& rng, CTreeData& data) {
  for (auto& l : data.leaves) l = CLeafData();
  const int lastLevel = static_cast<int>(model.branchLevels.size()) - 1;
  const int cards = static_cast<int>(model.leafCards.size());
  // The crown's middle: leaf normals point away from it, so the crown shades as a whole.
  Vec3 crown{0, 0, 0};
  int tips = 0;
  for (const Branch& b : branches)
    if (b.level == lastLevel) {
      crown = crown + b.points.back();
      ++tips;
    }
  // Without branches on the last level there are no tips to average, and no leaves either.
  if (tips) crown = crown * (1.0f / static_cast<float>(tips));
  CLeafData& all = data.leaves[0];
  for (const Branch& b : branches) {
    if (b.level != lastLevel) continue;
    const Vec3 tip = b.points.back();
    for (int i = 0; i < model.leavesPerTip; ++i) {
      // Braced initialization evaluates left to right, so the three draws reach x, y and z in a
      // fixed order. Plain function arguments would not promise that.
      Vec3 jitter{rng.Signed(), rng.Signed(), rng.Signed()};
      // Points in the corners of the cube, outside the unit ball, are pulled back to a random
      // distance in the same direction. This takes one extra draw, so the count of draws varies
      // from leaf to leaf but is the same for a given seed.
      if (Dot(jitter, jitter) > 1.0f) jitter = Normalize(jitter) * rng.Unit();
      const Vec3 centre = tip + jitter * model.leafSpread;
      const auto card = static_cast<std::uint8_t>(rng.Below(static_cast<unsigned int>(cards)));
      const float size = 1.0f + model.leafSizeVariance * rng.Signed();
      all.cardIndices.push_back(card);
      Push(all.centres, centre);
      all.values.push_back(size);
      all.windIndices[0].push_back(trunkMatrix);
      all.windWeights[0].push_back(HeightWeight(centre.y, height));
      all.windIndices[1].push_back(b.windMatrix);
      all.windWeights[1].push_back(model.leafWindWeight);
    }
  }
  // Level 1: every other leaf, larger, so the crown keeps its volume with half the cards.
  CLeafData& half = data.leaves[1];
  // Starts at leaf 0, so five leaves give three: 0, 2 and 4.
  for (int i = 0; i < all.NumLeaves(); i += 2) {
    half.cardIndices.push_back(all.cardIndices[i]);
    for (int k = 0; k < 3; ++k) half.centres.push_back(all.centres[i * 3 + k]);
    // The square root of 2 on both sides doubles a card's area, which makes up for the halved
    // count.
    half.values.push_back(all.values[i] * 1.41421356f);
    for (int p = 0; p < 2; ++p) {
      half.windIndices[p].push_back(all.windIndices[p][i]);
      half.windWeights[p].push_back(all.windWeights[p][i]);
    }
  }
  // Corners: card space offsets (x right, y up) scaled by the leaf's size, and a normal that
  // leans out towards the corner.
  static const float kCorner[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  // Runs after level 1 is filled, because the offsets depend on each level's own size factors.
  for (CLeafData& l : data.leaves) {
    for (int i = 0; i < l.NumLeaves(); ++i) {
      const spt::LeafCard& c = model.leafCards[l.cardIndices[i]];
      const Vec3 centre{l.centres[i * 3], l.centres[i * 3 + 1], l.centres[i * 3 + 2]};
      const Vec3 out = Normalize(centre - crown, {0, 1, 0});
      const Vec3 tangent0 = Perpendicular(out);
      for (int k = 0; k < 4; ++k) {
        // Measured from the pivot: a card 2 wide with pivotX 0.5 and size 1 reaches from -1 to +1.
        const Vec3 off{(kCorner[k][0] - c.pivotX) * c.width * l.values[i],
                       (kCorner[k][1] - c.pivotY) * c.height * l.values[i], 0.0f};
        Push(l.offsets, off);
        // The corner pulls the normal at half strength. A corner lying on the pivot has no
        // direction, so it adds nothing and the outward normal stays.
        const Vec3 n = Normalize(out + Normalize(off, {0, 0, 0}) * 0.5f, out);
        // Removes the part of the tangent that lies along the leaned normal, so that the two are
        // at right angles again.
        const Vec3 t = Normalize(tangent0 - n * Dot(tangent0, n), Perpendicular(n));
        Push(l.normals, n);
        Push(l.binormals, Cross(n, t));
        Push(l.tangents, t);
      }
    }
  }
}

// Widens a box stored as minimum x, y, z and then maximum x, y, z to hold a ball of radius
// `margin` round p.
void Grow(float box[6], Vec3 p, float margin) {
  box[0] = std::min(box[0], p.x - margin);
  box[1] = std::min(box[1], p.y - margin);
  box[2] = std::min(box[2], p.z - margin);
  box[3] = std::max(box[3], p.x + margin);
  box[4] = std::max(box[4], p.y + margin);
  box[5] = std::max(box[5], p.z + margin);
}

// A leaf as a shallow diamond folded along its midrib: five vertices, four triangles, in card
// space around the pivot (x right, y up, the fold towards +z), its picture taken from the
// card's corners.
CTreeData::CMeshData FoldedLeaf(const spt::LeafCard& c) {
  CTreeData::CMeshData m;
  static const float kUV[5][2] = {{0.5f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.0f}};
  // Depth of the fold: a card 2 by 4 lifts its middle vertex by 0.3. The box calculation in
  // ComputeTree uses the same 0.15 and must change with it.
  const float fold = 0.15f * std::min(c.width, c.height);
  std::vector<Vec3> pos;
  for (const auto& uv : kUV) {
    const float u = uv[0], v = uv[1];
    pos.push_back({(u - c.pivotX) * c.width, (v - c.pivotY) * c.height, (u == 0.5f && v == 0.5f) ? fold : 0.0f});
    // Corners 0..3 sit at (1,1), (0,1), (0,0), (1,0) of the card.
    const auto& t = c.texCoords;
    // Blends the four corner coordinates by position: the left vertex (0, 0.5) takes half of
    // corner 1 and half of corner 2.
    for (int k = 0; k < 2; ++k)
      m.texCoords.push_back(u * v * t[k] + (1 - u) * v * t[2 + k] + (1 - u) * (1 - v) * t[4 + k] + u * (1 - v) * t[6 + k]);
  }
  // top, left, crease, right, bottom; front faces towards +z.
  m.indices = {0, 1, 2, 0, 2, 3, 4, 2, 1, 4, 3, 2};
  std::vector<Vec3> normals(pos.size());
  // Sums unnormalized cross products, whose length grows with the triangle's area, so larger
  // triangles count for more in a shared vertex's normal.
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const Vec3 a = pos[m.indices[i]], b = pos[m.indices[i + 1]], d = pos[m.indices[i + 2]];
    const Vec3 n = Cross(b - a, d - a);
    for (int k = 0; k < 3; ++k) normals[m.indices[i + k]] = normals[m.indices[i + k]] + n;
  }
  for (size_t i = 0; i < pos.size(); ++i) {
    const Vec3 n = Normalize(normals[i], {0, 0, 1});
    const Vec3 t = Normalize(Vec3{1, 0, 0} - n * n.x, {1, 0, 0});
    Push(m.coords, pos[i]);
    Push(m.normals, n);
    Push(m.binormals, Cross(n, t));
    Push(m.tangents, t);
  }
  return m;
}

}  // namespace

// Drops the bulky arrays but keeps cards, meshes, box and billboard data. `computed` is left as it
// is, so a later leaf fill still lists the levels, with no leaves in them.
void CTreeData::DeleteTransient() {
  branches = CIndexedData();
  fronds = CIndexedData();
  for (auto& l : leaves) l = CLeafData();
  leafViews.clear();
}

// Checks come before anything is written, so on failure `data` keeps its former content. `error`
// may be null and is written only on failure. `transform` may be null for none, otherwise it must
// hold 16 floats.
bool ComputeTree(const spt::SptModel& model, const float* transform, unsigned int seed, unsigned int numWindMatrices,
                 CTreeData& data, std::string* error) {
  std::string why;
  if (!spt::ValidateSpt(model, &why)) {
    if (error) *error = why;
    return false;
  }
  if (transform) {
    for (int i = 0; i < 16; ++i)
      if (!std::isfinite(transform[i])) {
        if (error) *error = "the transform holds a non-finite value";
        return false;
      }
  }
  // With no wind matrices each index becomes 0.
  const unsigned int numWind = std::max(numWindMatrices, 1u);
  CRandom rng(seed);
  data = CTreeData();
  std::vector<Branch> branches;
  Grow(model, rng, numWind, branches);
  // Scale to the wanted height (the model's size, varied per seed).
  float top = 0.0f;
  for (const Branch& b : branches)
    for (const Vec3& p : b.points) top = std::max(top, p.y);
  // Drawn after growing and before the leaves; moving this draw would change the tree that a seed
  // gives.
  const float wanted = std::max(model.size + model.sizeVariance * rng.Signed(), 0.001f);
  // A tree reaching 4 with a wanted height of 10 is scaled by 2.5. If no point rises above the
  // ground, the scale stays 1 rather than dividing by nearly zero.
  const float scale = top > 1e-6f ? wanted / top : 1.0f;
  for (Branch& b : branches) {
    for (Vec3& p : b.points) p = p * scale;
    b.length *= scale;
    b.baseRadius *= scale;
  }
  // A copy, so the caller's model stays untouched. Spread and card sizes are lengths and follow
  // the tree; the size variance is a ratio and needs no scaling.
  spt::SptModel scaled = model;
  scaled.leafSpread *= scale;
  for (auto& c : scaled.leafCards) {
    c.width *= scale;
    c.height *= scale;
  }
  const std::uint8_t trunkMatrix = branches[0].windMatrix;
  BuildBranchGeometry(branches, wanted, trunkMatrix, data.branches);
  // Set after the call, because BuildBranchGeometry starts by resetting the whole record.
  data.branches.fade = model.branchFade;
  BuildLeaves(scaled, branches, wanted, trunkMatrix, rng, data);
  data.fronds.fade = model.frondFade;
  // Fronds get the same number of levels as branches, with nothing in them.
  data.fronds.stripLengths.assign(CSpeedTreeRT::kNumBranchLods, {});
  data.fronds.indices.assign(CSpeedTreeRT::kNumBranchLods, {});

  // Applied after the wind weights are worked out, so sway follows height in the tree's own space.
  // Corner offsets are in card space and are left alone.
  if (transform) {
    auto points = [&](std::vector<float>& v) {
      for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec3 p = TransformPoint(transform, {v[i], v[i + 1], v[i + 2]});
        v[i] = p.x, v[i + 1] = p.y, v[i + 2] = p.z;
      }
    };
    auto vectors = [&](std::vector<float>& v) {
      for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec3 p = TransformVector(transform, {v[i], v[i + 1], v[i + 2]});
        v[i] = p.x, v[i + 1] = p.y, v[i + 2] = p.z;
      }
    };
    points(data.branches.coords);
    vectors(data.branches.normals);
    vectors(data.branches.binormals);
    vectors(data.branches.tangents);
    for (CLeafData& l : data.leaves) {
      points(l.centres);
      vectors(l.normals);
      vectors(l.binormals);
      vectors(l.tangents);
    }
  }

  // Box: branch surfaces and leaves with the reach of their largest corner.
  float* box = data.box;
  // Starts inside out, so the first point sets both the minimum and the maximum.
  box[0] = box[1] = box[2] = 1e30f;
  box[3] = box[4] = box[5] = -1e30f;
  const std::vector<float>& bc = data.branches.coords;
  for (size_t i = 0; i + 2 < bc.size(); i += 3) Grow(box, {bc[i], bc[i + 1], bc[i + 2]}, 0.0f);
  const CLeafData& leaves = data.leaves[0];
  for (int i = 0; i < leaves.NumLeaves(); ++i) {
    // A mesh keeps the card's own size whatever the leaf's size factor.
    const spt::LeafCard& card = scaled.leafCards[leaves.cardIndices[i]];
    // Distance from the pivot to the farthest corner, fold included: a 2 by 2 card with a central
    // pivot gives hypot(1, 1, 0.3), about 1.45.
    float reach = card.mesh ? std::hypot(std::max(card.pivotX, 1.0f - card.pivotX) * card.width,
                                         std::max(card.pivotY, 1.0f - card.pivotY) * card.height, 0.15f * std::min(card.width, card.height))
                            : 0.0f;
    for (int k = 0; k < 4; ++k) {
      // Twelve floats per leaf, three for each corner: leaf 2, corner 1 starts at 27.
      const float* o = &leaves.offsets[static_cast<size_t>(i) * 12 + k * 3];
      reach = std::max(reach, std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]));
    }
    // The reach pads the centre on all sides, so the box holds however the card is turned about
    // that centre.
    Grow(box, {leaves.centres[i * 3], leaves.centres[i * 3 + 1], leaves.centres[i * 3 + 2]}, reach);
  }
  // Self-shadow map: seen from above, the box's ground square mapped onto 0..1.
  const float extent = std::max({box[3] - box[0], box[5] - box[2], 1e-6f});
  for (size_t i = 0; i + 2 < bc.size(); i += 3) {
    data.branches.selfShadow.push_back((bc[i] - box[0]) / extent);
    data.branches.selfShadow.push_back((bc[i + 2] - box[2]) / extent);
  }

  data.cards.clear();
  data.meshData.clear();
  data.meshes.clear();
  for (const spt::LeafCard& c : scaled.leafCards)
    if (c.mesh) data.meshData.push_back(FoldedLeaf(c));
  for (const CTreeData::CMeshData& d : data.meshData) {
    CSpeedTreeRT::SGeometry::SMesh m;
    m.m_nNumVertices = static_cast<int>(d.coords.size() / 3);
    m.m_pCoords = d.coords;
    m.m_pNormals = d.normals;
    m.m_pBinormals = d.binormals;
    m.m_pTangents = d.tangents;
    m.m_pTexCoords = d.texCoords;
    m.m_pIndices = d.indices;
    data.meshes.push_back(m);
  }
  // Counts only the cards that have a mesh, in the order used to build meshData. Cards plain,
  // mesh, mesh get none, 0 and 1.
  size_t nextMesh = 0;
  for (const spt::LeafCard& c : scaled.leafCards) {
    CSpeedTreeRT::SGeometry::SCard card;
    std::copy(c.texCoords.begin(), c.texCoords.end(), card.m_afTexCoords);
    const float values[6] = {c.width, c.height, c.pivotX, c.pivotY, c.angleX, c.angleY};
    std::copy(values, values + 6, card.m_afValues);
    // A pointer into data.meshes, taken only after that vector is full, since a further push_back
    // could move its elements.
    if (c.mesh) card.m_pMesh = &data.meshes[nextMesh++];
    data.cards.push_back(card);
  }
  data.leafAngleScalars[0] = model.leafAngleScalar1;
  data.leafAngleScalars[1] = model.leafAngleScalar2;

  // Billboards.
  data.billboardTexCoords.clear();
  for (const spt::BillboardImage& im : model.billboardImages) {
    // Eight floats per image, going round the corners: (s0,t0), (s1,t0), (s1,t1), (s0,t1).
    const float t[8] = {im.s0, im.t0, im.s1, im.t0, im.s1, im.t1, im.s0, im.t1};
    data.billboardTexCoords.insert(data.billboardTexCoords.end(), t, t + 8);
  }
  // The farthest reach from the origin on either ground axis, as the billboard is centred there
  // and not on the box. With x from -3 to 5 and z from -4 to 2 it is 5, so the width is 10.
  const float half = std::max({std::fabs(box[0]), std::fabs(box[2]), std::fabs(box[3]), std::fabs(box[5])});
  data.hasHorizontal = model.horizontalBillboard;
  if (data.hasHorizontal) {
    // horizontalHeight is a fraction of the box: 0 is its bottom, 1 its top.
    const float y = box[1] + model.horizontalHeight * (box[4] - box[1]);
    const float corners[12] = {-half, y, -half, half, y, -half, half, y, half, -half, y, half};
    std::copy(corners, corners + 12, data.horzCoords);
    const spt::BillboardImage& im = model.horizontalImage;
    const float t[8] = {im.s0, im.t0, im.s1, im.t0, im.s1, im.t1, im.s0, im.t1};
    std::copy(t, t + 8, data.horzTexCoords);
  }
  data.billboard.m_fWidth = 2.0f * half;
  data.billboard.m_fHeight = box[4] - box[1];
  data.billboard.m_fBottom = box[1];
  data.billboard.m_nNumImages = static_cast<int>(model.billboardImages.size());
  data.computed = true;
  return true;
}

void UpdateBillboard(CTreeData& data) {
  data.billboard.m_pTexCoordTable = data.billboardTexCoords;
  // Eight floats make one image, so a table of 16 gives 2.
  data.billboard.m_nNumImages = static_cast<int>(data.billboardTexCoords.size() / 8);
}

// Writes only the parts of g chosen by the bits in `which` and leaves the others as they were.
// `data` is not const because the level lists it holds are rebuilt on each call.
void FillGeometry(CTreeData& data, CSpeedTreeRT::SGeometry& g, unsigned int which) {
  auto indexed = [](CIndexedData& d, CSpeedTreeRT::SGeometry::SIndexed& s) {
    s = CSpeedTreeRT::SGeometry::SIndexed();
    s.m_nNumVertices = d.NumVertices();
    s.m_pCoords = d.coords;
    s.m_pNormals = d.normals;
    s.m_pBinormals = d.binormals;
    s.m_pTangents = d.tangents;
    s.m_pVertexValues = d.values;
    s.m_pBranchCoords = d.branchCoords;
    s.m_pDiffuseTexCoords = d.diffuse;
    s.m_pDetailTexCoords = d.detail;
    s.m_pSelfShadowTexCoords = d.selfShadow;
    for (int p = 0; p < 2; ++p) {
      s.m_pWindMatrixIndices[p] = d.windIndices[p];
      s.m_pWindWeights[p] = d.windWeights[p];
    }
    s.m_fLodFadeValue = d.fade;
    // Cleared so that repeated calls do not pile up levels. The list is handed to s only once it
    // is complete.
    d.lods.clear();
    for (size_t l = 0; l < d.indices.size(); ++l) {
      CSpeedTreeRT::SLodStrips strips;
      // stripLengths and indices run in parallel and must have the same number of levels.
      strips.m_aStripLengths = d.stripLengths[l];
      strips.m_aIndices = d.indices[l];
      d.lods.push_back(strips);
    }
    s.m_nNumLods = static_cast<int>(d.lods.size());
    s.m_aLods = d.lods;
  };
  if (which & CSpeedTreeRT::SpeedTree_BranchGeometry) indexed(data.branches, g.m_sBranches);
  if (which & CSpeedTreeRT::SpeedTree_FrondGeometry) indexed(data.fronds, g.m_sFronds);
  if (which & CSpeedTreeRT::SpeedTree_LeafGeometry) {
    data.leafViews.clear();
    const bool any = data.computed && !data.leaves[0].centres.empty();
    // A tree not yet computed gives no leaf levels; a computed tree without leaves still gives
    // each level, with a count of 0.
    for (int lod = 0; lod < CSpeedTreeRT::kNumLeafLods && (any || data.computed); ++lod) {
      CLeafData& d = data.leaves[lod];
      CSpeedTreeRT::SGeometry::SLeaves s;
      s.m_nNumLeaves = d.NumLeaves();
      s.m_pLeafCardIndices = d.cardIndices;
      s.m_pCenterCoords = d.centres;
      s.m_pNormals = d.normals;
      s.m_pBinormals = d.binormals;
      s.m_pTangents = d.tangents;
      s.m_pCornerOffsets = d.offsets;
      s.m_pLeafValues = d.values;
      for (int p = 0; p < 2; ++p) {
        s.m_pWindMatrixIndices[p] = d.windIndices[p];
        s.m_pWindWeights[p] = d.windWeights[p];
      }
      s.m_fLeafAngleScalar1 = data.leafAngleScalars[0];
      s.m_fLeafAngleScalar2 = data.leafAngleScalars[1];
      s.m_pCards = data.cards;
      data.leafViews.push_back(s);
    }
    g.m_nNumLeafLods = static_cast<int>(data.leafViews.size());
    g.m_pLeaves = data.leafViews;
  }
  if (which & CSpeedTreeRT::SpeedTree_BillboardGeometry) {
    // Has to come before the copy on the next line, which would otherwise carry an old table and
    // count.
    UpdateBillboard(data);
    g.m_sBillboard0 = data.billboard;
    // Emptied first, so a record reused from another tree does not keep that tree's horizontal
    // billboard.
    g.m_sHorzBillboard = CSpeedTreeRT::SGeometry::SHorzBillboard();
    if (data.hasHorizontal) {
      g.m_sHorzBillboard.m_pCoords = data.horzCoords;
      g.m_sHorzBillboard.m_pTexCoords = data.horzTexCoords;
    }
  }
}

// Full detail is at 1 and the flat billboard at 0; values outside are clamped.
void LodValues(float lod, CSpeedTreeRT::SLodValues& v) {
  lod = std::clamp(lod, 0.0f, 1.0f);
  v = CSpeedTreeRT::SLodValues();
  // Billboard: all of it below 0.1, none above 0.25; the 3D tree fades out meanwhile.
  const float fade = std::clamp((kBillboardEnd - lod) / (kBillboardEnd - kBillboardStart), 0.0f, 1.0f);
  // Alpha test value shared by the 3D parts, moving opposite to the billboard: at lod 0.175 fade
  // is 0.5 and both are halfway.
  const float out3d = kAlphaOpaque + (kAlphaGone - kAlphaOpaque) * fade;
  v.m_fBillboardFadeOut = fade;
  // Branches and fronds: three levels over the 3D range, switched at 0.75 and 0.5.
  v.m_nBranchActiveLod = lod > 0.75f ? 0 : lod > 0.5f ? 1 : 2;
  v.m_fBranchAlphaTestValue = out3d;
  v.m_nFrondActiveLod = v.m_nBranchActiveLod;
  v.m_fFrondAlphaTestValue = out3d;
  // Leaves: level 0 hands over to level 1 across 0.55..0.45, one fading out as the other fades in.
  if (lod >= kLeafTransitionHigh) {
    v.m_anLeafActiveLods[0] = 0;
    v.m_afLeafAlphaTestValues[0] = kAlphaOpaque;
    // A level of -1 marks the second slot as unused.
    v.m_anLeafActiveLods[1] = -1;
    v.m_afLeafAlphaTestValues[1] = kAlphaGone;
  } else if (lod > kLeafTransitionLow) {
    // Runs from 0 to 1 as lod falls through the band; at 0.5 both levels stand halfway.
    const float u = (kLeafTransitionHigh - lod) / (kLeafTransitionHigh - kLeafTransitionLow);
    v.m_anLeafActiveLods[0] = 0;
    v.m_afLeafAlphaTestValues[0] = kAlphaOpaque + (kAlphaGone - kAlphaOpaque) * u;
    v.m_anLeafActiveLods[1] = 1;
    v.m_afLeafAlphaTestValues[1] = kAlphaGone - (kAlphaGone - kAlphaOpaque) * u;
  } else {
    // Level 1 moves to the first slot once it is alone. The billboard fade has not begun at 0.45,
    // so out3d is still opaque there and the change of slot causes no jump.
    v.m_anLeafActiveLods[0] = 1;
    v.m_afLeafAlphaTestValues[0] = out3d;
    v.m_anLeafActiveLods[1] = -1;
    v.m_afLeafAlphaTestValues[1] = kAlphaGone;
  }
}

}  // namespace speedtree_detail
