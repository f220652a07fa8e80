/*
 * Keeps one packed row per distinct key in a growable byte buffer, reached through an
 * open-addressing vector of (hash, offset) slots. Insert merges into the row already held for a
 * key or appends a new one; when the buffer cannot grow, all rows go to a temporary file as one
 * run sorted by hash and key, and the table starts again empty. MoveToNextRow and GetRow then read
 * from the slots or, once a run exists, through a merger over the runs. Iterating rearranges the
 * slots, so lookups and inserts must be finished first, and Reset makes the table usable again.
 */
#include "SQLEngine/ETree/Tables/ETHashMap.h"

#include "DSI/Memory/IMemoryContext.h"
#include "DSI/TemporaryTable/FileFactory.h"
#include "DSI/TemporaryTable/RowList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Tables/ETHashMapRecords.h"
#include "SQLEngine/ETree/Tables/IHashMapEntryMerge.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/PlatformAbstraction/IFile.h"
#include "Tools/TalvoCityHash.h"
#include "Tools/TalvoTrace.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    constexpr talvo_size_t INITIAL_SLOT_COUNT = 8191;
    constexpr talvo_uint64 INITIAL_ROW_BUFFER_SIZE = 2097152;
    constexpr double ROW_BUFFER_MEMORY_FRACTION = 0.2;
    constexpr double MAX_LOAD_FACTOR = 0.75;

    constexpr talvo_uint64 MIN_ROW_BUFFER_SIZE = 65536;

    // 2 MiB, or an eighth of a smaller memory limit: the statement's other operators keep their
    // share (a hash join whose key is a grouped subquery holds two such stores beside its own).
    talvo_uint64 InitialRowBufferSize(const DSI::MemoryManager& in_memoryManager)
    {
        // A limit of 8 MiB gives 1 MiB, 16 MiB or more gives the full 2 MiB, and 256 KiB gives 32
        // KiB, which is raised to the 64 KiB minimum.
        return std::min(INITIAL_ROW_BUFFER_SIZE,
                        std::max(MIN_ROW_BUFFER_SIZE, in_memoryManager.GetMaximumMemorySize() / 8));
    }

    [[noreturn]] void ThrowInsufficientMemory()
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_HASHAGG_INSUFFICIENT_MEMORY)));
    }

    // Trial division up to the square root; it runs only when the slot vector is rebuilt, not for
    // each insert.
    bool IsPrime(talvo_uint64 in_value)
    {
        if (in_value < 2)
        {
            return false;
        }
        for (talvo_uint64 d = 2; d * d <= in_value; ++d)
        {
            if (0 == in_value % d)
            {
                return false;
            }
        }
        return true;
    }

    /// Whether the key in_left sorts before in_right: bytewise, a prefix first.
    bool KeyLess(const val_s& in_left, const val_s& in_right)
    {
        const talvo_int64 shorter = std::min(in_left.len, in_right.len);
        // memcmp is skipped when either key is empty, since an empty key's pointer need not be
        // valid; the lengths then decide.
        const int order = (shorter > 0) ? std::memcmp(in_left.ptr, in_right.ptr, static_cast<size_t>(shorter)) : 0;
        return (order < 0) || ((0 == order) && (in_left.len < in_right.len));
    }
}

// m_bytesUsed starts at 1 so that no entry ever gets offset 0, which marks a free slot. An
// alignment of 0 becomes 1 because Insert divides by it. m_reservedBytes is initialised from
// m_initialRowBufferSize, so that member must stay declared before it.
ETHashMap::ETHashMap(RowForm& in_rowForm, talvo_uint32 in_rowAlignment, Support::AutoPtr<IHashMapEntryMerge> in_entryMerger,
                     ETAllocator& in_allocator, const DSI::IMemoryContext& in_context, DSI::MemoryManager& in_memoryManager)
    : m_hashMapVec(INITIAL_SLOT_COUNT, Slot(0, 0)),
      m_hashMapVecElemCount(0),
      m_rowBufferSize(0),
      m_bytesUsed(1),
      m_isFlushed(false),
      m_entrySizeEstimate(0),
      m_rowForm(in_rowForm),
      m_currItrIndex(-1),
      m_rowAlignment((0 == in_rowAlignment) ? 1 : in_rowAlignment),
      m_entryMerger(std::move(in_entryMerger)),
      m_columnCount(rowform_cols(in_rowForm.Get())),
      m_allocator(in_allocator),
      m_context(in_context),
      m_memoryManager(in_memoryManager),
      m_token(in_memoryManager),
      m_initialRowBufferSize(InitialRowBufferSize(in_memoryManager)),
      m_reservedBytes(m_initialRowBufferSize)
{
    m_scratchStored.resize(m_columnCount);
    m_scratchNew.resize(m_columnCount);
    m_scratchKey.resize(m_columnCount);
    // The table's minimum: it waits for memory that other statements hold, as a reservation does.
    if (!m_memoryManager.AllocateBlockOrWait(m_context, m_token.Get(), m_reservedBytes))
    {
        ThrowInsufficientMemory();
    }
    m_rowBuffer.reset(new unsigned char[m_reservedBytes]);
    m_rowBufferSize = m_reservedBytes;
}

ETHashMap::~ETHashMap()
{
    // The merger reads the flush file; it goes first.
    m_merger.Clear();
}

// Linear probing from the hash's home slot. On a miss out_slot is the free slot where the key
// belongs, which Insert relies on. The loop ends only at a match or a free slot, so the table must
// never be full; MaintainLoadFactor sees to that.
bool ETHashMap::Find(const void* in_key, talvo_uint32 in_keyLength, talvo_uint32 in_hash, talvo_size_t& out_slot) const
{
    const talvo_size_t slotCount = m_hashMapVec.size();
    talvo_size_t slot = in_hash % slotCount;
    for (;;)
    {
        const Slot& candidate = m_hashMapVec[slot];
        if (0 == candidate.second)
        {
            out_slot = slot;
            return false;
        }
        // The stored hash filters out most rows before any is mapped; length and bytes still
        // decide, because different keys can share a hash.
        if (candidate.first == in_hash)
        {
            rowform_map(m_rowForm.Get(), m_scratchKey.data(), EntryAt(candidate));
            const val_s& key = m_scratchKey[0];
            if ((key.len == static_cast<talvo_int64>(in_keyLength)) &&
                ((0 == in_keyLength) || (0 == std::memcmp(key.ptr, in_key, in_keyLength))))
            {
                out_slot = slot;
                return true;
            }
        }
        slot = (slot + 1 == slotCount) ? 0 : slot + 1;
    }
}

// out_entry points into the row buffer, so it holds only until a later Insert moves or empties
// that buffer. After a flush a miss covers just the entries now in memory; an earlier run may
// still hold the key.
bool ETHashMap::Find(const void* in_key, talvo_uint32 in_keyLength, std::vector<val_s>& out_entry)
{
    const talvo_uint32 hash = CityHash32(static_cast<const unsigned char*>(in_key), in_keyLength);
    talvo_size_t slot = 0;
    if (!Find(in_key, in_keyLength, hash, slot))
    {
        return false;
    }
    TALVO_TRACE(4, "get entry offset [%d]", static_cast<int>(m_hashMapVec[slot].second));
    MapEntry(m_hashMapVec[slot], out_entry);
    return true;
}

void ETHashMap::MapEntry(const Slot& in_slot, std::vector<val_s>& out_entry) const
{
    out_entry.resize(m_columnCount);
    rowform_map(m_rowForm.Get(), out_entry.data(), EntryAt(in_slot));
}

void ETHashMap::Repack(const std::vector<val_s>& in_values, unsigned char* in_entry)
{
    // The values may point into the entry itself, so they are packed aside first.
    const talvo_uint64 size = rowform_leng(m_rowForm.Get(), in_entry);
    // The entry is overwritten in place and another may start right behind it, so the merged
    // values must pack to exactly the old size.
    TALVO_ASSERT(size == rowform_size(m_rowForm.Get(), in_values.data()));
    m_record.resize(static_cast<size_t>(size));
    rowform_put(m_rowForm.Get(), in_values.data(), m_record.data());
    std::memcpy(in_entry, m_record.data(), m_record.size());
}

// A present key is merged in place and needs no space. For a new key the order matters: making
// room may empty the table, growing the slots may move the target slot, and only then is the row
// written.
void ETHashMap::Insert(const void* in_key, talvo_uint32 in_keyLength, const std::vector<val_s>& in_values,
                       std::vector<val_s>& out_entry)
{
    TALVO_ASSERT(in_values.size() + 1 == m_columnCount);
    // Inserting after a flush is fine, but not once the merger exists, because the row buffer has
    // then been given up to it.
    TALVO_ASSERT(!m_isFlushed || (nullptr == m_merger.Get()));
    const talvo_uint32 hash = CityHash32(static_cast<const unsigned char*>(in_key), in_keyLength);
    talvo_size_t slot = 0;
    // Only descriptors are copied here; the bytes are read later by rowform_put. The key and
    // values must therefore not point into the row buffer, which may be replaced or restarted
    // before that.
    m_scratchNew[0] = val_s{in_key, static_cast<talvo_int64>(in_keyLength)};
    std::copy(in_values.begin(), in_values.end(), m_scratchNew.begin() + 1);
    if (Find(in_key, in_keyLength, hash, slot))
    {
        unsigned char* const entry = EntryAt(m_hashMapVec[slot]);
        rowform_map(m_rowForm.Get(), m_scratchStored.data(), entry);
        // The stored entry is both left input and output, so states can be updated directly in the
        // row buffer. Repack also covers a merger that repoints the descriptors instead.
        m_entryMerger->MergeEntries(m_scratchStored, m_scratchNew, m_scratchStored);
        Repack(m_scratchStored, entry);
        MapEntry(m_hashMapVec[slot], out_entry);
        return;
    }
    const talvo_uint64 size = rowform_size(m_rowForm.Get(), m_scratchNew.data());
    // Padding takes at most m_rowAlignment - 1 bytes, so adding the whole alignment is a
    // sufficient upper bound.
    if (!CheckRowBuffSpace(size + m_rowAlignment))
    {
        // Saved first because Flush sorts, and sorting shrinks the vector to its occupied slots.
        const talvo_size_t slotCount = m_hashMapVec.size();
        Flush();
        ResetInternal(slotCount);
        // Every slot is free after the reset, so the home slot can be taken without probing.
        slot = hash % slotCount;
        // The emptied buffer may still be too small for one entry: then it grows to hold it,
        // waiting for memory that other statements hold.
        if (!CheckRowBuffSpace(size + m_rowAlignment) && !GrowRowBufferOrWait(size + m_rowAlignment))
        {
            ThrowInsufficientMemory();
        }
    }
    if (MaintainLoadFactor())
    {
        // The rebuild moved the slots, so the position found earlier is stale; this lookup misses
        // again and yields the new free slot.
        Find(in_key, in_keyLength, hash, slot);
    }
    unsigned char* const start = m_rowBuffer.get();
    // The address is rounded up, not the offset. With alignment 8, a buffer starting on a multiple
    // of 8 and 21 bytes used, the row goes to offset 24; if it is 10 bytes long, m_bytesUsed
    // becomes 34.
    const talvo_uint64 offset =
        (reinterpret_cast<talvo_uintnative>(start) + m_bytesUsed + m_rowAlignment - 1) / m_rowAlignment * m_rowAlignment -
        reinterpret_cast<talvo_uintnative>(start);
    TALVO_TRACE(4, "address Unaligned [%p]  aligned [%p] length [%zu]", static_cast<void*>(start + m_bytesUsed),
                static_cast<void*>(start + offset), static_cast<size_t>(size));
    // The offset fits 32 bits because both ways of growing the buffer refuse sizes beyond that
    // range.
    m_hashMapVec[slot] = Slot(hash, static_cast<talvo_uint32>(offset));
    rowform_put(m_rowForm.Get(), m_scratchNew.data(), start + offset);
    m_bytesUsed = static_cast<talvo_uint32>(offset + size);
    ++m_hashMapVecElemCount;
    TALVO_TRACE(4, "Size hash map [%d]", static_cast<int>(m_hashMapVecElemCount));
    MapEntry(m_hashMapVec[slot], out_entry);
}

// Returns true when the slots were rebuilt, which invalidates slot positions but not row offsets.
// With 8191 slots the rebuild comes once 6144 entries are stored. The new count is the largest
// prime not above twice the old one less 1: 8191 gives 16381, and 16381 starts at 32761, which is
// 181 squared, and steps down to 32749.
bool ETHashMap::MaintainLoadFactor()
{
    const talvo_size_t oldCount = m_hashMapVec.size();
    if (static_cast<double>(m_hashMapVecElemCount) / static_cast<double>(oldCount) < MAX_LOAD_FACTOR)
    {
        return false;
    }
    talvo_size_t newCount = 2 * oldCount - 1;
    while (!IsPrime(newCount))
    {
        --newCount;
    }
    std::vector<Slot> rebuilt(newCount, Slot(0, 0));
    for (const Slot& slot : m_hashMapVec)
    {
        if (0 == slot.second)
        {
            continue;
        }
        // The stored hash is enough to place a slot again, and no keys are compared because the
        // entries are already distinct.
        talvo_size_t position = slot.first % newCount;
        while (0 != rebuilt[position].second)
        {
            position = (position + 1 == newCount) ? 0 : position + 1;
        }
        rebuilt[position] = slot;
    }
    m_hashMapVec.swap(rebuilt);
    TALVO_TRACE(3, "HashMap vec bumped up from [%zu] to [%zu], current elements size [%u]", static_cast<size_t>(oldCount),
                static_cast<size_t>(newCount), m_hashMapVecElemCount);
    return true;
}

// Tries to make room without waiting. False leaves the buffer and its reservation as they were,
// and Insert answers it by spilling.
bool ETHashMap::CheckRowBuffSpace(talvo_uint64 in_needed)
{
    const talvo_uint64 required = m_bytesUsed + in_needed;
    if (required <= m_rowBufferSize)
    {
        return true;
    }
    // Entry offsets are 32-bit.
    const talvo_uint64 limit = std::min<talvo_uint64>(
        std::numeric_limits<talvo_uint32>::max(),
        static_cast<talvo_uint64>(ROW_BUFFER_MEMORY_FRACTION * static_cast<double>(m_memoryManager.AvailableMemory())));
    // A size of 0 means the buffer was released; the doubling below would never end from there.
    if ((required > limit) || (0 == m_rowBufferSize))
    {
        return false;
    }
    talvo_uint64 newSize = m_rowBufferSize;
    while (newSize < required)
    {
        newSize *= 2;
    }
    // Doubling may overshoot the limit, so the size is cut back, though never below what is
    // required. With a 2 MiB buffer, slightly more than that required and a limit of 3 MiB, 4 MiB
    // is cut to about 2.67 MiB.
    while (newSize > limit)
    {
        newSize = std::max(required, static_cast<talvo_uint64>(static_cast<double>(newSize) / 1.5));
    }
    if (newSize == m_rowBufferSize)
    {
        return false;
    }
    const talvo_uint64 difference = newSize - m_rowBufferSize;
    if (!m_memoryManager.AllocateUnreservedBlock(m_context, m_token.Get(), difference))
    {
        return false;
    }
    return ResizeRowBuffer(newSize);
}

// Asks for exactly the required size instead of doubling. Insert calls it only after
// CheckRowBuffSpace has failed, so required exceeds the present size and the subtraction cannot
// wrap.
bool ETHashMap::GrowRowBufferOrWait(talvo_uint64 in_needed)
{
    const talvo_uint64 required = m_bytesUsed + in_needed;
    // Entry offsets are 32-bit.
    if ((0 == m_rowBufferSize) || (required > std::numeric_limits<talvo_uint32>::max()) ||
        !m_memoryManager.AllocateBlockOrWait(m_context, m_token.Get(), required - m_rowBufferSize))
    {
        return false;
    }
    return ResizeRowBuffer(required);
}

bool ETHashMap::ResizeRowBuffer(talvo_uint64 in_newSize)
{
    const talvo_uint64 difference = in_newSize - m_rowBufferSize;
    try
    {
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[in_newSize]);
        // Slots hold offsets, not pointers, so they stay valid after the copy; descriptors mapped
        // earlier do not.
        std::memcpy(buffer.get(), m_rowBuffer.get(), m_bytesUsed);
        m_rowBuffer.swap(buffer);
    }
    catch (const std::bad_alloc&)
    {
        TALVO_TRACE(1, "std::bad_alloc on alloc of %zu", static_cast<size_t>(in_newSize));
        // The old buffer is still in place, so returning the growth makes the reservation match it
        // again.
        m_memoryManager.ReleaseBlock(m_token.Get(), difference);
        return false;
    }
    m_rowBufferSize = in_newSize;
    m_reservedBytes = in_newSize;
    TALVO_TRACE(3, "ETHashMap::CheckRowBuffSpace() resized to %zu", static_cast<size_t>(in_newSize));
    return true;
}

// Only computes a size and reserves nothing. With current 100, increment 50 and a limit of 160,
// doubling gives 200, dividing by 1.5 gives 133, and the result is the needed 150. With a limit
// below 150 it stays 100.
talvo_uint64 ETHashMap::IncreaseWithinMemLimit(talvo_uint64 in_current, talvo_uint64 in_increment, double in_fraction)
{
    const talvo_uint64 total = in_current + in_increment;
    const double limit = in_fraction * static_cast<double>(m_memoryManager.AvailableMemory());
    if (limit < static_cast<double>(total))
    {
        return in_current;
    }
    talvo_uint64 grown = (0 == in_current) ? total : in_current;
    while (grown < total)
    {
        grown *= 2;
    }
    talvo_uint64 result = grown;
    while (static_cast<double>(grown) > limit)
    {
        grown = static_cast<talvo_uint64>(static_cast<double>(grown) / 1.5);
        result = std::max(grown, total);
    }
    return result;
}

// Leaves only occupied slots, ordered by hash and then key. Probing no longer works on that
// layout, so ResetInternal must follow before the next lookup.
void ETHashMap::Sort()
{
    // Occupied slots to the front, in slot order.
    talvo_size_t count = 0;
    for (const Slot& slot : m_hashMapVec)
    {
        if (0 != slot.second)
        {
            m_hashMapVec[count++] = slot;
        }
    }
    m_hashMapVec.resize(count);
    // A stable radix sort by hash over 11, 11 and 10 bits.
    std::vector<Slot> sorted(count);
    static const unsigned SHIFTS[3] = {0, 11, 22};
    // The lowest digit goes first, which works only because each pass keeps the order of equal
    // digits. Hash 0x00C00801, for example, has the digits 1, 1 and 3.
    for (const unsigned shift : SHIFTS)
    {
        std::vector<talvo_size_t> counts(2049, 0);
        for (const Slot& slot : m_hashMapVec)
        {
            // Counting one place higher makes counts[d] the first position of digit d after the
            // summing. For digits 0, 0 and 2, digit 0 starts at 0 and digit 2 at 2.
            ++counts[((slot.first >> shift) & 0x7FF) + 1];
        }
        for (talvo_size_t i = 1; i < counts.size(); ++i)
        {
            counts[i] += counts[i - 1];
        }
        for (const Slot& slot : m_hashMapVec)
        {
            sorted[counts[(slot.first >> shift) & 0x7FF]++] = slot;
        }
        m_hashMapVec.swap(sorted);
    }
    // Equal hashes in key order.
    std::vector<val_s> left(m_columnCount);
    std::vector<val_s> right(m_columnCount);
    // An insertion sort that moves slots only within a stretch of equal hashes, so the radix order
    // is kept and distinct hashes cost one comparison.
    for (talvo_size_t i = 1; i < count; ++i)
    {
        const Slot moving = m_hashMapVec[i];
        rowform_map(m_rowForm.Get(), left.data(), EntryAt(moving));
        talvo_size_t j = i;
        while ((j > 0) && (m_hashMapVec[j - 1].first == moving.first))
        {
            rowform_map(m_rowForm.Get(), right.data(), EntryAt(m_hashMapVec[j - 1]));
            if (!KeyLess(left[0], right[0]))
            {
                break;
            }
            m_hashMapVec[j] = m_hashMapVec[j - 1];
            --j;
        }
        m_hashMapVec[j] = moving;
    }
}

void ETHashMap::CheckCanceled() const
{
    if (m_context.IsCanceled())
    {
        TALVO_THROW(DSI::OperationCanceledException(Support::SQL_ENGINE_ERROR, L"OperationCanceled"));
    }
}

// The file is created lazily, so a table that fits in memory never needs one. An override of Flush
// must write its records between BeginFlush and EndFlush.
talvo_int64 ETHashMap::BeginFlush()
{
    if (nullptr == m_flushFile.Get())
    {
        m_flushFile = DSI::FileFactory::Create(nullptr, m_memoryManager);
        m_flushFile->SetErrorMode(Support::IFile::ERROR_THROW_EXCEPTION);
    }
    Sort();
    return m_flushFile->GetPosition();
}

void ETHashMap::EndFlush(talvo_int64 in_start)
{
    const talvo_int64 end = m_flushFile->GetPosition();
    m_runs.emplace_back(in_start, end);
    // The average record size of the first non-empty run: 4800 bytes for 100 entries give 48. The
    // entry count must still be intact here, so ResetInternal comes after EndFlush.
    if ((0 == m_entrySizeEstimate) && (0 != m_hashMapVecElemCount))
    {
        m_entrySizeEstimate = static_cast<talvo_uint64>(end - in_start) / m_hashMapVecElemCount;
    }
    m_isFlushed = true;
}

void ETHashMap::Flush()
{
    const talvo_int64 start = BeginFlush();
    // Sorting has removed the free slots, so each slot here refers to a row.
    for (const Slot& slot : m_hashMapVec)
    {
        CheckCanceled();
        const unsigned char* const entry = EntryAt(slot);
        WriteFixedLengthRecord(*m_flushFile, slot.first, entry,
                               static_cast<talvo_uint32>(rowform_leng(m_rowForm.Get(), entry)),
                               m_record);
    }
    EndFlush(start);
}

bool ETHashMap::MoveToNextRow()
{
    if (m_isFlushed)
    {
        if (nullptr == m_merger.Get())
        {
            // Entries still in memory become the last run so that the merger sees every group.
            // This must precede CreateHashmapMerger, whose implementations release the row buffer.
            if (0 != m_hashMapVecElemCount)
            {
                const talvo_size_t slotCount = m_hashMapVec.size();
                Flush();
                ResetInternal(slotCount);
            }
            m_merger = CreateHashmapMerger();
        }
        return m_merger->MoveToNextRow();
    }
    if (0 == m_hashMapVecElemCount)
    {
        return false;
    }
    // The first move packs the occupied slots to the front, in slot order rather than sorted. The
    // vector keeps its length, so Reset can reuse its size.
    if (-1 == m_currItrIndex)
    {
        talvo_size_t count = 0;
        for (Slot& slot : m_hashMapVec)
        {
            if (0 != slot.second)
            {
                m_hashMapVec[count++] = slot;
            }
        }
    }
    TALVO_TRACE(4, "Curr Index [%d], numElems [%d]", m_currItrIndex, static_cast<int>(m_hashMapVecElemCount));
    // The index stops on the last entry, so further calls keep returning false.
    if (static_cast<talvo_int64>(m_currItrIndex) + 1 >= static_cast<talvo_int64>(m_hashMapVecElemCount))
    {
        return false;
    }
    ++m_currItrIndex;
    return true;
}

void ETHashMap::GetRow(std::vector<val_s>& out_entry, ETAllocator*& out_allocator)
{
    if (m_isFlushed && (nullptr != m_merger.Get()))
    {
        m_merger->GetRow(out_entry, out_allocator);
        return;
    }
    if ((m_currItrIndex < 0) || (static_cast<talvo_uint32>(m_currItrIndex) >= m_hashMapVecElemCount))
    {
        SE_THROW_INVALID_OPR("GetRow");
    }
    // Rows read from memory leave out_allocator as the caller set it.
    MapEntry(m_hashMapVec[static_cast<size_t>(m_currItrIndex)], out_entry);
}

// Forgets the entries without touching the row bytes or the reservation. The slot count is a
// parameter because Sort may have shrunk the vector.
void ETHashMap::ResetInternal(talvo_size_t in_slotCount)
{
    m_hashMapVecElemCount = 0;
    m_bytesUsed = 1;
    m_currItrIndex = -1;
    m_hashMapVec.assign(in_slotCount, Slot(0, 0));
}

void ETHashMap::ReleaseRowBuffer()
{
    m_rowBuffer.reset();
    // Size 0 marks the buffer as released for CheckRowBuffSpace and Reset. m_reservedBytes is
    // kept, since the merger is given that amount and Reset needs it to know what to return.
    m_rowBufferSize = 0;
}

void ETHashMap::Reset()
{
    // A grown slot count is kept for the next use.
    ResetInternal(m_hashMapVec.size());
    if (nullptr != m_flushFile.Get())
    {
        m_flushFile->Clear();
    }
    m_runs.clear();
    m_merger.Clear();
    m_isFlushed = false;
    // A buffer that was never released keeps its grown size and reservation. Otherwise, with 8 MiB
    // reserved and a first size of 2 MiB, 6 MiB are given back.
    if (0 == m_rowBufferSize)
    {
        // The merger had the buffer's memory: the first buffer again, the rest of the
        // reservation given back.
        m_rowBuffer.reset(new unsigned char[m_initialRowBufferSize]);
        m_rowBufferSize = m_initialRowBufferSize;
        if (m_reservedBytes > m_initialRowBufferSize)
        {
            m_memoryManager.ReleaseBlock(m_token.Get(), m_reservedBytes - m_initialRowBufferSize);
        }
        m_reservedBytes = m_initialRowBufferSize;
    }
}
}
}
