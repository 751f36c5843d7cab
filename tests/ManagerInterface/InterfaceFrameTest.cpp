// The campaign interface's frame: the update that drops a hidden window, turns the battle request
// into the switch and answers a network player's battle windows left alone, the flat camera of
// the screen interface, the backdrop taken once per opening, the busy test and the window
// handlers that press, drag and release a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/PulsableIcon.h"
#include "InterfaceInputSupport.h"

namespace {

class InterfaceFrameTest : public mitest::ManagerFixture {};

TEST_F(InterfaceFrameTest, ANetworkPlayersBattleWindowLeftAloneIsAnsweredAfterTenSeconds) {
    struct Case {
        bool network;
        const char* window;
        const char* button;
        std::uint32_t elapsed;
        bool answered;
    };
    const Case cases[] = {
        {true, "AttackResolutionGround2Nations", "b_no", 10001, true},
        {true, "AttackResolutionNavalNNations", "b_no", 10000, false},
        {false, "AttackResolutionAir2Nations", "b_no", 60000, false},
        {true, "BattleStatisticsGround2Nations", "BS_ok", 10001, true},
        {true, "BattleStatisticsAirNNations", "BS_ok", 9000, false},
        {false, "BattleStatisticsNaval2Nations", "BS_ok", 60000, false},
        // Another window, or a battle window without its button, stays.
        {true, "Economy", "b_no", 60000, false},
        {true, "AttackResolutionGround2Nations", "b_yes", 60000, false},
    };
    for (const Case& c : cases) {
        uInterface::Window3D* window = AddWindow(c.window);
        AddWidget(window, c.button, -1.0f, 0.0f);
        services.network = c.network;
        manager.StampBattleWindow(5000u);
        services.clock = 5000u + c.elapsed;
        manager.Update();
        EXPECT_EQ(manager.GetActiveWindowPtr() != window, c.answered) << c.window << " after " << c.elapsed;
        EXPECT_EQ(window->GetState() == uInterface::WINDOW_STATE_CLOSING, c.answered) << c.window;
        manager.DestroyWindowByName(c.window);
    }
}

TEST_F(InterfaceFrameTest, TheUpdateDropsAHiddenActiveWindowAndSwitchesToTheBattleOnce) {
    uInterface::Window3D* window = AddWindow("w");
    manager.Update();
    EXPECT_EQ(manager.GetActiveWindowPtr(), window);
    window->SetVisible(false);
    manager.Update();
    EXPECT_FALSE(manager.HasActiveWindow());
    manager.SetBattleRequest(true);
    manager.Update();
    manager.Update();
    EXPECT_EQ(services.battles, 1);
    EXPECT_FALSE(manager.GetBattleRequest());
}

TEST_F(InterfaceFrameTest, AnyActiveWindowKeepsTheInterfaceBusy) {
    EXPECT_FALSE(manager.IsBusy());
    uInterface::Window3D* window = AddWindow("w");
    // The mouse far from the window changes nothing.
    Send(WM_MOUSEMOVE, At(window, 60.0f, 40.0f));
    EXPECT_TRUE(manager.IsBusy());
    manager.CloseCurrentWindow(false);
    EXPECT_FALSE(manager.IsBusy());
}

TEST_F(InterfaceFrameTest, TheFlatCamerasSecondScaleWidensOnlyOnWideScreens) {
    struct Case {
        int width, height;
        float second;
    };
    const Case cases[] = {{3072, 1024, 2.28f}, {1024, 768, 1.0f}, {1400, 1000, 1.0f}, {1920, 1080, 0.76f * 1920.0f / 1080.0f}};
    for (const Case& c : cases) {
        float first = 0.0f, second = 0.0f;
        MANInterfaceManager::GetFlatCameraScales(c.width, c.height, &first, &second);
        EXPECT_FLOAT_EQ(first, 0.76f) << c.width << "x" << c.height;
        EXPECT_NEAR(second, c.second, 1e-5f) << c.width << "x" << c.height;
    }
}

TEST_F(InterfaceFrameTest, TheFlatCameraIsPushedOnceAndTheSceneCameraComesBack) {
    korvex::ISceneManager* scene = GetSceneManager();
    C_Camera* sceneCamera = scene->GetCamera();
    manager.UpdateFlatCamera();
    manager.UpdateFlatCamera();
    C_Camera* flat = scene->GetCamera();
    ASSERT_NE(flat, sceneCamera);
    EXPECT_EQ(flat->GetKind(), CAMERA_KIND_FLAT);
    EXPECT_FLOAT_EQ(flat->GetFovX(), 0.76f);
    EXPECT_FLOAT_EQ(flat->GetFovY(), 1.0f);  // 1024 x 768
    EXPECT_EQ(flat->GetPosition(), sceneCamera->GetPosition());
    manager.RestoreSceneCamera();
    EXPECT_EQ(scene->GetCamera(), sceneCamera);
    manager.RestoreSceneCamera();
    EXPECT_EQ(scene->GetCamera(), sceneCamera);
}

TEST_F(InterfaceFrameTest, TheBackdropIsTakenOncePerOpening) {
    manager.Render();
    EXPECT_EQ(manager.GetBackdropCopies(), 0);
    uInterface::Window3D* window = AddWindow("w");
    window->SetState(uInterface::WINDOW_STATE_OPENING);
    manager.Render();
    EXPECT_EQ(manager.GetBackdropCopies(), 0);
    window->SetState(uInterface::WINDOW_STATE_OPEN);
    manager.Render();
    manager.Render();
    EXPECT_EQ(manager.GetBackdropCopies(), 1);
    window->SetState(uInterface::WINDOW_STATE_PUSHED_BACK);
    manager.Render();
    window->SetState(uInterface::WINDOW_STATE_OPEN);
    manager.Render();
    EXPECT_EQ(manager.GetBackdropCopies(), 2);
    // Another window made active between two frames, already open, is an opening too.
    uInterface::Window3D* other = AddWindow("other", 10.0f, -5.0f);
    ASSERT_EQ(other->GetState(), uInterface::WINDOW_STATE_OPEN);
    manager.Render();
    EXPECT_EQ(manager.GetBackdropCopies(), 3);
}

TEST_F(InterfaceFrameTest, APressOnTheTitleOfAWindowBehindBringsItForwardAndStartsItsDrag) {
    uInterface::Window3D* back = AddWindow("back", 10.0f, -5.0f, false);
    uInterface::Window3D* front = AddWindow("front");
    back->SetDepth(27.0f);
    back->Update();
    ASSERT_EQ(manager.GetActiveWindowPtr(), front);
    ASSERT_GE(back->GetTopEdge().size(), 2u);
    // The routing's record: the mouse on a tile of the back window's top edge.
    const vector3<float> title = back->GetTopEdge()[1].world + vector3<float>{0.1f, -0.1f, 0.0f};
    const auto send = [this](const vector3<float>& p) {
        int px = 0, py = 0;
        PixelOf(p, &px, &py);
        Send(WM_MOUSEMOVE, MAKELPARAM(static_cast<WORD>(px), static_cast<WORD>(py)));
    };
    send(title);
    manager.OnWindowPressed(back);
    EXPECT_TRUE(back->IsDragging());
    EXPECT_TRUE(back->IsPressed());
    EXPECT_EQ(manager.GetActiveWindowPtr(), back);
    // It comes forward to the front depth; the drag stays on its plane.
    Settle(back);
    ASSERT_EQ(back->GetDepth(), 25.0f);
    // The first step on the front plane takes the anchor there; each next one moves the window
    // by the mouse's way on its plane.
    const vector3<float> onTop = back->GetTopEdge()[1].world + vector3<float>{0.1f, -0.1f, 0.0f};
    const vector3<float> start = back->GetPosition3D();
    send(onTop);
    manager.DragStep(back);
    EXPECT_EQ(back->GetPosition3D(), start);
    send(onTop + vector3<float>{-1.0f, -1.0f, 0.0f});
    manager.DragStep(back);
    const vector3<float> moved = back->GetPosition3D() - start;
    EXPECT_NEAR(moved.x, -1.0f, 0.05f);
    EXPECT_NEAR(moved.y, -1.0f, 0.05f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
    manager.OnWindowReleased(back);
    EXPECT_FALSE(back->IsDragging());
    EXPECT_FALSE(back->IsPressed());
    EXPECT_EQ(back->GetDragAnchor(), (vector3<float>{0.0f, 0.0f, 0.0f}));
    // A press inside, off the title, starts no drag; null and other components do nothing.
    send(back->GetTopEdge()[1].world + vector3<float>{0.1f, -2.0f, 0.0f});
    manager.OnWindowPressed(back);
    EXPECT_FALSE(back->IsDragging());
    manager.OnWindowPressed(nullptr);
    manager.OnWindowReleased(nullptr);
    manager.DragStep(nullptr);
}

TEST_F(InterfaceFrameTest, TheCloseIconOfABattleWindowClosesItAndTheWindowUnderItComesBack) {
    uInterface::Window3D* under = AddWindow("under", 10.0f, -5.0f);
    uInterface::Window3D* window = AddWindow("AttackResolutionGround2Nations", -3.0f, 2.0f, false);
    manager.ActivateWindow("AttackResolutionGround2Nations", true);
    Settle(window);
    ASSERT_EQ(manager.GetWindowStack(), (std::vector<uInterface::Window3D*>{under}));
    auto* icon = new uInterface::PulsableIcon(window, "b_no", "", 1.0f, 1.0f);
    icon->SetPressed(true);
    manager.CloseBattleWindow(icon);
    EXPECT_EQ(window->GetState(), uInterface::WINDOW_STATE_CLOSING);
    EXPECT_EQ(manager.GetActiveWindowPtr(), under);
    EXPECT_TRUE(manager.GetWindowStack().empty());
    manager.CloseBattleWindow(nullptr);
    manager.CloseFromButton(nullptr);
    manager.OnCloseButton(nullptr);
}

// A dialog closed over a window gives that window back its input; and making the active window
// active again leaves it on show (hidden, it would let the clicks through to the globe).
TEST_F(InterfaceFrameTest, AWindowTakenBackFromTheStackTakesInputAndStaysOnShowWhenMadeActiveAgain) {
    uInterface::Window3D* under = AddWindow("under", 10.0f, -5.0f);
    uInterface::Window3D* dialog = AddWindow("dialog", -3.0f, 2.0f, false);
    manager.ActivateWindow("dialog", true);
    Settle(dialog);
    EXPECT_FALSE(under->IsEnabled()) << "a window under a dialog takes no input";
    manager.HideWindow(std::string("dialog"));
    ASSERT_EQ(manager.GetActiveWindowPtr(), under);
    EXPECT_TRUE(under->IsEnabled());
    manager.SetActiveWindow(under);
    EXPECT_EQ(manager.GetActiveWindowPtr(), under);
    EXPECT_TRUE(under->IsVisible());
    EXPECT_TRUE(under->IsEnabled());
}

TEST_F(InterfaceFrameTest, HandlersGivenNothingOrAnotherKindOfComponentDoNothing) {
    uInterface::Window3D* window = AddWindow("w");
    auto* plain = AddWidget(window, "plain", -1.0f, 0.0f);
    using Handler = void (MANInterfaceManager::*)(uInterface::Component*);
    const Handler handlers[] = {&MANInterfaceManager::OnWindowPressed, &MANInterfaceManager::OnWindowReleased,
                                &MANInterfaceManager::DragStep, &MANInterfaceManager::ClearTerritoryUnitQueue,
                                &MANInterfaceManager::ClearTechSelection, &MANInterfaceManager::OnRawListEvent};
    for (Handler handler : handlers) {
        (manager.*handler)(nullptr);
        (manager.*handler)(plain);
    }
    EXPECT_EQ(manager.GetActiveWindowPtr(), window);
    EXPECT_EQ(window->GetState(), uInterface::WINDOW_STATE_OPEN);
    EXPECT_FALSE(plain->IsPressed());
}

}  // namespace
