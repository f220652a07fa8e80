#include "SQLEngine/Metadata/DSIExtStatisticsMetadataSource.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtIndexMetadataList.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/DSIExt/IIndexMetadata.h"
#include "SQLEngine/Metadata/DSIExtMetadataSupport.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <sqlext.h>

#include <limits>

using namespace Talvo::Support;

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    const talvo_uint64 MAX_CARDINALITY = static_cast<talvo_uint64>(std::numeric_limits<talvo_int32>::max());
}

DSIExtStatisticsMetadataSource::DSIExtStatisticsMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    DSIExtSqlDataEngine* in_dataEngine) :
    DSIMetadataSource(in_restrictions),
    m_currentSegment(-1),
    m_nextIndexPosition(0),
    m_currentIndex(nullptr),
    m_uniqueIndexesOnly(false),
    m_tableStatisticsRowDone(false)
{
    if (nullptr == in_dataEngine)
    {
        SE_THROW_INVALID_ARG();
    }
    OpenTable(in_restrictions, in_dataEngine);
    const talvo_wstring unique = DSIExtGetRestriction(in_restrictions, DSI::DSI_UNIQUE_RESTRICTION_TAG);
    if (!unique.IsNull())
    {
        m_uniqueIndexesOnly = (SQL_INDEX_UNIQUE == NumberConverter::ConvertWStringToInt32(unique, true));
    }
}

DSIExtStatisticsMetadataSource::~DSIExtStatisticsMetadataSource()
{
}

void DSIExtStatisticsMetadataSource::OpenTable(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    DSIExtSqlDataEngine* in_dataEngine)
{
    TALVO_ASSERT(in_dataEngine);
    const talvo_wstring table = DSIExtGetRestriction(in_restrictions, DSI::DSI_TABLE_NAME_COLUMN_TAG);
    TALVO_ASSERT(!table.IsNull());
    m_currentTable = in_dataEngine->OpenTable(DSIExtGetRestriction(in_restrictions, DSI::DSI_CATALOG_NAME_COLUMN_TAG),
                                              DSIExtGetRestriction(in_restrictions, DSI::DSI_SCHEMA_NAME_COLUMN_TAG),
                                              table, TABLE_OPEN_READ_ONLY);
}

void DSIExtStatisticsMetadataSource::CloseCursor()
{
    m_currentIndex = nullptr;
    m_currentTable = SharedPtr<DSIExtResultSet>();
}

bool DSIExtStatisticsMetadataSource::Move(DSI::DSIDirection in_direction, talvo_int64 /* in_offset */)
{
    DSIExtCheckForwardOnly(in_direction);
    if (m_currentTable.IsNull())
    {
        return false;
    }
    if (!m_tableStatisticsRowDone)
    {
        m_tableStatisticsRowDone = true;
        // CARDINALITY is a 32-bit cell: a larger count has no table-statistics row.
        talvo_uint64 rowCount = 0;
        if (m_currentTable->GetRowCount(rowCount) && (rowCount <= MAX_CARDINALITY))
        {
            return true;
        }
    }
    ++m_currentSegment;
    if ((nullptr != m_currentIndex) && (static_cast<size_t>(m_currentSegment) < m_currentIndex->GetIndexColumns().size()))
    {
        return true;
    }
    const DSIExtIndexMetadataList& indexes = m_currentTable->GetIndexes();
    while (m_nextIndexPosition < indexes.GetIndexCount())
    {
        IIndexMetadata* index = indexes.GetIndexMetadata(static_cast<size_t>(m_nextIndexPosition++));
        // An index without columns has no row to give.
        if ((m_uniqueIndexesOnly && !index->IsUnique()) || index->GetIndexColumns().empty())
        {
            continue;
        }
        m_currentIndex = index;
        m_currentSegment = 0;
        return true;
    }
    return false;
}

bool DSIExtStatisticsMetadataSource::GetMetadata(
    DSI::DSIOutputMetadataColumnTag in_columnTag,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    TALVO_ASSERT(!m_currentTable.IsNull());
    talvo_wstring name;
    switch (in_columnTag)
    {
        case DSI::DSI_CATALOG_NAME_COLUMN_TAG:
            m_currentTable->GetCatalogName(name);
            break;
        case DSI::DSI_SCHEMA_NAME_COLUMN_TAG:
            m_currentTable->GetSchemaName(name);
            break;
        case DSI::DSI_TABLE_NAME_COLUMN_TAG:
            m_currentTable->GetTableName(name);
            break;
        default:
            return (nullptr == m_currentIndex) ? GetTableStatisticsData(in_columnTag, io_data)
                                               : GetIndexData(in_columnTag, io_data, in_offset, in_maxSize);
    }
    return DSI::DSITypeUtilities::OutputWVarCharStringData(name, io_data, in_offset, in_maxSize);
}

bool DSIExtStatisticsMetadataSource::GetTableStatisticsData(DSI::DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data)
{
    TALVO_ASSERT(io_data);
    TALVO_ASSERT(!m_currentIndex);
    switch (in_columnTag)
    {
        case DSI::DSI_TYPE_COLUMN_TAG:
            return DSIExtOutputInt16(SQL_TABLE_STAT, io_data);
        case DSI::DSI_CARDINALITY_COLUMN_TAG:
        {
            talvo_uint64 rowCount = 0;
            TALVO_ASSERT_MSG(m_currentTable->GetRowCount(rowCount),
                             "The row count should be available if this code has been reached");
            return (rowCount <= MAX_CARDINALITY) ? DSIExtOutputInt32(static_cast<talvo_int32>(rowCount), io_data)
                                                 : DSIExtOutputNull(io_data);
        }
        case DSI::DSI_COLUMN_NAME_COLUMN_TAG:
        case DSI::DSI_ORDINAL_POSITION_COLUMN_TAG:
        case DSI::DSI_NON_UNIQUE_COLUMN_TAG:
        case DSI::DSI_INDEX_QUALIFIER_COLUMN_TAG:
        case DSI::DSI_INDEX_NAME_COLUMN_TAG:
        case DSI::DSI_ASC_OR_DESC_COLUMN_TAG:
        case DSI::DSI_PAGES_COLUMN_TAG:
        case DSI::DSI_FILTER_CONDITION_COLUMN_TAG:
            return DSIExtOutputNull(io_data);
        default:
            DSI::DSIColumnErrors::ThrowInvalidColumnNum(static_cast<talvo_uint16>(in_columnTag));
    }
}

bool DSIExtStatisticsMetadataSource::GetIndexData(DSI::DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                                  talvo_int64 in_offset, talvo_int64 in_maxSize)
{
    TALVO_ASSERT(io_data);
    TALVO_ASSERT(m_currentIndex);
    TALVO_ASSERT(0 <= m_currentSegment);
    const DSIExtIndexColumn& column = m_currentIndex->GetIndexColumns()[m_currentSegment];
    switch (in_columnTag)
    {
        case DSI::DSI_COLUMN_NAME_COLUMN_TAG:
        {
            talvo_wstring name;
            column.GetName(name);
            return DSI::DSITypeUtilities::OutputWVarCharStringData(name, io_data, in_offset, in_maxSize);
        }
        case DSI::DSI_ORDINAL_POSITION_COLUMN_TAG:
            return DSIExtOutputInt16(static_cast<talvo_int16>(m_currentSegment + 1), io_data);
        case DSI::DSI_NON_UNIQUE_COLUMN_TAG:
            return DSIExtOutputInt16(m_currentIndex->IsUnique() ? 0 : 1, io_data);
        case DSI::DSI_INDEX_NAME_COLUMN_TAG:
            return DSI::DSITypeUtilities::OutputWVarCharStringData(m_currentIndex->GetName(), io_data, in_offset, in_maxSize);
        case DSI::DSI_TYPE_COLUMN_TAG:
            return DSIExtOutputInt16(static_cast<talvo_int16>(m_currentIndex->GetType()), io_data);
        case DSI::DSI_ASC_OR_DESC_COLUMN_TAG:
        {
            const ColumnSortOrder sortOrder = column.GetSortOrder();
            if (DSIEXT_SORT_UNKNOWN == sortOrder)
            {
                return DSIExtOutputNull(io_data);
            }
            TALVO_ASSERT((DSIEXT_SORT_ASCENDING == sortOrder) || (DSIEXT_SORT_DESCENDING == sortOrder));
            // Written as text in the column's own encoding, like every other text cell.
            const talvo_wstring letter((DSIEXT_SORT_ASCENDING == sortOrder) ? L"A" : L"D");
            return DSI::DSITypeUtilities::OutputWVarCharStringData(letter, io_data, in_offset, in_maxSize);
        }
        case DSI::DSI_INDEX_QUALIFIER_COLUMN_TAG:
        case DSI::DSI_CARDINALITY_COLUMN_TAG:
        case DSI::DSI_PAGES_COLUMN_TAG:
        case DSI::DSI_FILTER_CONDITION_COLUMN_TAG:
            return DSIExtOutputNull(io_data);
        default:
            DSI::DSIColumnErrors::ThrowInvalidColumnNum(static_cast<talvo_uint16>(in_columnTag));
    }
}
}
}
