/*
 * Presents one selected row of a list of memory blocks as a row view. The constructors prepare one
 * data request per block column by translating relation columns through the data-needed map.
 * SetRowNum then picks a block and a row, and the cell reads, the stale hash read and the stored
 * hash update all work on that selection. The map's last entry is the block column of the row's
 * hash and not a relation column, so it is handled apart from the others. Reset swaps the blocks
 * and drops the selection, so SetRowNum has to be called again before the next cell access.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IndexRowView.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HashRowView.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <cstring>

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    constexpr talvo_uint32 LONG_DATA_MARKER_LENGTH = 16;

    // A stored hash is one unsigned 64-bit value.
    constexpr talvo_uint32 LENGTH_OF_HASH_VALUE = sizeof(talvo_uint64);
}

IndexRowView::IndexRowView(const std::vector<MemBlock*>& in_blocks, DSI::IColumns* in_columns,
                           const std::vector<talvo_int16>& in_dataNeeded, talvo_uint16 in_numNeededCols)
    : m_memBlocks(in_blocks),
      m_dataNeeded(in_dataNeeded),
      m_columnMeta(in_columns),
      m_currentBlock(-1),
      m_currentRow(-1),
      m_infoValue(0),
      m_isInfoStale(false)
{
    InitializeDataRequests(in_numNeededCols);
}

IndexRowView::IndexRowView(MemBlock& in_block, DSI::IColumns* in_columns, const std::vector<talvo_int16>& in_dataNeeded,
                           talvo_uint16 in_numNeededCols)
    : IndexRowView(std::vector<MemBlock*>(1, &in_block), in_columns, in_dataNeeded, in_numNeededCols)
{
}

IndexRowView::~IndexRowView() = default;

void IndexRowView::InitializeDataRequests(talvo_uint16 in_numNeededCols)
{
    // The type of each block column first: the map is in relation-column order.
    std::vector<const Support::SqlTypeMetadata*> types(in_numNeededCols, nullptr);
    // The map must hold at least the hash entry, since the subtraction is unsigned. With the map
    // {1, -1, 0, 2}, infoEntry is 3: relation columns 0 and 2 lie in block columns 1 and 0, column
    // 1 is not stored, and the hash lies in block column 2.
    const size_t infoEntry = m_dataNeeded.size() - 1;
    for (size_t i = 0; i < infoEntry; ++i)
    {
        if (m_dataNeeded[i] < 0)
        {
            continue;
        }
        const Support::SqlTypeMetadata* type = m_columnMeta->GetColumn(static_cast<talvo_uint16>(i))->GetMetadata();
        if (type->IsLOBType())
        {
            // One marker type is shared by all long columns and created at the first of them, so a
            // relation without long columns never allocates it.
            if (m_longDataMarkerType.IsNull())
            {
                m_longDataMarkerType =
                    Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_BINARY);
                m_longDataMarkerType->SetLength(LONG_DATA_MARKER_LENGTH);
            }
            type = m_longDataMarkerType.Get();
        }
        types.at(static_cast<size_t>(m_dataNeeded[i])) = type;
    }
    TALVO_ASSERT(m_dataNeeded[infoEntry] >= 0);
    types.at(static_cast<size_t>(m_dataNeeded[infoEntry])) = &HashRowView::GetMetadata();
    m_dataRequests.clear();
    m_dataRequests.reserve(in_numNeededCols);
    for (const Support::SqlTypeMetadata* type : types)
    {
        // A block column that no map entry names is still null here, so the count passed in has to
        // match the map without gaps; an entry beyond the count already fails in at() above.
        TALVO_ASSERT(type);
        m_dataRequests.emplace_back(*type, false);
        m_dataRequests.back().SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    }
}

void IndexRowView::SetRowNum(talvo_uint32 in_blockNum, talvo_uint32 in_rowNum)
{
    TALVO_ASSERT(in_blockNum < m_memBlocks.size());
    m_currentBlock = static_cast<talvo_int32>(in_blockNum);
    m_currentRow = static_cast<talvo_int32>(in_rowNum);
}

void IndexRowView::Reset(const std::vector<MemBlock*>& in_blocks)
{
    m_memBlocks = in_blocks;
    m_currentBlock = -1;
    m_currentRow = -1;
}

void IndexRowView::Reset(MemBlock& in_block)
{
    Reset(std::vector<MemBlock*>(1, &in_block));
}

const void* IndexRowView::GetColumn(talvo_uint32& out_length, talvo_uint16 in_columnNum)
{
    TALVO_ASSERT(m_dataNeeded[in_columnNum] >= 0);
    TALVO_ASSERT(m_currentBlock >= 0 && talvo_uint32(m_currentBlock) < talvo_uint32(m_memBlocks.size()));
    MemBlock* block = m_memBlocks[m_currentBlock];
    const talvo_uint16 mappedCol = static_cast<talvo_uint16>(m_dataNeeded[in_columnNum]);
    TALVO_ASSERT(mappedCol < block->GetNumCols() && m_currentRow >= 0 &&
                 talvo_uint32(m_currentRow) < block->GetNumRows());
    Support::DataRequest& request = m_dataRequests.at(mappedCol);
    Support::SqlData* data = request.GetSqlData();
    // The value object is reused from row to row and still carries the last row's null flag and
    // length, so both are cleared before the block fills it. For the same reason a returned
    // pointer is good only until the same column is read again.
    data->SetNull(false);
    data->SetLength(0);
    block->RetrieveData(mappedCol, static_cast<talvo_uint32>(m_currentRow), data, request.GetOffset(),
                        request.GetMaxSize());
    out_length = data->GetLength();
    return data->IsNull() ? nullptr : data->GetBuffer();
}

DSI::IColumn* IndexRowView::GetColumn(talvo_uint16 in_column)
{
    TALVO_ASSERT(m_dataNeeded[in_column] >= 0 && in_column < m_columnMeta->GetColumnCount());
    return m_columnMeta->GetColumn(in_column);
}

talvo_uint64 IndexRowView::ReadInfoColumn()
{
    // While the cached value is current, no block is touched and no row needs to be selected.
    if (!m_isInfoStale)
    {
        return m_infoValue;
    }
    // Read where it lies: no request buffer between.
    TALVO_ASSERT(m_currentBlock >= 0 && talvo_uint32(m_currentBlock) < talvo_uint32(m_memBlocks.size()));
    TALVO_ASSERT(m_dataNeeded.back() >= 0 && m_currentRow >= 0);
    const val_s cell = m_memBlocks[m_currentBlock]->GetCell(static_cast<talvo_uint16>(m_dataNeeded.back()),
                                                            static_cast<talvo_uint32>(m_currentRow));
    TALVO_ASSERT(cell.len == LENGTH_OF_HASH_VALUE);
    talvo_uint64 value = 0;
    // Copying the bytes makes no demand on the alignment of the cell inside the block.
    std::memcpy(&value, cell.ptr, sizeof(value));
    return value;
}

void IndexRowView::UpdateInfoColumn(const unsigned char* in_data, talvo_int32 in_length)
{
    TALVO_ASSERT(m_currentBlock >= 0 && talvo_uint32(m_currentBlock) < talvo_uint32(m_memBlocks.size()));
    // Only the block changes: m_infoValue keeps its old value, so ReadInfoColumn shows the new
    // hash only while the info is marked stale.
    m_memBlocks[m_currentBlock]->UpdateColumn(in_data, in_length, static_cast<talvo_uint32>(m_dataNeeded.back()),
                                             static_cast<talvo_uint32>(m_currentRow));
}
}
}
