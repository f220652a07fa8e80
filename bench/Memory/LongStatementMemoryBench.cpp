// Memory of long statements: the driver, loaded by unixODBC from a scratch odbcinst.ini, prepares
// and executes one long statement against gravlin-testserver in the default mode, each case in a
// process of its own, and gives the peak resident set after SQLPrepare and after SQLExecute less
// the resident set before SQLPrepare (the statement's text is already made then), beside the
// text's size: IN lists of 100,000 elements over a table (unsigned numbers, 200,000 of them too,
// negative numbers, numbers of both signs, numbers after one NULL, numbers and texts in turn),
// one over the system-environment table, which the engine runs itself, and a SELECT of a 64 MiB
// literal, which is refused (its SQLSTATE is shown).
// Usage: LongStatementMemoryBench [CASE]   (CASE: a name of CASES below; default all)

#include "BenchServerProcess.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    /// The high-water mark (VmHWM) or the current resident set (VmRSS) in KiB.
    long StatusKiB(const char* in_field)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        const size_t length = std::strlen(in_field);
        while (std::getline(status, line))
        {
            if (0 == line.compare(0, length, in_field))
            {
                return std::atol(line.c_str() + length + 1);
            }
        }
        return 0;
    }

    /// Resets the high-water mark to the current resident set.
    void ResetPeak()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
    }

    /// "SELECT ... IN (" and in_count elements, the i-th element in_element(i).
    std::string InList(const char* in_head, int in_count, std::string (*in_element)(int))
    {
        std::string text = in_head;
        for (int i = 0; i < in_count; ++i)
        {
            text += (0 == i) ? "" : ",";
            text += in_element(i);
        }
        return text + ")";
    }

    const char* const OVER_TABLE = "SELECT a FROM lsm WHERE a IN (";

    std::string Unsigned(int in_i)
    {
        return std::to_string(100000 + in_i);
    }

    std::string Negative(int in_i)
    {
        return "-" + Unsigned(in_i);
    }

    std::string Quoted(int in_i)
    {
        return "'" + Unsigned(in_i) + "'";
    }

    struct Case
    {
        const char* name;
        std::string (*text)();
    };

    const Case CASES[] = {
        {"in100k", [] { return InList(OVER_TABLE, 100000, Unsigned); }},
        {"in200k", [] { return InList(OVER_TABLE, 200000, Unsigned); }},
        {"negative100k", [] { return InList(OVER_TABLE, 100000, Negative); }},
        {"signed100k", [] { return InList(OVER_TABLE, 100000, [](int i) { return (i % 2) ? Unsigned(i) : Negative(i); }); }},
        {"null100k", [] { return InList(OVER_TABLE, 100000, [](int i) { return i ? Unsigned(i) : std::string("NULL"); }); }},
        {"mixed100k", [] { return InList(OVER_TABLE, 100000, [](int i) { return (i % 2) ? Quoted(i) : Unsigned(i); }); }},
        {"sysenv100k", [] {
             return InList("SELECT envkey FROM SPARK.spark_system.spark_system WHERE envkey IN (", 100000, Quoted);
         }},
        {"literal64m", [] { return "SELECT '" + std::string(64u << 20, 'x') + "'"; }},
    };

    std::string Scratch()
    {
        char name[] = "/tmp/talvo-memorybench-XXXXXX";
        const std::string path = ::mkdtemp(name);
        std::ofstream(path + "/odbcinst.ini") << "[Gravlin]\nDriver=" << TALVO_DRIVER << "\n";
        std::ofstream(path + "/odbc.ini") << "";
        std::ofstream(path + "/talvo.gravlin.ini") << "[Driver]\nLogLevel=0\nErrorMessagesPath=" << TALVO_SOURCE_DIR
                                                   << "/Support/Messages/xml\nDriverManagerEncoding=UTF-16\n";
        std::ofstream(path + "/init.sql") << "CREATE TABLE lsm (a INT);\nINSERT INTO lsm VALUES (100007), (7);\n";
        ::setenv("ODBCSYSINI", path.c_str(), 1);
        ::setenv("ODBCINI", (path + "/odbc.ini").c_str(), 1);
        ::setenv("TALVOGRAVLININI", (path + "/talvo.gravlin.ini").c_str(), 1);
        return path;
    }

    /// One case in this process: "name text-MB prepare-MB execute-MB outcome".
    int RunCase(const Case& in_case, int in_port)
    {
        SQLHENV environment = SQL_NULL_HENV;
        SQLHDBC connection = SQL_NULL_HDBC;
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
        SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
        std::string in = "DRIVER={Gravlin};Host=127.0.0.1;Port=" + std::to_string(in_port) +
            ";AuthMech=0;ThriftTransport=0;UseNativeQuery=0";
        if (!SQL_SUCCEEDED(SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(&in[0]), SQL_NTS, nullptr,
                                            0, nullptr, SQL_DRIVER_NOPROMPT)))
        {
            std::fprintf(stderr, "connect: %s\n", TalvoBench::Diagnostics(SQL_HANDLE_DBC, connection).c_str());
            return 1;
        }
        SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
        std::string text = in_case.text();
        ResetPeak();
        const long before = StatusKiB("VmRSS:");
        std::string outcome = "rows";
        SQLRETURN rc = SQLPrepare(statement, reinterpret_cast<SQLCHAR*>(&text[0]), static_cast<SQLINTEGER>(text.size()));
        const long prepared = StatusKiB("VmHWM:");
        long executed = prepared;
        if (!SQL_SUCCEEDED(rc))
        {
            outcome = "prepare refused " + TalvoBench::Diagnostics(SQL_HANDLE_STMT, statement);
        }
        else
        {
            rc = SQLExecute(statement);
            if (!SQL_SUCCEEDED(rc))
            {
                outcome = "execute refused " + TalvoBench::Diagnostics(SQL_HANDLE_STMT, statement);
            }
            else
            {
                int rows = 0;
                while (SQL_SUCCEEDED(SQLFetch(statement)))
                {
                    ++rows;
                }
                outcome = std::to_string(rows) + " rows";
            }
            executed = StatusKiB("VmHWM:");
        }
        std::printf("%-12s text %6.1f MB  prepare +%7.1f MB (%5.1fx)  execute +%7.1f MB (%5.1fx)  %s\n", in_case.name,
                    text.size() / 1e6, (prepared - before) * 1024 / 1e6, (prepared - before) * 1024.0 / text.size(),
                    (executed - before) * 1024 / 1e6, (executed - before) * 1024.0 / text.size(),
                    outcome.substr(0, 120).c_str());
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        SQLDisconnect(connection);
        SQLFreeHandle(SQL_HANDLE_DBC, connection);
        SQLFreeHandle(SQL_HANDLE_ENV, environment);
        return 0;
    }
}

int main(int argc, char** argv)
{
    const std::string scratch = Scratch();
    TalvoBench::TestServerProcess server(TALVO_TESTSERVER, {"--init-sql", scratch + "/init.sql"});
    if (0 == server.Port())
    {
        std::fprintf(stderr, "the test server did not start\n");
        return 1;
    }
    int failures = 0;
    for (const Case& c : CASES)
    {
        if ((argc > 1) && (0 != std::strcmp(argv[1], c.name)))
        {
            continue;
        }
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (0 == child)
        {
            const int rc = RunCase(c, server.Port());
            std::fflush(stdout);
            ::_exit(rc);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        failures += (WIFEXITED(status) && (0 == WEXITSTATUS(status))) ? 0 : 1;
    }
    return (0 == failures) ? 0 : 1;
}
