/*
 * Declares the state a statement is in after an execution that opened no cursor. It holds no data
 * of its own: what it needs to choose the next state is read from the shared statement. Methods
 * returning a state pointer or a StatementStateResult can move the statement on, while the void
 * ones either do their work or raise an error and leave the state alone.
 */
#pragma once
// S4: executed, no cursor open (a row count, or no result).

#include "ODBC/Statement/StatementState.h"

namespace Talvo
{
namespace ODBC
{
    // The counterpart of StatementStateCursor: both follow an execution, and the presence of an
    // open cursor decides which one applies.
    class StatementStateExecuted : public StatementState
    {
    public:
        // The base class receives false here, where StatementStateCursor passes true for its open
        // cursor.
        explicit StatementStateExecuted(Statement& in_statement) : StatementState(in_statement, false) {}

        StatementStateResult SQLColAttributeW(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                              SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                              SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute) override;
        void SQLDescribeColW(SQLUSMALLINT in_columnNumber, SQLWCHAR* out_columnName, SQLSMALLINT in_bufferLength,
                             SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                             SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable) override;
        // in_flag matters only when the cursor behavior is SQL_CB_CLOSE; true then keeps the
        // current state.
        StatementStateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
        // Only SQL_CLOSE ends the result and yields a new state from this class; every other
        // option is passed to the base class.
        StatementState* SQLFreeStmt(SQLUSMALLINT in_option) override;
        StatementStateResult SQLGetData(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType,
                                        SQLPOINTER out_targetValue, SQLLEN in_bufferLength,
                                        SQLLEN* out_strLenOrInd) override;
        void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                             SQLINTEGER* out_stringLength) override;
        StatementStateResult SQLMoreResults() override;
        void SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length) override;
        StatementStateResult SQLSetPos(SQLULEN in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
        void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
        StatementStateResult ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                    const std::vector<Support::Variant>& in_arguments) override;
    };
}
}
