/*
 * Runs the ODBC calls made on one environment handle and owns the connections allocated under it.
 * Each SQL entry point clears the old diagnostics, takes m_criticalSection, passes the call to the
 * current state object and turns whatever is thrown into a return code. Allocating, freeing and
 * ending transactions may also yield a successor state, which ChangeState installs. The count of
 * active transactions sits apart under m_transactionCriticalSection, and connections have to pair
 * BeginTransaction with FinishTransaction to keep it right.
 */
#include "ODBC/Environment/Environment.h"

#include "Support/Messages/DSIMessageSource.h"
#include "DSI/Core/IEnvironment.h"
#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Connection/HandleMethodFrame.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Environment/EnvironmentState.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

#include <algorithm>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const char* const NS = "Talvo::ODBC";

    // Serves the log lines only. An unlisted attribute gets a fixed text, and the callers log the
    // number beside it, so it can still be told apart.
    const char* EnvAttributeName(SQLINTEGER in_attribute)
    {
        switch (in_attribute)
        {
            case 0:
                return "SQL_MAX_DRIVER_CONNECTIONS";
            case SQL_ATTR_ODBC_VERSION:
                return "SQL_ATTR_ODBC_VERSION";
            case SQL_ATTR_CONNECTION_POOLING:
                return "SQL_ATTR_CONNECTION_POOLING";
            case SQL_ATTR_CP_MATCH:
                return "SQL_ATTR_CP_MATCH";
            case 203:
                return "SQL_ATTR_APPLICATION_KEY";
            case 204:
                return "SQL_ATTR_PRIVATE_DRIVER_LOCATION";
            case SQL_ATTR_OUTPUT_NTS:
                return "SQL_ATTR_OUTPUT_NTS";
            default:
                return "Unknown Attribute";
        }
    }

    IMessageSource& MessageSourceOf(DSI::IEnvironment& in_environment)
    {
        // The driver keeps its message source for as long as any environment exists.
        return *in_environment.GetMessageSource().Get();
    }
}

// Members are initialised in declaration order, not in the order written here: m_dsiEnvironment
// has to stay declared ahead of m_log and m_diagMgr, which read through it. The parameter has been
// moved from by then, so later initialisers must use the member.
Environment::Environment(AutoPtr<DSI::IEnvironment> in_dsiEnvironment)
    : m_dsiEnvironment(std::move(in_dsiEnvironment)),
      m_activeTransactionCount(0),
      m_state(new EnvironmentState1Allocated(this)),
      m_log(m_dsiEnvironment->GetLog()),
      m_diagMgr(MessageSourceOf(*m_dsiEnvironment), talvo_wstring::Empty(), talvo_wstring::Empty()),
      m_attributes(new EnvironmentAttributes(this))
{
}

Environment::~Environment()
{
    // Retired first, so a stale connection handle is refused instead of reaching freed memory.
    Driver* driver = Driver::GetDriverUnchecked();
    // The loop walks the live vector, so nothing run by a connection's destructor may call
    // DeleteConnection, whose erase would invalidate the iteration.
    for (Connection* connection : m_connections)
    {
        driver->UnregisterConnection(connection->GetHandle());
        delete connection;
    }
    m_connections.clear();
    // Both objects were built with a pointer to this environment, so they go while its other
    // members still exist.
    m_state.Attach(nullptr);
    m_attributes.Attach(nullptr);
}

// Takes ownership: DeleteConnection or the destructor deletes the object. Null must not be passed,
// as the destructor dereferences each entry. No lock is taken here, although EndAllTransactions
// walks the same list under m_criticalSection, so the caller has to hold it.
void Environment::AddConnection(Connection* in_connection)
{
    m_connections.push_back(in_connection);
}

// The caller must have unregistered the handle already, since nothing here does. A pointer that is
// not listed is ignored and not deleted. The wait ends only when the connection's call count
// reaches zero, so calling this from inside a counted call on that same connection would never
// return.
void Environment::DeleteConnection(Connection* in_connection)
{
    const auto found = std::find(m_connections.begin(), m_connections.end(), in_connection);
    if (m_connections.end() != found)
    {
        m_connections.erase(found);
        // Its handle is retired: the calls that found it before have to leave first.
        in_connection->BeginTeardown();
        in_connection->WaitForLastCalls();
        delete in_connection;
    }
}

// Null or the current state means "stay". The argument is evaluated first, so the old state's
// method has returned before its object is replaced; if that method throws, this is never reached
// and the state stays as it was.
void Environment::ChangeState(EnvironmentState* in_next)
{
    if ((nullptr != in_next) && (in_next != m_state.Get()))
    {
        m_state.Attach(in_next);
    }
}

SQLRETURN Environment::SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_outputHandle)
{
    (void)in_inputHandle;
    try
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Environment", "SQLAllocHandle");
        m_diagMgr.Clear();
        CriticalSectionLock lock(m_criticalSection);
        // A state that returns without setting the result thus reports failure.
        SQLRETURN result = SQL_ERROR;
        ChangeState(m_state->SQLAllocHandle(in_handleType, out_outputHandle, result));
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result);
    }
    catch (...)
    {
        return HandleMethodFrame::PostCurrentExceptionAsGeneralError(m_diagMgr, m_log, "Environment", "SQLAllocHandle");
    }
}

SQLRETURN Environment::SQLEndTran(SQLSMALLINT in_completionType)
{
    try
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Environment", "SQLEndTran");
        m_diagMgr.Clear();
        CriticalSectionLock lock(m_criticalSection);
        SQLRETURN result = SQL_ERROR;
        ChangeState(m_state->SQLEndTran(in_completionType, result));
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result);
    }
    catch (...)
    {
        return HandleMethodFrame::PostCurrentException(m_diagMgr, m_log, "Environment", "SQLEndTran");
    }
}

SQLRETURN Environment::SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    try
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Environment", "SQLFreeHandle");
        m_diagMgr.Clear();
        CriticalSectionLock lock(m_criticalSection);
        ChangeState(m_state->SQLFreeHandle(in_handleType, in_handle));
        // The state hands back no code here: returning normally means success, and a failure
        // arrives as an exception.
        return SQL_SUCCESS;
    }
    catch (...)
    {
        return HandleMethodFrame::PostCurrentException(m_diagMgr, m_log, "Environment", "SQLFreeHandle");
    }
}

SQLRETURN Environment::SQLGetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                     SQLINTEGER* out_stringLength)
{
    try
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Environment", "SQLGetEnvAttr");
        m_diagMgr.Clear();
        TALVO_LOG_INFO(m_log, NS, "Environment", "SQLGetEnvAttr", "Attribute: %s (%d)", EnvAttributeName(in_attribute),
                       static_cast<int>(in_attribute));
        CriticalSectionLock lock(m_criticalSection);
        m_state->SQLGetEnvAttr(in_attribute, out_value, in_bufferLength, out_stringLength);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    }
    catch (const NoDataException&)
    {
        // Caught ahead of the general handler, so that having no value becomes a return code
        // without an error being posted.
        return SQL_NO_DATA;
    }
    catch (...)
    {
        return HandleMethodFrame::PostCurrentException(m_diagMgr, m_log, "Environment", "SQLGetEnvAttr");
    }
}

SQLRETURN Environment::SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    try
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Environment", "SQLSetEnvAttr");
        m_diagMgr.Clear();
        TALVO_LOG_INFO(m_log, NS, "Environment", "SQLSetEnvAttr", "Attribute: %s (%d)", EnvAttributeName(in_attribute),
                       static_cast<int>(in_attribute));
        CriticalSectionLock lock(m_criticalSection);
        m_state->SQLSetEnvAttr(in_attribute, in_value, in_stringLength);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    }
    catch (...)
    {
        return HandleMethodFrame::PostCurrentException(m_diagMgr, m_log, "Environment", "SQLSetEnvAttr");
    }
}

SQLRETURN Environment::CommitAllTransactions()
{
    return EndAllTransactions(SQL_COMMIT);
}

SQLRETURN Environment::RollbackAllTransactions()
{
    return EndAllTransactions(SQL_ROLLBACK);
}

// Idle connections are skipped, and an empty list gives SQL_SUCCESS. With codes
// SQL_SUCCESS_WITH_INFO, then SQL_SUCCESS, the result stays SQL_SUCCESS_WITH_INFO. Any other code
// stops the walk at once: transactions ended before it stay ended, and later connections are not
// asked.
SQLRETURN Environment::EndAllTransactions(SQLSMALLINT in_completionType)
{
    CriticalSectionLock lock(m_criticalSection);
    SQLRETURN result = SQL_SUCCESS;
    for (Connection* connection : m_connections)
    {
        if (!connection->IsTransactionInProgress())
        {
            continue;
        }
        const SQLRETURN code = connection->SQLEndTran(SQL_HANDLE_ENV, in_completionType);
        // A connection that ended its transaction with a warning has still ended it: the walk goes
        // on, and the warning shows in the result.
        if (SQL_SUCCESS_WITH_INFO == code)
        {
            result = SQL_SUCCESS_WITH_INFO;
        }
        else if (SQL_SUCCESS != code)
        {
            return code;
        }
    }
    return result;
}

// Only the connection that is starting is asked whether it allows several transactions; missing
// information counts as no. With a count of 1, "Y" raises it to 2, while "N" throws and leaves 1.
// With a count of 0, "N" is admitted too.
void Environment::BeginTransaction(Connection* in_connection)
{
    const AttributeData* multiple = in_connection->GetInfo(SQL_MULTIPLE_ACTIVE_TXN);
    const bool allowsMultiple = (nullptr != multiple) && (talvo_wstring("Y") == multiple->GetWStringValue());
    CriticalSectionLock lock(m_transactionCriticalSection);
    if ((0 < m_activeTransactionCount) && !allowsMultiple)
    {
        TALVO_THROW(ODBCInternalException("MultipleTransNotSupported"));
    }
    if (!in_connection->IsTransactionsSupported())
    {
        TALVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, "TransNotSupported"));
    }
    // Counted last, so a refused start leaves nothing to undo.
    ++m_activeTransactionCount;
}

// Needs only the counter's lock, so it does not wait for an entry point that holds
// m_criticalSection. At zero it does nothing, which keeps an unmatched call from driving the count
// negative.
void Environment::FinishTransaction()
{
    CriticalSectionLock lock(m_transactionCriticalSection);
    if (0 < m_activeTransactionCount)
    {
        --m_activeTransactionCount;
    }
}

// The count may change as soon as the lock is released, so the value is a snapshot.
talvo_int32 Environment::GetActiveTransactionCount()
{
    CriticalSectionLock lock(m_transactionCriticalSection);
    return m_activeTransactionCount;
}
