#pragma once
// A HiveServer2 client made from the generated service code, and a server fixture, for the
// test server's tests.

#include "testserver/SaslPlainClientTransport.h"
#include "testserver/protocol/TestServer.h"

#include "Protocol/TCLIService.h"
#include "Protocol/TCLIService.tcc"

#include <gtest/gtest.h>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TSocket.h>

#include <sys/socket.h>

#include <memory>
#include <string>
#include <vector>

namespace TalvoTest
{
    namespace hs2 = apache::hive::service::cli::thrift;

    /// One connection to the server, SASL PLAIN or plain.
    class Hs2Connection
    {
    public:
        Hs2Connection(int in_port, const std::string& in_user, const std::string& in_password, bool in_sasl = true)
        {
            auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", in_port);
            socket->setRecvTimeout(60000);
            m_socket = socket;
            std::shared_ptr<apache::thrift::transport::TTransport> transport =
                std::make_shared<apache::thrift::transport::TBufferedTransport>(socket);
            if (in_sasl)
            {
                transport = std::make_shared<SaslPlainClientTransport>(transport, in_user, in_password);
            }
            m_transport = transport;
            m_transport->open();
            // Bounded like a careful client, so a reply claiming a huge string fails at once.
            m_client = std::make_unique<hs2::TCLIServiceClient>(
                std::make_shared<apache::thrift::protocol::TBinaryProtocol>(m_transport, 64 * 1024 * 1024,
                                                                            16 * 1024 * 1024, false, true));
        }

        hs2::TCLIServiceClient& operator*() { return *m_client; }
        hs2::TCLIServiceClient* operator->() { return m_client.get(); }

        /// An OpenSession request offering the highest Spark protocol, as the driver does.
        static hs2::TOpenSessionReq SparkClientRequest()
        {
            hs2::TOpenSessionReq request;
            request.__set_client_protocol(hs2::TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V8);
            return request;
        }

        /// Opens a session with the request's defaults; fails the test unless it succeeds.
        hs2::TSessionHandle OpenSession(hs2::TOpenSessionReq in_request = SparkClientRequest())
        {
            hs2::TOpenSessionResp reply;
            m_client->OpenSession(reply, in_request);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
            return reply.sessionHandle;
        }

        hs2::TExecuteStatementResp Execute(const hs2::TSessionHandle& in_session, const std::string& in_sql)
        {
            hs2::TExecuteStatementReq request;
            request.sessionHandle = in_session;
            request.statement = in_sql;
            hs2::TExecuteStatementResp reply;
            m_client->ExecuteStatement(reply, request);
            return reply;
        }

        /// Runs a statement that must succeed; returns its operation handle.
        hs2::TOperationHandle Run(const hs2::TSessionHandle& in_session, const std::string& in_sql)
        {
            hs2::TExecuteStatementResp reply = Execute(in_session, in_sql);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode)
                << in_sql << ": " << reply.status.errorMessage;
            return reply.operationHandle;
        }

        hs2::TFetchResultsResp Fetch(const hs2::TOperationHandle& in_operation, int64_t in_maxRows,
                                     hs2::TFetchOrientation::type in_orientation = hs2::TFetchOrientation::FETCH_NEXT)
        {
            hs2::TFetchResultsReq request;
            request.operationHandle = in_operation;
            request.maxRows = in_maxRows;
            request.orientation = in_orientation;
            hs2::TFetchResultsResp reply;
            m_client->FetchResults(reply, request);
            return reply;
        }

        hs2::TTableSchema Metadata(const hs2::TOperationHandle& in_operation)
        {
            hs2::TGetResultSetMetadataReq request;
            request.operationHandle = in_operation;
            hs2::TGetResultSetMetadataResp reply;
            m_client->GetResultSetMetadata(reply, request);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
            return reply.schema;
        }

        /// Shuts the socket down both ways, as a client that cancels a call does; a call waiting
        /// on another thread then fails. The socket stays open until the connection goes.
        void ShutDown() { ::shutdown(m_socket->getSocketFD(), SHUT_RDWR); }

    private:
        std::shared_ptr<apache::thrift::transport::TSocket> m_socket;
        std::shared_ptr<apache::thrift::transport::TTransport> m_transport;
        std::unique_ptr<hs2::TCLIServiceClient> m_client;
    };

    /// A result read whole, cell by cell as text ("NULL" for NULL), for comparisons.
    inline std::string CellText(const hs2::TColumn& in_column, std::size_t in_row)
    {
        auto isNull = [&](const std::string& in_nulls) {
            return in_row / 8 < in_nulls.size() && (static_cast<unsigned char>(in_nulls[in_row / 8]) >> (in_row % 8)) & 1;
        };
        if (in_column.__isset.boolVal)
            return isNull(in_column.boolVal.nulls) ? "NULL" : (in_column.boolVal.values.at(in_row) ? "true" : "false");
        if (in_column.__isset.byteVal)
            return isNull(in_column.byteVal.nulls) ? "NULL" : std::to_string(in_column.byteVal.values.at(in_row));
        if (in_column.__isset.i16Val)
            return isNull(in_column.i16Val.nulls) ? "NULL" : std::to_string(in_column.i16Val.values.at(in_row));
        if (in_column.__isset.i32Val)
            return isNull(in_column.i32Val.nulls) ? "NULL" : std::to_string(in_column.i32Val.values.at(in_row));
        if (in_column.__isset.i64Val)
            return isNull(in_column.i64Val.nulls) ? "NULL" : std::to_string(in_column.i64Val.values.at(in_row));
        if (in_column.__isset.doubleVal)
        {
            if (isNull(in_column.doubleVal.nulls))
                return "NULL";
            char text[64];
            std::snprintf(text, sizeof(text), "%g", in_column.doubleVal.values.at(in_row));
            return text;
        }
        if (in_column.__isset.stringVal)
            return isNull(in_column.stringVal.nulls) ? "NULL" : in_column.stringVal.values.at(in_row);
        if (in_column.__isset.binaryVal)
        {
            if (isNull(in_column.binaryVal.nulls))
                return "NULL";
            std::string hex;
            for (unsigned char c : in_column.binaryVal.values.at(in_row))
            {
                static const char DIGITS[] = "0123456789ABCDEF";
                hex += DIGITS[c >> 4];
                hex += DIGITS[c & 15];
            }
            return "x" + hex;
        }
        return "?";
    }

    /// Rows of the number of values in a row set's first column.
    inline std::size_t RowCount(const hs2::TRowSet& in_rows)
    {
        if (in_rows.columns.empty())
        {
            return 0;
        }
        const hs2::TColumn& column = in_rows.columns[0];
        if (column.__isset.boolVal) return column.boolVal.values.size();
        if (column.__isset.byteVal) return column.byteVal.values.size();
        if (column.__isset.i16Val) return column.i16Val.values.size();
        if (column.__isset.i32Val) return column.i32Val.values.size();
        if (column.__isset.i64Val) return column.i64Val.values.size();
        if (column.__isset.doubleVal) return column.doubleVal.values.size();
        if (column.__isset.stringVal) return column.stringVal.values.size();
        return column.binaryVal.values.size();
    }

    /// Every row of a row set as "a|b|c".
    inline std::vector<std::string> RowTexts(const hs2::TRowSet& in_rows)
    {
        std::vector<std::string> rows;
        for (std::size_t r = 0; r < RowCount(in_rows); ++r)
        {
            std::string text;
            for (std::size_t c = 0; c < in_rows.columns.size(); ++c)
            {
                text += (c ? "|" : "") + CellText(in_rows.columns[c], r);
            }
            rows.push_back(text);
        }
        return rows;
    }

    /// Fetches every row of an operation in batches of in_batch.
    inline std::vector<std::string> FetchAllRows(Hs2Connection& io_connection, const hs2::TOperationHandle& in_operation,
                                                 int64_t in_batch = 1000)
    {
        std::vector<std::string> rows;
        for (;;)
        {
            hs2::TFetchResultsResp reply = io_connection.Fetch(in_operation, in_batch);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
            if (hs2::TStatusCode::SUCCESS_STATUS != reply.status.statusCode)
            {
                return rows;
            }
            for (std::string& row : RowTexts(reply.results))
            {
                rows.push_back(std::move(row));
            }
            if (!reply.hasMoreRows)
            {
                return rows;
            }
        }
    }

    /// Runs a statement and checks the answer: the SQLSTATE of its error, or with an empty
    /// in_sqlState success and the rows (when it has a result).
    inline void ExpectAnswer(Hs2Connection& io_connection, const hs2::TSessionHandle& in_session, const std::string& in_sql,
                             const char* in_sqlState, const std::vector<std::string>& in_rows)
    {
        const hs2::TExecuteStatementResp reply = io_connection.Execute(in_session, in_sql);
        if (*in_sqlState)
        {
            EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, reply.status.statusCode);
            EXPECT_EQ(in_sqlState, reply.status.sqlState) << reply.status.errorMessage;
            return;
        }
        ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
        if (reply.operationHandle.hasResultSet)
        {
            EXPECT_EQ(in_rows, FetchAllRows(io_connection, reply.operationHandle));
        }
    }

    /// The rows of a statement joined by ";" (empty without a result set), or "error SQLSTATE"
    /// when its execution or a fetch failed; out_text gets the error's text.
    inline std::string AnswerOf(Hs2Connection& io_connection, const hs2::TSessionHandle& in_session,
                                const std::string& in_sql, std::string* out_text = nullptr)
    {
        const hs2::TExecuteStatementResp reply = io_connection.Execute(in_session, in_sql);
        std::string error = reply.status.errorMessage;
        std::string state = reply.status.sqlState;
        std::string rows;
        bool isOk = (hs2::TStatusCode::SUCCESS_STATUS == reply.status.statusCode);
        if (isOk && !reply.operationHandle.hasResultSet)
        {
            return rows;
        }
        while (isOk)
        {
            const hs2::TFetchResultsResp fetched = io_connection.Fetch(reply.operationHandle, 1);
            if (hs2::TStatusCode::SUCCESS_STATUS != fetched.status.statusCode)
            {
                error = fetched.status.errorMessage;
                state = fetched.status.sqlState;
                break;
            }
            for (const std::string& row : RowTexts(fetched.results))
            {
                rows += (rows.empty() ? "" : ";") + row;
            }
            if (!fetched.hasMoreRows)
            {
                return rows;
            }
        }
        if (out_text)
        {
            *out_text = error;
        }
        return "error " + state;
    }

    /// An error status's text without the exceptions' names that lead a Spark-form error.
    inline std::string SparkErrorText(const std::string& in_message)
    {
        static const std::string HEAD = "org.apache.hive.service.cli.HiveSQLException: Error running query: ";
        static const std::string THROWN = "Exception: ";
        const std::size_t thrown = in_message.find(THROWN, HEAD.size());
        if ((0 != in_message.compare(0, HEAD.size(), HEAD)) || (std::string::npos == thrown))
        {
            return in_message;
        }
        const std::size_t text = thrown + THROWN.size();
        return in_message.substr(('\n' == in_message[text]) ? text + 1 : text);
    }

    /// A server on a port chosen at run time, started for one test and stopped after it.
    class TestServerFixture : public testing::Test
    {
    protected:
        static constexpr const char* USER = "tester";
        static constexpr const char* PASSWORD = "pa:ss\"word";

        /// Tests adjust the configuration before calling StartServer.
        Talvo::TestServer::TestServerConfig m_config = DefaultConfig();

        static Talvo::TestServer::TestServerConfig DefaultConfig()
        {
            Talvo::TestServer::TestServerConfig config;
            config.m_user = USER;
            config.m_password = PASSWORD;
            // Most of these tests read the Spark protocol extensions (direct results, Arrow,
            // parameters); those of Spark's own server's forms set Hive's V10.
            config.m_protocolVersion = hs2::TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V8;
            return config;
        }

        void StartServer()
        {
            m_server = std::make_unique<Talvo::TestServer::TestServer>(m_config);
            m_server->Start();
            ASSERT_GT(m_server->GetPort(), 0);
        }

        std::unique_ptr<Hs2Connection> Connect()
        {
            return std::make_unique<Hs2Connection>(m_server->GetPort(), USER, PASSWORD,
                                                   m_config.m_transportMode ==
                                                       Talvo::TestServer::TransportMode::SASL_PLAIN);
        }

        void TearDown() override
        {
            if (m_server)
            {
                m_server->Stop();
            }
        }

        std::unique_ptr<Talvo::TestServer::TestServer> m_server;
    };

    /// A statement's answer (AnswerOf) from Spark 3.5.10 and from Spark 4.3.0.
    struct ReleaseCase
    {
        const char* m_sql;
        const char* m_spark35;
        const char* m_spark43;
    };

    /// A server answering as one Spark release, with one session open; Start again to switch.
    class TestServerReleaseFixture : public TestServerFixture
    {
    protected:
        /// Under each release in turn, after the statements of in_setup, each case answers as
        /// that release does.
        template <std::size_t N>
        void ExpectEachRelease(const ReleaseCase (&in_cases)[N], std::initializer_list<const char*> in_setup)
        {
            for (const Talvo::TestServer::SparkRelease release :
                 {Talvo::TestServer::SparkRelease::SPARK_3_5, Talvo::TestServer::SparkRelease::SPARK_4_3})
            {
                Start(release);
                for (const char* statement : in_setup)
                {
                    m_connection->Run(m_session, statement);
                }
                for (const ReleaseCase& c : in_cases)
                {
                    SCOPED_TRACE(c.m_sql);
                    EXPECT_EQ((Talvo::TestServer::SparkRelease::SPARK_3_5 == release) ? c.m_spark35 : c.m_spark43,
                              Answer(c.m_sql));
                }
            }
        }

        void Start(Talvo::TestServer::SparkRelease in_release)
        {
            TearDown();
            m_config.m_sparkRelease = in_release;
            StartServer();
            m_connection = Connect();
            m_session = m_connection->OpenSession();
        }

        std::string Answer(const std::string& in_sql, std::string* out_text = nullptr)
        {
            return AnswerOf(*m_connection, m_session, in_sql, out_text);
        }

        std::unique_ptr<Hs2Connection> m_connection;
        hs2::TSessionHandle m_session;
    };
}
