// Large game messages travel deflated: the peers pack what they send on the game channel and
// unpack what they receive, so the messages' own coding is untouched. A packed message is the
// mark (no game message id is that byte), the plain length LE 4, then the zlib stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr unsigned char kNetPackedMark = 0xFE;
// Smaller messages go as they are: deflating them saves less than it costs.
inline constexpr std::size_t kNetPackFromBytes = 512;
// The largest message a packed one may stand for.
inline constexpr std::size_t kNetMaxPlainBytes = 16u << 20;

// The bytes to hand to the carrier: `out` holds the packed message when packing pays, or when
// the message itself starts with the mark (the receiver would take it for a packed one); false
// when the message goes as it is.
bool NetPackMessage(const unsigned char* data, std::size_t bytes, std::vector<unsigned char>& out);

// Unpacks a received message in place; a message without the mark stays as it is. False for a
// packed message that does not inflate to its stated length (the data is then left as it came).
bool NetUnpackMessage(std::vector<unsigned char>& data);
