#pragma once
// One block of a block table as a join unit of the block join: its rows one after another.

#include "SQLEngine/ETree/Relational/JoinAlgorithms/IJoinUnit.h"

namespace Talvo
{
namespace SQLEngine
{
    class IBlockTable;

    class BlockJoinUnit : public IJoinUnit
    {
    public:
        /// The table is borrowed.
        explicit BlockJoinUnit(IBlockTable& in_table);

        /// A cell of the current row; without one, SEInvalidOperationException.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        void Close() override { Reset(); }

        /// Without a block, SEInvalidOperationException.
        bool MoveToNextRow() override;

        void Match() override {}

        /// Whether the block exists and has rows; the table reads its source as far as needed.
        virtual bool MoveToBlock(talvo_uint64 in_block);

        /// Back before the block's first row.
        virtual void Seek(IRowView*) { m_isPositioned = false; }

        /// No block.
        virtual void Reset();

        void OpenRelation();

    private:
        IBlockTable& m_table;

        // -1 while no block is loaded.
        talvo_int32 m_rows;

        bool m_isPositioned;

        talvo_uint32 m_currentRow;
    };
}
}
