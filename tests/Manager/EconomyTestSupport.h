// Test access to the territory fields the turn economy reads.
#pragma once

#include <cstdint>

#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"

// Writes each value straight into the territory, so a test sets one input without running a turn.
struct TerritoryEconomyTestAccess {
    static void Set(C_MANTerritory& t, std::int32_t population, float wealth, float taxRate) {
        t.m_population = population;
        // Wealth sits in the attached data record, so SetData must have come first.
        t.GetData()->Wealth = wealth;
        t.m_taxRate = taxRate;
    }
    static void SetIncome(C_MANTerritory& t, float income) { t.m_income = income; }
    static void SetInsurrection(C_MANTerritory& t, bool on) { t.m_insurrection = on; }
    static void SetIsolated(C_MANTerritory& t, bool on) { t.m_isolated = on; }
    static void SetPopulation(C_MANTerritory& t, std::int32_t population) { t.m_population = population; }
    static void SetAutomaticUnits(C_MANTerritory& t, bool on) { t.m_automaticUnits = on; }
    static void SetAffinity(C_MANTerritory& t, int nation, std::int32_t value) {
        // Entries already there keep their values and new ones start at 0; nation must lie from 0
        // to kNationCount - 1.
        t.m_affinity.resize(C_MANTerritory::kNationCount, 0);
        t.m_affinity[static_cast<std::size_t>(nation)] = value;
    }
};
