// Writing a root to a fresh stream and reading it back, for the archive tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BitString.h"
#include "Platform/Net/BitStream.h"
#include "Serialization/Serialization.h"

namespace archivetest {

template <class T>
BitStream Write(const T& root) {
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive;
    EXPECT_TRUE(archive.WriteObject(coder, root));
    return stream;
}

template <class T>
std::string WriteBits(const T& root) {
    return bitstring::Bits(Write(root));
}

// Reads root from a copy of the stream's bytes, as a file reader would.
template <class T>
bool Read(const BitStream& written, T& root, std::string* error = nullptr, const CSerializerLimits* limits = nullptr) {
    BitStream stream(written.GetData(), written.GetNumberOfBytesUsed(), false);
    CBitCoder coder(stream);
    CSerializer archive;
    if (limits) archive.SetLimits(*limits);
    const bool ok = archive.ReadObject(coder, root);
    if (error) *error = archive.GetErrorText();
    return ok;
}

// The bytes root writes to a fresh stream, for byte-exact round trips.
template <class T>
std::vector<unsigned char> Bytes(const T& root) {
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive;
    EXPECT_TRUE(archive.WriteObject(coder, root));
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Reads root from bytes as Bytes writes them.
template <class T>
bool ReadBytes(const std::vector<unsigned char>& bytes, T& root) {
    BitStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
    CBitCoder coder(stream);
    CSerializer archive;
    return archive.ReadObject(coder, root);
}

// The stream the bit string spells, byte-padded as a file payload would be.
inline BitStream FromBits(const std::string& text) {
    const std::vector<unsigned char> bytes = bitstring::Bytes(text);
    return BitStream(bytes.data(), static_cast<std::uint32_t>(bytes.size()), true);
}

// The end marker after a final repeat count of 0.
inline std::string EndMarker() { return "1" + bitstring::Repeat('1', 64); }

}  // namespace archivetest
