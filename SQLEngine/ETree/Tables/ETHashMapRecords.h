#pragma once
// The records of the hash-aggregation flush file, shared by the store and the merger of its runs.

#include "Tools/TalvoVal.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class IFile;
}
namespace SQLEngine
{
    class ETAllocator;

    /// A variable-length state: the allocation handle (0 = no data), then the data length.
    constexpr talvo_uint32 VAR_STATE_HANDLE_OFFSET = 0;
    constexpr talvo_uint32 VAR_STATE_LENGTH_OFFSET = 8;
    constexpr talvo_uint32 VAR_STATE_SIZE = 12;

    /// The data length a record gives a state without data (handle 0).
    constexpr talvo_uint32 VAR_STATE_NO_DATA = 0xFFFFFFFFu;

    talvo_uint64 GetVarStateHandle(const val_s& in_state);

    void SetVarStateHandle(const val_s& in_state, talvo_uint64 in_handle);

    /// Record length (row + 4), hash, row.
    void WriteFixedLengthRecord(Support::IFile& in_file, talvo_uint32 in_hash, const void* in_row,
                                talvo_uint32 in_rowLength, std::vector<unsigned char>& io_scratch);

    /// Record length, hash, row length, row, then per variable-length column of in_entry (the
    /// row mapped) its data length and bytes from in_allocator.
    void WriteVarLengthRecord(Support::IFile& in_file, talvo_uint32 in_hash, const void* in_row,
                              talvo_uint32 in_rowLength, const std::vector<val_s>& in_entry,
                              const std::vector<talvo_uint32>& in_varLengthColumns,
                              ETAllocator& in_allocator, std::vector<unsigned char>& io_scratch);
}
}
