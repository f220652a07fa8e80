#pragma once
// generate_rows(N): a table of N rows of mixed types, made one row at a time as SQLite reads
// it, so a result of any size costs no memory beyond the row being read.
//
// Columns, in order: id BIGINT (the row number from 0, never NULL), flag BOOLEAN, tiny TINYINT,
// small SMALLINT, num INT, big BIGINT, ratio FLOAT, amount DOUBLE, price DECIMAL(12,2),
// name STRING, code VARCHAR(16), grade CHAR(2), day DATE, ts TIMESTAMP, payload BINARY,
// ym INTERVAL_YEAR_MONTH, dt INTERVAL_DAY_TIME. Column c (1 for flag ... 16 for dt)
// of row i is NULL when (i + c) % 10 == 0; the values are in RowGenerator.cpp.
//
// bench_rows(N): the fetch benchmark's rows, made the same way. Columns: c_int INT,
// c_bigint BIGINT, c_double DOUBLE, c_decimal DECIMAL(18,4), c_string STRING (16 bytes),
// c_timestamp TIMESTAMP; one value in ten of each column is NULL.

struct sqlite3;

namespace Talvo
{
namespace TestServer
{
    /// Number of result columns of generate_rows.
    constexpr int GENERATED_COLUMN_COUNT = 17;

    /// Number of result columns of bench_rows.
    constexpr int BENCH_COLUMN_COUNT = 6;

    /// Makes generate_rows and bench_rows available on the connection; throws SqlError.
    void RegisterRowGenerator(sqlite3* in_db);
}
}
