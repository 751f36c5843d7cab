/*
 * Checks the wind's matrices and leaf angles against the formula they should follow. A test sets a
 * description, then strength and direction, and calls Advance with an absolute time; the matrices,
 * angles and smoothed strength read afterwards belong to that time. Most tests set the response
 * time to 0, so the strength applies at once and the expected angle can be computed directly. Two
 * helpers judge a matrix: one accepts a pure rotation within rounding, the other an exact
 * identity.
 */
#include "Platform/SpeedTree/SpeedTreeRT.h"
#include "Platform/SpeedTree/SpeedWind.h"
#include "SpeedTreeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using speedtreetest::SampleWind;

// M * M^T = I and det M = +1, with no translation.
void ExpectRotation(const float* m, const char* where) {
  // Entry r, c of M * M^T is the dot product of rows r and c: 1 for a row with itself, 0 for two
  // different rows.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      float dot = 0.0f;
      for (int k = 0; k < 3; ++k) dot += m[r * 4 + k] * m[c * 4 + k];
      EXPECT_NEAR(dot, r == c ? 1.0f : 0.0f, 2e-6f) << where << " " << r << c;
    }
  }
  // Perpendicular unit rows also fit a mirror image, whose determinant is -1; this rules it out.
  const float det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
                    m[2] * (m[4] * m[9] - m[5] * m[8]);
  EXPECT_NEAR(det, 1.0f, 2e-6f) << where;
  EXPECT_EQ(m[3], 0.0f);
  EXPECT_EQ(m[7], 0.0f);
  EXPECT_EQ(m[11], 0.0f);
  EXPECT_EQ(m[12], 0.0f);
  EXPECT_EQ(m[13], 0.0f);
  EXPECT_EQ(m[14], 0.0f);
  EXPECT_EQ(m[15], 1.0f);
}

// The diagonal entries are 0, 5, 10 and 15, the multiples of 5. The comparison is exact, so a
// rotation by a tiny angle is not accepted.
bool IsIdentity(const float* m) {
  for (int i = 0; i < 16; ++i)
    if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
  return true;
}

TEST(SpeedWind, IdentityAtStrengthZero) {
  CSpeedWind wind;
  ASSERT_TRUE(wind.LoadFromText([] {
    std::string t;
    spt::WriteSpeedWind(SampleWind(), t);
    return t;
  }()));
  // No Advance has run yet, so the matrices have to be usable straight after loading.
  for (unsigned i = 0; i < wind.GetNumWindMatrices(); ++i) EXPECT_TRUE(IsIdentity(wind.GetWindMatrix(i)));
  wind.SetWindStrengthAndDirection(0.0f, 0.3f, 0.0f, -0.8f);
  for (float t : {0.5f, 1.0f, 7.25f, 100.0f}) {
    wind.Advance(t, true, false, 0, 0, 1);
    for (unsigned i = 0; i < wind.GetNumWindMatrices(); ++i) EXPECT_TRUE(IsIdentity(wind.GetWindMatrix(i))) << t;
  }
  float rock[6], rustle[6];
  ASSERT_TRUE(wind.GetRockAngles(rock));
  ASSERT_TRUE(wind.GetRustleAngles(rustle));
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(rock[i], 0.0f);
    EXPECT_EQ(rustle[i], 0.0f);
  }
  // The sample has five matrices, so 5 is the first index past the end.
  EXPECT_EQ(wind.GetWindMatrix(5), nullptr);
}

TEST(SpeedWind, MatricesStayOrthonormalAndTurnAcrossTheWind) {
  CSpeedWind wind;
  spt::WindDescription d = SampleWind();
  d.responseTime = 0.0f;   // the strength follows at once
  wind.SetDescription(d);
  // Two of the directions have a vertical part, which must not affect the bending: the expected
  // axis below is built from x and z alone.
  const float dirs[][3] = {{1, 0, 0}, {0, 0, 1}, {-0.6f, 0.2f, 0.8f}, {0.3f, -1.0f, -0.4f}};
  int step = 0;
  for (const auto& dir : dirs) {
    for (float strength : {0.2f, 0.55f, 1.0f}) {
      wind.SetWindStrengthAndDirection(strength, dir[0], dir[1], dir[2]);
      for (int k = 1; k <= 25; ++k) {
        // step counts the finished pairs of direction and strength, so the time keeps rising
        // across them: the first pair ends at 9.25 and the second starts at 9.62.
        const float t = 0.37f * static_cast<float>(k + 25 * step);
        wind.Advance(t, true, false, 0, 0, 1);
        const float len = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
        // The horizontal wind direction turned by a quarter circle. Wind along +x gives the z
        // axis.
        const float axis[3] = {-dir[2] / len, 0.0f, dir[0] / len};
        for (unsigned i = 0; i < wind.GetNumWindMatrices(); ++i) {
          const float* m = wind.GetWindMatrix(i);
          ExpectRotation(m, "wind");
          // The axis across the wind stays put (row vector times matrix).
          for (int c = 0; c < 3; ++c) {
            const float v = axis[0] * m[c] + axis[1] * m[4 + c] + axis[2] * m[8 + c];
            EXPECT_NEAR(v, axis[c], 2e-6f);
          }
          // Turned by amplitude * strength * sin(w t + phase).
          const float want = d.amplitudes[i] * 0.017453292f * strength * std::sin(d.frequencies[i] * t + d.phases[i]);
          // The diagonal of a rotation by angle a sums to 1 + 2 cos a, solved here for the cosine.
          const float cosAngle = (m[0] + m[5] + m[10] - 1.0f) * 0.5f;
          EXPECT_NEAR(cosAngle, std::cos(want), 2e-6f);
          // An up vector leans along the wind's horizontal line, by the signed angle.
          const float upAlong = (m[4] * dir[0] + m[6] * dir[2]) / len;
          // The cosine is the same for both directions of turning, so the sign is checked here.
          // The up vector times the matrix is its second row, and a positive angle tips it against
          // the wind.
          EXPECT_NEAR(upAlong, -std::sin(want), 2e-6f);
        }
      }
      ++step;
    }
  }
}

TEST(SpeedWind, WindAlongPlusXBendsInTheXYPlane) {
  CSpeedWind wind;
  spt::WindDescription d;
  d.responseTime = 0.0f;
  wind.SetDescription(d);
  wind.SetWindStrengthAndDirection(0.2f, 1.0f, 0.0f, 0.0f);
  wind.Advance(0.7f, true, false, 0, 0, 1);
  bool bent = false;
  for (unsigned i = 0; i < wind.GetNumWindMatrices(); ++i) {
    const float* m = wind.GetWindMatrix(i);
    // About z: z untouched, the up vector keeps z = 0.
    EXPECT_EQ(m[10], 1.0f);
    EXPECT_NEAR(m[6], 0.0f, 1e-7f);
    // An identity matrix would pass both checks above, so at least one matrix has to show a real
    // bend.
    bent = bent || std::fabs(m[4]) > 1e-4f;
  }
  EXPECT_TRUE(bent);
}

TEST(SpeedWind, ResponseTimeLowPassesTheStrength) {
  CSpeedWind wind;
  spt::WindDescription d = SampleWind();
  d.responseTime = 2.0f;
  wind.SetDescription(d);
  EXPECT_EQ(wind.GetFinalStrength(), 0.0f);
  wind.SetWindStrengthAndDirection(1.0f, 1, 0, 0);
  EXPECT_EQ(wind.GetWindStrength(), 1.0f);
  wind.Advance(2.0f, true, false, 0, 0, 1);   // one time constant
  // The gap to the wanted strength shrinks by exp(-dt / responseTime): after 2 seconds of 2 the
  // strength is 1 - 0.368 = 0.632.
  EXPECT_NEAR(wind.GetFinalStrength(), 1.0f - std::exp(-1.0f), 1e-6f);
  // Two half steps land where one whole step does.
  CSpeedWind halves;
  halves.SetDescription(d);
  halves.SetWindStrengthAndDirection(1.0f, 1, 0, 0);
  halves.Advance(1.0f, true, false, 0, 0, 1);
  EXPECT_NEAR(halves.GetFinalStrength(), 1.0f - std::exp(-0.5f), 1e-6f);
  halves.Advance(2.0f, true, false, 0, 0, 1);
  // The first half step reaches 0.393 and the second covers 0.393 of the remaining 0.607, again
  // 0.632. The result therefore does not depend on the frame rate.
  EXPECT_NEAR(halves.GetFinalStrength(), wind.GetFinalStrength(), 1e-6f);
  // Dropping back decays the same way, never overshooting.
  wind.SetWindStrengthAndDirection(0.0f, 1, 0, 0);
  float last = wind.GetFinalStrength();
  for (int k = 1; k <= 40; ++k) {
    wind.Advance(2.0f + 0.5f * static_cast<float>(k), true, false, 0, 0, 1);
    EXPECT_LT(wind.GetFinalStrength(), last);
    EXPECT_GE(wind.GetFinalStrength(), 0.0f);
    last = wind.GetFinalStrength();
  }
  // A clock that runs backwards (a new battle) takes the wanted strength at once.
  wind.SetWindStrengthAndDirection(0.4f, 1, 0, 0);
  // The clock stood at 22 after the loop, so 0.5 lies in the past and an elapsed time would be
  // negative.
  wind.Advance(0.5f, true, false, 0, 0, 1);
  EXPECT_EQ(wind.GetFinalStrength(), 0.4f);
  // Response time 0: no low-pass.
  d.responseTime = 0.0f;
  CSpeedWind instant;
  instant.SetDescription(d);
  instant.SetWindStrengthAndDirection(0.7f, 0, 0, 1);
  instant.Advance(0.01f, true, false, 0, 0, 1);
  EXPECT_EQ(instant.GetFinalStrength(), 0.7f);
}

TEST(SpeedWind, LeafAnglesFollowTheStrength) {
  CSpeedWind wind;
  spt::WindDescription d = SampleWind();
  d.responseTime = 0.0f;
  wind.SetDescription(d);
  wind.SetWindStrengthAndDirection(0.5f, 1, 0, 0);
  wind.Advance(1.3f, true, false, 0, 0, 1);
  float rock[6], rustle[6];
  wind.GetRockAngles(rock);
  wind.GetRustleAngles(rustle);
  bool moving = false;
  for (int i = 0; i < 6; ++i) {
    // Half the strength halves the limits: 4 degrees of rock and 6 of rustle.
    EXPECT_LE(std::fabs(rock[i]), d.rockAmplitude * 0.5f + 1e-5f);
    EXPECT_LE(std::fabs(rustle[i]), d.rustleAmplitude * 0.5f + 1e-5f);
    // Angles stuck at 0 would stay within the limits as well.
    moving = moving || rock[i] != 0.0f;
  }
  EXPECT_TRUE(moving);
  EXPECT_FALSE(wind.GetRockAngles(nullptr));
}

TEST(SpeedWind, BadInputKeepsTheWindSound) {
  CSpeedWind wind;
  spt::WindDescription d = SampleWind();
  // The sample itself has five matrices, so finding four afterwards shows that the whole
  // description was refused and not just its count.
  d.numWindMatrices = 0;
  wind.SetDescription(d);   // refused: still the default four
  EXPECT_EQ(wind.GetNumWindMatrices(), 4u);
  wind.SetWindStrengthAndDirection(NAN, NAN, 0, 0);
  wind.Advance(NAN, true, false, 0, 0, 1);
  // A valid time after the NaN one: the bad values must not have stuck in the clock or the
  // strength.
  wind.Advance(1.0f, true, false, 0, 0, 1);
  for (unsigned i = 0; i < wind.GetNumWindMatrices(); ++i) ExpectRotation(wind.GetWindMatrix(i), "nan");
  // Straight up or down has no horizontal part: no bending.
  wind.SetWindStrengthAndDirection(1.0f, 0, 1, 0);
  wind.Advance(5.0f, true, false, 0, 0, 1);
  for (unsigned i = 0; i < wind.GetNumWindMatrices(); ++i) EXPECT_TRUE(IsIdentity(wind.GetWindMatrix(i)));
}

}  // namespace
