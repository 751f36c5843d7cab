// Texts in network messages: Huffman-coded with one fixed table of all 256 byte values, so every
// byte (0 too) round-trips and common text is short.
//
// On the wire: the number of code bits as a compressed block of 2 bytes, then the code bits. A
// layout gives a limit n: at most n - 1 bytes are sent, and fewer when their code would pass the
// 16-bit count; the reader keeps at most n of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class BitStream;

namespace StringCompressor {

// Appends the text, cut to limit - 1 bytes (nothing for a limit of 0 or 1 but the empty count).
// False when the stream refuses the bits (its size limit).
bool EncodeString(std::string_view text, std::uint32_t limit, BitStream& out);
// Reads one text; false, with text empty and the stream's read failure set, when the count or
// the code bits run past the end or the bits are no valid code. The whole coded text is consumed
// even when more than limit bytes arrive.
bool DecodeString(std::string& text, std::uint32_t limit, BitStream& in);

// The code length in bits of one byte value (for tests and sizing).
std::uint32_t CodeLength(std::uint8_t symbol);

}  // namespace StringCompressor
