// DML statements run locally over the in-memory data engine: each SQL text is prepared through
// the data engine, materialized and executed as a row-count statement, and the table is read
// back from the store. Expected rows follow the SQL rules: INSERT ... VALUES without a column
// list adds its rows converted to the column types, UPDATE ... SET changes every row, DELETE
// without WHERE removes every row.

#include "SQLEngine/LogicTest/MemoryDataEngine.h"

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
#include "SQLEngine/ETree/Statement/ETRowCountStatement.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <cstring>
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

// A data engine that keeps the prepared trees instead of handing them to an executor.
class KeepingEngine : public MemoryDataEngine
{
public:
    using MemoryDataEngine::MemoryDataEngine;

    AutoPtr<Talvo::DSI::IQueryExecutor> CreateQueryExecutor(AutoPtr<SQLEngine::AEStatements> in_statements) override
    {
        m_statements = std::move(in_statements);
        return AutoPtr<Talvo::DSI::IQueryExecutor>();
    }

    AutoPtr<SQLEngine::AEStatements> m_statements;
};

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

    /// Prepares, materializes and executes in_sql for in_sets parameter sets; the row count of
    /// the last set.
    talvo_uint64 Execute(const std::string& in_sql, size_t in_sets = 1)
    {
        MemoryStatement statement(m_connection);
        KeepingEngine engine(&statement, m_store);
        engine.Prepare(talvo_wstring(in_sql), false);
        EXPECT_EQ(1u, engine.m_statements->GetCount());
        // The statement runs without an executor; the context keeps its address alone.
        SQLEngine::DSIExtExecutorContext context(engine.GetContext(),
                                                 reinterpret_cast<SQLEngine::DSIExtQueryExecutor*>(&m_executorStandIn));
        context.SetWarningListener(&statement.m_listener);
        SQLEngine::ETTalvoMaterializer materializer(&context);
        SharedPtr<SQLEngine::ETStatement> built = materializer.Materialize(engine.m_statements->GetStatement(0));
        SQLEngine::ETRowCountStatement* rowCount = built->GetAsRowCountStatement();
        rowCount->BeginExecution(in_sets);
        for (size_t set = 0; set < in_sets; ++set)
        {
            rowCount->ExecuteCurrentParamSet();
        }
        rowCount->EndExecution();
        talvo_uint64 count = 0;
        return rowCount->GetRowCount(count) ? count : static_cast<talvo_uint64>(-1);
    }

    /// Table T's rows; its first column is an INTEGER, the others character columns.
    std::vector<std::vector<Cell>> Rows()
    {
        std::shared_ptr<MemoryTableData> table = m_store.Find(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(L"T"));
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
        // An UPDATE gets as far as the column reference, which does not materialize yet.
        const std::string expected = isUpsert ? "42000|4|UPSERTValueExpressionReferencesTable"
                                              : "HY000|3|InvalidOperation|MaterializeColumn|not built yet";
        EXPECT_EQ(expected, error.substr(0, expected.size())) << error;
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
}
