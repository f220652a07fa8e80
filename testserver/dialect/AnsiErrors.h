#pragma once
// Spark's runtime errors of ANSI mode (an overflow, a zero divisor, an invalid cast) as the Thrift
// server of each release writes them, and what the Spark functions of a connection read to
// decide whether they raise them.

#include "testserver/dialect/SqlError.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    /// The Spark release whose answers the server gives: 4.3 turns ANSI mode on by default and
    /// writes "SQLSTATE: X" after an error's text.
    enum class SparkRelease
    {
        SPARK_3_5,
        SPARK_4_3
    };

    /// What the Spark functions of one SQLite connection read as they run.
    struct EvaluationMode
    {
        SparkRelease m_release = SparkRelease::SPARK_3_5;
        std::atomic<bool> m_isAnsi{false};
    };

    /// An integral result past its type's in_bits. in_tryFunction names the checked form Spark
    /// suggests ("try_add"); empty when the operation is not known.
    std::string ArithmeticOverflowText(SparkRelease in_release, int in_bits, const std::string& in_tryFunction);

    /// A whole number rounded past BIGINT's range.
    std::string RoundingOverflowText(SparkRelease in_release);

    /// A zero divisor of "/" and div, or (in_isRemainder) of "%", mod and pmod.
    std::string DivideByZeroText(SparkRelease in_release, bool in_isRemainder);

    /// A text that does not read as in_targetType ("INT", "DECIMAL(5,2)", "DATE").
    std::string CastInvalidInputText(SparkRelease in_release, const std::string& in_value, const std::string& in_targetType);

    /// A number, written as Spark writes a value of in_sourceType ("300", "3000000000L"), that
    /// in_targetType does not hold.
    std::string CastOverflowText(SparkRelease in_release, const std::string& in_value, const std::string& in_sourceType,
                                 const std::string& in_targetType);

    /// A value of in_sourceType ("BIGINT") that the in_targetType ("INT") column in_column of an
    /// INSERT's table does not hold, in every mode.
    std::string CastOverflowInTableInsertText(SparkRelease in_release, const std::string& in_sourceType,
                                              const std::string& in_targetType, const std::string& in_column);

    /// A number with more whole digits than DECIMAL(in_precision, in_scale) holds.
    std::string DecimalOutOfRangeText(SparkRelease in_release, const std::string& in_value, int in_precision,
                                      int in_scale);

    /// A DATE plus an interval whose hours, minutes or seconds are not 0.
    std::string DateIntervalMicrosecondsText(SparkRelease in_release);

    /// A text that a date function's pattern does not read: where it stops (in_index), or, with
    /// in_isUnparsed, where text is left after the pattern; or, where in_range is not empty,
    /// fields that make no date in Java's words. in_tryFunction names the tolerant form Spark 4
    /// suggests ("try_to_date").
    std::string CannotParseTimestampText(SparkRelease in_release, const std::string& in_text, std::size_t in_index,
                                         bool in_isUnparsed, const std::string& in_range, const std::string& in_tryFunction);

    /// A text that Spark 3.5's pattern does not read where its parser before 3.0 would have
    /// (42K0B), in every mode.
    std::string ParsedByNewParserText(SparkRelease in_release, const std::string& in_text);

    /// next_day's day that names no day of the week (3.5: an error without a class or SQLSTATE).
    std::string IllegalDayOfWeekText(SparkRelease in_release, const std::string& in_day);

    /// A date of fields out of their range, in Java's words ("Invalid value for MonthOfYear (valid
    /// values 1 - 12): 13"); 3.5: an error without a class or SQLSTATE.
    std::string DatetimeFieldOutOfBoundsText(SparkRelease in_release, const std::string& in_range);

    /// Parameter in_parameter (1 or 2) of in_expression, in_operand of type in_typeName, is not of
    /// the type Spark requires there: in_required as 3.5 writes it, in_required4 as 4.x does.
    std::string UnexpectedInputTypeText(SparkRelease in_release, const std::string& in_expression, int in_parameter,
                                        const std::string& in_required, const std::string& in_required4,
                                        const std::string& in_operand, const std::string& in_typeName);

    /// The requirement of a timestamp parameter, as 3.5 and as 4.x write it.
    extern const char* const TIMESTAMP_REQUIRED;
    extern const char* const TIMESTAMP_REQUIRED_4;

    /// An operator of in_expression whose operands' types (in_leftType, in_rightType) do not go
    /// together, such as a timestamp plus a number.
    /// Spark's DATATYPE_MISMATCH.DATA_DIFF_TYPES of in_expression, an IN list whose value and
    /// items have the types in_types ("BINARY", "INT").
    std::string InListTypesText(SparkRelease in_release, const std::string& in_expression,
                                const std::vector<std::string>& in_types);

    /// Spark's DATATYPE_MISMATCH.DATA_DIFF_TYPES of in_expression, a call of in_function
    /// (greatest, least) whose arguments have the types in_types.
    std::string SameTypeInputsText(SparkRelease in_release, const std::string& in_function, const std::string& in_expression,
                                   const std::vector<std::string>& in_types);

    /// Spark's DATATYPE_MISMATCH.VALUE_OUT_OF_RANGE of in_expression, whose position in_value is
    /// not above 0 (regexp_replace's).
    std::string PositionOutOfRangeText(SparkRelease in_release, const std::string& in_expression, long long in_value);

    /// Spark's DATATYPE_MISMATCH.IN_SUBQUERY_DATA_TYPE_MISMATCH of "in_left IN (subquery)": each
    /// side's name and type (Spark's type name, "binary").
    std::string InSubqueryTypesText(SparkRelease in_release, const std::string& in_left, const std::string& in_leftType,
                                    const std::string& in_right, const std::string& in_rightType);

    /// Spark's MISSING_AGGREGATION of the column in_column of a grouped query.
    std::string MissingAggregationText(SparkRelease in_release, const std::string& in_column);

    std::string BinaryOperandTypesText(SparkRelease in_release, const std::string& in_expression,
                                       const std::string& in_leftType, const std::string& in_rightType);

    /// make_interval(...) added to in_operand of type in_typeName ("INT"), in in_expression.
    std::string IntervalOperandTypeText(SparkRelease in_release, const std::string& in_expression,
                                        const std::string& in_operand, const std::string& in_typeName);

    /// Arithmetic in_op (+ - * / %) of two texts, in_expression as Spark names it ("(v + y)").
    std::string BinaryOperatorTypeText(SparkRelease in_release, const std::string& in_expression, char in_op);

    /// A Java integer overflow inside a function (repeat's length past 2^31 - 1), which Spark's
    /// Thrift server reports without an error class or SQLSTATE, in every mode.
    std::string JavaIntegerOverflowText();

    /// An invalid regular expression in_pattern of in_function ("rlike").
    std::string InvalidPatternText(SparkRelease in_release, const std::string& in_function, const std::string& in_pattern);

    /// A group index in_index of in_function's pattern of in_groups groups that it lacks.
    std::string RegexGroupIndexText(SparkRelease in_release, const std::string& in_function, std::size_t in_groups,
                                    long long in_index);

    /// split_part's index 0.
    std::string IndexOfZeroText(SparkRelease in_release);

    /// conv's value past 64 bits, in ANSI mode.
    std::string ConvOverflowText(SparkRelease in_release);

    /// An exception of java.util (a format_string format that does not fit its arguments), which
    /// Spark's Thrift server reports without an error class or SQLSTATE: in_exception is its
    /// class name and text ("MissingFormatArgumentException: Format specifier '%s'").
    std::string JavaUtilErrorText(const std::string& in_exception);

    /// The SqlError of a text above (as a Spark function raised it through SQLite), with the
    /// SQLSTATE of its error class; nullopt for any other text.
    std::optional<SqlError> AnsiErrorOf(const std::string& in_message);
}
}
