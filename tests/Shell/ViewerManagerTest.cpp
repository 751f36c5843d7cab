// The asset viewers on models made by the test: stepping through a least table with wrapping, a
// table with nothing loadable, the camera presets and the light turned by fed actions, animations
// of the animation viewer, node names and anchors, and the scene they push and take off again.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Skeleton.h"
#include "EngineScene/AnimationTestSupport.h"
#include "EngineScene/SkeletonTestSupport.h"
#include "Rts/RTSControl.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Services/Log.h"
#include "Shell/ViewerManager.h"
#include "Shell/ViewerScene.h"
#include "Shell/ViewerTable.h"
#include "Shell/Viewers.h"
#include "TestSupport.h"

namespace {

// A model per path: a root named after the path with the children the test lists, or a skeleton
// for paths starting "skel:"; unknown paths give nothing.
class FakeSource : public IViewerModelSource {
public:
    // Each call is counted before its outcome is known, failed loads included. A path gets a model
    // unless it is listed in missing or is the one refused by name; having no entry in children
    // only means a root without child nodes.
    std::unique_ptr<CDynamicObject> Load(const std::string& path, const std::string&) override {
        ++loads;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (path.rfind("skel:", 0) == 0)
            return skeltest::MakeSkeleton({{"Bip01", 1}, {"Bip01 Spine", 1}, {"Bip01 Head", 0}});
        // Only the key's presence in missing counts, not the bool stored with it.
        if (missing.count(path) || path == "Viewer\\Suelo.e3d") return nullptr;
        auto root = std::make_unique<CDynamicObject>();
        root->SetName(path.c_str());
        // The subscript adds an empty list for a path the test did not describe, so the loop then
        // runs zero times.
        for (const std::string& child : children[path]) {
            auto node = std::make_unique<CDynamicObject>();
            node->SetName(child.c_str());
            // Every child gets the same position, apart from the root's origin, so the anchor test
            // can tell the two by their coordinates.
            node->SetPosition(vector3<float>{1.0f, 2.0f, 3.0f});
            root->AddChild(std::move(node));
        }
        return root;
    }
    std::map<std::string, std::vector<std::string>> children;
    std::map<std::string, bool> missing;
    int loads = 0;
};

// Runs the viewer manager singleton on a fake model source and a table the test fills.
// Configuration, controls, log and scene system are shared by the whole process, so SetUp keeps
// the old settings it changes and TearDown puts them back.
class ViewerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_Config* config = C_Config::GetInstancePtr();
        // Saved before anything is overwritten, since TearDown restores from these copies.
        savedVisor = config->VISOR;
        savedInterface = config->INTERFACE_MODE;
        savedSwitch5 = config->fixedSwitch5;
        config->VISOR = 0;
        config->INTERFACE_MODE = APP_MODE_MENUS;
        C_Control::GetInstancePtr()->Reset();
        // The three objects are handed over as raw pointers and the fixture does not delete them;
        // ReleaseKorvexSystem in TearDown is the counterpart of this call.
        InitKorvexSystem(new CResourceManager(), new CSceneManager(1, 2, 3, 4, 5), new CObjectFactory());
        // Noted before a viewer pushes its own scene, so the tests can check that a release brings
        // exactly this one back.
        base = GetCurrentSceneManager();
        // The manager and the table slot now point at members of this fixture. TearDown has to
        // clear both before the fixture is destroyed.
        CViewerManager::SetModelSource(&source);
        SetViewerTable(&table);
        C_Log* log = C_Log::GetInstancePtr();
        // The log may still be open on another file, so it is closed before the name changes. Each
        // test then writes to a file of its own that LogText can read.
        log->Close();
        log->SetFileName((dir.Path() / "capture.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
    }
    std::string LogText() const { return testsupport::ReadFile(dir.Path() / "capture.txt"); }
    void TearDown() override {
        // The viewers go first, while the scene system they pushed their scene on still exists.
        // Several tests have already released them by now, so a second Release has to do nothing.
        viewers->Release();
        EXPECT_EQ(GetCurrentSceneManager(), base) << "the viewers' scene came off the stack";
        CViewerManager::SetModelSource(nullptr);
        SetViewerTable(nullptr);
        ReleaseKorvexSystem();
        C_RTSControl::GetInstancePtr()->SetRenderFlags(0);
        C_Config* config = C_Config::GetInstancePtr();
        config->VISOR = savedVisor;
        config->INTERFACE_MODE = savedInterface;
        config->fixedSwitch5 = savedSwitch5;
        // Closing comes before the temporary directory is removed with the fixture, and the usual
        // file name is put back for later tests.
        C_Log::GetInstancePtr()->Close();
        C_Log::GetInstancePtr()->SetFileName("AppLog.txt");
    }
    // One keyboard step with the actions pressed (and held) this frame.
    void Press(std::initializer_list<int> actions, float seconds = 0.0f) {
        C_Control* control = C_Control::GetInstancePtr();
        // Step keys and held keys look at different fields, so both are set. The same helper can
        // then drive a single step and a light turn lasting the given seconds.
        for (int a : actions) {
            control->GetActionState(a)->pressed = true;
            control->GetActionState(a)->down = true;
        }
        viewers->OnKeyboardStep(seconds);
        // Cleared after the step, otherwise the next Press would still carry these actions along
        // with its own.
        for (int a : actions) {
            control->GetActionState(a)->pressed = false;
            control->GetActionState(a)->down = false;
        }
    }
    // Gives an empty string when no model is shown, so a test compares names without a null check
    // and a missing model appears as a plain mismatch.
    std::string Shown() const {
        CDynamicObject* model = viewers->GetShownModel();
        return model ? model->GetName() : "";
    }

    // The same manager serves every test in the process, so whatever a test leaves running would
    // reach the next one.
    CViewerManager* viewers = CViewerManager::GetInstancePtr();
    FakeSource source;
    T_ViewerTable table;
    korvex::ISceneManager* base = nullptr;
    testsupport::ScopedTempDir dir;
    int savedVisor = 0, savedInterface = 0;
    bool savedSwitch5 = true;
};

// Builds one table row. The default is class 1 without an alternative model; the tests pass class
// 0 for the soldiers.
T_ViewerUnit Unit(int id, const std::string& model, int unitClass = 1, const std::string& alt = "") {
    T_ViewerUnit u;
    u.id = id;
    u.model = model;
    u.altModel = alt;
    u.unitClass = unitClass;
    return u;
}

TEST_F(ViewerManagerTest, UnitViewersStepThroughTheTableAndWrap) {
    table.units = {Unit(3, "a"), Unit(40, "b"), Unit(998, "c"), Unit(500, "gone")};
    source.missing["gone"] = true;
    // The same table and steps have to hold for both kinds, which run one after the other on the
    // one manager.
    for (int kind : {1, 5}) {
        SCOPED_TRACE(kind);
        viewers->Init(kind);
        ASSERT_NE(viewers->GetScene(), nullptr);
        EXPECT_EQ(GetCurrentSceneManager(), viewers->GetScene());
        EXPECT_EQ(viewers->GetCurrentId(), 3) << "the first id with a model";
        EXPECT_EQ(Shown(), "a");
        const struct {
            int action;
            int id;
            const char* shown;
        } steps[] = {
            {VIEWER_ACTION_NEXT, 40, "b"},     {VIEWER_ACTION_NEXT, 998, "c"},  // 500 has no model
            {VIEWER_ACTION_NEXT, 3, "a"},                                        // 999 wraps to 0
            {VIEWER_ACTION_PREVIOUS, 998, "c"}, {VIEWER_ACTION_PREVIOUS, 40, "b"},
        };
        // The ids have gaps, so one key press walks over many empty ones: from 3 it goes past 4 to
        // 39 and stops at 40, and from 40 it passes the unloadable 500 and stops at 998.
        for (const auto& s : steps) {
            Press({s.action});
            EXPECT_EQ(viewers->GetCurrentId(), s.id);
            EXPECT_EQ(Shown(), s.shown);
            // Only the shown model is visible.
            EXPECT_TRUE(viewers->GetShownModel()->IsVisibleFlag());
        }
        EXPECT_EQ(viewers->GetAnimationId(), -1);
        // Has to come before the next Init in the loop. It takes the scene off the stack and sets
        // the id back to -1.
        viewers->Release();
        EXPECT_EQ(viewers->GetCurrentId(), -1);
        EXPECT_EQ(GetCurrentSceneManager(), base);
    }
}

TEST_F(ViewerManagerTest, TheAlternativeModelOnlyForVehiclesThatHaveOne) {
    // Each row isolates one condition: the tank has the class and the second model, the man has a
    // second model but class 0, and the truck has the class but no second model. Only the tank may
    // change.
    table.units = {Unit(1, "tank", 1, "tank-alt"), Unit(2, "man", 0, "man-alt"), Unit(3, "truck", 1)};
    viewers->Init(1);
    const struct {
        int action;
        const char* shown;
    } steps[] = {{VIEWER_ACTION_ALTERNATIVE, "tank-alt"}, {VIEWER_ACTION_ALTERNATIVE, "tank"},
                 {VIEWER_ACTION_NEXT, "man"},             {VIEWER_ACTION_ALTERNATIVE, "man"},
                 {VIEWER_ACTION_NEXT, "truck"},           {VIEWER_ACTION_ALTERNATIVE, "truck"}};
    // The second press returns the tank to its first model, so the key toggles. The man and the
    // truck keep their model when it is pressed.
    for (const auto& s : steps) {
        Press({s.action});
        EXPECT_EQ(Shown(), s.shown);
    }
    // The object viewer has no alternative key.
    viewers->Release();
    viewers->Init(5);
    Press({VIEWER_ACTION_ALTERNATIVE});
    EXPECT_EQ(Shown(), "tank");
}

TEST_F(ViewerManagerTest, NothingLoadableStopsTheSteppingWithALogLine) {
    table.units = {Unit(5, "gone")};
    table.buildings = {};
    source.missing["gone"] = true;
    // The unit kinds find one row whose model does not load, while the building and element kinds
    // find an empty table. Both cases have to end the search.
    for (int kind : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(kind);
        viewers->Init(kind);
        EXPECT_EQ(viewers->GetShownModel(), nullptr);
        // Each of these would search for ever without a bound.
        Press({VIEWER_ACTION_NEXT});
        Press({VIEWER_ACTION_PREVIOUS});
        Press({VIEWER_ACTION_UP});
        EXPECT_EQ(viewers->GetShownModel(), nullptr);
        // Kind 4 walks the element list, which is empty here, so it has no id to report. The other
        // kinds walk a range of ids and stay at 0 when nothing loads.
        EXPECT_EQ(viewers->GetCurrentId(), kind == 4 ? -1 : 0);
        viewers->Release();
    }
    EXPECT_NE(LogText().find("ningun elemento se puede mostrar"), std::string::npos) << LogText();
    // The step itself: every index tried once.
    int calls = 0;
    // The predicate counts and then refuses, through the comma operator. Starting at 7 and
    // stepping by 1 in a range of 1000, the search goes up to 999, wraps to 0 and gives up after
    // 1000 tries.
    EXPECT_EQ(ViewerStep(7, 1, 1000, [&](int) { return ++calls, false; }), -1);
    EXPECT_EQ(calls, 1000);
    // The predicate would accept any index, so the -1 comes from the empty range alone.
    EXPECT_EQ(ViewerStep(0, -1, 0, [](int) { return true; }), -1);
}

TEST_F(ViewerManagerTest, BuildingViewerStepsIdsAndStatesWithFallBack) {
    // The house has models for states 0 and 2 with a hole at 1, and the bunker only for state 0.
    // That covers skipping a state as well as falling back when the next building lacks the
    // current one.
    T_ViewerBuilding house;
    house.id = 0;
    house.models[0] = "house0";
    house.models[2] = "house2";
    T_ViewerBuilding bunker;
    bunker.id = 299;
    bunker.models[0] = "bunker0";
    table.buildings = {house, bunker};
    viewers->Init(3);
    EXPECT_EQ(Shown(), "house0");
    const struct {
        int action;
        const char* shown;
        int id, state;
    } steps[] = {
        {VIEWER_ACTION_UP, "house2", 0, 2},      // state 1 has no model
        {VIEWER_ACTION_UP, "house0", 0, 0},      // wraps
        {VIEWER_ACTION_DOWN, "house2", 0, 2},
        {VIEWER_ACTION_PREVIOUS, "bunker0", 299, 0},  // the bunker has no state 2: back to 0
        {VIEWER_ACTION_NEXT, "house0", 0, 0},
    };
    // The state carries over from building to building. The bunker forces it from 2 to 0, and
    // going back to the house then shows state 0, so the state left behind is not remembered.
    for (const auto& s : steps) {
        Press({s.action});
        EXPECT_EQ(Shown(), s.shown);
        EXPECT_EQ(viewers->GetCurrentId(), s.id);
        // Init(3) made the viewer, so the static_cast to the building viewer holds here.
        EXPECT_EQ(static_cast<CBuildingViewer*>(viewers->GetViewer())->GetState(), s.state);
    }
    // F1 once shows the help, again hides it and leaves the node list shown.
    Press({VIEWER_ACTION_HELP});
    EXPECT_TRUE(viewers->GetHelpFlag());
    Press({VIEWER_ACTION_HELP});
    EXPECT_FALSE(viewers->GetHelpFlag());
    EXPECT_TRUE(viewers->GetNodeListFlag());
}

TEST_F(ViewerManagerTest, ScenarioElementViewerShowsEachElementByItsType) {
    // The keys move by place in this list while GetCurrentId gives the element's own number. From
    // 7 the next step passes 9, whose model is missing, and lands on 11.
    table.elements = {{7, "tree", ""}, {9, "gone", ""}, {11, "rock", ""}};
    source.missing["gone"] = true;
    viewers->Init(4);
    EXPECT_EQ(Shown(), "tree");
    EXPECT_EQ(viewers->GetCurrentId(), 7);
    Press({VIEWER_ACTION_NEXT});
    EXPECT_EQ(viewers->GetCurrentId(), 11);
    Press({VIEWER_ACTION_NEXT});
    EXPECT_EQ(viewers->GetCurrentId(), 7) << "past the list's end wraps";
    Press({VIEWER_ACTION_PREVIOUS});
    EXPECT_EQ(Shown(), "rock");
}

TEST_F(ViewerManagerTest, CameraPresetsByKey) {
    table.units = {Unit(0, "a")};
    // Kind 2 looks from the same directions at 0.06 of the distance: 50 becomes 3 and 33 becomes
    // 1.98. The eye height of 1 in the side views is not scaled.
    const struct {
        int kind, action;
        vector3<float> eye;
    } cases[] = {
        {1, VIEWER_ACTION_VIEW_1, {-50, 1, 0}},         {1, VIEWER_ACTION_VIEW_1 + 1, {0, 1, 50}},
        {1, VIEWER_ACTION_VIEW_1 + 2, {50, 1, 0}},      {1, VIEWER_ACTION_VIEW_1 + 3, {0, 1, -50}},
        {1, VIEWER_ACTION_VIEW_1 + 4, {0.5f, 55, 0.5f}}, {1, VIEWER_ACTION_VIEW_1 + 5, {0.5f, -50, 0.5f}},
        {1, VIEWER_ACTION_VIEW_0, {33, 33, 33}},        {2, VIEWER_ACTION_VIEW_1 + 2, {3, 1, 0}},
        {2, VIEWER_ACTION_VIEW_0, {1.98f, 1.98f, 1.98f}},
    };
    // The camera begins at (5, 5, 5) looking at height 0. No preset uses that eye, and the target
    // height of 1 checked below shows that the preset moved the target too.
    const vector3<float> eye0{5, 5, 5}, target0{0, 0, 0}, up{0, 1, 0};
    C_Camera camera(&eye0, &target0, &up, 1.0f, 1.0f, 1000.0f);
    for (const auto& c : cases) {
        viewers->Init(c.kind);
        // The scene is given the address of a local camera. It is detached again before the
        // release, so the viewers do not tear down a scene that still refers to it.
        viewers->GetScene()->SetCamera(&camera);
        Press({c.action});
        EXPECT_NEAR(camera.GetPosition().x, c.eye.x, 1e-4f) << c.kind << " " << c.action;
        EXPECT_NEAR(camera.GetPosition().y, c.eye.y, 1e-4f) << c.kind << " " << c.action;
        EXPECT_NEAR(camera.GetPosition().z, c.eye.z, 1e-4f) << c.kind << " " << c.action;
        EXPECT_NEAR(camera.GetTarget().y, 1.0f, 1e-6f);
        viewers->GetScene()->SetCamera(nullptr);
        viewers->Release();
    }
}

TEST_F(ViewerManagerTest, LightTurnsWhileItsKeysAreHeld) {
    table.units = {Unit(0, "a")};
    viewers->Init(1);
    const float start = viewers->GetLightAngle();
    // The angle is the hour's share of a full turn: 14 / 24 of 6.2831853 is about 3.665.
    EXPECT_NEAR(start, 14.0f / 24.0f * 6.2831853f, 1e-5f) << "two in the afternoon";
    SceneLightSlots* slots = viewers->GetScene()->GetLightSlots();
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->m_currentSlot, 1);
    // The light turns 0.75 radians per second. Two seconds to the right add 1.5, then half a
    // second to the left takes off 0.375 and leaves start + 1.125.
    const struct {
        int action;
        float seconds, angle;
    } steps[] = {{VIEWER_ACTION_LIGHT_RIGHT, 2.0f, start + 1.5f},
                 {VIEWER_ACTION_LIGHT_LEFT, 0.5f, start + 1.125f},
                 {VIEWER_ACTION_NEXT, 3.0f, start + 1.125f}};  // other keys leave it
    for (const auto& s : steps) {
        Press({s.action}, s.seconds);
        EXPECT_NEAR(viewers->GetLightAngle(), s.angle, 1e-5f);
        // The expected direction comes from the shared helper, so this loop proves only that the
        // slot's light follows the angle. The fixed numbers after the loop pin the helper itself.
        const vector3<float> expected = ViewerLightDirection(s.angle);
        const vector3<float>& d = slots->GetLight(1)->GetDirection();
        EXPECT_NEAR(d.x, expected.x, 1e-5f);
        EXPECT_NEAR(d.y, expected.y, 1e-5f);
        EXPECT_NEAR(d.z, expected.z, 1e-5f);
    }
    // At angle 0 the light points along +x and down at 45 degrees, with both parts 0.7071 in size.
    const vector3<float> d = ViewerLightDirection(0.0f);
    EXPECT_NEAR(d.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(d.y, -std::sqrt(0.5f), 1e-6f);
}

TEST_F(ViewerManagerTest, FlagKeysAndShadowSwitch) {
    table.units = {Unit(0, "a")};
    viewers->Init(1);
    Press({VIEWER_ACTION_NODES});
    EXPECT_TRUE(viewers->GetNodeListFlag());
    Press({VIEWER_ACTION_HELP});
    EXPECT_TRUE(viewers->GetHelpFlag());
    EXPECT_FALSE(viewers->GetNodeListFlag()) << "help on clears the node list";
    // Two actions in one step both take effect; the first does not end the handling of keys.
    Press({VIEWER_ACTION_BOUNDS, VIEWER_ACTION_ANCHORS});
    EXPECT_TRUE(viewers->GetBoundsFlag());
    EXPECT_TRUE(viewers->GetAnchorsFlag());
    const bool switch5 = C_Config::GetInstancePtr()->fixedSwitch5;
    // Starts from a different bit, so the exact comparison after the key shows that 0x10 is gone
    // and only the shadow bit is set.
    C_RTSControl::GetInstancePtr()->SetRenderFlags(0x10);
    Press({VIEWER_ACTION_SHADOWS});
    EXPECT_EQ(C_RTSControl::GetInstancePtr()->GetRenderFlags(), 0x10000000u);
    EXPECT_NE(C_Config::GetInstancePtr()->fixedSwitch5, switch5);
    Press({VIEWER_ACTION_EXIT});
    // Taking the request also clears it, which is why the second call gives false.
    EXPECT_TRUE(viewers->TakeExitRequest());
    EXPECT_FALSE(viewers->TakeExitRequest()) << "once per request";
    // The animation viewer has no node list key.
    viewers->Release();
    viewers->Init(2);
    Press({VIEWER_ACTION_NODES});
    EXPECT_FALSE(viewers->GetNodeListFlag());
}

TEST_F(ViewerManagerTest, AnimationViewerPlaysAndStepsTheSkeletonsAnimations) {
    // The ids 0, 3 and 7 leave gaps, so stepping has to pass over the empty numbers. The test
    // fills the library itself, before Init starts the first animation.
    for (int id : {0, 3, 7}) GetAnimationLibrary()->SetAnimation(0, static_cast<std::uint32_t>(id), animtest::Sample(24));
    // The prefix makes the fake source return a skeleton, which the viewer needs in order to have
    // a body to animate.
    table.units = {Unit(0, "skel:soldier", 0)};
    viewers->Init(2);
    auto* viewer = static_cast<CUnitViewer*>(viewers->GetViewer());
    CSkeleton* body = viewer->GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(viewers->GetAnimationId(), 0);
    EXPECT_EQ(body->GetBoneAnimation(0), 0) << "animation 0 plays from the set-up";
    const struct {
        int action, animation;
    } steps[] = {{VIEWER_ACTION_UP, 3}, {VIEWER_ACTION_UP, 7}, {VIEWER_ACTION_UP, 0}, {VIEWER_ACTION_DOWN, 7}};
    // Up goes 0, 3, 7 and wraps to 0, and down from 0 wraps back to 7. The id the manager reports
    // and the one on bone 0 have to agree after each step.
    for (const auto& s : steps) {
        Press({s.action});
        EXPECT_EQ(viewers->GetAnimationId(), s.animation);
        EXPECT_EQ(body->GetBoneAnimation(0), s.animation);
    }
    // It plays: the frame step moves its time on.
    const float before = body->GetBoneAnimationTime(0);
    // The time is in milliseconds.
    UpdateScene(300);  // past the 250 ms blend
    viewers->AttachHeadAndProp();
    EXPECT_GT(body->GetBoneAnimationTime(0), before);
    // F5 turns the animation position on and off; off puts the body back at the origin.
    body->SetPosition(vector3<float>{4, 0, 4});
    Press({VIEWER_ACTION_POSITION});
    EXPECT_TRUE(viewer->IsAnimationPositionOn());
    Press({VIEWER_ACTION_POSITION});
    EXPECT_FALSE(viewer->IsAnimationPositionOn());
    EXPECT_EQ(body->GetPosition().x, 0.0f);
    // The camera presets stand 3 units away (checked with the presets); the release drops the
    // battle animations it loaded.
    viewers->Release();
    // Animation 3 was put in the library by this test, so finding nothing here shows that the
    // release cleared the entry and not just the viewer's use of it.
    EXPECT_EQ(GetAnimationLibrary()->GetAnimation(0, 3), nullptr);
}

TEST_F(ViewerManagerTest, NodeNamesAreColouredByTheirUseAndAnchorsListed) {
    // Names match exactly, including case and trailing spaces, so "chasis" and "Chasis " count as
    // other. Numbered names match only within their range: Canon3 and Helice3 are moving parts,
    // Canon5 and Helice4 are not.
    const struct {
        const char* name;
        std::uint32_t colour;
    } names[] = {
        {"Chasis", kNodeMovingColour},    {"Canon3", kNodeMovingColour},    {"RuedaDch14", kNodeMovingColour},
        {"Helice3", kNodeMovingColour},   {"Paraca00", kNodeMovingColour},  {"Padre(DINCOL)", kNodeAnchorColour},
        {"DspCanon", kNodeAnchorColour},  {"FinDspMet13", kNodeAnchorColour}, {"FinAlaDch", kNodeAnchorColour},
        {"Canon5", kNodeOtherColour},     {"RuedaIzq15", kNodeOtherColour}, {"chasis", kNodeOtherColour},
        {"Chasis ", kNodeOtherColour},    {"Helice4", kNodeOtherColour},
    };
    for (const auto& n : names) EXPECT_EQ(ViewerNodeColour(n.name), n.colour) << n.name;

    // Has to be set before Init, because the model with its children is built when the viewer
    // loads it.
    source.children["tank"] = {"Torreta", "DspCanon"};
    table.units = {Unit(0, "tank")};
    viewers->Init(1);
    // The list gives each parent before its children, with the depth counted from 0 at the root.
    // The flag asks for colours by use.
    const std::vector<T_ViewerNodeLine> lines = ViewerNodeList(viewers->GetShownModel(), true);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].name, "tank");
    EXPECT_EQ(lines[0].depth, 0);
    EXPECT_EQ(lines[1].name, "Torreta");
    EXPECT_EQ(lines[1].depth, 1);
    EXPECT_EQ(lines[1].colour, kNodeMovingColour);
    EXPECT_EQ(lines[2].colour, kNodeAnchorColour);
    // Without the flag even Torreta and DspCanon get the neutral colour.
    for (const T_ViewerNodeLine& line : ViewerNodeList(viewers->GetShownModel(), false))
        EXPECT_EQ(line.colour, kNodeOtherColour);
    // Anchors: the model's own position, then each plain node of its tree.
    const std::vector<vector3<float>> anchors = viewers->AnchorPositions();
    // One entry for the root at the origin and one for each of the two children, which the fake
    // source places at (1, 2, 3).
    ASSERT_EQ(anchors.size(), 3u);
    EXPECT_EQ(anchors[0].x, 0.0f);
    EXPECT_EQ(anchors[1].y, 2.0f);
    // Without a device the drawings are counted and draw nothing.
    const int draws = viewers->GetAnchorsDrawCount();
    viewers->DrawAnchors();
    viewers->DrawBounds();
    // Only DrawAnchors adds to this count; the DrawBounds call leaves it alone.
    EXPECT_EQ(viewers->GetAnchorsDrawCount(), draws + 1);
}

TEST_F(ViewerManagerTest, AKindOutsideOneToFiveMakesNoViewer) {
    table.units = {Unit(0, "a")};
    viewers->Init(6);
    EXPECT_FALSE(viewers->IsRunning());
    EXPECT_EQ(viewers->GetViewer(), nullptr);
    EXPECT_EQ(viewers->GetCurrentId(), -1);
    EXPECT_EQ(GetCurrentSceneManager(), base);
    // The keyboard step still runs when no viewer exists, so it has to cope with a null viewer.
    Press({VIEWER_ACTION_NEXT});
    EXPECT_EQ(viewers->GetShownModel(), nullptr);
}

TEST(ViewerTableTest, TheBuiltInTableNamesTheGeneratedModels) {
    const T_ViewerTable& table = BuiltInViewerTable();
    EXPECT_GE(table.units.size(), 4u);
    EXPECT_GE(table.buildings.size(), 2u);
    EXPECT_GE(table.elements.size(), 1u);
    for (const T_ViewerUnit& u : table.units) {
        EXPECT_GE(u.id, 0);
        // The unit viewers wrap from 999 to 0, so a row with an id of 1000 or more could not be
        // reached by stepping.
        EXPECT_LT(u.id, 1000);
        EXPECT_FALSE(u.model.empty());
    }
    // State 0 is the one the building viewer falls back to, so each building needs a model there;
    // the other states may be empty.
    for (const T_ViewerBuilding& b : table.buildings) EXPECT_FALSE(b.models[0].empty());
}

}  // namespace
