#include "Platform/Net/BitStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr std::uint32_t BytesFor(std::uint64_t bits) { return static_cast<std::uint32_t>((bits + 7) >> 3); }

}  // namespace

BitStream::BitStream(std::uint32_t initialBytes) {
    m_owned.reserve(std::min<std::uint32_t>(initialBytes, BytesFor(kMaxBits)));
    m_writable = m_owned.data();
    m_data = m_writable;
}

BitStream::BitStream(const unsigned char* data, std::uint32_t byteCount, bool copy) {
    if (data == nullptr) byteCount = 0;
    byteCount = std::min<std::uint32_t>(byteCount, BytesFor(kMaxBits));
    m_bitsUsed = byteCount * 8;
    if (copy) {
        m_owned.assign(data, data + byteCount);
        m_writable = m_owned.data();
        m_data = m_writable;
    } else {
        m_data = data;
    }
}

BitStream::BitStream(const BitStream& other)
    : m_bitsUsed(other.m_bitsUsed), m_readOffset(other.m_readOffset), m_readFailed(other.m_readFailed),
      m_writeFailed(other.m_writeFailed) {
    // A copy always owns its bytes.
    const std::uint32_t bytes = other.GetNumberOfBytesUsed();
    if (bytes) m_owned.assign(other.m_data, other.m_data + bytes);
    m_writable = m_owned.data();
    m_data = m_writable;
}

BitStream& BitStream::operator=(const BitStream& other) {
    if (this != &other) {
        BitStream copy(other);
        *this = std::move(copy);
    }
    return *this;
}

BitStream::BitStream(BitStream&& other) noexcept { *this = std::move(other); }

BitStream& BitStream::operator=(BitStream&& other) noexcept {
    if (this == &other) return *this;
    const bool otherOwns = other.m_writable != nullptr;
    m_owned = std::move(other.m_owned);
    m_writable = otherOwns ? m_owned.data() : nullptr;
    m_data = otherOwns ? m_writable : other.m_data;
    m_bitsUsed = other.m_bitsUsed;
    m_readOffset = other.m_readOffset;
    m_readFailed = other.m_readFailed;
    m_writeFailed = other.m_writeFailed;
    other.m_owned.clear();
    other.m_writable = nullptr;
    other.m_data = nullptr;
    other.m_bitsUsed = 0;
    other.m_readOffset = 0;
    return *this;
}

bool BitStream::Reserve(std::uint64_t totalBits) {
    if (totalBits > kMaxBits) {
        m_writeFailed = true;
        return false;
    }
    // Eight spare bytes: sequences are stored 64 bits at a time.
    const std::uint32_t needed = BytesFor(totalBits) + 8;
    if (m_writable == nullptr) {
        // The first write to a view: copy the bytes, then write in the copy.
        std::vector<std::uint8_t> copy(std::max<std::uint32_t>(needed, GetNumberOfBytesUsed() + 1), 0);
        if (m_data && GetNumberOfBytesUsed()) std::memcpy(copy.data(), m_data, GetNumberOfBytesUsed());
        m_owned = std::move(copy);
    } else if (m_owned.size() < needed) {
        std::size_t grown = std::max<std::size_t>(needed, m_owned.size() * 2);
        grown = std::max<std::size_t>(grown, 64);
        m_owned.resize(grown, 0);
    }
    m_writable = m_owned.data();
    m_data = m_writable;
    return true;
}

void BitStream::AppendTopBits(std::uint8_t topAligned, std::uint32_t count) {
    const std::uint32_t index = m_bitsUsed >> 3;
    const std::uint32_t shift = m_bitsUsed & 7;
    if (shift == 0) {
        m_writable[index] = topAligned;
    } else {
        m_writable[index] = static_cast<std::uint8_t>(m_writable[index] | (topAligned >> shift));
        if (shift + count > 8) m_writable[index + 1] = static_cast<std::uint8_t>(topAligned << (8 - shift));
    }
    m_bitsUsed += count;
}

std::uint8_t BitStream::TakeTopBits(std::uint32_t count) {
    const std::uint32_t index = m_readOffset >> 3;
    const std::uint32_t shift = m_readOffset & 7;
    std::uint32_t value = static_cast<std::uint32_t>(m_data[index]) << shift;
    if (shift + count > 8) value |= static_cast<std::uint32_t>(m_data[index + 1]) >> (8 - shift);
    m_readOffset += count;
    // Keep only the top count bits.
    return static_cast<std::uint8_t>(value & (0xFF00u >> count));
}

bool BitStream::WriteBits(const unsigned char* input, std::uint32_t bitCount, bool rightAligned) {
    if (bitCount == 0) return true;
    if (input == nullptr || !Reserve(static_cast<std::uint64_t>(m_bitsUsed) + bitCount)) return false;
    const std::uint32_t whole = bitCount >> 3;
    for (std::uint32_t i = 0; i < whole; ++i) AppendTopBits(input[i], 8);
    const std::uint32_t rest = bitCount & 7;
    if (rest) {
        const std::uint8_t last = input[whole];
        const std::uint8_t top = rightAligned ? static_cast<std::uint8_t>(last << (8 - rest))
                                              : static_cast<std::uint8_t>(last & (0xFF00u >> rest));
        AppendTopBits(top, rest);
    }
    return true;
}

bool BitStream::ReadBits(unsigned char* output, std::uint32_t bitCount, bool rightAligned) {
    if (bitCount == 0) return true;
    if (output == nullptr || bitCount > GetNumberOfUnreadBits()) return FailRead();
    const std::uint32_t whole = bitCount >> 3;
    for (std::uint32_t i = 0; i < whole; ++i) output[i] = TakeTopBits(8);
    const std::uint32_t rest = bitCount & 7;
    if (rest) {
        const std::uint8_t top = TakeTopBits(rest);
        output[whole] = rightAligned ? static_cast<std::uint8_t>(top >> (8 - rest)) : top;
    }
    return true;
}

bool BitStream::WriteBit(bool bit) {
    if (!Reserve(static_cast<std::uint64_t>(m_bitsUsed) + 1)) return false;
    AppendTopBits(bit ? 0x80 : 0x00, 1);
    return true;
}

bool BitStream::ReadBit(bool& bit) {
    if (GetNumberOfUnreadBits() < 1) return FailRead();
    bit = TakeTopBits(1) != 0;
    return true;
}

bool BitStream::WriteBytes(const void* input, std::uint32_t byteCount) {
    if (byteCount > kMaxBits / 8) {
        m_writeFailed = true;
        return false;
    }
    return WriteBits(static_cast<const unsigned char*>(input), byteCount * 8, true);
}

bool BitStream::ReadBytes(void* output, std::uint32_t byteCount) {
    if (byteCount > kMaxBits / 8) return FailRead();
    return ReadBits(static_cast<unsigned char*>(output), byteCount * 8, true);
}

bool BitStream::AlignWriteToByteBoundary() {
    const std::uint32_t pad = (8 - (m_bitsUsed & 7)) & 7;
    if (pad == 0) return true;
    if (!Reserve(static_cast<std::uint64_t>(m_bitsUsed) + pad)) return false;
    AppendTopBits(0, pad);
    return true;
}

void BitStream::AlignReadToByteBoundary() {
    const std::uint32_t aligned = (m_readOffset + 7) & ~7u;
    m_readOffset = std::min(aligned, m_bitsUsed);
}

bool BitStream::WriteAlignedBytes(const void* input, std::uint32_t byteCount) {
    if (!AlignWriteToByteBoundary()) return false;
    if (byteCount == 0) return true;
    if (input == nullptr || byteCount > kMaxBits / 8 ||
        !Reserve(static_cast<std::uint64_t>(m_bitsUsed) + static_cast<std::uint64_t>(byteCount) * 8)) {
        m_writeFailed = true;
        return false;
    }
    std::memcpy(m_writable + (m_bitsUsed >> 3), input, byteCount);
    m_bitsUsed += byteCount * 8;
    return true;
}

bool BitStream::ReadAlignedBytes(void* output, std::uint32_t byteCount) {
    const std::uint32_t aligned = (m_readOffset + 7) & ~7u;
    if (aligned > m_bitsUsed || byteCount > (m_bitsUsed - aligned) / 8) return FailRead();
    m_readOffset = aligned;
    if (byteCount == 0) return true;
    if (output == nullptr) return FailRead();
    std::memcpy(output, m_data + (m_readOffset >> 3), byteCount);
    m_readOffset += byteCount * 8;
    return true;
}

bool BitStream::IgnoreBits(std::uint32_t bitCount) {
    if (bitCount > GetNumberOfUnreadBits()) return FailRead();
    m_readOffset += bitCount;
    return true;
}

void BitStream::SetReadOffset(std::uint32_t bitOffset) {
    m_readOffset = std::min(bitOffset, m_bitsUsed);
    m_readFailed = false;
}

void BitStream::Reset() {
    // An owned buffer is kept for reuse: appends assign the first byte they touch, so old bytes
    // need no clearing. A view is dropped.
    if (m_writable == nullptr) {
        m_owned.clear();
        m_data = nullptr;
    }
    m_bitsUsed = 0;
    m_readOffset = 0;
    m_readFailed = false;
    m_writeFailed = false;
}

bool BitStream::WriteSequenceSlow(std::uint64_t sequence, std::uint32_t bitCount) {
    if (bitCount == 0) return true;
    if (bitCount > 57 || !Reserve(static_cast<std::uint64_t>(m_bitsUsed) + bitCount)) return false;
    PlaceSequence(m_writable + (m_bitsUsed >> 3), m_bitsUsed & 7, sequence, bitCount);
    m_bitsUsed += bitCount;
    return true;
}

bool BitStream::WriteBitsOfValue(std::uint32_t value, std::uint32_t bitCount) {
    if (bitCount > 32) return false;
    return WriteSequence(FieldSequence(value, bitCount), bitCount);
}

bool BitStream::ReadBitsOfValue(std::uint32_t& value, std::uint32_t bitCount) {
    if (bitCount > 32) return FailRead();
    std::uint64_t sequence = 0;
    if (!ReadSequence(sequence, bitCount)) return false;
    value = FieldValue(sequence, bitCount);
    return true;
}
