#pragma once
// The root of the statement states S1 to S10. Each statement owns exactly one state object; the
// statement's handle methods forward to the operation of the same name on it and install the
// state it returns.

#include "ODBC/CatalogFunctions/CatalogFunctionInfo.h"
#include "Support/Exceptions/DiagState.h"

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

    class Descriptor;
    class QueryManager;

    /// Where a data-at-execution sequence began, which decides the state that follows it.
    enum NeedDataSource : talvo_int32
    {
        NEED_DATA_SOURCE_EXEC_DIRECT = 0,
        NEED_DATA_SOURCE_EXECUTE = 1,
        NEED_DATA_SOURCE_POSITIONED_S7 = 2,
        NEED_DATA_SOURCE_POSITIONED_S5 = 3,
        NEED_DATA_SOURCE_POSITIONED_S6 = 4
    };

    class StatementState
    {
    public:
        StatementState(Statement& in_statement, bool in_hasCursor) : m_statement(in_statement), m_hasCursor(in_hasCursor) {}
        virtual ~StatementState() = default;

        /// True exactly for the cursor states S5 to S7.
        bool HasCursor() const { return m_hasCursor; }

        // The operations of the statement, in the order of the ODBC transition table. The
        // implementations here serve every state that does not refuse them.
        virtual bool IsNeedDataState() const { return false; }
        virtual void SQLBindCol(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER in_targetValue,
                                SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd);
        virtual void SQLBindParameter(SQLUSMALLINT in_parameterNumber, SQLSMALLINT in_inputOutputType,
                                      SQLSMALLINT in_valueType, SQLSMALLINT in_parameterType, SQLULEN in_columnSize,
                                      SQLSMALLINT in_decimalDigits, SQLPOINTER in_parameterValue, SQLLEN in_bufferLength,
                                      SQLLEN* in_strLenOrInd);
        virtual StatementState* SQLCancel();
        virtual StatementState* SQLCloseCursor();
        virtual StatementStateResult SQLColAttributeW(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                                      SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                                      SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute) = 0;
        virtual void SQLDescribeColW(SQLUSMALLINT in_columnNumber, SQLWCHAR* out_columnName, SQLSMALLINT in_bufferLength,
                                     SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                                     SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable);
        virtual void SQLDescribeParam(SQLUSMALLINT in_parameterNumber, SQLSMALLINT* out_dataType,
                                      SQLULEN* out_parameterSize, SQLSMALLINT* out_decimalDigits,
                                      SQLSMALLINT* out_nullable);
        /// After a commit (0) or rollback (1) on the connection; in_flag came with the data
        /// store's notice.
        virtual StatementStateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) = 0;
        virtual StatementStateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) = 0;
        virtual StatementStateResult SQLExecute() = 0;
        virtual StatementStateResult SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset,
                                                      SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus);
        virtual StatementStateResult SQLFetch() = 0;
        virtual StatementStateResult SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset) = 0;
        virtual StatementState* SQLFreeStmt(SQLUSMALLINT in_option);
        virtual void SQLGetCursorNameW(SQLWCHAR* out_name, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength);
        virtual StatementStateResult SQLGetData(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType,
                                                SQLPOINTER out_targetValue, SQLLEN in_bufferLength,
                                                SQLLEN* out_strLenOrInd) = 0;
        virtual void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                     SQLINTEGER* out_stringLength);
        virtual StatementStateResult SQLMoreResults() = 0;
        virtual void SQLNumParams(SQLSMALLINT* out_count);
        virtual void SQLNumResultCols(SQLSMALLINT* out_count);
        virtual StatementStateResult SQLParamData(SQLPOINTER* out_value);
        /// The shared prepare: checks the text, begins a transaction where one is needed,
        /// replaces the query manager; stays with SQL_SUCCESS, or SQL_ERROR when the
        /// transaction could not begin (already posted).
        virtual StatementStateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length);
        virtual StatementStateResult SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd);
        virtual void SQLRowCount(SQLLEN* out_rowCount);
        virtual void SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length);
        virtual StatementStateResult SQLSetPos(SQLULEN in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) = 0;
        virtual void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength);
        virtual StatementStateResult ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                            const std::vector<Support::Variant>& in_arguments) = 0;

    protected:
        /// Builds a query manager for the text (owned by the caller), preparing it through the
        /// data engine; in_isDirectExecute skips the prepare-time column description.
        QueryManager* InternalPrepare(SQLWCHAR* in_text, SQLINTEGER in_length, bool in_isDirectExecute);
        /// Prepares and executes in one step; SQL_ERROR or a failure drops the query manager.
        SQLRETURN DoExecDirect(SQLWCHAR* in_text, SQLINTEGER in_length);
        /// Executes a query manager under the APD and IPD locks; a pending cancel stops it first.
        SQLRETURN InternalExecute(QueryManager& in_queryManager);
        SQLRETURN DoExecute();
        /// Attaches the first result to the IRD and the diagnostics header.
        void CompleteExecution(QueryManager& in_queryManager, SQLRETURN in_code);
        void DoColAttributeAllFields(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                     SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                     SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute);
        void DoColAttributeOnlyCount(SQLUSMALLINT in_fieldIdentifier, SQLSMALLINT* out_stringLength,
                                     SQLLEN* out_numericAttribute);
        /// Turns the catalog call into a catalog query manager over the data engine's result.
        void DoExecuteCatalogFunction(CatalogFunctionId in_id, const std::vector<Support::Variant>& in_arguments);

        /// SQLExecDirect in S2 to S7: an SQL_ERROR return or any failure ends in S1, the
        /// failure posted by the state itself and logged under in_className.
        StatementStateResult ExecDirectOrFallBack(SQLWCHAR* in_text, SQLINTEGER in_length, const char* in_className);
        /// A catalog function in S2 to S7: S5, or S1 with the failure posted and logged.
        StatementStateResult CatalogOrFallBack(CatalogFunctionId in_id, const std::vector<Support::Variant>& in_arguments,
                                               const char* in_className);
        /// The column size SQLDescribeCol and SQLDescribeParam report from a descriptor record:
        /// the precision of an approximate number when the driver says so (SQL_NO_TOTAL becomes
        /// 0), else the length.
        void ReadColumnSize(const Descriptor& in_descriptor, unsigned short in_record, talvo_int16 in_type,
                            SQLULEN* out_size);
        /// SQLMoreResults in S4 to S7: the next result described, or SQL_NO_DATA and the state
        /// for no further result. in_fromCursor: a row count leaves S4 anew.
        StatementStateResult MoveToNextResult(bool in_fromCursor);
        /// The completion type's cursor behaviour of the connection (SQL_CB_DELETE, _CLOSE,
        /// _PRESERVE); HY000 "InvalidTransType" for neither commit nor rollback.
        talvo_uint16 GetCursorBehavior(SQLSMALLINT in_completionType);
        /// The state after an execution that did not fail: S5 for a result set, S4 for a row
        /// count or SQL_NO_DATA, S8 (source: SQLExecute) for SQL_NEED_DATA; SQL_ERROR or any
        /// other code is a broken invariant.
        StatementState* MakeStateAfterExecute(SQLRETURN in_code);
        /// S5 when the query manager's current result is a result set, else S4.
        StatementState* MakeStateForCurrentResult();
        /// The shared prepare, then the prepared state with its code; stays with SQL_ERROR when
        /// the transaction could not begin.
        StatementStateResult PrepareIntoPreparedState(SQLWCHAR* in_text, SQLINTEGER in_length);
        /// S3 when the query manager has prepare metadata, else S2.
        StatementState* MakePreparedState();
        /// S3 after the cursor of a prepared statement closed: the results rewound and the IRD
        /// described again from the prepare metadata, which closing the cursor dropped.
        StatementState* ReturnToPreparedState();
        /// Whether the data store lets an open cursor be abandoned; without it 24000.
        void CheckCursorAbandonment();
        /// Call only inside a catch handler: posts the failure being handled as an error record
        /// (an ErrorException as it is, std::bad_alloc as HY001, anything else as HY000
        /// "GenErr1"), logs it under in_className; SQL_ERROR.
        SQLRETURN PostCurrentFailure(const char* in_className, const char* in_function);
        /// Call only inside a catch handler: logs the failure without posting it.
        void LogCurrentFailure(const char* in_className, const char* in_function);
        /// The query manager; "InvalidQueryMgr" without one.
        QueryManager& GetQueryManager();

        /// A refusal of the transition table, before any work.
        [[noreturn]] static void Refuse(Support::DiagState in_state, const char* in_key);
        [[noreturn]] static void RefuseSequence();
        [[noreturn]] static void RefuseCursorState();

        Statement& m_statement;
        bool m_hasCursor;

    private:
        StatementState(const StatementState&) = delete;
        StatementState& operator=(const StatementState&) = delete;
    };
}
}
