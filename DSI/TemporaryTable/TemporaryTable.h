#pragma once
// The SQL engine's temporary table: rows in row blocks of its own swap manager, read through a
// cursor.

#include "DSI/TemporaryTable/ITemporaryTable.h"
#include "DSI/TemporaryTable/TemporaryTableInfo.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace DSI
{
    class IMemoryContext;
    class ISwapAssistant;
    class MemoryManager;
    class RowBlock;
    class SwapManager;

    /// A LOB cell keeps its first s_maxCachedLOBSize bytes in the row; the rest comes from the
    /// description's long-data cache table, or from the source through the hooks a derived table
    /// supplies. Appending makes the new row current; reading starts with Move. Used by one
    /// thread at a time.
    class TemporaryTable : public ITemporaryTable
    {
    public:
        /// Takes the description and builds the swap manager, which may wait for memory; on
        /// failure the description goes with the table.
        TemporaryTable(const IMemoryContext& in_memoryContext, Support::AutoPtr<TemporaryTableInfo> in_info,
                       talvo_uint32 in_lobSize, talvo_uint64 in_blockSizeHint, talvo_uint64 in_minBlockCount,
                       ISwapAssistant* in_swapAssistant, bool in_useCompression);

        /// As above under in_memoryManager.
        TemporaryTable(const IMemoryContext& in_memoryContext, Support::AutoPtr<TemporaryTableInfo> in_info,
                       talvo_uint32 in_lobSize, talvo_uint64 in_blockSizeHint, talvo_uint64 in_minBlockCount,
                       ISwapAssistant* in_swapAssistant, bool in_useCompression, MemoryManager& in_memoryManager);

        ~TemporaryTable() override;

        void AppendRow() override;

        /// A non-LOB cell takes offset 0 only; a LOB cell stores its prefix at offset 0 and hands
        /// every part to WriteDataToCacheFromSource. Raises "CannotAccessDataWithCursor" without
        /// a current row.
        bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_uint64 in_offset) override;

        using IResult::RetrieveData;

        /// A LOB cell beyond its stored prefix comes from the cache table or the source.
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;

        bool Move(DSIDirection in_direction, talvo_int64 in_offset) override;

        /// Drops every row and the spare blocks.
        void CloseCursor() override;

        using IResult::GetRowCount;
        bool GetRowCount(talvo_uint64& out_count) override;

        IColumns* GetSelectColumns() override;

        /// Whether the row the last AppendRow added filled its block.
        virtual bool LastAppendFilledBlock() { return m_isBlockFilled; }

        /// A LOB cell of the current row from the source relation; the base has none and raises
        /// the invalid-operation error.
        virtual bool RetrieveDataFromSource(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                            talvo_int64 in_maxSize);

        /// Keeps part of a LOB value and the current row's bookmark; the base raises the
        /// invalid-operation error.
        virtual void WriteDataToCacheFromSource(talvo_uint16 in_sourceColumn, talvo_uint16 in_column,
                                                Support::SqlData* in_data, talvo_uint64 in_offset);

        talvo_uint64 GetCurrentRow() const { return m_currentRow; }

        /// The hidden bookmark cell of row in_row of in_block (one of this table's blocks) when
        /// its LOB cell of in_column, in_storedLength bytes, may be the prefix of a longer value
        /// that the table can read again; null when the cell is the whole value or nothing finds
        /// the rest. The cell stays valid while the block stays resident.
        const void* FindLongValue(RowBlock& in_block, talvo_uint64 in_row, talvo_uint16 in_column,
                                  talvo_uint32 in_storedLength) const;

        /// The whole value of LOB column in_column of the row whose bookmark cell FindLongValue
        /// gave; the cursor stays where it is.
        void RetrieveLongValue(talvo_uint16 in_column, const void* in_bookmark,
                               Support::SqlData* io_data);

        /// Rewinds without dropping rows.
        void MoveToBeforeFirstRow();

        talvo_uint64 Size() const;

        static talvo_uint32 GetMaxCachedLOBSize() { return s_maxCachedLOBSize; }

        /// The bytes of a LOB value kept in the row.
        static constexpr talvo_uint32 s_maxCachedLOBSize = 256;

    protected:
        TemporaryTableInfo& GetInfo() { return *m_info; }

        /// The block holding the current row; null without one.
        RowBlock* GetCurrentBlock() { return m_currentBlock; }

        /// The rows' swap manager, which a sort replaces with the one holding the sorted rows.
        Support::AutoPtr<SwapManager>& GetSwapManager() { return m_swapManager; }

        /// Makes in_row (below Size()) current; the block left behind is reported finished only
        /// with in_notifyFinish.
        void MoveCurrentRow(talvo_uint64 in_row, bool in_notifyFinish);

        /// The row whose hidden bookmark cell a derived table wrote last.
        talvo_uint64 m_bookmarkedRow;

    private:
        void CheckCellAccess(talvo_uint16 in_column, const Support::SqlData* in_data) const;

        bool IsLobColumn(talvo_uint16 in_column) const;

        /// A LOB cell beyond what its stored prefix holds.
        bool RetrieveLongData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize);

        /// The same for the row whose bookmark the bookmark value holds.
        bool RetrieveBookmarkedData(talvo_uint16 in_column, Support::SqlData* io_data,
                                    talvo_int64 in_offset, talvo_int64 in_maxSize);

        Support::AutoPtr<TemporaryTableInfo> m_info;
        Support::AutoPtr<SwapManager> m_swapManager;
        RowBlock* m_currentBlock;
        talvo_uint64 m_currentRow;
        bool m_isBlockFilled;
        bool m_isPositioned;
    };
}
}
