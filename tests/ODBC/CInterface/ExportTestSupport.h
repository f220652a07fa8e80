#pragma once
// Calls the exported functions straight, as a driver manager would, over the test data store.

#include "ODBC/ODBCDriverTestSupport.h"

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

#include <string>

namespace TalvoTest
{
    // A DRIVER= connection loads the installer library, whose allocations last for the process;
    // held mapped, the leak checker's suppression can name them.
    inline void* const s_heldInstallerForExports = ::dlopen("libodbcinst.so.2", RTLD_NOW);

    /// An environment, a connection signed in to the test store and one statement.
    class ExportTest : public ODBCDriverTest
    {
    protected:
        void SetUp() override
        {
            ODBCDriverTest::SetUp();
            // The driver manager's files of the test, never the machine's.
            std::ofstream(m_dir.File("odbc.ini")) << "";
            std::ofstream(m_dir.File("odbcinst.ini")) << "";
            ::setenv("ODBCINI", m_dir.File("odbc.ini").c_str(), 1);
            ::setenv("ODBCSYSINI", m_dir.Path().c_str(), 1);
        }

        void TearDown() override
        {
            if (SQL_NULL_HSTMT != m_statement)
            {
                SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
            }
            if (SQL_NULL_HDBC != m_connection)
            {
                SQLDisconnect(m_connection);
                SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
            }
            if (SQL_NULL_HENV != m_environment)
            {
                SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
            }
            ::unsetenv("ODBCINI");
            ::unsetenv("ODBCSYSINI");
            ODBCDriverTest::TearDown();
        }

        void AllocateEnvironment()
        {
            ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment));
            ASSERT_EQ(SQL_SUCCESS,
                      SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
        }

        void Connect()
        {
            AllocateEnvironment();
            ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection));
            SQLCHAR in[] = "DRIVER={TalvoTest};HOST=localhost;UID=user;PWD=secret";
            const SQLRETURN result =
                SQLDriverConnect(m_connection, nullptr, in, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
            ASSERT_TRUE(SQL_SUCCEEDED(result)) << Diagnostics(SQL_HANDLE_DBC, m_connection);
        }

        void ConnectWithStatement()
        {
            Connect();
            ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement))
                << Diagnostics(SQL_HANDLE_DBC, m_connection);
        }

        /// Every record of the handle as "STATE message" lines.
        static std::string Diagnostics(SQLSMALLINT in_type, SQLHANDLE in_handle)
        {
            std::string result;
            for (SQLSMALLINT record = 1;; ++record)
            {
                SQLCHAR state[6] = {0};
                SQLCHAR message[1024] = {0};
                SQLINTEGER native = 0;
                SQLSMALLINT length = 0;
                if (!SQL_SUCCEEDED(SQLGetDiagRec(in_type, in_handle, record, state, &native, message,
                                                 sizeof(message), &length)))
                {
                    return result;
                }
                result += std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message) + "\n";
            }
        }

        /// The SQLSTATEs of the handle's records, in order, separated by blanks.
        static std::string States(SQLSMALLINT in_type, SQLHANDLE in_handle)
        {
            std::string result;
            for (SQLSMALLINT record = 1;; ++record)
            {
                SQLCHAR state[6] = {0};
                if (!SQL_SUCCEEDED(SQLGetDiagRec(in_type, in_handle, record, state, nullptr, nullptr, 0, nullptr)))
                {
                    return result;
                }
                result += (result.empty() ? "" : " ") + std::string(reinterpret_cast<char*>(state));
            }
        }

        SQLHENV m_environment = SQL_NULL_HENV;
        SQLHDBC m_connection = SQL_NULL_HDBC;
        SQLHSTMT m_statement = SQL_NULL_HSTMT;
    };
}
