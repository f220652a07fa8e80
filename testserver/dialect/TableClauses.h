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
#include "testserver/dialect/SparkStatement.h"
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

        /// Whether two tokens written one right after the other would read as one word.
        bool WouldJoin(const SparkTokens::Token& in_before, const SparkTokens::Token& in_after);

        /// Removes tokens [in_from, in_to) through io_edits; where that would bring two words
        /// together, a blank stays between them.
        void RemoveApart(TokenEdits& io_edits, const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_from,
                         std::size_t in_to);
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

    /// The names of the columns of a query (in Spark's dialect), nullopt when they are not known.
    using QueryColumnNames = std::function<std::optional<std::vector<std::string>>(const SparkStatement& in_query)>;

    struct TableClauseContext
    {
        SparkRelease m_release = SparkRelease::SPARK_3_5;
        /// Name an unqualified table in errors.
        std::string m_catalog;
        std::string m_schema;
        QueryColumnNames m_queryColumns;
    };

    /// Takes out of a CREATE TABLE statement the clauses SQLite does not read (USING, ROW FORMAT
    /// and STORED AS are left for their readers), puts its partition columns last and keeps its
    /// details in its text. Refused as Spark refuses them: a clause twice (DUPLICATE_CLAUSES),
    /// USING after another clause (42601), a partition column the table lacks or has already, all
    /// columns as partition columns, a Hive table's CREATE ... AS with PARTITIONED BY under 3.5
    /// (HY000), and LOCATION, which the server cannot honour (its tables live in SQLite; 0A000).
    /// Any other statement stays as it is.
    void ReadTableClauses(SparkStatement& io_statement, const TableClauseContext& in_context);

    /// CREATE [TEMP | TEMPORARY] TABLE [IF NOT EXISTS] name AS query, as it goes to SQLite once
    /// its clauses are read: the tokens of the name, [m_name, m_nameEnd), and the query's first.
    struct TableAsQuery
    {
        std::size_t m_name = 0;
        std::size_t m_nameEnd = 0;
        std::size_t m_query = 0;
        bool m_isIfNotExists = false;
    };

    /// Where in_statement is such a CREATE TABLE ... AS, its parts; nullopt for any other statement.
    std::optional<TableAsQuery> FindTableAsQuery(const SparkStatement& in_statement);

    /// A column a CREATE TABLE declares: its name and its type as written (empty: none).
    struct DeclaredColumn
    {
        std::string m_name;
        std::string m_type;
    };

    /// SQLite declares a CREATE TABLE ... AS's columns by their affinities only; Spark's table has
    /// the query's types. Makes io_statement (in_found) the INSERT of the query's rows into the
    /// table, and returns the CREATE TABLE of in_columns, which goes before it.
    SparkStatement SplitTableAsQuery(SparkStatement& io_statement, const TableAsQuery& in_found,
                                     const std::vector<DeclaredColumn>& in_columns);

    /// A column that ALTER TABLE ... ADD COLUMNS adds: its definition as written (its name, type
    /// and what follows them, but its COMMENT) and that comment.
    struct AddedColumn
    {
        std::string m_name;
        std::string m_definition;
        std::optional<std::string> m_comment;
    };

    /// ALTER TABLE name ADD COLUMN[S] [(]definition, ...[)]: the columns it adds; nullopt for
    /// any other statement.
    std::optional<std::vector<AddedColumn>> ReadAddedColumns(const SparkStatement& in_statement);

    /// in_createSql, a table's CREATE text as SQLite keeps it, recording in_details in place of
    /// what it recorded.
    std::string WithTableDetails(const std::string& in_createSql, const TableDetails& in_details);

    /// The details the CREATE text of a table (as SQLite keeps it) recorded; empty for none.
    TableDetails RecordedTableDetails(const std::string& in_createSql);

    /// The recorded details of table in_table of SQLite schema in_sqliteSchema (letter case ignored).
    TableDetails ReadTableDetails(sqlite3* in_db, const std::string& in_sqliteSchema, const std::string& in_table);
}
}
