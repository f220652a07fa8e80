#pragma once
// An operand's rows as the block join reads them: copied block by block, strictly in order and
// only as far as asked, kept for later reads, and stepped through one block at a time.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class SqlData;
}

namespace SQLEngine
{
    class IBlockTable
    {
    public:
        /// An operand column that is not stored.
        static constexpr talvo_uint16 UNMAPPED_COLUMN = 65535;

        virtual ~IBlockTable() {}

        /// Opens the operand with no row limit (assertion: not open yet).
        virtual void Open() = 0;

        /// Drops the rows and closes the operand.
        virtual void Close() = 0;

        /// The block's row count, copying it first when it is the next one (a later block raises
        /// SELogicErrorException); -1 when the operand has ended.
        virtual talvo_int64 MoveToBlock(talvo_uint64 in_block) = 0;

        /// Makes row in_row (below its row count) of the block last moved to the current row.
        virtual void MoveToRowOfBlock(talvo_uint64 in_row) = 0;

        /// The current row's cell of operand column in_column.
        virtual bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                  talvo_int64 in_maxSize) = 0;
    };
}
}
