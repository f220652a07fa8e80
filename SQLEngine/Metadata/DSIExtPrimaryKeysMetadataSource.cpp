/*
 * Produces the primary-key rows of a single table. The constructor does the whole lookup, opening
 * the table and finding its key index, and Move then only steps m_currentSegment through the index
 * columns. GetMetadata combines table, index and current column into the requested value, so it
 * needs a preceding Move that returned true. A missing table name, a table that does not open and
 * a table without a primary key all give an empty result instead of an error.
 */
#include "SQLEngine/Metadata/DSIExtPrimaryKeysMetadataSource.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtIndexMetadataList.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/DSIExt/IIndexMetadata.h"
#include "SQLEngine/Metadata/DSIExtMetadataSupport.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace SQLEngine
{
DSIExtPrimaryKeysMetadataSource::DSIExtPrimaryKeysMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    DSIExtSqlDataEngine* in_dataEngine) :
    DSIMetadataSource(in_restrictions), m_currentSegment(-1), m_primaryKeyIndex(nullptr)
{
    if (nullptr == in_dataEngine)
    {
        SE_THROW_INVALID_ARG();
    }
    const talvo_wstring table = DSIExtGetRestriction(in_restrictions, DSI::DSI_PKTABLE_NAME_COLUMN_TAG);
    // Without a table name nothing is opened; m_currentTable stays null and Move returns false at
    // once.
    if (table.IsNull())
    {
        return;
    }
    m_currentTable = in_dataEngine->OpenTable(DSIExtGetRestriction(in_restrictions, DSI::DSI_PKTABLE_CAT_COLUMN_TAG),
                                              DSIExtGetRestriction(in_restrictions, DSI::DSI_PKTABLE_SCHEM_COLUMN_TAG),
                                              table, TABLE_OPEN_READ_ONLY);
    if (m_currentTable.IsNull())
    {
        return;
    }
    // The first index marked as primary key is used and the search ends there. The pointer stays
    // usable only while m_currentTable holds the table.
    const DSIExtIndexMetadataList& indexes = m_currentTable->GetIndexes();
    for (size_t i = 0; i < indexes.GetIndexCount(); ++i)
    {
        IIndexMetadata* currIndex = indexes.GetIndexMetadata(i);
        TALVO_ASSERT(currIndex);
        if (currIndex->IsPrimaryKey())
        {
            m_primaryKeyIndex = currIndex;
            break;
        }
    }
}

DSIExtPrimaryKeysMetadataSource::~DSIExtPrimaryKeysMetadataSource()
{
}

void DSIExtPrimaryKeysMetadataSource::CloseCursor()
{
    // The index belongs to the table, so its pointer is cleared along with the reference that
    // keeps it alive.
    m_primaryKeyIndex = nullptr;
    m_currentTable = SharedPtr<DSIExtResultSet>();
}

bool DSIExtPrimaryKeysMetadataSource::Move(DSI::DSIDirection in_direction, talvo_int64 /* in_offset */)
{
    DSIExtCheckForwardOnly(in_direction);
    if (m_currentTable.IsNull() || (nullptr == m_primaryKeyIndex))
    {
        return false;
    }
    const std::vector<DSIExtIndexColumn>& columns = m_primaryKeyIndex->GetIndexColumns();
    // Raised before the range check, so the first call goes from -1 to 0 and the cast below does
    // not see a negative value. With two key columns, calls one and two give rows 0 and 1, and the
    // third reaches 2 and returns false.
    ++m_currentSegment;
    if (static_cast<size_t>(m_currentSegment) >= columns.size())
    {
        return false;
    }
    // Kept for GetMetadata, which can then report the column without going back to the index.
    columns[m_currentSegment].GetName(m_currentColumnName);
    return true;
}

bool DSIExtPrimaryKeysMetadataSource::GetMetadata(
    DSI::DSIOutputMetadataColumnTag in_columnTag,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    // Catches a read before the first Move, when there is no current column.
    TALVO_ASSERT_MSG(m_currentSegment >= 0, "m_currentSegment >= 0");
    talvo_wstring text;
    switch (in_columnTag)
    {
        case DSI::DSI_PKTABLE_CAT_COLUMN_TAG:
            m_currentTable->GetCatalogName(text);
            break;
        case DSI::DSI_PKTABLE_SCHEM_COLUMN_TAG:
            m_currentTable->GetSchemaName(text);
            break;
        case DSI::DSI_PKTABLE_NAME_COLUMN_TAG:
            m_currentTable->GetTableName(text);
            break;
        case DSI::DSI_PKCOLUMN_NAME_COLUMN_TAG:
            text = m_currentColumnName;
            break;
        case DSI::DSI_PK_NAME_COLUMN_TAG:
            // The key's name is the name of the index that implements it.
            text = m_primaryKeyIndex->GetName();
            break;
        case DSI::DSI_KEY_SEQ_COLUMN_TAG:
            // Key positions count from 1 while segments count from 0, so the second column of a
            // key, segment 1, reports 2.
            return DSIExtOutputInt16(static_cast<talvo_int16>(m_currentSegment + 1), io_data);
        case DSI::DSI_TABLE_GUID_COLUMN_TAG:
        case DSI::DSI_PROPID_COLUMN_TAG:
            return DSIExtOutputNull(io_data);
        default:
            DSI::DSIColumnErrors::ThrowInvalidColumnNum(static_cast<talvo_uint16>(in_columnTag));
    }
    return DSI::DSITypeUtilities::OutputWVarCharStringData(text, io_data, in_offset, in_maxSize);
}
}
}
