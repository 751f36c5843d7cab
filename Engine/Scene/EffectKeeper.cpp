#include "Engine/Scene/EffectKeeper.h"

#include <array>

namespace {

// Kinds 0..7 cover the pooled ones; higher kinds are never pooled.
constexpr std::uint32_t kRecyclerKinds = 8;

std::array<EffectRecycler, kRecyclerKinds>& Recyclers() {
    static std::array<EffectRecycler, kRecyclerKinds> recyclers{};
    return recyclers;
}

}  // namespace

void SetEffectRecycler(std::uint32_t kind, EffectRecycler recycler) {
    if (kind < kRecyclerKinds) Recyclers()[kind] = recycler;
}

EffectRecycler GetEffectRecycler(std::uint32_t kind) { return kind < kRecyclerKinds ? Recyclers()[kind] : nullptr; }

bool RecycleEffect(C_BaseEffect* effect, std::uint32_t kind) {
    if (!effect || !IsPooledEffectKind(kind)) return false;
    const EffectRecycler recycler = GetEffectRecycler(kind);
    return recycler && recycler(effect);
}

C_EffectKeeper::~C_EffectKeeper() {
    if (GetIndex() < 0) C_EffectKeeper::Clear();
}

void C_EffectKeeper::Recycle(const Entry& entry) { RecycleEffect(entry.effect, entry.kind); }

void C_EffectKeeper::Unlist(std::list<Entry>::iterator it) {
    if (m_walkDepth > 0) {
        it->removed = true;
        it->effect = nullptr;
        m_sweepPending = true;
    } else {
        m_effects.erase(it);
    }
}

void C_EffectKeeper::EndWalk() {
    if (--m_walkDepth > 0 || !m_sweepPending) return;
    m_sweepPending = false;
    m_effects.remove_if([](const Entry& entry) { return entry.removed; });
}

void C_EffectKeeper::AddEffect(C_BaseEffect* effect, bool atFront) {
    if (atFront)
        m_effects.push_front(Entry{effect, effect ? effect->GetKind() : 0u, false});
    else
        m_effects.push_back(Entry{effect, effect ? effect->GetKind() : 0u, false});
}

bool C_EffectKeeper::RemoveEffect(C_BaseEffect* effect) {
    bool found = false;
    Entry listed;
    ++m_walkDepth;
    for (auto it = m_effects.begin(); it != m_effects.end(); ++it) {
        if (it->removed || it->effect != effect) continue;
        found = true;
        listed = *it;
        Unlist(it);
    }
    EndWalk();
    if (found) Recycle(listed);
    return found;
}

void C_EffectKeeper::Update(std::uint32_t elapsedMs) {
    ++m_updates;
    ++m_walkDepth;
    for (auto it = m_effects.begin(); it != m_effects.end(); ++it) {
        if (it->removed) continue;
        if (it->effect && it->effect->Update(elapsedMs) != 1) continue;
        // The update may have removed the entry itself (a nested walk marks it).
        if (it->removed) continue;
        const Entry listed = *it;
        Unlist(it);
        Recycle(listed);
    }
    EndWalk();
}

void C_EffectKeeper::RenderAll() {
    ++m_renders;
    ++m_walkDepth;
    for (auto it = m_effects.begin(); it != m_effects.end(); ++it) {
        if (it->removed || !it->effect) continue;
        if (it->effect->GetKind() & EFFECT_KIND_NO_KEEPER_DRAW) continue;
        it->effect->Render();
    }
    EndWalk();
}

void C_EffectKeeper::Clear() {
    ++m_walkDepth;
    for (auto it = m_effects.begin(); it != m_effects.end(); ++it) {
        if (it->removed) continue;
        const Entry listed = *it;
        Unlist(it);
        Recycle(listed);
    }
    EndWalk();
}

std::int32_t C_EffectKeeper::GetCount() const {
    std::int32_t count = 0;
    for (const Entry& entry : m_effects)
        if (!entry.removed) ++count;
    return count;
}

bool C_EffectKeeper::Contains(const C_BaseEffect* effect) const {
    for (const Entry& entry : m_effects)
        if (!entry.removed && entry.effect == effect) return true;
    return false;
}

std::list<C_BaseEffect*> C_EffectKeeper::GetEffects() const {
    std::list<C_BaseEffect*> effects;
    for (const Entry& entry : m_effects)
        if (!entry.removed) effects.push_back(entry.effect);
    return effects;
}
