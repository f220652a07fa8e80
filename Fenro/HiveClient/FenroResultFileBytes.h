#pragma once
// The bytes of one downloaded result file, in pages of their own that go back to the system when
// they are freed. Through malloc, a file received on a download thread stays in that thread's
// arena once the fetching thread has consumed and freed it (large blocks freed raise the
// allocator's mapping threshold), so the memory kept grew by several files beyond the bytes in
// flight.

#include <cstddef>
#include <new>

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

    /// The bytes of one result file in pages of their own. Fresh pages read as zero and take no
    /// memory until they are written: growing the buffer writes nothing there, so a file
    /// decompressed into it becomes resident as its bytes arrive.
    class FenroResultFileBytes
    {
    public:
        FenroResultFileBytes() noexcept {}

        FenroResultFileBytes(const char* in_data, std::size_t in_size);

        ~FenroResultFileBytes();

        FenroResultFileBytes(const FenroResultFileBytes&) = delete;
        FenroResultFileBytes& operator=(const FenroResultFileBytes&) = delete;

        const char* data() const noexcept { return (nullptr != m_data) ? m_data : &s_empty; }
        char* data() noexcept { return (nullptr != m_data) ? m_data : &s_empty; }
        std::size_t size() const noexcept { return m_size; }
        bool empty() const noexcept { return 0 == m_size; }
        std::size_t capacity() const noexcept { return m_capacity; }

        /// Room for in_capacity bytes; when it grows, the bytes held move to new pages.
        void reserve(std::size_t in_capacity);

        void append(const char* in_data, std::size_t in_size);

        /// in_size bytes; those past the old size read as zero, without a write to pages never
        /// written.
        void resize(std::size_t in_size);

        void clear() noexcept { m_size = 0; }

    private:
        static char s_empty;

        char* m_data = nullptr;
        std::size_t m_size = 0;
        std::size_t m_capacity = 0;
        /// Bytes from the start that may have been written; the pages past them are still zero.
        std::size_t m_touched = 0;
    };
}
}
