// Wind files ("SpeedWind.ini"): the input goes through the wind's load; a wind that loads is
// advanced and its matrices must stay rotations. A text the reader takes must write back and
// read again to the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Platform/SpeedTree/SpeedWind.h"
#include "Platform/SpeedTree/SptFormat.h"

namespace {

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
  spt::WindDescription plain;
  spt::WindDescription gusty;
  // Six matrices go with six entries in each of the three lists below, so this seed covers
  // per-matrix values that the default one leaves alone.
  gusty.numWindMatrices = 6;
  gusty.numLeafAngles = 12;
  gusty.amplitudes = {3, 5, 8, 13, 21, 34};
  gusty.frequencies = {0.5f, 0.8f, 1.3f, 2.1f, 3.4f, 5.5f};
  gusty.phases = {0, 1, 2, 3, 4, 5};
  gusty.responseTime = 0.5f;
  int n = 0;
  for (const spt::WindDescription* w : {&plain, &gusty}) {
    std::string text;
    // The number moves on only when a text was written, so the seed names stay consecutive from
    // wind0.ini.
    if (spt::WriteSpeedWind(*w, text)) seeds.Add("wind" + std::to_string(n++) + ".ini", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  spt::WindDescription desc;
  if (spt::ReadSpeedWind(text, desc)) {
    std::string first, second;
    if (!spt::WriteSpeedWind(desc, first)) std::abort();
    spt::WindDescription again;
    // The writer's two outputs are compared, not the input, which may be laid out differently. The
    // order matters: second is filled before the comparison reads it.
    if (!spt::ReadSpeedWind(first, again) || !spt::WriteSpeedWind(again, second) || first != second) std::abort();
  }
  CSpeedWind wind;
  // A refused text is a normal end, not a failure.
  if (!wind.LoadFromText(text)) return 0;
  wind.SetWindStrengthAndDirection(0.8f, 1.0f, 0.0f, 0.5f);
  for (int k = 1; k <= 4; ++k) {
    wind.Advance(0.5f * static_cast<float>(k), true, false, 0.0f, 0.0f, 1.0f);
    for (unsigned i = 0; i < wind.GetNumWindMatrices(); ++i) {
      const float* m = wind.GetWindMatrix(i);
      if (!m) std::abort();
      for (int r = 0; r < 3; ++r) {
        // Squared length of one row of three in a stride of four: r = 1 reads elements 4, 5 and 6
        // and skips 7.
        const float len = m[r * 4] * m[r * 4] + m[r * 4 + 1] * m[r * 4 + 1] + m[r * 4 + 2] * m[r * 4 + 2];
        // Negated so that a NaN, which fails every comparison, aborts too.
        if (!(std::fabs(len - 1.0f) < 1e-4f)) std::abort();
      }
    }
  }
  float angles[64];
  wind.GetRockAngles(angles);
  wind.GetRustleAngles(angles);
  return 0;
}
