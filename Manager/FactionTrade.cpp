// What may be offered between two factions, the values and prices of treaty items, the strength
// that weighs proposals, and the trading choices of the computer factions.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/StrategicResources.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/TerritoryData.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

constexpr int kAtomicBombTechnology = 40;
// Returned as it is, without scaling by mood or strength.
constexpr float kAllianceVeto = -1000000.0f;
// Brings the FLT_MAX that StrengthRatio gives against an empty side down to a usable factor.
constexpr float kMaxStrengthRatio = 10.0f;

// Null until the manager exists, so callers test it before use.
CMANFactionManager* Factions() { return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr; }

// Dereferenced without a test, so the configuration must exist before any trading question is
// asked.
const C_Config& Config() { return *C_Config::GetInstancePtr(); }

C_MANTerritory* TerritoryOf(int id) {
    if (!CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

// The ratio of two strengths with an empty or negative second one guarded: a side with nothing
// is infinitely weaker unless both have nothing.
float StrengthRatio(float a, float b) {
    // An undefined strength counts as an even match. Otherwise 300 against 0 gives FLT_MAX, 0
    // against 0 gives 1 and 300 against 200 gives 1.5.
    if (std::isnan(a) || std::isnan(b)) return 1.0f;
    if (b <= 0.0f) return a > 0.0f ? FLT_MAX : 1.0f;
    return a / b;
}

}  // namespace

// ---- The faction's side

float CMANFaction::GetStrength() const {
    // One figure for everything a faction has: armies, territories, owned technologies and
    // credits. Negative credits lower it, so the sum can fall below zero, which StrengthRatio
    // allows for.
    float strength = 0.0f;
    for (const ArmyHandle& handle : m_armies)
        if (const auto army = handle.lock()) strength += army->GetPotencial(false);
    for (const C_MANTerritory* territory : m_territories)
        if (territory) strength += territory->GetTerritoryValue(m_nation, false);
    if (const CMANFactionManager* factions = Factions())
        for (int t = 0; t < kTechnologyCount; ++t)
            if (m_technologies[t]) strength += factions->GetTechnologyValue(t);
    return strength + m_data.credits;
}

int CMANFaction::GetWealthLevel() const {
    // The limits are exclusive: exactly 50000 credits is level 1 and exactly 10000 is level 0.
    if (m_data.credits > 50000.0f) return 2;
    if (m_data.credits > 10000.0f) return 1;
    return 0;
}

float CMANFaction::GetMoneyNeededFromOtherNations() const {
    // Without a resources object nothing is needed from others, here and for petroleum below.
    return m_strategicResources ? m_strategicResources->GetMoneyNeededFromOtherNations() : 0.0f;
}

std::int32_t CMANFaction::GetPetroleumNeededFromOtherNations() const {
    return m_strategicResources ? m_strategicResources->GetPetroleumNeededFromOtherNations() : 0;
}

// Decides whether this main nation wants a treaty of the given kind with another. The clause must
// first be possible at all; then strength ratio, attitude, nearness and current wars are weighed
// by kind. A kind without a case is never wanted.
bool CMANFaction::WantsDiplomaticAction(int nation, int kind) {
    CMANFactionManager* factions = Factions();
    if (!IsMainNation() || !factions) return false;
    const CMANFaction* other = factions->GetFaction(nation);
    if (!other || nation == m_nation) return false;
    // The other nation is passed as the giving side. The -1 fills the value, which the kinds
    // judged below do not use.
    if (!factions->CheckTreatyClause(nation, m_nation, kind, -1.0f)) return false;
    const float own = GetStrength();
    const float theirs = other->GetStrength();
    const float r = StrengthRatio(own, theirs);
    const int att = GetAttitudeTowards(nation);
    // Marks a local player who has outgrown the rest: if the other playable nations add up to 800,
    // a strength of 400 is enough.
    const bool big = other->IsLocalPlayer() && !m_defeated && theirs >= 0.5f * factions->GetPlayableStrengthWithoutPlayer();
    // Near means that one of this faction's armies stands in a territory bordering the other
    // nation. A shared border without an army there does not count.
    bool near = false;
    for (const ArmyHandle& handle : m_armies) {
        const auto army = handle.lock();
        const C_MANTerritory* here = army ? army->GetTerritory() : nullptr;
        for (int i = 0; here && !near && i < here->GetNumNeighbours(); ++i) {
            const C_MANTerritory* next = TerritoryOf(here->GetNeighbour(i));
            near = next && next->GetOwner() == nation;
        }
        if (near) break;
    }
    // Counts current enemies in an inclusive range of nations. A playable one counts until it is
    // defeated, a minor one while it still holds a territory.
    auto enemies = [&](int first, int last) {
        int count = 0;
        for (int n = first; n <= last; ++n) {
            const CMANFaction* f = factions->GetFaction(n);
            if (!f || !IsFactionStatus3With(n)) continue;
            if (n < kMainNations ? !f->IsDefeated() : f->GetTerritoryNumber() > 0) ++count;
        }
        return count;
    };
    const bool otherPlayable = nation < kMainNations;
    switch (kind) {
        case TreatyKind::kWarDeclaration:
            if (big) return true;
            // A minor neighbour is attacked only while no war with another minor nation is
            // running.
            if (!otherPlayable && near && enemies(kMainNations, kNobody - 1) == 0) return true;
            // Without a playable enemy, a strength lead of more than a fifth over a near nation is
            // enough.
            if (enemies(0, kMainNations - 1) == 0 && r > 1.2f && near) return true;
            return att <= -150;
        case TreatyKind::kPeaceDeclaration:
        case TreatyKind::kTruce: {
            if (big || att <= -100) return false;
            const bool truce = kind == TreatyKind::kTruce;
            // A truce is wanted earlier than peace: with 50 against 100 the ratio is 0.5, which
            // passes the truce limit of 0.55 but not the peace limit of 0.3.
            if (r < (truce ? 0.55f : 0.3f) && near) return true;
            // For a truce all enemies count and three are needed; for peace only the playable ones
            // count and two are enough.
            const int count = truce ? enemies(0, kNobody - 1) : enemies(0, kMainNations - 1);
            return theirs > own && count >= (truce ? 3 : 2) && Config().HISTORIC_RIGOR == 2 && near;
        }
        case TreatyKind::kNonUseAtomicBomb: return near && att <= 20;
        case TreatyKind::kGlobalAlliance: {
            if (!otherPlayable) return false;
            // Looks for a common enemy: a third playable nation at war with both sides.
            for (int n = 0; n < kMainNations; ++n) {
                if (n == m_nation || n == nation) continue;
                if (factions->HasFactionStatus3(n, m_nation) && factions->HasFactionStatus3(n, nation) && near) return true;
            }
            if (r < 0.3f && near) return true;
            return att >= 120;
        }
        case TreatyKind::kGlobalAllianceCancelation:
            // An alliance is dropped when the attitude has cooled to 50 or less, or when no enemy
            // is left and this side is more than twice as strong.
            if (att <= 50) return true;
            return enemies(0, kNobody - 1) == 0 && r > 2.0f;
        default:
            return false;
    }
}

// Returns at most one nation. The list is a member shared with GetTradePartners, so the next call
// of either method overwrites it; copy the result to keep it.
const std::vector<int>& CMANFaction::GetNationsToNegotiateDiplomaticTreaty(int kind, int& count) {
    m_negotiationPartners.clear();
    count = 0;
    CMANFactionManager* factions = Factions();
    if (kind < 0 || kind > TreatyKind::kLastKind || !factions) return m_negotiationPartners;
    std::vector<std::pair<float, int>> candidates;
    for (int n = 0; n < kNobody; ++n) {
        if (n == m_nation || !factions->GetFaction(n) || !WantsDiplomaticAction(n, kind)) continue;
        candidates.emplace_back(factions->GetTreatyAcceptance(n, m_nation, kind), n);
    }
    // Increasing value, equal values by nation id.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    if (!candidates.empty()) {
        // Only the first candidate is looked at. If a player controls it in a network game, the
        // result stays empty and the second is not tried.
        const int first = candidates.front().second;
        const ICampaignNetwork& network = CampaignServices::Network();
        if (!(network.IsActive() && network.IsNationControlledByPlayer(first))) m_negotiationPartners.push_back(first);
    }
    count = static_cast<int>(m_negotiationPartners.size());
    return m_negotiationPartners;
}

// Lists every nation able to give the clause, cheapest first, with the value in the sense
// CheckTreatyClause takes it. The result uses the same member list as
// GetNationsToNegotiateDiplomaticTreaty.
const std::vector<int>& CMANFaction::GetTradePartners(int kind, float value) {
    m_negotiationPartners.clear();
    CMANFactionManager* factions = Factions();
    if (kind < 0 || kind > TreatyKind::kLastKind || !factions) return m_negotiationPartners;
    std::vector<std::pair<float, int>> candidates;
    for (int n = 0; n < kNobody; ++n) {
        if (n == m_nation || !factions->GetFaction(n) || !factions->CheckTreatyClause(n, m_nation, kind, value)) continue;
        float price = 0.0f;
        switch (kind) {
            case TreatyKind::kCredit: price = factions->GetCreditValue(n, m_nation, value); break;
            case TreatyKind::kPetroleum:
            case TreatyKind::kRawMaterial: price = factions->GetRawMaterialPrice(n, m_nation, static_cast<int>(value), 1.0f); break;
            case TreatyKind::kTechnology: price = factions->GetTechnologyPrice(n, m_nation, static_cast<int>(value)); break;
            default: price = factions->GetMoneyValue(n, m_nation, value); break;
        }
        candidates.emplace_back(price, n);
    }
    // The nations were collected in ascending order and the sort is stable, so equal prices keep
    // the lower number first.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    const ICampaignNetwork& network = CampaignServices::Network();
    // Nations run by players are left out only in network games, and the price order of the rest
    // is kept.
    for (const auto& [price, n] : candidates)
        if (!(network.IsActive() && network.IsNationControlledByPlayer(n))) m_negotiationPartners.push_back(n);
    return m_negotiationPartners;
}

// Picks the territory to hand over. It looks first for one that yields the most plentiful raw
// material and has the most enemy neighbours, and falls back to the least valuable one. It returns
// -1 only if there is no territory.
int CMANFaction::GetTerritoryToGive() const {
    // The strict comparison keeps the lowest index on equal amounts.
    int best = 0;
    for (int r = 1; r < kRawMaterialCount; ++r)
        if (r != kRawMaterialPetroleum && m_rawMaterials[r] > m_rawMaterials[best]) best = r;
    // With one unit or less of the most plentiful material there is no surplus to give from, so
    // every territory qualifies.
    const bool anyTerritory = m_rawMaterials[best] <= 1;
    const CMANFactionManager* factions = Factions();
    const C_MANTerritory* chosen = nullptr;
    // Starts below zero so that a territory without enemy neighbours can be chosen as well.
    int mostEnemies = -1;
    for (const C_MANTerritory* territory : m_territories) {
        if (!territory) continue;
        const TF_MANTerritory* data = territory->GetData();
        if (!anyTerritory && (!data || data->rawMaterials[best] == 0)) continue;
        int enemies = 0;
        for (int i = 0; i < territory->GetNumNeighbours(); ++i) {
            const C_MANTerritory* next = TerritoryOf(territory->GetNeighbour(i));
            if (next && factions && factions->HasFactionStatus3(next->GetOwner(), m_nation)) ++enemies;
        }
        // The later one wins on equal counts.
        if (enemies >= mostEnemies) {
            mostEnemies = enemies;
            chosen = territory;
        }
    }
    if (chosen) return chosen->GetId();
    // Reached when no territory yields the chosen material, even though the faction has several
    // units of it.
    float lowest = 0.0f;
    for (const C_MANTerritory* territory : m_territories) {
        if (!territory) continue;
        const float value = territory->GetTerritoryValue(territory->GetOwner(), true);
        // The first territory is taken whatever its value; after that only a strictly lower value
        // replaces it.
        if (!chosen || value < lowest) {
            lowest = value;
            chosen = territory;
        }
    }
    return chosen ? chosen->GetId() : -1;
}

// ---- The manager's side

float CMANFactionManager::GetMood(int a, int b) const {
    const CMANFaction* fa = GetFaction(a);
    // Better feelings lower the multiplier: attitude 0 gives 1.5, 100 gives 1.0 and -100 gives
    // 2.0. A missing faction counts as attitude 0.
    return 1.5f - static_cast<float>(fa ? fa->GetAttitudeTowards(b) : 0) * 0.005f;
}

namespace {

// The diplomacy factor of a side plus one half; an empty slot counts as a new faction's.
float FactorOf(const CMANFactionManager& factions, int nation) {
    const CMANFaction* f = factions.GetFaction(nation);
    return f ? f->GetDiplomacyFactor(true) : 1.0f;
}

}  // namespace

// Tells whether a may give b a clause of this kind. For money and petroleum the value is an
// amount, for raw materials and technologies an index, and the remaining kinds ignore it.
bool CMANFactionManager::CheckTreatyClause(int a, int b, int kind, float value) const {
    const CMANFaction* fa = GetFaction(a);
    const CMANFaction* fb = GetFaction(b);
    if (!fa || !fb || a == b) return false;
    const C_Config& config = Config();
    const int rigor = config.HISTORIC_RIGOR;
    const bool bothPlayable = a < kMainNations && b < kMainNations;
    const bool neitherLocked = !fa->IsAwaitingWarEntry() && !fb->IsAwaitingWarEntry();
    // With rigor 0, a side still awaiting its entry into the war closes every kind that tests this
    // flag.
    const bool open = rigor != 0 || neitherLocked;
    // Kinds 7, 8 and 19: between two playable nations only with low rigor.
    const bool blocOpen = (rigor == 2 || !bothPlayable) && open;
    const bool atWar = fa->IsFactionStatus3With(b);
    const bool atPeace = fa->IsFactionStatus1With(b);
    // Finds a clause of the kind that b already receives from a, so a pair has no second loan or
    // credit running in the same direction.
    auto receivingItem = [&](int itemKind) {
        for (const TTreaty& t : fb->GetClausesInForce(a))
            if (t.kind == itemKind && t.receives) return true;
        return false;
    };
    switch (kind) {
        // Strictly more is required: with 500 credits an offer of 500 fails.
        case TreatyKind::kMoney: return fa->GetCredits() > value;
        case TreatyKind::kLoan: return fa->GetCredits() > value && !atWar && !receivingItem(TreatyKind::kLoan);
        case TreatyKind::kCredit: return fa->GetCredits() > value && atPeace && !receivingItem(TreatyKind::kCredit);
        case TreatyKind::kPetroleum: return config.USE_OF_OIL && value < static_cast<float>(fa->GetPetroleum());
        case TreatyKind::kRawMaterial: {
            const int r = static_cast<int>(value);
            // Petroleum is refused here because it has a treaty kind of its own.
            if (!config.USE_OF_RAW || r < 0 || r >= CMANFaction::kRawMaterialCount || r == CMANFaction::kRawMaterialPetroleum) return false;
            // A main nation must keep one unit, so it needs two; a minor nation may give its last.
            return fa->GetRawMaterialAmount(r) >= (fa->IsMainNation() ? 2 : 1) && !atWar;
        }
        case TreatyKind::kTechnology: {
            const int t = static_cast<int>(value);
            return config.TRADING_OF_TECH && fa->HasTechnology(t) && !fb->HasTechnology(t) && !atWar;
        }
        case TreatyKind::kWarDeclaration: return blocOpen && !atWar;
        case TreatyKind::kPeaceDeclaration: return blocOpen && atWar;
        // The giver has to keep at least one territory.
        case TreatyKind::kGrantTerritory: return open && bothPlayable && fa->GetTerritoryNumber() > 1;
        case TreatyKind::kTruce: return open && atWar && !fa->IsFactionStatus2With(b);
        case TreatyKind::kRightPass: return open && atPeace && fa->GetAttitudeTowards(b) >= 75 && !CheckTreatyWith(b, a);
        case TreatyKind::kNonAgression: return open && atPeace && !fa->HasTreatyOfKind14With(b);
        case TreatyKind::kNonUseAtomicBomb: return open && fa->HasTechnology(kAtomicBombTechnology) && !fb->GetAgreementFlag(a, 6);
        case TreatyKind::kGlobalAlliance: return blocOpen && atPeace && fa->GetAttitudeTowards(b) >= 75;
        case TreatyKind::kGlobalAllianceCancelation: return rigor == 2 && HasFactionStatus0(a, b);
        // Within an alliance the right of passage cannot be cancelled on its own.
        case TreatyKind::kRightPassCancelation: return open && CheckTreatyWith(a, b) && !HasFactionStatus0(a, b);
        default: return false;
    }
}

bool CMANFactionManager::CanOfferDiplomaticAction(int a, int b, int kind) const {
    switch (kind) {
        case TreatyKind::kMoney: case TreatyKind::kLoan: case TreatyKind::kCredit: case TreatyKind::kPetroleum:
            // Probes with an amount of 1, so the giver needs more than one credit or unit of
            // petroleum.
            return CheckTreatyClause(a, b, kind, 1.0f);
        case TreatyKind::kRawMaterial:
            // Here the value is an index, so one material that passes is enough to make the kind
            // available; technologies below work the same way.
            for (int r = 0; r < CMANFaction::kRawMaterialCount; ++r)
                if (CheckTreatyClause(a, b, kind, static_cast<float>(r))) return true;
            return false;
        case TreatyKind::kTechnology:
            for (int t = 0; t < CMANFaction::kTechnologyCount; ++t)
                if (CheckTreatyClause(a, b, kind, static_cast<float>(t))) return true;
            return false;
        case TreatyKind::kWarDeclaration: case TreatyKind::kPeaceDeclaration: case TreatyKind::kGrantTerritory:
        case TreatyKind::kTruce: case TreatyKind::kRightPass: case TreatyKind::kNonAgression:
        case TreatyKind::kNonUseAtomicBomb: case TreatyKind::kGlobalAlliance: case TreatyKind::kGlobalAllianceCancelation:
        case TreatyKind::kRightPassCancelation:
            return CheckTreatyClause(a, b, kind, -1.0f);
        default:
            return false;
    }
}

// Only the playable nations are counted; owners among the minor ones are left out.
int CMANFactionManager::CountTechnologyOwners(int technology) const {
    int count = 0;
    for (int n = 0; n < kMainNations; ++n)
        if (const CMANFaction* f = GetFaction(n); f && f->HasTechnology(technology)) ++count;
    return count;
}

float CMANFactionManager::GetPlayableStrengthWithoutPlayer() const {
    const int player = GetPlayerFactionIndex();
    float sum = 0.0f;
    // Includes the faction that asks, since only the player is left out.
    for (int n = 0; n < kMainNations; ++n)
        if (const CMANFaction* f = GetFaction(n); f && n != player) sum += f->GetStrength();
    return sum;
}

// Weighs how a sees a treaty with b: mood times strength ratio times b's diplomacy factor, scaled
// by the kind's base value. Mood 1.5, ratio 2 and factor 1 make a base of 3. Kinds that are not
// listed, or a missing side, give 0.
float CMANFactionManager::GetTreatyAcceptance(int a, int b, int kind) const {
    const CMANFaction* fa = GetFaction(a);
    const CMANFaction* fb = GetFaction(b);
    if (!fa || !fb) return 0.0f;
    float s = StrengthRatio(fa->GetStrength(), fb->GetStrength());
    // Also lifts a negative ratio to 0, so a side in deep debt does not turn the result negative.
    s = std::clamp(s, 0.0f, kMaxStrengthRatio);
    const float base = GetMood(a, b) * s * FactorOf(*this, b);
    // Multiplies only the kinds taken as lasting for a number of turns; peace and alliance are
    // valued once.
    const float turns = static_cast<float>(MANConst::TREATY_NUM_TURNS);
    switch (kind) {
        case TreatyKind::kPeaceDeclaration: return base * MANConst::BASEVALUE_PEACE_DECLARATION;
        case TreatyKind::kTruce: return turns * base * MANConst::BASEVALUE_TRUCE;
        case TreatyKind::kRightPass: return turns * base * MANConst::BASEVALUE_RIGHT_PASS;
        case TreatyKind::kNonAgression: return turns * base * MANConst::BASEVALUE_NON_AGRESSION;
        case TreatyKind::kNonUseAtomicBomb: return turns * base * MANConst::BASEVALUE_NON_USE_ATOMIC_BOMB;
        case TreatyKind::kGlobalAlliance: {
            // The vetoes protect playable nations only; a minor nation goes straight to the base
            // value.
            if (a < kMainNations) {
                // A side that already has three playable allies gets no further one.
                if (fb->GetPlayableAlliesCount() > 2) return kAllianceVeto;
                // An ally of one side at war with the other.
                for (int n = 0; n < kNobody; ++n) {
                    if (n == a || n == b) continue;
                    // Checked in both directions: an ally of a at war with b, or an ally of b at
                    // war with a.
                    if ((HasFactionStatus0(a, n) && HasFactionStatus3(n, b)) || (HasFactionStatus0(b, n) && HasFactionStatus3(n, a)))
                        return kAllianceVeto;
                }
            }
            return base * MANConst::BASEVALUE_GLOBAL_ALLIANCE;
        }
        default: return 0.0f;
    }
}

float CMANFactionManager::GetRawMaterialPrice(int a, int b, int resource, float quantity) const {
    const CMANFaction* fa = GetFaction(a);
    const CMANFaction* fb = GetFaction(b);
    if (!fb || resource < 0 || resource >= CMANFaction::kRawMaterialCount) return 0.0f;
    float mood = GetMood(a, b);
    // A minor or missing seller asks less: at attitude 0 the multiplier falls from 1.5 to 1.15.
    if (!fa || !fa->IsMainNation()) mood -= 0.35f;
    const float value = fb->GetRawMaterialValue(resource);
    if (resource == CMANFaction::kRawMaterialPetroleum) return value * FactorOf(*this, b) * mood;
    return value * FactorOf(*this, b) * quantity * mood;
}

float CMANFactionManager::GetTechnologyPrice(int a, int b, int technology) const {
    const CMANFaction* fb = GetFaction(b);
    // A technology the buyer already owns is worth nothing to it. A missing buyer is still priced,
    // with a diplomacy factor of 1.
    if (technology < 0 || technology >= CMANFaction::kTechnologyCount || (fb && fb->HasTechnology(technology))) return 0.0f;
    return FactorOf(*this, b) * GetTechnologyValue(technology) * GetMood(a, b);
}

float CMANFactionManager::GetLoanValue(int a, int b, float amount, float factor) const {
    // Each unit of the factor takes 2 percent off: an amount of 1000 with factor 5 counts as 900
    // before the diplomacy factor and the mood.
    return FactorOf(*this, b) * (amount - amount * factor * 0.02f) * GetMood(a, b);
}

float CMANFactionManager::GetMoneyValue(int a, int b, float amount) const { return FactorOf(*this, b) * amount * GetMood(a, b); }

float CMANFactionManager::GetCreditValue(int a, int b, float amount) const {
    // A credit weighs a thousandth of the same money given outright: with factor 1 and mood 1.5,
    // 5000 counts as 7.5 instead of 7500.
    return FactorOf(*this, b) * amount * 0.001f * GetMood(a, b);
}

float CMANFactionManager::GetTerritoryValue(int b, int territoryId) const {
    const C_MANTerritory* territory = TerritoryOf(territoryId);
    // The value is taken from the point of view of b, so b must be a valid nation even though its
    // faction is not looked up here.
    if (!territory || b < 0 || b >= kNationCount) return 0.0f;
    return territory->GetTerritoryValue(b, true);
}
