/*
 * Deflates large game messages with zlib behind a five-byte header and inflates them again,
 * refusing a header whose stated length breaks the limits. The packer builds its frame in the
 * caller's vector and may leave it half built when it returns false, so its result alone says
 * whether to use the vector.
 */
#include "Platform/Net/NetPack.h"

#include <zlib.h>

namespace {

constexpr std::size_t kHeaderBytes = 5;
// Deflate never does better than about 1:1032; a claim beyond it is a lie, refused before the
// plain buffer is made.
constexpr std::uint64_t kMaxRatio = 1100;

}  // namespace

bool NetPackMessage(const unsigned char* data, std::size_t bytes, std::vector<unsigned char>& out) {
    const bool marked = bytes > 0 && data[0] == kNetPackedMark;
    if (bytes == 0 || bytes > kNetMaxPlainBytes || (bytes < kNetPackFromBytes && !marked)) return false;
    uLongf room = compressBound(static_cast<uLong>(bytes));
    out.resize(kHeaderBytes + room);
    out[0] = kNetPackedMark;
    for (int i = 0; i < 4; ++i) out[1 + std::size_t(i)] = static_cast<unsigned char>(bytes >> (8 * i));
    if (compress2(out.data() + kHeaderBytes, &room, data, static_cast<uLong>(bytes), 1) != Z_OK) return false;
    // An unmarked message of 600 bytes must come out at 599 or fewer, header included.
    if (!marked && kHeaderBytes + room >= bytes) return false;
    out.resize(kHeaderBytes + room);
    return true;
}

bool NetUnpackMessage(std::vector<unsigned char>& data) {
    if (data.empty() || data[0] != kNetPackedMark) return true;
    if (data.size() <= kHeaderBytes) return false;
    const std::uint32_t plain = static_cast<std::uint32_t>(data[1]) | static_cast<std::uint32_t>(data[2]) << 8 |
                                static_cast<std::uint32_t>(data[3]) << 16 | static_cast<std::uint32_t>(data[4]) << 24;
    const std::uint64_t packed = data.size() - kHeaderBytes;
    // Ten packed bytes may claim at most 11000 plain ones, so a short message cannot make the
    // receiver allocate the full 16 MB.
    if (plain == 0 || plain > kNetMaxPlainBytes || plain > packed * kMaxRatio) return false;
    std::vector<unsigned char> out(plain);
    uLongf length = plain;
    if (uncompress(out.data(), &length, data.data() + kHeaderBytes, static_cast<uLong>(packed)) != Z_OK || length != plain)
        return false;
    data = std::move(out);
    return true;
}
