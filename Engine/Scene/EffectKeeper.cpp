/*
 * Runs the effects listed in a keeper and hands finished ones to the recycler registered for their
 * kind. A list holds the order of updating and drawing, and an index from effect to list position
 * serves removal and lookup; AddEffect and Unlist change the two together. While the walk depth is
 * above zero, Unlist marks entries instead of erasing them, and EndWalk sweeps them at depth zero,
 * so the iterators of nested walks stay valid.
 */
#include "Engine/Scene/EffectKeeper.h"

#include <array>
#include <iterator>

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

// The index entry is matched by position, since a repeated effect has several under one key.
// During a walk the list entry loses its effect pointer, so callers copy it beforehand to recycle
// it.
void C_EffectKeeper::Unlist(Position it) {
    auto [first, last] = m_index.equal_range(it->effect);
    for (; first != last; ++first)
        if (first->second == it) {
            m_index.erase(first);
            break;
        }
    if (m_walkDepth > 0) {
        it->removed = true;
        it->effect = nullptr;
        m_marked.push_back(it);
    } else {
        m_effects.erase(it);
    }
}

void C_EffectKeeper::EndWalk() {
    if (--m_walkDepth > 0 || m_marked.empty()) return;
    for (Position it : m_marked) m_effects.erase(it);
    m_marked.clear();
}

// Both counters start at zero: adding A and B at the back, then C at the front, gives C, A, B with
// orders -1, 1, 2.
void C_EffectKeeper::AddEffect(C_BaseEffect* effect, bool atFront) {
    const Entry entry{effect, effect ? effect->GetKind() : 0u, false, atFront ? --m_frontOrder : ++m_backOrder};
    const Position it = atFront ? m_effects.insert(m_effects.begin(), entry) : m_effects.insert(m_effects.end(), entry);
    m_index.emplace(effect, it);
}

bool C_EffectKeeper::RemoveEffect(C_BaseEffect* effect) {
    auto [first, last] = m_index.equal_range(effect);
    if (first == last) return false;
    if (std::next(first) == last) {
        const Entry recycled = *first->second;
        ++m_walkDepth;
        Unlist(first->second);
        EndWalk();
        // Comes after the entry is unlisted, since releasing the effect may call back into this
        // keeper.
        Recycle(recycled);
        return true;
    }
    // Every entry goes; the one last in the list is the one recycled, as a walk would find it.
    std::vector<Position> listed;
    for (; first != last; ++first) listed.push_back(first->second);
    Entry recycled = *listed.front();
    // The index yields equal keys in no promised list order, so the highest order number decides.
    for (Position it : listed)
        if (it->order > recycled.order) recycled = *it;
    ++m_walkDepth;
    for (Position it : listed) Unlist(it);
    EndWalk();
    Recycle(recycled);
    return true;
}

void C_EffectKeeper::Update(std::uint32_t elapsedMs) {
    ++m_updates;
    ++m_walkDepth;
    // Effects added at the back by an update are reached in this same walk; those added at the
    // front wait for the next.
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

// Counts the index, because the list still holds marked entries during a walk.
std::int32_t C_EffectKeeper::GetCount() const { return static_cast<std::int32_t>(m_index.size()); }

bool C_EffectKeeper::Contains(const C_BaseEffect* effect) const { return m_index.find(effect) != m_index.end(); }

std::list<C_BaseEffect*> C_EffectKeeper::GetEffects() const {
    std::list<C_BaseEffect*> effects;
    for (const Entry& entry : m_effects)
        if (!entry.removed) effects.push_back(entry.effect);
    return effects;
}
