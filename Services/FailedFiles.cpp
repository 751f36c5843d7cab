/*
 * Keeps one process-wide, mutex-guarded list of files that could not be read, with a count of
 * failed reads for each. A map from the folded name to a position in the list finds repeats, so
 * entries are only appended or cleared together, never removed singly. Readers get copies made
 * under the lock and can use them after it is released.
 */
#include "Services/FailedFiles.h"

#include <mutex>
#include <unordered_map>

namespace {

struct T_Registry {
    std::mutex lock;  // loading threads read files too
    std::vector<T_FailedFile> files;
    std::unordered_map<std::string, std::size_t> index;
    int unkept = 0;
};

T_Registry& Registry() {
    static T_Registry registry;
    return registry;
}

// Game paths ignore case and take either slash: one file, one entry.
std::string Key(std::string_view name) {
    // "Data/a.txt" and "data\A.TXT" both become "DATA\A.TXT"; only ASCII letters are folded.
    std::string key(name);
    for (char& c : key) {
        if (c == '/') c = '\\';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

}  // namespace

void NoteFailedFile(std::string_view name) {
    T_Registry& r = Registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    const std::string key = Key(name);
    if (const auto found = r.index.find(key); found != r.index.end()) {
        ++r.files[found->second].count;
    } else if (r.files.size() < kMaxFailedFiles) {
        // The size before push_back is the position the new entry is about to take.
        r.index.emplace(key, r.files.size());
        r.files.push_back({std::string(name), 1});
    } else {
        // Counts reads, not names: one unlisted file failing three times adds three.
        ++r.unkept;
    }
}

std::vector<T_FailedFile> FailedFiles() {
    T_Registry& r = Registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    return r.files;
}

int UnkeptFailedFileCount() {
    T_Registry& r = Registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    return r.unkept;
}

std::string FailedFilesReport() {
    T_Registry& r = Registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    if (r.files.empty()) return std::string();
    std::string block = "Files that could not be read: \n";
    for (const T_FailedFile& file : r.files) {
        block += "  " + file.name;
        if (file.count > 1) block += " (" + std::to_string(file.count) + " times)";
        block += '\n';
    }
    if (r.unkept > 0)
        block += "  ... and " + std::to_string(r.unkept) + " failed reads of files beyond the first " +
                 std::to_string(kMaxFailedFiles) + "\n";
    return block;
}

void ClearFailedFiles() {
    T_Registry& r = Registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    r.files.clear();
    // Positions left here would point into the emptied list.
    r.index.clear();
    r.unkept = 0;
}
