// The two aggregate factories as a dispatch table: function x argument type -> the class built
// (by its log string) or the engine's refusal, plain and DISTINCT.

#include "AggregateTestSupport.h"

#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Value/ETAggrFnFactory.h"
#include "SQLEngine/ETree/Value/ETAggregateFn.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnFactory.h"
#include "SQLEngine/ETree/Value/ETHashAggregateFn.h"

#include <gtest/gtest.h>

namespace AggrFnFactoryTest
{
using namespace AggregateTest;

// Compared with the text Raised returns, so a table cell holds either a class label or this error
// name, and both are checked the same way.
const char* const REFUSED = "InvalidArgument";

// The expected outcome for one argument type. The labels are those of the plain factory; the
// expected DISTINCT labels are worked out from them in the test.
struct Row
{
    talvo_int16 sqlType;
    const char* avg;
    const char* sum;
    const char* variance;
    // Serves both MAX and MIN: the test expects the same text for the two, except that
    // ETMaxHashAggrFn becomes ETMinHashAggrFn.
    const char* extreme;
};

// The classes, plain; the DISTINCT factory builds the same family's DISTINCT form.
const char* const AVG = "ETAvgHashAggrFn";
// Intervals with a seconds field have their own AVG and SUM classes. DistinctOf looks for
// "IntervalSecond" in these labels, so the spelling matters there too.
const char* const AVG_S = "ETAvgIntervalSecondHashAggrFn";
const char* const SUM = "ETSumHashAggrFn";
const char* const SUM_S = "ETSumIntervalSecondHashAggrFn";
// Has no "HashAggrFn" in it, so DistinctOf would return it unchanged. The DISTINCT variance labels
// are therefore composed in the test itself.
const char* const VAR = "ETVarAggrFn - Sample";
const char* const MAX = "ETMaxHashAggrFn";
const char* const CHAR = "ETExtremeCharHashAggrFn";

// Numeric types take every function, intervals lose the variance, dates and times keep only MAX
// and MIN, and character types have an extreme class of their own. COUNT has no column because its
// label is the same for every row.
const Row ROWS[] = {
    {SQL_BIT, AVG, SUM, VAR, MAX},
    {SQL_TINYINT, AVG, SUM, VAR, MAX},
    {SQL_SMALLINT, AVG, SUM, VAR, MAX},
    {SQL_INTEGER, AVG, SUM, VAR, MAX},
    {SQL_BIGINT, AVG, SUM, VAR, MAX},
    {SQL_REAL, AVG, SUM, VAR, MAX},
    {SQL_FLOAT, AVG, SUM, VAR, MAX},
    {SQL_DOUBLE, AVG, SUM, VAR, MAX},
    {SQL_NUMERIC, AVG, SUM, VAR, MAX},
    {SQL_DECIMAL, AVG, SUM, VAR, MAX},
    {SQL_TYPE_DATE, REFUSED, REFUSED, REFUSED, MAX},
    {SQL_TYPE_TIME, REFUSED, REFUSED, REFUSED, MAX},
    {SQL_TYPE_TIMESTAMP, REFUSED, REFUSED, REFUSED, MAX},
    {SQL_INTERVAL_YEAR, AVG, SUM, REFUSED, MAX},
    {SQL_INTERVAL_MINUTE, AVG, SUM, REFUSED, MAX},
    {SQL_INTERVAL_YEAR_TO_MONTH, AVG, SUM, REFUSED, MAX},
    {SQL_INTERVAL_DAY_TO_HOUR, AVG, SUM, REFUSED, MAX},
    {SQL_INTERVAL_DAY_TO_MINUTE, AVG, SUM, REFUSED, MAX},
    {SQL_INTERVAL_HOUR_TO_MINUTE, AVG, SUM, REFUSED, MAX},
    {SQL_INTERVAL_SECOND, AVG_S, SUM_S, REFUSED, MAX},
    {SQL_INTERVAL_DAY_TO_SECOND, AVG_S, SUM_S, REFUSED, MAX},
    {SQL_INTERVAL_HOUR_TO_SECOND, AVG_S, SUM_S, REFUSED, MAX},
    {SQL_INTERVAL_MINUTE_TO_SECOND, AVG_S, SUM_S, REFUSED, MAX},
    {SQL_CHAR, REFUSED, REFUSED, REFUSED, CHAR},
    {SQL_VARCHAR, REFUSED, REFUSED, REFUSED, CHAR},
    {SQL_LONGVARCHAR, REFUSED, REFUSED, REFUSED, CHAR},
    {SQL_WCHAR, REFUSED, REFUSED, REFUSED, CHAR},
    {SQL_WVARCHAR, REFUSED, REFUSED, REFUSED, CHAR},
    {SQL_WLONGVARCHAR, REFUSED, REFUSED, REFUSED, CHAR},
    // Binary values have no order here: MIN and MAX refuse them as they refuse LONGVARBINARY.
    {SQL_BINARY, REFUSED, REFUSED, REFUSED, REFUSED},
    {SQL_VARBINARY, REFUSED, REFUSED, REFUSED, REFUSED},
    {SQL_LONGVARBINARY, REFUSED, REFUSED, REFUSED, REFUSED},
    {SQL_GUID, REFUSED, REFUSED, REFUSED, REFUSED},
};

// Builds the function over a column of the argument's own type and returns its log string, or the
// name of the error when the factory refuses. Both outcomes come back as one string, so a table
// cell can be compared directly.
std::string Plain(SEAggrFunctionID in_function, const Support::SqlTypeMetadata& in_type, SESetQuantifier in_quantifier = SE_SQ_ALL)
{
    AutoPtr<DSI::IColumn> column = MakeColumn(in_type);
    std::string label;
    const std::string raised = Raised([&] {
        AutoPtr<ETHashAggregateFn> function = ETHashAggrFnFactory::MakeNewHashAggrFn(in_function, in_quantifier, &in_type, *column);
        label = function->GetLogString().GetAsAnsiString(Support::ENC_UTF8);
        // Runs only when the factory returned a function; a refusal leaves the lambda before this
        // point.
        EXPECT_EQ(in_function, function->GetAggregationType());
    });
    return raised.empty() ? label : raised;
}

// The DISTINCT form's label for the plain one, as the family names it.
std::string DistinctOf(const std::string& in_plain)
{
    // A type refused by the plain factory is expected to be refused by the DISTINCT one with the
    // same error.
    if ((REFUSED == in_plain) || in_plain.empty())
    {
        return in_plain;
    }
    const std::string::size_type hash = in_plain.find("HashAggrFn");
    if (std::string::npos != hash)
    {
        // "ETSumHashAggrFn" gives the family "ETSum" and so "ETSumDistinctAggrFn".
        std::string family = in_plain.substr(0, hash);
        const std::string::size_type seconds = family.find("IntervalSecond");
        // Here "Distinct" goes before "IntervalSecond", not after it:
        // "ETAvgIntervalSecondHashAggrFn" gives the family "ETAvgIntervalSecond", which is cut to
        // "ETAvg" and becomes "ETAvgDistinctIntervalSecondAggrFn".
        if (std::string::npos != seconds)
        {
            return family.substr(0, seconds) + "DistinctIntervalSecondAggrFn";
        }
        return family + "DistinctAggrFn";
    }
    return in_plain;
}

// A fixture rather than free functions because the DISTINCT factory also needs an executor context
// and a cancellation flag; Plain needs neither and stays outside.
class ETAggrFnFactoryTest : public ::testing::Test, public ETreeTest::ExecutorContextFixture
{
protected:
    // The counterpart of Plain for the DISTINCT factory, with the same convention: the label of
    // the node built, or the name of the error raised.
    std::string Distinct(SEAggrFunctionID in_function, const Support::SqlTypeMetadata& in_type)
    {
        AutoPtr<DSI::IColumn> column = MakeColumn(in_type);
        std::string label;
        const std::string raised = Raised([&] {
            // An int operand does for every argument type, because the node is only asked for its
            // log string and is never opened or updated.
            SharedPtr<ETAggregateFn> node(ETAggrFnFactory::MakeNewAggrFn(
                in_function, SE_SQ_DISTINCT, in_type, *column, SharedPtr<ETValueExpr>(new RowValue<int>()), m_isCanceled,
                m_executorContext));
            label = node->GetLogString().GetAsAnsiString(Support::ENC_UTF8);
        });
        return raised.empty() ? label : raised;
    }

    // Stays false throughout; it is here only because the factory takes it as an argument.
    std::atomic<bool> m_isCanceled{false};
};

TEST_F(ETAggrFnFactoryTest, EveryFunctionAndArgumentTypeBuildsItsClassOrIsRefused)
{
    for (const Row& row : ROWS)
    {
        for (bool isUnsigned : {false, true})
        {
            AutoPtr<Support::SqlTypeMetadata> type = MakeTypeWith(row.sqlType, 9, 3, 2);
            // Signedness matters to integer types only, so other types run once. Integer types run
            // twice against the same row, which requires signed and unsigned arguments to get the
            // same classes.
            if (isUnsigned && !type->IsIntegerType())
            {
                continue;
            }
            type->SetIsUnsigned(isUnsigned);
            SCOPED_TRACE(testing::Message() << "type " << row.sqlType << (isUnsigned ? " unsigned" : ""));
            EXPECT_EQ(row.avg, Plain(SE_FUNCT_AVG, *type));
            EXPECT_EQ(row.sum, Plain(SE_FUNCT_SUM, *type));
            EXPECT_EQ(row.variance, Plain(SE_FUNCT_VAR, *type));
            // Held as std::string so that the comparison with MAX below is by content and not by
            // pointer.
            const std::string extreme = row.extreme;
            EXPECT_EQ(extreme, Plain(SE_FUNCT_MAX, *type));
            EXPECT_EQ((MAX == extreme) ? std::string("ETMinHashAggrFn") : extreme, Plain(SE_FUNCT_MIN, *type));
            // DISTINCT does not change MAX and MIN, which the plain factory builds.
            EXPECT_EQ(extreme, Plain(SE_FUNCT_MAX, *type, SE_SQ_DISTINCT));
            // COUNT is built for every type in the table, including those that all the other
            // functions refuse, such as SQL_GUID.
            EXPECT_EQ("ETCountHashAggrFn", Plain(SE_FUNCT_COUNT, *type));

            EXPECT_EQ(DistinctOf(row.avg), Distinct(SE_FUNCT_AVG, *type));
            EXPECT_EQ(DistinctOf(row.sum), Distinct(SE_FUNCT_SUM, *type));
            EXPECT_EQ("ETCountDistinctAggrFn", Distinct(SE_FUNCT_COUNT, *type));
            // The plain variance cell decides for the DISTINCT variance and standard deviation
            // too: a type refused there is refused here.
            const bool hasStatistics = REFUSED != std::string(row.variance);
            // NUMERIC and DECIMAL share the plain variance class with the other numbers but have
            // DISTINCT classes of their own. SQL_DECIMAL expects "ETVarDistinctExactNumAggrFn -
            // Sample", SQL_INTEGER "ETVarDistinctAggrFn - Sample".
            const bool isExact = (SQL_NUMERIC == row.sqlType) || (SQL_DECIMAL == row.sqlType);
            const std::string kind = isExact ? "ExactNumAggrFn" : "AggrFn";
            EXPECT_EQ(hasStatistics ? "ETVarDistinct" + kind + " - Sample" : REFUSED, Distinct(SE_FUNCT_VAR, *type));
            EXPECT_EQ(hasStatistics ? "ETStdDevDistinct" + kind + " - Population" : REFUSED, Distinct(SE_FUNCT_STDDEV_POP, *type));
        }
    }
}

// Takes the statistics the table test leaves out: plain VAR_POP, STDDEV and STDDEV_POP, and
// DISTINCT VAR_POP and STDDEV. One argument type is enough, since the table already covers how the
// type affects the class.
TEST_F(ETAggrFnFactoryTest, ThePopulationFormsDifferOnlyInTheirFlag)
{
    AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_INTEGER);
    EXPECT_EQ("ETVarAggrFn - Population", Plain(SE_FUNCT_VAR_POP, *type));
    EXPECT_EQ("ETStdDevtAggrFn - Sample", Plain(SE_FUNCT_STDDEV, *type));
    EXPECT_EQ("ETStdDevAggrFn - Population", Plain(SE_FUNCT_STDDEV_POP, *type));
    EXPECT_EQ("ETVarDistinctAggrFn - Population", Distinct(SE_FUNCT_VAR_POP, *type));
    EXPECT_EQ("ETStdDevDistinctAggrFn - Sample", Distinct(SE_FUNCT_STDDEV, *type));
}

TEST_F(ETAggrFnFactoryTest, AnUnknownIdentifierOrQuantifierFailsAnAssertion)
{
    AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_INTEGER);
    // The cast produces an identifier the factory has no case for; the expected result is an
    // assertion, not the InvalidArgument given for an unsuitable type.
    EXPECT_EQ("Assertion", Plain(static_cast<SEAggrFunctionID>(10), *type));
    // MAX and MIN are valid identifiers, yet this factory does not build them: under DISTINCT they
    // come from the plain factory, as the table test checks.
    EXPECT_EQ("Assertion", Distinct(SE_FUNCT_MAX, *type));
    EXPECT_EQ("Assertion", Distinct(SE_FUNCT_MIN, *type));
    EXPECT_EQ("Assertion", Distinct(static_cast<SEAggrFunctionID>(-1), *type));
    AutoPtr<DSI::IColumn> column = MakeColumn(*type);
    // The other way round: a function this factory does build, but with the ALL quantifier. The
    // temporary SharedPtr would release the node if one were returned.
    EXPECT_EQ("Assertion", Raised([&] {
                  SharedPtr<ETAggregateFn>(ETAggrFnFactory::MakeNewAggrFn(SE_FUNCT_SUM, SE_SQ_ALL, *type, *column,
                                                                          SharedPtr<ETValueExpr>(new RowValue<int>()),
                                                                          m_isCanceled, m_executorContext));
              }));
}
}
