// The test server's in-line Arrow batches, plain and LZ4 framed, read by the driver's Arrow
// row-set buffer give the rows the same query gives as Thrift column sets.

#include "testserver/TestServerClient.h"

#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"
#include "tests/Fenro/HiveClient/arrow/ArrowBufferTestSupport.h"

#include <memory>

namespace
{
namespace hs2 = apache::hive::service::cli::thrift;
using Talvo::Fenro::FenroRowSetBuffer;

// Reads one query's Arrow replies through a real FenroRowSetBuffer, so its decoding can be
// compared with the rows of an ordinary Thrift fetch. Each test gets its own logger and settings,
// and ArrowRows makes a new buffer for each run, so no decoding state passes from the plain run to
// the LZ4 run.
class ArrowWireTest : public TalvoTest::TestServerFixture
{
protected:
    // Runs in_sql asking for Arrow batches and reads every reply through one buffer, as the
    // client fills it: the rows as "a|b|c".
    std::vector<std::string> ArrowRows(TalvoTest::Hs2Connection& io_connection, const std::string& in_sql, bool in_lz4)
    {
        hs2::TExecuteStatementReq request;
        request.sessionHandle = io_connection.OpenSession();
        request.statement = in_sql;
        request.__set_canReadArrowResult(true);
        // This only says what the client can take. The metadata reply says whether the batches are
        // compressed, and that answer, not in_lz4, is what the buffer is given below.
        request.__set_canDecompressLZ4Result(in_lz4);
        hs2::TExecuteStatementResp executed;
        io_connection->ExecuteStatement(executed, request);
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, executed.status.statusCode) << executed.status.errorMessage;
        hs2::TGetResultSetMetadataReq metadataRequest;
        metadataRequest.operationHandle = executed.operationHandle;
        hs2::TGetResultSetMetadataResp metadata;
        io_connection->GetResultSetMetadata(metadata, metadataRequest);
        EXPECT_EQ(in_lz4, metadata.lz4Compressed);

        std::unique_ptr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
        buffer->SetHS2ResultSetColsMetadata(&metadata.schema.columns);
        std::vector<std::string> rows;
        for (;;)
        {
            buffer->m_fetchResultsResp = io_connection.Fetch(executed.operationHandle, 7);
            // Refers to the reply stored in the buffer, not to a copy, so it stays valid until the
            // next pass assigns a new reply. hasMoreRows is therefore read before that happens.
            const hs2::TFetchResultsResp& reply = buffer->m_fetchResultsResp;
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
            EXPECT_TRUE(reply.results.__isset.arrowBatches);
            talvo_uint64 count = 0;
            // A reply may hold several batches, so the row count is their sum: batches of 4 and 3
            // rows give 7.
            for (const hs2::TSparkArrowBatch& batch : reply.results.arrowBatches)
            {
                count += static_cast<talvo_uint64>(batch.rowCount);
            }
            buffer->m_numRows = count;
            buffer->m_isLz4Compressed = metadata.lz4Compressed;
            // Set to 0 for each reply and not advanced by the rows already read. Reply, count,
            // compression flag and start index are all in place before NewRowSetFetched is called.
            buffer->m_rowSetBufferStartRowIdx = 0;
            buffer->NewRowSetFetched();
            while (buffer->MoveToNextNonEmptySubPage())
            {
                for (const std::vector<std::string>& cells :
                     TalvoTest::ArrowBuffer::SubPageRows(*buffer, metadata.schema.columns.size()))
                {
                    std::string text;
                    for (size_t c = 0; c < cells.size(); ++c)
                    {
                        // The separator goes before every cell but the first, so the cells "1" and
                        // "x" give "1|x" and a single cell stands alone.
                        text += (c ? "|" : "") + cells[c];
                    }
                    rows.push_back(text);
                }
            }
            // EXPECT_EQ records a failure but does not leave the loop, so a bad status must end it
            // here; a failing reply that still claimed more rows could otherwise repeat forever.
            if (!reply.hasMoreRows || hs2::TStatusCode::SUCCESS_STATUS != reply.status.statusCode)
            {
                return rows;
            }
        }
    }

    TalvoTest::RecordingLogger m_log{Talvo::Support::LOG_OFF};
    Talvo::Support::CriticalSection m_a, m_b, m_c;
    // Takes the addresses of the critical sections, which are declared first so that they are
    // destroyed after the settings.
    Talvo::Fenro::FenroSettings m_settings{&m_a, &m_b, &m_c};
};

TEST_F(ArrowWireTest, ArrowBatchesReadAsTheColumnSetRows)
{
    // Arrow batches come with the Spark protocols.
    m_config.m_protocolVersion = hs2::TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V8;
    StartServer();
    auto connection = Connect();
    // Every server type with NULLs (intervals as text), the benchmark's columns, and an empty result.
    const std::string everyType = "SELECT * FROM generate_rows(";
    for (const std::string& sql :
         {everyType + "23)", std::string("SELECT * FROM bench_rows(30)"), everyType + "0)"})
    {
        // Fetched once and compared with both Arrow runs. Each query thus runs three times, and
        // the test relies on the server giving the same rows in the same order each time.
        const std::vector<std::string> expected =
            TalvoTest::FetchAllRows(*connection, connection->Run(connection->OpenSession(), sql), 7);
        for (bool lz4 : {false, true})
        {
            // Also labels the failures raised inside ArrowRows, which do not name the query
            // themselves.
            SCOPED_TRACE(sql + (lz4 ? ", LZ4" : ""));
            EXPECT_EQ(expected, ArrowRows(*connection, sql, lz4));
        }
    }
}
}
