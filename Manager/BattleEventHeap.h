// The firing queue of the automatic battle resolution: a binary min-heap in one growable array,
// keyed on the event's time alone. Events of equal time come out in the order the sift steps give
// them, which every peer reproduces, so the pop walks its hole to the bottom (into the child of
// smaller time, the right one on a tie) before sifting the set-aside last event back up.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

template <class Event>
class CMANBattleEventHeap {
public:
    bool Empty() const { return m_events.empty(); }
    std::size_t Size() const { return m_events.size(); }
    void Clear() { m_events.clear(); }
    void Reserve(std::size_t count) { m_events.reserve(count); }
    const Event& Top() const { return m_events.front(); }

    void Push(const Event& event) {
        m_events.push_back(event);
        SiftUp(m_events.size() - 1, event);
    }

    // The earliest event; the heap must not be empty.
    Event Pop() {
        Event top = std::move(m_events.front());
        Event last = std::move(m_events.back());
        m_events.pop_back();
        const std::size_t count = m_events.size();
        if (count == 0) return top;
        std::size_t hole = 0;
        for (;;) {
            const std::size_t left = 2 * hole + 1;
            if (left >= count) break;
            std::size_t child = left;
            const std::size_t right = left + 1;
            if (right < count && !(m_events[left].time < m_events[right].time)) child = right;
            m_events[hole] = std::move(m_events[child]);
            hole = child;
        }
        SiftUp(hole, last);
        return top;
    }

    // The events in heap order, for tests.
    const std::vector<Event>& GetEvents() const { return m_events; }

private:
    // Moves event up from the hole while its parent's time is greater, then puts it there.
    void SiftUp(std::size_t hole, Event event) {
        while (hole > 0) {
            const std::size_t parent = (hole - 1) / 2;
            if (!(event.time < m_events[parent].time)) break;
            m_events[hole] = std::move(m_events[parent]);
            hole = parent;
        }
        m_events[hole] = std::move(event);
    }

    std::vector<Event> m_events;
};
