/*
 * Works out the Spark result types of a query's columns and rewrites the arithmetic that Spark
 * reads differently, working on the statement's tokens. QueryItems splits a query at its set
 * operations, SelectItems reads one SELECT, and ExpressionTyper reads one expression by recursive
 * descent, going back to QueryItems for subqueries, derived tables and WITH queries. The same path
 * serves two passes: SparkResultTypes runs it without an edit list and returns types, while
 * WithSparkArithmetic runs it with one, gathers OperandEdits by token index and writes the
 * statement anew from them. The rewriting has to come first, because the typing pass finds no type
 * for "d + 1" on a date but does for date_add(d, 1). An unknown type is an ordinary result that
 * passes up through the rules, while a statement Spark would refuse ends in an SqlError.
 */
#include "testserver/dialect/SparkTypes.h"

#include "testserver/dialect/SparkExpressionNamer.h"
#include "testserver/dialect/SparkForms.h"
#include "testserver/dialect/SparkFunctions.h"
#include "testserver/dialect/SparkOperands.h"
#include "testserver/dialect/SparkSqlText.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using apache::hive::service::cli::thrift::TTypeId;

namespace Talvo
{
namespace TestServer
{
namespace SparkTypeRules
{
namespace
{
    using SparkOperands::CAST_SOURCE;
    using SparkOperands::TEXT_OPERAND;
    using SparkTokens::IsClauseWord;
    using SparkTokens::IsPunct;
    using SparkTokens::IsWord;
    using SparkTokens::Kind;
    using SparkTokens::MatchingClose;
    using SparkTokens::MatchingOpen;
    using SparkTokens::NameText;
    using SparkTokens::NextSolid;
    using SparkTokens::PreviousSolid;
    using SparkTokens::Token;

    // The digit limit of a Spark DECIMAL. Adjusted and Bounded cap their results to it in two
    // different ways, and NumberType gives up on a literal with more digits.
    const int MAX_PRECISION = 38;
    // Adjusted does not cut a scale below this when digits run out, unless the scale was smaller
    // to begin with. It is also the least scale a decimal division starts from.
    const int MINIMUM_ADJUSTED_SCALE = 6;

    /// An expression's type, when known, and what the rules below need besides.
    struct Typed
    {
        // While this is false, m_type holds only its default and must not be read as a type. A
        // default Typed() is how the rules say that they do not know.
        bool m_isKnown = false;
        ColumnType m_type;
        /// An integer literal: decimal arithmetic gives it only the precision of its digits.
        bool m_isIntegerLiteral = false;
        // Counted without leading zeros and at least 1, so 007 has one digit and 0 has one too. It
        // is meaningful only beside m_isIntegerLiteral.
        int m_literalDigits = 0;
        /// A whole number written as a literal, with or without a sign: ROUND's digits.
        bool m_isWholeConstant = false;
        // The constant with its sign applied, so the -2 of round(x, -2) is held as -2. Read it
        // only when m_isWholeConstant is set: a literal too long for a BIGINT leaves it at 0.
        long long m_wholeValue = 0;
    };

    // Gives a bare type with the literal flags off and no precision, scale or length set.
    // Replacing a Typed by Known(...) is therefore also how the rules drop what was known of a
    // literal.
    Typed Known(TTypeId::type in_typeId)
    {
        Typed typed;
        typed.m_isKnown = true;
        typed.m_type.m_typeId = in_typeId;
        return typed;
    }

    // Takes precision and scale as they come, without a cap. A caller whose sum may pass 38 digits
    // goes through Adjusted or Bounded instead.
    Typed Decimal(int in_precision, int in_scale)
    {
        Typed typed = Known(TTypeId::DECIMAL_TYPE);
        typed.m_type.m_precision = in_precision;
        typed.m_type.m_scale = in_scale;
        return typed;
    }

    // A decimal of more than 38 digits keeps its whole digits and gives up scale, down to 6.
    Typed Adjusted(int in_precision, int in_scale)
    {
        if (in_precision <= MAX_PRECISION)
        {
            return Decimal(in_precision, in_scale);
        }
        // For DECIMAL(20,10) * DECIMAL(20,10) the raw result is (41,20), which has 21 whole
        // digits. They leave 38 - 21 = 17 digits for the scale, so the result is DECIMAL(38,17).
        const int wholeDigits = in_precision - in_scale;
        // With (77,20) there are 57 whole digits and nothing is left for the scale, so the floor
        // of min(20, 6) = 6 applies and gives DECIMAL(38,6). The inner min keeps a scale that was
        // below 6 from being raised to it.
        return Decimal(MAX_PRECISION, std::max(MAX_PRECISION - wholeDigits, std::min(in_scale, MINIMUM_ADJUSTED_SCALE)));
    }

    // Caps precision and scale each on its own, without trading scale for whole digits as Adjusted
    // does. Common types, SUM, AVG and the rounding functions use this cap, the arithmetic
    // operators the other, so the two are not interchangeable: (42,14) becomes (38,14) here and
    // (38,10) there.
    Typed Bounded(int in_precision, int in_scale)
    {
        return Decimal(std::min(in_precision, MAX_PRECISION), std::min(in_scale, MAX_PRECISION));
    }

    bool IsStringLike(TTypeId::type in_typeId)
    {
        return (TTypeId::STRING_TYPE == in_typeId) || (TTypeId::VARCHAR_TYPE == in_typeId) || (TTypeId::CHAR_TYPE == in_typeId);
    }

    // BOOLEAN, NULL, dates and text are not numbers here, so callers must deal with text and NULL
    // before they ask.
    bool IsNumeric(TTypeId::type in_typeId)
    {
        return (0 < IntegralRank(in_typeId)) || (TTypeId::FLOAT_TYPE == in_typeId) || (TTypeId::DOUBLE_TYPE == in_typeId) ||
               (TTypeId::DECIMAL_TYPE == in_typeId);
    }

    // The decimal an integral operand becomes beside a decimal: its type's digits, or a literal's.
    ColumnType DecimalOf(const Typed& in_typed, bool in_isLiteralNarrow)
    {
        // A decimal stands as it is. Otherwise the type has to be an integral one, since its rank
        // indexes the table below: both callers have dealt with FLOAT, DOUBLE and non-numbers
        // before they get here.
        if (TTypeId::DECIMAL_TYPE == in_typed.m_type.m_typeId)
        {
            return in_typed.m_type;
        }
        // Indexed by IntegralRank, so the order must stay TINYINT, SMALLINT, INT, BIGINT after the
        // unused entry for rank 0. An INT beside a decimal becomes a decimal of 10 digits.
        static const int DIGITS[] = {0, 3, 5, 10, 20};
        ColumnType type;
        type.m_typeId = TTypeId::DECIMAL_TYPE;
        // The same literal 5 counts as one digit in arithmetic, where the flag is set, and as the
        // 10 digits of an INT in a common type, where it is not. Hence DECIMAL(10,2) + 5 is
        // DECIMAL(11,2), while a CASE over the two is DECIMAL(12,2).
        type.m_precision = (in_isLiteralNarrow && in_typed.m_isIntegerLiteral) ? std::max(1, in_typed.m_literalDigits)
                                                                               : DIGITS[IntegralRank(in_typed.m_type.m_typeId)];
        return type;
    }

    // The type of "l op r" for op one of + - * / % d (div) p (pmod); in_isAnsi: in ANSI mode.
    Typed Arithmetic(char in_op, Typed in_left, Typed in_right, bool in_isAnsi = false,
                     SparkRelease in_release = SparkRelease::SPARK_3_5)
    {
        // One unknown operand makes the result unknown, as a guess here would spread to the types
        // built on it.
        if (!in_left.m_isKnown || !in_right.m_isKnown)
        {
            return Typed();
        }
        // The operands are copies and are changed in place. The left one is converted first, so
        // for two texts the right one already sees a DOUBLE beside it, and both end as DOUBLE.
        for (Typed* operand : {&in_left, &in_right})
        {
            // Text is read as a double (in ANSI mode beside a whole number as a BIGINT, for + - *);
            // NULL takes the other side's type.
            const Typed& other = (operand == &in_left) ? in_right : in_left;
            if (IsStringLike(operand->m_type.m_typeId))
            {
                // In ANSI mode '5' + 1 is thus a BIGINT and '5' / 1 a DOUBLE. Outside ANSI mode
                // the text becomes a DOUBLE in both.
                const bool isWhole = in_isAnsi && (0 < IntegralRank(other.m_type.m_typeId)) &&
                                     (('+' == in_op) || ('-' == in_op) || ('*' == in_op));
                *operand = Known(isWhole ? TTypeId::BIGINT_TYPE : TTypeId::DOUBLE_TYPE);
            }
        }
        // Done after the text step, so NULL + '5' takes the DOUBLE that the text has become. If
        // the left side is still NULL after these two steps, both sides are.
        if (TTypeId::NULL_TYPE == in_left.m_type.m_typeId)
        {
            in_left = in_right;
        }
        if (TTypeId::NULL_TYPE == in_right.m_type.m_typeId)
        {
            in_right = in_left;
        }
        const TTypeId::type left = in_left.m_type.m_typeId;
        const TTypeId::type right = in_right.m_type.m_typeId;
        // NULL / NULL is the one case of two NULLs that gets a type. For the other operators two
        // NULLs fail the test for numbers below and stay unknown.
        if ((TTypeId::NULL_TYPE == left) && ('/' == in_op))
        {
            return Known(TTypeId::DOUBLE_TYPE);
        }
        // Dates, timestamps, booleans and bytes end here with no type. The date sums have a path
        // of their own, through CollectDateSum.
        if (!IsNumeric(left) || !IsNumeric(right))
        {
            return Typed();
        }
        // Stands before the decimal and floating rules because div gives a whole number for
        // operands of either sort: 7.5 div 2 is a BIGINT.
        if ('d' == in_op)
        {
            return Known(TTypeId::BIGINT_TYPE);
        }
        const bool isDecimal = (TTypeId::DECIMAL_TYPE == left) || (TTypeId::DECIMAL_TYPE == right);
        const bool isFloat = (TTypeId::FLOAT_TYPE == left) || (TTypeId::FLOAT_TYPE == right);
        // Four ways lead to DOUBLE: a DOUBLE on either side, a FLOAT beside a decimal, a FLOAT in
        // a division, and a division without a decimal, so that 7 / 2 is a DOUBLE and not an INT.
        // What passes this test with a "/" has a decimal operand and no floating one.
        if ((TTypeId::DOUBLE_TYPE == left) || (TTypeId::DOUBLE_TYPE == right) || (isFloat && (isDecimal || ('/' == in_op))) ||
            (('/' == in_op) && !isDecimal))
        {
            return Known(TTypeId::DOUBLE_TYPE);
        }
        if (isFloat)
        {
            // Spark 4 widens a FLOAT beside an integral type to a DOUBLE.
            const bool isBothFloat = (TTypeId::FLOAT_TYPE == left) && (TTypeId::FLOAT_TYPE == right);
            return Known(((SparkRelease::SPARK_4_3 == in_release) && !isBothFloat) ? TTypeId::DOUBLE_TYPE
                                                                                 : TTypeId::FLOAT_TYPE);
        }
        if (!isDecimal)
        {
            // Two integral operands give the wider one, without growth: INT + INT stays INT,
            // SMALLINT * BIGINT is BIGINT.
            return Known((IntegralRank(left) >= IntegralRank(right)) ? left : right);
        }
        // From here on at least one side is a decimal and the other is a decimal or integral,
        // which is what DecimalOf needs.
        const ColumnType a = DecimalOf(in_left, true);
        const ColumnType b = DecimalOf(in_right, true);
        const int p1 = a.m_precision, s1 = a.m_scale, p2 = b.m_precision, s2 = b.m_scale;
        switch (in_op)
        {
            case '+':
            case '-':
            {
                // One extra digit holds the carry. DECIMAL(10,2) + DECIMAL(5,1) has scale 2 and
                // max(8, 4) whole digits, so 8 + 2 + 1 gives DECIMAL(11,2).
                const int scale = std::max(s1, s2);
                return Adjusted(std::max(p1 - s1, p2 - s2) + scale + 1, scale);
            }
            case '*':
                // DECIMAL(10,2) * DECIMAL(5,1) gives 10 + 5 + 1 digits at scale 2 + 1, so
                // DECIMAL(16,3).
                return Adjusted(p1 + p2 + 1, s1 + s2);
            case '/':
            {
                // DECIMAL(10,2) / DECIMAL(5,1) has scale max(6, 2 + 5 + 1) = 8 and precision 10 -
                // 2 + 1 + 8 = 17, so DECIMAL(17,8).
                const int scale = std::max(MINIMUM_ADJUSTED_SCALE, s1 + p2 + 1);
                return Adjusted(p1 - s1 + s2 + scale, scale);
            }
            default:
            {
                // Reached for "%" and for 'p', the code for pmod. A remainder has no more whole
                // digits than the smaller operand: DECIMAL(10,2) % DECIMAL(5,1) has min(8, 4) + 2
                // digits, so DECIMAL(6,2).
                const int scale = std::max(s1, s2);
                return Adjusted(std::min(p1 - s1, p2 - s2) + scale, scale);
            }
        }
    }

    // The common type of the branches of CASE, IF and COALESCE, and of a set operation's columns.
    Typed Wider(const Typed& in_a, const Typed& in_b, SparkRelease in_release)
    {
        // Callers fold a list through this function pairwise, so one branch of unknown type makes
        // the whole CASE, COALESCE or column unknown, whatever the later branches are.
        if (!in_a.m_isKnown || !in_b.m_isKnown)
        {
            return Typed();
        }
        const TTypeId::type a = in_a.m_type.m_typeId;
        const TTypeId::type b = in_b.m_type.m_typeId;
        Typed wider;
        if (TTypeId::NULL_TYPE == a)
        {
            // NULL gives way to the other type, which lets Case start its fold from NULL and take
            // the first branch's type unchanged. Two NULLs stay NULL.
            wider = in_b;
        }
        else if (TTypeId::NULL_TYPE == b)
        {
            wider = in_a;
        }
        else if ((a == b) && (TTypeId::DECIMAL_TYPE != a) && (in_a.m_type.m_length == in_b.m_type.m_length))
        {
            // Decimals are kept out of this shortcut because two of them may differ in precision
            // or scale; they are merged further down. Two texts of different declared lengths also
            // go on, to STRING.
            wider = in_a;
        }
        else if (IsStringLike(a) || IsStringLike(b))
        {
            // Text beside a type of another kind gives STRING, here even for a number, a boolean
            // or a date. The inline table and the IN list, where Spark is stricter, make their own
            // check before or instead of this one.
            wider = Known(TTypeId::STRING_TYPE);
        }
        else if (((TTypeId::DATE_TYPE == a) || (TTypeId::TIMESTAMP_TYPE == a)) &&
                 ((TTypeId::DATE_TYPE == b) || (TTypeId::TIMESTAMP_TYPE == b)))
        {
            // Two dates have already matched as equal types, so at least one side is a TIMESTAMP
            // here.
            wider = Known(TTypeId::TIMESTAMP_TYPE);
        }
        else if (!IsNumeric(a) || !IsNumeric(b))
        {
            // What is left must be two numbers. A boolean beside a number, or bytes beside a date,
            // has no common type.
            return Typed();
        }
        else if ((TTypeId::DOUBLE_TYPE == a) || (TTypeId::DOUBLE_TYPE == b) ||
                 (((TTypeId::FLOAT_TYPE == a) || (TTypeId::FLOAT_TYPE == b)) &&
                  ((TTypeId::DECIMAL_TYPE == a) || (TTypeId::DECIMAL_TYPE == b))))
        {
            wider = Known(TTypeId::DOUBLE_TYPE);
        }
        else if ((TTypeId::FLOAT_TYPE == a) || (TTypeId::FLOAT_TYPE == b))
        {
            // Spark 4 takes a FLOAT and a whole number to DOUBLE, which holds every INT.
            const bool isWhole = (0 < IntegralRank(a)) || (0 < IntegralRank(b));
            wider = Known(((SparkRelease::SPARK_4_3 == in_release) && isWhole) ? TTypeId::DOUBLE_TYPE : TTypeId::FLOAT_TYPE);
        }
        else if ((TTypeId::DECIMAL_TYPE == a) || (TTypeId::DECIMAL_TYPE == b))
        {
            // Literals are not narrowed here: a 5 among the branches counts as an INT of 10
            // digits.
            const ColumnType x = DecimalOf(in_a, false);
            const ColumnType y = DecimalOf(in_b, false);
            // Scale and whole digits are each the larger of the two, so no value of either side
            // loses digits until the cap of 38. DECIMAL(10,2) with DECIMAL(5,4) needs 8 whole
            // digits and scale 4, giving DECIMAL(12,4).
            const int scale = std::max(x.m_scale, y.m_scale);
            wider = Bounded(std::max(x.m_precision - x.m_scale, y.m_precision - y.m_scale) + scale, scale);
        }
        else
        {
            // Both are integral here, and the higher rank holds the values of the lower one.
            wider = Known((IntegralRank(a) >= IntegralRank(b)) ? a : b);
        }
        // A branch may have been a literal, but the common type is that of a value picked at run
        // time. Left set, the flag would let later arithmetic count the literal's digits instead
        // of the type's.
        wider.m_isIntegerLiteral = false;
        // CHAR and VARCHAR hold only in a table's columns.
        return IsStringLike(wider.m_type.m_typeId) ? Known(TTypeId::STRING_TYPE) : wider;
    }

    // A number literal as Spark types it: a suffix names the type; an exponent makes a double, a
    // point a decimal of its digits; a whole number an INT, a BIGINT or a DECIMAL, as it fits.
    Typed NumberType(const std::string& in_text)
    {
        // Upper case, so that suffixes and the exponent match in either case. The text must not be
        // empty, as its last character is read below; both callers pass a token that begins with a
        // digit.
        std::string upper = in_text;
        for (char& c : upper)
        {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // The strict comparison of lengths demands at least one character before the suffix.
        const auto endsWith = [&](const char* in_suffix) {
            const std::size_t length = std::char_traits<char>::length(in_suffix);
            return (upper.size() > length) && (0 == upper.compare(upper.size() - length, length, in_suffix));
        };
        // Tested before the one-letter suffixes, since "BD" ends in D: otherwise 1.5BD would be
        // taken for a DOUBLE.
        const bool isDecimalSuffix = endsWith("BD");
        if (!isDecimalSuffix)
        {
            // SUFFIXES and TYPES run in parallel: the letter at an index names the type at the
            // same index. A suffixed literal gets no literal flags, so 5L beside a decimal counts
            // as a BIGINT of 20 digits, not as one digit.
            const char suffix = upper.back();
            const char* const SUFFIXES = "LSYDF";
            const TTypeId::type TYPES[] = {TTypeId::BIGINT_TYPE, TTypeId::SMALLINT_TYPE, TTypeId::TINYINT_TYPE,
                                           TTypeId::DOUBLE_TYPE, TTypeId::FLOAT_TYPE};
            for (int i = 0; i < 5; ++i)
            {
                if (suffix == SUFFIXES[i])
                {
                    return Known(TYPES[i]);
                }
            }
        }
        const std::string digits = isDecimalSuffix ? upper.substr(0, upper.size() - 2) : upper;
        // With its suffix gone, a plain number has digits and points only. Anything else is a
        // DOUBLE when it has an exponent, such as 1E5, and unknown when it has not.
        if (std::string::npos != digits.find_first_not_of("0123456789."))
        {
            return (std::string::npos != digits.find('E')) ? Known(TTypeId::DOUBLE_TYPE) : Typed();
        }
        const std::size_t point = digits.find('.');
        // The digits after the point, trailing zeros included, so 1.50 has scale 2.
        const int scale = (std::string::npos == point) ? 0 : static_cast<int>(digits.size() - point - 1);
        std::string unscaled = digits;
        if (std::string::npos != point)
        {
            unscaled.erase(point, 1);
        }
        // Leading zeros do not count towards the precision. When the text is all zeros the search
        // finds nothing, min turns that into the full length, the text becomes empty, and the line
        // below still counts one digit.
        unscaled.erase(0, std::min(unscaled.find_first_not_of('0'), unscaled.size()));
        const int precision = std::max(static_cast<int>(unscaled.size()), 1);
        if ((std::string::npos != point) || isDecimalSuffix)
        {
            // The precision may not fall below the scale: 0.05 has the unscaled digits "5", one
            // digit at scale 2, and becomes DECIMAL(2,2). 12.50 has "1250" and becomes
            // DECIMAL(4,2).
            return (precision > MAX_PRECISION) ? Typed() : Decimal(std::max(precision, scale), scale);
        }
        Typed typed;
        // Ten digits is the length at which an INT may or may not fit. Two digit strings of equal
        // length without leading zeros compare as text just as they do as numbers, so nothing can
        // overflow: 2147483647 is an INT, 2147483648 goes on to BIGINT.
        if ((precision < 10) || ((10 == precision) && (unscaled <= "2147483647")))
        {
            typed = Known(TTypeId::INT_TYPE);
        }
        else if ((precision < 19) || ((19 == precision) && (unscaled <= "9223372036854775807")))
        {
            // The same test at 19 digits, the length of the largest BIGINT.
            typed = Known(TTypeId::BIGINT_TYPE);
        }
        else
        {
            // Too long for a BIGINT: a decimal of scale 0. It returns before the flags are set, so
            // it is neither an integer literal nor a whole constant.
            return (precision > MAX_PRECISION) ? Typed() : Decimal(precision, 0);
        }
        // Only INT and BIGINT literals get here, so the conversion below stays in range. For a
        // literal of zeros the text is empty and converts to 0.
        typed.m_isIntegerLiteral = true;
        typed.m_literalDigits = precision;
        typed.m_isWholeConstant = true;
        typed.m_wholeValue = std::strtoll(unscaled.c_str(), nullptr, 10);
        return typed;
    }

    // Pairs a function's lower-case name with the type its call has whatever its arguments are.
    // CallType compares the name with these rows after its rules for particular functions, so a
    // function with such a rule may also have a row here: datediff is BIGINT with three arguments
    // and takes its INT from the table otherwise.
    struct FunctionRow
    {
        const char* m_name;
        TTypeId::type m_typeId;
    };

    // The date functions, by result type.
    constexpr FunctionRow DATE_FUNCTIONS[] = {
        {"add_months", TTypeId::DATE_TYPE}, {"current_date", TTypeId::DATE_TYPE}, {"curdate", TTypeId::DATE_TYPE},
        {"current_timestamp", TTypeId::TIMESTAMP_TYPE}, {"date_add", TTypeId::DATE_TYPE},
        {"date_format", TTypeId::STRING_TYPE}, {"date_from_unix_date", TTypeId::DATE_TYPE},
        {"date_sub", TTypeId::DATE_TYPE}, {"date_trunc", TTypeId::TIMESTAMP_TYPE}, {"datediff", TTypeId::INT_TYPE},
        {"day", TTypeId::INT_TYPE}, {"dayname", TTypeId::STRING_TYPE}, {"dayofmonth", TTypeId::INT_TYPE}, {"dayofweek", TTypeId::INT_TYPE},
        {"dayofyear", TTypeId::INT_TYPE}, {"from_unixtime", TTypeId::STRING_TYPE},
        {"from_utc_timestamp", TTypeId::TIMESTAMP_TYPE}, {"hour", TTypeId::INT_TYPE}, {"last_day", TTypeId::DATE_TYPE},
        {"make_date", TTypeId::DATE_TYPE}, {"make_timestamp", TTypeId::TIMESTAMP_TYPE}, {"minute", TTypeId::INT_TYPE},
        {"month", TTypeId::INT_TYPE}, {"monthname", TTypeId::STRING_TYPE}, {"months_between", TTypeId::DOUBLE_TYPE}, {"next_day", TTypeId::DATE_TYPE},
        {"now", TTypeId::TIMESTAMP_TYPE}, {"quarter", TTypeId::INT_TYPE}, {"second", TTypeId::INT_TYPE},
        {"timestamp_seconds", TTypeId::TIMESTAMP_TYPE}, {"timestampadd", TTypeId::TIMESTAMP_TYPE},
        {"timestampdiff", TTypeId::BIGINT_TYPE}, {"to_date", TTypeId::DATE_TYPE},
        {"to_timestamp", TTypeId::TIMESTAMP_TYPE}, {"to_unix_timestamp", TTypeId::BIGINT_TYPE},
        {"to_utc_timestamp", TTypeId::TIMESTAMP_TYPE}, {"trunc", TTypeId::DATE_TYPE},
        {"unix_timestamp", TTypeId::BIGINT_TYPE},
        {"unix_micros", TTypeId::BIGINT_TYPE}, {"weekday", TTypeId::INT_TYPE}, {"weekofyear", TTypeId::INT_TYPE},
        {"year", TTypeId::INT_TYPE},
    };

    // Functions whose result has the type of their first argument.
    constexpr const char* SAME_TYPE_FUNCTIONS[] = {"abs",       "any_value", "first", "first_value", "lag",
                                                   "last",      "last_value", "lead", "max",         "min",
                                                   "negative", "nth_value",  "positive"};

    // The string and numeric functions of a fixed result type.
    constexpr FunctionRow FIXED_FUNCTIONS[] = {
        {"acos", TTypeId::DOUBLE_TYPE}, {"ascii", TTypeId::INT_TYPE}, {"asin", TTypeId::DOUBLE_TYPE},
        {"atan", TTypeId::DOUBLE_TYPE}, {"bit_length", TTypeId::INT_TYPE}, {"cbrt", TTypeId::DOUBLE_TYPE},
        {"char_length", TTypeId::INT_TYPE}, {"character_length", TTypeId::INT_TYPE}, {"concat_ws", TTypeId::STRING_TYPE},
        {"cos", TTypeId::DOUBLE_TYPE}, {"cot", TTypeId::DOUBLE_TYPE}, {"count", TTypeId::BIGINT_TYPE}, {"cume_dist", TTypeId::DOUBLE_TYPE},
        {"current_catalog", TTypeId::STRING_TYPE}, {"dense_rank", TTypeId::INT_TYPE},
        {"current_database", TTypeId::STRING_TYPE}, {"current_schema", TTypeId::STRING_TYPE},
        {"current_user", TTypeId::STRING_TYPE}, {"degrees", TTypeId::DOUBLE_TYPE}, {"exp", TTypeId::DOUBLE_TYPE}, {"initcap", TTypeId::STRING_TYPE}, {"lcase", TTypeId::STRING_TYPE},
        {"left", TTypeId::STRING_TYPE}, {"length", TTypeId::INT_TYPE}, {"ln", TTypeId::DOUBLE_TYPE},
        {"locate", TTypeId::INT_TYPE}, {"log", TTypeId::DOUBLE_TYPE}, {"log10", TTypeId::DOUBLE_TYPE},
        {"log2", TTypeId::DOUBLE_TYPE}, {"lower", TTypeId::STRING_TYPE}, {"lpad", TTypeId::STRING_TYPE},
        {"ltrim", TTypeId::STRING_TYPE}, {"ntile", TTypeId::INT_TYPE}, {"octet_length", TTypeId::INT_TYPE},
        {"percent_rank", TTypeId::DOUBLE_TYPE}, {"pi", TTypeId::DOUBLE_TYPE},
        {"position", TTypeId::INT_TYPE}, {"instr", TTypeId::INT_TYPE}, {"pow", TTypeId::DOUBLE_TYPE},
        {"power", TTypeId::DOUBLE_TYPE}, {"radians", TTypeId::DOUBLE_TYPE},
        {"rank", TTypeId::INT_TYPE}, {"repeat", TTypeId::STRING_TYPE}, {"replace", TTypeId::STRING_TYPE},
        {"reverse", TTypeId::STRING_TYPE}, {"right", TTypeId::STRING_TYPE}, {"row_number", TTypeId::INT_TYPE},
        {"rpad", TTypeId::STRING_TYPE}, {"rtrim", TTypeId::STRING_TYPE}, {"sec", TTypeId::DOUBLE_TYPE},
        {"csc", TTypeId::DOUBLE_TYPE},
        {"sign", TTypeId::DOUBLE_TYPE}, {"signum", TTypeId::DOUBLE_TYPE}, {"sin", TTypeId::DOUBLE_TYPE},
        {"space", TTypeId::STRING_TYPE}, {"sqrt", TTypeId::DOUBLE_TYPE}, {"stddev", TTypeId::DOUBLE_TYPE},
        {"stddev_pop", TTypeId::DOUBLE_TYPE}, {"stddev_samp", TTypeId::DOUBLE_TYPE}, {"substr", TTypeId::STRING_TYPE},
        {"substring", TTypeId::STRING_TYPE}, {"tan", TTypeId::DOUBLE_TYPE}, {"translate", TTypeId::STRING_TYPE},
        {"trim", TTypeId::STRING_TYPE}, {"typeof", TTypeId::STRING_TYPE}, {"ucase", TTypeId::STRING_TYPE}, {"upper", TTypeId::STRING_TYPE},
        {"var_pop", TTypeId::DOUBLE_TYPE}, {"var_samp", TTypeId::DOUBLE_TYPE}, {"variance", TTypeId::DOUBLE_TYPE},
    };

    // The string and number functions' result types.
    constexpr FunctionRow STRING_AND_NUMBER_FUNCTIONS[] = {
        {"substring_index", TTypeId::STRING_TYPE}, {"format_string", TTypeId::STRING_TYPE},
        {"printf", TTypeId::STRING_TYPE},          {"base64", TTypeId::STRING_TYPE},
        {"startswith", TTypeId::BOOLEAN_TYPE},     {"endswith", TTypeId::BOOLEAN_TYPE},
        {"contains", TTypeId::BOOLEAN_TYPE},       {"rlike", TTypeId::BOOLEAN_TYPE},
        {"regexp_like", TTypeId::BOOLEAN_TYPE},    {"conv", TTypeId::STRING_TYPE},
        {"bin", TTypeId::STRING_TYPE},             {"factorial", TTypeId::BIGINT_TYPE},
        {"width_bucket", TTypeId::BIGINT_TYPE},    {"split_part", TTypeId::STRING_TYPE},
        {"regexp_replace", TTypeId::STRING_TYPE},  {"regexp_extract", TTypeId::STRING_TYPE},
        {"md5", TTypeId::STRING_TYPE},             {"sha1", TTypeId::STRING_TYPE},
        {"sha", TTypeId::STRING_TYPE},             {"crc32", TTypeId::BIGINT_TYPE},
        {"levenshtein", TTypeId::INT_TYPE},
    };

    // The array's length comes from its type, so a name can be added to a table without a count to
    // keep. The comparison is by content and needs in_name in lower case, as the tables are.
    template <std::size_t N>
    bool IsOneOf(const std::string& in_name, const char* const (&in_names)[N])
    {
        return std::find_if(std::begin(in_names), std::end(in_names),
                            [&](const char* in_candidate) { return in_name == in_candidate; }) != std::end(in_names);
    }

    // EXTRACT's fields that give an INT; SECOND and its synonyms give DECIMAL(8,6).
    constexpr const char* INT_FIELDS[] = {
        "d", "day", "days", "dayofweek", "dayofweek_iso", "dow", "dow_iso", "doy", "h", "hour", "hours", "hr", "hrs",
        "m", "min", "mins", "minute", "minutes", "mon", "mons", "month", "months", "qtr", "quarter", "w", "week",
        "weeks", "y", "year", "yearofweek", "years", "yr", "yrs"};
    constexpr const char* SECOND_FIELDS[] = {"s", "sec", "second", "seconds", "secs"};


    /// An edit of the arithmetic as Spark reads it. A date plus or minus a number, which Spark reads
    /// as date_add(date, days) or date_sub: the
    /// tokens of the left operand [m_begin, m_leftEnd) and of the right one [m_rightAt, m_end);
    /// m_isSwapped where the date is the right operand ("1 + d"). With no m_function, an operand
    /// [m_begin, m_leftEnd) that gets m_marker before it: TEXT_OPERAND, or CAST_SOURCE and its type.
    struct OperandEdit
    {
        std::size_t m_begin;
        std::size_t m_leftEnd;
        std::size_t m_rightAt;
        std::size_t m_end;
        bool m_isSwapped;
        const char* m_function;
        std::string m_marker;
    };

    // Spark's wording of the types accepted as a number of days, quoted in the error for date_add
    // and date_sub. IsDays is the test that goes with it, so a change to one calls for a change to
    // the other.
    const char* const DAYS_REQUIRED = "(\"INT\" or \"SMALLINT\" or \"TINYINT\")";
    const char* const SIGNED_REQUIRED =
        "(\"NUMERIC\" or \"INTERVAL DAY TO SECOND\" or \"INTERVAL YEAR TO MONTH\" or \"INTERVAL\")";

    // A number of days as date_add and date_sub take it: an INT, SMALLINT or TINYINT, or NULL.
    bool IsDays(const Typed& in_typed)
    {
        const TTypeId::type type = in_typed.m_type.m_typeId;
        // BIGINT is integral but refused, so d + 5 passes and d + 5L does not. The answer means
        // nothing for an unknown type; callers check m_isKnown first.
        return (TTypeId::NULL_TYPE == type) || ((0 < IntegralRank(type)) && (TTypeId::BIGINT_TYPE != type));
    }

    // False for an unknown type, as are IsMoment and IsType, so these three can be asked of an
    // operand whose type was not found.
    bool IsInterval(const Typed& in_typed)
    {
        return in_typed.m_isKnown && ((TTypeId::INTERVAL_DAY_TIME_TYPE == in_typed.m_type.m_typeId) ||
                                      (TTypeId::INTERVAL_YEAR_MONTH_TYPE == in_typed.m_type.m_typeId));
    }

    bool IsMoment(const Typed& in_typed)
    {
        return in_typed.m_isKnown &&
               ((TTypeId::DATE_TYPE == in_typed.m_type.m_typeId) || (TTypeId::TIMESTAMP_TYPE == in_typed.m_type.m_typeId));
    }

    bool IsType(const Typed& in_typed, TTypeId::type in_typeId)
    {
        return in_typed.m_isKnown && (in_typeId == in_typed.m_type.m_typeId);
    }

    // A type as Spark's errors write it: "INT", "DECIMAL(2,1)", "VOID" for NULL.
    std::string TypeText(const Typed& in_typed)
    {
        // Length and the difference between CHAR, VARCHAR and STRING are dropped, while a decimal
        // keeps its two numbers. The markers reuse this text, so it also reaches the rewritten
        // statement. Call it for a known type: an unknown one would print its default.
        const TTypeId::type type = in_typed.m_type.m_typeId;
        if (TTypeId::NULL_TYPE == type)
        {
            return "VOID";
        }
        if (IsStringLike(type))
        {
            return "STRING";
        }
        std::string text = GetTypeName(type);
        if (TTypeId::DECIMAL_TYPE == type)
        {
            text += "(" + std::to_string(in_typed.m_type.m_precision) + "," + std::to_string(in_typed.m_type.m_scale) + ")";
        }
        return text;
    }

    /// Reads one expression of a select list with its operators' precedence, and types it.
    class ExpressionTyper
    {
    public:
        /// The type of the column, or of a scalar subquery's one column, whose text spans in_begin to in_end.
        using ColumnOf = std::function<Typed(std::size_t in_begin, std::size_t in_end)>;

        /// in_release: the release whose rules and error forms hold; in_isAnsi: ANSI mode, where
        /// arithmetic of two texts is refused.
        /// With io_edits, the date arithmetic is collected there instead, and the arithmetic of
        /// dates and timestamps that Spark refuses is refused only with in_isRefusing.
        ExpressionTyper(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end, const ColumnOf& in_column,
                        const ColumnOf& in_subquery, SparkRelease in_release, bool in_isAnsi,
                        std::vector<OperandEdit>* io_edits = nullptr, bool in_isRefusing = false)
            : m_tokens(in_tokens), m_end(in_end), m_at(NextSolid(in_tokens, in_begin, in_end)), m_column(in_column),
              m_subquery(in_subquery), m_release(in_release), m_isAnsi(in_isAnsi), m_edits(io_edits), m_isRefusing(!io_edits || in_isRefusing)
        {
        }

        /// The item's type: its expression, then an optional alias, then nothing.
        Typed Item()
        {
            // Kept because an expression that read no tokens has no last token to take a name
            // from. Reading goes down from Expression through one method for each level of
            // precedence, and they share the cursor m_at.
            const std::size_t begin = m_at;
            Typed typed = Expression();
            const std::size_t expressionEnd = m_at;
            if (IsWordAt("as"))
            {
                Advance();
            }
            // A word that follows the expression is taken as the alias even without AS. A word
            // that is part of the expression cannot get here, as Expression has read past it.
            if ((m_at < m_end) && ((Kind::WORD == m_tokens[m_at].m_kind) || (Kind::NAME == m_tokens[m_at].m_kind)))
            {
                m_name = SparkTokens::LowerCase(NameText(m_tokens[m_at]));
                Advance();
            }
            else if ((expressionEnd > begin) && IsNameToken(PreviousSolid(m_tokens, expressionEnd - 1)) &&
                     ((begin == PreviousSolid(m_tokens, expressionEnd - 1)) ||
                      IsPunct(m_tokens, PreviousSolid(m_tokens, PreviousSolid(m_tokens, expressionEnd - 1) - 1), '.')))
            {
                // A column keeps its name.
                m_name = SparkTokens::LowerCase(NameText(m_tokens[PreviousSolid(m_tokens, expressionEnd - 1)]));
            }
            // Tokens left over mean that the item was not understood, so the type found so far is
            // dropped. "a b c" reads as a with the alias b and is then unknown because of c.
            return (m_isFailed || (m_at < m_end)) ? Typed() : typed;
        }

        /// The item's name after Item(): its alias, or its column's name; empty for another expression.
        const std::string& Name() const { return m_name; }

    private:
        bool IsWordAt(const char* in_word) const { return (m_at < m_end) && IsWord(m_tokens[m_at], in_word); }

        bool IsNameToken(std::size_t in_index) const
        {
            return (in_index < m_end) && ((Kind::WORD == m_tokens[in_index].m_kind) || (Kind::NAME == m_tokens[in_index].m_kind));
        }

        bool IsPunctAt(char in_c) const { return (m_at < m_end) && IsPunct(m_tokens, m_at, in_c); }

        // The cursor rests on a token that is not a blank or comment, or at m_end. The methods
        // below rely on this when they look at m_at directly.
        void Advance() { m_at = NextSolid(m_tokens, m_at + 1, m_end); }

        // An operand as Spark names it in an error: a string literal by its value.
        std::string OperandText(std::size_t in_begin, std::size_t in_end) const
        {
            // The end of a span may stand past trailing blanks or on the operator itself, so the
            // last token that counts is looked up from there.
            const std::size_t last = PreviousSolid(m_tokens, in_end - 1);
            // One quoted literal alone is given by its unescaped value, without the quotes. The
            // length test makes sure there are two quotes to take off.
            if ((in_begin == last) && (Kind::STRING == m_tokens[last].m_kind) && (2 <= m_tokens[last].m_text.size()))
            {
                return UnescapeSparkString(m_tokens[last].m_text.substr(1, m_tokens[last].m_text.size() - 2));
            }
            std::string text;
            for (std::size_t i = in_begin; (i <= last) && (std::string::npos != last); ++i)
            {
                text += m_tokens[i].m_text;
            }
            return text;
        }

        SparkRelease Release() const { return m_release; }

        // The expression from in_begin to in_end as Spark names it, else as written.
        std::string SparkText(std::size_t in_begin, std::size_t in_end) const
        {
            // The namer takes pointers, which stay good as long as the statement's tokens do; it
            // is used and dropped within this call.
            std::vector<const Token*> solid;
            for (std::size_t i = in_begin; i < in_end; ++i)
            {
                if (Kind::SPACE != m_tokens[i].m_kind)
                {
                    solid.push_back(&m_tokens[i]);
                }
            }
            // When the namer has no name or an empty one, the error quotes the operand as written,
            // so a message can be made for each expression.
            const std::optional<std::string> name = SparkExpressionNamer(solid).Name();
            return (name && !name->empty()) ? *name : OperandText(in_begin, in_end);
        }

        // "l + r" or "l - r" where Spark reads date_add or date_sub (in_left, in_right the operands'
        // types): collected, and true, in the collecting pass.
        bool CollectDateSum(char in_op, const Typed& in_left, const Typed& in_right, std::size_t in_leftAt,
                            std::size_t in_opAt, std::size_t in_rightAt)
        {
            // A date plus an interval is another reading.
            if (!m_edits || !in_left.m_isKnown || !in_right.m_isKnown || IsInterval(in_left) || IsInterval(in_right))
            {
                return false;
            }
            // Text beside a date is left for RefuseMomentArithmetic, which words that error
            // differently from one for a wrong number type.
            const bool isText = IsStringLike(in_left.m_type.m_typeId) || IsStringLike(in_right.m_type.m_typeId);
            const bool isLeftDate = IsType(in_left, TTypeId::DATE_TYPE);
            const bool isRightDate = IsType(in_right, TTypeId::DATE_TYPE);
            // A date minus a date or a timestamp is an interval, which is not read.
            const bool isSum = ('+' == in_op) ? (isLeftDate || isRightDate) : (isLeftDate && !IsMoment(in_right));
            if (isText || !isSum)
            {
                return false;
            }
            // Both ends are set just past the last token that counts, so blanks before the
            // operator and after the right operand stay out of the call's arguments. The right end
            // depends on m_at, so the right operand must already have been read.
            const OperandEdit edit{in_leftAt,   PreviousSolid(m_tokens, in_opAt - 1) + 1,
                                in_rightAt,  PreviousSolid(m_tokens, m_at - 1) + 1,
                                !isLeftDate, ('+' == in_op) ? "date_add" : "date_sub", std::string()};
            // Where both sides are dates, the left one is the date and the right one is tested as
            // the days.
            const Typed& days = isLeftDate ? in_right : in_left;
            if (m_isRefusing && !IsDays(days))
            {
                // A condition's call: the typing of the result columns refuses those of a select list.
                const std::string left = SparkText(edit.m_begin, edit.m_leftEnd);
                const std::string right = SparkText(edit.m_rightAt, edit.m_end);
                // The call as it would be written, date first: for "5L + d" the message names the
                // call with d before 5L. The argument at fault is the second one in either order.
                const std::string call = std::string(edit.m_function) + "(" +
                    (isLeftDate ? left + ", " + right : right + ", " + left) + ")";
                throw SqlError("42K09", 0,
                               UnexpectedInputTypeText(Release(), call, 2, DAYS_REQUIRED, DAYS_REQUIRED,
                                                       isLeftDate ? right : left, TypeText(days)));
            }
            // In a select list the edit is stored even for a wrong type of days. The rewritten
            // call then reaches RefuseDays in the typing pass, which raises the error there.
            m_edits->push_back(edit);
            return true;
        }

        // In the collecting pass, each operand of "+", "-" or "*" typed as text is marked: Spark
        // casts it to a number, also where it holds a date.
        void MarkTextOperands(const Typed& in_left, const Typed& in_right, std::size_t in_leftAt, std::size_t in_opAt,
                              std::size_t in_rightAt)
        {
            // An interval beside a text makes the sum a timestamp reading, not a numeric one, so
            // such operands get no marker.
            if (!m_edits || IsInterval(in_left) || IsInterval(in_right))
            {
                return;
            }
            if (in_left.m_isKnown && IsStringLike(in_left.m_type.m_typeId))
            {
                MarkText(in_leftAt, PreviousSolid(m_tokens, in_opAt - 1) + 1);
            }
            if (in_right.m_isKnown && IsStringLike(in_right.m_type.m_typeId))
            {
                MarkText(in_rightAt, PreviousSolid(m_tokens, m_at - 1) + 1);
            }
        }

        void MarkText(std::size_t in_begin, std::size_t in_end, const std::string& in_marker = TEXT_OPERAND)
        {
            // The same tokens can be read more than once, for instance a WITH query by itself and
            // again through a FROM clause. AppendWithOperandEdits skips just the one edit it is
            // inside, so two equal markers on one span would lead it from one into the other
            // without end.
            for (const OperandEdit& edit : *m_edits)
            {
                if (!edit.m_function && (in_begin == edit.m_begin) && (in_end == edit.m_end) && (in_marker == edit.m_marker))
                {
                    return;
                }
            }
            // A marker edit is told from a date sum by its null function. Its "left operand" is
            // the whole span and its right one is empty at the end, so m_leftEnd equals m_end.
            m_edits->push_back(OperandEdit{in_begin, in_end, in_end, in_end, false, nullptr, in_marker});
        }

        // In the collecting pass, a string literal alone from in_begin to in_end compared with a
        // CHAR(n) value: Spark pads the literal to n as the column's values are.
        void MarkCharLiteral(const Typed& in_other, std::size_t in_begin, std::size_t in_end)
        {
            // The literal has to be the whole operand: first and last solid token must be the same
            // string token. A CHAR without a positive length gives nothing to pad to.
            const std::size_t first = NextSolid(m_tokens, in_begin, in_end);
            if (!m_edits || m_isFailed || !IsType(in_other, TTypeId::CHAR_TYPE) || (0 >= in_other.m_type.m_length) ||
                (first >= in_end) || (Kind::STRING != m_tokens[first].m_kind) || (PreviousSolid(m_tokens, in_end - 1) != first))
            {
                return;
            }
            // For c = 'ab' with c a CHAR(5), the marker before 'ab' carries the 5. The constant
            // holds the marker's opening; the length and the end of the comment are added here.
            MarkText(first, first + 1, std::string(SparkOperands::CHAR_LITERAL) + std::to_string(in_other.m_type.m_length) + "*/");
        }

        // In the collecting pass, the value of a cast to STRING whose type Spark writes otherwise
        // than SQLite (a DOUBLE, FLOAT, BOOLEAN or DECIMAL) is marked with that type.
        void MarkCastSource(const Typed& in_value, std::size_t in_begin, std::size_t in_end)
        {
            const TTypeId::type type = in_value.m_type.m_typeId;
            // Integral, text and date values are left out, so no marker is written for a cast
            // whose text comes out the same on both sides.
            if (!m_edits || !in_value.m_isKnown ||
                !((TTypeId::DOUBLE_TYPE == type) || (TTypeId::FLOAT_TYPE == type) || (TTypeId::BOOLEAN_TYPE == type) ||
                  (TTypeId::DECIMAL_TYPE == type)))
            {
                return;
            }
            // Precision and scale travel along, as in DECIMAL(10,2), since the digits after the
            // point in the text depend on them.
            MarkText(in_begin, in_end, std::string(CAST_SOURCE) + TypeText(in_value) + "*/");
        }

        // What Spark refuses of the arithmetic of a date or a timestamp left after date_add and
        // date_sub were read: a text beside a date, a number minus a date, a timestamp and a number,
        // a date or timestamp multiplied or divided.
        void RefuseMomentArithmetic(char in_op, const Typed& in_left, const Typed& in_right, std::size_t in_leftAt,
                                    std::size_t in_opAt, std::size_t in_rightAt) const
        {
            // NULL is let through beside a date, because it has the other side's type. An interval
            // beside a date is judged elsewhere, by RefuseIntervalOperand.
            if (!m_isRefusing || !in_left.m_isKnown || !in_right.m_isKnown || (!IsMoment(in_left) && !IsMoment(in_right)) ||
                IsType(in_left, TTypeId::NULL_TYPE) || IsType(in_right, TTypeId::NULL_TYPE) || IsInterval(in_left) ||
                IsInterval(in_right))
            {
                return;
            }
            // Both ends are cut back to the last solid token, so the message has one blank on each
            // side of the operator however the statement was spaced.
            const std::size_t leftEnd = PreviousSolid(m_tokens, in_opAt - 1) + 1;
            const std::size_t rightEnd = PreviousSolid(m_tokens, m_at - 1) + 1;
            const std::string left = SparkText(in_leftAt, leftEnd);
            const std::string right = SparkText(in_rightAt, rightEnd);
            const std::string expression = "(" + left + " " + std::string(1, in_op) + " " + right + ")";
            const bool isLeftDate = IsType(in_left, TTypeId::DATE_TYPE);
            const bool isRightDate = IsType(in_right, TTypeId::DATE_TYPE);
            const bool isLeftText = IsStringLike(in_left.m_type.m_typeId);
            const bool isRightText = IsStringLike(in_right.m_type.m_typeId);
            if (('+' == in_op) || ('-' == in_op))
            {
                // A text minus a date does not match here: the date is on the right and the
                // operator is not a plus. That form passes through this method without an error.
                if ((isLeftDate && isRightText) || (('+' == in_op) && isRightDate && isLeftText))
                {
                    // Spark casts the text to a double first (4.x: to a date) and names the call by its value.
                    const std::string call = std::string(('+' == in_op) ? "date_add(" : "date_sub(") +
                        (isLeftDate ? left + ", " + right : right + ", " + left) + ")";
                    throw SqlError("42K09", 0,
                                   UnexpectedInputTypeText(Release(), call, 2, DAYS_REQUIRED, DAYS_REQUIRED,
                                                           isLeftDate ? right : left,
                                                           (SparkRelease::SPARK_4_3 == Release()) ? "DATE" : "DOUBLE"));
                }
                // "5 - d" is refused for its first argument, the number, with a DATE required
                // there.
                if (('-' == in_op) && isRightDate && IsNumeric(in_left.m_type.m_typeId))
                {
                    throw SqlError("42K09", 0,
                                   UnexpectedInputTypeText(Release(), expression, 1, "\"DATE\"", "\"DATE\"", left,
                                                           TypeText(in_left)));
                }
                // A difference of two dates or timestamps is valid in Spark but gives an interval,
                // so the error says that the server does not read it instead of reporting a type
                // mismatch.
                if (('-' == in_op) && IsMoment(in_left) && IsMoment(in_right))
                {
                    throw SqlError("0A000", 0, "The test server does not read intervals, such as \"" + expression + "\".");
                }
                const bool isLeftStamp = IsType(in_left, TTypeId::TIMESTAMP_TYPE);
                const bool isRightStamp = IsType(in_right, TTypeId::TIMESTAMP_TYPE);
                // The position at fault is that of the number: 2 in "ts - 1" and 1 in "1 - ts".
                if (('-' == in_op) && (isLeftStamp || isRightStamp) &&
                    IsNumeric((isLeftStamp ? in_right : in_left).m_type.m_typeId))
                {
                    throw SqlError("42K09", 0,
                                   UnexpectedInputTypeText(Release(), expression, isLeftStamp ? 2 : 1, TIMESTAMP_REQUIRED,
                                                           TIMESTAMP_REQUIRED_4, isLeftStamp ? right : left,
                                                           TypeText(isLeftStamp ? in_right : in_left)));
                }
                // A plus with a timestamp and a number goes on to the common error below. The
                // other sums and differences still here return: "d + 1" on a date is left alone,
                // and so is a text beside a timestamp.
                if (('+' != in_op) || !(isLeftStamp || isRightStamp) ||
                    !IsNumeric((isLeftStamp ? in_right : in_left).m_type.m_typeId))
                {
                    return;
                }
            }
            else if (!(('*' == in_op) || ('/' == in_op) || ('%' == in_op)) ||
                     !(IsNumeric(in_left.m_type.m_typeId) || IsNumeric(in_right.m_type.m_typeId)))
            {
                return;
            }
            // Reached by "ts + 1" and by products, quotients and remainders with a number on one
            // side, such as "d * 2". For div, and for "d * d", the method has already returned.
            throw SqlError("42K09", 0,
                           BinaryOperandTypesText(Release(), expression, TypeText(in_left), TypeText(in_right)));
        }

        // ANSI mode refuses arithmetic of two texts, where Spark 3.5 reads them as doubles: in a
        // select list and in the clauses (WHERE, ON, ...).
        void RefuseTextOperands(char in_op, const Typed& in_left, const Typed& in_right, std::size_t in_leftAt,
                                std::size_t in_opAt, std::size_t in_rightAt)
        {
            // Both sides must be known texts: '1' + '2' is refused while '1' + 2 goes on to
            // Arithmetic. The operator div, coded 'd', is left out.
            if (!m_isRefusing || !m_isAnsi || !in_left.m_isKnown || !in_right.m_isKnown || !IsStringLike(in_left.m_type.m_typeId) ||
                !IsStringLike(in_right.m_type.m_typeId) || ('d' == in_op))
            {
                return;
            }
            // The operands are given by value, so '1' + '2' is named (1 + 2) in the message.
            const std::string expression = "(" + OperandText(in_leftAt, in_opAt) + " " + std::string(1, in_op) + " " +
                OperandText(in_rightAt, m_at) + ")";
            throw SqlError("42K09", 0, BinaryOperatorTypeText(m_release, expression, in_op));
        }

        // The usual way to give up: the flag is set and the cursor jumps to the end. The loops
        // above test for particular tokens at the cursor, so they stop by themselves, and Item
        // returns an unknown type.
        void Expect(char in_c)
        {
            if (!IsPunctAt(in_c))
            {
                m_isFailed = true;
                m_at = m_end;
                return;
            }
            Advance();
        }

        // Past the bracket group that opens here; a query in it ("IN (SELECT ...)", "EXISTS (...)")
        // is read as a subquery is, for its refusals and its arithmetic.
        Typed Subquery()
        {
            // The opening bracket is remembered because the group is skipped first. The cursor is
            // therefore already past it when the subquery is read, whatever that reading returns.
            const std::size_t open = m_at;
            const std::size_t first = NextSolid(m_tokens, open + 1, m_end);
            SkipGroup();
            if (!m_isFailed && (first < m_end) && (IsWord(m_tokens[first], "select") || IsWord(m_tokens[first], "with")))
            {
                // The token before the new cursor is the closing bracket, and as an exclusive end
                // it stays out of the query's range.
                return m_subquery(first, PreviousSolid(m_tokens, m_at - 1));
            }
            return Typed();
        }

        // The kind of value IN compares: 'n' a number, 's' text, 'x' bytes, 'b' a boolean, 'm' a
        // date or timestamp; 0 for NULL and what is not known.
        static char InKind(const Typed& in_typed)
        {
            // The 0 for NULL and unknown types is what keeps the checks quiet: IsInMismatch and
            // the test of greatest and least treat it as agreeing with the other kinds. An array
            // has no kind either.
            const TTypeId::type type = in_typed.m_type.m_typeId;
            return !in_typed.m_isKnown                      ? 0
                   : IsNumeric(type)                        ? 'n'
                   : IsStringLike(type)                     ? 's'
                   : (TTypeId::BINARY_TYPE == type)         ? 'x'
                   : (TTypeId::BOOLEAN_TYPE == type)        ? 'b'
                   : IsMoment(in_typed)                     ? 'm'
                                                            : 0;
        }

        // True where Spark finds no common type of two values IN compares: bytes, booleans, dates
        // and numbers with one another (text goes with any, from 4.x with bytes too).
        bool IsInMismatch(const Typed& in_a, const Typed& in_b) const
        {
            const char a = InKind(in_a);
            const char b = InKind(in_b);
            // A type that is not known cannot prove a mismatch, so it is not refused.
            if ((0 == a) || (0 == b) || (a == b))
            {
                return false;
            }
            if (('s' == a) || ('s' == b))
            {
                // Text beside bytes is a mismatch in 3.5 only. Text with a number, boolean or date
                // is accepted in both releases, while two different kinds without text, such as a
                // number and a boolean, get the true below.
                return (SparkRelease::SPARK_3_5 == m_release) && (('x' == a) || ('x' == b));
            }
            return true;
        }

        // The list or subquery after IN, whose types Spark checks against the value's (in_left,
        // whose text spans in_leftAt to in_leftEnd).
        void InOperand(const Typed& in_left, std::size_t in_leftAt, std::size_t in_leftEnd)
        {
            // The cursor stands on the token after IN. When that is no bracket with a partner,
            // close is npos, and the branch below hands over to Subquery, which fails the
            // expression.
            const std::size_t open = m_at;
            const std::size_t first = NextSolid(m_tokens, open + 1, m_end);
            const std::size_t close = IsPunctAt('(') ? MatchingClose(m_tokens, open, m_end) : std::string::npos;
            // An empty list goes the same way as a subquery: the group is skipped and gives an
            // unknown type, which matches whatever is on the left.
            if ((std::string::npos == close) || (first >= close) || IsWord(m_tokens[first], "select") ||
                IsWord(m_tokens[first], "with"))
            {
                const Typed column = Subquery();
                // Checked before the marking, so a statement that is to be refused gets no markers
                // from this IN.
                if (m_isRefusing && !m_isFailed && IsInMismatch(in_left, column))
                {
                    const std::string left = SparkText(in_leftAt, in_leftEnd);
                    throw SqlError("42K09", 0,
                                   InSubqueryTypesText(Release(), left, SparkTokens::LowerCase(TypeText(in_left)),
                                                       SubqueryColumnName(first, close), SparkTokens::LowerCase(TypeText(column))));
                }
                if (std::string::npos != close)
                {
                    MarkInSubqueryOperands(in_left, in_leftAt, in_leftEnd, column, first, close);
                }
                return;
            }
            // The items, each typed as an expression of its own.
            std::vector<Typed> items;
            std::vector<std::string> texts;
            for (const std::pair<std::size_t, std::size_t>& span : ListItemSpans(first, close))
            {
                // An item has a typer of its own, with its own failure flag, so one unreadable
                // item is merely unknown and does not spoil the expression around it. The edit
                // list and the refusing mode are passed on, which keeps date sums inside the list
                // collected.
                ExpressionTyper item(m_tokens, span.first, span.second, m_column, m_subquery, m_release, m_isAnsi, m_edits,
                                     m_isRefusing);
                items.push_back(item.Item());
                texts.push_back(SparkText(span.first, span.second));
            }
            // The item typers worked on their own cursors, so this one is moved past the list by
            // hand.
            m_at = NextSolid(m_tokens, close + 1, m_end);
            for (const std::pair<std::size_t, std::size_t>& span : ListItemSpans(first, close))
            {
                MarkCharLiteral(in_left, span.first, span.second);
            }
            MarkInOperands(in_left, in_leftAt, in_leftEnd, items, first, close);
            // One item of another kind is enough. The marking above has run by then, and it can
            // itself raise the error for a text that is no number in ANSI mode.
            const bool isMismatch = std::any_of(items.begin(), items.end(), [&](const Typed& in_item) {
                return IsInMismatch(in_left, in_item);
            });
            if (!m_isRefusing || !isMismatch)
            {
                return;
            }
            std::string expression = "(" + SparkText(in_leftAt, in_leftEnd) + " IN (";
            std::vector<std::string> types{TypeText(in_left)};
            for (std::size_t i = 0; i < items.size(); ++i)
            {
                // Items and types are listed in the order written, with the left value's type
                // first. An item that was not understood is named VOID, as a NULL is.
                expression += ((0 == i) ? "" : ", ") + texts[i];
                types.push_back(items[i].m_isKnown ? TypeText(items[i]) : std::string("VOID"));
            }
            throw SqlError("42K09", 0, InListTypesText(Release(), expression + "))", types));
        }

        // In the collecting pass, a text IN a subquery of numbers: Spark compares them as texts, in
        // ANSI mode casts the text to BIGINT (beside a whole number) or DOUBLE; from 4.x bytes IN a
        // subquery of texts compare with the texts as bytes. The subquery's one item is marked
        // where it is a single operand, not a set operation's.
        void MarkInSubqueryOperands(const Typed& in_left, std::size_t in_leftAt, std::size_t in_leftEnd,
                                    const Typed& in_column, std::size_t in_first, std::size_t in_close)
        {
            // Three outcomes follow: bytes beside texts mark the subquery's item; text beside
            // numbers marks both sides as text outside ANSI mode; and in ANSI mode only the text
            // on the left is marked, as a number.
            const char left = InKind(in_left);
            const char column = InKind(in_column);
            const bool isTextBesideNumber = ('s' == left) && ('n' == column);
            const bool isBytesBesideText = ('x' == left) && ('s' == column) && (SparkRelease::SPARK_3_5 != m_release);
            if (!m_edits || m_isFailed || !IsWord(m_tokens[in_first], "select") || !(isTextBesideNumber || isBytesBesideText))
            {
                return;
            }
            const std::size_t itemAt = NextSolid(m_tokens, in_first + 1, in_close);
            std::size_t itemEnd = in_close;
            int depth = 0;
            // Looks for the end of the single select item. A set operation at the subquery's own
            // level stops the marking, which is why the loop runs on after FROM has been found: a
            // marker in the first operand would not reach the others.
            for (std::size_t i = itemAt; i < in_close; ++i)
            {
                depth += IsPunct(m_tokens, i, '(') ? 1 : (IsPunct(m_tokens, i, ')') ? -1 : 0);
                const bool isWord = (0 == depth) && (Kind::WORD == m_tokens[i].m_kind);
                if ((0 == depth) && IsPunct(m_tokens, i, ','))
                {
                    return;
                }
                if (isWord && (IsWord(m_tokens[i], "union") || IsWord(m_tokens[i], "except") ||
                               IsWord(m_tokens[i], "intersect") || IsWord(m_tokens[i], "minus")))
                {
                    return;
                }
                // The end is taken once, at the first FROM or clause word outside brackets; the
                // comparison with in_close tells that it has not been set yet. A subquery without
                // either ends at its bracket.
                itemEnd = (isWord && (in_close == itemEnd) && (IsWord(m_tokens[i], "from") || IsClauseWord(m_tokens[i])))
                              ? i
                              : itemEnd;
            }
            const std::pair<std::size_t, std::size_t> item(itemAt, PreviousSolid(m_tokens, itemEnd - 1) + 1);
            const std::pair<std::size_t, std::size_t> value(NextSolid(m_tokens, in_leftAt, in_leftEnd), in_leftEnd);
            const std::string in = SparkOperands::IN_OPERAND;
            if (isBytesBesideText)
            {
                MarkSingleOperands({item}, in + "bytes*/");
            }
            else if (!m_isAnsi)
            {
                MarkSingleOperands({value, item}, in + "text*/");
            }
            else
            {
                // Just the left text is cast, since the column is numeric already: "64" stands in
                // the marker beside a whole-number column and "0" beside a decimal or floating
                // one.
                MarkSingleOperands({value}, in + ((0 < IntegralRank(in_column.m_type.m_typeId)) ? "64" : "0") + "*/");
            }
        }

        // In the collecting pass, a text IN a list of numbers (or a number IN texts): Spark compares
        // them as texts, in ANSI mode casts the texts to BIGINT (beside whole numbers) or DOUBLE.
        void MarkInOperands(const Typed& in_left, std::size_t in_leftAt, std::size_t in_leftEnd,
                            const std::vector<Typed>& in_items, std::size_t in_first, std::size_t in_close)
        {
            const char left = InKind(in_left);
            const bool isBytes = ('x' == left) && (SparkRelease::SPARK_3_5 != m_release) && !in_items.empty() &&
                                 std::all_of(in_items.begin(), in_items.end(),
                                             [&](const Typed& in_item) { return 's' == InKind(in_item); });
            // The left value and the items must be of opposite kinds throughout: a text with
            // numbers alone, or a number with texts alone. An item of unknown type has kind 0 and
            // so prevents the marking.
            const bool isMixed = !in_items.empty() && std::all_of(in_items.begin(), in_items.end(), [&](const Typed& in_item) {
                const char item = InKind(in_item);
                return (('s' == left) && ('n' == item)) || (('n' == left) && ('s' == item));
            });
            if (m_edits && !m_isFailed && isBytes)
            {
                // From 4.x the texts are cast to bytes.
                MarkSingleOperands(ListItemSpans(in_first, in_close), std::string(SparkOperands::IN_OPERAND) + "bytes*/");
                return;
            }
            // In ANSI mode texts (perhaps beside numbers) in a list beside a number: the texts are
            // cast to the list's type.
            const bool isMixedList = m_isAnsi && ('n' == left) &&
                                     std::all_of(in_items.begin(), in_items.end(), [&](const Typed& in_item) {
                                         return ('n' == InKind(in_item)) || ('s' == InKind(in_item));
                                     }) &&
                                     std::any_of(in_items.begin(), in_items.end(),
                                                 [&](const Typed& in_item) { return 's' == InKind(in_item); });
            if (m_edits && !m_isFailed && isMixedList)
            {
                // The cast is to BIGINT only if the left value and the numbers in the list are
                // integral. One decimal or floating number makes it DOUBLE for the whole list.
                const bool isWholeList = (0 < IntegralRank(in_left.m_type.m_typeId)) &&
                                         std::all_of(in_items.begin(), in_items.end(), [](const Typed& in_item) {
                                             return ('s' == InKind(in_item)) || (0 < IntegralRank(in_item.m_type.m_typeId));
                                         });
                // Spark casts a literal text once, before it reads a row, where the IN reads a
                // column (a constant IN it evaluates whole, up to the first match).
                bool isLeftConstant = true;
                // A quoted name, or a word other than null, true and false, is taken to mean that
                // the left side reads a column. "n IN (1, 'x')" over an INT column is then refused
                // at once, while "5 IN ('5', 'x')" is not, as Spark may stop at the match.
                for (std::size_t i = in_leftAt; i < in_leftEnd; ++i)
                {
                    isLeftConstant = isLeftConstant && (Kind::NAME != m_tokens[i].m_kind) &&
                                     ((Kind::WORD != m_tokens[i].m_kind) || IsWord(m_tokens[i], "null") ||
                                      IsWord(m_tokens[i], "true") || IsWord(m_tokens[i], "false"));
                }
                const std::vector<std::pair<std::size_t, std::size_t>> all = ListItemSpans(in_first, in_close);
                std::vector<std::pair<std::size_t, std::size_t>> texts;
                // The spans and the typed items come from the same list and should pair up by
                // index; if their counts differed the loop would not run.
                for (std::size_t i = 0; (i < all.size()) && (all.size() == in_items.size()); ++i)
                {
                    if ('s' == InKind(in_items[i]))
                    {
                        texts.push_back(all[i]);
                    }
                    const Token& item = m_tokens[all[i].first];
                    // A candidate for the early check is one single-quoted token that makes up the
                    // whole item. An expression that yields text, such as upper('x'), is marked
                    // but not judged here.
                    const bool isLiteral = !isLeftConstant && ('s' == InKind(in_items[i])) && (Kind::STRING == item.m_kind) &&
                                           (all[i].first + 1 == all[i].second) && ('\'' == item.m_text[0]);
                    const std::string value =
                        isLiteral ? UnescapeSparkString(item.m_text.substr(1, item.m_text.size() - 2)) : std::string();
                    // For an INT column, n IN (1, 'x') raises 22018 with the value x and the
                    // target BIGINT. This comes from the collecting pass, before the statement is
                    // rewritten.
                    if (isLiteral && !IsAnsiNumberText(value, isWholeList))
                    {
                        throw SqlError("22018", 0, CastInvalidInputText(m_release, value, isWholeList ? "BIGINT" : "DOUBLE"));
                    }
                }
                MarkSingleOperands(texts, std::string(SparkOperands::IN_OPERAND) + (isWholeList ? "64" : "0") + "*/");
                return;
            }
            if (!m_edits || m_isFailed || !isMixed)
            {
                return;
            }
            const bool isWhole = std::all_of(in_items.begin(), in_items.end(), [](const Typed& in_item) {
                return 0 < IntegralRank(in_item.m_type.m_typeId);
            }) && (('s' == left) || (0 < IntegralRank(in_left.m_type.m_typeId)));
            const std::string marker =
                std::string(SparkOperands::IN_OPERAND) + (!m_isAnsi ? "text" : isWhole ? "64" : "0") + "*/";
            // The operands to mark, each a single operand: the numbers when compared as texts,
            // else the texts.
            std::vector<std::pair<std::size_t, std::size_t>> spans;
            // The comparison picks the side to mark. Outside ANSI mode the numbers are marked: the
            // list beside a text, the left value beside texts. In ANSI mode a text on the left is
            // marked itself; a number beside texts has already been dealt with above.
            if (('s' == left) == m_isAnsi)
            {
                spans.emplace_back(NextSolid(m_tokens, in_leftAt, in_leftEnd), in_leftEnd);
            }
            else
            {
                spans = ListItemSpans(in_first, in_close);
            }
            MarkSingleOperands(spans, marker);
        }

        // The items of the list from in_first to its ")" at in_close, as token ranges.
        std::vector<std::pair<std::size_t, std::size_t>> ListItemSpans(std::size_t in_first, std::size_t in_close) const
        {
            std::vector<std::pair<std::size_t, std::size_t>> spans;
            std::size_t at = in_first;
            int depth = 0;
            // The loop includes in_close, which ends the last item as a comma would. That bracket
            // is left out of the depth count, so it is met at depth zero. In (1, f(2, 3), 4) the
            // comma within f is at depth one, which gives three items.
            for (std::size_t i = in_first; i <= in_close; ++i)
            {
                depth += IsPunct(m_tokens, i, '(') ? 1 : 0;
                depth -= ((i < in_close) && IsPunct(m_tokens, i, ')')) ? 1 : 0;
                if ((i == in_close) || ((0 == depth) && IsPunct(m_tokens, i, ',')))
                {
                    // Blanks at both ends of an item are cut off, so a one-token item has a span
                    // of length one, as the check for literals in MarkInOperands expects.
                    spans.emplace_back(NextSolid(m_tokens, at, i), PreviousSolid(m_tokens, i - 1) + 1);
                    at = i + 1;
                }
            }
            return spans;
        }

        // Marks each span, when every one is a single operand.
        void MarkSingleOperands(const std::vector<std::pair<std::size_t, std::size_t>>& in_spans, const std::string& in_marker)
        {
            // All or nothing: with one span marked and another not, the values of one list would
            // be compared in two ways. An item such as "a + 1" is more than one operand and so
            // leaves the whole list unmarked. An empty span also counts as not single.
            const bool isSingle = std::all_of(in_spans.begin(), in_spans.end(), [&](const std::pair<std::size_t, std::size_t>& in_span) {
                return (in_span.first < in_span.second) &&
                       (SparkOperands::OperandEnd(m_tokens, in_span.first) == PreviousSolid(m_tokens, in_span.second - 1));
            });
            for (std::size_t i = 0; isSingle && (i < in_spans.size()); ++i)
            {
                MarkText(in_spans[i].first, in_spans[i].second, in_marker);
            }
        }

        // The name Spark gives the one column of the subquery that opens at in_first: a name as
        // it stands, any other expression in back quotes.
        std::string SubqueryColumnName(std::size_t in_first, std::size_t in_close) const
        {
            const std::size_t begin = NextSolid(m_tokens, in_first + 1, in_close);
            std::size_t end = begin;
            int depth = 0;
            // The item ends at the first comma, clause word or FROM outside brackets. The FROM of
            // an extract(...) is within brackets and does not end it.
            while ((end < in_close) &&
                   !((0 == depth) && (IsPunct(m_tokens, end, ',') || IsClauseWord(m_tokens[end]) || IsWord(m_tokens[end], "from"))))
            {
                depth += IsPunct(m_tokens, end, '(') ? 1 : 0;
                depth -= IsPunct(m_tokens, end, ')') ? 1 : 0;
                ++end;
            }
            const std::size_t last = PreviousSolid(m_tokens, end - 1);
            if ((begin == last) && IsNameToken(begin))
            {
                return NameText(m_tokens[begin]);
            }
            return "`" + SparkText(begin, end) + "`";
        }

        // Past the bracket group that opens here.
        void SkipGroup()
        {
            // For callers that do not need what the brackets hold. An opening bracket without a
            // partner fails the expression.
            const std::size_t close = MatchingClose(m_tokens, m_at, m_end);
            if (std::string::npos == close)
            {
                m_isFailed = true;
                m_at = m_end;
                return;
            }
            m_at = NextSolid(m_tokens, close + 1, m_end);
        }

        Typed Expression() { return Or(); }

        // An operand by itself keeps its type, and the type turns BOOLEAN only once an OR has been
        // read. The operands' own types are dropped, but they have to be read in full for the
        // markers and refusals inside them. And works in the same way.
        Typed Or()
        {
            Typed typed = And();
            while (IsWordAt("or"))
            {
                Advance();
                And();
                typed = Known(TTypeId::BOOLEAN_TYPE);
            }
            return typed;
        }

        Typed And()
        {
            Typed typed = Not();
            while (IsWordAt("and"))
            {
                Advance();
                Not();
                typed = Known(TTypeId::BOOLEAN_TYPE);
            }
            return typed;
        }

        Typed Not()
        {
            if (IsWordAt("not") || IsPunctAt('!'))
            {
                Advance();
                // Calls itself, so NOT NOT a works, and otherwise takes in a whole comparison: NOT
                // a = b is read as NOT (a = b).
                Not();
                return Known(TTypeId::BOOLEAN_TYPE);
            }
            return Comparison();
        }

        bool IsComparisonPunct() const
        {
            // Operators arrive as single characters, so "<=", "<>" and "<=>" are recognised by
            // their first one. A "!" counts only with "=" right after it.
            return IsPunctAt('=') || IsPunctAt('<') || IsPunctAt('>') || (IsPunctAt('!') && IsPunct(m_tokens, m_at + 1, '='));
        }

        Typed Comparison()
        {
            // Stays at the start of the left operand throughout the loop, since the markers for
            // that operand are placed after the right one has been read.
            const std::size_t leftAt = m_at;
            Typed typed = BitOr();
            while ((m_at < m_end) && !m_isFailed)
            {
                if (IsComparisonPunct())
                {
                    const std::size_t opAt = m_at;
                    // Takes the whole operator, however many characters it has. None of these
                    // characters can begin the right operand, so nothing of it is swallowed.
                    while (IsPunctAt('=') || IsPunctAt('<') || IsPunctAt('>') || IsPunctAt('!'))
                    {
                        Advance();
                    }
                    const std::size_t rightAt = m_at;
                    const Typed right = BitOr();
                    // Each side is offered as the literal with the other as the CHAR value, so c =
                    // 'ab' and 'ab' = c are both covered. The method itself decides whether there
                    // is anything to mark.
                    MarkCharLiteral(typed, rightAt, m_at);
                    MarkCharLiteral(right, leftAt, opAt);
                    // The left operand's type is still that of the value here; it is replaced by
                    // BOOLEAN at the end of the loop.
                    if (m_edits && IsType(typed, TTypeId::DECIMAL_TYPE))
                    {
                        MarkText(leftAt, PreviousSolid(m_tokens, opAt - 1) + 1, SparkOperands::DECIMAL_OPERAND);
                    }
                    if (m_edits && IsType(right, TTypeId::DECIMAL_TYPE))
                    {
                        MarkText(rightAt, PreviousSolid(m_tokens, m_at - 1) + 1, SparkOperands::DECIMAL_OPERAND);
                    }
                }
                else if (IsWordAt("is"))
                {
                    Advance();
                    if (IsWordAt("not"))
                    {
                        Advance();
                    }
                    if (IsWordAt("distinct"))
                    {
                        Advance();
                        Advance(); // FROM
                        BitOr();
                    }
                    else
                    {
                        Advance(); // NULL, TRUE, FALSE, UNKNOWN
                    }
                }
                else if (IsWordAt("not") || IsWordAt("like") || IsWordAt("ilike") || IsWordAt("rlike") ||
                         IsWordAt("regexp") || IsWordAt("in") || IsWordAt("between"))
                {
                    // Taken while the cursor still stands on NOT or the operator, so that "a NOT
                    // IN (...)" has just "a" as its left operand.
                    const std::size_t leftEnd = PreviousSolid(m_tokens, m_at - 1) + 1;
                    if (IsWordAt("not"))
                    {
                        Advance();
                    }
                    if (IsWordAt("in"))
                    {
                        Advance();
                        InOperand(typed, leftAt, leftEnd);
                    }
                    else if (IsWordAt("between"))
                    {
                        Advance();
                        // The bounds are read one level below AND. Read as whole expressions, the
                        // first would swallow the AND that separates it from the second.
                        BitOr();
                        Advance(); // AND
                        BitOr();
                    }
                    else
                    {
                        Advance();
                        BitOr();
                        if (IsWordAt("escape"))
                        {
                            Advance();
                            BitOr();
                        }
                    }
                }
                else
                {
                    break;
                }
                typed = Known(TTypeId::BOOLEAN_TYPE);
            }
            return typed;
        }

        Typed BitOr()
        {
            Typed typed = Additive();
            // A single "|" is a bitwise or, while two in a row are left for Additive, where they
            // join texts. The result of the bitwise operators is not worked out, but their
            // operands are read for markers and refusals.
            while ((IsPunctAt('|') && !IsPunct(m_tokens, m_at + 1, '|')) || IsPunctAt('&') || IsPunctAt('^'))
            {
                Advance();
                Additive();
                typed = Typed();
            }
            return typed;
        }

        // True where make_interval(...), or INTERVAL 'n' DAY (which the server reads as one),
        // starts the operand at in_at.
        bool IsMakeInterval(std::size_t in_at) const
        {
            return (in_at < m_end) && ((IsWord(m_tokens[in_at], "make_interval") &&
                                        IsPunct(m_tokens, NextSolid(m_tokens, in_at + 1, m_end), '(')) ||
                                       SparkOperands::IsDayInterval(m_tokens, in_at));
        }

        // A date or timestamp plus or minus make_interval(...) keeps its type; Spark reads a text
        // there as a timestamp and writes the sum as text.
        static Typed IntervalSum(const Typed& in_value)
        {
            const bool isMoment = in_value.m_isKnown && ((TTypeId::DATE_TYPE == in_value.m_type.m_typeId) ||
                                                         (TTypeId::TIMESTAMP_TYPE == in_value.m_type.m_typeId));
            // A value of another type, NULL included, leaves the sum's type unknown.
            // RefuseIntervalOperand raises the error for those that Spark refuses.
            return isMoment                                                          ? Known(in_value.m_type.m_typeId)
                   : (in_value.m_isKnown && IsStringLike(in_value.m_type.m_typeId)) ? Known(TTypeId::STRING_TYPE)
                                                                                     : Typed();
        }

        // Spark refuses make_interval(...) beside a value of another known type (a number, a
        // boolean); in_valueAt .. in_valueEnd is that value's text, in_at where the sum starts.
        void RefuseIntervalOperand(const Typed& in_value, std::size_t in_valueAt, std::size_t in_valueEnd,
                                   std::size_t in_at) const
        {
            const TTypeId::type type = in_value.m_type.m_typeId;
            // An unknown type is not refused, because it may turn out to be a date.
            if (!in_value.m_isKnown || (TTypeId::DATE_TYPE == type) || (TTypeId::TIMESTAMP_TYPE == type) ||
                (TTypeId::NULL_TYPE == type) || IsStringLike(type))
            {
                return;
            }
            std::string typeName = GetTypeName(type);
            if (TTypeId::DECIMAL_TYPE == type)
            {
                typeName += "(" + std::to_string(in_value.m_type.m_precision) + "," + std::to_string(in_value.m_type.m_scale) + ")";
            }
            throw SqlError("42K09", 0,
                           IntervalOperandTypeText(m_release, OperandText(in_at, m_at),
                                                   OperandText(in_valueAt, in_valueEnd), typeName));
        }

        Typed Additive()
        {
            // Stays at the start of the whole chain. In "d + 1 + 2" the second sum therefore has
            // "d + 1" as its left operand, and its edit encloses the first one:
            // date_add(date_add(d, 1), 2).
            const std::size_t leftAt = m_at;
            // Asked before the operand is read, as the cursor moves past it. The line after the
            // reading then keeps the answer only if a plus or minus follows directly, so that
            // make_interval(...) * 2 does not count.
            bool isLeftInterval = IsMakeInterval(m_at);
            Typed typed = Multiplicative();
            isLeftInterval = isLeftInterval && (IsPunctAt('+') || IsPunctAt('-'));
            while (IsPunctAt('+') || IsPunctAt('-') || (IsPunctAt('|') && IsPunct(m_tokens, m_at + 1, '|')))
            {
                const char op = m_tokens[m_at].m_text[0];
                const std::size_t opAt = m_at;
                Advance();
                if ('|' == op)
                {
                    Advance();
                }
                const std::size_t rightAt = m_at;
                const Typed right = Multiplicative();
                // Joining two texts with "||" is ordinary, so the ANSI refusal of text operands
                // leaves it out.
                if ('|' != op)
                {
                    RefuseTextOperands(op, typed, right, leftAt, opAt, rightAt);
                }
                // An interval on the right goes with plus and minus, one on the left with plus
                // alone.
                const bool isInterval = ('|' != op) && (IsMakeInterval(rightAt) || (isLeftInterval && ('+' == op)));
                // A date and INTERVAL 'n' DAY: Spark's date_add of the interval's days.
                const bool isLeftDays = isLeftInterval && ('+' == op) && SparkOperands::IsDayInterval(m_tokens, leftAt) &&
                                        IsType(right, TTypeId::DATE_TYPE);
                // With an interval of days on the right both signs are possible, giving date_add
                // or date_sub; on the left, as tested above, only a plus makes sense.
                const bool isRightDays = SparkOperands::IsDayInterval(m_tokens, rightAt) && IsType(typed, TTypeId::DATE_TYPE);
                // The interval is passed as an INT so that it counts as days. Only the type is
                // exchanged: the edit covers the tokens as written, INTERVAL included.
                if ((isLeftDays || isRightDays) &&
                    CollectDateSum(op, isLeftDays ? Known(TTypeId::INT_TYPE) : typed,
                                   isRightDays ? Known(TTypeId::INT_TYPE) : right, leftAt, opAt, rightAt))
                {
                    typed = Known(TTypeId::DATE_TYPE);
                    isLeftInterval = false;
                    continue;
                }
                // In the collecting pass the sum's type becomes DATE here, so the next operator in
                // the chain sees a date on its left.
                if (!isInterval && ('|' != op) && CollectDateSum(op, typed, right, leftAt, opAt, rightAt))
                {
                    typed = Known(TTypeId::DATE_TYPE);
                    isLeftInterval = false;
                    continue;
                }
                // The order matters: date sums have been taken out above, so what is left with a
                // date in it is either refused or has no type. The markers come after the
                // refusals.
                if (!isInterval && ('|' != op))
                {
                    RefuseMomentArithmetic(op, typed, right, leftAt, opAt, rightAt);
                    MarkTextOperands(typed, right, leftAt, opAt, rightAt);
                }
                // Left to the typing pass. The collecting pass just leaves such a sum unmarked.
                if (isInterval && !m_edits)
                {
                    RefuseIntervalOperand(isLeftInterval ? right : typed, isLeftInterval ? rightAt : leftAt,
                                          isLeftInterval ? m_at : opAt, leftAt);
                }
                // The value is whichever side is not the interval. The test for an interval has to
                // come first, as the type of make_interval(...) itself is unknown and Arithmetic
                // would return no type for the sum.
                typed = isInterval  ? IntervalSum(isLeftInterval ? right : typed)
                        : ('|' == op) ? Known(TTypeId::STRING_TYPE)
                                      : Arithmetic(op, typed, right, m_isAnsi, m_release);
                // From the second operator on the left side is a finished sum, not an interval.
                isLeftInterval = false;
            }
            return typed;
        }

        Typed Multiplicative()
        {
            const std::size_t leftAt = m_at;
            Typed typed = Unary();
            while (IsPunctAt('*') || IsPunctAt('/') || IsPunctAt('%') || IsWordAt("div"))
            {
                // div gets the letter 'd', and the others go by their own character. Arithmetic
                // and the refusals tell the operators apart by this code.
                const char op = IsWordAt("div") ? 'd' : m_tokens[m_at].m_text[0];
                const std::size_t opAt = m_at;
                Advance();
                const std::size_t rightAt = m_at;
                const Typed right = Unary();
                RefuseTextOperands(op, typed, right, leftAt, opAt, rightAt);
                RefuseMomentArithmetic(op, typed, right, leftAt, opAt, rightAt);
                if ('*' == op)
                {
                    MarkTextOperands(typed, right, leftAt, opAt, rightAt);
                }
                // The product becomes the left operand of the next operator, so a * b / c is typed
                // from left to right.
                typed = Arithmetic(op, typed, right, m_isAnsi, m_release);
            }
            return typed;
        }

        Typed Unary()
        {
            if (IsPunctAt('-') || IsPunctAt('+') || IsPunctAt('~'))
            {
                const bool isBitwise = IsPunctAt('~');
                const bool isMinus = IsPunctAt('-');
                Advance();
                // Only a minus right before a number is taken as part of the literal. -(5) goes
                // through the general path below and loses its literal flag, so it counts with the
                // digits of an INT beside a decimal.
                if (isMinus && (m_at < m_end) && (Kind::OTHER == m_tokens[m_at].m_kind) &&
                    std::isdigit(static_cast<unsigned char>(m_tokens[m_at].m_text[0])))
                {
                    // A signed number is one literal: -2147483648 is an INT.
                    return NegativeNumber();
                }
                const std::size_t operandAt = m_at;
                Typed typed = Unary();
                const std::size_t operandEnd = PreviousSolid(m_tokens, m_at - 1) + 1;
                // Refuses "-d" for a date or timestamp. The bitwise "~" is left out, and gives
                // such a value no type further down.
                if (!isBitwise && m_isRefusing && IsMoment(typed))
                {
                    const std::string operand = SparkText(operandAt, operandEnd);
                    throw SqlError("42K09", 0,
                                   UnexpectedInputTypeText(Release(), std::string(isMinus ? "(- " : "(+ ") + operand + ")", 1,
                                                           SIGNED_REQUIRED, SIGNED_REQUIRED, operand, TypeText(typed)));
                }
                if (!isBitwise && m_edits && typed.m_isKnown && IsStringLike(typed.m_type.m_typeId))
                {
                    MarkText(operandAt, operandEnd);
                }
                // The value is now computed, so its digits no longer speak for its type. It may
                // still be a constant, which lets round(x, -(2)) be typed: m_wholeValue becomes -2
                // while "~" clears the flag.
                typed.m_isIntegerLiteral = false;
                typed.m_isWholeConstant = typed.m_isWholeConstant && !isBitwise;
                typed.m_wholeValue = isMinus ? -typed.m_wholeValue : typed.m_wholeValue;
                if (!typed.m_isKnown)
                {
                    return typed;
                }
                if (isBitwise)
                {
                    return (0 < IntegralRank(typed.m_type.m_typeId)) ? typed : Typed();
                }
                // Text is read as a number.
                return IsStringLike(typed.m_type.m_typeId) ? Known(TTypeId::DOUBLE_TYPE)
                       : IsNumeric(typed.m_type.m_typeId)  ? typed
                                                           : Typed();
            }
            return Postfix();
        }

        Typed NegativeNumber()
        {
            const std::string text = m_tokens[m_at].m_text;
            Advance();
            Typed typed = NumberType(text);
            // The digits alone read as a BIGINT, being one above the largest INT. A literal
            // written 2147483648L has no whole-constant flag and stays a BIGINT.
            if (typed.m_isWholeConstant && (typed.m_wholeValue == 2147483648LL) && (TTypeId::BIGINT_TYPE == typed.m_type.m_typeId))
            {
                typed.m_type.m_typeId = TTypeId::INT_TYPE;
            }
            // One above the largest BIGINT, so NumberType has made it a decimal of 19 digits. With
            // the sign it fits a BIGINT. It gets no whole-constant flag, since the positive value
            // would not fit m_wholeValue.
            if ("9223372036854775808" == text)
            {
                typed = Known(TTypeId::BIGINT_TYPE);
                typed.m_isIntegerLiteral = true;
                typed.m_literalDigits = 19;
            }
            typed.m_wholeValue = -typed.m_wholeValue;
            return typed;
        }

        Typed Postfix()
        {
            Typed typed = Primary();
            // An element in square brackets is skipped and leaves the type unknown, while the rest
            // of the expression is still read. The "::" form fails the whole expression instead.
            while (IsPunctAt('[') || (IsPunctAt(':') && IsPunct(m_tokens, m_at + 1, ':')))
            {
                if (IsPunctAt('['))
                {
                    SkipGroup();
                }
                else
                {
                    m_isFailed = true;
                    m_at = m_end;
                }
                typed = Typed();
            }
            return typed;
        }

        bool IsNameAt() const
        {
            return (m_at < m_end) && ((Kind::WORD == m_tokens[m_at].m_kind) || (Kind::NAME == m_tokens[m_at].m_kind));
        }

        Typed Primary()
        {
            // An operand was expected but the text is at its end, as after "a +".
            if (m_at >= m_end)
            {
                m_isFailed = true;
                return Typed();
            }
            const Token& token = m_tokens[m_at];
            // The neighbour is looked up once, since the choice between a column, a call and a
            // typed literal depends on it.
            const std::size_t next = NextSolid(m_tokens, m_at + 1, m_end);
            const bool isCall = IsPunct(m_tokens, next, '(');
            if ((Kind::OTHER == token.m_kind) && std::isdigit(static_cast<unsigned char>(token.m_text[0])))
            {
                Advance();
                return NumberType(token.m_text);
            }
            if (Kind::STRING == token.m_kind)
            {
                // Several string literals in a row are one operand, so 'a' 'b' is one STRING and
                // the second is not taken for an alias.
                while ((m_at < m_end) && (Kind::STRING == m_tokens[m_at].m_kind))
                {
                    Advance();
                }
                return Known(TTypeId::STRING_TYPE);
            }
            if (IsPunctAt('('))
            {
                return Group();
            }
            if (IsPunctAt('?'))
            {
                Advance();
                return Typed();
            }
            if (Kind::WORD == token.m_kind)
            {
                const bool isTypedLiteral = (next < m_end) && (Kind::STRING == m_tokens[next].m_kind);
                const std::string word = SparkTokens::LowerCase(token.m_text);
                // The prefix and its string are two tokens of one literal. Tested before the
                // general words, as date could otherwise be read as a column with an alias.
                if (isTypedLiteral && (("date" == word) || ("timestamp" == word) || ("x" == word) || ("r" == word)))
                {
                    Advance();
                    Advance();
                    return Known(("date" == word) ? TTypeId::DATE_TYPE
                                 : ("timestamp" == word) ? TTypeId::TIMESTAMP_TYPE
                                 : ("x" == word) ? TTypeId::BINARY_TYPE : TTypeId::STRING_TYPE);
                }
                if ("null" == word)
                {
                    Advance();
                    return Known(TTypeId::NULL_TYPE);
                }
                if (("true" == word) || ("false" == word))
                {
                    Advance();
                    return Known(TTypeId::BOOLEAN_TYPE);
                }
                if ("case" == word)
                {
                    return Case();
                }
                if (("current_date" == word) || ("current_timestamp" == word))
                {
                    // Written with or without brackets, and of the same type either way. Tested
                    // here because without them the word would be taken for a column.
                    Advance();
                    if (isCall)
                    {
                        SkipGroup();
                    }
                    return Known(("current_date" == word) ? TTypeId::DATE_TYPE : TTypeId::TIMESTAMP_TYPE);
                }
                // The literal is made of three tokens: INTERVAL, the number in quotes, and DAY.
                // Tested before the word interval is refused below. It has no type of its own;
                // Additive recognises it by its position.
                if (SparkOperands::IsDayInterval(m_tokens, m_at))
                {
                    Advance();
                    Advance();
                    Advance();
                    return Typed();
                }
                // rlike(...) is a call, though RLIKE is an operator's word.
                if (("interval" == word) || (IsClauseWord(token) && !(isCall && ("rlike" == word))))
                {
                    m_isFailed = true;
                    m_at = m_end;
                    return Typed();
                }
                if (isCall)
                {
                    return Call(word, next);
                }
            }
            // Also takes quoted names, which the branch for words passes over, so `date` in back
            // quotes is a column whatever follows it.
            if (IsNameAt())
            {
                return Column();
            }
            m_isFailed = true;
            m_at = m_end;
            return Typed();
        }

        // (expression), a scalar subquery, or a tuple, whose types are not followed.
        Typed Group()
        {
            const std::size_t open = m_at;
            Advance();
            if (IsWordAt("select") || IsWordAt("with"))
            {
                // The brackets are only known to hold a query after a look inside, so the cursor
                // goes back to the opening one for SkipGroup.
                const std::size_t begin = m_at;
                m_at = open;
                SkipGroup();
                const std::size_t close = PreviousSolid(m_tokens, m_at - 1);
                return m_isFailed ? Typed() : m_subquery(begin, close);
            }
            Typed typed = Expression();
            // A comma after the first expression makes it a tuple. That expression has been read
            // with its markers, and the rest is skipped.
            if (IsPunctAt(','))
            {
                m_at = open;
                SkipGroup();
                return Typed();
            }
            Expect(')');
            return typed;
        }

        // A name with its qualifiers: a stored column's type, through the probe.
        Typed Column()
        {
            const std::size_t begin = m_at;
            std::size_t last = m_at;
            // The dots and parts must be adjacent tokens with no blanks between. SelectItems
            // relies on this when it takes the token two before the last as the qualifier.
            while ((last + 2 < m_end) && IsPunct(m_tokens, last + 1, '.') &&
                   ((Kind::WORD == m_tokens[last + 2].m_kind) || (Kind::NAME == m_tokens[last + 2].m_kind)))
            {
                last += 2;
            }
            m_at = NextSolid(m_tokens, last + 1, m_end);
            if (IsPunctAt('(') || IsPunctAt('.'))
            {
                // A qualified function, or a field of a struct.
                m_isFailed = true;
                m_at = m_end;
                return Typed();
            }
            // The span goes to the callback, not the name, because the callback copies these very
            // tokens into its probe query.
            return m_column(begin, last + 1);
        }

        Typed Case()
        {
            Advance();
            // The form "CASE x WHEN 1" has an operand before the first WHEN. It is read for its
            // refusals and does not affect the type.
            if (!IsWordAt("when"))
            {
                Expression();
            }
            // NULL is the neutral start, and also the value of a CASE without ELSE, so a missing
            // ELSE needs no step of its own. With the branches 1 and 2.5 the type goes from NULL
            // to INT and then to DECIMAL(11,1).
            Typed typed = Known(TTypeId::NULL_TYPE);
            while (IsWordAt("when") && !m_isFailed)
            {
                Advance();
                Expression();
                if (!IsWordAt("then"))
                {
                    m_isFailed = true;
                    return Typed();
                }
                Advance();
                typed = Wider(typed, Expression(), m_release);
            }
            if (IsWordAt("else"))
            {
                Advance();
                typed = Wider(typed, Expression(), m_release);
            }
            if (!IsWordAt("end"))
            {
                m_isFailed = true;
                return Typed();
            }
            Advance();
            return typed;
        }

        // Whether in_word stands in [in_from, in_end) outside brackets.
        bool HasWordWithin(std::size_t in_from, std::size_t in_end, const char* in_word) const
        {
            // Starting after the opening bracket, depth zero is the call's or window's own level,
            // so a word within a nested call does not count.
            int depth = 0;
            for (std::size_t i = in_from; i < in_end; ++i)
            {
                depth += IsPunct(m_tokens, i, '(') ? 1 : (IsPunct(m_tokens, i, ')') ? -1 : 0);
                if ((0 == depth) && IsWord(m_tokens[i], in_word))
                {
                    return true;
                }
            }
            return false;
        }

        // name(arguments): CAST and EXTRACT by their own syntax, the typed functions by their
        // arguments, any other call of unknown type.
        Typed Call(const std::string& in_name, std::size_t in_open)
        {
            m_at = in_open;
            // Found first because reading resumes after it, whatever the branch below has
            // consumed. The special forms can then read as much of the inside as they need.
            const std::size_t close = MatchingClose(m_tokens, in_open, m_end);
            if (std::string::npos == close)
            {
                m_isFailed = true;
                m_at = m_end;
                return Typed();
            }
            Advance();
            Typed typed;
            // A query as the argument. EXISTS gives a BOOLEAN, and for another name the query is
            // still read but the call has no type.
            if (IsWordAt("select") || IsWordAt("with"))
            {
                m_at = in_open;
                Subquery();
                return ("exists" == in_name) ? Known(TTypeId::BOOLEAN_TYPE) : Typed();
            }
            if (("cast" == in_name) || ("try_cast" == in_name))
            {
                const std::size_t valueAt = m_at;
                const Typed value = Expression();
                const std::size_t valueEnd = PreviousSolid(m_tokens, m_at - 1) + 1;
                std::string type;
                if (IsWordAt("as"))
                {
                    // The type's text is put together from its tokens, blanks included, so
                    // DECIMAL(10, 2) reaches MapDeclaredType as one string.
                    for (std::size_t i = NextSolid(m_tokens, m_at + 1, close); i < close; ++i)
                    {
                        type += m_tokens[i].m_text;
                    }
                    // Known(...) serves to set the flag; the type itself is replaced in the next
                    // line.
                    typed = Known(TTypeId::STRING_TYPE);
                    typed.m_type = MapDeclaredType(type);
                    if (0 == SparkTokens::LowerCase(type).rfind("interval", 0))
                    {
                        // An interval type, whose arithmetic is not followed.
                        typed = Typed();
                    }
                    else if (IsStringLike(typed.m_type.m_typeId))
                    {
                        // A cast to CHAR or VARCHAR gives a STRING.
                        typed = Known(TTypeId::STRING_TYPE);
                        MarkCastSource(value, valueAt, valueEnd);
                    }
                }
            }
            else if (("position" == in_name) && HasWordWithin(m_at, close, "in"))
            {
                // position(needle IN text): locate's INT.
                typed = Known(TTypeId::INT_TYPE);
            }
            else if ("extract" == in_name)
            {
                // An empty field, in extract(), matches no name and leaves the type unknown.
                const std::string field = (m_at < close) ? SparkTokens::LowerCase(m_tokens[m_at].m_text) : std::string();
                for (const char* name : INT_FIELDS)
                {
                    typed = (field == name) ? Known(TTypeId::INT_TYPE) : typed;
                }
                for (const char* name : SECOND_FIELDS)
                {
                    if (field == name)
                    {
                        typed = Decimal(8, 6);
                    }
                }
            }
            else
            {
                std::vector<Typed> arguments;
                std::vector<std::pair<std::size_t, std::size_t>> spans;
                if (IsWordAt("distinct") || IsWordAt("all"))
                {
                    Advance();
                }
                while ((m_at < close) && !m_isFailed)
                {
                    // The star of count(*) is no expression. It is stored as an unknown argument
                    // with an empty span, so arguments and spans keep the same count and can be
                    // indexed together.
                    if (IsPunctAt('*'))
                    {
                        Advance();
                        arguments.push_back(Typed());
                        spans.emplace_back(m_at, m_at);
                        continue;
                    }
                    const std::size_t argumentAt = m_at;
                    // An argument ends at the first token its expression cannot use, which has to
                    // be a comma or the call's bracket. Anything else fails the expression.
                    arguments.push_back(Expression());
                    spans.emplace_back(argumentAt, PreviousSolid(m_tokens, m_at - 1) + 1);
                    if (IsPunctAt(','))
                    {
                        Advance();
                    }
                    else if (m_at < close)
                    {
                        m_isFailed = true;
                    }
                }
                // The refusals come before the markers and the type, so a call Spark refuses does
                // not get a type first. The checks depend on the name and test it themselves.
                RefuseDays(in_name, arguments, spans, in_open, close);
                RefuseAggregateArguments(in_name, arguments, spans, in_open, close);
                RefuseArgumentTypes(in_name, arguments, spans, in_open, close);
                MarkTypeOf(in_name, arguments, spans);
                MarkCollected(in_name, arguments, spans);
                typed = CallType(in_name, arguments, m_release);
                // Marks the function's name alone, not its arguments: the comparison as a whole
                // has to order decimals. The name is the solid token before the bracket.
                if (m_edits && !m_isFailed && (("greatest" == in_name) || ("least" == in_name)) &&
                    IsType(typed, TTypeId::DECIMAL_TYPE))
                {
                    const std::size_t nameAt = PreviousSolid(m_tokens, in_open - 1);
                    MarkText(nameAt, nameAt + 1, SparkOperands::DECIMAL_ORDER);
                }
            }
            m_at = NextSolid(m_tokens, close + 1, m_end);
            // A filtered aggregate, or a window function: the function's type ("OVER w" names a window).
            if (IsWordAt("filter") && IsPunct(m_tokens, NextSolid(m_tokens, m_at + 1, m_end), '('))
            {
                Advance();
                SkipGroup();
            }
            if (IsWordAt("over"))
            {
                // The window does not change the type, so its contents are skipped. For median
                // they are looked at first, while the cursor still stands on the bracket.
                Advance();
                RefuseMedianWindow(in_name, in_open, close);
                if (IsPunctAt('('))
                {
                    SkipGroup();
                }
                else
                {
                    Advance();
                }
            }
            return typed;
        }

        // date_add and date_sub take their days as an INT, SMALLINT or TINYINT (a text is cast).
        void RefuseDays(const std::string& in_name, const std::vector<Typed>& in_arguments,
                        const std::vector<std::pair<std::size_t, std::size_t>>& in_spans, std::size_t in_open,
                        std::size_t in_close) const
        {
            // Without exactly two arguments there is no second one to judge, and other functions
            // are not concerned.
            if (!m_isRefusing || m_isFailed || (("date_add" != in_name) && ("date_sub" != in_name)) ||
                (2 != in_arguments.size()))
            {
                return;
            }
            const Typed& days = in_arguments[1];
            // This is also where a date sum from a select list is judged, after it has been
            // rewritten as a call: d + 5L arrives as date_add(d, 5L) and is refused for its
            // BIGINT.
            if (!days.m_isKnown || IsStringLike(days.m_type.m_typeId) || IsDays(days) || IsInterval(days))
            {
                return;
            }
            // From the token of the function's name to the closing bracket, so the message shows
            // the whole call.
            const std::string call = SparkText(PreviousSolid(m_tokens, in_open - 1), in_close + 1);
            throw SqlError("42K09", 0,
                           UnexpectedInputTypeText(Release(), call, 2, DAYS_REQUIRED, DAYS_REQUIRED,
                                                   SparkText(in_spans[1].first, in_spans[1].second), TypeText(days)));
        }

        // greatest and least take values of one kind (numbers, texts, dates and timestamps,
        // booleans or bytes), base64 bytes or a text, regexp_replace a position from 1, as
        // Spark's analysis checks them.
        void RefuseArgumentTypes(const std::string& in_name, const std::vector<Typed>& in_arguments,
                                 const std::vector<std::pair<std::size_t, std::size_t>>& in_spans, std::size_t in_open,
                                 std::size_t in_close) const
        {
            if (!m_isRefusing || m_isFailed)
            {
                return;
            }
            const std::string call = SparkText(PreviousSolid(m_tokens, in_open - 1), in_close + 1);
            if (("greatest" == in_name) || ("least" == in_name))
            {
                char kind = 0;
                bool isMixed = false;
                std::vector<std::string> types;
                for (const Typed& argument : in_arguments)
                {
                    const char next = InKind(argument);
                    // The first kind that is known is the measure for the later ones, and NULL or
                    // unknown arguments are passed over. greatest(1, NULL, 'a') is mixed because
                    // of 1 and 'a'.
                    isMixed = isMixed || ((0 != kind) && (0 != next) && (kind != next));
                    kind = (0 == kind) ? next : kind;
                    types.push_back(argument.m_isKnown ? TypeText(argument) : std::string("VOID"));
                }
                if (isMixed)
                {
                    throw SqlError("42K09", 0, SameTypeInputsText(Release(), in_name, call, types));
                }
            }
            // Only a constant can be judged before the query runs; a position from a column
            // passes. -1 counts as a constant, with its sign.
            if (("regexp_replace" == in_name) && (4 == in_arguments.size()) && in_arguments[3].m_isWholeConstant &&
                (in_arguments[3].m_wholeValue <= 0))
            {
                throw SqlError("42K09", 0, PositionOutOfRangeText(Release(), call, in_arguments[3].m_wholeValue));
            }
            if (("base64" == in_name) && (1 == in_arguments.size()))
            {
                const char kind = InKind(in_arguments[0]);
                if ((0 != kind) && ('s' != kind) && ('x' != kind))
                {
                    throw SqlError("42K09", 0,
                                   UnexpectedInputTypeText(Release(), call, 1, "\"BINARY\"", "\"BINARY\"",
                                                           SparkText(in_spans[0].first, in_spans[0].second),
                                                           TypeText(in_arguments[0])));
                }
            }
        }

        // In the collecting pass, the argument of typeof() whose type is known is marked with
        // Spark's name of that type, which the call answers.
        void MarkTypeOf(const std::string& in_name, const std::vector<Typed>& in_arguments,
                        const std::vector<std::pair<std::size_t, std::size_t>>& in_spans)
        {
            if (!m_edits || m_isFailed || ("typeof" != in_name) || (1 != in_arguments.size()))
            {
                return;
            }
            const Typed& argument = in_arguments[0];
            const TTypeId::type type = argument.m_type.m_typeId;
            // Types outside this list, such as arrays, are left unmarked. NULL is on it, and is
            // named "void".
            const bool isNamed = argument.m_isKnown && (IsNumeric(type) || IsStringLike(type) || IsMoment(argument) ||
                                                        (TTypeId::NULL_TYPE == type) || (TTypeId::BOOLEAN_TYPE == type) ||
                                                        (TTypeId::BINARY_TYPE == type));
            if (isNamed)
            {
                MarkText(in_spans[0].first, in_spans[0].second,
                         std::string(SparkOperands::TYPE_OF) + SparkTokens::LowerCase(TypeText(argument)) + "*/");
            }
        }

        // ---- the statistics aggregates, collect_list, collect_set and sort_array ----

        // A percentage as Spark writes a DOUBLE in its errors: "1.5D", "2.0D".
        static std::string PercentageText(double in_value)
        {
            char text[40];
            // Looks for the shortest text that reads back as the same value. 1.5 is "2" with one
            // digit, which does not match, and "1.5" with two. Seventeen digits are enough for a
            // double, so the loop ends with an exact text.
            for (int digits = 1; digits <= 17; ++digits)
            {
                std::snprintf(text, sizeof(text), "%.*g", digits, in_value);
                if (std::strtod(text, nullptr) == in_value)
                {
                    break;
                }
            }
            std::string out = text;
            // A whole number has neither point nor exponent, so 2 becomes "2.0D", and 1.5 just
            // gets the D.
            return out + ((std::string::npos == out.find_first_of(".e")) ? ".0D" : "D");
        }

        // What Spark refuses of these aggregates' arguments, as it reads the statement: a
        // percentage that is NULL, a column or outside [0, 1]; count_if of no condition;
        // sort_array of no array.
        void RefuseAggregateArguments(const std::string& in_name, const std::vector<Typed>& in_arguments,
                                      const std::vector<std::pair<std::size_t, std::size_t>>& in_spans, std::size_t in_open,
                                      std::size_t in_close) const
        {
            if (!m_isRefusing || m_isFailed || in_arguments.empty())
            {
                return;
            }
            const std::string call = SparkText(PreviousSolid(m_tokens, in_open - 1), in_close + 1);
            const std::string sqlState = (SparkRelease::SPARK_4_3 == Release()) ? " SQLSTATE: 42K09" : "";
            // Both functions take the percentage as the second of two or three arguments. With
            // another count the call is not judged by these rules.
            const bool isPercentile = ("percentile" == in_name) || ("percentile_approx" == in_name);
            if (isPercentile && (2 <= in_arguments.size()) && (in_arguments.size() <= 3))
            {
                const Typed& percentage = in_arguments[1];
                const std::size_t first = in_spans[1].first;
                const std::size_t last = PreviousSolid(m_tokens, in_spans[1].second - 1);
                const std::string mismatch = "Cannot resolve \"" + call + "\" due to data type mismatch: ";
                if (IsType(percentage, TTypeId::NULL_TYPE))
                {
                    throw SqlError("42K09", 0, "[DATATYPE_MISMATCH.UNEXPECTED_NULL] " + mismatch +
                                                   "The percentage must not be null." + sqlState);
                }
                // One name alone is taken for a column, which has no value before rows are read.
                // An expression of several tokens is not judged here.
                if ((first == last) && IsNameToken(first))
                {
                    const std::string input = (SparkRelease::SPARK_4_3 == Release()) ? "`percentage`" : "percentage";
                    throw SqlError("42K09", 0, "[DATATYPE_MISMATCH.NON_FOLDABLE_INPUT] " + mismatch + "the input " + input +
                                                   " should be a foldable \"DOUBLE\" expression; however, got \"" +
                                                   SparkText(first, last + 1) + "\"." + sqlState);
                }
                // A number literal, with or without a sign.
                const bool isSigned = (first < last) && (IsPunct(m_tokens, first, '-') || IsPunct(m_tokens, first, '+'));
                // The sign and the number are separate tokens. The number must then be the last
                // token, so -0.5 is judged and 0.5 + 1 is not.
                const std::size_t digits = isSigned ? NextSolid(m_tokens, first + 1, last + 1) : first;
                if (IsNumeric(percentage.m_type.m_typeId) && (digits == last) && (Kind::OTHER == m_tokens[last].m_kind) &&
                    std::isdigit(static_cast<unsigned char>(m_tokens[last].m_text[0])))
                {
                    const double value = std::strtod(m_tokens[last].m_text.c_str(), nullptr) *
                                         (IsPunct(m_tokens, first, '-') ? -1.0 : 1.0);
                    // Both bounds are allowed: 0 and 1 pass, while -0.5 and 1.5 are refused.
                    if ((value < 0) || (1 < value))
                    {
                        throw SqlError("42K09", 0, "[DATATYPE_MISMATCH.VALUE_OUT_OF_RANGE] " + mismatch +
                                                       "The percentage must be between [0.0, 1.0] (current value = " +
                                                       PercentageText(value) + ")." + sqlState);
                    }
                }
                return;
            }
            const Typed& argument = in_arguments[0];
            const bool isCountIf = ("count_if" == in_name) && (1 == in_arguments.size());
            const bool isSortArray = ("sort_array" == in_name) && (in_arguments.size() <= 2);
            // Has a meaning only for the two functions tested in the condition below; for another
            // name the ARRAY chosen here is not used.
            const TTypeId::type required = isCountIf ? TTypeId::BOOLEAN_TYPE : TTypeId::ARRAY_TYPE;
            if ((isCountIf || isSortArray) && argument.m_isKnown && !IsType(argument, TTypeId::NULL_TYPE) &&
                !IsType(argument, required))
            {
                const std::string type = isCountIf ? "\"BOOLEAN\"" : "\"ARRAY\"";
                throw SqlError("42K09", 0,
                               UnexpectedInputTypeText(Release(), call, 1, type, type,
                                                       SparkText(in_spans[0].first, in_spans[0].second), TypeText(argument)));
            }
        }

        // median over a window (whose "(" is at m_at) that orders its rows or sets a frame.
        void RefuseMedianWindow(const std::string& in_name, std::size_t in_open, std::size_t in_close) const
        {
            // The name of a window, as in OVER w, is no bracket and returns here: the window's
            // definition is elsewhere in the statement.
            if (!m_isRefusing || m_isFailed || ("median" != in_name) || !IsPunctAt('('))
            {
                return;
            }
            const std::size_t windowClose = MatchingClose(m_tokens, m_at, m_end);
            // The search begins after the opening bracket, so that ORDER counts at the window's
            // own level. PARTITION BY alone is accepted.
            if ((std::string::npos == windowClose) || !(HasWordWithin(m_at + 1, windowClose, "order") ||
                                                        HasWordWithin(m_at + 1, windowClose, "rows") ||
                                                        HasWordWithin(m_at + 1, windowClose, "range")))
            {
                return;
            }
            const bool is4 = SparkRelease::SPARK_4_3 == Release();
            throw SqlError(is4 ? "42601" : "42000", 0,
                           "[INVALID_WINDOW_SPEC_FOR_AGGREGATION_FUNC] Cannot specify ORDER BY or a window frame for \"" +
                               SparkText(PreviousSolid(m_tokens, in_open - 1), in_close + 1) + "\"." +
                               (is4 ? " SQLSTATE: 42601" : ""));
        }

        // In the collecting pass, the argument of collect_list or collect_set whose type is known
        // is marked with Spark's name of that type, by which the aggregate writes each element.
        void MarkCollected(const std::string& in_name, const std::vector<Typed>& in_arguments,
                           const std::vector<std::pair<std::size_t, std::size_t>>& in_spans)
        {
            // Choosing between a new Typed and an element makes a temporary copy, which the
            // reference keeps alive to the end of the method. An empty list thus gives an unknown
            // argument instead of a read past the end.
            const Typed& argument = in_arguments.empty() ? Typed() : in_arguments[0];
            const TTypeId::type type = argument.m_type.m_typeId;
            // Unlike typeof, NULL and bytes are not named here, so a collected argument of those
            // types stays unmarked.
            const bool isNamed = argument.m_isKnown && (IsNumeric(type) || IsStringLike(type) || IsMoment(argument) ||
                                                        (TTypeId::BOOLEAN_TYPE == type));
            if (m_edits && !m_isFailed && (("collect_list" == in_name) || ("collect_set" == in_name)) &&
                (1 == in_arguments.size()) && isNamed)
            {
                MarkText(in_spans[0].first, in_spans[0].second,
                         std::string(SparkOperands::TYPE_OF) + SparkTokens::LowerCase(TypeText(argument)) + "*/");
            }
        }

        // Their result types: the statistics DOUBLE, the counts BIGINT, percentile_approx its
        // value's type, the arrays ARRAY; nullopt for another function.
        static std::optional<Typed> StatisticType(const std::string& in_name, const std::vector<Typed>& in_arguments)
        {
            const std::size_t count = in_arguments.size();
            const Typed first = (0 < count) ? in_arguments[0] : Typed();
            // The percentage must have a numeric type for the call to get a result type. An array
            // of percentages is not numeric and leaves the type unknown.
            const bool isPercentage = (2 <= count) && (count <= 3) && in_arguments[1].m_isKnown &&
                                      IsNumeric(in_arguments[1].m_type.m_typeId);
            if ((((2 == count) && (("corr" == in_name) || ("covar_pop" == in_name) || ("covar_samp" == in_name))) ||
                 ((1 == count) && (("skewness" == in_name) || ("kurtosis" == in_name) || ("median" == in_name))) ||
                 (("percentile" == in_name) && isPercentage)))
            {
                return Known(TTypeId::DOUBLE_TYPE);
            }
            if (((1 <= count) && (count <= 2) && ("approx_count_distinct" == in_name)) || ((1 == count) && ("count_if" == in_name)))
            {
                return Known(TTypeId::BIGINT_TYPE);
            }
            if (("percentile_approx" == in_name) && isPercentage && first.m_isKnown)
            {
                const TTypeId::type type = first.m_type.m_typeId;
                // A text or NULL value gives DOUBLE, since Spark reads it as a number. Types that
                // cannot be ranked, such as BOOLEAN, give no type, which still keeps the tables
                // from being searched.
                return (IsNumeric(type) || IsMoment(first)) ? first
                       : (IsStringLike(type) || (TTypeId::NULL_TYPE == type)) ? Known(TTypeId::DOUBLE_TYPE)
                                                                                : Typed();
            }
            if ((1 == count) && (("collect_list" == in_name) || ("collect_set" == in_name)))
            {
                return Known(TTypeId::ARRAY_TYPE);
            }
            if ((1 <= count) && (count <= 2) && ("sort_array" == in_name) && IsType(first, TTypeId::ARRAY_TYPE))
            {
                return first;
            }
            // Differs from an unknown type: it tells CallType to go on with its other rules.
            return std::nullopt;
        }

        // SUM and AVG by their operand's type.
        static Typed Aggregate(const std::string& in_name, const Typed& in_argument)
        {
            if (!in_argument.m_isKnown)
            {
                return Typed();
            }
            const TTypeId::type argument = in_argument.m_type.m_typeId;
            if (TTypeId::DECIMAL_TYPE == argument)
            {
                const int p = in_argument.m_type.m_precision;
                const int s = in_argument.m_type.m_scale;
                // The sum of a DECIMAL(10,2) is DECIMAL(20,2), with ten digits of room for adding
                // many rows, and its average DECIMAL(14,6). At the limit the caps apply one by
                // one: the average of a DECIMAL(38,10) is DECIMAL(38,14).
                return ("sum" == in_name) ? Bounded(p + 10, s) : Bounded(p + 4, s + 4);
            }
            // Only SUM stays whole for integral values. AVG goes on to the DOUBLE below, as both
            // do for FLOAT, DOUBLE, text and NULL.
            if (("sum" == in_name) && (0 < IntegralRank(argument)))
            {
                return Known(TTypeId::BIGINT_TYPE);
            }
            return (IsNumeric(argument) || IsStringLike(argument) || (TTypeId::NULL_TYPE == argument)) ? Known(TTypeId::DOUBLE_TYPE)
                                                                                                        : Typed();
        }

        // ROUND(x, d): x's type; a decimal keeps its whole digits and one more, at scale d.
        static Typed RoundType(const Typed& in_value, const Typed& in_digits)
        {
            const TTypeId::type value = in_value.m_type.m_typeId;
            if (!in_value.m_isKnown || !in_digits.m_isKnown)
            {
                return Typed();
            }
            if (TTypeId::NULL_TYPE == value)
            {
                return Known(TTypeId::DOUBLE_TYPE);
            }
            // Numbers other than decimals keep their type whatever the digits are, so the test for
            // a constant matters only for decimals.
            if (TTypeId::DECIMAL_TYPE != value)
            {
                return IsNumeric(value) ? in_value : Typed();
            }
            // A decimal's scale depends on the value of the digits, which is not known when they
            // come from a column.
            if (!in_digits.m_isWholeConstant)
            {
                return Typed();
            }
            const long long digits = in_digits.m_wholeValue;
            // Rounding can carry into a new whole digit, as 9.99 does when it becomes 10.0; hence
            // the one more.
            const int whole = in_value.m_type.m_precision - in_value.m_type.m_scale + 1;
            if (digits < 0)
            {
                // For DECIMAL(10,4) there are 7 whole digits. round(x, -2) needs max(7, 3) and is
                // DECIMAL(7,0); round(x, -9) needs max(7, 10) and is DECIMAL(10,0).
                return Bounded(static_cast<int>(std::max<long long>(whole, std::min<long long>(1 - digits, MAX_PRECISION))), 0);
            }
            // Rounding does not add scale. For DECIMAL(10,4), round(x, 2) has scale 2 and 7 + 2
            // digits, so DECIMAL(9,2), and round(x, 8) keeps scale 4.
            const int scale = static_cast<int>(std::min<long long>(in_value.m_type.m_scale, digits));
            return Bounded(whole + scale, scale);
        }

        // CEIL and FLOOR: a whole number, a decimal keeping its whole digits and one more.
        static Typed Rounded(const Typed& in_argument)
        {
            const TTypeId::type argument = in_argument.m_type.m_typeId;
            if (!in_argument.m_isKnown || !IsNumeric(argument))
            {
                return Typed();
            }
            if (TTypeId::DECIMAL_TYPE == argument)
            {
                // The extra digit takes the carry of a round up: ceil of a DECIMAL(10,2) is
                // DECIMAL(9,0).
                return Bounded(in_argument.m_type.m_precision - in_argument.m_type.m_scale + 1, 0);
            }
            return Known(TTypeId::BIGINT_TYPE);
        }

        static Typed CallType(const std::string& in_name, const std::vector<Typed>& in_arguments, SparkRelease in_release)
        {
            // The aggregates are asked first, and when they recognise the call their answer is
            // final, even if it is an unknown type.
            if (std::optional<Typed> statistic = StatisticType(in_name, in_arguments))
            {
                statistic->m_isIntegerLiteral = false;
                return *statistic;
            }
            Typed typed;
            const std::size_t count = in_arguments.size();
            if ((("coalesce" == in_name) || ("nvl" == in_name) || ("ifnull" == in_name) || ("greatest" == in_name) ||
                 ("least" == in_name)) &&
                (0 < count))
            {
                typed = in_arguments[0];
                // A fold from left to right. With one argument the loop does not run and the type
                // is that argument's.
                for (std::size_t i = 1; i < count; ++i)
                {
                    typed = Wider(typed, in_arguments[i], in_release);
                }
            }
            else if (("nullif" == in_name) && (2 == count))
            {
                typed = in_arguments[0];
            }
            else if (("if" == in_name) && (3 == count))
            {
                typed = Wider(in_arguments[1], in_arguments[2], in_release);
            }
            else if (("nvl2" == in_name) && (3 == count))
            {
                typed = Wider(in_arguments[1], in_arguments[2], in_release);
            }
            else if (("pmod" == in_name) && (2 == count))
            {
                typed = Arithmetic('p', in_arguments[0], in_arguments[1]);
            }
            else if ("concat" == in_name)
            {
                // Bytes joined stay bytes.
                const bool isBinary = (0 < count) && std::all_of(in_arguments.begin(), in_arguments.end(), [](const Typed& in_a) {
                    // One argument that is not known to be bytes makes the result STRING. Without
                    // arguments the count keeps all_of, which is true for an empty list, from
                    // answering BINARY.
                    return in_a.m_isKnown && (TTypeId::BINARY_TYPE == in_a.m_type.m_typeId);
                });
                typed = Known(isBinary ? TTypeId::BINARY_TYPE : TTypeId::STRING_TYPE);
            }
            else if (("mod" == in_name) && (2 == count))
            {
                typed = Arithmetic('%', in_arguments[0], in_arguments[1]);
            }
            else if (("datediff" == in_name) && (3 == count))
            {
                typed = Known(TTypeId::BIGINT_TYPE);
            }
            else if ((1 <= count) && IsOneOf(in_name, SAME_TYPE_FUNCTIONS))
            {
                typed = in_arguments[0];
                // A CHAR or VARCHAR argument comes out as STRING, while abs reads a text as a
                // number and gives DOUBLE.
                if (typed.m_isKnown && IsStringLike(typed.m_type.m_typeId))
                {
                    typed = Known(("abs" == in_name) ? TTypeId::DOUBLE_TYPE : TTypeId::STRING_TYPE);
                }
            }
            else if ((1 == count) && (("sum" == in_name) || ("avg" == in_name) || ("mean" == in_name)))
            {
                typed = Aggregate(in_name, in_arguments[0]);
            }
            else if ((1 <= count) && (("ceil" == in_name) || ("ceiling" == in_name) || ("floor" == in_name)))
            {
                typed = Rounded(in_arguments[0]);
            }
            else if ((1 <= count) && (count <= 2) && (("round" == in_name) || ("bround" == in_name)))
            {
                // A missing second argument is replaced by the literal 0, typed as if it had been
                // written. For DECIMAL(10,4) that gives DECIMAL(7,0).
                typed = RoundType(in_arguments[0], (2 == count) ? in_arguments[1] : NumberType("0"));
            }
            else
            {
                // The tables are searched once no rule by name and argument count has applied. A
                // name in none of them leaves the type unknown, which is the result for functions
                // this code does not list.
                for (const FunctionRow& row : DATE_FUNCTIONS)
                {
                    typed = (in_name == row.m_name) ? Known(row.m_typeId) : typed;
                }
                for (const FunctionRow& row : FIXED_FUNCTIONS)
                {
                    typed = (in_name == row.m_name) ? Known(row.m_typeId) : typed;
                }
                for (const FunctionRow& row : STRING_AND_NUMBER_FUNCTIONS)
                {
                    typed = (in_name == row.m_name) ? Known(row.m_typeId) : typed;
                }
                if (!typed.m_isKnown)
                {
                    return Typed();
                }
            }
            // Some rules return an argument's type with its flags. Cleared here, abs(5) beside a
            // decimal counts as an INT of 10 digits and not as a literal of one.
            typed.m_isIntegerLiteral = false;
            return typed;
        }

        const std::vector<Token>& m_tokens;
        // Exclusive. A typer reads one item, so this is often the next comma or a closing bracket
        // and not the statement's end.
        const std::size_t m_end;
        // The shared cursor. The methods enter with it on their first token and leave it on the
        // first one they did not use.
        std::size_t m_at;
        // Held by reference, as is m_subquery, so the function objects passed in must outlive the
        // typer. A temporary made from a lambda in the constructor's call would be gone before
        // Item ran.
        const ColumnOf& m_column;
        const ColumnOf& m_subquery;
        const SparkRelease m_release;
        const bool m_isAnsi;
        // Null in the typing pass, and it is this pointer that tells the two passes apart. The
        // list belongs to the caller and is shared with the typers of list items and subqueries.
        std::vector<OperandEdit>* const m_edits;
        // True in the typing pass, and in the collecting pass for the conditions and lists after
        // FROM. For a select list in the collecting pass it is false, since the typing pass judges
        // that list later.
        const bool m_isRefusing;
        // Once set it stays set, and Item then answers with an unknown type. Markers collected
        // before the failure remain in the list.
        bool m_isFailed = false;
        std::string m_name;
    };

    // The index of the first solid token from in_from at bracket depth 0 that satisfies in_is, or in_end.
    template <typename PREDICATE>
    std::size_t FindAtDepthZero(const std::vector<Token>& in_tokens, std::size_t in_from, std::size_t in_end, PREDICATE in_is)
    {
        std::size_t depth = 0;
        for (std::size_t i = in_from; i < in_end; ++i)
        {
            // Tested before the depth changes, so a bracket at depth zero can itself be what is
            // looked for. ValuesItems and the others count on commas within brackets being passed
            // over.
            if ((0 == depth) && in_is(in_tokens, i))
            {
                return i;
            }
            depth += (IsPunct(in_tokens, i, '(') || IsPunct(in_tokens, i, '[')) ? 1 : 0;
            // The depth is unsigned, and a closing bracket without an opening one leaves it at
            // zero instead of wrapping round.
            depth -= ((0 < depth) && (IsPunct(in_tokens, i, ')') || IsPunct(in_tokens, i, ']'))) ? 1 : 0;
        }
        return in_end;
    }

    // The first in_count characters of the statement past its leading blanks.
    std::string HeadOf(const std::vector<Token>& in_tokens, std::size_t in_count)
    {
        std::string head;
        for (std::size_t i = 0; (i < in_tokens.size()) && (head.size() < in_count); ++i)
        {
            const std::string& text = in_tokens[i].m_text;
            // Blanks are stripped only while nothing has been collected, so blanks after the first
            // word remain part of the head. A token of blanks alone adds nothing.
            const std::size_t start = head.empty() ? text.find_first_not_of(" \t\r\n") : 0;
            if (std::string::npos != start)
            {
                head += text.substr(start, in_count - head.size());
            }
        }
        return SparkTokens::LowerCase(head);
    }

    // Only a query has result columns and is read for its date arithmetic: a long INSERT is not
    // read again.
    bool IsQueryHead(const std::string& in_head)
    {
        // A statement may open with a comment, which hides its first word, so a "-" or "/" is let
        // through to the full reading. For an empty head, index 0 of the string is a null
        // character, and the answer is false.
        return (0 == in_head.compare(0, 6, "select")) || (0 == in_head.compare(0, 4, "with")) || ('-' == in_head[0]) ||
               ('/' == in_head[0]) || ('(' == in_head[0]);
    }

    // What the statement holds anywhere, literals and comments too: whether the typing may have
    // anything to do (no word runs across two tokens, and "in" stands beside no name's character
    // in another token); collect_list and collect_set have their argument's type marked, and
    // greatest and least over decimals their name.
    struct Holdings
    {
        bool m_isSelect = false;
        bool m_isWork = false;
    };

    Holdings HoldingsOf(const std::vector<Token>& in_tokens)
    {
        // Letters, digits and the underscore. A word "in" needs something else, or the token's
        // edge, on both sides, so "min" and "index" do not count.
        const auto isNamePart = [](char in_c) { return std::isalnum(static_cast<unsigned char>(in_c)) || ('_' == in_c); };
        Holdings holdings;
        for (const Token& token : in_tokens)
        {
            // The search is deliberately coarse: a word within a comment or a string also counts.
            // That costs a needless reading but does not lose a statement that has work in it.
            const std::string lower = SparkTokens::LowerCase(token.m_text);
            holdings.m_isSelect = holdings.m_isSelect || (std::string::npos != lower.find("select"));
            bool isWork = (std::string::npos != lower.find_first_of("+-*<>=")) || (std::string::npos != lower.find("cast")) ||
                          (std::string::npos != lower.find("typeof")) || (std::string::npos != lower.find("collect_")) ||
                          (std::string::npos != lower.find("greatest")) || (std::string::npos != lower.find("least"));
            // Goes through the places where "in" occurs until one stands as a word. The loop does
            // not start when something else has already shown that there is work.
            for (std::size_t at = lower.find("in"); !isWork && (std::string::npos != at); at = lower.find("in", at + 1))
            {
                isWork = ((0 == at) || !isNamePart(lower[at - 1])) && ((at + 2 >= lower.size()) || !isNamePart(lower[at + 2]));
            }
            holdings.m_isWork = holdings.m_isWork || isWork;
        }
        return holdings;
    }

    // The tokens from in_begin to in_end with each date sum of in_edits (nested or apart, never
    // overlapping otherwise) written as its call: date_add(date, days) or date_sub(date, days), and
    // each text operand marked; in_inside the text operand whose tokens these are.
    void AppendWithOperandEdits(const std::vector<Token>& in_tokens, const std::vector<OperandEdit>& in_edits,
                                std::size_t in_begin, std::size_t in_end, const OperandEdit* in_inside,
                                TokenWriter& io_out)
    {
        std::size_t at = in_begin;
        while (at < in_end)
        {
            // Of the edits that begin at this token the longest is taken, so the enclosing one is
            // written first and the nested ones turn up in the calls for its operands. Two equal
            // date sums do no harm, since the first one found is kept.
            const OperandEdit* outer = nullptr;
            for (const OperandEdit& edit : in_edits)
            {
                // A marker goes before a call of the same extent (typeof(d + 1) marks date_add(d, 1)).
                if ((&edit != in_inside) && (edit.m_begin == at) && (edit.m_end <= in_end) &&
                    (!outer || (edit.m_end > outer->m_end) ||
                     ((edit.m_end == outer->m_end) && !edit.m_function && outer->m_function)))
                {
                    outer = &edit;
                }
            }
            // No edit starts here, so the token is copied unchanged, with blanks and comments.
            if (!outer)
            {
                io_out.Add(in_tokens[at++]);
                continue;
            }
            if (!outer->m_function)
            {
                // The marker is a comment of its own.
                io_out.Add(Token{Kind::SPACE, outer->m_marker});
                // A marker covers the same tokens it is written before, so it would be found again
                // at once. Passing it as in_inside keeps it out, while other edits within it still
                // apply.
                AppendWithOperandEdits(in_tokens, in_edits, outer->m_begin, outer->m_leftEnd, outer, io_out);
                at = outer->m_end;
                continue;
            }
            // For "1 + d" this writes date_add(d, 1): the name and brackets are new tokens, the
            // operands are copied from the old ones with their own edits applied, and the operator
            // is left out.
            io_out.Add(Token{Kind::WORD, outer->m_function});
            io_out.Add(Token{Kind::OTHER, "("});
            const auto appendOperand = [&](bool in_isLeft) {
                if (in_isLeft)
                {
                    // The range ends at the operand's end, and an edit must fit in the range to be
                    // chosen. The sum being written is longer than its left operand, so it cannot
                    // be chosen again here.
                    AppendWithOperandEdits(in_tokens, in_edits, outer->m_begin, outer->m_leftEnd, nullptr, io_out);
                }
                else
                {
                    AppendWithOperandEdits(in_tokens, in_edits, outer->m_rightAt, outer->m_end, nullptr, io_out);
                }
            };
            // The date comes first in the call. When it was the right operand the two trade
            // places, and the second call below writes the one left over.
            appendOperand(!outer->m_isSwapped);
            io_out.Add(Token{Kind::OTHER, ","});
            io_out.Add(Token{Kind::SPACE, " "});
            appendOperand(outer->m_isSwapped);
            io_out.Add(Token{Kind::OTHER, ")"});
            at = outer->m_end;
        }
    }

    bool IsSetOperation(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        // Asked for tokens at depth zero through FindAtDepthZero, so a UNION within a subquery
        // does not split the query around it.
        const Token& token = in_tokens[in_index];
        return IsWord(token, "union") || IsWord(token, "except") || IsWord(token, "intersect") || IsWord(token, "minus");
    }

    bool EndsFromClause(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        // Also used where there is no FROM: as the end of a select list, and by CollectClauses to
        // step from one clause to the next. FROM itself is not among the words.
        static const char* const WORDS[] = {"where", "group", "having", "order", "limit", "window", "qualify",
                                            "cluster", "distribute", "sort", "offset"};
        for (const char* word : WORDS)
        {
            if (IsWord(in_tokens[in_index], word))
            {
                return true;
            }
        }
        return IsPunct(in_tokens, in_index, ';');
    }

    std::string TextOf(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end)
    {
        // Blanks and comments are included, so the result is the text as written.
        std::string text;
        for (std::size_t i = in_begin; i < in_end; ++i)
        {
            text += in_tokens[i].m_text;
        }
        return text;
    }

    struct Item
    {
        // Lower case, as the names it is compared with are. Empty for an expression without an
        // alias, which therefore cannot be found by name.
        std::string m_name;
        Typed m_typed;
        /// The columns from here on are not counted (they follow a "*" the typing does not expand).
        bool m_isRest = false;
    };

    Item RestItem()
    {
        // Closes a list whose remaining columns are not known. Types are matched to columns by
        // position, so nothing may follow it: the callers stop reading items after adding one.
        Item item;
        item.m_isRest = true;
        return item;
    }

    /// A WITH query in scope: its name, its column list and its query's brackets.
    struct Cte
    {
        // Lower case, and without quotes, to match an alias read the same way in ReadFrom.
        std::string m_name;
        std::vector<std::string> m_columns;
        // The index of the opening bracket, with the query starting at the next solid token.
        // m_close is its partner, and both are indexes into the statement's whole token list.
        std::size_t m_open = 0;
        std::size_t m_close = 0;
    };

    /// What the typing of one statement reads through.
    struct Scope
    {
        // The first three members are references, so a Scope may not outlive the call that makes
        // it. One Scope serves the whole statement, and the depth, prefix and WITH queries that
        // change on the way are passed beside it.
        const std::vector<Token>& m_tokens;
        const ColumnTypeProbe& m_probe;
        const RelationProbe& m_relations;
        SparkRelease m_release;
        bool m_isAnsi;
        /// Where the collecting pass gathers the date arithmetic of every query's clauses; null
        /// when the result columns are typed.
        std::vector<OperandEdit>* m_edits = nullptr;
    };

    /// One thing a FROM clause reads: a query in brackets (a derived table, or a WITH query by its
    /// name), or a table or view by its name as written.
    struct Relation
    {
        // What a qualifier is compared with: the given alias, else the last part of the name. A
        // derived table without an alias has an empty one.
        std::string m_alias;
        std::vector<std::string> m_columns;
        // Remains npos for a table or view read by name. SelectItems uses that to tell stored
        // relations from queries in brackets.
        std::size_t m_open = std::string::npos;
        std::size_t m_close = std::string::npos;
        // With its qualifiers, as the relation probe is asked for it. Emptied when the name turns
        // out to be that of a WITH query.
        std::string m_name;
        /// False for what the typing does not read (a table function, an inline VALUES, a join in brackets).
        bool m_isRead = true;
        /// range(...): one BIGINT column, id.
        bool m_isRange = false;
        /// An inline VALUES in brackets: columns column1, column2, ... typed by all its rows.
        bool m_isValues = false;
    };

    /// The relations of a FROM clause, in order, and whether its "*" lists each relation's columns
    /// once after another (no NATURAL join or USING, which merge columns).
    struct FromClause
    {
        std::vector<Relation> m_relations;
        bool m_isPlain = true;
    };

    // Declared ahead because the reading is mutually recursive: a query reads its SELECTs, a
    // SELECT its relations and subqueries, and those are queries again. in_depth counts the
    // levels, and the readers stop at 8.
    std::vector<Item> QueryItems(const Scope& in_scope, std::size_t in_begin, std::size_t in_end,
                                 const std::vector<Token>& in_prefix, const std::vector<Cte>& in_ctes, int in_depth);

    bool IsJoinWord(const Token& in_token)
    {
        static const char* const WORDS[] = {"join",  "inner",   "left", "right", "full",   "outer",
                                            "cross", "natural", "semi", "anti",  "lateral"};
        return std::any_of(std::begin(WORDS), std::end(WORDS), [&](const char* in_word) { return IsWord(in_token, in_word); });
    }

    bool IsNamePart(const std::vector<Token>& in_tokens, std::size_t in_index, std::size_t in_end)
    {
        // A quoted name counts whatever it says. A bare word must not belong to the grammar, or in
        // "FROM t LEFT JOIN u" the LEFT would be taken for an alias of t.
        return (in_index < in_end) && ((Kind::NAME == in_tokens[in_index].m_kind) ||
                                       ((Kind::WORD == in_tokens[in_index].m_kind) && !IsClauseWord(in_tokens[in_index]) &&
                                        !IsJoinWord(in_tokens[in_index])));
    }

    // "(a, b)" from in_open: the names, lower case; empty when it is no list of names.
    std::vector<std::string> NameList(const std::vector<Token>& in_tokens, std::size_t in_open, std::size_t in_close)
    {
        std::vector<std::string> names;
        for (std::size_t i = NextSolid(in_tokens, in_open + 1, in_close); i < in_close; i = NextSolid(in_tokens, i + 1, in_close))
        {
            if (IsPunct(in_tokens, i, ','))
            {
                continue;
            }
            if (!IsNamePart(in_tokens, i, in_close))
            {
                // An empty list is the sign of failure. ReadFrom then treats the relation as not
                // read, since its columns could not be named.
                return {};
            }
            names.push_back(SparkTokens::LowerCase(NameText(in_tokens[i])));
        }
        return names;
    }

    // The relations from in_begin (after FROM) to in_end (the clause's end), WITH queries by name.
    FromClause ReadFrom(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end,
                        const std::vector<Cte>& in_ctes)
    {
        FromClause from;
        std::size_t at = NextSolid(in_tokens, in_begin, in_end);
        while (at < in_end)
        {
            Relation relation;
            // One turn of the loop reads one relation: its source, an alias with an optional
            // column list, and then whatever comes before the next comma or JOIN.
            if (IsPunct(in_tokens, at, '('))
            {
                const std::size_t close = MatchingClose(in_tokens, at, in_end);
                if (std::string::npos == close)
                {
                    // An unreadable clause gives no relations and is not plain, so a "*" over it
                    // counts no columns and names have to be found through the probe.
                    return {{}, false};
                }
                const std::size_t first = NextSolid(in_tokens, at + 1, close);
                relation.m_isValues = (first < close) && IsWord(in_tokens[first], "values");
                // Brackets that hold a join are skipped like the others, but marked as not read.
                relation.m_isRead = (first < close) && (IsWord(in_tokens[first], "select") || IsWord(in_tokens[first], "with") ||
                                                        relation.m_isValues);
                relation.m_open = at;
                relation.m_close = close;
                at = NextSolid(in_tokens, close + 1, in_end);
            }
            else if (IsNamePart(in_tokens, at, in_end))
            {
                const std::size_t begin = at;
                std::size_t last = at;
                // Goes through "catalog.schema.table" as long as dot and part follow directly. The
                // last part is the alias if none is given.
                while (IsPunct(in_tokens, last + 1, '.') && IsNamePart(in_tokens, last + 2, in_end))
                {
                    last += 2;
                }
                relation.m_name = TextOf(in_tokens, begin, last + 1);
                relation.m_alias = SparkTokens::LowerCase(NameText(in_tokens[last]));
                const std::size_t next = NextSolid(in_tokens, last + 1, in_end);
                if (IsPunct(in_tokens, next, '('))
                {
                    // A table function; of them only range is read.
                    relation.m_isRange = (begin == last) && ("range" == SparkTokens::LowerCase(relation.m_name));
                    relation.m_isRead = relation.m_isRange;
                    const std::size_t close = MatchingClose(in_tokens, next, in_end);
                    at = (std::string::npos == close) ? in_end : NextSolid(in_tokens, close + 1, in_end);
                }
                else
                {
                    at = next;
                }
                // No early exit: of two WITH queries of the same name the later one stays.
                // QueryItems appends the inner ones after the outer ones, so the nearest
                // definition wins. A name with a qualifier is a stored table and is not compared.
                for (const Cte& cte : in_ctes)
                {
                    if (relation.m_isRead && (begin == last) && (relation.m_alias == cte.m_name))
                    {
                        relation.m_open = cte.m_open;
                        relation.m_close = cte.m_close;
                        relation.m_columns = cte.m_columns;
                        relation.m_name.clear();
                    }
                }
            }
            else
            {
                return {{}, false};
            }
            if ((at < in_end) && IsWord(in_tokens[at], "as"))
            {
                at = NextSolid(in_tokens, at + 1, in_end);
            }
            // An alias, with or without AS. A join or clause word is no name part and stays for
            // the loop below.
            if (IsNamePart(in_tokens, at, in_end))
            {
                relation.m_alias = SparkTokens::LowerCase(NameText(in_tokens[at]));
                at = NextSolid(in_tokens, at + 1, in_end);
                if (IsPunct(in_tokens, at, '('))
                {
                    const std::size_t close = MatchingClose(in_tokens, at, in_end);
                    // A list after the alias replaces the column names a WITH query may have
                    // brought along.
                    relation.m_columns = (std::string::npos == close) ? std::vector<std::string>() : NameList(in_tokens, at, close);
                    relation.m_isRead = relation.m_isRead && (std::string::npos != close) && !relation.m_columns.empty();
                    at = (std::string::npos == close) ? in_end : NextSolid(in_tokens, close + 1, in_end);
                }
            }
            from.m_relations.push_back(relation);
            // On to the next relation, past a join's condition.
            while ((at < in_end) && !IsPunct(in_tokens, at, ',') && !IsWord(in_tokens[at], "join"))
            {
                // With NATURAL or USING the "*" shows a shared column once, and PIVOT changes the
                // columns altogether, so lining up the relations' columns would give the wrong
                // positions.
                from.m_isPlain = from.m_isPlain && !IsWord(in_tokens[at], "using") && !IsWord(in_tokens[at], "natural") &&
                                 !IsWord(in_tokens[at], "lateral") && !IsWord(in_tokens[at], "pivot") &&
                                 !IsWord(in_tokens[at], "unpivot");
                const std::size_t close = IsPunct(in_tokens, at, '(') ? MatchingClose(in_tokens, at, in_end) : at;
                at = NextSolid(in_tokens, ((std::string::npos == close) ? in_end : close) + 1, in_end);
            }
            // Past the comma or the JOIN, to the next relation's first token.
            at = (at < in_end) ? NextSolid(in_tokens, at + 1, in_end) : in_end;
        }
        return from;
    }

    // The columns of "(VALUES (...), (...))" from in_open to its ")" at in_close, as SQLite names
    // them (column1, column2, ...), each of the type Spark gives it: the wider type of its values
    // over all the rows, NULL taking the others' type. Values without a common type (a text beside
    // a number) are refused as Spark refuses them (SqlError 42000).
    std::vector<Item> ValuesItems(const Scope& in_scope, std::size_t in_open, std::size_t in_close)
    {
        const std::vector<Token>& tokens = in_scope.m_tokens;
        // The values of an inline table cannot refer to columns, so a name or a subquery in them
        // gets no type.
        const ExpressionTyper::ColumnOf none = [](std::size_t, std::size_t) { return Typed(); };
        std::vector<Item> items;
        // The inner call finds VALUES, the outer one the token after it. Rows must be in brackets:
        // VALUES 1, 2 does not enter the loop and gives no columns.
        std::size_t at = NextSolid(tokens, NextSolid(tokens, in_open + 1, in_close) + 1, in_close);
        for (bool isFirst = true; IsPunct(tokens, at, '('); isFirst = false)
        {
            const std::size_t close = MatchingClose(tokens, at, in_close);
            if (std::string::npos == close)
            {
                return {};
            }
            std::vector<Typed> row;
            // For the last value the search for a comma ends at close, and the next start lies
            // beyond it, which ends the loop.
            for (std::size_t item = at + 1; item <= close;)
            {
                const std::size_t comma = FindAtDepthZero(tokens, item, close, [](const std::vector<Token>& in_t, std::size_t in_i) {
                    return IsPunct(in_t, in_i, ',');
                });
                // Typed without an edit list, so refused arithmetic in the values raises its error
                // in both passes.
                ExpressionTyper typer(tokens, item, comma, none, none, in_scope.m_release, in_scope.m_isAnsi);
                row.push_back(typer.Item());
                item = comma + 1;
            }
            // Rows of different lengths cannot be lined up in columns, and the table counts as
            // having none that are known.
            if (!isFirst && (row.size() != items.size()))
            {
                return {};
            }
            for (std::size_t c = 0; c < row.size(); ++c)
            {
                if (isFirst)
                {
                    items.push_back({"column" + std::to_string(c + 1), row[c]});
                    continue;
                }
                const Typed& first = items[c].m_typed;
                // A text in one row and something else in the other, both known and neither NULL.
                // ('a'), (1) is refused, while ('a'), (NULL) gives a STRING.
                const bool isMixed = first.m_isKnown && row[c].m_isKnown &&
                                     (IsStringLike(first.m_type.m_typeId) != IsStringLike(row[c].m_type.m_typeId)) &&
                                     (TTypeId::NULL_TYPE != first.m_type.m_typeId) && (TTypeId::NULL_TYPE != row[c].m_type.m_typeId);
                // An inline table keeps FLOAT beside a whole number on 4.3 too, as 3.5 widens it.
                items[c].m_typed = isMixed ? Typed() : Wider(first, row[c], SparkRelease::SPARK_3_5);
                if (isMixed || (first.m_isKnown && row[c].m_isKnown && !items[c].m_typed.m_isKnown))
                {
                    throw SqlError("42000", 0,
                                   "[INVALID_INLINE_TABLE.INCOMPATIBLE_TYPES_IN_INLINE_TABLE] Invalid inline table. Found "
                                   "incompatible types in the column `col" + std::to_string(c + 1) + "` for inline table." +
                                       ((SparkRelease::SPARK_3_5 == in_scope.m_release) ? "" : " SQLSTATE: 42000"));
                }
            }
            at = NextSolid(tokens, close + 1, in_close);
            at = IsPunct(tokens, at, ',') ? NextSolid(tokens, at + 1, in_close) : in_close;
        }
        for (Item& item : items)
        {
            // Only the type is carried over. The column of VALUES (5) is an INT, and with the
            // literal flags still on it arithmetic with a decimal would count one digit for it.
            const Typed typed = item.m_typed;
            item.m_typed = Typed();
            item.m_typed.m_isKnown = typed.m_isKnown;
            // CHAR and VARCHAR hold only in a table's columns.
            item.m_typed.m_type = (typed.m_isKnown && IsStringLike(typed.m_type.m_typeId)) ? Known(TTypeId::STRING_TYPE).m_type
                                                                                           : typed.m_type;
        }
        return items;
    }

    // A relation's columns, with their names and the types known; nullopt when it is not read.
    // A list after its alias renames its columns.
    std::optional<std::vector<Item>> RelationItems(const Scope& in_scope, const Relation& in_relation,
                                                   const std::vector<Token>& in_prefix, const std::vector<Cte>& in_ctes,
                                                   int in_depth)
    {
        std::vector<Item> items;
        // The limit stops queries that lead back to themselves, as a recursive WITH query does
        // when it reads its own name.
        if (!in_relation.m_isRead || (8 <= in_depth))
        {
            return std::nullopt;
        }
        if (in_relation.m_isRange)
        {
            Item item;
            item.m_name = "id";
            item.m_typed = Known(TTypeId::BIGINT_TYPE);
            items.push_back(item);
        }
        else if (in_relation.m_isValues)
        {
            items = ValuesItems(in_scope, in_relation.m_open, in_relation.m_close);
        }
        else if (std::string::npos != in_relation.m_open)
        {
            const std::size_t first = NextSolid(in_scope.m_tokens, in_relation.m_open + 1, in_relation.m_close);
            // The WITH queries and the prefix are handed on, so that names defined around a
            // derived table are known in it too.
            items = QueryItems(in_scope, first, in_relation.m_close, in_prefix, in_ctes, in_depth + 1);
        }
        else
        {
            const std::optional<std::vector<RelationColumn>> columns =
                in_scope.m_relations ? in_scope.m_relations(in_relation.m_name) : std::nullopt;
            // The caller may pass an empty function for the relations; stored tables then cannot
            // be listed. The same result comes from a name the probe does not know.
            if (!columns)
            {
                return std::nullopt;
            }
            for (const RelationColumn& column : *columns)
            {
                Item item;
                item.m_name = SparkTokens::LowerCase(column.m_name);
                // A column whose type the probe does not tell is still listed. Its name and its
                // position count, for "*" above all.
                item.m_typed.m_isKnown = column.m_type.has_value();
                item.m_typed.m_type = column.m_type.value_or(ColumnType());
                items.push_back(item);
            }
        }
        const bool isComplete = items.empty() || !items.back().m_isRest;
        if (!in_relation.m_columns.empty())
        {
            // New names can only be given by position, so the number of columns must be known and
            // equal to that of the list.
            if (!isComplete || (items.size() != in_relation.m_columns.size()))
            {
                return std::nullopt;
            }
            for (std::size_t i = 0; i < items.size(); ++i)
            {
                items[i].m_name = in_relation.m_columns[i];
            }
        }
        return items;
    }

    // The conditions after ON in the FROM clause from in_begin to in_end, read as a WHERE's are.
    void CollectJoinConditions(const Scope& in_scope, std::size_t in_begin, std::size_t in_end,
                               const ExpressionTyper::ColumnOf& in_column, const ExpressionTyper::ColumnOf& in_subquery)
    {
        const std::vector<Token>& tokens = in_scope.m_tokens;
        const auto isOn = [](const std::vector<Token>& in_t, std::size_t in_i) { return IsWord(in_t[in_i], "on"); };
        const auto endsCondition = [](const std::vector<Token>& in_t, std::size_t in_i) {
            // A join word ends the condition as a comma does, both outside brackets. What is
            // between ON and that point is read as one expression.
            return IsJoinWord(in_t[in_i]) || IsPunct(in_t, in_i, ',');
        };
        for (std::size_t on = FindAtDepthZero(tokens, in_begin, in_end, isOn); on < in_end;
             on = FindAtDepthZero(tokens, on + 1, in_end, isOn))
        {
            const std::size_t end = FindAtDepthZero(tokens, on + 1, in_end, endsCondition);
            // The typer is made for its side effects, edits and refusals, and its type is not
            // used. The last argument turns refusing on, as these conditions are not read in the
            // typing pass.
            ExpressionTyper(tokens, on + 1, end, in_column, in_subquery, in_scope.m_release, in_scope.m_isAnsi, in_scope.m_edits,
                            true).Item();
        }
    }

    // The expressions of WHERE, GROUP BY, HAVING, ORDER BY and QUALIFY from in_begin to in_end,
    // read for their date arithmetic; what Spark refuses there is refused (in Spark 3.5's form), as
    // the typing of the result columns never reads them.
    void CollectClauses(const Scope& in_scope, std::size_t in_begin, std::size_t in_end,
                        const ExpressionTyper::ColumnOf& in_column, const ExpressionTyper::ColumnOf& in_subquery)
    {
        const std::vector<Token>& tokens = in_scope.m_tokens;
        std::size_t at = in_begin;
        while (at < in_end)
        {
            // From the token after the current one, so that the clause's own first word does not
            // end it at once. LIMIT and the other clauses not named below are passed over in the
            // same step.
            const std::size_t next = FindAtDepthZero(tokens, at + 1, in_end, EndsFromClause);
            const Token& word = tokens[at];
            if (IsWord(word, "where") || IsWord(word, "having") || IsWord(word, "qualify") || IsWord(word, "group") ||
                IsWord(word, "order") || IsWord(word, "sort"))
            {
                std::size_t item = NextSolid(tokens, at + 1, next);
                // GROUP, ORDER and SORT are followed by BY, WHERE and HAVING are not. The typer
                // finds the next solid token itself, so one step past the word is enough.
                item = ((item < next) && IsWord(tokens[item], "by")) ? item + 1 : item;
                while (item < next)
                {
                    // For WHERE and HAVING there is normally no comma and the whole condition is
                    // one item, while the lists are read item by item. A trailing DESC may cost
                    // the item its type, which is not used here, but not the edits already
                    // gathered.
                    const std::size_t comma = FindAtDepthZero(
                        tokens, item, next,
                        [](const std::vector<Token>& in_t, std::size_t in_i) { return IsPunct(in_t, in_i, ','); });
                    ExpressionTyper(tokens, item, comma, in_column, in_subquery, in_scope.m_release, in_scope.m_isAnsi,
                                    in_scope.m_edits, true)
                        .Item();
                    item = comma + 1;
                }
            }
            at = next;
        }
    }

    /// A select item that is a column alone: its name (the last part, lower case) and alias.
    struct PlainColumn
    {
        std::string m_name;
        std::string m_alias;
    };

    // The item from in_begin to in_end when it is a name with its qualifiers and an optional alias.
    std::optional<PlainColumn> ReadPlainColumn(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end)
    {
        // Words that look like a column but stand for a value. Without them, "SELECT current_date
        // ... GROUP BY a" would be refused for a column that is none.
        static const char* const VALUES[] = {"current_date", "current_timestamp", "current_user", "true", "false", "null",
                                             "user", "session_user", "current_catalog", "current_schema"};
        std::size_t at = NextSolid(in_tokens, in_begin, in_end);
        if (!IsNamePart(in_tokens, at, in_end) || std::any_of(std::begin(VALUES), std::end(VALUES), [&](const char* in_word) {
                return IsWord(in_tokens[at], in_word);
            }))
        {
            return std::nullopt;
        }
        PlainColumn column{SparkTokens::LowerCase(NameText(in_tokens[at])), std::string()};
        at = NextSolid(in_tokens, at + 1, in_end);
        // Unlike the typer's Column, this allows blanks around the dots. Only the last part of the
        // name is kept.
        while (IsPunct(in_tokens, at, '.') && IsNamePart(in_tokens, NextSolid(in_tokens, at + 1, in_end), in_end))
        {
            at = NextSolid(in_tokens, at + 1, in_end);
            column.m_name = SparkTokens::LowerCase(NameText(in_tokens[at]));
            at = NextSolid(in_tokens, at + 1, in_end);
        }
        if ((at < in_end) && IsWord(in_tokens[at], "as"))
        {
            at = NextSolid(in_tokens, at + 1, in_end);
        }
        if (IsNamePart(in_tokens, at, in_end))
        {
            column.m_alias = SparkTokens::LowerCase(NameText(in_tokens[at]));
            at = NextSolid(in_tokens, at + 1, in_end);
        }
        // Anything left over, an operator or a call's bracket, means that the item is more than a
        // column.
        return (at >= in_end) ? std::optional<PlainColumn>(column) : std::nullopt;
    }

    // A stored column of the select list that a GROUP BY of names, positions and expressions
    // neither groups nor aggregates, which Spark refuses (42803). in_items: each item's tokens and
    // type; the list of GROUP BY is looked for from in_from to in_end. A GROUP BY Spark reads
    // otherwise (ALL, ROLLUP, CUBE, GROUPING SETS) is left alone.
    void RefuseMissingAggregation(const Scope& in_scope, const std::vector<std::pair<std::size_t, std::size_t>>& in_spans,
                                  const std::vector<Item>& in_items, std::size_t in_from, std::size_t in_end)
    {
        const std::vector<Token>& tokens = in_scope.m_tokens;
        const std::size_t group = FindAtDepthZero(tokens, in_from, in_end, [](const std::vector<Token>& in_t, std::size_t in_i) {
            return IsWord(in_t[in_i], "group");
        });
        const std::size_t by = NextSolid(tokens, group + 1, in_end);
        // Without GROUP BY there is nothing to check here.
        if ((group >= in_end) || (by >= in_end) || !IsWord(tokens[by], "by"))
        {
            return;
        }
        const std::size_t listEnd = FindAtDepthZero(tokens, by + 1, in_end, EndsFromClause);
        std::vector<std::string> names;
        std::vector<std::string> expressions;
        std::vector<std::size_t> positions;
        std::size_t at = by + 1;
        while (at < listEnd)
        {
            const std::size_t comma = FindAtDepthZero(tokens, at, listEnd, [](const std::vector<Token>& in_t, std::size_t in_i) {
                return IsPunct(in_t, in_i, ',');
            });
            // These words change what grouping means, so the whole check is dropped if one appears
            // in the list.
            for (std::size_t i = at; i < comma; ++i)
            {
                if (IsWord(tokens[i], "all") || IsWord(tokens[i], "rollup") || IsWord(tokens[i], "cube") ||
                    IsWord(tokens[i], "grouping") || IsWord(tokens[i], "with"))
                {
                    return;
                }
            }
            const std::size_t first = NextSolid(tokens, at, comma);
            const std::optional<PlainColumn> name = ReadPlainColumn(tokens, at, comma);
            // A list item can count in several ways: as a name by its last part, as a position,
            // and in either case as an expression by its text. For GROUP BY t.a, the select items
            // a and t.a are both grouped.
            if (name && name->m_alias.empty())
            {
                names.push_back(name->m_name);
            }
            else if ((first < comma) && (PreviousSolid(tokens, comma - 1) == first) && (Kind::OTHER == tokens[first].m_kind) &&
                     std::isdigit(static_cast<unsigned char>(tokens[first].m_text[0])))
            {
                // Positions are counted from 1, so they are compared with the index plus one.
                positions.push_back(static_cast<std::size_t>(std::strtoul(tokens[first].m_text.c_str(), nullptr, 10)));
            }
            // Expressions are compared as lower-case text with their blanks: "a+1" and "a + 1" are
            // different here. The check below looks at plain columns only, so this affects columns
            // written with a qualifier.
            expressions.push_back(SparkTokens::LowerCase(TextOf(tokens, first, PreviousSolid(tokens, comma - 1) + 1)));
            at = comma + 1;
        }
        const auto isIn = [](const auto& in_list, const auto& in_value) {
            return std::find(in_list.begin(), in_list.end(), in_value) != in_list.end();
        };
        for (std::size_t i = 0; (i < in_spans.size()) && (i < in_items.size()); ++i)
        {
            const std::optional<PlainColumn> column = ReadPlainColumn(tokens, in_spans[i].first, in_spans[i].second);
            const std::size_t first = NextSolid(tokens, in_spans[i].first, in_spans[i].second);
            // In doubt an item counts as grouped: when it is no plain column, or its type is
            // unknown and it may not be a stored column. For SELECT a, b FROM t GROUP BY 1, a is
            // covered by its position and b is refused.
            const bool isGrouped = !column || !in_items[i].m_typed.m_isKnown || isIn(names, column->m_name) ||
                                   (!column->m_alias.empty() && isIn(names, column->m_alias)) || isIn(positions, i + 1) ||
                                   isIn(expressions, SparkTokens::LowerCase(TextOf(tokens, first, in_spans[i].second)));
            if (!isGrouped)
            {
                throw SqlError("42803", 0, MissingAggregationText(in_scope.m_release, column->m_name));
            }
        }
    }

    // The items of one SELECT (no set operation at its level) from in_begin, its SELECT word.
    std::vector<Item> SelectItems(const Scope& in_scope, std::size_t in_select, std::size_t in_end,
                                  const std::vector<Token>& in_prefix, const std::vector<Cte>& in_ctes, int in_depth)
    {
        const std::vector<Token>& tokens = in_scope.m_tokens;
        // A select list ends at FROM or, without one, at the first clause word, semicolon or the
        // end. Depth zero matters: the FROM in extract(year FROM d) is within brackets.
        const std::size_t from = FindAtDepthZero(tokens, in_select + 1, in_end, [](const std::vector<Token>& in_t, std::size_t in_i) {
            return IsWord(in_t[in_i], "from") || EndsFromClause(in_t, in_i);
        });
        const bool hasFrom = (from < in_end) && IsWord(tokens[from], "from");
        const std::size_t fromEnd = hasFrom ? FindAtDepthZero(tokens, from + 1, in_end, EndsFromClause) : from;
        const FromClause relations = hasFrom ? ReadFrom(tokens, from + 1, fromEnd, in_ctes) : FromClause{{}, false};
        // Each relation's columns, read once when first needed.
        std::vector<std::optional<std::optional<std::vector<Item>>>> read(relations.m_relations.size());
        const auto columnsOf = [&](std::size_t in_index) -> const std::optional<std::vector<Item>>& {
            if (!read[in_index])
            {
                read[in_index] = RelationItems(in_scope, relations.m_relations[in_index], in_prefix, in_ctes, in_depth);
            }
            return *read[in_index];
        };
        // A column by its name in the FROM clause's relations' select lists (in_isQueryOnly: only
        // those of a query in brackets).
        const auto listed = [&](std::size_t in_begin, std::size_t in_end, bool in_isQueryOnly) {
            // The name is the last token and the qualifier two tokens before it, as the typer's
            // Column hands over names and dots without blanks between. For s.t.a the qualifier
            // compared with the alias is t.
            const std::size_t last = PreviousSolid(tokens, in_end - 1);
            const std::string name = SparkTokens::LowerCase(NameText(tokens[last]));
            const std::string qualifier = (last > in_begin) ? SparkTokens::LowerCase(NameText(tokens[last - 2])) : std::string();
            for (std::size_t i = 0; i < relations.m_relations.size(); ++i)
            {
                // Relations are searched in their order in the FROM clause, and the first with a
                // column of that name gives the type.
                if ((!qualifier.empty() && (qualifier != relations.m_relations[i].m_alias)) ||
                    (in_isQueryOnly && (std::string::npos == relations.m_relations[i].m_open)))
                {
                    continue;
                }
                const std::optional<std::vector<Item>>& items = columnsOf(i);
                for (const Item& item : items ? *items : std::vector<Item>())
                {
                    if (!item.m_isRest && (item.m_name == name))
                    {
                        return item.m_typed;
                    }
                }
            }
            return Typed();
        };
        const ExpressionTyper::ColumnOf column = [&](std::size_t in_begin, std::size_t in_end) {
            // A derived table's or a WITH query's column has its select list's Spark type: SQLite
            // declares a set operation's column with one operand's type.
            const Typed ofQuery = listed(in_begin, in_end, true);
            if (ofQuery.m_isKnown)
            {
                return ofQuery;
            }
            Typed typed;
            std::optional<ColumnType> declared;
            if (hasFrom)
            {
                // "SELECT <column> FROM ...", under the WITH clauses around it.
                TokenWriter probe;
                // The probe is a statement of its own, so the WITH clauses that define names in
                // this FROM must come before it.
                for (const Token& token : in_prefix)
                {
                    probe.Add(token);
                }
                probe.Write("SELECT ");
                // The column's tokens and the whole FROM clause are copied as written, so aliases
                // and qualifiers mean the same in the probe as in the query.
                for (std::size_t i = in_begin; i < in_end; ++i)
                {
                    probe.Add(tokens[i]);
                }
                probe.Add(Token{Kind::SPACE, " "});
                for (std::size_t i = from; i < fromEnd; ++i)
                {
                    probe.Add(tokens[i]);
                }
                declared = in_scope.m_probe(SparkStatement(probe.Take()));
            }
            if (declared)
            {
                typed.m_isKnown = true;
                typed.m_type = *declared;
                return typed;
            }
            // A computed column of a view, by its own select list.
            return listed(in_begin, in_end, false);
        };
        const ExpressionTyper::ColumnOf subquery = [&](std::size_t in_begin, std::size_t in_end) {
            const std::vector<Item> columns =
                (in_depth < 8) ? QueryItems(in_scope, in_begin, in_end, in_prefix, in_ctes, in_depth + 1) : std::vector<Item>();
            // A scalar subquery has exactly one column. With more, with none, or with a type that
            // was not found, its value has no type.
            if ((1 != columns.size()) || !columns[0].m_typed.m_isKnown)
            {
                return Typed();
            }
            // CHAR and VARCHAR hold only in a table's columns.
            return IsStringLike(columns[0].m_typed.m_type.m_typeId) ? Known(TTypeId::STRING_TYPE) : columns[0].m_typed;
        };
        // "*" or "q.*": the columns of every relation, or of q's, in order; the rest uncounted
        // where a relation's columns are not all known.
        const auto star = [&](std::size_t in_begin, std::size_t in_last, std::vector<Item>& io_items) {
            const std::string qualifier = (in_begin < in_last) ? SparkTokens::LowerCase(NameText(tokens[in_begin])) : std::string();
            bool isFound = false;
            for (std::size_t i = 0; relations.m_isPlain && (i < relations.m_relations.size()); ++i)
            {
                if (!qualifier.empty() && (qualifier != relations.m_relations[i].m_alias))
                {
                    continue;
                }
                const std::optional<std::vector<Item>>& items = columnsOf(i);
                // The method gives up at the first relation that is not fully known. Columns
                // already added from the relations before it stay, since they come first and their
                // positions are right.
                if (!items || (!items->empty() && items->back().m_isRest))
                {
                    return false;
                }
                io_items.insert(io_items.end(), items->begin(), items->end());
                isFound = true;
            }
            return relations.m_isPlain && isFound;
        };
        std::vector<Item> items;
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        std::size_t item = NextSolid(tokens, in_select + 1, from);
        if ((item < from) && (IsWord(tokens[item], "distinct") || IsWord(tokens[item], "all")))
        {
            ++item;
        }
        // One turn for each item up to a comma outside brackets. Leaving the loop with break means
        // that the positions after this point are not known.
        while (item < from)
        {
            const std::size_t comma = FindAtDepthZero(tokens, item, from, [](const std::vector<Token>& in_t, std::size_t in_i) {
                return IsPunct(in_t, in_i, ',');
            });
            const std::size_t last = PreviousSolid(tokens, comma - 1);
            // An empty item, as between two commas, makes the rest of the list unreliable.
            if ((std::string::npos == last) || (last < item))
            {
                items.push_back(RestItem());
                break;
            }
            if (IsPunct(tokens, last, '*'))
            {
                const std::size_t begin = NextSolid(tokens, item, comma);
                // A qualified star has exactly a name, a dot and the star, with dot and name
                // adjacent. A last token "*" that fits neither form ends the list.
                const bool isQualified = (PreviousSolid(tokens, last - 1) == begin + 1) && IsPunct(tokens, begin + 1, '.') &&
                                         IsNamePart(tokens, begin, comma);
                const bool isStar = (begin == last) || isQualified;
                if (!isStar || !star(begin, last, items))
                {
                    items.push_back(RestItem());
                    break;
                }
                item = comma + 1;
                continue;
            }
            ExpressionTyper typer(tokens, item, comma, column, subquery, in_scope.m_release, in_scope.m_isAnsi, in_scope.m_edits);
            const Typed typed = typer.Item();
            items.push_back({typer.Name(), typed});
            spans.emplace_back(item, comma);
            item = comma + 1;
        }
        // Equal counts mean that no "*" was expanded, so an item and its span have the same index,
        // which the check relies on for positions too. It runs in the typing pass alone.
        if (!in_scope.m_edits && (spans.size() == items.size()))
        {
            RefuseMissingAggregation(in_scope, spans, items, fromEnd, in_end);
        }
        if (in_scope.m_edits)
        {
            // The collecting pass reads every relation and the conditions and lists after FROM too.
            for (std::size_t i = 0; i < relations.m_relations.size(); ++i)
            {
                // Read for the edits within them: a derived table whose columns nobody asks for
                // would otherwise be missed. What was read before is taken from the cache.
                columnsOf(i);
            }
            // The conditions use the same two callbacks as the select list, so a name has the same
            // type in both.
            CollectJoinConditions(in_scope, from, fromEnd, column, subquery);
            CollectClauses(in_scope, fromEnd, in_end, column, subquery);
        }
        return items;
    }

    // The WITH queries of "WITH [RECURSIVE] name [(columns)] AS (query), ..." from in_with; out_main
    // is where the query that reads them starts, in_end when the list does not read.
    std::vector<Cte> ReadWith(const std::vector<Token>& in_tokens, std::size_t in_with, std::size_t in_end, std::size_t& out_main)
    {
        std::vector<Cte> ctes;
        // Set to the end first, so that the early returns below all report a list that could not
        // be read.
        out_main = in_end;
        std::size_t at = NextSolid(in_tokens, in_with + 1, in_end);
        if ((at < in_end) && IsWord(in_tokens[at], "recursive"))
        {
            at = NextSolid(in_tokens, at + 1, in_end);
        }
        while (IsNamePart(in_tokens, at, in_end))
        {
            Cte cte;
            cte.m_name = SparkTokens::LowerCase(NameText(in_tokens[at]));
            at = NextSolid(in_tokens, at + 1, in_end);
            if (IsPunct(in_tokens, at, '('))
            {
                const std::size_t close = MatchingClose(in_tokens, at, in_end);
                if (std::string::npos == close)
                {
                    return {};
                }
                cte.m_columns = NameList(in_tokens, at, close);
                // The list of names may be absent. When present it is kept lower case for renaming
                // the query's columns in RelationItems.
                at = NextSolid(in_tokens, close + 1, in_end);
            }
            if ((at < in_end) && IsWord(in_tokens[at], "as"))
            {
                at = NextSolid(in_tokens, at + 1, in_end);
            }
            cte.m_open = at;
            cte.m_close = IsPunct(in_tokens, at, '(') ? MatchingClose(in_tokens, at, in_end) : std::string::npos;
            if (std::string::npos == cte.m_close)
            {
                return {};
            }
            ctes.push_back(cte);
            at = NextSolid(in_tokens, cte.m_close + 1, in_end);
            if (!IsPunct(in_tokens, at, ','))
            {
                // No comma after a query: this token starts the statement that uses them. It is
                // the one way out that reports success.
                out_main = at;
                return ctes;
            }
            at = NextSolid(in_tokens, at + 1, in_end);
        }
        return {};
    }

    // The items of a query from in_begin (SELECT, WITH or a bracket) to in_end: a set operation's
    // columns have the wider type of its operands' columns, and its first operand's names.
    std::vector<Item> QueryItems(const Scope& in_scope, std::size_t in_begin, std::size_t in_end,
                                 const std::vector<Token>& in_prefix, const std::vector<Cte>& in_ctes, int in_depth)
    {
        const std::vector<Token>& tokens = in_scope.m_tokens;
        if ((in_begin < in_end) && IsWord(tokens[in_begin], "with"))
        {
            std::size_t main = in_end;
            // The new queries are added to all of those around them and handed on as a whole. A
            // WITH query therefore sees the others of its list, and an inner name hides an outer
            // one.
            std::vector<Cte> ctes = in_ctes;
            const std::vector<Cte> read = ReadWith(tokens, in_begin, in_end, main);
            ctes.insert(ctes.end(), read.begin(), read.end());
            // The WITH clause goes before each probe of the queries it holds.
            std::vector<Token> prefix = in_prefix;
            prefix.insert(prefix.end(), tokens.begin() + static_cast<std::ptrdiff_t>(in_begin),
                          tokens.begin() + static_cast<std::ptrdiff_t>(std::min(main, in_end)));
            // In the collecting pass the WITH queries are read for their own sake, since one that
            // no FROM clause names would keep its arithmetic unchanged. The typing pass reads them
            // when a FROM clause asks.
            for (std::size_t i = 0; in_scope.m_edits && (main < in_end) && (i < read.size()) && (in_depth < 8); ++i)
            {
                QueryItems(in_scope, NextSolid(tokens, read[i].m_open + 1, read[i].m_close), read[i].m_close, prefix, ctes,
                           in_depth + 1);
            }
            // The main query is at the same depth, as WITH adds no nesting. An unreadable list
            // gives no columns.
            return (main < in_end) ? QueryItems(in_scope, main, in_end, prefix, ctes, in_depth) : std::vector<Item>();
        }
        std::vector<Item> items;
        bool isFirst = true;
        std::size_t at = in_begin;
        while (at < in_end)
        {
            // The operand ends at the next set operation outside brackets, or at the query's end.
            const std::size_t operation = FindAtDepthZero(tokens, at, in_end, IsSetOperation);
            std::size_t begin = NextSolid(tokens, at, operation);
            std::size_t end = operation;
            std::vector<Item> operand;
            if ((begin < end) && IsPunct(tokens, begin, '('))
            {
                const std::size_t close = MatchingClose(tokens, begin, end);
                if (std::string::npos == close)
                {
                    return {};
                }
                // An operand in brackets may be a whole query with set operations of its own. It
                // is read without its brackets, one level deeper.
                operand = QueryItems(in_scope, NextSolid(tokens, begin + 1, close), close, in_prefix, in_ctes, in_depth + 1);
            }
            else if ((begin < end) && IsWord(tokens[begin], "select"))
            {
                operand = SelectItems(in_scope, begin, end, in_prefix, in_ctes, in_depth);
            }
            else
            {
                return {};
            }
            if (isFirst)
            {
                items = operand;
            }
            else
            {
                // The operands should have as many columns as each other. If not, only those both
                // have are kept, and types are not matched with columns that do not exist.
                const std::size_t count = std::min(items.size(), operand.size());
                items.resize(count);
                for (std::size_t i = 0; i < count; ++i)
                {
                    const Typed& first = items[i].m_typed;
                    const Typed& next = operand[i].m_typed;
                    // Text keeps the first operand's column, with its declared length.
                    const bool isText = first.m_isKnown && next.m_isKnown && IsStringLike(first.m_type.m_typeId) &&
                                        IsStringLike(next.m_type.m_typeId);
                    // For SELECT 1 UNION SELECT 2.5 the column is INT and then, with DECIMAL(2,1),
                    // 10 whole digits at scale 1: DECIMAL(11,1). A third operand is merged with
                    // that result.
                    items[i].m_typed = isText ? first : Wider(first, next, in_scope.m_release);
                    // Once one operand's columns are uncounted from here on, the merged list is
                    // too.
                    items[i].m_isRest = items[i].m_isRest || operand[i].m_isRest;
                }
            }
            isFirst = false;
            if (operation >= in_end)
            {
                break;
            }
            at = NextSolid(tokens, operation + 1, in_end);
            if ((at < in_end) && (IsWord(tokens[at], "all") || IsWord(tokens[at], "distinct")))
            {
                // ALL or DISTINCT belongs to the operation. The next turn skips blanks itself.
                ++at;
            }
        }
        return items;
    }
}
}

    // The order of the integral types, and 0 for others, so "0 < IntegralRank(t)" serves as the
    // test for an integral type. The values are also indexes into the digits table in DecimalOf,
    // and the two must be changed together.
    int IntegralRank(TTypeId::type in_typeId)
    {
        switch (in_typeId)
        {
            case TTypeId::TINYINT_TYPE: return 1;
            case TTypeId::SMALLINT_TYPE: return 2;
            case TTypeId::INT_TYPE: return 3;
            case TTypeId::BIGINT_TYPE: return 4;
            default: return 0;
        }
    }

    std::vector<std::optional<ColumnType>> SparkResultTypes(const SparkStatement& in_statement, const ColumnTypeProbe& in_probe,
                                                            const RelationProbe& in_relations, SparkRelease in_release, bool in_isAnsi)
    {
        using namespace SparkTypeRules;
        const std::vector<Token>& tokens = in_statement.Tokens();
        // Other statements have no result columns to type, which the empty list says.
        if (!IsQueryHead(HeadOf(tokens, 6)))
        {
            return {};
        }
        // The reading below calls itself for each level of brackets, so a statement nested too
        // deeply has to be stopped before it uses up the stack.
        RefuseDeepNesting(tokens);
        const std::size_t end = tokens.size();
        const std::size_t first = NextSolid(tokens, 0, end);
        std::vector<std::optional<ColumnType>> types;
        const Scope scope{tokens, in_probe, in_relations, in_release, in_isAnsi};
        for (const Item& item : QueryItems(scope, first, end, std::vector<Token>(), std::vector<Cte>(), 0))
        {
            // Positions are counted from the left, so the list may be shorter than the query's
            // columns. A missing entry and a nullopt both mean that the type is not known here.
            if (item.m_isRest)
            {
                break;
            }
            types.push_back(item.m_typed.m_isKnown ? std::optional<ColumnType>(item.m_typed.m_type) : std::nullopt);
        }
        return types;
    }

    std::vector<std::optional<ColumnType>> SparkResultTypes(const std::string& in_sql, const ColumnTypeProbe& in_probe,
                                                            const RelationProbe& in_relations, SparkRelease in_release, bool in_isAnsi)
    {
        // A long INSERT is not cut into tokens at all.
        const std::size_t start = in_sql.find_first_not_of(" \t\r\n");
        // A text of blanks alone has no start; the size is then used as the position, and substr
        // gives an empty string there instead of throwing.
        const std::string head = SparkTokens::LowerCase(in_sql.substr((std::string::npos == start) ? in_sql.size() : start, 6));
        if (!SparkTypeRules::IsQueryHead(head))
        {
            return {};
        }
        return SparkResultTypes(SparkStatement(in_sql), in_probe, in_relations, in_release, in_isAnsi);
    }

    void WithSparkArithmetic(SparkStatement& io_statement, const ColumnTypeProbe& in_probe, const RelationProbe& in_relations,
                             SparkRelease in_release, bool in_isAnsi)
    {
        using namespace SparkTypeRules;
        const std::vector<Token>& tokens = io_statement.Tokens();
        // An INSERT or a CREATE ... AS is read for the query it holds, never a long INSERT of values.
        const std::string head = HeadOf(tokens, 6);
        // A first look at the raw text decides whether the statement has to be read at all, which
        // spares most of the work for simple queries.
        const Holdings holdings = HoldingsOf(tokens);
        const bool isHolder = (("insert" == head) || ("create" == head)) && holdings.m_isSelect;
        // Arithmetic, casts, typeof, comparisons and IN, whose types Spark checks in every clause.
        if ((!IsQueryHead(head) && !isHolder) || !holdings.m_isWork)
        {
            return;
        }
        std::size_t query = NextSolid(tokens, 0, tokens.size());
        if (isHolder)
        {
            // Skips the target, as in INSERT INTO t (a, b) SELECT ..., to the query's first word.
            // The column list is in brackets and is passed over.
            query = FindAtDepthZero(tokens, query, tokens.size(), [](const std::vector<Token>& in_t, std::size_t in_i) {
                return IsWord(in_t[in_i], "select") || IsWord(in_t[in_i], "with");
            });
        }
        std::vector<OperandEdit> edits;
        try
        {
            RefuseDeepNesting(tokens);
        }
        catch (const SqlError&)
        {
            // The typing of the result columns refuses it in its turn.
            return;
        }
        // The address of the edit list is what turns the same reading into the collecting pass.
        const Scope scope{tokens, in_probe, in_relations, in_release, in_isAnsi, &edits};
        // The items returned are not used: what counts are the edits gathered, and errors raised
        // for conditions are passed on to the caller.
        QueryItems(scope, query, tokens.size(), std::vector<Token>(), std::vector<Cte>(), 0);
        // Without edits the statement is left untouched, and its text is not put together again.
        if (!edits.empty())
        {
            TokenWriter rewritten;
            // Covers the whole statement, not just the query, so that the head of an INSERT or
            // CREATE is copied along. The indexes in the edits refer to the old tokens, so the new
            // text must be complete before Assign replaces them.
            AppendWithOperandEdits(tokens, edits, 0, tokens.size(), nullptr, rewritten);
            io_statement.Assign(rewritten.Take());
        }
    }
}
}
