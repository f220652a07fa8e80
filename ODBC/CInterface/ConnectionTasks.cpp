#include "ODBC/CInterface/ConnectionTasks.h"

#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Attributes/ConnectionAttributesInfo.h"
#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/CInterface/NarrowText.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <algorithm>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    /// Wide input capture: the task's own copy of a driver-manager string.
    template <class Char>
    void CaptureWideInput(Char*& io_text, SQLSMALLINT& io_length, AutoArrayPtr<unsigned char>& out_copy)
    {
        if (nullptr == io_text)
        {
            io_length = 0;
            return;
        }
        io_length = talvo_number_cast<SQLSMALLINT>(
            CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(reinterpret_cast<SQLWCHAR*>(io_text), io_length, out_copy));
        io_text = reinterpret_cast<Char*>(out_copy.Get());
    }

    /// Wide output redirect: the task's own buffer for a driver-manager output string.
    template <class Char>
    void RedirectWideOutput(Char*& io_buffer, SQLSMALLINT in_bufferLength, AutoArrayPtr<unsigned char>& out_buffer)
    {
        if ((nullptr != io_buffer) && (in_bufferLength > 0))
        {
            out_buffer = AutoArrayPtr<unsigned char>(static_cast<talvo_size_t>(in_bufferLength) * GetUnitSize());
            io_buffer = reinterpret_cast<Char*>(out_buffer.Get());
        }
    }

    /// Wide input capture and output redirect of SQLDriverConnect and SQLBrowseConnect.
    template <class Task>
    void CaptureConnectionStrings(Task& io_task)
    {
        auto& parameters = io_task.m_parameters;
        CaptureWideInput(parameters.m_inConnectionString, parameters.m_inConnectionStringLength,
                         io_task.m_inConnectionStringCopy);
        RedirectWideOutput(parameters.m_outConnectionString, parameters.m_bufferLength,
                           io_task.m_outConnectionStringBuffer);
        parameters.m_outConnectionStringLengthPtr = &io_task.m_outConnectionStringLength;
    }

    SQLRETURN ReturnWideConnectionString(SQLRETURN in_result, Connection& in_connection,
                                         const AutoArrayPtr<unsigned char>& in_buffer, SQLSMALLINT in_length,
                                         SQLSMALLINT in_taskBufferLength, SQLWCHAR* out_buffer,
                                         SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length);

    /// Wide result return of the connect functions that keep an output string.
    template <class Task, class P>
    SQLRETURN ReturnWideConnectionString(Task& in_task, const P& in_parameters)
    {
        return ReturnWideConnectionString(in_task.GetReturnCode(), in_task.GetHandle(),
                                          in_task.m_outConnectionStringBuffer, in_task.m_outConnectionStringLength,
                                          in_task.m_parameters.m_bufferLength, in_parameters.m_outConnectionString,
                                          in_parameters.m_bufferLength, in_parameters.m_outConnectionStringLengthPtr);
    }

    SQLRETURN ReturnWideConnectionString(SQLRETURN in_result, Connection& in_connection,
                                         const AutoArrayPtr<unsigned char>& in_buffer, SQLSMALLINT in_length,
                                         SQLSMALLINT in_taskBufferLength, SQLWCHAR* out_buffer,
                                         SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length)
    {
        if ((SQL_SUCCESS != in_result) && (SQL_SUCCESS_WITH_INFO != in_result) && (SQL_NEED_DATA != in_result))
        {
            return in_result;
        }
        if (nullptr != out_length)
        {
            *out_length = in_length;
        }
        if (in_buffer.IsNull())
        {
            return in_result;
        }
        bool truncated = false;
        // The task's text is at most its buffer less the terminator.
        const int length = std::min<int>(in_length, in_taskBufferLength - 1);
        CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(in_buffer, length, out_buffer, in_bufferLength, false,
                                                               truncated, true);
        if (truncated && (in_bufferLength < in_taskBufferLength))
        {
            PostTruncationWarning(*in_connection.GetDiagManager());
            if (SQL_SUCCESS == in_result)
            {
                return SQL_SUCCESS_WITH_INFO;
            }
        }
        return in_result;
    }

    SQLSMALLINT ToLength16(const NarrowInput& in_input)
    {
        return talvo_number_cast<SQLSMALLINT>(in_input.GetLength());
    }

    /// The ANSI output conversion after SQLDriverConnect and SQLBrowseConnect: 1 in place of 0
    /// after a cut; 1 and 99 stay.
    SQLRETURN ConvertConnectionStringBack(NarrowOutput& io_output, SQLRETURN in_result, Connection& in_connection,
                                          SQLSMALLINT* io_length)
    {
        return ConvertOutputBack(io_output, in_result, in_connection.GetSqlCCharEncoding(), io_length,
                                 *in_connection.GetDiagManager());
    }
}

// ---------------------------------------------------------------------------------------------

template <bool wide>
SQLConnectTask<wide>::SQLConnectTask(Connection& in_connection, const TaskParameters& in_parameters) :
    ConnectionTask<SQLConnectTask<wide>>(in_connection),
    m_parameters(in_parameters)
{
    if constexpr (wide)
    {
        CaptureWideInput(m_parameters.m_serverName, m_parameters.m_serverNameLength, m_serverNameCopy);
        CaptureWideInput(m_parameters.m_userName, m_parameters.m_userNameLength, m_userNameCopy);
        CaptureWideInput(m_parameters.m_authentication, m_parameters.m_authenticationLength, m_authenticationCopy);
    }
}

template <bool wide>
SQLRETURN SQLConnectTask<wide>::DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters)
{
    if constexpr (wide)
    {
        return in_connection.SQLConnectW(in_parameters.m_serverName, in_parameters.m_serverNameLength,
                                         in_parameters.m_userName, in_parameters.m_userNameLength,
                                         in_parameters.m_authentication, in_parameters.m_authenticationLength);
    }
    else
    {
        NarrowInput server(in_parameters.m_serverName, in_parameters.m_serverNameLength, LENGTH_IN_CHARACTERS);
        NarrowInput user(in_parameters.m_userName, in_parameters.m_userNameLength, LENGTH_IN_CHARACTERS);
        NarrowInput authentication(in_parameters.m_authentication, in_parameters.m_authenticationLength,
                                   LENGTH_IN_CHARACTERS);
        return in_connection.SQLConnectW(server.GetText(), ToLength16(server), user.GetText(), ToLength16(user),
                                         authentication.GetText(), ToLength16(authentication));
    }
}

template <bool wide>
SQLDriverConnectTask<wide>::SQLDriverConnectTask(Connection& in_connection, const TaskParameters& in_parameters) :
    ConnectionTask<SQLDriverConnectTask<wide>>(in_connection),
    m_parameters(in_parameters),
    m_outConnectionStringLength(0)
{
    if constexpr (wide)
    {
        CaptureConnectionStrings(*this);
    }
}

template <bool wide>
SQLRETURN SQLDriverConnectTask<wide>::DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters)
{
    if constexpr (wide)
    {
        return in_connection.SQLDriverConnectW(in_parameters.m_windowHandle, in_parameters.m_inConnectionString,
                                               in_parameters.m_inConnectionStringLength,
                                               in_parameters.m_outConnectionString, in_parameters.m_bufferLength,
                                               in_parameters.m_outConnectionStringLengthPtr,
                                               in_parameters.m_driverCompletion);
    }
    else
    {
        if ((nullptr != in_parameters.m_inConnectionString) && (in_parameters.m_bufferLength < 0))
        {
            in_connection.GetDiagManager()->PostError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR,
                                                      talvo_wstring("InvalidStrOrBuffLen"), NO_ROW_NUMBER,
                                                      NO_COLUMN_NUMBER);
            return SQL_ERROR;
        }
        NarrowInput in(in_parameters.m_inConnectionString, in_parameters.m_inConnectionStringLength,
                       LENGTH_IN_CHARACTERS);
        NarrowOutput out(in_parameters.m_outConnectionString, in_parameters.m_bufferLength, LENGTH_IN_CHARACTERS,
                         WIDE_SIZE_CAPPED_16);
        const SQLRETURN result = in_connection.SQLDriverConnectW(
            in_parameters.m_windowHandle, in.GetText(), ToLength16(in), static_cast<SQLWCHAR*>(out.GetWideBuffer()),
            static_cast<SQLSMALLINT>(out.GetWideLength()), in_parameters.m_outConnectionStringLengthPtr,
            in_parameters.m_driverCompletion);
        if ((SQL_SUCCESS != result) && (SQL_SUCCESS_WITH_INFO != result))
        {
            return result;
        }
        return ConvertConnectionStringBack(out, result, in_connection, in_parameters.m_outConnectionStringLengthPtr);
    }
}

template <bool wide>
SQLRETURN SQLDriverConnectTask<wide>::GetResults(const TaskParameters& in_parameters)
{
    if constexpr (wide)
    {
        return ReturnWideConnectionString(*this, in_parameters);
    }
    else
    {
        (void)in_parameters;
        return this->GetReturnCode();
    }
}

template <bool wide>
SQLBrowseConnectTask<wide>::SQLBrowseConnectTask(Connection& in_connection, const TaskParameters& in_parameters) :
    ConnectionTask<SQLBrowseConnectTask<wide>>(in_connection),
    m_parameters(in_parameters),
    m_outConnectionStringLength(0)
{
    if constexpr (wide)
    {
        CaptureConnectionStrings(*this);
    }
}

template <bool wide>
SQLRETURN SQLBrowseConnectTask<wide>::DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters)
{
    if constexpr (wide)
    {
        return in_connection.SQLBrowseConnectW(in_parameters.m_inConnectionString,
                                               in_parameters.m_inConnectionStringLength,
                                               in_parameters.m_outConnectionString, in_parameters.m_bufferLength,
                                               in_parameters.m_outConnectionStringLengthPtr);
    }
    else
    {
        NarrowInput in(in_parameters.m_inConnectionString, in_parameters.m_inConnectionStringLength,
                       LENGTH_IN_CHARACTERS);
        NarrowOutput out(in_parameters.m_outConnectionString, in_parameters.m_bufferLength, LENGTH_IN_CHARACTERS,
                         WIDE_SIZE_CAPPED_16);
        const SQLRETURN result = in_connection.SQLBrowseConnectW(
            in.GetText(), ToLength16(in), static_cast<SQLWCHAR*>(out.GetWideBuffer()),
            static_cast<SQLSMALLINT>(out.GetWideLength()), in_parameters.m_outConnectionStringLengthPtr);
        if ((SQL_SUCCESS != result) && (SQL_SUCCESS_WITH_INFO != result) && (SQL_NEED_DATA != result))
        {
            return result;
        }
        return ConvertConnectionStringBack(out, result, in_connection, in_parameters.m_outConnectionStringLengthPtr);
    }
}

template <bool wide>
SQLRETURN SQLBrowseConnectTask<wide>::GetResults(const TaskParameters& in_parameters)
{
    if constexpr (wide)
    {
        return ReturnWideConnectionString(*this, in_parameters);
    }
    else
    {
        (void)in_parameters;
        return this->GetReturnCode();
    }
}

SQLDisconnectTask::SQLDisconnectTask(Connection& in_connection, const TaskParameters& in_parameters) :
    ConnectionTask<SQLDisconnectTask>(in_connection),
    m_parameters(in_parameters)
{
}

SQLRETURN SQLDisconnectTask::DoSynchronously(Connection& in_connection, const TaskParameters&)
{
    // Disconnecting frees the statements: from here on their calls are refused, and none may
    // still run, on the pool or on another thread.
    std::vector<Statement*> statements;
    {
        CriticalSectionLock lock(in_connection.GetStatementListLock());
        statements = in_connection.GetStatements();
        for (Statement* statement : statements)
        {
            statement->BeginTeardown();
        }
    }
    // The statements kept when the disconnect fails take calls again.
    struct ReadmitKept
    {
        Connection& m_connection;
        ~ReadmitKept()
        {
            CriticalSectionLock lock(m_connection.GetStatementListLock());
            for (Statement* statement : m_connection.GetStatements())
            {
                statement->CancelTeardown();
            }
        }
    } readmit{in_connection};
    for (Statement* statement : statements)
    {
        statement->CancelCallForTeardown();
    }
    for (Statement* statement : statements)
    {
        statement->WaitForRunningWork();
        statement->WaitForCalls();
    }
    return in_connection.SQLDisconnect();
}

SQLEndTranTask::SQLEndTranTask(Connection& in_connection, const TaskParameters& in_parameters) :
    ConnectionTask<SQLEndTranTask>(in_connection),
    m_parameters(in_parameters)
{
}

SQLRETURN SQLEndTranTask::DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters)
{
    return in_connection.SQLEndTran(SQL_HANDLE_DBC, in_parameters.m_completionType);
}

template <bool wide>
SQLRETURN SQLSetConnectAttrTask<wide>::DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters)
{
    if constexpr (wide)
    {
        return in_connection.SQLSetConnectAttr(in_parameters.m_attribute, in_parameters.m_value,
                                               in_parameters.m_stringLength);
    }
    else
    {
        const int attribute = in_parameters.m_attribute;
        AttributeType type;
        if (ConnectionAttributesInfo::s_instance.IsConnectionAttribute(attribute))
        {
            type = ConnectionAttributesInfo::s_instance.GetAttributeType(attribute);
        }
        else if (!in_connection.GetAttributes()->IsCustomAttribute(attribute))
        {
            throw ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, talvo_wstring("InvalidAttrIdent"),
                                 std::vector<talvo_wstring>{NumberConverter::ConvertInt32ToWString(attribute)});
        }
        else
        {
            type = in_connection.GetAttributes()->GetCustomAttributeType(attribute);
        }
        if ((ATTR_WSTRING != type) || (nullptr == in_parameters.m_value))
        {
            return in_connection.SQLSetConnectAttr(attribute, in_parameters.m_value, in_parameters.m_stringLength);
        }
        NarrowInput value(static_cast<SQLCHAR*>(in_parameters.m_value), in_parameters.m_stringLength, LENGTH_IN_BYTES);
        return in_connection.SQLSetConnectAttr(attribute, value.GetText(),
                                               talvo_number_cast<SQLINTEGER>(value.GetLength()));
    }
}

namespace Talvo
{
namespace ODBC
{
    template class SQLConnectTask<false>;
    template class SQLConnectTask<true>;
    template class SQLDriverConnectTask<false>;
    template class SQLDriverConnectTask<true>;
    template class SQLBrowseConnectTask<false>;
    template class SQLBrowseConnectTask<true>;
    template class SQLSetConnectAttrTask<false>;
    template class SQLSetConnectAttrTask<true>;
}
}
