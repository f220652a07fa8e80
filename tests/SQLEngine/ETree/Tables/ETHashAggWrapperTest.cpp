// Hash GROUP BY over a relation of scripted rows, against groups computed in a std::map: NULL
// and empty keys, keys over 256 bytes, all-NULL groups, fixed and variable-length states, with
// ample memory and with a limit small enough that the store spills runs and merges them; also
// an empty operand, Reset and a second read, a text key read back as a value of its group, and a
// cancel while the operand is read.

#include "SQLEngine/ETree/Tables/ETHashAggWrapper.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "GroupTestSupport.h"

#include "SQLEngine/ETree/ETreeTestNodes.h"
#include "SQLEngine/ETree/InertRelation.h"
#include "SQLEngine/ETree/Value/ETColumnRef.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnFactory.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnWrapper.h"
#include "common/ErrorText.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sqlext.h>
#include <string>
#include <tuple>
#include <vector>

namespace HashAggWrapperTest
{
using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

constexpr talvo_uint64 MIB = 1048576;

// One input row: the group-by columns k (VARCHAR) and n (INTEGER), and the aggregated v
// (BIGINT) and t (VARCHAR).
struct Row
{
    std::optional<std::string> k;
    std::optional<int> n;
    std::optional<long long> v;
    std::optional<std::string> t;
};

// The relation the aggregation reads; Rewind puts it before its first row again.
class RowsRelation : public ETreeTest::InertRelation
{
public:
    RowsRelation(DSI::IColumns& in_columns, std::vector<Row> in_rows) : m_columns(in_columns), m_rows(std::move(in_rows)) {}

    ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
    DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_columns.GetColumn(in_column); }
    DSI::IColumns* GetColumns() override { return &m_columns; }
    talvo_uint16 GetColumnCount() override { return m_columns.GetColumnCount(); }

    bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
    {
        const Row& row = m_rows.at(m_current);
        Support::SqlData* data = io_request.GetSqlData();
        // Bound ahead of the switch for both text columns, 0 and 3, which share the default case;
        // the number cases ignore it.
        const std::optional<std::string>& text = (0 == in_column) ? row.k : row.t;
        switch (in_column)
        {
            case 1:
                data->SetNull(!row.n);
                if (row.n)
                {
                    *static_cast<int*>(data->GetBuffer()) = *row.n;
                }
                return false;
            case 2:
                data->SetNull(!row.v);
                if (row.v)
                {
                    *static_cast<long long*>(data->GetBuffer()) = *row.v;
                }
                return false;
            default:
                data->SetNull(!text);
                // An empty text is a value of length 0 and not NULL: the flag is cleared and the
                // length set, but nothing is copied.
                if (text)
                {
                    data->SetLength(static_cast<talvo_uint32>(text->size()));
                    if (!text->empty())
                    {
                        std::memcpy(data->GetBuffer(), text->data(), text->size());
                    }
                }
                return false;
        }
    }

    // Minus one wraps to the largest size_t, and the increment in DoMove turns that into 0, so the
    // first move lands on row 0 without a separate flag.
    void Rewind() { m_current = static_cast<size_t>(-1); }

    // Counts the failing move at the end as well, and Rewind leaves it alone, so it adds up over
    // several reads of the operand.
    size_t m_moves = 0;
    // Runs inside a move, once m_moves counts that move but before the row advances.
    std::function<void()> m_afterMove;

protected:
    bool DoMove(const ETMoveRequest&) override
    {
        ++m_moves;
        if (m_afterMove)
        {
            m_afterMove();
        }
        // The requested direction is ignored: a move steps one row forward. Past the end the index
        // keeps rising, so later moves fail too until Rewind is called.
        return ++m_current < m_rows.size();
    }

private:
    DSI::IColumns& m_columns;
    std::vector<Row> m_rows;
    size_t m_current = static_cast<size_t>(-1);
};

// What a group holds: COUNT(v), SUM(v), MIN(v), and MAX(t) where it is aggregated.
struct Group
{
    // Not optional, unlike the others: COUNT over nothing but NULL is 0, while SUM, MIN and MAX
    // over nothing but NULL are NULL.
    talvo_uint64 count = 0;
    std::optional<double> sum;
    std::optional<long long> min;
    std::optional<std::string> max;

    // Sums are compared exactly as doubles. That holds because the test values are small whole
    // numbers, whose sums stay far below 2^53 and come out the same in whatever order runs are
    // merged.
    bool operator==(const Group& in_other) const
    {
        return std::tie(count, sum, min, max) == std::tie(in_other.count, in_other.sum, in_other.min, in_other.max);
    }
};

// std::optional orders nullopt before any value and equal only to itself, so NULL, the empty text
// and 0 remain different keys in the map.
typedef std::pair<std::optional<std::string>, std::optional<int>> Key;

// Cuts the text to 12 characters to keep failure messages short; the 300-byte keys therefore look
// alike here and differ only in the number.
std::string Show(const Key& in_key)
{
    return (in_key.first ? "'" + in_key.first->substr(0, 12) + "'" : "NULL") + "," +
           (in_key.second ? std::to_string(*in_key.second) : "NULL");
}

// What the tests see of a wrapper's store.
template <typename WrapperT>
class Observed : public WrapperT
{
public:
    using WrapperT::WrapperT;

    // The base class is a template parameter, so m_store is found only through this->.
    bool IsFlushed() const { return this->m_store->IsFlushed(); }
};

// Describe builds the column sets, Make puts aggregates and a wrapper on top of them, ReadAll
// drains the wrapper, and Expected computes the same groups without it. Describe has to run before
// a RowsRelation is built, because the relation keeps a reference to the input columns.
class ETHashAggWrapperTest : public ::testing::Test, public ETreeTest::ExecutorContextFixture
{
protected:
    // The variable belongs to the whole process, so TearDown takes it out again before the folder
    // it names goes away with the fixture.
    void SetUp() override { ::setenv("SWAPFILEPATH", m_folder.Path().c_str(), 1); }

    void TearDown() override { ::unsetenv("SWAPFILEPATH"); }

    // The input columns k, n, v, t and the output columns k, n, then the aggregates.
    void Describe(bool in_withText)
    {
        // The raw pointers in m_functions go before the wrappers they point to, and both go before
        // the column sets from which the wrappers were made.
        m_functions.clear();
        m_wrappers.clear();
        m_inputColumns.reset(new DSI::DSIResultSetColumns());
        m_outputColumns.reset(new DSI::DSIResultSetColumns());
        for (talvo_int16 type : {SQL_VARCHAR, SQL_INTEGER, SQL_BIGINT, SQL_VARCHAR})
        {
            GroupTest::AddColumn(*m_inputColumns, GroupTest::Type(type));
        }
        GroupTest::AddColumn(*m_outputColumns, GroupTest::Type(SQL_VARCHAR));
        GroupTest::AddColumn(*m_outputColumns, GroupTest::Type(SQL_INTEGER));
        GroupTest::AddColumn(*m_outputColumns, GroupTest::Type(SQL_BIGINT, true));
        GroupTest::AddColumn(*m_outputColumns, GroupTest::Type(SQL_DOUBLE));
        GroupTest::AddColumn(*m_outputColumns, GroupTest::Type(SQL_BIGINT));
        if (in_withText)
        {
            GroupTest::AddColumn(*m_outputColumns, GroupTest::Type(SQL_VARCHAR));
        }
    }

    // COUNT(v), SUM(v), MIN(v) and, with text, MAX(t), over in_relation's columns.
    void MakeAggregates(RowsRelation& in_relation, bool in_withText)
    {
        // Position j is tied to output column 2 + j, so this order must match Describe: COUNT in
        // column 2, SUM in 3, MIN in 4 and MAX in 5.
        const SEAggrFunctionID functions[] = {SE_FUNCT_COUNT, SE_FUNCT_SUM, SE_FUNCT_MIN, SE_FUNCT_MAX};
        const size_t count = in_withText ? 4 : 3;
        for (size_t j = 0; j < count; ++j)
        {
            // MAX reads t, input column 3; the other functions read v, input column 2.
            const talvo_uint16 argument = (3 == j) ? 3 : 2;
            DSI::IColumn& result = *m_outputColumns->GetColumn(static_cast<talvo_uint16>(2 + j));
            m_wrappers.push_back(SharedPtr<ETHashAggrFnWrapper>(ETHashAggrFnFactory::MakeNewHashAggrFnWrapper(
                functions[j], SE_SQ_ALL, *m_inputColumns->GetColumn(argument)->GetMetadata(), result,
                SharedPtr<ETValueExpr>(new ETColumnRef(&in_relation, argument, false)))));
            // Ownership stays with m_wrappers; this list must not be used after that one is
            // cleared.
            m_functions.push_back(m_wrappers.back().Get());
        }
    }

    /// The wrapper; m_isFlushed tells whether its store has spilled.
    std::unique_ptr<ETHashAggWrapper> Make(RowsRelation& in_relation, bool in_withText, DSI::MemoryManager& in_memory)
    {
        MakeAggregates(in_relation, in_withText);
        DSIExtDataEngineContext& context = *m_engine.GetContext();
        // MakeAggregates appends to the lists, so this count is right only if they were empty
        // before; a test that makes several wrappers clears them in between.
        const talvo_uint16 aggregates = static_cast<talvo_uint16>(m_functions.size());
        // MAX over text has a state as long as its longest value so far needs, hence the store for
        // variable lengths; the COUNT, SUM and MIN used here have states of one size.
        if (in_withText)
        {
            auto wrapper = std::make_unique<Observed<ETHashAggWrapperVarLengthState>>(
                2, aggregates, *m_outputColumns, context, in_relation, m_functions, in_memory);
            // Captures a plain pointer, taken before ownership passes to the caller: m_isFlushed
            // may be called only while the returned wrapper lives.
            m_isFlushed = [w = wrapper.get()] { return w->IsFlushed(); };
            return wrapper;
        }
        auto wrapper = std::make_unique<Observed<ETHashAggWrapperFixedLengthState>>(
            2, aggregates, *m_outputColumns, context, in_relation, m_functions, in_memory);
        m_isFlushed = [w = wrapper.get()] { return w->IsFlushed(); };
        return wrapper;
    }

    DSI::MemoryManager& Memory(talvo_uint64 in_limit)
    {
        DSI::MemoryManagerSettings settings;
        settings.m_maximumMemorySize = in_limit;
        settings.m_lowMemoryThreshold = in_limit;
        // Destroys the manager of an earlier case, so a wrapper built on that one must be gone by
        // now.
        m_memory.reset(new DSI::MemoryManager(settings));
        return *m_memory;
    }

    static std::map<Key, Group> Expected(const std::vector<Row>& in_rows, bool in_withText)
    {
        std::map<Key, Group> groups;
        for (const Row& row : in_rows)
        {
            // The lookup creates the group even if v is NULL, so a group of nothing but NULLs is
            // expected with count 0 and no sum. Keys compare byte by byte here, which fits only
            // texts without trailing blanks or tabs; the test of such texts keeps its own books.
            Group& group = groups[Key(row.k, row.n)];
            if (row.v)
            {
                ++group.count;
                group.sum = group.sum.value_or(0.0) + static_cast<double>(*row.v);
                group.min = group.min ? std::min(*group.min, *row.v) : *row.v;
            }
            if (in_withText && row.t && (!group.max || (*row.t > *group.max)))
            {
                group.max = row.t;
            }
        }
        return groups;
    }

    template <typename T>
    static std::optional<T> Cell(ETHashAggWrapper& io_wrapper, talvo_uint16 in_column, const DSI::IColumn& in_type)
    {
        return GroupTest::Cell<T>(io_wrapper, in_column, in_type);
    }

    std::map<Key, Group> ReadAll(ETHashAggWrapper& io_wrapper, bool in_withText)
    {
        std::map<Key, Group> groups;
        while (io_wrapper.MoveToNextRow())
        {
            const Key key(Cell<std::string>(io_wrapper, 0, *m_outputColumns->GetColumn(0)),
                          Cell<int>(io_wrapper, 1, *m_outputColumns->GetColumn(1)));
            Group group;
            // Dereferenced without a check, since COUNT has a value even for a group whose inputs
            // were all NULL.
            group.count = *Cell<talvo_uint64>(io_wrapper, 2, *m_outputColumns->GetColumn(2));
            group.sum = Cell<double>(io_wrapper, 3, *m_outputColumns->GetColumn(3));
            group.min = Cell<long long>(io_wrapper, 4, *m_outputColumns->GetColumn(4));
            if (in_withText)
            {
                group.max = Cell<std::string>(io_wrapper, 5, *m_outputColumns->GetColumn(5));
            }
            // emplace does not overwrite, so a group that comes out twice, say once from each of
            // two runs, is reported and not hidden by the later one.
            EXPECT_TRUE(groups.emplace(key, group).second) << "group " << Show(key) << " came twice";
        }
        return groups;
    }

    static void ExpectSame(const std::map<Key, Group>& in_expected, const std::map<Key, Group>& in_actual)
    {
        GroupTest::ExpectSameGroups(in_expected, in_actual, Show);
    }

    // Rows over in_groups groups: NULL and empty keys among them, keys of 300 bytes, groups
    // whose every v (and t) is NULL.
    static std::vector<Row> Rows(int in_rows, int in_groups, size_t in_textLength)
    {
        std::vector<Row> rows;
        for (int i = 0; i < in_rows; ++i)
        {
            // 7919 is prime and divides none of the group counts used, so each stretch of
            // in_groups rows visits each number once, in scattered order: with 3000 groups, rows
            // 0, 1 and 2 get 0, 1919 and 838. The largest product, 39,999 * 7919 = 316,752,081,
            // fits an int.
            const int group = (i * 7919) % in_groups;
            Row row;
            // Numbers ending in 0, 1, 5 or 6 leave no trace in k, so those groups differ by k
            // being NULL or empty and by n alone: 0 and 15 both become (NULL, NULL), 5 becomes
            // (NULL, 5). The real number of groups is thus below in_groups.
            switch (group % 5)
            {
                case 0:
                    break;
                case 1:
                    row.k = std::string();
                    break;
                case 2:
                    // The number follows 300 equal bytes, so a comparison that stopped at 256
                    // would throw these groups together.
                    row.k = std::string(300, 'k') + std::to_string(group);
                    break;
                default:
                    row.k = "g" + std::to_string(group);
            }
            if (0 != group % 3)
            {
                row.n = group % 11;
            }
            // Group 13 has the key ('g13', 2) to itself and so stays all NULL; group 0 shares its
            // key with 15, which does bring values.
            if (0 != group % 13)
            {
                // Runs from -500 to 499, so MIN and SUM meet both signs.
                row.v = static_cast<long long>(i % 1000) - 500;
                row.t = std::string(in_textLength, static_cast<char>('a' + i % 26)) + std::to_string(i);
            }
            rows.push_back(row);
        }
        return rows;
    }

    TalvoTest::TempDirectory m_folder;
    std::unique_ptr<DSI::DSIResultSetColumns> m_inputColumns;
    std::unique_ptr<DSI::DSIResultSetColumns> m_outputColumns;
    std::vector<SharedPtr<ETHashAggrFnWrapper>> m_wrappers;
    std::vector<ETHashAggrFnWrapper*> m_functions;
    std::unique_ptr<DSI::MemoryManager> m_memory;
    std::function<bool()> m_isFlushed;
};

TEST_F(ETHashAggWrapperTest, GroupsEqualThoseComputedHereWithAmpleAndSmallMemory)
{
    struct Case
    {
        const char* name;
        bool withText;
        talvo_uint64 memory;
        int rows;
        int groups;
        size_t textLength;
        bool isSpilled;
    };
    const Case cases[] = {
        {"fixed states, ample", false, 256 * MIB, 8000, 3000, 0, false},
        {"fixed states, spilled runs", false, 4 * MIB, 40000, 30000, 0, true},
        {"variable states, ample", true, 256 * MIB, 3000, 500, 20, false},
        {"variable states, spilled runs", true, 6 * MIB, 8000, 4000, 1000, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Describe(c.withText);
        const std::vector<Row> rows = Rows(c.rows, c.groups, c.textLength);
        RowsRelation relation(*m_inputColumns, rows);
        std::unique_ptr<ETHashAggWrapper> wrapper = Make(relation, c.withText, Memory(c.memory));
        const std::map<Key, Group> expected = Expected(rows, c.withText);
        ExpectSame(expected, ReadAll(*wrapper, c.withText));
        // Asked only after the read, because the operand is consumed, and the store filled, by
        // moving through the groups.
        EXPECT_EQ(c.isSpilled, m_isFlushed());

        // Reset reads the operand again and gives the groups anew.
        relation.Rewind();
        // The operand has to be rewound before this: it stands past its last row, where each
        // further move fails, and a second read would find no groups.
        wrapper->Reset();
        ExpectSame(expected, ReadAll(*wrapper, c.withText));
        // The wrapper was given the raw pointers of m_functions, so it goes before the aggregates
        // are freed.
        wrapper.reset();
        m_functions.clear();
        m_wrappers.clear();
    }
}

TEST_F(ETHashAggWrapperTest, NullEmptyAndSwappedKeysAreGroupsOfTheirOwn)
{
    Describe(false);
    // Seven rows make five groups: (NULL, 1) and ('x', 1) from two rows each, then ('', 1), ('1',
    // NULL) and (NULL, NULL). A key encoding that lost track of which column is NULL would confuse
    // ('1', NULL) with (NULL, 1).
    const std::vector<Row> rows = {
        {std::nullopt, 1, 10, std::nullopt}, {std::nullopt, 1, 20, std::nullopt}, {std::string(), 1, 5, std::nullopt},
        {std::string("1"), std::nullopt, 7, std::nullopt}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {std::string("x"), 1, -3, std::nullopt}, {std::string("x"), 1, std::nullopt, std::nullopt},
    };
    RowsRelation relation(*m_inputColumns, rows);
    std::unique_ptr<ETHashAggWrapper> wrapper = Make(relation, false, Memory(256 * MIB));
    const std::map<Key, Group> groups = ReadAll(*wrapper, false);
    ExpectSame(Expected(rows, false), groups);
    // From here on the numbers are literals, so a mistake in Expected cannot cover the same
    // mistake in the wrapper.
    ASSERT_EQ(5u, groups.size());
    EXPECT_EQ(2u, groups.at(Key(std::nullopt, 1)).count);
    EXPECT_EQ(std::optional<double>(5.0), groups.at(Key(std::string(), 1)).sum);
    EXPECT_EQ(0u, groups.at(Key(std::nullopt, std::nullopt)).count);
    EXPECT_FALSE(groups.at(Key(std::nullopt, std::nullopt)).sum.has_value());
}

TEST_F(ETHashAggWrapperTest, ATextKeyReadsBackAsAValueOfItsGroupTheFirstWhenNothingSpilled)
{
    // Texts equal but for their trailing blanks and tabs share a group; the variants of each
    // come in a different order, an all-blank text among them.
    const char* const tails[] = {"", " ", "\t ", "   "};
    for (const bool isSpilled : {false, true})
    {
        SCOPED_TRACE(isSpilled ? "spilled runs" : "ample");
        const int groups = isSpilled ? 30000 : 3000;
        Describe(false);
        std::vector<Row> rows;
        std::map<std::string, std::pair<std::string, talvo_uint64>> expected;
        std::map<std::string, std::set<std::string>> members;
        for (int i = 0; i < 4 * groups; ++i)
        {
            const int group = (i * 7919) % groups;
            // Multiples of 97 share the empty base and form one large group: with 3000 numbers
            // there are 31 of them, 124 rows in all, where an ordinary group has 4.
            const std::string base = (0 == group % 97) ? std::string() : "g" + std::to_string(group);
            // The pass i / groups runs from 0 to 3, so a number meets each tail once. Adding the
            // number shifts the start: 1 begins with one blank and 2 with tab and blank, so the
            // first text seen is often not the bare one.
            const std::string value = base + tails[(i / groups + group) % 4];
            rows.push_back(Row{value, 1, i, std::nullopt});
            // Later rows find the entry already there: the text of the first row stays and only
            // the count rises.
            expected.emplace(base, std::make_pair(value, 0)).first->second.second += 1;
            members[base].insert(value);
        }
        RowsRelation relation(*m_inputColumns, rows);
        std::unique_ptr<ETHashAggWrapper> wrapper = Make(relation, false, Memory(isSpilled ? 4 * MIB : 256 * MIB));
        std::map<std::string, talvo_uint64> counts;
        while (wrapper->MoveToNextRow())
        {
            const std::string key = *Cell<std::string>(*wrapper, 0, *m_outputColumns->GetColumn(0));
            std::string base = key;
            while (!base.empty() && ((' ' == base.back()) || ('\t' == base.back())))
            {
                base.pop_back();
            }
            // Stops at an unknown group before expected[base] below could quietly insert one.
            ASSERT_EQ(1u, expected.count(base)) << "'" << key << "'";
            EXPECT_TRUE(counts.emplace(base, *Cell<talvo_uint64>(*wrapper, 2, *m_outputColumns->GetColumn(2))).second);
            // Once runs are written, the rows of a group may lie in several of them, and the text
            // that survives the merge may come from a later row. Any text of the group is accepted
            // then; in memory it must be the first.
            if (isSpilled)
            {
                EXPECT_EQ(1u, members[base].count(key)) << "'" << key << "'";
            }
            else
            {
                EXPECT_EQ(expected[base].first, key);
            }
        }
        EXPECT_EQ(isSpilled, m_isFlushed());
        ASSERT_EQ(expected.size(), counts.size());
        for (const auto& group : expected)
        {
            EXPECT_EQ(group.second.second, counts[group.first]) << "'" << group.first << "'";
        }
        wrapper.reset();
        m_functions.clear();
        m_wrappers.clear();
    }
}

TEST_F(ETHashAggWrapperTest, AnEmptyOperandHasNoGroups)
{
    Describe(true);
    RowsRelation relation(*m_inputColumns, {});
    std::unique_ptr<ETHashAggWrapper> wrapper = Make(relation, true, Memory(256 * MIB));
    // With group-by columns an empty input gives no row at all, unlike an aggregate without GROUP
    // BY, which gives one.
    EXPECT_FALSE(wrapper->MoveToNextRow());
    // The first failed move ends the reading; the operand is not asked again.
    EXPECT_EQ(1u, relation.m_moves);
}

TEST_F(ETHashAggWrapperTest, ACancelWhileTheOperandIsReadStopsTheAggregation)
{
    Describe(false);
    RowsRelation relation(*m_inputColumns, Rows(1000, 10, 0));
    relation.m_afterMove = [this, &relation] {
        if (100 == relation.m_moves)
        {
            m_executorContext.SetIsCanceled(true);
        }
    };
    std::unique_ptr<ETHashAggWrapper> wrapper = Make(relation, false, Memory(256 * MIB));
    // The reading is expected to begin with this call: had the constructor done it, the error
    // would have escaped ErrorOf.
    const std::string error = TalvoTest::ErrorOf([&] { wrapper->MoveToNextRow(); });
    EXPECT_EQ(0u, error.find("HY008|")) << error;
    EXPECT_NE(std::string::npos, error.find("|OperationCanceled")) << error;
    // The cancel arrives during move 100 and no move 101 follows, so the flag has to be looked at
    // for each row and not once per batch.
    EXPECT_EQ(100u, relation.m_moves);
    m_executorContext.SetIsCanceled(false);
}
}
