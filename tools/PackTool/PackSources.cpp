/*
 * Turns a root folder and a choice of sub-paths into a sorted list of files, each with its path
 * relative to the root. CollectSources checks each sub-path and hands it to AddTree, which walks
 * it and passes the regular files to AddFile; all of them fill one map keyed by relative name. The
 * first problem ends the collection with false and a reason, and the caller's list then stays
 * empty. ReadListFile gathers further sub-paths beforehand, and LookupName turns a relative path
 * into the form used for lookups.
 */
#include "tools/PackTool/PackSources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace packtool {

namespace {

// Names travel into the game's single-byte code page and its backslash paths unchanged, so only
// printable ASCII without backslashes is taken.
bool IsPortableName(const std::string& relative) {
    // Bytes from 0x80 up fail whether char is signed or not: as negative values they miss the
    // lower bound, as positive ones the upper.
    return std::all_of(relative.begin(), relative.end(),
                       [](char c) { return c >= 0x20 && c <= 0x7E && c != '\\'; });
}

bool SubPathInsideRoot(const std::string& subPath) {
    const fs::path p(subPath);
    if (p.is_absolute()) return false;
    // Normalising first lets ".." cancel out within the path: "a/../b" becomes "b" and passes,
    // "a/../../b" becomes "../b" and is refused.
    for (const fs::path& part : p.lexically_normal()) {
        if (part == "..") return false;
    }
    return true;
}

bool AddFile(const fs::path& root, const fs::path& file, std::map<std::string, T_SourceFile>* files,
             std::string* error) {
    // Worked out from the text of the paths alone: "data/RTS/a.x" below "data" gives "RTS/a.x",
    // with "/" as separator.
    const std::string relative = file.lexically_relative(root).lexically_normal().generic_string();
    if (relative.empty() || relative == "." || relative.starts_with("../")) {
        *error = "\"" + file.string() + "\" lies outside \"" + root.string() + "\"";
        return false;
    }
    if (!IsPortableName(relative)) {
        *error = "\"" + relative + "\": names must be printable ASCII without backslashes";
        return false;
    }
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        *error = "cannot read the size of \"" + file.string() + "\": " + ec.message();
        return false;
    }
    if (size > kMaxFileSize) {
        *error = "\"" + relative + "\" has " + std::to_string(size) + " bytes; a pack entry holds less than 2^31";
        return false;
    }
    (*files)[relative] = T_SourceFile{relative, file, size};
    return true;
}

bool AddTree(const fs::path& root, const fs::path& start, std::map<std::string, T_SourceFile>* files,
             std::string* error) {
    std::error_code ec;
    const fs::file_status status = fs::status(start, ec);
    if (ec || !fs::exists(status)) {
        *error = "\"" + start.string() + "\" does not exist";
        return false;
    }
    // A sub-path may name a single file, which is added without a walk.
    if (fs::is_regular_file(status)) return AddFile(root, start, files, error);
    if (!fs::is_directory(status)) {
        *error = "\"" + start.string() + "\" is neither a file nor a folder";
        return false;
    }
    // An error in opening or advancing the walk also ends the loop, so ec is looked at again below
    // to tell it from a normal end.
    for (fs::recursive_directory_iterator it(start, ec), end; !ec && it != end; it.increment(ec)) {
        // This status follows links, so a link to a regular file is taken under the link's own
        // name.
        const fs::file_status entry = it->status(ec);
        if (ec) break;
        if (fs::is_directory(entry)) {
            // The iterator does not descend into linked folders by default; without this error
            // their files would be missing from the pack unnoticed.
            if (it->is_symlink()) {
                *error = "\"" + it->path().string() + "\" is a link to a folder; links to folders are not followed";
                return false;
            }
            // The iterator enters the folder by itself. Folders get no entry, so an empty one
            // leaves no trace in the list.
            continue;
        }
        if (!fs::is_regular_file(entry)) {
            *error = "\"" + it->path().string() + "\" is neither a file nor a folder";
            return false;
        }
        if (!AddFile(root, it->path(), files, error)) return false;
    }
    if (ec) {
        *error = "cannot read the folder \"" + start.string() + "\": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

bool CollectSources(const fs::path& root, const std::vector<std::string>& subPaths, std::vector<T_SourceFile>* out,
                    std::string* error) {
    out->clear();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        *error = "\"" + root.string() + "\" is not a folder";
        return false;
    }
    // The root is normalised like the start paths below, so AddFile compares like with like:
    // "./data" and "data/RTS" share the leading "data".
    const fs::path base = root.lexically_normal();
    // The key makes overlapping sub-paths harmless: with "RTS" and "RTS/Models", a file below the
    // second is listed once. It also sorts the result by name, whatever order the sub-paths came
    // in.
    std::map<std::string, T_SourceFile> files;
    const std::vector<std::string> all{"."};
    for (const std::string& subPath : subPaths.empty() ? all : subPaths) {
        if (subPath.empty() || !SubPathInsideRoot(subPath)) {
            *error = "\"" + subPath + "\" must be a path inside the root \"" + root.string() + "\"";
            return false;
        }
        if (!AddTree(base, (base / subPath).lexically_normal(), &files, error)) return false;
    }
    for (auto& [relative, file] : files) out->push_back(std::move(file));
    return true;
}

// Appends to *out without clearing it, so several list files and the sub-paths of the command line
// add up. The paths are checked only later, in CollectSources.
bool ReadListFile(const fs::path& listFile, std::vector<std::string>* out, std::string* error) {
    std::ifstream in(listFile, std::ios::binary);
    if (!in) {
        *error = "cannot open the list file \"" + listFile.string() + "\"";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Drops the CR of a CRLF line end before the test for an empty line, so a blank CRLF line
        // is skipped too. Other blanks stay: a "#" after a space is part of a path.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        out->push_back(line);
    }
    // getline stops alike at the end of the file and on a read error; only bad() tells that the
    // list was cut short.
    if (in.bad()) {
        *error = "cannot read the list file \"" + listFile.string() + "\"";
        return false;
    }
    return true;
}

// Maps "rts/models/a.x" to "RTS\MODELS\A.X". Only ASCII letters change, independent of the locale,
// and the length stays the same.
std::string LookupName(const std::string& relative) {
    std::string name = relative;
    for (char& c : name) {
        if (c == '/') c = '\\';
        else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

}  // namespace packtool
