// The second step of a battle hosted over a direct connection: the two players' nations, sides and
// budgets and the battle mode, as in the custom battle's second step but with the player count
// fixed at two. Forward writes "MainMenu\battleInfo.rts" and goes on to the purchase,
// "MierdaBattle3"; coming back from it releases that screen so that it reads the new file.
#pragma once

#include <vector>

#include "Menus/SinglePlayer/CustomBattle2.h"

namespace GameMenu {

class CMenuMierdaBattle2 : public CMenuSingleCustomBattle2 {
public:
    explicit CMenuMierdaBattle2(IScreenManager* manager);

    bool Build() override;
    // The base's update, then a log line for every budget that changed (the host's set-up is
    // followed in the log like the purchase that comes after it).
    void Update() override;

    bool IsSetupComplete() const { return IsSetupValid(); }
    void Forward() { GoToUnitPurchase(); }

    static constexpr const char* kName = "MierdaBattle2";
    static constexpr const char* kBackName = "MierdaBattle1";
    static constexpr const char* kNextName = "MierdaBattle3";
    static constexpr int kTitleTextId = 11540;
    static constexpr int kHostNameTextId = 11559;
    static constexpr int kPlayerNameTextId = 11565;
    static constexpr TSidesRoad kRoad = {kName, kTitleTextId, kBackName, kNextName, false, kHostNameTextId,
                                         kPlayerNameTextId, true, 0.02f, 0.51f, 0.11f};

private:
    std::vector<int> m_loggedCredits;
};

}  // namespace GameMenu
