// The networked battle set-up's first two steps in the screen table: the real screens, each on its
// own road beside the custom battle's.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Menus/Screens.h"
#include "ScreenManagerStub.h"

namespace multiplayersetupscreenstest {

// The creation callback hands over raw pointers, which this test collects and deletes at the end.
TEST(MultiplayerSetUpScreensTest, TheTableCreatesTheSetUpStepsUnderTheirNames) {
    menutest::StubScreenManager manager;
    std::vector<GameMenu::IScreen*> screens;
    GameMenu::CreateMenuScreens(&manager, [&screens](GameMenu::IScreen* s) { screens.push_back(s); });
    int found = 0;
    for (GameMenu::IScreen* screen : screens) {
        const std::string& name = screen->GetName();
        if (name == "MierdaBattle1") {
            // The cast checks the concrete class, since a plain named screen could carry the same
            // name.
            auto* step1 = dynamic_cast<GameMenu::CMenuSingleCustomBattle1*>(screen);
            EXPECT_NE(step1, nullptr);
            // The failure is already recorded; going on with the loop avoids the null pointer and
            // still reaches the deletes below.
            if (!step1) continue;
            EXPECT_STREQ(step1->GetRoad().backName, "Multiplayer");
            EXPECT_STREQ(step1->GetRoad().nextName, "MierdaBattle2");
            ++found;
        } else if (name == "MierdaBattle2") {
            auto* step2 = dynamic_cast<GameMenu::CMenuSingleCustomBattle2*>(screen);
            EXPECT_NE(step2, nullptr);
            if (!step2) continue;
            EXPECT_STREQ(step2->GetRoad().backName, "MierdaBattle1");
            EXPECT_STREQ(step2->GetRoad().nextName, "MierdaBattle3");
            ++found;
        } else if (name == "CustomBattle1") {
            // The same class as the first networked step, so only the road tells the two apart.
            auto* single = dynamic_cast<GameMenu::CMenuSingleCustomBattle1*>(screen);
            EXPECT_NE(single, nullptr);
            if (!single) continue;
            EXPECT_STREQ(single->GetRoad().nextName, "CustomBattle2");
        }
    }
    // The loop skips names it does not know, so without this count a missing step would go
    // unnoticed.
    EXPECT_EQ(found, 2);
    for (GameMenu::IScreen* screen : screens) delete screen;
}

}  // namespace multiplayersetupscreenstest
