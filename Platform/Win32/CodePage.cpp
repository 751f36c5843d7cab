/*
 * Converts text between Windows-1252 bytes and UTF-8 or UTF-16, with one 32-entry table for the
 * bytes whose code points differ from their values. Both directions share that table: decoding
 * indexes it by byte, encoding searches it through ByteFor. The UTF-16 pair keeps one unit per
 * byte, while the UTF-8 pair may change the length. No state is kept between calls.
 */
#include "Platform/Win32/CodePage.h"

#include <cstdint>

namespace {

// Code points of bytes 0x80..0x9F; 0 where Windows-1252 defines no character.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The byte for a code point, or -1.
int ByteFor(char32_t cp) {
    // Code points U+0080..U+009F must not pass through as themselves, because those byte values
    // belong to the table: U+20AC gives 0x80, but U+0085 is not found and gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == cp) return 0x80 + i;
    return -1;
}

// Three bytes are the longest form needed, since the callers pass nothing above U+FFFD.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string Platform::Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // The length test comes before any continuation byte is read, so a sequence cut off by the
        // end of the view is never read past it.
        if (length == 0 || i + length > utf8.size()) {
            ++i;  // stray continuation byte, invalid lead or cut-off sequence
            continue;
        }
        // The mask strips the length marker from the lead byte. For E2 82 AC, 0xE2 & 0x0F is 2,
        // then six bits from each following byte give 0x82 and 0x20AC.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto c = static_cast<std::uint8_t>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The minimum refuses overlong forms, such as C0 80 for U+0000. Only the lead byte is
        // skipped, so decoding picks up again at the next byte and valid text after a bad lead
        // survives.
        if (!valid || cp < kMinimum[length]) {
            ++i;
            continue;
        }
        i += length;
        if (const int byte = ByteFor(cp); byte >= 0) out += static_cast<char>(byte);
    }
    return out;
}

std::string Platform::Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto byte = static_cast<std::uint8_t>(ch);
        char32_t cp = byte;
        if (byte >= 0x80 && byte < 0xA0) cp = kHighControls[byte - 0x80] ? kHighControls[byte - 0x80] : 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string Platform::Windows1252ToUtf16(std::string_view text) {
    std::u16string out;
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        char16_t unit = byte;
        if (byte >= 0x80 && byte < 0xA0) unit = kHighControls[byte - 0x80] ? kHighControls[byte - 0x80] : 0xFFFD;
        out[i] = unit;
    }
    return out;
}

std::string Platform::Utf16ToWindows1252(std::u16string_view text) {
    std::string out;
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int byte = ByteFor(text[i]);
        out[i] = byte >= 0 ? static_cast<char>(byte) : '?';
    }
    return out;
}
