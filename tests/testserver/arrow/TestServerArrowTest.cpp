// In-line Arrow results of the test server: the batches hold the rows the same query gives as
// column sets (read back with the driver's reader), LZ4 framed when the client asks, and
// apache-arrow reads the server's IPC stream to the same values.

#include "testserver/TestServerClient.h"

#include "ArrowIpc/ArrowReader.h"
#include "common/ArrowCellText.h"
#include "common/ArrowJsFixtures.h"
#include "common/TempDirectory.h"
#include "testserver/protocol/ArrowBatchWriter.h"
#include "testserver/protocol/ArrowRowSetBuilder.h"

#include <lz4frame.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <fstream>

namespace
{
    namespace hs2 = apache::hive::service::cli::thrift;
    using namespace Talvo::ArrowIpc;
    using TalvoTest::ArrowCellText;
    using TalvoTest::DateText;
    using TalvoTest::DoubleText;
    using TalvoTest::HexText;
    using TalvoTest::Hs2Connection;

    // The driver's reading of each result type, written out here apart from the server's own.
    ArrowTypeId ReadingOf(hs2::TTypeId::type in_type)
    {
        // Types without a case of their own take the default and are expected as text. A column of
        // such a type, decimal for one, has to arrive as Utf8 for its values to match.
        switch (in_type)
        {
            case hs2::TTypeId::BOOLEAN_TYPE: return ArrowTypeId::Boolean;
            case hs2::TTypeId::TINYINT_TYPE: return ArrowTypeId::Int8;
            case hs2::TTypeId::SMALLINT_TYPE: return ArrowTypeId::Int16;
            case hs2::TTypeId::INT_TYPE: return ArrowTypeId::Int32;
            case hs2::TTypeId::BIGINT_TYPE: return ArrowTypeId::Int64;
            case hs2::TTypeId::FLOAT_TYPE: return ArrowTypeId::Float32;
            case hs2::TTypeId::DOUBLE_TYPE: return ArrowTypeId::Float64;
            case hs2::TTypeId::BINARY_TYPE: return ArrowTypeId::Binary;
            case hs2::TTypeId::DATE_TYPE: return ArrowTypeId::Date32;
            default: return ArrowTypeId::Utf8;
        }
    }

    // Unpacks one LZ4 frame with a new context on each call, so nothing left from an earlier frame
    // can help decode this one. Failures are recorded with EXPECT, as ASSERT needs a void
    // function; the caller then gets whatever was decoded up to that point.
    std::string Lz4Decompress(const std::string& in_frame)
    {
        LZ4F_dctx* context = nullptr;
        EXPECT_FALSE(LZ4F_isError(LZ4F_createDecompressionContext(&context, LZ4F_VERSION)));
        std::string out;
        char chunk[65536];
        size_t at = 0;
        // LZ4F_decompress returns 0 once the frame is complete, so any other start value lets the
        // loop begin. Empty input never enters the loop, the hint stays 1, and the check after the
        // loop reports it.
        size_t hint = 1;
        while (at < in_frame.size() && hint != 0)
        {
            // Both sizes work in two directions: room and available bytes going in, bytes written
            // and consumed coming out. They must be set again on each pass. An input of 300000
            // bytes needs at least five passes through the 65536 byte chunk.
            size_t outSize = sizeof(chunk);
            size_t inSize = in_frame.size() - at;
            hint = LZ4F_decompress(context, chunk, &outSize, in_frame.data() + at, &inSize, nullptr);
            EXPECT_FALSE(LZ4F_isError(hint)) << LZ4F_getErrorName(hint);
            if (LZ4F_isError(hint))
            {
                break;
            }
            at += inSize;
            out.append(chunk, outSize);
        }
        EXPECT_EQ(0u, hint) << "the frame ends early";
        LZ4F_freeDecompressionContext(context);
        return out;
    }

    class TestServerArrowTest : public TalvoTest::TestServerFixture
    {
    protected:
        // One statement's Arrow result in fetch order. ReadRows uses only the metadata and the
        // batches, and expects the batches to be uncompressed already.
        struct FetchedArrow
        {
            hs2::TGetResultSetMetadataResp m_metadata;
            std::vector<hs2::TSparkArrowBatch> m_batches;
            std::vector<size_t> m_batchesPerFetch;
        };

        // Runs in_sql asking for Arrow (and LZ4) and fetches every batch, in_maxRows at a time.
        FetchedArrow FetchArrow(Hs2Connection& io_connection, const std::string& in_sql, bool in_lz4,
                                int64_t in_maxRows)
        {
            hs2::TExecuteStatementReq request;
            request.sessionHandle = io_connection.OpenSession();
            request.statement = in_sql;
            // The __set_ methods also mark these optional Thrift fields as present; a plain
            // assignment would leave them out of the request.
            request.__set_canReadArrowResult(true);
            request.__set_canDecompressLZ4Result(in_lz4);
            hs2::TExecuteStatementResp executed;
            io_connection->ExecuteStatement(executed, request);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, executed.status.statusCode) << executed.status.errorMessage;

            FetchedArrow result;
            hs2::TGetResultSetMetadataReq metadataRequest;
            metadataRequest.operationHandle = executed.operationHandle;
            io_connection->GetResultSetMetadata(result.m_metadata, metadataRequest);
            // Fetches at least once, so a result without rows still records one fetch, with 0
            // batches. With 25 rows and in_maxRows 10 the fetches bring 10, 10 and 5 rows, and the
            // third ends the loop.
            for (;;)
            {
                hs2::TFetchResultsResp reply = io_connection.Fetch(executed.operationHandle, in_maxRows);
                EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
                // Arrow replies must mark the batch list as present even when it is empty, and
                // must not fill the row list beside it.
                EXPECT_TRUE(reply.results.__isset.arrowBatches);
                EXPECT_TRUE(reply.results.rows.empty());
                result.m_batchesPerFetch.push_back(reply.results.arrowBatches.size());
                for (hs2::TSparkArrowBatch& batch : reply.results.arrowBatches)
                {
                    if (in_lz4)
                    {
                        // Replaces the frame by its content in place, so that code reading the
                        // batches later need not know whether LZ4 was asked for. The row count
                        // beside it stays as the server sent it.
                        batch.batch = Lz4Decompress(batch.batch);
                    }
                    result.m_batches.push_back(std::move(batch));
                }
                // A failed status ends the loop too; otherwise a server that kept reporting more
                // rows after an error would hold the test here forever.
                if (!reply.hasMoreRows || hs2::TStatusCode::SUCCESS_STATUS != reply.status.statusCode)
                {
                    return result;
                }
            }
        }

        // The rows of the batches as "a|b|c", read with the driver's reader.
        static std::vector<std::string> ReadRows(const FetchedArrow& in_result)
        {
            // The reader takes the schema separately from the batch bytes, so it is built from the
            // result set metadata. Every field is marked nullable, and the order of the columns
            // must be that of the arrays in the batches.
            std::vector<ArrowField> fields;
            for (const hs2::TColumnDesc& column : in_result.m_metadata.schema.columns)
            {
                fields.push_back(
                    ArrowField{column.columnName, ReadingOf(column.typeDesc.types.at(0).primitiveEntry.type), true});
            }
            auto schema = std::make_shared<const ArrowSchema>(std::move(fields));
            std::vector<std::string> rows;
            for (const hs2::TSparkArrowBatch& message : in_result.m_batches)
            {
                const auto* bytes = reinterpret_cast<const uint8_t*>(message.batch.data());
                ArrowResult<std::shared_ptr<ArrowRecordBatch>> batch =
                    ReadRecordBatch(bytes, message.batch.size(), schema);
                EXPECT_TRUE(batch.IsOk()) << batch.GetStatus().ToString();
                if (!batch.IsOk())
                {
                    // A failed result has no batch to read, so the rows gathered so far are
                    // returned and the caller's comparison works with those.
                    return rows;
                }
                // The row count is sent twice, once in the Thrift message and once inside the
                // Arrow batch, and the two must agree.
                EXPECT_EQ(message.rowCount, batch.GetValue()->GetNumRows());
                for (int64_t r = 0; r < batch.GetValue()->GetNumRows(); ++r)
                {
                    std::string text;
                    for (int c = 0; c < batch.GetValue()->GetNumColumns(); ++c)
                    {
                        text += (c ? "|" : "") + ArrowCellText(*batch.GetValue()->GetColumn(c), r);
                    }
                    rows.push_back(text);
                }
            }
            return rows;
        }

        // Gives the expected side of the comparisons by running the same SQL again without asking
        // for Arrow. The query therefore has to return the same rows in the same order on each
        // run.
        std::vector<std::string> ColumnSetRows(Hs2Connection& io_connection, const std::string& in_sql)
        {
            const hs2::TOperationHandle operation = io_connection.Run(io_connection.OpenSession(), in_sql);
            return TalvoTest::FetchAllRows(io_connection, operation, 7);
        }
    };
}

TEST(TestServerLz4FrameTest, FramesMadeInTurnOnOneThreadEachHoldTheirOwnBytes)
{
    // One thread's frames share a compression context: none may carry bytes of the one before.
    std::string repeated;
    // Only 97 different rows repeat here, which compresses well, and the total is well above the
    // decompressor's chunk size.
    for (int i = 0; repeated.size() < 300000; ++i)
    {
        repeated += "row " + std::to_string(i % 97) + ";";
    }
    std::string varied;
    // A fixed start value makes the same text on every run, and the unsigned product wraps at 32
    // bits by definition. The letters run from a to g: x = 1 gives 'a', the next x is 1103527590,
    // whose upper half 16838 leaves 3 modulo 7, so 'd' follows.
    for (uint32_t x = 1; varied.size() < 70000; x = x * 1103515245u + 12345u)
    {
        varied += static_cast<char>('a' + (x >> 16) % 7);
    }
    // The order matters: short and empty inputs follow a large one, and the substring repeats text
    // the first frame already held. A frame that referred back to an earlier one could not be
    // decoded to the right bytes by a new context.
    const std::string inputs[] = {repeated, "abc", "", repeated.substr(1000, 5000), varied, repeated, "row 1;row 2;"};
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input.size());
        const std::string frame = Talvo::TestServer::CompressLz4Frame(input);
        EXPECT_EQ(input, Lz4Decompress(frame));
    }
}

TEST_F(TestServerArrowTest, BatchesHoldTheColumnSetRows)
{
    StartServer();
    auto connection = Connect();
    struct Case
    {
        const char* m_sql;
        bool m_lz4;
        // The number of batches expected from each fetch, so its length is also the number of
        // fetches. For 12 rows taken 10 at a time it is {1, 1}: one batch of 10 rows, then one of
        // 2.
        std::vector<size_t> m_batchesPerFetch;
    };
    const Case cases[] = {
        // Every result type, fetched 10 rows at a time, plain and LZ4 framed.
        {"SELECT * FROM generate_rows(25)", false, {1, 1, 1}},
        {"SELECT * FROM generate_rows(25)", true, {1, 1, 1}},
        // The last full fetch already knows no rows remain.
        {"SELECT * FROM generate_rows(20)", false, {1, 1}},
        // No rows: the batch list is there, and empty.
        {"SELECT * FROM generate_rows(0)", false, {0}},
        {"SELECT * FROM bench_rows(12)", true, {1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_sql) + (c.m_lz4 ? " with LZ4" : ""));
        const FetchedArrow result = FetchArrow(*connection, c.m_sql, c.m_lz4, 10);
        EXPECT_EQ(hs2::TSparkRowSetType::ARROW_BASED_SET, result.m_metadata.resultFormat);
        // The flag has to be present for Arrow results even when its value is false, so that a
        // client can tell an answer from silence.
        EXPECT_TRUE(result.m_metadata.__isset.lz4Compressed);
        EXPECT_EQ(c.m_lz4, result.m_metadata.lz4Compressed);
        EXPECT_EQ(c.m_batchesPerFetch, result.m_batchesPerFetch);
        EXPECT_EQ(ColumnSetRows(*connection, c.m_sql), ReadRows(result));
    }

    // Without canReadArrowResult the same query comes as column sets.
    const hs2::TOperationHandle plain = connection->Run(connection->OpenSession(), "SELECT 1");
    hs2::TGetResultSetMetadataReq request;
    request.operationHandle = plain;
    hs2::TGetResultSetMetadataResp metadata;
    (*connection)->GetResultSetMetadata(metadata, request);
    EXPECT_EQ(hs2::TSparkRowSetType::COLUMN_BASED_SET, metadata.resultFormat);
    // For column sets the flag is left out altogether, not sent as false.
    EXPECT_FALSE(metadata.__isset.lz4Compressed);
}

TEST_F(TestServerArrowTest, ApacheArrowReadsTheServersStream)
{
    StartServer();
    auto connection = Connect();
    const std::string sql = "SELECT * FROM generate_rows(23)";
    // LZ4 stays off because the batch bytes are copied into the stream unchanged. The 23 rows come
    // as batches of 10, 10 and 3, which is the batch count checked further down.
    const FetchedArrow result = FetchArrow(*connection, sql, false, 10);

    std::vector<Talvo::TestServer::ResultColumn> columns;
    for (const hs2::TColumnDesc& column : result.m_metadata.schema.columns)
    {
        Talvo::TestServer::ResultColumn described;
        described.m_name = column.columnName;
        described.m_type.m_typeId = column.typeDesc.types.at(0).primitiveEntry.type;
        columns.push_back(described);
    }
    // An Arrow IPC stream is a schema message, then the record batches, then an end marker. The
    // fetched batches hold neither the first nor the last, so both are added around them here.
    std::string stream = Talvo::TestServer::WriteArrowSchemaMessage(columns);
    for (const hs2::TSparkArrowBatch& batch : result.m_batches)
    {
        stream += batch.batch;
    }
    stream += Talvo::TestServer::ArrowEndOfStream();

    TalvoTest::TempDirectory folder;
    const std::string path = folder.Path() + "/server.arrows";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before node opens it.
    std::ofstream(path, std::ios::binary) << stream;
    const std::string command = "node '" + TalvoTest::ArrowJsFolder() + "/read-stream.mjs' '" + path + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    std::string json;
    char chunk[4096];
    // The output is read to its end before pclose waits for the child, which could otherwise block
    // on a full pipe.
    for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0;)
    {
        json.append(chunk, n);
    }
    // popen succeeds even when the shell cannot find node; that shows only here, as an exit status
    // other than 0.
    ASSERT_EQ(0, ::pclose(pipe)) << command;

    rapidjson::Document read;
    // Full precision parsing gives the nearest double. The default may be off in the last digits,
    // and the values are compared as text.
    read.Parse<rapidjson::kParseFullPrecisionFlag>(json.c_str());
    ASSERT_FALSE(read.HasParseError()) << json.substr(0, 200);
    EXPECT_EQ(23, read["rows"].GetInt());
    EXPECT_EQ(3, read["batches"].GetInt());
    const auto& readColumns = read["columns"].GetArray();
    ASSERT_EQ(columns.size(), readColumns.Size());

    // apache-arrow's values, shown as the column sets show them.
    std::vector<std::string> rows(23);
    // The JSON is ordered by column while the expected rows are text lines, so each column adds
    // its cell to all 23 strings. The size check before the inner loop keeps the row index within
    // them.
    for (rapidjson::SizeType c = 0; c < readColumns.Size(); ++c)
    {
        const std::string type = readColumns[c]["type"].GetString();
        EXPECT_EQ(columns[c].m_name, readColumns[c]["name"].GetString());
        const auto& values = readColumns[c]["values"].GetArray();
        ASSERT_EQ(23u, values.Size());
        for (rapidjson::SizeType r = 0; r < values.Size(); ++r)
        {
            const rapidjson::Value& value = values[r];
            std::string text;
            // The order of the tests matters. Null comes first for every type, floats are matched
            // by type name because a whole number such as 2 may be parsed as an integer, and
            // Binary must precede the string case since its hex text is a string too.
            if (value.IsNull())
                text = "NULL";
            else if (value.IsBool())
                text = value.GetBool() ? "true" : "false";
            else if (type.rfind("Float", 0) == 0)
                text = DoubleText(value.GetDouble());
            else if (type.rfind("Date", 0) == 0)
                text = DateText(value.GetInt64());
            else if (type == "Binary")
            {
                std::string bytes;
                const std::string hex = value.GetString();
                // Turns each pair of hex digits into one byte, so "4f4b" becomes "OK". HexText
                // then writes the bytes, which leaves the final notation to the same helper the
                // other side's format follows.
                for (size_t i = 0; i + 1 < hex.size(); i += 2)
                {
                    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
                }
                text = HexText(bytes);
            }
            else if (value.IsString())
                text = value.GetString();
            else
                text = std::to_string(value.GetInt64());
            rows[r] += (c ? "|" : "") + text;
        }
    }
    EXPECT_EQ(ColumnSetRows(*connection, sql), rows);
}

TEST_F(TestServerArrowTest, DirectResultsComeAsArrowToo)
{
    StartServer();
    auto connection = Connect();
    hs2::TExecuteStatementReq request;
    request.sessionHandle = connection->OpenSession();
    request.statement = "SELECT * FROM bench_rows(5)";
    request.__set_canReadArrowResult(true);
    request.__set_canDecompressLZ4Result(true);
    hs2::TSparkGetDirectResults direct;
    // The limit is above the 5 rows of the query, so the execute reply can hold the entire result
    // and report that no more rows remain.
    direct.maxRows = 100;
    request.__set_getDirectResults(direct);
    hs2::TExecuteStatementResp reply;
    (*connection)->ExecuteStatement(reply, request);
    ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
    ASSERT_TRUE(reply.__isset.directResults);
    EXPECT_EQ(hs2::TSparkRowSetType::ARROW_BASED_SET, reply.directResults.resultSetMetadata.resultFormat);
    EXPECT_TRUE(reply.directResults.resultSetMetadata.lz4Compressed);
    const hs2::TRowSet& rows = reply.directResults.resultSet.results;
    ASSERT_EQ(1u, rows.arrowBatches.size());
    EXPECT_EQ(5, rows.arrowBatches[0].rowCount);
    EXPECT_FALSE(reply.directResults.resultSet.hasMoreRows);

    FetchedArrow fetched;
    fetched.m_metadata = reply.directResults.resultSetMetadata;
    fetched.m_batches = rows.arrowBatches;
    // Only the copy is unpacked, as FetchArrow does for fetched batches. The earlier check for
    // exactly one batch makes index 0 valid.
    fetched.m_batches[0].batch = Lz4Decompress(fetched.m_batches[0].batch);
    EXPECT_EQ(ColumnSetRows(*connection, request.statement), ReadRows(fetched));
}
