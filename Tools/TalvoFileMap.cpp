/*
 * Gives out shared read-write mappings of a file that is always grown before it is mapped.
 * filemap_map goes through filemap_reserve, which asks the growth hook, allocates the disk space
 * and only then records the new size. Each view owns its mapping, while the map owns just the
 * duplicate descriptor.
 */
#include "Tools/TalvoFileMap.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Talvo
{
struct filemap_s
{
    int descriptor;
    talvo_uint64 viewSize;
    // Taken from fstat at creation and moved on only by filemap_reserve; a size change made
    // elsewhere goes unseen.
    talvo_uint64 fileSize;
    filemap_grow_fn grow;
    void* context;
};

filemap_s* filemap_create_with_file(int in_descriptor, talvo_uint64 in_viewSize)
{
    const talvo_uint64 page = static_cast<talvo_uint64>(sysconf(_SC_PAGESIZE));
    // filemap_reserve rounds with in_viewSize - 1 as a bit mask, which works only for a power of
    // two.
    if ((in_viewSize < 2 * page) || (0 != (in_viewSize & (in_viewSize - 1))))
    {
        errno = EINVAL;
        return nullptr;
    }
    struct stat status;
    if (0 != fstat(in_descriptor, &status))
    {
        return nullptr;
    }
    const int descriptor = fcntl(in_descriptor, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0)
    {
        return nullptr;
    }
    filemap_s* const map = new (std::nothrow) filemap_s{descriptor, in_viewSize, static_cast<talvo_uint64>(status.st_size),
                                                        nullptr, nullptr};
    if (nullptr == map)
    {
        close(descriptor);
        // Set after close, which may change errno itself.
        errno = ENOMEM;
    }
    return map;
}

void filemap_destroy(filemap_s* in_map)
{
    if (nullptr != in_map)
    {
        close(in_map->descriptor);
        delete in_map;
    }
}

void filemap_set_grow(filemap_s* io_map, filemap_grow_fn in_grow, void* in_context)
{
    io_map->grow = in_grow;
    io_map->context = in_context;
}

int filemap_reserve(filemap_s* io_map, talvo_uint64 in_size)
{
    if (in_size <= io_map->fileSize)
    {
        return 0;
    }
    // Rounds up to whole views: with views of 65536 bytes, 70000 becomes 131072.
    const talvo_uint64 newSize = (in_size + io_map->viewSize - 1) & ~(io_map->viewSize - 1);
    if (nullptr != io_map->grow)
    {
        const int refused = io_map->grow(io_map->context, newSize);
        if (0 != refused)
        {
            return refused;
        }
    }
    // posix_fallocate returns its error instead of setting errno. On failure fileSize stays, so a
    // later call tries the same range again.
    const int failed = posix_fallocate(io_map->descriptor, static_cast<off_t>(io_map->fileSize),
                                       static_cast<off_t>(newSize - io_map->fileSize));
    if (0 != failed)
    {
        return failed;
    }
    io_map->fileSize = newSize;
    return 0;
}

int filemap_map(filemap_s* io_map, talvo_uint64 in_offset, talvo_uint64 in_length, filemap_view* out_view)
{
    *out_view = filemap_view{nullptr, 0, nullptr};
    const int failed = filemap_reserve(io_map, in_offset + in_length);
    if (0 != failed)
    {
        return failed;
    }
    const talvo_uint64 page = static_cast<talvo_uint64>(sysconf(_SC_PAGESIZE));
    // mmap takes only page-aligned offsets. With 4096-byte pages, offset 10000 maps from 8192 and
    // data points 1808 bytes in.
    const talvo_uint64 start = in_offset & ~(page - 1);
    const talvo_size_t length = static_cast<talvo_size_t>(in_offset + in_length - start);
    if (0 == length)
    {
        return 0;
    }
    void* const base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, io_map->descriptor, static_cast<off_t>(start));
    if (MAP_FAILED == base)
    {
        return errno;
    }
    *out_view = filemap_view{base, length, static_cast<unsigned char*>(base) + (in_offset - start)};
    return 0;
}

void filemap_unmap(filemap_view* io_view)
{
    if (nullptr != io_view->base)
    {
        munmap(io_view->base, io_view->length);
    }
    *io_view = filemap_view{nullptr, 0, nullptr};
}
}
