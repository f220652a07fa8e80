#include "SQLEngine/Core/SESqlEngineException.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    struct ErrorRow
    {
        SESqlErrorType type;
        Support::DiagState state;
        const wchar_t* key;
    };

    // Ordered by code.
    constexpr ErrorRow ERROR_TABLE[] = {
        {SE_ERR_INVALID_NUM_INSERT_VALUES, Support::DIAG_INSERT_VAL_LIST_MISMATCH, L"InvalidNumberInsertValues"},
        {SE_ERR_COMP_BIN_TYPES_NOT_SUPPORTED, Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, L"CompareBinaryTypesNotSupported"},
        {SE_ERR_INCOMP_COLLS, Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, L"IncompatibleCollations"},
        {SE_ERR_LIKE_PRED_NEEDS_CHAR_TYPE, Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, L"LikePredicateRequiresCharTypes"},
        {SE_ERR_LOB_IN_GROUP_BY_OR_ORDER_BY, Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, L"LOBInOrderByOrGroupBy"},
        {SE_ERR_AGGR_FN_ALIAS_IN_PIVOT, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"AggrFunctionAliasInPivot"},
        {SE_ERR_AGGR_FN_AND_SQ_IN_GROUP_BY, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"AggrFnAndSubQueryInGroupBy"},
        {SE_ERR_AGGR_FN_IN_ON, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"AggrFunctionInOn"},
        {SE_ERR_AGGR_FN_IN_WHERE, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"AggrFunctionInWhere"},
        {SE_ERR_AGGR_FN_NOT_IN_SELLIST_HAVING, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"AggrFunctionNotInSelListOrHaving"},
        {SE_ERR_DUPLICATED_COL_NAME, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"DuplicatedColumnName"},
        {SE_ERR_DYN_PARAM_NOT_ALLOWED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"DynParamNotAllowed"},
        {SE_ERR_INCOMP_BINARY_OPERAND_TYPES, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"IncompatibleBinaryOperandTypes"},
        {SE_ERR_INCOMP_EXCEPT_COL_TYPES, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"IncompatibleExceptColumnTypes"},
        {SE_ERR_INCOMP_INTERSECT_COL_TYPES, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"IncompatibleIntersectColumnTypes"},
        {SE_ERR_INCOMP_COL_TYPE_FOR_SET, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"IncompatibleSetColumnTypes"},
        {SE_ERR_INVALID_ORDER_BY_EXPR, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidOrderByExpression"},
        {SE_ERR_INVALID_ORDER_BY_COLUMN, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidOrderByColumn"},
        {SE_ERR_MULTI_COLS_IN_AGGR_FN, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MultiColumnsInAggrFn"},
        {SE_ERR_MULTI_EXPR_IN_SUB_QUERY, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MultiExprsInSubQuery"},
        {SE_ERR_NON_GROUPING_COL, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"NonGroupingColInSelList"},
        {SE_ERR_NON_UNIQUE_COL_REF, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"NonUniqueColRef"},
        {SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"OrderByPositionNumberOutOfRange"},
        {SE_ERR_CTE_NOT_UNIQUE_IN_WITH_CLAUSE, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"CteNameNotUniqueWithinWithClause"},
        {SE_ERR_TABLE_REF_MATCHES_MULT_CTES, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"TableRefMatchesMultipleCtes"},
        {SE_ERR_MAX_CHAR_LITERAL_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxCharLiteralLenExceeded"},
        {SE_ERR_MAX_STATEMENT_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxStatementLenExceeded"},
        {SE_ERR_MAX_CATALOG_NAME_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxCatalogNameLenExceeded"},
        {SE_ERR_MAX_COLUMN_NAME_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxColumnNameLenExceeded"},
        {SE_ERR_MAX_COLUMNS_IN_GROUP_BY_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxColumnsInGroupByExceeded"},
        {SE_ERR_MAX_COLUMNS_IN_ORDER_BY_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxColumnsInOrderByExceeded"},
        {SE_ERR_MAX_COLUMNS_IN_SELECT_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxColumnsInSelectExceeded"},
        {SE_ERR_MAX_IDENTIFIER_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxIdentifierLenExceeded"},
        {SE_ERR_MAX_PROCEDURE_NAME_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxProcedureNameLenExceeded"},
        {SE_ERR_MAX_SCHEMA_NAME_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxSchemaNameLenExceeded"},
        {SE_ERR_MAX_TABLE_NAME_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxTableNameLenExceeded"},
        {SE_ERR_MAX_TABLES_IN_SELECT_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxTablesInSelectExceeded"},
        {SE_ERR_RESERVED_KEYWORD_USED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"ReservedKeywordUsed"},
        {SE_ERR_INVALID_SQL_TYPE_SPECIFIED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidSqlDataTypeSpecified"},
        {SE_ERR_INVALID_NUM_COLUMNS_SET, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidNumberColumnsSet"},
        {SE_ERR_DRIVER_READ_ONLY, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidOpDriverReadOnly"},
        {SE_ERR_COR_SPEC_NON_UNIQUE_COLUMNS, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"CorrelationSpecNonUniqueColumns"},
        {SE_ERR_COR_SPEC_INVALID_NUM_COLUMNS, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"CorrelationSpecInvalidNumColumns"},
        {SE_ERR_COLUMN_NOT_FOUND, Support::DIAG_COLUMN_NOT_FOUND, L"ColumnNotFound"},
        {SE_ERR_INVALID_DATAENGINE_PROP, Support::DIAG_GENERAL_ERROR, L"InvalidDataEngineProp"},
        {SE_ERR_INVALID_NUM_TYPE_PARAMS, Support::DIAG_GENERAL_ERROR, L"InvalidNumberTypeParameters"},
        {SE_ERR_INVALID_SQL_TYPE, Support::DIAG_INVALID_SQL_DATA_TYPE, L"InvalidSqlDataType"},
        {SE_ERR_CATALOG_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"CatalogNotSupported"},
        {SE_ERR_SCHEMA_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"SchemaNotSupported"},
        {SE_ERR_OPT_FEAT_NOT_IMPL, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"FeatureNotSupported"},
        {SE_ERR_REC_DELETE_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"RECDeleteNotSupported"},
        {SE_ERR_REC_UPDATE_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"RECUpdateNotSupported"},
        {SE_ERR_REC_SINGLE_VALUE_INSERT_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"RECSingleValueInsertNotSupported"},
        {SE_ERR_REC_MULTI_VALUE_INSERT_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"RECMultipleValueInsertNotSupported"},
        {SE_ERR_REC_INSERT_SELECT_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"RECInsertSelectNotSupported"},
    };

    constexpr bool ErrorTableInOrder()
    {
        for (size_t i = 1; i < sizeof(ERROR_TABLE) / sizeof(ERROR_TABLE[0]); ++i)
        {
            if (ERROR_TABLE[i - 1].type >= ERROR_TABLE[i].type)
            {
                return false;
            }
        }
        return true;
    }
    static_assert(ErrorTableInOrder(), "error rows ordered by code, each once");

    // Only the file's base name: build folders differ between machines.
    talvo_wstring BaseName(const char* in_file)
    {
        const char* slash = std::strrchr(in_file, '/');
        return talvo_wstring((nullptr == slash) ? in_file : slash + 1);
    }
}

const talvo_wstring SE_EK_INVALID_PT(L"InvalidParseTree");
const talvo_wstring SE_EK_LOGIC_ERROR(L"LogicError");

SESqlError::SESqlError(SESqlErrorType in_type)
{
    for (const ErrorRow& row : ERROR_TABLE)
    {
        if (row.type == in_type)
        {
            m_diagState = row.state;
            m_messageKey = row.key;
            return;
        }
    }
    TALVO_ASSERT_MSG(false, "Unknown SQL engine error %d", static_cast<int>(in_type));
    m_diagState = Support::DIAG_GENERAL_ERROR;
    m_messageKey = L"";
}

SESqlEngineException::SESqlEngineException(Support::DiagState in_diagState, const talvo_wstring& in_messageKey,
                                           talvo_int64 in_rowNumber, talvo_int32 in_columnNumber)
    : Support::ErrorException(in_diagState, Support::SQL_ENGINE_ERROR, in_messageKey, in_rowNumber, in_columnNumber)
{
}

SESqlEngineException::SESqlEngineException(Support::DiagState in_diagState, const talvo_wstring& in_messageKey,
                                           const std::vector<talvo_wstring>& in_params, talvo_int64 in_rowNumber,
                                           talvo_int32 in_columnNumber)
    : Support::ErrorException(in_diagState, Support::SQL_ENGINE_ERROR, in_messageKey, in_params, in_rowNumber,
                              in_columnNumber)
{
}

SESqlErrorException::SESqlErrorException(const SESqlError& in_error)
    : SESqlEngineException(in_error.GetDiagState(), talvo_wstring(in_error.GetMessageKey()), Support::NO_ROW_NUMBER,
                           Support::NO_COLUMN_NUMBER)
{
}

SESqlErrorException::SESqlErrorException(const SESqlError& in_error, const std::vector<talvo_wstring>& in_params)
    : SESqlEngineException(in_error.GetDiagState(), talvo_wstring(in_error.GetMessageKey()), in_params)
{
}

SEInvalidArgumentException::SEInvalidArgumentException(const std::vector<talvo_wstring>& in_params)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, Support::QV_EK_INVALID_ARG, in_params)
{
}

SEInvalidOperationException::SEInvalidOperationException(const std::vector<talvo_wstring>& in_params)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, Support::QV_EK_INVALID_OPR, in_params)
{
}

SEInvalidParseTreeException::SEInvalidParseTreeException(const std::vector<talvo_wstring>& in_params)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, SE_EK_INVALID_PT, in_params)
{
}

SELogicErrorException::SELogicErrorException(const std::vector<talvo_wstring>& in_params)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, SE_EK_LOGIC_ERROR, in_params)
{
}

void SEThrowInvalidSqlType(talvo_int16 in_sqlType, const char* in_file, int in_line)
{
    std::vector<talvo_wstring> params = SEFileAndLine(in_file, in_line);
    params.insert(params.begin(), Support::SqlDataTypeUtilitiesSingleton::GetInstance()->GetStringForSqlType(in_sqlType));
    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE), params));
}

std::vector<talvo_wstring> SEFileAndLine(const char* in_file, int in_line)
{
    return {BaseName(in_file), talvo_wstring(std::to_string(in_line).c_str())};
}

std::vector<talvo_wstring> SEOperationFileAndLine(const char* in_operation, const char* in_file, int in_line)
{
    return {talvo_wstring(in_operation), BaseName(in_file), talvo_wstring(std::to_string(in_line).c_str())};
}
}
}
