// An ODBC application linked to unixODBC for the default mode's end-to-end test (default_mode.sh):
// statements the driver translates, with parameters bound as applications bind them. Each case
// checks what the application sees and writes what the server must have received into the
// expectations file, one line each, checked against the server's request log afterwards:
//   sent<TAB>TEXT             a statement the server received exactly so;
//   unsent<TAB>REGEX          no statement the server received matches;
//   before<TAB>REGEX<TAB>REGEX no statement matching the first came before one matching the second.
// The tables are those default_mode.sh creates in the schema default.
// Usage: DefaultModeClient <connection string> <expectations file>
//            all|numbers|long_text|sentinel|prepare [<statement>]
//   all:      every case; prints "ok <case>" or "FAIL <case>: ..." and exits 1 after any failure;
//   numbers:  DOUBLE and REAL values of every magnitude through parameters and fetches, read back
//             bit-exact, values bound with their SQL type in each binding order, read back
//             exactly, text with a fraction bound as INTEGER, and negative zeros (in either mode:
//             the connection string may set UseNativeQuery);
//   long_text: long values with characters beyond the basic plane where buffers end, stored in
//             dm_astral when it is empty, read through SQLGetData in pieces of buffers of several
//             sizes and bound into buffers too short for them, as SQL_C_WCHAR and SQL_C_CHAR
//             (in either mode);
//   sentinel: one SELECT with the parameters 'SENTINEL_TEXT_93' and 987654 (for the log test);
//   prepare:  SQLPrepare of the statement and SQLNumResultCols, nothing executed (for the count
//             of server calls a prepare makes, bench/PrepareServerCalls.sh);
//   array:    one parameter array into a table (a INT, s STRING), its rows given as
//             "a:s,a:s,...", both bound as text: prints the return code, the sets processed,
//             each set's status and the first diagnostic (parameter_arrays.py);
//   bulk:     an array of N rows of (id, text of a given length) into a table (id INT, s STRING)
//             in one execution, every set a success and every row read back exactly.

#include "common/LongTextSamples.h"

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // Running total for the whole process, never reset. A case copies it when it starts and hands
    // the copy to Done, so one counter serves every case: a case that starts at 2 and has two
    // checks fail ends at 4 and gets no ok line. main derives the exit code from it.
    int s_failures = 0;
    // Opened by main before any case runs and written through Sent, Unsent and Before. One line
    // holds one expectation and tabs separate its fields, so whatever is written here must not
    // bring line breaks or tabs of its own.
    std::ofstream s_expectations;

    /// "ok <case>" when no check failed since in_failures.
    void Done(const std::string& in_case, int in_failures)
    {
        // The counter can only grow, so equality proves that no check failed in between. Otherwise
        // nothing is printed here, because Check has already written a FAIL line for each failure.
        if (in_failures == s_failures)
        {
            std::printf("ok %s\n", in_case.c_str());
        }
    }

    // Counts and prints a failure but does not stop the case. A caller that cannot go on without
    // the checked condition has to return or continue by itself. The detail text is built by the
    // caller before the call, so it is evaluated even when the check passes.
    void Check(bool in_isOk, const std::string& in_case, const std::string& in_detail)
    {
        if (!in_isOk)
        {
            ++s_failures;
            std::printf("FAIL %s: %s\n", in_case.c_str(), in_detail.c_str());
        }
    }

    /// The first record of the handle: "<SQLSTATE>|<message>".
    std::string Diagnostic(SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        // Five characters of SQLSTATE and a terminator. A message longer than its buffer comes
        // back cut with SQL_SUCCESS_WITH_INFO, which SQL_SUCCEEDED accepts, so its beginning is
        // still reported.
        SQLCHAR state[6] = {};
        SQLCHAR message[2048] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(in_type, in_handle, 1, state, &native, message, sizeof(message), &length)))
        {
            // This text has no bar in it, so comparisons that look for a state followed by a bar
            // at position 0 can never take a missing record for a match.
            return "no diagnostic";
        }
        // The bar marks where the state ends. ExpectState, TableDdl, ReadInPieces and BindTooShort
        // rely on it when they test for a prefix such as 42S01 and a bar.
        return std::string(reinterpret_cast<char*>(state)) + "|" + reinterpret_cast<char*>(message);
    }

    /// True when in_rc succeeded; otherwise a failure of the case with the statement's diagnostic.
    bool Succeeded(SQLRETURN in_rc, SQLHSTMT in_statement, const std::string& in_case, const char* in_call)
    {
        // The diagnostic is read at once, on the handle the call used, because the next ODBC
        // function called on that handle replaces its records. SQL_SUCCESS_WITH_INFO counts as
        // success here; a case that minds warnings has to compare the return code itself, as
        // BindingOrders and FractionsCutFromText do.
        Check(SQL_SUCCEEDED(in_rc), in_case, std::string(in_call) + ": " + Diagnostic(SQL_HANDLE_STMT, in_statement));
        return SQL_SUCCEEDED(in_rc);
    }

    /// The text of a "sent" line, escaped as the request log escapes it: a line break or a tab
    /// inside would split the line.
    void Sent(const std::string& in_text)
    {
        s_expectations << "sent\t";
        for (const char c : in_text)
        {
            // The backslash is doubled as well. Otherwise a text holding a backslash followed by
            // the letter n would give the same line as a text holding a real line feed.
            switch (c)
            {
                case '\\': s_expectations << "\\\\"; break;
                case '\n': s_expectations << "\\n"; break;
                case '\t': s_expectations << "\\t"; break;
                case '\r': s_expectations << "\\r"; break;
                default: s_expectations << c; break;
            }
        }
        s_expectations << "\n";
    }

    // The pattern is written as it is, without the escaping Sent applies, since its backslashes
    // belong to the regular expression. It must therefore hold no tab or line break.
    void Unsent(const std::string& in_regex) { s_expectations << "unsent\t" << in_regex << "\n"; }

    // Both arguments are regular expressions written unescaped. The barrier is a statement the
    // client itself sends at a known moment, which turns a question about time, whether something
    // had been sent by then, into one about the order of lines in the log.
    void Before(const std::string& in_absent, const std::string& in_barrier)
    {
        s_expectations << "before\t" << in_absent << "\t" << in_barrier << "\n";
    }

    /// The correlation name the driver gives table t of schema default: the hexadecimal of "default_t".
    std::string Corr(const std::string& in_table)
    {
        static const char DIGITS[] = "0123456789abcdef";
        std::string name = "C_";
        // The loop variable is unsigned because a negative char shifted right would index before
        // DIGITS. Each byte gives two digits: d is 0x64 and gives 64, so every name here starts
        // with C_64656661756c745f, and table dm_t adds 646d5f74.
        for (const unsigned char c : "default_" + in_table)
        {
            name += DIGITS[c >> 4];
            name += DIGITS[c & 0x0F];
        }
        return name;
    }

    /// The rows of the current result, cells as SQL_C_CHAR joined by "|", "NULL" for NULL.
    std::vector<std::string> Rows(SQLHSTMT in_statement, const std::string& in_case)
    {
        std::vector<std::string> rows;
        SQLSMALLINT columns = 0;
        SQLNumResultCols(in_statement, &columns);
        for (;;)
        {
            const SQLRETURN rc = SQLFetch(in_statement);
            // SQL_NO_DATA has to be tested first: it is the normal end of the rows, yet it is not
            // a success code, and Succeeded would count it as a failure. Any other failure is
            // recorded and ends the loop with the rows read so far.
            if (SQL_NO_DATA == rc || !Succeeded(rc, in_statement, in_case, "SQLFetch"))
            {
                return rows;
            }
            std::string row;
            for (SQLUSMALLINT c = 1; c <= columns; ++c)
            {
                // Room for 4095 bytes and a terminator. A longer value arrives cut with
                // SQL_SUCCESS_WITH_INFO, which Succeeded accepts, so the cut shows only when the
                // caller compares the row with what it expected.
                char cell[4096] = {};
                SQLLEN indicator = 0;
                if (!Succeeded(SQLGetData(in_statement, c, SQL_C_CHAR, cell, sizeof(cell), &indicator), in_statement,
                               in_case, "SQLGetData"))
                {
                    // The row under way is dropped, so the caller sees only complete rows.
                    return rows;
                }
                // A NULL and the text NULL look the same in the result, while an empty string
                // gives an empty cell. A row of 2 and a NULL becomes 2|NULL.
                row += (1 == c ? "" : "|") + ((SQL_NULL_DATA == indicator) ? std::string("NULL") : std::string(cell));
            }
            rows.push_back(row);
        }
    }

    // The brackets keep an empty list apart from a row that is empty: no rows give an empty
    // string, one row with an empty cell gives []. ThreeResults compares these strings to tell
    // whole results apart, so this is more than a form for messages.
    std::string Joined(const std::vector<std::string>& in_rows)
    {
        std::string all;
        for (const std::string& row : in_rows)
        {
            all += "[" + row + "]";
        }
        return all;
    }

    // Owns one statement handle for the length of a scope, so each early return or continue in a
    // case frees it. It cannot be copied, because two owners would free the same handle twice. The
    // connection must stay open until the last object is gone; main disconnects after the cases
    // have returned.
    class Statement
    {
    public:
        // The return code is not looked at here. When the allocation fails the handle is null, and
        // the first call made with it returns SQL_INVALID_HANDLE, which Succeeded reports as a
        // failure of the case.
        explicit Statement(SQLHDBC in_connection) { SQLAllocHandle(SQL_HANDLE_STMT, in_connection, &m_handle); }
        ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, m_handle); }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        // Lets the object stand wherever an ODBC call takes a statement handle. The handle is only
        // lent: it must not be kept beyond the object's life or freed by the receiver.
        operator SQLHSTMT() const { return m_handle; }

    private:
        SQLHSTMT m_handle = SQL_NULL_HSTMT;
    };

    // ODBC declares its input texts as pointers to non-const characters, hence the casts. Nothing
    // is copied, so the characters must live through the call; a string built inside the call
    // expression does, as it lasts to the end of the full expression.
    SQLCHAR* Text(const char* in_sql) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_sql)); }

    // Copies the object's memory into a string, so that one string field can carry integers,
    // floating-point numbers and date structures alike. T has to be a plain value without
    // pointers. The string's size is the size of T: an int32_t gives four bytes, zeros included.
    template <typename T>
    std::string Bytes(const T& in_value)
    {
        return std::string(reinterpret_cast<const char*>(&in_value), sizeof(T));
    }

    /// UTF-8 text as the UTF-16 units of unixODBC's SQLWCHAR (the basic plane only).
    std::string Utf16(const std::string& in_text)
    {
        std::string out;
        for (size_t i = 0; i < in_text.size();)
        {
            const unsigned char c = static_cast<unsigned char>(in_text[i]);
            // The lead byte tells the length: below 0x80 one byte, below 0xE0 two, otherwise
            // three. The text must be well-formed UTF-8, because the continuation bytes are read
            // without checking that they are there.
            const size_t length = (c < 0x80) ? 1 : (c < 0xE0) ? 2 : 3;
            // The shifted mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F
            // for three. For C3 A9 that leaves 03, and six bits of the next byte make 0xE9. For E4
            // B8 AD it leaves 4, then 0x138, then 0x4E2D.
            uint32_t point = (1 == length) ? c : (c & (0x7F >> length));
            for (size_t k = 1; k < length; ++k)
            {
                point = (point << 6) | (static_cast<unsigned char>(in_text[i + k]) & 0x3F);
            }
            i += length;
            // The low byte goes first, so 0x4E2D is stored as 2D 4E. The driver reads these bytes
            // as SQLWCHAR, so this matches a little-endian machine.
            out += static_cast<char>(point & 0xFF);
            out += static_cast<char>(point >> 8);
        }
        return out;
    }

    // One line of the table in ParameterTypes: how a value is bound, and the two forms in which it
    // must turn up, in the statement text and in the fetched row. It can be copied, which
    // ParameterTypes uses to derive a NULL case from each line.
    struct ParameterCase
    {
        const char* name;
        SQLSMALLINT cType;
        SQLSMALLINT sqlType;
        SQLULEN columnSize;
        SQLSMALLINT digits;
        // The raw bytes the application would have in its buffer. They may contain zeros, so the
        // length is taken from size() and not from a terminator.
        std::string value;
        /// The value as the server's text holds it.
        const char* literal;
        /// The value as the server answers it, read as SQL_C_CHAR.
        const char* cell;
    };

    /// One value of each main C type to each main SQL type, in the select list, then NULL of
    /// each SQL type.
    void ParameterTypes(SQLHDBC in_connection)
    {
        SQL_DATE_STRUCT date = {2020, 1, 31};
        // The last member counts billionths of a second, so 500000000 is half a second. The
        // literal is expected with nine digits, .500000000, and the server's answer with six,
        // .500000.
        SQL_TIMESTAMP_STRUCT stamp = {2020, 1, 31, 10, 20, 30, 500000000};
        // The first byte is zero, so the value can only arrive whole if its length is taken from
        // the indicator. The statement is expected to carry all four bytes as X'00275CFF'.
        const unsigned char bytes[] = {0x00, 0x27, 0x5C, 0xFF};
        // The table pins the literal as well as the value. A text with a quote and a backslash is
        // expected in the raw form r"...", while one with a line feed and a tab keeps plain quotes
        // with both characters inside; Sent escapes them for the expectations file.
        std::vector<ParameterCase> cases = {
            {"SLONG to INTEGER", SQL_C_SLONG, SQL_INTEGER, 10, 0, Bytes(int32_t(-42)), "-42", "-42"},
            {"SBIGINT to BIGINT", SQL_C_SBIGINT, SQL_BIGINT, 19, 0, Bytes(int64_t(9223372036854775807LL)),
             "9223372036854775807", "9223372036854775807"},
            {"SSHORT to SMALLINT", SQL_C_SSHORT, SQL_SMALLINT, 5, 0, Bytes(int16_t(-32768)), "-32768", "-32768"},
            {"STINYINT to TINYINT", SQL_C_STINYINT, SQL_TINYINT, 3, 0, Bytes(int8_t(-128)), "-128", "-128"},
            {"DOUBLE to DOUBLE", SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, Bytes(2.5), "2.5e+000", "2.5"},
            {"FLOAT to REAL", SQL_C_FLOAT, SQL_REAL, 7, 0, Bytes(0.75f), "CAST('0.75' AS FLOAT)", "0.75"},
            {"DOUBLE to DOUBLE, 1e16", SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, Bytes(1e16), "1e+016", "1e+016"},
            {"CHAR to DECIMAL", SQL_C_CHAR, SQL_DECIMAL, 10, 2, "-12.34", "-12.34", "-12.34"},
            {"CHAR to DATE", SQL_C_CHAR, SQL_TYPE_DATE, 10, 0, "2021-12-24", "DATE '2021-12-24'", "2021-12-24"},
            {"CHAR to INTEGER", SQL_C_CHAR, SQL_INTEGER, 10, 0, "17", "17", "17"},
            {"SLONG to VARCHAR", SQL_C_SLONG, SQL_VARCHAR, 20, 0, Bytes(int32_t(5)), "'5'", "5"},
            {"CHAR to VARCHAR with a quote and a backslash", SQL_C_CHAR, SQL_VARCHAR, 40, 0, "it's a \\ b",
             "r\"it's a \\ b\"", "it's a \\ b"},
            {"CHAR to VARCHAR with a line feed and a tab", SQL_C_CHAR, SQL_VARCHAR, 40, 0, "l1\nl2\t", "'l1\nl2\t'",
             "l1\nl2\t"},
            {"WCHAR to WVARCHAR", SQL_C_WCHAR, SQL_WVARCHAR, 40, 0, Utf16("\xC3\xA9\xE4\xB8\xAD"),
             "'\xC3\xA9\xE4\xB8\xAD'", "\xC3\xA9\xE4\xB8\xAD"},
            {"DATE to DATE", SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, Bytes(date), "DATE '2020-01-31'", "2020-01-31"},
            {"TIMESTAMP to TIMESTAMP", SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 29, 9, Bytes(stamp),
             "TIMESTAMP '2020-01-31 10:20:30.500000000'", "2020-01-31 10:20:30.500000"},
            {"BIT to BIT", SQL_C_BIT, SQL_BIT, 1, 0, Bytes(static_cast<unsigned char>(1)), "TRUE", "1"},
            {"BINARY to VARBINARY", SQL_C_BINARY, SQL_VARBINARY, 4, 0,
             std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes)), "X'00275CFF'", "00275CFF"},
        };
        // Taken before the loop appends to the vector: with cases.size() as the bound the loop
        // would never end. Later an index below this number means a case with a value, and one
        // from it upwards means the NULL twin of an earlier case.
        const size_t values = cases.size();
        for (size_t i = 0; i < values; ++i)
        {
            // A copy and not a reference, because push_back may move the vector's elements. The C
            // type, SQL type, size and digits stay as they were, so the NULL is bound exactly as
            // the value was.
            ParameterCase null = cases[i];
            null.value.clear();
            null.literal = "NULL";
            null.cell = "NULL";
            cases.push_back(null);
        }
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const ParameterCase& c = cases[i];
            const std::string name = "parameter " + std::string(i < values ? "" : "NULL ") + c.name;
            const int failures = s_failures;
            Statement statement(in_connection);
            std::string buffer = c.value;
            // Eight zero bytes are added behind the value. They end a text with a terminator, and
            // they give a NULL case, whose value is empty, a real buffer to bind. The 6 bytes of
            // -12.34 make a buffer of 14.
            buffer.resize(c.value.size() + 8, '\0');
            // Gives the length in bytes and not SQL_NTS, since a value may contain zero bytes. The
            // driver reads the indicator and the buffer at SQLExecute, so both have to stay alive
            // and in place until then.
            SQLLEN indicator = (i < values) ? static_cast<SQLLEN>(c.value.size()) : SQL_NULL_DATA;
            // The chain stops at the first call that fails, and that failure is already recorded.
            // Leaving through continue also skips Sent, so the expectations never name a statement
            // that was not executed.
            if (!Succeeded(SQLPrepare(statement, Text("SELECT ? FROM dm_one"), SQL_NTS), statement, name,
                           "SQLPrepare") ||
                !Succeeded(SQLBindParameter(statement, 1, SQL_PARAM_INPUT, c.cType, c.sqlType, c.columnSize, c.digits,
                                            &buffer[0], static_cast<SQLLEN>(buffer.size()), &indicator),
                           statement, name, "SQLBindParameter") ||
                !Succeeded(SQLExecute(statement), statement, name, "SQLExecute"))
            {
                continue;
            }
            const std::vector<std::string> rows = Rows(statement, name);
            // The comparison is with a list of one row, so a missing row, a second row and a wrong
            // cell all fail.
            Check(std::vector<std::string>{c.cell} == rows, name, "rows " + Joined(rows));
            // A sent line must equal the received text exactly. The two blanks before FROM and the
            // blank at the end are therefore part of what is tested and must not be tidied.
            Sent(std::string("SELECT ") + c.literal + " AS C_455850525f31  FROM `default`.`dm_one`  " +
                 Corr("dm_one") + " ");
            Done(name, failures);
        }
    }

    /// Three rows in one INSERT, bound row-wise, then two bound column-wise; then the rows read back.
    void ParameterArrays(SQLHDBC in_connection)
    {
        const std::string name = "parameter arrays";
        const int failures = s_failures;
        // For row-wise binding each value lies beside its indicator in one structure. The driver
        // gets the addresses inside the first element and steps by the size of the structure, so
        // the members may be in any order, but all rows must lie next to each other in one array.
        struct Row
        {
            SQLINTEGER id;
            SQLLEN idIndicator;
            char text[16];
            SQLLEN textIndicator;
        };
        // The second row has an empty text with the indicator SQL_NULL_DATA. The indicator
        // decides, so the statement must carry NULL and not a pair of quotes.
        Row rows[3] = {{1, 0, "one", SQL_NTS}, {2, 0, "", SQL_NULL_DATA}, {3, 0, "three", SQL_NTS}};
        SQLULEN processed = 0;
        // Preset to a value other than SQL_PARAM_SUCCESS, so an entry the driver never wrote fails
        // the check after the execution.
        SQLUSMALLINT statuses[3] = {9, 9, 9};
        {
            Statement statement(in_connection);
            // The size of the structure as the bind type switches to row-wise binding; without it
            // the driver would look for plain columns of values. The attributes are read at
            // execution, so what matters is that they are set before SQLExecDirect, not their
            // order among themselves.
            SQLSetStmtAttr(statement, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(sizeof(Row)), 0);
            SQLSetStmtAttr(statement, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(3), 0);
            SQLSetStmtAttr(statement, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
            SQLSetStmtAttr(statement, SQL_ATTR_PARAM_STATUS_PTR, statuses, 0);
            SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &rows[0].id, 0,
                             &rows[0].idIndicator);
            SQLBindParameter(statement, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 15, 0, rows[0].text,
                             sizeof(rows[0].text), &rows[0].textIndicator);
            if (Succeeded(SQLExecDirect(statement, Text("INSERT INTO dm_rows VALUES (?, ?)"), SQL_NTS), statement, name,
                          "SQLExecDirect, row-wise"))
            {
                Check(3 == processed, name, "row-wise: processed " + std::to_string(processed));
                for (const SQLUSMALLINT status : statuses)
                {
                    Check(SQL_PARAM_SUCCESS == status, name, "row-wise: status " + std::to_string(status));
                }
            }
        }
        // One execution with three parameter sets is expected to reach the server as a single
        // INSERT with three value lists, not as three statements.
        Sent("INSERT INTO TABLE `default`.`dm_rows` VALUES (1, 'one'), (2, NULL), (3, 'three')");
        SQLINTEGER ids[2] = {4, 5};
        SQLLEN idIndicators[2] = {0, 0};
        char texts[2][8] = {"four", "five"};
        SQLLEN textIndicators[2] = {SQL_NTS, SQL_NTS};
        {
            // A new statement starts with column-wise binding again, so the bind type of the first
            // half does not carry over. The processed count is cleared so that the 3 from before
            // cannot be mistaken for a result.
            Statement statement(in_connection);
            processed = 0;
            SQLSetStmtAttr(statement, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(2), 0);
            SQLSetStmtAttr(statement, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
            SQLSetStmtAttr(statement, SQL_ATTR_PARAM_STATUS_PTR, statuses, 0);
            SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, ids, 0, idIndicators);
            // The buffer length is also the distance between the elements of a text column: the
            // second text is read 8 bytes behind the first. The integer column may pass 0, because
            // types of fixed size are stepped by their own size.
            SQLBindParameter(statement, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 7, 0, texts, sizeof(texts[0]),
                             textIndicators);
            if (Succeeded(SQLExecDirect(statement, Text("INSERT INTO dm_rows VALUES (?, ?)"), SQL_NTS), statement, name,
                          "SQLExecDirect, column-wise"))
            {
                Check(2 == processed, name, "column-wise: processed " + std::to_string(processed));
                Check((SQL_PARAM_SUCCESS == statuses[0]) && (SQL_PARAM_SUCCESS == statuses[1]), name,
                      "column-wise: statuses");
            }
        }
        Sent("INSERT INTO TABLE `default`.`dm_rows` VALUES (4, 'four'), (5, 'five')");
        Statement statement(in_connection);
        if (Succeeded(SQLExecDirect(statement, Text("SELECT id, name FROM dm_rows ORDER BY id"), SQL_NTS), statement,
                      name, "SQLExecDirect"))
        {
            // The list is the whole content of dm_rows, so the table has to be empty when this
            // case starts. The cases that add ids 6 and 101 have to run later, and ThreeResults
            // needs the ids 1, 3 and 5 stored here.
            const std::vector<std::string> got = Rows(statement, name);
            Check((std::vector<std::string>{"1|one", "2|NULL", "3|three", "4|four", "5|five"}) == got, name,
                  "rows read back " + Joined(got));
        }
        Done(name, failures);
    }

    /// Makes in_statement's parameters arrays of in_count sets, with their statuses and count.
    void SetParameterArray(SQLHSTMT in_statement, size_t in_count, std::vector<SQLUSMALLINT>& out_statuses,
                           SQLULEN& out_processed)
    {
        // 99 is neither SQL_PARAM_SUCCESS nor a count the callers expect by chance, so it shows
        // where the driver wrote nothing. The driver keeps the addresses of the vector's data and
        // of the count; the vector must not be resized and both must stay alive until the
        // execution is over.
        out_statuses.assign(in_count, 99);
        out_processed = 99;
        SQLSetStmtAttr(in_statement, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(in_count), 0);
        SQLSetStmtAttr(in_statement, SQL_ATTR_PARAMS_PROCESSED_PTR, &out_processed, 0);
        SQLSetStmtAttr(in_statement, SQL_ATTR_PARAM_STATUS_PTR, out_statuses.data(), 0);
    }

    /// The text of row in_id of a bulk array: its number in six digits, repeated to in_length.
    std::string BulkText(size_t in_id, size_t in_length)
    {
        char digits[16] = {};
        // The remainder keeps the number within six digits. For id 42 and length 8 the digits are
        // 000042, the loop appends them twice, and the cut to 8 leaves 00004200. A length of 0
        // gives an empty text. Ids a million apart share a text and differ only in the id column.
        std::snprintf(digits, sizeof(digits), "%06zu", in_id % 1000000);
        std::string text;
        while (text.size() < in_length)
        {
            text += digits;
        }
        text.resize(in_length);
        return text;
    }

    /// One INSERT INTO in_table VALUES (?, ?) of in_rows rows bound column-wise in one execution:
    /// every set succeeds and every row reads back exactly.
    void BulkArray(SQLHDBC in_connection, const std::string& in_table, size_t in_rows, size_t in_length)
    {
        const std::string name = "an array of " + std::to_string(in_rows) + " rows";
        const int failures = s_failures;
        // One more byte than the text, for the terminator. With a length of 10 the cells are 11
        // bytes wide, and row 3 starts at byte 33.
        const size_t width = in_length + 1;
        std::vector<SQLINTEGER> ids(in_rows);
        std::vector<SQLLEN> idIndicators(in_rows, 0);
        // Filled with zeros, so every cell is already terminated when only its text is copied in
        // below. The SQL_NTS indicators depend on that.
        std::vector<char> texts(in_rows * width, '\0');
        std::vector<SQLLEN> textIndicators(in_rows, SQL_NTS);
        for (size_t i = 0; i < in_rows; ++i)
        {
            ids[i] = static_cast<SQLINTEGER>(i);
            const std::string text = BulkText(i, in_length);
            std::memcpy(&texts[i * width], text.data(), text.size());
        }
        std::vector<SQLUSMALLINT> statuses;
        SQLULEN processed = 0;
        {
            Statement statement(in_connection);
            SetParameterArray(statement, in_rows, statuses, processed);
            SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, ids.data(), 0,
                             idIndicators.data());
            SQLBindParameter(statement, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, in_length, 0, texts.data(),
                             static_cast<SQLLEN>(width), textIndicators.data());
            const std::string insert = "INSERT INTO " + in_table + " VALUES (?, ?)";
            if (Succeeded(SQLExecDirect(statement, Text(insert.c_str()), SQL_NTS), statement, name, "SQLExecDirect"))
            {
                Check(in_rows == processed, name, "processed " + std::to_string(processed));
                size_t succeeded = 0;
                for (const SQLUSMALLINT status : statuses)
                {
                    // The successes are added up so that a bad run over many rows gives one line
                    // with a number instead of one line for each row.
                    succeeded += (SQL_PARAM_SUCCESS == status) ? 1 : 0;
                }
                Check(in_rows == succeeded, name, std::to_string(succeeded) + " sets succeeded");
            }
        }
        Statement statement(in_connection);
        // Sorted by id, because the loop below takes the position in the result for the id. That
        // holds when the table was empty before the insert, as the ids run from 0 without a gap.
        const std::string select = "SELECT id, s FROM " + in_table + " ORDER BY id";
        if (Succeeded(SQLExecDirect(statement, Text(select.c_str()), SQL_NTS), statement, name, "SQLExecDirect"))
        {
            // Rows reads at most 4095 bytes of a cell, so that is the longest in_length this
            // comparison can confirm as exact.
            const std::vector<std::string> got = Rows(statement, name);
            size_t exact = 0;
            for (size_t i = 0; i < got.size(); ++i)
            {
                exact += (got[i] == std::to_string(i) + "|" + BulkText(i, in_length)) ? 1 : 0;
            }
            // Both numbers are needed. If 5 rows were inserted and 6 come back, 5 of them can
            // still be exact, and only the row count shows the extra one.
            Check((in_rows == got.size()) && (in_rows == exact), name,
                  std::to_string(got.size()) + " rows read back, " + std::to_string(exact) + " of them exact");
        }
        Done(name, failures);
    }

    /// INSERT INTO in_table VALUES (?, ?) of the rows in_rows names ("a:s,a:s,..."), both bound
    /// as SQL_C_CHAR to SQL_INTEGER and SQL_VARCHAR, column-wise: prints the return code, the
    /// sets processed, each set's status and the first diagnostic's SQLSTATE and row.
    void ArrayOutcome(SQLHDBC in_connection, const std::string& in_table, const std::string& in_rows)
    {
        // Each cell holds up to 31 characters and a terminator. strncpy is limited to WIDTH - 1,
        // and the vectors start as zeros, so a longer text is cut but still ends properly.
        constexpr size_t WIDTH = 32;
        std::vector<std::string> numbers;
        std::vector<std::string> texts;
        // For 1:x,2:y, 7 characters long, the first piece ends at 3 and the next starts at 4. No
        // further comma is found, so min takes the end, 7, and start becomes 8, which stops the
        // loop. An empty argument still gives one empty row.
        for (size_t start = 0; start <= in_rows.size();)
        {
            const size_t end = std::min(in_rows.find(',', start), in_rows.size());
            const std::string row = in_rows.substr(start, end - start);
            const size_t colon = row.find(':');
            numbers.push_back(row.substr(0, colon));
            // A row without a colon gives its whole text to both columns, because npos + 1 wraps
            // round to 0. A row that ends in its colon gives an empty text.
            texts.push_back(row.substr(colon + 1));
            start = end + 1;
        }
        const size_t count = numbers.size();
        std::vector<char> numberCells(count * WIDTH, '\0');
        std::vector<char> textCells(count * WIDTH, '\0');
        // One array serves both columns, since every entry is SQL_NTS and the driver only reads
        // it. For the same reason this mode cannot express a NULL.
        std::vector<SQLLEN> indicators(count, SQL_NTS);
        for (size_t i = 0; i < count; ++i)
        {
            std::strncpy(&numberCells[i * WIDTH], numbers[i].c_str(), WIDTH - 1);
            std::strncpy(&textCells[i * WIDTH], texts[i].c_str(), WIDTH - 1);
        }
        std::vector<SQLUSMALLINT> statuses;
        SQLULEN processed = 0;
        Statement statement(in_connection);
        SetParameterArray(statement, count, statuses, processed);
        SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTEGER, 10, 0, numberCells.data(), WIDTH,
                         indicators.data());
        SQLBindParameter(statement, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, WIDTH - 1, 0, textCells.data(),
                         WIDTH, indicators.data());
        const std::string insert = "INSERT INTO " + in_table + " VALUES (?, ?)";
        // The return code is not checked, because a failing array may be just what the caller
        // wants to see. The outcome is printed and s_failures stays as it is, so the exit code
        // says nothing about it.
        const SQLRETURN rc = SQLExecDirect(statement, Text(insert.c_str()), SQL_NTS);
        std::string line = "rc=" + std::to_string(rc) + " processed=" + std::to_string(processed) + " statuses=";
        for (size_t i = 0; i < count; ++i)
        {
            line += (0 == i ? "" : ",") + std::to_string(statuses[i]);
        }
        // Left as zeros when there is no record, so the line then ends in diagnostic=:0, with
        // neither a state nor a row.
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLLEN row = 0;
        if (SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, &native, nullptr, 0, &length)))
        {
            SQLGetDiagField(SQL_HANDLE_STMT, statement, 1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
        }
        std::printf("%s diagnostic=%s:%ld\n", line.c_str(), reinterpret_cast<char*>(state), static_cast<long>(row));
    }

    /// A SELECT executed with three parameter sets: three results, one per set, in set order.
    void ThreeResults(SQLHDBC in_connection)
    {
        const std::string name = "a SELECT with three parameter sets";
        const int failures = s_failures;
        Statement statement(in_connection);
        // The order is neither rising nor falling, so results that came back sorted would not pass
        // for results in the order of the sets.
        SQLINTEGER ids[3] = {5, 1, 3};
        SQLLEN indicators[3] = {0, 0, 0};
        SQLULEN processed = 0;
        SQLSetStmtAttr(statement, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(3), 0);
        SQLSetStmtAttr(statement, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
        SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, ids, 0, indicators);
        if (!Succeeded(SQLExecDirect(statement, Text("SELECT name FROM dm_rows WHERE id = ?"), SQL_NTS), statement,
                       name, "SQLExecDirect"))
        {
            return;
        }
        // Asked before any result has been read: the execution itself must have accounted for all
        // three sets.
        Check(3 == processed, name, "processed " + std::to_string(processed));
        std::vector<std::string> results;
        // The first result is already open after the execution, so it is read before
        // SQLMoreResults is asked. SQL_NO_DATA after the last one ends the loop. An error ends it
        // too and leaves too few results for the comparison below.
        do
        {
            results.push_back(Joined(Rows(statement, name)));
        } while (SQL_SUCCEEDED(SQLMoreResults(statement)));
        Check((std::vector<std::string>{"[five]", "[one]", "[three]"}) == results, name, "results " + Joined(results));
        // Unlike the INSERT of an array, a query is expected once for each set, with that set's
        // value written into the text.
        for (const char* id : {"5", "1", "3"})
        {
            Sent("SELECT " + Corr("dm_rows") + ".`name` AS C_43  FROM `default`.`dm_rows`  " +
                 Corr("dm_rows") + " WHERE (" + Corr("dm_rows") + ".`id` = " + id + ")  ");
        }
        Done(name, failures);
    }

    /// "" when in_sql reads in_expected, else what went wrong.
    std::string ReadBackProblem(SQLHDBC in_connection, const char* in_sql, const std::vector<std::string>& in_expected)
    {
        // Uses a statement of its own, since the caller's is still alive. A problem inside Rows is
        // counted there under the case's name; what is returned covers the execution and the
        // comparison.
        Statement read(in_connection);
        if (!SQL_SUCCEEDED(SQLExecDirect(read, Text(in_sql), SQL_NTS)))
        {
            return "read back: " + Diagnostic(SQL_HANDLE_STMT, read);
        }
        const std::vector<std::string> rows = Rows(read, "data at execution");
        return (in_expected == rows) ? std::string() : "read back " + Joined(rows);
    }

    /// A text given at execution in two pieces, then read back; the first problem, or "".
    std::string DataAtExecutionProblem(SQLHDBC in_connection)
    {
        Statement statement(in_connection);
        SQLINTEGER id = 6;
        SQLLEN idIndicator = 0;
        // The macro turns a length into a negative code, here -100 for length 0. It tells the
        // driver that the value is not in the buffer and will follow through SQLPutData.
        SQLLEN textIndicator = SQL_LEN_DATA_AT_EXEC(0);
        SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &id, 0, &idIndicator);
        // The 2 is a token and not an address. The driver must not read from it, only hand it back
        // from SQLParamData, so the application can tell which parameter is wanted.
        SQLBindParameter(statement, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, reinterpret_cast<SQLPOINTER>(2),
                         0, &textIndicator);
        // The order of calls is fixed: SQLExecDirect answers that data is needed, SQLParamData
        // names the parameter, SQLPutData delivers the pieces, and the next SQLParamData closes
        // the value. A step out of this order is a function sequence error in ODBC.
        if (SQL_NEED_DATA != SQLExecDirect(statement, Text("INSERT INTO dm_rows VALUES (?, ?)"), SQL_NTS))
        {
            return "SQLExecDirect asked for no data: " + Diagnostic(SQL_HANDLE_STMT, statement);
        }
        SQLPOINTER token = nullptr;
        if ((SQL_NEED_DATA != SQLParamData(statement, &token)) || (reinterpret_cast<SQLPOINTER>(2) != token))
        {
            return "SQLParamData did not ask for the text";
        }
        // The lengths are given in bytes, 8 and 6. The driver has to join the pieces in the order
        // of the calls, without a gap, to the 14 bytes of six and a half.
        SQLPutData(statement, Text("six and "), 8);
        SQLPutData(statement, Text("a half"), 6);
        // No parameter is left to ask for, so this call runs the statement, and its return code is
        // that of the execution.
        if (!SQL_SUCCEEDED(SQLParamData(statement, &token)))
        {
            return Diagnostic(SQL_HANDLE_STMT, statement);
        }
        Sent("INSERT INTO TABLE `default`.`dm_rows` VALUES (6, 'six and a half')");
        return ReadBackProblem(in_connection, "SELECT name FROM dm_rows WHERE id = 6", {"six and a half"});
    }

    /// Three texts given at execution, bound row-wise as pyodbc's fast path binds them: addresses
    /// relative to a bind offset, each row's cell holding what to send. SQLParamData names the
    /// cell of the row it asks for; the first problem, or "".
    std::string DataAtExecutionArrayProblem(SQLHDBC in_connection)
    {
        // The text member is a pointer, and the driver is given the address of that pointer, not
        // of the characters. It cannot use the cell as the value, it can only name it, and the
        // application then follows the pointer itself.
        struct Row
        {
            SQLLEN idIndicator;
            SQLINTEGER id;
            SQLLEN textIndicator;
            const char* text;
        };
        Row rows[3] = {{0, 7, SQL_DATA_AT_EXEC, "seven"}, {0, 8, SQL_DATA_AT_EXEC, "eight"}, {0, 9, SQL_DATA_AT_EXEC, "nine"}};
        // The bindings below hold distances within Row, and this offset turns them into addresses
        // at execution. With 8-byte pointers and lengths a Row has 32 bytes and its text lies at
        // 24, so the text cell of the second row is at base + 32 + 24.
        SQLLEN base = reinterpret_cast<SQLLEN>(rows);
        Statement statement(in_connection);
        SQLSetStmtAttr(statement, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(sizeof(Row)), 0);
        SQLSetStmtAttr(statement, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(3), 0);
        // The driver is given the address of base and reads it later, so the variable has to live
        // until the last SQLParamData.
        SQLSetStmtAttr(statement, SQL_ATTR_PARAM_BIND_OFFSET_PTR, &base, 0);
        // No indicator is bound for the id, which ODBC takes as a value that is not NULL. The
        // member idIndicator stays unused by the driver.
        SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0,
                         reinterpret_cast<SQLPOINTER>(offsetof(Row, id)), 0, nullptr);
        SQLBindParameter(statement, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 0, 0,
                         reinterpret_cast<SQLPOINTER>(offsetof(Row, text)), sizeof(rows[0].text),
                         reinterpret_cast<SQLLEN*>(offsetof(Row, textIndicator)));
        if (SQL_NEED_DATA != SQLExecDirect(statement, Text("INSERT INTO dm_dae VALUES (?, ?)"), SQL_NTS))
        {
            return "SQLExecDirect asked for no data: " + Diagnostic(SQL_HANDLE_STMT, statement);
        }
        SQLPOINTER cell = nullptr;
        // One round for each row, in the order of the array. From the second round on,
        // SQLParamData also ends the text of the row before, so it must be called after that row's
        // SQLPutData.
        for (const Row& row : rows)
        {
            if (SQL_NEED_DATA != SQLParamData(statement, &cell))
            {
                return "SQLParamData asked for no text for " + std::to_string(row.id);
            }
            // The cell must lie in the row whose turn it is. A driver that forgot the step between
            // rows would name byte 24 again for the second row, whose text is at 56, and the
            // message prints both distances.
            if (static_cast<const void*>(&row.text) != cell)
            {
                return "SQLParamData named " + std::to_string(reinterpret_cast<SQLLEN>(cell) - base) +
                       " bytes into the rows for the row at " +
                       std::to_string(reinterpret_cast<SQLLEN>(&row.text) - base);
            }
            // The cell holds a pointer to the characters, so it is followed once before sending.
            // SQL_NTS lets the driver take the length from the terminator.
            SQLPutData(statement, const_cast<char*>(*static_cast<const char* const*>(cell)), SQL_NTS);
        }
        // The call after the last text. It finds no further row that needs data and runs the
        // INSERT with all three rows.
        if (!SQL_SUCCEEDED(SQLParamData(statement, &cell)))
        {
            return Diagnostic(SQL_HANDLE_STMT, statement);
        }
        Sent("INSERT INTO TABLE `default`.`dm_dae` VALUES (7, 'seven'), (8, 'eight'), (9, 'nine')");
        return ReadBackProblem(in_connection, "SELECT id, name FROM dm_dae ORDER BY id", {"7|seven", "8|eight", "9|nine"});
    }

    // Runs both forms. Each helper returns at its first problem, since the calls behind a broken
    // step would only report follow-up errors, and returning also frees the half-finished
    // statement. The second form runs even when the first has failed.
    void DataAtExecution(SQLHDBC in_connection)
    {
        const std::string name = "data at execution";
        const int failures = s_failures;
        const std::string problem = DataAtExecutionProblem(in_connection);
        Check(problem.empty(), name, problem);
        const std::string arrayProblem = DataAtExecutionArrayProblem(in_connection);
        Check(arrayProblem.empty(), name, "row-wise through a bind offset: " + arrayProblem);
        Done(name, failures);
    }

    /// INSERT ... SELECT into a column list in another order than the table's, with a marker: the
    /// list is written, so each value lands in its column.
    void InsertSelect(SQLHDBC in_connection)
    {
        const std::string name = "INSERT ... SELECT into a column list";
        const int failures = s_failures;
        // Added to i in the SELECT below. The row taken has i = 1, so the new row gets the id 101,
        // which the read-back asks for.
        SQLINTEGER offset = 100;
        SQLLEN indicator = 0;
        {
            Statement statement(in_connection);
            SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &offset, 0, &indicator);
            // The column list names name before id, while the table has id first. If the list were
            // lost on the way, the text would be written to the id column.
            const char* sql = "INSERT INTO dm_rows (name, id) SELECT s, i + ? FROM dm_t WHERE i = 1";
            // The result is not used to leave early: when the INSERT fails, the read-back fails as
            // well and shows what the table holds.
            Succeeded(SQLExecDirect(statement, Text(sql), SQL_NTS), statement, name, "SQLExecDirect");
        }
        Sent("INSERT INTO TABLE `default`.`dm_rows` (`name`, `id`) SELECT " + Corr("dm_t") +
             ".`s` AS C_43, (" + Corr("dm_t") + ".`i` + 100) AS C_455850525f31  FROM " +
             "`default`.`dm_t`  " + Corr("dm_t") + " WHERE (" + Corr("dm_t") + ".`i` = 1)  ");
        Statement read(in_connection);
        if (Succeeded(SQLExecDirect(read, Text("SELECT name FROM dm_rows WHERE id = 101"), SQL_NTS), read, name,
                      "SQLExecDirect, read back"))
        {
            const std::vector<std::string> rows = Rows(read, name);
            Check(std::vector<std::string>{"a_b"} == rows, name, "read back " + Joined(rows));
        }
        Done(name, failures);
    }

    /// SQLNumParams and SQLDescribeParam after SQLPrepare: the types of the columns compared with.
    void DescribeParameters(SQLHDBC in_connection)
    {
        const std::string name = "parameters described";
        const int failures = s_failures;
        Statement statement(in_connection);
        // Nothing is bound or executed here, so the answers can only come from the statement text
        // and the tables it names.
        if (!Succeeded(SQLPrepare(statement, Text("SELECT i FROM dm_t WHERE i = ? AND s = ? AND d < ?"), SQL_NTS),
                       statement, name, "SQLPrepare"))
        {
            return;
        }
        SQLSMALLINT count = 0;
        Succeeded(SQLNumParams(statement, &count), statement, name, "SQLNumParams");
        Check(3 == count, name, "SQLNumParams " + std::to_string(count));
        // In the order of the markers in the statement: i, s and d. Parameter numbers start at 1
        // and the array at 0, hence the p - 1 below.
        const SQLSMALLINT types[] = {SQL_INTEGER, SQL_VARCHAR, SQL_TYPE_DATE};
        for (SQLUSMALLINT p = 1; p <= 3; ++p)
        {
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = 0;
            if (Succeeded(SQLDescribeParam(statement, p, &type, &size, &digits, &nullable), statement, name,
                          "SQLDescribeParam"))
            {
                Check(types[p - 1] == type, name, "parameter " + std::to_string(p) + " type " + std::to_string(type));
            }
        }
        Done(name, failures);
    }

    /// Names and labels of the result columns, as SQLDescribeCol and SQLColAttribute give them.
    std::vector<std::string> ColumnNames(SQLHSTMT in_statement, const std::string& in_case)
    {
        std::vector<std::string> names;
        SQLSMALLINT columns = 0;
        Succeeded(SQLNumResultCols(in_statement, &columns), in_statement, in_case, "SQLNumResultCols");
        for (SQLUSMALLINT c = 1; c <= columns; ++c)
        {
            SQLCHAR column[256] = {};
            SQLCHAR label[256] = {};
            SQLSMALLINT length = 0;
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = 0;
            Succeeded(
                SQLDescribeCol(in_statement, c, column, sizeof(column), &length, &type, &size, &digits, &nullable),
                in_statement, in_case, "SQLDescribeCol");
            Succeeded(SQLColAttribute(in_statement, c, SQL_DESC_LABEL, label, sizeof(label), &length, nullptr),
                      in_statement, in_case, "SQLColAttribute");
            // Both names go into one string, such as label_b/label_b, so a single comparison
            // covers the answers of two different functions.
            names.push_back(std::string(reinterpret_cast<char*>(column)) + "/" + reinterpret_cast<char*>(label));
        }
        return names;
    }

    /// After SQLPrepare the result's columns come from the tree, with the application's names and
    /// labels: with a marker nothing reaches the server before the execution; without one the
    /// client's zero-row probe sends the translated text, never the application's. After
    /// SQLExecute the columns keep those names.
    void ColumnsFromTheTree(SQLHDBC in_connection)
    {
        // The part of the translated text that both variants share. The variant with a marker
        // appends its WHERE clause, the other a single blank, and the probe wraps the text in a
        // SELECT with LIMIT 0.
        const std::string columns = "SELECT " + Corr("dm_cols") + ".`a` AS C_43, " + Corr("dm_cols") +
                                    ".`b` AS C_6c6162656c5f62  FROM `default`.`dm_cols`  " +
                                    Corr("dm_cols");
        // The variant with a marker has to run first. Its expectation is that nothing naming
        // dm_cols came before its barrier, and the other variant's probe and execution both send
        // statements with that name.
        for (const bool isParameterized : {true, false})
        {
            const std::string name = isParameterized ? "result columns with a marker" : "result columns";
            const int failures = s_failures;
            Statement statement(in_connection);
            SQLINTEGER a = 7;
            SQLLEN indicator = 0;
            if (isParameterized)
            {
                SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &a, 0, &indicator);
            }
            const char* sql = isParameterized ? "SELECT a, b AS label_b FROM dm_cols WHERE a = ?"
                                              : "SELECT a, b AS label_b FROM dm_cols";
            if (!Succeeded(SQLPrepare(statement, Text(sql), SQL_NTS), statement, name, "SQLPrepare"))
            {
                continue;
            }
            const std::vector<std::string> expected = {"a/a", "label_b/label_b"};
            // The columns are described before SQLExecute, so the names have to be there without a
            // result from the execution.
            const std::vector<std::string> prepared = ColumnNames(statement, name);
            Check(expected == prepared, name, "after SQLPrepare " + Joined(prepared));
            const std::string barrier = std::string(isParameterized ? "marker" : "probe") + " barrier";
            {
                // The barrier is sent after the description and before SQLExecute. Whatever the
                // prepare or the description sent stands above it in the log, and the execution's
                // own text below. It uses another statement, so the prepared one keeps its state.
                Statement other(in_connection);
                Succeeded(SQLExecDirect(other, Text(("SELECT '" + barrier + "' FROM dm_one").c_str()), SQL_NTS), other,
                          name, "the barrier");
            }
            // With a marker no mention of the table at all may come before the barrier. Without
            // one the probe may name it, so only the application's own wording, which starts with
            // SELECT a, b, is ruled out.
            Before(isParameterized ? "dm_cols" : "^SELECT a, b", barrier);
            if (!isParameterized)
            {
                Sent("SELECT * FROM (" + columns + " ) LIMIT_ZERO LIMIT 0");
            }
            if (Succeeded(SQLExecute(statement), statement, name, "SQLExecute"))
            {
                const std::vector<std::string> executed = ColumnNames(statement, name);
                Check(expected == executed, name, "after SQLExecute " + Joined(executed));
                const std::vector<std::string> rows = Rows(statement, name);
                Check(std::vector<std::string>{"7|x"} == rows, name, "rows " + Joined(rows));
            }
            Sent(columns + (isParameterized ? " WHERE (" + Corr("dm_cols") + ".`a` = 7)  " : std::string(" ")));
            Done(name, failures);
        }
    }

    // One line of the table in Statements. The rows are empty both for a query that finds nothing
    // and for a statement without a result, so the two are not told apart by this member.
    struct TextCase
    {
        const char* name;
        const char* sql;
        std::vector<std::string> rows;
        /// The text the server receives, with {T} standing for dm_t's correlation name, {O} for
        /// dm_one's, {U} for dm_u's and {C} for dm_ctas's.
        std::string sent;
    };

    // Takes its argument by value because it edits the copy. The placeholders keep the long
    // hexadecimal names out of the table of cases.
    std::string WithNames(std::string in_text)
    {
        for (const auto& name :
             {std::make_pair("{T}", "dm_t"), std::make_pair("{O}", "dm_one"), std::make_pair("{U}", "dm_u"),
              std::make_pair("{C}", "dm_ctas")})
        {
            for (size_t at = in_text.find(name.first); std::string::npos != at; at = in_text.find(name.first, at))
            {
                // Each placeholder is 3 characters long. The name put in its place has no braces,
                // so searching on from the same position cannot find it again, and the loop ends.
                in_text.replace(at, 3, Corr(name.second));
            }
        }
        return in_text;
    }

    /// The escapes, and statements that pass through as written.
    void Statements(SQLHDBC in_connection)
    {
        // The expected cells can be worked out from the sent text. TRUNCATE(12.345, 2) takes away
        // the remainder 0.005 and leaves 12.340; TRUNCATE(1234, -2) takes away 34 and leaves 1200.
        // Ten days divided by 7, 90 seconds by 60 and 5400 seconds by 3600 all give 1 after the
        // cast, because it drops the fraction.
        const std::vector<TextCase> cases = {
            {"{fn}", "SELECT {fn CONCAT(s, '!')} FROM dm_t WHERE i = 1", {"a_b!"},
             "SELECT CONCAT({T}.`s`, '!') AS C_455850525f31  FROM `default`.`dm_t`  {T} "
             "WHERE ({T}.`i` = 1)  "},
            {"{d}", "SELECT {d '2020-01-31'} FROM dm_one", {"2020-01-31"},
             "SELECT DATE '2020-01-31' AS C_455850525f31  FROM `default`.`dm_one`  {O} "},
            {"{t}", "SELECT {t '10:20:30'} FROM dm_one", {"1970-01-01 10:20:30"},
             "SELECT TIMESTAMP '1970-01-01 10:20:30' AS C_455850525f31  FROM `default`.`dm_one`  {O} "},
            {"{ts}", "SELECT {ts '2020-01-31 10:20:30.5'} FROM dm_one", {"2020-01-31 10:20:30.500000"},
             "SELECT TIMESTAMP '2020-01-31 10:20:30.5' AS C_455850525f31  FROM `default`.`dm_one`  "
             "{O} "},
            {"{oj}", "SELECT dm_t.i, dm_u.x FROM {oj dm_t LEFT OUTER JOIN dm_u ON dm_t.i = dm_u.i} WHERE dm_t.i < 3",
             {"1|10", "2|NULL"},
             "SELECT {T}.`i` AS C_43, {U}.`x` AS C_0  FROM `default`.`dm_t`  {T} LEFT OUTER JOIN "
             "`default`.`dm_u`  {U} ON ({T}.`i` = {U}.`i`)  WHERE ({T}.`i` < 3)  "},
            {"LIKE ... ESCAPE", "SELECT i FROM dm_t WHERE s LIKE 'a\\_%' ESCAPE '\\'", {"1"},
             "SELECT {T}.`i` AS C_43  FROM `default`.`dm_t`  {T} WHERE ({T}.`s` LIKE r'a\\_%' "
             "ESCAPE r'\\')  "},
            {"LIKE ... {escape}", "SELECT i FROM dm_t WHERE s LIKE 'a\\_%' {escape '\\'}", {"1"},
             "SELECT {T}.`i` AS C_43  FROM `default`.`dm_t`  {T} WHERE ({T}.`s` LIKE r'a\\_%' "
             "ESCAPE r'\\')  "},
            // ODBC's LIKE has no escape unless one is named: the backslash is doubled against the
            // server's default escape, so that it matches a backslash (no row has one).
            {"LIKE without an escape", "SELECT i FROM dm_t WHERE s LIKE 'a\\_b'", {},
             "SELECT {T}.`i` AS C_43  FROM `default`.`dm_t`  {T} WHERE ({T}.`s` LIKE r'a\\\\_b')  "},
            // Functions the server has under other forms: LENGTH without trailing blanks, INSERT
            // from SUBSTRING and CONCAT, whole hours cast out of the server's fractional /.
            {"{fn LENGTH}", "SELECT {fn LENGTH('ab  ')}, {fn LENGTH(s)} FROM dm_t WHERE i = 1", {"2|3"},
             "SELECT LENGTH(RTRIM('ab  ')) AS C_455850525f31, LENGTH(RTRIM({T}.`s`)) AS C_455850525f32  "
             "FROM `default`.`dm_t`  {T} WHERE ({T}.`i` = 1)  "},
            {"{fn INSERT}", "SELECT {fn INSERT(s, 2, 1, 'XY')} FROM dm_t WHERE i = 1", {"aXYb"},
             "SELECT CONCAT(SUBSTRING({T}.`s`, 1, 2 - 1), 'XY', SUBSTRING({T}.`s`, 2 + 1)) AS C_455850525f31  "
             "FROM `default`.`dm_t`  {T} WHERE ({T}.`i` = 1)  "},
            {"{fn TRUNCATE}", "SELECT {fn TRUNCATE(12.345, 2)}, {fn TRUNCATE(-12.345, 1)}, {fn TRUNCATE(1234, -2)} FROM dm_one",
             {"12.340|-12.300|1200"},
             "SELECT ((12.345) - ((12.345) % 0.01)) AS C_455850525f31, (((- 12.345)) - (((- 12.345)) % 0.1)) AS "
             "C_455850525f32, ((1234) - ((1234) % 100)) AS C_455850525f33  FROM `default`.`dm_one`  {O} "},
            {"{fn TIMESTAMPDIFF} in weeks and minutes",
             "SELECT {fn TIMESTAMPDIFF(SQL_TSI_WEEK, {d '2020-01-01'}, {d '2020-01-11'})}, "
             "{fn TIMESTAMPDIFF(SQL_TSI_MINUTE, {ts '2020-01-01 00:00:30'}, {ts '2020-01-01 00:02:00'})} FROM dm_one",
             {"1|1"},
             "SELECT CAST((DATEDIFF(CAST(DATE '2020-01-11' AS STRING), CAST(DATE '2020-01-01' AS STRING)) / 7) AS INT) AS "
             "C_455850525f31, CAST(((UNIX_TIMESTAMP(TIMESTAMP '2020-01-01 00:02:00') - UNIX_TIMESTAMP(TIMESTAMP "
             "'2020-01-01 00:00:30')) / 60) AS BIGINT) AS C_455850525f32  FROM `default`.`dm_one`  {O} "},
            {"{fn TIMESTAMPDIFF} in hours",
             "SELECT {fn TIMESTAMPDIFF(SQL_TSI_HOUR, {ts '2020-01-01 00:00:00'}, {ts '2020-01-01 01:30:00'})} FROM dm_one",
             {"1"},
             "SELECT CAST(((UNIX_TIMESTAMP(TIMESTAMP '2020-01-01 01:30:00') - UNIX_TIMESTAMP(TIMESTAMP '2020-01-01 "
             "00:00:00')) / 3600) AS BIGINT) AS C_455850525f31  FROM `default`.`dm_one`  {O} "},
            // Spark's casts have no NUMERIC, FLOAT or long text: DECIMAL, DOUBLE and STRING; its
            // CHAR(n) keeps the value's length, so the value is padded to n.
            {"CONVERT and CAST to the types Spark names otherwise",
             "SELECT {fn CONVERT(12.5, SQL_FLOAT)}, CAST(12.25 AS NUMERIC(5,1)), {fn CONVERT(s, SQL_LONGVARCHAR)}, "
             "CAST(s AS CHAR(5)) FROM dm_t WHERE i = 1",
             {"12.5|12.3|a_b|a_b  "},
             "SELECT CAST(12.5 AS DOUBLE) AS C_455850525f31, CAST(12.25 AS DECIMAL(5,1)) AS C_455850525f32, "
             "CAST({T}.`s` AS STRING) AS C_455850525f33, rpad(CAST({T}.`s` AS STRING), GREATEST(5, "
             "char_length(CAST({T}.`s` AS STRING))), ' ') AS C_455850525f34  FROM `default`.`dm_t`  {T} "
             "WHERE ({T}.`i` = 1)  "},
            {"{fn TIMESTAMPDIFF} in fractions of a second",
             "SELECT {fn TIMESTAMPDIFF(SQL_TSI_FRAC_SECOND, {ts '2020-01-01 00:00:00'}, "
             "{ts '2020-01-01 00:00:01.25'})} FROM dm_one",
             {"1250000000"},
             "SELECT ((unix_micros(CAST(TIMESTAMP '2020-01-01 00:00:01.25' AS TIMESTAMP)) - unix_micros(CAST(TIMESTAMP "
             "'2020-01-01 00:00:00' AS TIMESTAMP))) * 1000) AS C_455850525f31  FROM `default`.`dm_one`  {O} "},
            {"{fn CHAR_LENGTH} with trailing blanks",
             "SELECT {fn CHAR_LENGTH('ab  ')}, CHARACTER_LENGTH(s) FROM dm_t WHERE i = 1",
             {"4|3"},
             "SELECT CHAR_LENGTH('ab  ') AS C_455850525f31, CHARACTER_LENGTH({T}.`s`) AS C_455850525f32  "
             "FROM `default`.`dm_t`  {T} WHERE ({T}.`i` = 1)  "},
            {"{fn UCASE}", "SELECT {fn UCASE(s)} FROM dm_t WHERE i = 1", {"A_B"},
             "SELECT UCASE({T}.`s`) AS C_455850525f31  FROM `default`.`dm_t`  {T} "
             "WHERE ({T}.`i` = 1)  "},
            {"{fn LCASE}", "SELECT {fn LCASE('AbC')} FROM dm_one", {"abc"},
             "SELECT LCASE('AbC') AS C_455850525f31  FROM `default`.`dm_one`  {O} "},
            // Not translated (WITH) and without markers: the application's text.
            {"a refused statement without markers", "WITH w AS (SELECT i FROM dm_t) SELECT i FROM w WHERE i = 2",
             {"2"}, "WITH w AS (SELECT i FROM dm_t) SELECT i FROM w WHERE i = 2"},
            {"CREATE TABLE ... AS SELECT", "CREATE TABLE dm_ctas AS SELECT i, s FROM dm_t WHERE i = 1", {},
             "CREATE TABLE `dm_ctas` AS SELECT {T}.`i`, {T}.`s`  FROM `default`.`dm_t`  {T} WHERE "
             "({T}.`i` = 1)  "},
            {"the table CREATE TABLE ... AS SELECT made", "SELECT s FROM dm_ctas", {"a_b"},
             "SELECT {C}.`s` AS C_43  FROM `default`.`dm_ctas`  {C} "},
            {"CREATE TABLE", "CREATE TABLE dm_new (a INT)", {}, "CREATE TABLE `default`.`dm_new` (`a` INT)"},
            {"DROP TABLE", "DROP TABLE dm_new", {}, "DROP TABLE IF EXISTS `default`.`dm_new`"},
        };
        // The cases run in the order of the list, and some depend on it: dm_ctas is created before
        // it is read, dm_new before it is dropped. Nothing in the list drops dm_ctas, so it must
        // not exist when the run starts.
        for (const TextCase& c : cases)
        {
            const int failures = s_failures;
            Statement statement(in_connection);
            if (!Succeeded(SQLExecDirect(statement, Text(c.sql), SQL_NTS), statement, c.name, "SQLExecDirect"))
            {
                continue;
            }
            SQLSMALLINT columns = 0;
            SQLNumResultCols(statement, &columns);
            // CREATE and DROP return no columns, and SQLFetch without an open result is an error
            // in ODBC. The column count decides whether there is anything to fetch.
            const std::vector<std::string> rows = (0 == columns) ? std::vector<std::string>() : Rows(statement, c.name);
            Check(c.rows == rows, c.name, "rows " + Joined(rows));
            Sent(WithNames(c.sent));
            Done(c.name, failures);
        }
    }

    /// Statements that must fail in the driver, sending nothing.
    void Refusals(SQLHDBC in_connection)
    {
        {
            const std::string name = "a refused statement with markers";
            const int failures = s_failures;
            Statement statement(in_connection);
            SQLINTEGER id = 1;
            SQLLEN indicator = 0;
            SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &id, 0, &indicator);
            const SQLRETURN rc =
                SQLExecDirect(statement, Text("WITH w AS (SELECT i FROM dm_t) SELECT i FROM w WHERE i = ?"), SQL_NTS);
            // Read before anything else is called on the statement. The text is checked below and
            // also becomes part of the ok line, so the run's output shows the error an application
            // would get.
            const std::string error = Diagnostic(SQL_HANDLE_STMT, statement);
            Check(SQL_ERROR == rc, name, "not refused");
            // The engine's own error, not the pass-through executor's refusal of parameters.
            Check(std::string::npos == error.find("native-query mode"), name, "error " + error);
            // The pattern asks for a question mark. The WITH statement in Statements is sent on
            // purpose and has none, so it does not match.
            Unsent("^WITH .*\\?");
            Done(name + ": " + error, failures);
        }
        {
            // A statement the parser rejects, with a marker: the parser's error, nothing sent.
            const std::string name = "a statement with a marker that does not parse";
            const int failures = s_failures;
            Statement statement(in_connection);
            SQLINTEGER id = 1;
            SQLLEN indicator = 0;
            SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &id, 0, &indicator);
            const SQLRETURN rc = SQLExecDirect(statement, Text("SELECT i FROM dm_t WHERE i = ? AND"), SQL_NTS);
            const std::string error = Diagnostic(SQL_HANDLE_STMT, statement);
            Check(SQL_ERROR == rc, name, "not refused");
            // Two conditions, because a refusal alone proves too little: the error has to be the
            // one about syntax, and not the one about parameters in native-query mode.
            Check((std::string::npos == error.find("PARSE_SYNTAX_ERROR")) &&
                      (std::string::npos == error.find("native-query mode")),
                  name, "error " + error);
            // The application's text ends in = ? AND, and the pattern is tied to the end of the
            // line, so complete statements that hold a marker do not match.
            Unsent("= \\? AND$");
            Done(name + ": " + error, failures);
        }
        {
            // A TIME value has no literal form for the server: the execution fails, sending nothing.
            const std::string name = "a TIME parameter";
            const int failures = s_failures;
            Statement statement(in_connection);
            SQL_TIME_STRUCT time = {10, 20, 30};
            SQLLEN indicator = 0;
            SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_TYPE_TIME, SQL_TYPE_TIME, 8, 0, &time, 0, &indicator);
            const SQLRETURN rc = SQLExecDirect(statement, Text("SELECT ? FROM dm_t WHERE i = 3"), SQL_NTS);
            const std::string error = Diagnostic(SQL_HANDLE_STMT, statement);
            Check(SQL_ERROR == rc, name, "not refused");
            Check(std::string::npos != error.find("cannot read or send a value of this type"), name, "error " + error);
            // Describes the translated form of this statement. In the default run no other case
            // compares column i of dm_t with 3, so a match could only come from this execution.
            Unsent("dm_t` .*`i` = 3\\)");
            Done(name + ": " + error, failures);
        }
        // In the driver's catalog the engine reads the table itself; a server without catalogs
        // leaves the driver's as the current one.
        for (const char* table : {"SPARK.spark_system.spark_system", "spark_system.spark_system"})
        {
            const std::string name = std::string("the system-environment table in the driver's catalog: ") + table;
            const int failures = s_failures;
            Statement statement(in_connection);
            const std::string sql =
                std::string("SELECT envkey FROM ") + table + " WHERE envkey LIKE 'sys.env.server.%'";
            if (Succeeded(SQLExecDirect(statement, Text(sql.c_str()), SQL_NTS), statement, name, "SQLExecDirect"))
            {
                // Starts as zeros, so after a failed fetch or read the comparison below sees an
                // empty key and fails instead of reading leftovers.
                char key[64] = {};
                SQLLEN indicator = 0;
                Check(SQL_SUCCESS == SQLFetch(statement), name, "no row");
                Succeeded(SQLGetData(statement, 1, SQL_C_CHAR, key, sizeof(key), &indicator), statement, name,
                          "SQLGetData");
                Check(std::string("sys.env.server.version") == key, name, std::string("key ") + key);
                // The pattern in the WHERE clause must leave exactly one row, so the second fetch
                // has to report the end.
                Check(SQL_NO_DATA == SQLFetch(statement), name, "a second row");
            }
            Done(name, failures);
        }
        // In another catalog the engine finds no such table.
        {
            const std::string name = "the system-environment table in another catalog";
            const int failures = s_failures;
            Statement statement(in_connection);
            const SQLRETURN rc =
                SQLExecDirect(statement, Text("SELECT envkey FROM spark_catalog.spark_system.spark_system"), SQL_NTS);
            const std::string error = Diagnostic(SQL_HANDLE_STMT, statement);
            Check(SQL_ERROR == rc, name, "not refused");
            Check(std::string::npos != error.find("Table or view not found"), name, "error " + error);
            Done(name + ": " + error, failures);
        }
        // Covers the three blocks on this table together: neither the two queries the driver
        // answers itself nor the one it refuses may reach the server in any form.
        Unsent("spark_system");
    }

    /// The value of a cell fetched as SQL_C_CHAR or SQL_C_WCHAR (UTF-16 units), as ASCII.
    std::string CellText(SQLHSTMT in_statement, SQLUSMALLINT in_column, SQLSMALLINT in_cType, const std::string& in_case)
    {
        char cell[256] = {};
        SQLLEN indicator = 0;
        if (!Succeeded(SQLGetData(in_statement, in_column, in_cType, cell, sizeof(cell), &indicator), in_statement, in_case,
                       "SQLGetData"))
        {
            return "";
        }
        if (SQL_C_CHAR == in_cType)
        {
            return cell;
        }
        std::string text;
        // The indicator counts bytes, and each UTF-16 unit has two, of which the low one comes
        // first and is enough for ASCII. The text 12 arrives as 31 00 32 00 with the length 4, so
        // i takes 0 and 2. For a NULL the indicator is -1 and the result stays empty.
        for (SQLLEN i = 0; (i + 1 < indicator) && (i + 1 < static_cast<SQLLEN>(sizeof(cell))); i += 2)
        {
            text += cell[i];
        }
        return text;
    }

    // Writes the number in hexadecimal floating-point form, which loses no bits, so two values
    // that differ in the last place also look different in a message. A float is widened to double
    // without any change.
    template <typename T>
    std::string Hex(T in_value)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%a", static_cast<double>(in_value));
        return text;
    }

    /// One DOUBLE and one REAL of every magnitude from 1e-30 to 1e30, with every digit the type
    /// holds: stored through parameters, found again by a parameter, and fetched as SQL_C_DOUBLE
    /// and SQL_C_FLOAT, SQL_C_CHAR and SQL_C_WCHAR, each read back to the same bits.
    void NumberRoundTrips(SQLHDBC in_connection)
    {
        // Each run adds its rows under keys of its own.
        SQLINTEGER firstKey = 0;
        {
            Statement count(in_connection);
            if (Succeeded(SQLExecDirect(count, Text("SELECT COUNT(*) FROM dm_num"), SQL_NTS), count, "numbers", "COUNT"))
            {
                const std::vector<std::string> rows = Rows(count, "numbers");
                // A run stores 61 rows, one for each exponent from -30 to 30. After one full run
                // the count is 61, and the next run uses the keys 61 to 121. This relies on
                // earlier runs having stored all their rows.
                firstKey = rows.empty() ? 0 : std::atoi(rows[0].c_str());
            }
        }
        for (int exponent = -30; exponent <= 30; ++exponent)
        {
            const std::string name = "number 1.5e" + std::to_string(exponent);
            const int failures = s_failures;
            SQLINTEGER key = firstKey + exponent + 30;
            // Both values are parsed from decimal text with 17 and 9 significant digits, as many
            // as a double and a float need to be told from their neighbours. Multiplying by a
            // power of ten instead would add a rounding of its own.
            double value = std::strtod(("1.5041323464075795e" + std::to_string(exponent)).c_str(), nullptr);
            float single = std::strtof(("1.50413234e" + std::to_string(exponent)).c_str(), nullptr);
            SQLLEN lengths[3] = {0, 0, 0};
            // Shared by the INSERT and the search, so both send the same three values with the
            // same types. It binds the addresses of variables of this round, which stay in place
            // until both statements are done.
            const auto bind = [&](SQLHSTMT in_statement) {
                SQLBindParameter(in_statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &key, 0, &lengths[0]);
                SQLBindParameter(in_statement, 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &value, 0, &lengths[1]);
                SQLBindParameter(in_statement, 3, SQL_PARAM_INPUT, SQL_C_FLOAT, SQL_REAL, 7, 0, &single, 0, &lengths[2]);
            };
            {
                Statement insert(in_connection);
                bind(insert);
                if (!Succeeded(SQLExecDirect(insert, Text("INSERT INTO dm_num VALUES (?, ?, ?)"), SQL_NTS), insert, name,
                               "INSERT"))
                {
                    continue;
                }
            }
            {
                // The parameters' texts are the stored values: both comparisons hold.
                Statement count(in_connection);
                bind(count);
                // Compares with = on purpose: a value that was stored or sent one bit off would
                // give a count of 0.
                if (Succeeded(SQLExecDirect(count, Text("SELECT COUNT(*) FROM dm_num WHERE k = ? AND d = ? AND r = ?"),
                                            SQL_NTS),
                              count, name, "SELECT COUNT(*)"))
                {
                    const std::vector<std::string> rows = Rows(count, name);
                    Check(std::vector<std::string>{"1"} == rows, name, "found by parameter: " + Joined(rows));
                }
            }
            // The SQL_C_DOUBLE round stands for both binary types and reads the REAL column as
            // SQL_C_FLOAT. The other two rounds read both columns as text.
            for (const SQLSMALLINT cType : {SQL_C_DOUBLE, SQL_C_CHAR, SQL_C_WCHAR})
            {
                Statement select(in_connection);
                SQLBindParameter(select, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &key, 0, &lengths[0]);
                if (!Succeeded(SQLExecDirect(select, Text("SELECT d, r FROM dm_num WHERE k = ?"), SQL_NTS), select, name,
                               "SELECT") ||
                    !Succeeded(SQLFetch(select), select, name, "SQLFetch"))
                {
                    continue;
                }
                // None of the tested numbers is zero, so a read that delivers nothing leaves a 0
                // that fails the comparison.
                double readDouble = 0;
                float readSingle = 0;
                std::string texts;
                if (SQL_C_DOUBLE == cType)
                {
                    SQLLEN indicator = 0;
                    SQLGetData(select, 1, SQL_C_DOUBLE, &readDouble, 0, &indicator);
                    SQLGetData(select, 2, SQL_C_FLOAT, &readSingle, 0, &indicator);
                }
                else
                {
                    const std::string doubleText = CellText(select, 1, cType, name);
                    const std::string singleText = CellText(select, 2, cType, name);
                    readDouble = std::strtod(doubleText.c_str(), nullptr);
                    // Parsed straight to float. Going through a double would round twice and could
                    // miss the stored value by one bit.
                    readSingle = std::strtof(singleText.c_str(), nullptr);
                    texts = " from '" + doubleText + "' and '" + singleText + "'";
                }
                const std::string how = (SQL_C_DOUBLE == cType) ? "SQL_C_DOUBLE and SQL_C_FLOAT"
                                                               : (SQL_C_CHAR == cType) ? "SQL_C_CHAR" : "SQL_C_WCHAR";
                // Compares the memory and not the numbers, so the match has to be exact in every
                // bit.
                Check(0 == std::memcmp(&readDouble, &value, sizeof(value)), name,
                      how + ": DOUBLE " + Hex(readDouble) + " for " + Hex(value) + texts);
                Check(0 == std::memcmp(&readSingle, &single, sizeof(single)), name,
                      how + ": REAL " + Hex(readSingle) + " for " + Hex(single) + texts);
            }
            Done(name, failures);
        }
    }

    /// A value the application binds with its own SQL type, in each order applications bind:
    /// the server computes with what the application gave, whatever the driver would guess.
    void BindingOrders(SQLHDBC in_connection)
    {
        // The number has 17 significant digits while the parameter is described with a column size
        // of 15. A driver that shortened the value to the described size would give a different
        // sum.
        const double value = -174263143383.10547;
        char expectedDouble[64];
        // 17 digits are enough to name a double exactly. For the DOUBLE case this text appears
        // only in the failure message; the comparison below is made on the number.
        std::snprintf(expectedDouble, sizeof(expectedDouble), "%.17g", value + 1);
        std::string longText;
        for (int i = 0; i < 300; ++i)
        {
            longText += static_cast<char>('a' + i % 26);
        }
        struct Case
        {
            const char* name;
            const char* sql;
            SQLSMALLINT cType;
            SQLSMALLINT sqlType;
            SQLULEN columnSize;
            SQLSMALLINT digits;
            std::string bytes;
            SQLLEN indicator;
            std::string expected;
        };
        const Case cases[] = {
            {"DOUBLE with 17 digits", "SELECT ? + 1 FROM dm_one", SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, Bytes(value), 0,
             expectedDouble},
            {"DECIMAL with a fraction", "SELECT ? + 1 FROM dm_one", SQL_C_CHAR, SQL_DECIMAL, 10, 3, "-12345.678",
             SQL_NTS, "-12344.678"},
            {"long string", "SELECT CONCAT(?, '!') FROM dm_one", SQL_C_CHAR, SQL_VARCHAR, 300, 0, longText, SQL_NTS,
             longText + "!"},
        };
        enum Order { BIND_PREPARE, PREPARE_BIND, BIND_EXECDIRECT, PREPARE_BIND_PREPARE };
        // Indexed by the enumerators above, so both lists have to keep the same order.
        const char* const orderNames[] = {"bind, prepare", "prepare, bind", "bind, SQLExecDirect",
                                          "prepare, bind, prepare again"};
        for (const Case& c : cases)
        {
            for (const Order order : {BIND_PREPARE, PREPARE_BIND, BIND_EXECDIRECT, PREPARE_BIND_PREPARE})
            {
                const std::string name = std::string("binding ") + c.name + ": " + orderNames[order];
                const int failures = s_failures;
                Statement statement(in_connection);
                std::string buffer = c.bytes;
                buffer.resize(c.bytes.size() + 8, '\0');
                SQLLEN indicator = c.indicator;
                // Captures by reference, because the driver keeps the addresses of buffer and
                // indicator and reads them at execution. Both are declared outside the lambda and
                // must not be moved or resized after the bind.
                const auto bind = [&] {
                    return Succeeded(SQLBindParameter(statement, 1, SQL_PARAM_INPUT, c.cType, c.sqlType, c.columnSize,
                                                      c.digits, &buffer[0], static_cast<SQLLEN>(buffer.size()), &indicator),
                                     statement, name, "SQLBindParameter");
                };
                const auto prepare = [&] {
                    return Succeeded(SQLPrepare(statement, Text(c.sql), SQL_NTS), statement, name, "SQLPrepare");
                };
                bool ok = false;
                SQLRETURN rc = SQL_ERROR;
                switch (order)
                {
                    // The steps are joined by &&, so the first failure leaves ok false and the
                    // execution is skipped; Succeeded has already recorded the reason.
                    case BIND_PREPARE: ok = bind() && prepare(); break;
                    case PREPARE_BIND: ok = prepare() && bind(); break;
                    case BIND_EXECDIRECT: ok = bind(); break;
                    // Here the binding has to survive a second SQLPrepare on the same statement,
                    // since nothing is bound again after it.
                    case PREPARE_BIND_PREPARE: ok = prepare() && bind() && prepare(); break;
                }
                if (ok)
                {
                    // Only this order has no prepared statement and must hand over the text now.
                    // All others run what SQLPrepare left behind.
                    rc = (BIND_EXECDIRECT == order) ? SQLExecDirect(statement, Text(c.sql), SQL_NTS) : SQLExecute(statement);
                    ok = Succeeded(rc, statement, name, "execute");
                }
                if (ok)
                {
                    // Succeeded lets a warning pass, but none of these values may lose anything,
                    // so plain SQL_SUCCESS is demanded on top.
                    Check(SQL_SUCCESS == rc, name, "execute: " + Diagnostic(SQL_HANDLE_STMT, statement));
                    const std::vector<std::string> rows = Rows(statement, name);
                    // A DOUBLE is compared as a number, because the same value can be written in
                    // more than one way, with or without an exponent. The decimal and the string
                    // have to match character by character.
                    const bool same = (1 == rows.size()) &&
                        ((SQL_C_DOUBLE == c.cType) ? (std::strtod(rows[0].c_str(), nullptr) == value + 1) : (c.expected == rows[0]));
                    Check(same, name, "rows " + Joined(rows) + " for " + c.expected);
                }
                Done(name, failures);
            }
        }
    }

    /// The state of every diagnostic record of the statement, joined by " ".
    std::string States(SQLHSTMT in_statement)
    {
        std::string states;
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[512] = {};
        SQLSMALLINT length = 0;
        // Record numbers start at 1, and the loop ends when SQLGetDiagRec has no further record.
        // Without any record the result is empty.
        for (SQLSMALLINT record = 1; SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, in_statement, record, state,
                                                                 &native, message, sizeof(message), &length));
             ++record)
        {
            states += (1 == record ? "" : " ") + std::string(reinterpret_cast<char*>(state));
        }
        return states;
    }

    /// Text with a fraction bound as SQL_INTEGER: the integer part, cut toward zero, with the
    /// warning 01S07.
    void FractionsCutFromText(SQLHDBC in_connection)
    {
        // The negative case tells cutting from rounding down: -1.5 must give -1 and not -2. The
        // last one tells it from rounding to the nearest, since 2147483647.9 would become
        // 2147483648, one more than a 32-bit integer holds.
        const std::pair<const char*, const char*> cases[] = {
            {"1.5", "1"}, {"-1.5", "-1"}, {"1.5e0", "1"}, {"2147483647.9", "2147483647"}};
        for (const auto& c : cases)
        {
            const std::string name = std::string("text ") + c.first + " as INTEGER";
            const int failures = s_failures;
            Statement statement(in_connection);
            char text[32] = {};
            std::strncpy(text, c.first, sizeof(text) - 1);
            SQLLEN indicator = SQL_NTS;
            SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTEGER, 10, 0, text, sizeof(text),
                             &indicator);
            const SQLRETURN rc = SQLExecDirect(statement, Text("SELECT ? FROM dm_one"), SQL_NTS);
            Check(SQL_SUCCESS_WITH_INFO == rc, name, "returned " + std::to_string(rc) + ": " + States(statement));
            // Equality with a single state also means that there is exactly one record. It has to
            // be read before Rows, whose calls on the same statement replace the diagnostics.
            Check("01S07" == States(statement), name, "diagnostics " + States(statement));
            if (SQL_SUCCEEDED(rc))
            {
                const std::vector<std::string> rows = Rows(statement, name);
                Check(std::vector<std::string>{c.second} == rows, name, "rows " + Joined(rows));
            }
            Done(name, failures);
        }
    }

    /// A REAL and a DOUBLE negative zero through a parameter: back with their sign.
    void NegativeZeros(SQLHDBC in_connection)
    {
        for (const SQLSMALLINT sqlType : {SQL_REAL, SQL_DOUBLE})
        {
            const std::string name = std::string("negative zero as ") + ((SQL_REAL == sqlType) ? "REAL" : "DOUBLE");
            const int failures = s_failures;
            Statement statement(in_connection);
            float single = -0.0f;
            double value = -0.0;
            SQLLEN indicator = 0;
            if (SQL_REAL == sqlType)
            {
                SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_FLOAT, SQL_REAL, 7, 0, &single, 0, &indicator);
            }
            else
            {
                SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &value, 0, &indicator);
            }
            if (Succeeded(SQLExecDirect(statement, Text("SELECT ? FROM dm_one"), SQL_NTS), statement, name,
                          "SQLExecDirect") &&
                Succeeded(SQLFetch(statement), statement, name, "SQLFetch"))
            {
                // Starts at 1.0, so a call that writes nothing fails the comparison with zero.
                double read = 1.0;
                Succeeded(SQLGetData(statement, 1, SQL_C_DOUBLE, &read, 0, &indicator), statement, name, "SQLGetData");
                // -0.0 and 0.0 compare as equal, so the sign has to be asked for separately. A
                // value that came back as plain 0 passes the first test and fails the second.
                Check((0.0 == read) && std::signbit(read), name, "read back " + Hex(read));
            }
            Done(name, failures);
        }
    }

    // Sends values that are easy to find in a log and checks nothing about the rows, which are
    // merely read to the end. No ok line is printed. The two values appear again as literals in
    // the expected text, so they must be changed together.
    void Sentinel(SQLHDBC in_connection)
    {
        Statement statement(in_connection);
        char text[] = "SENTINEL_TEXT_93";
        SQLLEN textIndicator = SQL_NTS;
        SQLINTEGER number = 987654;
        SQLLEN numberIndicator = 0;
        SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, text, sizeof(text),
                         &textIndicator);
        SQLBindParameter(statement, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &number, 0, &numberIndicator);
        if (Succeeded(SQLExecDirect(statement, Text("SELECT i FROM dm_t WHERE s = ? OR i = ?"), SQL_NTS), statement,
                      "sentinel", "SQLExecDirect"))
        {
            Rows(statement, "sentinel");
        }
        Sent(WithNames("SELECT {T}.`i` AS C_43  FROM `default`.`dm_t`  {T} WHERE "
                       "(({T}.`s` = 'SENTINEL_TEXT_93') OR ({T}.`i` = 987654))  "));
    }

    /// Fails the case unless in_sql fails with in_state (at prepare or at execution).
    void ExpectState(SQLHDBC in_connection, const char* in_sql, const std::string& in_state, const std::string& in_case)
    {
        Statement statement(in_connection);
        const SQLRETURN rc = SQLExecDirect(statement, Text(in_sql), SQL_NTS);
        const std::string diagnostic = Diagnostic(SQL_HANDLE_STMT, statement);
        // The state must stand at the very start, directly followed by the bar. A success fails
        // the check even if it left a record with that state.
        Check(!SQL_SUCCEEDED(rc) && (0 == diagnostic.find(in_state + "|")), in_case,
              std::string(in_sql) + ": " + diagnostic);
    }

    /// Runs in_sql and checks that its row count is -1, as for every DDL statement.
    void ExpectUnknownCount(SQLHDBC in_connection, const char* in_sql, const std::string& in_case)
    {
        Statement statement(in_connection);
        if (Succeeded(SQLExecDirect(statement, Text(in_sql), SQL_NTS), statement, in_case, in_sql))
        {
            // Starts at 0, so a call that leaves the count alone does not pass for the -1 by which
            // ODBC reports an unknown number of rows.
            SQLLEN count = 0;
            SQLRowCount(statement, &count);
            Check(-1 == count, in_case, std::string(in_sql) + ": row count " + std::to_string(count));
        }
    }

    /// CREATE TABLE and DROP TABLE, which the engine runs itself: the driver writes the text, the
    /// new table is listed, an existing table gives 42S01 (also when another connection makes it
    /// between prepare and execute) and a missing one 42S02.
    void TableDdl(SQLHENV in_environment, SQLHDBC in_connection, const char* in_connectionString)
    {
        const std::string name = "CREATE TABLE and DROP TABLE run by the engine";
        const int failures = s_failures;
        // The steps build on each other: create, list, create again for 42S01, drop, drop again
        // for 42S02. The table must not exist beforehand, and it is gone at the end.
        ExpectUnknownCount(in_connection, "CREATE TABLE dm_ddl (a INT NOT NULL, v VARCHAR(10), c CHAR(3), d DECIMAL(10, 2))",
                           name);
        Sent("CREATE TABLE `default`.`dm_ddl` (`a` INT NOT NULL, `v` VARCHAR(10), `c` CHAR(3), "
             "`d` DECIMAL(10, 2))");
        {
            Statement tables(in_connection);
            if (Succeeded(SQLTables(tables, nullptr, 0, nullptr, 0, Text("dm_ddl"), SQL_NTS, nullptr, 0), tables, name,
                          "SQLTables"))
            {
                const std::vector<std::string> rows = Rows(tables, name);
                // The cells are joined by bars, so the name has to stand in a cell of its own with
                // TABLE in the next one. In the ODBC search pattern the underscore matches any
                // character, and exactly one row is allowed, so a table such as dmxddl in the same
                // database would fail the check.
                Check((1 == rows.size()) && (std::string::npos != rows[0].find("|dm_ddl|TABLE|")), name,
                      "SQLTables " + Joined(rows));
            }
        }
        {
            Statement columns(in_connection);
            if (Succeeded(SQLColumns(columns, nullptr, 0, nullptr, 0, Text("dm_ddl"), SQL_NTS, nullptr, 0), columns, name,
                          "SQLColumns"))
            {
                const std::vector<std::string> rows = Rows(columns, name);
                Check(4 == rows.size(), name, "SQLColumns " + Joined(rows));
            }
        }
        ExpectState(in_connection, "CREATE TABLE dm_ddl (a INT)", "42S01", name);
        ExpectUnknownCount(in_connection, "DROP TABLE dm_ddl", name);
        Sent("DROP TABLE IF EXISTS `default`.`dm_ddl`");
        // The text sent for a drop has IF EXISTS, with which the server accepts a missing table.
        // The 42S02 therefore has to come from the driver's own look at the table.
        ExpectState(in_connection, "DROP TABLE dm_ddl", "42S02", name);

        // Prepared over a missing table that another connection then makes: the execution's own
        // check finds it.
        Statement prepared(in_connection);
        if (Succeeded(SQLPrepare(prepared, Text("CREATE TABLE dm_race (a INT)"), SQL_NTS), prepared, name, "SQLPrepare"))
        {
            SQLHDBC other = SQL_NULL_HDBC;
            SQLAllocHandle(SQL_HANDLE_DBC, in_environment, &other);
            // If this connection fails, nobody creates dm_race. The execution below then succeeds,
            // and its check reports the failure.
            if (SQL_SUCCEEDED(SQLDriverConnect(other, nullptr, Text(in_connectionString), SQL_NTS, nullptr, 0, nullptr,
                                               SQL_DRIVER_NOPROMPT)))
            {
                ExpectUnknownCount(other, "CREATE TABLE dm_race (a INT)", name);
                // Has to come before the handle is freed, because ODBC refuses to free a
                // connection that is still open.
                SQLDisconnect(other);
            }
            SQLFreeHandle(SQL_HANDLE_DBC, other);
            // Runs only after the other connection has created the table, so what was true at
            // SQLPrepare no longer holds.
            const SQLRETURN rc = SQLExecute(prepared);
            const std::string diagnostic = Diagnostic(SQL_HANDLE_STMT, prepared);
            Check(!SQL_SUCCEEDED(rc) && (0 == diagnostic.find("42S01|")), name, "SQLExecute: " + diagnostic);
        }
        Sent("CREATE TABLE `default`.`dm_race` (`a` INT)");
        ExpectUnknownCount(in_connection, "DROP TABLE dm_race", name);
        Done(name, failures);
    }

    // The long-text case under way: one whose call never returns ends the client, naming it.
    const char* volatile s_pendingCase = "";

    // Runs as a signal handler in the middle of whatever call hangs. It therefore uses write and
    // _exit, and not printf, which could wait for a lock the interrupted code holds.
    void OnCaseAlarm(int)
    {
        static const char prefix[] = "FAIL ";
        static const char suffix[] = ": no answer within the time limit\n";
        const char* name = s_pendingCase;
        const bool written = (0 <= write(STDOUT_FILENO, prefix, sizeof(prefix) - 1)) &&
                             (0 <= write(STDOUT_FILENO, name, std::strlen(name))) &&
                             (0 <= write(STDOUT_FILENO, suffix, sizeof(suffix) - 1));
        // Ends the process without running destructors or exit handlers, which might enter the
        // hanging driver again. The code is 1, as for any failed run, or 2 when even the message
        // could not be written.
        _exit(written ? 1 : 2);
    }

    /// Where in_actual first parts from in_expected, and whether it holds a NUL code unit.
    std::string Difference(const std::string& in_expected, const std::string& in_actual,
                           size_t in_unit)
    {
        // The search ends at the shorter length. If one text is the beginning of the other, the
        // reported byte is that length: abcd against abXd gives byte 2, abcd against ab also gives
        // 2, and the sizes in the message tell them apart.
        const size_t common = std::min(in_expected.size(), in_actual.size());
        size_t at = 0;
        while ((at < common) && (in_expected[at] == in_actual[at]))
        {
            ++at;
        }
        bool hasNul = false;
        // Steps by whole units, because in UTF-16 every ASCII character contains a zero byte. Only
        // a unit that is zero throughout counts as a NUL.
        for (size_t i = 0; i + in_unit <= in_actual.size(); i += in_unit)
        {
            hasNul = hasNul || (std::string(in_unit, '\0') == in_actual.substr(i, in_unit));
        }
        return std::to_string(in_actual.size()) + " bytes for " +
               std::to_string(in_expected.size()) + ", apart from byte " + std::to_string(at) +
               (hasNul ? ", a NUL inside" : "");
    }

    /// Executes the SELECT of row in_id of dm_astral; false (with a failure) when it fails.
    bool SelectLong(SQLHSTMT in_statement, int in_id, const std::string& in_case)
    {
        const std::string sql = "SELECT v FROM dm_astral WHERE id = " + std::to_string(in_id);
        return Succeeded(SQLExecDirect(in_statement, Text(sql.c_str()), SQL_NTS), in_statement,
                         in_case, "SQLExecDirect");
    }

    /// Bytes of a buffer of in_size bytes that a cut text fills: all but the terminator, in
    /// whole code units.
    size_t Filled(size_t in_size, size_t in_unit)
    {
        // For 11 bytes and units of 2, 9 bytes remain after the terminator and 8 of them hold
        // whole units; for 10 bytes and units of 1 the result is 9. in_size must exceed one unit:
        // below it the unsigned subtraction wraps, and ReadInPieces divides by the result.
        return (in_size - in_unit) / in_unit * in_unit;
    }

    /// Reads the value of row in_id through SQLGetData in pieces of in_bufferSize bytes (past the
    /// first 80 KiB, beyond the first chunk the driver reads of the value, each buffer twice the
    /// last, as applications grow theirs): every call returns, every piece but the last fills its
    /// buffer less the terminator with 01004 and the length left (or SQL_NO_TOTAL), and the pieces
    /// join to in_expected.
    void ReadInPieces(SQLHDBC in_connection, int in_id, SQLSMALLINT in_cType, size_t in_unit,
                      size_t in_bufferSize, const std::string& in_expected,
                      const std::string& in_case)
    {
        Statement statement(in_connection);
        if (!SelectLong(statement, in_id, in_case) ||
            !Succeeded(SQLFetch(statement), statement, in_case, "SQLFetch"))
        {
            return;
        }
        // 81920 bytes are read with the buffer size under test, and the limit on calls follows
        // from that. For a value of 200000 bytes in pieces of 1024 with units of 1, 81920 / 1023
        // gives 80, and the extra 64 leave room for the doubling buffers, so 144 calls are
        // allowed.
        const size_t fixedPart = 80 * 1024;
        // Pieces that fill their buffers need no more calls.
        const size_t calls =
            std::min(in_expected.size(), fixedPart) / Filled(in_bufferSize, in_unit) + 64;
        std::vector<char> buffer(in_bufferSize);
        std::string joined;
        for (size_t call = 0;; ++call)
        {
            // A driver that keeps reporting cut pieces would hold the loop forever; the limit
            // turns that into a failure with a message.
            if (call == calls)
            {
                Check(false, in_case, "no end after " + std::to_string(calls) + " calls");
                break;
            }
            // Doubles before each call until the buffer is as large as the value. The old content
            // is no longer needed, as it has already been added to joined.
            if ((joined.size() >= fixedPart) && (buffer.size() < in_expected.size()))
            {
                buffer.resize(2 * buffer.size());
            }
            const size_t fill = Filled(buffer.size(), in_unit);
            // What the driver should still have before this call: with 100 bytes expected and 60
            // joined, 40. The inner min keeps the result at 0, and not below, when more has
            // arrived than expected.
            const SQLLEN left = static_cast<SQLLEN>(in_expected.size()) -
                                static_cast<SQLLEN>(std::min(in_expected.size(), joined.size()));
            SQLLEN indicator = 0;
            const SQLRETURN rc = SQLGetData(statement, 1, in_cType, buffer.data(),
                                            static_cast<SQLLEN>(buffer.size()), &indicator);
            // Plain success means the rest fitted, so this is the end of the value, and the length
            // must be that of the rest alone.
            if (SQL_SUCCESS == rc)
            {
                Check(left == indicator, in_case,
                      "the last piece's length " + std::to_string(indicator) + " for " +
                          std::to_string(left) + " bytes left");
                // The reported length is held between 0 and what the buffer can carry. A negative
                // indicator, as for NULL, adds nothing, and one that is too large cannot read
                // beyond the buffer.
                joined.append(buffer.data(),
                              std::min(static_cast<size_t>(std::max<SQLLEN>(indicator, 0)), fill));
                break;
            }
            if (!Succeeded(rc, statement, in_case, "SQLGetData"))
            {
                break;
            }
            // The warning's state is looked up for the first cut piece; for later ones the return
            // code is taken as enough, and the constant satisfies the test below.
            const std::string diagnostic =
                (0 == call) ? Diagnostic(SQL_HANDLE_STMT, statement) : "01004|";
            if (0 != diagnostic.find("01004|"))
            {
                Check(false, in_case, "a cut piece: " + diagnostic);
                break;
            }
            if ((SQL_NO_TOTAL != indicator) && (left != indicator))
            {
                Check(false, in_case,
                      "piece " + std::to_string(call) + " reports " + std::to_string(indicator) +
                          " bytes for " + std::to_string(left) + " left");
                break;
            }
            // A cut piece fills the buffer, so the number of bytes to take comes from its size.
            // The indicator cannot serve here, since it counts everything that was left before the
            // call.
            joined.append(buffer.data(), fill);
        }
        // Also reached after a break, so a failed read additionally reports how far the text was
        // right.
        if (in_expected != joined)
        {
            Check(false, in_case, "the pieces joined: " + Difference(in_expected, joined, in_unit));
        }
    }

    /// The value of row in_id bound into a buffer of in_bufferSize bytes that is too short for it,
    /// in a rowset of two rows (fetched in bulk) and of one (cell by cell): 01004, the buffer
    /// filled less the terminator, and the whole length in bytes; cell by cell SQL_NO_TOTAL when
    /// the value's in_sourceLength bytes pass what the driver reads ahead to count it (64 KiB
    /// less 4), while in bulk the whole value is at hand.
    void BindTooShort(SQLHDBC in_connection, int in_id, SQLSMALLINT in_cType, size_t in_unit,
                      size_t in_bufferSize, const std::string& in_expected, size_t in_sourceLength,
                      const std::string& in_case)
    {
        const size_t fill = Filled(in_bufferSize, in_unit);
        for (const SQLULEN rows : {2, 1})
        {
            const std::string name = in_case + ((2 == rows) ? ", in bulk" : ", cell by cell");
            Statement statement(in_connection);
            // Column-wise: the first row's buffer, then the second's, then a guard.
            const size_t guard = rows * in_bufferSize;
            // The filler makes every byte the driver touched visible. With two rows of 16 bytes
            // the guard starts at 32 and the vector has 40 bytes; the last eight belong to no
            // bound row, so a change there means that the driver wrote too far.
            std::vector<char> buffer(guard + 8, '\x7F');
            SQLLEN indicators[2] = {0, 0};
            // The query finds one row in either case. With a rowset of two the second buffer stays
            // unused, and the setting just makes the driver fetch in bulk.
            SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows),
                           0);
            SQLBindCol(statement, 1, in_cType, buffer.data(), static_cast<SQLLEN>(in_bufferSize),
                       indicators);
            if (!SelectLong(statement, in_id, name))
            {
                continue;
            }
            const SQLRETURN rc = SQLFetch(statement);
            const std::string diagnostic = Diagnostic(SQL_HANDLE_STMT, statement);
            Check((SQL_SUCCESS_WITH_INFO == rc) && (0 == diagnostic.find("01004|")), name,
                  "SQLFetch " + std::to_string(rc) + ": " + diagnostic);
            // 65536 less 4 is 65532. A value of 70000 source bytes is expected to report its full
            // length in bulk and SQL_NO_TOTAL cell by cell. The source length is that of the UTF-8
            // text, even when the value is read as SQL_C_WCHAR.
            const bool isCounted = (2 == rows) || (in_sourceLength <= 65532);
            const SQLLEN length =
                isCounted ? static_cast<SQLLEN>(in_expected.size()) : SQL_NO_TOTAL;
            Check(length == indicators[0], name, "length " + std::to_string(indicators[0]));
            const std::string written(buffer.data(), fill);
            // Three separate properties: the text up to the cut, one whole zero unit directly
            // behind it, which is two bytes for SQL_C_WCHAR, and the untouched guard. The message
            // describes only the text, so a failure that reports no difference there points to one
            // of the other two.
            if ((0 != in_expected.compare(0, fill, written)) ||
                (std::string(in_unit, '\0') != std::string(buffer.data() + fill, in_unit)) ||
                (std::string(8, '\x7F') != std::string(buffer.data() + guard, 8)))
            {
                Check(false, name,
                      "the buffer: " + Difference(in_expected.substr(0, fill), written, in_unit));
            }
        }
    }

    /// Stores the long values in dm_astral unless an earlier run did.
    void StoreLongTexts(SQLHDBC in_connection, const std::vector<LongText::Sample>& in_samples)
    {
        Statement count(in_connection);
        if (!Succeeded(SQLExecDirect(count, Text("SELECT COUNT(*) FROM dm_astral"), SQL_NTS), count,
                       "long text", "COUNT"))
        {
            return;
        }
        const std::vector<std::string> rows = Rows(count, "long text");
        if (rows.empty() || (rows[0] != "0"))
        {
            // A table that already has rows is used as it is, but the number must match the
            // samples. A mismatch, from an interrupted run or a changed list, is reported and
            // nothing is added.
            Check(!rows.empty() && (rows[0] == std::to_string(in_samples.size())), "long text",
                  "rows " + Joined(rows));
            return;
        }
        for (size_t i = 0; i < in_samples.size(); ++i)
        {
            Statement insert(in_connection);
            // The id is the position in the list, and LongTexts reads by the same position. When
            // samples are reordered or edited, the table has to be emptied, or old values are
            // compared with new ones.
            SQLINTEGER id = static_cast<SQLINTEGER>(i);
            SQLLEN idIndicator = 0;
            std::string value = LongText::Utf8(in_samples[i].text);
            // The length is given in bytes and not as SQL_NTS, so the driver does not depend on a
            // terminator to find the end of the value.
            SQLLEN valueIndicator = static_cast<SQLLEN>(value.size());
            SQLBindParameter(insert, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &id, 0,
                             &idIndicator);
            SQLBindParameter(insert, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, value.size(), 0,
                             &value[0], valueIndicator, &valueIndicator);
            Succeeded(SQLExecDirect(insert, Text("INSERT INTO dm_astral VALUES (?, ?)"), SQL_NTS),
                      insert, std::string("long text ") + in_samples[i].name, "INSERT");
        }
    }

    /// The long values read in pieces and bound into short buffers, as SQL_C_WCHAR and SQL_C_CHAR.
    void LongTexts(SQLHDBC in_connection)
    {
        const std::vector<LongText::Sample>& samples = LongText::Samples();
        StoreLongTexts(in_connection, samples);
        // Installed before the first alarm is set, because the default action of SIGALRM ends the
        // process without naming the case.
        std::signal(SIGALRM, OnCaseAlarm);
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const int id = static_cast<int>(i);
            const std::string utf8 = LongText::Utf8(samples[i].text);
            const std::string utf16 = LongText::Utf16(samples[i].text);
            for (const SQLSMALLINT cType : {SQL_C_WCHAR, SQL_C_CHAR})
            {
                const bool isWide = (SQL_C_WCHAR == cType);
                // Refers to one of the two strings above, which live as long as the loop round, so
                // the long text is not copied for each type.
                const std::string& expected = isWide ? utf16 : utf8;
                const size_t unit = isWide ? 2 : 1;
                const int failures = s_failures;
                const std::string name = std::string("long text ") + samples[i].name +
                                         (isWide ? " as SQL_C_WCHAR" : " as SQL_C_CHAR");
                for (const size_t size : LongText::BufferSizes())
                {
                    const std::string pieces = name + ", pieces of " + std::to_string(size);
                    const std::string bound = name + ", bound to " + std::to_string(size);
                    // The handler prints through this pointer, so the string has to outlive the
                    // alarm. Both names are declared in the loop body, and the alarm is cancelled
                    // on the body's last line, before they are destroyed.
                    s_pendingCase = pieces.c_str();
                    // Seconds on an idle machine; the bound is for a hang, not for a loaded one.
                    alarm(180);
                    ReadInPieces(in_connection, id, cType, unit, size, expected, pieces);
                    // True when the value and its terminator do not fit. With 10 bytes in units of
                    // 1, sizes up to 10 are too short and 11 is enough. BindTooShort expects a
                    // cut, so a buffer that fits must not get there.
                    if (size < expected.size() + unit)
                    {
                        // Just the name changes: the alarm goes on running, so the time limit
                        // covers the reading in pieces and both bound fetches together.
                        s_pendingCase = bound.c_str();
                        BindTooShort(in_connection, id, cType, unit, size, expected, utf8.size(),
                                     bound);
                    }
                    alarm(0);
                }
                Done(name, failures);
            }
        }
    }
}

// Returns 0 when no check failed, 1 after a failure or when the connection cannot be made, and 2
// for a wrong number of arguments. Each run opens one connection, runs one group of cases on it
// and closes it.
int main(int argc, char** argv)
{
    // argc counts the program's name too, so prepare with its statement makes 5, array 6 and bulk
    // 7. The other modes have 4.
    const bool isPrepare = (5 == argc) && (0 == std::strcmp("prepare", argv[3]));
    const bool isArray = (6 == argc) && (0 == std::strcmp("array", argv[3]));
    const bool isBulk = (7 == argc) && (0 == std::strcmp("bulk", argv[3]));
    if ((4 != argc) && !isPrepare && !isArray && !isBulk)
    {
        std::fprintf(stderr, "usage: DefaultModeClient <connection string> <expectations file> "
                             "all|numbers|long_text|sentinel|prepare [<statement>] | "
                             "array <table> <rows> | bulk <table> <rows> <length>\n");
        return 2;
    }
    // Each line as it is written, so that a crash keeps the lines before it.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Opened for appending, so several runs can collect their expectations in one file. Starting
    // with an empty file is up to the caller.
    s_expectations.open(argv[2], std::ios::app);
    SQLHENV environment = SQL_NULL_HENV;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    // Must come before the connection handle is allocated: ODBC refuses to allocate one in an
    // environment whose version has not been declared.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC connection = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    if (!SQL_SUCCEEDED(SQLDriverConnect(connection, nullptr, Text(argv[1]), SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT)))
    {
        std::printf("FAIL connect: %s\n", Diagnostic(SQL_HANDLE_DBC, connection).c_str());
        return 1;
    }
    if (isPrepare)
    {
        Statement statement(connection);
        SQLSMALLINT columns = 0;
        // The column count is asked for only after a successful prepare, and nothing is executed,
        // so the server calls seen during this run belong to the connection and these two
        // functions.
        if (Succeeded(SQLPrepare(statement, Text(argv[4]), SQL_NTS), statement, "prepare", "SQLPrepare") &&
            Succeeded(SQLNumResultCols(statement, &columns), statement, "prepare", "SQLNumResultCols"))
        {
            std::printf("%d columns\n", columns);
        }
    }
    else if (isArray)
    {
        // Reports its outcome only as a printed line, so after a successful connection this mode
        // exits with 0 whatever the array did.
        ArrayOutcome(connection, argv[4], argv[5]);
    }
    else if (isBulk)
    {
        BulkArray(connection, argv[4], std::strtoul(argv[5], nullptr, 10), std::strtoul(argv[6], nullptr, 10));
    }
    else if (0 == std::strcmp("sentinel", argv[3]))
    {
        Sentinel(connection);
    }
    else if (0 == std::strcmp("numbers", argv[3]))
    {
        NumberRoundTrips(connection);
        BindingOrders(connection);
        FractionsCutFromText(connection);
        NegativeZeros(connection);
    }
    else if (0 == std::strcmp("long_text", argv[3]))
    {
        LongTexts(connection);
    }
    else
    {
        // The order matters for the first five: ParameterArrays fills the empty dm_rows and reads
        // all of it, ThreeResults reads three of its rows, and DataAtExecution and InsertSelect
        // add rows that would disturb that first reading. Any other word on a command line of this
        // length lands here too, not just all.
        ParameterTypes(connection);
        ParameterArrays(connection);
        ThreeResults(connection);
        DataAtExecution(connection);
        InsertSelect(connection);
        DescribeParameters(connection);
        ColumnsFromTheTree(connection);
        Statements(connection);
        Refusals(connection);
        TableDdl(environment, connection, argv[1]);
    }
    // Disconnect, then free the connection, then the environment: ODBC refuses each step while the
    // one before is still missing. All statements are gone by now, as each lived inside its case
    // or its branch above.
    SQLDisconnect(connection);
    SQLFreeHandle(SQL_HANDLE_DBC, connection);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    std::printf("%d failures\n", s_failures);
    return (0 == s_failures) ? 0 : 1;
}
