// The battle snapshot: the object manager written through its description by the server and read
// by each client into the battle objects it already holds (nothing is created or deleted). Each
// snapshot is a run of its own, so a lost one costs nothing but its news.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BitStream;
class CSerializer;
class RTSObjectManager;

namespace battlesnapshot {

// The snapshot of the manager; false (logged) when the stream refused to grow.
bool Write(const RTSObjectManager& manager, BitStream& stream);
// Reads a snapshot into the manager. Only the battle's server sends them: anything else is
// refused unread. False (logged) for a refused or malformed snapshot; a snapshot whose lists do
// not match this battle's is refused before any object is touched, a snapshot found bad further
// on is undone (the battle is put back as it was), and the game speed only changes once the whole
// snapshot was read.
bool Read(RTSObjectManager& manager, const unsigned char* data, std::size_t size, bool fromServer);

// A network game's snapshots: each side keeps one archive for the whole game, so an object keeps
// its index from one snapshot to the next and every snapshot must be read, in the order written.
bool Write(const RTSObjectManager& manager, CSerializer& archive, BitStream& stream);
bool Read(RTSObjectManager& manager, CSerializer& archive, BitStream& stream);

// A hash of what a snapshot sets: every value the manager's description writes (FNV-1a over the
// codes and their bounds), less the countdown, by which a reader only paces its own clock. Two
// battles hash alike right after one has read the other's snapshot; 0 when the write failed.
std::uint32_t StateHash(const RTSObjectManager& manager);

}  // namespace battlesnapshot
