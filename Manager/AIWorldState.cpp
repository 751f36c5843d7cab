#include "Manager/AIWorldState.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Serialization/Serialization.h"
#include "Services/Log.h"

namespace AI {

// ---- Treaty manager ---------------------------------------------------------------------------

bool CMANAITreatyManager::RememberProposal(CMANFaction* proposer, std::int32_t kind, std::int32_t currentTurn) {
    auto it = m_recentProposals.begin();
    while (it != m_recentProposals.end()) {
        // Subtracted in 64 bits: a loaded turn may be anything.
        if (std::int64_t{currentTurn} - it->turn >= kMemoryTurns) {
            it = m_recentProposals.erase(it);
            continue;
        }
        if (it->proposer == proposer && it->kind == kind) return true;
        ++it;
    }
    m_recentProposals.emplace_back(proposer, kind, currentTurn);
    return false;
}

// ---- Faction AI data --------------------------------------------------------------------------

CMANFactionAIData::CMANFactionAIData(int nation, CMANFaction* faction)
    : m_nation(nation), m_faction(faction), m_treatyManager(faction) {
    for (auto& map : m_influence) map.assign(kTerritoryCount, 0.0f);
}

void CMANFactionAIData::SetFaction(CMANFaction* faction) {
    m_faction = faction;
    m_treatyManager.SetFaction(faction);
}

float CMANFactionAIData::GetInfluence(InfluenceMap map, int territoryId) const {
    if (map < 0 || map >= INF_MAP_COUNT || territoryId < 0 || territoryId >= kTerritoryCount) return 0.0f;
    return m_influence[map][territoryId];
}

void CMANFactionAIData::SetInfluence(InfluenceMap map, int territoryId, float value) {
    if (map < 0 || map >= INF_MAP_COUNT || territoryId < 0 || territoryId >= kTerritoryCount) return;
    m_influence[map][territoryId] = value;
}

void CMANFactionAIData::ClearInfluence() {
    for (auto& map : m_influence) std::fill(map.begin(), map.end(), 0.0f);
}

void CMANFactionAIData::Update() { ComputeBudget(); }

void CMANFactionAIData::ComputeBudget() {
    m_budget = CMANFactionBudget{};
    if (m_faction == nullptr) return;
    const std::vector<C_MANTerritory*>& owned = m_faction->GetTerritoryList();
    m_budget.desirableReserve = static_cast<float>(owned.size()) * MANConst::RESERVECREDITS_PER_TERRITORY;
    const float available = m_faction->GetCredits() - m_budget.desirableReserve;
    if (!(available > 0.0f)) return;
    // Without territories there is no average: neither test holds and the middle row applies.
    float average = std::numeric_limits<float>::quiet_NaN();
    if (!owned.empty()) {
        float sum = 0.0f;
        for (const C_MANTerritory* territory : owned) sum += GetInfluence(INF_MAP_COMBINED, territory->GetId());
        average = sum / static_cast<float>(owned.size());
    }
    const float focus = MANConst::MIN_AVERAGEINFLUENCE_FOR_FOCUSRESEARCH;
    float units = 0.4f, buildings = 0.2f, research = 0.4f;
    int level = 2;
    if (focus * 0.4f > average) {
        units = 0.6f, buildings = 0.1f, research = 0.3f, level = 1;
    } else if (average > focus) {
        units = 0.1f, buildings = 0.2f, research = 0.7f, level = 3;
    }
    m_budget.unitsInvestment = units * available;
    m_budget.buildingsInvestment = buildings * available;
    m_budget.researchInvestment = research * available;
    m_budget.investmentLevel = level;
}

// ---- World state ------------------------------------------------------------------------------

CMANWorldState::CMANWorldState() { Reset(); }

CMANWorldState::~CMANWorldState() { DeleteRecords(); }

CMANWorldState& CMANWorldState::Get() {
    static CMANWorldState state;
    return state;
}

void CMANWorldState::DeleteRecords() {
    for (CMANFactionAIData* record : m_factionData) delete record;
    m_factionData.clear();
}

void CMANWorldState::ResetFactionSlots() {
    DeleteRecords();
    m_factionData.assign(kNationCount, nullptr);
    m_selectedFaction = -1;
}

void CMANWorldState::Reset() {
    ResetFactionSlots();
    for (int nation = 0; nation < kNationCount; ++nation) m_factionData[nation] = new CMANFactionAIData(nation);
}

CMANFactionAIData* CMANWorldState::CreateFactionAIData(int nation, CMANFaction* faction) {
    if (nation < 0 || nation >= kNationCount) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::CMANWorldState::CreateFactionAIData", "nation %d outside 0..%d", nation,
               kNationCount - 1);
        return nullptr;
    }
    if (m_factionData.size() != static_cast<std::size_t>(kNationCount)) m_factionData.resize(kNationCount, nullptr);
    if (m_factionData[nation] == nullptr) m_factionData[nation] = new CMANFactionAIData(nation);
    m_factionData[nation]->SetFaction(faction);
    return m_factionData[nation];
}

CMANFactionAIData* CMANWorldState::GetFactionAIData(int nation) const {
    if (nation < 0 || nation >= static_cast<int>(m_factionData.size())) return nullptr;
    return m_factionData[nation];
}

void CMANWorldState::UpdateFactions() {
    CMANFactionManager* factions = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
    for (std::size_t nation = 0; nation < m_factionData.size(); ++nation) {
        CMANFactionAIData* record = m_factionData[nation];
        if (record == nullptr) continue;
        // Factions are remade on a new campaign while the records live on: bind them again, and
        // to none without a campaign, so that no record keeps a released faction.
        record->SetFaction(factions != nullptr ? factions->GetFaction(static_cast<int>(nation)) : nullptr);
        record->Update();
    }
}

void CMANWorldState::RemoveArmyInfluence(int territoryId, float potential) {
    if (territoryId < 0 || territoryId >= CMANFactionAIData::kTerritoryCount) {
        ZR_LOG(LOG_LEVEL_WARNING, "AI::CMANWorldState::RemoveArmyInfluence", "territory %d outside 0..%d", territoryId,
               CMANFactionAIData::kTerritoryCount - 1);
        return;
    }
    // The army's own side and its enemies both counted it; neither map goes below nothing.
    for (CMANFactionAIData* record : m_factionData) {
        if (record == nullptr) continue;
        for (auto map : {CMANFactionAIData::INF_MAP_MY_ARMY, CMANFactionAIData::INF_MAP_ENEMYS_ARMY}) {
            const float value = record->GetInfluence(map, territoryId);
            if (value > 0.0f) record->SetInfluence(map, territoryId, std::max(0.0f, value - potential));
        }
    }
}

void CMANWorldState::AddArmyInfluence(int nation, int territoryId, float potential) {
    if (territoryId < 0 || territoryId >= CMANFactionAIData::kTerritoryCount) {
        ZR_LOG(LOG_LEVEL_WARNING, "AI::CMANWorldState::AddArmyInfluence", "territory %d outside 0..%d", territoryId,
               CMANFactionAIData::kTerritoryCount - 1);
        return;
    }
    if (!(potential > 0.0f)) return;
    for (CMANFactionAIData* record : m_factionData) {
        if (record == nullptr) continue;
        const auto map = record->GetNation() == nation ? CMANFactionAIData::INF_MAP_MY_ARMY : CMANFactionAIData::INF_MAP_ENEMYS_ARMY;
        record->SetInfluence(map, territoryId, record->GetInfluence(map, territoryId) + potential);
    }
}

}  // namespace AI

// ---- Class descriptions -----------------------------------------------------------------------

namespace {

// A treaty kind held as int, saved as an enumeration: the value's 32 bits.
class CTreatyKindQuantizer final : public IQuantizer<int> {
public:
    std::uint32_t GetMaxCode() const override { return 0xFFFFFFFFu; }
    std::uint32_t Quantize(const int& value) const override { return static_cast<std::uint32_t>(value); }
    void Dequantize(int& value, std::uint32_t code) const override { value = static_cast<int>(code); }
};

// The world state's slots: written as the plain container of pointers; read into a copy so that
// the records the slots hold stay put whatever the stream says (loading never creates or deletes
// AI records), and refused unless every slot names the record it holds.
class CWorldStateSlots final : public IMemberDescriptor<AI::CMANWorldState> {
public:
    CWorldStateSlots() : m_slots(CreateDataDescriptor<std::vector<AI::CMANFactionAIData*>>()) {}

    void Serialize(const AI::CMANWorldState& state, CSerializer& archive) const override {
        m_slots->Serialize(state.GetFactionSlots(), archive);
    }
    void Unserialize(AI::CMANWorldState& state, CSerializer& archive) const override {
        std::vector<AI::CMANFactionAIData*> read = state.GetFactionSlots();
        m_slots->Unserialize(read, archive);
        if (archive.Failed()) return;
        if (read.size() != state.GetFactionSlots().size()) {
            ZR_LOG(LOG_LEVEL_ERROR, "AI::CMANWorldState::Unserialize", "%zu world state slots read, %zu held",
                   read.size(), state.GetFactionSlots().size());
            archive.Fail("the world state's slot count differs from the nations held");
            return;
        }
        for (std::size_t slot = 0; slot < read.size(); ++slot) {
            if (read[slot] == state.GetFactionSlots()[slot]) continue;
            // An empty slot or another object: the records keep their places and the load is refused.
            ZR_LOG(LOG_LEVEL_ERROR, "AI::CMANWorldState::Unserialize", "slot %zu does not name its nation's record", slot);
            archive.Fail("a world state slot does not name its nation's record");
            return;
        }
    }
    using IDescriptor<AI::CMANWorldState>::Serialize;
    using IDescriptor<AI::CMANWorldState>::Unserialize;

private:
    std::unique_ptr<IDataDescriptor<std::vector<AI::CMANFactionAIData*>>> m_slots;
};

}  // namespace

ZR_CLASS_DESCRIPTION(AI::CMANAITreatyManager::TreatyProposal) {
    SetClassName("CMANAITreatyManager::TreatyProposal");
    SetTypeName("class AI::CMANAITreatyManager::TreatyProposal");
    AddMember(&AI::CMANAITreatyManager::TreatyProposal::proposer);
    AddMember(&AI::CMANAITreatyManager::TreatyProposal::kind)->SetQuantizer("integral", new CTreatyKindQuantizer);
    AddMember(&AI::CMANAITreatyManager::TreatyProposal::turn);
}

ZR_CLASS_DESCRIPTION(AI::CMANAITreatyManager) {
    SetClassName("CMANAITreatyManager");
    SetTypeName("class AI::CMANAITreatyManager");
    AddMember(&AI::CMANAITreatyManager::m_recentProposals);
}

ZR_CLASS_DESCRIPTION(AI::CMANFactionAIData) {
    SetClassName("CMANFactionAIData");
    SetTypeName("class AI::CMANFactionAIData");
    AddMember(&AI::CMANFactionAIData::m_treatyManager);
}

ZR_CLASS_DESCRIPTION(AI::CMANWorldState) {
    SetClassName("CMANWorldState");
    SetTypeName("class AI::CMANWorldState");
    AddMemberDescriptor(std::make_unique<CWorldStateSlots>());
}
