#include "Rts/BattleSnapshot.h"

#include <limits>

#include "Platform/Net/BitStream.h"
#include "Rts/ObjectManager.h"
#include "Serialization/ArchiveMessage.h"
#include "Serialization/Serialization.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace battlesnapshot {

bool Write(const RTSObjectManager& manager, BitStream& stream) {
    CBitCoder coder(stream);
    CSerializer archive(CSerializer::ELife::OneRun);
    return archive.WriteObject(coder, manager);
}

bool Read(RTSObjectManager& manager, const unsigned char* data, std::size_t size, bool fromServer) {
    if (!fromServer) {
        ZR_LOG(LOG_LEVEL_ERROR, "battlesnapshot::Read", "A snapshot from a peer that is not the server was refused");
        return false;
    }
    if (data == nullptr || size == 0 || size > std::numeric_limits<std::uint32_t>::max() / 8) {
        ZR_LOG(LOG_LEVEL_ERROR, "battlesnapshot::Read", "An empty or oversized snapshot was refused (%zu bytes)", size);
        return false;
    }
    BitStream stream(data, static_cast<std::uint32_t>(size), false);
    CSerializer archive(CSerializer::ELife::OneRun);
    return Read(manager, archive, stream);
}

bool Write(const RTSObjectManager& manager, CSerializer& archive, BitStream& stream) {
    CBitCoder coder(stream);
    return archive.WriteObject(coder, manager);
}

bool Read(RTSObjectManager& manager, CSerializer& archive, BitStream& stream) {
    // The archive reads into the battle objects as it goes, and a snapshot can turn out bad
    // halfway (cut short, or cut inside its end marker): what the battle held is kept first and
    // put back, so that a refused snapshot changes nothing, the game speed included.
    const float speed = GetGameSpeed();
    BitStream kept(4096);
    const bool haveKept = Write(manager, kept);
    CBitCoder coder(stream);
    const bool read = archive.ReadObject(coder, manager);
    if (read && ReadArchiveMessageEnd(stream)) return true;
    if (haveKept) {
        BitStream again(kept.GetData(), kept.GetNumberOfBytesUsed(), false);
        CBitCoder keptCoder(again);
        CSerializer restore(CSerializer::ELife::OneRun);
        if (!restore.ReadObject(keptCoder, manager))
            ZR_LOG(LOG_LEVEL_ERROR, "battlesnapshot::Read", "The battle could not be put back as it was");
    }
    SetGameSpeed(speed);
    if (read)
        ZR_LOG(LOG_LEVEL_ERROR, "battlesnapshot::Read", "A snapshot that does not end where its archive ends was refused");
    return false;
}

std::uint32_t StateHash(const RTSObjectManager& manager) {
    BitStream stream(1024);
    CBitCoder coder(stream);
    CSerializer archive(CSerializer::ELife::OneRun);
    CSerializer::ValueLog values;
    archive.SetValueLog(&values);
    if (!archive.WriteObject(coder, manager)) return 0;
    // The root's first member is the countdown: one value.
    std::uint32_t hash = 2166136261u;
    auto mix = [&hash](std::uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (word >> shift) & 0xFFu;
            hash *= 16777619u;
        }
    };
    for (std::size_t i = 1; i < values.size(); ++i) {
        mix(values[i].first);
        mix(values[i].second);
    }
    return hash;
}

}  // namespace battlesnapshot
