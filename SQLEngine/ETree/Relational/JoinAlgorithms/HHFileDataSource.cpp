/*
 * Writes and reads the rows of one partition of a file shared with the source it was made from.
 * Blocks are first added with WriteBlock, which also counts their rows. Reset or the first move
 * ends that phase: WriteBlock then asserts and GetRowCount has an answer. Moves step through the
 * rows of the lent cache block and refill it from the partition when it runs out, so SetCache has
 * to come before the first move.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHFileDataSource.h"

#include "DSI/Client/IColumns.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/PartitionFile.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
// The prototype's cache block is not taken over, so this source needs a SetCache of its own.
HHFileDataSource::HHFileDataSource(IHHDataSource* in_prototype, talvo_uint64 in_partition)
    : HHDataSourceBase(*in_prototype->GetColumns(), in_prototype->GetLongDataCache(), in_prototype->GetNeededDataMap(),
                       in_prototype->GetNumNeededCols(), in_prototype->GetPartitionFile(),
                       in_prototype->GetIsInfoStale()),
      m_partition(in_partition),
      m_columns(in_prototype->GetColumns()),
      m_currentRow(-1),
      m_hasMoreBlocks(true),
      m_rowCount(0),
      m_isWriting(true)
{
}

// The copy stands on the same row of the same block. When a move of either source loads another
// block, the rows change under both.
HHFileDataSource::HHFileDataSource(const HHFileDataSource& in_other)
    : HHDataSourceBase(in_other, *in_other.m_columns),
      m_partition(in_other.m_partition),
      m_columns(in_other.m_columns),
      m_currentRow(in_other.m_currentRow),
      m_hasMoreBlocks(in_other.m_hasMoreBlocks),
      m_rowCount(in_other.m_rowCount),
      m_isWriting(in_other.m_isWriting)
{
}

HHFileDataSource::~HHFileDataSource() = default;

Support::talvo_wstring HHFileDataSource::GetLogString() const
{
    return Support::talvo_wstring(L"HHFileDataSource");
}

void HHFileDataSource::WriteBlock(MemBlock& in_block)
{
    TALVO_ASSERT(m_isWriting);
    m_rowCount += in_block.GetNumRows();
    m_partitionFile->WriteBlock(m_partition, in_block);
}

// Fills the caller's block and leaves m_currentRow and m_hasMoreBlocks as they were.
bool HHFileDataSource::LoadBlock(MemBlock& io_block)
{
    return m_partitionFile->LoadPartition(m_partition, io_block);
}

const void* HHFileDataSource::GetColumn(talvo_uint32& out_length, talvo_uint16 in_columnNum)
{
    if (nullptr == m_memblock)
    {
        SE_THROW_INVALID_OPR("GetColumn");
    }
    TALVO_ASSERT(m_currentRow >= 0);
    return ReadStoredCell(out_length, in_columnNum, static_cast<talvo_uint32>(m_currentRow));
}

talvo_uint16 HHFileDataSource::GetColumnCount()
{
    return m_columns->GetColumnCount();
}

DSI::IColumn* HHFileDataSource::GetColumn(talvo_uint16 in_column)
{
    TALVO_ASSERT(in_column < GetColumnCount());
    return m_columns->GetColumn(in_column);
}

// Overwrites the hash in the cache block's current row; m_infoValue and the partition file are not
// touched here.
void HHFileDataSource::UpdateInfoColumn(const unsigned char* in_data, talvo_int32 in_length)
{
    TALVO_ASSERT(m_currentRow >= 0);
    const talvo_int16 mappedCol = m_dataNeeded[InfoColumn()];
    TALVO_ASSERT(mappedCol >= 0);
    m_memblock->UpdateColumn(in_data, in_length, static_cast<talvo_uint32>(mappedCol),
                             static_cast<talvo_uint32>(m_currentRow));
}

talvo_uint32 HHFileDataSource::CurrentBlockRow() const
{
    TALVO_ASSERT(m_currentRow >= 0);
    return static_cast<talvo_uint32>(m_currentRow);
}

bool HHFileDataSource::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    TALVO_ASSERT(m_memblock && m_currentRow >= 0);
    return RetrieveStoredData(in_column, static_cast<talvo_uint32>(m_currentRow), io_request);
}

// No count is given while blocks may still be added, since it would not be final.
bool HHFileDataSource::GetRowCount(talvo_uint64& out_rowCount)
{
    if (m_isWriting)
    {
        return false;
    }
    out_rowCount = m_rowCount;
    return true;
}

// m_rowCount is kept, as the rows written stay the same however often they are read.
void HHFileDataSource::Reset()
{
    m_partitionFile->Reset(m_partition);
    m_currentRow = -1;
    m_hasMoreBlocks = true;
    m_isWriting = false;
}

// Unlike Reset, this neither touches the partition file nor ends the writing phase.
void HHFileDataSource::Open(const Context&)
{
    m_isOpen = true;
    m_currentRow = -1;
    m_hasMoreBlocks = true;
}

bool HHFileDataSource::DoMove(const ETMoveRequest&)
{
    TALVO_ASSERT(m_memblock);
    // The rows now come from the block with their own hashes, so a cached m_infoValue no longer
    // belongs to the current row.
    m_isInfoStale = true;
    m_isWriting = false;
    for (;;)
    {
        // Row -1 means that a block has to be loaded. With a block of 3 rows, the first move loads
        // it and stops on row 0, the next two on rows 1 and 2; the fourth reaches 3, goes back to
        // -1 and loads the next block or ends.
        if (-1 == m_currentRow++)
        {
            m_memblock->Clear();
            m_hasMoreBlocks = m_partitionFile->LoadPartition(m_partition, *m_memblock);
        }
        if (static_cast<talvo_uint32>(m_currentRow) < m_memblock->GetNumRows())
        {
            return true;
        }
        m_currentRow = -1;
        // When more blocks follow, the loop goes round again, so an empty block in between does
        // not end the scan.
        if (!m_hasMoreBlocks)
        {
            return false;
        }
    }
}
}
}
