// A small client of our own under iODBC, where SQLWCHAR is a 4-byte wchar_t: it loads
// libiodbc.so.2, connects through a DSN with wide text both ways, reads information and
// diagnostics, and (with "statements") runs a query and fetches it.
// Usage: IodbcClient connect|statements, or IodbcClient attempt <connection string>, which prints
// "ok" or "<SQLSTATE>|<message>" of one SQLDriverConnectW, or IodbcClient catalog <connection
// string>, which prints the DBMS name and the current catalog attribute after connect, after
// "USE CATALOG other_cat" and after setting the attribute to spark_catalog, joined by "|".

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace
{
    // The iODBC prototypes of the wide functions: its SQLWCHAR is wchar_t.
    typedef SQLRETURN (*AllocHandleFn)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
    typedef SQLRETURN (*FreeHandleFn)(SQLSMALLINT, SQLHANDLE);
    typedef SQLRETURN (*SetEnvAttrFn)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    // Each function is looked up by name and cast, so the compiler can't check these signatures
    // against the library. A wrong parameter type here would still build and then misread its
    // arguments at run time.
    typedef SQLRETURN (*DriverConnectWFn)(SQLHDBC, SQLHWND, wchar_t*, SQLSMALLINT, wchar_t*, SQLSMALLINT, SQLSMALLINT*,
                                          SQLUSMALLINT);
    // The length units differ between the functions. SQLGetInfoW and the connection attribute
    // calls count bytes, while SQLDriverConnectW, SQLGetDiagRecW and SQLExecDirectW count
    // characters. That is why some calls pass sizeof(buffer) and others pass 512.
    typedef SQLRETURN (*GetInfoWFn)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*);
    typedef SQLRETURN (*GetDiagRecWFn)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, wchar_t*, SQLINTEGER*, wchar_t*,
                                       SQLSMALLINT, SQLSMALLINT*);
    typedef SQLRETURN (*ExecDirectWFn)(SQLHSTMT, wchar_t*, SQLINTEGER);
    typedef SQLRETURN (*BindColFn)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
    typedef SQLRETURN (*FetchFn)(SQLHSTMT);
    typedef SQLRETURN (*DisconnectFn)(SQLHDBC);
    typedef SQLRETURN (*GetConnectAttrWFn)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*);
    typedef SQLRETURN (*SetConnectAttrWFn)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER);

    // Entry points of the driver manager, filled in by main through Load before anything else uses
    // them. The fields have no initial values, so the table may be used only after every Load has
    // succeeded.
    struct Manager
    {
        AllocHandleFn allocHandle;
        FreeHandleFn freeHandle;
        SetEnvAttrFn setEnvAttr;
        DriverConnectWFn driverConnectW;
        GetInfoWFn getInfoW;
        GetDiagRecWFn getDiagRecW;
        ExecDirectWFn execDirectW;
        BindColFn bindCol;
        FetchFn fetch;
        DisconnectFn disconnect;
        GetConnectAttrWFn getConnectAttrW;
        SetConnectAttrWFn setConnectAttrW;
    };

    // Returns 1 so that a caller can write "return Fail(...)". The value travels up through
    // RunStatements or ReportCatalog and becomes the exit code of the process.
    int Fail(const char* in_what)
    {
        std::fprintf(stderr, "IodbcClient: %s\n", in_what);
        return 1;
    }

    // F is deduced from the field that receives the pointer, so the field's type decides the cast.
    // Nothing ties the name to the field: a name paired with the wrong field still compiles.
    template <class F>
    bool Load(void* in_library, const char* in_name, F& out_function)
    {
        out_function = reinterpret_cast<F>(::dlsym(in_library, in_name));
        return nullptr != out_function;
    }

    /// The first record's SQLSTATE and message, read through the wide function.
    std::wstring FirstRecord(const Manager& in_manager, SQLSMALLINT in_type, SQLHANDLE in_handle, wchar_t* out_state)
    {
        // The size passed below is 512 characters, not bytes. A longer message is cut to 511
        // characters plus the terminator, which still counts as success.
        wchar_t message[512] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        // Cleared first, so that a handle without a record leaves an empty SQLSTATE. Callers can
        // then compare it at once, and it matches no expected code. The buffer must hold six
        // characters: five for the code and one for the terminator.
        out_state[0] = L'\0';
        if (!SQL_SUCCEEDED(in_manager.getDiagRecW(in_type, in_handle, 1, out_state, &native, message, 512, &length)))
        {
            return std::wstring();
        }
        return std::wstring(message);
    }

    // Returns the connection handle even when the sign-in fails, because the caller needs it to
    // read the diagnostics. The caller judges success by out_result and has to free the handle in
    // either case.
    SQLHDBC Connect(const Manager& in_manager, SQLHENV in_environment, const wchar_t* in_password,
                    std::wstring& out_completed, SQLRETURN& out_result)
    {
        SQLHDBC connection = SQL_NULL_HDBC;
        in_manager.allocHandle(SQL_HANDLE_DBC, in_environment, &connection);
        // The escapes keep the non-ASCII user name independent of the encoding of the source file.
        // The password is appended as it stands, so one containing a semicolon would be read as
        // the start of another keyword.
        std::wstring in = L"DSN=TalvoDSN;UID=J\u00fcrgen\u00b7\u65e5\u672c;PWD=";
        in += in_password;
        wchar_t out[512] = {0};
        SQLSMALLINT outLength = 0;
        // The prototype takes a non-const wchar_t*, hence &in[0]. The string's own terminator is
        // what makes SQL_NTS valid here.
        out_result = in_manager.driverConnectW(connection, nullptr, &in[0], SQL_NTS, out, 512, &outLength,
                                               SQL_DRIVER_NOPROMPT);
        // The buffer starts zeroed, so the completed string is empty if the call wrote nothing to
        // it.
        out_completed.assign(out);
        return connection;
    }

    // Expects a connected handle and leaves it connected; main disconnects it. The first half
    // checks rows coming out of a query, the second checks error text on a fresh statement.
    int RunStatements(const Manager& in_manager, SQLHDBC in_connection)
    {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(in_manager.allocHandle(SQL_HANDLE_STMT, in_connection, &statement)))
        {
            return Fail("no statement");
        }
        wchar_t query[] = L"SELECT * FROM generate_rows(5)";
        if (!SQL_SUCCEEDED(in_manager.execDirectW(statement, query, SQL_NTS)))
        {
            return Fail("the query failed");
        }
        // Starts at -1, so a fetch that doesn't write the column fails the check on the first row,
        // where 1 is expected.
        SQLINTEGER id = -1;
        SQLLEN indicator = 0;
        // Binding comes before the first fetch, and each fetch then writes into id, so both
        // variables must outlive the loop. The buffer length of 0 is ignored for a fixed-size type
        // such as SQL_C_SLONG.
        in_manager.bindCol(statement, 1, SQL_C_SLONG, &id, 0, &indicator);
        int rows = 0;
        while (SQL_SUCCEEDED(in_manager.fetch(statement)))
        {
            // The ids must run from 1 to 5 in order: rows is 0 when id 1 arrives and 4 when id 5
            // arrives.
            if (id != rows + 1)
            {
                return Fail("ids out of order");
            }
            ++rows;
        }
        // The loop ends in the same way at the end of the data and on a fetch error, so only this
        // count tells a complete result from one that broke off.
        if (5 != rows)
        {
            return Fail("not five rows");
        }
        in_manager.freeHandle(SQL_HANDLE_STMT, statement);
        // Wide text in through SQLExecDirectW and back through SQLGetDiagRecW.
        in_manager.allocHandle(SQL_HANDLE_STMT, in_connection, &statement);
        // The SQLSTATE and the text in this statement are the ones the check below looks for, so
        // the two must be changed together.
        wchar_t raise[] = L"RAISE ERROR 42S02 Tabelle \u00abGr\u00fc\u00dfe\u00bb fehlt";
        if (SQL_ERROR != in_manager.execDirectW(statement, raise, SQL_NTS))
        {
            return Fail("the raised error did not fail");
        }
        wchar_t state[6];
        const std::wstring message = FirstRecord(in_manager, SQL_HANDLE_STMT, statement, state);
        // The text is searched for rather than compared whole, because ODBC components usually put
        // bracketed prefixes in front of a message.
        if ((0 != std::wcscmp(state, L"42S02")) ||
            (std::wstring::npos == message.find(L"Tabelle \u00abGr\u00fc\u00dfe\u00bb fehlt")))
        {
            return Fail("the wide error text did not come back");
        }
        in_manager.freeHandle(SQL_HANDLE_STMT, statement);
        return 0;
    }

    /// The current catalog attribute in 4-byte wide text, or the first record when it fails.
    std::wstring CatalogAttribute(const Manager& in_manager, SQLHDBC in_connection)
    {
        wchar_t catalog[128] = {0};
        SQLINTEGER length = 0;
        // The size is in bytes: 128 characters of 4 bytes make 512.
        if (!SQL_SUCCEEDED(
                in_manager.getConnectAttrW(in_connection, SQL_ATTR_CURRENT_CATALOG, catalog, sizeof(catalog), &length)))
        {
            wchar_t state[6];
            // A failure becomes a field of the report instead of ending the run. Only the message
            // is kept; the SQLSTATE in state is dropped.
            return L"error " + FirstRecord(in_manager, SQL_HANDLE_DBC, in_connection, state);
        }
        // The returned length must be in bytes without the terminator. For "main" that is 4 * 4 =
        // 16; a driver counting 2-byte units would return 8 and show up as "<wrong length>".
        return (static_cast<size_t>(length) == std::wcslen(catalog) * sizeof(wchar_t)) ? catalog : L"<wrong length>";
    }

    // Prints its line only after every step that can end the run has passed. On success it also
    // frees the environment it was given, so main returns its result directly and must not use the
    // environment afterwards.
    int ReportCatalog(const Manager& in_manager, SQLHENV in_environment, const char* in_connectionString)
    {
        SQLHDBC connection = SQL_NULL_HDBC;
        in_manager.allocHandle(SQL_HANDLE_DBC, in_environment, &connection);
        // Widens byte by byte, one wchar_t for each char, which keeps ASCII text intact. A
        // multi-byte UTF-8 character would turn into several wide ones, so the argument should be
        // ASCII.
        std::wstring in(in_connectionString, in_connectionString + std::strlen(in_connectionString));
        if (!SQL_SUCCEEDED(in_manager.driverConnectW(connection, nullptr, &in[0], SQL_NTS, nullptr, 0, nullptr,
                                                     SQL_DRIVER_NOPROMPT)))
        {
            wchar_t state[6];
            const std::wstring message = FirstRecord(in_manager, SQL_HANDLE_DBC, connection, state);
            std::fprintf(stderr, "IodbcClient: %ls %ls\n", state, message.c_str());
            return Fail("connecting failed");
        }
        wchar_t name[64] = {0};
        SQLSMALLINT nameLength = 0;
        in_manager.getInfoW(connection, SQL_DBMS_NAME, name, sizeof(name), &nameLength);
        std::wstring report = name;
        report += L"|" + CatalogAttribute(in_manager, connection);

        SQLHSTMT statement = SQL_NULL_HSTMT;
        in_manager.allocHandle(SQL_HANDLE_STMT, connection, &statement);
        // The catalog is changed here by SQL and not through the attribute. Reading the attribute
        // afterwards shows whether the driver follows such a change.
        wchar_t use[] = L"USE CATALOG other_cat";
        if (!SQL_SUCCEEDED(in_manager.execDirectW(statement, use, SQL_NTS)))
        {
            return Fail("USE CATALOG failed");
        }
        in_manager.freeHandle(SQL_HANDLE_STMT, statement);
        report += L"|" + CatalogAttribute(in_manager, connection);

        wchar_t catalog[] = L"spark_catalog";
        // The length is in bytes without the terminator: 13 characters * 4 = 52.
        if (!SQL_SUCCEEDED(in_manager.setConnectAttrW(connection, SQL_ATTR_CURRENT_CATALOG, catalog,
                                                      static_cast<SQLINTEGER>(std::wcslen(catalog) * sizeof(wchar_t)))))
        {
            return Fail("setting the catalog failed");
        }
        report += L"|" + CatalogAttribute(in_manager, connection);
        std::printf("%ls\n", report.c_str());
        // ODBC wants this order: a connection must be disconnected before its handle is freed, and
        // the environment can go only after its connections.
        in_manager.disconnect(connection);
        in_manager.freeHandle(SQL_HANDLE_DBC, connection);
        in_manager.freeHandle(SQL_HANDLE_ENV, in_environment);
        return 0;
    }
}

int main(int argc, char** argv)
{
    // Any word other than "attempt" or "catalog" takes the DSN path at the end, as do those two
    // when the connection string is missing. Only "statements" adds the query to it.
    const std::string part = (argc > 1) ? argv[1] : "connect";
    // With RTLD_NOW an unresolved symbol fails here, where dlerror can explain it, and not in the
    // middle of a later call.
    void* library = ::dlopen("libiodbc.so.2", RTLD_NOW | RTLD_LOCAL);
    if (nullptr == library)
    {
        return Fail(::dlerror());
    }
    Manager manager;
    if (!Load(library, "SQLAllocHandle", manager.allocHandle) || !Load(library, "SQLFreeHandle", manager.freeHandle) ||
        !Load(library, "SQLSetEnvAttr", manager.setEnvAttr) ||
        !Load(library, "SQLDriverConnectW", manager.driverConnectW) || !Load(library, "SQLGetInfoW", manager.getInfoW) ||
        !Load(library, "SQLGetDiagRecW", manager.getDiagRecW) || !Load(library, "SQLExecDirectW", manager.execDirectW) ||
        !Load(library, "SQLBindCol", manager.bindCol) || !Load(library, "SQLFetch", manager.fetch) ||
        !Load(library, "SQLDisconnect", manager.disconnect) ||
        !Load(library, "SQLGetConnectAttrW", manager.getConnectAttrW) ||
        !Load(library, "SQLSetConnectAttrW", manager.setConnectAttrW))
    {
        return Fail("a driver-manager function is missing");
    }
    SQLHENV environment = SQL_NULL_HENV;
    // The ODBC version has to be set before a connection handle can be allocated. It is an integer
    // carried in the pointer argument itself, so the length of 0 has no meaning.
    if (!SQL_SUCCEEDED(manager.allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)) ||
        !SQL_SUCCEEDED(manager.setEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                                          0)))
    {
        return Fail("no environment");
    }

    // Exits with 0 whether the connection was made or refused, so a caller has to read the printed
    // line to learn the outcome.
    if ((part == "attempt") && (argc > 2))
    {
        // One SQLDriverConnectW with the given text: "ok", or the first record as
        // "<SQLSTATE>|<message>".
        SQLHDBC connection = SQL_NULL_HDBC;
        manager.allocHandle(SQL_HANDLE_DBC, environment, &connection);
        std::wstring in(argv[2], argv[2] + std::strlen(argv[2]));
        wchar_t out[512] = {0};
        SQLSMALLINT outLength = 0;
        const SQLRETURN result =
            manager.driverConnectW(connection, nullptr, &in[0], SQL_NTS, out, 512, &outLength, SQL_DRIVER_NOPROMPT);
        if (SQL_SUCCEEDED(result))
        {
            std::printf("ok\n");
            manager.disconnect(connection);
        }
        else
        {
            wchar_t state[6];
            // The diagnostics belong to the connection handle and have to be read before it is
            // freed below.
            const std::wstring message = FirstRecord(manager, SQL_HANDLE_DBC, connection, state);
            std::printf("%ls|%ls\n", state, message.c_str());
        }
        manager.freeHandle(SQL_HANDLE_DBC, connection);
        manager.freeHandle(SQL_HANDLE_ENV, environment);
        return 0;
    }

    if ((part == "catalog") && (argc > 2))
    {
        return ReportCatalog(manager, environment, argv[2]);
    }

    // A refused sign-in reports its SQLSTATE in wide text.
    std::wstring completed;
    SQLRETURN result = SQL_SUCCESS;
    SQLHDBC refused = Connect(manager, environment, L"wrong", completed, result);
    wchar_t state[6];
    // Only the SQLSTATE matters here, so the returned message is ignored. If there is no record,
    // state is empty and the check below fails.
    FirstRecord(manager, SQL_HANDLE_DBC, refused, state);
    if ((SQL_ERROR != result) || (0 != std::wcscmp(state, L"28000")))
    {
        return Fail("a wrong password was not refused with 28000");
    }
    // This handle never connected, so it is freed without a disconnect.
    manager.freeHandle(SQL_HANDLE_DBC, refused);

    SQLHDBC connection = Connect(manager, environment, L"secret", completed, result);
    if (!SQL_SUCCEEDED(result))
    {
        const std::wstring message = FirstRecord(manager, SQL_HANDLE_DBC, connection, state);
        std::fprintf(stderr, "IodbcClient: %ls %ls\n", state, message.c_str());
        return Fail("connecting failed");
    }
    // The user name went in as 4-byte wide text and comes back in the completed string.
    if (std::wstring::npos == completed.find(L"J\u00fcrgen\u00b7\u65e5\u672c"))
    {
        std::fprintf(stderr, "IodbcClient: completed string %ls\n", completed.c_str());
        return Fail("the wide user name did not come back");
    }
    wchar_t version[16] = {0};
    SQLSMALLINT versionLength = 0;
    // The version has the form "03.xx", five characters, so the length must be 5 * 4 = 20 bytes. A
    // driver counting 2-byte units would report 10.
    if (!SQL_SUCCEEDED(manager.getInfoW(connection, SQL_DRIVER_ODBC_VER, version, sizeof(version), &versionLength)) ||
        (0 != std::wcsncmp(version, L"03.", 3)) || (5 * sizeof(wchar_t) != static_cast<size_t>(versionLength)))
    {
        return Fail("SQLGetInfoW(SQL_DRIVER_ODBC_VER) in 4-byte units failed");
    }
    // RunStatements has already printed its reason, so only the exit code is passed on.
    if ((part == "statements") && (0 != RunStatements(manager, connection)))
    {
        return 1;
    }
    manager.disconnect(connection);
    manager.freeHandle(SQL_HANDLE_DBC, connection);
    manager.freeHandle(SQL_HANDLE_ENV, environment);
    std::printf("IodbcClient %s: ok\n", part.c_str());
    return 0;
}
