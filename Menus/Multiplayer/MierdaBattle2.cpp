/*
 * Runs the base's second step and, after each update, logs the budgets that differ from the last
 * value logged for their row.
 */
#include "Menus/Multiplayer/MierdaBattle2.h"

#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

CMenuMierdaBattle2::CMenuMierdaBattle2(IScreenManager* manager) : CMenuSingleCustomBattle2(manager, kRoad) {}

bool CMenuMierdaBattle2::Build() {
    m_loggedCredits.clear();
    return CMenuSingleCustomBattle2::Build();
}

void CMenuMierdaBattle2::Update() {
    CMenuSingleCustomBattle2::Update();
    const std::vector<TPlayerRow>& rows = GetRows();
    // New entries start at -1, so a first budget of 500 differs and is logged; the next update
    // with 500 logs nothing.
    m_loggedCredits.resize(rows.size(), -1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].credits) continue;
        const int credits = rows[i].credits->GetValue();
        if (credits == m_loggedCredits[i]) continue;
        m_loggedCredits[i] = credits;
        MenuLog("GameMenu::CMenuMierdaBattle2::Update", "Player %d has %d credits", int(i), credits);
    }
}

}  // namespace GameMenu
