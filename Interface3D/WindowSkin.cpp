#include "Interface3D/WindowSkin.h"

#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/Component.h"
#include "Interface3D/UIObjectManager.h"
#include "Services/Log.h"

namespace uInterface {

namespace {

std::unique_ptr<CWindowSkin> g_skin;

}  // namespace

int CFrameVariantGenerator::Draw() {
    // A 32-bit mix (the lowbias32 finaliser) over a Weyl sequence: cheap, and its low digits
    // are well spread even for consecutive states.
    m_state += 0x9E3779B9u;
    std::uint32_t x = m_state;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    ++m_draws;
    return static_cast<int>(x % 5u);
}

CWindowSkin& CWindowSkin::GetInstance() {
    if (!g_skin) g_skin = std::make_unique<CWindowSkin>();
    return *g_skin;
}

CWindowSkin* CWindowSkin::PeekInstance() { return g_skin.get(); }

void CWindowSkin::Release() { g_skin.reset(); }

std::unique_ptr<CDynamicObject> CWindowSkin::LoadPiece(Component& owner, const char* name) {
    if (!m_source) return owner.LoadWindowModel(name);  // logs a missing file itself
    std::unique_ptr<CDynamicObject> object = m_source(name ? name : "");
    if (!object) {
        ZR_LOG(LOG_LEVEL_ERROR, "uInterface::CWindowSkin::LoadPiece", "No se pudo cargar el modelo %s", name ? name : "");
        return nullptr;
    }
    object->SetScale({0.5f, 0.5f, 0.5f});
    object->SetPosition(owner.GetPosition3D());
    return object;
}

std::unique_ptr<CDynamicObject> CWindowSkin::CloneQuad() const { return CUIObjectManager::GetInstance().CloneQuad(); }

}  // namespace uInterface
