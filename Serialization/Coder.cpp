/*
 * Codes repeat counts and plain values as bit fields. The count code is built on the virtual
 * Encode and Decode, which CBitCoder maps to its stream. ReadCount is a shortcut that peeks at a
 * whole code and moves the read offset only once it is decoded, so every fallback to the general
 * reader starts at the same bit.
 */
#include "Serialization/Coder.h"

#include <bit>

#include "Platform/Net/BitStream.h"

// A count of 9 gives n = 10, length 4 and lengthOfLength 3: two zeros and a one, 0 in two bits,
// then 2 in three bits, eight bits in all.
void ICoder::WriteEliasDelta(std::uint32_t count) {
    const std::uint32_t n = count + 1;
    if (n == 0) {
        // The one count that does not fit: kept in the form the format has always given it.
        Encode(1, 1);
        Encode(0, 0x7FFFFFFFu);
        return;
    }
    const std::uint32_t length = GetBitCount(n);
    const std::uint32_t lengthOfLength = GetBitCount(length);
    for (std::uint32_t i = 1; i < lengthOfLength; ++i) Encode(0, 1);
    Encode(1, 1);
    if (lengthOfLength > 1) {
        // The leading one is implied by the width, so it is subtracted; top - 1 as the largest
        // code gives exactly the bits below it.
        const std::uint32_t top = 1u << (lengthOfLength - 1);
        Encode(length - top, top - 1);
    }
    if (length > 1) {
        const std::uint32_t top = 1u << (length - 1);
        Encode(n - top, top - 1);
    }
}

bool ICoder::ReadEliasDelta(std::uint32_t& count) {
    count = 0;
    // A length of at most 32 bits has a length of at most 6 bits.
    constexpr std::uint32_t kMaxLengthOfLength = 6;
    std::uint32_t lengthOfLength = 0;
    for (;;) {
        std::uint32_t bit = 0;
        if (!Decode(bit, 1)) return false;
        ++lengthOfLength;
        if (bit == 1) break;
        if (lengthOfLength >= kMaxLengthOfLength) return false;
    }
    if (lengthOfLength == 1) return true;
    const std::uint32_t lengthTop = 1u << (lengthOfLength - 1);
    std::uint32_t lengthLow = 0;
    if (!Decode(lengthLow, lengthTop - 1)) return false;
    const std::uint32_t length = lengthTop + lengthLow;
    // Six length bits can express 32 to 63, so this also keeps the shift below in range.
    if (length > 32) return false;
    const std::uint32_t top = 1u << (length - 1);
    std::uint32_t low = 0;
    if (!Decode(low, top - 1)) return false;
    count = top + low - 1;
    return true;
}

std::uint32_t ICoder::ReadEliasDelta() {
    std::uint32_t count = 0;
    return ReadEliasDelta(count) ? count : 0;
}

bool CBitCoder::ReadCount(std::uint32_t& count) {
    // The longest code the general reader accepts: 5 zeros and a one, 5 bits of the length, 31
    // bits below the count's leading one.
    constexpr std::uint32_t kLongest = 42;
    std::uint64_t window = 0;
    // Near the end of the stream even a short code takes the general reader, since the peek needs
    // all 42 bits.
    if (!m_stream.PeekSequence(window, kLongest)) return ReadEliasDelta(count);
    const std::uint32_t zeros = static_cast<std::uint32_t>(std::countl_zero(window << (64 - kLongest)));
    // Six zeros or more: the general reader refuses it the same way.
    if (zeros >= 6) return ReadEliasDelta(count);
    const std::uint32_t lengthOfLength = zeros + 1;
    if (lengthOfLength == 1) {
        m_stream.IgnoreBits(1);
        count = 0;
        return true;
    }
    std::uint32_t used = lengthOfLength;
    const std::uint32_t lengthBits = lengthOfLength - 1;
    // This field has at most five bits, less than a byte, so its stream order is already its
    // numeric order.
    const std::uint32_t lengthLow =
        static_cast<std::uint32_t>(window >> (kLongest - used - lengthBits)) & ((1u << lengthBits) - 1);
    used += lengthBits;
    const std::uint32_t length = (1u << lengthBits) + lengthLow;
    if (length > 32) return ReadEliasDelta(count);
    const std::uint32_t lowBits = length - 1;
    const std::uint64_t lowSequence = (window >> (kLongest - used - lowBits)) & ((std::uint64_t{1} << lowBits) - 1);
    used += lowBits;
    // The low part can span several bytes, which the stream holds lowest byte first, so FieldValue
    // must put them back in order.
    count = (1u << lowBits) + BitStream::FieldValue(lowSequence, lowBits) - 1;
    m_stream.IgnoreBits(used);
    return true;
}

bool CBitCoder::AtEnd() const { return m_stream.GetReadOffset() == m_stream.GetNumberOfBitsUsed(); }

std::int32_t CBitCoder::GetRemainingBits() const {
    return static_cast<std::int32_t>(m_stream.GetNumberOfBitsUsed() - m_stream.GetReadOffset());
}

void CBitCoder::Encode(std::uint32_t code, std::uint32_t maxCode) {
    const std::uint32_t bits = GetBitCount(maxCode);
    if (bits) m_stream.WriteBitsOfValue(code, bits);
}

bool CBitCoder::Decode(std::uint32_t& code, std::uint32_t maxCode) {
    code = 0;
    const std::uint32_t bits = GetBitCount(maxCode);
    if (bits == 0) return true;
    // Checked before reading so that a short stream keeps its read offset.
    if (m_stream.GetNumberOfUnreadBits() < bits) return false;
    return m_stream.ReadBitsOfValue(code, bits);
}

bool CBitCoder::HasFailed() const { return m_stream.WriteFailed(); }
