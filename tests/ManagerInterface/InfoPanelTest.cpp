// The info panel's push buttons: a press sinks a button, the action runs once it is down and the
// mouse button is up, and nothing reacts while a window is open.
#include <memory>

#include "Interface3D/Window3D.h"
#include "Manager/Interface/InfoPanel.h"
#include "Manager/Interface/InterfaceManager.h"
#include "ManagerInterface/ScreenTestSupport.h"

namespace {

using screentest::ScreenTest;

// Counts its calls instead of running a campaign handler.
class CountingHandler : public TInterfacePanelFunctor {
public:
    // The base gets null for both arguments because the overridden call uses neither. The counter
    // must outlive the handler.
    explicit CountingHandler(int* count) : TInterfacePanelFunctor(nullptr, nullptr), m_count(count) {}
    bool operator()() override {
        ++*m_count;
        return true;
    }

private:
    int* m_count;
};

class InfoPanelTest : public ScreenTest {
protected:
    // A failed ASSERT here returns from Build only; the test body still goes on with a half-built
    // panel.
    void Build(bool overlap = false) {
        // The first argument names a button to leave out, and -1 leaves out none.
        axis = screentest::CentreAxis(-1, overlap);
        ASSERT_TRUE(panel.Init(axis.get()));
        ASSERT_TRUE(panel.InitButtons());
        // This has to follow InitButtons, which installs handlers of its own. Each id gets its own
        // counter, so a wrong button firing shows up under its own number.
        for (int id = 0; id < CMANInfoPanel::kButtonCount; ++id) panel.SetHandler(id, new CountingHandler(&fired[id]));
        input.frameMs = 25;
    }
    // One frame with the left button as given.
    void Frame(bool pressed, bool held) {
        // Pressed is true only in the frame where the button goes down, held for as long as it
        // stays down. A click is therefore (true, true), then (false, true) while waiting, then
        // (false, false).
        input.pressed = pressed;
        input.held = held;
        panel.ProcessInput();
    }
    float Height(int id) const { return panel.GetButton(id)->position.y; }

    // Declared before the panel so that it is destroyed after it: the panel was given a plain
    // pointer to this object.
    std::unique_ptr<CDynamicObject> axis;
    CMANInfoPanel panel;
    int fired[CMANInfoPanel::kButtonCount] = {};
};

TEST_F(InfoPanelTest, NullPanelAndMissingButtonFailWithTheirLines) {
    EXPECT_FALSE(panel.Init(nullptr));
    EXPECT_EQ(log.Count("MAN Screen Interface Info Panel: Error. Null Dynamic interfaz parent object received"), 1u);
    auto missing = screentest::CentreAxis(7);
    ASSERT_TRUE(panel.Init(missing.get()));
    EXPECT_FALSE(panel.InitButtons());
    EXPECT_EQ(log.Count("MAN Screen Interface: Initializing error. Button dynamic object not found"), 1u);
    EXPECT_EQ(panel.GetButtonCount(), 7u);  // the buttons before it stay
    // The panel is a fixture member and outlives the local axis, so it is released while that axis
    // still exists.
    panel.Release();
    EXPECT_EQ(panel.GetButtonCount(), 0u);
    EXPECT_FALSE(panel.IsInitialised());
}

TEST_F(InfoPanelTest, AClickRunsItsActionOnceWhenTheButtonIsDown) {
    Build();
    AimAtButton(0);
    Frame(true, true);
    for (int i = 0; i < 4; ++i) Frame(false, true);  // held: 125 ms, down but waiting
    EXPECT_FLOAT_EQ(Height(0), -CMANInfoPanel::kPressDepth);
    EXPECT_EQ(fired[0], 0);
    // The button is already fully down, so the first frame with the mouse up is enough to run the
    // action.
    Frame(false, false);
    EXPECT_EQ(fired[0], 1);
    // Another 125 ms lets the button rise to 0 and would reveal a second run.
    for (int i = 0; i < 5; ++i) Frame(false, false);
    EXPECT_EQ(fired[0], 1);
    EXPECT_FLOAT_EQ(Height(0), 0.0f);
}

TEST_F(InfoPanelTest, WithoutFrameTimeAReleasedButtonFiresOnce) {
    Build();
    AimAtButton(2);
    Frame(true, true);
    // One long frame brings the total to 125 ms, enough to get the button down. The frames of 0 ms
    // after it leave no time to rise, so the button stays down with the mouse up, and only a
    // memory of having fired keeps the count at 1.
    input.frameMs = 100;
    Frame(false, false);
    input.frameMs = 0;
    for (int i = 0; i < 5; ++i) Frame(false, false);
    EXPECT_EQ(fired[2], 1);
}

TEST_F(InfoPanelTest, ThePictureButtonCannotBePressed) {
    Build();
    // Button 10 has a counting handler like the others, so a count of 0 means the press was
    // refused, not that there was nothing to run.
    AimAtButton(10);
    Frame(true, true);
    for (int i = 0; i < 5; ++i) Frame(false, false);
    EXPECT_FLOAT_EQ(Height(10), 0.0f);
    EXPECT_EQ(fired[10], 0);
}

TEST_F(InfoPanelTest, APressDraggedOffWaitsAndFiresOnceBackOverThePanel) {
    Build();
    AimAtButton(6);
    Frame(true, true);
    AimAway();
    // Six frames are 150 ms, longer than the 125 ms that sink a button in the click test, so a
    // button that kept moving would be at full depth here.
    for (int i = 0; i < 6; ++i) Frame(false, false);
    EXPECT_EQ(fired[6], 0);
    EXPECT_GT(Height(6), -CMANInfoPanel::kPressDepth);  // it stopped where it was
    AimAtButton(6);
    // 200 ms cover the rest of the way down, the action and the way back up.
    for (int i = 0; i < 8; ++i) Frame(false, false);
    EXPECT_EQ(fired[6], 1);
    EXPECT_FLOAT_EQ(Height(6), 0.0f);
}

TEST_F(InfoPanelTest, OverlappingButtonsGiveTheLowerId) {
    Build(true);
    AimAtButton(3, 0.05f);  // inside both 3 and 4
    T_Ray ray;
    ASSERT_TRUE(uInterface::PickRay(input.x, input.y, &ray));
    EXPECT_EQ(panel.FindButtonUnder(ray), 3);
    Frame(true, true);
    EXPECT_LT(Height(3), 0.0f);
    EXPECT_FLOAT_EQ(Height(4), 0.0f);
}

TEST_F(InfoPanelTest, HintsForTheEndTurnAndMapModeButtons) {
    Build();
    struct Case {
        int button;
        // -1 stands for no hint expected.
        int hint;
    } cases[] = {{6, 21022}, {10, 21011}, {11, 21011}, {12, 21011}, {0, -1}, {9, -1}};
    for (const Case& c : cases) {
        // Hints pile up across frames; with the list cleared and one frame run, exactly one entry
        // is due.
        windows.hints.clear();
        AimAtButton(c.button);
        Frame(false, false);
        if (c.hint < 0) {
            EXPECT_TRUE(windows.hints.empty()) << c.button;
        } else {
            ASSERT_EQ(windows.hints.size(), 1u) << c.button;
            EXPECT_EQ(windows.hints[0], std::make_pair(c.hint, 1)) << c.button;
        }
    }
}

TEST_F(InfoPanelTest, NothingReactsWhileAWindowIsOpen) {
    Build();
    MANInterfaceManager& manager = *MANInterfaceManager::GetInstancePtr();
    manager.SetActiveWindow(manager.AdoptWindow(std::make_unique<uInterface::Window3D>(nullptr, "")));
    ASSERT_TRUE(manager.HasActiveWindow());
    AimAtButton(6);
    Frame(true, true);
    for (int i = 0; i < 5; ++i) Frame(false, false);
    EXPECT_FLOAT_EQ(Height(6), 0.0f);
    EXPECT_EQ(fired[6], 0);
    EXPECT_TRUE(windows.hints.empty());
    // The manager is a singleton, so the open window would otherwise stay active and block the
    // panel in later tests.
    MANInterfaceManager::ReleaseInstance();
}

TEST_F(InfoPanelTest, ToolTipsNameTheButtonAndTheMapMode) {
    Build();
    EXPECT_EQ(panel.GetToolTipTextId(6), 10210);
    EXPECT_EQ(panel.GetToolTipTextId(0), 10213);
    EXPECT_EQ(panel.GetToolTipTextId(10), 10735);
    panel.SetFilterIcon(3);  // map mode 2
    // The filter icon is added to the button's first text: 10735 + 3 = 10738.
    EXPECT_EQ(panel.GetToolTipTextId(10), 10738);
    EXPECT_EQ(panel.GetToolTipTextId(13), -1);
    AimAtButton(11);
    // No frame is run between aiming and asking, so the tool tip must follow the mouse position by
    // itself.
    EXPECT_NE(panel.GetToolTipText(), nullptr);
    AimAway();
    EXPECT_EQ(panel.GetToolTipText(), nullptr);
}

TEST_F(InfoPanelTest, EveryButtonHasItsHandler) {
    auto centre = screentest::CentreAxis();
    // A panel without Build, which would have replaced the handlers this test counts. It is
    // declared after its axis and so destroyed first.
    CMANInfoPanel fresh;
    ASSERT_TRUE(fresh.Init(centre.get()));
    ASSERT_TRUE(fresh.InitButtons());
    EXPECT_EQ(fresh.GetButtonCount(), 13u);
    EXPECT_EQ(fresh.GetHandlerCount(), 13u);
    EXPECT_FLOAT_EQ(fresh.GetButton(5)->restHeight - fresh.GetButton(5)->pressedHeight, 0.015f);
}

}  // namespace
