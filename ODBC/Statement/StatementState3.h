/*
 * Lets an application inspect result columns between prepare and execute, while execution itself
 * is left to the prepared base class.
 */
#pragma once
// S3: prepared; the prepared statement describes a result set.

#include "ODBC/Statement/StatementStatePrepared.h"

namespace Talvo
{
namespace ODBC
{
    class StatementState3 : public StatementStatePrepared
    {
    public:
        explicit StatementState3(Statement& in_statement) : StatementStatePrepared(in_statement) {}

        // The null state it returns keeps the statement prepared, so it can be called for column
        // after column.
        StatementStateResult SQLColAttributeW(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                              SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                              SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute) override;
        StatementStateResult SQLExecute() override;
    };
}
}
