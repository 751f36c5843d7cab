/*
 * Implements two planner parameters that identify a campaign army or territory by an id copied at
 * construction, next to a raw pointer. Printing, writing and comparing use only the copied id. For
 * an army, the pointer is handed out only after GetPointer has checked it, and Unlock relies on
 * that same check to choose its log text. Script export goes through one hook per parameter type,
 * shared by its instances and null until set.
 */
#include "Manager/CampaignPlanParameters.h"

#include <ostream>

#include "Ai/HLAIDebugger.h"
#include "Manager/AIWorldState.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"

namespace AI {

namespace {

CHLAIDebugger& Debugger() { return *CHLAIDebugger::GetInstancePtr(); }

CMANArmyParameter::ScriptExport s_armyExport = nullptr;
CMANTerritoryParameter::ScriptExport s_territoryExport = nullptr;

}  // namespace

// Id and nation are read here once, so the army must be alive at this point. A null army gives -1
// for both.
CMANArmyParameter::CMANArmyParameter(std::string name, CMANArmy* army)
    : CPointerParameter(std::move(name), army),
      m_armyId(army ? army->GetIdArmy() : -1),
      m_nation(army ? army->GetNation() : -1) {}

CMANArmyParameter::CMANArmyParameter(std::string name, CMANArmy* army, AIResource* resource)
    : CMANArmyParameter(std::move(name), army) {
    // Set in the body because a delegating constructor can't also initialise members. A null
    // resource, or one of another kind, leaves null, and then Lock and Unlock do nothing.
    m_resource = dynamic_cast<CMANArmyAIResource*>(resource);
}

void CMANArmyParameter::SetScriptExport(ScriptExport exporter) { s_armyExport = exporter; }

// Without the script bindings there is no script to see it.
void CMANArmyParameter::ExportToScript() {
    if (s_armyExport != nullptr) s_armyExport(this);
}

void CMANArmyParameter::Print() const { Debugger().Print(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "Army Id = %d", m_armyId); }

std::ostream& CMANArmyParameter::Write(std::ostream& stream) const { return stream << "Army Id = " << m_armyId; }

void CMANArmyParameter::Lock() {
    if (m_resource == nullptr) return;
    Debugger().Print(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "Locking army %d", m_armyId);
    m_resource->SetLock(true);
}

void CMANArmyParameter::Unlock() {
    if (m_resource == nullptr) return;
    // The check only picks the message: the lock below is released even when the army has gone.
    if (GetPointer() != nullptr)
        Debugger().Print(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "Unlocking army %d", m_armyId);
    else
        Debugger().Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "Unlocking already destroyed army");
    m_resource->SetLock(false);
}

// Nation and resource play no part, so two parameters made from a null army are equal (-1 and -1).
bool CMANArmyParameter::Equals(const CParameter& other) const {
    const auto* same = dynamic_cast<const CMANArmyParameter*>(&other);
    return same != nullptr && same->m_armyId == m_armyId;
}

CMANArmy* CMANArmyParameter::GetPointer() {
    // With a resource, its validity alone decides and the managers are not asked.
    if (m_resource != nullptr) return m_resource->IsValid() ? m_pointer : nullptr;
    // Id -1, from a null army, ends here, as does a call while either manager doesn't exist.
    if (m_armyId < 0 || !CMANArmyManager::IsCreated() || !CMANFactionManager::IsCreated()) return nullptr;
    const auto army = CMANArmyManager::GetInstancePtr()->GetArmy(m_armyId);
    // The slot may hold a newer army by now: only the one this parameter was made for counts.
    if (!army || army.get() != m_pointer) return nullptr;
    // If the army has passed from nation 3 to nation 5, faction 3 is still the one asked, and the
    // result is null once it no longer lists the army.
    const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(m_nation);
    return faction != nullptr && faction->IsArmyInFaction(army.get()) ? m_pointer : nullptr;
}

// A null territory is recorded as id 0, not -1 as for armies.
CMANTerritoryParameter::CMANTerritoryParameter(std::string name, C_MANTerritory* territory)
    : CPointerParameter(std::move(name), territory), m_territoryId(territory ? territory->GetId() : 0) {}

void CMANTerritoryParameter::SetScriptExport(ScriptExport exporter) { s_territoryExport = exporter; }

void CMANTerritoryParameter::ExportToScript() {
    if (s_territoryExport != nullptr) s_territoryExport(this);
}

void CMANTerritoryParameter::Print() const {
    Debugger().Print(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "Territory Id = %d", m_territoryId);
}

std::ostream& CMANTerritoryParameter::Write(std::ostream& stream) const {
    return stream << "Territory Id = " << m_territoryId;
}

bool CMANTerritoryParameter::Equals(const CParameter& other) const {
    const auto* same = dynamic_cast<const CMANTerritoryParameter*>(&other);
    return same != nullptr && same->m_territoryId == m_territoryId;
}

}  // namespace AI
