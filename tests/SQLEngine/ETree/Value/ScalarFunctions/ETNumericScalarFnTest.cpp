// The numeric scalar functions against their definitions: NULLs, signs, domain and range errors,
// places left of the point, exact numbers and their scales, and RAND's draws per execution.

#include "ScalarFnTestSupport.h"

#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETACosFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETASinFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETATan2Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETATanFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETAbsFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCeilingFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCosFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCotFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDegreesFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETExpFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETFloorFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLog10Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLogFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETModFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETPiFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETPowerFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRadiansFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRand0Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRand1Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRoundFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSignFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSinFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSqrtFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTanFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTruncateFn.h"

#include <gtest/gtest.h>

#include <limits>

// Each file of this folder keeps its helpers in a namespace of its own: the folder compiles as one unit.
namespace NumericScalarFnTest
{
using namespace ScalarFnTest;
using Support::TDWExactNumericType;

namespace
{
    // One row of a table: a label, the call to make and the text it should give. An answer is
    // always text, so a number, NULL and the name of a raised error can stand in the same column.
    struct ScalarFnCase
    {
        // Only a label for failure messages. It is not parsed, so it has to be kept in step with
        // the lambda by hand.
        const char* m_call;
        // Kept as a function so that the evaluation happens inside Check, after the label has been
        // set, and not while the table is being built.
        std::function<std::string()> m_answer;
        // Compared letter by letter, so the form counts too: 3.50 and 3.5 are different answers,
        // as are 0 and -0.
        const char* m_expected;
    };

    // Goes through the whole table even after a mismatch, since EXPECT_EQ records the failure and
    // carries on.
    void Check(const std::vector<ScalarFnCase>& in_cases)
    {
        for (const ScalarFnCase& test : in_cases)
        {
            SCOPED_TRACE(test.m_call);
            EXPECT_EQ(test.m_expected, test.m_answer());
        }
    }

    // NaN compares unequal even to itself, so the tests look for the text nan and not for an equal
    // value.
    const double NaN = std::numeric_limits<double>::quiet_NaN();

    Arg Int(const char* in_text) { return Lit(SQL_INTEGER, in_text); }
    Arg Big(const char* in_text) { return Lit(SQL_BIGINT, in_text); }
    // Takes a double and not text, so that NaN, -0.0 and results such as 1.0 / 3 can be passed
    // directly.
    Arg Dbl(double in_value) { return Raw<double>(SQL_DOUBLE, in_value); }
    // in_precision counts all digits and in_scale those after the point, so -3.50 is given as 3
    // and 2.
    Arg Num(const char* in_text, talvo_int16 in_precision, talvo_int16 in_scale)
    {
        return Lit(ScalarFnTest::TypeOf(SQL_NUMERIC, in_precision, in_scale), in_text);
    }
    // The type a result is asked for in. CEILING and FLOOR use scale 0 with the precision of their
    // argument, while ABS keeps the scale.
    TypePtr NumType(talvo_int16 in_precision, talvo_int16 in_scale) { return ScalarFnTest::TypeOf(SQL_NUMERIC, in_precision, in_scale); }
}

// Covers one template argument per SQL type, because the limits differ: the smallest value of a
// signed integer type has no positive counterpart, so ABS must raise an error there and not wrap
// round. For SMALLINT, -32768 fails while -32767 still gives 32767.
TEST(ETNumericScalarFnTest, AbsCeilingFloorAndSign)
{
    // CEILING of BIGINT 9007199254740993, which is 2^53 + 1, shows that integers do not pass
    // through a double, where the value would become 9007199254740992. Doubles keep the sign of
    // zero in ABS and CEILING, so ABS(-0.0) and CEILING(-0.5) both give -0, while SIGN(-0.0) gives
    // 0. FLOOR goes down and not towards zero: -2.10 becomes -3, whereas CEILING makes it -2. A
    // value that is already whole, such as 2.00, stays as it is in both.
    Check({
        {"ABS(-5)", [] { return Eval<ETAbsFn<int>>({Int("-5")}, SQL_INTEGER); }, "5"},
        {"ABS(NULL)", [] { return Eval<ETAbsFn<int>>({Null(SQL_INTEGER)}, SQL_INTEGER); }, "NULL"},
        {"ABS(smallest INTEGER)", [] { return Eval<ETAbsFn<int>>({Int("-2147483648")}, SQL_INTEGER); },
         "NegateMinSignedIntegerError"},
        {"ABS(smallest BIGINT)",
         [] { return Eval<ETAbsFn<long long>>({Big("-9223372036854775808")}, SQL_BIGINT); },
         "NegateMinSignedIntegerError"},
        {"ABS(smallest TINYINT)",
         [] { return Eval<ETAbsFn<signed char>>({Raw<signed char>(SQL_TINYINT, -128)}, SQL_TINYINT); },
         "NegateMinSignedIntegerError"},
        {"ABS(smallest SMALLINT)", [] { return Eval<ETAbsFn<short>>({Lit(SQL_SMALLINT, "-32768")}, SQL_SMALLINT); },
         "NegateMinSignedIntegerError"},
        {"ABS(-32767)", [] { return Eval<ETAbsFn<short>>({Lit(SQL_SMALLINT, "-32767")}, SQL_SMALLINT); }, "32767"},
        {"ABS(unsigned 200)",
         [] {
             // 200 does not fit a signed byte, where the same bits would mean -56. Both the
             // argument and the result type are therefore marked unsigned, and ABS hands the value
             // back unchanged.
             return Eval<ETAbsFn<unsigned char>>({Raw<unsigned char>(SQL_TINYINT, 200, true)},
                                                 ScalarFnTest::TypeOf(SQL_TINYINT, -1, -1, true));
         },
         "200"},
        {"ABS(-0.0)", [] { return Eval<ETAbsFn<double>>({Dbl(-0.0)}, SQL_DOUBLE); }, "-0"},
        {"ABS(NaN)", [] { return Eval<ETAbsFn<double>>({Dbl(NaN)}, SQL_DOUBLE); }, "nan"},
        {"ABS(REAL -1.5)", [] { return Eval<ETAbsFn<float>>({Raw<float>(SQL_REAL, -1.5f)}, SQL_REAL); }, "1.5"},
        {"ABS(-3.50)", [] { return Eval<ETAbsFn<TDWExactNumericType>>({Num("-3.50", 3, 2)}, NumType(3, 2)); },
         "3.50"},
        {"CEILING(2.10)",
         [] { return Eval<ETCeilingFn<TDWExactNumericType>>({Num("2.10", 3, 2)}, NumType(3, 0)); }, "3"},
        {"CEILING(-2.10)",
         [] { return Eval<ETCeilingFn<TDWExactNumericType>>({Num("-2.10", 3, 2)}, NumType(3, 0)); }, "-2"},
        {"CEILING(2.00)",
         [] { return Eval<ETCeilingFn<TDWExactNumericType>>({Num("2.00", 3, 2)}, NumType(3, 0)); }, "2"},
        {"CEILING(BIGINT 2^53 + 1)",
         [] { return Eval<ETCeilingFn<long long>>({Big("9007199254740993")}, SQL_BIGINT); }, "9007199254740993"},
        {"CEILING(-0.5)", [] { return Eval<ETCeilingFn<double>>({Dbl(-0.5)}, SQL_DOUBLE); }, "-0"},
        {"CEILING(REAL 1.25)", [] { return Eval<ETCeilingFn<float>>({Raw<float>(SQL_REAL, 1.25f)}, SQL_REAL); }, "2"},
        {"FLOOR(-2.10)", [] { return Eval<ETFloorFn<TDWExactNumericType>>({Num("-2.10", 3, 2)}, NumType(3, 0)); },
         "-3"},
        {"FLOOR(2.00)", [] { return Eval<ETFloorFn<TDWExactNumericType>>({Num("2.00", 3, 2)}, NumType(3, 0)); },
         "2"},
        {"FLOOR(-0.5) exact", [] { return Eval<ETFloorFn<TDWExactNumericType>>({Num("-0.5", 2, 1)}, NumType(2, 0)); },
         "-1"},
        {"FLOOR(-0.5)", [] { return Eval<ETFloorFn<double>>({Dbl(-0.5)}, SQL_DOUBLE); }, "-1"},
        {"FLOOR(NULL)", [] { return Eval<ETFloorFn<double>>({Null(SQL_DOUBLE)}, SQL_DOUBLE); }, "NULL"},
        {"SIGN(-0.0)", [] { return Eval<ETSignFn<double>>({Dbl(-0.0)}, SQL_DOUBLE); }, "0"},
        {"SIGN(NaN)", [] { return Eval<ETSignFn<double>>({Dbl(NaN)}, SQL_DOUBLE); }, "-1"},
        {"SIGN(-7)", [] { return Eval<ETSignFn<int>>({Int("-7")}, SQL_INTEGER); }, "-1"},
        {"SIGN(12)", [] { return Eval<ETSignFn<long long>>({Big("12")}, SQL_BIGINT); }, "1"},
        {"SIGN(-0.25)", [] { return Eval<ETSignFn<TDWExactNumericType>>({Num("-0.25", 3, 2)}, NumType(1, 0)); },
         "-1"},
        {"SIGN(0.00)", [] { return Eval<ETSignFn<TDWExactNumericType>>({Num("0.00", 3, 2)}, NumType(1, 0)); }, "0"},
    });
}

// For integers and exact numbers the quotient is cut towards zero: -7 / 3 gives -2 and leaves -1.
// For doubles it goes down to the next whole number: -7 / 3 gives -3 and leaves -7 + 9 = 2. The
// two families therefore differ whenever the signs of the operands do and the division leaves a
// remainder.
TEST(ETNumericScalarFnTest, ModTakesTheDividendsSignForIntegersAndExactNumbersAndTheDivisorsForDoubles)
{
    // A zero divisor raises an error in all four number types, doubles included, where fmod would
    // give NaN. A NULL dividend wins over it, so MOD(NULL, 0) is NULL. The smallest INTEGER with
    // -1 needs care because the quotient 2147483648 does not fit the type, and computing it is
    // undefined in C++, although the remainder is plainly 0.
    Check({
        {"MOD(-7, 3)", [] { return Eval<ETModFn<int>>({Int("-7"), Int("3")}, SQL_INTEGER); }, "-1"},
        {"MOD(7, -3)", [] { return Eval<ETModFn<int>>({Int("7"), Int("-3")}, SQL_INTEGER); }, "1"},
        {"MOD(-7.0, 3.0)", [] { return Eval<ETModFn<double>>({Dbl(-7), Dbl(3)}, SQL_DOUBLE); }, "2"},
        {"MOD(7.0, -3.0)", [] { return Eval<ETModFn<double>>({Dbl(7), Dbl(-3)}, SQL_DOUBLE); }, "-2"},
        {"MOD(-7.5, 2)",
         [] { return Eval<ETModFn<TDWExactNumericType>>({Num("-7.5", 2, 1), Num("2", 1, 0)}, NumType(2, 1)); },
         "-1.5"},
        {"MOD(5, 0)", [] { return Eval<ETModFn<int>>({Int("5"), Int("0")}, SQL_INTEGER); }, "DivisionByZero"},
        {"MOD(5, 0) BIGINT", [] { return Eval<ETModFn<long long>>({Big("5"), Big("0")}, SQL_BIGINT); },
         "DivisionByZero"},
        {"MOD(5.0, 0.0)", [] { return Eval<ETModFn<double>>({Dbl(5), Dbl(0)}, SQL_DOUBLE); }, "DivisionByZero"},
        {"MOD(5, 0.0) exact",
         [] { return Eval<ETModFn<TDWExactNumericType>>({Num("5", 1, 0), Num("0.0", 2, 1)}, NumType(2, 1)); },
         "DivisionByZero"},
        {"MOD(smallest INTEGER, -1)", [] { return Eval<ETModFn<int>>({Int("-2147483648"), Int("-1")}, SQL_INTEGER); },
         "0"},
        {"MOD(smallest BIGINT, -1)",
         [] { return Eval<ETModFn<long long>>({Big("-9223372036854775808"), Big("-1")}, SQL_BIGINT); }, "0"},
        {"MOD(NULL, 0)", [] { return Eval<ETModFn<int>>({Null(SQL_INTEGER), Int("0")}, SQL_INTEGER); }, "NULL"},
    });
}

// A negative number of places works left of the point: -2 rounds to hundreds, so 1234.5678 becomes
// 1200. The tables also use far too many places on either side, which must not turn the result
// into NaN or infinity.
TEST(ETNumericScalarFnTest, RoundAndTruncateToPlacesOnBothSidesOfThePoint)
{
    // Halves go up for doubles and integers, so -2.5 becomes -2 and -15 at -1 becomes -10, but
    // away from zero for exact numbers, where -2.5 becomes -3.0. TRUNCATE goes towards zero in
    // every type. Rounding 2147483647 to tens would give 2147483650, above the INTEGER limit,
    // hence the range error; BIGINT has the same edge. At -25 places the unit is larger than any
    // BIGINT and the answer is 0. At 400 places 10^400 exceeds a double, and 0.125 must come back
    // unchanged.
    Check({
        {"ROUND(-2.5, 0)", [] { return Eval<ETRoundFn<double>>({Dbl(-2.5), Int("0")}, SQL_DOUBLE); }, "-2"},
        {"ROUND(2.5, 0)", [] { return Eval<ETRoundFn<double>>({Dbl(2.5), Int("0")}, SQL_DOUBLE); }, "3"},
        {"ROUND(1234.5678, -2)", [] { return Eval<ETRoundFn<double>>({Dbl(1234.5678), Int("-2")}, SQL_DOUBLE); },
         "1200"},
        {"ROUND(1234.5678, 2)", [] { return Eval<ETRoundFn<double>>({Dbl(1234.5678), Int("2")}, SQL_DOUBLE); },
         "1234.57"},
        {"ROUND(1e300, 10)", [] { return Eval<ETRoundFn<double>>({Dbl(1e300), Int("10")}, SQL_DOUBLE); }, "1e+300"},
        {"ROUND(123.0, -400)", [] { return Eval<ETRoundFn<double>>({Dbl(123), Int("-400")}, SQL_DOUBLE); }, "0"},
        {"ROUND(0.125, 400)", [] { return Eval<ETRoundFn<double>>({Dbl(0.125), Int("400")}, SQL_DOUBLE); }, "0.125"},
        {"ROUND(NaN, 1)", [] { return Eval<ETRoundFn<double>>({Dbl(NaN), Int("1")}, SQL_DOUBLE); }, "nan"},
        {"ROUND(15, -1)", [] { return Eval<ETRoundFn<int>>({Int("15"), Int("-1")}, SQL_INTEGER); }, "20"},
        {"ROUND(-15, -1)", [] { return Eval<ETRoundFn<int>>({Int("-15"), Int("-1")}, SQL_INTEGER); }, "-10"},
        {"ROUND(-16, -1)", [] { return Eval<ETRoundFn<int>>({Int("-16"), Int("-1")}, SQL_INTEGER); }, "-20"},
        {"ROUND(5, 2)", [] { return Eval<ETRoundFn<int>>({Int("5"), Int("2")}, SQL_INTEGER); }, "5"},
        {"ROUND(2147483647, -1)", [] { return Eval<ETRoundFn<int>>({Int("2147483647"), Int("-1")}, SQL_INTEGER); },
         "ScalarFnRangeError(ROUND)"},
        {"ROUND(2^63 - 1, -1)",
         [] { return Eval<ETRoundFn<long long>>({Big("9223372036854775807"), Int("-1")}, SQL_BIGINT); },
         "ScalarFnRangeError(ROUND)"},
        {"ROUND(2^53 + 1, -1)",
         [] { return Eval<ETRoundFn<long long>>({Big("9007199254740993"), Int("-1")}, SQL_BIGINT); },
         "9007199254740990"},
        {"ROUND(2^63 - 1, -25)",
         [] { return Eval<ETRoundFn<long long>>({Big("9223372036854775807"), Int("-25")}, SQL_BIGINT); }, "0"},
        {"ROUND(-2.5, 0) exact",
         [] { return Eval<ETRoundFn<TDWExactNumericType>>({Num("-2.5", 2, 1), Int("0")}, NumType(2, 1)); }, "-3.0"},
        {"ROUND(1.25, 5) exact",
         [] { return Eval<ETRoundFn<TDWExactNumericType>>({Num("1.25", 3, 2), Int("5")}, NumType(3, 2)); }, "1.25"},
        {"ROUND(1250, -2) exact",
         [] { return Eval<ETRoundFn<TDWExactNumericType>>({Num("1250", 4, 0), Int("-2")}, NumType(4, 0)); }, "1300"},
        {"ROUND(NULL, 1)", [] { return Eval<ETRoundFn<double>>({Null(SQL_DOUBLE), Int("1")}, SQL_DOUBLE); }, "NULL"},
        {"ROUND(1.5, NULL)", [] { return Eval<ETRoundFn<double>>({Dbl(1.5), Null(SQL_INTEGER)}, SQL_DOUBLE); }, "NULL"},
        {"TRUNCATE(-2.79, 0)", [] { return Eval<ETTruncateFn<double>>({Dbl(-2.79), Int("0")}, SQL_DOUBLE); }, "-2"},
        {"TRUNCATE(1999, -3)", [] { return Eval<ETTruncateFn<int>>({Int("1999"), Int("-3")}, SQL_INTEGER); }, "1000"},
        {"TRUNCATE(-1999, -3)", [] { return Eval<ETTruncateFn<int>>({Int("-1999"), Int("-3")}, SQL_INTEGER); },
         "-1000"},
        {"TRUNCATE(1999.9, -3)", [] { return Eval<ETTruncateFn<double>>({Dbl(1999.9), Int("-3")}, SQL_DOUBLE); },
         "1000"},
        {"TRUNCATE(1.239, 2) exact",
         [] { return Eval<ETTruncateFn<TDWExactNumericType>>({Num("1.239", 4, 3), Int("2")}, NumType(4, 3)); },
         "1.23"},
        {"TRUNCATE(1.239, 3) exact",
         [] { return Eval<ETTruncateFn<TDWExactNumericType>>({Num("1.239", 4, 3), Int("3")}, NumType(4, 3)); },
         "1.239"},
        {"TRUNCATE(1.2, -40000) exact",
         [] { return Eval<ETTruncateFn<TDWExactNumericType>>({Num("1.2", 2, 1), Int("-40000")}, NumType(2, 1)); },
         "NumberCastError"},
    });
}

// A domain error means the function has no real value for the argument, a range error that the
// value is too large for the result type. NaN lies in neither group: ACOS(NaN) gives nan.
TEST(ETNumericScalarFnTest, PowerAndTheFunctionsOfOneDoubleCheckTheirDomains)
{
    // Read through the capture by the lambdas below, which run inside Check while this variable is
    // still in scope.
    const double pi = 3.141592653589793;
    // Answers are compared with 15 significant digits and trailing zeros dropped: the root of 2,
    // 1.4142135623730951, becomes 1.4142135623731. This also hides the last-bit error of TAN(pi /
    // 4), so it can be expected as 1. A negative base needs a whole exponent, so -2 to the power 3
    // is -8 but -8 to the power 1/3 is a domain error. Bounds are tested exactly, so 1.0000001 is
    // already outside ACOS. EXP(1000) gives inf, while POWER(10, 400) raises a range error.
    Check({
        {"POWER(0, -1)", [] { return Eval<ETPowerFn<int>>({Dbl(0), Int("-1")}, SQL_DOUBLE); },
         "ScalarFnDomainError(POWER)"},
        {"POWER(-8, 1/3)", [] { return Eval<ETPowerFn<double>>({Dbl(-8), Dbl(1.0 / 3)}, SQL_DOUBLE); },
         "ScalarFnDomainError(POWER)"},
        {"POWER(-2, 3)", [] { return Eval<ETPowerFn<int>>({Dbl(-2), Int("3")}, SQL_DOUBLE); }, "-8"},
        {"POWER(2, 0.5)", [] { return Eval<ETPowerFn<double>>({Dbl(2), Dbl(0.5)}, SQL_DOUBLE); }, "1.4142135623731"},
        {"POWER(10, 400)", [] { return Eval<ETPowerFn<int>>({Dbl(10), Int("400")}, SQL_DOUBLE); },
         "ScalarFnRangeError(POWER)"},
        {"POWER(-10, 401)", [] { return Eval<ETPowerFn<int>>({Dbl(-10), Int("401")}, SQL_DOUBLE); }, "-inf"},
        {"POWER(NULL, 2)", [] { return Eval<ETPowerFn<int>>({Null(SQL_DOUBLE), Int("2")}, SQL_DOUBLE); }, "NULL"},
        {"ACOS(1.0000001)", [] { return Eval<ETACosFn>({Dbl(1.0000001)}, SQL_DOUBLE); }, "ScalarFnDomainError(ACOS)"},
        {"ACOS(NaN)", [] { return Eval<ETACosFn>({Dbl(NaN)}, SQL_DOUBLE); }, "nan"},
        {"ACOS(-1)", [] { return Eval<ETACosFn>({Dbl(-1)}, SQL_DOUBLE); }, "3.14159265358979"},
        {"ASIN(-2)", [] { return Eval<ETASinFn>({Dbl(-2)}, SQL_DOUBLE); }, "ScalarFnDomainError(ASIN)"},
        {"ASIN(1)", [] { return Eval<ETASinFn>({Dbl(1)}, SQL_DOUBLE); }, "1.5707963267949"},
        {"ATAN(1)", [] { return Eval<ETATanFn>({Dbl(1)}, SQL_DOUBLE); }, "0.785398163397448"},
        {"ATAN2(0, 0)", [] { return Eval<ETATan2Fn>({Dbl(0), Dbl(0)}, SQL_DOUBLE); }, "ScalarFnDomainError(ATAN2)"},
        {"ATAN2(0, -1)", [] { return Eval<ETATan2Fn>({Dbl(0), Dbl(-1)}, SQL_DOUBLE); }, "3.14159265358979"},
        {"ATAN2(1, 0)", [] { return Eval<ETATan2Fn>({Dbl(1), Dbl(0)}, SQL_DOUBLE); }, "1.5707963267949"},
        {"COS(pi)", [&] { return Eval<ETCosFn>({Dbl(pi)}, SQL_DOUBLE); }, "-1"},
        {"SIN(0)", [] { return Eval<ETSinFn>({Dbl(0)}, SQL_DOUBLE); }, "0"},
        {"TAN(pi / 4)", [&] { return Eval<ETTanFn>({Dbl(pi / 4)}, SQL_DOUBLE); }, "1"},
        {"COT(0)", [] { return Eval<ETCotFn>({Dbl(0)}, SQL_DOUBLE); }, "ScalarFnDomainError(COT)"},
        {"COT(pi / 4)", [&] { return Eval<ETCotFn>({Dbl(pi / 4)}, SQL_DOUBLE); }, "1"},
        {"DEGREES(pi)", [&] { return Eval<ETDegreesFn>({Dbl(pi)}, SQL_DOUBLE); }, "180"},
        {"RADIANS(180)", [] { return Eval<ETRadiansFn>({Dbl(180)}, SQL_DOUBLE); }, "3.14159265358979"},
        {"EXP(1)", [] { return Eval<ETExpFn>({Dbl(1)}, SQL_DOUBLE); }, "2.71828182845905"},
        {"EXP(1000)", [] { return Eval<ETExpFn>({Dbl(1000)}, SQL_DOUBLE); }, "inf"},
        {"LOG(0)", [] { return Eval<ETLogFn>({Dbl(0)}, SQL_DOUBLE); }, "ScalarFnDomainError(LOG)"},
        {"LOG(e)", [] { return Eval<ETLogFn>({Dbl(2.718281828459045)}, SQL_DOUBLE); }, "1"},
        {"LOG10(-1)", [] { return Eval<ETLog10Fn>({Dbl(-1)}, SQL_DOUBLE); }, "ScalarFnDomainError(LOG10)"},
        {"LOG10(1000)", [] { return Eval<ETLog10Fn>({Dbl(1000)}, SQL_DOUBLE); }, "3"},
        {"SQRT(-0.0)", [] { return Eval<ETSqrtFn>({Dbl(-0.0)}, SQL_DOUBLE); }, "-0"},
        {"SQRT(-1)", [] { return Eval<ETSqrtFn>({Dbl(-1)}, SQL_DOUBLE); }, "ScalarFnDomainError(SQRT)"},
        {"SQRT(2)", [] { return Eval<ETSqrtFn>({Dbl(2)}, SQL_DOUBLE); }, "1.4142135623731"},
        {"SQRT(NULL)", [] { return Eval<ETSqrtFn>({Null(SQL_DOUBLE)}, SQL_DOUBLE); }, "NULL"},
    });
    ETPiFn piFn;
    // PI takes no argument, so the node is built and read directly, without the argument lists
    // that Eval works with.
    Support::DataRequest request = MakeRequest(*ScalarFnTest::TypeOf(SQL_DOUBLE));
    piFn.RetrieveData(request);
    // Compares the double itself, not its text, so even a difference in the last bit fails. The
    // cast is valid because the request was made for SQL_DOUBLE.
    EXPECT_EQ(pi, *static_cast<double*>(request.GetSqlData()->GetBuffer()));
}

// RAND without a seed has to give one value for all rows of an execution and another in the next.
// With a seed it gives the same value whenever the seed is the same, whatever else draws from the
// generator.
TEST(ETNumericScalarFnTest, RandDrawsOncePerExecutionAndOncePerSeed)
{
    // Declared first so that it is destroyed last: both nodes are given its executor context,
    // which holds the shared generator.
    ETreeTest::ExecutorContextFixture fixture;
    // Does not open or close the node, so the test decides where an execution begins and ends.
    auto read = [](ETValueExpr& io_node) {
        Support::DataRequest request = MakeRequest(*ScalarFnTest::TypeOf(SQL_DOUBLE));
        io_node.RetrieveData(request);
        return ResultText(request);
    };

    ETRand0Fn rand0(fixture.m_executorContext);
    rand0.Open();
    const std::string first = read(rand0);
    // A second row in the same execution reads the value again and makes no new draw.
    EXPECT_EQ(first, read(rand0));
    const double value = std::stod(first);
    // The range is half open: 0 may occur, 1 may not.
    EXPECT_LE(0.0, value);
    EXPECT_LT(value, 1.0);
    rand0.Close();
    // The new execution must draw again; equal values would mean that the first one had been kept
    // across Close.
    rand0.Open();
    EXPECT_NE(first, read(rand0));

    // RAND(7) is the first draw after seeding with 7, in every row and every execution.
    DSIExtRNG reference(0, 1);
    // A separate generator, seeded the same way, supplies the expected value, so no number tied to
    // the algorithm is written into the test.
    reference.Seed(7);
    const std::string seven = DoubleText(reference.GetNext());
    // The raw pointer stays usable because the argument list, and later rand1, keeps the object
    // alive. The test needs it to change the seed between rows.
    ScriptedOperands::ScriptedValue<int>* seed = new ScriptedOperands::ScriptedValue<int>(7);
    ArgList args({Arg{ScalarFnTest::TypeOf(SQL_INTEGER), SharedPtr<ETValueExpr>(seed)}});
    ETRand1Fn rand1(args.Types(), std::move(args.m_list), fixture.m_executorContext);
    // The second pass shows that the seeded value does not depend on where the first pass left the
    // shared generator.
    for (int execution = 0; execution < 2; ++execution)
    {
        rand1.Open();
        EXPECT_EQ(seven, read(rand1));
        // A draw between rows moves the shared generator; the kept value does not move.
        fixture.m_executorContext.GetRNG().GetNext();
        EXPECT_EQ(seven, read(rand1));
        // A NULL seed gives NULL for its own row alone; the same seed as before then brings back
        // the same value.
        seed->m_value = std::nullopt;
        EXPECT_EQ("NULL", read(rand1));
        // Also leaves the seed at 7 for the next pass, which begins by expecting that value.
        seed->m_value = 7;
        EXPECT_EQ(seven, read(rand1));
        rand1.Close();
    }
}
}  // namespace NumericScalarFnTest
