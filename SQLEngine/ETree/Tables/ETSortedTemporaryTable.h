#pragma once
// A swap-backed temporary table that sorts its rows by sort specifications and is then read in
// sorted order: scrollably, or forward only with every row or with the duplicates skipped.

#include "SQLEngine/Core/SESortSpec.h"
#include "SQLEngine/ETree/Tables/ETKeySet.h"
#include "SQLEngine/ETree/Tables/ETRowComparator.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTable.h"

#include <atomic>
#include <map>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtCustomBehaviorProvider;

    enum ETMoveMode
    {
        /// Forward only; each move skips the rows equal on every key to the row before.
        ET_MOVE_DISTINCT = 0,
        /// Forward only, every row; blocks left behind may go to swap.
        ET_MOVE_SEQUENTIAL = 1,
        /// The temporary table's own scrollable move.
        ET_MOVE_DEFAULT = 2,
        ET_MOVE_MIN = ET_MOVE_DISTINCT,
        ET_MOVE_MAX = ET_MOVE_DEFAULT
    };

    /// Its owner appends and writes every row, calls Sort, then moves. Rows equal on every key
    /// keep the order they were appended in. A long key compares as its whole value, read again
    /// where a row keeps only its first bytes.
    class ETSortedTemporaryTable : public ETTemporaryTable, private ETLongKeyReader
    {
    public:
        /// An empty or out-of-range sort key, a null collation other than 0, 1, 2 or 4, or a key
        /// column without type raises the invalid-argument error; a type without an order raises
        /// SE_ERR_INVALID_SQL_TYPE. At most in_maxFanIn blocks are resident under the swap-file
        /// memory strategy, and the merge sort merges that many runs at a time.
        ETSortedTemporaryTable(const DSI::IMemoryContext& in_memoryContext, const std::vector<SESortSpec>& in_sortSpecs,
                               Support::AutoPtr<DSI::TemporaryTableInfo> in_tableInfo, ETRelationalExpr* in_source,
                               talvo_size_t in_blockSize, talvo_size_t in_maxFanIn, const std::atomic<bool>& in_isCanceled,
                               DSIExtCustomBehaviorProvider* in_provider, talvo_uint32 in_nullCollation, bool in_compress,
                               DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        ~ETSortedTemporaryTable() override;

        /// Orders the rows; a set cancel flag raises "OperationCanceled". A failed sort loses the
        /// rows and leaves the table empty, to be filled again.
        void Sort();

        /// Modes 0 and 1 start again at the first row.
        void SetMoveMode(ETMoveMode in_mode);

        /// In modes 0 and 1 only next-row moves (else the invalid-argument error), and only after
        /// Sort (else the invalid-operation error).
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

        /// Drops the rows; the table must be sorted again before a forward-only mode reads.
        void CloseCursor() override;

    private:
        const void* FindLongKey(DSI::RowBlock& in_block, talvo_uint64 in_row,
                                talvo_uint16 in_column, talvo_uint32 in_length) override;

        const void* ReadLongKey(talvo_uint16 in_column, const void* in_longValue, bool in_isLeft,
                                talvo_uint32& out_length) override;

        void PrepareRowComparator(const std::vector<SESortSpec>& in_sortSpecs, DSIExtCustomBehaviorProvider* in_provider,
                                  talvo_uint32 in_nullCollation);

        /// A new empty swap manager in place of the one a failed sort consumed.
        void RenewSwapManager();

        /// One row forward, releasing the block before the previous one; false at the end.
        bool DistinctSeqMove();

        /// One row forward past the rows equal to the one before.
        bool DistinctMove();

        const DSI::IMemoryContext& m_memoryContext;
        const talvo_size_t m_blockSize;
        const bool m_isCompressed;
        DSI::MemoryManager& m_memoryManager;
        DSI::RowBlock* m_prevBlock;
        ETMoveMode m_moveMode;
        const talvo_size_t m_maxFanIn;
        Support::AutoPtr<ETKeySet> m_keySet;
        ETRowComparator m_rowComparator;
        /// The whole values of the long keys of the left and of the right row compared, by column.
        std::map<talvo_uint16, Support::DataRequest> m_longValues[2];
        const std::atomic<bool>& m_isCanceled;
        bool m_isMoved;
        bool m_isSorted;
    };
}
}
