// The archive's look-up from an object's address to its table entry: open addressing with linear
// probing over one array, so a run that meets thousands of objects allocates nothing per object
// and a cleared index keeps its room for the next run. The null address is a key like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CObjectIndex {
public:
    CObjectIndex() { m_slots.resize(kMinSlots); }

    // The entry of the key, or null.
    const std::uint32_t* Find(const void* key) const {
        for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (!slot.used) return nullptr;
            if (slot.key == key) return &slot.value;
        }
    }
    // Adds a key that is not in the index.
    void Insert(const void* key, std::uint32_t value) {
        if ((m_count + 1) * 2 > m_slots.size()) Grow(m_slots.size() * 2);
        Place(key, value);
        ++m_count;
    }
    void Erase(const void* key) {
        std::size_t i = Home(key);
        for (;; i = (i + 1) & m_mask) {
            if (!m_slots[i].used) return;
            if (m_slots[i].key == key) break;
        }
        // Backward shift: later members of the probe run move up into the hole.
        std::size_t hole = i;
        for (std::size_t j = (hole + 1) & m_mask; m_slots[j].used; j = (j + 1) & m_mask) {
            const std::size_t home = Home(m_slots[j].key);
            // j may move to the hole unless its home lies cyclically in (hole, j].
            const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (stays) continue;
            m_slots[hole] = m_slots[j];
            hole = j;
        }
        m_slots[hole] = Slot{};
        --m_count;
    }
    // Empties the index, keeping its room.
    void Clear() {
        for (Slot& slot : m_slots) slot = Slot{};
        m_count = 0;
    }
    void Reserve(std::size_t count) {
        std::size_t wanted = kMinSlots;
        while (wanted < count * 2) wanted *= 2;
        if (wanted > m_slots.size()) Grow(wanted);
    }
    std::size_t Size() const { return m_count; }

private:
    static constexpr std::size_t kMinSlots = 16;
    struct Slot {
        const void* key = nullptr;
        std::uint32_t value = 0;
        bool used = false;
    };

    std::size_t Home(const void* key) const {
        const std::uint64_t bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>(((bits >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & m_mask;
    }
    void Place(const void* key, std::uint32_t value) {
        std::size_t i = Home(key);
        while (m_slots[i].used) i = (i + 1) & m_mask;
        m_slots[i] = Slot{key, value, true};
    }
    void Grow(std::size_t slots) {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(slots, Slot{});
        m_mask = slots - 1;
        for (const Slot& slot : old)
            if (slot.used) Place(slot.key, slot.value);
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = kMinSlots - 1;
    std::size_t m_count = 0;
};
