#include "Rts/BattleSnapshot.h"

#include <limits>

#include "Platform/Net/BitStream.h"
#include "Rts/ObjectManager.h"
#include "Serialization/Serialization.h"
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
    CBitCoder coder(stream);
    CSerializer archive(CSerializer::ELife::OneRun);
    return archive.ReadObject(coder, manager);
}

bool Write(const RTSObjectManager& manager, CSerializer& archive, BitStream& stream) {
    CBitCoder coder(stream);
    return archive.WriteObject(coder, manager);
}

bool Read(RTSObjectManager& manager, CSerializer& archive, BitStream& stream) {
    CBitCoder coder(stream);
    return archive.ReadObject(coder, manager);
}

}  // namespace battlesnapshot
