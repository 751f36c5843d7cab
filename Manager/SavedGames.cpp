/*
 * Turns the running campaign into a pair of save files and reads such a pair back, leaving
 * encoding, framing and disc work to helpers. Both directions go through a saveTier on the stack
 * whose pointers lead to the live singletons, so a load overwrites the campaign in place instead
 * of building a second one. A full load reads the root, checks its ids and counts, and only then
 * lets the turn run its post-load step. The last error text and the running flag are shared by the
 * operations.
 */
#include "Manager/SavedGames.h"

#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "Comun/SaveGameFiles.h"
#include "Comun/SaveGamesDirectory.h"
#include "Manager/AIWorldState.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/NameManager.h"
#include "Manager/ScoreManager.h"
#include "Manager/Turn.h"
#include "Serialization/Serialization.h"
#include "Config/Config.h"
#include "Config/GameConfig.h"
#include "Services/Log.h"

namespace {

// GetLastError returns a reference to this string, so a caller who needs the text past the next
// operation must copy it.
std::string g_lastError;
int g_running = -1;  // -1: not told (the singletons decide), 0: stopped, 1: running

constexpr int kPlayableNations = 7;

void SetError(const std::string& text) { g_lastError = text; }

bool Refuse(const char* operation, const std::string& what, const std::string& why) {
    g_lastError = why;
    ZR_LOG(LOG_LEVEL_ERROR, operation, "%s: %s", what.c_str(), why.c_str());
    return false;
}

// The root's player goes into the faction manager and the configuration at once, before anything
// else is read, so every later read and post-load step sees the loaded player.
class CSetPlayer final : public IMemberDescriptor<saveTier> {
public:
    // Nothing is written for this step, so Unserialize reads nothing either; it works on the
    // player field already filled in.
    void Serialize(const saveTier&, CSerializer&) const override {}
    void Unserialize(saveTier& root, CSerializer& archive) const override {
        // -1: a game the computer plays alone.
        if (root.player < -1 || root.player >= kPlayableNations) {
            // Failing before the two assignments leaves the view nation and BANDO as they were.
            // With seven playable nations, 6 is accepted and 7 ends up here.
            archive.Fail("the saved player is not a playable nation");
            return;
        }
        // The saveTier constructor takes the player from BANDO, so the next save writes the nation
        // set here.
        CMANFactionManager::GetInstancePtr()->SetViewNation(root.player);
        C_Config::GetInstancePtr()->BANDO = root.player;
    }
};

// What the descriptions cannot check by themselves: ids and counts of the campaign just read.
bool CheckLoadedCampaign(const saveTier& root, std::string* why) {
    // Stores the text and returns false, so the first check that fails ends the function and gives
    // the reason.
    auto fail = [&](const std::string& text) {
        *why = text;
        return false;
    };
    const CMANTurn* turn = root.turn;
    if (turn != nullptr) {
        // The month is tested first: the short-circuit keeps DaysInMonth from being called with a
        // month outside 1 to 12. Day 31 in month 4 is refused here.
        if (turn->GetMonth() < 1 || turn->GetMonth() > 12 || turn->GetDay() < 1 ||
            turn->GetDay() > CMANTurn::DaysInMonth(turn->GetMonth(), turn->GetYear()))
            return fail("the date is not a calendar date");
        if (turn->GetYear() < 1900 || turn->GetYear() > 2100) return fail("the year is out of range");
        if (turn->GetTurnNumber() < 0) return fail("the turn number is negative");
        if (turn->GetPhase() < 0 || turn->GetPhase() > CMANTurn::kPhaseDecided) return fail("the turn phase is out of range");
    }
    if (const CMANArmyManager* armies = root.armies) {
        if (armies->GetArmyCount() > CMANArmyManager::kArmySlots) return fail("too many armies");
        for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
            const std::shared_ptr<CMANArmy> army = armies->GetArmy(id);
            // An empty slot is no error, and the loop does not stop at the first gap.
            if (!army) continue;
            if (army->GetNumUnits() > CMANArmy::kMaxUnits) return fail("an army holds more than 16 units");
            if (army->GetNation() < 0 || army->GetNation() >= CMANFactionManager::kNationCount)
                return fail("an army's nation is out of range");
        }
    }
    if (const CMANGlobeTerritories* territories = root.territories) {
        // Ids start at 1 and the last one is kTerritoryCount itself, hence the <=; slot 0 is not
        // looked at.
        for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
            const C_MANTerritory* territory = territories->GetTerritorySlots()[id];
            if (territory == nullptr) continue;
            if (territory->GetOwner() < 0 || territory->GetOwner() > CMANGlobeTerritories::kNoOwner)
                return fail("a territory's owner is out of range");
        }
    }
    if (const CMANFactionManager* factions = root.factions) {
        std::string error;
        if (!factions->CheckLoadedFactions(error)) return fail("factions: " + error);
    }
    if (root.names != nullptr && !root.names->IsWellFormed()) return fail("the character names are damaged");
    if (root.score != nullptr && !root.score->IsWellFormed()) return fail("the score history is damaged");
    return true;
}

}  // namespace

// ---- The root ------------------------------------------------------------------------------------

saveTier::saveTier()
    : player(C_Config::GetInstancePtr()->BANDO),
      turn(CMANTurn::GetInstancePtr()),
      factions(CMANFactionManager::GetInstancePtr()),
      armies(CMANArmyManager::GetInstancePtr()),
      territories(CMANGlobeTerritories::GetInstancePtr()),
      names(CMANNameManager::GetInstancePtr()),
      score(CMANScoreManager::GetInstancePtr()),
      worldState(&AI::CMANWorldState::Get()) {}

// The order of the calls matters: CSetPlayer has to come after player, whose value it uses, and
// before the singletons, which are read with the loaded player already in force.
ZR_CLASS_DESCRIPTION(saveTier) {
    SetClassName("saveTier");
    SetTypeName("struct saveTier");
    AddMember(&saveTier::player);
    AddMemberDescriptor(std::make_unique<CSetPlayer>());
    AddMember(&saveTier::turn);
    AddMember(&saveTier::factions);
    AddMember(&saveTier::armies);
    AddMember(&saveTier::territories);
    AddMember(&saveTier::names);
    AddMember(&saveTier::score);
    AddMember(&saveTier::worldState);
}

// ---- Names and paths -------------------------------------------------------------------------------

bool CMANSavedGames::IsValidSaveName(std::string_view name) { return IsNewSaveGameName(name); }

std::string CMANSavedGames::BasePathForName(std::string_view name) { return std::string(kFolder) + std::string(name); }

std::string CMANSavedGames::NameFromBasePath(std::string_view basePath) {
    // Both separators are accepted, though BasePathForName only produces the backslash form. A
    // path shorter than the prefix cannot match, and a path that is just the prefix gives an empty
    // string.
    for (const std::string_view prefix : {std::string_view("SaveGames\\"), std::string_view("SaveGames/")}) {
        if (basePath.substr(0, prefix.size()) != prefix) continue;
        const std::string_view name = basePath.substr(prefix.size());
        return IsNewSaveGameName(name) ? std::string(name) : std::string();
    }
    return std::string();
}

std::string CMANSavedGames::NameFromEditText(std::string_view text) {
    // Only one bar goes: "Berlin||" becomes "Berlin|". The result is not checked as a save name
    // here; SaveGame does that through NameFromBasePath.
    if (!text.empty() && text.back() == '|') text.remove_suffix(1);
    return std::string(text);
}

std::string CMANSavedGames::GetFolderPath() { return SaveGamesFolderPath(kFolder); }

const std::string& CMANSavedGames::GetLastError() { return g_lastError; }

// After the first call the flag never returns to -1, but 1 and -1 give the same answer in
// IsCampaignRunning; only 0 overrides the singletons.
void CMANSavedGames::SetCampaignRunning(bool running) { g_running = running ? 1 : 0; }

bool CMANSavedGames::IsCampaignRunning() {
    if (g_running == 0) return false;
    return CMANTurn::IsCreated() && CMANFactionManager::IsCreated() && CMANArmyManager::IsCreated() &&
           CMANGlobeTerritories::IsCreated();
}

// ---- Framing routines -----------------------------------------------------------------------------

bool CMANSavedGames::WriteSaveTier(std::ostream& out, const saveTier& root) { return WriteSerializedFile(out, root); }

bool CMANSavedGames::WriteGameConfigFile(std::ostream& out, const GameConfig& record) {
    return WriteSerializedFile(out, record);
}

int CMANSavedGames::ReadSaveTier(std::istream& in, saveTier& root, bool lenient, std::uint32_t fileSize) {
    std::string why;
    const int result = ReadSaveGameFile(in, root, lenient, fileSize, &why);
    SetError(why);
    return result;
}

int CMANSavedGames::ReadGameConfigFile(std::istream& in, GameConfig& record, bool lenient, std::uint32_t fileSize) {
    std::string why;
    const int result = ReadGameConfigRecord(in, record, lenient, fileSize, &why);
    SetError(why);
    return result;
}

void CMANSavedGames::RecoverPendingSaves(const std::string& folder) { RecoverSaveGamesFolder(folder); }

// ---- File operations --------------------------------------------------------------------------------

bool CMANSavedGames::SaveGame(const std::string& basePath) {
    // This has to come before the saveTier is built, because its constructor would create missing
    // singletons and the save would then hold those.
    if (!IsCampaignRunning()) return Refuse("CMANSavedGames::SaveGame", basePath, "no campaign is running");
    const std::string name = NameFromBasePath(basePath);
    if (name.empty()) return Refuse("CMANSavedGames::SaveGame", basePath, "not a saved-game name");
    if (!CreateSaveGamesFolder(kFolder)) return Refuse("CMANSavedGames::SaveGame", basePath, "no saved-games folder");
    const saveTier root;
    std::string sav;
    std::string cfg;
    // Both files are encoded in memory before either is written, so a failure here leaves the pair
    // on disc untouched.
    if (!EncodeSaveGameFile(root, sav)) return Refuse("CMANSavedGames::SaveGame", basePath, "the campaign could not be encoded");
    if (!EncodeGameConfigFile(*C_Config::GetInstancePtr(), cfg))
        return Refuse("CMANSavedGames::SaveGame", basePath, "the set-up record could not be encoded");
    std::string why;
    if (!WriteSaveGamePair(GetFolderPath(), name, sav, cfg, &why)) return Refuse("CMANSavedGames::SaveGame", basePath, why);
    g_lastError.clear();
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANSavedGames::SaveGame", "Saved \"%s\" (%zu bytes)", basePath.c_str(), sav.size());
    return true;
}

bool CMANSavedGames::AutoSave() {
    const std::string base = BasePathForName(kAutoSaveName);
    if (!SaveGame(base)) return false;
    // The turn needs no check of its own, because the save just made succeeds only when CMANTurn
    // exists. On turn 12 the second pair is "SaveGames\AutoSave12"; if it fails, the plain pair
    // has already been replaced.
    const int turn = CMANTurn::GetInstancePtr()->GetTurnNumber();
    return SaveGame(base + std::to_string(turn));
}

bool CMANSavedGames::LoadGameConfig(const std::string& path) {
    std::string why;
    if (!LoadSaveGameConfig(path, *C_Config::GetInstancePtr(), &why)) return Refuse("CMANSavedGames::LoadGameConfig", path, why);
    g_lastError.clear();
    return true;
}

namespace {

bool ReadGame(const std::string& path, bool check) {
    RecoverSaveGamesFolder(CMANSavedGames::GetFolderPath());
    std::ifstream in(SaveGameFileSystemPath(path), std::ios::binary);
    if (!in.is_open()) return Refuse("CMANSavedGames::LoadGame", path, "the file cannot be opened");
    // Built only once the file is open, so a file that cannot be opened leaves the singletons
    // alone. From the read on they may have changed, whatever this function returns.
    saveTier root;
    std::string why;
    const int result = ReadSaveGameFile(in, root, true, SaveGameFileSize(in), &why);
    // Only these two results stop the load. A wrong version or wrong magic goes on to the warning
    // below, since the read is lenient and still decodes the payload.
    if (result == SERIALIZED_FILE_UNREADABLE || result == SERIALIZED_FILE_BAD_PAYLOAD)
        return Refuse("CMANSavedGames::LoadGame", path, why);
    if (result != SERIALIZED_FILE_OK)
        ZR_LOG(LOG_LEVEL_WARNING, "CMANSavedGames::LoadGame", "\"%s\" has header result %d; read anyway", path.c_str(), result);
    // DecodeGame ends here, with the singletons overwritten but neither checked nor initialised.
    if (!check) return true;
    if (!CheckLoadedCampaign(root, &why)) return Refuse("CMANSavedGames::LoadGame", path, why);
    // Must stay behind the check, so that it does not work on dates or ids out of range.
    if (root.turn != nullptr) root.turn->InitAfterLoad();
    g_lastError.clear();
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANSavedGames::LoadGame", "Loaded \"%s\"", path.c_str());
    return true;
}

}  // namespace

bool CMANSavedGames::LoadGame(const std::string& path) { return ReadGame(path, true); }

bool CMANSavedGames::DecodeGame(const std::string& path) { return ReadGame(path, false); }

bool CMANSavedGames::PrepareLoad(const std::string& name) {
    int textId = 0;
    std::string why;
    // The reason is stored without a log line, unlike in Refuse.
    if (!PrepareSaveGameLoad(kFolder, name, *C_Config::GetInstancePtr(), &textId, &why)) {
        g_lastError = why;
        return false;
    }
    g_lastError.clear();
    return true;
}
