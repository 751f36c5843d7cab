// The running effects of one owner: a scene manager keeps one for the scene's effects, and each
// particle system borrows one from the keeper pool for the effects attached to it. The keeper
// updates and draws its effects each frame and gives finished ones back to their pools; it owns
// none of them.
#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "Engine/Scene/BaseEffect.h"
#include "Engine/Scene/EffectBuffer.h"

class C_EffectKeeper : public IBuffer {
public:
    C_EffectKeeper() = default;
    // A keeper of its own (a scene's) recycles its effects; a pooled one was cleared by its borrower.
    ~C_EffectKeeper() override;
    C_EffectKeeper(const C_EffectKeeper&) = delete;
    C_EffectKeeper& operator=(const C_EffectKeeper&) = delete;

    // Recycles the pooled effects (kinds 2 and 7), forgets the others, empties the list.
    virtual void Clear();
    virtual void Reserved() {}

    // No duplicate check.
    void AddEffect(C_BaseEffect* effect, bool atFront);
    // Removes every entry of the effect and recycles it once; false when it is not listed.
    bool RemoveEffect(C_BaseEffect* effect);
    // Updates every effect in order; one that answers 1, or an empty entry, is recycled and removed.
    void Update(std::uint32_t elapsedMs);
    // Draws every effect whose kind lacks bit 0x100.
    void RenderAll();

    // Walks may nest (an effect's update or draw may reach this keeper again): entries removed
    // during a walk are only marked, and swept when the outermost walk ends.
    std::int32_t GetCount() const;
    bool Contains(const C_BaseEffect* effect) const;
    // The listed effects in order (marked entries left out).
    std::list<C_BaseEffect*> GetEffects() const;
    // Calls of Update and RenderAll so far (the frame control counts them).
    std::int32_t GetUpdateCount() const { return m_updates; }
    std::int32_t GetRenderCount() const { return m_renders; }

private:
    struct Entry {
        C_BaseEffect* effect = nullptr;
        std::uint32_t kind = 0;  // read when listed, so a gone effect is never read
        bool removed = false;
        // Grows towards the back, shrinks towards the front: list order is the order of these.
        std::int64_t order = 0;
    };
    using Position = std::list<Entry>::iterator;
    // Recycles a pooled effect; other kinds are only forgotten.
    static void Recycle(const Entry& entry);
    void Unlist(Position it);
    void EndWalk();

    std::list<Entry> m_effects;
    // Where each listed effect stands, so a removal finds it without walking the list; entries
    // marked during a walk are no longer indexed.
    std::unordered_multimap<const C_BaseEffect*, Position> m_index;
    // Marked entries, erased when the outermost walk ends.
    std::vector<Position> m_marked;
    std::int64_t m_frontOrder = 0;
    std::int64_t m_backOrder = 0;
    std::int32_t m_walkDepth = 0;
    std::int32_t m_updates = 0;
    std::int32_t m_renders = 0;
};
