/*
 * Packs floats into integer codes with a chosen mantissa width and exponent range, and provides
 * the shared default quantizers for built-in types. Code 0 means zero; other codes hold, from the
 * top, exponent code, optional sign and mantissa, plus one. Quantize and Dequantize must agree on
 * this layout. Each default is built on its first call, so it is usable during static
 * initialisation.
 */
#include "Serialization/Quantizer.h"

#include <algorithm>

namespace {

// Shifting a 32-bit value by 32 is undefined, hence the separate case; 3 bits give 7.
std::uint32_t LowMask(std::uint32_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

}  // namespace

// Exponents are stored with the IEEE bias of 127, so 3 becomes 130. The exponent quantizer reads
// both limits, which must therefore be declared before it in the class.
CFloatQuantizer::CFloatQuantizer(int mantissaBits, int maxExponent, int minExponent, bool isSigned)
    : m_mantissaBits(static_cast<std::uint32_t>(std::clamp(mantissaBits, 0, 23))),
      m_maxExponent(static_cast<std::uint32_t>(maxExponent + 127)),
      m_minExponent(static_cast<std::uint32_t>(minExponent + 127)),
      m_signed(isSigned),
      m_exponentQuantizer(m_maxExponent, m_minExponent, 1) {}

std::uint32_t CFloatQuantizer::GetMaxCode() const {
    const std::uint32_t shift = m_mantissaBits + 1 + (m_signed ? 1 : 0);
    return (m_exponentQuantizer.GetMaxCode() << shift) | LowMask(shift);
}

std::uint32_t CFloatQuantizer::Quantize(const float& value) const {
    // Negative zero compares equal too, so its sign is dropped.
    if (value == 0.0f) return 0;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    std::uint32_t exponent = (bits >> 23) & 0xFF;
    if (exponent < m_minExponent) return 0;
    // Only the exponent is limited, the mantissa stays: with a maximum of 3, 40 = 1.25 * 2^5 is
    // coded as 1.25 * 2^3 = 10.
    if (exponent > m_maxExponent) exponent = m_maxExponent;
    // Keeps the top mantissa bits and cuts the rest without rounding; 10 bits means a shift by 13.
    const std::uint32_t mantissa = (bits >> (23 - m_mantissaBits)) & LowMask(m_mantissaBits);
    std::uint32_t code = m_exponentQuantizer.Quantize(exponent);
    // The sign goes below the exponent: exponent code 5 with a negative value gives 11, which
    // Dequantize splits into sign 1 and 5.
    if (m_signed) code = code * 2 + (bits >> 31);
    return ((code << m_mantissaBits) | mantissa) + 1;
}

void CFloatQuantizer::Dequantize(float& value, std::uint32_t code) const {
    if (code == 0) {
        value = 0.0f;
        return;
    }
    std::uint32_t c = code - 1;
    const std::uint32_t mantissa = c & LowMask(m_mantissaBits);
    c = m_mantissaBits >= 32 ? 0 : c >> m_mantissaBits;
    std::uint32_t sign = 0;
    if (m_signed) {
        sign = c & 1;
        c >>= 1;
    }
    unsigned int exponent = 0;
    m_exponentQuantizer.Dequantize(exponent, c);
    value = std::bit_cast<float>((sign << 31) | (exponent << 23) | (mantissa << (23 - m_mantissaBits)));
}

const CStepQuantizer<bool>& GetDefaultBoolQuantizer() {
    static const CStepQuantizer<bool> quantizer(true, false, true);
    return quantizer;
}
const CStepQuantizer<char>& GetDefaultCharQuantizer() {
    static const CStepQuantizer<char> quantizer(127, -128, 1);
    return quantizer;
}
const CStepQuantizer<short>& GetDefaultShortQuantizer() {
    static const CStepQuantizer<short> quantizer(32767, -32768, 1);
    return quantizer;
}
const CStepQuantizer<int>& GetDefaultIntQuantizer() {
    // The hexadecimal literal is unsigned, so the cast is what yields the lowest int, -2147483648.
    static const CStepQuantizer<int> quantizer(0x7FFFFFFF, static_cast<int>(0x80000000u), 1);
    return quantizer;
}
const CStepQuantizer<unsigned int>& GetDefaultUnsignedQuantizer() {
    static const CStepQuantizer<unsigned int> quantizer(0xFFFFFFFFu, 0, 1);
    return quantizer;
}
const CStepQuantizer<unsigned long>& GetDefaultUnsignedLongQuantizer() {
    static const CStepQuantizer<unsigned long> quantizer(0xFFFFFFFFul, 0, 1);
    return quantizer;
}
const CFloatQuantizer& GetDefaultFloatQuantizer() {
    // The biased limits are 255 and 0, so no exponent is clamped or flushed to zero, and all 23
    // mantissa bits are kept.
    static const CFloatQuantizer quantizer(23, 128, -127, true);
    return quantizer;
}
const CStepQuantizer<unsigned int>& GetDefaultSizeQuantizer() {
    static const CStepQuantizer<unsigned int> quantizer(0xFFFFFFFFu, 0, 1);
    return quantizer;
}
