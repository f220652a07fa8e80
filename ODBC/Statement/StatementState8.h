/*
 * Holds the statement between the first SQL_NEED_DATA and the first SQLParamData.
 */
#pragma once
// S8: an execution needs data-at-execution values; SQLParamData must come first.

#include "ODBC/Statement/StatementStateNeedData.h"

namespace Talvo
{
namespace ODBC
{
    class StatementState8 : public StatementStateNeedData
    {
    public:
        // in_needDataSource records what asked for the data and travels through S9 to S10, which
        // uses it to finish.
        StatementState8(Statement& in_statement, NeedDataSource in_needDataSource)
            : StatementStateNeedData(in_statement, in_needDataSource)
        {
        }

        StatementStateResult SQLParamData(SQLPOINTER* out_value) override;
        StatementStateResult SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd) override;
    };
}
}
