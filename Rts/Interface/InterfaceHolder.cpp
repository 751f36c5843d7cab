#include "Rts/Interface/InterfaceHolder.h"

#include "Services/GameTimer.h"

namespace {
constexpr char kModelPath[] = "RTS\\Models\\Interface\\Screen Interface\\interfaz.E3D";
constexpr char kCollisionMapPath[] = "RTS\\Textures\\Interface\\Screen Interface\\colisiones.raw";
constexpr char kActivationMapPath[] = "RTS\\Textures\\Interface\\Screen Interface\\activacionPaneles.raw";
}  // namespace

void CRTSInterfaceHolder::Load() {
    m_infoIcons.Init();
    // Without its model the battle runs without the HUD; the orders still take their hot keys.
    m_screenReady = m_screen.Init(kModelPath, kCollisionMapPath, kActivationMapPath);
    m_actions.Load(m_screenReady ? &m_screen : nullptr);
    m_loaded = true;
}

void CRTSInterfaceHolder::Update() {
    if (!m_loaded) return;
    m_infoIcons.Update(static_cast<std::uint32_t>(GetLastRealTime()));
    m_actions.Update();
    if (m_screenReady) {
        m_screen.Update();
        m_screen.ProcessInput();
    }
}

void CRTSInterfaceHolder::Release() {
    m_actions.Release();
    if (m_screenReady) m_screen.Release();
    m_screenReady = false;
    m_infoIcons.Release();
    m_loaded = false;
}

void CRTSInterfaceHolder::Draw() {
    ++m_draws;
    if (!m_loaded) return;
    m_infoIcons.Render();
    if (m_screenReady) m_screen.Render(0);
}
