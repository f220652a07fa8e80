// Evaluating an arithmetic or comparison node allocates nothing per row: each node, built by its
// factory, reads a thousand rows of changing values (NULLs among them) under a replaced global
// operator new (hence this file's own program).

#include "AggregateTestSupport.h"
#include "AllocationCounting.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/Boolean/ETComparisonFactory.h"
#include "SQLEngine/ETree/Value/ETArithmeticExprFactory.h"

#include <gtest/gtest.h>

namespace ExpressionAllocationTest
{
using namespace AggregateTest;

const int ROWS = 1000;

// Row r's value from in_value, NULL every seventh row from row 3 on.
template <typename T>
std::vector<std::optional<T>> Rows(const std::function<T(int)>& in_value)
{
    std::vector<std::optional<T>> rows;
    for (int row = 0; row <= ROWS; ++row)
    {
        rows.push_back((3 == row % 7) ? std::nullopt : std::optional<T>(in_value(row)));
    }
    return rows;
}

// Operands over the left and right values, the right read from the other end. A row's value is
// copied into the operand in place: texts after row 0 are short enough for std::string to hold
// without allocating.
template <typename T>
struct Operands
{
    Operands(const std::function<T(int)>& in_left, const std::function<T(int)>& in_right)
        : m_leftValues(Rows<T>(in_left)), m_rightValues(Rows<T>(in_right)), m_left(new RowValue<T>()),
          m_right(new RowValue<T>())
    {
        m_left->m_current = m_leftValues[0];
        m_right->m_current = m_rightValues[0];
    }

    // The allocations of rows 1 to ROWS through in_perRow, after row 0, whose values are the
    // longest, has settled what the node keeps.
    long AllocationsOfRows(const std::function<void()>& in_perRow)
    {
        in_perRow();
        const long before = AllocationCounting::g_allocations.load();
        for (size_t row = 1; row <= ROWS; ++row)
        {
            m_left->m_current = m_leftValues[row];
            m_right->m_current = m_rightValues[ROWS + 1 - row];
            in_perRow();
        }
        return AllocationCounting::g_allocations.load() - before;
    }

    std::vector<std::optional<T>> m_leftValues;
    std::vector<std::optional<T>> m_rightValues;
    SharedPtr<RowValue<T>> m_left;
    SharedPtr<RowValue<T>> m_right;
};

template <typename T>
void ExpectArithmeticWithoutAllocation(const Support::SqlTypeMetadata& in_operand, const Support::SqlTypeMetadata& in_result,
                                       const std::function<T(int)>& in_left, const std::function<T(int)>& in_right)
{
    DSIExtFunctorFactory functors;
    for (SEArithmeticExprType op : {SE_ARITH_ADDITION, SE_ARITH_SUBTRACTION, SE_ARITH_MULTIPLICATION, SE_ARITH_DIVISION,
                                    SE_ARITH_NEGATION})
    {
        SCOPED_TRACE(op);
        Operands<T> operands(in_left, in_right);
        SharedPtr<ETValueExpr> node(
            (SE_ARITH_NEGATION == op)
                ? ETArithmeticExprFactory::MakeNewUnaryExpr(in_operand, SharedPtr<ETValueExpr>(operands.m_left.Get()), functors)
                : ETArithmeticExprFactory::MakeNewBinaryExpr(op, in_result, in_operand,
                                                             SharedPtr<ETValueExpr>(operands.m_left.Get()), in_operand,
                                                             SharedPtr<ETValueExpr>(operands.m_right.Get()), functors));
        node->Open();
        Support::DataRequest request((SE_ARITH_NEGATION == op) ? in_operand : in_result, true);
        int nulls = 0;
        EXPECT_EQ(0, operands.AllocationsOfRows([&] {
            request.GetSqlData()->SetNull(false);
            node->RetrieveData(request);
            nulls += request.GetSqlData()->IsNull() ? 1 : 0;
        }));
        // Rows with a NULL on either side, so both roads were taken.
        EXPECT_LT(0, nulls);
        node->Close();
    }
}

template <typename T>
void ExpectComparisonWithoutAllocation(const Support::SqlTypeMetadata& in_type, const std::function<T(int)>& in_left,
                                       const std::function<T(int)>& in_right)
{
    DSIExtFunctorFactory functors;
    DSI::DSIColumnMetadata column;
    for (SEComparisonType op : {SE_COMP_EQ, SE_COMP_NE, SE_COMP_GT, SE_COMP_GE, SE_COMP_LT, SE_COMP_LE})
    {
        SCOPED_TRACE(op);
        Operands<T> operands(in_left, in_right);
        AutoPtr<ETBooleanExpr> node = ETComparisonFactory::MakeNewComparison(
            op, in_type, column, SharedPtr<ETValueExpr>(operands.m_left.Get()),
            SharedPtr<ETValueExpr>(operands.m_right.Get()), functors, false);
        node->Open();
        int answers[3] = {0, 0, 0};
        EXPECT_EQ(0, operands.AllocationsOfRows([&] { ++answers[node->Evaluate()]; }));
        // TRUE, FALSE and UNKNOWN each came.
        EXPECT_LT(0, answers[ET_TRUE]);
        EXPECT_LT(0, answers[ET_FALSE]);
        EXPECT_LT(0, answers[ET_UNKNOWN]);
        node->Close();
    }
}

// Divisors are never zero; values stay far inside their types.
int IntegerAt(int in_row)
{
    return (in_row % 2 == 0) ? (in_row * 37 % 1000 + 1) : -(in_row * 53 % 1000 + 1);
}

TEST(ETExpressionAllocationTest, ArithmeticOverRowsAllocatesNothing)
{
    AutoPtr<Support::SqlTypeMetadata> integer = MakeType(SQL_INTEGER);
    ExpectArithmeticWithoutAllocation<int>(*integer, *integer, IntegerAt, [](int r) { return IntegerAt(r + 3); });

    AutoPtr<Support::SqlTypeMetadata> dbl = MakeType(SQL_DOUBLE);
    ExpectArithmeticWithoutAllocation<double>(*dbl, *dbl, [](int r) { return IntegerAt(r) / 8.0; },
                                              [](int r) { return IntegerAt(r + 5) * 1.25; });

    AutoPtr<Support::SqlTypeMetadata> decimal = MakeTypeWith(SQL_DECIMAL, 0, 18, 4);
    AutoPtr<Support::SqlTypeMetadata> wider = MakeTypeWith(SQL_DECIMAL, 0, 38, 10);
    const std::function<Support::TDWExactNumericType(int)> exacts = [](int in_row) {
        const int value = IntegerAt(in_row);
        return Support::TDWExactNumericType(static_cast<unsigned long long>(std::abs(value)) * 99991, 4, (value < 0) ? -1 : 1);
    };
    ExpectArithmeticWithoutAllocation<Support::TDWExactNumericType>(*decimal, *wider, exacts,
                                                                    [&](int r) { return exacts(r + 11); });
}

TEST(ETExpressionAllocationTest, ComparisonsOverRowsAllocateNothing)
{
    // Equal pairs come where the two ends meet the same value.
    const std::function<int(int)> small = [](int r) { return r % 5; };
    const std::function<int(int)> other = [](int r) { return (r * 3) % 5; };
    ExpectComparisonWithoutAllocation<int>(*MakeType(SQL_INTEGER), small, other);
    ExpectComparisonWithoutAllocation<double>(*MakeType(SQL_DOUBLE), [&](int r) { return small(r) / 4.0; },
                                              [&](int r) { return other(r) / 4.0; });

    // Texts of changing lengths, trailing blanks among them; row 0 holds the longest.
    const std::function<std::string(int)> text = [](int r) {
        return (0 == r) ? std::string(40, 'z') : std::string(static_cast<size_t>(r % 9), static_cast<char>('a' + r % 3)) +
                                                     std::string(static_cast<size_t>(r % 4), ' ');
    };
    ExpectComparisonWithoutAllocation<std::string>(*MakeTypeWith(SQL_VARCHAR, 0, 0), text,
                                                   [&](int r) { return text((0 == r) ? 0 : (r * 7) % 999 + 1); });
}
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
