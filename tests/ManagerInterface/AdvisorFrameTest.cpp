// The frame step tells the advisor whether the player is busy with a window or the units bar, and
// steps it only in the player's turn of a game that is not a network game.
#include <gtest/gtest.h>

#include "HandlerTestSupport.h"
#include "Manager/AdvisorTestSupport.h"
#include "Manager/Interface/UnitsBar.h"
#include "Manager/MANArmy.h"

namespace {

constexpr int kAdvisedPlayer = 1;

struct PointingShell : handlertest::RecordingShell {
    int GetMouseX() const override { return x; }
    int GetMouseY() const override { return y; }
    bool IsNetworkGame() const override { return network; }
    int x = 0, y = 0;
    bool network = false;
};

class AdvisorFrameTest : public handlertest::HandlerFixture {
protected:
    void SetUp() override {
        HandlerFixture::SetUp();
        MANInterfaceServices::Set(&pointer);
        MakeFactions({kAdvisedPlayer}, kAdvisedPlayer);
        CMANTurn::GetInstancePtr()->SetPlayerTurn(true);
        Manager().CreateBars();
        army = world.Army(kAdvisedPlayer, 10.0f, EMANArmyKind::Land, 3, 0);
    }
    void TearDown() override {
        MANInterfaceServices::Set(&shell);
        HandlerFixture::TearDown();
    }
    // The mouse in the middle of the units bar, or in the screen's bottom corner.
    void PointAtBar(bool onBar) {
        const C_Sprite2D& background = Manager().GetUnitsBar()->GetBackground(false);
        pointer.x = onBar ? background.GetPixelX() + background.GetPixelWidth() / 2 : 0;
        pointer.y = onBar ? background.GetPixelY() + background.GetPixelHeight() / 2 : 2000;
    }

    advisortest::FakeEnvironment env;
    PointingShell pointer;
    std::shared_ptr<CMANArmy> army;
    CAdvisor* advisor = nullptr;
};

TEST_F(AdvisorFrameTest, TheAdvisorWaitsWhileAWindowOrABarHasTheMouse) {
    struct Case {
        bool window, armyShown, onBar, network, playerTurn;
        bool busy, started;
    };
    const Case cases[] = {
        {false, false, false, false, true, false, true},
        {true, false, false, false, true, true, false},
        {false, true, true, false, true, true, false},
        {false, true, false, false, true, false, true},
        // The bar's place without an army shown is no bar.
        {false, false, true, false, true, false, true},
        // Outside the player's turn or in a network game the advisor is neither told nor stepped.
        {false, false, false, true, true, false, false},
        {false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // A new advisor's first message is due at once.
        CAdvisorManager::GetInstance().Init(kAdvisedPlayer, 0);
        advisor = CAdvisorManager::GetInstance().GetAdvisor(0);
        ASSERT_NE(advisor, nullptr);
        pointer.network = c.network;
        CMANTurn::GetInstancePtr()->SetPlayerTurn(c.playerTurn);
        Manager().ShowArmyInUnitsBar(c.armyShown ? army : nullptr);
        PointAtBar(c.onBar);
        uInterface::Window3D* window = c.window ? AddWindow("w") : nullptr;
        if (window) {
            window->Open();
            Manager().SetActiveWindow(window);
        }
        Manager().Update();
        EXPECT_EQ(advisor->IsInterfaceBusy(), c.busy) << &c - cases;
        EXPECT_EQ(advisor->GetState() == CAdvisor::STATE_TRANSITION, c.started) << &c - cases;
        if (window) Manager().DestroyWindowByName("w");
    }
}

}  // namespace
