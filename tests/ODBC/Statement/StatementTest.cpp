// The statement object over a scripted state: its descriptors and their handles, the frames of
// its handle methods, state transitions reported to the connection, SQLCancel beside a running
// call, descriptor switching, and the statement attributes that live in descriptors.

#include "ODBC/Statement/Statement.h"

#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/DescriptorTestSupport.h"
#include "ODBC/Connection/ConnectionStateManager.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/TypedDataWrapper/SqlCData.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <thread>

// The file's own names, apart from the other test files of its unity batch.
namespace StatementTestScope
{

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;
using ::testing::ElementsAre;

namespace
{
    // Fixture around one statement allocated through the connection, so the driver can find it by
    // handle as it would for an application. The tests steer its behaviour through the shared
    // script and read the recorded calls back.
    class StatementTest : public DescriptorTest
    {
    protected:
        void SetUp() override
        {
            DescriptorTest::SetUp();
            // The factory is cleared before the allocation below, so no factory set earlier takes
            // part in it. A failed assertion here also keeps the test body from running on a null
            // statement.
            Statement::SetFactory(nullptr);
            m_real = AllocateReal(&m_handle);
            ASSERT_NE(nullptr, m_real);
        }

        // Allocates by the handle function and then asks the driver for the object behind the
        // handle. Returns null when the allocation fails. The caller gets a borrowed pointer:
        // tests free the statement through SQLFreeHandle, not with delete.
        Statement* AllocateReal(SQLHANDLE* out_handle)
        {
            if (SQL_SUCCESS != m_connection->SQLAllocHandle(SQL_HANDLE_STMT, m_connection->GetHandle(), out_handle))
            {
                return nullptr;
            }
            return Driver::GetDriverUnchecked()->GetStatement(*out_handle);
        }

        // The cast is unchecked, so it holds only while the statement underneath is a
        // TestStoreStatement and m_real has not been freed.
        TestStoreStatement& Dsi() { return *static_cast<TestStoreStatement*>(m_real->GetDSIStatement()); }
        // The script is static, so statements share it and a flag set in one step stays set for
        // the next; tests switch flags off again where a later step needs the plain behaviour.
        static StateScript& Script() { return ScriptedStatementState::s_script; }

        /// "" when SQLSetConnectAttr is accepted, else its SQLSTATE.
        std::string SetConnectionAttribute()
        {
            // The attribute serves as a probe: whether the connection accepts it shows if it still
            // counts a statement as being in a need-data sequence.
            const SQLRETURN result =
                m_connection->SQLSetConnectAttr(SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0);
            return (SQL_ERROR == result) ? FirstState(*m_connection->GetDiagManager()) : "";
        }

        // Dangles once a test frees m_handle, so nothing may go through it after that call.
        Statement* m_real = nullptr;
        SQLHANDLE m_handle = nullptr;
    };

    // Eight characters and a terminator, so a length of 8 and SQL_NTS both name the whole text.
    SQLWCHAR s_text[] = {'S', 'E', 'L', 'E', 'C', 'T', ' ', '1', 0};
}

TEST_F(StatementTest, DescriptorsComeWithTheStatementAndGoWithIt)
{
    Driver* driver = Driver::GetDriverUnchecked();
    // The handle values are copied out now because the descriptors die with the statement; after
    // the free they serve only as lookup keys.
    void* ard = m_real->GetARD()->GetHandle();
    void* ird = m_real->GetIRD()->GetHandle();
    EXPECT_EQ(m_real->GetARD(), driver->GetAppDescriptor(ard));
    EXPECT_EQ(m_real->GetAPD(), driver->GetAppDescriptor(m_real->GetAPD()->GetHandle()));
    EXPECT_EQ(m_real->GetIRD(), driver->GetDescriptor(ird));
    EXPECT_EQ(m_real->GetIPD(), driver->GetDescriptor(m_real->GetIPD()->GetHandle()));
    // Record 0 is the bookmark column, which only row descriptors have; parameters are numbered
    // from 1.
    EXPECT_TRUE(m_real->GetARD()->DynamicHasRecord(0));
    EXPECT_FALSE(m_real->GetAPD()->DynamicHasRecord(0));
    EXPECT_EQ(SQL_DESC_ALLOC_AUTO, m_real->GetARD()->GetHeader().GetAllocType());
    // The generated cursor name carries the handle value.
    EXPECT_EQ("SQL_CUR" + std::to_string(reinterpret_cast<talvo_uintnative>(m_handle)),
              m_real->GetCursorName().GetAsAnsiString(ENC_UTF8));

    // Freeing the statement must also take its descriptors out of the driver's handle lookup, or a
    // stale handle would still resolve to a destroyed object.
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLFreeHandle(SQL_HANDLE_STMT, m_handle));
    EXPECT_EQ(nullptr, driver->GetAppDescriptor(ard));
    EXPECT_EQ(nullptr, driver->GetDescriptor(ird));
}

TEST_F(StatementTest, CursorNamesRefuseTheReservedPrefixes)
{
    // Both spellings of the prefix are refused, with and without the underscore. SetCursorName is
    // called directly here, so the refusal arrives as an exception and not as a return code.
    for (const char* name : {"SQL_CURx", "SQLCUR1"})
    {
        EXPECT_THROW(m_real->SetCursorName(talvo_wstring(name)), ErrorException);
    }
    m_real->SetCursorName(talvo_wstring("mine"));
    EXPECT_EQ("mine", m_real->GetCursorName().GetAsAnsiString(ENC_UTF8));
}

TEST_F(StatementTest, ExecDirectLengthIsCheckedBeforeTheState)
{
    // SQL_NTS is itself negative (-3), so the check can't simply refuse lengths below zero: -1
    // fails while -3 passes.
    const struct
    {
        SQLINTEGER m_length;
        SQLRETURN m_expected;
    } cases[] = {{0, SQL_ERROR}, {-1, SQL_ERROR}, {SQL_NTS, SQL_SUCCESS}, {8, SQL_SUCCESS}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_length);
        // Emptied per case so that the list holds only this call. An empty list after HY090 proves
        // that the length was refused before the state was asked.
        Script().m_calls.clear();
        EXPECT_EQ(c.m_expected, m_real->SQLExecDirectW(s_text, c.m_length));
        if (SQL_ERROR == c.m_expected)
        {
            EXPECT_EQ("HY090", FirstState(*m_real->GetDiagManager()));
            EXPECT_TRUE(Script().m_calls.empty());
        }
        else
        {
            EXPECT_THAT(Script().m_calls, ElementsAre("SQLExecDirectW"));
        }
    }
}

TEST_F(StatementTest, TransitionsTellTheConnection)
{
    // Makes the scripted execute move the statement to a state with a cursor. The connection must
    // learn of it through the transition, as must the later close.
    Script().m_executeOpensCursor = true;
    ASSERT_EQ(SQL_SUCCESS, m_real->SQLExecute());
    EXPECT_TRUE(m_real->HasCursor());
    EXPECT_TRUE(m_connection->GetStateManager().HasOpenCursors());
    ASSERT_EQ(SQL_SUCCESS, m_real->SQLCloseCursor());
    EXPECT_FALSE(m_real->HasCursor());
    EXPECT_FALSE(m_connection->GetStateManager().HasOpenCursors());

    // A need-data sequence holds connection attributes back until it ends.
    Script().m_executeOpensCursor = false;
    Script().m_executeResult = SQL_NEED_DATA;
    Script().m_executeNeedsData = true;
    ASSERT_EQ(SQL_NEED_DATA, m_real->SQLExecute());
    // HY010, a function sequence error: the connection refuses the attribute while one of its
    // statements waits for data.
    EXPECT_EQ("HY010", SetConnectionAttribute());
    // Lets the scripted cancel leave the need-data state; that transition is what releases the
    // connection again.
    Script().m_cancelLeaves = true;
    EXPECT_EQ(SQL_SUCCESS, m_real->SQLCancel());
    EXPECT_EQ("", SetConnectionAttribute());

    // A statement freed inside a need-data sequence gives the connection's count back too.
    ASSERT_EQ(SQL_NEED_DATA, m_real->SQLExecute());
    // The statement goes without a transition out of need data, so the free itself must lower the
    // connection's count. Otherwise the connection would go on refusing attributes for a statement
    // that no longer exists.
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLFreeHandle(SQL_HANDLE_STMT, m_handle));
    EXPECT_EQ("", SetConnectionAttribute());
}

TEST_F(StatementTest, IdleCancelClearsDiagnosticsAndTheNextCallClearsTheCancel)
{
    // Posts a record on purpose, so that the cancel has something to clear.
    ASSERT_EQ(SQL_ERROR, m_real->SQLExecDirectW(s_text, 0));
    ASSERT_EQ(SQL_SUCCESS, m_real->SQLCancel());
    EXPECT_EQ("", FirstState(*m_real->GetDiagManager()));
    // The idle cancel leaves its mark in place. The next execute clears it once, and the execute
    // after that finds nothing pending, so the count stays at 1.
    EXPECT_EQ(0, Dsi().m_clearCancels.load());
    ASSERT_EQ(SQL_SUCCESS, m_real->SQLExecute());
    EXPECT_EQ(1, Dsi().m_clearCancels.load());
    ASSERT_EQ(SQL_SUCCESS, m_real->SQLExecute());
    EXPECT_EQ(1, Dsi().m_clearCancels.load());
}

TEST_F(StatementTest, CancelFromAnotherThreadReachesARunningExecute)
{
    SQLRETURN cancelResult = SQL_ERROR;
    // The hook runs inside the execute and joins the cancelling thread before going on. If
    // SQLCancel waited for a lock that the execute holds, the join would not return and the test
    // would hang instead of failing. The join also makes cancelResult ready to read afterwards.
    Script().m_duringExecute = [&]() {
        // SQLCancel needs only the cancel lock, which a running cancelable call does not hold.
        std::thread canceller([&]() { cancelResult = m_real->SQLCancel(); });
        canceller.join();
    };
    EXPECT_EQ(SQL_ERROR, m_real->SQLExecute());
    EXPECT_EQ(SQL_SUCCESS, cancelResult);
    EXPECT_EQ(1, Dsi().m_cancels.load());
    // The running call reports the cancel; SQLCancel posted nothing over it.
    EXPECT_EQ("HY008", FirstState(*m_real->GetDiagManager()));
    // Exactly one record: a second one would mean that the cancelling thread had written into the
    // diagnostics of the running call.
    EXPECT_EQ(1, m_real->GetDiagManager()->GetReportedRecordCount());
}

// A cancel from another thread beside a call on an open cursor: unixODBC closes its own cursor
// state and opens it again only for a fetch with a row (a scrolling fetch also when it finds
// none) or a further result, so the cursor closes as the call ends otherwise; iODBC and no
// manager keep theirs, and so does the statement.
TEST_F(StatementTest, CallBesideACancelLeavesTheCursorAsTheManagerDoes)
{
    // A plain function pointer is enough because the lambdas below capture nothing.
    typedef SQLRETURN (*Call)(Statement&);
    const Call fetch = [](Statement& io_statement) { return io_statement.SQLFetch(); };
    const Call scroll = [](Statement& io_statement) { return io_statement.SQLFetchScroll(SQL_FETCH_NEXT, 0); };
    const Call extended = [](Statement& io_statement) {
        SQLULEN rows = 0;
        return io_statement.SQLExtendedFetch(SQL_FETCH_NEXT, 0, &rows, nullptr);
    };
    const Call more = [](Statement& io_statement) { return io_statement.SQLMoreResults(); };
    // SQL_NO_DATA is the result that tells the calls apart under unixODBC: after SQLFetch the
    // cursor closes, after SQLFetchScroll and SQLExtendedFetch it stays. With SQL_ERROR it closes
    // for all four calls, while under iODBC or no manager it stays even then.
    const struct
    {
        const char* m_manager;
        const char* m_call;
        Call m_run;
        SQLRETURN m_result;
        bool m_isKept;
    } cases[] = {
        {UNIXODBC_DM_NAME, "SQLFetch", fetch, SQL_ERROR, false},
        {UNIXODBC_DM_NAME, "SQLFetch", fetch, SQL_NO_DATA, false},
        {UNIXODBC_DM_NAME, "SQLFetch", fetch, SQL_SUCCESS, true},
        {UNIXODBC_DM_NAME, "SQLFetch", fetch, SQL_SUCCESS_WITH_INFO, true},
        {UNIXODBC_DM_NAME, "SQLFetchScroll", scroll, SQL_ERROR, false},
        {UNIXODBC_DM_NAME, "SQLFetchScroll", scroll, SQL_NO_DATA, true},
        {UNIXODBC_DM_NAME, "SQLExtendedFetch", extended, SQL_NO_DATA, true},
        {UNIXODBC_DM_NAME, "SQLExtendedFetch", extended, SQL_ERROR, false},
        {UNIXODBC_DM_NAME, "SQLMoreResults", more, SQL_ERROR, false},
        {UNIXODBC_DM_NAME, "SQLMoreResults", more, SQL_SUCCESS, true},
        {IODBC_DM_NAME, "SQLFetch", fetch, SQL_ERROR, true},
        {IODBC_DM_NAME, "SQLFetch", fetch, SQL_NO_DATA, true},
        {"", "SQLFetch", fetch, SQL_ERROR, true},
    };
    // Installed once for all cases. The cancel starts and finishes while the call is still inside
    // the state, so its outcome is settled only when the call ends.
    Script().m_duringFetch = [&]() {
        std::thread canceller([&]() { m_real->SQLCancel(); });
        canceller.join();
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "manager '" << c.m_manager << "', " << c.m_call << " " << c.m_result);
        // The manager is set before the call runs, because what happens to the cursor depends on
        // it.
        DMCharacteristicsSingleton::SetInstance(new DMCharacteristics(c.m_manager, "1"));
        // Each case needs a fresh state with an open cursor, since the case before may have closed
        // its own.
        m_real->TransitionState(new ScriptedStatementState(*m_real, Script(), true));
        // The same field scripts the result of SQLMoreResults as well as of the three fetches.
        Script().m_fetchResult = c.m_result;
        // Cleared after the transition, so that a close found below belongs to this call.
        Script().m_calls.clear();
        EXPECT_EQ(c.m_result, c.m_run(*m_real));
        // The cancel shows as HY008 only when the call itself fails; a call that finished in time
        // keeps its result and posts no record.
        EXPECT_EQ((SQL_ERROR == c.m_result) ? "HY008" : "", FirstState(*m_real->GetDiagManager()));
        EXPECT_EQ(c.m_isKept, m_real->HasCursor());
        // HasCursor alone would not show how the cursor went. The recorded call proves that it was
        // closed through the state, and that a kept cursor was not closed.
        const bool isClosed =
            std::find(Script().m_calls.begin(), Script().m_calls.end(), "SQLCloseCursor") != Script().m_calls.end();
        EXPECT_EQ(!c.m_isKept, isClosed);
    }
    // The instance is shared by the whole process, so the last case's manager must not stay behind
    // for other tests.
    DMCharacteristicsSingleton::DestroyInstance();
}

TEST_F(StatementTest, BindColReportsWarningsAndBadTypes)
{
    talvo_int32 value = 0;
    SQLLEN indicator = 0;
    Script().m_warn = true;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, m_real->SQLBindCol(1, SQL_C_SLONG, &value, 0, &indicator));
    // A warning does not undo the binding: the record holds the application's buffer all the same.
    EXPECT_EQ(&value, m_real->GetARD()->GetRecord(1)->GetSqlCData().GetDataPointer());
    Script().m_warn = false;
    EXPECT_EQ(SQL_ERROR, m_real->SQLBindCol(2, 4242, &value, 0, &indicator));
    EXPECT_EQ("HY003", FirstState(*m_real->GetDiagManager()));
}

TEST_F(StatementTest, EndTransactionKeepsTheRecordsItFinds)
{
    // Leaves an HY090 record behind. Unlike SQLCancel, EndTransaction must not clear it, so the
    // application can still read the error after the commit.
    ASSERT_EQ(SQL_ERROR, m_real->SQLExecDirectW(s_text, 0));
    EXPECT_EQ(SQL_SUCCESS, m_real->EndTransaction(SQL_COMMIT, false));
    EXPECT_EQ("HY090", FirstState(*m_real->GetDiagManager()));
    Script().m_warn = true;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, m_real->EndTransaction(SQL_ROLLBACK, false));
}

TEST_F(StatementTest, FreeingASharedExplicitDescriptorRestoresTheImplicitOnes)
{
    // One explicit descriptor ends up in three places: as row and parameter descriptor of the
    // first statement and as row descriptor of the second.
    SQLHANDLE secondHandle = nullptr;
    Statement* second = AllocateReal(&secondHandle);
    SQLHANDLE descriptor = nullptr;
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLAllocHandle(SQL_HANDLE_DESC, m_connection->GetHandle(), &descriptor));
    ASSERT_EQ(SQL_SUCCESS, m_real->SQLSetStmtAttrW(SQL_ATTR_APP_ROW_DESC, descriptor, 0));
    ASSERT_EQ(SQL_SUCCESS, m_real->SQLSetStmtAttrW(SQL_ATTR_APP_PARAM_DESC, descriptor, 0));
    ASSERT_EQ(SQL_SUCCESS, second->SQLSetStmtAttrW(SQL_ATTR_APP_ROW_DESC, descriptor, 0));
    EXPECT_TRUE(m_real->GetARD()->IsExplicit());
    EXPECT_TRUE(m_real->GetAPD()->IsExplicit());

    // The free must reach each of these uses and put the implicit descriptor back, or a statement
    // would keep a pointer to a destroyed one.
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLFreeHandle(SQL_HANDLE_DESC, descriptor));
    EXPECT_EQ(m_real->GetImplicitARD(), m_real->GetARD());
    EXPECT_EQ(m_real->GetImplicitAPD(), m_real->GetAPD());
    EXPECT_EQ(second->GetImplicitARD(), second->GetARD());
    // An implicit descriptor has no other to fall back on, so dropping it is refused.
    EXPECT_THROW(m_real->DropDescriptor(m_real->GetImplicitARD()), ErrorException);
}

TEST_F(StatementTest, DescriptorAttributesReachTheirDescriptors)
{
    SQLLEN offset = 0;
    SQLUSMALLINT status[4] = {};
    SQLULEN processed = 0;
    // What the application supplies goes to the application descriptors (ARD, APD); where the
    // driver reports status and counts goes to the implementation ones (IRD, IPD). Numbers travel
    // in the pointer argument itself, so 10 and an address are compared the same way.
    const struct
    {
        const char* m_name;
        SQLINTEGER m_attribute;
        SQLPOINTER m_value;
        Descriptor* m_descriptor;
        short m_field;
    } cases[] = {
        {"row array size", SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(10), m_real->GetARD(), SQL_DESC_ARRAY_SIZE},
        {"row bind type", SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(24), m_real->GetARD(), SQL_DESC_BIND_TYPE},
        {"row bind offset", SQL_ATTR_ROW_BIND_OFFSET_PTR, &offset, m_real->GetARD(), SQL_DESC_BIND_OFFSET_PTR},
        {"row operations", SQL_ATTR_ROW_OPERATION_PTR, status, m_real->GetARD(), SQL_DESC_ARRAY_STATUS_PTR},
        {"parameter set size", SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(3), m_real->GetAPD(), SQL_DESC_ARRAY_SIZE},
        {"parameter bind type", SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(16), m_real->GetAPD(), SQL_DESC_BIND_TYPE},
        {"row status", SQL_ATTR_ROW_STATUS_PTR, status, m_real->GetIRD(), SQL_DESC_ARRAY_STATUS_PTR},
        {"rows fetched", SQL_ATTR_ROWS_FETCHED_PTR, &processed, m_real->GetIRD(), SQL_DESC_ROWS_PROCESSED_PTR},
        {"parameter status", SQL_ATTR_PARAM_STATUS_PTR, status, m_real->GetIPD(), SQL_DESC_ARRAY_STATUS_PTR},
        {"parameters processed", SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, m_real->GetIPD(), SQL_DESC_ROWS_PROCESSED_PTR},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ASSERT_EQ(SQL_SUCCESS, m_real->SQLSetStmtAttrW(c.m_attribute, c.m_value, 0));
        // Zeroed 64-bit targets take fields of different widths: a narrower write, such as a
        // 32-bit bind type of 24, leaves the upper bytes zero on a little-endian machine and still
        // compares equal.
        talvo_int64 stored = 0;
        c.m_descriptor->GetHeaderField(c.m_field, &stored, nullptr);
        EXPECT_EQ(reinterpret_cast<talvo_int64>(c.m_value), stored);
        talvo_int64 readBack = 0;
        // Reading back through the attributes as well shows that both routes end at the same
        // stored value.
        m_real->GetAttributes()->GetAttribute(c.m_attribute, &readBack, 0, nullptr);
        EXPECT_EQ(reinterpret_cast<talvo_int64>(c.m_value), readBack);
    }
}

TEST_F(StatementTest, DescriptorHandleAttributes)
{
    SQLHANDLE otherConnectionHandle = nullptr;
    Connection* other = AllocateConnection(&otherConnectionHandle);
    // The second connection is marked connected before a descriptor is allocated on it.
    MarkConnected(*other);
    SQLHANDLE foreign = nullptr;
    ASSERT_EQ(SQL_SUCCESS, other->SQLAllocHandle(SQL_HANDLE_DESC, otherConnectionHandle, &foreign));
    SQLHANDLE secondHandle = nullptr;
    Statement* second = AllocateReal(&secondHandle);

    // HY017 refuses an automatically allocated descriptor in a place not its own, HY024 one from
    // another connection. The statement's own implicit ARD is accepted although it is automatic
    // too, and null stands for the implicit descriptor.
    const struct
    {
        const char* m_name;
        SQLINTEGER m_attribute;
        SQLPOINTER m_value;
        const char* m_state;
    } cases[] = {
        {"another statement's own ARD", SQL_ATTR_APP_ROW_DESC, second->GetARD()->GetHandle(), "HY017"},
        {"another connection's descriptor", SQL_ATTR_APP_PARAM_DESC, foreign, "HY024"},
        {"the implementation row descriptor", SQL_ATTR_IMP_ROW_DESC, m_real->GetIRD()->GetHandle(), "HY017"},
        {"its own ARD", SQL_ATTR_APP_ROW_DESC, m_real->GetImplicitARD()->GetHandle(), ""},
        {"null restores the implicit APD", SQL_ATTR_APP_PARAM_DESC, nullptr, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const SQLRETURN result = m_real->SQLSetStmtAttrW(c.m_attribute, c.m_value, 0);
        EXPECT_EQ(std::string(c.m_state), (SQL_ERROR == result) ? FirstState(*m_real->GetDiagManager()) : "");
    }
    SQLHANDLE read = nullptr;
    // The implementation descriptors can be read as attributes even though setting one is refused.
    m_real->GetAttributes()->GetAttribute(SQL_ATTR_IMP_PARAM_DESC, &read, 0, nullptr);
    EXPECT_EQ(m_real->GetIPD()->GetHandle(), read);
    m_real->GetAttributes()->GetAttribute(SQL_ATTR_APP_PARAM_DESC, &read, 0, nullptr);
    // Neither the refused foreign descriptor nor the null left anything but the implicit APD in
    // place.
    EXPECT_EQ(m_real->GetImplicitAPD()->GetHandle(), read);
}
}  // namespace StatementTestScope
