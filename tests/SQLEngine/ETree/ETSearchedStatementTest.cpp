// Searched DELETE and UPDATE as row-count statements: rows kept or changed by the condition's
// three values, every parameter set scanning from the start, SET values in chunks and as
// DEFAULT, the upsert row, and a truncated SET value's column.

#include "SQLEngine/ETree/Statement/ETSearchedStatements.h"

#include "DmlStatementFixture.h"

#include "SQLEngine/ETree/Boolean/ETBooleanTrue.h"

#include <gtest/gtest.h>

namespace SearchedTest
{
using namespace ETreeTest;
using Support::AutoPtr;

// A condition whose answers are scripted by evaluation, repeating the last one.
class ScriptedCondition : public ETBooleanExpr
{
public:
    explicit ScriptedCondition(std::vector<ETBoolean> in_answers) : m_answers(std::move(in_answers)) {}

    void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
    ETNodeType GetNodeType() const override { return ET_NT_NOT; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { throw std::logic_error("no children"); }
    Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ScriptedCondition"); }
    void Open() override { m_isOpen = true; }
    void Close() override { m_isOpen = false; }
    bool IsOpen() override { return m_isOpen; }
    ETBoolean Evaluate() override
    {
        // Fails the test if the statement evaluates a condition it has not opened, but still lets
        // the evaluation go on.
        EXPECT_TRUE(m_isOpen);
        // m_evaluations counts the finished evaluations, so adding 1 gives the number of this one.
        // With m_failAt at 2 the second call throws; 0 never matches. The count is raised before
        // the throw, so the failure happens once and later calls answer normally.
        if (m_evaluations + 1 == m_failAt)
        {
            ++m_evaluations;
            throw std::runtime_error("condition failed");
        }
        // Past the end of the script the last answer repeats: {T} is true for every row. The list
        // must not be empty, or size() - 1 would wrap; MakeCondition uses ETBooleanTrue for that
        // case.
        const size_t at = std::min(m_evaluations++, m_answers.size() - 1);
        return m_answers[at];
    }

    std::vector<ETBoolean> m_answers;
    /// The evaluation (from 1) that throws; 0 for none.
    size_t m_failAt = 0;
    // Neither Open nor Close resets this, so one script can run on over several parameter sets.
    size_t m_evaluations = 0;
    bool m_isOpen = false;
};

// A SET value: text handed out in pieces of m_pieceSize, or DEFAULT.
class TextValue : public ETValueExpr
{
public:
    // The default piece size hands out the short values of these tests in one piece.
    explicit TextValue(TextCell in_value, size_t in_pieceSize = 1000) : m_value(std::move(in_value)), m_pieceSize(in_pieceSize) {}

    void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
    ETNodeType GetNodeType() const override { return ET_NT_LITERAL; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { throw std::logic_error("no children"); }
    Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"TextValue"); }
    void Open() override { m_isOpen = true; }
    void Close() override { m_isOpen = false; }
    bool IsOpen() override { return m_isOpen; }
    // Answers true while more of the value follows. The caller is expected to come back with the
    // offset moved on by what it received.
    bool RetrieveData(Support::DataRequest& io_request) override
    {
        // DEFAULT is marked by a special cell value and tested first. Only the request's flag is
        // set; its data stays untouched.
        if (m_value == DefaultCell())
        {
            io_request.SetIsDefault(true);
            return false;
        }
        Support::SqlData* data = io_request.GetSqlData();
        if (!m_value)
        {
            data->SetNull(true);
            return false;
        }
        const size_t offset = static_cast<size_t>(io_request.GetOffset());
        // For "abcdefg" in pieces of 3, offset 0 gives "abc", 3 gives "def" and 6 gives "g", where
        // 6 + 1 is no longer below 7 and the answer is false. An offset beyond the value would
        // wrap the subtraction.
        const size_t length = std::min(m_pieceSize, m_value->size() - offset);
        // The length is set before the buffer is fetched, so the copy goes into a buffer that
        // already has that length.
        data->SetLength(static_cast<talvo_uint32>(length));
        std::memcpy(data->GetBuffer(), m_value->data() + offset, length);
        return offset + length < m_value->size();
    }

    TextCell m_value;
    size_t m_pieceSize;
    bool m_isOpen = false;
};

// Builds searched statements over a recording table and runs them. The table's rows and its list
// of calls are then compared with what is expected.
class ETSearchedStatementTest : public ::testing::Test, protected DmlStatementFixture
{
protected:
    // No answers: a statement without WHERE.
    AutoPtr<ETBooleanExpr> MakeCondition(const std::vector<ETBoolean>& in_answers)
    {
        // This path leaves m_condition as it was. A test that builds several statements must clear
        // it itself before testing it for null.
        if (in_answers.empty())
        {
            return AutoPtr<ETBooleanExpr>(new ETBooleanTrue());
        }
        // The returned AutoPtr owns the condition. m_condition only watches it and dangles once
        // the statement has gone.
        m_condition = new ScriptedCondition(in_answers);
        return AutoPtr<ETBooleanExpr>(m_condition);
    }

    AutoPtr<ETSearchedDelete> MakeDelete(std::vector<TextRow> in_rows, const std::vector<ETBoolean>& in_answers)
    {
        ETDoSearchedDelete::Params params;
        params.m_target = MakeTable(1, std::move(in_rows));
        params.m_condition = MakeCondition(in_answers);
        params.m_memoryManager = MakeMemoryManager();
        return AutoPtr<ETSearchedDelete>(new ETSearchedDelete(params));
    }

    /// in_set: (column, value) in SET-list order over a table of two columns.
    AutoPtr<ETSearchedUpdate> MakeUpdate(std::vector<TextRow> in_rows, const std::vector<ETBoolean>& in_answers,
                                         const std::vector<std::pair<talvo_uint16, TextValue*>>& in_set, bool in_isUpsert)
    {
        ETDoSearchedUpdate::Params params;
        params.m_target = MakeTable(2, std::move(in_rows));
        params.m_columns = MakeColumns(2);
        params.m_setClauses = AutoPtr<ETSetClauseList>(new ETSetClauseList());
        // Clauses keep the order of in_set, which need not be the order of the table's columns.
        // Each TextValue is taken over by a SharedPtr here, so a caller must pass a new one for
        // every clause and may look at it only while the statement lives.
        for (const auto& clause : in_set)
        {
            params.m_setClauses->AppendNode(
                SharedPtr<ETSetClause>(new ETSetClause(clause.first, SharedPtr<ETValueExpr>(clause.second))));
        }
        params.m_condition = MakeCondition(in_answers);
        params.m_memoryManager = MakeMemoryManager();
        return AutoPtr<ETSearchedUpdate>(new ETSearchedUpdate(params, in_isUpsert));
    }

    /// Runs every set; returns the errors, "" for a set that succeeded.
    std::vector<std::string> Run(ETRowCountStatement& io_statement, size_t in_sets)
    {
        // All sets run inside one execution, and the error of each is caught separately, so a
        // failing set does not keep the later ones from running.
        std::vector<std::string> errors;
        io_statement.BeginExecution(in_sets);
        for (size_t set = 0; set < in_sets; ++set)
        {
            const std::string error = ErrorWithPlace([&] { io_statement.ExecuteCurrentParamSet(); });
            errors.push_back(("no error" == error) ? "" : error);
        }
        io_statement.EndExecution();
        return errors;
    }

    // Reads the count left by the last set that ran; the EXPECT fails if the statement has none.
    static talvo_uint64 RowCount(ETRowCountStatement& io_statement)
    {
        talvo_uint64 count = 0;
        EXPECT_TRUE(io_statement.GetRowCount(count));
        return count;
    }

    ScriptedCondition* m_condition = nullptr;
};

const ETBoolean T = ET_TRUE;
const ETBoolean F = ET_FALSE;
const ETBoolean U = ET_UNKNOWN;

TEST_F(ETSearchedStatementTest, DeleteRemovesTheRowsWhereTheConditionIsTrue)
{
    const std::vector<TextRow> rows = {{TextCell("a")}, {TextCell("b")}, {TextCell("c")}};
    struct Case
    {
        const char* m_name;
        std::vector<ETBoolean> m_answers;
        size_t m_sets;
        std::vector<TextRow> m_left;
        talvo_uint64 m_rowCount; // of the last set
    };
    // In the two-set case the script T, F, F deletes "a" in the first scan, and T, F then deletes
    // "b" from the two rows left. The count is 1, that of the second set, and not the total of 2.
    const Case cases[] = {
        {"no WHERE", {}, 1, {}, 3},
        {"UNKNOWN keeps the row", {U, T, F}, 1, {{TextCell("a")}, {TextCell("c")}}, 1},
        {"the second set scans again and reports its own", {T, F, F, T, F}, 2, {{TextCell("c")}}, 1},
        {"no WHERE twice: nothing left for the second set", {}, 2, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The previous case's condition was destroyed with its statement. Without this line a case
        // without WHERE would read the stale pointer in the check below.
        m_condition = nullptr;
        AutoPtr<ETSearchedDelete> statement = MakeDelete(rows, c.m_answers);
        EXPECT_EQ(std::vector<std::string>(c.m_sets, ""), Run(*statement, c.m_sets));
        EXPECT_EQ(c.m_left, m_table->m_rows);
        EXPECT_EQ(c.m_rowCount, RowCount(*statement));
        // One batch for every set, each set from the table's start.
        const std::vector<std::string>& calls = m_table->m_calls;
        EXPECT_EQ("Start 2 -1", calls.at(0));
        EXPECT_EQ(c.m_sets, static_cast<size_t>(std::count(calls.begin(), calls.end(), "Reset")));
        EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "Finish"));
        if (nullptr != m_condition)
        {
            EXPECT_FALSE(m_condition->m_isOpen);
        }
    }
    // A statement without WHERE still has a condition child, the constant TRUE, so there are two
    // children either way and index 2 is refused.
    AutoPtr<ETSearchedDelete> statement = MakeDelete(rows, {});
    EXPECT_EQ(ET_NT_SEARCHED_DELETE, statement->GetNodeType());
    EXPECT_EQ(2u, statement->GetChildCount());
    EXPECT_EQ(ET_NT_BOOLEAN_TRUE, statement->GetChild(1)->GetNodeType());
    EXPECT_THROW(statement->GetChild(2), SEInvalidArgumentException);
}

TEST_F(ETSearchedStatementTest, UpdateWritesTheSetValuesOfMatchedRows)
{
    const std::vector<TextRow> rows = {{TextCell("a"), TextCell("1")}, {TextCell("b"), TextCell("2")}};
    struct Case
    {
        const char* m_name;
        std::vector<ETBoolean> m_answers;
        std::vector<std::pair<talvo_uint16, TextCell>> m_set;
        bool m_isUpsert;
        std::vector<TextRow> m_after;
        talvo_uint64 m_rowCount;
    };
    // The recording table shows a column that takes its default as "d". In the NULL and DEFAULT
    // case the second row therefore becomes "d" and NULL, and in the inserted row column 0, which
    // no clause sets, is "d" as well. An upsert counts either its matched rows or its one inserted
    // row.
    const Case cases[] = {
        {"no WHERE", {}, {{1, TextCell("x")}}, false, {{TextCell("a"), TextCell("x")}, {TextCell("b"), TextCell("x")}}, 2},
        {"UNKNOWN and FALSE leave the rows", {U, F}, {{1, TextCell("x")}}, false, rows, 0},
        {"NULL and DEFAULT", {F, T}, {{1, TextCell()}, {0, DefaultCell()}}, false,
         {{TextCell("a"), TextCell("1")}, {TextCell("d"), TextCell()}}, 1},
        {"an upsert without a match inserts one row", {F}, {{1, TextCell("x")}}, true,
         {rows[0], rows[1], {TextCell("d"), TextCell("x")}}, 1},
        {"an upsert with a match inserts nothing", {F, T}, {{1, TextCell("x")}}, true,
         {rows[0], {TextCell("b"), TextCell("x")}}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        std::vector<std::pair<talvo_uint16, TextValue*>> set;
        for (const auto& clause : c.m_set)
        {
            // The statement owns these values. The pointers are kept for the check at the end of
            // the loop body, where the statement is still alive.
            set.emplace_back(clause.first, new TextValue(clause.second));
        }
        AutoPtr<ETSearchedUpdate> statement = MakeUpdate(rows, c.m_answers, set, c.m_isUpsert);
        EXPECT_EQ(std::vector<std::string>{""}, Run(*statement, 1));
        EXPECT_EQ(c.m_after, m_table->m_rows);
        EXPECT_EQ(c.m_rowCount, RowCount(*statement));
        // An upsert starts its batch differently from a plain update even when a row matches and
        // nothing is inserted, because the batch starts before any row is seen.
        EXPECT_EQ(c.m_isUpsert ? "Start 3 -1" : "Start 1 -1", m_table->m_calls.at(0));
        for (const auto& clause : set)
        {
            EXPECT_FALSE(clause.second->m_isOpen);
        }
    }
}

TEST_F(ETSearchedStatementTest, UpdateWritesLongValuesInChunksAndNamesTheClauseOfATruncation)
{
    TextValue* longValue = new TextValue(TextCell("abcdefg"), 3);
    AutoPtr<ETSearchedUpdate> statement =
        MakeUpdate({{TextCell("a"), TextCell("1")}}, {}, {{1, longValue}, {0, new TextValue(TextCell("zz"))}}, false);
    EXPECT_EQ(std::vector<std::string>{""}, Run(*statement, 1));
    // Clauses are written in SET-list order, so table column 1 comes before column 0. The long
    // value arrives at offsets 0, 3 and 6 within one row, and the second Move finds the end of the
    // table.
    const std::vector<std::string> expected = {"Start 1 -1", "Reset", "Move", "StartRow", "Write 1 @0 abc", "Write 1 @3 def",
                                               "Write 1 @6 g", "Write 0 @0 zz", "FinishRow", "Move", "Finish", "CloseCursor"};
    std::vector<std::string> calls;
    for (const std::string& call : m_table->m_calls)
    {
        // Calls to SetCursorType are dropped, so the comparison does not depend on when or how
        // often they are made.
        if (0 != call.rfind("SetCursorType", 0))
        {
            calls.push_back(call);
        }
    }
    EXPECT_EQ(expected, calls);

    // The second clause (table column 0) does not fit: column 2 of the SET list, row undetermined.
    statement = MakeUpdate({{TextCell("a"), TextCell("1")}}, {}, {{1, new TextValue(TextCell("ok"))}, {0, new TextValue(TextCell("toolong"))}},
                           false);
    // Set only now because MakeUpdate creates the table this statement writes to. "ok" fits into 3
    // characters, "toolong" does not.
    m_table->m_width = 3;
    EXPECT_EQ(std::vector<std::string>{"RightDataTruncation -2 2"}, Run(*statement, 1));
}

TEST_F(ETSearchedStatementTest, ModifiedRowsComePerSetOrOnceForAllSets)
{
    const std::vector<TextRow> rows = {{TextCell("a"), TextCell("1")}, {TextCell("b"), TextCell("2")},
                                       {TextCell("c"), TextCell("3")}};
    for (const bool coalesce : {false, true})
    {
        SCOPED_TRACE(coalesce);
        ETDoSearchedDelete::Params params;
        params.m_target = MakeTable(2, rows);
        // A single T repeats for every row, so each set deletes whatever the table still holds. A
        // scripted condition is used so that it can be told to fail.
        params.m_condition = MakeCondition({T});
        params.m_memoryManager = MakeMemoryManager();
        // The returned columns are in reverse table order on purpose: the batch must be started
        // with "c1 c0" and so keep the order asked for.
        ETSearchedDeleteModifiedRows statement(params, {1, 0}, coalesce);
        EXPECT_EQ(ET_NT_SEARCHED_DELETE_MODIFIED_ROWS, statement.GetNodeType());
        EXPECT_EQ((std::vector<talvo_uint16>{1, 0}), statement.GetReturnedColumns());

        // The first set fails on its second row: its execution ends and a new one runs the
        // other two sets.
        m_condition->m_failAt = 2;
        statement.BeginExecution(3);
        std::vector<bool> results;
        for (int set = 0; set < 3; ++set)
        {
            try
            {
                // A set yields a result of its own only when results are not coalesced. Since a
                // failed set also records false, the coalesced run gives false three times.
                results.push_back(!statement.ExecuteCurrentParamSet().IsNull());
            }
            catch (const std::runtime_error&)
            {
                results.push_back(false);
            }
        }
        // Three sets were announced and the failed one counts as used, so a fourth call is
        // refused.
        EXPECT_EQ("ExecuteCurrentParamSet", RefusedOperation([&] { statement.ExecuteCurrentParamSet(); }));
        // The coalesced result is handed out by EndExecution, and only once; the second call finds
        // nothing running and gives null.
        EXPECT_EQ(coalesce, !statement.EndExecution().IsNull());
        EXPECT_TRUE(statement.EndExecution().IsNull());

        // The second set deletes all remaining rows, so the third scans an empty table and still
        // has to give a result that is not null.
        const std::vector<bool> expectedResults = coalesce ? std::vector<bool>{false, false, false}
                                                           : std::vector<bool>{false, true, true};
        EXPECT_EQ(expectedResults, results);
        std::vector<std::string> batches;
        for (const std::string& call : m_table->m_calls)
        {
            // Keeps only the calls that begin or finish a batch. The prefix also matches
            // "StartRow", so a deletion that wrote a row would fail the comparison.
            if (("Finish" == call) || (0 == call.rfind("Start", 0)))
            {
                batches.push_back(call);
            }
        }
        // Coalesced: one batch up to the failure, one for the other sets. Otherwise one per set,
        // the failed one left to the table.
        const std::vector<std::string> expected =
            coalesce ? std::vector<std::string>{"Start 2 -1 c1 c0", "Finish", "Start 2 -1 c1 c0", "Finish"}
                     : std::vector<std::string>{"Start 2 -1 c1 c0", "Start 2 -1 c1 c0", "Finish", "Start 2 -1 c1 c0",
                                                "Finish"};
        EXPECT_EQ(expected, batches);
        EXPECT_TRUE(m_table->m_rows.empty());
    }
}

TEST_F(ETSearchedStatementTest, AModifiedRowsStatementRefusesCallsOutOfOrder)
{
    ETDoSearchedDelete::Params params;
    params.m_target = MakeTable(1);
    params.m_condition = MakeCondition({});
    params.m_memoryManager = MakeMemoryManager();
    ETSearchedDeleteModifiedRows statement(params, {0}, false);
    // Running a set before BeginExecution is refused, and so is an execution of zero sets, while
    // EndExecution with nothing running just gives null.
    EXPECT_EQ("ExecuteCurrentParamSet", RefusedOperation([&] { statement.ExecuteCurrentParamSet(); }));
    EXPECT_THROW(statement.BeginExecution(0), SEInvalidArgumentException);
    EXPECT_TRUE(statement.EndExecution().IsNull());

    // A new execution ends the running one first.
    statement.BeginExecution(2);
    statement.BeginExecution(1);
    // The single CloseCursor comes from ending the first execution, none of whose two sets had
    // run.
    EXPECT_EQ(1, std::count(m_table->m_calls.begin(), m_table->m_calls.end(), "CloseCursor"));
    EXPECT_FALSE(statement.ExecuteCurrentParamSet().IsNull());
    // The set's result was already handed out above and nothing is coalesced, so ending the
    // execution gives null but still closes the cursor a second time.
    EXPECT_TRUE(statement.EndExecution().IsNull());
    EXPECT_EQ(2, std::count(m_table->m_calls.begin(), m_table->m_calls.end(), "CloseCursor"));

    struct Columns
    {
        std::vector<talvo_uint16> m_returned;
    };
    // The table has one column, numbered 0. Neither an empty list nor column 1 is accepted, and
    // the constructor itself refuses them.
    for (const Columns& columns : {Columns{{}}, Columns{{1}}})
    {
        ETDoSearchedDelete::Params more;
        more.m_target = MakeTable(1);
        more.m_condition = MakeCondition({});
        more.m_memoryManager = MakeMemoryManager();
        EXPECT_THROW((ETSearchedDeleteModifiedRows(more, columns.m_returned, false)), SEInvalidArgumentException);
    }
}
}
