/*
 * Serves two SQLite table-valued functions whose cells are computed from the row number alone, so
 * no rows are stored and a given N yields the same rows on every run. RegisterRowGenerator gives
 * SQLite one shared module and, per function, a GeneratedTable that Connect puts in the Table,
 * Open passes on to the Cursor and ColumnValue calls through. For a scan, BestIndex finds the
 * constraint that carries N, Filter turns N into a row count, and Eof, ColumnValue and Next then
 * walk the cursor until the row number reaches that count.
 */
#include "testserver/storage/RowGenerator.h"

#include "testserver/dialect/SqlError.h"
#include "testserver/storage/SqliteDatabase.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <utility>

namespace Talvo
{
namespace TestServer
{
namespace
{
    // The hidden column n is the function's argument: SQLite reads generate_rows(5) as a scan with
    // the constraint n = 5. A new result column must go before it, with GENERATED_COLUMN_COUNT
    // raised and a case added in Column.
    const char* const SCHEMA =
        "CREATE TABLE x(id BIGINT, flag BOOLEAN, tiny TINYINT, small SMALLINT, num INT, big BIGINT,"
        " ratio FLOAT, amount DOUBLE, price DECIMAL(12,2), name STRING, code VARCHAR(16), grade CHAR(2),"
        " day DATE, ts TIMESTAMP, payload BINARY, ym INTERVAL_YEAR_MONTH, dt INTERVAL_DAY_TIME,"
        " n HIDDEN)";

    const char* const BENCH_SCHEMA =
        "CREATE TABLE x(c_int INT, c_bigint BIGINT, c_double DOUBLE, c_decimal DECIMAL(18,4), c_string STRING,"
        " c_timestamp TIMESTAMP, n HIDDEN)";

    // One table function: its columns (the hidden row count last) and the value of each cell.
    struct GeneratedTable
    {
        const char* m_schema;
        // Index of the hidden column. It equals the number of result columns because the hidden
        // one comes last: 17 for generate_rows, 6 for bench_rows.
        int m_countColumn;
        void (*m_column)(int64_t in_row, int in_column, sqlite3_context* io_context);
    };

    struct Table
    {
        // Must stay the first member: SQLite holds a pointer to this base, and the callbacks cast
        // it back to Table. Cursor relies on the same layout.
        sqlite3_vtab m_base;
        const GeneratedTable* m_table;
    };

    struct Cursor
    {
        sqlite3_vtab_cursor m_base;
        const GeneratedTable* m_table = nullptr;
        int64_t m_row = 0;
        int64_t m_count = 0;
    };

    // Civil date of a day count from 1970-01-01 (proleptic Gregorian).
    void CivilFromDays(int64_t in_days, int& out_year, int& out_month, int& out_day)
    {
        // Moves day 0 to 0000-03-01. With years starting in March the leap day is the last day of
        // a year, so the month arithmetic needs no leap-year case.
        in_days += 719468;
        // An era is 400 years, or 146097 days. The adjustment for negative values makes the
        // division round down instead of toward zero.
        const int64_t era = (in_days >= 0 ? in_days : in_days - 146096) / 146097;
        const int64_t doe = in_days - era * 146097;
        // For day 10957 the shifted count is 730425, which gives era 4, doe 146037, yoe 399, doy
        // 306 and mp 10. The result is day 1, month 1 and year 399 + 1600 + 1 = 2000.
        const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const int64_t mp = (5 * doy + 2) / 153;
        out_day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        // mp counts months from March, so 0 to 9 are March to December, and 10 and 11 are January
        // and February of the next civil year, which is why the year gains one below.
        out_month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        out_year = static_cast<int>(yoe + era * 400 + (out_month <= 2 ? 1 : 0));
    }

    int FormatDate(int64_t in_row, char* out_text, std::size_t in_size)
    {
        // The modulo keeps dates between 2000-01-01 and 2027-05-18, after which they repeat, so
        // the year has four digits and the text is 10 characters long.
        int year = 0, month = 0, day = 0;
        // 2000-01-01 is day 10957.
        CivilFromDays(10957 + in_row % 10000, year, month, day);
        return std::snprintf(out_text, in_size, "%04d-%02d-%02d", year, month, day);
    }

    void ResultText(sqlite3_context* io_context, const char* in_text, int in_length)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text before the call returns, which is needed
        // because callers pass a buffer on their own stack.
        sqlite3_result_text(io_context, in_text, in_length, SQLITE_TRANSIENT);
    }

    int FormatTimestamp(int64_t i, char* out_text, std::size_t in_size)
    {
        // Steps the time of day by 7919 seconds a row, wrapped at one day. Row 1 becomes
        // 2000-01-02 02:11:59.001.
        const int64_t seconds = (i * 7919) % 86400;
        int length = FormatDate(i, out_text, in_size);
        length += std::snprintf(out_text + length, in_size - length, " %02d:%02d:%02d.%03d",
                                static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                                static_cast<int>(seconds % 60), static_cast<int>(i % 1000));
        return length;
    }

    void Column(int64_t i, int in_column, sqlite3_context* io_context)
    {
        // Shifting by the column number spreads the NULLs over the rows: row 7 has them in columns
        // 3 and 13. Column 0 is exempt, so id can identify a row.
        if (in_column > 0 && 0 == (i + in_column) % 10)
        {
            sqlite3_result_null(io_context);
            return;
        }
        char text[64];
        int length = 0;
        switch (in_column)
        {
            case 0:
                sqlite3_result_int64(io_context, i);
                break;
            case 1:
                sqlite3_result_int(io_context, static_cast<int>(i % 2));
                break;
            case 2:
                // Covers the whole TINYINT range, from -128 at row 0 to 127 at row 255; the next
                // case does the same for SMALLINT.
                sqlite3_result_int(io_context, static_cast<int>(i % 256) - 128);
                break;
            case 3:
                sqlite3_result_int(io_context, static_cast<int>((i * 7) % 65536) - 32768);
                break;
            case 4:
                // Keeps the low 32 bits of the product and reads them as signed, so values jump
                // across the INT range and both signs occur. Row 1 gives -1640531535.
                sqlite3_result_int(io_context, static_cast<int32_t>(static_cast<uint32_t>(i * 2654435761u)));
                break;
            case 5:
                sqlite3_result_int64(io_context, i * 1000003 - 5);
                break;
            case 6:
                // Quarters up to 1023.75 are exact in single precision, so the value survives a
                // FLOAT column without rounding.
                sqlite3_result_double(io_context, static_cast<double>(i % 4096) / 4.0);
                break;
            case 7:
                sqlite3_result_double(io_context, static_cast<double>(i) * 0.5 + 0.25);
                break;
            case 8:
                // The price is i * 37 hundredths, formatted with integers so that no binary
                // rounding gets in: row 3 gives 111, hence 1.11.
                length = std::snprintf(text, sizeof(text), "%lld.%02lld", static_cast<long long>(i * 37 / 100),
                                       static_cast<long long>(i * 37 % 100));
                ResultText(io_context, text, length);
                break;
            case 9:
                length = std::snprintf(text, sizeof(text), "name-%lld", static_cast<long long>(i));
                ResultText(io_context, text, length);
                break;
            case 10:
                length = std::snprintf(text, sizeof(text), "C%05lld", static_cast<long long>(i % 100000));
                ResultText(io_context, text, length);
                break;
            case 11:
                // These two bytes have no terminator, so the length must be passed as 2. Row 7
                // gives C7.
                text[0] = static_cast<char>('A' + i % 5);
                text[1] = static_cast<char>('0' + i % 10);
                ResultText(io_context, text, 2);
                break;
            case 12:
                length = FormatDate(i, text, sizeof(text));
                ResultText(io_context, text, length);
                break;
            case 13:
                length = FormatTimestamp(i, text, sizeof(text));
                ResultText(io_context, text, length);
                break;
            case 14:
            {
                // The low 32 bits of the row number, most significant byte first: row 258 gives 00
                // 00 01 02.
                const uint32_t value = static_cast<uint32_t>(i);
                const unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24),
                                                static_cast<unsigned char>(value >> 16),
                                                static_cast<unsigned char>(value >> 8),
                                                static_cast<unsigned char>(value)};
                sqlite3_result_blob(io_context, bytes, 4, SQLITE_TRANSIENT);
                break;
            }
            case 15:
                // Years and months, with the months kept below 12: row 27 gives 27-3.
                length = std::snprintf(text, sizeof(text), "%lld-%lld", static_cast<long long>(i % 100),
                                       static_cast<long long>(i % 12));
                ResultText(io_context, text, length);
                break;
            case 16:
                length = std::snprintf(text, sizeof(text), "%lld %02lld:%02lld:%02lld.000000000",
                                       static_cast<long long>(i % 1000), static_cast<long long>(i % 24),
                                       static_cast<long long>(i % 60), static_cast<long long>((i * 7) % 60));
                ResultText(io_context, text, length);
                break;
            default:
                sqlite3_result_null(io_context);
                break;
        }
    }

    // bench_rows(N): the fetch benchmark's six columns. INT, BIGINT, DOUBLE and TIMESTAMP are
    // generate_rows' num, big, amount and ts (NULL once in ten rows each); the decimal and the
    // 16-byte string are NULL when (i + c + 1) % 10 == 0.
    void BenchColumn(int64_t i, int in_column, sqlite3_context* io_context)
    {
        // Maps a bench_rows column to the generate_rows column that supplies it, with -1 for the
        // two made here. Shared columns take their NULLs from Column under the mapped number, so
        // c_int is NULL at row 6, where 6 + 4 is 10.
        static const int SHARED[BENCH_COLUMN_COUNT] = {4, 5, 7, -1, -1, 13};
        if (in_column >= 0 && in_column < BENCH_COLUMN_COUNT && SHARED[in_column] > 0)
        {
            Column(i, SHARED[in_column], io_context);
            return;
        }
        char text[64];
        int length = 0;
        if (0 == (i + in_column + 1) % 10)
        {
            sqlite3_result_null(io_context);
        }
        else if (3 == in_column)
        {
            // Ten-thousandths held as an integer: row 1 gives 1.2345.
            length = std::snprintf(text, sizeof(text), "%lld.%04lld", static_cast<long long>(i * 12345 / 10000),
                                   static_cast<long long>(i * 12345 % 10000));
            ResultText(io_context, text, length);
        }
        else if (4 == in_column)
        {
            // Four characters and twelve padded digits make 16 bytes for row numbers of up to
            // twelve digits.
            length = std::snprintf(text, sizeof(text), "row-%012lld", static_cast<long long>(i));
            ResultText(io_context, text, length);
        }
        else
        {
            sqlite3_result_null(io_context);
        }
    }

    const GeneratedTable GENERATED_ROWS = {SCHEMA, GENERATED_COLUMN_COUNT, &Column};
    const GeneratedTable BENCH_ROWS = {BENCH_SCHEMA, BENCH_COLUMN_COUNT, &BenchColumn};

    int Connect(sqlite3* in_db, void* in_aux, int, const char* const*, sqlite3_vtab** out_table, char**)
    {
        const GeneratedTable* generated = static_cast<const GeneratedTable*>(in_aux);
        // The schema has to be declared before Connect returns, as SQLite takes the column names,
        // types and the hidden mark from it.
        const int rc = sqlite3_declare_vtab(in_db, generated->m_schema);
        if (SQLITE_OK != rc)
        {
            return rc;
        }
        Table* table = static_cast<Table*>(sqlite3_malloc(sizeof(Table)));
        if (nullptr == table)
        {
            return SQLITE_NOMEM;
        }
        // sqlite3_malloc does not clear memory, so the base is zeroed before SQLite sees it.
        table->m_base = sqlite3_vtab();
        table->m_table = generated;
        *out_table = &table->m_base;
        return SQLITE_OK;
    }

    int Disconnect(sqlite3_vtab* in_table)
    {
        sqlite3_free(in_table);
        return SQLITE_OK;
    }

    int BestIndex(sqlite3_vtab* in_table, sqlite3_index_info* io_info)
    {
        const int countColumn = reinterpret_cast<const Table*>(in_table)->m_table->m_countColumn;
        io_info->idxNum = 0;
        for (int i = 0; i < io_info->nConstraint; ++i)
        {
            const auto& constraint = io_info->aConstraint[i];
            if (constraint.usable && countColumn == constraint.iColumn && SQLITE_INDEX_CONSTRAINT_EQ == constraint.op)
            {
                // Asks for the constraint's value as Filter's first argument. With omit set,
                // SQLite need not test n against each row again.
                io_info->aConstraintUsage[i].argvIndex = 1;
                io_info->aConstraintUsage[i].omit = 1;
                io_info->idxNum = 1;
            }
        }
        // Without a usable count the scan yields no rows, so the high cost steers the planner to a
        // join order in which N is already known.
        io_info->estimatedCost = io_info->idxNum ? 1000.0 : 1e12;
        return SQLITE_OK;
    }

    int Open(sqlite3_vtab* in_table, sqlite3_vtab_cursor** out_cursor)
    {
        Cursor* cursor = static_cast<Cursor*>(sqlite3_malloc(sizeof(Cursor)));
        if (nullptr == cursor)
        {
            return SQLITE_NOMEM;
        }
        *cursor = Cursor();
        cursor->m_table = reinterpret_cast<const Table*>(in_table)->m_table;
        *out_cursor = &cursor->m_base;
        return SQLITE_OK;
    }

    int Close(sqlite3_vtab_cursor* in_cursor)
    {
        sqlite3_free(in_cursor);
        return SQLITE_OK;
    }

    int Filter(sqlite3_vtab_cursor* io_cursor, int in_idxNum, const char*, int in_argc, sqlite3_value** in_argv)
    {
        Cursor* cursor = reinterpret_cast<Cursor*>(io_cursor);
        // SQLite may run Filter again on an open cursor, for instance on the inner side of a join,
        // so both fields start afresh.
        cursor->m_row = 0;
        cursor->m_count = 0;
        if (1 == in_idxNum && in_argc >= 1)
        {
            // NULL and text that is not a number read as 0, and a negative count is cut to 0, so
            // all of these give an empty table.
            const int64_t count = sqlite3_value_int64(in_argv[0]);
            cursor->m_count = count > 0 ? count : 0;
        }
        return SQLITE_OK;
    }

    int Next(sqlite3_vtab_cursor* io_cursor)
    {
        ++reinterpret_cast<Cursor*>(io_cursor)->m_row;
        return SQLITE_OK;
    }

    int Eof(sqlite3_vtab_cursor* in_cursor)
    {
        const Cursor* cursor = reinterpret_cast<const Cursor*>(in_cursor);
        return cursor->m_row >= cursor->m_count;
    }

    int ColumnValue(sqlite3_vtab_cursor* in_cursor, sqlite3_context* io_context, int in_column)
    {
        const Cursor* cursor = reinterpret_cast<const Cursor*>(in_cursor);
        // The count column is answered here, so the cell functions need to handle result columns
        // only.
        if (cursor->m_table->m_countColumn == in_column)
        {
            sqlite3_result_int64(io_context, cursor->m_count);
        }
        else
        {
            cursor->m_table->m_column(cursor->m_row, in_column, io_context);
        }
        return SQLITE_OK;
    }

    int Rowid(sqlite3_vtab_cursor* in_cursor, sqlite3_int64* out_rowid)
    {
        *out_rowid = reinterpret_cast<const Cursor*>(in_cursor)->m_row;
        return SQLITE_OK;
    }

    sqlite3_module MakeModule()
    {
        // Callbacks left null are features the module does not offer; without xUpdate the tables
        // are read-only.
        sqlite3_module module = {};
        module.iVersion = 0;
        module.xCreate = nullptr; // eponymous only: used as generate_rows(N) or bench_rows(N), never created
        module.xConnect = Connect;
        module.xBestIndex = BestIndex;
        module.xDisconnect = Disconnect;
        module.xDestroy = Disconnect;
        module.xOpen = Open;
        module.xClose = Close;
        module.xFilter = Filter;
        module.xNext = Next;
        module.xEof = Eof;
        module.xColumn = ColumnValue;
        module.xRowid = Rowid;
        return module;
    }

    // SQLite keeps the pointer it is given, so the module and the two GeneratedTable objects need
    // static storage to outlive the connections.
    const sqlite3_module MODULE = MakeModule();
}

    void RegisterRowGenerator(sqlite3* in_db)
    {
        for (const auto& table : {std::make_pair("generate_rows", &GENERATED_ROWS), std::make_pair("bench_rows", &BENCH_ROWS)})
        {
            // The last argument comes back as in_aux in Connect. SQLite wants a plain void
            // pointer, hence the cast; Connect restores the const.
            const int rc = sqlite3_create_module(in_db, table.first, &MODULE,
                                                 const_cast<GeneratedTable*>(table.second));
            if (SQLITE_OK != rc)
            {
                ThrowSqliteError(in_db, rc);
            }
        }
    }
}
}
