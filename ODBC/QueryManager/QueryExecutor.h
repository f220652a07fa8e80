#pragma once
// Turns one prepared SQL text into executions: prepares through the statement's data engine,
// runs the data-at-execution cycle, executes through the data store's executor, judges each
// parameter set and hands the results to the statement.

#include "DSI/Core/DSIResultTypes.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <sqltypes.h>

namespace Talvo
{
namespace DSI
{
    class IColumns;
    class IDataEngine;
    class IQueryExecutor;
    class IResult;
    class IResults;
}
namespace ODBC
{
    class Statement;

    class QueryExecutor
    {
    public:
        /// How the statement was prepared.
        enum Mode : talvo_int32
        {
            /// SQLPrepare.
            MODE_PREPARE = 0,
            /// SQLPrepare with SQL_ATTR_ENABLE_AUTO_IPD on: the data store describes the parameters.
            MODE_PREPARE_AUTO_IPD = 1,
            /// SQLExecDirect: no result description at prepare.
            MODE_DIRECT_EXECUTE = 2
        };

        /// Prepares in_sqlText through in_dataEngine; a null executor is "InvalidExecResults".
        QueryExecutor(Mode in_mode, DSI::IDataEngine& in_dataEngine, const Support::talvo_wstring& in_sqlText,
                      Statement& in_statement);
        ~QueryExecutor();

        /// Before every execution, under the APD and IPD locks: forgets the last results and
        /// starts a fresh execution (withdrawing a cancel the last one left with the data store).
        void ResetAndCheckExecuteErrors();

        /// SQL_SUCCESS, SQL_SUCCESS_WITH_INFO, SQL_NEED_DATA, SQL_NO_DATA or SQL_ERROR.
        SQLRETURN Execute();

        /// SQLParamData: the bound data pointer of the parameter that needs data next; with
        /// out_needMoreData false none does and CompleteExecution follows.
        void* GetNextNeedDataPtr(bool& out_needMoreData);

        /// SQLPutData: one piece of the current data-at-execution value.
        void PutData(void* in_data, SQLLEN in_lengthOrIndicator);

        /// After the last piece: executes; SQL_SUCCESS, SQL_SUCCESS_WITH_INFO, SQL_NO_DATA or
        /// SQL_ERROR.
        SQLRETURN CompleteExecution();

        /// The current result of the last execution (null when none).
        DSI::IResult* GetCurrentResult();
        /// Moves to the next result; false when none remains.
        bool MoveToNextResult();
        /// The results of the last execution.
        DSI::IResults* GetResults() { return m_results.Get(); }

        /// The first result's type once known; before, a result set when the prepared statement
        /// describes columns.
        DSI::DSIResultType GetFirstResultType();

        /// in_isRunning: SQLCancel while a function runs (the execution may stay); false: a
        /// need-data sequence is abandoned (the execution is discarded).
        void CancelExecute(bool in_isRunning);

        DSI::IQueryExecutor& GetDSIQueryExecutor() { return *m_executor; }
        /// The prepared statement's result columns (null without a result set).
        DSI::IColumns* GetPrepareMetadata();
        /// The parameter markers of the prepared statement.
        talvo_uint16 GetNumParams();

        class Execution;

        QueryExecutor(const QueryExecutor&) = delete;
        QueryExecutor& operator=(const QueryExecutor&) = delete;

    private:
        Execution& GetExecution();
        /// Keeps results of a code that has them, checks that others have none.
        SQLRETURN TakeResults(SQLRETURN in_code, Support::AutoPtr<DSI::IResults>& io_results);

        Statement* m_statement;
        Support::AutoPtr<DSI::IQueryExecutor> m_executor;
        Support::AutoPtr<Execution> m_execution;
        // Guards replacing m_execution against a cancel from another thread. Innermost: nothing
        // is locked under it but the data store's own cancel.
        Support::CriticalSection m_executionLock;
        Support::AutoPtr<DSI::IResults> m_results;
        bool m_isAutoPopulateIPD;
        bool m_isFirstResultTypeKnown;
        DSI::DSIResultType m_firstResultType;
        // A cancel reached the data store through an execution that withdraws it with
        // ClearCancel; under m_executionLock.
        bool m_isClearCancelDue;
    };
}
}
