#pragma once
// Maps parts of an open file into memory, growing the file by whole views first.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
    struct filemap_s;

    /// A mapped range; filemap_unmap releases it.
    struct filemap_view
    {
        void* base;
        talvo_size_t length;
        /// The range's first byte within the mapping.
        unsigned char* data;
    };

    /// Called before the file grows to in_newSize bytes (a limit's accounting, say); 0 lets it
    /// grow, else an errno value that the growth fails with.
    typedef int (*filemap_grow_fn)(void* in_context, talvo_uint64 in_newSize);

    /// A map over a duplicate of in_descriptor (the caller keeps its own) growing by
    /// in_viewSize bytes, a power of two of at least two pages; null with errno on failure.
    filemap_s* filemap_create_with_file(int in_descriptor, talvo_uint64 in_viewSize);

    /// Closes the duplicate descriptor and frees the map; views must be unmapped first.
    void filemap_destroy(filemap_s* in_map);

    void filemap_set_grow(filemap_s* io_map, filemap_grow_fn in_grow, void* in_context);

    /// Makes the file hold at least in_size bytes, allocated on disk: the growth hook agrees,
    /// then posix_fallocate, so that stores into a mapping never meet a full disk. 0 or errno.
    int filemap_reserve(filemap_s* io_map, talvo_uint64 in_size);

    /// Reserves and maps in_length bytes from in_offset, read-write; 0 or errno.
    int filemap_map(filemap_s* io_map, talvo_uint64 in_offset, talvo_uint64 in_length, filemap_view* out_view);

    void filemap_unmap(filemap_view* io_view);
}
