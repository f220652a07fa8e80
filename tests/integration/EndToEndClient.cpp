// A small ODBC application for the end-to-end tests: it loads a driver manager library (unixODBC's
// libodbc.so.2, SQLWCHAR of 2 bytes, or iODBC's libiodbc.so.2, SQLWCHAR of 4 bytes), connects with
// a connection string and prints every row of a query, one line per row, cells joined by "|"
// ("NULL" for NULL, binary values in hexadecimal).
// Usage: EndToEndClient <manager library> <SQLWCHAR bytes> <connection string> getdata|bound <query>
//   getdata: SQLGetData cell by cell in small pieces, character columns as SQL_C_WCHAR;
//   bound:   every column bound (SQL_C_CHAR or SQL_C_BINARY), row arrays of 7 rows.
// Both print the same text for the same rows. A failure prints "<SQLSTATE>|<message>" and exits 1.
// A query "@<function> <argument>|<argument>|..." calls that catalog function through its wide
// form instead and prints its rows: SQLTables, SQLColumns, SQLPrimaryKeys and SQLForeignKeys
// take text arguments ("NULL" for a null pointer), SQLGetTypeInfo the type's number.
// Usage: EndToEndClient <manager library> <SQLWCHAR bytes> <connection string> cancel <query>
//        [<long query> [<rows query>]]
//   SQLCancel with nothing running after <query> (two rows at least) was executed and one row
//   fetched, then each next call an application makes, one case a line: "<case>: <call> <code>
//   [<SQLSTATE>], ..."; then SQLCancel in a need-data sequence and while <long query> (or <query>)
//   runs, from another thread; with <rows query>, whose fetches are slow, SQLCancel from another
//   thread while its rows are fetched, then each next call as above.

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // The wide functions take SQLWCHAR pointers of the manager's width: passed as void*.
    typedef SQLRETURN (*AllocHandleFn)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
    // Handle type codes are passed as SQLSMALLINT, so this one pair of entry points serves the
    // environment, connection and statement handles; main and the cancel cases differ just in the
    // code they pass.
    typedef SQLRETURN (*FreeHandleFn)(SQLSMALLINT, SQLHANDLE);
    typedef SQLRETURN (*SetEnvAttrFn)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    typedef SQLRETURN (*DriverConnectWFn)(SQLHDBC, SQLHWND, void*, SQLSMALLINT, void*, SQLSMALLINT, SQLSMALLINT*,
                                          SQLUSMALLINT);
    typedef SQLRETURN (*ExecDirectWFn)(SQLHSTMT, void*, SQLINTEGER);
    // The two void* buffers are the SQLSTATE and the message. The length given for the message and
    // the length returned for it count characters, not bytes, so callers multiply by the manager's
    // unit size.
    typedef SQLRETURN (*GetDiagRecWFn)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, void*, SQLINTEGER*, void*, SQLSMALLINT,
                                       SQLSMALLINT*);
    typedef SQLRETURN (*NumResultColsFn)(SQLHSTMT, SQLSMALLINT*);
    // Numeric attributes come back through the last SQLLEN pointer; the text buffer arguments
    // before it may then be null, which is how PrintRows asks for a column's type.
    typedef SQLRETURN (*ColAttributeWFn)(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*,
                                         SQLLEN*);
    typedef SQLRETURN (*FetchFn)(SQLHSTMT);
    typedef SQLRETURN (*GetDataFn)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
    typedef SQLRETURN (*BindColFn)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
    typedef SQLRETURN (*SetStmtAttrFn)(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    typedef SQLRETURN (*DisconnectFn)(SQLHDBC);
    // SQLTables and SQLColumns both take four names, each followed by its length, so they share
    // this type and RunCatalogFunction can choose between them with one call expression.
    typedef SQLRETURN (*TablesWFn)(SQLHSTMT, void*, SQLSMALLINT, void*, SQLSMALLINT, void*, SQLSMALLINT, void*,
                                   SQLSMALLINT);
    typedef SQLRETURN (*PrimaryKeysWFn)(SQLHSTMT, void*, SQLSMALLINT, void*, SQLSMALLINT, void*, SQLSMALLINT);
    typedef SQLRETURN (*ForeignKeysWFn)(SQLHSTMT, void*, SQLSMALLINT, void*, SQLSMALLINT, void*, SQLSMALLINT, void*,
                                        SQLSMALLINT, void*, SQLSMALLINT, void*, SQLSMALLINT);
    typedef SQLRETURN (*GetTypeInfoWFn)(SQLHSTMT, SQLSMALLINT);
    typedef SQLRETURN (*PrepareWFn)(SQLHSTMT, void*, SQLINTEGER);
    // SQLExecute, SQLCancel and SQLCloseCursor all take just the statement handle and share this
    // type. A mix-up between those three when loading would therefore compile without a complaint.
    typedef SQLRETURN (*StatementFn)(SQLHSTMT);
    typedef SQLRETURN (*FreeStmtFn)(SQLHSTMT, SQLUSMALLINT);
    typedef SQLRETURN (*BindParameterFn)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN,
                                         SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
    // The pointer received is the value that was given as the parameter's buffer in
    // SQLBindParameter, by which an application recognises the parameter that wants data.
    typedef SQLRETURN (*ParamDataFn)(SQLHSTMT, SQLPOINTER*);
    typedef SQLRETURN (*PutDataFn)(SQLHSTMT, SQLPOINTER, SQLLEN);

    // Entry points of the manager library chosen at run time. main fills every pointer before the
    // first call and exits if one is missing, so the functions below call through them without a
    // null check. A new member needs both a typedef and a Load line in main.
    struct Manager
    {
        AllocHandleFn allocHandle = nullptr;
        FreeHandleFn freeHandle = nullptr;
        SetEnvAttrFn setEnvAttr = nullptr;
        DriverConnectWFn driverConnectW = nullptr;
        ExecDirectWFn execDirectW = nullptr;
        GetDiagRecWFn getDiagRecW = nullptr;
        NumResultColsFn numResultCols = nullptr;
        ColAttributeWFn colAttributeW = nullptr;
        FetchFn fetch = nullptr;
        GetDataFn getData = nullptr;
        BindColFn bindCol = nullptr;
        SetStmtAttrFn setStmtAttr = nullptr;
        DisconnectFn disconnect = nullptr;
        TablesWFn tablesW = nullptr;
        TablesWFn columnsW = nullptr;
        PrimaryKeysWFn primaryKeysW = nullptr;
        ForeignKeysWFn foreignKeysW = nullptr;
        GetTypeInfoWFn getTypeInfoW = nullptr;
        PrepareWFn prepareW = nullptr;
        StatementFn execute = nullptr;
        StatementFn cancel = nullptr;
        StatementFn closeCursor = nullptr;
        FreeStmtFn freeStmt = nullptr;
        BindParameterFn bindParameter = nullptr;
        ParamDataFn paramData = nullptr;
        PutDataFn putData = nullptr;
        // Bytes in one SQLWCHAR of the loaded library, 2 or 4. The program's own headers fix one
        // width at compile time, so no code here may use sizeof(SQLWCHAR): every wide buffer is
        // raw bytes, measured with this number.
        size_t m_unit = 2;
    };

    // The pointer type is deduced from the Manager member passed in, so the name and the member
    // must belong together: dlsym gives an untyped address and nothing checks the signature. A
    // missing symbol leaves the member null and returns false.
    template <class F>
    bool Load(void* in_library, const char* in_name, F& out_function)
    {
        out_function = reinterpret_cast<F>(::dlsym(in_library, in_name));
        return nullptr != out_function;
    }

    /// UTF-8 text as zero-terminated SQLWCHAR units of the manager's width (UTF-16 or UTF-32).
    std::vector<unsigned char> ToWide(const Manager& in_manager, const std::string& in_text)
    {
        std::vector<unsigned char> out;
        // Writes one unit with its lowest byte first, the order of a little-endian machine. With
        // 2-byte units 0xE9 becomes E9 00, with 4-byte units E9 00 00 00.
        const auto put = [&](uint32_t in_unit) {
            for (size_t b = 0; b < in_manager.m_unit; ++b)
            {
                out.push_back(static_cast<unsigned char>(in_unit >> (8 * b)));
            }
        };
        for (size_t i = 0; i < in_text.size();)
        {
            const unsigned char c = static_cast<unsigned char>(in_text[i]);
            // The lead byte gives the length of the sequence: below 0x80 one byte, below 0xE0 two,
            // below 0xF0 three, otherwise four. The input is taken to be well-formed UTF-8; a
            // stray continuation byte is not recognised as such.
            const size_t length = (c < 0x80) ? 1 : (c < 0xE0) ? 2 : (c < 0xF0) ? 3 : 4;
            // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F
            // for three, 0x07 for four. For C3 A9 this gives 0x03, and the loop below makes it
            // (0x03 << 6) | 0x29 = 0xE9.
            uint32_t point = (1 == length) ? c : (c & (0x7F >> length));
            // The second condition stops at the end of the text when its last sequence is cut
            // short, so no byte past the string is read.
            for (size_t k = 1; (k < length) && (i + k < in_text.size()); ++k)
            {
                point = (point << 6) | (static_cast<unsigned char>(in_text[i + k]) & 0x3F);
            }
            i += length;
            // Points above 0xFFFF need two units in UTF-16. U+1F600 less 0x10000 is 0xF600, whose
            // upper ten bits 0x3D give D83D and whose lower ten bits 0x200 give DE00. With 4-byte
            // units the point goes out as it is.
            if ((2 == in_manager.m_unit) && (point > 0xFFFF))
            {
                put(0xD800 + ((point - 0x10000) >> 10));
                put(0xDC00 + ((point - 0x10000) & 0x3FF));
            }
            else
            {
                put(point);
            }
        }
        // The terminator is a whole unit, not one byte. Callers pass SQL_NTS as the length, so the
        // receiver finds the end of the text by this unit; even an empty text yields a valid
        // buffer of one unit.
        put(0);
        return out;
    }

    /// SQLWCHAR units (in_bytes long) as UTF-8.
    std::string FromWide(const Manager& in_manager, const unsigned char* in_data, size_t in_bytes)
    {
        std::string out;
        // The size is in bytes, and a rest smaller than one unit is ignored. No terminator is
        // looked for, so a zero unit inside the range would come out as a zero byte; callers pass
        // the exact length.
        for (size_t i = 0; i + in_manager.m_unit <= in_bytes; i += in_manager.m_unit)
        {
            uint32_t point = 0;
            for (size_t b = 0; b < in_manager.m_unit; ++b)
            {
                point |= static_cast<uint32_t>(in_data[i + b]) << (8 * b);
            }
            // A high surrogate is joined with the unit after it, provided that unit lies within
            // the range. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
            // step of 2, with the loop's own 2, moves past both units.
            if ((2 == in_manager.m_unit) && (point >= 0xD800) && (point < 0xDC00) && (i + 4 <= in_bytes))
            {
                const uint32_t low = in_data[i + 2] | (static_cast<uint32_t>(in_data[i + 3]) << 8);
                point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            if (point < 0x80)
            {
                out += static_cast<char>(point);
            }
            else if (point < 0x800)
            {
                out += static_cast<char>(0xC0 | (point >> 6));
                out += static_cast<char>(0x80 | (point & 0x3F));
            }
            else if (point < 0x10000)
            {
                out += static_cast<char>(0xE0 | (point >> 12));
                out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (point & 0x3F));
            }
            else
            {
                out += static_cast<char>(0xF0 | (point >> 18));
                out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (point & 0x3F));
            }
        }
        return out;
    }

    // Two capital digits per byte, high half first and without separators: the bytes 0F A0 print
    // as "0FA0". An empty value gives an empty text, which keeps it distinct from "NULL" in the
    // output.
    std::string Hex(const unsigned char* in_data, size_t in_length)
    {
        static const char DIGITS[] = "0123456789ABCDEF";
        std::string out;
        for (size_t i = 0; i < in_length; ++i)
        {
            out += DIGITS[in_data[i] >> 4];
            out += DIGITS[in_data[i] & 0x0F];
        }
        return out;
    }

    /// Prints the first diagnostic record of the handle as "<SQLSTATE>|<message>"; returns 1.
    int Fail(const Manager& in_manager, SQLSMALLINT in_type, SQLHANDLE in_handle, const char* in_what)
    {
        // Both buffers are sized for the wider 4-byte unit, so the same code serves either
        // manager: 6 units are the five characters of a SQLSTATE and its terminator, and the 1024
        // passed below is a count of characters.
        unsigned char state[6 * 4] = {0};
        unsigned char message[1024 * 4] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (SQL_SUCCEEDED(in_manager.getDiagRecW(in_type, in_handle, 1, state, &native, message, 1024, &length)))
        {
            std::printf("%s|%s\n", FromWide(in_manager, state, 5 * in_manager.m_unit).c_str(),
                        FromWide(in_manager, message, static_cast<size_t>(length) * in_manager.m_unit).c_str());
        }
        else
        {
            // Reached when the handle holds no record. The text keeps the "<SQLSTATE>|<message>"
            // shape, and in_what names the call, which is its one use.
            std::printf("?????|%s failed without a diagnostic\n", in_what);
        }
        // The constant result lets callers write "return Fail(...)" and have it become the exit
        // code of the program.
        return 1;
    }

    // Takes the concise SQL type that PrintRows reads for a column. These types are fetched as
    // SQL_C_BINARY and printed through Hex in both modes, which keeps the getdata and bound
    // outputs alike.
    bool IsBinary(SQLLEN in_type)
    {
        return (SQL_BINARY == in_type) || (SQL_VARBINARY == in_type) || (SQL_LONGVARBINARY == in_type);
    }

    // Covers narrow and wide SQL types together, so a VARCHAR column also goes through SQL_C_WCHAR
    // in getdata mode and exercises the conversion. Whatever is neither character nor binary, such
    // as numbers and dates, is read as SQL_C_CHAR.
    bool IsCharacter(SQLLEN in_type)
    {
        return (SQL_CHAR == in_type) || (SQL_VARCHAR == in_type) || (SQL_LONGVARCHAR == in_type) ||
               (SQL_WCHAR == in_type) || (SQL_WVARCHAR == in_type) || (SQL_WLONGVARCHAR == in_type);
    }

    // All bytes of the unit have to be zero: in 2-byte units the letter A is 41 00, so testing a
    // single byte would take ordinary text for a terminator.
    bool IsZeroUnit(const unsigned char* in_unit, size_t in_size)
    {
        for (size_t i = 0; i < in_size; ++i)
        {
            if (0 != in_unit[i])
            {
                return false;
            }
        }
        return true;
    }

    /// One cell through SQLGetData in pieces of a small buffer; false on a failure.
    bool GetCell(const Manager& in_manager, SQLHSTMT in_statement, SQLUSMALLINT in_column, SQLLEN in_type,
                 std::string& out_text)
    {
        const SQLSMALLINT cType = IsBinary(in_type) ? SQL_C_BINARY : IsCharacter(in_type) ? SQL_C_WCHAR : SQL_C_CHAR;
        // Text and binary values come in pieces of 3 characters or bytes; numbers and dates cannot
        // be cut (22003), so they get room for the whole text.
        const size_t terminator = (SQL_C_BINARY == cType) ? 0 : (SQL_C_WCHAR == cType) ? in_manager.m_unit : 1;
        // The sizes include the terminator that is written after character data; binary data has
        // none. Wide text gets 8 bytes with 2-byte units and 16 with 4-byte ones, binary 3, the
        // rest 64. None may exceed the 64 bytes of the piece buffer below.
        const size_t room = (SQL_C_WCHAR == cType) ? 3 * in_manager.m_unit + terminator
                            : (SQL_C_BINARY == cType) ? 3
                                                      : 63 + terminator;
        std::vector<unsigned char> whole;
        bool isNull = false;
        // Each call continues where the last one stopped. "abcdefg" with 2-byte units arrives as
        // "abc", "def" and "g", with indicators 14, 8 and 2 where the driver knows the length; the
        // first two calls return SQL_SUCCESS_WITH_INFO and the last SQL_SUCCESS, which ends the
        // loop.
        for (;;)
        {
            // Cleared anew for each piece: the search for a zero unit below would otherwise meet
            // text left over from the piece before.
            unsigned char piece[64] = {0};
            SQLLEN indicator = 0;
            const SQLRETURN rc = in_manager.getData(in_statement, in_column, cType, piece, static_cast<SQLLEN>(room),
                                                    &indicator);
            // Tells that the value was already read to its end by the earlier calls, so what has
            // been collected is complete and this is not an error.
            if (SQL_NO_DATA == rc)
            {
                break;
            }
            if (!SQL_SUCCEEDED(rc))
            {
                return false;
            }
            // Has to be tested before the indicator is used as a length, because SQL_NULL_DATA is
            // negative and would turn into a huge size_t.
            if (SQL_NULL_DATA == indicator)
            {
                isNull = true;
                break;
            }
            // The indicator gives the bytes that were left before this call, not those delivered,
            // so it is capped at the payload of the buffer: 14 with a room of 8 and a terminator
            // of 2 means 6 bytes. SQL_NO_TOTAL, an unknown length, counts as a full piece.
            size_t got = ((SQL_NO_TOTAL == indicator) || (static_cast<size_t>(indicator) > room - terminator))
                             ? room - terminator
                             : static_cast<size_t>(indicator);
            if ((0 != terminator) && (got == room - terminator))
            {
                // A cut piece may end early, before a character that would not fit whole.
                size_t units = 0;
                // For character data the terminator's size is also the size of one unit, hence the
                // double use. With 2-byte units, "ab" followed by a surrogate pair fills three
                // units except for the last, since half a pair is not delivered; the scan stops at
                // that zero unit and keeps 4 bytes, not 6.
                while ((units * terminator < got) && !IsZeroUnit(piece + units * terminator, terminator))
                {
                    ++units;
                }
                got = units * terminator;
            }
            whole.insert(whole.end(), piece, piece + got);
            // SQL_SUCCESS means that nothing of the value is left. After SQL_SUCCESS_WITH_INFO the
            // loop asks again.
            if (SQL_SUCCESS == rc)
            {
                break;
            }
        }
        // Conversion waits until all pieces are joined, so FromWide sees whole surrogate pairs
        // even where a pair's units came from different calls.
        out_text = isNull                       ? "NULL"
                   : (SQL_C_BINARY == cType)    ? Hex(whole.data(), whole.size())
                   : (SQL_C_WCHAR == cType)     ? FromWide(in_manager, whole.data(), whole.size())
                                                : std::string(whole.begin(), whole.end());
        return true;
    }

    /// Runs "@<function> <arguments>" on the statement; false when the call fails or is unknown.
    bool RunCatalogFunction(const Manager& in_manager, SQLHSTMT in_statement, const std::string& in_call)
    {
        const size_t space = in_call.find(' ');
        // Position 0 is the "@". Without a space the count is so large that substr takes the whole
        // rest, and as no argument is then collected, each text argument is passed as a null
        // pointer.
        const std::string function = in_call.substr(1, space - 1);
        // Owns the wide texts that the pointers refer to, so it must live until the catalog call
        // returns. When this outer vector grows, the inner vectors are moved and keep their
        // storage, so pointers collected earlier stay valid.
        std::vector<std::vector<unsigned char>> texts;
        std::vector<void*> pointers;
        if (std::string::npos != space)
        {
            std::string rest = in_call.substr(space + 1);
            for (size_t start = 0;;)
            {
                // After the last bar the search gives npos, and npos - start is still large enough
                // to take everything to the end. "NULL|dbo|t" gives a null pointer, "dbo" and "t";
                // an empty part, as in "a||b", gives an empty text and not a null pointer.
                const size_t bar = rest.find('|', start);
                texts.push_back(ToWide(in_manager, rest.substr(start, bar - start)));
                pointers.push_back(("NULL" == rest.substr(start, bar - start)) ? nullptr : texts.back().data());
                if (std::string::npos == bar)
                {
                    break;
                }
                start = bar + 1;
            }
        }
        // Arguments left off at the end count as null pointers: with three given to SQLColumns,
        // arg(3) is null and the column name does not restrict the result.
        const auto arg = [&](size_t in_index) { return (in_index < pointers.size()) ? pointers[in_index] : nullptr; };
        const SQLSMALLINT nts = SQL_NTS;
        SQLRETURN rc = SQL_ERROR;
        if (("SQLTables" == function) || ("SQLColumns" == function))
        {
            const TablesWFn call = ("SQLTables" == function) ? in_manager.tablesW : in_manager.columnsW;
            rc = call(in_statement, arg(0), nts, arg(1), nts, arg(2), nts, arg(3), nts);
        }
        else if ("SQLPrimaryKeys" == function)
        {
            rc = in_manager.primaryKeysW(in_statement, arg(0), nts, arg(1), nts, arg(2), nts);
        }
        else if ("SQLForeignKeys" == function)
        {
            rc = in_manager.foreignKeysW(in_statement, arg(0), nts, arg(1), nts, arg(2), nts, arg(3), nts, arg(4), nts,
                                         arg(5), nts);
        }
        else if ("SQLGetTypeInfo" == function)
        {
            rc = in_manager.getTypeInfoW(in_statement,
                                         static_cast<SQLSMALLINT>(std::atoi(in_call.substr(space + 1).c_str())));
        }
        else
        {
            std::printf("?????|unknown catalog function %s\n", function.c_str());
            return false;
        }
        // The diagnostic is printed here, so main just turns false into exit code 1 and prints
        // nothing more.
        if (!SQL_SUCCEEDED(rc))
        {
            Fail(in_manager, SQL_HANDLE_STMT, in_statement, function.c_str());
            return false;
        }
        return true;
    }

    // Expects a statement that was executed or had a catalog function called, with its cursor
    // before the first row. Returns 0 when the rows are used up and 1 after a failure whose
    // diagnostic is printed; rows printed before the failure stay in the output.
    int PrintRows(const Manager& in_manager, SQLHSTMT in_statement, bool in_isBound)
    {
        SQLSMALLINT columns = 0;
        in_manager.numResultCols(in_statement, &columns);
        // ODBC numbers columns from 1, so the vectors have one element more than there are columns
        // and element 0 stays unused. The types decide the C type of each column in both modes.
        std::vector<SQLLEN> types(static_cast<size_t>(columns) + 1, 0);
        for (SQLUSMALLINT c = 1; c <= columns; ++c)
        {
            in_manager.colAttributeW(in_statement, c, SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &types[c]);
        }

        // Bound: column-wise, several rows per fetch.
        const SQLULEN rowsPerFetch = 7;
        const SQLLEN width = 512;
        std::vector<std::vector<unsigned char>> values(static_cast<size_t>(columns) + 1);
        std::vector<std::vector<SQLLEN>> indicators(static_cast<size_t>(columns) + 1);
        // In getdata mode nothing writes to this variable, so the row loop below runs once per
        // fetch. In bound mode each fetch stores its row count here: 16 rows come as 7, 7 and 2.
        SQLULEN fetched = 1;
        if (in_isBound)
        {
            // An integer attribute travels by value inside the pointer argument, while the
            // attribute set next is a real address. That address, like the bound buffers, is
            // written during later fetches and must stay in place until the last one.
            in_manager.setStmtAttr(in_statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rowsPerFetch),
                                   0);
            in_manager.setStmtAttr(in_statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
            for (SQLUSMALLINT c = 1; c <= columns; ++c)
            {
                // One block per column holds 7 cells of 512 bytes in sequence. The blocks must not
                // be resized once bound, as the driver keeps their addresses and writes to them at
                // each fetch.
                values[c].assign(rowsPerFetch * static_cast<size_t>(width), 0);
                indicators[c].assign(rowsPerFetch, 0);
                if (!SQL_SUCCEEDED(in_manager.bindCol(in_statement, c,
                                                      IsBinary(types[c]) ? SQL_C_BINARY : SQL_C_CHAR,
                                                      values[c].data(), width, indicators[c].data())))
                {
                    return Fail(in_manager, SQL_HANDLE_STMT, in_statement, "SQLBindCol");
                }
            }
        }
        for (;;)
        {
            const SQLRETURN rc = in_manager.fetch(in_statement);
            if (SQL_NO_DATA == rc)
            {
                return 0;
            }
            if (!SQL_SUCCEEDED(rc))
            {
                Fail(in_manager, SQL_HANDLE_STMT, in_statement, "SQLFetch");
                // A failed fetch must fail again, with the same error, at the next one.
                if (!SQL_SUCCEEDED(in_manager.fetch(in_statement)))
                {
                    Fail(in_manager, SQL_HANDLE_STMT, in_statement, "SQLFetch");
                }
                // A second fetch that succeeds does not change this result, but the output then
                // has one error line instead of two, which makes the difference visible to a test.
                return 1;
            }
            for (SQLULEN r = 0; r < fetched; ++r)
            {
                std::string line;
                // Columns are read in ascending order, each once per row, because many drivers
                // allow SQLGetData just in that order. The line is printed after its last cell, so
                // a cell that fails leaves no half row behind.
                for (SQLUSMALLINT c = 1; c <= columns; ++c)
                {
                    std::string text;
                    if (!in_isBound)
                    {
                        if (!GetCell(in_manager, in_statement, c, types[c], text))
                        {
                            return Fail(in_manager, SQL_HANDLE_STMT, in_statement, "SQLGetData");
                        }
                    }
                    else
                    {
                        const SQLLEN indicator = indicators[c][r];
                        // Column-wise binding places row r at r times the cell width: row 2 starts
                        // at byte 1024. The indicator gives the length in bytes, so zero bytes
                        // inside a value do not end it.
                        const unsigned char* cell = values[c].data() + r * static_cast<size_t>(width);
                        text = (SQL_NULL_DATA == indicator) ? std::string("NULL")
                               : IsBinary(types[c])         ? Hex(cell, static_cast<size_t>(indicator))
                                                            : std::string(reinterpret_cast<const char*>(cell),
                                                                          static_cast<size_t>(indicator));
                    }
                    line += (1 == c ? "" : "|") + text;
                }
                std::printf("%s\n", line.c_str());
            }
        }
    }

    /// "<call> <code>", with the first record's SQLSTATE when the call failed or warned.
    std::string Outcome(const Manager& in_manager, SQLHSTMT in_statement, const char* in_call, SQLRETURN in_code)
    {
        std::string text = std::string(in_call) + " ";
        switch (in_code)
        {
            case SQL_SUCCESS: text += "SUCCESS"; break;
            case SQL_SUCCESS_WITH_INFO: text += "SUCCESS_WITH_INFO"; break;
            case SQL_NO_DATA: text += "NO_DATA"; break;
            case SQL_NEED_DATA: text += "NEED_DATA"; break;
            case SQL_ERROR: text += "ERROR"; break;
            // Any other return code appears as its number, for example -2 for SQL_INVALID_HANDLE.
            default: text += std::to_string(in_code); break;
        }
        // Just these two codes are expected to leave a record. "-----" stands in the place of the
        // SQLSTATE when there is none, so the shape of the line stays the same.
        if ((SQL_ERROR == in_code) || (SQL_SUCCESS_WITH_INFO == in_code))
        {
            unsigned char state[6 * 4] = {0};
            unsigned char message[1024 * 4] = {0};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            const bool found = SQL_SUCCEEDED(
                in_manager.getDiagRecW(SQL_HANDLE_STMT, in_statement, 1, state, &native, message, 1024, &length));
            text += " " + (found ? FromWide(in_manager, state, 5 * in_manager.m_unit) : std::string("-----"));
        }
        return text;
    }

    // Names the calls that can follow a cancel, so that the tables in RunCancelCases can list them
    // as data and RunStep can carry them out.
    enum class CancelStep
    {
        FETCH,
        CLOSE_CURSOR,
        EXECUTE,
        EXEC_DIRECT,
        FREE_STMT_CLOSE
    };

    // Returns the raw code and sets out_call to the name to print; the caller hands both to
    // Outcome. The query is wide text from ToWide, used by EXEC_DIRECT alone, and is not const
    // because the wide functions take a plain void*.
    SQLRETURN RunStep(const Manager& in_manager, SQLHSTMT in_statement, CancelStep in_step,
                      std::vector<unsigned char>& io_query, const char*& out_call)
    {
        switch (in_step)
        {
            case CancelStep::FETCH: out_call = "SQLFetch"; return in_manager.fetch(in_statement);
            case CancelStep::CLOSE_CURSOR: out_call = "SQLCloseCursor"; return in_manager.closeCursor(in_statement);
            case CancelStep::EXECUTE: out_call = "SQLExecute"; return in_manager.execute(in_statement);
            case CancelStep::EXEC_DIRECT:
                out_call = "SQLExecDirectW";
                return in_manager.execDirectW(in_statement, io_query.data(), SQL_NTS);
            case CancelStep::FREE_STMT_CLOSE:
                out_call = "SQLFreeStmt(SQL_CLOSE)";
                return in_manager.freeStmt(in_statement, SQL_CLOSE);
        }
        return SQL_ERROR;
    }

    /// A need-data sequence left by SQLCancel, then run again to its end: one line.
    std::string CancelNeedData(const Manager& in_manager, SQLHSTMT in_statement)
    {
        std::vector<unsigned char> marker = ToWide(in_manager, "SELECT ?");
        if (!SQL_SUCCEEDED(in_manager.prepareW(in_statement, marker.data(), SQL_NTS)))
        {
            return Outcome(in_manager, in_statement, "SQLPrepareW", SQL_ERROR);
        }
        // SQL_DATA_AT_EXEC makes SQLExecute stop with SQL_NEED_DATA. The driver reads this
        // variable through its address at execution, not when it is bound, so it must stay alive
        // and unchanged over both executions below.
        SQLLEN atExecution = SQL_DATA_AT_EXEC;
        // The value pointer is no address here but a token that SQLParamData hands back; the data
        // itself arrives through SQLPutData.
        in_manager.bindParameter(in_statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0,
                                 reinterpret_cast<SQLPOINTER>(1), 0, &atExecution);
        std::string line;
        const auto step = [&](const char* in_call, SQLRETURN in_code) {
            line += (line.empty() ? "" : ", ") + Outcome(in_manager, in_statement, in_call, in_code);
        };
        SQLPOINTER token = nullptr;
        char first[] = "ab";
        char second[] = "cd";
        // The first round sends "ab" and is cancelled before the SQLParamData that would complete
        // it. The second runs from SQLExecute to the end with "cd". A last value of "cd" shows
        // that nothing of the first round was kept; "abcd" would show that it was.
        step("SQLExecute", in_manager.execute(in_statement));
        step("SQLParamData", in_manager.paramData(in_statement, &token));
        step("SQLPutData", in_manager.putData(in_statement, first, 2));
        step("SQLCancel", in_manager.cancel(in_statement));
        step("SQLExecute", in_manager.execute(in_statement));
        step("SQLParamData", in_manager.paramData(in_statement, &token));
        step("SQLPutData", in_manager.putData(in_statement, second, 2));
        step("SQLParamData", in_manager.paramData(in_statement, &token));
        step("SQLFetch", in_manager.fetch(in_statement));
        char value[16] = {0};
        SQLLEN indicator = 0;
        // The return code is not looked at: the buffer starts out zeroed, so a failure shows as an
        // empty value at the end of the line.
        in_manager.getData(in_statement, 1, SQL_C_CHAR, value, sizeof(value), &indicator);
        return line + ", value " + value;
    }

    /// SQLCancel from another thread 150 ms into SQLExecute of in_query, which runs longer; then
    /// SQLExecute again, left alone: one line. One cancel only: one that came after the execution
    /// had ended would find the statement idle and clear its records.
    std::string CancelRunning(const Manager& in_manager, SQLHSTMT in_statement, const char* in_query)
    {
        std::vector<unsigned char> query = ToWide(in_manager, in_query);
        if (!SQL_SUCCEEDED(in_manager.prepareW(in_statement, query.data(), SQL_NTS)))
        {
            return Outcome(in_manager, in_statement, "SQLPrepareW", SQL_ERROR);
        }
        // The lambda refers to the arguments by reference, so the thread has to be joined before
        // this function returns. The pause lets the execution in the main thread begin before the
        // cancel reaches it.
        std::thread canceller([&]() {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            in_manager.cancel(in_statement);
        });
        const SQLRETURN cancelled = in_manager.execute(in_statement);
        // Joined before anything else touches the statement: the record is read and the statement
        // executed again only once the cancel has returned, so the cancel cannot hit the second
        // execution.
        canceller.join();
        std::string line = Outcome(in_manager, in_statement, "SQLExecute", cancelled);
        line += ", " + Outcome(in_manager, in_statement, "SQLExecute", in_manager.execute(in_statement));
        return line + ", " + Outcome(in_manager, in_statement, "SQLFetch", in_manager.fetch(in_statement));
    }

    /// SQLCancel from another thread 150 ms after the rows of the executed statement begin to be
    /// fetched, which takes longer; the fetches until one fails, then in_next: one line.
    std::string CancelFetching(const Manager& in_manager, SQLHSTMT in_statement, const std::vector<CancelStep>& in_next,
                               std::vector<unsigned char>& io_query)
    {
        std::thread canceller([&]() {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            in_manager.cancel(in_statement);
        });
        SQLRETURN fetched = SQL_SUCCESS;
        // SQL_NO_DATA ends the loop too. If the rows run out before the cancel, the line begins
        // with "SQLFetch NO_DATA" instead of an error, which tells that in_rowsQuery was too fast
        // for the case.
        while (SQL_SUCCEEDED(fetched))
        {
            fetched = in_manager.fetch(in_statement);
        }
        // The join comes before the steps that follow, so that a late cancel cannot strike one of
        // them.
        canceller.join();
        std::string line = Outcome(in_manager, in_statement, "SQLFetch", fetched);
        for (const CancelStep next : in_next)
        {
            const char* call = "";
            const SQLRETURN code = RunStep(in_manager, in_statement, next, io_query, call);
            line += ", " + Outcome(in_manager, in_statement, call, code);
        }
        return line;
    }

    /// The cancel cases, one line each; 1 when a case could not be set up.
    int RunCancelCases(const Manager& in_manager, SQLHDBC in_connection, const char* in_query, const char* in_longQuery,
                       const char* in_rowsQuery)
    {
        // m_isPrepared chooses SQLPrepareW with SQLExecute over SQLExecDirectW, and m_next lists
        // the calls made after the cancel. Where an execution comes first in the list, no close
        // precedes it, so its outcome shows whether the cursor was still open after the cancel.
        const struct
        {
            const char* m_name;
            bool m_isPrepared;
            std::vector<CancelStep> m_next;
        } cases[] = {
            {"prepared, fetch", true, {CancelStep::FETCH}},
            {"prepared, close cursor", true, {CancelStep::CLOSE_CURSOR, CancelStep::EXECUTE, CancelStep::FETCH}},
            {"prepared, execute", true, {CancelStep::EXECUTE, CancelStep::FETCH, CancelStep::FETCH}},
            {"prepared, free close", true, {CancelStep::FREE_STMT_CLOSE, CancelStep::EXECUTE, CancelStep::FETCH}},
            {"direct, fetch", false, {CancelStep::FETCH}},
            {"direct, close cursor", false, {CancelStep::CLOSE_CURSOR}},
            {"direct, execute again", false, {CancelStep::EXEC_DIRECT, CancelStep::FETCH}},
        };
        std::vector<unsigned char> query = ToWide(in_manager, in_query);
        for (const auto& c : cases)
        {
            // A new statement for each case keeps cursors, prepared texts and records of one case
            // from influencing the next.
            SQLHSTMT statement = SQL_NULL_HSTMT;
            in_manager.allocHandle(SQL_HANDLE_STMT, in_connection, &statement);
            const SQLRETURN executed =
                c.m_isPrepared ? (SQL_SUCCEEDED(in_manager.prepareW(statement, query.data(), SQL_NTS))
                                      ? in_manager.execute(statement)
                                      : SQL_ERROR)
                               : in_manager.execDirectW(statement, query.data(), SQL_NTS);
            // The fetch puts the cursor on the first row with more to come, the state that each
            // case starts from. A query with a single row would make a following SQLFetch report
            // NO_DATA whatever the cancel did.
            if (!SQL_SUCCEEDED(executed) || !SQL_SUCCEEDED(in_manager.fetch(statement)))
            {
                std::printf("%s: ", c.m_name);
                return Fail(in_manager, SQL_HANDLE_STMT, statement, "executing and fetching a row");
            }
            std::string line = Outcome(in_manager, statement, "SQLCancel", in_manager.cancel(statement));
            for (const CancelStep next : c.m_next)
            {
                const char* call = "";
                const SQLRETURN code = RunStep(in_manager, statement, next, query, call);
                line += ", " + Outcome(in_manager, statement, call, code);
            }
            // Failing steps do not change the return value: they are part of the printed line, and
            // comparing that text is left to the caller of the program.
            std::printf("%s: %s\n", c.m_name, line.c_str());
            in_manager.freeHandle(SQL_HANDLE_STMT, statement);
        }
        for (int kind = 0; kind < 2; ++kind)
        {
            SQLHSTMT statement = SQL_NULL_HSTMT;
            in_manager.allocHandle(SQL_HANDLE_STMT, in_connection, &statement);
            const std::string line = (0 == kind) ? CancelNeedData(in_manager, statement)
                                                 : CancelRunning(in_manager, statement, in_longQuery);
            std::printf("%s: %s\n", (0 == kind) ? "need data" : "running", line.c_str());
            in_manager.freeHandle(SQL_HANDLE_STMT, statement);
        }
        // The fetching cases need a query with slow rows, so without one the run ends here with
        // success.
        if (nullptr == in_rowsQuery)
        {
            return 0;
        }
        const struct
        {
            const char* m_name;
            std::vector<CancelStep> m_next;
        } fetchingCases[] = {
            {"fetching, fetch", {CancelStep::FETCH}},
            {"fetching, close cursor", {CancelStep::CLOSE_CURSOR, CancelStep::EXECUTE, CancelStep::FETCH}},
            {"fetching, execute", {CancelStep::EXECUTE, CancelStep::FETCH}},
            {"fetching, free close", {CancelStep::FREE_STMT_CLOSE, CancelStep::EXECUTE, CancelStep::FETCH}},
        };
        std::vector<unsigned char> rowsQuery = ToWide(in_manager, in_rowsQuery);
        for (const auto& c : fetchingCases)
        {
            SQLHSTMT statement = SQL_NULL_HSTMT;
            in_manager.allocHandle(SQL_HANDLE_STMT, in_connection, &statement);
            // Prepared and executed but not fetched: CancelFetching makes the first fetch itself,
            // after starting the thread whose delay is to run out during the fetches.
            if (!SQL_SUCCEEDED(in_manager.prepareW(statement, rowsQuery.data(), SQL_NTS)) ||
                !SQL_SUCCEEDED(in_manager.execute(statement)))
            {
                std::printf("%s: ", c.m_name);
                return Fail(in_manager, SQL_HANDLE_STMT, statement, "executing");
            }
            std::printf("%s: %s\n", c.m_name, CancelFetching(in_manager, statement, c.m_next, rowsQuery).c_str());
            in_manager.freeHandle(SQL_HANDLE_STMT, statement);
        }
        return 0;
    }
}

int main(int argc, char** argv)
{
    // The count is checked before argv[4] is read. A count of 6 is the program name and five
    // arguments, valid in every mode; 7 and 8 add the long query and the rows query and are
    // accepted for cancel alone.
    const bool isCancel = (argc > 4) && (0 == std::strcmp(argv[4], "cancel"));
    if ((6 != argc) && !(isCancel && (7 <= argc) && (8 >= argc)))
    {
        std::fprintf(stderr, "usage: EndToEndClient <manager library> <2|4> <connection string> getdata|bound"
                             " <query>, or ... cancel <query> [<long query> [<rows query>]]\n");
        // Exit code 2 marks a wrong call or a library that cannot be used, with the text on
        // stderr. Code 1 is kept for ODBC failures, whose text goes to stdout with the rows.
        return 2;
    }
    // RTLD_NOW makes unresolved functions fail here and not in the middle of a test. RTLD_GLOBAL
    // offers the manager's symbols to libraries loaded after it, such as the driver that the
    // manager itself opens.
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL);
    if (nullptr == library)
    {
        std::fprintf(stderr, "EndToEndClient: cannot load %s: %s\n", argv[1], ::dlerror());
        return 2;
    }
    Manager manager;
    // Must be set before the first ToWide and must match the library, which cannot be asked for
    // it. Any argument that does not begin with 4 counts as 2.
    manager.m_unit = ('4' == argv[2][0]) ? 4 : 2;
    if (!Load(library, "SQLAllocHandle", manager.allocHandle) || !Load(library, "SQLFreeHandle", manager.freeHandle) ||
        !Load(library, "SQLSetEnvAttr", manager.setEnvAttr) ||
        !Load(library, "SQLDriverConnectW", manager.driverConnectW) ||
        !Load(library, "SQLExecDirectW", manager.execDirectW) || !Load(library, "SQLGetDiagRecW", manager.getDiagRecW) ||
        !Load(library, "SQLNumResultCols", manager.numResultCols) ||
        !Load(library, "SQLColAttributeW", manager.colAttributeW) || !Load(library, "SQLFetch", manager.fetch) ||
        !Load(library, "SQLGetData", manager.getData) || !Load(library, "SQLBindCol", manager.bindCol) ||
        !Load(library, "SQLSetStmtAttr", manager.setStmtAttr) || !Load(library, "SQLDisconnect", manager.disconnect) ||
        !Load(library, "SQLTablesW", manager.tablesW) || !Load(library, "SQLColumnsW", manager.columnsW) ||
        !Load(library, "SQLPrimaryKeysW", manager.primaryKeysW) ||
        !Load(library, "SQLForeignKeysW", manager.foreignKeysW) ||
        !Load(library, "SQLGetTypeInfoW", manager.getTypeInfoW) ||
        !Load(library, "SQLPrepareW", manager.prepareW) || !Load(library, "SQLExecute", manager.execute) ||
        !Load(library, "SQLCancel", manager.cancel) || !Load(library, "SQLCloseCursor", manager.closeCursor) ||
        !Load(library, "SQLFreeStmt", manager.freeStmt) || !Load(library, "SQLBindParameter", manager.bindParameter) ||
        !Load(library, "SQLParamData", manager.paramData) || !Load(library, "SQLPutData", manager.putData))
    {
        std::fprintf(stderr, "EndToEndClient: a function is missing from %s\n", argv[1]);
        return 2;
    }

    SQLHENV environment = SQL_NULL_HENV;
    manager.allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    // The version has to be declared before a connection handle is allocated; a driver manager
    // refuses the allocation otherwise. It also selects the ODBC 3 SQLSTATEs and type codes that
    // the output relies on.
    manager.setEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC connection = SQL_NULL_HDBC;
    manager.allocHandle(SQL_HANDLE_DBC, environment, &connection);
    std::vector<unsigned char> in = ToWide(manager, argv[3]);
    // Receives the completed connection string, which is not used further. The 1024 passed below
    // counts characters, and the buffer has room for as many at 4 bytes each.
    unsigned char out[1024 * 4] = {0};
    SQLSMALLINT outLength = 0;
    if (!SQL_SUCCEEDED(manager.driverConnectW(connection, nullptr, in.data(), SQL_NTS, out, 1024, &outLength,
                                              SQL_DRIVER_NOPROMPT)))
    {
        return Fail(manager, SQL_HANDLE_DBC, connection, "SQLDriverConnectW");
    }
    SQLHSTMT statement = SQL_NULL_HSTMT;
    manager.allocHandle(SQL_HANDLE_STMT, connection, &statement);
    std::vector<unsigned char> query = ToWide(manager, argv[5]);
    int result = 0;
    // Tested first, so in cancel mode a query beginning with "@" is not treated as a catalog call.
    // The cases allocate their own statements, and the one above stays unused. Without a long
    // query the ordinary one takes its place.
    if (isCancel)
    {
        result = RunCancelCases(manager, connection, argv[5], (7 <= argc) ? argv[6] : argv[5],
                                (8 == argc) ? argv[7] : nullptr);
    }
    else if ('@' == argv[5][0])
    {
        // Catalog rows are read with SQLGetData whatever the mode says, so "bound" makes no
        // difference for an "@" query.
        result = RunCatalogFunction(manager, statement, argv[5]) ? PrintRows(manager, statement, false) : 1;
    }
    else if (!SQL_SUCCEEDED(manager.execDirectW(statement, query.data(), SQL_NTS)))
    {
        result = Fail(manager, SQL_HANDLE_STMT, statement, "SQLExecDirectW");
    }
    else
    {
        // Any mode other than "bound" is handled as getdata; a misspelt one is not reported.
        result = PrintRows(manager, statement, 0 == std::strcmp(argv[4], "bound"));
    }
    // Released from the inside out: the statement before its connection is closed, the connection
    // handle after the disconnect, and the environment last, since a handle cannot be freed while
    // those below it are in use.
    manager.freeHandle(SQL_HANDLE_STMT, statement);
    manager.disconnect(connection);
    manager.freeHandle(SQL_HANDLE_DBC, connection);
    manager.freeHandle(SQL_HANDLE_ENV, environment);
    return result;
}
