// The three ways a manager is reached through GetInstancePtr:
//  - ISingleton<T>: a base that creates the instance on first use and frees it on ReleaseInstance;
//  - ISingletonStatic<T>: a base whose instance is a static object living for the whole process;
//  - plain managers: no base, the same GetInstancePtr / IsCreated / ReleaseInstance trio declared
//    in the class with ZR_PLAIN_SINGLETON(Class).
// Main thread only: no locks.
#pragma once

#include <new>

// Lazily created instances: out of memory leaves the pointer null so that a later call tries
// again; an exception from the constructor passes on (the new-expression frees the memory) and
// leaves the pointer null. Release clears the pointer before the destructor runs, so a destructor
// that reaches its own accessor cannot release the object a second time. The bodies sit in the
// classes themselves so that a private constructor or destructor only has to befriend them.
#define ZR_LAZY_GET_INSTANCE(T, slot) \
    do {                              \
        if ((slot) == nullptr) (slot) = ::new (std::nothrow) T(); \
        return (slot);                \
    } while (false)

#define ZR_LAZY_RELEASE_INSTANCE(T, slot) \
    do {                                  \
        T* zrReleased = (slot);           \
        (slot) = nullptr;                 \
        ::delete zrReleased;              \
    } while (false)

// Base of a lazily created manager T. No data and no virtual functions of its own. T may keep its
// constructor private and name ISingleton<T> a friend.
template <class T>
class ISingleton {
public:
    static T* GetInstancePtr() { ZR_LAZY_GET_INSTANCE(T, s_instance); }
    static bool IsCreated() { return s_instance != nullptr; }
    static void ReleaseInstance() { ZR_LAZY_RELEASE_INSTANCE(T, s_instance); }

protected:
    ISingleton() = default;
    ~ISingleton() = default;

private:
    static inline T* s_instance = nullptr;
};

// Base of a statically held manager T: the instance is built during static initialisation and
// destroyed at process exit, in reverse order of construction. GetInstancePtr never returns null,
// also when another static initialiser reaches it first.
template <class T>
class ISingletonStatic {
public:
    virtual ~ISingletonStatic() = default;

    static T* GetInstancePtr() {
        static T instance;
        return &instance;
    }

protected:
    ISingletonStatic() { (void)s_built; }

private:
    // Naming s_built in the constructor instantiates it, and its initialiser builds the instance
    // before the entry point even when nothing asks for it earlier.
    static inline T* const s_built = GetInstancePtr();
};

// The accessor trio of a plain lazily created manager, placed inside the class body. Leaves the
// class body in its public section.
#define ZR_PLAIN_SINGLETON(Class)                                                                  \
public:                                                                                            \
    static Class* GetInstancePtr() { ZR_LAZY_GET_INSTANCE(Class, s_zrInstance); }                   \
    static bool IsCreated() { return s_zrInstance != nullptr; }                                    \
    static void ReleaseInstance() { ZR_LAZY_RELEASE_INSTANCE(Class, s_zrInstance); }                \
                                                                                                   \
private:                                                                                           \
    static inline Class* s_zrInstance = nullptr;                                                   \
                                                                                                   \
public:
