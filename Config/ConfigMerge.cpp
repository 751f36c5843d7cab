#include "Config/ConfigMerge.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Config/Config.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t npos = std::string_view::npos;

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t LineStart(std::string_view text, size_t p) {
    if (p == 0) return 0;
    const size_t lineBreak = text.rfind('\n', p - 1);
    return lineBreak == npos ? 0 : lineBreak + 1;
}

// The start of the line after the one holding p; the end of the text on the last line.
size_t NextLineStart(std::string_view text, size_t p) {
    const size_t lineBreak = text.find('\n', p);
    return lineBreak == npos ? text.size() : lineBreak + 1;
}

// The key a line sets; empty when it sets none.
std::string_view LineKey(std::string_view line) {
    size_t p = 0;
    while (p < line.size() && IsBlank(line[p])) ++p;
    const size_t begin = p;
    while (p < line.size() && IsNameChar(line[p])) ++p;
    const size_t end = p;
    while (p < line.size() && IsBlank(line[p])) ++p;
    if (end == begin || p >= line.size() || line[p] != '=') return {};
    return line.substr(begin, end - begin);
}

struct T_KeyLine {
    std::string key;
    std::string line;  // without its line break
};

// The key lines of a text in order, the first of each key only.
std::vector<T_KeyLine> KeyLines(std::string_view text) {
    std::vector<T_KeyLine> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t next = NextLineStart(text, start);
        std::string_view line = text.substr(start, next - start);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        const std::string_view key = LineKey(line);
        if (!key.empty() && std::none_of(lines.begin(), lines.end(), [&](const T_KeyLine& l) { return l.key == key; }))
            lines.push_back({std::string(key), std::string(line)});
        start = next;
    }
    return lines;
}

// The rule the game's reader applies: control bytes other than blanks and line breaks mean the
// file is damaged or not a configuration file at all.
bool IsText(std::string_view text) {
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
    }
    return true;
}

bool ReadWhole(const fs::path& path, std::string* text) {
    size_t size = 0;
    char* bytes = C_Config::Carga_INI(path.c_str(), &size);
    if (!bytes) return false;
    text->assign(bytes, size);
    std::free(bytes);
    return true;
}

// Writes the file under a temporary name beside it, flushed to the disk, then renames it into
// place, so the player's file is never seen half written. The new file takes the old one's
// permissions when there is an old one.
bool WriteReplacing(const fs::path& target, const std::string& content, std::string* why) {
    const fs::path temporary = target.string() + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        *why = "cannot write \"" + temporary.string() + "\": " + std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(content.data(), 1, content.size(), out) == content.size() && std::fflush(out) == 0 &&
                   ::fsync(::fileno(out)) == 0;
    int error = written ? 0 : errno;
    if (std::fclose(out) != 0 && written) {
        written = false;
        error = errno;
    }
    std::error_code ignored;
    const fs::file_status old = fs::status(target, ignored);
    if (written && fs::exists(old)) fs::permissions(temporary, old.permissions(), ignored);
    if (written && std::rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        std::remove(temporary.c_str());
        *why = "cannot write \"" + target.string() + "\": " + std::strerror(error != 0 ? error : EIO);
    }
    return written;
}

}  // namespace

std::vector<std::string> ConfigKeysOf(std::string_view text) {
    std::vector<std::string> keys;
    for (T_KeyLine& line : KeyLines(text)) keys.push_back(std::move(line.key));
    return keys;
}

size_t FindConfigKey(std::string_view text, std::string_view key) {
    if (key.empty()) return npos;
    for (size_t p = text.find(key); p != npos; p = text.find(key, p + 1)) {
        if (p > 0 && IsNameChar(text[p - 1])) continue;
        size_t q = p + key.size();
        while (q < text.size() && IsBlank(text[q])) ++q;
        if (q < text.size() && text[q] == '=') return p;
    }
    return npos;
}

std::string AddMissingConfigKeys(std::string_view playerText, std::string_view shippedText,
                                 std::vector<std::string>* added) {
    std::string text(playerText);
    const std::string lineBreak = text.find("\r\n") != npos ? "\r\n" : "\n";
    const std::vector<T_KeyLine> shipped = KeyLines(shippedText);
    for (size_t i = 0; i < shipped.size(); ++i) {
        const T_KeyLine& missing = shipped[i];
        if (FindConfigKey(text, missing.key) != npos) continue;

        // Beside its shipped neighbours, so a file completed over several releases still reads
        // in the shipped order.
        size_t at = npos;
        for (size_t j = i; j-- > 0 && at == npos;) {
            const size_t p = FindConfigKey(text, shipped[j].key);
            if (p != npos) at = NextLineStart(text, p);
        }
        for (size_t j = i + 1; j < shipped.size() && at == npos; ++j) {
            const size_t p = FindConfigKey(text, shipped[j].key);
            if (p != npos) at = LineStart(text, p);
        }
        if (at == npos) at = text.size();

        // The game reads a key where its name first occurs, even inside a longer name: the new
        // line goes after the first occurrence of every shipped key its text holds, and before
        // any text that holds its own name.
        size_t lowest = 0;
        for (const T_KeyLine& other : shipped) {
            if (other.key == missing.key || missing.line.find(other.key) == npos) continue;
            const size_t p = text.find(other.key);
            if (p != npos) lowest = std::max(lowest, NextLineStart(text, p));
        }
        const size_t own = text.find(missing.key);
        const size_t highest = own == npos ? text.size() : LineStart(text, own);
        at = std::max(at, lowest);
        if (highest >= lowest) at = std::min(at, highest);

        std::string insert = missing.line + lineBreak;
        if (at == text.size() && !text.empty() && text.back() != '\n') insert.insert(0, lineBreak);
        text.insert(at, insert);
        if (added) added->push_back(missing.key);
    }
    return text;
}

T_ConfigInstall InstallConfigFile(const std::string& shippedFile, const std::string& targetFile) {
    T_ConfigInstall result;
    std::string shipped;
    if (!ReadWhole(shippedFile, &shipped)) {
        result.message = "cannot read the shipped configuration \"" + shippedFile + "\"";
        return result;
    }

    std::error_code error;
    fs::path target = targetFile;
    // A link is the player's choice of where the file lives: the file it names is updated.
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        target = fs::weakly_canonical(target, error);
        if (error) {
            result.message = "cannot follow the link \"" + targetFile + "\": " + error.message();
            return result;
        }
    }
    const fs::file_status status = fs::status(target, error);
    if (status.type() == fs::file_type::not_found) {
        if (!WriteReplacing(target, shipped, &result.message)) return result;
        result.outcome = EConfigInstall::Created;
        return result;
    }
    if (!fs::is_regular_file(status)) {
        result.message = "\"" + target.string() + "\" is not a file";
        return result;
    }

    std::string player;
    errno = 0;
    if (!ReadWhole(target, &player)) {
        result.message = "cannot read \"" + target.string() + "\": " + std::strerror(errno != 0 ? errno : EIO);
        return result;
    }
    if (!IsText(player)) {
        result.outcome = EConfigInstall::LeftAsItIs;
        result.message = "\"" + target.string() +
                         "\" holds bytes that are not text; it is left as it is (the game says what it finds wrong)";
        return result;
    }
    const std::string merged = AddMissingConfigKeys(player, shipped, &result.added);
    if (result.added.empty()) {
        result.outcome = EConfigInstall::UpToDate;
        return result;
    }
    if (!WriteReplacing(target, merged, &result.message)) {
        result.added.clear();
        return result;
    }
    result.outcome = EConfigInstall::Completed;
    return result;
}
