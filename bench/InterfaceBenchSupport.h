// What the interface benchmarks share: a scene manager whose camera looks down +z, the
// interface's master quad and, for windows, frame pieces made in memory (the benchmarks measure
// the interface, not model reading).
#pragma once

#include <memory>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/UIObjectManager.h"
#include "Interface3D/WindowSkin.h"

namespace interfacebench {

inline std::unique_ptr<CDynamicMeshObject> UnitQuad() {
    auto quad = std::make_unique<CDynamicMeshObject>();
    quad->SetMeshBox({1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    return quad;
}

// The scene manager with its camera, and the master quad; with memorySkin the window frames too.
inline void PushInterfaceScene(bool memorySkin) {
    PushSceneManager(new korvex::ISceneManager());
    const vector3<float> eye{0, 0, 0}, target{0, 0, 1}, up{0, 1, 0};
    GetSceneManager()->PushCamera(new C_Camera(&eye, &target, &up, 1.2f, 1.0f, 10000.0f));
    uInterface::CUIObjectManager::SetMasterQuad(UnitQuad());
    if (memorySkin)
        uInterface::CWindowSkin::GetInstance().SetModelSource(
            [](const char*) { return std::unique_ptr<CDynamicObject>(UnitQuad()); });
}

// Undoes PushInterfaceScene, after the caller has let its widgets go.
inline void PopInterfaceScene(bool memorySkin) {
    if (memorySkin) uInterface::CWindowSkin::Release();
    uInterface::CUIObjectManager::Release();
    while (!GetSceneManagerStack().empty()) PopSceneManager();
}

}  // namespace interfacebench
