// Fuzzes the name-table reader of the font-file manager on arbitrary files of the "Fonts\" folder.
// The first byte picks how the rest is presented: as it is, or behind a TrueType 1.0 offset table
// whose one "name" record points just past itself, so that short runs reach the name records.
// A read that succeeds appends exactly one family name, of at most 499 bytes and without a zero
// byte; a read that fails appends nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Comun/LoosePath.h"
#include "Engine/Render/FontManager.h"
#include "FuzzSupport.h"

namespace {

void Put16(std::string& out, std::uint32_t v) {
    out.push_back(char(v >> 8 & 0xFF));
    out.push_back(char(v & 0xFF));
}

bool WriteFont(const std::string& bytes) {
    std::FILE* file = std::fopen("Fonts/fuzz.ttf", "wb");
    if (!file) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// A name table: a copyright record, then the family in UTF-16 (platform 0) and in Mac Roman.
std::string NameTable() {
    const std::string family = "Zrhab Sans";
    std::string utf16;
    for (char c : family) {
        utf16.push_back('\0');
        utf16.push_back(c);
    }
    const std::string copyright = "(c) nobody";
    std::string out;
    Put16(out, 0);
    Put16(out, 3);
    Put16(out, 6 + 3 * 12);
    const std::uint32_t records[3][5] = {{3, 1, 0x409, 0, std::uint32_t(copyright.size())},
                                         {0, 3, 0, 1, std::uint32_t(utf16.size())},
                                         {1, 0, 0, 1, std::uint32_t(family.size())}};
    std::uint32_t offset = 0;
    for (const auto& record : records) {
        for (std::uint32_t v : record) Put16(out, v);
        Put16(out, offset);
        offset += record[4];
    }
    return out + copyright + utf16 + family;
}

// Hand-built fonts (the game ships none): a whole file with a "head" record before the "name"
// one, and the bare name table behind the offset table the first byte adds.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    const std::string names = NameTable();
    std::string font;
    Put16(font, 1);
    Put16(font, 0);
    Put16(font, 2);  // two tables
    font.append(6, '\0');
    font += "head";
    font.append(12, '\0');
    font += "name";
    font.append(4, '\0');
    Put16(font, 0);
    Put16(font, 12 + 2 * 16);
    Put16(font, 0);
    Put16(font, static_cast<std::uint32_t>(names.size()));
    seeds.Add("whole.ttf", std::string_view("\0", 1), font + names);
    seeds.Add("names.ttf", "\x01", names);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();  // truncated files are logged by the thousand
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The font folder is the working directory only while an input runs.
    const fuzzsupport::Folders* folders = fuzzsupport::PrivateFolders("zrhab-fontfuzz", "Fonts");
    if (!folders) return 0;
    std::string input;
    if (data[0] & 1) {
        Put16(input, 1);  // version 1.0
        Put16(input, 0);
        Put16(input, 1);  // one table
        input.append(6, '\0');
        input += "name";
        input.append(4, '\0');  // checksum
        input.append("\0\0\0\x1C", 4);  // offset 28: just past this record
        Put16(input, 0);
        Put16(input, size - 1 > 0xFFFF ? 0xFFFF : std::uint32_t(size - 1));
    }
    input.append(reinterpret_cast<const char*>(data + 1), size - 1);

    std::error_code ec;
    std::filesystem::current_path(folders->work, ec);
    if (ec) return 0;
    if (WriteFont(input)) {
        ClearLoosePathCache();
        // No Install: registering would load the system's font configuration for every input.
        // Without a folder the file name is the whole game path.
        CFontManager manager;
        const bool ok = manager.ReadFontName("Fonts\\fuzz.ttf");
        const auto& names = manager.GetFamilyNames();
        if (names.size() != (ok ? 1u : 0u)) std::abort();
        if (ok) {
            if (input.size() < 12 || input.compare(0, 4, std::string("\0\1\0\0", 4)) != 0) std::abort();
            if (names[0].size() > 499 || names[0].find('\0') != std::string::npos) std::abort();
        }
    }
    std::filesystem::current_path(folders->start, ec);
    return 0;
}
