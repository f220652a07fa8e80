#pragma once
// The engine's vocabulary: the names of its functions, operators, types, intervals and EXTRACT
// fields, the numbering of the scalar functions, and the identifiers of the engine's operators
// that the behaviour hooks receive.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <string>

// X(name, text) once per constant, in definition order.
#define SE_DEFINITION_STRINGS(X) \
    /* Qualified-name separator */ \
    X(Q_NAME_SEPARATOR, ".") \
    /* String functions */ \
    X(SE_ASCII_STR, "ASCII") \
    X(SE_CONCAT_STR, "CONCAT") \
    X(SE_LCASE_STR, "LCASE") \
    X(SE_LEFT_STR, "LEFT") \
    X(SE_LENGTH_STR, "LENGTH") \
    X(SE_LOCATE_STR, "LOCATE") \
    X(SE_LTRIM_STR, "LTRIM") \
    X(SE_REPEAT_STR, "REPEAT") \
    X(SE_REPLACE_STR, "REPLACE") \
    X(SE_RIGHT_STR, "RIGHT") \
    X(SE_RTRIM_STR, "RTRIM") \
    X(SE_SOUNDEX_STR, "SOUNDEX") \
    X(SE_SPACE_STR, "SPACE") \
    X(SE_SUBSTRING_STR, "SUBSTRING") \
    X(SE_UCASE_STR, "UCASE") \
    X(SE_LOWER_STR, "LOWER") \
    X(SE_UPPER_STR, "UPPER") \
    X(SE_CHAR_LENGTH_STR, "CHAR_LENGTH") \
    X(SE_CHARACTER_LENGTH_STR, "CHARACTER_LENGTH") \
    X(SE_CHARFN_STR, "CHAR") \
    X(SE_INSERT_SCALAR_STR, "INSERT") \
    /* Date and time functions */ \
    X(SE_CURDATE_STR, "CURDATE") \
    X(SE_CURTIME_STR, "CURTIME") \
    X(SE_CURRENT_DATE_STR, "CURRENT_DATE") \
    X(SE_CURRENT_TIME_STR, "CURRENT_TIME") \
    X(SE_CURRENT_TIMESTAMP_STR, "CURRENT_TIMESTAMP") \
    X(SE_DAYNAME_STR, "DAYNAME") \
    X(SE_DAYOFMONTH_STR, "DAYOFMONTH") \
    X(SE_DAYOFWEEK_STR, "DAYOFWEEK") \
    X(SE_DAYOFYEAR_STR, "DAYOFYEAR") \
    X(SE_EXTRACT_STR, "EXTRACT") \
    X(SE_HOUR_STR, "HOUR") \
    X(SE_MINUTE_STR, "MINUTE") \
    X(SE_MONTH_STR, "MONTH") \
    X(SE_MONTHNAME_STR, "MONTHNAME") \
    X(SE_NOW_STR, "NOW") \
    X(SE_QUARTER_STR, "QUARTER") \
    X(SE_SECOND_STR, "SECOND") \
    X(SE_TIMESTAMPADD_STR, "TIMESTAMPADD") \
    X(SE_TIMESTAMPDIFF_STR, "TIMESTAMPDIFF") \
    X(SE_WEEK_STR, "WEEK") \
    X(SE_WEEK_ISO_STR, "WEEK_ISO") \
    X(SE_YEAR_STR, "YEAR") \
    /* Numeric functions */ \
    X(SE_ABS_STR, "ABS") \
    X(SE_ACOS_STR, "ACOS") \
    X(SE_ASIN_STR, "ASIN") \
    X(SE_ATAN_STR, "ATAN") \
    X(SE_ATAN2_STR, "ATAN2") \
    X(SE_CEILING_STR, "CEILING") \
    X(SE_COS_STR, "COS") \
    X(SE_COT_STR, "COT") \
    X(SE_DEGREES_STR, "DEGREES") \
    X(SE_EXP_STR, "EXP") \
    X(SE_FLOOR_STR, "FLOOR") \
    X(SE_LOG_STR, "LOG") \
    X(SE_LOG10_STR, "LOG10") \
    X(SE_MOD_STR, "MOD") \
    X(SE_PI_STR, "PI") \
    X(SE_POWER_STR, "POWER") \
    X(SE_RADIANS_STR, "RADIANS") \
    X(SE_RAND_STR, "RAND") \
    X(SE_ROUND_STR, "ROUND") \
    X(SE_SIGN_STR, "SIGN") \
    X(SE_SIN_STR, "SIN") \
    X(SE_SQRT_STR, "SQRT") \
    X(SE_TAN_STR, "TAN") \
    X(SE_TRUNCATE_STR, "TRUNCATE") \
    /* System and conversion functions */ \
    X(SE_DATABASE_STR, "DATABASE") \
    X(SE_NULL_STR, "NULL") \
    X(SE_IFNULL_STR, "IFNULL") \
    X(SE_USER_STR, "USER") \
    X(SE_CONVERT_STR, "CONVERT") \
    X(SE_CAST_STR, "CAST") \
    /* Operator names in messages */ \
    X(SE_ARITH_ADDITION_STR, "addition") \
    X(SE_ARITH_SUBTRACTION_STR, "subtraction") \
    X(SE_ARITH_MULTIPLY_STR, "multiplication") \
    X(SE_ARITH_DIVIDE_STR, "division") \
    X(SE_ARITH_NEGATION_STR, "negation") \
    X(SE_ADD_STR, "binary plus") \
    X(SE_SUBTRACT_STR, "binary minus") \
    X(SE_BOOLEAN_STR, "boolean operation") \
    X(SE_MULTIPLY_STR, "multiply") \
    X(SE_DIVIDE_STR, "divide") \
    X(SE_UNION_STR, "union") \
    X(SE_EXCEPT_STR, "except") \
    X(SE_INTERSECT_STR, "intersect") \
    /* Statement words */ \
    X(SE_CREATE_STR, "CREATE") \
    X(SE_DROP_STR, "DROP") \
    X(SE_TABLE_STR, "TABLE") \
    X(SE_INDEX_STR, "INDEX") \
    X(SE_VIEW_STR, "VIEW") \
    X(SE_DELETE_STR, "DELETE") \
    X(SE_INSERT_STR, "INSERT") \
    X(SE_MERGE_STR, "MERGE") \
    X(SE_UPDATE_STR, "UPDATE") \
    X(SE_UPSERT_STR, "UPSERT") \
    /* ODBC type names (keys of the first type-name map) */ \
    X(SE_BIGINT_STR, "SQL_BIGINT") \
    X(SE_BINARY_STR, "SQL_BINARY") \
    X(SE_BIT_STR, "SQL_BIT") \
    X(SE_CHAR_STR, "SQL_CHAR") \
    X(SE_DECIMAL_STR, "SQL_DECIMAL") \
    X(SE_DOUBLE_STR, "SQL_DOUBLE") \
    X(SE_FLOAT_STR, "SQL_FLOAT") \
    X(SE_GUID_STR, "SQL_GUID") \
    X(SE_INTEGER_STR, "SQL_INTEGER") \
    X(SE_LONGVARBINARY_STR, "SQL_LONGVARBINARY") \
    X(SE_LONGVARCHAR_STR, "SQL_LONGVARCHAR") \
    X(SE_NUMERIC_STR, "SQL_NUMERIC") \
    X(SE_REAL_STR, "SQL_REAL") \
    X(SE_SMALLINT_STR, "SQL_SMALLINT") \
    X(SE_TYPEDATE_STR, "SQL_TYPE_DATE") \
    X(SE_DATE_STR, "SQL_DATE") \
    X(SE_TYPETIME_STR, "SQL_TYPE_TIME") \
    X(SE_TIME_STR, "SQL_TIME") \
    X(SE_TYPETIMESTAMP_STR, "SQL_TYPE_TIMESTAMP") \
    X(SE_TIMESTAMP_STR, "SQL_TIMESTAMP") \
    X(SE_TINYINT_STR, "SQL_TINYINT") \
    X(SE_VARBINARY_STR, "SQL_VARBINARY") \
    X(SE_VARCHAR_STR, "SQL_VARCHAR") \
    X(SE_WCHAR_STR, "SQL_WCHAR") \
    X(SE_WVARCHAR_STR, "SQL_WVARCHAR") \
    X(SE_WLONGVARCHAR_STR, "SQL_WLONGVARCHAR") \
    X(SE_INTERVAL_DAY_STR, "SQL_INTERVAL_DAY") \
    X(SE_INTERVAL_DAY_TO_HOUR_STR, "SQL_INTERVAL_DAY_TO_HOUR") \
    X(SE_INTERVAL_DAY_TO_MINUTE_STR, "SQL_INTERVAL_DAY_TO_MINUTE") \
    X(SE_INTERVAL_DAY_TO_SECOND_STR, "SQL_INTERVAL_DAY_TO_SECOND") \
    X(SE_INTERVAL_HOUR_STR, "SQL_INTERVAL_HOUR") \
    X(SE_INTERVAL_HOUR_TO_MINUTE_STR, "SQL_INTERVAL_HOUR_TO_MINUTE") \
    X(SE_INTERVAL_HOUR_TO_SECOND_STR, "SQL_INTERVAL_HOUR_TO_SECOND") \
    X(SE_INTERVAL_MINUTE_STR, "SQL_INTERVAL_MINUTE") \
    X(SE_INTERVAL_MINUTE_TO_SECOND_STR, "SQL_INTERVAL_MINUTE_TO_SECOND") \
    X(SE_INTERVAL_MONTH_STR, "SQL_INTERVAL_MONTH") \
    X(SE_INTERVAL_SECOND_STR, "SQL_INTERVAL_SECOND") \
    X(SE_INTERVAL_YEAR_STR, "SQL_INTERVAL_YEAR") \
    X(SE_INTERVAL_YEAR_TO_MONTH_STR, "SQL_INTERVAL_YEAR_TO_MONTH") \
    /* SQL-92 type names (keys of the second map; BIT VARYING is in neither) */ \
    X(SE_SQL92_CHARACTER_STR, "CHARACTER") \
    X(SE_SQL92_CHAR_STR, "CHAR") \
    X(SE_SQL92_CHARACTER_VARYING_STR, "CHARACTER VARYING") \
    X(SE_SQL92_CHAR_VARYING_STR, "CHAR VARYING") \
    X(SE_SQL92_VARCHAR_STR, "VARCHAR") \
    X(SE_SQL92_NATIONAL_CHARACTER_STR, "NATIONAL CHARACTER") \
    X(SE_SQL92_NATIONAL_CHAR_STR, "NATIONAL CHAR") \
    X(SE_SQL92_NCHAR_STR, "NCHAR") \
    X(SE_SQL92_NATIONAL_CHARACTER_VARYING_STR, "NATIONAL CHARACTER VARYING") \
    X(SE_SQL92_NATIONAL_CHAR_VARYING_STR, "NATIONAL CHAR VARYING") \
    X(SE_SQL92_NCHAR_VARYING_STR, "NCHAR VARYING") \
    X(SE_SQL92_BIT_STR, "BIT") \
    X(SE_SQL92_NUMERIC_STR, "NUMERIC") \
    X(SE_SQL92_DECIMAL_STR, "DECIMAL") \
    X(SE_SQL92_DEC_STR, "DEC") \
    X(SE_SQL92_INTEGER_STR, "INTEGER") \
    X(SE_SQL92_INT_STR, "INT") \
    X(SE_SQL92_SMALLINT_STR, "SMALLINT") \
    X(SE_SQL92_DATE_STR, "DATE") \
    X(SE_SQL92_TIME_STR, "TIME") \
    X(SE_SQL92_TIMESTAMP_STR, "TIMESTAMP") \
    X(SE_SQL92_FLOAT_STR, "FLOAT") \
    X(SE_SQL92_REAL_STR, "REAL") \
    X(SE_SQL92_DOUBLE_PRECISION_STR, "DOUBLE PRECISION") \
    X(SE_SQL92_INTERVAL_DAY_STR, "INTERVAL DAY") \
    X(SE_SQL92_INTERVAL_DAY_TO_HOUR_STR, "INTERVAL DAY TO HOUR") \
    X(SE_SQL92_INTERVAL_DAY_TO_MINUTE_STR, "INTERVAL DAY TO MINUTE") \
    X(SE_SQL92_INTERVAL_DAY_TO_SECOND_STR, "INTERVAL DAY TO SECOND") \
    X(SE_SQL92_INTERVAL_HOUR_STR, "INTERVAL HOUR") \
    X(SE_SQL92_INTERVAL_HOUR_TO_MINUTE_STR, "INTERVAL HOUR TO MINUTE") \
    X(SE_SQL92_INTERVAL_HOUR_TO_SECOND_STR, "INTERVAL HOUR TO SECOND") \
    X(SE_SQL92_INTERVAL_MINUTE_STR, "INTERVAL MINUTE") \
    X(SE_SQL92_INTERVAL_MINUTE_TO_SECOND_STR, "INTERVAL MINUTE TO SECOND") \
    X(SE_SQL92_INTERVAL_MONTH_STR, "INTERVAL MONTH") \
    X(SE_SQL92_INTERVAL_SECOND_STR, "INTERVAL SECOND") \
    X(SE_SQL92_INTERVAL_YEAR_STR, "INTERVAL YEAR") \
    X(SE_SQL92_INTERVAL_YEAR_TO_MONTH_STR, "INTERVAL YEAR TO MONTH") \
    X(SE_SQL92_BIT_VARYING_STR, "BIT VARYING") \
    /* Aggregate functions */ \
    X(SE_AVG_STR, "AVG") \
    X(SE_COUNT_STR, "COUNT") \
    X(SE_MIN_STR, "MIN") \
    X(SE_MAX_STR, "MAX") \
    X(SE_STDDEV_STR, "STDDEV") \
    X(SE_STDDEV_POP_STR, "STDDEV_POP") \
    X(SE_SUM_STR, "SUM") \
    X(SE_VARIANCE_STR, "VAR") \
    X(SE_VARIANCE_POP_STR, "VAR_POP") \
    /* Set quantifiers */ \
    X(SE_ALL_STR, "ALL") \
    X(SE_ANY_STR, "ANY") \
    X(SE_DISTINCT_STR, "DISTINCT") \
    /* TIMESTAMPADD and TIMESTAMPDIFF intervals */ \
    X(SE_SCALAR_INTERVAL_FRACTION, "SQL_TSI_FRAC_SECOND") \
    X(SE_SCALAR_INTERVAL_SECOND, "SQL_TSI_SECOND") \
    X(SE_SCALAR_INTERVAL_MINUTE, "SQL_TSI_MINUTE") \
    X(SE_SCALAR_INTERVAL_HOUR, "SQL_TSI_HOUR") \
    X(SE_SCALAR_INTERVAL_DAY, "SQL_TSI_DAY") \
    X(SE_SCALAR_INTERVAL_WEEK, "SQL_TSI_WEEK") \
    X(SE_SCALAR_INTERVAL_MONTH, "SQL_TSI_MONTH") \
    X(SE_SCALAR_INTERVAL_QUARTER, "SQL_TSI_QUARTER") \
    X(SE_SCALAR_INTERVAL_YEAR, "SQL_TSI_YEAR") \
    /* EXTRACT fields */ \
    X(SE_SCALAR_EXTRACT_YEAR_STRING, "YEAR") \
    X(SE_SCALAR_EXTRACT_MONTH_STRING, "MONTH") \
    X(SE_SCALAR_EXTRACT_DAY_STRING, "DAY") \
    X(SE_SCALAR_EXTRACT_HOUR_STRING, "HOUR") \
    X(SE_SCALAR_EXTRACT_MINUTE_STRING, "MINUTE") \
    X(SE_SCALAR_EXTRACT_SECOND_STRING, "SECOND") \
    X(SE_SCALAR_EXTRACT_WEEK_STRING, "WEEK") \
    X(SE_SCALAR_EXTRACT_QUARTER_STRING, "QUARTER") \
    X(SE_SCALAR_EXTRACT_DAYOFWEEK_STRING, "DAYOFWEEK")

namespace Talvo
{
namespace SQLEngine
{
    /// An aggregate function. 2 stands for COUNT(*), which has a node class of its own and no name.
    enum SEAggrFunctionID : talvo_int32
    {
        SE_FUNCT_AVG = 0,
        SE_FUNCT_COUNT = 1,
        SE_FUNCT_COUNT_STAR = 2,
        SE_FUNCT_MAX = 3,
        SE_FUNCT_MIN = 4,
        SE_FUNCT_STDDEV = 5,
        SE_FUNCT_STDDEV_POP = 6,
        SE_FUNCT_SUM = 7,
        SE_FUNCT_VAR = 8,
        SE_FUNCT_VAR_POP = 9
    };

    /// An arithmetic operator: the four binary ones and unary minus.
    enum SEArithmeticExprType : talvo_int32
    {
        SE_ARITH_ADDITION = 0,
        SE_ARITH_SUBTRACTION = 1,
        SE_ARITH_MULTIPLICATION = 2,
        SE_ARITH_DIVISION = 3,
        SE_ARITH_NEGATION = 4
    };

    /// A comparison operator.
    enum SEComparisonType : talvo_int32
    {
        SE_COMP_EQ = 0,
        SE_COMP_NE = 1,
        SE_COMP_GT = 2,
        SE_COMP_GE = 3,
        SE_COMP_LT = 4,
        SE_COMP_LE = 5
    };

    /// The quantifier of a quantified comparison.
    enum SEQuantifierType : talvo_int32
    {
        SE_QUANT_ALL = 0,
        SE_QUANT_ANY = 1
    };

    /// ALL or DISTINCT rows of a set function or set operation.
    enum SESetQuantifier : talvo_int32
    {
        SE_SQ_ALL = 0,
        SE_SQ_DISTINCT = 1
    };

    /// The operators of the precision and scale rules; a comparison passes -1.
    enum SEOperatorID : talvo_int32
    {
        SE_OP_ADD = 0,
        SE_OP_SUBTRACT = 1,
        SE_OP_MULTIPLY = 2,
        SE_OP_DIVIDE = 3,
        SE_OP_UNION = 8,
        SE_OP_EXCEPT = 9,
        SE_OP_INTERSECT = 10
    };

    /// The engine's names of functions, operators, statement words, types, intervals and EXTRACT
    /// fields: SE_AVG_STR() and so on (SE_DEFINITION_STRINGS above lists every one with its
    /// text). Each is built on first use, so tables that other files build while the library
    /// loads may read them in any order.
#define SE_DECLARE_DEFINITION_STRING(name, text) const Support::talvo_wstring& name();
    SE_DEFINITION_STRINGS(SE_DECLARE_DEFINITION_STRING)
#undef SE_DECLARE_DEFINITION_STRING

    /// Blank, carriage return, form feed, line feed and tab, in this order.
    const std::wstring& SE_WHITESPACE();

    /// PI and the factors of DEGREES and RADIANS.
    constexpr double SE_PI = 3.141592653589793;
    constexpr double SE_RADIANS_TO_DEGREES = 57.29577951308232;
    constexpr double SE_DEGREES_TO_RADIANS = 0.017453292519943295;

    /// The scalar functions. Where two share a name the argument count tells them apart.
    enum SEScalarFnID : talvo_int32
    {
        SE_FN_ASCII = 0,
        SE_FN_CHAR = 1,
        SE_FN_CONCAT = 2,
        SE_FN_INSERT = 3,
        SE_FN_LCASE = 4,
        SE_FN_LEFT = 5,
        SE_FN_LENGTH = 6,
        SE_FN_LOCATE2 = 7,
        SE_FN_LOCATE3 = 8,
        SE_FN_LTRIM = 9,
        SE_FN_REPEAT = 10,
        SE_FN_REPLACE = 11,
        SE_FN_RIGHT = 12,
        SE_FN_RTRIM = 13,
        SE_FN_SOUNDEX = 14,
        SE_FN_SPACE = 15,
        SE_FN_SUBSTRING3 = 16,
        SE_FN_SUBSTRING2 = 17,
        SE_FN_UCASE = 18,
        SE_FN_CURDATE = 19,
        SE_FN_CURTIME = 20,
        SE_FN_CURRENT_DATE = 21,
        SE_FN_CURRENT_TIME = 22,
        SE_FN_CURRENT_TIME1 = 23,
        SE_FN_CURRENT_TIMESTAMP = 24,
        SE_FN_CURRENT_TIMESTAMP1 = 25,
        SE_FN_DAYNAME = 26,
        SE_FN_DAYOFMONTH = 27,
        SE_FN_DAYOFWEEK = 28,
        SE_FN_DAYOFYEAR = 29,
        SE_FN_EXTRACT = 30,
        SE_FN_HOUR = 31,
        SE_FN_MINUTE = 32,
        SE_FN_MONTH = 33,
        SE_FN_MONTHNAME = 34,
        SE_FN_NOW = 35,
        SE_FN_QUARTER = 36,
        SE_FN_SECOND = 37,
        SE_FN_TIMESTAMPADD = 38,
        SE_FN_TIMESTAMPDIFF = 39,
        SE_FN_WEEK = 40,
        SE_FN_WEEK_ISO = 41,
        SE_FN_YEAR = 42,
        SE_FN_ABS = 43,
        SE_FN_ACOS = 44,
        SE_FN_ASIN = 45,
        SE_FN_ATAN = 46,
        SE_FN_ATAN2 = 47,
        SE_FN_CEILING = 48,
        SE_FN_COS = 49,
        SE_FN_COT = 50,
        SE_FN_DEGREES = 51,
        SE_FN_EXP = 52,
        SE_FN_FLOOR = 53,
        SE_FN_LOG = 54,
        SE_FN_LOG10 = 55,
        SE_FN_MOD = 56,
        SE_FN_PI = 57,
        SE_FN_POWER = 58,
        SE_FN_RADIANS = 59,
        SE_FN_RAND = 60,
        SE_FN_RAND1 = 61,
        SE_FN_ROUND = 62,
        SE_FN_SIGN = 63,
        SE_FN_SIN = 64,
        SE_FN_SQRT = 65,
        SE_FN_TAN = 66,
        SE_FN_TRUNCATE = 67,
        SE_FN_DATABASE = 68,
        SE_FN_IFNULL = 69,
        SE_FN_NULL = 70,
        SE_FN_USER = 71,
        SE_FN_CONVERT = 72,
        SE_FN_CAST = 73,
        SE_FN_LOWER = 74,
        SE_FN_UPPER = 75,
        SE_FN_CHAR_LENGTH = 76,
        SE_FN_CHARACTER_LENGTH = 77
    };

    /// The fields of EXTRACT; SE_EXTRACT_UNKNOWN for any other name.
    enum SEExtractType : talvo_int32
    {
        SE_EXTRACT_YEAR = 0,
        SE_EXTRACT_MONTH = 1,
        SE_EXTRACT_DAY = 2,
        SE_EXTRACT_HOUR = 3,
        SE_EXTRACT_MINUTE = 4,
        SE_EXTRACT_SECOND = 5,
        SE_EXTRACT_WEEK = 6,
        SE_EXTRACT_QUARTER = 7,
        SE_EXTRACT_DAYOFWEEK = 8,
        SE_EXTRACT_UNKNOWN = 9
    };

    /// The field of an EXTRACT name, compared without regard to case and without trimming; a
    /// NULL or unknown name gives SE_EXTRACT_UNKNOWN.
    SEExtractType SEGetExtractTypeTypeFromString(const Support::talvo_wstring& in_name);
}
}
