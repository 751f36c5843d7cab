#include "Rts/Interface/InterfaceHolder.h"

#include "Services/GameTimer.h"

void CRTSInterfaceHolder::Load() {
    m_infoIcons.Init();
    m_loaded = true;
}

void CRTSInterfaceHolder::Update() {
    if (m_loaded) m_infoIcons.Update(static_cast<std::uint32_t>(GetLastRealTime()));
}

void CRTSInterfaceHolder::Release() {
    m_infoIcons.Release();
    m_loaded = false;
}

void CRTSInterfaceHolder::Draw() {
    ++m_draws;
    if (m_loaded) m_infoIcons.Render();
}
