// Hand-built RIFF WAVE bytes for the reader tests.
#pragma once

#include <cstdint>
#include <string>

namespace wavetest {

inline std::string U16(std::uint32_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }

// A chunk with its pad byte when the body is odd.
inline std::string Chunk(const std::string& id, const std::string& body) {
    std::string out = id + U32(static_cast<std::uint32_t>(body.size())) + body;
    if (body.size() & 1) out += '\0';
    return out;
}

// A chunk whose header states a size other than its body's.
inline std::string LyingChunk(const std::string& id, std::uint32_t size, const std::string& body) {
    return id + U32(size) + body;
}

inline std::string Riff(const std::string& body) {
    return "RIFF" + U32(static_cast<std::uint32_t>(body.size() + 4)) + "WAVE" + body;
}

// The 16 bytes from the format tag to the bits per sample.
inline std::string FormatHead(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits,
                              std::uint32_t blockAlign = 0, std::uint32_t avg = 0) {
    if (blockAlign == 0) blockAlign = channels * bits / 8;
    if (avg == 0) avg = rate * blockAlign;
    return U16(tag) + U16(channels) + U32(rate) + U32(avg) + U16(blockAlign) + U16(bits);
}

inline std::string PcmFmt(std::uint32_t channels, std::uint32_t rate, std::uint32_t bits) {
    return Chunk("fmt ", FormatHead(1, channels, rate, bits));
}

// Sample bytes that differ from their neighbours, so a shifted read shows.
inline std::string Pattern(std::size_t size, std::uint32_t seed = 7) {
    std::string out(size, '\0');
    std::uint32_t x = seed;
    for (char& c : out) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return out;
}

}  // namespace wavetest
