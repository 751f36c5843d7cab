// The settings whose values have a valid range, and the shipped settings file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A value that is not a whole number, or lies outside its range, is replaced by the default with
// one warning naming the key, the value and the default; a missing key keeps its conversion's
// missing-key result.
struct T_SettingRange {
    const char* key;
    std::int32_t min;
    std::int32_t max;
    std::int32_t fallback;
};

std::span<const T_SettingRange> SettingRanges();
const T_SettingRange* FindSettingRange(std::string_view key);

// The key's value text: from after its "=" to the end of its line, blanks trimmed. False when the
// key or its "=" is missing (size 0: up to the terminating NUL).
bool GetSettingValueText(const char* text, const char* key, std::string* value, std::size_t size = 0);

// The key's value checked against its range: the value, or the default after a warning. For a key
// without a range, or a missing key, C_Config::GetIntKey's result.
std::int32_t GetCheckedIntKey(const char* text, const char* key, std::size_t size = 0);

// The shipped settings ("data/ZRHab - config.ini"), built into the program.
std::string_view DefaultSettingsText();

// Writes the shipped settings as the file (to a temporary name, renamed into place) when there is
// none. False, with the reason in *why, when the file is there or cannot be written.
bool WriteDefaultSettingsFile(const std::string& fileName, std::string* why);
