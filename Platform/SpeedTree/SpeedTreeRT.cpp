/*
 * Runs one tree model from loading to drawable geometry and keeps the settings that all models
 * share. LoadTree validates a model and stores it, Compute turns a copy of it into the CTreeData
 * held by SImpl, and the geometry, level and box getters read that data. Load first, then Compute,
 * since Compute refuses to run without a loaded model. The static methods work on the single
 * SShared object, from which Compute takes the wind matrix count. Failures in loading and
 * computing return false and leave their text in that shared object.
 */
#include "Platform/SpeedTree/SpeedTreeRT.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/SpeedTree/TreeCompute.h"

namespace {

// Settings shared by every model.
struct SShared {
  // Text of the latest failure. A later success does not clear it, so callers have to judge by the
  // return value and read this only after a false.
  std::string error;
  unsigned int numWindMatrices = 4;
  bool dropToBillboard = false;
  bool textureFlip = false;
  float horzFadeStart = 30.0f;
  float horzFadeEnd = 60.0f;
  float cameraPos[3] = {0.0f, 0.0f, 0.0f};
  float cameraDir[3] = {0.0f, 0.0f, -1.0f};
  float lights[CSpeedTreeRT::kMaxLights][16] = {};
  SShared() {
    for (auto& l : lights) {
      // direction xyz, diffuse rgb, ambient rgb, specular rgb, kind (0 directional),
      // constant, linear and quadratic attenuation
      const float start[16] = {0.577f, -0.577f, -0.577f, 1.0f, 1.0f, 1.0f, 0.3f, 0.3f,
                               0.3f,   1.0f,    1.0f,    1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
      std::copy(start, start + 16, l);
    }
  }
};

// The object is built on the first call, so code running during static initialisation elsewhere
// can already use the shared settings. Later reads and writes take no lock.
SShared& Shared() {
  static SShared s;
  return s;
}

constexpr float kRadToDeg = 57.29577951f;

}  // namespace

// The table order has to match the index order in GetLightShaderParams, so that params[i] gives
// entry i of the model's light values.
float CSpeedTreeRT::SLightShaderParams::operator[](int i) const {
  const float v[8] = {m_fGlobalLightScalar, m_fBranchLightScalar, m_fFrondLightScalar,
                      m_fLeafLightScalar, m_fDiffuseScalar, m_fAmbientScalar,
                      m_fBillboardDarkSideLightScalar, m_fBillboardBrightSideLightScalar};
  return i >= 0 && i < 8 ? v[i] : 0.0f;
}

// Everything that belongs to one tree. LoadTree resets the size override and the computed data,
// while the detail level, rocking state, lighting and wind methods carry over to the next model.
struct CSpeedTreeRT::SImpl {
  spt::SptModel model;
  bool loaded = false;
  // Negative means no override: Compute then uses the size and variance of the model itself.
  float sizeOverride = -1.0f;
  float sizeVarianceOverride = 0.0f;
  bool leafRocking = false;
  float lod = 1.0f;
  // Index 0 is branches, 1 leaves and 2 fronds, here and in the wind array below, unlike the
  // branch, frond, leaf order of the geometry flags.
  ELightingMethod lighting[3] = {LIGHT_DYNAMIC, LIGHT_DYNAMIC, LIGHT_DYNAMIC};
  EWindMethod wind[3] = {WIND_GPU, WIND_GPU, WIND_GPU};
  speedtree_detail::CTreeData data;
};

CSpeedTreeRT::CSpeedTreeRT() : m_pImpl(std::make_unique<SImpl>()) {}

// Defined here because destroying the unique_ptr needs the complete SImpl, which the header only
// declares.
CSpeedTreeRT::~CSpeedTreeRT() = default;

void* CSpeedTreeRT::operator new(std::size_t size) { return ::operator new(size); }

void CSpeedTreeRT::operator delete(void* p) noexcept { ::operator delete(p); }

bool CSpeedTreeRT::LoadTree(const unsigned char* data, unsigned int size) {
  // Null with size 0 gets past this check and goes to the reader as an empty text.
  if (!data && size > 0) {
    SetError("LoadTree: no data");
    return false;
  }
  // Reading into a local keeps the current tree and its geometry intact when the text turns out to
  // be bad.
  spt::SptModel model;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), data ? size : 0);
  if (!spt::ReadSpt(text, model, &error)) {
    SetError("LoadTree: " + error);
    return false;
  }
  return LoadTree(model);
}

bool CSpeedTreeRT::LoadTree(const spt::SptModel& model) {
  std::string error;
  if (!spt::ValidateSpt(model, &error)) {
    SetError("LoadTree: " + error);
    return false;
  }
  // Nothing is changed before validation has passed, so a rejected model leaves the previous one
  // usable.
  m_pImpl->model = model;
  m_pImpl->loaded = true;
  m_pImpl->sizeOverride = -1.0f;
  m_pImpl->sizeVarianceOverride = 0.0f;
  // The old geometry belongs to the previous model. Replacing it ends every view handed out so
  // far, and Compute has to run again.
  m_pImpl->data = speedtree_detail::CTreeData();
  return true;
}

void CSpeedTreeRT::SetBranchLightingMethod(ELightingMethod method) { m_pImpl->lighting[0] = method; }
void CSpeedTreeRT::SetLeafLightingMethod(ELightingMethod method) { m_pImpl->lighting[1] = method; }
void CSpeedTreeRT::SetFrondLightingMethod(ELightingMethod method) { m_pImpl->lighting[2] = method; }
void CSpeedTreeRT::SetBranchWindMethod(EWindMethod method) { m_pImpl->wind[0] = method; }
void CSpeedTreeRT::SetLeafWindMethod(EWindMethod method) { m_pImpl->wind[1] = method; }
void CSpeedTreeRT::SetFrondWindMethod(EWindMethod method) { m_pImpl->wind[2] = method; }

void CSpeedTreeRT::SetTreeSize(float size, float variance) {
  // A rejected call changes nothing, so an override set earlier stays in force until the next
  // successful LoadTree. An accepted size shows only after the next Compute.
  if (!std::isfinite(size) || !std::isfinite(variance) || size <= 0.0f || variance < 0.0f) return;
  m_pImpl->sizeOverride = size;
  // Capping the variance at the size keeps size minus variance from going below zero: size 10 with
  // variance 15 is stored as 10 and 10.
  m_pImpl->sizeVarianceOverride = std::min(variance, size);
}

bool CSpeedTreeRT::Compute(const float* transform, unsigned int seed, bool /*compositeStrips*/) {
  if (!m_pImpl->loaded) {
    SetError("Compute: no tree loaded");
    return false;
  }
  // The override goes into a copy, so the loaded model keeps its own size and a later Compute
  // starts from unmodified values.
  spt::SptModel model = m_pImpl->model;
  if (m_pImpl->sizeOverride > 0.0f) {
    model.size = m_pImpl->sizeOverride;
    model.sizeVariance = m_pImpl->sizeVarianceOverride;
  }
  std::string error;
  if (!speedtree_detail::ComputeTree(model, transform, seed, GetNumWindMatrices(), m_pImpl->data, &error)) {
    SetError("Compute: " + error);
    return false;
  }
  return true;
}

void CSpeedTreeRT::SetLeafRockingState(bool on) { m_pImpl->leafRocking = on; }
bool CSpeedTreeRT::GetLeafRockingState() const { return m_pImpl->leafRocking; }

const float* CSpeedTreeRT::GetBoundingBox() const { return m_pImpl->data.box; }
// The caller's copy keeps its values, whereas the pointer from the other overload shows the new
// box after the next Compute.
void CSpeedTreeRT::GetBoundingBox(float box[6]) const { std::copy(m_pImpl->data.box, m_pImpl->data.box + 6, box); }
const float* CSpeedTreeRT::GetBranchMaterial() const { return m_pImpl->model.branchMaterial.data(); }
const float* CSpeedTreeRT::GetFrondMaterial() const { return m_pImpl->model.frondMaterial.data(); }
const float* CSpeedTreeRT::GetLeafMaterial() const { return m_pImpl->model.leafMaterial.data(); }

void CSpeedTreeRT::GetLightShaderParams(SLightShaderParams& params) const {
  const auto& p = m_pImpl->model.lightParams;
  params.m_fGlobalLightScalar = p[0];
  params.m_fBranchLightScalar = p[1];
  params.m_fFrondLightScalar = p[2];
  params.m_fLeafLightScalar = p[3];
  params.m_fDiffuseScalar = p[4];
  params.m_fAmbientScalar = p[5];
  params.m_fBillboardDarkSideLightScalar = p[6];
  params.m_fBillboardBrightSideLightScalar = p[7];
}

// The names are copied into the caller's strings, so the bank stays usable after another model is
// loaded.
void CSpeedTreeRT::GetMapBank(SMapBank& bank) const {
  const spt::SptModel& m = m_pImpl->model;
  for (int l = 0; l < TL_NUM_TEX_LAYERS; ++l) {
    bank.m_astrBranchMaps[l] = m.branchMaps[l];
    bank.m_astrCompositeMaps[l] = m.compositeMaps[l];
    bank.m_astrBillboardMaps[l] = m.billboardMaps[l];
  }
  bank.m_strSelfShadowMap = m.selfShadowMap;
}

float CSpeedTreeRT::GetLeafLightingAdjustment() const { return m_pImpl->model.leafLightingAdjustment; }

void CSpeedTreeRT::GetGeometry(SGeometry& geometry, unsigned int which) {
  speedtree_detail::FillGeometry(m_pImpl->data, geometry, which);
}

// The three level counts are constants once the data is marked as computed and 0 otherwise. Fronds
// answer with the branch count although their levels are empty.
int CSpeedTreeRT::GetNumBranchLodLevels() const { return m_pImpl->data.computed ? kNumBranchLods : 0; }
int CSpeedTreeRT::GetNumFrondLodLevels() const { return m_pImpl->data.computed ? kNumBranchLods : 0; }
int CSpeedTreeRT::GetNumLeafLodLevels() const { return m_pImpl->data.computed ? kNumLeafLods : 0; }

void CSpeedTreeRT::SetLodLevel(float lod) {
  if (std::isfinite(lod)) m_pImpl->lod = std::clamp(lod, 0.0f, 1.0f);
}

float CSpeedTreeRT::GetLodLevel() const { return m_pImpl->lod; }

void CSpeedTreeRT::UpdateBillboardGeometry() { speedtree_detail::UpdateBillboard(m_pImpl->data); }

void CSpeedTreeRT::GetLodValues(SLodValues& values, float lod) const {
  // Negative and non-finite levels fall back to the stored one. Other values are passed on
  // unclamped, unlike those given to SetLodLevel.
  speedtree_detail::LodValues(lod < 0.0f || !std::isfinite(lod) ? m_pImpl->lod : lod, values);
}

// Assigning an empty object releases the arrays. The computed mark stays set, so the level counts
// still answer as before after any of the next three calls.
void CSpeedTreeRT::DeleteBranchGeometry() { m_pImpl->data.branches = speedtree_detail::CIndexedData(); }
void CSpeedTreeRT::DeleteFrondGeometry() { m_pImpl->data.fronds = speedtree_detail::CIndexedData(); }
void CSpeedTreeRT::DeleteLeafGeometry() {
  for (auto& l : m_pImpl->data.leaves) l = speedtree_detail::CLeafData();
}
void CSpeedTreeRT::DeleteTransientData() { m_pImpl->data.DeleteTransient(); }

// The pointer refers to the shared string, so copy the text if it must outlast the next SetError
// or ResetSharedSettings.
const char* CSpeedTreeRT::GetCurrentError() { return Shared().error.c_str(); }
void CSpeedTreeRT::SetError(const std::string& text) { Shared().error = text; }

const char* CSpeedTreeRT::GetTextureLayerName(int layer) {
  // Names follow the order of ETextureLayer. A layer added to the enum without a name here would
  // yield a null pointer.
  static const char* const names[TL_NUM_TEX_LAYERS] = {"diffuse", "detail", "normal", "height",
                                                       "specular", "user1", "user2"};
  return layer >= 0 && layer < TL_NUM_TEX_LAYERS ? names[layer] : "unknown";
}

// Compute reads the count when it runs, so a change leaves geometry that is already built as it
// was.
void CSpeedTreeRT::SetNumWindMatrices(unsigned int count) {
  // A count of 0 would divide by zero in the wind codes: one matrix then.
  Shared().numWindMatrices = std::clamp(count, 1u, static_cast<unsigned int>(spt::kMaxWindMatrices));
}
unsigned int CSpeedTreeRT::GetNumWindMatrices() { return Shared().numWindMatrices; }
void CSpeedTreeRT::SetDropToBillboard(bool on) { Shared().dropToBillboard = on; }
bool CSpeedTreeRT::GetDropToBillboard() { return Shared().dropToBillboard; }
void CSpeedTreeRT::SetTextureFlip(bool on) { Shared().textureFlip = on; }
bool CSpeedTreeRT::GetTextureFlip() { return Shared().textureFlip; }

void CSpeedTreeRT::SetHorzBillboardFadeAngles(float start, float end) {
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  Shared().horzFadeStart = start;
  Shared().horzFadeEnd = end;
}

void CSpeedTreeRT::GetHorzBillboardFadeAngles(float& start, float& end) {
  start = Shared().horzFadeStart;
  end = Shared().horzFadeEnd;
}

float CSpeedTreeRT::GetHorzBillboardFadeValue() {
  float azimuth = 0.0f, pitch = 0.0f;
  GetCameraAngles(azimuth, pitch);
  // Looking up and looking down count alike, so only the steepness matters.
  const float a = std::fabs(pitch);
  const SShared& s = Shared();
  // With no range to blend over, the fade becomes a step at the end angle, which also keeps the
  // division below away from zero.
  if (s.horzFadeEnd <= s.horzFadeStart) return a >= s.horzFadeEnd ? 1.0f : 0.0f;
  // With the starting angles 30 and 60, a pitch of -45 gives (45 - 30) / 30 = 0.5, and a pitch of
  // 20 gives 0.
  return std::clamp((a - s.horzFadeStart) / (s.horzFadeEnd - s.horzFadeStart), 0.0f, 1.0f);
}

// Position and direction are taken independently: a null or non-finite one keeps its previous
// value while the other is still stored.
void CSpeedTreeRT::SetCamera(const float position[3], const float direction[3]) {
  SShared& s = Shared();
  if (position && std::isfinite(position[0]) && std::isfinite(position[1]) && std::isfinite(position[2]))
    std::copy(position, position + 3, s.cameraPos);
  if (direction && std::isfinite(direction[0]) && std::isfinite(direction[1]) && std::isfinite(direction[2])) {
    const float len = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // A direction of almost no length has no heading, so the old one stays. Others are scaled to
    // unit length, which GetCameraAngles relies on: (0, 0, -2) becomes (0, 0, -1).
    if (len > 1e-12f)
      for (int i = 0; i < 3; ++i) s.cameraDir[i] = direction[i] / len;
  }
}

void CSpeedTreeRT::GetCamera(float position[3], float direction[3]) {
  const SShared& s = Shared();
  if (position) std::copy(s.cameraPos, s.cameraPos + 3, position);
  if (direction) std::copy(s.cameraDir, s.cameraDir + 3, direction);
}

void CSpeedTreeRT::GetCameraAngles(float& azimuth, float& pitch) {
  const float* d = Shared().cameraDir;
  // Azimuth runs from +x towards -z, so the starting direction (0, 0, -1) gives 90 degrees.
  azimuth = std::atan2(-d[2], d[0]) * kRadToDeg;
  // For a unit vector, y is the sine of the pitch. Rounding can push it just past 1, where asin
  // would return NaN, hence the clamp.
  pitch = std::asin(std::clamp(d[1], -1.0f, 1.0f)) * kRadToDeg;
}

void CSpeedTreeRT::UpdateBillboardLighting(S360Billboard& billboard) {
  // Four views a quarter turn apart around the camera's heading: the billboard faces the
  // camera, so its normal points back along the horizontal view direction.
  float azimuth = 0.0f, pitch = 0.0f;
  GetCameraAngles(azimuth, pitch);
  const float a0 = azimuth / kRadToDeg;
  for (int i = 0; i < 4; ++i) {
    const float a = a0 + static_cast<float>(i) * 1.5707963f;
    const float c = std::cos(a), s = std::sin(a);
    // Heading a: view direction (cos a, 0, -sin a); the normal faces the viewer.
    const float n[3] = {-c, 0.0f, s};
    const float b[3] = {0.0f, 1.0f, 0.0f};
    // The tangent is binormal cross normal. At azimuth 90 the first view has normal (0, 0, 1) and
    // tangent (1, 0, 0).
    const float t[3] = {s, 0.0f, c};
    std::copy(n, n + 3, billboard.m_afNormals[i]);
    std::copy(b, b + 3, billboard.m_afBinormals[i]);
    std::copy(t, t + 3, billboard.m_afTangents[i]);
  }
}

bool CSpeedTreeRT::SetLightAttributes(unsigned int light, const float attributes[16]) {
  // The index is unsigned, so a negative number passed by a caller turns into a huge one and is
  // refused too.
  if (light >= static_cast<unsigned int>(kMaxLights) || !attributes) return false;
  std::copy(attributes, attributes + 16, Shared().lights[light]);
  return true;
}

bool CSpeedTreeRT::GetLightAttributes(unsigned int light, float attributes[16]) {
  if (light >= static_cast<unsigned int>(kMaxLights) || !attributes) return false;
  std::copy(Shared().lights[light], Shared().lights[light] + 16, attributes);
  return true;
}

// This also clears the error text and restores the camera, the lights and the wind matrix count.
// Trees already loaded or computed are not touched.
void CSpeedTreeRT::ResetSharedSettings() { Shared() = SShared(); }

// Sizes from SetTreeSize do not show up here.
const spt::SptModel& CSpeedTreeRT::GetModel() const { return m_pImpl->model; }
