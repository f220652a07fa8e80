#pragma once
// S5 to S7: a cursor is open on a result set.

#include "ODBC/Statement/StatementState.h"

namespace Talvo
{
namespace ODBC
{
    class StatementStateCursor : public StatementState
    {
    public:
        StatementStateCursor(Statement& in_statement, bool in_isOnRow)
            : StatementState(in_statement, true), m_isOnRow(in_isOnRow)
        {
        }

        StatementState* SQLCancel() override;
        StatementState* SQLCloseCursor() override;
        StatementStateResult SQLColAttributeW(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                              SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                              SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute) override;
        StatementStateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
        StatementStateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        StatementStateResult SQLExecute() override;
        StatementState* SQLFreeStmt(SQLUSMALLINT in_option) override;
        StatementStateResult SQLGetData(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType,
                                        SQLPOINTER out_targetValue, SQLLEN in_bufferLength,
                                        SQLLEN* out_strLenOrInd) override;
        /// SQLGetData's read of the current row, defined inline in StatementGetData.h for the
        /// statement's frame to fold in.
        inline StatementStateResult GetDataOnRow(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType,
                                                 SQLPOINTER out_targetValue, SQLLEN in_bufferLength,
                                                 SQLLEN* out_strLenOrInd);
        void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                             SQLINTEGER* out_stringLength) override;
        StatementStateResult SQLMoreResults() override;
        StatementStateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        void SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length) override;
        StatementStateResult SQLSetPos(SQLULEN in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
        void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
        StatementStateResult ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                    const std::vector<Support::Variant>& in_arguments) override;

    protected:
        /// Closes the cursor and releases the results: S3 when prepared by SQLPrepare, else S1.
        StatementState* CloseCursorState();
        /// SQLExtendedFetch: the rowset size of SQL_ROWSET_SIZE, under the ARD's lock.
        SQLRETURN DoExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                                  SQLUSMALLINT* out_rowStatus);
        /// SQLFetch and SQLFetchScroll: the ARD's array size and the IRD's status pointers.
        SQLRETURN DoFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset);

        /// A fetch answers success, success with info, no data or error; anything else is a
        /// broken invariant. Returns in_code.
        static SQLRETURN CheckFetchCode(SQLRETURN in_code);

        /// The cursor stands on a fetched row, so SQLGetData may read it.
        bool m_isOnRow;
    };
}
}
