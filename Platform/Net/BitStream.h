// BitStream: the bit buffer every network message and every serialized file is built in.
//
// Layout: bits fill each byte from its most significant bit (0x80) down; bytes follow in order; a
// stream of b bits occupies (b + 7) / 8 bytes and the unused low bits of its last byte are 0. The
// count of bits written and the read offset are kept apart: reading never moves the write end.
//
// WriteBits / ReadBits move whole bytes of the caller's buffer one after the other, each most
// significant bit first; with right alignment a final group of k < 8 bits is the low k bits of its
// byte. So the low 12 bits of the little-endian bytes BC 0A go out as 1011 1100 1010: a field wider
// than 8 bits starts with its low byte. Wider values are passed as their little-endian bytes.
//
// A stream either owns a growing buffer or reads an existing buffer in place (no copy); the first
// write to such a view copies it. Reads past the end fail: they return false, move nothing, leave
// the output untouched and set a flag that stays until Reset or SetReadOffset. Writes that would
// take the stream beyond kMaxBits fail the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BitStream {
public:
    // The largest stream: bit counts and offsets stay well inside 32 bits.
    static constexpr std::uint32_t kMaxBits = 0x7FFFFFF8u;

    BitStream() = default;
    // An empty stream with room for the given bytes.
    explicit BitStream(std::uint32_t initialBytes);
    // A stream of byteCount * 8 bits over data. Without copy the bytes are read in place and must
    // outlive the stream (or its first write); with copy the stream owns a copy.
    BitStream(const unsigned char* data, std::uint32_t byteCount, bool copy);

    BitStream(const BitStream& other);
    BitStream& operator=(const BitStream& other);
    BitStream(BitStream&& other) noexcept;
    BitStream& operator=(BitStream&& other) noexcept;
    ~BitStream() = default;

    // Appends bitCount bits from input (see the layout above). False, with nothing written, when
    // the stream would grow beyond kMaxBits.
    bool WriteBits(const unsigned char* input, std::uint32_t bitCount, bool rightAligned = true);
    // Reads bitCount bits into output, which needs (bitCount + 7) / 8 bytes. With right alignment
    // a final group of k < 8 bits lands in the low k bits of its byte, the others are 0. False when
    // fewer bits are unread: then nothing is read and output is untouched.
    bool ReadBits(unsigned char* output, std::uint32_t bitCount, bool rightAligned = true);

    bool Write0() { return WriteBit(false); }
    bool Write1() { return WriteBit(true); }
    bool WriteBit(bool bit);
    bool ReadBit(bool& bit);

    // Whole bytes at the current bit position (no alignment): each byte most significant bit first.
    bool WriteBytes(const void* input, std::uint32_t byteCount);
    bool ReadBytes(void* output, std::uint32_t byteCount);

    // Byte-aligned blocks for message bodies: the position is first moved to the next byte
    // boundary (written padding is 0).
    bool AlignWriteToByteBoundary();
    void AlignReadToByteBoundary();
    bool WriteAlignedBytes(const void* input, std::uint32_t byteCount);
    bool ReadAlignedBytes(void* output, std::uint32_t byteCount);

    // Skips unread bits; false (nothing skipped) when fewer are left.
    bool IgnoreBits(std::uint32_t bitCount);

    std::uint32_t GetNumberOfBitsUsed() const { return m_bitsUsed; }
    std::uint32_t GetWriteOffset() const { return m_bitsUsed; }
    std::uint32_t GetNumberOfBytesUsed() const { return (m_bitsUsed + 7) >> 3; }
    std::uint32_t GetReadOffset() const { return m_readOffset; }
    std::uint32_t GetNumberOfUnreadBits() const { return m_bitsUsed - m_readOffset; }
    // Moves the read position (clamped to the bits written) and clears the read-failure flag.
    void SetReadOffset(std::uint32_t bitOffset);
    void ResetReadPointer() { SetReadOffset(0); }
    // Forgets everything written; a view becomes an empty owned stream.
    void Reset();

    // The bytes of the stream: GetNumberOfBytesUsed of them are valid.
    const unsigned char* GetData() const { return m_data; }

    // Whether a read came up short since the last Reset or SetReadOffset.
    bool ReadFailed() const { return m_readFailed; }
    // Whether a write was refused (size limit) since the last Reset.
    bool WriteFailed() const { return m_writeFailed; }

    // The low bitCount (1..32) bits of value, laid out as WriteBits lays out its four
    // little-endian bytes.
    bool WriteBitsOfValue(std::uint32_t value, std::uint32_t bitCount);
    bool ReadBitsOfValue(std::uint32_t& value, std::uint32_t bitCount);

    // Typed message fields: each the little-endian bytes of its value (see the layout above).
    bool WriteByte(std::uint8_t value) { return WriteSequence(value, 8); }
    bool ReadByte(std::uint8_t& value);
    bool WriteInt(std::int32_t value) { return WriteBitsOfValue(static_cast<std::uint32_t>(value), 32); }
    bool ReadInt(std::int32_t& value);
    bool WriteFloat(float value);
    bool ReadFloat(float& value);
    bool WriteBool(bool value) { return WriteBit(value); }
    bool ReadBool(bool& value) { return ReadBit(value); }
    // Three floats x, y, z as one 12-byte value.
    bool WriteVector(float x, float y, float z);
    bool ReadVector(float& x, float& y, float& z);

    // The compressed integer (unsigned form): from the most significant byte down, a 0 byte is a
    // single 1 bit; the first other byte above byte 0 is a 0 bit and then the bytes 0 up to it,
    // low byte first. Byte 0 alone is a 1 bit and its low 4 bits when its high 4 bits are 0, else
    // a 0 bit and the byte. So 0 and 5 take 8 bits, 0xFF 12, 0x1234 19, any negative value 33.
    bool WriteCompressed(std::uint32_t value);
    bool ReadCompressed(std::uint32_t& value);
    bool WriteCompressed(std::int32_t value) { return WriteCompressed(static_cast<std::uint32_t>(value)); }
    bool ReadCompressed(std::int32_t& value);
    // byteCount bytes taken as one little-endian value (the last byte most significant) in the
    // compressed integer coding.
    bool WriteCompressedBlock(const void* input, std::uint32_t byteCount);
    bool ReadCompressedBlock(void* output, std::uint32_t byteCount);
    // A float in [-1, 1] as 16 bits: clamped, (v + 1) * 32767.5 truncated, low byte first; read
    // back as c / 32767.5 - 1. NaN is taken as 0.
    bool WriteCompressedFloat(float value);
    bool ReadCompressedFloat(float& value);
    // A vector by its length: the length as a float and, when it is above 0, the three components
    // divided by it as compressed floats; read back as the components times the length, or the
    // zero vector when the length is not above 0 (0, negative or NaN: then no components follow).
    // A failed read of a compound field moves nothing and leaves its outputs untouched.
    bool WriteLengthVector(float x, float y, float z);
    bool ReadLengthVector(float& x, float& y, float& z);

    // The stream order of the low bitCount (0..32) bits of a little-endian field: the whole low
    // bytes first, then the low bits of the next byte; and back.
    static std::uint64_t FieldSequence(std::uint32_t value, std::uint32_t bitCount) {
        const std::uint32_t whole = bitCount >> 3;
        const std::uint32_t rest = bitCount & 7;
        std::uint64_t sequence = whole ? __builtin_bswap32(value) >> (32 - 8 * whole) : 0;
        if (rest) sequence = (sequence << rest) | ((value >> (8 * whole)) & ((1u << rest) - 1));
        return sequence;
    }
    static std::uint32_t FieldValue(std::uint64_t sequence, std::uint32_t bitCount) {
        const std::uint32_t whole = bitCount >> 3;
        const std::uint32_t rest = bitCount & 7;
        std::uint32_t value = 0;
        if (whole) {
            const std::uint32_t bytes = static_cast<std::uint32_t>(sequence >> rest);
            value = __builtin_bswap32(bytes << (32 - 8 * whole));
        }
        if (rest) value |= static_cast<std::uint32_t>(sequence & ((1u << rest) - 1)) << (8 * whole);
        return value;
    }

    // The low bitCount (0..57) bits of sequence as the next bits of the stream, its highest bit
    // first: the building block of the fixed-width fields above.
    bool WriteSequence(std::uint64_t sequence, std::uint32_t bitCount) {
        const std::uint32_t index = m_bitsUsed >> 3;
        if (m_writable != nullptr && bitCount <= 57 && index + 8 <= m_owned.size() &&
            m_bitsUsed + bitCount <= kMaxBits) {
            PlaceSequence(m_writable + index, m_bitsUsed & 7, sequence, bitCount);
            m_bitsUsed += bitCount;
            return true;
        }
        return WriteSequenceSlow(sequence, bitCount);
    }
    // The next bitCount (0..57) bits, the first one highest, without moving the read offset.
    // False when fewer are unread.
    bool PeekSequence(std::uint64_t& sequence, std::uint32_t bitCount) const {
        if (bitCount > 57 || bitCount > GetNumberOfUnreadBits()) return false;
        if (bitCount == 0) {
            sequence = 0;
            return true;
        }
        const std::uint32_t index = m_readOffset >> 3;
        std::uint64_t gathered;
        if (index + 8 <= GetNumberOfBytesUsed()) {
            __builtin_memcpy(&gathered, m_data + index, 8);
            gathered = __builtin_bswap64(gathered);
        } else {
            gathered = 0;
            for (std::uint32_t i = 0; index + i < GetNumberOfBytesUsed(); ++i)
                gathered |= static_cast<std::uint64_t>(m_data[index + i]) << (56 - 8 * i);
        }
        sequence = (gathered << (m_readOffset & 7)) >> (64 - bitCount);
        return true;
    }
    bool ReadSequence(std::uint64_t& sequence, std::uint32_t bitCount) {
        if (!PeekSequence(sequence, bitCount)) return FailRead();
        m_readOffset += bitCount;
        return true;
    }

private:
    // Writes bitCount bits after the first shift bits of out[0]; 8 bytes must be there. The bits
    // after them are left 0.
    static void PlaceSequence(std::uint8_t* out, std::uint32_t shift, std::uint64_t sequence, std::uint32_t bitCount) {
        std::uint64_t placed = bitCount ? (sequence << (64 - bitCount)) >> shift : 0;
        placed |= static_cast<std::uint64_t>(out[0] & (0xFF00u >> shift)) << 56;
        placed = __builtin_bswap64(placed);
        __builtin_memcpy(out, &placed, 8);
    }
    bool WriteSequenceSlow(std::uint64_t sequence, std::uint32_t bitCount);
    // Makes the buffer owned and large enough for totalBits; false when beyond kMaxBits.
    bool Reserve(std::uint64_t totalBits);
    // Appends the top count (1..8) bits of topAligned, whose other bits are 0. Room must exist.
    void AppendTopBits(std::uint8_t topAligned, std::uint32_t count);
    // Reads count (1..8) bits at the read offset into the top of a byte. Bits must be there.
    std::uint8_t TakeTopBits(std::uint32_t count);
    // Puts the read offset back to where a compound field began and fails.
    bool FailReadFrom(std::uint32_t offset) {
        m_readOffset = offset;
        return FailRead();
    }
    bool FailRead() {
        m_readFailed = true;
        return false;
    }

    std::vector<std::uint8_t> m_owned;
    const std::uint8_t* m_data = nullptr;
    std::uint8_t* m_writable = nullptr;  // null while the stream is a view
    std::uint32_t m_bitsUsed = 0;
    std::uint32_t m_readOffset = 0;
    bool m_readFailed = false;
    bool m_writeFailed = false;
};
