/*
 * Carries out the handle, transaction and attribute calls of an environment according to whether
 * it has connections. Allocating builds a data-store connection, wraps it, registers its handle
 * with the driver and puts it in the environment's list; the first one moves E1 to E2, and freeing
 * the last one moves back. Each handler that can change the state returns the next state object,
 * or null to stay. Attributes can be set only in E1 but read in both, and transactions are ended
 * through the environment, which walks its connections.
 */
#include "ODBC/Environment/EnvironmentState.h"

#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/ICredentialFactory.h"
#include "DSI/Core/ICredentials.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Core/IEnvironment.h"
#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Environment/Environment.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sql.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    /// Whether new connections ask for the current user's local credentials (driver property 20 odd).
    bool UseLocalCredentials(DSI::IDriver& in_driver)
    {
        const AttributeData* value = nullptr;
        // A property that cannot be read counts as "no", so a driver without it still gets
        // connections; exceptions of other types pass through.
        try
        {
            value = in_driver.GetProperty(DSI::DSI_DRIVER_LOCAL_CREDENTIALS);
        }
        catch (const ErrorException&)
        {
            return false;
        }
        if (nullptr == value)
        {
            return false;
        }
        // Widened to 64 bits so that both signed and unsigned values fit before the bit test: 3
        // gives 1 (yes), 2 gives 0 (no), and -1 gives 1 (yes).
        const talvo_int64 number =
            (ATTR_UINT32 == value->GetType()) ? value->GetUInt32Value() : static_cast<talvo_int64>(value->GetInt32Value());
        return 0 != (number & 1);
    }
}

Connection* EnvironmentState::MakeConnection()
{
    DSI::IEnvironment* dsiEnvironment = m_environment->GetDSIEnvironment();
    DSI::IDriver* driver = dsiEnvironment->GetParentDriver();
    // Stays null when the property is off or the driver has no credential factory; the data-store
    // connection is then created without credentials.
    AutoPtr<DSI::ICredentials> credentials;
    if (UseLocalCredentials(*driver))
    {
        AutoPtr<DSI::ICredentialFactory> factory(driver->CreateCredentialFactory());
        if (!factory.IsNull())
        {
            credentials.Attach(factory->GetLocalCredentials());
        }
    }
    AutoPtr<DSI::IConnection> dsiConnection(credentials.IsNull() ? dsiEnvironment->CreateConnection()
                                                                 : dsiEnvironment->CreateConnection(credentials.Get()));
    TALVO_ASSERT_MSG(!dsiConnection.IsNull(), "dsiConnection");
    // The connection owns the data-store connection from here on, also when its construction fails.
    DSI::IConnection* raw = dsiConnection.Detach();
    try
    {
        return new Connection(m_environment, raw, std::move(credentials));
    }
    catch (...)
    {
        delete raw;
        throw;
    }
}

// Guard that both states run first: any handle type but a connection throws before something is
// created. The overrides ignore its null result.
EnvironmentState* EnvironmentState::SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE*, SQLRETURN&)
{
    if (SQL_HANDLE_DBC != in_handleType)
    {
        TALVO_THROW(ODBCInternalException("AllocNonConnInEnv"));
    }
    return nullptr;
}

// Not virtual, since reading attributes works the same with and without connections.
void EnvironmentState::SQLGetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                     SQLINTEGER* out_stringLength)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_environment->GetLog(), "Talvo::ODBC", "EnvironmentState", "SQLGetEnvAttr");
    m_environment->GetAttributes()->GetAttribute(in_attribute, out_value, in_bufferLength, out_stringLength);
}

EnvironmentState* EnvironmentState1Allocated::SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE* out_outputHandle,
                                                             SQLRETURN& out_result)
{
    EnvironmentState::SQLAllocHandle(in_handleType, out_outputHandle, out_result);
    AutoPtr<Connection> connection(MakeConnection());
    // Done before the handle is registered, so warnings of the data-store connection already have
    // the wrapper's diagnostics to go to.
    connection->GetDSIConnection()->RegisterWarningListener(connection->GetDiagManager());
    *out_outputHandle = Driver::GetDriver()->RegisterConnection(connection.Get());
    try
    {
        // The constructor of the new state adds the connection to the environment's list, so
        // listing and the move to E2 succeed or fail together.
        AutoPtr<EnvironmentState> next(new EnvironmentState2Connection(m_environment, connection.Get()));
        // From here the environment's list owns the connection; until now the AutoPtr would have
        // destroyed it on an exception.
        connection.Detach();
        out_result = SQL_SUCCESS;
        return next.Detach();
    }
    catch (...)
    {
        // The handle must go before the AutoPtr destroys the connection during unwinding, or the
        // driver would keep a handle to a dead object.
        Driver::GetDriver()->UnregisterConnection(connection->GetHandle());
        throw;
    }
}

// Without connections the call reports SQL_ERROR through the result rather than an exception, and
// does not look at the completion type.
EnvironmentState* EnvironmentState1Allocated::SQLEndTran(SQLSMALLINT, SQLRETURN& out_result)
{
    out_result = SQL_ERROR;
    return nullptr;
}

// E1 has no connection to free, so arriving here is an internal error.
EnvironmentState* EnvironmentState1Allocated::SQLFreeHandle(SQLSMALLINT, SQLHANDLE)
{
    TALVO_THROW(ODBCInternalException("InvalidFreeHandleOperationInEnvAllocState"));
}

// Attributes can change only while no connection exists; the E2 version throws a sequence error.
void EnvironmentState1Allocated::SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_environment->GetLog(), "Talvo::ODBC", "EnvironmentState1Allocated", "SQLSetEnvAttr");
    m_environment->GetAttributes()->SetAttribute(in_attribute, in_value, in_stringLength);
}

EnvironmentState2Connection::EnvironmentState2Connection(Environment* in_environment, Connection* in_connection)
    : EnvironmentState(in_environment)
{
    in_environment->AddConnection(in_connection);
}

EnvironmentState* EnvironmentState2Connection::SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE* out_outputHandle,
                                                              SQLRETURN& out_result)
{
    EnvironmentState::SQLAllocHandle(in_handleType, out_outputHandle, out_result);
    AutoPtr<Connection> connection(MakeConnection());
    connection->GetDSIConnection()->RegisterWarningListener(connection->GetDiagManager());
    // Registered before it joins the list, so a connection without a handle never stays listed.
    void* handle = Driver::GetDriver()->RegisterConnection(connection.Get());
    // If the list cannot take the connection, its handle is withdrawn and the AutoPtr destroys it.
    // The caller's output handle is written only after this step.
    try
    {
        m_environment->AddConnection(connection.Get());
    }
    catch (...)
    {
        Driver::GetDriver()->UnregisterConnection(handle);
        throw;
    }
    connection.Detach();
    *out_outputHandle = handle;
    out_result = SQL_SUCCESS;
    return nullptr;
}

EnvironmentState* EnvironmentState2Connection::SQLEndTran(SQLSMALLINT in_completionType, SQLRETURN& out_result)
{
    // Checked outside the try below, so a bad completion type reaches the caller as its own
    // exception instead of a plain SQL_ERROR.
    if ((SQL_ROLLBACK != in_completionType) && (SQL_COMMIT != in_completionType))
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_TRANS_OPER_CODE, ODBC_ERROR, "InvalidTransType"));
    }
    // Exceptions from ending the transactions are logged and become SQL_ERROR; the state stays E2
    // whatever the outcome.
    try
    {
        out_result = (SQL_ROLLBACK == in_completionType) ? m_environment->RollbackAllTransactions()
                                                         : m_environment->CommitAllTransactions();
    }
    catch (...)
    {
        ErrorException::LogCurrentException(m_environment->GetLog(), __FILE__, "Talvo::ODBC", "EnvironmentState2Connection",
                                            "SQLEndTran", __LINE__);
        out_result = SQL_ERROR;
    }
    return nullptr;
}

EnvironmentState* EnvironmentState2Connection::SQLFreeHandle(SQLSMALLINT, SQLHANDLE in_handle)
{
    Driver* driver = Driver::GetDriver();
    Connection* connection = driver->GetConnection(in_handle);
    if (nullptr == connection)
    {
        TALVO_THROW(ODBCInternalException("InvalidConn"));
    }
    // Unregistered before the connection is destroyed, so the handle cannot lead to a deleted
    // object in between.
    driver->UnregisterConnection(in_handle);
    m_environment->DeleteConnection(connection);
    // With two connections, freeing one leaves a count of 1 and the state stays; freeing the other
    // leaves 0 and returns a new E1 state.
    if (0 != m_environment->NumAssociatedConnections())
    {
        return nullptr;
    }
    return new EnvironmentState1Allocated(m_environment);
}

void EnvironmentState2Connection::SQLSetEnvAttr(SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    TALVO_THROW(ErrorException(DIAG_FUNC_SQNCE_ERR, ODBC_ERROR, "FuncSeqErr"));
}
