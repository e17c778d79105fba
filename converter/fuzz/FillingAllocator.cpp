// Replaces the global operator new and delete of the fuzz target: every allocation is filled with
// `fuzz::fillByte`, so that two conversions with different fill bytes give different files exactly
// when an output byte comes from memory nobody wrote. Memory still comes from the sanitizer's malloc.
// Every form is defined here, so that none of the sanitizer runtime's own forms is linked beside them.
#include "FillingAllocator.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace fuzz {

std::atomic<unsigned char> fillByte { 0 };

} // namespace fuzz

namespace {

void* allocate(std::size_t size, std::size_t alignment = 0) noexcept
{
    const std::size_t bytes = size ? size : 1;
    void* block = alignment > alignof(std::max_align_t)
        ? std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment)
        : std::malloc(bytes);
    if (block)
        std::memset(block, fuzz::fillByte.load(std::memory_order_relaxed), bytes);
    return block;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment = 0)
{
    if (void* block = allocate(size, alignment))
        return block;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow(size, std::size_t(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate(size, std::size_t(alignment));
}

void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
