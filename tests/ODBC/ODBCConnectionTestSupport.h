#pragma once
// An environment and connections over the test store, with a statement double that stands in
// for the statement object where the connection layer needs one.

#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/StatementStateTestSupport.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/ODBCDriverTestSupport.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "DSI/Core/IStatement.h"
#include "TestStore/TestStore.h"

#include <sqlext.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace TalvoTest
{
    /// A statement whose connection-facing methods record what the connection asks of it;
    /// SQLExecute answers m_executeResult.
    class FakeStatement : public Talvo::ODBC::Statement
    {
    public:
        explicit FakeStatement(Talvo::ODBC::Connection& in_connection)
            : Statement(&in_connection),
              m_connection(in_connection),
              m_cursorName("SQL_CUR")
        {
            ++s_alive;
        }
        ~FakeStatement() override { --s_alive; }

        bool HasCursor() override { return m_hasCursor; }
        const Talvo::Support::talvo_wstring& GetCursorName() override { return m_cursorName; }
        void SetCursorName(const Talvo::Support::talvo_wstring& in_name) override { m_cursorName = in_name; }
        SQLRETURN SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER) override
        {
            m_attributes.push_back({in_attribute, reinterpret_cast<talvo_uintnative>(in_value)});
            return SQL_SUCCESS;
        }
        SQLRETURN SQLCloseCursor() override
        {
            CloseCursor();
            return SQL_SUCCESS;
        }
        SQLRETURN EndTransaction(SQLSMALLINT in_completionType, bool) override
        {
            m_endTransactions.push_back(in_completionType);
            if (m_warnOnEndTransaction)
            {
                // As a data store that reports something while ending a transaction.
                m_connection.GetDiagManager()->PostWarning(Talvo::Support::DIAG_GENERAL_WARNING,
                                                           Talvo::Support::ODBC_ERROR, "GenErr1", -1, -1);
            }
            CloseCursor();
            return SQL_SUCCESS;
        }
        SQLRETURN SQLExecute() override
        {
            ++m_executes;
            if (m_opensCursor && !m_hasCursor)
            {
                m_hasCursor = true;
                m_connection.NotifyCursorOpened();
            }
            return m_executeResult;
        }
        SQLRETURN SQLExecDirectW(SQLWCHAR*, SQLINTEGER) override { return SQLExecute(); }
        SQLRETURN ExecuteCatalogFunction(Talvo::ODBC::CatalogFunctionId in_id,
                                         const std::vector<Talvo::Support::Variant>&) override
        {
            m_catalogCalls.push_back(in_id);
            return SQL_SUCCESS;
        }
        /// Values set in m_statementAttributes; the ODBC defaults otherwise.
        const Talvo::Support::AttributeData* GetAttribute(SQLINTEGER in_attribute) override
        {
            auto found = m_statementAttributes.find(in_attribute);
            if (m_statementAttributes.end() == found)
            {
                found = m_statementAttributes.emplace(in_attribute, Talvo::Support::AttributeData::MakeNewUIntNativeAttributeData(0)).first;
            }
            return found->second.Get();
        }
        void SetStatementAttribute(SQLINTEGER in_attribute, talvo_uintnative in_value)
        {
            m_statementAttributes[in_attribute] = Talvo::Support::AttributeData::MakeNewUIntNativeAttributeData(in_value);
        }

        void CloseCursor()
        {
            if (m_hasCursor)
            {
                m_hasCursor = false;
                m_connection.NotifyCursorClosed();
            }
        }

        static Talvo::ODBC::Statement* Make(Talvo::ODBC::Connection& in_connection) { return new FakeStatement(in_connection); }

        Talvo::ODBC::Connection& m_connection;
        Talvo::Support::talvo_wstring m_cursorName;
        std::atomic<bool> m_hasCursor{false};
        bool m_opensCursor = false;
        bool m_warnOnEndTransaction = false;
        SQLRETURN m_executeResult = SQL_SUCCESS;
        int m_executes = 0;
        std::vector<Talvo::ODBC::CatalogFunctionId> m_catalogCalls;
        std::vector<SQLSMALLINT> m_endTransactions;
        std::vector<std::pair<SQLINTEGER, talvo_uintnative>> m_attributes;
        std::map<SQLINTEGER, Talvo::Support::AutoPtr<Talvo::Support::AttributeData>> m_statementAttributes;
        inline static std::atomic<int> s_alive{0};
    };

    /// One environment (ODBC 3.80) over the test store.
    class ODBCConnectionTest : public ODBCDriverTest
    {
    public:
        void SetUp() override
        {
            ODBCDriverTest::SetUp();
            Talvo::ODBC::Statement::SetFactory(&FakeStatement::Make);
            ASSERT_EQ(SQL_SUCCESS, Talvo::ODBC::Driver::GetDriver()->CreateEnvironment(&m_environmentHandle));
            m_environment = Talvo::ODBC::Driver::GetDriverUnchecked()->GetEnvironment(m_environmentHandle);
            ASSERT_EQ(SQL_SUCCESS, m_environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION,
                                                                reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0));
        }

        void TearDown() override
        {
            if (nullptr != m_environmentHandle)
            {
                Talvo::Support::AutoPtr<Talvo::ODBC::Driver> driver;
                Talvo::ODBC::Driver::GetDriverUnchecked()->FreeEnvironment(m_environmentHandle, driver);
            }
            EXPECT_EQ(0, FakeStatement::s_alive.load());
            Talvo::ODBC::Statement::SetFactory(nullptr);
            ODBCDriverTest::TearDown();
        }

        Talvo::ODBC::Connection* AllocateConnection(SQLHANDLE* out_handle = nullptr)
        {
            SQLHANDLE handle = nullptr;
            EXPECT_EQ(SQL_SUCCESS, m_environment->SQLAllocHandle(SQL_HANDLE_DBC, m_environmentHandle, &handle));
            if (nullptr != out_handle)
            {
                *out_handle = handle;
            }
            return Talvo::ODBC::Driver::GetDriverUnchecked()->GetConnection(handle);
        }

        /// Stands in for a successful connect until the connect flow exists.
        static void MarkConnected(Talvo::ODBC::Connection& io_connection)
        {
            io_connection.GetStateManager().NotifyConnected();
            io_connection.SetDataSourceName();
        }

        static FakeStatement* AllocateStatement(Talvo::ODBC::Connection& io_connection, SQLHANDLE* out_handle = nullptr)
        {
            SQLHANDLE handle = nullptr;
            if (SQL_SUCCESS != io_connection.SQLAllocHandle(SQL_HANDLE_STMT, io_connection.GetHandle(), &handle))
            {
                return nullptr;
            }
            if (nullptr != out_handle)
            {
                *out_handle = handle;
            }
            return static_cast<FakeStatement*>(Talvo::ODBC::Driver::GetDriverUnchecked()->GetStatement(handle));
        }

        static TestStoreConnection& Store(Talvo::ODBC::Connection& in_connection)
        {
            return *static_cast<TestStoreConnection*>(in_connection.GetDSIConnection());
        }

        /// SQLSTATE of the first record, or "" when there is none.
        static std::string FirstState(Talvo::ODBC::DiagManager& in_diag)
        {
            char16_t state[6] = {};
            if (SQL_SUCCESS != in_diag.SQLGetDiagFieldW(1, SQL_DIAG_SQLSTATE, state, sizeof(state), nullptr))
            {
                return "";
            }
            return std::string(state, state + 5);
        }

        SQLHANDLE m_environmentHandle = nullptr;
        Talvo::ODBC::Environment* m_environment = nullptr;
    };
}
