// TRefPtr<T>: the counted pointer over reference-counted engine objects. T provides AddRef(),
// which adds one reference, and Release(), which drops one and destroys the object when it was
// the last. Holding an object adds a reference; dropping the holder releases it. Null is a valid
// value. Counts are plain integers: main thread only.
#pragma once

#include <cstddef>
#include <utility>

template <class T>
class TRefPtr {
public:
    TRefPtr() = default;
    TRefPtr(std::nullptr_t) {}
    TRefPtr(T* object) : m_object(object) { AddRefIfAny(); }
    TRefPtr(const TRefPtr& other) : m_object(other.m_object) { AddRefIfAny(); }
    TRefPtr(TRefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    TRefPtr(const TRefPtr<U>& other) : m_object(other.Get()) { AddRefIfAny(); }

    ~TRefPtr() { ReleaseRefPtr(); }

    TRefPtr& operator=(const TRefPtr& other) {
        AssignRefPtr(other.m_object);
        return *this;
    }
    TRefPtr& operator=(TRefPtr&& other) noexcept {
        if (this != &other) {
            T* taken = std::exchange(other.m_object, nullptr);
            ReleaseRefPtr();
            m_object = taken;
        }
        return *this;
    }
    TRefPtr& operator=(T* object) {
        AssignRefPtr(object);
        return *this;
    }
    TRefPtr& operator=(std::nullptr_t) {
        ReleaseRefPtr();
        return *this;
    }

    // Replaces the held object. The new object gains its reference before the old one loses its
    // own, so assigning the object already held keeps it alive even when it is its last reference.
    T* AssignRefPtr(T* object) {
        if (object) object->AddRef();
        T* previous = std::exchange(m_object, object);
        if (previous) previous->Release();
        return m_object;
    }
    T* AssignRefPtr(const TRefPtr& other) { return AssignRefPtr(other.m_object); }

    // Drops the held reference and forgets the object, so that a later release or the destructor
    // cannot drop it twice.
    void ReleaseRefPtr() {
        if (T* previous = std::exchange(m_object, nullptr)) previous->Release();
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    friend bool operator==(const TRefPtr& left, const TRefPtr& right) { return left.m_object == right.m_object; }
    friend bool operator==(const TRefPtr& left, const T* right) { return left.m_object == right; }
    friend bool operator==(const TRefPtr& left, std::nullptr_t) { return left.m_object == nullptr; }

private:
    void AddRefIfAny() {
        if (m_object) m_object->AddRef();
    }

    T* m_object = nullptr;
};
