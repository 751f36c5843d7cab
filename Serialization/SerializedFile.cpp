/*
 * Writes and reads the frame around an archive's bit stream and leaves the decoding of the payload
 * to the caller. The writer puts out the fields in their fixed order and tests the stream once at
 * the end. The reader walks the same order, each stated length bounding the next read, and turns
 * what it meets into one of the result codes. A strict read stops at the first mismatch with the
 * payload empty, while a lenient one hands the bytes on together with the code that says what was
 * wrong.
 */
#include "Serialization/SerializedFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Shifts, not a memory copy, fix the byte order on every host: 3 goes out as 03 00 00 00.
void PutU32(std::ostream& out, std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    out.write(reinterpret_cast<const char*>(bytes), 4);
}

bool GetU32(std::istream& in, std::uint32_t& value) {
    unsigned char bytes[4];
    if (!in.read(reinterpret_cast<char*>(bytes), 4)) return false;
    value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

// Reads exactly count bytes. The buffer grows with what was actually read, so a length taken from
// the file never sizes memory the file cannot fill.
bool ReadExactly(std::istream& in, std::uint32_t count, std::vector<unsigned char>& out) {
    out.clear();
    if (count > kMaxSerializedPayloadBytes) return false;
    constexpr std::uint32_t kChunk = 1u << 20;
    while (out.size() < count) {
        // A length of 2.5 MiB is read in steps of 1, 1 and 0.5 MiB. If the stream ends early, at
        // most one step was allocated beyond the bytes that arrived.
        const std::size_t step = std::min<std::size_t>(kChunk, count - out.size());
        const std::size_t before = out.size();
        out.resize(before + step);
        if (!in.read(reinterpret_cast<char*>(out.data() + before), static_cast<std::streamsize>(step))) {
            out.clear();
            return false;
        }
    }
    return true;
}

int Unreadable(const char* what) {
    ZR_LOG(LOG_LEVEL_ERROR, "ReadSerializedFile", "Serialized file rejected: %s", what);
    return SERIALIZED_FILE_UNREADABLE;
}

}  // namespace

bool WriteSerializedFrame(std::ostream& out, const BitStream& payload) {
    const std::uint32_t payloadBytes = payload.GetNumberOfBytesUsed();
    PutU32(out, kSerializedFileMagicLength);
    out.write(kSerializedFileMagic, kSerializedFileMagicLength);
    PutU32(out, kSerializedFileVersion);
    PutU32(out, payloadBytes);
    if (payloadBytes) out.write(reinterpret_cast<const char*>(payload.GetData()), payloadBytes);
    // A failed write leaves its mark in the stream state and later writes do not clear it, so this
    // one test covers every field.
    return static_cast<bool>(out);
}

int ReadSerializedFrame(std::istream& in, bool lenient, std::uint32_t wholeSize, std::vector<unsigned char>& payload) {
    payload.clear();
    std::uint32_t magicLength = 0;
    if (!GetU32(in, magicLength)) return Unreadable("no magic length (file missing or empty)");
    // With a whole size of 0 a foreign length is not diverted here; it is read as stated and ends
    // as a wrong magic, or as unreadable when the stream is shorter.
    if (wholeSize != 0 && magicLength != kSerializedFileMagicLength) {
        // A bare payload: the whole file from its start.
        magicLength = wholeSize;
        in.clear();
        // The four bytes just taken as a length belong to a bare payload, so they must be read
        // again.
        in.seekg(0, std::ios::beg);
        if (!in) return Unreadable("cannot go back to the start");
    }
    std::vector<unsigned char> head;
    if (!ReadExactly(in, magicLength, head)) return Unreadable("shorter than its magic length");
    const bool magicMatches =
        head.size() >= kSerializedFileMagicLength && std::memcmp(head.data(), kSerializedFileMagic, kSerializedFileMagicLength) == 0;
    if (!magicMatches) {
        if (!lenient) return SERIALIZED_FILE_WRONG_MAGIC;
        payload = std::move(head);
        return SERIALIZED_FILE_WRONG_MAGIC;
    }
    int result = SERIALIZED_FILE_OK;
    std::uint32_t version = 0;
    if (!GetU32(in, version)) return Unreadable("no version");
    if (version != kSerializedFileVersion) {
        result = SERIALIZED_FILE_WRONG_VERSION;
        if (!lenient) return result;
    }
    std::uint32_t payloadLength = 0;
    if (!GetU32(in, payloadLength)) return Unreadable("no payload length");
    if (!ReadExactly(in, payloadLength, payload)) return Unreadable("shorter than its payload length");
    return result;
}
