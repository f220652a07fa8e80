// What the fetch benchmark and the heartbeat tests need of the test server: the generated
// benchmark rows, the dump of the replies as sent and their replay, and status polls counted per
// operation.

#include "testserver/faults/FetchReplayProcessor.h"
#include "testserver/TestServerClient.h"

#include "common/FileText.h"
#include "common/TempDirectory.h"

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <fstream>
#include <stdexcept>

namespace
{
    namespace hs2 = apache::hive::service::cli::thrift;
    using apache::thrift::protocol::TBinaryProtocol;
    using apache::thrift::transport::TMemoryBuffer;

    // Adds nothing to the shared fixture but a suite name of its own. The tests that need a server
    // start it themselves, so that they can fill in m_config first.
    class TestServerBenchSupportTest : public TalvoTest::TestServerFixture
    {
    };

    // The FetchResults replies in a dump of reply messages.
    std::vector<hs2::TFetchResultsResp> FetchRepliesIn(const std::string& in_dump)
    {
        // TMemoryBuffer by default observes the bytes it is given and neither copies nor frees
        // them, so in_dump has to outlive the loop. The const_cast only suits the constructor's
        // signature: nothing here writes to the buffer.
        auto buffer = std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(in_dump.data())),
                                                      static_cast<uint32_t>(in_dump.size()));
        TBinaryProtocol protocol(buffer);
        std::vector<hs2::TFetchResultsResp> replies;
        // The messages stand back to back with no length between them, so each pass must consume
        // exactly one whole message for the next readMessageBegin to land on a header.
        while (buffer->available_read() > 0)
        {
            std::string name;
            apache::thrift::protocol::TMessageType type;
            int32_t sequence = 0;
            protocol.readMessageBegin(name, type, sequence);
            if (name != "FetchResults")
            {
                // A message's body is one struct. Skipping it whole keeps the reader in step when
                // the dump also holds replies to other calls.
                protocol.skip(apache::thrift::protocol::T_STRUCT);
                protocol.readMessageEnd();
                continue;
            }
            // The result struct: field 0 holds the reply.
            std::string structName;
            apache::thrift::protocol::TType fieldType;
            // Starts at a value that the check below rejects, so the 0 it asks for must have been
            // read from the dump.
            int16_t fieldId = -1;
            protocol.readStructBegin(structName);
            protocol.readFieldBegin(structName, fieldType, fieldId);
            EXPECT_EQ(0, fieldId);
            // A new object for each message: read() sets only the fields that the data holds, so a
            // reused one could keep optional fields of the reply before it.
            hs2::TFetchResultsResp reply;
            reply.read(&protocol);
            protocol.readFieldEnd();
            // Reads the stop marker that ends the result struct. It proves that the reply was the
            // only field, and it also moves the reader past the marker, which readStructEnd does
            // not do in the binary protocol.
            protocol.readFieldBegin(structName, fieldType, fieldId);
            EXPECT_EQ(apache::thrift::protocol::T_STOP, fieldType);
            protocol.readStructEnd();
            protocol.readMessageEnd();
            replies.push_back(std::move(reply));
        }
        return replies;
    }
}

TEST_F(TestServerBenchSupportTest, BenchRowsHaveSixColumnsWithOneValueInTenNull)
{
    StartServer();
    auto connection = Connect();
    const hs2::TOperationHandle operation = connection->Run(connection->OpenSession(), "SELECT * FROM bench_rows(100)");
    const hs2::TTableSchema schema = connection->Metadata(operation);
    // The order matters beyond this comparison: the cell checks below address the DECIMAL column
    // as 3 and the STRING column as 4.
    const std::vector<hs2::TTypeId::type> types = {hs2::TTypeId::INT_TYPE,    hs2::TTypeId::BIGINT_TYPE,
                                                   hs2::TTypeId::DOUBLE_TYPE, hs2::TTypeId::DECIMAL_TYPE,
                                                   hs2::TTypeId::STRING_TYPE, hs2::TTypeId::TIMESTAMP_TYPE};
    // Fatal, because the loop after it indexes schema.columns by the positions in types.
    ASSERT_EQ(types.size(), schema.columns.size());
    for (size_t c = 0; c < types.size(); ++c)
    {
        EXPECT_EQ(types[c], schema.columns[c].typeDesc.types.at(0).primitiveEntry.type) << c;
    }
    const auto& decimal = schema.columns[3].typeDesc.types.at(0).primitiveEntry.typeQualifiers.qualifiers;
    EXPECT_EQ(18, decimal.at("precision").i32Value);
    EXPECT_EQ(4, decimal.at("scale").i32Value);

    const std::vector<std::string> rows = TalvoTest::FetchAllRows(*connection, operation, 1000);
    ASSERT_EQ(100u, rows.size());
    std::vector<int> nulls(types.size(), 0);
    for (const std::string& row : rows)
    {
        size_t begin = 0;
        for (size_t c = 0; c < types.size(); ++c)
        {
            // Cuts the row at its bars: in "7|NULL|x" the first cell ends at 1, the next starts at
            // 2 and ends at 6. The last cell finds no bar and takes the rest of the row; begin
            // then wraps to 0, but the loop is over.
            const size_t end = row.find('|', begin);
            const std::string cell = row.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
            begin = end + 1;
            if (cell == "NULL")
            {
                ++nulls[c];
            }
            else if (4 == c)
            {
                EXPECT_EQ(16u, cell.size()) << cell;
            }
            else if (3 == c)
            {
                // Counts the digits after the point, which must equal the declared scale: for
                // "12.3400" that is 7 - 2 - 1 = 4.
                EXPECT_EQ(4u, cell.size() - cell.find('.') - 1) << cell;
            }
        }
    }
    // Ten NULLs out of 100 rows in each column taken by itself, not merely one in ten over the
    // whole table.
    EXPECT_EQ(std::vector<int>(types.size(), 10), nulls);
}

TEST_F(TestServerBenchSupportTest, DumpHoldsTheFetchRepliesAsSent)
{
    TalvoTest::TempDirectory folder;
    m_config.m_replyDumpFile = folder.Path() + "/replies.bin";
    StartServer();
    auto connection = Connect();
    const hs2::TOperationHandle operation = connection->Run(connection->OpenSession(), "SELECT * FROM bench_rows(30)");
    std::vector<hs2::TFetchResultsResp> received;
    received.push_back(connection->Fetch(operation, 20));
    // Two fetches of 20 cover the 30 rows, so the second reply must already say that nothing is
    // left.
    received.push_back(connection->Fetch(operation, 20));
    EXPECT_FALSE(received.back().hasMoreRows);

    // Read while the server is still running: the replies must be in the file by then, without a
    // stop to flush them.
    const std::vector<hs2::TFetchResultsResp> dumped =
        FetchRepliesIn(TalvoTest::ReadFileText(m_config.m_replyDumpFile));
    ASSERT_EQ(received.size(), dumped.size());
    for (size_t i = 0; i < received.size(); ++i)
    {
        // Thrift's generated comparison covers all the reply's fields, so status, flags and column
        // data must agree, not just the row values.
        EXPECT_TRUE(received[i] == dumped[i]) << i;
    }
}

TEST_F(TestServerBenchSupportTest, StatusPollsAreCountedPerOperation)
{
    StartServer();
    auto connection = Connect();
    const hs2::TSessionHandle session = connection->OpenSession();
    const hs2::TOperationHandle first = connection->Run(session, "SELECT 1");
    const hs2::TOperationHandle second = connection->Run(session, "SELECT 2");
    // The polls are interleaved, two for first and one for second, so a single total or a count
    // for the latest operation could not give the numbers below.
    for (const hs2::TOperationHandle* operation : {&first, &second, &first})
    {
        hs2::TGetOperationStatusReq request;
        request.operationHandle = *operation;
        hs2::TGetOperationStatusResp reply;
        (*connection)->GetOperationStatus(reply, request);
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode);
    }
    using Talvo::TestServer::RequestLog;
    const RequestLog& log = m_server->GetRequestLog();
    EXPECT_EQ(2u, log.Count("GetOperationStatus", RequestLog::IdText(first.operationId.guid)));
    EXPECT_EQ(1u, log.Count("GetOperationStatus", RequestLog::IdText(second.operationId.guid)));
    // The session's id was used to run both statements, yet no status poll named it, so its count
    // under this call stays 0.
    EXPECT_EQ(0u, log.Count("GetOperationStatus", RequestLog::IdText(session.sessionId.guid)));
}

TEST_F(TestServerBenchSupportTest, ReplayAnswersEachOperationWithTheDumpedRepliesInOrder)
{
    TalvoTest::TempDirectory folder;
    m_config.m_replyDumpFile = folder.Path() + "/replies.bin";
    StartServer();
    std::vector<hs2::TFetchResultsResp> dumped;
    {
        // Lives only in this block, so the client is gone before the server is stopped.
        auto connection = Connect();
        const hs2::TOperationHandle operation =
            connection->Run(connection->OpenSession(), "SELECT * FROM bench_rows(30)");
        dumped.push_back(connection->Fetch(operation, 20));
        dumped.push_back(connection->Fetch(operation, 20));
    }
    m_server->Stop();

    // Whatever the query, each operation gets the dump's replies from the first, then an error.
    m_config.m_replyDumpFile.clear();
    // The same file that was just written is now read. The dump setting is emptied first so that
    // the second server does not also write to it.
    m_config.m_replayFetchFile = folder.Path() + "/replies.bin";
    StartServer();
    auto connection = Connect();
    const hs2::TSessionHandle session = connection->OpenSession();
    const hs2::TOperationHandle first = connection->Run(session, "SELECT 1");
    const hs2::TOperationHandle second = connection->Run(session, "SELECT 2");
    // The replies come back whole: 5 rows are asked for, but the reply recorded for a fetch of 20
    // arrives unchanged, with the columns of bench_rows rather than those of SELECT 1.
    EXPECT_TRUE(dumped[0] == connection->Fetch(first, 5));
    EXPECT_TRUE(dumped[0] == connection->Fetch(second, 5));
    EXPECT_TRUE(dumped[1] == connection->Fetch(first, 5));
    const hs2::TFetchResultsResp beyond = connection->Fetch(first, 5);
    EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, beyond.status.statusCode);
    EXPECT_EQ("No replayed reply left", beyond.status.errorMessage);
    // second still gets its second reply after first has run out, so each operation keeps its own
    // place in the dump.
    EXPECT_TRUE(dumped[1] == connection->Fetch(second, 5));
    // A command the server answers itself keeps its own rows: the driver's SET -v at connect.
    const std::vector<std::string> settings = TalvoTest::FetchAllRows(*connection, connection->Run(session, "SET -v"));
    EXPECT_FALSE(settings.empty());
    // rfind with position 0 can match only at the start of the row, and the bar ends the key, so a
    // longer key with the same beginning does not count.
    EXPECT_NE(settings.end(), std::find_if(settings.begin(), settings.end(), [](const std::string& in_row) {
                  return 0 == in_row.rfind("spark.sql.ansi.enabled|", 0);
              }));
}

TEST_F(TestServerBenchSupportTest, ReplayOfAMissingOrBrokenDumpRefusesToStart)
{
    TalvoTest::TempDirectory folder;
    // Called directly, with no server. Thrift's own exceptions do not derive from
    // std::runtime_error, so a parse failure must reach the caller as a different type than Thrift
    // throws.
    EXPECT_THROW(Talvo::TestServer::ReadFetchReplies(folder.Path() + "/none.bin"), std::runtime_error);
    const std::string broken = folder.Path() + "/broken.bin";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before it is read.
    std::ofstream(broken) << "not a Thrift message";
    EXPECT_THROW(Talvo::TestServer::ReadFetchReplies(broken), std::runtime_error);
}
