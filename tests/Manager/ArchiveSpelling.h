// Spelling the bits a fresh archive writes for a list of (code, largest code) values, so that the
// campaign layouts can be checked value by value against the coding of their member kinds.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Serialization/BitString.h"
#include "Serialization/Coder.h"

namespace archivespell {

using Value = std::pair<std::uint32_t, std::uint32_t>;
using Values = std::vector<Value>;
constexpr std::uint32_t kFull = 0xFFFFFFFFu;

// The bits a fresh archive writes for these (code, largest code) values of one run. The archive
// remembers a history of codes with a cursor (one 0 at the start): a code equal to the one at the
// cursor only counts a repeat and moves the cursor on (to a 0 past the end); any other code goes
// out after the Elias-delta count of the repeats before it and replaces the remembered one. The
// run ends with the count and 64 one bits; unfinished, the spelling stops after the last code
// written (the bits any longer run starts with).
inline std::string Spell(const Values& values, bool finished = true) {
    BitStream stream;
    CBitCoder coder(stream);
    std::vector<std::uint32_t> history{0};
    std::size_t cursor = 0;
    std::uint32_t repeat = 0;
    for (const auto& [code, max] : values) {
        if (code == history[cursor]) {
            ++repeat;
            if (++cursor == history.size()) history.push_back(0);
            continue;
        }
        coder.WriteEliasDelta(repeat);
        repeat = 0;
        coder.Encode(code, max);
        history[cursor] = code;
    }
    if (finished) {
        coder.WriteEliasDelta(repeat);
        for (int i = 0; i < 64; ++i) coder.Encode(1, 1);
    }
    return bitstring::Bits(stream);
}

inline std::uint32_t FloatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The default float code: biased exponent, sign, mantissa, plus 1; 0 for both zeros.
inline std::uint32_t FloatCode(float value) {
    if (value == 0.0f) return 0;
    const std::uint32_t bits = FloatBits(value);
    const std::uint32_t e = (bits >> 23) & 0xFF, s = bits >> 31, f = bits & 0x7FFFFF;
    return ((e << 24) | (s << 23) | f) + 1;
}

// An int member: its bits with the top bit flipped.
inline Value Int(int value) { return {static_cast<std::uint32_t>(value) ^ 0x80000000u, kFull}; }
inline Value Float(float value) { return {FloatCode(value), kFull}; }
inline Value Bool(bool value) { return {value ? 1u : 0u, 1u}; }
inline Value Raw(std::uint32_t value) { return {value, kFull}; }
inline void Append(Values& values, const Values& more) { values.insert(values.end(), more.begin(), more.end()); }

}  // namespace archivespell
