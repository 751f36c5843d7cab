/*
 * Sorts a nation's unit models into shop categories and buys random units from them, for single
 * purchases and for whole computer armies. The free functions do the work on plain data; the
 * CMenuSingleCustomBattle3 methods wrap them, adding the log warning and the random generator. An
 * army starts from BuildCategoryLists, then alternates PickCategory and BuyRandomUnits until it is
 * full or a purchase fails.
 */
#include "Menus/SinglePlayer/UnitCategories.h"

#include <algorithm>

#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Menus/SinglePlayer/CustomBattle3.h"
#include "Services/Log.h"

namespace GameMenu {
namespace unitcategories {

// One model from each hundred between 0 and 699; BuildCategoryLists leaves them out of the shop.
bool IsCompanionModel(int model) {
    static constexpr int kCompanions[] = {68, 167, 267, 368, 468, 567, 667};
    return std::find(std::begin(kCompanions), std::end(kCompanions), model) != std::end(kCompanions);
}

// Returns 1 to 8, or -1 for a unit the shop does not offer. Category 0 does not come from here:
// BuildCategoryLists fills it with the hero.
int CategoryOf(const TF_RTSUnit& unit) {
    const int type = unit.idtipo;
    switch (unit.idclase) {
        case 0:  // infantry, without the crews that come with guns and vehicles
            return type == 7 || type == 9 ? -1 : 1;
        case 1:  // vehicles
            switch (type) {
                case 23: case 24: return 2;
                case 18: case 19: return 3;
                case 16: case 17: return 4;
                case 20: case 21: return 5;
                case 22: return 6;
                case 25: case 26: return 7;
                default: return -1;
            }
        case 2:  // aircraft, without the reconnaissance plane
            return type == 30 ? -1 : 8;
        default:
            return -1;
    }
}

// May be null for a number without a unit, so callers test the result.
const TF_RTSUnit* UnitRecord(int model) { return CFixedDataManager::GetInstancePtr()->GetUnitData(model); }

int UnitCost(int model) {
    const TF_RTSUnit* unit = UnitRecord(model);
    return unit ? unit->value : 0;
}

// Starts from empty lists and tries 99 numbers; nation 2 covers 200 to 298.
TListsBuilt BuildCategoryLists(int nation, TCategoryLists& lists) {
    lists.assign(kCategoryCount, std::vector<int>());
    TListsBuilt built;
    const int first = 100 * nation;
    // The last number of a nation's range is never a unit of its own.
    for (int model = first; model <= first + 98; ++model) {
        if (IsCompanionModel(model)) continue;
        const TF_RTSUnit* unit = UnitRecord(model);
        if (!unit) continue;
        const int category = CategoryOf(*unit);
        if (category < 0) continue;
        std::vector<int>& list = lists[std::size_t(category)];
        // A full list takes no more models. The category is noted once in built.cut, however many
        // models are dropped.
        if (int(list.size()) == kShopSlots) {
            if (std::find(built.cut.begin(), built.cut.end(), category) == built.cut.end())
                built.cut.push_back(category);
            continue;
        }
        list.push_back(model);
    }
    lists[0].push_back(HeroModel(nation));
    return built;
}

// Stops at the first drawn model that has no record or costs more than is left; it does not look
// for a cheaper one. The result holds the remaining budget and the number bought, which may be
// below count.
TPurchaseResult BuyRandomUnits(CRandomizer& generator, int nation, int budget, TPurchaseList& list, int count,
                               const std::vector<int>& models) {
    TPurchaseResult result{budget, 0};
    if (models.empty()) return result;
    while (result.added < count) {
        if (int(list.size()) >= kMaxUnits) break;
        // The remainder turns the random number into an index, 17 with five models giving 2. The
        // test for an empty list above prevents a division by zero.
        const int model = models[generator.Mix() % std::uint32_t(models.size())];
        const TF_RTSUnit* unit = UnitRecord(model);
        if (!unit || result.budget < unit->value) break;
        list.emplace_back(nation, model, 0);
        result.budget -= unit->value;
        ++result.added;
    }
    return result;
}

// Takes the category with the smallest (count + 1) * weight, so a low weight means more units.
// With weights 1 and 2 and the others far higher, the picks begin 1, 1, 2: the second is a tie at
// 2, which the lower number wins. The hero category 0 is not considered.
int PickCategory(const float weights[kCategoryCount], const int counts[kCategoryCount]) {
    int best = 1;
    float bestValue = float(counts[1] + 1) * weights[1];
    for (int category = 2; category < kCategoryCount; ++category) {
        const float value = float(counts[category] + 1) * weights[category];
        if (value < bestValue) {
            best = category;
            bestValue = value;
        }
    }
    return best;
}

}  // namespace unitcategories

using namespace unitcategories;

void CMenuSingleCustomBattle3::BuildCategoryLists(int nation, TCategoryLists& lists) {
    const TListsBuilt built = unitcategories::BuildCategoryLists(nation, lists);
    if (built.cut.empty() || m_warnedCut) return;
    // One warning round per screen object; later cuts, even for another nation, are not logged.
    m_warnedCut = true;
    for (int category : built.cut)
        ZR_LOG(LOG_LEVEL_WARNING, "CMenuSingleCustomBattle3::BuildCategoryLists",
               "Nation %d has more than %d models in category %d; the shop lists the first %d", nation, kShopSlots,
               category, kShopSlots);
}

std::pair<int, int> CMenuSingleCustomBattle3::BuyRandomUnits(int nation, int budget, TPurchaseList& list, int count,
                                                             int category, const TCategoryLists& lists) {
    // Returns before a generator is made, so a refused purchase uses up no seed.
    if (category < 0 || category >= int(lists.size()) || lists[std::size_t(category)].empty()) return {budget, 0};
    CRandomizer generator = NewPurchaseGenerator();
    const TPurchaseResult result =
        unitcategories::BuyRandomUnits(generator, nation, budget, list, count, lists[std::size_t(category)]);
    return {result.budget, result.added};
}

int CMenuSingleCustomBattle3::PickCategory(const float weights[kCategoryCount], const int counts[kCategoryCount]) {
    return unitcategories::PickCategory(weights, counts);
}

// A maximum of zero or less leaves the list as it was; otherwise its old contents are replaced.
void CMenuSingleCustomBattle3::BuildComputerArmy(int nation, int budget, TPurchaseList& list, int maximum) {
    if (maximum <= 0) return;
    TCategoryLists lists;
    BuildCategoryLists(nation, lists);
    list.clear();
    int counts[kCategoryCount] = {};
    const bool ownHeroBattle = C_Config::GetInstancePtr()->BattleGameMode() == RTSInfoToLoadManager::BATTLE_MODE_ALTERNATE &&
                               !m_setup.players.empty() && m_setup.players.front().faction == nation;
    // The hero counts towards the maximum. If it cannot be bought, the budget is unchanged and the
    // army goes on without it.
    if (!ownHeroBattle) budget = BuyRandomUnits(nation, budget, list, 1, ARMY_HERO, lists).first;
    while (int(list.size()) < maximum) {
        const int category = PickCategory(kWeights, counts);
        const std::pair<int, int> bought = BuyRandomUnits(nation, budget, list, 1, category, lists);
        // Each round adds a unit or ends the loop, so it cannot run forever. One failed purchase
        // is enough, even if another category were affordable.
        if (bought.second == 0) break;
        budget = bought.first;
        ++counts[category];
    }
}

// Without a seed, set or configured, each call returns a default generator.
CRandomizer CMenuSingleCustomBattle3::NewPurchaseGenerator() {
    if (!m_purchaseSeeded) {
        const std::int32_t configured = C_Config::GetInstancePtr()->TEST_PURCHASE_SEED;
        if (configured <= 0) return CRandomizer();
        SetPurchaseSeed(static_cast<std::uint32_t>(configured));
    }
    // Each purchase takes the next seed: from 5 they use 5, 6, 7, so they differ within a run
    // while the sequence can be repeated.
    const std::uint32_t seed = m_purchaseSeed++;
    return CRandomizer(seed, 0x9E3779B9u, 0x7F4A7C15u ^ seed);
}

}  // namespace GameMenu
