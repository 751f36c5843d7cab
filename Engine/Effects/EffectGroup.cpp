/*
 * Owns a fixed number of child effects in slots and drives them as one effect with a shared
 * position, lifetime and visibility test. Init sizes the slots and starts the group, AddChild
 * fills them, and Update then advances the children and frees those that report they are done.
 * Until Init runs, and again once no child is alive, the finished flag turns Update, Render and
 * DrawSorted into early returns. Render first decides visibility from the bounds and view depth,
 * then either queues the group for sorted drawing or renders the children directly.
 */
#include "Engine/Effects/EffectGroup.h"

#include "Comun/Geometry.h"
#include "Comun/Primitives.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Primitives.h"
#include "Engine/Scene/SceneManager.h"

namespace {

// The static_cast relies on the kind recorded when the child was added. Empty slots and other
// kinds both give null, so callers need just one test.
C_ParticleSystem* AsParticleSystem(C_BaseEffect* effect, std::uint32_t kind) {
    return effect && kind == EFFECT_KIND_PARTICLE_SYSTEM ? static_cast<C_ParticleSystem*>(effect) : nullptr;
}

}  // namespace

C_EffectGroup::C_EffectGroup() {
    m_kind = EFFECT_KIND_GROUP;
    m_finished = true;
}

C_EffectGroup::~C_EffectGroup() {
    // At exit a child's pool may already be gone; DisposeChild only reaches live pools.
    C_EffectGroup::Release();
}

bool C_EffectGroup::Init(float x, float y, float z, std::uint32_t capacity, std::uint32_t flags, std::uint32_t renderFlags) {
    // Assigning over the slots would drop the old pointers without freeing them, so a repeated
    // Init has to dispose of them first.
    for (Child& child : m_children) DisposeChild(child);
    m_children.assign(capacity, Child{});
    m_position = {x, y, z};
    m_flags = flags;
    m_renderFlags = renderFlags;
    m_finished = false;
    m_culling = false;
    return true;
}

// On success the group takes ownership and returns the slot index. On -1, for a null effect or no
// empty slot, the caller still owns the effect. Slots emptied by Update are reused.
std::int32_t C_EffectGroup::AddChild(C_BaseEffect* effect) {
    if (!effect) return -1;
    for (std::size_t slot = 0; slot < m_children.size(); ++slot) {
        if (m_children[slot].effect) continue;
        m_children[slot] = Child{effect, effect->GetKind()};
        // The child's current position is read as an offset from the group: with the group at (10,
        // 0, 0), a child at (1, 2, 0) moves to (11, 2, 0).
        vector3<float> offset;
        effect->GetPosition(offset);
        effect->SetPosition(offset.x + m_position.x, offset.y + m_position.y, offset.z + m_position.z);
        return static_cast<std::int32_t>(slot);
    }
    return -1;
}

void C_EffectGroup::DisposeChild(Child& child) {
    // The slot is cleared before the effect is destroyed, so it never holds a dangling pointer and
    // a second call does nothing. The saved kind picks between returning to the pool and delete.
    const Child taken = child;
    child = Child{};
    if (!taken.effect) return;
    if (IsPooledEffectKind(taken.kind))
        RecycleEffect(taken.effect, taken.kind);
    else
        delete taken.effect;
}

void C_EffectGroup::Release() {
    for (Child& child : m_children) DisposeChild(child);
    m_children.clear();
    m_children.shrink_to_fit();
    m_flags = 0;
    m_renderFlags = 0;
    m_position = {};
    m_finished = true;
}

std::int32_t C_EffectGroup::Update(std::uint32_t elapsedMs) {
    const std::int32_t removeWhenFinished = static_cast<std::int32_t>(m_flags & kEffectFlagRemoveWhenFinished);
    if (m_finished) return removeWhenFinished;
    bool alive = false;
    for (Child& child : m_children) {
        if (!child.effect) continue;
        // A result of 1 means the child asks to be removed. One that is merely finished keeps its
        // slot but no longer keeps the group alive.
        if (child.effect->Update(elapsedMs) == 1) {
            DisposeChild(child);
            continue;
        }
        if (!child.effect->IsFinished()) alive = true;
    }
    if (alive) return 0;
    // Also reached when there are no children, so a group updated before its first AddChild
    // finishes at once.
    m_finished = true;
    return removeWhenFinished;
}

void C_EffectGroup::SetChildrenVisible(bool visible) {
    for (Child& child : m_children)
        if (child.effect) child.effect->SetVisible(visible);
}

bool C_EffectGroup::Render() {
    if (m_finished) return false;
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    // Without a camera the tests are skipped and the group counts as visible. The distance test is
    // nested here, so it has no effect while m_culling is off.
    if (m_culling && camera) {
        const T_BBox2 box{{m_bounds[0], m_bounds[1], m_bounds[2]}, {m_bounds[3], m_bounds[4], m_bounds[5]}};
        if (!camera->IsBoxVisible(box, &m_firstPlaneDistance)) {
            SetChildrenVisible(false);
            return true;
        }
        if (m_distanceCulling) {
            const vector3<float>& view = camera->GetDirection();
            // The limit is depth along the view direction, not radial distance. With a unit
            // direction of +z, the camera at the origin and a cull distance of 100, a group at z =
            // 120 evaluates to 20 and is hidden.
            const plane3<float> farPlane = PlaneFromPointNormal(view, camera->GetPosition() + view * m_cullDistance);
            if (farPlane.Evaluate(m_position) > 0.0f) {
                SetChildrenVisible(false);
                return true;
            }
        }
    }
    SetChildrenVisible(true);
    if (m_renderFlags & kEffectRenderSorted) {
        if (CSortedEffectQueue* queue = scene ? scene->GetEffectQueue() : nullptr)
            queue->Add(&m_sortedEntry, SORTED_EFFECT_KIND_6);
        return true;
    }
    for (Child& child : m_children)
        if (child.effect) child.effect->Render();
    return true;
}

bool C_EffectGroup::RenderBounds() {
    if (m_finished) return false;
    const T_PrimitiveBox box{{m_bounds[3], m_bounds[4], m_bounds[5]}, {m_bounds[0], m_bounds[1], m_bounds[2]}};
    DrawBoxEdges3D(box, 0xFFFFFFFFu);
    for (Child& child : m_children)
        if (child.effect) child.effect->RenderBounds();
    return true;
}

void C_EffectGroup::SetPosition(float x, float y, float z) {
    // Must be computed before m_position is overwritten. Moving the group from x = 10 to x = 15
    // shifts a child at 11 to 16, keeping its offset.
    const vector3<float> delta{x - m_position.x, y - m_position.y, z - m_position.z};
    m_position = {x, y, z};
    for (Child& child : m_children) {
        if (!child.effect) continue;
        vector3<float> p;
        child.effect->GetPosition(p);
        child.effect->SetPosition(p.x + delta.x, p.y + delta.y, p.z + delta.z);
    }
}

void C_EffectGroup::SetCulling(bool on) { m_culling = on; }

// Stores the upper corner in elements 0 to 2 and the lower in 3 to 5; Render and RenderBounds
// index by that layout. Setting bounds also turns culling on.
void C_EffectGroup::SetBounds(float upperX, float upperY, float upperZ, float lowerX, float lowerY, float lowerZ) {
    m_bounds[0] = upperX;
    m_bounds[1] = upperY;
    m_bounds[2] = upperZ;
    m_bounds[3] = lowerX;
    m_bounds[4] = lowerY;
    m_bounds[5] = lowerZ;
    m_culling = true;
}

void C_EffectGroup::EnableDistanceCulling(std::int32_t) { m_distanceCulling = true; }

void C_EffectGroup::SetCullDistance(float distance) {
    m_cullDistance = distance;
    m_distanceCulling = true;
}

bool C_EffectGroup::HasRenderType(std::int32_t type) const {
    for (const Child& child : m_children)
        if (C_ParticleSystem* system = AsParticleSystem(child.effect, child.kind))
            if (system->GetRenderType() == type) return true;
    return false;
}

void C_EffectGroup::SetEmissionStopped(bool stopped) {
    for (Child& child : m_children)
        if (C_ParticleSystem* system = AsParticleSystem(child.effect, child.kind)) system->SetEmissionStopped(stopped);
}

void C_EffectGroup::SetEmissionScale(const float& scale) {
    for (Child& child : m_children)
        if (C_ParticleSystem* system = AsParticleSystem(child.effect, child.kind)) system->SetEmissionScale(scale);
}

// Unsorted calls forward the given pass to each particle system. Sorted calls ignore it and go
// through the types in kTypes, in that order.
bool C_EffectGroup::DrawSorted(std::int32_t pass, bool sorted) {
    if (m_finished) return false;
    if (!sorted) {
        for (Child& child : m_children)
            if (C_ParticleSystem* system = AsParticleSystem(child.effect, child.kind)) system->DrawParticles(pass);
        return true;
    }
    CParticleDataManager* particles = CParticleDataManager::GetInstance();
    if (!particles) return true;
    static constexpr std::int32_t kTypes[2] = {1, 3};
    bool drew = false;
    for (std::int32_t type : kTypes) {
        // Skips the blend mode change when no child particle system uses this type.
        if (!HasRenderType(type)) continue;
        particles->SetBlendMode(type);
        for (Child& child : m_children)
            if (C_ParticleSystem* system = AsParticleSystem(child.effect, child.kind)) system->DrawParticles(type);
        drew = type == 3;
    }
    if (drew) particles->Flush();
    return true;
}
