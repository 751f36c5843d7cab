#include "Engine/Effects/ParticleSystem.h"

#include "Engine/Scene/EffectKeeper.h"

void ColorToFloat4(std::uint32_t argb, float out[4]) {
    out[0] = static_cast<float>((argb >> 16) & 0xFFu) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFFu) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFFu) / 255.0f;
    out[3] = static_cast<float>((argb >> 24) & 0xFFu) / 255.0f;
}
void FillParticleColorFloats(TParticleParams& params) {
    ColorToFloat4(params.InitColor, params.InitColorF);
    ColorToFloat4(params.InterColor, params.InterColorF);
    ColorToFloat4(params.EndColor, params.EndColorF);
}

std::int32_t TParticleState::Update(std::uint32_t, bool, TEffectParticleBillboard&, vector3<float>*) { return 0; }

C_ParticleSystem::C_ParticleSystem() {
    m_kind = EFFECT_KIND_PARTICLE_SYSTEM;
    m_finished = true;
}
C_ParticleSystem::~C_ParticleSystem() = default;
bool C_ParticleSystem::Init(const TParticleSystemParams&, const TParticleParams&, std::uint32_t, std::uint32_t, float) { return true; }
void C_ParticleSystem::Release() {}
std::int32_t C_ParticleSystem::Update(std::uint32_t) { return 0; }
bool C_ParticleSystem::Render() { return !m_finished; }
void C_ParticleSystem::SetPosition(float x, float y, float z) { m_system.Pos.center = {x, y, z}; }
void C_ParticleSystem::MoveTo(float x, float y, float z) { m_system.Pos.center = {x, y, z}; }
bool C_ParticleSystem::DrawParticles(std::int32_t) { return false; }
std::int32_t C_ParticleSystem::GetRenderType() const { return m_finished ? 0 : m_particle.TransparencyType; }
void C_ParticleSystem::SetEmissionStopped(bool stopped) { m_emissionRate = stopped ? 0 : m_configuredRate; }
std::int32_t C_ParticleSystem::GetAlignment() const { return 0; }
const TEffectParticleBillboard* C_ParticleSystem::GetDrawn(unsigned) const { return nullptr; }
std::uint64_t C_ParticleSystem::StateHash() const { return 0; }
void C_ParticleSystem::StepEmitter(float, bool) {}
void C_ParticleSystem::EmitParticles(std::uint32_t, bool) {}
void C_ParticleSystem::AdvanceParticles(std::uint32_t, bool) {}
TEffectParticleBillboard* C_ParticleSystem::AllocDrawn(vector3<float>**, TEffectParticleOriented**) { return nullptr; }
void C_ParticleSystem::DropNewestDrawn() {}
void C_ParticleSystem::RemoveDrawn(unsigned) {}
void C_ParticleSystem::ClearContainers() {}
void C_ParticleSystem::SetMaxima(unsigned) {}

CBuffer<C_ParticleSystem>& GetParticleSystemPool() { return *CBuffer<C_ParticleSystem>::GetInstancePtr(); }
C_ParticleSystem* NewParticleSystem() { return GetParticleSystemPool().GetNew(); }
