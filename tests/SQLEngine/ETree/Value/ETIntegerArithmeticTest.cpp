/*
 * Runs the engine's integer arithmetic nodes over scripted operands and compares what they return
 * with answers worked out independently in 128-bit arithmetic. A typed test crosses four binary
 * operators with edge values and NULL for eight C integer types, turning both the expected and the
 * actual result into an Outcome so that values, NULLs and errors compare alike. Separate tests
 * cover negation, the order in which operands are read over successive rows, and nodes whose
 * result comes from a supplied functor. The scripted operands count their retrievals, so the tests
 * also pin down how often a node reads its children.
 */
#include "ArithmeticTestNodes.h"

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETNegateFunctorT.h"
#include "SQLEngine/ETree/Value/ETArithmeticExprT.h"

#include <gtest/gtest.h>

using namespace ScriptedOperands;

namespace
{
    // Left undefined on purpose of lookup: a C type without a specialization below fails to
    // compile instead of running with a wrong SQL type.
    template <typename T>
    struct IntegerType;
#define INTEGER_TYPE(T, sqlType)                               \
    template <>                                                \
    struct IntegerType<T>                                      \
    {                                                          \
        static constexpr talvo_int16 SQL_TYPE = sqlType;       \
    };
    // Signed and unsigned types of one width share an SQL type, so signedness has to be passed to
    // MetadataOf separately.
    INTEGER_TYPE(unsigned char, SQL_TINYINT)
    INTEGER_TYPE(signed char, SQL_TINYINT)
    INTEGER_TYPE(unsigned short, SQL_SMALLINT)
    INTEGER_TYPE(short, SQL_SMALLINT)
    INTEGER_TYPE(unsigned int, SQL_INTEGER)
    INTEGER_TYPE(int, SQL_INTEGER)
    INTEGER_TYPE(unsigned long long, SQL_BIGINT)
    INTEGER_TYPE(long long, SQL_BIGINT)
#undef INTEGER_TYPE

    // The engine's error rows: 22003 for a result outside the type and for negating the
    // minimum, 22012 for a zero divisor.
    const std::string OVERFLOW_ERROR = "ArithmeticOverflowError";
    const std::string DIVISION_BY_ZERO = "DivisionByZero";
    const std::string NEGATE_MIN = "NegateMinSignedIntegerError";

    // What a retrieval gave: a value, NULL, or an engine error.
    struct Outcome
    {
        // At most one of NULL, value and error applies. The value stays 0 for NULL and for errors,
        // which is what lets equality compare all three members.
        bool m_isNull = false;
        // Wide enough for both the lowest long long and the highest unsigned long long, so one
        // Outcome serves every tested type.
        __int128 m_value = 0;
        std::string m_error;

        bool operator==(const Outcome& in_other) const
        {
            return (m_isNull == in_other.m_isNull) && (m_value == in_other.m_value) && (m_error == in_other.m_error);
        }
    };

    std::ostream& operator<<(std::ostream& io_stream, const Outcome& in_outcome)
    {
        if (in_outcome.m_isNull)
        {
            return io_stream << "NULL";
        }
        if (!in_outcome.m_error.empty())
        {
            return io_stream << "error " << in_outcome.m_error;
        }
        // Streams have no __int128 overload, so only the low 64 bits are shown:
        // 18446744073709551615 prints as -1. This affects failure messages only, not the
        // comparison.
        return io_stream << static_cast<long long>(in_outcome.m_value) << " (low word)";
    }

    // T must be the C type that in_resultType stores, because the result buffer is reinterpreted
    // as T without a check. Only SESqlErrorException becomes an Outcome; an unrelated exception
    // leaves this function.
    template <typename T>
    Outcome Retrieve(ETValueExpr& in_node, const Support::SqlTypeMetadata& in_resultType)
    {
        Support::DataRequest result(in_resultType, true);
        Outcome outcome;
        try
        {
            EXPECT_FALSE(in_node.RetrieveData(result));
            outcome.m_isNull = result.GetSqlData()->IsNull();
            if (!outcome.m_isNull)
            {
                // Read only for a non-NULL result, so the value of a NULL row stays 0 and equals
                // the expected Outcome.
                outcome.m_value = *static_cast<T*>(result.GetSqlData()->GetBuffer());
            }
        }
        catch (const SESqlErrorException& e)
        {
            outcome.m_error = e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
        }
        return outcome;
    }

    // SQL's answer, computed exactly: the value when it lies in T, else the overflow error; a
    // zero divisor is the division error, and the quotient truncates toward zero.
    template <typename T>
    Outcome Exact(SEArithmeticExprType in_op, __int128 in_left, __int128 in_right)
    {
        Outcome outcome;
        __int128 exact = 0;
        switch (in_op)
        {
            // Operands of at most 64 bits cannot overflow a 128-bit sum or difference, so the
            // range check below is enough for these two.
            case SE_ARITH_ADDITION: exact = in_left + in_right; break;
            case SE_ARITH_SUBTRACTION: exact = in_left - in_right; break;
            case SE_ARITH_MULTIPLICATION:
                // A product beyond 128 bits lies outside every type.
                if (__builtin_mul_overflow(in_left, in_right, &exact))
                {
                    // The square of 18446744073709551615 is just under 2^128 and so exceeds the
                    // signed 128-bit maximum of 2^127 - 1.
                    outcome.m_error = OVERFLOW_ERROR;
                    return outcome;
                }
                break;
            // Any operator not listed above is computed as a division, so callers must pass only
            // the four binary ones.
            default:
                // Tested before dividing, since a zero divisor is undefined behaviour in C++ as
                // well.
                if (0 == in_right)
                {
                    outcome.m_error = DIVISION_BY_ZERO;
                    return outcome;
                }
                exact = in_left / in_right;
                break;
        }
        // This also catches the one quotient that leaves its type: for signed char, -128 / -1 is
        // 128, above 127, and becomes the overflow error.
        if ((exact < static_cast<__int128>(std::numeric_limits<T>::min())) ||
            (exact > static_cast<__int128>(std::numeric_limits<T>::max())))
        {
            outcome.m_error = OVERFLOW_ERROR;
            return outcome;
        }
        outcome.m_value = exact;
        return outcome;
    }

    template <typename T>
    class ETIntegerArithmeticTest : public ::testing::Test
    {
    };

    using IntegerTypes = ::testing::Types<unsigned char, signed char, unsigned short, short, unsigned int, int,
                                          unsigned long long, long long>;
    TYPED_TEST_SUITE(ETIntegerArithmeticTest, IntegerTypes);

    // Every operator over the type's edges and small values, and NULL on either side.
    TYPED_TEST(ETIntegerArithmeticTest, ResultsFollowExactArithmetic)
    {
        using T = TypeParam;
        Support::AutoPtr<Support::SqlTypeMetadata> type = MetadataOf(IntegerType<T>::SQL_TYPE, std::is_unsigned<T>::value);
        // Widening the limits first keeps the comparisons below signed; an unsigned limit compared
        // with -7 directly would convert the -7.
        const __int128 lowest = std::numeric_limits<T>::min();
        const __int128 highest = std::numeric_limits<T>::max();
        std::vector<std::optional<T>> values = {std::nullopt};
        // For unsigned types the lowest value is 0, so 0 and 1 enter the list twice; that only
        // repeats some pairs.
        for (__int128 v : {lowest, lowest + 1, __int128(-7), __int128(-2), __int128(-1), __int128(0), __int128(1),
                           __int128(2), __int128(7), highest / 2, highest - 1, highest})
        {
            // Without this filter the cast would turn -7 into 249 for unsigned char.
            if ((v >= lowest) && (v <= highest))
            {
                values.push_back(static_cast<T>(v));
            }
        }
        for (SEArithmeticExprType op :
             {SE_ARITH_ADDITION, SE_ARITH_SUBTRACTION, SE_ARITH_MULTIPLICATION, SE_ARITH_DIVISION})
        {
            for (const std::optional<T>& left : values)
            {
                for (const std::optional<T>& right : values)
                {
                    SCOPED_TRACE(::testing::Message()
                                 << "op " << op << " " << (left ? std::to_string(static_cast<long long>(*left)) : "NULL")
                                 << " and " << (right ? std::to_string(static_cast<long long>(*right)) : "NULL"));
                    // The raw pointers stay usable for the counts below while the node keeps the
                    // operands alive.
                    ScriptedValue<T>* leftValue = new ScriptedValue<T>(left);
                    ScriptedValue<T>* rightValue = new ScriptedValue<T>(right);
                    SharedPtr<ETValueExpr> node =
                        MakeArithmetic<T>(op, *type, SharedPtr<ETValueExpr>(leftValue), SharedPtr<ETValueExpr>(rightValue));
                    Outcome expected;
                    // NULL is settled before any arithmetic, so NULL / 0 is expected to be NULL
                    // and not a division error.
                    expected.m_isNull = !left || !right;
                    if (!expected.m_isNull)
                    {
                        expected = Exact<T>(op, *left, *right);
                    }
                    EXPECT_EQ(expected, Retrieve<T>(*node, *type));
                    // One read per operand holds for every outcome, including when the other side
                    // is NULL or the result is an error.
                    EXPECT_EQ(1, leftValue->m_retrievals);
                    EXPECT_EQ(1, rightValue->m_retrievals);
                }
            }
        }
    }

    TEST(ETIntegerArithmeticNodeTest, NegationOfSignedIntegers)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> type = MetadataOf(SQL_TINYINT, false);
        // Eight bits hold no +128, so -128 is the only value that expects an error, while -127
        // still gives 127.
        const struct
        {
            std::optional<signed char> m_value;
            Outcome m_expected;
        } cases[] = {
            {127, {false, -127, ""}},
            {0, {false, 0, ""}},
            {-127, {false, 127, ""}},
            {-128, {false, 0, NEGATE_MIN}},
            {std::nullopt, {true, 0, ""}},
        };
        for (const auto& c : cases)
        {
            ETUnaryArithmeticExprT<ETNegateFunctorT<signed char>> node(
                *type, SharedPtr<ETValueExpr>(new ScriptedValue<signed char>(c.m_value)));
            EXPECT_EQ(c.m_expected, Retrieve<signed char>(node, *type));
        }
        // The same limit at 64 bits, where no wider built-in integer type is at hand to catch the
        // overflow afterwards.
        Support::AutoPtr<Support::SqlTypeMetadata> bigint = MetadataOf(SQL_BIGINT, false);
        ETUnaryArithmeticExprT<ETNegateFunctorT<long long>> lowest(
            *bigint, SharedPtr<ETValueExpr>(new ScriptedValue<long long>(std::numeric_limits<long long>::min())));
        EXPECT_EQ(NEGATE_MIN, Retrieve<long long>(lowest, *bigint).m_error);
        EXPECT_EQ("ETUnaryArithmeticExpr - (unary)", lowest.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        EXPECT_EQ(ET_NT_NEGATE, lowest.GetNodeType());
        EXPECT_EQ(1u, lowest.GetChildCount());
        // The single operand is child 0, so 1 is the first index past the end.
        EXPECT_THROW(lowest.GetChild(1), SEInvalidArgumentException);
    }

    // Both operands are read, left first; the left one's error is the one reported, and a row's
    // NULL does not stay for the next.
    TEST(ETIntegerArithmeticNodeTest, OperandsReadLeftFirstEveryRow)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> type = MetadataOf(SQL_INTEGER, false);
        // A NULL dividend over a zero divisor: the first row must give NULL without raising the
        // division error.
        ScriptedValue<int>* left = new ScriptedValue<int>(std::nullopt);
        ScriptedValue<int>* right = new ScriptedValue<int>(0);
        SharedPtr<ETValueExpr> node =
            MakeArithmetic<int>(SE_ARITH_DIVISION, *type, SharedPtr<ETValueExpr>(left), SharedPtr<ETValueExpr>(right));
        EXPECT_TRUE(Retrieve<int>(*node, *type).m_isNull);
        // The node is reused with new operand values; 6 / 3 must give 2, with nothing left over
        // from the NULL row.
        left->m_value = 6;
        right->m_value = 3;
        EXPECT_EQ(2, Retrieve<int>(*node, *type).m_value);
        left->m_throw = true;
        right->m_throw = true;
        Support::DataRequest result(*type, true);
        try
        {
            node->RetrieveData(result);
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error&)
        {
            // Two rows were read before. The third read of left throws, so its count reaches 3
            // while right is not touched and stays at 2.
            EXPECT_EQ(3, left->m_retrievals);
            EXPECT_EQ(2, right->m_retrievals);
        }
        EXPECT_EQ("ETBinaryArithmeticExpr \\", node->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        EXPECT_EQ(ET_NT_DIVIDE, node->GetNodeType());
        EXPECT_THROW(node->GetChild(2), SEInvalidArgumentException);
    }
}

namespace
{
    // A data store's arithmetic: the sum of the two integers plus 1000.
    class StoreSum : public DSIExtBinaryValueFunctor
    {
    public:
        // The offset of 1000 makes the result unlike any built-in operator's: for 2 and 3 those
        // give 5, -1, 6 and 0. Both buffers are read without a NULL test, so the operands must
        // hold values.
        bool Evaluate(Support::DataRequest& io_request) override
        {
            *static_cast<int*>(io_request.GetSqlData()->GetBuffer()) =
                *static_cast<int*>(m_leftData->GetSqlData()->GetBuffer()) +
                *static_cast<int*>(m_rightData->GetSqlData()->GetBuffer()) + 1000;
            return false;
        }
    };

    TEST(ETIntegerArithmeticNodeTest, OperatorsNameTheirNodesAndTheStoresArithmeticServes)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> type = MetadataOf(SQL_INTEGER, false);
        const struct
        {
            SEArithmeticExprType m_op;
            ETNodeType m_nodeType;
            const char* m_log;
        } cases[] = {
            {SE_ARITH_ADDITION, ET_NT_ADD, "ETBinaryArithmeticExpr +"},
            {SE_ARITH_SUBTRACTION, ET_NT_SUBTRACT, "ETBinaryArithmeticExpr -"},
            {SE_ARITH_MULTIPLICATION, ET_NT_MULTIPLY, "ETBinaryArithmeticExpr *"},
            {SE_ARITH_DIVISION, ET_NT_DIVIDE, "ETBinaryArithmeticExpr \\"},
        };
        for (const auto& c : cases)
        {
            ETBinaryArithmeticExpr node(c.m_op, *type, SharedPtr<ETValueExpr>(new ScriptedValue<int>(2)), *type,
                                        SharedPtr<ETValueExpr>(new ScriptedValue<int>(3)),
                                        Support::AutoPtr<DSIExtBinaryValueFunctor>(new StoreSum()));
            EXPECT_EQ(c.m_nodeType, node.GetNodeType());
            EXPECT_EQ(c.m_log, node.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
            // 2 + 3 + 1000 is expected under all four operators: the operator decides the node's
            // type and log name, the functor alone decides the value.
            EXPECT_EQ(1005, Retrieve<int>(node, *type).m_value);
        }
        // Construction accepts the unary operator; the errors appear only when the node is asked
        // for its type or its log text.
        ETBinaryArithmeticExpr negation(SE_ARITH_NEGATION, *type, SharedPtr<ETValueExpr>(new ScriptedValue<int>(2)),
                                        *type, SharedPtr<ETValueExpr>(new ScriptedValue<int>(3)),
                                        Support::AutoPtr<DSIExtBinaryValueFunctor>());
        EXPECT_THROW(negation.GetNodeType(), SEInvalidArgumentException);
        EXPECT_THROW(negation.GetLogString(), SEInvalidArgumentException);
        Support::DataRequest result(*type, true);
        // No functor was supplied, and retrieval must end in an exception instead of a result.
        EXPECT_THROW(negation.RetrieveData(result), std::runtime_error);
    }
}
