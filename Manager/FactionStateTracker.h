// The per-faction tracker of the playable nations: remembers which raw materials and technologies
// each held when last looked at, turns gains and losses into the twenty bonus factors, refreshes
// the hero bonuses of the nation's units and alerts the local player who loses a raw material.
// Nothing of it is saved: after a load Init and Update rebuild it from the holdings.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Services/Singleton.h"

class CMANFaction;

class CMANFactionStateTracker : public ISingleton<CMANFactionStateTracker> {
public:
    static constexpr int kTrackedNations = 7;
    static constexpr int kRawMaterials = 15;
    static constexpr int kTechnologies = 41;
    static constexpr int kFactors = 20;
    static constexpr int kLostRawMaterialText = 20627;
    static constexpr int kRawMaterialNameText = 10180;

    enum E_Change : int { kNoChange = 0, kGained = 1, kLost = 2 };
    // What a bonus factor is fed by.
    enum class E_Source { kRawMaterial, kTechnology };
    struct T_FactorSource {
        E_Source kind;
        int index;
    };
    using Factors = std::array<float, kFactors>;

    CMANFactionStateTracker() = default;
    ~CMANFactionStateTracker() = default;
    CMANFactionStateTracker(const CMANFactionStateTracker&) = delete;
    CMANFactionStateTracker& operator=(const CMANFactionStateTracker&) = delete;

    // Every record rebuilt for nations 0..6: nothing held, no change, every factor 1.0.
    void Init();
    // Compares every playable faction with what was seen last, sets the factors and raises the
    // alerts. Without Init it initialises first (with a log line).
    void Update();
    // The twenty factors of nation 0..6; twenty values of 1.0 for any other nation or before Init.
    Factors GetBonusFactors(int nation) const;

    bool IsInitialised() const { return !m_factorRecords.empty(); }
    // As last seen; false outside the ranges or before Init.
    bool IsRawMaterialHeld(int nation, int rawMaterial) const;
    bool IsTechnologyHeld(int nation, int technology) const;
    // The source of factor 0..19.
    static T_FactorSource GetFactorSource(int factor);
    // The campaign constant of factor 0..19 (0 outside).
    static float GetFactorConstant(int factor);

private:
    struct T_HeldSet {
        std::array<bool, kRawMaterials> rawMaterials{};
        std::array<bool, kTechnologies> technologies{};
    };
    struct T_Changes {
        std::vector<int> rawMaterials = std::vector<int>(kRawMaterials, kNoChange);
        std::vector<int> technologies = std::vector<int>(kTechnologies, kNoChange);
    };

    void UpdateNation(int nation, CMANFaction& faction);
    void RaiseLostRawMaterialAlert(int rawMaterial) const;
    static void RefreshHeroBonuses(CMANFaction& faction);

    std::vector<std::unique_ptr<T_HeldSet>> m_heldSets;
    std::vector<std::unique_ptr<T_Changes>> m_changes;
    std::vector<Factors> m_factorRecords;
};
