// Quantizers: a value of one type to an unsigned code in [0, GetMaxCode()] and back. The largest
// code fixes the width of the value in the stream (Coder.h). None of them checks its input: a value
// outside the range gives a code outside it, which the coder truncates. Quantizers are immutable
// and may be shared.
//
// Default quantizers, which keep the whole value and fix the width of every member without a
// quantizer of its own: bool 1 bit, char 8, short 16, int, unsigned int, unsigned long (as 32 bits),
// enumerations and float 32. TDefaultQuantizer<T> gives their codes without a virtual call;
// GetDefaultQuantizer<T>() gives them as objects.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

class IQuantizerBase {
public:
    virtual ~IQuantizerBase() = default;
    virtual std::uint32_t GetMaxCode() const = 0;
};

template <class T>
class IQuantizer : public IQuantizerBase {
public:
    virtual std::uint32_t Quantize(const T& value) const = 0;
    virtual void Dequantize(T& value, std::uint32_t code) const = 0;
};

namespace serialization_detail {

// The 32-bit pattern of the types the step quantizer serves, and back, with the arithmetic in the
// type's own width: char, short and int signed (char taken as signed whatever the platform says),
// unsigned int and unsigned long unsigned (unsigned long only in its low 32 bits).
template <class T>
struct TStepArithmetic;

template <>
struct TStepArithmetic<char> {
    static constexpr bool kSigned = true;
    static std::int32_t ToSigned(char v) { return static_cast<signed char>(v); }
    static char FromBits(std::uint32_t bits) { return static_cast<char>(static_cast<signed char>(static_cast<std::uint8_t>(bits))); }
};
template <>
struct TStepArithmetic<short> {
    static constexpr bool kSigned = true;
    static std::int32_t ToSigned(short v) { return v; }
    static short FromBits(std::uint32_t bits) { return static_cast<short>(static_cast<std::uint16_t>(bits)); }
};
template <>
struct TStepArithmetic<int> {
    static constexpr bool kSigned = true;
    static std::int32_t ToSigned(int v) { return v; }
    static int FromBits(std::uint32_t bits) { return static_cast<int>(bits); }
};
template <>
struct TStepArithmetic<unsigned int> {
    static constexpr bool kSigned = false;
    static std::uint32_t ToUnsigned(unsigned int v) { return v; }
    static unsigned int FromBits(std::uint32_t bits) { return bits; }
};
template <>
struct TStepArithmetic<unsigned long> {
    static constexpr bool kSigned = false;
    static std::uint32_t ToUnsigned(unsigned long v) { return static_cast<std::uint32_t>(v); }
    static unsigned long FromBits(std::uint32_t bits) { return bits; }
};

// Signed 32-bit division truncating toward zero, defined for every operand: a zero step counts as
// 1 and INT_MIN / -1 wraps.
inline std::int32_t DivideSigned(std::int32_t a, std::int32_t b) {
    if (b == 0) return a;
    if (b == -1) return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
    return a / b;
}
inline std::int32_t SubtractWrapping(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

template <class E>
std::uint32_t EnumBits(E value) {
    return static_cast<std::uint32_t>(static_cast<std::underlying_type_t<E>>(value));
}
template <class E>
E EnumFromBits(std::uint32_t bits) {
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(bits));
}

}  // namespace serialization_detail

// Code (v - min) / step, value code * step + min. For T = char, short, int, unsigned int and
// unsigned long; bool has its own specialization.
template <class T>
class CStepQuantizer : public IQuantizer<T> {
    using Arithmetic = serialization_detail::TStepArithmetic<T>;

public:
    CStepQuantizer(T max, T min, T step) : m_max(max), m_min(min), m_step(step) { m_maxCode = Quantize(m_max); }

    std::uint32_t GetMaxCode() const override { return m_maxCode; }

    std::uint32_t Quantize(const T& value) const override {
        using namespace serialization_detail;
        if constexpr (Arithmetic::kSigned) {
            return static_cast<std::uint32_t>(DivideSigned(
                SubtractWrapping(Arithmetic::ToSigned(value), Arithmetic::ToSigned(m_min)), Arithmetic::ToSigned(m_step)));
        } else {
            const std::uint32_t step = Arithmetic::ToUnsigned(m_step);
            const std::uint32_t delta = Arithmetic::ToUnsigned(value) - Arithmetic::ToUnsigned(m_min);
            return step ? delta / step : delta;
        }
    }

    void Dequantize(T& value, std::uint32_t code) const override {
        std::uint32_t step, min;
        if constexpr (Arithmetic::kSigned) {
            step = static_cast<std::uint32_t>(Arithmetic::ToSigned(m_step));
            min = static_cast<std::uint32_t>(Arithmetic::ToSigned(m_min));
        } else {
            step = Arithmetic::ToUnsigned(m_step);
            min = Arithmetic::ToUnsigned(m_min);
        }
        value = Arithmetic::FromBits(code * step + min);
    }

    T GetMax() const { return m_max; }
    T GetMin() const { return m_min; }
    T GetStep() const { return m_step; }

private:
    T m_max;
    T m_min;
    T m_step;
    std::uint32_t m_maxCode = 0;
};

template <>
class CStepQuantizer<bool> : public IQuantizer<bool> {
public:
    CStepQuantizer(bool max, bool min, bool step) : m_max(max), m_min(min), m_step(step) {}
    std::uint32_t GetMaxCode() const override { return 1; }
    std::uint32_t Quantize(const bool& value) const override { return value ? 1u : 0u; }
    void Dequantize(bool& value, std::uint32_t code) const override { value = code == 1; }

    bool GetMax() const { return m_max; }
    bool GetMin() const { return m_min; }
    bool GetStep() const { return m_step; }

private:
    bool m_max;
    bool m_min;
    bool m_step;
};

// Code v - min, value code + min, largest code max - min: all in 32-bit wrapping arithmetic.
template <class E>
class CEnumQuantizer : public IQuantizer<E> {
    static_assert(std::is_enum_v<E> && sizeof(E) <= 4, "CEnumQuantizer serves enumerations of at most 32 bits");

public:
    CEnumQuantizer(E max, E min) : m_max(max), m_min(min) {}
    std::uint32_t GetMaxCode() const override {
        return serialization_detail::EnumBits(m_max) - serialization_detail::EnumBits(m_min);
    }
    std::uint32_t Quantize(const E& value) const override {
        return serialization_detail::EnumBits(value) - serialization_detail::EnumBits(m_min);
    }
    void Dequantize(E& value, std::uint32_t code) const override {
        value = serialization_detail::EnumFromBits<E>(code + serialization_detail::EnumBits(m_min));
    }

private:
    E m_max;
    E m_min;
};

// A float as exponent, sign and the top mantissa bits. Code 0 is zero (and whatever lies below the
// smallest exponent); otherwise ((exponent code [* 2 + sign]) << mantissa bits | mantissa) + 1.
// Exponents above the largest are clamped, their mantissa kept. With (23, 128, -127, true), the
// default, every float but the zeros keeps all its bits.
class CFloatQuantizer : public IQuantizer<float> {
public:
    // Exponents unbiased; mantissaBits from 0 to 23 (larger counts as 23).
    CFloatQuantizer(int mantissaBits, int maxExponent, int minExponent, bool isSigned);

    std::uint32_t GetMaxCode() const override;
    std::uint32_t Quantize(const float& value) const override;
    void Dequantize(float& value, std::uint32_t code) const override;

private:
    std::uint32_t m_mantissaBits;
    std::uint32_t m_maxExponent;  // biased
    std::uint32_t m_minExponent;  // biased
    bool m_signed;
    CStepQuantizer<unsigned int> m_exponentQuantizer;
};

// The default codes, inline: what a description without a quantizer of its own writes.
template <class T, class Enable = void>
struct TDefaultQuantizer;

template <>
struct TDefaultQuantizer<bool> {
    static constexpr std::uint32_t kMaxCode = 1;
    static std::uint32_t Quantize(bool v) { return v ? 1u : 0u; }
    static bool Dequantize(std::uint32_t code) { return code == 1; }
};
template <>
struct TDefaultQuantizer<char> {
    static constexpr std::uint32_t kMaxCode = 0xFF;
    static std::uint32_t Quantize(char v) { return static_cast<std::uint32_t>(static_cast<signed char>(v) + 128); }
    static char Dequantize(std::uint32_t code) { return serialization_detail::TStepArithmetic<char>::FromBits(code - 128u); }
};
template <>
struct TDefaultQuantizer<short> {
    static constexpr std::uint32_t kMaxCode = 0xFFFF;
    static std::uint32_t Quantize(short v) { return static_cast<std::uint32_t>(v + 32768); }
    static short Dequantize(std::uint32_t code) { return serialization_detail::TStepArithmetic<short>::FromBits(code - 32768u); }
};
template <>
struct TDefaultQuantizer<int> {
    static constexpr std::uint32_t kMaxCode = 0xFFFFFFFFu;
    static std::uint32_t Quantize(int v) { return static_cast<std::uint32_t>(v) ^ 0x80000000u; }
    static int Dequantize(std::uint32_t code) { return static_cast<int>(code ^ 0x80000000u); }
};
template <>
struct TDefaultQuantizer<unsigned int> {
    static constexpr std::uint32_t kMaxCode = 0xFFFFFFFFu;
    static std::uint32_t Quantize(unsigned int v) { return v; }
    static unsigned int Dequantize(std::uint32_t code) { return code; }
};
template <>
struct TDefaultQuantizer<unsigned long> {
    static constexpr std::uint32_t kMaxCode = 0xFFFFFFFFu;
    static std::uint32_t Quantize(unsigned long v) { return static_cast<std::uint32_t>(v); }
    static unsigned long Dequantize(std::uint32_t code) { return code; }
};
template <>
struct TDefaultQuantizer<float> {
    static constexpr std::uint32_t kMaxCode = 0xFFFFFFFFu;
    // Biased exponent in the top 8 bits, then the sign, then the 23 mantissa bits, plus 1.
    static std::uint32_t Quantize(float v) {
        if (v == 0.0f) return 0;
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
        return (((bits & 0x7F800000u) << 1) | ((bits >> 31) << 23) | (bits & 0x007FFFFFu)) + 1;
    }
    static float Dequantize(std::uint32_t code) {
        if (code == 0) return 0.0f;
        const std::uint32_t c = code - 1;
        return std::bit_cast<float>((((c >> 23) & 1u) << 31) | ((c >> 24) << 23) | (c & 0x007FFFFFu));
    }
};
template <class E>
struct TDefaultQuantizer<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr std::uint32_t kMaxCode = 0xFFFFFFFFu;
    static std::uint32_t Quantize(E v) { return serialization_detail::EnumBits(v); }
    static E Dequantize(std::uint32_t code) { return serialization_detail::EnumFromBits<E>(code); }
};

// The default quantizers as objects, built on first use and kept for the whole process.
const CStepQuantizer<bool>& GetDefaultBoolQuantizer();
const CStepQuantizer<char>& GetDefaultCharQuantizer();
const CStepQuantizer<short>& GetDefaultShortQuantizer();
const CStepQuantizer<int>& GetDefaultIntQuantizer();
const CStepQuantizer<unsigned int>& GetDefaultUnsignedQuantizer();
const CStepQuantizer<unsigned long>& GetDefaultUnsignedLongQuantizer();
const CFloatQuantizer& GetDefaultFloatQuantizer();
// The one for the lengths of containers, held apart from the unsigned one.
const CStepQuantizer<unsigned int>& GetDefaultSizeQuantizer();

template <class E>
const CEnumQuantizer<E>& GetDefaultEnumQuantizer() {
    static const CEnumQuantizer<E> quantizer(serialization_detail::EnumFromBits<E>(0xFFFFFFFFu),
                                             serialization_detail::EnumFromBits<E>(0));
    return quantizer;
}
