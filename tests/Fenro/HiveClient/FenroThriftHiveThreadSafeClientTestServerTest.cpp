// The HiveServer1 connection's wrapper: parameter lines by log level, the masked "set" value,
// profile lines and the lock around a call that throws, and two threads on one connection.

#include "Fenro/HiveClient/FenroThriftHiveThreadSafeClient.h"
#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/ProtocolLimits.h"
#include "Protocol/ScriptedTransport.h"
#include "Protocol/WireBytes.h"
#include "Tools/TalvoTrace.h"
#include "common/RecordingLogger.h"
#include "testserver/TestServerClient.h"

#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TSocket.h>
#include <thrift/transport/TTransportException.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace FenroThriftHiveThreadSafeClientTestScope
{
using namespace Talvo::ProtocolTest;
using Talvo::Fenro::FenroThriftHiveThreadSafeClient;
using Talvo::Protocol::BoundedBinaryProtocol;
using Talvo::Support::LogLevel;
namespace hs1 = Apache::Hadoop::Hive;

namespace
{
    /// Records every profile line, whatever its level: they go to the trace entry point, which
    /// the logger filters itself.
    class ProfileLogger : public TalvoTest::RecordingLogger
    {
    public:
        using RecordingLogger::RecordingLogger;

        // Keeps profile lines apart from the other records, so InfoLines never sees them. The
        // class, the function and the raw format text are stored; the variable arguments are never
        // read, so a line compares as "Class::function: format".
        void LogTrace(const char* ns, const char* cls, const char* fn, const char* fmt, ...) override
        {
            (void)ns;
            // This lock guards m_profile alone. Calls can come from different threads, as when a
            // second thread uses the client below.
            std::lock_guard<std::mutex> lock(m_lock);
            m_profile.push_back(std::string(cls) + "::" + fn + ": " + fmt);
        }

        std::vector<std::string> Profile()
        {
            // The vector is copied while the lock is held, so the caller gets a snapshot that
            // later lines cannot change.
            std::lock_guard<std::mutex> lock(m_lock);
            return m_profile;
        }

    private:
        std::mutex m_lock;
        std::vector<std::string> m_profile;
    };

    // Start of a strict Thrift binary reply: version 1 in the first two bytes, a zero byte,
    // message type 2 for a reply, then the method name and sequence id 0. The result struct must
    // follow.
    std::string ReplyHeader(const std::string& in_name)
    {
        return Wire().U8(0x80).U8(0x01).U8(0x00).U8(2).Str(in_name).I32(0).Bytes();
    }

    // A call that returns nothing still gets a result struct; here it has no fields, so the stop
    // byte comes straight after the header.
    std::string VoidReply(const std::string& in_name)
    {
        return Wire().Raw(ReplyHeader(in_name)).Stop().Bytes();
    }

    // Field 0 of a Thrift result struct holds the return value. The list header states the element
    // count before the strings, so it must equal the number written by the loop, or the reader
    // would lose its place in the reply.
    std::string ListReply(const std::string& in_name, const std::vector<std::string>& in_values)
    {
        Wire wire;
        wire.Raw(ReplyHeader(in_name)).Field(T_LIST, 0).List(T_STRING, static_cast<int32_t>(in_values.size()));
        for (const std::string& value : in_values)
        {
            wire.Str(value);
        }
        return wire.Stop().Bytes();
    }

    struct Scripted
    {
        // Members are initialised in the order they are declared: the log, the transport, then the
        // client that uses both. Keep that order, since the client is given the log's address, and
        // it also makes the client go first at destruction.
        Scripted(const std::string& in_replies, LogLevel in_level)
            : m_log(in_level),
              m_transport(std::make_shared<ScriptedTransport>(
                  in_replies, Talvo::Protocol::MakeProtocolConfiguration(Talvo::Protocol::MIN_MAX_MESSAGE_SIZE))),
              m_client(BoundedBinaryProtocol::MakeHiveServer1(m_transport), &m_log)
        {
        }

        // Searching backwards from position 0 can match only at the very start, so a record counts
        // when it begins with "INFO " and not when it merely contains the word.
        std::vector<std::string> InfoLines() const
        {
            std::vector<std::string> lines;
            for (const std::string& record : m_log.GetRecords())
            {
                if (0 == record.rfind("INFO ", 0))
                {
                    lines.push_back(record);
                }
            }
            return lines;
        }

        ProfileLogger m_log;
        std::shared_ptr<ScriptedTransport> m_transport;
        FenroThriftHiveThreadSafeClient m_client;
    };

    TEST(FenroThriftHiveThreadSafeClientTest, ParameterLinesByLogLevel)
    {
        // One byte string holds the replies to all five calls, back to back. The client reads them
        // in sequence, so this order must match the order of the calls in the loop below.
        const std::string replies = VoidReply("execute") + ListReply("fetchN", {"1\ta"}) +
                                    ListReply("get_all_tables", {"t"}) + Wire().Raw(ReplyHeader("get_schema"))
                                        .Field(T_LIST, 0).List(T_STRUCT, 0).Stop().Bytes() +
                                    VoidReply("clean");
        // One logger level and trace level with the INFO lines they should give. At info level,
        // trace 0 and 2 give none and trace 3 gives three; at debug level four come even with
        // trace 0. The clean call has no parameters and so no line in any row.
        struct Case
        {
            LogLevel m_level;
            const char* m_trace;
            std::vector<std::string> m_lines;
        };
        // The namespace and class in the log text differ from the C++ names used in this test. The
        // comparison is on the exact text, so both must stay as logged.
        const std::string prefix = "INFO Talvo::Gravlin::GVThriftHiveThreadSafeClient::";
        const std::string execute = prefix + "execute: \n    query = SELECT a=1";
        const std::string tables = prefix + "get_all_tables: \n    db_name = sales";
        const std::string schema = prefix + "get_schema: \n    db_name = sales\n    table_name = t";
        // The debug trace alone does not write the line of fetchN, sent once per block.
        const Case cases[] = {
            { Talvo::Support::LOG_INFO, "0", {} },
            { Talvo::Support::LOG_INFO, "2", {} },
            { Talvo::Support::LOG_INFO, "3", { execute, tables, schema } },
            { Talvo::Support::LOG_DEBUG, "0", { execute, prefix + "fetchN: \n    numRows = 500", tables, schema } },
        };
        const std::string traceFile = ::testing::TempDir() + "hs1-parameter-lines.trace";
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_level) + " trace " + c.m_trace);
            // The argument is the trace level, a colon and the file, such as "3:" followed by the
            // path. It is set before the client is made and applies outside any one object, so
            // each row has to set its own.
            Talvo::_talvo_trace_check((std::string(c.m_trace) + ":" + traceFile).c_str());
            Scripted scripted(replies, c.m_level);
            scripted.m_client.execute("SELECT a=1");
            std::vector<std::string> rows;
            scripted.m_client.fetchN(rows, 500);
            EXPECT_EQ(std::vector<std::string>{ "1\ta" }, rows);
            // This vector hides the expected line of the same name declared above; the table
            // already holds its own copy of that line.
            std::vector<std::string> tables;
            scripted.m_client.get_all_tables(tables, "sales");
            std::vector<hs1::FieldSchema> fields;
            scripted.m_client.get_schema(fields, "sales", "t");
            scripted.m_client.clean();
            // Tracing is turned off before the checks, because the ASSERT below can leave the test
            // early and would otherwise leave it on for later tests.
            Talvo::_talvo_trace_check("0");
            EXPECT_EQ(c.m_lines, scripted.InfoLines());
            // The profile lines do not depend on the level.
            const std::vector<std::string> profile = scripted.m_log.Profile();
            // Five calls with an enter and a leave line each make 10, so the leave line of the
            // last call is at index 9. ASSERT stops here on a shorter list, which the indexes
            // below would overrun.
            ASSERT_EQ(10u, profile.size());
            EXPECT_EQ("GVThriftHiveThreadSafeClient::execute: +++++ profile enter +++++", profile[0]);
            EXPECT_EQ("GVThriftHiveThreadSafeClient::execute: +++++ profile leave +++++", profile[1]);
            EXPECT_EQ("GVThriftHiveThreadSafeClient::clean: +++++ profile leave +++++", profile[9]);
        }
        std::remove(traceFile.c_str());
    }

    TEST(FenroThriftHiveThreadSafeClientTest, SetValuesAreMasked)
    {
        // Masking starts after the first "=", so "b=c" is hidden as a whole, while leading spaces
        // and letter case stay. In the third row "set" stands inside a literal of a SELECT, and
        // the text is logged unchanged.
        const struct
        {
            const char* m_statement;
            const char* m_logged;
        } cases[] = {
            { "set SSP_password=hunter2", "set SSP_password=*****" },
            { "  SET hive.a=b=c", "  SET hive.a=*****" },
            { "select 'set x=1'", "select 'set x=1'" },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_statement);
            Scripted scripted(VoidReply("execute"), Talvo::Support::LOG_TRACE);
            scripted.m_client.execute(c.m_statement);
            EXPECT_EQ(std::vector<std::string>{ std::string("INFO Talvo::Gravlin::GVThriftHiveThreadSafeClient::execute: "
                                                            "\n    query = ") +
                                                c.m_logged },
                      scripted.InfoLines());
            // The whole log is searched at trace level, not just the INFO line, so the value may
            // not turn up in any other record either.
            EXPECT_EQ(std::string::npos, scripted.m_log.GetText().find("hunter2"));
        }
    }

    TEST(FenroThriftHiveThreadSafeClientTest, ThrowingCallLeavesProfileAndLock)
    {
        // No reply: the read ends the call with a transport error part-way through its exchange.
        Scripted scripted("", Talvo::Support::LOG_INFO);
        std::vector<std::string> rows;
        EXPECT_THROW(scripted.m_client.fetchN(rows, 10), apache::thrift::transport::TTransportException);
        EXPECT_FALSE(scripted.m_client.IsUsable());
        // The lock was left: the next call enters, and fails as the out-of-step connection must.
        std::thread next([&]() {
            // The call is made from another thread because a lock that its owner may enter again
            // would let the first thread through even if it had never been released.
            hs1::Schema schema;
            EXPECT_THROW(scripted.m_client.getSchema(schema), apache::thrift::transport::TTransportException);
        });
        // If fetchN had kept the lock, the second thread would block and this join would not
        // return.
        next.join();
        const std::vector<std::string> profile = scripted.m_log.Profile();
        // Both calls throw, yet each has its leave line, so that line must also be written while
        // the exception unwinds the call.
        const std::vector<std::string> expected = {
            "GVThriftHiveThreadSafeClient::fetchN: +++++ profile enter +++++",
            "GVThriftHiveThreadSafeClient::fetchN: +++++ profile leave +++++",
            "GVThriftHiveThreadSafeClient::getSchema: +++++ profile enter +++++",
            "GVThriftHiveThreadSafeClient::getSchema: +++++ profile leave +++++",
        };
        EXPECT_EQ(expected, profile);
    }

    class FenroThriftHiveThreadSafeClientServerTest : public TalvoTest::TestServerFixture
    {
    };

    TEST_F(FenroThriftHiveThreadSafeClientServerTest, TwoThreadsOnOneConnectionNeverInterleave)
    {
        m_config.m_isHiveServer1 = true;
        // The two columns, i and s, are what the describing thread counts in each schema it
        // receives.
        m_config.m_initSql = "CREATE TABLE t (i INT, s STRING); INSERT INTO t VALUES (1, 'a'), (2, 'b');";
        StartServer();
        auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", m_server->GetPort());
        // With a receive time-out, a reply that never comes ends as a counted failure after 60000
        // ms instead of hanging the test.
        socket->setRecvTimeout(60000);
        auto transport = std::make_shared<Talvo::Protocol::ReplyBufferedTransport>(socket);
        transport->open();
        TalvoTest::RecordingLogger log(Talvo::Support::LOG_DEBUG);
        FenroThriftHiveThreadSafeClient client(BoundedBinaryProtocol::MakeHiveServer1(transport), &log);
        // The query runs before either thread starts, so both have a result to fetch from or
        // describe from their first round.
        client.execute("SELECT i, s FROM t");

        // A reply read by the other thread's call fails that call and closes the connection.
        const int ROUNDS = 200;
        std::atomic<int> failures(0);
        std::thread fetcher([&]() {
            for (int i = 0; i < ROUNDS; ++i)
            {
                try
                {
                    std::vector<std::string> rows;
                    // The rows are not compared, as the query yields two and the loop asks 200
                    // times. What counts is that no call throws.
                    client.fetchN(rows, 1);
                }
                catch (...)
                {
                    // An exception that left the thread function would end the whole process, so
                    // it is caught and counted.
                    ++failures;
                }
            }
        });
        std::thread describer([&]() {
            for (int i = 0; i < ROUNDS; ++i)
            {
                try
                {
                    hs1::Schema schema;
                    client.getSchema(schema);
                    // This also catches a call that returns normally but with the wrong content.
                    if (2u != schema.fieldSchemas.size())
                    {
                        ++failures;
                    }
                }
                catch (...)
                {
                    ++failures;
                }
            }
        });
        // Both threads hold references to the client, the counter and the other locals, so they
        // must end before the counter is read and before those locals are destroyed.
        fetcher.join();
        describer.join();
        EXPECT_EQ(0, failures.load());
        EXPECT_TRUE(client.IsUsable());
    }
}
}
