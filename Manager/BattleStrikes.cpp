// Strikes, raids and uprisings: damage done straight to the campaign units of a territory's
// armies, without battle units. Every draw comes from the battle manager's generator and meets the
// units in one fixed order (armies by decreasing id, then their units by decreasing id), so the
// same campaign state draws the same numbers for the same units on every peer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "Manager/AdvisorManager.h"
#include "Manager/BattleManager.h"
#include "Manager/BattleApplication.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANBattle.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/TerritoryData.h"
#include "Services/Log.h"

namespace {

constexpr int kStrikeBuildingKinds = 16;  // headquarters and capital monuments (16..29) survive
constexpr int kAirfield = 11;
constexpr int kTextBuildingDestroyed = 20630;
constexpr int kTextAirfieldDestroyed = 20631;
constexpr int kBuildingNameText = 6250;

// The range test comes before the index, so any kind may be asked for; a null entry means the
// building does not stand.
bool HasBuilding(const C_MANTerritory& territory, int kind) {
    const auto& buildings = territory.GetBuildings();
    return kind >= 0 && static_cast<std::size_t>(kind) < buildings.size() && buildings[static_cast<std::size_t>(kind)] != nullptr;
}

// The owner learns of a lost building in the turn report, when a player controls the owner.
void AlertBuildingLost(const C_MANTerritory& territory, int kind) {
    const CMANFaction* owner = CMANFactionManager::GetInstancePtr()->GetFaction(territory.GetOwner());
    if (owner == nullptr || !owner->IsControledByOnePlayer()) return;
    const CTexto* texts = CTexto::GetInstancePtr();
    const TF_MANTerritory* data = territory.GetData();
    const std::string name = data != nullptr ? texts->GetText(data->idTxtName) : std::string();
    CMANAlert alert;
    if (kind == kAirfield) {
        alert.text = texts->FormatText(kTextAirfieldDestroyed, {name.c_str()});
    } else {
        // Building names lie in a row of texts indexed by kind: kind 3 reads text 6253.
        const std::string building = texts->GetText(kBuildingNameText + kind);
        alert.text = texts->FormatText(kTextBuildingDestroyed, {building.c_str(), name.c_str()});
    }
    CampaignServices::Alerts().AddAlert(alert);
}

// A share above the whole (a large table factor, many fighters) leaves the unit dead, never below
// nothing; a value that is no number leaves the unit as it was.
void Wound(CMANBaseUnit& unit, float life) {
    // This test has to come before the clamp: std::max(0.0f, NaN) returns 0, so a value that is no
    // number would kill the unit instead of leaving it alone.
    if (std::isnan(life)) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANBattleManager", "Damage that is no number ignored for unit %d", unit.GetObjectId());
        return;
    }
    unit.SetLife(std::max(0.0f, life));
}

// Gives one of modulus evenly spaced steps starting at 0: r = 7, modulus 5 and step 0.01 give
// 0.02. The modulus must not be zero.
float Share(std::uint32_t r, std::uint32_t modulus, float step) { return static_cast<float>(r % modulus) * step; }

}  // namespace

// ---- Target lists ---------------------------------------------------------------------------------

std::vector<CMANBaseUnit*> battlestrikes::CollectTargets(C_MANTerritory& territory,
                                                         const std::function<bool(const CMANArmy&)>& qualifies) {
    // A sorted copy: the territory's own order is not saved, so sorting it in place would let a
    // reloaded game walk its armies in another order than the game that was saved.
    auto armies = territory.GetTempUnits();
    // Armies gone from the game sort last; they give no targets.
    std::stable_sort(armies.begin(), armies.end(), [](const std::weak_ptr<CMANArmy>& a, const std::weak_ptr<CMANArmy>& b) {
        const auto left = a.lock();
        const auto right = b.lock();
        const int idA = left ? left->GetIdArmy() : -1;
        const int idB = right ? right->GetIdArmy() : -1;
        return idA > idB;
    });
    std::vector<CMANBaseUnit*> targets;
    for (const auto& weak : armies) {
        const std::shared_ptr<CMANArmy> army = weak.lock();
        if (!army || !qualifies(*army)) continue;
        // Marks where this army's units begin, so that the sort below orders only them and the
        // armies keep their own order. Sorting the whole list would mix units of different armies
        // and change which unit meets which draw.
        const std::size_t first = targets.size();
        // The list borrows the units from their armies, so it must not be used after an army or a
        // unit in it is gone.
        for (const auto& unit : army->GetUnits()) targets.push_back(unit.get());
        std::stable_sort(targets.begin() + static_cast<std::ptrdiff_t>(first), targets.end(),
                         [](const CMANBaseUnit* a, const CMANBaseUnit* b) { return a->GetObjectId() > b->GetObjectId(); });
    }
    return targets;
}

void battlestrikes::CountCrews(const C_MANTerritory& territory, std::int32_t& men, std::int32_t& vehicles,
                               std::int32_t& bombs) {
    // The counts are rebuilt from zero, so calling this again after damage replaces the old totals
    // rather than adding to them.
    men = vehicles = bombs = 0;
    for (const auto& weak : territory.GetTempUnits()) {
        const std::shared_ptr<CMANArmy> army = weak.lock();
        if (!army) continue;
        for (const auto& unit : army->GetUnits()) {
            const int type = unit->GetUnitType();
            // As the battle's initial totals count them.
            const auto c = static_cast<std::int32_t>(
                std::ceil(static_cast<double>(GetMaxDivision(type)) * static_cast<double>(unit->GetLife()) * 0.01));
            // Types outside these three ranges, such as 16, 17 and 27 to 39, enter none of the
            // counts. Rounding up keeps a weakened unit visible: a division of 50 at life 75 gives
            // 37.5 and counts as 38.
            if (type >= 0 && type <= 15) men += c;
            else if (type >= 18 && type <= 26) vehicles += c;
            else if (type >= 40 && type <= 42) bombs += c;
        }
    }
}

// ---- Special weapons ------------------------------------------------------------------------------

void CMANBattleManager::ApplySpecialWeapon(int weaponUnitType) {
    CMANBattle* battle = GetPendingBattle();
    if (battle == nullptr || battle->specialWeapon == 0 || battle->territory == nullptr) return;
    C_MANTerritory& territory = *battle->territory;
    const int owner = territory.GetOwner();
    // The owner's bomb armies are spared, while those of other nations stay in the list and lose
    // their bombs in the loop below.
    const std::vector<CMANBaseUnit*> targets = battlestrikes::CollectTargets(territory, [owner](const CMANArmy& army) {
        return !army.IsVorodan() && !army.IsSpy() && !(army.IsBombArmy() && army.GetNation() == owner);
    });
    for (CMANBaseUnit* unit : targets) {
        const int type = unit->GetUnitType();
        // Bombs are used up without a draw. Drawing before this test would shift the numbers of
        // every unit and building that follows.
        if (type >= MAN_TYPE_V1_BOMB && type <= MAN_TYPE_ATOMIC_BOMB) {
            unit->SetLife(0.0f);
            continue;
        }
        const std::uint32_t r = m_generator.Mix();
        const float life = unit->GetLife();
        // The loss is a share of the life that is left, not of full life: a V2 with r = 7 takes
        // 0.42, so a unit at life 50 drops to 29.
        Wound(*unit, life - battlestrikes::SpecialWeaponShare(weaponUnitType, r) * life);
    }

    // The draw is taken modulo p + 1, so a V1 destroys a building one time in three and a V2 one
    // time in two.
    const std::uint32_t p = weaponUnitType == MAN_TYPE_V1_BOMB ? 2u : 1u;
    for (int kind = 0; kind < kStrikeBuildingKinds; ++kind) {
        if (!HasBuilding(territory, kind)) continue;
        // A standing building takes a draw even under an atomic bomb, which destroys it whatever
        // the number; missing buildings take none.
        const std::uint32_t r = m_generator.Mix();
        if (weaponUnitType != MAN_TYPE_ATOMIC_BOMB && r % (p + 1u) != 0u) continue;
        territory.DestroyBuilding(kind);
        --battle->buildings;
        AlertBuildingLost(territory, kind);
        if (kind == kAirfield) territory.MoveUnitsToAirfieldOrDestroy();
    }

    // What follows, the affinity, population and diplomacy effects, belongs to special weapon 3
    // alone.
    if (battle->specialWeapon != 3) return;
    const float loser = MANConst::MORAL_DECREMENT_BATTLE_LOSER;
    for (int nation = 0; nation < 7; ++nation) {
        std::uint32_t r = m_generator.Mix();
        // Up to 5 points are taken off at random. If the constant were -1, r = 8 would give -10 -
        // 2 = -12 here, and the same draw would give -7 for a neighbour.
        territory.AddAffinity(loser * 10.0f - static_cast<float>(r % 6u), nation);
        for (int i = 0; i < territory.GetNumNeighbours(); ++i) {
            C_MANTerritory* neighbour = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territory.GetNeighbour(i));
            // Sea neighbours are passed over before the draw, so they do not advance the
            // generator.
            if (neighbour == nullptr || neighbour->IsSeaTerritory()) continue;
            r = m_generator.Mix();
            neighbour->AddAffinity(loser * 5.0f - static_cast<float>(r % 6u), nation);
        }
    }
    const std::uint32_t r = m_generator.Mix();
    // Maps the full 32-bit range to a factor from 0.85 to about 0.94; r = 2147483648 lies in the
    // middle and gives 0.895.
    const float a = static_cast<float>(static_cast<double>(r) / 4294967296.0) * 0.09f + 0.85f;
    territory.ShrinkPopulation(a);
    for (const auto& weak : territory.GetTempUnits()) {
        const std::shared_ptr<CMANArmy> army = weak.lock();
        if (!army || !army->IsBombArmy() || army->GetNation() == owner) continue;
        if (CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(army->GetNation()))
            faction->AddDiplomacyFactor(0.425f * faction->GetDiplomacyFactor(false));
        // Stops at the first foreign bomb army, so the diplomacy factor is raised at most once per
        // strike, however many such armies are present.
        break;
    }
}

// ---- Bombing raids --------------------------------------------------------------------------------

void CMANBattleManager::ApplyBombingRun() {
    CMANBattle* battle = GetPendingBattle();
    // A battle with a special weapon is refused here and one without is refused by
    // ApplySpecialWeapon, so a single battle never gets both kinds of damage.
    if (battle == nullptr || !battle->bombingRun || battle->specialWeapon != 0 || battle->territory == nullptr) return;
    C_MANTerritory& territory = *battle->territory;
    float P = 0.0f;
    bool bombers = false;
    int fighters = 0;
    for (const auto& [nation, unit] : battle->units) {
        if (std::find(battle->attackers.begin(), battle->attackers.end(), nation) == battle->attackers.end()) continue;
        const int type = unit->GetUnitType();
        if (type < MAN_TYPE_FIGHTER || type > MAN_TYPE_AERIAL_TRANSPORT) continue;
        // Every attacking aircraft type in the range adds its potential, so fighters and
        // transports flying along raise the raid's tier and its chance against buildings.
        P += unit->GetPotencial();
        if (type == MAN_TYPE_BOMBER_TACTICAL || type == MAN_TYPE_BOMBER_LEVEL) bombers = true;
        if (type == MAN_TYPE_FIGHTER) ++fighters;
    }
    // A raid of transports or other aircraft alone ends here, before any number is drawn.
    if (!bombers && fighters == 0) return;

    const std::vector<CMANBaseUnit*> targets = battlestrikes::CollectTargets(territory, [](const CMANArmy& army) {
        return !army.IsVorodan() && !army.IsSpy() && !army.IsAirArmy() && !army.IsBombArmy();
    });
    const int k = battlestrikes::RaidTier(P);
    for (CMANBaseUnit* unit : targets) {
        const int type = unit->GetUnitType();
        // Anti-aircraft units are neither hurt nor given a draw.
        if (type == MAN_TYPE_ANTIAIRCRAFT_STATIC || type == MAN_TYPE_ANTIAIRCRAFT_PROPELLED) continue;
        // Drawn before the branches on purpose of order: in a raid by fighters alone, a unit above
        // type 15 takes no damage but still uses up a number.
        const std::uint32_t r = m_generator.Mix();
        const float life = unit->GetLife();
        // Bombers take 5 to 8 percent of the remaining life per tier: tier 4 with r & 3 = 3 takes
        // 32 percent, from 50 to 34. Fighters alone take 0.2 to 0.23 percent each, so ten of them
        // with r & 3 = 0 bring 50 down to 49.
        if (bombers)
            Wound(*unit, life - (static_cast<float>(r & 3u) * 0.01f + 0.05f) * static_cast<float>(k) * life);
        else if (type >= 0 && type <= 15)
            Wound(*unit, life - (static_cast<float>(r & 3u) * 0.0001f + 0.002f) * static_cast<float>(fighters) * life);
    }
    // Recounted after the wounds and before the return below, so the battle's totals follow the
    // damage in both kinds of raid.
    battlestrikes::CountCrews(territory, battle->men, battle->vehicles, battle->bombs);
    if (!bombers) return;

    for (int kind = 0; kind < kStrikeBuildingKinds; ++kind) {
        if (!HasBuilding(territory, kind)) continue;
        const std::uint32_t r = m_generator.Mix();
        // One chance in four above a potential of 12000, otherwise one in nine. This limit is
        // separate from the tiers, whose highest starts above 11000.
        const bool destroyed = P > 12000.0f ? (r & 3u) == 0u : r % 9u == 0u;
        if (!destroyed) continue;
        AlertBuildingLost(territory, kind);
        if (kind == kAirfield) {
            // The owner's aircraft standing on the airfield are lost with it.
            for (const auto& weak : territory.GetTempUnits()) {
                const std::shared_ptr<CMANArmy> army = weak.lock();
                if (!army || !army->IsAirArmy() || army->GetNation() != territory.GetOwner()) continue;
                for (const auto& unit : army->GetUnits()) {
                    switch (unit->GetUnitType()) {
                        // Losses are booked as whole divisions, whatever life the unit had left.
                        case MAN_TYPE_BOMBER_LEVEL: battle->lostLevelBombers += GetMaxDivision(MAN_TYPE_BOMBER_LEVEL); break;
                        case MAN_TYPE_BOMBER_TACTICAL: battle->lostTacticalBombers += GetMaxDivision(MAN_TYPE_BOMBER_TACTICAL); break;
                        case MAN_TYPE_AERIAL_TRANSPORT: battle->lostAirTransports += GetMaxDivision(MAN_TYPE_AERIAL_TRANSPORT); break;
                        case MAN_TYPE_FIGHTER: battle->lostFighters += GetMaxDivision(MAN_TYPE_FIGHTER); break;
                        default: break;
                    }
                }
            }
        }
        territory.DestroyBuilding(kind);
        --battle->buildings;
    }
}

// The draw adds 0 to 0.04 to the weapon's base: 0.22 to 0.26 for a V1, 0.40 to 0.44 for a V2 and
// 0.80 to 0.84 for any other type.
float battlestrikes::SpecialWeaponShare(int weaponUnitType, std::uint32_t r) {
    const float f = weaponUnitType == MAN_TYPE_V1_BOMB ? 0.22f : (weaponUnitType == MAN_TYPE_V2_BOMB ? 0.4f : 0.8f);
    return Share(r, 5u, 0.01f) + f;
}

// The limits themselves belong to the lower tier: exactly 4000 gives 1 and exactly 11000 gives 3.
int battlestrikes::RaidTier(float potential) {
    if (potential > 11000.0f) return 4;
    if (potential > 7000.0f) return 3;
    if (potential > 4000.0f) return 2;
    return 1;
}

// ---- Uprisings ------------------------------------------------------------------------------------

void CMANBattleManager::ApplyUprisingDamage(C_MANTerritory& territory, bool revolution) {
    const float base = revolution ? MANConst::REVOLUTION_DAMAGE_BASE_FACTOR : MANConst::REVOLT_DAMAGE_BASE_FACTOR;
    const int home = territory.GetOriginalNation();
    // Armies of the territory's original nation are spared, whoever owns the territory now.
    const std::vector<CMANBaseUnit*> targets = battlestrikes::CollectTargets(territory, [home](const CMANArmy& army) {
        return !army.IsVorodan() && !army.IsSpy() && !army.IsBombArmy() && army.GetNation() != home;
    });
    for (CMANBaseUnit* unit : targets) {
        const std::uint32_t r = m_generator.Mix();
        const float life = unit->GetLife();
        // With a base of 0.1 and r = 9 the share is 0.1 + 0.03, so a unit at life 80 drops to
        // 69.6.
        Wound(*unit, life - life * (base + Share(r, 6u, 0.01f)));
    }
}
