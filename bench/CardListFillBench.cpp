// Filling a unit card list over the 1,000 unit indices of the battle table (every one a buildable
// infantry model of the player's nation).
//  - CardListFill: ListaFichas::Fill, which walks the indices, tests each against the list's rules
//    and borrows, scales and places the window manager's card.
//  - CardListByIndex: the same cards placed through an id -> card index built once, without the
//    walk and the rules. "vs_index" is fill time over index time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <unordered_map>

#include "Comun/FixedDataManager.h"
#include "InterfaceBenchSupport.h"
#include "Manager/Interface/CardLists.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANFactionManager.h"

namespace {

constexpr int kUnits = 1000;

struct CardBench {
    CardBench() {
        interfacebench::PushInterfaceScene(false);
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        factions->CreateFaction(0)->SetLocalPlayer(true);
        factions->SetPlayerFactionIndex(0);
        for (int model = 0; model < kUnits; ++model) {
            TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(model);
            record->idnacion = 0;
            record->idtipo = 0;
            record->value = 400;
        }
        ui = MANInterfaceManager::GetInstancePtr();
        ui->CreateCardPools();
        root = std::make_unique<uInterface::Composed>(nullptr);
        list = new uInterface::ListaFichas(root.get(), "cards", 0, 0, 1.0f);
        for (int model = 0; model < kUnits; ++model)
            if (uInterface::FichaUnidad* card = ui->GetUnitCard(model); card && list->Shows(model)) index[model] = card;
    }
    ~CardBench() {
        root.reset();
        MANInterfaceManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
        interfacebench::PopInterfaceScene(false);
    }
    MANInterfaceManager* ui = nullptr;
    std::unique_ptr<uInterface::Composed> root;
    uInterface::ListaFichas* list = nullptr;
    std::unordered_map<int, uInterface::FichaUnidad*> index;
};

CardBench& Bench() {
    static CardBench bench;
    return bench;
}

double g_indexNs = 0.0;

void CardListByIndex(benchmark::State& state) {
    CardBench& bench = Bench();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        float x = 0.0f;
        for (int model = 0; model < kUnits; ++model) {
            const auto it = bench.index.find(model);
            if (it == bench.index.end()) continue;
            it->second->SetCardScale(1.0f);
            it->second->SetPosition2D(x, 0.0f);
            x += it->second->GetWidth() + 0.258f;
        }
        benchmark::DoNotOptimize(x);
    }
    g_indexNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                static_cast<double>(state.iterations());
    state.counters["us"] = g_indexNs / 1000.0;
}

void CardListFill(benchmark::State& state) {
    CardBench& bench = Bench();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bench.list->Fill();
        if (bench.list->GetItems().size() != bench.index.size()) state.SkipWithError("cards missing");
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    state.counters["us"] = ns / 1000.0;
    if (g_indexNs > 0.0) state.counters["vs_index"] = ns / g_indexNs;
}

}  // namespace

BENCHMARK(CardListByIndex);
BENCHMARK(CardListFill);
BENCHMARK_MAIN();
