// The battle rules page of a lobby battle's host: the custom battle's first step with the same
// controls. Forward writes the rules and returns to the host's staging room; Back asks first and
// returns without writing, so that the next visit shows the configuration again.
#pragma once

#include "Menus/SinglePlayer/CustomBattle1.h"

namespace GameMenu {

class CMenuConfigureBattle : public CMenuSingleCustomBattle1 {
public:
    explicit CMenuConfigureBattle(IScreenManager* manager);

    bool OnEnter() override;
    void Update() override;
    void OnBack() override;
    // The question's first button.
    void OnConfirm() override;

    static constexpr const char* kName = "MultiConfigureBattle";
    static constexpr const char* kRoomName = "LobbyBattleHost";
    static constexpr TMapRulesRoad kRoad = {kName, 11532, kRoomName, kRoomName, CBattleMapList::kDefaultScrollLast,
                                            CBattleMapList::kScrollStep};
};

}  // namespace GameMenu
