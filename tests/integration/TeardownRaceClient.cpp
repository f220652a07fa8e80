// An application that frees under a running fetch: one thread fetches and reads a column in
// pieces while another calls SQLDisconnect, frees the statement, or disconnects and frees the
// connection. It loads the library it is given: a driver manager (unixODBC's libodbc.so.2) or a
// driver itself. Every round must end with the fetching thread refused (SQL_ERROR or
// SQL_INVALID_HANDLE) and the free succeeding; the process must survive.
// Usage: TeardownRaceClient <library> <connection string> <rounds> [no-statement-free]
// With no-statement-free the rounds that free the statement are left out.

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{
    // Entry points are looked up by name in the library given on the command line and kept in
    // global pointers, so the same calls can go to a driver manager or straight to a driver. main
    // fills the pointers with Load, opens one environment and runs Round the requested number of
    // times for each kind of teardown. A round has its own connection and statement, starts a
    // fetching thread, waits for a few rows and then tears down from the calling thread. The
    // pointers must be filled before Round runs; after that both threads only read them.
    typedef SQLRETURN (*AllocHandleFn)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
    typedef SQLRETURN (*FreeHandleFn)(SQLSMALLINT, SQLHANDLE);
    typedef SQLRETURN (*SetEnvAttrFn)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    typedef SQLRETURN (*DriverConnectFn)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                                         SQLUSMALLINT);
    typedef SQLRETURN (*ExecDirectFn)(SQLHSTMT, SQLCHAR*, SQLINTEGER);
    typedef SQLRETURN (*FetchFn)(SQLHSTMT);
    typedef SQLRETURN (*GetDataFn)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
    typedef SQLRETURN (*DisconnectFn)(SQLHDBC);
    typedef SQLRETURN (*GetDiagRecFn)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT,
                                      SQLSMALLINT*);

    AllocHandleFn allocHandle;
    FreeHandleFn freeHandle;
    SetEnvAttrFn setEnvAttr;
    DriverConnectFn driverConnect;
    ExecDirectFn execDirect;
    FetchFn fetch;
    GetDataFn getData;
    DisconnectFn disconnect;
    GetDiagRecFn getDiagRec;

    // F is deduced from the pointer passed in, so the cast takes its signature from the variable
    // and not from the name: each name in main must be paired with the pointer of the matching
    // type. A missing entry point ends the process with 2, the same status as a usage error.
    template <class F>
    void Load(void* in_library, const char* in_name, F& out_function)
    {
        out_function = reinterpret_cast<F>(::dlsym(in_library, in_name));
        if (nullptr == out_function)
        {
            std::fprintf(stderr, "missing %s\n", in_name);
            std::exit(2);
        }
    }

    // The buffers start zeroed, so when no record is written the result is a single space rather
    // than garbage.
    std::string Diagnostic(SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        SQLCHAR state[6] = {};
        SQLCHAR message[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        getDiagRec(in_type, in_handle, 1, state, &native, message, sizeof(message), &length);
        return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
    }

    // The values index NAMES, so both lists must keep the same order and length.
    enum Teardown
    {
        DISCONNECT,
        FREE_STATEMENT,
        FREE_CONNECTION_AFTER_DISCONNECT
    };

    const char* const NAMES[] = {"disconnect", "free statement", "free connection after disconnect"};

    /// One round; false after printing why it failed.
    bool Round(SQLHENV in_environment, SQLCHAR* in_connectionString, Teardown in_teardown, int in_round)
    {
        SQLHDBC connection = SQL_NULL_HDBC;
        SQLHSTMT statement = SQL_NULL_HSTMT;
        if (SQL_SUCCESS != allocHandle(SQL_HANDLE_DBC, in_environment, &connection) ||
            !SQL_SUCCEEDED(driverConnect(connection, nullptr, in_connectionString, SQL_NTS, nullptr, 0, nullptr,
                                         SQL_DRIVER_NOPROMPT)) ||
            SQL_SUCCESS != allocHandle(SQL_HANDLE_STMT, connection, &statement))
        {
            std::printf("set-up failed: %s\n", Diagnostic(SQL_HANDLE_DBC, connection).c_str());
            return false;
        }
        // The result is large so that the rows do not run out before the teardown arrives; a
        // fetcher that reached SQL_NO_DATA would fail the round.
        SQLCHAR query[] = "SELECT * FROM generate_rows(100000000)";
        if (SQL_SUCCESS != execDirect(statement, query, SQL_NTS))
        {
            std::printf("execution failed: %s\n", Diagnostic(SQL_HANDLE_STMT, statement).c_str());
            return false;
        }
        // Atomic because the fetching thread writes both while this thread reads rows in its wait
        // loop.
        std::atomic<int> rows{0};
        std::atomic<SQLRETURN> last{SQL_SUCCESS};
        // The lambda captures by reference and uses the statement handle, rows and last, so these
        // locals must outlive the thread; the join below ensures that.
        std::thread fetcher([&]() {
            SQLRETURN result = SQL_SUCCESS;
            while (SQL_SUCCEEDED(result = fetch(statement)))
            {
                ++rows;
                // Four bytes hold three characters and the terminator, so a longer value takes
                // several SQLGetData calls and the teardown can land between or inside them.
                char piece[4] = {};
                SQLLEN indicator = 0;
                while (SQL_SUCCEEDED(result = getData(statement, 4, SQL_C_CHAR, piece, sizeof(piece), &indicator)))
                {
                }
                // SQL_NO_DATA is the normal end of a column and leads on to the next fetch.
                // Another code is the refusal itself: leaving here keeps it in result, where a
                // further fetch would overwrite it.
                if (SQL_NO_DATA != result)
                {
                    break;
                }
            }
            last = result;
        });
        // The teardown waits for one to seven rows, varying with the round: round 0 waits for 1,
        // round 6 for 7, and round 7 for 1 again. This moves the point of the fetch at which it
        // strikes.
        while (rows < 1 + in_round % 7)
        {
            std::this_thread::yield();
        }
        SQLRETURN freed = SQL_SUCCESS;
        switch (in_teardown)
        {
            case DISCONNECT:
                freed = disconnect(connection);
                break;
            case FREE_STATEMENT:
                freed = freeHandle(SQL_HANDLE_STMT, statement);
                break;
            // The connection handle may be freed only once it is disconnected, so the second call
            // depends on the success of the first. The handle is then set to null, which keeps the
            // clean-up at the end of the round from freeing it twice.
            case FREE_CONNECTION_AFTER_DISCONNECT:
                freed = disconnect(connection);
                if (SQL_SUCCESS == freed)
                {
                    freed = freeHandle(SQL_HANDLE_DBC, connection);
                    connection = SQL_NULL_HDBC;
                }
                break;
        }
        // Joining comes before the results are examined: last is final only then, and returning
        // with a joinable std::thread would terminate the process.
        fetcher.join();
        if (SQL_SUCCESS != freed)
        {
            std::printf("%s failed (%d): %s\n", NAMES[in_teardown], static_cast<int>(freed),
                        Diagnostic(SQL_HANDLE_DBC, connection).c_str());
            return false;
        }
        if ((SQL_ERROR != last) && (SQL_INVALID_HANDLE != last))
        {
            std::printf("%s: the fetching thread ended with %d\n", NAMES[in_teardown], static_cast<int>(last));
            return false;
        }
        if (SQL_NULL_HDBC != connection)
        {
            // In the other two cases the teardown has already disconnected; here only the
            // statement is gone, and a connection must be disconnected before it can be freed.
            if (FREE_STATEMENT == in_teardown)
            {
                disconnect(connection);
            }
            freeHandle(SQL_HANDLE_DBC, connection);
        }
        return true;
    }
}

int main(int argc, char** argv)
{
    // The length test comes first, so argv[4] is read only when it exists. A fourth argument with
    // another spelling is refused as a usage error.
    const bool isStatementFreeLeftOut = (5 == argc) && (0 == std::strcmp(argv[4], "no-statement-free"));
    if ((4 != argc) && !isStatementFreeLeftOut)
    {
        std::fprintf(stderr, "usage: TeardownRaceClient <library> <connection string> <rounds> [no-statement-free]\n");
        return 2;
    }
    // RTLD_NOW resolves the library's undefined functions at load, so a missing dependency is
    // reported here and not in the middle of a race.
    void* library = ::dlopen(argv[1], RTLD_NOW);
    if (nullptr == library)
    {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], ::dlerror());
        return 2;
    }
    Load(library, "SQLAllocHandle", allocHandle);
    Load(library, "SQLFreeHandle", freeHandle);
    Load(library, "SQLSetEnvAttr", setEnvAttr);
    Load(library, "SQLDriverConnect", driverConnect);
    Load(library, "SQLExecDirect", execDirect);
    Load(library, "SQLFetch", fetch);
    Load(library, "SQLGetData", getData);
    Load(library, "SQLDisconnect", disconnect);
    Load(library, "SQLGetDiagRec", getDiagRec);

    SQLHENV environment = SQL_NULL_HENV;
    // The version attribute is an integer passed in the pointer argument itself, not through an
    // address. It must be set before a connection is allocated on the environment.
    if (SQL_SUCCESS != allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment) ||
        SQL_SUCCESS != setEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))
    {
        std::printf("no environment\n");
        return 1;
    }
    std::string connectionString = argv[2];
    const int rounds = std::atoi(argv[3]);
    for (Teardown teardown : {DISCONNECT, FREE_STATEMENT, FREE_CONNECTION_AFTER_DISCONNECT})
    {
        if (isStatementFreeLeftOut && (FREE_STATEMENT == teardown))
        {
            continue;
        }
        // The first failed round ends the program with 1, so the later rounds and teardown kinds
        // do not run.
        for (int round = 0; round < rounds; ++round)
        {
            if (!Round(environment, reinterpret_cast<SQLCHAR*>(&connectionString[0]), teardown, round))
            {
                std::printf("round %d of %s failed\n", round, NAMES[teardown]);
                return 1;
            }
        }
        std::printf("%s: %d rounds ok\n", NAMES[teardown], rounds);
    }
    freeHandle(SQL_HANDLE_ENV, environment);
    return 0;
}
