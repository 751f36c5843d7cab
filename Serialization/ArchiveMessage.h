// An archive run that travels as a network message. A file says how long its payload is; a
// message does not, and the archive's reader takes only the first three bits of the 64-bit end
// marker, so a message cut inside the rest of the marker would still read as whole. A message
// reader checks the end after ReadObject.
#pragma once

#include <cstdint>

class BitStream;

// The writer ends a run with 64 one bits after the last repeat count; the reader takes three.
inline constexpr std::uint32_t kArchiveEndMarkerBits = 64;
inline constexpr std::uint32_t kArchiveEndMarkerBitsRead = 3;

// After a ReadObject that succeeded over the stream: true when the rest of the end marker follows
// and after it no more than the padding of its last byte (the read offset then lies past the
// marker); false, with a log line, for a message cut short or carrying more.
bool ReadArchiveMessageEnd(BitStream& stream);
