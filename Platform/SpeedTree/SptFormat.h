#pragma once
// The two text files of the tree runtime: a tree model (".spt") and the wind settings
// ("SpeedWind.ini"). Both are a first line naming the format and its version, then one
// "key = value" per line. The writers put every key in one fixed order (keys added later only
// when not at their default) with floats printed so they read back to the same bits, so
// write -> read -> write gives the same bytes. The readers refuse an unknown or repeated key, a
// value out of its range, a non-finite number, a missing version line and a truncated file,
// with a one-line error text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spt {

inline constexpr int kFormatVersion = 1;
inline constexpr int kMaxBranchLevels = 4;      // the trunk and up to three levels of branches
inline constexpr int kMaxLeafCards = 8;
inline constexpr int kMaxBillboardImages = 32;
inline constexpr int kNumMapLayers = 7;         // diffuse, detail, normal, height, specular, user 1, user 2
inline constexpr int kMaxTotalBranches = 4096;  // product of the per-level counts
inline constexpr int kMaxTotalRings = 16384;     // sum over levels of branches x (segments + 1)
inline constexpr int kMaxTotalLeaves = 16384;    // tips of the last level x leaves per tip
inline constexpr int kMaxWindMatrices = 16;
inline constexpr int kMaxLeafAngles = 32;

// One level of the branch tree. Level 0 is the trunk (one, standing on the origin, growing up
// +y unless the model leans it); each branch of level n+1 grows from a branch of level n.
struct BranchLevel {
  int count = 1;                 // children per parent branch (the trunk level: always 1), 0..64
  float length = 10.0f;          // trunk: absolute; other levels: fraction of the parent's length
  float lengthVariance = 0.0f;   // +- fraction of length, 0..1
  float radius = 0.3f;           // trunk: absolute; other levels: fraction of the parent's radius there
  float taper = 0.3f;            // tip radius / base radius, 0..1
  float start = 0.3f;            // children sit on the parent between start and end (fractions)
  float end = 1.0f;
  float angle = 45.0f;           // degrees between the child and its parent's axis, 0..180
  float angleVariance = 10.0f;   // degrees, 0..90
  float droop = 0.0f;            // bend towards -y per unit length, -1..1
  int segments = 4;              // rings along the branch minus one, 1..32
  float windWeight = 0.5f;       // weight of the branch's own wind matrix at its tip, 0..1
  // Children further along the parent are shorter: a child at share s of the start..end stretch
  // (0 at start, 1 at end) has its length times max(0.05, 1 - lengthFalloff * s). 0..1; the
  // trunk level: always 0. 0 leaves every length as it was (files without the key).
  float lengthFalloff = 0.0f;
};

// A leaf card: one textured quad of the composite leaf map.
struct LeafCard {
  float width = 1.0f;
  float height = 1.0f;
  float pivotX = 0.5f;           // where the card is fixed, in card units 0..1
  float pivotY = 0.5f;
  float angleX = 0.0f;           // tilt in degrees, -180..180
  float angleY = 0.0f;
  std::array<float, 8> texCoords{1, 0, 0, 0, 0, 1, 1, 1};  // corners 0..3: (s, t) each, 0..1
  // 0: a flat card facing the camera; 1: a small folded leaf mesh of the card's size and
  // picture, turned with the tree (broad or hanging leaves).
  int mesh = 0;
};

// The billboard images of a model: rectangles of the billboard atlas. Image i is seen from
// azimuth i * 360 / count.
struct BillboardImage {
  float s0 = 0.0f, t0 = 0.0f, s1 = 1.0f, t1 = 1.0f;   // 0..1 each
};

// One ".spt" model.
struct SptModel {
  float size = 10.0f;            // height of the computed tree (> 0)
  float sizeVariance = 0.0f;     // +- per seed, 0..size
  std::vector<BranchLevel> branchLevels{BranchLevel{}};  // 1..kMaxBranchLevels
  // The trunk's foot tilts trunkLean degrees from upright (0..90) towards the ground direction
  // trunkLeanAzimuth (degrees from +x towards +z, 0..360), and the tilt grows by trunkCurve
  // degrees (-90..90) evenly along the trunk. All 0: straight up (files without the keys).
  float trunkLean = 0.0f;
  float trunkCurve = 0.0f;
  float trunkLeanAzimuth = 0.0f;
  // Leaves sit at the tips of the last branch level.
  std::vector<LeafCard> leafCards{LeafCard{}};            // 1..kMaxLeafCards
  int leavesPerTip = 4;          // 0..64
  float leafSpread = 0.5f;       // radius around the tip, >= 0
  float leafSizeVariance = 0.2f; // 0..1
  float leafWindWeight = 1.0f;   // 0..1
  float leafAngleScalar1 = 1.0f; // 0..10, handed to the leaf shader
  float leafAngleScalar2 = 1.0f;
  // Materials: ambient rgb, diffuse rgb, specular rgb, emissive rgb, power; colours 0..1,
  // power 0..1000.
  std::array<float, 13> branchMaterial{0.5f, 0.5f, 0.5f, 1, 1, 1, 0, 0, 0, 0, 0, 0, 5};
  std::array<float, 13> frondMaterial{0.5f, 0.5f, 0.5f, 1, 1, 1, 0, 0, 0, 0, 0, 0, 5};
  std::array<float, 13> leafMaterial{0.5f, 0.5f, 0.5f, 1, 1, 1, 0, 0, 0, 0, 0, 0, 5};
  // Light shader values, 0..10 each: global, branch, frond, leaf, diffuse scale, ambient scale,
  // billboard dark side, billboard bright side.
  std::array<float, 8> lightParams{1, 1, 1, 1, 1, 1, 0.6f, 1};
  float leafLightingAdjustment = 0.7f;  // 0..1
  float branchFade = 0.2f;              // 0..1
  float frondFade = 0.2f;               // 0..1
  // Map bank: texture file names (no line breaks; may be empty).
  std::array<std::string, kNumMapLayers> branchMaps;
  std::array<std::string, kNumMapLayers> compositeMaps;
  std::array<std::string, kNumMapLayers> billboardMaps;
  std::string selfShadowMap;
  // Billboards: 0..kMaxBillboardImages images, and an optional horizontal (top) image.
  std::vector<BillboardImage> billboardImages;
  bool horizontalBillboard = false;
  BillboardImage horizontalImage;
  float horizontalHeight = 0.6f;        // of the top image, fraction of the tree's height, 0..1
};

// Text of a model. Fails (false, error set) only for names with line breaks or a model that
// the reader would refuse; the text is empty then.
bool WriteSpt(const SptModel& model, std::string& text, std::string* error = nullptr);
// Writes through a temporary name renamed into place.
bool WriteSptFile(const std::string& path, const SptModel& model, std::string* error = nullptr);
// Reads a model; false with a one-line error text for anything not written as above.
bool ReadSpt(std::string_view text, SptModel& model, std::string* error = nullptr);
// Checks every range; false with the first offence.
bool ValidateSpt(const SptModel& model, std::string* error = nullptr);

// "SpeedWind.ini": the forest's wind.
struct WindDescription {
  int numWindMatrices = 4;       // 1..kMaxWindMatrices
  int numLeafAngles = 8;         // 1..kMaxLeafAngles
  // Per matrix (numWindMatrices entries each): bend amplitude in degrees at strength 1 (0..90),
  // angular frequency in radians per second (0..100), phase in radians (-100..100).
  std::vector<float> amplitudes{6.0f, 8.0f, 10.0f, 12.0f};
  std::vector<float> frequencies{1.1f, 1.7f, 2.3f, 2.9f};
  std::vector<float> phases{0.0f, 1.3f, 2.6f, 3.9f};
  float responseTime = 2.0f;     // seconds for the strength to follow a change (time constant), 0..60
  // Leaf angles, degrees at strength 1 (0..90) and radians per second (0..100).
  float rockAmplitude = 10.0f;
  float rockFrequency = 2.0f;
  float rustleAmplitude = 15.0f;
  float rustleFrequency = 6.0f;
};

bool WriteSpeedWind(const WindDescription& wind, std::string& text, std::string* error = nullptr);
bool WriteSpeedWindFile(const std::string& path, const WindDescription& wind, std::string* error = nullptr);
bool ReadSpeedWind(std::string_view text, WindDescription& wind, std::string* error = nullptr);
bool ValidateSpeedWind(const WindDescription& wind, std::string* error = nullptr);

}  // namespace spt
