/*
 * Runs the three drum rows of the panel, date, credits and oil, as one component. Init hands each
 * row its own child object of the panel, after which Update and Release go to all three while
 * Render goes to the date row alone.
 */
#include "Manager/Interface/DatePanel.h"

#include "Comun/Primitives.h"
#include "Engine/Render/CollisionMesh.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Services/Log.h"

namespace {
constexpr float kPickDistance = 100000.0f;
// Every collision attribute counts: a zero mask would hit nothing.
constexpr std::uint32_t kPickFlags = COLLISION_RAY_MASK;
}  // namespace

CMANDatePanel::CMANDatePanel() = default;
CMANDatePanel::~CMANDatePanel() { CMANDatePanel::Release(); }

bool CMANDatePanel::Init(CDynamicObject* panel) {
    m_panel = panel;
    if (!panel) {
        // A missing panel is logged but still counts as success. The rows then stay without
        // objects and IsMouseOver answers false.
        ZR_LOG(LOG_LEVEL_WARNING, "CMANDatePanel::Init", "Sin el eje del panel de fecha");
        return true;
    }
    // The month drum draws its faces into render targets, which needs an open scene.
    C_Video* video = C_Video::PeekInstance();
    // Only a scene opened here is closed again, and without a video device the rows are still
    // initialised.
    const bool scene = video && video->IsCreated();
    if (scene) video->BeginScene();
    m_date.Init(panel->FindChild("Eje_Rueda_000"));
    m_credits.Init(panel->FindChild("Eje_Rueda_001"), SInterface_Wheel_Score_Manager::KIND_CREDITS);
    m_petroleum.Init(panel->FindChild("Eje_Rueda_002"), SInterface_Wheel_Score_Manager::KIND_PETROLEUM);
    if (scene) video->EndScene();
    return true;
}

void CMANDatePanel::Update() {
    m_date.Update();
    m_credits.Update();
    m_petroleum.Update();
}

void CMANDatePanel::Release() {
    m_date.Release();
    m_credits.Release();
    m_petroleum.Release();
}

void CMANDatePanel::Render() { m_date.Render(); }

bool CMANDatePanel::IsMouseOver(const T_Ray& ray) {
    if (!m_panel) return false;
    vector3<float> hit;
    return m_panel->IntersectRay(ray, kPickDistance, &hit, nullptr, nullptr, kPickFlags);
}
