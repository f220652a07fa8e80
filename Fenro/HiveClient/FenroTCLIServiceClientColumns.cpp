// The column listings of the HiveServer2 client: GetColumns for patterns, and one table's
// columns through GetColumns, DESC or, for the system environment table, locally.

#include "Fenro/HiveClient/FenroTCLIServiceClient.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/HiveClient/FenroCatalogRowReader.h"
#include "Fenro/HiveClient/FenroCatalogSupport.h"
#include "Fenro/HiveClient/FenroHS2AutoQueryExecutionContextForMetadata.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Fenro/HiveClient/FenroSysEnvTable.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <sql.h>
#include <sqlucode.h>

using namespace Talvo::Support;
using namespace Talvo::Fenro::CatalogSupport;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace Fenro
{
namespace
{
    // Stands in for a missing schema in both directions: FetchTableSchemaResult writes it where
    // the server's schema cell is empty, and GetTableSchemaWithDescQuery leaves the schema out of
    // the statement when it meets it.
    const char* const TEMP_SCHEMA = "#temp";
    // Compared exactly with the first cell of a DESC row, so the case and the single space after
    // the sign matter.
    const char* const PARTITION_INFORMATION = "# Partition Information";

    // Detach gives up the smart pointer's hold, so the column passes to the list and is not
    // deleted when in_column goes out of scope.
    void AddColumn(DSI::DSIResultSetColumns& io_columns, FenroHiveResultSetUtilities::ColumnPtr in_column)
    {
        io_columns.AddColumn(in_column.Detach());
    }
}

// A nonzero major version is enough, whatever the minor: 1.0 passes by its major, 0.13 by its
// minor, and 0.12 fails both tests.
bool FenroTCLIServiceClient::IsHiveVersionAtLeast013() const
{
    return (0 != m_settings->m_hiveMajorVersion) || (m_settings->m_hiveMinorVersion > 12);
}

// Returns false before anything is sent, with out_columns untouched, when columns are to be read
// by statement; the caller then has to list them another way. True means that the call was made,
// even if no column matched. The filters are passed on as patterns, unescaped, unlike the exact
// names of GetTableSchema.
bool FenroTCLIServiceClient::GetColumns(DSI::DSIResultSetColumns& out_columns, const talvo_wstring& in_catalog,
                                        const talvo_wstring& in_schema, const talvo_wstring& in_table,
                                        const talvo_wstring& in_column, FenroColumnRemarksTable* io_remarks)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetColumns");
    if (m_settings->m_isGetColumnsWithQuery && IsHiveVersionAtLeast013())
    {
        return false;
    }
    // Declared outside the try block because the handler below still asks IsRpcDeadlinePassed;
    // inside it, the scope would have ended before the handler ran.
    RpcDeadlineScope deadline(*this, GetEffectiveQueryTimeout());
    // A failure while the rows are read reaches the caller as a driver error, not as the
    // transport's own exception.
    try
    {
        GetTableSchemaWithGetColumnsAPICall(in_catalog, in_schema, in_table, in_column, out_columns, io_remarks);
    }
    catch (...)
    {
        // A reply cut at the query time-out is the time-out, not a lost connection.
        if (IsRpcDeadlinePassed())
        {
            ThrowQueryTimeout(nullptr);
        }
        RethrowAsDriverError(L"FenroGetTableSchemaError", { ToUtf8(in_schema), ToUtf8(in_table) });
    }
    return true;
}

// Decides between DESC and the GetColumns call for one table. The temporary schema goes by DESC
// whatever the settings say, and its name matches in any case, so "#TEMP" counts too. Other
// schemas need both the setting and a server of at least 0.13.
bool FenroTCLIServiceClient::IsTableSchemaReadByStatement(const std::string& in_schema) const
{
    return IsEqualCI(in_schema, TEMP_SCHEMA) || (m_settings->m_isGetColumnsWithQuery && IsHiveVersionAtLeast013());
}

// Takes exact names, not patterns, and picks one of three sources in order: the local description,
// DESC, then the API call. The local test comes first so that the environment table costs no
// request. in_currentCatalog matters to the DESC route alone.
void FenroTCLIServiceClient::GetTableSchema(DSI::DSIResultSetColumns& out_columns, const talvo_wstring& in_catalog,
                                            const std::string& in_currentCatalog, const talvo_wstring& in_schema,
                                            const talvo_wstring& in_table, FenroColumnRemarksTable* io_remarks)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTableSchema");
    const std::string catalog = ToUtf8(in_catalog);
    const std::string schema = ToUtf8(in_schema);
    const std::string table = ToUtf8(in_table);
    RpcDeadlineScope deadline(*this, GetEffectiveQueryTimeout());
    try
    {
        // The three names must match together, ignoring case; a table of the same name in another
        // schema or catalog is looked up on the server.
        if (IsEqualCI(catalog, FENRO_CATALOG) && IsEqualCI(schema, SYS_ENV_SCHEMA) && IsEqualCI(table, SYS_ENV_TABLE))
        {
            const talvo_int16 type = m_settings->m_useUnicodeSqlCharacterTypes ? SQL_WVARCHAR : SQL_VARCHAR;
            // Key first, value second: ParseCurrentRow writes the two halves of a row in this
            // order, so the columns described here must keep it.
            for (const char* name : { SYS_ENV_KEY_COLUMN_NAME, SYS_ENV_VALUE_COLUMN_NAME })
            {
                // The catalog, schema and table names keep the caller's spelling, while the column
                // names come from the constants.
                AddColumn(out_columns, FenroHiveResultSetUtilities::CreateResultSetBasicColumn(
                                           FenroColumnNames{ catalog, schema, table, name, nullptr },
                                           type, *m_settings));
            }
            return;
        }
        if (IsTableSchemaReadByStatement(schema))
        {
            GetTableSchemaWithDescQuery(catalog, in_currentCatalog, schema, table, out_columns, io_remarks);
            return;
        }
        // Exact names, escaped so that "_" and "%" match only themselves.
        const talvo_wstring noEscape;
        // Without catalog support the catalog is not sent but copied into the names of the
        // resulting columns, so it must stay unescaped there, or the escape characters would show
        // up in the metadata.
        GetTableSchemaWithGetColumnsAPICall(
            m_settings->m_isServerSupportsCatalogs ? FenroUtils::EscapeCatalogFunctionFilter(in_catalog, noEscape)
                                                   : in_catalog,
            FenroUtils::EscapeCatalogFunctionFilter(in_schema, noEscape),
            FenroUtils::EscapeCatalogFunctionFilter(in_table, noEscape), talvo_wstring(), out_columns, io_remarks);
    }
    catch (...)
    {
        // A reply cut at the query time-out is the time-out, not a lost connection.
        if (IsRpcDeadlinePassed())
        {
            ThrowQueryTimeout(nullptr);
        }
        RethrowAsDriverError(L"FenroGetTableSchemaError", { schema, table });
    }
}

// Sends one GetColumns request and turns its rows into columns. A null filter is left out of the
// request, while an empty one is sent as an empty pattern. A lost connection and a lost session
// are each answered with one more attempt; what still fails is thrown to the callers, whose
// handlers turn it into a driver error.
void FenroTCLIServiceClient::GetTableSchemaWithGetColumnsAPICall(const talvo_wstring& in_catalog,
                                                                 const talvo_wstring& in_schema,
                                                                 const talvo_wstring& in_table,
                                                                 const talvo_wstring& in_column,
                                                                 DSI::DSIResultSetColumns& out_columns,
                                                                 FenroColumnRemarksTable* io_remarks)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTableSchemaWithGetColumnsAPICall");
    AutoPtr<FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetColumnsResp>> context(
        new FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetColumnsResp>(m_backendCxn, *m_settings,
                                                                               std::string(), WILL_NOT_CANCEL, *m_log));
    hs2::TGetColumnsReq request;
    const bool isAsync = m_settings->m_useAsyncMetadata;
    if (isAsync)
    {
        // The server may now answer before the listing is ready, which is why the status is polled
        // below before any row is fetched.
        request.__set_runAsync(true);
    }
    // Asks for the first rows together with the reply where that is in use, which can spare
    // FetchTableSchemaResult a round trip.
    SetDirectResults(request, IsDirectResultsInUse(), m_settings->m_rowsFetchedPerBlock, m_log,
                     "Setting the getDirectResults field in TGetColumnsReq");
    const std::string catalog = ToUtf8(in_catalog);
    if (m_settings->m_isServerSupportsCatalogs)
    {
        // Checked before the request goes out. A server without catalogs skips this, since no
        // catalog name is sent to it.
        ThrowIfSyntheticCatalogUsedWithApiCall(catalog, "GetColumns");
        if (!in_catalog.IsNull())
        {
            request.__set_catalogName(catalog);
        }
    }
    if (!in_schema.IsNull())
    {
        request.__set_schemaName(FenroUtils::WriteServerSearchPattern(ToUtf8(in_schema)));
    }
    if (!in_table.IsNull())
    {
        request.__set_tableName(FenroUtils::WriteServerSearchPattern(ToUtf8(in_table)));
    }
    if (!in_column.IsNull())
    {
        request.__set_columnName(FenroUtils::WriteServerSearchPattern(ToUtf8(in_column)));
    }

    // An alias of the context's own member: PollAsyncOpStatus is given the context, and the status
    // tested after the poll is read through this reference.
    hs2::TGetColumnsResp& reply = context->m_resp;
    request.sessionHandle = m_sessionManager->GetSession(*GetBackendCxn());
    try
    {
        GetBackendCxn()->GetColumns(reply, request);
    }
    catch (TTransportException& e)
    {
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTableSchemaWithGetColumnsAPICall",
                        "TTransportException: %s", e.what());
        // A receive cut at the deadline also surfaces as a transport exception. It is sorted out
        // before the reconnect, which would otherwise start a second attempt after the time has
        // run out.
        if (IsRpcDeadlinePassed())
        {
            ThrowQueryTimeout(nullptr);
        }
        Reconnect(e, true);
        // The handle is asked for again because the one in the request was obtained for the
        // connection that has just been replaced.
        request.sessionHandle = m_sessionManager->GetSession(*GetBackendCxn());
        // Thrift sets just the fields present in a reply, so whatever a half-read first reply left
        // behind would survive into the second one.
        reply = hs2::TGetColumnsResp();
        try
        {
            GetBackendCxn()->GetColumns(reply, request);
        }
        catch (const TTransportException& again)
        {
            // There is no third attempt: a second transport failure is reported as a lost link
            // with its own text.
            ThrowError(DIAG_COMM_LINK_FAILURE, FENRO_ERROR, L"FenroConnFailedWithError", { again.what() });
        }
    }
    // The link works but the server no longer knows the session. A new one is opened and the
    // request sent once more; a transport failure of this last call is not retried here.
    if (IsInvalidSessionHandleError(reply.status, *m_settings))
    {
        m_sessionManager->OpenNewSession(request.sessionHandle, *GetBackendCxn(), GetWarningTarget());
        reply = hs2::TGetColumnsResp();
        GetBackendCxn()->GetColumns(reply, request);
    }
    // For an asynchronous call this covers the submission alone, so the status is tested again
    // after the poll.
    FenroTCLIServiceUtils::ThrowOnNotSuccess(reply.status, "GetColumns", *m_log, *m_settings);
    if (isAsync)
    {
        PollAsyncOpStatus(*context, "GetTableSchemaWithGetColumnsAPICall");
        FenroTCLIServiceUtils::ThrowOnNotSuccess(reply.status, "GetColumns", *m_log, *m_settings);
    }
    FetchTableSchemaResult(catalog, reply, out_columns, io_remarks);
}

// Reads the listing block by block and adds one column per row, in the server's order. Rows that
// came with the reply are passed along to the fetch, and the operation is closed when the method
// ends, by return or by exception.
void FenroTCLIServiceClient::FetchTableSchemaResult(const std::string& in_catalog, hs2::TGetColumnsResp& in_reply,
                                                    DSI::DSIResultSetColumns& out_columns,
                                                    FenroColumnRemarksTable* io_remarks)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchTableSchemaResult");
    hs2::TSparkDirectResults* direct = in_reply.__isset.directResults ? &in_reply.directResults : nullptr;
    // The flag is false when the direct results already carry closeOperation: the server has then
    // closed the operation itself, and there is nothing left to close.
    FenroAutoCloseTOperationHandle handle{ &in_reply.operationHandle,
                                           !((nullptr != direct) && direct->__isset.closeOperation), &m_backendCxn,
                                           m_log, m_settings };
    AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(*m_log, *m_settings));
    buffer->SetHS2ResultSetColsMetadata(
        &RetrieveAndCacheResultSetMetadata(in_reply.operationHandle, m_catalogColumnDescs.m_getColumns, direct));
    hs2::TFetchResultsReq request;
    InitializeFetchResultsReq(request);
    request.operationHandle = in_reply.operationHandle;
    // Must follow InitializeFetchResultsReq, which fills maxRows with the block size of ordinary
    // queries.
    request.maxRows = COLUMNS_MAX_ROWS;
    const bool isVoidColumnKnown = m_protocolVersion >= hs2::TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V1;
    bool hasMoreRows = true;
    // The same direct results and hasMoreRows go into each call, so that one block's word about
    // the rest reaches the next.
    bool isFilled = FetchCatalogBlock(*buffer, request, nullptr, direct, hasMoreRows);
    while (isFilled)
    {
        while (buffer->MoveToNextNonEmptySubPage())
        {
            // The end index is exclusive.
            for (size_t row = static_cast<size_t>(buffer->m_subPageStartRowIdx); row < buffer->m_subPageEndRowIdx;
                 ++row)
            {
                // The positions follow the GetColumns result of HiveServer2: 0 catalog, 1 schema,
                // 2 table, 3 column name, 5 type name, 6 size, 8 decimal digits, 11 remarks. The
                // numeric type code at 4 is not read; the type is decided from its name.
                const FenroCatalogRowReader cells(buffer->m_fetchResultsResp.results, row);
                FenroColumnNames names;
                names.m_catalog = m_settings->m_isServerSupportsCatalogs ? cells.Text(0) : in_catalog;
                names.m_schema = cells.Text(1);
                if (names.m_schema.empty())
                {
                    // A later GetTableSchema with this name is led to DESC by
                    // IsTableSchemaReadByStatement.
                    names.m_schema = TEMP_SCHEMA;
                }
                names.m_table = cells.Text(2);
                names.m_name = cells.Text(3);
                const std::string& typeName = cells.Text(5);
                const talvo_int32 size = cells.Int(6);
                const talvo_int32 digits = cells.Int(8);
                // Recorded after the schema has been replaced, so that the remark is filed under
                // the same names as the column.
                FenroUtils::AddColumnRemark(names.m_catalog, names.m_schema, names.m_table, names.m_name,
                                            cells.Text(11), io_remarks);
                // These comparisons are exact and in upper case. A bare "VARCHAR" with size 20
                // becomes a column of length 20, while a name with its length written into it
                // matches none of them and goes to CreateSelectColumn with the whole text.
                if ("VARCHAR" == typeName)
                {
                    AddColumn(out_columns,
                              FenroHiveResultSetUtilities::CreateResultSetVarcharColumn(names, size, *m_settings));
                }
                else if ("CHAR" == typeName)
                {
                    AddColumn(out_columns,
                              FenroHiveResultSetUtilities::CreateResultSetCharColumn(names, size, *m_settings));
                }
                else if (("DECIMAL" == typeName) && IsHiveVersionAtLeast013())
                {
                    // Size and digits are precision and scale here: 10 and 2 describe
                    // DECIMAL(10,2). Before 0.13 Hive had no declared precision, so older servers
                    // take the general route below.
                    AddColumn(out_columns, FenroHiveResultSetUtilities::CreateResultSetDecimalColumn(
                                               names, static_cast<talvo_int16>(size),
                                               static_cast<talvo_int16>(digits), *m_settings));
                }
                else if (("VOID" == typeName) && isVoidColumnKnown)
                {
                    AddColumn(out_columns, FenroHiveResultSetUtilities::CreateResultSetVoidColumn(names, *m_settings));
                }
                else
                {
                    AddColumn(out_columns,
                              FenroHiveResultSetUtilities::CreateSelectColumn(names, typeName, m_log, *m_settings));
                }
            }
        }
        isFilled = FetchCatalogBlock(*buffer, request, nullptr, direct, hasMoreRows);
    }
}

// Runs DESC for one table and reads the name, type and comment columns of its result. The
// statement names no catalog, so the table has to lie in the current one.
void FenroTCLIServiceClient::GetTableSchemaWithDescQuery(const std::string& in_catalog,
                                                         const std::string& in_currentCatalog,
                                                         const std::string& in_schema, const std::string& in_table,
                                                         DSI::DSIResultSetColumns& out_columns,
                                                         FenroColumnRemarksTable* io_remarks)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTableSchemaWithDescQuery");
    if (m_settings->m_isServerSupportsCatalogs)
    {
        // Both checks run before the statement is built: described from another catalog, the same
        // schema and table name could give the columns of a different table.
        ThrowIfMetadataExpectedFromSyntheticCatalogForMetadataQuery(in_catalog, "DESCRIBE");
        ThrowIfNotCurrentCatalogForMetadataQuery(in_catalog, in_currentCatalog);
    }
    std::string statement = "DESC ";
    std::string quoted;
    // The temporary schema is the driver's own label and not a name the server could resolve, so
    // such a table is described by its name alone. For other schemas the text is DESC, the quoted
    // schema, a dot and the quoted table.
    if (!IsEqualCI(in_schema, TEMP_SCHEMA))
    {
        FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(in_schema, quoted);
        statement += quoted + ".";
    }
    FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(in_table, quoted);
    statement += quoted;

    AutoPtr<FenroHS2AutoQueryExecutionContext> context(CreateInternalContext(statement));
    context->m_isDescStatement = true;
    context->m_descSchemaName = in_schema;
    context->m_descTableName = in_table;
    ExecuteWithConnRetry(*context);
    ColumnDescs& descs =
        RetrieveAndCacheResultSetMetadata(context->m_executeResp.operationHandle, m_catalogColumnDescs.m_desc,
                               context->m_hasDirectResultSetMetadata ? context->m_directResults : nullptr);
    std::vector<std::string> names;
    std::vector<std::string> types;
    std::vector<std::string> comments;
    // The three lists are filled side by side from columns 0, 1 and 2, so that one index stands
    // for one row in each of them. The whole result is in memory before the first column is built.
    FetchEntireStringColumns(context->m_operationHandle, { 0, 1, 2 },
                             static_cast<unsigned>(m_settings->m_rowsFetchedPerBlock), { &names, &types, &comments },
                             &descs, context.Get(), nullptr);
    // For the names id, city, dt, an empty one, the marker and dt again, the loop adds id, city
    // and dt and stops at the empty name, so dt is not listed twice.
    for (size_t i = 0; i < names.size(); ++i)
    {
        // Partition columns follow again after the marker, and an empty line ends the list.
        if (names[i].empty() || (PARTITION_INFORMATION == names[i]))
        {
            break;
        }
        AddColumn(out_columns,
                  FenroHiveResultSetUtilities::CreateSelectColumn(
                      FenroColumnNames{ in_catalog, in_schema, in_table, names[i], nullptr },
                      types[i], m_log, *m_settings));
        FenroUtils::AddColumnRemark(in_catalog, in_schema, in_table, names[i], comments[i], io_remarks);
    }
}
}
}
