// The valid ranges of the settings that have one, and the check of a value against its range.
#include <cstdint>
#include <cstring>
#include <string>

#include "Config/SettingRanges.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Config/Config.h"
#include "Services/Log.h"

namespace {

constexpr int32_t kMaxInt = INT32_MAX;

// Defaults are the shipped file's values. Sizes of 0 for the battle and campaign screens are in
// range: they keep the size in use.
constexpr T_SettingRange kSettingRanges[] = {
    {"INTERFACE_MODE", 0, 2, 2},
    {"RESX", 320, 16384, 1024},
    {"RESY", 200, 16384, 768},
    {"RTS_RESX", 0, 16384, 1024},
    {"RTS_RESY", 0, 16384, 768},
    {"MAN_RESX", 0, 16384, 1024},
    {"MAN_RESY", 0, 16384, 768},
    {"BPP", 16, 32, 32},
    {"MULTISAMPLE", 0, 5000, 0},  // 1 and 5000 stand for the lowest and the highest level offered
    {"GAMMA", 0, 100, 25},
    {"EXECUTION_TIME", 0, kMaxInt, 0},
    {"FAR_PLANE", 0, 1000000, 3200},
    {"FAR_PLANE_OBJECTS", 0, 1000000, 2120},
    {"LEVEL_OF_DETAIL", 0, 100, 60},
    {"TEXTURE_QUALITY", 0, 5, 3},
    {"CALIDAD_GRAFICA_GENERAL", 0, 4, 2},
    {"TIPS_TIME_DELAY", 0, 600000, 1000},
    {"CAMERA_SCROLL_SPEED", 0, 100, 50},
    {"CAMERA_ZOOM_SPEED", 0, 100, 50},
    {"CAMERA_SPIN_SPEED", 0, 100, 50},
    {"MOUSE_SENSITIVITY", 1, 20, 10},
    {"VOLUMEN_GENERAL", 0, 100, 100},
    {"VOLUMEN_SONIDO", 0, 100, 80},
    {"VOLUMEN_MUSICA", 0, 100, 70},
    {"VOLUMEN_LOCUCIONES", 0, 100, 90},
    {"NETSNAPSHOTLAPSE", 1, 60000, 1000},
    {"NET_NUM_PLAYERS", 2, 8, 2},
    {"NET_TURN_SECONDS", 5, 86400, 120},
    {"PORT_HOST", 1, 65535, 60000},
    {"LOBBY_PORT", 1, 65535, 28900},
    {"LOBBY_HTTP_PORT", 1, 65535, 28980},
};

// A whole decimal number, with a minus sign at most, and nothing else; saturated to 32 bits.
bool ParseWhole(const std::string& text, int32_t* value) {
    std::size_t at = text.empty() || text[0] != '-' ? 0 : 1;
    if (at >= text.size()) return false;
    int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return false;
        if (magnitude <= kMaxInt) magnitude = magnitude * 10 + (text[at] - '0');
    }
    if (text[0] == '-') magnitude = -magnitude;
    *value = magnitude > kMaxInt ? kMaxInt : magnitude < INT32_MIN ? INT32_MIN : static_cast<int32_t>(magnitude);
    return true;
}

}  // namespace

std::span<const T_SettingRange> SettingRanges() { return kSettingRanges; }

const T_SettingRange* FindSettingRange(std::string_view key) {
    for (const T_SettingRange& range : kSettingRanges)
        if (key == range.key) return &range;
    return nullptr;
}

int32_t GetCheckedIntKey(const char* text, const char* key, size_t size) {
    const int32_t read = C_Config::GetIntKey(text, key, size);
    const T_SettingRange* range = key ? FindSettingRange(key) : nullptr;
    std::string value;
    if (!range || !GetSettingValueText(text, key, &value, size)) return read;
    int32_t number = 0;
    if (!ParseWhole(value, &number)) {
        ZR_LOG(LOG_LEVEL_WARNING, "C_Config::Ini", "Setting %s=\"%s\" is not a whole number; the default %d is used",
               key, value.c_str(), range->fallback);
        return range->fallback;
    }
    if (number < range->min || number > range->max) {
        if (range->max == kMaxInt) {
            ZR_LOG(LOG_LEVEL_WARNING, "C_Config::Ini", "Setting %s=%s is below %d; the default %d is used", key,
                   value.c_str(), range->min, range->fallback);
        } else {
            ZR_LOG(LOG_LEVEL_WARNING, "C_Config::Ini", "Setting %s=%s is outside %d..%d; the default %d is used", key,
                   value.c_str(), range->min, range->max, range->fallback);
        }
        return range->fallback;
    }
    return number;
}

bool WriteDefaultSettingsFile(const std::string& fileName, std::string* why) {
    std::error_code error;
    if (std::filesystem::exists(fileName, error)) {
        if (why) *why = "the file is there";
        return false;
    }
    const std::string temporary = fileName + ".tmp";
    const std::string_view text = DefaultSettingsText();
    errno = 0;
    FILE* out = std::fopen(temporary.c_str(), "wb");
    bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out) written = std::fclose(out) == 0 && written;
    int failure = errno;
    if (written && std::rename(temporary.c_str(), fileName.c_str()) != 0) {
        failure = errno;
        written = false;
    }
    if (!written) {
        std::remove(temporary.c_str());
        if (why) *why = failure != 0 ? std::strerror(failure) : "unknown reason";
        return false;
    }
    return true;
}
