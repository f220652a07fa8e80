/*
 * Checks the arithmetic nodes over double, float and exact numeric operands. MakeNumeric builds a
 * node from two scripted operands; Outcome evaluates it and turns a value, a NULL or an SQL error
 * into one string, so that a table row can state each of the three as plain text. The tests
 * compare that string whole where its text is fixed, and by prefix or substring where part of it
 * depends on formatting. The same metadata object goes to the node and to the request that
 * receives its result, so the two agree on type, precision and scale.
 */
#include "ArithmeticTestNodes.h"

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETNegateFunctorT.h"
#include "SQLEngine/ETree/Value/ETArithmeticExprT.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace ScriptedOperands;

namespace
{
    // An empty optional makes a NULL operand. Callers that pass plain values must name T, because
    // std::optional<T> cannot be deduced from a double or a float.
    template <typename T>
    SharedPtr<ETValueExpr> MakeNumeric(SEArithmeticExprType in_op, const Support::SqlTypeMetadata& in_type,
                                       std::optional<T> in_left, std::optional<T> in_right)
    {
        return MakeArithmetic<T>(in_op, in_type, SharedPtr<ETValueExpr>(new ScriptedValue<T>(in_left)),
                                 SharedPtr<ETValueExpr>(new ScriptedValue<T>(in_right)));
    }

    // The result's text ("NULL", the value, or the error key and its parameters).
    template <typename T>
    std::string Outcome(ETValueExpr& in_node, const Support::SqlTypeMetadata& in_resultType)
    {
        Support::DataRequest result(in_resultType, true);
        try
        {
            in_node.RetrieveData(result);
        }
        catch (const SESqlErrorException& e)
        {
            // The key comes first, then each parameter after a space, as in
            // "ArithmeticOverflowError 5 2 6"; an error without parameters is the key alone, as in
            // "DivisionByZero". An exception of another type is not caught here and fails the
            // test.
            std::string text = e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
            for (const auto& parameter : e.GetMessageParams())
            {
                text += " " + parameter.GetText().GetAsAnsiString(Support::ENC_UTF8);
            }
            return text;
        }
        if (result.GetSqlData()->IsNull())
        {
            return "NULL";
        }
        // The cast relies on T being the C type behind in_resultType: double for SQL_DOUBLE, float
        // for SQL_REAL, TDWExactNumericType for the exact types. A mismatch would not be noticed
        // here.
        const T& value = *static_cast<T*>(result.GetSqlData()->GetBuffer());
        if constexpr (std::is_same<T, Support::TDWExactNumericType>::value)
        {
            return value.ToString(true);
        }
        else
        {
            char text[64];
            // Seventeen significant digits tell any two doubles apart, while %g drops trailing
            // zeros, so 3.0 prints as "3". A float widens to double without loss. The longest text
            // is about 24 characters, well inside the buffer.
            std::snprintf(text, sizeof(text), "%.17g", static_cast<double>(value));
            return text;
        }
    }

    const double INF = HUGE_VAL;
    const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

    struct FloatingCase
    {
        SEArithmeticExprType m_op;
        std::optional<double> m_left;
        std::optional<double> m_right;
        // Null stands for a range error; otherwise this is the whole outcome text, with the sign
        // of a NaN ignored.
        const char* m_expected;
    };

    // Only a zero divisor is refused; finite operands with a result that is not finite raise,
    // NaN and infinite operands carry through.
    const FloatingCase DOUBLE_CASES[] = {
        {SE_ARITH_MULTIPLICATION, 1.5, 2.0, "3"},
        {SE_ARITH_DIVISION, 1.0, 1e-17, "1e+17"},
        {SE_ARITH_DIVISION, 1.0, 0.0, "DivisionByZero"},
        {SE_ARITH_DIVISION, 1.0, -0.0, "DivisionByZero"},
        {SE_ARITH_DIVISION, 0.0, 0.0, "DivisionByZero"},
        {SE_ARITH_DIVISION, std::nullopt, 0.0, "NULL"},
        {SE_ARITH_ADDITION, 1.0, std::nullopt, "NULL"},
        {SE_ARITH_ADDITION, DBL_MAX, 0.0, "1.7976931348623157e+308"},
        {SE_ARITH_MULTIPLICATION, 1e300, 1e10, nullptr},
        {SE_ARITH_DIVISION, 1.0, 1e-320, nullptr},
        {SE_ARITH_SUBTRACTION, -DBL_MAX, DBL_MAX, nullptr},
        {SE_ARITH_ADDITION, NOT_A_NUMBER, 1.0, "nan"},
        {SE_ARITH_DIVISION, 1.0, NOT_A_NUMBER, "nan"},
        {SE_ARITH_SUBTRACTION, INF, INF, "-nan"},
        {SE_ARITH_ADDITION, INF, 1.0, "inf"},
        {SE_ARITH_DIVISION, 1.0, INF, "0"},
    };

    TEST(ETNumericArithmeticTest, DoubleResults)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> type = MetadataOf(SQL_DOUBLE, false);
        for (const FloatingCase& c : DOUBLE_CASES)
        {
            // A NULL operand shows as -1 in the trace only; the node still gets the empty
            // optional.
            SCOPED_TRACE(::testing::Message() << c.m_op << " " << c.m_left.value_or(-1) << " " << c.m_right.value_or(-1));
            SharedPtr<ETValueExpr> node = MakeNumeric<double>(c.m_op, *type, c.m_left, c.m_right);
            const std::string outcome = Outcome<double>(*node, *type);
            // This test must come first, since comparing a std::string with a null pointer is
            // undefined. Only the key is compared, as the parameters hold formatted numbers. The
            // row 1.0 / 1e-320 ends here: the divisor is subnormal but not zero, and the quotient
            // 1e320 lies beyond DBL_MAX, about 1.8e308.
            if (nullptr == c.m_expected)
            {
                EXPECT_EQ(0u, outcome.find("RangeOverflowError ")) << outcome;
            }
            else if (std::string("nan") == c.m_expected || std::string("-nan") == c.m_expected)
            {
                // The sign of a NaN varies between platforms, as for INF - INF, and "nan" is also
                // found within "-nan", so either sign passes.
                EXPECT_NE(std::string::npos, outcome.find("nan")) << outcome;
            }
            else
            {
                EXPECT_EQ(c.m_expected, outcome);
            }
        }
    }

    TEST(ETNumericArithmeticTest, RangeErrorNamesResultAndOperation)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> type = MetadataOf(SQL_DOUBLE, false);
        SharedPtr<ETValueExpr> node = MakeNumeric<double>(SE_ARITH_MULTIPLICATION, *type, 1.5e308, 2.0);
        const std::string outcome = Outcome<double>(*node, *type);
        // 1.5e308 * 2 overflows to infinity, which is the first parameter; the operation follows
        // in parentheses. The next check covers only its operator and right operand, leaving the
        // left operand's long text open.
        EXPECT_EQ(0u, outcome.find("RangeOverflowError INFINITY (")) << outcome;
        EXPECT_NE(std::string::npos, outcome.find(" * 2.000000)")) << outcome;
    }

    // REAL gets the same checks, with a zero divisor alone refused.
    TEST(ETNumericArithmeticTest, RealResults)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> type = MetadataOf(SQL_REAL, false);
        EXPECT_EQ("0", Outcome<float>(*MakeNumeric<float>(SE_ARITH_SUBTRACTION, *type, 0.5f, 0.5f), *type));
        // 1e-10f is not exactly 1e-10, but floats near 1e10 lie 1024 apart and 1e10 is one of
        // them, so the quotient rounds to it and prints without an exponent.
        EXPECT_EQ("10000000000", Outcome<float>(*MakeNumeric<float>(SE_ARITH_DIVISION, *type, 1.0f, 1e-10f), *type));
        EXPECT_EQ("DivisionByZero", Outcome<float>(*MakeNumeric<float>(SE_ARITH_DIVISION, *type, 1.0f, 0.0f), *type));
        // About 6.8e38 would fit in a double, so this passes only if the result is checked against
        // the range of float.
        EXPECT_EQ(0u, Outcome<float>(*MakeNumeric<float>(SE_ARITH_MULTIPLICATION, *type, FLT_MAX, 2.0f), *type)
                          .find("RangeOverflowError "));
        EXPECT_EQ("inf", Outcome<float>(*MakeNumeric<float>(SE_ARITH_ADDITION, *type, HUGE_VALF, 1.0f), *type));
    }

    // Sets precision and scale on otherwise default metadata. With 5 and 2, as used below, the
    // largest magnitude is 999.99.
    Support::AutoPtr<Support::SqlTypeMetadata> ExactType(talvo_int16 in_sqlType, talvo_int16 in_precision,
                                                         talvo_int16 in_scale)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> type = MetadataOf(in_sqlType, false);
        type->SetPrecision(in_precision);
        type->SetScale(in_scale);
        return type;
    }

    Support::TDWExactNumericType Exact(const char* in_text)
    {
        return Support::TDWExactNumericType(in_text, std::strlen(in_text), true);
    }

    // The result rounds half away from zero to the asked scale, a quotient truncates; NUMERIC
    // checks the precision, DECIMAL does not.
    TEST(ETNumericArithmeticTest, ExactResults)
    {
        // 999.99 + 0.01 is 1000.00, six digits where the type has five, so NUMERIC raises and
        // DECIMAL returns it. 1.005 must become 1.01; held as a double it would lie just below the
        // half and round to 1.00. 2 / 3 tells truncation from rounding, 0.66 against 0.67.
        const struct
        {
            talvo_int16 m_sqlType;
            SEArithmeticExprType m_op;
            const char* m_left;
            const char* m_right;
            const char* m_expected;
        } cases[] = {
            {SQL_NUMERIC, SE_ARITH_ADDITION, "999.99", "0.01", "ArithmeticOverflowError 5 2 6"},
            {SQL_DECIMAL, SE_ARITH_ADDITION, "999.99", "0.01", "1000.00"},
            {SQL_NUMERIC, SE_ARITH_MULTIPLICATION, "1.005", "1", "1.01"},
            {SQL_NUMERIC, SE_ARITH_MULTIPLICATION, "-1.005", "1", "-1.01"},
            {SQL_NUMERIC, SE_ARITH_SUBTRACTION, "0.01", "0.02", "-0.01"},
            {SQL_NUMERIC, SE_ARITH_DIVISION, "2", "3", "0.66"},
            {SQL_NUMERIC, SE_ARITH_DIVISION, "-2", "3", "-0.66"},
            {SQL_NUMERIC, SE_ARITH_DIVISION, "1", "0.00", "DivisionByZero"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.m_left << " op " << c.m_op << " " << c.m_right);
            Support::AutoPtr<Support::SqlTypeMetadata> type = ExactType(c.m_sqlType, 5, 2);
            SharedPtr<ETValueExpr> node =
                MakeNumeric<Support::TDWExactNumericType>(c.m_op, *type, Exact(c.m_left), Exact(c.m_right));
            EXPECT_EQ(c.m_expected, Outcome<Support::TDWExactNumericType>(*node, *type));
        }
        Support::AutoPtr<Support::SqlTypeMetadata> type = ExactType(SQL_NUMERIC, 5, 2);
        // A NULL dividend wins over a zero divisor, as in the double table.
        SharedPtr<ETValueExpr> nullDivisor =
            MakeNumeric<Support::TDWExactNumericType>(SE_ARITH_DIVISION, *type, std::nullopt, Exact("0"));
        EXPECT_EQ("NULL", Outcome<Support::TDWExactNumericType>(*nullDivisor, *type));
    }

    TEST(ETNumericArithmeticTest, NegationOfFloatingAndExactValues)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> doubleType = MetadataOf(SQL_DOUBLE, false);
        ETUnaryArithmeticExprT<ETNegateFunctorT<double>> negateZero(
            *doubleType, SharedPtr<ETValueExpr>(new ScriptedValue<double>(0.0)));
        Support::DataRequest result(*doubleType, true);
        negateZero.RetrieveData(result);
        // -0.0 compares equal to 0.0, so the sign bit is read instead. A negation computed as 0.0
        // - x would give +0.0 and fail here.
        EXPECT_TRUE(std::signbit(*static_cast<double*>(result.GetSqlData()->GetBuffer())));
        Support::AutoPtr<Support::SqlTypeMetadata> exactType = ExactType(SQL_NUMERIC, 5, 2);
        ETUnaryArithmeticExprT<ETNegateFunctorT<Support::TDWExactNumericType>> negateExact(
            *exactType, SharedPtr<ETValueExpr>(new ScriptedValue<Support::TDWExactNumericType>(Exact("1.25"))));
        EXPECT_EQ("-1.25", Outcome<Support::TDWExactNumericType>(negateExact, *exactType));
        // The second retrieval must give the same text: a node that negated a kept value in place
        // would return 1.25 this time.
        EXPECT_EQ("-1.25", Outcome<Support::TDWExactNumericType>(negateExact, *exactType));
    }
}
