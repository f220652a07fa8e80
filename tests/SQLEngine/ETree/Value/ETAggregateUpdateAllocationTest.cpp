// Folding a row into a fixed-size aggregate state allocates nothing: every family's Update over
// a thousand rows, counted by a replaced global operator new (hence this file's own program).

#include "AggregateTestSupport.h"
#include "AllocationCounting.h"

#include "SQLEngine/ETree/Value/ETHashAggrFnFactory.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnWrapper.h"

#include <gtest/gtest.h>

namespace AggregateUpdateAllocationTest
{
using namespace AggregateTest;

// The allocations of in_rows Updates of in_function over values from in_next, after one
// Update that may settle what the first row needs.
template <typename ArgT>
long AllocationsOfUpdates(SEAggrFunctionID in_function, const Support::SqlTypeMetadata& in_argument,
                          const Support::SqlTypeMetadata& in_result, const std::function<ArgT(int)>& in_next)
{
    AutoPtr<DSI::IColumn> column = MakeColumn(in_result);
    // The wrapper reads this same object, so assigning m_current sets the value of the next row
    // without building anything new.
    SharedPtr<RowValue<ArgT>> operand(new RowValue<ArgT>());
    SharedPtr<ETHashAggrFnWrapper> wrapper(ETHashAggrFnFactory::MakeNewHashAggrFnWrapper(
        in_function, SE_SQ_ALL, in_argument, *column, SharedPtr<ETValueExpr>(operand.Get())));
    // The first row goes in before the counter is read, so one-time work on first use is not held
    // against the later rows.
    operand->m_current = in_next(0);
    wrapper->Update();
    // Read after all the set-up. The counter covers the whole process, so anything that allocates
    // between here and the return counts, including in_next; the generators must therefore build
    // their values without the heap.
    const long before = AllocationCounting::g_allocations.load();
    for (int row = 1; row <= 1000; ++row)
    {
        // Every seventh row is NULL, 142 of the 1000, so the path that skips a NULL is measured
        // along with the one that folds a value.
        if (0 == row % 7)
        {
            operand->m_current.reset();
        }
        else
        {
            operand->m_current = in_next(row);
        }
        wrapper->Update();
    }
    return AllocationCounting::g_allocations.load() - before;
}

TEST(ETAggregateUpdateAllocationTest, FixedSizeStatesFoldRowsWithoutAllocating)
{
    AutoPtr<Support::SqlTypeMetadata> bigint = MakeType(SQL_BIGINT);
    AutoPtr<Support::SqlTypeMetadata> dbl = MakeType(SQL_DOUBLE);
    AutoPtr<Support::SqlTypeMetadata> count = MakeType(SQL_BIGINT, true);
    // Row 0 gives -3000, row 1 gives 4919, and the values keep rising. MAX thus replaces its state
    // on every row that is not NULL, while MIN keeps its first value.
    const std::function<long long(int)> integers = [](int in_row) { return static_cast<long long>(in_row) * 7919 - 3000; };
    const SEAggrFunctionID numeric[] = {SE_FUNCT_COUNT, SE_FUNCT_SUM, SE_FUNCT_AVG, SE_FUNCT_MIN, SE_FUNCT_MAX,
                                        SE_FUNCT_VAR, SE_FUNCT_VAR_POP, SE_FUNCT_STDDEV, SE_FUNCT_STDDEV_POP};
    for (SEAggrFunctionID function : numeric)
    {
        SCOPED_TRACE(function);
        // The result type follows the function: unsigned BIGINT for COUNT, the argument's type for
        // MIN and MAX, and DOUBLE for the rest.
        const Support::SqlTypeMetadata& result =
            (SE_FUNCT_COUNT == function) ? *count : ((SE_FUNCT_MIN == function) || (SE_FUNCT_MAX == function)) ? *bigint : *dbl;
        EXPECT_EQ(0, AllocationsOfUpdates<long long>(function, *bigint, result, integers));
    }

    AutoPtr<Support::SqlTypeMetadata> decimal = MakeTypeWith(SQL_DECIMAL, 0, 20, 3);
    // The last argument alternates between 1 and -1 while the number grows by 12345 a row: row 1
    // passes 12345 with -1, row 2 passes 24690 with 1.
    const std::function<Support::TDWExactNumericType(int)> exacts = [](int in_row) {
        const long long value = static_cast<long long>(in_row) * 12345;
        return Support::TDWExactNumericType(static_cast<unsigned long long>(value), 3, (0 == in_row % 2) ? 1 : -1);
    };
    for (SEAggrFunctionID function : {SE_FUNCT_SUM, SE_FUNCT_AVG, SE_FUNCT_MAX, SE_FUNCT_VAR})
    {
        SCOPED_TRACE(function);
        EXPECT_EQ(0, AllocationsOfUpdates<Support::TDWExactNumericType>(function, *decimal, *decimal, exacts));
    }

    AutoPtr<Support::SqlTypeMetadata> day = MakeTypeWith(SQL_INTERVAL_DAY, 9, 0);
    // Values run from -25 to 24 and repeat every 50 rows, so even the sum of all rows stays below
    // 25,025 days in size, well within nine digits.
    const std::function<Support::TDWSingleFieldInterval(int)> days = [](int in_row) { return Days(in_row % 50 - 25); };
    for (SEAggrFunctionID function : {SE_FUNCT_SUM, SE_FUNCT_AVG, SE_FUNCT_MIN})
    {
        SCOPED_TRACE(function);
        EXPECT_EQ(0, AllocationsOfUpdates<Support::TDWSingleFieldInterval>(function, *day, *day, days));
    }
}
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
