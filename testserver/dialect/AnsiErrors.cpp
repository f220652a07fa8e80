/*
 * Composes Spark's error messages word for word for two releases, and turns the runtime ones back
 * into an SqlError with its SQLSTATE. Runtime errors start with a fixed prefix and a bracketed
 * class, and the table of classes supplies the state both to the 4.3 text and to AnsiErrorOf,
 * which reads the class back out of a message. Analysis errors start directly with their bracketed
 * class, so AnsiErrorOf does not recognise them. The functions check no values themselves; the
 * caller has already decided that the error applies.
 */
#include "testserver/dialect/AnsiErrors.h"

#include <cctype>

namespace Talvo
{
namespace TestServer
{
namespace
{
    // AnsiErrorOf finds the class by this exact prefix, so the opening bracket at its end must
    // stay the last character.
    const std::string RUNNING_QUERY = "org.apache.hive.service.cli.HiveSQLException: Error running query: [";
    // This prefix and the next have no bracket and no class. They part from RUNNING_QUERY right
    // after "query: ", so a message can match only one of the forms.
    const std::string JAVA_ERROR = "org.apache.hive.service.cli.HiveSQLException: Error running query: java.lang.";
    const std::string JAVA_UTIL_ERROR = "org.apache.hive.service.cli.HiveSQLException: Error running query: java.util.";
    // Begins with a space so that it can follow a finished sentence directly.
    const std::string BYPASS = " If necessary set \"spark.sql.ansi.enabled\" to \"false\" to bypass this error.";

    // Pairs an error class with its SQLSTATE; an empty state is a valid entry and means that the
    // error carries none.
    struct ClassState
    {
        const char* m_class;
        const char* m_state;
    };

    // Every class handed to Thrown needs a row here, spelled exactly the same, including any part
    // after a dot. Without a row AnsiErrorOf would not recognise the message either.
    const ClassState CLASS_STATES[] = {
        {"ARITHMETIC_OVERFLOW", "22003"},        {"CAST_OVERFLOW", "22003"},
        {"CAST_OVERFLOW_IN_TABLE_INSERT", "22003"},
        {"NUMERIC_VALUE_OUT_OF_RANGE", "22003"}, {"NUMERIC_VALUE_OUT_OF_RANGE.WITH_SUGGESTION", "22003"},
        {"DIVIDE_BY_ZERO", "22012"},             {"REMAINDER_BY_ZERO", "22012"},
        {"CAST_INVALID_INPUT", "22018"},         {"INVALID_INTERVAL_WITH_MICROSECONDS_ADDITION", "22006"},
        // The date functions' errors.
        {"CANNOT_PARSE_TIMESTAMP", "22007"},     {"ILLEGAL_DAY_OF_WEEK", "22009"},
        {"DATETIME_FIELD_OUT_OF_BOUNDS.WITHOUT_SUGGESTION", "22023"},
        {"INCONSISTENT_BEHAVIOR_CROSS_VERSION.PARSE_DATETIME_BY_NEW_PARSER", "42K0B"},
        // 3.5's errors of no class of their own, which carry no SQLSTATE.
        {"_LEGACY_ERROR_TEMP_2000", ""},
        {"INVALID_PARAMETER_VALUE.PATTERN", "22023"},   {"INVALID_PARAMETER_VALUE.REGEX_GROUP_INDEX", "22023"},
        {"INVALID_INDEX_OF_ZERO", "22003"},
    };

    // Keeps two cases apart: nullptr for a class that is not listed, and an empty text for a
    // listed class without a state.
    const char* StateOf(const std::string& in_class)
    {
        for (const ClassState& entry : CLASS_STATES)
        {
            if (in_class == entry.m_class)
            {
                return entry.m_state;
            }
        }
        return nullptr;
    }

    /// The whole status text: the error class, the exception that carried it, the text, and from
    /// 4.x the SQLSTATE.
    std::string Thrown(SparkRelease in_release, const std::string& in_class, const std::string& in_exception,
                       const std::string& in_text)
    {
        // The state is looked up for both releases, before the release is tested. A class missing
        // from the table would build a string from a null pointer, even where the text does not
        // show the state.
        const std::string state = StateOf(in_class);
        // The class is written twice, before and after the exception name. DIVIDE_BY_ZERO on 4.3
        // gives "[DIVIDE_BY_ZERO] org.apache.spark.SparkArithmeticException: [DIVIDE_BY_ZERO] ..."
        // and ends in " SQLSTATE: 22012".
        return RUNNING_QUERY + in_class + "] org.apache.spark." + in_exception + ": [" + in_class + "] " + in_text +
            ((SparkRelease::SPARK_4_3 == in_release) ? " SQLSTATE: " + state : std::string());
    }

    bool Is4(SparkRelease in_release)
    {
        return SparkRelease::SPARK_4_3 == in_release;
    }
}

std::string ArithmeticOverflowText(SparkRelease in_release, int in_bits, const std::string& in_tryFunction)
{
    // The width matters only before 4.3: 64 gives "long overflow." and any other number "integer
    // overflow.".
    const std::string what = Is4(in_release) ? "overflow." : (64 == in_bits) ? "long overflow." : "integer overflow.";
    // An empty function name leaves the hint out. With try_add the text reads "overflow. Use
    // 'try_add' to tolerate overflow and return NULL instead." and then the bypass advice.
    const std::string hint =
        in_tryFunction.empty() ? std::string() : " Use '" + in_tryFunction + "' to tolerate overflow and return NULL instead.";
    return Thrown(in_release, "ARITHMETIC_OVERFLOW", "SparkArithmeticException", what + hint + BYPASS);
}

std::string RoundingOverflowText(SparkRelease in_release)
{
    // Has a capital letter and no width or hint, unlike the other arithmetic overflow, but shares
    // its class and so its state.
    return Thrown(in_release, "ARITHMETIC_OVERFLOW", "SparkArithmeticException", "Overflow." + BYPASS);
}

std::string DivideByZeroText(SparkRelease in_release, bool in_isRemainder)
{
    // Only 4.3 has a class for remainders. A remainder on the older release falls through to the
    // division text; both classes map to 22012.
    if (in_isRemainder && Is4(in_release))
    {
        return Thrown(in_release, "REMAINDER_BY_ZERO", "SparkArithmeticException",
                      "Remainder by zero. Use `try_mod` to tolerate divisor being 0 and return NULL instead." + BYPASS);
    }
    return Thrown(in_release, "DIVIDE_BY_ZERO", "SparkArithmeticException",
                  "Division by zero. Use `try_divide` to tolerate divisor being 0 and return NULL instead." + BYPASS);
}

std::string CastInvalidInputText(SparkRelease in_release, const std::string& in_value, const std::string& in_targetType)
{
    // The exception depends on the target type, compared in upper case exactly; any type not named
    // here is treated as a number.
    const std::string exception = ("DATE" == in_targetType) || ("TIMESTAMP" == in_targetType) ? "SparkDateTimeException"
                                  : ("BOOLEAN" == in_targetType)                            ? "SparkRuntimeException"
                                                                                            : "SparkNumberFormatException";
    return Thrown(in_release, "CAST_INVALID_INPUT", exception,
                  "The value '" + in_value + "' of the type \"STRING\" cannot be cast to \"" + in_targetType +
                      "\" because it is malformed. Correct the value as per the syntax, or change its target type. Use "
                      "`try_cast` to tolerate malformed input and return NULL instead." +
                      (Is4(in_release) ? std::string() : BYPASS));
}

std::string CastOverflowText(SparkRelease in_release, const std::string& in_value, const std::string& in_sourceType,
                             const std::string& in_targetType)
{
    // The value goes in without quotes, so the caller passes it just as it should be shown,
    // whereas both type names are quoted here.
    return Thrown(in_release, "CAST_OVERFLOW", "SparkArithmeticException",
                  "The value " + in_value + " of the type \"" + in_sourceType + "\" cannot be cast to \"" + in_targetType +
                      "\" due to an overflow. Use `try_cast` to tolerate overflow and return NULL instead." +
                      (Is4(in_release) ? std::string() : BYPASS));
}

std::string CastOverflowInTableInsertText(SparkRelease in_release, const std::string& in_sourceType,
                                          const std::string& in_targetType, const std::string& in_column)
{
    // Both wordings stop right before the column name, which is given plain and gets its
    // backquotes below.
    const std::string what = Is4(in_release) ? "Fail to assign a value of \"" + in_sourceType + "\" type to the \"" +
                                                   in_targetType + "\" type column or variable "
                                             : "Fail to insert a value of \"" + in_sourceType + "\" type into the \"" +
                                                   in_targetType + "\" type column ";
    return Thrown(in_release, "CAST_OVERFLOW_IN_TABLE_INSERT", "SparkArithmeticException",
                  what + "`" + in_column +
                      "` due to an overflow. Use `try_cast` on the input value to tolerate overflow and return NULL "
                      "instead.");
}

std::string DecimalOutOfRangeText(SparkRelease in_release, const std::string& in_value, int in_precision, int in_scale)
{
    // 4.3 reports this under a subclass, so both names need their own row in the class table; they
    // share the state 22003.
    return Thrown(in_release, Is4(in_release) ? "NUMERIC_VALUE_OUT_OF_RANGE.WITH_SUGGESTION" : "NUMERIC_VALUE_OUT_OF_RANGE",
                  "SparkArithmeticException",
                  (Is4(in_release) ? " " : "") + in_value + " cannot be represented as Decimal(" +
                      std::to_string(in_precision) + ", " + std::to_string(in_scale) +
                      "). If necessary set \"spark.sql.ansi.enabled\" to \"false\" to bypass this error, and return NULL "
                      "instead.");
}

std::string DateIntervalMicrosecondsText(SparkRelease in_release)
{
    // The wording is the same for both releases; only the SQLSTATE at the end differs.
    return Thrown(in_release, "INVALID_INTERVAL_WITH_MICROSECONDS_ADDITION", "SparkIllegalArgumentException",
                  "Cannot add an interval to a date because its microseconds part is not 0. To resolve this, cast the "
                  "input date to a timestamp, which supports the addition of intervals with non-zero microseconds.");
}

std::string CannotParseTimestampText(SparkRelease in_release, const std::string& in_text, std::size_t in_index,
                                     bool in_isUnparsed, const std::string& in_range, const std::string& in_tryFunction)
{
    // A range text wins over the other two arguments. Otherwise, index 4 gives "could not be
    // parsed at index 4." or, with in_isUnparsed, "could not be parsed, unparsed text found at
    // index 4.".
    const std::string what = "Text '" + in_text + "' could not be parsed" +
        (!in_range.empty() ? ": " + in_range
                           : (in_isUnparsed ? ", unparsed text found" : "") + std::string(" at index ") + std::to_string(in_index)) +
        ".";
    // The name of the try function is used on 4.3 only; the older release gives the bypass advice
    // instead.
    return Thrown(in_release, "CANNOT_PARSE_TIMESTAMP", "SparkDateTimeException",
                  what + (Is4(in_release) ? " Use `" + in_tryFunction +
                                                "` to tolerate invalid input string and return NULL instead."
                                          : BYPASS));
}

std::string ParsedByNewParserText(SparkRelease in_release, const std::string& in_text)
{
    // The class contains a dot and is looked up as a whole. The message has a line break after its
    // first sentence, which belongs to the text.
    return Thrown(in_release, "INCONSISTENT_BEHAVIOR_CROSS_VERSION.PARSE_DATETIME_BY_NEW_PARSER", "SparkUpgradeException",
                  "You may get a different result due to the upgrading to Spark >= 3.0:\nFail to parse '" + in_text +
                      "' in the new parser. You can set \"spark.sql.legacy.timeParserPolicy\" to \"LEGACY\" to restore the "
                      "behavior before Spark 3.0, or set to \"CORRECTED\" and treat it as an invalid datetime string.");
}

namespace
{
    // 3.5's form of an error without a class of its own: the exception and the text alone.
    std::string Legacy(const std::string& in_exception, const std::string& in_text)
    {
        // Differs from Thrown in not repeating the class before the text, and writes false without
        // quotes, so BYPASS cannot be reused. The class is still in brackets after the prefix, so
        // AnsiErrorOf finds its row and returns an error with an empty state.
        return RUNNING_QUERY + "_LEGACY_ERROR_TEMP_2000] org.apache.spark." + in_exception + ": " + in_text +
            ". If necessary set \"spark.sql.ansi.enabled\" to false to bypass this error.";
    }
}

std::string IllegalDayOfWeekText(SparkRelease in_release, const std::string& in_day)
{
    // Left without a full stop because Legacy supplies its own; the 4.3 branch adds one.
    const std::string text = "Illegal input for day of week: " + in_day;
    return Is4(in_release) ? Thrown(in_release, "ILLEGAL_DAY_OF_WEEK", "SparkIllegalArgumentException", text + ".")
                           : Legacy("SparkIllegalArgumentException", text);
}

std::string DatetimeFieldOutOfBoundsText(SparkRelease in_release, const std::string& in_range)
{
    // The 4.3 text ends in a blank and the SQLSTATE brings another, which makes two spaces between
    // them. Legacy needs the range without a full stop.
    return Is4(in_release)
               ? Thrown(in_release, "DATETIME_FIELD_OUT_OF_BOUNDS.WITHOUT_SUGGESTION", "SparkDateTimeException", in_range + ". ")
               : Legacy("SparkDateTimeException", in_range);
}

// The quotation marks are part of the text, because the 4.3 form is a bracketed choice of two
// quoted types and so the message cannot add them itself.
const char* const TIMESTAMP_REQUIRED = "\"(TIMESTAMP OR TIMESTAMP WITHOUT TIME ZONE)\"";
const char* const TIMESTAMP_REQUIRED_4 =
    "(\"(TIMESTAMP OR TIMESTAMP WITHOUT TIME ZONE)\" or \"(TIMESTAMP_LTZ(P) OR TIMESTAMP_NTZ(P) WITH P IN [7, 9])\")";

std::string UnexpectedInputTypeText(SparkRelease in_release, const std::string& in_expression, int in_parameter,
                                    const std::string& in_required, const std::string& in_required4,
                                    const std::string& in_operand, const std::string& in_typeName)
{
    // 4.3 spells the position out and knows two forms: 1 is the first parameter and any other
    // number the second. The older release prints the number itself.
    const std::string parameter = Is4(in_release) ? ((1 == in_parameter) ? "The first parameter" : "The second parameter")
                                                  : "Parameter " + std::to_string(in_parameter);
    // An analysis error: without the runtime prefix AnsiErrorOf returns nothing for it, so its
    // state cannot be recovered that way. The required type is inserted as given, while the
    // expression, operand and type name are quoted here.
    return "[DATATYPE_MISMATCH.UNEXPECTED_INPUT_TYPE] Cannot resolve \"" + in_expression + "\" due to data type mismatch: " +
        parameter + " requires the " + (Is4(in_release) ? in_required4 : in_required) + " type, however \"" + in_operand +
        "\" has the type \"" + in_typeName + "\"." + (Is4(in_release) ? " SQLSTATE: 42K09" : "");
}

std::string IntervalOperandTypeText(SparkRelease in_release, const std::string& in_expression,
                                    const std::string& in_operand, const std::string& in_typeName)
{
    // The operand is reported as parameter 1, with the pair of timestamp texts that matches the
    // release.
    return UnexpectedInputTypeText(in_release, in_expression, 1, TIMESTAMP_REQUIRED, TIMESTAMP_REQUIRED_4, in_operand,
                                   in_typeName);
}

std::string InListTypesText(SparkRelease in_release, const std::string& in_expression,
                            const std::vector<std::string>& in_types)
{
    std::string types;
    for (const std::string& type : in_types)
    {
        // The separator carries the opening quote of the next type, so INT and STRING become
        // "INT", "STRING" with no comma at either end.
        types += (types.empty() ? "\"" : ", \"") + type + "\"";
    }
    return "[DATATYPE_MISMATCH.DATA_DIFF_TYPES] Cannot resolve \"" + in_expression +
        "\" due to data type mismatch: Input to `in` should all be the same type, but it's [" + types + "]." +
        (Is4(in_release) ? " SQLSTATE: 42K09" : "");
}

std::string SameTypeInputsText(SparkRelease in_release, const std::string& in_function, const std::string& in_expression,
                               const std::vector<std::string>& in_types)
{
    std::string types;
    for (const std::string& type : in_types)
    {
        types += (types.empty() ? "\"" : ", \"") + type + "\"";
    }
    // Same layout as the IN list error, but with the function's name in the place of `in`.
    return "[DATATYPE_MISMATCH.DATA_DIFF_TYPES] Cannot resolve \"" + in_expression + "\" due to data type mismatch: Input to `" +
        in_function + "` should all be the same type, but it's [" + types + "]." + (Is4(in_release) ? " SQLSTATE: 42K09" : "");
}

std::string PositionOutOfRangeText(SparkRelease in_release, const std::string& in_expression, long long in_value)
{
    // The bounds are fixed text: zero is excluded and the largest 32-bit integer included.
    // in_value is only printed, not compared with them.
    return "[DATATYPE_MISMATCH.VALUE_OUT_OF_RANGE] Cannot resolve \"" + in_expression +
        "\" due to data type mismatch: The position must be between (0, 2147483647] (current value = " +
        std::to_string(in_value) + ")." + (Is4(in_release) ? " SQLSTATE: 42K09" : "");
}

std::string InSubqueryTypesText(SparkRelease in_release, const std::string& in_left, const std::string& in_leftType,
                                const std::string& in_right, const std::string& in_rightType)
{
    std::string upperLeft = in_leftType;
    std::string upperRight = in_rightType;
    // Works through pointers so that the copies themselves change. The message needs both forms:
    // types given as int and string appear that way in the column list, and as INT and STRING in
    // the two sides.
    for (std::string* type : {&upperLeft, &upperRight})
    {
        for (char& c : *type)
        {
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values, which a plain char can hold.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return "[DATATYPE_MISMATCH.IN_SUBQUERY_DATA_TYPE_MISMATCH] Cannot resolve \"(" + in_left +
        " IN (listquery()))\" due to data type mismatch: The data type of one or more elements in the left hand side of "
        "an IN subquery is not compatible with the data type of the output of the subquery. Mismatched columns: [(" +
        in_left + ":" + in_leftType + ", " + in_right + ":" + in_rightType + ")], left side: [\"" + upperLeft +
        "\"], right side: [\"" + upperRight + "\"]." + (Is4(in_release) ? " SQLSTATE: 42K09" : "");
}

std::string MissingAggregationText(SparkRelease in_release, const std::string& in_column)
{
    // The column is inserted twice, once as the offending expression and once inside the any_value
    // suggestion. The state differs from the type mismatch errors: 42803.
    return "[MISSING_AGGREGATION] The non-aggregating expression \"" + in_column +
        "\" is based on columns which are not participating in the GROUP BY clause.\nAdd the columns or the expression "
        "to the GROUP BY, aggregate the expression, or use \"any_value(" + in_column +
        ")\" if you do not care which of the values within a group is returned." +
        (Is4(in_release) ? " SQLSTATE: 42803" : "");
}

std::string BinaryOperandTypesText(SparkRelease in_release, const std::string& in_expression, const std::string& in_leftType,
                                   const std::string& in_rightType)
{
    // The types are listed in operand order, so swapping the arguments changes the message.
    return "[DATATYPE_MISMATCH.BINARY_OP_DIFF_TYPES] Cannot resolve \"" + in_expression +
        "\" due to data type mismatch: the left and right operands of the binary operator have incompatible types (\"" +
        in_leftType + "\" and \"" + in_rightType + "\")." + (Is4(in_release) ? " SQLSTATE: 42K09" : "");
}

std::string BinaryOperatorTypeText(SparkRelease in_release, const std::string& in_expression, char in_op)
{
    // Plus and minus also accept intervals, division asks for DOUBLE or DECIMAL, and every other
    // operator gets plain NUMERIC.
    const std::string types = (('+' == in_op) || ('-' == in_op))
                                  ? "(\"NUMERIC\" or \"INTERVAL DAY TO SECOND\" or \"INTERVAL YEAR TO MONTH\" or \"INTERVAL\")"
                              : ('/' == in_op) ? "(\"DOUBLE\" or \"DECIMAL\")"
                                               : "\"NUMERIC\"";
    // The refused type is fixed as STRING, so this text fits only an operand of that type.
    return "[DATATYPE_MISMATCH.BINARY_OP_WRONG_TYPE] Cannot resolve \"" + in_expression +
        "\" due to data type mismatch: the binary operator requires the input type " + types + ", not \"STRING\"." +
        (Is4(in_release) ? " SQLSTATE: 42K09" : "");
}

std::string JavaIntegerOverflowText()
{
    // Carries neither a class nor a SQLSTATE and is the same for every release. AnsiErrorOf
    // recognises it by its prefix alone.
    return JAVA_ERROR + "ArithmeticException: integer overflow";
}

std::string InvalidPatternText(SparkRelease in_release, const std::string& in_function, const std::string& in_pattern)
{
    // The pattern is shown as given, without escaping, between single quotes.
    return Thrown(in_release, "INVALID_PARAMETER_VALUE.PATTERN", "SparkRuntimeException",
                  "The value of parameter(s) `regexp` in `" + in_function + "` is invalid: '" + in_pattern + "'.");
}

std::string RegexGroupIndexText(SparkRelease in_release, const std::string& in_function, std::size_t in_groups,
                                long long in_index)
{
    // in_groups is the highest index allowed, since 0 counts as valid too: a pattern with 2 groups
    // asked for group 3 reads "between 0 and 2, but got 3".
    return Thrown(in_release, "INVALID_PARAMETER_VALUE.REGEX_GROUP_INDEX", "SparkRuntimeException",
                  "The value of parameter(s) `idx` in `" + in_function + "` is invalid: Expects group index between 0 and " +
                      std::to_string(in_groups) + ", but got " + std::to_string(in_index) + ".");
}

std::string IndexOfZeroText(SparkRelease in_release)
{
    return Thrown(in_release, "INVALID_INDEX_OF_ZERO", "SparkRuntimeException",
                  "The index 0 is invalid. An index shall be either < 0 or > 0 (the first element has index 1).");
}

std::string ConvOverflowText(SparkRelease in_release)
{
    // Shares the class of the other overflows, so it maps to 22003, but has its own sentence and
    // no try function to suggest.
    return Thrown(in_release, "ARITHMETIC_OVERFLOW", "SparkArithmeticException", "Overflow in function conv()." + BYPASS);
}

std::string JavaUtilErrorText(const std::string& in_exception)
{
    // The caller's text follows "java.util." directly, so it has to begin with the exception's
    // name.
    return JAVA_UTIL_ERROR + in_exception;
}

// Recovers the SQLSTATE from a message made by the runtime builders above. An empty result means
// that the text is not one of them; an SqlError with an empty state means that it is, but carries
// no state.
std::optional<SqlError> AnsiErrorOf(const std::string& in_message)
{
    // compare clips the length to the message, so one shorter than the prefix simply differs and
    // does not throw.
    if ((0 == in_message.compare(0, JAVA_ERROR.size(), JAVA_ERROR)) ||
        (0 == in_message.compare(0, JAVA_UTIL_ERROR.size(), JAVA_UTIL_ERROR)))
    {
        return SqlError("", 0, in_message);
    }
    if (0 != in_message.compare(0, RUNNING_QUERY.size(), RUNNING_QUERY))
    {
        return std::nullopt;
    }
    // The search starts behind the prefix, so the first closing bracket is the one that ends the
    // class. From "[CAST_OVERFLOW] org..." it takes CAST_OVERFLOW, which gives 22003.
    const std::size_t close = in_message.find(']', RUNNING_QUERY.size());
    const char* state = (std::string::npos == close)
                            ? nullptr
                            : StateOf(in_message.substr(RUNNING_QUERY.size(), close - RUNNING_QUERY.size()));
    // Tests for null, not for an empty text, so that the listed class without a state still
    // becomes an error. A missing bracket and an unlisted class are both refused here.
    if (nullptr == state)
    {
        return std::nullopt;
    }
    // The message is passed on whole, prefix included.
    return SqlError(state, 0, in_message);
}
}
}
