// INSERT as a row-count statement: the batch calls a table receives over several parameter sets,
// DEFAULT and NULL cells, chunked long values, truncation, cancellation, a failed set, and INSERT
// DEFAULT VALUES.

#include "SQLEngine/ETree/Statement/ETInsert.h"
#include "SQLEngine/ETree/Value/ETColumnRef.h"
#include "SQLEngine/ETree/Value/ETValueList.h"

#include "DmlStatementFixture.h"

#include <gtest/gtest.h>

namespace InsertTest
{
using namespace ETreeTest;
using Support::AutoPtr;

class ETInsertTest : public ::testing::Test, protected DmlStatementFixture
{
protected:
    /// An INSERT of the rows into a table of in_columnCount columns; m_source is the source.
    /// With in_insertColumns, the table has in_tableColumns columns and the source one per listed
    /// column.
    AutoPtr<ETInsert> MakeInsert(size_t in_columnCount, std::vector<TextRow> in_rows,
                                 std::vector<talvo_uint16> in_insertColumns = {}, size_t in_tableColumns = 0)
    {
        const size_t tableColumns = in_insertColumns.empty() ? in_columnCount : in_tableColumns;
        m_sourceColumns = MakeColumns(in_columnCount);
        ETDoInsert::Params params;
        params.m_table = MakeTable(tableColumns);
        params.m_columns = MakeColumns(tableColumns);
        if (!in_insertColumns.empty())
        {
            params.m_insertColumns = AutoPtr<ETValueList>(new ETValueList());
            for (talvo_uint16 column : in_insertColumns)
            {
                params.m_insertColumns->AppendNode(
                    Support::SharedPtr<ETValueExpr>(new ETColumnRef(params.m_table.Get(), column, false)));
            }
        }
        m_source = new TextRowsRelation(*m_sourceColumns, std::move(in_rows));
        params.m_source = AutoPtr<ETRelationalExpr>(m_source);
        params.m_memoryManager = MakeMemoryManager();
        params.m_memoryContext = &m_executorContext;
        // A row-count statement coalesces and returns no columns whatever it is given.
        params.m_coalesceParameterSets = false;
        params.m_requestedColumns = {0};
        return AutoPtr<ETInsert>(new ETInsert(params));
    }

    /// Begins, runs every set, ends; the error of a failing set is caught and noted in m_errors.
    void Run(ETInsert& io_insert, size_t in_sets)
    {
        io_insert.BeginExecution(in_sets);
        for (size_t set = 0; set < in_sets; ++set)
        {
            m_errors.push_back(ErrorWithPlace([&] { io_insert.ExecuteCurrentParamSet(); }));
        }
        io_insert.EndExecution();
    }

    AutoPtr<DSI::DSIResultSetColumns> m_sourceColumns;
    TextRowsRelation* m_source = nullptr;
    std::vector<std::string> m_errors;
};

TEST_F(ETInsertTest, OneBatchSpansEveryParameterSet)
{
    struct Case
    {
        const char* m_name;
        std::vector<TextRow> m_rows;
        bool m_knowsRowCount;
        size_t m_sets;
        std::vector<std::string> m_calls;
    };
    const Case cases[] = {
        {"two rows, two sets: the batch announces four",
         {{TextCell("a"), TextCell("b")}, {TextCell("c"), TextCell()}},
         true,
         2,
         {"Start 0 4", "Append", "Write 0 @0 a", "Write 1 @0 b", "FinishRow", "Append", "Write 0 @0 c", "Write 1 NULL",
          "FinishRow", "Append", "Write 0 @0 a", "Write 1 @0 b", "FinishRow", "Append", "Write 0 @0 c", "Write 1 NULL",
          "FinishRow", "Finish", "CloseCursor"}},
        {"a source that cannot count announces -1",
         {{TextCell("a"), DefaultCell()}},
         false,
         1,
         {"Start 0 -1", "Append", "Write 0 @0 a", "Write 1 DEFAULT", "FinishRow", "Finish", "CloseCursor"}},
        {"no rows", {}, true, 1, {"Start 0 0", "Finish", "CloseCursor"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<ETInsert> insert = MakeInsert(2, c.m_rows);
        m_source->m_knowsRowCount = c.m_knowsRowCount;
        Run(*insert, c.m_sets);
        EXPECT_EQ(c.m_calls, m_table->m_calls);
        talvo_uint64 rowCount = 0;
        EXPECT_TRUE(insert->GetRowCount(rowCount));
        // Only the last set's rows.
        EXPECT_EQ(c.m_rows.size(), rowCount);
        EXPECT_FALSE(m_source->IsOpen());
        m_errors.clear();
    }
}

TEST_F(ETInsertTest, AColumnListWritesEachSourceColumnToTheColumnItNames)
{
    AutoPtr<ETInsert> insert = MakeInsert(2, {{TextCell("a"), TextCell("b")}}, {3, 1}, 5);
    m_table->m_width = 0;  // any value written is too long; a default is never judged
    m_table->m_default = TextCell("too long");
    m_errors.clear();
    Run(*insert, 1);
    EXPECT_EQ((std::vector<std::string>{"Start 0 1", "Append", "Write 0 DEFAULT", "Write 1 @0 b", "Finish", "CloseCursor"}),
              m_table->m_calls);
    EXPECT_EQ("RightDataTruncation -1 2", m_errors.at(0)) << "the source column of b, counted from 1";

    m_table->m_width = 100;
    m_table->m_calls.clear();
    Run(*insert, 1);
    EXPECT_EQ((std::vector<std::string>{"Start 0 1", "Append", "Write 0 DEFAULT", "Write 1 @0 b", "Write 2 DEFAULT",
                                        "Write 3 @0 a", "Write 4 DEFAULT", "FinishRow", "Finish", "CloseCursor"}),
              m_table->m_calls);
}

TEST_F(ETInsertTest, ALongValueIsWrittenInChunksAtGrowingOffsets)
{
    AutoPtr<ETInsert> insert = MakeInsert(1, {{TextCell("abcdefgh")}});
    m_source->m_pieceSize = 3;
    Run(*insert, 1);
    EXPECT_EQ((std::vector<std::string>{"Start 0 1", "Append", "Write 0 @0 abc", "Write 0 @3 def", "Write 0 @6 gh", "FinishRow",
                                        "Finish", "CloseCursor"}),
              m_table->m_calls);
    EXPECT_EQ(TextCell("abcdefgh"), m_table->m_rows.at(0).at(0));
}

TEST_F(ETInsertTest, AFailedSetEndsTheBatchAndTheRestRunInANewOne)
{
    // The second column's value of the second row is too long for the table; each set inserts
    // one row before it fails.
    AutoPtr<ETInsert> insert = MakeInsert(2, {{TextCell("a"), TextCell("b")}, {TextCell("c"), TextCell("toolong")}});
    m_table->m_width = 3;
    Run(*insert, 3);
    EXPECT_EQ((std::vector<std::string>{"RightDataTruncation -1 2", "RightDataTruncation -1 2", "RightDataTruncation -1 2"}),
              m_errors);
    const std::vector<std::string> set = {"Append", "Write 0 @0 a", "Write 1 @0 b", "FinishRow", "Append", "Write 0 @0 c",
                                          "Write 1 @0 toolong"};
    std::vector<std::string> expected;
    for (const char* start : {"Start 0 6", "Start 0 4", "Start 0 2"})
    {
        expected.push_back(start);
        expected.insert(expected.end(), set.begin(), set.end());
        expected.push_back("Finish");
        expected.push_back("CloseCursor");
    }
    EXPECT_EQ(expected, m_table->m_calls);
    EXPECT_FALSE(m_source->IsOpen());
    EXPECT_EQ(3, m_source->m_opens);
}

TEST_F(ETInsertTest, ACancelStopsBeforeTheFirstRowOrAfterAnyRow)
{
    for (const size_t cancelAfter : {size_t(0), size_t(1)})
    {
        SCOPED_TRACE(cancelAfter);
        m_table = nullptr;
        AutoPtr<ETInsert> insert = MakeInsert(1, {{TextCell("a")}, {TextCell("b")}});
        m_executorContext.SetIsCanceled(0 == cancelAfter);
        m_source->m_afterMove = [&](size_t in_row) {
            if (in_row + 1 == cancelAfter)
            {
                m_executorContext.SetIsCanceled(true);
            }
        };
        Run(*insert, 1);
        m_executorContext.SetIsCanceled(false);
        EXPECT_EQ(std::vector<std::string>({"OperationCanceled -1 -1"}), m_errors);
        EXPECT_EQ(cancelAfter, m_table->m_rows.size());
        m_errors.clear();
    }
}

TEST_F(ETInsertTest, StatementProtocolAndConstruction)
{
    AutoPtr<ETInsert> insert = MakeInsert(1, {{TextCell("a")}});
    EXPECT_EQ(ET_NT_INSERT, insert->GetNodeType());
    EXPECT_EQ(2u, insert->GetChildCount());
    EXPECT_EQ(ET_NT_TABLE, insert->GetChild(0)->GetNodeType());
    EXPECT_EQ(m_source, insert->GetChild(1));
    EXPECT_THROW(insert->GetChild(2), SEInvalidArgumentException);
    EXPECT_EQ("ExecuteCurrentParamSet", RefusedOperation([&] { insert->ExecuteCurrentParamSet(); }));
    insert->BeginExecution(1);
    insert->ExecuteCurrentParamSet();
    EXPECT_EQ("ExecuteCurrentParamSet", RefusedOperation([&] { insert->ExecuteCurrentParamSet(); }));
    EXPECT_THROW(insert->BeginExecution(0), SEInvalidArgumentException);

    // Destroying a running statement ends its execution.
    insert->BeginExecution(1);
    DmlTableDouble* table = m_table;
    table->m_calls.clear();
    std::vector<std::string>* calls = &table->m_calls;
    SharedPtr<DSIExtResultSet> keep(table);
    insert.Clear();
    EXPECT_EQ((std::vector<std::string>{"Finish", "CloseCursor"}), *calls);

    struct Missing
    {
        const char* m_name;
        std::function<void(ETDoInsert::Params&)> m_drop;
    };
    const Missing missing[] = {
        {"table", [](ETDoInsert::Params& p) { p.m_table.Clear(); }},
        {"columns", [](ETDoInsert::Params& p) { p.m_columns.Clear(); }},
        {"source", [](ETDoInsert::Params& p) { p.m_source.Clear(); }},
        {"memory manager", [](ETDoInsert::Params& p) { p.m_memoryManager.Clear(); }},
    };
    for (const Missing& m : missing)
    {
        SCOPED_TRACE(m.m_name);
        AutoPtr<DSI::DSIResultSetColumns> sourceColumns = MakeColumns(1);
        ETDoInsert::Params params;
        params.m_table = MakeTable(1);
        params.m_columns = MakeColumns(1);
        params.m_source = AutoPtr<ETRelationalExpr>(new TextRowsRelation(*sourceColumns, {}));
        params.m_memoryManager = MakeMemoryManager();
        params.m_memoryContext = &m_executorContext;
        m.m_drop(params);
        EXPECT_THROW(ETInsert insert2(params), SEInvalidArgumentException);
    }
}

TEST_F(ETInsertTest, InsertDefaultValuesWritesEveryColumnAsItsDefault)
{
    ETDoInsertDefaults::Params params;
    params.m_table = MakeTable(2);
    ETInsertDefaults insert(params);
    EXPECT_EQ(ET_NT_INSERT_DEFAULTS, insert.GetNodeType());
    EXPECT_EQ(1u, insert.GetChildCount());
    insert.BeginExecution(3);
    for (int set = 0; set < 3; ++set)
    {
        insert.ExecuteCurrentParamSet();
    }
    insert.EndExecution();
    const std::vector<std::string> row = {"Append", "Write 0 DEFAULT", "Write 1 DEFAULT", "FinishRow"};
    std::vector<std::string> expected = {"Start 0 3"};
    for (int set = 0; set < 3; ++set)
    {
        expected.insert(expected.end(), row.begin(), row.end());
    }
    expected.push_back("Finish");
    expected.push_back("CloseCursor");
    EXPECT_EQ(expected, m_table->m_calls);
    talvo_uint64 rowCount = 0;
    EXPECT_TRUE(insert.GetRowCount(rowCount));
    EXPECT_EQ(1u, rowCount);
}
}
