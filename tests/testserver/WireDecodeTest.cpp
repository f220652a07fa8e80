// The test server's traffic read back by an independent decoder: Wireshark's Thrift dissector
// (tshark). A session of sign-in, a query with typed rows, a catalog call and an error is recorded
// on the client's side of the socket, turned into a capture file by text2pcap, and every message
// must decode without a malformed or short frame, with method names and message types in step;
// likewise a HiveServer1 session of statements, rows, metastore calls and exceptions.

#include "testserver/TestServerClient.h"

#include "Protocol/ThriftHive.h"

#include <thrift/TApplicationException.h>

#include <thrift/transport/TVirtualTransport.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace TalvoTest
{
namespace
{
    /// Records every byte that passes, in the order and direction it passed.
    class RecordingTransport : public apache::thrift::transport::TVirtualTransport<RecordingTransport>
    {
    public:
        // A run of bytes that passed in one direction without a break. Neighbouring chunks always
        // differ in direction, because Append extends the last chunk until the direction changes.
        struct Chunk
        {
            bool m_fromClient;
            std::string m_bytes;
        };

        explicit RecordingTransport(std::shared_ptr<apache::thrift::transport::TTransport> in_next)
            : m_next(std::move(in_next))
        {
        }

        bool isOpen() const override { return m_next->isOpen(); }
        void open() override { m_next->open(); }
        void close() override { m_next->close(); }

        // Not an override: TVirtualTransport forwards the virtual read and write calls to these
        // methods of the derived class. Reading comes first because just the returned count, which
        // may be smaller than in_length, says how many bytes of the buffer are valid.
        uint32_t read(uint8_t* out_buffer, uint32_t in_length)
        {
            const uint32_t count = m_next->read(out_buffer, in_length);
            Append(false, out_buffer, count);
            return count;
        }

        // The bytes are recorded before they are passed on, so a request always stands ahead of
        // its reply in the recording.
        void write(const uint8_t* in_buffer, uint32_t in_length)
        {
            Append(true, in_buffer, in_length);
            m_next->write(in_buffer, in_length);
        }

        // Leaves no mark in the recording; chunk borders come from changes of direction, not from
        // flushes.
        void flush() override { m_next->flush(); }

        /// Drops what was recorded so far (the SASL negotiation, which is not Thrift).
        void Clear() { m_chunks.clear(); }

        // The reference lives as long as the transport. The session methods below return the
        // chunks by value, so their callers get a copy that outlasts it.
        const std::vector<Chunk>& GetChunks() const { return m_chunks; }

    private:
        // Joins small transfers into chunks. Writes of 4 and 100 bytes followed by reads of 4 and
        // 80 bytes give two chunks, one of 104 bytes from the client and one of 84 to it.
        void Append(bool in_fromClient, const uint8_t* in_bytes, uint32_t in_count)
        {
            // A read may return 0. Without this exit it would open an empty chunk and split a run
            // of client bytes in two.
            if (0 == in_count)
            {
                return;
            }
            if (m_chunks.empty() || m_chunks.back().m_fromClient != in_fromClient)
            {
                m_chunks.push_back({in_fromClient, std::string()});
            }
            m_chunks.back().m_bytes.append(reinterpret_cast<const char*>(in_bytes), in_count);
        }

        std::shared_ptr<apache::thrift::transport::TTransport> m_next;
        std::vector<Chunk> m_chunks;
    };

    // Goes only into the made-up TCP headers of the capture and the decoder's port rule, which
    // must agree. The real server listens on the port given by GetPort().
    constexpr int SERVER_PORT = 10000;
    constexpr int CLIENT_PORT = 50000;
    // Segments stay well below the 64 KiB an IPv4 packet can carry; tshark reassembles them.
    constexpr std::size_t SEGMENT_BYTES = 16000;

    /// text2pcap input: one packet per segment, "O" from the client and "I" to it.
    void WriteHexDump(const std::vector<RecordingTransport::Chunk>& in_chunks, const std::string& in_path)
    {
        std::ofstream out(in_path);
        for (const RecordingTransport::Chunk& chunk : in_chunks)
        {
            // A chunk of 40000 bytes becomes three packets of 16000, 16000 and 8000 bytes.
            for (std::size_t start = 0; start < chunk.m_bytes.size(); start += SEGMENT_BYTES)
            {
                const std::size_t end = std::min(chunk.m_bytes.size(), start + SEGMENT_BYTES);
                // Repeated for each segment, since each one is a packet of its own and needs its
                // direction.
                out << (chunk.m_fromClient ? "O" : "I") << '\n';
                for (std::size_t i = start; i < end; ++i)
                {
                    // Starts a new row every 16 bytes. Offsets count from the start of the
                    // segment, not of the chunk, because text2pcap begins a new packet where the
                    // offset returns to zero.
                    if (0 == (i - start) % 16)
                    {
                        char offset[16];
                        // The first row gets no leading line break, as the direction line has
                        // already ended; the second row starts with a break and then "000010 ".
                        // With the break, six digits, the blank and the terminator this needs 9 of
                        // the 16 bytes.
                        std::snprintf(offset, sizeof(offset), "%s%06zx ", (i == start) ? "" : "\n", i - start);
                        out << offset;
                    }
                    char hex[4];
                    // The cast keeps bytes from 0x80 up from being sign-extended where char is
                    // signed, which would print more than two digits and be cut off by the
                    // four-byte buffer.
                    std::snprintf(hex, sizeof(hex), " %02x", static_cast<unsigned char>(chunk.m_bytes[i]));
                    out << hex;
                }
                // Ends the last row, so that the next direction letter stands at the start of a
                // line.
                out << "\n";
            }
        }
    }

    // Runs a shell command and returns its standard output. Standard error is captured just when
    // the command redirects it. Failures are recorded without stopping the test, so callers still
    // get whatever output there was, possibly none.
    std::string RunCommand(const std::string& in_command)
    {
        std::string output;
        FILE* pipe = popen(in_command.c_str(), "r");
        if (nullptr == pipe)
        {
            ADD_FAILURE() << "cannot run: " << in_command;
            return output;
        }
        char buffer[4096];
        std::size_t count;
        // Appends by count, not as a C string, because fread does not terminate the buffer.
        while ((count = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        {
            output.append(buffer, count);
        }
        // pclose waits for the command and returns its wait status, which is 0 only after a normal
        // exit with code 0.
        const int status = pclose(pipe);
        EXPECT_EQ(0, status) << in_command << "\n" << output;
        return output;
    }

    // Splits at line breaks and drops empty lines, so empty command output gives an empty vector
    // and not one empty entry.
    std::vector<std::string> Lines(const std::string& in_text)
    {
        std::vector<std::string> lines;
        std::istringstream stream(in_text);
        for (std::string line; std::getline(stream, line);)
        {
            if (!line.empty())
            {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Adds recording and decoding to the shared fixture, from which the server, its configuration
    // and StartServer come. A test records a session first and then hands the chunks to Decode,
    // which works on files alone and needs no running server.
    class WireDecodeTest : public TestServerFixture
    {
    protected:
        /// The method and type of every message the decoder finds in the chunks, in order; fails
        /// the test for anything it finds wrong. The capture files go into in_folder.
        std::vector<std::string> Decode(const std::vector<RecordingTransport::Chunk>& in_chunks,
                                        const std::filesystem::path& in_folder, const std::string& in_name)
        {
            // in_name becomes the stem of both files, so two calls with the same folder and name
            // overwrite each other's files.
            const std::string dump = (in_folder / (in_name + ".txt")).string();
            const std::string capture = (in_folder / (in_name + ".pcap")).string();
            WriteHexDump(in_chunks, dump);
            // The raw bytes have no network headers, so -T adds TCP ones with the client as source
            // and the server as destination; -D makes text2pcap read the direction letters, and
            // the ports are swapped for "I" packets. Standard error is merged in so that a failure
            // message shows the tool's complaint.
            RunCommand("text2pcap -q -D -T " + std::to_string(CLIENT_PORT) + "," + std::to_string(SERVER_PORT) +
                       " '" + dump + "' '" + capture + "' 2>&1");

            // The port rule makes tshark treat the traffic as Thrift without guessing. Reassembly
            // is needed because a message longer than SEGMENT_BYTES is spread over several
            // packets.
            const std::string decode = "tshark -r '" + capture + "' -d tcp.port==" + std::to_string(SERVER_PORT) +
                                       ",thrift -o tcp.desegment_tcp_streams:TRUE";
            std::vector<std::string> messages;
            // Each line stands for one packet, with a tab between the two fields. With
            // occurrence=a a packet holding several messages lists all values of a field, joined
            // by commas. Standard error is dropped here so that warnings are not parsed as
            // messages.
            for (const std::string& line :
                 Lines(RunCommand(decode + " -Y thrift -T fields -E occurrence=a -e thrift.method -e thrift.mtype"
                                           " 2>/dev/null")))
            {
                std::istringstream fields(line);
                std::string methods;
                std::string types;
                std::getline(fields, methods, '\t');
                std::getline(fields, types, '\t');
                std::istringstream methodList(methods);
                std::istringstream typeList(types);
                std::string method;
                std::string type;
                // Walks both lists in parallel, pairing the first method with the first type and
                // so on, and stops at the end of the shorter one. Two methods "a,b" with types
                // "1,2" give "a 1" and "b 2".
                while (std::getline(methodList, method, ',') && std::getline(typeList, type, ','))
                {
                    // Parsed as base 16, which takes the number with or without a 0x prefix;
                    // "0x01" becomes "1". Thrift uses 1 for a call, 2 for a reply and 3 for an
                    // exception.
                    messages.push_back(method + " " + std::to_string(std::stoi(type, nullptr, 16)));
                }
            }

            // Nothing the decoder found wrong: no malformed packet, no short or long frame, no
            // unexpected type, no length it could not take.
            const std::vector<std::string> complaints = Lines(RunCommand(
                decode + " -Y '_ws.malformed || thrift.wrong_type || thrift.not_enough_data || thrift.frame_too_short"
                         " || thrift.frame_too_long || thrift.negative_length || thrift.wrong_proto_version'"
                         " 2>/dev/null"));
            // The streamed part is evaluated only when the check fails, so front() is not called
            // on an empty vector.
            EXPECT_TRUE(complaints.empty()) << complaints.size() << " packets: " << complaints.front();
            return messages;
        }

        /// A plain HiveServer1 client session through the recording transport.
        std::vector<RecordingTransport::Chunk> RecordHiveServer1Session()
        {
            namespace hs1 = Apache::Hadoop::Hive;
            auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", m_server->GetPort());
            // In milliseconds: a server that stops answering ends the test with an exception after
            // a minute instead of hanging it.
            socket->setRecvTimeout(60000);
            // The recorder sits above the buffer, so it sees the bytes as the protocol writes and
            // reads them, not the buffer's read-ahead.
            auto recording = std::make_shared<RecordingTransport>(
                std::make_shared<apache::thrift::transport::TBufferedTransport>(socket));
            recording->open();
            hs1::ThriftHiveClient client(std::make_shared<apache::thrift::protocol::TBinaryProtocol>(recording));

            client.execute("SELECT id, CAST(id AS STRING) AS name, id * 0.5 AS half FROM generate_rows(25)");
            hs1::Schema schema;
            client.getSchema(schema);
            EXPECT_EQ(3u, schema.fieldSchemas.size());
            std::vector<std::string> rows;
            // Takes 20 of the 25 rows, so that the following fetchAll has 5 left. The second size
            // check also shows that the reply replaces the vector's contents rather than adding to
            // them.
            client.fetchN(rows, 20);
            EXPECT_EQ(20u, rows.size());
            client.fetchAll(rows);
            EXPECT_EQ(5u, rows.size());
            client.get_all_tables(rows, "default");
            std::vector<hs1::FieldSchema> fields;
            // Exceptions declared for a method travel inside a normal reply, so this call and the
            // failing execute below still appear as type 2 in the expected list.
            EXPECT_THROW(client.get_schema(fields, "default", "no_such_table"), hs1::UnknownTableException);
            EXPECT_THROW(client.execute("SELECT * FROM no_such_table"), hs1::HiveServerException);
            hs1::Table table;
            // TApplicationException is Thrift's own error and is sent as a message of type 3, the
            // one such entry expected by the test.
            EXPECT_THROW(client.get_table(table, "default", "t"), apache::thrift::TApplicationException);
            client.clean();
            recording->close();
            return recording->GetChunks();
        }

        /// A client session through the recording transport; returns what crossed the socket.
        std::vector<RecordingTransport::Chunk> RecordSession(bool in_sasl)
        {
            auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", m_server->GetPort());
            socket->setRecvTimeout(60000);
            auto buffered = std::make_shared<apache::thrift::transport::TBufferedTransport>(socket);
            auto recording = std::make_shared<RecordingTransport>(buffered);
            // The client talks to the outermost layer. Without SASL that is the recorder itself;
            // with SASL the wrapper goes on top, so the recorder also catches the framing it adds.
            std::shared_ptr<apache::thrift::transport::TTransport> transport = recording;
            if (in_sasl)
            {
                transport = std::make_shared<SaslPlainClientTransport>(recording, USER, PASSWORD);
            }
            transport->open();
            // Must stand between open(), which performs the negotiation, and the first call; any
            // later and the OpenSession messages would be lost.
            recording->Clear();
            hs2::TCLIServiceClient client(std::make_shared<apache::thrift::protocol::TBinaryProtocol>(transport));

            hs2::TOpenSessionReq open;
            // The generated setters also mark these optional fields as set; a plain assignment
            // would leave them out of the message.
            open.__set_username(USER);
            open.__set_password(PASSWORD);
            hs2::TOpenSessionResp session;
            client.OpenSession(session, open);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, session.status.statusCode) << session.status.errorMessage;

            hs2::TExecuteStatementReq execute;
            execute.sessionHandle = session.sessionHandle;
            execute.statement = "SELECT id, CAST(id AS STRING) AS name, id * 0.5 AS half FROM generate_rows(25)";
            hs2::TExecuteStatementResp query;
            client.ExecuteStatement(query, execute);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, query.status.statusCode) << query.status.errorMessage;

            hs2::TGetResultSetMetadataReq metadataRequest;
            metadataRequest.operationHandle = query.operationHandle;
            hs2::TGetResultSetMetadataResp metadata;
            client.GetResultSetMetadata(metadata, metadataRequest);
            EXPECT_EQ(3u, metadata.schema.columns.size());

            hs2::TFetchResultsReq fetch;
            fetch.operationHandle = query.operationHandle;
            // Above the 25 rows of the query, so a single fetch brings them all and the message
            // list holds one FetchResults pair.
            fetch.maxRows = 100;
            hs2::TFetchResultsResp rows;
            client.FetchResults(rows, fetch);
            EXPECT_EQ(25u, RowCount(rows.results));

            hs2::TCloseOperationReq closeOperation;
            closeOperation.operationHandle = query.operationHandle;
            hs2::TCloseOperationResp closed;
            client.CloseOperation(closed, closeOperation);

            hs2::TGetTablesReq tablesRequest;
            tablesRequest.sessionHandle = session.sessionHandle;
            hs2::TGetTablesResp tables;
            client.GetTables(tables, tablesRequest);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, tables.status.statusCode) << tables.status.errorMessage;

            // Reuses the earlier request, which still carries the session handle; just the
            // statement changes.
            execute.statement = "SELECT * FROM no_such_table";
            hs2::TExecuteStatementResp failed;
            client.ExecuteStatement(failed, execute);
            // HiveServer2 reports a failed statement in the status of an ordinary reply, so no
            // exception is thrown and the message type stays 2.
            EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, failed.status.statusCode);
            EXPECT_FALSE(failed.status.errorMessage.empty());

            hs2::TCloseSessionReq closeSession;
            closeSession.sessionHandle = session.sessionHandle;
            hs2::TCloseSessionResp sessionClosed;
            client.CloseSession(sessionClosed, closeSession);
            transport->close();
            return recording->GetChunks();
        }
    };

    TEST_F(WireDecodeTest, IndependentDecoderReadsEveryMessage)
    {
        // Checked before a server is started. The shell returns 0 only if both tools are found,
        // and ASSERT ends the test here otherwise.
        ASSERT_EQ(0, std::system("command -v tshark >/dev/null && command -v text2pcap >/dev/null"))
            << "tshark and text2pcap are needed: run scripts/install-deps.sh";

        // Mirrors the calls of RecordSession in order, each as a call and its reply. Adding,
        // removing or moving a call there needs the same change here. Both transport modes share
        // this list, since framing must not alter the messages.
        const std::vector<std::string> EXPECTED = {
            "OpenSession 1",       "OpenSession 2",    "ExecuteStatement 1",     "ExecuteStatement 2",
            "GetResultSetMetadata 1", "GetResultSetMetadata 2", "FetchResults 1", "FetchResults 2",
            "CloseOperation 1",    "CloseOperation 2", "GetTables 1",            "GetTables 2",
            "ExecuteStatement 1",  "ExecuteStatement 2", "CloseSession 1",       "CloseSession 2",
        };
        const struct
        {
            // Serves as the trace label and as the stem of the capture files, so it has to be
            // unique and fit for a file name.
            const char* m_name;
            Talvo::TestServer::TransportMode m_mode;
        } CASES[] = {
            {"binary", Talvo::TestServer::TransportMode::NO_SASL},
            {"sasl-framed", Talvo::TestServer::TransportMode::SASL_PLAIN},
        };

        // The process id keeps test processes running at the same time out of each other's files.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("talvo-wire-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        for (const auto& c : CASES)
        {
            SCOPED_TRACE(c.m_name);
            // Set before StartServer so that the new server runs in this mode; the flag passed to
            // RecordSession has to match it, or client and server would disagree on the framing.
            m_config.m_transportMode = c.m_mode;
            StartServer();
            const std::vector<RecordingTransport::Chunk> chunks =
                RecordSession(Talvo::TestServer::TransportMode::SASL_PLAIN == c.m_mode);
            m_server->Stop();
            // Releases this server before the next round starts one in the other mode. The chunks
            // hold their own bytes and can be decoded afterwards.
            m_server.reset();

            EXPECT_EQ(EXPECTED, Decode(chunks, folder, c.m_name));
        }
        std::filesystem::remove_all(folder);
    }

    TEST_F(WireDecodeTest, IndependentDecoderReadsEveryHiveServer1Message)
    {
        ASSERT_EQ(0, std::system("command -v tshark >/dev/null && command -v text2pcap >/dev/null"))
            << "tshark and text2pcap are needed: run scripts/install-deps.sh";
        // Follows RecordHiveServer1Session call by call. The undeclared table lookup is the odd
        // one out with "get_table 3"; the two calls that raise declared exceptions still end in 2.
        const std::vector<std::string> EXPECTED = {
            "execute 1",        "execute 2",        "getSchema 1",      "getSchema 2",
            "fetchN 1",         "fetchN 2",         "fetchAll 1",       "fetchAll 2",
            "get_all_tables 1", "get_all_tables 2", "get_schema 1",     "get_schema 2",
            "execute 1",        "execute 2",        "get_table 1",      "get_table 3",
            "clean 1",          "clean 2",
        };
        // Needed before StartServer, as the client in the recording speaks the older ThriftHive
        // service.
        m_config.m_isHiveServer1 = true;
        StartServer();
        const std::vector<RecordingTransport::Chunk> chunks = RecordHiveServer1Session();
        m_server->Stop();

        // Has a prefix of its own, so the folder differs from the other test's even within the
        // same process.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("talvo-wire-hs1-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        EXPECT_EQ(EXPECTED, Decode(chunks, folder, "hiveserver1"));
        std::filesystem::remove_all(folder);
    }
}
}
