#pragma once
// The block join's table of an operand while swap files are enciphered: the rows go into the
// row blocks of a swap-backed temporary table, whose swapped blocks and long values pass through
// the enciphered swap files, and a block of the join is one row block.

#include "DSI/Memory/MemoryManager.h"
#include "SQLEngine/ETree/Tables/IBlockTable.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IMemoryContext;
    class TemporaryTableInfo;
}

namespace SQLEngine
{
    class ETRelationalExpr;
    class ETTemporaryTable;

    /// Stores the operand columns whose data is needed, in order; the description holds exactly
    /// those (assertion). Cells are read by operand column.
    class ETTableInSwapBlocks : public IBlockTable
    {
    public:
        /// in_source (not owned) must outlive the table; the row blocks are about in_blockSize
        /// bytes and come from in_memoryManager.
        ETTableInSwapBlocks(const DSI::IMemoryContext& in_memoryContext, Support::AutoPtr<DSI::TemporaryTableInfo> in_info,
                            ETRelationalExpr& in_source, talvo_uint64 in_blockSize,
                            DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        ~ETTableInSwapBlocks() override;

        void Open() override;

        void Close() override;

        talvo_int64 MoveToBlock(talvo_uint64 in_block) override;

        void MoveToRowOfBlock(talvo_uint64 in_row) override;

        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;

        /// Resident row blocks the table wants before it swaps.
        static constexpr talvo_uint32 RESIDENT_BLOCKS = 16;

    private:
        ETRelationalExpr& m_srcRelExpr;
        Support::AutoPtr<ETTemporaryTable> m_table;
        /// Per operand column its stored column, or UNMAPPED_COLUMN.
        std::vector<talvo_uint16> m_reverseMap;
        /// The first row of every block copied, then the row count.
        std::vector<talvo_uint64> m_blockStarts;
        /// The first row of the block last moved to.
        talvo_uint64 m_currentStart;
        bool m_isExhausted;
        bool m_isOpen;
    };
}
}
