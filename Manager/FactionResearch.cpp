// Research: the queue of technologies, the research points and spending of the turn, discoveries,
// automatic choice of the next technology, the Science window refresh, the start technologies and
// the network requests that change a nation's research.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TechnologyTable.h"
#include "Services/Log.h"

namespace {

// Stands in until a service is registered, so users of Research() can call through the reference
// without a null test.
ICampaignResearch g_nullResearch;
ICampaignResearch* g_research = nullptr;

constexpr int kJetTechnology = 32;
// CompleteResearchQueue spends this much per pass. The threshold below is one higher, so a head
// with 999999 points left is discovered at once, while one with 1000000 keeps 1 point and needs
// another pass.
constexpr std::int32_t kCompletePoints = 999999;
constexpr std::int32_t kCompleteThreshold = 1000000;
// Every text of a queue element carries this stored, never read, name.
constexpr const char* kElementName = "RawMaterial01";

// Null both without a manager and for a nation that has no faction, so callers test the result.
CMANFaction* FactionOfNation(int nation) {
    if (!CMANFactionManager::IsCreated()) return nullptr;
    return CMANFactionManager::GetInstancePtr()->GetFaction(nation);
}

// Queues the technology after every prerequisite that is neither owned nor queued, deepest first.
void QueueWithPrerequisites(CMANFaction& faction, int technology) {
    // ChooseNextTechnology answers kNone when nothing is left to study; that is a normal end and
    // is not logged.
    if (technology == MANTechnologies::kNone) return;
    const TF_MANTechnology* record = MANTechnologies::GetRecord(technology);
    if (record == nullptr) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::ResearchTechnology", "Tecnologia fuera de rango: %d", technology);
        return;
    }
    // A technology already owned or queued is passed over silently, so a repeated request changes
    // nothing.
    if (faction.HasTechnology(technology) || faction.IsInResearchQueue(technology)) return;
    // The queue is studied from its head, so prerequisites have to enter it first. A technology is
    // added only after its own recursion returns, which means the prerequisite table must hold no
    // cycle.
    for (std::int32_t prerequisite : MANTechnologies::GetPrerequisites(technology)) {
        // Asked anew for each prerequisite, since the recursion for an earlier one may just have
        // queued it.
        if (!faction.HasTechnology(prerequisite) && !faction.IsInResearchQueue(prerequisite))
            QueueWithPrerequisites(faction, prerequisite);
    }
    TechnologyElem elem;
    elem.textId = record->textId;
    elem.technology = record->id;
    // A placeholder: AddToResearchQueue works out the estimate from the points per turn.
    elem.turns = 0;
    std::snprintf(elem.name, sizeof elem.name, "%s", kElementName);
    elem.pointsLeft = record->cost;
    faction.AddToResearchQueue(elem);
}

// True from the given month onwards. For month 6 of 1941, May 1941 fails, June 1941 passes and
// January 1942 passes on the year alone.
bool DateFrom(const CMANFaction::TurnDate& date, int month, int year) {
    if (date.year != year) return date.year > year;
    return date.month >= month;
}

}  // namespace

// ---- Services -----------------------------------------------------------------------------------

ICampaignResearch& CampaignServices::Research() { return g_research ? *g_research : g_nullResearch; }
// The pointer is kept but never deleted here, so the service must outlive its registration. Null
// brings the null service back.
void CampaignServices::SetResearch(ICampaignResearch* service) { g_research = service; }

// ---- Points and spending ------------------------------------------------------------------------

void CMANFaction::UpdateResearchPoints() {
    std::int32_t points = 0;
    for (const C_MANTerritory* territory : m_territories) points += territory->GetResearchPoints();
    // Difficulty scales only the computer factions: from 30 points, difficulty 0 makes 15,
    // difficulty 1 makes 30 and difficulty 2 makes 45. The fraction is cut off before the minimum
    // applies, so even a faction without territories gets that minimum.
    if (!IsControledByOnePlayer()) {
        const int difficulty = CMANArmy::GetCampaignDifficulty();
        points = static_cast<std::int32_t>(static_cast<double>(difficulty + 1) * static_cast<double>(points) * 0.5);
        points = std::max(points, static_cast<std::int32_t>(kMinComputerResearchPoints));
    }
    m_researchPointsPerTurn = points;
}

// Answers what a rate would cost without applying it; SetResearchLevelRate is the method that
// changes the territories and books the spending.
float CMANFaction::CalculateResearchCostPerTurn(float rate) const {
    float cost = 0.0f;
    for (const C_MANTerritory* territory : m_territories) cost += territory->GetResearchCost(rate);
    return cost;
}

void CMANFaction::SetResearchLevelRate(float rate) {
    // std::clamp lets NaN through, because every comparison with it is false, so it is turned into
    // 0 first.
    if (std::isnan(rate)) rate = 0.0f;
    rate = std::clamp(rate, 0.0f, 1.0f);
    for (C_MANTerritory* territory : m_territories) territory->SetResearchRate(rate);
    m_researchLevelRate = rate;
    // Booked last, when the territories and the faction already carry the new rate.
    UpdateResearchCost();
}

// ---- The queue ----------------------------------------------------------------------------------

bool CMANFaction::IsInResearchQueue(int technology) const {
    return std::any_of(m_researchQueue.begin(), m_researchQueue.end(),
                       [technology](const TechnologyElem& elem) { return elem.technology == technology; });
}

// Works on its own copy of the element: the caller supplies the technology and the points left,
// and the turns are filled in here. An invalid or already queued technology is logged and leaves
// the queue and its totals untouched.
void CMANFaction::AddToResearchQueue(TechnologyElem elem) {
    if (!MANTechnologies::IsValidId(elem.technology) || IsInResearchQueue(elem.technology)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFaction::AddToResearchQueue", "Tecnologia no valida o ya en cola: %d", elem.technology);
        return;
    }
    m_queuedResearchCost += kResearchCostPerPoint * elem.pointsLeft;
    // Whole turns, rounded down: 250 points at 100 per turn give 2. With no points per turn there
    // is nothing to divide by, so the estimate is marked unknown.
    elem.turns = m_researchPointsPerTurn != 0 ? elem.pointsLeft / m_researchPointsPerTurn : kUnknownTurns;
    m_researchQueue.push_back(elem);
    m_queuedResearchTurns += elem.turns;
    // Points left over from an emptied queue go to the first technology queued afterwards. With a
    // carry of 40, a cost of 300 starts at 260, and clearing the carry keeps it from being used
    // twice.
    if (m_researchCarry != 0 && m_researchQueue.size() == 1) {
        m_researchQueue.front().pointsLeft -= m_researchCarry;
        m_researchCarry = 0;
    }
    UpdateScienceWindow();
    if (m_isLocalPlayer) {
        ICampaignResearch& research = CampaignServices::Research();
        research.PostAdvisorText(kResearchQueuedAdvice);
        // The warning comes with each addition that leaves eleven or more entries, unless the
        // choice is automatic.
        if (m_researchQueue.size() > 10 && !m_autoResearch) research.AddAdvisorMessage(kLongResearchQueueAdvice, 1);
    }
}

void CMANFaction::RemoveFromResearchQueue(int technology) {
    const auto at = std::find_if(m_researchQueue.begin(), m_researchQueue.end(),
                                 [technology](const TechnologyElem& elem) { return elem.technology == technology; });
    // An absent technology is no error: CancelResearch calls this for dependants that may never
    // have been queued.
    if (at == m_researchQueue.end()) return;
    if (at == m_researchQueue.begin()) {
        // The points already put into the head are not lost: the next one (or the carry) takes them.
        const std::int32_t invested = MANTechnologies::GetCost(technology) - at->pointsLeft;
        // With a cost of 500 and 180 points left, 320 were invested. A second entry with 400 left
        // drops to 80; one with 200 left drops to -120 and is discovered at the next research
        // step.
        if (m_researchQueue.size() < 2)
            m_researchCarry = invested;
        else
            m_researchQueue[1].pointsLeft -= invested;
    }
    // Both totals are reduced before the erase, which invalidates the iterator they read from.
    m_queuedResearchCost -= kResearchCostPerPoint * at->pointsLeft;
    m_queuedResearchTurns -= at->turns;
    m_researchQueue.erase(at);
    UpdateScienceWindow();
}

// Hands over a technology outright: prerequisites are not checked, and no discovery is reported. A
// queued entry for it is dropped so that it is not studied again.
void CMANFaction::GrantTechnology(int technology) {
    if (!MANTechnologies::IsValidId(technology)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFaction::GrantTechnology", "Tecnologia fuera de rango: %d", technology);
        return;
    }
    m_technologies[technology] = true;
    m_highestTechnologyLevel = std::max(m_highestTechnologyLevel, static_cast<std::int32_t>(MANTechnologies::GetLevel(technology)));
    const auto at = std::find_if(m_researchQueue.begin(), m_researchQueue.end(),
                                 [technology](const TechnologyElem& elem) { return elem.technology == technology; });
    if (at != m_researchQueue.end()) m_researchQueue.erase(at);
    UpdateScienceWindow();
}

void CMANFaction::UpdateResearchTurns() {
    // Without points the division is impossible, and the earlier estimates stay as they are.
    if (m_researchPointsPerTurn == 0) return;
    for (TechnologyElem& elem : m_researchQueue) elem.turns = elem.pointsLeft / m_researchPointsPerTurn;
}

std::int32_t CMANFaction::TurnsToResearch(std::int32_t pointsLeft, std::int32_t pointsPerTurn) {
    // Unlike the queue's own estimates, this one rounds up: 250 points at 100 per turn give (250 +
    // 99) / 100 = 3. Anything that one turn covers, including zero or negative points left, counts
    // as 1.
    if (pointsPerTurn <= 0) return kUnknownTurns;
    if (pointsLeft <= pointsPerTurn) return 1;
    // Widened: a cost near the top of the range must not wrap.
    const std::int64_t turns = (static_cast<std::int64_t>(pointsLeft) + pointsPerTurn - 1) / pointsPerTurn;
    return static_cast<std::int32_t>(std::min<std::int64_t>(turns, kUnknownTurns));
}

void CMANFaction::SumResearchTurns() {
    // Adds up the stored estimates without recomputing them, so UpdateResearchTurns has to run
    // first if the points have changed.
    std::int32_t sum = 0;
    for (const TechnologyElem& elem : m_researchQueue) sum += elem.turns;
    m_queuedResearchTurns = sum;
}

// ---- Automatic choice ---------------------------------------------------------------------------

int CMANFaction::ChooseNextTechnology() {
    std::vector<int> candidates;
    for (int id = 0; id < MANTechnologies::kCount; ++id) {
        if (m_technologies[id]) continue;
        bool ready = true;
        // A candidate needs all its prerequisites owned; being queued is not enough. A technology
        // without prerequisites is ready from the start.
        for (std::int32_t prerequisite : MANTechnologies::GetPrerequisites(id)) ready = ready && m_technologies[prerequisite];
        if (ready) candidates.push_back(id);
    }
    if (candidates.empty()) return MANTechnologies::kNone;

    // Allies (this faction first) research for everybody: leave them what they have or study.
    std::vector<const CMANFaction*> allies = {this};
    for (int nation : GetNationsInStatus(0)) {
        if (nation == m_nation) continue;
        if (const CMANFaction* ally = FactionOfNation(nation)) allies.push_back(ally);
    }
    // Remembers a ready technology that was struck out. If the allies cover everything that is
    // ready, the last one struck out is returned, so the faction still studies something.
    int lastRemoved = MANTechnologies::kNone;
    for (const CMANFaction* ally : allies) {
        for (auto it = candidates.begin(); it != candidates.end();) {
            if (ally->HasTechnology(*it) || ally->IsInResearchQueue(*it)) {
                lastRemoved = *it;
                it = candidates.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (candidates.empty()) return lastRemoved;

    // What the enemies already own comes first, once per enemy that owns it.
    std::vector<int> collected;
    // Repeats are kept on purpose, as they weight the draw. If two enemies own 5 and one owns 9,
    // the list holds 5 twice and 9 once, and 5 is drawn about two times in three.
    for (int nation : GetNationsInStatus(3)) {
        const CMANFaction* enemy = FactionOfNation(nation);
        if (enemy == nullptr || enemy == this) continue;
        for (int candidate : candidates) {
            if (enemy->HasTechnology(candidate)) collected.push_back(candidate);
        }
    }
    // In multiplayer no random number is drawn: the choice follows from the holdings and the order
    // of nations and candidates.
    if (IsMultiplayerActive()) return collected.empty() ? candidates.front() : collected.front();
    const std::uint32_t draw = m_randomizer.Mix();
    const std::vector<int>& pool = collected.empty() ? candidates : collected;
    // The pool cannot be empty here, because an empty candidate list returned earlier. A draw of
    // 17 over 5 entries picks index 2.
    return pool[draw % pool.size()];
}

// ---- The research step of the turn --------------------------------------------------------------

void CMANFaction::DiscoverHeadTechnology(std::int32_t rest) {
    // Copied out because pop_front below destroys the head while its technology is still needed.
    const int technology = m_researchQueue.front().technology;
    ICampaignResearch& research = CampaignServices::Research();
    if (m_isLocalPlayer) {
        research.AddDiscovery(technology);
        // The jet news only fits the nations that fielded jets.
        if (technology != kJetTechnology || m_nation == 0 || m_nation == 3 || m_nation == 4)
            research.QueueNews(MANTechnologies::GetDiscoveryNewsKind(technology), m_nation, -1);
    } else {
        char line[96];
        std::snprintf(line, sizeof line, "Nation %d discovered technology %d", m_nation, technology);
        research.AIDebugPrint(line);
    }
    m_highestTechnologyLevel = std::max(m_highestTechnologyLevel, static_cast<std::int32_t>(MANTechnologies::GetLevel(technology)));
    m_researchQueue.pop_front();
    if (MANTechnologies::IsValidId(technology)) m_technologies[technology] = true;

    // Rest is zero or negative here. With 30 points left and 50 spent, rest is -20 and 20 points
    // remain for the next technology.
    const std::int32_t surplus = -rest;
    // Nobody can take the surplus yet, so it waits in the carry until AddToResearchQueue meets an
    // empty queue.
    if (m_researchQueue.empty()) {
        m_researchCarry = surplus;
        return;
    }
    if (IsControledByOnePlayer()) {
        m_researchQueue.front().pointsLeft -= surplus;
    } else if (m_autoResearch) {
        // The new choice joins behind what is still queued; the surplus goes to the head, which
        // may be an older entry.
        QueueWithPrerequisites(*this, ChooseNextTechnology());
        m_researchQueue.front().pointsLeft -= surplus;
    }
}

void CMANFaction::AdvanceResearch() {
    // Refreshed first, so that the step spends what the territories yield now.
    UpdateResearchPoints();
    if (m_researchQueue.empty()) {
        // A player without automatic research has to choose personally; every other faction gets a
        // choice made here.
        if (IsControledByOnePlayer() && !m_autoResearch) return;
        // Choosing takes the turn: no points are spent on it yet.
        QueueWithPrerequisites(*this, ChooseNextTechnology());
        return;
    }
    // At 50 points per turn, 120 left become 70. Exactly 50 left give a rest of 0, which already
    // counts as discovered.
    const std::int32_t rest = m_researchQueue.front().pointsLeft - m_researchPointsPerTurn;
    if (rest >= 1)
        m_researchQueue.front().pointsLeft = rest;
    else
        DiscoverHeadTechnology(rest);
    // Runs after the spending, so the estimates reflect the head's new remainder or a new head.
    UpdateResearchTurns();
    UpdateScienceWindow();
}

void CMANFaction::CompleteResearchQueue() {
    UpdateResearchPoints();
    // Put back after the loop. Meanwhile AddToResearchQueue reads the raised value whenever a
    // discovery queues a further technology.
    const std::int32_t saved = m_researchPointsPerTurn;
    m_researchPointsPerTurn = kCompletePoints;
    // Each discovery owns one more technology, so this ends; the bound only guards the loop.
    for (int guard = 0; !m_researchQueue.empty() && guard < 100000; ++guard) {
        // Fetched again on each pass, because a discovery pops the element this reference points
        // to.
        TechnologyElem& head = m_researchQueue.front();
        if (head.pointsLeft >= kCompleteThreshold)
            head.pointsLeft -= kCompletePoints;
        else
            DiscoverHeadTechnology(head.pointsLeft - kCompletePoints);
    }
    m_researchPointsPerTurn = saved;
    UpdateScienceWindow();
}

void CMANFaction::UpdateScienceWindow() {
    UpdateResearchCost();
    RefreshScienceState();
}

void CMANFaction::UpdateScienceWindowAfterLoad() {
    // Booking the spending recomputes every total, and the turn's close leaves some of them apart
    // from what a recomputation gives (the units' total is cleared while their upkeep stays); a
    // load must give back what was saved, so only a stale spending is booked again.
    if (CurrentResearchCost() != m_data.researchCost) UpdateResearchCost();
    RefreshScienceState();
}

// Works out the spending without booking it: nothing is spent when the credits are used up or no
// technology is queued. UpdateScienceWindowAfterLoad compares the result exactly with the saved
// figure.
float CMANFaction::CurrentResearchCost() const {
    if (m_data.credits <= 0.0f) return 0.0f;
    float cost = 0.0f;
    if (!m_researchQueue.empty()) {
        for (const C_MANTerritory* territory : m_territories) cost += territory->GetCurrentResearchCost();
    }
    return cost;
}

void CMANFaction::RefreshScienceState() {
    if (!m_isLocalPlayer) return;
    ShowScienceWindow();
    // Testing the rate as well makes this happen once: the next refresh finds it at 0.
    // SetResearchLevelRate does not come back to this method, so there is no recursion.
    if (m_data.credits <= 0.0f && m_researchLevelRate != 0.0f) {
        // No money, no research: the rate drops to 0 everywhere the player can see it.
        SetResearchLevelRate(0.0f);
        ICampaignResearch& research = CampaignServices::Research();
        research.SendResearchLevelRate(m_nation, 0.0f);
        research.SetResearchRateControl(0);
    }
}

void CMANFaction::ShowScienceWindow() {
    if (!m_isLocalPlayer) return;
    std::int32_t icons[kTechnologyCount];
    // Icon values: 3 owned, 2 under study at the head, 1 waiting in the queue, 0 none of these.
    for (int id = 0; id < kTechnologyCount; ++id) icons[id] = m_technologies[id] ? 3 : 0;
    std::vector<std::int32_t> queue;
    queue.reserve(m_researchQueue.size());
    for (const TechnologyElem& elem : m_researchQueue) {
        queue.push_back(elem.technology);
        // The size is read after the push, so it is 1 only for the head.
        if (MANTechnologies::IsValidId(elem.technology)) icons[elem.technology] = queue.size() == 1 ? 2 : 1;
    }
    ICampaignResearch& research = CampaignServices::Research();
    // Both arrays are local and end with this method, so the service has to copy whatever it
    // keeps.
    research.RefreshScienceWindow(icons, kTechnologyCount, queue.data(), static_cast<int>(queue.size()), m_autoResearch);
}

void CMANFaction::GrantStartTechnologies(const TurnDate& date) {
    std::vector<int> granted;
    // The sets add up: March 1941 gives the first six, June 1941 adds three and December 1941 adds
    // three more. A date before 1940 gives nothing.
    if (date.year >= 1940) granted = {0, 1, 2, 3, 4, 6};
    if (DateFrom(date, 6, 1941)) granted.insert(granted.end(), {5, 7, 8});
    if (DateFrom(date, 12, 1941)) granted.insert(granted.end(), {9, 13, 12});
    for (int technology : granted) GrantTechnology(technology);
}

// ---- The manager's research operations ----------------------------------------------------------

void CMANFactionManager::ResearchTechnology(int nation, int technology) {
    CMANFaction* faction = GetFaction(nation);
    if (faction == nullptr) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::ResearchTechnology", "Nacion sin faccion: %d", nation);
        return;
    }
    QueueWithPrerequisites(*faction, technology);
}

void CMANFactionManager::CancelResearch(int nation, int technology) {
    CMANFaction* faction = GetFaction(nation);
    if (faction == nullptr || !MANTechnologies::IsValidId(technology)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::CancelResearch", "Nacion %d o tecnologia %d no valida", nation, technology);
        return;
    }
    // Removed before its dependants, so points invested in the head pass to the next entry. If
    // that is cancelled too, they move on again, and end in the carry when the queue runs empty.
    faction->RemoveFromResearchQueue(technology);
    // Follows the whole chain, queued or not, since a technology cannot be studied without its
    // prerequisite. It ends because prerequisites form no cycle.
    for (int dependant = 0; dependant < MANTechnologies::kCount; ++dependant) {
        if (MANTechnologies::IsPrerequisiteOf(technology, dependant)) CancelResearch(nation, dependant);
    }
}

const TF_MANTechnology* CMANFactionManager::GetTechnologyRecord(int technology) const {
    return MANTechnologies::GetRecord(technology);
}
const char* CMANFactionManager::GetTechnologyName(int technology) const { return MANTechnologies::GetName(technology); }
int CMANFactionManager::GetTechnologyLevel(int technology) const { return MANTechnologies::GetLevel(technology); }
int CMANFactionManager::GetTechnologyCost(int technology) const { return MANTechnologies::GetCost(technology); }

// Returns the count even when the list is null; a given list has its old contents replaced.
int CMANFactionManager::GetTechnologyPrerequisites(int technology, std::vector<int>* list) const {
    const auto prerequisites = MANTechnologies::GetPrerequisites(technology);
    if (list != nullptr) list->assign(prerequisites.begin(), prerequisites.end());
    return static_cast<int>(prerequisites.size());
}

void CMANFactionManager::GrantStartTechnologies(const CMANFaction::TurnDate& date) {
    for (CMANFaction* faction : m_factions) {
        if (faction) faction->GrantStartTechnologies(date);
    }
}

bool CMANFactionManager::OnNetSetResearchLevelRate(std::uint32_t peer, int nation, float rate) {
    // The range test comes first, so GetFaction is asked only about a valid nation number.
    if (nation < 0 || nation >= kNationCount || GetFaction(nation) == nullptr) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::OnNetSetResearchLevelRate", "Nacion fuera de rango: %d", nation);
        return false;
    }
    // A peer may change the research of the nation it plays and of no other.
    if (CampaignServices::Network().GetPeerNation(peer) != nation) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::OnNetSetResearchLevelRate", "El par %u no juega la nacion %d", peer, nation);
        return false;
    }
    // Written as a negated range so that NaN is refused too. A rate of 1.2 is rejected here, not
    // clamped as in SetResearchLevelRate.
    if (!(rate >= 0.0f && rate <= 1.0f)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::OnNetSetResearchLevelRate", "Ritmo de investigacion fuera de rango: %f",
               static_cast<double>(rate));
        return false;
    }
    GetFaction(nation)->SetResearchLevelRate(rate);
    return true;
}

// False means the request was refused before anything changed. True means it was passed on, even
// if the queue stays the same because the technology was already owned or queued.
bool CMANFactionManager::OnNetResearchTech(std::uint32_t peer, int nation, int technology, bool deleteTech) {
    if (nation < 0 || nation >= kNationCount || GetFaction(nation) == nullptr) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::OnNetResearchTech", "Nacion fuera de rango: %d", nation);
        return false;
    }
    if (CampaignServices::Network().GetPeerNation(peer) != nation) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::OnNetResearchTech", "El par %u no juega la nacion %d", peer, nation);
        return false;
    }
    if (!MANTechnologies::IsValidId(technology)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::OnNetResearchTech", "Tecnologia fuera de rango: %d", technology);
        return false;
    }
    if (deleteTech)
        CancelResearch(nation, technology);
    else
        ResearchTechnology(nation, technology);
    return true;
}
