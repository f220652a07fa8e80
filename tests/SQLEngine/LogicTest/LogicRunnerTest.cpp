// The runner's judgement of what the engine answered, its report, and records run through the
// engine: the refusal of what the engine does not support, other errors, and the time limit
// through CancelExecute.

#include "SQLEngine/LogicTest/LogicEngineSession.h"
#include "SQLEngine/LogicTest/LogicRunner.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/IResults.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace LogicRunnerTestScope
{
using namespace LogicTest;
using Kind = EngineAnswer::Kind;
using Talvo::Support::AutoPtr;

namespace
{
    // The SQL and the line are placeholders for tests that call Judge directly, which reads
    // neither. Tests that run a record through a session put their own SQL in its place.
    Record MakeRecord(RecordKind in_kind, const std::string& in_types = "", std::vector<std::string> in_expected = {})
    {
        Record record;
        record.kind = in_kind;
        record.line = 1;
        record.sql = "SELECT 1";
        record.types = in_types;
        record.expected = std::move(in_expected);
        return record;
    }

    // The error text is set for every kind, so a test can follow it into the report. Judge copies
    // it for refused, timed-out and failed answers and ignores it for a succeeded one.
    EngineAnswer Answer(Kind in_kind, std::vector<std::string> in_values = {}, size_t in_columns = 0)
    {
        EngineAnswer answer;
        answer.kind = in_kind;
        answer.error = "the error";
        answer.values = std::move(in_values);
        answer.columns = in_columns;
        return answer;
    }

    // Crosses the four answer kinds with the three record kinds, and adds two more succeeded
    // queries: one with a wrong value and one with a wrong column count.
    TEST(LogicRunnerJudgeTest, EngineAnswerAndRecordKindGiveTheOutcome)
    {
        struct Case
        {
            const char* name;
            RecordKind kind;
            EngineAnswer answer;
            Outcome outcome;
        };
        const Case cases[] = {
            {"ok succeeds", RecordKind::STATEMENT_OK, Answer(Kind::SUCCEEDED), Outcome::PASSED},
            {"ok fails", RecordKind::STATEMENT_OK, Answer(Kind::FAILED), Outcome::FAILED},
            {"ok not supported", RecordKind::STATEMENT_OK, Answer(Kind::NOT_SUPPORTED), Outcome::REFUSED},
            {"ok timed out", RecordKind::STATEMENT_OK, Answer(Kind::TIMED_OUT), Outcome::FAILED},
            {"error fails", RecordKind::STATEMENT_ERROR, Answer(Kind::FAILED), Outcome::PASSED},
            {"error succeeds", RecordKind::STATEMENT_ERROR, Answer(Kind::SUCCEEDED), Outcome::FAILED},
            {"error not supported", RecordKind::STATEMENT_ERROR, Answer(Kind::NOT_SUPPORTED), Outcome::REFUSED},
            {"error timed out", RecordKind::STATEMENT_ERROR, Answer(Kind::TIMED_OUT), Outcome::FAILED},
            {"query matches", RecordKind::QUERY, Answer(Kind::SUCCEEDED, {"1"}, 1), Outcome::PASSED},
            {"query differs", RecordKind::QUERY, Answer(Kind::SUCCEEDED, {"2"}, 1), Outcome::FAILED},
            {"query columns differ", RecordKind::QUERY, Answer(Kind::SUCCEEDED, {"1", "x"}, 2), Outcome::FAILED},
            {"query fails", RecordKind::QUERY, Answer(Kind::FAILED), Outcome::FAILED},
            {"query not supported", RecordKind::QUERY, Answer(Kind::NOT_SUPPORTED), Outcome::REFUSED},
            {"query timed out", RecordKind::QUERY, Answer(Kind::TIMED_OUT), Outcome::FAILED},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // A new book for each case, so that no label state passes from one case to the next.
            LabelBook labels;
            // Each case gets the same types and expected value; Judge reads them only for a query
            // that succeeded. Outcomes are compared by name so that a failing case prints a word
            // and not an enum's number.
            EXPECT_EQ(OutcomeName(c.outcome), std::string(OutcomeName(Judge(MakeRecord(c.kind, "I", {"1"}), c.answer, labels).outcome)));
        }
    }

    // The answer holds the rows (2, b) and (1, a), the record expects (1, a) first. Unsorted, the
    // first value already differs. With ROWSORT whole rows are reordered, giving 1, a, 2, b, which
    // matches. JudgeQuery sorts the answer's values, so the expected list here is written in
    // sorted order.
    TEST(LogicRunnerJudgeTest, QueriesSortBeforeComparing)
    {
        LabelBook labels;
        Record record = MakeRecord(RecordKind::QUERY, "IT", {"1", "a", "2", "b"});
        const EngineAnswer answer = Answer(Kind::SUCCEEDED, {"2", "b", "1", "a"}, 2);
        EXPECT_EQ(Outcome::FAILED, Judge(record, answer, labels).outcome);
        record.sortMode = SortMode::ROWSORT;
        EXPECT_EQ(Outcome::PASSED, Judge(record, answer, labels).outcome);
    }

    // The first record states its expectation as a hash over two values, the last one as plain
    // values. They can still be checked against each other because the label book holds HashForm
    // of the actual values, whichever way the record wrote its expectation.
    TEST(LogicRunnerJudgeTest, RecordsSharingALabelGiveTheSameValues)
    {
        LabelBook labels;
        Record first = MakeRecord(RecordKind::QUERY, "I", {"1", "2"});
        first.label = "both";
        first.hashThreshold = 1;
        first.expectsHash = true;
        first.hashedCount = 2;
        first.hash = "6ddb4095eb719e2a9f0a3f95677d24e0";
        // This pass is what stores the form under the label; the judgements below are measured
        // against it.
        EXPECT_EQ(Outcome::PASSED, Judge(first, Answer(Kind::SUCCEEDED, {"1", "2"}, 1), labels).outcome);
        // Same hash, by its own expected section.
        EXPECT_EQ(Outcome::PASSED, Judge(first, Answer(Kind::SUCCEEDED, {"1", "2"}, 1), labels).outcome);
        // A record whose own expectation holds but whose values differ from the label's.
        Record other = MakeRecord(RecordKind::QUERY, "I", {"1", "3"});
        other.label = "both";
        // The values equal the record's own expected section, so the comparison passes and the
        // failure can come only from the label step.
        const Judgement judgement = Judge(other, Answer(Kind::SUCCEEDED, {"1", "3"}, 1), labels);
        EXPECT_EQ(Outcome::FAILED, judgement.outcome);
        ASSERT_FALSE(judgement.detail.empty());
        // The message must name the label, which tells this failure apart from an ordinary
        // difference of values.
        EXPECT_NE(std::string::npos, judgement.detail[0].find("label both"));
    }

    /// Answers each record from a list, in order.
    class ScriptedEngine : public IRecordEngine
    {
    public:
        // Takes one answer for each record expected to reach the engine, not one for each record
        // in the script.
        explicit ScriptedEngine(std::vector<EngineAnswer> in_answers) : m_answers(std::move(in_answers)) {}
        EngineAnswer Run(const Record& in_record) override
        {
            m_sql.push_back(in_record.sql);
            // The list of recorded SQL doubles as the cursor: after the first push its size is 1,
            // which selects answer 0. A record beyond the prepared answers makes at() throw
            // instead of reading past the end.
            return m_answers.at(m_sql.size() - 1);
        }
        std::vector<std::string> m_sql;

    private:
        std::vector<EngineAnswer> m_answers;
    };

    // Runs six records that cover the four outcomes and compares the whole report as text, so any
    // change to its wording, spacing or order shows up here.
    TEST(LogicRunnerReportTest, OneLinePerRecordThenTheCountsAndTotals)
    {
        // The line numbers in the expected report count the lines of this text. The skipped record
        // is reported at 9, where its "statement ok" stands, and not at 8, where skipif stands.
        // Adding or removing a line moves every number after it.
        const std::string script =
            "statement ok\nCREATE TABLE t (a INTEGER)\n  -- more\n\n"
            "statement error\nDROP TABLE t\n\n"
            "skipif engine\nstatement ok\nSELECT 0\n\n"
            "query I nosort\nSELECT a FROM t\n----\n1\n2\n3\n4\n5\n6\n7\n\n"
            "query I nosort\nSELECT b\n\n"
            "query T nosort\nSELECT c\n----\nx\n";
        // Four answers serve six records, as the skipped and the malformed one use none. The third
        // answer has 9 in place of 5 at index 4, so the report says "value 5" and the window
        // starts at index 2 behind a "...". It ends with the list's last value, hence no "..."
        // after it.
        ScriptedEngine engine({Answer(Kind::SUCCEEDED), Answer(Kind::SUCCEEDED),
                               Answer(Kind::SUCCEEDED, {"1", "2", "3", "4", "9", "6", "7"}, 1), Answer(Kind::NOT_SUPPORTED)});
        std::ostringstream report;
        const Counts counts = RunScript("s.test", script, engine, report);
        // The totals repeat the script's counts, as there is just one script, but in another
        // order: refused and skipped first, passed and failed last.
        ReportTotals(counts, report);
        EXPECT_EQ("s.test:1: passed statement ok: CREATE TABLE t (a INTEGER)\n"
                  "s.test:5: failed statement error: DROP TABLE t\n"
                  "    the statement succeeded where an error was due\n"
                  "s.test:9: skipped statement ok: SELECT 0\n"
                  "s.test:12: failed query: SELECT a FROM t\n"
                  "    values differ at value 5\n"
                  "    expected: ... | 3 | 4 | 5 | 6 | 7\n"
                  "    actual:   ... | 3 | 4 | 9 | 6 | 7\n"
                  "s.test:23: failed query: SELECT b\n"
                  "    malformed at line 23: ---- missing\n"
                  "s.test:26: refused query: SELECT c\n"
                  "    the error\n"
                  "s.test: 1 passed, 3 failed, 1 refused, 1 skipped\n"
                  "1 refused, 1 skipped\n"
                  "1 passed, 3 failed\n",
                  report.str());
        // Skipped and malformed records never reach the engine.
        EXPECT_EQ((std::vector<std::string>{"CREATE TABLE t (a INTEGER)\n  -- more", "DROP TABLE t", "SELECT a FROM t", "SELECT c"}),
                  engine.m_sql);
    }

    // A record is refused only when its own statement is: a query that gives a wrong value after
    // a refused statement ok fails, as one before it does.
    TEST(LogicRunnerReportTest, AWrongValueAfterARefusedStatementFails)
    {
        // The refused INSERT stands between two wrong queries, and a correct query follows at the
        // end, so the outcomes show that a refusal changes neither the records before it nor those
        // after it.
        const std::string script = "query I nosort\nSELECT 1\n----\n1\n\n"
                                   "statement ok\nINSERT INTO t VALUES (-1)\n\n"
                                   "statement error\nDROP TABLE t\n\n"
                                   "query I nosort\nSELECT a FROM t\n----\n-1\n\n"
                                   "query I nosort\nSELECT 2\n----\n2\n";
        // The fourth answer is a success with one column and no rows, what a table would give
        // whose INSERT was refused. Its actual side is reported as "(nothing)", and the record
        // fails instead of being excused by the refusal.
        ScriptedEngine engine({Answer(Kind::SUCCEEDED, {"2"}, 1), Answer(Kind::NOT_SUPPORTED), Answer(Kind::SUCCEEDED),
                               Answer(Kind::SUCCEEDED, {}, 1), Answer(Kind::SUCCEEDED, {"2"}, 1)});
        std::ostringstream report;
        const Counts counts = RunScript("s.test", script, engine, report);
        // Only the part before the summary is compared. A record's line has a number straight
        // after "s.test:", while the summary has a space there, so the search stops at the
        // summary.
        EXPECT_EQ("s.test:1: failed query: SELECT 1\n"
                  "    values differ at value 1\n"
                  "    expected: 1\n"
                  "    actual:   2\n"
                  "s.test:6: refused statement ok: INSERT INTO t VALUES (-1)\n"
                  "    the error\n"
                  "s.test:9: failed statement error: DROP TABLE t\n"
                  "    the statement succeeded where an error was due\n"
                  "s.test:12: failed query: SELECT a FROM t\n"
                  "    values differ at value 1\n"
                  "    expected: -1\n"
                  "    actual:   (nothing)\n"
                  "s.test:17: passed query: SELECT 2\n",
                  report.str().substr(0, report.str().find("s.test: ")));
        EXPECT_EQ(1, counts.passed);
        EXPECT_EQ(3, counts.failed);
        EXPECT_EQ(1, counts.refused);
    }

    /// An executor whose Execute waits for CancelExecute, or fails at once.
    class WaitingExecutor : public Talvo::DSI::IQueryExecutor
    {
    public:
        // The counter belongs to the caller and must outlive the executor. The session destroys
        // the executor at the end of a record, and the tests read the count after that.
        explicit WaitingExecutor(std::atomic<int>& io_cancels) : m_cancels(io_cancels) {}
        void CancelExecute() override
        {
            // May run on the thread waiting in EngineSession::Run while Execute loops on the
            // worker, which is why both the count and the flag are atomic.
            ++m_cancels;
            m_canceled = true;
        }
        void ClearCancel() override {}
        void PopulateParameters(Talvo::DSI::IParameterManager*) override {}
        void PushParamData(talvo_uint64, Talvo::DSI::IParameterSource*) override {}
        void FinalizePushedParamData() override {}
        void Execute(Talvo::Support::IWarningListener*, Talvo::DSI::IParameterSetIter*, Talvo::DSI::IParameterSetIter*,
                     Talvo::DSI::IParameterSetStatusSet*) override
        {
            // Nothing but a cancel ends this loop. The flag is not cleared on entry, so a cancel
            // that arrived before Execute still counts and the loop is not entered at all.
            while (!m_canceled)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // RunOnce turns this into a FAILED answer, which Run then replaces with TIMED_OUT
            // because the limit had passed. The text "canceled" therefore does not reach the test.
            throw std::runtime_error("canceled");
        }
        Talvo::DSI::IResults* GetResults() override { return nullptr; }
        talvo_uint16 GetNumParams() override { return 0; }

    private:
        std::atomic<int>& m_cancels;
        std::atomic<bool> m_canceled{false};
    };

    /// An executor whose one result is a memory table of (K INTEGER, S VARCHAR) rows: (2, "b")
    /// and (1, NULL).
    class ResultExecutor : public WaitingExecutor, public Talvo::DSI::IResults
    {
    public:
        // Builds the table up front, so the rows are in place before the session asks for a
        // result. Columns are added in the order of the types, and each row's cells must follow
        // that order.
        ResultExecutor(std::atomic<int>& io_cancels, MemoryStore& in_store) : WaitingExecutor(io_cancels)
        {
            std::shared_ptr<MemoryTableData> data = std::make_shared<MemoryTableData>();
            for (talvo_int16 type : {SQL_INTEGER, SQL_VARCHAR})
            {
                data->columns.emplace_back(
                    Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(type),
                    AutoPtr<Talvo::DSI::DSIColumnMetadata>(new Talvo::DSI::DSIColumnMetadata()));
            }
            const talvo_int32 two = 2;
            const talvo_int32 one = 1;
            // An INTEGER cell holds the four raw bytes of the number in the machine's own byte
            // order, not its digits, while a VARCHAR cell holds its characters. The length 4 is
            // given explicitly because the bytes of 2 include zeros, which would end a C string
            // early.
            data->rows.push_back({MemoryCell{false, std::string(reinterpret_cast<const char*>(&two), 4)}, MemoryCell{false, "b"}});
            data->rows.push_back({MemoryCell{false, std::string(reinterpret_cast<const char*>(&one), 4)}, MemoryCell{}});
            m_table.reset(new MemoryTable(data, in_store));
        }
        // Replaces the inherited wait: it returns at once and leaves the set's status untouched,
        // so RunOnce goes straight on to the result.
        void Execute(Talvo::Support::IWarningListener*, Talvo::DSI::IParameterSetIter*, Talvo::DSI::IParameterSetIter*,
                     Talvo::DSI::IParameterSetStatusSet*) override
        {
        }
        // The executor is its own result list, so the pointers handed out here stay valid for as
        // long as the session holds the executor.
        Talvo::DSI::IResults* GetResults() override { return this; }
        Talvo::DSI::IResult* GetCurrentResult() override { return m_table.get(); }
        talvo_uint16 GetResultsCount() override { return 1; }
        bool Next() override { return false; }
        void Reset() override {}

    private:
        std::unique_ptr<MemoryTable> m_table;
    };

    /// Reports its one parameter set's error as the engine's executor does: posted as a
    /// diagnostic, the set marked failed, nothing thrown.
    class SetErrorExecutor : public WaitingExecutor
    {
    public:
        using WaitingExecutor::WaitingExecutor;
        // RunOnce needs both steps to see the error: the listener keeps a copy of what was posted,
        // and the status tells it to throw that copy once Execute has returned. The state of the
        // posted error then makes the answer NOT_SUPPORTED.
        void Execute(Talvo::Support::IWarningListener* in_listener, Talvo::DSI::IParameterSetIter*,
                     Talvo::DSI::IParameterSetIter*, Talvo::DSI::IParameterSetStatusSet* io_status) override
        {
            in_listener->PostWarning(Talvo::SQLEngine::SESqlErrorException(
                                         Talvo::SQLEngine::SESqlError(Talvo::SQLEngine::SE_ERR_OPT_FEAT_NOT_IMPL), {L"EXCEPT"}),
                                     Talvo::Support::DIAG_OPTL_FEAT_NOT_IMPLD);
            io_status->SetStatus(0, Talvo::DSI::DSI_PARAMSET_ERROR);
        }
    };

    /// The memory engine with an executor hook of the test's choosing.
    class HookedEngine : public MemoryDataEngine
    {
    public:
        // The store and the counter are held by reference and belong to the session, which
        // outlives the engine made for a record.
        HookedEngine(MemoryStatement& in_statement, MemoryStore& in_store, int in_mode, std::atomic<int>& io_cancels)
            : MemoryDataEngine(&in_statement, in_store), m_store(in_store), m_mode(in_mode), m_cancels(io_cancels)
        {
        }

        // The mode picks the path: 0 the engine's own executor, 1 and 2 an exception before any
        // executor exists, 3 an executor that waits for a cancel, 5 an error reported through the
        // parameter set, and any other value, 4 in these tests, the executor with a fixed result.
        // Only mode 0 uses the statements; the other modes drop them, so the SQL merely has to get
        // as far as this call.
        AutoPtr<Talvo::DSI::IQueryExecutor> CreateQueryExecutor(AutoPtr<Talvo::SQLEngine::AEStatements> in_statements) override
        {
            switch (m_mode)
            {
                case 0:
                    return MemoryDataEngine::CreateQueryExecutor(std::move(in_statements));
                case 1:
                    // Leaves by exception, so control does not run on into the next case.
                    Talvo::SQLEngine::SEThrowNotSupported("MERGE");
                case 2:
                    // The dispatch's own refusal of a node it does not know.
                    SE_THROW_INVALID_OPR("DefaultVisit");
                case 3:
                    return AutoPtr<Talvo::DSI::IQueryExecutor>(new WaitingExecutor(m_cancels));
                case 5:
                    return AutoPtr<Talvo::DSI::IQueryExecutor>(new SetErrorExecutor(m_cancels));
                default:
                    return AutoPtr<Talvo::DSI::IQueryExecutor>(new ResultExecutor(m_cancels, m_store));
            }
        }

    private:
        MemoryStore& m_store;
        int m_mode;
        std::atomic<int>& m_cancels;
    };

    class HookedSession : public EngineSession
    {
    public:
        HookedSession(std::chrono::milliseconds in_limit, int in_mode) : EngineSession(in_limit), m_mode(in_mode) {}
        // Kept in the session and not in the executor, so that it can still be read when the
        // record's objects are gone.
        std::atomic<int> m_cancels{0};

    protected:
        // Called by RunOnce for each record, on the worker thread. The engine is new each time but
        // shares the session's store and counter.
        std::unique_ptr<MemoryDataEngine> MakeEngine(MemoryStatement& in_statement) override
        {
            return std::unique_ptr<MemoryDataEngine>(new HookedEngine(in_statement, GetStore(), m_mode, m_cancels));
        }

    private:
        int m_mode;
    };

    class LogicRunnerEngineTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TalvoTest::InstallEngineTypes();
            // The factory is one per process while SetUp runs before each test, so it is set only
            // if no earlier test or setup has done so.
            if (!Talvo::Support::SqlDataFactorySingleton::HasInstance())
            {
                Talvo::Support::SqlDataFactorySingleton::SetInstance(new Talvo::Support::SqlDataFactory());
            }
        }
    };

    // Follows errors from several places to the session's answer: thrown while the executor is
    // created, posted by a parameter set, or caused by the time limit. Each must arrive with the
    // right kind and with the text DescribeError or Run gives it.
    TEST_F(LogicRunnerEngineTest, TheEngineAnswerGivesTheOutcome)
    {
        struct Case
        {
            const char* name;
            int mode;
            Kind kind;
            // The text the answer's error must begin with. It may stop early, as "(DefaultVisit, "
            // does, where further parameters follow that the test does not pin down.
            const char* error;
            const char* sql = "CREATE TABLE t (a INTEGER)";
        };
        const Case cases[] = {
            {"the engine's own executor", 0, Kind::SUCCEEDED, ""},
            // The executor reports a set's error as a diagnostic, not by throwing.
            {"not supported, in the parameter set", 5, Kind::NOT_SUPPORTED, "HYC00 FeatureNotSupported (EXCEPT)"},
            {"another error, in the parameter set", 0, Kind::FAILED, "42S02 TableOrViewNotFound", "DROP TABLE nosuch"},
            {"not supported", 1, Kind::NOT_SUPPORTED, "HYC00 FeatureNotSupported (MERGE)"},
            {"an invalid operation", 2, Kind::FAILED, "HY000 InvalidOperation (DefaultVisit, "},
            {"past the time limit", 3, Kind::TIMED_OUT, "ran past the time limit of 50 ms and was cancelled"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Only the case that must time out gets the short limit: a prepare on a loaded
            // machine can outlast it.
            HookedSession session(std::chrono::milliseconds((Kind::TIMED_OUT == c.kind) ? 50 : 10000), c.mode);
            Record record = MakeRecord(RecordKind::STATEMENT_OK);
            record.sql = c.sql;
            const EngineAnswer answer = session.Run(record);
            EXPECT_EQ(static_cast<int>(c.kind), static_cast<int>(answer.kind));
            EXPECT_EQ(0u, answer.error.find(c.error)) << answer.error;
            // Exactly one cancel, whichever thread sends it. Under the watch's mutex, either the
            // executor was registered before the limit passed and Run cancels it, or Run found
            // none and RunOnce cancels it on registering. The other modes finish within their
            // limit and see no cancel.
            EXPECT_EQ((3 == c.mode) ? 1 : 0, session.m_cancels.load());
        }
    }

    // A limit that passes while the statement is still being prepared cancels its execution as
    // soon as the executor exists: the run ends, timed out.
    TEST_F(LogicRunnerEngineTest, ALimitPassedDuringThePrepareCancelsTheExecution)
    {
        // With a limit of zero the wait gives up at once unless the record is done, and mode 3
        // cannot be done without a cancel. The run therefore times out however the two threads are
        // scheduled.
        HookedSession session(std::chrono::milliseconds(0), 3);
        Record record = MakeRecord(RecordKind::STATEMENT_OK);
        record.sql = "CREATE TABLE t (a INTEGER)";
        const EngineAnswer answer = session.Run(record);
        EXPECT_EQ(static_cast<int>(Kind::TIMED_OUT), static_cast<int>(answer.kind));
        // If the time-out were not remembered for an executor that appears later, Execute would
        // wait forever and Run would hang in its join.
        EXPECT_EQ(1, session.m_cancels.load());
    }

    // Reads the fixed rows (2, b) and (1, NULL) through the session and judges them against the
    // flat list 2, b, 1, NULL. Only the header changes from case to case, so each outcome comes
    // from the types or the sort mode.
    TEST_F(LogicRunnerEngineTest, ReadsTheFirstResultThroughItsMovesAndRendersIt)
    {
        struct Case
        {
            const char* header;
            const char* outcome;
            const char* detail;
        };
        const Case cases[] = {
            {"query IT nosort", "passed", ""},
            {"query TT nosort", "passed", ""},
            {"query IT rowsort", "failed", "values differ at value 1"},
            {"query I nosort", "failed", "the result has 2 columns, the record types 1"},
            // The text "b" in an I column is 0.
            {"query II nosort", "failed", "values differ at value 2"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.header);
            HookedSession session(std::chrono::milliseconds(30000), 4);
            std::ostringstream report;
            // Any statement that gets through the builder reaches the hooked executor.
            RunScript("s", std::string(c.header) + "\nCREATE TABLE t (a INTEGER)\n----\n2\nb\n1\nNULL\n", session, report);
            // The header is the first line of the script, so the record's own report line starts
            // with "s:1: " followed by the outcome.
            EXPECT_NE(std::string::npos, report.str().find(std::string("s:1: ") + c.outcome)) << report.str();
            EXPECT_NE(std::string::npos, report.str().find(c.detail)) << report.str();
        }
    }

    // Every construct the builders and the materializer refuse, and every value out of its
    // target's range, as the runner reports it: the SQLSTATE and the message key, with the
    // construct or the two types as parameters, never a source file. A refusal of what is not
    // supported (HYC00) counts as refused, any other error as failed.
    TEST_F(LogicRunnerEngineTest, EachRefusalNamesItsConstructUnderItsState)
    {
        // One session serves the setup and the cases: each record gets a new statement and engine,
        // but the tables live in the session's store and stay from record to record.
        EngineSession session(std::chrono::milliseconds(30000));
        // The stored values are chosen for the range cases below: 99999999999 fits a BIGINT but
        // not an INTEGER, whose largest value is 2147483647, and 1e300 fits a DOUBLE but is far
        // beyond an INTEGER.
        for (const char* setup : {"CREATE TABLE t (a INTEGER, b VARCHAR(10), d DOUBLE)",
                                  "CREATE TABLE u (a INTEGER, b VARCHAR(10))",
                                  "CREATE TABLE bin (x VARBINARY(4), y VARBINARY(4))",
                                  "CREATE TABLE big (c BIGINT)",
                                  "INSERT INTO big VALUES (99999999999)",
                                  "INSERT INTO t VALUES (1, 'x', 1e300)"})
        {
            Record record = MakeRecord(RecordKind::STATEMENT_OK);
            record.sql = setup;
            // Stops the test at the first setup error, since the cases depend on these tables and
            // would otherwise fail for reasons of their own.
            ASSERT_EQ("", session.Run(record).error) << setup;
        }
        // DescribeError writes the state, the message key and then the parameters in parentheses,
        // so this prefix with "(EXCEPT)" gives "HYC00 FeatureNotSupported (EXCEPT)".
        const std::string refused = "HYC00 FeatureNotSupported ";
        const std::string range = "22003 NumericValOutOfRange ";
        // In the nested NUMERIC case the inner cast succeeds, as 1000.5 has five digits and
        // NUMERIC(6,1) takes six. The outer one fails because NUMERIC(3,1) ends at 99.9, so the
        // error names those two types and not the literal's.
        const std::pair<const char*, std::string> cases[] = {
            // The materializer.
            {"SELECT a FROM t EXCEPT SELECT a FROM u", refused + "(EXCEPT)"},
            {"SELECT a FROM t EXCEPT ALL SELECT a FROM u", refused + "(EXCEPT ALL)"},
            {"SELECT a FROM t INTERSECT SELECT a FROM u", refused + "(INTERSECT)"},
            {"SELECT a FROM t INTERSECT ALL SELECT a FROM u", refused + "(INTERSECT ALL)"},
            {"SELECT a FROM t WHERE a IN (SELECT a FROM u INTERSECT SELECT a FROM t)",
             refused + "(INTERSECT)"},
            {"SELECT x.a FROM (SELECT a FROM t EXCEPT SELECT a FROM u) AS x", refused + "(EXCEPT)"},
            {"MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET b = u.b",
             refused + "(MERGE)"},
            {"SELECT a FROM t WHERE (a, b) = (1, 'x')", "42000 RowConstructorNotSupported"},
            {"SELECT CAST(a AS VARCHAR(10) FORMAT 'x') FROM t", "42000 CastFormatNotSupported"},
            // The builders.
            {"CREATE VIEW v AS SELECT a FROM t", refused + "(CREATE VIEW)"},
            {"DROP VIEW v CASCADE", refused + "(DROP VIEW)"},
            {"ALTER TABLE t ADD COLUMN c INTEGER", refused + "(ALTER TABLE)"},
            {"GRANT SELECT ON t TO PUBLIC", refused + "(GRANT)"},
            {"REVOKE SELECT ON t FROM PUBLIC CASCADE", refused + "(REVOKE)"},
            {"SET CATALOG 'c'", refused + "(SET CATALOG)"},
            {"SET SCHEMA 's'", refused + "(SET SCHEMA)"},
            {"INSERT INTO t u CROSS JOIN u", refused + "(A joined table as a query)"},
            {"SELECT a FROM t WHERE --(*vendor(Microsoft),product(ODBC) pred a, AND, b *)--",
             refused + "(The vendor predicate escape)"},
            {"SELECT *", refused + "(SELECT * without FROM)"},
            {"SELECT :p FROM t", refused + "(A named parameter)"},
            {"SELECT ({NATIVE 'x' COLUMNS (a INT)}) FROM t", refused + "(A native query as a value)"},
            {"CREATE INDEX i ON t (a)", "HYC00 CreateIndexNotSupported"},
            {"DROP INDEX i ON t", "HYC00 DropIndexNotSupported"},
            {"WITH RECURSIVE r (n) AS (SELECT 1 FROM t UNION ALL SELECT n + 1 FROM r) SELECT n FROM r",
             "42000 RecursiveWithClauseNotSupported"},
            {"SELECT CAST(DATE '2020-01-01' AS INTEGER) FROM t",
             "07006 CastConversionNotSupported (TYPE_DATE, INTEGER)"},
            {"SELECT x FROM bin WHERE x = y", "22018 CompareBinaryTypesNotSupported"},
            // Values out of the range of the type they are converted to.
            {"SELECT CAST(300 AS TINYINT)", range + "(INTEGER UNSIGNED, TINYINT)"},
            {"SELECT CAST(d AS INTEGER) FROM t", range + "(DOUBLE, INTEGER)"},
            {"SELECT CAST(CAST(1000.5 AS NUMERIC(6,1)) AS NUMERIC(3,1))",
             range + "(NUMERIC(6,1), NUMERIC(3,1))"},
            {"INSERT INTO t (a) VALUES (99999999999)", range + "(BIGINT UNSIGNED, INTEGER)"},
            {"INSERT INTO t (a) SELECT c FROM big", range + "(BIGINT, INTEGER)"},
            {"UPDATE t SET a = (SELECT c FROM big)", range + "(BIGINT, INTEGER)"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.first);
            // Queries are run as plain statements too, which spares them types and expected
            // values. RunOnce still reads and drops their rows, so an error that appears only
            // while a row is computed, such as a cast out of range, is met here as well.
            Record record = MakeRecord(RecordKind::STATEMENT_OK);
            record.sql = c.first;
            const EngineAnswer answer = session.Run(record);
            // Compares the whole text and not just its beginning, so an extra parameter such as a
            // file name would fail the case.
            EXPECT_EQ(c.second, answer.error);
            // The state alone decides, as it does in IsNotSupported: "HYC00
            // CreateIndexNotSupported" counts as a refusal although its key differs from the
            // others, while "42000 CastFormatNotSupported" is a failure despite its name.
            const Kind kind = (0 == c.second.find("HYC00")) ? Kind::NOT_SUPPORTED : Kind::FAILED;
            EXPECT_EQ(static_cast<int>(kind), static_cast<int>(answer.kind));
        }
    }

    // Uses the plain session with no hook. The query's column type plays no part, because the
    // error ends RunOnce before any result is read, and the answer carries the error in place of
    // values.
    TEST_F(LogicRunnerEngineTest, AnErrorAtPrepareFailsTheRecord)
    {
        EngineSession session(std::chrono::milliseconds(30000));
        Record record = MakeRecord(RecordKind::QUERY, "I");
        record.sql = "SELECT a FROM missing";
        const EngineAnswer answer = session.Run(record);
        EXPECT_EQ(static_cast<int>(Kind::FAILED), static_cast<int>(answer.kind));
        EXPECT_EQ(0u, answer.error.find("42S02 TableOrViewNotFound")) << answer.error;
    }
}
}
