/*
 * Merges sorted runs whose entries carry variable-length state data behind the row. Each reader
 * loads a batch of records, copies the state data into its own allocator and puts the resulting
 * handles into the mapped columns. A handle has meaning only in the allocator that made it, so
 * GetRow hands out the current reader's allocator and WriteMergedEntry writes the data through
 * that same one.
 */
#include "SQLEngine/ETree/Tables/ETSortedHashMapMergerVarLengthAggState.h"

#include "DSI/TemporaryTable/RowList.h"
#include "SQLEngine/ETree/Tables/ETHashMapRecords.h"

namespace Talvo
{
namespace SQLEngine
{
ETSortedHashMapMergerVarLengthAggState::HeapElementVarLengthAggState::HeapElementVarLengthAggState(
    Support::IFile& in_file, ETSortedHashMapMergerVarLengthAggState& in_merger,
    talvo_uint32 in_allocationLimit)
    : HeapElement(in_file, in_merger),
      m_varMerger(in_merger),
      m_isLimitReached(false),
      m_allocationLimit(in_allocationLimit)
{
    m_ownAllocator.SetAllocationListener(*this, m_allocationLimit);
}

ETAllocator& ETSortedHashMapMergerVarLengthAggState::HeapElementVarLengthAggState::GetAllocator()
{
    return m_ownAllocator;
}

talvo_uint64
ETSortedHashMapMergerVarLengthAggState::HeapElementVarLengthAggState::IncreaseAllocationLimit(
    talvo_uint64 /* in_requested */)
{
    // LoadBuffer looks at this flag only between records, so the record in progress is still
    // loaded completely.
    m_isLimitReached = true;
    return m_allocationLimit;
}

void ETSortedHashMapMergerVarLengthAggState::HeapElementVarLengthAggState::LoadBuffer()
{
    // The data of the entries loaded before is dropped with them.
    m_ownAllocator.SetAllocationListener(*this, m_allocationLimit);
    // A flag left over from the load before would end the loop without a single record.
    m_isLimitReached = false;
    StartLoad();
    while ((m_runPosition < m_runEnd) && !m_isLimitReached)
    {
        // header[0] counts the bytes after itself and header[2] is the row length. A 20-byte row
        // with one 8-byte state has header[0] = 8 + 20 + 4 + 8 = 40, and m_runPosition moves on by
        // 44.
        talvo_uint32 header[3] = {0, 0, 0};
        ReadFully(header, sizeof(header));
        unsigned char* row = nullptr;
        if (!PlaceRecord(header[0], header[2], header[1], row))
        {
            // m_runPosition has not moved yet, so the record that found no room still counts as
            // unread.
            break;
        }
        ReadFully(row, header[2]);
        rowform_map(m_varMerger.m_rowForm.Get(), m_mapped.data(), row);
        for (const talvo_uint32 column : m_varMerger.m_varLengthColumns)
        {
            talvo_uint32 length = 0;
            ReadFully(&length, sizeof(length));
            talvo_uint64 handle = 0;
            // The marker leaves the handle at 0, while a length of 0 still gets an allocation of
            // its own.
            if (VAR_STATE_NO_DATA != length)
            {
                handle = m_ownAllocator.Create(length);
                ReadFully(m_ownAllocator.GetAllocation(handle), length);
            }
            SetVarStateHandle(m_mapped[column], handle);
        }
        m_runPosition += static_cast<talvo_int64>(header[0]) + 4;
    }
}

ETSortedHashMapMergerVarLengthAggState::ETSortedHashMapMergerVarLengthAggState(
    RowForm& in_rowForm, talvo_uint32 in_rowAlignment, talvo_uint32 in_entrySizeEstimate,
    const Runs& in_runs, IHashMapEntryMerge& in_entryMerger, Support::IFile& in_flushFile,
    talvo_uint32 in_memoryBudget, talvo_uint32 in_varLengthBudget,
    const std::vector<talvo_uint32>& in_varLengthColumns, ETAllocator& in_allocator,
    const DSI::IMemoryContext& in_context)
    : ETSortedHashMapMerger(in_rowForm, in_rowAlignment, in_entrySizeEstimate, in_runs,
                            in_entryMerger, in_flushFile, in_memoryBudget, in_allocator,
                            in_context),
      m_varLengthColumns(in_varLengthColumns)
{
    // The readers share the variable-length budget evenly: 1000 bytes over 4 runs give each a
    // limit of 250.
    Start(
        [&](talvo_uint32 in_fanIn) -> HeapElement*
        { return new HeapElementVarLengthAggState(m_file, *this, in_varLengthBudget / in_fanIn); });
}

void ETSortedHashMapMergerVarLengthAggState::GetRow(std::vector<val_s>& out_entry,
                                                    ETAllocator*& out_allocator)
{
    ETSortedHashMapMerger::GetRow(out_entry, out_allocator);
    out_allocator = &m_currentElement->GetAllocator();
}

void ETSortedHashMapMergerVarLengthAggState::WriteMergedEntry()
{
    const unsigned char* const row = m_currentElement->GetRow();
    WriteVarLengthRecord(m_file, m_currentElement->GetHash(), row,
                         static_cast<talvo_uint32>(rowform_leng(m_rowForm.Get(), row)),
                         m_currentValues, m_varLengthColumns, m_currentElement->GetAllocator(),
                         m_record);
}
}  // namespace SQLEngine
}  // namespace Talvo
