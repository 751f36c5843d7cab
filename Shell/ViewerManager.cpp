#include "Shell/ViewerManager.h"

CViewerManager* CViewerManager::GetInstancePtr() {
    static CViewerManager viewers;
    return &viewers;
}

void CViewerManager::Init(int kind) {
    m_kind = kind;
    m_running = kind >= 1 && kind <= 5;
}

void CViewerManager::Release() {
    m_running = false;
    m_kind = 0;
}
