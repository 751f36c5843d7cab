// The populations of a generated world on its last start date: the world holds more than 2^31
// inhabitants; every faction's sum is the 64-bit sum of its territories held at the 32-bit limit,
// never a wrapped negative, and a century of growth keeps every territory within its bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "Config/Config.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using WorldGenPopulation = worldgenturns::TurnsTest;

TEST_F(WorldGenPopulation, SumsAreHeldAtTheLimitOnTheLastStartDate) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    C_Config* config = C_Config::GetInstancePtr();
    config->HISTORIC_RIGOR = 0;
    config->BANDO = 1;  // the December 1941 tables
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    table->LoadTerritories();

    std::map<int, std::int64_t> sums;
    std::int64_t world = 0;
    for (int id = 1; id <= 600; ++id) {
        const C_MANTerritory* t = table->GetTerritPtr(id);
        ASSERT_NE(t, nullptr);
        EXPECT_GE(t->GetPopulation(), 0) << id;
        sums[t->GetOwner()] += t->GetPopulation();
        world += t->GetPopulation();
    }
    EXPECT_GT(world, std::int64_t(INT32_MAX)) << "the world's sum is the case the 64-bit sums are for";

    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    int refreshed = 0;
    for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation) {
        CMANFaction* f = factions->GetFaction(nation);
        if (!f) continue;
        f->RefreshTurnState(true);
        const std::int64_t want = std::min<std::int64_t>(sums[nation], INT32_MAX);
        EXPECT_EQ(f->GetFactionData().population, want) << nation;
        EXPECT_GE(f->GetFactionData().population, 0) << nation;
        ++refreshed;
    }
    EXPECT_GE(refreshed, 7);

    // A hundred years of monthly growth: each territory grows or stays, up to the limit.
    for (int id = 1; id <= 600; ++id) {
        C_MANTerritory* t = table->GetTerritPtr(id);
        for (int month = 0; month < 1200; ++month) {
            const std::int32_t before = t->GetPopulation();
            t->ClearPopulationLoss();
            t->UpdatePopulation();
            ASSERT_GE(t->GetPopulation(), before) << id;
        }
    }
    for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation) {
        CMANFaction* f = factions->GetFaction(nation);
        if (!f) continue;
        f->RefreshTurnState(true);
        EXPECT_GE(f->GetFactionData().population, 0) << nation;
    }
}

}  // namespace
