// DML statements run locally over the in-memory data engine: each SQL text is prepared through
// the data engine, materialized and executed as a row-count statement, and the table is read
// back from the store. Expected rows follow the SQL rules: INSERT ... VALUES without a column
// list adds its rows converted to the column types, UPDATE ... SET changes every row, DELETE
// without WHERE removes every row.

#include "SQLEngine/LogicTest/MemoryDataEngine.h"
#include "SQLEngine/LogicTest/KeepingEngine.h"

#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "SQLEngine/ETree/Relational/ETProject.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/CBJoinAlgorithm.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/NBJoinAlgorithm.h"
#include "SQLEngine/ETree/Relational/ETSelect.h"
#include "SQLEngine/ETree/Value/ETColumnRef.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/Materializer/IPushDownContainer.h"
#include "LogicValues.h"
#include "DSI/Core/DSIResultTypes.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"
#include "SQLEngine/AETree/Statement/AESearchedUpsert.h"
#include "SQLEngine/AETree/Statement/AESetClause.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Statement/ETModifiedRowsStatement.h"
#include "SQLEngine/ETree/ETTreeLog.h"
#include "SQLEngine/ETree/Statement/ETRowCountStatement.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/ErrorText.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace LocalDmlTest
{
using namespace LogicTest;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::talvo_wstring;
namespace SQLEngine = Talvo::SQLEngine;

using KeepingEngine = KeepingEngineT<MemoryDataEngine>;

// A cell as text: an INTEGER in decimal, a character value as it stands; NULL as nullopt.
typedef std::optional<std::string> Cell;

class LocalDmlStatementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TalvoTest::InstallEngineTypes();
        if (!Talvo::Support::SqlDataFactorySingleton::HasInstance())
        {
            Talvo::Support::SqlDataFactorySingleton::SetInstance(new Talvo::Support::SqlDataFactory());
        }
    }

    typedef std::function<void(SQLEngine::DSIExtExecutorContext&)> BeforeRun;

    /// Prepares, materializes and executes in_sql for in_sets parameter sets; the row count of
    /// the last set.
    talvo_uint64 Execute(const std::string& in_sql, size_t in_sets = 1, const BeforeRun& in_beforeRun = BeforeRun())
    {
        MemoryStatement statement(m_connection);
        KeepingEngine engine(&statement, m_store);
        engine.Prepare(talvo_wstring(in_sql), false);
        EXPECT_EQ(1u, engine.m_statements->GetCount());
        return Run(statement, engine, *engine.m_statements->GetStatement(0), in_sets, in_beforeRun);
    }

    /// Materializes and executes in_statement, prepared on in_engine, running in_beforeRun just
    /// before the execution.
    talvo_uint64 Run(MemoryStatement& io_statement, MemoryDataEngine& io_engine, SQLEngine::AEStatement& io_built,
                     size_t in_sets = 1, const BeforeRun& in_beforeRun = BeforeRun())
    {
        // The statement runs without an executor; the context keeps its address alone.
        SQLEngine::DSIExtExecutorContext context(io_engine.GetContext(),
                                                 reinterpret_cast<SQLEngine::DSIExtQueryExecutor*>(&m_executorStandIn));
        context.SetWarningListener(&io_statement.m_listener);
        SQLEngine::ETTalvoMaterializer materializer(&context);
        SharedPtr<SQLEngine::ETStatement> built = materializer.Materialize(&io_built);
        if (m_onBuilt)
        {
            m_onBuilt(*built);
        }
        SQLEngine::ETRowCountStatement* rowCount = built->GetAsRowCountStatement();
        if (in_beforeRun)
        {
            in_beforeRun(context);
        }
        rowCount->BeginExecution(in_sets);
        for (size_t set = 0; set < in_sets; ++set)
        {
            rowCount->ExecuteCurrentParamSet();
        }
        rowCount->EndExecution();
        talvo_uint64 count = 0;
        return rowCount->GetRowCount(count) ? count : static_cast<talvo_uint64>(-1);
    }

    /// CREATE TABLE in_table (in_columns) AS a query the engine materializes already: the VALUES
    /// rows of in_insert, or with in_scanTarget a scan of its target table.
    talvo_uint64 CreateAsSelect(const std::string& in_insert, bool in_scanTarget, const wchar_t* in_table,
                                const std::vector<talvo_wstring>& in_columns, const BeforeRun& in_beforeRun = BeforeRun())
    {
        MemoryStatement statement(m_connection);
        KeepingEngine engine(&statement, m_store);
        engine.Prepare(talvo_wstring(in_insert), false);
        SQLEngine::AEInsert& insert = *engine.m_statements->GetStatement(0)->GetAsInsert();
        AutoPtr<SQLEngine::AERelationalExpr> query;
        if (in_scanTarget)
        {
            query.Attach(insert.TakeLeftOperand().Detach());
        }
        else
        {
            query = insert.TakeRightOperand();
        }
        SQLEngine::AECreateTableAsSelect create(talvo_wstring(), talvo_wstring(L"main"), talvo_wstring(in_table), in_columns,
                                                std::move(query));
        return Run(statement, engine, create, 1, in_beforeRun);
    }

    /// The rows of table in_table; its first column is an INTEGER, the others character columns.
    std::vector<std::vector<Cell>> Rows(const wchar_t* in_table = L"T")
    {
        std::shared_ptr<MemoryTableData> table = m_store.Find(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(in_table));
        EXPECT_TRUE(table);
        if (!table)
        {
            return {};
        }
        std::vector<std::vector<Cell>> rows;
        for (const MemoryRow& row : table->rows)
        {
            std::vector<Cell> cells;
            for (size_t column = 0; column < row.size(); ++column)
            {
                if (row[column].isNull)
                {
                    cells.emplace_back();
                    continue;
                }
                if (0 == column)
                {
                    talvo_int32 value = 0;
                    EXPECT_EQ(sizeof(value), row[column].bytes.size());
                    std::memcpy(&value, row[column].bytes.data(), sizeof(value));
                    cells.emplace_back(std::to_string(value));
                    continue;
                }
                cells.emplace_back(row[column].bytes);
            }
            rows.push_back(cells);
        }
        return rows;
    }

    MemoryConnection m_connection;
    MemoryStore m_store;
    int m_executorStandIn = 0;
    /// Sees each materialized statement before Run executes it.
    std::function<void(SQLEngine::ETStatement&)> m_onBuilt;
};

TEST_F(LocalDmlStatementTest, InsertValuesUpdateAndDeleteRunOnTheTable)
{
    Execute("CREATE TABLE t (a INTEGER, b VARCHAR(5))");
    ASSERT_TRUE(Rows().empty());

    // Several rows become one constructor; the character literal '12' converts to INTEGER 12.
    EXPECT_EQ(3u, Execute("INSERT INTO t VALUES (1, 'x'), ('12', NULL), (30, 'abcde')"));
    EXPECT_EQ((std::vector<std::vector<Cell>>{{Cell("1"), Cell("x")}, {Cell("12"), Cell()}, {Cell("30"), Cell("abcde")}}),
              Rows());

    // One row per parameter set; the count is the last set's.
    EXPECT_EQ(1u, Execute("INSERT INTO t VALUES (7, 'y')", 2));
    EXPECT_EQ(5u, Rows().size());

    EXPECT_EQ(5u, Execute("UPDATE t SET b = 'z'"));
    for (const std::vector<Cell>& row : Rows())
    {
        EXPECT_EQ(Cell("z"), row.at(1));
    }
    EXPECT_EQ(5u, Execute("UPDATE t SET a = NULL, b = 'w'"));
    EXPECT_EQ((std::vector<Cell>{Cell(), Cell("w")}), Rows().at(4));

    EXPECT_EQ(5u, Execute("DELETE FROM t"));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(0u, Execute("DELETE FROM t"));
}

TEST_F(LocalDmlStatementTest, AModifiedRowsDeleteReturnsTheDeletedRowsPerSetOrOnce)
{
    Execute("CREATE TABLE t (a INTEGER, b VARCHAR(5))");
    // DSI_CONN_PARAM_ARRAY_SELECTS 2 coalesces the sets into one result.
    for (const talvo_uint32 arraySelects : {talvo_uint32(1), talvo_uint32(2)})
    {
        SCOPED_TRACE(arraySelects);
        m_connection.Set(Talvo::DSI::DSI_CONN_PARAM_ARRAY_SELECTS,
                         Talvo::Support::AttributeData::MakeNewUInt32AttributeData(arraySelects));
        Execute("INSERT INTO t VALUES (1, 'x'), (2, 'y')");

        MemoryStatement statement(m_connection);
        KeepingEngine engine(&statement, m_store);
        engine.Prepare(talvo_wstring("DELETE FROM t"), false);
        AutoPtr<SQLEngine::AESearchedDelete> deletion(
            engine.m_statements->GetStatement(0)->GetAsSearchedDelete()->Clone());
        AutoPtr<SQLEngine::AEValueList> returned(new SQLEngine::AEValueList());
        returned->AddNode(SharedPtr<SQLEngine::AEValueExpr>(new SQLEngine::AEColumn(deletion->GetLeftOperand(), 1)));
        SQLEngine::AEModifiedRows request(std::move(returned),
                                          AutoPtr<SQLEngine::AERowCountStatement>(deletion.Detach()));

        SQLEngine::DSIExtExecutorContext context(engine.GetContext(),
                                                 reinterpret_cast<SQLEngine::DSIExtQueryExecutor*>(&m_executorStandIn));
        context.SetWarningListener(&statement.m_listener);
        SQLEngine::ETTalvoMaterializer materializer(&context);
        SharedPtr<SQLEngine::ETStatement> built = materializer.Materialize(&request);
        SQLEngine::ETModifiedRowsStatement* modified = built->GetAsModifiedRowsStatement();
        EXPECT_EQ(std::vector<talvo_uint16>{1}, modified->GetReturnedColumns());

        // Rows deleted by each result: the first set deletes both, the second none.
        std::vector<size_t> deleted;
        modified->BeginExecution(2);
        for (int set = 0; set < 2; ++set)
        {
            AutoPtr<Talvo::DSI::IResult> result = modified->ExecuteCurrentParamSet();
            if (!result.IsNull())
            {
                deleted.push_back(static_cast<size_t>(result->GetRowCount()));
            }
        }
        AutoPtr<Talvo::DSI::IResult> last = modified->EndExecution();
        if (!last.IsNull())
        {
            deleted.push_back(static_cast<size_t>(last->GetRowCount()));
        }
        const std::vector<size_t> expected = (2 == arraySelects) ? std::vector<size_t>{2} : std::vector<size_t>{2, 0};
        EXPECT_EQ(expected, deleted);
        EXPECT_TRUE(Rows().empty());
    }
}

TEST_F(LocalDmlStatementTest, AnUpsertWhoseValueReadsItsTableIsRefused)
{
    Execute("CREATE TABLE t (a INTEGER, b VARCHAR(5))");
    for (const bool isUpsert : {true, false})
    {
        SCOPED_TRACE(isUpsert);
        MemoryStatement statement(m_connection);
        KeepingEngine engine(&statement, m_store);
        engine.Prepare(talvo_wstring("UPDATE t SET b = 'z'"), false);
        AutoPtr<SQLEngine::AESearchedUpdate> update(engine.m_statements->GetStatement(0)->GetAsSearchedUpdate()->Clone());
        // SET b = b: the value is a column of the target itself.
        AutoPtr<SQLEngine::AETable> table = update->TakeFirstOperand();
        AutoPtr<SQLEngine::AESetClauseList> sets(new SQLEngine::AESetClauseList());
        sets->AddNode(SharedPtr<SQLEngine::AESetClause>(new SQLEngine::AESetClause(
            SharedPtr<SQLEngine::AEColumn>(new SQLEngine::AEColumn(table.Get(), 1)),
            SharedPtr<SQLEngine::AEValueExpr>(new SQLEngine::AEColumn(table.Get(), 1)))));
        AutoPtr<SQLEngine::AERowCountStatement> changed;
        if (isUpsert)
        {
            changed.Attach(new SQLEngine::AESearchedUpsert(std::move(table), std::move(sets), update->TakeThirdOperand()));
        }
        else
        {
            changed.Attach(new SQLEngine::AESearchedUpdate(std::move(table), std::move(sets), update->TakeThirdOperand()));
        }

        SQLEngine::DSIExtExecutorContext context(engine.GetContext(),
                                                 reinterpret_cast<SQLEngine::DSIExtQueryExecutor*>(&m_executorStandIn));
        context.SetWarningListener(&statement.m_listener);
        SQLEngine::ETTalvoMaterializer materializer(&context);
        const std::string error = TalvoTest::ErrorOf([&] { materializer.Materialize(changed.Get()); });
        // An UPDATE may read its own table.
        const std::string expected = isUpsert ? "42000|4|UPSERTValueExpressionReferencesTable" : "no error";
        EXPECT_EQ(expected, error.substr(0, expected.size())) << error;
    }
}

TEST_F(LocalDmlStatementTest, AnInsertThatReadsItsOwnTableInsertsTheRowsTheTableHeldBefore)
{
    Execute("CREATE TABLE t (a INTEGER, b VARCHAR(5))");
    // The source is cached whatever the cursor sensitivity: the in-memory scan sees the rows
    // appended while it runs unless the connection reports SQL_INSENSITIVE (1), so without the
    // cache it would read its own rows back without end; and an INSERT of more than one row reads
    // them all before the first goes in, so that a failure leaves the table as it was.
    struct Case { talvo_uint64 m_sensitivity; bool m_cached; };
    const Case cases[] = {{SQL_UNSPECIFIED, true}, {SQL_INSENSITIVE, true}, {SQL_SENSITIVE, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sensitivity);
        m_connection.Set(Talvo::DSI::DSI_CONN_CURSOR_SENSITIVITY,
                         Talvo::Support::AttributeData::MakeNewUIntNativeAttributeData(c.m_sensitivity));
        Execute("DELETE FROM t");
        Execute("INSERT INTO t VALUES (1, 'x'), (2, 'y')");

        // INSERT INTO t TABLE t: the VALUES source replaced by a scan of the target's table.
        MemoryStatement statement(m_connection);
        KeepingEngine engine(&statement, m_store);
        engine.Prepare(talvo_wstring("INSERT INTO t VALUES (0, '')"), false);
        KeepingEngine sourceEngine(&statement, m_store);
        sourceEngine.Prepare(talvo_wstring("INSERT INTO t VALUES (0, '')"), false);
        SQLEngine::AEInsert& insert = *engine.m_statements->GetStatement(0)->GetAsInsert();
        insert.TakeRightOperand();
        insert.SetRightOperand(
            AutoPtr<SQLEngine::AERelationalExpr>(sourceEngine.m_statements->GetStatement(0)->GetAsInsert()->TakeLeftOperand().Detach()));
        ASSERT_TRUE(insert.IsRecursive());

        bool cached = false;
        m_onBuilt = [&](SQLEngine::ETStatement& in_built) {
            const std::string tree = SQLEngine::ETTreeLog(talvo_wstring("/dev/null"))
                                         .DumpToString(&in_built)
                                         .GetAsAnsiString(Talvo::Support::ENC_UTF8);
            cached = std::string::npos != tree.find("ETRelationalCache");
            // A scan that reads its own rows would never end.
            if (cached != c.m_cached)
            {
                throw std::logic_error("cache placed wrongly:\n" + tree);
            }
        };
        EXPECT_EQ(2u, Run(statement, engine, insert));
        m_onBuilt = nullptr;
        EXPECT_EQ(c.m_cached, cached);
        EXPECT_EQ((std::vector<std::vector<Cell>>{
                      {Cell("1"), Cell("x")}, {Cell("2"), Cell("y")}, {Cell("1"), Cell("x")}, {Cell("2"), Cell("y")}}),
                  Rows());
    }
}

TEST_F(LocalDmlStatementTest, ValuesThatDoNotFitTheirColumnAreRefused)
{
    Execute("CREATE TABLE t (a INTEGER NOT NULL, b VARCHAR(3), d DECIMAL(4, 1))");
    struct Case { const char* m_sql; const char* m_error; };  // SQLSTATE, as the SQL rules give it
    const Case cases[] = {
        {"INSERT INTO t VALUES (1, 'abcd', 1)", "22001"},
        {"INSERT INTO t VALUES ('x', 'a', 1)", "22018"},
        {"UPDATE t SET b = 'abcd'", "22001"},
        {"INSERT INTO t VALUES (NULL, 'a', 1)", "23000"},
        {"UPDATE t SET a = NULL", "23000"},
        // Four digits with one after the point: 1000.0 has five.
        {"INSERT INTO t VALUES (1, 'a', 1000)", "22003"},
        {"INSERT INTO t VALUES (1, 'a', 9999.5)", "22003"},
        {"UPDATE t SET d = 12345.6", "22003"},
    };
    Execute("INSERT INTO t VALUES (1, 'a', NULL)");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        const std::string error = TalvoTest::ErrorOf([&] { Execute(c.m_sql); });
        EXPECT_EQ(c.m_error, error.substr(0, 5)) << error;
        EXPECT_EQ((std::vector<std::vector<Cell>>{{Cell("1"), Cell("a"), Cell()}}), Rows());
    }
    // The largest value the column holds.
    EXPECT_EQ(1u, Execute("UPDATE t SET d = 999.9"));
}

TEST_F(LocalDmlStatementTest, AnInsertColumnListPlacesEachValueInTheColumnItNames)
{
    Execute("CREATE TABLE t (a INTEGER, b VARCHAR(5))");
    EXPECT_EQ(2u, Execute("INSERT INTO t (b, a) VALUES ('x', 3), ('y', '4')"));
    EXPECT_EQ(1u, Execute("INSERT INTO t (b) VALUES ('z')"));
    EXPECT_EQ(1u, Execute("INSERT INTO t (a) VALUES (5)"));
    EXPECT_EQ((std::vector<std::vector<Cell>>{
                  {Cell("3"), Cell("x")}, {Cell("4"), Cell("y")}, {Cell(), Cell("z")}, {Cell("5"), Cell()}}),
              Rows())
        << "a column the list leaves out takes its default";

    // Column references read the row being changed.
    EXPECT_EQ(4u, Execute("UPDATE t SET b = a"));
    EXPECT_EQ((std::vector<std::vector<Cell>>{
                  {Cell("3"), Cell("3")}, {Cell("4"), Cell("4")}, {Cell(), Cell()}, {Cell("5"), Cell("5")}}),
              Rows());
}

TEST_F(LocalDmlStatementTest, ArithmeticAndConcatenationFollowTheSqlRules)
{
    Execute("CREATE TABLE t (a INTEGER, b VARCHAR(6))");
    // One row holding a and b; in_set is applied, then the row is read back. A case with an
    // error expects its SQLSTATE and the row unchanged.
    struct Case
    {
        const char* m_a;
        const char* m_b;
        const char* m_set;
        std::vector<Cell> m_row;
        const char* m_error;
    };
    const Cell null;
    const Case cases[] = {
        {"6", "'x'", "a = a + 1", {Cell("7"), Cell("x")}, nullptr},
        {"6", "'x'", "a = a - 10", {Cell("-4"), Cell("x")}, nullptr},
        {"6", "'x'", "a = a * 3", {Cell("18"), Cell("x")}, nullptr},
        {"6", "'x'", "a = a / 3", {Cell("2"), Cell("x")}, nullptr},
        {"6", "'x'", "a = -a", {Cell("-6"), Cell("x")}, nullptr},
        {"6", "'x'", "a = -(a - 8) * 2 + a / 2", {Cell("7"), Cell("x")}, nullptr},
        {"4", "'x'", "a = a * 1.5", {Cell("6"), Cell("x")}, nullptr},
        {"8", "'x'", "a = a / 2E0", {Cell("4"), Cell("x")}, nullptr},
        // NULL in, NULL out, before any check of the other operand.
        {"6", "'x'", "a = a + NULL", {null, Cell("x")}, nullptr},
        {"NULL", "'x'", "a = a * 2 - a", {null, Cell("x")}, nullptr},
        {"NULL", "'x'", "a = a / 0", {null, Cell("x")}, nullptr},
        {"NULL", "'x'", "a = -a", {null, Cell("x")}, nullptr},
        // Division by zero in each numeric form.
        {"6", "'x'", "a = a / 0", {Cell("6"), Cell("x")}, "22012"},
        {"6", "'x'", "a = a / (a - 6)", {Cell("6"), Cell("x")}, "22012"},
        {"6", "'x'", "a = a / 0.0", {Cell("6"), Cell("x")}, "22012"},
        {"6", "'x'", "a = a / 0E0", {Cell("6"), Cell("x")}, "22012"},
        // Results outside INTEGER.
        {"2147483647", "'x'", "a = a + 1", {Cell("2147483647"), Cell("x")}, "22003"},
        {"65536", "'x'", "a = a * a", {Cell("65536"), Cell("x")}, "22003"},
        {"-2147483648", "'x'", "a = -a", {Cell("-2147483648"), Cell("x")}, "22003"},
        // CAST: text that is no number; a value already of the type.
        {"6", "'x'", "a = a + CAST(b AS INTEGER)", {Cell("6"), Cell("x")}, "22018"},
        {"6", "'12'", "a = a + CAST(b AS INTEGER)", {Cell("18"), Cell("12")}, nullptr},
        {"6", "'x'", "a = CAST(a AS INTEGER) * 2", {Cell("12"), Cell("x")}, nullptr},
        {"6", "'x'", "a = CONVERT(a / 4E0, SQL_INTEGER) + 1", {Cell("2"), Cell("x")}, nullptr},
        {"6", "'x'", "b = CAST(a * 5 AS VARCHAR(6)) || 'k'", {Cell("6"), Cell("30k")}, nullptr},
        {"6", "'x'", "b = CONVERT(a * 2, SQL_VARCHAR)", {Cell("6"), Cell("12")}, nullptr},
        // Concatenation: NULL with either side; a result longer than the column.
        {"6", "'ab'", "b = b || 'cd'", {Cell("6"), Cell("abcd")}, nullptr},
        {"6", "'ab'", "b = 'cd' || b || b", {Cell("6"), Cell("cdabab")}, nullptr},
        {"6", "'ab'", "b = b || NULL", {Cell("6"), null}, nullptr},
        {"6", "NULL", "b = 'cd' || b", {Cell("6"), null}, nullptr},
        {"6", "'abcd'", "b = b || b", {Cell("6"), Cell("abcd")}, "22001"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_set);
        Execute("DELETE FROM t");
        Execute(std::string("INSERT INTO t VALUES (") + c.m_a + ", " + c.m_b + ")");
        const std::string error = TalvoTest::ErrorOf([&] { Execute(std::string("UPDATE t SET ") + c.m_set); });
        EXPECT_EQ(c.m_error ? c.m_error : "no error", c.m_error ? error.substr(0, 5) : error) << error;
        EXPECT_EQ(std::vector<std::vector<Cell>>{c.m_row}, Rows());
    }
}
// Arithmetic is materialized, read and released recursively: a nesting deeper than a 1 MiB stack
// holds is refused while it is built, and one that fits runs there.
// The value of a chain of terms by the SQL rules: * and / bind before + and -, each group from
// the left, in double arithmetic as the engine types integer arithmetic.
double ChainValue(const std::vector<std::pair<char, double>>& in_terms)
{
    double total = 0;
    double product = in_terms.at(0).second;
    for (size_t i = 1; i < in_terms.size(); ++i)
    {
        const char op = in_terms[i].first;
        const double v = in_terms[i].second;
        if ('*' == op || '/' == op)
        {
            product = ('*' == op) ? product * v : product / v;
            continue;
        }
        total += product;
        product = ('-' == op) ? -v : v;
    }
    return total + product;
}

// Arithmetic chains down the left operands as long as the parser takes them (a + b - c ...,
// built, materialized, read and destroyed in loops), and comparisons under an AND of that
// length, run on a 1 MiB stack; nestings that recurse run up to a bound or are refused with
// "StatementNestedTooDeeply".
TEST_F(LocalDmlStatementTest, DeepArithmeticRunsOrIsRefusedOnASmallStack)
{
    // The result goes to r, the column read back as a number.
    Execute("CREATE TABLE t (r INTEGER, a INTEGER, b INTEGER, c INTEGER)");
    Execute("INSERT INTO t VALUES (0, 6, 2, -1)");
    const std::vector<std::pair<char, double>> columns = {{'a', 6}, {'b', 2}, {'c', -1}};
    // The longest chain the parser takes in an UPDATE's SET.
    const size_t terms = SQLEngine::PS_MAX_PARSE_TREE_DEPTH - 11;
    struct ChainCase
    {
        const char* m_name;
        // The operator before term i and term i's column.
        std::function<std::pair<char, size_t>(size_t)> m_term;
    };
    // Each operator alone is walked at this length in the execution tree's own test; here the
    // builders and the materializer take a sum, a product and the four in turn.
    const ChainCase chains[] = {
        {"a + b + ...", [](size_t) { return std::make_pair('+', size_t(1)); }},
        {"a * c * ...", [](size_t) { return std::make_pair('*', size_t(2)); }},
        // Dividing by c keeps every value whole.
        {"+ * - / in turn", [](size_t i) { return std::make_pair("+*-/"[i % 4], (3 == i % 4) ? size_t(2) : i % 3); }},
    };
    struct Outcome
    {
        std::string m_error;
        std::vector<std::vector<Cell>> m_rows;
    };
    auto run = [this](const std::string& in_sql) {
        Outcome outcome;
        outcome.m_error = TalvoTest::ErrorOf([&] { Execute(in_sql); }).substr(0, 32);
        outcome.m_rows = Rows();
        Execute("UPDATE t SET r = 0");
        return outcome;
    };
    std::vector<std::string> names;
    std::vector<std::string> expected;
    std::vector<std::string> got;
    std::string conjunction;
    std::string conjunctionFalse;
    std::string shallowNegations;
    size_t deepestNesting = 0;
    std::string nestedError;
    TalvoTest::OnSmallStack([&] {
        for (const ChainCase& chain : chains)
        {
            std::string text = "a";
            std::vector<std::pair<char, double>> values = {{'+', 6}};
            for (size_t i = 1; i < terms; ++i)
            {
                const std::pair<char, size_t> term = chain.m_term(i);
                text += std::string(" ") + term.first + " " + columns[term.second].first;
                values.emplace_back(term.first, columns[term.second].second);
            }
            names.push_back(chain.m_name);
            expected.push_back("no error " + std::to_string(static_cast<long long>(ChainValue(values))));
            const Outcome outcome = run("UPDATE t SET r = " + text);
            got.push_back(outcome.m_error + " " + outcome.m_rows.at(0).at(0).value_or("NULL"));
        }
        // a > 0 AND b > 1 AND c > -2 AND ...: true, then false by its last comparison.
        std::string condition = "a > 5";
        for (size_t i = 1; i < terms; ++i)
        {
            const std::pair<char, double>& column = columns[i % 3];
            condition += std::string(" AND ") + column.first + " > " + std::to_string(static_cast<int>(column.second) - 1);
        }
        conjunction = TalvoTest::ErrorOf([&] { EXPECT_EQ(1u, Execute("UPDATE t SET r = 1 WHERE " + condition)); });
        conjunctionFalse = TalvoTest::ErrorOf(
            [&] { EXPECT_EQ(0u, Execute("UPDATE t SET r = 1 WHERE " + condition + " AND c > 0")); });
        std::string negations = "a";
        for (size_t i = 0; i < 201; ++i)
        {
            negations = "-(" + negations + ")";
        }
        shallowNegations = TalvoTest::ErrorOf([&] { Execute("UPDATE t SET r = " + negations); });
        // a + (b + (b + ...)): each level recurses, so the deepest that runs is found by halving.
        auto nested = [](size_t in_levels) {
            std::string text = "b";
            for (size_t i = 0; i < in_levels; ++i)
            {
                text = "b + (" + text + ")";
            }
            return "UPDATE t SET r = a + (" + text + ")";
        };
        size_t refusedAt = 10000;
        while (deepestNesting + 1 < refusedAt)
        {
            const size_t levels = (deepestNesting + refusedAt) / 2;
            ("no error" == run(nested(levels)).m_error ? deepestNesting : refusedAt) = levels;
        }
        nestedError = run(nested(deepestNesting + 1)).m_error;
        const Outcome deepest = run(nested(deepestNesting));
        EXPECT_EQ("no error", deepest.m_error);
        EXPECT_EQ(Cell(std::to_string(6 + 2 * (deepestNesting + 1))), deepest.m_rows.at(0).at(0));
    });
    for (size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ(expected[i], got[i]) << names[i];
    }
    EXPECT_EQ("no error", conjunction);
    EXPECT_EQ("no error", conjunctionFalse);
    EXPECT_EQ("no error", shallowNegations);
    EXPECT_EQ("42000|4|StatementNestedTooDeeply", nestedError);
    EXPECT_LT(100u, deepestNesting);
    std::printf("a + (b + (... levels: %zu run on 1 MiB, %zu terms of a chain\n", deepestNesting, terms);
    EXPECT_EQ(Cell("0"), Rows().at(0).at(0));
}

// Nested function calls and CASE forms at the deepest nesting the builders accept build, open,
// run and are destroyed on a 1 MiB stack; one level more is refused by the builders' check. The
// row starts as (-1, 'x'): every CASE level takes the branch that holds the next level, down to
// a + 8.
TEST_F(LocalDmlStatementTest, NestedFunctionCallsAndCaseFormsRunOrAreRefusedOnASmallStack)
{
    Execute("CREATE TABLE t (a INTEGER, b VARCHAR(6))");
    Execute("INSERT INTO t VALUES (-1, 'x')");
    struct Form
    {
        const char* m_name;
        const char* m_set;
        const char* m_before;
        const char* m_after;
        const char* m_leaf;
        std::vector<Cell> m_row;
    };
    const Form forms[] = {
        {"ABS", "a", "ABS(", ")", "a", {Cell("1"), Cell("x")}},
        {"UCASE", "b", "UCASE(", ")", "b", {Cell("-1"), Cell("X")}},
        {"searched CASE in ELSE", "a", "CASE WHEN a = 0 THEN 0 ELSE ", " END", "a + 8", {Cell("7"), Cell("x")}},
        {"searched CASE in THEN", "a", "CASE WHEN a < 0 THEN ", " ELSE 0 END", "a + 8", {Cell("7"), Cell("x")}},
        {"simple CASE in ELSE", "a", "CASE a WHEN 0 THEN 0 ELSE ", " END", "a + 8", {Cell("7"), Cell("x")}},
        {"simple CASE in THEN", "a", "CASE a WHEN -1 THEN ", " ELSE 0 END", "a + 8", {Cell("7"), Cell("x")}},
    };
    auto nested = [](const Form& in_form, size_t in_levels) {
        std::string text = in_form.m_leaf;
        for (size_t i = 0; i < in_levels; ++i)
        {
            text = in_form.m_before + text + in_form.m_after;
        }
        return std::string("UPDATE t SET ") + in_form.m_set + " = " + text;
    };
    // Refused by the parser's stack, by the count of open parentheses before it or by the
    // builders' depth check; the text is cut before the statement it quotes.
    auto refused = [](const std::string& in_error) {
        return (std::string::npos != in_error.find("StatementNestedTooDeeply")) ||
               (std::string::npos != in_error.find("StatementParenthesesTooDeep")) ||
               (std::string::npos != in_error.find("ParsingFailure"));
    };
    const Form abs = forms[0];
    std::string atParserDepth;
    TalvoTest::OnSmallStack([&] { atParserDepth = TalvoTest::ErrorOf([&] { Execute(nested(abs, 14993)); }); });
    EXPECT_TRUE(refused(atParserDepth)) << atParserDepth.substr(0, 60);
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.m_name);
        size_t accepted = 0;
        std::string atDeepest;
        std::string pastDeepest;
        TalvoTest::OnSmallStack([&] {
            // The deepest nesting accepted, found by doubling and halving.
            size_t refusedAt = 16;
            while (!refused(TalvoTest::ErrorOf([&] { Execute(nested(form, refusedAt)); })) && (refusedAt < 14993))
            {
                accepted = refusedAt;
                refusedAt *= 2;
            }
            while (accepted + 1 < refusedAt)
            {
                const size_t levels = (accepted + refusedAt) / 2;
                (refused(TalvoTest::ErrorOf([&] { Execute(nested(form, levels)); })) ? refusedAt : accepted) = levels;
            }
            Execute("UPDATE t SET a = -1, b = 'x'");
            atDeepest = TalvoTest::ErrorOf([&] { Execute(nested(form, accepted)); }).substr(0, 60);
            pastDeepest = TalvoTest::ErrorOf([&] { Execute(nested(form, accepted + 1)); });
        });
        std::printf("%s: %zu levels run on a 1 MiB stack\n", form.m_name, accepted);
        EXPECT_LT(1u, accepted);
        EXPECT_EQ("no error", atDeepest);
        EXPECT_NE(std::string::npos, pastDeepest.find("StatementNestedTooDeeply")) << pastDeepest.substr(0, 60);
        EXPECT_EQ((std::vector<std::vector<Cell>>{form.m_row}), Rows());
    }
}

// Its tables take each offered conjunct that reads another relation, as an index seek on the
// joined column would, and evaluate it over their rows for the other relation's current row.
class SeekingMaterializer : public SQLEngine::ETTalvoMaterializer
{
public:
    using ETTalvoMaterializer::ETTalvoMaterializer;

    SQLEngine::ETRelationalExpr* MaterializeTable(SQLEngine::AETable* in_node, SQLEngine::IPushDownContainer* in_container) override
    {
        AutoPtr<SQLEngine::ETRelationalExpr> table(ETTalvoMaterializer::MaterializeTable(in_node, in_container));
        if (nullptr == in_container)
        {
            return table.Detach();
        }
        for (SQLEngine::IPushDownFilter* filter : in_container->GetFilters())
        {
            std::set<SQLEngine::AERelationalExpr*> others;
            for (SQLEngine::AETreeWalker walker(filter->GetFilter()); walker.HasMore();)
            {
                SQLEngine::AENode* node = walker.GetNext();
                if (SQLEngine::AE_NT_VX_COLUMN == node->GetNodeType())
                {
                    SQLEngine::AERelationalExpr* relation = node->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr();
                    if (relation != in_node)
                    {
                        others.insert(relation);
                    }
                }
            }
            if (others.empty() || filter->WasPushedDown())
            {
                continue;
            }
            filter->SetIsPushedDown();
            for (SQLEngine::AERelationalExpr* other : others)
            {
                in_container->AddSubtreeDependency(other);
            }
            table.Attach(new SQLEngine::ETSelect(std::move(table),
                                                 AutoPtr<SQLEngine::ETBooleanExpr>(MaterializeBooleanExpr(filter->GetFilter()))));
        }
        return table.Detach();
    }
};

// With the second operand reading the first, joins are nested loops, and a projection over one
// reads each column from its side of the joined row.
TEST_F(LocalDmlStatementTest, JoinsWhoseSecondOperandReadsTheFirstRunAsNestedLoops)
{
    Execute("CREATE TABLE a (k INTEGER, v VARCHAR(5))");
    Execute("INSERT INTO a VALUES (1, 'x'), (2, 'y'), (NULL, 'z'), (2, 'w')");
    Execute("CREATE TABLE b (k INTEGER, w VARCHAR(5))");
    Execute("INSERT INTO b VALUES (2, 'p'), (3, 'q'), (NULL, 'r')");
    struct Case
    {
        const char* m_sql;
        std::vector<std::string> m_rows;
    };
    const Case cases[] = {
        {"SELECT b.w, a.v, b.k FROM a JOIN b ON a.k = b.k", {"p|w|2", "p|y|2"}},
        {"SELECT b.w, a.v FROM a LEFT JOIN b ON a.k = b.k", {"NULL|x", "NULL|z", "p|w", "p|y"}},
        {"SELECT b.w, a.v FROM a RIGHT JOIN b ON a.k = b.k", {"p|w", "p|y", "q|NULL", "r|NULL"}},
        // Joins down the left: the third table reads the second.
        {"SELECT a.v, c.v FROM a JOIN b ON a.k = b.k JOIN a AS c ON c.k = b.k", {"w|w", "w|y", "y|w", "y|y"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_sql);
        MemoryStatement statement(m_connection);
        KeepingEngine engine(&statement, m_store);
        engine.Prepare(talvo_wstring(test.m_sql), false);
        SQLEngine::DSIExtExecutorContext context(engine.GetContext(),
                                                 reinterpret_cast<SQLEngine::DSIExtQueryExecutor*>(&m_executorStandIn));
        context.SetWarningListener(&statement.m_listener);
        SeekingMaterializer materializer(&context);
        SharedPtr<SQLEngine::ETStatement> built = materializer.Materialize(engine.m_statements->GetStatement(0));
        SQLEngine::ETRelationalExpr& query = *built->GetAsQuery()->GetRelationalExpr();
        const std::string tree = SQLEngine::ETTreeLog(talvo_wstring("/dev/null")).DumpToString(&query).GetAsAnsiString(Talvo::Support::ENC_UTF8);
        EXPECT_EQ(std::string::npos, tree.find("ETConditionedJoin")) << tree;
        // The projection's columns read the join's row, not the tables below it.
        ASSERT_EQ(Talvo::SQLEngine::ET_NT_PROJECT, query.GetNodeType());
        Talvo::SQLEngine::ETNode* join = query.GetChild(0);
        Talvo::SQLEngine::ETValueList& items = *static_cast<SQLEngine::ETProject&>(query).GetProjectList();
        for (size_t i = 0; i < items.GetChildCount(); ++i)
        {
            EXPECT_EQ(join, items.GetValue(i)->GetAsColumnRef()->GetRelationalExpr());
        }
        ValueRenderer renderer(m_connection.GetSqlConverterFactory(), statement.m_listener);
        std::vector<AutoPtr<Talvo::Support::SqlData>> cells;
        for (talvo_uint16 i = 0; i < query.GetColumnCount(); ++i)
        {
            cells.push_back(m_connection.GetSqlDataFactory().CreateNewSqlData(*query.GetColumn(i)->GetMetadata()));
        }
        std::vector<std::string> rows;
        query.Open(SQLEngine::ETRelationalExpr::Context());
        while (query.Move(SQLEngine::ETMoveRequest()))
        {
            std::string row;
            for (talvo_uint16 i = 0; i < query.GetColumnCount(); ++i)
            {
                cells[i]->SetNull(false);
                Talvo::Support::DataRequest request(*cells[i]);
                request.SetMaxSize(Talvo::DSI::RETRIEVE_ALL_DATA);
                query.RetrieveData(i, request);
                const talvo_int16 type = cells[i]->GetMetadata()->GetSqlType();
                row += (0 == i ? "" : "|") + renderer.Render(*cells[i], (SQL_VARCHAR == type || SQL_WVARCHAR == type) ? 'T' : 'I');
            }
            rows.push_back(row);
        }
        query.Close();
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(test.m_rows, rows);
    }
}

// Joins left to the join: an equality between the sides is a hash key, and gives a hybrid hash
// join for every join type; an inner join without one runs along the Hilbert curve while a
// driver gives its block files a folder, or while swap files are enciphered (its blocks then go
// to swap); outer joins without one are nested block joins.
TEST_F(LocalDmlStatementTest, TheConditionedJoinsAlgorithmFollowsTheConditionAndTheJoinType)
{
    Execute("CREATE TABLE a (k INTEGER, v VARCHAR(5))");
    Execute("CREATE TABLE b (k INTEGER, w VARCHAR(5))");
    struct Case
    {
        const char* m_sql;
        bool m_driver;
        const char* m_algorithm;
        bool m_encrypted = false;
    };
    const Case cases[] = {
        {"SELECT a.v FROM a JOIN b ON a.k = b.k", true, "HH"},
        {"SELECT a.v FROM a JOIN b ON a.k = b.k", false, "HH"},
        {"SELECT a.v FROM a JOIN b ON b.k = a.k AND a.v < b.w", true, "HH"},
        {"SELECT a.v FROM a JOIN b ON a.k = b.k AND a.v = b.w", true, "HH"},
        {"SELECT a.v FROM a LEFT JOIN b ON a.k = b.k", true, "HH"},
        {"SELECT a.v FROM a RIGHT JOIN b ON a.k = b.k", true, "HH"},
        {"SELECT a.v FROM a FULL JOIN b ON b.k = a.k", true, "HH"},
        {"SELECT a.v FROM a JOIN b ON a.k < b.k", true, "CB"},
        {"SELECT a.v FROM a JOIN b ON a.k + b.k = 3", true, "CB"},
        {"SELECT a.v FROM a LEFT JOIN b ON a.k = a.k + 0", true, "NB"},
        {"SELECT a.v FROM a CROSS JOIN b", true, "CB"},
        {"SELECT a.v FROM a JOIN b ON a.k < b.k", false, "NB"},
        {"SELECT a.v FROM a LEFT JOIN b ON a.k < b.k", true, "NB"},
        {"SELECT a.v FROM a FULL JOIN b ON a.k < b.k", true, "NB"},
        {"SELECT a.v FROM a JOIN b ON a.k < b.k", true, "CB", true},
        {"SELECT a.v FROM a CROSS JOIN b", false, "CB", true},
        // The partition file of the hash join is a swap file, enciphered as the others.
        {"SELECT a.v FROM a JOIN b ON a.k = b.k", false, "HH", true},
        {"SELECT a.v FROM a LEFT JOIN b ON a.k < b.k", false, "NB", true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.m_sql) + (test.m_encrypted ? ", enciphered swap" : ""));
        TalvoTest::TestDriver driver;
        Talvo::DSI::DSIDriverSingleton::m_encryptSwapFile = test.m_encrypted;
        if (test.m_driver)
        {
            Talvo::DSI::DSIDriverSingleton::SetInstance(&driver, 1);
        }
        MemoryStatement statement(m_connection);
        KeepingEngine engine(&statement, m_store);
        engine.Prepare(talvo_wstring(test.m_sql), false);
        SQLEngine::DSIExtExecutorContext context(engine.GetContext(),
                                                 reinterpret_cast<SQLEngine::DSIExtQueryExecutor*>(&m_executorStandIn));
        context.SetWarningListener(&statement.m_listener);
        SQLEngine::ETTalvoMaterializer materializer(&context);
        SharedPtr<SQLEngine::ETStatement> built = materializer.Materialize(engine.m_statements->GetStatement(0));
        if (test.m_driver)
        {
            Talvo::DSI::DSIDriverSingleton::SetInstance(nullptr, 0);
        }
        Talvo::DSI::DSIDriverSingleton::m_encryptSwapFile = false;
        SQLEngine::ETRelationalExpr& query = *built->GetAsQuery()->GetRelationalExpr();
        auto* join = dynamic_cast<SQLEngine::ETConditionedJoin*>(query.GetChild(0));
        ASSERT_NE(nullptr, join) << query.GetChild(0)->GetLogString().GetAsAnsiString(Talvo::Support::ENC_UTF8);
        const SQLEngine::IJoinAlgorithmAdapter* algorithm = &join->GetAlgorithm();
        EXPECT_EQ(test.m_algorithm,
                  (nullptr != dynamic_cast<const SQLEngine::CBJoinAlgorithm*>(algorithm))           ? "CB"
                  : (nullptr != dynamic_cast<const SQLEngine::NBJoinAlgorithm*>(algorithm))         ? "NB"
                  : (nullptr != dynamic_cast<const SQLEngine::HybridHashJoinAlgorithm*>(algorithm)) ? "HH"
                                                                                                    : "?");
    }
}

// A chain of joins is materialized from a work list: at the parser's depth, on a 1 MiB stack, it
// is built, never overflowing. Chains of cross, left and right joins, each ON reading the
// relation before it, are built; a condition on each join brings the parse to its memory limit
// short of the tree's depth, so those chains take a third of it.
TEST_F(LocalDmlStatementTest, AChainOfJoinsAtTheParsersDepthMaterializesOnASmallStack)
{
    Execute("CREATE TABLE t (k INTEGER)");
    for (const char* join : {"CROSS", "LEFT", "RIGHT"})
    {
        SCOPED_TRACE(join);
        const bool conditioned = (0 != std::string("CROSS").compare(join));
        std::string sql = "SELECT 1 FROM t AS a0";
        const size_t joins = conditioned ? SQLEngine::PS_MAX_PARSE_TREE_DEPTH / 3 : SQLEngine::PS_MAX_PARSE_TREE_DEPTH - 6;
        for (size_t i = 1; i <= joins; ++i)
        {
            const std::string alias = "a" + std::to_string(i);
            sql += std::string(" ") + join + " JOIN t AS " + alias;
            if (conditioned)
            {
                sql += " ON " + alias + ".k = a" + std::to_string(i - 1) + ".k";
            }
        }
        std::string error;
        TalvoTest::OnSmallStack([&] {
            error = TalvoTest::ErrorOf([&] {
                MemoryStatement statement(m_connection);
                KeepingEngine engine(&statement, m_store);
                engine.Prepare(talvo_wstring(sql), false);
                SQLEngine::DSIExtExecutorContext context(engine.GetContext(),
                                                         reinterpret_cast<SQLEngine::DSIExtQueryExecutor*>(&m_executorStandIn));
                context.SetWarningListener(&statement.m_listener);
                SQLEngine::ETTalvoMaterializer materializer(&context);
                materializer.Materialize(engine.m_statements->GetStatement(0));
            });
        });
        EXPECT_EQ("no error", error);
    }
}

TEST_F(LocalDmlStatementTest, CreateTableAsSelectCopiesTheQueryIntoANewTable)
{
    Execute("CREATE TABLE t (a INTEGER, b VARCHAR(5))");
    EXPECT_EQ(2u, Execute("INSERT INTO t VALUES (1, 'x'), (2, 'yy')"));

    // A scan of T: the new table has T's columns, names and rows.
    EXPECT_EQ(2u, CreateAsSelect("INSERT INTO t VALUES (9, 'z')", true, L"U", {}));
    std::shared_ptr<MemoryTableData> copy = m_store.Find(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(L"U"));
    ASSERT_TRUE(copy);
    ASSERT_EQ(2u, copy->columns.size());
    EXPECT_EQ("a", copy->columns[0].second->m_name.GetAsAnsiString(Talvo::Support::ENC_UTF8));
    EXPECT_EQ("b", copy->columns[1].second->m_name.GetAsAnsiString(Talvo::Support::ENC_UTF8));
    EXPECT_EQ(SQL_INTEGER, copy->columns[0].first->GetSqlType());
    EXPECT_EQ(SQL_VARCHAR, copy->columns[1].first->GetSqlType());
    EXPECT_EQ(5u, copy->columns[1].first->GetColumnSize());
    EXPECT_EQ((std::vector<std::vector<Cell>>{{Cell("1"), Cell("x")}, {Cell("2"), Cell("yy")}}), Rows(L"U"));

    // VALUES rows, converted to T's types, under the names of the list.
    EXPECT_EQ(3u, CreateAsSelect("INSERT INTO t VALUES ('12', NULL), (30, 'abcde'), (4, '')", false, L"V",
                                 {talvo_wstring(L"P"), talvo_wstring(L"Q")}));
    std::shared_ptr<MemoryTableData> values = m_store.Find(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(L"V"));
    ASSERT_TRUE(values);
    EXPECT_EQ("P", values->columns[0].second->m_name.GetAsAnsiString(Talvo::Support::ENC_UTF8));
    EXPECT_EQ("Q", values->columns[1].second->m_name.GetAsAnsiString(Talvo::Support::ENC_UTF8));
    EXPECT_EQ((std::vector<std::vector<Cell>>{{Cell("12"), Cell()}, {Cell("30"), Cell("abcde")}, {Cell("4"), Cell("")}}),
              Rows(L"V"));

    // A column list shorter than the query is a broken tree.
    std::string shortList = "no error";
    try
    {
        CreateAsSelect("INSERT INTO t VALUES (1, 'x')", false, L"S", {talvo_wstring(L"P")});
    }
    catch (const std::exception& e)
    {
        shortList = e.what();
    }
    EXPECT_NE(std::string::npos, shortList.find("columnList.empty() || (numColumns <= columnList.size())")) << shortList;

    // A table made between the prepare and the execution is found by the execution's own check.
    const std::string exists = TalvoTest::ErrorOf([&] {
        CreateAsSelect("INSERT INTO t VALUES (1, 'x')", false, L"W", {talvo_wstring(L"P"), talvo_wstring(L"Q")},
                       [&](SQLEngine::DSIExtExecutorContext&) { Execute("CREATE TABLE w (a INTEGER)"); });
    });
    EXPECT_EQ("42S01", exists.substr(0, 5)) << exists;

    // A query that fails while its rows are made leaves nothing created.
    const std::string refused = TalvoTest::ErrorOf([&] { Execute("CREATE TABLE x AS SELECT a / 0 AS n FROM t"); });
    EXPECT_NE(std::string::npos, refused.find("DivisionByZero")) << refused;
    EXPECT_FALSE(m_store.Find(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(L"X")));
}

TEST_F(LocalDmlStatementTest, ACreateTableAsSelectThatFailsLeavesNoTable)
{
    Execute("CREATE TABLE t (a INTEGER, b VARCHAR(5))");
    struct Case
    {
        const char* m_name;
        const char* m_insert;
        BeforeRun m_beforeRun;
        const char* m_state;
    };
    const Case cases[] = {
        // The store makes the table when it is begun, before the first row.
        {"cancelled", "INSERT INTO t VALUES (1, 'x'), (2, 'yy')",
         [](SQLEngine::DSIExtExecutorContext& io_context) { io_context.SetIsCanceled(true); }, "HY008"},
        // The first row lands; the second cannot convert to the column's type.
        {"a row that cannot convert", "INSERT INTO t VALUES (1, 'x'), ('y', 'z')", BeforeRun(), "22018"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const std::string error = TalvoTest::ErrorOf(
            [&] { CreateAsSelect(c.m_insert, false, L"V", {talvo_wstring(L"P"), talvo_wstring(L"Q")}, c.m_beforeRun); });
        EXPECT_EQ(c.m_state, error.substr(0, 5)) << error;
        EXPECT_FALSE(m_store.Find(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(L"V")));
    }
    // The name is free for the next try.
    EXPECT_EQ(1u, CreateAsSelect("INSERT INTO t VALUES (1, 'x')", false, L"V", {talvo_wstring(L"P"), talvo_wstring(L"Q")}));
}

TEST_F(LocalDmlStatementTest, IndexStatementsCheckTheTablesIndexesBeforeTheTableIsAsked)
{
    m_connection.Set(Talvo::DSI::DSI_CONN_DDL_INDEX, Talvo::Support::AttributeData::MakeNewUInt32AttributeData(3));
    Execute("CREATE TABLE t (a INTEGER, b VARCHAR(5))");
    struct Case { const char* m_sql; const char* m_error; };
    const Case cases[] = {
        // The name is free; the in-memory table makes no indexes and refuses.
        {"CREATE UNIQUE INDEX ix ON t (a)", "HY000|3|InvalidOperation|CreateIndex"},
        {"DROP INDEX ix ON t", "42S12|4|IndexNotFound|ix"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        const std::string error = TalvoTest::ErrorOf([&] { Execute(c.m_sql); });
        EXPECT_EQ(c.m_error, error.substr(0, std::strlen(c.m_error))) << error;
    }
}
}
