// Hero candidates of a battle, the battle-side character records, the promotion of a battle hero
// and the generals a playable nation gets after large battles.
#include "Manager/HeroCandidates.h"

#include <algorithm>

#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Services/Log.h"

namespace {

constexpr int kNewsNewGeneral = 9;
constexpr int kNewsNewHero = 10;
constexpr int kAdvisorNewGeneral = 21049;
constexpr int kAdvisorNewGeneralHint = 21101;
// The floor PromoteBattleHero lifts a new hero to; a unit already at or above it keeps its own
// experience.
constexpr float kHeroMinExperience = 100.0f;
constexpr const char* kNoPlaceLine =
    "ATENCIÓN: No se ha inicializado la unidad %d. Unidad destruida en la inicialización(no se ha encontrado sitio)";

// The default object keeps g_characters from ever being null, so Characters() can return a
// reference at any time.
ICampaignCharacters g_nullCharacters;
ICampaignCharacters* g_characters = &g_nullCharacters;

}  // namespace

// Turn 0 when there is no faction manager, so the call also works outside a running campaign.
int ICampaignCharacters::GetTurnNumber() const {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetAITurnNumber() : 0;
}

ICampaignCharacters& CampaignServices::Characters() { return *g_characters; }
// The service is not owned: replacing it deletes nothing, and null goes back to the default
// object.
void CampaignServices::SetCharacters(ICampaignCharacters* service) {
    g_characters = service != nullptr ? service : &g_nullCharacters;
}

// ---- Character manager --------------------------------------------------------------------------

CCharacterManager::CCharacterManager() { Reset(true); }

CCharacterManager::~CCharacterManager() { Clear(); }

// Reset(false) leaves no candidate lists at all, and AddCandidate then ignores every call until
// Reset(true) makes them again.
void CCharacterManager::Reset(bool create) {
    Clear();
    if (!create) return;
    for (int i = 0; i < kCandidateLists; ++i) m_candidateLists.push_back(std::make_unique<CandidateList>());
}

// Frees each record once: a record is either in m_characters or, after AssignCharacter, in
// m_assignments, where its old slot in m_characters holds null and deleting that does nothing. The
// battle units in the assignments are not owned and are left alone. Pointers from CreateCharacter,
// GetLastCharacter or GetCandidateList are invalid afterwards.
void CCharacterManager::Clear() {
    for (TRTSCharacter* record : m_characters) delete record;
    m_characters.clear();
    for (auto& assignment : m_assignments) delete assignment.second;
    m_assignments.clear();
    m_candidateLists.clear();
    m_lastCharacter = nullptr;
}

// Clear keeps the vectors' capacity; this asks for that memory back as well. Like Reset(false), it
// leaves the manager without candidate lists.
void CCharacterManager::Release() {
    Clear();
    m_characters.shrink_to_fit();
    m_assignments.shrink_to_fit();
    m_candidateLists.shrink_to_fit();
}

void CCharacterManager::AddCandidate(CMANBaseUnit* unit, int nation, int index) {
    if (unit == nullptr || nation < 0 || nation >= kMainNations || index < 0 || index >= kCandidateLists) return;
    // A valid index can still have no list, after Clear or Release, so the real size is tested
    // too.
    if (static_cast<std::size_t>(index) >= m_candidateLists.size() || !m_candidateLists[static_cast<std::size_t>(index)]) return;
    m_candidateLists[static_cast<std::size_t>(index)]->emplace_back(unit, nation);
}

const CCharacterManager::CandidateList* CCharacterManager::GetCandidateList(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_candidateLists.size()) return nullptr;
    return m_candidateLists[static_cast<std::size_t>(index)].get();
}

// Sorts the stored list itself, so GetCandidateList shows the ranked order afterwards. With
// experiences 40, 120 and 120 and object ids 2, 9 and 5, the order becomes 5, 9, 2 and unit 5 is
// returned. The units are read here through plain pointers, so they must still exist; AddCandidate
// has already kept null ones out.
CCharacterManager::Candidate CCharacterManager::GetBestMANCharacterCandidate(int index, bool log) {
    if (index < 0 || index >= kCandidateLists || static_cast<std::size_t>(index) >= m_candidateLists.size()) return {nullptr, 0};
    CandidateList* list = m_candidateLists[static_cast<std::size_t>(index)].get();
    if (list == nullptr || list->empty()) return {nullptr, 0};
    // Equal experience: the unit made first (lower object id) comes first, whatever the addresses.
    std::sort(list->begin(), list->end(), [](const Candidate& a, const Candidate& b) {
        if (a.first->GetExperience() != b.first->GetExperience()) return a.first->GetExperience() > b.first->GetExperience();
        return a.first->GetObjectId() < b.first->GetObjectId();
    });
    if (log) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const CMANBaseUnit* unit = (*list)[i].first;
            ZR_LOG(LOG_LEVEL_NORMAL, "CCharacterManager::GetBestMANCharacterCandidate",
                   "- %d# Hero Candidate (Unit Type = %d) Experience: %f", static_cast<int>(i), unit->GetUnitType(),
                   static_cast<double>(unit->GetExperience()));
        }
    }
    return list->front();
}

// Copies the campaign character into a new record, so the battle layer does not depend on the
// campaign unit. The manager owns the record; the caller must not delete it.
TRTSCharacter* CCharacterManager::CreateCharacter(const CMANCharacterExtension& character) {
    auto* record = new TRTSCharacter;
    record->name = character.GetName();
    record->characterType = character.GetCharacterType();
    for (int i = 0; i < CBonus::kCount; ++i) record->bonus.push_back(character.GetBonus(i));
    record->flags = character.GetFlags();
    record->pictureNumber = character.GetPictureNumber();
    m_lastCharacter = record;
    m_characters.push_back(record);
    return record;
}

// Moves ownership of the record to the assignment list. The old slot is set to null instead of
// erased, so GetCharacters can contain null entries and its size does not shrink.
void CCharacterManager::AssignCharacter(C_RTSBaseUnit* unit, TRTSCharacter* record) {
    m_assignments.emplace_back(unit, record);
    for (TRTSCharacter*& entry : m_characters)
        if (entry == record) entry = nullptr;
}

// ---- Promotion -------------------------------------------------------------------------------------

bool PromoteBattleHero(CMANBaseUnit* unit, int nation) {
    if (unit == nullptr) return false;
    // The character record comes first: if Init refuses, the unit is not marked as a character
    // unit, and neither news nor experience follows.
    if (!unit->GetCharacter().Init(unit, unit->GetUnitType(), nation, MAN_CHARACTER_HERO)) return false;
    unit->SetCharacterUnit(true);
    if (CMANFactionManager::IsCreated() && CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() == nation)
        CampaignServices::Reports().QueueNews(kNewsNewHero, nation, -1);
    // Only the difference is added: a unit with 40 experience is given 60, one with 130 nothing.
    if (unit->GetExperience() < kHeroMinExperience) unit->AddExperience(kHeroMinExperience - unit->GetExperience(), nation);
    return true;
}

// ---- Generals ---------------------------------------------------------------------------------------

bool CMANFaction::GeneralsGeneratorAfterBattle(C_MANTerritory* territory, int result) {
    // Nations from kMainNations up get no generals, and neither does a battle at sea or without a
    // territory.
    if (m_nation >= kMainNations || territory == nullptr || territory->IsSeaTerritory()) return false;
    const int turn = CampaignServices::Characters().GetTurnNumber();
    // A gap of exactly kGeneralTurnGap turns is enough; one turn less is refused.
    if (turn - m_lastGeneralTurn < kGeneralTurnGap) return false;
    // Without units the ratio is not divided out: no generals let one through, any general is too
    // many.
    if (m_data.unitCount <= 0 ? m_data.generalCount > 0
                              : static_cast<float>(m_data.generalCount) / static_cast<float>(m_data.unitCount) > kMaxGeneralRatio)
        return false;
    // Only the decisive results bring a general, and a major defeat counts as much as a victory.
    if (result != BATTLE_MAJOR_VICTORY && result != BATTLE_MAJOR_DEFEAT && result != BATTLE_HEROIC_VICTORY) return false;

    // Each main nation has its own general unit, numbered in nation order from the base: nation 3
    // gets kGeneralUnitBase + 3.
    const int unitId = kGeneralUnitBase + m_nation;
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    // The general arrives as an army of a single unit. Without an army manager there is no army
    // and the placing is skipped.
    const std::shared_ptr<CMANArmy> army = armies ? armies->CreateArmy(m_nation, territory->GetId(), 1, &unitId, nullptr) : nullptr;
    if (army) {
        const vector3<float>* centre = territory->GetCenter3DLocation();
        if (!territory->AddArmy(army, centre ? *centre : vector3<float>{}, false)) {
            const CMANBaseUnit* first = army->GetUnit(0);
            ZR_LOG(LOG_LEVEL_NORMAL, "CMANFaction::GeneralsGeneratorAfterBattle", kNoPlaceLine,
                   first ? first->GetUnitId() : unitId);
            // An army the territory could not take is removed from the manager again; the local
            // shared pointer keeps it valid until this block ends.
            armies->DeleteArmyById(army->GetIdArmy());
        } else if (m_isLocalPlayer) {
            // News and advisor messages are for the local player only, and only once the general
            // has a place.
            ICampaignReports& reports = CampaignServices::Reports();
            reports.QueueNews(kNewsNewGeneral, m_nation, -1);
            reports.QueueAdvisorMessage(kAdvisorNewGeneral);
            reports.QueueAdvisorMessage(kAdvisorNewGeneralHint);
        }
    }
    territory->RebuildArmyIndex();
    // The turn is recorded once all the conditions have passed, even if no army could be placed,
    // so the gap starts anew either way.
    m_lastGeneralTurn = turn;
    return true;
}
