#pragma once
// An INSERT's column list as the server's Spark version reads it: before 3.1 the grammar has no
// column list, 3.1 to 3.3 want every column of the table listed, and from 3.4 the columns left out
// get their defaults. And the table INSERT OVERWRITE replaces the rows of.

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/dialect/SparkStatement.h"

#include <functional>
#include <string>

namespace Talvo
{
namespace TestServer
{
    /// The number of columns of the table a Spark name (as written in the statement) names; a
    /// negative number when there is no such table.
    using TableColumnCounter = std::function<int(const std::string& in_table)>;

    /// Refuses an INSERT [INTO | OVERWRITE] [TABLE] name [PARTITION (...)] (columns) ... that the
    /// Spark version in_version ("major.minor[...]") refuses: before 3.1 SqlError 42601
    /// "[PARSE_SYNTAX_ERROR] Syntax error at or near '('", before 3.4 a list of another length than
    /// the table's columns SqlError 42000 "Cannot write to table due to mismatched user specified
    /// column size(N) and data column size(M)"; from 3.4 a column listed twice SqlError 42711
    /// [COLUMN_ALREADY_EXISTS], in in_release's words, once the table is found. Other statements pass.
    void RefuseInsertColumnList(const SparkStatement& in_statement, const std::string& in_version,
                                const TableColumnCounter& in_countColumns,
                                SparkRelease in_release = SparkRelease::SPARK_3_5);

    /// The table of INSERT OVERWRITE [TABLE] name ... as written (its parts joined by dots), empty
    /// for any other statement. Spark 4 refuses a query that reads the table it overwrites
    /// (SqlError 42902, the table's name qualified by in_catalog and in_schema where it is not);
    /// 3.5 reads the rows first.
    std::string OverwrittenTable(const SparkStatement& in_statement, bool in_isSpark4, const std::string& in_catalog,
                                 const std::string& in_schema);
}
}
