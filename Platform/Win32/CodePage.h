// The game's single-byte code page (Windows-1252) against the UTF-8 the system speaks.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

// Characters that have no Windows-1252 byte, and malformed sequences, are dropped.
std::string Utf8ToWindows1252(std::string_view utf8);
// The five bytes Windows-1252 leaves undefined come out as U+FFFD.
std::string Windows1252ToUtf8(std::string_view text);
// The same against UTF-16, one unit per byte (undefined bytes as U+FFFD).
std::u16string Windows1252ToUtf16(std::string_view text);
// Units without a Windows-1252 byte (surrogates included) become '?', so lengths are kept.
std::string Utf16ToWindows1252(std::u16string_view text);

}  // namespace Platform
