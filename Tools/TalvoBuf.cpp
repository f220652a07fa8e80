/*
 * Manages byte buffers whose storage is a heap allocation, a marked malloca block or mapped memory
 * of fixed size, and the flags of a BUF decide how that storage is grown and released. A malloca
 * block carries its marker in the header before the payload; the two allocation functions write
 * it, and ReleaseMalloca reads it to decide about freeing. _buf_fit moves a malloca block to the
 * heap when it must grow and clears the flag, after which buf_exit treats the storage as an
 * ordinary allocation.
 */
#include "Tools/TalvoBuf.h"

#include "Tools/TalvoTrace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace Talvo
{
namespace
{
    unsigned char* BlockOf(const void* in_payload)
    {
        return static_cast<unsigned char*>(const_cast<void*>(in_payload)) - MALLOCA_HEADER_SIZE;
    }

    /// Gives a malloca block back as its marker says and marks it released.
    void ReleaseMalloca(void* in_payload)
    {
        // Read before the released marker goes in, which _getMallocaType would reject. A stack
        // block is only marked, as its memory goes with the caller's frame.
        const char type = _getMallocaType(in_payload);
        unsigned char* block = BlockOf(in_payload);
        block[0] = static_cast<unsigned char>(_malloca_released_marker);
        if (_malloca_heap_marker == type)
        {
            std::free(block);
        }
    }
}

    char _getMallocaType(const void* in_payload)
    {
        const char type = static_cast<char>(BlockOf(in_payload)[0]);
        TALVO_TASSERT((_malloca_heap_marker == type) || (_malloca_stack_marker == type));
        return type;
    }

    void* _talvo_malloca_stack(void* in_block)
    {
        unsigned char* block = static_cast<unsigned char*>(in_block);
        block[0] = static_cast<unsigned char>(_malloca_stack_marker);
        return block + MALLOCA_HEADER_SIZE;
    }

    void* _talvo_malloca_heap(talvo_size_t in_size)
    {
        unsigned char* block = static_cast<unsigned char*>(std::malloc(in_size + MALLOCA_HEADER_SIZE));
        if (nullptr == block)
        {
            TALVO_TRACE(1, "Throwing: %s", "std::bad_alloc()");
            throw std::bad_alloc();
        }
        block[0] = static_cast<unsigned char>(_malloca_heap_marker);
        return block + MALLOCA_HEADER_SIZE;
    }

    void buf_exit(BUF* io_buf)
    {
        // Cleaning up on an error path must not replace the error the caller is about to report.
        const int savedErrno = errno;
        if (nullptr != io_buf)
        {
            // Fixed-size storage belongs to whoever mapped it: neither branch below frees it, and
            // the buffer just forgets it.
            const bool fixed = (0 != (io_buf->flag & _BUF_FIXED_SIZE));
            if (!fixed && (0 != (io_buf->flag & _BUF_STACK)))
            {
                if (nullptr != io_buf->m_data)
                {
                    ReleaseMalloca(io_buf->m_data);
                }
            }
            else if (!fixed)
            {
                std::free(io_buf->m_data);
            }
            *io_buf = BUF_INIT;
        }
        errno = savedErrno;
    }

    void _buf_fit(BUF* io_buf, talvo_uint64 in_count)
    {
        // m_length is the end of the used bytes counted from m_data, the consumed front included,
        // and must not exceed m_capacity or the difference wraps.
        if (io_buf->m_capacity - io_buf->m_length >= in_count)
        {
            return;
        }
        // The consumed front is dropped before anything grows.
        if (0 != io_buf->m_start)
        {
            // The ranges may overlap, hence memmove. With start 6, length 10, capacity 16 and 8
            // bytes wanted, the 4 live bytes move to the front and 12 are free, so nothing is
            // allocated.
            std::memmove(io_buf->m_data, io_buf->m_data + io_buf->m_start, io_buf->m_length - io_buf->m_start);
            io_buf->m_length -= io_buf->m_start;
            io_buf->m_start = 0;
            if (io_buf->m_capacity - io_buf->m_length >= in_count)
            {
                return;
            }
        }
        // Tested only now, so a fixed-size buffer can still gain room from its consumed front.
        if (0 != (io_buf->flag & _BUF_FIXED_SIZE))
        {
            throw std::runtime_error("Talvo::_buf_fit(): Cannot grow as size unalterable due to being set by buf_map*()");
        }
        const talvo_uint64 needed = io_buf->m_length + in_count;
        talvo_uint64 capacity = 8;
        while (capacity < needed)
        {
            capacity *= 2;
        }
        if (0 != (io_buf->flag & _BUF_STACK))
        {
            // A malloca payload is not the start of a heap allocation and cannot go to realloc.
            // The bytes are copied before the old block is released.
            unsigned char* data = static_cast<unsigned char*>(std::malloc(capacity));
            if (nullptr == data)
            {
                throw std::bad_alloc();
            }
            if (0 != io_buf->m_length)
            {
                std::memcpy(data, io_buf->m_data, io_buf->m_length);
            }
            ReleaseMalloca(io_buf->m_data);
            io_buf->m_data = data;
            io_buf->flag &= ~_BUF_STACK;
        }
        else
        {
            // Held in a local first: when realloc fails, the old block is still valid and still
            // owned by the buffer.
            unsigned char* data = static_cast<unsigned char*>(std::realloc(io_buf->m_data, capacity));
            if (nullptr == data)
            {
                throw std::bad_alloc();
            }
            io_buf->m_data = data;
        }
        io_buf->m_capacity = capacity;
    }

    Buf::Buf(void* in_allocatedBuffer, talvo_uint64 in_size, WasMallocaD) : m_buf(BUF_INIT)
    {
        TALVO_TASSERT(in_allocatedBuffer);
        // Called for its marker check alone; the type is looked up again on release.
        _getMallocaType(in_allocatedBuffer);
        m_buf.m_data = static_cast<unsigned char*>(in_allocatedBuffer);
        // Counts the payload without its header. m_length stays 0, so the buffer starts empty
        // whatever the block holds. Buf declares no destructor, so the block is held until
        // buf_exit is called on Get().
        m_buf.m_capacity = in_size;
        m_buf.flag = _BUF_STACK;
    }
}
