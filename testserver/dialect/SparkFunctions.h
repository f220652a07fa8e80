#pragma once
// Spark's functions that a translating client writes and SQLite lacks or reads otherwise,
// registered on a SQLite connection with Spark's results: concat, hex and unhex, substring and
// substr, locate, char, ucase and lcase, left and right (as hs2_left and hs2_right: SQLite reads
// LEFT and RIGHT as join words), the date functions (unix_timestamp, from_unixtime, from_utc_timestamp,
// date_add, add_months, datediff, months_between, year, quarter, month, day, dayofmonth,
// dayofyear, dayofweek, hour, minute, second, weekofyear), and the casts and
// typed literals SparkFormsToSqlite writes (hs2_cast_..., hs2_date_literal,
// hs2_timestamp_literal, hs2_divide, hs2_div, hs2_mod, hs2_extract, hs2_number, hs2_compare_number,
// hs2_add_interval, hs2_null_in_subquery), abs, pmod and mod, LIKE (like(), which SQLite
// calls for the operator) with Spark's escape character and case, RLIKE (regexp(), SQLite's for
// REGEXP) and the string and number functions (initcap to width_bucket) with Spark's values;
// to_date, to_timestamp, date_trunc, next_day, make_date and sort_array, and the aggregates corr,
// covar_pop, covar_samp, skewness, kurtosis, percentile, median, percentile_approx,
// approx_count_distinct, count_if, and hs2_collect_list and hs2_collect_set (collect_list and
// collect_set with their argument's Spark type, which SparkFormsToSqlite writes). Dates and
// timestamps are texts in the server's form, read in UTC, the session time zone of the test server.

#include <string>

struct sqlite3;

namespace Talvo
{
namespace TestServer
{
    struct EvaluationMode;

    /// in_mode (kept by the caller while the connection is open) tells the functions whether they
    /// raise ANSI mode's errors, and in which release's form.
    void RegisterSparkFunctions(sqlite3* io_db, const EvaluationMode* in_mode);

    /// True for a text ANSI mode's cast reads as a BIGINT (in_isWhole) or a DOUBLE, as
    /// hs2_compare_number does.
    bool IsAnsiNumberText(const std::string& in_text, bool in_isWhole);
}
}
