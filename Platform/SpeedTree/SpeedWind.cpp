/*
 * Turns a wind description into swaying rotation matrices and leaf rock and rustle angles. Load
 * passes the file's text to LoadFromText, which parses it and hands the result to SetDescription,
 * and that sizes the arrays. After that, SetWindStrengthAndDirection sets a target, and Advance
 * eases the actual strength towards it and recomputes the motion from absolute time. Errors go
 * into the text shared with CSpeedTreeRT.
 */
#include "Platform/SpeedTree/SpeedWind.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Platform/SpeedTree/SpeedTreeRT.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// Row-major matrix for row vectors (v * M) turning by angle (radians) about the unit axis.
void AxisRotation(float* m, float ax, float ay, float az, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float t = 1.0f - c;
  // Column-vector form R, stored transposed so that v * M = R v.
  const float r[3][3] = {{t * ax * ax + c, t * ax * ay - s * az, t * ax * az + s * ay},
                         {t * ax * ay + s * az, t * ay * ay + c, t * ay * az - s * ax},
                         {t * ax * az - s * ay, t * ay * az + s * ax, t * az * az + c}};
  // Row 0 of the result is column 0 of R: a turn of 90 degrees about y takes (1, 0, 0) to (0, 0,
  // -1).
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) m[row * 4 + col] = r[col][row];
    m[row * 4 + 3] = 0.0f;
  }
  m[12] = m[13] = m[14] = 0.0f;
  m[15] = 1.0f;
}

}  // namespace

// Sizing from the default description lets the getters work before anything is loaded.
CSpeedWind::CSpeedWind() { Resize(); }

CSpeedWind::~CSpeedWind() = default;

bool CSpeedWind::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    CSpeedTreeRT::SetError("cannot open wind file '" + path + "'");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!LoadFromText(text.str())) {
    // The full message is built before SetError replaces the shared text, so the reader's own
    // message survives behind the path.
    CSpeedTreeRT::SetError(std::string("wind file '") + path + "': " + CSpeedTreeRT::GetCurrentError());
    return false;
  }
  return true;
}

bool CSpeedWind::LoadFromText(std::string_view text) {
  spt::WindDescription wind;
  std::string error;
  if (!spt::ReadSpeedWind(text, wind, &error)) {
    CSpeedTreeRT::SetError(error);
    return false;
  }
  SetDescription(wind);
  return true;
}

// An invalid description changes only the error text; the current wind keeps running.
void CSpeedWind::SetDescription(const spt::WindDescription& wind) {
  std::string error;
  if (!spt::ValidateSpeedWind(wind, &error)) {
    CSpeedTreeRT::SetError(error);
    return;
  }
  m_sWind = wind;
  Resize();
}

const spt::WindDescription& CSpeedWind::GetDescription() const { return m_sWind; }

// Has to follow every change of m_sWind, because the getters check indices against its counts and
// not against the array sizes. Leaf angles restart at 0 until the next Advance, and pointers from
// GetWindMatrix may no longer be valid.
void CSpeedWind::Resize() {
  const size_t n = static_cast<size_t>(m_sWind.numWindMatrices);
  m_afMatrices.assign(n * 16, 0.0f);
  m_afRock.assign(static_cast<size_t>(m_sWind.numLeafAngles), 0.0f);
  m_afRustle.assign(static_cast<size_t>(m_sWind.numLeafAngles), 0.0f);
  UpdateMatrices();
}

unsigned int CSpeedWind::GetNumWindMatrices() const { return static_cast<unsigned int>(m_sWind.numWindMatrices); }

unsigned int CSpeedWind::GetNumLeafAngleMatrices() const { return static_cast<unsigned int>(m_sWind.numLeafAngles); }

void CSpeedWind::SetWindStrengthAndDirection(float strength, float x, float y, float z) {
  if (!std::isfinite(strength)) strength = 0.0f;
  // Only the target is set here, limited to 0..1. The direction below takes effect without easing
  // at the next matrix update.
  m_fWantedStrength = std::fmin(std::fmax(strength, 0.0f), 1.0f);
  if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
    m_afDirection[0] = x;
    m_afDirection[1] = y;
    m_afDirection[2] = z;
  }
}

float CSpeedWind::GetWindStrength() const { return m_fWantedStrength; }

// Takes the absolute time, not the step since the last call.
void CSpeedWind::Advance(float time, bool updateMatrices, bool /*updateLeafAngleMatrices*/, float, float, float) {
  if (!std::isfinite(time)) return;
  const float dt = time - m_fLastTime;
  m_fLastTime = time;
  m_fTime = time;
  // First-order low-pass: a step in the wanted strength is followed with the file's time
  // constant; time running backwards (a new battle clock) jumps straight to it.
  if (m_sWind.responseTime <= 0.0f || dt < 0.0f) {
    m_fFinalStrength = m_fWantedStrength;
  } else {
    // With a response time of 2 and a step of 2, k is 1 - 1/e, about 0.63. Two steps of 1 end at
    // the same strength, so the easing does not depend on the frame rate.
    const float k = 1.0f - std::exp(-dt / m_sWind.responseTime);
    m_fFinalStrength += (m_fWantedStrength - m_fFinalStrength) * k;
  }
  if (updateMatrices) UpdateMatrices();
  // The leaf angles always follow: the leaf shaders read them whichever matrices are updated.
  const size_t n = m_afRock.size();
  for (size_t i = 0; i < n; ++i) {
    // Spreads the angles evenly over one turn: four of them start at 0, 90, 180 and 270 degrees,
    // so the leaf groups do not move in unison.
    const float phase = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    m_afRock[i] = m_sWind.rockAmplitude * m_fFinalStrength * std::sin(m_sWind.rockFrequency * time + phase);
    m_afRustle[i] =
        m_sWind.rustleAmplitude * m_fFinalStrength * std::sin(m_sWind.rustleFrequency * time + 2.0f * phase + 0.5f);
  }
}

void CSpeedWind::UpdateMatrices() {
  // The axis is horizontal and at right angles to the wind, so the sway runs along it: wind along
  // +x turns about +z. The vertical part of the wind has no effect.
  float ax = -m_afDirection[2];
  float az = m_afDirection[0];
  const float len = std::sqrt(ax * ax + az * az);
  const size_t n = static_cast<size_t>(m_sWind.numWindMatrices);
  for (size_t i = 0; i < n; ++i) {
    float* m = &m_afMatrices[i * 16];
    // An amplitude of 10 degrees at strength 0.5 swings at most 5 degrees either way.
    const float angle = m_sWind.amplitudes[i] * kDegToRad * m_fFinalStrength *
                        std::sin(m_sWind.frequencies[i] * m_fTime + m_sWind.phases[i]);
    // Calm or purely vertical wind gives no axis to divide by, so the matrix becomes the identity.
    if (len < 1e-6f || angle == 0.0f) {
      AxisRotation(m, 0.0f, 1.0f, 0.0f, 0.0f);
    } else {
      AxisRotation(m, ax / len, 0.0f, az / len, angle);
    }
  }
}

// The pointer leads into the object's own array, which the next matrix update overwrites in place.
const float* CSpeedWind::GetWindMatrix(unsigned int index) const {
  if (index >= GetNumWindMatrices()) return nullptr;
  return &m_afMatrices[static_cast<size_t>(index) * 16];
}

// The caller's buffer needs room for GetNumLeafAngleMatrices() floats, and the same goes for the
// rustle angles.
bool CSpeedWind::GetRockAngles(float* angles) const {
  if (!angles) return false;
  std::copy(m_afRock.begin(), m_afRock.end(), angles);
  return true;
}

bool CSpeedWind::GetRustleAngles(float* angles) const {
  if (!angles) return false;
  std::copy(m_afRustle.begin(), m_afRustle.end(), angles);
  return true;
}

// The eased strength that drives the motion, while GetWindStrength returns the target.
float CSpeedWind::GetFinalStrength() const { return m_fFinalStrength; }
