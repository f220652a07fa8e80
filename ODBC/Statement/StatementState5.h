#pragma once
// S5: a cursor is open, nothing fetched yet. Entering it opens the cursor.

#include "ODBC/Statement/StatementStateCursor.h"

namespace Talvo
{
namespace ODBC
{
    class StatementState5 : public StatementStateCursor
    {
    public:
        /// "NoAvailableResultSet" when the query manager has no current result.
        explicit StatementState5(Statement& in_statement);

        StatementStateResult SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                                              SQLUSMALLINT* out_rowStatus) override;
        StatementStateResult SQLFetch() override;
        StatementStateResult SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset) override;
        void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                             SQLINTEGER* out_stringLength) override;
        StatementStateResult SQLSetPos(SQLULEN in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
    };
}
}
