// A C client of the real-Spark tests, through unixODBC: parameter arrays (SQL_ATTR_PARAMSET_SIZE
// with row statuses), SQLCancel from another thread and the query time-out on a long Spark job,
// several connections at once, each on a thread of its own, and a prepared query executed again
// after its cursor was left in each way an application leaves it (also run against the test
// server, tests/integration/reexecute.sh).
// Usage: SparkClient <connection string> <table prefix>
//            array|cancel|timeout|connections|reexecute|reexecute-text
//   reexecute-text: the re-execution cases without parameters (Spark's own server binds none in
//                   the native mode).
// Prints one line per check and exits 1 when one failed.

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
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

    /// How the application leaves a result before it executes the statement again.
    enum class Leave
    {
        CLOSE_CURSOR,  // SQLCloseCursor
        FREE_CLOSE,    // SQLFreeStmt(SQL_CLOSE)
        MORE_RESULTS,  // SQLMoreResults until SQL_NO_DATA
        CANCEL,        // SQLCancel with nothing running, which unixODBC takes as a close
        NOT_CLOSED     // SQLExecute straight away, refused with 24000 over the open cursor
    };

    struct ReexecuteCase
    {
        const char* m_name;
        /// Rows read before the result is left: 0 for none, -1 for all of them.
        int m_rowsRead;
        Leave m_leave;
        /// Columns bound and fetched in rowsets of REEXECUTE_ROWSET rows, else SQLGetData row by row.
        bool m_isRowArray;
        /// "WHERE a <= ?" with a value that changes at each execution.
        bool m_isParameterized;
    };

    constexpr int REEXECUTE_ROWS = 25;
    constexpr SQLULEN REEXECUTE_ROWSET = 4;

    // Rows spread over several fetch blocks (the connection asks for 10 at a time), so a result
    // left early still has rows on the server.
    const ReexecuteCase REEXECUTE_CASES[] = {
        {"one row, SQLCloseCursor", 1, Leave::CLOSE_CURSOR, false, false},
        {"one row, SQLFreeStmt(SQL_CLOSE)", 1, Leave::FREE_CLOSE, false, false},
        {"every row, SQLCloseCursor", -1, Leave::CLOSE_CURSOR, false, false},
        {"every row, SQLFreeStmt(SQL_CLOSE)", -1, Leave::FREE_CLOSE, false, false},
        {"one row, SQLMoreResults", 1, Leave::MORE_RESULTS, false, false},
        {"every row, SQLMoreResults", -1, Leave::MORE_RESULTS, false, false},
        {"nothing read, SQLCloseCursor", 0, Leave::CLOSE_CURSOR, false, false},
        {"one row, not closed", 1, Leave::NOT_CLOSED, false, false},
        {"one row, SQLCancel", 1, Leave::CANCEL, false, false},
        {"one rowset, bound, SQLCancel", 1, Leave::CANCEL, true, false},
        {"one rowset, bound, SQLCloseCursor", 1, Leave::CLOSE_CURSOR, true, false},
        {"every rowset, bound, SQLFreeStmt(SQL_CLOSE)", -1, Leave::FREE_CLOSE, true, false},
        {"one rowset, bound, SQLMoreResults", 1, Leave::MORE_RESULTS, true, false},
        {"parameter changed, one row, SQLCloseCursor", 1, Leave::CLOSE_CURSOR, false, true},
        {"parameter changed, every row, SQLFreeStmt(SQL_CLOSE)", -1, Leave::FREE_CLOSE, false, true},
        {"parameter changed, one rowset, bound, SQLMoreResults", 1, Leave::MORE_RESULTS, true, true},
    };

    /// Columns bound for rowsets, once for every execution of a statement, as applications bind.
    struct Rowset
    {
        SQLINTEGER m_a[REEXECUTE_ROWSET] = {};
        SQLCHAR m_s[REEXECUTE_ROWSET][32] = {};
        SQLLEN m_aLengths[REEXECUTE_ROWSET] = {};
        SQLLEN m_sLengths[REEXECUTE_ROWSET] = {};
        SQLULEN m_fetched = 0;

        void Bind(SQLHSTMT in_statement)
        {
            SQLSetStmtAttr(in_statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(REEXECUTE_ROWSET), 0);
            SQLSetStmtAttr(in_statement, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0);
            SQLBindCol(in_statement, 1, SQL_C_SLONG, m_a, 0, m_aLengths);
            SQLBindCol(in_statement, 2, SQL_C_CHAR, m_s, sizeof(m_s[0]), m_sLengths);
        }
    };

    /// The statement's rows as "a:s", reading at most in_rows rows (rowsets, into the bound
    /// io_rowset when given) when in_rows >= 0; a failed call ends the list with "error <diagnostic>".
    std::vector<std::string> ReadRows(SQLHSTMT in_statement, Rowset* io_rowset, int in_rows)
    {
        std::vector<std::string> rows;
        for (int n = 0; (in_rows < 0) || (n < in_rows); ++n)
        {
            const SQLRETURN rc = SQLFetch(in_statement);
            if (SQL_NO_DATA == rc)
            {
                break;
            }
            if (!SQL_SUCCEEDED(rc))
            {
                rows.push_back("error " + Diagnostic(SQL_HANDLE_STMT, in_statement));
                break;
            }
            if (nullptr != io_rowset)
            {
                for (SQLULEN i = 0; i < io_rowset->m_fetched; ++i)
                {
                    rows.push_back(std::to_string(io_rowset->m_a[i]) + ":" + reinterpret_cast<char*>(io_rowset->m_s[i]));
                }
                continue;
            }
            SQLINTEGER value = 0;
            SQLCHAR text[32] = {};
            SQLLEN length = 0;
            if (!SQL_SUCCEEDED(SQLGetData(in_statement, 1, SQL_C_SLONG, &value, 0, &length)) ||
                !SQL_SUCCEEDED(SQLGetData(in_statement, 2, SQL_C_CHAR, text, sizeof(text), &length)))
            {
                rows.push_back("error " + Diagnostic(SQL_HANDLE_STMT, in_statement));
                break;
            }
            rows.push_back(std::to_string(value) + ":" + reinterpret_cast<char*>(text));
        }
        return rows;
    }

    /// Leaves the result as the case says; false with the failure told.
    bool LeaveResult(SQLHSTMT in_statement, Leave in_leave, const std::string& in_what)
    {
        SQLRETURN rc = SQL_SUCCESS;
        switch (in_leave)
        {
        case Leave::CLOSE_CURSOR:
            rc = SQLCloseCursor(in_statement);
            break;
        case Leave::FREE_CLOSE:
            rc = SQLFreeStmt(in_statement, SQL_CLOSE);
            break;
        case Leave::CANCEL:
            rc = SQLCancel(in_statement);
            break;
        case Leave::MORE_RESULTS:
            // One result only: the first call ends it.
            rc = SQLMoreResults(in_statement);
            if (SQL_NO_DATA != rc)
            {
                Check(false, in_what + ": SQLMoreResults returned " + std::to_string(rc));
                return false;
            }
            return true;
        case Leave::NOT_CLOSED:
            return true;
        }
        Check(SQL_SUCCEEDED(rc), in_what + ": close: " + (SQL_SUCCEEDED(rc) ? "" : Diagnostic(SQL_HANDLE_STMT, in_statement)));
        return SQL_SUCCEEDED(rc);
    }

    /// One prepared statement executed three times: the first two leave their result as the
    /// case says, each gives the rows it read from the start of its own result, and the third
    /// reads its whole result.
    void Reexecute(Connection& io_connection, const std::string& in_table, bool in_withParameters)
    {
        std::string values;
        for (int a = 1; a <= REEXECUTE_ROWS; ++a)
        {
            values += std::string(1 == a ? "" : ", ") + "(" + std::to_string(a) + ", 'row " + std::to_string(a) + "')";
        }
        io_connection.Run("DROP TABLE IF EXISTS " + in_table);
        const std::string created = io_connection.Run("CREATE TABLE " + in_table + " (a INT, s STRING)");
        const std::string inserted = created.empty() ? io_connection.Run("INSERT INTO " + in_table + " VALUES " + values) : "";
        Check(created.empty() && inserted.empty(), "re-execution table: " + created + inserted);
        if (!created.empty() || !inserted.empty())
        {
            return;
        }
        // Each execution of a parameterized case reads a different number of rows.
        const int LIMITS[] = {7, 23, 12};
        for (const ReexecuteCase& c : REEXECUTE_CASES)
        {
            if (c.m_isParameterized && !in_withParameters)
            {
                continue;
            }
            SQLHSTMT statement = SQL_NULL_HSTMT;
            SQLAllocHandle(SQL_HANDLE_STMT, io_connection.m_dbc, &statement);
            Rowset rowset;
            if (c.m_isRowArray)
            {
                rowset.Bind(statement);
            }
            SQLINTEGER limit = 0;
            SQLLEN limitLength = 0;
            const std::string query =
                "SELECT a, s FROM " + in_table + (c.m_isParameterized ? " WHERE a <= ?" : "") + " ORDER BY a";
            bool isOk = SQL_SUCCEEDED(SQLPrepare(statement, Text(query), SQL_NTS));
            Check(isOk, std::string(c.m_name) + ": prepare: " + (isOk ? "" : Diagnostic(SQL_HANDLE_STMT, statement)));
            if (isOk && c.m_isParameterized)
            {
                SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &limit, 0, &limitLength);
            }
            for (int run = 0; isOk && (run < 3); ++run)
            {
                const std::string what = std::string(c.m_name) + ", execution " + std::to_string(run + 1);
                limit = c.m_isParameterized ? LIMITS[run] : REEXECUTE_ROWS;
                SQLRETURN rc = SQLExecute(statement);
                if ((0 < run) && (Leave::NOT_CLOSED == c.m_leave))
                {
                    // The open cursor refuses the execution; once closed, the next one runs.
                    const std::string diagnostic = Diagnostic(SQL_HANDLE_STMT, statement);
                    Check((SQL_ERROR == rc) && (0 == diagnostic.compare(0, 5, "24000")),
                          what + ": over an open cursor: " + diagnostic);
                    SQLCloseCursor(statement);
                    rc = SQLExecute(statement);
                }
                if (!SQL_SUCCEEDED(rc))
                {
                    Check(false, what + ": " + Diagnostic(SQL_HANDLE_STMT, statement));
                    break;
                }
                const bool isLast = (2 == run);
                const int toRead = isLast ? -1 : c.m_rowsRead;
                const std::vector<std::string> rows = ReadRows(statement, c.m_isRowArray ? &rowset : nullptr, toRead);
                // Rowsets give whole rowsets; a read of "all" gives every row.
                size_t expectedCount = static_cast<size_t>(limit);
                if (0 <= toRead)
                {
                    const size_t perRead = c.m_isRowArray ? REEXECUTE_ROWSET : 1;
                    expectedCount = std::min(expectedCount, static_cast<size_t>(toRead) * perRead);
                }
                std::string mismatch;
                for (size_t i = 0; i < std::max(rows.size(), expectedCount) && mismatch.empty(); ++i)
                {
                    const std::string expected = std::to_string(i + 1) + ":row " + std::to_string(i + 1);
                    const std::string actual = (i < rows.size()) ? rows[i] : "(none)";
                    if ((i >= expectedCount) || (actual != expected))
                    {
                        mismatch = "row " + std::to_string(i + 1) + " is " + actual;
                    }
                }
                Check(mismatch.empty(), what + ": " + std::to_string(rows.size()) + " rows" +
                                            (mismatch.empty() ? "" : ", " + mismatch));
                isOk = mismatch.empty() && LeaveResult(statement, isLast ? Leave::CLOSE_CURSOR : c.m_leave, what);
            }
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
        }
        io_connection.Run("DROP TABLE " + in_table);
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
        std::fprintf(stderr, "usage: SparkClient <connection string> <table prefix> "
                             "array|cancel|timeout|connections|reexecute|reexecute-text\n");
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
    else if (("reexecute" == kind) || ("reexecute-text" == kind))
    {
        Reexecute(connection, std::string(argv[2]) + "_reexec", "reexecute" == kind);
    }
    else
    {
        Stop(connection, "cancel" == kind);
    }
    return (0 == s_failures) ? 0 : 1;
}
