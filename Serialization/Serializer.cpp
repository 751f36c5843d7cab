/*
 * Runs the object archive: it numbers the objects it meets, queues those whose contents must
 * travel and writes or reads them one after another. A run goes from BeginRun through WritePending
 * or ReadPending to EndRun, with the state of the run reachable through m_state only in between.
 * Descriptions call back into the archive while they work, so the table and the queue can grow
 * during the loop that walks them. A pointer code is an index into the table, so both ends must
 * enter objects in the same order. The first failure stops the loops and leaves the archive broken
 * until Restart.
 */
#include "Serialization/Serializer.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "Serialization/ArchiveMessage.h"
#include "Services/Log.h"

namespace {

// The reader takes three bits of the end marker.
constexpr std::uint32_t kEndMarkerBitsRead = kArchiveEndMarkerBitsRead;

}  // namespace

CSerializer::CSerializer(ELife life) : m_oneRun(life == ELife::OneRun) {
    // Entry 0 stands for the null pointer.
    m_table.push_back(CObjectEntry{});
    // With this entry FindObjectIndex gives 0 for a null pointer, and -1 only for an address that
    // was not entered.
    m_index.Insert(nullptr, 0);
}

void CSerializer::Restart() {
    // A run in progress holds table indices and points at its state, so a restart in the middle of
    // it is ignored.
    if (m_state != nullptr) return;
    m_table.resize(1);
    m_table[0] = CObjectEntry{};
    m_index.Clear();
    m_index.Insert(nullptr, 0);
    m_history.resize(1);
    m_history[0] = 0;
    m_cursor = 0;
    m_pointerCodeBound = 2;
    m_deferred.clear();
    // A count of 0 also lets a one-run archive run once more. The limits are not reset.
    m_runCount = 0;
    m_failed = false;
    m_broken = false;
    m_errorText.clear();
}

// The deferred actions of an unfinished run are dropped without running.
CSerializer::~CSerializer() = default;

void CSerializer::AddDeferredAction(std::function<void()> action) {
    // An empty function would throw when Clear calls it, so it is not stored.
    if (action) m_deferred.push_back(std::move(action));
}

void CSerializer::Clear() {
    // An action may add another; take the list first.
    std::vector<std::function<void()>> actions;
    // Actions added while the loop runs wait in m_deferred for the next Clear; appending to the
    // list being walked could move it in memory. If an action throws, the ones after it are
    // dropped with the local list.
    actions.swap(m_deferred);
    for (auto& action : actions) action();
}

void CSerializer::Fail(const char* reason) {
    // The first reason is kept, since later failures are often only its consequences.
    if (m_failed) return;
    m_failed = true;
    m_errorText = reason ? reason : "format error";
}

// Checks a count taken from the stream before a container is sized by it. The budgets belong to
// the whole run, so many modest containers can use them up together, and they are charged only
// once every test has passed.
bool CSerializer::AcceptCount(std::uint32_t count, std::size_t elementBytes) {
    CSerializerState* state = m_state;
    if (state == nullptr || m_failed) return false;
    if (count == 0) return true;
    if (count > m_limits.maxElementsPerContainer) {
        const std::string why = "a container count (" + std::to_string(count) + ") is beyond the " +
                                std::to_string(m_limits.maxElementsPerContainer) + " elements this record holds";
        Fail(why.c_str());
        return false;
    }
    // Past the repeat count every value needs at least one bit before the end marker.
    const std::int32_t remainingBits = state->m_coder->GetRemainingBits();
    // With 5 repeats outstanding and only the marker bits left, a count of 5 passes and a count of
    // 6 fails.
    if (count > state->m_repeat && remainingBits <= static_cast<std::int32_t>(kEndMarkerBitsRead)) {
        Fail("a container count runs past the end of the stream");
        return false;
    }
    if (count > state->m_valueBudget) {
        Fail("a container count is beyond the values a run may read");
        return false;
    }
    // 1000 elements of 24 bytes cost 24000, and an element size of 0 is charged as 1. The product
    // is taken in 64 bits, where two factors below 2^32 cannot overflow; a larger element size is
    // refused by the next test whatever the product.
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * std::max<std::size_t>(elementBytes, 1);
    if (elementBytes > std::numeric_limits<std::uint32_t>::max() || bytes > state->m_memoryBudget) {
        Fail("a container count is beyond the memory a run may use");
        return false;
    }
    state->m_valueBudget -= count;
    state->m_memoryBudget -= bytes;
    return true;
}

// Returns the index of the object, entering it if needed. The key is the ISerializable address,
// while entry.object is the address its description works on, and the two may differ. A result of
// 0 means failure here, and Push ignores that index.
std::uint32_t CSerializer::EnterSerializable(ISerializable* object) {
    const void* key = object;
    if (const std::uint32_t* found = m_index.Find(key)) {
        const std::uint32_t at = *found;
        const CObjectEntry& entry = m_table[at];
        // The address alone does not prove identity, because memory is reused after a deletion;
        // the serial id must match too.
        if (entry.serializable == object && entry.serialId == object->GetSerialId()) return at;
        // Another object now lives at that address: the old entry dies.
        Retire(at);
    }
    IDescriptorBase* description = object->GetClassDescription();
    void* address = description ? description->AddressIn(object) : nullptr;
    if (address == nullptr) {
        Fail("an object has no class description");
        return 0;
    }
    CObjectEntry entry;
    entry.description = description;
    entry.object = address;
    entry.serializable = object;
    entry.key = key;
    entry.serialId = object->GetSerialId();
    const std::uint32_t index = static_cast<std::uint32_t>(m_table.size());
    m_table.push_back(entry);
    m_index.Insert(key, index);
    return index;
}

std::uint32_t CSerializer::EnterPrimitive(void* object, IDescriptorBase* description, const std::type_info& type) {
    const void* key = object;
    if (const std::uint32_t* found = m_index.Find(key)) {
        const std::uint32_t at = *found;
        const CObjectEntry& entry = m_table[at];
        // An address known under another type, or as a serializable object, gets a new index: an
        // object and its first member can share one address.
        if (entry.serializable == nullptr && entry.primitiveType && *entry.primitiveType == type) return at;
        Retire(at);
    }
    CObjectEntry entry;
    entry.description = description;
    entry.object = object;
    entry.primitiveType = &type;
    entry.key = key;
    const std::uint32_t index = static_cast<std::uint32_t>(m_table.size());
    m_table.push_back(entry);
    m_index.Insert(key, index);
    return index;
}

void CSerializer::Retire(std::uint32_t index) {
    if (index == 0 || index >= m_table.size()) return;
    CObjectEntry& entry = m_table[index];
    // The key must leave the index before the entry is reset, because the reset wipes it.
    if (entry.key) m_index.Erase(entry.key);
    // The index stays taken so that both ends keep numbering alike.
    entry = CObjectEntry{};
}

void CSerializer::ForgetObject(const ISerializable* object) {
    if (object == nullptr) return;
    const std::uint32_t* found = m_index.Find(object);
    // The comparison spares a primitive entered under the same address; ForgetPrimitive makes the
    // opposite test.
    if (found != nullptr && m_table[*found].serializable == object) Retire(*found);
}

void CSerializer::ForgetPrimitive(const void* object) {
    if (object == nullptr) return;
    const std::uint32_t* found = m_index.Find(object);
    if (found != nullptr && m_table[*found].serializable == nullptr) Retire(*found);
}

std::int32_t CSerializer::FindObjectIndex(const void* object) const {
    const std::uint32_t* found = m_index.Find(object);
    return found == nullptr ? -1 : static_cast<std::int32_t>(*found);
}

void CSerializer::Push(std::uint32_t index) {
    if (index == 0 || index >= m_table.size()) return;
    CObjectEntry& entry = m_table[index];
    // An index is queued at most once per run, so objects that point at each other in a circle do
    // not keep the queue growing.
    if (entry.queuedRun == m_runCount) return;
    entry.queuedRun = m_runCount;
    m_state->m_pending.push_back(index);
}

// Code 0 fails here as well, because entry 0 has no object, so null has to be handled before this
// call. The returned pointer goes stale as soon as the table grows.
const CSerializer::CObjectEntry* CSerializer::ResolvePointerCode(std::uint32_t code) {
    if (code >= m_table.size()) {
        Fail("a pointer code lies beyond the object table");
        return nullptr;
    }
    const CObjectEntry& entry = m_table[code];
    if (entry.object == nullptr) {
        Fail("a pointer code names an object that no longer exists");
        return nullptr;
    }
    return &entry;
}

bool CSerializer::BeginRun(CSerializerState& state, bool reading) {
    if (m_state != nullptr) {
        ZR_LOG(LOG_LEVEL_ERROR, reading ? "CSerializer::ReadObject" : "CSerializer::WriteObject",
               "A run is already in progress on this archive");
        return false;
    }
    if (m_oneRun && m_runCount > 0) {
        ZR_LOG(LOG_LEVEL_ERROR, reading ? "CSerializer::ReadObject" : "CSerializer::WriteObject",
               "A one-run archive was asked for a second run");
        return false;
    }
    if (m_broken) {
        ZR_LOG(LOG_LEVEL_ERROR, reading ? "CSerializer::ReadObject" : "CSerializer::WriteObject",
               "The archive is out of step after a failed run (%s)", m_errorText.c_str());
        return false;
    }
    state.m_reading = reading;
    // Null when the coder is of another kind.
    state.m_bitCoder = dynamic_cast<CBitCoder*>(state.m_coder);
    if (m_oneRun && reading) {
        // Room for the objects a stream of this size usually names (one per 64 bits, within a
        // bound), so that a large file does not grow the table step by step.
        const std::int32_t bits = state.m_coder->GetRemainingBits();
        // A stream of 6400 bits reserves room for 100 entries. The cap of 8192 keeps a huge stream
        // from reserving in proportion to its size.
        const std::size_t expected = std::min<std::size_t>(bits > 0 ? static_cast<std::size_t>(bits) / 64 : 0, 8192);
        m_table.reserve(expected);
        m_index.Reserve(expected);
    }
    // The queue keeps its room from run to run.
    state.m_pending.swap(m_pendingSpare);
    state.m_pending.clear();
    state.m_valueBudget = m_limits.maxValuesPerRun;
    state.m_memoryBudget = m_limits.maxContainerBytesPerRun;
    m_state = &state;
    m_failed = false;
    m_errorText.clear();
    ++m_runCount;
    if (m_runCount == 0) {
        // The queued marks wrapped: clear them so that no entry looks queued already.
        for (CObjectEntry& entry : m_table) entry.queuedRun = 0;
        m_runCount = 1;
    }
    return true;
}

bool CSerializer::EndRun(const char* operation) {
    // The coder keeps its own failure flag, and it has to be read while m_state still leads to the
    // coder.
    if (!m_failed && m_state->m_coder->HasFailed()) Fail("the stream refused to grow");
    const bool reading = m_state->m_reading;
    m_pendingSpare.swap(m_state->m_pending);
    // Cleared before the deferred actions run, so an action that restarts the archive or begins
    // another run finds none in progress.
    m_state = nullptr;
    if (m_failed) {
        // After a failure the two ends may have numbered different objects, so later pointer codes
        // could name the wrong ones; BeginRun refuses until Restart.
        m_broken = true;
        m_deferred.clear();
        ZR_LOG(LOG_LEVEL_ERROR, operation, "%s stopped: %s", reading ? "Reading" : "Writing", m_errorText.c_str());
        return false;
    }
    try {
        Clear();
    } catch (...) {
        // The objects have already been written or read by now; only the follow-up work is lost,
        // yet the run still counts as failed.
        m_deferred.clear();
        m_broken = true;
        Fail("an exception left a deferred action");
        ZR_LOG(LOG_LEVEL_ERROR, operation, "%s", m_errorText.c_str());
        return false;
    }
    return true;
}

void CSerializer::WritePending() {
    CSerializerState& state = *m_state;
    m_cursor = 0;
    while (state.m_head < state.m_pending.size() && !m_failed) {
        const CObjectEntry& entry = m_table[state.m_pending[state.m_head]];
        // Both pointers are copied out first, because Serialize may enter new objects and move the
        // table, which would leave the entry reference dangling. Objects it pushes join the end of
        // the queue and are reached by this same loop.
        IDescriptorBase* description = entry.description;
        void* object = entry.object;
        // An object retired after it was queued has an empty entry and is passed over.
        if (description && object) description->Serialize(object, *this);
        ++state.m_head;
    }
    if (m_failed) return;
    // Repeats still being counted have to go out before the marker, or the reader would lack the
    // last values.
    state.m_coder->WriteEliasDelta(state.m_repeat);
    state.m_repeat = 0;
    // Two full 32-bit codes make a marker of 64 one bits, of which ReadEndMarker checks only the
    // first few.
    state.m_coder->Encode(0xFFFFFFFFu, 0xFFFFFFFFu);
    state.m_coder->Encode(0xFFFFFFFFu, 0xFFFFFFFFu);
}

void CSerializer::ReadPending() {
    CSerializerState& state = *m_state;
    m_cursor = 0;
    while (state.m_head < state.m_pending.size() && !m_failed) {
        const CObjectEntry& entry = m_table[state.m_pending[state.m_head]];
        IDescriptorBase* description = entry.description;
        void* object = entry.object;
        // Must enter and push objects in the order Serialize did, or the indices of the two ends
        // drift apart.
        if (description && object) description->Unserialize(object, *this);
        ++state.m_head;
    }
    if (!m_failed) ReadEndMarker();
}

void CSerializer::ReadEndMarker() {
    CSerializerState& state = *m_state;
    // Every repeat the writer counted was read back before its marker.
    if (state.m_repeat != 0) {
        Fail("repeated values are left over at the end marker");
        return;
    }
    for (std::uint32_t i = 0; i < kEndMarkerBitsRead; ++i) {
        std::uint32_t bit = 0;
        // A largest code of 1 takes a single bit, so a stream that ends too early and a wrong bit
        // are reported apart.
        if (!state.m_coder->Decode(bit, 1)) {
            Fail("the stream ends before the end marker");
            return;
        }
        if (bit != 1) {
            Fail("the end marker is missing");
            return;
        }
    }
}
