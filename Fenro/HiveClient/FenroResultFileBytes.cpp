/*
 * Holds bytes in private anonymous mappings and counts the bytes mapped process-wide. Growth maps
 * a new region, copies the bytes in use and unmaps the old one, so earlier pointers into the
 * buffer become invalid. m_touched marks how far the current mapping has been filled, so resize
 * clears only stale bytes.
 */
#include "Fenro/HiveClient/FenroResultFileBytes.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>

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
    // A failed exchange reloads peak, so the loop also ends when another thread has recorded a
    // higher value.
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
    // The new peak starts from what is still mapped, not from zero.
    s_peakMappedBytes.store(s_mappedBytes.load());
}

char FenroResultFileBytes::s_empty = '\0';

FenroResultFileBytes::FenroResultFileBytes(const char* in_data, std::size_t in_size)
{
    append(in_data, in_size);
}

FenroResultFileBytes::~FenroResultFileBytes()
{
    if (nullptr != m_data)
    {
        FenroUnmapPages(m_data, m_capacity);
    }
}

void FenroResultFileBytes::reserve(std::size_t in_capacity)
{
    if (in_capacity <= m_capacity)
    {
        return;
    }
    // Mapped before the old pages are released: if this throws, the buffer is unchanged.
    char* const pages = static_cast<char*>(FenroMapPages(in_capacity));
    if (0 != m_size)
    {
        std::memcpy(pages, m_data, m_size);
    }
    if (nullptr != m_data)
    {
        FenroUnmapPages(m_data, m_capacity);
    }
    m_data = pages;
    m_capacity = in_capacity;
    m_touched = m_size;
}

void FenroResultFileBytes::append(const char* in_data, std::size_t in_size)
{
    if (0 == in_size)
    {
        return;
    }
    // Written as a subtraction so that the check itself cannot wrap.
    if (in_size > (static_cast<std::size_t>(-1) / 2) - m_size)
    {
        throw std::bad_alloc();
    }
    if (m_size + in_size > m_capacity)
    {
        // Doubling keeps repeated small appends cheap: at 100 of 100 bytes, adding 10 maps 200,
        // adding 150 maps 250.
        reserve(std::max(m_size + in_size, 2 * m_capacity));
    }
    std::memcpy(m_data + m_size, in_data, in_size);
    m_size += in_size;
    m_touched = std::max(m_touched, m_size);
}

void FenroResultFileBytes::resize(std::size_t in_size)
{
    if (in_size > m_capacity)
    {
        reserve(in_size);
    }
    // Shrinking leaves old bytes behind: after 100 bytes cut to 40, growing to 120 clears 40 to
    // 99; the rest is still zero from mmap.
    if ((in_size > m_size) && (m_touched > m_size))
    {
        std::memset(m_data + m_size, 0, std::min(in_size, m_touched) - m_size);
    }
    m_size = in_size;
    m_touched = std::max(m_touched, m_size);
}
}
}
