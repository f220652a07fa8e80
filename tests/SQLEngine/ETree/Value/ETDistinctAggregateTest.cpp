// The DISTINCT aggregates over their sorted value store: each family against the distinct
// values computed in the test, groups reset between, reading twice, Update after the read,
// character values equal under the default collation, a cancel before the read and one from
// another thread while groups are folded, a group larger than the store's blocks, and the
// checks a summed interval gets.

#include "AggregateTestSupport.h"

#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Value/ETAggrFnFactory.h"
#include "SQLEngine/ETree/Value/ETAggregateFn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <thread>

namespace DistinctAggregateTest
{
using namespace AggregateTest;
// One BIGINT row; an empty optional is a NULL row, which no aggregate here counts or folds.
typedef std::optional<long long> I;

// Builds DISTINCT aggregates through the factory, drives them row by row and turns their results
// into text. A test calls Make once, then Feed and Read for each group, with Reset before a
// further group on the same node.
class ETDistinctAggregateTest : public ::testing::Test, public ETreeTest::ExecutorContextFixture
{
protected:
    // A DISTINCT aggregate from the factory over an operand of in_argument's type.
    template <typename ArgT>
    SharedPtr<ETAggregateFn> Make(SEAggrFunctionID in_function, const Support::SqlTypeMetadata& in_argument,
                                  const Support::SqlTypeMetadata& in_result, SharedPtr<RowValue<ArgT>>& out_operand)
    {
        // The caller and the node share this operand, so a value written to m_current is what the
        // node sees at its next Update.
        out_operand = SharedPtr<RowValue<ArgT>>(new RowValue<ArgT>());
        AutoPtr<DSI::IColumn> column = MakeColumn(in_result);
        SharedPtr<ETAggregateFn> node(ETAggrFnFactory::MakeNewAggrFn(in_function, SE_SQ_DISTINCT, in_argument, *column,
                                                                     SharedPtr<ETValueExpr>(out_operand.Get()),
                                                                     m_isCanceled, m_executorContext));
        // The node comes back open, so a first group can be fed without a Reset.
        node->Open();
        return node;
    }

    template <typename ArgT>
    static void Feed(ETAggregateFn& io_node, RowValue<ArgT>& io_operand, const std::vector<std::optional<ArgT>>& in_rows)
    {
        // NULL rows go through Update too, so skipping them is left to the node. Nothing is reset
        // here: rows fed by a second call would join the same group.
        for (const std::optional<ArgT>& row : in_rows)
        {
            io_operand.m_current = row;
            io_node.Update();
        }
    }

    // The result as text: a double with 17 digits, a count, an exact numeric or an interval.
    template <typename ResultT>
    static std::string Read(ETAggregateFn& io_node, const Support::SqlTypeMetadata& in_result)
    {
        Support::DataRequest request = MakeRequest(in_result);
        // The NULL flag is cleared first, so that a NULL found after the call was set by the node.
        request.GetSqlData()->SetNull(false);
        EXPECT_FALSE(io_node.RetrieveData(request));
        if (request.GetSqlData()->IsNull())
        {
            return "NULL";
        }
        // The cast is unchecked: ResultT has to be the C++ type that in_result stores, such as
        // talvo_uint64 for an unsigned BIGINT and double for SQL_DOUBLE.
        const ResultT& value = *static_cast<const ResultT*>(request.GetSqlData()->GetBuffer());
        if constexpr (std::is_same<ResultT, double>::value)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "%.17g", value);
            return text;
        }
        else if constexpr (std::is_same<ResultT, Support::TDWExactNumericType>::value)
        {
            return Text(value);
        }
        else if constexpr (std::is_integral<ResultT>::value)
        {
            return std::to_string(value);
        }
        else
        {
            return value.ToString();
        }
    }

    // Formats an expected double just as Read formats a result. Seventeen significant digits tell
    // any two different finite doubles apart, so comparing the texts is as strict as comparing the
    // values.
    static std::string Show(double in_value)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%.17g", in_value);
        return text;
    }

    // Make hands this flag to each node, and tests change it afterwards and expect the node to
    // notice. It is atomic because one test sets it while another thread is reading an aggregate.
    // As a fixture member it outlives the nodes, which are local to the test bodies.
    std::atomic<bool> m_isCanceled{false};
};

TEST_F(ETDistinctAggregateTest, EachFamilyFoldsTheDistinctValuesOnce)
{
    struct Case
    {
        const char* name;
        SEAggrFunctionID function;
        std::vector<I> rows;
        std::string expected;
    };
    // Most rows hold duplicates that would change the answer if folded. VARIANCE of 1, 1, 3 uses 1
    // and 3: mean 2, squared deviations 1 + 1, divided by 2 - 1, gives 2.0, where all three rows
    // would give about 1.33. Three 7s are one value, so the sample forms divide by zero degrees of
    // freedom and give NULL, while the population form gives 0. In the 2^53 case a double total
    // that started from the large value would lose the 1.
    const Case cases[] = {
        {"COUNT", SE_FUNCT_COUNT, {1, 1, I(), 2}, "2"},
        {"COUNT of no rows", SE_FUNCT_COUNT, {}, "0"},
        {"COUNT of NULLs", SE_FUNCT_COUNT, {I(), I()}, "0"},
        {"COUNT of values far apart", SE_FUNCT_COUNT, {1, 2, 1}, "2"},
        {"SUM", SE_FUNCT_SUM, {1, 1, 2, I()}, Show(3.0)},
        {"SUM of no rows", SE_FUNCT_SUM, {}, "NULL"},
        {"SUM exact past 2^53", SE_FUNCT_SUM, {9007199254740992LL, 1, 2, 2}, Show(9007199254740995.0)},
        {"AVG", SE_FUNCT_AVG, {1, 1, 2}, Show(1.5)},
        {"AVG of NULLs", SE_FUNCT_AVG, {I()}, "NULL"},
        {"VARIANCE", SE_FUNCT_VAR, {1, 1, 3}, Show(2.0)},
        {"VARIANCE of one value", SE_FUNCT_VAR, {7, 7, 7}, "NULL"},
        {"STDDEV of one value", SE_FUNCT_STDDEV, {7, 7, 7}, "NULL"},
        {"VARIANCE_POP of one value", SE_FUNCT_VAR_POP, {7, 7, 7}, Show(0.0)},
        {"STDDEV_POP", SE_FUNCT_STDDEV_POP, {1, 3, 3, 1}, Show(1.0)},
        {"VARIANCE_POP of no rows", SE_FUNCT_VAR_POP, {}, "NULL"},
    };
    AutoPtr<Support::SqlTypeMetadata> bigint = MakeType(SQL_BIGINT);
    AutoPtr<Support::SqlTypeMetadata> ubigint = MakeType(SQL_BIGINT, true);
    AutoPtr<Support::SqlTypeMetadata> dbl = MakeType(SQL_DOUBLE);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool isCount = SE_FUNCT_COUNT == c.function;
        // COUNT answers in an unsigned BIGINT and the other functions in a double, so the result
        // type also decides which Read instantiation fits below.
        const Support::SqlTypeMetadata& result = isCount ? *ubigint : *dbl;
        SharedPtr<RowValue<long long>> operand;
        SharedPtr<ETAggregateFn> node = Make<long long>(c.function, *bigint, result, operand);
        EXPECT_EQ(ET_NT_DISTINCT_AGGREGATE_FN, node->GetNodeType());
        EXPECT_EQ(SE_SQ_DISTINCT, node->GetQuantifierType());
        node->Reset();
        Feed(*node, *operand, c.rows);
        const std::string first = isCount ? Read<talvo_uint64>(*node, result) : Read<double>(*node, result);
        EXPECT_EQ(c.expected, first);
        // The second read comes from the cache.
        EXPECT_EQ(first, isCount ? Read<talvo_uint64>(*node, result) : Read<double>(*node, result));
    }
}

TEST_F(ETDistinctAggregateTest, RandomGroupsAgreeWithTheDistinctValuesComputedHere)
{
    // The seed is fixed, and the standard defines this generator's sequence, so a failing group
    // number can be reproduced.
    std::mt19937 random(38);
    AutoPtr<Support::SqlTypeMetadata> integer = MakeType(SQL_INTEGER);
    AutoPtr<Support::SqlTypeMetadata> ubigint = MakeType(SQL_BIGINT, true);
    AutoPtr<Support::SqlTypeMetadata> dbl = MakeType(SQL_DOUBLE);
    SharedPtr<RowValue<int>> countOperand;
    SharedPtr<ETAggregateFn> count = Make<int>(SE_FUNCT_COUNT, *integer, *ubigint, countOperand);
    SharedPtr<RowValue<int>> sumOperand;
    SharedPtr<ETAggregateFn> sum = Make<int>(SE_FUNCT_SUM, *integer, *dbl, sumOperand);
    for (int group = 0; group < 30; ++group)
    {
        SCOPED_TRACE(group);
        // Both nodes serve all 30 groups, so a value left over from an earlier group would show up
        // as a wrong count or sum.
        count->Reset();
        sum->Reset();
        // Between 0 and 49 rows, so a group may be empty.
        std::vector<std::optional<int>> rows(random() % 50);
        std::set<int> distinct;
        for (std::optional<int>& row : rows)
        {
            // About one row in seven keeps its empty optional and is fed as NULL.
            if (0 != random() % 7)
            {
                // Values run from -20 to 19, few enough for duplicates to be common. The cast
                // comes before the subtraction because the generator's result is unsigned and
                // would wrap below zero.
                row = static_cast<int>(random() % 40) - 20;
                distinct.insert(*row);
            }
        }
        Feed(*count, *countOperand, rows);
        Feed(*sum, *sumOperand, rows);
        long long total = 0;
        for (int value : distinct)
        {
            total += value;
        }
        EXPECT_EQ(std::to_string(distinct.size()), Read<talvo_uint64>(*count, *ubigint));
        // A group with no value but NULLs gives a NULL sum, though its count is 0. A group whose
        // values cancel out must still give 0, hence the test on the set and not on the total.
        EXPECT_EQ(distinct.empty() ? std::string("NULL") : Show(static_cast<double>(total)), Read<double>(*sum, *dbl));
    }
}

TEST_F(ETDistinctAggregateTest, GroupsAreKeptApartAndAReadGroupTakesNoRow)
{
    AutoPtr<Support::SqlTypeMetadata> bigint = MakeType(SQL_BIGINT);
    AutoPtr<Support::SqlTypeMetadata> ubigint = MakeType(SQL_BIGINT, true);
    SharedPtr<RowValue<long long>> operand;
    SharedPtr<ETAggregateFn> node = Make<long long>(SE_FUNCT_COUNT, *bigint, *ubigint, operand);
    Feed<long long>(*node, *operand, {1, 2});
    EXPECT_EQ("2", Read<talvo_uint64>(*node, *ubigint));
    // Once read, a group is finished: a further Update raises an assertion until Reset starts the
    // next group.
    EXPECT_EQ("Assertion", Raised([&] { Feed<long long>(*node, *operand, {3}); }));
    node->Reset();
    // The 2 was in the previous group as well. The answer is 2 only if the old values are gone:
    // keeping 1 and 2 would give 3, and treating 2 as already seen would give 1.
    Feed<long long>(*node, *operand, {2, 3});
    EXPECT_EQ("2", Read<talvo_uint64>(*node, *ubigint));
    node->Close();
    // Reset is called here on a closed node, and the reopened node must then count the new row
    // alone.
    node->Reset();
    node->Open();
    Feed<long long>(*node, *operand, {4});
    EXPECT_EQ("1", Read<talvo_uint64>(*node, *ubigint));
}

TEST_F(ETDistinctAggregateTest, CharacterValuesEqualUnderTheDefaultCollationCountOnce)
{
    typedef std::optional<std::string> S;
    AutoPtr<Support::SqlTypeMetadata> varchar = MakeTypeWith(SQL_VARCHAR, 0, 0);
    AutoPtr<Support::SqlTypeMetadata> ubigint = MakeType(SQL_BIGINT, true);
    SharedPtr<RowValue<std::string>> operand;
    SharedPtr<ETAggregateFn> node = Make<std::string>(SE_FUNCT_COUNT, *varchar, *ubigint, operand);
    // Four values remain: "a" and "a  " are equal because trailing blanks do not count, NULL is
    // skipped, the empty string is a value of its own, "b" is another, and the two 300-character
    // texts are one.
    Feed<std::string>(*node, *operand, {S("a"), S("a  "), S(), S(""), S("b"), S(std::string(300, 'x')), S(std::string(300, 'x'))});
    EXPECT_EQ("4", Read<talvo_uint64>(*node, *ubigint));
}

TEST_F(ETDistinctAggregateTest, ACancelBeforeTheReadStopsIt)
{
    AutoPtr<Support::SqlTypeMetadata> bigint = MakeType(SQL_BIGINT);
    AutoPtr<Support::SqlTypeMetadata> ubigint = MakeType(SQL_BIGINT, true);
    SharedPtr<RowValue<long long>> operand;
    SharedPtr<ETAggregateFn> node = Make<long long>(SE_FUNCT_COUNT, *bigint, *ubigint, operand);
    Feed<long long>(*node, *operand, {1, 2});
    m_isCanceled = true;
    EXPECT_EQ("OperationCanceled", Raised([&] { Read<talvo_uint64>(*node, *ubigint); }));
    // The node is not reset, so the next read also shows that the cancelled one left both stored
    // rows in place.
    m_isCanceled = false;
    // Nothing was cached: the next read computes.
    EXPECT_EQ("2", Read<talvo_uint64>(*node, *ubigint));
}

TEST_F(ETDistinctAggregateTest, ACancelFromAnotherThreadStopsTheStoreWithinOneGroup)
{
    AutoPtr<Support::SqlTypeMetadata> bigint = MakeType(SQL_BIGINT);
    AutoPtr<Support::SqlTypeMetadata> ubigint = MakeType(SQL_BIGINT, true);
    SharedPtr<RowValue<long long>> operand;
    SharedPtr<ETAggregateFn> node = Make<long long>(SE_FUNCT_COUNT, *bigint, *ubigint, operand);
    // The statement's thread folds group after group of 20,000 values, each twice; the cancel
    // comes from here once a group has been read.
    std::atomic<int> reads{0};
    // Neither this string nor the vector below is synchronised. The statement's thread alone
    // touches them, and the node and operand too, until join; only the read counter and the cancel
    // flag are shared while it runs.
    std::string stoppedBy;
    std::vector<std::string> counts;
    std::thread statement([&] {
        // The loop is meant to end by the cancel. Should all 1000 groups run through, stoppedBy
        // stays empty and the check after join fails.
        for (int group = 0; group < 1000; ++group)
        {
            node->Reset();
            for (long long i = 0; i < 40000; ++i)
            {
                // 7919 shares no factor with 20000, so 20,000 consecutive values of i reach each
                // remainder exactly once, and 40,000 reach it twice. Group 0 begins 0, 7919,
                // 15838, 3757 and comes back to 0 at i = 20000. Adding the group number only
                // shifts the order.
                operand->m_current = (i * 7919 + group) % 20000;
                node->Update();
            }
            std::string count;
            // Raised gives the error's key, or an empty string if nothing was thrown. After a
            // throw, count is unassigned and is not recorded.
            stoppedBy = Raised([&] { count = Read<talvo_uint64>(*node, *ubigint); });
            if (!stoppedBy.empty())
            {
                return;
            }
            counts.push_back(count);
            ++reads;
        }
    });
    while (0 == reads.load())
    {
        std::this_thread::yield();
    }
    m_isCanceled = true;
    // The counter is loaded after the flag is set, and the order matters. If it shows n, group n +
    // 1 may still complete, but the read of group n + 2 can only begin with the flag already set.
    // Loading first would let any number of groups finish in between and break the bound below.
    const int readsAtCancel = reads.load();
    // Only after join may this thread look at stoppedBy and counts.
    statement.join();
    EXPECT_EQ("OperationCanceled", stoppedBy);
    // The group under way may have finished; no group after it ran.
    EXPECT_LE(static_cast<int>(counts.size()), readsAtCancel + 1);
    // Each recorded count is complete: a cancelled read has to raise, never return the part it had
    // folded.
    EXPECT_EQ(std::vector<std::string>(counts.size(), "20000"), counts);
    m_isCanceled = false;
    // The cancelled group is dropped, and the same node must then serve a new one.
    node->Reset();
    Feed<long long>(*node, *operand, {5, 5, 6});
    EXPECT_EQ("2", Read<talvo_uint64>(*node, *ubigint));
}

TEST_F(ETDistinctAggregateTest, AGroupOfManyBlocksStillCountsRight)
{
    AutoPtr<Support::SqlTypeMetadata> bigint = MakeType(SQL_BIGINT);
    AutoPtr<Support::SqlTypeMetadata> ubigint = MakeType(SQL_BIGINT, true);
    SharedPtr<RowValue<long long>> operand;
    SharedPtr<ETAggregateFn> node = Make<long long>(SE_FUNCT_COUNT, *bigint, *ubigint, operand);
    // 40,000 rows of 8 bytes fill many blocks of 16 KiB; every value comes twice, out of order.
    for (long long i = 0; i < 40000; ++i)
    {
        // The first 20,000 rows hold each value once and the rest repeat them in the same order.
        // The two copies of a value are therefore 160,000 bytes apart, nearly ten blocks, so
        // removing duplicates inside single blocks would not be enough.
        operand->m_current = (i * 7919) % 20000;
        node->Update();
    }
    EXPECT_EQ("20000", Read<talvo_uint64>(*node, *ubigint));
}

TEST_F(ETDistinctAggregateTest, ExactAndIntervalArgumentsKeepTheirRules)
{
    typedef std::optional<Support::TDWExactNumericType> E;
    AutoPtr<Support::SqlTypeMetadata> decimal = MakeTypeWith(SQL_DECIMAL, 0, 10, 1);
    AutoPtr<Support::SqlTypeMetadata> avgResult = MakeTypeWith(SQL_DECIMAL, 0, 21, 2);
    SharedPtr<RowValue<Support::TDWExactNumericType>> exact;
    SharedPtr<ETAggregateFn> avg = Make<Support::TDWExactNumericType>(SE_FUNCT_AVG, *decimal, *avgResult, exact);
    Feed<Support::TDWExactNumericType>(*avg, *exact, {E(Exact("1.0")), E(Exact("2.0")), E(Exact("2.0")), E(Exact("4.0"))});
    // The distinct values 1.0, 2.0 and 4.0 add up to 7, and 7 / 3 is cut to the result's two
    // decimals. Folding the second 2.0 would give 9 / 4 = 2.25.
    EXPECT_EQ("2.33", Read<Support::TDWExactNumericType>(*avg, *avgResult));
    // Make puts a new operand into exact. The earlier node keeps its own, so the rows fed next
    // reach the variance alone.
    SharedPtr<ETAggregateFn> variance = Make<Support::TDWExactNumericType>(SE_FUNCT_VAR, *decimal, *avgResult, exact);
    Feed<Support::TDWExactNumericType>(*variance, *exact, {E(Exact("1.0")), E(Exact("3.0")), E(Exact("3.0"))});
    EXPECT_EQ("2.00", Read<Support::TDWExactNumericType>(*variance, *avgResult));

    typedef std::optional<Support::TDWSingleFieldInterval> V;
    struct Case
    {
        const char* name;
        SEAggrFunctionID function;
        // The number of digits allowed in the day count, applied to argument and result alike.
        talvo_int32 leadingPrecision;
        std::vector<V> rows;
        std::string expected;
    };
    // The largest day count that nine digits can hold.
    const V big = Days(999999999);
    // A sum is checked against the leading precision: 60 + 50 = 110 fits three digits but not two,
    // and one day more than nine nines needs a tenth digit. An average is judged by its result:
    // the two large values add up to 1,999,999,996, past nine digits, yet their average
    // 999,999,998 is accepted. The average of -3 and -4 is -3.5, which becomes -3, so the fraction
    // is dropped toward zero.
    const Case cases[] = {
        {"SUM", SE_FUNCT_SUM, 3, {Days(60), Days(50), Days(60)}, "110"},
        {"SUM past the leading precision", SE_FUNCT_SUM, 2, {Days(60), Days(50)}, "LeadingPrecisionExceeded"},
        {"SUM past 999,999,999", SE_FUNCT_SUM, 9, {big, Days(1)}, "LeadingPrecisionExceeded"},
        {"AVG", SE_FUNCT_AVG, 9, {Days(-3), Days(-4), Days(-4)}, "-3"},
        {"AVG of large values", SE_FUNCT_AVG, 9, {big, Days(999999997)}, "999999998"},
        {"SUM of no rows", SE_FUNCT_SUM, 9, {}, "NULL"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<Support::SqlTypeMetadata> type = MakeTypeWith(SQL_INTERVAL_DAY, c.leadingPrecision, 0);
        SharedPtr<RowValue<Support::TDWSingleFieldInterval>> operand;
        SharedPtr<ETAggregateFn> node = Make<Support::TDWSingleFieldInterval>(c.function, *type, *type, operand);
        Feed(*node, *operand, c.rows);
        std::string shown;
        const std::string raised = Raised([&] { shown = Read<Support::TDWSingleFieldInterval>(*node, *type); });
        // The expected column holds either a result or an error key, so the key is compared
        // whenever something was raised.
        EXPECT_EQ(c.expected, raised.empty() ? shown : raised);
    }
}
}
