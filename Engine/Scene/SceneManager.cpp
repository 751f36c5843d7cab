#include "Engine/Scene/SceneManager.h"

namespace {

struct Engine {
    std::vector<korvex::ISceneManager*> stack;
    CResourceManager* resources = nullptr;
    CObjectFactory* factory = nullptr;
};

Engine g_engine;

}  // namespace

void korvex::ISceneManager::SetLoadingScreenImages(const char* background, const char* bar, const char* picture) {
    m_loadingBackground = background ? background : "";
    m_loadingBar = bar ? bar : "";
    m_loadingPicture = picture ? picture : "";
}

void korvex::ISceneManager::EndLoadingScreen() {
    m_loadingBackground.clear();
    m_loadingBar.clear();
    m_loadingPicture.clear();
}

korvex::ISceneManager* GetCurrentSceneManager() {
    return g_engine.stack.empty() ? nullptr : g_engine.stack.back();
}

void PushSceneManager(korvex::ISceneManager* manager) {
    if (manager) g_engine.stack.push_back(manager);
}

void PopSceneManager() {
    if (g_engine.stack.empty()) return;
    delete g_engine.stack.back();
    g_engine.stack.pop_back();
}

void ReplaceSceneManager(korvex::ISceneManager* manager) {
    PopSceneManager();
    PushSceneManager(manager);
}

void InitKorvexSystem(CResourceManager* resources, korvex::ISceneManager* scene, CObjectFactory* factory) {
    g_engine.resources = resources;
    PushSceneManager(scene);
    g_engine.factory = factory;
}

void ReleaseKorvexSystem() {
    while (!g_engine.stack.empty()) PopSceneManager();
    delete g_engine.resources;
    g_engine.resources = nullptr;
    delete g_engine.factory;
    g_engine.factory = nullptr;
}

CResourceManager* GetResourceManager() { return g_engine.resources; }
