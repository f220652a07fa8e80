/*
 * Builds the engine's exceptions and supplies their SQL states and message keys. An error type is
 * an index into a constant table; SESqlError keeps a pointer to its row together with a position,
 * and SESqlErrorException unpacks both into the state, key, row and column its base class takes.
 * Other constructors get state and key straight from the caller. Free functions throw ready-made
 * errors, recognise an out-of-range conversion and convert the exception in flight. Errors can be
 * raised while static objects are still being built, so the constructors here read constant arrays
 * or strings made on first use.
 */
#include "SQLEngine/Core/SESqlEngineException.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

// Constant data: whole before any static initialiser runs, so errors raised at load find it.
constexpr SESqlErrorRec SESqlError::s_errorTable[] = {
    {SE_ERR_INVALID_NUM_PARAMS, Support::DIAG_WRONG_COUNT_FIELD, L"InvalidNumberParameters"},
    {SE_ERR_RESTRICTED_DATA_TYPE_VIOLATION, Support::DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, L"RestrictedDataTypeViolation"},
    {SE_ERR_CONVERT_CONV_NOT_SUPPORTED, Support::DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, L"ConvertConversionNotSupported"},
    {SE_ERR_CAST_CONV_NOT_SUPPORTED, Support::DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, L"CastConversionNotSupported"},
    {SE_ERR_CAST_FORMAT_NOT_SUPPORTED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"CastFormatNotSupported"},
    {SE_ERR_INVALID_VALUE_SUBQUERY, Support::DIAG_CARDINALITY_VIOLATION, L"InvalidValueSubQuery"},
    {SE_ERR_INVALID_NUM_INSERT_VALUES, Support::DIAG_INSERT_VAL_LIST_MISMATCH, L"InvalidNumberInsertValues"},
    {SE_ERR_RIGHT_DATA_TRUNCATION, Support::DIAG_STR_RIGHT_TRUNC_ERR, L"RightDataTruncation"},
    {SE_ERR_MAX_PRECISION_EXCEEDED, Support::DIAG_NUMERIC_VAL_OUT_OF_RANGE, L"MaxPrecisionExceeded"},
    {SE_ERR_SCALAR_FN_DOMAIN_ERROR, Support::DIAG_NUMERIC_VAL_OUT_OF_RANGE, L"ScalarFnDomainError"},
    {SE_ERR_SCALAR_FN_RANGE_ERROR, Support::DIAG_NUMERIC_VAL_OUT_OF_RANGE, L"ScalarFnRangeError"},
    {SE_ERR_SCALAR_FN_YEAR_RANGE_ERROR, Support::DIAG_NUMERIC_VAL_OUT_OF_RANGE, L"ScalarFnYearRangeError"},
    {SE_ERR_NEGATE_MIN_SIGNED_INTEGER_ERROR, Support::DIAG_NUMERIC_VAL_OUT_OF_RANGE, L"NegateMinSignedIntegerError"},
    {SE_ERR_ARITHMETIC_OVERFLOW_ERROR, Support::DIAG_NUMERIC_VAL_OUT_OF_RANGE, L"ArithmeticOverflowError"},
    {SE_ERR_DIVISION_BY_ZERO, Support::DIAG_DIVISION_BY_ZERO, L"DivisionByZero"},
    {SE_ERR_VUZIRORI_NEXT, Support::DIAG_GENERAL_ERROR, L"VuziroriNextError"},
    {SE_ERR_LEADING_PRECISION_EXCEEDED, Support::DIAG_INTERVAL_FIELD_OVERFLOW, L"LeadingPrecisionExceeded"},
    {SE_ERR_LEADING_PRECISION_RANGE_ERROR, Support::DIAG_INTERVAL_FIELD_OVERFLOW, L"LeadingPrecisionRangeError"},
    {SE_ERR_FRACTIONAL_PRECISION_RANGE_ERROR, Support::DIAG_INTERVAL_FIELD_OVERFLOW, L"FractionalPrecisionRangeError"},
    {SE_ERR_COMP_BIN_TYPES_NOT_SUPPORTED, Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, L"CompareBinaryTypesNotSupported"},
    {SE_ERR_INCOMP_ARG_TYPE_FOR_SCALAR_FN, Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, L"IncompatibleArgTypeForScalarFn"},
    {SE_ERR_INCOMP_COLLS, Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, L"IncompatibleCollations"},
    {SE_ERR_INCOMP_TYPE_IN_PREDICATE, Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, L"IncompatibleTypeInPredicate"},
    {SE_ERR_LIKE_PRED_NEEDS_CHAR_TYPE, Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, L"LikePredicateRequiresCharTypes"},
    {SE_ERR_INCOMP_TYPE_FOR_INSERT, Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, L"IncompatibleInsertType"},
    {SE_ERR_LOB_IN_GROUP_BY_OR_ORDER_BY, Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, L"LOBInOrderByOrGroupBy"},
    {SE_ERR_SCALAR_FN_LITERAL_ERROR, Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, L"ScalarFnLiteralConvError"},
    {SE_ERR_SCALAR_FN_INTEGER_LITERAL_ERROR, Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, L"ScalarFnIntegerLiteralConvError"},
    {SE_ERR_INVALID_ESC_CHAR, Support::DIAG_INVALID_ESC_CHAR, L"InvalidEscapeChar"},
    {SE_ERR_INVALID_ESC_SQNCE, Support::DIAG_INVALID_ESC_SQNCE, L"InvalidEscapeSequence"},
    {SE_ERR_AGGR_FN_ALIAS_IN_PIVOT, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"AggrFunctionAliasInPivot"},
    {SE_ERR_AGGR_FN_AND_SQ_IN_GROUP_BY, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"AggrFnAndSubQueryInGroupBy"},
    {SE_ERR_AGGR_FN_IN_ON, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"AggrFunctionInOn"},
    {SE_ERR_AGGR_FN_IN_WHERE, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"AggrFunctionInWhere"},
    {SE_ERR_AGGR_FN_NOT_IN_SELLIST_HAVING, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"AggrFunctionNotInSelListOrHaving"},
    {SE_ERR_DUPLICATED_COL_NAME, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"DuplicatedColumnName"},
    {SE_ERR_DUPLICATED_UPDATE_COL_NAME, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"DuplicatedUpdateColumnName"},
    {SE_ERR_DYN_PARAM_NOT_ALLOWED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"DynParamNotAllowed"},
    {SE_ERR_EXPR_IN_GROUP_BY_NOT_ROW_BASED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"ExprInGroupByNotRowBased"},
    {SE_ERR_IF_COND_IN_NON_SELECT_LIST, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"IfCondInNonSelectList"},
    {SE_ERR_INCOMP_BINARY_OPERAND_TYPES, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"IncompatibleBinaryOperandTypes"},
    {SE_ERR_INCOMP_UNION_COL_TYPES, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"IncompatibleUnionColumnTypes"},
    {SE_ERR_INCOMP_EXCEPT_COL_TYPES, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"IncompatibleExceptColumnTypes"},
    {SE_ERR_INCOMP_INTERSECT_COL_TYPES, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"IncompatibleIntersectColumnTypes"},
    {SE_ERR_INCOMP_COL_TYPE_FOR_SET, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"IncompatibleSetColumnTypes"},
    {SE_ERR_INCOMP_CASE_RESULT_TYPES, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"IncompatibleCaseResultTypes"},
    {SE_ERR_INCOMP_COLUMN_TYPES, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"IncompatibleColumnTypes"},
    {SE_ERR_INVALID_COLLATION_NAME, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidCollationName"},
    {SE_ERR_INVALID_COL_PREFIX, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidColumnPrefix"},
    {SE_ERR_INVALID_EXTRACT_TYPE, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidExtractType"},
    {SE_ERR_INVALID_OPERAND_TYPE_FOR_SET_FN, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidOperandTypeForSetFn"},
    {SE_ERR_INVALID_ORDER_BY_EXPR, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidOrderByExpression"},
    {SE_ERR_INVALID_ORDER_BY_COLUMN, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidOrderByColumn"},
    {SE_ERR_CONSTANT_ORDER_BY_EXPR, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"ConstantOrderByExpression"},
    {SE_ERR_INVALID_SECOND_ARG_FOR_CONVERT, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidSecondArgForConvertFn"},
    {SE_ERR_INVALID_SECOND_ARG_FOR_CAST, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidSecondArgForCastFn"},
    {SE_ERR_INVALID_TYPE_PARAM_FOR_CAST_OR_CONVERT, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidTypeParamForCastOrConvert"},
    {SE_ERR_INVALID_FIRST_ARG_FOR_TSADD, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidFirstArgForTSAddFn"},
    {SE_ERR_INVALID_FIRST_ARG_FOR_TSDIFF, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidFirstArgForTSDiffFn"},
    {SE_ERR_INVALID_ARG_FOR_SOUNDEX, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidArgForSoundExFn"},
    {SE_ERR_INVALID_SCALAR_FN_ARG_COUNT, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidScalarFnArgCount"},
    {SE_ERR_INVALID_SCALAR_FN_NAME, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidScalarFnName"},
    {SE_ERR_INVALID_ARITH_TYPE, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidArithmeticOperandType"},
    {SE_ERR_INVALID_BINARY_ARITH_TYPE, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidBinaryArithmeticOperandType"},
    {SE_ERR_INVALID_VALUE_IN_VALUE_LIST, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidValueInValueList"},
    {SE_ERR_INVALID_VALUE_FOR_TOP, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidValueForTopN"},
    {SE_ERR_INVALID_VALUE_FOR_TOP_PERCENT, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidValueForTopPercent"},
    {SE_ERR_MISSING_GROUP_BY, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MissingGroupBy"},
    {SE_ERR_MULTI_COLS_IN_AGGR_FN, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MultiColumnsInAggrFn"},
    {SE_ERR_MULTI_EXPR_IN_SUB_QUERY, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MultiExprsInSubQuery"},
    {SE_ERR_NESTED_AGGR_FN_NOT_ALLOWED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"NestedAggrFunctionNotAllowed"},
    {SE_ERR_NO_COL_NAME_SPECIFIED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"NoColumnNameSpecified"},
    {SE_ERR_NO_COL_NAME_SPECIFIED_RELATION_NAME_UNKNOWN, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"NoColumnNameSpecifiedRelationNameUnknown"},
    {SE_ERR_NO_MERGE_OPERATION_SPECIFIED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"NoMergeOperationSpecified"},
    {SE_ERR_NON_GROUPING_COL, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"NonGroupingColInSelList"},
    {SE_ERR_NON_UNIQUE_COL_REF, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"NonUniqueColRef"},
    {SE_ERR_ORDER_BY_EXPR_NOT_IN_SEL_DIST, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"OrderByExprNotInSelectDistinct"},
    {SE_ERR_ORDER_BY_EXPR_NOT_IN_SEL_LIST, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"OrderByExprNotInSelectList"},
    {SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"OrderByPositionNumberOutOfRange"},
    {SE_ERR_GROUP_BY_POS_NUM_OUT_OF_RANGE, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"GroupByPositionNumberOutOfRange"},
    {SE_ERR_GROUP_BY_POS_NUM_WITH_STAR, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"GroupByPositionNumberWithStar"},
    {SE_ERR_ORDER_BY_IN_SUBQUERY_WITHOUT_TOP, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"OrderByInSubQueryWithoutTop"},
    {SE_ERR_ROW_CONSTRUCTOR_NOT_SUPPORTED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"RowConstructorNotSupported"},
    {SE_ERR_SET_FN_IN_IF_COND, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"SetFnInIFCond"},
    {SE_ERR_SUB_QUERY_IN_IF_COND, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"SubQueryInIFCond"},
    {SE_ERR_TABLE_OR_COR_NAME_NOT_UNIQUE, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"TableOrCorNameNotUnique"},
    {SE_ERR_CTE_NOT_UNIQUE_IN_WITH_CLAUSE, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"CteNameNotUniqueWithinWithClause"},
    {SE_ERR_TABLE_REF_MATCHES_MULT_CTES, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"TableRefMatchesMultipleCtes"},
    {SE_ERR_RECURSIVE_WITH_CLAUSE_NOT_SUPP, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"RecursiveWithClauseNotSupported"},
    {SE_ERR_SEARCH_OR_CYCLE_WITHOUT_REC, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"SearchOrCycleClauseWithoutRecursive"},
    {SE_ERR_DML_ON_CTE_NOT_SUPP, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"DmlOnCteNotSupported"},
    {SE_ERR_MAX_BINARY_LITERAL_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxBinaryLiteralLenExceeded"},
    {SE_ERR_MAX_CHAR_LITERAL_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxCharLiteralLenExceeded"},
    {SE_ERR_MAX_INDEX_SIZE_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxIndexSizeExceeded"},
    {SE_ERR_MAX_ROW_SIZE_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxRowSizeExceeded"},
    {SE_ERR_MAX_STATEMENT_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxStatementLenExceeded"},
    {SE_ERR_MAX_CATALOG_NAME_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxCatalogNameLenExceeded"},
    {SE_ERR_MAX_COLUMN_NAME_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxColumnNameLenExceeded"},
    {SE_ERR_MAX_COLUMNS_IN_GROUP_BY_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxColumnsInGroupByExceeded"},
    {SE_ERR_MAX_COLUMNS_IN_INDEX_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxColumnsInIndexExceeded"},
    {SE_ERR_MAX_COLUMNS_IN_ORDER_BY_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxColumnsInOrderByExceeded"},
    {SE_ERR_MAX_COLUMNS_IN_SELECT_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxColumnsInSelectExceeded"},
    {SE_ERR_MAX_COLUMNS_IN_TABLE_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxColumnsInTableExceeded"},
    {SE_ERR_MAX_CURSOR_NAME_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxCursorNameLenExceeded"},
    {SE_ERR_MAX_IDENTIFIER_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxIdentifierLenExceeded"},
    {SE_ERR_MAX_PROCEDURE_NAME_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxProcedureNameLenExceeded"},
    {SE_ERR_MAX_SCHEMA_NAME_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxSchemaNameLenExceeded"},
    {SE_ERR_MAX_TABLE_NAME_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxTableNameLenExceeded"},
    {SE_ERR_MAX_TABLES_IN_SELECT_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxTablesInSelectExceeded"},
    {SE_ERR_MAX_USER_NAME_LEN_EXCEEDED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"MaxUserNameLenExceeded"},
    {SE_ERR_RESERVED_KEYWORD_USED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"ReservedKeywordUsed"},
    {SE_ERR_INVALID_SQL_TYPE_SPECIFIED, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidSqlDataTypeSpecified"},
    {SE_ERR_INVALID_NUM_COLUMNS_SET, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidNumberColumnsSet"},
    {SE_ERR_DRIVER_READ_ONLY, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidOpDriverReadOnly"},
    {SE_ERR_DUPLICATE_INSERT_COLUMN, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"DuplicateInsertColumn"},
    {SE_ERR_TOP_AND_LIMIT, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"TopAndLimit"},
    {SE_ERR_COR_SPEC_NON_UNIQUE_COLUMNS, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"CorrelationSpecNonUniqueColumns"},
    {SE_ERR_COR_SPEC_INVALID_NUM_COLUMNS, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"CorrelationSpecInvalidNumColumns"},
    {SE_ERR_INVALID_SET_FN, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"InvalidSetFn"},
    {SE_ERR_CUSTOM_SET_FN_UNSUPP, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"CustomSetFnNotSupported"},
    {SE_ERR_ODD_NUM_HEXDIGITS, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"OddNumberHexDigitsNotSupported"},
    {SE_ERR_AS_CLAUSE_INVALID_NUM_COLUMNS, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"AsClauseColumnListInvalidNumColumns"},
    {SE_ERR_TABLE_VALUE_CONSTRUCTOR_ROWS_INCONSISTENT_CARDINALITY, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"TableValueConstructorRowsInconsistentCardinality"},
    {SE_ERR_TABLE_OR_VIEW_ALREADY_EXISTS, Support::DIAG_BASE_TABLE_OR_VIEW_EXISTS, L"TableOrViewAlreadyExists"},
    {SE_ERR_TABLE_OR_VIEW_NOT_FOUND, Support::DIAG_BASE_TABLE_OR_VIEW_NOT_FOUND, L"TableOrViewNotFound"},
    {SE_ERR_INDEX_ALREADY_EXISTS, Support::DIAG_INDEX_EXISTS, L"IndexAlreadyExists"},
    {SE_ERR_INDEX_NOT_FOUND, Support::DIAG_INDEX_NOT_FOUND, L"IndexNotFound"},
    {SE_ERR_COLUMN_NOT_FOUND, Support::DIAG_COLUMN_NOT_FOUND, L"ColumnNotFound"},
    {SE_ERR_COLUMN_NOT_REFER_TO_UNPIVOT_OPERAND, Support::DIAG_COLUMN_NOT_FOUND, L"ColumnNotReferToUnpivotOperand"},
    {SE_ERR_MULTI_PART_COL_NOT_BOUND, Support::DIAG_COLUMN_NOT_FOUND, L"MultiPartColNameNotBound"},
    {SE_ERR_REC_INVALID_COLUMNS, Support::DIAG_COLUMN_NOT_FOUND, L"RECInvalidColumns"},
    {SE_ERR_STORED_PROCEDURE_NOT_FOUND, Support::DIAG_GENERAL_ERROR, L"StoredProcedureNotFound"},
    {SE_ERR_DUPLICATE_PARAM_INDEX, Support::DIAG_GENERAL_ERROR, L"DuplicateParameterIndex"},
    {SE_ERR_INVALID_PARAM_INDEX, Support::DIAG_GENERAL_ERROR, L"InvalidParameterIndex"},
    {SE_ERR_INVALID_RETURN_VALUE_INDEX, Support::DIAG_GENERAL_ERROR, L"InvalidReturnValueIndex"},
    {SE_ERR_INVALID_NUM_PROCEDURE_PARAMS, Support::DIAG_GENERAL_ERROR, L"InvalidNumberProcedureParameters"},
    {SE_ERR_INVALID_NUM_RESULT_SETS, Support::DIAG_GENERAL_ERROR, L"InvalidNumberStoredProcedureResults"},
    {SE_ERR_INVALID_DEFAULT_PARAM, Support::DIAG_GENERAL_ERROR, L"InvalidDefaultParam"},
    {SE_ERR_CANNOT_RETRIEVE_DEFAULT_PARAM, Support::DIAG_GENERAL_ERROR, L"CannotRetrieveDefaultParam"},
    {SE_ERR_PARAM_HAS_NO_DEFAULT, Support::DIAG_GENERAL_ERROR, L"DefaultSpecForNonDefaultParam"},
    {SE_ERR_TOP_PERCENT_CANT_GET_ROWCOUNT, Support::DIAG_GENERAL_ERROR, L"TopPercentCantComputeRowCount"},
    {SE_ERR_CANT_PUSH_FIXED_IN_PARTS, Support::DIAG_GENERAL_ERROR, L"CantPushFixedLengthDataInParts"},
    {SE_ERR_PUSHED_PARAM_DATA_TOO_LARGE, Support::DIAG_GENERAL_ERROR, L"PushedParamDataTooLarge"},
    {SE_ERR_INVALID_PUSHED_PARAM_CONVERSION, Support::DIAG_GENERAL_ERROR, L"InvalidPushedParamConversion"},
    {SE_ERR_INVALID_DATAENGINE_PROP, Support::DIAG_GENERAL_ERROR, L"InvalidDataEngineProp"},
    {SE_ERR_CANNOT_CREATE_COLLATOR, Support::DIAG_GENERAL_ERROR, L"CannotCreateCollator"},
    {SE_ERR_INVALID_NUM_TYPE_PARAMS, Support::DIAG_GENERAL_ERROR, L"InvalidNumberTypeParameters"},
    {SE_ERR_CANNOT_QUERY_PARAMETER_VALUE_DURING_PASSDOWN, Support::DIAG_GENERAL_ERROR, L"CannotQueryParameterValueDuringPassdown"},
    {SE_ERR_CANNOT_CREATE_TABLE, Support::DIAG_GENERAL_ERROR, L"CannotCreateTable"},
    {SE_ERR_INVALID_SQL_TYPE, Support::DIAG_INVALID_SQL_DATA_TYPE, L"InvalidSqlDataType"},
    {SE_ERR_INVALID_OUTPUT_PARAM, Support::DIAG_INVALID_PARAM_TYPE, L"InvalidOutputParameter"},
    {SE_ERR_CATALOG_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"CatalogNotSupported"},
    {SE_ERR_SCHEMA_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"SchemaNotSupported"},
    {SE_ERR_CREATE_INDEX_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"CreateIndexNotSupported"},
    {SE_ERR_CREATE_TABLE_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"CreateTableNotSupported"},
    {SE_ERR_DROP_INDEX_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"DropIndexNotSupported"},
    {SE_ERR_DROP_TABLE_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"DropTableNotSupported"},
    {SE_ERR_TABLE_CONSTRAINTS_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"TableConstraintNotSupported"},
    {SE_ERR_OPT_FEAT_NOT_IMPL, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"FeatureNotSupported"},
    {SE_ERR_REC_DELETE_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"RECDeleteNotSupported"},
    {SE_ERR_REC_UPDATE_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"RECUpdateNotSupported"},
    {SE_ERR_REC_SINGLE_VALUE_INSERT_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"RECSingleValueInsertNotSupported"},
    {SE_ERR_REC_MULTI_VALUE_INSERT_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"RECMultipleValueInsertNotSupported"},
    {SE_ERR_REC_INSERT_SELECT_NOT_SUPPORTED, Support::DIAG_OPTL_FEAT_NOT_IMPLD, L"RECInsertSelectNotSupported"},
    {SE_ERR_UPSERT_VALUE_EXPR_REFERENCES_TABLE, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"UPSERTValueExpressionReferencesTable"},
    {SE_ERR_HASHMAP_FILE_CORRUPTED, Support::DIAG_GENERAL_ERROR, L"HashmapFileCorrupted"},
    {SE_ERR_INVALID_ALLOCATION_HANDLE, Support::DIAG_GENERAL_ERROR, L"InvalidAllocationHandle"},
    {SE_ERR_HASHAGG_INSUFFICIENT_MEMORY, Support::DIAG_MEM_ALLOC_ERR, L"HashAggInsufficientMemory"},
    {SE_ERR_RANGE_OVERFLOW, Support::DIAG_NUMERIC_VAL_OUT_OF_RANGE, L"RangeOverflowError"},
    {SE_ERR_INVALID_VALUE, Support::DIAG_GENERAL_ERROR, L"InvalidValueError"},
    {SE_ERR_EMPTY_NAME, Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, L"EmptyName"},
};

namespace
{
    // The keys as constant text: an exception built from another file's static initialiser must
    // not read a string constant that is not built yet. Equal to QV_EK_INVALID_ARG,
    // QV_EK_INVALID_OPR, SE_EK_INVALID_PT and SE_EK_LOGIC_ERROR.
    constexpr wchar_t INVALID_ARG_KEY[] = L"InvalidArgument";
    constexpr wchar_t INVALID_OPR_KEY[] = L"InvalidOperation";
    constexpr wchar_t INVALID_PT_KEY[] = L"InvalidParseTree";
    constexpr wchar_t LOGIC_ERROR_KEY[] = L"LogicError";

    // Converts plain strings to the element type LocalizableDiagnostic takes, keeping their order;
    // an empty list stays empty. Only the two exceptions that build a diagnostic themselves need
    // it, since SESqlEngineException accepts plain strings.
    std::vector<Support::LocalizableString> Params(const std::vector<talvo_wstring>& in_params)
    {
        return std::vector<Support::LocalizableString>(in_params.begin(), in_params.end());
    }

    // Only the file's base name: build folders differ between machines.
    talvo_wstring BaseName(const char* in_file)
    {
        // Finds the last '/', so "SQLEngine/Core/A.cpp" becomes "A.cpp" and a name without a slash
        // is kept whole. in_file must not be null, because strrchr reads it at once.
        const char* slash = std::strrchr(in_file, '/');
        return talvo_wstring((nullptr == slash) ? in_file : slash + 1);
    }
}

// This constant and SEInvalidParseTreeException take their text from the same array, so a
// comparison of an error's key with the constant holds. The exception does not read the constant
// itself, which may not be built yet when another file's static initialiser throws.
const talvo_wstring SE_EK_INVALID_PT(INVALID_PT_KEY);
// Tied to SELogicErrorException through LOGIC_ERROR_KEY in the same way; a new text belongs in the
// array, not here.
const talvo_wstring SE_EK_LOGIC_ERROR(LOGIC_ERROR_KEY);

// Looks the type up at once, so m_errorRec is set from the start of the object's life. It points
// into the static table, which means that copies of the error can share it and nothing has to free
// it. The two markers record that no position is known.
SESqlError::SESqlError(SESqlErrorType in_type)
    : m_errorRec(&GetErrorRec(in_type)), m_rowNumber(Support::NO_ROW_NUMBER), m_colNumber(Support::NO_COLUMN_NUMBER)
{
}

// The position is stored as given and reaches the exception through GetRowNumber and GetColNumber.
// Use this form when the failing row or column is known, and the shorter one otherwise, rather
// than inventing a position.
SESqlError::SESqlError(SESqlErrorType in_type, talvo_int64 in_rowNumber, talvo_int32 in_colNumber)
    : m_errorRec(&GetErrorRec(in_type)), m_rowNumber(in_rowNumber), m_colNumber(in_colNumber)
{
}

// Uses the type's number directly as the row index, without a search. That works only while the
// enumerators and the table rows keep the same order, so a new error type needs its row at the
// matching place. The check below turns a mismatch into a build error. The returned reference
// points to static data and can be kept.
const SESqlErrorRec& SESqlError::GetErrorRec(SESqlErrorType in_sqlErrType)
{
    // A missing row leaves a zero row behind, which fails this as well.
    static_assert(
        [] {
            // Both ends are included, so the row of SE_ERR_MAX is checked too. If two neighbouring
            // rows, say 3 and 4, were swapped, the loop would find type 4 at i = 3, return false
            // and stop the build.
            for (talvo_int32 i = SE_ERR_MIN; i <= SE_ERR_MAX; ++i)
            {
                // The key test is needed besides the type test: a zero row has type 0, which would
                // match at i = 0, but its key is null.
                if ((s_errorTable[i].m_sqlErrType != i) || (nullptr == s_errorTable[i].m_msgKey))
                {
                    return false;
                }
            }
            return true;
        }(),
        "row i of the error table holds type i");
    // The build-time check covers the rows, not the argument. A value cast from some other integer
    // could lie outside the enumeration, so both bounds are tested before it is used as an index.
    TALVO_ASSERT(in_sqlErrType >= SE_ERR_MIN);
    TALVO_ASSERT(in_sqlErrType <= SE_ERR_MAX);
    const SESqlErrorRec& result = s_errorTable[in_sqlErrType];
    TALVO_ASSERT(result.m_sqlErrType == in_sqlErrType);
    return result;
}

// Returns a reference into a static vector, so it outlives the SESqlError it was asked from; a
// temporary error passed to an exception's constructor is therefore enough. The first call
// converts the keys of the whole table, and later calls only index. The language makes the
// initialisation of a local static happen once even when several threads arrive together.
const talvo_wstring& SESqlError::GetMsgKey() const
{
    // Built on first use, so that errors raised from other files' static initialisers work too.
    static const std::vector<talvo_wstring> s_keys = [] {
        std::vector<talvo_wstring> keys;
        // Room for types 0 to SE_ERR_MAX, so that the strings are not moved while the list grows.
        keys.reserve(SE_ERR_MAX + 1);
        // Appends in table order without skipping a row, which is what makes the position in the
        // vector equal the type number: the key of type 14 is the fifteenth one added. Leaving a
        // row out would shift the keys behind it to the wrong errors.
        for (const SESqlErrorRec& row : s_errorTable)
        {
            keys.emplace_back(row.m_msgKey);
        }
        return keys;
    }();
    // The index comes from the row itself, and GetErrorRec has already proved that a row's type
    // equals its place in the table.
    return s_keys[m_errorRec->m_sqlErrType];
}

// Turns the exception being handled into an ErrorException, whatever its type. It must be called
// from inside a catch handler: the bare throw below ends the program through std::terminate when
// no exception is active. The result is returned by value as the base class, so a caller gets the
// error's data but can't tell the derived class from it.
Support::ErrorException SECurrentError()
{
    try
    {
        // Rethrows the caller's exception only to sort it by type in the handlers below. Their
        // order matters: std::bad_alloc derives from std::exception, so it has to be caught first
        // or it would be reported as an internal error.
        throw;
    }
    catch (const Support::ErrorException&)
    {
    }
    catch (const std::bad_alloc&)
    {
    }
    catch (const std::exception& e)
    {
        // Only a standard exception other than bad_alloc is reworded here. Its what() text becomes
        // the message parameter, so the original reason is kept in the error.
        return SESqlEngineException(Support::DIAG_GENERAL_ERROR, talvo_wstring(L"InternalError"),
                                    {talvo_wstring(std::string(e.what()))});
    }
    catch (...)
    {
    }
    // The three empty handlers lead here. Leaving them does not end the exception, because the
    // caller's own handler still holds it, so the conversion sees the original as the current
    // exception.
    return Support::ErrorException::GetCurrentExceptionAsErrorException();
}

// Fixes the component to SQL_ENGINE_ERROR and leaves the rest to the caller. The component matters
// beyond the message: SEIsConversionOutOfRange uses it to tell a support library error from an
// engine error with the same key.
SESqlEngineException::SESqlEngineException(Support::DiagState in_diagState, const talvo_wstring& in_messageKey,
                                           talvo_int64 in_rowNumber, talvo_int32 in_columnNumber)
    : Support::ErrorException(in_diagState, Support::SQL_ENGINE_ERROR, in_messageKey, in_rowNumber, in_columnNumber)
{
}

// As above, with parameters for the message. The classes for table errors, parse tree errors and
// logic errors pass through this constructor, so a change here reaches them as well.
SESqlEngineException::SESqlEngineException(Support::DiagState in_diagState, const talvo_wstring& in_messageKey,
                                           const std::vector<talvo_wstring>& in_params, talvo_int64 in_rowNumber,
                                           talvo_int32 in_columnNumber)
    : Support::ErrorException(in_diagState, Support::SQL_ENGINE_ERROR, in_messageKey, in_params, in_rowNumber,
                              in_columnNumber)
{
}

// The diagnostic is passed on as it stands. Unlike the other constructors of this class, this one
// does not set SQL_ENGINE_ERROR; the component is whatever the diagnostic was made with.
SESqlEngineException::SESqlEngineException(Support::DiagState in_diagState,
                                           const Support::LocalizableDiagnostic& in_diagnostic,
                                           talvo_int64 in_rowNumber, talvo_int32 in_columnNumber)
    : Support::ErrorException(in_diagState, in_diagnostic, in_rowNumber, in_columnNumber)
{
}

// For a state given as an SQLState object instead of a DiagState value. No row or column is handed
// to the base class, so there is no way to give a position through this form.
SESqlEngineException::SESqlEngineException(const Support::SQLState& in_customState,
                                           const talvo_wstring& in_messageKey,
                                           const std::vector<talvo_wstring>& in_params)
    : Support::ErrorException(in_customState, Support::SQL_ENGINE_ERROR, in_messageKey, in_params)
{
}

// Delegates with an empty parameter list, so an error without parameters takes the same path as
// one with them. It suits messages such as DivisionByZero, which is raised without any.
SESqlErrorException::SESqlErrorException(const SESqlError& in_error)
    : SESqlErrorException(in_error, std::vector<talvo_wstring>())
{
}

// The state and the key both come from the row that the type selected, so a caller can't combine a
// type with the wrong state. Only the parameters are free, and their number is not checked here
// against the message. in_error is needed only during construction.
SESqlErrorException::SESqlErrorException(const SESqlError& in_error, const std::vector<talvo_wstring>& in_params)
    : SESqlEngineException(in_error.GetDiagState(), in_error.GetMsgKey(), in_params, in_error.GetRowNumber(),
                           in_error.GetColNumber())
{
}

// Based on the support library's InvalidArgumentException, not on SESqlEngineException, so a
// handler for the engine class does not catch it. The diagnostic is therefore built by hand, with
// the engine's component named explicitly and the parameters converted by Params.
SEInvalidArgumentException::SEInvalidArgumentException(const std::vector<talvo_wstring>& in_params)
    : Support::InvalidArgumentException(
          Support::DIAG_GENERAL_ERROR,
          Support::LocalizableDiagnostic(Support::SQL_ENGINE_ERROR, talvo_wstring(INVALID_ARG_KEY), Params(in_params)))
{
}

// Also outside the SESqlEngineException family, and its diagnostic carries SUPPORT_ERROR where the
// argument exception carries SQL_ENGINE_ERROR. Code that sorts errors by component sees the two
// differently.
SEInvalidOperationException::SEInvalidOperationException(const std::vector<talvo_wstring>& in_params)
    : Support::InvalidOperationException(
          Support::DIAG_GENERAL_ERROR,
          Support::LocalizableDiagnostic(Support::SUPPORT_ERROR, talvo_wstring(INVALID_OPR_KEY), Params(in_params)))
{
}

// An engine error with the general state. The key string is made from the array at each
// construction, which keeps the exception usable before SE_EK_INVALID_PT has been built.
SEInvalidParseTreeException::SEInvalidParseTreeException(const std::vector<talvo_wstring>& in_params)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, talvo_wstring(INVALID_PT_KEY), in_params)
{
}

// Differs from the parse tree exception only in its key. Both derive from SESqlEngineException, so
// one handler for that class catches the two of them.
SELogicErrorException::SELogicErrorException(const std::vector<talvo_wstring>& in_params)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, talvo_wstring(LOGIC_ERROR_KEY), in_params)
{
}

void SEThrowInvalidSqlType(talvo_int16 in_sqlType, const char* in_file, int in_line)
{
    std::vector<talvo_wstring> params = SEFileAndLine(in_file, in_line);
    // Inserted at the front, since SEFileAndLine returns only the file and the line. The place of
    // a parameter in the list is what links it to the message, so the order must not change
    // without the message text.
    params.insert(params.begin(), Support::SqlDataTypeUtilitiesSingleton::GetInstance()->GetStringForSqlType(in_sqlType));
    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE), params));
}

// Reports a construct that the engine does not carry out. The state comes from the table row,
// DIAG_OPTL_FEAT_NOT_IMPLD, and in_construct is the message's one parameter, so it should read
// well to the user who wrote the statement.
void SEThrowNotSupported(const char* in_construct)
{
    TALVO_THROW(
        SESqlErrorException(SESqlError(SE_ERR_OPT_FEAT_NOT_IMPL), {talvo_wstring(in_construct)}));
}

namespace
{
    // Read by SEThrowOutOfTypeRange when it raises the error and by SEIsConversionOutOfRange when
    // it recognises one, so the two can't drift apart. Built on first use, like the table's
    // message keys.
    const talvo_wstring& OutOfRangeKey()
    {
        static const talvo_wstring s_key(L"NumericValOutOfRange");
        return s_key;
    }

    // The type as SQL writes it: with its sign, or with its precision and scale.
    talvo_wstring TypeText(const Support::SqlTypeMetadata& in_type)
    {
        // Taken as narrow UTF-8 text so that the sign, precision and scale can be appended with
        // std::string. The default case does not use it and returns the wide name directly.
        const std::string name = in_type.GetTypeName().GetAsAnsiString(Support::ENC_UTF8);
        switch (in_type.GetSqlType())
        {
            case SQL_TINYINT:
            case SQL_SMALLINT:
            case SQL_INTEGER:
            case SQL_BIGINT:
                // Signedness decides the range of an integer type, so the message needs it to
                // explain the failure: 200 fits an unsigned TINYINT but not a signed one. A signed
                // type keeps its plain name.
                return talvo_wstring((in_type.IsUnsigned() ? name + " UNSIGNED" : name).c_str());
            case SQL_NUMERIC:
            case SQL_DECIMAL:
                // With the name DECIMAL, precision 10 and scale 2 the text is "DECIMAL(10,2)".
                // Without the two numbers, a failed conversion from one DECIMAL to a narrower one
                // would name the same type twice.
                return talvo_wstring((name + "(" + std::to_string(in_type.GetPrecision()) + "," +
                                      std::to_string(in_type.GetScale()) + ")")
                                         .c_str());
            default:
                return in_type.GetTypeName();
        }
    }
}

// Raises the engine's own out-of-range error, which names the two types, the source first and the
// target second. It shares state and key with the error SEIsConversionOutOfRange looks for, but
// the constructor used here gives it the component SQL_ENGINE_ERROR, so that function returns
// false for it.
void SEThrowOutOfTypeRange(const Support::SqlTypeMetadata& in_source,
                           const Support::SqlTypeMetadata& in_target)
{
    TALVO_THROW(SESqlEngineException(Support::DIAG_NUMERIC_VAL_OUT_OF_RANGE, OutOfRangeKey(),
                                     {TypeText(in_source), TypeText(in_target)},
                                     Support::NO_ROW_NUMBER, Support::NO_COLUMN_NUMBER));
}

// True only when state, component and key all match. The state alone would not do, as the table
// gives it to several other errors, among them ArithmeticOverflowError and ScalarFnDomainError.
// The component in turn keeps out the error that SEThrowOutOfTypeRange has already worded with
// both types.
bool SEIsConversionOutOfRange(const Support::ErrorException& in_error)
{
    return (Support::DIAG_NUMERIC_VAL_OUT_OF_RANGE == in_error.GetStateKey()) &&
           (Support::SUPPORT_ERROR == in_error.GetComponentId()) &&
           (OutOfRangeKey() == in_error.GetMessageKeyOrText());
}

std::vector<talvo_wstring> SEFileAndLine(const char* in_file, int in_line)
{
    return {BaseName(in_file), talvo_wstring(std::to_string(in_line).c_str())};
}

// The same pair with the operation's name ahead of it, for messages that take three parameters.
// in_file must not be null here either, as it goes through BaseName.
std::vector<talvo_wstring> SEOperationFileAndLine(const char* in_operation, const char* in_file, int in_line)
{
    return {talvo_wstring(in_operation), BaseName(in_file), talvo_wstring(std::to_string(in_line).c_str())};
}
}
}
