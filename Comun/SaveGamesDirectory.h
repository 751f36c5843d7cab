// The list of saved games in a folder: one entry per base name (the file name before its first
// "."), newest first, a snapshot taken when the list is built. Every regular file of the folder
// takes part whatever its extension; subfolders (the pending writes among them) do not.
#pragma once

#include <cstdint>
#include <ctime>
#include <set>
#include <string>

struct SavedGameEntry {
    std::string name;
    std::int64_t time = 0;  // last write time, seconds since the epoch

    // " %d/%b, %H:%M" in local time.
    std::string GetTimeText() const;
};

// Newer first; at equal times the greater name (byte order) first.
struct SavedGameEntryNewerFirst {
    bool operator()(const SavedGameEntry* a, const SavedGameEntry* b) const;
};

class CSaveGamesDirectory {
public:
    using Entries = std::set<SavedGameEntry*, SavedGameEntryNewerFirst>;

    // folder: a game path ("SaveGames\") or a file system path. A folder that cannot be read
    // gives an empty list and a log line.
    explicit CSaveGamesDirectory(const std::string& folder);
    ~CSaveGamesDirectory();
    CSaveGamesDirectory(const CSaveGamesDirectory&) = delete;
    CSaveGamesDirectory& operator=(const CSaveGamesDirectory&) = delete;

    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t GetCount() const { return m_entries.size(); }
    // The first entry's name; empty when the list is empty.
    std::string GetNewestName() const;
    // An entry with exactly this name (case-sensitive).
    bool Contains(const std::string& name) const;
    // Removes the matching entry and deletes its ".sav" and ".cfg". Only a plain name that is in
    // the list is acted on: anything else deletes nothing. False when nothing matched.
    bool Delete(const std::string& name);
    void Clear();

    Entries::const_iterator begin() const { return m_entries.begin(); }
    Entries::const_iterator end() const { return m_entries.end(); }

    const std::string& GetFolderPath() const { return m_folderPath; }

private:
    Entries m_entries;
    std::string m_folderPath;  // the file system path scanned
};

// Creates the folder (a game path or a file system path) when it does not exist. False, logged,
// when it can neither be found nor created.
bool CreateSaveGamesFolder(const std::string& folder);

// The file system path of a folder given as a game path ("SaveGames\" -> "SaveGames"), resolving
// the spelling of existing components.
std::string SaveGamesFolderPath(const std::string& folder);
