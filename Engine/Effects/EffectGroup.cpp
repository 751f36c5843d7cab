#include "Engine/Effects/EffectGroup.h"

C_EffectGroup::C_EffectGroup() {
    m_kind = EFFECT_KIND_GROUP;
    m_finished = true;
}

C_EffectGroup::~C_EffectGroup() = default;

bool C_EffectGroup::Init(float x, float y, float z, std::uint32_t capacity, std::uint32_t flags, std::uint32_t renderFlags) {
    m_children.assign(capacity, Child{});
    m_position = {x, y, z};
    m_flags = flags;
    m_renderFlags = renderFlags;
    m_finished = false;
    m_culling = false;
    return true;
}

std::int32_t C_EffectGroup::AddChild(C_BaseEffect*) { return -1; }
void C_EffectGroup::Release() {}
std::int32_t C_EffectGroup::Update(std::uint32_t) { return 0; }
bool C_EffectGroup::Render() { return true; }
bool C_EffectGroup::RenderBounds() { return true; }
void C_EffectGroup::SetPosition(float x, float y, float z) { m_position = {x, y, z}; }
void C_EffectGroup::SetCulling(bool on) { m_culling = on; }
void C_EffectGroup::SetBounds(float, float, float, float, float, float) { m_culling = true; }
void C_EffectGroup::EnableDistanceCulling(std::int32_t) { m_distanceCulling = true; }
void C_EffectGroup::SetCullDistance(float distance) {
    m_cullDistance = distance;
    m_distanceCulling = true;
}
bool C_EffectGroup::HasRenderType(std::int32_t) const { return false; }
void C_EffectGroup::SetEmissionStopped(bool) {}
void C_EffectGroup::SetEmissionScale(const float&) {}
bool C_EffectGroup::DrawSorted(std::int32_t, bool) { return !m_finished; }
void C_EffectGroup::DisposeChild(Child&) {}
void C_EffectGroup::SetChildrenVisible(bool) {}
