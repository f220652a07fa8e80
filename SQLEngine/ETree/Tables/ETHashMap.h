#pragma once
// Groups of a hash aggregation in an open-addressing table over packed rows, spilled as sorted runs.

#include "DSI/Memory/MemoryManager.h"
#include "SQLEngine/ETree/Tables/ETSortedHashMapMerger.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoVal.h"

#include <memory>
#include <utility>
#include <vector>

namespace Talvo
{
class RowForm;
namespace DSI
{
    class IMemoryContext;
}
namespace Support
{
    class IFile;
}
namespace SQLEngine
{
    class ETAllocator;
    class IHashMapEntryMerge;

    /// An entry is a row of the row form: column 0 the group key's bytes, the others its states.
    /// When the row buffer cannot grow within the memory limits the entries are sorted by (hash,
    /// key) and appended to the flush file as a run; after a flush the groups are read back
    /// through a merger of the runs, in ascending (hash, key) order.
    class ETHashMap
    {
    public:
        /// Reserves the first row buffer, waiting for memory that other statements hold; a
        /// refusal raises "HashAggInsufficientMemory".
        ETHashMap(RowForm& in_rowForm, talvo_uint32 in_rowAlignment, Support::AutoPtr<IHashMapEntryMerge> in_entryMerger,
                  ETAllocator& in_allocator, const DSI::IMemoryContext& in_context,
                  DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        virtual ~ETHashMap();

        ETHashMap(const ETHashMap&) = delete;
        ETHashMap& operator=(const ETHashMap&) = delete;

        /// On true, out_entry maps the stored entry.
        bool Find(const void* in_key, talvo_uint32 in_keyLength, std::vector<val_s>& out_entry);

        /// in_values holds columns 1 .. n-1. A present key is merged with them; out_entry maps
        /// the stored entry afterwards. An entry that does not fit even an emptied row buffer
        /// raises "HashAggInsufficientMemory".
        void Insert(const void* in_key, talvo_uint32 in_keyLength, const std::vector<val_s>& in_values,
                    std::vector<val_s>& out_entry);

        /// After the first move no more entries may be inserted until Reset.
        bool MoveToNextRow();

        /// The current group; out_allocator is set to the owner of its variable-length data,
        /// where there is one.
        virtual void GetRow(std::vector<val_s>& out_entry, ETAllocator*& out_allocator);

        virtual void Reset();

        /// A run has been written since the last Reset.
        bool IsFlushed() const { return m_isFlushed; }

    protected:
        typedef std::pair<talvo_uint32, talvo_uint32> Slot;

        /// Writes the entries as one sorted run.
        virtual void Flush();

        virtual Support::AutoPtr<ETSortedHashMapMerger> CreateHashmapMerger() = 0;

        /// Creates the flush file on the first call, sorts the entries and gives the run's start.
        talvo_int64 BeginFlush();

        /// Records the run written since in_start.
        void EndFlush(talvo_int64 in_start);

        /// Raises "OperationCanceled" once the statement is canceled.
        void CheckCanceled() const;

        void Sort();

        bool CheckRowBuffSpace(talvo_uint64 in_needed);

        /// Grows the row buffer to hold in_needed more bytes, waiting for the memory as the
        /// first buffer does; false when it cannot be had.
        bool GrowRowBufferOrWait(talvo_uint64 in_needed);

        /// A buffer of in_newSize bytes, whose growth is granted, with the entries; false when
        /// it cannot be allocated (the growth is given back).
        bool ResizeRowBuffer(talvo_uint64 in_newSize);

        bool MaintainLoadFactor();

        void ResetInternal(talvo_size_t in_slotCount);

        /// A larger size for in_current within in_fraction of the available memory, or in_current.
        talvo_uint64 IncreaseWithinMemLimit(talvo_uint64 in_current, talvo_uint64 in_increment, double in_fraction);

        /// Drops the row buffer; its reservation stays for the merge.
        void ReleaseRowBuffer();

        unsigned char* EntryAt(const Slot& in_slot) const { return m_rowBuffer.get() + in_slot.second; }

        std::vector<Slot> m_hashMapVec;
        talvo_uint32 m_hashMapVecElemCount;
        std::unique_ptr<unsigned char[]> m_rowBuffer;
        talvo_uint64 m_rowBufferSize;
        talvo_uint32 m_bytesUsed;
        Support::AutoPtr<Support::IFile> m_flushFile;
        std::vector<std::pair<talvo_int64, talvo_int64>> m_runs;
        bool m_isFlushed;
        talvo_uint64 m_entrySizeEstimate;
        RowForm& m_rowForm;
        talvo_int32 m_currItrIndex;
        talvo_uint64 m_rowAlignment;
        Support::AutoPtr<ETSortedHashMapMerger> m_merger;
        Support::AutoPtr<IHashMapEntryMerge> m_entryMerger;
        std::vector<val_s> m_scratchStored;
        std::vector<val_s> m_scratchNew;
        talvo_uint32 m_columnCount;
        ETAllocator& m_allocator;
        const DSI::IMemoryContext& m_context;
        DSI::MemoryManager& m_memoryManager;
        DSI::MemoryTokenGuard m_token;
        // The first row buffer's size, taken at construction and again at each reset.
        const talvo_uint64 m_initialRowBufferSize;
        talvo_uint64 m_reservedBytes;
        std::vector<unsigned char> m_record;

    private:
        bool Find(const void* in_key, talvo_uint32 in_keyLength, talvo_uint32 in_hash, talvo_size_t& out_slot) const;

        void MapEntry(const Slot& in_slot, std::vector<val_s>& out_entry) const;

        /// Packs in_values over the entry at in_entry, which has their packed size.
        void Repack(const std::vector<val_s>& in_values, unsigned char* in_entry);

        mutable std::vector<val_s> m_scratchKey;
    };
}
}
