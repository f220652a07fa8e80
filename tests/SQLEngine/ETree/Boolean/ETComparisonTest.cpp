/*
 * Checks the comparison node and its functors for each value type, without going through the
 * factory. Sample gives a type's SQL type and a list of its values in ascending order, Evaluation
 * builds one node over two scripted operands, and the typed test works out the expected answer
 * from the operands' positions in that list. Floating-point values that have no place in such an
 * order, such as NaN, have a table of their own. Further tests bind functors straight to data
 * buffers, and check the node's children, opening and closing, reuse after a NULL or an exception,
 * release of operands, and a data store's functor in place of the built-in one.
 */
#include "../ScriptedOperands.h"


#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETEQFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETGEFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETGTFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETLEFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETLTFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETNEFunctorT.h"
#include "SQLEngine/ETree/Boolean/ETComparisonT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

using namespace ScriptedOperands;

namespace
{
    using Support::talvo_wstring;

    // The SQL type each value type is compared as, and values of it in ascending SQL order.
    template <typename T>
    struct Sample;

// Also used for double and float. The values must be strictly ascending with no two equal, because
// the typed test takes the expected answer from the positions: equal values at positions 1 and 2
// would be expected to satisfy LT.
#define INTEGER_SAMPLE(T, sqlType, isUnsigned, ...)                                                       \
    template <>                                                                                      \
    struct Sample<T>                                                                                 \
    {                                                                                                \
        static constexpr talvo_int16 SQL_TYPE = sqlType;                                             \
        static constexpr bool IS_UNSIGNED = isUnsigned;                                              \
        static std::vector<T> Ascending() { return {__VA_ARGS__}; }                                  \
    };

    // Each unsigned list crosses the point where the sign bit sets in: 127 comes before 128, but
    // read as signed char 128 is -128 and would come first. The double list holds close
    // neighbours, such as 1 - 2^-52 and 1, or 1e20 and 1e20 + 16384, the very next double, which
    // any tolerance would merge. Negative zero is left out because it equals 0.0, and NaN because
    // it has no position.
    INTEGER_SAMPLE(unsigned char, SQL_TINYINT, true, 0, 1, 127, 128, 255)
    INTEGER_SAMPLE(signed char, SQL_TINYINT, false, -128, -1, 0, 1, 127)
    INTEGER_SAMPLE(unsigned short, SQL_SMALLINT, true, 0, 1, 32767, 32768, 65535)
    INTEGER_SAMPLE(short, SQL_SMALLINT, false, -32768, -1, 0, 1, 32767)
    INTEGER_SAMPLE(unsigned int, SQL_INTEGER, true, 0u, 1u, 2147483647u, 2147483648u, 4294967295u)
    INTEGER_SAMPLE(int, SQL_INTEGER, false, std::numeric_limits<int>::min(), -1, 0, 1, std::numeric_limits<int>::max())
    INTEGER_SAMPLE(unsigned long long, SQL_BIGINT, true, 0ull, 1ull, 9223372036854775807ull, 9223372036854775808ull,
                   18446744073709551615ull)
    INTEGER_SAMPLE(long long, SQL_BIGINT, false, std::numeric_limits<long long>::min(), -1ll, 0ll, 1ll,
                   std::numeric_limits<long long>::max())
    INTEGER_SAMPLE(double, SQL_DOUBLE, false, -HUGE_VAL, -DBL_MAX, -1.0, -std::numeric_limits<double>::denorm_min(),
                   0.0, 1e-300, 1.0 - std::ldexp(1.0, -52), 1.0, 1e20, 1e20 + 16384.0, DBL_MAX, HUGE_VAL)
    INTEGER_SAMPLE(float, SQL_REAL, false, -HUGE_VALF, -FLT_MAX, -1.0f, 0.0f, 1e-30f, 1.0f - std::ldexp(1.0f, -23),
                   1.0f, FLT_MAX, HUGE_VALF)
#undef INTEGER_SAMPLE

    template <typename T>
    struct TextSample
    {
        // The texts and the parser come from the Sample specialization that derives from this
        // struct. That works because the body is instantiated only when called, after the
        // specialization is complete.
        static std::vector<T> Ascending()
        {
            std::vector<T> values;
            for (const wchar_t* text : Sample<T>::TEXTS)
            {
                values.push_back(Sample<T>::Parse(talvo_wstring(text)));
            }
            return values;
        }
    };

// The parse argument is an expression that is pasted into Parse, so it must refer to the text by
// the parameter's name, in_text.
#define TEXT_SAMPLE(T, sqlType, parse, ...)                                                          \
    template <>                                                                                      \
    struct Sample<Support::T> : TextSample<Support::T>                                               \
    {                                                                                                \
        static constexpr talvo_int16 SQL_TYPE = sqlType;                                             \
        static constexpr bool IS_UNSIGNED = false;                                                   \
        static constexpr const wchar_t* TEXTS[] = {__VA_ARGS__};                                     \
        static Support::T Parse(const talvo_wstring& in_text) { return parse; }                      \
    };

    // Texts stand in ascending SQL order, and many neighbours differ in one field only, so each
    // field has to count: 2000-01-01, 2000-02-01, 2000-02-02 differ by month, then by day. An
    // interval's sign covers the whole value even when its first field is 0: "-0 23" is minus 23
    // hours, above "-1 00" at minus 24 and below "0 00". Likewise "-1-11" is minus 23 months and
    // follows "-2-0". In the GUIDs each group outranks those to its right. The largest decimal
    // does not fit in 64 bits.
    TEXT_SAMPLE(TDWExactNumericType, SQL_DECIMAL, Support::TDWExactNumericType(in_text, true), L"-100", L"-0.5",
                L"0", L"0.001", L"0.5", L"1.0", L"99999999999999999999.99")
    TEXT_SAMPLE(TDWDate, SQL_TYPE_DATE, Support::TDWDate(in_text, true), L"0001-01-01", L"1999-12-31",
                L"2000-01-01", L"2000-02-01", L"2000-02-02", L"9999-12-31")
    TEXT_SAMPLE(TDWTime, SQL_TYPE_TIME, Support::TDWTime(in_text, true), L"00:00:00", L"00:00:00.000000001",
                L"00:00:01", L"00:01:00", L"23:59:59.999999999")
    TEXT_SAMPLE(TDWTimestamp, SQL_TYPE_TIMESTAMP, Support::TDWTimestamp(in_text, true), L"0001-01-01 00:00:00",
                L"1999-12-31 23:59:59.999999999", L"2000-01-01 00:00:00", L"2000-01-01 00:00:00.000000001",
                L"2000-01-01 00:00:01", L"9999-12-31 23:59:59")
    TEXT_SAMPLE(TDWSingleFieldInterval, SQL_INTERVAL_DAY, Support::TDWSingleFieldInterval(in_text, 9, true),
                L"-999999999", L"-1", L"0", L"1", L"999999999")
    TEXT_SAMPLE(TDWYearMonthInterval, SQL_INTERVAL_YEAR_TO_MONTH, Support::TDWYearMonthInterval(in_text, 9, true),
                L"-2-0", L"-1-11", L"0-0", L"0-1", L"1-0", L"1-11")
    TEXT_SAMPLE(TDWDayHourInterval, SQL_INTERVAL_DAY_TO_HOUR, Support::TDWDayHourInterval(in_text, 9, true),
                L"-1 00", L"-0 23", L"0 00", L"0 01", L"1 00")
    TEXT_SAMPLE(TDWDayMinuteInterval, SQL_INTERVAL_DAY_TO_MINUTE, Support::TDWDayMinuteInterval(in_text, 9, true),
                L"-1 00:00", L"-0 00:01", L"0 00:00", L"0 00:59", L"0 01:00", L"1 00:00")
    TEXT_SAMPLE(TDWDaySecondInterval, SQL_INTERVAL_DAY_TO_SECOND, Support::TDWDaySecondInterval(in_text, 9, 9, true),
                L"-1 00:00:00", L"-0 00:00:01", L"0 00:00:00", L"0 00:00:00.5", L"0 00:00:01", L"1 00:00:00")
    TEXT_SAMPLE(TDWHourMinuteInterval, SQL_INTERVAL_HOUR_TO_MINUTE, Support::TDWHourMinuteInterval(in_text, 9, true),
                L"-1:00", L"-0:01", L"0:00", L"0:59", L"1:00")
    TEXT_SAMPLE(TDWHourSecondInterval, SQL_INTERVAL_HOUR_TO_SECOND, Support::TDWHourSecondInterval(in_text, 9, 9, true),
                L"-1:00:00", L"-0:00:00.5", L"0:00:00", L"0:00:00.5", L"0:59:59", L"1:00:00")
    TEXT_SAMPLE(TDWMinuteSecondInterval, SQL_INTERVAL_MINUTE_TO_SECOND,
                Support::TDWMinuteSecondInterval(in_text, 9, 9, true), L"-1:00", L"-0:01", L"0:00", L"0:00.5",
                L"0:59", L"1:00")
    TEXT_SAMPLE(TDWSecondInterval, SQL_INTERVAL_SECOND, Support::TDWSecondInterval(in_text, 9, 9, true), L"-10",
                L"-0.5", L"0", L"0.000000001", L"1", L"999999999")
    TEXT_SAMPLE(TDWGuid, SQL_GUID, Support::TDWGuid(in_text, true), L"00000000-0000-0000-0000-000000000000",
                L"00000000-0000-0000-0000-000000000001", L"00000000-0000-0000-0100-000000000000",
                L"00000000-0000-0001-0000-000000000000", L"00000000-0001-0000-0000-000000000000",
                L"00000001-0000-0000-0000-000000000000", L"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF")
#undef TEXT_SAMPLE

    enum class Op
    {
        // The order must match SEComparisonType, because MakeComparison casts one to the other,
        // and it also serves as the index into the tables of expected answers and names below.
        EQ,
        NE,
        GT,
        GE,
        LT,
        LE
    };
    constexpr Op ALL_OPS[] = {Op::EQ, Op::NE, Op::GT, Op::GE, Op::LT, Op::LE};

    // What SQL says of two ordered positions.
    bool Holds(Op in_op, int in_cmp)
    {
        // in_cmp is negative, zero or positive as the left value comes before, with or after the
        // right one; only its sign matters.
        switch (in_op)
        {
            case Op::EQ: return 0 == in_cmp;
            case Op::NE: return 0 != in_cmp;
            case Op::GT: return in_cmp > 0;
            case Op::GE: return in_cmp >= 0;
            case Op::LT: return in_cmp < 0;
            case Op::LE: return in_cmp <= 0;
        }
        // Reached only by a value outside the enumeration, since each operator returns above.
        return false;
    }

    template <typename FunctorT>
    Support::AutoPtr<ETComparison> MakeNode(SEComparisonType in_type, const Support::SqlTypeMetadata& in_metadata,
                                            SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right)
    {
        // The operator is given twice, as in_type and inside FunctorT. Nothing here ties the two
        // together, so the caller must keep them in step.
        return Support::AutoPtr<ETComparison>(new ETComparisonT<FunctorT>(in_type, in_metadata, in_left, in_right));
    }

    template <typename T>
    Support::AutoPtr<ETComparison> MakeComparison(Op in_op, const Support::SqlTypeMetadata& in_metadata,
                                                  SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right)
    {
        // The cast relies on both enumerations having the same numbering.
        const SEComparisonType type = static_cast<SEComparisonType>(in_op);
        switch (in_op)
        {
            case Op::EQ: return MakeNode<ETEQFunctorT<T>>(type, in_metadata, in_left, in_right);
            case Op::NE: return MakeNode<ETNEFunctorT<T>>(type, in_metadata, in_left, in_right);
            case Op::GT: return MakeNode<ETGTFunctorT<T>>(type, in_metadata, in_left, in_right);
            case Op::GE: return MakeNode<ETGEFunctorT<T>>(type, in_metadata, in_left, in_right);
            case Op::LT: return MakeNode<ETLTFunctorT<T>>(type, in_metadata, in_left, in_right);
            case Op::LE: return MakeNode<ETLEFunctorT<T>>(type, in_metadata, in_left, in_right);
        }
        // An empty pointer for a value that is no operator; callers use the result unchecked, so
        // they must pass only members of Op.
        return Support::AutoPtr<ETComparison>();
    }

    // One node over a left and a right value, evaluated once.
    template <typename T>
    struct Evaluation
    {
        Evaluation(Op in_op, std::optional<T> in_left, std::optional<T> in_right)
            : m_metadata(MetadataOf(Sample<T>::SQL_TYPE, Sample<T>::IS_UNSIGNED)),
              m_left(new ScriptedValue<T>(in_left)),
              m_right(new ScriptedValue<T>(in_right)),
              m_node(MakeComparison<T>(in_op, *m_metadata, SharedPtr<ETValueExpr>(m_left),
                                       SharedPtr<ETValueExpr>(m_right)))
        {
        }

        // Members are initialized in the order of these declarations, whatever the initializer
        // list says. The node's initializer uses the other three, so m_node must stay last.
        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
        // Plain pointers for reading counters and changing values between evaluations. The
        // operands are owned by the shares given to the node, so both pointers are good only while
        // m_node lives.
        ScriptedValue<T>* m_left;
        ScriptedValue<T>* m_right;
        Support::AutoPtr<ETComparison> m_node;
    };

    // An empty fixture; the typed tests need only its type parameter. A type added to the list
    // below also needs a Sample, or the test does not compile.
    template <typename T>
    class ETComparisonTypedTest : public ::testing::Test
    {
    };

    using ValueTypes =
        ::testing::Types<unsigned char, signed char, unsigned short, short, unsigned int, int, unsigned long long,
                         long long, double, float, Support::TDWExactNumericType, Support::TDWDate, Support::TDWTime,
                         Support::TDWTimestamp, Support::TDWSingleFieldInterval, Support::TDWDayHourInterval,
                         Support::TDWDayMinuteInterval, Support::TDWDaySecondInterval,
                         Support::TDWHourMinuteInterval, Support::TDWHourSecondInterval,
                         Support::TDWMinuteSecondInterval, Support::TDWSecondInterval,
                         Support::TDWYearMonthInterval, Support::TDWGuid>;
    TYPED_TEST_SUITE(ETComparisonTypedTest, ValueTypes);

    // Every operator over every pair of the ascending samples and NULL on either side: the
    // answer follows from the two positions alone, UNKNOWN when a side is NULL, and the right
    // operand is read only after a present left value.
    TYPED_TEST(ETComparisonTypedTest, ThreeValuedAnswerOverEveryPair)
    {
        using T = TypeParam;
        std::vector<std::optional<T>> values;
        for (const T& value : Sample<T>::Ascending())
        {
            values.emplace_back(value);
        }
        // NULL goes last, at a position of its own, so the others keep their indexes as ranks. For
        // unsigned char this makes 6 entries, hence 36 pairs for each operator.
        values.emplace_back(std::nullopt);
        const size_t nullAt = values.size() - 1;
        for (Op op : ALL_OPS)
        {
            for (size_t i = 0; i < values.size(); ++i)
            {
                for (size_t j = 0; j < values.size(); ++j)
                {
                    SCOPED_TRACE(::testing::Message() << "op " << static_cast<int>(op) << " left " << i << " right " << j);
                    // A new node and new operands for each combination, so the retrieval counts
                    // below belong to a single evaluation.
                    Evaluation<T> evaluation(op, values[i], values[j]);
                    ETBoolean expected = ET_UNKNOWN;
                    if ((nullAt != i) && (nullAt != j))
                    {
                        // The positions stand in for the values. For unsigned char, i = 1 and j =
                        // 3 are 1 and 128, which gives -1, so NE, LT and LE are TRUE and the
                        // others FALSE.
                        expected = Holds(op, (i < j) ? -1 : ((i > j) ? 1 : 0)) ? ET_TRUE : ET_FALSE;
                    }
                    EXPECT_EQ(expected, evaluation.m_node->Evaluate());
                    // The left value is read once even when the right is NULL, as the node cannot
                    // know that before reading the right one.
                    EXPECT_EQ(1, evaluation.m_left->m_retrievals);
                    EXPECT_EQ((nullAt == i) ? 0 : 1, evaluation.m_right->m_retrievals);
                }
            }
        }
    }

    struct FloatingCase
    {
        const char* m_name;
        double m_left;
        double m_right;
        // Expected answers in the order of Op. They are written out singly because they do not
        // follow from each other: for two NaNs EQ is TRUE while GE and LE are FALSE, so GE is not
        // simply GT or EQ.
        bool m_eq, m_ne, m_gt, m_ge, m_lt, m_le;
    };

    // Must stand before the table that uses it, as objects in one source file are initialized in
    // the order of their definitions.
    const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

    // = is IEEE equality or two NaNs, <> its negation, and the ordered operators IEEE's: no
    // tolerance anywhere, so = agrees with hashing and with either order of the operands.
    const FloatingCase FLOATING_CASES[] = {
        // name                        left               right             EQ     NE     GT     GE     LT     LE
        {"0.1+0.2 vs 0.3", 0.1 + 0.2, 0.3, false, true, true, true, false, false},
        {"1-2^-52 vs 1", 1.0 - std::ldexp(1.0, -52), 1.0, false, true, false, false, true, true},
        {"1 vs 1-2^-52", 1.0, 1.0 - std::ldexp(1.0, -52), false, true, true, true, false, false},
        {"1e20 vs next", 1e20, 1e20 + 16384.0, false, true, false, false, true, true},
        {"1e-300 vs 0", 1e-300, 0.0, false, true, true, true, false, false},
        {"0 vs 1e-300", 0.0, 1e-300, false, true, false, false, true, true},
        {"+0 vs -0", 0.0, -0.0, true, false, false, true, false, true},
        {"NaN vs NaN", NOT_A_NUMBER, NOT_A_NUMBER, true, false, false, false, false, false},
        {"NaN vs -NaN", NOT_A_NUMBER, -NOT_A_NUMBER, true, false, false, false, false, false},
        {"NaN vs 1", NOT_A_NUMBER, 1.0, false, true, false, false, false, false},
        {"1 vs NaN", 1.0, NOT_A_NUMBER, false, true, false, false, false, false},
        {"+inf vs +inf", HUGE_VAL, HUGE_VAL, true, false, false, true, false, true},
        {"+inf vs max", HUGE_VAL, DBL_MAX, false, true, true, true, false, false},
        {"+inf vs -inf", HUGE_VAL, -HUGE_VAL, false, true, true, true, false, false},
        {"max vs -max", DBL_MAX, -DBL_MAX, false, true, true, true, false, false},
    };

    template <typename T>
    void CheckFloatingCases()
    {
        for (const FloatingCase& c : FLOATING_CASES)
        {
            SCOPED_TRACE(c.m_name);
            // Copied into an array so that an operator's number picks its answer.
            const bool expected[] = {c.m_eq, c.m_ne, c.m_gt, c.m_ge, c.m_lt, c.m_le};
            for (Op op : ALL_OPS)
            {
                SCOPED_TRACE(static_cast<int>(op));
                // Cases that single precision cannot tell apart are left to the double table.
                if ((sizeof(T) < sizeof(double)) && (static_cast<T>(c.m_left) == static_cast<T>(c.m_right)) &&
                    (c.m_left != c.m_right))
                {
                    // As floats, 0.1 + 0.2 and 0.3 are the same number and 1e-300 is 0, so the
                    // table's answers would not hold. The row for +0 and -0 stays in, since its
                    // doubles are equal as well, and so do the NaN rows, since a NaN is not equal
                    // to itself under ==.
                    continue;
                }
                Evaluation<T> evaluation(op, static_cast<T>(c.m_left), static_cast<T>(c.m_right));
                EXPECT_EQ(expected[static_cast<int>(op)] ? ET_TRUE : ET_FALSE, evaluation.m_node->Evaluate());
            }
        }
    }

    TEST(ETComparisonFloatingTest, DoubleAndRealCompareWithoutTolerance)
    {
        CheckFloatingCases<double>();
        CheckFloatingCases<float>();
    }

    // A value whose storage is absent, to show the functor refuses it.
    class NoStorage : public Support::SqlDataTrivalGetBufferBase
    {
    public:
        explicit NoStorage(const Support::SqlTypeMetadata& in_metadata) : SqlDataTrivalGetBufferBase(in_metadata) {}
    };

    template <typename FunctorT>
    std::string BindingFailure(bool in_leftAbsent, bool in_rightAbsent)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_INTEGER, false);
        NoStorage absentLeft(*metadata);
        NoStorage absentRight(*metadata);
        // One request with storage can serve both sides at once, because the functor is only
        // constructed here and never asked to compare.
        Support::DataRequest present(*metadata, true);
        Support::DataRequest left(absentLeft);
        Support::DataRequest right(absentRight);
        try
        {
            // Construction alone is the test, as the functor checks its buffers when it is bound.
            // The result is the text of the assertion, or an empty string when the binding
            // succeeds.
            FunctorT functor(in_leftAbsent ? left : present, in_rightAbsent ? right : present);
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        return "";
    }

    TEST(ETComparisonFunctorTest, AbsentStorageIsRefusedAtBindingLeftFirst)
    {
        // With both sides absent the message must name the left buffer, which shows that the left
        // is checked first.
        const std::string bothAbsent = BindingFailure<ETEQFunctorT<int>>(true, true);
        EXPECT_NE(std::string::npos, bothAbsent.find("Assertion Failed at ETEQFunctorT:")) << bothAbsent;
        EXPECT_NE(std::string::npos, bothAbsent.find(": m_leftBuffer")) << bothAbsent;
        // Only the right side is absent now, and a different operator is used, so the check is
        // seen in a second functor as well.
        const std::string rightAbsent = BindingFailure<ETLEFunctorT<int>>(false, true);
        EXPECT_NE(std::string::npos, rightAbsent.find("Assertion Failed at ETLEFunctorT:")) << rightAbsent;
        EXPECT_NE(std::string::npos, rightAbsent.find(": m_rightBuffer")) << rightAbsent;
        // With storage on both sides nothing is thrown.
        EXPECT_EQ("", BindingFailure<ETNEFunctorT<int>>(false, false));
    }

    TEST(ETComparisonFunctorTest, BoundOnceComparesEachRowsValuesInPlace)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_INTEGER, false);
        Support::DataRequest left(*metadata, true);
        Support::DataRequest right(*metadata, true);
        // Bound before any value is written. The loop then writes straight into the same buffers,
        // so the functor has to read through the storage on each call and may not keep values from
        // the time of binding.
        ETLTFunctorT<int> lessThan(left, right);
        // Left value, right value, and 1 if the left is less. The pair 5, 5 expects 0 because the
        // operator is strict.
        const int rows[][3] = {{1, 2, 1}, {2, 1, 0}, {-1, 0, 1}, {5, 5, 0}};
        for (const auto& row : rows)
        {
            *static_cast<int*>(left.GetSqlData()->GetBuffer()) = row[0];
            *static_cast<int*>(right.GetSqlData()->GetBuffer()) = row[1];
            EXPECT_EQ(1 == row[2], lessThan()) << row[0] << " < " << row[1];
        }
    }

    TEST(ETComparisonNodeTest, LogStringChildrenAndType)
    {
        // In the order of Op, which is used as the index.
        const char* names[] = {"EQ", "NE", "GT", "GE", "LT", "LE"};
        for (Op op : ALL_OPS)
        {
            Evaluation<int> evaluation(op, 1, 2);
            EXPECT_EQ(std::string("ETComparison: ") + names[static_cast<int>(op)],
                      evaluation.m_node->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
            EXPECT_EQ(ET_NT_COMPARISON, evaluation.m_node->GetNodeType());
            EXPECT_EQ(2u, evaluation.m_node->GetChildCount());
            // The node hands out the very operands it was given, left at 0 and right at 1, not
            // copies of them.
            EXPECT_EQ(evaluation.m_left, evaluation.m_node->GetChild(0));
            EXPECT_EQ(evaluation.m_right, evaluation.m_node->GetChild(1));
            // With two children, index 2 is the first one out of range, and it must throw.
            EXPECT_THROW(evaluation.m_node->GetChild(2), SEInvalidArgumentException);
        }
    }

    TEST(ETComparisonNodeTest, OpenCloseAndIsOpenGoLeftFirst)
    {
        Evaluation<int> evaluation(Op::EQ, 1, 1);
        // Only the right operand is open at this point, so a node that asked the right one alone
        // would wrongly report itself open.
        evaluation.m_right->Open();
        EXPECT_FALSE(evaluation.m_node->IsOpen());
        evaluation.m_node->Open();
        EXPECT_TRUE(evaluation.m_left->IsOpen());
        EXPECT_TRUE(evaluation.m_node->IsOpen());
        // Closing the node must close both operands, including the right one that the test had
        // opened by itself.
        evaluation.m_node->Close();
        EXPECT_FALSE(evaluation.m_left->IsOpen());
        EXPECT_FALSE(evaluation.m_right->IsOpen());
    }

    TEST(ETComparisonNodeTest, EachEvaluationReadsAfresh)
    {
        // One node is used throughout, and its operands are changed through the raw pointers
        // between evaluations, as happens when a query moves from row to row.
        Evaluation<int> evaluation(Op::EQ, 7, 7);
        EXPECT_EQ(ET_TRUE, evaluation.m_node->Evaluate());
        EXPECT_EQ(ET_TRUE, evaluation.m_node->Evaluate());
        // Makes the right operand NULL, so the same node must now answer UNKNOWN.
        evaluation.m_right->m_value.reset();
        EXPECT_EQ(ET_UNKNOWN, evaluation.m_node->Evaluate());
        // A NULL left behind by the last row does not stick to the next one.
        evaluation.m_right->m_value = 7;
        EXPECT_EQ(ET_TRUE, evaluation.m_node->Evaluate());
        // The operand's exception must pass out of Evaluate and leave the node usable: once the
        // operand stops throwing, 7 = 7 is TRUE again.
        evaluation.m_right->m_throw = true;
        EXPECT_THROW(evaluation.m_node->Evaluate(), std::runtime_error);
        evaluation.m_right->m_throw = false;
        EXPECT_EQ(ET_TRUE, evaluation.m_node->Evaluate());
    }

    TEST(ETComparisonNodeTest, NullOperandIsRefusedAndTheOtherIsReleased)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_INTEGER, false);
        // Incremented when the operand is deleted, and declared outside the block so that it can
        // be read after the last share is gone.
        int destroyed = 0;
        {
            SharedPtr<ETValueExpr> left(new ScriptedValue<int>(1, &destroyed));
            EXPECT_THROW(MakeComparison<int>(Op::EQ, *metadata, left, SharedPtr<ETValueExpr>()),
                         SEInvalidArgumentException);
            // The null is now on the left, so the present operand is the second argument; its
            // share has to be given back in this case as well.
            EXPECT_THROW(MakeComparison<int>(Op::LT, *metadata, SharedPtr<ETValueExpr>(), left),
                         SEInvalidArgumentException);
            // The local share still holds the value, so anything but 0 would mean that a failed
            // construction had released a share it did not own.
            EXPECT_EQ(0, destroyed);
        }
        // The failed constructions kept no reference: the last share deletes the value.
        EXPECT_EQ(1, destroyed);
    }

    // A data store's comparison that answers a fixed value, and sees the bound requests.
    class StoreComparison : public DSIExtBinaryBooleanFunctor
    {
    public:
        ETBoolean Evaluate() override
        {
            // The base class holds the two requests, and the node must have bound and filled them
            // before it calls this. Reading them as int is right only for SQL_INTEGER metadata,
            // which the test below uses.
            m_sawLeft = *static_cast<int*>(m_leftData->GetSqlData()->GetBuffer());
            m_sawRight = *static_cast<int*>(m_rightData->GetSqlData()->GetBuffer());
            // A built-in = over 3 and 4 would answer FALSE, so UNKNOWN shows that the node passes
            // on the functor's answer unchanged.
            return ET_UNKNOWN;
        }

        // Zero differs from both values the test supplies, so a functor that was never called, or
        // called with empty requests, is noticed.
        int m_sawLeft = 0;
        int m_sawRight = 0;
    };

    TEST(ETComparisonNodeTest, StoreComparisonSeesBothValues)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata = MetadataOf(SQL_INTEGER, false);
        // The node takes ownership of the functor, so this pointer may be read only while the node
        // lives.
        StoreComparison* functor = new StoreComparison();
        ETComparison node(SE_COMP_EQ, *metadata, SharedPtr<ETValueExpr>(new ScriptedValue<int>(3)),
                          SharedPtr<ETValueExpr>(new ScriptedValue<int>(4)),
                          Support::AutoPtr<DSIExtBinaryBooleanFunctor>(functor));
        EXPECT_EQ(ET_UNKNOWN, node.Evaluate());
        EXPECT_EQ(3, functor->m_sawLeft);
        EXPECT_EQ(4, functor->m_sawRight);

        // A missing functor does not stop the construction; the refusal comes with the first
        // evaluation.
        ETComparison without(SE_COMP_EQ, *metadata, SharedPtr<ETValueExpr>(new ScriptedValue<int>(3)),
                             SharedPtr<ETValueExpr>(new ScriptedValue<int>(4)),
                             Support::AutoPtr<DSIExtBinaryBooleanFunctor>());
        EXPECT_THROW(without.Evaluate(), std::runtime_error);
    }
}
