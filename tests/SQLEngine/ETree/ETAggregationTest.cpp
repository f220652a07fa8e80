// Grouped and ungrouped aggregation, sort-based and hashed, against groups computed here in a
// std::map: NULL keys, all-NULL groups, an empty input; a store that spills under a small memory
// limit; the moves and cursor types refused, cancellation, and a failed Open that leaves the
// child closed.

#include "SQLEngine/ETree/Relational/ETAggregation.h"

#include "ETreeTestNodes.h"
#include "Tables/GroupTestSupport.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/ETree/Relational/ETDistinctMove.h"
#include "SQLEngine/ETree/Value/ETColumnRef.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnFactory.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnWrapper.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "common/ErrorText.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sqlext.h>
#include <string>
#include <tuple>
#include <vector>

namespace ETAggregationTestScope
{

namespace AggregationTest
{
using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

constexpr talvo_uint64 MIB = 1048576;

// An input row: the key k (VARCHAR), the aggregated v (BIGINT) and t (VARCHAR).
struct Row
{
    // An empty optional stands for SQL NULL in all three fields, which keeps it apart from an
    // empty string.
    std::optional<std::string> k;
    std::optional<long long> v;
    std::optional<std::string> t;
};

// The input of the operators under test. It counts the moves and keeps the contexts it was opened
// with, so a test can check what an operator asked of its child, not just the rows that came out.
class RowsRelation : public ETreeTest::InertRelation
{
public:
    RowsRelation(DSI::IColumns& in_columns, std::vector<Row> in_rows) : m_columns(in_columns), m_rows(std::move(in_rows)) {}

    ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
    void Open(const Context& in_context) override
    {
        m_contexts.push_back(in_context);
        m_isOpen = true;
        m_current = BEFORE_FIRST;
    }
    void Close() override { m_isOpen = false; }
    bool IsOpen() override { return m_isOpen; }
    void Reset() override { m_current = BEFORE_FIRST; }
    DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_columns.GetColumn(in_column); }
    DSI::IColumns* GetColumns() override { return &m_columns; }
    talvo_uint16 GetColumnCount() override { return m_columns.GetColumnCount(); }

    bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
    {
        // Range-checked: reading before the first move or after the last row throws instead of
        // returning stale data.
        const Row& row = m_rows.at(m_current);
        Support::SqlData* data = io_request.GetSqlData();
        if (1 == in_column)
        {
            data->SetNull(!row.v);
            if (row.v)
            {
                *static_cast<long long*>(data->GetBuffer()) = *row.v;
            }
            return false;
        }
        const std::optional<std::string>& text = (0 == in_column) ? row.k : row.t;
        data->SetNull(!text);
        if (text)
        {
            data->SetLength(static_cast<talvo_uint32>(text->size()));
            std::memcpy(data->GetBuffer(), text->data(), text->size());
        }
        return false;
    }

    // Neither Open nor Reset clears this, so it counts moves over the whole life of the relation.
    size_t m_moves = 0;
    // Runs inside a move, after the count is raised and before the position advances. A hook that
    // tests for m_moves == 100 therefore acts during the 100th move, while that row is still to be
    // delivered.
    std::function<void()> m_afterMove;
    std::vector<Context> m_contexts;

protected:
    bool DoMove(const ETMoveRequest&) override
    {
        ++m_moves;
        if (m_afterMove)
        {
            m_afterMove();
        }
        // The first increment wraps BEFORE_FIRST, the largest size_t, round to 0. With two rows
        // the moves reach 0, 1 and 2, and the third returns false.
        return ++m_current < m_rows.size();
    }

private:
    static constexpr size_t BEFORE_FIRST = static_cast<size_t>(-1);

    // Held by reference, so the columns must outlive the relation; the fixture passes its own
    // m_inputColumns.
    DSI::IColumns& m_columns;
    std::vector<Row> m_rows;
    size_t m_current = BEFORE_FIRST;
    bool m_isOpen = false;
};

// What a group holds: COUNT(*), COUNT(v), SUM(v), MIN(v) and, where aggregated, MAX(t).
struct Group
{
    // The counts are plain numbers because they are 0 where nothing was counted, while the other
    // aggregates are optional because they are NULL for a group without a non-NULL argument.
    talvo_uint64 countStar = 0;
    talvo_uint64 count = 0;
    std::optional<double> sum;
    std::optional<long long> min;
    std::optional<std::string> max;

    bool operator==(const Group& in_other) const
    {
        return std::tie(countStar, count, sum, min, max) ==
               std::tie(in_other.countStar, in_other.count, in_other.sum, in_other.min, in_other.max);
    }
};

// An empty optional equals another empty one and sorts before every string, so as a map key all
// NULLs fall into one group that is distinct from ''.
typedef std::optional<std::string> Key;

std::string Show(const Key& in_key)
{
    // Cut to 12 characters to keep messages short, since some keys run to more than 300 bytes;
    // those long keys all print alike.
    return in_key ? "'" + in_key->substr(0, 12) + "'" : "NULL";
}

enum class Kind
{
    SORTED,
    HASHED,
};

class ETAggregationTest : public ::testing::Test, public ETreeTest::ExecutorContextFixture
{
protected:
    void SetUp() override
    {
        ::setenv("SWAPFILEPATH", m_folder.Path().c_str(), 1);
        Describe();
    }

    void TearDown() override
    {
        // The cancellation test sets this flag, and a test that stops early could leave it set.
        m_engine.GetContext()->SetIsCanceled(false);
        ::unsetenv("SWAPFILEPATH");
    }

    static void Add(DSI::DSIResultSetColumns& io_columns, talvo_int16 in_sqlType, bool in_isUnsigned = false)
    {
        GroupTest::AddColumn(io_columns, GroupTest::Type(in_sqlType, in_isUnsigned));
    }

    // The input columns k, v, t; the output columns k (when grouped), then the aggregates.
    void Describe()
    {
        Add(m_inputColumns, SQL_VARCHAR);
        Add(m_inputColumns, SQL_BIGINT);
        Add(m_inputColumns, SQL_VARCHAR);
        // Grouped output positions: 0 is k, 1 COUNT(*), 2 COUNT(v), 3 SUM(v), 4 MIN(v), 5 MAX(t).
        // The ungrouped columns have the same types without k, so each aggregate sits one position
        // lower there. AddAggregates and ReadGroup depend on this order.
        Add(m_outputColumns, SQL_VARCHAR);
        Add(m_outputColumns, SQL_BIGINT, true);
        Add(m_outputColumns, SQL_BIGINT, true);
        Add(m_outputColumns, SQL_DOUBLE);
        Add(m_outputColumns, SQL_BIGINT);
        Add(m_outputColumns, SQL_VARCHAR);
        Add(m_ungroupedColumns, SQL_BIGINT, true);
        Add(m_ungroupedColumns, SQL_BIGINT, true);
        Add(m_ungroupedColumns, SQL_DOUBLE);
        Add(m_ungroupedColumns, SQL_BIGINT);
        Add(m_ungroupedColumns, SQL_VARCHAR);
    }

    AutoPtr<DSI::IColumns> KeyColumns()
    {
        AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
        Add(*columns, SQL_VARCHAR);
        return AutoPtr<DSI::IColumns>(columns.Detach());
    }

    // Builds a fresh set of columns because the hashed operator takes ownership of the one it is
    // handed, while m_inputColumns stays with the fixture and is shared by reference with the
    // child.
    AutoPtr<DSI::IColumns> InputColumns()
    {
        AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
        Add(*columns, SQL_VARCHAR);
        Add(*columns, SQL_BIGINT);
        Add(*columns, SQL_VARCHAR);
        return AutoPtr<DSI::IColumns>(columns.Detach());
    }

    // The aggregates over in_source: COUNT(*), COUNT(v), SUM(v), MIN(v) and, with text, MAX(t).
    void AddAggregates(ETValueList& io_list, ETRelationalExpr* in_source, bool in_withText)
    {
        // COUNT(*) has no argument, hence neither argument metadata nor an argument expression;
        // the wrapper is built by hand around the function for that reason.
        io_list.AppendNode(SharedPtr<ETValueExpr>(new ETHashAggrFnWrapper(
            ETHashAggrFnFactory::MakeNewHashAggrFn(SE_FUNCT_COUNT_STAR, SE_SQ_ALL, nullptr, *m_outputColumns.GetColumn(1)),
            SharedPtr<ETValueExpr>())));
        const SEAggrFunctionID functions[] = {SE_FUNCT_COUNT, SE_FUNCT_SUM, SE_FUNCT_MIN, SE_FUNCT_MAX};
        // Stopping at 3 leaves out MAX(t), the one aggregate here whose value is text.
        for (size_t j = 0; j < (in_withText ? 4u : 3u); ++j)
        {
            // Input column 1 is v and 2 is t. For j = 3 the function is MAX, its argument column 2
            // and its output column 2 + 3 = 5.
            const talvo_uint16 argument = (3 == j) ? 2 : 1;
            io_list.AppendNode(SharedPtr<ETValueExpr>(ETHashAggrFnFactory::MakeNewHashAggrFnWrapper(
                functions[j], SE_SQ_ALL, *m_inputColumns.GetColumn(argument)->GetMetadata(),
                *m_outputColumns.GetColumn(static_cast<talvo_uint16>(2 + j)),
                SharedPtr<ETValueExpr>(new ETColumnRef(in_source, argument, false)))));
        }
    }

    // A grouped aggregation on k of in_kind; the sort-based one reads a DISTINCT over the rows
    // sorted here.
    AutoPtr<ETAggregation> Grouped(Kind in_kind, std::vector<Row> in_rows, bool in_withText,
                                   DSI::MemoryManager& in_memory = DSI::MemoryManager::GetInstance())
    {
        AutoPtr<ETValueList> list(new ETValueList());
        if (Kind::HASHED == in_kind)
        {
            AutoPtr<RowsRelation> child(new RowsRelation(m_inputColumns, std::move(in_rows)));
            // Taken before Detach hands the child on. The operator owns the relation from then on,
            // so m_child may be used only while the aggregation returned here is alive.
            m_child = child.Get();
            // The key goes first in the list, ahead of the aggregates, to match position 0 of the
            // output columns.
            list->AppendNode(SharedPtr<ETValueExpr>(new ETColumnRef(m_child, 0, false)));
            AddAggregates(*list, m_child, in_withText);
            return AutoPtr<ETAggregation>(new ETHashAggregation(AutoPtr<ETRelationalExpr>(child.Detach()), std::move(list),
                                                                m_outputColumns, InputColumns(),
                                                                m_engine.GetContext()->GetCancelFlag(),
                                                                *m_engine.GetContext(), 1, in_memory));
        }
        // Brings equal keys together, with NULL keys in front because an empty optional compares
        // less than any string. Being stable, it keeps the input order within a group.
        std::stable_sort(in_rows.begin(), in_rows.end(), [](const Row& a, const Row& b) { return a.k < b.k; });
        AutoPtr<RowsRelation> child(new RowsRelation(m_inputColumns, std::move(in_rows)));
        m_child = child.Get();
        AutoPtr<ETDistinctMove> distinct(
            new ETDistinctMove(AutoPtr<ETRelationalExpr>(child.Detach()), KeyColumns(), {0}, *m_engine.GetContext(), true));
        ETDistinctMove* groups = distinct.Get();
        // Key and arguments refer to the DISTINCT, the aggregation's direct child, and not to the
        // rows below it.
        list->AppendNode(SharedPtr<ETValueExpr>(new ETColumnRef(groups, 0, false)));
        AddAggregates(*list, groups, in_withText);
        AutoPtr<ETAggregation> aggregation(new ETAggregation(AutoPtr<ETRelationalExpr>(distinct.Detach()), std::move(list),
                                                             m_outputColumns, m_engine.GetContext()->GetCancelFlag(), true));
        // Must come last: the listener belongs to the aggregation, and the aggregation takes the
        // DISTINCT in its constructor, so the two can be linked only once both exist. The raw
        // pointer is still good because the aggregation now owns the DISTINCT.
        groups->SetRowListener(aggregation->GetRowListener());
        return aggregation;
    }

    // The aggregates of every row, without grouping.
    AutoPtr<ETAggregation> Ungrouped(std::vector<Row> in_rows)
    {
        AutoPtr<RowsRelation> child(new RowsRelation(m_inputColumns, std::move(in_rows)));
        m_child = child.Get();
        AutoPtr<ETValueList> list(new ETValueList());
        AddAggregates(*list, m_child, true);
        // Reports through the columns without k, and passes false where the grouped operator
        // passes true.
        return AutoPtr<ETAggregation>(new ETAggregation(AutoPtr<ETRelationalExpr>(child.Detach()), std::move(list),
                                                        m_ungroupedColumns, m_engine.GetContext()->GetCancelFlag(), false));
    }

    static std::map<Key, Group> Expected(const std::vector<Row>& in_rows, bool in_withText)
    {
        std::map<Key, Group> groups;
        for (const Row& row : in_rows)
        {
            // Creates the group at its first row, even if v and t are NULL there, so an all-NULL
            // group still appears with its COUNT(*).
            Group& group = groups[row.k];
            ++group.countStar;
            if (row.v)
            {
                ++group.count;
                // Added up as double to match the SQL_DOUBLE output. The inputs are small whole
                // numbers, at most 40000 rows of magnitude 500 or less, so every sum is exact and
                // can be compared with ==, whatever order the rows are added in.
                group.sum = group.sum.value_or(0.0) + static_cast<double>(*row.v);
                group.min = group.min ? std::min(*group.min, *row.v) : *row.v;
            }
            // Strings compare byte by byte, so the expected MAX(t) follows byte order; the test
            // texts are lower-case letters or empty.
            if (in_withText && row.t && (!group.max || (*row.t > *group.max)))
            {
                group.max = row.t;
            }
        }
        return groups;
    }

    template <typename T>
    static std::optional<T> Cell(ETRelationalExpr& io_relation, talvo_uint16 in_column)
    {
        // Reads the cell by the type the operator itself reports for the column, so a wrong column
        // description shows up here as well.
        return GroupTest::Cell<T>(io_relation, in_column, *io_relation.GetColumn(in_column));
    }

    // The aggregates of the current row, from column in_first on.
    static Group ReadGroup(ETRelationalExpr& io_relation, talvo_uint16 in_first, bool in_withText)
    {
        Group group;
        // The counts are dereferenced at once because COUNT yields 0, not NULL, for no rows; the
        // other cells stay optional. in_first is 1 for grouped output and 0 for ungrouped.
        group.countStar = *Cell<talvo_uint64>(io_relation, in_first);
        group.count = *Cell<talvo_uint64>(io_relation, in_first + 1);
        group.sum = Cell<double>(io_relation, in_first + 2);
        group.min = Cell<long long>(io_relation, in_first + 3);
        if (in_withText)
        {
            group.max = Cell<std::string>(io_relation, in_first + 4);
        }
        return group;
    }

    static std::map<Key, Group> ReadAll(ETRelationalExpr& io_aggregation, bool in_withText)
    {
        std::map<Key, Group> groups;
        while (io_aggregation.Move(ETMoveRequest()))
        {
            const Key key = Cell<std::string>(io_aggregation, 0);
            // Collecting into a map makes the comparison independent of the order of groups, which
            // a hashed operator need not keep. A key delivered twice would vanish in the map, so
            // the failed insertion is reported here.
            EXPECT_TRUE(groups.emplace(key, ReadGroup(io_aggregation, 1, in_withText)).second)
                << "group " << Show(key) << " came twice";
        }
        return groups;
    }

    static void ExpectSame(const std::map<Key, Group>& in_expected, const std::map<Key, Group>& in_actual)
    {
        GroupTest::ExpectSameGroups(in_expected, in_actual, Show);
    }

    // in_count rows over in_groups groups: a NULL key, keys of 300 bytes, groups whose every v
    // and t is NULL.
    static std::vector<Row> Rows(int in_count, int in_groups)
    {
        std::vector<Row> rows;
        for (int i = 0; i < in_count; ++i)
        {
            // 7919 is prime and divides none of the group counts used, so the groups are visited
            // in scattered order and each one is reached. With 97 groups, row 1 falls into group
            // 7919 % 97 = 62: key "g62", v = 1 - 500 = -499, t = "bb". The largest product, 39999
            // * 7919, still fits an int.
            const int group = (i * 7919) % in_groups;
            Row row;
            if (0 != group)
            {
                // The long keys share their first 300 bytes and differ only in the number at the
                // end, so a comparison that stops early would merge them.
                row.k = ((0 == group % 4) ? std::string(300, 'k') : std::string("g")) + std::to_string(group);
            }
            // Groups 0, 7, 14 and so on keep v and t NULL in all their rows. Group 0 has the NULL
            // key as well, and group 28 combines a long key with NULL values.
            if (0 != group % 7)
            {
                row.v = static_cast<long long>(i % 1000) - 500;
                row.t = std::string(1 + i % 5, static_cast<char>('a' + i % 26));
            }
            rows.push_back(row);
        }
        return rows;
    }

    // A memory manager that counts the blocks asked of it.
    struct CountingMemory : DSI::MemoryManager
    {
        using DSI::MemoryManager::MemoryManager;

        bool AllocateUnreservedBlock(const DSI::IMemoryContext& in_context, Token in_token, talvo_uint64 in_size) override
        {
            // Counts the request whether or not it is granted; the base class still decides, so
            // the limit stays in force.
            ++m_requests;
            return DSI::MemoryManager::AllocateUnreservedBlock(in_context, in_token, in_size);
        }

        bool AllocateBlockOrWait(const DSI::IMemoryContext& in_context, Token in_token, talvo_uint64 in_size) override
        {
            ++m_requests;
            return DSI::MemoryManager::AllocateBlockOrWait(in_context, in_token, in_size);
        }

        int m_requests = 0;
    };

    // Replaces the manager of an earlier call, so an aggregation that uses the old one must be
    // destroyed first. The tests keep theirs local to the loop body for this reason.
    DSI::MemoryManager& Memory(talvo_uint64 in_limit)
    {
        DSI::MemoryManagerSettings settings;
        settings.m_maximumMemorySize = in_limit;
        settings.m_lowMemoryThreshold = in_limit;
        m_memory.reset(new CountingMemory(settings));
        return *m_memory;
    }

    TalvoTest::TempDirectory m_folder;
    DSI::DSIResultSetColumns m_inputColumns;
    DSI::DSIResultSetColumns m_outputColumns;
    DSI::DSIResultSetColumns m_ungroupedColumns;
    // Points into the aggregation made last, which owns the relation.
    RowsRelation* m_child = nullptr;
    std::unique_ptr<CountingMemory> m_memory;
};

// Runs each case four ways, sorted and hashed, with and without MAX(t), and compares with Expected
// over the same rows. An empty input must give no group at all here, unlike the ungrouped
// aggregation, which gives one row.
TEST_F(ETAggregationTest, GroupsEqualThoseComputedHere)
{
    struct Case
    {
        const char* name;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one row", {{"a", 1, "x"}}},
        {"NULL keys form one group", {{std::nullopt, 1, "x"}, {"a", 2, "y"}, {std::nullopt, 3, "z"}}},
        {"an all-NULL group", {{"a", std::nullopt, std::nullopt}, {"a", std::nullopt, std::nullopt}, {"b", 5, "q"}}},
        {"the empty key is not NULL", {{"", 1, ""}, {std::nullopt, 2, "b"}, {"", 3, "a"}}},
        {"many rows and groups", Rows(3000, 97)},
    };
    for (Kind kind : {Kind::SORTED, Kind::HASHED})
    {
        for (bool withText : {false, true})
        {
            for (const Case& c : cases)
            {
                SCOPED_TRACE(std::string(c.name) + (Kind::HASHED == kind ? ", hashed" : ", sorted") +
                             (withText ? ", with MAX(t)" : ""));
                AutoPtr<ETAggregation> aggregation = Grouped(kind, c.rows, withText);
                aggregation->Open(ETRelationalExpr::Context());
                ExpectSame(Expected(c.rows, withText), ReadAll(*aggregation, withText));
                // ReadAll has already seen the end; asking again must still say so and not start
                // over.
                EXPECT_FALSE(aggregation->Move(ETMoveRequest()));
                aggregation->Close();
                EXPECT_FALSE(m_child->IsOpen());
            }
        }
    }
}

// The operator is never opened and has no rows, so the answer must be settled at construction. The
// VARCHAR key is present both times, which shows that the aggregates decide and not the key.
TEST_F(ETAggregationTest, TheHashStoreKeepsVariableLengthStatesWhenOneFunctionDoes)
{
    for (bool withText : {false, true})
    {
        SCOPED_TRACE(withText ? "with MAX(t)" : "fixed-length states only");
        AutoPtr<ETAggregation> aggregation = Grouped(Kind::HASHED, {}, withText);
        EXPECT_EQ(withText, static_cast<ETHashAggregation&>(*aggregation).HasVariableLengthState());
    }
}

// Limits at which the store spills sorted runs and merges them when read; the memory comes from
// the manager the operator was given.
TEST_F(ETAggregationTest, TheHashedGroupsAreTheSameUnderASmallMemoryLimit)
{
    // Rows i and i + 30000 share a group, so 10000 groups have two rows and the rest have one.
    // Nearly every row starts a new group, which makes the store grow, and a group's two rows lie
    // far apart in the input.
    const std::vector<Row> rows = Rows(40000, 30000);
    for (bool withText : {false, true})
    {
        SCOPED_TRACE(withText ? "variable-length states" : "fixed-length states");
        AutoPtr<ETAggregation> aggregation = Grouped(Kind::HASHED, rows, withText, Memory((withText ? 6 : 4) * MIB));
        aggregation->Open(ETRelationalExpr::Context());
        ExpectSame(Expected(rows, withText), ReadAll(*aggregation, withText));
        // Shows that the blocks were asked of the manager passed in, not of the default instance.
        EXPECT_LT(0, m_memory->m_requests);
        aggregation->Close();
    }
}

// The store takes its memory from the manager it is given: too little for the variable-length
// states is refused.
TEST_F(ETAggregationTest, TooLittleMemoryForVariableLengthStatesIsRefused)
{
    // The lambda only builds the operator and never opens it, so the refusal has to come from
    // construction.
    EXPECT_EQ("HY001|4|HashAggInsufficientMemory",
              TalvoTest::ErrorPrefix([&] { Grouped(Kind::HASHED, {{"a", 1, "x"}}, true, Memory(4096)); }, 3));
}

TEST_F(ETAggregationTest, AnUngroupedAggregationYieldsOneRowUntilResetOrReopened)
{
    struct Case
    {
        const char* name;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"empty", {}},
        {"all NULL", {{"a", std::nullopt, std::nullopt}, {"b", std::nullopt, std::nullopt}}},
        {"values", {{"a", 4, "m"}, {"b", -9, "z"}, {"c", std::nullopt, "a"}, {"d", 7, std::nullopt}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<ETAggregation> aggregation = Ungrouped(c.rows);
        std::vector<Row> all(c.rows);
        // Clearing the keys puts all rows into the one NULL group, which is what an aggregation
        // without grouping computes. For "values" that gives COUNT(*) 4, COUNT(v) 3, SUM 4 - 9 + 7
        // = 2, MIN -9 and MAX "z".
        for (Row& row : all)
        {
            row.k.reset();
        }
        // For the empty input the index operator creates a default group: counts of 0 and the rest
        // NULL, the one row expected there.
        const Group expected = Expected(all, true)[Key()];
        // Pass 1 resets an aggregation that is still open and has been read to its end, then
        // closes it, so that pass 2 opens it from the closed state.
        for (int pass = 0; pass < 3; ++pass)
        {
            SCOPED_TRACE(0 == pass ? "after Open" : (1 == pass ? "after Reset" : "after a new Open"));
            if (1 == pass)
            {
                aggregation->Reset();
            }
            else
            {
                aggregation->Open(ETRelationalExpr::Context());
            }
            ASSERT_TRUE(aggregation->Move(ETMoveRequest()));
            EXPECT_TRUE(expected == ReadGroup(*aggregation, 0, true));
            EXPECT_FALSE(aggregation->Move(ETMoveRequest()));
            EXPECT_FALSE(aggregation->Move(ETMoveRequest()));
            if (1 == pass)
            {
                aggregation->Close();
            }
        }
    }
}

TEST_F(ETAggregationTest, TheChildIsOpenedForwardOnlyWithoutARowLimit)
{
    for (Kind kind : {Kind::SORTED, Kind::HASHED})
    {
        SCOPED_TRACE(Kind::HASHED == kind ? "hashed" : "sorted");
        AutoPtr<ETAggregation> aggregation = Grouped(kind, {{"a", 1, "x"}}, false);
        // The limit of 3 applies to the rows the operator returns. Passed on to the child it would
        // cut off input rows and give wrong aggregates, so the child must see none.
        aggregation->Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 3));
        ASSERT_EQ(1u, m_child->m_contexts.size());
        EXPECT_EQ(DSI::DSI_FORWARD_ONLY, m_child->m_contexts[0].GetCursorType());
        EXPECT_FALSE(m_child->m_contexts[0].HasRowLimit());
        // An arbitrary starting value that shows the refused call leaves its output argument
        // alone.
        talvo_uint64 count = 99;
        EXPECT_FALSE(aggregation->GetRowCount(count));
        EXPECT_EQ(99u, count);
    }
}

TEST_F(ETAggregationTest, TheSortBasedOperatorRefusesOtherCursorsMovesAndColumns)
{
    AutoPtr<ETAggregation> aggregation = Grouped(Kind::SORTED, {{"a", 1, "x"}}, false);
    // The refusal must come before the child is opened, as the next check confirms.
    EXPECT_EQ("HY000|4|InvalidArgument",
              TalvoTest::ErrorPrefix([&] { aggregation->Open(ETRelationalExpr::Context(static_cast<DSI::DSICursorType>(3))); }, 3));
    EXPECT_FALSE(m_child->IsOpen());
    aggregation->Open(ETRelationalExpr::Context());
    EXPECT_EQ("HY000|4|InvalidArgument",
              TalvoTest::ErrorPrefix([&] { aggregation->Move(ETMoveRequest(DSI::DSI_DIR_FIRST, 0)); }, 3));
    // Without MAX(t) the list holds k and four aggregates, so 4 is the last valid column, although
    // m_outputColumns describes a sixth. The bound thus comes from the value list and not from the
    // column description.
    EXPECT_EQ("HY000|4|InvalidArgument", TalvoTest::ErrorPrefix([&] { aggregation->GetColumn(5); }, 3));
    EXPECT_EQ(m_outputColumns.GetColumn(4), aggregation->GetColumn(4));
}

TEST_F(ETAggregationTest, TheHashedOperatorHasNoBookmarks)
{
    AutoPtr<ETAggregation> aggregation = Grouped(Kind::HASHED, {{"a", 1, "x"}}, false);
    EXPECT_EQ(0, aggregation->GetBookmarkSize());
    EXPECT_FALSE(aggregation->IsOffsetSupported());
}

TEST_F(ETAggregationTest, ACancelEndsTheAggregationAtTheNextInputRow)
{
    const std::vector<Row> rows = Rows(500, 20);
    // Makers instead of finished operators, because each call to Grouped or Ungrouped points
    // m_child at a new relation and the loop needs the one that belongs to the operator at hand.
    const std::function<AutoPtr<ETAggregation>()> makers[] = {
        [&] { return Grouped(Kind::SORTED, rows, false); },
        [&] { return Grouped(Kind::HASHED, rows, false); },
        [&] { return Ungrouped(rows); },
    };
    for (const auto& make : makers)
    {
        AutoPtr<ETAggregation> aggregation = make();
        SCOPED_TRACE(Support::talvo_wstring(aggregation->GetLogString()).GetAsAnsiString(Support::ENC_UTF8));
        m_child->m_afterMove = [this] {
            // Cancels in the middle of the input, during move 100 of 500 rows.
            if (100 == m_child->m_moves)
            {
                m_engine.GetContext()->SetIsCanceled(true);
            }
        };
        aggregation->Open(ETRelationalExpr::Context());
        // Open stands outside this call, so the error has to surface from a Move. The sorted
        // operator may hand out finished groups first; the ungrouped one fails in its first Move,
        // before ReadAll looks for a key column it does not have.
        EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorPrefix([&] { ReadAll(*aggregation, false); }, 3));
        // The flag is raised during move 100, so one further move is tolerated before the operator
        // must have noticed.
        EXPECT_LE(m_child->m_moves, 101u);
        // The operators share one context, so the flag has to be cleared before the next one is
        // opened.
        m_engine.GetContext()->SetIsCanceled(false);
        aggregation->Close();
    }
}

// A value list that fails to open leaves nothing open behind it, whichever operator it is.
TEST_F(ETAggregationTest, AValueListThatFailsToOpenClosesTheChild)
{
    for (Kind kind : {Kind::SORTED, Kind::HASHED})
    {
        SCOPED_TRACE(Kind::HASHED == kind ? "hashed" : "sorted");
        AutoPtr<ETAggregation> aggregation = Grouped(kind, {{"a", 1, "x"}}, false);
        ETValueList& list = static_cast<ETValueList&>(*aggregation->GetChild(1));
        // Appended behind the working values, so the failure comes from the last entry of the
        // list. The value throws std::runtime_error when opened.
        list.AppendNode(SharedPtr<ETValueExpr>(new ETreeTest::CountingValue(nullptr, true)));
        EXPECT_THROW(aggregation->Open(ETRelationalExpr::Context()), std::runtime_error);
        // Read while the aggregation, which owns the child, still exists. It holds whether the
        // operator opens the child first and closes it again, or opens the list first.
        EXPECT_FALSE(m_child->IsOpen());
    }
}
}
}
