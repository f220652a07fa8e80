#pragma once
// Reads the sorted runs of a hash-aggregation store back as one sequence of groups.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoVal.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Talvo
{
class RowForm;
namespace Support
{
    class IFile;
}
namespace DSI
{
    class IMemoryContext;
}
namespace SQLEngine
{
    class ETAllocator;
    class IHashMapEntryMerge;

    /// Runs hold records in ascending (hash, key) order. The readers of up to the fan-in runs sit
    /// in a heap; entries of one key are merged into one group. With more runs than the memory
    /// budget reads at once, groups of runs are first merged into runs appended to the file.
    class ETSortedHashMapMerger
    {
    public:
        typedef std::vector<std::pair<talvo_int64, talvo_int64>> Runs;

        /// A buffered reader of one run.
        class HeapElement
        {
        public:
            HeapElement(Support::IFile& in_file, ETSortedHashMapMerger& in_merger);

            virtual ~HeapElement() {}

            virtual ETAllocator& GetAllocator();

            /// Reads the next entry; false when the run is exhausted. A run position past the run's
            /// end raises "HashmapFileCorrupted".
            bool FetchNextRow();

            void SetRun(talvo_int64 in_start, talvo_int64 in_end);

            void SetBufferSize(talvo_uint32 in_size);

            unsigned char* GetRow() const { return m_row; }
            talvo_uint32 GetHash() const { return m_hash; }
            const unsigned char* GetKey() const { return m_key; }
            talvo_int64 GetKeyLength() const { return m_keyLength; }

        protected:
            /// Loads whole records from the run position on.
            virtual void LoadBuffer();

            /// Positions the file at the run position and empties the buffer.
            void StartLoad();

            /// Puts the record's hash in the buffer and gives its row's place; false, with the run
            /// position kept, when a loaded buffer has no room for it. An empty buffer too small
            /// is replaced by a larger one. A record past the run's end raises
            /// "HashmapFileCorrupted".
            bool PlaceRecord(talvo_uint32 in_recordLength, talvo_uint32 in_rowLength, talvo_uint32 in_hash,
                             unsigned char*& out_row);

            void ReadFully(void* out_data, talvo_uint32 in_count);

            Support::IFile& m_file;
            talvo_int64 m_runPosition;
            talvo_int64 m_runEnd;
            unsigned char* m_row;
            talvo_uint32 m_hash;
            const unsigned char* m_key;
            talvo_int64 m_keyLength;
            ETSortedHashMapMerger& m_merger;
            std::unique_ptr<unsigned char[]> m_buffer;
            talvo_uint32 m_allocatedSize;
            talvo_uint32 m_bufferSize;
            talvo_uint32 m_readPosition;
            talvo_uint32 m_loadedLength;
            std::vector<val_s> m_mapped;
        };

        /// True when in_left sorts after in_right, so a max-heap has the smallest entry on top.
        struct HeapElementComparator
        {
            bool operator()(const HeapElement* in_left, const HeapElement* in_right) const;
        };

        virtual ~ETSortedHashMapMerger();

        ETSortedHashMapMerger(const ETSortedHashMapMerger&) = delete;
        ETSortedHashMapMerger& operator=(const ETSortedHashMapMerger&) = delete;

        bool MoveToNextRow();

        /// A copy of the current group; valid until the next move. Before the first successful
        /// move "InvalidOperation".
        virtual void GetRow(std::vector<val_s>& out_entry, ETAllocator*& out_allocator);

    protected:
        /// in_context's cancel flag is read for each group an intermediate merge writes.
        ETSortedHashMapMerger(RowForm& in_rowForm, talvo_uint32 in_rowAlignment,
                              talvo_uint32 in_entrySizeEstimate, const Runs& in_runs,
                              IHashMapEntryMerge& in_entryMerger, Support::IFile& in_flushFile,
                              talvo_uint32 in_memoryBudget, ETAllocator& in_allocator,
                              const DSI::IMemoryContext& in_context);

        /// Appends the current reader's row as a record at the file's position.
        virtual void WriteMergedEntry();

        /// Sets per-run buffer bytes and gives the fan-in.
        talvo_uint32 GetRunsLimit(talvo_uint32& out_perRun);

        /// Makes the readers of the first runs, as many as the budget reads at once, and merges
        /// down whatever remains. A variant's constructor calls it.
        void Start(const std::function<HeapElement*(talvo_uint32 in_fanIn)>& in_makeReader);

        RowForm& m_rowForm;
        Support::IFile& m_file;
        bool m_isFileMoved;
        talvo_uint32 m_rowAlignment;
        IHashMapEntryMerge& m_entryMerger;
        HeapElement* m_currentElement;
        std::vector<val_s> m_currentValues;
        Runs m_runs;
        std::vector<HeapElement*> m_heap;
        std::vector<std::unique_ptr<HeapElement>> m_readers;
        talvo_uint32 m_entrySizeEstimate;
        talvo_uint32 m_memoryBudget;
        std::vector<val_s> m_otherValues;
        ETAllocator& m_allocator;
        const DSI::IMemoryContext& m_context;

    private:
        void Push(HeapElement* in_element);

        HeapElement* Pop();

        void MergeTopHeapElements();

        void InternalMerge(talvo_uint32 in_fanIn);

        void SetupHeapForNextMerge(talvo_uint32 in_count, talvo_uint32 in_fanIn);

        std::vector<unsigned char> m_packed;

    protected:
        std::vector<unsigned char> m_record;
    };
}
}
