/*
 * Restricts a positioned cursor to one way of fetching: SQLExtendedFetch goes on, the other two
 * fetch calls are sequence errors.
 */
#pragma once
// S7: the cursor was positioned by SQLExtendedFetch.

#include "ODBC/Statement/StatementStateCursor.h"

namespace Talvo
{
namespace ODBC
{
    class StatementState7 : public StatementStateCursor
    {
    public:
        // S5 builds it after a first SQLExtendedFetch, S10 when a positioned operation from S7
        // ends.
        explicit StatementState7(Statement& in_statement) : StatementStateCursor(in_statement, true) {}

        StatementStateResult SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                                              SQLUSMALLINT* out_rowStatus) override;
        StatementStateResult SQLFetch() override;
        StatementStateResult SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset) override;
    };
}
}
