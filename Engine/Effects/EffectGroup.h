// One visual effect made of several child effects (particle systems and further groups) that move,
// cull, draw and end together. Groups come from the pool CBuffer<C_EffectGroup>; the group owns its
// children and gives them back to their pools when it is released.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Render/EffectQueue.h"
#include "Engine/Scene/BaseEffect.h"
#include "Engine/Scene/EffectBuffer.h"

class C_EffectGroup : public C_BaseEffect, public IBuffer {
public:
    static constexpr std::uint32_t kPooledEffectKind = EFFECT_KIND_GROUP;

    C_EffectGroup();
    ~C_EffectGroup() override;

    // On a group just taken from the pool: a zeroed array of capacity child slots. The cull
    // distance and its switch are kept from the last user.
    bool Init(float x, float y, float z, std::uint32_t capacity, std::uint32_t flags, std::uint32_t renderFlags);
    // The first empty slot, or -1 when full (the effect is not taken). The child's position is an
    // offset from the group. The group owns the child from then on.
    std::int32_t AddChild(C_BaseEffect* effect);
    std::int32_t AddMember(C_BaseEffect* effect) { return AddChild(effect); }

    void Release() override;
    std::int32_t Update(std::uint32_t elapsedMs) override;
    bool Render() override;
    bool RenderBounds() override;
    // Moves every child by the same difference.
    void SetPosition(float x, float y, float z) override;

    virtual void SetCulling(bool on);
    // Upper corner then lower corner, in world space; switches culling on.
    virtual void SetBounds(float upperX, float upperY, float upperZ, float lowerX, float lowerY, float lowerZ);
    virtual void EnableDistanceCulling(std::int32_t unused);
    virtual void SetCullDistance(float distance);

    void SetBoundingBox(float upperX, float upperY, float upperZ, float lowerX, float lowerY, float lowerZ) {
        SetBounds(upperX, upperY, upperZ, lowerX, lowerY, lowerZ);
    }
    void SetBoundsCulling(bool on) { SetCulling(on); }

    // Particle-system operations: they reach kind-2 children only.
    bool HasRenderType(std::int32_t type) const;
    void SetEmissionStopped(bool stopped);
    void PauseEmission(bool stopped) { SetEmissionStopped(stopped); }
    void SetEmissionScale(const float& scale);
    void SetEffectFactor(const float& scale) { SetEmissionScale(scale); }

    // Draws the children's particles; sorted: render type 1 (alpha blend) first, then 3 (additive).
    bool DrawSorted(std::int32_t pass, bool sorted);

    std::uint32_t GetCapacity() const { return static_cast<std::uint32_t>(m_children.size()); }
    C_BaseEffect* GetChild(std::uint32_t slot) const { return slot < m_children.size() ? m_children[slot].effect : nullptr; }
    bool IsCullingEnabled() const { return m_culling; }
    bool IsDistanceCullingEnabled() const { return m_distanceCulling; }
    float GetCullDistance() const { return m_cullDistance; }
    float GetFirstPlaneDistance() const { return m_firstPlaneDistance; }
    // upper x, y, z, lower x, y, z
    const float* GetBounds() const { return m_bounds; }

private:
    struct Child {
        C_BaseEffect* effect = nullptr;
        std::uint32_t kind = 0;  // read when added, so a child whose pool is gone is never read
    };
    // Kinds 2 and 7 go back to their pools; other kinds are deleted.
    static void DisposeChild(Child& child);
    void SetChildrenVisible(bool visible);

    // The sorted list calls back through this.
    class SortedEntry final : public ISortedEffect {
    public:
        explicit SortedEntry(C_EffectGroup& group) : m_group(group) {}
        vector3<float> GetPosition() const override { return m_group.Position(); }
        void Draw(int pass, int sorted) override { m_group.DrawSorted(pass, sorted != 0); }

    private:
        C_EffectGroup& m_group;
    };

    std::vector<Child> m_children;
    float m_bounds[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    bool m_culling = false;
    float m_cullDistance = 0.0f;
    bool m_distanceCulling = false;
    float m_firstPlaneDistance = 0.0f;
    SortedEntry m_sortedEntry{*this};
};
