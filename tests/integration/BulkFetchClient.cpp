// An ODBC application linked to unixODBC that fetches one query twice, cell by cell and in bulk,
// and compares what the application sees. Column 1 of the query is never bound: a rowset of one
// row then goes cell by cell, a rowset of several rows in bulk.
//   matrix <connection string> <query> [failing]: every binding form (column-wise, row-wise, with a bind
//     offset, separate length and indicator arrays, neither, a length without an indicator) with
//     every type plan (see Plan) at rowsets of 2, 7, 1000 and 333 rows against rowsets of one
//     row (the plan of values that fail only with "failing": those fetches go on after a failed
//     one, and each rowset is compared with the rowset cell by cell would make of the same rows);
//     then bulk, cell by cell and bulk again in one result; SQL_ATTR_MAX_ROWS.
//   cancel <connection string> <query> <milliseconds>: a cancel that long after the execution,
//     while rowsets of 1, 7 and 1000 rows are read: HY008 after the result's first rows.
//   cancel-download <connection string> <query> <milliseconds> <next query>: a cancel that long
//     after the execution, while the first rowset of 1000 rows waits for result files: prints
//     how the fetch ended and how long after the cancel, then the rows of the next query on the
//     same connection and how that fetch ended.
//   disconnect-fetching <connection string> <query>: SQLDisconnect, the statement still open, while
//     the driver's prefetch thread waits for the next block: prints its return code and how long
//     it took; the driver must let the fetch end before its connections go.
//   dump <connection string> <query> <rowset size>: fetches column-wise with the natural types
//     in bulk and
//     prints each row that a successful fetch delivered, then the end ("end", or the failing
//     fetch's return code, SQLSTATE and message, twice: the fetch after it fails the same way).
// Compared per row: the bound bytes (buffers filled with a pattern first), lengths and
// indicators, the row status, the return code (a rowset's from its rows' codes), and the
// diagnostics as a set (the cursor's rows mapped to the result's rows). Prints "N passed, N
// failed" and exits 1 when any comparison failed.

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
    constexpr unsigned char PATTERN = 0xA5;
    constexpr SQLLEN BIND_OFFSET = 24;

    int s_passed = 0;
    int s_failed = 0;

    /// Whether the fetching thread is inside SQLFetch: a cancel test cancels only then, since a
    /// cancel between two calls has no effect (the next call goes on as if none came).
    struct FetchGate
    {
        std::mutex m_lock;
        std::condition_variable m_changed;
        bool m_inFetch = false;
        bool m_done = false;

        void Set(bool in_inFetch)
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_inFetch = in_inFetch;
            m_changed.notify_all();
        }

        /// Runs in_cancel once a fetch is running, holding the gate so that fetch cannot end
        /// first; nothing once the fetching is done.
        template <typename Cancel>
        void WhileFetching(Cancel in_cancel)
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_changed.wait(lock, [this] { return m_inFetch || m_done; });
            if (m_inFetch)
            {
                in_cancel();
            }
        }
    } s_fetchGate;

    void Check(bool in_ok, const std::string& in_what)
    {
        if (in_ok)
        {
            ++s_passed;
            return;
        }
        ++s_failed;
        std::fprintf(stderr, "FAILED: %s\n", in_what.c_str());
    }

    [[noreturn]] void Die(const std::string& in_what, SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        SQLCHAR state[6] = {};
        SQLCHAR message[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRec(in_type, in_handle, 1, state, &native, message, sizeof(message), &length);
        std::fprintf(stderr, "BulkFetchClient: %s: %s|%s\n", in_what.c_str(), state, message);
        std::exit(2);
    }

    void Ok(SQLRETURN in_code, const std::string& in_what, SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        if (!SQL_SUCCEEDED(in_code))
        {
            Die(in_what, in_type, in_handle);
        }
    }

    struct Column
    {
        SQLSMALLINT m_sqlType = 0;
        SQLULEN m_size = 0;
    };

    /// How the bound columns are laid out.
    enum class Binding
    {
        COLUMN_WISE,
        ROW_WISE,
        BIND_OFFSET,
        SEPARATE_INDICATORS,
        NEITHER,
        LENGTH_ONLY
    };
    const char* const BINDING_NAMES[] = {"column-wise", "row-wise", "bind offset", "separate length and indicator",
                                         "neither length nor indicator", "length without indicator"};

    /// Which C type each column is bound as. FAILING binds columns into types that some of
    /// their values do not fit: such a value fails its whole fetch.
    enum class Plan
    {
        NATURAL,
        IN_BULK,
        SHORT_CHAR,
        SHORT_WCHAR,
        DEFAULT,
        OTHER,
        FAILING
    };
    const char* const PLAN_NAMES[] = {"natural", "natural in bulk", "short SQL_C_CHAR", "short SQL_C_WCHAR",
                                      "SQL_C_DEFAULT", "other", "values that fail"};

    bool IsText(SQLSMALLINT in_type)
    {
        switch (in_type)
        {
            case SQL_CHAR:
            case SQL_VARCHAR:
            case SQL_LONGVARCHAR:
            case SQL_WCHAR:
            case SQL_WVARCHAR:
            case SQL_WLONGVARCHAR:
            case SQL_BINARY:
            case SQL_VARBINARY:
            case SQL_LONGVARBINARY:
            case SQL_DECIMAL:
            case SQL_NUMERIC: return true;
            default: return false;
        }
    }

    bool IsInterval(SQLSMALLINT in_type)
    {
        return (SQL_INTERVAL_YEAR <= in_type) && (in_type <= SQL_INTERVAL_MINUTE_TO_SECOND);
    }

    struct Target
    {
        SQLSMALLINT m_cType;
        SQLLEN m_length;
    };

    Target TargetOf(Plan in_plan, const Column& in_column)
    {
        const SQLSMALLINT type = in_column.m_sqlType;
        const Target unbound = {0, 0};
        switch (in_plan)
        {
            case Plan::SHORT_CHAR: return IsText(type) ? Target{SQL_C_CHAR, 8} : unbound;
            case Plan::SHORT_WCHAR: return IsText(type) ? Target{SQL_C_WCHAR, 14} : unbound;
            case Plan::DEFAULT: return IsInterval(type) ? unbound : Target{SQL_C_DEFAULT, 320};
            case Plan::FAILING:
                switch (type)
                {
                    case SQL_SMALLINT: return {SQL_C_STINYINT, 1};
                    case SQL_INTEGER: return {SQL_C_SSHORT, 2};
                    case SQL_BIGINT: return {SQL_C_CHAR, 6};
                    case SQL_REAL:
                    case SQL_FLOAT:
                    case SQL_DOUBLE: return {SQL_C_SLONG, 4};
                    case SQL_DECIMAL:
                    case SQL_NUMERIC: return {SQL_C_STINYINT, 1};
                    case SQL_TYPE_TIMESTAMP: return {SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT)};
                    case SQL_CHAR:
                    case SQL_VARCHAR:
                    case SQL_LONGVARCHAR:
                    case SQL_WCHAR:
                    case SQL_WVARCHAR:
                    case SQL_WLONGVARCHAR: return {SQL_C_SLONG, 4};
                    default: return TargetOf(Plan::NATURAL, in_column);
                }
            case Plan::IN_BULK:
                if (IsInterval(type))
                {
                    return unbound;
                }
                if ((SQL_DECIMAL == type) || (SQL_NUMERIC == type))
                {
                    return {SQL_C_CHAR, 64};
                }
                return TargetOf(Plan::NATURAL, in_column);
            case Plan::OTHER:
                switch (type)
                {
                    case SQL_BIT:
                    case SQL_TINYINT:
                    case SQL_SMALLINT:
                    case SQL_INTEGER:
                    case SQL_BIGINT: return {SQL_C_DOUBLE, 8};
                    case SQL_REAL:
                    case SQL_FLOAT:
                    case SQL_DOUBLE: return {SQL_C_SLONG, 4};
                    case SQL_DECIMAL:
                    case SQL_NUMERIC: return {SQL_C_DOUBLE, 8};
                    case SQL_TYPE_DATE: return {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)};
                    case SQL_TYPE_TIMESTAMP: return {SQL_C_CHAR, 24};
                    case SQL_BINARY:
                    case SQL_VARBINARY:
                    case SQL_LONGVARBINARY: return {SQL_C_CHAR, 7};
                    case SQL_INTERVAL_YEAR_TO_MONTH: return {SQL_C_INTERVAL_MONTH, sizeof(SQL_INTERVAL_STRUCT)};
                    case SQL_INTERVAL_DAY_TO_SECOND: return {SQL_C_CHAR, 12};
                    default: return {SQL_C_WCHAR, 600};
                }
            case Plan::NATURAL:
                switch (type)
                {
                    case SQL_BIT: return {SQL_C_BIT, 1};
                    case SQL_TINYINT: return {SQL_C_STINYINT, 1};
                    case SQL_SMALLINT: return {SQL_C_SSHORT, 2};
                    case SQL_INTEGER: return {SQL_C_SLONG, 4};
                    case SQL_BIGINT: return {SQL_C_SBIGINT, 8};
                    case SQL_REAL: return {SQL_C_FLOAT, 4};
                    case SQL_FLOAT:
                    case SQL_DOUBLE: return {SQL_C_DOUBLE, 8};
                    case SQL_DECIMAL:
                    case SQL_NUMERIC: return {SQL_C_NUMERIC, sizeof(SQL_NUMERIC_STRUCT)};
                    case SQL_TYPE_DATE: return {SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT)};
                    case SQL_TYPE_TIMESTAMP: return {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)};
                    case SQL_BINARY:
                    case SQL_VARBINARY:
                    case SQL_LONGVARBINARY: return {SQL_C_BINARY, 64};
                    case SQL_INTERVAL_YEAR_TO_MONTH: return {SQL_C_INTERVAL_YEAR_TO_MONTH, sizeof(SQL_INTERVAL_STRUCT)};
                    case SQL_INTERVAL_DAY_TO_SECOND: return {SQL_C_INTERVAL_DAY_TO_SECOND, sizeof(SQL_INTERVAL_STRUCT)};
                    default: return {SQL_C_CHAR, 320};
                }
        }
        return {SQL_C_CHAR, 320};
    }

    SQLLEN Align8(SQLLEN in_value) { return (in_value + 7) / 8 * 8; }

    /// The bound arrays of one fetch road for rowsets of up to m_rows rows.
    struct Buffers
    {
        Binding m_binding = Binding::COLUMN_WISE;
        SQLULEN m_rows = 0;
        std::vector<Target> m_targets; // per bound column (query columns 2..n)
        // Column-wise: one array of values, lengths and indicators per column; row-wise: one
        // array of rows, each value then its length then its indicator.
        std::vector<std::vector<unsigned char>> m_values;
        std::vector<std::vector<unsigned char>> m_lengths;
        std::vector<std::vector<unsigned char>> m_indicators;
        std::vector<unsigned char> m_rowArray;
        std::vector<SQLLEN> m_fieldOffsets;
        SQLLEN m_rowSize = 0;
        std::vector<SQLUSMALLINT> m_statuses;
        SQLULEN m_fetched = 0;
        SQLLEN m_bindOffset = 0;

        SQLLEN Offset() const { return (Binding::BIND_OFFSET == m_binding) ? BIND_OFFSET : 0; }
        bool HasLengths() const { return Binding::NEITHER != m_binding; }
        bool HasSeparateIndicators() const { return Binding::SEPARATE_INDICATORS == m_binding; }
        bool HasIndicators() const { return (Binding::NEITHER != m_binding) && (Binding::LENGTH_ONLY != m_binding); }

        void Allocate(Binding in_binding, SQLULEN in_rows, const std::vector<Target>& in_targets)
        {
            m_binding = in_binding;
            m_rows = in_rows;
            m_targets = in_targets;
            m_statuses.assign(in_rows, 0);
            const size_t extra = static_cast<size_t>(Offset());
            if (Binding::ROW_WISE == in_binding)
            {
                m_fieldOffsets.clear();
                SQLLEN size = 0;
                for (const Target& target : in_targets)
                {
                    m_fieldOffsets.push_back(size);
                    size += Align8(target.m_length) + 2 * static_cast<SQLLEN>(sizeof(SQLLEN));
                }
                m_rowSize = size;
                m_rowArray.assign(static_cast<size_t>(size) * in_rows, 0);
                return;
            }
            m_values.assign(in_targets.size(), {});
            m_lengths.assign(in_targets.size(), {});
            m_indicators.assign(in_targets.size(), {});
            for (size_t c = 0; c < in_targets.size(); ++c)
            {
                m_values[c].assign(extra + static_cast<size_t>(in_targets[c].m_length) * in_rows, 0);
                m_lengths[c].assign(extra + sizeof(SQLLEN) * in_rows, 0);
                m_indicators[c].assign(extra + sizeof(SQLLEN) * in_rows, 0);
            }
        }

        void Fill()
        {
            auto fill = [](std::vector<unsigned char>& io_bytes) { std::fill(io_bytes.begin(), io_bytes.end(), PATTERN); };
            fill(m_rowArray);
            for (size_t c = 0; c < m_values.size(); ++c)
            {
                fill(m_values[c]);
                fill(m_lengths[c]);
                fill(m_indicators[c]);
            }
            std::fill(m_statuses.begin(), m_statuses.end(), static_cast<SQLUSMALLINT>(0x7777));
            m_fetched = 0x7777;
        }

        void Bind(SQLHSTMT in_statement)
        {
            SQLULEN bindType = (Binding::ROW_WISE == m_binding) ? static_cast<SQLULEN>(m_rowSize) : SQL_BIND_BY_COLUMN;
            Ok(SQLSetStmtAttr(in_statement, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(bindType), 0), "bind type",
               SQL_HANDLE_STMT, in_statement);
            m_bindOffset = Offset();
            Ok(SQLSetStmtAttr(in_statement, SQL_ATTR_ROW_BIND_OFFSET_PTR, (0 != m_bindOffset) ? &m_bindOffset : nullptr, 0),
               "bind offset", SQL_HANDLE_STMT, in_statement);
            Ok(SQLSetStmtAttr(in_statement, SQL_ATTR_ROW_STATUS_PTR, m_statuses.data(), 0), "status array", SQL_HANDLE_STMT,
               in_statement);
            Ok(SQLSetStmtAttr(in_statement, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0), "rows fetched", SQL_HANDLE_STMT,
               in_statement);
            SQLHDESC ard = nullptr;
            Ok(SQLGetStmtAttr(in_statement, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr), "ARD", SQL_HANDLE_STMT, in_statement);
            for (size_t c = 0; c < m_targets.size(); ++c)
            {
                if (0 == m_targets[c].m_cType)
                {
                    continue;
                }
                const SQLUSMALLINT column = static_cast<SQLUSMALLINT>(c + 2);
                unsigned char* value = nullptr;
                unsigned char* length = nullptr;
                unsigned char* indicator = nullptr;
                if (Binding::ROW_WISE == m_binding)
                {
                    value = m_rowArray.data() + m_fieldOffsets[c];
                    length = value + Align8(m_targets[c].m_length);
                    indicator = length + sizeof(SQLLEN);
                }
                else
                {
                    value = m_values[c].data();
                    length = m_lengths[c].data();
                    indicator = m_indicators[c].data();
                }
                Ok(SQLBindCol(in_statement, column, m_targets[c].m_cType, value, m_targets[c].m_length,
                              HasLengths() ? reinterpret_cast<SQLLEN*>(length) : nullptr),
                   "bind column " + std::to_string(column), SQL_HANDLE_STMT, in_statement);
                if (HasSeparateIndicators() || !HasIndicators())
                {
                    Ok(SQLSetDescField(ard, static_cast<SQLSMALLINT>(column), SQL_DESC_INDICATOR_PTR,
                                       HasIndicators() ? indicator : nullptr, 0),
                       "indicator", SQL_HANDLE_DESC, ard);
                }
            }
        }

        /// What the application sees of row in_row of the last fetch: per bound column, its
        /// value bytes, length and indicator.
        std::vector<std::string> Image(SQLULEN in_row) const
        {
            std::vector<std::string> image;
            const size_t extra = static_cast<size_t>(Offset());
            for (size_t c = 0; c < m_targets.size(); ++c)
            {
                if (0 == m_targets[c].m_cType)
                {
                    continue;
                }
                const size_t width = static_cast<size_t>(m_targets[c].m_length);
                const unsigned char* value;
                const unsigned char* length;
                const unsigned char* indicator;
                if (Binding::ROW_WISE == m_binding)
                {
                    value = m_rowArray.data() + in_row * m_rowSize + m_fieldOffsets[c];
                    length = value + Align8(m_targets[c].m_length);
                    indicator = length + sizeof(SQLLEN);
                }
                else
                {
                    value = m_values[c].data() + extra + in_row * width;
                    length = m_lengths[c].data() + extra + in_row * sizeof(SQLLEN);
                    indicator = m_indicators[c].data() + extra + in_row * sizeof(SQLLEN);
                }
                std::string cell(reinterpret_cast<const char*>(value), width);
                cell.append(reinterpret_cast<const char*>(length), sizeof(SQLLEN));
                cell.append(reinterpret_cast<const char*>(indicator), sizeof(SQLLEN));
                image.push_back("column " + std::to_string(c + 2) + " " + cell);
            }
            return image;
        }
    };

    /// One result row as the application saw it.
    struct RowSeen
    {
        std::vector<std::string> m_image;
        SQLUSMALLINT m_status = 0;
        SQLRETURN m_code = 0;
    };

    /// Everything one road produced for a result.
    struct Seen
    {
        std::vector<RowSeen> m_rows;
        /// The result's row of each record (the cursor's rows mapped), and the record as text.
        std::vector<std::pair<long long, std::string>> m_diagnostics;
        std::string m_end;
    };

    /// The statement's records of the last call; the cursor's row numbers count from the rowset's
    /// first row (in_firstRow), the result's own warning (01000) numbers rows as it reads them.
    void TakeDiagnostics(SQLHSTMT in_statement, SQLULEN in_firstRow, std::vector<std::pair<long long, std::string>>& io_records)
    {
        for (SQLSMALLINT i = 1;; ++i)
        {
            SQLCHAR state[6] = {};
            SQLCHAR message[1024] = {};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            if (SQL_NO_DATA == SQLGetDiagRec(SQL_HANDLE_STMT, in_statement, i, state, &native, message, sizeof(message),
                                             &length))
            {
                return;
            }
            SQLLEN row = 0;
            SQLINTEGER column = 0;
            SQLGetDiagField(SQL_HANDLE_STMT, in_statement, i, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
            SQLGetDiagField(SQL_HANDLE_STMT, in_statement, i, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr);
            const bool isCursorRow = (0 != std::strcmp(reinterpret_cast<char*>(state), "01000")) && (row > 0);
            const long long resultRow = isCursorRow ? static_cast<long long>(in_firstRow + row - 1) : row;
            io_records.emplace_back(isCursorRow ? resultRow : 0,
                                    std::string(reinterpret_cast<char*>(state)) + "|" + std::to_string(native) + "|row " +
                                        std::to_string(resultRow) + "|column " + std::to_string(column) + "|" +
                                        reinterpret_cast<char*>(message));
        }
    }

    struct Connection
    {
        SQLHENV m_env = nullptr;
        SQLHDBC m_dbc = nullptr;

        explicit Connection(const std::string& in_connectionString)
        {
            Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env), "environment", SQL_HANDLE_ENV, nullptr);
            SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            Ok(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc), "connection", SQL_HANDLE_ENV, m_env);
            Ok(SQLDriverConnect(m_dbc, nullptr,
                                reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_connectionString.c_str())), SQL_NTS,
                                nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
               "connect", SQL_HANDLE_DBC, m_dbc);
        }

        ~Connection()
        {
            SQLDisconnect(m_dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        }
    };

    struct Statement
    {
        SQLHSTMT m_statement = nullptr;

        Statement(Connection& in_connection, const std::string& in_query, SQLULEN in_maxRows = 0)
        {
            Ok(SQLAllocHandle(SQL_HANDLE_STMT, in_connection.m_dbc, &m_statement), "statement", SQL_HANDLE_DBC,
               in_connection.m_dbc);
            if (0 != in_maxRows)
            {
                Ok(SQLSetStmtAttr(m_statement, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(in_maxRows), 0), "max rows",
                   SQL_HANDLE_STMT, m_statement);
            }
            Ok(SQLExecDirect(m_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_query.c_str())), SQL_NTS),
               "execute", SQL_HANDLE_STMT, m_statement);
        }

        ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, m_statement); }

        std::vector<Column> Columns()
        {
            SQLSMALLINT count = 0;
            Ok(SQLNumResultCols(m_statement, &count), "columns", SQL_HANDLE_STMT, m_statement);
            std::vector<Column> columns(static_cast<size_t>(count));
            for (SQLUSMALLINT c = 1; c <= count; ++c)
            {
                SQLCHAR name[256];
                SQLSMALLINT nameLength = 0;
                SQLSMALLINT digits = 0;
                SQLSMALLINT nullable = 0;
                Ok(SQLDescribeCol(m_statement, c, name, sizeof(name), &nameLength, &columns[c - 1].m_sqlType,
                                  &columns[c - 1].m_size, &digits, &nullable),
                   "describe", SQL_HANDLE_STMT, m_statement);
            }
            return columns;
        }

        /// One fetch of in_size rows into in_buffers, appended to io_seen; false at the end or
        /// after a failed fetch (its code, SQLSTATE and message in m_end).
        bool Fetch(SQLULEN in_size, Buffers& io_buffers, SQLULEN& io_nextRow, Seen& io_seen)
        {
            Ok(SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(in_size), 0),
               "rowset size", SQL_HANDLE_STMT, m_statement);
            io_buffers.Fill();
            s_fetchGate.Set(true);
            const SQLRETURN code = SQLFetch(m_statement);
            s_fetchGate.Set(false);
            if (SQL_NO_DATA == code)
            {
                io_seen.m_end = "end";
                return false;
            }
            // A rowset whose every row failed reports its rows through their statuses alone; a
            // fetch that failed as a whole leaves the rest of them as they were.
            if ((SQL_ERROR == code) && (0x7777 == io_buffers.m_fetched))
            {
                SQLULEN rows = 0;
                while ((rows < in_size) && (SQL_ROW_ERROR == io_buffers.m_statuses[rows]))
                {
                    ++rows;
                }
                if ((0 < rows) && ((rows == in_size) || (SQL_ROW_NOROW == io_buffers.m_statuses[rows])))
                {
                    io_buffers.m_fetched = rows;
                }
            }
            if ((SQL_ERROR == code) && (0x7777 == io_buffers.m_fetched))
            {
                // The error among the records; warnings of the rows before it may come first.
                io_seen.m_end = "error";
                for (SQLSMALLINT i = 1;; ++i)
                {
                    SQLCHAR state[6] = {};
                    SQLCHAR message[1024] = {};
                    SQLINTEGER native = 0;
                    SQLSMALLINT length = 0;
                    if (!SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, m_statement, i, state, &native, message,
                                                     sizeof(message), &length)))
                    {
                        break;
                    }
                    if (0 != std::strncmp(reinterpret_cast<char*>(state), "01", 2))
                    {
                        io_seen.m_end = "error " + std::string(reinterpret_cast<char*>(state)) + "|" +
                                        reinterpret_cast<char*>(message);
                        break;
                    }
                }
                return false;
            }
            TakeDiagnostics(m_statement, io_nextRow, io_seen.m_diagnostics);
            Check(io_buffers.m_fetched >= 1 && io_buffers.m_fetched <= in_size,
                  "rows fetched " + std::to_string(io_buffers.m_fetched) + " of " + std::to_string(in_size));
            for (SQLULEN r = 0; r < io_buffers.m_fetched && r < in_size; ++r)
            {
                io_seen.m_rows.push_back({io_buffers.Image(r), io_buffers.m_statuses[r], code});
            }
            for (SQLULEN r = io_buffers.m_fetched; r < in_size; ++r)
            {
                Check(SQL_ROW_NOROW == io_buffers.m_statuses[r], "no row status after the rows fetched");
            }
            io_nextRow += io_buffers.m_fetched;
            return true;
        }
    };

    /// The rowset's return code that rows with these codes on their own give.
    SQLRETURN CombinedCode(const std::vector<RowSeen>& in_rows, size_t in_first, size_t in_count)
    {
        size_t errors = 0;
        bool withInfo = false;
        for (size_t r = in_first; r < in_first + in_count; ++r)
        {
            errors += (SQL_ERROR == in_rows[r].m_code) ? 1 : 0;
            withInfo = withInfo || (SQL_SUCCESS_WITH_INFO == in_rows[r].m_code);
        }
        if (errors == in_count)
        {
            return SQL_ERROR;
        }
        return ((0 < errors) || withInfo) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }

    /// Fetches the whole result with the rowset sizes in_sizes (the last one repeats).
    Seen FetchAll(Connection& in_connection, const std::string& in_query, Binding in_binding, Plan in_plan,
                  const std::vector<SQLULEN>& in_sizes, SQLULEN in_maxRows, int in_cancelAfterMs,
                  std::vector<size_t>* out_rowsetStarts)
    {
        Statement statement(in_connection, in_query, in_maxRows);
        const std::vector<Column> columns = statement.Columns();
        std::vector<Target> targets;
        for (size_t c = 1; c < columns.size(); ++c)
        {
            targets.push_back(TargetOf(in_plan, columns[c]));
        }
        Buffers buffers;
        buffers.Allocate(in_binding, *std::max_element(in_sizes.begin(), in_sizes.end()), targets);
        buffers.Bind(statement.m_statement);
        Seen seen;
        SQLULEN nextRow = 1;
        std::thread canceller;
        if (0 < in_cancelAfterMs)
        {
            // A cancel while the rows are read.
            SQLHSTMT handle = statement.m_statement;
            s_fetchGate.m_done = false;
            canceller = std::thread([handle, in_cancelAfterMs] {
                std::this_thread::sleep_for(std::chrono::milliseconds(in_cancelAfterMs));
                s_fetchGate.WhileFetching([handle] { SQLCancel(handle); });
            });
        }
        for (size_t fetch = 0;; ++fetch)
        {
            const SQLULEN size = in_sizes[std::min(fetch, in_sizes.size() - 1)];
            const size_t start = seen.m_rows.size();
            if (!statement.Fetch(size, buffers, nextRow, seen))
            {
                break;
            }
            if (nullptr != out_rowsetStarts)
            {
                out_rowsetStarts->push_back(start);
            }
        }
        if (canceller.joinable())
        {
            {
                std::lock_guard<std::mutex> lock(s_fetchGate.m_lock);
                s_fetchGate.m_done = true;
                s_fetchGate.m_changed.notify_all();
            }
            canceller.join();
        }
        return seen;
    }

    /// A cell image as "column N " and its bytes in hexadecimal.
    std::string Hex(const std::string& in_cell)
    {
        static const char* const DIGITS = "0123456789abcdef";
        const size_t name = in_cell.find(' ', in_cell.find(' ') + 1) + 1;
        std::string text = in_cell.substr(0, name);
        for (unsigned char byte : in_cell.substr(name))
        {
            text += DIGITS[byte >> 4];
            text += DIGITS[byte & 15];
        }
        return text;
    }

    /// Compares a road that fetched rowsets of up to in_size rows (starts in in_starts) with the
    /// cell road. When both end with the same failed fetch, the rowsets before it are compared:
    /// the failing rowset may hold rows that the cell road delivered.
    void Compare(const std::string& in_case, const Seen& in_cells, const Seen& in_rowsets,
                 const std::vector<size_t>& in_starts, SQLULEN in_size)
    {
        Check(in_cells.m_end == in_rowsets.m_end, in_case + ": ends with " + in_rowsets.m_end + ", cell by cell with " +
                                                      in_cells.m_end);
        const bool failed = ("end" != in_cells.m_end) && (in_cells.m_end == in_rowsets.m_end);
        const size_t limit = in_rowsets.m_rows.size();
        if (failed)
        {
            Check((in_cells.m_rows.size() >= limit) && (in_cells.m_rows.size() < limit + in_size),
                  in_case + ": " + std::to_string(limit) + " rows before the failed fetch, cell by cell " +
                      std::to_string(in_cells.m_rows.size()));
        }
        else
        {
            Check(in_cells.m_rows.size() == limit, in_case + ": " + std::to_string(limit) + " rows, cell by cell " +
                                                       std::to_string(in_cells.m_rows.size()));
        }
        const size_t rows = std::min(in_cells.m_rows.size(), in_rowsets.m_rows.size());
        int differences = 0;
        for (size_t r = 0; r < rows && differences < 5; ++r)
        {
            const RowSeen& cell = in_cells.m_rows[r];
            const RowSeen& bulk = in_rowsets.m_rows[r];
            for (size_t c = 0; (c < cell.m_image.size()) && (c < bulk.m_image.size()); ++c)
            {
                if (cell.m_image[c] != bulk.m_image[c])
                {
                    ++differences;
                    Check(false, in_case + ": row " + std::to_string(r + 1) + " bytes\n  cell " + Hex(cell.m_image[c]) +
                                     "\n  bulk " + Hex(bulk.m_image[c]));
                }
            }
            if (cell.m_status != bulk.m_status)
            {
                ++differences;
                Check(false, in_case + ": row " + std::to_string(r + 1) + " status " + std::to_string(bulk.m_status) +
                                 ", cell by cell " + std::to_string(cell.m_status));
            }
        }
        Check(0 == differences, in_case + ": rows");
        for (size_t s = 0; s < in_starts.size(); ++s)
        {
            const size_t first = in_starts[s];
            const size_t end = (s + 1 < in_starts.size()) ? in_starts[s + 1] : in_rowsets.m_rows.size();
            if (end > in_cells.m_rows.size())
            {
                break;
            }
            const SQLRETURN expected = CombinedCode(in_cells.m_rows, first, end - first);
            if (expected != in_rowsets.m_rows[first].m_code)
            {
                Check(false, in_case + ": rowset at row " + std::to_string(first + 1) + " returned " +
                                 std::to_string(in_rowsets.m_rows[first].m_code) + ", its rows " +
                                 std::to_string(expected));
                break;
            }
        }
        std::vector<std::string> cells;
        std::vector<std::string> bulk;
        for (const auto& record : in_cells.m_diagnostics)
        {
            if (!failed || (record.first <= static_cast<long long>(limit)))
            {
                cells.push_back(record.second);
            }
        }
        for (const auto& record : in_rowsets.m_diagnostics)
        {
            bulk.push_back(record.second);
        }
        std::sort(cells.begin(), cells.end());
        std::sort(bulk.begin(), bulk.end());
        if (cells != bulk)
        {
            std::vector<std::string> onlyCells;
            std::vector<std::string> onlyBulk;
            std::set_difference(cells.begin(), cells.end(), bulk.begin(), bulk.end(), std::back_inserter(onlyCells));
            std::set_difference(bulk.begin(), bulk.end(), cells.begin(), cells.end(), std::back_inserter(onlyBulk));
            std::string text = in_case + ": diagnostics differ";
            for (size_t i = 0; i < onlyCells.size() && i < 3; ++i)
            {
                text += "\n  cell only: " + onlyCells[i];
            }
            for (size_t i = 0; i < onlyBulk.size() && i < 3; ++i)
            {
                text += "\n  bulk only: " + onlyBulk[i];
            }
            Check(false, text);
        }
        else
        {
            Check(true, in_case + ": diagnostics");
        }
    }

    /// One diagnostic record, its row mapped to the result's row.
    struct Record
    {
        long long m_row;
        long long m_column;
        std::string m_text;
        bool operator<(const Record& in_other) const
        {
            return std::tie(m_row, m_column, m_text) < std::tie(in_other.m_row, in_other.m_column, in_other.m_text);
        }
        bool operator==(const Record& in_other) const
        {
            return (m_row == in_other.m_row) && (m_column == in_other.m_column) && (m_text == in_other.m_text);
        }
    };

    /// What one fetch left: its code, the rows-fetched value, every status, the rows of the
    /// rowset's buffers (filled with PATTERN before) that it reached, whether the others kept the
    /// pattern, and its records.
    struct Event
    {
        SQLRETURN m_code = 0;
        SQLULEN m_fetched = 0;
        std::vector<SQLUSMALLINT> m_statuses;
        std::vector<std::vector<std::string>> m_images;
        bool m_restUntouched = true;
        std::vector<Record> m_records;

        /// A fetch that failed as a whole: it wrote no count.
        bool FailedWhole() const { return (SQL_ERROR == m_code) && (0x7777 == m_fetched); }
    };

    std::vector<Record> Records(SQLHSTMT in_statement, SQLULEN in_firstRow)
    {
        std::vector<std::pair<long long, std::string>> raw;
        TakeDiagnostics(in_statement, in_firstRow, raw);
        std::vector<Record> records;
        for (const auto& record : raw)
        {
            // "STATE|native|row R|column C|message"
            const size_t row = record.second.find("|row ") + 5;
            const size_t column = record.second.find("|column ") + 8;
            records.push_back({std::stoll(record.second.substr(row)), std::stoll(record.second.substr(column)),
                               record.second});
        }
        std::sort(records.begin(), records.end());
        return records;
    }

    /// Fetches the whole result in rowsets of in_size rows, going on after failed fetches.
    std::vector<Event> FetchEvents(Connection& in_connection, const std::string& in_query, Binding in_binding,
                                   SQLULEN in_size)
    {
        Statement statement(in_connection, in_query);
        const std::vector<Column> columns = statement.Columns();
        std::vector<Target> targets;
        for (size_t c = 1; c < columns.size(); ++c)
        {
            targets.push_back(TargetOf(Plan::FAILING, columns[c]));
        }
        Buffers buffers;
        buffers.Allocate(in_binding, in_size, targets);
        buffers.Bind(statement.m_statement);
        Ok(SQLSetStmtAttr(statement.m_statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(in_size), 0),
           "rowset size", SQL_HANDLE_STMT, statement.m_statement);
        std::vector<Event> events;
        SQLULEN nextRow = 1;
        for (int fetch = 0; fetch < 2000; ++fetch)
        {
            buffers.Fill();
            Event event;
            event.m_code = SQLFetch(statement.m_statement);
            event.m_fetched = buffers.m_fetched;
            event.m_statuses = buffers.m_statuses;
            // A failed fetch reached the rows with a status and the failing one after them.
            const SQLULEN reached =
                (SQL_NO_DATA == event.m_code) ? 0
                : event.FailedWhole()
                    ? std::min<SQLULEN>(in_size, 1 + static_cast<SQLULEN>(std::count_if(
                                                         event.m_statuses.begin(), event.m_statuses.end(),
                                                         [](SQLUSMALLINT in_status) { return 0x7777 != in_status; })))
                    : std::min(in_size, event.m_fetched);
            for (SQLULEN r = 0; r < in_size; ++r)
            {
                std::vector<std::string> image = buffers.Image(r);
                if (r < reached)
                {
                    event.m_images.push_back(std::move(image));
                    continue;
                }
                for (const std::string& cell : image)
                {
                    const size_t bytes = cell.find(' ', cell.find(' ') + 1) + 1;
                    event.m_restUntouched = event.m_restUntouched &&
                                            (cell.find_first_not_of(static_cast<char>(PATTERN), bytes) == std::string::npos);
                }
            }
            event.m_records = Records(statement.m_statement, nextRow);
            events.push_back(event);
            if (SQL_NO_DATA == event.m_code)
            {
                break;
            }
            // A failed fetch still moved onto its failing row: the next one starts after it.
            nextRow += event.FailedWhole() ? reached : event.m_fetched;
        }
        return events;
    }

    /// The fetches of rowsets of in_size rows that cell-by-cell conversion gives, made from the
    /// same result fetched one row at a time (in_cells): a rowset ends at its first failing row,
    /// which fails the fetch; the rows after it keep what they had, and of the truncations before
    /// it only those the cache of 100 cells had posted remain.
    std::vector<Event> AsRowsets(const std::vector<Event>& in_cells, SQLULEN in_size)
    {
        std::vector<Event> rowsets;
        size_t i = 0;
        while ((i < in_cells.size()) && (SQL_NO_DATA != in_cells[i].m_code))
        {
            Event rowset;
            rowset.m_statuses.assign(in_size, 0x7777);
            size_t k = 0;
            size_t errors = 0;
            bool withInfo = false;
            bool failed = false;
            std::vector<Record> truncations;
            for (; (k < in_size) && (SQL_NO_DATA != in_cells[i + k].m_code); ++k)
            {
                const Event& cell = in_cells[i + k];
                rowset.m_images.push_back(cell.m_images[0]);
                for (const Record& record : cell.m_records)
                {
                    if (0 == record.m_text.compare(0, 5, "01004") && !cell.FailedWhole())
                    {
                        truncations.push_back(record);
                    }
                    else
                    {
                        rowset.m_records.push_back(record);
                    }
                }
                if (cell.FailedWhole())
                {
                    failed = true;
                    break;
                }
                // A rowset's code is its rows' codes combined: a warning makes one SQL_SUCCESS_WITH_INFO.
                rowset.m_statuses[k] = cell.m_statuses[0];
                errors += (SQL_ERROR == cell.m_code) ? 1 : 0;
                withInfo = withInfo || (SQL_SUCCESS_WITH_INFO == cell.m_code);
            }
            if (failed)
            {
                truncations.resize(truncations.size() / 100 * 100);
                rowset.m_code = SQL_ERROR;
                rowset.m_fetched = 0x7777;
                i += k + 1;
                ++k;
            }
            else
            {
                rowset.m_code = (errors == k) ? SQL_ERROR : ((0 < errors) || withInfo) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
                rowset.m_fetched = k;
                for (size_t r = k; r < in_size; ++r)
                {
                    rowset.m_statuses[r] = SQL_ROW_NOROW;
                }
                i += k;
            }
            rowset.m_records.insert(rowset.m_records.end(), truncations.begin(), truncations.end());
            std::sort(rowset.m_records.begin(), rowset.m_records.end());
            rowsets.push_back(rowset);
        }
        rowsets.push_back(in_cells.back());
        rowsets.back().m_statuses.assign(in_size, SQL_ROW_NOROW);
        return rowsets;
    }

    /// Values that fail their conversion, row path against bulk at every rowset size: the same
    /// fetches, with the same codes, counts, statuses, buffers and records.
    void CompareFailing(Connection& in_connection, const std::string& in_query, Binding in_binding,
                        const std::vector<SQLULEN>& in_sizes)
    {
        const std::vector<Event> cells = FetchEvents(in_connection, in_query, in_binding, 1);
        for (SQLULEN size : in_sizes)
        {
            const std::string what = std::string(BINDING_NAMES[static_cast<int>(in_binding)]) + ", values that fail, rowset " +
                                     std::to_string(size);
            const std::vector<Event> expected = AsRowsets(cells, size);
            const std::vector<Event> bulk = FetchEvents(in_connection, in_query, in_binding, size);
            Check(expected.size() == bulk.size(), what + ": " + std::to_string(bulk.size()) + " fetches, cell by cell " +
                                                      std::to_string(expected.size()));
            int differences = 0;
            for (size_t f = 0; (f < expected.size()) && (f < bulk.size()) && (differences < 5); ++f)
            {
                const Event& want = expected[f];
                const Event& got = bulk[f];
                const std::string fetch = what + ", fetch " + std::to_string(f + 1);
                std::string difference;
                if (want.m_code != got.m_code)
                {
                    difference = "code " + std::to_string(got.m_code) + ", cell by cell " + std::to_string(want.m_code);
                    for (const Record& record : got.m_records)
                    {
                        difference += "\n  bulk " + record.m_text;
                    }
                }
                else if ((SQL_NO_DATA != want.m_code) && (want.m_fetched != got.m_fetched))
                {
                    difference = "rows fetched " + std::to_string(got.m_fetched) + ", cell by cell " +
                                 std::to_string(want.m_fetched);
                }
                else if (want.m_statuses != got.m_statuses)
                {
                    difference = "statuses";
                }
                else if (want.m_records != got.m_records)
                {
                    difference = "records";
                    for (size_t r = 0; r < std::max(want.m_records.size(), got.m_records.size()) && r < 4; ++r)
                    {
                        difference += "\n  cell " + ((r < want.m_records.size()) ? want.m_records[r].m_text : "-") +
                                      "\n  bulk " + ((r < got.m_records.size()) ? got.m_records[r].m_text : "-");
                    }
                }
                else if (!got.m_restUntouched)
                {
                    difference = "rows past the fetched ones were written";
                }
                else if (want.m_images.size() != got.m_images.size())
                {
                    difference = std::to_string(got.m_images.size()) + " rows reached, cell by cell " +
                                 std::to_string(want.m_images.size());
                }
                else if (SQL_NO_DATA != want.m_code)
                {
                    for (size_t r = 0; (r < want.m_images.size()) && difference.empty(); ++r)
                    {
                        for (size_t c = 0; c < want.m_images[r].size(); ++c)
                        {
                            if (want.m_images[r][c] != got.m_images[r][c])
                            {
                                difference = "row " + std::to_string(r + 1) + " bytes\n  cell " + Hex(want.m_images[r][c]) +
                                             "\n  bulk " + Hex(got.m_images[r][c]);
                                break;
                            }
                        }
                    }
                }
                differences += difference.empty() ? 0 : 1;
                Check(difference.empty(), fetch + ": " + difference);
            }
            const size_t failures = static_cast<size_t>(
                std::count_if(bulk.begin(), bulk.end(), [](const Event& in_event) { return in_event.FailedWhole(); }));
            std::printf("%s: %zu fetches, %zu failed\n", what.c_str(), bulk.size(), failures);
        }
    }

    int Matrix(const std::string& in_connectionString, const std::string& in_query, bool in_withFailing)
    {
        Connection connection(in_connectionString);
        const std::vector<SQLULEN> sizes = {2, 7, 1000, 333};
        // BULK_CASES="<binding><plan> ..." (digits) limits the matrix, for a run by hand.
        const char* only = std::getenv("BULK_CASES");
        for (int b = 0; b <= static_cast<int>(Binding::LENGTH_ONLY); ++b)
        {
            for (int p = 0; p <= static_cast<int>(Plan::FAILING); ++p)
            {
                if ((nullptr != only) && (nullptr == std::strstr(only, (std::to_string(b) + std::to_string(p)).c_str())))
                {
                    continue;
                }
                const Binding binding = static_cast<Binding>(b);
                const Plan plan = static_cast<Plan>(p);
                if (Plan::FAILING == plan)
                {
                    if (in_withFailing)
                    {
                        CompareFailing(connection, in_query, binding, sizes);
                    }
                    continue;
                }
                const Seen cells = FetchAll(connection, in_query, binding, plan, {1}, 0, 0, nullptr);
                for (SQLULEN size : sizes)
                {
                    std::vector<size_t> starts;
                    const Seen bulk = FetchAll(connection, in_query, binding, plan, {size}, 0, 0, &starts);
                    Compare(std::string(BINDING_NAMES[b]) + ", " + PLAN_NAMES[p] + ", rowset " + std::to_string(size),
                            cells, bulk, starts, size);
                }
            }
        }
        // Bulk, cell by cell, then bulk again in one result.
        const Seen cells = FetchAll(connection, in_query, Binding::COLUMN_WISE, Plan::IN_BULK, {1}, 0, 0, nullptr);
        std::vector<size_t> starts;
        const Seen mixed = FetchAll(connection, in_query, Binding::COLUMN_WISE, Plan::IN_BULK,
                                    {7, 7, 7, 1, 1, 1, 1, 1, 3, 1, 7}, 0, 0, &starts);
        Compare("bulk, cell by cell, bulk", cells, mixed, starts, 7);
        // SQL_ATTR_MAX_ROWS cuts both roads at the same row.
        for (SQLULEN size : {SQLULEN(7), SQLULEN(333)})
        {
            const Seen limitedCells = FetchAll(connection, in_query, Binding::ROW_WISE, Plan::IN_BULK, {1}, 45, 0,
                                               nullptr);
            starts.clear();
            const Seen limited = FetchAll(connection, in_query, Binding::ROW_WISE, Plan::IN_BULK, {size}, 45, 0,
                                          &starts);
            Check(std::min<size_t>(45, cells.m_rows.size()) == limited.m_rows.size(),
                  "SQL_ATTR_MAX_ROWS 45: " + std::to_string(limited.m_rows.size()) + " rows");
            Compare("SQL_ATTR_MAX_ROWS 45, rowset " + std::to_string(size), limitedCells, limited, starts, size);
        }
        // The result's own warnings (01000) the comparisons saw.
        const auto isOwn = [](const std::pair<long long, std::string>& in_record) {
            return 0 == in_record.second.compare(0, 5, "01000");
        };
        std::printf("01000 records: %zu\n", static_cast<size_t>(std::count_if(cells.m_diagnostics.begin(),
                                                                                cells.m_diagnostics.end(), isOwn)));
        std::printf("%d passed, %d failed\n", s_passed, s_failed);
        return (0 == s_failed) ? 0 : 1;
    }

    /// A cancel while the rows are read (the server is slow to send them): both roads end with
    /// the cancel, after rows that are the first rows of the result.
    int Cancel(const std::string& in_connectionString, const std::string& in_query, int in_afterMs)
    {
        Connection connection(in_connectionString);
        const Seen whole = FetchAll(connection, in_query, Binding::COLUMN_WISE, Plan::IN_BULK, {1}, 0, 0, nullptr);
        for (SQLULEN size : {SQLULEN(1), SQLULEN(7), SQLULEN(1000)})
        {
            const std::string what = "cancel, rowset " + std::to_string(size);
            // A cancel that lands while a fetch hands out rows already read has nothing left to
            // stop: that fetch and the rest end as without it. On a loaded machine the reader
            // can fall behind the driver's prefetch, so a few tries are allowed; each must give
            // the first rows of the result, and one must end with the cancel.
            bool landed = false;
            for (int attempt = 0; (attempt < 5) && !landed; ++attempt)
            {
                std::vector<size_t> starts;
                const Seen cancelled =
                    FetchAll(connection, in_query, Binding::COLUMN_WISE, Plan::IN_BULK, {size}, 0, in_afterMs, &starts);
                // A cancel that falls between two fetches reaches no running call: it closes the
                // cursor in unixODBC's state and the driver's, and the next fetch is refused as out
                // of sequence (HY010), by the manager or, when it passed the manager while the
                // cancel ran, by the driver.
                const bool byIdleCancel = (0 == cancelled.m_end.compare(0, 11, "error HY010")) &&
                                          (std::string::npos != cancelled.m_end.find("Function sequence error"));
                const bool complete = ("end" == cancelled.m_end) && (cancelled.m_rows.size() == whole.m_rows.size());
                landed = (0 == cancelled.m_end.compare(0, 11, "error HY008")) || byIdleCancel;
                Check(landed || complete, what + ": ends with " + cancelled.m_end);
                Check(!landed || (cancelled.m_rows.size() < whole.m_rows.size()),
                      what + ": every row came before the cancel");
                bool same = true;
                for (size_t r = 0; (r < cancelled.m_rows.size()) && (r < whole.m_rows.size()); ++r)
                {
                    same = same && (cancelled.m_rows[r].m_image == whole.m_rows[r].m_image);
                }
                Check(same, what + ": the rows before the cancel");
                std::printf("%s: %zu rows, then %s\n", what.c_str(), cancelled.m_rows.size(), cancelled.m_end.c_str());
            }
            Check(landed, what + ": no try ended with the cancel");
        }
        std::printf("%d passed, %d failed\n", s_passed, s_failed);
        return (0 == s_failed) ? 0 : 1;
    }

    int CancelDownload(const std::string& in_connectionString, const std::string& in_query, int in_afterMs,
                       const std::string& in_nextQuery)
    {
        Connection connection(in_connectionString);
        const auto start = std::chrono::steady_clock::now();
        const Seen cancelled =
            FetchAll(connection, in_query, Binding::COLUMN_WISE, Plan::IN_BULK, {1000}, 0, in_afterMs, nullptr);
        const long long elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        std::printf("cancelled: %zu rows, then %s\n", cancelled.m_rows.size(), cancelled.m_end.c_str());
        std::printf("ended %lld ms after the cancel\n", elapsedMs - in_afterMs);
        const Seen next = FetchAll(connection, in_nextQuery, Binding::COLUMN_WISE, Plan::IN_BULK, {7}, 0, 0, nullptr);
        std::printf("next: %zu rows, then %s\n", next.m_rows.size(), next.m_end.c_str());
        return 0;
    }

    int DisconnectFetching(const std::string& in_connectionString, const std::string& in_query)
    {
        Connection connection(in_connectionString);
        SQLHSTMT statement = nullptr;
        Ok(SQLAllocHandle(SQL_HANDLE_STMT, connection.m_dbc, &statement), "statement", SQL_HANDLE_DBC, connection.m_dbc);
        Ok(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_query.c_str())), SQL_NTS),
           "execute", SQL_HANDLE_STMT, statement);
        // The first row: the prefetch thread goes on to the next block, which the server delays.
        Ok(SQLFetch(statement), "fetch", SQL_HANDLE_STMT, statement);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto start = std::chrono::steady_clock::now();
        // Frees the statement too.
        const SQLRETURN code = SQLDisconnect(connection.m_dbc);
        const long long elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        std::printf("disconnect: %d after %lld ms\n", static_cast<int>(code), elapsedMs);
        return SQL_SUCCEEDED(code) ? 0 : 1;
    }

    int Dump(const std::string& in_connectionString, const std::string& in_query, SQLULEN in_size)
    {
        Connection connection(in_connectionString);
        Statement statement(connection, in_query);
        const std::vector<Column> columns = statement.Columns();
        std::vector<Target> targets;
        for (size_t c = 1; c < columns.size(); ++c)
        {
            targets.push_back(TargetOf(Plan::IN_BULK, columns[c]));
        }
        Buffers buffers;
        buffers.Allocate(Binding::COLUMN_WISE, in_size, targets);
        buffers.Bind(statement.m_statement);
        Seen seen;
        SQLULEN nextRow = 1;
        while (statement.Fetch(in_size, buffers, nextRow, seen))
        {
        }
        for (const RowSeen& row : seen.m_rows)
        {
            for (const std::string& cell : row.m_image)
            {
                std::printf("%s ", Hex(cell).c_str());
            }
            std::printf("%u\n", static_cast<unsigned>(row.m_status));
        }
        std::printf("%s\n", seen.m_end.c_str());
        if ("end" != seen.m_end)
        {
            // The next fetch fails the same way.
            Seen again;
            statement.Fetch(in_size, buffers, nextRow, again);
            std::printf("%s\n", again.m_end.c_str());
        }
        return 0;
    }
}

int main(int argc, char** argv)
{
    if (((4 == argc) || ((5 == argc) && (0 == std::strcmp(argv[4], "failing")))) && (0 == std::strcmp(argv[1], "matrix")))
    {
        return Matrix(argv[2], argv[3], 5 == argc);
    }
    if ((5 == argc) && (0 == std::strcmp(argv[1], "cancel")))
    {
        return Cancel(argv[2], argv[3], std::atoi(argv[4]));
    }
    if ((6 == argc) && (0 == std::strcmp(argv[1], "cancel-download")))
    {
        return CancelDownload(argv[2], argv[3], std::atoi(argv[4]), argv[5]);
    }
    if ((4 == argc) && (0 == std::strcmp(argv[1], "disconnect-fetching")))
    {
        return DisconnectFetching(argv[2], argv[3]);
    }
    if ((5 == argc) && (0 == std::strcmp(argv[1], "dump")))
    {
        return Dump(argv[2], argv[3], std::strtoul(argv[4], nullptr, 10));
    }
    std::fprintf(stderr, "usage: BulkFetchClient matrix <connection string> <query> [failing]\n"
                         "       BulkFetchClient cancel <connection string> <query> <milliseconds>\n"
                         "       BulkFetchClient cancel-download <connection string> <query> <milliseconds> <next query>\n"
                         "       BulkFetchClient disconnect-fetching <connection string> <query>\n"
                         "       BulkFetchClient dump <connection string> <query> <rowset size>\n");
    return 2;
}
