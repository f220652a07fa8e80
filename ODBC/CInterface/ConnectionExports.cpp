// The connection and environment exports: connect, disconnect, transactions, attributes,
// SQLGetInfo, SQLGetFunctions and SQLNativeSql.

#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Attributes/ConnectionAttributesInfo.h"
#include "ODBC/CInterface/CInterface.h"
#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/CInterface/ConnectionTasks.h"
#include "ODBC/CInterface/DoTask.h"
#include "ODBC/CInterface/NarrowText.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    /// The connection's only record becomes HY090 "InvalidStrOrBuffLen".
    SQLRETURN RefuseNegativeLength(Connection& io_connection)
    {
        DiagManager& diagnostics = *io_connection.GetDiagManager();
        diagnostics.Clear();
        diagnostics.PostError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, talvo_wstring("InvalidStrOrBuffLen"),
                              NO_ROW_NUMBER, NO_COLUMN_NUMBER);
        return SQL_ERROR;
    }

    /// Divides a byte length the wide operation reported by the size of one wide character.
    template <class L>
    void BytesToCharacters(L* io_length)
    {
        if (nullptr != io_length)
        {
            *io_length = static_cast<L>(*io_length / GetUnitSize());
        }
    }

    AttributeType GetConnectAttrType(Connection& in_connection, SQLINTEGER in_attribute)
    {
        if (ConnectionAttributesInfo::s_instance.IsConnectionAttribute(in_attribute))
        {
            return ConnectionAttributesInfo::s_instance.GetAttributeType(in_attribute);
        }
        if (in_connection.GetAttributes()->IsCustomAttribute(in_attribute))
        {
            return in_connection.GetAttributes()->GetCustomAttributeType(in_attribute);
        }
        throw ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, talvo_wstring("InvalidAttrIdent"),
                             std::vector<talvo_wstring>{NumberConverter::ConvertInt32ToWString(in_attribute)});
    }
}

// ---- Connection tasks ----

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLConnect(SQLHDBC ConnectionHandle, SQLCHAR* ServerName, SQLSMALLINT NameLength1,
                                               SQLCHAR* UserName, SQLSMALLINT NameLength2, SQLCHAR* Authentication,
                                               SQLSMALLINT NameLength3)
{
    SQLConnectTask<false>::TaskParameters parameters{ServerName, NameLength1, UserName, NameLength2, Authentication,
                                                     NameLength3};
    return RunTaskExport<SQLConnectTask<false>>("SQLConnect", __LINE__, ConnectionHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLConnectW(SQLHDBC ConnectionHandle, SQLWCHAR* ServerName,
                                                SQLSMALLINT NameLength1, SQLWCHAR* UserName, SQLSMALLINT NameLength2,
                                                SQLWCHAR* Authentication, SQLSMALLINT NameLength3)
{
    SQLConnectTask<true>::TaskParameters parameters{ServerName, NameLength1, UserName, NameLength2, Authentication,
                                                    NameLength3};
    return RunTaskExport<SQLConnectTask<true>>("SQLConnectW", __LINE__, ConnectionHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLDriverConnect(SQLHDBC ConnectionHandle, SQLHWND WindowHandle,
                                                     SQLCHAR* InConnectionString, SQLSMALLINT StringLength1,
                                                     SQLCHAR* OutConnectionString, SQLSMALLINT BufferLength,
                                                     SQLSMALLINT* StringLength2Ptr, SQLUSMALLINT DriverCompletion)
{
    SQLDriverConnectTask<false>::TaskParameters parameters{WindowHandle, InConnectionString, StringLength1,
                                                           OutConnectionString, BufferLength, StringLength2Ptr,
                                                           DriverCompletion};
    return RunTaskExport<SQLDriverConnectTask<false>>("SQLDriverConnect", __LINE__, ConnectionHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC ConnectionHandle, SQLHWND WindowHandle,
                                                      SQLWCHAR* InConnectionString, SQLSMALLINT StringLength1,
                                                      SQLWCHAR* OutConnectionString, SQLSMALLINT BufferLength,
                                                      SQLSMALLINT* StringLength2Ptr, SQLUSMALLINT DriverCompletion)
{
    SQLDriverConnectTask<true>::TaskParameters parameters{WindowHandle, InConnectionString, StringLength1,
                                                          OutConnectionString, BufferLength, StringLength2Ptr,
                                                          DriverCompletion};
    return RunTaskExport<SQLDriverConnectTask<true>>("SQLDriverConnectW", __LINE__, ConnectionHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLBrowseConnect(SQLHDBC ConnectionHandle, SQLCHAR* InConnectionString,
                                                     SQLSMALLINT StringLength1, SQLCHAR* OutConnectionString,
                                                     SQLSMALLINT BufferLength, SQLSMALLINT* StringLength2Ptr)
{
    SQLBrowseConnectTask<false>::TaskParameters parameters{InConnectionString, StringLength1, OutConnectionString,
                                                           BufferLength, StringLength2Ptr};
    return RunTaskExport<SQLBrowseConnectTask<false>>("SQLBrowseConnect", __LINE__, ConnectionHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLBrowseConnectW(SQLHDBC ConnectionHandle, SQLWCHAR* InConnectionString,
                                                      SQLSMALLINT StringLength1, SQLWCHAR* OutConnectionString,
                                                      SQLSMALLINT BufferLength, SQLSMALLINT* StringLength2Ptr)
{
    SQLBrowseConnectTask<true>::TaskParameters parameters{InConnectionString, StringLength1, OutConnectionString,
                                                          BufferLength, StringLength2Ptr};
    return RunTaskExport<SQLBrowseConnectTask<true>>("SQLBrowseConnectW", __LINE__, ConnectionHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLDisconnect(SQLHDBC ConnectionHandle)
{
    SQLDisconnectTask::TaskParameters parameters{};
    return RunTaskExport<SQLDisconnectTask>("SQLDisconnect", __LINE__, ConnectionHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                                      SQLINTEGER StringLength)
{
    SQLSetConnectAttrTask<false>::TaskParameters parameters{Attribute, Value, StringLength};
    return RunTaskExport<SQLSetConnectAttrTask<false>>("SQLSetConnectAttr", __LINE__, ConnectionHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC ConnectionHandle, SQLINTEGER Attribute,
                                                       SQLPOINTER Value, SQLINTEGER StringLength)
{
    SQLSetConnectAttrTask<true>::TaskParameters parameters{Attribute, Value, StringLength};
    return RunTaskExport<SQLSetConnectAttrTask<true>>("SQLSetConnectAttrW", __LINE__, ConnectionHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType)
{
    DriverCall driverCall("SQLEndTran", __LINE__);
    if (!driverCall.IsAdmitted())
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler fpGuard;
    if (SQL_HANDLE_DBC == HandleType)
    {
        SQLEndTranTask::TaskParameters parameters{CompletionType};
        return DoTask<SQLEndTranTask>("SQLEndTran", Handle, parameters);
    }
    ProfileLogger profile("SQLEndTran");
    if (SQL_HANDLE_ENV != HandleType)
    {
        LogCInterfaceError("SQLEndTran", "Invalid handle.");
        return SQL_INVALID_HANDLE;
    }
    try
    {
        Environment* environment = LookUpEnvironment(Handle, "SQLEndTran");
        if (nullptr == environment)
        {
            return SQL_INVALID_HANDLE;
        }
        EventHandlerHelper events(SQL_API_SQLENDTRAN);
        StartEvent(events, *environment);
        return environment->SQLEndTran(CompletionType);
    }
    catch (const std::bad_alloc&)
    {
        LogErrorMessage(SQL_HANDLE_ENV, Handle, DIAG_MEM_ALLOC_ERR, "MemAllocErr", "SQLEndTran");
    }
    catch (...)
    {
        LogODBCApiException(SQL_HANDLE_ENV, Handle, "SQLEndTran");
    }
    return SQL_ERROR;
}

// ---- Direct exports ----

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                                  SQLINTEGER BufferLength, SQLINTEGER* StringLength)
{
    return RunExport<Environment>("SQLGetEnvAttr", __LINE__, SQL_API_SQLGETENVATTR, EnvironmentHandle,
                                  ALLOCATION_AS_GENERAL_ERROR, [&](Environment& environment) {
                                      return environment.SQLGetEnvAttr(Attribute, Value, BufferLength, StringLength);
                                  });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                                  SQLINTEGER StringLength)
{
    return RunExport<Environment>("SQLSetEnvAttr", __LINE__, SQL_API_SQLSETENVATTR, EnvironmentHandle,
                                  ALLOCATION_AS_GENERAL_ERROR, [&](Environment& environment) {
                                      return environment.SQLSetEnvAttr(Attribute, Value, StringLength);
                                  });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC ConnectionHandle, SQLINTEGER Attribute,
                                                       SQLPOINTER Value, SQLINTEGER BufferLength,
                                                       SQLINTEGER* StringLength)
{
    return RunExport<Connection>("SQLGetConnectAttrW", __LINE__, SQL_API_SQLGETCONNECTATTR, ConnectionHandle,
                                 ALLOCATION_AS_GENERAL_ERROR, [&](Connection& connection) {
                                     return connection.SQLGetConnectAttr(Attribute, Value, BufferLength, StringLength);
                                 });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                                      SQLINTEGER BufferLength, SQLINTEGER* StringLength)
{
    return RunExport<Connection>(
        "SQLGetConnectAttr", __LINE__, SQL_API_SQLGETCONNECTATTR, ConnectionHandle, ALLOCATION_AS_MEM_ALLOC_ERR,
        [&](Connection& connection) -> SQLRETURN {
            if (ATTR_WSTRING != GetConnectAttrType(connection, Attribute))
            {
                return connection.SQLGetConnectAttr(Attribute, Value, BufferLength, StringLength);
            }
            NarrowOutput text(Value, BufferLength, LENGTH_IN_BYTES, WIDE_SIZE_CAPPED_16);
            const SQLRETURN result = connection.SQLGetConnectAttr(
                Attribute, text.GetWideBuffer(), static_cast<SQLINTEGER>(text.GetWideLength()), StringLength);
            BytesToCharacters(StringLength);
            if (!SQL_SUCCEEDED(result))
            {
                return result;
            }
            return ConvertOutputBack(text, result, connection.GetSqlCCharEncoding(), StringLength,
                                     *connection.GetDiagManager());
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetInfoW(SQLHDBC ConnectionHandle, SQLUSMALLINT InfoType, SQLPOINTER InfoValue,
                                                SQLSMALLINT BufferLength, SQLSMALLINT* StringLength)
{
    return RunExport<Connection>(
        "SQLGetInfoW", __LINE__, SQL_API_SQLGETINFO, ConnectionHandle, ALLOCATION_AS_GENERAL_ERROR,
        [&](Connection& connection) {
            return connection.SQLGetInfoW(InfoType, InfoValue, BufferLength, StringLength);
        },
        [&] {
            if (nullptr != StringLength)
            {
                *StringLength = 0;
            }
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetInfo(SQLHDBC ConnectionHandle, SQLUSMALLINT InfoType, SQLPOINTER InfoValue,
                                               SQLSMALLINT BufferLength, SQLSMALLINT* StringLength)
{
    return RunExport<Connection>(
        "SQLGetInfo", __LINE__, SQL_API_SQLGETINFO, ConnectionHandle, ALLOCATION_AS_MEM_ALLOC_ERR,
        [&](Connection& connection) -> SQLRETURN {
            if (ATTR_WSTRING != CInterfaceUtilities::GetInfoSqlType(InfoType))
            {
                return connection.SQLGetInfoW(InfoType, InfoValue, BufferLength, StringLength);
            }
            if (BufferLength < 0)
            {
                return RefuseNegativeLength(connection);
            }
            NarrowOutput text(InfoValue, BufferLength, LENGTH_IN_BYTES, WIDE_SIZE_CAPPED_16);
            const SQLRETURN result = connection.SQLGetInfoW(InfoType, text.GetWideBuffer(),
                                                            static_cast<SQLSMALLINT>(text.GetWideLength()), StringLength);
            BytesToCharacters(StringLength);
            if (!SQL_SUCCEEDED(result))
            {
                return result;
            }
            return ConvertOutputBack(text, result, connection.GetSqlCCharEncoding(), StringLength,
                                     *connection.GetDiagManager());
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetFunctions(SQLHDBC ConnectionHandle, SQLUSMALLINT FunctionId,
                                                    SQLUSMALLINT* Supported)
{
    return RunExport<Connection>(
        "SQLGetFunctions", __LINE__, SQL_API_SQLGETFUNCTIONS, ConnectionHandle, ALLOCATION_AS_GENERAL_ERROR,
        [&](Connection& connection) { return connection.SQLGetFunctions(FunctionId, Supported); },
        [&] {
            if (nullptr != Supported)
            {
                *Supported = 0;
            }
        });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLNativeSqlW(SQLHDBC ConnectionHandle, SQLWCHAR* InStatementText,
                                                  SQLINTEGER TextLength1, SQLWCHAR* OutStatementText,
                                                  SQLINTEGER BufferLength, SQLINTEGER* TextLength2Ptr)
{
    return RunExport<Connection>("SQLNativeSqlW", __LINE__, SQL_API_SQLNATIVESQL, ConnectionHandle,
                                 ALLOCATION_AS_GENERAL_ERROR, [&](Connection& connection) {
                                     return connection.SQLNativeSqlW(InStatementText, TextLength1, OutStatementText,
                                                                     BufferLength, TextLength2Ptr);
                                 });
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLNativeSql(SQLHDBC ConnectionHandle, SQLCHAR* InStatementText,
                                                 SQLINTEGER TextLength1, SQLCHAR* OutStatementText,
                                                 SQLINTEGER BufferLength, SQLINTEGER* TextLength2Ptr)
{
    return RunExport<Connection>(
        "SQLNativeSql", __LINE__, SQL_API_SQLNATIVESQL, ConnectionHandle, ALLOCATION_AS_MEM_ALLOC_ERR,
        [&](Connection& connection) -> SQLRETURN {
            if ((nullptr != InStatementText) && (BufferLength < 0))
            {
                return RefuseNegativeLength(connection);
            }
            NarrowInput in(InStatementText, TextLength1, LENGTH_IN_CHARACTERS);
            NarrowOutput out(OutStatementText, BufferLength, LENGTH_IN_CHARACTERS, WIDE_SIZE_CAPPED_32);
            const SQLRETURN result = connection.SQLNativeSqlW(
                in.GetText(), talvo_number_cast<SQLINTEGER>(in.GetLength()), static_cast<SQLWCHAR*>(out.GetWideBuffer()),
                static_cast<SQLINTEGER>(out.GetWideLength()), TextLength2Ptr);
            if (!SQL_SUCCEEDED(result))
            {
                return result;
            }
            return ConvertOutputBack(out, result, connection.GetSqlCCharEncoding(), TextLength2Ptr,
                                     *connection.GetDiagManager());
        });
}
