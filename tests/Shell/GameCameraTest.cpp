// The game camera fed key and mouse states frame by frame against a small fake battle world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "LogCapture.h"
#include "Rts/BaseObject.h"
#include "Shell/ActionInput.h"
#include "Shell/BattleKeyServices.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Shell/GameCamera.h"
#include "Shell/InputState.h"
#include "Services/GameTimer.h"
#include "TestSupport.h"

namespace {

// Radians in one degree. The constants table holds angles in degrees, while the camera's getters
// give radians.
constexpr float kDeg = kCameraDegrees;

// A battle object the camera can follow.
class CameraTestObject : public CRTSBaseObject {
public:
    explicit CameraTestObject(int id) : CRTSBaseObject(0, id, 0) {}
};
// The screen size the fake world reports. Its centre, 400 by 300, is where the cursor is put back.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A flat map of 1000 x 1000 with a border of 20, ground at height 5, water at 0.
class FakeWorld : public IGameCameraWorld {
public:
    void GetScreenSize(int& width, int& height) const override { width = kWidth, height = kHeight; }
    // Writes the centre into the shared mouse state at once, as a real cursor move would show up
    // there. The count lets a test see that it was asked for.
    void CenterCursor() override {
        ++centres;
        GetMouseState().x = kWidth / 2;
        GetMouseState().y = kHeight / 2;
    }
    void ShowCursor(bool show) override { cursorShown = show; }
    bool IsInterfaceEnabled() const override { return interfaceEnabled; }
    void SetInterfaceEnabled(bool enabled) override { interfaceEnabled = enabled; }
    bool IsInputBlocked() const override { return blocked; }
    // With this size and border the camera's target has to stay between 20 and 980 on both axes.
    bool GetMapExtent(float& width, float& depth, float& border) const override {
        width = 1000.0f, depth = 1000.0f, border = 20.0f;
        return true;
    }
    float GetTerrainHeight(float /*x*/, float /*z*/) const override { return ground; }
    float GetWaterLevel() const override { return 0.0f; }
    // Steps through the matching units in list order. Without a start unit it gives the first
    // match; otherwise the match step places on, or null past either end, with no wrap. A start
    // unit that does not match the filter also gives null.
    CRTSBaseObject* FindUnit(int unitClass, int unitType, CRTSBaseObject* from, int step) const override {
        std::vector<CRTSBaseObject*> matching;
        for (const auto& [unit, info] : units) {
            if (unitClass != CAMERA_UNIT_ANY && info.unitClass != unitClass) continue;
            // A unit without an entry in types passes any type filter.
            if (unitType >= 0 && types.count(unit) && types.at(unit) != unitType) continue;
            matching.push_back(unit);
        }
        if (matching.empty()) return nullptr;
        if (!from) return matching.front();
        for (std::size_t i = 0; i < matching.size(); ++i) {
            if (matching[i] != from) continue;
            // Signed, so that a step of -1 from the first match gives -1 and is refused instead of
            // wrapping to a huge index.
            const long next = static_cast<long>(i) + step;
            if (next < 0 || next >= static_cast<long>(matching.size())) return nullptr;
            return matching[static_cast<std::size_t>(next)];
        }
        return nullptr;
    }
    // False means the unit is no longer in the world. Tests take a unit out of the list to make it
    // vanish while the camera follows it.
    bool GetUnitInfo(const CRTSBaseObject* unit, T_CameraUnitInfo& info) const override {
        for (const auto& [known, record] : units) {
            if (known == unit) {
                info = record;
                return true;
            }
        }
        return false;
    }
    void SetBlur(float value) override { blur = value; }

    // The order of this list is the order in which FindUnit steps. The pointers refer to objects
    // owned by the running test.
    std::vector<std::pair<CRTSBaseObject*, T_CameraUnitInfo>> units;
    std::map<CRTSBaseObject*, int> types;
    float ground = 5.0f;
    float blur = 0.0f;
    bool interfaceEnabled = true;
    bool cursorShown = true;
    bool blocked = false;
    int centres = 0;
};

// One frame of input: actions held (down) or pressed this frame, a mouse move and wheel notches.
struct T_Input {
    // Test tables fill this struct by position, so a new or moved field would shift the meaning of
    // every such row.
    std::vector<int> held;
    // A pressed action is also marked as down, so it need not be listed in held as well.
    std::vector<int> pressed;
    int mouseDx = 0;
    int mouseDy = 0;
    // Whole notches; Frame turns them into the 120 units that Windows reports for each. Negative
    // values turn the wheel backward.
    int wheel = 0;
    int mouseX = -1;  // an absolute position instead of a move
    int mouseY = -1;
    bool middle = false;
    bool primary = false;
};

// Reads the table from the source tree, so the value tests do not depend on a built game folder.
std::string ReadShippedTable() {
    return testsupport::ReadFile(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / "Tables" / "CameraConstants.xml");
}

// Drives the camera singleton with a fake world, the shipped constants and a battle scene. The
// singletons it changes are shared with other tests, so their settings are saved in SetUp and put
// back in TearDown.
class GameCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGameTimer();
        UpdateGameTimer();
        SetGameSpeed(1.0f);
        C_Config* config = C_Config::GetInstancePtr();
        // The cast copies the GameConfig part alone. VISOR and PRUEBAS are saved in fields of
        // their own.
        savedConfig = *static_cast<GameConfig*>(config);
        savedVisor = config->VISOR;
        savedTests = config->PRUEBAS;
        config->VISOR = 0;
        config->PRUEBAS = false;
        config->FULL_SCREEN = false;
        config->TIPO_CAMARA_POR_DEFECTO = 0;
        control = C_Control::GetInstancePtr();
        savedMode = control->GetMode();
        control->SetMode(APP_MODE_MENUS);
        control->Reset();
        CActionInputList::GetInstancePtr()->SetDefaultBindings();
        control->SetMode(APP_MODE_BATTLE);
        PushSceneManager(new CSceneManager(1.0f, 1.0f, 1.0f, 1.0f, 1000.0f));
        scene = GetCurrentSceneManager();
        camera = CGameCamera::GetInstancePtr();
        camera->SetWorld(&world);
        const std::string table = ReadShippedTable();
        // The constants are global, so they are loaded anew for each test; an earlier test may
        // have left others in them.
        ASSERT_TRUE(loader.LoadBuffer(table.data(), table.size()));
        T_MouseState& mouse = GetMouseState();
        // Equal current and previous positions keep the first frame from seeing a mouse move. The
        // middle of the screen also keeps it away from the scrolling edges.
        mouse.x = mouse.prevX = kWidth / 2;
        mouse.y = mouse.prevY = kHeight / 2;
        mouse.wheel = 0;
        mouse.buttons[MOUSE_SLOT_MIDDLE].down = false;
        mouse.buttons[MOUSE_SLOT_PRIMARY].down = false;
    }
    void TearDown() override {
        // The camera outlives the fixture, so it must let go of the fake world before that is
        // destroyed.
        camera->SetWorld(nullptr);
        camera->SetCurrentMode(0);
        PopSceneManager();
        control->ClearActionStates();
        control->SetMode(savedMode);
        C_Config* config = C_Config::GetInstancePtr();
        *static_cast<GameConfig*>(config) = savedConfig;
        config->VISOR = savedVisor;
        config->PRUEBAS = savedTests;
        // Some tests load tables of their own; this drops their values.
        ResetCameraConstants();
        SetGameSpeed(1.0f);
    }

    // Plays one frame in the order the camera expects: action states, then mouse, then Control,
    // and last the previous mouse position. Actions are cleared first, so a key that stays down
    // has to be given again in each frame.
    void Frame(const T_Input& input, float dt = 1.0f / 30.0f) {
        control->ClearActionStates();
        for (int action : input.held) control->GetActionState(action)->down = true;
        for (int action : input.pressed) {
            control->GetActionState(action)->down = true;
            control->GetActionState(action)->pressed = true;
        }
        T_MouseState& mouse = GetMouseState();
        // An absolute position wins over a move, and -1 means that none was given. A move starts
        // from wherever the last frame left the cursor, which may be the centre.
        mouse.x = input.mouseX >= 0 ? input.mouseX : mouse.x + input.mouseDx;
        mouse.y = input.mouseY >= 0 ? input.mouseY : mouse.y + input.mouseDy;
        mouse.wheel = input.wheel * 120;
        mouse.buttons[MOUSE_SLOT_MIDDLE].down = input.middle;
        mouse.buttons[MOUSE_SLOT_PRIMARY].down = input.primary;
        camera->Control(dt);
        // Taken after Control, which may have put the cursor back in the centre. Taken before it,
        // that jump would look like a mouse move in the next frame.
        mouse.prevX = mouse.x;
        mouse.prevY = mouse.y;
    }
    // Repeats the same input, so a mouse move or a wheel turn is applied anew in each frame. At
    // the default step 30 frames are one second.
    void Frames(int count, const T_Input& input, float dt = 1.0f / 30.0f) {
        for (int i = 0; i < count; ++i) Frame(input, dt);
    }
    // Asks the scene each time, as Prepare can give it another camera. A test that pushes another
    // scene has to update the scene field for this to follow.
    C_Camera* SceneCam() const { return scene->GetCamera(); }

    GameConfig savedConfig;
    int savedVisor = 0;
    bool savedTests = false;
    int savedMode = APP_MODE_MENUS;
    testsupport::ScopedTempDir dir;
    C_Control* control = nullptr;
    korvex::ISceneManager* scene = nullptr;
    CGameCamera* camera = nullptr;
    CGameCameraLoader loader;
    FakeWorld world;
};

// ---- The table

TEST_F(GameCameraTest, ShippedTableNamesEveryConstantOnce) {
    const std::string table = ReadShippedTable();
    for (int i = 0; i < CAMCONST_COUNT; ++i) {
        // The closing quote belongs to the search text, so a name that is the beginning of a
        // longer one is not counted with it.
        const std::string row = std::string("Name=\"") + CameraConstantName(i) + "\"";
        std::size_t count = 0;
        for (std::size_t at = table.find(row); at != std::string::npos; at = table.find(row, at + 1)) ++count;
        EXPECT_EQ(count, 1u) << CameraConstantName(i);
    }
    testsupport::LogCapture log;
    ASSERT_TRUE(loader.LoadBuffer(table.data(), table.size()));
    // No warnings in the log means that each value of the shipped table was accepted as it stands.
    EXPECT_EQ(log.Count("Camera constant"), 0u);
    EXPECT_FLOAT_EQ(CameraConstant(CAMCONST_CAMARARTS_DEF_FOV), 60.0f * kDeg);
    EXPECT_FLOAT_EQ(CameraConstant(CAMCONST_CAMARARTS_ROTX_LAND), 3.75f * kDeg);
    EXPECT_FLOAT_EQ(CameraConstant(CAMCONST_CAMARARTS_ROTX_CENITAL), 87.0f * kDeg);
    EXPECT_FLOAT_EQ(CameraConstant(CAMCONST_CAMARARTS_DIST_TARGET_MIN), 40.0f);
}

TEST_F(GameCameraTest, TheGameFolderTablesPackHoldsTheTable) {
    const std::filesystem::path pack = std::filesystem::path(ZRHAB_GAME_DIR) / "data_files" / "tables.dat";
    ASSERT_TRUE(std::filesystem::exists(pack)) << pack << ": build the game_folder target";
    // Load takes no path, so the pack is laid out under the temporary folder just as in the game
    // folder.
    std::filesystem::create_directories(dir.Path() / "data_files");
    std::filesystem::copy_file(pack, dir.Path() / "data_files" / "tables.dat");
    ResetCameraConstants();
    CGameCameraLoader packLoader;
    // The default field of view is 60 degrees, the same as the shipped one. Loading 20 first makes
    // sure that the 60 checked below was really set by Load.
    const std::string poison = "<CameraConstants><Constant Name=\"CAMARARTS_DEF_FOV\" Value=\"20\"/></CameraConstants>";
    ASSERT_TRUE(packLoader.LoadBuffer(poison.data(), poison.size()));
    ASSERT_FLOAT_EQ(CameraConstant(CAMCONST_CAMARARTS_DEF_FOV), 20.0f * kDeg);
    EXPECT_TRUE(packLoader.Load());
    EXPECT_FLOAT_EQ(CameraConstant(CAMCONST_CAMARARTS_DEF_FOV), 60.0f * kDeg);
    EXPECT_FLOAT_EQ(CameraConstant(CAMCONST_CAMARARTS_CDV_ROTX_LAND), 6.0f * kDeg);
}

// A row without a value and a missing row are different cases: the first takes the constant's
// default, the second leaves its initial value. For the far plane these are 10000 and 400.
TEST_F(GameCameraTest, ConstantsFromTablesWithMissingAndBadValues) {
    struct Case {
        const char* rows;
        int index;
        // Written in the table's own units; rows marked as angles are turned into radians before
        // the comparison.
        float expected;  // table units (degrees for angles)
        bool angle;
        std::size_t warnings;
    };
    // Values that are no finite number, or are out of range, log one warning and give the default.
    // A name in another case or a row under another element is passed over without a warning. The
    // last rows are numbers that clash with their group, such as a closest distance of 300 with a
    // farthest of 250.
    const Case kCases[] = {
        {"<Constant Name=\"CAMARARTS_DEF_FOV\"/>", CAMCONST_CAMARARTS_DEF_FOV, 60.0f, true, 0},
        {"", CAMCONST_CAMARARTS_DEF_FOV, 60.0f, true, 0},
        {"<Constant Name=\"CAMARAMAN_DEF_FAR_PLANE\"/>", CAMCONST_CAMARAMAN_DEF_FAR_PLANE, 10000.0f, false, 0},
        {"", CAMCONST_CAMARAMAN_DEF_FAR_PLANE, 400.0f, false, 0},
        {"<Constant Name=\"CAMARARTS_CDV_ROTX_LAND\"/>", CAMCONST_CAMARARTS_CDV_ROTX_LAND, 3.75f, true, 0},
        {"", CAMCONST_CAMARARTS_CDV_ROTX_LAND, 6.0f, true, 0},
        {"<Constant Name=\"CAMARARTS_DEF_FOV\" Value=\"50\"/>", CAMCONST_CAMARARTS_DEF_FOV, 50.0f, true, 0},
        {"<Constant Name=\"CAMARARTS_DEF_FOV\" Value=\"wide\"/>", CAMCONST_CAMARARTS_DEF_FOV, 60.0f, true, 1},
        {"<Constant Name=\"CAMARARTS_DEF_FOV\" Value=\"55x\"/>", CAMCONST_CAMARARTS_DEF_FOV, 60.0f, true, 1},
        {"<Constant Name=\"CAMARARTS_DEF_FOV\" Value=\"nan\"/>", CAMCONST_CAMARARTS_DEF_FOV, 60.0f, true, 1},
        {"<Constant Name=\"CAMARARTS_DEF_FOV\" Value=\"1e40\"/>", CAMCONST_CAMARARTS_DEF_FOV, 60.0f, true, 1},
        {"<Constant Name=\"CAMARARTS_DEF_NEAR_PLANE\" Value=\"-1\"/>", CAMCONST_CAMARARTS_DEF_NEAR_PLANE, 1.0f, false,
         1},
        {"<Constant Name=\"camararts_def_fov\" Value=\"20\"/>", CAMCONST_CAMARARTS_DEF_FOV, 60.0f, true, 0},
        {"<Other Name=\"CAMARARTS_DEF_FOV\" Value=\"20\"/>", CAMCONST_CAMARARTS_DEF_FOV, 60.0f, true, 0},
        // A closest distance beyond the farthest: the group goes back to its defaults.
        {"<Constant Name=\"CAMARARTS_DIST_TARGET_MIN\" Value=\"300\"/>", CAMCONST_CAMARARTS_DIST_TARGET_MIN, 40.0f,
         false, 1},
        {"<Constant Name=\"CAMARARTS_ROTX_LAND\" Value=\"88\"/>", CAMCONST_CAMARARTS_ROTX_LAND, 3.75f, true, 1},
        {"<Constant Name=\"CAMARARTS_ROTX_CENITAL\" Value=\"95\"/>", CAMCONST_CAMARARTS_ROTX_CENITAL, 87.0f, true, 1},
        {"<Constant Name=\"CAMARARTS_CDV_DIST_TARGET_DEF\" Value=\"500\"/>", CAMCONST_CAMARARTS_CDV_DIST_TARGET_DEF,
         100.0f, false, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rows);
        // A capture for each row, so warnings of earlier rows are not counted again.
        testsupport::LogCapture log;
        const std::string text =
            std::string("<?xml version=\"1.0\"?>\n<CameraConstants>") + c.rows + "</CameraConstants>";
        // Bad values do not make the load fail. Each load also starts afresh: the far plane is
        // back at 400 right after the row that made it 10000.
        ASSERT_TRUE(loader.LoadBuffer(text.data(), text.size()));
        EXPECT_FLOAT_EQ(CameraConstant(c.index), c.angle ? c.expected * kDeg : c.expected);
        EXPECT_EQ(log.Count("Camera constant"), c.warnings);
    }
}

// The Constant element is left unclosed. The 20 stands before the point of the error and still
// must not be taken, so a broken table changes nothing in part.
TEST_F(GameCameraTest, MalformedTableLeavesTheInitialValues) {
    const std::string text = "<CameraConstants><Constant Name=\"CAMARARTS_DEF_FOV\" Value=\"20\"></CameraConstants>";
    EXPECT_FALSE(loader.LoadBuffer(text.data(), text.size()));
    EXPECT_FLOAT_EQ(CameraConstant(CAMCONST_CAMARARTS_DEF_FOV), 60.0f * kDeg);
    EXPECT_FLOAT_EQ(CameraConstant(CAMCONST_CAMARAMAN_DEF_FAR_PLANE), 400.0f);
}

// ---- Battle start and the standard camera

TEST_F(GameCameraTest, BattleStartLooksAtATankFromTheSouth) {
    CameraTestObject soldier(1), tank(2);
    T_CameraUnitInfo infantry;
    infantry.position = {100.0f, 5.0f, 100.0f};
    T_CameraUnitInfo vehicle;
    vehicle.unitClass = CAMERA_UNIT_VEHICLE;
    vehicle.position = {300.0f, 5.0f, 400.0f};
    // The soldier comes first in the list, so a camera that took the first unit would end up at x
    // 100 and not near the tank.
    world.units = {{&soldier, infantry}, {&tank, vehicle}};
    world.types[&tank] = 23;
    camera->Prepare();
    EXPECT_EQ(camera->GetCurrentMode(), 0);
    ASSERT_NE(SceneCam(), nullptr);
    // The target lies 10 beyond the tank's x of 300.
    EXPECT_FLOAT_EQ(camera->GetTargetPoint().x, 310.0f);
    EXPECT_FLOAT_EQ(camera->GetPitch(), 3.75f * kDeg);
    EXPECT_FLOAT_EQ(camera->GetDistance(), 40.0f);
    // Yaw pi: the eye on the +z side of the target, a little above it.
    EXPECT_GT(SceneCam()->GetPosition().z, camera->GetTargetPoint().z + 39.0f);
    EXPECT_GT(SceneCam()->GetPosition().y, camera->GetTargetPoint().y);
    EXPECT_FLOAT_EQ(SceneCam()->GetFovX(), 60.0f * kDeg);
    EXPECT_FLOAT_EQ(SceneCam()->GetNearPlane(), 1.0f);
}

// In this view the pitch is not steered by itself: it goes from 3.75 degrees at distance 40 to 87
// degrees at 250.
TEST_F(GameCameraTest, StandardPitchFollowsTheDistanceBetweenItsLimits) {
    struct Case {
        const char* name;
        T_Input input;
        int frames;
        float distance;
        float pitchDegrees;
    };
    // Action 9 zooms out and 8 zooms in. 240 frames are eight seconds, time enough for the camera
    // to settle at its limit. The row with 400 notches asks for far more than the range, to show
    // that one big step is held back too.
    const Case kCases[] = {
        {"at the start", {{}, {}, 0, 0, 0, -1, -1, false, false}, 0, 40.0f, 3.75f},
        {"keypad minus held", {{9}, {}, 0, 0, 0, -1, -1, false, false}, 240, 250.0f, 87.0f},
        {"wheel backward", {{}, {}, 0, 0, -3, -1, -1, false, false}, 240, 250.0f, 87.0f},
        {"wheel far backward never passes the limit", {{}, {}, 0, 0, -400, -1, -1, false, false}, 240, 250.0f, 87.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Brings each row back to the starting distance of 40, so the rows do not build on one
        // another.
        camera->Prepare();
        Frames(c.frames, c.input);
        EXPECT_NEAR(camera->GetDistance(), c.distance, 0.01f);
        EXPECT_NEAR(camera->GetPitch() / kDeg, c.pitchDegrees, 0.01f);
    }
    // Out and back in: the closest distance gives the land pitch again.
    camera->Prepare();
    Frames(240, {{9}, {}, 0, 0, 0, -1, -1, false, false});
    Frames(240, {{8}, {}, 0, 0, 0, -1, -1, false, false});
    EXPECT_NEAR(camera->GetDistance(), 40.0f, 0.01f);
    EXPECT_NEAR(camera->GetPitch() / kDeg, 3.75f, 0.01f);
    // Any mix of input keeps the pitch inside 3.75..87 degrees.
    camera->Prepare();
    // Zoom, turning and drags in changing directions, used in turn so that no single one settles.
    const T_Input kMix[] = {{{9}, {}, 40, 90, 2, -1, -1, true, false},
                            {{8, 11}, {}, -70, -120, -5, -1, -1, false, false},
                            {{21}, {}, 3, 400, 0, -1, -1, false, false}};
    for (int i = 0; i < 300; ++i) {
        Frame(kMix[i % 3]);
        // Checked in each frame, because an overshoot that comes back later would not show at the
        // end. The small margin allows for rounding.
        ASSERT_GE(camera->GetPitch(), 3.75f * kDeg - 1e-6f);
        ASSERT_LE(camera->GetPitch(), 87.0f * kDeg + 1e-6f);
    }
}

// Here the pitch is steered by itself and sets the range within which the zoom fraction picks the
// distance.
TEST_F(GameCameraTest, LowCameraDistanceRangeFollowsItsPitch) {
    C_Config::GetInstancePtr()->TIPO_CAMARA_POR_DEFECTO = 1;
    struct Case {
        const char* name;
        T_Input input;
        int frames;
        float pitchDegrees;
        float distance;
    };
    // At the lowest pitch the range shrinks to the one distance of 30; straight down it spans
    // 10..250 and the half-way zoom fraction gives 130.
    const Case kCases[] = {
        {"start settles at the ground range", {}, 120, 6.0f, 30.0f},
        {"ctrl + keypad plus raises the pitch", {{23, 8}, {}, 0, 0, 0, -1, -1, false, false}, 120, 87.0f, 130.0f},
        {"keypad plus alone zooms in", {{8}, {}, 0, 0, 0, -1, -1, false, false}, 120, 87.0f, 10.0f},
        {"wheel backward zooms out", {{}, {}, 0, 0, -2, -1, -1, false, false}, 120, 87.0f, 250.0f},
        {"ctrl + keypad minus lowers the pitch", {{23, 9}, {}, 0, 0, 0, -1, -1, false, false}, 120, 6.0f, 30.0f},
    };
    // Prepared once, before the loop: each row goes on from where the last one ended, so their
    // order matters. The last row comes down from 87 degrees and finds the range closed to 30
    // again.
    camera->Prepare();
    ASSERT_EQ(camera->GetCurrentMode(), 1);
    // The camera starts at distance 100, outside what its pitch allows, and the first row's idle
    // frames bring it in to 30.
    EXPECT_FLOAT_EQ(camera->GetPitch(), 6.0f * kDeg);
    EXPECT_FLOAT_EQ(camera->GetDistance(), 100.0f);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Frames(c.frames, c.input);
        // Rows that do not hold action 23 get four more idle seconds to settle. The test looks at
        // the first held action alone, so 23 has to stand first in a row; the check for an empty
        // list guards that access.
        if (c.input.held.empty() || c.input.held[0] != 23) Frames(120, {});
        EXPECT_NEAR(camera->GetPitch() / kDeg, c.pitchDegrees, 1e-3f);
        EXPECT_NEAR(camera->GetDistance(), c.distance, 0.01f);
    }
}

// The low view scrolls at the screen's edges in full screen alone, while the arrows work in a
// window too. The standard view scrolls at the edges in both.
TEST_F(GameCameraTest, EdgeScrollingByModeAndScreen) {
    struct Case {
        const char* name;
        int mode;
        bool fullScreen;
        T_Input input;
        bool moves;
    };
    // The edge rows put the cursor two or three pixels inside the border, so the scrolling zone is
    // wider than the last pixel.
    const Case kCases[] = {
        {"standard, windowed, left edge", 0, false, {{}, {}, 0, 0, 0, 2, kHeight / 2, false, false}, true},
        {"low, windowed, left edge", 1, false, {{}, {}, 0, 0, 0, 2, kHeight / 2, false, false}, false},
        {"low, full screen, left edge", 1, true, {{}, {}, 0, 0, 0, 2, kHeight / 2, false, false}, true},
        {"low, windowed, arrow held", 1, false, {{2}, {}, 0, 0, 0, -1, -1, false, false}, true},
        {"standard, centre", 0, false, {{}, {}, 0, 0, 0, kWidth / 2, kHeight / 2, false, false}, false},
        {"standard, bottom edge", 0, false, {{}, {}, 0, 0, 0, kWidth / 2, kHeight - 3, false, false}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        C_Config::GetInstancePtr()->FULL_SCREEN = c.fullScreen;
        C_Config::GetInstancePtr()->TIPO_CAMARA_POR_DEFECTO = c.mode;
        // Prepare reads the default camera type, so both settings have to be made before it.
        camera->Prepare();
        ASSERT_EQ(camera->GetCurrentMode(), c.mode);
        const vector3<float> before = camera->GetGoalTarget();
        Frames(10, c.input);
        // Measured on the ground plane; a change of the target's height is not scrolling.
        const float moved = std::hypot(camera->GetGoalTarget().x - before.x, camera->GetGoalTarget().z - before.z);
        if (c.moves) {
            EXPECT_GT(moved, 1.0f);
        } else {
            EXPECT_LT(moved, 1e-3f);
        }
    }
}

// The whole view is shifted: the eye keeps its place relative to the target, so direction and zoom
// are unchanged.
TEST_F(GameCameraTest, ALookAtKeepsTheEyesStandingOffsetInTheBattleViewsOnly) {
    camera->Prepare();
    ASSERT_EQ(camera->GetCurrentMode(), 0);
    const vector3<float> offset = camera->GetEyePoint() - camera->GetTargetPoint();
    const vector3<float> point{420.0f, 7.0f, 380.0f};
    camera->LookAt(point);
    EXPECT_EQ(camera->GetCurrentMode(), 0);
    EXPECT_FLOAT_EQ(camera->GetTargetPoint().x, point.x);
    EXPECT_FLOAT_EQ(camera->GetTargetPoint().z, point.z);
    const vector3<float> after = camera->GetEyePoint() - camera->GetTargetPoint();
    EXPECT_NEAR(after.x, offset.x, 1e-3f);
    EXPECT_NEAR(after.z, offset.z, 1e-3f);
    // A camera that follows a unit or flies is not moved.
    camera->SetCurrentMode(3);
    const vector3<float> held = camera->GetTargetPoint();
    camera->LookAt({100.0f, 0.0f, 100.0f});
    EXPECT_EQ(camera->GetTargetPoint(), held);
    camera->SetCurrentMode(0);
}

TEST_F(GameCameraTest, TurningKeysTurnTheYawAndTheTargetStaysOnTheMap) {
    camera->Prepare();
    const float yaw = camera->GetYaw();
    // Frames without input must not turn the camera by themselves; the yaw is the base for the
    // comparisons below.
    Frames(15, {{}, {}, 0, 0, 0, -1, -1, false, false});
    EXPECT_FLOAT_EQ(camera->GetYaw(), yaw);
    CActionInputList* list = CActionInputList::GetInstancePtr();
    // The turning keys come from the default bindings, so an unbound action would make the frames
    // below meaningless.
    ASSERT_TRUE(list->GetBinding(11));
    Frames(15, {{11}, {}, 0, 0, 0, -1, -1, false, false});
    EXPECT_GT(camera->GetYaw(), yaw);
    // Twice as many frames as the turn before: the first half undoes it and the second goes past
    // the starting yaw.
    Frames(30, {{10}, {}, 0, 0, 0, -1, -1, false, false});
    EXPECT_LT(camera->GetYaw(), yaw);
    // Scrolling a long way stops at the map's border.
    Frames(600, {{2, 1}, {}, 0, 0, 0, -1, -1, false, false}, 0.1f);
    // Sixty seconds of scrolling in two directions would carry the goal far off the map. It must
    // stop at the border of 20 on each side.
    const vector3<float> goal = camera->GetGoalTarget();
    EXPECT_GE(goal.x, 20.0f);
    EXPECT_LE(goal.x, 980.0f);
    EXPECT_GE(goal.z, 20.0f);
    EXPECT_LE(goal.z, 980.0f);
    EXPECT_TRUE(std::isfinite(SceneCam()->GetPosition().x));
}

TEST_F(GameCameraTest, PanDragMovesTheGoalWithTheMouseAndGivesTheCursorBack) {
    camera->Prepare();
    const vector3<float> before = camera->GetGoalTarget();
    // Yaw pi: the screen's right is world -x; a drag to the right moves the goal that way.
    Frame({{22}, {}, 80, 0, 0, -1, -1, false, false});
    // A drag across the full width moves the goal by 50, so 80 of 800 pixels move it by 5.
    EXPECT_NEAR(camera->GetGoalTarget().x, before.x - 50.0f * 80.0f / kWidth, 1e-3f);
    EXPECT_FALSE(world.cursorShown);
    // While dragging, the hidden cursor is put back in the centre, so a long drag cannot run into
    // the edge of the screen.
    EXPECT_EQ(GetMouseState().x, kWidth / 2);
    // A frame without the drag action ends the drag and shows the cursor again.
    Frame({});
    EXPECT_TRUE(world.cursorShown);
}

TEST_F(GameCameraTest, BlockedInputLeavesTheCameraAlone) {
    camera->Prepare();
    // Blocked after Prepare, so the camera has a settled place to be compared with. Zoom,
    // scrolling and wheel are then tried together.
    world.blocked = true;
    const vector3<float> eye = SceneCam()->GetPosition();
    Frames(20, {{9, 2}, {}, 0, 0, 3, -1, -1, false, false});
    EXPECT_EQ(SceneCam()->GetPosition(), eye);
    EXPECT_FLOAT_EQ(camera->GetDistance(), 40.0f);
}

// ---- Shake

TEST_F(GameCameraTest, ShakeNearTheCameraOnly) {
    struct Case {
        float distance;
        float intensity;
        bool active;
        float amplitude;
    };
    const Case kCases[] = {{150.0f, 2.0f, false, 0.0f},
                           {50.0f, 2.0f, true, 1.5f},
                           {0.0f, 1.0f, true, 1.0f},
                           {99.0f, 4.0f, true, 4.0f * (1.0f - 99.0f * 99.0f / 10000.0f)}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.distance);
        camera->Prepare();
        const vector3<float> eye = SceneCam()->GetPosition();
        // The source is moved along x alone, so its distance from the eye is exactly the one in
        // the table.
        camera->Shake(c.intensity, 1000, eye.x + c.distance, eye.y, eye.z);
        EXPECT_EQ(camera->IsShaking(), c.active);
        if (c.active) {
            EXPECT_NEAR(camera->GetShakeAmplitude(), c.amplitude, 1e-5f);
        }
    }
}

TEST_F(GameCameraTest, ShakeMovesTheTargetUntilTheGameIsPaused) {
    // The shake draws random offsets; a fixed state makes them the same in every run.
    GetGlobalRandomizer().SetState(12345u, 678u, 91011u);
    camera->Prepare();
    const vector3<float> eye = SceneCam()->GetPosition();
    // Right at the eye, so at full strength, and far longer than the test lasts: the pause is then
    // the one thing that can end it.
    camera->Shake(2.0f, 100000, eye.x, eye.y, eye.z);
    Frame({});
    ASSERT_TRUE(camera->IsShaking());
    EXPECT_GT(world.blur, 0.0f);
    EXPECT_LE(world.blur, 0.7f);
    // The shake moves the target of the drawn camera alone. The camera's own target point stays
    // put, so nothing has to be undone when the shake ends.
    const vector3<float> shaken = SceneCam()->GetTarget();
    EXPECT_NE(shaken, camera->GetTargetPoint());
    // Speed 0 is the pause. The next frame must stop the shake and clear the blur as well, or the
    // picture would stay blurred.
    SetGameSpeed(0.0f);
    Frame({});
    EXPECT_FALSE(camera->IsShaking());
    EXPECT_EQ(world.blur, 0.0f);
}

// ---- Free, follow and fixed cameras

TEST_F(GameCameraTest, FreeCameraPitchLimitDependsOnHeight) {
    struct Case {
        float height;
        float limit;
    };
    // Near the ground the limit is 30 degrees. High up it is 0.001 short of a right angle, which
    // keeps the view direction from becoming parallel to the up vector.
    const Case kCases[] = {{20.0f, 0.5235988f}, {1000.0f, 1.5697963f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.height);
        camera->Prepare();
        T_CameraCommand command;
        command.kind = 2;
        command.eye = {500.0f, c.height, 500.0f};
        // Kind 2 is the free camera, which needs the interface on to be accepted.
        ASSERT_TRUE(camera->SetMode(command));
        EXPECT_FLOAT_EQ(camera->GetFov(), 75.0f * kDeg);
        // The mouse far up, then far down; the cursor is re-centred every frame.
        Frames(20, {{}, {}, 0, 0, 0, kWidth / 2, 0, false, false});
        // The cursor goes back to the centre in each frame and the input puts it at the top again,
        // so each frame adds another upward turn until the limit holds.
        EXPECT_NEAR(camera->GetFreePitch(), c.limit, 1e-5f);
        Frames(20, {{}, {}, 0, 0, 0, kWidth / 2, kHeight - 1, false, false});
        EXPECT_NEAR(camera->GetFreePitch(), -c.limit, 1e-5f);
        EXPECT_GT(world.centres, 0);
        // The wheel narrows the field of view down to its limit.
        Frames(60, {{}, {}, 0, 0, 5, -1, -1, false, false});
        // The wheel changes the field of view from 75 degrees here, not the distance.
        EXPECT_NEAR(camera->GetFov(), 10.0f * kDeg, 1e-3f);
    }
}

TEST_F(GameCameraTest, FollowCameraPlacementByUnitClassAndTheUnitsEnd) {
    CameraTestObject tank(1);
    T_CameraUnitInfo info;
    info.unitClass = CAMERA_UNIT_VEHICLE;
    info.position = {200.0f, 5.0f, 200.0f};
    info.size = 6.0f;
    info.height = 3.0f;
    world.units = {{&tank, info}};
    camera->Prepare();
    T_CameraCommand command;
    command.kind = 3;
    command.unit = &tank;
    ASSERT_TRUE(camera->SetMode(command));
    // Following a unit switches the interface off, so each way out of this mode has to switch it
    // on again.
    EXPECT_FALSE(world.interfaceEnabled);
    Frame({});
    // Looked at from 2 x size behind, the looked-at point raised by height + 0.5.
    EXPECT_NEAR(SceneCam()->GetTarget().y, 5.0f + 3.5f, 1e-4f);
    // Twice the size of 6 puts the eye 12 behind the tank, at z 188.
    EXPECT_NEAR(SceneCam()->GetPosition().z, 200.0f - 12.0f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->GetFov(), 75.0f * kDeg);
    // The unit is gone: back to the standard camera, interface on again.
    world.units.clear();
    // The camera notices the loss when it asks for the unit's data in the next frame, so one frame
    // is enough.
    Frame({});
    EXPECT_EQ(camera->GetCurrentMode(), 0);
    EXPECT_TRUE(world.interfaceEnabled);
    EXPECT_FLOAT_EQ(camera->GetYaw(), 3.1415927f);
}

// A refused command must leave both the mode and the drawn camera alone, whichever of its parts
// was wrong.
TEST_F(GameCameraTest, RefusedCommandsChangeNothing) {
    CameraTestObject plane(1);
    T_CameraUnitInfo info;
    info.unitClass = CAMERA_UNIT_AERIAL;
    // An aircraft may be in the list and still be off the map, so being known to the world is not
    // enough to be followed.
    info.inMap = false;
    world.units = {{&plane, info}};
    struct Case {
        const char* name;
        int kind;
        CRTSBaseObject* unit;
        bool interfaceOn;
    };
    const Case kCases[] = {{"free camera with the interface off", 2, nullptr, false},
                           {"follow without a unit", 3, nullptr, true},
                           {"follow an aircraft off the map", 3, &plane, true},
                           {"unknown kind", 7, nullptr, true},
                           {"negative kind", -1, nullptr, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        camera->Prepare();
        world.interfaceEnabled = c.interfaceOn;
        const vector3<float> eye = SceneCam()->GetPosition();
        T_CameraCommand command;
        command.kind = c.kind;
        command.unit = c.unit;
        // An eye far from the prepared one, so a command that was taken even in part would show in
        // the position.
        command.eye = {1.0f, 2.0f, 3.0f};
        EXPECT_FALSE(camera->SetMode(command));
        EXPECT_EQ(camera->GetCurrentMode(), 0);
        EXPECT_EQ(SceneCam()->GetPosition(), eye);
    }
}

// Kind 4 starts exactly at the given eye and then sinks by itself. Over ground at 5 the height it
// comes down to is 55.
TEST_F(GameCameraTest, FixedCameraDescendsTowardFiftyAboveTheGround) {
    camera->Prepare();
    T_CameraCommand command;
    command.kind = 4;
    command.eye = {500.0f, 400.0f, 500.0f};
    command.point = {600.0f, 5.0f, 600.0f};
    ASSERT_TRUE(camera->SetMode(command));
    EXPECT_EQ(SceneCam()->GetPosition(), command.eye);
    float previous = 400.0f;
    for (int i = 0; i < 2000; ++i) {
        Frame({}, 0.5f);
        // The descent must not rise in any frame, even with these long steps of half a second.
        ASSERT_LE(SceneCam()->GetPosition().y, previous);
        previous = SceneCam()->GetPosition().y;
    }
    // After a thousand seconds the eye is close to 55 but not below it; the margin allows for
    // rounding.
    EXPECT_LT(previous, 60.0f);
    EXPECT_GE(previous, 55.0f - 1e-3f);
}

TEST_F(GameCameraTest, PlacedStandardCameraTakesDistanceAndAnglesFromItsPoints) {
    camera->Prepare();
    T_CameraCommand command;
    command.kind = 0;
    // Builds an eye exactly 100 from the point and 30 degrees up: 50 higher and 86.6 away along
    // +z. The camera has to work these numbers back out.
    command.eye = {500.0f, 5.0f + 100.0f * std::sin(30.0f * kDeg), 500.0f + 100.0f * std::cos(30.0f * kDeg)};
    command.point = {500.0f, 5.0f, 500.0f};
    ASSERT_TRUE(camera->SetMode(command));
    EXPECT_NEAR(camera->GetDistance(), 100.0f, 1e-3f);
    EXPECT_NEAR(camera->GetPitch(), 30.0f * kDeg, 1e-4f);
    // Pi and -pi are the same direction, and rounding decides which of them comes out.
    EXPECT_NEAR(std::fabs(camera->GetYaw()), 3.1415927f, 1e-4f);
}

// A view placed as the end of the fly-in places it, 21 m over the army's ground and 10 m behind
// it: the standard view keeps that height in the frames after, where the pair taken as it stands
// falls to the closest distance and a 2.6 m eye. Heights out of its reach take its nearest and
// farthest view.
TEST_F(GameCameraTest, APlacedViewKeepsTheEyesHeightOverTheGroundInTheFramesAfter) {
    struct Case {
        float height;
        float eyeHeight;
        // A negative distance means that the row does not check it, because the camera chooses it
        // to suit the height.
        float distance;
    };
    // The last two rows are out of reach. The closest view has its eye 40 * sin(3.75) = 2.6 up,
    // and the farthest 250 * sin(87) = 249.7.
    const Case kCases[] = {{21.0f, 21.0f, -1.0f}, {60.0f, 60.0f, -1.0f}, {1.0f, 40.0f * std::sin(3.75f * kDeg), 40.0f},
                           {400.0f, 250.0f * std::sin(87.0f * kDeg), 250.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.height);
        camera->Prepare();
        camera->PlaceAt({500.0f, world.ground + c.height, 490.0f}, {500.0f, world.ground + 20.0f, 500.0f});
        // Three seconds without input: the view must hold after the camera's own control has run,
        // not just right after it was placed.
        Frames(90, {});
        EXPECT_EQ(camera->GetCurrentMode(), 0);
        EXPECT_NEAR(camera->GetEyePoint().y - world.ground, c.eyeHeight, 0.3f);
        if (c.distance > 0.0f) {
            EXPECT_NEAR(camera->GetDistance(), c.distance, 0.01f);
        }
        // It looks at the ground under the target, from the position's side (the eye south of it).
        EXPECT_NEAR(camera->GetTargetPoint().x, 500.0f, 0.01f);
        EXPECT_NEAR(camera->GetTargetPoint().z, 500.0f, 0.01f);
        EXPECT_NEAR(camera->GetTargetPoint().y, world.ground, 0.01f);
        // The position was on the side of the smaller z, and the view must not swing round to its
        // usual side at +z.
        EXPECT_LT(camera->GetEyePoint().z, 500.0f);
        EXPECT_NEAR(camera->GetEyePoint().x, 500.0f, 0.01f);
    }
}

TEST_F(GameCameraTest, DebugKeysToggleModesAndSpeedOnlyInTestMode) {
    camera->Prepare();
    // Outside test mode the speed keys do nothing, so the factor stays at 1.
    Frame({{}, {16}});
    EXPECT_FLOAT_EQ(camera->GetSpeedFactor(), 1.0f);
    C_Config::GetInstancePtr()->PRUEBAS = true;
    // Key 15 comes last because it restores the full speed; anywhere else the factor of 1 would
    // prove less.
    const int kSpeedKeys[] = {16, 17, 18, 15};
    const float kFactors[] = {0.5f, 0.4f, 0.25f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        Frame({{}, {kSpeedKeys[i]}});
        EXPECT_FLOAT_EQ(camera->GetSpeedFactor(), kFactors[i]);
    }
    // With 57 held, key 52 switches between the standard and the low view. Alone it goes to the
    // free camera, placed over the middle of the map at height 1000.
    Frame({{57}, {52}});
    EXPECT_EQ(camera->GetCurrentMode(), 1);
    Frame({{57}, {52}});
    EXPECT_EQ(camera->GetCurrentMode(), 0);
    Frame({{}, {52}});
    EXPECT_EQ(camera->GetCurrentMode(), 2);
    EXPECT_FALSE(world.interfaceEnabled);
    EXPECT_FLOAT_EQ(camera->GetFreeEye().y, 1000.0f);
    EXPECT_FLOAT_EQ(camera->GetFreeEye().x, 500.0f);
}

// ---- Viewer and campaign

TEST_F(GameCameraTest, ViewerOrbitsAFullTurnPerScreenWidthAndZoomsWithinLimits) {
    struct Case {
        int kind;
        vector3<float> eye;
    };
    // Each kind of viewer has its own starting eye, which also sets the distance of the orbit
    // until the wheel changes it.
    const Case kCases[] = {
        {1, {9.0f, 7.5f, 8.0f}}, {2, {1.5f, 2.0f, 3.0f}}, {3, {27.0f, 22.5f, 24.0f}}, {4, {1.5f, 2.0f, 3.0f}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        C_Config::GetInstancePtr()->VISOR = c.kind;
        camera->Prepare();
        ASSERT_NE(SceneCam(), nullptr);
        EXPECT_EQ(SceneCam()->GetPosition(), c.eye);
        EXPECT_FLOAT_EQ(SceneCam()->GetNearPlane(), 0.2f);
        // A quarter width four times: a full turn back to the start.
        for (int i = 0; i < 4; ++i) {
            // Puts the cursor at the left edge without the button, so this jump does not turn the
            // view. The next frame drags it a quarter of the width, which is a quarter turn.
            Frame({{}, {}, 0, 0, 0, 0, kHeight / 2, false, false});
            Frame({{}, {}, 0, 0, 0, kWidth / 4, kHeight / 2, false, true});
        }
        // Four quarters add up to a full turn, so the eye must be back where it began.
        EXPECT_NEAR(SceneCam()->GetPosition().x, c.eye.x, 1e-3f);
        EXPECT_NEAR(SceneCam()->GetPosition().z, c.eye.z, 1e-3f);
        Frames(200, {{}, {}, 0, 0, 3, -1, -1, false, false});
        vector3<float> offset = SceneCam()->GetPosition() - SceneCam()->GetTarget();
        // The wheel forward stops at 1 from the target, and backward at 800.
        EXPECT_NEAR(offset.Length(), 1.0f, 1e-3f);
        Frames(200, {{}, {}, 0, 0, -3, -1, -1, false, false});
        offset = SceneCam()->GetPosition() - SceneCam()->GetTarget();
        EXPECT_NEAR(offset.Length(), 800.0f, 0.1f);
    }
}

TEST_F(GameCameraTest, CampaignBattleGivesTheSceneCameraBack) {
    // The campaign scene's camera, placed by the globe camera.
    const vector3<float> eye0{0.0f, 0.0f, -40.0f}, target0{}, up{0.0f, 1.0f, 0.0f};
    C_Camera campaignCamera(&eye0, &target0, &up, 45.0f * kDeg, 0.25f, 400.0f);
    // The menus' camera is left alone by the globe camera.
    scene->SetCamera(&campaignCamera);
    control->SetMode(APP_MODE_MENUS);
    camera->Prepare();
    Frames(5, {});
    EXPECT_EQ(campaignCamera.GetPosition(), eye0);
    // Takes the test's own camera off the scene before the scene is popped.
    scene->SetCamera(nullptr);
    PopSceneManager();
    PushSceneManager(new korvex::CMANSceneManager(1.0f, 1.0f, 1.0f, 1.0f, 1000.0f));
    scene = GetCurrentSceneManager();
    scene->SetCamera(&campaignCamera);
    control->SetMode(APP_MODE_CAMPAIGN);
    camera->Prepare();
    // The globe camera lends the campaign scene its own camera, over the one the scene had.
    C_Camera* globeCamera = scene->GetCamera();
    ASSERT_NE(globeCamera, nullptr);
    EXPECT_NE(globeCamera, &campaignCamera);
    // The lent camera belongs to the globe camera, so it outlives the scenes it is given to. That
    // makes it possible to save its place before a battle and find the same object afterwards.
    EXPECT_EQ(globeCamera, camera->GetGlobeCamera().GetOwnCamera());
    const vector3<float> startEye = globeCamera->GetPosition();
    camera->SetGlobeGoalAngles(0.9f, 2.5f);
    camera->SetGlobeGoalDistance(30.0f);
    EXPECT_TRUE(camera->IsGlobeMoving());
    // The globe camera glides to its goals; these frames are long enough for it to arrive and
    // report that it is still.
    Frames(200, {});
    EXPECT_FALSE(camera->IsGlobeMoving());
    EXPECT_NE(globeCamera->GetPosition(), startEye);
    EXPECT_NEAR(camera->GetGlobeAngleX(), 0.9f, 1e-4f);
    EXPECT_NEAR(camera->GetGlobeAngleY(), 2.5f, 1e-4f);
    EXPECT_NEAR(camera->GetGlobeDistance(), 30.0f, 1e-4f);
    // The camera that the scene had before stays where it was through all the gliding.
    EXPECT_EQ(campaignCamera.GetPosition(), eye0);
    const vector3<float> eye = globeCamera->GetPosition();
    const vector3<float> target = globeCamera->GetTarget();
    // Saved before the battle's scene goes on top, while the campaign's scene is still the current
    // one.
    camera->SaveSceneCamera();

    // The battle on its own scene, the camera moved about.
    PushSceneManager(new CSceneManager(1.0f, 1.0f, 1.0f, 1.0f, 1000.0f));
    // The battle's scene lies over the campaign's, so popping it brings the campaign's scene back
    // as it was left.
    scene = GetCurrentSceneManager();
    control->SetMode(APP_MODE_BATTLE);
    camera->Prepare();
    Frames(30, {{9, 2}, {}, 0, 0, 0, -1, -1, false, false});
    PopSceneManager();
    scene = GetCurrentSceneManager();

    control->SetMode(APP_MODE_CAMPAIGN);
    // Moves the globe camera away on purpose, so the old position can be there at the end because
    // of the restore alone.
    globeCamera->SetPosition(&target0);
    // Prepare comes before the restore: it lends the camera to the scene again, and the saved
    // place is then put on top of whatever Prepare set.
    camera->Prepare();
    EXPECT_EQ(scene->GetCamera(), globeCamera);
    camera->RestoreSceneCamera();
    EXPECT_NEAR(globeCamera->GetPosition().x, eye.x, 1e-4f);
    EXPECT_NEAR(globeCamera->GetPosition().y, eye.y, 1e-4f);
    EXPECT_NEAR(globeCamera->GetPosition().z, eye.z, 1e-4f);
    EXPECT_EQ(globeCamera->GetTarget(), target);
    scene->SetCamera(nullptr);
    scene->SetCamera(nullptr);
}

// The battle's camera services move the follow camera on to another aircraft, and give the
// camera back the mode it had before it followed.
TEST_F(GameCameraTest, TheBattleServicesHandTheFollowCameraOnAndBack) {
    // Two aircraft with the same data, so the handover can be told by the unit pointer and by
    // nothing else.
    CameraTestObject first(1), second(2);
    T_CameraUnitInfo info;
    info.unitClass = CAMERA_UNIT_AERIAL;
    info.inMap = true;
    info.position = {200.0f, 300.0f, 200.0f};
    info.size = 10.0f;
    info.height = 3.0f;
    world.units = {{&first, info}, {&second, info}};
    camera->Prepare();
    T_CameraCommand command;
    command.kind = 3;
    command.unit = &first;
    ASSERT_TRUE(camera->SetMode(command));
    // The services keep no camera of their own here: they act on the same singleton that the
    // fixture prepared.
    CGameBattleKeyServices services;
    EXPECT_EQ(services.GetCameraMode(), 3);
    EXPECT_EQ(services.GetFollowedUnit(), &first);
    EXPECT_TRUE(services.FollowWithCamera(&second));
    EXPECT_EQ(camera->GetCurrentMode(), 3);
    EXPECT_EQ(camera->GetFollowedUnit(), &second);
    // The mode to return to is the one from before the first follow. Passing from one aircraft to
    // another must not replace it, or this would lead back to mode 3.
    services.RestorePreviousCameraMode();
    EXPECT_EQ(camera->GetCurrentMode(), 0);
    EXPECT_TRUE(world.interfaceEnabled);
    // Without a unit the request is refused and the camera stays in the standard view.
    EXPECT_FALSE(services.FollowWithCamera(nullptr)) << "nothing to follow";
    EXPECT_EQ(camera->GetCurrentMode(), 0);
}

}  // namespace
