// The nine shop categories of a nation's battle units and the weighted random army purchase the
// custom battle uses for the computer players and for the player's automatic purchase. The unit
// purchase screen owns the operations as members (they read its set-up record); these are the
// parts that need no screen.
#pragma once

#include <cstdint>
#include <vector>

#include "Rts/BattleInfoFile.h"

class CRandomizer;
struct TF_RTSUnit;

namespace GameMenu {

using TCategoryLists = std::vector<std::vector<int>>;
using TPurchaseList = std::vector<RTSInfoToLoadManager::T_UnitsInfo_Type>;

namespace unitcategories {

constexpr int kCategoryCount = 9;
// No purchase list grows past this through the purchase operations.
constexpr int kMaxUnits = 30;
// The shop shows at most this many models of a category.
constexpr int kShopSlots = 11;
// How strongly the automatic purchase avoids a category (lower is drawn more often); the hero
// category is never drawn by weight.
constexpr float kWeights[kCategoryCount] = {0.0f, 1.0f, 1.25f, 1.75f, 2.5f, 1.75f, 5.0f, 16.0f, 3.0f};

constexpr int HeroModel(int nation) { return 950 + nation; }
// The units the battle creates together with a hero; never sold on their own.
bool IsCompanionModel(int model);
// The category of a unit record, -1 when it fits none.
int CategoryOf(const TF_RTSUnit& unit);

// The unit record of a model; null when the table has none.
const TF_RTSUnit* UnitRecord(int model);
// The purchase price of a model (0 without a record).
int UnitCost(int model);
// One rank up costs this, one rank down refunds it.
constexpr int RankPrice(int cost) { return int(float(cost) * 0.25f); }
// What a unit at this rank has cost in all, and what removing or dismissing it gives back, on the
// custom battle's screen and the networked one alike. A refund of trunc((rank x 0.25 + 1) x cost)
// would give more than was paid (225 for a 150 unit of rank 2 that cost 224): ranks bought and
// sold again would make credits.
constexpr int PaidFor(int cost, int rank) { return cost + rank * RankPrice(cost); }

struct TListsBuilt {
    // Categories that held more models than the shop shows; they keep the first kShopSlots.
    std::vector<int> cut;
};
// Nine lists in ascending model order for the nation (models 100n .. 100n+98 that have a record,
// companions left out); list 0 is always the hero alone.
TListsBuilt BuildCategoryLists(int nation, TCategoryLists& lists);

struct TPurchaseResult {
    int budget = 0;
    int added = 0;
};
// At most count random models of one category list into the purchase list with one generator:
// each draw takes output mod size; the first draw dearer than the budget (or without a record)
// ends it, as does a full list.
TPurchaseResult BuyRandomUnits(CRandomizer& generator, int nation, int budget, TPurchaseList& list, int count,
                               const std::vector<int>& models);

// The category 1..8 with the smallest (count + 1) x weight; ties go to the lower category.
int PickCategory(const float weights[kCategoryCount], const int counts[kCategoryCount]);

}  // namespace unitcategories
}  // namespace GameMenu
