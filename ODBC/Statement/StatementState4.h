/*
 * Covers the time after an execution that opened no cursor: the statement can be run again or
 * replaced by new text, but not fetched from.
 */
#pragma once
// S4: executed; a row count or no result.

#include "ODBC/Statement/StatementStateExecuted.h"

namespace Talvo
{
namespace ODBC
{
    class StatementState4 : public StatementStateExecuted
    {
    public:
        explicit StatementState4(Statement& in_statement) : StatementStateExecuted(in_statement) {}

        StatementStateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        // Needs a statement prepared by SQLPrepare; without one it is a sequence error.
        StatementStateResult SQLExecute() override;
        StatementStateResult SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                                              SQLUSMALLINT* out_rowStatus) override;
        StatementStateResult SQLFetch() override;
        StatementStateResult SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset) override;
        StatementStateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    };
}
}
