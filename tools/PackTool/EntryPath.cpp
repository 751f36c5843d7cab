#include "tools/PackTool/EntryPath.h"

namespace packtool {

bool EntryPathBelow(const std::string& stored, std::filesystem::path* relative, bool* isFolder, std::string* why) {
    if (stored.empty()) {
        *why = "is empty";
        return false;
    }
    for (const char c : stored) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            *why = "holds a control character";
            return false;
        }
        if (c == ':') {
            *why = "holds a drive or stream name (\":\")";
            return false;
        }
    }
    auto separator = [](char c) { return c == '/' || c == '\\'; };
    if (separator(stored.front())) {
        *why = "is an absolute path";
        return false;
    }
    *isFolder = separator(stored.back());
    const std::string trimmed = *isFolder ? stored.substr(0, stored.size() - 1) : stored;
    std::filesystem::path path;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < trimmed.size() && !separator(trimmed[end])) ++end;
        const std::string part = trimmed.substr(start, end - start);
        if (part.empty()) {
            *why = "has an empty part";
            return false;
        }
        if (part == "." || part == "..") {
            *why = "has a \"" + part + "\" part";
            return false;
        }
        path /= part;
        if (end == trimmed.size()) break;
        start = end + 1;
    }
    *relative = path;
    return true;
}

}  // namespace packtool
