// The list of saved games in a folder: one entry per saved game, newest first, a snapshot taken
// when the list is built. A saved game is a regular file whose name ends exactly in ".sav"; its
// entry's name is the file name without that ending ("a.b.sav" lists as "a.b") and its ".cfg" is
// paired by that exact name. Other files (a ".cfg" alone, temporary files) and subfolders (the
// pending writes among them) are not games.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

struct SavedGameEntry {
    std::string name;
    std::int64_t time = 0;  // last write time of the newer of the pair, seconds since the epoch

    // " %d/%b, %H:%M" in local time, with the C locale's month names whatever the user's locale.
    std::string GetTimeText() const;
    std::string GetDateText() const { return GetTimeText(); }
};

// Newer first; at equal times the greater name (byte order) first.
struct SavedGameEntryNewerFirst {
    bool operator()(const SavedGameEntry& a, const SavedGameEntry& b) const;
    bool operator()(const SavedGameEntry* a, const SavedGameEntry* b) const { return (*this)(*a, *b); }
};

class CSaveGamesDirectory {
public:
    using Entry = SavedGameEntry;

    // Walks the entries in list order, giving a pointer to each.
    class const_iterator {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag;  // gives pointers, not references
        using value_type = const Entry*;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry* const*;
        using reference = const Entry*;

        const_iterator() = default;
        explicit const_iterator(std::vector<Entry>::const_iterator at) : m_at(at) {}
        const Entry* operator*() const { return &*m_at; }
        const_iterator& operator++() {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        std::vector<Entry>::const_iterator m_at;
    };

    // folder: a game path ("SaveGames\") or a file system path. A folder that is missing or cannot
    // be read gives an empty list and a log line.
    explicit CSaveGamesDirectory(const std::string& folder);
    ~CSaveGamesDirectory();
    CSaveGamesDirectory(const CSaveGamesDirectory&) = delete;
    CSaveGamesDirectory& operator=(const CSaveGamesDirectory&) = delete;

    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t GetCount() const { return m_entries.size(); }
    // The first entry's name: the most recently written saved game, whatever its name (the
    // continue action loads it even when the automatic save is older). Empty when the list is empty.
    std::string GetNewestName() const;
    // An entry with exactly this name (case-sensitive).
    bool Contains(const std::string& name) const;
    // Removes the entry of exactly this name and deletes name + ".sav" and name + ".cfg", nothing
    // else. A name that is not in the list, or not a plain name, deletes nothing. False when
    // nothing matched.
    bool Delete(const std::string& name);
    void Clear();

    const_iterator begin() const { return const_iterator(m_entries.begin()); }
    const_iterator end() const { return const_iterator(m_entries.end()); }

    const std::string& GetFolderPath() const { return m_folderPath; }

private:
    std::vector<Entry> m_entries;  // in list order
    std::string m_folderPath;      // the file system path scanned
};

// Creates the folder (a game path or a file system path) when it does not exist. False, logged,
// when it can neither be found nor created.
bool CreateSaveGamesFolder(const std::string& folder);
inline bool CreateFolder(const std::string& folder) { return CreateSaveGamesFolder(folder); }

// The file system path of a folder given as a game path ("SaveGames\" -> "SaveGames"), resolving
// the spelling of existing components.
std::string SaveGamesFolderPath(const std::string& folder);

// A plain saved-game name, safe to join with the folder and an extension: not empty, at most 64
// bytes, no path separators, no "..", no leading "." (hidden files, and "." itself), no control
// characters and none of the characters file names cannot hold elsewhere (: * ? " < > |). Dots
// inside a name are fine: a game's files are paired by the exact name.
bool IsPlainSaveGameName(std::string_view name);
// A name a new save is written under: a plain name without any dot, so that it reads the same
// to anything that takes a name as what comes before the first dot of a file.
bool IsNewSaveGameName(std::string_view name);

// ---- Writing a pair so that a crash never leaves a half pair -------------------------------------
// Both files are written and flushed in the folder's ".pending" subfolder, a commit marker is
// written, then both are renamed into place and the marker removed. RecoverSaveGamesFolder (run by
// CreateSaveGamesFolder, by every list and before every load) finishes a committed pair and removes
// anything uncommitted. folder is a file system path. False, with the reason in error and the old
// pair untouched, when the pair could not be written.
bool WriteSaveGamePair(const std::string& folder, const std::string& name, const std::string& savBytes,
                       const std::string& cfgBytes, std::string* error);
void RecoverSaveGamesFolder(const std::string& folder);

// Test seam: the pair writer stops dead after this many of its steps (as a crash would), -1 for
// never. Steps: 1 .sav written, 2 .cfg written, 3 marker written, 4 .sav renamed, 5 .cfg renamed,
// 6 marker removed.
void SetSaveGamePairStopAfterStep(int step);
