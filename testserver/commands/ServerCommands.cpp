#include "testserver/commands/ServerCommands.h"

#include "testserver/commands/CatalogCommands.h"
#include "testserver/storage/GlobalTempViews.h"

#include "testserver/protocol/Session.h"
#include "testserver/storage/SessionTables.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/storage/SqliteDatabase.h"
#include "testserver/dialect/TableClauses.h"
#include "testserver/protocol/ValuesQuery.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace Talvo
{
namespace TestServer
{
namespace
{
    using SparkTokens::Kind;
    using SparkTokens::Token;

    // A word or quoted name of a command; a quoted name keeps its case and loses its quotes.
    struct CommandToken
    {
        std::string m_text;
        bool m_quoted = false;
    };

    bool IsReservedWord(const std::string& in_lowerWord)
    {
        static const char* const RESERVED[] = { "all", "and", "as", "by", "create", "from", "group", "order",
                                                "select", "table", "where" };
        for (const char* word : RESERVED)
        {
            if (in_lowerWord == word)
            {
                return true;
            }
        }
        return false;
    }

    // The first words of the commands RunServerCommand answers: any other statement is not read
    // into words.
    bool MayStartCommand(const Token& in_token)
    {
        static const char* const FIRST[] = { "cache", "create", "desc", "describe", "drop", "get", "put", "remove",
                                             "set", "show", "staging", "uncache", "use" };
        for (const char* word : FIRST)
        {
            if (SparkTokens::IsWord(in_token, word))
            {
                return true;
            }
        }
        return false;
    }

    // A quoted text without its quotes (the closing one may be missing).
    std::string QuotedBody(const std::string& in_text)
    {
        const bool isClosed = (1 < in_text.size()) && (in_text.back() == in_text[0]);
        return in_text.substr(1, in_text.size() - (isClosed ? 2 : 1));
    }

    // The command's words: tokens without blanks between them make one word, which ends at ";"
    // (left out) and at "." and "=" (words of their own, also inside a number). A comment is read
    // as part of the word it touches. A text in quotes or a back-quoted name that starts a word
    // is a quoted word, and a quoted text right after another in the same quotes goes on it, as
    // a doubled quote.
    std::vector<CommandToken> CommandWords(const std::vector<Token>& in_tokens)
    {
        std::vector<CommandToken> words;
        // isOpen: the last word goes on with the next token; closedText: the quoted text just read.
        bool isOpen = false;
        const Token* closedText = nullptr;
        for (const Token& token : in_tokens)
        {
            const Token* const previous = closedText;
            closedText = nullptr;
            const char first = token.m_text[0];
            if (IsCommandBlank(token) || (";" == token.m_text))
            {
                isOpen = false;
            }
            else if ((Kind::NAME == token.m_kind) && !isOpen)
            {
                words.push_back(CommandToken{SparkTokens::NameText(token), true});
            }
            else if ((Kind::STRING == token.m_kind) && !isOpen && (('\'' == first) || ('"' == first)))
            {
                if (previous && (previous->m_text[0] == first))
                {
                    words.back().m_text += first + QuotedBody(token.m_text);
                }
                else
                {
                    words.push_back(CommandToken{QuotedBody(token.m_text), true});
                }
                closedText = &token;
            }
            else if (Kind::OTHER == token.m_kind)
            {
                for (std::size_t at = 0; at < token.m_text.size();)
                {
                    const std::size_t stop = std::min(token.m_text.find_first_of(".=", at), token.m_text.size());
                    if (stop > at)
                    {
                        if (!isOpen)
                        {
                            words.emplace_back();
                        }
                        words.back().m_text += token.m_text.substr(at, stop - at);
                        isOpen = true;
                    }
                    if (stop < token.m_text.size())
                    {
                        words.push_back(CommandToken{token.m_text.substr(stop, 1), false});
                        isOpen = false;
                    }
                    at = stop + 1;
                }
            }
            else
            {
                if (!isOpen)
                {
                    words.emplace_back();
                }
                words.back().m_text += token.m_text;
                isOpen = true;
            }
        }
        return words;
    }

    /// Words joined by dots from in_first to the end: "name" or "catalog.schema".
    bool IsDottedName(const std::vector<CommandToken>& in_tokens, std::size_t in_first)
    {
        for (std::size_t i = in_first; i < in_tokens.size(); ++i)
        {
            const bool isDot = !in_tokens[i].m_quoted && ("." == in_tokens[i].m_text);
            if (isDot != (0 != (i - in_first) % 2))
            {
                return false;
            }
        }
        return 1 == (in_tokens.size() - in_first) % 2;
    }

    bool IsCommandWord(const std::vector<CommandToken>& in_tokens, std::size_t in_index, const char* in_word)
    {
        return in_index < in_tokens.size() && !in_tokens[in_index].m_quoted &&
               SparkTokens::LowerCase(in_tokens[in_index].m_text) == in_word;
    }

    // A LIKE pattern of SHOW commands: "*" is any text, "|" separates alternatives.
    std::vector<std::string> ShowPatterns(const std::string& in_pattern)
    {
        std::vector<std::string> patterns(1);
        for (char c : in_pattern)
        {
            if (c == '|')
            {
                patterns.emplace_back();
            }
            else
            {
                patterns.back() += (c == '*') ? "%" : std::string(1, c);
            }
        }
        return patterns;
    }

    std::string PatternCondition(const std::string& in_expression, const std::vector<std::string>& in_patterns,
                                 QuerySpec& io_query)
    {
        std::string condition = " AND (";
        for (std::size_t i = 0; i < in_patterns.size(); ++i)
        {
            condition += (i ? " OR " : "") + std::string("hs2_like_nocase(") + in_expression + ", ?)";
            io_query.m_binds.push_back(BindValue::Text(in_patterns[i]));
        }
        return condition + ")";
    }

    void RequireSchema(Session& in_session, const std::string& in_schema)
    {
        if (!in_session.GetDatabase()->HasSchema(CurrentCatalog(in_session), in_schema))
        {
            // Spark 4 names the schema with its catalog.
            const bool isSpark4 = SparkRelease::SPARK_4_3 == in_session.GetDatabase()->GetRelease();
            throw SqlError("42704", 0,
                           "[SCHEMA_NOT_FOUND] The schema `" + (isSpark4 ? CurrentCatalog(in_session) + "`.`" : "") +
                               in_schema + "` cannot be found.");
        }
    }

    /// A setting Spark defines, as SET -v lists it.
    struct DefinedSetting
    {
        const char* m_key;
        const char* m_default;
        const char* m_meaning;
        const char* m_since;
    };

    // In key order. A client learns from spark.sql.hive.version that it talks to Spark SQL.
    const DefinedSetting DEFINED_SETTINGS[] = {
        {"spark.sql.ansi.enabled", "false",
         "When true, Spark SQL uses an ANSI compliant dialect instead of being Hive compliant. For example, Spark "
         "will throw an exception at runtime instead of returning null results when the inputs to a SQL "
         "operator/function are invalid.For full details of this dialect, you can find them in the section \"ANSI "
         "Compliance\" of Spark's documentation. Some ANSI dialect features may be not from the ANSI SQL standard "
         "directly, but their behaviors align with ANSI SQL's style",
         "3.0.0"},
        {"spark.sql.hive.version", "2.3.9",
         "The compiled, a.k.a, builtin Hive version of the Spark distribution bundled with. Note that, this a "
         "read-only conf and only used to report the built-in hive version. If you want a different metastore client "
         "for Spark to call, please refer to spark.sql.hive.metastore.version.",
         "1.1.1"},
        {"spark.sql.session.timeZone", "Etc/UTC",
         "The ID of session local timezone in the format of either region-based zone IDs or zone offsets. Region IDs "
         "must have the form 'area/city', such as 'America/Los_Angeles'. Zone offsets must be in the format "
         "'(+|-)HH', '(+|-)HH:mm' or '(+|-)HH:mm:ss', e.g '-08', '+01:00' or '-13:33:33'. Also 'UTC' and 'Z' are "
         "supported as aliases of '+00:00'. Other short names are not recommended to use because they can be "
         "ambiguous.",
         "2.2.0"},
    };

    /// The value of a setting Spark defines, in a session that did not set it; ANSI mode's default
    /// is the release's.
    std::string DefinedValue(const DefinedSetting& in_setting, const Session& in_session)
    {
        return (std::string("spark.sql.ansi.enabled") == in_setting.m_key) ? (in_session.IsAnsiMode() ? "true" : "false")
                                                                          : in_setting.m_default;
    }

    /// SET -v: Spark's key, value, meaning and version columns, the defined settings with the
    /// session's values, and the session's other settings (which Spark leaves out) among them.
    QuerySpec ListSettingsVerbosely(Session& in_session)
    {
        const std::vector<ResultColumn> columns = {MakeColumn("key", "STRING"), MakeColumn("value", "STRING"),
                                                   MakeColumn("meaning", "STRING"),
                                                   MakeColumn("Since version", "STRING")};
        std::map<std::string, std::vector<BindValue>> rows;
        for (const auto& entry : in_session.GetConfiguration())
        {
            rows[entry.first] = {BindValue::Text(entry.first), BindValue::Text(entry.second), BindValue::Text(""),
                                 BindValue::Text("")};
        }
        for (const DefinedSetting& setting : DEFINED_SETTINGS)
        {
            std::string value;
            if (!in_session.GetConfigurationValue(setting.m_key, value))
            {
                value = DefinedValue(setting, in_session);
            }
            rows[setting.m_key] = {BindValue::Text(setting.m_key), BindValue::Text(value),
                                   BindValue::Text(setting.m_meaning), BindValue::Text(setting.m_since)};
        }
        std::vector<std::vector<BindValue>> ordered;
        for (auto& row : rows)
        {
            ordered.push_back(std::move(row.second));
        }
        return MakeValuesQuery(columns, ordered);
    }

    // A SET's value as Spark takes it: the statement's text after the first "=", as written (quotes
    // and inner blanks kept), without the blanks and ";" around it.
    std::string SetValue(const std::vector<Token>& in_statement)
    {
        std::string value;
        bool isPastEquals = false;
        for (const Token& token : in_statement)
        {
            if (isPastEquals)
            {
                value += token.m_text;
            }
            isPastEquals = isPastEquals || ((Kind::OTHER == token.m_kind) && ("=" == token.m_text));
        }
        const auto isTrimmed = [](char in_c) { return (';' == in_c) || std::isspace(static_cast<unsigned char>(in_c)); };
        while (!value.empty() && isTrimmed(value.back()))
        {
            value.pop_back();
        }
        std::size_t first = 0;
        while ((first < value.size()) && std::isspace(static_cast<unsigned char>(value[first])))
        {
            ++first;
        }
        return value.substr(first);
    }

    ServerCommand Set(const std::vector<CommandToken>& in_tokens, const std::vector<Token>& in_statement,
                      Session& io_session)
    {
        ServerCommand command;
        command.m_handled = true;
        const std::vector<ResultColumn> columns = {MakeColumn("key", "STRING"), MakeColumn("value", "STRING")};
        std::vector<std::vector<BindValue>> rows;
        if (in_tokens.size() == 2 && in_tokens[1].m_text == "-v")
        {
            command.m_query = ListSettingsVerbosely(io_session);
            return command;
        }
        if (in_tokens.size() == 1)
        {
            for (const auto& entry : io_session.GetConfiguration())
            {
                rows.push_back({BindValue::Text(entry.first), BindValue::Text(entry.second)});
            }
        }
        else
        {
            // The key runs up to "="; the value is the rest, as written.
            std::string key;
            std::size_t i = 1;
            for (; i < in_tokens.size() && in_tokens[i].m_text != "="; ++i)
            {
                key += in_tokens[i].m_text;
            }
            if (i < in_tokens.size())
            {
                const std::string value = SetValue(in_statement);
                io_session.SetConfigurationValue(key, value);
                rows.push_back({BindValue::Text(key), BindValue::Text(value)});
            }
            else
            {
                std::string value = "<undefined>";
                if (!io_session.GetConfigurationValue(key, value))
                {
                    for (const DefinedSetting& setting : DEFINED_SETTINGS)
                    {
                        value = (key == setting.m_key) ? DefinedValue(setting, io_session) : value;
                    }
                }
                rows.push_back({BindValue::Text(key), BindValue::Text(value)});
            }
        }
        command.m_query = MakeValuesQuery(columns, rows);
        return command;
    }

    /// SHOW SCHEMAS [LIKE pattern]: the schemas of the current catalog.
    ServerCommand ShowSchemas(const std::vector<CommandToken>& in_tokens, Session& in_session)
    {
        ServerCommand command;
        command.m_handled = true;
        QuerySpec& query = command.m_query;
        query.m_columns = {MakeColumn("namespace", "STRING")};
        query.m_binds.push_back(BindValue::Text(CurrentCatalog(in_session)));
        query.m_sql = "SELECT hs2_schema(name) FROM pragma_database_list WHERE name <> 'temp'"
                      " AND hs2_catalog(name) = ?1";
        if (IsCommandWord(in_tokens, 2, "like") && in_tokens.size() > 3)
        {
            query.m_sql += PatternCondition("hs2_schema(name)", ShowPatterns(in_tokens[3].m_text), query);
        }
        query.m_sql += " ORDER BY 1";
        return command;
    }

    // The schema whose views are global temporary views.
    const char* const GLOBAL_TEMP_SCHEMA = "global_temp";

    bool IsGlobalTempSchema(const std::string& in_schema)
    {
        return SparkTokens::LowerCase(in_schema) == GLOBAL_TEMP_SCHEMA;
    }

    /// SHOW TABLES or SHOW VIEWS [IN|FROM schema] [LIKE pattern]: the schema's objects, then the
    /// session's temporary views; views of the global temporary schema are temporary too, and
    /// that schema, which holds no table, is always there.
    ServerCommand ShowTablesOrViews(const std::vector<CommandToken>& in_tokens, Session& in_session, bool in_isViews)
    {
        ServerCommand command;
        command.m_handled = true;
        std::string schema = in_session.GetCurrentSchema();
        std::size_t i = 2;
        if ((IsCommandWord(in_tokens, i, "in") || IsCommandWord(in_tokens, i, "from")) && i + 1 < in_tokens.size())
        {
            schema = in_tokens[i + 1].m_text;
            i += 2;
        }
        if (!IsGlobalTempSchema(schema))
        {
            RequireSchema(in_session, schema);
        }
        QuerySpec& query = command.m_query;
        query.m_columns = {MakeColumn("namespace", "STRING"), MakeColumn(in_isViews ? "viewName" : "tableName", "STRING"),
                           MakeColumn("isTemporary", "BOOLEAN")};
        query.m_binds.push_back(BindValue::Text(IsGlobalTempSchema(schema) ? std::string(GLOBAL_TEMP_SCHEMA)
                                                : in_session.GetDatabase()->ToSqliteSchema(CurrentCatalog(in_session), schema)));
        query.m_binds.push_back(BindValue::Text(GLOBAL_TEMP_SCHEMA));
        query.m_sql = std::string("SELECT hs2_schema(dname), name, dname IN ('temp', ?2) FROM ") + LISTED_TABLES +
                      " t WHERE (dname = ?1 OR (dname = 'temp' AND (type = 'view' OR rawname <> name)))";
        query.m_sql += in_isViews ? " AND type = 'view'" : " AND type IN ('table', 'view')";
        query.m_sql += " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE 'hs2\\_%' ESCAPE '\\'";
        if (IsCommandWord(in_tokens, i, "like") && i + 1 < in_tokens.size())
        {
            query.m_sql += PatternCondition("name", ShowPatterns(in_tokens[i + 1].m_text), query);
        }
        // The schema's own before the session's temporary views.
        query.m_sql += " ORDER BY 3, dname = 'temp', name";
        return command;
    }

    /// SHOW FUNCTIONS [[LIKE] 'pattern']: the functions' names, those the pattern names only.
    ServerCommand ShowFunctions(const std::vector<CommandToken>& in_tokens)
    {
        ServerCommand command;
        command.m_handled = true;
        command.m_query.m_columns = {MakeColumn("function", "STRING")};
        command.m_query.m_sql = "SELECT DISTINCT name FROM pragma_function_list"
                                " WHERE name NOT LIKE 'hs2\\_%' ESCAPE '\\'";
        const std::size_t pattern = IsCommandWord(in_tokens, 2, "like") ? 3 : 2;
        if ((pattern < in_tokens.size()) && in_tokens[pattern].m_quoted)
        {
            command.m_query.m_sql += PatternCondition("name", ShowPatterns(in_tokens[pattern].m_text), command.m_query);
        }
        command.m_query.m_sql += " ORDER BY 1";
        return command;
    }

    /// A staging statement's one-row reply. The URL is given whole (the tests' file server
    /// stands for the volume):
    ///   PUT 'local' INTO 'url' [HEADERS 'json'], GET 'url' TO 'local' [HEADERS 'json'],
    ///   REMOVE 'url' [HEADERS 'json'], and STAGING 'operation' 'url' 'headers' ['local'], which
    ///   sends exactly the values given (three or four columns). PUT, GET and REMOVE may end in
    ///   REPLY 'operation' 'url' 'headers' ['local'], sent in place of what they name, as a
    ///   hostile server would.
    ServerCommand Staging(const std::vector<CommandToken>& in_tokens)
    {
        const auto quoted = [&](std::size_t in_index) -> const std::string& {
            if ((in_index >= in_tokens.size()) || !in_tokens[in_index].m_quoted)
            {
                throw SqlError("42601", 0, "a staging statement needs a quoted text at word " +
                                               std::to_string(in_index + 1));
            }
            return in_tokens[in_index].m_text;
        };
        const auto headersFrom = [&](std::size_t in_index) {
            return IsCommandWord(in_tokens, in_index, "headers") ? quoted(in_index + 1) : std::string("{}");
        };
        std::vector<std::string> values;
        // Where the values sent as given begin; 0: none are given.
        std::size_t from = IsCommandWord(in_tokens, 0, "staging") ? 1 : 0;
        for (std::size_t i = 1; (0 == from) && (i < in_tokens.size()); ++i)
        {
            from = IsCommandWord(in_tokens, i, "reply") ? i + 1 : 0;
        }
        if (0 != from)
        {
            for (std::size_t i = from; i < in_tokens.size(); ++i)
            {
                values.push_back(quoted(i));
            }
            if ((values.size() < 3) || (values.size() > 4))
            {
                throw SqlError("42601", 0, "STAGING and REPLY take three or four values");
            }
        }
        else if (IsCommandWord(in_tokens, 0, "put") && IsCommandWord(in_tokens, 2, "into"))
        {
            values = { "PUT", quoted(3), headersFrom(4), quoted(1) };
        }
        else if (IsCommandWord(in_tokens, 0, "get") && IsCommandWord(in_tokens, 2, "to"))
        {
            values = { "GET", quoted(1), headersFrom(4), quoted(3) };
        }
        else if (IsCommandWord(in_tokens, 0, "remove"))
        {
            values = { "REMOVE", quoted(1), headersFrom(2), "" };
        }
        else
        {
            throw SqlError("42601", 0, "unknown staging statement");
        }
        static const char* const NAMES[] = { "operation", "presignedUrl", "headers", "localFile" };
        ServerCommand command;
        command.m_handled = true;
        command.m_query.m_isStagingOperation = true;
        command.m_query.m_sql = "SELECT";
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            command.m_query.m_sql += std::string((0 == i) ? " " : ", ") + "? AS " + NAMES[i];
            command.m_query.m_columns.push_back(MakeColumn(NAMES[i], "STRING"));
            command.m_query.m_binds.push_back(BindValue::Text(values[i]));
        }
        return command;
    }

    /// CREATE DATABASE|SCHEMA [IF NOT EXISTS] name [COMMENT ...] and DROP DATABASE|SCHEMA [IF
    /// EXISTS] name [RESTRICT | CASCADE], in the primary catalog, as Spark answers them.
    ServerCommand CreateOrDropSchema(const std::vector<CommandToken>& in_tokens, Session& in_session)
    {
        ServerCommand command;
        command.m_handled = true;
        const bool isCreate = IsCommandWord(in_tokens, 0, "create");
        std::size_t at = 2;
        const bool isConditional = IsCommandWord(in_tokens, at, "if");
        at += isConditional ? (isCreate ? 3 : 2) : 0;
        if (at >= in_tokens.size())
        {
            throw SqlError("42601", 0, "[PARSE_SYNTAX_ERROR] Syntax error at end of input.");
        }
        const std::string name = SparkTokens::LowerCase(in_tokens[at].m_text);
        const bool isSpark4 = SparkRelease::SPARK_4_3 == in_session.GetDatabase()->GetRelease();
        const std::string tail = isSpark4 ? " SQLSTATE: " : "";
        if ((std::string::npos != name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_")) || ("default" == name) ||
            IsGlobalTempSchema(name))
        {
            throw SqlError("0A000", 0, "The test server does not make or drop the schema `" + name + "`.");
        }
        if (isCreate)
        {
            if (!in_session.GetDatabase()->CreateSchema(name) && !isConditional)
            {
                throw SqlError("42P06", 0,
                               "[SCHEMA_ALREADY_EXISTS] Cannot create schema `" + name +
                                   "` because it already exists.\nChoose a different name, drop the existing schema, or "
                                   "add the IF NOT EXISTS clause to tolerate pre-existing schema." +
                                   (isSpark4 ? tail + "42P06" : ""));
            }
            return command;
        }
        if (!in_session.GetDatabase()->HasSchema(CurrentCatalog(in_session), name))
        {
            if (isConditional)
            {
                return command;
            }
            throw SqlError("42704", 0,
                           "[SCHEMA_NOT_FOUND] The schema `" + (isSpark4 ? CurrentCatalog(in_session) + "`.`" : "") + name +
                               "` cannot be found. Verify the spelling and correctness of the schema and catalog.");
        }
        in_session.GetDatabase()->DropSchema(name, IsCommandWord(in_tokens, in_tokens.size() - 1, "cascade"));
        return command;
    }

    /// SHOW PARTITIONS [schema.]table: each distinct combination of the partition columns' values
    /// as "p=1/q=a", in order; a table without partition columns is Spark's error.
    ServerCommand ShowPartitions(const std::vector<CommandToken>& in_tokens, Session& in_session)
    {
        ServerCommand command;
        command.m_handled = true;
        if (in_tokens.size() < 3)
        {
            throw SqlError("42601", 0, "[PARSE_SYNTAX_ERROR] Syntax error at end of input.");
        }
        const bool isQualified = (5 <= in_tokens.size()) && ("." == in_tokens[3].m_text);
        const std::string schema = isQualified ? in_tokens[2].m_text : in_session.GetCurrentSchema();
        const std::string table = isQualified ? in_tokens[4].m_text : in_tokens[2].m_text;
        RequireSchema(in_session, schema);
        const std::string sqliteSchema = in_session.GetDatabase()->ToSqliteSchema(CurrentCatalog(in_session), schema);
        SqliteCursor exists(in_session.GetDatabase(),
                            QuerySpec{"SELECT 1 FROM pragma_table_list WHERE schema = ? AND name = ? COLLATE NOCASE",
                                      {BindValue::Text(sqliteSchema), BindValue::Text(table)},
                                      {}});
        const std::string name = "`" + CurrentCatalog(in_session) + "`.`" + SparkTokens::LowerCase(schema) + "`.`" + SparkTokens::LowerCase(table) + "`";
        if (!exists.HasRow())
        {
            throw SqlError("42P01", 0, "[TABLE_OR_VIEW_NOT_FOUND] The table or view " + name + " cannot be found.");
        }
        const TableDetails details = ReadTableDetails(in_session.GetDatabase()->Handle(), sqliteSchema, table);
        const bool isSpark4 = SparkRelease::SPARK_4_3 == in_session.GetDatabase()->GetRelease();
        if (details.m_partitions.empty())
        {
            throw SqlError(isSpark4 ? "42601" : "42000", 0,
                           "[INVALID_PARTITION_OPERATION.PARTITION_SCHEMA_IS_EMPTY] The partition command is invalid. "
                           "Table " + name + " is not partitioned." + (isSpark4 ? " SQLSTATE: 42601" : ""));
        }
        std::string value;
        for (const std::string& column : details.m_partitions)
        {
            const std::string quoted = "\"" + column + "\"";
            value += std::string(value.empty() ? "" : " || '/' || ") + "'" + column + "=' || coalesce(CAST(" + quoted +
                     " AS TEXT), '__HIVE_DEFAULT_PARTITION__')";
        }
        command.m_query.m_columns = {MakeColumn("partition", "STRING")};
        command.m_query.m_sql = "SELECT DISTINCT " + value + " AS p FROM \"" + sqliteSchema + "\".\"" + table + "\" ORDER BY 1";
        return command;
    }

    ServerCommand Describe(const std::vector<CommandToken>& in_tokens, Session& in_session)
    {
        ServerCommand command;
        command.m_handled = true;
        std::size_t i = 1;
        if (IsCommandWord(in_tokens, i, "table") || IsCommandWord(in_tokens, i, "extended") || IsCommandWord(in_tokens, i, "formatted"))
        {
            ++i;
        }
        if (i >= in_tokens.size())
        {
            throw SqlError("42601", 0, "DESCRIBE needs a table name");
        }
        std::string schema = in_session.GetCurrentSchema();
        std::string table = in_tokens[i].m_text;
        if (i + 2 < in_tokens.size() && in_tokens[i + 1].m_text == ".")
        {
            schema = table;
            table = in_tokens[i + 2].m_text;
            std::string copySchema;
            std::string copy;
            if (ResolveGlobalView(in_session, std::string(), schema, table, copySchema, copy))
            {
                schema = copySchema;
                table = copy;
            }
        }
        else
        {
            // A bare name finds the session's temporary view first.
            SqliteCursor temporary(in_session.GetDatabase(),
                                   QuerySpec{"SELECT 1 FROM pragma_table_list WHERE schema = 'temp' AND name = ?",
                                             {BindValue::Text(table)}, {}});
            if (temporary.HasRow())
            {
                schema = "temp";
            }
        }
        if (("temp" != schema) && !IsGlobalTempSchema(schema))
        {
            RequireSchema(in_session, schema);
        }

        std::string sqliteSchema =
            ("temp" == schema) ? schema : in_session.GetDatabase()->ToSqliteSchema(CurrentCatalog(in_session), schema);
        // The session's own table of that name comes first.
        const std::string sessionTable = FindSessionTable(in_session.GetDatabase(), sqliteSchema, table);
        if (!sessionTable.empty())
        {
            sqliteSchema = "temp";
            table = sessionTable;
        }
        // The table must exist: an empty description would read as a table without columns.
        SqliteCursor exists(in_session.GetDatabase(),
                            QuerySpec{"SELECT 1 FROM pragma_table_list WHERE schema = ? AND name = ?",
                                      {BindValue::Text(sqliteSchema), BindValue::Text(table)},
                                      {}});
        if (!exists.HasRow())
        {
            throw SqlError("42P01", 0, "[TABLE_OR_VIEW_NOT_FOUND] The table or view `" + schema + "`.`" + table +
                                           "` cannot be found.");
        }

        QuerySpec& query = command.m_query;
        query.m_columns = {MakeColumn("col_name", "STRING"), MakeColumn("data_type", "STRING"),
                           MakeColumn("comment", "STRING")};
        // A column without a comment has a NULL one.
        const std::string columns = "SELECT name, hs2_type_text(hs2_column_type(?2, ?1, cid, type)) AS type,"
                                    " NULLIF(hs2_column_comment(?2, ?1, name), '') AS comment, cid"
                                    " FROM pragma_table_info(?1, ?2)";
        std::string rows = "SELECT 0 AS k, cid AS o, name, type, comment FROM (" + columns + ")";
        // Spark's partition section: its heading, the heads of its columns, then the partition
        // columns, which are the table's last.
        const TableDetails details = ReadTableDetails(in_session.GetDatabase()->Handle(), sqliteSchema, table);
        if (!details.m_partitions.empty())
        {
            rows += " UNION ALL SELECT 1, 0, '# Partition Information', '', ''"
                    " UNION ALL SELECT 1, 1, '# col_name', 'data_type', 'comment'"
                    " UNION ALL SELECT 2, cid, name, type, comment FROM (" +
                    columns + ") WHERE cid >= (SELECT count(*) FROM pragma_table_info(?1, ?2)) - " +
                    std::to_string(details.m_partitions.size());
        }
        // Rows a test adds after the columns (partition information, an empty line) live in
        // main.hs2_desc_extra(tbl, name, type), in insertion order.
        SqliteCursor extra(in_session.GetDatabase(),
                           QuerySpec{"SELECT 1 FROM pragma_table_list WHERE schema = 'main' AND name = 'hs2_desc_extra'",
                                     {}, {}});
        if (extra.HasRow())
        {
            rows += " UNION ALL SELECT 3, rowid, name, type, NULL FROM main.hs2_desc_extra WHERE tbl = ?1";
        }
        query.m_sql = "SELECT name, type, comment FROM (" + rows + ") ORDER BY k, o";
        query.m_binds = {BindValue::Text(table), BindValue::Text(sqliteSchema)};
        return command;
    }
}

    bool IsCommandBlank(const Token& in_token)
    {
        return (Kind::SPACE == in_token.m_kind) && std::isspace(static_cast<unsigned char>(in_token.m_text[0]));
    }

    ServerCommand RunServerCommand(const SparkStatement& in_statement, Session& io_session)
    {
        const std::vector<Token>& statement = in_statement.Tokens();
        std::size_t first = 0;
        while ((first < statement.size()) && (IsCommandBlank(statement[first]) || (";" == statement[first].m_text)))
        {
            ++first;
        }
        if ((first >= statement.size()) || !MayStartCommand(statement[first]))
        {
            return ServerCommand();
        }
        const std::vector<CommandToken> tokens = CommandWords(statement);
        if (IsCommandWord(tokens, 0, "put") || IsCommandWord(tokens, 0, "get") || IsCommandWord(tokens, 0, "remove") ||
            IsCommandWord(tokens, 0, "staging"))
        {
            return Staging(tokens);
        }
        if (IsCommandWord(tokens, 0, "set"))
        {
            return Set(tokens, statement, io_session);
        }
        if ((IsCommandWord(tokens, 0, "create") || IsCommandWord(tokens, 0, "drop")) &&
            (IsCommandWord(tokens, 1, "database") || IsCommandWord(tokens, 1, "schema")))
        {
            return CreateOrDropSchema(tokens, io_session);
        }
        if ((IsCommandWord(tokens, 0, "cache") && (IsCommandWord(tokens, 1, "table") || IsCommandWord(tokens, 1, "lazy"))) ||
            (IsCommandWord(tokens, 0, "uncache") && IsCommandWord(tokens, 1, "table")))
        {
            // CACHE TABLE name and UNCACHE TABLE [IF EXISTS] name: the server keeps no cache.
            ServerCommand command;
            command.m_handled = true;
            return command;
        }
        if (IsCommandWord(tokens, 0, "use"))
        {
            ServerCommand command;
            command.m_handled = true;
            if (tokens.size() < 2)
            {
                throw SqlError("42601", 0, "USE needs a schema name");
            }
            // A bare name the parser cannot read as an identifier is a syntax error, as on Spark.
            if (!tokens[1].m_quoted && (!IsDottedName(tokens, 1) || IsReservedWord(SparkTokens::LowerCase(tokens[1].m_text))))
            {
                throw SqlError("42000", 10601, "[PARSE_SYNTAX_ERROR] Syntax error at or near '" + tokens[1].m_text + "'");
            }
            if (IsGlobalTempSchema(tokens[1].m_text))
            {
                throw SqlError("42000", 0,
                               "[_LEGACY_ERROR_TEMP_1068] global_temp is a system preserved database, you cannot use it "
                               "as current database. To access global temporary views, you should use qualified name "
                               "with the GLOBAL_TEMP_DATABASE, e.g. SELECT * FROM global_temp.viewName.");
            }
            RequireSchema(io_session, tokens[1].m_text);
            io_session.SetCurrentSchema(tokens[1].m_text);
            return command;
        }
        if (IsCommandWord(tokens, 0, "show") && (IsCommandWord(tokens, 1, "schemas") || IsCommandWord(tokens, 1, "databases")))
        {
            return ShowSchemas(tokens, io_session);
        }
        if (IsCommandWord(tokens, 0, "show") && (IsCommandWord(tokens, 1, "tables") || IsCommandWord(tokens, 1, "views")))
        {
            return ShowTablesOrViews(tokens, io_session, IsCommandWord(tokens, 1, "views"));
        }
        if (IsCommandWord(tokens, 0, "show") && IsCommandWord(tokens, 1, "partitions"))
        {
            return ShowPartitions(tokens, io_session);
        }
        if (IsCommandWord(tokens, 0, "show") && IsCommandWord(tokens, 1, "functions"))
        {
            return ShowFunctions(tokens);
        }
        if (IsCommandWord(tokens, 0, "desc") || IsCommandWord(tokens, 0, "describe"))
        {
            return Describe(tokens, io_session);
        }
        return ServerCommand();
    }

    ServerCommand RunServerCommand(const std::string& in_statement, Session& io_session)
    {
        return RunServerCommand(SparkStatement(in_statement), io_session);
    }
}
}
