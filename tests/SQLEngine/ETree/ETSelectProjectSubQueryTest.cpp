/*
 * Runs the select, project and subquery operators over a fake relation of numbered rows that
 * counts its opens, closes, moves and resets. Each operator takes ownership of its fakes through
 * AutoPtr or SharedPtr, while the tests keep raw pointers to read the counters as long as the
 * operator lives. The fake predicate and values look up the relation's current row number at the
 * moment they are asked, so an operator's output shows which row it stands on. Open, Move, Reset
 * and Close go to the operator, and the checks look at what reached the fakes below it.
 */
#include "ETreeTestNodes.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/ETree/MemManager/MemScopeManager.h"
#include "SQLEngine/ETree/Relational/ETProject.h"
#include "SQLEngine/ETree/Relational/ETSelect.h"
#include "SQLEngine/ETree/Relational/ETSubQuery.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/Exceptions/ErrorException.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace ETreeTest;

namespace
{
    // A relation of in_rows rows of one column, the row number, that records its opens, closes
    // and resets and the context of its last open; Reset rewinds it.
    class NumberedRows : public InertRelation
    {
    public:
        explicit NumberedRows(size_t in_rows, bool in_failOpen = false) : m_rows(in_rows), m_failOpen(in_failOpen) {}

        ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
        void Open(const ETRelationalExpr::Context& in_context) override
        {
            // The throw comes before any counter or flag changes, so a failed open leaves m_opens
            // at 0 and IsOpen false.
            if (m_failOpen)
            {
                throw std::runtime_error("open failed");
            }
            ++m_opens;
            m_isOpen = true;
            m_next = 0;
            m_hasRowLimit = in_context.HasRowLimit();
            // 0 is only a filler when the context has no limit; m_hasRowLimit tells the two cases
            // apart.
            m_rowLimit = in_context.HasRowLimit() ? in_context.GetRowLimit() : 0;
            m_cursorType = in_context.GetCursorType();
        }
        bool IsOpen() override { return m_isOpen; }
        void Close() override
        {
            ++m_closes;
            m_isOpen = false;
        }
        void Reset() override
        {
            ++m_resets;
            // Rewinds without touching m_isOpen or m_moves, so the move count runs on across
            // resets.
            m_next = 0;
        }
        talvo_uint16 GetColumnCount() override { return 1; }
        bool GetRowCount(talvo_uint64& out_count) override
        {
            out_count = m_rows;
            return true;
        }
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            // The single column has index 0. The value goes out as a 32-bit integer, so the
            // request must have been made for SQL_INTEGER, as Read does.
            EXPECT_EQ(0, in_column);
            *static_cast<talvo_int32*>(io_request.GetSqlData()->GetBuffer()) = static_cast<talvo_int32>(m_next);
            return false;
        }
        bool MarkCell(talvo_uint16) override { return true; }

        /// The row the last move found, from 1.
        size_t m_next = 0;
        size_t m_rows;
        // Makes Open throw, for tests of what an operator leaves behind when its operand cannot
        // open.
        bool m_failOpen;
        int m_opens = 0;
        int m_closes = 0;
        int m_resets = 0;
        int m_moves = 0;
        bool m_isOpen = false;
        bool m_hasRowLimit = false;
        talvo_uint64 m_rowLimit = 0;
        // Holds the cast -1 until the first successful Open stores the context's cursor type.
        DSI::DSICursorType m_cursorType = static_cast<DSI::DSICursorType>(-1);

    protected:
        bool DoMove(const ETMoveRequest&) override
        {
            // Counts the move that finds the end too, so reading three rows to the end gives 4. At
            // the end m_next stays on the last row, and further moves keep answering false.
            ++m_moves;
            if (m_next < m_rows)
            {
                ++m_next;
                return true;
            }
            return false;
        }
    };

    // A predicate answering, for row n of in_rows, in_answers[n - 1].
    class RowAnswers : public ETBooleanExpr
    {
    public:
        // Keeps a plain pointer to the relation, which has to be alive at each Evaluate.
        RowAnswers(NumberedRows* in_rows, std::vector<ETBoolean> in_answers)
            : m_rows(in_rows), m_answers(std::move(in_answers))
        {
        }

        void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
        ETNodeType GetNodeType() const override { return ET_NT_BOOLEAN_TRUE; }
        size_t GetChildCount() const override { return 0; }
        // The child count is 0, so a call here means the caller ignored it.
        ETNode* GetChild(size_t) override { throw std::logic_error("no children"); }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring("RowAnswers"); }
        void Open() override { m_isOpen = true; }
        void Close() override
        {
            ++m_closes;
            m_isOpen = false;
        }
        bool IsOpen() override { return m_isOpen; }
        void Reset() override { ++m_resets; }
        // Row numbers start at 1 and the vector at 0. Evaluating before the first move makes the
        // index wrap to a huge value, and at() then throws instead of reading outside the vector.
        ETBoolean Evaluate() override { return m_answers.at(m_rows->m_next - 1); }

        NumberedRows* m_rows;
        std::vector<ETBoolean> m_answers;
        bool m_isOpen = false;
        int m_closes = 0;
        int m_resets = 0;
    };

    // A select together with raw pointers to the two fakes it owns. The pointers stay usable until
    // m_select is destroyed.
    struct SelectOver
    {
        // Members are initialized in the order of their declaration: the answers are counted for
        // m_rows before they are moved into the predicate, and both pointers are set before
        // m_select wraps them. Reordering the members would break this.
        explicit SelectOver(std::vector<ETBoolean> in_answers, bool in_failOpen = false)
            : m_rows(new NumberedRows(in_answers.size(), in_failOpen)),
              m_predicate(new RowAnswers(m_rows, std::move(in_answers))),
              m_select(Support::AutoPtr<ETRelationalExpr>(m_rows), Support::AutoPtr<ETBooleanExpr>(m_predicate))
        {
        }

        // Reads to the end and notes the operand's row number after each successful move. With
        // TRUE, FALSE, UNKNOWN, TRUE the first move stops at 1, the second passes 2 and 3 and
        // stops at 4, and the third finds the end, giving {1, 4}.
        std::vector<size_t> Rows()
        {
            std::vector<size_t> found;
            while (m_select.Move(ETMoveRequest()))
            {
                found.push_back(m_rows->m_next);
            }
            return found;
        }

        NumberedRows* m_rows;
        RowAnswers* m_predicate;
        ETSelect m_select;
    };
}

TEST(ETSelectTest, KeepsTheRowsThePredicateHoldsFor)
{
    const struct
    {
        const char* m_name;
        std::vector<ETBoolean> m_answers;
        // Numbers of the rows that should be kept, counted from 1.
        std::vector<size_t> m_rows;
    } cases[] = {
        {"empty operand", {}, {}},
        {"every answer", {ET_TRUE, ET_FALSE, ET_UNKNOWN, ET_TRUE}, {1, 4}},
        {"never TRUE", {ET_UNKNOWN, ET_FALSE, ET_UNKNOWN}, {}},
        {"always TRUE", {ET_TRUE, ET_TRUE}, {1, 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SelectOver select(c.m_answers);
        // The limit of 1 is below the two rows that two of the cases keep, and Rows still expects
        // both: the select does not stop at the limit itself.
        select.m_select.Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 1));
        // The caller's limit counts selected rows, so the operand gets none.
        EXPECT_FALSE(select.m_rows->m_hasRowLimit);
        EXPECT_EQ(DSI::DSI_FORWARD_ONLY, select.m_rows->m_cursorType);
        EXPECT_EQ(c.m_rows, select.Rows());
        // One move for each operand row and one that finds the end: four answers make 5 moves.
        // This has to be checked before the second pass, which adds to the same counter.
        EXPECT_EQ(static_cast<int>(c.m_answers.size()) + 1, select.m_rows->m_moves);
        // Past the end the predicate stays open until Close.
        EXPECT_TRUE(select.m_predicate->IsOpen());
        talvo_uint64 count = 0;
        // The operand does know its count, so false is the select's own answer: how many rows the
        // predicate will keep is not known in advance.
        EXPECT_FALSE(select.m_select.GetRowCount(count));
        select.m_select.Reset();
        // Reset has to reach the predicate as well as the operand. The equal second pass then
        // shows that the operand was rewound.
        EXPECT_EQ(1, select.m_predicate->m_resets);
        EXPECT_EQ(c.m_rows, select.Rows());
        select.m_select.Close();
        EXPECT_FALSE(select.m_rows->IsOpen());
        EXPECT_FALSE(select.m_predicate->IsOpen());
    }
}

// A scan that keeps no row reads the cancel flag at each row the predicate rejects.
TEST(ETSelectTest, ACancelStopsAScanAtTheNextRejectedRow)
{
    // Only row 1 is kept. Without a cancel, the second move would run through the other 99 rows to
    // the end.
    std::vector<ETBoolean> answers(100, ET_FALSE);
    answers[0] = ET_TRUE;
    SelectOver select(answers);
    std::atomic<bool> isCanceled{false};
    // The flag is passed by address, so the change made after Open is seen by the running scan.
    select.m_select.SetCancelFlag(&isCanceled);
    select.m_select.Open(ETRelationalExpr::Context());
    ASSERT_TRUE(select.m_select.Move(ETMoveRequest()));
    isCanceled = true;
    EXPECT_EQ("HY008|4|OperationCanceled",
              TalvoTest::ErrorPrefix([&] { select.m_select.Move(ETMoveRequest()); }, 3));
    // One move for row 1 and one for row 2, whose rejection leads to the check of the flag.
    EXPECT_EQ(2, select.m_rows->m_moves);
}

TEST(ETSelectTest, OpeningAndClosingHalfwayLeaveNothingOpen)
{
    // The second argument makes the relation's Open throw; the predicate must not be left open
    // when that error reaches the caller.
    SelectOver failing({ET_TRUE}, true);
    EXPECT_THROW(failing.m_select.Open(ETRelationalExpr::Context()), std::runtime_error);
    EXPECT_FALSE(failing.m_predicate->IsOpen());

    // With only the predicate open, Close does nothing.
    SelectOver half({ET_TRUE});
    // Opens the predicate directly, not through the select, so the operand stays closed.
    half.m_predicate->Open();
    half.m_select.Close();
    EXPECT_TRUE(half.m_predicate->IsOpen());
    EXPECT_EQ(0, half.m_predicate->m_closes);
    EXPECT_EQ(0, half.m_rows->m_closes);
    // A missing predicate is refused at construction, even over an operand without rows.
    EXPECT_THROW(ETSelect(Support::AutoPtr<ETRelationalExpr>(new NumberedRows(0)), Support::AutoPtr<ETBooleanExpr>()),
                 SEInvalidArgumentException);
}

namespace
{
    // A value that reads its relation's current row number, plus in_add.
    class RowNumberPlus : public CountingValue
    {
    public:
        // The relation is only pointed to. In the project test the same project owns both the
        // relation and this value.
        RowNumberPlus(NumberedRows* in_rows, talvo_int32 in_add) : m_rows(in_rows), m_add(in_add) {}

        // The sum is made at each read, so a value read after two moves with in_add 100 gives 102.
        bool RetrieveData(Support::DataRequest& io_request) override
        {
            *static_cast<talvo_int32*>(io_request.GetSqlData()->GetBuffer()) =
                static_cast<talvo_int32>(m_rows->m_next) + m_add;
            return false;
        }

        NumberedRows* m_rows;
        talvo_int32 m_add;
    };

    // Reads one cell as a 32-bit integer, the type the fakes write. It installs the value types
    // itself because some callers, such as the correlated subquery test, do not.
    talvo_int32 Read(ETRelationalExpr& in_relation, talvo_uint16 in_column)
    {
        InstallValueTypes();
        Support::DataRequest request(SQL_INTEGER, false);
        in_relation.RetrieveData(in_column, request);
        return *static_cast<talvo_int32*>(request.GetSqlData()->GetBuffer());
    }
}

TEST(ETProjectTest, ComputesItsListOverTheOperandsRowAndPassesTheRowLimit)
{
    InstallValueTypes();
    DSI::DSIResultSetColumns columns;
    NumberedRows* rows = new NumberedRows(3);
    Support::AutoPtr<ETValueList> list(new ETValueList());
    // The offsets 100 and 200 keep the two columns apart: on row 2 they read 102 and 202, so
    // swapped columns would show.
    CountingValue* first = new RowNumberPlus(rows, 100);
    list->AppendNode(SharedPtr<ETValueExpr>(first));
    list->AppendNode(SharedPtr<ETValueExpr>(new RowNumberPlus(rows, 200)));
    ETProject project(Support::AutoPtr<ETRelationalExpr>(rows), std::move(list), columns);
    EXPECT_EQ(2, project.GetColumnCount());
    EXPECT_TRUE(project.GetDataNeeded(1));
    // The project hands back the very object it was given, so the columns are declared before it
    // and outlive it.
    EXPECT_EQ(&columns, project.GetColumns());

    project.Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 2));
    // A project gives one row for each operand row, so the limit means the same below it and can
    // be passed on, unlike in a select.
    EXPECT_TRUE(rows->m_hasRowLimit);
    EXPECT_EQ(2u, rows->m_rowLimit);
    EXPECT_TRUE(first->IsOpen());
    ASSERT_TRUE(project.Move(ETMoveRequest()));
    ASSERT_TRUE(project.Move(ETMoveRequest()));
    EXPECT_EQ(102, Read(project, 0));
    EXPECT_EQ(202, Read(project, 1));
    // Columns count from 0, so 2 is the first index past the list of two.
    EXPECT_THROW(Read(project, 2), std::runtime_error);
    project.Reset();
    EXPECT_EQ(1, rows->m_resets);
    project.Close();
    EXPECT_FALSE(first->IsOpen());
    EXPECT_FALSE(rows->IsOpen());
    // Reset needs an open project; after Close it throws.
    EXPECT_THROW(project.Reset(), std::runtime_error);
}

TEST(ETProjectTest, AFailingOperandClosesTheListAndLongListsAreRefused)
{
    InstallValueTypes();
    DSI::DSIResultSetColumns columns;
    Support::AutoPtr<ETValueList> list(new ETValueList());
    CountingValue* value = new CountingValue();
    list->AppendNode(SharedPtr<ETValueExpr>(value));
    // The project owns the list, and through it the value, so the raw pointer is still good after
    // the failed Open.
    ETProject failing(Support::AutoPtr<ETRelationalExpr>(new NumberedRows(1, true)), std::move(list), columns);
    EXPECT_THROW(failing.Open(ETRelationalExpr::Context()), std::runtime_error);
    EXPECT_FALSE(value->IsOpen());

    // A 16-bit column count holds 65535 values; one more is refused before anything runs.
    for (size_t count : {65535u, 65536u})
    {
        SCOPED_TRACE(count);
        // Counts destructions of the one value that fills the whole list.
        int destroyed = 0;
        Support::AutoPtr<ETValueList> wide(new ETValueList());
        SharedPtr<ETValueExpr> shared(new CountingValue(&destroyed));
        for (size_t i = 0; i < count; ++i)
        {
            wide->AppendNode(shared);
        }
        // Gives up the local reference so that the list alone keeps the value alive. Otherwise the
        // value would still exist at the check below and destroyed would be 0.
        shared = SharedPtr<ETValueExpr>();
        if (65535u == count)
        {
            EXPECT_EQ(65535, ETProject(Support::AutoPtr<ETRelationalExpr>(new NumberedRows(0)), std::move(wide), columns)
                                 .GetColumnCount());
        }
        else
        {
            try
            {
                // 65536 does not fit in 16 bits, so the constructor has to throw; reaching the
                // next line is a failure.
                ETProject(Support::AutoPtr<ETRelationalExpr>(new NumberedRows(0)), std::move(wide), columns);
                ADD_FAILURE() << "a projection of 65536 values was built";
            }
            catch (const Support::ErrorException& e)
            {
                EXPECT_EQ("NumberCastError", e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8));
            }
        }
        // The list is gone in both cases, with the temporary project or with the failed
        // construction, and the shared value was destroyed exactly once.
        EXPECT_EQ(1, destroyed);
    }
}

namespace
{
    struct SubQueryOver
    {
        // The scope is built before the subquery that receives its address and is destroyed after
        // it, because of the member order. Only a correlated subquery gets the scope; the other
        // gets null.
        SubQueryOver(size_t in_rows, bool in_isCorrelated, bool in_isOuterJoinOperand = false)
            : m_rows(new NumberedRows(in_rows)),
              m_scope({}, Support::AutoVector<MemScopeManager>()),
              m_subquery(Support::AutoPtr<ETRelationalExpr>(m_rows), in_isCorrelated, in_isOuterJoinOperand, false,
                         in_isCorrelated ? &m_scope : nullptr)
        {
        }

        NumberedRows* m_rows;
        MemScopeManager m_scope;
        ETSubQuery m_subquery;
    };
}

TEST(ETSubQueryTest, ACorrelatedBodyOpensAtItsFirstMoveAndAnewAtEachReset)
{
    SubQueryOver correlated(2, true);
    // Building the correlated subquery has already told the body that it may be opened again after
    // a close, which each Reset relies on.
    EXPECT_TRUE(correlated.m_rows->CanReopenAfterClose());
    correlated.m_subquery.Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 5));
    EXPECT_TRUE(correlated.m_subquery.IsOpen());
    // The subquery reports itself open while its body is still untouched.
    EXPECT_EQ(0, correlated.m_rows->m_opens);
    correlated.m_subquery.Close();
    EXPECT_EQ(0, correlated.m_rows->m_opens);
    // Close must not close a body that was never opened.
    EXPECT_EQ(0, correlated.m_rows->m_closes);

    // Reset before any move opens the body; each later Reset closes and reopens it.
    correlated.m_subquery.Open(ETRelationalExpr::Context());
    correlated.m_subquery.Reset();
    EXPECT_EQ(1, correlated.m_rows->m_opens);
    EXPECT_TRUE(correlated.m_subquery.Move(ETMoveRequest()));
    correlated.m_subquery.Reset();
    EXPECT_EQ(2, correlated.m_rows->m_opens);
    EXPECT_EQ(1, correlated.m_rows->m_closes);
    // A correlated body is never rewound: the first Reset opens it, the second closes and opens it
    // again, giving 2 opens, 1 close and 0 resets.
    EXPECT_EQ(0, correlated.m_rows->m_resets);
    EXPECT_FALSE(correlated.m_rows->m_hasRowLimit);

    // Here the first Move opens the body, not a Reset, and Close then has a body to close.
    SubQueryOver moved(1, true);
    moved.m_subquery.Open(ETRelationalExpr::Context());
    EXPECT_TRUE(moved.m_subquery.Move(ETMoveRequest()));
    EXPECT_EQ(1, moved.m_rows->m_opens);
    EXPECT_EQ(1, Read(moved.m_subquery, 0));
    EXPECT_FALSE(moved.m_subquery.Move(ETMoveRequest()));
    moved.m_subquery.Close();
    EXPECT_FALSE(moved.m_rows->IsOpen());
    EXPECT_FALSE(moved.m_subquery.IsOpen());
}

TEST(ETSubQueryTest, AnUncorrelatedBodyOpensWithTheSubqueryAndIsReset)
{
    SubQueryOver plain(1, false);
    EXPECT_FALSE(plain.m_rows->CanReopenAfterClose());
    plain.m_subquery.Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 5));
    EXPECT_EQ(1, plain.m_rows->m_opens);
    // The limit of 5 given to the subquery is not passed down to the body.
    EXPECT_FALSE(plain.m_rows->m_hasRowLimit);
    EXPECT_FALSE(plain.m_subquery.IsOffsetSupported());
    EXPECT_TRUE(plain.m_subquery.Move(ETMoveRequest()));
    plain.m_subquery.Reset();
    EXPECT_EQ(1, plain.m_rows->m_resets);
    // Reset rewinds the body that is already open, so the open count stays at 1.
    EXPECT_EQ(1, plain.m_rows->m_opens);
    // Opening a subquery that is already open throws.
    EXPECT_THROW(plain.m_subquery.Open(ETRelationalExpr::Context()), std::runtime_error);
}

TEST(ETSubQueryTest, AnOuterJoinOperandWithoutARowReadsNull)
{
    InstallValueTypes();
    for (bool isOuter : {false, true})
    {
        SCOPED_TRACE(isOuter);
        SubQueryOver empty(0, false, isOuter);
        empty.m_subquery.Open(ETRelationalExpr::Context());
        EXPECT_FALSE(empty.m_subquery.Move(ETMoveRequest()));
        Support::DataRequest request(SQL_INTEGER, false);
        empty.m_subquery.RetrieveData(0, request);
        // The flag doubles as the expected result. Without the outer join role the read goes to
        // the body, which writes its row number 0, a value that is not NULL.
        EXPECT_EQ(isOuter, request.GetSqlData()->IsNull());
        // The body's MarkCell answers true and that comes through in the plain case; with no row
        // to mark, the outer join operand answers false.
        EXPECT_EQ(!isOuter, empty.m_subquery.MarkCell(0));
        if (isOuter)
        {
            // Reading NULL does not skip the range check: the body has one column, so index 1 is
            // refused.
            EXPECT_THROW(empty.m_subquery.RetrieveData(1, request), SEInvalidArgumentException);
        }
    }
}
