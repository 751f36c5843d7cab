// The frame of every file written through the object archive (saved games, settings, key presets,
// the battle-info file). All integers unsigned 32-bit little-endian:
//
//   magic length L | magic text (L bytes, no terminator) | version 3 | payload length P | payload
//
// P = (payload bits + 7) / 8 and the payload is the archive's bit stream for the root; nothing
// follows it. Network messages carry archive bits without this frame.
//
// The results are [[nodiscard]]: a loader must look at what it got (a rejected file leaves the
// root as it was, a bad payload may leave it partly read).
//
// Reading, with lenient mode (saved games) a file with a wrong version is still decoded, and a file
// that does not start with the magic is decoded whole as a bare payload when the whole size is
// given. Nothing is sized from a length before it was read and checked against what the stream
// still holds; a short or unreadable file is rejected before anything is decoded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Serialization/Coder.h"
#include "Serialization/Serializer.h"
#include "Services/Log.h"

inline constexpr char kSerializedFileMagic[] = "uKWfE-Quillon-Vorodans Serializer";
inline constexpr std::uint32_t kSerializedFileMagicLength = sizeof(kSerializedFileMagic) - 1;
inline constexpr std::uint32_t kSerializedFileVersion = 3;
// The largest payload a reader accepts (what a bit stream can hold).
inline constexpr std::uint32_t kMaxSerializedPayloadBytes = BitStream::kMaxBits / 8;

// Reader results. 0, 1 and 2 are the format's own; 3 and 4 are the reader's refusals.
enum : int {
    SERIALIZED_FILE_OK = 0,
    SERIALIZED_FILE_WRONG_VERSION = 1,  // lenient: the root was read anyway
    SERIALIZED_FILE_WRONG_MAGIC = 2,    // lenient: the bytes were decoded as a bare payload
    SERIALIZED_FILE_UNREADABLE = 3,     // stream not open, or shorter than a length it states; root untouched
    SERIALIZED_FILE_BAD_PAYLOAD = 4,    // the archive failed (logged); the root may be partly read
};

// Writes the whole frame around a finished payload. False when the stream failed.
[[nodiscard]] bool WriteSerializedFrame(std::ostream& out, const BitStream& payload);

// Reads the frame. Returns SERIALIZED_FILE_OK, _WRONG_VERSION, _WRONG_MAGIC or _UNREADABLE; payload
// holds the bytes to decode when the result is OK, or WRONG_VERSION / WRONG_MAGIC in lenient mode.
// wholeSize (0 for none) is the size of the file, taken as the length of a bare payload.
[[nodiscard]] int ReadSerializedFrame(std::istream& in, bool lenient, std::uint32_t wholeSize, std::vector<unsigned char>& payload);

// Archive-encodes root and writes the frame to an open binary stream.
template <class T>
[[nodiscard]] bool WriteSerializedFile(std::ostream& out, const T& root) {
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive(CSerializer::ELife::OneRun);
    if (!archive.WriteObject(coder, root)) return false;
    return WriteSerializedFrame(out, stream);
}

// Reads a framed file from an open binary stream into root (which exists already: reading never
// allocates objects). See the result codes above. limits bound the decoding (Serializer.h).
template <class T>
[[nodiscard]] int ReadSerializedFile(std::istream& in, T& root, bool lenient, std::uint32_t wholeSize,
                       const CSerializerLimits& limits = CSerializerLimits{}) {
    std::vector<unsigned char> payload;
    const int result = ReadSerializedFrame(in, lenient, wholeSize, payload);
    if (result == SERIALIZED_FILE_UNREADABLE || (result != SERIALIZED_FILE_OK && !lenient)) return result;
    BitStream stream(payload.data(), static_cast<std::uint32_t>(payload.size()), false);
    CBitCoder coder(stream);
    CSerializer archive(CSerializer::ELife::OneRun);
    archive.SetLimits(limits);
    if (!archive.ReadObject(coder, root)) {
        ZR_LOG(LOG_LEVEL_ERROR, "ReadSerializedFile", "The payload is not a valid archive: %s", archive.GetErrorText().c_str());
        return SERIALIZED_FILE_BAD_PAYLOAD;
    }
    return result;
}

// Writes the file beside its final name and renames it into place, so that a failed save never
// leaves a half-written file under the real name. path is a file system path (game paths are
// resolved by the caller).
template <class T>
[[nodiscard]] bool SaveSerializedFile(const std::filesystem::path& path, const T& root) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out.is_open()) {
            written = WriteSerializedFile(out, root);
            out.close();
            written = written && !out.fail();
        }
    }
    std::error_code error;
    if (written) {
        std::filesystem::rename(temporary, path, error);
        if (!error) return true;
    }
    std::filesystem::remove(temporary, error);
    ZR_LOG(LOG_LEVEL_ERROR, "SaveSerializedFile", "Could not write \"%s\"", path.string().c_str());
    return false;
}

// Opens the file and reads it. Lenient mode passes the file size as the whole size (saved games);
// strict mode passes none.
template <class T>
[[nodiscard]] int LoadSerializedFile(const std::filesystem::path& path, T& root, bool lenient) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        ZR_LOG(LOG_LEVEL_ERROR, "LoadSerializedFile", "Could not open \"%s\"", path.string().c_str());
        return SERIALIZED_FILE_UNREADABLE;
    }
    std::uint32_t wholeSize = 0;
    if (lenient) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size < 0 || !in) {
            ZR_LOG(LOG_LEVEL_ERROR, "LoadSerializedFile", "Could not size \"%s\"", path.string().c_str());
            return SERIALIZED_FILE_UNREADABLE;
        }
        wholeSize = size > static_cast<std::streamoff>(0xFFFFFFFFu) ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
    }
    const int result = ReadSerializedFile(in, root, lenient, wholeSize);
    if (result != SERIALIZED_FILE_OK)
        ZR_LOG(LOG_LEVEL_WARNING, "LoadSerializedFile", "\"%s\" read with result %d", path.string().c_str(), result);
    return result;
}
