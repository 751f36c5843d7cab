// Reflection descriptions: serialization is driven by one static description per class that lists
// the parts of an object in a fixed order, the parent first, then the members. The stream holds no
// names, tags or lengths of its own, so the registration order IS the layout of every file and
// message that contains the class: reorder members and old files no longer read.
//
// Making a class serializable:
//
//   // Unit.h
//   class CUnit : public CSerializable<CUnit> { ... int m_life; std::vector<CUnit*> m_escort; };
//   ZR_DECLARE_CLASS_DESCRIPTION(CUnit);
//
//   // Unit.cpp
//   #include "Serialization/Serialization.h"
//   ZR_CLASS_DESCRIPTION(CUnit) {
//       SetClassName("CUnit");          // orders class ids as "class CUnit"
//       AddMember(&CUnit::m_life);
//       AddMember(&CUnit::m_escort);
//   }
//
//   // a derived class serialized through base pointers overrides GetClassDescription by deriving
//   // through CSerializable<Derived, Base>:
//   class CTank : public CSerializable<CTank, CUnit> { ... };
//   ZR_CLASS_DESCRIPTION(CTank) { SetClassName("CTank"); AddParent<CUnit>(); AddMember(&CTank::m_armor); }
//
// A class described but not derived from ISerializable (a plain record) can still be a member or an
// element by value; only ISerializable objects can be the targets of pointers (besides primitive
// roots, CPrimitiveDescriptor). Private members: befriend CClassDescriptor<T>. The declaration
// ZR_DECLARE_CLASS_DESCRIPTION belongs in the class's header so that every user sees it.
//
// A value that is not a class can be a root of its own (a list of records as a whole file):
//
//   ZR_PRIMITIVE_TYPE_NAME("class std::vector<class CActionInput,class std::allocator<class CActionInput> >",
//                          std::vector<CActionInput>);   // next to the type, for its class id
//   std::vector<CActionInput> list;
//   SaveSerializedFile(path, list);                      // SerializedFile.h
//   if (LoadSerializedFile(path, list, false) != SERIALIZED_FILE_OK) ...
//
// Class ids: every class and primitive description registers itself with CClassRegistry; the first
// id request sorts them by type name (plain byte order) and the id is the 1-based position. The
// type name is given, not taken from the compiler: "class " + class name unless SetTypeName says
// otherwise ("struct saveTier", "class AI::AIModel"); for primitives ZR_PRIMITIVE_TYPE_NAME. A
// description only takes part when its object file is linked, which happens when the class is used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Services/Singleton.h"

class CSerializer;
class IQuantizerBase;
class ISerializable;

// The readable name of a type: the plain name of built-in types ("unsigned int", "float"),
// otherwise "class " and the demangled name. Built once per type.
const std::string& GetReadableTypeName(const std::type_info& type);

// The root of all descriptions.
class IDescriptorBase {
public:
    virtual ~IDescriptorBase() = default;

    // The name class ids are ordered by.
    virtual const std::string& GetTypeName() const = 0;
    // 0 unless the description is registered (class and primitive descriptions).
    virtual std::int32_t GetClassId() const { return 0; }
    // object is the address of a value of exactly the described type.
    virtual void Serialize(const void* object, CSerializer& archive) const = 0;
    virtual void Unserialize(void* object, CSerializer& archive) const = 0;
    // For descriptions of classes derived from ISerializable: the address of the described class
    // inside the object. Null otherwise.
    virtual void* AddressIn(ISerializable* object) const {
        (void)object;
        return nullptr;
    }
};

// A description of values of type T.
template <class T>
class IDescriptor : public IDescriptorBase {
public:
    const std::string& GetTypeName() const override { return GetReadableTypeName(typeid(T)); }
    void Serialize(const void* object, CSerializer& archive) const final {
        Serialize(*static_cast<const T*>(object), archive);
    }
    void Unserialize(void* object, CSerializer& archive) const final { Unserialize(*static_cast<T*>(object), archive); }
    virtual void Serialize(const T& value, CSerializer& archive) const = 0;
    virtual void Unserialize(T& value, CSerializer& archive) const = 0;
};

// The second base of every data description (DataDescriptors.h): named settings and parts.
class IDataDescriptorBase {
public:
    using SubDescriptors = std::vector<std::pair<std::string, IDataDescriptorBase*>>;

    virtual ~IDataDescriptorBase() = default;

    // Gives the description a quantizer when kind is its own ("integral", "floating",
    // "enumeration", "size" for a container's length); false otherwise, and the quantizer stays
    // the caller's. With the right kind the quantizer held so far is deleted; the new one is taken
    // (and owned) when it is an IQuantizer of the description's value type, otherwise the default
    // comes back and the quantizer stays the caller's. Null restores the default.
    virtual bool SetQuantizer(const std::string& kind, IQuantizerBase* quantizer) {
        (void)kind;
        (void)quantizer;
        return false;
    }
    // The parts of a composite description by name: arrays and containers list their element
    // description as "value". Empty for the others.
    virtual const SubDescriptors& GetSubDescriptors() const;
    // The part of that name, or null.
    IDataDescriptorBase* GetSubDescriptor(const std::string& name) const;
};

template <class T>
class IDataDescriptor : public IDescriptor<T>, public IDataDescriptorBase {};

// The data description a member or element of type M gets (DataDescriptors.h).
template <class M>
std::unique_ptr<IDataDescriptor<M>> CreateDataDescriptor();

// Base of every object that can be the target of a pointer in the archive. Each object has a serial
// id, new for every constructed object (copies included, kept by assignment): long-lived archives
// use it to tell an object from an earlier one at the same address.
class ISerializable {
public:
    virtual ~ISerializable() = default;
    // The description of the object's own (dynamic) class.
    virtual IDescriptorBase* GetClassDescription() const = 0;

    std::uint64_t GetSerialId() const { return m_serialId; }

protected:
    ISerializable();
    ISerializable(const ISerializable&);
    ISerializable& operator=(const ISerializable&) { return *this; }

private:
    std::uint64_t m_serialId;
};

// Tag tells apart a second description of the same class (a view that writes other parts of it);
// the class's own description has none.
template <class T, class Tag = void>
class CClassDescriptor;

// CSerializable<T> makes T serializable with CClassDescriptor<T>. Base is the serializable class T
// derives from (ISerializable for the root of a hierarchy); its constructors are inherited.
template <class T, class Base = ISerializable>
class CSerializable : public Base {
    static_assert(std::is_base_of_v<ISerializable, Base>, "Base must be serializable");

public:
    using Base::Base;
    IDescriptorBase* GetClassDescription() const override;
};

// The process-wide list of registered descriptions and their class ids.
class CClassRegistry {
public:
    CClassRegistry() = default;
    CClassRegistry(const CClassRegistry&) = delete;
    CClassRegistry& operator=(const CClassRegistry&) = delete;

    // Built on first use; lives until exit.
    static CClassRegistry* GetInstancePtr();

    // Appends; does not sort.
    void Register(IDescriptorBase* description);
    // The 1-based position of the description after the list was sorted by type name on the first
    // request (later registrations are not sorted in); an unregistered description gets the list
    // length plus 1.
    std::int32_t GetClassId(const IDescriptorBase* description);
    // The description with that id, or null (sorts on first use like GetClassId).
    IDescriptorBase* GetDescription(std::int32_t classId);
    std::size_t GetCount() const { return m_descriptions.size(); }

private:
    void SortOnce();

    std::vector<IDescriptorBase*> m_descriptions;
    bool m_sorted = false;
};

// One part of an object of class C: a member or the parent.
template <class C>
class IMemberDescriptor : public IDescriptor<C> {
public:
    void Serialize(const C& object, CSerializer& archive) const override {
        (void)object;
        (void)archive;
    }
    void Unserialize(C& object, CSerializer& archive) const override {
        (void)object;
        (void)archive;
    }
    using IDescriptor<C>::Serialize;
    using IDescriptor<C>::Unserialize;
};

// A member of type M of C, through its data description (owned).
template <class C, class M>
class CMemberDescriptorImplementation final : public IMemberDescriptor<C> {
public:
    explicit CMemberDescriptorImplementation(M C::*member) : m_member(member), m_data(CreateDataDescriptor<M>()) {}

    void Serialize(const C& object, CSerializer& archive) const override { m_data->Serialize(object.*m_member, archive); }
    void Unserialize(C& object, CSerializer& archive) const override { m_data->Unserialize(object.*m_member, archive); }
    IDataDescriptor<M>* GetDataDescriptor() const { return m_data.get(); }

private:
    M C::*m_member;
    std::unique_ptr<IDataDescriptor<M>> m_data;
};

// The parent part: the object as a P through P's class description (not owned).
template <class C, class P>
class CParentSerializator final : public IMemberDescriptor<C> {
public:
    explicit CParentSerializator(IDescriptor<P>* parent) : m_parent(parent) {}
    void Serialize(const C& object, CSerializer& archive) const override {
        m_parent->Serialize(static_cast<const P&>(object), archive);
    }
    void Unserialize(C& object, CSerializer& archive) const override {
        m_parent->Unserialize(static_cast<P&>(object), archive);
    }

private:
    IDescriptor<P>* m_parent;
};

// A member reached through an accessor (a member of a sub-object, or one the class keeps in
// another shape), through its data description (owned).
template <class C, class M>
class CMemberAccessDescriptor final : public IMemberDescriptor<C> {
public:
    using Access = M& (*)(C&);
    explicit CMemberAccessDescriptor(Access access) : m_access(access), m_data(CreateDataDescriptor<M>()) {}
    CMemberAccessDescriptor(Access access, std::unique_ptr<IDataDescriptor<M>> data)
        : m_access(access), m_data(std::move(data)) {}

    void Serialize(const C& object, CSerializer& archive) const override {
        m_data->Serialize(m_access(const_cast<C&>(object)), archive);
    }
    void Unserialize(C& object, CSerializer& archive) const override { m_data->Unserialize(m_access(object), archive); }
    IDataDescriptor<M>* GetDataDescriptor() const { return m_data.get(); }

private:
    Access m_access;
    std::unique_ptr<IDataDescriptor<M>> m_data;
};

// The static description of class T, built during static initialisation: registers itself, then
// runs Describe, which the class's owner writes (ZR_CLASS_DESCRIPTION). Parts never change after.
template <class T, class Tag>
class CClassDescriptor final : public IDescriptor<T>, public ISingletonStatic<CClassDescriptor<T, Tag>> {
public:
    CClassDescriptor() {
        CClassRegistry::GetInstancePtr()->Register(this);
        Describe();
    }
    CClassDescriptor(const CClassDescriptor&) = delete;
    CClassDescriptor& operator=(const CClassDescriptor&) = delete;

    // Written per class: the class name, then the parts in stream order.
    void Describe();

    const std::string& GetTypeName() const override { return m_typeName.empty() ? m_defaultTypeName : m_typeName; }
    std::int32_t GetClassId() const override {
        if (m_classId == 0) m_classId = CClassRegistry::GetInstancePtr()->GetClassId(this);
        return m_classId;
    }
    const std::string& GetClassName() const { return m_className; }

    // The class name; unless SetTypeName gave one, the type name becomes "class " + name.
    void SetClassName(std::string name) {
        m_className = std::move(name);
        m_defaultTypeName = "class " + m_className;
    }
    // The type name that orders class ids, for structs and qualified names.
    void SetTypeName(std::string name) { m_typeName = std::move(name); }

    // The parent's parts come first: add the parent before the members.
    template <class P>
    void AddParent(CClassDescriptor<P>* parent = CClassDescriptor<P>::GetInstancePtr()) {
        static_assert(std::is_base_of_v<P, T> && !std::is_same_v<P, T>, "AddParent takes a base class of T");
        m_parts.push_back(std::make_unique<CParentSerializator<T, P>>(parent));
    }
    // Another description of T or of a base of T first (a view of T over T's own description).
    template <class P>
    void AddParentDescription(IDescriptor<P>* parent) {
        static_assert(std::is_base_of_v<P, T>, "AddParentDescription takes a description of T or of a base of T");
        m_parts.push_back(std::make_unique<CParentSerializator<T, P>>(parent));
    }
    // A member reached through an accessor (a captureless lambda converts).
    template <class M>
    IDataDescriptor<M>* AddMemberAt(M& (*access)(T&)) {
        auto part = std::make_unique<CMemberAccessDescriptor<T, M>>(access);
        IDataDescriptor<M>* data = part->GetDataDescriptor();
        m_parts.push_back(std::move(part));
        return data;
    }
    // The same with a data description of the caller's (a member kept in another type than the
    // one it travels as, such as an int coded as an enumeration).
    template <class M>
    IDataDescriptor<M>* AddMemberAt(M& (*access)(T&), std::unique_ptr<IDataDescriptor<M>> data) {
        auto part = std::make_unique<CMemberAccessDescriptor<T, M>>(access, std::move(data));
        IDataDescriptor<M>* result = part->GetDataDescriptor();
        m_parts.push_back(std::move(part));
        return result;
    }
    // A member of T (or of a base of T) through the data description of its type, which is
    // returned so that a quantizer can be set on it.
    template <class M, class Owner>
    IDataDescriptor<M>* AddMember(M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>, "AddMember takes a member of T or of a base of T");
        auto part = std::make_unique<CMemberDescriptorImplementation<T, M>>(static_cast<M T::*>(member));
        IDataDescriptor<M>* data = part->GetDataDescriptor();
        m_parts.push_back(std::move(part));
        return data;
    }
    // A hand-written step; the description owns it.
    void AddMemberDescriptor(std::unique_ptr<IMemberDescriptor<T>> part) {
        if (part) m_parts.push_back(std::move(part));
    }
    void AddMemberDescriptor(IMemberDescriptor<T>* part) { AddMemberDescriptor(std::unique_ptr<IMemberDescriptor<T>>(part)); }

    std::size_t GetPartCount() const { return m_parts.size(); }

    void Serialize(const T& object, CSerializer& archive) const override {
        for (const auto& part : m_parts) part->Serialize(object, archive);
    }
    void Unserialize(T& object, CSerializer& archive) const override {
        for (const auto& part : m_parts) part->Unserialize(object, archive);
    }
    using IDescriptor<T>::Serialize;
    using IDescriptor<T>::Unserialize;

    void* AddressIn(ISerializable* object) const override {
        if constexpr (std::is_base_of_v<ISerializable, T>) {
            return static_cast<T*>(object);
        } else {
            (void)object;
            return nullptr;
        }
    }

private:
    mutable std::int32_t m_classId = 0;
    std::string m_className;
    std::string m_typeName;
    std::string m_defaultTypeName = GetReadableTypeName(typeid(T));
    std::vector<std::unique_ptr<IMemberDescriptor<T>>> m_parts;
};

// The type name of a primitive description; specialize with ZR_PRIMITIVE_TYPE_NAME where class
// ids must not depend on the compiler.
template <class T>
struct TPrimitiveTypeName {
    static const char* Get() { return nullptr; }
};

// The description of a value that is not a serializable class but is handled as an object of its
// own: a root (a list of records) or the target of a pointer. Registered like a class description.
template <class T>
class CPrimitiveDescriptor final : public IDescriptor<T>, public ISingletonStatic<CPrimitiveDescriptor<T>> {
public:
    CPrimitiveDescriptor() : m_data(CreateDataDescriptor<T>()) {
        const char* name = TPrimitiveTypeName<T>::Get();
        m_typeName = name ? name : GetReadableTypeName(typeid(T));
        CClassRegistry::GetInstancePtr()->Register(this);
    }
    CPrimitiveDescriptor(const CPrimitiveDescriptor&) = delete;
    CPrimitiveDescriptor& operator=(const CPrimitiveDescriptor&) = delete;

    const std::string& GetTypeName() const override { return m_typeName; }
    std::int32_t GetClassId() const override {
        if (m_classId == 0) m_classId = CClassRegistry::GetInstancePtr()->GetClassId(this);
        return m_classId;
    }
    // The data description of T, to set quantizers on.
    IDataDescriptor<T>* GetDataDescriptor() const { return m_data.get(); }

    void Serialize(const T& value, CSerializer& archive) const override { m_data->Serialize(value, archive); }
    void Unserialize(T& value, CSerializer& archive) const override { m_data->Unserialize(value, archive); }
    using IDescriptor<T>::Serialize;
    using IDescriptor<T>::Unserialize;

private:
    mutable std::int32_t m_classId = 0;
    std::string m_typeName;
    std::unique_ptr<IDataDescriptor<T>> m_data;
};

template <class T, class Base>
IDescriptorBase* CSerializable<T, Base>::GetClassDescription() const {
    return CClassDescriptor<T>::GetInstancePtr();
}

#define ZR_SERIAL_CONCAT_INNER(a, b) a##b
#define ZR_SERIAL_CONCAT(a, b) ZR_SERIAL_CONCAT_INNER(a, b)

// In the class's header, after the class: declares its Describe.
#define ZR_DECLARE_CLASS_DESCRIPTION(...) \
    template <>                           \
    void CClassDescriptor<__VA_ARGS__>::Describe()

// In one source file: builds the description during static initialisation, then opens the body
// of its Describe.
#define ZR_CLASS_DESCRIPTION(...)                                                                    \
    ZR_DECLARE_CLASS_DESCRIPTION(__VA_ARGS__);                                                      \
    namespace {                                                                                     \
    [[maybe_unused]] const bool ZR_SERIAL_CONCAT(zrClassDescribed_, __COUNTER__) =                  \
        CClassDescriptor<__VA_ARGS__>::GetInstancePtr() != nullptr;                                 \
    }                                                                                               \
    template <>                                                                                     \
    void CClassDescriptor<__VA_ARGS__>::Describe()

// Next to a primitive root type: the type name its class id is ordered by.
#define ZR_PRIMITIVE_TYPE_NAME(name, ...)                \
    template <>                                          \
    struct TPrimitiveTypeName<__VA_ARGS__> {             \
        static const char* Get() { return name; }        \
    }
