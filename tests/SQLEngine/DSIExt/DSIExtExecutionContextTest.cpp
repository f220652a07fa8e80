#include "EngineTestSupport.h"
#include "common/ParameterStandIns.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/IParameterSet.h"
#include "DSI/Core/IParameterSetIter.h"
#include "DSI/Core/IParameterSetStatusSet.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/ETree/ETResults.h"
#include "SQLEngine/Pipeline/DSIExtExecutionContext.h"
#include "SQLEngine/Pipeline/DSIExtQueryExecutor.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <new>
#include <stdexcept>

using namespace Talvo;
using namespace Talvo::SQLEngine;

namespace
{
    // n parameter sets over one fixed list of sources, as the ODBC layer moves the same sources
    // from set to set; statuses are 1-based and, as the ODBC layer's, success leaves an error or
    // a success with information in place.
    class ParameterSets : public DSI::IParameterSetIter, public DSI::IParameterSet, public DSI::IParameterSetStatusSet
    {
    public:
        // One entry more than there are sets, so that a 1-based set number indexes the vector
        // directly; entry 0 belongs to no set.
        ParameterSets(size_t in_count, std::vector<DSI::IParameterSource*> in_sources)
            : m_statuses(in_count + 1, DSI::DSI_PARAMSET_UNUSED), m_count(in_count), m_sources(std::move(in_sources))
        {
        }

        // The position starts at 0, before the first set, and is advanced before the test: with 3
        // sets the calls give true at 1, 2 and 3, then false at 4. With no sets the first call is
        // already false.
        bool Next() override { return ++m_current <= m_count; }
        // The iterator is its own current set, so the pointer handed out is the same for every
        // position and lives as long as this object.
        DSI::IParameterSet* GetParameterSet() override { return this; }
        talvo_uint64 GetParameterSetIndex() override { return m_current; }
        talvo_uint64 GetParameterSetCount() override { return m_count; }
        bool IsEmpty() override { return 0 == m_count; }
        // Replaces whatever the caller's vector held, so sources do not pile up from one set to
        // the next.
        void GetParamSources(std::vector<DSI::IParameterSource*>& io_sources) override { io_sources = m_sources; }
        talvo_uint16 GetTotalNumParams() override { return static_cast<talvo_uint16>(m_sources.size()); }
        DSI::DSIParamSetStatus GetStatus(talvo_uint64 in_index) override { return m_statuses.at(in_index); }
        void SetStatus(talvo_uint64 in_index, DSI::DSIParamSetStatus in_status) override
        {
            // at() makes a set number beyond the count throw std::out_of_range instead of writing
            // past the end.
            DSI::DSIParamSetStatus& status = m_statuses.at(in_index);
            // Only a success is ever held back. UNUSED followed by SUCCESS becomes SUCCESS, ERROR
            // followed by SUCCESS stays ERROR, and a status other than SUCCESS overwrites whatever
            // is there.
            if ((DSI::DSI_PARAMSET_SUCCESS != in_status) ||
                ((DSI::DSI_PARAMSET_ERROR != status) && (DSI::DSI_PARAMSET_SUCCESS_WITH_INFO != status)))
            {
                status = in_status;
            }
        }
        talvo_uint64 GetStatusSetCount() override { return m_count; }

        // Public so that a test can compare all statuses at once; it has to skip entry 0.
        std::vector<DSI::DSIParamSetStatus> m_statuses;

    private:
        size_t m_count;
        size_t m_current = 0;
        std::vector<DSI::IParameterSource*> m_sources;
    };

    // A factory whose execution records the sets it runs; set m_failingSet fails, and after set
    // m_cancelAfter the statement is canceled.
    class RecordingFactory : public ETResultFactory
    {
    public:
        explicit RecordingFactory(DSIExtExecutorContext& in_context) : ETResultFactory(in_context, false, false) {}

        class RecordingExecution : public Execution
        {
        public:
            // The base takes the factory too, but the records go through m_owner. They are kept in
            // the factory, so they can still be read when the execution is gone; the factory must
            // outlive the execution.
            RecordingExecution(RecordingFactory& in_factory, size_t in_count) : Execution(in_factory, in_count), m_owner(in_factory) {}

            void ExecuteCurrentParameterSet(size_t in_set, const std::vector<DSI::IParameterSource*>&,
                                            const std::vector<DSI::IParameterSource*>&, const PushedParamSet* in_pushed) override
            {
                // The record is the set number followed by the number of each pushed parameter:
                // "2" without pushed data, "1 pushed 3" when parameter 3 was pushed for set 1.
                std::string record = std::to_string(in_set);
                if (nullptr != in_pushed)
                {
                    for (const auto& entry : *in_pushed)
                    {
                        record += " pushed " + std::to_string(entry.first);
                    }
                }
                // Recorded before the cancel and the failure below, so a failing set counts as
                // run: with set 2 failing and the walk stopping, the runs are "1" and "2".
                m_owner.m_runs.push_back(record);
                // Canceling only raises a flag and the current set still finishes normally. It is
                // the walk that has to notice the flag before it starts the next set.
                if (in_set == m_owner.m_cancelAfter)
                {
                    m_owner.m_executorContext.SetIsCanceled(true);
                }
                if (in_set == m_owner.m_failingSet)
                {
                    // With m_failsACheck set the assertion fails first and the throw below is not
                    // reached; otherwise the check holds and the engine error is thrown.
                    TALVO_ASSERT_MSG(!m_owner.m_failsACheck, "a check of the engine");
                    TALVO_THROW(SESqlEngineException(Support::DIAG_GENERAL_ERROR, Support::talvo_wstring(L"SetFailed"),
                                                     Support::NO_ROW_NUMBER, Support::NO_COLUMN_NUMBER));
                }
            }

        private:
            RecordingFactory& m_owner;
        };

        Support::talvo_wstring GetETreeLog() override { return Support::talvo_wstring(); }
        Support::AutoPtr<Execution> Execute(size_t in_count, bool in_bindingsChanged, DSIExtExecutionContext&) override
        {
            // One entry for each call, holding the number of sets announced, so {3} means one call
            // for three sets and not three calls.
            m_executes.push_back(in_count);
            m_bindingsChanged = in_bindingsChanged;
            return Support::AutoPtr<Execution>(new RecordingExecution(*this, in_count));
        }
        Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<Execution>, DSI::IParameterSetStatusSet&) override
        {
            // Counted to show that results are asked for once for the whole walk, not once for
            // each set.
            ++m_getResults;
            return Support::AutoPtr<DSI::IResults>(new ETResults());
        }

        std::vector<std::string> m_runs;
        std::vector<size_t> m_executes;
        bool m_bindingsChanged = false;
        int m_getResults = 0;
        // Sets are numbered from 1, so 0 matches none and nothing fails.
        size_t m_failingSet = 0;
        // The failing set fails an internal check rather than with an engine error.
        bool m_failsACheck = false;
        // As with the failing set, 0 stands for never.
        size_t m_cancelAfter = 0;
    };

    // The declaration order of the members matters: the engine takes the address of the statement,
    // the executor takes the engine's context and the log, the executor context takes the
    // executor, and the factory takes the executor context. Members are built in that order
    // whatever the initializer list says, so moving one can hand out a reference to something not
    // yet built.
    struct ExecutionFixture
    {
        // The comma operator installs the engine types before the AEStatements is constructed,
        // inside the first argument, because no statement of the constructor body could run that
        // early.
        ExecutionFixture()
            : m_executor((TalvoTest::InstallEngineTypes(), Support::AutoPtr<AEStatements>(new AEStatements())),
                         m_engine.GetContext(), &m_log),
              m_executorContext(m_engine.GetContext(), &m_executor),
              m_factory(m_executorContext)
        {
        }

        // Works on the connection that belongs to m_statement. The test calls it before Start, so
        // the property is in place by the time the context exists.
        void StopOnError()
        {
            m_statement.m_engineConnection.Set(DSI::DSI_CONN_STOP_ON_ERROR, Support::AttributeData::MakeNewUInt32AttributeData(4));
        }

        // Runs n sets over the sources, before-execute mode unless in_duringExecute.
        std::unique_ptr<DSIExtExecutionContext> Start(size_t in_count, std::vector<DSI::IParameterSource*> in_sources = {},
                                                      bool in_duringExecute = false)
        {
            // The context gets plain pointers to these three objects and the fixture keeps them. A
            // second Start replaces them, so a context from an earlier Start must not be used
            // afterwards.
            m_input.reset(new ParameterSets(in_count, in_sources));
            m_output.reset(new ParameterSets(in_count, {}));
            m_cache.reset(new DSIExtParameterCacheManager::ParameterCacheReference(m_cacheManager));
            // m_input is passed twice, as the iterator over the sets and as the status set, which
            // is why the tests read the statuses from m_input. A null cache reference is what
            // selects the during-execute mode.
            return std::unique_ptr<DSIExtExecutionContext>(
                new DSIExtExecutionContext(m_executorContext, m_input.get(), m_output.get(),
                                           in_duringExecute ? nullptr : m_cache.get(), m_input.get(), &m_factory,
                                           &m_statement.m_listener));
        }

        TalvoTest::EngineTestStatement m_statement;
        TalvoTest::MemoryEngine m_engine{&m_statement};
        TalvoTest::RecordingLogger m_log;
        // Its log is where a failed set is written.
        DSIExtQueryExecutor m_executor;
        DSIExtExecutorContext m_executorContext;
        RecordingFactory m_factory;
        DSIExtParameterCacheManager m_cacheManager;
        // Declared after m_cacheManager, so the reference is destroyed before the manager it was
        // made from.
        std::unique_ptr<DSIExtParameterCacheManager::ParameterCacheReference> m_cache;
        std::unique_ptr<ParameterSets> m_input;
        std::unique_ptr<ParameterSets> m_output;
    };

    // A source whose value the application pushes at execution.
    class PushedSource : public TalvoTest::ParameterStandIn
    {
    public:
        // The number is set in the body because it is a member of the base, which an initializer
        // list cannot name. It is the number GetNextNeededParams is expected to report.
        explicit PushedSource(talvo_uint16 in_number) : ParameterStandIn(SQL_VARCHAR, "") { m_number = in_number; }
        bool IsPushedValue() override { return true; }
    };

    constexpr DSI::DSIParamSetStatus OK = DSI::DSI_PARAMSET_SUCCESS;
    constexpr DSI::DSIParamSetStatus ERR = DSI::DSI_PARAMSET_ERROR;
    constexpr DSI::DSIParamSetStatus UNUSED = DSI::DSI_PARAMSET_UNUSED;
}

// Each row walks three sets in before-execute mode with one failure or one cancel. A failure
// without stop-on-error marks its own set and the walk goes on; with it, the later sets stay
// UNUSED.
TEST(DSIExtExecutionContextTest, TheWalkOverParameterSetsByErrorsStopsAndCancels)
{
    struct Case
    {
        const char* name;
        bool stopOnError;
        // 0 for a row in which no set fails.
        size_t failingSet;
        size_t cancelAfter;
        // The sets that were started, the failing one included.
        std::vector<std::string> runs;
        std::vector<DSI::DSIParamSetStatus> statuses; // sets 1 to 3
        // The errors are thrown with NO_ROW_NUMBER, yet r2 is expected for set 2: the number of
        // the failed set is posted as the row.
        std::vector<std::string> diagnostics;
        // Has a default, so only the row that needs it spells it out.
        bool failsACheck = false;
    };
    // In the canceled row set 1 raises the flag and still succeeds. Set 2 is marked as an error
    // without being run, hence runs of just "1", and set 3 is left UNUSED.
    const Case cases[] = {
        {"all succeed", false, 0, 0, {"1", "2", "3"}, {OK, OK, OK}, {}},
        {"set 2 fails, going on", false, 2, 0, {"1", "2", "3"}, {OK, ERR, OK}, {"W HY000 SetFailed r2 c-1"}},
        {"set 2 fails, stopping", true, 2, 0, {"1", "2"}, {OK, ERR, UNUSED}, {"W HY000 SetFailed r2 c-1"}},
        {"set 1 fails, stopping", true, 1, 0, {"1"}, {ERR, UNUSED, UNUSED}, {"W HY000 SetFailed r1 c-1"}},
        {"set 3 fails, going on", false, 3, 0, {"1", "2", "3"}, {OK, OK, ERR}, {"W HY000 SetFailed r3 c-1"}},
        {"canceled before set 2", false, 0, 1, {"1"}, {OK, ERR, UNUSED}, {"W HY008 OperationCanceled r2 c-1"}},
        // A failed check is the engine's internal error, not the check's bare text.
        {"set 2 fails a check, going on", false, 2, 0, {"1", "2", "3"}, {OK, ERR, OK}, {"W HY000 InternalError r2 c-1"},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Runs, diagnostics and the cancel flag pile up in the fixture, so each row needs a new
        // one.
        ExecutionFixture fixture;
        if (c.stopOnError)
        {
            fixture.StopOnError();
        }
        fixture.m_factory.m_failingSet = c.failingSet;
        fixture.m_factory.m_failsACheck = c.failsACheck;
        fixture.m_factory.m_cancelAfter = c.cancelAfter;
        std::unique_ptr<DSIExtExecutionContext> execution = fixture.Start(3);
        // Checked before the context's Execute is called: the factory is asked for its execution
        // while the context is being built.
        EXPECT_EQ((std::vector<size_t>{3}), fixture.m_factory.m_executes);
        // A failed or canceled set does not make the call throw. The results still come back and
        // the failure shows only in statuses and diagnostics.
        Support::AutoPtr<ETResults> results = execution->Execute();
        EXPECT_FALSE(results.IsNull());
        EXPECT_EQ(1, fixture.m_factory.m_getResults);
        EXPECT_EQ(c.runs, fixture.m_factory.m_runs);
        // Skips entry 0, which stands for no set.
        EXPECT_EQ(c.statuses, std::vector<DSI::DSIParamSetStatus>(fixture.m_input->m_statuses.begin() + 1,
                                                                   fixture.m_input->m_statuses.end()));
        EXPECT_EQ(c.diagnostics, fixture.m_statement.m_listener.m_records);
        // A set that failed inside its run is written to the statement's log too.
        const std::vector<std::string>& logged = fixture.m_log.GetRecords();
        // The count covers records that begin with this text. The canceled row has failingSet 0
        // and expects none, although its set 2 ends as an error: that set never got as far as its
        // run.
        EXPECT_EQ((0 == c.failingSet) ? 0 : 1,
                  std::count_if(logged.begin(), logged.end(), [](const std::string& in_record) {
                      return 0 == in_record.find("ERROR Talvo::SQLEngine::DSIExtExecutionContext::"
                                                 "ExecuteCurrentParameterSet[Outer]: ");
                  }));
    }
}

// With nothing to walk, the factory is asked for neither an execution nor results, yet the caller
// still gets a result that is not null.
TEST(DSIExtExecutionContextTest, NoParameterSetsRunsNothing)
{
    ExecutionFixture fixture;
    std::unique_ptr<DSIExtExecutionContext> execution = fixture.Start(0);
    EXPECT_FALSE(execution->Execute().IsNull());
    EXPECT_TRUE(fixture.m_factory.m_executes.empty());
    EXPECT_EQ(0, fixture.m_factory.m_getResults);
}

// A null result from Execute means that the current set still needs data. The test takes two sets
// through that exchange: ask what is needed, supply it, execute again.
TEST(DSIExtExecutionContextTest, ASetWithPushedValuesWaitsForThemInTheDuringExecuteMode)
{
    ExecutionFixture fixture;
    TalvoTest::ParameterStandIn plain(SQL_INTEGER, "1234");
    PushedSource pushedFirst(3);
    PushedSource pushedSecond(2);
    std::unique_ptr<DSIExtExecutionContext> execution = fixture.Start(2, {&plain, &pushedFirst, &pushedSecond}, true);

    EXPECT_TRUE(execution->Execute().IsNull());
    std::vector<talvo_uint16> needed;
    // The return value is the number of the set that waits, here set 1.
    EXPECT_EQ(1u, execution->GetNextNeededParams(needed));
    // The numbers come in the order of the sources, 3 before 2, and are not sorted. The plain
    // source is not listed because it is not a pushed value.
    EXPECT_EQ((std::vector<talvo_uint16>{3, 2}), needed);
    EXPECT_TRUE(fixture.m_factory.m_runs.empty());

    // Parameter 2 takes its default; 3 was pushed.
    execution->NotifyNeedDataParamIsDefault(2);
    // The list is replaced and not appended to: after the default for 2 only 3 is left.
    execution->GetNextNeededParams(needed);
    EXPECT_EQ((std::vector<talvo_uint16>{3}), needed);
    PushedParamSet pushed;
    pushed[3].push_back(PushedParamData());
    execution->SetPushedParamDataForCurrentParamSet(&pushed);
    // Set 1 now has all it needs and runs, then the walk halts at set 2, so the result is null
    // again.
    EXPECT_TRUE(execution->Execute().IsNull());
    EXPECT_EQ(2u, execution->GetNextNeededParams(needed));
    // The default given for parameter 2 held for set 1 only; set 2 asks for both again.
    EXPECT_EQ((std::vector<talvo_uint16>{3, 2}), needed);
    // No new data is handed over for set 2, yet it is expected to run with "pushed 3": the data
    // given for set 1 is still in effect.
    EXPECT_FALSE(execution->Execute().IsNull());
    EXPECT_EQ((std::vector<std::string>{"1 pushed 3", "2 pushed 3"}), fixture.m_factory.m_runs);
}

TEST(DSIExtExecutionContextTest, DiagnosticsAndListenersFollowTheirRules)
{
    ExecutionFixture fixture;
    std::unique_ptr<DSIExtExecutionContext> execution = fixture.Start(3);
    const SESqlEngineException warning(Support::DIAG_GENERAL_WARNING, Support::talvo_wstring(L"Note"),
                                       Support::NO_ROW_NUMBER, Support::NO_COLUMN_NUMBER);
    // Nothing has run yet: no set may be posted for.
    EXPECT_THROW(execution->PostWarning(1, warning), SEInvalidArgumentException);
    EXPECT_THROW(execution->PostError(1, warning), SEInvalidArgumentException);

    struct NullListener : IExecutionContext::Listener
    {
        void OnParameterSetStarted(talvo_uint64) override {}
        Result OnParameterSetFinished(talvo_uint64) override { return OK; }
        void OnParameterSetFailed(talvo_uint64) override {}
    } first, second;
    // The context takes one listener at a time. A second one is refused, and so is removing one
    // that is not registered; neither attempt disturbs the first.
    execution->RegisterListener(&first);
    EXPECT_THROW(execution->RegisterListener(&second), SEInvalidOperationException);
    EXPECT_THROW(execution->UnregisterListener(&second), SEInvalidOperationException);
    execution->UnregisterListener(&first);
    // Accepted now, since removing the first listener freed the place.
    execution->RegisterListener(&second);
}

// A call that fetches or executes passes a failed internal check on as the engine's internal
// error, its reason the check's text, and leaves the engine's own errors and an allocation
// failure as they are.
TEST(DSIExtExecutionContextTest, ATimedCallPassesAFailedCheckOnAsTheEnginesInternalError)
{
    ExecutionFixture fixture;
    // Mirrors how a caller uses TimedCall: the object is created outside the try block so that it
    // still exists in the handler, and Rethrow is called there, while the caught exception is the
    // current one.
    auto timed = [&](const std::function<void()>& in_work) {
        const DSIExtExecutorContext::TimedCall call(fixture.m_executorContext);
        try
        {
            in_work();
        }
        catch (...)
        {
            call.Rethrow();
        }
    };
    const std::string failed = TalvoTest::ErrorOf([&] { timed([] { TALVO_ASSERT_MSG(false, "a check of the engine"); }); });
    // Only the start is compared, since the text goes on with the place of the failed check.
    EXPECT_EQ(0u, failed.find("HY000|4|InternalError|Assertion Failed at ")) << failed;
    EXPECT_NE(std::string::npos, failed.find("a check of the engine")) << failed;
    // Compared in full: an engine error must come through with nothing added.
    EXPECT_EQ("HY000|4|SetFailed", TalvoTest::ErrorOf([&] {
                  timed([] {
                      TALVO_THROW(SESqlEngineException(Support::DIAG_GENERAL_ERROR, Support::talvo_wstring(L"SetFailed"),
                                                       Support::NO_ROW_NUMBER, Support::NO_COLUMN_NUMBER));
                  });
              }));
    // The type must survive, so that a caller can still catch an allocation failure as such.
    EXPECT_THROW(timed([] { throw std::bad_alloc(); }), std::bad_alloc);
}
