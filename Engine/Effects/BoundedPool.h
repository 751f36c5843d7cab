// A record array with a live count, a maximum and a cyclic cursor: the container of the shader-driven
// particles (weather drops and flakes, tracer streaks, billboard constants). Live records are always
// the first count elements. When the pool is full a new record overwrites a live one in cyclic order,
// so the pool never grows past its maximum; removal moves the last live record into the hole.
// Records are plain data: a record handed out keeps whatever it held and the caller writes every
// field it uses; records made by growth start zero-filled.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

template <class T>
class TBoundedPool {
    static_assert(std::is_trivially_copyable_v<T>, "pool records are copied as plain data");

public:
    explicit TBoundedPool(unsigned maximum = 300, std::size_t initialSize = 0) : m_items(initialSize), m_maximum(maximum) {}

    // The record to fill: the next slot while below the maximum, else the live slot after the one
    // handed out last (wrapping to 0). Null when the maximum is 0: there is nowhere to put it.
    T* Alloc() {
        if (m_maximum == 0) return nullptr;
        if (m_count >= m_maximum) {
            ++m_cursor;
            if (m_cursor >= m_count) m_cursor = 0;
            return &m_items[m_cursor];
        }
        if (m_count == m_items.size()) m_items.push_back(T{});
        m_cursor = m_count;
        ++m_count;
        return &m_items[m_cursor];
    }

    T* at(unsigned i) { return i < m_count ? &m_items[i] : nullptr; }
    const T* at(unsigned i) const { return i < m_count ? &m_items[i] : nullptr; }
    T* data() { return m_count ? m_items.data() : nullptr; }
    const T* data() const { return m_count ? m_items.data() : nullptr; }

    // Order is not kept: the last live record fills the hole. An index outside the live records
    // does nothing.
    void removeAt(unsigned i) {
        if (i >= m_count) return;
        if (m_count > 1) m_items[i] = m_items[m_count - 1];
        --m_count;
        if (m_cursor >= m_count) m_cursor = m_count ? m_count - 1 : 0;
    }

    // No live records; the array keeps its size, so reused records keep their old contents.
    void clear() {
        m_count = 0;
        m_cursor = 0;
    }
    // No live records and an array of size 0 with its capacity kept: later records start
    // zero-filled.
    void clearAndTrim() {
        clear();
        m_items.clear();
    }

    // A maximum below the live count drops the newest records beyond it.
    void setMaximum(unsigned maximum) {
        m_maximum = maximum;
        if (m_count > maximum) m_count = maximum;
        if (m_cursor >= m_count) m_cursor = m_count ? m_count - 1 : 0;
    }
    unsigned getMaximum() const { return m_maximum; }
    unsigned getCount() const { return m_count; }
    unsigned getCursor() const { return m_cursor; }
    // Records allocated in the array, live or not.
    std::size_t getSize() const { return m_items.size(); }
    std::size_t getCapacity() const { return m_items.capacity(); }
    void reserve(std::size_t n) { m_items.reserve(n); }

    T* begin() { return m_items.data(); }
    T* end() { return m_items.data() + m_count; }
    const T* begin() const { return m_items.data(); }
    const T* end() const { return m_items.data() + m_count; }

private:
    std::vector<T> m_items;
    unsigned m_count = 0;
    unsigned m_maximum = 300;
    unsigned m_cursor = 0;
};
