#pragma once
// The SQL engine's exceptions: programming errors (invalid argument, invalid operation) and the
// SQL errors of the engine's error table, all of component SQL_ENGINE_ERROR.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    /// Codes of the engine's error table; each fixes a diagnostic state and a message key.
    enum SESqlErrorType : talvo_int32
    {
        SE_ERR_INVALID_NUM_INSERT_VALUES = 6,
        SE_ERR_COMP_BIN_TYPES_NOT_SUPPORTED = 19,
        SE_ERR_INCOMP_COLLS = 21,
        SE_ERR_LIKE_PRED_NEEDS_CHAR_TYPE = 23,
        SE_ERR_LOB_IN_GROUP_BY_OR_ORDER_BY = 25,
        SE_ERR_AGGR_FN_ALIAS_IN_PIVOT = 30,
        SE_ERR_AGGR_FN_AND_SQ_IN_GROUP_BY = 31,
        SE_ERR_AGGR_FN_IN_ON = 32,
        SE_ERR_AGGR_FN_IN_WHERE = 33,
        SE_ERR_AGGR_FN_NOT_IN_SELLIST_HAVING = 34,
        SE_ERR_DUPLICATED_COL_NAME = 35,
        SE_ERR_DYN_PARAM_NOT_ALLOWED = 37,
        SE_ERR_INCOMP_BINARY_OPERAND_TYPES = 40,
        SE_ERR_INCOMP_EXCEPT_COL_TYPES = 42,
        SE_ERR_INCOMP_INTERSECT_COL_TYPES = 43,
        SE_ERR_INCOMP_COL_TYPE_FOR_SET = 44,
        SE_ERR_INVALID_ORDER_BY_EXPR = 51,
        SE_ERR_INVALID_ORDER_BY_COLUMN = 52,
        SE_ERR_MULTI_COLS_IN_AGGR_FN = 68,
        SE_ERR_MULTI_EXPR_IN_SUB_QUERY = 69,
        SE_ERR_NON_GROUPING_COL = 74,
        SE_ERR_NON_UNIQUE_COL_REF = 75,
        SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE = 78,
        SE_ERR_CTE_NOT_UNIQUE_IN_WITH_CLAUSE = 86,
        SE_ERR_TABLE_REF_MATCHES_MULT_CTES = 87,
        SE_ERR_MAX_CHAR_LITERAL_LEN_EXCEEDED = 92,
        SE_ERR_MAX_STATEMENT_LEN_EXCEEDED = 95,
        SE_ERR_MAX_CATALOG_NAME_LEN_EXCEEDED = 96,
        SE_ERR_MAX_COLUMN_NAME_LEN_EXCEEDED = 97,
        SE_ERR_MAX_COLUMNS_IN_GROUP_BY_EXCEEDED = 98,
        SE_ERR_MAX_COLUMNS_IN_ORDER_BY_EXCEEDED = 100,
        SE_ERR_MAX_COLUMNS_IN_SELECT_EXCEEDED = 101,
        SE_ERR_MAX_IDENTIFIER_LEN_EXCEEDED = 104,
        SE_ERR_MAX_PROCEDURE_NAME_LEN_EXCEEDED = 105,
        SE_ERR_MAX_SCHEMA_NAME_LEN_EXCEEDED = 106,
        SE_ERR_MAX_TABLE_NAME_LEN_EXCEEDED = 107,
        SE_ERR_MAX_TABLES_IN_SELECT_EXCEEDED = 108,
        SE_ERR_RESERVED_KEYWORD_USED = 110,
        SE_ERR_INVALID_SQL_TYPE_SPECIFIED = 111,
        SE_ERR_INVALID_NUM_COLUMNS_SET = 112,
        SE_ERR_DRIVER_READ_ONLY = 113,
        SE_ERR_COR_SPEC_NON_UNIQUE_COLUMNS = 116,
        SE_ERR_COR_SPEC_INVALID_NUM_COLUMNS = 117,
        SE_ERR_COLUMN_NOT_FOUND = 127,
        SE_ERR_INVALID_DATAENGINE_PROP = 144,
        SE_ERR_INVALID_NUM_TYPE_PARAMS = 146,
        SE_ERR_INVALID_SQL_TYPE = 149,
        SE_ERR_CATALOG_NOT_SUPPORTED = 151,
        SE_ERR_SCHEMA_NOT_SUPPORTED = 152,
        SE_ERR_OPT_FEAT_NOT_IMPL = 158,
        SE_ERR_REC_DELETE_NOT_SUPPORTED = 159,
        SE_ERR_REC_UPDATE_NOT_SUPPORTED = 160,
        SE_ERR_REC_SINGLE_VALUE_INSERT_NOT_SUPPORTED = 161,
        SE_ERR_REC_MULTI_VALUE_INSERT_NOT_SUPPORTED = 162,
        SE_ERR_REC_INSERT_SELECT_NOT_SUPPORTED = 163
    };

    /// Key of SEInvalidParseTreeException: "InvalidParseTree".
    extern const Support::talvo_wstring SE_EK_INVALID_PT;

    /// Key of SELogicErrorException: "LogicError".
    extern const Support::talvo_wstring SE_EK_LOGIC_ERROR;

    /// The diagnostic state and message key of one error code.
    class SESqlError
    {
    public:
        /// Looks the code up; a code outside the table fails an assertion.
        explicit SESqlError(SESqlErrorType in_type);

        Support::DiagState GetDiagState() const { return m_diagState; }
        const wchar_t* GetMessageKey() const { return m_messageKey; }

    private:
        Support::DiagState m_diagState;
        const wchar_t* m_messageKey;
    };

    /// Base of the engine's exceptions.
    class SESqlEngineException : public Support::ErrorException
    {
    public:
        SESqlEngineException(Support::DiagState in_diagState, const Support::talvo_wstring& in_messageKey,
                             talvo_int64 in_rowNumber, talvo_int32 in_columnNumber);

        SESqlEngineException(Support::DiagState in_diagState, const Support::talvo_wstring& in_messageKey,
                             const std::vector<Support::talvo_wstring>& in_params,
                             talvo_int64 in_rowNumber = Support::NO_ROW_NUMBER,
                             talvo_int32 in_columnNumber = Support::NO_COLUMN_NUMBER);
    };

    /// An SQL error of the engine's error table.
    class SESqlErrorException : public SESqlEngineException
    {
    public:
        /// Without message parameters.
        explicit SESqlErrorException(const SESqlError& in_error);

        SESqlErrorException(const SESqlError& in_error, const std::vector<Support::talvo_wstring>& in_params);
    };

    /// A bad argument (key "InvalidArgument"; parameters: source file and line).
    class SEInvalidArgumentException : public SESqlEngineException
    {
    public:
        explicit SEInvalidArgumentException(const std::vector<Support::talvo_wstring>& in_params);
    };

    /// An operation the object does not support (key "InvalidOperation"; parameters: operation,
    /// source file and line).
    class SEInvalidOperationException : public SESqlEngineException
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
