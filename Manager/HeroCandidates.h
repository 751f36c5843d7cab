// Hero candidates and the battle-side character records. After a campaign battle the battle
// resolution collects the surviving units of the winning side as candidates and promotes the most
// experienced one; while a battle is set up, the campaign's characters become battle character
// records given to the battle units.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "Services/Singleton.h"

class CMANBaseUnit;
class CMANCharacterExtension;
class C_RTSBaseUnit;

// The battle layer's record of a character, made from a campaign unit's character record.
struct TRTSCharacter {
    std::string name;
    int characterType = 0;
    std::vector<float> bonus;
    std::vector<bool> flags;
    int pictureNumber = -1;
};

class CCharacterManager : public ISingleton<CCharacterManager> {
public:
    using Candidate = std::pair<CMANBaseUnit*, int>;
    using CandidateList = std::vector<Candidate>;
    static constexpr int kCandidateLists = 2;
    static constexpr int kMainNations = 7;

    CCharacterManager();
    ~CCharacterManager();
    CCharacterManager(const CCharacterManager&) = delete;
    CCharacterManager& operator=(const CCharacterManager&) = delete;

    // Clears; with create, two empty candidate lists follow.
    void Reset(bool create);
    void Clear();
    void Release();
    // Ignored for a null unit, a nation outside 0..6 or an index outside 0..1.
    void AddCandidate(CMANBaseUnit* unit, int nation, int index);
    // The most experienced candidate of the list; (null, 0) for a missing or empty list.
    Candidate GetBestMANCharacterCandidate(int index, bool log);
    TRTSCharacter* CreateCharacter(const CMANCharacterExtension& character);
    void AssignCharacter(C_RTSBaseUnit* unit, TRTSCharacter* record);

    TRTSCharacter* GetLastCharacter() const { return m_lastCharacter; }
    const std::vector<std::pair<C_RTSBaseUnit*, TRTSCharacter*>>& GetAssignments() const { return m_assignments; }
    const std::vector<TRTSCharacter*>& GetCharacters() const { return m_characters; }
    int GetCandidateListCount() const { return static_cast<int>(m_candidateLists.size()); }
    const CandidateList* GetCandidateList(int index) const;

private:
    TRTSCharacter* m_lastCharacter = nullptr;
    std::vector<std::pair<C_RTSBaseUnit*, TRTSCharacter*>> m_assignments;  // records owned
    std::vector<std::unique_ptr<CandidateList>> m_candidateLists;
    std::vector<TRTSCharacter*> m_characters;                              // owned
};

// The battle results' promotion of the chosen candidate: the unit becomes a named battle hero of
// the nation, a character unit, with at least experience level 1; news 10 for the local player.
// False for a null unit.
bool PromoteBattleHero(CMANBaseUnit* unit, int nation);

