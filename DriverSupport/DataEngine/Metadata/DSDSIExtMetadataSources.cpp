/*
 * Answers catalog queries for tables and columns, replacing single output columns with what the
 * driver's metadata helpers know. The engine's base classes move through the rows and hold the
 * current table or column; GetMetadata looks at the requested column tag, asks a helper with the
 * names of the current row, and writes the text out. Tags not handled here go to the base class
 * unchanged. A row must therefore be current before a replaced column is read.
 */
#include "DriverSupport/DataEngine/Metadata/DSDSIExtMetadataSources.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/EncodingType.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DriverSupport
{
namespace
{
    const char* const DS_TABLES_SOURCE_CLASS = "DSDSIExtTablesMetadataSource";
    const char* const DS_COLUMNS_SOURCE_CLASS = "DSDSIExtColumnMetadataSource";
}

// Ownership of the metadata helper passes to the base class. The table-type and remarks helpers
// and the log are only referred to.
DSDSIExtTablesMetadataSource::DSDSIExtTablesMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    AutoPtr<SQLEngine::DSIExtMetadataHelper> in_metadataHelper,
    ITableTypeMetadataHelper& in_tableTypeHelper,
    IRemarksMetadataHelper& in_remarksHelper,
    SQLEngine::DSIExtSqlDataEngine* in_dataEngine,
    ILogger& in_log) :
    DSIExtTablesMetadataSource(in_restrictions, std::move(in_metadataHelper), in_dataEngine),
    m_tableTypeHelper(in_tableTypeHelper),
    m_remarksHelper(&in_remarksHelper),
    m_log(&in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, DS_LOG_NAMESPACE, DS_TABLES_SOURCE_CLASS, "DSDSIExtTablesMetadataSource");
}

DSDSIExtTablesMetadataSource::~DSDSIExtTablesMetadataSource()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, DS_LOG_NAMESPACE, DS_TABLES_SOURCE_CLASS, "~DSDSIExtTablesMetadataSource");
}

// The names in m_currentIdentifier, which the base class maintains, are the lookup key for both
// helpers. Offset and size limit go through to the output call untouched, so text read in portions
// is looked up again for each portion, and a helper should give the same text while a row is
// current.
bool DSDSIExtTablesMetadataSource::GetMetadata(
    DSI::DSIOutputMetadataColumnTag in_columnTag,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, DS_LOG_NAMESPACE, DS_TABLES_SOURCE_CLASS, "GetMetadata");
    if (DSI::DSI_TABLE_TYPE_COLUMN_TAG == in_columnTag)
    {
        // The helper's UTF-8 text is decoded so that it reaches the column in the column's
        // own encoding.
        const std::string& type = m_tableTypeHelper.GetTableType(
            m_currentIdentifier.m_catalog, m_currentIdentifier.m_schema, m_currentIdentifier.m_name);
        // The length is passed along with the bytes, so the decoding does not depend on a
        // terminator.
        const talvo_wstring text(type.data(), static_cast<talvo_int32>(type.size()), ENC_UTF8);
        return DSI::DSITypeUtilities::OutputWVarCharStringData(text, io_data, in_offset, in_maxSize);
    }
    if ((DSI::DSI_REMARKS_COLUMN_TAG == in_columnTag) && (nullptr != m_remarksHelper))
    {
        const talvo_wstring& remarks = m_remarksHelper->GetTableRemarks(
            m_currentIdentifier.m_catalog, m_currentIdentifier.m_schema, m_currentIdentifier.m_name);
        return DSI::DSITypeUtilities::OutputWVarCharStringData(remarks, io_data, in_offset, in_maxSize);
    }
    return DSIExtTablesMetadataSource::GetMetadata(in_columnTag, io_data, in_offset, in_maxSize);
}

// The remarks helper and the log are kept by reference and pointer, so both must outlive this
// source; the metadata helper is handed over to the base class.
DSDSIExtColumnMetadataSource::DSDSIExtColumnMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    AutoPtr<SQLEngine::DSIExtMetadataHelper> in_metadataHelper,
    IRemarksMetadataHelper& in_remarksHelper,
    SQLEngine::DSIExtSqlDataEngine* in_dataEngine,
    ILogger& in_log) :
    DSIExtColumnsMetadataSource(in_restrictions, std::move(in_metadataHelper), in_dataEngine),
    m_remarksHelper(in_remarksHelper),
    m_log(&in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, DS_LOG_NAMESPACE, DS_COLUMNS_SOURCE_CLASS, "DSDSIExtColumnMetadataSource");
}

DSDSIExtColumnMetadataSource::~DSDSIExtColumnMetadataSource()
{
}

bool DSDSIExtColumnMetadataSource::GetMetadata(
    DSI::DSIOutputMetadataColumnTag in_columnTag,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, DS_LOG_NAMESPACE, DS_COLUMNS_SOURCE_CLASS, "GetMetadata");
    // Leaving early for other tags keeps the name lookups below, and the helper call, to REMARKS
    // alone.
    if (DSI::DSI_REMARKS_COLUMN_TAG != in_columnTag)
    {
        return DSIExtColumnsMetadataSource::GetMetadata(in_columnTag, io_data, in_offset, in_maxSize);
    }
    // Both members are set by moving to a row; the code below dereferences the table and uses the
    // column index, so REMARKS cannot be read before that.
    TALVO_ASSERT_MSG((m_currentColumn >= 0) && !m_currentTable.IsNull(), "m_currentColumn >= 0");
    talvo_wstring catalog;
    talvo_wstring schema;
    talvo_wstring table;
    talvo_wstring column;
    m_currentTable->GetCatalogName(catalog);
    m_currentTable->GetSchemaName(schema);
    m_currentTable->GetTableName(table);
    // m_currentColumn is an index into the table's select columns, with 0 as its lowest accepted
    // value. The same index goes to the helper as the column number, next to the name found here,
    // so an implementation must count columns the way GetColumns's caller does here.
    m_currentTable->GetSelectColumns()->GetColumn(static_cast<talvo_uint16>(m_currentColumn))->GetName(column);
    const talvo_wstring& remarks = m_remarksHelper.GetColumnRemarks(catalog, schema, table, column, m_currentColumn);
    return DSI::DSITypeUtilities::OutputWVarCharStringData(remarks, io_data, in_offset, in_maxSize);
}
}
}
