// The faction table (one faction object or none per nation 0..46), the relations between nations
// and the fixed data of the playable factions. Least form until the factions-and-armies issue.
#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "Manager/MANFaction.h"
#include "Manager/Tables/FactionFixedData.h"
#include "Shell/Services/Singleton.h"

class C_MANTerritory;

class CMANFactionManager : public ISingleton<CMANFactionManager>, public IMANFactionFixedDataStore {
public:
    static constexpr int kNationCount = CMANFaction::kNationCount;
    static constexpr int kNobody = 46;
    static constexpr int kSpectatorView = 47;
    // Fixed-data slots: the seven playable nations.
    static constexpr int kFixedDataSlots = 7;

    CMANFactionManager();
    ~CMANFactionManager() override;

    // Null outside 0..46 or for an empty slot.
    CMANFaction* GetFaction(int nation) const;
    // The faction of the nation, created when the slot is empty; null outside 0..46.
    CMANFaction* CreateFaction(int nation);
    void DeleteFaction(int nation);
    void Clear();

    // True when a equals b or a lists b in relation state 0.
    bool HasFactionStatus0(int a, int b) const;
    // True when the faction objects of both nations exist and a lists b in that state.
    bool HasFactionStatus1(int a, int b) const { return HasStatus(a, b, 1); }
    bool HasFactionStatus2(int a, int b) const { return HasStatus(a, b, 2); }
    bool HasFactionStatus3(int a, int b) const { return HasStatus(a, b, 3); }
    // Sets the state a lists b in (creating a's faction object); tests and the loaders use it.
    void SetRelationState(int a, int b, int state);
    // Makes a treaty of b let nation a pass, or ends it.
    void SetTreaty(int a, int b, bool treaty);

    // Armies of a may enter territories of b: the same nation, relation state 0 or a treaty.
    bool HasFreePassage(int a, int b) const;
    // A treaty of b lets nation a pass; also true when either faction object is missing.
    bool CheckTreatyWith(int a, int b) const;

    // The local player's nation 0..6, -1 when none.
    int GetPlayerFactionIndex() const { return m_playerNation; }
    void SetPlayerFactionIndex(int nation) { m_playerNation = nation; }
    CMANFaction* GetPlayerFaction() const;
    // 47 in spectator mode, else the local player.
    int GetViewFactionIndex() const { return m_spectator ? kSpectatorView : m_playerNation; }
    void SetSpectator(bool spectator) { m_spectator = spectator; }
    // The fog of war is not modelled yet: nothing is hidden.
    bool IsTerritoryHiddenFromPlayer(const C_MANTerritory* territory) const;
    // Answers false for every territory.
    bool IsTerritoryIsolated(const C_MANTerritory* territory) const;

    // Intrusions of an army of the second nation into a territory of the first, for relation
    // states 1 and 2. The relation changes they bring come with the diplomacy; until then they
    // are recorded in order.
    void IntrusionInStatus1(int owner, int intruder);
    void IntrusionInStatus2(int owner, int intruder);
    // (state 1 or 2, owner, intruder) in call order.
    struct T_Intrusion {
        int state;
        int owner;
        int intruder;
    };
    const std::vector<T_Intrusion>& GetIntrusions() const { return m_intrusions; }

    // Creates the faction object of the territory's owner when missing, then adds the territory.
    void RegisterTerritory(C_MANTerritory* territory);
    // Adds the territory to its owner's list, creating the faction object; owners above 46 are
    // ignored.
    void AddTerritoryToOwner(C_MANTerritory* territory);
    // Removes the territory from its owner's list; owners above 46 or empty slots are ignored.
    void RemoveTerritoryFromOwner(C_MANTerritory* territory);

    // A fresh fixed-data record for a playable nation 0..6 replacing the one before; null with a
    // log line for other nations.
    TF_MANFaction* CreateFactionFixedDataRecord(std::int32_t nation) override;
    // Null outside 0..6 or before the record was made.
    TF_MANFaction* GetFactionFixedData(int nation) const;

private:
    bool HasStatus(int a, int b, int state) const;

    std::array<std::unique_ptr<CMANFaction>, kNationCount> m_factions;
    CMANFactionFixedDataSlots m_fixedData;
    std::vector<T_Intrusion> m_intrusions;
    int m_playerNation = -1;
    bool m_spectator = false;
};
