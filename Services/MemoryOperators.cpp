// The program's global operator new/delete: every dynamic allocation, the standard containers'
// included, goes through LowFragMemManager. Linked as objects into each program, not from an
// archive, so the replacement cannot be dropped by the linker.
#include <cstddef>
#include <new>

#include "Services/MemManager.h"

namespace {

// Blocks up to this alignment come from the manager with its header; stricter ones bypass it.
constexpr std::size_t HEADER_ALIGNMENT = LowFragMemManager::BLOCK_ALIGNMENT;

void* AllocateOrThrow(std::size_t size, std::size_t alignment)
{
    for (;;) {
        void* block = alignment <= HEADER_ALIGNMENT ? LowFragMemManager::GetInstancePtr()->Alloc(size, false)
                                                    : LowFragMemManager::AllocAligned(size, alignment);
        if (block) return block;
        // As the standard asks: let an installed handler free memory and try again.
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return AllocateOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

void Release(void* block, std::size_t alignment) noexcept
{
    if (alignment <= HEADER_ALIGNMENT)
        LowFragMemManager::GetInstancePtr()->Free(block);
    else
        LowFragMemManager::FreeAligned(block);
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, 0); }

void* operator new(std::size_t size, std::align_val_t al) { return AllocateOrThrow(size, std::size_t(al)); }
void* operator new[](std::size_t size, std::align_val_t al) { return AllocateOrThrow(size, std::size_t(al)); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, std::size_t(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, std::size_t(al));
}

void operator delete(void* block) noexcept { Release(block, 0); }
void operator delete[](void* block) noexcept { Release(block, 0); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block, 0); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block, 0); }
void operator delete(void* block, std::size_t) noexcept { Release(block, 0); }
void operator delete[](void* block, std::size_t) noexcept { Release(block, 0); }

void operator delete(void* block, std::align_val_t al) noexcept { Release(block, std::size_t(al)); }
void operator delete[](void* block, std::align_val_t al) noexcept { Release(block, std::size_t(al)); }
void operator delete(void* block, std::align_val_t al, const std::nothrow_t&) noexcept
{
    Release(block, std::size_t(al));
}
void operator delete[](void* block, std::align_val_t al, const std::nothrow_t&) noexcept
{
    Release(block, std::size_t(al));
}
void operator delete(void* block, std::size_t, std::align_val_t al) noexcept { Release(block, std::size_t(al)); }
void operator delete[](void* block, std::size_t, std::align_val_t al) noexcept { Release(block, std::size_t(al)); }
