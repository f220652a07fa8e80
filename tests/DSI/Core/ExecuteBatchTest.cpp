// Batch execution on a statement: per-statement row counts or captured errors, stopping on
// error, warnings passing through, and the statement's listener back in place afterwards.

#include "DSI/Core/IStatement.h"

#include "DSI/Client/DSIResults.h"
#include "DSI/Client/DSISimpleRowCountResult.h"
#include "DSI/Client/IDataEngine.h"
#include "DSI/Core/DSIConnection.h"
#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Core/DSIStatement.h"
#include "DSI/Core/IParameterSetIter.h"
#include "DSI/Core/IParameterSetStatusSet.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;
using TalvoTest::Describe;
using TalvoTest::Narrow;

namespace
{
/// A data store's own component, so that its test keys need no message text.
constexpr talvo_int32 STORE_COMPONENT = 100;

/// Keeps what reaches the statement's own diagnostics, as "ERROR key" or "WARNING key".
class RecordingListener : public IWarningListener
{
public:
    std::string GetLocale() override { return m_locale; }

    void PostError(DiagState, talvo_int32, const talvo_wstring& in_key, const std::vector<talvo_wstring>&, talvo_int64,
                   talvo_int32) override
    {
        Add("ERROR", in_key);
    }
    void PostError(DiagState, talvo_int32, const talvo_wstring& in_key, talvo_int64, talvo_int32) override
    {
        Add("ERROR", in_key);
    }
    void PostError(const SQLState&, talvo_int32, const talvo_wstring& in_key, const std::vector<talvo_wstring>&,
                   talvo_int64, talvo_int32) override
    {
        Add("ERROR", in_key);
    }
    void PostError(const SQLState&, talvo_int32, const talvo_wstring& in_key, talvo_int64, talvo_int32) override
    {
        Add("ERROR", in_key);
    }
    void PostError(const ErrorException& in_error) override { Add("ERROR", in_error.GetMessageKeyOrText()); }
    void PostPreformattedError(DiagState, talvo_int32, const talvo_wstring& in_text, talvo_int64, talvo_int32) override
    {
        Add("ERROR", in_text);
    }
    void PostPreformattedError(const SQLState&, talvo_int32, const talvo_wstring& in_text, talvo_int64,
                               talvo_int32) override
    {
        Add("ERROR", in_text);
    }
    void PostPreformattedWarning(DiagState, talvo_int32, const talvo_wstring& in_text, talvo_int64,
                                 talvo_int32) override
    {
        Add("WARNING", in_text);
    }
    void PostPreformattedWarning(const SQLState&, talvo_int32, const talvo_wstring& in_text, talvo_int64,
                                 talvo_int32) override
    {
        Add("WARNING", in_text);
    }
    void PostWarning(DiagState, talvo_int32, const talvo_wstring& in_key, talvo_int64, talvo_int32) override
    {
        Add("WARNING", in_key);
    }
    void PostWarning(const SQLState&, talvo_int32, const talvo_wstring& in_key, talvo_int64, talvo_int32) override
    {
        Add("WARNING", in_key);
    }
    void PostWarning(DiagState, talvo_int32, const talvo_wstring& in_key, const std::vector<talvo_wstring>&,
                     talvo_int64, talvo_int32) override
    {
        Add("WARNING", in_key);
    }
    void PostWarning(const SQLState&, talvo_int32, const talvo_wstring& in_key, const std::vector<talvo_wstring>&,
                     talvo_int64, talvo_int32) override
    {
        Add("WARNING", in_key);
    }
    void PostWarning(const ErrorException& in_error, DiagState) override
    {
        Add("WARNING", in_error.GetMessageKeyOrText());
    }
    void PostWarning(const ErrorException& in_error, const SQLState&) override
    {
        Add("WARNING", in_error.GetMessageKeyOrText());
    }
    void SetLocale(const std::string& in_locale) override { m_locale = in_locale; }

    std::vector<std::string> m_records;
    std::string m_locale = "en-US";

private:
    void Add(const char* in_kind, const talvo_wstring& in_key) { m_records.push_back(in_kind + (" " + Narrow(in_key))); }
};

/// How the data store treats one statement text.
struct Behaviour
{
    talvo_uint16 m_params = 0;
    /// Results handed back, in order: a known count, -1 for an unknown count, -2 for a result set.
    std::vector<long long> m_results{1};
    bool m_pushDuringExecute = false;
    /// Run inside Execute with the listener it was given.
    std::function<void(IWarningListener&)> m_duringExecute;
    bool m_failStatus = false;
    /// An error the data store posts to the statement's listener when its executor closes.
    const wchar_t* m_errorOnClose = nullptr;
};

class BatchStatement;

/// Executes one statement as its Behaviour says.
class ScriptedExecutor : public IQueryExecutor
{
public:
    ScriptedExecutor(const Behaviour& in_behaviour, BatchStatement& in_statement)
        : m_behaviour(in_behaviour),
          m_statement(in_statement)
    {
    }

    ~ScriptedExecutor() override;

    void CancelExecute() override {}
    void ClearCancel() override {}
    void PopulateParameters(IParameterManager*) override {}
    void PushParamData(talvo_uint64, IParameterSource*) override {}
    void FinalizePushedParamData() override { m_finalized = true; }
    talvo_uint16 GetNumParams() override { return m_behaviour.m_params; }
    PushedParamMode GetPushedParamMode() override
    {
        return m_behaviour.m_pushDuringExecute ? PUSH_PARAMS_DURING_EXECUTE : PUSH_PARAMS_BEFORE_EXECUTE;
    }

    void Execute(IWarningListener* in_listener, IParameterSetIter* in_input, IParameterSetIter*,
                 IParameterSetStatusSet* in_statuses) override;

    IResults* GetResults() override { return &m_results; }

private:
    Behaviour m_behaviour;
    BatchStatement& m_statement;
    bool m_finalized = false;
    DSIResults m_results;
};

/// A row count result that claims to be a result set.
class ResultSetLike : public DSISimpleRowCountResult
{
public:
    ResultSetLike() : DSISimpleRowCountResult(0) {}
    DSIResultType GetResultType() override { return DSI_RESULT_SET; }
};

class ScriptedEngine : public IDataEngine
{
public:
    explicit ScriptedEngine(BatchStatement& in_statement) : m_statement(in_statement) {}

    AutoPtr<IResult> MakeNewMetadataResult(DSIMetadataTableID, const std::vector<Variant>&, const talvo_wstring&,
                                           const talvo_wstring&, bool) override
    {
        throw std::logic_error("not used");
    }
    AutoPtr<IQueryExecutor> Prepare(const talvo_wstring& in_sql, bool in_autoPopulateIPD) override;
    void SetDirectExecute() override { m_isDirect = true; }
    AutoPtr<DSIMetadataSource> MakeNewMetadataTable(DSIMetadataTableID,
                                                    std::map<DSIOutputMetadataColumnTag, talvo_wstring>&,
                                                    const std::vector<DSIMetadataFilter*>&, const talvo_wstring&,
                                                    const talvo_wstring&, bool) override
    {
        throw std::logic_error("not used");
    }
    const CatalogFunctionHelper& GetCatalogFunctionHelper() const override { throw std::logic_error("not used"); }
    AutoPtr<IResult> GetMetadataResultImplementation(DSIMetadataTableID,
                                                     std::map<DSIOutputMetadataColumnTag, talvo_wstring>&,
                                                     AutoPtr<DSIMetadataSource>, std::vector<DSIOutputMetadataColumn*>&,
                                                     std::vector<DSIMetadataFilter*>&) override
    {
        throw std::logic_error("not used");
    }
    bool IsODBCVersion3() const override { return true; }

private:
    BatchStatement& m_statement;
    bool m_isDirect = false;
};

class BatchConnection : public DSIConnection
{
public:
    explicit BatchConnection(IEnvironment* in_environment) : DSIConnection(in_environment, true) {}

    IStatement* CreateStatement() override { return nullptr; }
    void Disconnect() override {}
    void DoReset() override {}

    ILogger* GetLog() override { return &m_log; }

    TalvoTest::RecordingLogger m_log{LOG_INFO};

    /// Marks the text so that the test sees the native form was run.
    void ToNativeSQL(const talvo_wstring& in_sql, talvo_wstring& out_native) override
    {
        if (Narrow(in_sql) == "broken")
        {
            throw DSIException(LocalizableDiagnostic(STORE_COMPONENT, L"NativeFailed"));
        }
        out_native = talvo_wstring("native ") + in_sql;
    }
};

class BatchStatement : public DSIStatement
{
public:
    explicit BatchStatement(IConnection* in_connection) : DSIStatement(in_connection, true) {}

    IDataEngine* CreateDataEngine() override { return new ScriptedEngine(*this); }

    std::map<std::string, Behaviour> m_script;
    std::vector<std::string> m_prepared;
    /// The listener the statement had registered while each statement executed.
    std::vector<IWarningListener*> m_listenersDuringExecute;
};

AutoPtr<IQueryExecutor> ScriptedEngine::Prepare(const talvo_wstring& in_sql, bool in_autoPopulateIPD)
{
    EXPECT_TRUE(m_isDirect);
    EXPECT_FALSE(in_autoPopulateIPD);
    const std::string text = Narrow(in_sql);
    m_statement.m_prepared.push_back(text);
    const auto it = m_statement.m_script.find(text);
    return AutoPtr<IQueryExecutor>(
        new ScriptedExecutor((it == m_statement.m_script.end()) ? Behaviour() : it->second, m_statement));
}

ScriptedExecutor::~ScriptedExecutor()
{
    if (m_behaviour.m_errorOnClose)
    {
        m_statement.GetWarningListener()->PostError(DIAG_GENERAL_ERROR, STORE_COMPONENT, m_behaviour.m_errorOnClose, -1, -1);
    }
}

void ScriptedExecutor::Execute(IWarningListener* in_listener, IParameterSetIter* in_input, IParameterSetIter*,
                               IParameterSetStatusSet* in_statuses)
{
    // Values are finalised before Execute unless the data store asks for them during it.
    EXPECT_NE(m_behaviour.m_pushDuringExecute, m_finalized);
    // One parameter set without parameters.
    EXPECT_EQ(1u, in_input->GetParameterSetCount());
    EXPECT_TRUE(in_input->Next());
    EXPECT_FALSE(in_input->Next());
    EXPECT_EQ(DSI_PARAMSET_UNUSED, in_statuses->GetStatus(1));

    m_statement.m_listenersDuringExecute.push_back(m_statement.GetWarningListener());
    if (m_behaviour.m_duringExecute)
    {
        m_behaviour.m_duringExecute(*in_listener);
    }
    in_statuses->SetStatus(1, m_behaviour.m_failStatus ? DSI_PARAMSET_ERROR : DSI_PARAMSET_SUCCESS);

    for (long long result : m_behaviour.m_results)
    {
        if (-2 == result)
        {
            m_results.AddResult(new ResultSetLike());
        }
        else
        {
            DSISimpleRowCountResult* count = new DSISimpleRowCountResult(0);
            count->SetRowCount(static_cast<talvo_uint64>(result < 0 ? 0 : result), result >= 0);
            m_results.AddResult(count);
        }
    }
}

/// One entry of a batch result as text: "rows N", "rows ?" or "errors key,key".
std::vector<std::string> ReadAll(IBatchResult& in_result)
{
    std::vector<std::string> entries;
    for (int guard = 0; guard < 100; ++guard)
    {
        const IBatchResult::MoveResult move = in_result.MoveNext();
        if (IBatchResult::BATCH_NO_MORE == move)
        {
            return entries;
        }
        if (IBatchResult::BATCH_ROWCOUNT == move)
        {
            EXPECT_TRUE(in_result.GetCurrentErrors().empty());
            talvo_uint64 count = 12345;
            entries.push_back(in_result.GetCurrentRowCount(count) ? "rows " + std::to_string(count) : "rows ?");
            if (entries.back() == "rows ?")
            {
                EXPECT_EQ(12345u, count);
            }
        }
        else
        {
            std::string text = "errors ";
            for (const ErrorException& error : in_result.GetCurrentErrors())
            {
                text += (text.size() > 7 ? "," : "") + Describe(error);
            }
            entries.push_back(text);
        }
    }
    ADD_FAILURE() << "MoveNext never ended";
    return entries;
}

class ExecuteBatchTest : public TalvoTest::DSICoreTest
{
protected:
    void SetUp() override
    {
        DSICoreTest::SetUp();
        m_driver.Attach(new TalvoTest::TestDriver());
        m_environment.Attach(new TalvoTest::TestEnvironment(m_driver.Get()));
        m_connection.Attach(new BatchConnection(m_environment.Get()));
        m_statement.Attach(new BatchStatement(m_connection.Get()));
        m_statement->RegisterWarningListener(&m_listener);
    }

    void TearDown() override
    {
        m_statement.Attach(nullptr);
        m_connection.Attach(nullptr);
        m_environment.Attach(nullptr);
        m_driver.Attach(nullptr);
        DSICoreTest::TearDown();
    }

    void SetStopOnError(talvo_uint32 in_value)
    {
        m_connection->SetProperty(DSI_CONN_STOP_ON_ERROR, AttributeData::MakeNewUInt32AttributeData(in_value).Detach());
    }

    std::vector<std::string> Run(const std::vector<std::string>& in_statements)
    {
        std::vector<talvo_wstring> statements;
        for (const std::string& text : in_statements)
        {
            statements.push_back(talvo_wstring(text.c_str()));
        }
        AutoPtr<IBatchResult> result = m_statement->ExecuteBatch(statements);
        EXPECT_EQ(&m_listener, m_statement->GetWarningListener());
        return ReadAll(*result);
    }

    AutoPtr<TalvoTest::TestDriver> m_driver;
    AutoPtr<TalvoTest::TestEnvironment> m_environment;
    AutoPtr<BatchConnection> m_connection;
    AutoPtr<BatchStatement> m_statement;
    RecordingListener m_listener;
};

TEST_F(ExecuteBatchTest, EachStatementGivesItsRowCount)
{
    m_statement->m_script["insert a"].m_results = {3};
    m_statement->m_script["insert b"].m_results = {-1};
    m_statement->m_script["insert c"].m_results = {0};
    m_statement->m_script["insert d"].m_pushDuringExecute = true;

    EXPECT_EQ((std::vector<std::string>{"rows 3", "rows ?", "rows 0", "rows 1"}),
              Run({"insert a", "insert b", "insert c", "insert d"}));
    EXPECT_EQ((std::vector<std::string>{"insert a", "insert b", "insert c", "insert d"}), m_statement->m_prepared);
    EXPECT_TRUE(m_listener.m_records.empty());

    // The data store saw the interceptor as the statement's listener, never the statement's own.
    ASSERT_EQ(4u, m_statement->m_listenersDuringExecute.size());
    EXPECT_NE(&m_listener, m_statement->m_listenersDuringExecute[0]);
    EXPECT_NE(nullptr, m_statement->m_listenersDuringExecute[0]);

    // An empty batch runs nothing and has no entry; a second batch on the statement works.
    EXPECT_TRUE(Run({}).empty());
    EXPECT_EQ((std::vector<std::string>{"rows 1"}), Run({"insert d"}));
}

TEST_F(ExecuteBatchTest, AFailingStatementBecomesAnErrorsEntryAndStopsOnlyWhenAsked)
{
    const auto postError = [](IWarningListener& in_listener) {
        in_listener.PostError(DIAG_GENERAL_ERROR, STORE_COMPONENT, L"StoreRefused", -1, -1);
        in_listener.PostPreformattedError(DIAG_GENERAL_ERROR, 7, L"also refused", -1, -1);
    };
    const auto throwError = [](IWarningListener&) {
        throw DSIException(LocalizableDiagnostic(STORE_COMPONENT, L"StoreThrew"));
    };
    const auto changeLocale = [](IWarningListener& in_listener) {
        in_listener.SetLocale("en-US");
        in_listener.SetLocale("de-DE");
    };

    const struct
    {
        const char* m_name;
        Behaviour m_behaviour;
        const char* m_entry;
    } cases[] = {
        {"parameter marker", Behaviour{1, {1}, false, nullptr, false}, "errors ExecuteBatchParameters"},
        {"result set", Behaviour{0, {-2}, false, nullptr, false}, "errors ExecuteBatchResultSet"},
        {"no result", Behaviour{0, {}, false, nullptr, false}, "errors ExecuteBatchNoResults"},
        {"two results", Behaviour{0, {1, 1}, false, nullptr, false}, "errors ExecuteBatchMultipleResults"},
        {"status error alone", Behaviour{0, {1}, false, nullptr, true}, "errors ExecuteBatchUnknownError"},
        {"posted errors", Behaviour{0, {5}, false, postError, true}, "errors StoreRefused,also refused"},
        {"thrown error", Behaviour{0, {5}, false, throwError, false}, "errors StoreThrew"},
    };

    for (const auto& c : cases)
    {
        for (talvo_uint32 stopOnError : {0u, 1u, 2u})
        {
            SCOPED_TRACE(std::string(c.m_name) + " stop " + std::to_string(stopOnError));
            m_statement->m_script["bad"] = c.m_behaviour;
            m_statement->m_script["good"].m_results = {2};
            m_listener.m_records.clear();
            SetStopOnError(stopOnError);

            std::vector<std::string> expected{"rows 2", c.m_entry};
            if (0 == (stopOnError & 1))
            {
                expected.push_back("rows 2");
            }
            EXPECT_EQ(expected, Run({"good", "bad", "good"}));
            // Errors of the batch never reach the statement's diagnostics.
            EXPECT_TRUE(m_listener.m_records.empty());
        }
    }

    // Only the locale the statement already has is accepted during a batch.
    SetStopOnError(0);
    m_statement->m_script["relocale"].m_duringExecute = changeLocale;
    const std::vector<std::string> entries = Run({"relocale"});
    ASSERT_EQ(1u, entries.size());
    EXPECT_NE(std::string::npos, entries[0].find("from \"en-US\" to \"de-DE\"")) << entries[0];
    EXPECT_EQ("en-US", m_listener.m_locale);
}

TEST_F(ExecuteBatchTest, WarningsPassThroughAtOnce)
{
    m_statement->m_script["warn"].m_duringExecute = [this](IWarningListener& in_listener) {
        in_listener.PostWarning(DIAG_GENERAL_WARNING, STORE_COMPONENT, L"StoreWarned", -1, -1);
        // Already at the statement's diagnostics while the statement still runs.
        EXPECT_EQ((std::vector<std::string>{"WARNING StoreWarned"}), m_listener.m_records);
        in_listener.PostPreformattedWarning(DIAG_GENERAL_WARNING, 1, L"plain warning", -1, -1);
    };
    EXPECT_EQ((std::vector<std::string>{"rows 1"}), Run({"warn"}));
    EXPECT_EQ((std::vector<std::string>{"WARNING StoreWarned", "WARNING plain warning"}), m_listener.m_records);
}

TEST_F(ExecuteBatchTest, ErrorsPostedAfterTheOutcomeGoToTheStatement)
{
    m_statement->m_script["late"].m_errorOnClose = L"LateError";
    m_statement->m_script["late and bad"].m_errorOnClose = L"LateError";
    m_statement->m_script["late and bad"].m_params = 1;
    // A failed statement keeps every error of its run in the order posted: the executor closes
    // while the failure unwinds, before the failure itself is recorded.
    EXPECT_EQ((std::vector<std::string>{"rows 1", "errors LateError,ExecuteBatchParameters"}),
              Run({"late", "late and bad"}));
    EXPECT_EQ((std::vector<std::string>{"ERROR LateError"}), m_listener.m_records);
}

TEST_F(ExecuteBatchTest, NativeSqlIsRunWhenAskedAndItsFailureEndsTheBatch)
{
    m_driver->SetProperty(DSI_DRIVER_USE_NATIVE_SQL, AttributeData::MakeNewInt32AttributeData(1).Detach());
    EXPECT_EQ((std::vector<std::string>{"rows 1"}), Run({"insert a"}));
    EXPECT_EQ((std::vector<std::string>{"native insert a"}), m_statement->m_prepared);

    // A failure outside a statement's own run passes to the caller, and the statement's
    // listener is back in place.
    std::vector<talvo_wstring> statements{talvo_wstring("insert b"), talvo_wstring("broken")};
    EXPECT_THROW(m_statement->ExecuteBatch(statements), DSIException);
    EXPECT_EQ(&m_listener, m_statement->GetWarningListener());
    EXPECT_EQ((std::vector<std::string>{"rows 1"}), Run({"insert c"}));
}

TEST_F(ExecuteBatchTest, ReadingOutOfTurnIsRefused)
{
    m_statement->m_script["bad"].m_params = 1;
    std::vector<talvo_wstring> statements{talvo_wstring("bad")};
    AutoPtr<IBatchResult> result = m_statement->ExecuteBatch(statements);
    talvo_uint64 count = 0;
    EXPECT_THROW(result->GetCurrentRowCount(count), std::runtime_error);
    EXPECT_THROW(result->GetCurrentErrors(), std::runtime_error);
    ASSERT_EQ(IBatchResult::BATCH_ERRORS, result->MoveNext());
    EXPECT_THROW(result->GetCurrentRowCount(count), std::runtime_error);
    EXPECT_EQ(IBatchResult::BATCH_NO_MORE, result->MoveNext());
    EXPECT_EQ(IBatchResult::BATCH_NO_MORE, result->MoveNext());
}

TEST_F(ExecuteBatchTest, WithoutARegisteredListenerNothingRuns)
{
    m_statement->RegisterWarningListener(nullptr);
    std::vector<talvo_wstring> statements{talvo_wstring("insert a")};
    EXPECT_THROW(m_statement->ExecuteBatch(statements), std::runtime_error);
    EXPECT_TRUE(m_statement->m_prepared.empty());
    EXPECT_EQ(nullptr, m_statement->GetWarningListener());
}
}

TEST_F(ExecuteBatchTest, LogLinesFollowTheLogLevel)
{
    m_statement->m_script["native insert a"].m_results = {3};
    m_statement->m_script["native bad"].m_params = 1;
    m_driver->SetProperty(DSI_DRIVER_USE_NATIVE_SQL, AttributeData::MakeNewInt32AttributeData(1).Detach());
    TalvoTest::RecordingLogger& log = m_connection->m_log;

    Run({"insert a"});
    EXPECT_EQ((std::vector<std::string>{"INFO Talvo::DSI::IStatement::ExecuteBatch: Executing query: native insert a"}),
              log.GetRecords());

    log.ClearRecords();
    log.SetLogLevel(LOG_DEBUG);
    Run({"insert a", "bad"});
    EXPECT_EQ((std::vector<std::string>{
                  "DEBUG Talvo::DSI::IStatement::ExecuteBatch: Query before IConnection::ToNativeSql: insert a",
                  "INFO Talvo::DSI::IStatement::ExecuteBatch: Executing query: native insert a",
                  "DEBUG Talvo::DSI::IStatement::ExecuteBatch: Result for statement 0 is KNOWN_ROWCOUNT(3)",
                  "DEBUG Talvo::DSI::IStatement::ExecuteBatch: Query before IConnection::ToNativeSql: bad",
                  "INFO Talvo::DSI::IStatement::ExecuteBatch: Executing query: native bad",
                  "DEBUG Talvo::DSI::IStatement::ExecuteBatch: Result for statement 1 is ERRORS(0)",
              }),
              log.GetRecords());

    // The query line is written only at query log level 4.
    log.ClearRecords();
    log.SetLogLevel(LOG_INFO);
    m_driver->SetProperty(DSI_DRIVER_QUERY_LOG_LEVEL, AttributeData::MakeNewInt32AttributeData(3).Detach());
    Run({"insert a"});
    EXPECT_TRUE(log.GetRecords().empty());
}
