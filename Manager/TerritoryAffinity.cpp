// The affinity of a territory's population towards each nation, the turn rules that move it, and
// the insurrection that a negative affinity starts and that may give the territory back.
#include <algorithm>
#include <cmath>

#include "Comun/Randomizer.h"
#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/TerritoryData.h"
#include "Config/Config.h"

namespace {

constexpr int kUnitClassInfantry = 0;
constexpr int kUnitTypeGeneral = 11;
// Nations 0..6; after a revolt only these are passed on by number to CreateNeutralArmies.
constexpr int kPlayableNations = 7;
// The degree codes are read from the side that ApplyBattleAffinity calls first: 4, 6 and 12 are
// its victories, 8 and 10 its defeats.
constexpr int kDegreeMajorVictory = 4;
constexpr int kDegreeMinorVictory = 6;
constexpr int kDegreeMinorDefeat = 8;
constexpr int kDegreeMajorDefeat = 10;
constexpr int kDegreeHeroicVictory = 12;
// Both revolt limits are strict: the armies' potential must be below 450 and the affinity below
// -45, so -45 itself does not qualify.
constexpr float kRevoltPotentialLimit = 450.0f;
constexpr std::int32_t kRevoltAffinity = -45;

bool AffinityRuleOn() { return C_Config::GetInstancePtr()->USE_OF_AFFINITY; }
CMANFactionManager* Factions() { return CMANFactionManager::GetInstancePtr(); }
ICampaignTerritoryEvents& Events() { return CampaignServices::TerritoryEvents(); }
// The first test keeps a negative nation from ever matching, whatever the player index is.
bool IsLocalPlayer(std::int32_t nation) { return nation >= 0 && nation == Factions()->GetPlayerFactionIndex(); }
constexpr int kAdvisorLowAffinity = 21006;
constexpr int kAdvisorHighAffinity = 21008;
constexpr int kAdvisorHeroSurrounded = 21102;
constexpr int kReportInsurrection = 10620;
constexpr int kReportInsurrectionSuffix = 20642;
constexpr int kReportInsurrectionOver = 10622;
constexpr int kReportRevolt = 10627;
constexpr int kNewsRevolt = 26;
bool ValidNation(std::int32_t nation) { return nation >= 0 && nation < C_MANTerritory::kNationCount; }

// Null for an id outside 1..600 or while the globe does not exist, so neighbour loops must test
// the result.
C_MANTerritory* TerritoryById(std::int32_t id) {
    if (!TF_MANTerritory::IsValidId(id) || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

}  // namespace

std::int32_t C_MANTerritory::GetOwnerAffinity() const { return GetAffinity(m_owner); }

// A nation outside the table reads as 0, which counts as neutral: it neither starts an
// insurrection nor triggers advice.
std::int32_t C_MANTerritory::GetAffinity(std::int32_t nation) const {
    if (nation < 0 || nation >= static_cast<std::int32_t>(m_affinity.size())) return 0;
    return m_affinity[static_cast<std::size_t>(nation)];
}

// Does not mark a drop, unlike AddAffinity; a caller that lowers the owner's value this way sets
// m_affinityDropped itself.
void C_MANTerritory::SetAffinity(std::int32_t nation, std::int32_t value) {
    if (nation < 0 || nation >= static_cast<std::int32_t>(m_affinity.size())) return;
    m_affinity[static_cast<std::size_t>(nation)] = std::clamp(value, -kAffinityLimit, kAffinityLimit);
}

void C_MANTerritory::SetOwnerAffinity(float value) {
    SetAffinity(m_owner, static_cast<std::int32_t>(std::trunc(value)));
}

// The amount is cut towards zero before it is added, so 2.9 adds 2 and -0.9 changes nothing. Each
// rule calls this separately, so small amounts from several rules do not build up to a whole
// point.
void C_MANTerritory::AddAffinity(float amount, std::int32_t nation) {
    if (nation < 0 || nation >= static_cast<std::int32_t>(m_affinity.size())) return;
    // The sum is made in 64 bits so that a large amount cannot overflow before the clamp.
    const std::int64_t sum =
        static_cast<std::int64_t>(m_affinity[static_cast<std::size_t>(nation)]) + static_cast<std::int64_t>(std::trunc(amount));
    m_affinity[static_cast<std::size_t>(nation)] =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, -kAffinityLimit, kAffinityLimit));
    // Tests the uncut amount: even -0.4, which leaves the value as it was, marks a drop and costs
    // the owner the quiet-turn bonus in ApplyTurnAffinity.
    if (nation == m_owner && amount < 0.0f) m_affinityDropped = true;
}

void C_MANTerritory::AddOwnerAffinity(float amount) { AddAffinity(amount, m_owner); }

// Compares the tax rate with a tolerated rate t, which is 0.05 higher when the owner is the
// original nation. Each unit above t costs 300 times the multiplier, each unit below gains 150
// times. With a multiplier of 1, a rate 0.1 too high costs about 30 and one 0.1 below gains about
// 15.
void C_MANTerritory::ApplyTaxAffinity() {
    if (!AffinityRuleOn()) return;
    float t = MANConst::TAXES_FOR_AFFINITY;
    if (m_owner == GetOriginalNation()) t += 0.05f;
    if (m_taxRate > t) AddOwnerAffinity((m_taxRate - t) * MANConst::MULTIPLIFIER_FOR_TAXES * 1.5f * -200.0f);
    else if (t > m_taxRate) AddOwnerAffinity((t - m_taxRate) * MANConst::MULTIPLIFIER_FOR_TAXES * 0.75f * 200.0f);
}

// Adds up the potential of the owner's armies and of all others present, while the owner's special
// armies, generals and heroes apply their own bonuses during the walk. The balance of the two sums
// is applied last, so it acts on an affinity that already includes those bonuses.
void C_MANTerritory::ApplyTroopsAffinity() {
    if (!AffinityRuleOn()) return;
    float own = 0.0f;
    float foreign = 0.0f;
    // Walks a copy, so the loop stays valid if a call made inside it changes m_units.
    const auto armies = m_units;
    for (const auto& weak : armies) {
        const std::shared_ptr<CMANArmy> army = weak.lock();
        if (!army) continue;
        if (army->GetNation() != m_owner) {
            foreign += army->GetPotencial(0);
            continue;
        }
        own += army->GetPotencial(0);
        // Such an army gives its bonus once as a whole; its units are not checked for generals or
        // heroes.
        if (army->IsVorodan()) {
            ApplyVorodanArmyAffinity(m_owner);
            continue;
        }
        if (army->IsSpy() || army->IsAirArmy()) continue;
        for (const auto& unit : army->GetUnits()) {
            if (unit->GetUnitClass() != kUnitClassInfantry) continue;
            // A general is tested first, so a unit that is also a hero gets only the general's
            // bonus.
            if (unit->GetUnitType() == kUnitTypeGeneral) ApplyGeneralAffinity(unit.get(), m_owner);
            else if (unit->IsHero()) ApplyHeroAffinity(unit.get(), m_owner);
        }
    }
    if (foreign > own) {
        // With no own potential there is no ratio to divide by, so the affinity falls straight to
        // the lower limit. SetAffinity does not mark the drop, hence the next line.
        if (own == 0.0f) {
            SetAffinity(m_owner, -kAffinityLimit);
            m_affinityDropped = true;
        } else {
            // The loss grows with the ratio: foreign 300 against own 100 takes 3 times the
            // constant.
            AddOwnerAffinity(foreign / own * MANConst::DECR_POTENTIAL_EXT_TROOPS_FOR_AFFINITY * -1.0f);
        }
    } else if (own > MANConst::MIN_POTENTIAL_OWN_TROOPS_FOR_AFFINITY) {
        AddOwnerAffinity(own / MANConst::MIN_POTENTIAL_OWN_TROOPS_FOR_AFFINITY *
                         MANConst::INCR_POTENTIAL_OWN_TROOPS_FOR_AFFINITY);
    }
}

// Weighs hostile armies in neighbouring land territories against the armies here and in the
// owner's own neighbours. Only the excess over the limit counts: enemy 500, mine 200 and limit 100
// take 200 times the constant. Neighbours of other owners weigh on neither side.
void C_MANTerritory::ApplyBorderAffinity() {
    if (!AffinityRuleOn()) return;
    float mine = GetArmiesPotencial(true);
    float enemy = 0.0f;
    for (std::int32_t i = 0; i < GetNumNeighbours(); ++i) {
        C_MANTerritory* neighbour = TerritoryById(GetNeighbour(i));
        if (neighbour == nullptr || neighbour->IsSeaTerritory()) continue;
        if (Factions()->HasFactionStatus3(neighbour->GetOwner(), m_owner)) enemy += neighbour->GetArmiesPotencial(true);
        else if (neighbour->GetOwner() == m_owner) mine += neighbour->GetArmiesPotencial(true);
    }
    const float limit = MANConst::MAX_DIF_POTENTIAL_WITH_ENEMYTROOPS;
    if (enemy - mine > limit)
        AddOwnerAffinity((enemy - mine - limit) * MANConst::DECR_AFFINITY_ENEMYTROOPS_IN_BORDER * -1.0f);
}

void C_MANTerritory::ApplyCapitalProximityAffinity() {
    if (!AffinityRuleOn()) return;
    CMANFaction* faction = Factions()->GetFaction(m_owner);
    if (faction == nullptr) return;
    // Filled by the faction from its capital outwards, by territory id.
    const std::vector<float>& map = faction->GetTerritoryMap();
    const std::int32_t id = GetId();
    // An id past the end of the map, as with an empty map, leaves the affinity unchanged.
    if (id >= 0 && id < static_cast<std::int32_t>(map.size()))
        AddOwnerAffinity(map[static_cast<std::size_t>(id)]);
}

// Runs the turn's rules in a fixed order. They add to the same value, which is clamped after each
// step, so near the limits a different order can give a different result.
void C_MANTerritory::ApplyTurnAffinity() {
    if (!AffinityRuleOn() || m_data == nullptr || IsSeaTerritory()) return;
    ApplyTaxAffinity();
    ApplyTroopsAffinity();
    ApplyBorderAffinity();
    ApplyCapitalProximityAffinity();
    if (m_insurrection) AddOwnerAffinity(-MANConst::DEC_AFFINITY_INSURRECTION_OWNTERRIT);
    // Tested after all the rules. A negative affinity counts as a drop, so the bonus below is
    // skipped and the same constant is subtracted instead.
    if (GetOwnerAffinity() < 0) {
        m_affinityDropped = true;
        AddOwnerAffinity(-MANConst::INCR_AFFINITY_NOTHING_WRONG);
    }
    if (!m_affinityDropped) {
        // The quiet-turn bonus stops at 100; going higher takes one of the other rules.
        if (static_cast<float>(GetOwnerAffinity()) < 100.0f) AddOwnerAffinity(MANConst::INCR_AFFINITY_NOTHING_WRONG);
        m_affinityDropped = false;
    }
    // Comes last so that an insurrection starts or ends on the turn's final affinity.
    UpdateInsurrection();
}

void C_MANTerritory::ApplyBuildingAffinity(std::int32_t kind) {
    if (!AffinityRuleOn()) return;
    // With a constant of 1, a table cost of 1000 gives 2 points, while a cost of 250 gives 0.5,
    // which AddAffinity cuts to nothing.
    AddOwnerAffinity(GetBuildingTableCost(kind) * MANConst::INC_AFFINITY_BUILD_BUILDING * 0.002f);
}

void C_MANTerritory::ApplyCapitalLossAffinity() {
    if (AffinityRuleOn()) AddOwnerAffinity(-MANConst::DEC_AFFINITY_LOOSECAPITAL);
}

void C_MANTerritory::ApplyTerritoryGivenAffinity() {
    if (AffinityRuleOn()) AddOwnerAffinity(-MANConst::DEC_AFFINITY_GIVETERRITORY);
}

// Applies the result of a battle fought here to both nations and takes the capital from a loser
// whose capital this is. The degree is seen from one side: the local player if it took part,
// otherwise b.
void C_MANTerritory::ApplyBattleAffinity(std::int32_t a, std::int32_t b, std::int32_t degree) {
    if (!AffinityRuleOn()) return;
    // Set before the checks below, so a battle costs the quiet-turn bonus even in a network game
    // or with a degree that has no case.
    m_affinityDropped = true;
    const std::int32_t player = Factions()->GetPlayerFactionIndex();
    std::int32_t first = b;
    std::int32_t other = a;
    // Swaps only when a alone is the player; degree 8 with a as player therefore makes a the
    // loser.
    if (b != player && a == player) {
        first = a;
        other = b;
    }
    if (C_Config::GetInstancePtr()->NETCONNECT) return;
    std::int32_t loser = -1;
    switch (degree) {
        case kDegreeMajorVictory:
        case kDegreeMinorVictory:
        case kDegreeHeroicVictory:
            AddAffinity(MANConst::MOD_AFFINITY_BATTLE_WINNER, first);
            AddAffinity(MANConst::MOD_AFFINITY_BATTLE_LOOSER, other);
            loser = other;
            break;
        case kDegreeMinorDefeat:
        case kDegreeMajorDefeat:
            AddAffinity(MANConst::MOD_AFFINITY_BATTLE_LOOSER, first);
            AddAffinity(MANConst::MOD_AFFINITY_BATTLE_WINNER, other);
            loser = first;
            break;
        default:
            return;
    }
    const CMANFaction* lost = Factions()->GetFaction(loser);
    if (lost != nullptr && lost->GetCapital() == this) Factions()->LoseCapital(loser);
}

namespace {

// Experience 250 gives -2.5, cut to -2, so the level is 3; experience 0 gives level 1.
float LevelOf(const CMANBaseUnit* unit) {
    // 1 + whole hundreds of experience, as 1 - trunc(e * -0.01).
    return 1.0f - std::trunc(unit->GetExperience() * -0.01f);
}

}  // namespace

// The affinity goes to the territory's owner whatever nation is passed; nation only directs the
// morale. Morale receives the uncut amount, while the affinity loses its fraction.
void C_MANTerritory::ApplyHeroAffinity(CMANBaseUnit* unit, std::int32_t nation) {
    if (!AffinityRuleOn() || unit == nullptr) return;
    const float amount = LevelOf(unit) * MANConst::INCR_AFFINITY_HERO_IN_TERRIT;
    AddOwnerAffinity(amount);
    ApplyMoraleToArmies(amount, nation);
}

void C_MANTerritory::ApplyGeneralAffinity(CMANBaseUnit* unit, std::int32_t nation) {
    if (!AffinityRuleOn() || unit == nullptr) return;
    const float amount = LevelOf(unit) * MANConst::INCR_AFFINITY_GENERAL_IN_TERRIT;
    AddOwnerAffinity(amount);
    ApplyMoraleToArmies(amount, nation);
}

// Besides the bonus here, every neighbour with the same owner gains affinity, sea territories
// included.
void C_MANTerritory::ApplyVorodanArmyAffinity(std::int32_t nation) {
    if (!AffinityRuleOn()) return;
    AddOwnerAffinity(MANConst::INCR_AFFINITY_VORODAN_IN_TERRIT);
    ApplyMoraleToArmies(MANConst::INCR_AFFINITY_VORODAN_IN_TERRIT, nation);
    // Neighbours that are neither own, hostile nor unowned go uncounted, and a single one prevents
    // the message: with four neighbours, one own and three hostile sends it, but one own, two
    // hostile and one other does not.
    int friendly = 0;
    int hostile = 0;
    for (std::int32_t i = 0; i < GetNumNeighbours(); ++i) {
        C_MANTerritory* neighbour = TerritoryById(GetNeighbour(i));
        if (neighbour == nullptr) continue;
        if (neighbour->GetOwner() == m_owner) {
            neighbour->AddOwnerAffinity(MANConst::INCR_AFFINITY_VORODAN_IN_NEIGHBOUR_TERRIT);
            ++friendly;
        } else if (Factions()->HasFactionStatus3(m_owner, neighbour->GetOwner()) ||
                   neighbour->GetOwner() == C_MANTerritory::kNoOwner) {
            ++hostile;
        }
    }
    // The hero's land is down to a single friendly way out.
    if (friendly == 1 && friendly + hostile == GetNumNeighbours() && IsLocalPlayer(nation))
        Events().AddAdvisorMessage(kAdvisorHeroSurrounded, 0, 0, 2, -1);
}

// Brings the insurrection flag in line with the owner's affinity and tells the local player. The
// advice depends on the current value alone (1..19 low, 181..199 high) and so can repeat at each
// call; the reports are sent only when the flag changes.
void C_MANTerritory::UpdateInsurrection() {
    if (!AffinityRuleOn()) return;
    const bool player = IsLocalPlayer(m_owner);
    const int name = m_data ? m_data->idTxtName : -1;
    if (player) {
        const std::int32_t affinity = GetOwnerAffinity();
        if (affinity > 0 && affinity < 20) Events().AddAdvisorMessage(kAdvisorLowAffinity, 1, 1, 2, name);
        else if (affinity > 180 && affinity < 200) Events().AddAdvisorMessage(kAdvisorHighAffinity, 1, 1, 1, name);
    }
    // An affinity of exactly 0 ends an insurrection; it takes -1 to start one.
    if (GetOwnerAffinity() < 0) {
        if (!m_insurrection) {
            m_insurrection = true;
            if (player) Events().AddTerritoryReport(GetId(), kReportInsurrection, name, kReportInsurrectionSuffix);
        }
        return;
    }
    if (m_insurrection) {
        m_insurrection = false;
        if (player) Events().AddTerritoryReport(GetId(), kReportInsurrectionOver, name, -1);
    }
}

// The divisor shrinks in steps as the affinity falls: -46 gives 1 - trunc(-3.98) = 4, -97 gives 3
// and -200 gives 2.
std::int32_t C_MANTerritory::RevoltChanceDivisor(std::int32_t affinity) {
    const float a = static_cast<float>(affinity);
    return 1 - static_cast<std::int32_t>(std::trunc((a + 45.0f) * 3.0f / -155.0f - 4.0f));
}

// Decides what a running insurrection does: the territory returns to its original nation, or it
// only suffers uprising damage. Either needs an owner other than the original nation. A hostile
// land army or a population loss suspends both.
void C_MANTerritory::CheckInsurrectionOutcome() {
    if (!AffinityRuleOn() || m_data == nullptr) return;
    if (m_hostileLandArmy || m_populationLoss || !m_insurrection) return;
    const std::int32_t affinity = GetOwnerAffinity();
    const std::int32_t original = GetOriginalNation();
    if (affinity < kRevoltAffinity && m_owner != original && GetArmiesPotencial(false) < kRevoltPotentialLimit) {
        // The lower bound of 1 keeps the modulo below from dividing by zero.
        const std::uint32_t divisor = static_cast<std::uint32_t>(std::max(1, RevoltChanceDivisor(affinity)));
        // The owner's own generator: every peer draws the same.
        CMANFaction* faction = Factions()->GetFaction(m_owner);
        // A number is drawn only once the conditions above hold. They must come out alike on every
        // peer, or the generators fall out of step.
        const std::uint32_t draw = faction != nullptr ? faction->GetRandomizer().Mix() : GetGameRandomizer().Mix();
        if (draw % divisor != 0) {
            // Kept because SetOwner comes before the report, which is meant for the nation that
            // lost the territory.
            const std::int32_t previous = m_owner;
            CMANBattleManager::GetInstancePtr()->ApplyUprisingDamage(*this, true);
            // Every faction except the original nation's leaves before the owner changes and the
            // neutral armies are made.
            for (int nation = 0; nation < kNationCount; ++nation) {
                if (nation == original) continue;
                if (CMANFaction* other = Factions()->GetFaction(nation)) other->EvacuateTerritory(GetId());
            }
            if (ValidNation(original)) SetOwner(original, false);
            // An original nation outside 0..6 is passed as -1.
            CreateNeutralArmies(original >= 0 && original < kPlayableNations ? original : -1);
            if (IsLocalPlayer(previous)) {
                Events().AddTerritoryReport(GetId(), kReportRevolt, m_data->idTxtName, -1);
                Events().AddNews(kNewsRevolt, -1, -1);
            }
            // Leaves here so that the damage call below is not made as well.
            return;
        }
    }
    // Reached when a revolt condition or the draw failed. The affinity is tested again because the
    // flag can still be set after the value has risen to 0 or more.
    if (affinity < 0 && m_owner != original) CMANBattleManager::GetInstancePtr()->ApplyUprisingDamage(*this, false);
}
