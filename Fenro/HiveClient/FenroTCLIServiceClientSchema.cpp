// The backend client's result columns: the server's schema as DSI columns, prepare-time
// columns (the zero-row probe), the column-description caches, and the per-column data
// retrievers and column preparers of a result.

#include "Fenro/HiveClient/FenroTCLIServiceClient.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/HiveClient/FenroDataRetriever.h"
#include "Fenro/HiveClient/FenroHS2ColumnarResultColPreparer.h"
#include "Fenro/HiveClient/FenroHiveClientTypeTables.h"
#include "Fenro/HiveClient/FenroHiveClientUtils.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/FenroTCLIServiceClientHelpers.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Protocol/TCLIService_constants.h"
#include "SQLizer/FenroSQLizer.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

using namespace Talvo::Support;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace Fenro
{
using namespace ClientHelpers;

namespace
{
    // Result columns carry these two names because a column description from the server has no
    // schema or table of its own; GetResultSetSchemaInternal puts them in the names it hands to
    // the column makers.
    const char* const RESULT_SET_SCHEMA_NAME = "ResultSetSchema";
    const char* const FENRO_DEFAULT_RESULT_SET_COLUMN_TABLE_NAME = "ResultSetTable";


    // A qualifier's value, when the type entry carries it.
    bool GetQualifier(const hs2::TPrimitiveTypeEntry& in_entry, const char* in_key, talvo_int32& out_value)
    {
        // A false return leaves out_value as it was, so a caller must test the result before using
        // the number. Thrift marks an absent optional field by its __isset flag, not by its value.
        if (!in_entry.__isset.typeQualifiers)
        {
            return false;
        }
        const auto found = in_entry.typeQualifiers.qualifiers.find(in_key);
        // A qualifier can be present yet hold something other than a 32-bit integer. That counts
        // as absent here, since reading i32Value would give a default number the server did not
        // send.
        if ((in_entry.typeQualifiers.qualifiers.end() == found) || !found->second.__isset.i32Value)
        {
            return false;
        }
        out_value = found->second.i32Value;
        return true;
    }

    // The server's type text for the qualified types; the select-column maker turns missing or
    // out-of-range qualifiers into the makers' defaults.
    std::string QualifiedTypeText(const char* in_base, const hs2::TPrimitiveTypeEntry& in_entry)
    {
        // Traced results: decimal with precision 10 and scale 2 gives "decimal(10,2)", with
        // precision 10 alone "decimal(10,-1)", and with no precision plain "decimal". A varchar of
        // length 20 gives "varchar(20)", and without a length "varchar".
        std::string text(in_base);
        talvo_int32 first = 0;
        if (hs2::TTypeId::DECIMAL_TYPE == in_entry.type)
        {
            talvo_int32 second = 0;
            // The scale is looked up inside this branch, so a scale that comes without a precision
            // is dropped: the text format has no place for it alone.
            if (GetQualifier(in_entry, hs2::g_TCLIService_constants.PRECISION.c_str(), first))
            {
                text += "(" + std::to_string(first);
                if (GetQualifier(in_entry, hs2::g_TCLIService_constants.SCALE.c_str(), second))
                {
                    text += "," + std::to_string(second);
                }
                else
                {
                    // No decimal can have scale -1, so this stands for a missing scale and lets
                    // the select-column maker choose its default, while the precision is still
                    // passed on.
                    text += ",-1";
                }
                text += ")";
            }
        }
        else if (GetQualifier(in_entry, hs2::g_TCLIService_constants.CHARACTER_MAXIMUM_LENGTH.c_str(), first))
        {
            text += "(" + std::to_string(first) + ")";
        }
        return text;
    }

    // The source form of column i of a result.
    FenroCType SourceCTypeOf(const std::vector<hs2::TColumnDesc>& in_columns, size_t in_index, bool in_isSysEnvTable)
    {
        // The order of the tests matters: the index is compared with the size before the element
        // is read, and the type list is tested before front() is called below. System environment
        // table columns count as strings whatever type their description names.
        if (in_isSysEnvTable || (in_index >= in_columns.size()) || in_columns[in_index].typeDesc.types.empty())
        {
            return FENRO_C_STRING;
        }
        const hs2::TTypeEntry& entry = in_columns[in_index].typeDesc.types.front();
        // For a complex type primitiveEntry is unset and its type field is just a default, so the
        // __isset flag goes along to say whether that type means anything.
        return FenroGetSourceCType(entry.primitiveEntry.type, entry.__isset.primitiveEntry, false);
    }
}

// The base helper is shared code that knows nothing of HS2 replies; the lambda supplies that step.
// It converts the generic context with AsHS2 and lets GetResultSetSchemaInternal fill the
// context's m_resultSetSchema.
DSI::IColumns* FenroTCLIServiceClient::GetResultSetSchema(FenroQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetResultSetSchema");
    return FenroHiveClientUtils::GetResultSetSchemaBase(
        io_context, *this, *m_settings,
        [this](FenroQueryExecutionContext& io_executed) { GetResultSetSchemaInternal(AsHS2(io_executed)); });
}

bool FenroTCLIServiceClient::GetResultSetSchemaWithLimitZeroQuery(FenroQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetResultSetSchemaWithLimitZeroQuery");
    return FenroHiveClientUtils::GetResultSetSchemaWithLimitZeroQueryBase(io_context, *this, *m_settings);
}

// Builds the column set of a result and stores it in the context's schema. Column types come from
// the server's descriptions. Names and labels come from the given columns when there are any,
// otherwise names come from the server. A schema that already owns columns is left alone, so
// repeated calls cost nothing and pointers to the columns stay valid.
void FenroTCLIServiceClient::GetResultSetSchemaInternal(FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetResultSetSchemaInternal");
    _FenroResultSetSchema& schema = *io_context.m_resultSetSchema;
    if (!schema.m_ownedColumns.IsNull())
    {
        return;
    }
    // The system environment table is excluded because its columns come from m_sysEnvTableColumns
    // and not from the statement's own handle flag.
    if (io_context.m_isExecuted && !io_context.m_isSysEnvTable && !io_context.m_executeResp.operationHandle.hasResultSet)
    {
        // The server says the statement made no result (whatever its first word): there are no
        // columns to ask for.
        schema.m_ownedColumns.Attach(new DSI::DSIResultSetColumns());
        // An empty set is stored, not a null pointer. The early return above then recognises the
        // schema as built, and PrepareExecutionContextAfterExection counts zero columns.
        schema.m_currentColumns = schema.m_ownedColumns.Get();
        return;
    }
    try
    {
        // A null reply means the system environment table, whose descriptions that same call puts
        // in m_sysEnvTableColumns. The call must therefore come before the member is read.
        hs2::TGetResultSetMetadataResp* reply = GetHiveResultSetSchema(io_context);
        const std::vector<hs2::TColumnDesc>& descs =
            (nullptr != reply) ? reply->schema.columns : m_sysEnvTableColumns;
        // The peer's count, bounded before a column is made: ODBC's is a SQLSMALLINT.
        if (descs.size() > DSI::DSI_MAX_RESULT_COLUMNS)
        {
            DSI::DSIColumnErrors::ThrowTooManyColumns(descs.size());
        }
        // The set is built in a local and handed to the schema after the loop. If a column fails
        // halfway, the local frees what was made and the schema does not show a partial set.
        AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
        FenroColumnNames names;
        names.m_catalog = m_settings->m_isServerSupportsCatalogs ? std::string() : std::string(FENRO_CATALOG);
        names.m_schema = RESULT_SET_SCHEMA_NAME;
        names.m_table = FENRO_DEFAULT_RESULT_SET_COLUMN_TABLE_NAME;
        const DSI::IColumns* given = schema.m_givenColumns;
        FenroHiveClientUtils::CheckGivenTableColumns(schema, descs,
                                                     [](const hs2::TColumnDesc& in_desc) { return in_desc.columnName; });
        // A given column's name, kept for its result column (names.m_wideName).
        talvo_wstring name;
        for (size_t i = 0; i < descs.size(); ++i)
        {
            const hs2::TColumnDesc& desc = descs[i];
            bool isTimestampNtz = false;
            talvo_wstring givenLabel;
            // The names object is reused from column to column, so the pointer is cleared at the
            // top of each pass. With no given columns it stays null and m_name carries the name.
            names.m_wideName = nullptr;
            if (nullptr != given)
            {
                // The shorter list decides the number of columns: if this loop runs with five
                // descriptions and three given columns, it stops at index 3 and the result has
                // three. The test also keeps GetColumn within its range.
                if (i >= given->GetColumnCount())
                {
                    break;
                }
                DSI::IColumn* givenColumn = given->GetColumn(static_cast<talvo_uint16>(i));
                // Taken as the wide text it is: made UTF-8, the name would only be widened again.
                givenColumn->GetName(name);
                names.m_wideName = &name;
                // A unique name ("t.a") keeps the plain column name as its label.
                givenColumn->GetLabel(givenLabel);
                // The flag rests on the given column's type name, compared without regard to case.
                // Without given columns it stays false, and MakeResultColumn goes by the server's
                // type id alone.
                isTimestampNtz = !m_settings->m_isTimestampNtzSupported &&
                                 IsEqualCI(givenColumn->GetMetadata()->GetLocalTypeName().GetAsAnsiString(ENC_UTF8),
                                           std::string("timestamp_ntz"));
            }
            else
            {
                names.m_name = desc.columnName;
                // In a limit-zero probe the name comes from the probing query and not from the
                // application's statement, so it is adjusted before it becomes a column name.
                if (io_context.m_isLimitZeroQuery)
                {
                    FenroHiveResultSetUtilities::RectifyLimitZeroResultSetColumnName(names.m_name);
                }
            }
            AutoPtr<DSI::DSIResultSetColumn> column = MakeResultColumn(desc, names, isTimestampNtz);
            if (nullptr != given)
            {
                // MakeResultColumn takes names but no label, so the label is set afterwards on the
                // finished column's metadata, before the column set takes the column over.
                column->GetColumnMetadata()->m_label = givenLabel;
            }
            // Detach passes ownership to the column set; until then the AutoPtr frees the column
            // if anything above throws.
            columns->AddColumn(column.Detach());
        }
        // m_currentColumns is a plain pointer into the set that m_ownedColumns holds, so the two
        // have to change together and in this order.
        schema.m_ownedColumns = std::move(columns);
        schema.m_currentColumns = schema.m_ownedColumns.Get();
    }
    catch (...)
    {
        // Failures of the metadata request, of the name check and of the column limit all arrive
        // here, so they are reported through the same schema error.
        RethrowAsDriverError(L"FenroGetRSSchemaError", nullptr);
    }
}

// Chooses the column maker from the first type entry. Decimal, varchar and char go through type
// text so that their precision, scale or length is kept; intervals have their own maker; what
// remains becomes a basic column or a timestamp_ntz column.
AutoPtr<DSI::DSIResultSetColumn> FenroTCLIServiceClient::MakeResultColumn(const hs2::TColumnDesc& in_desc,
                                                                         const FenroColumnNames& in_names,
                                                                         bool in_isTimestampNtz) const
{
    const FenroSettings& settings = *m_settings;
    if (in_desc.typeDesc.types.empty() || !in_desc.typeDesc.types.front().__isset.primitiveEntry)
    {
        // Complex types (and a type list the server left empty) arrive as text.
        return FenroHiveResultSetUtilities::CreateResultSetBasicColumn(
            in_names, settings.m_useUnicodeSqlCharacterTypes ? SQL_WVARCHAR : SQL_VARCHAR, settings);
    }
    // The first entry describes the column itself, so later entries in the type list are not
    // consulted.
    const hs2::TPrimitiveTypeEntry& entry = in_desc.typeDesc.types.front().primitiveEntry;
    talvo_int16 sqlType = GetSqlTypeOfHiveType(entry.type);
    // Both adjustments may rewrite sqlType in place, for the ODBC version and for the character
    // type settings. They must run before the interval and basic makers use it; the makers that
    // take type text do not read it.
    FenroHiveResultSetUtilities::RectifySqlTypeBaseOnOdbcVer(sqlType, settings);
    FenroHiveResultSetUtilities::RectifySqlCharacterTypes(sqlType, settings);
    switch (entry.type)
    {
        case hs2::TTypeId::DECIMAL_TYPE:
            // Below type level 4 a decimal leaves the switch and becomes a basic column with the
            // plain SQL type, so the precision and scale the server sent are not used.
            if (settings.m_hiveTypeLevel >= 4)
            {
                return FenroHiveResultSetUtilities::CreateSelectColumn(in_names, QualifiedTypeText("decimal", entry),
                                                                       m_log, settings);
            }
            break;
        case hs2::TTypeId::VARCHAR_TYPE:
            return FenroHiveResultSetUtilities::CreateSelectColumn(in_names, QualifiedTypeText("varchar", entry), m_log,
                                                                   settings);
        case hs2::TTypeId::CHAR_TYPE:
            return FenroHiveResultSetUtilities::CreateSelectColumn(in_names, QualifiedTypeText("char", entry), m_log,
                                                                   settings);
        case hs2::TTypeId::INTERVAL_YEAR_MONTH_TYPE:
        case hs2::TTypeId::INTERVAL_DAY_TIME_TYPE:
            return FenroHiveResultSetUtilities::CreateResultSetIntervalColumn(in_names, sqlType, settings);
        default: break;
    }
    // Tested after the switch, so a varchar, char or interval column has already returned and the
    // flag has no effect on it.
    if (in_isTimestampNtz)
    {
        return FenroHiveResultSetUtilities::CreateResultSetTsNtzColumn(in_names, settings);
    }
    return FenroHiveResultSetUtilities::CreateResultSetBasicColumn(in_names, sqlType, settings);
}

// Returns the server's description of the result, owned by the context, or null for the system
// environment table. On null the caller reads m_sysEnvTableColumns instead, as the schema,
// retriever and preparer builders here do.
hs2::TGetResultSetMetadataResp* FenroTCLIServiceClient::GetHiveResultSetSchema(
    FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetHiveResultSetSchema");
    if (!io_context.m_isExecuted && !io_context.m_isSysEnvTable)
    {
        Throw(DIAG_GENERAL_ERROR, L"FenroQueryNotExecutedError", "GetHiveResultSetSchema");
    }
    // The reply is kept in the context, so building the columns, the retrievers and the preparers
    // shares one reply. This matters with direct results too, because their metadata can be taken
    // out once.
    if (!io_context.m_metadataResp.IsNull())
    {
        return io_context.m_isSysEnvTable ? nullptr : io_context.m_metadataResp.Get();
    }
    io_context.m_metadataResp.Attach(new hs2::TGetResultSetMetadataResp());
    hs2::TGetResultSetMetadataResp& reply = *io_context.m_metadataResp;
    // direct stays null unless the metadata came with the execute reply; a null pointer makes the
    // helpers below ask the server.
    hs2::TSparkDirectResults* direct = io_context.m_hasDirectResultSetMetadata ? io_context.m_directResults : nullptr;
    if (io_context.m_isSysEnvTable)
    {
        // The context gets its own copy of the cached columns, and having m_metadataResp set lets
        // the next call return early. Callers still read the member, hence the null result.
        reply.__isset.schema = true;
        reply.schema.columns =
            RetrieveAndCacheResultSetMetadata(io_context.m_executeResp.operationHandle, m_sysEnvTableColumns, direct);
        return nullptr;
    }
    // A refused request is reported, never answered by running the statement again: it may
    // change data.
    GetHiveResultSetSchemaWithProtocolShortCut(io_context.m_metadataReq, reply, direct,
                                               IsFirstRowsWithMetadata(io_context) ? &io_context : nullptr);
    // The bool returned by the call above is ignored because the same status is examined here,
    // where a failure can be thrown with its details.
    FenroTCLIServiceUtils::ThrowOnNotSuccess(reply.status, "GetResultSetMetadata", *m_log, *m_settings,
                                             io_context.GetWithheldStatementText());
    return &reply;
}

// Tells whether the first fetch may travel with the metadata request. The operation must be
// polled, have a result with rows to come and stand at offset 0, with no rows fetched or held yet.
// m_directResults must exist because the rows are stored there, and a result set already in it
// would be overwritten.
bool FenroTCLIServiceClient::IsFirstRowsWithMetadata(const FenroHS2AutoQueryExecutionContext& in_context)
{
    // Only the application's statements: internal ones are read by readers of column sets, which
    // take no rows from the direct results.
    return in_context.m_isUserQuery && in_context.m_isPolled && in_context.m_executeReq.__isset.getDirectResults &&
        (nullptr != in_context.m_directResults) && !in_context.m_hasDirectResultSetMetadata &&
        !in_context.m_hasDirectResultSet && !in_context.m_hasDirectCloseOperation && !in_context.m_hasFetchedRows &&
        in_context.m_hasMoreRows && (0 == in_context.m_nextRowOffset) &&
        in_context.m_executeResp.operationHandle.hasResultSet;
}

// Fills out_reply from the direct results if they hold the metadata, else from a request that may
// carry the first fetch, else from a plain request. A refused request is not thrown but returned
// as false, so the caller has to look at the result or the status. Transport failures are retried
// once after a reconnect.
bool FenroTCLIServiceClient::GetHiveResultSetSchemaWithProtocolShortCut(hs2::TGetResultSetMetadataReq& in_request,
                                                                        hs2::TGetResultSetMetadataResp& out_reply,
                                                                        hs2::TSparkDirectResults* io_directResults,
                                                                        FenroHS2AutoQueryExecutionContext* io_firstRows)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetHiveResultSetSchemaWithProtocolShortCut");
    if ((nullptr != io_directResults) && io_directResults->__isset.resultSetMetadata)
    {
        TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "GetHiveResultSetSchemaWithProtocolShortCut",
                        "Using ResultSetMetadataResp from TSparkDirectResults");
        // The swap moves the metadata out without copying it. What is left behind is the caller's
        // old reply, so the flag is cleared to keep a later call from taking that for server data.
        std::swap(out_reply, io_directResults->resultSetMetadata);
        io_directResults->__isset.resultSetMetadata = false;
    }
    else
    {
        try
        {
            // The plain request is sent when there are no first rows to ask for, and also when the
            // combined call reports false, meaning it did not do the job.
            if ((nullptr == io_firstRows) || !GetResultSetMetadataWithFirstRows(in_request, out_reply, *io_firstRows))
            {
                GetBackendCxn()->GetResultSetMetadata(out_reply, in_request);
            }
        }
        catch (TTransportException& e)
        {
            TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "GetHiveResultSetSchemaWithProtocolShortCut",
                            "TTransportException: %s", e.what());
            Reconnect(e, true);
            try
            {
                // The broken attempt may have left a half-read reply, so it is reset before the
                // retry. The retry asks for metadata alone; rows fetched in the failed attempt
                // were not recorded in the context, so none count as delivered.
                out_reply = hs2::TGetResultSetMetadataResp();
                GetBackendCxn()->GetResultSetMetadata(out_reply, in_request);
            }
            catch (const TTransportException& second)
            {
                Throw(DIAG_COMM_LINK_FAILURE, L"FenroConnFailedWithError", second.what());
            }
        }
    }
    return IsSuccess(out_reply.status);
}

// Sends the metadata request and the first fetch together, saving a round trip before the first
// rows. False means the combined call was not used, and the caller then sends the plain request.
bool FenroTCLIServiceClient::GetResultSetMetadataWithFirstRows(hs2::TGetResultSetMetadataReq& in_request,
                                                               hs2::TGetResultSetMetadataResp& out_reply,
                                                               FenroHS2AutoQueryExecutionContext& io_context)
{
    // The request the first fill would send.
    hs2::TFetchResultsReq rowsRequest = io_context.m_fetchReq;
    // The request is a copy, so the context's own m_fetchReq is unchanged. IsFirstRowsWithMetadata
    // has already required the offset to be 0.
    rowsRequest.__set_startRowOffset(static_cast<int64_t>(io_context.m_nextRowOffset));
    hs2::TFetchResultsResp rows;
    bool isFetched = false;
    if (!GetBackendCxn()->GetResultSetMetadataThenFetchResults(out_reply, in_request, rows, rowsRequest, isFetched))
    {
        return false;
    }
    // The metadata can arrive without rows. The result is still true then, and with
    // m_hasDirectResultSet unset the rows remain to be fetched in the usual way.
    if (isFetched)
    {
        TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetResultSetMetadataWithFirstRows",
                        "FetchResults written ahead of the GetResultSetMetadata reply");
        hs2::TSparkDirectResults& direct = *io_context.m_directResults;
        // The rows are stored as if the server had sent them with the execute reply, so the reader
        // needs no separate path for them. The setter also raises the Thrift __isset flag.
        direct.__set_resultSet(std::move(rows));
        io_context.m_hasDirectResultSet = true;
    }
    return true;
}

// Returns the cache, filling it first if it is empty. The lock covers the emptiness tests and the
// store but not the request, so a slow server does not hold up other users of m_lock.
std::vector<hs2::TColumnDesc>& FenroTCLIServiceClient::RetrieveAndCacheResultSetMetadata(
    hs2::TOperationHandle& in_handle, std::vector<hs2::TColumnDesc>& io_cache, hs2::TSparkDirectResults* io_directResults)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "RetrieveAndCacheResultSetMetadata");
    bool isEmpty = false;
    {
        CriticalSectionLock lock(m_lock);
        isEmpty = io_cache.empty();
    }
    if (isEmpty)
    {
        hs2::TGetResultSetMetadataReq request;
        request.operationHandle = in_handle;
        hs2::TGetResultSetMetadataResp reply;
        // A refused request leaves the cache empty and is not reported here; the caller gets the
        // empty list, and the next call asks again.
        if (GetHiveResultSetSchemaWithProtocolShortCut(request, reply, io_directResults))
        {
            CriticalSectionLock lock(m_lock);
            // Two threads can both find the cache empty and both send the request. The second test
            // lets the first answer stand, so a vector that another caller already refers to is
            // not replaced.
            if (io_cache.empty())
            {
                io_cache = reply.schema.columns;
            }
        }
    }
    return io_cache;
}

void FenroTCLIServiceClient::LogHiveResultSetSchema(const hs2::TTableSchema& in_schema)
{
    // The level is tested once up front so that a wide schema is not walked, several messages per
    // column, when nothing would be written.
    if ((nullptr == m_log) || (m_log->GetLogLevel() < LOG_DEBUG))
    {
        return;
    }
    auto flag = [](bool in_isSet) { return in_isSet ? "true" : "false"; };
    for (const hs2::TColumnDesc& desc : in_schema.columns)
    {
        TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "LogHiveResultSetSchema", "TColumnDesc.columnName: %s",
                        desc.columnName.c_str());
        TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "LogHiveResultSetSchema", "TColumnDesc.position: %d",
                        desc.position);
        TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "LogHiveResultSetSchema", "TColumnDesc.comment: %s",
                        desc.comment.c_str());
        for (const hs2::TTypeEntry& entry : desc.typeDesc.types)
        {
            const hs2::_TTypeEntry__isset& set = entry.__isset;
            TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "LogTTypeEntry", "TTypeEntry.__isset.primitiveEntry: %s",
                            flag(set.primitiveEntry));
            TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "LogTTypeEntry", "TTypeEntry.__isset.arrayEntry: %s",
                            flag(set.arrayEntry));
            TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "LogTTypeEntry", "TTypeEntry.__isset.mapEntry: %s",
                            flag(set.mapEntry));
            TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "LogTTypeEntry", "TTypeEntry.__isset.structEntry: %s",
                            flag(set.structEntry));
            TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "LogTTypeEntry", "TTypeEntry.__isset.unionEntry: %s",
                            flag(set.unionEntry));
            TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "LogTTypeEntry",
                            "TTypeEntry.__isset.userDefinedTypeEntry: %s", flag(set.userDefinedTypeEntry));
            if (set.primitiveEntry)
            {
                // The type id comes from the server and may be one this client's table does not
                // list, so the lookup is compared with end() before the name is read.
                const auto name = hs2::g_TCLIService_constants.TYPE_NAMES.find(entry.primitiveEntry.type);
                if (hs2::g_TCLIService_constants.TYPE_NAMES.end() != name)
                {
                    TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "LogTTypeEntry",
                                    "TTypeEntry.primitiveEntry.type: %s", name->second.c_str());
                }
                else
                {
                    TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "LogTTypeEntry",
                                    "TTypeEntry.primitiveEntry.type: UNKNOWN type");
                }
            }
        }
    }
}

// Sets up the row context that the retrievers and preparers work from: column count, cells and
// target types. It must run after the schema is built, because a null column set counts as zero
// columns and m_isInitialized then makes that count stick.
void FenroTCLIServiceClient::PrepareExecutionContextAfterExection(FenroQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "PrepareExecutionContextAfterExection");
    if (io_context.m_currentRowContext.IsNull())
    {
        io_context.m_currentRowContext.Attach(new FenroResultSetCurrentRowContext());
    }
    FenroResultSetCurrentRowContext& row = *io_context.m_currentRowContext;
    if (row.m_isInitialized)
    {
        return;
    }
    const DSI::IColumns* columns = io_context.m_resultSetSchema->m_currentColumns;
    row.m_columnCount = (nullptr != columns) ? columns->GetColumnCount() : 0;
    row.m_hs1Cells.resize(row.m_columnCount);
    row.m_columnTypes.reserve(row.m_columnCount);
    for (talvo_uint16 i = 0; i < row.m_columnCount; ++i)
    {
        // The target types are kept in column order, so index i here is the same column as index i
        // in the schema; CreateColumnarResultColumnPreparers relies on that.
        row.m_columnTypes.push_back(columns->GetColumn(i)->GetMetadata()->GetTDWType());
    }
    row.m_isInitialized = true;
}

// The way to get a row context that is ready for use. It builds the schema first and then the
// context, the order PrepareExecutionContextAfterExection depends on.
FenroResultSetCurrentRowContext& FenroTCLIServiceClient::GetCurrentRowContext(FenroQueryExecutionContext& io_context)
{
    if (io_context.m_currentRowContext.IsNull() || !io_context.m_currentRowContext->m_isInitialized)
    {
        GetResultSetSchema(io_context);
        PrepareExecutionContextAfterExection(io_context);
    }
    return *io_context.m_currentRowContext;
}

const std::vector<IFenroDataRetriever*>& FenroTCLIServiceClient::GetDataRetrievers(FenroQueryExecutionContext& io_context)
{
    // An empty list means either not built yet or a result without columns. The count tells them
    // apart, and asking for it also makes sure that schema and row context exist before retrievers
    // are created.
    if (io_context.m_dataRetrievers.empty() && (0 != GetCurrentRowContext(io_context).m_columnCount))
    {
        if (m_isColumnar)
        {
            CreateColumnarDataRetrievers(AsHS2(io_context));
        }
        else
        {
            CreateRowBasedDataRetrievers(AsHS2(io_context));
        }
    }
    return io_context.m_dataRetrievers;
}

void FenroTCLIServiceClient::CreateColumnarDataRetrievers(FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "CreateColumnarDataRetrievers");
    CreateDataRetrievers(io_context, FENRO_HS2_COLUMN_BASED);
}

void FenroTCLIServiceClient::CreateRowBasedDataRetrievers(FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "CreateRowBasedDataRetrievers");
    CreateDataRetrievers(io_context, FENRO_HS2_ROW_BASED);
}

// Builds one retriever per result column for the given row layout. Each pairs the source form,
// taken from the server's description, with the metadata of the DSI column it has to produce.
void FenroTCLIServiceClient::CreateDataRetrievers(FenroHS2AutoQueryExecutionContext& io_context,
                                                  FenroHS2TResultType in_layout)
{
    PrepareExecutionContextAfterExection(io_context);
    FenroResultSetCurrentRowContext& row = *io_context.m_currentRowContext;
    io_context.m_dataRetrievers.resize(row.m_columnCount, nullptr);
    // Returning here avoids a metadata request for a statement without a result, and also the
    // dereference of m_currentColumns below, which may be null when the count is zero.
    if (0 == row.m_columnCount)
    {
        return;
    }
    hs2::TGetResultSetMetadataResp* reply = GetHiveResultSetSchema(io_context);
    const std::vector<hs2::TColumnDesc>& descs = (nullptr != reply) ? reply->schema.columns : m_sysEnvTableColumns;
    const DSI::IColumns& columns = *io_context.m_resultSetSchema->m_currentColumns;
    for (talvo_uint16 i = 0; i < row.m_columnCount; ++i)
    {
        AutoPtr<IFenroDataRetriever> retriever = FenroCreateDataRetriever(
            in_layout, SourceCTypeOf(descs, i, io_context.m_isSysEnvTable), columns.GetColumn(i)->GetMetadata(),
            m_secondWarningListener, &row, i);
        // The new retriever exists before the old one is deleted, so if creation throws, the slot
        // still holds a valid pointer or null. The vector holds raw pointers that it owns;
        // deleting a null slot does nothing.
        delete io_context.m_dataRetrievers[i];
        io_context.m_dataRetrievers[i] = retriever.Detach();
    }
}

// The columnar counterpart for a row-set buffer: one preparer per column, owned by the buffer. The
// row context must already be initialized, since its count and types are read without a check.
void FenroTCLIServiceClient::CreateColumnarResultColumnPreparers(FenroRowSetBuffer& io_buffer,
                                                                 FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "CreateColumnarResultColumnPreparers");
    hs2::TGetResultSetMetadataResp* reply = GetHiveResultSetSchema(io_context);
    const std::vector<hs2::TColumnDesc>& descs = (nullptr != reply) ? reply->schema.columns : m_sysEnvTableColumns;
    const FenroResultSetCurrentRowContext& row = *io_context.m_currentRowContext;
    // resize fills just the new slots with null and keeps the existing ones, so a buffer used
    // again still has its old preparers, which the loop replaces one by one.
    io_buffer.m_columnPreparers.resize(row.m_columnCount, nullptr);
    for (talvo_uint16 i = 0; i < row.m_columnCount; ++i)
    {
        AutoPtr<IFenroTResultColPreparer> preparer = FenroCreateColumnarResultColPreparer(
            SourceCTypeOf(descs, i, io_context.m_isSysEnvTable), row.m_columnTypes[i], io_buffer, i);
        delete io_buffer.m_columnPreparers[i];
        io_buffer.m_columnPreparers[i] = preparer.Detach();
    }
}
}
}
