// Duplicate removal over sorted rows: the row each run yields, the listener's calls, the child
// moves of either mode, the moves refused, long values and the memory the two rows take.

#include "SQLEngine/ETree/Relational/ETDistinctMove.h"

#include "ScrollingRows.h"

#include "DSI/Memory/MemoryManager.h"
#include "SQLEngine/ETree/Relational/ETRowListener.h"

namespace SortTableTest
{
namespace
{
    // Reads the child's payload column at each call; runs are ';' apart, rows of a run ' '.
    class PayloadListener : public ETRowListener
    {
    public:
        explicit PayloadListener(ETRelationalExpr& in_child) : m_child(in_child) {}

        // The payload is read from the child at the moment of the call, so a listener called too
        // late, with the child already on another row, would report the wrong number. The space
        // goes between two rows of one run and is left out at the very start and right after a
        // ';'. Payloads 1, 2 and 3 with a run ending after 2 give "1 2;3".
        void OnNewRow() override
        {
            m_reported += ((m_reported.empty() || m_runEnded) ? "" : " ") + ReadRow(m_child, {1});
            m_runEnded = false;
        }

        // The listener gets no call at the end of a run, so the test calls this after each
        // successful Move. A missing call would join two runs with a space.
        void EndRun()
        {
            m_reported += ";";
            m_runEnded = true;
        }

        std::string m_reported;

    private:
        // Not owned: the child belongs to the distinct move, which has to outlive any call made
        // through this reference.
        ETRelationalExpr& m_child;
        bool m_runEnded = false;
    };
}

class ETDistinctMoveTest : public SortTableFixture
{
protected:
    AutoPtr<DSI::IColumns> KeyColumns(talvo_int16 in_sqlType = SQL_VARCHAR, talvo_uint64 in_octets = 8)
    {
        AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
        AddColumn(*columns, in_sqlType, in_octets);
        return AutoPtr<DSI::IColumns>(columns.Detach());
    }

    // A distinct move on column 0 over rows of (key, payload), which it owns.
    AutoPtr<ETDistinctMove> Distinct(std::vector<TextRow> in_rows, bool in_guaranteedNoLOB, ScrollingRows*& out_child)
    {
        // The raw pointer is taken before Detach empties the holder. It stays usable as long as
        // the returned move lives, because that move owns the child.
        AutoPtr<ScrollingRows> child(new ScrollingRows(m_columns, std::move(in_rows)));
        out_child = child.Get();
        return AutoPtr<ETDistinctMove>(
            new ETDistinctMove(AutoPtr<ETRelationalExpr>(child.Detach()), KeyColumns(), {0}, *m_context, in_guaranteedNoLOB));
    }
};

// Each case runs in both modes. The reported payloads must be the same in either, while the row
// read after a move may include the payload column only when long values are possible.
TEST_F(ETDistinctMoveTest, EachRunYieldsItsLastRowAndReportsEveryRowOfIt)
{
    AddColumn(SQL_VARCHAR, 8);
    AddColumn(SQL_VARCHAR, 8);
    struct Case
    {
        const char* name;
        std::vector<TextRow> rows;
        // The three expectations are the distinct keys alone, the key with the payload of its
        // run's last row, and every payload grouped by run. For rows a/1, a/2, b/3 they are "a,b",
        // "a/2,b/3" and "1 2;3;".
        const char* keys;
        const char* rowsWithPayload;
        const char* reported;
    };
    const Case cases[] = {
        {"empty", {}, "", "", ""},
        {"one row", {{"a", "1"}}, "a", "a/1", "1;"},
        {"a run, then a single row", {{"a", "1"}, {"a", "2"}, {"b", "3"}}, "a,b", "a/2,b/3", "1 2;3;"},
        {"NULLs form one run", {{TextCell(), "1"}, {TextCell(), "2"}, {"a", "3"}, {"a", "4"}}, "N,a", "N/2,a/4", "1 2;3 4;"},
        {"all different", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, "a,b,c", "a/1,b/2,c/3", "1;2;3;"},
        {"the input ends in a run", {{"a", "1"}, {"b", "2"}, {"b", "3"}, {"b", "4"}}, "a,b", "a/1,b/4", "1;2 3 4;"},
    };
    for (const Case& c : cases)
    {
        for (bool noLOB : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (noLOB ? ", no long values" : ", long values possible"));
            ScrollingRows* child = nullptr;
            AutoPtr<ETDistinctMove> distinct = Distinct(c.rows, noLOB, child);
            PayloadListener listener(*child);
            // Set before Open, so that no row can pass unreported, whichever call first reads the
            // child.
            distinct->SetRowListener(&listener);
            distinct->Open(ETRelationalExpr::Context());
            std::string rows;
            while (distinct->Move(ETMoveRequest()))
            {
                // Has to come before the next Move, whose first report belongs to a new run. In
                // the mode without long values the child has already read that run's first row
                // here, yet the row is expected after the ';', so its report must wait for the
                // next Move.
                listener.EndRun();
                // Without long values the child already stands on the next run: only the
                // cached distinct column is read.
                rows += (rows.empty() ? "" : ",") + ReadRow(*distinct, noLOB ? std::vector<talvo_uint16>{0}
                                                                             : std::vector<talvo_uint16>{0, 1});
            }
            EXPECT_EQ(noLOB ? c.keys : c.rowsWithPayload, rows);
            EXPECT_EQ(c.reported, listener.m_reported);
            // The loop has already seen one false; asking again past the end must give false once
            // more and not start over.
            EXPECT_FALSE(distinct->Move(ETMoveRequest()));
            if (noLOB)
            {
                // With long values ruled out, the child may see no move other than those it
                // records as 'N'. The other mode is not held to this.
                EXPECT_EQ(std::string::npos, child->m_moves.find_first_not_of('N')) << child->m_moves;
            }
        }
    }
}

// The refused requests come before the first accepted move, so the a/2 that follows also shows
// that none of them used up a row.
TEST_F(ETDistinctMoveTest, OnlyNextMovesAreTakenAndResetStartsAgain)
{
    AddColumn(SQL_VARCHAR, 8);
    AddColumn(SQL_VARCHAR, 8);
    ScrollingRows* child = nullptr;
    AutoPtr<ETDistinctMove> distinct = Distinct({{"a", "1"}, {"a", "2"}, {"b", "3"}}, false, child);
    distinct->Open(ETRelationalExpr::Context());
    const ETMoveRequest refused[] = {ETMoveRequest(DSI::DSI_DIR_FIRST, 0), ETMoveRequest(DSI::DSI_DIR_LAST, 0),
                                     ETMoveRequest(DSI::DSI_DIR_PRIOR, 0), ETMoveRequest(DSI::DSI_DIR_ABSOLUTE, 1),
                                     ETMoveRequest(DSI::DSI_DIR_RELATIVE, 2), ETMoveRequest(DSI::DSI_DIR_RELATIVE, 0)};
    for (const ETMoveRequest& request : refused)
    {
        SCOPED_TRACE(std::to_string(request.GetDirection()) + " by " + std::to_string(request.GetOffset()));
        EXPECT_EQ("HY000|3|InvalidArgument", TalvoTest::ErrorPrefix([&] { distinct->Move(request); }, 3));
    }
    // A relative move by 1 is the same as a next move and is accepted, unlike the relative moves
    // by 2 and by 0 above.
    ASSERT_TRUE(distinct->Move(ETMoveRequest(DSI::DSI_DIR_RELATIVE, 1)));
    EXPECT_EQ("a/2", ReadRow(*distinct, {0, 1}));
    EXPECT_EQ("HY000|3|InvalidOperation", TalvoTest::ErrorPrefix([&] { distinct->GotoBookmark(nullptr); }, 3));
    distinct->Reset();
    EXPECT_EQ("a/2,b/3", ReadRows(*distinct, {0, 1}));
    // Exactly one reset reaches the child, the one passed on by Reset; neither Open nor the
    // refused moves may add another.
    EXPECT_EQ(1, child->m_resets);
    talvo_uint64 count = 0;
    EXPECT_FALSE(distinct->GetRowCount(count));
    EXPECT_EQ(0, distinct->GetBookmarkSize());
}

// A long value is held whole: rows that agree on their first 256 bytes (what a temporary table
// keeps in a row) are told apart by the rest.
TEST_F(ETDistinctMoveTest, LongValuesCompareWhole)
{
    AddColumn(SQL_LONGVARCHAR, 1000);
    AddColumn(SQL_VARCHAR, 8);
    const std::string prefix(256, 'p');
    struct Case
    {
        const char* name;
        std::string first;
        std::string second;
        const char* expected;
    };
    const Case cases[] = {
        {"equal and short", std::string(200, 's'), std::string(200, 's'), "1 run"},
        {"different within the prefix", std::string(300, 'a'), std::string(300, 'b'),
         "2 runs of 300"},
        {"equal prefixes, different after", prefix + "x", prefix + "y", "2 runs of 257"},
        {"equal and long", prefix + "z", prefix + "z", "1 run"},
        {"a whole value equal to the other's prefix", prefix, prefix + "z", "2 runs of 256"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case has two rows, so the answer is one run or two. For 256 'p' against the same
        // plus 'z', a comparison of the first 256 bytes alone would give one run instead of two.
        AutoPtr<ScrollingRows> child(new ScrollingRows(m_columns, {{c.first, "1"}, {c.second, "2"}}));
        ETDistinctMove distinct(AutoPtr<ETRelationalExpr>(child.Detach()), KeyColumns(SQL_LONGVARCHAR, 1000), {0},
                                *m_context, false);
        distinct.Open(ETRelationalExpr::Context());
        std::string result;
        const std::string error = TalvoTest::ErrorPrefix(
            [&] {
                int runs = 0;
                std::string lengths;
                while (distinct.Move(ETMoveRequest()))
                {
                    ++runs;
                    lengths += " " + std::to_string(ReadRow(distinct, {0}).size());
                }
                // Keeps the first length only: " 300 300" becomes " 300". This relies on the first
                // value of each two-run case having three digits in its length.
                result = std::to_string(runs) + ((1 == runs) ? " run" : " runs of" + lengths.substr(0, 4));
            },
            3);
        // An exception replaces the result, so a failing case shows its error text in the mismatch
        // instead of ending the loop.
        EXPECT_EQ(c.expected, ("no error" == error) ? result : error);
    }
}

TEST_F(ETDistinctMoveTest, TheTwoCachedRowsAreAccountedAndGivenBack)
{
    AddColumn(SQL_VARCHAR, 8);
    AddColumn(SQL_VARCHAR, 8);
    DSI::MemoryManager& manager = DSI::MemoryManager::GetInstance();
    const talvo_uint64 before = manager.GetAllocatedMemorySize();
    {
        ScrollingRows* child = nullptr;
        AutoPtr<ETDistinctMove> distinct = Distinct({}, false, child);
        // The child has no rows and Open is not called, so the memory must be taken by the
        // constructor. Two rows of one 8-octet key need at least 16 bytes; the check is a lower
        // bound because a row may take more than its data.
        EXPECT_LE(before + 2 * 8, manager.GetAllocatedMemorySize());
    }
    EXPECT_EQ(before, manager.GetAllocatedMemorySize());
    for (bool isEmpty : {true, false})
    {
        SCOPED_TRACE(isEmpty ? "no column" : "no columns object");
        AutoPtr<DSI::IColumns> columns(isEmpty ? new DSI::DSIResultSetColumns() : nullptr);
        EXPECT_EQ("HY000|4|InvalidArgument", TalvoTest::ErrorPrefix(
                                                 [&] {
                                                     ETDistinctMove distinct(AutoPtr<ETRelationalExpr>(new ScrollingRows(m_columns, {})),
                                                                             std::move(columns), {}, *m_context, false);
                                                 },
                                                 3));
        // The constructor threw, so the destructor of the move does not run; whatever was reserved
        // before the throw must have been released on the way out.
        EXPECT_EQ(before, manager.GetAllocatedMemorySize());
    }
}
}
