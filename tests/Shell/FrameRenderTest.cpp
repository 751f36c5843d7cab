/*
 * Renders single frames against a recording video device and checks what each one counts, presents
 * and hands to the current scene manager. The fixture resets the shared singletons, the time
 * context and the skip state, then pushes a battle scene whose camera lets it draw. A typical test
 * picks an application mode, changes one input, calls RenderFrame and reads counters or last-used
 * values back from the scene, the recorder or the interface holder. The skip decision is also
 * tested alone, with its own state and a made-up clock, so its draw pattern can be compared as a
 * string.
 */
#include "Shell/FrameRender.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineRender/VideoTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/SessionControl.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/Mapa.h"
#include "Rts/RTSControl.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Services/GameTimer.h"
#include "Comun/MANRTSBattleData.h"
#include "Shell/ViewerManager.h"

namespace {

// A battle scene with a camera, so that its frames draw and count.
CSceneManager* NewBattleScene() {
    auto* scene = new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
    const vector3<float> eye{0.0f, 10.0f, 0.0f}, target{0.0f, 10.0f, 100.0f}, up{0.0f, 1.0f, 0.0f};
    // The eye and the target share the height 10, so the view is level along +z. The field of view
    // is in radians: 1.5707964 is a quarter turn.
    scene->PushCamera(new C_Camera(&eye, &target, &up, 1.5707964f, 1.0f, 10000.0f));
    return scene;
}

class FrameRenderTest : public videotest::VideoTest {
protected:
    // The singletons outlive a test, so whatever a test reads as an exact value is reset here
    // first.
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        Forget();
        *C_Config::GetInstancePtr() = C_Config();
        // At speed 1 no frame is skipped, so a test that wants skipping has to raise the speed
        // itself.
        SetGameSpeed(1.0f);
        SetTimeContext(TIME_CONTEXT_BATTLE);
        // The skip state is shared too: a reference time left by an earlier test could make the
        // first frame here a skipped one.
        GetFrameSkipState() = T_FrameSkipState{};
        // With no flags of its own in the control, a battle test can compare the scene's flags
        // exactly instead of through a mask.
        C_RTSControl::GetInstancePtr()->SetRenderFlags(0);
        C_RTSControl::GetInstancePtr()->ClearContinue();
        CMANRTSBattleData::GetInstancePtr()->Init(12.0f, 1, 2);
        C_Mapa::GetInstancePtr()->SetClimateName("");
        CMANSessionControl::GetInstancePtr()->SetRenderFlags(0);
        scene = NewBattleScene();
        PushSceneManager(scene);
    }
    // Pops one scene manager, so a test that removes the fixture's scene must push another before
    // it ends. EndFrameScene closes the frame that a menus test leaves open.
    void TearDown() override {
        PopSceneManager();
        EndFrameScene();
        C_Control::GetInstancePtr()->SetMode(APP_MODE_MENUS);
        SetGameSpeed(1.0f);
        VideoTest::TearDown();
    }
    // Presents after each of n frames.
    std::vector<unsigned> PresentsOverFrames(int n) {
        // The entries are running totals from the recorder, not presents per frame: a list ending
        // 1, 2, 3 means one present in each of the last three frames.
        std::vector<unsigned> presents;
        for (int i = 0; i < n; ++i) {
            RenderFrame();
            presents.push_back(static_cast<unsigned>(Rec()->Presents()));
        }
        return presents;
    }

    // The manager that the tests read. A test that replaces or pushes a manager assigns this as
    // well, or it would go on reading the old one.
    korvex::ISceneManager* scene = nullptr;
};

// The frame count belongs to the scene, so a new scene starts the wait again in both modes: frames
// one to five present nothing, the sixth gives the first present and the eighth the third.
TEST_F(FrameRenderTest, NothingIsPresentedBeforeTheSixthFrameOfAScene) {
    for (int mode : {APP_MODE_CAMPAIGN, APP_MODE_BATTLE}) {
        SCOPED_TRACE(mode);
        C_Control::GetInstancePtr()->SetMode(mode);
        Rec()->ClearCalls();
        ReplaceSceneManager(scene = NewBattleScene());
        // The total so far is subtracted below, so the expected list holds whether or not
        // ClearCalls resets the present counter.
        const unsigned before = static_cast<unsigned>(Rec()->Presents());
        std::vector<unsigned> presents = PresentsOverFrames(8);
        for (unsigned& p : presents) p -= before;
        EXPECT_EQ(presents, (std::vector<unsigned>{0, 0, 0, 0, 0, 1, 2, 3}));
        EXPECT_FALSE(IsFrameOpen());
    }
}

// In the menus the scene is neither counted nor presented, and the open frame is left for later
// code to draw into and end.
TEST_F(FrameRenderTest, MenusOnlyBeginTheFrameAndLeaveItOpen) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_MENUS);
    RenderFrame();
    EXPECT_TRUE(IsFrameOpen());
    EXPECT_EQ(scene->GetFrameCount(), 0u);
    EXPECT_EQ(Rec()->Presents(), 0u);
}

TEST_F(FrameRenderTest, CampaignFramesCarryTheCampaignBitsAndBloomAtFifteenHundredths) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_CAMPAIGN);
    // A strength far from 0.15 shows that the campaign value replaces the scene's own for the pass
    // and that the scene's value comes back afterwards.
    scene->SetBloomStrength(0.9f);
    RenderFrame();
    // Compared through the mask: all these bits must be set, while further bits may be.
    EXPECT_EQ(scene->GetLastRenderFlags() & 0x10007099u, 0x10007099u);
    EXPECT_EQ(CMANSessionControl::GetInstancePtr()->GetRenderFlags() & 0x10007099u, 0x10007099u);
    EXPECT_FLOAT_EQ(scene->GetLastBloomStrength(), 0.15f);
    EXPECT_FLOAT_EQ(scene->GetBloomStrength(), 0.9f);  // put back after the pass
}

// The range includes both ends, so 39 and 50 are the nearest maps outside it. Inside, 0x8004 is
// added to the control's 0x20, which gives 0x8024.
TEST_F(FrameRenderTest, BattleMapsFortyToFortyNineSwitchOffAtmosphericsAndRefractions) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    C_RTSControl::GetInstancePtr()->SetRenderFlags(0x20);
    const struct {
        int map;
        unsigned flags;
    } cases[] = {{39, 0x20}, {40, 0x8024}, {45, 0x8024}, {49, 0x8024}, {50, 0x20}};
    // One scene serves all rows, so map 50 following 49 also shows that the added bits do not stay
    // on for the next frame.
    for (const auto& c : cases) {
        CMANRTSBattleData::GetInstancePtr()->SetMapNumber(c.map);
        RenderFrame();
        EXPECT_EQ(scene->GetLastRenderFlags(), c.flags) << c.map;
    }
}

TEST_F(FrameRenderTest, ViewerModeAddsItsOwnSwitches) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    C_Config::GetInstancePtr()->VISOR = 1;
    RenderFrame();
    // Equality works because SetUp cleared the control's flags, so the viewer's bits are all that
    // remain.
    EXPECT_EQ(scene->GetLastRenderFlags(), kViewerRenderFlags);
}

TEST_F(FrameRenderTest, BattleFramesDrawTheInterfaceAndBloomByClimate) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    C_Mapa::GetInstancePtr()->SetClimateName("Snowy");
    const int draws = CRTSInterfaceHolder::GetInstancePtr()->GetDrawCount();
    RenderFrame();
    EXPECT_EQ(CRTSInterfaceHolder::GetInstancePtr()->GetDrawCount(), draws + 1);
    // At the start of the blend the snowy climate gives 0.125. With the blend at 1 the next frame
    // gives 0.8, and the scene still holds its own 1.0 afterwards.
    EXPECT_FLOAT_EQ(scene->GetLastBloomStrength(), 0.125f);
    scene->SetPostProcessBlend(1.0f);
    RenderFrame();
    EXPECT_FLOAT_EQ(scene->GetLastBloomStrength(), 0.8f);
    EXPECT_FLOAT_EQ(scene->GetBloomStrength(), 1.0f);
}

// A null, empty or unlisted climate gives 0.7. The blend moves a climate's factor towards 0.8:
// desert starts at 0.6, so half way it is 0.6 + 0.5 * 0.2 = 0.7.
TEST(FrameRenderBloomTest, ClimateFactors) {
    const struct {
        const char* climate;
        float blend, strength;
    } cases[] = {{"", 0.0f, 0.7f},        {nullptr, 0.0f, 0.7f},  {"Humid", 0.0f, 0.7f}, {"Desert", 0.0f, 0.6f},
                 {"Snowy", 0.0f, 0.125f}, {"Snowy", 1.0f, 0.8f},  {"Desert", 0.5f, 0.7f}};
    // Streaming a null char pointer is undefined, so the message puts a word in its place.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(BattleBloomStrength(c.climate, c.blend), c.strength) << (c.climate ? c.climate : "null");
}

TEST_F(FrameRenderTest, FifthFrameWhileLoadingSetsTheBattleContinueFlag) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    SetTimeContext(TIME_CONTEXT_LOADING);
    // The flag depends on the count as a frame begins. The fifth frame begins at 4 and leaves 5
    // behind, so the flag appears in the sixth.
    for (int i = 0; i < 5; ++i) RenderFrame();
    EXPECT_FALSE(C_RTSControl::GetInstancePtr()->GetContinue());
    RenderFrame();  // the counter stands at 5 when this frame starts
    EXPECT_TRUE(C_RTSControl::GetInstancePtr()->GetContinue());
}

// Draw pattern of n frames at a speed, each advancing the battle clock by stepMs.
std::string SkipPattern(float speed, std::uint32_t stepMs, int frames, int context = 0) {
    // A fresh state for each call keeps the rows of a table independent of one another.
    T_FrameSkipState state;
    std::uint32_t clock = 1000;
    std::string pattern;
    for (int i = 0; i < frames; ++i) {
        clock += stepMs;
        // The letter s stands for a skipped frame and d for a drawn one.
        pattern += DecideFrameSkip(state, speed, context, clock) ? 's' : 'd';
    }
    return pattern;
}

// The first frame is drawn in each row, as it has no earlier time to compare with. After that,
// speed 2 skips one frame for each drawn one, 4 skips three and 2.5 skips two. The step must
// exceed 200 ms: 201 skips and 200 does not. Contexts 4 and 7 draw every frame even at speed 2
// with long steps.
TEST(FrameSkipTest, SkipsOnlyAboveRealTimeAndWhileFramesAdvanceOverTwoHundredMs) {
    const struct {
        float speed;
        std::uint32_t step;
        int context;
        const char* pattern;
    } cases[] = {
        {1.0f, 250, 0, "dddddddd"},
        {0.5f, 250, 0, "dddddddd"},
        {2.0f, 250, 0, "dsdsdsds"},
        {2.0f, 150, 0, "dddddddd"},
        {4.0f, 250, 0, "dsssdsss"},
        {2.0f, 201, 0, "dsdsdsds"},
        {2.0f, 200, 0, "dddddddd"},
        {2.5f, 250, 0, "dssdssds"},
        {16.0f, 250, 0, "dsssssss"},
        {2.0f, 250, 7, "dddddddd"},
        {2.0f, 250, 4, "dddddddd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkipPattern(c.speed, c.step, 8, c.context), c.pattern) << c.speed << " " << c.step << " " << c.context;
}

// Taking the reference in other contexts keeps it current, so a return to battle does not see the
// time spent elsewhere as one long frame.
TEST(FrameSkipTest, OtherContextsTakeTheReferenceButDoNotCount) {
    T_FrameSkipState state;
    EXPECT_FALSE(DecideFrameSkip(state, 2.0f, 7, 500));
    EXPECT_TRUE(state.skipReferenceSet);
    EXPECT_EQ(state.skipReferenceTime, 500u);
    EXPECT_EQ(state.skipFrameCount, 0.0f);
}

TEST_F(FrameRenderTest, SkippedFramesStillCountTowardsTheFirstPresent) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    SetGameSpeed(2.0f);
    // The battle clock does not move between these frames: only a clock jump makes one skip.
    GetFrameSkipState().skipReferenceSet = true;
    // Puts the reference 1000 ms back, well over the 200 ms limit, so at speed 2 the next frame is
    // skipped.
    GetFrameSkipState().skipReferenceTime = static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE)) - 1000u;
    RenderFrame();  // skipped: the clock moved 1000 ms in one frame
    EXPECT_EQ(scene->GetFrameCount(), 1u);
    // Flags still at 0 show that the scene was counted without being rendered.
    EXPECT_EQ(scene->GetLastRenderFlags(), 0u);
    EXPECT_FALSE(IsFrameOpen());
    EXPECT_EQ(Rec()->Presents(), 0u);
    // The skipped frame was the first, so these are frames two to six and the last of them
    // presents.
    std::vector<unsigned> presents = PresentsOverFrames(5);
    EXPECT_EQ(presents, (std::vector<unsigned>{0, 0, 0, 0, 1}));
}

// World line lists drawn by the last frame.
std::size_t LineDraws(Platform::RecordingDevice* rec) {
    // The prefix matches calls of primitive type 2, a line list in Direct3D, with one line in each
    // call, so the number of calls equals the number of edges. Calls are counted since the last
    // ClearCalls.
    std::size_t lines = 0;
    for (const std::string& call : rec->CallLines("DrawPrimitiveUP"))
        if (call.rfind("DrawPrimitiveUP(2,1,", 0) == 0) ++lines;
    return lines;
}

TEST_F(FrameRenderTest, DragSelectionDrawsFourEdgesJustInFrontOfTheCamera) {
    const vector3<float> eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 10.0f}, up{0.0f, 1.0f, 0.0f};
    C_Camera camera(&eye, &target, &up, 1.0471976f, 1.0f, 1000.0f);
    camera.Update();
    // The scene is lent a camera that lives on this test's stack, so it must be taken back before
    // the test ends.
    scene->SetCamera(&camera);
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);

    // The centre pixel lies on the view axis, two units (near plane 1 + 1) in front of the eye.
    const int centre[4] = {512, 384, 100, 50};
    vector3<float> corners[4];
    // The box gives two opposite corners as x, y, x, y. Corner 0 is the first point, 1 takes the
    // second x, 2 is the second point and 3 takes the second y, so neighbours share one
    // coordinate.
    SelectionRectangleCorners(camera, centre, 1.0f, corners);
    EXPECT_NEAR(corners[0].x, 0.0f, 0.01f);
    EXPECT_NEAR(corners[0].y, 0.0f, 0.01f);
    EXPECT_NEAR(corners[0].z, 2.0f, 0.001f);
    EXPECT_LT(corners[1].x, corners[0].x);  // pixel 100 is left of the centre
    EXPECT_GT(corners[2].y, corners[1].y);  // pixel row 50 is above the centre
    EXPECT_FLOAT_EQ(corners[1].y, corners[0].y);
    EXPECT_FLOAT_EQ(corners[3].x, corners[0].x);

    const struct {
        bool dragging;
        int box[4];
        int visor;
        std::size_t edges;
    } cases[] = {
        {false, {10, 10, 200, 150}, 0, 0},  // no drag
        {true, {10, 10, 200, 150}, 0, 4},   // a box
        {true, {10, 10, 200, 10}, 0, 2},    // a flat box: the two horizontal edges only
        {true, {40, 40, 40, 40}, 0, 0},     // one pixel: every edge collapses
        {true, {10, 10, 200, 150}, 1, 0},   // viewers never draw it
    };
    // An edge whose two ends fall on the same pixel is not drawn. A flat box therefore loses its
    // two vertical edges, and a single pixel loses all four.
    for (const auto& c : cases) {
        C_Config::GetInstancePtr()->VISOR = c.visor;
        CRTSInterfaceHolder::GetInstancePtr()->SetDrag(c.dragging, c.box[0], c.box[1], c.box[2], c.box[3]);
        // LineDraws counts everything recorded, so the calls of the previous row have to go first.
        Rec()->ClearCalls();
        RenderFrame();
        EXPECT_EQ(LineDraws(Rec()), c.edges) << c.box[0] << "," << c.box[1] << "," << c.box[2] << "," << c.box[3];
    }
    CRTSInterfaceHolder::GetInstancePtr()->SetDrag(false, 0, 0, 0, 0);
    scene->SetCamera(nullptr);
}

TEST_F(FrameRenderTest, NoSceneManagerStillClosesEachFrame) {
    PopSceneManager();
    ASSERT_EQ(GetCurrentSceneManager(), nullptr);
    for (int mode : {APP_MODE_CAMPAIGN, APP_MODE_BATTLE}) {
        SCOPED_TRACE(mode);
        C_Control::GetInstancePtr()->SetMode(mode);
        // A drag is on, so a selection box is asked for while there is no scene camera to project
        // it with.
        CRTSInterfaceHolder::GetInstancePtr()->SetDrag(true, 10, 10, 200, 150);
        const std::size_t presents = Rec()->Presents();
        RenderFrame();
        EXPECT_FALSE(IsFrameOpen());
        EXPECT_EQ(Rec()->Presents(), presents);  // no frame counter to pass five
        CRTSInterfaceHolder::GetInstancePtr()->SetDrag(false, 0, 0, 0, 0);
    }
    // TearDown pops one manager, so one is put back for it.
    PushSceneManager(scene = NewBattleScene());
}

// The two switches work separately, and both need a viewer: with VISOR 0, or in the menus, set
// flags draw nothing.
TEST_F(FrameRenderTest, ViewersDrawBoundsAndAnchorsWhileTheirFlagsAreSet) {
    CViewerManager* viewers = CViewerManager::GetInstancePtr();
    const struct {
        int mode, visor;
        bool bounds, anchors;
        int boundsDraws, anchorsDraws;
    } cases[] = {
        {APP_MODE_BATTLE, 1, true, false, 1, 0},   {APP_MODE_BATTLE, 2, false, true, 0, 1},
        {APP_MODE_CAMPAIGN, 3, true, true, 1, 1},  {APP_MODE_BATTLE, 0, true, true, 0, 0},  // not a viewer
        {APP_MODE_MENUS, 1, true, true, 0, 0},     // the menus end their own frame
    };
    for (const auto& c : cases) {
        C_Control::GetInstancePtr()->SetMode(c.mode);
        C_Config::GetInstancePtr()->VISOR = c.visor;
        viewers->SetBoundsFlag(c.bounds);
        viewers->SetAnchorsFlag(c.anchors);
        // The draw counters belong to a singleton and carry over between rows, so each row
        // compares differences.
        const int bounds = viewers->GetBoundsDrawCount(), anchors = viewers->GetAnchorsDrawCount();
        RenderFrame();
        // RenderFrame leaves the menus' frame open, so every row closes its frame here before the
        // counters are read.
        EndFrameScene();
        EXPECT_EQ(viewers->GetBoundsDrawCount() - bounds, c.boundsDraws) << c.mode << " " << c.visor;
        EXPECT_EQ(viewers->GetAnchorsDrawCount() - anchors, c.anchorsDraws) << c.mode << " " << c.visor;
    }
    viewers->SetBoundsFlag(false);
    viewers->SetAnchorsFlag(false);
}

}  // namespace

// The battle frame the shell draws carries the sun's flare: the scene update fades it in and the
// frame draws it.
TEST_F(FrameRenderTest, BattleFramesDrawTheSunFlare) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    // The cast holds because the fixture's scene is made as a CSceneManager by NewBattleScene.
    auto* battle = static_cast<CSceneManager*>(scene);
    // Seen from the camera at height 10 this is about 5.6 degrees above the view axis (590 up over
    // 6000 ahead), well inside the picture.
    battle->SetSunPosition(0.0f, 600.0f, 6000.0f);
    // One update of this length is enough to bring the flare from hidden to a full fade of 1.
    UpdateScene(600);
    EXPECT_EQ(battle->GetLensFlare().GetFade(), 1.0f);
    const int calls = battle->GetLensFlare().GetDrawCalls();
    RenderFrame();
    EXPECT_GT(battle->GetLensFlare().GetDrawCalls(), calls);
    EXPECT_GT(battle->GetLensFlare().GetLastElementsDrawn(), 0);
}
