/*
 * Draws one frame of the campaign or the battle, from opening the device frame to presenting it.
 * RenderFrame drives everything: it opens the frame, lets the campaign session or RenderBattle
 * draw the scene, lays the debug drawings, drag rectangle, network overlay and chat line on top,
 * then closes and presents. Two paths leave early: the menus return with the frame still open, and
 * a battle frame dropped by DecideFrameSkip returns already closed. The skip state and the
 * building entry switch are kept for the whole process and are not reset between battles.
 */
#include "Shell/FrameRender.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/Primitives.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/SessionControl.h"
#include "Net/NetControl.h"
#include "Platform/Win32/Win32.h"
#include "Rts/Ai/PathManager.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/BaseObject.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Shell/DebugOverlays.h"
#include "Shell/GameCamera.h"
#include "Shell/InputState.h"
#include "Services/GameTimer.h"
#include "Comun/MANRTSBattleData.h"
#include "Services/Profiler.h"
#include "Shell/ViewerManager.h"

namespace {

// Compared with the scene's own frame count in two places: at exactly this count a loading battle
// is told to continue, and above it frames are presented.
constexpr unsigned kFramesBeforePresent = 5;
constexpr float kMaxAverageSkippedMs = 200.0f;
constexpr int kActionObjectBounds = 62;
constexpr int kActionBuildingEntries = 63;

T_FrameSkipState g_skip;
bool g_showBuildingEntries = false;

bool ActionReleased(C_Control* control, int action) {
    const T_ActionState* state = control->GetActionState(action);
    return state && state->released;
}

// The scene's own strength is put back after the pass, so the value for this frame does not leak
// into later users of the setting.
void RunBloom(korvex::ISceneManager* scene, float strength) {
    const float saved = scene->GetBloomStrength();
    scene->SetBloomStrength(strength);
    scene->RenderBloom();
    scene->SetBloomStrength(saved);
}

// The battle AI's influence overlay, with the terrain point under the mouse.
void DrawInfluenceOverlay(C_RTSControl* battle) {
    AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
    if (!world->IsDebugOverlayOn()) return;
    const T_MouseState& mouse = GetMouseState();
    vector3<float> cursor{};
    // When the mouse hits no terrain the overlay is still drawn, but gets a null pointer in place
    // of a point.
    const bool picked = battle->PickTerrainPoint(mouse.x, mouse.y, &cursor, 0.0f);
    world->DrawDebugOverlay(picked ? &cursor : nullptr);
}

// Returns false when the frame was dropped: it has been closed and must not be presented.
bool RenderBattle(korvex::ISceneManager* scene, const C_Config* config, bool viewer) {
    C_RTSControl* battle = C_RTSControl::GetInstancePtr();
    {
        CProfileScope korvexScope("Korvex render");
        std::uint32_t flags = battle->GetRenderFlags();
        if (viewer) flags |= kViewerRenderFlags;
        // The speed is tested first, so at normal speed the skip state is not even touched.
        if (GetGameSpeed() > 1.0f &&
            DecideFrameSkip(g_skip, GetGameSpeed(), GetTimeContext(),
                            static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE)))) {
            // A dropped frame still counts, as RenderFrame bases its start-up decisions on the
            // count. The frame opened by BeginFrame is also closed here, because the caller
            // returns at once on false.
            if (scene) scene->IncrementFrameCount();
            EndFrameScene();
            return false;
        }
        const std::int32_t map = CMANRTSBattleData::GetInstancePtr()->GetMapNumber();
        if (map >= 40 && map <= 49) flags |= kParisRenderFlags;
        if (scene) scene->Render(flags);
        CRTSInterfaceHolder::GetInstancePtr()->Render();
        if (CRTSInputHandler::IsTestMode())
            CRTSInputHandler::GetInstancePtr()->RenderDebugText(CRTSInterfaceHolder::GetInstancePtr()->GetCanvas());
    }
    battle->DrawMessageLine();
    battle->DrawSpecialModeTexts();
    battle->DrawTextBox();
    if (!viewer) {
        battle->DrawIntroText();
        battle->DrawEndText();
        battle->RenderPauseBox();
    }
    if (!viewer) C_Mapa::GetInstancePtr()->DrawFlare();
    if (config->PRUEBAS && config->DEBUG_INFLUENCE_MAPS) DrawInfluenceOverlay(battle);
    // Bloom runs after the interface and the texts, so it works on the finished picture.
    if (scene) RunBloom(scene, BattleBloomStrength(C_Mapa::GetInstancePtr()->GetClimateName(), scene->GetPostProcessBlend()));
    return true;
}

void BattleDebugDrawings(C_Control* control) {
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    // The bounds show while the key is held, whereas the building entries below are switched over
    // on its release, once per press.
    if (const T_ActionState* bounds = control->GetActionState(kActionObjectBounds); bounds && bounds->down) {
        DrawObjectBounds();
        if (CRTSPhysicElementsManager::IsCreated()) CRTSPhysicElementsManager::GetInstancePtr()->DrawBoxes();
    }
    if (!objects) return;
    if (ActionReleased(control, kActionBuildingEntries)) g_showBuildingEntries = !g_showBuildingEntries;
    if (g_showBuildingEntries) {
        const auto& buildings = objects->GetBuildings();
        for (std::size_t i = 0; i < buildings.size(); ++i) DrawBuildingEntryPoints(buildings[i], static_cast<int>(i));
    }
    for (C_RTSAirUnit* aircraft : objects->GetAircraft()) {
        if (aircraft && !aircraft->IsDead()) DrawAircraftDebugAids(aircraft);
    }
}

// Draws only while the interface reports a drag and the scene has a camera to cast rays from.
void DrawDragSelection(korvex::ISceneManager* scene) {
    if (!CRTSInterfaceHolder::IsCreated() || !CRTSInterfaceHolder::GetInstancePtr()->IsDragging()) return;
    const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera) return;
    vector3<float> corners[4];
    SelectionRectangleCorners(*camera, CRTSInterfaceHolder::GetInstancePtr()->GetDragCorners(),
                              CGameCamera::GetInstancePtr()->GetDefNearPlane(), corners);
    DrawSelectionRectangle(corners);
}

// An empty campaign or battle says so in one line across the middle of the screen, in the
// menus' own font and size.
void DrawEmptyModeLine(const char* text) {
    C_Video& video = C_Video::GetInstance();
    if (!video.IsCreated()) return;
    const int width = video.GetViewportWidth();
    const int height = video.GetViewportHeight();
    S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
    // The reference is held in a local so the font stays alive until the text is drawn.
    TRefPtr<S3D::TextFont> font = fonts->GetFont(video.GetDevice(), "Verdana", EmptyModeFontHeight(height), 0);
    fonts->DrawTextCentered(video.GetDevice(), 0, 0, width, height, text, kEmptyModeTextColor, font.Get(), true);
}

}  // namespace

// Scales the height by 20/1024 in whole numbers, rounding down: 768 lines give 15, 1080 give 21.
int EmptyModeFontHeight(int surfaceHeight) { return surfaceHeight * 20 / 1024; }

void SelectionRectangleCorners(const C_Camera& camera, const int* drag, float nearPlane, vector3<float>* corners) {
    // Goes round the box so that neighbours share an edge: a drag {10, 20, 110, 80} gives (10,20),
    // (110,20), (110,80), (10,80). In another order the edges would cross.
    const int pixels[4][2] = {{drag[0], drag[1]}, {drag[2], drag[1]}, {drag[2], drag[3]}, {drag[0], drag[3]}};
    for (int i = 0; i < 4; ++i) {
        T_Ray ray{};
        camera.GetPickRay(&ray, pixels[i][0], pixels[i][1]);
        // One unit beyond the near plane keeps the corners from being clipped: a near plane of 1
        // puts them at 2 along the ray.
        corners[i] = ray.origin + ray.direction * (nearPlane + 1.0f);
    }
}

int DrawSelectionRectangle(const vector3<float>* corners) {
    constexpr float kSame = 0.00001f;
    int drawn = 0;
    for (int i = 0; i < 4; ++i) {
        const vector3<float>& a = corners[i];
        // The remainder closes the loop, joining corner 3 back to corner 0.
        const vector3<float>& b = corners[(i + 1) % 4];
        // A drag with no width has two edges of zero length, so 2 is returned; a click without
        // movement returns 0.
        if (std::fabs(a.x - b.x) < kSame && std::fabs(a.y - b.y) < kSame && std::fabs(a.z - b.z) < kSame) continue;
        DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z, kSelectionRectangleColor);
        ++drawn;
    }
    return drawn;
}

T_FrameSkipState& GetFrameSkipState() { return g_skip; }
bool GetShowBuildingEntries() { return g_showBuildingEntries; }

// Drops a frame while the count is below the speed and the clock moved over 200 ms per frame on
// average since the last drawn one. At speed 4 with 900 ms per frame, counts 1, 2 and 3 are
// dropped; at 4 the test 4 > 4 fails, so the frame is drawn and the count restarts. At most three
// in a row are lost.
bool DecideFrameSkip(T_FrameSkipState& state, float speed, int context, std::uint32_t battleTime) {
    // Written as a negation so that a speed that is not a number also draws the frame.
    if (!(speed > 1.0f)) return false;
    // The first call has no earlier time to measure from, so it starts at the present one,
    // measures 0 ms and draws.
    if (!state.skipReferenceSet) {
        state.skipReferenceTime = battleTime;
        state.skipReferenceSet = true;
    }
    if (context != TIME_CONTEXT_BATTLE) return false;
    state.skipFrameCount += 1.0f;
    if (speed > state.skipFrameCount) {
        const std::uint32_t elapsed = battleTime - state.skipReferenceTime;
        if (static_cast<float>(elapsed) / state.skipFrameCount > kMaxAverageSkippedMs) return true;
    }
    state.skipReferenceTime = battleTime;
    state.skipFrameCount = 0.0f;
    return false;
}

// Blend 0 gives the climate's own factor and 1 gives 0.8. Snowy at 0.5 is 0.125 + 0.675 * 0.5 =
// 0.4625. A null or other climate name starts from 0.7.
float BattleBloomStrength(const char* climate, float postProcessBlend) {
    float k = 0.7f;
    if (climate && std::strcmp(climate, "Desert") == 0) k = 0.6f;
    if (climate && std::strcmp(climate, "Snowy") == 0) k = 0.125f;
    return k + (0.8f - k) * postProcessBlend;
}

void RenderFrame() {
    CProfileScope generalScope("General render");
    C_Control* control = C_Control::GetInstancePtr();
    const C_Config* config = C_Config::GetInstancePtr();
    const int mode = control->GetMode();
    const bool viewer = config->VISOR != 0;
    korvex::ISceneManager* scene = GetCurrentSceneManager();

    if (mode == APP_MODE_BATTLE && scene && scene->GetMapField()) C_Video::GetInstancePtr()->ResetRenderStates();
    // Tested for equality, not for more, so the signal is tied to a single value of the frame
    // count.
    if (scene && scene->GetFrameCount() == kFramesBeforePresent && GetTimeContext() == TIME_CONTEXT_LOADING)
        C_RTSControl::GetInstancePtr()->SetContinue();

    BeginFrame();
    // The menus finish the open frame with their own drawing.
    if (mode == APP_MODE_MENUS) return;

    if (mode == APP_MODE_CAMPAIGN) {
        auto managerScope = std::make_unique<CProfileScope>("Render del Manager");
        CMANSessionControl::GetInstancePtr()->RenderScene();
        if (scene) RunBloom(scene, kCampaignBloomStrength);
    } else if (mode == APP_MODE_BATTLE) {
        if (!RenderBattle(scene, config, viewer)) return;
    }

    if (viewer) {
        CViewerManager* viewers = CViewerManager::GetInstancePtr();
        if (viewers->GetBoundsFlag()) viewers->DrawBounds();
        if (viewers->GetAnchorsFlag()) viewers->DrawAnchors();
    }
    if (!viewer && config->PRUEBAS && mode == APP_MODE_BATTLE) {
        if (config->VER_TRANSITABILIDAD) DrawPassabilityOverlay();
        if (config->VER_TRAYECTORIAS) {
            AI::RTSPathManager::GetInstancePtr()->DrawTrajectories();
            DrawUnitPathOverlay();
        }
    }
    if (!viewer && mode == APP_MODE_BATTLE) DrawDragSelection(scene);
    if (config->INFORMACION) {
        CProfileScope infoScope("Render Info");
        RenderDebugInfo();
    }
    CNetControl::GetInstancePtr()->DrawOverlay();
    control->DrawChatLine();
    if (config->PRUEBAS && mode == APP_MODE_BATTLE) BattleDebugDrawings(control);
    if (const char* empty = control->GetEmptyModeText()) DrawEmptyModeLine(empty);

    EndFrameScene();
    // The first five frames are rendered and closed but not shown.
    if (scene && scene->GetFrameCount() > kFramesBeforePresent) PresentFrame();
    // Without a display nothing paces the loop: yield the core between frames.
    if (!C_Video::GetInstancePtr()->PresentsToDisplay()) Sleep(1);
}
