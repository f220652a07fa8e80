// The aggregate families of the hash-state protocol through their wrapper: each function over
// tables of rows with results from the SQL rules (empty groups, NULLs skipped, exact totals,
// intervals, NaN, overflow), merges of states against one pass over both inputs, character MIN
// and MAX across allocators, the wrapper's node contract and its one-state allocator.

#include "AggregateTestSupport.h"

#include "SQLEngine/ETree/Value/AggregateFunctions/ETAggrUtilities.h"
#include "SQLEngine/ETree/Value/ETExtremeCharAllocator.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnFactory.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnWrapper.h"
#include "SQLEngine/ETree/Tables/ETAggStateAllocator.h"
#include "SQLEngine/ETree/Tables/IAllocationListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace HashAggregateFnTest
{
using namespace AggregateTest;
// An empty optional stands for a NULL row, so I() in a table is NULL while a bare 1 becomes a
// present value.
typedef std::optional<long long> I;
typedef std::optional<double> D;

// NaN compares unequal even to itself, so the tables hold its printed text and not the double.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// A double as the cases write their expectations, NULL as "NULL".
std::string Show(std::optional<double> in_value)
{
    if (!in_value)
    {
        return "NULL";
    }
    char text[64];
    // Seventeen significant digits tell any two different finite doubles apart, so matching text
    // means matching values. The longest such text, a sign, 17 digits, a point and a three-digit
    // exponent, is 24 characters and fits the buffer.
    std::snprintf(text, sizeof(text), "%.17g", *in_value);
    return text;
}

// One aggregate over an argument type: a wrapper from the factory, fed row by row.
template <typename ArgT>
struct Aggregate
{
    // The factory needs the column and the operand, so both are made in the initializer list and
    // the wrapper only in the body.
    Aggregate(SEAggrFunctionID in_function, const Support::SqlTypeMetadata& in_argument,
              const Support::SqlTypeMetadata& in_result)
        : m_result(in_result.Clone()), m_column(MakeColumn(in_result)), m_operand(new RowValue<ArgT>())
    {
        // The wrapper shares the very operand object that m_operand points to. That link is what
        // lets Feed change the row under it without handing the wrapper a new expression.
        m_wrapper = SharedPtr<ETHashAggrFnWrapper>(ETHashAggrFnFactory::MakeNewHashAggrFnWrapper(
            in_function, SE_SQ_ALL, in_argument, *m_column, SharedPtr<ETValueExpr>(m_operand.Get())));
        m_wrapper->Open();
    }

    // Rows add to whatever the state already holds, since nothing is reset here. Two calls in a
    // row therefore act as one longer input, and a new group needs a Reset, or a Close and Open,
    // in between.
    void Feed(const std::vector<std::optional<ArgT>>& in_rows)
    {
        for (const std::optional<ArgT>& row : in_rows)
        {
            // The row has to be in place before Update, which takes the argument from the operand
            // at that moment.
            m_operand->m_current = row;
            m_wrapper->Update();
        }
    }

    // The result, or nothing for NULL.
    template <typename ResultT>
    std::optional<ResultT> Read()
    {
        Support::DataRequest request = MakeRequest(*m_result);
        // The flag is cleared first, so a NULL seen below was set by the wrapper and is not left
        // over from making the request.
        request.GetSqlData()->SetNull(false);
        // A false return means that no data is left to fetch; a value read only in part returns
        // true, as the piecewise read of "wxyz" further down shows.
        EXPECT_FALSE(m_wrapper->RetrieveData(request));
        if (request.GetSqlData()->IsNull())
        {
            return std::nullopt;
        }
        // Text varies in length and is copied out by Held, while the other types lie in the buffer
        // as a plain object of ResultT.
        if constexpr (std::is_same<ResultT, std::string>::value)
        {
            return Held(request);
        }
        else
        {
            // The cast is unchecked: ResultT must be the C++ type that belongs to the SQL type in
            // m_result, or the bytes are misread.
            return *static_cast<const ResultT*>(request.GetSqlData()->GetBuffer());
        }
    }

    // A clone, so Read can build requests without relying on the caller's metadata staying alive.
    AutoPtr<Support::SqlTypeMetadata> m_result;
    AutoPtr<DSI::IColumn> m_column;
    SharedPtr<RowValue<ArgT>> m_operand;
    // Declared last and so destroyed first, while the column and the operand it was made from
    // still exist.
    SharedPtr<ETHashAggrFnWrapper> m_wrapper;
};

// The result text of in_function over in_rows of an argument type, or what it raised.
template <typename ArgT>
std::string DoubleOutcome(SEAggrFunctionID in_function, const Support::SqlTypeMetadata& in_argument,
                          const std::vector<std::optional<ArgT>>& in_rows)
{
    AutoPtr<Support::SqlTypeMetadata> result = MakeType(SQL_DOUBLE);
    std::string shown;
    // Building, feeding and reading all run inside Raised, so an error from any of these steps
    // becomes the outcome. The cases therefore fix which error appears, but not the step that
    // raises it.
    const std::string raised = Raised([&] {
        Aggregate<ArgT> aggregate(in_function, in_argument, *result);
        aggregate.Feed(in_rows);
        // The type of aggregate depends on ArgT, so the word template is needed for the angle
        // bracket to be parsed as an argument list and not as a comparison.
        shown = Show(aggregate.template Read<double>());
    });
    // Raised gives an empty string when nothing was thrown; only then has shown been filled.
    return raised.empty() ? shown : raised;
}

// The expected text is a Show result, or "NULL" for an empty one, so a single string comparison
// covers values and NULL alike.
struct IntegerCase
{
    const char* name;
    SEAggrFunctionID function;
    std::vector<I> rows;
    std::string expected;
};

TEST(ETHashAggregateFnTest, IntegerArgumentsGiveDoubleResultsByTheSqlRules)
{
    // From 2^53 on, neighbouring doubles are 2 apart. A total kept as a double would round 2^53 +
    // 1 back to 2^53 twice and lose both ones, so the expected 2^53 + 2 needs an exact total that
    // is converted once at the end.
    const long long p53 = 9007199254740992LL;
    // The opposite extremes add up to 2 * (2^63 - 1) - 2 * 2^63 = -2, but the total leaves the
    // signed 64-bit range after the second row, so the state has to be wider than its argument.
    // The eight values have mean 5 and squared deviations adding up to 32, hence 32 / 8 = 4 for
    // the population and 32 / 7 for the sample. One row leaves the sample form with a divisor of
    // 0, which gives NULL, while the population form gives 0.
    const IntegerCase cases[] = {
        {"SUM of no rows", SE_FUNCT_SUM, {}, "NULL"},
        {"SUM of NULLs", SE_FUNCT_SUM, {I(), I()}, "NULL"},
        {"SUM skips NULL", SE_FUNCT_SUM, {1, 2, I()}, Show(3.0)},
        {"SUM to zero is not NULL", SE_FUNCT_SUM, {1, -1}, Show(0.0)},
        {"SUM is exact past 2^53", SE_FUNCT_SUM, {p53, 1, 1}, Show(9007199254740994.0)},
        {"SUM of opposite extremes", SE_FUNCT_SUM,
         {std::numeric_limits<long long>::max(), std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min(),
          std::numeric_limits<long long>::min()},
         Show(-2.0)},
        {"AVG of 1 and 2", SE_FUNCT_AVG, {1, 2}, Show(1.5)},
        {"AVG skips NULL", SE_FUNCT_AVG, {I(), 2, 4}, Show(3.0)},
        {"AVG of 1, 1, 2", SE_FUNCT_AVG, {1, 1, 2}, Show(4.0 / 3.0)},
        {"AVG of no rows", SE_FUNCT_AVG, {}, "NULL"},
        {"AVG of NULLs", SE_FUNCT_AVG, {I()}, "NULL"},
        {"VARIANCE of 1, NULL, 3", SE_FUNCT_VAR, {1, I(), 3}, Show(2.0)},
        {"VARIANCE_POP of 1, NULL, 3", SE_FUNCT_VAR_POP, {1, I(), 3}, Show(1.0)},
        {"STDDEV of 1, NULL, 3", SE_FUNCT_STDDEV, {1, I(), 3}, Show(std::sqrt(2.0))},
        {"STDDEV_POP of 1, NULL, 3", SE_FUNCT_STDDEV_POP, {1, I(), 3}, Show(1.0)},
        {"VARIANCE of one row", SE_FUNCT_VAR, {5}, "NULL"},
        {"STDDEV of one row", SE_FUNCT_STDDEV, {5}, "NULL"},
        {"VARIANCE_POP of one row", SE_FUNCT_VAR_POP, {5}, Show(0.0)},
        {"STDDEV_POP of one row", SE_FUNCT_STDDEV_POP, {5}, Show(0.0)},
        {"VARIANCE of no rows", SE_FUNCT_VAR_POP, {}, "NULL"},
        {"VARIANCE_POP of eight", SE_FUNCT_VAR_POP, {2, 4, 4, 4, 5, 5, 7, 9}, Show(4.0)},
        {"STDDEV_POP of eight", SE_FUNCT_STDDEV_POP, {2, 4, 4, 4, 5, 5, 7, 9}, Show(2.0)},
        {"VARIANCE of eight", SE_FUNCT_VAR, {2, 4, 4, 4, 5, 5, 7, 9}, Show(32.0 / 7.0)},
        {"VARIANCE of equal values", SE_FUNCT_VAR, {7, 7, 7}, Show(0.0)},
    };
    AutoPtr<Support::SqlTypeMetadata> bigint = MakeType(SQL_BIGINT);
    for (const IntegerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, DoubleOutcome<long long>(c.function, *bigint, c.rows));
    }
}

TEST(ETHashAggregateFnTest, TheArgumentsSignAndWidthAreReadAsTheirType)
{
    typedef std::optional<unsigned long long> U;
    const unsigned long long top = std::numeric_limits<unsigned long long>::max();
    AutoPtr<Support::SqlTypeMetadata> ubigint = MakeType(SQL_BIGINT, true);
    // 2 * (2^64 - 1) = 2^65 - 2, which the double nearest is 2^65.
    EXPECT_EQ(Show(36893488147419103232.0), DoubleOutcome<unsigned long long>(SE_FUNCT_SUM, *ubigint, {U(top), U(top)}));
    // The exact average is 2^64 - 1, and both it and this literal round to the double 2^64. Were
    // the rows read as signed, each would be -1 and so would the average.
    EXPECT_EQ(Show(18446744073709551615.0), DoubleOutcome<unsigned long long>(SE_FUNCT_AVG, *ubigint, {U(top), U(top)}));

    typedef std::optional<unsigned int> UI;
    AutoPtr<Support::SqlTypeMetadata> uinteger = MakeType(SQL_INTEGER, true);
    // 2 * (2^32 - 1) = 8589934590 needs 33 bits. A 32-bit total would wrap to 4294967294, and a
    // signed reading would give -2.
    EXPECT_EQ(Show(8589934590.0), DoubleOutcome<unsigned int>(SE_FUNCT_SUM, *uinteger, {UI(4294967295u), UI(4294967295u)}));

    typedef std::optional<signed char> SC;
    AutoPtr<Support::SqlTypeMetadata> tinyint = MakeType(SQL_TINYINT);
    // The total lies outside the signed char range, and a reading of the same bytes as unsigned
    // would give +256.
    EXPECT_EQ(Show(-256.0), DoubleOutcome<signed char>(SE_FUNCT_SUM, *tinyint, {SC(-128), SC(-128)}));
    typedef std::optional<unsigned char> UC;
    AutoPtr<Support::SqlTypeMetadata> bit = MakeType(SQL_BIT);
    // BIT rows are added as the numbers 1 and 0, so the sum counts the set ones.
    EXPECT_EQ(Show(2.0), DoubleOutcome<unsigned char>(SE_FUNCT_SUM, *bit, {UC(1), UC(0), UC(1)}));
}

TEST(ETHashAggregateFnTest, DoubleArgumentsFollowIeeeAndRefuseAnOverflowingTotal)
{
    struct Case
    {
        const char* name;
        SEAggrFunctionID function;
        std::vector<D> rows;
        std::string expected;
    };
    // 1e308 + 1e308 passes the largest double, about 1.8e308. AVG refuses it too, although the
    // average 1e308 would fit, because the total is what overflows. An infinity that comes in as a
    // row is not an overflow and goes through to the result. For MIN and MAX, NaN ranks above
    // every number: MAX returns it wherever it stands among the rows, and MIN only when no number
    // was seen.
    const Case cases[] = {
        {"SUM", SE_FUNCT_SUM, {0.5, 0.25, D()}, Show(0.75)},
        {"SUM of finite values past the range", SE_FUNCT_SUM, {1e308, 1e308}, "RangeOverflowError"},
        {"AVG of finite values past the range", SE_FUNCT_AVG, {1e308, 1e308}, "RangeOverflowError"},
        {"SUM with an infinite value", SE_FUNCT_SUM, {Inf, 1.0}, Show(Inf)},
        {"SUM with NaN", SE_FUNCT_SUM, {1.0, NaN}, Show(NaN)},
        {"MIN passes over NaN", SE_FUNCT_MIN, {1.0, NaN, 2.0}, Show(1.0)},
        {"MIN with NaN last", SE_FUNCT_MIN, {2.0, 1.0, NaN}, Show(1.0)},
        {"MIN of NaN alone", SE_FUNCT_MIN, {NaN, NaN}, Show(NaN)},
        {"MAX is NaN when any value is", SE_FUNCT_MAX, {1.0, NaN, 2.0}, Show(NaN)},
        {"MAX without NaN", SE_FUNCT_MAX, {-1.0, -Inf, 3.5}, Show(3.5)},
        {"MAX of no rows", SE_FUNCT_MAX, {}, "NULL"},
        {"MIN of NULLs", SE_FUNCT_MIN, {D(), D()}, "NULL"},
        {"VARIANCE_POP", SE_FUNCT_VAR_POP, {1.5, 2.5}, Show(0.25)},
    };
    AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_DOUBLE);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, DoubleOutcome<double>(c.function, *type, c.rows));
    }
}

TEST(ETHashAggregateFnTest, ExtremesOfIntegersAndIntervalsFollowTheirOrder)
{
    typedef std::optional<signed char> SC;
    typedef std::optional<unsigned char> UC;
    AutoPtr<Support::SqlTypeMetadata> tinyint = MakeType(SQL_TINYINT);
    AutoPtr<Support::SqlTypeMetadata> utinyint = MakeType(SQL_TINYINT, true);
    Aggregate<signed char> maxSigned(SE_FUNCT_MAX, *tinyint, *tinyint);
    maxSigned.Feed({SC(-5), SC(), SC(-3)});
    // A state that took part as 0 before its first row would win over both negatives, so -3 also
    // shows that an empty state is not a zero. Dereferencing the optional relies on a non-NULL row
    // having been fed.
    EXPECT_EQ(-3, *maxSigned.Read<signed char>());
    // As a signed byte 200 would be -56 and lose to 100, so the comparison has to follow the
    // unsigned type.
    Aggregate<unsigned char> maxUnsigned(SE_FUNCT_MAX, *utinyint, *utinyint);
    maxUnsigned.Feed({UC(200), UC(100)});
    EXPECT_EQ(200, *maxUnsigned.Read<unsigned char>());

    typedef std::optional<Support::TDWSingleFieldInterval> V;
    AutoPtr<Support::SqlTypeMetadata> day = MakeTypeWith(SQL_INTERVAL_DAY, 9, 0);
    struct Case
    {
        const char* name;
        SEAggrFunctionID function;
        std::vector<V> rows;
        std::optional<long long> expectedDays;
    };
    // The sign takes part in the order: by magnitude alone, -3 days would be the maximum of -3 and
    // -1, and 0 the minimum of -1 and 0. The last case feeds two NULL rows and expects NULL, not
    // zero days.
    const Case cases[] = {
        {"MIN of -1 and 0 days", SE_FUNCT_MIN, {Days(-1), Days(0)}, -1},
        {"MAX of two negatives", SE_FUNCT_MAX, {Days(-3), Days(-1)}, -1},
        {"MIN of two negatives", SE_FUNCT_MIN, {Days(-1), Days(-3)}, -3},
        {"MAX of no values", SE_FUNCT_MAX, {V(), V()}, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Aggregate<Support::TDWSingleFieldInterval> aggregate(c.function, *day, *day);
        aggregate.Feed(c.rows);
        const std::optional<Support::TDWSingleFieldInterval> result = aggregate.Read<Support::TDWSingleFieldInterval>();
        ASSERT_EQ(c.expectedDays.has_value(), result.has_value());
        // For a NULL result both sides are empty and there is nothing more to compare.
        if (result)
        {
            EXPECT_TRUE(Days(*c.expectedDays) == *result);
        }
    }
}

TEST(ETHashAggregateFnTest, ExactNumericsKeepTheirDigitsAndTheResultScale)
{
    typedef std::optional<Support::TDWExactNumericType> E;
    struct Case
    {
        const char* name;
        SEAggrFunctionID function;
        talvo_int16 resultScale;
        std::vector<E> rows;
        std::string expected;
    };
    // For 1, 2 and 4 the mean is 7/3 and the squared deviations add up to 14/3. Halved, that is
    // 2.333, shown as 2.33; divided by three it is 1.556, shown as 1.56. The average 5/3 becomes
    // 1.67 at scale 2, and at scale 0 the averages 1.5 and -1.5 move away from zero to 2 and -2.
    const Case cases[] = {
        {"SUM keeps the largest scale", SE_FUNCT_SUM, 2, {Exact("1.5"), Exact("2.25")}, "3.75"},
        {"SUM of 999.99 and 0.01", SE_FUNCT_SUM, 2, {Exact("999.99"), Exact("0.01")}, "1000.00"},
        {"SUM of no rows", SE_FUNCT_SUM, 2, {}, "NULL"},
        {"AVG rounds to the result scale", SE_FUNCT_AVG, 2, {Exact("1"), Exact("2"), Exact("2")}, "1.67"},
        {"AVG rounds half away from zero", SE_FUNCT_AVG, 0, {Exact("1"), Exact("2")}, "2"},
        {"AVG of negatives rounds away from zero", SE_FUNCT_AVG, 0, {Exact("-1"), Exact("-2")}, "-2"},
        {"VARIANCE", SE_FUNCT_VAR, 2, {Exact("1.0"), Exact("2.0"), Exact("4.0")}, "2.33"},
        {"VARIANCE_POP", SE_FUNCT_VAR_POP, 2, {Exact("1.0"), Exact("2.0"), Exact("4.0")}, "1.56"},
        {"STDDEV of the rounded variance", SE_FUNCT_STDDEV, 2, {Exact("1.0"), Exact("2.0"), Exact("4.0")}, "1.53"},
        {"VARIANCE carries the result scale", SE_FUNCT_VAR, 2, {Exact("1"), Exact("3")}, "2.00"},
        // sqrt(2) = 1.4142135623730951 as a double; its shortest text, not its binary expansion.
        {"STDDEV at a long scale", SE_FUNCT_STDDEV, 20, {Exact("1"), Exact("3")}, "1.4142135623730951"},
        // The root of 0.0841 is the double nearest 0.29, whose binary expansion is 0.28999999999999998.
        {"STDDEV_POP takes the root's shortest digits", SE_FUNCT_STDDEV_POP, 20, {Exact("0.00"), Exact("0.58")}, "0.29"},
        {"VARIANCE of one row", SE_FUNCT_VAR, 2, {Exact("5")}, "NULL"},
        {"MAX", SE_FUNCT_MAX, 2, {Exact("1.50"), Exact("-7"), Exact("1.5")}, "1.5"},
    };
    AutoPtr<Support::SqlTypeMetadata> argument = MakeTypeWith(SQL_DECIMAL, 0, 10, 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The result type is made anew for each case because its scale decides the rounding; the
        // argument type stays the same throughout.
        AutoPtr<Support::SqlTypeMetadata> result = MakeTypeWith(SQL_DECIMAL, 0, 38, c.resultScale);
        Aggregate<Support::TDWExactNumericType> aggregate(c.function, *argument, *result);
        aggregate.Feed(c.rows);
        const std::optional<Support::TDWExactNumericType> value = aggregate.Read<Support::TDWExactNumericType>();
        // Comparing as text makes trailing zeros count, so "2.00" and "2" are different results
        // here although the numbers are equal.
        EXPECT_EQ(c.expected, value ? Text(*value) : std::string("NULL"));
    }
}

TEST(ETHashAggregateFnTest, IntervalTotalsStayWideAndAreCheckedAgainstTheResult)
{
    typedef std::optional<Support::TDWSingleFieldInterval> V;
    struct Case
    {
        const char* name;
        SEAggrFunctionID function;
        talvo_int32 leadingPrecision;
        std::vector<V> rows;
        std::string expected;
    };
    // Nine nines are the largest day count that a leading precision of 9 admits, so a total of two
    // already needs a tenth digit.
    const V big = Days(999999999);
    // Five times 999999999 is 4999999995. Wrapped to 32 bits it would be 705032699, which has nine
    // digits and would pass the precision check unnoticed, so the total has to stay wide. The sum
    // back to 0 passes through 1999999998 on its way, which shows that the precision is checked on
    // the result and not after each row. AVG drops the remainder, 3.5 to 3 and -3.5 to -3, unlike
    // the exact numerics, which round.
    const Case cases[] = {
        {"SUM of 3 and -5 days", SE_FUNCT_SUM, 9, {Days(3), Days(-5)}, "-2"},
        {"SUM within three digits", SE_FUNCT_SUM, 3, {Days(60), Days(50)}, "110"},
        {"SUM past two digits", SE_FUNCT_SUM, 2, {Days(60), Days(50)}, "LeadingPrecisionExceeded"},
        {"SUM that 32 bits would wrap", SE_FUNCT_SUM, 9, {big, big, big, big, big}, "LeadingPrecisionExceeded"},
        {"SUM back within range", SE_FUNCT_SUM, 9, {big, big, Days(-999999999), Days(-999999999)}, "0"},
        {"SUM of no rows", SE_FUNCT_SUM, 9, {}, "NULL"},
        {"AVG of 3 and 4 days truncates", SE_FUNCT_AVG, 9, {Days(3), Days(4)}, "3"},
        {"AVG of -3 and -4 days truncates toward zero", SE_FUNCT_AVG, 9, {Days(-3), Days(-4)}, "-3"},
        {"AVG of totals past 32 bits", SE_FUNCT_AVG, 9, {big, big, big, big, big}, "999999999"},
        {"AVG of NULLs", SE_FUNCT_AVG, 9, {V()}, "NULL"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<Support::SqlTypeMetadata> type = MakeTypeWith(SQL_INTERVAL_DAY, c.leadingPrecision, 0);
        std::string shown;
        // The type differs per case, so the whole run sits inside Raised and yields either the
        // interval's text or the name of the error.
        const std::string raised = Raised([&] {
            Aggregate<Support::TDWSingleFieldInterval> aggregate(c.function, *type, *type);
            aggregate.Feed(c.rows);
            const std::optional<Support::TDWSingleFieldInterval> value = aggregate.Read<Support::TDWSingleFieldInterval>();
            shown = value ? value->ToString() : "NULL";
        });
        EXPECT_EQ(c.expected, raised.empty() ? shown : raised);
    }
}

TEST(ETHashAggregateFnTest, IntervalsWithSecondsAddFractionsAtTheirPrecision)
{
    typedef std::optional<Support::TDWSecondInterval> V;
    // With a fractional precision of 1 the fraction field counts tenths of a second, so a fraction
    // of 5 is half a second.
    AutoPtr<Support::SqlTypeMetadata> type = MakeTypeWith(SQL_INTERVAL_SECOND, 9, 1);
    struct Case
    {
        const char* name;
        SEAggrFunctionID function;
        std::vector<V> rows;
        talvo_uint32 second;
        talvo_uint32 fraction;
        bool isNegative;
    };
    // In 1.5 + 2.7 the tenths make 12, so one second is carried and 2 tenths remain: 4.2. Across
    // the sign, 1.5 - 2.7 = -1.2 is kept as the magnitude 1 and 2 with the negative flag. AVG
    // turns the odd second of 3 / 2 into 5 tenths, and the NULL row does not enter the divisor, so
    // -0.3 stays -0.3 with its sign although the seconds are 0.
    const Case cases[] = {
        {"SUM of 1.5 and 2.7 seconds", SE_FUNCT_SUM, {Support::TDWSecondInterval(1, 5, false), Support::TDWSecondInterval(2, 7, false)}, 4, 2, false},
        {"SUM across the sign", SE_FUNCT_SUM, {Support::TDWSecondInterval(1, 5, false), Support::TDWSecondInterval(2, 7, true)}, 1, 2, true},
        {"AVG of 1 and 2 seconds", SE_FUNCT_AVG, {Support::TDWSecondInterval(1, 0, false), Support::TDWSecondInterval(2, 0, false)}, 1, 5, false},
        {"AVG of a fraction alone", SE_FUNCT_AVG, {Support::TDWSecondInterval(0u, 3u, true), V()}, 0, 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Aggregate<Support::TDWSecondInterval> aggregate(c.function, *type, *type);
        aggregate.Feed(c.rows);
        const std::optional<Support::TDWSecondInterval> value = aggregate.Read<Support::TDWSecondInterval>();
        // The checks below dereference the value, so a NULL has to end the test here.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(c.second, value->GetSecond());
        EXPECT_EQ(c.fraction, value->GetFraction());
        EXPECT_EQ(c.isNegative, value->IsNegative());
    }
}

TEST(ETHashAggregateFnTest, CountCountsNonNullValuesAndCountStarEveryRow)
{
    AutoPtr<Support::SqlTypeMetadata> integer = MakeType(SQL_INTEGER);
    AutoPtr<Support::SqlTypeMetadata> count = MakeType(SQL_BIGINT, true);
    typedef std::optional<int> N;
    // The last input has four rows, one of them NULL, and holds 1 twice: COUNT gives 3, since
    // repeated values count each time, and COUNT(*) gives 4.
    const std::vector<std::vector<N>> inputs = {{}, {N(), N()}, {1, N(), 1, 2}};
    const talvo_uint64 counts[] = {0, 0, 3};
    const talvo_uint64 rows[] = {0, 2, 4};
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        SCOPED_TRACE(i);
        Aggregate<int> plain(SE_FUNCT_COUNT, *integer, *count);
        plain.Feed(inputs[i]);
        EXPECT_EQ(counts[i], *plain.Read<talvo_uint64>());

        AutoPtr<DSI::IColumn> column = MakeColumn(*count);
        // COUNT(*) has no argument, so the function is made with a null argument type and wrapped
        // by hand around an empty operand pointer.
        SharedPtr<ETHashAggrFnWrapper> star(
            new ETHashAggrFnWrapper(ETHashAggrFnFactory::MakeNewHashAggrFn(SE_FUNCT_COUNT_STAR, SE_SQ_ALL, nullptr, *column),
                                    SharedPtr<ETValueExpr>()));
        // No row value is set here: for COUNT(*) only the number of Update calls matters.
        for (size_t row = 0; row < inputs[i].size(); ++row)
        {
            star->Update();
        }
        Support::DataRequest request = MakeRequest(*count);
        star->RetrieveData(request);
        // An empty group counts as 0 and not as NULL, unlike SUM, AVG, MIN and MAX.
        EXPECT_FALSE(request.GetSqlData()->IsNull());
        EXPECT_EQ(rows[i], *static_cast<talvo_uint64*>(request.GetSqlData()->GetBuffer()));
    }
}

// A function's raw states, driven as the hash store drives them.
struct States
{
    // One function supplies both helpers: the manager constructs, merges and reads states, and the
    // updater adds rows to them. The state memory itself belongs to the caller, who passes it to
    // each call.
    States(SEAggrFunctionID in_function, const Support::SqlTypeMetadata& in_argument, const Support::SqlTypeMetadata& in_result)
        : m_column(MakeColumn(in_result)), m_operand(new RowValue<long long>())
    {
        m_function = ETHashAggrFnFactory::MakeNewHashAggrFn(in_function, SE_SQ_ALL, &in_argument, *m_column);
        m_manager = m_function->CreateStateManager();
        m_updater = m_function->CreateStateUpdater(SharedPtr<ETValueExpr>(m_operand.Get()));
    }

    std::vector<talvo_uint64> New()
    {
        // The size is rounded up to whole 8-byte words, for example 9 bytes to 2 words, which also
        // gives the state the alignment of a 64-bit integer.
        std::vector<talvo_uint64> state((m_function->GetStateSize() + 7) / 8);
        m_manager->ConstructState(state.data());
        return state;
    }

    // The values are plain integers, so NULL rows do not occur in these states; an empty list
    // leaves the state as constructed.
    void Feed(std::vector<talvo_uint64>& io_state, const std::vector<long long>& in_values)
    {
        for (long long value : in_values)
        {
            m_operand->m_current = value;
            m_updater->UpdateState(m_allocator, io_state.data());
        }
    }

    std::string Read(std::vector<talvo_uint64>& in_state, const Support::SqlTypeMetadata& in_result)
    {
        Support::DataRequest request = MakeRequest(in_result);
        m_manager->RetrieveDataFromState(m_allocator, request, in_state.data());
        if (request.GetSqlData()->IsNull())
        {
            return "NULL";
        }
        // A result that is not a double is read as a signed 64-bit integer. The unsigned COUNT
        // goes this way too, which prints correctly as long as the count stays below 2^63.
        return (SQL_DOUBLE == in_result.GetSqlType()) ? Show(*static_cast<double*>(request.GetSqlData()->GetBuffer()))
                                                      : std::to_string(*static_cast<long long*>(request.GetSqlData()->GetBuffer()));
    }

    AutoPtr<DSI::IColumn> m_column;
    SharedPtr<RowValue<long long>> m_operand;
    AutoPtr<ETHashAggregateFn> m_function;
    AutoPtr<ETHashAggregateFn::AggrFnStateManager> m_manager;
    AutoPtr<ETHashAggregateFn::AggrFnStateUpdater> m_updater;
    ETAggStateAllocator m_allocator;
};

TEST(ETHashAggregateFnTest, MergedRunsEqualOnePassOverAllRows)
{
    // The fixed seed makes the generator yield the same numbers on each run, so a failing round
    // can be repeated.
    std::mt19937 random(65);
    AutoPtr<Support::SqlTypeMetadata> bigint = MakeType(SQL_BIGINT);
    AutoPtr<Support::SqlTypeMetadata> ubigint = MakeType(SQL_BIGINT, true);
    AutoPtr<Support::SqlTypeMetadata> dbl = MakeType(SQL_DOUBLE);
    struct Function
    {
        SEAggrFunctionID id;
        const Support::SqlTypeMetadata* result;
        // Tells whether a merge must reproduce the single pass digit for digit or only within a
        // tolerance, as for averages and variances, where rounding may depend on the grouping of
        // the rows.
        bool exact;
    };
    const Function functions[] = {{SE_FUNCT_COUNT, ubigint.Get(), true}, {SE_FUNCT_SUM, dbl.Get(), true},
                                  {SE_FUNCT_AVG, dbl.Get(), false},      {SE_FUNCT_MIN, bigint.Get(), true},
                                  {SE_FUNCT_MAX, bigint.Get(), true},    {SE_FUNCT_VAR, dbl.Get(), false},
                                  {SE_FUNCT_STDDEV_POP, dbl.Get(), false}};
    for (const Function& function : functions)
    {
        for (int round = 0; round < 20; ++round)
        {
            SCOPED_TRACE(testing::Message() << function.id << " round " << round);
            // One to five runs. With just one, the merge loop below does not execute and
            // partial[0] is compared as it was fed.
            std::vector<std::vector<long long>> runs(1 + random() % 5);
            std::vector<long long> all;
            for (std::vector<long long>& run : runs)
            {
                // Zero to three values, so empty runs turn up, and with them merges where one side
                // or both have seen no row.
                run.resize(random() % 4);
                for (long long& value : run)
                {
                    // The values lie between -1000 and 1000, both included.
                    value = static_cast<long long>(random() % 2001) - 1000;
                    all.push_back(value);
                }
            }
            States states(function.id, *bigint, *function.result);
            std::vector<talvo_uint64> single = states.New();
            states.Feed(single, all);
            std::vector<std::vector<talvo_uint64>> partial;
            for (const std::vector<long long>& run : runs)
            {
                partial.push_back(states.New());
                states.Feed(partial.back(), run);
            }
            // Shuffling the partial states checks that the result does not hang on the order in
            // which they are merged.
            std::shuffle(partial.begin(), partial.end(), random);
            // Into the left state itself, and apart into a third.
            std::vector<talvo_uint64> apart = states.New();
            for (size_t i = 1; i < partial.size(); ++i)
            {
                // This merge has to come before the one below, which overwrites partial[0], an
                // input of both. It must also leave its inputs as they were, and replace what
                // apart still holds from the previous turn.
                states.m_manager->MergeState(states.m_allocator, partial[0].data(), states.m_allocator, partial[i].data(),
                                             states.m_allocator, apart.data());
                states.m_manager->MergeState(states.m_allocator, partial[0].data(), states.m_allocator, partial[i].data(),
                                             states.m_allocator, partial[0].data());
                // Both merges had the same two inputs, so their texts have to agree exactly, even
                // for the functions that get a tolerance against the single pass.
                EXPECT_EQ(states.Read(partial[0], *function.result), states.Read(apart, *function.result));
            }
            const std::string expected = states.Read(single, *function.result);
            const std::string merged = states.Read(partial[0], *function.result);
            // A NULL is compared as text, because std::stod would throw on it.
            if (function.exact || ("NULL" == expected))
            {
                EXPECT_EQ(expected, merged);
            }
            else
            {
                // The tolerance grows with the size of the expected value, and the added 1 keeps
                // it from shrinking to nothing near zero.
                EXPECT_NEAR(std::stod(expected), std::stod(merged), 1e-9 * (1 + std::fabs(std::stod(expected))));
            }
        }
    }
}

TEST(ETHashAggregateFnTest, CountRefusesToPassSixtyFourBits)
{
    AutoPtr<Support::SqlTypeMetadata> bigint = MakeType(SQL_BIGINT);
    AutoPtr<Support::SqlTypeMetadata> ubigint = MakeType(SQL_BIGINT, true);
    States states(SE_FUNCT_COUNT, *bigint, *ubigint);
    const talvo_uint64 top = std::numeric_limits<talvo_uint64>::max();
    // The COUNT state is one 64-bit word holding the count itself, so the test writes it directly
    // and skips ConstructState.
    std::vector<talvo_uint64> full = {top};
    EXPECT_EQ("ETCountHashAggrFn: Overflow on increment!", Raised([&] { states.Feed(full, {1}); }));
    // A refused increment leaves the count at its maximum and does not wrap it to 0.
    EXPECT_EQ(top, full[0]);
    std::vector<talvo_uint64> one = {1};
    // The 7 is a marker: finding it again after the error shows that the refused merge did not
    // write to its result.
    std::vector<talvo_uint64> result = {7};
    EXPECT_EQ("ETCountHashAggrFn<>::CountAggrFnStateManager::MergeState(): Overflow during merge!", Raised([&] {
                  states.m_manager->MergeState(states.m_allocator, full.data(), states.m_allocator, one.data(),
                                               states.m_allocator, result.data());
              }));
    EXPECT_EQ(7u, result[0]);
    // The limit itself is allowed: one below the maximum plus 1 lands exactly on it. The result
    // goes back into the left state.
    std::vector<talvo_uint64> almost = {top - 1};
    states.m_manager->MergeState(states.m_allocator, almost.data(), states.m_allocator, one.data(), states.m_allocator,
                                 almost.data());
    EXPECT_EQ(top, almost[0]);
}

// Character MIN and MAX through the default collation, which ignores trailing blanks.
TEST(ETHashAggregateFnTest, CharacterExtremesKeepTheFirstOfEqualValuesByteForByte)
{
    typedef std::optional<std::string> S;
    AutoPtr<Support::SqlTypeMetadata> varchar = MakeTypeWith(SQL_VARCHAR, 0, 0);
    struct Case
    {
        const char* name;
        SEAggrFunctionID function;
        std::vector<S> rows;
        S expected;
    };
    // "abc" and "abc  " compare equal, so the later row replaces the earlier one neither for MIN
    // nor for MAX, and the kept text still has its own blanks. The empty string is a value and not
    // NULL: it wins MIN over "a". The 300 characters check that a long text comes back whole.
    const Case cases[] = {
        {"MAX of equal values", SE_FUNCT_MAX, {S("abc"), S("abc  ")}, S("abc")},
        {"MIN of equal values", SE_FUNCT_MIN, {S("abc  "), S("abc")}, S("abc  ")},
        {"MIN of the empty string", SE_FUNCT_MIN, {S(""), S("a")}, S("")},
        {"MAX after the empty string", SE_FUNCT_MAX, {S(""), S("a"), S("B")}, S("a")},
        {"MIN past NULLs", SE_FUNCT_MIN, {S(), S("zz"), S(), S("y")}, S("y")},
        {"MAX of NULLs", SE_FUNCT_MAX, {S(), S()}, S()},
        {"MAX of a long text", SE_FUNCT_MAX, {S("b"), S(std::string(300, 'c')), S("c")}, S(std::string(300, 'c'))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Aggregate<std::string> aggregate(c.function, *varchar, *varchar);
        aggregate.Feed(c.rows);
        EXPECT_EQ(c.expected, aggregate.Read<std::string>());
        // A reset empties the one state; the next group starts afresh.
        aggregate.m_wrapper->Reset();
        // The expectation is an empty optional, which differs from an empty string, so the reset
        // has to lead to NULL and not to a blank text.
        EXPECT_EQ(S(), aggregate.Read<std::string>());
        aggregate.Feed({S("q")});
        EXPECT_EQ(S("q"), aggregate.Read<std::string>());
    }
}

TEST(ETHashAggregateFnTest, CharacterMergesMoveTheWinnerIntoTheResultsAllocator)
{
    AutoPtr<Support::SqlTypeMetadata> varchar = MakeTypeWith(SQL_VARCHAR, 0, 0);
    AutoPtr<DSI::IColumn> column = MakeColumn(*varchar);
    AutoPtr<ETHashAggregateFn> function = ETHashAggrFnFactory::MakeNewHashAggrFn(SE_FUNCT_MAX, SE_SQ_ALL, varchar.Get(), *column);
    AutoPtr<ETHashAggregateFn::AggrFnStateManager> manager = function->CreateStateManager();
    SharedPtr<RowValue<std::string>> operand(new RowValue<std::string>());
    AutoPtr<ETHashAggregateFn::AggrFnStateUpdater> updater = function->CreateStateUpdater(SharedPtr<ETValueExpr>(operand.Get()));
    typedef ETHashAggregateFn::VariableLengthState State;
    // The returned State is copied by value, but it only carries a handle; the characters stay in
    // io_allocator. Later calls must therefore pass the same allocator with the state. A missing
    // in_value leaves the state empty.
    auto make = [&](ETAllocator& io_allocator, std::optional<std::string> in_value) {
        State state;
        manager->ConstructState(&state);
        operand->m_current = in_value;
        updater->UpdateState(io_allocator, &state);
        return state;
    };
    // The allocator has to be the one that holds the state's text, since a handle means something
    // only there.
    auto read = [&](ETAllocator& io_allocator, State& in_state) {
        Support::DataRequest request = MakeRequest(*varchar);
        manager->RetrieveDataFromState(io_allocator, request, &in_state);
        return request.GetSqlData()->IsNull() ? std::string("NULL") : Held(request);
    };

    // A reader's value without a buffer yet (a text of unknown length), read whole and in
    // pieces from an offset.
    {
        ETAggStateAllocator allocator;
        State state = make(allocator, std::string("wxyz"));
        AutoPtr<Support::SqlTypeMetadata> unsized = MakeTypeWith(SQL_VARCHAR, 0, 0);
        // Together with the zero length set on the request below, this leaves no room for the text
        // beforehand, so the read has to size the buffer itself.
        unsized->SetOctetLength(0);
        Support::DataRequest whole = MakeRequest(*unsized);
        whole.GetSqlData()->SetLength(0);
        EXPECT_FALSE(manager->RetrieveDataFromState(allocator, whole, &state));
        EXPECT_EQ("wxyz", Held(whole));
        Support::DataRequest piece = MakeRequest(*unsized);
        piece.SetOffset(1);
        // From offset 1, at most two bytes of "wxyz" are "xy". The "z" is still to come, so the
        // call returns true.
        piece.SetMaxSize(2);
        EXPECT_TRUE(manager->RetrieveDataFromState(allocator, piece, &state));
        EXPECT_EQ("xy", Held(piece));
        // The limit of two still applies, but only "z" is left at offset 3, so this read ends the
        // value and returns false.
        piece.SetOffset(3);
        EXPECT_FALSE(manager->RetrieveDataFromState(allocator, piece, &state));
        EXPECT_EQ("z", Held(piece));
        manager->ResetState(allocator, &state);
    }

    ETAggStateAllocator left;
    ETAggStateAllocator right;
    // The result already has an allocation of its own, which is resized, not doubled.
    State result = make(left, std::string("a"));
    const talvo_uint64 handle = result.m_handle;
    State winner = make(right, std::string("zebra"));
    // The result is also the left input, so the right text has to be taken into an allocation that
    // the left state already owns; the handle must be the same afterwards.
    manager->MergeState(left, &result, right, &winner, left, &result);
    EXPECT_EQ(handle, result.m_handle);
    EXPECT_EQ("zebra", read(left, result));
    // The text was moved and not copied: the winner's handle no longer exists in its own
    // allocator, so that state must not be read again.
    EXPECT_EQ("InvalidAllocationHandle", Raised([&] { right.GetAllocation(winner.m_handle); }));

    // The left input wins and the result is apart, in a third allocator.
    ETAggStateAllocator third;
    State apart;
    manager->ConstructState(&apart);
    State loser = make(right, std::string("b"));
    // The two inputs and the result each live in a different allocator here, so the winning text
    // has to travel from left to third.
    manager->MergeState(left, &result, right, &loser, third, &apart);
    EXPECT_EQ("zebra", read(third, apart));
    // Only the winner gives up its text. The losing input keeps its allocation and can still be
    // read.
    EXPECT_EQ("b", read(right, loser));

    // An empty winner empties the result.
    State empty = make(right, std::nullopt);
    State full = make(third, std::string("x"));
    // One empty state serves as both inputs, so there is no winner, and the "x" already in the
    // result must be dropped and not mistaken for one.
    manager->MergeState(right, &empty, right, &empty, third, &full);
    EXPECT_EQ("NULL", read(third, full));

    // Two entries from one initial state stay apart.
    ETAggStateAllocator store;
    State initial;
    manager->ConstructState(&initial);
    // A constructed state can be duplicated by plain copy because it refers to no text yet. Each
    // copy then gets its own allocation with its first value; a shared handle would let "two"
    // overwrite "one".
    State first = initial;
    State second = initial;
    operand->m_current = std::string("one");
    updater->UpdateState(store, &first);
    operand->m_current = std::string("two");
    updater->UpdateState(store, &second);
    EXPECT_NE(first.m_handle, second.m_handle);
    EXPECT_EQ("one", read(store, first));
    EXPECT_EQ("two", read(store, second));
}

TEST(ETHashAggregateFnTest, TheWrapperIsAValueNodeOverItsOneState)
{
    AutoPtr<Support::SqlTypeMetadata> integer = MakeType(SQL_INTEGER);
    AutoPtr<Support::SqlTypeMetadata> dbl = MakeType(SQL_DOUBLE);
    Aggregate<int> sum(SE_FUNCT_SUM, *integer, *dbl);
    EXPECT_EQ(ET_NT_HASH_AGGR_FN_WRAPPER, sum.m_wrapper->GetNodeType());
    EXPECT_EQ(1u, sum.m_wrapper->GetChildCount());
    // The child is the operand object itself, compared by address, and not a copy.
    EXPECT_EQ(sum.m_operand.Get(), sum.m_wrapper->GetChild(0));
    EXPECT_EQ("InvalidArgument", Raised([&] { sum.m_wrapper->GetChild(1); }));
    EXPECT_EQ(sum.m_wrapper.Get(), sum.m_wrapper->GetAsHashAggrFnWrapper());
    EXPECT_TRUE(sum.m_wrapper->GetLogString() == sum.m_wrapper->GetFunction().GetLogString());
    EXPECT_EQ(ET_NT_HASH_AGGREGATE_FN, sum.m_wrapper->GetFunction().GetNodeType());
    EXPECT_EQ(0u, sum.m_wrapper->GetFunction().GetChildCount());
    // The function is a leaf although the wrapper around it has a child: asking it for a child is
    // an invalid operation, whereas a bad index on the wrapper is an invalid argument.
    EXPECT_EQ("InvalidOperation", Raised([&] { sum.m_wrapper->GetFunction().GetChild(0); }));

    EXPECT_TRUE(sum.m_wrapper->IsOpen());
    sum.Feed({3, 4});
    EXPECT_EQ(7.0, *sum.Read<double>());
    // Reading does not use up the state, so a second read returns the same total.
    EXPECT_EQ(7.0, *sum.Read<double>());
    sum.m_wrapper->Close();
    EXPECT_FALSE(sum.m_wrapper->IsOpen());
    // Close discards the group: what is read afterwards is NULL, as for no rows.
    EXPECT_FALSE(sum.Read<double>().has_value());
    sum.m_wrapper->Open();
    sum.Feed({5});
    // The result is 5 and not 12, so nothing of the rows before Close survives into the reopened
    // wrapper.
    EXPECT_EQ(5.0, *sum.Read<double>());

    AutoPtr<DSI::IColumn> column = MakeColumn(*dbl);
    SharedPtr<ETHashAggrFnWrapper> star(new ETHashAggrFnWrapper(
        ETHashAggrFnFactory::MakeNewHashAggrFn(SE_FUNCT_COUNT_STAR, SE_SQ_ALL, nullptr, *column), SharedPtr<ETValueExpr>()));
    // Without an operand the count is 0, yet child 0 can still be asked for and is a null node,
    // not a null pointer. Code that walks the children by count does not meet it.
    EXPECT_EQ(0u, star->GetChildCount());
    ASSERT_NE(nullptr, star->GetChild(0));
    EXPECT_EQ(ET_NT_NULL, star->GetChild(0)->GetNodeType());
    EXPECT_EQ("InvalidArgument", Raised([&] { star->GetChild(1); }));
}

TEST(ETHashAggregateFnTest, TheOneStateAllocatorHandsOutHandleOneAtATime)
{
    ETExtremeCharAllocator allocator;
    EXPECT_EQ("Assertion", Raised([&] { allocator.GetAllocation(1); }));
    // A size of zero still makes a live allocation: it takes the one handle and has an address
    // that is not null.
    EXPECT_EQ(1u, allocator.Create(0));
    EXPECT_EQ(0u, allocator.GetAllocationSize(1));
    EXPECT_NE(nullptr, allocator.GetAllocation(1));
    // The handle is in use, so a second Create is refused until Free has released it.
    EXPECT_EQ("Assertion", Raised([&] { allocator.Create(4); }));
    EXPECT_EQ("Assertion", Raised([&] { allocator.GetAllocation(2); }));
    allocator.Resize(1, 3);
    std::memcpy(allocator.GetAllocation(1), "abc", 3);
    // Growing keeps the three bytes already there and fills the new ones with zeros. The
    // comparison passes the length 6 explicitly, because a string built from the pointer alone
    // would stop at the first zero byte.
    allocator.Resize(1, 6);
    EXPECT_EQ(std::string("abc\0\0\0", 6), std::string(static_cast<const char*>(allocator.GetAllocation(1)), 6));
    allocator.Free(1);
    // After Free the same handle is given out again, now with the new size.
    EXPECT_EQ(1u, allocator.Create(2));
    EXPECT_EQ(2u, allocator.GetAllocationSize(1));
    // This listener grants whatever is asked for, so the refusal below comes from the allocator
    // and not from the listener.
    struct Listener : IAllocationListener
    {
        talvo_uint64 IncreaseAllocationLimit(talvo_uint64 in_requested) override { return in_requested; }
    } listener;
    EXPECT_EQ("InvalidOperation", Raised([&] { allocator.SetAllocationListener(listener, 0); }));
    // The refused call leaves the live allocation as it was.
    EXPECT_EQ(2u, allocator.GetAllocationSize(1));
}

TEST(ETHashAggregateFnDeathTest, FreeingTheOneStateAllocatorTwiceEndsTheProcess)
{
    ETExtremeCharAllocator allocator;
    // Nothing has been created, so there is no allocation to release. This misuse ends the process
    // where others raise an error that can be caught, so it needs a death test: the statement runs
    // in a child process, whose error output must contain the given text.
    EXPECT_DEATH(allocator.Free(1), "m_handleAllocated");
}
}
