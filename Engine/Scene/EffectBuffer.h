// Grow-only pools of reusable effect objects. Every pooled object carries its own slot through
// IBuffer; freed slots are reused oldest first, and nothing is freed while the pool lives.
#pragma once

#include <cstdint>
#include <list>
#include <type_traits>
#include <vector>

#include "Engine/Scene/BaseEffect.h"
#include "Services/Singleton.h"

class IBuffer {
public:
    virtual void SetIndex(const std::int32_t& index) { m_index = index; }
    virtual std::int32_t GetIndex() const { return m_index; }
    virtual ~IBuffer() = default;

    // Between GetNew and Release; a second release of the same hand-out is refused.
    bool IsInUse() const { return m_inUse; }
    void SetInUse(bool inUse) { m_inUse = inUse; }

private:
    std::int32_t m_index = -1;
    bool m_inUse = false;
};

// How the keeper gives back effects of a pooled kind (2 and 7): the pools live above the scene
// code and register here when they are first created. A kind without one is only forgotten.
using EffectRecycler = bool (*)(C_BaseEffect* effect);
void SetEffectRecycler(std::uint32_t kind, EffectRecycler recycler);
EffectRecycler GetEffectRecycler(std::uint32_t kind);
// Releases the effect and returns it to the pool of the given kind (the effect's own kind, read when
// it was listed); false when the kind has no pool or the effect is not handed out (never pooled, or
// already given back). The effect is not touched when its pool is gone.
bool RecycleEffect(C_BaseEffect* effect, std::uint32_t kind);
inline bool IsPooledEffectKind(std::uint32_t kind) { return kind == EFFECT_KIND_PARTICLE_SYSTEM || kind == EFFECT_KIND_GROUP; }

template <class T>
class CBuffer : public ISingletonStatic<CBuffer<T>> {
public:
    CBuffer() {
        if constexpr (requires { T::kPooledEffectKind; }) {
            static_assert(std::is_base_of_v<C_BaseEffect, T> && std::is_base_of_v<IBuffer, T>);
            // The program-wide pool is built first (at start-up); a further pool of the same class
            // (a test's) leaves the keepers' recycling to it.
            if (!GetEffectRecycler(T::kPooledEffectKind)) {
                SetEffectRecycler(T::kPooledEffectKind, &RecycleInto);
                m_recycles = true;
            }
        }
        Reserve(1);
    }
    // Effects still listed elsewhere at exit are only forgotten from here on.
    ~CBuffer() override {
        if constexpr (requires { T::kPooledEffectKind; })
            if (m_recycles) SetEffectRecycler(T::kPooledEffectKind, nullptr);
        m_recycles = false;
        Clear();
    }
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    // Afterwards at least count slots are free; new objects take the next slots in order.
    void Reserve(std::int32_t count) {
        for (std::int32_t free = static_cast<std::int32_t>(m_free.size()); free < count; ++free) {
            m_objects.push_back(new T());
            m_free.push_back(static_cast<std::int32_t>(m_objects.size()) - 1);
        }
    }
    // The first free slot, growing by one object when none is free.
    std::int32_t PopFreeIndex() {
        if (m_free.empty()) {
            m_objects.push_back(new T());
            m_free.push_back(static_cast<std::int32_t>(m_objects.size()) - 1);
        }
        const std::int32_t index = m_free.front();
        m_free.pop_front();
        return index;
    }
    // A free object, told its slot; never null while memory lasts.
    T* GetNew() {
        const std::int32_t index = PopFreeIndex();
        if (index < 0 || index >= static_cast<std::int32_t>(m_objects.size())) return nullptr;
        T* object = m_objects[static_cast<std::size_t>(index)];
        static_cast<IBuffer*>(object)->SetIndex(index);
        static_cast<IBuffer*>(object)->SetInUse(true);
        return object;
    }
    T* Acquire() { return GetNew(); }
    // Gives the slot back. The caller resets the object first. False for an object not handed out
    // by this pool or already given back.
    bool Release(IBuffer* object) {
        if (!object || !object->IsInUse()) return false;
        const std::int32_t index = object->GetIndex();
        if (index < 0 || index >= static_cast<std::int32_t>(m_objects.size()) ||
            static_cast<IBuffer*>(m_objects[static_cast<std::size_t>(index)]) != object)
            return false;
        object->SetInUse(false);
        m_free.push_back(index);
        return true;
    }
    // Deletes every object; the next GetNew starts a new pool of one.
    void Clear() {
        // An object's destructor may give back objects of this same pool that are already gone:
        // this kind has no pool while the objects are deleted.
        if constexpr (requires { T::kPooledEffectKind; })
            if (m_recycles) SetEffectRecycler(T::kPooledEffectKind, nullptr);
        std::vector<T*> objects;
        objects.swap(m_objects);
        m_free.clear();
        for (T* object : objects) delete object;
        if constexpr (requires { T::kPooledEffectKind; })
            if (m_recycles) SetEffectRecycler(T::kPooledEffectKind, &RecycleInto);
    }
    void DeleteAll() { Clear(); }

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_objects.size()); }
    std::int32_t GetFreeCount() const { return static_cast<std::int32_t>(m_free.size()); }
    T* GetObject(std::int32_t index) const {
        return index >= 0 && index < GetCount() ? m_objects[static_cast<std::size_t>(index)] : nullptr;
    }
    const std::list<std::int32_t>& GetFreeList() const { return m_free; }

private:
    static bool RecycleInto(C_BaseEffect* effect) {
        T* object = static_cast<T*>(effect);
        if (!static_cast<IBuffer*>(object)->IsInUse()) return false;
        object->Release();
        return CBuffer::GetInstancePtr()->Release(object);
    }

    std::vector<T*> m_objects;
    std::list<std::int32_t> m_free;
    bool m_recycles = false;  // this pool is the one the keepers recycle into
};
