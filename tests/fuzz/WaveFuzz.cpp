// Fuzzes the WAVE readers on arbitrary bytes from memory. The first byte picks the read piece size;
// the rest is presented as it is, or behind a "RIFF"/"WAVE" head so that short runs reach the chunks.
// A file that opens must read back the same bytes after a reset, and never more than its data chunk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Audio/WaveReader.h"
#include "FuzzSupport.h"

namespace {

std::string ReadAll(CWavLoader& loader, std::uint32_t piece) {
    std::string out;
    std::vector<std::uint8_t> buffer(piece);
    for (;;) {
        std::uint32_t got = 0;
        if (loader.Read(piece, buffer.data(), &got) != CWavLoader::kOk) std::abort();
        if (got == 0) break;
        if (got > piece) std::abort();
        out.append(reinterpret_cast<const char*>(buffer.data()), got);
    }
    return out;
}

std::string ReadAll(CWavStream& stream, std::uint32_t piece) {
    std::string out;
    std::vector<std::uint8_t> buffer(piece);
    while (std::uint32_t got = stream.Read(buffer.data(), piece)) {
        if (got > piece) std::abort();
        out.append(reinterpret_cast<const char*>(buffer.data()), got);
    }
    return out;
}

// The game folder's small sounds (written by zrhab-soundgen), read in two piece sizes, and each once
// more without its RIFF head, which the input's first byte then asks for.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    for (const auto& path : seeds.Files(seeds.Game(), "Sounds", {".wav"})) {
        const std::string bytes = fuzzsupport::SeedWriter::Read(path);
        const std::string name = fuzzsupport::SeedWriter::NameOf(path);
        seeds.Add("p1-" + name, "\x00", bytes);
        seeds.Add("p64-" + name, "\x3F", bytes);
        if (bytes.size() > 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
            seeds.Add("headless-" + name, "\x90", std::string_view(bytes).substr(12));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint32_t piece = 1 + data[0] % 97;
    std::string input;
    if (data[0] & 0x80) {
        // The RIFF size is taken from the input so that it can lie.
        input = "RIFF";
        std::uint32_t riffSize = static_cast<std::uint32_t>(size + 3);
        if (data[0] & 0x40) riffSize ^= 0x00010000u;
        input.append(reinterpret_cast<const char*>(&riffSize), 4);
        input += "WAVE";
    }
    input.append(reinterpret_cast<const char*>(data + 1), size - 1);

    CWavLoader loader;
    if (loader.OpenMemory(input.data(), input.size()) == CWavLoader::kOk) {
        const std::uint32_t total = loader.GetUnread();
        if (!loader.GetFormat() || total > input.size()) std::abort();
        const std::string first = ReadAll(loader, piece);
        if (first.size() != total) std::abort();
        if (loader.ResetToData() != CWavLoader::kOk) std::abort();
        if (ReadAll(loader, 4096) != first) std::abort();
    }
    CWavStream stream;
    if (stream.OpenMemory(input.data(), input.size())) {
        if (!stream.GetFormat() || stream.GetDataSize() > input.size()) std::abort();
        const std::string first = ReadAll(stream, piece);
        if (first.size() != stream.GetDataSize() || stream.GetBytesRead() != first.size()) std::abort();
        if (!stream.ResetToData()) std::abort();
        if (ReadAll(stream, 4096) != first) std::abort();
        const std::uint8_t silence = stream.SilenceByte();
        if (silence != 0 && silence != 128) std::abort();
    }
    return 0;
}
