/*
 * Narrows the prepared state for statements that yield no columns, so that metadata calls answer
 * with a count or a refusal instead of reading columns that are not there.
 */
#pragma once
// S2: prepared; the prepared statement describes no result set.

#include "ODBC/Statement/StatementStatePrepared.h"

namespace Talvo
{
namespace ODBC
{
    class StatementState2 : public StatementStatePrepared
    {
    public:
        explicit StatementState2(Statement& in_statement) : StatementStatePrepared(in_statement) {}

        // Answers SQL_DESC_COUNT alone; the column number, the character buffer and its length are
        // ignored.
        StatementStateResult SQLColAttributeW(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                              SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                              SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute) override;
        void SQLDescribeColW(SQLUSMALLINT in_columnNumber, SQLWCHAR* out_columnName, SQLSMALLINT in_bufferLength,
                             SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                             SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable) override;
        StatementStateResult SQLExecute() override;
    };
}
}
