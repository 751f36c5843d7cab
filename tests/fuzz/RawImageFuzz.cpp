// Fuzzes the headerless raw images the battle interface reads its hit maps from (and the raw
// height and mask files read the same way): the first two bytes give the image's width and height
// in samples (0..255), the third the bytes a sample; the rest is the file. The reader either
// fills exactly width x height x sample bytes or refuses; it never writes past them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Comun/DataFile.h"
#include "Comun/RawImage.h"
#include "FuzzSupport.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    seeds.Add("8-bit", std::string("\x10\x08\x01", 3), std::string(128, '\x01'));
    seeds.Add("16-bit", std::string("\x04\x04\x02", 3), std::string(32, '\x7f'));
    seeds.Add("short", std::string("\x20\x20\x01", 3), std::string(100, '\x02'));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int width = data[0], height = data[1], sample = data[2] % 4;
    const std::string_view file(reinterpret_cast<const char*>(data + 3), size - 3);
    fuzzsupport::ReadInLooseFolder("zrhab-rawimage-fuzz", "Interface", [&](const std::filesystem::path& work) {
        fuzzsupport::WriteInput(work / "Interface/map.raw", file);
        const std::size_t need = static_cast<std::size_t>(width) * height * static_cast<std::size_t>(sample);
        // Exactly the image's bytes, so a write past them is caught.
        std::vector<std::uint8_t> image(need);
        CDataFile dataFile;
        const bool read = ImportRaw("Interface\\map.raw", width, height, sample, image.data(), &dataFile);
        dataFile.CloseIfOpen();
        if (read) Check((sample == 1 || sample == 2) && file.size() >= need);
        if (read && need > 0) Check(std::string_view(reinterpret_cast<const char*>(image.data()), need) == file.substr(0, need));
    });
    return 0;
}
