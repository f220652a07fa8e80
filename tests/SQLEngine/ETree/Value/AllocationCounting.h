#pragma once
// Counts the program's allocations through a replaced global operator new. Include it in one
// file of a program of its own: the replacement reaches the whole process.

#include <atomic>
#include <cstdlib>
#include <new>

namespace AllocationCounting
{
inline std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t in_size)
{
    ++AllocationCounting::g_allocations;
    if (void* memory = std::malloc((0 == in_size) ? 1 : in_size))
    {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* in_memory) noexcept
{
    std::free(in_memory);
}

void operator delete(void* in_memory, std::size_t) noexcept
{
    std::free(in_memory);
}
