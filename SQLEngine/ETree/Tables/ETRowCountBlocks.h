#pragma once
// The block join's table of an operand that gives the join no column: nothing is stored, each
// block only counts the operand's rows, so the join still pairs every row of the other side with
// each of them.

#include "SQLEngine/ETree/Tables/IBlockTable.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETRelationalExpr;

    class ETRowCountBlocks : public IBlockTable
    {
    public:
        /// in_source (not owned) must outlive the table; a block counts at most in_rowsPerBlock
        /// rows (at least one).
        ETRowCountBlocks(ETRelationalExpr& in_source, talvo_uint64 in_rowsPerBlock);

        void Open() override;

        void Close() override;

        talvo_int64 MoveToBlock(talvo_uint64 in_block) override;

        /// Nothing to position: no cell is stored.
        void MoveToRowOfBlock(talvo_uint64) override {}

        /// No column is stored: SEInvalidOperationException.
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;

    private:
        ETRelationalExpr& m_source;
        const talvo_uint64 m_rowsPerBlock;
        /// The row count of each block counted so far.
        std::vector<talvo_uint64> m_blockRows;
        bool m_isExhausted;
        bool m_isOpen;
    };
}
}
