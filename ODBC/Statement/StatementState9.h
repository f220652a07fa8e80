/*
 * Stands between naming a parameter and receiving its first data, so that none is skipped.
 */
#pragma once
// S9: SQLParamData named a parameter; SQLPutData must follow.

#include "ODBC/Statement/StatementStateNeedData.h"

namespace Talvo
{
namespace ODBC
{
    class StatementState9 : public StatementStateNeedData
    {
    public:
        // S8 and S10 build it with their own source value, unchanged.
        StatementState9(Statement& in_statement, NeedDataSource in_needDataSource)
            : StatementStateNeedData(in_statement, in_needDataSource)
        {
        }

        StatementStateResult SQLParamData(SQLPOINTER* out_value) override;
        StatementStateResult SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd) override;
    };
}
}
