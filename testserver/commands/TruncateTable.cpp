/*
 * Turns a TRUNCATE TABLE statement into the DELETE that empties the table or one partition, or
 * throws the error text of the chosen Spark release. The work runs in three stages: the tokens are
 * parsed and syntax errors thrown, the name is resolved to a SQLite schema and table, and the
 * partition values become a WHERE condition that is probed for rows. Nothing is deleted here; the
 * returned command only carries the SQL. The order of the stages decides which error wins, so a
 * malformed statement on a missing table is reported as a syntax error.
 */
#include "testserver/commands/TruncateTable.h"

#include "testserver/commands/CatalogCommands.h"
#include "testserver/storage/GlobalTempViews.h"
#include "testserver/protocol/Session.h"
#include "testserver/storage/SessionTables.h"
#include "testserver/dialect/SparkRefusals.h"
#include "testserver/dialect/SparkSqlText.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/storage/SqliteDatabase.h"
#include "testserver/dialect/TableClauses.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace Talvo
{
namespace TestServer
{
namespace TruncateTableImpl
{
    using SparkTokens::Kind;
    using SparkTokens::Token;
    using namespace TableTokens;

    // Ends with the opening bracket, so each use must follow it with the error class and a closing
    // bracket.
    const std::string RUNNING_QUERY = "org.apache.hive.service.cli.HiveSQLException: Error running query: [";
    // Starts with a line break and ends without a space, so text added after it, such as the
    // SQLSTATE, brings its own leading space.
    const std::string NOT_FOUND_ADVICE = "\nVerify the partition specification and table name.\nTo tolerate the error "
                                         "on drop use ALTER TABLE \xE2\x80\xA6 DROP IF EXISTS PARTITION.";

    // "line L pos P" as Spark's analysis errors place a name.
    std::string AnalysisPlace(const std::string& in_sql, std::size_t in_at)
    {
        // The comma that LineAndPos puts between line and position is the only difference from the
        // form wanted here. The text must contain one, since erase throws when find returns npos.
        std::string place = LineAndPos(in_sql, in_at);
        place.erase(place.find(','), 1);
        return place;
    }

    // Marked noreturn because the callers index a token or a name part right after a failed check,
    // relying on control not coming back.
    [[noreturn]] void ThrowSyntaxError(SparkRelease in_release, const std::string& in_sql, std::size_t in_at,
                                       const std::string& in_text)
    {
        // The SQLSTATE appears twice, once as the error's own state and once as an input to the
        // message text, and the two must agree.
        throw SqlError("42601", 0, ParseExceptionText(in_release, "PARSE_SYNTAX_ERROR", "42601", in_text, in_sql, in_at));
    }

    // Joins the quoted parts with dots; an empty list gives an empty text. Each part is quoted by
    // itself, so a dot inside a name stays distinct from the dots between names.
    std::string Backquoted(const std::vector<std::string>& in_parts)
    {
        std::string shown;
        for (const std::string& part : in_parts)
        {
            shown += (shown.empty() ? "" : ".") + SparkTokens::BackQuoted(part);
        }
        return shown;
    }

    // A partition value as Spark writes it in an error: a text without its quotes, NULL as null.
    std::string ShownValue(const std::vector<Token>& in_tokens, std::size_t in_from, std::size_t in_to)
    {
        // Blanks between tokens are dropped, so a minus sign, a blank and 5 are shown as -5, while
        // blanks inside a quoted text stay because they belong to its token.
        std::string shown;
        for (std::size_t i = in_from; i < in_to; ++i)
        {
            const Token& token = in_tokens[i];
            // The size check makes sure there are two quotes to strip; a shorter token falls
            // through and is shown as it stands.
            if ((Kind::STRING == token.m_kind) && (token.m_text.size() >= 2))
            {
                shown += UnescapeSparkString(token.m_text.substr(1, token.m_text.size() - 2));
            }
            else if (SparkTokens::IsWord(token, "null"))
            {
                shown += "null";
            }
            else if (Kind::SPACE != token.m_kind)
            {
                shown += token.m_text;
            }
        }
        return shown;
    }

    // One column = value pair of the PARTITION clause. The value is kept as a token range, not as
    // text, because it is needed in two forms: unquoted for errors and unchanged for the SQL
    // condition.
    struct PartitionKey
    {
        std::string m_column;
        std::size_t m_from; // the value's tokens
        // One past the value: the index of the comma or closing parenthesis that ends it. Blanks
        // before that mark are therefore still inside the range.
        std::size_t m_to;
    };

    // Looks a name up without regard to case in one SQLite schema, and finds views as well as
    // tables, so the caller has to test out_type. The outputs are written only when the result is
    // true; out_name then holds the spelling SQLite has stored. A failure to prepare or bind
    // counts as not found.
    bool HasTable(SqliteDatabase& in_database, const std::string& in_sqliteSchema, const std::string& in_table,
                  std::string& out_type, std::string& out_name)
    {
        sqlite3_stmt* statement = nullptr;
        bool isFound = false;
        if ((SQLITE_OK == sqlite3_prepare_v2(in_database.Handle(),
                                             "SELECT type, name FROM pragma_table_list WHERE schema = ?1 AND name = ?2"
                                             " COLLATE NOCASE",
                                             -1, &statement, nullptr)) &&
            (SQLITE_OK == sqlite3_bind_text(statement, 1, in_sqliteSchema.c_str(), -1, SQLITE_TRANSIENT)) &&
            (SQLITE_OK == sqlite3_bind_text(statement, 2, in_table.c_str(), -1, SQLITE_TRANSIENT)) &&
            (SQLITE_ROW == sqlite3_step(statement)))
        {
            out_type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            out_name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            isFound = true;
        }
        // Runs on every path, including a failed prepare, where the statement is still null and
        // finalize does nothing. The column texts belong to the statement, so they have to be
        // copied before this.
        sqlite3_finalize(statement);
        return isFound;
    }
}

ServerCommand RunTruncateCommand(const SparkStatement& in_statement, Session& io_session, SparkRelease in_release)
{
    using namespace TruncateTableImpl;
    const std::vector<Token>& tokens = in_statement.Tokens();
    const std::size_t end = tokens.size();
    // Steps from a token to the next one that is not blank; a result of end or more means that the
    // statement has run out.
    const auto next = [&](std::size_t in_index) { return SparkTokens::NextSolid(tokens, in_index + 1, end); };
    const std::size_t first = SparkTokens::NextSolid(tokens, 0, end);
    if (!IsWordAt(tokens, first, "truncate"))
    {
        // m_handled stays false, which tells the caller that this is some other statement.
        return ServerCommand();
    }
    // The errors quote the statement and place their marks in it.
    const std::string sql = in_statement.Text();
    // Errors at the end of input are marked right behind the last solid token, so trailing blanks
    // do not move the mark.
    const std::size_t last = SparkTokens::PreviousSolid(tokens, end - 1);
    const std::size_t endOffset = OffsetOf(tokens, last + 1);
    const std::size_t table = next(first);
    if (table >= end)
    {
        ThrowSyntaxError(in_release, sql, endOffset, "Syntax error at or near end of input.");
    }
    if (!IsWordAt(tokens, table, "table"))
    {
        ThrowSyntaxError(in_release, sql, OffsetOf(tokens, table),
                         "Syntax error at or near '" + tokens[table].m_text + "': missing 'TABLE'.");
    }
    std::size_t at = next(table);
    const std::size_t nameAt = at;
    std::vector<std::string> parts;
    // Reads up to three parts. For a.b.c the index moves by two over each dot and stops on c, not
    // behind it. The dot must be the very next token, so a blank before it ends the name.
    while (IsNameAt(tokens, at))
    {
        parts.push_back(SparkTokens::NameText(tokens[at]));
        // After a third part the loop stops even if a dot follows; that dot is then met by the
        // check for leftover tokens and reported as a syntax error.
        if (!SparkTokens::IsPunct(tokens, at + 1, '.') || (parts.size() == 3))
        {
            break;
        }
        at += 2;
    }
    if (parts.empty())
    {
        ThrowSyntaxError(in_release, sql, (at >= end) ? endOffset : OffsetOf(tokens, at),
                         (at >= end) ? std::string("Syntax error at or near end of input.")
                                     : "Syntax error at or near '" + tokens[at].m_text + "'.");
    }
    at = next(at);
    std::vector<PartitionKey> keys;
    const bool hasPartition = IsWordAt(tokens, at, "partition");
    const std::size_t partitionAt = at;
    if (hasPartition)
    {
        const std::size_t open = next(at);
        // A missing opening parenthesis and one without its partner both end up as npos, so a
        // single check below covers them.
        const std::size_t close = SparkTokens::IsPunct(tokens, open, '(') ? SparkTokens::MatchingClose(tokens, open, end)
                                                                         : std::string::npos;
        if (std::string::npos == close)
        {
            ThrowSyntaxError(in_release, sql, (open >= end) ? endOffset : OffsetOf(tokens, open),
                             (open >= end) ? std::string("Syntax error at or near end of input.")
                                           : "Syntax error at or near '" + tokens[open].m_text + "'.");
        }
        // Handles one key per turn. In (a = 1, b = 'x') the first turn stops at the comma, stores
        // column a with the token 1, and goes on at b; the second stops at the closing
        // parenthesis.
        for (std::size_t key = next(open); key < close;)
        {
            std::size_t stop = key;
            while ((stop < close) && !SparkTokens::IsPunct(tokens, stop, ','))
            {
                ++stop;
            }
            const std::size_t equals = next(key);
            // A key without an equals sign before its comma or parenthesis has no value, as a in
            // (a, b = 1). The error then marks the whole clause, from the word PARTITION through
            // the closing parenthesis.
            if (!SparkTokens::IsPunct(tokens, equals, '=') || (equals >= stop))
            {
                const std::size_t from = OffsetOf(tokens, partitionAt);
                throw SqlError("42000", 0,
                               ParseExceptionText(in_release, "INVALID_SQL_SYNTAX.EMPTY_PARTITION_VALUE", "42000",
                                                  "Invalid SQL syntax: Partition key " +
                                                      SparkTokens::BackQuoted(SparkTokens::NameText(tokens[key])) +
                                                      " must set value.",
                                                  sql, from, from,
                                                  OffsetOf(tokens, close + 1) - from));
            }
            keys.push_back({SparkTokens::NameText(tokens[key]), next(equals), stop});
            key = next(stop);
        }
        at = next(close);
    }
    // The whole statement has to be used up before any table is looked up. Only a leftover token
    // that can be a name gets the "extra input" wording; punctuation gets the short form.
    if (at < end)
    {
        ThrowSyntaxError(in_release, sql, OffsetOf(tokens, at),
                         "Syntax error at or near '" + tokens[at].m_text + "'" +
                             (IsNameAt(tokens, at) ? ": extra input '" + tokens[at].m_text + "'." : std::string(".")));
    }

    const std::shared_ptr<SqliteDatabase>& database = io_session.GetDatabase();
    const bool is4 = SparkRelease::SPARK_4_3 == in_release;
    const std::string place = AnalysisPlace(sql, OffsetOf(tokens, nameAt));
    // Builds the error and leaves the throw to the caller. The older release shows the plain
    // dotted name and tells temp views from others; 4.3 shows the backquoted name and uses one
    // wording for both.
    const auto viewError = [&](const std::string& in_legacyName, const std::string& in_name, bool in_isTemporary) {
        if (is4)
        {
            return SqlError("42809", 0,
                            RUNNING_QUERY +
                                "EXPECT_TABLE_NOT_VIEW.NO_ALTERNATIVE] org.apache.spark.sql.AnalysisException: "
                                "[EXPECT_TABLE_NOT_VIEW.NO_ALTERNATIVE] 'TRUNCATE TABLE' expects a table but " +
                                in_name + " is a view.  SQLSTATE: 42809; " + place);
        }
        return SqlError("42000", 0,
                        RUNNING_QUERY + "_LEGACY_ERROR_TEMP_1013] org.apache.spark.sql.AnalysisException: " +
                            in_legacyName + (in_isTemporary ? " is a temp view" : " is a view") +
                            ". 'TRUNCATE TABLE' expects a table..; " + place);
    };
    std::string type;
    std::string sqliteTable;
    std::string sqliteSchema;
    std::string copySchema;
    std::string copy;
    // Global temp views are tried first and only for two-part names, since they are addressed as
    // schema and view.
    if ((2 == parts.size()) && ResolveGlobalView(io_session, std::string(), parts[0], parts[1], copySchema, copy))
    {
        throw viewError(parts[0] + "." + parts[1], Backquoted(parts), true);
    }
    // A temporary table or view hides a catalog table of the same name, so it must be checked
    // before the current schema. Only an unqualified name can mean one.
    if ((1 == parts.size()) && HasTable(*database, "temp", parts[0], type, sqliteTable))
    {
        if ("view" == type)
        {
            throw viewError(parts[0], Backquoted(parts), true);
        }
        sqliteSchema = "temp";
    }
    const std::string catalog = (3 == parts.size()) ? parts[0] : CurrentCatalog(io_session);
    // Counts from the end, so the schema is the first of two parts and the second of three. These
    // names also appear in the partition errors further down.
    const std::string schema = (2 <= parts.size()) ? parts[parts.size() - 2] : io_session.GetCurrentSchema();
    // A non-empty sqliteSchema means that the temporary lookup has already settled the name.
    if (sqliteSchema.empty() && database->HasSchema(catalog, schema))
    {
        const std::string found = database->ToSqliteSchema(catalog, schema);
        // A session table standing for this schema and name is preferred over the stored one, and
        // lives in SQLite's temp schema under a name of its own. Looking in the stored schema
        // first would empty the wrong table.
        const std::string sessionTable = FindSessionTable(database, found, parts.back());
        if (!sessionTable.empty())
        {
            sqliteSchema = "temp";
            sqliteTable = sessionTable;
        }
        else if (HasTable(*database, found, parts.back(), type, sqliteTable))
        {
            if ("view" == type)
            {
                throw viewError(catalog + "." + schema + "." + parts.back(), Backquoted({catalog, schema, parts.back()}),
                                false);
            }
            sqliteSchema = found;
        }
    }
    // Still empty means that none of the lookups succeeded. The name is shown with just the parts
    // the statement gave.
    if (sqliteSchema.empty())
    {
        throw SqlError("42P01", 0,
                       "[TABLE_OR_VIEW_NOT_FOUND] The table or view " + Backquoted(parts) +
                           " cannot be found. Verify the spelling and correctness of the schema and catalog.\n"
                           "If you did not qualify the name with a schema, verify the current_schema() output, or "
                           "qualify the name with the correct schema and catalog.\n"
                           "To tolerate the error on drop use DROP VIEW IF EXISTS or DROP TABLE IF EXISTS.");
    }

    const std::string target = SparkTokens::BackQuoted(sqliteSchema) + "." + SparkTokens::BackQuoted(sqliteTable);
    std::string condition;
    if (hasPartition)
    {
        const std::string shownTable = Backquoted({catalog, schema, parts.back()});
        // Partition columns are read from the resolved SQLite table, so this has to come after the
        // lookup has filled in schema and name.
        const TableDetails details = ReadTableDetails(database->Handle(), sqliteSchema, sqliteTable);
        if (details.m_partitions.empty())
        {
            throw SqlError("42000", 0,
                           RUNNING_QUERY + "_LEGACY_ERROR_TEMP_1267] org.apache.spark.sql.AnalysisException: Operation "
                                           "not allowed: TRUNCATE TABLE ... PARTITION is not supported for tables that "
                                           "are not partitioned: " +
                               shownTable + ".");
        }
        std::string shownSpec;
        for (const PartitionKey& key : keys)
        {
            // Column names match without regard to case. From here on the table's own spelling is
            // used, except in the errors for an unknown column, which repeat the statement's
            // spelling.
            const auto column = std::find_if(details.m_partitions.begin(), details.m_partitions.end(),
                                             [&key](const std::string& in_partition) {
                                                 return SparkTokens::LowerCase(in_partition) ==
                                                        SparkTokens::LowerCase(key.m_column);
                                             });
            if (details.m_partitions.end() == column)
            {
                if (is4)
                {
                    throw SqlError("428FT", 0,
                                   RUNNING_QUERY + "PARTITIONS_NOT_FOUND] org.apache.spark.sql.AnalysisException: "
                                                   "[PARTITIONS_NOT_FOUND] The partition(s) " +
                                       SparkTokens::BackQuoted(key.m_column) + " cannot be found in table " +
                                       shownTable + "." + NOT_FOUND_ADVICE + " SQLSTATE: 428FT");
                }
                throw SqlError("42000", 0,
                               RUNNING_QUERY + "_LEGACY_ERROR_TEMP_1231] org.apache.spark.sql.AnalysisException: " +
                                   key.m_column + " is not a valid partition column in table " + shownTable + ".");
            }
            const std::string value = ShownValue(tokens, key.m_from, key.m_to);
            // True only for the lone word null: stepping on from the first value token must land
            // on the end mark, with blanks skipped. The quoted text 'null' is a string token and
            // remains an ordinary value.
            const bool isNull = (key.m_to == next(key.m_from)) && IsWordAt(tokens, key.m_from, "null");
            shownSpec += (shownSpec.empty() ? "" : ", ") + SparkTokens::BackQuoted(*column) + " = " + value;
            std::string valueText;
            for (std::size_t i = key.m_from; i < key.m_to; ++i)
            {
                valueText += tokens[i].m_text;
            }
            // NULL needs IS NULL because a comparison with = NULL matches no row. For a column
            // day, (DAY = 'mon') gives WHERE `day` = 'mon' here, but `day` = mon in shownSpec;
            // further keys are joined with AND.
            condition += (condition.empty() ? " WHERE " : " AND ") + SparkTokens::BackQuoted(*column) +
                         (isNull ? " IS NULL" : " = " + valueText);
        }
        sqlite3_stmt* statement = nullptr;
        // A DELETE that matches nothing succeeds quietly, while a partition without rows has to be
        // an error, so one row is looked for first. The condition is the same text the DELETE
        // uses, which keeps the two in step.
        const std::string probe = SparkToSqliteText("SELECT 1 FROM " + target + condition + " LIMIT 1");
        const int prepared = sqlite3_prepare_v2(database->Handle(), probe.c_str(), -1, &statement, nullptr);
        const bool hasRows = (SQLITE_OK == prepared) && (SQLITE_ROW == sqlite3_step(statement));
        sqlite3_finalize(statement);
        // Only a probe that was prepared can prove the partition missing. If preparing fails, this
        // error is not raised and the DELETE is returned as usual.
        if ((SQLITE_OK == prepared) && !hasRows)
        {
            // Both releases carry the same state here, but only 4.3 repeats it in the text. The
            // table is named by schema and table, without the catalog.
            throw SqlError("428FT", 0,
                           RUNNING_QUERY + "PARTITIONS_NOT_FOUND] "
                                           "org.apache.spark.sql.catalyst.analysis.NoSuchPartitionException: "
                                           "[PARTITIONS_NOT_FOUND] The partition(s) PARTITION (" +
                               shownSpec + ") cannot be found in table " + Backquoted({schema, parts.back()}) + "." +
                               NOT_FOUND_ADVICE + (is4 ? " SQLSTATE: 428FT" : ""));
        }
    }
    ServerCommand command;
    command.m_handled = true;
    // Without a PARTITION clause the condition is empty and the DELETE covers the whole table. The
    // text goes through SparkToSqliteText because the values are still in Spark's notation.
    command.m_query.m_sql = SparkToSqliteText("DELETE FROM " + target + condition);
    return command;
}
}
}
