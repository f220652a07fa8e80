/*
 * Declares the shared behavior of the two prepared states. The constructor marks the statement as
 * prepared, and the overrides then refuse work on rows, describe parameters, or replace the
 * prepared text. Execution itself is left to derived states, which can build on ExecutePrepared.
 */
#pragma once
// S2 and S3: prepared by SQLPrepare, not executed (or executed with no result left open).

#include "ODBC/Statement/StatementState.h"

namespace Talvo
{
namespace ODBC
{
    // Adds no fields: the prepared query and the prepared mark belong to the statement, so they
    // outlive this object when the state changes.
    class StatementStatePrepared : public StatementState
    {
    public:
        // Has a side effect on the statement: it sets the prepared flag, so constructing this
        // state is enough to change where later closes lead.
        explicit StatementStatePrepared(Statement& in_statement);

        void SQLDescribeParam(SQLUSMALLINT in_parameterNumber, SQLSMALLINT* out_dataType, SQLULEN* out_parameterSize,
                              SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable) override;
        StatementStateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
        StatementStateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        StatementStateResult SQLFetch() override;
        StatementStateResult SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset) override;
        StatementStateResult SQLGetData(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType,
                                        SQLPOINTER out_targetValue, SQLLEN in_bufferLength,
                                        SQLLEN* out_strLenOrInd) override;
        void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                             SQLINTEGER* out_stringLength) override;
        // Answers SQL_NO_DATA and keeps the state, where most other calls about results raise a
        // sequence error.
        StatementStateResult SQLMoreResults() override;
        StatementStateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        // Refused because no execution stands behind this state to supply a count.
        void SQLRowCount(SQLLEN* out_rowCount) override;
        StatementStateResult SQLSetPos(SQLULEN in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
        void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
        StatementStateResult ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                    const std::vector<Support::Variant>& in_arguments) override;

    protected:
        /// Execute the prepared statement (S2 and S3 differ only in the state that follows).
        StatementStateResult ExecutePrepared();
    };
}
}
