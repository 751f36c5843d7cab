// Hand-written parts of the battle's class descriptions: a part written and read by two functions
// (captureless lambdas of a Describe body, which share its access to private members), a unit
// pointer held as a base pointer that travels as a pointer to its own class, and lists of unit
// pointers kept in another shape than a vector of pointers.
#pragma once

#include <cstdint>
#include <vector>

#include "Serialization/DataDescriptors.h"

template <class T>
class CFunctionStep final : public IMemberDescriptor<T> {
public:
    using Write = void (*)(const T&, CSerializer&);
    using Read = void (*)(T&, CSerializer&);
    CFunctionStep(Write write, Read read) : m_write(write), m_read(read) {}

    void Serialize(const T& object, CSerializer& archive) const override { m_write(object, archive); }
    void Unserialize(T& object, CSerializer& archive) const override { m_read(object, archive); }
    using IDescriptor<T>::Serialize;
    using IDescriptor<T>::Unserialize;

private:
    Write m_write;
    Read m_read;
};

// A pointer member declared as Held* that designates a Target: written as any pointer; read as a
// Target, so that a code naming an object of another class, or a new object where the reader
// holds none of that class, fails the run.
template <class Target, class Held>
class CTypedPointerDescriptor final : public IDataDescriptor<Held*> {
public:
    void Serialize(Held* const& value, CSerializer& archive) const override { archive.WritePointer(value); }
    void Unserialize(Held*& value, CSerializer& archive) const override {
        Target* target = dynamic_cast<Target*>(value);
        archive.ReadPointer(target);
        if (!archive.Failed()) value = target;
    }
    using IDescriptor<Held*>::Serialize;
    using IDescriptor<Held*>::Unserialize;
};

// A list of objects as a count and a pointer code each.
template <class Object>
void WritePointerList(const std::vector<Object*>& objects, CSerializer& archive) {
    CContainerSize size;
    size.Write(objects.size(), archive);
    for (Object* object : objects) {
        if (archive.Failed()) return;
        archive.WritePointer(object);
    }
}

// Reads such a list into objects, which holds the reader's objects at their places beforehand so
// that a new-object code adopts the one at its place (null past the end). False when the run failed.
template <class Object>
bool ReadPointerList(std::vector<Object*>& objects, CSerializer& archive) {
    CContainerSize size;
    std::uint32_t count = 0;
    if (!size.Read(count, archive)) return false;
    if (!archive.AcceptCount(count, sizeof(Object*))) return false;
    objects.resize(count, nullptr);
    for (Object*& object : objects) {
        archive.ReadPointer(object);
        if (archive.Failed()) return false;
    }
    return true;
}

// A count that must be 0: a list this side does not keep. A non-empty one fails the run.
inline void WriteEmptyList(CSerializer& archive) { CContainerSize().Write(0, archive); }
inline void ReadEmptyList(CSerializer& archive, const char* failure) {
    std::uint32_t count = 0;
    if (CContainerSize().Read(count, archive) && count != 0) archive.Fail(failure);
}
