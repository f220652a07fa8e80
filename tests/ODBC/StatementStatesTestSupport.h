/*
 * Tests built on StatementStatesTest drive a real statement through its own state classes and
 * check where it ends up. SetUp allocates the statement through the connection, Enter brings it
 * into the state a test starts from, and State and Diag tell the state number and the first
 * diagnostic after the call under test. ListTables supplies the open cursor on which states 5 to 7
 * rest.
 */
#pragma once
// A real statement over the test store, starting in S1, with the number of its current state.

#include "ODBC/DescriptorTestSupport.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "ODBC/Statement/StatementState10.h"
#include "ODBC/Statement/StatementState2.h"
#include "ODBC/Statement/StatementState3.h"
#include "ODBC/Statement/StatementState4.h"
#include "ODBC/Statement/StatementState5.h"
#include "ODBC/Statement/StatementState6.h"
#include "ODBC/Statement/StatementState7.h"
#include "ODBC/Statement/StatementState8.h"
#include "ODBC/Statement/StatementState9.h"

#include <sqlext.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace TalvoTest
{
    /// The number of a state object, 1 to 10.
    inline int StateNumber(Talvo::ODBC::StatementState* in_state)
    {
        if (nullptr != dynamic_cast<Talvo::ODBC::StatementState1*>(in_state)) return 1;
        if (nullptr != dynamic_cast<Talvo::ODBC::StatementState2*>(in_state)) return 2;
        if (nullptr != dynamic_cast<Talvo::ODBC::StatementState3*>(in_state)) return 3;
        if (nullptr != dynamic_cast<Talvo::ODBC::StatementState4*>(in_state)) return 4;
        if (nullptr != dynamic_cast<Talvo::ODBC::StatementState5*>(in_state)) return 5;
        if (nullptr != dynamic_cast<Talvo::ODBC::StatementState6*>(in_state)) return 6;
        if (nullptr != dynamic_cast<Talvo::ODBC::StatementState7*>(in_state)) return 7;
        if (nullptr != dynamic_cast<Talvo::ODBC::StatementState8*>(in_state)) return 8;
        if (nullptr != dynamic_cast<Talvo::ODBC::StatementState9*>(in_state)) return 9;
        if (nullptr != dynamic_cast<Talvo::ODBC::StatementState10*>(in_state)) return 10;
        // Null and objects of other classes, a scripted state for instance, end up here, since
        // dynamic_cast of a null pointer yields null.
        return 0;
    }

    // Keeps positions: a null entry becomes an empty Variant instead of being dropped.
    // Args({nullptr, nullptr, "orders", nullptr}) gives four entries with the text at index 2.
    inline std::vector<Talvo::Support::Variant> Args(std::initializer_list<const char*> in_values)
    {
        std::vector<Talvo::Support::Variant> args;
        for (const char* value : in_values)
        {
            args.push_back((nullptr == value) ? Talvo::Support::Variant() : Talvo::Support::Variant(Talvo::Support::talvo_wstring(value)));
        }
        return args;
    }

    class StatementStatesTest : public DescriptorTest
    {
    protected:
        void SetUp() override
        {
            DescriptorTest::SetUp();
            // Both factories are static, so one installed by an earlier test would still apply.
            // They must be cleared before the allocation below, which creates the statement.
            Talvo::ODBC::Statement::SetFactory(nullptr);
            Talvo::ODBC::Statement::SetInitialStateFactory(nullptr);
            SQLHANDLE handle = nullptr;
            ASSERT_EQ(SQL_SUCCESS, m_connection->SQLAllocHandle(SQL_HANDLE_STMT, m_connection->GetHandle(), &handle));
            m_stmt = Talvo::ODBC::Driver::GetDriverUnchecked()->GetStatement(handle);
            ASSERT_NE(nullptr, m_stmt);
        }

        int State() { return StateNumber(m_stmt->GetCurrentState()); }
        std::string Diag() { return FirstState(*m_stmt->GetDiagManager()); }

        /// The three tables of the test store's schema, with the cursor open (S5).
        SQLRETURN ListTables(const char* in_table = nullptr)
        {
            // A null in_table leaves the table name unrestricted.
            return m_stmt->ExecuteCatalogFunction(Talvo::ODBC::CATALOG_FUNCTION_TABLES, Args({nullptr, nullptr, in_table, nullptr}));
        }

        /// Brings the statement into state in_state: S5 to S7 over the catalog's table list, the
        /// others installed directly (without a query manager: for refusals only).
        void Enter(int in_state)
        {
            // Expects a statement still in S1, as SetUp leaves it. Case 1 does nothing, and a
            // number without a case, such as 11, changes nothing and fails the final check.
            switch (in_state)
            {
                case 1: break;
                case 2: m_stmt->TransitionState(new Talvo::ODBC::StatementState2(*m_stmt)); break;
                case 3: m_stmt->TransitionState(new Talvo::ODBC::StatementState3(*m_stmt)); break;
                case 4: m_stmt->TransitionState(new Talvo::ODBC::StatementState4(*m_stmt)); break;
                case 5: ASSERT_EQ(SQL_SUCCESS, ListTables()); break;
                case 6: ASSERT_EQ(SQL_SUCCESS, ListTables()); ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFetch()); break;
                case 7:
                {
                    ASSERT_EQ(SQL_SUCCESS, ListTables());
                    SQLULEN count = 0;
                    // One element is enough for the default rowset size of 1; SQLExtendedFetch
                    // writes one status per row, so a larger rowset needs a larger array.
                    SQLUSMALLINT status[1] = {};
                    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLExtendedFetch(SQL_FETCH_NEXT, 0, &count, status));
                    break;
                }
                case 8: m_stmt->TransitionState(new Talvo::ODBC::StatementState8(*m_stmt, Talvo::ODBC::NEED_DATA_SOURCE_EXEC_DIRECT)); break;
                case 9: m_stmt->TransitionState(new Talvo::ODBC::StatementState9(*m_stmt, Talvo::ODBC::NEED_DATA_SOURCE_EXEC_DIRECT)); break;
                case 10: m_stmt->TransitionState(new Talvo::ODBC::StatementState10(*m_stmt, Talvo::ODBC::NEED_DATA_SOURCE_EXEC_DIRECT)); break;
            }
            // A failed ASSERT returns from Enter only, not from the calling test, which goes on
            // unless it checks for a fatal failure itself.
            ASSERT_EQ(in_state, State());
        }

        /// ODBC wide text of an ASCII text, NUL-terminated.
        static std::vector<SQLWCHAR> Wide(const char* in_text)
        {
            std::vector<SQLWCHAR> text(in_text, in_text + std::char_traits<char>::length(in_text));
            // Needed because ExecDirect and Prepare pass SQL_NTS instead of a length.
            text.push_back(0);
            return text;
        }

        SQLRETURN ExecDirect(const char* in_text)
        {
            // A named local keeps the buffer alive during the call and gives the writable pointer
            // that the ODBC signature asks for.
            std::vector<SQLWCHAR> text = Wide(in_text);
            return m_stmt->SQLExecDirectW(text.data(), SQL_NTS);
        }

        SQLRETURN Prepare(const char* in_text)
        {
            std::vector<SQLWCHAR> text = Wide(in_text);
            return m_stmt->SQLPrepareW(text.data(), SQL_NTS);
        }

        // Looked up from the handle in SetUp; the fixture does not delete it.
        Talvo::ODBC::Statement* m_stmt = nullptr;
    };
}
