// The campaign tool-tip's text over the globe: the territory under a random cursor direction is
// found through the territory id raster (21 x 11 tiles of 256 texels, 592 territories) and its
// tool-tip lines are collected as the resting mouse asks for them (name, population, owner and
// relation, armies, income, tax, affinity, raw materials).
//  - ToolTipTerritoryText: the raster look-up and CToolTipManager::GetTerritoryText.
//  - TerritoryRasterReference: the same look-ups through the raster alone.
// The ratio counter of the first is its time over the reference's, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CampaignBenchSupport.h"
#include "Comun/Geometry.h"
#include "Comun/Texto.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Interface3D/UIObjectManager.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Interface/ToolTipManager.h"

namespace {

using Textures = CMANGlobeTexturesManager;
constexpr int kTile = 256;
constexpr int kBlock = 64;                 // 4 x 4 territories a tile
// The tile holds (256 / 64) x (256 / 64) = 16 blocks, so this must change together with kTile and
// kBlock.
constexpr int kPerSlot = 16;
constexpr int kGroups = 37;                // 37 x 16 = 592 territories
constexpr int kTerritories = kGroups * kPerSlot;
constexpr int kNations = 12;
constexpr int kPlayer = 3;

// Nanoseconds per look-up, left here by BM_TerritoryRasterReference for the ratio in
// BM_ToolTipTerritoryText. It stays 0 when a filter leaves the reference out.
double g_referenceNs = 0.0;

// Slot s shows the territories of group s % 37; a territory's code is its place in the group.
Textures& Raster() {
    // Built on the first call and kept until the process ends, so both benchmarks read the same
    // raster and neither pays for filling it inside its timed loop.
    static Textures* textures = [] {
        auto* made = new Textures(Textures::NoInit{});
        // Codes run from 1 to 16 and repeat from group to group: territories 1 and 17 both get
        // code 1. The slot's territory list tells them apart.
        for (int id = 1; id <= kTerritories; ++id) made->SetColorCode(id, (id - 1) % kPerSlot + 1);
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(kTile) * kTile);
        // Texel (70, 130) lies in block column 1, row 2, and gets 2 * 4 + 1 + 1 = 10. The codes
        // start at 1, so no texel is left at 0.
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                tile[static_cast<std::size_t>(y) * kTile + x] = static_cast<std::uint8_t>((y / kBlock) * 4 + x / kBlock + 1);
        // Slot 40 falls in group 3 and lists territories 49 to 64. Entry b of a group was given
        // code b + 1 above, the value painted in block b, so the codes stay unique within a slot.
        for (int slot = 0; slot < Textures::kSlotCount; ++slot) {
            const int group = slot % kGroups;
            for (int b = 0; b < kPerSlot; ++b) made->AddTerritoryToSlot(slot, group * kPerSlot + b + 1);
            made->SetIdTile(slot, 0, kTile, kTile, tile.data());
        }
        return made;
    }();
    return *textures;
}

struct T_Angles {
    float u, v;
};

// The directions are drawn before any timing and from a fixed seed, so both benchmarks walk the
// same sequence. The count, 65,536, has to stay a power of two because the loops wrap their index
// with a mask.
const std::vector<T_Angles>& Cursor() {
    static const std::vector<T_Angles> angles = [] {
        std::vector<T_Angles> out(1 << 16);
        std::mt19937 random(1940);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // The arc cosine of a uniform value in [-1, 1] spreads the directions evenly over the
        // sphere; a uniform v would crowd them at the poles. The braces fix the order of the two
        // draws, u first.
        for (T_Angles& a : out) a = {unit(random) * geometry::TWO_PI, std::acos(1.0f - 2.0f * unit(random))};
        return out;
    }();
    return angles;
}

// The campaign state that the tool-tip reads: texts, factions, territories and the master quad.
// Much of it sits in process-wide managers, so two of these must not be alive at once.
class TipWorld {
public:
    TipWorld() : m_ring(kTerritories) {
        auto quad = std::make_unique<CDynamicMeshObject>();
        quad->SetName("plano");
        quad->SetMeshBox({1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
        uInterface::CUIObjectManager::SetMasterQuad(std::move(quad));
        std::string texts;
        // Each entry becomes a line such as TXT10230 = "Label 10230", in one buffer that is loaded
        // in a single call below.
        for (int id : {10230, 10781, 10787, 10788, 10789, 10790, 10791, 10792, 10793, 10794, 10796})
            texts += "TXT" + std::to_string(id) + " = \"Label " + std::to_string(id) + "\"\n";
        for (int k = 0; k < 15; ++k) texts += "TXT" + std::to_string(10180 + k) + " = \"Material " + std::to_string(k) + "\"\n";
        for (int n = 0; n < kNations; ++n) texts += "TXT" + std::to_string(13000 + n) + " = \"Nation " + std::to_string(n) + "\"\n";
        texts += "TXT900 = \"Territory\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(texts.data(), texts.size());
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        for (int nation = 0; nation < kNations; ++nation) factions->CreateFaction(nation);
        factions->SetPlayerFactionIndex(kPlayer);
        // The relations cycle through 0 to 3, so the owner's line meets all four states: nations
        // 0, 4 and 8 get state 0, nations 7 and 11 get state 3. The player has no relation to
        // itself.
        for (int nation = 0; nation < kNations; ++nation)
            if (nation != kPlayer) factions->SetRelationState(nation, kPlayer, nation % 4);
        for (int id = 1; id <= kTerritories; ++id) {
            auto data = std::make_unique<TF_MANTerritory>();
            data->id = id;
            // Owners rotate through the twelve nations, so the player's own territories come up
            // too: territory 4 belongs to nation 3.
            data->idNation = (id - 1) % kNations;
            data->idTxtName = 900;
            data->Population = 1000 * id + 7;
            // The first material depends on the id and the rest follow in steps of four: territory
            // 5 has materials 2, 6, 10 and so on, as far as the count allows. The work thus varies
            // between territories.
            for (int k = id % 3; k < TF_MANTerritory::kRawMaterialCount; k += 4) data->rawMaterials[k] = 1;
            m_ring.Add(std::move(data));
        }
        m_tips = std::make_unique<CToolTipManager>();
    }
    ~TipWorld() {
        // Members are destroyed after this body has run, so without the explicit reset the
        // tool-tip manager would outlive the territories, the interface objects and the texts
        // released below.
        m_tips.reset();
        std::vector<std::shared_ptr<CMANArmy>> armies;
        m_ring.Release(armies);
        uInterface::CUIObjectManager::Release();
        CTexto::GetInstancePtr()->Clear();
    }
    CToolTipManager& Tips() { return *m_tips; }

private:
    campaignbench::TerritoryRing m_ring;
    std::unique_ptr<CToolTipManager> m_tips;
};

void BM_TerritoryRasterReference(benchmark::State& state) {
    const Textures& raster = Raster();
    const std::vector<T_Angles>& cursor = Cursor();
    raster.GetTerritoryAtAngles(0.0f, 0.0f);  // the code table is built on first use
    std::size_t i = 0;
    long long found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The mask wraps the index: after 65,535 comes 0 again, without a division in the timed
        // loop.
        const T_Angles& a = cursor[i++ & (cursor.size() - 1)];
        const int id = raster.GetTerritoryAtAngles(a.u, a.v);
        found += id;
        benchmark::DoNotOptimize(found);
    }
    // The library may call this function several times with growing iteration counts; each call
    // overwrites the value, so the last one stays for the ratio.
    g_referenceNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                    double(state.iterations());
    state.counters["us_per_lookup"] = g_referenceNs / 1000.0;
    state.SetItemsProcessed(state.iterations());
}

void BM_ToolTipTerritoryText(benchmark::State& state) {
    // Set up before the clock starts and torn down after the results are stored, so neither counts
    // in the time per collection.
    TipWorld world;
    const Textures& raster = Raster();
    const std::vector<T_Angles>& cursor = Cursor();
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    std::vector<std::string> lines;
    std::size_t i = 0, total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const T_Angles& a = cursor[i++ & (cursor.size() - 1)];
        // The look-up is timed here as well, so the ratio includes it: a ratio of 5 means that
        // setting the hovered territory and collecting its lines cost about four look-ups.
        table->SetHoveredTerritory(raster.GetTerritoryAtAngles(a.u, a.v));
        world.Tips().GetTerritoryText(lines);
        total += lines.size();
        benchmark::DoNotOptimize(lines.data());
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      double(state.iterations());
    state.counters["us_per_collection"] = ns / 1000.0;
    // Average number of lines a collection returned, which tells whether a change in time comes
    // from more text or from slower work.
    state.counters["lines"] = double(total) / double(state.iterations());
    if (g_referenceNs > 0.0) state.counters["ratio"] = ns / g_referenceNs;
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Benchmarks run in the order of registration by default, so the reference has to come first for
// the ratio to exist.
BENCHMARK(BM_TerritoryRasterReference);
BENCHMARK(BM_ToolTipTerritoryText);
BENCHMARK_MAIN();
