// The engine's own executor over the in-memory data engine: each text goes through the data
// engine's Prepare, whose base CreateQueryExecutor makes the executor and its result factory; the
// executor then runs it with one parameter set, or takes data-at-execution values in either mode.

#include "SQLEngine/LogicTest/MemoryDataEngine.h"
#include "common/ParameterStandIns.h"

#include "DSI/Client/DSISimpleRowCountResult.h"
#include "DSI/Client/DSIResults.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/IResults.h"
#include "DSI/Core/IResult.h"
#include "SQLEngine/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"
#include "SQLEngine/Materializer/DSIExtQueryExecutor.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace LocalExecutorTest
{
using namespace LogicTest;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::talvo_wstring;
namespace DSI = Talvo::DSI;
namespace SQLEngine = Talvo::SQLEngine;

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

class ProcedureEngine : public MemoryDataEngine
{
public:
    using MemoryDataEngine::MemoryDataEngine;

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
            return MemoryDataEngine::CreateQueryExecutor(std::move(in_statements));
        }
        m_statements = std::move(in_statements);
        return AutoPtr<DSI::IQueryExecutor>();
    }

    bool m_secondHasDefault = false;
    bool m_keeps = false;
    AutoPtr<SQLEngine::AEStatements> m_statements;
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
        m_statement.reset(new MemoryStatement(m_connection));
        m_engine.reset(new ProcedureEngine(m_statement.get(), m_store));
        m_engine->m_secondHasDefault = m_secondHasDefault;
        m_engine->m_keeps = m_keeps;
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
        TalvoTest::ParameterSetsStandIn inputs({{}});
        TalvoTest::ParameterSetsStandIn outputs({{}});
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

    MemoryConnection m_connection;
    MemoryStore m_store;
    std::vector<std::pair<SQLEngine::DSIExtDataEnginePropertyKey, const char*>> m_properties;
    std::unique_ptr<MemoryStatement> m_statement;
    std::unique_ptr<ProcedureEngine> m_engine;
    bool m_secondHasDefault = false;
    bool m_keeps = false;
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
        // Queries reach their factory and stop at the materializer's refusal.
        {"SELECT i FROM t", "W HY000 InvalidOperation"},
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
    TalvoTest::ParameterSetsStandIn inputs({{}});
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
// result is a row count; its operator is not built yet, so each execution stops at that refusal
// and the next one runs again.
TEST_F(LocalExecutorTest, AProcedureCallStopsAtTheMaterializersRefusal)
{
    AutoPtr<DSI::IQueryExecutor> executor = Prepare("{call p(1, 2)}");
    EXPECT_EQ(nullptr, executor->GetPrepareMetadata());
    for (int execution = 0; execution < 2; ++execution)
    {
        TalvoTest::ParameterSetsStandIn inputs({{}});
        TalvoTest::ParameterSetsStandIn outputs({{}});
        ConvTest::RecordingWarningListener listener;
        executor->Execute(&listener, &inputs, &outputs, &inputs);
        ASSERT_EQ(1u, listener.m_records.size());
        EXPECT_EQ(0u, listener.m_records[0].find("W HY000 InvalidOperation")) << listener.m_records[0];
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
}  // namespace LocalExecutorTest
