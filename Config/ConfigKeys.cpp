// Key search and in-place value rewriting of the configuration files.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Config/Config.h"
#include "Config/SettingRanges.h"
#include "Services/Log.h"

namespace {

// Nothing near this size is a configuration file; refuse rather than allocate blindly.
constexpr long kMaxFileSize = 16L * 1024 * 1024;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SearchSize(const char* text, size_t size) { return size != 0 ? size : std::strlen(text); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The key as a whole word at the start of a line (after blanks), followed by blanks and its "=":
// a key inside a longer key ("FAR_PLANE" in "FAR_PLANE_OBJECTS") or inside other text is no match.
// place is the key's first character, equals its "=".
bool FindKeyLine(const char* text, size_t size, const char* key, size_t* place, size_t* equals) {
    const size_t keyLength = std::strlen(key);
    if (keyLength == 0) return false;
    size_t lineStart = 0;
    while (lineStart < size) {
        size_t p = lineStart;
        while (p < size && IsBlank(text[p])) ++p;
        if (p + keyLength <= size && std::memcmp(text + p, key, keyLength) == 0) {
            size_t q = p + keyLength;
            while (q < size && IsBlank(text[q])) ++q;
            if (q < size && text[q] == '=') {
                *place = p;
                *equals = q;
                return true;
            }
        }
        const void* newline = std::memchr(text + lineStart, '\n', size - lineStart);
        if (!newline) break;
        lineStart = static_cast<size_t>(static_cast<const char*>(newline) - text) + 1;
    }
    return false;
}

// First place where the key's text occurs anywhere. Positions are tried while the key and at least
// one more character fit before the end; the match may lie inside a longer key or any other text.
// Reading falls back on it for files not written one key per line.
bool FindKeyAnywhere(const char* text, size_t size, const char* key, size_t* place) {
    const size_t keyLength = std::strlen(key);
    if (keyLength == 0) return false;
    for (size_t p = 0; p + keyLength + 1 <= size; ++p) {
        if (text[p] == key[0] && std::memcmp(text + p, key, keyLength) == 0) {
            *place = p;
            return true;
        }
    }
    return false;
}

// Position of the character after the key's "=": the key's own line when it has one, else the
// first "=" at or after the first place the key's text occurs.
bool FindValueStart(const char* text, size_t size, const char* key, size_t* start) {
    size_t place = 0;
    size_t equals = 0;
    if (FindKeyLine(text, size, key, &place, &equals)) {
        *start = equals + 1;
        return true;
    }
    if (!FindKeyAnywhere(text, size, key, &place)) return false;
    const void* found = std::memchr(text + place, '=', size - place);
    if (!found) return false;
    *start = static_cast<size_t>(static_cast<const char*>(found) - text) + 1;
    return true;
}

// The value after the key's "=": the first run of digits, with the minus sign that directly
// precedes it. Everything else before it is skipped, line breaks and other keys included, so
// "- 5" still reads 5. The sign belongs to the run, so a rewrite blanks it with the digits.
bool FindDigits(const char* text, size_t size, const char* key, size_t* first, size_t* count) {
    size_t p = 0;
    if (!FindValueStart(text, size, key, &p)) return false;
    const size_t valueStart = p;
    while (p < size && !IsDigit(text[p])) ++p;
    if (p >= size) return false;
    size_t end = p;
    while (end < size && IsDigit(text[end])) ++end;
    if (p > valueStart && text[p - 1] == '-') --p;
    *first = p;
    *count = end - p;
    return true;
}

// The value a write replaces: the first run of digits on the key's own line after its "=", with
// the minus sign that directly precedes it. Nothing outside that line is ever touched.
bool FindLineDigits(const char* text, size_t size, const char* key, size_t* first, size_t* count) {
    size_t place = 0;
    size_t equals = 0;
    if (!FindKeyLine(text, size, key, &place, &equals)) return false;
    const size_t valueStart = equals + 1;
    size_t p = valueStart;
    while (p < size && !IsDigit(text[p]) && text[p] != '\n' && text[p] != '\r') ++p;
    if (p >= size || !IsDigit(text[p])) return false;
    size_t end = p;
    while (end < size && IsDigit(text[end])) ++end;
    if (p > valueStart && text[p - 1] == '-') --p;
    *first = p;
    *count = end - p;
    return true;
}

// Reads an open stream whole into a malloc'ed, NUL-terminated buffer.
char* ReadWhole(FILE* file, const char* fileName, size_t* sizeOut) {
    if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
    const long length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) return nullptr;
    if (length > kMaxFileSize) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Config::Carga_INI", "%s is too large (%ld bytes)", fileName, length);
        return nullptr;
    }
    const size_t size = static_cast<size_t>(length);
    char* text = static_cast<char*>(std::malloc(size + 1));
    if (!text) return nullptr;
    if (std::fread(text, 1, size, file) != size) {
        std::free(text);
        return nullptr;
    }
    text[size] = '\0';
    *sizeOut = size;
    return text;
}

bool WriteAt(FILE* file, size_t position, const char* bytes, size_t count) {
    return std::fseek(file, static_cast<long>(position), SEEK_SET) == 0 &&
           std::fwrite(bytes, 1, count, file) == count;
}

// A value longer than the digits it replaces: the file is written anew under a temporary name
// in the same folder and renamed into place, with only the old digits replaced, and the open
// stream and the text follow it.
int RewriteGrown(T_IniUpdate& update, size_t first, size_t count, const char* digits, size_t length) {
    FILE* file = update.file;
    // The text and the file must still have the same layout, or the positions mean nothing.
    if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_END) != 0 ||
        std::ftell(file) != static_cast<long>(update.size) || std::fseek(file, 0, SEEK_SET) != 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Config::SetIntKey", "%s changed while it was open for update",
               update.fileName.c_str());
        return -1;
    }
    std::string content(update.size, '\0');
    if (std::fread(content.data(), 1, update.size, file) != update.size) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Config::SetIntKey", "Cannot read %s", update.fileName.c_str());
        return -1;
    }
    content.replace(first, count, digits, length);

    const size_t grownSize = update.size - count + length;
    char* grownText = static_cast<char*>(std::malloc(grownSize + 1));
    if (!grownText) return -1;
    std::memcpy(grownText, update.text, first);
    std::memcpy(grownText + first, digits, length);
    std::memcpy(grownText + first + length, update.text + first + count, update.size - first - count);
    grownText[grownSize] = '\0';

    const std::string tempName = update.fileName + ".tmp";
    FILE* out = std::fopen(tempName.c_str(), "wb");
    bool written = out && std::fwrite(content.data(), 1, content.size(), out) == content.size();
    if (out) written = (std::fclose(out) == 0) && written;
    if (written) {
        // The new file keeps the old one's permissions.
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(update.fileName, error);
        if (!error) std::filesystem::permissions(tempName, status.permissions(), error);
    }
    if (!written || std::rename(tempName.c_str(), update.fileName.c_str()) != 0) {
        std::remove(tempName.c_str());
        std::free(grownText);
        ZR_LOG(LOG_LEVEL_ERROR, "C_Config::SetIntKey", "Cannot rewrite %s", update.fileName.c_str());
        return -1;
    }

    std::fclose(file);
    update.file = std::fopen(update.fileName.c_str(), "rb+");
    std::free(update.text);
    update.text = grownText;
    update.size = grownSize;
    if (!update.file) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Config::SetIntKey", "Cannot reopen %s", update.fileName.c_str());
    }
    return 0;
}

}  // namespace

void T_IniUpdate::Close() {
    if (file) std::fclose(file);
    std::free(text);
    file = nullptr;
    text = nullptr;
    size = 0;
    fileName.clear();
}

char* C_Config::Carga_INI(const char* fileName, size_t* sizeOut) {
    if (sizeOut) *sizeOut = 0;
    if (!fileName) return nullptr;
    FILE* file = std::fopen(fileName, "rb");
    if (!file) return nullptr;
    size_t size = 0;
    char* text = ReadWhole(file, fileName, &size);
    std::fclose(file);
    if (text && sizeOut) *sizeOut = size;
    return text;
}

int32_t C_Config::GetIntKey(const char* text, const char* key, size_t size) {
    if (!text || !key) return -1;
    size_t first = 0;
    size_t count = 0;
    if (!FindDigits(text, SearchSize(text, size), key, &first, &count)) return -1;
    const bool negative = text[first] == '-';
    // Beyond the 32-bit range the value stops at the nearest limit.
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    int64_t magnitude = 0;
    for (size_t i = first + (negative ? 1 : 0); i < first + count; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) {
            magnitude = limit;
            break;
        }
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

bool GetSettingValueText(const char* text, const char* key, std::string* value, size_t size) {
    if (!text || !key || !value) return false;
    size = SearchSize(text, size);
    size_t p = 0;
    if (!FindValueStart(text, size, key, &p)) return false;
    size_t end = p;
    while (end < size && text[end] != '\n' && text[end] != '\r' && text[end] != '\0') ++end;
    while (p < end && (text[p] == ' ' || text[p] == '\t')) ++p;
    while (end > p && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    value->assign(text + p, end - p);
    return true;
}

bool C_Config::GetStringKey(const char* text, const char* key, char* destination, size_t destinationSize,
                            size_t size) {
    if (!text || !key || !destination || destinationSize == 0) return false;
    size = SearchSize(text, size);
    size_t p = 0;
    if (!FindValueStart(text, size, key, &p)) return false;
    const void* open = std::memchr(text + p, '"', size - p);
    if (!open) return false;
    const size_t begin = static_cast<size_t>(static_cast<const char*>(open) - text) + 1;
    const void* close = std::memchr(text + begin, '"', size - begin);
    if (!close) return false;
    size_t length = static_cast<size_t>(static_cast<const char*>(close) - text) - begin;
    if (length >= destinationSize) {
        ZR_LOG(LOG_LEVEL_WARNING, "C_Config::GetStringKey", "Value of %s too long, cut to %zu characters", key,
               destinationSize - 1);
        length = destinationSize - 1;
    }
    std::memcpy(destination, text + begin, length);
    destination[length] = '\0';
    return true;
}

bool C_Config::OpenForUpdate(const char* fileName, T_IniUpdate& update) {
    update.Close();
    if (!fileName) return false;
    FILE* file = std::fopen(fileName, "rb+");
    size_t size = 0;
    char* text = file ? ReadWhole(file, fileName, &size) : nullptr;
    if (!text) {
        if (file) std::fclose(file);
        ZR_LOG(LOG_LEVEL_WARNING, "C_Config::OpenForUpdate", "Cannot open %s for update", fileName);
        return false;
    }
    update.fileName = fileName;
    update.file = file;
    update.text = text;
    update.size = size;
    return true;
}

int C_Config::SetIntKey(T_IniUpdate& update, const char* key, int32_t value) {
    if (!update.IsOpen() || !key) return -1;
    size_t first = 0;
    size_t count = 0;
    if (!FindLineDigits(update.text, update.size, key, &first, &count)) return -1;
    char digits[16];
    const size_t length = static_cast<size_t>(std::snprintf(digits, sizeof digits, "%d", value));
    if (length > count) return RewriteGrown(update, first, count, digits, length) == 0 ? 0 : kWriteFailed;

    // In place: a blank over every old digit, then the new value from the first of them. The
    // text keeps the old digits, so a second write of the same key lands on the same run.
    const std::string blanks(count, ' ');
    if (!WriteAt(update.file, first, blanks.data(), count) || !WriteAt(update.file, first, digits, length)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Config::SetIntKey", "Cannot write %s", update.fileName.c_str());
        return kWriteFailed;
    }
    return 0;
}
