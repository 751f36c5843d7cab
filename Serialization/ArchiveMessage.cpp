/*
 * Consumes the 61 marker bits the archive's reader leaves behind, checking first that enough bits
 * remain, then that all are ones, then that less than a byte follows.
 */
#include "Serialization/ArchiveMessage.h"

#include "Platform/Net/BitStream.h"
#include "Services/Log.h"

bool ReadArchiveMessageEnd(BitStream& stream) {
    constexpr std::uint32_t rest = kArchiveEndMarkerBits - kArchiveEndMarkerBitsRead;
    const std::uint32_t left = stream.GetNumberOfUnreadBits();
    if (left < rest) {
        ZR_LOG(LOG_LEVEL_ERROR, "ReadArchiveMessageEnd", "The message ends inside the archive's end marker");
        return false;
    }
    // The 61 bits are read as 32 and then 29; the full mask is written out because shifting a
    // 32-bit one by 32 is undefined.
    for (std::uint32_t read = 0; read < rest; read += 32) {
        const std::uint32_t bits = rest - read < 32 ? rest - read : 32;
        std::uint32_t value = 0;
        if (!stream.ReadBitsOfValue(value, bits) || value != (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1u)) {
            ZR_LOG(LOG_LEVEL_ERROR, "ReadArchiveMessageEnd", "The archive's end marker is broken");
            return false;
        }
    }
    if (stream.GetNumberOfUnreadBits() >= 8) {
        ZR_LOG(LOG_LEVEL_ERROR, "ReadArchiveMessageEnd", "%u bits follow the archive's end marker",
               stream.GetNumberOfUnreadBits());
        return false;
    }
    return true;
}
