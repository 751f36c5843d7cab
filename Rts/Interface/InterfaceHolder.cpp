/*
 * Runs the battle HUD through a cycle of load, step, draw and release. Load prepares the icons,
 * panels, orders and binoculars picture, Update and ProcessInput step them, and Render draws them
 * back to front. Two flags steer this: m_loaded covers the whole cycle, while m_screenReady covers
 * the panels alone, so a battle whose panel model failed still has icons, orders and tool-tips.
 * The tool-tips are made by the first Update, and the tool-tip part of ProcessInput does nothing
 * before that. The hovered object is held as a handle and looked up at each use, since it may
 * leave the battle between steps.
 */
#include "Rts/Interface/InterfaceHolder.h"

#include <cstdio>

#include "Config/Config.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/Video.h"
#include "Interface3D/UICamera.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/Interface/InfoPanelView.h"
#include "Rts/Mapa.h"
#include "Rts/RTSControl.h"
#include "Rts/UnitGroundMark.h"
#include "Interface3D/UIObjectManager.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/Interface/ToolTips.h"
#include "Rts/Selection.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {
constexpr char kModelPath[] = "RTS\\Models\\Interface\\Screen Interface\\interfaz.E3D";
constexpr char kCollisionMapPath[] = "RTS\\Textures\\Interface\\Screen Interface\\colisiones.raw";
constexpr char kActivationMapPath[] = "RTS\\Textures\\Interface\\Screen Interface\\activacionPaneles.raw";
constexpr char kBinocularsPath[] = "RTS\\Textures\\Interface\\Screen Interface\\prismaticos.dds";
constexpr char kBinocularsLowPath[] = "RTS\\Textures\\Interface\\Screen Interface_Low\\prismaticos.dds";
constexpr float kReadoutTextSize = 0.03f;
constexpr std::uint32_t kReadoutColour = 0xFFFFFFFFu;
constexpr int kBinocularsCameraMode = 2;
}  // namespace

CRTSInterfaceHolder::CRTSInterfaceHolder() = default;
// Defined in this file because destroying the unique_ptr members needs the complete
// CRTSToolTipManager and C_Sprite2D, which the holder's header only forward-declares.
CRTSInterfaceHolder::~CRTSInterfaceHolder() = default;

const vector3<float>& CRTSInterfaceHolder::GetMouseGroundPosition() const { return BattlePointer().cursorWorldPoint; }

void CRTSInterfaceHolder::Load() {
    // A second load without a release in between starts from a clean slate.
    if (m_loaded) Release();
    m_infoIcons.Init();
    // Without its model the battle runs without the HUD; the orders still take their hot keys.
    m_screenReady = m_screen.Init(kModelPath, kCollisionMapPath, kActivationMapPath);
    // Null tells the actions there is no screen to work with; a screen whose Init returned false
    // is not handed over.
    m_actions.Load(m_screenReady ? &m_screen : nullptr);
    // Cleared first, so a texture that fails to load leaves null, which RenderDistanceReadout
    // tests before drawing.
    m_binoculars.reset();
    const char* binoculars = CRTSGroundMark::UsesLowDetailTextures() ? kBinocularsLowPath : kBinocularsPath;
    if (TRefPtr<CTexture> texture = GetCanvas().LoadTexture(binoculars)) {
        m_binoculars = std::make_unique<C_Sprite2D>();
        m_binoculars->Init("prismaticos", 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_AS_GIVEN, texture, 1, false);
        m_binoculars->SetPosition(0.0f, 0.0f);
    } else {
        ZR_LOG(LOG_LEVEL_WARNING, "CRTSInterfaceHolder::Load", "No binoculars picture %s: the view has only its readout",
               binoculars);
    }
    m_underCursor.Reset();
    m_dragging = false;
    // Set even when the panels or the binoculars picture failed: both are optional and have their
    // own checks.
    m_loaded = true;
}

void CRTSInterfaceHolder::Update() {
    if (!m_loaded) return;
    m_infoIcons.Update(static_cast<std::uint32_t>(GetLastRealTime()));
    m_actions.Update();
    if (m_screenReady) m_screen.Update();
    // Release drops the manager, so the first step of the next battle makes a fresh one.
    if (!m_toolTips) m_toolTips = std::make_unique<CRTSToolTipManager>();
    // The box stays where it was on the screen while the camera moves.
    m_toolTips->RefreshPlacement();
}

void CRTSInterfaceHolder::ProcessInput() {
    if (m_loaded) m_infoIcons.SelectRangeRingUnit();
    // Steps the panels before their tool-tip lines are read into the sources below.
    if (m_screenReady) m_screen.ProcessInput();
    if (!m_toolTips) return;
    const C_Config* config = C_Config::GetInstancePtr();
    const T_BattlePointer& pointer = BattlePointer();
    CRTSToolTipManager::T_Sources sources;
    sources.interfaceEnabled = m_interfaceEnabled;
    sources.interfaceMode = config->INTERFACE_MODE;
    sources.pointerOverInterface = pointer.pointerOverInterface;
    sources.hudLines = m_screenReady ? m_screen.GetToolTipLines() : nullptr;
    sources.panelUnit = CRTSInputHandler::GetInstancePtr()->GetPanelUnit();
    // worldUnit keeps its default unless the hovered object is a unit; an object of another kind
    // gives the tool-tips no world unit.
    if (C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(GetObjectUnderCursor())) sources.worldUnit = unit;
    sources.pointerX = pointer.x, sources.pointerY = pointer.y;
    sources.primaryPressed = pointer.primaryPressed;
    m_toolTips->SetSources(sources);
    m_toolTips->Update();
}

void CRTSInterfaceHolder::Release() {
    // The actions were loaded with a pointer to m_screen, so they let go before the screen does.
    m_actions.Release();
    if (m_screenReady) m_screen.Release();
    m_screenReady = false;
    m_infoIcons.Release();
    // The selection outlives the battle; its destination signs do not.
    CRTSSelection::Get().Destinations().ReleaseDecals();
    // The tool-tip box has to go before the toolkit's master quad that it caused to be made,
    // released further down.
    m_toolTips.reset();
    m_binoculars.reset();
    // The toolkit's master quad, made by the tool-tip box's first quad, holds pictures and shaders
    // until it goes; a later battle or the campaign makes it again.
    uInterface::CUIObjectManager::Release();
    m_underCursor.Reset();
    m_dragging = false;
    // The hidden flag, the draw count and the two enable flags are left as they are and carry over
    // to the next Load.
    m_loaded = false;
}

IRTSPanelCanvas& CRTSInterfaceHolder::GetCanvas() const { return m_canvas ? *m_canvas : VideoPanelCanvas(); }

void CRTSInterfaceHolder::Render() {
    // Counted before the hidden and loaded checks, so frames that draw nothing count as well.
    ++m_draws;
    IBattleKeyServices& keys = BattleKeyServices();
    // The key is read before the early return; otherwise a hidden interface could not be shown
    // again.
    if (CRTSInputHandler::IsTestMode() && keys.IsActionPressed(CRTSInputHandler::kActionHideInterface)) m_hidden = !m_hidden;
    if (m_hidden || !m_loaded) return;
    m_infoIcons.Render();
    if (m_screenReady) {
        m_screen.GetInfoPanel().GetWidgetSet().RedrawUnitIcons();
        m_screen.Render(0);
    }
    if (keys.GetCameraMode() == kBinocularsCameraMode) RenderDistanceReadout();
    // Drawn last, so the box lies over the panels and the binoculars picture.
    if (m_toolTips) m_toolTips->Render();
}

// A hovered object wins over the terrain point. With the camera at (0, 30, 0) and an object at
// (40, 0, 0), the difference is (40, -30, 0) and the distance 50. With neither target, distance
// and height both stay 0 and terrainHeight is ignored.
CRTSInterfaceHolder::T_DistanceReadout CRTSInterfaceHolder::MeasureDistance(const vector3<float>& camera,
                                                                            const vector3<float>* hovered,
                                                                            const vector3<float>* terrain,
                                                                            float terrainHeight) {
    T_DistanceReadout readout;
    const vector3<float>* target = hovered ? hovered : terrain;
    if (!target) return readout;
    readout.distance = (*target - camera).Length();
    readout.height = terrainHeight;
    return readout;
}

void CRTSInterfaceHolder::RenderDistanceReadout() {
    IRTSPanelCanvas& canvas = GetCanvas();
    // The panels leave their own states behind; the picture is laid over the whole view.
    if (C_Video* video = C_Video::PeekInstance(); video && m_binoculars) {
        video->ResetRenderStates();
        video->SetZEnable(false);
    }
    if (m_binoculars) {
        // Its pixels follow the surface drawn on now, not the one current when it was loaded.
        m_binoculars->SetPosition(0.0f, 0.0f);
        canvas.Draw(*m_binoculars);
    }
    C_Camera* camera = uInterface::CurrentCamera();
    // Without a current camera the distance is measured from the world origin.
    const vector3<float> eye = camera ? camera->GetPosition() : vector3<float>{};
    const T_BattlePointer& pointer = BattlePointer();
    vector3<float> hoveredAt{}, terrain{};
    const vector3<float>* hovered = nullptr;
    if (const CRTSBaseObject* object = GetObjectUnderCursor()) {
        object->GetPosition(&hoveredAt.x, &hoveredAt.y, &hoveredAt.z);
        hovered = &hoveredAt;
    }
    // Cast even when an object is hovered. A miss passes null on, so terrain's zero initial value
    // is not taken for a real point.
    const bool hit = C_RTSControl::GetInstancePtr()->PickTerrainPoint(pointer.x, pointer.y, &terrain, 0.0f);
    const vector3<float>& shared = pointer.cursorWorldPoint;
    // This is the ground's height at the pointer's shared world point, not the altitude of the
    // hovered object. It is sampled only when there is something to measure to.
    const float height = hovered || hit ? C_Mapa::GetInstancePtr()->GetTerrainHeight(shared.x, shared.z) : 0.0f;
    const T_DistanceReadout readout = MeasureDistance(eye, hovered, hit ? &terrain : nullptr, height);
    char text[32];
    // One decimal is shown: 87.26 reads "87.3 m". snprintf cuts longer text to fit the buffer.
    std::snprintf(text, sizeof text, "%3.1f m", readout.distance);
    canvas.DrawText(0.28f, 0.5f, text, kReadoutTextSize, kReadoutColour);
    std::snprintf(text, sizeof text, "%3.1f m", readout.height);
    canvas.DrawText(0.75f, 0.49f, text, kReadoutTextSize, kReadoutColour);
}
