/*
 * Takes the last steps of an execution whose parameter values arrive piece by piece: SQLPutData
 * feeds the query executor, and SQLParamData asks it whether another parameter waits. While one
 * does, control goes back to S9 and the pair repeats. With two such parameters the path is S8, S9,
 * S10, S9, S10, and the SQLParamData after that ends the sequence. m_needDataSource, handed from
 * state to state, then decides whether an execution is completed or a positioned operation returns
 * to its cursor state.
 */
#include "ODBC/Statement/StatementState10.h"

#include "DSI/Core/IResult.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/QueryManager/QueryExecutor.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState4.h"
#include "ODBC/Statement/StatementState5.h"
#include "ODBC/Statement/StatementState6.h"
#include "ODBC/Statement/StatementState7.h"
#include "ODBC/Statement/StatementState9.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const char* const CLASS = "StatementState10";
}

StatementStateResult StatementState10::SQLParamData(SQLPOINTER* out_value)
{
    try
    {
        SQLRETURN code = SQL_ERROR;
        {
            // Parameter bindings stay put while the last value is taken and the execution ends.
            CriticalSectionLock apdLock(m_statement.GetAPD()->GetCriticalSection());
            // The APD lock is taken before the IPD lock, and both last until the inner block is
            // left, so the cancel below runs without them.
            CriticalSectionLock ipdLock(m_statement.GetImplParamDescriptor()->GetCriticalSection());
            QueryExecutor* executor = GetQueryManager().GetQueryExecutor();
            TALVO_ASSERT_MSG(nullptr != executor, "executor");
            bool needMoreData = false;
            void* data = executor->GetNextNeedDataPtr(needMoreData);
            // out_value is written only when another parameter waits, and it may be null.
            if (needMoreData)
            {
                if (nullptr != out_value)
                {
                    *out_value = data;
                }
                return {new StatementState9(m_statement, m_needDataSource), SQL_NEED_DATA};
            }
            // Only the two execution sources go on to CompleteExecution. A positioned operation
            // ends here with SQL_SUCCESS in the cursor state its source names.
            switch (m_needDataSource)
            {
                case NEED_DATA_SOURCE_EXEC_DIRECT:
                case NEED_DATA_SOURCE_EXECUTE:
                    break;
                case NEED_DATA_SOURCE_POSITIONED_S7:
                    return {new StatementState7(m_statement), SQL_SUCCESS};
                case NEED_DATA_SOURCE_POSITIONED_S5:
                    return {new StatementState5(m_statement), SQL_SUCCESS};
                case NEED_DATA_SOURCE_POSITIONED_S6:
                    return {new StatementState6(m_statement), SQL_SUCCESS};
                default:
                    TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(m_needDataSource));
            }
            // Cleared before the execution, not after it, or the records that it posts would be
            // lost.
            m_statement.GetDiagManager()->Clear();
            code = executor->CompleteExecution();
            if (SQL_ERROR != code)
            {
                // Described like a result of a direct execution, diagnostics header included.
                CompleteExecution(GetQueryManager(), code);
                return {MakeStateForCurrentResult(), code};
            }
        }
        // The execution posted its own errors.
        GetQueryManager().CancelOperation(false);
        return {MakeNewLeaveNeedDataState(), SQL_ERROR};
    }
    catch (...)
    {
        return FailNeedData(CLASS, "SQLParamData");
    }
}

StatementStateResult StatementState10::SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd)
{
    try
    {
        GetQueryManager().GetQueryExecutor()->PutData(in_data, in_strLenOrInd);
        // The null state keeps S10, so a long value can come in several calls.
        return {nullptr, SQL_SUCCESS};
    }
    catch (...)
    {
        return FailNeedData(CLASS, "SQLPutData");
    }
}
