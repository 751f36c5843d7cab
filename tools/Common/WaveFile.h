// What the sample generators share: 16-bit PCM WAVE bytes and files written under a temporary name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace toolwave {

inline void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

inline void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A canonical RIFF file: "fmt " of 16 bytes, then "data" with the interleaved samples.
inline std::string PcmWave16(const std::vector<std::int16_t>& samples, std::uint32_t rate, std::uint16_t channels) {
    std::string data;
    data.reserve(samples.size() * 2);
    for (std::int16_t v : samples) Put16(data, static_cast<std::uint16_t>(v));
    const std::uint32_t blockAlign = 2u * channels;
    std::string out = "RIFF";
    Put32(out, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + data.size()));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, 16);
    out += "data";
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    return out;
}

// Written under a temporary name and renamed into place.
inline bool WriteAtomically(const std::filesystem::path& path, const std::string& bytes) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

}  // namespace toolwave
