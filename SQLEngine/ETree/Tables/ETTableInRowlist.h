#pragma once
// A row-list table filled from a relational operand one block at a time, on demand, with the
// operand columns whose data is needed.

#include "DSI/TemporaryTable/TableInRowlist.h"
#include "SQLEngine/ETree/Tables/IBlockTable.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETRelationalExpr;

    /// Blocks are copied strictly in order; a block read again comes from the row list. Cells
    /// are read by operand column. The description holds the operand columns whose data is
    /// needed, in order (assertion). Like every row list it is refused while swap files are
    /// enciphered; ETTableInSwapBlocks takes its place then.
    class ETTableInRowlist : public DSI::TableInRowlist, public IBlockTable
    {
    public:
        /// in_source (not owned) must outlive the table.
        ETTableInRowlist(Support::AutoPtr<DSI::TemporaryTableInfo> in_info, ETRelationalExpr& in_source,
                         talvo_uint64 in_blockSize);

        /// As above with the row-list file in in_folder.
        ETTableInRowlist(Support::AutoPtr<DSI::TemporaryTableInfo> in_info, ETRelationalExpr& in_source,
                         talvo_uint64 in_blockSize, const Support::talvo_wstring& in_folder);

        /// Opens the operand with no row limit (assertion: not open yet).
        void Open() override;

        /// Drops the rows and closes the operand.
        void Close() override;

        /// Copies block in_block, which must be the next one (else SELogicErrorException); false
        /// when the operand has no more rows.
        bool CacheBlock(talvo_uint64 in_block);

        /// The block's row count, copying it first when needed; -1 when the operand has ended.
        talvo_int64 MoveToBlock(talvo_uint64 in_block) override;

        void MoveToRowOfBlock(talvo_uint64 in_row) override;

        using TableInRowlist::RetrieveData;

        /// The current row's cell of operand column in_column.
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;

        /// Reopens the operand when it may be, repositions it on the row's bookmark and reads the
        /// mapped operand column.
        bool RetrieveDataFromSource(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                    talvo_int64 in_maxSize) override;

        /// Writes the row's bookmark after the stored columns once, and at offset 0 the whole
        /// value into the long-data cache table when there is one.
        void WriteDataToCacheFromSource(talvo_uint16 in_cacheColumn, talvo_uint16 in_sourceColumn, Support::SqlData* in_data,
                                        talvo_uint64 in_offset) override;

    private:
        /// Maps every operand column whose data is needed, in order.
        void MapNeededColumns();

        void SetMappedIndex(talvo_uint16 in_cacheColumn, talvo_uint16 in_sourceColumn);

        ETRelationalExpr& m_srcRelExpr;
        /// Position: stored column; value: operand column.
        std::vector<talvo_uint16> m_mappedColumns;
        /// Per operand column its stored column, or UNMAPPED_COLUMN.
        std::vector<talvo_uint16> m_reverseMap;
        std::vector<Support::DataRequest> m_dataRequests;
        /// Buffers of their own through which long values reach the long-data cache: the row
        /// being written still refers to the bytes of m_dataRequests until it is done.
        std::vector<Support::DataRequest> m_chunkRequests;
        talvo_uint64 m_cachedBlockCount;
        talvo_uint64 m_rowCount;
        bool m_isOpen;
    };
}
}
