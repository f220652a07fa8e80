#include "Fenro/HiveClient/FenroResultFileBytes.h"

#include <sys/mman.h>

#include <atomic>

namespace Talvo
{
namespace Fenro
{
namespace
{
    std::atomic<std::size_t> s_mappedBytes(0);
    std::atomic<std::size_t> s_peakMappedBytes(0);
}

void* FenroMapPages(std::size_t in_bytes)
{
    void* pages = ::mmap(nullptr, in_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (MAP_FAILED == pages)
    {
        throw std::bad_alloc();
    }
    const std::size_t mapped = s_mappedBytes.fetch_add(in_bytes) + in_bytes;
    std::size_t peak = s_peakMappedBytes.load();
    while ((peak < mapped) && !s_peakMappedBytes.compare_exchange_weak(peak, mapped))
    {
    }
    return pages;
}

void FenroUnmapPages(void* in_pages, std::size_t in_bytes) noexcept
{
    ::munmap(in_pages, in_bytes);
    s_mappedBytes.fetch_sub(in_bytes);
}

std::size_t FenroPeakMappedBytes() noexcept
{
    return s_peakMappedBytes.load();
}

void FenroResetPeakMappedBytes() noexcept
{
    s_peakMappedBytes.store(s_mappedBytes.load());
}
}
}
