// The HiveServer1 client: execution with one reconnect and the fallback statement, the result
// schema, row fetching and splitting, and the errors of each.

#include "Fenro/HiveClient/FenroThriftHiveClient.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/HiveClient/FenroDataRetriever.h"
#include "Fenro/HiveClient/FenroHiveClientUtils.h"
#include "Fenro/HiveClient/FenroHiveCxnPool.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/FenroTCLIServiceThreadSafeClient.h"
#include "Fenro/HiveClient/FenroThriftHiveClientHelpers.h"
#include "Fenro/HiveClient/FenroThriftHiveThreadSafeClient.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <thrift/transport/TTransportException.h>

#include <algorithm>
#include <limits>

using namespace Talvo::Support;
using apache::thrift::transport::TTransportException;
namespace hive = Apache::Hadoop::Hive;

namespace Talvo
{
namespace Fenro
{
using namespace HS1Helpers;

namespace
{
    // Every column that CreateSelectColumns builds reports these two fixed names as its schema and
    // table.
    const char* const RESULT_SET_SCHEMA_NAME = "ResultSetSchema";
    const char* const RESULT_SET_TABLE_NAME = "ResultSetTable";
    // Decides whether ExecuteWithFallback may send the fallback statement. Either sign is enough:
    // an error code from 10000 to 19999, both ends included, or an SQLState that reads as the
    // number 42000. Code 10001 passes on the first test whatever its state; code 1 with state
    // "42000" passes on the second.
    bool IsSemanticError(const hive::HiveServerException& in_error)
    {
        if ((10000 <= in_error.errorCode) && (in_error.errorCode <= 19999))
        {
            return true;
        }
        return 42000 == NumberConverter::ConvertStringToUInt32(in_error.SQLState.c_str(), in_error.SQLState.size(),
                                                              false);
    }
}

// The context keeps the address of the client's connection holder, not of the connection in it.
// After a reconnect it therefore sees the new connection, but the client and the settings must
// outlive the context.
FenroHS1AutoQueryExecutionContext::FenroHS1AutoQueryExecutionContext(
    AutoPtr<FenroPooledHS1Cxn>& in_backendCxn, FenroSettings& in_settings, const std::string& in_statement,
    const std::atomic<bool>& in_cancelFlag, const FenroStatementLimits* in_statementLimits, bool in_isUserQuery,
    const std::string* in_fallbackQuery) :
    FenroQueryExecutionContext(in_statementLimits, in_cancelFlag, in_isUserQuery, in_fallbackQuery),
    m_statementText(in_statement),
    m_backendCxn(&in_backendCxn),
    m_settings(&in_settings)
{
}

FenroHS1AutoQueryExecutionContext::~FenroHS1AutoQueryExecutionContext()
{
    // A statement that did not run has nothing to clean. The holder is tested before it is
    // followed, because a failed reconnect leaves it empty while contexts still point to it.
    if (!m_isExecuted || m_backendCxn->IsNull() || (nullptr == (*m_backendCxn)->Get()) ||
        !IsHS1CleanNeeded(*m_settings))
    {
        return;
    }
    // Cleaning is a best effort on a link that may be gone. An exception that left a destructor
    // would end the process, so each one is swallowed here.
    try
    {
        (*m_backendCxn)->Get()->clean();
    }
    catch (...)
    {
    }
}

FenroThriftHiveClient::FenroThriftHiveClient(ILogger& in_log, FenroSettings& in_settings,
                                             IWarningListener& in_warningListener,
                                             IWarningListener* in_secondWarningListener, FenroHiveCxnPool& in_pool) :
    m_log(&in_log),
    m_settings(&in_settings),
    m_warningListener(in_warningListener),
    m_secondWarningListener(in_secondWarningListener),
    m_cxnPool(in_pool),
    m_hasFunctionNames(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GVThriftHiveClient");
}

FenroThriftHiveClient::~FenroThriftHiveClient()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "~GVThriftHiveClient");
    m_backendCxn.Attach(nullptr);
}

// Refuses each request with an error and ignores the context, so a caller has to be ready for the
// exception.
void FenroThriftHiveClient::AsyncCancelQuery(FenroQueryExecutionContext&)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "AsyncCancelQuery");
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"AsyncCancelQueryNotSupportedByHS1")));
}

// Takes the connection now instead of at the first statement, so that a failure shows up here. The
// return type belongs to the HiveServer2 interface, for which this client has no object; callers
// must expect null.
FenroTCLIServiceIf* FenroThriftHiveClient::Connect()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Connect");
    GetBackendCxn();
    return nullptr;
}

// Takes a connection from the pool on first use, and again whenever a failed reconnect has left
// the holder empty. The pooled connection keeps ownership of the returned pointer, which a
// reconnect makes stale; that is why the methods here call this anew for each exchange instead of
// keeping the pointer.
hive::ThriftHiveIf* FenroThriftHiveClient::GetBackendCxn()
{
    if (m_backendCxn.IsNull())
    {
        m_backendCxn = m_cxnPool.GetHS1Cxn();
    }
    return m_backendCxn->Get();
}

bool FenroThriftHiveClient::IsBackendCxnBroken() const
{
    // Having no connection yet does not count as broken, since GetBackendCxn will simply take one.
    if (m_backendCxn.IsNull())
    {
        return false;
    }
    // The usable state is known to the thread-safe client class alone; a connection of another
    // class is reported as not broken.
    const FenroThriftHiveThreadSafeClient* cxn = dynamic_cast<const FenroThriftHiveThreadSafeClient*>(m_backendCxn->Get());
    return (nullptr != cxn) && !cxn->IsUsable();
}

FenroQueryExecutionContext* FenroThriftHiveClient::CreateQueryExecutionContext(const std::string& in_statementText,
                                                                               const std::atomic<bool>& in_cancelFlag,
                                                                               bool in_isUserQuery,
                                                                               const FenroStatementLimits* in_statement,
                                                                               const std::string* in_fallbackQuery)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "CreateQueryExecutionContext");
    // The caller owns the new context. It refers to m_backendCxn, and its destructor may still use
    // that connection, so it has to be destroyed before this client.
    return new FenroHS1AutoQueryExecutionContext(m_backendCxn, *m_settings, in_statementText, in_cancelFlag,
                                                 in_statement, in_isUserQuery, in_fallbackQuery);
}

void FenroThriftHiveClient::Execute(const std::string& in_statement)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Execute");
    // The context lives just for this call: no cancelling, no limits and no fallback statement.
    // Leaving the function destroys it, which also cleans up on the server where the settings ask
    // for it.
    AutoPtr<FenroQueryExecutionContext> context(
        CreateQueryExecutionContext(in_statement, WILL_NOT_CANCEL, false, nullptr, nullptr));
    // Nobody reads the rows of these statements: no columns or retrievers are built.
    FenroHiveClientUtils::ExecuteBase(*this, *context, m_log);
}

void FenroThriftHiveClient::Execute(FenroQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Execute");
    FenroHS1AutoQueryExecutionContext& context = AsHS1(io_context);
    // A context runs its statement once, and further calls return here. FetchNext clears the flag
    // when it needs a real second run.
    if (context.m_isExecuted)
    {
        return;
    }
    FenroHiveClientUtils::ExecuteBase(*this, context, m_log);
    if (context.m_isUserQuery)
    {
        // The result set asks for the columns, the row state and the retrievers itself.
        return;
    }
    _FenroResultSetSchema& schema = *context.m_resultSetSchema;
    // Columns built before the statement ran are dropped, because GetResultSetSchemaInternal
    // returns at once while m_ownedColumns is set. m_currentColumns is cleared with them so that
    // it does not point into the deleted list.
    if (!context.m_isSysEnvTable && !schema.m_isRetrieved)
    {
        schema.m_ownedColumns.Attach(nullptr);
        schema.m_currentColumns = nullptr;
        GetResultSetSchemaInternal(context);
        schema.m_isRetrieved = true;
    }
    // The order matters: the row context takes its column count and types from the schema set
    // above, and the retrievers are then made for that count and bound to that row context.
    PrepareCurrentRowContext(context);
    CreateDataRetrievers(context);
}

// Runs the statement with at most one resend. A connection known to be broken is replaced before
// sending; a link lost while sending is replaced, and the statement goes out again if
// ThrowIfUnsafeToResend lets it pass. A transport error in the second attempt is outside the inner
// try and ends in the outer handler.
void FenroThriftHiveClient::ExecuteWithConnRetry(FenroQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "ExecuteWithConnRetry");
    FenroHS1AutoQueryExecutionContext& context = AsHS1(io_context);
    try
    {
        if (IsBackendCxnBroken())
        {
            // Out of step since an earlier exchange failed: replaced before anything is sent, so
            // the statement's outcome stays known.
            TTransportException cut(TTransportException::NOT_OPEN, "The connection failed in an earlier exchange");
            // With automatic reconnect switched off this throws, so the statement is not sent at
            // all. The exception object above serves just to supply the cause for that error and
            // for the log.
            ReconnectInternal(cut);
        }
        // A connection that cannot be opened is reported as it is: no statement went out.
        GetBackendCxn();
        try
        {
            ExecuteWithFallback(context);
        }
        catch (TTransportException& e)
        {
            TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "ExecuteWithConnRetry", "TTransportException: %s", e.what());
            // Reconnecting comes before the resend check, so the client has a working connection
            // for its next statement even when this one is refused.
            ReconnectInternal(e);
            // The server may have run the statement before the link failed.
            ThrowIfUnsafeToResend(context.m_statementText, *m_settings, *m_log);
            ExecuteWithFallback(context);
        }
        // Set after success only. After a failure the context can be executed again, and its
        // destructor does not try to clean up a statement that did not complete.
        context.m_isExecuted = true;
    }
    catch (...)
    {
        // The text shown to the user passes through the same choice and masking as the log, so the
        // value of a SET statement does not appear in the error. RethrowAsHS1Error is given no
        // exception and works on the one being handled, so it must be called from inside a catch
        // block.
        const std::string& shown = context.GetStatementToLog(context.m_statementText);
        RethrowAsHS1Error(L"FenroExecuteQueryError", { Wide(FenroUtils::MaskSetStatementValue(shown)) },
                          context.GetWithheldStatementText());
    }
}

// Sends the statement and, if the server rejects it as semantically wrong, the fallback statement
// in its place. Transport errors are not caught here; they reach ExecuteWithConnRetry, which calls
// this method again from the start, so the retry begins with the first statement even if the link
// failed during the fallback.
void FenroThriftHiveClient::ExecuteWithFallback(FenroHS1AutoQueryExecutionContext& io_context)
{
    try
    {
        const FenroStatementLogScope logScope(io_context.GetWithheldStatementText());
        GetBackendCxn()->execute(io_context.m_statementText);
    }
    catch (const hive::HiveServerException& e)
    {
        // Three things must hold for the fallback: the settings allow it, the context carries one,
        // and the error is semantic. Otherwise the server's own error goes on unchanged.
        if (m_settings->m_disableTranslatedToOriginalQueryFallback || io_context.m_fallbackQuery.IsNull() ||
            !IsSemanticError(e))
        {
            throw;
        }
        TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "ExecuteWithFallback",
                        "Hive returned semantic analysis error ---%s--- while executing translated query ---%s---. "
                        "Now execute the fall back query: %s",
                        FenroTCLIServiceUtils::ServerMessageToLog(e.message, io_context.GetWithheldStatementText()),
                        FenroUtils::MaskSetStatementValue(io_context.GetStatementToLog(io_context.m_statementText)).c_str(),
                        FenroUtils::MaskSetStatementValue(*io_context.m_fallbackQuery).c_str());
        // If the fallback fails too, its error replaces the first one, which then remains only in
        // the debug log.
        GetBackendCxn()->execute(*io_context.m_fallbackQuery);
    }
}

DSI::IColumns* FenroThriftHiveClient::GetResultSetSchema(FenroQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetResultSetSchema");
    // The shared code works with the general context type, so the callback narrows it to the
    // HiveServer1 context before asking the server.
    return FenroHiveClientUtils::GetResultSetSchemaBase(
        io_context, *this, *m_settings,
        [this](FenroQueryExecutionContext& io_executed) { GetResultSetSchemaInternal(AsHS1(io_executed)); });
}

bool FenroThriftHiveClient::GetResultSetSchemaWithLimitZeroQuery(FenroQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetResultSetSchemaWithLimitZeroQuery");
    return FenroHiveClientUtils::GetResultSetSchemaWithLimitZeroQueryBase(io_context, *this, *m_settings);
}

// Builds the column list once per context. If the statement has not run there is no server schema
// and the list ends up empty, which is why Execute drops an earlier list before it asks again.
void FenroThriftHiveClient::GetResultSetSchemaInternal(FenroHS1AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetResultSetSchemaInternal");
    _FenroResultSetSchema& schema = *io_context.m_resultSetSchema;
    if (!schema.m_ownedColumns.IsNull())
    {
        return;
    }
    try
    {
        // The list has to exist first, since CreateSelectColumns adds to it. m_currentColumns is
        // set last, so that readers do not see a list that is still being filled.
        schema.m_ownedColumns.Attach(new DSI::DSIResultSetColumns());
        GetHiveResultSetSchema(io_context);
        CreateSelectColumns(io_context);
        schema.m_currentColumns = schema.m_ownedColumns.Get();
    }
    catch (...)
    {
        // A later call asks again rather than taking a half-built set.
        schema.m_ownedColumns.Attach(nullptr);
        RethrowAsHS1Error(L"FenroGetRSSchemaError", {});
    }
}

void FenroThriftHiveClient::GetHiveResultSetSchema(FenroHS1AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetHiveResultSetSchema");
    // The server is asked once per context, and not before the statement has run.
    if (!io_context.m_isExecuted || !io_context.m_hiveSchema.IsNull())
    {
        return;
    }
    // A link lost here is reported, never mended by running the statement again: the statement
    // already ran, and the schema road does not know whether it changes data.
    AutoPtr<hive::Schema> hiveSchema(new hive::Schema());
    // Filled in a local object and moved into the context after success; a failed call leaves
    // m_hiveSchema null, and the next call asks again.
    GetBackendCxn()->getSchema(*hiveSchema);
    io_context.m_hiveSchema = std::move(hiveSchema);
}

void FenroThriftHiveClient::CreateSelectColumns(FenroHS1AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "CreateSelectColumns");
    _FenroResultSetSchema& schema = *io_context.m_resultSetSchema;
    if (io_context.m_hiveSchema.IsNull())
    {
        return;
    }
    const std::vector<hive::FieldSchema>& fields = io_context.m_hiveSchema->fieldSchemas;
    // 65535 fields pass and 65536 are refused. The check must precede the loop, where the index is
    // cast to talvo_uint16 and 65536 would wrap to 0.
    if (fields.size() > std::numeric_limits<talvo_uint16>::max())
    {
        // A column list counts in 16 bits.
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroGetRSSchemaError")));
    }
    const DSI::IColumns* given = schema.m_givenColumns;
    FenroHiveClientUtils::CheckGivenTableColumns(schema, fields,
                                                 [](const hive::FieldSchema& in_field) { return in_field.name; });
    FenroColumnNames names;
    names.m_catalog = FENRO_CATALOG;
    names.m_schema = RESULT_SET_SCHEMA_NAME;
    names.m_table = RESULT_SET_TABLE_NAME;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        // Given columns supply the names, while the types still come from the server's fields at
        // the same positions.
        if (nullptr != given)
        {
            // Fields beyond the given columns are left out: with three fields and two given
            // columns the loop ends at i = 2 and the list holds two columns.
            if (i >= given->GetColumnCount())
            {
                break;
            }
            talvo_wstring name;
            given->GetColumn(static_cast<talvo_uint16>(i))->GetName(name);
            names.m_name = name.GetAsAnsiString(ENC_UTF8);
        }
        else
        {
            names.m_name = fields[i].name;
            // The server's names for a limit-zero query need correcting before they are shown;
            // given names are taken as they stand.
            if (io_context.m_isLimitZeroQuery)
            {
                FenroHiveResultSetUtilities::RectifyLimitZeroResultSetColumnName(names.m_name);
            }
        }
        // Detach hands the new column over to the list, which owns it from here on.
        schema.m_ownedColumns->AddColumn(
            FenroHiveResultSetUtilities::CreateSelectColumn(names, fields[i].type, m_log, *m_settings).Detach());
    }
}

void FenroThriftHiveClient::PrepareCurrentRowContext(FenroQueryExecutionContext& io_context)
{
    // The row context is created once and then kept, because the retrievers are handed its
    // address.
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
    // Without a column list the count is 0, so the cells and types stay empty and no retrievers
    // are made.
    row.m_columnCount = (nullptr != columns) ? columns->GetColumnCount() : 0;
    row.m_hs1Cells.assign(row.m_columnCount, NullCell());
    row.m_columnTypes.reserve(row.m_columnCount);
    // The types are appended, so a second pass would double them; the early return on
    // m_isInitialized prevents that.
    for (talvo_uint16 i = 0; i < row.m_columnCount; ++i)
    {
        row.m_columnTypes.push_back(columns->GetColumn(i)->GetMetadata()->GetTDWType());
    }
    row.m_isInitialized = true;
}

void FenroThriftHiveClient::CreateDataRetrievers(FenroQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "CreateDataRetrievers");
    // A filled list counts as finished. A result without columns leaves it empty, and a repeated
    // call then just finds nothing to make.
    if (!io_context.m_dataRetrievers.empty())
    {
        return;
    }
    PrepareCurrentRowContext(io_context);
    FenroResultSetCurrentRowContext& row = *io_context.m_currentRowContext;
    const DSI::IColumns* columns = io_context.m_resultSetSchema->m_currentColumns;
    for (talvo_uint16 i = 0; i < row.m_columnCount; ++i)
    {
        // The retrievers made before a refused type stay in the list, which owns them.
        io_context.m_dataRetrievers.push_back(
            FenroCreateHS1DataRetriever(columns->GetColumn(i)->GetMetadata(), m_secondWarningListener, &row, i).Detach());
    }
}

FenroResultSetCurrentRowContext& FenroThriftHiveClient::GetCurrentRowContext(FenroQueryExecutionContext& io_context)
{
    if (io_context.m_currentRowContext.IsNull() || !io_context.m_currentRowContext->m_isInitialized)
    {
        // The schema has to come first. Preparing the row context without columns would fix its
        // count at 0, as an initialized row context is not filled again.
        GetResultSetSchema(io_context);
        PrepareCurrentRowContext(io_context);
    }
    return *io_context.m_currentRowContext;
}

const std::vector<IFenroDataRetriever*>& FenroThriftHiveClient::GetDataRetrievers(FenroQueryExecutionContext& io_context)
{
    // The test on the right also loads the schema and row context when they are missing. A result
    // without columns returns the empty list and does not try to build it.
    if (io_context.m_dataRetrievers.empty() && (0 != GetCurrentRowContext(io_context).m_columnCount))
    {
        CreateDataRetrievers(io_context);
    }
    return io_context.m_dataRetrievers;
}

// Nothing to prepare: HiveServer1 rows arrive as text, and ParseCurrentRow splits them one at a
// time.
void FenroThriftHiveClient::PrepareTResultForDataRetrieval(FenroResultSetCurrentRowContext&,
                                                           std::vector<IFenroDataRetriever*>&)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "PrepareTResultForDataRetrieval");
}

void FenroThriftHiveClient::ParseCurrentRow(FenroQueryExecutionContext& io_context)
{
    if (io_context.m_currentRowContext.IsNull() || (nullptr == io_context.m_currentRowContext->m_currentBuffer))
    {
        return;
    }
    FenroResultSetCurrentRowContext& row = *io_context.m_currentRowContext;
    const std::vector<std::string>& rows = row.m_currentBuffer->m_hs1Rows;
    row.m_hs1Cells.resize(row.m_columnCount);
    const size_t index = static_cast<size_t>(row.m_currentRowIdx);
    // Past the last row each cell becomes null, so the values of the row read before do not
    // linger.
    if (index >= rows.size())
    {
        row.m_hs1Cells.assign(row.m_columnCount, NullCell());
        return;
    }
    // System environment rows are written as "key=value" by AddSysEnvTableRowTorBuffer and split
    // at the equals sign; rows from the server are split at TABs. The size of m_hs1Cells, set
    // above to the column count, tells SplitRow how many fields to expect.
    if (!SplitRow(rows[index], io_context.m_isSysEnvTable ? '=' : '\t', row.m_hs1Cells))
    {
        // Shifted values would reach the application as the next columns' values.
        const size_t fields = static_cast<size_t>(std::count(rows[index].begin(), rows[index].end(), '\t')) + 1;
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "ParseCurrentRow",
                        "A row of %zu fields for %zu columns: a value holds a TAB.", fields, row.m_hs1Cells.size());
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, L"FenroHS1ValueHoldsTab",
                                   { talvo_wstring(std::to_string(fields).c_str()),
                                     talvo_wstring(std::to_string(row.m_hs1Cells.size()).c_str()) }));
    }
}

// Fetches the next block into the buffer. Failures are recorded in the buffer's flags instead of
// being thrown, and ThrowOnFetchFailure later turns them into errors, so a caller must check there
// before trusting the rows.
void FenroThriftHiveClient::FetchNext(FenroRowSetBuffer& io_buffer, FenroQueryExecutionContext* io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchNext");
    try
    {
        TALVO_ASSERT(nullptr != io_context);
        FenroHS1AutoQueryExecutionContext& context = AsHS1(*io_context);
        if (!context.m_isExecuted)
        {
            io_buffer.m_hasRows = false;
            return;
        }
        io_buffer.m_hs1Rows.clear();
        // A setting of 0 or less still asks for one row; a request for none would look like the
        // end of the data.
        const int32_t blockRows = std::max<int32_t>(1, m_settings->m_rowsFetchedPerBlock);
        try
        {
            GetBackendCxn()->fetchN(io_buffer.m_hs1Rows, blockRows);
        }
        catch (TTransportException& e)
        {
            // Rows already handed out cannot be taken back, and a statement that may change
            // data is never run a second time.
            if (context.m_hasFetchedRows || !m_settings->m_autoReconnect ||
                !(IsReadOnlyStatement(context.m_statementText) || m_settings->m_reexecuteInsertAfterReconnect))
            {
                // The outer handler for ErrorException catches this one and, by its state key,
                // records it as a connection error.
                Throw(DIAG_COMM_LINK_FAILURE, L"FenroConnFailedWithError", e.what());
            }
            TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchNext", "TTransportException: %s", e.what());
            ReconnectInternal(e);
            // Without this reset Execute would return at once, and the new connection would be
            // asked for rows of a statement it never ran.
            context.m_isExecuted = false;
            context.m_hasFetchedRows = false;
            Execute(context);
            // Drops any rows a broken-off read may have left, so that the repeated block does not
            // follow them. If this second fetch loses the link as well, the outer handler records
            // it and no further attempt is made.
            io_buffer.m_hs1Rows.clear();
            GetBackendCxn()->fetchN(io_buffer.m_hs1Rows, blockRows);
        }
        io_buffer.m_numRows = io_buffer.m_hs1Rows.size();
        io_buffer.m_rowSetBufferStartRowIdx = 0;
        io_buffer.m_hasRows = (0 != io_buffer.m_numRows);
        // An empty block does not set the flag, as nothing has reached the reader yet. Once it is
        // set, a lost link ends the fetch with an error.
        if (io_buffer.m_hasRows)
        {
            context.m_hasFetchedRows = true;
        }
        io_buffer.NewRowSetFetched();
    }
    catch (const ErrorException& e)
    {
        // A lost link is kept as text; any other driver error is copied whole, as the caught
        // object ends with its handler, and ThrowOnFetchFailure can then throw it with its own key
        // and parameters.
        if (DIAG_COMM_LINK_FAILURE == e.GetStateKey())
        {
            io_buffer.m_isConnectionError = true;
            io_buffer.m_connErrorMsg = EnglishTextOrKey(e);
        }
        else
        {
            io_buffer.m_isGenericFetchError = true;
            io_buffer.m_fetchError.Attach(new ErrorException(e));
        }
    }
    catch (const hive::HiveServerException& e)
    {
        io_buffer.m_isServerError = true;
        io_buffer.m_serverErrorMsg = e.message;
    }
    catch (const hive::UnknownTableException& e)
    {
        io_buffer.m_isServerError = true;
        io_buffer.m_serverErrorMsg = e.message;
    }
    catch (const TTransportException& e)
    {
        io_buffer.m_isConnectionError = true;
        io_buffer.m_connErrorMsg = e.what();
    }
    catch (const apache::thrift::TException& e)
    {
        // This base-class handler has to stay below the more specific ones. Placed above them it
        // would take transport errors too and record them as server errors.
        io_buffer.m_isServerError = true;
        io_buffer.m_serverErrorMsg = e.what();
    }
    catch (...)
    {
        // No text is available here, so m_fetchError stays as it was and, when null, the reader
        // gets the general fetch error.
        io_buffer.m_isGenericFetchError = true;
    }
}

void FenroThriftHiveClient::ThrowOnFetchFailure(FenroRowSetBuffer& in_buffer, const std::string* in_statementToLog)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "ThrowOnFetchFailure");
    // The flags are checked in a fixed order: driver errors, then server errors, then connection
    // errors. With none set the method returns and the rows can be read.
    if (in_buffer.m_isGenericFetchError)
    {
        if (!in_buffer.m_fetchError.IsNull())
        {
            // The driver error itself, say a row the retrievers cannot read.
            TALVO_THROW(ErrorException(*in_buffer.m_fetchError));
        }
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroGenericRSFetchError")));
    }
    if (in_buffer.m_isServerError)
    {
        // The buffer keeps just the server's message, so a general SQLSTATE and error code 0 are
        // passed in place of the server's own.
        const std::vector<LocalizableString> parameters{ FenroTCLIServiceUtils::ServerMessageParameter(
            in_buffer.m_serverErrorMsg, "fetchN", "HY000", 0, in_statementToLog) };
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR,
                                   LocalizableDiagnostic(FENRO_ERROR, talvo_wstring(L"FenroThriftHiveClientError"),
                                                         parameters)));
    }
    if (in_buffer.m_isConnectionError)
    {
        Throw(DIAG_COMM_LINK_FAILURE, L"FenroConnFailedWithError", in_buffer.m_connErrorMsg);
    }
}

void FenroThriftHiveClient::ThrowOnFetchFailure(FenroRowSetBuffer& in_buffer, FenroQueryExecutionContext* io_context)
{
    ThrowOnFetchFailure(in_buffer, (nullptr != io_context) ? io_context->GetWithheldStatementText() : nullptr);
}

void FenroThriftHiveClient::ThrowOnFetchFailure(FenroQueryExecutionContext& io_context)
{
    // Before the first fetch there is no row context or no buffer, and so no failure to report.
    if (!io_context.m_currentRowContext.IsNull() && (nullptr != io_context.m_currentRowContext->m_currentBuffer))
    {
        ThrowOnFetchFailure(*io_context.m_currentRowContext->m_currentBuffer, io_context.GetWithheldStatementText());
    }
}

void FenroThriftHiveClient::Reconnect(TTransportException& in_cause, bool)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Reconnect");
    ReconnectInternal(in_cause);
}

// Replaces the connection, or throws a link failure if the settings forbid it or the pool cannot
// connect. Only transport errors are reworded; other exceptions pass through as they are.
void FenroThriftHiveClient::ReconnectInternal(TTransportException& in_cause)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "ReconnectInternal");
    if (!m_settings->m_autoReconnect)
    {
        Throw(DIAG_COMM_LINK_FAILURE, L"FenroAutoReconnectNotAllowedError", in_cause.what());
    }
    TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "ReconnectInternal",
                    "Attempting to reconnect because TTransportException received from backend client.                 "
                    "Error message from TTransportException: %s",
                    in_cause.what());
    try
    {
        // The old connection is taken out of the holder first. If the pool then throws, the holder
        // stays empty and the next GetBackendCxn asks the pool for a new connection instead of
        // using the broken one.
        AutoPtr<FenroPooledHS1Cxn> broken(std::move(m_backendCxn));
        if (broken.IsNull())
        {
            m_backendCxn = m_cxnPool.GetHS1Cxn();
            return;
        }
        m_backendCxn = m_cxnPool.Reconnect(broken);
    }
    catch (const TTransportException& e)
    {
        Throw(DIAG_COMM_LINK_FAILURE, L"FenroReconnectFailed", e.what());
    }
}

// Passes once a connection can be obtained; one that is already held is accepted without a new
// request to the pool.
void FenroThriftHiveClient::TestConnection()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "TestConnection");
    try
    {
        GetBackendCxn();
    }
    catch (...)
    {
        RethrowAsHS1Error(L"FenroTestConnectionUnknownError", {});
    }
}

void FenroThriftHiveClient::AddSysEnvTableRowTorBuffer(const std::string& in_key, const std::string& in_value,
                                                       FenroRowSetBuffer& io_buffer)
{
    // The equals sign must match the separator in ParseCurrentRow: key "a" and value "b" are
    // stored as "a=b" and come back as two cells.
    io_buffer.m_hs1Rows.push_back(in_key + "=" + in_value);
    // The table reads as many rows as the buffer counts.
    io_buffer.m_numRows = io_buffer.m_hs1Rows.size();
}

void FenroThriftHiveClient::PrepareSysEnvResultBufferForDataRetrieval(FenroRowSetBuffer&, FenroQueryExecutionContext&)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "PrepareSysEnvResultBufferForDataRetrieval");
}
}
}
