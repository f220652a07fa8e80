/*
 * Starts the exchange of parameter values: the first SQLParamData fetches the pointer that names a
 * parameter and moves to S9, where its value is awaited.
 */
#include "ODBC/Statement/StatementState8.h"

#include "ODBC/QueryManager/QueryExecutor.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/StatementState9.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;

StatementStateResult StatementState8::SQLParamData(SQLPOINTER* out_value)
{
    try
    {
        bool needMoreData = false;
        void* data = GetQueryManager().GetQueryExecutor()->GetNextNeedDataPtr(needMoreData);
        // An execution that asked for data has at least one parameter to name.
        TALVO_ASSERT_MSG(needMoreData, "needMoreData");
        // The caller may pass null; the state still advances and SQL_NEED_DATA is still returned.
        if (nullptr != out_value)
        {
            *out_value = data;
        }
        return {new StatementState9(m_statement, m_needDataSource), SQL_NEED_DATA};
    }
    catch (...)
    {
        return FailNeedData("StatementState8", "SQLParamData");
    }
}

StatementStateResult StatementState8::SQLPutData(SQLPOINTER, SQLLEN)
{
    // No parameter has been named yet, so a value would belong to none.
    RefuseSequence();
}
