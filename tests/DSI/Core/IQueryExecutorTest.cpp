// The default bodies of the query executor: prepare metadata from the older results, the newer
// results interface over the older one, and the wrapper's ownership.

#include "DSI/Core/IQueryExecutor.h"
#include "ResultTestDoubles.h"
#include "common/ParameterStandIns.h"

#include <gtest/gtest.h>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
using TalvoTest::QueryExecutorStandIn;

TEST(IQueryExecutorTest, PrepareMetadataIsTheCurrentResultSetsColumns)
{
    // One column list serves both scripted results. The row count therefore has columns to offer
    // too, and its null answer below shows that the result type decides, not a lack of columns.
    TalvoTest::EmptyColumns columns;
    TalvoTest::ScriptedResult resultSet(DSI_RESULT_SET, &columns);
    TalvoTest::ScriptedResult rowCount(DSI_ROW_COUNT, &columns);
    TalvoTest::ListResults withResultSet({&resultSet});
    TalvoTest::ListResults withRowCount({&rowCount});
    TalvoTest::ListResults empty({});

    // The last two rows differ in where the null arises: a results object whose current result is
    // null, and no results object at all.
    const struct
    {
        const char* m_name;
        IResults* m_results;
        IColumns* m_expected;
    } cases[] = {
        {"result set", &withResultSet, &columns},
        {"row count", &withRowCount, nullptr},
        {"no current result", &empty, nullptr},
        {"no results", nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        QueryExecutorStandIn executor(c.m_results);
        EXPECT_EQ(c.m_expected, executor.GetPrepareMetadata());
    }
}

TEST(IQueryExecutorTest, SimpleDefaults)
{
    QueryExecutorStandIn executor(nullptr);
    EXPECT_EQ(IQueryExecutor::PUSH_PARAMS_BEFORE_EXECUTE, executor.GetPushedParamMode());
    // Arbitrary starting values that the default must leave alone when it answers false.
    talvo_uint64 paramSet = 5;
    talvo_uint16 paramNumber = 6;
    EXPECT_FALSE(executor.GetNextPushedParamRequested(paramSet, paramNumber));
    EXPECT_EQ(5u, paramSet);
    EXPECT_EQ(6u, paramNumber);
}

TEST(IQueryExecutorTest, NewerResultsWalkTheOlderOnesAndLeaveThemWithTheExecutor)
{
    TalvoTest::ScriptedResult first;
    TalvoTest::ScriptedResult second;
    bool destroyed = false;
    TalvoTest::ListResults results({&first, &second}, &destroyed);
    // Any non-zero value makes the list report a source parameter set; zero would make it answer
    // false.
    results.m_paramSet = 3;
    QueryExecutorStandIn executor(&results);

    // Starts as a value other than the expected one, so the check below passes only if GetResults
    // writes the verdict.
    IQueryExecutor::Result verdict = IQueryExecutor::RESULT_SUCCESS;
    {
        // The wrapper lives in this inner block so that its destruction can be observed while the
        // executor and the list still exist.
        AutoPtr<IQueryExecutor::Results> wrapper = executor.GetResults(verdict);
        EXPECT_EQ(IQueryExecutor::RESULT_NONE_SUCCEEDED, verdict);
        ASSERT_FALSE(wrapper.IsNull());

        talvo_uint64 count = 0;
        EXPECT_TRUE(wrapper->GetResultsCount(count));
        EXPECT_EQ(2u, count);
        talvo_uint64 paramSet = 0;
        EXPECT_TRUE(wrapper->GetSourceParameterSet(paramSet));
        EXPECT_EQ(3u, paramSet);

        // The first call hands out the current result without moving; later calls move first.
        EXPECT_EQ(&first, wrapper->Next(nullptr, nullptr, nullptr));
        EXPECT_EQ(&second, wrapper->Next(nullptr, nullptr, nullptr));
        // The older Next returned false at the end of the list, which the newer form turns into a
        // null result.
        EXPECT_EQ(nullptr, wrapper->Next(nullptr, nullptr, nullptr));
    }
    // The wrapper is gone by now, yet the list is intact: results reached through GetResults are
    // not the wrapper's to delete. The list is a local object here, so deleting it would be an
    // error.
    EXPECT_FALSE(destroyed);
}

TEST(IQueryExecutorTest, WrappedResultsAreOwnedByTheWrapper)
{
    TalvoTest::ScriptedResult only;
    bool destroyed = false;
    {
        // Here the list is on the heap and handed over in an AutoPtr, so the wrapper becomes its
        // owner, unlike the wrapper that GetResults makes in the test above.
        AutoPtr<IQueryExecutor::Results> wrapper = IQueryExecutor::WrapIResults(
            AutoPtr<IResults>(new TalvoTest::ListResults({&only}, &destroyed)));
        // The list keeps its parameter set at zero, which means none, so the call answers false
        // and the 8 must survive.
        talvo_uint64 paramSet = 8;
        EXPECT_FALSE(wrapper->GetSourceParameterSet(paramSet));
        EXPECT_EQ(8u, paramSet);
        EXPECT_EQ(&only, wrapper->Next(nullptr, nullptr, nullptr));
        EXPECT_EQ(nullptr, wrapper->Next(nullptr, nullptr, nullptr));
        // Reaching the end of the results does not release them; that waits for the wrapper's own
        // destruction, checked after the block.
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

// An executor without results still hands out a wrapper, so callers can ask it without a null
// check. Its questions answer false, leave the output as it was, and Next gives null at once.
TEST(IQueryExecutorTest, WrapperOverNoResultsAnswersNothing)
{
    QueryExecutorStandIn executor(nullptr);
    IQueryExecutor::Result verdict = IQueryExecutor::RESULT_SUCCESS;
    AutoPtr<IQueryExecutor::Results> wrapper = executor.GetResults(verdict);
    talvo_uint64 value = 4;
    EXPECT_FALSE(wrapper->GetResultsCount(value));
    EXPECT_FALSE(wrapper->GetSourceParameterSet(value));
    EXPECT_EQ(4u, value);
    EXPECT_EQ(nullptr, wrapper->Next(nullptr, nullptr, nullptr));
}
}
