// Statement latency: the driver, loaded by unixODBC from a scratch odbcinst.ini, runs small
// statements against gravlin-testserver on loopback, each statement timed from its call to its
// last row and the close of its cursor: SELECT 1, a 10-row and a 1,000-row SELECT of a table
// (rows read by SQLGetData, as pyodbc reads them), a prepared INSERT of 3 markers, SQLTables and
// SQLColumns of one table, in the native mode (UseNativeQuery=1) and the default mode
// (UseNativeQuery=0), every other setting at its default; and SELECT 1 in the native mode against
// a server that answers its first status poll RUNNING (a statement not finished when
// ExecuteStatement is answered), and SELECT 1 in both modes with SQL_ATTR_QUERY_TIMEOUT at 30 s,
// never reached (many applications set one on every statement).
// The benchmark keeps to TALVO_LATENCY_BENCH_CORES cores (default 2), the client's cores; the
// servers run on any core it was started on. Each round runs every case
// TALVO_LATENCY_BENCH_STATEMENTS times (default 20), in an order rotated each round, first on the
// idle client, then on a busy one: one busy loop per client core, in child processes pinned to
// those cores and bounded in time. Latencies
// are pooled over the rounds (TALVO_LATENCY_BENCH_ROUNDS, default and least 5); processor time
// and context switches are the client process's (every thread of it) per statement.
// Round trips per statement come from the test server's request log: a server per case and mode
// sees a warm-up statement, once alone and once followed by ten more; the difference over ten.
// The default mode's 10-row SELECT is counted once more with its statements 1.1 s apart.
// With TALVO_LATENCY_BENCH_PG (a connection string for psqlODBC, which scripts/bench-latency.sh
// sets when PostgreSQL and psqlODBC are installed), SELECT 1 through psqlODBC runs in the same
// rounds. TALVO_LATENCY_BENCH_DRIVER runs another build of the driver.
// `--profile CASE/MODE` (for example select_1/default, or select_1/psqlodbc with
// TALVO_LATENCY_BENCH_PG) runs that case 30 times unmeasured and then 100 times inside ProfiledRuns,
// for
//   valgrind --tool=callgrind --toggle-collect='*ProfiledRuns*' StatementLatencyBench --profile ...
// which counts the client's instructions per statement with the warm-up left out.
// `--split CASE/MODE` runs that case 2,000 times after the warm-up, idle and busy, and gives the
// wall time per statement beside the processor time and context switches of the client and of
// the server process (the test server, or psqlODBC's PostgreSQL backend).

#include "BenchServerProcess.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sched.h>
#include <sstream>
#include <string>
#include <thread>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace
{
    int EnvNumber(const char* in_name, int in_default, int in_least)
    {
        const char* value = std::getenv(in_name);
        return std::max(in_least, (nullptr != value) ? std::atoi(value) : in_default);
    }

    const int ROUNDS = EnvNumber("TALVO_LATENCY_BENCH_ROUNDS", 5, 5);
    const int STATEMENTS = EnvNumber("TALVO_LATENCY_BENCH_STATEMENTS", 20, 1);
    const int CLIENT_CORES = EnvNumber("TALVO_LATENCY_BENCH_CORES", 2, 1);
    constexpr int COUNTED_STATEMENTS = 10;
    // Longer than the second for which the default mode takes the columns it read as current.
    constexpr int APART_MS = 1100;

    // The tables the statements read and write, made once by each server.
    constexpr const char* INIT_SQL =
        "CREATE TABLE lat_rows (id INT, name STRING, amount DOUBLE);\n"
        "INSERT INTO lat_rows WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)\n"
        "  SELECT i, 'name ' || i, i * 0.5 FROM n;\n"
        "CREATE TABLE lat_insert (id INT, name STRING, amount DOUBLE);\n";

    enum class Kind
    {
        SELECT,
        INSERT,
        TABLES,
        COLUMNS
    };

    struct Case
    {
        const char* m_name;
        Kind m_kind;
        const char* m_text;
    };

    constexpr Case CASES[] = {
        {"select_1", Kind::SELECT, "SELECT 1"},
        {"select_10_rows", Kind::SELECT, "SELECT id, name, amount FROM lat_rows WHERE id <= 10"},
        {"select_1000_rows", Kind::SELECT, "SELECT id, name, amount FROM lat_rows"},
        {"insert_3_markers", Kind::INSERT, "INSERT INTO lat_insert VALUES (?, ?, ?)"},
        {"sqltables", Kind::TABLES, "lat_rows"},
        {"sqlcolumns", Kind::COLUMNS, "lat_rows"},
    };

    struct Mode
    {
        const char* m_name;
        const char* m_setting;
        // The server answers the first status poll of each statement RUNNING (--running-polls 1):
        // a statement still running when ExecuteStatement is answered.
        bool m_isRunningOnce;
        /// SQL_ATTR_QUERY_TIMEOUT of the statements (seconds; 0: none).
        SQLULEN m_queryTimeout = 0;
    };

    constexpr Mode MODES[] = {{"native", "UseNativeQuery=1", false}, {"default", "UseNativeQuery=0", false}};
    // SELECT 1 alone runs in this mode.
    constexpr Mode RUNNING_MODE = {"native_running", "UseNativeQuery=1", true};
    // SELECT 1 alone runs in these too.
    constexpr Mode TIMEOUT_MODES[] = {{"native_timeout", "UseNativeQuery=1", false, 30},
                                      {"default_timeout", "UseNativeQuery=0", false, 30}};

    /// A scratch folder with the driver manager's files naming the driver, set in the environment.
    const std::string& Scratch()
    {
        static const std::string folder = [] {
            char name[] = "/tmp/talvo-latencybench-XXXXXX";
            const std::string path = ::mkdtemp(name);
            const char* other = std::getenv("TALVO_LATENCY_BENCH_DRIVER");
            std::ofstream(path + "/odbcinst.ini") << "[Gravlin]\nDriver=" << ((nullptr != other) ? other : TALVO_DRIVER)
                                                  << "\n";
            std::ofstream(path + "/odbc.ini") << "";
            std::ofstream(path + "/talvo.gravlin.ini")
                << "[Driver]\nLogLevel=0\nErrorMessagesPath=" << TALVO_SOURCE_DIR
                << "/Support/Messages/xml\nDriverManagerEncoding=UTF-16\n";
            std::ofstream(path + "/init.sql") << INIT_SQL;
            ::setenv("ODBCSYSINI", path.c_str(), 1);
            ::setenv("ODBCINI", (path + "/odbc.ini").c_str(), 1);
            ::setenv("TALVOGRAVLININI", (path + "/talvo.gravlin.ini").c_str(), 1);
            return path;
        }();
        return folder;
    }

    std::vector<std::string> ServerArguments(const std::string& in_requestLog, bool in_isRunningOnce)
    {
        std::vector<std::string> arguments = {"--init-sql", Scratch() + "/init.sql"};
        if (in_isRunningOnce)
        {
            arguments.push_back("--running-polls");
            arguments.push_back("1");
        }
        if (!in_requestLog.empty())
        {
            arguments.push_back("--request-log");
            arguments.push_back(in_requestLog);
        }
        return arguments;
    }

    std::string DriverConnection(int in_port, const Mode& in_mode)
    {
        return "DRIVER={Gravlin};Host=127.0.0.1;Port=" + std::to_string(in_port) +
            ";AuthMech=0;ThriftTransport=0;" + in_mode.m_setting;
    }

    /// One connection through unixODBC, with a statement for the cases and one for the INSERT,
    /// prepared once with its markers bound.
    class Client
    {
    public:
        explicit Client(const std::string& in_connection, SQLULEN in_queryTimeout = 0)
        {
            Scratch();
            SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment);
            SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection);
            std::string in = in_connection;
            if (!SQL_SUCCEEDED(SQLDriverConnect(m_connection, nullptr, reinterpret_cast<SQLCHAR*>(&in[0]), SQL_NTS,
                                                nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
            {
                m_error = "connect: " + TalvoBench::Diagnostics(SQL_HANDLE_DBC, m_connection);
                return;
            }
            m_isConnected = true;
            SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement);
            if (0 != in_queryTimeout)
            {
                SQLSetStmtAttr(m_statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(in_queryTimeout), 0);
            }
        }

        ~Client()
        {
            for (SQLHSTMT statement : {m_statement, m_insert})
            {
                if (SQL_NULL_HSTMT != statement)
                {
                    SQLFreeHandle(SQL_HANDLE_STMT, statement);
                }
            }
            if (m_isConnected)
            {
                SQLDisconnect(m_connection);
            }
            SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
            SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
        }

        Client(const Client&) = delete;
        Client& operator=(const Client&) = delete;

        const std::string& Error() const { return m_error; }

        /// The first column of the first row of in_text as a number; -1 on failure.
        long QueryNumber(const char* in_text)
        {
            std::string text = in_text;
            SQLINTEGER value = -1;
            SQLLEN length = 0;
            if (!m_isConnected ||
                !SQL_SUCCEEDED(SQLExecDirect(m_statement, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS)) ||
                !SQL_SUCCEEDED(SQLFetch(m_statement)) ||
                !SQL_SUCCEEDED(SQLGetData(m_statement, 1, SQL_C_SLONG, &value, 0, &length)))
            {
                value = -1;
            }
            SQLFreeStmt(m_statement, SQL_CLOSE);
            return value;
        }

        /// Runs the case once, every row read; false (with Error()) on failure.
        bool Run(const Case& in_case)
        {
            if (!m_isConnected)
            {
                return false;
            }
            std::string text = in_case.m_text;
            SQLCHAR* name = reinterpret_cast<SQLCHAR*>(&text[0]);
            SQLCHAR schema[] = "default";
            SQLCHAR type[] = "TABLE";
            switch (in_case.m_kind)
            {
                case Kind::SELECT:
                    return Check(SQLExecDirect(m_statement, name, SQL_NTS), m_statement, "execute") && FetchAll();
                case Kind::TABLES:
                    return Check(SQLTables(m_statement, nullptr, 0, schema, SQL_NTS, name, SQL_NTS, type, SQL_NTS),
                                 m_statement, "SQLTables") &&
                        FetchAll();
                case Kind::COLUMNS:
                    return Check(SQLColumns(m_statement, nullptr, 0, schema, SQL_NTS, name, SQL_NTS, nullptr, 0),
                                 m_statement, "SQLColumns") &&
                        FetchAll();
                case Kind::INSERT:
                    return Insert(text);
            }
            return false;
        }

    private:
        bool Check(SQLRETURN in_rc, SQLHSTMT in_statement, const char* in_what)
        {
            if (SQL_SUCCEEDED(in_rc))
            {
                return true;
            }
            m_error = std::string(in_what) + ": " + TalvoBench::Diagnostics(SQL_HANDLE_STMT, in_statement);
            return false;
        }

        /// Every row, every cell as text by SQLGetData, then the cursor closed.
        bool FetchAll()
        {
            SQLSMALLINT columns = 0;
            SQLNumResultCols(m_statement, &columns);
            SQLCHAR cell[256];
            SQLLEN length = 0;
            SQLRETURN rc;
            while (SQL_SUCCEEDED(rc = SQLFetch(m_statement)))
            {
                for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c)
                {
                    SQLGetData(m_statement, c, SQL_C_CHAR, cell, sizeof(cell), &length);
                }
            }
            SQLFreeStmt(m_statement, SQL_CLOSE);
            if (SQL_NO_DATA != rc)
            {
                m_error = "fetch: " + TalvoBench::Diagnostics(SQL_HANDLE_STMT, m_statement);
                return false;
            }
            return true;
        }

        bool Insert(std::string& io_text)
        {
            if (SQL_NULL_HSTMT == m_insert)
            {
                SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_insert);
                if (!Check(SQLPrepare(m_insert, reinterpret_cast<SQLCHAR*>(&io_text[0]), SQL_NTS), m_insert, "prepare"))
                {
                    return false;
                }
                SQLBindParameter(m_insert, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &m_id, 0, nullptr);
                SQLBindParameter(m_insert, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 32, 0, m_name, sizeof(m_name),
                                 &m_nameLength);
                SQLBindParameter(m_insert, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &m_amount, 0, nullptr);
            }
            ++m_id;
            m_amount = m_id * 0.25;
            m_nameLength = std::snprintf(reinterpret_cast<char*>(m_name), sizeof(m_name), "row %d", m_id);
            const bool isDone = Check(SQLExecute(m_insert), m_insert, "insert");
            SQLFreeStmt(m_insert, SQL_CLOSE);
            return isDone;
        }

        SQLHENV m_environment = SQL_NULL_HENV;
        SQLHDBC m_connection = SQL_NULL_HDBC;
        SQLHSTMT m_statement = SQL_NULL_HSTMT;
        SQLHSTMT m_insert = SQL_NULL_HSTMT;
        bool m_isConnected = false;
        SQLINTEGER m_id = 0;
        SQLCHAR m_name[32] = {};
        SQLLEN m_nameLength = 0;
        double m_amount = 0;
        std::string m_error;
    };

    /// The calls of a request log by name, from its first field.
    std::map<std::string, int> CountCalls(const std::string& in_log)
    {
        std::map<std::string, int> calls;
        std::ifstream file(in_log);
        std::string line;
        while (std::getline(file, line))
        {
            ++calls[line.substr(0, line.find('\t'))];
        }
        return calls;
    }

    /// The calls a server saw for a connection that ran the case 1 + in_more times, in_pauseMs
    /// apart.
    std::map<std::string, int> CallsOfRun(const Case& in_case, const Mode& in_mode, int in_more, int in_pauseMs,
                                          std::string& out_error)
    {
        const std::string log = Scratch() + "/requests.log";
        std::filesystem::remove(log);
        {
            TalvoBench::TestServerProcess server(TALVO_TESTSERVER, ServerArguments(log, in_mode.m_isRunningOnce));
            Client client(DriverConnection(server.Port(), in_mode));
            for (int i = 0; i <= in_more; ++i)
            {
                if (0 < i)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(in_pauseMs));
                }
                if (!client.Run(in_case))
                {
                    out_error = client.Error();
                    return {};
                }
            }
        }
        return CountCalls(log);
    }

    /// Round trips per statement, by call name ("" for the total), the statements in_pauseMs
    /// apart; empty on failure.
    std::map<std::string, double> RoundTrips(const Case& in_case, const Mode& in_mode, int in_pauseMs = 0)
    {
        std::string error;
        const std::map<std::string, int> once = CallsOfRun(in_case, in_mode, 0, 0, error);
        std::map<std::string, int> more = CallsOfRun(in_case, in_mode, COUNTED_STATEMENTS, in_pauseMs, error);
        if (!error.empty())
        {
            std::fprintf(stderr, "%s/%s: %s\n", in_case.m_name, in_mode.m_name, error.c_str());
            return {};
        }
        std::map<std::string, double> trips;
        trips[""] = 0;
        for (const auto& call : more)
        {
            const auto before = once.find(call.first);
            const int added = call.second - ((once.end() != before) ? before->second : 0);
            if (0 != added)
            {
                trips[call.first] = static_cast<double>(added) / COUNTED_STATEMENTS;
                trips[""] += trips[call.first];
            }
        }
        return trips;
    }

    /// One busy loop per client core, each in a child process pinned to its core, ending by
    /// itself after a while should the benchmark die first.
    class BusyLoops
    {
    public:
        explicit BusyLoops(const std::vector<int>& in_cores)
        {
            for (int core : in_cores)
            {
                const pid_t pid = ::fork();
                if (0 == pid)
                {
                    cpu_set_t one;
                    CPU_ZERO(&one);
                    CPU_SET(core, &one);
                    ::sched_setaffinity(0, sizeof(one), &one);
                    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
                    volatile unsigned long spins = 0;
                    while (std::chrono::steady_clock::now() < end)
                    {
                        for (int i = 0; i < 100000; ++i)
                        {
                            spins = spins + 1;
                        }
                    }
                    ::_exit(0);
                }
                m_children.push_back(pid);
            }
        }

        ~BusyLoops()
        {
            for (pid_t pid : m_children)
            {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }

        BusyLoops(const BusyLoops&) = delete;
        BusyLoops& operator=(const BusyLoops&) = delete;

    private:
        std::vector<pid_t> m_children;
    };

    /// Keeps the process to the first CLIENT_CORES cores it may use; those cores.
    std::vector<int> PinToClientCores()
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        ::sched_getaffinity(0, sizeof(allowed), &allowed);
        std::vector<int> cores;
        cpu_set_t chosen;
        CPU_ZERO(&chosen);
        for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<int>(cores.size()) < CLIENT_CORES; ++cpu)
        {
            if (CPU_ISSET(cpu, &allowed))
            {
                CPU_SET(cpu, &chosen);
                cores.push_back(cpu);
            }
        }
        ::sched_setaffinity(0, sizeof(chosen), &chosen);
        return cores;
    }

    /// What one line of the figures ran: a case through a connection.
    struct Entry
    {
        std::string m_name;
        const Case* m_case;
        Client* m_client;
    };

    /// The samples of one entry under one load.
    struct Samples
    {
        std::vector<double> m_latencies;
        double m_cpuSeconds = 0;
        long m_switches = 0;
    };

    double ProcessorSeconds(const rusage& in_usage)
    {
        return static_cast<double>(in_usage.ru_utime.tv_sec + in_usage.ru_stime.tv_sec) +
            static_cast<double>(in_usage.ru_utime.tv_usec + in_usage.ru_stime.tv_usec) / 1e6;
    }

    /// Runs the entry STATEMENTS times into io_samples; false when a statement failed.
    bool RunEntry(const Entry& in_entry, Samples& io_samples)
    {
        rusage before;
        ::getrusage(RUSAGE_SELF, &before);
        for (int i = 0; i < STATEMENTS; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            if (!in_entry.m_client->Run(*in_entry.m_case))
            {
                std::fprintf(stderr, "%s: %s\n", in_entry.m_name.c_str(), in_entry.m_client->Error().c_str());
                return false;
            }
            io_samples.m_latencies.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        rusage after;
        ::getrusage(RUSAGE_SELF, &after);
        io_samples.m_cpuSeconds += ProcessorSeconds(after) - ProcessorSeconds(before);
        io_samples.m_switches += (after.ru_nvcsw + after.ru_nivcsw) - (before.ru_nvcsw + before.ru_nivcsw);
        return true;
    }

    double Quantile(std::vector<double> in_values, double in_share)
    {
        if (in_values.empty())
        {
            return 0;
        }
        std::sort(in_values.begin(), in_values.end());
        const size_t at = static_cast<size_t>(in_share * static_cast<double>(in_values.size() - 1) + 0.5);
        return in_values[std::min(at, in_values.size() - 1)];
    }

    std::string TripsText(const std::map<std::string, double>& in_trips)
    {
        if (in_trips.empty())
        {
            return "-";
        }
        std::ostringstream text;
        text.precision(2);
        text << in_trips.at("") << " (";
        bool isFirst = true;
        for (const auto& call : in_trips)
        {
            if (!call.first.empty())
            {
                text << (isFirst ? "" : ", ") << call.first << " " << call.second;
                isFirst = false;
            }
        }
        text << ")";
        return text.str();
    }
}

namespace
{
    constexpr int PROFILE_WARM_UP = 30;
    constexpr int PROFILED_STATEMENTS = 100;

    /// Kept out of line: callgrind collects inside this function only.
    __attribute__((noinline)) bool ProfiledRuns(Client& io_client, const Case& in_case)
    {
        for (int i = 0; i < PROFILED_STATEMENTS; ++i)
        {
            if (!io_client.Run(in_case))
            {
                return false;
            }
        }
        return true;
    }

    /// The warm-up, then the profiled statements; false (the error printed) on failure.
    bool ProfileClient(Client& io_client, const Case& in_case, const std::string& in_name)
    {
        bool isDone = true;
        for (int i = 0; isDone && (i < PROFILE_WARM_UP); ++i)
        {
            isDone = io_client.Run(in_case);
        }
        isDone = isDone && ProfiledRuns(io_client, in_case);
        if (!isDone)
        {
            std::fprintf(stderr, "%s: %s\n", in_name.c_str(), io_client.Error().c_str());
        }
        return isDone;
    }

    /// Runs in_run with a connection for the case named in_name (CASE/MODE, or select_1/psqlodbc
    /// with TALVO_LATENCY_BENCH_PG) and the id of the server process that answers it: 0 when it
    /// succeeded, 1 when it failed, 2 for no such case.
    int WithNamedCase(const std::string& in_name, const std::function<bool(Client&, const Case&, pid_t)>& in_run)
    {
        const char* pg = std::getenv("TALVO_LATENCY_BENCH_PG");
        if ((std::string("select_1/psqlodbc") == in_name) && (nullptr != pg) && ('\0' != *pg))
        {
            Client client(pg);
            return in_run(client, CASES[0], static_cast<pid_t>(client.QueryNumber("SELECT pg_backend_pid()"))) ? 0
                                                                                                             : 1;
        }
        for (const Mode& mode : {MODES[0], MODES[1], RUNNING_MODE, TIMEOUT_MODES[0], TIMEOUT_MODES[1]})
        {
            for (const Case& c : CASES)
            {
                if (in_name != std::string(c.m_name) + "/" + mode.m_name)
                {
                    continue;
                }
                TalvoBench::TestServerProcess server(TALVO_TESTSERVER, ServerArguments("", mode.m_isRunningOnce));
                Client client(DriverConnection(server.Port(), mode), mode.m_queryTimeout);
                const bool isDone = in_run(client, c, server.Pid());
                server.Stop();
                return isDone ? 0 : 1;
            }
        }
        std::fprintf(stderr, "no case %s\n", in_name.c_str());
        return 2;
    }

    int Profile(const std::string& in_name)
    {
        return WithNamedCase(in_name, [&in_name](Client& io_client, const Case& in_case, pid_t) {
            return ProfileClient(io_client, in_case, in_name);
        });
    }
}

namespace
{
    constexpr int SPLIT_STATEMENTS = 2000;

    /// Processor time and context switches of a process, every thread of it.
    struct ProcessUsage
    {
        /// Seconds on a core, to the nanosecond.
        double m_processor = 0;
        /// The same split in user and system time, to the clock tick.
        double m_user = 0;
        double m_system = 0;
        long m_switches = 0;
    };

    ProcessUsage ReadUsage(pid_t in_pid)
    {
        ProcessUsage usage;
        clockid_t clock;
        timespec now = {};
        if ((0 == ::clock_getcpuclockid(in_pid, &clock)) && (0 == ::clock_gettime(clock, &now)))
        {
            usage.m_processor = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
        }
        const std::string folder = "/proc/" + std::to_string(in_pid);
        std::ifstream stat(folder + "/stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // After the command's closing parenthesis come the fields from the third on; utime and
        // stime are the 14th and 15th, in clock ticks, every thread's.
        const size_t close = text.rfind(')');
        std::istringstream fields((std::string::npos == close) ? "" : text.substr(close + 1));
        std::string field;
        const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
        for (int i = 3; (i <= 15) && (fields >> field); ++i)
        {
            if (14 == i)
            {
                usage.m_user = std::stod(field) / tick;
            }
            else if (15 == i)
            {
                usage.m_system = std::stod(field) / tick;
            }
        }
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(folder + "/task", error))
        {
            std::ifstream status(task.path() / "status");
            std::string line;
            while (std::getline(status, line))
            {
                if ((0 == line.rfind("voluntary_ctxt_switches:", 0)) || (0 == line.rfind("nonvoluntary_ctxt_switches:", 0)))
                {
                    usage.m_switches += std::atol(line.c_str() + line.find(':') + 1);
                }
            }
        }
        return usage;
    }

    void PrintUsage(const char* in_who, const ProcessUsage& in_before, const ProcessUsage& in_after)
    {
        std::printf("  %-7s processor %7.1f us (user %6.1f, system %6.1f), context switches %5.2f\n", in_who,
                    (in_after.m_processor - in_before.m_processor) * 1e6 / SPLIT_STATEMENTS,
                    (in_after.m_user - in_before.m_user) * 1e6 / SPLIT_STATEMENTS,
                    (in_after.m_system - in_before.m_system) * 1e6 / SPLIT_STATEMENTS,
                    static_cast<double>(in_after.m_switches - in_before.m_switches) / SPLIT_STATEMENTS);
    }

    /// SPLIT_STATEMENTS statements after the warm-up, idle and with the client's cores busy:
    /// the wall time per statement beside the processor time of the client and of the server.
    bool SplitClient(Client& io_client, const Case& in_case, pid_t in_server, const std::vector<int>& in_cores)
    {
        if (0 >= in_server)
        {
            std::fprintf(stderr, "no server process\n");
            return false;
        }
        for (int i = 0; i < PROFILE_WARM_UP; ++i)
        {
            if (!io_client.Run(in_case))
            {
                std::fprintf(stderr, "%s\n", io_client.Error().c_str());
                return false;
            }
        }
        const char* LOADS[] = {"idle", "busy"};
        for (int load = 0; load < 2; ++load)
        {
            std::unique_ptr<BusyLoops> busy;
            if (1 == load)
            {
                busy = std::make_unique<BusyLoops>(in_cores);
            }
            std::vector<double> latencies;
            const ProcessUsage clientBefore = ReadUsage(::getpid());
            const ProcessUsage serverBefore = ReadUsage(in_server);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < SPLIT_STATEMENTS; ++i)
            {
                const auto begin = std::chrono::steady_clock::now();
                if (!io_client.Run(in_case))
                {
                    std::fprintf(stderr, "%s\n", io_client.Error().c_str());
                    return false;
                }
                latencies.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
            }
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const ProcessUsage clientAfter = ReadUsage(::getpid());
            const ProcessUsage serverAfter = ReadUsage(in_server);
            const double both = (clientAfter.m_processor - clientBefore.m_processor) +
                (serverAfter.m_processor - serverBefore.m_processor);
            std::printf("%s client, %d statements, per statement: wall %.1f us (median %.1f, p90 %.1f)\n", LOADS[load],
                        SPLIT_STATEMENTS, wall * 1e6 / SPLIT_STATEMENTS, Quantile(latencies, 0.5) * 1e6,
                        Quantile(latencies, 0.9) * 1e6);
            PrintUsage("client", clientBefore, clientAfter);
            PrintUsage("server", serverBefore, serverAfter);
            std::printf("  rest    %7.1f us: the wall time less both processes' processor time (waits for a "
                        "wake-up and a core)\n",
                        (wall - both) * 1e6 / SPLIT_STATEMENTS);
        }
        return true;
    }

    int Split(const std::string& in_name)
    {
        const std::vector<int> cores = PinToClientCores();
        return WithNamedCase(in_name, [&cores](Client& io_client, const Case& in_case, pid_t in_server) {
            return SplitClient(io_client, in_case, in_server, cores);
        });
    }
}

int main(int argc, char** argv)
{
    Scratch();
    if ((3 == argc) && (std::string("--profile") == argv[1]))
    {
        const int code = Profile(argv[2]);
        std::filesystem::remove_all(Scratch());
        return code;
    }
    if ((3 == argc) && (std::string("--split") == argv[1]))
    {
        const int code = Split(argv[2]);
        std::filesystem::remove_all(Scratch());
        return code;
    }
    const std::vector<int> cores = PinToClientCores();
    std::printf("client on %zu core(s), %d rounds of %d statements a case and load\n", cores.size(), ROUNDS,
                STATEMENTS);

    std::map<std::string, std::map<std::string, double>> trips;
    for (const Mode& mode : MODES)
    {
        for (const Case& c : CASES)
        {
            trips[std::string(c.m_name) + "/" + mode.m_name] = RoundTrips(c, mode);
        }
    }
    trips[std::string(CASES[0].m_name) + "/" + RUNNING_MODE.m_name] = RoundTrips(CASES[0], RUNNING_MODE);
    // A statement of the default mode run again once the columns its table had were read more
    // than a second before: a dashboard's refresh.
    const std::map<std::string, double> apart = RoundTrips(CASES[1], MODES[1], APART_MS);

    TalvoBench::TestServerProcess server(TALVO_TESTSERVER, ServerArguments("", false));
    TalvoBench::TestServerProcess runningServer(TALVO_TESTSERVER, ServerArguments("", true));
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<Entry> entries;
    for (const Mode& mode : MODES)
    {
        clients.push_back(std::make_unique<Client>(DriverConnection(server.Port(), mode)));
        for (const Case& c : CASES)
        {
            entries.push_back({std::string(c.m_name) + "/" + mode.m_name, &c, clients.back().get()});
        }
    }
    clients.push_back(std::make_unique<Client>(DriverConnection(runningServer.Port(), RUNNING_MODE)));
    entries.push_back({std::string(CASES[0].m_name) + "/" + RUNNING_MODE.m_name, &CASES[0], clients.back().get()});
    for (const Mode& mode : TIMEOUT_MODES)
    {
        clients.push_back(std::make_unique<Client>(DriverConnection(server.Port(), mode), mode.m_queryTimeout));
        entries.push_back({std::string(CASES[0].m_name) + "/" + mode.m_name, &CASES[0], clients.back().get()});
    }
    const char* pg = std::getenv("TALVO_LATENCY_BENCH_PG");
    if ((nullptr != pg) && ('\0' != *pg))
    {
        clients.push_back(std::make_unique<Client>(pg));
        entries.push_back({"select_1/psqlodbc", &CASES[0], clients.back().get()});
    }
    else
    {
        std::printf("no TALVO_LATENCY_BENCH_PG: psqlODBC is not compared\n");
    }
    // Warm-up outside the figures: the connections, the first of each statement.
    for (const Entry& entry : entries)
    {
        if (!entry.m_client->Run(*entry.m_case))
        {
            std::fprintf(stderr, "%s: %s\n", entry.m_name.c_str(), entry.m_client->Error().c_str());
            return 1;
        }
    }

    const char* LOADS[] = {"idle", "busy"};
    std::map<std::string, Samples> samples[2];
    for (int r = 0; r < ROUNDS; ++r)
    {
        for (int load = 0; load < 2; ++load)
        {
            std::unique_ptr<BusyLoops> busy;
            if (1 == load)
            {
                busy = std::make_unique<BusyLoops>(cores);
            }
            for (size_t i = 0; i < entries.size(); ++i)
            {
                const Entry& entry = entries[(i + static_cast<size_t>(r)) % entries.size()];
                if (!RunEntry(entry, samples[load][entry.m_name]))
                {
                    return 1;
                }
            }
        }
    }
    // Disconnected while the drivers are loaded.
    clients.clear();

    for (int load = 0; load < 2; ++load)
    {
        std::printf("\n%s client: latency over %d statements (ms), processor time and context switches per "
                    "statement, round trips per statement\n",
                    LOADS[load], ROUNDS * STATEMENTS);
        std::printf("%-26s %8s %8s %10s %8s  %s\n", "case/mode", "median", "p90", "cpu us", "switches",
                    "round trips");
        for (const Entry& entry : entries)
        {
            const Samples& s = samples[load][entry.m_name];
            const double count = static_cast<double>(s.m_latencies.size());
            const auto found = trips.find(entry.m_name);
            std::printf("%-26s %8.3f %8.3f %10.1f %8.2f  %s\n", entry.m_name.c_str(), Quantile(s.m_latencies, 0.5) * 1e3,
                        Quantile(s.m_latencies, 0.9) * 1e3, s.m_cpuSeconds * 1e6 / count,
                        static_cast<double>(s.m_switches) / count,
                        (trips.end() != found) ? TripsText(found->second).c_str() : "-");
        }
        for (size_t m = 0; m < 2; ++m)
        {
            const std::string plain = std::string("select_1/") + MODES[m].m_name;
            const std::string timed = std::string("select_1/") + TIMEOUT_MODES[m].m_name;
            std::printf("%s median over %s's: %.3f (goal: at most 1.10)\n", timed.c_str(), plain.c_str(),
                        Quantile(samples[load][timed].m_latencies, 0.5) /
                            Quantile(samples[load][plain].m_latencies, 0.5));
        }
        const auto pgSamples = samples[load].find("select_1/psqlodbc");
        if (samples[load].end() != pgSamples)
        {
            const double base = Quantile(pgSamples->second.m_latencies, 0.5);
            for (const Mode& mode : MODES)
            {
                const std::string name = std::string("select_1/") + mode.m_name;
                std::printf("%s median over psqlODBC's: %.2f (goal: at most 2)\n", name.c_str(),
                            Quantile(samples[load][name].m_latencies, 0.5) / base);
            }
        }
    }
    std::printf("\n%s/%s, statements %d ms apart: round trips %s\n", CASES[1].m_name, MODES[1].m_name, APART_MS,
                TripsText(apart).c_str());
    server.Stop();
    runningServer.Stop();
    std::filesystem::remove_all(Scratch());
    return 0;
}
