// Saved games of the generated world (seed 7) after 20 turns played by the computer: the save
// (archive encode alone, and the whole pair written and flushed) and the decode-only load, against
// the bit coder's own throughput for the same number of values and a plain write of the same bytes.
// Counters: file bytes and archive values, so the ratios can be read off the report.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Comun/SaveGameFiles.h"
#include "Comun/SaveGamesDirectory.h"
#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/NameManager.h"
#include "Manager/SavedGames.h"
#include "Manager/ScoreManager.h"
#include "Manager/Turn.h"
#include "Platform/Net/BitStream.h"
#include "Serialization/Coder.h"
#include "Shell/Config/Config.h"
#include "Shell/Services/Log.h"

namespace {

class SteppingClock : public ICampaignPresentation {
public:
    std::uint64_t GetClockMs() const override { return m_now += 1000; }

private:
    mutable std::uint64_t m_now = 0;
};

class GeneratedCampaign {
public:
    GeneratedCampaign() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zrhab-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        m_dir = pattern;
        const std::string command = std::string("\"") + ZRHAB_WORLDGEN + "\" --seed 7 --out \"" + m_dir.string() +
                                    "\" --tile-size 32 > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName((m_dir / "bench-log.txt").string());
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        C_Config* config = C_Config::GetInstancePtr();
        config->savedGameName.clear();
        config->USE_OF_AFFINITY = true;
        config->USE_OF_RAW = true;
        config->USE_OF_OIL = true;
        config->PRUEBAS = false;
        config->HISTORIC_RIGOR = 1;
        config->BANDO = -1;
        config->TEXTURE_QUALITY = 3;
        CampaignServices::SetPresentation(&m_clock);
        CampaignServices::SetAI(&m_ai);
        CrtSrand(12345);
        GetGameRandomizer().SetState(7, 11, 13);
        CMANUnitDataManager::GetInstancePtr()->Init();
        CMANBuildingManager::GetInstancePtr()->LoadBuildingFixedData();
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        table->LoadTerritories();
        table->InitializeInitialArmies();
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        factions->RefreshAllFactions(true);
        factions->UpdateCapitals();
        m_ready = CMANArmyManager::GetInstancePtr()->GetArmyCount() > 0;
        for (int turn = 0; turn < 20 && m_ready; ++turn) WholeTurn();
        m_ready = m_ready && CreateSaveGamesFolder("SaveGames\\");
        CMANSavedGames::SetCampaignRunning(true);
    }
    ~GeneratedCampaign() {
        CMANSavedGames::SetCampaignRunning(false);
        CMANTurn::ReleaseInstance();
        CMANScoreManager::ReleaseInstance();
        CMANNameManager::ReleaseInstance();
        CMANGlobeTerritories::ReleaseInstance();
        CMANArmyManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        CMANBuildingManager::ReleaseInstance();
        CMANBattleManager::ReleaseInstance();
        CampaignServices::Reset();
        C_Log::GetInstancePtr()->Close();
        std::error_code ec;
        if (!m_previous.empty()) std::filesystem::current_path(m_previous, ec);
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    bool Ready() const { return m_ready; }

    void WholeTurn() {
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        factions->SetAITurnNumber(++m_turn);
        factions->RunActionSelectionPhase();
        for (int frames = 0; !factions->RunActionsPhase() && frames < 100000; ++frames) {
        }
        factions->ResetActionCursors();
        for (int frames = 0; !factions->RunMovesPhase() && frames < 200000; ++frames) {
        }
        CMANBattleManager* battles = CMANBattleManager::GetInstancePtr();
        battles->ResetSceneStep();
        for (int frames = 0; !battles->ProcessNextBattle() && frames < 10000; ++frames) {
        }
        armies->PurgeDeletedArmies();
        factions->RunEconomyPhase(m_date);
        armies->PurgeDeletedArmies();
        m_date.month = m_date.month % 12 + 1;
        if (m_date.month == 1) ++m_date.year;
    }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_previous;
    SteppingClock m_clock;
    CLeastCampaignAI m_ai;
    CMANFaction::TurnDate m_date{1, 9, 1939};
    int m_turn = 0;
    bool m_ready = false;
};

GeneratedCampaign& Campaign() {
    static GeneratedCampaign campaign;
    return campaign;
}

// Counts the codes the archive hands its coder (the repeat counts go through the same calls).
class CountingCoder final : public ICoder {
public:
    explicit CountingCoder(ICoder& inner) : m_inner(inner) {}
    bool AtEnd() const override { return m_inner.AtEnd(); }
    std::int32_t GetRemainingBits() const override { return m_inner.GetRemainingBits(); }
    void Encode(std::uint32_t code, std::uint32_t maxCode) override {
        ++count;
        m_inner.Encode(code, maxCode);
    }
    bool Decode(std::uint32_t& code, std::uint32_t maxCode) override { return m_inner.Decode(code, maxCode); }
    bool HasFailed() const override { return m_inner.HasFailed(); }
    std::uint64_t count = 0;

private:
    ICoder& m_inner;
};

std::uint64_t ValueCount() {
    static const std::uint64_t values = [] {
        BitStream stream;
        CBitCoder bits(stream);
        CountingCoder coder(bits);
        CSerializer archive;
        const saveTier root;
        return archive.WriteObject(coder, root) ? coder.count : 0;
    }();
    return values;
}

bool Skip(benchmark::State& state) {
    if (Campaign().Ready()) return false;
    state.SkipWithError("the generated world could not be made");
    return true;
}

void SaveGameEncode(benchmark::State& state) {
    if (Skip(state)) return;
    std::string bytes;
    for (auto _ : state) {
        const saveTier root;
        if (!EncodeSaveGameFile(root, bytes)) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["values"] = static_cast<double>(ValueCount());
}
BENCHMARK(SaveGameEncode)->Unit(benchmark::kMillisecond);

void SaveGamePair(benchmark::State& state) {
    if (Skip(state)) return;
    for (auto _ : state)
        if (!CMANSavedGames::SaveGame("SaveGames\\Bench")) state.SkipWithError(CMANSavedGames::GetLastError().c_str());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("SaveGames/Bench.sav"));
}
BENCHMARK(SaveGamePair)->Unit(benchmark::kMillisecond);

void SaveGameDecodeOnly(benchmark::State& state) {
    if (Skip(state)) return;
    std::string bytes;
    {
        const saveTier root;
        EncodeSaveGameFile(root, bytes);
    }
    const std::vector<unsigned char> payload(bytes.begin() + 45, bytes.end());
    for (auto _ : state) {
        saveTier root;
        std::string why;
        if (!DecodeSaveGamePayload(payload, root, &why)) state.SkipWithError(why.c_str());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(SaveGameDecodeOnly)->Unit(benchmark::kMillisecond);

// The bit coder alone: as many 32-bit codes as the archive writes for the save.
void BitCoderSameValues(benchmark::State& state) {
    if (Skip(state)) return;
    const std::uint64_t values = ValueCount();
    for (auto _ : state) {
        BitStream stream;
        CBitCoder coder(stream);
        for (std::uint64_t i = 0; i < values; ++i) coder.Encode(static_cast<std::uint32_t>(i * 2654435761u), 0xFFFFFFFFu);
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BitCoderSameValues)->Unit(benchmark::kMillisecond);

// A plain write of the same bytes to one file (the pair above also flushes both files to the disk).
void PlainWriteSameBytes(benchmark::State& state) {
    if (Skip(state)) return;
    std::string bytes;
    {
        const saveTier root;
        EncodeSaveGameFile(root, bytes);
    }
    for (auto _ : state) {
        std::ofstream out("SaveGames/Plain.bin", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) state.SkipWithError("plain write failed");
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(PlainWriteSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
