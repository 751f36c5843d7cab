// Relations and attitudes: the state lists and tests, the attitude level, the diplomatic events
// and the attitude effect of a change of state.
#include <algorithm>
#include <cmath>

#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"
#include "Services/Log.h"

namespace {

bool InNationRange(int nation) { return nation >= 0 && nation < CMANFaction::kNationCount; }

// Takes a wide integer so that callers can add a change to an attitude without overflowing before
// the limits apply.
int ClampAttitude(long long value) {
    return static_cast<int>(std::clamp<long long>(value, CMANFaction::kAttitudeMin, CMANFaction::kAttitudeMax));
}

// Truncated towards zero and kept inside what an int holds before the clamp.
long long TruncatedSum(int attitude, double change) {
    const double sum = static_cast<double>(attitude) + change;
    // Written as a negated comparison so that a sum that is not a number is caught too and ends at
    // the lower limit. Truncation goes towards zero: 10 - 0.5 gives 9, and -10 + 0.5 gives -9.
    if (!(sum > -1e9)) return -1000000000LL;
    if (!(sum < 1e9)) return 1000000000LL;
    return static_cast<long long>(std::trunc(sum));
}

void TellNegotiation(int code) {
    // Without an open negotiation the reaction is dropped, not kept for later.
    if (CMANTreatyNegotiation::IsCreated()) CMANTreatyNegotiation::GetInstancePtr()->RequestReaction(code);
}

}  // namespace

int CMANFaction::AttitudeLevelOf(int attitude) {
    // Level 0 is the best and 4 the worst, with each threshold belonging to the better level: 50
    // is level 1, 49 is level 2, -75 is level 3 and -76 is level 4.
    if (attitude >= 125) return 0;
    if (attitude >= 50) return 1;
    if (attitude >= 0) return 2;
    if (attitude >= -75) return 3;
    return 4;
}

void CMANFaction::SetAttitudeLevel(int nation, int level) {
    FactionRelationship* r = GetRelation(nation);
    if (!r) return;
    // A lower number is a better attitude. The old level must be compared before it is
    // overwritten, and an unchanged level causes no reaction.
    if (level < r->zrStatus) TellNegotiation(CMANTreatyNegotiation::kReactionBetter);
    else if (level > r->zrStatus) TellNegotiation(CMANTreatyNegotiation::kReactionWorse);
    r->zrStatus = level;
}

void CMANFaction::RefreshAttitudeLevel(int nation) {
    FactionRelationship* r = GetRelation(nation);
    if (!r) return;
    if (r->attitude < 125) {
        SetAttitudeLevel(nation, AttitudeLevelOf(r->attitude));
        return;
    }
    // Level 0: a stored level below 0 is a saved oddity and counts as worse.
    if (r->zrStatus > 0) TellNegotiation(CMANTreatyNegotiation::kReactionBetter);
    else if (r->zrStatus < 0) TellNegotiation(CMANTreatyNegotiation::kReactionWorse);
    r->zrStatus = 0;
}

void CMANFaction::SetAttitudeTowards(int nation, int attitude) {
    FactionRelationship* r = GetRelation(nation);
    if (!r) return;
    r->attitude = ClampAttitude(attitude);
    // The methods here that write an attitude refresh the level right after, which keeps zrStatus
    // in step with it.
    RefreshAttitudeLevel(nation);
}

void CMANFaction::ApplyDiplomaticEvent(int kind, int nation, float amount) {
    FactionRelationship* r = GetRelation(nation);
    if (!r) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFaction::ApplyDiplomaticEvent", "Nacion fuera de rango: %d", nation);
        return;
    }
    // Only capped from above; a value that is no number counts as none.
    const double x = std::isnan(amount) ? 0.0 : static_cast<double>(std::min(amount, 10000.0f)) * 0.01;
    // The first three kinds and a broken agreement take fixed steps and ignore the amount. A gift
    // of 1000 adds 10 points and a trade of 1000 adds 5; the cap of 10000 limits one gift to 100.
    long long next = r->attitude;
    switch (kind) {
        case kEventBattle: next -= 1; break;
        case kEventSpyFailed: next -= 5; break;
        case kEventConquest: next -= 10; break;
        case kEventGift: next = TruncatedSum(r->attitude, x); break;
        case kEventTrade: next = TruncatedSum(r->attitude, x * 0.5); break;
        case kEventBrokenAgreement: next -= 25; break;
        default:
            ZR_LOG(LOG_LEVEL_ERROR, "CMANFaction::ApplyDiplomaticEvent", "Evento diplomatico desconocido: %d", kind);
            // Leaves before the write, so an unknown kind changes neither attitude nor level.
            return;
    }
    r->attitude = ClampAttitude(next);
    RefreshAttitudeLevel(nation);
}

void CMANFaction::SetFactionStatus(int nation, int status, bool breaking) {
    FactionRelationship* r = GetRelation(nation);
    if (!r) return;
    // Indexed by the new status. Breaking overrides the table with -75 whatever the status. A
    // status outside 0 to 3 is still stored, but moves the attitude only when breaking.
    static constexpr int kChange[4] = {60, 40, 30, -75};
    if (breaking || (status >= 0 && status <= 3)) {
        const int change = breaking ? -75 : kChange[status];
        r->attitude = ClampAttitude(static_cast<long long>(r->attitude) + change);
        RefreshAttitudeLevel(nation);
    }
    r->factionStatus = status;
}

// ---- State lists and tests

void CMANFaction::GetStatusList(int state, std::vector<int>& out) const {
    out.clear();
    // The own nation leads list 0 and is skipped in the loop, so it appears once. If nation 3 has
    // status 0 with 1 and 5, the list is 3, 1, 5. For state 2 its own record decides.
    if (state == 0) out.push_back(m_nation);
    for (int i = 0; i < kNationCount; ++i) {
        if (i == m_nation && state != 2) continue;
        if (m_relations[i].factionStatus == state) out.push_back(i);
    }
}

void CMANFaction::GetFactionStatus0List(std::vector<int>& out) const { GetStatusList(0, out); }
void CMANFaction::GetFactionStatus1List(std::vector<int>& out) const { GetStatusList(1, out); }
void CMANFaction::GetFactionStatus2List(std::vector<int>& out) const { GetStatusList(2, out); }
void CMANFaction::GetFactionStatus3List(std::vector<int>& out) const { GetStatusList(3, out); }

// The list tests without building the lists: the own id is in list 0 and list 2 (when its record
// says so), never in lists 1 and 3.
bool CMANFaction::IsFactionStatus0With(int nation) const {
    // The own id is compared first and needs no record; any other id is range-checked before it
    // indexes the array.
    return nation == m_nation || (InNationRange(nation) && m_relations[nation].factionStatus == 0);
}

bool CMANFaction::IsFactionStatus1With(int nation) const {
    return nation != m_nation && InNationRange(nation) && m_relations[nation].factionStatus == 1;
}

bool CMANFaction::IsFactionStatus2With(int nation) const {
    return InNationRange(nation) && m_relations[nation].factionStatus == 2;
}

bool CMANFaction::IsFactionStatus3With(int nation) const {
    return nation != m_nation && InNationRange(nation) && m_relations[nation].factionStatus == 3;
}

// The conquest event: the former owner towards the conqueror.
void CMANFactionManager::OnTerritoryConquered(int formerOwner, int conqueror) {
    if (formerOwner == conqueror || !InNationRange(conqueror)) return;
    // Only the former owner's attitude drops, by the fixed 10 points, so the amount of 0 plays no
    // part. A former owner without a faction is passed over.
    if (CMANFaction* former = GetFaction(formerOwner)) former->ApplyDiplomaticEvent(CMANFaction::kEventConquest, conqueror, 0.0f);
}
