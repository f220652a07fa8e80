#pragma once
// The C tools' byte buffer (BUF) and Buf, its form over a malloca block: a scratch block that
// comes from the caller's stack frame when small and from the heap otherwise, marked in the 16
// bytes before the payload so that buf_exit knows whether to free it.

#include "Tools/TalvoTypes.h"

#include <alloca.h>

namespace Talvo
{
    /// The storage is a malloca block, not a heap allocation of the buffer's own.
    constexpr talvo_uint32 _BUF_STACK = 2;
    /// The size was fixed when the buffer was mapped and may not grow.
    constexpr talvo_uint32 _BUF_FIXED_SIZE = 1;

    constexpr char _malloca_heap_marker = 'M';
    constexpr char _malloca_stack_marker = 'A';
    constexpr char _malloca_released_marker = 'Z';
    /// Bytes before the payload of a malloca block; the first holds the marker.
    constexpr talvo_size_t MALLOCA_HEADER_SIZE = 16;
    /// Blocks (payload and header) up to this size are taken from the stack.
    constexpr talvo_size_t MALLOCA_STACK_LIMIT = 1024;

    struct BUF
    {
        unsigned char* m_data;
        talvo_uint64 m_capacity;
        talvo_uint32 flag;
        talvo_uint64 m_start;
        talvo_uint64 m_length;
    };

    constexpr BUF BUF_INIT = { nullptr, 0, 0, 0, 0 };

    /// Releases a BUF (a malloca block as its marker says, a heap allocation of its own unless
    /// its size was fixed) and zeroes it; errno is kept. A second call does nothing.
    void buf_exit(BUF* io_buf);

    /// Makes room for in_count more bytes after the used ones: drops the consumed front first,
    /// then grows to the next power of two (at least 8). A malloca block moves to the heap; a
    /// fixed-size buffer throws std::runtime_error.
    void _buf_fit(BUF* io_buf, talvo_uint64 in_count);

    /// The marker of a malloca block's payload; any other value than 'A' or 'M' ends the process.
    char _getMallocaType(const void* in_payload);

    /// Marks a block the caller took from its stack (at least MALLOCA_HEADER_SIZE bytes before
    /// the payload) and returns the payload.
    void* _talvo_malloca_stack(void* in_block);

    /// A heap block for a payload of in_size bytes, marked; throws std::bad_alloc when none.
    void* _talvo_malloca_heap(talvo_size_t in_size);

    class Buf
    {
    public:
        /// Selects the constructor that adopts a malloca block.
        struct WasMallocaD
        {
        };

        /// Adopts the payload of a malloca block of in_size bytes; a null payload or a block
        /// without a live marker ends the process.
        Buf(void* in_allocatedBuffer, talvo_uint64 in_size, WasMallocaD);

        BUF* Get() { return &m_buf; }

    private:
        BUF m_buf;
    };
}

/// A scratch block of in_size payload bytes: from the stack frame of the caller when the
/// block with its header fits MALLOCA_STACK_LIMIT bytes, else from the heap. Release it with
/// buf_exit (through a Buf) before the frame ends.
#define TALVO_MALLOCA(in_size)                                                                                  \
    (((in_size) + ::Talvo::MALLOCA_HEADER_SIZE > ::Talvo::MALLOCA_STACK_LIMIT)                                  \
         ? ::Talvo::_talvo_malloca_heap(in_size)                                                                \
         : ::Talvo::_talvo_malloca_stack(alloca(((in_size) + ::Talvo::MALLOCA_HEADER_SIZE + 15) & ~static_cast<talvo_size_t>(15))))

using Talvo::Buf;
using Talvo::BUF;
using Talvo::BUF_INIT;
using Talvo::buf_exit;
