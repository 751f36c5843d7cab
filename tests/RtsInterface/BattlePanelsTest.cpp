// The battle HUD's small panels against a fake clock and fake battle services: the speed buttons,
// their voices and the timer; the start button; the side-strength shares and bars; the minimap's
// mapping, clicks and icons; the vision cone's shape and clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/DynamicObject.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/Interface/Minimap.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/Interface/PotentialPanel.h"
#include "Rts/Interface/TimeControlPanel.h"
#include "Rts/Interface/VisionCone.h"
#include "Rts/ObjectManagerTestSupport.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Services/GameTimer.h"

namespace {

// What the panels ask of the battle control's services, recorded.
class PanelServicesRecorder : public IRTSControlServices {
public:
    void PlayVoice(int id) override { voices.push_back(id); }
    bool IsNetworkGame() override { return network; }
    void CameraLookAt(const vector3<float>& point) override { lookAt.push_back(point); }
    std::vector<int> voices;
    std::vector<vector3<float>> lookAt;
    bool network = false;
};

// Runs the panels on the object manager's fixture. Clock context, game speeds, pointer record and
// skip request are shared by the whole program, so they are set before each test and put back
// after it.
class BattlePanelsTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        ObjectManagerFixture::SetUp();
        C_RTSControl::SetServices(&services);
        InitGameTimer();
        // Several tests depend on the battle context: the speed button follows the clock and the
        // minimap takes orders in it, and not in the presentation context that some tests switch
        // to.
        SetTimeContext(TIME_CONTEXT_BATTLE);
        SetGameSpeed(1.0f);
        SetPausedGameSpeed(0.0f);
        BattlePointer() = T_BattlePointer{};
        C_RTSControl::GetInstancePtr()->ClearSkipRequest();
    }
    void TearDown() override {
        // The recorder is a member of this fixture, so the control must let go of it before the
        // fixture is destroyed.
        C_RTSControl::SetServices(nullptr);
        SetGameSpeed(1.0f);
        SetPausedGameSpeed(0.0f);
        BattlePointer() = T_BattlePointer{};
        C_RTSControl::GetInstancePtr()->ClearSkipRequest();
        ObjectManagerFixture::TearDown();
    }
    PanelServicesRecorder services;
};

// ---- Game-speed panel --------------------------------------------------------------------------

TEST_F(BattlePanelsTest, PauseThenHalfRemembersThenForgetsTheSpeed) {
    CRTSTimeControlPanel panel;
    ASSERT_TRUE(panel.Init(nullptr));
    SetGameSpeed(2.0f);
    // The second argument is the time of the press in milliseconds, passed in by the test so that
    // no real waiting is needed.
    panel.PressPiece(0, 1000);
    EXPECT_EQ(GetGameSpeed(), 0.0f);
    // Pausing stores the speed it interrupts, here 2.
    EXPECT_EQ(GetPausedGameSpeed(), 2.0f);
    EXPECT_EQ(panel.GetSelectedButton(), 0);
    // A second pause keeps the speed from before the first.
    panel.PressPiece(0, 1100);
    EXPECT_EQ(GetPausedGameSpeed(), 2.0f);
    panel.PressPiece(1, 1200);
    EXPECT_EQ(GetGameSpeed(), 0.5f);
    // Zero means that no speed is remembered. Choosing half speed ends the pause, so the old 2
    // must not come back later.
    EXPECT_EQ(GetPausedGameSpeed(), 0.0f);
    EXPECT_EQ(panel.GetSelectedButton(), 1);
}

TEST_F(BattlePanelsTest, TheButtonFollowsASpeedSetElsewhere) {
    // Speeds between the buttons' own values fall to a neighbour: anything listed between zero and
    // one gives button 1, 1.5 shares button 3 with 2, and 8 stays on the last button, 4.
    const struct {
        float speed;
        int button;
    } cases[] = {{0.0f, 0}, {0.25f, 1}, {0.5f, 1}, {1.0f, 2}, {1.5f, 3}, {2.0f, 3}, {4.0f, 4}, {8.0f, 4}};
    for (const auto& c : cases) EXPECT_EQ(CRTSTimeControlPanel::ButtonForSpeed(c.speed), c.button) << c.speed;
    CRTSTimeControlPanel panel;
    panel.Init(nullptr);
    SetGameSpeed(8.0f);
    // The speed was changed without a press, so the panel learns of it only when it follows the
    // clock.
    panel.FollowClock(0);
    EXPECT_EQ(panel.GetSelectedButton(), 4);
    // Outside the running battle the pushed button stays.
    SetTimeContext(TIME_CONTEXT_PRESENTATION2);
    SetGameSpeed(1.0f);
    panel.FollowClock(0);
    EXPECT_EQ(panel.GetSelectedButton(), 4);
}

TEST_F(BattlePanelsTest, ASpeedIsSpokenOnceAfterItsDelay) {
    CRTSTimeControlPanel panel;
    panel.Init(nullptr);
    panel.PressPiece(3, 1000);
    EXPECT_EQ(panel.GetPendingVoice(), 405);
    // The voice waits 750 milliseconds: pressed at 1000, it is still silent at 1749 and is spoken
    // at 1750.
    panel.PlayDueVoice(1749);
    EXPECT_TRUE(services.voices.empty());
    panel.PlayDueVoice(1750);
    EXPECT_EQ(services.voices, std::vector<int>{405});
    // Away and back to the same button: that voice was the last one, so it is not said twice.
    SetGameSpeed(3.0f);  // a speed without a voice of its own: button 3, nothing said
    panel.PressPiece(2, 2000);
    // Voice 404 is spoken here, which makes it the last one said, so 405 can wait again after the
    // next press.
    panel.PlayDueVoice(3000);
    panel.PressPiece(3, 3000);
    EXPECT_EQ(panel.GetPendingVoice(), 405);
    panel.PlayDueVoice(4000);
    EXPECT_EQ(services.voices, (std::vector<int>{405, 404, 405}));
    SetGameSpeed(3.0f);
    panel.PressPiece(4, 5000);
    SetGameSpeed(3.0f);
    // Following a speed that has no voice moves the button but does not cancel the voice already
    // waiting: 406, asked for at 5000, is still spoken at 9000.
    panel.FollowClock(5000);
    panel.PlayDueVoice(9000);
    EXPECT_EQ(services.voices.back(), 406);
}

TEST_F(BattlePanelsTest, NoSpeedVoiceInANetworkGameNorForAnOddSpeed) {
    CRTSTimeControlPanel panel;
    panel.Init(nullptr);
    services.network = true;
    panel.PressPiece(0, 100);
    // -1 means that no voice is waiting.
    EXPECT_EQ(panel.GetPendingVoice(), -1);
    services.network = false;
    // Speed 3 has a button but no voice, so it moves the selection and leaves nothing to say even
    // outside a network game.
    SetGameSpeed(3.0f);
    panel.FollowClock(200);
    EXPECT_EQ(panel.GetSelectedButton(), 3);
    EXPECT_EQ(panel.GetPendingVoice(), -1);
}

TEST_F(BattlePanelsTest, TheTimerAndDisabledButtonsChangeNoSpeed) {
    CRTSTimeControlPanel panel;
    panel.Init(nullptr);
    // The timer is a piece of the same model and can be pressed like a button, but it stands for
    // no speed; button 2, the one for normal speed, stays pushed.
    panel.PressPiece(CRTSTimeControlPanel::kTimerPiece, 100);
    EXPECT_EQ(GetGameSpeed(), 1.0f);
    EXPECT_EQ(panel.GetSelectedButton(), 2);
    panel.DisableSpeedControl();
    EXPECT_FALSE(panel.HasSpeedControl());
    // While the control is disabled a press is ignored, not kept for later: the speed is still 1
    // until the press that follows the enabling.
    panel.PressPiece(0, 200);
    EXPECT_EQ(GetGameSpeed(), 1.0f);
    panel.EnableSpeedControl();
    panel.PressPiece(0, 300);
    EXPECT_EQ(GetGameSpeed(), 0.0f);
}

TEST_F(BattlePanelsTest, TheTimerTextIsBounded) {
    const struct {
        // Milliseconds are cut down to whole seconds, not rounded: 299999 gives 299, which is 4
        // minutes and 59 seconds. Negative and NaN times count as zero, and huge ones stop at 99 *
        // 60 + 59 = 5999, so the text always has five characters.
        float ms;
        const char* text;
        int seconds;
    } cases[] = {{-5000.0f, "00:00", 0}, {0.0f, "00:00", 0},        {999.0f, "00:00", 0},
                 {299999.0f, "04:59", 299}, {1800000.0f, "30:00", 1800}, {1.0e12f, "99:59", 5999},
                 {NAN, "00:00", 0}};
    for (const auto& c : cases) {
        char text[10];
        // Starts at a value that no case expects, so a call that fails to write it is noticed.
        int seconds = -1;
        CRTSTimeControlPanel::FormatTimer(c.ms, text, &seconds);
        EXPECT_STREQ(text, c.text) << c.ms;
        EXPECT_EQ(seconds, c.seconds) << c.ms;
    }
}

TEST_F(BattlePanelsTest, TheFiveMinuteWarningPlaysOnceAndRearms) {
    // The voice depends on the player's own army, so one must exist and be chosen before the timer
    // runs. This one is a defender and hears 401.
    manager->NewArmy(0, true, 0);
    manager->SetPlayerArmy(0);
    CRTSTimeControlPanel panel;
    panel.Init(nullptr);
    // 299000 is the first value below the five minutes, 300000, and speaks; the lower 298000 must
    // stay silent.
    panel.UpdateTimer(299000.0f);
    panel.UpdateTimer(298000.0f);
    EXPECT_EQ(services.voices, std::vector<int>{401});
    // The countdown raised above five minutes arms it again.
    panel.UpdateTimer(301000.0f);
    panel.UpdateTimer(299000.0f);
    EXPECT_EQ(services.voices, (std::vector<int>{401, 401}));
    // A battle without time left is not warned of; the next battle's panel is armed afresh.
    services.voices.clear();
    panel.Init(nullptr);
    // A negative time also leaves the warning armed, which is why 120000 can still set it off
    // below.
    panel.UpdateTimer(-1.0f);
    EXPECT_TRUE(services.voices.empty());
    EXPECT_STREQ(panel.GetTimerText(), "00:00");
    panel.UpdateTimer(120000.0f);
    EXPECT_EQ(services.voices, std::vector<int>{401});
}

TEST_F(BattlePanelsTest, TheAttackerIsWarnedWithItsOwnVoice) {
    manager->NewArmy(1, true, 1);
    manager->SetPlayerArmy(1);
    CRTSTimeControlPanel panel;
    panel.Init(nullptr);
    // The very first time seen is already far below five minutes. The warning depends on being
    // under the limit, not on passing it between two updates.
    panel.UpdateTimer(10000.0f);
    EXPECT_EQ(services.voices, std::vector<int>{400});
}

// ---- Start button ------------------------------------------------------------------------------

TEST_F(BattlePanelsTest, TheStartButtonSinksThenAsksForTheStartOnce) {
    SetTimeContext(TIME_CONTEXT_PRESENTATION2);
    CRTSStartButton button;
    ASSERT_TRUE(button.Init(nullptr));
    EXPECT_EQ(button.GetSelectedPiece(), -1);
    // No piece is selected yet, so the button does not move and asks for nothing.
    button.Sink(16);
    EXPECT_FALSE(C_RTSControl::GetInstancePtr()->IsPhaseAdvanceRequested());
    button.SelectPiece(0);
    // With a step of zero the button is selected but has not sunk, and the request waits for the
    // full depth.
    button.Sink(0);
    EXPECT_FALSE(C_RTSControl::GetInstancePtr()->IsPhaseAdvanceRequested());
    button.Sink(2);
    EXPECT_FLOAT_EQ(button.GetPressDepth(), CRTSStartButton::kFullDepth);
    EXPECT_TRUE(C_RTSControl::GetInstancePtr()->IsPhaseAdvanceRequested());
    // The request is cleared by hand so that a second one would show. Sinking further at full
    // depth must not raise it again.
    C_RTSControl::GetInstancePtr()->ClearSkipRequest();
    button.Sink(16);
    EXPECT_FALSE(C_RTSControl::GetInstancePtr()->IsPhaseAdvanceRequested());
    // Hiding also drops the selection and the initialised state, and showing brings the latter
    // back.
    EXPECT_FALSE(button.Hide());
    EXPECT_FALSE(button.IsInitialised());
    EXPECT_EQ(button.GetSelectedPiece(), -1);
    button.Show();
    EXPECT_TRUE(button.IsInitialised());
}

// ---- Side strengths ----------------------------------------------------------------------------

TEST_F(BattlePanelsTest, TwiceTheGroundStrengthGivesTwoThirds) {
    // The share is the attacker's part of the total: 2 / (1 + 2). With no strength on either side
    // it is -1, which differs from 0, where only the defender has any. Negative and NaN strengths
    // count as none.
    EXPECT_FLOAT_EQ(CRTSPotentialPanel::Share(1.0f, 2.0f), 2.0f / 3.0f);
    EXPECT_EQ(CRTSPotentialPanel::Share(0.0f, 0.0f), -1.0f);
    EXPECT_EQ(CRTSPotentialPanel::Share(-3.0f, NAN), -1.0f);
    EXPECT_EQ(CRTSPotentialPanel::Share(5.0f, 0.0f), 0.0f);

    RTSArmy* defenders = manager->NewArmy(0, true, 0);
    RTSArmy* attackers = manager->NewArmy(1, false, 1);
    CRTSPotentialPanel panel;
    panel.Init(nullptr);
    // The first list holds the defenders' army ids, the second the attackers'.
    panel.SetSides({0}, {1});
    // The strengths come as ground defender, ground attacker, air defender, air attacker.
    panel.ApplyStrengths(10.0f, 20.0f, 0.0f, 0.0f);
    EXPECT_TRUE(panel.IsRedrawPending());
    EXPECT_FLOAT_EQ(panel.GetGroundShare(), 2.0f / 3.0f);
    EXPECT_EQ(panel.GetAirShare(), -1.0f);
    const std::vector<T_PotentialBar> bars = panel.LayoutBars();
    // No aircraft on either side: nothing in the lower half.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_STREQ(bars[0].name, "Attacker");
    EXPECT_EQ(bars[0].x, 0.0f);
    EXPECT_FLOAT_EQ(bars[0].width, 2.0f / 3.0f);
    EXPECT_EQ(bars[0].colour, attackers->GetFlagColour());
    EXPECT_STREQ(bars[1].name, "Defender");
    // The defender's bar begins where the attacker's ends, so the two widths always fill the whole
    // row: 2/3 + 1/3.
    EXPECT_FLOAT_EQ(bars[1].x, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(bars[1].width, 1.0f / 3.0f);
    EXPECT_EQ(bars[1].colour, defenders->GetFlagColour());
}

TEST_F(BattlePanelsTest, OneSideAloneColoursBothParts) {
    RTSArmy* only = manager->NewArmy(2, true, 1);
    CRTSPotentialPanel panel;
    panel.Init(nullptr);
    // With no defending army there is no second flag to take a colour from, so the attacker's
    // serves for all four parts, two for ground and two for air.
    panel.SetSides({}, {2});
    panel.ApplyStrengths(0.0f, 5.0f, 0.0f, 1.0f);
    const std::vector<T_PotentialBar> bars = panel.LayoutBars();
    ASSERT_EQ(bars.size(), 4u);
    for (const T_PotentialBar& bar : bars) EXPECT_EQ(bar.colour, only->GetFlagColour());
    // The air bars follow the ground bars and start at half the height.
    EXPECT_FLOAT_EQ(bars[2].y, 0.5f);
}

TEST_F(BattlePanelsTest, WithoutItsModelThePanelHasNoPartsAndDrawsNoBars) {
    manager->NewArmy(0, true, 0);
    CRTSPotentialPanel panel;
    // A missing model is no failure for Init, so the battle can go on without the panel. HasModel
    // tells the two cases apart.
    EXPECT_TRUE(panel.Init(nullptr));
    EXPECT_FALSE(panel.HasModel());
    for (int i = 0; i < CRTSPotentialPanel::kParts; ++i) EXPECT_EQ(panel.GetPart(i), nullptr);
    // An index just outside either end gives null as well, so callers may ask without checking the
    // range.
    EXPECT_EQ(panel.GetPart(-1), nullptr);
    EXPECT_EQ(panel.GetPart(CRTSPotentialPanel::kParts), nullptr);
    // Strengths are set on purpose, so that only the missing model can keep the target from being
    // drawn.
    panel.ApplyStrengths(1.0f, 1.0f, 0.0f, 0.0f);
    panel.Update();
    panel.Render();
    EXPECT_EQ(panel.GetTargetDrawCount(), 0);
}

TEST_F(BattlePanelsTest, StrengthsAreSummedAtMostOnceASecond) {
    CRTSPotentialPanel panel;
    panel.Init(nullptr);
    panel.UpdateStrengths(static_cast<std::uint32_t>(GetGlobalClock()));
    // No units on either side: both shares are "none".
    EXPECT_EQ(panel.GetGroundShare(), -1.0f);
    EXPECT_EQ(panel.GetAirShare(), -1.0f);
    // Planted values that a fresh sum would replace, since there are no units. The share of 0.5
    // surviving the call 500 milliseconds later shows that nothing was summed, and -1 after 1001
    // shows that it was.
    panel.ApplyStrengths(1.0f, 1.0f, 1.0f, 1.0f);
    panel.UpdateStrengths(static_cast<std::uint32_t>(GetGlobalClock()) + 500u);
    EXPECT_EQ(panel.GetGroundShare(), 0.5f);
    panel.UpdateStrengths(static_cast<std::uint32_t>(GetGlobalClock()) + 1001u);
    EXPECT_EQ(panel.GetGroundShare(), -1.0f);
}

// ---- Minimap -----------------------------------------------------------------------------------

TEST_F(BattlePanelsTest, AnEdgeClickMapsToZeroOrW) {
    // The minimap runs from -0.5 to 0.5, so the world position is (u + 0.5) * w, held between 0
    // and w. For u = 0.52 and w = 255 that is 260.1, cut to 255.
    const struct {
        float u;
        unsigned w;
        float x;
    } cases[] = {{-0.5f, 256, 0.0f}, {0.5f, 256, 256.0f}, {0.0f, 256, 128.0f},
                 {-0.5f, 255, 0.0f}, {0.52f, 255, 255.0f}, {-0.7f, 255, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(CRTSMinimap::MinimapToWorld(c.u, 0.0f, c.w, 100).x, c.x) << c.u << " " << c.w;
        // The same cases on the other axis. The unused extent is 100 in both calls, so mixing up
        // the axes would show.
        EXPECT_FLOAT_EQ(CRTSMinimap::MinimapToWorld(0.0f, c.u, 100, c.w).z, c.x) << c.u << " " << c.w;
    }
    const vector3<float> back = CRTSMinimap::WorldToMinimap(192.0f, 32.0f, 256, 128);
    // The way back is x / w - 0.5: 192 / 256 - 0.5 = 0.25, and for z 32 / 128 - 0.5 = -0.25.
    EXPECT_FLOAT_EQ(back.x, 0.25f);
    EXPECT_FLOAT_EQ(back.z, -0.25f);
    const vector3<float> scale = CRTSMinimap::ScaleFor(200, 100);
    // The map's proportions are kept while its diagonal has a fixed length, so a 200 by 100 map
    // gets half as much depth as width.
    EXPECT_NEAR(std::hypot(scale.x, scale.z), CRTSMinimap::kDiagonal, 1e-6f);
    EXPECT_NEAR(scale.z / scale.x, 0.5f, 1e-6f);
}

TEST_F(BattlePanelsTest, AClickMovesTheCameraOrSendsTheSelection) {
    CRTSMinimap minimap;
    minimap.SetMapExtent(256, 256);
    // This is a reference, so assigning a fresh record to it below resets the shared pointer
    // itself.
    T_BattlePointer& pointer = BattlePointer();
    pointer.primaryReleased = true;
    // A result of 1 means the camera was moved, 2 that the selection was sent, and 0 that the
    // click was not used.
    EXPECT_EQ(minimap.ApplyClick({0.5f, 0.0f, -0.5f}, 0), 1);
    ASSERT_EQ(services.lookAt.size(), 1u);
    EXPECT_FLOAT_EQ(services.lookAt[0].x, 256.0f);
    EXPECT_FLOAT_EQ(services.lookAt[0].z, 0.0f);
    // A drag box in progress takes no click.
    pointer.selectionBoxActive = true;
    EXPECT_EQ(minimap.ApplyClick({0.0f, 0.0f, 0.0f}, 1), 0);
    pointer = T_BattlePointer{};
    pointer.secondaryPressed = true;
    // With nothing selected, the secondary button has nobody to send.
    EXPECT_EQ(minimap.ApplyClick({0.0f, 0.0f, 0.0f}, 0), 0);
    EXPECT_EQ(minimap.ApplyClick({0.25f, 0.0f, 0.0f}, 2), 2);
    // (0.25 + 0.5) * 256 = 192.
    EXPECT_FLOAT_EQ(minimap.GetLastTarget().x, 192.0f);
    SetTimeContext(TIME_CONTEXT_PRESENTATION2);
    EXPECT_EQ(minimap.ApplyClick({0.25f, 0.0f, 0.0f}, 2), 0);
}

TEST_F(BattlePanelsTest, IconModelsAreBoundsChecked) {
    // Nations 0 to 6 have two models each, nation * 2 plus one when selected: nation 3 selected
    // gives 7. A nation outside that range gets the common model 14, selected or not.
    const struct {
        int nation;
        bool selected;
        int model;
    } cases[] = {{0, false, 0}, {0, true, 1}, {3, true, 7}, {6, true, 13},
                 {7, false, 14}, {7, true, 14}, {9, true, 14}, {-1, false, 14}};
    for (const auto& c : cases)
        EXPECT_EQ(CRTSMinimapUnitsManager::IconModel(c.nation, c.selected), c.model) << c.nation << c.selected;
}

TEST_F(BattlePanelsTest, EverySupplyPointHasItsIconAndAircraftShowInsideTheDisc) {
    CDynamicObject minimapObject;
    const vector3<float> scale = CRTSMinimap::ScaleFor(256, 256);
    CRTSMinimapUnitsManager icons;
    icons.Attach(&minimapObject, 256, 256, &scale);
    // Only the models this test needs get a master: 0 and 4 are the unselected icons of nations 0
    // and 2, and the last is the supply point's.
    for (int model : {0, 4, CRTSMinimapUnitsManager::kSupplyModel}) {
        auto master = std::make_unique<CDynamicObject>();
        // The manager takes over the master, so the local pointer is empty afterwards.
        icons.SetMaster(model, std::move(master));
        ASSERT_NE(icons.GetInstance(model), nullptr) << model;
    }
    const std::vector<vector3<float>> supply = {{10.0f, 0.0f, 10.0f}, {128.0f, 0.0f, 128.0f}, {200.0f, 0.0f, 50.0f}};
    // On a 256 map the point (300, 300) lies about 0.67 from the centre on each axis, outside the
    // disc. There the unit's class alone decides whether it is shown.
    std::vector<T_MinimapUnitView> units = {
        {{300.0f, 0.0f, 300.0f}, 0, UNIT_CLASS_VEHICLE, false},  // a ground unit past the corner: shown
        {{300.0f, 0.0f, 300.0f}, 2, UNIT_CLASS_NAVAL, false},    // a ship there: outside the disc
        {{140.0f, 0.0f, 120.0f}, 2, UNIT_CLASS_AIR, false},      // an aircraft near the centre: shown
    };
    icons.Layout(supply, units);
    ASSERT_EQ(icons.GetIconCount(), 5);
    // Supply points are laid out first, then the shown units in the order they came, and the ship
    // leaves no gap between them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(icons.GetIcons()[static_cast<std::size_t>(i)].model, 16);
    EXPECT_EQ(icons.GetIcons()[3].model, 0);
    EXPECT_EQ(icons.GetIcons()[4].model, 4);
    icons.Render();
    EXPECT_EQ(icons.GetDrawCount(), 5);
}

// ---- Vision cone -------------------------------------------------------------------------------

bool InsideSquare(const std::vector<T_ConeVertex>& polygon) {
    // The small margin allows for rounding at the edges. An empty polygon passes too, so callers
    // check the vertex count as well.
    for (const T_ConeVertex& v : polygon)
        if (v.x < -0.5001f || v.x > 0.5001f || v.z < -0.5001f || v.z > 0.5001f) return false;
    return true;
}

TEST_F(BattlePanelsTest, TheConeIsClippedToTheSquare) {
    CRTSVisionCone cone;
    CDynamicObject minimapObject;
    ASSERT_TRUE(cone.Init(&minimapObject));
    // Init succeeds without a vertex buffer; the shape can still be built and examined, only not
    // drawn.
    EXPECT_FALSE(cone.HasBuffer());
    // Looking at the sky with a wide view: the far points lie 1500 away, past the map, and the
    // square cuts both sides and the far edge (the two northern corners become vertices).
    cone.Build({128.0f, 50.0f, 128.0f}, {-1.0f, -0.2f, 0.5f}, {1.0f, -0.2f, 0.5f}, nullptr, nullptr, 0.0f, 256, 256);
    // The apex, one crossing on each side edge and the two northern corners.
    EXPECT_EQ(cone.GetVertexCount(), 5);
    EXPECT_TRUE(InsideSquare(cone.GetPolygon()));
    // Near the northern edge, turned: still inside.
    const vector3<float> left{-0.5f, -0.2f, 1.0f}, right{0.5f, -0.2f, 1.0f};
    cone.Build({200.0f, 50.0f, 240.0f}, left, right, nullptr, nullptr, 0.7f, 256, 256);
    // Needed beside the check below, which a fully clipped cone would also pass.
    EXPECT_GE(cone.GetVertexCount(), 3);
    EXPECT_TRUE(InsideSquare(cone.GetPolygon()));
    // A short cone in the middle is left whole, the apex first with its texture coordinates.
    const vector3<float> hitL{118.0f, 0.0f, 148.0f}, hitR{138.0f, 0.0f, 148.0f};
    // Given ground hits replace the far points. These lie 20 ahead and 10 to each side of the
    // camera, less than a tenth of the map, so no edge of the square cuts them.
    cone.Build({128.0f, 20.0f, 128.0f}, left, right, &hitL, &hitR, 0.0f, 256, 256);
    ASSERT_EQ(cone.GetVertexCount(), 3);
    EXPECT_FLOAT_EQ(cone.GetPolygon()[0].u, 0.5f);
    EXPECT_FLOAT_EQ(cone.GetPolygon()[0].v, 1.0f);
    EXPECT_NEAR(cone.GetPolygon()[0].x, 0.0f, 1e-6f);
    // Without its buffer nothing is drawn.
    cone.Render();
    EXPECT_EQ(cone.GetDrawCount(), 0);
}

TEST_F(BattlePanelsTest, NothingIsLeftWhenTheCameraIsOffTheMap) {
    CRTSVisionCone cone;
    CDynamicObject minimapObject;
    cone.Init(&minimapObject);
    // Both hits are even further west than the camera, so the whole triangle lies outside the
    // square and clipping must leave no vertex at all.
    const vector3<float> hitL{-2040.0f, 0.0f, 100.0f}, hitR{-2040.0f, 0.0f, 140.0f};
    cone.Build({-2000.0f, 30.0f, 120.0f}, {-1.0f, -0.3f, -0.2f}, {-1.0f, -0.3f, 0.2f}, &hitL, &hitR,
               -1.5707964f, 256, 256);
    EXPECT_EQ(cone.GetVertexCount(), 0);
    EXPECT_TRUE(cone.GetPolygon().empty());
}

TEST_F(BattlePanelsTest, ANarrowConeKeepsItsLeastSize) {
    CRTSVisionCone cone;
    CDynamicObject minimapObject;
    cone.Init(&minimapObject);
    // The same ray twice: a dot that rounding takes past one gives no number without its clamp.
    const vector3<float> dir{0.3f, -0.7f, 0.64807407f};
    const vector3<float> hit{131.0f, 0.0f, 134.5f};
    // Both hits are the same point, about 7 units ahead on the ground, so the cone has no width
    // and little depth, and both are raised to the least size.
    cone.Build({128.0f, 7.0f, 128.0f}, dir, dir, &hit, &hit, 0.3f, 256, 256);
    EXPECT_FLOAT_EQ(cone.GetHalfWidth(), CRTSVisionCone::kMinSize);
    EXPECT_FLOAT_EQ(cone.GetDepth(), CRTSVisionCone::kMinSize);
    for (const T_ConeVertex& v : cone.GetPolygon()) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
    // The cone needs its minimap object and refuses null, unlike the panels above, which accept
    // it.
    EXPECT_EQ(cone.Init(nullptr), false);
}

TEST_F(BattlePanelsTest, ClippingInterpolatesTextureCoordinates) {
    std::vector<T_ConeVertex> triangle = {{0.0f, 0.0f, 0.0f, 0.5f, 1.0f}, {-1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                                          {0.0f, 0.0f, 0.25f, 1.0f, 0.0f}};
    const std::vector<T_ConeVertex> clipped = CRTSVisionCone::Clip(triangle, CRTSVisionCone::SquarePlanes());
    // The corner at x = -1 is cut off and replaced by two points on the edge x = -0.5, so three
    // vertices become four.
    ASSERT_EQ(clipped.size(), 4u);
    bool found = false;
    // Looks for the vertex by position, so the test does not depend on where clipping starts the
    // polygon. It lies halfway from the apex (0.5, 1) to the corner (0, 0), which gives the
    // coordinates (0.25, 0.5).
    for (const T_ConeVertex& v : clipped)
        if (std::fabs(v.x + 0.5f) < 1e-6f && std::fabs(v.z) < 1e-6f) {
            EXPECT_FLOAT_EQ(v.u, 0.25f);
            EXPECT_FLOAT_EQ(v.v, 0.5f);
            found = true;
        }
    // Without this the test would pass when no vertex matched and the loop checked nothing.
    EXPECT_TRUE(found);
}

}  // namespace
