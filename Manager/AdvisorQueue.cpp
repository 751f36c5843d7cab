// The advisor's message queue: urgent messages first, then the one event of the last turn that has
// been shown least often, then the shuffled cycle of hints.
#include <algorithm>
#include <cstdlib>

#include "Manager/AdvisorManager.h"
#include "Services/Log.h"

namespace {

// Every public method that takes a level tests it here before indexing, because m_levels has no
// bounds check of its own and a poster may pass a negative number.
bool IsLevel(int level) { return level >= 0 && level < ADVISOR_LEVEL_COUNT; }

bool Holds(const std::deque<CAdvisorMessage>& level, std::int32_t textId) {
    return std::any_of(level.begin(), level.end(), [textId](const CAdvisorMessage& m) { return m.textId == textId; });
}

}  // namespace

// A new queue has no levels and is disabled, so AddMessage returns without a log line until Reset
// has been called.
CAdvisorMessageQueue::CAdvisorMessageQueue() { Clear(); }

void CAdvisorMessageQueue::Clear() {
    m_levels.clear();
    m_blockedIds.clear();
    m_shownCounts.clear();
    // Only the id is reset; the repeat mode, mood and arguments of the last message stay, so test
    // the id to learn whether a message is current. Clear leaves m_enabled as it was too.
    m_currentMessage.textId = ADVISOR_NO_MESSAGE;
}

void CAdvisorMessageQueue::Reset() {
    Clear();
    m_levels.resize(ADVISOR_LEVEL_COUNT);
    m_enabled = true;
    m_skipRestore = false;
}

bool CAdvisorMessageQueue::IsBlocked(std::int32_t textId) const {
    return std::find(m_blockedIds.begin(), m_blockedIds.end(), textId) != m_blockedIds.end();
}

std::int32_t CAdvisorMessageQueue::GetShownCount(std::int32_t textId) const {
    for (const ShownCount& entry : m_shownCounts)
        if (entry.first == textId) return entry.second;
    return -1;
}

void CAdvisorMessageQueue::AddMessage(std::int32_t textId, int level, std::int32_t repeatMode, std::int32_t mood,
                                      const std::vector<std::int32_t>& arguments) {
    if (!m_enabled) return;
    // A cleared queue has no levels: nothing can wait in it.
    if (!IsLevel(level) || m_levels.size() != ADVISOR_LEVEL_COUNT) {
        ZR_LOG(LOG_LEVEL_ERROR, "CAdvisorMessageQueue::AddMessage", "Nivel de mensaje no valido: %d (texto %d)", level,
               textId);
        return;
    }
    CAdvisorMessage message;
    message.textId = textId;
    message.repeatMode = repeatMode;
    message.mood = mood;
    message.arguments = arguments;
    // The duplicate test looks at the target level only, so the same id can wait on two levels at
    // once. The message on display is refused as well, which keeps a repeated post from showing it
    // twice in a row.
    if (!IsBlocked(textId) && !Holds(m_levels[level], textId) && textId != m_currentMessage.textId)
        Push(level, message);
    // The id gets its count entry even when it was blocked, a duplicate or dropped by Push. New
    // entries go to the end, and Pop relies on that order to break ties.
    const bool counted = std::any_of(m_shownCounts.begin(), m_shownCounts.end(),
                                     [textId](const ShownCount& entry) { return entry.first == textId; });
    if (!counted) m_shownCounts.emplace_back(textId, 0);
}

void CAdvisorMessageQueue::BlockMessage(std::int32_t textId) {
    for (std::deque<CAdvisorMessage>& level : m_levels)
        std::erase_if(level, [textId](const CAdvisorMessage& m) { return m.textId == textId; });
    // Pop appends ids to this list without sorting, so the whole list is sorted here before
    // unique, which removes only neighbouring duplicates.
    m_blockedIds.push_back(textId);
    std::sort(m_blockedIds.begin(), m_blockedIds.end());
    m_blockedIds.erase(std::unique(m_blockedIds.begin(), m_blockedIds.end()), m_blockedIds.end());
}

// Neither blocked ids nor duplicates are checked here; AddMessage does that. Pop depends on it to
// put a cyclic message back.
void CAdvisorMessageQueue::Push(int level, const CAdvisorMessage& message) {
    if (!IsLevel(level) || m_levels.size() != ADVISOR_LEVEL_COUNT) {
        ZR_LOG(LOG_LEVEL_ERROR, "CAdvisorMessageQueue::Push", "Nivel de mensaje no valido: %d", level);
        return;
    }
    switch (level) {
        case ADVISOR_LEVEL_URGENT:
            // An urgent message replaces every pending urgent and event message.
            m_levels[ADVISOR_LEVEL_EVENT].clear();
            m_levels[ADVISOR_LEVEL_URGENT].clear();
            m_levels[ADVISOR_LEVEL_URGENT].push_back(message);
            break;
        case ADVISOR_LEVEL_EVENT:
            // An event posted while an urgent message waits is dropped, not delayed.
            if (m_levels[ADVISOR_LEVEL_URGENT].empty()) m_levels[ADVISOR_LEVEL_EVENT].push_back(message);
            break;
        default:
            m_levels[ADVISOR_LEVEL_HINT].push_back(message);
            break;
    }
}

CAdvisorMessage CAdvisorMessageQueue::Pop(int level) {
    if (!IsLevel(level) || m_levels.size() != ADVISOR_LEVEL_COUNT || m_levels[level].empty()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CAdvisorMessageQueue::Pop", "Nivel de mensaje vacio o no valido: %d", level);
        CAdvisorMessage none;
        // The default repeat mode is 0, a real mode (shown once), so -1 is what tells the caller
        // that there was no message.
        none.repeatMode = -1;
        return none;
    }
    std::deque<CAdvisorMessage>& queue = m_levels[level];
    if (level == ADVISOR_LEVEL_EVENT) {
        // Of the events that piled up since the last display only the least shown one is kept.
        // The stable sort makes the earlier-posted id win a tie.
        std::stable_sort(m_shownCounts.begin(), m_shownCounts.end(),
                         [](const ShownCount& a, const ShownCount& b) { return a.second < b.second; });
        // The front message stands in when none of the queued ids has a count entry, as can happen
        // after Restore has replaced the counts.
        CAdvisorMessage kept = queue.front();
        // The counts are now in ascending order, so the first entry found in the queue is the
        // least shown. With A shown twice and B and C never, B posted before C, B is kept; A and C
        // are discarded but neither blocked nor counted.
        for (const ShownCount& entry : m_shownCounts) {
            auto it = std::find_if(queue.begin(), queue.end(),
                                   [&entry](const CAdvisorMessage& m) { return m.textId == entry.first; });
            if (it != queue.end()) {
                kept = *it;
                break;
            }
        }
        queue.clear();
        queue.push_back(std::move(kept));
    }
    CAdvisorMessage message = queue.front();
    queue.pop_front();
    switch (message.repeatMode) {
        case ADVISOR_REPEAT_ONCE: m_blockedIds.push_back(message.textId); break;
        // The message goes to the back of its own level under Push's rules: a hint waits behind
        // the other hints, while an event returns only if no urgent message is pending. PopNext
        // reaches level 1 only in that case.
        case ADVISOR_REPEAT_CYCLIC: Push(level, message); break;
        default: break;
    }
    for (ShownCount& entry : m_shownCounts)
        if (entry.first == message.textId) {
            ++entry.second;
            break;
        }
    return message;
}

CAdvisorMessage CAdvisorMessageQueue::PopNext() {
    // Testing for an empty level first keeps an idle queue from logging an error through Pop.
    for (int level = 0; level < ADVISOR_LEVEL_COUNT && level < static_cast<int>(m_levels.size()); ++level)
        if (!m_levels[level].empty()) return Pop(level);
    CAdvisorMessage none;
    none.repeatMode = -1;
    return none;
}

// Hints do not count as pending, since the cyclic ones would keep the answer true for good.
bool CAdvisorMessageQueue::HasPendingEvents() const {
    if (m_levels.size() != ADVISOR_LEVEL_COUNT) return false;
    return !m_levels[ADVISOR_LEVEL_URGENT].empty() || !m_levels[ADVISOR_LEVEL_EVENT].empty();
}

void CAdvisorMessageQueue::ShuffleLevel(int level, std::size_t first) {
    if (!IsLevel(level) || static_cast<std::size_t>(level) >= m_levels.size()) return;
    std::deque<CAdvisorMessage>& queue = m_levels[level];
    if (first >= queue.size()) return;
    // The classic random shuffle on the C runtime's generator, so a seeded srand repeats the order.
    for (std::size_t i = first + 1; i < queue.size(); ++i) {
        // Position i swaps with one of the positions from first to i, itself included. With first
        // 2 and i 5 there are 4 candidates, 2 to 5, so messages before first never move.
        const std::size_t j = first + static_cast<std::size_t>(std::rand()) % (i - first + 1);
        if (j != i) std::swap(queue[i], queue[j]);
    }
}

void CAdvisorMessageQueue::Restore(bool skip, const std::vector<std::int32_t>& blockedIds,
                                   const std::vector<ShownCount>& shownCounts) {
    if (skip) return;
    // Copies first: the arguments may be this queue's own vectors.
    std::vector<std::int32_t> ids = blockedIds;
    std::vector<ShownCount> counts = shownCounts;
    m_blockedIds = ids;
    // BlockMessage also takes ids that are already queued out of every level. The loop runs over
    // the copy because each call sorts and shrinks m_blockedIds.
    for (std::int32_t id : ids) BlockMessage(id);
    ShuffleLevel(ADVISOR_LEVEL_HINT, 0);
    m_shownCounts = std::move(counts);
}
