/*
 * Maps each diagnostic state to its SQLSTATE text through a constant table indexed by the state's
 * number. Compile-time checks prove that the table has one row per state, in enumeration order,
 * with texts of exactly five characters. GetSQLStateText relies on those proofs, so at run time it
 * checks just the range of its argument and then indexes directly. A new state needs an
 * enumerator, a higher DIAG_STATE_COUNT and a row at the matching position, or the build stops.
 */
#include "Support/Exceptions/DiagState.h"

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace Support
{
namespace
{
    // Pairs a state with its text so that the order of the rows can be verified by the compiler.
    struct DiagStateRow
    {
        // Read by IsTableInOrder alone; the lookup goes by row position and never searches for
        // this value.
        DiagState m_state;
        // Points to a string literal of five characters plus the terminator.
        const char* m_sqlState;
    };

    // One row per state, in enumeration order; the checks below keep it that way.
    constexpr DiagStateRow DIAG_STATE_TABLE[] = {
        {DIAG_GENERAL_WARNING, "01000"},
        {DIAG_CURSOR_OPER_CONFLICT, "01001"},
        {DIAG_DISCONNECT_ERR, "01002"},
        {DIAG_NULL_VAL_ELIM_IN_SET_FUNC, "01003"},
        {DIAG_STR_RIGHT_TRUNC_WARNING, "01004"},
        {DIAG_PRIV_NOT_REVOKED, "01006"},
        {DIAG_PRIV_NOT_GRANTED, "01007"},
        {DIAG_INVALID_CONN_STR_ATTR, "01S00"},
        {DIAG_ERR_IN_ROW, "01S01"},
        {DIAG_OPT_VAL_CHANGED, "01S02"},
        {DIAG_CANCEL_TREATED_AS_CLOSE, "01S05"},
        {DIAG_FETCH_BEFORE_FIRST_RESULT_SET, "01S06"},
        {DIAG_FRACTIONAL_TRUNC, "01S07"},
        {DIAG_ERR_SAVING_FILE_DSN, "01S08"},
        {DIAG_INVALID_KEYWORD, "01S09"},
        {DIAG_WRONG_NUM_PARAMS, "07001"},
        {DIAG_WRONG_COUNT_FIELD, "07002"},
        {DIAG_PREPD_STMT_NOT_CURSOR_SPEC, "07005"},
        {DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, "07006"},
        {DIAG_INVALID_DSCPTR_INDEX, "07009"},
        {DIAG_INVALID_DFLT_PARAM, "07S01"},
        {DIAG_UNABLE_TO_CONNECT, "08001"},
        {DIAG_CONN_NAME_IN_USE, "08002"},
        {DIAG_CONN_NOT_OPEN, "08003"},
        {DIAG_SERVER_REJECTED_CONN, "08004"},
        {DIAG_CONN_FAILURE_IN_TRANS, "08007"},
        {DIAG_COMM_LINK_FAILURE, "08S01"},
        {DIAG_CARDINALITY_VIOLATION, "21000"},
        {DIAG_INSERT_VAL_LIST_MISMATCH, "21S01"},
        {DIAG_DEGREE_MISMATCH, "21S02"},
        {DIAG_STR_RIGHT_TRUNC_ERR, "22001"},
        {DIAG_INDICATOR_VAR_REQD, "22002"},
        {DIAG_NUMERIC_VAL_OUT_OF_RANGE, "22003"},
        {DIAG_INVALID_DATETIME_FORMAT, "22007"},
        {DIAG_DATETIME_FIELD_OVERFLOW, "22008"},
        {DIAG_DIVISION_BY_ZERO, "22012"},
        {DIAG_INTERVAL_FIELD_OVERFLOW, "22015"},
        {DIAG_INVALID_CHAR_VAL_FOR_CAST, "22018"},
        {DIAG_INVALID_ESC_CHAR, "22019"},
        {DIAG_INVALID_ESC_SQNCE, "22025"},
        {DIAG_STR_DATA_LENGTH_MISMATCH, "22026"},
        {DIAG_INTEGRITY_CONSTRAINT_VIOLATION, "23000"},
        {DIAG_INVALID_CURSOR_STATE, "24000"},
        {DIAG_INVALID_TRANS_STATE, "25000"},
        {DIAG_TRANS_STATE_UNKNOWN, "25S01"},
        {DIAG_TRANS_STILL_ACTIVE, "25S02"},
        {DIAG_TRANS_ROLLED_BACK, "25S03"},
        {DIAG_INVALID_AUTH_SPEC, "28000"},
        {DIAG_INVALID_CURSOR_NAME, "34000"},
        {DIAG_DUPLICATE_CURSOR_NAME, "3C000"},
        {DIAG_INVALID_CATALOG_NAME, "3D000"},
        {DIAG_INVALID_SCHEMA_NAME, "3F000"},
        {DIAG_SERIALIZATION_FAILURE, "40001"},
        {DIAG_TRANS_INTEGRITY_CONSTRAINT_VIOLATION, "40002"},
        {DIAG_STMT_COMPLETION_UNKNOWN, "40003"},
        {DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, "42000"},
        {DIAG_BASE_TABLE_OR_VIEW_EXISTS, "42S01"},
        {DIAG_BASE_TABLE_OR_VIEW_NOT_FOUND, "42S02"},
        {DIAG_INDEX_EXISTS, "42S11"},
        {DIAG_INDEX_NOT_FOUND, "42S12"},
        {DIAG_COLUMN_EXISTS, "42S21"},
        {DIAG_COLUMN_NOT_FOUND, "42S22"},
        {DIAG_WITH_CHECK_OPTION_VIOLATION, "44000"},
        {DIAG_GENERAL_ERROR, "HY000"},
        {DIAG_MEM_ALLOC_ERR, "HY001"},
        {DIAG_INVALID_APP_BUFFER_TYPE, "HY003"},
        {DIAG_INVALID_SQL_DATA_TYPE, "HY004"},
        {DIAG_STMT_NOT_PREPARED, "HY007"},
        {DIAG_OPER_CANCELED, "HY008"},
        {DIAG_INVALID_NULL_PTR, "HY009"},
        {DIAG_FUNC_SQNCE_ERR, "HY010"},
        {DIAG_ATTR_CANT_BE_SET_NOW, "HY011"},
        {DIAG_INVALID_TRANS_OPER_CODE, "HY012"},
        {DIAG_MEM_MGMT_ERR, "HY013"},
        {DIAG_LIMIT_ON_NUM_HANDLES_EXCEEDED, "HY014"},
        {DIAG_NO_CURSOR_NAME_AVAILABLE, "HY015"},
        {DIAG_CANT_MODIFY_ROW_DSCPTR, "HY016"},
        {DIAG_INVALID_USE_OF_AUTO_ALLOC_DSCPTR, "HY017"},
        {DIAG_SERVER_DECLINED_CANCEL, "HY018"},
        {DIAG_NON_CHAR_NON_BINARY_SENT_IN_PIECES, "HY019"},
        {DIAG_NULL_CONCAT, "HY020"},
        {DIAG_INCONSISTENT_DSCPTR_INFO, "HY021"},
        {DIAG_INVALID_ATTR_VAL, "HY024"},
        {DIAG_INVALID_STR_OR_BUFFER_LENGTH, "HY090"},
        {DIAG_INVALID_DSCPTR_FIELD_IDENT, "HY091"},
        {DIAG_INVALID_ATTR_OPT_IDENT, "HY092"},
        {DIAG_INVALID_FUNC_TYPE, "HY095"},
        {DIAG_INVALID_INFO_TYPE, "HY096"},
        {DIAG_COLUMN_TYPE_OUT_OF_RANGE, "HY097"},
        {DIAG_SCOPE_TYPE_OUT_OF_RANGE, "HY098"},
        {DIAG_NULLABLE_TYPE_OUT_OF_RANGE, "HY099"},
        {DIAG_UNIQUENESS_OPT_TYPE_OUT_OF_RANGE, "HY100"},
        {DIAG_ACCURACY_OPT_TYPE_OUT_OF_RANGE, "HY101"},
        {DIAG_INVALID_RETRIEVAL_CODE, "HY103"},
        {DIAG_INVALID_PRECISION_OR_SCALE, "HY104"},
        {DIAG_INVALID_PARAM_TYPE, "HY105"},
        {DIAG_FETCH_TYPE_OUT_OF_RANGE, "HY106"},
        {DIAG_ROW_VAL_OUT_OF_RANGE, "HY107"},
        {DIAG_INVALID_CURSOR_POS, "HY109"},
        {DIAG_INVALID_DRIVER_COMPLETION, "HY110"},
        {DIAG_INVALID_BOOKMARK_VAL, "HY111"},
        {DIAG_OPTL_FEAT_NOT_IMPLD, "HYC00"},
        {DIAG_TIMEOUT_EXPIRED, "HYT00"},
        {DIAG_CONN_TIMEOUT_EXPIRED, "HYT01"},
        {DIAG_DIALOG_PROHIBITED, "IM007"},
        {DIAG_DIALOG_FAILED, "IM008"},
        {DIAG_UNABLE_TO_LOAD_TRANSLATION_LIB, "IM009"},
    };

    // The array takes its length from its initializers, so a forgotten or surplus row shows up
    // here as a count other than 107.
    static_assert(sizeof(DIAG_STATE_TABLE) / sizeof(DIAG_STATE_TABLE[0]) == DIAG_STATE_COUNT,
                  "one row per diagnostic state");

    // Proves that row i holds state i, which lets the lookup use the state as an index.
    constexpr bool IsTableInOrder()
    {
        for (talvo_int32 i = 0; i < DIAG_STATE_COUNT; ++i)
        {
            // If the row for DIAG_WRONG_NUM_PARAMS (15) were left out, index 15 would hold
            // DIAG_WRONG_COUNT_FIELD (16), and 16 != 15 fails the check. Swapped or duplicated
            // rows, which leave the count intact, are caught here too.
            if (DIAG_STATE_TABLE[i].m_state != i)
            {
                return false;
            }
        }
        return true;
    }
    static_assert(IsTableInOrder(), "diagnostic state rows are in enumeration order");

    // Checks length only; that a text belongs to its state rests on the table row itself.
    constexpr bool AreSQLStatesFiveChars()
    {
        for (const DiagStateRow& row : DIAG_STATE_TABLE)
        {
            // Looks for an early terminator first, so that index 5 is read only once the five
            // characters before it are known to exist. "HY00" would fail here at index 4.
            for (int i = 0; i < 5; ++i)
            {
                if ('\0' == row.m_sqlState[i])
                {
                    return false;
                }
            }
            // Rejects a text that is too long: "HY0000" has '0' at index 5 where the terminator
            // must be.
            if ('\0' != row.m_sqlState[5])
            {
                return false;
            }
        }
        return true;
    }
    static_assert(AreSQLStatesFiveChars(), "every SQLSTATE has five characters");
}

    // The returned pointer refers to a string literal, so it stays valid for the whole run and the
    // caller must not free it.
    const char* GetSQLStateText(DiagState in_state)
    {
        // An enum variable can hold a number that no enumerator names, so the range is tested
        // before indexing: 0 to 106 pass, while -1 and 107 end the process.
        if (!IsValidDiagState(in_state))
        {
            // The helper's destructor ends the process at the closing brace of this block, so
            // control never reaches the table access with a bad index. It must stay a named local,
            // because the reason is written by the call that follows.
            Impl::abort_helper abortHelper(__func__, __FILE__, __LINE__, "Invalid enum value %lld");
            // The cast makes the argument match %lld, which the printf format attribute on
            // OutputAbortMessage lets the compiler check.
            abortHelper.OutputAbortMessage("Invalid enum value %lld", static_cast<long long>(in_state));
        }
        return DIAG_STATE_TABLE[in_state].m_sqlState;
    }
}
}
