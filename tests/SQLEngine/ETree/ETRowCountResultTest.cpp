/*
 * Takes row-count results through their two phases: counts are added or erased by parameter set,
 * then Freeze ends the filling and opens the reading. Frozen results are walked either one per set
 * or as a single coalesced sum, and calls made in the wrong phase must be refused. A last test
 * covers modified-rows results, which must keep their table alive until the results reading it are
 * destroyed.
 */
#include "ETreeTestNodes.h"

#include "DSI/Core/ExecutedSQLInfo.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"
#include "SQLEngine/ETree/ETModifiedRowsResult.h"
#include "SQLEngine/ETree/ETRowCountResult.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ETreeTest;

namespace
{
    // What one parameter set reports. The count is passed on for every kind, but only COUNT marks
    // it as known.
    struct SetOutcome
    {
        enum Kind
        {
            COUNT,
            NO_COUNT,
            ERASED
        } m_kind;
        talvo_uint64 m_count;
    };

    // Each parameter set's outcome, then frozen.
    std::unique_ptr<ETRowCountResult> Filled(bool in_coalesce, const std::vector<SetOutcome>& in_sets)
    {
        std::unique_ptr<ETRowCountResult> result(
            new ETRowCountResult(in_sets.size(), in_coalesce, DSI::ExecutedSQLInfo::SELECT_CURSOR));
        for (size_t i = 0; i < in_sets.size(); ++i)
        {
            // An ERASED set is added with the flag false, just like NO_COUNT, and then erased. Two
            // such sets coalesce to 0 and not to "no count", so erasing must also take back the
            // missing count.
            result->AddRowCount(i, in_sets[i].m_count, SetOutcome::COUNT == in_sets[i].m_kind);
            if (SetOutcome::ERASED == in_sets[i].m_kind)
            {
                result->EraseRowCount(i);
            }
        }
        // Reading is refused before this call, and adding or erasing after it.
        result->Freeze();
        return result;
    }

    // Each result the list walks through: its parameter set (0 when unknown) and its count (-1 for
    // none).
    std::vector<std::pair<talvo_uintnative, talvo_int64>> Walk(ETRowCountResult& io_result)
    {
        std::vector<std::pair<talvo_uintnative, talvo_int64>> seen;
        io_result.Reset();
        // The first result is current without a call to Next, so the loop looks at it before
        // moving on; calling Next first would skip it.
        for (bool more = (nullptr != io_result.GetCurrentResult()); more; more = io_result.Next())
        {
            talvo_uintnative set = 0;
            io_result.GetSourceParameterSet(set);
            talvo_uint64 count = 0;
            seen.emplace_back(set, io_result.GetRowCount(count) ? static_cast<talvo_int64>(count) : -1);
        }
        // Once Next has answered false, no result may remain current.
        EXPECT_EQ(nullptr, io_result.GetCurrentResult());
        return seen;
    }
}

TEST(ETRowCountResultTest, PerSetAndCoalescedCounts)
{
    const talvo_uint64 MAX = std::numeric_limits<talvo_uint64>::max();
    struct Case
    {
        const char* m_name;
        bool m_coalesce;
        std::vector<SetOutcome> m_sets;
        std::vector<std::pair<talvo_uintnative, talvo_int64>> m_walk;
        talvo_uint16 m_resultsCount;
    };
    // Set numbers start at 1, so index 0 is reported as set 1. An erased set is left out of the
    // walk but the others keep their numbers: with the first of three erased, sets 2 and 3 remain.
    // A coalesced sum belongs to no single set, hence 0, and one that would overflow, such as MAX
    // + 1, is reported as having no count instead of wrapping to 0.
    const Case cases[] = {
        {"per set: 5, none, 7", false, {{SetOutcome::COUNT, 5}, {SetOutcome::NO_COUNT, 0}, {SetOutcome::COUNT, 7}},
         {{1, 5}, {2, -1}, {3, 7}}, 3},
        {"per set, the first erased", false, {{SetOutcome::ERASED, 5}, {SetOutcome::COUNT, 1}, {SetOutcome::COUNT, 2}},
         {{2, 1}, {3, 2}}, 2},
        {"coalesced 5 and 7", true, {{SetOutcome::COUNT, 5}, {SetOutcome::COUNT, 7}}, {{0, 12}}, 1},
        {"coalesced with a set without count", true, {{SetOutcome::COUNT, 5}, {SetOutcome::NO_COUNT, 0}}, {{0, -1}}, 1},
        {"coalesced, every set erased", true, {{SetOutcome::ERASED, 5}, {SetOutcome::ERASED, 7}}, {{0, 0}}, 1},
        {"coalesced past 2^64 - 1", true, {{SetOutcome::COUNT, MAX}, {SetOutcome::COUNT, 1}}, {{0, -1}}, 1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        std::unique_ptr<ETRowCountResult> result = Filled(test.m_coalesce, test.m_sets);
        EXPECT_EQ(test.m_resultsCount, result->GetResultsCount());
        EXPECT_EQ(test.m_walk, Walk(*result));
        EXPECT_EQ(DSI::DSI_ROW_COUNT, result->GetResultType());
        EXPECT_EQ(nullptr, result->GetSelectColumns());
    }
}

TEST(ETRowCountResultTest, FillingThenReadingAndNoRows)
{
    ETRowCountResult result(2, false, DSI::ExecutedSQLInfo::SELECT_CURSOR);
    EXPECT_EQ("GetResultsCount", RefusedOperation([&] { result.GetResultsCount(); }));
    EXPECT_EQ("Next", RefusedOperation([&] { result.Next(); }));
    result.AddRowCount(0, 3, true);
    result.Freeze();
    // Freezing twice is allowed and changes nothing for the refusals below.
    result.Freeze();
    EXPECT_EQ("AddRowCount", RefusedOperation([&] { result.AddRowCount(1, 1, true); }));
    EXPECT_EQ("EraseRowCount", RefusedOperation([&] { result.EraseRowCount(0); }));
    EXPECT_EQ("Move", RefusedOperation([&] { result.Move(DSI::DSI_DIR_NEXT, 1); }));
    EXPECT_EQ("RetrieveData", RefusedOperation([&] { result.RetrieveData(0, nullptr, 0, 0); }));
    EXPECT_EQ("MarkCell", RefusedOperation([&] { result.MarkCell(0); }));
    EXPECT_EQ("SetCursorType", RefusedOperation([&] { result.SetCursorType(DSI::DSI_FORWARD_ONLY); }));
    EXPECT_EQ("BulkFetch", RefusedOperation([&] { result.BulkFetch(1, {}); }));
    EXPECT_EQ(&result, result.GetAsRowCountResult());
    EXPECT_EQ("GetAsResultSet", RefusedOperation([&] { result.GetAsResultSet(); }));

    // Coalesced, Next answers false at once and leaves no current result.
    std::unique_ptr<ETRowCountResult> coalesced = Filled(true, {{SetOutcome::COUNT, 1}});
    EXPECT_FALSE(coalesced->Next());
    EXPECT_EQ(nullptr, coalesced->GetCurrentResult());
}

namespace
{
    // A result that notes whether its table was still held when it went.
    class TableReader : public ETRowCountResult
    {
    public:
        // Takes a plain pointer and no share of its own, since a share held here would keep the
        // table alive and make the check meaningless.
        TableReader(SharedPtr<DSIExtResultSet>& in_table, bool* out_tableHeldAtEnd)
            : ETRowCountResult(1, false, DSI::ExecutedSQLInfo::SELECT_CURSOR),
              m_table(in_table.Get()),
              m_tableHeldAtEnd(out_tableHeldAtEnd)
        {
        }
        // Retain followed by Release leaves the number of holders as it was, and the value of
        // Release tells whether any are left. The results object must destroy its results before
        // letting go of the table for this to be true.
        ~TableReader() override
        {
            // The holder of the test let go: only the results' owner still holds the table.
            m_table->Retain();
            *m_tableHeldAtEnd = (0 < m_table->Release());
        }

        DSIExtResultSet* m_table;
        bool* m_tableHeldAtEnd;
    };
}

TEST(ETModifiedRowsResultTest, TheTableOutlivesTheResultsThatReadIt)
{
    InstallValueTypes();
    // Declared outside the block because the reader's destructor writes to it when the block ends.
    bool tableHeldAtEnd = false;
    {
        SharedPtr<DSIExtResultSet> table = TalvoTest::TableResultSetDouble::Make(TalvoTest::TableDescription{"", "", "t", {}});
        std::unique_ptr<ETModifiedRowsResult> results(new ETModifiedRowsResult(table));
        results->AddResult(Support::AutoPtr<DSI::IResult>(new TableReader(table, &tableHeldAtEnd)), 1);
        // Gives up the test's own share, so from here on only the results object keeps the table
        // alive.
        table.Reset(nullptr);
        EXPECT_NE(nullptr, results->GetCurrentResult());
    }
    EXPECT_TRUE(tableHeldAtEnd);
    // A modified-rows result without a table is refused at construction.
    EXPECT_THROW(ETModifiedRowsResult(SharedPtr<DSIExtResultSet>()), std::runtime_error);
}
