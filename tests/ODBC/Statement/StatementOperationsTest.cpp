// The frame of the statement operations that reach the current state: diagnostics cleared,
// return codes formed, every exception turned into one record, the state's transition applied.

#include "ODBC/Statement/Statement.h"

#include "ODBC/DescriptorTestSupport.h"
#include "ODBC/Statement/StatementState.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    // What every operation of the state below does.
    struct Behaviour
    {
        // Reaches the caller only through operations that return a StatementStateResult; the
        // others have no place for it and drop it.
        SQLRETURN Code = SQL_SUCCESS;
        // The warning is posted before Throw is looked at, so setting both would leave a warning
        // and then throw.
        bool Warn = false;
        // 0 nothing, 1 ErrorException 24000, 2 std::bad_alloc, 3 std::runtime_error.
        int Throw = 0;
        // When set, operations able to return a state hand back a new BehaviourState; otherwise
        // they return null, which means the statement stays in its state.
        bool Transition = false;
        // Name of the last state operation entered, which shows that the statement forwarded the
        // call to the matching one.
        std::string LastCall;
    };

    // A state whose every operation behaves as s_behaviour says.
    class BehaviourState : public StatementState
    {
    public:
        explicit BehaviourState(Statement& in_statement) : StatementState(in_statement, false) {}

        static StatementState* Make(Statement& in_statement) { return new BehaviourState(in_statement); }
        // Static because the statement creates its states itself, through Make or a transition, so
        // a test holds no object to configure. It outlives each state and each test, and therefore
        // has to be reset before use.
        inline static Behaviour s_behaviour;

        // The return type of an override picks its helper: void uses Act, a state pointer uses
        // Next, and a StatementStateResult uses Result. Arguments are ignored, so null or dummy
        // values are fine here.
        void SQLBindCol(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) override { Act("SQLBindCol"); }
        void SQLBindParameter(SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN,
                              SQLLEN*) override
        {
            Act("SQLBindParameter");
        }
        StatementState* SQLCancel() override { return Next("SQLCancel"); }
        StatementState* SQLCloseCursor() override { return Next("SQLCloseCursor"); }
        StatementStateResult SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*, SQLLEN*) override
        {
            return Result("SQLColAttributeW");
        }
        void SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*,
                             SQLSMALLINT*) override
        {
            Act("SQLDescribeColW");
        }
        void SQLDescribeParam(SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*) override { Act("SQLDescribeParam"); }
        StatementStateResult EndTransaction(SQLSMALLINT, bool) override { return Result("EndTransaction"); }
        StatementStateResult SQLExecDirectW(SQLWCHAR*, SQLINTEGER) override { return Result("SQLExecDirectW"); }
        StatementStateResult SQLExecute() override { return Result("SQLExecute"); }
        StatementStateResult SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*) override { return Result("SQLExtendedFetch"); }
        StatementStateResult SQLFetch() override { return Result("SQLFetch"); }
        StatementStateResult SQLFetchScroll(SQLSMALLINT, SQLLEN) override { return Result("SQLFetchScroll"); }
        StatementState* SQLFreeStmt(SQLUSMALLINT) override { return Next("SQLFreeStmt"); }
        void SQLGetCursorNameW(SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*) override { Act("SQLGetCursorNameW"); }
        StatementStateResult SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) override { return Result("SQLGetData"); }
        void SQLGetStmtAttrW(SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*) override { Act("SQLGetStmtAttrW"); }
        StatementStateResult SQLMoreResults() override { return Result("SQLMoreResults"); }
        void SQLNumParams(SQLSMALLINT*) override { Act("SQLNumParams"); }
        void SQLNumResultCols(SQLSMALLINT*) override { Act("SQLNumResultCols"); }
        StatementStateResult SQLParamData(SQLPOINTER*) override { return Result("SQLParamData"); }
        StatementStateResult SQLPrepareW(SQLWCHAR*, SQLINTEGER) override { return Result("SQLPrepareW"); }
        StatementStateResult SQLPutData(SQLPOINTER, SQLLEN) override { return Result("SQLPutData"); }
        void SQLRowCount(SQLLEN*) override { Act("SQLRowCount"); }
        void SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT) override { Act("SQLSetCursorNameW"); }
        StatementStateResult SQLSetPos(SQLULEN, SQLUSMALLINT, SQLUSMALLINT) override { return Result("SQLSetPos"); }
        void SQLSetStmtAttrW(SQLINTEGER, SQLPOINTER, SQLINTEGER) override { Act("SQLSetStmtAttrW"); }
        StatementStateResult ExecuteCatalogFunction(CatalogFunctionId, const std::vector<Variant>&) override
        {
            return Result("ExecuteCatalogFunction");
        }

    private:
        // Common path of all the operations. The name is recorded first, so LastCall is set even
        // when the call ends in an exception.
        void Act(const char* in_call)
        {
            s_behaviour.LastCall = in_call;
            if (s_behaviour.Warn)
            {
                m_statement.GetDiagManager()->PostWarning(DIAG_GENERAL_WARNING, ODBC_ERROR, "GenErr1", -1, -1);
            }
            switch (s_behaviour.Throw)
            {
                case 1:
                    throw ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, "InvalidCursorState");
                case 2:
                    throw std::bad_alloc();
                case 3:
                    throw std::runtime_error("broken");
                default:
                    break;
            }
        }

        StatementState* Next(const char* in_call)
        {
            Act(in_call);
            // The new state is allocated while this one still exists, so its address differs and a
            // test can detect the move by comparing pointers. If Act throws, this line is not
            // reached and no state is created.
            return s_behaviour.Transition ? new BehaviourState(m_statement) : nullptr;
        }

        // Pairs the next state with the configured code; an exception from Act passes straight
        // through, so then neither is delivered.
        StatementStateResult Result(const char* in_call) { return {Next(in_call), s_behaviour.Code}; }
    };
}

namespace
{
    // What the state's operation hands back to the statement, which decides the return code to
    // expect and whether a transition is possible.
    enum class Returns
    {
        STATE_AND_CODE,
        STATE_ONLY,
        NOTHING
    };

    struct Operation
    {
        // Has to equal the string the override passes to Act, since the test compares it with
        // LastCall.
        const char* Name;
        Returns Kind;
        std::function<SQLRETURN(Statement&)> Call;
    };

    // Not const because the ODBC functions take a plain SQLWCHAR pointer, and zero-terminated
    // because callers pass SQL_NTS as the length.
    SQLWCHAR s_text[] = {'S', 'E', 'L', 'E', 'C', 'T', ' ', '1', 0};

    std::vector<Operation> Operations()
    {
        // Static storage lets the lambdas below use these buffers without capturing them, and
        // keeps them valid after this function has returned.
        static SQLWCHAR name[32];
        static SQLSMALLINT length;
        static SQLLEN count;
        static SQLPOINTER value;
        static char buffer[16];
        return {
            {"SQLFetch", Returns::STATE_AND_CODE, [](Statement& s) { return s.SQLFetch(); }},
            {"SQLFetchScroll", Returns::STATE_AND_CODE, [](Statement& s) { return s.SQLFetchScroll(SQL_FETCH_NEXT, 0); }},
            {"SQLFreeStmt", Returns::STATE_ONLY, [](Statement& s) { return s.SQLFreeStmt(SQL_UNBIND); }},
            {"SQLGetCursorNameW", Returns::NOTHING, [](Statement& s) { return s.SQLGetCursorNameW(name, 32, &length); }},
            {"SQLGetData", Returns::STATE_AND_CODE, [](Statement& s) { return s.SQLGetData(1, SQL_C_CHAR, buffer, 16, &count); }},
            {"SQLGetStmtAttrW", Returns::NOTHING, [](Statement& s) { return s.SQLGetStmtAttrW(SQL_ATTR_KEYSET_SIZE, &count, 0, nullptr); }},
            {"SQLMoreResults", Returns::STATE_AND_CODE, [](Statement& s) { return s.SQLMoreResults(); }},
            {"SQLNumParams", Returns::NOTHING, [](Statement& s) { return s.SQLNumParams(&length); }},
            {"SQLNumResultCols", Returns::NOTHING, [](Statement& s) { return s.SQLNumResultCols(&length); }},
            {"SQLParamData", Returns::STATE_AND_CODE, [](Statement& s) { return s.SQLParamData(&value); }},
            {"SQLPrepareW", Returns::STATE_AND_CODE, [](Statement& s) { return s.SQLPrepareW(s_text, SQL_NTS); }},
            {"SQLPutData", Returns::STATE_AND_CODE, [](Statement& s) { return s.SQLPutData(buffer, 1); }},
            {"SQLRowCount", Returns::NOTHING, [](Statement& s) { return s.SQLRowCount(&count); }},
            {"SQLSetCursorNameW", Returns::NOTHING, [](Statement& s) { return s.SQLSetCursorNameW(s_text, SQL_NTS); }},
            {"SQLSetPos", Returns::STATE_AND_CODE, [](Statement& s) { return s.SQLSetPos(1, SQL_POSITION, SQL_LOCK_NO_CHANGE); }},
            {"SQLSetStmtAttrW", Returns::NOTHING,
             [](Statement& s) { return s.SQLSetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0); }},
            {"ExecuteCatalogFunction", Returns::STATE_AND_CODE,
             [](Statement& s) { return s.ExecuteCatalogFunction(CATALOG_FUNCTION_TABLES, std::vector<Variant>()); }},
        };
    }

    // Fixture whose statement runs on BehaviourState, so what a test observes comes from the
    // statement's own handling around the state call.
    class StatementOperationsTest : public DescriptorTest
    {
    protected:
        void SetUp() override
        {
            DescriptorTest::SetUp();
            // Statements of the statement object itself, over the state below.
            Statement::SetFactory(nullptr);
            // Must be installed before SQLAllocHandle below, so that the statement created there
            // starts in a BehaviourState.
            Statement::SetInitialStateFactory(&BehaviourState::Make);
            BehaviourState::s_behaviour = Behaviour();
            SQLHANDLE handle = nullptr;
            ASSERT_EQ(SQL_SUCCESS, m_connection->SQLAllocHandle(SQL_HANDLE_STMT, m_connection->GetHandle(), &handle));
            m_real = Driver::GetDriverUnchecked()->GetStatement(handle);
            ASSERT_NE(nullptr, m_real);
        }

        void TearDown() override
        {
            // The factory is set on the class, not on one statement, so leaving it in place would
            // carry BehaviourState over to statements created by later tests.
            Statement::SetInitialStateFactory(nullptr);
            DescriptorTest::TearDown();
        }

        /// The SQLSTATEs of the statement's records.
        std::vector<std::string> States()
        {
            // Records are numbered from 1 and read until a call returns something other than
            // SQL_SUCCESS; with no records the result is an empty vector.
            std::vector<std::string> states;
            DiagManager& diag = *m_real->GetDiagManager();
            for (SQLSMALLINT record = 1;; ++record)
            {
                // Five characters of SQLSTATE plus the terminator; the length passed below is in
                // bytes, 12 here, not in characters.
                char16_t state[6] = {};
                if (SQL_SUCCESS != diag.SQLGetDiagFieldW(record, SQL_DIAG_SQLSTATE, state, sizeof(state), nullptr))
                {
                    return states;
                }
                // Narrowing each unit is lossless because an SQLSTATE holds only ASCII digits and
                // capital letters.
                states.push_back(std::string(state, state + 5));
            }
        }

        Statement* m_real = nullptr;
    };
}

// Runs each operation with each case, 17 times 8 or 136 calls on one statement, so each call also
// starts from whatever the previous one left behind.
TEST_F(StatementOperationsTest, ReturnCodesRecordsAndTransitions)
{
    struct Case
    {
        const char* Name;
        SQLRETURN Code;
        bool Warn;
        int Throw;
        // Expected for operations whose state returns a code; the others see SQL_SUCCESS.
        SQLRETURN Result;
        // For SQL_NO_DATA with a warning, SQLFetch is expected to return SQL_NO_DATA, while
        // SQLRowCount, whose state returns no code, gives SQL_SUCCESS_WITH_INFO.
        SQLRETURN ResultWithoutCode;
        std::vector<std::string> States;
    };
    // Only SQL_SUCCESS is raised to SQL_SUCCESS_WITH_INFO by a warning; other codes pass as they
    // are. An SQL_ERROR code adds no record by itself, whereas each exception becomes SQL_ERROR
    // with exactly one record.
    const Case cases[] = {
        {"success", SQL_SUCCESS, false, 0, SQL_SUCCESS, SQL_SUCCESS, {}},
        {"success after a warning", SQL_SUCCESS, true, 0, SQL_SUCCESS_WITH_INFO, SQL_SUCCESS_WITH_INFO, {"01000"}},
        {"no data after a warning stays no data", SQL_NO_DATA, true, 0, SQL_NO_DATA, SQL_SUCCESS_WITH_INFO, {"01000"}},
        {"need data passes unchanged", SQL_NEED_DATA, true, 0, SQL_NEED_DATA, SQL_SUCCESS_WITH_INFO, {"01000"}},
        {"an error code passes unchanged", SQL_ERROR, false, 0, SQL_ERROR, SQL_SUCCESS, {}},
        {"error exception", SQL_SUCCESS, false, 1, SQL_ERROR, SQL_ERROR, {"24000"}},
        {"out of memory", SQL_SUCCESS, false, 2, SQL_ERROR, SQL_ERROR, {"HY001"}},
        {"anything else", SQL_SUCCESS, false, 3, SQL_ERROR, SQL_ERROR, {"HY000"}},
    };
    for (const Operation& operation : Operations())
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << operation.Name << ": " << c.Name);
            // A record of an earlier call is gone once the next call starts.
            m_real->GetDiagManager()->PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, "GenErr1", -1, -1);
            // A reference to the shared object, so LastCall can be read through it after the call.
            Behaviour& behaviour = BehaviourState::s_behaviour;
            behaviour = Behaviour();
            behaviour.Code = c.Code;
            behaviour.Warn = c.Warn;
            behaviour.Throw = c.Throw;
            // Requested in the throwing cases as well, to show that an exception leaves the
            // current state in place.
            behaviour.Transition = true;
            // Kept only for comparing addresses; it must not be dereferenced after the call, which
            // may have replaced the state.
            StatementState* before = m_real->GetCurrentState();

            const SQLRETURN result = operation.Call(*m_real);

            EXPECT_EQ(operation.Name, behaviour.LastCall);
            EXPECT_EQ((Returns::STATE_AND_CODE == operation.Kind) ? c.Result : c.ResultWithoutCode, result);
            // Compares the whole list, so the error posted above would show up as an extra entry
            // if the call had not cleared it.
            EXPECT_EQ(c.States, States());
            const bool moved = (before != m_real->GetCurrentState());
            // SQLRowCount never moves, and SQLFetch moves unless it throws. A returned SQL_ERROR
            // still moves, because the transition depends on the exception and not on the code.
            EXPECT_EQ((Returns::NOTHING != operation.Kind) && (0 == c.Throw), moved) << "transition";
        }
    }
}

// A cancel left while nothing ran is withdrawn by the next operation that opens a section, which
// then runs normally; SQLGetData without its switch opens none and leaves the request.
TEST_F(StatementOperationsTest, StaleCancelIsWithdrawnByTheNextSection)
{
    // The cast is unchecked and relies on the fixture's data source creating TestStoreStatement
    // objects; it gives access to the counter of withdrawn cancels.
    TestStoreStatement& dsi = *static_cast<TestStoreStatement*>(m_real->GetDSIStatement());
    for (const Operation& operation : Operations())
    {
        SCOPED_TRACE(operation.Name);
        // The defaults make SQLCancel and the operation succeed without a transition, so only the
        // cancel request changes.
        BehaviourState::s_behaviour = Behaviour();
        ASSERT_EQ(SQL_SUCCESS, m_real->SQLCancel());
        // The counter keeps growing over the loop, so the check uses the difference and not the
        // total.
        const int before = dsi.m_clearCancels.load();
        EXPECT_EQ(SQL_SUCCESS, operation.Call(*m_real));
        // SQLGetData is the one operation whose expectation depends on the driver's switch; the
        // test reads its current value and so holds for either setting.
        const bool opensSection = (std::string("SQLGetData") != operation.Name) ||
                                  Driver::s_allowSqlGetDataToBeCancelledOrRunAsynchronously;
        EXPECT_EQ(opensSection ? 1 : 0, dsi.m_clearCancels.load() - before);
        // Withdrawing clears the request and counts once; without a section the count stays and
        // the request is still pending.
        EXPECT_EQ(!opensSection, m_real->IsCancelRequested());
        // Opens a section itself, so it withdraws a request that SQLGetData left and the next
        // round starts without one. The null pointer is fine because BehaviourState ignores it.
        EXPECT_EQ(SQL_SUCCESS, m_real->SQLNumResultCols(nullptr));
        EXPECT_FALSE(m_real->IsCancelRequested());
    }
}
