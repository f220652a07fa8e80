/*
 * Copies an operand's needed columns into a swap-backed temporary table, one row block at a time,
 * and lets a caller revisit any block already copied. The constructor fixes the column mapping in
 * both directions; Open must come before MoveToBlock, which fills the table on demand and records
 * where each block starts. MoveToRowOfBlock and RetrieveData then work relative to the block last
 * moved to.
 */
#include "SQLEngine/ETree/Tables/ETTableInSwapBlocks.h"

#include "DSI/Client/IColumns.h"
#include "DSI/TemporaryTable/TemporaryTableInfo.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Tables/ETMSSwapAssistant.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTable.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Tools/TalvoTrace.h"

namespace Talvo
{
namespace SQLEngine
{
ETTableInSwapBlocks::ETTableInSwapBlocks(const DSI::IMemoryContext& in_memoryContext,
                                         Support::AutoPtr<DSI::TemporaryTableInfo> in_info, ETRelationalExpr& in_source,
                                         talvo_uint64 in_blockSize, DSI::MemoryManager& in_memoryManager)
    : m_srcRelExpr(in_source),
      m_blockStarts(1, 0),
      m_currentStart(0),
      m_isExhausted(false),
      m_isOpen(false)
{
    // Read before the call below, which moves in_info into the table and leaves nothing here to
    // ask.
    const talvo_uint16 storedCount = in_info->m_columns->GetColumnCount();
    m_table.Attach(new ETTemporaryTable(in_memoryContext, std::move(in_info), &in_source, in_blockSize, 1,
                                        new ETMSSwapAssistant(in_memoryManager.ChooseBlockCount(RESIDENT_BLOCKS),
                                                              in_memoryManager),
                                        false, in_memoryManager));
    const talvo_uint16 columnCount = in_source.GetColumnCount();
    m_reverseMap.assign(columnCount, UNMAPPED_COLUMN);
    talvo_uint16 stored = 0;
    // With four operand columns of which 1 and 3 are needed, stored column 0 maps to 1 and stored
    // column 1 to 3, and m_reverseMap becomes {UNMAPPED_COLUMN, 0, UNMAPPED_COLUMN, 1}.
    for (talvo_uint16 column = 0; column < columnCount; ++column)
    {
        if (in_source.GetDataNeeded(column))
        {
            m_table->SetMappedIndex(stored, column);
            m_reverseMap[column] = stored++;
        }
    }
    TALVO_ASSERT_MSG(storedCount == stored, "the description holds the needed operand columns");
}

ETTableInSwapBlocks::~ETTableInSwapBlocks() = default;

void ETTableInSwapBlocks::Open()
{
    TALVO_ASSERT_MSG(!m_isOpen, "!m_isOpen");
    m_srcRelExpr.Open(ETRelationalExpr::Context());
    // Set only after the operand has opened, so if that throws, Close remains a no-op.
    m_isOpen = true;
}

void ETTableInSwapBlocks::Close()
{
    if (!m_isOpen)
    {
        return;
    }
    // Back to the constructor's single 0, so that after a reopen block 0 is again the next one to
    // copy.
    m_blockStarts.assign(1, 0);
    m_currentStart = 0;
    m_isExhausted = false;
    m_table->CloseCursor();
    m_srcRelExpr.Close();
    m_isOpen = false;
}

talvo_int64 ETTableInSwapBlocks::MoveToBlock(talvo_uint64 in_block)
{
    TALVO_ASSERT_MSG(m_isOpen, "m_isOpen");
    // The list has one entry more than there are blocks: {0, 40, 75} means two blocks, and block 1
    // starts at row 40 with 75 - 40 = 35 rows.
    const talvo_uint64 cachedBlocks = m_blockStarts.size() - 1;
    if (in_block > cachedBlocks)
    {
        TALVO_TRACE(1, "Move to block#: %llu cached blocks: %llu", static_cast<unsigned long long>(in_block),
                    static_cast<unsigned long long>(cachedBlocks));
        SE_THROW_LOGIC_ERROR();
    }
    if (in_block == cachedBlocks)
    {
        // Each fill ends with the row that filled its row block, or with the operand.
        if (m_isExhausted || !m_table->CacheBlock())
        {
            // Remembered so that asking again returns -1 without moving the ended operand;
            // m_currentStart still names the previous block.
            m_isExhausted = true;
            return -1;
        }
        m_blockStarts.push_back(m_table->Size());
    }
    m_currentStart = m_blockStarts[in_block];
    return static_cast<talvo_int64>(m_blockStarts[in_block + 1] - m_currentStart);
}

void ETTableInSwapBlocks::MoveToRowOfBlock(talvo_uint64 in_row)
{
    const bool isMoved = m_table->Move(DSI::DSI_DIR_ABSOLUTE, static_cast<talvo_int64>(m_currentStart + in_row));
    TALVO_ASSERT_MSG(isMoved, "a row of the block");
}

bool ETTableInSwapBlocks::RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                       talvo_int64 in_maxSize)
{
    // The range test must come first, since it guards the index into m_reverseMap.
    if ((in_column >= m_reverseMap.size()) || (UNMAPPED_COLUMN == m_reverseMap[in_column]))
    {
        SE_THROW_INVALID_ARG();
    }
    return m_table->RetrieveData(m_reverseMap[in_column], io_data, in_offset, in_maxSize);
}
}
}
