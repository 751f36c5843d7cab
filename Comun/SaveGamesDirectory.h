// The list of saved games in a folder: one entry per base name (the file name before its first
// "."), newest first, a snapshot taken when the list is built. Every regular file of the folder
// takes part whatever its extension; subfolders (the pending writes among them) do not.
#pragma once

#include <cstdint>
#include <ctime>
#include <set>
#include <string>
#include <string_view>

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

// A plain saved-game name: not empty, at most 64 bytes, no path separators, no dot (a name is what
// comes before the first "." of a file, so a dotted name would reach another game's files), no
// control characters and none of the characters file names cannot hold elsewhere (: * ? " < > |).
bool IsPlainSaveGameName(std::string_view name);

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
