/*
 * Gives the rules for a statement that has no query behind it. Direct execution and catalog
 * functions are two ways forward; both hand back the next state with the return code. Calls that
 * ask about a query or its rows are refused, apart from SQLMoreResults, which reports that there
 * is no data.
 */
#pragma once
// S1: allocated, nothing prepared. Entering it drops the query manager and the data engine.

#include "ODBC/Statement/StatementState.h"

namespace Talvo
{
namespace ODBC
{
    class StatementStateAllocated : public StatementState
    {
    public:
        // Changes the statement itself, not just the state: references to its former query manager
        // must not be used after this runs.
        explicit StatementStateAllocated(Statement& in_statement);

        StatementStateResult SQLColAttributeW(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                              SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                              SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute) override;
        void SQLDescribeColW(SQLUSMALLINT in_columnNumber, SQLWCHAR* out_columnName, SQLSMALLINT in_bufferLength,
                             SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                             SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable) override;
        StatementStateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
        // Stays in this state on SQL_ERROR; otherwise the next state is S8 or one that suits the
        // current result.
        StatementStateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        StatementStateResult SQLExecute() override;
        StatementStateResult SQLFetch() override;
        StatementStateResult SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset) override;
        StatementStateResult SQLGetData(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType,
                                        SQLPOINTER out_targetValue, SQLLEN in_bufferLength,
                                        SQLLEN* out_strLenOrInd) override;
        // Refuses SQL_ATTR_ROW_NUMBER as a cursor state error; other attributes go to the base
        // class.
        void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                             SQLINTEGER* out_stringLength) override;
        StatementStateResult SQLMoreResults() override;
        void SQLNumParams(SQLSMALLINT* out_count) override;
        void SQLNumResultCols(SQLSMALLINT* out_count) override;
        void SQLRowCount(SQLLEN* out_rowCount) override;
        StatementStateResult SQLSetPos(SQLULEN in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
        // Moves to S5, whose constructor throws unless the catalog function has left a current
        // result.
        StatementStateResult ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                    const std::vector<Support::Variant>& in_arguments) override;
    };
}
}
