/*
 * Takes the first piece of the value for the parameter just named and moves on to S10, which
 * accepts further pieces.
 */
#include "ODBC/Statement/StatementState9.h"

#include "ODBC/QueryManager/QueryExecutor.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/StatementState10.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;

StatementStateResult StatementState9::SQLParamData(SQLPOINTER*)
{
    // Moving on now would leave the named parameter without a value.
    RefuseSequence();
}

StatementStateResult StatementState9::SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd)
{
    try
    {
        GetQueryManager().GetQueryExecutor()->PutData(in_data, in_strLenOrInd);
        return {new StatementState10(m_statement, m_needDataSource), SQL_SUCCESS};
    }
    catch (...)
    {
        return FailNeedData("StatementState9", "SQLPutData");
    }
}
