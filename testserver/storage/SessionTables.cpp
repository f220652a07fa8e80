/*
 * Rewrites Spark CREATE VIEW, CREATE TABLE and CACHE TABLE statements into text SQLite can run,
 * and settles beforehand what depends on existing objects. ReadViewDefinition and
 * ReadTableDefinition walk the solid tokens of a statement, collect edits against those token
 * positions and apply them in one Rewrite at the end; a statement of another shape is left as it
 * is. Temporary tables may become tables in SQLite's temp schema under a prefixed name, which
 * FindSessionTable looks up and LISTED_TABLES turns back into the user's names.
 */
#include "testserver/storage/SessionTables.h"

#include "testserver/commands/CatalogCommands.h"
#include "testserver/protocol/Session.h"
#include "testserver/dialect/SparkSqlText.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/storage/SqliteDatabase.h"

#include <sqlite3.h>

#include <vector>

namespace Talvo
{
namespace TestServer
{
namespace SessionTablesImpl
{
    // Seven characters long. LISTED_TABLES spells the prefix out and starts its substr calls at
    // position 8, so both must change together.
    const char* const SESSION_TABLE_PREFIX = "hs2tmp$";

    std::string SessionTableName(const std::string& in_sqliteSchema, const std::string& in_table)
    {
        // The schema is part of the name so that tables of the same name in two schemas can sit
        // side by side in temp: table t of main becomes hs2tmp$main$t.
        return SESSION_TABLE_PREFIX + in_sqliteSchema + "$" + in_table;
    }

    // The first solid token after a statement's leading CREATE, or the end when it has none.
    std::size_t AfterCreate(const std::vector<SparkTokens::Token>& in_tokens)
    {
        const std::size_t end = in_tokens.size();
        const std::size_t create = SparkTokens::NextSolid(in_tokens, 0, end);
        // Returning the end for other statements lets callers treat "not a CREATE" and "nothing
        // after CREATE" with the same test.
        if ((create >= end) || !SparkTokens::IsWord(in_tokens[create], "create"))
        {
            return end;
        }
        return SparkTokens::NextSolid(in_tokens, create + 1, end);
    }

    bool IsNamePart(const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_index)
    {
        // The bounds check comes first because callers probe positions past a dot that may lie
        // beyond the last token.
        return (in_index < in_tokens.size()) &&
               ((SparkTokens::Kind::WORD == in_tokens[in_index].m_kind) || (SparkTokens::Kind::NAME == in_tokens[in_index].m_kind));
    }

    // The words of ROW FORMAT DELIMITED's sub-clauses; their values are literals. AS is one only
    // after DEFINED (NULL DEFINED AS): elsewhere it starts the query of CREATE TABLE ... AS.
    bool IsRowFormatWord(const SparkTokens::Token& in_token, const SparkTokens::Token* in_previous)
    {
        // In ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' AS SELECT, the word before AS is not
        // DEFINED, so the clause ends before AS and the query is kept.
        if (SparkTokens::IsWord(in_token, "as"))
        {
            return (nullptr != in_previous) && SparkTokens::IsWord(*in_previous, "defined");
        }
        for (const char* word : {"row", "format", "delimited", "fields", "terminated", "by", "escaped", "collection",
                                 "items", "map", "keys", "lines", "null", "defined"})
        {
            if (SparkTokens::IsWord(in_token, word))
            {
                return true;
            }
        }
        return false;
    }

    // [first, last) of the ROW FORMAT clause after the column list that starts at in_from, or
    // first == last when there is none.
    std::pair<std::size_t, std::size_t> FindRowFormat(const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_from)
    {
        const std::size_t end = in_tokens.size();
        // The clause is looked for outside parentheses only, so a column called row in the column
        // list does not start one.
        int depth = 0;
        for (std::size_t i = in_from; i < end; ++i)
        {
            if (SparkTokens::IsPunct(in_tokens, i, '('))
            {
                ++depth;
            }
            else if (SparkTokens::IsPunct(in_tokens, i, ')'))
            {
                --depth;
            }
            else if ((0 == depth) && SparkTokens::IsWord(in_tokens[i], "row") && (SparkTokens::NextSolid(in_tokens, i + 1, end) < end) &&
                     SparkTokens::IsWord(in_tokens[SparkTokens::NextSolid(in_tokens, i + 1, end)], "format"))
            {
                // One past the last token accepted as part of the clause. Blanks do not move it,
                // so those after the clause stay in the statement.
                std::size_t last = i;
                for (std::size_t j = i; j < end; ++j)
                {
                    const SparkTokens::Token& token = in_tokens[j];
                    // The last accepted token, skipping blanks, which is what the AS rule of
                    // IsRowFormatWord needs. It is null until the first token has been accepted.
                    const SparkTokens::Token* const previous = (last > i) ? &in_tokens[last - 1] : nullptr;
                    if ((SparkTokens::Kind::STRING == token.m_kind) || IsRowFormatWord(token, previous))
                    {
                        last = j + 1;
                    }
                    else if (SparkTokens::Kind::SPACE != token.m_kind)
                    {
                        break;
                    }
                }
                // The blanks before the clause go with it.
                std::size_t first = i;
                // Taking the blanks on one side only leaves a separator: t (a INT) ROW FORMAT
                // DELIMITED AS SELECT 1 becomes t (a INT) AS SELECT 1.
                while ((first > in_from) && (SparkTokens::Kind::SPACE == in_tokens[first - 1].m_kind))
                {
                    --first;
                }
                return {first, last};
            }
        }
        return {end, end};
    }

    // The delimiter and escape of the ROW FORMAT clause in [in_first, in_last).
    DelimitedFormat ReadRowFormat(const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_first,
                                  std::size_t in_last)
    {
        DelimitedFormat format;
        // Positions of the tokens that are not blanks, so that the patterns below can be matched
        // by neighbouring entries.
        std::vector<std::size_t> solid;
        for (std::size_t i = SparkTokens::NextSolid(in_tokens, in_first, in_last); i < in_last;
             i = SparkTokens::NextSolid(in_tokens, i + 1, in_last))
        {
            solid.push_back(i);
        }
        // Slides a window of three over a keyword, BY and a literal. NULL DEFINED AS 'x' falls out
        // because the word before its literal is not BY.
        for (std::size_t k = 0; k + 2 < solid.size(); ++k)
        {
            const SparkTokens::Token& literal = in_tokens[solid[k + 2]];
            if ((SparkTokens::Kind::STRING != literal.m_kind) || !SparkTokens::IsWord(in_tokens[solid[k + 1]], "by"))
            {
                continue;
            }
            // The token text still has its quotes, which are cut off before the escapes are
            // resolved.
            const std::string value = UnescapeSparkString(literal.m_text.substr(1, literal.m_text.size() - 2));
            if (value.empty())
            {
                continue;
            }
            // The word before TERMINATED tells the delimiters apart. With FIELDS TERMINATED BY '|'
            // LINES TERMINATED BY '\n' the field delimiter becomes | and the second literal is
            // ignored.
            if (SparkTokens::IsWord(in_tokens[solid[k]], "terminated") && (k > 0) &&
                SparkTokens::IsWord(in_tokens[solid[k - 1]], "fields"))
            {
                // Only the first character of the literal counts; an empty literal was skipped
                // above and leaves the default in place.
                format.m_fieldDelimiter = value[0];
            }
            else if (SparkTokens::IsWord(in_tokens[solid[k]], "escaped"))
            {
                format.m_hasEscape = true;
                format.m_escape = value[0];
            }
        }
        return format;
    }
}

std::string FindSessionTable(const std::shared_ptr<SqliteDatabase>& in_database, const std::string& in_sqliteSchema,
                             const std::string& in_table)
{
    // The comparison ignores ASCII case, and the result is the name as stored, which may differ in
    // case from the one asked for.
    SqliteCursor cursor(in_database,
                        QuerySpec{"SELECT name FROM pragma_table_list WHERE schema = 'temp' AND type = 'table'"
                                  " AND name = ?1 COLLATE NOCASE",
                                  {BindValue::Text(SessionTablesImpl::SessionTableName(in_sqliteSchema, in_table))},
                                  {}});
    if (!cursor.HasRow())
    {
        // An empty string is the answer for "no such session table"; callers test for it with
        // empty().
        return std::string();
    }
    return reinterpret_cast<const char*>(sqlite3_column_text(cursor.Statement(), 0));
}

void ReadViewDefinition(SparkStatement& io_statement, Session& in_session)
{
    const std::vector<SparkTokens::Token>& tokens = io_statement.Tokens();
    const std::size_t end = tokens.size();
    // CACHE [LAZY] TABLE name [OPTIONS (...)] [AS] query makes a temporary view of the query;
    // the server keeps no cache.
    std::size_t cache = SparkTokens::NextSolid(tokens, 0, end);
    // CACHE LAZY TABLE t OPTIONS ('a' 'b') AS SELECT 1 becomes CREATE TEMPORARY VIEW t AS SELECT
    // 1. The lazy word and the options are dropped without being read.
    if ((cache < end) && SparkTokens::IsWord(tokens[cache], "cache"))
    {
        std::size_t name = SparkTokens::NextSolid(tokens, cache + 1, end);
        name = ((name < end) && SparkTokens::IsWord(tokens[name], "lazy")) ? SparkTokens::NextSolid(tokens, name + 1, end) : name;
        if ((name < end) && SparkTokens::IsWord(tokens[name], "table"))
        {
            name = SparkTokens::NextSolid(tokens, name + 1, end);
            std::size_t query = SparkTokens::NextSolid(tokens, name + 1, end);
            if ((query < end) && SparkTokens::IsWord(tokens[query], "options"))
            {
                const std::size_t open = SparkTokens::NextSolid(tokens, query + 1, end);
                const std::size_t close = SparkTokens::MatchingClose(tokens, open, end);
                // Options without a closing parenthesis set the query to the end, so the statement
                // fails the isQuery test and is not rewritten.
                query = (std::string::npos == close) ? end : SparkTokens::NextSolid(tokens, close + 1, end);
            }
            query = ((query < end) && SparkTokens::IsWord(tokens[query], "as")) ? SparkTokens::NextSolid(tokens, query + 1, end)
                                                                             : query;
            // Checking how the query starts keeps other forms out: CACHE TABLE t has nothing here,
            // and CACHE TABLE s.t has a dot.
            const bool isQuery = (query < end) && (SparkTokens::IsWord(tokens[query], "select") ||
                                                   SparkTokens::IsWord(tokens[query], "with") ||
                                                   SparkTokens::IsWord(tokens[query], "values") ||
                                                   SparkTokens::IsPunct(tokens, query, '('));
            if ((name < end) && SessionTablesImpl::IsNamePart(tokens, name) && isQuery)
            {
                TokenEdits edits;
                edits.Replace(0, name, "CREATE TEMPORARY VIEW ");
                edits.Replace(name + 1, query, " AS ");
                io_statement.Rewrite(edits);
                // The new text starts with CREATE, so the second pass skips this block and applies
                // the view rules to it. The return is needed because end and the positions held
                // here belong to the old text.
                ReadViewDefinition(io_statement, in_session);
                return;
            }
        }
    }
    std::size_t at = SessionTablesImpl::AfterCreate(tokens);
    if (at >= end)
    {
        return;
    }
    // The words OR REPLACE, from the first to the blanks after the second.
    std::size_t orFrom = end;
    std::size_t orTo = end;
    if ((at < end) && SparkTokens::IsWord(tokens[at], "or"))
    {
        const std::size_t replace = SparkTokens::NextSolid(tokens, at + 1, end);
        if ((replace >= end) || !SparkTokens::IsWord(tokens[replace], "replace"))
        {
            return;
        }
        orFrom = at;
        // Reaching to the next solid token takes the blanks along, so CREATE OR REPLACE VIEW
        // becomes CREATE VIEW with a single blank.
        orTo = SparkTokens::NextSolid(tokens, replace + 1, end);
        at = orTo;
    }
    const bool isTemporary =
        (at < end) && (SparkTokens::IsWord(tokens[at], "temporary") || SparkTokens::IsWord(tokens[at], "temp"));
    if (isTemporary)
    {
        at = SparkTokens::NextSolid(tokens, at + 1, end);
    }
    if ((at >= end) || !SparkTokens::IsWord(tokens[at], "view"))
    {
        return;
    }
    at = SparkTokens::NextSolid(tokens, at + 1, end);
    // IF NOT EXISTS keeps a view there is already: SQLite reads it so.
    if ((at < end) && SparkTokens::IsWord(tokens[at], "if"))
    {
        return;
    }
    if (!SessionTablesImpl::IsNamePart(tokens, at))
    {
        return;
    }
    std::vector<std::size_t> parts = {at};
    // A dot and a name must follow directly, without blanks, to count as a further part. For s.v
    // the parts are s and v, and the view is the last one.
    while ((parts.size() < 2) && SparkTokens::IsPunct(tokens, parts.back() + 1, '.') &&
           SessionTablesImpl::IsNamePart(tokens, parts.back() + 2))
    {
        parts.push_back(parts.back() + 2);
    }
    const std::string view = SparkTokens::NameText(tokens[parts.back()]);
    std::string sqliteSchema = "temp";
    const std::string schema =
        (2 == parts.size()) ? SparkTokens::NameText(tokens[parts.front()]) : in_session.GetCurrentSchema();
    if (!isTemporary)
    {
        // With an unknown schema there is nothing to look up, so the statement goes on unchanged.
        if (!in_session.GetDatabase()->HasSchema(CurrentCatalog(in_session), schema))
        {
            return;
        }
        sqliteSchema = in_session.GetDatabase()->ToSqliteSchema(CurrentCatalog(in_session), schema);
    }
    // The statement without OR REPLACE; a view named without its schema goes into the current one.
    const bool isQualified = !isTemporary && (1 == parts.size()) && ("main" != sqliteSchema);
    TokenEdits created;
    if (isQualified)
    {
        created.InsertBefore(parts.front(), SparkTokens::BackQuoted(sqliteSchema) + ".");
    }
    if (end != orFrom)
    {
        created.Remove(orFrom, orTo);
    }
    // Looks for views only, in the schema the new view will go to. A table with the same name is
    // not reported from here.
    SqliteCursor existing(in_session.GetDatabase(),
                          QuerySpec{"SELECT 1 FROM pragma_table_list WHERE schema = ?1 AND name = ?2 COLLATE NOCASE"
                                    " AND type = 'view'",
                                    {BindValue::Text(sqliteSchema), BindValue::Text(view)},
                                    {}});
    if (!existing.HasRow())
    {
        io_statement.Rewrite(created);
        return;
    }
    // The view exists and replacing it was not asked for. Temporary and permanent views differ in
    // the message but share the SQLSTATE.
    if (end == orFrom)
    {
        if (isTemporary)
        {
            throw SqlError("42P07", 0,
                           "[TEMP_TABLE_OR_VIEW_ALREADY_EXISTS] Cannot create the temporary view `" + view +
                               "` because it already exists.\nChoose a different name, drop or replace the existing "
                               "view,  or add the IF NOT EXISTS clause to tolerate pre-existing views.");
        }
        throw SqlError("42P07", 0,
                       "[TABLE_OR_VIEW_ALREADY_EXISTS] Cannot create table or view `" + CurrentCatalog(in_session) + "`.`" +
                           schema + "`.`" + view +
                           "` because it already exists.\nChoose a different name, drop or replace the existing "
                           "object, or add the IF NOT EXISTS clause to tolerate pre-existing objects.");
    }
    // SQLite has no CREATE OR REPLACE VIEW, so the old view is dropped here and the statement then
    // runs as a plain CREATE VIEW.
    in_session.GetDatabase()->ExecuteScript("DROP VIEW " + SparkTokens::BackQuoted(sqliteSchema) + "." +
                                            SparkTokens::BackQuoted(view));
    io_statement.Rewrite(created);
}

void ReadTableDefinition(SparkStatement& io_statement, Session& in_session, TemporaryTableMode in_mode,
                         std::optional<TableFormat>& out_format)
{
    // Cleared first, so that each early return leaves the caller without a format.
    out_format.reset();
    const std::vector<SparkTokens::Token>& tokens = io_statement.Tokens();
    const std::size_t end = tokens.size();
    std::size_t at = SessionTablesImpl::AfterCreate(tokens);
    if (at >= end)
    {
        return;
    }
    // Position of the TEMPORARY word; end means the table is permanent.
    std::size_t temporary = end;
    if ((at < end) && (SparkTokens::IsWord(tokens[at], "temporary") || SparkTokens::IsWord(tokens[at], "temp")))
    {
        temporary = at;
        at = SparkTokens::NextSolid(tokens, at + 1, end);
    }
    if ((at >= end) || !SparkTokens::IsWord(tokens[at], "table"))
    {
        return;
    }
    at = SparkTokens::NextSolid(tokens, at + 1, end);
    bool ifNotExists = false;
    if ((at < end) && SparkTokens::IsWord(tokens[at], "if"))
    {
        ifNotExists = true;
        // Steps over NOT and EXISTS to the name: from IF, the three nested calls land on NOT, then
        // EXISTS, then the token after it.
        at = SparkTokens::NextSolid(tokens, SparkTokens::NextSolid(tokens, SparkTokens::NextSolid(tokens, at + 1, end) + 1, end) + 1, end);
    }
    if (!SessionTablesImpl::IsNamePart(tokens, at))
    {
        return;
    }
    // Up to three parts: for c.s.t the catalog is parts[0], the schema is the last but one and the
    // table is the last. Missing parts come from the session.
    std::vector<std::size_t> parts = {at};
    while ((parts.size() < 3) && SparkTokens::IsPunct(tokens, parts.back() + 1, '.') && SessionTablesImpl::IsNamePart(tokens, parts.back() + 2))
    {
        parts.push_back(parts.back() + 2);
    }
    const std::pair<std::size_t, std::size_t> rowFormat = SessionTablesImpl::FindRowFormat(tokens, parts.back() + 1);
    // In SQLITE mode a temporary table keeps its keyword and name and is left to SQLite, and no
    // format is returned for it.
    const bool isSessionTable = (end != temporary) && (TemporaryTableMode::SQLITE != in_mode);
    // Refused before the schema is looked up, so the outcome does not depend on whether the schema
    // or table exists.
    if (isSessionTable && (TemporaryTableMode::REFUSE == in_mode))
    {
        throw SqlError("42000", 0,
                       "Operation not allowed: CREATE TEMPORARY TABLE is not supported yet. Please use CREATE "
                       "TEMPORARY VIEW as an alternative.");
    }
    std::string name;
    const std::string table = SparkTokens::NameText(tokens[parts.back()]);
    const std::string schema =
        (parts.size() >= 2) ? SparkTokens::NameText(tokens[parts[parts.size() - 2]]) : in_session.GetCurrentSchema();
    const std::string catalog = (3 == parts.size()) ? SparkTokens::NameText(tokens[parts[0]]) : CurrentCatalog(in_session);
    const bool hasSchema = in_session.GetDatabase()->HasSchema(catalog, schema);
    // Left empty when the schema is unknown; the uses below are guarded by hasSchema or come after
    // the throw.
    const std::string sqliteSchema = hasSchema ? in_session.GetDatabase()->ToSqliteSchema(catalog, schema) : std::string();
    if (isSessionTable)
    {
        if (!hasSchema)
        {
            throw SqlError("42704", 0, "[SCHEMA_NOT_FOUND] The schema `" + schema + "` cannot be found.");
        }
        // The check has to use the prefixed name, since that is what the table is called in temp.
        // With IF NOT EXISTS an existing table is accepted and the CREATE still runs, keeping that
        // clause.
        const bool exists = !FindSessionTable(in_session.GetDatabase(), sqliteSchema, table).empty();
        if (!ifNotExists && exists)
        {
            throw SqlError("42P07", 0, "[TABLE_OR_VIEW_ALREADY_EXISTS] Cannot create table or view `" + schema +
                                           "`.`" + table + "` because it already exists.");
        }
        const std::string sessionName = SessionTablesImpl::SessionTableName(sqliteSchema, table);
        name = "`temp`." + SparkTokens::BackQuoted(sessionName);
        if (!exists)
        {
            // A format is returned only for a table that is about to be made, so IF NOT EXISTS on
            // an existing one yields none. The session's guid marks the entry as belonging to this
            // session; permanent tables carry an empty string there.
            out_format = TableFormat{in_session.GetId().guid, "temp", sessionName, DelimitedFormat()};
        }
    }
    else if (hasSchema && (end == temporary))
    {
        // There is no filter on type, so a view of that name counts too. An existing object is not
        // an error here: the format stays empty and SQLite decides what the CREATE does.
        SqliteCursor existing(in_session.GetDatabase(),
                              QuerySpec{"SELECT 1 FROM pragma_table_list WHERE schema = ?1 AND name = ?2 COLLATE NOCASE",
                                        {BindValue::Text(sqliteSchema), BindValue::Text(table)},
                                        {}});
        if (!existing.HasRow())
        {
            out_format = TableFormat{std::string(), sqliteSchema, table, DelimitedFormat()};
        }
    }
    // The clause is parsed only if there is a format to fill, but it is cut from the text below in
    // either case, as SQLite has no such syntax.
    if (out_format && (rowFormat.first != rowFormat.second))
    {
        out_format->m_format = SessionTablesImpl::ReadRowFormat(tokens, rowFormat.first, rowFormat.second);
    }
    // A table named without its schema goes into the current one.
    const bool isQualified =
        !isSessionTable && (end == temporary) && hasSchema && (1 == parts.size()) && ("main" != sqliteSchema);
    TokenEdits edits;
    if (isQualified)
    {
        edits.InsertBefore(parts.front(), SparkTokens::BackQuoted(sqliteSchema) + ".");
    }
    if (isSessionTable)
    {
        // The word and the blanks after it; the name is the session table's.
        edits.Remove(temporary, SparkTokens::NextSolid(tokens, temporary + 1, end));
        // Replaces all the name parts at once: with main as the schema, CREATE TEMPORARY TABLE t
        // (a INT) becomes CREATE TABLE `temp`.`hs2tmp$main$t` (a INT).
        edits.Replace(parts.front(), parts.back() + 1, name);
    }
    if (rowFormat.first != rowFormat.second)
    {
        edits.Remove(rowFormat.first, rowFormat.second);
    }
    io_statement.Rewrite(edits);
}

// A parenthesised query for use in a FROM clause. schema and name are what the user sees,
// rawschema and rawname where SQLite keeps the object. The first branch hides prefixed names and
// temp views whose SQL contains 'hs2stale'. Session tables then appear twice, under their own
// schema and under temp, and hs2gtv$ views appear under global_temp. For hs2tmp$main$t, the text
// from position 8 is main$t with its $ at 5, so the schema is the 4 characters main and the table
// starts at position 13.
const char* const LISTED_TABLES =
    "(SELECT d.name AS dname, t.schema AS schema, t.name AS name, t.type AS type, t.schema AS rawschema,"
    " t.name AS rawname FROM pragma_database_list d JOIN pragma_table_list t ON t.schema = d.name"
    " WHERE t.name NOT LIKE 'hs2tmp$%' AND t.name NOT LIKE 'hs2gtv$%' AND NOT (t.schema = 'temp' AND t.name IN"
    " (SELECT name FROM sqlite_temp_master WHERE type = 'view' AND sql LIKE '%''hs2stale''%'))"
    " UNION ALL SELECT s.base, s.base, s.tname, 'table', 'temp', s.raw FROM (SELECT substr(name, 8, instr(substr(name, 8),"
    " '$') - 1) AS base, substr(name, 8 + instr(substr(name, 8), '$')) AS tname, name AS raw FROM pragma_table_list"
    " WHERE schema = 'temp' AND type = 'table' AND name LIKE 'hs2tmp$%') s"
    " UNION ALL SELECT 'temp', 'temp', s.tname, 'table', 'temp', s.raw FROM (SELECT substr(name, 8 + instr(substr(name,"
    " 8), '$')) AS tname, name AS raw FROM pragma_table_list WHERE schema = 'temp' AND type = 'table'"
    " AND name LIKE 'hs2tmp$%') s"
    " UNION ALL SELECT 'global_temp', 'global_temp', substr(name, 8), 'view', 'temp', name FROM pragma_table_list"
    " WHERE schema = 'temp' AND type = 'view' AND name LIKE 'hs2gtv$%')";
}
}
