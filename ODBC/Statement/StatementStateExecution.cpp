// Preparing and executing statement texts, shared by the states that allow it.

#include "ODBC/Statement/StatementState.h"

#include "DSI/Client/IDataEngine.h"
#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Core/IResult.h"
#include "DSI/Core/IStatement.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/DescriptorHeader.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/QueryManager/QueryExecutor.h"
#include "ODBC/QueryManager/SQLQueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

#include <new>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    /// The query log level at which the text of every prepared statement is logged.
    const talvo_int32 LOG_QUERY_TEXT = 4;
}

// Turns the application's text into a new query manager, which the caller takes over; DoExecDirect
// passes it straight to ReplaceQueryManager. Nothing is stored on the statement as its query
// manager here, so a failure leaves that choice to the caller.
QueryManager* StatementState::InternalPrepare(SQLWCHAR* in_text, SQLINTEGER in_length, bool in_isDirectExecute)
{
    talvo_wstring text;
    Platform::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(reinterpret_cast<const unsigned char*>(in_text),
                                                                     in_length, false, text);
    DSI::IDriver& driver = *DSI::DSIDriverSingleton::GetDSIDriver();
    if (LOG_QUERY_TEXT == driver.GetProperty(DSI::DSI_DRIVER_QUERY_LOG_LEVEL)->GetInt32Value())
    {
        // Logged before the native translation below, so the log shows the text as the application
        // wrote it.
        TALVO_LOG_INFO(m_statement.GetLog(), "Talvo::ODBC", "StatementState", "InternalPrepare", "Preparing query: %s",
                       text.GetAsAnsiString(ENC_UTF8).c_str());
    }
    // When the driver property is 1, the connection rewrites the text and the executor sees only
    // the rewritten form.
    if (1 == driver.GetProperty(DSI::DSI_DRIVER_USE_NATIVE_SQL)->GetInt32Value())
    {
        talvo_wstring native;
        m_statement.GetDSIStatement()->GetParentConnection()->ToNativeSQL(text, native);
        text = native;
    }
    try
    {
        DSI::IDataEngine& dataEngine = m_statement.GetOrCreateDataEngine();
        QueryExecutor::Mode mode = QueryExecutor::MODE_DIRECT_EXECUTE;
        // The auto-IPD attribute counts only for a real prepare: SQL_TRUE gives
        // MODE_PREPARE_AUTO_IPD and any other value MODE_PREPARE. Direct execution ignores it.
        if (!in_isDirectExecute)
        {
            mode = (SQL_TRUE == m_statement.GetAttribute(SQL_ATTR_ENABLE_AUTO_IPD)->GetUIntNativeValue())
                       ? QueryExecutor::MODE_PREPARE_AUTO_IPD
                       : QueryExecutor::MODE_PREPARE;
        }
        return new SQLQueryManager(mode, dataEngine, text, m_statement);
    }
    catch (const std::bad_alloc&)
    {
        // Running out of memory becomes an ordinary ODBC general error; other exceptions leave
        // this method unchanged.
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, "MemAllocErr"));
    }
}

// Prepares and runs a text in one step. The new query manager stays on the statement after
// success, SQL_NO_DATA or SQL_NEED_DATA, since later calls still need it, and is dropped on an
// error code or an exception.
SQLRETURN StatementState::DoExecDirect(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    // Cleared first, so that closing the result later leads to StatementState1 and not back to a
    // prepared state.
    m_statement.SetPreparedBySQLPrepare(false);
    // The previous query manager goes before the new text is prepared. If InternalPrepare throws,
    // the statement is left with none.
    m_statement.ReplaceQueryManager(nullptr);
    m_statement.ReplaceQueryManager(InternalPrepare(in_text, in_length, true));
    try
    {
        const SQLRETURN code = InternalExecute(*m_statement.GetQueryManager());
        if (SQL_ERROR == code)
        {
            // A failed direct execution leaves nothing to run again, unlike DoExecute, which keeps
            // the prepared query manager.
            m_statement.ReplaceQueryManager(nullptr);
        }
        return code;
    }
    catch (...)
    {
        LogCurrentFailure("StatementState", "DoExecDirect");
        m_statement.ReplaceQueryManager(nullptr);
        throw;
    }
}

// Common path for direct and prepared execution. Both parameter descriptors stay locked until it
// returns, so threads that take these locks cannot change bindings during the run.
SQLRETURN StatementState::InternalExecute(QueryManager& in_queryManager)
{
    AppDescriptor& apd = *m_statement.GetAPD();
    // The APD is locked before the IPD. Code that needs both must keep this order, or two threads
    // could block each other.
    CriticalSectionLock apdLock(apd.GetCriticalSection());
    CriticalSectionLock ipdLock(m_statement.GetImplParamDescriptor()->GetCriticalSection());
    QueryExecutor* executor = in_queryManager.GetQueryExecutor();
    TALVO_ASSERT_MSG(nullptr != executor, "queryExec");
    executor->ResetAndCheckExecuteErrors();
    // The offset is read through the application's pointer at each execution, so it can change
    // between runs without rebinding. A pointer to 16 gives offset 16; a null pointer gives 0.
    const SQLLEN* bindOffset = apd.GetHeader().GetBindOffsetPtr();
    apd.SetBindOffset((nullptr != bindOffset) ? *bindOffset : 0);
    // The last check before the driver is entered: a cancel noticed here throws, and Execute is
    // not reached.
    m_statement.CheckAndThrowCanceledOperation();
    const SQLRETURN code = executor->Execute();
    CompleteExecution(in_queryManager, code);
    return code;
}

SQLRETURN StatementState::DoExecute()
{
    return InternalExecute(GetQueryManager());
}

// Brings diagnostics and the row descriptor in line with the outcome of an execution. It must run
// after Execute, because the current result is read from the query manager.
void StatementState::CompleteExecution(QueryManager& in_queryManager, SQLRETURN in_code)
{
    switch (in_code)
    {
        case SQL_SUCCESS:
        case SQL_SUCCESS_WITH_INFO:
        case SQL_NO_DATA:
        {
            DSI::IResult* result = in_queryManager.GetCurrentResult();
            const DSI::IColumns* columns = nullptr;
            if (nullptr != result)
            {
                columns = result->GetSelectColumns();
                m_statement.GetDiagManager()->OnNewResult(*result);
            }
            else
            {
                m_statement.GetDiagManager()->OnNoResult();
            }
            // Reached with or without a result. Without one, columns is still null, so the
            // descriptor is also updated after a statement that yields no result.
            m_statement.GetImplRowDescriptor()->PopulateRecords(columns);
            return;
        }
        // The execution is unfinished or has failed, so there is no new result to publish and the
        // row descriptor is left untouched.
        case SQL_NEED_DATA:
        case SQL_ERROR:
            return;
        default:
            TALVO_ASSERT_MSG(false, "Unexpected return value %d", static_cast<int>(in_code));
    }
}
