#pragma once
// The bytes of one downloaded result file, in pages of their own that go back to the system when
// they are freed. Through malloc, a file received on a download thread stays in that thread's
// arena once the fetching thread has consumed and freed it (large blocks freed raise the
// allocator's mapping threshold), so the memory kept grew by several files beyond the bytes in
// flight.

#include <cstddef>
#include <new>
#include <string>

namespace Talvo
{
namespace Fenro
{
    /// in_bytes of zeroed pages of their own; throws std::bad_alloc when none are to be had.
    void* FenroMapPages(std::size_t in_bytes);

    /// Gives back what FenroMapPages mapped.
    void FenroUnmapPages(void* in_pages, std::size_t in_bytes) noexcept;

    /// The most bytes mapped at once since the last reset.
    std::size_t FenroPeakMappedBytes() noexcept;

    /// Starts the peak afresh at the bytes mapped now.
    void FenroResetPeakMappedBytes() noexcept;

    template <typename T>
    class FenroPageAllocator
    {
    public:
        typedef T value_type;

        FenroPageAllocator() noexcept {}

        template <typename U>
        FenroPageAllocator(const FenroPageAllocator<U>&) noexcept
        {
        }

        T* allocate(std::size_t in_count)
        {
            if (in_count > static_cast<std::size_t>(-1) / sizeof(T))
            {
                throw std::bad_alloc();
            }
            return static_cast<T*>(FenroMapPages(in_count * sizeof(T)));
        }

        void deallocate(T* in_pages, std::size_t in_count) noexcept { FenroUnmapPages(in_pages, in_count * sizeof(T)); }

        template <typename U>
        bool operator==(const FenroPageAllocator<U>&) const noexcept
        {
            return true;
        }

        template <typename U>
        bool operator!=(const FenroPageAllocator<U>&) const noexcept
        {
            return false;
        }
    };

    typedef std::basic_string<char, std::char_traits<char>, FenroPageAllocator<char>> FenroResultFileBytes;
}
}
