#pragma once
// The enumerations of the parse tree: node kinds, literal kinds, flags, interval qualifiers and
// non-terminal types, with the fixed texts each value stands for.

#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
    /// The kind of a parse node, as GetDataType returns it.
    enum PSDataType : talvo_int32
    {
        PS_DT_PARENT = 0,
        PS_DT_IDENTIFIER = 1,
        PS_DT_NULL = 2,
        PS_DT_FLAG = 3,
        PS_DT_SCALARORAGGRFN = 4,
        PS_DT_LITERAL = 5,
        PS_DT_PARAMETER = 6,
        PS_DT_INTERVAL_LITERAL = 7,
        PS_DT_INTERVAL_DATATYPE = 8,
        PS_DT_LITERAL_LIST = 9
    };

    /// The kind of a literal; 11 to 23 are the interval literals.
    enum PSLiteralType : talvo_int32
    {
        PS_LITERAL_APPROXNUM = 0,
        PS_LITERAL_BINARY = 1,
        PS_LITERAL_CHARSTR = 2,
        PS_LITERAL_DATATYPE = 3,
        PS_LITERAL_DATE = 4,
        PS_LITERAL_DECIMAL = 5,
        PS_LITERAL_CAST_TEMPLATE = 6,
        PS_LITERAL_GUID = 7,
        PS_LITERAL_TIME = 8,
        PS_LITERAL_TIMESTAMP = 9,
        PS_LITERAL_USINT = 10,
        PS_LITERAL_INTERVAL_YEAR = 11,
        PS_LITERAL_INTERVAL_YEAR_TO_MONTH = 12,
        PS_LITERAL_INTERVAL_MONTH = 13,
        PS_LITERAL_INTERVAL_DAY = 14,
        PS_LITERAL_INTERVAL_DAY_TO_HOUR = 15,
        PS_LITERAL_INTERVAL_DAY_TO_MINUTE = 16,
        PS_LITERAL_INTERVAL_DAY_TO_SECOND = 17,
        PS_LITERAL_INTERVAL_HOUR = 18,
        PS_LITERAL_INTERVAL_HOUR_TO_MINUTE = 19,
        PS_LITERAL_INTERVAL_HOUR_TO_SECOND = 20,
        PS_LITERAL_INTERVAL_MINUTE = 21,
        PS_LITERAL_INTERVAL_MINUTE_TO_SECOND = 22,
        PS_LITERAL_INTERVAL_SECOND = 23,
        PS_LITERAL_NULL = 24
    };

    /// The interval qualifier of an interval data type; 6, 9, 11 and 12 have a seconds field.
    enum PSIntervalDataType : talvo_int32
    {
        PS_INTERVAL_YEAR = 0,
        PS_INTERVAL_YEAR_TO_MONTH = 1,
        PS_INTERVAL_MONTH = 2,
        PS_INTERVAL_DAY = 3,
        PS_INTERVAL_DAY_TO_HOUR = 4,
        PS_INTERVAL_DAY_TO_MINUTE = 5,
        PS_INTERVAL_DAY_TO_SECOND = 6,
        PS_INTERVAL_HOUR = 7,
        PS_INTERVAL_HOUR_TO_MINUTE = 8,
        PS_INTERVAL_HOUR_TO_SECOND = 9,
        PS_INTERVAL_MINUTE = 10,
        PS_INTERVAL_MINUTE_TO_SECOND = 11,
        PS_INTERVAL_SECOND = 12
    };

    /// The choice a flag node records; 20 and 27 are not used.
    enum PSFlagValue : talvo_int32
    {
        PS_FLAG_ALL = 0,
        PS_FLAG_ALL_PRIVILEGES = 1,
        PS_FLAG_AND = 2,
        PS_FLAG_ANY = 3,
        PS_FLAG_AS = 4,
        PS_FLAG_ASC = 5,
        PS_FLAG_BREADTH_FIRST = 6,
        PS_FLAG_CASCADE = 7,
        PS_FLAG_DEFAULT = 8,
        PS_FLAG_DELETE = 9,
        PS_FLAG_DEPTH_FIRST = 10,
        PS_FLAG_DESC = 11,
        PS_FLAG_DISTINCT = 12,
        PS_FLAG_EXCLUDE = 13,
        PS_FLAG_IS = 14,
        PS_FLAG_INCLUDE = 15,
        PS_FLAG_NOT = 16,
        PS_FLAG_NOT_NULL = 17,
        PS_FLAG_NULL = 18,
        PS_FLAG_OR = 19,
        PS_FLAG_PRIMARY_KEY = 21,
        PS_FLAG_RETURNVAL = 22,
        PS_FLAG_PUBLIC = 23,
        PS_FLAG_RECURSIVE = 24,
        PS_FLAG_RESTRICT = 25,
        PS_FLAG_SELECT = 26,
        PS_FLAG_STAR = 28,
        PS_FLAG_UNIQUE = 29,
        PS_FLAG_USAGE = 30,
        PS_FLAG_USER = 31
    };

    /// The construct a non-terminal (or a flag) node stands for.
    enum PSNonTerminalType : talvo_int32
    {
        PS_NT_ACTION_LIST = 0,
        PS_NT_ACTION_TYPE,
        PS_NT_ADD_COLUMN_DEFINITION,
        PS_NT_AGGR_EXPRESSION,
        PS_NT_AGGR_EXPRESSION_LIST,
        PS_NT_ALTER_TABLE_STATEMENT,
        PS_NT_AND,
        PS_NT_AVG,
        PS_NT_BETWEEN,
        PS_NT_BINARY_MINUS_SIGN,
        PS_NT_BINARY_PLUS_SIGN = 10,
        PS_NT_CHECK_CONSTRAINT_DEFINITION,
        PS_NT_COALESCE,
        PS_NT_COALESCE_LIST,
        PS_NT_COLUMN_ALIAS_LIST,
        PS_NT_COLUMN_CONSTRAINT_DEFINITION,
        PS_NT_COLUMN_DEFINITION,
        PS_NT_COLUMN_DEFINITION_LIST,
        PS_NT_COLUMN_NAME,
        PS_NT_COLUMN_NAME_LIST,
        PS_NT_COLUMN_REFERENCE = 20,
        PS_NT_COLUMN_REFERENCE_LIST,
        PS_NT_CONCAT_SIGN,
        PS_NT_CONSTRAINT_NAME,
        PS_NT_COUNT,
        PS_NT_CREATE_INDEX_STATEMENT,
        PS_NT_CREATE_TABLE_STATEMENT,
        PS_NT_CREATE_TABLE_AS_SELECT_STATEMENT,
        PS_NT_CREATE_VIEW_STATEMENT,
        PS_NT_CROSS_JOIN,
        PS_NT_CUSTOM_AGGR = 30,
        PS_NT_DATA_TYPE,
        PS_NT_DATA_TYPE_ATTRIBUTE_LIST,
        PS_NT_DATE_LITERAL,
        PS_NT_DEFAULT_OPTION_FLAG,
        PS_NT_DELETE_STATEMENT_SEARCHED,
        PS_NT_DERIVED_COLUMN,
        PS_NT_DIVISION_SIGN,
        PS_NT_DROP_BEHAVIOR,
        PS_NT_DROP_INDEX_STATEMENT,
        PS_NT_DROP_TABLE_STATEMENT = 40,
        PS_NT_DROP_VIEW_STATEMENT,
        PS_NT_ELSE_CLAUSE,
        PS_NT_EQUALS_OP,
        PS_NT_EXCEPT,
        PS_NT_EXCEPT_ALL,
        PS_NT_EXISTS,
        PS_NT_FULL_OUTER_JOIN,
        PS_NT_FUNC,
        PS_NT_GRANT_STATEMENT,
        PS_NT_GRANTEE = 50,
        PS_NT_GRANTEE_LIST,
        PS_NT_GREATER_THAN_OP,
        PS_NT_GREATER_THAN_OR_EQUALS_OP,
        PS_NT_GROUP_BY,
        PS_NT_GROUPBY_EXPRESSION_LIST,
        PS_NT_GROUP_DEF,
        PS_NT_GROUP_DEF_LIST,
        PS_NT_GUID_LITERAL,
        PS_NT_HAVING,
        PS_NT_IF = 60,
        PS_NT_IN,
        PS_NT_INCLUDE_NULLS,
        PS_NT_INNER_JOIN,
        PS_NT_INSERT_ACTION,
        PS_NT_INSERT_LIST,
        PS_NT_INSERT_STATEMENT,
        PS_NT_INTERSECT,
        PS_NT_INTERSECT_ALL,
        PS_NT_INTERVAL_SECONDS_PRECISION,
        PS_NT_IS_OR_IS_NOT = 70,
        PS_NT_LEFT_OUTER_JOIN,
        PS_NT_LESS_THAN_OP,
        PS_NT_LESS_THAN_OR_EQUALS_OP,
        PS_NT_LIKE,
        PS_NT_LIMIT,
        PS_NT_LIMIT_SKIP,
        PS_NT_MAX,
        PS_NT_MEASURE_COLUMN_LIST,
        PS_NT_MERGE_OPERATION_SPECIFICATION,
        PS_NT_MERGE_STATEMENT = 80,
        PS_NT_MERGE_WHEN_MATCHED_CLAUSE,
        PS_NT_MERGE_WHEN_NOT_MATCHED_CLAUSE,
        PS_NT_MIN,
        PS_NT_MULTIPLICATION_SIGN,
        PS_NT_NATIVE_QUERY,
        PS_NT_NATIVE_VALUE,
        PS_NT_NOT,
        PS_NT_NOT_EQUALS_OP,
        PS_NT_NOT_NULL,
        PS_NT_NULL = 90,
        PS_NT_NULLIF,
        PS_NT_OR,
        PS_NT_ORDER_BY,
        PS_NT_ORDER_COLUMN,
        PS_NT_ORDER_COLUMN_LIST,
        PS_NT_ORDERING_SPECIFICATION_OPT,
        PS_NT_OUTER_JOIN_VT,
        PS_NT_PARAMETER,
        PS_NT_PARAMETER_LIST,
        PS_NT_PASSING_CLAUSE_DEFINITION = 100,
        PS_NT_PASSING_CLAUSE_LIST,
        PS_NT_PIVOT_COLUMN,
        PS_NT_PIVOT_COLUMN_LIST,
        PS_NT_PIVOT_CLAUSE,
        PS_NT_PRIVILEGES,
        PS_NT_PROCEDURE,
        PS_NT_PROCEDURE_CALL,
        PS_NT_PROCEDURE_NAME,
        PS_NT_QUANTIFIED_COMPARISON_PREDICATE,
        PS_NT_QUANTIFIER = 110,
        PS_NT_REFERENCES_ACTION,
        PS_NT_REFERENCES_SPECIFICATION,
        PS_NT_REFERENTIAL_CONSTRAINT_DEFINITION,
        PS_NT_RETURN_ESCAPE,
        PS_NT_RETURNING_CLAUSE,
        PS_NT_REVOKE_STATEMENT,
        PS_NT_RIGHT_OUTER_JOIN,
        PS_NT_ROW_VALUE_LIST,
        PS_NT_SCALAR_OR_AGGR_FN,
        PS_NT_SCHEMA_NAME = 120,
        PS_NT_SEARCHED_CASE,
        PS_NT_SEARCHED_WHEN_CLAUSE,
        PS_NT_SEARCHED_WHEN_CLAUSE_LIST,
        PS_NT_SELECT_LIMIT,
        PS_NT_SELECT_LIMIT_SKIP,
        PS_NT_SELECT_LIST,
        PS_NT_SELECT_STATEMENT,
        PS_NT_SET_CATALOG,
        PS_NT_SET_CLAUSE_LIST,
        PS_NT_SET_SCHEMA = 130,
        PS_NT_SET_QUANTIFIER_OPT,
        PS_NT_SIMPLE_CASE,
        PS_NT_SIMPLE_WHEN_CLAUSE,
        PS_NT_SIMPLE_WHEN_CLAUSE_LIST,
        PS_NT_SORT_SPECIFICATION,
        PS_NT_SORT_SPECIFICATION_LIST,
        PS_NT_SORTED_SELECT_STATEMENT,
        PS_NT_STDDEV,
        PS_NT_STDDEV_POP,
        PS_NT_SUM = 140,
        PS_NT_TABLE_CONSTRAINT_DEFINITION,
        PS_NT_TABLE_CONSTRAINT_DEFINITION_LIST,
        PS_NT_TABLE_NAME,
        PS_NT_TABLE_REFERENCE,
        PS_NT_TABLE_REFERENCE_LIST,
        PS_NT_TABLE_VALUE_LIST,
        PS_NT_TIME_LITERAL,
        PS_NT_TIMESTAMP_LITERAL,
        PS_NT_TOP_LEVEL_SELECT_STATEMENT,
        PS_NT_TOP_PERCENT_OPT = 150,
        PS_NT_UNARY_MINUS_SIGN,
        PS_NT_UNARY_PLUS_SIGN,
        PS_NT_UNION,
        PS_NT_UNION_ALL,
        PS_NT_UNIQUE,
        PS_NT_UNIQUE_SPECIFICATION,
        PS_NT_UPDATE_ACTION,
        PS_NT_UPDATE_SOURCE,
        PS_NT_UPDATE_STATEMENT_SEARCHED,
        PS_NT_UPSERT_STATEMENT_SEARCHED = 160,
        PS_NT_UNPIVOT_COLUMN_LIST,
        PS_NT_UNPIVOT_CLAUSE,
        PS_NT_VALUE,
        PS_NT_VALUE_LIST,
        PS_NT_VAR,
        PS_NT_VAR_POP,
        PS_NT_VS_PRED_LIST,
        PS_NT_WHERE_CLAUSE,
        PS_NT_WITH_CLAUSE_TYPE,
        PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE = 170,
        PS_NT_WITH_CLAUSE_LIST,
        PS_NT_COMMON_TABLE_EXPRESSION,
        PS_NT_SEARCH_OR_CYCLE_CLAUSE,
        PS_NT_SEARCH_CLAUSE_TYPE,
        PS_NT_SEARCH_CLAUSE,
        PS_NT_CYCLE_CLAUSE = 176
    };

    /// Number of PSNonTerminalType values (0 to PS_NT_CYCLE_CLAUSE).
    constexpr talvo_int32 PS_NT_COUNT_OF_TYPES = PS_NT_CYCLE_CLAUSE + 1;

    /// The name a non-terminal node logs with: the enumerator's name, bar the few renamed ones.
    /// A type outside the enumeration throws SEInvalidArgumentException.
    const Support::talvo_wstring& PSGetNonTerminalName(PSNonTerminalType in_type);

    /// The SQL text a non-terminal node gives from ToString (its name where it has none).
    /// A type outside the enumeration throws SEInvalidArgumentException.
    const Support::talvo_wstring& PSGetNonTerminalSqlString(PSNonTerminalType in_type);

    /// The enumerator's name of a non-terminal type ("PS_NT_RIGHT_OUTER_JOIN" even where the
    /// node logs another name); null outside the enumeration. For test output and traces.
    const char* PSGetNonTerminalEnumName(PSNonTerminalType in_type);

    /// The text of a flag, or null where the flag has none (and outside the enumeration).
    const Support::talvo_wstring* PSGetFlagText(PSFlagValue in_value);

    /// The enumerator's name of a flag ("PS_FLAG_CASCADE"); null for 20, 27 and values outside.
    const char* PSGetFlagEnumName(PSFlagValue in_value);

    /// The enumerator's name of a literal type; null outside the enumeration.
    const char* PSGetLiteralTypeEnumName(PSLiteralType in_type);

    /// The enumerator's name of an interval data type; null outside the enumeration.
    const char* PSGetIntervalDataTypeEnumName(PSIntervalDataType in_type);

    /// The enumerator's name of a node kind; null outside the enumeration.
    const char* PSGetDataTypeEnumName(PSDataType in_type);

    /// True for the interval literal types that carry a seconds field.
    inline bool PSLiteralHasSeconds(PSLiteralType in_type)
    {
        return (PS_LITERAL_INTERVAL_DAY_TO_SECOND == in_type) || (PS_LITERAL_INTERVAL_HOUR_TO_SECOND == in_type) ||
               (PS_LITERAL_INTERVAL_MINUTE_TO_SECOND == in_type) || (PS_LITERAL_INTERVAL_SECOND == in_type);
    }

    /// True for the interval data types that carry a seconds field.
    inline bool PSIntervalHasSeconds(PSIntervalDataType in_type)
    {
        return (PS_INTERVAL_DAY_TO_SECOND == in_type) || (PS_INTERVAL_HOUR_TO_SECOND == in_type) ||
               (PS_INTERVAL_MINUTE_TO_SECOND == in_type) || (PS_INTERVAL_SECOND == in_type);
    }
}
}
