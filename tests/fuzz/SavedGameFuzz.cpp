// Fuzzes whole saved games through the real loader in a private folder: the first byte picks the
// file (even: a ".sav" read into a small live campaign, odd: a ".cfg" read into the configuration),
// the rest is the file. A load either succeeds or is refused with a reason; a campaign that was
// loaded must save again. The campaign is built once and rebuilt only after an input that may have
// written into it, as the game drops a refused load.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Comun/LoosePath.h"
#include "Comun/SaveGameFiles.h"
#include "Comun/SaveGamesDirectory.h"
#include "FuzzSupport.h"
#include "Manager/AIWorldState.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/NameManager.h"
#include "Manager/SavedGames.h"
#include "Manager/ScoreManager.h"
#include "Manager/Turn.h"
#include "Config/Config.h"

namespace {

using fuzzsupport::MuteLog;

void ReleaseCampaign() {
    CMANTurn::ReleaseInstance();
    CMANScoreManager::ReleaseInstance();
    CMANNameManager::ReleaseInstance();
    CMANGlobeTerritories::ReleaseInstance();
    CMANArmyManager::ReleaseInstance();
    CMANFactionManager::ReleaseInstance();
    AI::CMANWorldState::Get().Reset();
}

void BuildCampaign() {
    ReleaseCampaign();
    C_Config::GetInstancePtr()->BANDO = 2;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (int nation = 0; nation < 7; ++nation) factions->CreateFaction(nation);
    CMANArmyManager::GetInstancePtr();
    CMANGlobeTerritories::GetInstancePtr();
    CMANNameManager::GetInstancePtr();
    CMANScoreManager::GetInstancePtr();
    CMANTurn::GetInstancePtr()->SetDate(4, 1, 1941);
    CMANSavedGames::SetCampaignRunning(true);
}

// Whether the live campaign may differ from a freshly built one.
bool g_campaignDirty = true;

void FreshCampaign() {
    if (!g_campaignDirty) return;
    BuildCampaign();
    g_campaignDirty = false;
}

void Write(const char* path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A ".sav" and a ".cfg" of the small campaign, and the same with a changed player and date.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    BuildCampaign();
    for (int variant = 0; variant < 2; ++variant) {
        if (variant == 1) {
            C_Config::GetInstancePtr()->BANDO = 5;
            CMANTurn::GetInstancePtr()->SetDate(28, 2, 1944);
        }
        std::string sav;
        std::string cfg;
        const saveTier root;
        if (EncodeSaveGameFile(root, sav)) seeds.Add("campaign" + std::to_string(variant) + ".sav", std::string(1, '\0'), sav);
        if (EncodeGameConfigFile(*C_Config::GetInstancePtr(), cfg))
            seeds.Add("setup" + std::to_string(variant) + ".cfg", std::string(1, '\1'), cfg);
    }
    ReleaseCampaign();
    g_campaignDirty = true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MuteLog();
    if (size < 1) return 0;
    const fuzzsupport::Folders* folders = fuzzsupport::PrivateFolders("zrhab-savedgame-fuzz", "SaveGames");
    if (!folders) std::abort();
    std::error_code ec;
    std::filesystem::current_path(folders->work, ec);
    if (ec) std::abort();
    ClearLoosePathCache();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    C_Config* config = C_Config::GetInstancePtr();
    if ((data[0] & 1) == 0) {
        Write("SaveGames/Fuzz.sav", bytes);
        // The decode without the checks first: a payload it refuses, the whole load refuses the
        // same way from the same campaign, so the load needs a second campaign only for a payload
        // the decode accepted.
        FreshCampaign();
        g_campaignDirty = true;
        if (CMANSavedGames::DecodeGame("SaveGames\\Fuzz.sav")) {
            // A payload the descriptions accepted must write again.
            std::string again;
            const saveTier root;
            if (!EncodeSaveGameFile(root, again)) std::abort();
            FreshCampaign();
            g_campaignDirty = true;
            (void)CMANSavedGames::LoadGame("SaveGames\\Fuzz.sav");
        } else {
            // Refused before the payload was decoded: nothing of the campaign was written.
            const std::string& why = CMANSavedGames::GetLastError();
            if (why == "the file is shorter than its header says" || why == "bytes follow the payload")
                g_campaignDirty = false;
        }
    } else {
        const GameConfig before = *config;
        Write("SaveGames/Fuzz.cfg", bytes);
        if (CMANSavedGames::LoadGameConfig("SaveGames\\Fuzz.cfg")) {
            std::string why;
            if (!CheckGameConfigValues(*config, &why)) std::abort();
        } else {
            std::string a;
            std::string b;
            // A refused ".cfg" leaves the configuration as it was.
            if (!EncodeGameConfigFile(before, a) || !EncodeGameConfigFile(*config, b) || a != b) std::abort();
        }
        static_cast<GameConfig&>(*config) = before;
    }
    std::filesystem::current_path(folders->start, ec);
    return 0;
}
