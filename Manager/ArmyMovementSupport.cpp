/*
 * Keeps the one host pointer that order code reaches through Host, and answers path queries from
 * the shared path finder.
 */
#include "Manager/ArmyMovementSupport.h"

#include "Manager/MANArmy.h"
#include "Manager/PathManager.h"

namespace armymove {
namespace {

IMANArmyOrderHost g_nullHost;
IMANArmyOrderHost* g_host = &g_nullHost;

}  // namespace

IMANArmyOrderHost& Host() { return *g_host; }

// The pointer is borrowed, so a host must outlive its registration.
void SetHost(IMANArmyOrderHost* host) { g_host = host ? host : &g_nullHost; }

bool FindPath(const CMANArmy& army, int from, int target, std::vector<int>& path) {
    AI::MANPathManager* finder = AI::MANPathManager::GetInstancePtr();
    if (!finder->CalculatePath(from, target, army.GetNation(), AI::MANPathManager::FlagsOfArmy(army),
                               army.GetMovesPerTurn())) {
        return false;
    }
    // The route belongs to the finder, so its steps are copied out for the caller.
    const std::vector<std::int32_t>& route = finder->GetLastRoute();
    path.assign(route.begin(), route.end());
    return true;
}

}  // namespace armymove
