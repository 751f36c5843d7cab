#include "Rts/Interface/InterfaceHolder.h"

#include "Config/Config.h"
#include "Interface3D/UIObjectManager.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/Interface/ToolTips.h"
#include "Rts/Selection.h"
#include "Services/GameTimer.h"

namespace {
constexpr char kModelPath[] = "RTS\\Models\\Interface\\Screen Interface\\interfaz.E3D";
constexpr char kCollisionMapPath[] = "RTS\\Textures\\Interface\\Screen Interface\\colisiones.raw";
constexpr char kActivationMapPath[] = "RTS\\Textures\\Interface\\Screen Interface\\activacionPaneles.raw";
}  // namespace

CRTSInterfaceHolder::CRTSInterfaceHolder() = default;
CRTSInterfaceHolder::~CRTSInterfaceHolder() = default;

const vector3<float>& CRTSInterfaceHolder::GetMouseGroundPosition() const { return BattlePointer().cursorWorldPoint; }

void CRTSInterfaceHolder::Load() {
    // A second load without a release in between starts from a clean slate.
    if (m_loaded) Release();
    m_infoIcons.Init();
    // Without its model the battle runs without the HUD; the orders still take their hot keys.
    m_screenReady = m_screen.Init(kModelPath, kCollisionMapPath, kActivationMapPath);
    m_actions.Load(m_screenReady ? &m_screen : nullptr);
    m_underCursor.Reset();
    m_dragging = false;
    m_loaded = true;
}

void CRTSInterfaceHolder::Update() {
    if (!m_loaded) return;
    m_infoIcons.Update(static_cast<std::uint32_t>(GetLastRealTime()));
    m_actions.Update();
    if (m_screenReady) m_screen.Update();
    if (!m_toolTips) m_toolTips = std::make_unique<CRTSToolTipManager>();
}

void CRTSInterfaceHolder::ProcessInput() {
    if (m_loaded) m_infoIcons.SelectRangeRingUnit();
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
    if (C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(GetObjectUnderCursor())) sources.worldUnit = unit;
    sources.pointerX = pointer.x, sources.pointerY = pointer.y;
    sources.primaryPressed = pointer.primaryPressed;
    m_toolTips->SetSources(sources);
    m_toolTips->Update();
}

void CRTSInterfaceHolder::Release() {
    m_actions.Release();
    if (m_screenReady) m_screen.Release();
    m_screenReady = false;
    m_infoIcons.Release();
    // The selection outlives the battle; its destination signs do not.
    CRTSSelection::Get().Destinations().ReleaseDecals();
    m_toolTips.reset();
    // The toolkit's master quad, made by the tool-tip box's first quad, holds pictures and shaders
    // until it goes; a later battle or the campaign makes it again.
    uInterface::CUIObjectManager::Release();
    m_underCursor.Reset();
    m_dragging = false;
    m_loaded = false;
}

void CRTSInterfaceHolder::Draw() {
    ++m_draws;
    if (!m_loaded) return;
    m_infoIcons.Render();
    if (m_screenReady) {
        m_screen.GetInfoPanel().GetWidgetSet().RedrawUnitIcons();
        m_screen.Render(0);
    }
    if (m_toolTips) m_toolTips->Render();
}
