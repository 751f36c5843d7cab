// An encoder of the object archive's bits written from its layout, independent of the archive's
// code: tests compare the archive's output with it bit for bit. Bits are '0'/'1' characters.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The bit coder's layout of a code of `width` bits: its little-endian bytes whole, each from its
// top bit, then the remaining low bits of the next byte, from the highest down.
inline void PutField(std::string& bits, std::uint32_t value, std::uint32_t width) {
    const std::uint32_t whole = width / 8;
    const std::uint32_t rest = width % 8;
    for (std::uint32_t b = 0; b < whole; ++b)
        for (int i = 7; i >= 0; --i) bits += ((value >> (8 * b + i)) & 1) ? '1' : '0';
    for (int i = static_cast<int>(rest) - 1; i >= 0; --i) bits += ((value >> (8 * whole + i)) & 1) ? '1' : '0';
}

// Elias delta of count + 1.
inline void PutEliasDelta(std::string& bits, std::uint32_t count) {
    const std::uint32_t n = count + 1;
    const std::uint32_t length = std::bit_width(n);
    const std::uint32_t lengthBits = std::bit_width(length);
    PutField(bits, 1, lengthBits);
    PutField(bits, length & ~(1u << (lengthBits - 1)), lengthBits - 1);
    PutField(bits, n & ~(1u << (length - 1)), length - 1);
}

// The archive's run: codes folded against the value history, then the end marker.
class ReferenceArchive {
public:
    void Value(std::uint32_t code, std::uint32_t maxCode) {
        if (code == m_history[m_cursor]) {
            if (++m_cursor == m_history.size()) m_history.push_back(0);
            ++m_repeat;
            return;
        }
        PutEliasDelta(m_bits, m_repeat);
        m_repeat = 0;
        PutField(m_bits, code, std::bit_width(maxCode));
        m_history[m_cursor] = code;
    }
    void Int(std::int32_t v) { Value(static_cast<std::uint32_t>(v) ^ 0x80000000u, 0xFFFFFFFFu); }
    void Bool(bool v) { Value(v ? 1 : 0, 1); }
    void IntList(const std::vector<std::int32_t>& list) {
        Value(static_cast<std::uint32_t>(list.size()), 0xFFFFFFFFu);
        for (std::int32_t v : list) Int(v);
    }
    // The default float code: (exponent * 2 + sign) above the 23 mantissa bits, plus 1.
    void Float(float v) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
        const std::uint32_t exponentCode = ((bits >> 23) & 0xFF) * 2 + (bits >> 31);
        Value(v == 0.0f ? 0 : ((exponentCode << 23) | (bits & 0x7FFFFF)) + 1, 0xFFFFFFFFu);
    }
    std::string Finish() {
        PutEliasDelta(m_bits, m_repeat);
        PutField(m_bits, 0xFFFFFFFFu, 32);
        PutField(m_bits, 0xFFFFFFFFu, 32);
        return m_bits;
    }

private:
    std::string m_bits;
    std::vector<std::uint32_t> m_history{0};
    std::size_t m_cursor = 0;
    std::uint32_t m_repeat = 0;
};

}  // namespace testsupport
