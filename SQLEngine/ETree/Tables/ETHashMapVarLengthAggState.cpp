/*
 * Keeps the groups of a hash aggregation whose rows hold only handles and lengths, while the
 * variable-length bytes sit in a shared allocator. The store registers itself as the allocator's
 * listener. When the allocator asks for more room, IncreaseAllocationLimit either reserves it or
 * marks a flush as needed, and the next TriggerFlush then writes the groups to a run and starts
 * again empty. Once the groups are to be merged, CreateHashmapMerger hands the runs, the flush
 * file and the allocator to a merger, and Reset takes the allocator back under the limit.
 */
#include "SQLEngine/ETree/Tables/ETHashMapVarLengthAggState.h"

#include "DSI/TemporaryTable/RowList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Tables/ETAllocator.h"
#include "SQLEngine/ETree/Tables/ETHashMapRecords.h"
#include "SQLEngine/ETree/Tables/ETSortedHashMapMergerVarLengthAggState.h"
#include "Support/PlatformAbstraction/IFile.h"
#include "Tools/TalvoTrace.h"

#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
constexpr talvo_uint64 INITIAL_ALLOCATION_LIMIT = 1048576;
// The floor wins for small memory limits: a maximum of 512 KiB gives 32 KiB as its sixteenth, but
// the limit starts at 64 KiB. A maximum of 8 MiB gives 512 KiB, and from 16 MiB on it is 1 MiB.
constexpr talvo_uint64 MIN_ALLOCATION_LIMIT = 65536;
constexpr double ALLOCATION_MEMORY_FRACTION = 0.1;
}  // namespace

ETHashMapVarLengthAggState::ETHashMapVarLengthAggState(
    RowForm& in_rowForm, talvo_uint32 in_rowAlignment,
    const std::vector<talvo_uint32>& in_varLengthColumns,
    Support::AutoPtr<IHashMapEntryMerge> in_entryMerger, ETAllocator& in_allocator,
    const DSI::IMemoryContext& in_context, DSI::MemoryManager& in_memoryManager)
    : ETHashMap(in_rowForm, in_rowAlignment, std::move(in_entryMerger), in_allocator, in_context,
                in_memoryManager),
      m_varLengthColumns(in_varLengthColumns),
      m_isFlushNeeded(false),
      m_allocationToken(in_memoryManager),
      // 1 MiB, or a sixteenth of a smaller memory limit, as the row buffer is sized.
      m_allocationLimit(std::min(INITIAL_ALLOCATION_LIMIT,
                                 std::max(MIN_ALLOCATION_LIMIT, in_memoryManager.GetMaximumMemorySize() / 16)))
{
    // The memory is reserved before the allocator hears of the limit, so the allocator is not told
    // of room that the memory manager has not granted.
    if (!m_memoryManager.AllocateBlockOrWait(m_context, m_allocationToken.Get(), m_allocationLimit))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_HASHAGG_INSUFFICIENT_MEMORY)));
    }
    m_allocator.SetAllocationListener(*this, m_allocationLimit);
}

ETHashMapVarLengthAggState::~ETHashMapVarLengthAggState()
{
    // The merger was given m_varLengthColumns, which is destroyed before the members of the base
    // class, so the merger has to go first.
    m_merger.Clear();
}

// Returning the old limit is the refusal. The flush itself is left to TriggerFlush, because this
// call comes from the allocator while a row may still be half folded in.
talvo_uint64 ETHashMapVarLengthAggState::IncreaseAllocationLimit(talvo_uint64 in_requested)
{
    const talvo_uint64 increased =
        IncreaseWithinMemLimit(m_allocationLimit, in_requested, ALLOCATION_MEMORY_FRACTION);
    if (increased > m_allocationLimit)
    {
        // Only the difference is reserved, since the token already covers the old limit: growing
        // from 1 MiB to 1.5 MiB asks for 0.5 MiB.
        if (!m_memoryManager.AllocateUnreservedBlock(m_context, m_allocationToken.Get(),
                                                     increased - m_allocationLimit))
        {
            m_isFlushNeeded = true;
            return m_allocationLimit;
        }
        m_allocationLimit = increased;
        return m_allocationLimit;
    }
    m_isFlushNeeded = true;
    return m_allocationLimit;
}

void ETHashMapVarLengthAggState::TriggerFlush()
{
    if (!m_isFlushNeeded)
    {
        return;
    }
    TALVO_TRACE(3, "VAR flush ElementCount: %u, buffer size: %llu", m_hashMapVecElemCount,
                static_cast<unsigned long long>(m_rowBufferSize));
    // Taken before the flush, so that the emptied table is set up with the slot count it had.
    const talvo_size_t slotCount = m_hashMapVec.size();
    Flush();
    ResetInternal(slotCount);
    m_isFlushNeeded = false;
    // The data is in the run now.
    m_allocator.SetAllocationListener(*this, m_allocationLimit);
}

void ETHashMapVarLengthAggState::Flush()
{
    const talvo_int64 start = BeginFlush();
    std::vector<val_s>& entry = m_scratchStored;
    for (const Slot& slot : m_hashMapVec)
    {
        CheckCanceled();
        const unsigned char* const row = EntryAt(slot);
        // The row holds just the handle and length of each variable-length state. Mapping it gives
        // the writer the cells through which it fetches the bytes, so m_allocator must keep its
        // data until the loop is done.
        rowform_map(m_rowForm.Get(), entry.data(), row);
        WriteVarLengthRecord(*m_flushFile, slot.first, row,
                             static_cast<talvo_uint32>(rowform_leng(m_rowForm.Get(), row)), entry,
                             m_varLengthColumns, m_allocator, m_record);
    }
    EndFlush(start);
    // Cleared here as well, so that a flush started by other means than TriggerFlush also settles
    // a pending request.
    m_isFlushNeeded = false;
}

void ETHashMapVarLengthAggState::GetRow(std::vector<val_s>& out_entry, ETAllocator*& out_allocator)
{
    ETHashMap::GetRow(out_entry, out_allocator);
    // Without a flush the handles in the row belong to this store's allocator. After one, the
    // allocator chosen by the base call stands.
    if (!m_isFlushed)
    {
        out_allocator = &m_allocator;
    }
}

void ETHashMapVarLengthAggState::Reset()
{
    ETHashMap::Reset();
    m_isFlushNeeded = false;
    // The merger, if any, had the allocator without a limit; the groups' data goes.
    m_allocator.SetAllocationListener(*this, m_allocationLimit);
}

Support::AutoPtr<ETSortedHashMapMerger> ETHashMapVarLengthAggState::CreateHashmapMerger()
{
    ReleaseRowBuffer();
    // A limit of 0 lifts the bound for the merge. Reset and TriggerFlush set m_allocationLimit
    // again.
    m_allocator.SetAllocationListener(*this, 0);
    return Support::AutoPtr<ETSortedHashMapMerger>(new ETSortedHashMapMergerVarLengthAggState(
        m_rowForm, static_cast<talvo_uint32>(m_rowAlignment),
        static_cast<talvo_uint32>(m_entrySizeEstimate), m_runs, *m_entryMerger, *m_flushFile,
        static_cast<talvo_uint32>(m_reservedBytes), static_cast<talvo_uint32>(m_allocationLimit),
        m_varLengthColumns, m_allocator, m_context));
}
}  // namespace SQLEngine
}  // namespace Talvo
