#pragma once
// S6: the cursor was positioned by SQLFetch or SQLFetchScroll.

#include "ODBC/Statement/StatementStateCursor.h"

namespace Talvo
{
namespace ODBC
{
    class StatementState6 : public StatementStateCursor
    {
    public:
        explicit StatementState6(Statement& in_statement) : StatementStateCursor(in_statement, true) {}

        StatementStateResult SQLFetch() override;
        StatementStateResult SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset) override;
    };
}
}
