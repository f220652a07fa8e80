// The TOP-N heap table against a stable sort written here: limits around the row count, NULL
// placement both ways, descending keys, ties (the rows read last are kept), exact row counts,
// cancellation and the operations it refuses.

#include "SQLEngine/ETree/Tables/ETHeapTable.h"

#include "SortTableFixture.h"

#include "DSI/TemporaryTable/RowProperties.h"

#include <algorithm>
#include <optional>

namespace SortTableTest
{
namespace
{
    // Rows are (key, read number); the key may be NULL.
    std::vector<TextRow> Numbered(const std::vector<TextCell>& in_keys)
    {
        // The read number is the row's index from 0, kept as text in the second cell. It tells
        // rows with equal keys apart, so a test can see which of them were kept.
        std::vector<TextRow> rows;
        for (size_t i = 0; i < in_keys.size(); ++i)
        {
            rows.push_back({in_keys[i], std::to_string(i)});
        }
        return rows;
    }

    // Whether a NULL key sorts before every value, from the SQL rules for each null collation.
    bool NullFirst(talvo_uint32 in_nullCollation, bool in_ascending)
    {
        // A high NULL counts as greater than every value, so it comes first only when descending;
        // a low NULL is the mirror of that. SQL_NC_START ignores the direction, and so does
        // SQL_NC_END, which takes the default branch.
        switch (in_nullCollation)
        {
            case SQL_NC_HIGH:
                return !in_ascending;
            case SQL_NC_LOW:
                return in_ascending;
            case SQL_NC_START:
                return true;
            default:
                return false;
        }
    }

    // The rows a TOP-N keeps, in output order: sorted stably by key; among the rows tied with
    // the N-th, the ones read last; rows equal on the key in read order.
    std::string Expected(const std::vector<TextRow>& in_rows, size_t in_limit, talvo_uint32 in_nullCollation, bool in_ascending)
    {
        // A strict weak ordering, as std::stable_sort requires: two NULLs, like two equal keys,
        // are not before each other in either direction and so count as tied. Keys compare as
        // text, which agrees with numeric order here because the tests use single digits.
        const auto before = [&](const TextRow& in_left, const TextRow& in_right) {
            const TextCell& l = in_left[0];
            const TextCell& r = in_right[0];
            if (!l || !r)
            {
                return (!l && r) ? NullFirst(in_nullCollation, in_ascending) : ((l && !r) ? !NullFirst(in_nullCollation, in_ascending) : false);
            }
            return in_ascending ? (*l < *r) : (*r < *l);
        };
        std::vector<TextRow> sorted = in_rows;
        std::stable_sort(sorted.begin(), sorted.end(), before);
        std::vector<TextRow> kept;
        // A limit of zero must skip this block, since n - 1 would wrap around. For the same reason
        // in_rows must not be empty when the limit is above zero.
        if (in_limit > 0)
        {
            const size_t n = std::min(in_limit, sorted.size());
            const TextRow& last = sorted[n - 1];
            size_t strictlyBefore = 0;
            // Stops at index n - 1 at the latest, because the N-th row is not before itself.
            while (before(sorted[strictlyBefore], last))
            {
                ++strictlyBefore;
            }
            kept.assign(sorted.begin(), sorted.begin() + strictlyBefore);
            std::vector<TextRow> ties;
            // Scans every sorted row and not just the first n, because rows tied with the N-th may
            // lie beyond the cut and those are the ones to prefer.
            for (const TextRow& row : sorted)
            {
                if (!before(row, last) && !before(last, row))
                {
                    ties.push_back(row);
                }
            }
            // Fills the remaining places from the end of the ties. For keys 1,2,3,3,3 and limit 3,
            // strictlyBefore is 2 and the ties are read numbers 2, 3 and 4, so one place is left
            // and 3/4 takes it.
            kept.insert(kept.end(), ties.end() - (n - strictlyBefore), ties.end());
        }
        std::string text;
        for (const TextRow& row : kept)
        {
            // Each row prints as key/read number, with N for a NULL key. The text has to match
            // what Rows gives for the table, since the two strings are compared directly.
            text += (text.empty() ? "" : ",") + row[0].value_or("N") + "/" + *row[1];
        }
        return text;
    }
}

class ETHeapTableTest : public SortTableFixture
{
protected:
    void SetUp() override
    {
        AddColumn(SQL_VARCHAR);
        AddColumn(SQL_VARCHAR);
        m_rowProperties.reset(new DSI::RowProperties(&m_columns, nullptr, 0, false));
    }

    // Only builds the table: the caller opens the operand and calls RetrieveAndSort, and must keep
    // the operand alive until the table is done with it. The sort covers column 0 alone, so the
    // read number never decides between equal keys.
    AutoPtr<ETHeapTable> Make(ETRelationalExpr& in_operand, size_t in_limit, bool in_isExactCount = false,
                              talvo_uint32 in_nullCollation = SQL_NC_LOW, bool in_ascending = true)
    {
        return AutoPtr<ETHeapTable>(new ETHeapTable(m_columns, m_context->GetCustomBehaviorProvider(),
                                                    {SESortSpec(0, in_ascending)}, in_nullCollation, in_operand, in_limit,
                                                    in_isExactCount, *m_rowProperties, *m_context));
    }

    // The rows a TOP-N over in_keys returns.
    std::string TopN(const std::vector<TextCell>& in_keys, size_t in_limit, talvo_uint32 in_nullCollation = SQL_NC_LOW,
                     bool in_ascending = true)
    {
        // Declared before the table, so it is destroyed after it.
        CountingRelation operand(m_columns, Numbered(in_keys));
        operand.m_knowsRowCount = false;
        operand.Open(ETRelationalExpr::Context());
        AutoPtr<ETHeapTable> table = Make(operand, in_limit, false, in_nullCollation, in_ascending);
        table->RetrieveAndSort();
        EXPECT_EQ(std::min(in_limit, in_keys.size()), table->Size());
        return Rows(*table);
    }

    // Handed to the tables by reference, so it lives in the fixture and outlasts the tables a test
    // makes.
    std::unique_ptr<DSI::RowProperties> m_rowProperties;
};

TEST_F(ETHeapTableTest, KeepsTheBestRowsAsAStableSortWouldWithTheLastReadTiesKept)
{
    const std::vector<TextCell> shuffled = {"5", "1", "9", "3", "7", "2", "8", "6", "4", "0"};
    const std::vector<TextCell> ties = {"1", "2", "3", "3", "3"};
    const std::vector<TextCell> allEqual = {"4", "4", "4", "4", "4", "4"};
    // Three NULLs, two a, three b and two c, so that small limits cut through a group of ties.
    // Ascending with SQL_NC_LOW and limit 2, for example, keeps N/4 and N/7 and drops N/1.
    const std::vector<TextCell> mixed = {"b", TextCell(), "a", "c", TextCell(), "b", "a", TextCell(), "c", "b"};
    struct Case
    {
        const char* name;
        const std::vector<TextCell>* keys;
    };
    const Case cases[] = {{"shuffled", &shuffled}, {"ties", &ties}, {"all equal", &allEqual}, {"NULLs and ties", &mixed}};
    const talvo_uint32 collations[] = {SQL_NC_HIGH, SQL_NC_LOW, SQL_NC_START, SQL_NC_END};
    for (const Case& c : cases)
    {
        const size_t n = c.keys->size();
        // The last three limits fall just under, at and just over the row count; from n upwards
        // every row is kept. The casts give the braced list the single element type it needs.
        for (size_t limit : {size_t(1), size_t(2), size_t(3), n - 1, n, n + 1})
        {
            for (talvo_uint32 collation : collations)
            {
                for (bool ascending : {true, false})
                {
                    SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(limit) + " collation " +
                                 std::to_string(collation) + (ascending ? " ASC" : " DESC"));
                    EXPECT_EQ(Expected(Numbered(*c.keys), limit, collation, ascending),
                              TopN(*c.keys, limit, collation, ascending));
                }
            }
        }
    }
    // Pinned by hand: the 0, 1 and 2 of ten keys, and the last of the three rows with key 3.
    EXPECT_EQ("0/9,1/1,2/5", TopN(shuffled, 3));
    EXPECT_EQ("1/0,2/1,3/4", TopN(ties, 3));
    EXPECT_EQ("4/5", TopN(allEqual, 1));
    // Ties are dropped from the earliest read, yet those that stay come out in read order: 0 and 1
    // go, 2 to 5 remain.
    EXPECT_EQ("4/2,4/3,4/4,4/5", TopN(allEqual, 4));
}

TEST_F(ETHeapTableTest, ALimitOfZeroOrAnOperandOfNoRowsReadsNothing)
{
    CountingRelation operand(m_columns, Numbered({"1", "2"}));
    operand.Open(ETRelationalExpr::Context());
    AutoPtr<ETHeapTable> table = Make(operand, 0);
    table->RetrieveAndSort();
    EXPECT_EQ(0u, table->Size());
    EXPECT_FALSE(table->Move(DSI::DSI_DIR_NEXT, 0));

    // The operand was built with two rows, so the zero moves and retrieves expected below show
    // that the announced count alone is enough to skip reading.
    operand.AnnounceRowCount(0);
    table = Make(operand, 5);
    table->RetrieveAndSort();
    EXPECT_EQ(0u, table->Size());
    EXPECT_EQ(0, operand.m_moves);
    EXPECT_EQ(0, operand.m_retrieves);
}

TEST_F(ETHeapTableTest, AnExactCountWarnsOnFewerRowsAndRefusesMore)
{
    struct Case
    {
        std::vector<TextCell> keys;
        const char* expected;
    };
    // Against a limit of 5 these are one row short, an exact fit and one row too many; only the
    // last must fail.
    const Case cases[] = {
        {{"4", "2", "3", "1"}, "1/3,2/1,3/2,4/0"},
        {{"4", "2", "3", "1", "5"}, "1/3,2/1,3/2,4/0,5/4"},
        {{"4", "2", "3", "1", "5", "0"}, "42000|4|MaxRowSizeExceeded|5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        CountingRelation operand(m_columns, Numbered(c.keys));
        operand.Open(ETRelationalExpr::Context());
        AutoPtr<ETHeapTable> table = Make(operand, 5, true);
        std::string rows;
        // Reading the rows inside the callable means an error from either step is caught. The 4
        // matches the four fields of the expected error text.
        const std::string error = TalvoTest::ErrorPrefix(
            [&] {
                table->RetrieveAndSort();
                rows = Rows(*table);
            },
            4);
        EXPECT_EQ(c.expected, ("no error" == error) ? rows : error);
    }
}

TEST_F(ETHeapTableTest, MovesAreForwardOverTheKeptRowsAndCloseDropsThem)
{
    CountingRelation operand(m_columns, Numbered({"c", "a", "d", "b"}));
    operand.Open(ETRelationalExpr::Context());
    AutoPtr<ETHeapTable> table = Make(operand, 3);
    table->RetrieveAndSort();
    // The first relative move counts from before the first row.
    EXPECT_TRUE(table->Move(DSI::DSI_DIR_RELATIVE, 2));
    EXPECT_EQ(1u, table->GetCurrentRow());
    EXPECT_EQ("b/3", Row(*table));
    EXPECT_TRUE(table->Move(DSI::DSI_DIR_NEXT, 0));
    EXPECT_EQ("c/0", Row(*table));
    EXPECT_FALSE(table->Move(DSI::DSI_DIR_NEXT, 0));
    EXPECT_TRUE(table->HasRowCount());
    // Counts the kept rows, not the four rows of the operand.
    EXPECT_EQ(3u, table->GetRowCount());

    table->CloseCursor();
    EXPECT_EQ(0u, table->Size());
    EXPECT_FALSE(table->Move(DSI::DSI_DIR_NEXT, 0));
    EXPECT_FALSE(table->Move(DSI::DSI_DIR_FIRST, 0));
    // With the size back at zero no position is valid, so asking for the current row must trip the
    // assertion.
    EXPECT_NE(std::string::npos, AssertionOf([&] { table->GetCurrentRow(); }).find("m_currentRow < m_size"));
}

TEST_F(ETHeapTableTest, ACancelStopsTheRead)
{
    CountingRelation operand(m_columns, Numbered({"3", "2", "1", "0"}));
    // Row 2 is the third row, so with a limit of 2 the cancel arrives when there are already more
    // rows than places. The three moves expected below mean it is noticed before a fourth row is
    // fetched.
    operand.m_afterMove = [&](size_t in_row) {
        if (2 == in_row)
        {
            m_context->SetIsCanceled(true);
        }
    };
    operand.Open(ETRelationalExpr::Context());
    AutoPtr<ETHeapTable> table = Make(operand, 2);
    EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorPrefix([&] { table->RetrieveAndSort(); }, 3));
    EXPECT_EQ(3, operand.m_moves);
}

TEST_F(ETHeapTableTest, WritingAndTheOtherOperationsOfATableAreRefused)
{
    // Left unopened on purpose: the refusals must not depend on an open operand, and the
    // RetrieveAndSort assertion further down needs a closed one.
    CountingRelation operand(m_columns, Numbered({"1"}));
    AutoPtr<ETHeapTable> table = Make(operand, 1);
    // Kept out of the table of cases below because it reports a different error from the other
    // refused operations.
    EXPECT_EQ("HY000|2|FuncNotSupported", TalvoTest::ErrorOf([&] { table->AppendRow(); }));
    struct Case
    {
        const char* operation;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"WriteData", [&] { table->WriteData(0, nullptr, 0); }},
        {"BulkFetch", [&] { table->BulkFetch(1, {}); }},
        {"SetDataNeeded", [&] { table->SetDataNeeded(0, true); }},
        {"GetDataNeeded", [&] { table->GetDataNeeded(0); }},
    };
    for (const Case& c : cases)
    {
        // The fourth field of the error names the refused operation, so each case also checks that
        // the right name is reported.
        EXPECT_EQ(std::string("HY000|3|InvalidOperation|") + c.operation, TalvoTest::ErrorPrefix(c.call, 4));
    }
    // The operand must be open, and the cursor forward only.
    EXPECT_NE(std::string::npos, AssertionOf([&] { table->RetrieveAndSort(); }).find("m_srcRelExpr.IsOpen()"));
    EXPECT_EQ("no assertion", AssertionOf([&] { table->SetCursorType(DSI::DSI_FORWARD_ONLY); }));
    EXPECT_NE(std::string::npos, AssertionOf([&] { table->SetCursorType(static_cast<DSI::DSICursorType>(1)); })
                                     .find("in_cursorType == DSI_FORWARD_ONLY"));
}
}
