/*
 * Maps relation columns to the columns of a cache block and reads cells, long values and the row
 * hash through that map. The constructor prepares one reusable request per block column; later
 * reads take the block column from m_dataNeeded and the row from the derived source. A block has
 * to be lent with SetCache before a stored cell is read, and ReleaseCache hands it back emptied.
 * The hash has two homes: m_infoValue while it is fresh, and the info column of the block's
 * current row once m_isInfoStale is set.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHDataSourceBase.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/DSIResultTypes.h"
#include "DSI/TemporaryTable/LongDataCache.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HashRowView.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/JoinLongDataCache.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/PartitionFile.h"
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
// The map is kept by reference, so it has to outlive this source and its copies. Entry i is the
// block column of relation column i, negative when the column is not stored, and the last entry is
// the info column: {0, -1, 1, 2} stores relation columns 0 and 2 and puts the hash in block column
// 2, with in_numNeededCols 3.
HHDataSourceBase::HHDataSourceBase(DSI::IColumns& in_columns, JoinLongDataCache* in_cache,
                                   const std::vector<talvo_int16>& in_dataNeeded, talvo_uint16 in_numNeededCols,
                                   const Support::SharedPtr<PartitionFile>& in_file, bool in_isInfoStale)
    : m_infoValue(0),
      m_isInfoStale(in_isInfoStale),
      m_memblock(nullptr),
      m_dataNeeded(in_dataNeeded),
      m_numNeededCols(in_numNeededCols),
      m_longDataFlags(in_numNeededCols, false),
      m_isVariable(in_numNeededCols, false),
      m_longDataCache(in_cache),
      m_partitionFile(in_file),
      m_isOpen(false)
{
    // The types of the block columns first: the map is in relation-column order.
    std::vector<const Support::SqlTypeMetadata*> types(in_numNeededCols, nullptr);
    const talvo_uint16 info = InfoColumn();
    for (talvo_uint16 i = 0; i < info; ++i)
    {
        if (m_dataNeeded[i] < 0)
        {
            continue;
        }
        const size_t blockColumn = static_cast<size_t>(m_dataNeeded[i]);
        const Support::SqlTypeMetadata* type = in_columns.GetColumn(i)->GetMetadata();
        // Taken from the column's own type, before a long type is replaced by the marker type
        // below.
        m_isVariable.at(blockColumn) = type->IsCharacterOrBinaryType();
        if (type->IsLOBType())
        {
            TALVO_ASSERT(m_longDataCache);
            m_longDataFlags[blockColumn] = true;
            // One marker type, made for the first long column, serves all long columns of this
            // source.
            if (m_longDataMarkerType.IsNull())
            {
                m_longDataMarkerType =
                    Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_BINARY);
                m_longDataMarkerType->SetLength(DSI::LongDataCache::INDICATOR_SIZE);
                m_longDataMarkerType->SetOctetLength(DSI::LongDataCache::INDICATOR_SIZE);
                m_longDataMarkerType->SetColumnSize(DSI::LongDataCache::INDICATOR_SIZE);
            }
            type = m_longDataMarkerType.Get();
        }
        types[blockColumn] = type;
    }
    TALVO_ASSERT(m_dataNeeded[info] >= 0);
    types.at(static_cast<size_t>(m_dataNeeded[info])) = &HashRowView::GetMetadata();
    m_dataRequests.reserve(in_numNeededCols);
    for (const Support::SqlTypeMetadata* type : types)
    {
        // A block column that no map entry names would still be null here, so the map has to cover
        // all of them.
        TALVO_ASSERT(type);
        m_dataRequests.emplace_back(*type, false);
        m_dataRequests.back().SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    }
}

// The block pointer is copied as well: both sources read the same block, and ReleaseCache on
// either one empties it for both.
HHDataSourceBase::HHDataSourceBase(const HHDataSourceBase& in_other, DSI::IColumns& in_columns)
    : HHDataSourceBase(in_columns, in_other.m_longDataCache, in_other.m_dataNeeded, in_other.m_numNeededCols,
                       in_other.m_partitionFile, in_other.m_isInfoStale)
{
    m_infoValue = in_other.m_infoValue;
    m_memblock = in_other.m_memblock;
    m_isOpen = in_other.m_isOpen;
}

HHDataSourceBase::~HHDataSourceBase() = default;

bool HHDataSourceBase::GetDataNeeded(talvo_uint16 in_column)
{
    TALVO_ASSERT(in_column <= GetColumnCount());
    return m_dataNeeded[in_column] >= 0;
}

// A second block is refused until ReleaseCache has given up the first, so a lent block is not
// dropped by overwriting its pointer.
void HHDataSourceBase::SetCache(MemBlock* in_block)
{
    if (nullptr != m_memblock)
    {
        SE_THROW_INVALID_OPR("SetCache");
    }
    m_memblock = in_block;
}

// The block is cleared before it is given back, so rows still needed must be read or copied first.
// Returns null when no block was set.
MemBlock* HHDataSourceBase::ReleaseCache()
{
    MemBlock* block = m_memblock;
    if (nullptr != block)
    {
        block->Clear();
    }
    m_memblock = nullptr;
    return block;
}

// The result points to the buffer of the request kept for this block column, so the next read of
// the same column may overwrite it. For a long column it is the stored reference, not the value.
const void* HHDataSourceBase::ReadStoredCell(talvo_uint32& out_length, talvo_uint16 in_column, talvo_uint32 in_row)
{
    TALVO_ASSERT(m_dataNeeded[in_column] >= 0 && m_memblock);
    const talvo_uint16 mappedCol = static_cast<talvo_uint16>(m_dataNeeded[in_column]);
    Support::SqlData* data = m_dataRequests.at(mappedCol).GetSqlData();
    // The request is reused from row to row, so the NULL flag and length left by the previous cell
    // are cleared first.
    data->SetNull(false);
    data->SetLength(0);
    m_memblock->RetrieveData(mappedCol, in_row, data, 0, DSI::RETRIEVE_ALL_DATA);
    out_length = data->GetLength();
    return data->IsNull() ? nullptr : data->GetBuffer();
}

void HHDataSourceBase::AppendCurrentRow(MemBlock& io_block)
{
    const talvo_uint32 row = CurrentBlockRow();
    TALVO_ASSERT(m_memblock && (m_numNeededCols == m_memblock->GetNumCols()));
    // The block columns are the stored columns in column order and the info column last.
    const talvo_uint16 infoColumn = static_cast<talvo_uint16>(m_dataNeeded[InfoColumn()]);
    TALVO_ASSERT(infoColumn + 1 == m_numNeededCols);
    io_block.AppendCells(*m_memblock, row, infoColumn);
    // The hash is not copied with the other cells, because while it is fresh the right value is
    // m_infoValue and not the block's cell. Written last, it completes the row.
    const talvo_uint64 info = ReadInfoColumn();
    io_block.WriteData(reinterpret_cast<const unsigned char*>(&info), static_cast<talvo_int32>(sizeof(info)));
}

bool HHDataSourceBase::RetrieveStoredData(talvo_uint16 in_column, talvo_uint32 in_row, Support::DataRequest& io_request)
{
    TALVO_ASSERT(m_dataNeeded[in_column] >= 0);
    const talvo_uint16 mappedCol = static_cast<talvo_uint16>(m_dataNeeded[in_column]);
    if (m_longDataFlags[mappedCol])
    {
        Support::SqlData* fileMarker = m_dataRequests[mappedCol].GetSqlData();
        TALVO_ASSERT(!m_memblock->RetrieveData(mappedCol, in_row, fileMarker, 0, DSI::RETRIEVE_ALL_DATA));
        // A NULL reference means a NULL value, so the long-data cache is not asked.
        if (fileMarker->IsNull())
        {
            io_request.GetSqlData()->SetNull(true);
            return false;
        }
        io_request.GetSqlData()->SetNull(false);
        return m_longDataCache->RetrieveData(fileMarker, io_request);
    }
    // A value of fixed size is read whole, whatever the request's piece.
    const bool isVariable = m_isVariable[mappedCol];
    return m_memblock->RetrieveData(mappedCol, in_row, io_request.GetSqlData(), isVariable ? io_request.GetOffset() : 0,
                                    isVariable ? io_request.GetMaxSize() : DSI::RETRIEVE_ALL_DATA);
}

// Refused here for sources without a partition to read; HHFileDataSource overrides this and
// WriteBlock.
bool HHDataSourceBase::LoadBlock(MemBlock&)
{
    SE_THROW_INVALID_OPR("LoadBlock");
}

void HHDataSourceBase::WriteBlock(MemBlock&)
{
    SE_THROW_INVALID_OPR("WriteBlock");
}

void HHDataSourceBase::AcceptVisitor(ETNodeVisitor*)
{
    SE_THROW_INVALID_OPR("AcceptVisitor");
}

ETNodeType HHDataSourceBase::GetNodeType() const
{
    SE_THROW_INVALID_OPR("GetNodeType");
}

ETNode* HHDataSourceBase::GetChild(size_t)
{
    SE_THROW_INVALID_OPR("GetChild");
}

talvo_uint16 HHDataSourceBase::GetBookmarkSize()
{
    SE_THROW_INVALID_OPR("GetBookmarkSize");
}

void HHDataSourceBase::GetBookmark(talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GetBookmark");
}

bool HHDataSourceBase::GotoBookmark(const talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GotoBookmark");
}

// A fresh hash needs no block and no current row; a stale one needs both.
talvo_uint64 HHDataSourceBase::ReadInfoColumn()
{
    if (!m_isInfoStale)
    {
        return m_infoValue;
    }
    if (nullptr == m_memblock)
    {
        SE_THROW_INVALID_OPR("ReadInfoColumn");
    }
    // Read where it lies: no request buffer between.
    const val_s cell = m_memblock->GetCell(static_cast<talvo_uint16>(m_dataNeeded[InfoColumn()]), CurrentBlockRow());
    TALVO_ASSERT(cell.len == sizeof(talvo_uint64));
    talvo_uint64 value = 0;
    // Copying the bytes works whatever the alignment of the cell in the block.
    std::memcpy(&value, cell.ptr, sizeof(value));
    return value;
}
}
}
