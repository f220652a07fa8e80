/*
 * Keeps the Spark types of a view's columns inside the view's own CREATE text, as a marked
 * comment, and reads them back where SQLite gives no declared type. WithViewColumnTypes writes the
 * comment when the view is created and RecordedViewColumnTypes parses it, so the two must agree on
 * the marker, the semicolons and the position of each column. The SQL function hs2_column_type and
 * ReadRelationColumns both fetch the stored text through ViewText and pick the type by column
 * position. RegisterViewColumnTypes has to run on a connection before a query there calls the
 * function.
 */
#include "testserver/dialect/SparkViewTypes.h"

#include "testserver/dialect/SparkTokens.h"
#include "testserver/storage/SqliteDatabase.h"

#include <sqlite3.h>

using apache::hive::service::cli::thrift::TTypeId;

namespace Talvo
{
namespace TestServer
{
namespace SparkViewTypesImpl
{
    using namespace SparkTokens;

    // The comment that carries the types: "/*hs2_types:int;decimal(12,2);;string*/", an unknown
    // type empty.
    const char* const MARKER = "/*hs2_types:";

    // An identifier cannot be bound as a parameter, so it goes into the SQL quoted, with inner
    // quotes doubled: a"b becomes "a""b".
    std::string Quoted(const std::string& in_name)
    {
        std::string quoted = "\"";
        for (char c : in_name)
        {
            quoted += ('"' == c) ? "\"\"" : std::string(1, c);
        }
        return quoted + "\"";
    }

    // The type as the comment writes it; NULL is left unknown, as Spark shows a view's NULL
    // column as text.
    std::string RecordedText(const std::optional<ColumnType>& in_type)
    {
        return (!in_type || (TTypeId::NULL_TYPE == in_type->m_typeId)) ? std::string() : GetTypeText(*in_type);
    }

    // The CREATE text SQLite keeps for a view of that schema, empty for anything else.
    std::string ViewText(sqlite3* in_db, const std::string& in_sqliteSchema, const std::string& in_name)
    {
        const std::string sql = "SELECT sql FROM " + Quoted(in_sqliteSchema) +
                                ".sqlite_schema WHERE type = 'view' AND name = ?1 COLLATE NOCASE";
        // Starts as null because sqlite3_finalize is called on both paths, also after a failed
        // prepare, and does nothing for null.
        sqlite3_stmt* statement = nullptr;
        std::string text;
        if (SQLITE_OK == sqlite3_prepare_v2(in_db, sql.c_str(), -1, &statement, nullptr))
        {
            sqlite3_bind_text(statement, 1, in_name.c_str(), -1, SQLITE_TRANSIENT);
            if ((SQLITE_ROW == sqlite3_step(statement)) && (nullptr != sqlite3_column_text(statement, 0)))
            {
                text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            }
        }
        sqlite3_finalize(statement);
        return text;
    }

    // NULL reads as an empty text, so a column whose declared type is NULL and one with an empty
    // type take the same path.
    std::string TextArgument(sqlite3_value* in_value)
    {
        const unsigned char* text = sqlite3_value_text(in_value);
        return text ? reinterpret_cast<const char*>(text) : "";
    }

    // Returns the declared type unless a view is involved. With no declared type and cid 1, a view
    // that recorded int;decimal(12,2) gives decimal(12,2).
    void ColumnTypeFunction(sqlite3_context* io_context, int, sqlite3_value** in_argv)
    {
        sqlite3* db = sqlite3_context_db_handle(io_context);
        const std::string schema = TextArgument(in_argv[0]);
        const std::string declared = TextArgument(in_argv[3]);
        std::string type = declared;
        const TTypeId::type declaredId = MapDeclaredType(declared).m_typeId;
        const bool isText = (TTypeId::CHAR_TYPE == declaredId) || (TTypeId::VARCHAR_TYPE == declaredId);
        // The stored CREATE text is looked up for these two cases alone. A temporary table's CHAR
        // column gets here as well, but ViewText is empty for a table, so its type stays.
        if (declared.empty() || (isText && ("temp" == schema)))
        {
            const std::string view = ViewText(db, schema, TextArgument(in_argv[1]));
            if (!view.empty() && !declared.empty())
            {
                type = "string";
            }
            else if (!view.empty())
            {
                const std::vector<std::optional<ColumnType>> recorded = RecordedViewColumnTypes(view);
                const sqlite3_int64 cid = sqlite3_value_int64(in_argv[2]);
                const bool isRecorded = (0 <= cid) && (static_cast<std::size_t>(cid) < recorded.size());
                type = isRecorded ? RecordedText(recorded[static_cast<std::size_t>(cid)]) : std::string();
            }
        }
        sqlite3_result_text(io_context, type.c_str(), -1, SQLITE_TRANSIENT);
    }
}

    void WithViewColumnTypes(SparkStatement& io_statement, const ColumnTypeProbe& in_probe,
                             const RelationProbe& in_relations)
    {
        using namespace SparkViewTypesImpl;
        const std::vector<Token>& tokens = io_statement.Tokens();
        const std::size_t end = tokens.size();
        // Only a CREATE with no more than blanks before it is read.
        const bool isBlank = (0 < end) && (Kind::SPACE == tokens[0].m_kind) &&
            (std::string::npos == tokens[0].m_text.find_first_not_of(" \t\r\n"));
        std::size_t at = isBlank ? 1 : 0;
        if ((at >= end) || !IsWord(tokens[at], "create"))
        {
            return;
        }
        at = NextSolid(tokens, at + 1, end);
        // Takes the words before VIEW in whatever order they come; another word, as in CREATE
        // TABLE, ends the loop and the statement stays unchanged.
        while ((at < end) && (IsWord(tokens[at], "or") || IsWord(tokens[at], "replace") || IsWord(tokens[at], "global") ||
                              IsWord(tokens[at], "temp") || IsWord(tokens[at], "temporary")))
        {
            at = NextSolid(tokens, at + 1, end);
        }
        if ((at >= end) || !IsWord(tokens[at], "view"))
        {
            return;
        }
        // The AS before the query, past the name, a column list and any clauses.
        std::size_t as = NextSolid(tokens, at + 1, end);
        // Skips a bracketed group as a whole, so an "as" inside a column list is not mistaken for
        // the one before the query. An unclosed bracket sends as to the end, and nothing is
        // written.
        while ((as < end) && !IsWord(tokens[as], "as"))
        {
            const std::size_t close = IsPunct(tokens, as, '(') ? MatchingClose(tokens, as, end) : as;
            as = (std::string::npos == close) ? end : NextSolid(tokens, close + 1, end);
        }
        if (as >= end)
        {
            return;
        }
        std::string query;
        for (std::size_t i = as + 1; i < end; ++i)
        {
            query += tokens[i].m_text;
        }
        const std::vector<std::optional<ColumnType>> types = SparkResultTypes(query, in_probe, in_relations);
        if (types.empty())
        {
            return;
        }
        std::string recorded = MARKER;
        for (std::size_t i = 0; i < types.size(); ++i)
        {
            // Each column gets an entry, even an unknown one, because readers go by position: INT,
            // unknown, STRING gives int;;string.
            recorded += ((0 == i) ? "" : ";") + RecordedText(types[i]);
        }
        recorded += "*/ ";
        TokenEdits edits;
        edits.InsertBefore(as, recorded);
        io_statement.Rewrite(edits);
    }

    std::vector<std::optional<ColumnType>> RecordedViewColumnTypes(const std::string& in_createSql)
    {
        using namespace SparkViewTypesImpl;
        std::vector<std::optional<ColumnType>> types;
        const std::size_t begin = in_createSql.find(MARKER);
        const std::size_t close = (std::string::npos == begin) ? std::string::npos : in_createSql.find("*/", begin);
        if (std::string::npos == close)
        {
            return types;
        }
        const std::string list = in_createSql.substr(begin + std::char_traits<char>::length(MARKER),
                                                     close - begin - std::char_traits<char>::length(MARKER));
        std::size_t from = 0;
        // One semicolon more means one entry more: int;;string yields int, nullopt and string, and
        // an empty list yields one nullopt.
        while (true)
        {
            const std::size_t semicolon = list.find(';', from);
            const std::string text = list.substr(from, (std::string::npos == semicolon) ? std::string::npos : semicolon - from);
            types.push_back(text.empty() ? std::nullopt : std::optional<ColumnType>(MapDeclaredType(text)));
            if (std::string::npos == semicolon)
            {
                return types;
            }
            from = semicolon + 1;
        }
    }

    std::optional<std::vector<RelationColumn>> ReadRelationColumns(sqlite3* in_db, const std::string& in_relation,
                                                                   const SchemaResolver& in_resolver)
    {
        return ReadRelationColumns(in_db, SparkTokens::Lex(in_relation), in_resolver);
    }

    std::optional<std::vector<RelationColumn>> ReadRelationColumns(sqlite3* in_db,
                                                                   const std::vector<SparkTokens::Token>& in_relation,
                                                                   const SchemaResolver& in_resolver)
    {
        using namespace SparkViewTypesImpl;
        std::vector<std::string> parts;
        const std::size_t size = in_relation.size();
        // Collects the names between the dots. Another kind of token, such as the bracket of a
        // subquery, means this is no plain relation name.
        for (std::size_t i = NextSolid(in_relation, 0, size); i < size; i = NextSolid(in_relation, i + 1, size))
        {
            if ((Kind::WORD == in_relation[i].m_kind) || (Kind::NAME == in_relation[i].m_kind))
            {
                parts.push_back(NameText(in_relation[i]));
            }
            else if (!IsPunct(in_relation, i, '.'))
            {
                return std::nullopt;
            }
        }
        // One to three parts are accepted: table, schema.table or catalog.schema.table.
        if (parts.empty() || (3 < parts.size()))
        {
            return std::nullopt;
        }
        std::string schema;
        std::string table = parts.back();
        if (1 == parts.size())
        {
            sqlite3_stmt* statement = nullptr;
            // SQLite's own order for a name without a schema: temp, main, then the attached ones.
            const char* const FIRST_SCHEMA = "SELECT l.schema FROM pragma_database_list d"
                                             " JOIN pragma_table_list l ON l.schema = d.name"
                                             " WHERE l.name = ?1 COLLATE NOCASE ORDER BY d.name <> 'temp', d.seq LIMIT 1";
            // The sort term d.name <> 'temp' is 0 for temp and 1 for the rest, which puts temp
            // ahead of main although main has the lower seq.
            if (SQLITE_OK == sqlite3_prepare_v2(in_db, FIRST_SCHEMA, -1, &statement, nullptr))
            {
                sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
                if (SQLITE_ROW == sqlite3_step(statement))
                {
                    schema = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                }
            }
            sqlite3_finalize(statement);
        }
        else
        {
            // The resolver fills in the SQLite schema and may give another table name in
            // sessionTable, which then replaces the written one.
            std::string sessionTable;
            if (!in_resolver || !in_resolver((3 == parts.size()) ? parts[0] : std::string(), parts[parts.size() - 2], table, schema,
                                             sessionTable))
            {
                return std::nullopt;
            }
            table = sessionTable.empty() ? table : sessionTable;
        }
        if (schema.empty())
        {
            return std::nullopt;
        }
        // The statement is prepared but not stepped: column names and declared types are known
        // after the prepare, so no row is read.
        const std::string sql = "SELECT * FROM " + Quoted(schema) + "." + Quoted(table);
        sqlite3_stmt* statement = nullptr;
        if (SQLITE_OK != sqlite3_prepare_v2(in_db, sql.c_str(), -1, &statement, nullptr))
        {
            sqlite3_finalize(statement);
            return std::nullopt;
        }
        const std::vector<std::optional<ColumnType>> recorded = RecordedViewColumnTypes(ViewText(in_db, schema, table));
        std::vector<RelationColumn> columns;
        const int count = sqlite3_column_count(statement);
        for (int i = 0; i < count; ++i)
        {
            RelationColumn column;
            const char* name = sqlite3_column_name(statement, i);
            const char* declared = sqlite3_column_decltype(statement, i);
            column.m_name = name ? name : "";
            // SQLite reports a declared type for a column taken straight from a table and null for
            // an expression, where the recorded type at the same position stands in. For SELECT
            // id, id * 2 the second column uses the record.
            column.m_type = declared ? std::optional<ColumnType>(MapDeclaredType(declared))
                            : (static_cast<std::size_t>(i) < recorded.size()) ? recorded[static_cast<std::size_t>(i)]
                                                                               : std::nullopt;
            columns.push_back(column);
        }
        // Names and declared types point into the statement, so they are copied into columns
        // before this.
        sqlite3_finalize(statement);
        return columns;
    }

    void RegisterViewColumnTypes(sqlite3* in_db)
    {
        // SQLite rejects calls with a number of arguments other than 4, which is why the function
        // reads in_argv[0] to in_argv[3] without a check. It is not registered as deterministic,
        // since its result depends on the stored views.
        const int rc = sqlite3_create_function_v2(in_db, "hs2_column_type", 4, SQLITE_UTF8, nullptr,
                                                  SparkViewTypesImpl::ColumnTypeFunction, nullptr, nullptr, nullptr);
        if (SQLITE_OK != rc)
        {
            ThrowSqliteError(in_db, rc);
        }
    }
}
}
