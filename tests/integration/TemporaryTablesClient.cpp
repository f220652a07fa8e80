// An ODBC application linked to unixODBC for the "#" tables' end-to-end test
// (temporary_tables.sh), over a server that keeps Hive's session tables: CREATE TABLE "#t" over
// INT, VARCHAR, BOOLEAN, DECIMAL and TIMESTAMP (the server's type names); rows inserted through parameters, one set and
// an array, with tabs, line feeds, NULLs, multibyte text, a quote and a backslash, read back
// exactly; a join with the server table tt_s; SQLTables and SQLColumns; 42S01 on a second
// CREATE; 42S02 after DROP. Text travels as UTF-8 (SQL_C_CHAR).
// Usage: TemporaryTablesClient <connection string>; prints "ok <case>" or "FAIL <case>: ..." and
// "<n> failures", and exits 1 after any failure.

#include <sql.h>
#include <sqlext.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // A fixed sequence of cases runs over one connection against a single session table, and this
    // counter is the state they share. A case saves the counter, lets Check raise it for each
    // failed expectation, and calls Done, which prints "ok" only if it has not moved. Statement
    // helpers allocate a handle, run, collect text and free the handle again, so the cases compare
    // plain strings. The order matters: the table is created, filled, read, joined and listed,
    // then created again to provoke an error, and dropped last. The final count decides the exit
    // status.
    int s_failures = 0;

    // A passing check prints nothing. The detail text is built by the caller whether or not the
    // check passes, so it must be valid to compute after a success too.
    void Check(bool in_isOk, const std::string& in_case, const std::string& in_detail)
    {
        if (!in_isOk)
        {
            ++s_failures;
            std::printf("FAIL %s: %s\n", in_case.c_str(), in_detail.c_str());
        }
    }

    /// "ok <case>" when no check failed since in_failures.
    void Done(const std::string& in_case, int in_failures)
    {
        // Comparing with the saved count, not with zero, lets a case report "ok" even when an
        // earlier one failed.
        if (in_failures == s_failures)
        {
            std::printf("ok %s\n", in_case.c_str());
        }
    }

    /// The first record of the statement's diagnostics: "<SQLSTATE>|<message>".
    std::string Diagnostic(SQLHSTMT in_statement)
    {
        SQLCHAR state[6] = {};
        SQLCHAR message[2048] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        // A message too long for the buffer is cut but still counts as a success, so its beginning
        // is returned.
        if (!SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, in_statement, 1, state, &native, message, sizeof(message),
                                         &length)))
        {
            return "no diagnostic";
        }
        return std::string(reinterpret_cast<char*>(state)) + "|" + reinterpret_cast<char*>(message);
    }

    // Casts away const because the ODBC functions take non-const text. The pointer lives no longer
    // than the string: a literal passed here becomes a temporary that lasts until the end of the
    // enclosing call expression, so the result must not be stored.
    SQLCHAR* Text(const std::string& in_text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text.c_str())); }

    /// Runs in_sql on a fresh statement: "ok", or the diagnostic.
    std::string Run(SQLHDBC in_connection, const std::string& in_sql)
    {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, in_connection, &statement);
        const SQLRETURN rc = SQLExecDirect(statement, Text(in_sql), SQL_NTS);
        // The diagnostic belongs to the statement and must be read before the handle is freed.
        const std::string outcome = SQL_SUCCEEDED(rc) ? "ok" : Diagnostic(statement);
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return outcome;
    }

    /// A cell as text, "NULL" for NULL.
    std::string Cell(SQLHSTMT in_statement, SQLUSMALLINT in_column)
    {
        std::string text;
        // Longer values arrive in pieces of up to 63 bytes plus the terminator. A value of 100
        // bytes, for instance, can come as 63 with SQL_SUCCESS_WITH_INFO and then 37 with
        // SQL_SUCCESS.
        char buffer[64];
        SQLLEN length = 0;
        for (;;)
        {
            const SQLRETURN rc = SQLGetData(in_statement, in_column, SQL_C_CHAR, buffer, sizeof(buffer), &length);
            // NULL is reported through the indicator while the call itself succeeds, so it has to
            // be tested before the buffer is used; for NULL the buffer holds no text to append.
            if (SQL_NULL_DATA == length)
            {
                return "NULL";
            }
            // Covers SQL_NO_DATA as well as errors: the pieces gathered so far are returned, which
            // is an empty string if there were none.
            if (!SQL_SUCCEEDED(rc))
            {
                return text;
            }
            // SQL_SUCCESS means that the rest of the value fitted; SQL_SUCCESS_WITH_INFO means
            // that it was cut and the loop must ask again.
            const bool isWhole = (SQL_SUCCESS == rc);
            text += buffer;
            if (isWhole)
            {
                return text;
            }
        }
    }

    /// Every row of in_sql, cells joined by "|"; or "error: " and the diagnostic.
    std::vector<std::string> Rows(SQLHDBC in_connection, const std::string& in_sql)
    {
        std::vector<std::string> rows;
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, in_connection, &statement);
        if (!SQL_SUCCEEDED(SQLExecDirect(statement, Text(in_sql), SQL_NTS)))
        {
            // The error takes the place of the rows as a single element, so callers that compare
            // with expected rows see a mismatch that shows the diagnostic.
            rows.push_back("error: " + Diagnostic(statement));
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
            return rows;
        }
        SQLSMALLINT columns = 0;
        SQLNumResultCols(statement, &columns);
        while (SQL_SUCCEEDED(SQLFetch(statement)))
        {
            std::string row;
            // ODBC columns count from 1, and reading them in ascending order suits drivers that
            // allow SQLGetData only in that order.
            for (SQLUSMALLINT c = 1; c <= columns; ++c)
            {
                row += ((1 == c) ? "" : "|") + Cell(statement, c);
            }
            rows.push_back(row);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return rows;
    }

    // The brackets keep row borders visible when a cell holds a line feed: rows "a|1" and "b|2"
    // give "[a|1][b|2]".
    std::string Joined(const std::vector<std::string>& in_rows)
    {
        std::string text;
        for (const std::string& row : in_rows)
        {
            text += "[" + row + "]";
        }
        return text;
    }

    // One test row, used both as the source of the parameters and, through Shown, as the expected
    // result. The decimal is kept as text so that no binary rounding enters the comparison.
    struct Row
    {
        SQLINTEGER m_i;
        const char* m_v;  // null: NULL, and NULL in b, d and ts as well
        SQLCHAR m_b;
        const char* m_d;
        SQL_TIMESTAMP_STRUCT m_ts;
    };

    // The numbers in the first field ascend because the read-back sorts by i and compares by
    // position. The join case depends on rows 1 and 2. The first row is inserted alone and the
    // others as one array, so the NULL row travels among rows with values.
    const Row ROWS[] = {
        {1, "tab\there", 1, "12.50", {2024, 2, 29, 23, 59, 58, 0}},
        {2, "line\nfeed", 0, "-0.01", {1999, 12, 31, 0, 0, 0, 0}},
        {3, nullptr, 0, nullptr, {}},
        {4, "it's a \\ backslash", 1, "99999999.99", {2000, 1, 1, 12, 0, 0, 0}},
        {5, "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", 0, "0.00",
         {1970, 1, 1, 0, 0, 1, 0}},
    };
    const size_t ROW_COUNT = sizeof(ROWS) / sizeof(ROWS[0]);

    /// A decimal text by its value: no leading zeros before the point, no trailing ones after it
    /// ("-0.010" and "-.01" are "-.01", "0.00" is "0"), as drivers may render either.
    std::string DecimalValue(const std::string& in_text)
    {
        const bool isNegative = !in_text.empty() && ('-' == in_text[0]);
        std::string digits = in_text.substr(isNegative ? 1 : 0);
        // Trailing zeros are dropped only behind a point; without this test "100" would become
        // "1".
        if (std::string::npos != digits.find('.'))
        {
            digits.erase(digits.find_last_not_of('0') + 1);
            // The point itself stops the search for trailing zeros, so digits cannot be empty
            // here. "0.00" is "0." at this step and loses the point next.
            if ('.' == digits.back())
            {
                digits.pop_back();
            }
        }
        // When only zeros are left the search finds nothing and the whole text is erased. An empty
        // result is returned as "0" without a sign, so "-0.00" and "0" compare equal.
        digits.erase(0, digits.find_first_not_of('0'));
        return digits.empty() ? "0" : (isNegative ? "-" : "") + digits;
    }

    /// A row of SELECT i, v, b, d, ts with its decimal by value.
    std::string WithDecimalValue(const std::string& in_row)
    {
        // Starts with one empty cell so that the first character has a place to go; each separator
        // opens another, and empty cells are kept.
        std::vector<std::string> cells(1);
        for (char c : in_row)
        {
            if ('|' == c)
            {
                cells.emplace_back();
            }
            else
            {
                cells.back() += c;
            }
        }
        // Rows that are not five cells wide, such as an "error: " row, and rows whose decimal is
        // NULL pass through unchanged. The split knows no escaping, so a test value in ROWS must
        // not contain "|".
        if ((cells.size() != 5) || ("NULL" == cells[3]))
        {
            return in_row;
        }
        return cells[0] + "|" + cells[1] + "|" + cells[2] + "|" + DecimalValue(cells[3]) + "|" + cells[4];
    }

    /// What SELECT i, v, b, d, ts shows of a row.
    std::string Shown(const Row& in_row)
    {
        // A null m_v stands for four NULL columns, matching what Insert binds for such a row.
        if (nullptr == in_row.m_v)
        {
            return std::to_string(in_row.m_i) + "|NULL|NULL|NULL|NULL";
        }
        char timestamp[32];
        std::snprintf(timestamp, sizeof(timestamp), "%04d-%02u-%02u %02u:%02u:%02u", in_row.m_ts.year,
                      in_row.m_ts.month, in_row.m_ts.day, in_row.m_ts.hour, in_row.m_ts.minute, in_row.m_ts.second);
        // The first row gives 1, the text with its tab, 1, 12.50 and 2024-02-29 23:59:58, joined
        // by "|". The boolean is expected as 1 or 0, and the timestamp without a fraction.
        return std::to_string(in_row.m_i) + "|" + in_row.m_v + "|" + (in_row.m_b ? "1" : "0") + "|" + in_row.m_d +
               "|" + timestamp;
    }

    /// Inserts ROWS[in_first, in_first + in_count) with one execution: column-wise parameter arrays.
    void Insert(SQLHDBC in_connection, size_t in_first, size_t in_count, const std::string& in_case)
    {
        // One array per column. The text columns are flat blocks with a fixed stride, 64 bytes for
        // v and 16 for d, and the same strides must be given as buffer lengths when binding.
        // Binding stores only addresses, so these vectors must neither move nor be destroyed
        // before the execution.
        std::vector<SQLINTEGER> i(in_count);
        std::vector<char> v(in_count * 64, '\0');
        std::vector<SQLCHAR> b(in_count);
        std::vector<char> d(in_count * 16, '\0');
        std::vector<SQL_TIMESTAMP_STRUCT> ts(in_count);
        // SQL_NTS makes the driver find the end of each text by its terminator. For the fixed-size
        // types the indicator only has to differ from SQL_NULL_DATA, so b and ts can share
        // otherLength, as they are NULL together.
        std::vector<SQLLEN> iLength(in_count, 0), vLength(in_count, SQL_NTS), otherLength(in_count, 0),
            dLength(in_count, SQL_NTS);
        for (size_t r = 0; r < in_count; ++r)
        {
            const Row& row = ROWS[in_first + r];
            i[r] = row.m_i;
            if (nullptr == row.m_v)
            {
                // iLength is left alone, so the row keeps its key and can still be found by ORDER
                // BY i.
                vLength[r] = otherLength[r] = dLength[r] = SQL_NULL_DATA;
                continue;
            }
            // Copying at most 63 bytes into a zeroed slot of 64 leaves a terminator in place; the
            // decimal below follows the same rule with 15 of 16.
            std::strncpy(&v[r * 64], row.m_v, 63);
            b[r] = row.m_b;
            std::strncpy(&d[r * 16], row.m_d, 15);
            ts[r] = row.m_ts;
        }
        // The starting value differs from SQL_PARAM_SUCCESS, so a status that the driver does not
        // write fails its check.
        std::vector<SQLUSMALLINT> statuses(in_count, 99);
        SQLULEN processed = 0;
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, in_connection, &statement);
        // The set count is passed by value in the pointer argument. The binding orientation is
        // left at its default, column-wise, which is why each parameter is bound to an array of
        // its own.
        SQLSetStmtAttr(statement, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(in_count), 0);
        SQLSetStmtAttr(statement, SQL_ATTR_PARAM_STATUS_PTR, statuses.data(), 0);
        SQLSetStmtAttr(statement, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
        SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, i.data(), 0, iLength.data());
        // The size 40 is the declared VARCHAR length, whereas 64 is the distance in bytes from one
        // element to the next. The decimal below likewise has 10 and 2 from its declaration and a
        // stride of 16.
        SQLBindParameter(statement, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, v.data(), 64, vLength.data());
        SQLBindParameter(statement, 3, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 0, 0, b.data(), 0, otherLength.data());
        SQLBindParameter(statement, 4, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 10, 2, d.data(), 16, dLength.data());
        // A timestamp without fractional seconds is 19 characters long, hence size 19 with 0
        // decimal digits.
        SQLBindParameter(statement, 5, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, ts.data(), 0,
                         otherLength.data());
        const SQLRETURN rc = SQLExecDirect(statement, Text("INSERT INTO \"#t\" VALUES (?, ?, ?, ?, ?)"), SQL_NTS);
        Check(SQL_SUCCEEDED(rc), in_case, "SQLExecDirect: " + Diagnostic(statement));
        // Execution can succeed as a whole while sets are skipped or rejected, so the processed
        // count and each set's status are checked separately.
        Check(processed == in_count, in_case, "sets processed: " + std::to_string(processed));
        for (size_t r = 0; r < in_count; ++r)
        {
            Check(SQL_PARAM_SUCCESS == statuses[r], in_case,
                  "status of set " + std::to_string(r + 1) + ": " + std::to_string(statuses[r]));
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
    }

    // Tests the prefix "tmp_" in any letter case. Searching backwards from position 0 can match
    // only at the start, so a whole "name|type" row may be passed in: "TMP_1|TABLE" is recognised.
    bool IsBackendName(const std::string& in_name)
    {
        std::string lower;
        for (char c : in_name)
        {
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return 0 == lower.rfind("tmp_", 0);
    }

    /// Cells in_first and in_second (1-based) of every row of a catalog function run on a fresh
    /// statement by in_call, as "first|second".
    template <typename Call>
    std::vector<std::string> CatalogRows(SQLHDBC in_connection, SQLUSMALLINT in_first, SQLUSMALLINT in_second,
                                         Call in_call)
    {
        std::vector<std::string> rows;
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, in_connection, &statement);
        // The callback receives the fresh statement and returns the result of the catalog call. A
        // refusal becomes one "error: " row, as in Rows, and both branches go on to free the
        // handle.
        if (!SQL_SUCCEEDED(in_call(statement)))
        {
            rows.push_back("error: " + Diagnostic(statement));
        }
        else
        {
            while (SQL_SUCCEEDED(SQLFetch(statement)))
            {
                rows.push_back(Cell(statement, in_first) + "|" + Cell(statement, in_second));
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return rows;
    }

    // Needs the table to exist, so it runs between its creation and its DROP.
    void Catalog(SQLHDBC in_connection)
    {
        const int before = s_failures;
        // Columns 3 and 4 of the SQLTables result are the table name and its type, so the
        // temporary table is expected as "#t|TABLE" under the schema "default".
        const std::vector<std::string> tables = CatalogRows(in_connection, 3, 4, [](SQLHSTMT in_statement) {
            return SQLTables(in_statement, nullptr, 0, Text("default"), SQL_NTS, Text("%"), SQL_NTS, nullptr, 0);
        });
        bool isListed = false;
        for (const std::string& row : tables)
        {
            isListed = isListed || ("#t|TABLE" == row);
            Check(!IsBackendName(row), "SQLTables", "a backend name listed: " + row);
        }
        Check(isListed, "SQLTables", "no #t among " + Joined(tables));
        // The same listing for the schema "#temp" must show neither "#t" nor a backend name; other
        // rows are tolerated.
        const std::vector<std::string> temporaries = CatalogRows(in_connection, 3, 4, [](SQLHSTMT in_statement) {
            return SQLTables(in_statement, nullptr, 0, Text("#temp"), SQL_NTS, Text("%"), SQL_NTS, nullptr, 0);
        });
        for (const std::string& row : temporaries)
        {
            Check(!IsBackendName(row) && (0 != row.rfind("#t|", 0)), "SQLTables", "listed in #temp: " + row);
        }
        Done("SQLTables", before);

        // A count of its own keeps a SQLTables failure from suppressing the "ok" of SQLColumns.
        const int columnsBefore = s_failures;
        // Columns 4 and 5 of the SQLColumns result are the column name and its SQL type code.
        const std::vector<std::string> columns = CatalogRows(in_connection, 4, 5, [](SQLHSTMT in_statement) {
            return SQLColumns(in_statement, nullptr, 0, Text("default"), SQL_NTS, Text("#t"), SQL_NTS, Text("%"),
                              SQL_NTS);
        });
        // VARCHAR may be a wide type, as the driver's settings choose.
        const std::string joined = Joined(columns);
        // The codes are SQL_INTEGER 4, SQL_VARCHAR 12 or SQL_WVARCHAR -9, SQL_BIT -7, SQL_DECIMAL
        // 3 and SQL_TYPE_TIMESTAMP 93. Comparing the joined text also fixes the column order and
        // rules out extra columns.
        Check((joined == "[i|4][v|12][b|-7][d|3][ts|93]") || (joined == "[i|4][v|-9][b|-7][d|3][ts|93]"), "SQLColumns",
              joined);
        Done("SQLColumns", columnsBefore);
    }
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: TemporaryTablesClient <connection string>\n");
        return 2;
    }
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    // The version has to be set before a connection is allocated on the environment, or ODBC
    // refuses the allocation.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    if (!SQL_SUCCEEDED(SQLDriverConnect(connection, nullptr, Text(argv[1]), SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT)))
    {
        std::printf("FAIL connect\n1 failures\n");
        return 1;
    }
    // Kept in a variable because the duplicate test later sends exactly the same statement.
    const std::string create = "CREATE TABLE \"#t\" (i INT, v VARCHAR(40), b BOOLEAN, d DECIMAL(10,2), ts TIMESTAMP)";

    int before = s_failures;
    const std::string created = Run(connection, create);
    Check("ok" == created, "CREATE", created);
    Done("CREATE", before);

    before = s_failures;
    // The two calls cover ROWS without overlap: index 0 alone, then the four rows from index 1.
    Insert(connection, 0, 1, "INSERT one set");
    Insert(connection, 1, ROW_COUNT - 1, "INSERT an array");
    std::vector<std::string> expected;
    for (const Row& row : ROWS)
    {
        // Expected and received rows go through the same normalisation, so "12.50" and "12.5" both
        // become "12.5" and the driver's rendering of decimals does not matter.
        expected.push_back(WithDecimalValue(Shown(row)));
    }
    std::vector<std::string> got = Rows(connection, "SELECT i, v, b, d, ts FROM \"#t\" ORDER BY i");
    for (std::string& row : got)
    {
        row = WithDecimalValue(row);
    }
    Check(expected == got, "read back", Joined(got));
    Done("INSERT and read back", before);

    before = s_failures;
    // The server table must pair "x" with key 1 and "y" with key 2. The filter leaves only these
    // two rows of "#t", and ordering by the first column puts "x" first.
    const std::vector<std::string> joined =
        Rows(connection, "SELECT s.b, t.v FROM tt_s s JOIN \"#t\" t ON s.a = t.i WHERE t.i < 3 ORDER BY 1");
    Check((std::vector<std::string>{"x|tab\there", "y|line\nfeed"}) == joined, "join", Joined(joined));
    Done("join", before);

    Catalog(connection);

    before = s_failures;
    const std::string again = Run(connection, create);
    // Only the SQLSTATE at the start of the diagnostic is tested, so the wording of the message
    // may change.
    Check(0 == again.rfind("42S01|", 0), "second CREATE", again);
    Done("second CREATE", before);

    before = s_failures;
    Check("ok" == Run(connection, "DROP TABLE \"#t\""), "DROP", "refused");
    const std::vector<std::string> dropped = Rows(connection, "SELECT i FROM \"#t\"");
    // Rows returns one element for a failed statement; after the DROP the SELECT must give exactly
    // that, with 42S02.
    Check((1 == dropped.size()) && (0 == dropped[0].rfind("error: 42S02|", 0)), "DROP", Joined(dropped));
    Done("DROP", before);

    // Handles are released from the inside out: a connection must be disconnected before it is
    // freed, and freed before its environment.
    SQLDisconnect(connection);
    SQLFreeHandle(SQL_HANDLE_DBC, connection);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    std::printf("%d failures\n", s_failures);
    return (0 == s_failures) ? 0 : 1;
}
