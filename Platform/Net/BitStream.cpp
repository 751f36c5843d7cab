#include "Platform/Net/BitStream.h"

#include <algorithm>
#include <cmath>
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

bool BitStream::ReadByte(std::uint8_t& value) {
    std::uint64_t sequence = 0;
    if (!ReadSequence(sequence, 8)) return false;
    value = static_cast<std::uint8_t>(sequence);
    return true;
}

bool BitStream::ReadInt(std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!ReadBitsOfValue(bits, 32)) return false;
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool BitStream::WriteFloat(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return WriteBitsOfValue(bits, 32);
}

bool BitStream::ReadFloat(float& value) {
    std::uint32_t bits = 0;
    if (!ReadBitsOfValue(bits, 32)) return false;
    std::memcpy(&value, &bits, 4);
    return true;
}

bool BitStream::WriteVector(float x, float y, float z) {
    return WriteFloat(x) && WriteFloat(y) && WriteFloat(z);
}

bool BitStream::ReadVector(float& x, float& y, float& z) {
    if (GetNumberOfUnreadBits() < 96) return FailRead();
    ReadFloat(x);
    ReadFloat(y);
    ReadFloat(z);
    return true;
}

bool BitStream::WriteCompressed(std::uint32_t value) {
    // Each case is its marker bits followed by the bytes that remain, as one sequence.
    if (value >> 24) return WriteSequence(FieldSequence(value, 32), 33);
    if (value >> 16) return WriteSequence((std::uint64_t{0b10} << 24) | FieldSequence(value, 24), 26);
    if (value >> 8) return WriteSequence((std::uint64_t{0b110} << 16) | FieldSequence(value, 16), 19);
    if (value >> 4) return WriteSequence((std::uint64_t{0b1110} << 8) | value, 12);
    return WriteSequence((std::uint64_t{0b1111} << 4) | value, 8);
}

bool BitStream::ReadCompressed(std::uint32_t& value) {
    const std::uint32_t start = m_readOffset;
    std::uint64_t bit = 0;
    // Up to three leading 1 bits for the zero high bytes, then the marker of what follows.
    std::uint32_t zeroHigh = 0;
    while (zeroHigh < 3) {
        if (!ReadSequence(bit, 1)) return FailReadFrom(start);
        if (!bit) break;
        ++zeroHigh;
    }
    std::uint64_t sequence = 0;
    if (zeroHigh < 3) {
        const std::uint32_t bits = 8 * (4 - zeroHigh);
        if (!ReadSequence(sequence, bits)) return FailReadFrom(start);
        value = FieldValue(sequence, bits);
        return true;
    }
    if (!ReadSequence(bit, 1)) return FailReadFrom(start);
    const std::uint32_t bits = bit ? 4 : 8;
    if (!ReadSequence(sequence, bits)) return FailReadFrom(start);
    value = static_cast<std::uint32_t>(sequence);
    return true;
}

bool BitStream::ReadCompressed(std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!ReadCompressed(bits)) return false;
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool BitStream::WriteCompressedBlock(const void* input, std::uint32_t byteCount) {
    if (byteCount == 0) return true;
    if (input == nullptr) {
        m_writeFailed = true;
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(input);
    for (std::uint32_t i = byteCount - 1; i > 0; --i) {
        if (bytes[i] == 0) {
            if (!Write1()) return false;
            continue;
        }
        return Write0() && WriteBits(bytes, (i + 1) * 8, true);
    }
    if ((bytes[0] & 0xF0) == 0) return WriteSequence((std::uint64_t{1} << 4) | bytes[0], 5);
    return WriteSequence(bytes[0], 9);
}

bool BitStream::ReadCompressedBlock(void* output, std::uint32_t byteCount) {
    if (byteCount == 0) return true;
    if (output == nullptr || byteCount > kMaxBits / 8) return FailRead();
    const std::uint32_t start = m_readOffset;
    std::vector<unsigned char> bytes(byteCount, 0);
    std::uint64_t bit = 0;
    for (std::uint32_t i = byteCount - 1; i > 0; --i) {
        if (!ReadSequence(bit, 1)) return FailReadFrom(start);
        if (bit) continue;
        if (!ReadBits(bytes.data(), (i + 1) * 8, true)) return FailReadFrom(start);
        std::memcpy(output, bytes.data(), byteCount);
        return true;
    }
    if (!ReadSequence(bit, 1)) return FailReadFrom(start);
    std::uint64_t low = 0;
    if (!ReadSequence(low, bit ? 4 : 8)) return FailReadFrom(start);
    bytes[0] = static_cast<unsigned char>(low);
    std::memcpy(output, bytes.data(), byteCount);
    return true;
}

bool BitStream::WriteCompressedFloat(float value) {
    if (value != value) value = 0.0f;
    value = std::clamp(value, -1.0f, 1.0f);
    const auto coded = static_cast<std::uint16_t>((value + 1.0f) * 32767.5f);
    return WriteBitsOfValue(coded, 16);
}

bool BitStream::ReadCompressedFloat(float& value) {
    std::uint32_t coded = 0;
    if (!ReadBitsOfValue(coded, 16)) return false;
    value = static_cast<float>(coded) / 32767.5f - 1.0f;
    return true;
}

bool BitStream::WriteLengthVector(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    if (!WriteFloat(length)) return false;
    if (!(length > 0.0f)) return true;
    return WriteCompressedFloat(x / length) && WriteCompressedFloat(y / length) && WriteCompressedFloat(z / length);
}

bool BitStream::ReadLengthVector(float& x, float& y, float& z) {
    const std::uint32_t start = m_readOffset;
    float length = 0.0f;
    if (!ReadFloat(length)) return false;
    if (!(length > 0.0f)) {
        x = y = z = 0.0f;
        return true;
    }
    float cx = 0.0f, cy = 0.0f, cz = 0.0f;
    if (!ReadCompressedFloat(cx) || !ReadCompressedFloat(cy) || !ReadCompressedFloat(cz)) return FailReadFrom(start);
    x = cx * length;
    y = cy * length;
    z = cz * length;
    return true;
}
