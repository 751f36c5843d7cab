// Saved games: a campaign is written as a pair of framed archive files with one base path, ".sav"
// for the campaign state (the root saveTier and everything it reaches) and ".cfg" for the game
// set-up record in force. Autosaves are the pairs "AutoSave" and "AutoSave<turn>".
//
// Writing never leaves a half pair under the real names: both files are written and flushed under
// SaveGames/.pending, a commit marker is written, then both are renamed into place. A crash before
// the marker leaves the old pair; a crash after it is finished by RecoverPendingSaves, which every
// load and every list of the folder runs first.
//
// Reading keeps the framing lenient (another version, or a bare payload, is still decoded) but the
// payload strictly: the archive's limits, the end marker, the payload used up exactly, then the
// loaded campaign checked for ids and counts in range. A refused load reports why (GetLastError)
// and the caller drops the half-read campaign.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "Serialization/Descriptor.h"

class CMANTurn;
class CMANFactionManager;
class CMANArmyManager;
class CMANGlobeTerritories;
class CMANNameManager;
class CMANScoreManager;
class GameConfig;
namespace AI {
class CMANWorldState;
}

// The root of a ".sav": the local player's nation and the seven campaign singletons. Lives on the
// stack of a save or a load; owns nothing.
struct saveTier : public CSerializable<saveTier> {
    // Fills every field from the live state (a missing singleton is created by its getter).
    saveTier();

    int player = 0;
    CMANTurn* turn = nullptr;
    CMANFactionManager* factions = nullptr;
    CMANArmyManager* armies = nullptr;
    CMANGlobeTerritories* territories = nullptr;
    CMANNameManager* names = nullptr;
    CMANScoreManager* score = nullptr;
    AI::CMANWorldState* worldState = nullptr;
};

ZR_DECLARE_CLASS_DESCRIPTION(saveTier);

class CMANSavedGames {
public:
    // The folder as a game path, and the autosave base name.
    static constexpr const char* kFolder = "SaveGames\\";
    static constexpr const char* kAutoSaveName = "AutoSave";
    static constexpr const char* kPendingFolder = ".pending";

    // ---- Names and paths -----------------------------------------------------------------
    // A name a save is written under (IsNewSaveGameName): not empty, at most 64 bytes, no
    // separators, no control characters, no dot. The list, the load and the delete take a listed
    // dotted name too ("a.b" is "a.b.sav" and "a.b.cfg", never "a"'s); a new save keeps to names
    // without dots.
    static bool IsValidSaveName(std::string_view name);
    // "SaveGames\" + name.
    static std::string BasePathForName(std::string_view name);
    // The name of a base path ("SaveGames\Berlin" -> "Berlin"); empty when the path is not a
    // valid base path of the folder.
    static std::string NameFromBasePath(std::string_view basePath);
    // The name the save window's edit box gives: a trailing "|" (the caret) removed.
    static std::string NameFromEditText(std::string_view text);

    // ---- Whether a campaign runs: saves are refused otherwise (set by the start-up) ----------
    static void SetCampaignRunning(bool running);
    static bool IsCampaignRunning();

    // ---- The four file operations ---------------------------------------------------------
    // Writes basePath.sav and basePath.cfg as one pair. False (logged, GetLastError) when no
    // campaign runs, the name is not valid, or either file could not be written: the previous
    // pair is then left as it was.
    static bool SaveGame(const std::string& basePath);
    // The "AutoSave" pair and the "AutoSave<turn>" pair. False when either failed.
    static bool AutoSave();
    // Reads a ".cfg" into the configuration. The record is read into a copy and copied over only
    // when the whole file was read. False on any failure, with the configuration unchanged.
    static bool LoadGameConfig(const std::string& path);
    // Reads a ".sav" into the live campaign singletons, checks them, then runs the turn's
    // InitAfterLoad. False on any failure: the campaign may be partly overwritten and must be
    // released by the caller (the player goes back to the menus with GetLastError).
    static bool LoadGame(const std::string& path);
    // LoadGame without InitAfterLoad and without the check of the loaded state (benchmarks).
    static bool DecodeGame(const std::string& path);

    // What the menus call to load a saved game by name: name checked, the pair's framing checked,
    // the ".cfg" read, the configuration's savedGameName (the game to load) set and INTERFACE_MODE
    // 0. False, with a message for the player in GetLastError and nothing changed, when the game
    // cannot be loaded.
    static bool PrepareLoad(const std::string& name);

    // ---- Framing routines -------------------------------------------------------------------
    // Write one framed file at the stream's position; false when the stream failed.
    static bool WriteSaveTier(std::ostream& out, const saveTier& root);
    static bool WriteGameConfigFile(std::ostream& out, const GameConfig& record);
    // Results: 0 header accepted, 1 wrong version, 2 wrong magic (SerializedFile.h), 3 unreadable,
    // 4 payload refused. fileSize 0 means unknown.
    static int ReadSaveTier(std::istream& in, saveTier& root, bool lenient, std::uint32_t fileSize);
    static int ReadGameConfigFile(std::istream& in, GameConfig& record, bool lenient, std::uint32_t fileSize);

    // Finishes or discards the pairs a crash left in the pending folder. folder is a file system
    // path of the saved-games folder.
    static void RecoverPendingSaves(const std::string& folder);

    // The file system path of the saved-games folder (the game path resolved).
    static std::string GetFolderPath();

    // Why the last operation failed, for the log and the player; empty after a success.
    static const std::string& GetLastError();
};
