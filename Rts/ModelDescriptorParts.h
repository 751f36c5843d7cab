// Pieces the AI model and enemies-controller descriptions are built of: a battle object held by
// handle written as an object reference, 32-bit codes read back only within their range, sequences
// whose reads are bounded, and hand-written steps. Each read checks what the stream says before the
// object acts on it and fails the run with a reason otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Rts/BaseObject.h"
#include "Rts/UnitHandle.h"
#include "Serialization/Serialization.h"

namespace modeldesc {

// A battle object held by handle: the archive's reference to the object it resolves to (0 when it
// resolves to none). Reading adopts the object the handle resolves to on the reading side for a
// first reference, as a pointer member would.
class CObjectHandleDescriptor final : public IDataDescriptor<RTSObjectHandle> {
public:
    void Serialize(const RTSObjectHandle& value, CSerializer& archive) const override {
        CRTSBaseObject* const object = value.Get();
        archive.WritePointer(object);
    }
    void Unserialize(RTSObjectHandle& value, CSerializer& archive) const override {
        CRTSBaseObject* object = value.Get();
        archive.ReadPointer(object);
        if (!archive.Failed()) value.Set(object);
    }
    using IDescriptor<RTSObjectHandle>::Serialize;
    using IDescriptor<RTSObjectHandle>::Unserialize;
};

// A 32-bit integer that travels as an enumeration (its bits as the code, largest code 2^32 - 1)
// and is read back only within [least, most].
class CRangedCodeDescriptor final : public IDataDescriptor<std::int32_t> {
public:
    CRangedCodeDescriptor(std::int32_t least, std::int32_t most, std::string what)
        : m_least(least), m_most(most), m_reason(std::move(what) + " outside its range was read") {}
    void Serialize(const std::int32_t& value, CSerializer& archive) const override {
        archive.CountEnumCode(static_cast<std::uint32_t>(value));
        archive.WriteValue(static_cast<std::uint32_t>(value), 0xFFFFFFFFu);
    }
    void Unserialize(std::int32_t& value, CSerializer& archive) const override {
        std::uint32_t code = 0;
        if (!archive.ReadValue(code, 0xFFFFFFFFu)) return;
        const std::int32_t read = static_cast<std::int32_t>(code);
        if (read < m_least || read > m_most) {
            archive.Fail(m_reason.c_str());
            return;
        }
        value = read;
    }
    using IDescriptor<std::int32_t>::Serialize;
    using IDescriptor<std::int32_t>::Unserialize;

private:
    std::int32_t m_least;
    std::int32_t m_most;
    std::string m_reason;
};

// vector or deque: the count (largest code 2^32 - 1), then the elements through the description
// of their type, as the archive's own sequences. Reading refuses a count above the bound (AtMost)
// or other than the container's own size (SameAsHeld: a list the reader sized from its own set-up
// and indexes by it) before anything is resized. Writing refuses a container above the bound, so
// that no stream the reader must refuse leaves the writer.
template <class S>
class CBoundedSequenceDescriptor final : public IDataDescriptor<S> {
    using Element = typename S::value_type;
    static constexpr bool kBitVector = std::is_same_v<S, std::vector<bool>>;

public:
    enum class EBound { AtMost, SameAsHeld };

    CBoundedSequenceDescriptor(std::uint32_t maxCount, const std::string& what, EBound bound = EBound::AtMost)
        : m_maxCount(maxCount),
          m_bound(bound),
          m_tooMany(what + ": more than " + std::to_string(maxCount) + " elements"),
          m_otherCount(what + ": the count read is not the reader's own"),
          m_element(CreateDataDescriptor<Element>()) {}

    void Serialize(const S& value, CSerializer& archive) const override {
        if (value.size() > m_maxCount) {
            archive.Fail(m_tooMany.c_str());
            return;
        }
        archive.WriteValue(static_cast<std::uint32_t>(value.size()), 0xFFFFFFFFu);
        for (auto it = value.begin(); it != value.end() && !archive.Failed(); ++it) {
            if constexpr (kBitVector) {
                const bool bit = *it;
                m_element->Serialize(bit, archive);
            } else {
                m_element->Serialize(*it, archive);
            }
        }
    }
    void Unserialize(S& value, CSerializer& archive) const override {
        std::uint32_t count = 0;
        if (!archive.ReadValue(count, 0xFFFFFFFFu)) return;
        if (count > m_maxCount) {
            archive.Fail(m_tooMany.c_str());
            return;
        }
        if (m_bound == EBound::SameAsHeld && count != value.size()) {
            archive.Fail(m_otherCount.c_str());
            return;
        }
        if (!archive.AcceptCount(count, serialization_detail::TSequenceKind<S>::kElementBytes)) return;
        value.resize(count);
        for (auto it = value.begin(); it != value.end() && !archive.Failed(); ++it) {
            if constexpr (kBitVector) {
                bool bit = *it;
                m_element->Unserialize(bit, archive);
                *it = bit;
            } else {
                m_element->Unserialize(*it, archive);
            }
        }
    }
    using IDescriptor<S>::Serialize;
    using IDescriptor<S>::Unserialize;

    const IDataDescriptorBase::SubDescriptors& GetSubDescriptors() const override { return m_parts; }

private:
    std::uint32_t m_maxCount;
    EBound m_bound;
    std::string m_tooMany;
    std::string m_otherCount;
    std::unique_ptr<IDataDescriptor<Element>> m_element;
    IDataDescriptorBase::SubDescriptors m_parts{{"value", m_element.get()}};
};

// A hand-written part of class C: what it writes and what it reads (either may be null). The read
// step runs also after an earlier part failed, so that a step that mends derived state after a read
// always runs; steps that read check archive.Failed() themselves.
template <class C>
class CMemberStep final : public IMemberDescriptor<C> {
public:
    using Write = void (*)(const C&, CSerializer&);
    using Read = void (*)(C&, CSerializer&);
    CMemberStep(Write write, Read read) : m_write(write), m_read(read) {}

    void Serialize(const C& object, CSerializer& archive) const override {
        if (m_write) m_write(object, archive);
    }
    void Unserialize(C& object, CSerializer& archive) const override {
        if (m_read) m_read(object, archive);
    }
    using IDescriptor<C>::Serialize;
    using IDescriptor<C>::Unserialize;

private:
    Write m_write;
    Read m_read;
};

// An object reference that must keep naming the object the reader holds there (an owner, a part of
// the owner): reading another object, or none where one is held, fails the run.
template <class T>
void ReadSameObject(T* held, CSerializer& archive, const char* reason) {
    T* read = held;
    archive.ReadPointer(read);
    if (!archive.Failed() && read != held) archive.Fail(reason);
}

}  // namespace modeldesc
