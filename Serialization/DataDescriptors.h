// The data descriptions of member types: what each kind of member writes through the archive.
//
//   bool, char, short, int, unsigned int, unsigned long   CIntegralDataDescriptor    one code ("integral")
//   float                                                 CFloatingDataDescriptor    one code ("floating")
//   enumerations (with a fixed underlying type)           CEnumDataDescriptor        one code ("enumeration")
//   E[N]                                                  CArrayDataDescriptor       N elements, no length
//   vector, list, deque, basic_string                     CSTLSequentialDataDescriptor  count ("size"), elements
//   set                                                   CSTLAssociativeDataDescriptor count ("size"), elements
//   a described class by value                            CSerializableDataDescriptor   its parts in place
//   a pointer to an ISerializable class or a primitive    CPointerDataDescriptor     a pointer code
//
// Any other type needs a hand-written description from its owner, plugged in by specializing
// TCustomDataDescriptor next to the type (it is then used for members and container elements
// alike):
//
//   template <> struct TCustomDataDescriptor<D3DXVECTOR3> { using Type = CVector3DataDescriptor; };
//
// where CVector3DataDescriptor derives from IDataDescriptor<D3DXVECTOR3>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "Serialization/Descriptor.h"
#include "Serialization/Quantizer.h"
#include "Serialization/Serializer.h"

template <class M>
struct TCustomDataDescriptor {
    using Type = void;
};

namespace serialization_detail {

template <class T>
inline constexpr bool kIsIntegralMember = std::is_same_v<T, bool> || std::is_same_v<T, char> || std::is_same_v<T, short> ||
                                          std::is_same_v<T, int> || std::is_same_v<T, unsigned int> ||
                                          std::is_same_v<T, unsigned long>;

template <class T>
struct TSequenceKind {
    static constexpr bool kIsSequence = false;
};
template <class T, class A>
struct TSequenceKind<std::vector<T, A>> {
    static constexpr bool kIsSequence = true;
    static constexpr std::size_t kElementBytes = std::is_same_v<T, bool> ? 1 : sizeof(T);
};
template <class T, class A>
struct TSequenceKind<std::deque<T, A>> {
    static constexpr bool kIsSequence = true;
    static constexpr std::size_t kElementBytes = sizeof(T);
};
template <class T, class A>
struct TSequenceKind<std::list<T, A>> {
    static constexpr bool kIsSequence = true;
    static constexpr std::size_t kElementBytes = sizeof(T) + 2 * sizeof(void*) + 16;
};
template <class C, class Tr, class A>
struct TSequenceKind<std::basic_string<C, Tr, A>> {
    static constexpr bool kIsSequence = true;
    static constexpr std::size_t kElementBytes = sizeof(C);
};

template <class T>
struct TSetKind {
    static constexpr bool kIsSet = false;
};
template <class K, class C, class A>
struct TSetKind<std::set<K, C, A>> {
    static constexpr bool kIsSet = true;
    static constexpr std::size_t kElementBytes = sizeof(K) + 4 * sizeof(void*) + 16;
};

// Enumerations read from a stream may hold any 32-bit value: only a fixed underlying type makes
// every such value a valid enumerator.
template <class E>
concept FixedUnderlyingEnum = std::is_enum_v<E> && requires { E{std::underlying_type_t<E>{}}; };

template <class>
inline constexpr bool kNoDescription = false;

}  // namespace serialization_detail

// bool, char, short, int, unsigned int and unsigned long: one code through the quantizer (the
// type's default when none was set).
template <class T>
class CIntegralDataDescriptor final : public IDataDescriptor<T> {
    static_assert(serialization_detail::kIsIntegralMember<T>, "no integral description for this type");

public:
    void Serialize(const T& value, CSerializer& archive) const override {
        if (m_quantizer) archive.WriteValue(m_quantizer->Quantize(value), m_quantizer->GetMaxCode());
        else archive.WriteValue(TDefaultQuantizer<T>::Quantize(value), TDefaultQuantizer<T>::kMaxCode);
    }
    void Unserialize(T& value, CSerializer& archive) const override {
        std::uint32_t code = 0;
        if (m_quantizer) {
            if (archive.ReadValue(code, m_quantizer->GetMaxCode())) m_quantizer->Dequantize(value, code);
        } else if (archive.ReadValue(code, TDefaultQuantizer<T>::kMaxCode)) {
            value = TDefaultQuantizer<T>::Dequantize(code);
        }
    }
    using IDescriptor<T>::Serialize;
    using IDescriptor<T>::Unserialize;

    bool SetQuantizer(const std::string& kind, IQuantizerBase* quantizer) override {
        if (kind != "integral") return false;
        IQuantizer<T>* typed = dynamic_cast<IQuantizer<T>*>(quantizer);
        if (typed != m_quantizer.get()) m_quantizer.reset(typed);
        return true;
    }
    const IQuantizer<T>* GetQuantizer() const { return m_quantizer.get(); }

private:
    std::unique_ptr<IQuantizer<T>> m_quantizer;
};

class CFloatingDataDescriptor final : public IDataDescriptor<float> {
public:
    void Serialize(const float& value, CSerializer& archive) const override {
        if (m_quantizer) archive.WriteValue(m_quantizer->Quantize(value), m_quantizer->GetMaxCode());
        else archive.WriteValue(TDefaultQuantizer<float>::Quantize(value), TDefaultQuantizer<float>::kMaxCode);
    }
    void Unserialize(float& value, CSerializer& archive) const override {
        std::uint32_t code = 0;
        if (m_quantizer) {
            if (archive.ReadValue(code, m_quantizer->GetMaxCode())) m_quantizer->Dequantize(value, code);
        } else if (archive.ReadValue(code, TDefaultQuantizer<float>::kMaxCode)) {
            value = TDefaultQuantizer<float>::Dequantize(code);
        }
    }
    using IDescriptor<float>::Serialize;
    using IDescriptor<float>::Unserialize;

    bool SetQuantizer(const std::string& kind, IQuantizerBase* quantizer) override {
        if (kind != "floating") return false;
        IQuantizer<float>* typed = dynamic_cast<IQuantizer<float>*>(quantizer);
        if (typed != m_quantizer.get()) m_quantizer.reset(typed);
        return true;
    }
    const IQuantizer<float>* GetQuantizer() const { return m_quantizer.get(); }

private:
    std::unique_ptr<IQuantizer<float>> m_quantizer;
};

template <class E>
class CEnumDataDescriptor final : public IDataDescriptor<E> {
    static_assert(serialization_detail::FixedUnderlyingEnum<E> && sizeof(E) <= 4,
                  "serialized enumerations need a fixed underlying type of at most 32 bits (enum X : int)");

public:
    void Serialize(const E& value, CSerializer& archive) const override {
        const std::uint32_t code = m_quantizer ? m_quantizer->Quantize(value) : TDefaultQuantizer<E>::Quantize(value);
        archive.CountEnumCode(code);
        archive.WriteValue(code, m_quantizer ? m_quantizer->GetMaxCode() : TDefaultQuantizer<E>::kMaxCode);
    }
    void Unserialize(E& value, CSerializer& archive) const override {
        std::uint32_t code = 0;
        if (m_quantizer) {
            if (archive.ReadValue(code, m_quantizer->GetMaxCode())) m_quantizer->Dequantize(value, code);
        } else if (archive.ReadValue(code, TDefaultQuantizer<E>::kMaxCode)) {
            value = TDefaultQuantizer<E>::Dequantize(code);
        }
    }
    using IDescriptor<E>::Serialize;
    using IDescriptor<E>::Unserialize;

    bool SetQuantizer(const std::string& kind, IQuantizerBase* quantizer) override {
        if (kind != "enumeration") return false;
        IQuantizer<E>* typed = dynamic_cast<IQuantizer<E>*>(quantizer);
        if (typed != m_quantizer.get()) m_quantizer.reset(typed);
        return true;
    }

private:
    std::unique_ptr<IQuantizer<E>> m_quantizer;
};

namespace serialization_detail {

// The final description type of a scalar element, through which arrays and containers reach it
// without a virtual call; void for the others.
template <class E>
using TDirectScalar = std::conditional_t<kIsIntegralMember<E>, CIntegralDataDescriptor<E>,
                                         std::conditional_t<std::is_same_v<E, float>, CFloatingDataDescriptor, void>>;

}  // namespace serialization_detail

// E[N]: the N elements in order, no length.
template <class E, std::size_t N>
class CArrayDataDescriptor final : public IDataDescriptor<E[N]> {
    using Direct = serialization_detail::TDirectScalar<E>;

public:
    CArrayDataDescriptor() : m_element(CreateDataDescriptor<E>()), m_parts{{"value", m_element.get()}} {
        if constexpr (!std::is_void_v<Direct>) m_direct = dynamic_cast<Direct*>(m_element.get());
    }

    void Serialize(const E (&value)[N], CSerializer& archive) const override {
        if constexpr (!std::is_void_v<Direct>) {
            if (m_direct) return WriteElements(value, archive, *m_direct);
        }
        WriteElements(value, archive, *m_element);
    }
    void Unserialize(E (&value)[N], CSerializer& archive) const override {
        if constexpr (!std::is_void_v<Direct>) {
            if (m_direct) return ReadElements(value, archive, *m_direct);
        }
        ReadElements(value, archive, *m_element);
    }
    using IDescriptor<E[N]>::Serialize;
    using IDescriptor<E[N]>::Unserialize;

    const IDataDescriptorBase::SubDescriptors& GetSubDescriptors() const override { return m_parts; }
    IDataDescriptor<E>* GetElementDescriptor() const { return m_element.get(); }

private:
    template <class D>
    static void WriteElements(const E (&value)[N], CSerializer& archive, const D& element) {
        for (std::size_t i = 0; i < N && !archive.Failed(); ++i) element.Serialize(value[i], archive);
    }
    template <class D>
    static void ReadElements(E (&value)[N], CSerializer& archive, const D& element) {
        for (std::size_t i = 0; i < N && !archive.Failed(); ++i) element.Unserialize(value[i], archive);
    }

    std::unique_ptr<IDataDescriptor<E>> m_element;
    IDataDescriptorBase::SubDescriptors m_parts;
    std::conditional_t<std::is_void_v<Direct>, IDataDescriptor<E>, Direct>* m_direct = nullptr;
};

// The length quantizer of containers: the default takes 32 bits.
class CContainerSize {
public:
    void Write(std::size_t size, CSerializer& archive) const {
        if (size > std::numeric_limits<std::uint32_t>::max()) {
            archive.Fail("a container holds more than 2^32 - 1 elements");
            return;
        }
        const unsigned int count = static_cast<unsigned int>(size);
        if (m_quantizer) archive.WriteValue(m_quantizer->Quantize(count), m_quantizer->GetMaxCode());
        else archive.WriteValue(count, TDefaultQuantizer<unsigned int>::kMaxCode);
    }
    bool Read(std::uint32_t& count, CSerializer& archive) const {
        std::uint32_t code = 0;
        if (m_quantizer) {
            if (!archive.ReadValue(code, m_quantizer->GetMaxCode())) return false;
            unsigned int value = 0;
            m_quantizer->Dequantize(value, code);
            count = value;
        } else {
            if (!archive.ReadValue(code, TDefaultQuantizer<unsigned int>::kMaxCode)) return false;
            count = code;
        }
        return true;
    }
    bool SetQuantizer(const std::string& kind, IQuantizerBase* quantizer) {
        if (kind != "size") return false;
        IQuantizer<unsigned int>* typed = dynamic_cast<IQuantizer<unsigned int>*>(quantizer);
        if (typed != m_quantizer.get()) m_quantizer.reset(typed);
        return true;
    }

private:
    std::unique_ptr<IQuantizer<unsigned int>> m_quantizer;
};

// vector, list, deque, basic_string: the count, then the elements in order. Reading resizes once
// (surplus dropped from the end, missing ones default-constructed) and reads the elements in place.
template <class S>
class CSTLSequentialDataDescriptor final : public IDataDescriptor<S> {
    using Element = typename S::value_type;
    static constexpr bool kBitVector = std::is_same_v<S, std::vector<bool, typename S::allocator_type>>;
    // Scalar elements are written through their final description type, without a virtual call.
    using Direct = serialization_detail::TDirectScalar<Element>;

public:
    CSTLSequentialDataDescriptor() : m_element(CreateDataDescriptor<Element>()), m_parts{{"value", m_element.get()}} {
        if constexpr (!std::is_void_v<Direct>) m_direct = dynamic_cast<Direct*>(m_element.get());
    }

    void Serialize(const S& value, CSerializer& archive) const override {
        m_size.Write(value.size(), archive);
        if constexpr (!std::is_void_v<Direct>) {
            if (m_direct) return WriteElements(value, archive, *m_direct);
        }
        WriteElements(value, archive, *m_element);
    }
    void Unserialize(S& value, CSerializer& archive) const override {
        std::uint32_t count = 0;
        if (!m_size.Read(count, archive)) return;
        if (!archive.AcceptCount(count, serialization_detail::TSequenceKind<S>::kElementBytes)) return;
        value.resize(count);
        if constexpr (!std::is_void_v<Direct>) {
            if (m_direct) return ReadElements(value, archive, *m_direct);
        }
        ReadElements(value, archive, *m_element);
    }
    using IDescriptor<S>::Serialize;
    using IDescriptor<S>::Unserialize;

    bool SetQuantizer(const std::string& kind, IQuantizerBase* quantizer) override {
        return m_size.SetQuantizer(kind, quantizer);
    }
    const IDataDescriptorBase::SubDescriptors& GetSubDescriptors() const override { return m_parts; }
    IDataDescriptor<Element>* GetElementDescriptor() const { return m_element.get(); }

private:
    template <class D>
    static void WriteElements(const S& value, CSerializer& archive, const D& element) {
        for (auto it = value.begin(); it != value.end() && !archive.Failed(); ++it) {
            if constexpr (kBitVector) {
                const bool bit = *it;
                element.Serialize(bit, archive);
            } else {
                element.Serialize(*it, archive);
            }
        }
    }
    template <class D>
    static void ReadElements(S& value, CSerializer& archive, const D& element) {
        for (auto it = value.begin(); it != value.end() && !archive.Failed(); ++it) {
            if constexpr (kBitVector) {
                bool bit = *it;
                element.Unserialize(bit, archive);
                *it = bit;
            } else {
                element.Unserialize(*it, archive);
            }
        }
    }

    CContainerSize m_size;
    std::unique_ptr<IDataDescriptor<Element>> m_element;
    IDataDescriptorBase::SubDescriptors m_parts;
    std::conditional_t<std::is_void_v<Direct>, IDataDescriptor<Element>, Direct>* m_direct = nullptr;
};

// set: the count, then the elements in order. Reading inserts each element read into a fresh
// temporary; elements already in the set stay. A pointer element cannot be read as a new object
// (there is nothing to fill), which fails the run.
template <class S>
class CSTLAssociativeDataDescriptor final : public IDataDescriptor<S> {
    using Element = typename S::value_type;

public:
    CSTLAssociativeDataDescriptor() : m_element(CreateDataDescriptor<Element>()), m_parts{{"value", m_element.get()}} {}

    void Serialize(const S& value, CSerializer& archive) const override {
        m_size.Write(value.size(), archive);
        for (auto it = value.begin(); it != value.end() && !archive.Failed(); ++it) m_element->Serialize(*it, archive);
    }
    void Unserialize(S& value, CSerializer& archive) const override {
        std::uint32_t count = 0;
        if (!m_size.Read(count, archive)) return;
        if (!archive.AcceptCount(count, serialization_detail::TSetKind<S>::kElementBytes)) return;
        for (std::uint32_t i = 0; i < count && !archive.Failed(); ++i) {
            Element element{};
            m_element->Unserialize(element, archive);
            if (!archive.Failed()) value.insert(std::move(element));
        }
    }
    using IDescriptor<S>::Serialize;
    using IDescriptor<S>::Unserialize;

    bool SetQuantizer(const std::string& kind, IQuantizerBase* quantizer) override {
        return m_size.SetQuantizer(kind, quantizer);
    }
    const IDataDescriptorBase::SubDescriptors& GetSubDescriptors() const override { return m_parts; }

private:
    CContainerSize m_size;
    std::unique_ptr<IDataDescriptor<Element>> m_element;
    IDataDescriptorBase::SubDescriptors m_parts;
};

// A described class held by value: its parts in place, nothing before them. Not entered in the
// object table. An ISerializable object goes through its own GetClassDescription; a plain record
// through CClassDescriptor<T>.
template <class T>
class CSerializableDataDescriptor final : public IDataDescriptor<T> {
public:
    void Serialize(const T& value, CSerializer& archive) const override {
        if constexpr (std::is_base_of_v<ISerializable, T>) {
            T& object = const_cast<T&>(value);
            IDescriptorBase* description = object.GetClassDescription();
            void* address = description ? description->AddressIn(&object) : nullptr;
            if (address == nullptr) {
                archive.Fail("an embedded object has no class description");
                return;
            }
            description->Serialize(address, archive);
        } else {
            CClassDescriptor<T>::GetInstancePtr()->Serialize(value, archive);
        }
    }
    void Unserialize(T& value, CSerializer& archive) const override {
        if constexpr (std::is_base_of_v<ISerializable, T>) {
            IDescriptorBase* description = value.GetClassDescription();
            void* address = description ? description->AddressIn(&value) : nullptr;
            if (address == nullptr) {
                archive.Fail("an embedded object has no class description");
                return;
            }
            description->Unserialize(address, archive);
        } else {
            CClassDescriptor<T>::GetInstancePtr()->Unserialize(value, archive);
        }
    }
    using IDescriptor<T>::Serialize;
    using IDescriptor<T>::Unserialize;
};

// A pointer to an ISerializable class or to a primitive object: a pointer code (Serializer.h).
template <class P>
class CPointerDataDescriptor final : public IDataDescriptor<P> {
    static_assert(std::is_pointer_v<P>);

public:
    void Serialize(const P& value, CSerializer& archive) const override { archive.WritePointer(value); }
    void Unserialize(P& value, CSerializer& archive) const override { archive.ReadPointer(value); }
    using IDescriptor<P>::Serialize;
    using IDescriptor<P>::Unserialize;
};

// An owning pointer: the pointer code of the object it owns. Reading never moves ownership: a code
// that names an object other than the one owned (or a new object where nothing is owned) fails
// the run.
template <class T>
class CUniquePointerDataDescriptor final : public IDataDescriptor<std::unique_ptr<T>> {
public:
    void Serialize(const std::unique_ptr<T>& value, CSerializer& archive) const override {
        T* const pointer = value.get();
        archive.WritePointer(pointer);
    }
    void Unserialize(std::unique_ptr<T>& value, CSerializer& archive) const override {
        T* pointer = value.get();
        archive.ReadPointer(pointer);
        if (!archive.Failed() && pointer != value.get()) archive.Fail("an owning pointer is read as another object");
    }
    using IDescriptor<std::unique_ptr<T>>::Serialize;
    using IDescriptor<std::unique_ptr<T>>::Unserialize;
};

// A 32-bit integer member that travels as an enumeration: the value as an unsigned 32-bit code
// (so -1 is 4294967295), not shifted like an int.
class CEnumCodedIntDescriptor final : public IDataDescriptor<std::int32_t> {
public:
    void Serialize(const std::int32_t& value, CSerializer& archive) const override {
        archive.CountEnumCode(static_cast<std::uint32_t>(value));
        archive.WriteValue(static_cast<std::uint32_t>(value), 0xFFFFFFFFu);
    }
    void Unserialize(std::int32_t& value, CSerializer& archive) const override {
        std::uint32_t code = 0;
        if (archive.ReadValue(code, 0xFFFFFFFFu)) value = static_cast<std::int32_t>(code);
    }
    using IDescriptor<std::int32_t>::Serialize;
    using IDescriptor<std::int32_t>::Unserialize;
};

namespace serialization_detail {
template <class T>
struct TUniquePointer {
    static constexpr bool kIs = false;
};
template <class T>
struct TUniquePointer<std::unique_ptr<T>> {
    static constexpr bool kIs = true;
    using Element = T;
};
}  // namespace serialization_detail

template <class M>
std::unique_ptr<IDataDescriptor<M>> CreateDataDescriptor() {
    using namespace serialization_detail;
    using Custom = typename TCustomDataDescriptor<M>::Type;
    if constexpr (!std::is_void_v<Custom>) {
        return std::make_unique<Custom>();
    } else if constexpr (kIsIntegralMember<M>) {
        return std::make_unique<CIntegralDataDescriptor<M>>();
    } else if constexpr (std::is_same_v<M, float>) {
        return std::make_unique<CFloatingDataDescriptor>();
    } else if constexpr (std::is_enum_v<M>) {
        return std::make_unique<CEnumDataDescriptor<M>>();
    } else if constexpr (std::is_bounded_array_v<M>) {
        return std::make_unique<CArrayDataDescriptor<std::remove_extent_t<M>, std::extent_v<M>>>();
    } else if constexpr (TSequenceKind<M>::kIsSequence) {
        return std::make_unique<CSTLSequentialDataDescriptor<M>>();
    } else if constexpr (TSetKind<M>::kIsSet) {
        return std::make_unique<CSTLAssociativeDataDescriptor<M>>();
    } else if constexpr (TUniquePointer<M>::kIs) {
        return std::make_unique<CUniquePointerDataDescriptor<typename TUniquePointer<M>::Element>>();
    } else if constexpr (std::is_pointer_v<M> && std::is_class_v<std::remove_pointer_t<M>>) {
        return std::make_unique<CPointerDataDescriptor<M>>();
    } else if constexpr (std::is_class_v<M>) {
        return std::make_unique<CSerializableDataDescriptor<M>>();
    } else {
        static_assert(kNoDescription<M>, "no data description for this member type: write one (TCustomDataDescriptor)");
        return nullptr;
    }
}
