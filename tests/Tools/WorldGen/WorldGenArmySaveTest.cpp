// The army table of a generated world after computer-played turns, saved and read back into the
// running campaign: every army comes back with its key, units and values, and after the first load
// (which settles the air armies on their squares) save -> load -> save is byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Serialization/SerializedFile.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;

constexpr int kTurns = 6;

std::string SaveArmies() {
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(WriteSerializedFile(out, *CMANArmyManager::GetInstancePtr()));
    return out.str();
}

int LoadArmies(const std::string& bytes) {
    std::istringstream in(bytes, std::ios::binary);
    return ReadSerializedFile(in, *CMANArmyManager::GetInstancePtr(), false, static_cast<std::uint32_t>(bytes.size()));
}

// What a reader can compare of every army: key, units and their values.
std::vector<std::string> Describe() {
    std::vector<std::string> lines;
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
        const auto army = armies->GetArmy(id);
        if (!army) continue;
        std::ostringstream line;
        line << id << ' ' << army->GetNation() << ' ' << army->GetTerritId() << ' ' << static_cast<int>(army->GetKind());
        for (const auto& unit : army->GetUnits())
            line << " [" << unit->GetUnitId() << ' ' << unit->GetLife() << ' ' << unit->GetMorale() << ' '
                 << unit->GetExperience() << ' ' << unit->GetTransportedArmies().size() << ']';
        lines.push_back(line.str());
    }
    return lines;
}

class WorldGenArmySave : public TurnsTest {};

TEST_F(WorldGenArmySave, TheArmyTableReadsBackIntoTheRunningCampaign) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    table->LoadTerritories();
    table->InitializeInitialArmies();
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    CMANFaction::TurnDate date{1, 9, 1939};
    for (int turn = 1; turn <= kTurns; ++turn) {
        StepEveryArmy(turn);
        RunMovesPhase(turn);
        factions->RunEconomyPhase(date);
        armies->PurgeDeletedArmies();
        NextMonth(date);
    }
    const int count = armies->GetArmyCount();
    ASSERT_GT(count, 0);
    const std::vector<std::string> before = Describe();
    const std::string first = SaveArmies();

    ASSERT_EQ(LoadArmies(first), SERIALIZED_FILE_OK);
    EXPECT_EQ(armies->GetArmyCount(), count);
    EXPECT_EQ(Describe(), before);
    const std::string second = SaveArmies();
    std::printf("first load normalised: %s\n", second == first ? "nothing" : "some bytes");
    ASSERT_EQ(LoadArmies(second), SERIALIZED_FILE_OK);
    EXPECT_EQ(SaveArmies(), second);
    EXPECT_EQ(Describe(), before);
    std::printf("%d armies, %zu bytes\n", count, first.size());
}

}  // namespace
