/*
 * Declares the common base for the states in which an execution is paused for parameter data. Its
 * overrides exist mainly to shut out calls that the base class or other states would accept. The
 * one piece of data it adds, the source of the sequence, is fixed on entry and used on the way
 * out, so that an abandoned or failed sequence returns the statement to a fitting state.
 */
#pragma once
// S8 to S10: an execution waits for data-at-execution parameters. Only the data-at-execution
// calls, SQLCancel and SQLGetCursorName are accepted.

#include "ODBC/Statement/StatementState.h"

namespace Talvo
{
namespace ODBC
{
    // A new statement call added to StatementState needs a refusing override here too, unless it
    // may run while an execution is pending.
    class StatementStateNeedData : public StatementState
    {
    public:
        // The source must name the call that really started the sequence, because a wrong value
        // would send the statement to the wrong state on cancel or failure. The base class
        // receives false, as in the other states without StatementStateCursor.
        StatementStateNeedData(Statement& in_statement, NeedDataSource in_needDataSource)
            : StatementState(in_statement, false), m_needDataSource(in_needDataSource)
        {
        }

        // Lets code holding a plain StatementState recognise a pending sequence without knowing
        // the concrete class.
        bool IsNeedDataState() const override { return true; }
        // Bindings are frozen during the sequence: neither columns nor parameters can be rebound
        // until it ends.
        void SQLBindCol(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER in_targetValue,
                        SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd) override;
        void SQLBindParameter(SQLUSMALLINT in_parameterNumber, SQLSMALLINT in_inputOutputType, SQLSMALLINT in_valueType,
                              SQLSMALLINT in_parameterType, SQLULEN in_columnSize, SQLSMALLINT in_decimalDigits,
                              SQLPOINTER in_parameterValue, SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd) override;
        // Returns nullptr when a call is still running and was only signalled; otherwise returns
        // the state that follows the abandoned sequence.
        StatementState* SQLCancel() override;
        // Refused even when the sequence came from a positioned operation and a cursor state lies
        // underneath.
        StatementState* SQLCloseCursor() override;
        StatementStateResult SQLColAttributeW(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                              SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                              SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute) override;
        void SQLDescribeColW(SQLUSMALLINT in_columnNumber, SQLWCHAR* out_columnName, SQLSMALLINT in_bufferLength,
                             SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                             SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable) override;
        StatementStateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
        StatementStateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        StatementStateResult SQLExecute() override;
        StatementStateResult SQLFetch() override;
        StatementStateResult SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset) override;
        StatementState* SQLFreeStmt(SQLUSMALLINT in_option) override;
        StatementStateResult SQLGetData(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType,
                                        SQLPOINTER out_targetValue, SQLLEN in_bufferLength,
                                        SQLLEN* out_strLenOrInd) override;
        // Refuses all attributes, unlike StatementStateExecuted and StatementStatePrepared, which
        // turn away only SQL_ATTR_ROW_NUMBER.
        void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                             SQLINTEGER* out_stringLength) override;
        StatementStateResult SQLMoreResults() override;
        void SQLNumParams(SQLSMALLINT* out_count) override;
        void SQLNumResultCols(SQLSMALLINT* out_count) override;
        StatementStateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        void SQLRowCount(SQLLEN* out_rowCount) override;
        void SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length) override;
        StatementStateResult SQLSetPos(SQLULEN in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
        // Never sets anything; the attribute and the prepared flag merely select which error is
        // raised.
        void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
        StatementStateResult ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                    const std::vector<Support::Variant>& in_arguments) override;

        /// The state the sequence ends in when it is abandoned or fails.
        StatementState* MakeNewLeaveNeedDataState();

    protected:
        /// Call only inside a catch handler: posts and logs the failure, abandons the execution
        /// and leaves need data with SQL_ERROR.
        StatementStateResult FailNeedData(const char* in_className, const char* in_function);

        // Where the sequence started: direct execution, SQLExecute, or a positioned operation in
        // S5, S6 or S7. MakeNewLeaveNeedDataState accepts just these values and asserts on others.
        NeedDataSource m_needDataSource;
    };
}
}
