#pragma once
// The SQL engine's exceptions: programming errors (invalid argument, invalid operation, malformed
// parse tree, broken rule) and the SQL errors of the engine's error table.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    /// Codes of the engine's error table; each fixes a diagnostic state and a message key. The
    /// numbers are part of the message contract: never reuse or move one.
    enum SESqlErrorType : talvo_int32
    {
        SE_ERR_INVALID_NUM_PARAMS = 0,
        SE_ERR_RESTRICTED_DATA_TYPE_VIOLATION = 1,
        SE_ERR_CONVERT_CONV_NOT_SUPPORTED = 2,
        SE_ERR_CAST_CONV_NOT_SUPPORTED = 3,
        SE_ERR_CAST_FORMAT_NOT_SUPPORTED = 4,
        SE_ERR_INVALID_VALUE_SUBQUERY = 5,
        SE_ERR_INVALID_NUM_INSERT_VALUES = 6,
        SE_ERR_RIGHT_DATA_TRUNCATION = 7,
        SE_ERR_MAX_PRECISION_EXCEEDED = 8,
        SE_ERR_SCALAR_FN_DOMAIN_ERROR = 9,
        SE_ERR_SCALAR_FN_RANGE_ERROR = 10,
        SE_ERR_SCALAR_FN_YEAR_RANGE_ERROR = 11,
        SE_ERR_NEGATE_MIN_SIGNED_INTEGER_ERROR = 12,
        SE_ERR_ARITHMETIC_OVERFLOW_ERROR = 13,
        SE_ERR_DIVISION_BY_ZERO = 14,
        SE_ERR_VUZIRORI_NEXT = 15,
        SE_ERR_LEADING_PRECISION_EXCEEDED = 16,
        SE_ERR_LEADING_PRECISION_RANGE_ERROR = 17,
        SE_ERR_FRACTIONAL_PRECISION_RANGE_ERROR = 18,
        SE_ERR_COMP_BIN_TYPES_NOT_SUPPORTED = 19,
        SE_ERR_INCOMP_ARG_TYPE_FOR_SCALAR_FN = 20,
        SE_ERR_INCOMP_COLLS = 21,
        SE_ERR_INCOMP_TYPE_IN_PREDICATE = 22,
        SE_ERR_LIKE_PRED_NEEDS_CHAR_TYPE = 23,
        SE_ERR_INCOMP_TYPE_FOR_INSERT = 24,
        SE_ERR_LOB_IN_GROUP_BY_OR_ORDER_BY = 25,
        SE_ERR_SCALAR_FN_LITERAL_ERROR = 26,
        SE_ERR_SCALAR_FN_INTEGER_LITERAL_ERROR = 27,
        SE_ERR_INVALID_ESC_CHAR = 28,
        SE_ERR_INVALID_ESC_SQNCE = 29,
        SE_ERR_AGGR_FN_ALIAS_IN_PIVOT = 30,
        SE_ERR_AGGR_FN_AND_SQ_IN_GROUP_BY = 31,
        SE_ERR_AGGR_FN_IN_ON = 32,
        SE_ERR_AGGR_FN_IN_WHERE = 33,
        SE_ERR_AGGR_FN_NOT_IN_SELLIST_HAVING = 34,
        SE_ERR_DUPLICATED_COL_NAME = 35,
        SE_ERR_DUPLICATED_UPDATE_COL_NAME = 36,
        SE_ERR_DYN_PARAM_NOT_ALLOWED = 37,
        SE_ERR_EXPR_IN_GROUP_BY_NOT_ROW_BASED = 38,
        SE_ERR_IF_COND_IN_NON_SELECT_LIST = 39,
        SE_ERR_INCOMP_BINARY_OPERAND_TYPES = 40,
        SE_ERR_INCOMP_UNION_COL_TYPES = 41,
        SE_ERR_INCOMP_EXCEPT_COL_TYPES = 42,
        SE_ERR_INCOMP_INTERSECT_COL_TYPES = 43,
        SE_ERR_INCOMP_COL_TYPE_FOR_SET = 44,
        SE_ERR_INCOMP_CASE_RESULT_TYPES = 45,
        SE_ERR_INCOMP_COLUMN_TYPES = 46,
        SE_ERR_INVALID_COLLATION_NAME = 47,
        SE_ERR_INVALID_COL_PREFIX = 48,
        SE_ERR_INVALID_EXTRACT_TYPE = 49,
        SE_ERR_INVALID_OPERAND_TYPE_FOR_SET_FN = 50,
        SE_ERR_INVALID_ORDER_BY_EXPR = 51,
        SE_ERR_INVALID_ORDER_BY_COLUMN = 52,
        SE_ERR_CONSTANT_ORDER_BY_EXPR = 53,
        SE_ERR_INVALID_SECOND_ARG_FOR_CONVERT = 54,
        SE_ERR_INVALID_SECOND_ARG_FOR_CAST = 55,
        SE_ERR_INVALID_TYPE_PARAM_FOR_CAST_OR_CONVERT = 56,
        SE_ERR_INVALID_FIRST_ARG_FOR_TSADD = 57,
        SE_ERR_INVALID_FIRST_ARG_FOR_TSDIFF = 58,
        SE_ERR_INVALID_ARG_FOR_SOUNDEX = 59,
        SE_ERR_INVALID_SCALAR_FN_ARG_COUNT = 60,
        SE_ERR_INVALID_SCALAR_FN_NAME = 61,
        SE_ERR_INVALID_ARITH_TYPE = 62,
        SE_ERR_INVALID_BINARY_ARITH_TYPE = 63,
        SE_ERR_INVALID_VALUE_IN_VALUE_LIST = 64,
        SE_ERR_INVALID_VALUE_FOR_TOP = 65,
        SE_ERR_INVALID_VALUE_FOR_TOP_PERCENT = 66,
        SE_ERR_MISSING_GROUP_BY = 67,
        SE_ERR_MULTI_COLS_IN_AGGR_FN = 68,
        SE_ERR_MULTI_EXPR_IN_SUB_QUERY = 69,
        SE_ERR_NESTED_AGGR_FN_NOT_ALLOWED = 70,
        SE_ERR_NO_COL_NAME_SPECIFIED = 71,
        SE_ERR_NO_COL_NAME_SPECIFIED_RELATION_NAME_UNKNOWN = 72,
        SE_ERR_NO_MERGE_OPERATION_SPECIFIED = 73,
        SE_ERR_NON_GROUPING_COL = 74,
        SE_ERR_NON_UNIQUE_COL_REF = 75,
        SE_ERR_ORDER_BY_EXPR_NOT_IN_SEL_DIST = 76,
        SE_ERR_ORDER_BY_EXPR_NOT_IN_SEL_LIST = 77,
        SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE = 78,
        SE_ERR_GROUP_BY_POS_NUM_OUT_OF_RANGE = 79,
        SE_ERR_GROUP_BY_POS_NUM_WITH_STAR = 80,
        SE_ERR_ORDER_BY_IN_SUBQUERY_WITHOUT_TOP = 81,
        SE_ERR_ROW_CONSTRUCTOR_NOT_SUPPORTED = 82,
        SE_ERR_SET_FN_IN_IF_COND = 83,
        SE_ERR_SUB_QUERY_IN_IF_COND = 84,
        SE_ERR_TABLE_OR_COR_NAME_NOT_UNIQUE = 85,
        SE_ERR_CTE_NOT_UNIQUE_IN_WITH_CLAUSE = 86,
        SE_ERR_TABLE_REF_MATCHES_MULT_CTES = 87,
        SE_ERR_RECURSIVE_WITH_CLAUSE_NOT_SUPP = 88,
        SE_ERR_SEARCH_OR_CYCLE_WITHOUT_REC = 89,
        SE_ERR_DML_ON_CTE_NOT_SUPP = 90,
        SE_ERR_MAX_BINARY_LITERAL_LEN_EXCEEDED = 91,
        SE_ERR_MAX_CHAR_LITERAL_LEN_EXCEEDED = 92,
        SE_ERR_MAX_INDEX_SIZE_EXCEEDED = 93,
        SE_ERR_MAX_ROW_SIZE_EXCEEDED = 94,
        SE_ERR_MAX_STATEMENT_LEN_EXCEEDED = 95,
        SE_ERR_MAX_CATALOG_NAME_LEN_EXCEEDED = 96,
        SE_ERR_MAX_COLUMN_NAME_LEN_EXCEEDED = 97,
        SE_ERR_MAX_COLUMNS_IN_GROUP_BY_EXCEEDED = 98,
        SE_ERR_MAX_COLUMNS_IN_INDEX_EXCEEDED = 99,
        SE_ERR_MAX_COLUMNS_IN_ORDER_BY_EXCEEDED = 100,
        SE_ERR_MAX_COLUMNS_IN_SELECT_EXCEEDED = 101,
        SE_ERR_MAX_COLUMNS_IN_TABLE_EXCEEDED = 102,
        SE_ERR_MAX_CURSOR_NAME_LEN_EXCEEDED = 103,
        SE_ERR_MAX_IDENTIFIER_LEN_EXCEEDED = 104,
        SE_ERR_MAX_PROCEDURE_NAME_LEN_EXCEEDED = 105,
        SE_ERR_MAX_SCHEMA_NAME_LEN_EXCEEDED = 106,
        SE_ERR_MAX_TABLE_NAME_LEN_EXCEEDED = 107,
        SE_ERR_MAX_TABLES_IN_SELECT_EXCEEDED = 108,
        SE_ERR_MAX_USER_NAME_LEN_EXCEEDED = 109,
        SE_ERR_RESERVED_KEYWORD_USED = 110,
        SE_ERR_INVALID_SQL_TYPE_SPECIFIED = 111,
        SE_ERR_INVALID_NUM_COLUMNS_SET = 112,
        SE_ERR_DRIVER_READ_ONLY = 113,
        SE_ERR_DUPLICATE_INSERT_COLUMN = 114,
        SE_ERR_TOP_AND_LIMIT = 115,
        SE_ERR_COR_SPEC_NON_UNIQUE_COLUMNS = 116,
        SE_ERR_COR_SPEC_INVALID_NUM_COLUMNS = 117,
        SE_ERR_INVALID_SET_FN = 118,
        SE_ERR_CUSTOM_SET_FN_UNSUPP = 119,
        SE_ERR_ODD_NUM_HEXDIGITS = 120,
        SE_ERR_AS_CLAUSE_INVALID_NUM_COLUMNS = 121,
        SE_ERR_TABLE_VALUE_CONSTRUCTOR_ROWS_INCONSISTENT_CARDINALITY = 122,
        SE_ERR_TABLE_OR_VIEW_ALREADY_EXISTS = 123,
        SE_ERR_TABLE_OR_VIEW_NOT_FOUND = 124,
        SE_ERR_INDEX_ALREADY_EXISTS = 125,
        SE_ERR_INDEX_NOT_FOUND = 126,
        SE_ERR_COLUMN_NOT_FOUND = 127,
        SE_ERR_COLUMN_NOT_REFER_TO_UNPIVOT_OPERAND = 128,
        SE_ERR_MULTI_PART_COL_NOT_BOUND = 129,
        SE_ERR_REC_INVALID_COLUMNS = 130,
        SE_ERR_STORED_PROCEDURE_NOT_FOUND = 131,
        SE_ERR_DUPLICATE_PARAM_INDEX = 132,
        SE_ERR_INVALID_PARAM_INDEX = 133,
        SE_ERR_INVALID_RETURN_VALUE_INDEX = 134,
        SE_ERR_INVALID_NUM_PROCEDURE_PARAMS = 135,
        SE_ERR_INVALID_NUM_RESULT_SETS = 136,
        SE_ERR_INVALID_DEFAULT_PARAM = 137,
        SE_ERR_CANNOT_RETRIEVE_DEFAULT_PARAM = 138,
        SE_ERR_PARAM_HAS_NO_DEFAULT = 139,
        SE_ERR_TOP_PERCENT_CANT_GET_ROWCOUNT = 140,
        SE_ERR_CANT_PUSH_FIXED_IN_PARTS = 141,
        SE_ERR_PUSHED_PARAM_DATA_TOO_LARGE = 142,
        SE_ERR_INVALID_PUSHED_PARAM_CONVERSION = 143,
        SE_ERR_INVALID_DATAENGINE_PROP = 144,
        SE_ERR_CANNOT_CREATE_COLLATOR = 145,
        SE_ERR_INVALID_NUM_TYPE_PARAMS = 146,
        SE_ERR_CANNOT_QUERY_PARAMETER_VALUE_DURING_PASSDOWN = 147,
        SE_ERR_CANNOT_CREATE_TABLE = 148,
        SE_ERR_INVALID_SQL_TYPE = 149,
        SE_ERR_INVALID_OUTPUT_PARAM = 150,
        SE_ERR_CATALOG_NOT_SUPPORTED = 151,
        SE_ERR_SCHEMA_NOT_SUPPORTED = 152,
        SE_ERR_CREATE_INDEX_NOT_SUPPORTED = 153,
        SE_ERR_CREATE_TABLE_NOT_SUPPORTED = 154,
        SE_ERR_DROP_INDEX_NOT_SUPPORTED = 155,
        SE_ERR_DROP_TABLE_NOT_SUPPORTED = 156,
        SE_ERR_TABLE_CONSTRAINTS_NOT_SUPPORTED = 157,
        SE_ERR_OPT_FEAT_NOT_IMPL = 158,
        SE_ERR_REC_DELETE_NOT_SUPPORTED = 159,
        SE_ERR_REC_UPDATE_NOT_SUPPORTED = 160,
        SE_ERR_REC_SINGLE_VALUE_INSERT_NOT_SUPPORTED = 161,
        SE_ERR_REC_MULTI_VALUE_INSERT_NOT_SUPPORTED = 162,
        SE_ERR_REC_INSERT_SELECT_NOT_SUPPORTED = 163,
        SE_ERR_UPSERT_VALUE_EXPR_REFERENCES_TABLE = 164,
        SE_ERR_HASHMAP_FILE_CORRUPTED = 165,
        SE_ERR_INVALID_ALLOCATION_HANDLE = 166,
        SE_ERR_HASHAGG_INSUFFICIENT_MEMORY = 167,
        SE_ERR_RANGE_OVERFLOW = 168,
        SE_ERR_INVALID_VALUE = 169,
        SE_ERR_EMPTY_NAME = 170,
        SE_ERR_MIN = SE_ERR_INVALID_NUM_PARAMS,
        SE_ERR_MAX = SE_ERR_EMPTY_NAME
    };

    /// Key of SEInvalidParseTreeException: "InvalidParseTree".
    extern const Support::talvo_wstring SE_EK_INVALID_PT;

    /// Key of SELogicErrorException: "LogicError".
    extern const Support::talvo_wstring SE_EK_LOGIC_ERROR;

    /// One row of the error table. Constant data, so it is whole before any code of the library
    /// runs, static initialisers of other files included.
    struct SESqlErrorRec
    {
        SESqlErrorType m_sqlErrType;
        Support::DiagState m_diagState;
        const wchar_t* m_msgKey;
    };

    /// One occurrence of an error of the table: its row, and the row and column it names.
    class SESqlError
    {
    public:
        /// Names no row and no column (both -1). A code outside the table fails an assertion.
        explicit SESqlError(SESqlErrorType in_type);

        /// 1-based column; the numbers are kept as given.
        SESqlError(SESqlErrorType in_type, talvo_int64 in_rowNumber, talvo_int32 in_colNumber);

        Support::DiagState GetDiagState() const { return m_errorRec->m_diagState; }

        const Support::talvo_wstring& GetMsgKey() const;

        talvo_int64 GetRowNumber() const { return m_rowNumber; }

        talvo_int32 GetColNumber() const { return m_colNumber; }

    private:
        // Row i holds type i.
        static const SESqlErrorRec s_errorTable[SE_ERR_MAX + 1];

        static const SESqlErrorRec& GetErrorRec(SESqlErrorType in_sqlErrType);

        // Never null.
        const SESqlErrorRec* m_errorRec;
        talvo_int64 m_rowNumber;
        talvo_int32 m_colNumber;
    };

    /// Base of the engine's own exceptions (component SQL_ENGINE_ERROR unless a diagnostic says
    /// otherwise).
    class SESqlEngineException : public Support::ErrorException
    {
    public:
        SESqlEngineException(Support::DiagState in_diagState, const Support::talvo_wstring& in_messageKey,
                             talvo_int64 in_rowNumber, talvo_int32 in_columnNumber);

        SESqlEngineException(Support::DiagState in_diagState, const Support::talvo_wstring& in_messageKey,
                             const std::vector<Support::talvo_wstring>& in_params,
                             talvo_int64 in_rowNumber = Support::NO_ROW_NUMBER,
                             talvo_int32 in_columnNumber = Support::NO_COLUMN_NUMBER);

        /// The diagnostic keeps its own component.
        SESqlEngineException(Support::DiagState in_diagState, const Support::LocalizableDiagnostic& in_diagnostic,
                             talvo_int64 in_rowNumber, talvo_int32 in_columnNumber);

        /// A general error reported under a SQLSTATE of its own (the 54000 class of limits).
        SESqlEngineException(const Support::SQLState& in_customState,
                             const Support::talvo_wstring& in_messageKey,
                             const std::vector<Support::talvo_wstring>& in_params);
    };

    /// The exception being handled, for a boundary of the engine to pass on: a failed internal
    /// check (any exception outside the system's family but an allocation failure) becomes the
    /// engine's "InternalError" (HY000) with the check's text; anything else stays as it is. Call
    /// only from inside a catch handler.
    Support::ErrorException SECurrentError();

    /// An SQL error of the engine's error table, with the row's state and key and the error's
    /// row and column.
    class SESqlErrorException : public SESqlEngineException
    {
    public:
        /// Without message parameters.
        explicit SESqlErrorException(const SESqlError& in_error);

        /// One parameter per placeholder of the row's message.
        SESqlErrorException(const SESqlError& in_error, const std::vector<Support::talvo_wstring>& in_params);
    };

    /// A bad argument (key "InvalidArgument" of component SQL_ENGINE_ERROR; parameters: source
    /// file and line). A support-library exception: a handler for SESqlEngineException does not
    /// catch it.
    class SEInvalidArgumentException : public Support::InvalidArgumentException
    {
    public:
        explicit SEInvalidArgumentException(const std::vector<Support::talvo_wstring>& in_params);
    };

    /// An operation the object does not support (key "InvalidOperation" of the support library,
    /// component SUPPORT_ERROR; parameters: operation, source file and line). A support-library
    /// exception: a handler for SESqlEngineException does not catch it.
    class SEInvalidOperationException : public Support::InvalidOperationException
    {
    public:
        explicit SEInvalidOperationException(const std::vector<Support::talvo_wstring>& in_params);
    };

    /// A parse tree of a shape its reader does not expect (key "InvalidParseTree"; parameters:
    /// source file and line).
    class SEInvalidParseTreeException : public SESqlEngineException
    {
    public:
        explicit SEInvalidParseTreeException(const std::vector<Support::talvo_wstring>& in_params);
    };

    /// A broken internal rule (key "LogicError"; parameters: source file and line).
    class SELogicErrorException : public SESqlEngineException
    {
    public:
        explicit SELogicErrorException(const std::vector<Support::talvo_wstring>& in_params);
    };

    /// Raises SE_ERR_INVALID_SQL_TYPE naming the type as the SQL-type utilities singleton spells
    /// it, then the source file and line.
    [[noreturn]] void SEThrowInvalidSqlType(talvo_int16 in_sqlType, const char* in_file, int in_line);

    /// Refuses a construct the engine does not run: SE_ERR_OPT_FEAT_NOT_IMPL (HYC00) with the
    /// construct's name ("EXCEPT", "CREATE VIEW") as its one parameter.
    [[noreturn]] void SEThrowNotSupported(const char* in_construct);

    /// A value that does not fit the type it is converted to: 22003, key "NumericValOutOfRange"
    /// with the names of the value's type and of the target type as parameters.
    [[noreturn]] void SEThrowOutOfTypeRange(const Support::SqlTypeMetadata& in_source,
                                            const Support::SqlTypeMetadata& in_target);

    /// Whether an error is a conversion's "value out of range", which names neither type.
    bool SEIsConversionOutOfRange(const Support::ErrorException& in_error);

    /// The source file and line as message parameters.
    std::vector<Support::talvo_wstring> SEFileAndLine(const char* in_file, int in_line);

    /// The operation, source file and line as message parameters.
    std::vector<Support::talvo_wstring> SEOperationFileAndLine(const char* in_operation, const char* in_file,
                                                               int in_line);
}
}

#define SE_THROW_INVALID_ARG() \
    TALVO_THROW(::Talvo::SQLEngine::SEInvalidArgumentException(::Talvo::SQLEngine::SEFileAndLine(__FILE__, __LINE__)))
#define SE_THROW_LOGIC_ERROR() \
    TALVO_THROW(::Talvo::SQLEngine::SELogicErrorException(::Talvo::SQLEngine::SEFileAndLine(__FILE__, __LINE__)))
#define SE_THROW_INVALID_PT()                                                        \
    TALVO_THROW(::Talvo::SQLEngine::SEInvalidParseTreeException(                     \
        ::Talvo::SQLEngine::SEFileAndLine(__FILE__, __LINE__)))
#define SE_THROW_INVALID_OPR(operation)                            \
    TALVO_THROW(::Talvo::SQLEngine::SEInvalidOperationException( \
        ::Talvo::SQLEngine::SEOperationFileAndLine((operation), __FILE__, __LINE__)))
