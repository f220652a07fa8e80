// A C client of the real-Spark tests, through unixODBC: parameter arrays (SQL_ATTR_PARAMSET_SIZE
// with row statuses), SQLCancel from another thread and the query time-out on a long Spark job,
// and several connections at once, each on a thread of its own.
// Usage: SparkClient <connection string> <table prefix> array|cancel|timeout|connections
// Prints one line per check and exits 1 when one failed.

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
    int s_failures = 0;

    void Check(bool in_condition, const std::string& in_what)
    {
        std::printf("%s: %s\n", in_condition ? "ok" : "FAIL", in_what.c_str());
        s_failures += in_condition ? 0 : 1;
    }

    SQLCHAR* Text(const std::string& in_text)
    {
        return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text.c_str()));
    }

    /// The SQLSTATE and message of the handle's first record.
    std::string Diagnostic(SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        SQLCHAR state[6] = {};
        SQLCHAR message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(in_type, in_handle, 1, state, &native, message, sizeof(message), &length)))
        {
            return "(no diagnostic)";
        }
        return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
    }

    struct Connection
    {
        SQLHENV m_env = SQL_NULL_HENV;
        SQLHDBC m_dbc = SQL_NULL_HDBC;

        explicit Connection(const std::string& in_text)
        {
            SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
            SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
            const SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, Text(in_text), SQL_NTS, nullptr, 0, nullptr,
                                                  SQL_DRIVER_NOPROMPT);
            if (!SQL_SUCCEEDED(rc))
            {
                Check(false, "connect: " + Diagnostic(SQL_HANDLE_DBC, m_dbc));
                SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
                m_dbc = SQL_NULL_HDBC;
            }
        }

        ~Connection()
        {
            if (SQL_NULL_HDBC != m_dbc)
            {
                SQLDisconnect(m_dbc);
                SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
            }
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        }

        /// Runs a statement; with out_value the first column of its first row as a number.
        std::string Run(const std::string& in_sql, long long* out_value = nullptr)
        {
            SQLHSTMT statement = SQL_NULL_HSTMT;
            SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement);
            std::string outcome;
            if (!SQL_SUCCEEDED(SQLExecDirect(statement, Text(in_sql), SQL_NTS)))
            {
                outcome = Diagnostic(SQL_HANDLE_STMT, statement);
            }
            else if ((nullptr != out_value) &&
                     (!SQL_SUCCEEDED(SQLFetch(statement)) ||
                      !SQL_SUCCEEDED(SQLGetData(statement, 1, SQL_C_SBIGINT, out_value, 0, nullptr))))
            {
                outcome = "no value: " + Diagnostic(SQL_HANDLE_STMT, statement);
            }
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
            return outcome;
        }
    };

    // A minute in each of the server's two task slots, asleep, so the job takes no processor time
    // from the tests beside it.
    const char LONG_QUERY[] = "SELECT count(*) FROM (SELECT reflect('java.lang.Thread', 'sleep', CAST(60000 AS BIGINT)) AS r "
                              "FROM range(0, 2, 1, 2)) WHERE r IS NULL";

    /// 200 rows in one execution of an array of parameter sets; every status is success.
    void Array(Connection& io_connection, const std::string& in_table)
    {
        constexpr SQLULEN ROWS = 200;
        Check(io_connection.Run("CREATE TABLE " + in_table + " (id INT, name STRING) USING parquet").empty(), "CREATE TABLE");
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, io_connection.m_dbc, &statement);
        std::vector<SQLINTEGER> ids(ROWS);
        std::vector<char> names(ROWS * 16);
        std::vector<SQLLEN> idLengths(ROWS, 0);
        std::vector<SQLLEN> nameLengths(ROWS, SQL_NTS);
        std::vector<SQLUSMALLINT> statuses(ROWS, 0xFFFF);
        SQLULEN processed = 0;
        for (SQLULEN i = 0; i < ROWS; ++i)
        {
            ids[i] = static_cast<SQLINTEGER>(i + 1);
            std::snprintf(&names[i * 16], 16, "name %lu", static_cast<unsigned long>(i + 1));
        }
        nameLengths[7] = SQL_NULL_DATA;
        SQLSetStmtAttr(statement, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(ROWS), 0);
        SQLSetStmtAttr(statement, SQL_ATTR_PARAM_STATUS_PTR, statuses.data(), 0);
        SQLSetStmtAttr(statement, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
        SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, ids.data(), 0, idLengths.data());
        SQLBindParameter(statement, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 15, 0, names.data(), 16,
                         nameLengths.data());
        const SQLRETURN rc = SQLExecDirect(statement, Text("INSERT INTO " + in_table + " VALUES (?, ?)"), SQL_NTS);
        Check(SQL_SUCCEEDED(rc), "the array's execution: " + (SQL_SUCCEEDED(rc) ? "" : Diagnostic(SQL_HANDLE_STMT, statement)));
        bool allSucceeded = true;
        for (const SQLUSMALLINT status : statuses)
        {
            allSucceeded = allSucceeded && (SQL_PARAM_SUCCESS == status);
        }
        Check(allSucceeded && (ROWS == processed), "every set succeeded, " + std::to_string(processed) + " processed");
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        long long count = 0;
        long long sum = 0;
        long long nulls = 0;
        Check(io_connection.Run("SELECT count(*) FROM " + in_table, &count).empty() && (200 == count),
              "rows written: " + std::to_string(count));
        Check(io_connection.Run("SELECT sum(id) FROM " + in_table, &sum).empty() && (20100 == sum),
              "their sum: " + std::to_string(sum));
        Check(io_connection.Run("SELECT count(*) FROM " + in_table + " WHERE name IS NULL", &nulls).empty() && (1 == nulls),
              "NULL names: " + std::to_string(nulls));
        io_connection.Run("DROP TABLE " + in_table);
    }

    /// The long job stopped by SQLCancel from this thread or by the query time-out; the next
    /// statement, which needs the job's task slots, then runs at once.
    void Stop(Connection& io_connection, bool in_byCancel)
    {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, io_connection.m_dbc, &statement);
        if (!in_byCancel)
        {
            SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(6), 0);
        }
        const auto began = std::chrono::steady_clock::now();
        std::thread canceller;
        if (in_byCancel)
        {
            canceller = std::thread([statement] {
                std::this_thread::sleep_for(std::chrono::seconds(6));
                SQLCancel(statement);
            });
        }
        const SQLRETURN rc = SQLExecDirect(statement, Text(LONG_QUERY), SQL_NTS);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        const std::string diagnostic = Diagnostic(SQL_HANDLE_STMT, statement);
        if (canceller.joinable())
        {
            canceller.join();
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        const char* const state = in_byCancel ? "HY008" : "HYT00";
        Check((SQL_ERROR == rc) && (0 == diagnostic.compare(0, 5, state)), std::string("stopped with ") + state + ": " + diagnostic);
        Check(took < 21.0, "returned after " + std::to_string(took) + " s");
        const auto next = std::chrono::steady_clock::now();
        long long count = 0;
        const std::string outcome = io_connection.Run("SELECT count(*) FROM range(1000) WHERE id % 7 = 0", &count);
        const double nextTook = std::chrono::duration<double>(std::chrono::steady_clock::now() - next).count();
        // Below what the job would take uncancelled (a minute): killing its tasks takes seconds.
        Check(outcome.empty() && (143 == count) && (nextTook < 30.0),
              "the next statement: " + outcome + " after " + std::to_string(nextTook) + " s");
    }

    /// Four connections at once, each on its own thread.
    void Connections(const std::string& in_text, const std::string& in_prefix)
    {
        std::vector<std::thread> threads;
        std::vector<std::string> outcomes(4);
        for (int n = 0; n < 4; ++n)
        {
            threads.emplace_back([&, n] {
                Connection connection(in_text);
                const std::string table = in_prefix + "_c" + std::to_string(n);
                long long count = 0;
                outcomes[n] = connection.Run("CREATE TABLE " + table + " USING parquet AS SELECT id FROM range(" +
                                             std::to_string(10 * (n + 1)) + ")");
                if (outcomes[n].empty())
                {
                    outcomes[n] = connection.Run("SELECT count(*) FROM " + table, &count);
                }
                if (outcomes[n].empty() && (count != 10 * (n + 1)))
                {
                    outcomes[n] = "counted " + std::to_string(count);
                }
                connection.Run("DROP TABLE IF EXISTS " + table);
            });
        }
        for (std::thread& t : threads)
        {
            t.join();
        }
        for (int n = 0; n < 4; ++n)
        {
            Check(outcomes[n].empty(), "connection " + std::to_string(n) + ": " + outcomes[n]);
        }
    }
}

int main(int argc, char** argv)
{
    if (4 != argc)
    {
        std::fprintf(stderr, "usage: SparkClient <connection string> <table prefix> array|cancel|timeout|connections\n");
        return 2;
    }
    const std::string kind = argv[3];
    if ("connections" == kind)
    {
        Connections(argv[1], argv[2]);
        return (0 == s_failures) ? 0 : 1;
    }
    Connection connection(argv[1]);
    if (SQL_NULL_HDBC == connection.m_dbc)
    {
        return 1;
    }
    if ("array" == kind)
    {
        Array(connection, argv[2]);
    }
    else
    {
        Stop(connection, "cancel" == kind);
    }
    return (0 == s_failures) ? 0 : 1;
}
