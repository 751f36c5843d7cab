// CSerializer: the object archive every description writes to and reads from.
//
// A run is one WriteObject or ReadObject with a root over a coder. The archive:
//  - folds runs of repeated codes: a code equal to the one remembered at the history cursor costs
//    nothing but one more in the repeat count, which goes out as an Elias-delta count before the
//    next code that is written (stream: E(r0) v0 E(r1) v1 ... E(rk) end marker);
//  - keeps a table of the objects met: entry 0 is null, the root of a fresh archive is 1; a pointer
//    is written as its target's index with the pointer code bound as largest code, the bound itself
//    meaning "a new object, written later";
//  - writes the objects reached through pointers once per run, breadth first, after the root;
//  - ends the run with E(repeat count) and 64 one bits.
// Reading never allocates objects: a pointer read as new must already point to an object of the
// right class that the archive does not know, and that object is filled in its turn.
//
// File readers and writers make a fresh one-run archive per run (ELife::OneRun): a first run only
// ever looks at the value at the cursor (the positions after it are fresh zeros), so such an archive
// keeps that one value instead of a history as long as the run, and refuses a second run. A network node may keep one for as long as
// it lives: object indices and the value history then carry over from run to run, and the peer's
// archive must go through the same runs. Objects destroyed between runs must be reported with
// ForgetObject (their entries die; indices are never reused, so both sides stay in step); an object
// found at the address of a forgotten or otherwise replaced one (told apart by
// ISerializable::GetSerialId) gets a new entry.
//
// Errors: reading checks everything the stream says before acting on it. A format error (stream
// ending early, a pointer code outside the table or to an object of another class, a container
// count beyond what the run may read, a bad end marker) stops the run: ReadObject returns false and
// logs the reason, the objects may be partly overwritten, and the deferred actions are dropped
// without running. After a failed run the archive's table and history no longer match its peer's,
// so it refuses further runs (IsBroken). No exception leaves WriteObject or ReadObject.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Serialization/Coder.h"
#include "Serialization/Descriptor.h"
#include "Serialization/ObjectIndex.h"

// Bounds of one read run, so that a hostile stream costs bounded time and memory. Every value read
// (folded repeats included) and every element a container count promises is taken from the value
// budget; every element promised also takes its size from the memory budget.
// A record whose containers have a known largest size also bounds every count read: repeated
// values are folded, so a few bits of stream can stand for millions of equal elements, and only
// the record's own bound stops a small file from sizing a large container.
struct CSerializerLimits {
    std::uint64_t maxValuesPerRun = std::uint64_t{1} << 25;
    std::uint64_t maxContainerBytesPerRun = std::uint64_t{1} << 28;
    std::uint32_t maxElementsPerContainer = 0xFFFFFFFFu;
};

// The state of one run: the queue of objects still to write or read, the repeat count and the coder.
class CSerializerState {
public:
    explicit CSerializerState(ICoder& coder) : m_coder(&coder) {}

private:
    friend class CSerializer;
    std::vector<std::uint32_t> m_pending;  // entry indices; m_head is the front
    std::size_t m_head = 0;
    std::uint32_t m_repeat = 0;
    ICoder* m_coder;
    CBitCoder* m_bitCoder = nullptr;  // the same coder when it is a CBitCoder: no virtual calls
    bool m_reading = false;
    std::uint64_t m_valueBudget = 0;
    std::uint64_t m_memoryBudget = 0;
};

class CSerializer {
public:
    // LongLived: the history and the object table carry over from run to run. OneRun: one run only.
    enum class ELife { LongLived, OneRun };

    explicit CSerializer(ELife life = ELife::LongLived);
    ~CSerializer();
    CSerializer(const CSerializer&) = delete;
    CSerializer& operator=(const CSerializer&) = delete;

    // One write run: the root, then every object reached through pointers, then the end marker.
    // False when the coder lost bits (stream full) or the archive is broken.
    template <class T>
    [[nodiscard]] bool WriteObject(ICoder& coder, const T& root);
    // One read run into root (and the objects its pointers already point to). False on a format
    // error (logged); see above.
    template <class T>
    [[nodiscard]] bool ReadObject(ICoder& coder, T& root);

    // The archive as freshly made, for the next independent run (a one-run archive's next
    // message): the object table, the history, the failure and the deferred actions go, the room
    // they took stays. Nothing while a run is going.
    void Restart();

    // One code with its largest code, folded when it repeats.
    void WriteValue(std::uint32_t code, std::uint32_t maxCode);
    // One code; false (code 0) once the run has failed or the stream has no more.
    bool ReadValue(std::uint32_t& code, std::uint32_t maxCode);

    // A pointer member: 0 for null, a back-reference, or the bound for a new object (queued).
    template <class T>
    void WritePointer(T* const& pointer);
    // Reads a pointer member (see the header comment for new objects). Leaves it untouched on error.
    template <class T>
    void ReadPointer(T*& pointer);

    // Read runs: actions run after every object was read (links resolved late), in order.
    void AddDeferredAction(std::function<void()> action);
    // Runs the deferred actions in order and empties the list.
    void Clear();

    // Container descriptions call this with a count read from the stream before sizing anything:
    // false (and the run fails) when the count is beyond what the rest of the stream can yield or
    // beyond the run's budgets. elementBytes is the memory one element takes.
    bool AcceptCount(std::uint32_t count, std::size_t elementBytes);
    // Stops the run with a format error (hand-written descriptions).
    void Fail(const char* reason);
    bool Failed() const { return m_failed; }
    bool IsReading() const { return m_state != nullptr && m_state->m_reading; }
    const std::string& GetErrorText() const { return m_errorText; }
    // A run failed: the archive no longer matches its peer and refuses further runs.
    bool IsBroken() const { return m_broken; }

    // The object no longer exists: its entry dies, a pointer code naming it becomes an error and an
    // object later found at its address is a new object. Long-lived archives only.
    void ForgetObject(const ISerializable* object);
    // The same for a primitive object (a root list reached through a pointer).
    void ForgetPrimitive(const void* object);

    // Every value written or read from now on is appended as (code, largest code), folded repeats
    // included: what tests compare with a layout written by hand. Null stops it.
    using ValueLog = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    void SetValueLog(ValueLog* log) { m_valueLog = log; }
    // Counts the enumeration codes written from now on that take their bits (not folded as a
    // repeat): what the full-range enumeration codes cost a stream. Null stops it.
    void SetEnumTally(std::uint64_t* tally) { m_enumTally = tally; }
    // Enumeration descriptions call this just before writing their code.
    void CountEnumCode(std::uint32_t code) {
        if (m_enumTally != nullptr && m_state != nullptr && code != m_history[m_cursor]) ++*m_enumTally;
    }

    void SetLimits(const CSerializerLimits& limits) { m_limits = limits; }
    const CSerializerLimits& GetLimits() const { return m_limits; }

    // Introspection, for tests and the network layer.
    std::uint32_t GetPointerCodeBound() const { return m_pointerCodeBound; }
    std::size_t GetObjectCount() const { return m_table.size(); }
    // The index of a live object in the table, or -1.
    std::int32_t FindObjectIndex(const void* object) const;
    std::size_t GetHistorySize() const { return m_history.size(); }
    std::uint32_t GetRepeatCount() const { return m_state ? m_state->m_repeat : 0; }

private:
    struct CObjectEntry {
        IDescriptorBase* description = nullptr;
        void* object = nullptr;                  // the address the description takes
        ISerializable* serializable = nullptr;   // null for primitives
        const std::type_info* primitiveType = nullptr;
        const void* key = nullptr;               // the index key; null once dead
        std::uint64_t serialId = 0;
        std::uint32_t queuedRun = 0;
    };

    std::uint32_t EnterSerializable(ISerializable* object);
    std::uint32_t EnterPrimitive(void* object, IDescriptorBase* description, const std::type_info& type);
    template <class T>
    std::uint32_t Enter(T* object);
    void Push(std::uint32_t index);
    // Checks the code of a pointer read; the live entry or null (the run failed).
    const CObjectEntry* ResolvePointerCode(std::uint32_t code);

    bool BeginRun(CSerializerState& state, bool reading);
    bool EndRun(const char* operation);
    void WritePending();
    void ReadPending();
    void ReadEndMarker();
    void Advance();
    void Retire(std::uint32_t index);

    CSerializerState* m_state = nullptr;
    std::vector<std::uint32_t> m_history{0};
    std::uint32_t m_cursor = 0;
    CObjectIndex m_index;
    std::vector<CObjectEntry> m_table;
    std::uint32_t m_pointerCodeBound = 2;
    std::vector<std::function<void()>> m_deferred;
    std::vector<std::uint32_t> m_pendingSpare;
    std::uint32_t m_runCount = 0;
    CSerializerLimits m_limits;
    ValueLog* m_valueLog = nullptr;
    std::uint64_t* m_enumTally = nullptr;
    bool m_failed = false;
    bool m_broken = false;
    bool m_oneRun = false;
    std::string m_errorText;
};

// --- inline and template parts ----------------------------------------------------------------

inline void CSerializer::Advance() {
    if (m_oneRun) {
        // The next position is fresh in a first run: it remembers 0.
        m_history[0] = 0;
        return;
    }
    ++m_cursor;
    if (m_cursor == m_history.size()) m_history.push_back(0);
}

inline void CSerializer::WriteValue(std::uint32_t code, std::uint32_t maxCode) {
    CSerializerState* state = m_state;
    if (state == nullptr || m_failed) return;
    if (m_valueLog != nullptr) m_valueLog->emplace_back(code, maxCode);
    if (code == m_history[m_cursor]) {
        Advance();
        ++state->m_repeat;
        return;
    }
    if (state->m_repeat == 0 && state->m_bitCoder != nullptr) {
        state->m_bitCoder->EncodeAfterNoRepeat(code, maxCode);
    } else {
        state->m_coder->WriteEliasDelta(state->m_repeat);
        state->m_repeat = 0;
        state->m_coder->Encode(code, maxCode);
    }
    m_history[m_cursor] = code;
}

inline bool CSerializer::ReadValue(std::uint32_t& code, std::uint32_t maxCode) {
    code = 0;
    CSerializerState* state = m_state;
    if (state == nullptr || m_failed) return false;
    if (state->m_valueBudget == 0) {
        Fail("more values than a run may read");
        return false;
    }
    --state->m_valueBudget;
    if (state->m_repeat > 0) {
        --state->m_repeat;
        code = m_history[m_cursor];
        Advance();
        if (m_valueLog != nullptr) m_valueLog->emplace_back(code, maxCode);
        return true;
    }
    std::uint32_t read = 0;
    if (state->m_bitCoder != nullptr) {
        if (!state->m_bitCoder->DecodeWithCount(read, maxCode, state->m_repeat)) {
            Fail("the stream ends inside a value or the repeat count after it");
            return false;
        }
    } else {
        if (!state->m_coder->Decode(read, maxCode)) {
            Fail("the stream ends inside a value");
            return false;
        }
        if (!state->m_coder->ReadEliasDelta(state->m_repeat)) {
            Fail("the stream ends inside a repeat count");
            return false;
        }
    }
    m_history[m_cursor] = read;
    code = read;
    if (m_valueLog != nullptr) m_valueLog->emplace_back(code, maxCode);
    return true;
}

template <class T>
std::uint32_t CSerializer::Enter(T* object) {
    using Plain = std::remove_cv_t<T>;
    if (object == nullptr) return 0;
    Plain* mutableObject = const_cast<Plain*>(object);
    if constexpr (std::is_base_of_v<ISerializable, Plain>) {
        return EnterSerializable(mutableObject);
    } else {
        return EnterPrimitive(mutableObject, CPrimitiveDescriptor<Plain>::GetInstancePtr(), typeid(Plain));
    }
}

template <class T>
void CSerializer::WritePointer(T* const& pointer) {
    if (m_state == nullptr || m_failed) return;
    if (pointer == nullptr) {
        WriteValue(0, m_pointerCodeBound);
        return;
    }
    const std::uint32_t index = Enter(pointer);
    if (m_failed) return;
    WriteValue(index, m_pointerCodeBound);
    m_pointerCodeBound = static_cast<std::uint32_t>(m_table.size());
    Push(index);
}

template <class T>
void CSerializer::ReadPointer(T*& pointer) {
    static_assert(!std::is_const_v<T>, "pointers read from a stream must point to writable objects");
    std::uint32_t code = 0;
    if (!ReadValue(code, m_pointerCodeBound)) return;
    if (code == 0) {
        pointer = nullptr;
        return;
    }
    if (code == m_pointerCodeBound) {
        // A new object: the one the member already points to, if the archive does not know it.
        Enter(pointer);
        if (m_failed) return;
    }
    const CObjectEntry* entry = ResolvePointerCode(code);
    if (entry == nullptr) return;
    T* target = nullptr;
    if constexpr (std::is_base_of_v<ISerializable, T>) {
        target = dynamic_cast<T*>(entry->serializable);
    } else {
        if (entry->primitiveType != nullptr && *entry->primitiveType == typeid(T)) target = static_cast<T*>(entry->object);
    }
    if (target == nullptr) {
        Fail("a pointer code names an object of another class");
        return;
    }
    pointer = target;
    // As the writer does after every non-null pointer.
    m_pointerCodeBound = static_cast<std::uint32_t>(m_table.size());
    Push(code);
}

template <class T>
bool CSerializer::WriteObject(ICoder& coder, const T& root) {
    CSerializerState state(coder);
    if (!BeginRun(state, false)) return false;
    try {
        const std::uint32_t index = Enter(&root);
        if (!m_failed) Push(index);
        if (!m_failed) WritePending();
    } catch (...) {
        Fail("an exception stopped the run");
    }
    return EndRun("CSerializer::WriteObject");
}

template <class T>
bool CSerializer::ReadObject(ICoder& coder, T& root) {
    CSerializerState state(coder);
    if (!BeginRun(state, true)) return false;
    try {
        if (!coder.ReadEliasDelta(state.m_repeat)) Fail("the stream ends inside the first repeat count");
        std::uint32_t index = 0;
        if (!m_failed) index = Enter(&root);
        if (!m_failed) Push(index);
        if (!m_failed) ReadPending();
    } catch (...) {
        Fail("an exception stopped the run");
    }
    return EndRun("CSerializer::ReadObject");
}
