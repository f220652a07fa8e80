// Interval sums, differences, products, quotients and negation through the arithmetic factory,
// over scripted operands. Expected values follow SQL's interval arithmetic: fields carry and
// borrow, a product or quotient drops what falls below the last field, a zero is never negative.

#include "ArithmeticFactoryTestSupport.h"

#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <string>

using namespace ArithmeticFactoryTest;

// Named rather than anonymous: the folder's tests are compiled as one unit.
namespace IntervalArithmeticTest
{
    using namespace Talvo::Support;

    // Calls in_call with a null pointer of the interval class of in_sqlType.
    template <typename F>
    auto WithIntervalClass(talvo_int16 in_sqlType, F in_call)
    {
        // Turns a runtime SQL type into a compile-time class. The pointer carries only its type
        // and must not be dereferenced. Since the return type is deduced, in_call has to return
        // the same type for every class; the callers here return a SharedPtr<ETValueExpr> or a
        // std::string.
        switch (in_sqlType)
        {
            case SQL_INTERVAL_YEAR:
            case SQL_INTERVAL_MONTH:
            case SQL_INTERVAL_DAY:
            case SQL_INTERVAL_HOUR:
            // The five single fields without seconds share one class, so the field itself is known
            // only from the SQL type in the metadata.
            case SQL_INTERVAL_MINUTE: return in_call(static_cast<TDWSingleFieldInterval*>(nullptr));
            case SQL_INTERVAL_YEAR_TO_MONTH: return in_call(static_cast<TDWYearMonthInterval*>(nullptr));
            case SQL_INTERVAL_DAY_TO_HOUR: return in_call(static_cast<TDWDayHourInterval*>(nullptr));
            case SQL_INTERVAL_DAY_TO_MINUTE: return in_call(static_cast<TDWDayMinuteInterval*>(nullptr));
            case SQL_INTERVAL_HOUR_TO_MINUTE: return in_call(static_cast<TDWHourMinuteInterval*>(nullptr));
            case SQL_INTERVAL_DAY_TO_SECOND: return in_call(static_cast<TDWDaySecondInterval*>(nullptr));
            case SQL_INTERVAL_HOUR_TO_SECOND: return in_call(static_cast<TDWHourSecondInterval*>(nullptr));
            case SQL_INTERVAL_MINUTE_TO_SECOND: return in_call(static_cast<TDWMinuteSecondInterval*>(nullptr));
            // SQL_INTERVAL_SECOND lands here, and so does any type not listed above; a
            // non-interval type would silently be handled as seconds.
            default: return in_call(static_cast<TDWSecondInterval*>(nullptr));
        }
    }

    // Tells the classes that carry a fraction from those that do not. The two groups differ in
    // their constructor and ToString arguments, so a new class with seconds has to be added here
    // as well as to the switch above.
    template <typename I>
    constexpr bool HAS_SECONDS = std::is_same<I, TDWDaySecondInterval>::value ||
                                 std::is_same<I, TDWHourSecondInterval>::value ||
                                 std::is_same<I, TDWMinuteSecondInterval>::value ||
                                 std::is_same<I, TDWSecondInterval>::value;

    // Interval text as SQL writes it ("-1 02:03:04.5"), its fraction at in_precision.
    template <typename I>
    I ParseInterval(const char* in_text, talvo_int16 in_precision)
    {
        // This has to be if constexpr: the constructor call of the other branch does not suit I,
        // and a plain if would compile both.
        if constexpr (HAS_SECONDS<I>)
        {
            return I(talvo_wstring(in_text), 9, in_precision, true);
        }
        else
        {
            return I(talvo_wstring(in_text), 9, true);
        }
    }

    // The sign, also of a zero, then the fields; the fraction at in_precision, when not zero.
    template <typename I>
    std::string IntervalText(const I& in_value, talvo_int16 in_precision)
    {
        // Negation is applied as a statement and changes the object itself, so it works on a copy
        // and leaves in_value with its original sign.
        I magnitude = in_value;
        if (magnitude.IsNegative())
        {
            -magnitude;
        }
        // The sign is taken from the flag and not from the text. A zero wrongly flagged negative
        // therefore comes out as "-0" and fails against an expected "0", instead of passing
        // unnoticed.
        std::string text = in_value.IsNegative() ? "-" : "";
        if constexpr (HAS_SECONDS<I>)
        {
            return text + magnitude.ToString(in_precision, false);
        }
        else
        {
            return text + magnitude.ToString();
        }
    }

    // The middle member is the unsigned flag, which is false for every interval. The precision
    // counts the digits of the seconds' fraction; the tables pass 0 for classes without seconds.
    TypeOf IntervalType(talvo_int16 in_sqlType, talvo_int16 in_precision)
    {
        return {in_sqlType, false, in_precision};
    }

    // A null in_text makes a NULL operand. The text is parsed into the class chosen by in_sqlType,
    // so it must be in that class's form, such as "1 23" for days to hours.
    SharedPtr<ETValueExpr> IntervalOperand(talvo_int16 in_sqlType, const char* in_text, talvo_int16 in_precision)
    {
        // Capturing by reference is sound because the lambda runs before this function returns and
        // the operand receives a parsed value, not the text.
        return WithIntervalClass(in_sqlType, [&](auto* in_class) {
            // The argument is a typed null pointer; stripping the pointer recovers the interval
            // class to instantiate.
            typedef std::remove_pointer_t<decltype(in_class)> I;
            return SharedPtr<ETValueExpr>(new ScriptedValue<I>(
                in_text ? std::optional<I>(ParseInterval<I>(in_text, in_precision)) : std::nullopt));
        });
    }

    // A number of the C type of in_type, from its text; nullptr is NULL.
    SharedPtr<ETValueExpr> NumberOperand(TypeOf in_type, const char* in_text)
    {
        // Only the type of in_zero matters, its value is unused. The explicit return type is
        // needed because each N makes a different ScriptedValue, while every branch of the switch
        // must give the same SharedPtr<ETValueExpr>.
        auto as = [&](auto in_zero, auto in_parse) -> SharedPtr<ETValueExpr> {
            typedef decltype(in_zero) N;
            return SharedPtr<ETValueExpr>(
                new ScriptedValue<N>(in_text ? std::optional<N>(static_cast<N>(in_parse(in_text))) : std::nullopt));
        };
        // Two parsers are needed to reach both ends of 64 bits: -9223372036854775808 fits only the
        // signed one and 18446744073709551615 only the unsigned one. The narrower types are cast
        // down from these, so a number in a table must fit its type or it would wrap.
        auto toLong = [](const char* in_t) { return std::stoll(in_t); };
        auto toUnsigned = [](const char* in_t) { return std::stoull(in_t); };
        switch (in_type.m_sqlType)
        {
            // A bit is held in an unsigned char, the same C type as an unsigned TINYINT; only the
            // metadata tells the two apart.
            case SQL_BIT: return as((unsigned char)0, toUnsigned);
            case SQL_TINYINT: return in_type.m_isUnsigned ? as((unsigned char)0, toUnsigned) : as((signed char)0, toLong);
            case SQL_SMALLINT: return in_type.m_isUnsigned ? as((unsigned short)0, toUnsigned) : as((short)0, toLong);
            case SQL_INTEGER: return in_type.m_isUnsigned ? as(0U, toUnsigned) : as(0, toLong);
            case SQL_BIGINT: return in_type.m_isUnsigned ? as(0ULL, toUnsigned) : as(0LL, toLong);
            // Parsing straight to float gives the nearest REAL to the text. Like strtod below, it
            // also accepts "nan", "inf" and "-inf", which the tables use for factors that have no
            // interval result.
            case SQL_REAL: return as(0.0f, [](const char* in_t) { return std::strtof(in_t, nullptr); });
            case SQL_FLOAT:
            case SQL_DOUBLE: return as(0.0, [](const char* in_t) { return std::strtod(in_t, nullptr); });
            // DECIMAL and NUMERIC arrive here, as would any other unlisted type. The text is taken
            // as an exact decimal, so "1.16" passes through no binary floating point. The
            // conditional also keeps strlen from being called on a null text.
            default:
                return SharedPtr<ETValueExpr>(new ScriptedValue<TDWExactNumericType>(
                    in_text ? std::optional<TDWExactNumericType>(TDWExactNumericType(in_text, std::strlen(in_text), true))
                            : std::nullopt));
        }
    }

    // The value in_node gives for a result of in_result's interval type, "NULL", or the error.
    std::string EvaluateInterval(ETValueExpr& in_node, const Support::SqlTypeMetadata& in_result)
    {
        // The class comes from the result's SQL type, so in_result must be the type the node was
        // built to produce.
        return WithIntervalClass(in_result.GetSqlType(), [&](auto* in_class) {
            typedef std::remove_pointer_t<decltype(in_class)> I;
            const talvo_int16 precision = in_result.GetPrecision();
            // Passing the precision along lets the fraction be written at the result's digits, so
            // a half second at precision 6 is compared as ".500000".
            return Evaluate<I>(in_node, in_result, [precision](const I& in_v) { return IntervalText(in_v, precision); });
        });
    }

    const TypeOf INT{SQL_INTEGER};
    const TypeOf BIGINT{SQL_BIGINT};
    // The only constant here that sets the unsigned flag; its largest value has no signed 64-bit
    // counterpart.
    const TypeOf UBIGINT{SQL_BIGINT, true};
    const TypeOf DOUBLE{SQL_DOUBLE};
    const TypeOf REAL{SQL_REAL};
    const TypeOf DECIMAL{SQL_DECIMAL};
    const TypeOf BIT{SQL_BIT};

    // One row of the sum table. Both operands and the result share m_type and m_precision. A null
    // operand text stands for NULL, and m_expected holds the interval's text, "NULL", or an error
    // key followed by its parameters.
    struct SumCase
    {
        SEArithmeticExprType m_op;
        talvo_int16 m_type;
        talvo_int16 m_precision;
        const char* m_left;
        const char* m_right;
        const char* m_expected;
    };

    // Fields carry and borrow through the whole-unit total, fractions at the operands'
    // precision; the class limit of 999,999,999 in the leading field is the only range.
    TEST(ETIntervalArithmeticTest, SumsAndDifferences)
    {
        // One day less a minute is 1440 - 1 = 1439 minutes, or 23:59. Opposite signs must borrow
        // across the point: 5.100 - 5.300 has no whole seconds, yet stays negative as -0.200, and
        // -3600.25 + 3599.75 seconds gives -0:00:00.50. The row with 500000000 days has a total of
        // 43,200,000,000,000 seconds, far beyond 32 bits. Above 999999999 in the leading field,
        // the error names the value that did not fit, also when a carry from the last fraction
        // digit causes it.
        const SumCase cases[] = {
            {ADD, SQL_INTERVAL_DAY_TO_HOUR, 0, "1 23", "0 02", "2 01"},
            {ADD, SQL_INTERVAL_YEAR_TO_MONTH, 0, "0-11", "0-01", "1-00"},
            {ADD, SQL_INTERVAL_HOUR_TO_MINUTE, 0, "1:59", "0:01", "2:00"},
            {SUB, SQL_INTERVAL_DAY_TO_MINUTE, 0, "1 00:00", "0 00:01", "0 23:59"},
            {SUB, SQL_INTERVAL_DAY, 0, "1", "3", "-2"},
            {ADD, SQL_INTERVAL_DAY, 0, "-1", "3", "2"},
            {SUB, SQL_INTERVAL_YEAR, 0, "5", "5", "0"},
            {ADD, SQL_INTERVAL_DAY_TO_HOUR, 0, "-1 12", "1 12", "0 00"},
            {SUB, SQL_INTERVAL_MINUTE, 0, "-7", "-7", "0"},
            {ADD, SQL_INTERVAL_SECOND, 3, "1.600", "0.500", "2.100"},
            {SUB, SQL_INTERVAL_SECOND, 3, "2.100", "1.200", "0.900"},
            {SUB, SQL_INTERVAL_SECOND, 3, "1.200", "2.100", "-0.900"},
            {ADD, SQL_INTERVAL_SECOND, 3, "5.300", "-5.100", "0.200"},
            {ADD, SQL_INTERVAL_SECOND, 3, "5.100", "-5.300", "-0.200"},
            {SUB, SQL_INTERVAL_SECOND, 3, "5.100", "5.100", "0"},
            {ADD, SQL_INTERVAL_SECOND, 0, "5", "7", "12"},
            {ADD, SQL_INTERVAL_MINUTE_TO_SECOND, 6, "0:59.999999", "0:00.000001", "1:00"},
            {ADD, SQL_INTERVAL_HOUR_TO_SECOND, 2, "-1:00:00.25", "0:59:59.75", "-0:00:00.50"},
            {SUB, SQL_INTERVAL_DAY_TO_SECOND, 9, "0 00:00:00.000000001", "1 00:00:00", "-0 23:59:59.999999999"},
            {ADD, SQL_INTERVAL_DAY_TO_SECOND, 0, "500000000 00:00:00", "0 00:00:01", "500000000 00:00:01"},
            {ADD, SQL_INTERVAL_DAY_TO_HOUR, 0, "999999999 00", "1 00", "InvalidDayHourIntervalValue 1000000000 00"},
            {ADD, SQL_INTERVAL_MONTH, 0, "600000000", "500000000", "InvalidSingleFieldIntervalValue 1100000000"},
            {SUB, SQL_INTERVAL_YEAR, 0, "-999999999", "1", "InvalidSingleFieldIntervalValue -1000000000"},
            {ADD, SQL_INTERVAL_DAY_TO_SECOND, 9, "999999999 23:59:59.999999999", "0 00:00:00.000000001",
             "InvalidDaySecondIntervalValue 1000000000 00:00:00"},
            {ADD, SQL_INTERVAL_DAY, 0, nullptr, "999999999", "NULL"},
            {SUB, SQL_INTERVAL_SECOND, 6, "999999999", nullptr, "NULL"},
        };
        for (const SumCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_left ? c.m_left : "NULL") + (ADD == c.m_op ? " + " : " - ") +
                         (c.m_right ? c.m_right : "NULL"));
            const TypeOf type = IntervalType(c.m_type, c.m_precision);
            AutoPtr<SqlTypeMetadata> metadata = type.Make();
            std::string value;
            // Building the operands and the node can throw as well. Catching that here as text
            // makes it a failure of this one row, and the remaining rows still run.
            const std::string raised = RaisedBy([&] {
                // Declared before the node, so it outlives the node that was built with it.
                DSIExtFunctorFactory functors;
                // The same metadata serves the result and both operands, because a sum or
                // difference of intervals keeps their type.
                SharedPtr<ETValueExpr> node(ETArithmeticExprFactory::MakeNewBinaryExpr(
                    c.m_op, *metadata, *metadata, IntervalOperand(c.m_type, c.m_left, c.m_precision), *metadata,
                    IntervalOperand(c.m_type, c.m_right, c.m_precision), functors));
                value = EvaluateInterval(*node, *metadata);
            });
            // Must be empty even for rows that expect an engine error: those errors come back in
            // value. If something did escape, value is still empty and the text here explains why.
            EXPECT_EQ("", raised);
            EXPECT_EQ(c.m_expected, value);
        }
    }

    // One product or quotient of an interval and a number. The interval's type and precision are
    // also those of the result, and the expected text has the same three forms as in SumCase.
    struct ScaleCase
    {
        SEArithmeticExprType m_op;
        talvo_int16 m_type;
        talvo_int16 m_precision;
        const char* m_interval;
        TypeOf m_numberType;
        const char* m_number;
        const char* m_expected;
        // The leading digits allowed in the result. It is set on the result's metadata only, so an
        // operand may have more digits than this.
        talvo_int32 m_leadingPrecision = 9;
        // Passes the number as the left operand. The tables set it for products only, since a
        // number divided by an interval has no interval result.
        bool m_numberFirst = false;
    };

    // Takes a pointer range so that the fixed arrays and the generated vector below share one
    // runner. The end pointer is exclusive, and an empty range checks nothing.
    void ExpectScaled(const ScaleCase* in_begin, const ScaleCase* in_end)
    {
        for (const ScaleCase* c = in_begin; c != in_end; ++c)
        {
            SCOPED_TRACE(std::string(c->m_interval ? c->m_interval : "NULL") + (MUL == c->m_op ? " * " : " / ") +
                         (c->m_number ? c->m_number : "NULL") + " (" + std::to_string(c->m_numberType.m_sqlType) +
                         ")");
            const TypeOf intervalType = IntervalType(c->m_type, c->m_precision);
            AutoPtr<SqlTypeMetadata> interval = intervalType.Make();
            // A second object of the same type, because the leading precision set next must not
            // change the operand's metadata as well.
            AutoPtr<SqlTypeMetadata> result = intervalType.Make();
            result->SetIntervalPrecision(c->m_leadingPrecision);
            AutoPtr<SqlTypeMetadata> number = c->m_numberType.Make();
            std::string value;
            const std::string raised = RaisedBy([&] {
                DSIExtFunctorFactory functors;
                // Operands are built inside the guarded call, so a number text that cannot be
                // parsed is reported for its row.
                SharedPtr<ETValueExpr> intervalExpr = IntervalOperand(c->m_type, c->m_interval, c->m_precision);
                SharedPtr<ETValueExpr> numberExpr = NumberOperand(c->m_numberType, c->m_number);
                SharedPtr<ETValueExpr> node(
                    c->m_numberFirst
                        ? ETArithmeticExprFactory::MakeNewBinaryExpr(c->m_op, *result, *number, numberExpr, *interval,
                                                                     intervalExpr, functors)
                        : ETArithmeticExprFactory::MakeNewBinaryExpr(c->m_op, *result, *interval, intervalExpr,
                                                                     *number, numberExpr, functors));
                value = EvaluateInterval(*node, *result);
            });
            EXPECT_EQ("", raised);
            EXPECT_EQ(c->m_expected, value);
        }
    }

    // The product of the whole-unit total, split back into fields; what falls below the last
    // field is dropped, never rounded. A REAL or DOUBLE factor counts as the decimal it is
    // written as: 25 minutes times 1.16 is 29 minutes, 30 minutes times the REAL 0.7 is 21.
    TEST(ETIntervalArithmeticTest, ProductsWithoutSeconds)
    {
        // 40 * 3 = 120 needs three digits and fails at a leading precision of 2, while 80 passes;
        // at precision 0 even a zero result fails, but NULL does not. 1 12 is 36 hours, so times
        // 1.5 gives 54 hours, or 2 06, and times 0.1 gives 3.6, cut to 3. -5 * 0.1 is cut to a
        // zero without a sign. The smallest BIGINT times 0 is 0 but times 1 overflows, whereas a
        // zero interval times infinity is an error, not zero.
        const ScaleCase cases[] = {
            {MUL, SQL_INTERVAL_DAY, 0, "40", INT, "3", "LeadingPrecisionExceeded 120", 2},
            {MUL, SQL_INTERVAL_DAY, 0, "40", INT, "2", "80", 2},
            {MUL, SQL_INTERVAL_DAY, 0, "0", INT, "5", "LeadingPrecisionExceeded 0", 0},
            {MUL, SQL_INTERVAL_DAY_TO_HOUR, 0, "1 12", INT, "-2", "-3 00"},
            {MUL, SQL_INTERVAL_DAY_TO_HOUR, 0, "-1 12", INT, "-2", "3 00"},
            {MUL, SQL_INTERVAL_HOUR_TO_MINUTE, 0, "1:30", INT, "-1", "-1:30"},
            {MUL, SQL_INTERVAL_HOUR_TO_MINUTE, 0, "1:30", DOUBLE, "2.5", "3:45"},
            {MUL, SQL_INTERVAL_DAY_TO_HOUR, 0, "1 12", DOUBLE, "1.5", "2 06"},
            {MUL, SQL_INTERVAL_DAY_TO_HOUR, 0, "1 12", DOUBLE, "0.1", "0 03"},
            {MUL, SQL_INTERVAL_DAY_TO_MINUTE, 0, "1 00:01", DECIMAL, "-0.5", "-0 12:00"},
            {MUL, SQL_INTERVAL_YEAR_TO_MONTH, 0, "1-06", DOUBLE, "0.5", "0-09"},
            {MUL, SQL_INTERVAL_DAY, 0, "7", DOUBLE, "0.5", "3"},
            {MUL, SQL_INTERVAL_MINUTE, 0, "25", DOUBLE, "1.16", "29"},
            {MUL, SQL_INTERVAL_MINUTE, 0, "25", DECIMAL, "1.16", "29"},
            {MUL, SQL_INTERVAL_MINUTE, 0, "30", REAL, "0.7", "21"},
            {MUL, SQL_INTERVAL_DAY, 0, "5", BIT, "1", "5"},
            {MUL, SQL_INTERVAL_DAY, 0, "5", BIT, "0", "0"},
            {MUL, SQL_INTERVAL_DAY, 0, "2", {SQL_TINYINT, true}, "200", "400"},
            {MUL, SQL_INTERVAL_DAY_TO_HOUR, 0, "1 12", {SQL_SMALLINT}, "3", "4 12", 9, true},
            {MUL, SQL_INTERVAL_DAY, 0, "-5", INT, "0", "0"},
            {MUL, SQL_INTERVAL_DAY, 0, "-5", DOUBLE, "-0.0", "0"},
            {MUL, SQL_INTERVAL_DAY, 0, "-5", DECIMAL, "0.000", "0"},
            {MUL, SQL_INTERVAL_DAY, 0, "-5", DOUBLE, "0.1", "0"},
            {MUL, SQL_INTERVAL_DAY, 0, "0", BIGINT, "1000000000", "0"},
            {MUL, SQL_INTERVAL_DAY, 0, "0", BIGINT, "-9223372036854775808", "0"},
            {MUL, SQL_INTERVAL_DAY, 0, "1", BIGINT, "-9223372036854775808", "IntervalArithOverflow *"},
            {MUL, SQL_INTERVAL_DAY, 0, "999999999", INT, "2", "IntervalArithOverflow *"},
            {MUL, SQL_INTERVAL_DAY_TO_HOUR, 0, "500000000 00", INT, "2", "IntervalArithOverflow *"},
            {MUL, SQL_INTERVAL_DAY, 0, "1", UBIGINT, "18446744073709551615", "IntervalArithOverflow *"},
            {MUL, SQL_INTERVAL_DAY, 0, "5", DECIMAL, "1000000000000", "IntervalArithOverflow *"},
            {MUL, SQL_INTERVAL_YEAR_TO_MONTH, 0, "5-00", DOUBLE, "1e300", "IntervalArithOverflow *"},
            {MUL, SQL_INTERVAL_DAY, 0, "5", DOUBLE, "nan", "IntervalArithOverflow *"},
            {MUL, SQL_INTERVAL_DAY, 0, "0", DOUBLE, "inf", "IntervalArithOverflow *"},
            {MUL, SQL_INTERVAL_HOUR_TO_MINUTE, 0, "1:00", REAL, "-inf", "IntervalArithOverflow *"},
            {MUL, SQL_INTERVAL_DAY, 0, nullptr, INT, "2", "NULL", 0},
            {MUL, SQL_INTERVAL_DAY, 0, "999999999", INT, nullptr, "NULL"},
        };
        ExpectScaled(std::begin(cases), std::end(cases));
    }

    // Whole seconds and fraction scale together, the fraction carried into the seconds; an
    // integer factor scales exactly, any other drops digits past the precision.
    TEST(ETIntervalArithmeticTest, ProductsWithSeconds)
    {
        // 59.9 seconds doubled is 119.8, carried to 1:59.8. 1.0 * 0.25 keeps one digit and gives
        // 0.2, and -0.001 * 0.5 loses its only digit and its sign. Two limits apply: 120 in a
        // field of 2 digits reports the leading precision, while 999999999 * 2 passes the class
        // limit and reports the overflow. NULL is decided before the factor is judged, so NULL
        // times nan is NULL.
        const ScaleCase cases[] = {
            {MUL, SQL_INTERVAL_SECOND, 1, "1.5", INT, "3", "4.5"},
            {MUL, SQL_INTERVAL_MINUTE_TO_SECOND, 1, "0:59.9", INT, "2", "1:59.8"},
            {MUL, SQL_INTERVAL_DAY_TO_SECOND, 0, "1 23:59:59", {SQL_TINYINT, true}, "2", "3 23:59:58"},
            {MUL, SQL_INTERVAL_DAY_TO_SECOND, 6, "0 23:59:59.999999", INT, "2", "1 23:59:59.999998"},
            {MUL, SQL_INTERVAL_DAY_TO_SECOND, 0, "99 23:59:59", INT, "2", "LeadingPrecisionExceeded 199", 2},
            {MUL, SQL_INTERVAL_SECOND, 0, "60", INT, "2", "LeadingPrecisionExceeded 120", 2},
            {MUL, SQL_INTERVAL_SECOND, 9, "999999999", INT, "2", "IntervalArithOverflow *"},
            {MUL, SQL_INTERVAL_SECOND, 0, "5", INT, "-2", "-10"},
            {MUL, SQL_INTERVAL_SECOND, 0, "-5", INT, "-2", "10"},
            {MUL, SQL_INTERVAL_SECOND, 0, "1", {SQL_TINYINT}, "-128", "-128"},
            {MUL, SQL_INTERVAL_SECOND, 0, "-5", INT, "0", "0"},
            {MUL, SQL_INTERVAL_SECOND, 3, "-0.001", DECIMAL, "0.5", "0"},
            {MUL, SQL_INTERVAL_SECOND, 0, "1", DOUBLE, "0.5", "0"},
            {MUL, SQL_INTERVAL_SECOND, 1, "1.0", DOUBLE, "0.25", "0.2"},
            {MUL, SQL_INTERVAL_SECOND, 9, "10", REAL, "0.1", "1"},
            {MUL, SQL_INTERVAL_SECOND, 6, "10", DOUBLE, "0.1", "1"},
            {MUL, SQL_INTERVAL_SECOND, 2, "0.1", DOUBLE, "3", "0.30"},
            {MUL, SQL_INTERVAL_DAY_TO_SECOND, 3, "0 00:00:00.600", INT, "2", "0 00:00:01.200"},
            {MUL, SQL_INTERVAL_HOUR_TO_SECOND, 6, "1:00:00.5", {SQL_SMALLINT}, "-2", "-2:00:01", 9, true},
            {MUL, SQL_INTERVAL_SECOND, 6, "2", DOUBLE, "1e300", "IntervalArithOverflow *"},
            {MUL, SQL_INTERVAL_SECOND, 3, "1.5", DOUBLE, "nan", "IntervalArithOverflow *"},
            {MUL, SQL_INTERVAL_SECOND, 3, nullptr, DOUBLE, "nan", "NULL"},
            {MUL, SQL_INTERVAL_SECOND, 9, "999999999", INT, nullptr, "NULL"},
        };
        ExpectScaled(std::begin(cases), std::end(cases));
    }

    // The total divided, the remainder dropped (without seconds) or carried into the fraction and
    // then dropped; no leading-precision check, and a zero divisor of any type raises 22012.
    TEST(ETIntervalArithmeticTest, Quotients)
    {
        // 10:30 is 630 minutes; a quarter is 157.5, cut to 157, or 2:37. 12 months over 0.7 is
        // 17.14, cut to 1-05. With seconds, 3600 / 7 keeps six digits as 0:08:34.285714. 0.3 over
        // the DOUBLE 0.1 must be 3, though binary division gives 2.9999999999999996. 99 / 0.5 =
        // 198 is accepted at a leading precision of 2, but results above 999999999 still overflow.
        // An infinite divisor is an error, not zero, and NULL over zero is NULL.
        const ScaleCase cases[] = {
            {DIV, SQL_INTERVAL_DAY, 0, "7", INT, "2", "3"},
            {DIV, SQL_INTERVAL_DAY, 0, "7", DOUBLE, "2.0", "3"},
            {DIV, SQL_INTERVAL_DAY, 0, "7", DECIMAL, "2", "3"},
            {DIV, SQL_INTERVAL_DAY_TO_HOUR, 0, "1 01", INT, "2", "0 12"},
            {DIV, SQL_INTERVAL_DAY_TO_MINUTE, 0, "1 00:01", INT, "2", "0 12:00"},
            {DIV, SQL_INTERVAL_HOUR_TO_MINUTE, 0, "10:30", INT, "4", "2:37"},
            {DIV, SQL_INTERVAL_HOUR_TO_MINUTE, 0, "10:30", INT, "-2", "-5:15"},
            {DIV, SQL_INTERVAL_HOUR_TO_MINUTE, 0, "10:30", DOUBLE, "2.5", "4:12"},
            {DIV, SQL_INTERVAL_HOUR_TO_MINUTE, 0, "10:30", DOUBLE, "0.5", "21:00"},
            {DIV, SQL_INTERVAL_YEAR_TO_MONTH, 0, "1-00", INT, "5", "0-02"},
            {DIV, SQL_INTERVAL_YEAR_TO_MONTH, 0, "1-00", DOUBLE, "0.7", "1-05"},
            {DIV, SQL_INTERVAL_DAY_TO_HOUR, 0, "11 00", DOUBLE, "1.1", "10 00"},
            {DIV, SQL_INTERVAL_DAY, 0, "-7", INT, "2", "-3"},
            {DIV, SQL_INTERVAL_DAY, 0, "-7", INT, "-2", "3"},
            {DIV, SQL_INTERVAL_DAY, 0, "5", BIT, "1", "5"},
            {DIV, SQL_INTERVAL_DAY, 0, "5", INT, "-1", "-5"},
            {DIV, SQL_INTERVAL_DAY, 0, "0", INT, "-1", "0"},
            {DIV, SQL_INTERVAL_DAY_TO_HOUR, 0, "0 00", DOUBLE, "-1", "0 00"},
            {DIV, SQL_INTERVAL_DAY, 0, "5", DECIMAL, "-7", "0"},
            {DIV, SQL_INTERVAL_DAY, 0, "5", UBIGINT, "18446744073709551615", "0"},
            {DIV, SQL_INTERVAL_DAY, 0, "5", BIGINT, "-9223372036854775808", "0"},
            {DIV, SQL_INTERVAL_DAY, 0, "10", DOUBLE, "0.5", "20"},
            {DIV, SQL_INTERVAL_DAY, 0, "99", DECIMAL, "0.5", "198", 2},
            {DIV, SQL_INTERVAL_DAY, 0, "999999999", DOUBLE, "0.5", "IntervalArithOverflow /"},
            {DIV, SQL_INTERVAL_DAY_TO_MINUTE, 0, "999999999 00:00", DECIMAL, "0.1", "IntervalArithOverflow /"},
            {DIV, SQL_INTERVAL_DAY, 0, "5", DOUBLE, "nan", "IntervalArithOverflow /"},
            {DIV, SQL_INTERVAL_DAY, 0, "5", DOUBLE, "inf", "IntervalArithOverflow /"},
            {DIV, SQL_INTERVAL_DAY, 0, "5", INT, "0", "DivisionByZero"},
            {DIV, SQL_INTERVAL_YEAR_TO_MONTH, 0, "5-00", BIT, "0", "DivisionByZero"},
            {DIV, SQL_INTERVAL_DAY_TO_HOUR, 0, "5 00", REAL, "-0.0", "DivisionByZero"},
            {DIV, SQL_INTERVAL_HOUR_TO_MINUTE, 0, "5:00", DOUBLE, "0", "DivisionByZero"},
            {DIV, SQL_INTERVAL_DAY, 0, "5", DECIMAL, "0.000", "DivisionByZero"},
            {DIV, SQL_INTERVAL_DAY, 0, "5", DECIMAL, "-0.0", "DivisionByZero"},
            {DIV, SQL_INTERVAL_DAY, 0, nullptr, INT, "0", "NULL"},
            {DIV, SQL_INTERVAL_DAY, 0, "5", INT, nullptr, "NULL"},
            // With seconds: the remainder moves into the fraction.
            {DIV, SQL_INTERVAL_DAY_TO_SECOND, 6, "1 00:00:01", INT, "2", "0 12:00:00.500000"},
            {DIV, SQL_INTERVAL_SECOND, 6, "10", INT, "3", "3.333333"},
            {DIV, SQL_INTERVAL_SECOND, 6, "2", INT, "3", "0.666666"},
            {DIV, SQL_INTERVAL_SECOND, 0, "7", INT, "2", "3"},
            {DIV, SQL_INTERVAL_HOUR_TO_SECOND, 6, "1:00:00", INT, "7", "0:08:34.285714"},
            {DIV, SQL_INTERVAL_SECOND, 6, "10", INT, "-4", "-2.500000"},
            {DIV, SQL_INTERVAL_SECOND, 6, "-10", INT, "-4", "2.500000"},
            {DIV, SQL_INTERVAL_SECOND, 6, "-10", {SQL_INTEGER, true}, "4", "-2.500000"},
            {DIV, SQL_INTERVAL_SECOND, 6, "5", BIGINT, "4294967296", "0"},
            {DIV, SQL_INTERVAL_SECOND, 6, "-0.000001", INT, "2", "0"},
            {DIV, SQL_INTERVAL_SECOND, 6, "10", DOUBLE, "0.5", "20"},
            {DIV, SQL_INTERVAL_SECOND, 6, "10", DECIMAL, "0.5", "20"},
            {DIV, SQL_INTERVAL_SECOND, 6, "1.5", DOUBLE, "0.5", "3"},
            {DIV, SQL_INTERVAL_SECOND, 1, "0.3", DOUBLE, "0.1", "3"},
            {DIV, SQL_INTERVAL_MINUTE_TO_SECOND, 3, "1:00.000", REAL, "0.3", "3:20"},
            {DIV, SQL_INTERVAL_SECOND, 0, "99", DECIMAL, "0.5", "198", 2},
            {DIV, SQL_INTERVAL_SECOND, 6, "999999999", DOUBLE, "0.5", "IntervalArithOverflow /"},
            {DIV, SQL_INTERVAL_SECOND, 6, "5", DOUBLE, "nan", "IntervalArithOverflow /"},
            {DIV, SQL_INTERVAL_SECOND, 6, "5", INT, "0", "DivisionByZero"},
            {DIV, SQL_INTERVAL_MINUTE_TO_SECOND, 6, "5:00", DOUBLE, "-0.0", "DivisionByZero"},
            {DIV, SQL_INTERVAL_DAY_TO_SECOND, 6, "5 00:00:00", DECIMAL, "0", "DivisionByZero"},
            {DIV, SQL_INTERVAL_SECOND, 6, nullptr, INT, "0", "NULL"},
        };
        ExpectScaled(std::begin(cases), std::end(cases));
    }

    // One interval with its double and its half, from which the rows for every number type are
    // generated. m_value also serves as an expected result, so it must be written exactly as
    // IntervalText writes it.
    struct ClassCase
    {
        talvo_int16 m_type;
        talvo_int16 m_precision;
        const char* m_value;
        const char* m_doubled;
        const char* m_halved;
    };

    // Every class times and divided by 2 in each of the eleven number types, the number on
    // either side of a product: each node reads its number in the number's own width.
    TEST(ETIntervalArithmeticTest, EveryClassByEveryNumberType)
    {
        // Most values have an odd total, so the half shows the cut: 1-07 is 19 months, doubled 38
        // or 3-02, halved 9.5 and cut to 0-09. The negative ones are cut toward zero: -1443
        // minutes halve to -721, or -0 12:01, and -60.1 seconds halve to -30.05, which at one
        // digit is -0:30.
        const ClassCase classes[] = {
            {SQL_INTERVAL_MONTH, 0, "-7", "-14", "-3"},
            {SQL_INTERVAL_YEAR_TO_MONTH, 0, "1-07", "3-02", "0-09"},
            {SQL_INTERVAL_DAY_TO_HOUR, 0, "1 13", "3 02", "0 18"},
            {SQL_INTERVAL_DAY_TO_MINUTE, 0, "-1 00:03", "-2 00:06", "-0 12:01"},
            {SQL_INTERVAL_HOUR_TO_MINUTE, 0, "10:31", "21:02", "5:15"},
            {SQL_INTERVAL_DAY_TO_SECOND, 3, "1 00:00:00.003", "2 00:00:00.006", "0 12:00:00.001"},
            {SQL_INTERVAL_HOUR_TO_SECOND, 6, "0:59:59.500000", "1:59:59", "0:29:59.750000"},
            {SQL_INTERVAL_MINUTE_TO_SECOND, 1, "-1:00.1", "-2:00.2", "-0:30"},
            {SQL_INTERVAL_SECOND, 9, "0.000000003", "0.000000006", "0.000000001"},
        };
        // Thirteen SQL types but eleven operand classes: NumberOperand stores FLOAT like DOUBLE
        // and NUMERIC like DECIMAL.
        const TypeOf numbers[] = {INT,
                                  {SQL_INTEGER, true},
                                  {SQL_TINYINT},
                                  {SQL_TINYINT, true},
                                  {SQL_SMALLINT},
                                  {SQL_SMALLINT, true},
                                  BIGINT,
                                  UBIGINT,
                                  REAL,
                                  {SQL_FLOAT},
                                  DOUBLE,
                                  {SQL_NUMERIC},
                                  DECIMAL};
        // Filled with 9 classes times 41 rows, 369 in all. The rows hold pointers to string
        // literals, so copying them while the vector grows is harmless.
        std::vector<ScaleCase> cases;
        for (const ClassCase& c : classes)
        {
            for (const TypeOf& number : numbers)
            {
                cases.push_back({MUL, c.m_type, c.m_precision, c.m_value, number, "2", c.m_doubled});
                // The default leading precision of 9 is spelled out only to reach the last member,
                // which puts the number first.
                cases.push_back({MUL, c.m_type, c.m_precision, c.m_value, number, "2", c.m_doubled, 9, true});
                // The interval is the dividend in every quotient, so there is no swapped row to
                // match the one above.
                cases.push_back({DIV, c.m_type, c.m_precision, c.m_value, number, "2", c.m_halved});
            }
            // A bit cannot hold 2, so it is tested with 1, where both the product and the quotient
            // must return the interval unchanged.
            cases.push_back({MUL, c.m_type, c.m_precision, c.m_value, BIT, "1", c.m_value});
            cases.push_back({DIV, c.m_type, c.m_precision, c.m_value, BIT, "1", c.m_value});
        }
        // Trace text is built from each row's interval, operator, number and SQL type number,
        // which tells a failing combination apart from the others of its class.
        ExpectScaled(cases.data(), cases.data() + cases.size());
    }

    // The result has the operand's type and precision; a null operand text stands for NULL.
    struct NegationCase
    {
        talvo_int16 m_type;
        talvo_int16 m_precision;
        const char* m_operand;
        const char* m_expected;
    };

    TEST(ETIntervalArithmeticTest, Negation)
    {
        // Zero must come back without a sign, with or without seconds. The limits are symmetric,
        // so 999999999 has a negative counterpart and no row expects an overflow, unlike the
        // smallest value of a signed integer.
        const NegationCase cases[] = {
            {SQL_INTERVAL_DAY, 0, "3", "-3"},
            {SQL_INTERVAL_YEAR_TO_MONTH, 0, "-1-02", "1-02"},
            {SQL_INTERVAL_DAY_TO_SECOND, 9, "1 02:03:04.123456789", "-1 02:03:04.123456789"},
            {SQL_INTERVAL_HOUR_TO_MINUTE, 0, "0:00", "0:00"},
            {SQL_INTERVAL_SECOND, 6, "0", "0"},
            {SQL_INTERVAL_DAY, 0, "999999999", "-999999999"},
            {SQL_INTERVAL_MINUTE_TO_SECOND, 3, nullptr, "NULL"},
        };
        for (const NegationCase& c : cases)
        {
            SCOPED_TRACE(std::string("-") + (c.m_operand ? c.m_operand : "NULL"));
            AutoPtr<SqlTypeMetadata> type = IntervalType(c.m_type, c.m_precision).Make();
            DSIExtFunctorFactory functors;
            // No RaisedBy here: an exception while the node is built ends the whole test, not just
            // the current row.
            SharedPtr<ETValueExpr> node(ETArithmeticExprFactory::MakeNewUnaryExpr(
                *type, IntervalOperand(c.m_type, c.m_operand, c.m_precision), functors));
            EXPECT_EQ(c.m_expected, EvaluateInterval(*node, *type));
        }
    }

    // A fraction that is no fraction of a second at the operand's precision is refused, as
    // date-time plus interval refuses it.
    TEST(ETIntervalArithmeticTest, FractionBeyondPrecisionIsRefused)
    {
        // Three digits allow fractions from 0 to 999, the range the two intervals below straddle.
        AutoPtr<SqlTypeMetadata> type = IntervalType(SQL_INTERVAL_SECOND, 3).Make();
        AutoPtr<SqlTypeMetadata> number = INT.Make();
        DSIExtFunctorFactory functors;
        // Built from its fields, because the refusal concerns a raw fraction count: 1000
        // thousandths would be a full second and belongs in the seconds field.
        const TDWSecondInterval tooFine(5, 1000, false);
        // The largest fraction that is still valid at three digits, so a refusal can only come
        // from the other operand.
        const TDWSecondInterval fine(5, 999, false);
        for (SEArithmeticExprType op : {ADD, SUB, MUL, DIV})
        {
            for (bool leftTooFine : {true, false})
            {
                SCOPED_TRACE(std::to_string(op) + (leftTooFine ? " left" : " right"));
                const bool withNumber = (MUL == op) || (DIV == op);
                // A product or quotient has a number on the right, so only its left operand can
                // carry a bad fraction. Six combinations remain: two each for sums and
                // differences, one each for products and quotients.
                if (withNumber && !leftTooFine)
                {
                    continue;
                }
                SharedPtr<ETValueExpr> left(new ScriptedValue<TDWSecondInterval>(leftTooFine ? tooFine : fine));
                // The scripted int matches the INTEGER metadata passed for the right operand
                // below; changing one without the other would make the node read the wrong width.
                SharedPtr<ETValueExpr> right =
                    withNumber ? SharedPtr<ETValueExpr>(new ScriptedValue<int>(2))
                               : SharedPtr<ETValueExpr>(new ScriptedValue<TDWSecondInterval>(leftTooFine ? fine : tooFine));
                SharedPtr<ETValueExpr> node(ETArithmeticExprFactory::MakeNewBinaryExpr(
                    op, *type, *type, left, withNumber ? *number : *type, right, functors));
                // The parameter in the message is the allowed precision, 3, not the offending
                // fraction.
                EXPECT_EQ("FractionalPrecisionExceeded 3", EvaluateInterval(*node, *type));
            }
        }
    }

    // Both operands are fetched on every row, whatever either holds, and the interval of a
    // number times an interval becomes the node's first child.
    TEST(ETIntervalArithmeticTest, RowsFetchBothOperandsAndTheIntervalComesFirst)
    {
        AutoPtr<SqlTypeMetadata> interval = IntervalType(SQL_INTERVAL_DAY_TO_HOUR, 0).Make();
        AutoPtr<SqlTypeMetadata> number = TypeOf{SQL_SMALLINT}.Make();
        // The raw pointers are kept to change the values and read the counts later; the SharedPtr
        // objects below own the operands and live to the end of the test.
        auto* days = new ScriptedValue<TDWDayHourInterval>(std::nullopt);
        // A short, to match the SQL_SMALLINT metadata of the factor.
        auto* factor = new ScriptedValue<short>(3);
        SharedPtr<ETValueExpr> daysExpr(days);
        SharedPtr<ETValueExpr> factorExpr(factor);
        DSIExtFunctorFactory functors;
        SharedPtr<ETValueExpr> node(ETArithmeticExprFactory::MakeNewBinaryExpr(MUL, *interval, *number, factorExpr,
                                                                                *interval, daysExpr, functors));
        // ASSERT stops the test on a wrong count, so the child lookups below are not tried with an
        // index that may not exist.
        ASSERT_EQ(2U, node->GetChildCount());
        // The interval was passed as the right operand yet is expected at index 0. The cast gives
        // both sides the node base type, so the pointers compare as the same object.
        EXPECT_EQ(static_cast<ETNode*>(days), node->GetChild(0));
        EXPECT_EQ(static_cast<ETNode*>(factor), node->GetChild(1));

        EXPECT_EQ("NULL", EvaluateInterval(*node, *interval));
        // The same node is evaluated again after its operand changed: 36 hours times 3 is 108
        // hours, or 4 12, so the NULL of the first row must not linger.
        days->m_value = ParseInterval<TDWDayHourInterval>("1 12", 0);
        EXPECT_EQ("4 12", EvaluateInterval(*node, *interval));
        // Now the other side is NULL, and the previous row's value must not show through.
        factor->m_value = std::nullopt;
        EXPECT_EQ("NULL", EvaluateInterval(*node, *interval));
        // Three evaluations must give three reads of each operand, including the rows where the
        // other one was NULL; skipping a read would put the operands out of step with the rows.
        EXPECT_EQ(3, days->m_retrievals);
        EXPECT_EQ(3, factor->m_retrievals);
    }
}
