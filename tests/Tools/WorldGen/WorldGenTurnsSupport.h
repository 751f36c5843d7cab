// The headless turns of a generated world: the fixture that makes the world and runs the campaign
// clock, the army steps and moves phase the turn tests share, and the per-turn invariant checks
// with the state hash two runs compare.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANUnit.h"
#include "Manager/MANUnitDataManager.h"
#include "Config/Config.h"
#include "TestSupport.h"
#include "Tools/ToolRunner.h"
#include "tests/Manager/TerritoryWorldSupport.h"

namespace worldgenturns {

// The generated world carries the campaign unit table but no battle records for the models the
// factions build: each such model gets one, by its place in the nation's block.
inline void AddBattleRecords() {
    CFixedDataManager* battle = CFixedDataManager::GetInstancePtr();
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    for (int id = 0; id < 980; ++id) {
        if (CMANUnitDataManager::GetInstancePtr()->GetUnitData(id) == nullptr || battle->GetUnitData(id) != nullptr) continue;
        TF_RTSUnit* record = battle->CreateUnitData(id);
        const int place = id % 100;
        record->idnacion = id < 700 ? id / 100 : 7;
        record->idclase = place < 50 ? 0 : 1;
        record->idtipo = place < 50 ? (place % 5 == 4 ? 6 : 0) : (place < 80 ? 23 : 20);
        if (id >= 900 && id < 950) record->idtipo = 39;  // the nations' heroes
        record->value = record->valueCopy = 150 + 10 * (place % 7);
        record->valueEighth = record->value / 8;
        record->valueClass = 1;
        armies->SetUnitModel(id, true);
    }
}

// The campaign clock of a headless game: each reading is a second later, so the pauses between
// the factions' turn panels pass without a wait.
class SteppingClock : public ICampaignPresentation {
public:
    std::uint64_t GetClockMs() const override { return m_now += 1000; }

private:
    mutable std::uint64_t m_now = 0;
};

// FNV-1a over the bytes of each value.
struct StateHash {
    std::uint64_t value = 1469598103934665603ull;
    void Add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            value ^= (v >> (8 * i)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
    void AddFloat(float f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Add(bits);
    }
};

// What a turn test checks and hashes beyond the territory owners, the army listings and the
// unit models, which every test checks.
struct TurnChecks {
    bool hashArmySize = true;
    bool checkUnitLife = false;      // life within 0..100
    bool hashUnitLife = false;
    bool transportedUnlisted = false; // transported armies stand in no territory's list
    bool hashPetroleum = true;
    bool factionTechnology = false;  // balance and petroleum checked, technologies hashed
    bool petroleumMayRunOut = false; // the stock has no lower bound: moves booked in one turn may overdraw it
};

// Checks the invariants of the campaign and returns the state hash of the turn; owners, when
// given, receives each territory's owner by id (-1 where none).
inline std::uint64_t CheckTurn(int turn, const TurnChecks& checks, std::vector<int>* owners = nullptr) {
    SCOPED_TRACE(turn);
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    StateHash hash;
    std::map<const CMANArmy*, int> listed;
    if (owners) owners->assign(601, -1);
    for (int id = 1; id <= 600; ++id) {
        C_MANTerritory* t = table->GetTerritPtr(id);
        if (!t) continue;
        EXPECT_GE(t->GetOwner(), 0) << id;
        EXPECT_LE(t->GetOwner(), 46) << id;
        if (owners) (*owners)[static_cast<std::size_t>(id)] = t->GetOwner();
        hash.Add(static_cast<std::uint64_t>(t->GetOwner()));
        std::set<const CMANArmy*> here;
        for (const auto& weak : t->GetTempUnits()) {
            const auto army = weak.lock();
            if (!army || armies->IsQueuedForDeletion(army.get())) continue;
            if (here.insert(army.get()).second) ++listed[army.get()];
        }
    }
    std::set<const CMANBaseUnit*> units;
    for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
        const auto army = armies->GetArmy(id);
        if (!army || armies->IsQueuedForDeletion(army.get())) continue;
        if (!checks.transportedUnlisted || !army->IsTransported()) {
            EXPECT_EQ(listed[army.get()], 1) << "army " << id << " in territory " << army->GetTerritId();
        }
        hash.Add(static_cast<std::uint64_t>(id));
        hash.Add(static_cast<std::uint64_t>(army->GetTerritId() + 1));
        if (checks.hashArmySize) hash.Add(static_cast<std::uint64_t>(army->GetNumUnits()));
        for (const auto& unit : army->GetUnits()) {
            EXPECT_TRUE(units.insert(unit.get()).second) << "a unit of army " << id << " is in two armies";
            if (checks.checkUnitLife) {
                EXPECT_GE(unit->GetLife(), 0.0f);
                EXPECT_LE(unit->GetLife(), 100.0f);
            }
            hash.Add(static_cast<std::uint64_t>(unit->GetModelId()));
            if (checks.hashUnitLife) hash.AddFloat(unit->GetLife());
        }
    }
    for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation) {
        const CMANFaction* f = factions->GetFaction(nation);
        if (!f) continue;
        EXPECT_FALSE(std::isnan(f->GetCredits())) << nation;
        if (checks.factionTechnology) {
            EXPECT_FALSE(std::isnan(f->GetFactionData().financialBalance)) << nation;
            if (!checks.petroleumMayRunOut) {
                EXPECT_GE(f->GetPetroleum(), 0) << nation;
            }
        }
        hash.AddFloat(f->GetCredits());
        if (checks.hashPetroleum) hash.Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(f->GetPetroleum())));
        if (checks.factionTechnology) hash.Add(static_cast<std::uint64_t>(f->GetTechnologyCount()));
    }
    return hash.value;
}

// Orders every free army one step, to the first neighbour it may enter counting from the turn
// and its id; ordered, when given, receives army id -> ordered neighbour.
inline void StepEveryArmy(int turn, std::map<int, int>* ordered = nullptr) {
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
        const auto army = armies->GetArmy(id);
        if (!army || !army->IsAlive() || army->IsTransported()) continue;
        C_MANTerritory* here = table->GetTerritPtr(army->GetTerritId());
        if (!here || here->GetNumNeighbours() == 0) continue;
        const int count = here->GetNumNeighbours();
        for (int k = 0; k < count; ++k) {
            const int next = here->GetNeighbour((turn + id + k) % count);
            if (army->CanMoveArmy(next) > 0) {
                if (army->MoveArmy(next) && ordered) (*ordered)[id] = next;
                break;
            }
        }
    }
}

// The moves phase of a turn, run to its end.
inline void RunMovesPhase(int turn) {
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    factions->ResetActionCursors();
    int frames = 0;
    while (!factions->RunMovesPhase() && ++frames < 200000) {
    }
    EXPECT_LT(frames, 200000) << turn;
}

inline void NextMonth(CMANFaction::TurnDate& date) {
    date.month = date.month % 12 + 1;
    if (date.month == 1) ++date.year;
}

// A world test on a world the generator makes: textures at the quality the generator writes and
// the stepping clock for the campaign.
class TurnsTest : public territoryworld::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        m_savedQuality = C_Config::GetInstancePtr()->TEXTURE_QUALITY;
        C_Config::GetInstancePtr()->TEXTURE_QUALITY = 3;
        CampaignServices::SetPresentation(&m_clock);
    }
    void TearDown() override {
        CampaignServices::SetPresentation(nullptr);
        C_Config::GetInstancePtr()->TEXTURE_QUALITY = m_savedQuality;
        WorldTest::TearDown();
    }

    // Runs the generator into the test's folder; call under ASSERT_NO_FATAL_FAILURE.
    static void GenerateWorld() {
        const auto run = tooltest::RunToolProgram(ZRHAB_WORLDGEN, {"--seed", "7", "--out", ".", "--tile-size", "32"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ClearLoosePathCache();
    }

    int m_savedQuality = 0;
    SteppingClock m_clock;
};

}  // namespace worldgenturns
