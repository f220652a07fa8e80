/*
 * Checks which node class the arithmetic factory builds for an operator and a set of SQL types, by
 * comparing the type_info of the built node with that of an expected template instance. Tables of
 * cases pair an operator and its types with either that class or the start of the error text;
 * Built makes the metadata and calls the factory, and the loops compare what it reports. The table
 * tests read no operand value, since only the choice of class matters there. The last two tests
 * call the factory directly, one with null operands and one with a functor offered by a data
 * store, whose node is also evaluated.
 */
#include "ArithmeticFactoryTestSupport.h"

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETAddCharFunctor.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETAddFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETDivideFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETMultiplyFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETNegateFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETOperIntervalFunctors.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETSubtractFunctorT.h"
#include "SQLEngine/ETree/Value/ETArithmeticExprT.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <typeinfo>

using namespace ArithmeticFactoryTest;
using Support::TDWDate;
using Support::TDWTime;
using Support::TDWTimestamp;

namespace
{
    // The object that typeid refers to lives until the program ends, so its address can be kept in
    // the case tables. The functor is part of the node's type: ETAddFunctorT over int and over
    // short give two different classes, and a comparison tells them apart.
    template <typename F>
    const std::type_info* BinaryOver()
    {
        return &typeid(ETBinaryArithmeticExprT<F>);
    }

    // The counterpart for nodes with one operand, used for the negations.
    template <typename F>
    const std::type_info* UnaryOver()
    {
        return &typeid(ETUnaryArithmeticExprT<F>);
    }

    // The node's class, or what the factory raised.
    std::string Built(SEArithmeticExprType in_op, TypeOf in_result, TypeOf in_left, TypeOf in_right,
                      const std::type_info** out_node)
    {
        // All three are made for every operator, but a negation hands only the left one to the
        // factory. The result and right types of a NEG case therefore have no influence on the
        // node: the INTERVAL_MONTH row with INT on the right still expects the negation of an
        // interval.
        Support::AutoPtr<Support::SqlTypeMetadata> result = in_result.Make();
        Support::AutoPtr<Support::SqlTypeMetadata> left = in_left.Make();
        Support::AutoPtr<Support::SqlTypeMetadata> right = in_right.Make();
        DSIExtFunctorFactory functors;
        // The operands are long long whatever SQL types the case names. The factory gets those
        // types separately as metadata, and the node is dropped without being asked for data, so
        // no value has to fit its declared type.
        SharedPtr<ETValueExpr> leftExpr(new ScriptedValue<long long>(std::nullopt));
        SharedPtr<ETValueExpr> rightExpr(new ScriptedValue<long long>(std::nullopt));
        *out_node = nullptr;
        // An empty text means that nothing was raised. The pointer is set as the last step of the
        // lambda, so after a refusal it is still null, and a caller has to check it before using
        // it.
        return RaisedBy([&] {
            SharedPtr<ETValueExpr> node(
                (NEG == in_op) ? ETArithmeticExprFactory::MakeNewUnaryExpr(*left, leftExpr, functors)
                               : ETArithmeticExprFactory::MakeNewBinaryExpr(in_op, *result, *left, leftExpr, *right,
                                                                            rightExpr, functors));
            // On a reference to a polymorphic class, typeid gives the class of the object itself
            // rather than ETValueExpr. The node is released when the lambda ends, but its
            // type_info stays valid.
            const ETValueExpr& built = *node;
            *out_node = &typeid(built);
        });
    }

    // One row of the numeric table: the type code, the sign flag of the result, and the node
    // expected for each operator.
    struct NumericCase
    {
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
        // Indexed by the operator's own enum value, so ADD, SUB, MUL, DIV and NEG have to be 0 to
        // 4 in that order. A null entry means that the factory must refuse the operator.
        const std::type_info* m_nodes[5];
    };

    // T stands for the result and both operands at once, because in these rows the factory is
    // expected to settle on one value type for the whole node.
    template <typename T>
    NumericCase NumericNodes(talvo_int16 in_sqlType, bool in_isUnsigned)
    {
        const std::type_info* negation = nullptr;
        // For an unsigned T the branch is discarded at compile time, so ETNegateFunctorT is not
        // instantiated and the entry stays null. The second half of the test lets
        // TDWExactNumericType through: it is a class, for which is_signed is false, yet it has a
        // negation. So unsigned short leaves null, while double and the exact numeric get a node.
        if constexpr (std::is_signed<T>::value || !std::is_integral<T>::value)
        {
            negation = UnaryOver<ETNegateFunctorT<T>>();
        }
        // The order of this list is the index order of the operators; a new operator has to be
        // added at the position of its enum value.
        return {in_sqlType,
                in_isUnsigned,
                {BinaryOver<ETAddFunctorT<T, T, T>>(), BinaryOver<ETSubtractFunctorT<T, T, T>>(),
                 BinaryOver<ETMultiplyFunctorT<T, T, T>>(), BinaryOver<ETDivideFunctorT<T, T, T>>(), negation}};
    }

    // The value type follows the left operand's code and the result's sign flag; the unsigned
    // set has no negation.
    TEST(ETArithmeticExprFactoryTest, NumericTypesGiveOneNodePerOperator)
    {
        // Two codes may share a value type: SQL_FLOAT and SQL_DOUBLE both expect double, float
        // belongs to SQL_REAL, and NUMERIC and DECIMAL both expect the exact numeric class.
        const NumericCase cases[] = {
            NumericNodes<signed char>(SQL_TINYINT, false),
            NumericNodes<unsigned char>(SQL_TINYINT, true),
            NumericNodes<short>(SQL_SMALLINT, false),
            NumericNodes<unsigned short>(SQL_SMALLINT, true),
            NumericNodes<int>(SQL_INTEGER, false),
            NumericNodes<unsigned int>(SQL_INTEGER, true),
            NumericNodes<long long>(SQL_BIGINT, false),
            NumericNodes<unsigned long long>(SQL_BIGINT, true),
            NumericNodes<float>(SQL_REAL, false),
            NumericNodes<double>(SQL_FLOAT, false),
            NumericNodes<double>(SQL_DOUBLE, false),
            NumericNodes<Support::TDWExactNumericType>(SQL_NUMERIC, false),
            NumericNodes<Support::TDWExactNumericType>(SQL_DECIMAL, false),
        };
        for (const NumericCase& c : cases)
        {
            // Thirteen rows by five operators give 65 combinations, of which four are refusals:
            // the negations of the four unsigned integer types.
            for (SEArithmeticExprType op : {ADD, SUB, MUL, DIV, NEG})
            {
                SCOPED_TRACE(std::to_string(c.m_sqlType) + (c.m_isUnsigned ? " unsigned" : " signed") + " op " +
                             std::to_string(op));
                const std::type_info* node = nullptr;
                // The operands stay signed: only the result's flag counts (a negation's operand
                // type is its result type).
                const TypeOf result{c.m_sqlType, c.m_isUnsigned};
                // For the unsigned SMALLINT row, ADD passes an unsigned result with two signed
                // operands and expects the functor over unsigned short. NEG passes the unsigned
                // type as the left operand too, as this is the only type the unary call sees, and
                // expects a refusal.
                const std::string raised =
                    Built(op, result, (NEG == op) ? result : TypeOf{c.m_sqlType}, {c.m_sqlType}, &node);
                if (c.m_nodes[op])
                {
                    EXPECT_EQ("", raised);
                    // ASSERT leaves the test at once, so the dereference that follows cannot meet
                    // a null pointer.
                    ASSERT_NE(nullptr, node);
                    EXPECT_EQ(*c.m_nodes[op], *node);
                }
                else
                {
                    // Only the first word of the text is compared, which names the error; the
                    // details after the blank are ignored. If there is no blank, find gives npos
                    // and the whole text is taken. A node built against expectation leaves an
                    // empty text, and that fails here as well.
                    EXPECT_EQ("InvalidArgument", raised.substr(0, raised.find(' ')));
                }
            }
        }
    }

    // One row for ExpectNodes, read as operator, result, left, right, node, error text.
    struct Case
    {
        SEArithmeticExprType m_op;
        TypeOf m_result;
        TypeOf m_left;
        TypeOf m_right;
        // Null when the factory has to refuse the combination; this field decides which of the two
        // checks is made.
        const std::type_info* m_node;
        // Read only when m_node is null. It then has to be a non-empty prefix, since an empty one
        // would match any outcome, a built node included.
        const char* m_raised;
    };

    // Each case's node class, or the start of what the factory raised.
    void ExpectNodes(const Case* in_begin, const Case* in_end)
    {
        // The range is half open, so tables of different lengths can share the loop.
        for (const Case* c = in_begin; c != in_end; ++c)
        {
            SCOPED_TRACE(std::to_string(c->m_op) + ": " + std::to_string(c->m_left.m_sqlType) + ", " +
                         std::to_string(c->m_right.m_sqlType) + " -> " + std::to_string(c->m_result.m_sqlType));
            const std::type_info* node = nullptr;
            const std::string raised = Built(c->m_op, c->m_result, c->m_left, c->m_right, &node);
            if (c->m_node)
            {
                EXPECT_EQ("", raised);
                // A failure here returns from ExpectNodes, so the remaining rows of the table are
                // not checked.
                ASSERT_NE(nullptr, node);
                // The name of the class actually built is printed on a mismatch, as the row's
                // trace shows only the operator and type codes.
                EXPECT_EQ(*c->m_node, *node) << node->name();
            }
            else
            {
                // The raised text is cut to the length of the expected one, so anything the
                // factory adds after the named types does not matter. A raised text that is
                // shorter, or empty because a node was built, is left as it is and compares
                // unequal.
                EXPECT_EQ(c->m_raised, raised.substr(0, std::string(c->m_raised).size()));
            }
        }
    }

    TEST(ETArithmeticExprFactoryTest, CharacterDateTimeAndRefusals)
    {
        const TypeOf DATE{SQL_TYPE_DATE};
        // A time has the narrowest rules: HOUR_TO_SECOND can be added to it, but DAY_TO_SECOND is
        // refused because of its day field, and an INTEGER is refused as well.
        const TypeOf TIME{SQL_TYPE_TIME};
        // A timestamp can be read as a date, but not a date as a timestamp. TIMESTAMP minus INT
        // with a DATE result expects the functor over TDWDate, while DATE minus INT with a
        // TIMESTAMP result is refused.
        const TypeOf TIMESTAMP{SQL_TYPE_TIMESTAMP};
        // The result type of a difference between two date-times. As an operand it is refused: a
        // DATE takes whole day counts, such as TINYINT, INTEGER or BIGINT, but not a DOUBLE.
        const TypeOf DOUBLE{SQL_DOUBLE};
        // Plays two parts: an ordinary number in the first rows and a count of days beside a date.
        // A date result needs a date-time operand too, so INT plus INT for a DATE is refused.
        const TypeOf INT{SQL_INTEGER};
        // For a sum the operand that fits the result goes first, and both the class and the error
        // text show it. INT plus DATE expects the same node as DATE plus INT, and INTERVAL_HOUR
        // plus DATE is reported with TYPE_DATE first. With a TIMESTAMP result a DATE does not fit,
        // so DATE plus INTERVAL_HOUR is reported the other way round, with INTERVAL_HOUR first.
        const Case cases[] = {
            // The value type follows the left operand, not the result.
            {ADD, {SQL_BIGINT}, INT, INT, BinaryOver<ETAddFunctorT<int, int, int>>(), ""},
            {ADD, {SQL_VARCHAR}, {SQL_VARCHAR}, INT, BinaryOver<ETAddCharFunctor>(), ""},
            {ADD, {SQL_WVARCHAR}, {SQL_WCHAR}, {SQL_WVARCHAR}, BinaryOver<ETAddWCharFunctor>(), ""},
            {SUB, {SQL_VARCHAR}, {SQL_VARCHAR}, {SQL_VARCHAR}, nullptr,
             "InvalidBinaryArithmeticOperandType VARCHAR VARCHAR subtraction"},
            {NEG, {SQL_VARCHAR}, {SQL_VARCHAR}, {SQL_VARCHAR}, nullptr,
             "InvalidArithmeticOperandType SQL_VARCHAR negation"},
            {NEG, {SQL_BIT}, {SQL_BIT}, {SQL_BIT}, nullptr, "InvalidArithmeticOperandType SQL_BIT negation"},
            {MUL, {SQL_VARBINARY}, {SQL_VARBINARY}, INT, nullptr,
             "InvalidBinaryArithmeticOperandType VARBINARY INTEGER multiplication"},
            {ADD, {SQL_GUID}, {SQL_GUID}, {SQL_GUID}, nullptr, "InvalidSqlDataType SQL_GUID"},
            // Dates: day counts of the number's own type on either side, the date first.
            {ADD, DATE, DATE, INT, BinaryOver<ETAddFunctorT<TDWDate, TDWDate, int>>(), ""},
            {ADD, DATE, INT, DATE, BinaryOver<ETAddFunctorT<TDWDate, TDWDate, int>>(), ""},
            {ADD, DATE, {SQL_TINYINT}, DATE, BinaryOver<ETAddFunctorT<TDWDate, TDWDate, signed char>>(), ""},
            {SUB, DATE, DATE, {SQL_BIGINT, true},
             BinaryOver<ETSubtractFunctorT<TDWDate, TDWDate, unsigned long long>>(), ""},
            {SUB, DOUBLE, DATE, DATE, BinaryOver<ETSubtractFunctorT<double, TDWDate, TDWDate>>(), ""},
            // Each operand of a difference is read as its own class.
            {SUB, DOUBLE, DATE, TIMESTAMP, BinaryOver<ETSubtractFunctorT<double, TDWDate, TDWTimestamp>>(), ""},
            {SUB, DOUBLE, TIMESTAMP, DATE, BinaryOver<ETSubtractFunctorT<double, TDWTimestamp, TDWDate>>(), ""},
            {SUB, DOUBLE, TIMESTAMP, TIMESTAMP,
             BinaryOver<ETSubtractFunctorT<double, TDWTimestamp, TDWTimestamp>>(), ""},
            {SUB, DATE, TIMESTAMP, INT, BinaryOver<ETSubtractFunctorT<TDWDate, TDWDate, int>>(), ""},
            {ADD, DATE, DATE, {SQL_INTERVAL_YEAR_TO_MONTH},
             BinaryOver<ETIntervalFunctorAddDateAndIntervalYearToMonth>(), ""},
            {ADD, DATE, {SQL_INTERVAL_DAY}, DATE, BinaryOver<ETIntervalFunctorAddDateAndIntervalDay>(), ""},
            {SUB, DATE, DATE, {SQL_INTERVAL_MONTH}, BinaryOver<ETIntervalFunctorSubtractDateAndIntervalMonth>(), ""},
            {ADD, DATE, DATE, {SQL_INTERVAL_HOUR}, nullptr,
             "InvalidBinaryArithmeticOperandType TYPE_DATE INTERVAL_HOUR addition"},
            {ADD, DATE, {SQL_INTERVAL_HOUR}, DATE, nullptr,
             "InvalidBinaryArithmeticOperandType TYPE_DATE INTERVAL_HOUR addition"},
            {ADD, DATE, DATE, DOUBLE, nullptr, "InvalidBinaryArithmeticOperandType TYPE_DATE DOUBLE addition"},
            {MUL, DATE, DATE, INT, nullptr,
             "InvalidBinaryArithmeticOperandType TYPE_DATE INTEGER multiplication"},
            {SUB, DATE, DATE, {SQL_INTERVAL_SECOND}, nullptr,
             "InvalidBinaryArithmeticOperandType TYPE_DATE INTERVAL_SECOND subtraction"},
            // A value too short to be read as the result's date-time is refused.
            {SUB, TIMESTAMP, DATE, INT, nullptr,
             "InvalidBinaryArithmeticOperandType TYPE_DATE INTEGER subtraction"},
            {SUB, DATE, INT, INT, nullptr, "InvalidBinaryArithmeticOperandType INTEGER INTEGER subtraction"},
            {ADD, DATE, INT, INT, nullptr, "InvalidBinaryArithmeticOperandType INTEGER INTEGER addition"},
            {NEG, DATE, DATE, DATE, UnaryOver<ETNegateFunctorT<TDWDate>>(), ""},
            // Timestamps take every interval.
            {ADD, TIMESTAMP, {SQL_INTERVAL_DAY_TO_SECOND}, TIMESTAMP,
             BinaryOver<ETIntervalFunctorAddTimestampAndIntervalDayToSecond>(), ""},
            {SUB, TIMESTAMP, TIMESTAMP, {SQL_INTERVAL_YEAR}, BinaryOver<ETIntervalFunctorSubtractTimestampAndIntervalYear>(),
             ""},
            {ADD, TIMESTAMP, TIMESTAMP, {SQL_SMALLINT}, BinaryOver<ETAddFunctorT<TDWTimestamp, TDWTimestamp, short>>(),
             ""},
            {ADD, TIMESTAMP, DATE, {SQL_INTERVAL_HOUR}, nullptr,
             "InvalidBinaryArithmeticOperandType INTERVAL_HOUR TYPE_DATE addition"},
            {NEG, TIMESTAMP, TIMESTAMP, TIMESTAMP, UnaryOver<ETNegateFunctorT<TDWTimestamp>>(), ""},
            // Times: intervals without a year, month or day; no numbers, no negation.
            {ADD, TIME, TIME, {SQL_INTERVAL_HOUR_TO_SECOND},
             BinaryOver<ETIntervalFunctorAddTimeAndIntervalHourToSecond>(), ""},
            {SUB, TIME, TIME, {SQL_INTERVAL_SECOND}, BinaryOver<ETIntervalFunctorSubtractTimeAndIntervalSecond>(), ""},
            {ADD, TIME, TIME, {SQL_INTERVAL_DAY_TO_SECOND}, nullptr,
             "InvalidBinaryArithmeticOperandType TYPE_TIME INTERVAL_DAY_TO_SECOND addition"},
            {ADD, TIME, TIME, INT, nullptr, "InvalidBinaryArithmeticOperandType TYPE_TIME INTEGER addition"},
            {NEG, TIME, TIME, TIME, nullptr, "InvalidArithmeticOperandType SQL_TYPE_TIME negation"},
            {DIV, TIME, TIME, {SQL_INTERVAL_HOUR}, nullptr,
             "InvalidBinaryArithmeticOperandType TYPE_TIME INTERVAL_HOUR division"},
        };
        ExpectNodes(std::begin(cases), std::end(cases));
    }

    // Interval operations: the class by the interval's type (the result's for a number times an
    // interval), the number's C type by its TDWType; binary, character and interval numbers, a
    // number divided by an interval, and a sum of two types or precisions are refused.
    TEST(ETArithmeticExprFactoryTest, IntervalOperandsChooseTheirNode)
    {
        using namespace Support;
        // The DAY, YEAR, MONTH and MINUTE rows all expect TDWSingleFieldInterval, so the class
        // does not show which field is meant. SECOND has a class of its own, TDWSecondInterval.
        const TypeOf DAY{SQL_INTERVAL_DAY};
        // A product has the interval first in its node, whichever side it was written on: DAY_HOUR
        // times SMALLINT and SMALLINT times DAY_HOUR expect the same class. The result must be of
        // the interval's type as well, so a DAY multiplied into a DAY_HOUR result is refused.
        const TypeOf DAY_HOUR{SQL_INTERVAL_DAY_TO_HOUR};
        // The third value is the precision, set here because both sides of a sum or difference
        // have to agree on it.
        const TypeOf DAY_SECOND{SQL_INTERVAL_DAY_TO_SECOND, false, 6};
        // Subtracting an INTERVAL_SECOND of precision 6 from this one is refused although the
        // error text names the same type twice: the two differ in precision alone.
        const TypeOf SECOND3{SQL_INTERVAL_SECOND, false, 3};
        // The number's own sign flag counts beside an interval, unlike in the numeric table, where
        // the result's flag decides. An unsigned TINYINT gives unsigned char, as BIT does, and an
        // unsigned SMALLINT divisor gives unsigned short.
        const TypeOf INT{SQL_INTEGER};
        // Types whose last field is SECOND expect the IntervalSecond functors for all four binary
        // operators, the others the plain or ETMultiplyIntervalFunctorT ones. Negation makes no
        // such difference: DAY_SECOND and MONTH both expect ETNegateFunctorT.
        const Case cases[] = {
            {ADD, DAY, DAY, DAY,
             BinaryOver<ETAddFunctorT<TDWSingleFieldInterval, TDWSingleFieldInterval, TDWSingleFieldInterval>>(), ""},
            {SUB, {SQL_INTERVAL_YEAR}, {SQL_INTERVAL_YEAR}, {SQL_INTERVAL_YEAR},
             BinaryOver<ETSubtractFunctorT<TDWSingleFieldInterval, TDWSingleFieldInterval, TDWSingleFieldInterval>>(),
             ""},
            {ADD, {SQL_INTERVAL_YEAR_TO_MONTH}, {SQL_INTERVAL_YEAR_TO_MONTH}, {SQL_INTERVAL_YEAR_TO_MONTH},
             BinaryOver<ETAddFunctorT<TDWYearMonthInterval, TDWYearMonthInterval, TDWYearMonthInterval>>(), ""},
            {ADD, SECOND3, SECOND3, SECOND3,
             BinaryOver<ETAddIntervalSecondFunctorT<TDWSecondInterval, TDWSecondInterval, TDWSecondInterval>>(), ""},
            {SUB, DAY_SECOND, DAY_SECOND, DAY_SECOND,
             BinaryOver<ETSubtractIntervalSecondFunctorT<TDWDaySecondInterval, TDWDaySecondInterval,
                                                         TDWDaySecondInterval>>(),
             ""},
            {MUL, DAY_HOUR, DAY_HOUR, {SQL_SMALLINT},
             BinaryOver<ETMultiplyIntervalFunctorT<TDWDayHourInterval, TDWDayHourInterval, short>>(), ""},
            {MUL, DAY_HOUR, {SQL_SMALLINT}, DAY_HOUR,
             BinaryOver<ETMultiplyIntervalFunctorT<TDWDayHourInterval, TDWDayHourInterval, short>>(), ""},
            {MUL, DAY, DAY, {SQL_BIT},
             BinaryOver<ETMultiplyIntervalFunctorT<TDWSingleFieldInterval, TDWSingleFieldInterval, unsigned char>>(),
             ""},
            {MUL, DAY, DAY, {SQL_TINYINT, true},
             BinaryOver<ETMultiplyIntervalFunctorT<TDWSingleFieldInterval, TDWSingleFieldInterval, unsigned char>>(),
             ""},
            {MUL, DAY, DAY, {SQL_BIGINT, true},
             BinaryOver<
                 ETMultiplyIntervalFunctorT<TDWSingleFieldInterval, TDWSingleFieldInterval, unsigned long long>>(),
             ""},
            {MUL, {SQL_INTERVAL_HOUR_TO_MINUTE}, {SQL_INTERVAL_HOUR_TO_MINUTE}, {SQL_FLOAT},
             BinaryOver<ETMultiplyIntervalFunctorT<TDWHourMinuteInterval, TDWHourMinuteInterval, double>>(), ""},
            {MUL, {SQL_INTERVAL_DAY_TO_MINUTE}, {SQL_REAL}, {SQL_INTERVAL_DAY_TO_MINUTE},
             BinaryOver<ETMultiplyIntervalFunctorT<TDWDayMinuteInterval, TDWDayMinuteInterval, float>>(), ""},
            {MUL, DAY_SECOND, {SQL_NUMERIC}, DAY_SECOND,
             BinaryOver<ETMultiplyIntervalSecondFunctorT<TDWDaySecondInterval, TDWDaySecondInterval,
                                                         TDWExactNumericType>>(),
             ""},
            {MUL, {SQL_INTERVAL_MINUTE_TO_SECOND}, {SQL_INTERVAL_MINUTE_TO_SECOND}, {SQL_DECIMAL},
             BinaryOver<ETMultiplyIntervalSecondFunctorT<TDWMinuteSecondInterval, TDWMinuteSecondInterval,
                                                         TDWExactNumericType>>(),
             ""},
            {DIV, {SQL_INTERVAL_MINUTE}, {SQL_INTERVAL_MINUTE}, INT,
             BinaryOver<ETDivideFunctorT<TDWSingleFieldInterval, TDWSingleFieldInterval, int>>(), ""},
            {DIV, {SQL_INTERVAL_HOUR_TO_SECOND}, {SQL_INTERVAL_HOUR_TO_SECOND}, {SQL_DOUBLE},
             BinaryOver<ETDivideIntervalSecondFunctorT<TDWHourSecondInterval, TDWHourSecondInterval, double>>(), ""},
            {DIV, SECOND3, SECOND3, {SQL_SMALLINT, true},
             BinaryOver<ETDivideIntervalSecondFunctorT<TDWSecondInterval, TDWSecondInterval, unsigned short>>(), ""},
            {NEG, DAY_SECOND, DAY_SECOND, DAY_SECOND, UnaryOver<ETNegateFunctorT<TDWDaySecondInterval>>(), ""},
            {NEG, {SQL_INTERVAL_MONTH}, {SQL_INTERVAL_MONTH}, INT, UnaryOver<ETNegateFunctorT<TDWSingleFieldInterval>>(),
             ""},
            {MUL, DAY, DAY, {SQL_BINARY}, nullptr, "InvalidBinaryArithmeticOperandType INTERVAL_DAY BINARY multiplication"},
            {MUL, DAY, {SQL_VARBINARY}, DAY, nullptr,
             "InvalidBinaryArithmeticOperandType INTERVAL_DAY VARBINARY multiplication"},
            {MUL, DAY, DAY, DAY, nullptr, "InvalidBinaryArithmeticOperandType INTERVAL_DAY INTERVAL_DAY multiplication"},
            {MUL, DAY, DAY, {SQL_VARCHAR}, nullptr,
             "InvalidBinaryArithmeticOperandType INTERVAL_DAY VARCHAR multiplication"},
            {DIV, DAY, INT, DAY, nullptr, "InvalidBinaryArithmeticOperandType INTEGER INTERVAL_DAY division"},
            {DIV, DAY, DAY, {SQL_LONGVARBINARY}, nullptr,
             "InvalidBinaryArithmeticOperandType INTERVAL_DAY LONGVARBINARY division"},
            {ADD, DAY, DAY, {SQL_INTERVAL_HOUR}, nullptr,
             "InvalidBinaryArithmeticOperandType INTERVAL_DAY INTERVAL_HOUR addition"},
            {SUB, SECOND3, SECOND3, {SQL_INTERVAL_SECOND, false, 6}, nullptr,
             "InvalidBinaryArithmeticOperandType INTERVAL_SECOND INTERVAL_SECOND subtraction"},
            // The node writes the interval's class into the result's storage.
            {ADD, INT, DAY, DAY, nullptr, "InvalidBinaryArithmeticOperandType INTERVAL_DAY INTERVAL_DAY addition"},
            {MUL, DAY_HOUR, DAY, INT, nullptr, "InvalidBinaryArithmeticOperandType INTERVAL_DAY INTEGER multiplication"},
        };
        ExpectNodes(std::begin(cases), std::end(cases));
    }

    TEST(ETArithmeticExprFactoryTest, NullOperandIsRefused)
    {
        // INTEGER for the result and both operands is a combination the factory accepts, so the
        // missing operand is the only reason left for the exception.
        Support::AutoPtr<Support::SqlTypeMetadata> type = MetadataOf(SQL_INTEGER, false);
        DSIExtFunctorFactory functors;
        // Used by both binary calls, once on each side. The reference held here keeps the operand
        // alive after the first call has thrown.
        SharedPtr<ETValueExpr> operand(new ScriptedValue<int>(1));
        EXPECT_THROW(ETArithmeticExprFactory::MakeNewBinaryExpr(ADD, *type, *type, operand, *type,
                                                                SharedPtr<ETValueExpr>(), functors),
                     SEInvalidArgumentException);
        EXPECT_THROW(ETArithmeticExprFactory::MakeNewBinaryExpr(ADD, *type, *type, SharedPtr<ETValueExpr>(), *type,
                                                                operand, functors),
                     SEInvalidArgumentException);
        EXPECT_THROW(ETArithmeticExprFactory::MakeNewUnaryExpr(*type, SharedPtr<ETValueExpr>(), functors),
                     SEInvalidArgumentException);
    }

    // A data store's functor that writes a fixed int and counts its calls.
    class FixedValueFunctor : public DSIExtBinaryValueFunctor
    {
    public:
        // Writes through the buffer as an int, so the request has to be made for a type stored
        // that way, as the INTEGER result of the test is. The operands are not read: 1 times 2
        // would give 2, so a 42 can only come from here.
        bool Evaluate(Support::DataRequest& io_request) override
        {
            *static_cast<int*>(io_request.GetSqlData()->GetBuffer()) = 42;
            return false;
        }
    };

    // Offers a functor for every operator and type it is asked about. With the plain
    // DSIExtFunctorFactory of the other tests the built-in rules decide instead.
    class OfferingFunctorFactory : public DSIExtFunctorFactory
    {
    public:
        // The AutoPtr hands the new functor over to the caller; this factory keeps nothing but the
        // operator.
        Support::AutoPtr<DSIExtBinaryValueFunctor> CreateBinaryArithmeticFunctor(
            SEArithmeticExprType in_operator, const Support::SqlTypeMetadata&) override
        {
            m_operator = in_operator;
            return Support::AutoPtr<DSIExtBinaryValueFunctor>(new FixedValueFunctor());
        }

        // The start value matches no operator, so the check for MUL fails if the factory was never
        // asked.
        int m_operator = -1;
    };

    // The store's functor wins over every built-in rule, a refusal included.
    TEST(ETArithmeticExprFactoryTest, StoreFunctorTakesPrecedence)
    {
        // GUID is a type the built-in rules refuse, as the GUID row of the character and date
        // table shows, so a node can come about only through the store's functor.
        Support::AutoPtr<Support::SqlTypeMetadata> guid = MetadataOf(SQL_GUID, false);
        Support::AutoPtr<Support::SqlTypeMetadata> result = MetadataOf(SQL_INTEGER, false);
        OfferingFunctorFactory functors;
        SharedPtr<ETValueExpr> node(ETArithmeticExprFactory::MakeNewBinaryExpr(
            MUL, *result, *guid, SharedPtr<ETValueExpr>(new ScriptedValue<int>(1)), *guid,
            SharedPtr<ETValueExpr>(new ScriptedValue<int>(2)), functors));
        const ETValueExpr& built = *node;
        // The comparison is exact: it asks for ETBinaryArithmeticExpr itself, not for one of the
        // ETBinaryArithmeticExprT classes that the built-in rules give.
        EXPECT_EQ(typeid(ETBinaryArithmeticExpr), typeid(built));
        EXPECT_EQ(MUL, functors.m_operator);
        // Made from the same INTEGER metadata as the node's result, which gives the functor a
        // buffer that holds an int.
        Support::DataRequest request(*result, true);
        node->RetrieveData(request);
        EXPECT_EQ(42, *static_cast<int*>(request.GetSqlData()->GetBuffer()));
    }
}
