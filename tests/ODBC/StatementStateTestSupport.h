/*
 * Calls forwarded by a statement arrive at a ScriptedStatementState, which puts the call's name
 * into the StateScript and then follows the script's settings or throws. A transition is expressed
 * by returning a new ScriptedStatementState, and a null state means the current one is kept.
 * Successors refer to the same StateScript, so settings and recorded calls outlive the state
 * objects. A test therefore fills in the script before the call it wants to steer and reads the
 * recorded names afterwards.
 */
#pragma once
// A statement state of the tests' own: it records the calls the statement forwards, binds
// columns and sets attributes the way the real states do, moves to the states a script names,
// and refuses every other operation with HY010.

#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState.h"
#include "DSI/Core/IStatement.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"

#include <sqlext.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace TalvoTest
{
    /// What the scripted states do, shared by all the states of one statement.
    struct StateScript
    {
        // Names in the order of recording, refused calls included. Record appends under a lock but
        // reading takes none, so read the list once other threads have finished calling.
        std::vector<std::string> m_calls;
        // SQL_ERROR makes Execute throw; another value is returned together with a new state.
        SQLRETURN m_executeResult = SQL_SUCCESS;
        // Becomes the cursor flag of the state Execute returns, which in turn decides whether
        // EndTransaction leaves that state.
        bool m_executeOpensCursor = false;
        // Counts only when m_executeResult is SQL_NEED_DATA. That result without this flag gives a
        // state whose IsNeedDataState is false.
        bool m_executeNeedsData = false;
        /// The state SQLCancel returns: none, or one without cursor and need data.
        bool m_cancelLeaves = false;
        /// Posted as a warning by EndTransaction and SQLBindCol.
        bool m_warn = false;
        /// Runs inside SQLExecute and SQLExecDirectW, before the pending-cancel check.
        std::function<void()> m_duringExecute;
        /// The wide buffer length the last SQLDescribeColW was given.
        SQLSMALLINT m_describeBufferLength = 0;
        /// Runs inside SQLGetData, before its refusal.
        std::function<void()> m_duringGetData;
        /// Runs inside SQLFetch, SQLFetchScroll, SQLExtendedFetch and SQLMoreResults, which
        /// then return m_fetchResult (SQL_ERROR: the pending cancel's HY008) and keep the state;
        /// unset, they are refused.
        std::function<void()> m_duringFetch;
        SQLRETURN m_fetchResult = SQL_SUCCESS;
    };

    // Whether there is a cursor and whether data is needed are set by the constructor and not
    // changed by the methods here, so a change of either takes a new object.
    class ScriptedStatementState : public Talvo::ODBC::StatementState
    {
    public:
        ScriptedStatementState(Talvo::ODBC::Statement& in_statement, StateScript& in_script, bool in_hasCursor = false,
                               bool in_needData = false)
            : StatementState(in_statement, in_hasCursor), m_script(in_script), m_needData(in_needData)
        {
        }

        /// The initial state of every statement whose script is s_script.
        static Talvo::ODBC::StatementState* Make(Talvo::ODBC::Statement& in_statement)
        {
            return new ScriptedStatementState(in_statement, s_script);
        }
        // One static object for the whole test program: recorded calls, flags and hooks stay from
        // one test to the next until a test resets them.
        inline static StateScript s_script;

        bool IsNeedDataState() const override { return m_needData; }

        void SQLBindCol(SQLUSMALLINT in_column, SQLSMALLINT in_type, SQLPOINTER in_value, SQLLEN in_length,
                        SQLLEN* in_indicator) override
        {
            Record("SQLBindCol");
            Warn();
            // ODBC's SQLBindCol has a single length-or-indicator argument that fills both
            // descriptor pointers, hence the same pointer twice. The binding is made even if Warn
            // has posted a warning.
            m_statement.GetARD()->SqlBindCol(in_column, in_type, in_value, in_length, in_indicator, in_indicator);
        }
        void SQLBindParameter(SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER,
                              SQLLEN, SQLLEN*) override
        {
            Refuse("SQLBindParameter");
        }
        Talvo::ODBC::StatementState* SQLCancel() override
        {
            Record("SQLCancel");
            // A call that is still running gets the cancel through the DSI statement, and the
            // state stays in place beneath it. m_cancelLeaves is looked at only when no cancelable
            // function is running.
            if (m_statement.IsInCancelableFunction())
            {
                m_statement.GetDSIStatement()->OnCancel();
                return nullptr;
            }
            return m_script.m_cancelLeaves ? new ScriptedStatementState(m_statement, m_script) : nullptr;
        }
        Talvo::ODBC::StatementState* SQLCloseCursor() override
        {
            Record("SQLCloseCursor");
            // There is no check for an open cursor: the call succeeds from every scripted state
            // and leaves neither cursor nor need data.
            return new ScriptedStatementState(m_statement, m_script);
        }
        Talvo::ODBC::StatementStateResult SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT,
                                                           SQLSMALLINT*, SQLLEN*) override
        {
            return RefuseWithResult("SQLColAttributeW");
        }
        void SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT in_bufferLength, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*,
                             SQLSMALLINT*, SQLSMALLINT*) override
        {
            // Stored before the refusal, because Refuse throws and nothing after it would run.
            m_script.m_describeBufferLength = in_bufferLength;
            Refuse("SQLDescribeColW");
        }
        void SQLDescribeParam(SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*) override
        {
            Refuse("SQLDescribeParam");
        }
        Talvo::ODBC::StatementStateResult EndTransaction(SQLSMALLINT, bool) override
        {
            Record("EndTransaction");
            Warn();
            // Only a state with a cursor is left, for one without; otherwise the state is kept.
            // The arguments play no part, and the return code is SQL_SUCCESS even when a warning
            // was posted.
            return {m_hasCursor ? new ScriptedStatementState(m_statement, m_script) : nullptr, SQL_SUCCESS};
        }
        // The text and its length are ignored, so the outcome depends on the script and a pending
        // cancel alone.
        Talvo::ODBC::StatementStateResult SQLExecDirectW(SQLWCHAR*, SQLINTEGER) override { return Execute("SQLExecDirectW"); }
        Talvo::ODBC::StatementStateResult SQLExecute() override { return Execute("SQLExecute"); }
        Talvo::ODBC::StatementStateResult SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*) override
        {
            // The row count and row status outputs are not written, whatever result the script
            // gives.
            return Fetch("SQLExtendedFetch");
        }
        Talvo::ODBC::StatementStateResult SQLFetch() override { return Fetch("SQLFetch"); }
        Talvo::ODBC::StatementStateResult SQLFetchScroll(SQLSMALLINT, SQLLEN) override { return Fetch("SQLFetchScroll"); }
        Talvo::ODBC::StatementState* SQLFreeStmt(SQLUSMALLINT) override { Refuse("SQLFreeStmt"); }
        void SQLGetCursorNameW(SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*) override { Refuse("SQLGetCursorNameW"); }
        Talvo::ODBC::StatementStateResult SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) override
        {
            // This hook runs before the call is recorded, unlike those in Fetch and Execute, so
            // m_calls does not yet hold this SQLGetData while it runs.
            if (m_script.m_duringGetData)
            {
                m_script.m_duringGetData();
            }
            return RefuseWithResult("SQLGetData");
        }
        void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_length, SQLINTEGER* out_length) override
        {
            Record("SQLGetStmtAttrW");
            // Reading and setting both go to the attributes held by the statement, not by the
            // state, so values stay when the state changes.
            m_statement.GetAttributes()->GetAttribute(in_attribute, out_value, in_length, out_length);
        }
        Talvo::ODBC::StatementStateResult SQLMoreResults() override { return Fetch("SQLMoreResults"); }
        void SQLNumParams(SQLSMALLINT*) override { Refuse("SQLNumParams"); }
        void SQLNumResultCols(SQLSMALLINT*) override { Refuse("SQLNumResultCols"); }
        Talvo::ODBC::StatementStateResult SQLParamData(SQLPOINTER*) override { return RefuseWithResult("SQLParamData"); }
        Talvo::ODBC::StatementStateResult SQLPrepareW(SQLWCHAR*, SQLINTEGER) override { return RefuseWithResult("SQLPrepareW"); }
        Talvo::ODBC::StatementStateResult SQLPutData(SQLPOINTER, SQLLEN) override { return RefuseWithResult("SQLPutData"); }
        void SQLRowCount(SQLLEN*) override { Refuse("SQLRowCount"); }
        void SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT) override { Refuse("SQLSetCursorNameW"); }
        Talvo::ODBC::StatementStateResult SQLSetPos(SQLULEN, SQLUSMALLINT, SQLUSMALLINT) override
        {
            return RefuseWithResult("SQLSetPos");
        }
        void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override
        {
            Record("SQLSetStmtAttrW");
            m_statement.GetAttributes()->SetAttribute(in_attribute, in_value, in_length);
        }
        Talvo::ODBC::StatementStateResult ExecuteCatalogFunction(Talvo::ODBC::CatalogFunctionId,
                                                                 const std::vector<Talvo::Support::Variant>&) override
        {
            return RefuseWithResult("ExecuteCatalogFunction");
        }

    private:
        // A cancel or a free on another thread records beside the running call.
        void Record(const char* in_call)
        {
            // Static, so that successive state objects share it: they append to the same vector,
            // which a lock per object would not protect.
            static std::mutex s_recordLock;
            // Held for the append alone. The hooks run outside it, so they may make or wait for
            // other recorded calls without a deadlock.
            std::lock_guard<std::mutex> lock(s_recordLock);
            m_script.m_calls.push_back(in_call);
        }

        void Warn()
        {
            if (m_script.m_warn)
            {
                m_statement.GetDiagManager()->PostWarning(Talvo::Support::DIAG_GENERAL_WARNING,
                                                          Talvo::Support::ODBC_ERROR, "GenErr1", -1, -1);
            }
        }

        // Records first, so a refused call still shows in m_calls. Being noreturn, it lets methods
        // with a return type, such as SQLFreeStmt, end without a return statement.
        [[noreturn]] void Refuse(const char* in_call)
        {
            Record(in_call);
            throw Talvo::Support::ErrorException(Talvo::Support::DIAG_FUNC_SQNCE_ERR, Talvo::Support::ODBC_ERROR, "FuncSeqErr");
        }

        Talvo::ODBC::StatementStateResult RefuseWithResult(const char* in_call) { Refuse(in_call); }

        Talvo::ODBC::StatementStateResult Fetch(const char* in_call)
        {
            // Checked before the Record below, since Refuse records too and the name would
            // otherwise appear twice.
            if (!m_script.m_duringFetch)
            {
                Refuse(in_call);
            }
            Record(in_call);
            m_script.m_duringFetch();
            // A cancel that arrives during the hook is raised only for a scripted SQL_ERROR; with
            // SQL_SUCCESS the fetch still succeeds. If no cancel is pending, SQL_ERROR is returned
            // without an exception.
            if (SQL_ERROR == m_script.m_fetchResult)
            {
                m_statement.CheckAndThrowCanceledOperation();
            }
            return {nullptr, m_script.m_fetchResult};
        }

        Talvo::ODBC::StatementStateResult Execute(const char* in_call)
        {
            Record(in_call);
            if (m_script.m_duringExecute)
            {
                m_script.m_duringExecute();
            }
            // Comes after the hook, so that a cancel made inside it is noticed, and before the
            // scripted result, so that the cancel wins over a scripted SQL_ERROR.
            m_statement.CheckAndThrowCanceledOperation();
            // SQL_NEED_DATA with the flag set gives true; SQL_SUCCESS with the flag set gives
            // false.
            const bool needData = (SQL_NEED_DATA == m_script.m_executeResult) && m_script.m_executeNeedsData;
            if (SQL_ERROR == m_script.m_executeResult)
            {
                throw Talvo::Support::ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, Talvo::Support::ODBC_ERROR, "GenErr1");
            }
            return {new ScriptedStatementState(m_statement, m_script, m_script.m_executeOpensCursor, needData),
                    m_script.m_executeResult};
        }

        // A reference, so a change to the script takes effect on the next call of an existing
        // state. The script must outlive the states that use it.
        StateScript& m_script;
        bool m_needData;
    };
}
