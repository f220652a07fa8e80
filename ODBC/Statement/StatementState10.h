#pragma once
// S10: data was sent; more SQLPutData for the same parameter, or SQLParamData for the next.

#include "ODBC/Statement/StatementStateNeedData.h"

namespace Talvo
{
namespace ODBC
{
    class StatementState10 : public StatementStateNeedData
    {
    public:
        StatementState10(Statement& in_statement, NeedDataSource in_needDataSource)
            : StatementStateNeedData(in_statement, in_needDataSource)
        {
        }

        StatementStateResult SQLParamData(SQLPOINTER* out_value) override;
        StatementStateResult SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd) override;
    };
}
}
