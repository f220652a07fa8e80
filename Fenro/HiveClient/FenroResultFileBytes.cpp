#include "Fenro/HiveClient/FenroResultFileBytes.h"

#include <sys/mman.h>

namespace Talvo
{
namespace Fenro
{
void* FenroMapPages(std::size_t in_bytes)
{
    void* pages = ::mmap(nullptr, in_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (MAP_FAILED == pages)
    {
        throw std::bad_alloc();
    }
    return pages;
}

void FenroUnmapPages(void* in_pages, std::size_t in_bytes) noexcept
{
    ::munmap(in_pages, in_bytes);
}
}
}
