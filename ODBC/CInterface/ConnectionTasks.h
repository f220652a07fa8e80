#pragma once
// The connection functions that run through the task dispatcher.

#include "ODBC/CInterface/TaskText.h"
#include "ODBC/Task/AsyncConfig.h"
#include "ODBC/Task/ODBCTask.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"

#include <sqlext.h>

namespace Talvo
{
namespace ODBC
{
    template <bool wide>
    class SQLConnectTask : public ConnectionTask<SQLConnectTask<wide>>
    {
    public:
        typedef typename TaskText<wide>::Char Char;
        struct TaskParameters
        {
            Char* m_serverName;
            SQLSMALLINT m_serverNameLength;
            Char* m_userName;
            SQLSMALLINT m_userNameLength;
            Char* m_authentication;
            SQLSMALLINT m_authenticationLength;
        };
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLCONNECT;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_CONNECT;
        static constexpr const char* CLASS_NAME = "SQLConnectTask";

        SQLConnectTask(Connection& in_connection, const TaskParameters& in_parameters);
        static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters);

        TaskParameters m_parameters;
        Support::AutoArrayPtr<unsigned char> m_serverNameCopy;
        Support::AutoArrayPtr<unsigned char> m_userNameCopy;
        Support::AutoArrayPtr<unsigned char> m_authenticationCopy;
    };

    template <bool wide>
    class SQLDriverConnectTask : public ConnectionTask<SQLDriverConnectTask<wide>>
    {
    public:
        typedef typename TaskText<wide>::Char Char;
        struct TaskParameters
        {
            SQLHWND m_windowHandle;
            Char* m_inConnectionString;
            SQLSMALLINT m_inConnectionStringLength;
            Char* m_outConnectionString;
            SQLSMALLINT m_bufferLength;
            SQLSMALLINT* m_outConnectionStringLengthPtr;
            SQLUSMALLINT m_driverCompletion;
        };
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLDRIVERCONNECT;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_DRIVER_CONNECT;
        static constexpr const char* CLASS_NAME = "SQLDriverConnectTask";

        SQLDriverConnectTask(Connection& in_connection, const TaskParameters& in_parameters);
        static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters);
        /// The wide form copies its kept output into the collecting call's arguments.
        SQLRETURN GetResults(const TaskParameters& in_parameters);

        TaskParameters m_parameters;
        Support::AutoArrayPtr<unsigned char> m_inConnectionStringCopy;
        Support::AutoArrayPtr<unsigned char> m_outConnectionStringBuffer;
        SQLSMALLINT m_outConnectionStringLength;
    };

    template <bool wide>
    class SQLBrowseConnectTask : public ConnectionTask<SQLBrowseConnectTask<wide>>
    {
    public:
        typedef typename TaskText<wide>::Char Char;
        struct TaskParameters
        {
            Char* m_inConnectionString;
            SQLSMALLINT m_inConnectionStringLength;
            Char* m_outConnectionString;
            SQLSMALLINT m_bufferLength;
            SQLSMALLINT* m_outConnectionStringLengthPtr;
        };
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLBROWSECONNECT;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_BROWSE_CONNECT;
        static constexpr const char* CLASS_NAME = "SQLBrowseConnectTask";

        SQLBrowseConnectTask(Connection& in_connection, const TaskParameters& in_parameters);
        static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters);
        SQLRETURN GetResults(const TaskParameters& in_parameters);

        TaskParameters m_parameters;
        Support::AutoArrayPtr<unsigned char> m_inConnectionStringCopy;
        Support::AutoArrayPtr<unsigned char> m_outConnectionStringBuffer;
        SQLSMALLINT m_outConnectionStringLength;
    };

    class SQLDisconnectTask : public ConnectionTask<SQLDisconnectTask>
    {
    public:
        struct TaskParameters
        {
        };
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLDISCONNECT;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_DISCONNECT;
        static constexpr const char* CLASS_NAME = "SQLDisconnectTask";

        SQLDisconnectTask(Connection& in_connection, const TaskParameters& in_parameters);
        static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters);

        TaskParameters m_parameters;
    };

    class SQLEndTranTask : public ConnectionTask<SQLEndTranTask>
    {
    public:
        struct TaskParameters
        {
            SQLSMALLINT m_completionType;
        };
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLENDTRAN;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_END_TRAN;
        static constexpr const char* CLASS_NAME = "SQLEndTranTask";

        SQLEndTranTask(Connection& in_connection, const TaskParameters& in_parameters);
        static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters);

        TaskParameters m_parameters;
    };

    /// Only ever runs synchronously: no task object is made of it.
    template <bool wide>
    class SQLSetConnectAttrTask
    {
    public:
        typedef Connection HandleType;
        struct TaskParameters
        {
            SQLINTEGER m_attribute;
            SQLPOINTER m_value;
            SQLINTEGER m_stringLength;
        };
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLSETCONNECTATTR;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_UNUSED_26;
        static constexpr const char* CLASS_NAME = "SQLSetConnectAttrTask";
        static constexpr bool HAS_ASYNC_FORM = false;

        static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters);
    };
}
}
