/*
 * Carries out ODBC calls on a connection according to the state it is in: ConnectionState supplies
 * default behaviour, and the state classes after it refuse, narrow or wrap those defaults. The
 * methods work through the Connection they are given, which holds the attributes, diagnostics,
 * statements, transactions and any browse settings kept between calls. Connecting builds a
 * ConnectionSettings, fills in what is missing and hands it to CompleteConnection; executing in
 * states 5 and 6 begins a transaction before the statement runs. Most refusals leave as
 * exceptions, while some paths post a diagnostic and return a code, so callers must handle both.
 * No method here switches the connection to another state.
 */
#include "ODBC/Connection/ConnectionState.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Core/IEnvironment.h"
#include "DSI/Core/ODBCSemantics.h"
#include "ODBC/Attributes/Attributes.h"
#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Attributes/TalvoWStringHelper.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Connection/ODBCFunctionsHelper.h"
#include "ODBC/ConnectionSettings/ConnectionSettings.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

#include <cstring>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const char* const NS = "Talvo::ODBC";

    // Because this never returns, methods with a return type can end in a call to it without a
    // return statement, and code after a guard can rely on the guarded condition being false.
    [[noreturn]] void Refuse(DiagState in_state, const char* in_key)
    {
        TALVO_THROW(ErrorException(in_state, ODBC_ERROR, in_key));
    }

    // The class name is passed by hand, so the log shows whose version ran. A forwarded call logs
    // once per level: executing in state 5 logs ConnectionState5 and then ConnectionState.
    void Entrance(Connection& in_connection, const char* in_className, const char* in_function)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(in_connection.GetLog(), NS, in_className, in_function);
    }

    // ODBC passes integer attributes inside the pointer argument itself, so the pointer is
    // converted and never dereferenced. SQL_AUTOCOMMIT_OFF, which is 0, therefore arrives as a
    // null pointer and is a valid value.
    talvo_uintnative ValueOf(SQLPOINTER in_value)
    {
        return reinterpret_cast<talvo_uintnative>(in_value);
    }

    // The info value is the text "Y" or something else, not a boolean; only an exact "Y" counts as
    // read-only. The property has to exist, since a null result trips the assertion.
    bool IsReadOnlyDataSource(Connection& in_connection)
    {
        const AttributeData* readOnly = in_connection.GetInfo(SQL_DATA_SOURCE_READ_ONLY);
        TALVO_ASSERT_MSG(nullptr != readOnly, "readOnlyAttrData");
        return talvo_wstring("Y") == readOnly->GetWStringValue();
    }
}

// Creates a statement or an explicit descriptor in three steps: create it, register it with the
// driver to obtain the handle, then add it to the connection. Failure is reported by exception, so
// a normal return is SQL_SUCCESS.
SQLRETURN ConnectionState::SQLAllocHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE,
                                          SQLHANDLE* out_outputHandle)
{
    Entrance(io_connection, "ConnectionState", "SQLAllocHandle");
    TALVO_ASSERT_MSG(nullptr != out_outputHandle, "OutputHandlePtr");
    Driver* driver = Driver::GetDriver();
    if (SQL_HANDLE_STMT == in_handleType)
    {
        // The AutoPtr owns the statement until Detach, so an exception in any step before that
        // also destroys the object.
        AutoPtr<Statement> statement(Statement::Create(io_connection));
        *out_outputHandle = driver->RegisterStatement(statement.Get());
        try
        {
            io_connection.AddStatement(statement.Get());
        }
        catch (...)
        {
            // The registration must be undone before the exception leaves, because unwinding then
            // deletes the statement and the driver would be left with a handle to a dead object.
            driver->UnregisterStatement(statement->GetHandle());
            TALVO_TRACE(1, "Rethrowing current exception");
            throw;
        }
        // From here the connection is responsible for the statement; without Detach the AutoPtr
        // would delete it on return while the connection still lists it.
        statement.Detach();
        return SQL_SUCCESS;
    }
    if (SQL_HANDLE_DESC == in_handleType)
    {
        AutoPtr<AppDescriptor> descriptor(AppDescriptor::CreateExplicit(io_connection));
        *out_outputHandle = driver->RegisterAppDescriptor(descriptor.Get());
        try
        {
            // The descriptor has its own diagnostic manager, so it takes over the connection's
            // locale and ODBC version before it is added. This sits inside the try block so that a
            // failure here unregisters the handle too.
            descriptor->GetDiagManager()->SetLocale(io_connection.GetDiagManager()->GetLocale());
            descriptor->GetDiagManager()->SetODBCVersion(io_connection.GetDiagManager()->GetODBCVersion());
            io_connection.AddExplicitAppDescriptor(descriptor.Get());
        }
        catch (...)
        {
            driver->UnregisterAppDescriptor(descriptor->GetHandle());
            throw;
        }
        descriptor.Detach();
        return SQL_SUCCESS;
    }
    // Environment and connection handles are not allocated through a connection, so any other type
    // is treated as an internal error rather than a user-facing diagnostic.
    TALVO_THROW(ODBCInternalException("AllocNonStmtDescInConn"));
}

// The cancel is passed to the data store only while a cancelable call is running. With nothing to
// cancel the call still succeeds and does nothing.
SQLRETURN ConnectionState::SQLCancelHandle(Connection& io_connection)
{
    Entrance(io_connection, "ConnectionState", "SQLCancelHandle");
    if (io_connection.IsInCancelableCall())
    {
        io_connection.GetDSIConnection()->OnCancel();
    }
    return SQL_SUCCESS;
}

// Default for states that do not override it: there is nothing to commit or roll back, so both
// arguments are ignored and even an unknown completion type succeeds.
SQLRETURN ConnectionState::SQLEndTran(Connection& io_connection, SQLSMALLINT, SQLSMALLINT)
{
    Entrance(io_connection, "ConnectionState", "SQLEndTran");
    return SQL_SUCCESS;
}

// Runs the statement without any transaction handling. ExecuteInTransaction calls this version,
// and SQLExecDirectW below, once it has begun a transaction.
SQLRETURN ConnectionState::SQLExecute(Connection& io_connection, Statement& io_statement)
{
    Entrance(io_connection, "ConnectionState", "SQLExecute");
    return io_statement.SQLExecute();
}

SQLRETURN ConnectionState::SQLExecDirectW(Connection& io_connection, Statement& io_statement, SQLWCHAR* in_text,
                                          SQLINTEGER in_length)
{
    Entrance(io_connection, "ConnectionState", "SQLExecDirectW");
    return io_statement.SQLExecDirectW(in_text, in_length);
}

// Resolves the handle through the driver and frees the object through the connection. It has no
// return code, so a normal return means success and every refusal is an exception.
void ConnectionState::SQLFreeHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    Driver* driver = Driver::GetDriver();
    if (SQL_HANDLE_DESC == in_handleType)
    {
        AppDescriptor* descriptor = driver->GetAppDescriptor(in_handle);
        if (nullptr == descriptor)
        {
            TALVO_THROW(ODBCInternalException("InvalidAppDesc"));
        }
        // Only descriptors created by SQLAllocHandle may be freed by the application; implicit
        // ones come with a statement and are refused before anything is changed.
        if (!descriptor->IsExplicit())
        {
            Refuse(DIAG_INVALID_USE_OF_AUTO_ALLOC_DSCPTR, "FreeImplicitAppDesc");
        }
        // The descriptor pointer must not be used after this call, which is why the driver entry
        // is removed by handle and not through the object.
        io_connection.DeleteExplicitAppDescriptor(descriptor);
        driver->UnregisterAppDescriptor(in_handle);
        return;
    }
    if (SQL_HANDLE_STMT == in_handleType)
    {
        Statement* statement = driver->GetStatement(in_handle);
        if (nullptr == statement)
        {
            TALVO_THROW(ODBCInternalException("InvalidStmt"));
        }
        io_connection.DeleteStatement(statement);
        return;
    }
    TALVO_THROW(ODBCInternalException("FreeNonStmtDescInConn"));
}

// What out_supported must point to depends on the id: the two "all functions" ids fill a whole
// array, in the ODBC 2 or ODBC 3 layout, while any other id asks about one function.
SQLRETURN ConnectionState::SQLGetFunctions(Connection& io_connection, SQLUSMALLINT in_functionId,
                                           SQLUSMALLINT* out_supported)
{
    Entrance(io_connection, "ConnectionState", "SQLGetFunctions");
    if (SQL_API_ALL_FUNCTIONS == in_functionId)
    {
        ODBCFunctionsHelper::GetFunctionsODBC2(out_supported);
    }
    else if (SQL_API_ODBC3_ALL_FUNCTIONS == in_functionId)
    {
        ODBCFunctionsHelper::GetFunctionsODBC3(out_supported);
    }
    else
    {
        // Whether a single function counts as supported depends on the ODBC version the
        // application declared on the environment, so it is read from there on each call.
        const int version =
            io_connection.GetParentEnvironment()->GetAttributes()->GetAttribute(SQL_ATTR_ODBC_VERSION)->GetInt32Value();
        ODBCFunctionsHelper::FunctionIsSupported(in_functionId, out_supported, version);
    }
    return SQL_SUCCESS;
}

// Answers a few info types directly and takes the rest from the connection's info table. Either
// output pointer may be null. Problems found here are posted and returned as SQL_ERROR instead of
// being thrown.
SQLRETURN ConnectionState::SQLGetInfoW(Connection& io_connection, SQLUSMALLINT in_infoType, SQLPOINTER out_value,
                                       SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength)
{
    // Both types are answered with a 32-bit zero without consulting the info table, so an entry
    // there for them would have no effect. The length reported is 4 bytes, even when out_value is
    // null.
    if ((SQL_DRIVER_AWARE_POOLING_SUPPORTED == in_infoType) || (SQL_ASYNC_NOTIFICATION == in_infoType))
    {
        if (nullptr != out_value)
        {
            const SQLUINTEGER zero = 0;
            // Copying bytes avoids assuming that the caller's untyped buffer is aligned for a
            // 32-bit integer.
            std::memcpy(out_value, &zero, sizeof(zero));
        }
        if (nullptr != out_stringLength)
        {
            *out_stringLength = sizeof(SQLUINTEGER);
        }
        return SQL_SUCCESS;
    }
    if (SQL_DTC_TRANSITION_COST == in_infoType)
    {
        TALVO_LOG_WARNING(io_connection.GetLog(), NS, "ConnectionState", "SQLGetInfoW",
                          "Optional field not supported: SQL_DTC_TRANSITION_COST (%hu)", in_infoType);
        // Refused before the table lookup, so the application sees an unimplemented optional
        // feature rather than the invalid info type diagnostic used for unknown ids.
        io_connection.GetDiagManager()->PostError(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, "DTCNotSupported", -1, -1);
        return SQL_ERROR;
    }
    const AttributeData* value = io_connection.GetInfo(in_infoType);
    if (nullptr == value)
    {
        TALVO_LOG_WARNING(io_connection.GetLog(), NS, "ConnectionState", "SQLGetInfoW", "Unknown property %u",
                          static_cast<unsigned>(in_infoType));
        // The numeric id becomes the message parameter; an unknown info type 9999, for example, is
        // reported with the text "9999".
        io_connection.GetDiagManager()->PostError(DIAG_INVALID_INFO_TYPE, ODBC_ERROR, "GetInfoPropNotFound",
                                                  std::vector<talvo_wstring>{talvo_wstring(std::to_string(in_infoType))},
                                                  -1, -1);
        return SQL_ERROR;
    }
    if (SQL_CURSOR_SENSITIVITY == in_infoType)
    {
        // The value is extracted into a zeroed 64-bit local and then narrowed, so exactly 4 bytes
        // reach the caller and the reported length is 4, whatever width the extraction writes into
        // the local.
        talvo_uint64 wide = 0;
        Attributes::ExtractAttrData(io_connection.GetDiagManager(), *value, in_bufferLength, &wide, nullptr);
        if (nullptr != out_value)
        {
            const talvo_uint32 narrow = static_cast<talvo_uint32>(wide);
            std::memcpy(out_value, &narrow, sizeof(narrow));
        }
        if (nullptr != out_stringLength)
        {
            *out_stringLength = sizeof(talvo_uint32);
        }
        return SQL_SUCCESS;
    }
    // The extraction reports an int while ODBC expects a 16-bit length, so a local receives it and
    // is narrowed only when the caller asked for the length.
    int length = 0;
    Attributes::ExtractAttrData(io_connection.GetDiagManager(), *value, in_bufferLength, out_value, &length);
    if (nullptr != out_stringLength)
    {
        *out_stringLength = static_cast<SQLSMALLINT>(length);
    }
    return SQL_SUCCESS;
}

// Converts the ODBC text to the internal string type, lets the data store translate it and
// converts the result back. The query is logged before and after translation, so a changed
// statement can be compared in the debug log.
void ConnectionState::SQLNativeSqlW(Connection& io_connection, SQLWCHAR* in_text, SQLINTEGER in_length,
                                    SQLWCHAR* out_text, SQLINTEGER in_bufferLength, SQLINTEGER* out_length)
{
    talvo_wstring input;
    Platform::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(reinterpret_cast<const unsigned char*>(in_text),
                                                                     in_length, false, input);
    TALVO_LOG_DEBUG(io_connection.GetLog(), NS, "ConnectionState", "SQLNativeSqlW", "Query Before: %s",
                    input.GetAsAnsiString(ENC_UTF8).c_str());
    talvo_wstring output;
    io_connection.GetDSIConnection()->ToNativeSQL(input, output);
    TALVO_LOG_DEBUG(io_connection.GetLog(), NS, "ConnectionState", "SQLNativeSqlW", "Query After: %s",
                    output.GetAsAnsiString(ENC_UTF8).c_str());
    // The connection's diagnostic manager is passed along because this method has no return code
    // through which to report a problem with the caller's buffer.
    TalvoWStringHelper::ExtractWStringForODBCReturnValue(output, true, reinterpret_cast<wchar_t*>(out_text),
                                                         static_cast<talvo_int32>(in_bufferLength), out_length,
                                                         io_connection.GetDiagManager(), nullptr);
}

// Returns nothing, so a missing value has to surface as an exception from the attribute store;
// ConnectionState2 relies on this and catches NoDataException.
void ConnectionState::SQLGetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER out_value,
                                        SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
{
    Entrance(io_connection, "ConnectionState", "SQLGetConnectAttr");
    io_connection.GetAttributes()->GetAttribute(in_attribute, out_value, in_bufferLength, out_stringLength);
}

// Checks the attributes that need special treatment and then stores the value. Several branches
// return early without storing anything, so a normal return does not prove that the attribute
// changed.
void ConnectionState::SQLSetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                        SQLINTEGER in_length)
{
    Entrance(io_connection, "ConnectionState", "SQLSetConnectAttr");
    // Turning autocommit off needs special care only when transactions are not supported. With
    // transaction support the request skips this block and is stored like any other attribute.
    if ((SQL_ATTR_AUTOCOMMIT == in_attribute) && (SQL_AUTOCOMMIT_OFF == ValueOf(in_value)) &&
        !io_connection.IsTransactionsSupported())
    {
        // This test is needed because ConnectionState2 also forwards here, before any connection
        // exists. The calls inside the block ask about the connected data store.
        if (io_connection.IsConnected())
        {
            // A read-only source has nothing to commit; autocommit stays on and says so.
            if (IsReadOnlyDataSource(io_connection))
            {
                io_connection.GetDiagManager()->PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, "OptAttrValChangedWarn", -1, -1);
                return;
            }
            // The data store may let the application believe that it has transactions. The request
            // then succeeds with no warning, but nothing is stored and autocommit keeps its
            // earlier value.
            if (Driver::GetDriver()->GetSemantics()->AllowFakeTransactions(*io_connection.GetDSIConnection()))
            {
                return;
            }
            Refuse(DIAG_OPTL_FEAT_NOT_IMPLD, "TransNotSupported");
        }
        // Before connecting the data store cannot tell yet whether it has transactions: the
        // request is applied after the next successful connect (the caller is told so with a
        // warning, not an error it would have to ignore).
        const AttributeData* property = io_connection.GetParentEnvironment()->GetDSIEnvironment()->GetParentDriver()->GetProperty(
            DSI::DSI_DRIVER_NO_DELAYED_AUTOCOMMIT_OFF);
        // Only the value 1 turns the delay off. With 0, for instance, the request is remembered
        // and answered with a warning; with 1 it is refused straight away.
        if (1 != property->GetUInt32Value())
        {
            // The wish is kept as a flag on the connection and the attribute itself is left
            // untouched, because the method returns before SetAttribute.
            io_connection.SetDelayedAutocommitOff(true);
            io_connection.GetDiagManager()->PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, "OptAttrValChangedWarn", -1, -1);
            return;
        }
        Refuse(DIAG_OPTL_FEAT_NOT_IMPLD, "TransNotSupported");
    }
    // The attribute belongs to ODBC 3.80, so an application that declared an older version gets
    // the answer for an unknown attribute, with its name as the message parameter.
    if ((SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE == in_attribute) &&
        !io_connection.GetDiagManager()->IsAtLeastODBCVersion(SQL_OV_ODBC3_80))
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, "InvalidAttrIdent",
                                   std::vector<talvo_wstring>{talvo_wstring("SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE")}));
    }
    // Changing the catalog under an open cursor is refused; the application has to close its
    // cursors first.
    if ((SQL_ATTR_CURRENT_CATALOG == in_attribute) && io_connection.HasOpenCursors())
    {
        Refuse(DIAG_INVALID_CURSOR_STATE, "InvalidCursorStateSetCatalog");
    }
    // Under this one driver manager the two ids are accepted and dropped: the caller sees success
    // and nothing is stored. Under other driver managers they go on to SetAttribute.
    if (((1041 == in_attribute) || (1042 == in_attribute)) &&
        (DMCharacteristicsSingleton::GetInstance()->GetName() == DDDM_NAME))
    {
        return;
    }
    ConnectionAttributes* attributes = io_connection.GetAttributes();
    TALVO_ASSERT_MSG(nullptr != attributes, "connectionAttr");
    attributes->SetAttribute(in_attribute, in_value, in_length);
    if (SQL_ATTR_AUTOCOMMIT == in_attribute)
    {
        // The flag on the connection is taken from the stored attribute and not from in_value, so
        // the two agree even if storing altered the value. This must come after SetAttribute.
        const AttributeData* stored = attributes->GetAttribute(SQL_ATTR_AUTOCOMMIT);
        TALVO_ASSERT_MSG(nullptr != stored, "attrData");
        io_connection.SetAutocommitEnabled(SQL_AUTOCOMMIT_ON == stored->GetUInt32Value());
    }
}

// Default for states in which catalog functions cannot run. ConnectionStateStatement replaces it
// with a working version.
SQLRETURN ConnectionState::ExecuteCatalogFunction(Connection&, Statement&, CatalogFunctionId, const std::vector<Variant>&)
{
    Refuse(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

SQLRETURN ConnectionStateStatement::ExecuteCatalogFunction(Connection& io_connection, Statement& io_statement,
                                                           CatalogFunctionId in_id, const std::vector<Variant>& in_restrictions)
{
    Entrance(io_connection, "ConnectionStateStatement", "ExecuteCatalogFunction");
    // The transaction has to be open before the catalog query runs. When it cannot be started, the
    // statement is not touched and the caller gets SQL_ERROR.
    if (!io_connection.BeginTransaction(&io_statement))
    {
        return SQL_ERROR;
    }
    return io_statement.ExecuteCatalogFunction(in_id, in_restrictions);
}

// Shared by states 5 and 6 for prepared and direct execution. The text and its length are used
// only when in_direct is true, so SQLExecute passes null and 0.
SQLRETURN ConnectionState::ExecuteInTransaction(Connection& io_connection, Statement& io_statement, SQLWCHAR* in_text,
                                                SQLINTEGER in_length, bool in_direct)
{
    if (!io_connection.BeginTransaction(&io_statement))
    {
        return SQL_ERROR;
    }
    // The class name in these calls matters: it selects the base versions. Calling the overriding
    // version of state 5 or 6 would lead straight back here and recurse without end.
    const SQLRETURN result = in_direct ? ConnectionState::SQLExecDirectW(io_connection, io_statement, in_text, in_length)
                                       : ConnectionState::SQLExecute(io_connection, io_statement);
    // A failed execution skips the completion step below. Other codes, such as
    // SQL_SUCCESS_WITH_INFO or SQL_NO_DATA, continue to it.
    if (SQL_ERROR == result)
    {
        return SQL_ERROR;
    }
    // Asked after the execution, because running the statement may change the answer. If no
    // transaction is in progress by then, the statement transactions are completed at once.
    if (!io_connection.IsTransactionInProgress())
    {
        io_connection.CompleteStatementTransactions();
    }
    return result;
}

// Common last step of disconnecting for states 3, 4 and 5. Anything that depends on the live
// connection has to be cleaned up before this is called.
SQLRETURN ConnectionState::DisconnectDataStore(Connection& io_connection)
{
    io_connection.GetDSIConnection()->Disconnect();
    // The stored connection string is replaced once the link is closed, so the property no longer
    // describes the old connection. Detach hands SetProperty a raw pointer that the AutoPtr will
    // not free.
    io_connection.GetDSIConnection()->SetProperty(DSI::DSI_CONN_CONNECTION_STRING,
                                                 AttributeData::MakeNewWStringAttributeData(talvo_wstring()).Detach());
    return SQL_SUCCESS;
}

// Default for states that already have a connection or are building one. This and the two connect
// methods below are replaced in ConnectionState2, where connecting is allowed.
SQLRETURN ConnectionState::SQLConnectW(Connection&, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    Refuse(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

SQLRETURN ConnectionState::SQLDriverConnectW(Connection&, SQLHWND, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT,
                                             SQLSMALLINT*, SQLUSMALLINT)
{
    Refuse(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

SQLRETURN ConnectionState::SQLBrowseConnectW(Connection&, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*)
{
    Refuse(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

namespace
{
    // The length is passed on unchanged, so a special value such as SQL_NTS is left for the
    // converter to interpret.
    talvo_wstring ReadText(SQLWCHAR* in_text, SQLSMALLINT in_length)
    {
        talvo_wstring text;
        Platform::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(reinterpret_cast<const unsigned char*>(in_text),
                                                                         in_length, false, text);
        return text;
    }

    /// Whether the data store is asked for missing settings before connecting (driver property 34).
    bool AsksBeforeConnecting(Connection& in_connection)
    {
        return 0 != in_connection.GetParentEnvironment()->GetDSIEnvironment()->GetParentDriver()->GetProperty(
                        DSI::DSI_DRIVER_VERIFY_SETTINGS_ON_CONNECT)->GetUInt32Value();
    }

    /// Posts 28000 when credentials are among the missing settings and returns the 08001 error.
    ErrorException GetAndPostErrorsOnCannotConnect(ConnectionSettings& in_settings, Connection& io_connection)
    {
        const talvo_wstring credentials = in_settings.GetMissingCredentialsAsString();
        if (0 != credentials.GetLength())
        {
            io_connection.GetDiagManager()->PostError(DIAG_INVALID_AUTH_SPEC, ODBC_ERROR, "CredentialMissing",
                                                      std::vector<talvo_wstring>{credentials}, -1, -1);
        }
        // The final error is returned, not thrown or posted, because callers differ: one throws
        // it, while another posts it and then throws a different error on top.
        return ErrorException(DIAG_UNABLE_TO_CONNECT, ODBC_ERROR, "UnableToEstConn",
                              std::vector<talvo_wstring>{in_settings.GetMissingRequiredSettingsAsString()});
    }

    // Work such as CompleteConnection can leave an error in the diagnostics without throwing. This
    // turns that case into SQL_ERROR; warnings alone leave in_code as it is.
    SQLRETURN ResultOf(Connection& in_connection, SQLRETURN in_code)
    {
        return in_connection.GetDiagManager()->HasError() ? SQL_ERROR : in_code;
    }

    // Only posts the warning; each caller picks its own return code. A browse that needs more data
    // still returns SQL_NEED_DATA, while a finished connect returns SQL_SUCCESS_WITH_INFO.
    void PostTruncation(Connection& io_connection)
    {
        io_connection.GetDiagManager()->PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, "StrRightTruncWarn",
                                                   std::vector<talvo_wstring>(), -1, -1);
    }

    /// Writes the browse request (or result) string again and keeps the settings for the next call.
    SQLRETURN NeedMoreData(Connection& io_connection, AutoPtr<ConnectionSettings> in_settings, SQLWCHAR* out_outString,
                           SQLSMALLINT in_outMax, SQLSMALLINT* out_outLength)
    {
        bool truncated = false;
        in_settings->GetResultConnectionString(truncated, out_outString, in_outMax, out_outLength);
        if (truncated)
        {
            PostTruncation(io_connection);
        }
        // Ownership moves to the connection here and in_settings is empty afterwards, so the
        // string has to be written first. ConnectionState3 picks the settings up through
        // GetSettings.
        io_connection.SetSettings(std::move(in_settings));
        return SQL_NEED_DATA;
    }
}

// C2 and its base.

SQLRETURN ConnectionState2::SQLConnectW(Connection& io_connection, SQLWCHAR* in_serverName,
                                        SQLSMALLINT in_serverNameLength, SQLWCHAR* in_userName,
                                        SQLSMALLINT in_userNameLength, SQLWCHAR* in_authentication,
                                        SQLSMALLINT in_authenticationLength)
{
    Entrance(io_connection, "ConnectionState2", "SQLConnectW");
    Driver::GetDriver()->GetSemantics()->NotifyConnectionMethod(*io_connection.GetDSIConnection(),
                                                               DSI::ODBCSemantics::CONNECTION_METHOD_CONNECT);
    const talvo_wstring serverName = ReadText(in_serverName, in_serverNameLength);
    // Without a data source name there is nothing to look up, so the call fails before the
    // settings are built.
    if (0 == serverName.GetLength())
    {
        TALVO_THROW(ErrorException(SQLState("IM002"), ODBC_ERROR, "InvalidDSN"));
    }
    const talvo_wstring userName = ReadText(in_userName, in_userNameLength);
    const talvo_wstring authentication = ReadText(in_authentication, in_authenticationLength);
    io_connection.GetDSIConnection()->SetAppDialogInfo(false, nullptr);
    ConnectionSettings settings(serverName, userName, authentication, io_connection);
    // Missing settings are looked for up front only if the driver asks for it. Otherwise the
    // connect is attempted with what was given.
    if (AsksBeforeConnecting(io_connection))
    {
        settings.UpdateSettings();
        if (!settings.IsRequiredUnknownSettingsEmpty())
        {
            TALVO_THROW(ErrorException(DIAG_UNABLE_TO_CONNECT, ODBC_ERROR, "UnableToEstConn",
                                       std::vector<talvo_wstring>{settings.GetMissingRequiredSettingsAsString()}));
        }
    }
    io_connection.CompleteConnection(settings);
    // Reaching this line does not yet mean success, since errors may have been posted without an
    // exception.
    return ResultOf(io_connection, SQL_SUCCESS);
}

// Connects from a connection string, and in_driverCompletion decides whether a dialog may fill the
// gaps. The steps are: parse, decide on prompting, run the dialog if needed, write the completed
// string, connect.
SQLRETURN ConnectionState2::SQLDriverConnectW(Connection& io_connection, SQLHWND in_windowHandle, SQLWCHAR* in_inString,
                                              SQLSMALLINT in_inLength, SQLWCHAR* out_outString, SQLSMALLINT in_outMax,
                                              SQLSMALLINT* out_outLength, SQLUSMALLINT in_driverCompletion)
{
    Entrance(io_connection, "ConnectionState2", "SQLDriverConnectW");
    if (nullptr == in_inString)
    {
        TALVO_THROW(ODBCInternalException("InvalidConnStr"));
    }
    DSI::IConnection* dsiConnection = io_connection.GetDSIConnection();
    Driver::GetDriver()->GetSemantics()->NotifyConnectionMethod(*dsiConnection,
                                                               DSI::ODBCSemantics::CONNECTION_METHOD_DRIVER_CONNECT);
    dsiConnection->SetAppDialogInfo(SQL_DRIVER_NOPROMPT != in_driverCompletion, in_windowHandle);
    ConnectionSettings settings(ReadText(in_inString, in_inLength), io_connection);
    // The decision is made in its own block so that the request objects built from the settings
    // are gone before the dialog and the connect use those settings.
    bool prompt = false;
    {
        ODBCConnectionSettingsRequest request = settings.GetConnectionSettingRequest();
        // SQL_DRIVER_PROMPT shows the dialog even if nothing is missing, provided the data store
        // supports one. If it does not, the next branch tries to manage without a dialog.
        if ((SQL_DRIVER_PROMPT == in_driverCompletion) && dsiConnection->IsPromptSupported(request))
        {
            prompt = true;
        }
        else if ((SQL_DRIVER_NOPROMPT != in_driverCompletion) || AsksBeforeConnecting(io_connection))
        {
            settings.UpdateSettings();
            if (!settings.IsRequiredUnknownSettingsEmpty())
            {
                // The caller has forbidden prompting, so a missing required setting ends the call
                // here.
                if (SQL_DRIVER_NOPROMPT == in_driverCompletion)
                {
                    TALVO_THROW(GetAndPostErrorsOnCannotConnect(settings, io_connection));
                }
                ODBCConnectionSettingsRequest again = settings.GetConnectionSettingRequest();
                // For SQL_DRIVER_PROMPT, getting here means that prompting was already found to be
                // unsupported, so it is not tried again. SQL_DRIVER_COMPLETE with a missing
                // setting gets its dialog here; with nothing missing it connects without one.
                if ((SQL_DRIVER_PROMPT != in_driverCompletion) && dsiConnection->IsPromptSupported(again))
                {
                    prompt = true;
                }
                else
                {
                    // Leaves the full story in order: the missing credentials if there are any,
                    // then the failed connect, and finally the dialog error, which is thrown.
                    io_connection.GetDiagManager()->PostError(GetAndPostErrorsOnCannotConnect(settings, io_connection));
                    TALVO_THROW(ErrorException(DIAG_DIALOG_FAILED, ODBC_ERROR, "UnableToOpenPromptDialog"));
                }
            }
        }
    }
    // The dialog runs only when prompt is set. SQL_NO_DATA from it ends the call before any output
    // is written or any connection is made.
    if (prompt && (SQL_NO_DATA == settings.UpdateSettingsWithDialog(in_windowHandle, in_driverCompletion)))
    {
        return SQL_NO_DATA;
    }
    bool truncated = false;
    // The output string is written before connecting, but its truncation is reported only
    // afterwards. If the connect throws, the caller sees that error without a truncation warning.
    settings.GetResultConnectionString(truncated, out_outString, in_outMax, out_outLength);
    io_connection.CompleteConnection(settings);
    SQLRETURN result = SQL_SUCCESS;
    if (truncated)
    {
        PostTruncation(io_connection);
        result = SQL_SUCCESS_WITH_INFO;
    }
    return ResultOf(io_connection, result);
}

// First step of an iterative connect. It either connects at once or returns SQL_NEED_DATA with a
// string naming what is still wanted, and leaves the settings on the connection for
// ConnectionState3 to continue with.
SQLRETURN ConnectionState2::SQLBrowseConnectW(Connection& io_connection, SQLWCHAR* in_inString, SQLSMALLINT in_inLength,
                                              SQLWCHAR* out_outString, SQLSMALLINT in_outMax, SQLSMALLINT* out_outLength)
{
    Entrance(io_connection, "ConnectionState2", "SQLBrowseConnectW");
    if (nullptr == in_inString)
    {
        TALVO_THROW(ODBCInternalException("InvalidConnStr"));
    }
    Driver::GetDriver()->GetSemantics()->NotifyConnectionMethod(*io_connection.GetDSIConnection(),
                                                               DSI::ODBCSemantics::CONNECTION_METHOD_BROWSE_CONNECT);
    io_connection.GetDSIConnection()->SetAppDialogInfo(false, nullptr);
    // Allocated on the heap, unlike in the other connect methods, because the settings may have to
    // outlive this call.
    AutoPtr<ConnectionSettings> settings(new ConnectionSettings(ReadText(in_inString, in_inLength), io_connection));
    settings->UpdateSettings();
    // State 01S00 marks an invalid connection string attribute. The browse then starts over from
    // the data source or driver alone, and the application is asked for the rest again.
    if (io_connection.GetDiagManager()->HasRecordWithODBC3xState(SQLState("01S00")))
    {
        settings->RemoveExceptDSNOrDriver();
        settings->UpdateSettings();
        return NeedMoreData(io_connection, std::move(settings), out_outString, in_outMax, out_outLength);
    }
    bool truncated = false;
    // A false result means that required settings are still missing. The string already written is
    // the request to the application, so the settings are stored and no connect is attempted.
    if (!settings->GetResultConnectionString(truncated, out_outString, in_outMax, out_outLength))
    {
        if (truncated)
        {
            PostTruncation(io_connection);
        }
        io_connection.SetSettings(std::move(settings));
        return SQL_NEED_DATA;
    }
    try
    {
        io_connection.CompleteConnection(*settings);
    }
    catch (const ErrorException& e)
    {
        // Only rejected credentials can be put right by browsing on. Any other error is passed up,
        // and the AutoPtr then frees the settings.
        if (DIAG_INVALID_AUTH_SPEC != e.GetStateKey())
        {
            throw;
        }
        io_connection.GetDiagManager()->PostError(e);
        // The rejected user and password are removed before the update so that they are requested
        // again instead of being reused.
        settings->RemoveUidPwdSettings();
        settings->UpdateSettings();
        return NeedMoreData(io_connection, std::move(settings), out_outString, in_outMax, out_outLength);
    }
    // The connect is complete, so the connection must not keep browse settings from this or an
    // earlier attempt.
    io_connection.SetSettings(AutoPtr<ConnectionSettings>());
    if (truncated)
    {
        PostTruncation(io_connection);
        return SQL_SUCCESS_WITH_INFO;
    }
    return ResultOf(io_connection, SQL_SUCCESS);
}

// Statements and descriptors need an open connection, so both are refused with a connection error;
// any other handle type is an internal error.
SQLRETURN ConnectionStateAllocated::SQLAllocHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE,
                                                   SQLHANDLE*)
{
    Entrance(io_connection, "ConnectionStateAllocated", "SQLAllocHandle");
    if ((SQL_HANDLE_STMT == in_handleType) || (SQL_HANDLE_DESC == in_handleType))
    {
        Refuse(DIAG_CONN_NOT_OPEN, "NoEstConn");
    }
    TALVO_THROW(ODBCInternalException("AllocNonStmtDescInConn"));
}

SQLRETURN ConnectionStateAllocated::SQLDisconnect(Connection& io_connection)
{
    Entrance(io_connection, "ConnectionStateAllocated", "SQLDisconnect");
    Refuse(DIAG_CONN_NOT_OPEN, "NoEstConn");
}

namespace
{
    /// Only descriptors can be freed before a statement exists.
    void FreeWithoutStatements(ConnectionState& in_state, Connection& io_connection, SQLSMALLINT in_handleType,
                               SQLHANDLE in_handle)
    {
        if (SQL_HANDLE_DESC == in_handleType)
        {
            // The qualified call runs the base version. Using the override would re-enter this
            // helper, because the SQLFreeHandle methods of states 2, 3 and 4 do nothing but call
            // it.
            in_state.ConnectionState::SQLFreeHandle(io_connection, in_handleType, in_handle);
            return;
        }
        if (SQL_HANDLE_STMT == in_handleType)
        {
            TALVO_THROW(ODBCInternalException("FreeStmtWithoutAllocStmt"));
        }
        TALVO_THROW(ODBCInternalException("FreeNonStmtDescInConn"));
    }
}

// There can be no usable statement before a connection is open, so the handle is reported as
// invalid and neither argument is touched.
SQLRETURN ConnectionState2::SQLExecute(Connection&, Statement&)
{
    return SQL_INVALID_HANDLE;
}

SQLRETURN ConnectionState2::SQLExecDirectW(Connection&, Statement&, SQLWCHAR*, SQLINTEGER)
{
    return SQL_INVALID_HANDLE;
}

void ConnectionState2::SQLFreeHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    FreeWithoutStatements(*this, io_connection, in_handleType, in_handle);
}

SQLRETURN ConnectionState2::SQLGetFunctions(Connection&, SQLUSMALLINT, SQLUSMALLINT*)
{
    Refuse(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

void ConnectionState2::SQLNativeSqlW(Connection&, SQLWCHAR*, SQLINTEGER, SQLWCHAR*, SQLINTEGER, SQLINTEGER*)
{
    Refuse(DIAG_CONN_NOT_OPEN, "NoEstConn");
}

// Reads the attribute as usual and changes only the "no value" outcome, since many attributes have
// no value until a connection exists.
void ConnectionState2::SQLGetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER out_value,
                                         SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
{
    try
    {
        ConnectionState::SQLGetConnectAttr(io_connection, in_attribute, out_value, in_bufferLength, out_stringLength);
    }
    catch (const NoDataException&)
    {
        switch (in_attribute)
        {
            case SQL_ATTR_ACCESS_MODE:
            case SQL_ATTR_AUTOCOMMIT:
            case SQL_ATTR_LOGIN_TIMEOUT:
            case SQL_ATTR_TRACE:
            case SQL_ATTR_TRACEFILE:
            case SQL_ATTR_ODBC_CURSORS:
                // These attributes are meaningful without a connection, so "no data" is the right
                // answer and the exception goes on unchanged. For others, such as
                // SQL_ATTR_CURRENT_CATALOG, the missing value is reported as a missing connection.
                throw;
            default:
                Refuse(DIAG_CONN_NOT_OPEN, "NoEstConn");
        }
    }
}

void ConnectionState2::SQLSetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                         SQLINTEGER in_length)
{
    // The translation attributes can be set only on an open connection; all others go through the
    // base checks, including the delayed autocommit handling.
    if ((SQL_ATTR_TRANSLATE_LIB == in_attribute) || (SQL_ATTR_TRANSLATE_OPTION == in_attribute))
    {
        Refuse(DIAG_CONN_NOT_OPEN, "NoEstConn");
    }
    ConnectionState::SQLSetConnectAttr(io_connection, in_attribute, in_value, in_length);
}

// C3: a browse-connect waits for more data.

SQLRETURN ConnectionState3::SQLBrowseConnectW(Connection& io_connection, SQLWCHAR* in_inString, SQLSMALLINT in_inLength,
                                              SQLWCHAR* out_outString, SQLSMALLINT in_outMax, SQLSMALLINT* out_outLength)
{
    Entrance(io_connection, "ConnectionState3", "SQLBrowseConnectW");
    io_connection.GetDSIConnection()->SetAppDialogInfo(false, nullptr);
    const talvo_wstring text = ReadText(in_inString, in_inLength);
    ConnectionSettings* settings = io_connection.GetSettings();
    TALVO_ASSERT(nullptr != settings);
    TALVO_ASSERT(!settings->IsSettingClear());
    // The copy has to be made before the new answers are merged in, as it is the state to return
    // to if the credentials are rejected.
    AutoPtr<ConnectionSettings> backup = settings->Clone();
    bool truncated = false;
    // The new text was not accepted, so the current request string is written again and the
    // application can answer once more.
    if (!settings->AddAdditionalSettings(text))
    {
        settings->GetResultConnectionString(truncated, out_outString, in_outMax, out_outLength);
        if (truncated)
        {
            PostTruncation(io_connection);
        }
        return SQL_NEED_DATA;
    }
    settings->UpdateSettings();
    // As in ConnectionState2, false means that something required is still missing and another
    // round is needed.
    if (!settings->GetResultConnectionString(truncated, out_outString, in_outMax, out_outLength))
    {
        if (truncated)
        {
            PostTruncation(io_connection);
        }
        return SQL_NEED_DATA;
    }
    try
    {
        io_connection.CompleteConnection(*settings);
    }
    catch (const ErrorException& e)
    {
        // Rejected credentials lead to another round from the backup; any other failure ends the
        // call with the original exception.
        if (DIAG_INVALID_AUTH_SPEC != e.GetStateKey())
        {
            throw;
        }
        *settings = *backup;
        // Written again after the backup is restored, so the caller's buffer describes the earlier
        // request and not the attempt that failed.
        settings->GetResultConnectionString(truncated, out_outString, in_outMax, out_outLength);
        io_connection.GetDiagManager()->PostError(e);
        if (truncated)
        {
            PostTruncation(io_connection);
        }
        return SQL_NEED_DATA;
    }
    if (truncated)
    {
        PostTruncation(io_connection);
        return SQL_SUCCESS_WITH_INFO;
    }
    return ResultOf(io_connection, SQL_SUCCESS);
}

SQLRETURN ConnectionState3::SQLAllocHandle(Connection&, SQLSMALLINT in_handleType, SQLHANDLE, SQLHANDLE*)
{
    if ((SQL_HANDLE_STMT == in_handleType) || (SQL_HANDLE_DESC == in_handleType))
    {
        Refuse(DIAG_CONN_NOT_OPEN, "NoEstConn");
    }
    TALVO_THROW(ODBCInternalException("AllocNonStmtDescInConn"));
}

// Disconnecting is how an application abandons an unfinished browse, so it is allowed here
// although ConnectionStateAllocated refuses it.
SQLRETURN ConnectionState3::SQLDisconnect(Connection& io_connection)
{
    Entrance(io_connection, "ConnectionState3", "SQLDisconnect");
    return DisconnectDataStore(io_connection);
}

SQLRETURN ConnectionState3::SQLExecute(Connection&, Statement&)
{
    return SQL_INVALID_HANDLE;
}

SQLRETURN ConnectionState3::SQLExecDirectW(Connection&, Statement&, SQLWCHAR*, SQLINTEGER)
{
    return SQL_INVALID_HANDLE;
}

void ConnectionState3::SQLFreeHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    FreeWithoutStatements(*this, io_connection, in_handleType, in_handle);
}

SQLRETURN ConnectionState3::SQLGetFunctions(Connection&, SQLUSMALLINT, SQLUSMALLINT*)
{
    Refuse(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

void ConnectionState3::SQLNativeSqlW(Connection&, SQLWCHAR*, SQLINTEGER, SQLWCHAR*, SQLINTEGER, SQLINTEGER*)
{
    Refuse(DIAG_CONN_NOT_OPEN, "NoEstConn");
}

// While a browse is unfinished, attributes can be neither read nor set; the application has to
// finish the browse or disconnect first.
void ConnectionState3::SQLGetConnectAttr(Connection&, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
{
    Refuse(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

void ConnectionState3::SQLSetConnectAttr(Connection&, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    Refuse(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

// C4: connected, no statements.

SQLRETURN ConnectionState4::SQLAllocHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle,
                                           SQLHANDLE* out_outputHandle)
{
    const SQLRETURN result = ConnectionState::SQLAllocHandle(io_connection, in_handleType, in_inputHandle, out_outputHandle);
    // The base method returns SQL_SUCCESS or throws, so a statement request that gets this far has
    // succeeded. The assertion records that expectation for anyone who changes the base.
    TALVO_ASSERT((SQL_SUCCESS == result) || !(SQL_HANDLE_STMT == in_handleType));
    return result;
}

// There are no statements in this state, so the data store can be disconnected without the
// clean-up that ConnectionState5 does.
SQLRETURN ConnectionState4::SQLDisconnect(Connection& io_connection)
{
    Entrance(io_connection, "ConnectionState4", "SQLDisconnect");
    return DisconnectDataStore(io_connection);
}

SQLRETURN ConnectionState4::SQLExecute(Connection&, Statement&)
{
    return SQL_INVALID_HANDLE;
}

SQLRETURN ConnectionState4::SQLExecDirectW(Connection&, Statement&, SQLWCHAR*, SQLINTEGER)
{
    return SQL_INVALID_HANDLE;
}

void ConnectionState4::SQLFreeHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    FreeWithoutStatements(*this, io_connection, in_handleType, in_handle);
}

void ConnectionState4::SQLSetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                         SQLINTEGER in_length)
{
    // The packet size is settled when the connection is made, so states 4, 5 and 6 refuse to
    // change it.
    if (SQL_ATTR_PACKET_SIZE == in_attribute)
    {
        Refuse(DIAG_ATTR_CANT_BE_SET_NOW, "AttrCantBeSetNow");
    }
    ConnectionState::SQLSetConnectAttr(io_connection, in_attribute, in_value, in_length);
}

// C5: statements, no transaction.

namespace
{
    // Commits or rolls back everything on the connection for states 5 and 6. An unknown completion
    // type is refused before any transaction is touched, so a normal return means that the code
    // was one of the two.
    SQLRETURN EndTransaction(Connection& io_connection, SQLSMALLINT in_completionType)
    {
        if (SQL_COMMIT == in_completionType)
        {
            io_connection.CommitAllTransactions(false);
        }
        else if (SQL_ROLLBACK == in_completionType)
        {
            io_connection.RollbackAllTransactions(false);
        }
        else
        {
            Refuse(DIAG_INVALID_TRANS_OPER_CODE, "InvalidTransType");
        }
        return SQL_SUCCESS;
    }
}

SQLRETURN ConnectionState5::SQLDisconnect(Connection& io_connection)
{
    Entrance(io_connection, "ConnectionState5", "SQLDisconnect");
    // The statements have to go first, while the data store connection they were created on is
    // still open.
    io_connection.DeleteAllStatements();
    return DisconnectDataStore(io_connection);
}

SQLRETURN ConnectionState5::SQLEndTran(Connection& io_connection, SQLSMALLINT, SQLSMALLINT in_completionType)
{
    Entrance(io_connection, "ConnectionState5", "SQLEndTran");
    return EndTransaction(io_connection, in_completionType);
}

SQLRETURN ConnectionState5::SQLExecute(Connection& io_connection, Statement& io_statement)
{
    Entrance(io_connection, "ConnectionState5", "SQLExecute");
    return ExecuteInTransaction(io_connection, io_statement, nullptr, 0, false);
}

SQLRETURN ConnectionState5::SQLExecDirectW(Connection& io_connection, Statement& io_statement, SQLWCHAR* in_text,
                                           SQLINTEGER in_length)
{
    Entrance(io_connection, "ConnectionState5", "SQLExecDirectW");
    return ExecuteInTransaction(io_connection, io_statement, in_text, in_length, true);
}

void ConnectionState5::SQLSetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                         SQLINTEGER in_length)
{
    if (SQL_ATTR_PACKET_SIZE == in_attribute)
    {
        Refuse(DIAG_ATTR_CANT_BE_SET_NOW, "AttrCantBeSetNow");
    }
    ConnectionState::SQLSetConnectAttr(io_connection, in_attribute, in_value, in_length);
}

// C6: a transaction in progress, or autocommit with an open cursor.

SQLRETURN ConnectionState6::SQLDisconnect(Connection&)
{
    Refuse(DIAG_INVALID_TRANS_STATE, "InvalidTransState");
}

// Ends the transaction and, for an environment-wide request, may start a new one at once so that
// preserved cursors still have a transaction to work in.
SQLRETURN ConnectionState6::SQLEndTran(Connection& io_connection, SQLSMALLINT in_handleType, SQLSMALLINT in_completionType)
{
    Entrance(io_connection, "ConnectionState6", "SQLEndTran");
    TALVO_ASSERT((SQL_HANDLE_ENV == in_handleType) || (SQL_HANDLE_DBC == in_handleType));
    EndTransaction(io_connection, in_completionType);
    if (SQL_HANDLE_DBC == in_handleType)
    {
        return SQL_SUCCESS;
    }
    // The completion type can only be commit or rollback here, since EndTransaction throws on
    // anything else; testing for SQL_COMMIT alone is therefore enough to choose the property.
    const AttributeData* behaviour =
        io_connection.GetInfo((SQL_COMMIT == in_completionType) ? SQL_CURSOR_COMMIT_BEHAVIOR : SQL_CURSOR_ROLLBACK_BEHAVIOR);
    // For example, SQL_HANDLE_ENV with SQL_COMMIT, a commit behaviour of SQL_CB_PRESERVE and at
    // least one statement begins a new transaction. If the behaviour differs, is unknown or no
    // statement exists, the call simply succeeds.
    if ((nullptr != behaviour) && (SQL_CB_PRESERVE == behaviour->GetUInt16Value()) && io_connection.HasStatements())
    {
        return io_connection.BeginTransaction(nullptr) ? SQL_SUCCESS : SQL_ERROR;
    }
    return SQL_SUCCESS;
}

SQLRETURN ConnectionState6::SQLExecute(Connection& io_connection, Statement& io_statement)
{
    Entrance(io_connection, "ConnectionState6", "SQLExecute");
    return ExecuteInTransaction(io_connection, io_statement, nullptr, 0, false);
}

SQLRETURN ConnectionState6::SQLExecDirectW(Connection& io_connection, Statement& io_statement, SQLWCHAR* in_text,
                                           SQLINTEGER in_length)
{
    Entrance(io_connection, "ConnectionState6", "SQLExecDirectW");
    return ExecuteInTransaction(io_connection, io_statement, in_text, in_length, true);
}

void ConnectionState6::SQLSetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                         SQLINTEGER in_length)
{
    // The isolation level cannot change in the middle of a transaction, so this state refuses it
    // as well as the packet size.
    if ((SQL_ATTR_TXN_ISOLATION == in_attribute) || (SQL_ATTR_PACKET_SIZE == in_attribute))
    {
        Refuse(DIAG_ATTR_CANT_BE_SET_NOW, "AttrCantBeSetNow");
    }
    // Turning autocommit on ends manual transaction mode, so pending work is committed first. If
    // the commit throws, the attribute keeps its old value.
    if ((SQL_ATTR_AUTOCOMMIT == in_attribute) && (SQL_AUTOCOMMIT_ON == ValueOf(in_value)))
    {
        io_connection.CommitAllTransactions(false);
    }
    ConnectionState::SQLSetConnectAttr(io_connection, in_attribute, in_value, in_length);
}
