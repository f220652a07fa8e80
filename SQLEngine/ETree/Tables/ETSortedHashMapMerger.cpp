/*
 * Merges sorted runs through a heap of buffered readers, each holding one current row. Start fills
 * the heap and, while runs are left over, merges groups of them into new runs at the end of the
 * same file; only then can MoveToNextRow step through the groups and GetRow hand them out. Readers
 * and writer share one file position, so every buffer load sets m_isFileMoved and the writer seeks
 * back to the end before it appends. The heap and m_currentElement hold plain pointers to readers
 * that m_readers owns.
 */
#include "SQLEngine/ETree/Tables/ETSortedHashMapMerger.h"

#include "DSI/Memory/IMemoryContext.h"
#include "DSI/TemporaryTable/RowList.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Tables/ETHashMapRecords.h"
#include "SQLEngine/ETree/Tables/IHashMapEntryMerge.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/IFile.h"
#include "Tools/TalvoTrace.h"

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    constexpr talvo_uint32 MIN_RUN_BUFFER = 16384;
    constexpr talvo_uint32 ENTRIES_PER_RUN_BUFFER = 50;
    constexpr talvo_uint32 MIN_FAN_IN = 5;

    // Rounds up to a multiple of in_alignment, which must not be 0: 5 becomes 8 for an alignment
    // of 4, and 8 stays 8.
    talvo_uint64 AlignUp(talvo_uint64 in_position, talvo_uint64 in_alignment)
    {
        return (in_position + in_alignment - 1) / in_alignment * in_alignment;
    }

    [[noreturn]] void ThrowCorrupted(Support::IFile& in_file)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_HASHMAP_FILE_CORRUPTED), {in_file.GetName()}));
    }
}

ETSortedHashMapMerger::HeapElement::HeapElement(Support::IFile& in_file, ETSortedHashMapMerger& in_merger)
    : m_file(in_file),
      m_runPosition(0),
      m_runEnd(0),
      m_row(nullptr),
      m_hash(0),
      m_key(nullptr),
      m_keyLength(0),
      m_merger(in_merger),
      m_allocatedSize(0),
      m_bufferSize(0),
      m_readPosition(0),
      m_loadedLength(0),
      m_mapped(rowform_cols(in_merger.m_rowForm.Get()))
{
}

ETAllocator& ETSortedHashMapMerger::HeapElement::GetAllocator()
{
    return m_merger.m_allocator;
}

// Equal read and loaded positions mark the buffer as used up, so the next FetchNextRow loads from
// the new run.
void ETSortedHashMapMerger::HeapElement::SetRun(talvo_int64 in_start, talvo_int64 in_end)
{
    m_runPosition = in_start;
    m_runEnd = in_end;
    m_readPosition = 0;
    m_loadedLength = 0;
}

// Growing replaces the buffer and loses its records, so this must come before the run's first
// fetch. A smaller size keeps the allocation and only lowers the fill limit.
void ETSortedHashMapMerger::HeapElement::SetBufferSize(talvo_uint32 in_size)
{
    if (m_allocatedSize < in_size)
    {
        m_buffer.reset(new unsigned char[in_size]);
        m_allocatedSize = in_size;
    }
    m_bufferSize = in_size;
}

// The row and key pointers lead into the buffer, so they hold only until a later fetch reloads it.
// The key is the row's first column.
bool ETSortedHashMapMerger::HeapElement::FetchNextRow()
{
    if (m_readPosition >= m_loadedLength)
    {
        if (m_runPosition > m_runEnd)
        {
            ThrowCorrupted(m_file);
        }
        if (m_runPosition == m_runEnd)
        {
            return false;
        }
        LoadBuffer();
        if (0 == m_loadedLength)
        {
            ThrowCorrupted(m_file);
        }
    }
    // Repeats the placement arithmetic of PlaceRecord; the two must stay in step. With a row
    // alignment of 8, the first hash lies at 0 and its row at 8; if that row has 21 bytes, it ends
    // at 29, the next hash lies at 32 and its row at 40.
    const talvo_uint64 hashPosition = AlignUp(m_readPosition, 4);
    std::memcpy(&m_hash, m_buffer.get() + hashPosition, sizeof(m_hash));
    m_row = m_buffer.get() + AlignUp(hashPosition + 4, m_merger.m_rowAlignment);
    rowform_map(m_merger.m_rowForm.Get(), m_mapped.data(), m_row);
    m_key = static_cast<const unsigned char*>(m_mapped[0].ptr);
    m_keyLength = m_mapped[0].len;
    m_readPosition = static_cast<talvo_uint32>((m_row - m_buffer.get()) + rowform_leng(m_merger.m_rowForm.Get(), m_row));
    return true;
}

void ETSortedHashMapMerger::HeapElement::ReadFully(void* out_data, talvo_uint32 in_count)
{
    if ((0 != in_count) && !m_file.ReadFully(out_data, in_count))
    {
        ThrowCorrupted(m_file);
    }
}

bool ETSortedHashMapMerger::HeapElement::PlaceRecord(talvo_uint32 in_recordLength, talvo_uint32 in_rowLength,
                                                     talvo_uint32 in_hash, unsigned char*& out_row)
{
    // The record length counts the hash and the row but not its own 4 bytes. A length of 24 means
    // a 20-byte row and 28 bytes in the file.
    if (m_runPosition + 4 + static_cast<talvo_int64>(in_recordLength) > m_runEnd)
    {
        ThrowCorrupted(m_file);
    }
    const talvo_uint64 alignment = m_merger.m_rowAlignment;
    talvo_uint64 hashPosition = AlignUp(m_loadedLength, 4);
    talvo_uint64 end = AlignUp(hashPosition + 4, alignment) + in_rowLength;
    if (end > m_bufferSize)
    {
        if (0 != m_loadedLength)
        {
            // Read again at the next load.
            return false;
        }
        // Nothing is loaded yet, so the buffer can be replaced without losing a record. Doubling
        // leaves room for a following record of similar size: a record length of 40000 with
        // alignment 8 gives 80016 bytes.
        const talvo_uint64 size = std::max<talvo_uint64>(2 * (static_cast<talvo_uint64>(in_recordLength) + alignment), end);
        m_buffer.reset(new unsigned char[size]);
        m_allocatedSize = static_cast<talvo_uint32>(size);
        m_bufferSize = m_allocatedSize;
        hashPosition = 0;
    }
    std::memcpy(m_buffer.get() + hashPosition, &in_hash, sizeof(in_hash));
    out_row = m_buffer.get() + AlignUp(hashPosition + 4, alignment);
    m_loadedLength = static_cast<talvo_uint32>((out_row - m_buffer.get()) + in_rowLength);
    return true;
}

// The seek is needed at each load because other readers and the writer move the same file, and
// because the previous load may have stopped after reading the header of a record that did not
// fit.
void ETSortedHashMapMerger::HeapElement::StartLoad()
{
    m_merger.m_isFileMoved = true;
    m_file.Seek(m_runPosition, Support::IFile::DIRECTION_FROM_START);
    m_loadedLength = 0;
    m_readPosition = 0;
}

void ETSortedHashMapMerger::HeapElement::LoadBuffer()
{
    StartLoad();
    while (m_runPosition < m_runEnd)
    {
        talvo_uint32 header[2] = {0, 0};
        ReadFully(header, sizeof(header));
        // The length includes the 4-byte hash; anything less would wrap around in the unsigned
        // subtraction below.
        if (header[0] < 4)
        {
            ThrowCorrupted(m_file);
        }
        unsigned char* row = nullptr;
        if (!PlaceRecord(header[0], header[0] - 4, header[1], row))
        {
            break;
        }
        ReadFully(row, header[0] - 4);
        // Advances only once the whole record is in the buffer, so a record refused by PlaceRecord
        // is where the next load starts.
        m_runPosition += static_cast<talvo_int64>(header[0]) + 4;
    }
}

// Orders by hash, then key bytes, then length, so among equal hashes "ab" comes before "abc". The
// runs must have been written in this same order, or equal keys would not meet at the top of the
// heap.
bool ETSortedHashMapMerger::HeapElementComparator::operator()(const HeapElement* in_left, const HeapElement* in_right) const
{
    if (in_left->GetHash() != in_right->GetHash())
    {
        return in_right->GetHash() < in_left->GetHash();
    }
    const talvo_int64 shorter = std::min(in_left->GetKeyLength(), in_right->GetKeyLength());
    const int order = (shorter > 0) ? std::memcmp(in_left->GetKey(), in_right->GetKey(), static_cast<size_t>(shorter)) : 0;
    return (order > 0) || ((0 == order) && (in_right->GetKeyLength() < in_left->GetKeyLength()));
}

ETSortedHashMapMerger::ETSortedHashMapMerger(
    RowForm& in_rowForm, talvo_uint32 in_rowAlignment, talvo_uint32 in_entrySizeEstimate,
    const Runs& in_runs, IHashMapEntryMerge& in_entryMerger, Support::IFile& in_flushFile,
    talvo_uint32 in_memoryBudget, ETAllocator& in_allocator, const DSI::IMemoryContext& in_context)
    : m_rowForm(in_rowForm),
      m_file(in_flushFile),
      m_isFileMoved(false),
      m_rowAlignment(in_rowAlignment),
      m_entryMerger(in_entryMerger),
      m_currentElement(nullptr),
      m_currentValues(rowform_cols(in_rowForm.Get())),
      m_runs(in_runs),
      m_entrySizeEstimate(in_entrySizeEstimate),
      m_memoryBudget(in_memoryBudget),
      m_otherValues(rowform_cols(in_rowForm.Get())),
      m_allocator(in_allocator),
      m_context(in_context)
{
    TALVO_ASSERT_MSG(Support::IFile::ERROR_THROW_EXCEPTION == in_flushFile.GetErrorMode(),
                     "hashmap flush file should be opened with ERROR_THROW_EXCEPTION mode");
}

ETSortedHashMapMerger::~ETSortedHashMapMerger() {}

// With alignment 8 and an estimate of 100, 50 entries need 5400 bytes, so the minimum of 16384
// applies. A budget of 1000000 then allows 61 runs: 100 runs give a fan-in of 61 at 16384 bytes
// each, while 10 runs are all read at once with 100000 bytes each. A budget of 50000 would allow
// only 3 runs and is raised to 81920, so the given budget can be exceeded.
talvo_uint32 ETSortedHashMapMerger::GetRunsLimit(talvo_uint32& out_perRun)
{
    out_perRun = std::max(MIN_RUN_BUFFER, (m_rowAlignment + m_entrySizeEstimate) * ENTRIES_PER_RUN_BUFFER);
    if (m_memoryBudget / out_perRun < MIN_FAN_IN)
    {
        m_memoryBudget = MIN_FAN_IN * out_perRun;
        TALVO_TRACE(3, "memory required to merge hashmap chunks increased to [%d]", static_cast<int>(m_memoryBudget));
    }
    const talvo_uint32 fanIn = std::min(static_cast<talvo_uint32>(m_runs.size()), m_memoryBudget / out_perRun);
    if ((0 != fanIn) && (fanIn == m_runs.size()))
    {
        out_perRun = m_memoryBudget / fanIn;
    }
    return fanIn;
}

// Takes ownership of the readers in_makeReader returns. Without runs the fan-in is 0, the heap
// stays empty and the first MoveToNextRow gives false. When called from a constructor, virtual
// calls such as WriteMergedEntry reach that constructor's class, not one derived from it.
void ETSortedHashMapMerger::Start(const std::function<HeapElement*(talvo_uint32 in_fanIn)>& in_makeReader)
{
    talvo_uint32 perRun = 0;
    const talvo_uint32 fanIn = GetRunsLimit(perRun);
    for (talvo_uint32 i = 0; i < fanIn; ++i)
    {
        m_readers.emplace_back(in_makeReader(fanIn));
        m_readers.back()->SetBufferSize(perRun);
    }
    SetupHeapForNextMerge(fanIn, fanIn);
    if (!m_runs.empty())
    {
        InternalMerge(fanIn);
    }
}

void ETSortedHashMapMerger::Push(HeapElement* in_element)
{
    m_heap.push_back(in_element);
    std::push_heap(m_heap.begin(), m_heap.end(), HeapElementComparator());
}

ETSortedHashMapMerger::HeapElement* ETSortedHashMapMerger::Pop()
{
    std::pop_heap(m_heap.begin(), m_heap.end(), HeapElementComparator());
    HeapElement* const top = m_heap.back();
    m_heap.pop_back();
    return top;
}

// The current reader stays out of the heap between calls and is advanced only here, so the group's
// row remains in its buffer while the caller uses it. After the last group m_currentElement is
// null, so GetRow throws and further calls give false again.
bool ETSortedHashMapMerger::MoveToNextRow()
{
    if ((nullptr != m_currentElement) && m_currentElement->FetchNextRow())
    {
        Push(m_currentElement);
    }
    m_currentElement = nullptr;
    if (m_heap.empty())
    {
        return false;
    }
    m_currentElement = Pop();
    MergeTopHeapElements();
    return true;
}

// Leaves out_allocator as the caller set it.
void ETSortedHashMapMerger::GetRow(std::vector<val_s>& out_entry, ETAllocator*& /* out_allocator */)
{
    if (nullptr == m_currentElement)
    {
        SE_THROW_INVALID_OPR("GetRow");
    }
    out_entry = m_currentValues;
}

// Equal keys come off the heap one after another, so the first differing top ends the group. The
// current reader's own next record is not looked at: a run must hold a key once, or the repeat
// would come out as a separate group.
void ETSortedHashMapMerger::MergeTopHeapElements()
{
    HeapElement& current = *m_currentElement;
    rowform_map(m_rowForm.Get(), m_currentValues.data(), current.GetRow());
    while (!m_heap.empty())
    {
        HeapElement& top = *m_heap.front();
        if ((top.GetHash() != current.GetHash()) || (top.GetKeyLength() != current.GetKeyLength()) ||
            ((current.GetKeyLength() > 0) &&
             (0 != std::memcmp(top.GetKey(), current.GetKey(), static_cast<size_t>(current.GetKeyLength())))))
        {
            break;
        }
        rowform_map(m_rowForm.Get(), m_otherValues.data(), top.GetRow());
        // Must run before top is advanced, since fetching its next row may reload the buffer that
        // the other values were mapped from.
        m_entryMerger.MergeEntries(current.GetAllocator(), m_currentValues, top.GetAllocator(), m_otherValues,
                                   current.GetAllocator(), m_currentValues);
        Pop();
        if (top.FetchNextRow())
        {
            Push(&top);
        }
    }
}

// Each pass turns one heap of runs into a single run, so the number of runs falls by the fan-in
// less one. With 12 runs and a fan-in of 5, Start takes 5 and leaves 7; the first pass makes that
// 8, the second takes 5 of them and leaves 4, which are then read directly.
void ETSortedHashMapMerger::InternalMerge(talvo_uint32 in_fanIn)
{
    for (;;)
    {
        m_file.Seek(0, Support::IFile::DIRECTION_FROM_END);
        const talvo_int64 start = m_file.GetPosition();
        m_isFileMoved = false;
        while (!m_heap.empty())
        {
            // A pass writes every group of its runs before the first row comes.
            CheckAndThrowIfCanceled(m_context.IsCanceled());
            m_currentElement = Pop();
            MergeTopHeapElements();
            // The merged states go back into the reader's row, which has their packed size.
            const talvo_uint64 rowLength = rowform_leng(m_rowForm.Get(), m_currentElement->GetRow());
            // Merging must not change the packed size: the row is rewritten in place, and the next
            // loaded record may lie right behind it.
            TALVO_ASSERT(rowLength == rowform_size(m_rowForm.Get(), m_currentValues.data()));
            m_packed.resize(static_cast<size_t>(rowLength));
            // Packed into a separate buffer first, because the current values may still point into
            // the row that is about to be overwritten.
            rowform_put(m_rowForm.Get(), m_currentValues.data(), m_packed.data());
            std::memcpy(m_currentElement->GetRow(), m_packed.data(), m_packed.size());
            // Merging may have refilled a reader's buffer and left the file position inside an
            // older run, where a write would destroy records.
            if (m_isFileMoved)
            {
                m_file.Seek(0, Support::IFile::DIRECTION_FROM_END);
                m_isFileMoved = false;
            }
            WriteMergedEntry();
            // Only after the write, because the fetch replaces the reader's row and hash.
            if (m_currentElement->FetchNextRow())
            {
                Push(m_currentElement);
            }
        }
        if (m_isFileMoved)
        {
            m_file.Seek(0, Support::IFile::DIRECTION_FROM_END);
            m_isFileMoved = false;
        }
        // The position must be the file's end here, as it becomes the end of the new run. The run
        // joins at the back, so older runs are merged first.
        m_runs.emplace_back(start, m_file.GetPosition());
        if (m_runs.size() <= in_fanIn)
        {
            break;
        }
        SetupHeapForNextMerge(in_fanIn, in_fanIn);
    }
    // The same reader is about to enter the heap with a new run. Were it still current, the first
    // MoveToNextRow would skip its first row and push it a second time.
    m_currentElement = nullptr;
    SetupHeapForNextMerge(static_cast<talvo_uint32>(m_runs.size()), in_fanIn);
}

// Needs an empty heap, since dropping readers would leave its pointers dangling, and at least
// in_count runs and readers. Fewer runs than the fan-in share the whole budget: 4 runs on 100000
// bytes get 25000 each.
void ETSortedHashMapMerger::SetupHeapForNextMerge(talvo_uint32 in_count, talvo_uint32 in_fanIn)
{
    if (in_count < in_fanIn)
    {
        m_readers.resize(in_count);
        for (const std::unique_ptr<HeapElement>& reader : m_readers)
        {
            reader->SetBufferSize(m_memoryBudget / in_count);
        }
    }
    for (talvo_uint32 i = 0; i < in_count; ++i)
    {
        HeapElement* const reader = m_readers[i].get();
        reader->SetRun(m_runs[i].first, m_runs[i].second);
        if (reader->FetchNextRow())
        {
            Push(reader);
        }
    }
    // The readers keep their own copy of each run's bounds, so the entries can go; the runs' bytes
    // stay in the file.
    m_runs.erase(m_runs.begin(), m_runs.begin() + in_count);
}

// InternalMerge has already packed the merged values into this row. The hash needs no update, as
// entries are merged only when their hashes are equal.
void ETSortedHashMapMerger::WriteMergedEntry()
{
    const unsigned char* const row = m_currentElement->GetRow();
    WriteFixedLengthRecord(m_file, m_currentElement->GetHash(), row,
                           static_cast<talvo_uint32>(rowform_leng(m_rowForm.Get(), row)), m_record);
}
}
}
