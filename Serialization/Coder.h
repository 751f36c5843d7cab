// The coder between the object archive and the bit stream. Every serialized value is an unsigned
// code with a largest code; CBitCoder spends exactly the bits the largest code needs, so writer and
// reader must agree on the largest code of every value. The stream carries no lengths or tags.
#pragma once

#include <bit>
#include <cstdint>

#include "Platform/Net/BitStream.h"

// Bits needed to hold value: 0 for 0, else one more than the index of its highest set bit.
constexpr std::uint32_t GetBitCount(std::uint32_t value) { return static_cast<std::uint32_t>(std::bit_width(value)); }

class ICoder {
public:
    virtual ~ICoder() = default;

    // True when everything written has been read.
    virtual bool AtEnd() const = 0;
    // Bits written minus the read offset.
    virtual std::int32_t GetRemainingBits() const = 0;
    // Writes code with the width of maxCode; codes wider than maxCode keep only their low bits.
    virtual void Encode(std::uint32_t code, std::uint32_t maxCode) = 0;
    // Reads a code written with the same maxCode. When fewer bits are left, code is 0, nothing is
    // read and the result is false. A maxCode of 0 reads nothing and gives 0.
    virtual bool Decode(std::uint32_t& code, std::uint32_t maxCode) = 0;
    // Whether a write was lost (the stream refused to grow).
    virtual bool HasFailed() const { return false; }

    // The Elias-delta code of count + 1, written one field at a time through Encode: LL - 1 zero
    // bits and a one (LL = bits of L), the bits of L below its leading one, the bits of N = count + 1
    // below its leading one. Counts up to 0xFFFFFFFE read back; 0xFFFFFFFF gives a one bit and 31
    // zero bits, which read back as 0.
    void WriteEliasDelta(std::uint32_t count);
    // Reads a count written by WriteEliasDelta. False, with count 0, when the stream ends inside
    // the code or its lengths go beyond 32 bits: a corrupt stream never makes it loop.
    bool ReadEliasDelta(std::uint32_t& count);
    // As above; 0 on failure.
    std::uint32_t ReadEliasDelta();
};

// The coder over a BitStream (not owned; it must outlive the coder). A coder serves one write or
// one read of one stream; all positions live in the stream.
class CBitCoder final : public ICoder {
public:
    explicit CBitCoder(BitStream& stream) : m_stream(stream) {}

    bool AtEnd() const override;
    std::int32_t GetRemainingBits() const override;
    // The low GetBitCount(maxCode) bits of code: its little-endian bytes whole, each from its top
    // bit, then the low bits of the next byte, from the highest of them down.
    void Encode(std::uint32_t code, std::uint32_t maxCode) override;
    bool Decode(std::uint32_t& code, std::uint32_t maxCode) override;
    bool HasFailed() const override;

    BitStream& GetStream() const { return m_stream; }

    // The archive's common case in one step: the repeat count 0 (a single one bit), then code.
    // The same bits as WriteEliasDelta(0) and Encode(code, maxCode).
    void EncodeAfterNoRepeat(std::uint32_t code, std::uint32_t maxCode) {
        const std::uint32_t bits = GetBitCount(maxCode);
        m_stream.WriteSequence((std::uint64_t{1} << bits) | BitStream::FieldSequence(code, bits), bits + 1);
    }
    // Decode(code, maxCode) then ReadEliasDelta(count), in one step when the count is 0.
    bool DecodeWithCount(std::uint32_t& code, std::uint32_t maxCode, std::uint32_t& count) {
        const std::uint32_t bits = GetBitCount(maxCode);
        std::uint64_t sequence = 0;
        if (m_stream.PeekSequence(sequence, bits + 1) && (sequence & 1) != 0) {
            code = BitStream::FieldValue(sequence >> 1, bits);
            m_stream.IgnoreBits(bits + 1);
            count = 0;
            return true;
        }
        return Decode(code, maxCode) && ReadCount(count);
    }
    // ReadEliasDelta in one look at the stream when the longest code fits in the bits left; the
    // same result, count and read offset.
    bool ReadCount(std::uint32_t& count);

private:
    BitStream& m_stream;
};
