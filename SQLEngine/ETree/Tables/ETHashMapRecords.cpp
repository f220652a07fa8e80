/*
 * Writes groups to the spill file as length-prefixed records, and gets or sets the handle kept
 * inside a variable-length state. Each record is put together in the caller's scratch vector and
 * written with one call, so the vector's capacity is reused. Integers keep the machine's own byte
 * order, so a reader must use the same.
 */
#include "SQLEngine/ETree/Tables/ETHashMapRecords.h"

#include "SQLEngine/ETree/Tables/ETAllocator.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    void Append(std::vector<unsigned char>& io_record, const void* in_data, talvo_size_t in_count)
    {
        const unsigned char* const bytes = static_cast<const unsigned char*>(in_data);
        io_record.insert(io_record.end(), bytes, bytes + in_count);
    }

    void AppendUInt32(std::vector<unsigned char>& io_record, talvo_uint32 in_value)
    {
        Append(io_record, &in_value, sizeof(in_value));
    }

    void WriteAll(Support::IFile& in_file, const std::vector<unsigned char>& in_record)
    {
        in_file.Write(in_record.data(), static_cast<talvo_int64>(in_record.size()));
    }
}

talvo_uint64 GetVarStateHandle(const val_s& in_state)
{
    TALVO_ASSERT(in_state.len >= static_cast<talvo_int64>(VAR_STATE_SIZE));
    talvo_uint64 handle = 0;
    // Copied bytewise because the state may lie unaligned in the packed row.
    std::memcpy(&handle, static_cast<const unsigned char*>(in_state.ptr) + VAR_STATE_HANDLE_OFFSET, sizeof(handle));
    return handle;
}

void SetVarStateHandle(const val_s& in_state, talvo_uint64 in_handle)
{
    TALVO_ASSERT(in_state.len >= static_cast<talvo_int64>(VAR_STATE_SIZE));
    // The state lies in a row the caller owns; the descriptor only maps it.
    std::memcpy(static_cast<unsigned char*>(const_cast<void*>(in_state.ptr)) + VAR_STATE_HANDLE_OFFSET, &in_handle,
                sizeof(in_handle));
}

void WriteFixedLengthRecord(Support::IFile& in_file, talvo_uint32 in_hash, const void* in_row,
                            talvo_uint32 in_rowLength, std::vector<unsigned char>& io_scratch)
{
    io_scratch.clear();
    // The length covers the hash and the row but not itself: a 40-byte row stores 44 and takes 48
    // bytes in the file.
    AppendUInt32(io_scratch, in_rowLength + 4);
    AppendUInt32(io_scratch, in_hash);
    Append(io_scratch, in_row, in_rowLength);
    WriteAll(in_file, io_scratch);
}

void WriteVarLengthRecord(Support::IFile& in_file, talvo_uint32 in_hash, const void* in_row,
                          talvo_uint32 in_rowLength, const std::vector<val_s>& in_entry,
                          const std::vector<talvo_uint32>& in_varLengthColumns,
                          ETAllocator& in_allocator, std::vector<unsigned char>& io_scratch)
{
    io_scratch.clear();
    // Holds the place of the record length, which is known only after the states have been
    // appended.
    AppendUInt32(io_scratch, 0);
    AppendUInt32(io_scratch, in_hash);
    // Stored separately here because state data follows the row, and the total alone would not
    // show where the row ends.
    AppendUInt32(io_scratch, in_rowLength);
    Append(io_scratch, in_row, in_rowLength);
    for (const talvo_uint32 column : in_varLengthColumns)
    {
        const val_s& state = in_entry[column];
        const talvo_uint64 handle = GetVarStateHandle(state);
        if (0 == handle)
        {
            // Every input of the group was NULL: nothing to write, and a reader restores handle 0.
            AppendUInt32(io_scratch, VAR_STATE_NO_DATA);
            continue;
        }
        talvo_uint32 length = 0;
        // The state's own length may be smaller than its allocation; only that many bytes are
        // written.
        std::memcpy(&length, static_cast<const unsigned char*>(state.ptr) + VAR_STATE_LENGTH_OFFSET, sizeof(length));
        TALVO_ASSERT(length <= in_allocator.GetAllocationSize(handle));
        AppendUInt32(io_scratch, length);
        Append(io_scratch, in_allocator.GetAllocation(handle), length);
    }
    // The record length counts the bytes that follow it.
    const talvo_uint32 recordLength = static_cast<talvo_uint32>(io_scratch.size() - 4);
    std::memcpy(io_scratch.data(), &recordLength, sizeof(recordLength));
    WriteAll(in_file, io_scratch);
}
}
}
