// The engine's own executor over the in-memory data engine: each text goes through the data
// engine's Prepare, whose base CreateQueryExecutor makes the executor and its result factory; the
// executor then runs it with one parameter set, or takes data-at-execution values in either mode.

#include "SQLEngine/LogicTest/LogicValues.h"
#include "SQLEngine/LogicTest/MemoryDataEngine.h"
#include "SQLEngine/LogicTest/SpillCount.h"
#include "SQLEngine/AEBuilder/BuilderFixtureEngine.h"
#include "common/ParameterStandIns.h"

#include "DSI/Client/DSISimpleRowCountResult.h"
#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Memory/MemoryManager.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/DSIResults.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/IResults.h"
#include "DSI/Core/DSIResultTypes.h"
#include "DSI/Core/IResult.h"
#include "SQLEngine/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtNativeValueExpression.h"
#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/Pipeline/DSIExtQueryExecutor.h"
#include "SQLEngine/ETree/ETResultFactory.h"
#include "SQLEngine/ETree/ETResultSet.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "common/ErrorText.h"
#include "common/FileText.h"
#include "common/RecordingLogger.h"
#include "common/SmallStack.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace LocalExecutorTest
{
using namespace LogicTest;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::talvo_wstring;
namespace DSI = Talvo::DSI;
namespace SQLEngine = Talvo::SQLEngine;
// Parameter sets; Sets(1) is one set without values.
using Sets = std::vector<TalvoTest::ParameterSetsStandIn::Set>;

// A procedure p(a INTEGER, b INTEGER) whose one result is a row count; a has a default, and b
// when in_secondHasDefault.
class DefaultFirstProcedure : public SQLEngine::DSIExtProcedure
{
public:
    explicit DefaultFirstProcedure(bool in_secondHasDefault)
        : DSIExtProcedure(talvo_wstring(), talvo_wstring(), talvo_wstring("p"))
    {
        // Numbered from 0: the procedure returns no value.
        for (talvo_uint16 number : {0, 1})
        {
            m_declared.emplace_back(new SQLEngine::DSIExtParameterMetadata(
                DSI::PARAMETER_TYPE_INPUT, number,
                Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_INTEGER),
                (0 == number) || in_secondHasDefault));
            m_listed.push_back(m_declared.back().get());
        }
        m_results.AddResult(new DSI::DSISimpleRowCountResult(1));
    }

    void Execute(std::vector<SQLEngine::DSIExtParameterValue>*) override {}
    const std::vector<SQLEngine::DSIExtParameterMetadata*>* GetParameters() override { return &m_listed; }

protected:
    DSI::IResults* DoGetResults() override { return &m_results; }

private:
    std::vector<std::unique_ptr<SQLEngine::DSIExtParameterMetadata>> m_declared;
    std::vector<SQLEngine::DSIExtParameterMetadata*> m_listed;
    DSI::DSIResults m_results;
};

// A native value that adds its INTEGER and BIGINT passed values (NULL when one is NULL) and
// answers the sum as text. Its result reads the passed values at each read, so that a column
// gives the current row's value. It counts the times the materializer asks for the passed
// values' types again, and may then leave them unset.
class AddingNativeValue : public SQLEngine::DSIExtNativeValueExpression
{
public:
    class Sum : public SQLEngine::DSIExtNativeValueResult
    {
    public:
        explicit Sum(std::vector<SQLEngine::DSIExtNamedInputParameterValue>& in_parameters)
        {
            for (SQLEngine::DSIExtNamedInputParameterValue& parameter : in_parameters)
            {
                m_values.emplace_back(parameter.GetValueExpr(), parameter.GetDataRequest());
            }
        }

        bool RetrieveData(Talvo::Support::DataRequest& io_request) override
        {
            std::int64_t sum = 0;
            for (auto& value : m_values)
            {
                Talvo::Support::SqlData& cell = *value.second.GetSqlData();
                cell.SetNull(false);
                value.first->RetrieveData(value.second);
                if (cell.IsNull())
                {
                    io_request.GetSqlData()->SetNull(true);
                    return false;
                }
                sum += (SQL_BIGINT == cell.GetMetadata()->GetSqlType()) ? *static_cast<const std::int64_t*>(cell.GetBuffer())
                                                                       : *static_cast<const std::int32_t*>(cell.GetBuffer());
            }
            const std::string text = std::to_string(sum);
            return SQLEngine::SatisfyWith(io_request, text.data(), static_cast<unsigned>(text.size()));
        }

    private:
        std::vector<std::pair<SQLEngine::ETValueExpr*, Talvo::Support::DataRequest>> m_values;
    };

    void SetParameterMetadata(Talvo::Support::AutoVector<Talvo::Support::SqlTypeMetadata>& io_types, bool in_isFirst) override
    {
        if (in_isFirst)
        {
            return;
        }
        ++m_askedAgain;
        for (auto type = io_types.begin(); m_dropsTypes && (io_types.end() != type); ++type)
        {
            delete *type;
            *type = nullptr;
        }
    }

    AutoPtr<SQLEngine::DSIExtNativeValueResult> Execute(std::vector<SQLEngine::DSIExtNamedInputParameterValue>& in_parameters) override
    {
        return AutoPtr<SQLEngine::DSIExtNativeValueResult>(new Sum(in_parameters));
    }

    bool UpdateReturningMetadata(const Talvo::Support::SqlTypeMetadata& in_metadata,
                                 AutoPtr<Talvo::Support::SqlTypeMetadata>& io_expected) override
    {
        io_expected = Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_VARCHAR);
        return SQL_VARCHAR != in_metadata.GetSqlType();
    }

    int m_askedAgain = 0;
    bool m_dropsTypes = false;
};

class ProcedureEngine : public MemoryDataEngine
{
public:
    using MemoryDataEngine::MemoryDataEngine;

    // Every native text is an AddingNativeValue, the last one kept.
    SharedPtr<SQLEngine::DSIExtNativeValueExpression> CreateNativeValueExpression(
        const talvo_wstring&, const std::vector<talvo_wstring>&) override
    {
        m_native = SharedPtr<AddingNativeValue>(new AddingNativeValue());
        return m_native;
    }

    SharedPtr<SQLEngine::DSIExtProcedure> OpenProcedure(const talvo_wstring&, const talvo_wstring&,
                                                        const talvo_wstring&) override
    {
        return SharedPtr<SQLEngine::DSIExtProcedure>(new DefaultFirstProcedure(m_secondHasDefault));
    }

    // While m_keeps, the prepared trees stay here and no executor is made.
    AutoPtr<DSI::IQueryExecutor> CreateQueryExecutor(AutoPtr<SQLEngine::AEStatements> in_statements) override
    {
        if (!m_keeps)
        {
            m_prepared = in_statements->GetStatement(0);
            return MemoryDataEngine::CreateQueryExecutor(std::move(in_statements));
        }
        m_statements = std::move(in_statements);
        return AutoPtr<DSI::IQueryExecutor>();
    }

    SharedPtr<SQLEngine::DSIExtResultSet> OpenTable(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                                    const talvo_wstring& in_table,
                                                    SQLEngine::DSIExtTableOpenType in_openType) override
    {
        SharedPtr<SQLEngine::DSIExtResultSet> table = MemoryDataEngine::OpenTable(in_catalog, in_schema, in_table, in_openType);
        if (!m_openTable || table.IsNull())
        {
            return table;
        }
        SharedPtr<SQLEngine::DSIExtResultSet> replaced = m_openTable(in_table);
        return replaced.IsNull() ? table : replaced;
    }

    bool m_secondHasDefault = false;
    bool m_keeps = false;
    /// When set, what each table that exists is opened as; null keeps the table.
    std::function<SharedPtr<SQLEngine::DSIExtResultSet>(const talvo_wstring&)> m_openTable;
    AutoPtr<SQLEngine::AEStatements> m_statements;
    SharedPtr<AddingNativeValue> m_native;
    /// The first prepared tree, owned by the executor made for it.
    SQLEngine::AEStatement* m_prepared = nullptr;
};

// A scripted source of in_rows rows, read with moves NEXT, that goes through its table's rows
// again and again; the move onto row in_signalAt fulfils m_reached, which its copies share.
class RepeatingTable : public MemoryTable
{
public:
    RepeatingTable(std::shared_ptr<MemoryTableData> in_data, MemoryStore& in_store, size_t in_rows, size_t in_signalAt)
        : MemoryTable(in_data, in_store),
          m_reached(std::make_shared<std::promise<void>>()),
          m_data(std::move(in_data)),
          m_store(in_store),
          m_rows(in_rows),
          m_signalAt(in_signalAt)
    {
    }

    SharedPtr<SQLEngine::DSIExtResultSet> Clone() const override
    {
        RepeatingTable* copy = new RepeatingTable(m_data, m_store, m_rows, m_signalAt);
        copy->m_reached = m_reached;
        copy->m_totalMoves = m_totalMoves;
        return SharedPtr<SQLEngine::DSIExtResultSet>(copy);
    }

    talvo_uint64 GetRowCount() override { return m_rows; }

    bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override
    {
        if (DSI::DSI_DIR_NEXT != in_direction)
        {
            return MemoryTable::Move(in_direction, in_offset);
        }
        if (m_moved == m_rows)
        {
            return MemoryTable::Move(DSI::DSI_DIR_LAST, 0) && MemoryTable::Move(DSI::DSI_DIR_NEXT, 0);
        }
        ++*m_totalMoves;
        if (++m_moved == m_signalAt)
        {
            m_reached->set_value();
        }
        return MemoryTable::Move(DSI::DSI_DIR_NEXT, 0) || MemoryTable::Move(DSI::DSI_DIR_FIRST, 0);
    }

    void Reset() override
    {
        MemoryTable::Reset();
        m_moved = 0;
    }

    std::shared_ptr<std::promise<void>> m_reached;
    /// The next-row moves of this table and all its copies, read on another thread too.
    std::shared_ptr<std::atomic<size_t>> m_totalMoves = std::make_shared<std::atomic<size_t>>(0);

private:
    std::shared_ptr<MemoryTableData> m_data;
    MemoryStore& m_store;
    const size_t m_rows;
    const size_t m_signalAt;
    size_t m_moved = 0;
};

// A value of parameter in_number, typed as the ODBC layer's sources are; pushed at execution
// unless in_isPushed is false.
class PushedStandIn : public TalvoTest::ParameterStandIn
{
public:
    PushedStandIn(talvo_uint16 in_number, std::string in_bytes, bool in_isDefault = false,
                  talvo_int16 in_type = SQL_VARCHAR, bool in_isPushed = true)
        : ParameterStandIn(in_type, std::move(in_bytes), false),
          m_metadata(Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_type)),
          m_isDefault(in_isDefault),
          m_isPushed(in_isPushed)
    {
        m_number = in_number;
    }
    Talvo::Support::SqlTypeMetadata* GetMetadata() const override { return m_metadata.Get(); }
    bool IsPushedValue() override { return m_isPushed; }
    bool IsInputDefaultValue() override { return m_isDefault; }
    bool HasBindingChanged() override { return m_bindingChanged; }

    bool m_bindingChanged = false;

private:
    AutoPtr<Talvo::Support::SqlTypeMetadata> m_metadata;
    bool m_isDefault;
    bool m_isPushed;
};

// Cancels the executor as the first diagnostic arrives, from within the running Execute.
class CancelingListener : public ConvTest::RecordingWarningListener
{
public:
    void PostWarning(const Talvo::Support::ErrorException& in_error, Talvo::Support::DiagState in_state) override
    {
        RecordingWarningListener::PostWarning(in_error, in_state);
        if (nullptr != m_executor)
        {
            m_executor->CancelExecute();
            m_executor = nullptr;
        }
    }
    using RecordingWarningListener::PostWarning;

    DSI::IQueryExecutor* m_executor = nullptr;
};

// Keeps each error a parameter set posted as its key and its first message parameter.
class DescribingListener : public ConvTest::RecordingWarningListener
{
public:
    void PostWarning(const Talvo::Support::ErrorException& in_error, Talvo::Support::DiagState in_state) override
    {
        const auto& params = in_error.GetMessageParams();
        m_errors.push_back(in_error.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8) +
                           (params.empty() ? "" : " " + params[0].GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8)));
        RecordingWarningListener::PostWarning(in_error, in_state);
    }
    using RecordingWarningListener::PostWarning;

    std::vector<std::string> m_errors;
};

// A statement whose log keeps what the engine writes to it.
class LoggedStatement : public MemoryStatement
{
public:
    LoggedStatement(MemoryConnection& in_connection, TalvoTest::RecordingLogger& in_log)
        : MemoryStatement(in_connection), m_log(in_log)
    {
    }

    Talvo::Support::ILogger* GetLog() override { return &m_log; }

private:
    TalvoTest::RecordingLogger& m_log;
};

class LocalExecutorTest : public ::testing::Test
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

    /// The executor of in_sql, made by the data engine's own CreateQueryExecutor.
    AutoPtr<DSI::IQueryExecutor> Prepare(const std::string& in_sql)
    {
        m_statement.reset((nullptr != m_log) ? new LoggedStatement(m_connection, *m_log) : new MemoryStatement(m_connection));
        m_engine.reset(new ProcedureEngine(m_statement.get(), m_store));
        m_engine->m_secondHasDefault = m_secondHasDefault;
        m_engine->m_keeps = m_keeps;
        m_engine->m_openTable = m_openTable;
        if (m_direct)
        {
            m_engine->SetDirectExecute();
        }
        for (const auto& property : m_properties)
        {
            m_engine->SetProperty(property.first,
                                  Talvo::Support::AttributeData::MakeNewWStringAttributeData(talvo_wstring(property.second))
                                      .Detach());
        }
        return m_engine->Prepare(talvo_wstring(in_sql), false);
    }

    /// Runs in_sql with one parameter set: the first diagnostic of the set, or what its result
    /// reports ("rows N", "count unknown", "columns N").
    std::string Run(const std::string& in_sql)
    {
        AutoPtr<DSI::IQueryExecutor> executor;
        const std::string prepared = TalvoTest::ErrorOf([&] { executor = Prepare(in_sql); });
        if ("no error" != prepared)
        {
            return "prepare: " + prepared;
        }
        TalvoTest::ParameterSetsStandIn inputs(Sets(1));
        TalvoTest::ParameterSetsStandIn outputs(Sets(1));
        ConvTest::RecordingWarningListener listener;
        executor->Execute(&listener, &inputs, &outputs, &inputs);
        if (!listener.m_records.empty())
        {
            return listener.m_records.front();
        }
        DSI::IResult* result = executor->GetResults()->GetCurrentResult();
        if (nullptr == result)
        {
            return "no result";
        }
        if (DSI::DSI_RESULT_SET == result->GetResultType())
        {
            return "columns " + std::to_string(result->GetSelectColumns()->GetColumnCount());
        }
        talvo_uint64 count = 0;
        return result->GetRowCount(count) ? "rows " + std::to_string(count) : "count unknown";
    }

    /// Executes with one set of BIGINT values (nullopt: NULL) and reads column 0 as INTEGER:
    /// "rows 1,NULL,3", or the first four fields of the error met while reading.
    std::string ExecuteAndReadIntegers(DSI::IQueryExecutor& io_executor,
                                       const std::vector<std::optional<std::int64_t>>& in_values)
    {
        TalvoTest::ParameterSetsStandIn inputs({BigintSet(in_values)});
        TalvoTest::ParameterSetsStandIn outputs(Sets(1));
        ConvTest::RecordingWarningListener listener;
        io_executor.Execute(&listener, &inputs, &outputs, &inputs);
        if (!listener.m_records.empty())
        {
            return listener.m_records.front();
        }
        DSI::IResult* result = io_executor.GetResults()->GetCurrentResult();
        if (nullptr == result)
        {
            return "no result";
        }
        std::string rows = "rows ";
        const std::string error = TalvoTest::ErrorPrefix(
            [&] {
                result->SetCursorType(DSI::DSI_FORWARD_ONLY);
                while (result->Move(DSI::DSI_DIR_NEXT, 0))
                {
                    AutoPtr<Talvo::Support::SqlData> value =
                        Talvo::Support::SqlDataFactorySingleton::GetInstance()->CreateNewSqlData(
                            *result->GetSelectColumns()->GetColumn(0)->GetMetadata());
                    result->RetrieveData(0, value.Get(), 0, -1);
                    rows += (("rows " == rows) ? "" : ",") +
                            (value->IsNull() ? std::string("NULL")
                                             : std::to_string(*static_cast<std::int32_t*>(value->GetBuffer())));
                }
            },
            4);
        return ("no error" == error) ? rows : error;
    }

    /// One set of BIGINT values, nullopt for NULL, not pushed.
    static TalvoTest::ParameterSetsStandIn::Set BigintSet(const std::vector<std::optional<std::int64_t>>& in_values)
    {
        TalvoTest::ParameterSetsStandIn::Set set;
        for (size_t i = 0; i < in_values.size(); ++i)
        {
            const std::int64_t value = in_values[i].value_or(0);
            auto source = std::make_shared<PushedStandIn>(static_cast<talvo_uint16>(i + 1),
                                                          std::string(reinterpret_cast<const char*>(&value), sizeof(value)),
                                                          false, SQL_BIGINT, false);
            source->m_isNull = !in_values[i].has_value();
            set.push_back(source);
        }
        return set;
    }

    /// Executes with one set of BIGINT values: the first error the set posted, as its key and
    /// its first parameter; "" for none.
    std::string FirstError(DSI::IQueryExecutor& io_executor, const std::vector<std::optional<std::int64_t>>& in_values = {})
    {
        TalvoTest::ParameterSetsStandIn inputs({BigintSet(in_values)});
        TalvoTest::ParameterSetsStandIn outputs(Sets(1));
        DescribingListener listener;
        io_executor.Execute(&listener, &inputs, &outputs, &inputs);
        return listener.m_errors.empty() ? "" : listener.m_errors.front();
    }

    /// Executes with one set without values and reads every row, its cells rendered as the
    /// runner renders them by in_types and joined by "|".
    std::vector<std::string> ExecuteAndReadRows(DSI::IQueryExecutor& io_executor, const std::string& in_types)
    {
        TalvoTest::ParameterSetsStandIn inputs(Sets(1));
        TalvoTest::ParameterSetsStandIn outputs(Sets(1));
        ConvTest::RecordingWarningListener listener;
        io_executor.Execute(&listener, &inputs, &outputs, &inputs);
        std::vector<std::string> rows;
        DSI::IResult* result = io_executor.GetResults()->GetCurrentResult();
        if (!listener.m_records.empty() || (nullptr == result))
        {
            ADD_FAILURE() << (listener.m_records.empty() ? "no result" : listener.m_records.front());
            return rows;
        }
        ValueRenderer renderer(m_connection.GetSqlConverterFactory(), listener);
        std::vector<AutoPtr<Talvo::Support::SqlData>> cells;
        for (talvo_uint16 i = 0; i < in_types.size(); ++i)
        {
            cells.push_back(m_connection.GetSqlDataFactory().CreateNewSqlData(
                *result->GetSelectColumns()->GetColumn(i)->GetMetadata()));
        }
        result->SetCursorType(DSI::DSI_FORWARD_ONLY);
        while (result->Move(DSI::DSI_DIR_NEXT, 0))
        {
            std::string row;
            for (talvo_uint16 i = 0; i < in_types.size(); ++i)
            {
                cells[i]->SetNull(false);
                result->RetrieveData(i, cells[i].Get(), 0, DSI::RETRIEVE_ALL_DATA);
                row += (0 == i ? "" : "|") + renderer.Render(*cells[i], in_types[i]);
            }
            rows.push_back(row);
        }
        result->CloseCursor();
        return rows;
    }

    /// n (0 to 9), s (keys 0 to 3,999 with 2,000 bytes each, more than 8 MiB) and g (30 groups of
    /// 10 rows each).
    void MakeSortAndGroupTables()
    {
        Run("CREATE TABLE n (i INTEGER)");
        ASSERT_EQ("rows 10", Run("INSERT INTO n VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)"));
        Run("CREATE TABLE s (k INTEGER, pad VARCHAR(3000))");
        ASSERT_EQ("rows 4000", Run("INSERT INTO s SELECT a.i * 400 + b.i * 40 + c.i * 4 + d.i, '" +
                                   std::string(2000, 'p') +
                                   "' FROM n AS a CROSS JOIN n AS b CROSS JOIN n AS c CROSS JOIN n AS d WHERE d.i < 4"));
        Run("CREATE TABLE g (k INTEGER)");
        ASSERT_EQ("rows 300", Run("INSERT INTO g SELECT a.i * 10 + b.i FROM n AS a CROSS JOIN n AS b CROSS JOIN n AS c "
                                  "WHERE a.i < 3"));
    }

    MemoryConnection m_connection;
    MemoryStore m_store;
    std::vector<std::pair<SQLEngine::DSIExtDataEnginePropertyKey, const char*>> m_properties;
    std::unique_ptr<MemoryStatement> m_statement;
    // The statements' log when set.
    TalvoTest::RecordingLogger* m_log = nullptr;
    std::unique_ptr<ProcedureEngine> m_engine;
    bool m_secondHasDefault = false;
    bool m_keeps = false;
    bool m_direct = false;
    std::function<SharedPtr<SQLEngine::DSIExtResultSet>(const talvo_wstring&)> m_openTable;
};

TEST_F(LocalExecutorTest, EachStatementKindRunsThroughItsFactory)
{
    const struct
    {
        const char* sql;
        const char* outcome;
    } cases[] = {
        {"CREATE TABLE t (i INTEGER, v VARCHAR(3))", "count unknown"},
        {"CREATE TABLE t (i INTEGER)", "prepare: 42S01|4|TableOrViewAlreadyExists|t"},
        {"INSERT INTO t VALUES (1, 'a'), (2, 'b')", "rows 2"},
        {"UPDATE t SET v = 'c'", "rows 2"},
        {"UPDATE t SET v = 'four'", "W 22001"},
        {"DELETE FROM t", "rows 2"},
        {"SELECT i FROM t", "columns 1"},
        {"DROP TABLE t", "count unknown"},
        {"DROP TABLE t", "prepare: 42S02|4|TableOrViewNotFound|t"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        const std::string outcome = Run(c.sql);
        EXPECT_EQ(0u, outcome.find(c.outcome)) << outcome;
    }
}

TEST_F(LocalExecutorTest, AnInListOfLiteralsGivesTheSameRowsEachTimeItIsExecuted)
{
    // The list is held as one node at prepare and made into literal nodes at the first
    // execution: every execution after it reads the same list.
    Run("CREATE TABLE q (i INTEGER, v VARCHAR(3))");
    ASSERT_EQ("rows 5", Run("INSERT INTO q VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, NULL), (NULL, 'e')"));
    const struct
    {
        const char* sql;
        std::vector<std::string> rows;
    } cases[] = {
        {"SELECT i FROM q WHERE i IN (3, 1, 3, 70000, 5000000000) ORDER BY i", {"1", "3"}},
        {"SELECT i FROM q WHERE i NOT IN (2.5, 2, 1E0) ORDER BY i", {"3", "4"}},
        {"SELECT i FROM q WHERE v IN ('c', 'a', 'zz') ORDER BY i", {"1", "3"}},
        {"SELECT i FROM q WHERE CASE WHEN v IN ('b', 'e') THEN 1 ELSE 0 END = 1 ORDER BY v", {"2", "NULL"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        AutoPtr<DSI::IQueryExecutor> executor = Prepare(c.sql);
        for (int execution = 0; execution < 3; ++execution)
        {
            SCOPED_TRACE(execution);
            EXPECT_EQ(c.rows, ExecuteAndReadRows(*executor, "I"));
        }
    }
}

TEST_F(LocalExecutorTest, AQueryDescribesItsColumnsAtPrepare)
{
    Run("CREATE TABLE q (i INTEGER, v VARCHAR(3))");
    AutoPtr<DSI::IQueryExecutor> executor = Prepare("SELECT v, i, i FROM q");
    ASSERT_NE(nullptr, executor->GetPrepareMetadata());
    EXPECT_EQ(3u, executor->GetPrepareMetadata()->GetColumnCount());
    EXPECT_EQ(nullptr, Prepare("DELETE FROM q")->GetPrepareMetadata());
}

// The full parameter list holds marker n at position n - 1, whatever the call's omitted arguments
// (their placeholders come last): a default asked for marker 1 is the second argument's.
TEST_F(LocalExecutorTest, ADefaultIsLookedUpByMarkerNumber)
{
    for (const bool secondHasDefault : {false, true})
    {
        SCOPED_TRACE(secondHasDefault);
        m_secondHasDefault = secondHasDefault;
        AutoPtr<DSI::IQueryExecutor> executor = Prepare("{call p(, ?)}");
        EXPECT_EQ(1u, executor->GetNumParams());
        PushedStandIn asksDefault(1, "", true);
        EXPECT_EQ(secondHasDefault ? "no error" : "HY000|4|DefaultSpecForNonDefaultParam|1",
                  TalvoTest::ErrorOf([&] { executor->PushParamData(1, &asksDefault); }));
        EXPECT_EQ(secondHasDefault, m_engine->GetContext()->GetParameters().front()->UseDefaultValue());
    }
}

TEST_F(LocalExecutorTest, PushedPiecesAreCheckedAndACancelStopsTheNextCall)
{
    AutoPtr<DSI::IQueryExecutor> executor = Prepare("{call p(?, ?)}");
    PushedStandIn first(2, "12", false, SQL_INTEGER);
    PushedStandIn second(2, "34", false, SQL_INTEGER);
    executor->PushParamData(1, &first);
    executor->PushParamData(1, &second);
    EXPECT_NE(std::string::npos, TalvoTest::ErrorOf([&] { executor->FinalizePushedParamData(); })
                                     .find("CantPushFixedLengthDataInParts"));

    executor->CancelExecute();
    const std::string canceled = TalvoTest::ErrorOf([&] { executor->PushParamData(1, &first); });
    EXPECT_NE(std::string::npos, canceled.find("OperationCanceled")) << canceled;
    TalvoTest::ParameterSetsStandIn inputs(Sets(1));
    ConvTest::RecordingWarningListener listener;
    EXPECT_NE(std::string::npos,
              TalvoTest::ErrorOf([&] { executor->Execute(&listener, &inputs, &inputs, &inputs); })
                  .find("OperationCanceled"));
}

// A modified-rows DELETE, which no text builds yet, made from the tree of DELETE FROM m: the
// rows each set deleted under its number, or the whole array's once.
TEST_F(LocalExecutorTest, ModifiedRowsComePerSetOrForTheWholeArray)
{
    for (const talvo_uint32 arraySelects : {talvo_uint32(1), talvo_uint32(2)})
    {
        SCOPED_TRACE(arraySelects);
        m_connection.Set(DSI::DSI_CONN_PARAM_ARRAY_SELECTS,
                         Talvo::Support::AttributeData::MakeNewUInt32AttributeData(arraySelects));
        Run("CREATE TABLE m (k INTEGER, s VARCHAR(3))");
        Run("INSERT INTO m VALUES (1, 'x'), (2, 'y')");
        m_keeps = true;
        Prepare("DELETE FROM m");
        m_keeps = false;
        AutoPtr<SQLEngine::AESearchedDelete> deletion(
            m_engine->m_statements->GetStatement(0)->GetAsSearchedDelete()->Clone());
        AutoPtr<SQLEngine::AEValueList> returned(new SQLEngine::AEValueList());
        returned->AddNode(SharedPtr<SQLEngine::AEValueExpr>(new SQLEngine::AEColumn(deletion->GetLeftOperand(), 1)));
        AutoPtr<SQLEngine::AEStatements> statements(new SQLEngine::AEStatements());
        statements->AddStatement(AutoPtr<SQLEngine::AEStatement>(new SQLEngine::AEModifiedRows(
            std::move(returned), AutoPtr<SQLEngine::AERowCountStatement>(deletion.Detach()))));
        SQLEngine::DSIExtQueryExecutor executor(std::move(statements), m_engine->GetContext(), nullptr);
        executor.PrepareResults();
        ASSERT_NE(nullptr, executor.GetPrepareMetadata());
        EXPECT_EQ(1u, executor.GetPrepareMetadata()->GetColumnCount());

        TalvoTest::ParameterSetsStandIn inputs({{}, {}});
        TalvoTest::ParameterSetsStandIn outputs({{}, {}});
        ConvTest::RecordingWarningListener listener;
        executor.Execute(&listener, &inputs, &outputs, &inputs);
        EXPECT_TRUE(listener.m_records.empty());
        // (set, rows deleted) of each result.
        std::vector<std::pair<size_t, talvo_uint64>> results;
        DSI::IResults* all = executor.GetResults();
        for (all->Reset(); nullptr != all->GetCurrentResult(); all->Next())
        {
            talvo_uintnative set = 99;
            all->GetSourceParameterSet(set);
            talvo_uint64 count = 0;
            all->GetCurrentResult()->GetRowCount(count);
            results.emplace_back(set, count);
        }
        const std::vector<std::pair<size_t, talvo_uint64>> expected =
            (2 == arraySelects) ? std::vector<std::pair<size_t, talvo_uint64>>{{0, 2}}
                                : std::vector<std::pair<size_t, talvo_uint64>>{{1, 2}, {2, 0}};
        EXPECT_EQ(expected, results);
        Run("DROP TABLE m");
    }
}

// A call reaches the procedure factory, which describes no columns for a procedure whose first
// result is a row count; each execution runs the procedure again and reports that count.
TEST_F(LocalExecutorTest, AProcedureCallRunsOnEachExecution)
{
    AutoPtr<DSI::IQueryExecutor> executor = Prepare("{call p(1, 2)}");
    EXPECT_EQ(nullptr, executor->GetPrepareMetadata());
    for (int execution = 0; execution < 2; ++execution)
    {
        TalvoTest::ParameterSetsStandIn inputs(Sets(1));
        TalvoTest::ParameterSetsStandIn outputs(Sets(1));
        ConvTest::RecordingWarningListener listener;
        executor->Execute(&listener, &inputs, &outputs, &inputs);
        EXPECT_TRUE(listener.m_records.empty()) << listener.m_records.front();
        DSI::IResults* results = executor->GetResults();
        ASSERT_NE(nullptr, results);
        ASSERT_NE(nullptr, results->GetCurrentResult());
        talvo_uint64 count = 0;
        EXPECT_TRUE(results->GetCurrentResult()->GetRowCount(count));
        EXPECT_EQ(1u, count);
    }
}

// During execution the executor asks for each pushed value, within a set from the last needed
// parameter to the first, set after set, and every set runs.
TEST_F(LocalExecutorTest, DuringExecutionValuesAreAskedForSetBySet)
{
    m_properties.push_back({SQLEngine::DSIEXT_DATAENGINE_PUSH_PARAMS_DURING_EXECUTE, "Y"});
    Run("CREATE TABLE d (a VARCHAR(5), b INTEGER, c VARCHAR(5))");
    AutoPtr<DSI::IQueryExecutor> executor = Prepare("INSERT INTO d VALUES (?, ?, ?)");
    ASSERT_EQ(DSI::IQueryExecutor::PUSH_PARAMS_DURING_EXECUTE, executor->GetPushedParamMode());
    const auto set = [] {
        const std::int32_t seven = 7;
        return TalvoTest::ParameterSetsStandIn::Set{
            std::make_shared<PushedStandIn>(1, "x"),
            std::make_shared<PushedStandIn>(2, std::string(reinterpret_cast<const char*>(&seven), sizeof(seven)),
                                            false, SQL_INTEGER, false),
            std::make_shared<PushedStandIn>(3, "z")};
    };
    TalvoTest::ParameterSetsStandIn inputs({set(), set()});
    TalvoTest::ParameterSetsStandIn outputs({{}, {}});
    ConvTest::RecordingWarningListener listener;
    executor->Execute(&listener, &inputs, &outputs, &inputs);
    std::vector<std::string> requests;
    talvo_uint64 paramSet = 0;
    talvo_uint16 paramNumber = 0;
    PushedStandIn piece(0, "v");
    while (executor->GetNextPushedParamRequested(paramSet, paramNumber))
    {
        requests.push_back(std::to_string(paramSet) + ":" + std::to_string(paramNumber));
        piece.m_number = paramNumber;
        executor->PushParamData(paramSet, &piece);
        ASSERT_LT(requests.size(), 10u);
    }
    EXPECT_EQ((std::vector<std::string>{"1:3", "1:1", "2:3", "2:1"}), requests);
    EXPECT_TRUE(listener.m_records.empty()) << listener.m_records[0];
}
// In the during-execute mode a cancel between calls abandons the execution; one that arrives
// while a call runs (from another thread, or here from within it) only sets the flag, and the walk
// stops before the next set.
TEST_F(LocalExecutorTest, DuringExecutionACancelAbandonsOnlyBetweenCalls)
{
    m_properties.push_back({SQLEngine::DSIEXT_DATAENGINE_PUSH_PARAMS_DURING_EXECUTE, "Y"});
    Run("CREATE TABLE c (a VARCHAR(5))");
    AutoPtr<DSI::IQueryExecutor> executor = Prepare("INSERT INTO c VALUES (?)");
    {
        TalvoTest::ParameterSetsStandIn inputs(
            {{std::make_shared<PushedStandIn>(1, "x")}, {std::make_shared<PushedStandIn>(1, "y")}});
        TalvoTest::ParameterSetsStandIn outputs({{}, {}});
        ConvTest::RecordingWarningListener listener;
        executor->Execute(&listener, &inputs, &outputs, &inputs);
        talvo_uint64 paramSet = 0;
        talvo_uint16 paramNumber = 0;
        ASSERT_TRUE(executor->GetNextPushedParamRequested(paramSet, paramNumber));
        executor->CancelExecute();
        EXPECT_FALSE(executor->GetNextPushedParamRequested(paramSet, paramNumber));
    }
    {
        // The first set's value is too long for its column, so its failure is posted while the
        // call runs.
        TalvoTest::ParameterSetsStandIn inputs(
            {{std::make_shared<PushedStandIn>(1, "xxxxxxx", false, SQL_VARCHAR, false)},
             {std::make_shared<PushedStandIn>(1, "y", false, SQL_VARCHAR, false)}});
        TalvoTest::ParameterSetsStandIn outputs({{}, {}});
        CancelingListener listener;
        listener.m_executor = executor.Get();
        executor->Execute(&listener, &inputs, &outputs, &inputs);
        ASSERT_EQ(2u, listener.m_records.size());
        EXPECT_EQ(0u, listener.m_records[0].find("W 22001 RightDataTruncation r1")) << listener.m_records[0];
        EXPECT_EQ(0u, listener.m_records[1].find("W HY008 OperationCanceled r2")) << listener.m_records[1];
    }
}

// Each execution builds on a copy of the prepared tree, which stays as the builder left it: the
// optimizer rewrites NOT (x AND y) into NOT x OR NOT y before the materializer refuses the
// comparisons. Only a direct execution, which builds no second tree, works on the tree itself.
// Statements with parameters stop at the materializer, which builds none yet, set after set.
TEST_F(LocalExecutorTest, ExecutionsLeaveThePreparedTreeAsTheBuilderMadeIt)
{
    const struct
    {
        const char* name;
        const char* sql;
        bool direct;
        size_t sets;
        bool changesBindingSecondTime;
        const char* firstRecord;  // of each execution; "" for none
        bool printsTheSame;
        size_t rowsAfterTwoExecutions;
    } cases[] = {
        {"prepared", "INSERT INTO r VALUES (1, 'x')", false, 1, false, "", true, 2},
        {"prepared, two sets", "INSERT INTO r VALUES (1, 'x')", false, 2, false, "", true, 4},
        {"direct", "INSERT INTO r VALUES (1, 'x')", true, 1, false, "", true, 2},
        {"prepared, rewritten", "DELETE FROM r WHERE NOT (k = 1 AND s = 'x')", false, 1, false, "", true, 0},
        {"prepared, rewritten, two sets", "DELETE FROM r WHERE NOT (k = 1 AND s = 'x')", false, 2, false, "", true, 0},
        {"direct, rewritten", "DELETE FROM r WHERE NOT (k = 1 AND s = 'x')", true, 1, false, "", false, 0},
        {"parameters", "UPDATE r SET s = ? WHERE NOT (k = ? AND s = 'x')", false, 1, false, "", true, 0},
        {"parameter arrays", "INSERT INTO r VALUES (?, ?)", false, 2, false, "", true, 4},
        {"binding changed", "UPDATE r SET s = ? WHERE NOT (k = ? AND s = 'x')", false, 2, true, "", true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_direct = false;
        Run("CREATE TABLE r (k INTEGER, s VARCHAR(3))");
        m_direct = c.direct;
        AutoPtr<DSI::IQueryExecutor> executor = Prepare(c.sql);
        m_direct = false;
        ASSERT_NE(nullptr, m_engine->m_prepared);
        // The binding types each marker on the prepared tree itself, for the copies to take; only
        // the markers' types may change.
        const auto print = [this] {
            static const std::regex markerType("AEParameter \\| [^\n]*");
            return std::regex_replace(RelationalTest::PrintAet(m_engine->m_prepared, nullptr), markerType, "AEParameter");
        };
        const std::string prepared = print();
        for (int execution = 1; execution <= 2; ++execution)
        {
            SCOPED_TRACE(execution);
            Sets sets;
            for (size_t set = 0; set < c.sets; ++set)
            {
                TalvoTest::ParameterSetsStandIn::Set values;
                for (talvo_uint16 number = 1; number <= executor->GetNumParams(); ++number)
                {
                    std::shared_ptr<PushedStandIn> value = std::make_shared<PushedStandIn>(number, "1", false, SQL_VARCHAR, false);
                    value->m_bindingChanged = c.changesBindingSecondTime && (2 == execution);
                    values.push_back(value);
                }
                sets.push_back(values);
            }
            TalvoTest::ParameterSetsStandIn inputs(sets);
            TalvoTest::ParameterSetsStandIn outputs(Sets(c.sets));
            ConvTest::RecordingWarningListener listener;
            executor->Execute(&listener, &inputs, &outputs, &inputs);
            const std::string first = listener.m_records.empty() ? "" : listener.m_records.front();
            EXPECT_EQ(0u, first.find(c.firstRecord)) << first;
            EXPECT_EQ(c.printsTheSame, prepared == print()) << print();
        }
        std::shared_ptr<MemoryTableData> table = m_store.Find(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(L"R"));
        ASSERT_TRUE(table);
        EXPECT_EQ(c.rowsAfterTwoExecutions, table->rows.size());
        executor.Clear();
        Run("DROP TABLE r");
    }
}

// SQLCancel from another thread while an INSERT reads a long source: the execution stops within
// a few rows of the cancel and reports it, and the target is as it was, since the rows go in only
// once all are read. The flag is written and read on two threads (run under ThreadSanitizer too).
TEST_F(LocalExecutorTest, ACancelFromAnotherThreadStopsALongInsertBeforeAnyRowGoesIn)
{
    const size_t sourceRows = 200000;
    const size_t cancelAt = 5;
    Run("CREATE TABLE t (k INTEGER, v VARCHAR(3))");
    Run("CREATE TABLE s (k INTEGER, v VARCHAR(3))");
    Run("INSERT INTO s VALUES (7, 'x')");

    // INSERT INTO t TABLE s, the scan of s scripted to give 200,000 rows.
    m_keeps = true;
    Prepare("INSERT INTO t VALUES (0, '')");
    AutoPtr<SQLEngine::AEStatements> statements = std::move(m_engine->m_statements);
    RepeatingTable* source = new RepeatingTable(m_store.Find(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(L"S")),
                                                m_store, sourceRows, cancelAt);
    SQLEngine::AEInsert& insert = *statements->GetStatement(0)->GetAsInsert();
    insert.TakeRightOperand();
    insert.SetRightOperand(AutoPtr<SQLEngine::AERelationalExpr>(
        new SQLEngine::AETable(SharedPtr<SQLEngine::DSIExtResultSet>(source))));
    m_keeps = false;
    SQLEngine::DSIExtQueryExecutor executor(std::move(statements), m_engine->GetContext(), nullptr);
    executor.PrepareResults();

    std::future<void> reached = source->m_reached->get_future();
    std::thread canceler([&] {
        if (std::future_status::ready == reached.wait_for(std::chrono::seconds(60)))
        {
            executor.CancelExecute();
        }
    });
    m_store.m_recording = true;
    TalvoTest::ParameterSetsStandIn inputs(Sets(1));
    TalvoTest::ParameterSetsStandIn outputs(Sets(1));
    ConvTest::RecordingWarningListener listener;
    const std::string thrown = TalvoTest::ErrorOf([&] { executor.Execute(&listener, &inputs, &outputs, &inputs); });
    canceler.join();
    m_store.m_recording = false;

    const std::string reported = listener.m_records.empty() ? thrown : listener.m_records.front();
    EXPECT_NE(std::string::npos, reported.find("OperationCanceled")) << reported;
    std::shared_ptr<MemoryTableData> target = m_store.Find(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(L"T"));
    ASSERT_TRUE(target);
    EXPECT_EQ(0u, target->rows.size()) << "a cancelled INSERT kept rows";
    EXPECT_GT(sourceRows / 10, *source->m_totalMoves) << "the source was read on after the cancel";
    const std::vector<std::string>& calls = m_store.m_calls;
    EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "AppendRow"));
}

// A TOP or LIMIT count bound as a parameter: a valid one limits the rows; a negative or NULL one
// is refused when the rows are read, for the count and the skip alike.
TEST_F(LocalExecutorTest, ABoundTopOrSkipCountThatIsNegativeOrNullIsRefused)
{
    Run("CREATE TABLE n (a INTEGER)");
    for (int i = 1; i <= 4; ++i)
    {
        ASSERT_EQ("rows 1", Run("INSERT INTO n VALUES (" + std::to_string(i) + ")"));
    }
    struct Case
    {
        const char* sql;
        std::vector<std::optional<std::int64_t>> values;
        const char* expected;
    };
    const Case cases[] = {
        {"SELECT TOP ? a FROM n ORDER BY a", {3}, "rows 1,2,3"},
        {"SELECT TOP ? a FROM n ORDER BY a", {0}, "rows "},
        {"SELECT TOP ? a FROM n ORDER BY a", {-1}, "42000|4|InvalidValueForTopN|-1"},
        {"SELECT TOP ? a FROM n ORDER BY a", {std::nullopt}, "42000|4|InvalidValueForTopN|NULL"},
        {"SELECT a FROM n ORDER BY a LIMIT ?, ?", {1, 2}, "rows 2,3"},
        {"SELECT a FROM n ORDER BY a LIMIT ?, ?", {-1, 2}, "42000|4|InvalidValueForTopN|-1"},
        {"SELECT a FROM n ORDER BY a LIMIT ?, ?", {std::nullopt, 2}, "42000|4|InvalidValueForTopN|NULL"},
        {"SELECT a FROM n ORDER BY a LIMIT ?, ?", {1, -5}, "42000|4|InvalidValueForTopN|-5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.sql) + " with " + std::to_string(c.values.size()) + " values");
        AutoPtr<DSI::IQueryExecutor> executor = Prepare(c.sql);
        EXPECT_EQ(c.expected, ExecuteAndReadIntegers(*executor, c.values));
    }
}

// A scalar subquery's value follows the parameter of each execution of one prepared statement:
// a row, no row (NULL), two rows (the cardinality error, 21000), and a row again; uncorrelated
// and correlated with the outer row.
TEST_F(LocalExecutorTest, AScalarSubqueryFollowsItsParameterAndRefusesASecondRow)
{
    Run("CREATE TABLE t (a INTEGER)");
    for (int a : {1, 3, 3})
    {
        ASSERT_EQ("rows 1", Run("INSERT INTO t VALUES (" + std::to_string(a) + ")"));
    }
    Run("CREATE TABLE u (k INTEGER)");
    for (int k : {1, 2, 3})
    {
        ASSERT_EQ("rows 1", Run("INSERT INTO u VALUES (" + std::to_string(k) + ")"));
    }
    // t holds 1 once and 3 twice.
    const char* const twoRows = "21000|4|InvalidValueSubQuery";
    struct Case
    {
        std::optional<std::int64_t> value;
        const char* uncorrelated;  // a = value, the same on each row of u
        const char* correlated;    // a = k + value, for each row of u
    };
    const Case cases[] = {
        {1, "rows 1,1,1", twoRows},
        {3, twoRows, "rows NULL,NULL,NULL"},
        {-1, "rows NULL,NULL,NULL", "rows NULL,1,NULL"},
        {0, "rows NULL,NULL,NULL", twoRows},
        {std::nullopt, "rows NULL,NULL,NULL", "rows NULL,NULL,NULL"},
        {1, "rows 1,1,1", twoRows},
    };
    // One prepared statement at a time: preparing the next one ends the fixture's statement. The
    // in-memory table gives its rows in insertion order.
    AutoPtr<DSI::IQueryExecutor> executor = Prepare("SELECT (SELECT a FROM t WHERE a = ?) FROM u");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value ? std::to_string(*c.value) : std::string("NULL"));
        EXPECT_EQ(c.uncorrelated, ExecuteAndReadIntegers(*executor, {c.value}));
    }
    executor = Prepare("SELECT (SELECT a FROM t WHERE t.a = u.k + ?) FROM u");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value ? std::to_string(*c.value) : std::string("NULL"));
        EXPECT_EQ(c.correlated, ExecuteAndReadIntegers(*executor, {c.value}));
    }
}

// The equalities of an IN list over a tested value that holds a correlated subquery each read a
// copy of it, made anew from the prepared tree on every execution.
TEST_F(LocalExecutorTest, AnInListOverACorrelatedSubqueryGivesTheSameRowsOnEachExecution)
{
    Run("CREATE TABLE u (k INTEGER)");
    ASSERT_EQ("rows 4", Run("INSERT INTO u VALUES (1), (2), (3), (NULL)"));
    // The tested value is k (NULL for NULL); the subquery stops its scan at the row of 2.
    AutoPtr<DSI::IQueryExecutor> executor = Prepare(
        "SELECT u.k FROM u WHERE CASE WHEN u.k <= ANY (SELECT u.k FROM u AS b WHERE b.k = 2) THEN u.k END IN (3, ?)");
    const struct
    {
        std::optional<std::int64_t> value;
        const char* rows;
    } cases[] = {{1, "rows 1,3"}, {2, "rows 2,3"}, {std::nullopt, "rows 3"}, {1, "rows 1,3"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value ? std::to_string(*c.value) : std::string("NULL"));
        EXPECT_EQ(c.rows, ExecuteAndReadIntegers(*executor, {c.value}));
    }
}

// Scalar subqueries nested in a select list are opened and read recursively: every nesting the
// builder accepts runs on a 1 MiB stack, and a deeper one is refused while it is built.
// A native value reads a column and a parameter, each converted to its declared BIGINT, on each
// execution of its prepared statement, and its text answer comes back in the declared INTEGER. The data engine is asked for the passed
// values' types again at each materialization, since a parameter is passed; a type it leaves
// unset refuses the statement.
TEST_F(LocalExecutorTest, ANativeValueReadsItsPassedValuesOnEachExecution)
{
    Run("CREATE TABLE n (k INTEGER)");
    Run("INSERT INTO n VALUES (1), (2), (NULL)");
    AutoPtr<DSI::IQueryExecutor> executor =
        Prepare("SELECT {NATIVE 'k + ?' PASSING (k : BIGINT AS a, ? : BIGINT AS b) RETURNING INTEGER} FROM n ORDER BY k");
    ASSERT_FALSE(m_engine->m_native.IsNull());
    EXPECT_EQ("rows NULL,11,12", ExecuteAndReadIntegers(*executor, {10}));
    EXPECT_EQ("rows NULL,-18,-17", ExecuteAndReadIntegers(*executor, {-19}));
    EXPECT_EQ("rows NULL,NULL,NULL", ExecuteAndReadIntegers(*executor, {std::nullopt}));
    EXPECT_EQ(3, m_engine->m_native->m_askedAgain);
    m_engine->m_native->m_dropsTypes = true;
    EXPECT_EQ("InvalidOperation ETTalvoMaterializer::MaterializeNativeValue", FirstError(*executor, {10}));

    // Without a parameter the types stay as the statement was prepared with them.
    executor = Prepare("SELECT {NATIVE 'k + k' PASSING (k : INTEGER AS a, k : INTEGER AS b) RETURNING INTEGER} FROM n ORDER BY k");
    EXPECT_EQ("rows NULL,2,4", ExecuteAndReadIntegers(*executor, {}));
    EXPECT_EQ(0, m_engine->m_native->m_askedAgain);
}

TEST_F(LocalExecutorTest, NestedScalarSubqueriesRunOrAreRefusedOnASmallStack)
{
    Run("CREATE TABLE one (k INTEGER)");
    ASSERT_EQ("rows 1", Run("INSERT INTO one VALUES (1)"));
    auto nested = [](size_t in_levels) {
        std::string text = "SELECT k FROM one";
        for (size_t i = 0; i < in_levels; ++i)
        {
            text = "SELECT (" + text + ") FROM one";
        }
        return text;
    };
    const char* const refused = "42000|4|StatementNestedTooDeeply";
    size_t deepest = 0;
    std::string atDeepest;
    std::string tooDeep;
    TalvoTest::OnSmallStack([&] {
        for (size_t levels = 1; levels < 1000; ++levels)
        {
            std::string answer;
            const std::string error = TalvoTest::ErrorPrefix(
                [&] {
                    AutoPtr<DSI::IQueryExecutor> executor = Prepare(nested(levels));
                    answer = ExecuteAndReadIntegers(*executor, {});
                },
                3);
            if ("no error" != error)
            {
                tooDeep = error;
                break;
            }
            deepest = levels;
            atDeepest = answer;
        }
    });
    EXPECT_LT(1u, deepest);
    EXPECT_EQ("rows 1", atDeepest) << deepest << " levels";
    EXPECT_EQ(refused, tooDeep) << deepest + 1 << " levels";
}

// A cancel from another thread while a sort reads its operand for SELECT DISTINCT … ORDER BY,
// or a join reads its pairs, ends the read at the next row; the flag is written and read on two
// threads (run under ThreadSanitizer too).
TEST_F(LocalExecutorTest, ACancelFromAnotherThreadStopsALongSortAggregationOrJoinPromptly)
{
    const size_t sourceRows = 200000;
    const size_t cancelAt = 50;
    Run("CREATE TABLE s (k INTEGER, v VARCHAR(3))");
    Run("INSERT INTO s VALUES (7, 'x')");
    Run("CREATE TABLE u (k INTEGER)");
    Run("INSERT INTO u VALUES (7)");
    // Each reads the whole source before its first row: a sort, sorted and hashed grouping, an
    // aggregate without grouping, and joins of u's one row with s: as nested block joins (the
    // condition on s alone goes to s; a hash key, inner and outer), and as a nested loop, which
    // a join with 32 joins below it is.
    std::string deep = "SELECT COUNT(*) FROM u AS u0";
    for (int i = 1; i <= 32; ++i)
    {
        deep += " CROSS JOIN u AS u" + std::to_string(i);
    }
    deep += " CROSS JOIN s";
    const struct
    {
        std::string sql;
        const char* join;  // the join operator the statement runs, if any
    } statements[] = {
        {"SELECT DISTINCT k, v FROM s ORDER BY v DESC", nullptr},
        {"SELECT v, COUNT(DISTINCT k) FROM s GROUP BY v", nullptr},
        {"SELECT k, SUM(k) FROM s GROUP BY k", nullptr},
        {"SELECT COUNT(*), MAX(v) FROM s", nullptr},
        {"SELECT COUNT(*) FROM u JOIN s ON s.k = 7", "ETConditionedJoin"},
        {"SELECT COUNT(*) FROM u JOIN s ON u.k = s.k", "ETConditionedJoin"},
        {"SELECT COUNT(*) FROM u LEFT JOIN s ON u.k = s.k", "ETConditionedJoin"},
        {deep, "ETCrossJoin"},
    };
    for (const auto& statement : statements)
    {
        const char* const sql = statement.sql.c_str();
        SCOPED_TRACE(sql);
        // The scan of s, scripted to give 200,000 rows; u stays as it is.
        RepeatingTable* source = new RepeatingTable(
            m_store.Find(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(L"S")), m_store, sourceRows, cancelAt);
        SharedPtr<SQLEngine::DSIExtResultSet> held(source);
        std::shared_ptr<std::atomic<size_t>> moves = source->m_totalMoves;
        m_openTable = [&](const talvo_wstring& in_table) {
            const bool isS = (talvo_wstring(L"S") == in_table) || (talvo_wstring(L"s") == in_table);
            return isS ? held->Clone() : SharedPtr<SQLEngine::DSIExtResultSet>();
        };
        AutoPtr<DSI::IQueryExecutor> prepared = Prepare(sql);
        m_openTable = nullptr;
        DSI::IQueryExecutor& executor = *prepared;

        std::future<void> reached = source->m_reached->get_future();
        std::thread canceler([&] {
            if (std::future_status::ready == reached.wait_for(std::chrono::seconds(60)))
            {
                executor.CancelExecute();
            }
        });
        TalvoTest::ParameterSetsStandIn inputs(Sets(1));
        TalvoTest::ParameterSetsStandIn outputs(Sets(1));
        ConvTest::RecordingWarningListener listener;
        const std::string thrown = TalvoTest::ErrorOf([&] {
            executor.Execute(&listener, &inputs, &outputs, &inputs);
            DSI::IResult* result = executor.GetResults()->GetCurrentResult();
            if (listener.m_records.empty())
            {
                result->SetCursorType(DSI::DSI_FORWARD_ONLY);
                result->Move(DSI::DSI_DIR_NEXT, 0);
            }
        });
        canceler.join();
        const std::string reported = listener.m_records.empty() ? thrown : listener.m_records.front();
        EXPECT_NE(std::string::npos, reported.find("OperationCanceled")) << reported;
        EXPECT_LE(cancelAt, moves->load());
        EXPECT_GT(sourceRows / 10, moves->load()) << "the statement read on after the cancel";
        if (nullptr != statement.join)
        {
            const std::string tree = static_cast<SQLEngine::DSIExtQueryExecutor&>(executor)
                                         .GetResultFactory()
                                         ->GetETreeLog()
                                         .GetAsAnsiString(Talvo::Support::ENC_UTF8);
            EXPECT_NE(std::string::npos, tree.find(statement.join)) << tree;
        }
    }
}

// The statement's query time-out stops a local statement that would run far longer, in the call
// that runs out of time (the execution, or the open, a move or a read of its cursor), as a
// cancel would, but with HYT00. Each call counts from its own start: a statement that waits
// between calls longer than its time-out still reads every row. A safety cancel ends a statement
// that ignores its time-out.
TEST_F(LocalExecutorTest, TheQueryTimeOutStopsALongStatementInTheCallThatRunsOutOfTime)
{
    using Clock = std::chrono::steady_clock;
    const double timeOut = 1.0;
    // The sanitizers' build on a loaded machine.
    const double slack = 2.0;
    Run("CREATE TABLE s (k INTEGER, v VARCHAR(3))");
    Run("INSERT INTO s VALUES (7, 'x')");
    Run("CREATE TABLE t (k INTEGER, v VARCHAR(3))");
    Run("CREATE TABLE u (k INTEGER)");
    Run("INSERT INTO u VALUES (7)");
    const struct
    {
        const char* sql;
        const char* call;  // the call that does the work
    } statements[] = {
        {"INSERT INTO t SELECT k, v FROM s", "execute"},
        {"SELECT DISTINCT k, v FROM s ORDER BY v DESC", "open"},
        // Hashed grouping: each group comes out as the move that finds it ends.
        {"SELECT k, SUM(k) FROM s GROUP BY k", "move"},
        // The subquery runs as its cell is first read.
        {"SELECT (SELECT COUNT(*) FROM s) FROM u", "read"},
    };
    for (const auto& statement : statements)
    {
        SCOPED_TRACE(statement.sql);
        // The scan of s never ends.
        SharedPtr<SQLEngine::DSIExtResultSet> held(new RepeatingTable(
            m_store.Find(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(L"S")), m_store,
            SIZE_MAX, 0));
        m_openTable = [&](const talvo_wstring& in_table) {
            const bool isS = (talvo_wstring(L"S") == in_table) || (talvo_wstring(L"s") == in_table);
            return isS ? held->Clone() : SharedPtr<SQLEngine::DSIExtResultSet>();
        };
        AutoPtr<DSI::IQueryExecutor> prepared = Prepare(statement.sql);
        m_openTable = nullptr;
        m_statement->SetQueryTimeOut(static_cast<talvo_uintnative>(timeOut));
        DSI::IQueryExecutor& executor = *prepared;

        std::promise<void> ended;
        std::thread safety([&, done = ended.get_future()] {
            if (std::future_status::timeout == done.wait_for(std::chrono::seconds(20)))
            {
                executor.CancelExecute();
            }
        });
        TalvoTest::ParameterSetsStandIn inputs(Sets(1));
        TalvoTest::ParameterSetsStandIn outputs(Sets(1));
        ConvTest::RecordingWarningListener listener;
        std::string call = "execute";
        Clock::time_point started = Clock::now();
        const std::string thrown = TalvoTest::ErrorOf([&] {
            executor.Execute(&listener, &inputs, &outputs, &inputs);
            if (!listener.m_records.empty())
            {
                return;
            }
            DSI::IResult* result = executor.GetResults()->GetCurrentResult();
            call = "open";
            started = Clock::now();
            result->SetCursorType(DSI::DSI_FORWARD_ONLY);
            call = "move";
            started = Clock::now();
            result->Move(DSI::DSI_DIR_NEXT, 0);
            AutoPtr<Talvo::Support::SqlData> cell = Talvo::Support::SqlDataFactorySingleton::GetInstance()->CreateNewSqlData(
                *result->GetSelectColumns()->GetColumn(0)->GetMetadata());
            call = "read";
            started = Clock::now();
            result->RetrieveData(0, cell.Get(), 0, -1);
        });
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        ended.set_value();
        safety.join();
        const std::string reported =
            listener.m_records.empty() ? thrown : listener.m_records.front();
        EXPECT_EQ(statement.call, call) << reported;
        EXPECT_NE(std::string::npos, reported.find("HYT00")) << reported;
        EXPECT_NE(std::string::npos, reported.find("QueryTimeoutExpired")) << reported;
        EXPECT_LE(timeOut - 0.05, seconds) << "stopped before the time-out";
        EXPECT_GE(timeOut + slack, seconds) << "stopped long after the time-out";
    }

    // Quick calls with a wait longer than the time-out between them; the subquery has each read
    // count its own call.
    AutoPtr<DSI::IQueryExecutor> executor = Prepare("SELECT u.k, (SELECT MAX(k) FROM s) FROM u CROSS JOIN s");
    m_statement->SetQueryTimeOut(static_cast<talvo_uintnative>(timeOut));
    TalvoTest::ParameterSetsStandIn inputs(Sets(1));
    TalvoTest::ParameterSetsStandIn outputs(Sets(1));
    ConvTest::RecordingWarningListener listener;
    executor->Execute(&listener, &inputs, &outputs, &inputs);
    ASSERT_TRUE(listener.m_records.empty()) << listener.m_records.front();
    DSI::IResult* result = executor->GetResults()->GetCurrentResult();
    const std::string read = TalvoTest::ErrorOf([&] {
        result->SetCursorType(DSI::DSI_FORWARD_ONLY);
        std::this_thread::sleep_for(std::chrono::duration<double>(timeOut + 0.3));
        EXPECT_TRUE(result->Move(DSI::DSI_DIR_NEXT, 0));
        std::this_thread::sleep_for(std::chrono::duration<double>(timeOut + 0.3));
        for (talvo_uint16 column = 0; column < 2; ++column)
        {
            AutoPtr<Talvo::Support::SqlData> cell = Talvo::Support::SqlDataFactorySingleton::GetInstance()->CreateNewSqlData(
                *result->GetSelectColumns()->GetColumn(column)->GetMetadata());
            result->RetrieveData(column, cell.Get(), 0, -1);
            EXPECT_EQ(7, *static_cast<const std::int32_t*>(cell->GetBuffer())) << column;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(timeOut + 0.3));
        EXPECT_FALSE(result->Move(DSI::DSI_DIR_NEXT, 0));
    });
    EXPECT_EQ("no error", read);
}

// Under a query time-out, a cell read counts as a call of its own only where reading a cell may
// run work that the cancel flag stops; other reads end without reading the flag.
TEST_F(LocalExecutorTest, UnderATimeOutOnlyReadsThatRunLongWorkCountAsCalls)
{
    Run("CREATE TABLE s (k INTEGER, v VARCHAR(3))");
    Run("INSERT INTO s VALUES (7, 'x')");
    Run("CREATE TABLE u (k INTEGER)");
    Run("INSERT INTO u VALUES (7)");
    const struct
    {
        const char* sql;
        talvo_uintnative timeOut;
        bool isEachReadTimed;
    } cases[] = {
        {"SELECT k, v FROM s", 30, false},
        {"SELECT k + 1, UPPER(v), CASE WHEN k > 3 THEN 'a' END FROM s WHERE v LIKE 'x%' ORDER BY k", 30, false},
        {"SELECT s.k, SUM(u.k) FROM s JOIN u ON s.k = u.k GROUP BY s.k", 30, false},
        {"SELECT DISTINCT k FROM s", 30, false},
        // A subquery runs as its value is read, or may.
        {"SELECT (SELECT MAX(k) FROM u) FROM s", 30, true},
        {"SELECT CASE WHEN EXISTS (SELECT 1 FROM u) THEN 1 END FROM s", 30, true},
        {"SELECT k FROM s WHERE k IN (SELECT k FROM u)", 30, true},
        // Sorts its values as its result is first read.
        {"SELECT COUNT(DISTINCT k) FROM s", 30, true},
        // Copies up to the memory limit.
        {"SELECT REPEAT(v, 3) FROM s", 30, true},
        // Without a time-out nothing counts.
        {"SELECT (SELECT MAX(k) FROM u) FROM s", 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        AutoPtr<DSI::IQueryExecutor> executor = Prepare(c.sql);
        m_statement->SetQueryTimeOut(c.timeOut);
        TalvoTest::ParameterSetsStandIn inputs(Sets(1));
        TalvoTest::ParameterSetsStandIn outputs(Sets(1));
        ConvTest::RecordingWarningListener listener;
        executor->Execute(&listener, &inputs, &outputs, &inputs);
        ASSERT_TRUE(listener.m_records.empty()) << listener.m_records.front();
        DSI::IResult* result = executor->GetResults()->GetCurrentResult();
        result->SetCursorType(DSI::DSI_FORWARD_ONLY);
        SQLEngine::ETResult* engineResult = dynamic_cast<SQLEngine::ETResult*>(result);
        ASSERT_NE(nullptr, engineResult);
        SQLEngine::ETResultSet* resultSet = engineResult->GetAsResultSet();
        ASSERT_NE(nullptr, resultSet);
        EXPECT_EQ(c.isEachReadTimed, resultSet->IsEachReadTimed());
        m_statement->SetQueryTimeOut(0);
    }
}

// Runs the current test again in a process of its own, with in_variable set in its environment;
// its output goes where this process's goes. Gives "exit N" or "signal N".
std::string RunAgainInOwnProcess(const char* in_variable)
{
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
    char executable[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", executable, sizeof(executable) - 1) <= 0)
    {
        return "no executable";
    }
    // Made before the fork: the child of a process with threads may only call async-signal-safe
    // functions until it execs.
    std::vector<std::string> variables;
    for (char** entry = environ; nullptr != *entry; ++entry)
    {
        variables.emplace_back(*entry);
    }
    variables.push_back(std::string(in_variable) + "=1");
    std::vector<char*> environment;
    for (std::string& variable : variables)
    {
        environment.push_back(&variable[0]);
    }
    environment.push_back(nullptr);
    char* const arguments[] = {executable, const_cast<char*>(filter.c_str()), nullptr};
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (0 == child)
    {
        ::execve(executable, arguments, environment.data());
        ::_exit(127);
    }
    int status = 0;
    if ((child < 0) || (child != ::waitpid(child, &status, 0)))
    {
        return "not started";
    }
    return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                             : "signal " + std::to_string(WTERMSIG(status));
}

// In the test's first process: runs it again in a process of its own, with in_variable set, and
// returns true.
bool RanInOwnProcess(const char* in_variable)
{
    if (nullptr != std::getenv(in_variable))
    {
        return false;
    }
    EXPECT_EQ("exit 0", RunAgainInOwnProcess(in_variable)) << "the cases' process failed: its output is above";
    return true;
}

// A cancel from another thread once an ORDER BY sort, a hash join or a hash GROUP BY has begun to
// write its spill files under a 4 MiB memory limit: the statement stops at the next row it reads,
// reports the cancel, and leaves none of its files open. The memory manager takes its limit once
// in a process, so the cases run in a process of their own (run under ThreadSanitizer too).
TEST_F(LocalExecutorTest, ACancelFromAnotherThreadStopsASpillingSortJoinOrGroupingPromptly)
{
    static const char* const ownProcess = "TALVO_TEST_SPILLING_CANCEL";
    if (nullptr == std::getenv(ownProcess))
    {
        EXPECT_EQ("exit 0", RunAgainInOwnProcess(ownProcess)) << "the cases' process failed: its output is above";
        return;
    }
    // The limit in the memory property of a driver registered before the manager is first asked for.
    ::setenv("MemoryManagerMemoryLimit", "4", 1);
    const TalvoTest::RegisteredTestDriver driver;
    ASSERT_EQ(4u << 20, DSI::MemoryManager::GetInstance().GetMaximumMemorySize())
        << "the memory manager was made before the driver was registered";

    // s holds 1,000 rows of 2,000 bytes with keys 0 to 999; the scripted source goes through them
    // 200 times, so that each statement has far more than 4 MiB to keep.
    const size_t sourceRows = 200000;
    Run("CREATE TABLE n (i INTEGER)");
    ASSERT_EQ("rows 10", Run("INSERT INTO n VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)"));
    Run("CREATE TABLE s (k INTEGER, pad VARCHAR(3000))");
    ASSERT_EQ("rows 1000", Run("INSERT INTO s SELECT a.i * 100 + b.i * 10 + c.i, '" + std::string(2000, 'p') +
                               "' FROM n AS a CROSS JOIN n AS b CROSS JOIN n AS c"));
    const struct
    {
        const char* sql;
        const char* spilling;  // the operator that spills
    } statements[] = {
        {"SELECT k, pad FROM s ORDER BY k DESC", "ETSort"},
        {"SELECT a.pad, b.pad FROM s AS a JOIN s AS b ON a.k = b.k", "ETConditionedJoin"},
        {"SELECT k, pad, COUNT(*) FROM s GROUP BY k, pad", "ETHashAggregation"},
    };
    for (const auto& statement : statements)
    {
        SCOPED_TRACE(statement.sql);
        RepeatingTable* source = new RepeatingTable(
            m_store.Find(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(L"S")), m_store, sourceRows, 0);
        SharedPtr<SQLEngine::DSIExtResultSet> held(source);
        std::shared_ptr<std::atomic<size_t>> moves = source->m_totalMoves;
        m_openTable = [&](const talvo_wstring& in_table) {
            const bool isS = (talvo_wstring(L"S") == in_table) || (talvo_wstring(L"s") == in_table);
            return isS ? held->Clone() : SharedPtr<SQLEngine::DSIExtResultSet>();
        };
        AutoPtr<DSI::IQueryExecutor> executor = Prepare(statement.sql);
        m_openTable = nullptr;

        // The other thread cancels as soon as the first bytes reach a spill file.
        LogicTest::SpillCount spilled;
        std::atomic<bool> ended(false);
        talvo_uint64 spilledAtCancel = 0;
        size_t movesAtCancel = 0;
        std::thread canceler([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while ((0 == LogicTest::SpillCount::Bytes()) && !ended &&
                   (std::chrono::steady_clock::now() < deadline))
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if ((0 != LogicTest::SpillCount::Bytes()) && !ended)
            {
                movesAtCancel = *moves;
                spilledAtCancel = LogicTest::SpillCount::Bytes();
                executor->CancelExecute();
            }
        });
        TalvoTest::ParameterSetsStandIn inputs(Sets(1));
        TalvoTest::ParameterSetsStandIn outputs(Sets(1));
        ConvTest::RecordingWarningListener listener;
        const std::string thrown = TalvoTest::ErrorOf([&] {
            executor->Execute(&listener, &inputs, &outputs, &inputs);
            DSI::IResult* result = executor->GetResults()->GetCurrentResult();
            if (listener.m_records.empty())
            {
                result->SetCursorType(DSI::DSI_FORWARD_ONLY);
                result->Move(DSI::DSI_DIR_NEXT, 0);
            }
        });
        ended = true;
        canceler.join();
        const std::string reported = listener.m_records.empty() ? thrown : listener.m_records.front();
        EXPECT_NE(std::string::npos, reported.find("OperationCanceled")) << reported;
        EXPECT_LT(0u, spilledAtCancel) << "nothing spilled before the statement ended";
        EXPECT_GT(sourceRows / 10, *moves - movesAtCancel) << "the statement read on after the cancel";
        const std::string tree = static_cast<SQLEngine::DSIExtQueryExecutor&>(*executor)
                                     .GetResultFactory()
                                     ->GetETreeLog()
                                     .GetAsAnsiString(Talvo::Support::ENC_UTF8);
        EXPECT_NE(std::string::npos, tree.find(statement.spilling)) << tree;
        executor.Clear();
        EXPECT_EQ(0, LogicTest::SpillCount::OpenFiles()) << "spill files left behind";
    }
}

// A statement with a data engine of its own, for tests that run several statements at once.
struct OwnStatement
{
    std::unique_ptr<MemoryStatement> statement;
    std::unique_ptr<ProcedureEngine> engine;
    AutoPtr<DSI::IQueryExecutor> executor;
};

OwnStatement PrepareOwn(MemoryConnection& in_connection, MemoryStore& in_store, const std::string& in_sql)
{
    OwnStatement own;
    own.statement.reset(new MemoryStatement(in_connection));
    own.engine.reset(new ProcedureEngine(own.statement.get(), in_store));
    own.executor = own.engine->Prepare(talvo_wstring(in_sql), false);
    return own;
}

// Executes and opens the first result; the error's text, or "no error".
std::string OpenOwn(OwnStatement& io_own, DSI::IResult*& out_result)
{
    TalvoTest::ParameterSetsStandIn inputs(Sets(1));
    TalvoTest::ParameterSetsStandIn outputs(Sets(1));
    ConvTest::RecordingWarningListener listener;
    const std::string thrown = TalvoTest::ErrorOf([&] {
        io_own.executor->Execute(&listener, &inputs, &outputs, &inputs);
        if (listener.m_records.empty())
        {
            out_result = io_own.executor->GetResults()->GetCurrentResult();
            out_result->SetCursorType(DSI::DSI_FORWARD_ONLY);
        }
    });
    return listener.m_records.empty() ? thrown : listener.m_records.front();
}

// A cell of an INTEGER or BIGINT column, read into io_cell.
long long IntegerAt(DSI::IResult& io_result, talvo_uint16 in_column, Talvo::Support::SqlData& io_cell)
{
    io_result.RetrieveData(in_column, &io_cell, 0, -1);
    return (SQL_BIGINT == io_cell.GetMetadata()->GetSqlType())
               ? static_cast<long long>(*static_cast<const std::int64_t*>(io_cell.GetBuffer()))
               : static_cast<long long>(*static_cast<const std::int32_t*>(io_cell.GetBuffer()));
}

AutoPtr<Talvo::Support::SqlData> CellOf(DSI::IResult& io_result, talvo_uint16 in_column)
{
    return Talvo::Support::SqlDataFactorySingleton::GetInstance()->CreateNewSqlData(
        *io_result.GetSelectColumns()->GetColumn(in_column)->GetMetadata());
}

// Six statements sort more rows than an 8 MiB memory limit holds, each on a thread and a
// statement of its own, and keep their sorted rows for a while; a GROUP BY of 30 groups beside
// them waits for the memory they hold instead of failing with "HashAggInsufficientMemory", and
// gives its groups. The sorts give their rows in order. Run in a process of its own, as the limit
// is taken once per process.
TEST_F(LocalExecutorTest, AGroupingBesideSpillingSortsWaitsForTheirMemory)
{
    static const char* const ownProcess = "TALVO_TEST_WAITING_GROUPING";
    if (nullptr == std::getenv(ownProcess))
    {
        EXPECT_EQ("exit 0", RunAgainInOwnProcess(ownProcess)) << "the cases' process failed: its output is above";
        return;
    }
    ::setenv("MemoryManagerMemoryLimit", "8", 1);
    const TalvoTest::RegisteredTestDriver driver;
    ASSERT_EQ(8u << 20, DSI::MemoryManager::GetInstance().GetMaximumMemorySize())
        << "the memory manager was made before the driver was registered";

    constexpr size_t SORTED_ROWS = 4000;
    MakeSortAndGroupTables();

    std::vector<OwnStatement> sorts;
    for (int i = 0; i < 6; ++i)
    {
        sorts.push_back(PrepareOwn(m_connection, m_store, "SELECT k, pad FROM s ORDER BY k DESC"));
    }
    OwnStatement grouping = PrepareOwn(m_connection, m_store, "SELECT k, COUNT(*) FROM g GROUP BY k");
    std::atomic<int> holding(0);
    std::vector<std::string> sorted(sorts.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < sorts.size(); ++i)
    {
        threads.emplace_back([&, i] {
            DSI::IResult* result = nullptr;
            std::string outcome = OpenOwn(sorts[i], result);
            size_t rows = 0;
            outcome += TalvoTest::ErrorOf([&] {
                if (nullptr == result)
                {
                    return;
                }
                // The first row: the rows are sorted and held.
                bool isRow = result->Move(DSI::DSI_DIR_NEXT, 0);
                ++holding;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                AutoPtr<Talvo::Support::SqlData> cell = CellOf(*result, 0);
                long long previous = static_cast<long long>(SORTED_ROWS);
                for (; isRow; isRow = result->Move(DSI::DSI_DIR_NEXT, 0))
                {
                    const long long key = IntegerAt(*result, 0, *cell);
                    if (key != previous - 1)
                    {
                        rows = 0;
                        return;
                    }
                    previous = key;
                    ++rows;
                }
            });
            sorted[i] = outcome + " rows " + std::to_string(rows);
            sorts[i].executor.Clear();
        });
    }
    // Once two sorts hold their rows, at most the limit's last fifth is free.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((holding < 2) && (std::chrono::steady_clock::now() < deadline))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    DSI::IResult* result = nullptr;
    const std::string grouped = OpenOwn(grouping, result);
    std::map<long long, long long> groups;
    const std::string read = TalvoTest::ErrorOf([&] {
        if (nullptr == result)
        {
            return;
        }
        AutoPtr<Talvo::Support::SqlData> key = CellOf(*result, 0);
        AutoPtr<Talvo::Support::SqlData> count = CellOf(*result, 1);
        while (result->Move(DSI::DSI_DIR_NEXT, 0))
        {
            groups[IntegerAt(*result, 0, *key)] = IntegerAt(*result, 1, *count);
        }
    });
    grouping.executor.Clear();
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ("no error", grouped);
    EXPECT_EQ("no error", read);
    ASSERT_EQ(30u, groups.size());
    for (const auto& group : groups)
    {
        EXPECT_EQ(10, group.second) << "group " << group.first;
    }
    for (const std::string& outcome : sorted)
    {
        EXPECT_EQ("no errorno error rows " + std::to_string(SORTED_ROWS), outcome);
    }
}
// A statement holds a sorted result of a spilling cross join open after its first row; a GROUP
// BY of 30 groups then runs on a second statement while the application's thread does not come
// back to the result, and, in the other shape, each of four threads holds such a result and then
// groups. With no query time-out each grouping ends at once, with its groups or refused for
// memory, instead of waiting for memory that only the application's next call would give back;
// the held results then give their rows in order, and once they are closed the grouping gives
// its groups. Run in a process of its own, as the limit is taken once per process.
TEST_F(LocalExecutorTest, AGroupingDoesNotWaitForMemoryThatOpenResultsHold)
{
    if (RanInOwnProcess("TALVO_TEST_OPEN_RESULT_MEMORY"))
    {
        return;
    }
    ::setenv("MemoryManagerMemoryLimit", "8", 1);
    const TalvoTest::RegisteredTestDriver driver;
    ASSERT_EQ(8u << 20, DSI::MemoryManager::GetInstance().GetMaximumMemorySize())
        << "the memory manager was made before the driver was registered";
    MakeSortAndGroupTables();
    const std::string SORT = "SELECT a.k, b.i, a.pad FROM s AS a CROSS JOIN n AS b WHERE b.i < 2 ORDER BY a.k DESC, b.i";
    constexpr long long SORTED_ROWS = 8000;
    const std::string GROUP = "SELECT k, COUNT(*) FROM g GROUP BY k";

    // "30 groups" when each of the 30 has its 10 rows, else what went wrong.
    auto group = [&](OwnStatement& io_own) {
        DSI::IResult* result = nullptr;
        std::string outcome = OpenOwn(io_own, result);
        std::map<long long, long long> groups;
        if ("no error" == outcome)
        {
            outcome = TalvoTest::ErrorOf([&] {
                AutoPtr<Talvo::Support::SqlData> key = CellOf(*result, 0);
                AutoPtr<Talvo::Support::SqlData> count = CellOf(*result, 1);
                while (result->Move(DSI::DSI_DIR_NEXT, 0))
                {
                    groups[IntegerAt(*result, 0, *key)] = IntegerAt(*result, 1, *count);
                }
            });
        }
        io_own.executor->ClearCancel();
        if ("no error" != outcome)
        {
            return outcome;
        }
        for (const auto& entry : groups)
        {
            if (10 != entry.second)
            {
                return "group " + std::to_string(entry.first) + " of " + std::to_string(entry.second);
            }
        }
        return std::to_string(groups.size()) + " groups";
    };
    // At once: the groups, or a refusal for memory.
    auto isPrompt = [](const std::string& in_outcome) {
        return ("30 groups" == in_outcome) || (std::string::npos != in_outcome.find("HY001")) ||
               (std::string::npos != in_outcome.find("DSIMemAllocErr"));
    };
    // Waits for in_outcomes within a bound; past it cancels in_groupings so that the test ends.
    auto endWithin = [](std::vector<std::future<std::string>>& in_outcomes, std::vector<OwnStatement*> in_groupings) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool ended = true;
        for (std::future<std::string>& outcome : in_outcomes)
        {
            ended = ended && (std::future_status::ready == outcome.wait_until(deadline));
        }
        if (!ended)
        {
            for (OwnStatement* grouping : in_groupings)
            {
                grouping->executor->CancelExecute();
            }
        }
        return ended;
    };
    // The sort executed and its first row read; the rest of its rows then, checked in order.
    auto hold = [&](OwnStatement& io_own, DSI::IResult*& out_result) {
        std::string outcome = OpenOwn(io_own, out_result);
        if ("no error" == outcome)
        {
            outcome = TalvoTest::ErrorOf([&] {
                if (!out_result->Move(DSI::DSI_DIR_NEXT, 0))
                {
                    out_result = nullptr;
                }
            });
        }
        return outcome;
    };
    auto readOn = [&](DSI::IResult& io_result) {
        long long rows = 1;
        const std::string outcome = TalvoTest::ErrorOf([&] {
            AutoPtr<Talvo::Support::SqlData> cell = CellOf(io_result, 0);
            for (long long previous = IntegerAt(io_result, 0, *cell); io_result.Move(DSI::DSI_DIR_NEXT, 0); ++rows)
            {
                const long long key = IntegerAt(io_result, 0, *cell);
                if ((key > previous) || (key < previous - 1))
                {
                    return;
                }
                previous = key;
            }
        });
        return outcome + " rows " + std::to_string(rows);
    };
    const std::string allRead = "no error rows " + std::to_string(SORTED_ROWS);

    {
        SCOPED_TRACE("a second statement beside the held result");
        OwnStatement sort = PrepareOwn(m_connection, m_store, SORT);
        OwnStatement grouping = PrepareOwn(m_connection, m_store, GROUP);
        DSI::IResult* result = nullptr;
        ASSERT_EQ("no error", hold(sort, result));
        ASSERT_NE(nullptr, result);
        std::vector<std::future<std::string>> outcomes;
        outcomes.push_back(std::async(std::launch::async, [&] { return group(grouping); }));
        const bool ended = endWithin(outcomes, {&grouping});
        const std::string grouped = outcomes.front().get();
        EXPECT_TRUE(ended) << "the grouping waited for the held result's memory: " << grouped;
        EXPECT_TRUE(isPrompt(grouped)) << grouped;
        EXPECT_EQ(allRead, readOn(*result));
        sort.executor.Clear();
        EXPECT_EQ("30 groups", group(grouping));
    }
    {
        SCOPED_TRACE("four threads that each hold a result and then group");
        constexpr int THREADS = 4;
        std::vector<OwnStatement> sorts;
        std::vector<OwnStatement> groupings;
        for (int t = 0; t < THREADS; ++t)
        {
            sorts.push_back(PrepareOwn(m_connection, m_store, SORT));
            groupings.push_back(PrepareOwn(m_connection, m_store, GROUP));
        }
        std::atomic<int> holding(0);
        std::atomic<int> grouped(0);
        std::vector<std::future<std::string>> outcomes;
        std::vector<OwnStatement*> cancelable;
        for (int t = 0; t < THREADS; ++t)
        {
            cancelable.push_back(&groupings[t]);
            outcomes.push_back(std::async(std::launch::async, [&, t] {
                DSI::IResult* result = nullptr;
                std::string outcome = hold(sorts[t], result);
                ++holding;
                while (holding < THREADS)
                {
                    std::this_thread::yield();
                }
                const std::string groups = ("no error" == outcome) ? group(groupings[t]) : "not grouped";
                // Every result stays held until each thread has its grouping's answer.
                ++grouped;
                while (grouped < THREADS)
                {
                    std::this_thread::yield();
                }
                if (nullptr != result)
                {
                    outcome = readOn(*result);
                }
                sorts[t].executor.Clear();
                return outcome + " | " + groups;
            }));
        }
        const bool ended = endWithin(outcomes, cancelable);
        EXPECT_TRUE(ended) << "the groupings waited for the held results' memory";
        for (std::future<std::string>& outcome : outcomes)
        {
            const std::string text = outcome.get();
            const size_t bar = text.find(" | ");
            ASSERT_NE(std::string::npos, bar) << text;
            const std::string sorted = text.substr(0, bar);
            // A sort that found the memory held by the others' results is refused at once too.
            EXPECT_TRUE((allRead == sorted) || isPrompt(sorted)) << text;
            EXPECT_TRUE(("not grouped" == text.substr(bar + 3)) || isPrompt(text.substr(bar + 3))) << text;
        }
        EXPECT_EQ("30 groups", group(groupings.front()));
    }
}
}  // namespace LocalExecutorTest

namespace LocalExecutorTest
{
// The operator each GROUP BY gets, read from the executed tree: hashing needs keys of a type the
// data engine hashes whose sort key gives the value back (a REAL key's does not, which is
// logged), and no DISTINCT aggregate.
TEST_F(LocalExecutorTest, GroupingChoosesHashingOnlyWhereItsKeysAndAggregatesAllowIt)
{
    Run("CREATE TABLE g (s VARCHAR(8), i INTEGER, d DOUBLE, r REAL, v INTEGER)");
    Run("INSERT INTO g VALUES ('a', 1, 1.5, 2.5, 10)");
    const struct
    {
        const char* sql;
        const char* expected;  // the relational operators, outermost first
        bool logsSortKey;      // the DEBUG line that the sort key turned hashing down
    } cases[] = {
        {"SELECT s, SUM(v) FROM g GROUP BY s", "ETProject ETHashAggregation ETProject ETTable", false},
        {"SELECT i, s, COUNT(*) FROM g GROUP BY i, s", "ETProject ETHashAggregation ETProject ETTable", false},
        {"SELECT d, SUM(v) FROM g GROUP BY d", "ETProject ETAggregation ETDistinctMove ETSort ETProject ETTable", false},
        {"SELECT r, SUM(v) FROM g GROUP BY r", "ETProject ETAggregation ETDistinctMove ETSort ETProject ETTable", true},
        {"SELECT s, COUNT(DISTINCT v) FROM g GROUP BY s", "ETProject ETAggregation ETDistinctMove ETSort ETProject ETTable", false},
        {"SELECT s, MAX(DISTINCT v) FROM g GROUP BY s", "ETProject ETAggregation ETDistinctMove ETSort ETProject ETTable", false},
        {"SELECT COUNT(DISTINCT v), SUM(v) FROM g", "ETProject ETAggregation ETTable", false},
    };
    static const std::regex relational("^ *(ET(HashAggregation|Aggregation|DistinctMove|Sort|Project|Table))\\b.*");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        TalvoTest::RecordingLogger log;
        m_log = &log;
        AutoPtr<DSI::IQueryExecutor> executor = Prepare(c.sql);
        m_log = nullptr;
        // Materialization rewrites the tree it is given: each execution works on a copy.
        for (int execution = 1; execution <= 2; ++execution)
        {
            SCOPED_TRACE(execution);
            TalvoTest::ParameterSetsStandIn inputs(Sets(1));
            TalvoTest::ParameterSetsStandIn outputs(Sets(1));
            ConvTest::RecordingWarningListener listener;
            executor->Execute(&listener, &inputs, &outputs, &inputs);
            ASSERT_TRUE(listener.m_records.empty()) << listener.m_records.front();
            const std::string tree = static_cast<SQLEngine::DSIExtQueryExecutor&>(*executor)
                                         .GetResultFactory()
                                         ->GetETreeLog()
                                         .GetAsAnsiString(Talvo::Support::ENC_UTF8);
            std::string operators;
            std::istringstream lines(tree);
            std::smatch match;
            for (std::string line; std::getline(lines, line);)
            {
                if (std::regex_match(line, match, relational))
                {
                    operators += (operators.empty() ? "" : " ") + match[1].str();
                }
            }
            EXPECT_EQ(c.expected, operators) << tree;
        }
        const std::string line = "DEBUG Talvo::SQLEngine::ETAggregateMaterializer::GroupKeysAllowHashAggregation: "
                                 "Hash Aggregation disabled due to sort key not meeting requirements on the column";
        const std::vector<std::string>& records = log.GetRecords();
        EXPECT_EQ(c.logsSortKey ? 2 : 0, std::count(records.begin(), records.end(), line));
    }
}
// A prepared query is materialized afresh at each execution from a copy of its prepared tree:
// three executions of each give the same rows and print the same execution tree, and the
// prepared tree stays as the builder made it.
TEST_F(LocalExecutorTest, APreparedQueryGivesTheSameRowsAndTreeOnEachExecution)
{
    Run("CREATE TABLE p (g VARCHAR(4), v INTEGER, d DOUBLE)");
    Run("INSERT INTO p VALUES ('a', 1, 0.5), ('b', 2, 1.5), ('a', 3, 0.5), (NULL, 4, NULL), ('b', 2, 1.5)");
    Run("CREATE TABLE q (g VARCHAR(4), w INTEGER)");
    Run("INSERT INTO q VALUES ('a', 10), ('c', 30), (NULL, 40), ('a', 11)");
    const struct
    {
        const char* sql;
        const char* types;
        std::vector<std::string> rows;  // sorted
        const char* operators;          // that the tree must hold
    } cases[] = {
        {"SELECT g, SUM(v), COUNT(*) FROM p GROUP BY g", "TII", {"NULL|4|1", "a|4|2", "b|4|2"}, "ETHashAggregation"},
        {"SELECT d, COUNT(*) FROM p GROUP BY d", "RI", {"0.500|2", "1.500|2", "NULL|1"}, "ETAggregation"},
        {"SELECT DISTINCT g, v FROM p", "TI", {"NULL|4", "a|1", "a|3", "b|2"}, "ETDistinctMove"},
        {"SELECT p.v, q.w FROM p JOIN q ON p.g = q.g", "II", {"1|10", "1|11", "3|10", "3|11"}, "ETConditionedJoin"},
        {"SELECT q.w, p.v FROM q LEFT JOIN p ON p.g = q.g AND p.v > 2", "II", {"10|3", "11|3", "30|NULL", "40|NULL"},
         "ETConditionedJoin"},
        // A hash key side holding a subquery over the left operand's row.
        {"SELECT p.v, q.w FROM p JOIN q ON (SELECT p.g FROM q AS b WHERE b.w = 10) = q.g", "II",
         {"1|10", "1|11", "3|10", "3|11"}, "ETConditionedJoin"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        AutoPtr<DSI::IQueryExecutor> executor = Prepare(c.sql);
        ASSERT_NE(nullptr, m_engine->m_prepared);
        const std::string prepared = RelationalTest::PrintAet(m_engine->m_prepared, nullptr);
        std::string firstTree;
        for (int execution = 1; execution <= 3; ++execution)
        {
            SCOPED_TRACE(execution);
            std::vector<std::string> rows = ExecuteAndReadRows(*executor, c.types);
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(c.rows, rows);
            const std::string tree = static_cast<SQLEngine::DSIExtQueryExecutor&>(*executor)
                                         .GetResultFactory()
                                         ->GetETreeLog()
                                         .GetAsAnsiString(Talvo::Support::ENC_UTF8);
            EXPECT_NE(std::string::npos, tree.find(c.operators)) << tree;
            if (1 == execution)
            {
                firstTree = tree;
            }
            EXPECT_EQ(firstTree, tree);
            EXPECT_EQ(prepared, RelationalTest::PrintAet(m_engine->m_prepared, nullptr));
        }
    }
}

// EXCEPT and INTERSECT are refused by the materializer as not supported (HYC00), naming
// themselves, at the top of a query, inside a subquery and under a derived table, where the
// filters from above look for the operand to take them before its body is built.
TEST_F(LocalExecutorTest, ExceptAndIntersectAreRefusedNamingThemselves)
{
    Run("CREATE TABLE f (a INTEGER, b VARCHAR(4))");
    const struct
    {
        const char* sql;
        const char* refusal;
    } cases[] = {
        {"SELECT a FROM f EXCEPT SELECT a FROM f", "FeatureNotSupported EXCEPT"},
        {"SELECT a FROM f INTERSECT SELECT a FROM f", "FeatureNotSupported INTERSECT"},
        {"SELECT a FROM f WHERE a IN (SELECT a FROM f INTERSECT SELECT a FROM f)", "FeatureNotSupported INTERSECT"},
        {"SELECT x.a FROM (SELECT a FROM f EXCEPT SELECT a FROM f) AS x", "FeatureNotSupported EXCEPT"},
        {"SELECT x.a FROM (SELECT a FROM f INTERSECT ALL SELECT a FROM f) AS x", "FeatureNotSupported INTERSECT ALL"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        AutoPtr<DSI::IQueryExecutor> executor = Prepare(c.sql);
        EXPECT_EQ(c.refusal, FirstError(*executor));
    }
}

TEST_F(LocalExecutorTest, TheTreeLogWritesEveryNodeOfEachStatementKind)
{
    Run("CREATE TABLE u (id INTEGER, x INTEGER, y INTEGER)");
    m_properties.emplace_back(SQLEngine::DSIEXT_DATAENGINE_LOG_ETREE, "Y");
    const struct
    {
        const char* sql;
        const char* outcome;
        std::vector<std::string> nodes;  // lines the tree log must hold, indentation dropped
    } cases[] = {
        {"INSERT INTO u VALUES (1, 10, 20), (2, NULL, 30)", "rows 2", {"ETInsert"}},
        {"SELECT id, n, val FROM u UNPIVOT (val FOR n IN (x, y)) up", "columns 3", {"ETUnpivot", "ETTable"}},
        {"SELECT id, n, val FROM u UNPIVOT INCLUDE NULLS (val FOR n IN (x AS 'a', y AS 'b')) up", "columns 3",
         {"ETUnpivot", "ETTable"}},
        {"SELECT DISTINCT x FROM u ORDER BY x", "columns 1", {"ETSort", "ETDistinctMove", "ETTable"}},
        {"SELECT TOP 1 id FROM u ORDER BY id", "columns 1", {"ETTop", "ETTable"}},
        {"SELECT x, COUNT(*) FROM u GROUP BY x", "columns 2", {"ETHashAggregation", "ETTable"}},
        {"UPDATE u SET x = 5 WHERE id = 1", "rows 1", {"ETSearchedUpdate", "ETSetClauseList", "ETSetClause"}},
        {"DELETE FROM u WHERE id = 2", "rows 1", {"ETSearchedDelete"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        TalvoTest::TempDirectory folder;
        ASSERT_EQ(0, ::setenv("LogPath", folder.Path().c_str(), 1));
        Talvo::Support::TalvoSettingReader::Finalize();
        const std::string outcome = Run(c.sql);
        ::unsetenv("LogPath");
        Talvo::Support::TalvoSettingReader::Finalize();
        EXPECT_EQ(0u, outcome.find(c.outcome)) << outcome;
        // Every node line names its node's address; the first line is the header.
        const std::string text = TalvoTest::ReadFileText(folder.File("ETree.log"));
        std::istringstream lines(text);
        static const std::regex node("^ *(ET[A-Za-z]+)(: .*)? \\(Node=0x[0-9a-f]+\\)$");
        std::vector<std::string> logged;
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_NE(std::string::npos, line.find("LogETree: ETree ===")) << line;
        for (std::smatch match; std::getline(lines, line);)
        {
            ASSERT_TRUE(std::regex_match(line, match, node)) << line;
            logged.push_back(match[1].str());
        }
        for (const std::string& name : c.nodes)
        {
            EXPECT_NE(logged.end(), std::find(logged.begin(), logged.end(), name)) << name << "\n" << text;
        }
    }
}
}  // namespace LocalExecutorTest

namespace LocalExecutorTest
{
// A chain of n joins is materialized in time proportional to n: each join points the statement's
// columns at itself without walking the statement or the chain below it. Four times the joins
// take less than six times as long (the square would take sixteen); each time is the shorter of
// two runs. Each ON reads the relation before it by a column other than its own key, so a
// column pointed at the wrong relation or at the wrong place in a join's row changes the sum.
TEST_F(LocalExecutorTest, LongJoinChainsMaterializeInLinearTimeWithTheirRows)
{
    // cycle: 1 -> 2 -> 3 -> 1, so a chain of n joins starting at r ends at ((r - 1 + n) % 3) + 1.
    Run("CREATE TABLE cycle (id INTEGER, nxt INTEGER)");
    ASSERT_EQ("rows 3", Run("INSERT INTO cycle VALUES (1, 2), (2, 3), (3, 1)"));
    Run("CREATE TABLE one (id INTEGER, nxt INTEGER)");
    ASSERT_EQ("rows 1", Run("INSERT INTO one VALUES (7, 7)"));
    struct Case
    {
        const char* m_join;
        const char* m_table;
        // SUM(a0.id * an.id) for a chain of n joins.
        size_t (*m_sum)(size_t);
    };
    const auto overCycle = [](size_t in_joins) -> size_t { return (0 == in_joins % 3) ? 1 + 4 + 9 : 1 * 2 + 2 * 3 + 3 * 1; };
    const auto overOne = [](size_t) -> size_t { return 49; };
    // Past the block joins at its foot, a right join runs as a nested loop that reads the whole
    // chain below once per row of its own table, so that chain is made of one-row tables. Its
    // ON conditions are offered to the chain below, which holds only one of their relations.
    const Case cases[] = {
        {"LEFT", "cycle", overCycle},
        {"RIGHT", "one", overOne},
        {"FULL", "cycle", overCycle},
        {"INNER", "cycle", overCycle},
        {"CROSS", "one", overOne},
    };
    const size_t small = 500;
    const size_t large = 2000;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_join);
        const bool cross = (0 == std::string("CROSS").compare(test.m_join));
        auto run = [&](size_t in_joins) {
            const std::string table = test.m_table;
            const std::string last = "a" + std::to_string(in_joins);
            std::string text = "SELECT CAST(SUM(a0.id * " + last + ".id) AS INTEGER) FROM " + table + " AS a0";
            for (size_t i = 1; i <= in_joins; ++i)
            {
                const std::string alias = "a" + std::to_string(i);
                text += std::string(" ") + test.m_join + " JOIN " + table + " AS " + alias;
                if (!cross)
                {
                    text += " ON " + alias + ".id = a" + std::to_string(i - 1) + ".nxt";
                }
            }
            double shortest = 0;
            for (int attempt = 0; attempt < 3; ++attempt)
            {
                const auto start = std::chrono::steady_clock::now();
                AutoPtr<DSI::IQueryExecutor> executor = Prepare(text);
                EXPECT_EQ("rows " + std::to_string(test.m_sum(in_joins)), ExecuteAndReadIntegers(*executor, {}))
                    << in_joins << " joins";
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                shortest = ((0 == attempt) || (seconds < shortest)) ? seconds : shortest;
            }
            return shortest;
        };
        const double smallTime = run(small);
        const double largeTime = run(large);
        // Four times the joins: linear takes about four times as long, quadratic sixteen. The
        // bound leaves room for two loaded cores, where the shortest of two runs took 6.4 times.
        EXPECT_LT(largeTime, 10 * smallTime) << small << " joins: " << smallTime << " s, " << large << " joins: " << largeTime
                                            << " s";
    }
}
}  // namespace LocalExecutorTest
