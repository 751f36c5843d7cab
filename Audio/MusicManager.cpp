#include "Audio/MusicManager.h"

namespace {
CMusicManager* g_music = nullptr;
}

CMusicManager* CMusicManager::GetInstancePtr() {
    if (!g_music) g_music = new CMusicManager();
    return g_music;
}

void CMusicManager::DeleteInstance() {
    delete g_music;
    g_music = nullptr;
}

DWORD CMusicManager::ThreadProc(void* param) {
    auto* self = static_cast<CMusicManager*>(param);
    while (self->IsRunning()) {
        self->Update();
        Sleep(10);
    }
    return 0;
}
