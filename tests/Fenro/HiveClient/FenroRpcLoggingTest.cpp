// The thread-safe wrapper's records and lock: what reaches the connection log for each RPC, and
// what happens when the wrapped call throws.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "Fenro/HiveClient/FenroTCLIServiceThreadSafeClient.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;

namespace
{
    // The text is looked up as a substring inside one record at a time, so a multi-line
    // expectation matches when all its lines were logged in the same record. An empty logger
    // yields false.
    bool HasRecord(const TalvoTest::RecordingLogger& in_log, const std::string& in_text)
    {
        const std::vector<std::string>& records = in_log.GetRecords();
        return std::any_of(records.begin(), records.end(),
                           [&](const std::string& r) { return std::string::npos != r.find(in_text); });
    }

    // The generated `__set_` functions store the value and also raise the field's `__isset` flag.
    // A plain assignment to an optional Thrift field would leave it marked as absent.
    hs2::TSparkParameter Parameter(int in_ordinal, const char* in_type, const char* in_value)
    {
        hs2::TSparkParameter parameter;
        parameter.__set_ordinal(in_ordinal);
        parameter.__set_type(in_type);
        hs2::TSparkParameterValue value;
        value.__set_stringValue(in_value);
        parameter.__set_value(value);
        return parameter;
    }

    class RpcLoggingTest : public BackendTest
    {
    protected:
        /// A wrapper around a scripted connection, logging into m_records.
        std::unique_ptr<FenroTCLIServiceThreadSafeClient> MakeClient()
        {
            // Each call builds a fresh connection around the fixture's shared script. Tests may
            // replace a script handler after the client exists, as the open-session test does, and
            // the next RPC is expected to use the new one. The wrapper gets the address of
            // m_records, so a client must not be used beyond the fixture's lifetime.
            return std::make_unique<FenroTCLIServiceThreadSafeClient>(new RecordingCxn(nullptr, m_sent, m_script, m_log),
                                                                      m_settings, &m_records, nullptr);
        }

        TalvoTest::RecordingLogger m_records{ Talvo::Support::LOG_DEBUG };
    };

    TEST_F(RpcLoggingTest, ExecuteRecordCountsParametersAndMasksTheirValues)
    {
        hs2::TExecuteStatementReq request;
        // The explicit length of 4 is needed because the third byte is zero; built from the bare
        // literal, the string would stop after two bytes. Each byte becomes two lowercase hex
        // digits: 01, ab, 00, ff give 01ab00ff.
        request.sessionHandle.sessionId.guid = std::string("\x01\xab\x00\xff", 4);
        request.statement = "SELECT ?, ?, ?";
        const std::string prefix =
            "TExecuteStatementReq\n    sessionHandle.sessionId.guid = 01ab00ff\n    statement = SELECT ?, ?, ?\n"
            "    runAsync = false\n";
        // Without parameters there is no "Parameter Count" line, even with parameter logging
        // switched on. The comparison is exact, so a stray "Parameter Count: 0" would fail here.
        EXPECT_EQ(prefix, FenroTCLIServiceThreadSafeClient::FormatExecuteStatementRequest(request, true));

        request.parameters = { Parameter(1, "STRING", "hunter2"), Parameter(2, "INT", "42"),
                               Parameter(3, "STRING", "secret") };
        struct Case
        {
            // Adds one line per parameter with its ordinal, type and masked value. The count line
            // is expected with either setting.
            bool m_logParameters;
            std::string m_expected;
        };
        const Case cases[] = {
            { false, prefix + "Parameter Count: 3\n" },
            { true, prefix + "Parameter Count: 3\n"
                             "\t parameters.ordinal: 1\tparameters.type: STRING\tparameters.value.stringValue: *****\n"
                             "\t parameters.ordinal: 2\tparameters.type: INT\tparameters.value.stringValue: *****\n"
                             "\t parameters.ordinal: 3\tparameters.type: STRING\tparameters.value.stringValue: *****\n" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_logParameters);
            const std::string text =
                FenroTCLIServiceThreadSafeClient::FormatExecuteStatementRequest(request, c.m_logParameters);
            EXPECT_EQ(c.m_expected, text);
            EXPECT_EQ(std::string::npos, text.find("hunter2"));
        }

        // Server-side properties go out as SET statements; their values stay out of the log.
        for (const char* statement : { "set spark.password=hunter2", "  SET k=hunter2" })
        {
            SCOPED_TRACE(statement);
            // The two statements differ in letter case and leading blanks, so detecting SET has to
            // tolerate both. Parameter logging is off, which shows that this masking does not
            // depend on that flag.
            hs2::TExecuteStatementReq set;
            set.statement = statement;
            const std::string text = FenroTCLIServiceThreadSafeClient::FormatExecuteStatementRequest(set, false);
            EXPECT_EQ(std::string::npos, text.find("hunter2"));
            EXPECT_NE(std::string::npos, text.find("=*****"));
        }
    }

    TEST_F(RpcLoggingTest, OpenSessionRecordsNameProtocolsAndTheNewSession)
    {
        m_script.m_openSession = [](hs2::TOpenSessionResp& out_reply, const hs2::TOpenSessionReq&) {
            // The cast puts a raw number into the enum, as a server reply would carry it. The
            // record must show it by name: 0xA509 is expected as SPARK_CLI_SERVICE_PROTOCOL_V9.
            out_reply.serverProtocolVersion = static_cast<hs2::TProtocolVersion::type>(0xA509);
            out_reply.sessionHandle.sessionId.guid = std::string("\x10\x20", 2);
            return true;
        };
        std::unique_ptr<FenroTCLIServiceThreadSafeClient> client = MakeClient();
        hs2::TOpenSessionReq request;
        // The request carries two protocol fields with different values, and the record has to
        // print each under its own name instead of merging them.
        request.client_protocol = hs2::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V1;
        request.__set_client_protocol_i64(0xA508);
        hs2::TOpenSessionResp reply;
        client->OpenSession(reply, request);
        EXPECT_TRUE(HasRecord(m_records, "TOpenSessionReq\n    client_protocol = HIVE_CLI_SERVICE_PROTOCOL_V1\n"
                                         "    client_protocol_i64 = SPARK_CLI_SERVICE_PROTOCOL_V8"));
        EXPECT_TRUE(HasRecord(m_records, "TOpenSessionResp\n    serverProtocolVersion = SPARK_CLI_SERVICE_PROTOCOL_V9\n"
                                         "    sessionHandle.sessionId.guid = 1020"));

        // The second reply uses a protocol from the Hive range, so naming must cover both
        // families. The records are not cleared in between, but the first exchange logs no V6
        // text, so a match can come only from this reply.
        m_script.m_openSession = [](hs2::TOpenSessionResp& out_reply, const hs2::TOpenSessionReq&) {
            out_reply.serverProtocolVersion = hs2::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V6;
            return true;
        };
        client->OpenSession(reply, request);
        EXPECT_TRUE(HasRecord(m_records, "serverProtocolVersion = HIVE_CLI_SERVICE_PROTOCOL_V6"));
    }

    TEST_F(RpcLoggingTest, OperationHandleRecordsAfterExecute)
    {
        struct Case
        {
            bool m_hasCount;
            std::vector<std::string> m_expected;
            std::vector<std::string> m_absent;
        };
        const Case cases[] = {
            { true, { "__isset.modifiedRowCount=true", "hasResultSet=false", "modifiedRowCount=5", "guid=0a0b",
                      "operationType=EXECUTE_STATEMENT" }, {} },
            { false, { "__isset.modifiedRowCount=false", "hasResultSet=false", "guid=0a0b" }, { "modifiedRowCount=" } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_hasCount);
            // Both cases share one logger. Without clearing, "modifiedRowCount=5" from the first
            // case would still be found in the second, where it must be absent.
            m_records.ClearRecords();
            m_script.m_execute = [&](hs2::TExecuteStatementResp& out_reply, const hs2::TExecuteStatementReq&) {
                out_reply.operationHandle.operationId.guid = "\x0a\x0b";
                if (c.m_hasCount)
                {
                    // Raises `__isset.modifiedRowCount` along with the value; the second case
                    // skips this and expects the flag to be logged as false.
                    out_reply.operationHandle.__set_modifiedRowCount(5);
                }
                return true;
            };
            hs2::TExecuteStatementResp reply;
            MakeClient()->ExecuteStatement(reply, hs2::TExecuteStatementReq());
            for (const std::string& text : c.m_expected)
            {
                EXPECT_TRUE(HasRecord(m_records, text)) << text;
            }
            for (const std::string& text : c.m_absent)
            {
                // The 5 is appended because the bare "modifiedRowCount=" also occurs within
                // "__isset.modifiedRowCount=false", which the second case requires. Searching for
                // "modifiedRowCount=5" tests for the value alone.
                EXPECT_FALSE(HasRecord(m_records, text + "5")) << text;
            }
        }
    }

    TEST_F(RpcLoggingTest, AtInfoOnlyTheProfileRecordsAreWritten)
    {
        TalvoTest::RecordingLogger trace(Talvo::Support::LOG_TRACE);
        TalvoTest::RecordingLogger info(Talvo::Support::LOG_INFO);
        // The same call runs once per log level. The trace run proves that the statement text does
        // get recorded, so its absence at info level is due to the level.
        for (TalvoTest::RecordingLogger* log : { &trace, &info })
        {
            m_script.m_execute = [](hs2::TExecuteStatementResp&, const hs2::TExecuteStatementReq&) { return true; };
            FenroTCLIServiceThreadSafeClient client(new RecordingCxn(nullptr, m_sent, m_script, m_log), m_settings, log,
                                                    nullptr);
            hs2::TExecuteStatementReq request;
            request.statement = "SELECT 1";
            hs2::TExecuteStatementResp reply;
            client.ExecuteStatement(reply, request);
        }
        EXPECT_TRUE(HasRecord(trace, "statement = SELECT 1"));
        EXPECT_TRUE(HasRecord(trace, "+++++ profile leave +++++"));
        EXPECT_FALSE(HasRecord(info, "statement = SELECT 1"));
        EXPECT_FALSE(HasRecord(info, "guid="));
    }

    TEST_F(RpcLoggingTest, AThrowingCallWritesTheLeaveRecordReleasesTheLockAndMarksTransportFailures)
    {
        struct Case
        {
            const char* m_name;
            std::function<void()> m_throw;
            // Transport and protocol errors leave the state of the byte stream unknown, so the
            // connection counts as broken. A TApplicationException is itself a complete reply from
            // the server, so the connection stays usable.
            bool m_isBroken;
        };
        const Case cases[] = {
            { "transport", []() { throw apache::thrift::transport::TTransportException("gone"); }, true },
            { "protocol", []() { throw apache::thrift::protocol::TProtocolException("bad"); }, true },
            { "server exception reply", []() { throw apache::thrift::TApplicationException("unknown method"); }, false },
        };
        // The leave record is written at TRACE, below the fixture's default of DEBUG.
        m_records.SetLogLevel(Talvo::Support::LOG_TRACE);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_records.ClearRecords();
            std::atomic<bool> isFirst{ true };
            m_script.m_status = [&](hs2::TGetOperationStatusResp&, const hs2::TGetOperationStatusReq&) {
                // `exchange` returns the old value, so the first call sees true and throws, while
                // the later call from the other thread sees false and succeeds.
                if (isFirst.exchange(false))
                {
                    c.m_throw();
                }
                return true;
            };
            std::unique_ptr<FenroTCLIServiceThreadSafeClient> client = MakeClient();
            hs2::TGetOperationStatusResp reply;
            EXPECT_ANY_THROW(client->GetOperationStatus(reply, hs2::TGetOperationStatusReq()));
            // Checking the last record, with its level and full text, shows that the leave record
            // is written even while the exception unwinds, and that nothing follows it.
            EXPECT_EQ("TRACE Talvo::Gravlin::GVTCLIServiceThreadSafeClient::GetOperationStatus: +++++ profile leave +++++",
                      m_records.GetRecords().back());
            EXPECT_EQ(c.m_isBroken, client->IsBroken());
            // The lock is free again: another thread's call completes.
            std::thread other([&]() {
                // A separate thread is used because a recursive lock would let the owning thread
                // in again. If the lock were still held, the test would hang at the join instead
                // of failing an expectation.
                hs2::TGetOperationStatusResp otherReply;
                client->GetOperationStatus(otherReply, hs2::TGetOperationStatusReq());
            });
            other.join();
        }
    }

    TEST_F(RpcLoggingTest, TwoThreadsNeverOverlapInsideTheLock)
    {
        std::atomic<int> inside{ 0 };
        std::atomic<int> overlaps{ 0 };
        m_script.m_status = [&](hs2::TGetOperationStatusResp&, const hs2::TGetOperationStatusReq&) {
            // `fetch_add` returns the count before the increment: 0 means this call is alone, 1 or
            // more means another is still inside. Overlaps are counted here and asserted once
            // after the threads finish.
            if (0 != inside.fetch_add(1))
            {
                ++overlaps;
            }
            // Holding each call open for a millisecond gives the other threads time to run into it
            // if the lock does not keep them out.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            inside.fetch_sub(1);
            return true;
        };
        TalvoTest::RecordingLogger quiet(Talvo::Support::LOG_OFF);
        FenroTCLIServiceThreadSafeClient client(new RecordingCxn(nullptr, m_sent, m_script, m_log), m_settings, &quiet,
                                                nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
        {
            threads.emplace_back([&]() {
                for (int i = 0; i < 20; ++i)
                {
                    hs2::TGetOperationStatusResp reply;
                    client.GetOperationStatus(reply, hs2::TGetOperationStatusReq());
                }
            });
        }
        // Joining first keeps the client, logger and counters alive while threads use them, and
        // makes the overlap count final. Destroying a thread that is still joinable would
        // terminate the process.
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        EXPECT_EQ(0, overlaps.load());
    }
}
