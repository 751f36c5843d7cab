// The root of every running visual effect (particle systems, effect groups, the sun's flare). The
// keeper, the groups and the effect managers move, update, draw and recycle effects through this
// interface without knowing their class.
#pragma once

#include <cstdint>

#include "Comun/Vector.h"

// Effect kinds. Bit 0x100 keeps an effect out of the keeper's draw pass.
enum : std::uint32_t {
    EFFECT_KIND_NONE = 0,
    EFFECT_KIND_PARTICLE_SYSTEM = 2,
    EFFECT_KIND_GROUP = 7,
    EFFECT_KIND_NO_KEEPER_DRAW = 0x100,
    EFFECT_KIND_LENS_FLARE = 0x102,
};

// Behaviour flags: the effect is removed once it has finished.
constexpr std::uint32_t kEffectFlagRemoveWhenFinished = 1u;
// Render flags: drawn through the scene's distance-sorted list instead of directly.
constexpr std::uint32_t kEffectRenderSorted = 2u;

class C_BaseEffect {
public:
    C_BaseEffect() = default;
    C_BaseEffect(const C_BaseEffect&) = delete;
    C_BaseEffect& operator=(const C_BaseEffect&) = delete;
    virtual ~C_BaseEffect() = default;

    // Frees what the effect holds before it is recycled.
    virtual void Release() {}
    // 1 means finished and to be removed; any other value keeps the effect.
    virtual std::int32_t Update(std::uint32_t /*elapsedMs*/) { return 0; }
    virtual bool Render() { return true; }
    virtual bool RenderBounds() { return true; }
    virtual std::int32_t GetParticleCount() { return 0; }
    virtual bool Probe(std::int32_t /*value*/) { return false; }
    virtual bool IsFinished() const { return m_finished; }
    virtual void GetPosition(vector3<float>& out) const { out = m_position; }
    virtual vector3<float>* GetPositionPtr() { return &m_position; }
    // The ordinary per-frame move.
    virtual void SetPosition(float x, float y, float z) { m_position = {x, y, z}; }
    // A jump that carries already emitted content along (the same as SetPosition here).
    virtual void MoveTo(float x, float y, float z) { m_position = {x, y, z}; }
    virtual bool IsVisible() const { return m_visible; }
    virtual void SetVisible(bool visible) { m_visible = visible; }

    std::uint32_t GetKind() const { return m_kind; }
    std::uint32_t GetFlags() const { return m_flags; }
    std::uint32_t GetRenderFlags() const { return m_renderFlags; }
    const vector3<float>& Position() const { return m_position; }

protected:
    vector3<float> m_position{};
    std::uint32_t m_flags = 0;
    std::uint32_t m_renderFlags = 0;
    bool m_finished = false;
    std::uint32_t m_kind = EFFECT_KIND_NONE;
    bool m_visible = true;
};
