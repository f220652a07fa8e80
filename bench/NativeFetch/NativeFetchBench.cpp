// The whole fetch path: the driver, loaded by unixODBC from a scratch odbcinst.ini, runs
// SELECT * FROM bench_rows(N) against gravlin-testserver on loopback (6 columns: INTEGER,
// BIGINT, DOUBLE, DECIMAL(18,4), STRING of 16 bytes, TIMESTAMP; one value in ten NULL), as Thrift
// column sets, Arrow batches and Arrow batches in LZ4 frames. Baselines in the same run: the
// FetchResults replies the server sent (dumped as bytes) decoded in memory with the generated
// Thrift code and walked cell by cell; the Arrow batches of those replies decoded by the
// project's IPC reader and walked; and the same batches decoded and converted on one thread by
// the bulk converters into the arrays the driver's bound fetch binds (decimal and timestamp text
// parsed by their value classes, as the row path parses them). The driver's fetches run against
// a server that replays those dumped replies (--replay-fetch), so the server's own row making
// stays out of the figures. Peak resident memory is measured in a child process per result size,
// against the server making the rows; the prefetch overlap against a replaying server that
// delays each FetchResults.
// The same rows come as about twenty result files too (five links a batch, LZ4 on and off),
// downloaded from the result-file tests' loopback HTTPS file server, the links replayed by a
// server over TLS: in the rounds; with the file server delaying each file by 200 ms; and as peak
// memory (against the server making the files) with the downloads in flight bounded.
// With TALVO_NATIVE_BENCH_PG (a psqlODBC connection string), the same rows, made by SQL from the
// test server's formulas into a PostgreSQL table of the same column types and checked against the
// driver's fetch by digest, are fetched bound through psqlODBC in the rounds too (its execution
// timed with its fetch, as psqlODBC reads the whole result there).
// The cases run interleaved in rounds (TALVO_NATIVE_BENCH_ROUNDS, at least 5): each round
// runs every case once, in an order rotated each round, and each ratio is taken within a round;
// the summary gives the median and range over the rounds (TALVO_NATIVE_BENCH_CASES, a comma list,
// runs only the cases it names). TALVO_NATIVE_BENCH_ROWS shortens the run; --case NAME runs one
// case once (for a profiler); --skip-rounds runs only the memory and overlap figures.

#include "ArrowIpc/ArrowReader.h"
#include "DSI/Client/DSISqlToCBulkConverterFactory.h"
#include "DSI/Core/DSIConnection.h"
#include "DSI/Core/DSIDriver.h"
#include "DSI/Core/DSIEnvironment.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "Support/TypedDataWrapper/AbstractColumnSegment.h"
#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/IBulkConversionListener.h"
#include "Support/TypedDataWrapper/ISqlToCBulkConverter.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Protocol/TCLIService.h"
#include "BenchServerProcess.h"
#include "ThriftDecode/FetchReplyWalk.h"
#include "testserver/faults/FetchReplayProcessor.h"

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TSocket.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Under callgrind, a case's counts start at the case and are written at its end (--case NAME with
// --separate-threads=yes gives them per thread); elsewhere these do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS
#endif

namespace hs2 = apache::hive::service::cli::thrift;
using apache::thrift::protocol::TBinaryProtocol;
using apache::thrift::transport::TMemoryBuffer;

namespace
{
    constexpr int COLUMNS = 6;
    /// The scale of the DECIMAL(18,4) column.
    constexpr talvo_int64 DECIMAL_SCALE = 4;
    constexpr long ROWS_PER_BLOCK = 10000;
    constexpr SQLULEN ROW_ARRAY = 1000;

    const long ROWS = [] {
        const char* rows = std::getenv("TALVO_NATIVE_BENCH_ROWS");
        return (nullptr != rows) ? std::max(1L, std::atol(rows)) : 1000000L;
    }();

    enum class Form
    {
        COLUMNS,
        ARROW,
        ARROW_LZ4,
        // Arrow stream files behind result links, about twenty for the result.
        FILES,
        FILES_LZ4
    };

    const char* FormName(Form in_form)
    {
        switch (in_form)
        {
            case Form::COLUMNS: return "columns";
            case Form::ARROW: return "arrow";
            case Form::ARROW_LZ4: return "arrow_lz4";
            case Form::FILES: return "files";
            case Form::FILES_LZ4: return "files_lz4";
        }
        return "";
    }

    bool IsFiles(Form in_form)
    {
        return (Form::FILES == in_form) || (Form::FILES_LZ4 == in_form);
    }

    bool IsLz4(Form in_form)
    {
        return (Form::ARROW_LZ4 == in_form) || (Form::FILES_LZ4 == in_form);
    }

    constexpr long RESULT_FILES = 20;

    std::string Query(long in_rows)
    {
        return "SELECT * FROM bench_rows(" + std::to_string(in_rows) + ")";
    }

    double Seconds(std::chrono::steady_clock::time_point in_start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - in_start).count();
    }

    /// The test server of this build.
    class ServerProcess : public TalvoBench::TestServerProcess
    {
    public:
        explicit ServerProcess(std::vector<std::string> in_arguments)
            : TestServerProcess(TALVO_TESTSERVER, std::move(in_arguments))
        {
        }
    };

    const std::string& Scratch();

    /// The result-file tests' loopback HTTPS file server (tests/fixtures/result_file_server.py)
    /// serving a folder of the scratch, where it also makes its test CA and leaves; it stops when
    /// the object closes its standard input.
    class FileServerProcess
    {
    public:
        FileServerProcess() : m_folder(Scratch() + "/file-server")
        {
            std::filesystem::create_directories(m_folder);
            int input[2];
            int output[2];
            if ((0 != ::pipe(input)) || (0 != ::pipe(output)))
            {
                return;
            }
            m_pid = ::fork();
            if (0 == m_pid)
            {
                std::string python = "/usr/bin/python3";
                std::string script = std::string(TALVO_SOURCE_DIR) + "/tests/fixtures/result_file_server.py";
                char* argv[] = {&python[0], &script[0], &m_folder[0], nullptr};
                ::dup2(input[0], 0);
                ::dup2(output[1], 1);
                ::close(input[1]);
                ::close(output[0]);
                ::execv(argv[0], argv);
                ::_exit(127);
            }
            ::close(input[0]);
            ::close(output[1]);
            m_input = input[1];
            // Its first line: {"https": <port>, ...}.
            std::string line;
            char c = 0;
            while ((1 == ::read(output[0], &c, 1)) && ('\n' != c))
            {
                line += c;
            }
            ::close(output[0]);
            const size_t key = line.find("\"https\":");
            m_httpsPort = (std::string::npos == key) ? 0 : std::atoi(line.c_str() + key + 8);
        }

        ~FileServerProcess()
        {
            if (0 <= m_input)
            {
                ::close(m_input);
            }
            if (0 < m_pid)
            {
                ::waitpid(m_pid, nullptr, 0);
            }
        }

        FileServerProcess(const FileServerProcess&) = delete;
        FileServerProcess& operator=(const FileServerProcess&) = delete;

        const std::string& Folder() const { return m_folder; }
        int HttpsPort() const { return m_httpsPort; }

        /// The test server's TLS options: a leaf of the file server's test CA.
        std::vector<std::string> TlsArguments() const
        {
            return {"--tls-cert", m_folder + "/ipsan.pem", "--tls-key", m_folder + "/ipsan.key"};
        }

        /// The test server's options serving results in files of in_rows / RESULT_FILES rows, five
        /// links a batch, each file delayed by in_delayMs.
        std::vector<std::string> FileArguments(long in_rows, int in_delayMs) const
        {
            std::vector<std::string> arguments = {
                "--result-files", m_folder + "/files", "https://localhost:" + std::to_string(m_httpsPort) + "/files/",
                "--result-file-rows", std::to_string((in_rows + RESULT_FILES - 1) / RESULT_FILES),
                "--result-file-min-rows", "1", "--result-file-links", "5"};
            if (0 < in_delayMs)
            {
                arguments.push_back("--result-file-link-query");
                arguments.push_back("delay=" + std::to_string(in_delayMs));
            }
            return arguments;
        }

        /// Removes the files the test server wrote; the largest one's size.
        uintmax_t ClearFiles() const
        {
            uintmax_t largest = 0;
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(m_folder + "/files", error))
            {
                largest = std::max(largest, entry.file_size(error));
                std::filesystem::remove(entry.path(), error);
            }
            return largest;
        }

    private:
        std::string m_folder;
        pid_t m_pid = -1;
        int m_input = -1;
        int m_httpsPort = 0;
    };

    /// A scratch folder with the driver manager's files naming the driver, set in the environment;
    /// main removes it, with the dumped replies.
    const std::string& Scratch()
    {
        static const std::string folder = [] {
            char name[] = "/tmp/talvo-nativebench-XXXXXX";
            const std::string path = ::mkdtemp(name);
            // TALVO_NATIVE_BENCH_DRIVER runs another build of the driver, for a comparison in one sitting.
            const char* other = std::getenv("TALVO_NATIVE_BENCH_DRIVER");
            const char* driver = (nullptr != other) ? other : TALVO_DRIVER;
            std::ofstream(path + "/odbcinst.ini") << "[Gravlin]\nDriver=" << driver << "\n";
            std::ofstream(path + "/odbc.ini") << "";
            std::ofstream(path + "/talvo.gravlin.ini")
                << "[Driver]\nLogLevel=0\nErrorMessagesPath=" << TALVO_SOURCE_DIR
                << "/Support/Messages/xml\nDriverManagerEncoding=UTF-16\n";
            ::setenv("ODBCSYSINI", path.c_str(), 1);
            ::setenv("ODBCINI", (path + "/odbc.ini").c_str(), 1);
            ::setenv("TALVOGRAVLININI", (path + "/talvo.gravlin.ini").c_str(), 1);
            return path;
        }();
        return folder;
    }

    // Without direct results the driver asks for every block by FetchResults, as the plain client
    // that dumps the replies does, so a replaying server hands it the same blocks.
    // Result files come over TLS, which the driver requires for them: the test server's TLS and
    // the downloads trust the file server's test CA. in_maxBytes, when above 0, bounds the bytes
    // of the downloads in flight.
    std::string ConnectionString(int in_port, Form in_form, const FileServerProcess* in_files = nullptr,
                                 long in_maxBytes = 0)
    {
        std::string text = "DRIVER={Gravlin};Host=127.0.0.1;Port=" + std::to_string(in_port) +
            ";AuthMech=0;ThriftTransport=0;UseNativeQuery=1;EnableDirectResults=0;RowsFetchedPerBlock=" +
            std::to_string(ROWS_PER_BLOCK) +
            ";EnableArrow=" + (Form::COLUMNS == in_form ? "0" : "1") +
            ";EnableQueryResultLZ4Compression=" + (IsLz4(in_form) ? "1" : "0") +
            ";EnableQueryResultDownload=" + (IsFiles(in_form) ? "1" : "0");
        if (nullptr != in_files)
        {
            text += ";SSL=1;TrustedCerts=" + in_files->Folder() + "/ca.pem";
        }
        if (0 < in_maxBytes)
        {
            text += ";MaxBytesPerFetchRequest=" + std::to_string(in_maxBytes);
        }
        return text;
    }

    using TalvoBench::Diagnostics;

    /// The arrays of one rowset as the bound fetch binds them: a column after another, lengths
    /// column by column.
    struct BoundArrays
    {
        std::vector<SQLINTEGER> m_c1 = std::vector<SQLINTEGER>(ROW_ARRAY);
        std::vector<SQLBIGINT> m_c2 = std::vector<SQLBIGINT>(ROW_ARRAY);
        std::vector<double> m_c3 = std::vector<double>(ROW_ARRAY);
        std::vector<SQLCHAR> m_c4 = std::vector<SQLCHAR>(ROW_ARRAY * 32);
        std::vector<SQLCHAR> m_c5 = std::vector<SQLCHAR>(ROW_ARRAY * 32);
        std::vector<SQL_TIMESTAMP_STRUCT> m_c6 = std::vector<SQL_TIMESTAMP_STRUCT>(ROW_ARRAY);
        std::vector<SQLLEN> m_lengths = std::vector<SQLLEN>(ROW_ARRAY * COLUMNS);
    };

    /// FNV-1a over in_size bytes, into io_digest.
    void Digest(uint64_t& io_digest, const void* in_bytes, size_t in_size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(in_bytes);
        for (size_t i = 0; i < in_size; ++i)
        {
            io_digest = (io_digest ^ bytes[i]) * 1099511628211ULL;
        }
    }

    /// A decimal's text by its value: trailing zeros of the fraction, and a point left bare, do
    /// not count ("0" and "0.0000" are one value).
    void DigestDecimal(uint64_t& io_digest, const SQLCHAR* in_text, SQLLEN in_length)
    {
        const std::string_view text(reinterpret_cast<const char*>(in_text), static_cast<size_t>(in_length));
        size_t end = text.size();
        if (std::string_view::npos != text.find('.'))
        {
            while ((0 < end) && ('0' == text[end - 1]))
            {
                --end;
            }
            if ((0 < end) && ('.' == text[end - 1]))
            {
                --end;
            }
        }
        Digest(io_digest, text.data(), end);
    }

    /// Adds the digests of the first in_rows rows of a bound rowset to io_sum: each cell's
    /// NULL or value (text up to its length, a decimal by its value, a timestamp field by field),
    /// so two drivers' fetches of the same rows in any order give the same sum.
    void DigestRowset(uint64_t& io_sum, const BoundArrays& in_bound, SQLULEN in_rows)
    {
        for (SQLULEN r = 0; r < in_rows; ++r)
        {
            uint64_t digest = 14695981039346656037ULL;
            for (int c = 0; c < COLUMNS; ++c)
            {
                const SQLLEN length = in_bound.m_lengths[static_cast<size_t>(c) * ROW_ARRAY + r];
                const unsigned char tag = (SQL_NULL_DATA == length) ? 0 : 1;
                Digest(digest, &tag, 1);
                if (SQL_NULL_DATA == length)
                {
                    continue;
                }
                switch (c)
                {
                    case 0: Digest(digest, &in_bound.m_c1[r], sizeof(SQLINTEGER)); break;
                    case 1: Digest(digest, &in_bound.m_c2[r], sizeof(SQLBIGINT)); break;
                    case 2: Digest(digest, &in_bound.m_c3[r], sizeof(double)); break;
                    case 3: DigestDecimal(digest, &in_bound.m_c4[r * 32], std::min<SQLLEN>(length, 31)); break;
                    case 4:
                        Digest(digest, &in_bound.m_c5[r * 32], static_cast<size_t>(std::min<SQLLEN>(length, 31)));
                        break;
                    default:
                    {
                        const SQL_TIMESTAMP_STRUCT& t = in_bound.m_c6[r];
                        const long fields[] = {t.year, t.month, t.day, t.hour, t.minute, t.second,
                                               static_cast<long>(t.fraction)};
                        Digest(digest, fields, sizeof(fields));
                    }
                }
            }
            io_sum += digest;
        }
    }

    /// One connection and statement through unixODBC.
    class OdbcClient
    {
    public:
        OdbcClient(int in_port, Form in_form, const FileServerProcess* in_files = nullptr, long in_maxBytes = 0)
            : OdbcClient(ConnectionString(in_port, in_form, in_files, in_maxBytes))
        {
        }

        /// A connection by its full connection string (another driver's, say).
        explicit OdbcClient(std::string in_connection)
        {
            Scratch();
            SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment);
            SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection);
            if (!SQL_SUCCEEDED(SQLDriverConnect(m_connection, nullptr, reinterpret_cast<SQLCHAR*>(&in_connection[0]),
                                                SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
            {
                m_error = "connect: " + Diagnostics(SQL_HANDLE_DBC, m_connection);
                return;
            }
            SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement);
        }

        ~OdbcClient()
        {
            if (SQL_NULL_HSTMT != m_statement)
            {
                SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
                SQLDisconnect(m_connection);
            }
            SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
            SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
        }

        const std::string& Error() const { return m_error; }

        bool Execute(long in_rows) { return ExecuteText(Query(in_rows)); }

        bool ExecuteText(std::string in_text)
        {
            if (SQL_NULL_HSTMT == m_statement)
            {
                return false;
            }
            if (!SQL_SUCCEEDED(SQLExecDirect(m_statement, reinterpret_cast<SQLCHAR*>(&in_text[0]), SQL_NTS)))
            {
                m_error = "execute: " + Diagnostics(SQL_HANDLE_STMT, m_statement);
                return false;
            }
            return true;
        }

        /// Every row through bound columns in row arrays; the rows seen, or -1. With io_digest,
        /// every rowset is folded into it (DigestRowset).
        long FetchBound(uint64_t* io_digest = nullptr)
        {
            BoundArrays bound;
            SQLULEN fetched = 0;
            SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(ROW_ARRAY), 0);
            SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
            SQLLEN* l = bound.m_lengths.data();
            SQLBindCol(m_statement, 1, SQL_C_SLONG, bound.m_c1.data(), 0, l);
            SQLBindCol(m_statement, 2, SQL_C_SBIGINT, bound.m_c2.data(), 0, l + ROW_ARRAY);
            SQLBindCol(m_statement, 3, SQL_C_DOUBLE, bound.m_c3.data(), 0, l + 2 * ROW_ARRAY);
            SQLBindCol(m_statement, 4, SQL_C_CHAR, bound.m_c4.data(), 32, l + 3 * ROW_ARRAY);
            SQLBindCol(m_statement, 5, SQL_C_CHAR, bound.m_c5.data(), 32, l + 4 * ROW_ARRAY);
            SQLBindCol(m_statement, 6, SQL_C_TYPE_TIMESTAMP, bound.m_c6.data(), 0, l + 5 * ROW_ARRAY);
            long rows = 0;
            SQLRETURN rc;
            while (SQL_SUCCEEDED(rc = SQLFetch(m_statement)))
            {
                rows += static_cast<long>(fetched);
                if (nullptr != io_digest)
                {
                    DigestRowset(*io_digest, bound, fetched);
                }
            }
            if (SQL_NO_DATA != rc)
            {
                m_error = "fetch: " + Diagnostics(SQL_HANDLE_STMT, m_statement);
            }
            Close();
            SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
            SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
            return (SQL_NO_DATA == rc) ? rows : -1;
        }

        /// Every cell through SQLGetData, one row at a time; the rows seen, or -1.
        long FetchGetData()
        {
            long rows = 0;
            SQLRETURN rc;
            SQLINTEGER i = 0;
            SQLBIGINT b = 0;
            double d = 0;
            SQLCHAR text[32];
            SQL_TIMESTAMP_STRUCT timestamp;
            SQLLEN length = 0;
            while (SQL_SUCCEEDED(rc = SQLFetch(m_statement)))
            {
                SQLGetData(m_statement, 1, SQL_C_SLONG, &i, 0, &length);
                SQLGetData(m_statement, 2, SQL_C_SBIGINT, &b, 0, &length);
                SQLGetData(m_statement, 3, SQL_C_DOUBLE, &d, 0, &length);
                SQLGetData(m_statement, 4, SQL_C_CHAR, text, sizeof(text), &length);
                SQLGetData(m_statement, 5, SQL_C_CHAR, text, sizeof(text), &length);
                SQLGetData(m_statement, 6, SQL_C_TYPE_TIMESTAMP, &timestamp, 0, &length);
                ++rows;
            }
            Close();
            return (SQL_NO_DATA == rc) ? rows : -1;
        }

    private:
        void Close()
        {
            SQLFreeStmt(m_statement, SQL_CLOSE);
            SQLFreeStmt(m_statement, SQL_UNBIND);
        }

        SQLHENV m_environment = SQL_NULL_HENV;
        SQLHDBC m_connection = SQL_NULL_HDBC;
        SQLHSTMT m_statement = SQL_NULL_HSTMT;
        std::string m_error;
    };

    /// Runs the query with a plain Thrift client, as the driver asks for it, fetching every block;
    /// with in_dump, the server writes its replies there. Seconds taken, or a negative number.
    double FetchWithThrift(int in_port, Form in_form, long in_rows)
    {
        const auto start = std::chrono::steady_clock::now();
        auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", in_port);
        auto transport = std::make_shared<apache::thrift::transport::TBufferedTransport>(socket);
        transport->open();
        hs2::TCLIServiceClient client(std::make_shared<TBinaryProtocol>(transport));
        hs2::TOpenSessionReq open;
        hs2::TOpenSessionResp session;
        client.OpenSession(session, open);
        if (hs2::TStatusCode::SUCCESS_STATUS != session.status.statusCode)
        {
            std::fprintf(stderr, "open session: %s\n", session.status.errorMessage.c_str());
            return -1;
        }
        hs2::TExecuteStatementReq execute;
        execute.sessionHandle = session.sessionHandle;
        execute.statement = Query(in_rows);
        if (Form::COLUMNS != in_form)
        {
            execute.__set_canReadArrowResult(true);
            execute.__set_canDecompressLZ4Result(IsLz4(in_form));
            execute.__set_canDownloadResult(IsFiles(in_form));
        }
        hs2::TExecuteStatementResp executed;
        client.ExecuteStatement(executed, execute);
        if (hs2::TStatusCode::SUCCESS_STATUS != executed.status.statusCode)
        {
            std::fprintf(stderr, "execute: %s\n", executed.status.errorMessage.c_str());
            return -1;
        }
        hs2::TFetchResultsReq fetch;
        fetch.operationHandle = executed.operationHandle;
        fetch.maxRows = ROWS_PER_BLOCK;
        hs2::TFetchResultsResp reply;
        do
        {
            client.FetchResults(reply, fetch);
        } while (hs2::TStatusCode::SUCCESS_STATUS == reply.status.statusCode && reply.hasMoreRows);
        transport->close();
        return Seconds(start);
    }

    hs2::TFetchResultsResp DecodeReply(const std::string& in_bytes)
    {
        auto buffer = std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(in_bytes.data())),
                                                      static_cast<uint32_t>(in_bytes.size()));
        TBinaryProtocol protocol(buffer);
        std::string name;
        apache::thrift::protocol::TType type;
        int16_t id = 0;
        protocol.readStructBegin(name);
        protocol.readFieldBegin(name, type, id);
        hs2::TFetchResultsResp reply;
        reply.read(&protocol);
        return reply;
    }

    const std::unique_ptr<FileServerProcess>& FileServer();

    /// The file of the server's replies to the query in one form, fetched by the plain client
    /// once per run. The replies of result files link files that the file server keeps for the
    /// run, each delayed by in_delayMs.
    const std::string& DumpFile(Form in_form, int in_delayMs = 0)
    {
        static std::map<std::pair<Form, int>, std::string> files;
        auto found = files.find({in_form, in_delayMs});
        if (files.end() == found)
        {
            const std::string path =
                Scratch() + "/replies-" + FormName(in_form) + "-" + std::to_string(in_delayMs) + ".bin";
            {
                std::vector<std::string> arguments = {"--dump-replies", path};
                if (IsFiles(in_form))
                {
                    const std::vector<std::string> more = FileServer()->FileArguments(ROWS, in_delayMs);
                    arguments.insert(arguments.end(), more.begin(), more.end());
                }
                ServerProcess server(arguments);
                FetchWithThrift(server.Port(), in_form, ROWS);
            }
            found = files.emplace(std::make_pair(in_form, in_delayMs), path).first;
        }
        return found->second;
    }

    /// A server replaying the dumped replies of one form; over TLS for result files.
    std::vector<std::string> ReplayArguments(Form in_form, int in_delayMs = 0)
    {
        std::vector<std::string> arguments = {"--replay-fetch", DumpFile(in_form, in_delayMs)};
        if (IsFiles(in_form))
        {
            const std::vector<std::string> tls = FileServer()->TlsArguments();
            arguments.insert(arguments.end(), tls.begin(), tls.end());
        }
        return arguments;
    }

    /// The dumped FetchResults replies of the query in one form.
    const std::vector<std::string>& Dump(Form in_form)
    {
        static std::map<Form, std::vector<std::string>> dumps;
        auto found = dumps.find(in_form);
        if (dumps.end() == found)
        {
            found = dumps.emplace(in_form, Talvo::TestServer::ReadFetchReplies(DumpFile(in_form))).first;
        }
        return found->second;
    }

    // Processor time of every thread of this process (the driver's prefetch thread included,
    // the server's never: it is a child process).
    double CpuSeconds()
    {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }

    /// Processor time of the calling thread alone (the application's, without the prefetch thread).
    double ThreadCpuSeconds()
    {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    }

    /// Wall and processor time from its making; on a loaded machine the processor time is the
    /// steadier figure.
    struct Stopwatch
    {
        std::chrono::steady_clock::time_point m_wall = std::chrono::steady_clock::now();
        double m_cpu = CpuSeconds();
        double m_threadCpu = ThreadCpuSeconds();
    };

    /// One timed run of a case.
    struct Timing
    {
        double m_wall = 0;
        double m_cpu = 0;
        double m_threadCpu = 0;
        long m_rows = -1;
    };

    Timing Finish(const Stopwatch& in_start, long in_rows)
    {
        CALLGRIND_DUMP_STATS;
        return {Seconds(in_start.m_wall), CpuSeconds() - in_start.m_cpu, ThreadCpuSeconds() - in_start.m_threadCpu,
                in_rows};
    }

    /// The dumped column-set replies, decoded in memory with the generated code and walked.
    Timing ThriftDecodeOnce()
    {
        const std::vector<std::string>& replies = Dump(Form::COLUMNS);
        CALLGRIND_ZERO_STATS;
        const Stopwatch start;
        uint64_t sum = 0;
        long rows = 0;
        for (const std::string& bytes : replies)
        {
            const hs2::TFetchResultsResp reply = DecodeReply(bytes);
            sum += ThriftDecodeBench::WalkCells(reply);
            rows += reply.results.columns.empty() ? 0 : static_cast<long>(reply.results.columns[0].i32Val.values.size());
        }
        benchmark::DoNotOptimize(sum);
        return Finish(start, rows);
    }

    uint64_t WalkArrow(const Talvo::ArrowIpc::ArrowRecordBatch& in_batch)
    {
        using Talvo::ArrowIpc::ArrowTypeId;
        uint64_t sum = 0;
        for (int c = 0; c < in_batch.GetNumColumns(); ++c)
        {
            const Talvo::ArrowIpc::ArrowArray& array = *in_batch.GetColumn(c);
            for (int64_t row = 0; row < array.GetLength(); ++row)
            {
                if (array.IsNull(row))
                {
                    continue;
                }
                switch (array.GetType())
                {
                    case ArrowTypeId::Int32: sum += static_cast<uint64_t>(array.GetValue<int32_t>(row)); break;
                    case ArrowTypeId::Int64: sum += static_cast<uint64_t>(array.GetValue<int64_t>(row)); break;
                    case ArrowTypeId::Float64: sum += static_cast<uint64_t>(array.GetValue<double>(row)); break;
                    default:
                    {
                        const std::string_view view = array.GetView(row);
                        sum += view.size() + (view.empty() ? 0 : static_cast<unsigned char>(view[0]));
                    }
                }
            }
        }
        return sum;
    }

    /// The Arrow batches of the dumped replies (their Thrift envelope decoded once, outside the
    /// timing), read by the project's IPC reader and walked.
    const std::vector<hs2::TFetchResultsResp>& ArrowReplies()
    {
        static const std::vector<hs2::TFetchResultsResp> replies = [] {
            std::vector<hs2::TFetchResultsResp> decoded;
            for (const std::string& bytes : Dump(Form::ARROW))
            {
                decoded.push_back(DecodeReply(bytes));
            }
            return decoded;
        }();
        return replies;
    }

    const std::shared_ptr<const Talvo::ArrowIpc::ArrowSchema>& ArrowBenchSchema()
    {
        using namespace Talvo::ArrowIpc;
        static const std::shared_ptr<const ArrowSchema> schema = std::make_shared<const ArrowSchema>(std::vector<ArrowField>{
            {"i", ArrowTypeId::Int32, true}, {"b", ArrowTypeId::Int64, true}, {"d", ArrowTypeId::Float64, true},
            {"n", ArrowTypeId::Utf8, true}, {"s", ArrowTypeId::Utf8, true}, {"t", ArrowTypeId::Utf8, true}});
        return schema;
    }

    Timing ArrowDecodeOnce()
    {
        using namespace Talvo::ArrowIpc;
        const std::vector<hs2::TFetchResultsResp>& replies = ArrowReplies();
        const std::shared_ptr<const ArrowSchema>& schema = ArrowBenchSchema();
        CALLGRIND_ZERO_STATS;
        const Stopwatch start;
        uint64_t sum = 0;
        long rows = 0;
        for (const hs2::TFetchResultsResp& reply : replies)
        {
            for (const hs2::TSparkArrowBatch& batch : reply.results.arrowBatches)
            {
                auto read = ReadRecordBatch(reinterpret_cast<const uint8_t*>(batch.batch.data()), batch.batch.size(),
                                            schema);
                if (!read.IsOk())
                {
                    std::fprintf(stderr, "arrow decode: %s\n", read.GetStatus().ToString().c_str());
                    return {};
                }
                sum += WalkArrow(*read.GetValue());
                rows += static_cast<long>(read.GetValue()->GetNumRows());
            }
        }
        benchmark::DoNotOptimize(sum);
        return Finish(start, rows);
    }

    namespace Bulk
    {
        using namespace Talvo;

        class BenchEnvironment : public DSI::DSIEnvironment
        {
        public:
            explicit BenchEnvironment(DSI::IDriver* in_driver) : DSIEnvironment(in_driver) {}

            DSI::IConnection* CreateConnection() override { return nullptr; }
        };

        class BenchDriver : public DSI::DSIDriver
        {
        public:
            DSI::IEnvironment* CreateEnvironment() override { return new BenchEnvironment(this); }
            DSI::ICredentialFactory* CreateCredentialFactory() override { return nullptr; }
        };

        /// A connection with the default conversion settings, for the bulk converter factory.
        class BenchConnection : public DSI::DSIConnection
        {
        public:
            explicit BenchConnection(DSI::IEnvironment* in_environment) : DSIConnection(in_environment, true) {}

            DSI::IStatement* CreateStatement() override { return nullptr; }
            void Disconnect() override {}

        protected:
            void DoReset() override {}
        };

        /// Counts what the conversions post; the row number runs on as the cursor's does.
        class CountingListener : public Support::IBulkConversionListener
        {
        public:
            void Post(const Support::ConversionResult&) override { ++m_posts; }
            unsigned long& GetRowNumberSource() const override { return m_rowNumber; }
            void RegisterRowNumberSource(unsigned long& in_rowNumber) override { m_rowNumber = in_rowNumber; }

            mutable unsigned long m_rowNumber = 1;
            long m_posts = 0;
        };

        /// Takes the factory's warnings, which it never posts.
        class NullWarningListener : public Support::IWarningListener
        {
        public:
            using Support::IWarningListener::PostError;
            using Support::IWarningListener::PostWarning;
            typedef Support::talvo_wstring Text;
            typedef std::vector<Text> Texts;

            std::string GetLocale() override { return "en-US"; }
            void PostError(Support::DiagState, talvo_int32, const Text&, const Texts&, talvo_int64, talvo_int32) override {}
            void PostError(Support::DiagState, talvo_int32, const Text&, talvo_int64, talvo_int32) override {}
            void PostError(const Support::SQLState&, talvo_int32, const Text&, const Texts&, talvo_int64, talvo_int32) override {}
            void PostError(const Support::SQLState&, talvo_int32, const Text&, talvo_int64, talvo_int32) override {}
            void PostError(const Support::ErrorException&) override {}
            void PostPreformattedError(Support::DiagState, talvo_int32, const Text&, talvo_int64, talvo_int32) override {}
            void PostPreformattedError(const Support::SQLState&, talvo_int32, const Text&, talvo_int64, talvo_int32) override {}
            void PostPreformattedWarning(Support::DiagState, talvo_int32, const Text&, talvo_int64, talvo_int32) override {}
            void PostPreformattedWarning(const Support::SQLState&, talvo_int32, const Text&, talvo_int64, talvo_int32) override {}
            void PostWarning(Support::DiagState, talvo_int32, const Text&, talvo_int64, talvo_int32) override {}
            void PostWarning(const Support::SQLState&, talvo_int32, const Text&, talvo_int64, talvo_int32) override {}
            void PostWarning(Support::DiagState, talvo_int32, const Text&, const Texts&, talvo_int64, talvo_int32) override {}
            void PostWarning(const Support::SQLState&, talvo_int32, const Text&, const Texts&, talvo_int64, talvo_int32) override {}
            void PostWarning(const Support::ErrorException&, Support::DiagState) override {}
            void PostWarning(const Support::ErrorException&, const Support::SQLState&) override {}
            void SetLocale(const std::string&) override {}
        };

        /// The bench's six columns as the driver describes them, and their bulk converters to
        /// the C types FetchBound binds.
        struct Conversion
        {
            Conversion()
            {
                const std::string ini = Scratch() + "/bulk.ini";
                std::ofstream(ini) << "[Driver]\n";
                ::setenv("TALVO_NATIVE_BENCH_INI", ini.c_str(), 1);
                Support::TalvoSettingReader::InitializeInstance("unused.ini", "TALVO_NATIVE_BENCH_INI", "Driver");
                Support::DMCharacteristicsSingleton::SetInstance(
                    new Support::DMCharacteristics(Support::UNIXODBC_DM_NAME, "2.3.11"));
                m_driver.reset(new BenchDriver());
                m_environment.reset(new BenchEnvironment(m_driver.get()));
                m_connection.reset(new BenchConnection(m_environment.get()));
                DSI::DSIDefaultSqlToCBulkConverterFactory factory(*m_connection);
                const SQLSMALLINT sqlTypes[COLUMNS] = {SQL_INTEGER, SQL_BIGINT, SQL_DOUBLE,
                                                       SQL_DECIMAL, SQL_VARCHAR, SQL_TYPE_TIMESTAMP};
                const SQLSMALLINT cTypes[COLUMNS] = {SQL_C_SLONG, SQL_C_SBIGINT, SQL_C_DOUBLE,
                                                     SQL_C_CHAR, SQL_C_CHAR, SQL_C_TYPE_TIMESTAMP};
                for (int c = 0; c < COLUMNS; ++c)
                {
                    m_sqlTypes.push_back(m_connection->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(sqlTypes[c]));
                    m_cTypes.push_back(m_connection->GetSqlCTypeMetadataFactory().CreateNewSqlCTypeMetadata(cTypes[c]));
                    if (SQL_DECIMAL == sqlTypes[c])
                    {
                        m_sqlTypes.back()->SetPrecision(18);
                        m_sqlTypes.back()->SetScale(DECIMAL_SCALE);
                    }
                    m_converters.push_back(factory.Create(*m_sqlTypes.back(), *m_cTypes.back(), m_warnings));
                    if (m_converters.back().IsNull())
                    {
                        m_error = "no bulk converter for column " + std::to_string(c + 1);
                    }
                }
            }

            ~Conversion()
            {
                m_converters.clear();
                m_connection.reset();
                m_environment.reset();
                m_driver.reset();
                Support::DMCharacteristicsSingleton::DestroyInstance();
                Support::TalvoSettingReader::Finalize();
            }

            std::unique_ptr<BenchDriver> m_driver;
            std::unique_ptr<BenchEnvironment> m_environment;
            std::unique_ptr<BenchConnection> m_connection;
            std::vector<Support::AutoPtr<Support::SqlTypeMetadata>> m_sqlTypes;
            std::vector<Support::AutoPtr<Support::SqlCTypeMetadata>> m_cTypes;
            std::vector<Support::AutoPtr<Support::ISqlToCBulkConverter>> m_converters;
            NullWarningListener m_warnings;
            CountingListener m_listener;
            std::string m_error;
        };

        Conversion& GetConversion()
        {
            static Conversion conversion;
            return conversion;
        }

        /// What one rowset of one column hands its converter beyond the batch itself: decimals and
        /// timestamps parsed into their value classes as the row path parses them, with their
        /// lengths, and decimal texts as address-length pairs.
        struct SegmentScratch
        {
            std::vector<talvo_int64> m_lengths;
            std::vector<Support::AbstractColumnSegment::Pair> m_pairs;
            std::vector<Support::TDWExactNumericType> m_decimals;
            std::vector<Support::TDWTimestamp> m_timestamps;
        };

        Support::AbstractColumnSegment Strided(const void* in_data, talvo_int64 in_stride, int64_t in_count,
                                               const std::vector<talvo_int64>& in_lengths)
        {
            Support::AbstractColumnSegment segment;
            segment.m_kind = Support::AbstractColumnSegment::KIND_STRIDED;
            segment.m_rowCount = static_cast<talvo_uint64>(in_count);
            segment.m_data = in_data;
            segment.m_dataStride = in_stride;
            segment.m_lengths = in_lengths.data();
            segment.m_lengthStride = sizeof(talvo_int64);
            return segment;
        }

        template <typename T>
        Support::AbstractColumnSegment Parsed(const ArrowIpc::ArrowArray& in_array, int64_t in_first, int64_t in_count,
                                              const T& in_blank, std::vector<T>& io_values,
                                              std::vector<talvo_int64>& io_lengths)
        {
            if (io_values.size() < static_cast<size_t>(in_count))
            {
                io_values.resize(static_cast<size_t>(in_count), in_blank);
            }
            io_lengths.resize(static_cast<size_t>(in_count));
            for (int64_t r = 0; r < in_count; ++r)
            {
                if (in_array.IsNull(in_first + r))
                {
                    io_lengths[static_cast<size_t>(r)] = Support::AbstractColumnSegment::NULL_LENGTH;
                    continue;
                }
                const std::string_view text = in_array.GetView(in_first + r);
                io_values[static_cast<size_t>(r)].Set(text.data(), text.size(), true);
                io_lengths[static_cast<size_t>(r)] = static_cast<talvo_int64>(sizeof(T));
            }
            return Strided(io_values.data(), sizeof(T), in_count, io_lengths);
        }

        /// Decimals as the driver hands them to a text converter: text in the column's form as
        /// it stands, any other text parsed.
        Support::AbstractColumnSegment DecimalTexts(const ArrowIpc::ArrowArray& in_array, int64_t in_first,
                                                    int64_t in_count, talvo_int64 in_scale, SegmentScratch& io_scratch)
        {
            typedef Support::AbstractColumnSegment Kind;
            io_scratch.m_pairs.resize(static_cast<size_t>(in_count));
            if (io_scratch.m_decimals.size() < static_cast<size_t>(in_count))
            {
                io_scratch.m_decimals.resize(static_cast<size_t>(in_count));
            }
            for (int64_t r = 0; r < in_count; ++r)
            {
                Kind::Pair& pair = io_scratch.m_pairs[static_cast<size_t>(r)];
                if (in_array.IsNull(in_first + r))
                {
                    pair = {nullptr, Kind::NULL_LENGTH};
                    continue;
                }
                const std::string_view text = in_array.GetView(in_first + r);
                const talvo_int64 length = static_cast<talvo_int64>(text.size());
                if (Support::NumericTypesConversion::IsCanonicalText(text.data(), length, in_scale))
                {
                    pair = {text.data(), length};
                    continue;
                }
                Support::TDWExactNumericType& value = io_scratch.m_decimals[static_cast<size_t>(r)];
                value.Set(text.data(), text.size(), true);
                pair = {&value, Kind::PARSED_LENGTH};
            }
            Support::AbstractColumnSegment segment;
            segment.m_kind = Kind::KIND_DECIMAL_TEXTS;
            segment.m_rowCount = static_cast<talvo_uint64>(in_count);
            segment.m_pairs = io_scratch.m_pairs.data();
            return segment;
        }

        /// Column in_column's segment; in_parseDecimals parses every decimal into its value (the
        /// heavier baseline), else decimals go as DecimalTexts.
        Support::AbstractColumnSegment Segment(int in_column, const ArrowIpc::ArrowArray& in_array, int64_t in_first,
                                               int64_t in_count, bool in_parseDecimals, SegmentScratch& io_scratch)
        {
            using ArrowIpc::ArrowTypeId;
            if ((3 == in_column) && !in_parseDecimals)
            {
                return DecimalTexts(in_array, in_first, in_count, DECIMAL_SCALE, io_scratch);
            }
            if (3 == in_column)
            {
                return Parsed(in_array, in_first, in_count, Support::TDWExactNumericType(), io_scratch.m_decimals,
                              io_scratch.m_lengths);
            }
            if (5 == in_column)
            {
                return Parsed(in_array, in_first, in_count, Support::TDWTimestamp(1900, 1, 1, 0, 0, 0, 0),
                              io_scratch.m_timestamps, io_scratch.m_lengths);
            }
            // Numbers and text where they lie in the batch, NULLs from its validity bitmap.
            Support::AbstractColumnSegment segment;
            segment.m_rowCount = static_cast<talvo_uint64>(in_count);
            segment.m_nulls = in_array.GetNullBitmap();
            segment.m_nullFirstBit = static_cast<talvo_uint64>(in_array.GetOffset() + in_first);
            segment.m_nullBits = (nullptr != segment.m_nulls) ? static_cast<talvo_uint64>(in_array.GetNullBitmapSize()) * 8 : 0;
            segment.m_nullBitValue = 0;
            if (ArrowTypeId::Utf8 == in_array.GetType())
            {
                segment.m_kind = Support::AbstractColumnSegment::KIND_OFFSETS;
                segment.m_data = in_array.GetData();
                segment.m_offsets = in_array.GetValueOffsets() + (in_array.GetOffset() + in_first) * sizeof(int32_t);
                return segment;
            }
            const talvo_int64 width = (ArrowTypeId::Int32 == in_array.GetType()) ? 4 : 8;
            segment.m_kind = Support::AbstractColumnSegment::KIND_BITMAP_STRIDED;
            segment.m_data = in_array.GetValues() + ((in_array.GetOffset() + in_first) * width);
            segment.m_dataStride = width;
            segment.m_valueLength = width;
            return segment;
        }
    }

    /// The Arrow batches of the dumped replies read by the IPC reader and converted on this
    /// thread by the bulk converters, a rowset of ROW_ARRAY rows at a time, into arrays bound as
    /// FetchBound binds them; decimals in the column's form copied as the driver copies them, or
    /// with in_parseDecimals every decimal parsed and written back.
    Timing DecodeConvertOnce(bool in_parseDecimals)
    {
        using namespace Talvo::ArrowIpc;
        const std::vector<hs2::TFetchResultsResp>& replies = ArrowReplies();
        Bulk::Conversion& conversion = Bulk::GetConversion();
        if (!conversion.m_error.empty())
        {
            std::fprintf(stderr, "decode and convert: %s\n", conversion.m_error.c_str());
            return {};
        }
        BoundArrays bound;
        struct Target
        {
            void* m_data;
            talvo_int64 m_length;
        };
        const Target targets[COLUMNS] = {{bound.m_c1.data(), 4},  {bound.m_c2.data(), 8},  {bound.m_c3.data(), 8},
                                         {bound.m_c4.data(), 32}, {bound.m_c5.data(), 32},
                                         {bound.m_c6.data(), sizeof(SQL_TIMESTAMP_STRUCT)}};
        Bulk::SegmentScratch scratch;
        CALLGRIND_ZERO_STATS;
        const Stopwatch start;
        long rows = 0;
        for (const hs2::TFetchResultsResp& reply : replies)
        {
            for (const hs2::TSparkArrowBatch& batch : reply.results.arrowBatches)
            {
                auto read = ReadRecordBatch(reinterpret_cast<const uint8_t*>(batch.batch.data()), batch.batch.size(),
                                            ArrowBenchSchema());
                if (!read.IsOk())
                {
                    std::fprintf(stderr, "arrow decode: %s\n", read.GetStatus().ToString().c_str());
                    return {};
                }
                const ArrowRecordBatch& records = *read.GetValue();
                const int64_t count = records.GetNumRows();
                for (int64_t first = 0; first < count; first += static_cast<int64_t>(ROW_ARRAY))
                {
                    const int64_t rowset = std::min(count - first, static_cast<int64_t>(ROW_ARRAY));
                    for (int c = 0; c < COLUMNS; ++c)
                    {
                        const Talvo::Support::AbstractColumnSegment segment =
                            Bulk::Segment(c, *records.GetColumn(c), first, rowset, in_parseDecimals, scratch);
                        conversion.m_converters[static_cast<size_t>(c)]->Convert(
                            segment, targets[c].m_data, targets[c].m_length, targets[c].m_length,
                            bound.m_lengths.data() + c * static_cast<long>(ROW_ARRAY), sizeof(SQLLEN),
                            conversion.m_listener);
                    }
                    rows += static_cast<long>(rowset);
                }
            }
        }
        benchmark::DoNotOptimize(bound.m_c4.data());
        return Finish(start, rows);
    }

    std::unique_ptr<FileServerProcess>& FileServerSlot()
    {
        static std::unique_ptr<FileServerProcess> server;
        return server;
    }

    /// The file server of this process's result-file cases, made on first use.
    const std::unique_ptr<FileServerProcess>& FileServer()
    {
        std::unique_ptr<FileServerProcess>& server = FileServerSlot();
        if (!server)
        {
            server.reset(new FileServerProcess());
        }
        return server;
    }

    /// A server replaying the dumped replies of one form and a driver connection to it, kept for
    /// every round.
    struct DriverSetup
    {
        explicit DriverSetup(Form in_form)
            : m_server(ReplayArguments(in_form)),
              m_client(m_server.Port(), in_form, IsFiles(in_form) ? FileServer().get() : nullptr)
        {
        }

        ServerProcess m_server;
        OdbcClient m_client;
    };

    std::map<Form, std::unique_ptr<DriverSetup>>& DriverSetups()
    {
        static std::map<Form, std::unique_ptr<DriverSetup>> setups;
        return setups;
    }


    /// The end of a run: the file server, which served the dumped links all along, and the scratch.
    void RemoveScratch()
    {
        FileServerSlot().reset();
        std::filesystem::remove_all(Scratch());
    }

    DriverSetup& Driver(Form in_form)
    {
        std::unique_ptr<DriverSetup>& setup = DriverSetups()[in_form];
        if (!setup)
        {
            setup.reset(new DriverSetup(in_form));
        }
        return *setup;
    }

    /// The driver's fetch of one form, bound or with SQLGetData. The fetch alone is timed: the
    /// execution waits out the status poll interval (100 ms by default), which is no part of
    /// fetching and would weigh on small row counts.
    Timing DriverFetchOnce(Form in_form, bool in_getData)
    {
        OdbcClient& client = Driver(in_form).m_client;
        CALLGRIND_ZERO_STATS;
        const bool executed = client.Execute(ROWS);
        const Stopwatch start;
        const long rows = executed ? (in_getData ? client.FetchGetData() : client.FetchBound()) : -1;
        Timing timing = Finish(start, rows);
        if (rows != ROWS)
        {
            std::fprintf(stderr, "%s (rows %ld)\n", client.Error().c_str(), rows);
            timing.m_rows = -1;
        }
        return timing;
    }

    /// TALVO_NATIVE_BENCH_PG, a psqlODBC connection string (scripts/bench-fetch.sh sets it where
    /// PostgreSQL and psqlODBC are installed), or null.
    const char* PgConnection()
    {
        const char* pg = std::getenv("TALVO_NATIVE_BENCH_PG");
        return ((nullptr != pg) && ('\0' != *pg)) ? pg : nullptr;
    }

    /// bench_rows' rows made by SQL from the test server's formulas into a PostgreSQL table of the
    /// same column types (STRING as text, DECIMAL(18,4) as numeric(18,4)), with i from 0.
    std::string PgFillStatement(long in_rows)
    {
        return "INSERT INTO bench_rows SELECT"
               " CASE WHEN (i + 4) % 10 = 0 THEN NULL ELSE ((i * 2654435761) % 4294967296"
               "   - CASE WHEN (i * 2654435761) % 4294967296 >= 2147483648 THEN 4294967296 ELSE 0 END)::integer END,"
               " CASE WHEN (i + 5) % 10 = 0 THEN NULL ELSE i * 1000003 - 5 END,"
               " CASE WHEN (i + 7) % 10 = 0 THEN NULL ELSE i::float8 * 0.5 + 0.25 END,"
               " CASE WHEN (i + 4) % 10 = 0 THEN NULL ELSE (i * 12345)::numeric / 10000 END,"
               " CASE WHEN (i + 5) % 10 = 0 THEN NULL ELSE 'row-' || lpad(i::text, 12, '0') END,"
               " CASE WHEN (i + 3) % 10 = 0 THEN NULL ELSE timestamp '2000-01-01' + (i % 10000) * interval '1 day'"
               "   + ((i * 7919) % 86400) * interval '1 second' + (i % 1000) * interval '1 millisecond' END"
               " FROM generate_series(0::bigint, " +
            std::to_string(in_rows - 1) + ") AS i";
    }

    /// psqlODBC's connection to a PostgreSQL table of the benchmark's rows, filled once per run
    /// and checked against the driver's fetch of bench_rows by digest (the table's order may
    /// differ: a short row can land in an earlier page's room).
    struct PgSetup
    {
        PgSetup() : m_client(PgConnection())
        {
            const char* const statements[] = {
                "DROP TABLE IF EXISTS bench_rows",
                "CREATE TABLE bench_rows (c_int integer, c_bigint bigint, c_double double precision,"
                " c_decimal numeric(18,4), c_string text, c_timestamp timestamp)"};
            for (const char* statement : statements)
            {
                if (!m_client.ExecuteText(statement))
                {
                    m_error = m_client.Error();
                    return;
                }
            }
            if (!m_client.ExecuteText(PgFillStatement(ROWS)) || !m_client.ExecuteText("VACUUM ANALYZE bench_rows"))
            {
                m_error = m_client.Error();
                return;
            }
            uint64_t pgDigest = 0;
            uint64_t driverDigest = 0;
            OdbcClient& driver = Driver(Form::COLUMNS).m_client;
            if (!m_client.ExecuteText(PG_QUERY) || (ROWS != m_client.FetchBound(&pgDigest)) || !driver.Execute(ROWS) ||
                (ROWS != driver.FetchBound(&driverDigest)))
            {
                m_error = "check: " + m_client.Error() + driver.Error();
            }
            else if (pgDigest != driverDigest)
            {
                m_error = "psqlODBC's rows differ from the driver's rows of bench_rows";
            }
        }

        static constexpr const char* PG_QUERY = "SELECT * FROM bench_rows";

        OdbcClient m_client;
        std::string m_error;
    };

    std::unique_ptr<PgSetup>& PgSlot()
    {
        static std::unique_ptr<PgSetup> setup;
        return setup;
    }

    PgSetup& Pg()
    {
        std::unique_ptr<PgSetup>& setup = PgSlot();
        if (!setup)
        {
            setup.reset(new PgSetup());
        }
        return *setup;
    }

    /// psqlODBC's bound fetch of the same rows, the execution included: psqlODBC reads the whole
    /// result in SQLExecDirect, where the driver's execution only waits for the server's status.
    Timing PgFetchOnce()
    {
        PgSetup& pg = Pg();
        if (!pg.m_error.empty())
        {
            std::fprintf(stderr, "psqlODBC: %s\n", pg.m_error.c_str());
            return {};
        }
        CALLGRIND_ZERO_STATS;
        const Stopwatch start;
        const long rows = pg.m_client.ExecuteText(PgSetup::PG_QUERY) ? pg.m_client.FetchBound() : -1;
        Timing timing = Finish(start, rows);
        if (rows != ROWS)
        {
            std::fprintf(stderr, "psqlODBC: %s (rows %ld)\n", pg.m_client.Error().c_str(), rows);
            timing.m_rows = -1;
        }
        return timing;
    }

    /// Disconnects the clients and stops their servers while the drivers are loaded.
    void StopSetups()
    {
        PgSlot().reset();
        DriverSetups().clear();
    }

    struct Case
    {
        const char* m_name;
        Timing (*m_run)();
    };

    const std::vector<Case>& Cases()
    {
        static const std::vector<Case> cases = {
            {"thrift_decode", ThriftDecodeOnce},
            {"arrow_decode", ArrowDecodeOnce},
            {"decode_convert_arrow", [] { return DecodeConvertOnce(false); }},
            {"decode_convert_arrow_parsed", [] { return DecodeConvertOnce(true); }},
            {"bound_columns", [] { return DriverFetchOnce(Form::COLUMNS, false); }},
            {"bound_arrow", [] { return DriverFetchOnce(Form::ARROW, false); }},
            {"bound_arrow_lz4", [] { return DriverFetchOnce(Form::ARROW_LZ4, false); }},
            {"getdata_columns", [] { return DriverFetchOnce(Form::COLUMNS, true); }},
            {"bound_files", [] { return DriverFetchOnce(Form::FILES, false); }},
            {"bound_files_lz4", [] { return DriverFetchOnce(Form::FILES_LZ4, false); }},
        };
        static const std::vector<Case> withPg = [] {
            std::vector<Case> all = cases;
            if (nullptr != PgConnection())
            {
                all.push_back({"psqlodbc_bound", PgFetchOnce});
            }
            return all;
        }();
        return withPg;
    }

    const int ROUNDS = [] {
        const char* rounds = std::getenv("TALVO_NATIVE_BENCH_ROUNDS");
        return (nullptr != rounds) ? std::max(5, std::atoi(rounds)) : 5;
    }();

    /// Median, least and greatest of in_values.
    struct Spread
    {
        double m_median = 0;
        double m_low = 0;
        double m_high = 0;
    };

    Spread SpreadOf(std::vector<double> in_values)
    {
        if (in_values.empty())
        {
            return {};
        }
        std::sort(in_values.begin(), in_values.end());
        const size_t n = in_values.size();
        const double median = (0 == n % 2) ? (in_values[n / 2 - 1] + in_values[n / 2]) / 2 : in_values[n / 2];
        return {median, in_values.front(), in_values.back()};
    }

    /// The cases of the rounds: every case, or those TALVO_NATIVE_BENCH_CASES names (a comma list).
    std::vector<Case> RoundCases()
    {
        const char* names = std::getenv("TALVO_NATIVE_BENCH_CASES");
        std::vector<Case> cases;
        for (const Case& c : Cases())
        {
            if ((nullptr == names) || (std::string(",") + names + ",").find(std::string(",") + c.m_name + ",") !=
                                          std::string::npos)
            {
                cases.push_back(c);
            }
        }
        return cases;
    }

    /// Every case once per round, the order rotated by one case each round, so that a change of
    /// the machine's load falls on every case alike; the ratios are taken within each round.
    /// False when a case failed.
    bool RunRounds()
    {
        const std::vector<Case> cases = RoundCases();
        const auto isRun = [&cases](const char* in_name) {
            return cases.end() != std::find_if(cases.begin(), cases.end(),
                                               [in_name](const Case& c) { return 0 == std::strcmp(in_name, c.m_name); });
        };
        // Setup outside the timing: dumps, the servers, the connections.
        for (Form form : {Form::COLUMNS, Form::ARROW, Form::ARROW_LZ4, Form::FILES, Form::FILES_LZ4})
        {
            if (IsFiles(form) && !isRun(Form::FILES == form ? "bound_files" : "bound_files_lz4"))
            {
                continue;
            }
            if (!IsFiles(form))
            {
                Dump(form);
            }
            if (!Driver(form).m_client.Error().empty())
            {
                std::fprintf(stderr, "%s\n", Driver(form).m_client.Error().c_str());
                return false;
            }
        }
        if (isRun("psqlodbc_bound") && !Pg().m_error.empty())
        {
            std::fprintf(stderr, "psqlODBC: %s\n", Pg().m_error.c_str());
            StopSetups();
            return false;
        }
        if (nullptr == PgConnection())
        {
            std::printf("no TALVO_NATIVE_BENCH_PG: psqlODBC is not compared\n");
        }
        std::vector<std::map<std::string, Timing>> rounds(static_cast<size_t>(ROUNDS));
        for (int r = 0; r < ROUNDS; ++r)
        {
            for (size_t i = 0; i < cases.size(); ++i)
            {
                const Case& c = cases[(i + static_cast<size_t>(r)) % cases.size()];
                const Timing timing = c.m_run();
                if (timing.m_rows != ROWS)
                {
                    std::fprintf(stderr, "%s failed in round %d\n", c.m_name, r + 1);
                    StopSetups();
                    return false;
                }
                rounds[static_cast<size_t>(r)][c.m_name] = timing;
            }
        }
        // Disconnected while the driver is loaded, not by static destructors after it is gone.
        StopSetups();
        const double cells = static_cast<double>(ROWS) * COLUMNS;
        std::printf("\n%ld rows x %d columns, %d rounds; median [least, greatest] over the rounds\n", ROWS, COLUMNS,
                    ROUNDS);
        std::printf("%-28s %28s %28s %28s\n", "case", "wall ns per cell", "processor ns per cell",
                    "application thread's");
        for (const Case& c : cases)
        {
            std::vector<double> wall;
            std::vector<double> cpu;
            std::vector<double> threadCpu;
            for (const auto& round : rounds)
            {
                wall.push_back(round.at(c.m_name).m_wall * 1e9 / cells);
                cpu.push_back(round.at(c.m_name).m_cpu * 1e9 / cells);
                threadCpu.push_back(round.at(c.m_name).m_threadCpu * 1e9 / cells);
            }
            const Spread w = SpreadOf(wall);
            const Spread p = SpreadOf(cpu);
            const Spread t = SpreadOf(threadCpu);
            std::printf("%-28s %10.1f [%6.1f, %6.1f] %10.1f [%6.1f, %6.1f] %10.1f [%6.1f, %6.1f]\n", c.m_name,
                        w.m_median, w.m_low, w.m_high, p.m_median, p.m_low, p.m_high, t.m_median, t.m_low, t.m_high);
        }
        struct Ratio
        {
            const char* m_case;
            const char* m_over;
            const char* m_goal;
        };
        const Ratio ratios[] = {
            {"bound_columns", "thrift_decode", "goal: at least 1.5"},
            {"bound_arrow", "decode_convert_arrow", "goal: at least 0.8"},
            {"bound_arrow", "decode_convert_arrow_parsed", "reported, no goal"},
            {"bound_arrow", "arrow_decode", "reported, no goal"},
            {"bound_arrow_lz4", "bound_arrow", "goal: at least 0.87, that is at most 15% slower"},
            {"bound_files", "bound_arrow", "reported, no goal"},
            {"bound_files_lz4", "bound_arrow", "reported, no goal"},
            {"bound_columns", "psqlodbc_bound", "goal: at least 25"},
            {"bound_arrow", "psqlodbc_bound", "goal: at least 25"},
        };
        for (bool isCpu : {false, true})
        {
            std::printf("\n%s:\n", isCpu ? "processor time (all client threads), the same shares"
                                         : "wall time, rows per second as a share of the baseline's");
            auto pick = [isCpu](const Timing& in_timing) { return isCpu ? in_timing.m_cpu : in_timing.m_wall; };
            for (const Ratio& ratio : ratios)
            {
                if (!isRun(ratio.m_case) || !isRun(ratio.m_over))
                {
                    continue;
                }
                std::vector<double> shares;
                for (const auto& round : rounds)
                {
                    shares.push_back(pick(round.at(ratio.m_over)) / pick(round.at(ratio.m_case)));
                }
                const Spread s = SpreadOf(shares);
                std::printf("%-46s %8.3f [%.3f, %.3f]  (%s)\n",
                            (std::string(ratio.m_case) + " / " + ratio.m_over).c_str(), s.m_median, s.m_low,
                            s.m_high, ratio.m_goal);
            }
            if (!isRun("getdata_columns") || !isRun("thrift_decode"))
            {
                continue;
            }
            std::vector<double> extra;
            for (const auto& round : rounds)
            {
                extra.push_back((pick(round.at("getdata_columns")) - pick(round.at("thrift_decode"))) * 1e9 / cells);
            }
            const Spread e = SpreadOf(extra);
            std::printf("%-46s %8.1f ns [%.1f, %.1f]  (reported, no goal)\n", "getdata_columns - thrift_decode, per cell",
                        e.m_median, e.m_low, e.m_high);
        }
        std::printf("\nrows per second (wall), in-line Arrow beside result files and psqlODBC:\n");
        for (const char* name : {"bound_arrow", "bound_arrow_lz4", "bound_files", "bound_files_lz4", "psqlodbc_bound"})
        {
            if (!isRun(name))
            {
                continue;
            }
            std::vector<double> rates;
            for (const auto& round : rounds)
            {
                rates.push_back(static_cast<double>(ROWS) / round.at(name).m_wall);
            }
            const Spread s = SpreadOf(rates);
            std::printf("%-46s %12.0f [%.0f, %.0f]\n", name, s.m_median, s.m_low, s.m_high);
        }
        std::printf("\n");
        return true;
    }

    /// What a child process's bound fetch measured.
    struct ChildPeak
    {
        /// Peak resident memory in KiB, -1 on failure.
        long m_kib = -1;
        /// The largest result file, in bytes as written (0 for in-line results).
        long m_largestFile = 0;
        /// KiB of the TLS and HTTP libraries' pages resident after the fetch (libcurl, OpenSSL,
        /// nghttp2): code and data that a process which never used them does not count.
        long m_tlsKib = 0;
    };

    /// KiB resident now in the mappings of the TLS and HTTP libraries.
    long TlsLibraryKib()
    {
        std::ifstream smaps("/proc/self/smaps");
        std::string line;
        bool isTls = false;
        long kib = 0;
        while (std::getline(smaps, line))
        {
            // A mapping's line starts with its address range; its fields with a name and a colon.
            const std::string first = line.substr(0, line.find(' '));
            const bool isMapping = (std::string::npos != first.find('-')) &&
                (std::string::npos == first.find_first_not_of("0123456789abcdef-"));
            if (isMapping)
            {
                isTls = (std::string::npos != line.find("libcurl")) || (std::string::npos != line.find("libssl")) ||
                    (std::string::npos != line.find("libcrypto")) || (std::string::npos != line.find("libnghttp2"));
            }
            else if (isTls && (0 == line.rfind("Rss:", 0)))
            {
                kib += std::atol(line.c_str() + 4);
            }
        }
        return kib;
    }

    /// Peak resident memory of a fresh process fetching in_rows rows bound; in_maxBytes above 0
    /// bounds the downloads in flight.
    ChildPeak PeakRss(long in_rows, Form in_form, long in_maxBytes = 0)
    {
        char self[4096] = {};
        const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
        const std::string command = std::string(self, length > 0 ? static_cast<size_t>(length) : 0) +
            " --rss-child " + std::to_string(in_rows) + " " + std::to_string(static_cast<int>(in_form)) + " " +
            std::to_string(in_maxBytes);
        FILE* child = ::popen(command.c_str(), "r");
        ChildPeak peak;
        if (nullptr != child)
        {
            if (3 != std::fscanf(child, "%ld %ld %ld", &peak.m_kib, &peak.m_largestFile, &peak.m_tlsKib))
            {
                peak.m_kib = -1;
            }
            ::pclose(child);
        }
        return peak;
    }

    /// With TALVO_NATIVE_BENCH_RSS_MAP set: the resident KiB of each mapping (shared libraries by
    /// file, the heap, other anonymous memory), largest first, on stderr.
    void PrintResidentMap()
    {
        if (nullptr == std::getenv("TALVO_NATIVE_BENCH_RSS_MAP"))
        {
            return;
        }
        std::ifstream smaps("/proc/self/smaps");
        std::map<std::string, long> kib;
        std::string line;
        std::string name;
        while (std::getline(smaps, line))
        {
            std::istringstream fields(line);
            std::string first;
            fields >> first;
            if (0 == first.rfind("Rss:", 0))
            {
                long size = 0;
                fields >> size;
                kib[name] += size;
            }
            else if ((std::string::npos != first.find('-')) && (std::string::npos == first.find(':')))
            {
                // An address range: the path, or [heap], [stack] or nothing (anonymous).
                std::string permissions, offset, device, inode;
                fields >> permissions >> offset >> device >> inode;
                std::getline(fields, name);
                name.erase(0, name.find_first_not_of(' '));
                name = (name.empty() ? std::string("[anonymous]") : name) + " " + permissions;
            }
        }
        std::vector<std::pair<long, std::string>> sorted;
        for (const auto& entry : kib)
        {
            sorted.emplace_back(entry.second, entry.first);
        }
        std::sort(sorted.rbegin(), sorted.rend());
        for (const auto& entry : sorted)
        {
            if (entry.first >= 64)
            {
                std::fprintf(stderr, "%8ld KiB %s\n", entry.first, entry.second.c_str());
            }
        }
    }

    int RssChild(long in_rows, Form in_form, long in_maxBytes)
    {
        std::unique_ptr<FileServerProcess> files(IsFiles(in_form) ? new FileServerProcess() : nullptr);
        // Files of the same size whatever the result's: a larger result has more of them.
        std::vector<std::string> arguments;
        if (files)
        {
            arguments = files->TlsArguments();
            const std::vector<std::string> more = files->FileArguments(ROWS, 0);
            arguments.insert(arguments.end(), more.begin(), more.end());
        }
        ServerProcess server(arguments);
        long largest = 0;
        {
            OdbcClient client(server.Port(), in_form, files.get(), in_maxBytes);
            if (!client.Execute(in_rows) || in_rows != client.FetchBound())
            {
                std::fprintf(stderr, "%s\n", client.Error().c_str());
                return 1;
            }
            largest = files ? static_cast<long>(files->ClearFiles()) : 0;
            PrintResidentMap();
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("%ld %ld %ld\n", usage.ru_maxrss, largest, TlsLibraryKib());
        return 0;
    }

    void PeakMemory(benchmark::State& io_state, Form in_form)
    {
        for (auto _ : io_state)
        {
            const ChildPeak small = PeakRss(ROWS, in_form);
            const ChildPeak large = PeakRss(ROWS * 10, in_form);
            if (small.m_kib < 0 || large.m_kib < 0)
            {
                io_state.SkipWithError("a child fetch failed");
                return;
            }
            io_state.counters["peak_rss_kib"] = static_cast<double>(small.m_kib);
            io_state.counters["peak_rss_kib_x10_rows"] = static_cast<double>(large.m_kib);
        }
    }

    /// Result files with the bytes in flight bounded to about three files: the peak resident
    /// memory of the whole result and of five times as many files, beside the bound, which is
    /// the in-line Arrow fetch's peak plus MaxBytesPerFetchRequest plus two row sets (a file each,
    /// decompressed). within_bound is 1 when both peaks keep to it.
    void PeakMemoryFiles(benchmark::State& io_state, Form in_form)
    {
        for (auto _ : io_state)
        {
            const ChildPeak inLine = PeakRss(ROWS, Form::ARROW);
            // The plain files' size is what a row set holds, LZ4 or not.
            const ChildPeak plain = PeakRss(ROWS, Form::FILES);
            const long limit = std::max(5120L, 3 * plain.m_largestFile);
            const ChildPeak small = PeakRss(ROWS, in_form, limit);
            const ChildPeak large = PeakRss(ROWS * 5, in_form, limit);
            const ChildPeak unbounded = PeakRss(ROWS, in_form);
            if (inLine.m_kib < 0 || plain.m_kib < 0 || small.m_kib < 0 || large.m_kib < 0 || unbounded.m_kib < 0)
            {
                io_state.SkipWithError("a child fetch failed");
                return;
            }
            const double boundKib = static_cast<double>(inLine.m_kib) +
                static_cast<double>(limit + 2 * plain.m_largestFile) / 1024.0;
            io_state.counters["file_kib"] = static_cast<double>(plain.m_largestFile) / 1024.0;
            io_state.counters["max_bytes_kib"] = static_cast<double>(limit) / 1024.0;
            io_state.counters["inline_arrow_peak_kib"] = static_cast<double>(inLine.m_kib);
            io_state.counters["peak_rss_kib"] = static_cast<double>(small.m_kib);
            io_state.counters["peak_rss_kib_x5_rows"] = static_cast<double>(large.m_kib);
            io_state.counters["bound_kib"] = boundKib;
            io_state.counters["within_bound"] =
                (static_cast<double>(std::max(small.m_kib, large.m_kib)) <= boundKib) ? 1 : 0;
            io_state.counters["peak_rss_kib_default_max_bytes"] = static_cast<double>(unbounded.m_kib);
            // The same bound with a base that has used the TLS libraries once: their pages that
            // the in-line fetch never touches count in the base.
            const double tlsKib = static_cast<double>(std::max(small.m_tlsKib, large.m_tlsKib) - inLine.m_tlsKib);
            io_state.counters["tls_library_kib"] = tlsKib;
            io_state.counters["bound_with_tls_kib"] = boundKib + tlsKib;
            io_state.counters["within_bound_with_tls"] =
                (static_cast<double>(std::max(small.m_kib, large.m_kib)) <= boundKib + tlsKib) ? 1 : 0;
        }
    }

    /// The bound fetch of the result files, with the file server delaying each of them by
    /// in_delayMs; seconds from the execution's end, or a negative number.
    double FilesFetchSeconds(int in_delayMs, std::string& out_error)
    {
        ServerProcess server(ReplayArguments(Form::FILES, in_delayMs));
        OdbcClient client(server.Port(), Form::FILES, FileServer().get());
        const bool executed = client.Execute(ROWS);
        const auto start = std::chrono::steady_clock::now();
        const bool isFetched = executed && (ROWS == client.FetchBound());
        const double seconds = Seconds(start);
        if (!isFetched)
        {
            out_error = client.Error();
            return -1;
        }
        return seconds;
    }

    /// Downloads overlap each other and the consumption: with every file delayed by 200 ms the
    /// fetch of about twenty files takes less than a second longer (goal), not four. Medians of
    /// three runs each, alternated.
    void FileDelayOverlap(benchmark::State& io_state)
    {
        constexpr int DELAY_MS = 200;
        for (auto _ : io_state)
        {
            std::vector<double> plain;
            std::vector<double> delayed;
            for (int run = 0; run < 3; ++run)
            {
                std::string error;
                plain.push_back(FilesFetchSeconds(0, error));
                delayed.push_back(FilesFetchSeconds(DELAY_MS, error));
                if ((plain.back() < 0) || (delayed.back() < 0))
                {
                    io_state.SkipWithError(error.c_str());
                    return;
                }
            }
            const double p = SpreadOf(plain).m_median;
            const double d = SpreadOf(delayed).m_median;
            io_state.counters["files"] = static_cast<double>(RESULT_FILES);
            io_state.counters["delay_ms"] = DELAY_MS;
            io_state.counters["plain_s"] = p;
            io_state.counters["delayed_s"] = d;
            io_state.counters["extra_s"] = d - p;
        }
    }

    /// Network alone (a server delaying each FetchResults by one block's conversion time, read by
    /// the plain client), conversion alone (the bound fetch without delay) and both together; the
    /// server replays the dumped replies, so its own work is out of the figures. The driver's
    /// figures time the fetch after the execution, as DriverFetch does.
    void PrefetchOverlap(benchmark::State& io_state)
    {
        const std::string& dump = DumpFile(Form::COLUMNS);
        for (auto _ : io_state)
        {
            double conversion = 0;
            {
                ServerProcess server({"--replay-fetch", dump});
                OdbcClient client(server.Port(), Form::COLUMNS);
                const bool executed = client.Execute(ROWS);
                const auto start = std::chrono::steady_clock::now();
                if (!executed || ROWS != client.FetchBound())
                {
                    io_state.SkipWithError(client.Error().c_str());
                    return;
                }
                conversion = Seconds(start);
            }
            const long blocks = (ROWS + ROWS_PER_BLOCK - 1) / ROWS_PER_BLOCK;
            const long delayMs = std::max(1L, std::lround(conversion * 1000 / static_cast<double>(blocks)));
            ServerProcess delayed({"--replay-fetch", dump, "--delay", "FetchResults:" + std::to_string(delayMs)});
            const double network = FetchWithThrift(delayed.Port(), Form::COLUMNS, ROWS);
            OdbcClient client(delayed.Port(), Form::COLUMNS);
            const bool executed = client.Execute(ROWS);
            const auto start = std::chrono::steady_clock::now();
            if (!executed || ROWS != client.FetchBound())
            {
                io_state.SkipWithError(client.Error().c_str());
                return;
            }
            const double both = Seconds(start);
            io_state.counters["delay_ms"] = static_cast<double>(delayMs);
            io_state.counters["network_s"] = network;
            io_state.counters["conversion_s"] = conversion;
            io_state.counters["both_s"] = both;
            io_state.counters["ratio"] = both / std::max(network, conversion);
        }
    }
}

int main(int argc, char** argv)
{
    if (argc == 5 && 0 == std::strcmp(argv[1], "--rss-child"))
    {
        const int result = RssChild(std::atol(argv[2]), static_cast<Form>(std::atoi(argv[3])), std::atol(argv[4]));
        RemoveScratch();
        return result;
    }
    if (argc == 3 && 0 == std::strcmp(argv[1], "--case"))
    {
        // One run of one case, for a profiler.
        for (const Case& c : Cases())
        {
            if (0 == std::strcmp(argv[2], c.m_name))
            {
                const Timing timing = c.m_run();
                StopSetups();
                std::printf("%s: %.1f ns wall, %.1f ns processor per cell\n", c.m_name,
                            timing.m_wall * 1e9 / (static_cast<double>(ROWS) * COLUMNS),
                            timing.m_cpu * 1e9 / (static_cast<double>(ROWS) * COLUMNS));
                RemoveScratch();
                return (timing.m_rows == ROWS) ? 0 : 1;
            }
        }
        std::fprintf(stderr, "no case %s\n", argv[2]);
        return 2;
    }
    // --skip-rounds: only the peak memory and prefetch overlap runs below.
    const bool isRoundsRun = !((argc > 1) && (0 == std::strcmp(argv[1], "--skip-rounds")));
    if (!isRoundsRun)
    {
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    if (isRoundsRun && !RunRounds())
    {
        RemoveScratch();
        return 1;
    }
    for (Form form : {Form::COLUMNS, Form::ARROW})
    {
        benchmark::RegisterBenchmark((std::string("PeakMemory/") + FormName(form)).c_str(),
                                     [form](benchmark::State& s) { PeakMemory(s, form); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (Form form : {Form::FILES, Form::FILES_LZ4})
    {
        benchmark::RegisterBenchmark((std::string("PeakMemory/") + FormName(form)).c_str(),
                                     [form](benchmark::State& s) { PeakMemoryFiles(s, form); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("PrefetchOverlap/columns", PrefetchOverlap)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FileDelayOverlap/files", FileDelayOverlap)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveScratch();
    return 0;
}
