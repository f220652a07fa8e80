/*
 * Checks how a result list hands out, walks and owns its results, and how a row-count result
 * reports or withholds its count. The list tests read the current result and its parameter set
 * before, on and past the entries, moving with Next and Reset. Ownership is observed through a
 * result that bumps a counter held by the test. The count test drives one object through a series
 * of settings, so the order of those calls matters, and the last test expects cursor and data
 * calls to fail with given message keys.
 */
#include "DSI/Client/DSIResults.h"

#include "DSI/Client/ColumnTestSupport.h"
#include "DSI/Client/DSIRowCountResult.h"
#include "DSI/Client/DSISimpleRowCountResult.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>

// The file's own names, apart from the other test files of its unity batch.
namespace DSIResultsTestScope
{

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;
using TalvoTest::Narrow;

namespace
{
    /// A row-count result that counts its own destruction.
    class CountedResult : public DSISimpleRowCountResult
    {
    public:
        CountedResult(talvo_uintnative in_count, int& io_destroyed) :
            DSISimpleRowCountResult(in_count),
            m_destroyed(io_destroyed)
        {
        }

        ~CountedResult() override { ++m_destroyed; }

    private:
        // Refers to the test's own variable, which must outlive every result built on it because
        // the destructor still writes to it.
        int& m_destroyed;
    };

    // Given to the constructor or to SetRowCount without a flag, this value means that there is no
    // count.
    constexpr talvo_uintnative NO_COUNT = std::numeric_limits<talvo_uintnative>::max();
    // Preloaded into an output argument so that a call which leaves it alone can be told from one
    // that writes 0.
    constexpr talvo_uintnative UNTOUCHED = 777;
}

TEST(DSIResultsTest, EmptyListHasNoCurrentResult)
{
    DSIResults results;
    EXPECT_EQ(0, results.GetResultsCount());
    EXPECT_EQ(nullptr, results.GetCurrentResult());
    talvo_uintnative paramSet = UNTOUCHED;
    EXPECT_FALSE(results.GetSourceParameterSet(paramSet));
    EXPECT_EQ(UNTOUCHED, paramSet);
    EXPECT_FALSE(results.Next());
    EXPECT_EQ(nullptr, results.GetCurrentResult());
}

TEST(DSIResultsTest, CursorWalksTheResultsAndResets)
{
    // Declared outside the inner block so that it can still be read once the list has been
    // destroyed.
    int destroyed = 0;
    {
        DSIResults results(2);
        // Added as a raw pointer and without a parameter set; the list owns it from then on, just
        // as it owns the one handed over in an AutoPtr.
        IResult* first = new CountedResult(1, destroyed);
        results.AddResult(first);
        // The first result is current as soon as it is added.
        EXPECT_EQ(first, results.GetCurrentResult());

        AutoPtr<IResult> second(new CountedResult(2, destroyed));
        // The address has to be taken before the move, since the AutoPtr gives the result away.
        IResult* secondPtr = second.Get();
        results.AddResult(std::move(second), 3);
        EXPECT_EQ(2, results.GetResultsCount());

        talvo_uintnative paramSet = UNTOUCHED;
        // A current result without a parameter set answers false but writes 0, whereas with no
        // current result the argument keeps its value.
        EXPECT_FALSE(results.GetSourceParameterSet(paramSet));
        EXPECT_EQ(0u, paramSet);

        EXPECT_TRUE(results.Next());
        EXPECT_EQ(secondPtr, results.GetCurrentResult());
        EXPECT_TRUE(results.GetSourceParameterSet(paramSet));
        EXPECT_EQ(3u, paramSet);

        // Stepping off the last result leaves no current one, and a further Next stays there
        // instead of wrapping round.
        EXPECT_FALSE(results.Next());
        EXPECT_EQ(nullptr, results.GetCurrentResult());
        paramSet = UNTOUCHED;
        EXPECT_FALSE(results.GetSourceParameterSet(paramSet));
        EXPECT_EQ(UNTOUCHED, paramSet);
        EXPECT_FALSE(results.Next());
        EXPECT_EQ(nullptr, results.GetCurrentResult());

        // Going back to the start destroys nothing, so the first result is found again at the same
        // address.
        results.Reset();
        EXPECT_EQ(first, results.GetCurrentResult());
        EXPECT_EQ(0, destroyed);
    }
    EXPECT_EQ(2, destroyed);
}

TEST(DSIResultsTest, RefusesNullResults)
{
    DSIResults results;
    // The cast selects the raw pointer overload; the next call covers the AutoPtr one. The count
    // of 0 afterwards shows that a refused result is not stored.
    ExpectAssertion([&] { results.AddResult(static_cast<IResult*>(nullptr)); }, "!Result.IsNull()");
    ExpectAssertion([&] { results.AddResult(AutoPtr<IResult>(), 2); }, "!Result.IsNull()");
    EXPECT_EQ(0, results.GetResultsCount());
}

TEST(DSIResultsTest, InterfaceDefaultKnowsNoParameterSet)
{
    // Overrides everything but GetSourceParameterSet, so the call below runs the body that the
    // interface itself supplies.
    struct Minimal : IResults
    {
        IResult* GetCurrentResult() override { return nullptr; }
        talvo_uint16 GetResultsCount() override { return 0; }
        bool Next() override { return false; }
        void Reset() override {}
    } minimal;
    talvo_uintnative paramSet = UNTOUCHED;
    EXPECT_FALSE(minimal.GetSourceParameterSet(paramSet));
    EXPECT_EQ(UNTOUCHED, paramSet);
}

TEST(DSISimpleRowCountResultTest, CountPresenceFollowsTheAllOnesValue)
{
    talvo_uint64 count = 42;
    DSISimpleRowCountResult none(NO_COUNT);
    EXPECT_FALSE(none.HasRowCount());
    EXPECT_FALSE(none.GetRowCount(count));
    // The earlier 42 survives because a missing count leaves the output argument unwritten.
    EXPECT_EQ(42u, count);

    DSISimpleRowCountResult zero(0);
    EXPECT_TRUE(zero.HasRowCount());
    EXPECT_TRUE(zero.GetRowCount(count));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(DSI_ROW_COUNT, zero.GetResultType());

    zero.SetRowCount(static_cast<talvo_uintnative>(5));
    EXPECT_TRUE(zero.GetRowCount(count));
    EXPECT_EQ(5u, count);

    // With a flag given, the flag alone decides: 7 is an ordinary count, yet it is reported as
    // absent.
    zero.SetRowCount(7, false);
    EXPECT_FALSE(zero.HasRowCount());
    // The variable still holds 5 from the check above, so it is set again to make an unwanted
    // write visible.
    count = 42;
    EXPECT_FALSE(zero.GetRowCount(count));
    EXPECT_EQ(42u, count);

    zero.SetRowCount(NO_COUNT);
    EXPECT_FALSE(zero.HasRowCount());

    // Stored as given, even the all-ones value with a flag of true.
    zero.SetRowCount(std::numeric_limits<talvo_uint64>::max(), true);
    EXPECT_TRUE(zero.GetRowCount(count));
    EXPECT_EQ(std::numeric_limits<talvo_uint64>::max(), count);

    // The older form has no body on a row-count result.
    try
    {
        zero.GetRowCount();
        ADD_FAILURE() << "GetRowCount() answered";
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ("InvalidOperation", Narrow(e.GetMessageKeyOrText()));
    }
}

TEST(DSIRowCountResultTest, CursorAndDataOperationsAreRefused)
{
    ColumnMaker maker;
    SqlDataFactory dataFactory;
    AutoPtr<SqlTypeMetadata> type = maker.Type(4);
    // Needed only so that the RetrieveData overload taking a reference has something to bind to.
    AutoPtr<SqlData> data = dataFactory.CreateNewSqlData(*type);
    DSISimpleRowCountResult result(3);
    const std::string noCursor = "CannotPerformCursorOrDataRetrievalOperationOnRowCountResult";
    struct Case
    {
        const char* name;
        // Held back as a callable so that it runs inside ExpectKeyedError, not while the table is
        // being built.
        std::function<void()> call;
        std::string key;
    };
    // The lambdas capture by reference, so result and data must outlive this table. BulkFetch and
    // MarkCell have keys of their own; the other calls share one.
    const Case cases[] = {
        {"BulkFetch", [&] { result.BulkFetch(1, {}); }, "FuncNotSupported"},
        {"MarkCell", [&] { result.MarkCell(0); }, "CellmarkingNotSupported"},
        {"CloseCursor", [&] { result.CloseCursor(); }, noCursor},
        {"SetDataNeeded", [&] { result.SetDataNeeded(0, true); }, noCursor},
        {"GetDataNeeded", [&] { result.GetDataNeeded(0); }, noCursor},
        {"RetrieveData", [&] { result.RetrieveData(0, static_cast<SqlData*>(nullptr), 0, RETRIEVE_ALL_DATA); }, noCursor},
        {"RetrieveData into a reference", [&] { result.RetrieveData(0, *data, 0, RETRIEVE_ALL_DATA); }, noCursor},
        {"SetCursorType", [&] { result.SetCursorType(DSI_FORWARD_ONLY); }, noCursor},
        {"SetFetchRowsetSize", [&] { result.SetFetchRowsetSize(10); }, noCursor},
        {"Move", [&] { result.Move(DSI_DIR_NEXT, 0); }, noCursor},
    };
    for (const Case& c : cases)
    {
        // All cases fail on the same source line, so the trace is what names the call at fault.
        SCOPED_TRACE(c.name);
        ExpectKeyedError<DSIException>(c.call, DSI_ERROR, c.key, {});
    }

    std::set<talvo_uint16> columns = {0, 1};
    EXPECT_FALSE(result.IsBulkFetchSupported(columns));
    EXPECT_EQ((std::set<talvo_uint16>{0, 1}), columns);
    EXPECT_EQ(nullptr, result.GetSelectColumns());
    // Compares addresses: the shared constant itself is expected, not an equal copy.
    EXPECT_EQ(&ExecutedSQLInfo::UNKNOWN_STATEMENT, &result.GetExecutedSQLInfo());
}
}  // namespace DSIResultsTestScope
