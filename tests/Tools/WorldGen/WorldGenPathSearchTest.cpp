// The campaign path search on the generated world: the lean walk that most searches take finds a
// route exactly when the search through the node table does, of the same length, and every route it
// gives is one the node table's rules allow (equally short routes may differ on ties), for every
// army kind the lean walk serves, from a sample of starts to a sample of goals.
#include <gtest/gtest.h>

#include <vector>

#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/PathManager.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;

class WorldGenPathSearch : public TurnsTest {};

TEST_F(WorldGenPathSearch, LeanWalkMatchesTheNodeTableOnTheGeneratedWorld) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    table->LoadTerritories();
    table->InitializeInitialArmies();
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    factions->RefreshAllFactions(true);
    AI::MANPathManager* paths = AI::MANPathManager::GetInstancePtr();
    paths->SetWorld(nullptr);

    struct Kind {
        const char* name;
        AI::PathFlags flags;
        int range;
    };
    const Kind kinds[] = {
        {"land", {}, 1},
        {"land, range 3", {}, 3},
        {"naval", {false, false, true, false, false}, 1},
        {"spy", {false, false, false, true, false}, 1},
        {"hero", {false, false, false, false, true}, 1},
        {"bomber", {true, false, false, false, false}, 1},
        {"air", {false, true, false, false, false}, 1},
    };
    int searches = 0, found = 0, longRoutes = 0;
    for (int start = 1; start <= 600; start += 3) {
        const C_MANTerritory* from = table->GetTerritPtr(start);
        ASSERT_NE(from, nullptr);
        // The owner of the start, and a nation that may stand in few of the territories on the way.
        const int nations[] = {from->GetOwner(), (from->GetOwner() + 5) % CMANFactionManager::kNationCount};
        for (int goal = 1 + start % 17; goal <= 600; goal += 17) {
            for (const Kind& kind : kinds) {
                for (int nation : nations) {
                    SCOPED_TRACE(testing::Message() << kind.name << " " << start << " -> " << goal << ", nation " << nation);
                    const bool lean = paths->CalculatePath(start, goal, nation, kind.flags, kind.range);
                    const std::vector<std::int32_t> leanRoute = paths->GetLastRoute();
                    const bool general = paths->CalculatePathGeneral(start, goal, nation, kind.flags, kind.range);
                    ASSERT_EQ(lean, general);
                    ASSERT_EQ(leanRoute.size(), paths->GetLastRoute().size());
                    if (lean) {
                        ASSERT_EQ(leanRoute.empty(), start == goal);
                        ASSERT_TRUE(paths->IsRouteAllowed(start, goal, nation, kind.flags, kind.range, leanRoute));
                        if (!leanRoute.empty()) {
                            ASSERT_TRUE(table->GetTerritPtr(start)->IsNeighbour(leanRoute.front()));
                        }
                        if (leanRoute.size() >= 2) {
                            // A shortest route's second step is two away from the start, and its
                            // last but one step is not the goal.
                            const std::vector<std::int32_t> skipped(leanRoute.begin() + 1, leanRoute.end());
                            const std::vector<std::int32_t> cut(leanRoute.begin(), leanRoute.end() - 1);
                            ASSERT_FALSE(paths->IsRouteAllowed(start, goal, nation, kind.flags, kind.range, skipped));
                            ASSERT_FALSE(paths->IsRouteAllowed(start, goal, nation, kind.flags, kind.range, cut));
                        }
                    }
                    // The same search again takes the same way.
                    ASSERT_EQ(paths->CalculatePath(start, goal, nation, kind.flags, kind.range), lean);
                    ASSERT_EQ(paths->GetLastRoute(), leanRoute);
                    ++searches;
                    found += lean ? 1 : 0;
                    longRoutes += leanRoute.size() >= 5 ? 1 : 0;
                }
            }
        }
    }
    // The sample has routes found and refused, and long routes where ties between equal ways abound.
    EXPECT_GT(found, searches / 10);
    EXPECT_LT(found, searches);
    EXPECT_GT(longRoutes, 1000);
}

}  // namespace
