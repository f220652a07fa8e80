#pragma once
// The clauses of Spark's CREATE TABLE after its column list (or its name, before AS query): USING
// first, then OPTIONS, PARTITIONED BY, CLUSTERED BY ... INTO n BUCKETS, ROW FORMAT, STORED AS,
// LOCATION, COMMENT and TBLPROPERTIES in any order, each at most once, as Spark's grammar reads
// them. SQLite sees none of them: USING and STORED AS go in SessionReads::Prepare, ROW FORMAT in
// ReadTableDefinition, the rest here. Spark puts a table's partition columns last, in the order
// of PARTITIONED BY, so the column list (or the query's columns) is reordered; a Hive partition
// column (PARTITIONED BY (p INT)) is added at the end. The table's comment, its columns' comments
// and its partition columns are kept in a comment of the CREATE text, which SQLite stores with the
// table and drops with it.

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/dialect/SparkTokens.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace Talvo
{
namespace TestServer
{
    /// Token tests that the readers of table statements share.
    namespace TableTokens
    {
        bool IsWordAt(const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_index, const char* in_word);

        /// A bare or back-quoted name.
        bool IsNameAt(const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_index);

        /// The offset in the statement of the token at in_index.
        std::size_t OffsetOf(const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_index);
    }

    /// What a CREATE TABLE said of a table beyond its columns' names and types.
    struct TableDetails
    {
        std::string m_comment;
        /// In the order of PARTITIONED BY; they are the table's last columns.
        std::vector<std::string> m_partitions;
        /// By column name in lower case.
        std::map<std::string, std::string> m_columnComments;
    };

    /// The names of the columns of a query (Spark text), nullopt when they are not known.
    using QueryColumnNames = std::function<std::optional<std::vector<std::string>>(const std::string& in_query)>;

    struct TableClauseContext
    {
        SparkRelease m_release = SparkRelease::SPARK_3_5;
        /// Name an unqualified table in errors.
        std::string m_catalog;
        std::string m_schema;
        QueryColumnNames m_queryColumns;
    };

    /// A CREATE TABLE statement without the clauses SQLite does not read (USING, ROW FORMAT and
    /// STORED AS are left for their readers), its partition columns last and its details kept
    /// in its text. Refused as Spark refuses them: a clause twice (DUPLICATE_CLAUSES), USING after
    /// another clause (42601), a partition column the table lacks or has already, all columns as
    /// partition columns, a Hive table's CREATE ... AS with PARTITIONED BY under 3.5 (HY000), and
    /// LOCATION, which the server cannot honour (its tables live in SQLite; 0A000). Any other
    /// statement is returned as it is.
    std::string ReadTableClauses(const std::string& in_statement, const TableClauseContext& in_context);

    /// The details the CREATE text of a table (as SQLite keeps it) recorded; empty for none.
    TableDetails RecordedTableDetails(const std::string& in_createSql);

    /// The recorded details of table in_table of SQLite schema in_sqliteSchema (letter case ignored).
    TableDetails ReadTableDetails(sqlite3* in_db, const std::string& in_sqliteSchema, const std::string& in_table);
}
}
