// An ODBC application linked to unixODBC that works the driver from several threads at once, for
// the ThreadSanitizer run (scripts/tsan.sh):
//   churn <connection string> <threads> <rounds> <query>: each thread, each round, connects (so
//     the data source is read through the installer library while others connect too), runs the
//     query, reads every row, frees the statement and disconnects (freeing a connection whose
//     statements registered fetch heartbeats);
//   cancel <connection string> <rounds> <rows> <largest delay in ms>: one connection runs
//     "SELECT * FROM generate_rows(<rows>)" round after round while a second thread calls
//     SQLCancel at a random moment after the execution began; every round must end with all the
//     rows, or with HY008 after an exact prefix of them (the first column counts 0, 1, 2, ...;
//     HY010 for a cancel that came between two calls also counts as such an end).
// Prints a summary line and exits 0; any other outcome prints what went wrong and exits 1.

#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
    std::mutex s_outputLock;

    void Report(const std::string& in_text)
    {
        std::lock_guard<std::mutex> lock(s_outputLock);
        std::fprintf(stderr, "ThreadChurnClient: %s\n", in_text.c_str());
    }

    /// The first record of the handle: "<SQLSTATE>|<message>".
    std::string Diagnostic(SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        SQLCHAR state[6] = {};
        SQLCHAR message[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(in_type, in_handle, 1, state, &native, message, sizeof(message), &length)))
        {
            return "?????|no diagnostic";
        }
        return std::string(reinterpret_cast<char*>(state)) + "|" + reinterpret_cast<char*>(message);
    }

    bool Connect(SQLHENV in_env, const std::string& in_connection, SQLHDBC& out_dbc)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, in_env, &out_dbc)))
        {
            Report("no connection handle");
            return false;
        }
        std::vector<SQLCHAR> text(in_connection.begin(), in_connection.end());
        text.push_back(0);
        const SQLRETURN rc =
            SQLDriverConnect(out_dbc, nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc))
        {
            Report("connect: " + Diagnostic(SQL_HANDLE_DBC, out_dbc));
            SQLFreeHandle(SQL_HANDLE_DBC, out_dbc);
            return false;
        }
        return true;
    }

    void Disconnect(SQLHDBC in_dbc)
    {
        SQLDisconnect(in_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, in_dbc);
    }

    bool Churn(SQLHENV in_env, const std::string& in_connection, int in_rounds, const std::string& in_query)
    {
        for (int round = 0; round < in_rounds; ++round)
        {
            SQLHDBC dbc = SQL_NULL_HDBC;
            if (!Connect(in_env, in_connection, dbc))
            {
                return false;
            }
            SQLHSTMT statement = SQL_NULL_HSTMT;
            SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement);
            std::vector<SQLCHAR> query(in_query.begin(), in_query.end());
            query.push_back(0);
            bool isOk = SQL_SUCCEEDED(SQLExecDirect(statement, query.data(), SQL_NTS));
            SQLRETURN rc = SQL_SUCCESS;
            while (isOk && SQL_SUCCEEDED(rc = SQLFetch(statement)))
            {
            }
            isOk = isOk && (SQL_NO_DATA == rc);
            if (!isOk)
            {
                Report("round " + std::to_string(round) + ": " + Diagnostic(SQL_HANDLE_STMT, statement));
            }
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
            Disconnect(dbc);
            if (!isOk)
            {
                return false;
            }
        }
        return true;
    }

    int RunChurn(SQLHENV in_env, const std::string& in_connection, int in_threads, int in_rounds,
                 const std::string& in_query)
    {
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < in_threads; ++t)
        {
            threads.emplace_back([&] {
                if (!Churn(in_env, in_connection, in_rounds, in_query))
                {
                    ++failures;
                }
            });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        if (0 != failures)
        {
            return 1;
        }
        std::printf("churn: %d threads x %d connections: ok\n", in_threads, in_rounds);
        return 0;
    }

    /// One round's rows: every row, or HY008 after an exact prefix. Returns "" or what was wrong;
    /// out_isCancelled tells which end it had.
    std::string ReadRound(SQLHSTMT in_statement, long in_rows, bool& out_isCancelled)
    {
        out_isCancelled = false;
        std::string query = "SELECT * FROM generate_rows(" + std::to_string(in_rows) + ")";
        SQLRETURN rc = SQLExecDirect(in_statement, reinterpret_cast<SQLCHAR*>(&query[0]), SQL_NTS);
        long next = 0;
        while (SQL_SUCCEEDED(rc))
        {
            rc = SQLFetch(in_statement);
            if (SQL_NO_DATA == rc)
            {
                return (in_rows == next) ? std::string() :
                                           "SQL_NO_DATA after " + std::to_string(next) + " of " +
                                               std::to_string(in_rows) + " rows";
            }
            if (!SQL_SUCCEEDED(rc))
            {
                break;
            }
            SQLBIGINT value = -1;
            SQLLEN indicator = 0;
            if (!SQL_SUCCEEDED(SQLGetData(in_statement, 1, SQL_C_SBIGINT, &value, 0, &indicator)))
            {
                rc = SQL_ERROR;
                break;
            }
            if ((SQL_NULL_DATA == indicator) || (value != next))
            {
                return "row " + std::to_string(next) + " read as " + std::to_string(value);
            }
            ++next;
        }
        const std::string diagnostic = Diagnostic(SQL_HANDLE_STMT, in_statement);
        // A cancel that lands between two calls, with nothing running, closes the cursor in
        // unixODBC's own state and in the driver's: the next call is refused as out of sequence,
        // by the manager, or by the driver when it passed the manager while the cancel ran. That
        // too ends the rows after an exact prefix.
        const bool isClosedByCancel = ("HY010" == diagnostic.substr(0, 5)) &&
                                      (std::string::npos != diagnostic.find("Function sequence error"));
        if (("HY008" != diagnostic.substr(0, 5)) && !isClosedByCancel)
        {
            return "after " + std::to_string(next) + " rows: " + diagnostic;
        }
        out_isCancelled = true;
        return std::string();
    }

    int RunCancel(SQLHENV in_env, const std::string& in_connection, int in_rounds, long in_rows, int in_maxDelayMs)
    {
        SQLHDBC dbc = SQL_NULL_HDBC;
        if (!Connect(in_env, in_connection, dbc))
        {
            return 1;
        }
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement);
        std::mt19937 random(std::random_device{}());
        std::uniform_int_distribution<int> delay(0, in_maxDelayMs * 1000);
        int cancelled = 0;
        int failures = 0;
        for (int round = 0; round < in_rounds; ++round)
        {
            const int pause = delay(random);
            std::atomic<bool> isExecuting{false};
            std::thread canceller([&] {
                while (!isExecuting)
                {
                    std::this_thread::yield();
                }
                std::this_thread::sleep_for(std::chrono::microseconds(pause));
                SQLCancel(statement);
            });
            isExecuting = true;
            bool isCancelled = false;
            const std::string fault = ReadRound(statement, in_rows, isCancelled);
            canceller.join();
            SQLFreeStmt(statement, SQL_CLOSE);
            if (!fault.empty())
            {
                Report("round " + std::to_string(round) + " (cancel after " + std::to_string(pause) + " us): " + fault);
                ++failures;
            }
            cancelled += isCancelled ? 1 : 0;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        Disconnect(dbc);
        if (0 != failures)
        {
            Report(std::to_string(failures) + " of " + std::to_string(in_rounds) + " rounds went wrong");
            return 1;
        }
        std::printf("cancel: %d rounds, %d cancelled after a prefix, %d complete: ok\n", in_rounds, cancelled,
                    in_rounds - cancelled);
        return 0;
    }
}

int main(int argc, char** argv)
{
    const std::string mode = (argc > 1) ? argv[1] : "";
    if (!(((mode == "churn") && (6 == argc)) || ((mode == "cancel") && (6 == argc))))
    {
        std::fprintf(stderr, "usage: ThreadChurnClient churn <connection string> <threads> <rounds> <query>\n"
                             "       ThreadChurnClient cancel <connection string> <rounds> <rows> <largest delay ms>\n");
        return 2;
    }
    SQLHENV env = SQL_NULL_HENV;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    const int result = (mode == "churn") ?
        RunChurn(env, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]) :
        RunCancel(env, argv[2], std::atoi(argv[3]), std::atol(argv[4]), std::atoi(argv[5]));
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return result;
}
