#pragma once
// The root of the statement states S1 to S10. Each statement owns exactly one state object; the
// statement's handle methods forward to the operation of the same name on it and install the
// state it returns.

#include "ODBC/CatalogFunctions/CatalogFunctionInfo.h"

#include <sqltypes.h>

#include <utility>
#include <vector>

namespace Talvo
{
namespace ODBC
{
    class Statement;
    class StatementState;

    /// The state that follows (owned by the statement from then on; null to stay) and the
    /// ODBC return code.
    typedef std::pair<StatementState*, SQLRETURN> StatementStateResult;

    class StatementState
    {
    public:
        StatementState(Statement& in_statement, bool in_hasCursor) : m_statement(in_statement), m_hasCursor(in_hasCursor) {}
        virtual ~StatementState() = default;

        /// True exactly for the cursor states S5 to S7.
        bool HasCursor() const { return m_hasCursor; }

        virtual bool IsNeedDataState() const { return false; }
        virtual void SQLBindCol(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER in_targetValue,
                                SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd) = 0;
        virtual void SQLBindParameter(SQLUSMALLINT in_parameterNumber, SQLSMALLINT in_inputOutputType,
                                      SQLSMALLINT in_valueType, SQLSMALLINT in_parameterType, SQLULEN in_columnSize,
                                      SQLSMALLINT in_decimalDigits, SQLPOINTER in_parameterValue, SQLLEN in_bufferLength,
                                      SQLLEN* in_strLenOrInd) = 0;
        virtual StatementState* SQLCancel() = 0;
        virtual StatementState* SQLCloseCursor() = 0;
        virtual StatementStateResult SQLColAttributeW(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                                      SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                                      SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute) = 0;
        virtual void SQLDescribeColW(SQLUSMALLINT in_columnNumber, SQLWCHAR* out_columnName, SQLSMALLINT in_bufferLength,
                                     SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                                     SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable) = 0;
        virtual void SQLDescribeParam(SQLUSMALLINT in_parameterNumber, SQLSMALLINT* out_dataType,
                                      SQLULEN* out_parameterSize, SQLSMALLINT* out_decimalDigits,
                                      SQLSMALLINT* out_nullable) = 0;
        virtual StatementStateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) = 0;
        virtual StatementStateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) = 0;
        virtual StatementStateResult SQLExecute() = 0;
        virtual StatementStateResult SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset,
                                                      SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus) = 0;
        virtual StatementStateResult SQLFetch() = 0;
        virtual StatementStateResult SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset) = 0;
        virtual StatementState* SQLFreeStmt(SQLUSMALLINT in_option) = 0;
        virtual void SQLGetCursorNameW(SQLWCHAR* out_name, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength) = 0;
        virtual StatementStateResult SQLGetData(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType,
                                                SQLPOINTER out_targetValue, SQLLEN in_bufferLength,
                                                SQLLEN* out_strLenOrInd) = 0;
        virtual void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                     SQLINTEGER* out_stringLength) = 0;
        virtual StatementStateResult SQLMoreResults() = 0;
        virtual void SQLNumParams(SQLSMALLINT* out_count) = 0;
        virtual void SQLNumResultCols(SQLSMALLINT* out_count) = 0;
        virtual StatementStateResult SQLParamData(SQLPOINTER* out_value) = 0;
        virtual StatementStateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) = 0;
        virtual StatementStateResult SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd) = 0;
        virtual void SQLRowCount(SQLLEN* out_rowCount) = 0;
        virtual void SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length) = 0;
        virtual StatementStateResult SQLSetPos(SQLULEN in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) = 0;
        virtual void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) = 0;
        virtual StatementStateResult ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                            const std::vector<Support::Variant>& in_arguments) = 0;

    protected:
        Statement& m_statement;
        bool m_hasCursor;

    private:
        StatementState(const StatementState&) = delete;
        StatementState& operator=(const StatementState&) = delete;
    };
}
}
