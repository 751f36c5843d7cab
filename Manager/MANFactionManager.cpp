/*
 * Owns one faction object per nation slot and carries the campaign turn across them. Most calls
 * look up a slot and hand the work to the installed IFactionTurnRules, while army-wide effects go
 * through the replaceable IFactionArmyControl. A turn runs through action selection, spy actions,
 * moves and economy; the actions and moves phases do a small step per call and return false until
 * they are through, relying on army cursors kept in the factions and on counters kept here.
 * Relations, fog and passage are answered from the same slots, and the victory check first brings
 * the defeat flags up to date.
 */
#include "Manager/MANFactionManager.h"

#include <algorithm>

#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Turn.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/TechnologyTable.h"
#include "Serialization/Serialization.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

IFactionArmyControl g_defaultArmyControl;
IFactionArmyControl* g_armyControl = &g_defaultArmyControl;

// Valid nations run from 0 to kNationCount - 1, so the -1 that stands for "no player" fails here
// and lookups turn it into a null faction.
bool InNationRange(int nation) { return nation >= 0 && nation < CMANFaction::kNationCount; }

// Gives null while the globe does not exist, so callers treat that case like an unknown territory
// instead of touching the singleton.
C_MANTerritory* TerritoryOfId(int id) {
    if (!CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

}  // namespace

// ---- Army control seam --------------------------------------------------------------------------

IFactionArmyControl& IFactionArmyControl::Get() { return *g_armyControl; }
// The pointer is stored as it is and not deleted here, so the caller must keep the object alive
// while it is installed. Passing null brings the default control back, which keeps Get() from
// dereferencing null.
void IFactionArmyControl::Set(IFactionArmyControl* control) { g_armyControl = control ? control : &g_defaultArmyControl; }

int IFactionArmyControl::GetMovementSpeedMode() const { return CMANArmyManager::GetInstancePtr()->GetMovementSpeedMode(); }
bool IFactionArmyControl::IsOrderMode() const { return CMANArmyManager::GetInstancePtr()->GetOrderMode(); }
void IFactionArmyControl::ClearDraggedArmy() { CMANArmyManager::GetInstancePtr()->SetDraggedArmy(nullptr); }
void IFactionArmyControl::SetOrderMode(int mode) { CMANArmyManager::GetInstancePtr()->SetOrderMode(mode != 0); }
void IFactionArmyControl::ExecuteArmyOrders() { CMANArmyManager::GetInstancePtr()->ExecuteArmyOrders(); }

void IFactionArmyControl::DetachArmy(CMANArmy* army) {
    if (army) CMANArmyManager::GetInstancePtr()->DetachArmy(army);
}

void IFactionArmyControl::DeleteArmy(CMANArmy* army) {
    if (army) CMANArmyManager::GetInstancePtr()->DeleteArmy(army);
}

void IFactionArmyControl::DeleteVorodanArmy(int nation) {
    const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(nation);
    if (!faction) return;
    if (const auto hero = faction->GetVorodanArmy()) DeleteArmy(hero.get());
}

// ---- Slots --------------------------------------------------------------------------------------

// A new campaign starts with the move phase's panel at rest.
CMANFactionManager::CMANFactionManager() {
    // Prices and strengths read each technology's level from the research table.
    SetTechnologyLevelSource(&MANTechnologies::GetLevel);
    // -1 lies below the first panel index, so StepFactionMoves makes its pause on panel 0 too. A
    // wait start of 0 means that no pause is running.
    s_lastPanelIndex = -1;
    s_panelWaitStart = 0;
}

CMANFactionManager::~CMANFactionManager() {
    // Taken by reference so that the null is written into the slot itself and not into a copy of
    // the pointer.
    for (auto& faction : m_factions) {
        delete faction;
        faction = nullptr;
    }
}

// Replaces whatever the slots held, so faction pointers fetched before this call are dangling
// afterwards.
void CMANFactionManager::CreateFactions() {
    for (int i = 0; i < kNationCount; ++i) {
        delete m_factions[i];
        m_factions[i] = new CMANFaction(i);
    }
    m_viewNation = C_Config::GetInstancePtr()->BANDO;
}

CMANFaction* CMANFactionManager::GetFaction(int nation) const {
    return InNationRange(nation) ? m_factions[nation] : nullptr;
}

// Fills an empty slot on demand and returns an existing faction untouched. Out of range gives
// null, which is why callers still test the result.
CMANFaction* CMANFactionManager::CreateFaction(int nation) {
    if (!InNationRange(nation)) return nullptr;
    CMANFaction*& slot = m_factions[nation];
    if (!slot) slot = new CMANFaction(nation);
    return slot;
}

void CMANFactionManager::DeleteFaction(int nation) {
    if (!InNationRange(nation)) return;
    delete m_factions[nation];
    m_factions[nation] = nullptr;
}

// Brings the manager back to its starting values, including the factions that a load set aside.
// The panel values must go with the rest, or a new campaign could begin in the middle of a pause.
void CMANFactionManager::Clear() {
    for (int i = 0; i < kNationCount; ++i) DeleteFaction(i);
    m_droppedFactions.clear();
    m_fixedData.Clear();
    m_intrusions.clear();
    m_spectator = false;
    m_viewNation = 0;
    m_territoryCounter = 1;
    s_lastPanelIndex = -1;
    s_panelWaitStart = 0;
}

// ---- Player -------------------------------------------------------------------------------------

CMANFaction* CMANFactionManager::GetPlayerFaction() const {
    // The search covers just the main nations, and the lowest slot with the local player flag
    // wins.
    for (int i = 0; i < kMainNations; ++i)
        if (CMANFaction* f = m_factions[i]; f && f->IsLocalPlayer()) return f;
    return nullptr;
}

int CMANFactionManager::GetPlayerFactionIndex() const {
    const CMANFaction* player = GetPlayerFaction();
    return player ? player->GetNation() : -1;
}

// The loop moves the flag among existing factions, then a main nation whose slot is empty gets its
// faction created. With -1 the loop clears the flag everywhere and nothing is created, which
// leaves the campaign without a local player.
void CMANFactionManager::SetPlayerFactionIndex(int nation) {
    for (int i = 0; i < kNationCount; ++i)
        if (CMANFaction* f = m_factions[i]) f->SetLocalPlayer(i == nation);
    if (nation >= 0 && nation < kMainNations) CreateFaction(nation)->SetLocalPlayer(true);
}

// Spectating outranks the other two sources. After that the PRUEBAS setting picks the freely set
// view nation, and otherwise the result is the player's index, or -1 if there is none.
int CMANFactionManager::GetViewFactionIndex() const {
    if (m_spectator) return kSpectatorView;
    return C_Config::GetInstancePtr()->PRUEBAS ? m_viewNation : GetPlayerFactionIndex();
}

// ---- Relations ----------------------------------------------------------------------------------

bool CMANFactionManager::HasFactionStatus0(int a, int b) const {
    // Tested before any lookup, so a nation has status 0 with itself even when its slot is empty.
    if (a == b) return true;
    return HasStatus(a, b, 0);
}

// Reads the relation from a's side alone, so HasStatus(a, b, s) and HasStatus(b, a, s) consult
// different factions. If either slot is empty the answer is false for every state.
bool CMANFactionManager::HasStatus(int a, int b, int state) const {
    const CMANFaction* faction = GetFaction(a);
    if (!faction || !GetFaction(b)) return false;
    switch (state) {
        case 0: return faction->IsFactionStatus0With(b);
        case 1: return faction->IsFactionStatus1With(b);
        case 2: return faction->IsFactionStatus2With(b);
        case 3: return faction->IsFactionStatus3With(b);
        default: return false;
    }
}

// Addresses a's faction and creates it if needed. A caller that wants the relation recorded on b's
// faction as well should not count on this method to call it.
void CMANFactionManager::SetRelationState(int a, int b, int state) {
    if (CMANFaction* faction = CreateFaction(a)) faction->SetFactionStatus(b, state);
}

void CMANFactionManager::SetTreaty(int a, int b, bool treaty) {
    if (CMANFaction* faction = CreateFaction(a)) faction->SetTreatyWith(b, treaty);
}

bool CMANFactionManager::HasFreePassage(int a, int b) const {
    const CMANFaction* passer = GetFaction(a);
    // Passage is open when either side has no faction. This lets armies into land whose owner has
    // no slot, and it also answers true for a player index of -1.
    if (!passer || !GetFaction(b)) return true;
    if (passer->HasTreatyOfKind16With(b) || passer->HasTreatyOfKind15With(b)) return true;
    return passer->HasTreatyWith(b) || HasFactionStatus0(a, b);
}

// Narrower than HasFreePassage: treaty kinds 15 and 16 and status 0 are not consulted here, and
// there is no shortcut for a equal to b. A missing faction still counts as true.
bool CMANFactionManager::CheckTreatyWith(int a, int b) const {
    const CMANFaction* passer = GetFaction(a);
    if (!passer || !GetFaction(b)) return true;
    return passer->HasTreatyWith(b);
}

// ---- Fog and passage ----------------------------------------------------------------------------

bool CMANFactionManager::IsTerritoryFogged(const C_MANTerritory* territory) const {
    // Without a player, with the fog setting off or with a null territory nothing is fogged. Past
    // this point a single source of sight is enough to lift the fog, so the tests below return at
    // the first hit.
    const CMANFaction* player = GetPlayerFaction();
    if (!player || !C_Config::GetInstancePtr()->FOG_OF_WAR || !territory) return false;
    for (int nation = 0; nation < kNationCount; ++nation) {
        // Nations towards which the player holds status 0 share their sight with the player.
        if (player->GetFactionStatus(nation) != 0) continue;
        const CMANFaction* f = nation == player->GetNation() ? player : GetFaction(nation);
        if (f && f->IsVisibleB(territory)) return false;
    }
    // Asked again outside the loop because the loop reaches the player's own slot only if the
    // player's status towards itself reads 0.
    if (player->IsVisibleB(territory)) return false;
    if (player->IsRadarCovered(territory->GetId())) return false;
    return !HasArmyOfNation(*territory, player->GetNation());
}

bool CMANFactionManager::HasArmyOfNation(const C_MANTerritory& territory, int nation) {
    // The territory keeps weak handles, so an army that no longer exists fails to lock and is
    // passed over.
    for (const auto& handle : territory.GetUnits())
        if (const auto army = handle.lock(); army && army->GetNation() == nation) return true;
    return false;
}

// Builds the sight as one bit set instead of asking per territory. On false the output is left
// untouched and there is no fog to apply, so the caller must test the result first. Radar cover
// and armies standing in a territory are not merged here, although IsTerritoryFogged counts them.
bool CMANFactionManager::GetPlayerSight(CMANFaction::Sight& sight) const {
    const CMANFaction* player = GetPlayerFaction();
    if (!player || !C_Config::GetInstancePtr()->FOG_OF_WAR) return false;
    sight = player->GetSightB();
    const auto add = [&sight](const CMANFaction::Sight& more) {
        // Merges word by word with OR, so a bit once set stays set: 0011 merged with 0110 gives
        // 0111.
        for (std::size_t w = 0; w < sight.size(); ++w) sight[w] |= more[w];
    };
    add(player->GetSightA());
    // Other nations add their B sight alone; the A sight comes from the player's own faction.
    for (int nation = 0; nation < kNationCount; ++nation) {
        if (nation == player->GetNation() || player->GetFactionStatus(nation) != 0) continue;
        if (const CMANFaction* f = GetFaction(nation)) add(f->GetSightB());
    }
    return true;
}

bool CMANFactionManager::CanPlayerEnterTerritory(int territoryId) const {
    // Territory ids start at 1, so 0 is refused along with negative ids, and kTerritoryIds itself
    // is still valid.
    if (territoryId < 1 || territoryId > kTerritoryIds) return false;
    const C_MANTerritory* territory = TerritoryOfId(territoryId);
    if (!territory) return false;
    const int player = GetPlayerFactionIndex();
    // At sea the owner plays no part. One army of a status 3 nation closes the territory unless it
    // is an air army, and an empty sea is open. On land the owner's relation decides through
    // HasFreePassage.
    if (territory->IsSeaTerritory()) {
        for (const auto& handle : territory->GetUnits()) {
            const auto army = handle.lock();
            if (army && !army->IsAirArmy() && HasFactionStatus3(player, army->GetNation())) return false;
        }
        return true;
    }
    return HasFreePassage(player, territory->GetOwner());
}

bool CMANFactionManager::IsTerritoryIsolated(const C_MANTerritory* /*territory*/) const { return false; }

void CMANFactionManager::RebuildVisibleTerritories() {
    for (CMANFaction* f : m_factions)
        if (f) f->RebuildVisibleTerritories();
}

// Records the event before the peace is broken. The leading number tells the two kinds of
// intrusion apart: owner 3 and intruder 5 are stored as {1, 3, 5} here and as {2, 3, 5} in the
// status 2 variant.
void CMANFactionManager::IntrusionInStatus1(int owner, int intruder) {
    m_intrusions.push_back({1, owner, intruder});
    BreakPeace(owner, intruder);
}
void CMANFactionManager::IntrusionInStatus2(int owner, int intruder) {
    m_intrusions.push_back({2, owner, intruder});
    BreakTruce(owner, intruder);
}

// ---- Ownership notifications --------------------------------------------------------------------

void CMANFactionManager::RegisterTerritory(C_MANTerritory* territory) { AddTerritoryToOwner(territory, false); }

// The owner is read from the territory, so the new owner must already be set when this is called.
// The receiving nation gets a faction if its slot is empty.
void CMANFactionManager::AddTerritoryToOwner(C_MANTerritory* territory, bool conquest) {
    if (!territory) return;
    if (CMANFaction* faction = CreateFaction(territory->GetOwner()))
        IFactionTurnRules::Get().GainTerritory(*faction, territory, conquest, true);
}

// The counterpart of AddTerritoryToOwner must run while the territory still names its old owner,
// or the loss is booked to the wrong nation. An owner without a faction has nothing to lose and
// none is created.
void CMANFactionManager::RemoveTerritoryFromOwner(C_MANTerritory* territory) {
    if (!territory) return;
    if (CMANFaction* faction = GetFaction(territory->GetOwner())) IFactionTurnRules::Get().LoseTerritory(*faction, territory, true);
}

void CMANFactionManager::AddArmyToFaction(const std::shared_ptr<CMANArmy>& army) {
    if (!army) return;
    if (CMANFaction* faction = CreateFaction(army->GetNation())) IFactionTurnRules::Get().AddArmy(*faction, army);
}

void CMANFactionManager::DeleteVorodanArmy(int nation) { IFactionArmyControl::Get().DeleteVorodanArmy(nation); }

void CMANFactionManager::NotifyArmyRemoved(const CMANArmy* army) {
    if (!army) return;
    // Goes through the existing factions instead of trusting the army's current nation, so a list
    // that still holds the army under a former nation is reached as well.
    for (CMANFaction* f : m_factions)
        if (f) IFactionTurnRules::Get().RemoveArmy(*f, army);
}

bool CMANFactionManager::RegisterArmyMove(CMANArmy* army) {
    CMANFaction* faction = army ? GetFaction(army->GetNation()) : nullptr;
    return faction ? IFactionTurnRules::Get().RegisterArmyMove(*faction, army) : false;
}

void CMANFactionManager::UnregisterArmyMove(CMANArmy* army) {
    if (CMANFaction* faction = army ? GetFaction(army->GetNation()) : nullptr) IFactionTurnRules::Get().UnregisterArmyMove(*faction, army);
}

void CMANFactionManager::AddBuilding(int nation, int kind) {
    if (CMANFaction* f = GetFaction(nation)) IFactionTurnRules::Get().AddBuilding(*f, kind);
}

void CMANFactionManager::RemoveBuilding(int nation, int kind) {
    if (CMANFaction* f = GetFaction(nation)) IFactionTurnRules::Get().RemoveBuilding(*f, kind);
}

void CMANFactionManager::LoseCapital(int nation) {
    const CMANFaction* f = GetFaction(nation);
    if (!f || !C_Config::GetInstancePtr()->USE_OF_AFFINITY) return;
    for (C_MANTerritory* t : f->GetTerritoryList()) {
        // The result is held within -200 to 200. If the loss were 30, an affinity of -190 would
        // come to -220 and be stored as -200.
        const float value = static_cast<float>(t->GetOwnerAffinity()) - MANConst::DEC_AFFINITY_LOOSECAPITAL;
        t->SetOwnerAffinity(std::clamp(value, -200.0f, 200.0f));
    }
}

// ---- Faction-wide loops -------------------------------------------------------------------------

void CMANFactionManager::SelectActionsAllFactions() {
    for (CMANFaction* f : m_factions)
        if (f) IFactionTurnRules::Get().ActionSelection(*f);
}

void CMANFactionManager::ResetActionCursors() {
    for (CMANFaction* f : m_factions)
        if (f) f->ResetArmyCursor();
}

// Handles at most one army per call and returns false after it, so the caller must keep calling
// until it gets true. With two factions of 2 and 1 armies and fresh cursors, three calls return
// false and the fourth returns true.
bool CMANFactionManager::AreAllActionsDone() {
    IFactionTurnRules& rules = IFactionTurnRules::Get();
    for (CMANFaction* f : m_factions) {
        if (!f || f->IsArmyCursorAtEnd()) continue;
        // Armies that are not living spies, and handles that have expired, get no order but still
        // use up one step, because the cursor moves on either way.
        if (const auto army = f->GetArmies()[f->GetArmyCursor()].lock(); army && army->IsSpy() && rules.IsArmyAlive(*army))
            rules.ProcessSpyOrder(*army);
        f->AdvanceArmyCursor();
        ++s_armySteps;
        return false;
    }
    return true;
}

void CMANFactionManager::ProcessArmyActions() {
    for (CMANFaction* f : m_factions)
        if (f) f->DetachDeadSpyArmies();
}

// Does one slice of the move phase and returns true once it is over. In speed mode 2 a call steps
// whole factions; otherwise it does one army step and returns. The walk starts at slot 0 on every
// call, so progress lives in the army cursors and in s_lastPanelIndex, not in the loop variable.
bool CMANFactionManager::StepFactionMoves() {
    IFactionTurnRules& rules = IFactionTurnRules::Get();
    ICampaignInterface& panel = CampaignServices::Interface();
    const bool allAtOnce = IFactionArmyControl::Get().GetMovementSpeedMode() == 2;
    bool notFinished = false;
    for (int i = 0; i < kNationCount; ++i) {
        panel.HighlightTurnPanel(-1);
        // Nations from 7 upwards share the last panel, so nation 12 lights panel 7.
        panel.HighlightTurnPanel(i < 7 ? i : 7);
        CMANFaction* f = m_factions[i];
        if (f && allAtOnce) {
            // Copy: a finished army may leave the list.
            const std::vector<CMANFaction::ArmyHandle> armies = f->GetArmies();
            // An army whose action is not finished is run again on the next call. One such army
            // anywhere keeps the phase open through notFinished.
            for (const auto& handle : armies)
                if (const auto army = handle.lock(); army && rules.IsArmyAlive(*army) && !rules.ExecuteTurnAction(*army)) notFinished = true;
            ++s_armySteps;
        } else if (f && !f->IsArmyCursorAtEnd()) {
            ++s_armySteps;
            // For a living army the cursor is not advanced in this function; it moves on here just
            // for expired handles and dead armies, which would otherwise hold up the phase for
            // good.
            if (const auto army = f->GetArmies()[f->GetArmyCursor()].lock(); army && rules.IsArmyAlive(*army))
                rules.ExecuteTurnAction(*army);
            else
                f->AdvanceArmyCursor();
            return false;
        }
        // Each panel from 0 to 7 gets one pause, even if its slot is empty, and later nations get
        // none. In speed mode 2 this also staggers the nations, because the return keeps higher
        // slots from moving until the pause is over.
        if (i > s_lastPanelIndex && i <= 7) {
            const std::uint64_t now = CampaignServices::Presentation().GetClockMs();
            // The first call starts the timer and later ones compare against it. If the pause were
            // 500 ms and began at 1000, a call at 1500 would still wait and one at 1501 would end
            // it. That call returns false too, and the next one walks past this panel.
            if (s_panelWaitStart == 0) {
                s_panelWaitStart = now;
            } else if (now - s_panelWaitStart > static_cast<std::uint64_t>(kPanelPauseMs)) {
                s_lastPanelIndex = i;
                s_panelWaitStart = 0;
            }
            return false;
        }
    }
    if (allAtOnce && notFinished) return false;
    panel.HighlightTurnPanel(-1);
    // Re-arms the panel pauses for the next turn. Until then the index stays at 7, so repeated
    // passes for unfinished armies run without further waiting.
    s_lastPanelIndex = -1;
    return true;
}

void CMANFactionManager::FinishFactionMoves() {
    IFactionTurnRules& rules = IFactionTurnRules::Get();
    for (CMANFaction* f : m_factions) {
        if (!f) continue;
        // A copy again, since arriving may change the faction's list while it is being walked.
        const std::vector<CMANFaction::ArmyHandle> armies = f->GetArmies();
        for (const auto& handle : armies)
            if (const auto army = handle.lock()) rules.ArriveAtDestination(*army);
        f->ResetArmyCursor();
    }
}

void CMANFactionManager::RefreshAllFactions(bool campaignStart) {
    for (CMANFaction* f : m_factions)
        if (f) IFactionTurnRules::Get().RefreshTurnState(*f, campaignStart);
}

void CMANFactionManager::UpdatePetroleumStocks() {
    for (CMANFaction* f : m_factions)
        if (f) IFactionTurnRules::Get().UpdatePetroleumStock(*f);
}

void CMANFactionManager::CloseTurnEconomyAll() {
    for (CMANFaction* f : m_factions)
        if (f) IFactionTurnRules::Get().CloseTurnEconomy(*f);
}

void CMANFactionManager::UpdateCapitals() {
    const int player = GetPlayerFactionIndex();
    for (CMANFaction* f : m_factions) {
        if (!f) continue;
        f->UpdateCapital();
        if (f->GetNation() == player) {
            // Read after UpdateCapital so that the camera follows the new capital. The
            // headquarters territory stands in when there is no capital, and with neither the
            // camera target is left alone.
            const C_MANTerritory* target = f->GetCapital() ? f->GetCapital() : f->GetHeadquartersTerritory();
            if (target) CampaignServices::Presentation().SetCameraTarget(target);
        }
        for (C_MANTerritory* t : f->GetTerritoryList()) t->UpdateIsolated();
    }
}

// ---- Turn phases --------------------------------------------------------------------------------

void CMANFactionManager::RunActionSelectionPhase() {
    CampaignServices::Presentation().StoreCamera();
    CampaignServices::Presentation().SetWaitCursor();
    SelectActionsAllFactions();
    ResetActionCursors();
    // RunMovesPhase leaves this counter one past the last id. Without the reset its index rebuild
    // would find nothing left to do in the following turn.
    m_territoryCounter = 1;
}

bool CMANFactionManager::RunActionsPhase() {
    if (!AreAllActionsDone()) return false;
    // Kept until every cursor has reached its end, because the cursors index the army lists and a
    // list that shrank during the walk would shift under them. The reset afterwards hands fresh
    // cursors to the moves phase.
    ProcessArmyActions();
    ResetActionCursors();
    return true;
}

// Called repeatedly like the actions phase. Arrivals and the army index rebuild happen once, in
// the call where the last step reports completion, so the indices reflect final positions.
bool CMANFactionManager::RunMovesPhase() {
    if (!StepFactionMoves()) return false;
    FinishFactionMoves();
    for (; m_territoryCounter <= kTerritoryIds; ++m_territoryCounter)
        if (C_MANTerritory* t = TerritoryOfId(m_territoryCounter)) t->RebuildArmyIndex();
    return true;
}

void CMANFactionManager::RunEconomyPhase(const CMANFaction::TurnDate& date) {
    // Compares addresses, not types: if the installed rules are the economy's own object,
    // RunEconomySteps does the whole phase and the loops below must not run as well.
    if (&IFactionTurnRules::Get() == &CMANFaction::EconomyRules()) {
        EconomySteps steps;
        RunEconomySteps(date, steps);
        return;
    }
    // The faction loops of the economy phase in the economy's order; the territory passes and the
    // state tracker that run between them belong to the economy code.
    RefreshAllFactions(false);
    UpdatePetroleumStocks();
    CloseTurnEconomyAll();
}

// ---- Turn and game end --------------------------------------------------------------------------

bool CMANFactionManager::GoToNextTurn() {
    CampaignServices::Network().WriteCountdownLog("Countdown info: CMANFactionManager::GoToNextTurn().");
    CMANTurn* turn = CMANTurn::GetInstancePtr();
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANFactionManager::GoToNextTurn", "The player ends turn %d (%s)", turn->GetTurnNumber(),
           turn->GetDateText());
    // The treasury is logged before the pending orders are executed, so the figures are those the
    // player saw when ending the turn.
    if (const CMANFaction* player = GetPlayerFaction()) {
        const MANFactionData& d = player->GetFactionData();
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANFactionManager::GoToNextTurn",
               "The player's treasury at the end of turn %d: %.0f credits, forecast %.0f, %d territories",
               turn->GetTurnNumber(), d.credits, d.cashFlowForecast, player->GetTerritoryNumber());
    }
    turn->SetWaitingForPlayer(false);
    CampaignServices::Interface().ClearTurnReports();
    CampaignServices::Interface().HideToolTip();
    IFactionArmyControl& armies = IFactionArmyControl::Get();
    // Order mode is closed and the dragged army let go before the orders run, so no half-made drag
    // outlives the turn change.
    if (armies.IsOrderMode()) {
        armies.ClearDraggedArmy();
        armies.SetOrderMode(0);
    }
    armies.ExecuteArmyOrders();
    CampaignServices::Sound().PlayMusic(kTurnChangeMusic);
    CampaignServices::Sound().Play2DSound(kTurnChangeSound, 1.0f);
    if (CampaignServices::Presentation().IsInformationFilterActive()) CampaignServices::Presentation().SetInformationFilterActive(false);
    CampaignServices::Interface().CloseAdvisorMessage();
    return true;
}

// The return value says whether the game is over and won says how. A defeated player gives true
// with won false, and a running game gives false.
bool CMANFactionManager::CheckVictory(bool& won) {
    // Must come first: the tests below read the defeated flags that this loop sets.
    for (int i = 0; i < kMainNations; ++i)
        if (CMANFaction* f = m_factions[i]) CheckDefeat(*f);
    won = false;
    const CMANFaction* player = GetPlayerFaction();
    if (!player) {
        // Nobody plays a campaign of computer nations only: that is no fault.
        if (C_Config::GetInstancePtr()->BANDO >= 0)
            ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::CheckVictory", "No hay faccion del jugador");
        return false;
    }
    if (player->IsDefeated()) return true;
    if (C_Config::GetInstancePtr()->HISTORIC_RIGOR != 2) {
        // Under this rule the player wins once no undefeated main nation is left in status 3 or 2.
        // Undefeated nations in other states do not stand in the way.
        for (int state : {3, 2})
            for (int nation : player->GetNationsInStatus(state)) {
                const CMANFaction* other = GetFaction(nation);
                if (other && !other->IsDefeated() && nation < kMainNations) return false;
            }
        won = true;
        return true;
    }
    // If kVictoryTerritories were 200, holding 170 would give 0.85 and win at once, while 150
    // would give 0.75 and fall through to the loop, where the other main nations must have been
    // defeated.
    const float share = static_cast<float>(player->GetTerritoryNumber()) * (1.0f / static_cast<float>(kVictoryTerritories));
    if (!(share >= 0.8f)) {
        for (int i = 0; i < kMainNations; ++i) {
            const CMANFaction* other = m_factions[i];
            if (other && other != player && !other->IsDefeated()) return false;
        }
    }
    won = true;
    return true;
}

// A faction falls when it has no territory left or no Vorodan army; it needs both to stay in play.
// The treaty work and the report happen once, guarded by the defeated flag, while the army
// clean-up at the end runs on every later check too.
void CMANFactionManager::CheckDefeat(CMANFaction& faction) {
    IFactionArmyControl& control = IFactionArmyControl::Get();
    if (!faction.IsDefeated()) {
        const auto hero = faction.GetVorodanArmy();
        if (faction.GetTerritoryNumber() > 0 && hero) return;
        faction.SetDefeated(true);
        // Reached with a hero when the territories ran out first, and without one when the hero
        // was lost.
        if (hero) control.DetachArmy(hero.get());
        // Walks a copy, so the loop does not depend on the faction's own container staying
        // unchanged.
        for (C_MANTerritory* territory : std::vector<C_MANTerritory*>(faction.GetTerritories())) territory->ClearQueuesOnDefeat();
        const int nation = faction.GetNation();
        for (int i = 0; i < kNobody; ++i) {
            if (i == nation) continue;
            // May be null. The defeated faction's side is then still updated, and the other side
            // is skipped.
            CMANFaction* other = GetFaction(i);
            // Alliances end in peace: a cancellation and a peace declaration on both sides.
            if (faction.IsFactionStatus0With(i) && !faction.IsFactionStatus3With(i) && !faction.IsFactionStatus2With(i)) {
                for (int kind : {TreatyKind::kGlobalAllianceCancelation, TreatyKind::kPeaceDeclaration}) {
                    // The same record goes to both factions, with the defeated nation as first
                    // party in each, so the two sides agree on who cancelled.
                    const TTreaty record = MakeTreaty(kind, nation, i, 0);
                    faction.AddTreaty(i, record);
                    if (other) other->AddTreaty(nation, record);
                }
            }
            for (int kind : {TreatyKind::kRightPass, TreatyKind::kAgreement17, TreatyKind::kNonUseAtomicBomb, TreatyKind::kNonAgression}) {
                faction.CancelTreaty(i, kind);
                if (other) other->CancelTreaty(nation, kind);
            }
        }
        CampaignServices::Interface().AddReportMessage(kDefeatReportText, faction.GetSecondNameTextId());
    }
    // With no territory left, all remaining armies go. A nation that lost its hero but still holds
    // land loses just its spies and naval armies, and its other armies stay on the map.
    const bool noTerritory = faction.GetTerritoryNumber() == 0;
    // Copied because deleting an army may take it out of the faction's list during the loop.
    const std::vector<CMANFaction::ArmyHandle> armies = faction.GetArmies();
    for (const auto& handle : armies) {
        const auto army = handle.lock();
        if (army && (noTerritory || army->IsSpy() || army->IsNavalArmy())) control.DeleteArmy(army.get());
    }
}

// ---- Network ------------------------------------------------------------------------------------

bool CMANFactionManager::OnNetAddPetroleum(std::uint32_t peer, int nation, std::int32_t amount) {
    constexpr std::int32_t kMaxPetroleumStep = 1000000;
    // The slot must be filled as well as in range, since the faction is dereferenced at the end
    // without another test.
    if (!InNationRange(nation) || !GetFaction(nation)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::OnNetAddPetroleum", "Nacion fuera de rango: %d", nation);
        return false;
    }
    // A peer may change the stock of just the nation it plays.
    if (CampaignServices::Network().GetPeerNation(peer) != nation) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::OnNetAddPetroleum", "El par %u no juega la nacion %d", peer, nation);
        return false;
    }
    // The limits are inclusive and negative amounts are accepted as deductions: -1000000 passes
    // and 1000001 is refused. A refused message changes nothing.
    if (amount < -kMaxPetroleumStep || amount > kMaxPetroleumStep) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::OnNetAddPetroleum", "Cantidad de petroleo fuera de rango: %d", amount);
        return false;
    }
    GetFaction(nation)->AddPetroleum(amount);
    return true;
}

// ---- Fixed data ---------------------------------------------------------------------------------

TF_MANFaction* CMANFactionManager::CreateFactionFixedDataRecord(std::int32_t nation) {
    // The fixed data has its own slot count, so the test uses kFixedDataSlots and not the faction
    // range.
    if (nation < 0 || nation >= kFixedDataSlots) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::CreateFactionFixedDataRecord",
               "Nacion fuera de rango en datos fijos de faccion: %d", nation);
        return nullptr;
    }
    return m_fixedData.CreateFactionFixedDataRecord(nation);
}

TF_MANFaction* CMANFactionManager::GetFactionFixedData(int nation) const { return m_fixedData.Get(nation); }

// ---- Class description --------------------------------------------------------------------------

// The 47 nation slots, one object pointer each, as a plain array of pointers would write them.
// Reading keeps the manager the only owner of its factions: a faction that the stream leaves out
// of its slot is kept aside (objects built before the load may still point to it), and a faction
// named by two slots is refused, since each slot deletes its own.
class CFactionSlotsStep final : public IMemberDescriptor<CMANFactionManager> {
public:
    void Serialize(const CMANFactionManager& manager, CSerializer& archive) const override {
        // Empty slots are written too. Reading relies on position alone to match a pointer to its
        // nation, so leaving one out would shift the rest.
        for (CMANFaction* const& faction : manager.m_factions) {
            if (archive.Failed()) return;
            archive.WritePointer(faction);
        }
    }
    void Unserialize(CMANFactionManager& manager, CSerializer& archive) const override {
        for (int nation = 0; nation < CMANFactionManager::kNationCount && !archive.Failed(); ++nation) {
            CMANFaction*& slot = manager.m_factions[nation];
            CMANFaction* const before = slot;
            // Starts from the current occupant, so a slot that comes back with the same pointer is
            // recognised below and left alone.
            CMANFaction* read = before;
            archive.ReadPointer(read);
            if (archive.Failed() || read == before) continue;
            // Compares with later slots as well, which may still hold factions from before the
            // load. If slot 5 reads the faction that slot 9 still owns, the load fails here,
            // before slot 5 takes it.
            for (int other = 0; other < CMANFactionManager::kNationCount; ++other) {
                if (read != nullptr && other != nation && manager.m_factions[other] == read) {
                    ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::Unserialize", "Faccion %d repetida en la ranura %d",
                           other, nation);
                    archive.Fail("one faction in two nation slots");
                    return;
                }
            }
            // The old faction is stored before the slot is overwritten, since the slot held the
            // owning pointer. It lives on until Clear() empties the list.
            if (before != nullptr) manager.m_droppedFactions.emplace_back(before);
            slot = read;
        }
    }
    using IDescriptor<CMANFactionManager>::Serialize;
    using IDescriptor<CMANFactionManager>::Unserialize;
};

// The slots are the one step registered here, so values such as the view nation and the spectator
// flag are not carried by this description.
ZR_CLASS_DESCRIPTION(CMANFactionManager) {
    SetClassName("CMANFactionManager");
    AddMemberDescriptor(std::make_unique<CFactionSlotsStep>());
}

// ---- Checks after a load ------------------------------------------------------------------------

bool CMANFactionManager::CheckLoadedFactions(std::string& error) const {
    // Cleared first so that text from an earlier check does not survive into this one. The check
    // stops at the first faction that fails, which supplies the message, and empty slots pass.
    error.clear();
    for (int nation = 0; nation < kNationCount; ++nation) {
        const CMANFaction* faction = m_factions[nation];
        if (faction != nullptr && !faction->CheckLoadedValues(error)) return false;
    }
    return true;
}
