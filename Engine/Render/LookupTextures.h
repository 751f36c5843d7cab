// Texel values of the generated lookup textures the lit and shadowed materials sample: specular
// power curves, the Fresnel curve, the colour ramp and the shadow depth code. Each texel is an
// ARGB word (0xAARRGGBB) as a 32-bit texture row stores it.
#pragma once

#include <cstdint>
#include <vector>

namespace lookup {

inline constexpr int kSpecularPowerCount = 9;
inline constexpr int kSpecularWidth = 2048;
inline constexpr int kFresnelWidth = 1024;
inline constexpr int kColorRampWidth = 256;

// n = 0..7: grey level of x^(2^n); n = 8: the four exponents 2, 10, 30 (red, green, blue) and
// 60 (alpha) packed in one texel.
std::vector<std::uint32_t> SpecularPowerRow(int n);
std::vector<std::uint32_t> FresnelRow();
// rgb in 0..1 (clamped); alpha falls from 255 at texel 0 to 0 at texel 255.
std::vector<std::uint32_t> ColorRampRow(const float rgb[3]);
// Texel i codes i: red the low 8 bits, green the next 3 bits times 32.
std::vector<std::uint32_t> ShadowDepthCodeRow(int size);

}  // namespace lookup
