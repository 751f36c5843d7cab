#pragma once
// The forest's wind: a few rotation matrices that bend the trees and rock/rustle angles for
// the leaves. Matrix i turns about the horizontal axis (-dir.z, 0, dir.x) across the wind by
// amplitude_i * strength * sin(frequency_i * t + phase_i) degrees; strength is the wanted
// strength low-passed with the file's response time. The identity at strength 0; always
// orthonormal. Matrices are 16 floats, row-major, for row vectors (v * M).
#include <string>
#include <string_view>
#include <vector>

#include "Platform/SpeedTree/SptFormat.h"

class CSpeedWind {
 public:
  CSpeedWind();
  ~CSpeedWind();

  // Reads "SpeedWind.ini" (SptFormat.h). On failure the wind keeps its previous settings and
  // CSpeedTreeRT::GetCurrentError() holds the reason.
  bool Load(const std::string& path);
  bool LoadFromText(std::string_view text);
  void SetDescription(const spt::WindDescription& wind);
  const spt::WindDescription& GetDescription() const;

  unsigned int GetNumWindMatrices() const;
  unsigned int GetNumLeafAngleMatrices() const;
  void SetWindStrengthAndDirection(float strength, float x, float y, float z);
  float GetWindStrength() const;                  // the wanted strength
  // time: absolute seconds; the strength follows over the time since the previous Advance.
  void Advance(float time, bool updateMatrices = true, bool updateLeafAngleMatrices = false,
               float cameraX = 0.0f, float cameraY = 0.0f, float cameraZ = 1.0f);
  // 16 floats; the pointer stays valid until the next Load or SetDescription. Null past the count.
  const float* GetWindMatrix(unsigned int index) const;
  bool GetRockAngles(float* angles) const;        // GetNumLeafAngleMatrices() degrees
  bool GetRustleAngles(float* angles) const;
  float GetFinalStrength() const;                 // the low-passed strength

 private:
  void Resize();
  void UpdateMatrices();

  spt::WindDescription m_sWind;
  float m_fWantedStrength = 0.0f;
  float m_fFinalStrength = 0.0f;
  float m_afDirection[3] = {1.0f, 0.0f, 0.0f};
  float m_fLastTime = 0.0f;
  float m_fTime = 0.0f;
  std::vector<float> m_afMatrices;   // 16 per matrix
  std::vector<float> m_afRock;
  std::vector<float> m_afRustle;
};
