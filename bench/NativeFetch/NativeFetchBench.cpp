// The whole fetch path: the driver, loaded by unixODBC from a scratch odbcinst.ini, runs
// SELECT * FROM bench_rows(N) against gravlin-testserver on loopback (6 columns: INTEGER,
// BIGINT, DOUBLE, DECIMAL(18,4), STRING of 16 bytes, TIMESTAMP; one value in ten NULL), as Thrift
// column sets, Arrow batches and Arrow batches in LZ4 frames. Baselines in the same run: the
// FetchResults replies the server sent (dumped as bytes) decoded in memory with the generated
// Thrift code and walked cell by cell, and the Arrow batches of those replies decoded by the
// project's IPC reader and walked. The driver's fetches run against a server that replays those
// dumped replies (--replay-fetch), so the server's own row making stays out of the figures. Peak
// resident memory is measured in a child process per result size, against the server making the
// rows; the prefetch overlap against a replaying server that delays each FetchResults.
// TALVO_NATIVE_BENCH_ROWS shortens the run. The summary after the table gives the ratios.

#include "ArrowIpc/ArrowReader.h"
#include "Protocol/TCLIService.h"
#include "ThriftDecode/FetchReplyWalk.h"
#include "testserver/FetchReplayProcessor.h"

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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace hs2 = apache::hive::service::cli::thrift;
using apache::thrift::protocol::TBinaryProtocol;
using apache::thrift::transport::TMemoryBuffer;

namespace
{
    constexpr int COLUMNS = 6;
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
        ARROW_LZ4
    };

    const char* FormName(Form in_form)
    {
        return Form::COLUMNS == in_form ? "columns" : Form::ARROW == in_form ? "arrow" : "arrow_lz4";
    }

    std::string Query(long in_rows)
    {
        return "SELECT * FROM bench_rows(" + std::to_string(in_rows) + ")";
    }

    double Seconds(std::chrono::steady_clock::time_point in_start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - in_start).count();
    }

    // Figures the summary compares, by case name.
    std::map<std::string, double>& Figures()
    {
        static std::map<std::string, double> figures;
        return figures;
    }

    /// gravlin-testserver without SASL or login on a port of the system's choosing, stopped with the object.
    class ServerProcess
    {
    public:
        explicit ServerProcess(std::vector<std::string> in_arguments)
        {
            std::vector<std::string> arguments = {TALVO_TESTSERVER, "--port", "0", "--nosasl", "--user", ""};
            arguments.insert(arguments.end(), in_arguments.begin(), in_arguments.end());
            int ends[2];
            if (0 != ::pipe(ends))
            {
                return;
            }
            m_pid = ::fork();
            if (0 == m_pid)
            {
                std::vector<char*> argv;
                for (std::string& argument : arguments)
                {
                    argv.push_back(&argument[0]);
                }
                argv.push_back(nullptr);
                ::dup2(ends[1], 1);
                ::close(ends[0]);
                ::execv(argv[0], argv.data());
                ::_exit(127);
            }
            ::close(ends[1]);
            // Its first line: "listening on 127.0.0.1:<port>".
            std::string line;
            char c = 0;
            while ((1 == ::read(ends[0], &c, 1)) && ('\n' != c))
            {
                line += c;
            }
            m_output = ends[0];
            const size_t colon = line.rfind(':');
            m_port = (std::string::npos == colon) ? 0 : std::atoi(line.c_str() + colon + 1);
        }

        ~ServerProcess()
        {
            if (0 < m_pid)
            {
                ::kill(m_pid, SIGINT);
                ::waitpid(m_pid, nullptr, 0);
            }
            if (0 <= m_output)
            {
                ::close(m_output);
            }
        }

        ServerProcess(const ServerProcess&) = delete;
        ServerProcess& operator=(const ServerProcess&) = delete;

        int Port() const { return m_port; }

    private:
        pid_t m_pid = -1;
        int m_output = -1;
        int m_port = 0;
    };

    /// A scratch folder with the driver manager's files naming the driver, set in the environment;
    /// main removes it, with the dumped replies.
    const std::string& Scratch()
    {
        static const std::string folder = [] {
            char name[] = "/tmp/talvo-nativebench-XXXXXX";
            const std::string path = ::mkdtemp(name);
            std::ofstream(path + "/odbcinst.ini") << "[Gravlin]\nDriver=" << TALVO_DRIVER << "\n";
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
    std::string ConnectionString(int in_port, Form in_form)
    {
        return "DRIVER={Gravlin};Host=127.0.0.1;Port=" + std::to_string(in_port) +
            ";AuthMech=0;ThriftTransport=0;UseNativeQuery=1;EnableDirectResults=0;RowsFetchedPerBlock=" +
            std::to_string(ROWS_PER_BLOCK) +
            ";EnableArrow=" + (Form::COLUMNS == in_form ? "0" : "1") +
            ";EnableQueryResultLZ4Compression=" + (Form::ARROW_LZ4 == in_form ? "1" : "0");
    }

    std::string Diagnostics(SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        SQLCHAR state[6] = {};
        SQLCHAR message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(in_type, in_handle, 1, state, &native, message, sizeof(message), &length)))
        {
            return "no diagnostics";
        }
        return std::string(reinterpret_cast<char*>(state)) + ": " + reinterpret_cast<char*>(message);
    }

    /// One connection and statement through unixODBC.
    class OdbcClient
    {
    public:
        OdbcClient(int in_port, Form in_form)
        {
            Scratch();
            SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment);
            SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection);
            std::string in = ConnectionString(in_port, in_form);
            if (!SQL_SUCCEEDED(SQLDriverConnect(m_connection, nullptr, reinterpret_cast<SQLCHAR*>(&in[0]), SQL_NTS,
                                                nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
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

        bool Execute(long in_rows)
        {
            if (SQL_NULL_HSTMT == m_statement)
            {
                return false;
            }
            std::string text = Query(in_rows);
            if (!SQL_SUCCEEDED(SQLExecDirect(m_statement, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS)))
            {
                m_error = "execute: " + Diagnostics(SQL_HANDLE_STMT, m_statement);
                return false;
            }
            return true;
        }

        /// Every row through bound columns in row arrays; the rows seen, or -1.
        long FetchBound()
        {
            std::vector<SQLINTEGER> c1(ROW_ARRAY);
            std::vector<SQLBIGINT> c2(ROW_ARRAY);
            std::vector<double> c3(ROW_ARRAY);
            std::vector<SQLCHAR> c4(ROW_ARRAY * 32);
            std::vector<SQLCHAR> c5(ROW_ARRAY * 32);
            std::vector<SQL_TIMESTAMP_STRUCT> c6(ROW_ARRAY);
            std::vector<SQLLEN> lengths(ROW_ARRAY * COLUMNS);
            SQLULEN fetched = 0;
            SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(ROW_ARRAY), 0);
            SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
            SQLLEN* l = lengths.data();
            SQLBindCol(m_statement, 1, SQL_C_SLONG, c1.data(), 0, l);
            SQLBindCol(m_statement, 2, SQL_C_SBIGINT, c2.data(), 0, l + ROW_ARRAY);
            SQLBindCol(m_statement, 3, SQL_C_DOUBLE, c3.data(), 0, l + 2 * ROW_ARRAY);
            SQLBindCol(m_statement, 4, SQL_C_CHAR, c4.data(), 32, l + 3 * ROW_ARRAY);
            SQLBindCol(m_statement, 5, SQL_C_CHAR, c5.data(), 32, l + 4 * ROW_ARRAY);
            SQLBindCol(m_statement, 6, SQL_C_TYPE_TIMESTAMP, c6.data(), 0, l + 5 * ROW_ARRAY);
            long rows = 0;
            SQLRETURN rc;
            while (SQL_SUCCEEDED(rc = SQLFetch(m_statement)))
            {
                rows += static_cast<long>(fetched);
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
            execute.__set_canDecompressLZ4Result(Form::ARROW_LZ4 == in_form);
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

    /// The file of the server's replies to the query in one form, fetched by the plain client
    /// once per run.
    const std::string& DumpFile(Form in_form)
    {
        static std::map<Form, std::string> files;
        auto found = files.find(in_form);
        if (files.end() == found)
        {
            const std::string path = Scratch() + "/replies-" + FormName(in_form) + ".bin";
            {
                ServerProcess server({"--dump-replies", path});
                FetchWithThrift(server.Port(), in_form, ROWS);
            }
            found = files.emplace(in_form, path).first;
        }
        return found->second;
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

    /// Wall and processor time from its making; on a loaded machine the processor time is the
    /// steadier figure.
    struct Stopwatch
    {
        std::chrono::steady_clock::time_point m_wall = std::chrono::steady_clock::now();
        double m_cpu = CpuSeconds();
    };

    void Report(benchmark::State& io_state, const std::string& in_name, const Stopwatch& in_start, long in_rows)
    {
        const double seconds = Seconds(in_start.m_wall);
        const double cpu = CpuSeconds() - in_start.m_cpu;
        const double cells = static_cast<double>(in_rows) * COLUMNS;
        io_state.counters["rows_per_second"] = static_cast<double>(in_rows) / seconds;
        io_state.counters["ns_per_cell"] = seconds * 1e9 / cells;
        io_state.counters["cpu_ns_per_cell"] = cpu * 1e9 / cells;
        Figures()[in_name] = seconds;
        Figures()["cpu:" + in_name] = cpu;
    }

    void ThriftDecodeBaseline(benchmark::State& io_state)
    {
        const std::vector<std::string>& replies = Dump(Form::COLUMNS);
        for (auto _ : io_state)
        {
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
            Report(io_state, "thrift_decode", start, rows);
        }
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

    void ArrowDecodeBaseline(benchmark::State& io_state)
    {
        using namespace Talvo::ArrowIpc;
        std::vector<hs2::TFetchResultsResp> replies;
        for (const std::string& bytes : Dump(Form::ARROW))
        {
            replies.push_back(DecodeReply(bytes));
        }
        const auto schema = std::make_shared<const ArrowSchema>(std::vector<ArrowField>{
            {"i", ArrowTypeId::Int32, true}, {"b", ArrowTypeId::Int64, true}, {"d", ArrowTypeId::Float64, true},
            {"n", ArrowTypeId::Utf8, true}, {"s", ArrowTypeId::Utf8, true}, {"t", ArrowTypeId::Utf8, true}});
        for (auto _ : io_state)
        {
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
                        io_state.SkipWithError(read.GetStatus().ToString().c_str());
                        return;
                    }
                    sum += WalkArrow(*read.GetValue());
                    rows += static_cast<long>(read.GetValue()->GetNumRows());
                }
            }
            benchmark::DoNotOptimize(sum);
            Report(io_state, "arrow_decode", start, rows);
        }
    }

    /// The driver's fetch of one form, bound or with SQLGetData.
    void DriverFetch(benchmark::State& io_state, Form in_form, bool in_getData)
    {
        ServerProcess server({"--replay-fetch", DumpFile(in_form)});
        OdbcClient client(server.Port(), in_form);
        for (auto _ : io_state)
        {
            // The fetch alone is timed: the execution waits out the status poll interval (100 ms
            // by default), which is no part of fetching and would weigh on small row counts.
            const Stopwatch executing;
            const bool executed = client.Execute(ROWS);
            io_state.counters["execute_ms"] = Seconds(executing.m_wall) * 1e3;
            const Stopwatch start;
            const long rows = executed ? (in_getData ? client.FetchGetData() : client.FetchBound()) : -1;
            if (rows != ROWS)
            {
                io_state.SkipWithError((client.Error() + " (rows " + std::to_string(rows) + ")").c_str());
                return;
            }
            Report(io_state, std::string(in_getData ? "getdata_" : "bound_") + FormName(in_form), start, rows);
        }
    }

    /// Peak resident memory of a fresh process fetching in_rows rows bound, in KiB; -1 on failure.
    long PeakRss(long in_rows, Form in_form)
    {
        char self[4096] = {};
        const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
        const std::string command = std::string(self, length > 0 ? static_cast<size_t>(length) : 0) +
            " --rss-child " + std::to_string(in_rows) + " " + std::to_string(static_cast<int>(in_form));
        FILE* child = ::popen(command.c_str(), "r");
        long kib = -1;
        if (nullptr != child)
        {
            if (1 != std::fscanf(child, "%ld", &kib))
            {
                kib = -1;
            }
            ::pclose(child);
        }
        return kib;
    }

    int RssChild(long in_rows, Form in_form)
    {
        ServerProcess server({});
        OdbcClient client(server.Port(), in_form);
        if (!client.Execute(in_rows) || in_rows != client.FetchBound())
        {
            std::fprintf(stderr, "%s\n", client.Error().c_str());
            return 1;
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("%ld\n", usage.ru_maxrss);
        return 0;
    }

    void PeakMemory(benchmark::State& io_state, Form in_form)
    {
        for (auto _ : io_state)
        {
            const long small = PeakRss(ROWS, in_form);
            const long large = PeakRss(ROWS * 10, in_form);
            if (small < 0 || large < 0)
            {
                io_state.SkipWithError("a child fetch failed");
                return;
            }
            io_state.counters["peak_rss_kib"] = static_cast<double>(small);
            io_state.counters["peak_rss_kib_x10_rows"] = static_cast<double>(large);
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

    void PrintSummary()
    {
        const auto& f = Figures();
        auto ratio = [&](const std::string& in_name, const std::string& in_over, const char* in_goal) {
            if (f.count(in_name) && f.count(in_over))
            {
                std::printf("%-40s %8.3f  (%s)\n", (in_name + " / " + in_over).c_str(), f.at(in_over) / f.at(in_name),
                            in_goal);
            }
        };
        auto perCell = [&](const std::string& in_name, const std::string& in_over) {
            if (f.count(in_name) && f.count(in_over))
            {
                const double cells = static_cast<double>(ROWS) * COLUMNS;
                std::printf("%-40s %8.1f ns  (goal: at most 40)\n", (in_name + " - " + in_over + ", per cell").c_str(),
                            (f.at(in_name) - f.at(in_over)) * 1e9 / cells);
            }
        };
        for (const char* prefix : {"", "cpu:"})
        {
            const std::string p = prefix;
            std::printf("\n%s:\n", p.empty() ? "wall time, rows per second as a share of the baseline's"
                                               : "processor time (all client threads), the same shares");
            ratio(p + "bound_columns", p + "thrift_decode", "goal: at least 0.8");
            ratio(p + "bound_arrow", p + "arrow_decode", "goal: at least 0.9");
            ratio(p + "bound_arrow_lz4", p + "bound_arrow", "goal: at least 0.87, that is at most 15% slower");
            perCell(p + "getdata_columns", p + "thrift_decode");
        }
    }
}

int main(int argc, char** argv)
{
    if (argc == 4 && 0 == std::strcmp(argv[1], "--rss-child"))
    {
        const int result = RssChild(std::atol(argv[2]), static_cast<Form>(std::atoi(argv[3])));
        std::filesystem::remove_all(Scratch());
        return result;
    }
    benchmark::RegisterBenchmark("ThriftDecodeBaseline", ThriftDecodeBaseline)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ArrowDecodeBaseline", ArrowDecodeBaseline)->Iterations(1)->Unit(benchmark::kMillisecond);
    for (Form form : {Form::COLUMNS, Form::ARROW, Form::ARROW_LZ4})
    {
        benchmark::RegisterBenchmark((std::string("DriverBound/") + FormName(form)).c_str(),
                                     [form](benchmark::State& s) { DriverFetch(s, form, false); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("DriverGetData/columns",
                                 [](benchmark::State& s) { DriverFetch(s, Form::COLUMNS, true); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (Form form : {Form::COLUMNS, Form::ARROW})
    {
        benchmark::RegisterBenchmark((std::string("PeakMemory/") + FormName(form)).c_str(),
                                     [form](benchmark::State& s) { PeakMemory(s, form); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("PrefetchOverlap/columns", PrefetchOverlap)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
    std::filesystem::remove_all(Scratch());
    return 0;
}
