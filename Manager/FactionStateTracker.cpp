/*
 * Compares each tracked nation's current holdings with the flags kept from the previous pass and
 * turns the differences into bonus factors. Init builds three parallel lists, indexed by nation:
 * held flags, pending changes and factor records. Update then walks the nations; for each one
 * UpdateNation marks gains and losses, translates them through the source table, clears the marks
 * and writes the factors back to the faction. The queries read the stored flags and records, so
 * they answer as of the last Update.
 */
#include "Manager/FactionStateTracker.h"

#include <algorithm>
#include <utility>

#include "Comun/Texto.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANUnit.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Services/Log.h"

namespace {

using Source = CMANFactionStateTracker::E_Source;

// The row number is the factor number and has to match the cases of ConstantOf. The kind is needed
// beside the index: raw material 7 feeds factor 0, while technology 7 feeds factor 3.
constexpr CMANFactionStateTracker::T_FactorSource kSources[CMANFactionStateTracker::kFactors] = {
    {Source::kRawMaterial, 7},  {Source::kRawMaterial, 11}, {Source::kTechnology, 18}, {Source::kTechnology, 7},
    {Source::kTechnology, 23},  {Source::kTechnology, 3},   {Source::kTechnology, 8},  {Source::kTechnology, 27},
    {Source::kTechnology, 21},  {Source::kTechnology, 33},  {Source::kTechnology, 34}, {Source::kTechnology, 19},
    {Source::kTechnology, 22},  {Source::kTechnology, 16},  {Source::kTechnology, 12}, {Source::kTechnology, 20},
    {Source::kTechnology, 15},  {Source::kTechnology, 26},  {Source::kTechnology, 35}, {Source::kTechnology, 36},
};

// Read at the moment of use: the constants table may be loaded after the tracker is made.
float ConstantOf(int factor) {
    switch (factor) {
        case 0: return MANConst::TUNGSTEN_BONUS_AFFECTOR;
        case 1: return MANConst::MOLYBDENUM_BONUS_AFFECTOR;
        case 2: return MANConst::MAGNETIC_MINES_BONUS_AFFECTOR;
        case 3: return MANConst::DIESEL_ENGINE_BONUS_AFFECTOR;
        case 4: return MANConst::ZIMMERIT_BONUS_AFFECTOR;
        case 5: return MANConst::SONAR_BONUS_AFFECTOR;
        case 6: return MANConst::RADAR_BONUS_AFFECTOR;
        case 7: return MANConst::DEEP_CHARGE_EXPLOSIVES_BONUS_AFFECTOR;
        case 8: return MANConst::FAT_TORPEDOES_BONUS_AFFECTOR;
        case 9: return MANConst::SOUND_GUIDED_TORPEDOES_BONUS_AFFECTOR;
        case 10: return MANConst::JET_PROPELLED_TORPEDOES_BONUS_AFFECTOR;
        case 11: return MANConst::PERFORATING_PROJECTILES_BONUS_AFFECTOR;
        case 12: return MANConst::ENCRYPTATION_BONUS_AFFECTOR;
        case 13: return MANConst::PORTABLE_RADIO_BONUS_AFFECTOR;
        case 14: return MANConst::PENICILLIN_BONUS_AFFECTOR;
        case 15: return MANConst::BLOOD_PLASMA_BONUS_AFFECTOR;
        case 16: return MANConst::MORPHINE_BONUS_AFFECTOR;
        case 17: return MANConst::SULPHANILAMIDE_BONUS_AFFECTOR;
        case 18: return MANConst::COMPUTERS_BONUS_AFFECTOR;
        case 19: return MANConst::TELEMETER_BONUS_AFFECTOR;
        default: return 0.0f;
    }
}

// Factors are 1 plus a bonus, so 1.0 stands for no bonus.
CMANFactionStateTracker::Factors Neutral() {
    CMANFactionStateTracker::Factors factors;
    factors.fill(1.0f);
    return factors;
}

}  // namespace

CMANFactionStateTracker::T_FactorSource CMANFactionStateTracker::GetFactorSource(int factor) {
    // The index -1 matches no raw material or technology, so an unknown factor has no source.
    if (factor < 0 || factor >= kFactors) return {Source::kRawMaterial, -1};
    return kSources[factor];
}

float CMANFactionStateTracker::GetFactorConstant(int factor) { return ConstantOf(factor); }

// With all flags cleared, the next Update sees every holding as newly gained and so rebuilds the
// factors. It raises no alert, because a loss needs a flag that was set.
void CMANFactionStateTracker::Init() {
    m_heldSets.clear();
    m_changes.clear();
    m_factorRecords.clear();
    for (int nation = 0; nation < kTrackedNations; ++nation) {
        m_heldSets.push_back(std::make_unique<T_HeldSet>());
        m_changes.push_back(std::make_unique<T_Changes>());
        m_factorRecords.push_back(Neutral());
    }
}

CMANFactionStateTracker::Factors CMANFactionStateTracker::GetBonusFactors(int nation) const {
    // Before Init the record list is empty, so the size test also covers that case.
    if (nation < 0 || nation >= kTrackedNations || static_cast<std::size_t>(nation) >= m_factorRecords.size()) return Neutral();
    return m_factorRecords[static_cast<std::size_t>(nation)];
}

bool CMANFactionStateTracker::IsRawMaterialHeld(int nation, int rawMaterial) const {
    if (nation < 0 || static_cast<std::size_t>(nation) >= m_heldSets.size() || rawMaterial < 0 || rawMaterial >= kRawMaterials)
        return false;
    return m_heldSets[static_cast<std::size_t>(nation)]->rawMaterials[static_cast<std::size_t>(rawMaterial)];
}

bool CMANFactionStateTracker::IsTechnologyHeld(int nation, int technology) const {
    if (nation < 0 || static_cast<std::size_t>(nation) >= m_heldSets.size() || technology < 0 || technology >= kTechnologies)
        return false;
    return m_heldSets[static_cast<std::size_t>(nation)]->technologies[static_cast<std::size_t>(technology)];
}

void CMANFactionStateTracker::Update() {
    if (!IsInitialised()) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANFactionStateTracker::Update", "Actualizacion sin inicializar: se inicializa");
        Init();
    }
    if (!CMANFactionManager::IsCreated()) return;
    const CMANFactionManager& factions = *CMANFactionManager::GetInstancePtr();
    for (int nation = 0; nation < kTrackedNations; ++nation) {
        // A nation without a faction is skipped and keeps its last flags and record.
        if (CMANFaction* faction = factions.GetFaction(nation)) UpdateNation(nation, *faction);
    }
}

void CMANFactionStateTracker::UpdateNation(int nation, CMANFaction& faction) {
    T_HeldSet& held = *m_heldSets[static_cast<std::size_t>(nation)];
    T_Changes& changes = *m_changes[static_cast<std::size_t>(nation)];
    Factors& record = m_factorRecords[static_cast<std::size_t>(nation)];

    for (int j = 0; j < kRawMaterials; ++j) {
        const bool has = faction.HasRawMaterial(j);
        bool& flag = held.rawMaterials[static_cast<std::size_t>(j)];
        // Only a difference from the stored flag counts. A material held in both passes leaves no
        // mark, and its factor is not touched again.
        if (has && !flag) {
            flag = true;
            changes.rawMaterials[static_cast<std::size_t>(j)] = kGained;
        } else if (!has && flag) {
            flag = false;
            changes.rawMaterials[static_cast<std::size_t>(j)] = kLost;
            // The flag is already cleared, so one loss raises one alert, however often Update runs
            // afterwards.
            if (faction.IsLocalPlayer()) RaiseLostRawMaterialAlert(j);
        }
    }
    for (int k = 0; k < kTechnologies; ++k) {
        const bool has = faction.HasTechnology(k);
        bool& flag = held.technologies[static_cast<std::size_t>(k)];
        if (has != flag) {
            flag = has;
            changes.technologies[static_cast<std::size_t>(k)] = has ? kGained : kLost;
        }
    }

    // Starts from the faction's present values, so a factor whose source did not change is written
    // back as it was. The record is updated beside it and holds only what this tracker has
    // applied.
    Factors working;
    for (int i = 0; i < kFactors; ++i) working[static_cast<std::size_t>(i)] = faction.GetBonusFactor(i);
    const auto apply = [&](Source kind, const std::vector<int>& list) {
        for (int index = 0; index < static_cast<int>(list.size()); ++index) {
            const int change = list[static_cast<std::size_t>(index)];
            if (change == kNoChange) continue;
            // Scans the whole table, so one source could feed several factors. If a constant were
            // 0.25, gaining its source would set the factor to 1.25 and losing it would set 1.0;
            // nothing accumulates.
            for (int factor = 0; factor < kFactors; ++factor) {
                if (kSources[factor].kind != kind || kSources[factor].index != index) continue;
                // Losing a source puts the factor back to exactly 1, whatever it was raised by.
                const float value = change == kGained ? 1.0f + ConstantOf(factor) : 1.0f;
                working[static_cast<std::size_t>(factor)] = value;
                record[static_cast<std::size_t>(factor)] = value;
            }
        }
    };
    apply(Source::kRawMaterial, changes.rawMaterials);
    apply(Source::kTechnology, changes.technologies);
    // Without this reset the next pass would apply the same changes again and overwrite factors
    // set in between.
    std::fill(changes.rawMaterials.begin(), changes.rawMaterials.end(), kNoChange);
    std::fill(changes.technologies.begin(), changes.technologies.end(), kNoChange);

    RefreshHeroBonuses(faction);
    for (int i = 0; i < kFactors; ++i) faction.SetBonusFactor(i, working[static_cast<std::size_t>(i)]);
}

void CMANFactionStateTracker::RefreshHeroBonuses(CMANFaction& faction) {
    for (const CMANFaction::ArmyHandle& handle : faction.GetArmies()) {
        // The handles do not keep an army alive, so one that has gone is skipped.
        const auto army = handle.lock();
        if (!army) continue;
        for (const auto& unit : army->GetUnits()) {
            if (!unit) continue;
            // The const view selects the read-only GetCharacter, as the character is only read
            // here.
            const CMANCharacterExtension& character = std::as_const(*unit).GetCharacter();
            if (!character.IsCharacter()) continue;
            // Computed from the character alone, not from the unit's earlier bonus, so repeated
            // passes do not add up. A character bonus of 0.1 gives 1.1.
            for (int i = 0; i < CBonus::kCount; ++i) unit->GetBonus().SetBonus(i, 1.0f + character.GetBonus(i));
        }
    }
}

void CMANFactionStateTracker::RaiseLostRawMaterialAlert(int rawMaterial) const {
    const CTexto& texts = *CTexto::GetInstancePtr();
    // Name texts are numbered in raw material order from the base, so material 4 uses text 10184.
    const std::string text = texts.FormatText(kLostRawMaterialText, {texts.GetText(kRawMaterialNameText + rawMaterial)});
    CampaignServices::Research().QueueAlert(text);
}
