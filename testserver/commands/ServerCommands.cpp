/*
 * Answers statements that are commands and not queries, such as SHOW, DESCRIBE, SET, USE and the
 * staging ones. RunServerCommand tests the first word, has CommandWords regroup the tokens into
 * words and passes these to the function for the command, which returns a ServerCommand, mostly
 * with a QuerySpec whose rows are the answer; anything else comes back unhandled. Names are
 * resolved against the session's current schema and catalog, chiefly by RequireSchema and
 * FindNamedRelation, which throw SqlError when nothing is found. Commands that change the session
 * or the database do so at once, while the reply is being built.
 */
#include "testserver/commands/ServerCommands.h"

#include "testserver/commands/CatalogCommands.h"
#include "testserver/storage/GlobalTempViews.h"

#include "testserver/protocol/Session.h"
#include "testserver/storage/SessionTables.h"
#include "testserver/dialect/SparkRefusals.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/storage/SqliteDatabase.h"
#include "testserver/storage/StoredValues.h"
#include "testserver/dialect/TableClauses.h"
#include "testserver/protocol/ValuesQuery.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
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
        // A quoted word never counts as a keyword in IsCommandWord, so a table called `like` in
        // back quotes is not taken for a LIKE clause.
        bool m_quoted = false;
    };

    // The comparison is exact, so the caller has to lower the word first. USE applies it to a bare
    // name only; the same word in quotes is accepted.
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
        // A command added to RunServerCommand needs its first word here as well, or the statement
        // is returned unhandled before the command is looked for.
        static const char* const FIRST[] = { "alter", "cache",  "clear",   "create",  "desc", "describe",
                                             "drop",  "get",    "put",     "remove",  "set",  "show",
                                             "staging", "uncache", "use" };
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
        // The length test keeps a lone quote character from counting as its own closing one: 'ab'
        // and 'ab without its end both give ab, and a single ' gives the empty text.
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
            // The quoted text just read is remembered for one token only, so a blank between two
            // texts parts them: 'a''b' is the one word a'b, while 'a' 'b' are two words.
            const Token* const previous = closedText;
            closedText = nullptr;
            const char first = token.m_text[0];
            if (IsCommandBlank(token) || (";" == token.m_text))
            {
                isOpen = false;
            }
            else if ((Kind::NAME == token.m_kind) && !isOpen)
            {
                // isOpen stays false, so whatever touches the name next starts a word of its own.
                // A back-quoted name met inside an open word goes to the last branch instead and
                // is added with its quotes.
                words.push_back(CommandToken{SparkTokens::NameText(token), true});
            }
            else if ((Kind::STRING == token.m_kind) && !isOpen && (('\'' == first) || ('"' == first)))
            {
                if (previous && (previous->m_text[0] == first))
                {
                    // The tokens 'it' and 's' become it's: the doubled quote was cut off with the
                    // two bodies' own quotes, and one of the pair is put back.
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
                    // Without a further separator, npos is cut down to the token's size, so the
                    // rest is taken as one piece and the loop ends. The token 1.5 gives the words
                    // 1, "." and 5.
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
                        // Closing the word after a separator makes the next piece start a new one,
                        // even though no blank stands between them.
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
            // Words at an even distance from in_first have to be names and those at an odd
            // distance bare dots: a.b passes, while "a b" and ".a" fail here.
            if (isDot != (0 != (i - in_first) % 2))
            {
                return false;
            }
        }
        // An odd count is needed, which refuses a trailing dot, as in "a.", and an empty list.
        return 1 == (in_tokens.size() - in_first) % 2;
    }

    // Matches in any letter case, with in_word given in lower case. An index past the end is
    // simply no match, so callers can look for an optional clause without testing the size first.
    bool IsCommandWord(const std::vector<CommandToken>& in_tokens, std::size_t in_index, const char* in_word)
    {
        return in_index < in_tokens.size() && !in_tokens[in_index].m_quoted &&
               SparkTokens::LowerCase(in_tokens[in_index].m_text) == in_word;
    }

    // A LIKE pattern of SHOW commands: "*" is any text, "|" separates alternatives.
    std::vector<std::string> ShowPatterns(const std::string& in_pattern)
    {
        // Starting with one empty pattern means the result is never empty: a*|b gives a% and b,
        // and an empty text gives one empty pattern. PatternCondition relies on this, since no
        // pattern at all would leave "AND ()" in the SQL.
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

    // Adds one bind for each "?" it writes, in the same order. SQLite gives a plain "?" the number
    // after the highest one so far, so the query's numbered parameters have to be both written and
    // bound before this call: in ShowSchemas the catalog is ?1 and the first pattern becomes ?2.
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

    // Looks in the session's current catalog only and reports through the exception alone. Callers
    // run it before they translate the name for SQLite or make the schema current, so a wrong name
    // stops the command with 42704 before it has an effect.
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
        // The key is compared through std::string because == on two char pointers would compare
        // addresses. For ANSI mode the session is asked, not the table's default.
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
        // The map sorts the rows by key and leaves one row per key. A defined setting that the
        // session has set too is written twice, the later row adding the meaning and version to
        // the session's value.
        std::map<std::string, std::vector<BindValue>> rows;
        for (const auto& entry : in_session.GetConfiguration())
        {
            rows[entry.first] = {BindValue::Text(entry.first), BindValue::Text(entry.second), BindValue::Text(""),
                                 BindValue::Text("")};
        }
        for (const DefinedSetting& setting : DEFINED_SETTINGS)
        {
            std::string value;
            // The session's own value wins; the defined one is taken only when the session has
            // none.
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
        // Reads the raw tokens and not the command words, as those have lost the blanks and the
        // quotes.
        std::string value;
        bool isPastEquals = false;
        for (const Token& token : in_statement)
        {
            if (isPastEquals)
            {
                value += token.m_text;
            }
            // Raised after the append above, so the first "=" is left out of the value and later
            // ones are kept: SET a = b=c stores b=c.
            isPastEquals = isPastEquals || ((Kind::OTHER == token.m_kind) && ("=" == token.m_text));
        }
        const auto isTrimmed = [](char in_c) { return (';' == in_c) || std::isspace(static_cast<unsigned char>(in_c)); };
        // Semicolons and blanks are cut from the end in any mixture, so the value in SET k = 'x y'
        // ; is 'x y' with its quotes and inner blank.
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

    // The number of words and an "=" choose the form: SET lists the session's settings, SET -v
    // adds the defined ones, SET key reads one, and SET key = value stores it. The last two answer
    // with one row of key and value.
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
                // CommandWords made words of the dots, so the key is joined again here: spark,
                // ".", sql and so on become spark.sql and the rest.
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
                // The text stays for a key that neither the session nor DEFINED_SETTINGS knows.
                // This needs GetConfigurationValue to leave value alone when it returns false.
                std::string value = "<undefined>";
                if (!io_session.GetConfigurationValue(key, value))
                {
                    for (const DefinedSetting& setting : DEFINED_SETTINGS)
                    {
                        // An entry that does not match hands the value on unchanged, so the loop
                        // can run to the end without losing a match.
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
        // Bound first because the SQL below calls it ?1; the patterns' values have to come after
        // it.
        query.m_binds.push_back(BindValue::Text(CurrentCatalog(in_session)));
        // Each schema is a database attached to the SQLite connection, and hs2_schema and
        // hs2_catalog take the two names out of the attached one. SQLite's temp database is no
        // schema of a catalog and is left out.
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
            // Moves past the schema clause, so that LIKE is looked for at word 4 after IN or FROM
            // and at word 2 without them.
            i += 2;
        }
        if (!IsGlobalTempSchema(schema))
        {
            RequireSchema(in_session, schema);
        }
        QuerySpec& query = command.m_query;
        query.m_columns = {MakeColumn("namespace", "STRING"), MakeColumn(in_isViews ? "viewName" : "tableName", "STRING"),
                           MakeColumn("isTemporary", "BOOLEAN")};
        // ?1 is the schema under the name SQLite knows. The global temporary schema goes by its
        // fixed lower-case name, in whatever case the client wrote it, and is not translated
        // through the catalog.
        query.m_binds.push_back(BindValue::Text(IsGlobalTempSchema(schema) ? std::string(GLOBAL_TEMP_SCHEMA)
                                                : in_session.GetDatabase()->ToSqliteSchema(CurrentCatalog(in_session), schema)));
        // ?2 makes isTemporary true for objects of the global temporary schema as well as for
        // those in temp.
        query.m_binds.push_back(BindValue::Text(GLOBAL_TEMP_SCHEMA));
        // Besides the schema's own objects this lets in temp's views, and other temp objects only
        // where rawname and name differ.
        query.m_sql = std::string("SELECT hs2_schema(dname), name, dname IN ('temp', ?2) FROM ") + LISTED_TABLES +
                      " t WHERE (dname = ?1 OR (dname = 'temp' AND (type = 'view' OR rawname <> name)))";
        // SHOW TABLES lists views too; only SHOW VIEWS narrows the type.
        query.m_sql += in_isViews ? " AND type = 'view'" : " AND type IN ('table', 'view')";
        // Hides the names that begin with sqlite_ or hs2_. The underscore is a wildcard in LIKE
        // and has to be escaped, or a table called hs2x would be hidden as well.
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
        // LIKE may be left out, so the pattern is word 3 or word 2. It has to be quoted to count;
        // a bare word there adds no condition.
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
        // Returns the text of a word that has to be there and in quotes, and otherwise throws. The
        // message counts words from 1, so index 3 is reported as word 4.
        const auto quoted = [&](std::size_t in_index) -> const std::string& {
            if ((in_index >= in_tokens.size()) || !in_tokens[in_index].m_quoted)
            {
                throw SqlError("42601", 0, "a staging statement needs a quoted text at word " +
                                               std::to_string(in_index + 1));
            }
            return in_tokens[in_index].m_text;
        };
        // HEADERS may be left out; the reply then carries the empty JSON object {} and not an
        // empty text.
        const auto headersFrom = [&](std::size_t in_index) {
            return IsCommandWord(in_tokens, in_index, "headers") ? quoted(in_index + 1) : std::string("{}");
        };
        std::vector<std::string> values;
        // Where the values sent as given begin; 0: none are given.
        std::size_t from = IsCommandWord(in_tokens, 0, "staging") ? 1 : 0;
        for (std::size_t i = 1; (0 == from) && (i < in_tokens.size()); ++i)
        {
            // The loop stops at the first bare REPLY, as from is no longer 0. A quoted 'reply' is
            // an ordinary value and is passed over. Zero can stand for "none" because word 0 is
            // the command itself.
            from = IsCommandWord(in_tokens, i, "reply") ? i + 1 : 0;
        }
        if (0 != from)
        {
            for (std::size_t i = from; i < in_tokens.size(); ++i)
            {
                // Everything from here to the end of the statement is a value, so an unquoted word
                // among them is an error.
                values.push_back(quoted(i));
            }
            if ((values.size() < 3) || (values.size() > 4))
            {
                throw SqlError("42601", 0, "STAGING and REPLY take three or four values");
            }
        }
        else if (IsCommandWord(in_tokens, 0, "put") && IsCommandWord(in_tokens, 2, "into"))
        {
            // In PUT 'local' INTO 'url' HEADERS 'json' the local path is word 1, the URL word 3
            // and HEADERS word 4. The reply keeps one order for all operations, so the path moves
            // to the end.
            values = { "PUT", quoted(3), headersFrom(4), quoted(1) };
        }
        else if (IsCommandWord(in_tokens, 0, "get") && IsCommandWord(in_tokens, 2, "to"))
        {
            // GET names the URL first and the local path after TO, so words 1 and 3 change places
            // compared with PUT.
            values = { "GET", quoted(1), headersFrom(4), quoted(3) };
        }
        else if (IsCommandWord(in_tokens, 0, "remove"))
        {
            // REMOVE has no local file; the empty text keeps the reply at four columns.
            values = { "REMOVE", quoted(1), headersFrom(2), "" };
        }
        else
        {
            throw SqlError("42601", 0, "unknown staging statement");
        }
        // The column names in the order of the values. No branch above leaves more than four
        // values, which keeps the index into this array in range.
        static const char* const NAMES[] = { "operation", "presignedUrl", "headers", "localFile" };
        ServerCommand command;
        command.m_handled = true;
        command.m_query.m_isStagingOperation = true;
        command.m_query.m_sql = "SELECT";
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            // Builds SELECT ? AS operation, ? AS presignedUrl and so on. The values are bound and
            // not written into the SQL, so quotes in a URL or in the headers need no escaping.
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
        // IF NOT EXISTS is three words and IF EXISTS two, so the name is word 5 for a conditional
        // CREATE, word 4 for a conditional DROP and word 2 without the condition.
        at += isConditional ? (isCreate ? 3 : 2) : 0;
        if (at >= in_tokens.size())
        {
            throw SqlError("42601", 0, "[PARSE_SYNTAX_ERROR] Syntax error at end of input.");
        }
        const std::string name = SparkTokens::LowerCase(in_tokens[at].m_text);
        const bool isSpark4 = SparkRelease::SPARK_4_3 == in_session.GetDatabase()->GetRelease();
        const std::string tail = isSpark4 ? " SQLSTATE: " : "";
        // After lowering, only letters, digits and underscores are accepted, so a name such as
        // my-schema is refused. The default and global temporary schemas can be neither made nor
        // dropped by a statement.
        if ((std::string::npos != name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_")) || ("default" == name) ||
            IsGlobalTempSchema(name))
        {
            throw SqlError("0A000", 0, "The test server does not make or drop the schema `" + name + "`.");
        }
        if (isCreate)
        {
            // CreateSchema has to stay the first operand, because it does the work: behind the
            // test of isConditional it would not run at all for IF NOT EXISTS. Its false result is
            // taken to mean that the schema is there already.
            if (!in_session.GetDatabase()->CreateSchema(name) && !isConditional)
            {
                throw SqlError("42P06", 0,
                               "[SCHEMA_ALREADY_EXISTS] Cannot create schema `" + name +
                                   "` because it already exists.\nChoose a different name, drop the existing schema, or "
                                   "add the IF NOT EXISTS clause to tolerate pre-existing schema." +
                                   (isSpark4 ? tail + "42P06" : ""));
            }
            // Success has no rows to show; the reply is just marked as handled.
            return command;
        }
        if (!in_session.GetDatabase()->HasSchema(CurrentCatalog(in_session), name))
        {
            if (isConditional)
            {
                // With IF EXISTS a missing schema is a success that changes nothing.
                return command;
            }
            throw SqlError("42704", 0,
                           "[SCHEMA_NOT_FOUND] The schema `" + (isSpark4 ? CurrentCatalog(in_session) + "`.`" : "") + name +
                               "` cannot be found. Verify the spelling and correctness of the schema and catalog.");
        }
        // CASCADE is looked for as the last word. A closing ";" does not get in the way, since
        // CommandWords leaves it out.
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
        // s.t makes three words of its own, so a qualified name needs at least five in all and has
        // its dot at word 3.
        const bool isQualified = (5 <= in_tokens.size()) && ("." == in_tokens[3].m_text);
        const std::string schema = isQualified ? in_tokens[2].m_text : in_session.GetCurrentSchema();
        const std::string table = isQualified ? in_tokens[4].m_text : in_tokens[2].m_text;
        RequireSchema(in_session, schema);
        const std::string sqliteSchema = in_session.GetDatabase()->ToSqliteSchema(CurrentCatalog(in_session), schema);
        // Asked before the details are read, so that a missing table is reported as not found and
        // not as one without partitions. The name matches in any letter case.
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
        // Becomes one SQL expression that joins the columns' parts with '/': for p and q holding 1
        // and a, the row reads p=1/q=a.
        std::string value;
        for (const std::string& column : details.m_partitions)
        {
            const std::string quoted = "\"" + column + "\"";
            // The coalesce is needed because joining with a NULL makes the whole text NULL in SQL;
            // a NULL partition value shows under this fixed name instead.
            value += std::string(value.empty() ? "" : " || '/' || ") + "'" + column + "=' || coalesce(CAST(" + quoted +
                     " AS TEXT), '__HIVE_DEFAULT_PARTITION__')";
        }
        command.m_query.m_columns = {MakeColumn("partition", "STRING")};
        command.m_query.m_sql = "SELECT DISTINCT " + value + " AS p FROM \"" + sqliteSchema + "\".\"" + table + "\" ORDER BY 1";
        return command;
    }

    /// A table or view a command names, as SQLite holds it.
    struct NamedRelation
    {
        std::string m_sqliteSchema;
        std::string m_table;
        /// The index of the word after the name.
        std::size_t m_next = 0;
    };

    /// The table or view named from in_tokens[in_at] on ("t" or "schema.t"; a bare name in
    /// in_schema, or finding the session's temporary view first), the session's own table of
    /// that name before a permanent one. 42P01 when there is none.
    NamedRelation FindNamedRelation(const std::vector<CommandToken>& in_tokens, std::size_t in_at, Session& in_session,
                                    const std::string& in_schema = std::string())
    {
        NamedRelation found;
        std::string schema = in_schema.empty() ? in_session.GetCurrentSchema() : in_schema;
        // A reference into the result, so each assignment to table below also changes what is
        // returned.
        std::string& table = found.m_table;
        table = in_tokens[in_at].m_text;
        found.m_next = in_at + 1;
        if (in_at + 2 < in_tokens.size() && in_tokens[in_at + 1].m_text == ".")
        {
            schema = table;
            table = in_tokens[in_at + 2].m_text;
            // A dotted name takes three words, a bare one just one; DESCRIBE uses this index to
            // see whether a column name follows.
            found.m_next = in_at + 3;
            std::string copySchema;
            std::string copy;
            // A qualified name may stand for a global temporary view that SQLite keeps under
            // another schema and name. When it does, both are replaced, and the rest of the lookup
            // goes on with the stored ones.
            if (ResolveGlobalView(in_session, std::string(), schema, table, copySchema, copy))
            {
                schema = copySchema;
                table = copy;
            }
        }
        else if (in_schema.empty())
        {
            // A bare name finds the session's temporary view first.
            SqliteCursor temporary(in_session.GetDatabase(),
                                   QuerySpec{"SELECT 1 FROM pragma_table_list WHERE schema = 'temp' AND name = ?",
                                             {BindValue::Text(table)}, {}});
            if (temporary.HasRow())
            {
                // From here on temp is SQLite's own schema name, which is why the check and the
                // translation below leave it as it is.
                schema = "temp";
            }
        }
        // These two are not checked against the current catalog. If the relation is missing there,
        // the last query of this method reports it.
        if (("temp" != schema) && !IsGlobalTempSchema(schema))
        {
            RequireSchema(in_session, schema);
        }

        found.m_sqliteSchema =
            ("temp" == schema) ? schema : in_session.GetDatabase()->ToSqliteSchema(CurrentCatalog(in_session), schema);
        // The session's own table of that name comes first.
        const std::string sessionTable = FindSessionTable(in_session.GetDatabase(), found.m_sqliteSchema, table);
        // The session's own table lives in temp under a name that FindSessionTable gives, so
        // schema and name have to change together. An empty result leaves the permanent table in
        // place.
        if (!sessionTable.empty())
        {
            found.m_sqliteSchema = "temp";
            table = sessionTable;
        }
        // The table must exist: an empty description would read as a table without columns.
        SqliteCursor exists(in_session.GetDatabase(),
                            QuerySpec{"SELECT 1 FROM pragma_table_list WHERE schema = ? AND name = ?",
                                      {BindValue::Text(found.m_sqliteSchema), BindValue::Text(table)},
                                      {}});
        if (!exists.HasRow())
        {
            throw SqlError("42P01", 0, "[TABLE_OR_VIEW_NOT_FOUND] The table or view `" + schema + "`.`" + table +
                                           "` cannot be found.");
        }
        return found;
    }

    /// DESCRIBE [TABLE] name column: the column's name as written, its type and its comment
    /// ("NULL" for none), as Spark's rows of info_name and info_value.
    ServerCommand DescribeColumn(const NamedRelation& in_relation, const std::string& in_column, Session& in_session)
    {
        // Shared by both queries below, which therefore number their parameters alike: ?1 is the
        // table, ?2 the schema and ?3 the column.
        const std::vector<BindValue> binds = {BindValue::Text(in_relation.m_table),
                                              BindValue::Text(in_relation.m_sqliteSchema), BindValue::Text(in_column)};
        SqliteCursor exists(in_session.GetDatabase(),
                            QuerySpec{"SELECT 1 FROM pragma_table_info(?1, ?2) WHERE name = ?3 COLLATE NOCASE", binds, {}});
        if (!exists.HasRow())
        {
            const bool isSpark4 = SparkRelease::SPARK_4_3 == in_session.GetDatabase()->GetRelease();
            throw SqlError("42703", 0,
                           "[COLUMN_NOT_FOUND] The column " + SparkTokens::BackQuoted(in_column) +
                               " cannot be found. Verify the spelling and correctness of the column name according to "
                               "the SQL config \"spark.sql.caseSensitive\"." +
                               (isSpark4 ? " SQLSTATE: 42703" : ""));
        }
        ServerCommand command;
        command.m_handled = true;
        command.m_query.m_columns = {MakeColumn("info_name", "STRING"), MakeColumn("info_value", "STRING")};
        const std::string column = " FROM pragma_table_info(?1, ?2) WHERE name = ?3 COLLATE NOCASE";
        // The first row returns ?3 itself, so the column shows in the client's spelling and not in
        // the table's. NULLIF turns an empty comment into NULL and coalesce then gives the text
        // NULL, so missing and empty comments look the same.
        command.m_query.m_sql =
            "SELECT 'col_name', ?3 UNION ALL SELECT 'data_type', hs2_type_text(hs2_column_type(?2, ?1, cid, type))" +
            column + " UNION ALL SELECT 'comment', coalesce(NULLIF(hs2_column_comment(?2, ?1, name), ''), 'NULL')" + column;
        command.m_query.m_binds = binds;
        return command;
    }

    /// SHOW COLUMNS IN|FROM name [IN|FROM schema]: the column names in order; a schema that the
    /// name's own contradicts is refused in each release's words.
    ServerCommand ShowColumns(const std::vector<CommandToken>& in_tokens, Session& in_session)
    {
        if ((in_tokens.size() < 4) || !(IsCommandWord(in_tokens, 2, "in") || IsCommandWord(in_tokens, 2, "from")))
        {
            throw SqlError("42601", 0, "[PARSE_SYNTAX_ERROR] Syntax error at or near end of input.");
        }
        // In SHOW COLUMNS IN s.t the name takes words 3 to 5, and a second IN or FROM can follow
        // at word 6; after a bare name it follows at word 4. A dot in quotes is a name and
        // separates nothing.
        const bool isQualified = (6 <= in_tokens.size()) && ("." == in_tokens[4].m_text) && !in_tokens[4].m_quoted;
        const std::size_t after = isQualified ? 6 : 4;
        std::string schema;
        if ((after + 1 < in_tokens.size()) && (IsCommandWord(in_tokens, after, "in") || IsCommandWord(in_tokens, after, "from")))
        {
            schema = in_tokens[after + 1].m_text;
            // Naming the schema twice is fine as long as both agree, apart from letter case: IN
            // s.t IN S passes, IN s.t IN r is refused.
            if (isQualified && (SparkTokens::LowerCase(schema) != SparkTokens::LowerCase(in_tokens[3].m_text)))
            {
                const bool isSpark4 = SparkRelease::SPARK_4_3 == in_session.GetDatabase()->GetRelease();
                const std::string given = SparkTokens::LowerCase(schema);
                const std::string named = SparkTokens::LowerCase(in_tokens[3].m_text);
                // 3.5's is a legacy error: no SQLSTATE.
                throw isSpark4 ? SqlError("42K05", 0,
                                          "[SHOW_COLUMNS_WITH_CONFLICT_NAMESPACE] SHOW COLUMNS with conflicting namespaces: `" +
                                              given + "` != `" + named + "`. SQLSTATE: 42K05")
                               : SqlError("", 0, "SHOW COLUMNS with conflicting databases: '" + given + "' != '" + named + "'.");
            }
        }
        // The clause's schema is passed on for a bare name only, and FindNamedRelation then does
        // not try the session's temporary views first. A qualified name brings its own schema.
        const NamedRelation relation = FindNamedRelation(in_tokens, 3, in_session, isQualified ? std::string() : schema);
        ServerCommand command;
        command.m_handled = true;
        command.m_query.m_columns = {MakeColumn("col_name", "STRING")};
        command.m_query.m_sql = "SELECT name FROM pragma_table_info(?1, ?2) ORDER BY cid";
        command.m_query.m_binds = {BindValue::Text(relation.m_table), BindValue::Text(relation.m_sqliteSchema)};
        return command;
    }

    /// CACHE [LAZY] TABLE name and UNCACHE TABLE [IF EXISTS] name (the query's form is a
    /// temporary view already) find the table as Spark does; CLEAR CACHE takes nothing after it.
    /// The server keeps no cache.
    ServerCommand Cache(const std::vector<CommandToken>& in_tokens, const SparkStatement& in_statement, Session& in_session)
    {
        ServerCommand command;
        command.m_handled = true;
        if (IsCommandWord(in_tokens, 0, "clear"))
        {
            // Spark's parser stops at the third word.
            std::size_t at = 0;
            std::size_t solids = 0;
            for (const Token& token : in_statement.Tokens())
            {
                // The counter comes last in the condition, so blanks and ";" do not raise it.
                // CLEAR and CACHE are one and two, and whatever comes third is the extra input.
                if ((Kind::SPACE != token.m_kind) && (";" != token.m_text) && (3 == ++solids))
                {
                    throw SqlError("42601", 0,
                                   "[PARSE_SYNTAX_ERROR] Syntax error at or near '" + token.m_text + "': extra input '" +
                                       token.m_text + "'.(" + LineAndPos(in_statement.Text(), at) + ")");
                }
                // Sums the lengths of the tokens passed, blanks included, so at is the offset in
                // the text from which the error's line and position are worked out.
                at += token.m_text.size();
            }
            return command;
        }
        // CACHE LAZY TABLE t has its name at word 3; CACHE TABLE t and UNCACHE TABLE t have it at
        // word 2. IF EXISTS then moves it on by two.
        std::size_t name = IsCommandWord(in_tokens, 1, "lazy") ? 3 : 2;
        const bool isConditional = IsCommandWord(in_tokens, 0, "uncache") && IsCommandWord(in_tokens, name, "if") &&
                                   IsCommandWord(in_tokens, name + 1, "exists");
        name += isConditional ? 2 : 0;
        if (name >= in_tokens.size())
        {
            throw SqlError("42601", 0, "[PARSE_SYNTAX_ERROR] Syntax error at or near end of input.");
        }
        try
        {
            // The result is dropped: the call is made for the exception it throws when the
            // relation does not exist.
            FindNamedRelation(in_tokens, name, in_session);
        }
        catch (const SqlError&)
        {
            // With UNCACHE TABLE IF EXISTS any SqlError of the lookup is passed over, one for a
            // missing schema included. In the other forms it goes on to the client unchanged.
            if (!isConditional)
            {
                throw;
            }
        }
        return command;
    }

    /// ALTER TABLE name ADD COLUMNS (...): each column added after the table's, its comment
    /// recorded with the table's others. A column the table has, or the list twice, is Spark's
    /// COLUMN_ALREADY_EXISTS; a partitioned table, whose partition columns must stay last, is
    /// refused (SQLite adds a column at the end only).
    ServerCommand AddColumns(const std::vector<CommandToken>& in_tokens, const std::vector<AddedColumn>& in_columns,
                             Session& io_session)
    {
        const NamedRelation relation = FindNamedRelation(in_tokens, 2, io_session);
        sqlite3* db = io_session.GetDatabase()->Handle();
        TableDetails details = ReadTableDetails(db, relation.m_sqliteSchema, relation.m_table);
        if (!details.m_partitions.empty())
        {
            throw SqlError("0A000", 0, "The test server adds no column to a table with partition columns.");
        }
        // Holds the table's columns in lower case and then each new one as it is checked. One
        // search thus finds a clash with the table as well as a name listed twice, and the whole
        // list is checked before the first ALTER runs.
        std::vector<std::string> names;
        SqliteCursor existing(io_session.GetDatabase(),
                              QuerySpec{"SELECT name FROM pragma_table_info(?1, ?2)",
                                        {BindValue::Text(relation.m_table), BindValue::Text(relation.m_sqliteSchema)}, {}});
        const auto textAt = [](SqliteCursor& in_cursor, int in_column) {
            const unsigned char* text = sqlite3_column_text(in_cursor.Statement(), in_column);
            return (nullptr == text) ? std::string() : std::string(reinterpret_cast<const char*>(text));
        };
        for (; existing.HasRow(); existing.Next())
        {
            names.push_back(SparkTokens::LowerCase(textAt(existing, 0)));
        }
        const bool isSpark4 = SparkRelease::SPARK_4_3 == io_session.GetDatabase()->GetRelease();
        bool isCommented = false;
        for (const AddedColumn& column : in_columns)
        {
            const std::string name = SparkTokens::LowerCase(column.m_name);
            if (names.end() != std::find(names.begin(), names.end(), name))
            {
                throw SqlError("42711", 0,
                               "[COLUMN_ALREADY_EXISTS] The column " + SparkTokens::BackQuoted(name) + " already exists. " +
                                   (isSpark4 ? "Choose another name or rename the existing column. SQLSTATE: 42711"
                                             : "Consider to choose another name or rename the existing column."));
            }
            names.push_back(name);
            if (column.m_comment)
            {
                // Stored under the lower-case name, next to the comments ReadTableDetails has
                // already put there. Those have to be kept, because the CREATE text is written
                // again with the full set.
                details.m_columnComments[name] = *column.m_comment;
                isCommented = true;
            }
        }
        const std::string table = "\"" + relation.m_sqliteSchema + "\".\"" + relation.m_table + "\"";
        // Turns a failing statement into an exception, which the block below needs in order to
        // reach its rollback.
        const auto run = [db](const std::string& in_sql) {
            const int rc = sqlite3_exec(db, in_sql.c_str(), nullptr, nullptr, nullptr);
            if (SQLITE_OK != rc)
            {
                ThrowSqliteError(db, rc);
            }
        };
        // SQLite adds one column per ALTER, so a list takes several statements. The savepoint
        // makes them one step: if the third column fails, the first two go as well.
        run("SAVEPOINT hs2_add_columns");
        try
        {
            for (const AddedColumn& column : in_columns)
            {
                run("ALTER TABLE " + table + " ADD COLUMN " + WithStorageType(column.m_definition));
            }
            if (isCommented)
            {
                // The comments live in a comment of the CREATE text; SQLite reads the same table from it.
                const std::string schemaTable = "\"" + relation.m_sqliteSchema + "\".sqlite_schema";
                // Read only after the ALTERs, as SQLite has by then put the new columns into the
                // CREATE text. A text read earlier would lose them when it is written back.
                SqliteCursor created(io_session.GetDatabase(),
                                     QuerySpec{"SELECT sql FROM " + schemaTable + " WHERE type = 'table' AND name = ?1",
                                               {BindValue::Text(relation.m_table)}, {}});
                const std::string sql = WithTableDetails(textAt(created, 0), details);
                // A new schema version makes every connection read the text again.
                SqliteCursor current(io_session.GetDatabase(),
                                     QuerySpec{"PRAGMA \"" + relation.m_sqliteSchema + "\".schema_version", {}, {}});
                const std::string version = std::to_string(sqlite3_column_int64(current.Statement(), 0) + 1);
                // SQLite refuses an UPDATE of sqlite_schema without this setting. It belongs to
                // the connection and not to the savepoint, so it has to be switched off again both
                // here and after a failure.
                run("PRAGMA writable_schema = ON");
                // An unnamed cursor, which is destroyed at the end of this statement, so the
                // UPDATE is finished before the schema version is written.
                SqliteCursor(io_session.GetDatabase(),
                             QuerySpec{"UPDATE " + schemaTable + " SET sql = ?1 WHERE type = 'table' AND name = ?2",
                                       {BindValue::Text(sql), BindValue::Text(relation.m_table)}, {}});
                run("PRAGMA \"" + relation.m_sqliteSchema + "\".schema_version = " + version);
                run("PRAGMA writable_schema = OFF");
            }
            run("RELEASE hs2_add_columns");
        }
        catch (...)
        {
            // Called directly and not through run, which could throw and so replace the error
            // being handled. ROLLBACK TO leaves the savepoint on the stack, and RELEASE takes it
            // off.
            sqlite3_exec(db, "PRAGMA writable_schema = OFF; ROLLBACK TO hs2_add_columns; RELEASE hs2_add_columns", nullptr,
                         nullptr, nullptr);
            throw;
        }
        ServerCommand command;
        command.m_handled = true;
        return command;
    }

    // Gathers the answer from sections joined by UNION ALL, each with a sort key k for the section
    // and o for the place in it: 0 for the columns, 1 for the partition headings, 2 for the
    // partition columns and 3 for the added rows. A single column name after the relation is
    // answered by DescribeColumn instead.
    ServerCommand Describe(const std::vector<CommandToken>& in_tokens, Session& in_session)
    {
        std::size_t i = 1;
        if (IsCommandWord(in_tokens, i, "table") || IsCommandWord(in_tokens, i, "extended") || IsCommandWord(in_tokens, i, "formatted"))
        {
            ++i;
        }
        if (i >= in_tokens.size())
        {
            throw SqlError("42601", 0, "DESCRIBE needs a table name");
        }
        const NamedRelation relation = FindNamedRelation(in_tokens, i, in_session);
        const std::string& table = relation.m_table;
        const std::string& sqliteSchema = relation.m_sqliteSchema;
        // DESCRIBE [TABLE] name column; EXTENDED and FORMATTED add what the server does not keep.
        if ((1 == i || IsCommandWord(in_tokens, 1, "table")) && (relation.m_next + 1 == in_tokens.size()) &&
            !IsCommandWord(in_tokens, relation.m_next, "partition"))
        {
            // Reached when exactly one word follows the name: DESCRIBE s.t c has five words and
            // m_next is 4. A lone PARTITION in that place is not taken for a column.
            return DescribeColumn(relation, in_tokens[relation.m_next].m_text, in_session);
        }

        ServerCommand command;
        command.m_handled = true;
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
            // The partition columns are the last ones by cid: with five columns, two of them for
            // partitions, cid >= 3 picks 3 and 4. They are listed here a second time, after their
            // place among all the columns.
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
            // Added only once the table is known to exist, because SQLite refuses to prepare a
            // query that names a missing one. The rowid serves as the order within the section.
            rows += " UNION ALL SELECT 3, rowid, name, type, NULL FROM main.hs2_desc_extra WHERE tbl = ?1";
        }
        // The outer SELECT leaves out k and o, which serve the sorting alone, so the rows match
        // the three declared columns.
        query.m_sql = "SELECT name, type, comment FROM (" + rows + ") ORDER BY k, o";
        // Two binds are enough for all the sections, since they repeat the numbers ?1 and ?2 and
        // do not use plain "?" marks.
        query.m_binds = {BindValue::Text(table), BindValue::Text(sqliteSchema)};
        return command;
    }
}

    // The first character is tested too, because the kind alone does not prove a blank:
    // CommandWords has to read a comment as part of the word it touches. The token's text must not
    // be empty.
    bool IsCommandBlank(const Token& in_token)
    {
        return (Kind::SPACE == in_token.m_kind) && std::isspace(static_cast<unsigned char>(in_token.m_text[0]));
    }

    ServerCommand RunServerCommand(const SparkStatement& in_statement, Session& io_session)
    {
        const std::vector<Token>& statement = in_statement.Tokens();
        std::size_t first = 0;
        // Blanks and semicolons in front of the statement are passed over, as CommandWords does as
        // well, so the word tested here is the one that becomes word 0.
        while ((first < statement.size()) && (IsCommandBlank(statement[first]) || (";" == statement[first].m_text)))
        {
            ++first;
        }
        // Decided on a single token, so an ordinary query is handed back without being split into
        // words. A statement of nothing but blanks and semicolons ends here too.
        if ((first >= statement.size()) || !MayStartCommand(statement[first]))
        {
            return ServerCommand();
        }
        const std::vector<CommandToken> tokens = CommandWords(statement);
        // The words after these four are judged in Staging, which throws for a form it does not
        // know, so a statement that starts with one of them is never handed back unhandled.
        if (IsCommandWord(tokens, 0, "put") || IsCommandWord(tokens, 0, "get") || IsCommandWord(tokens, 0, "remove") ||
            IsCommandWord(tokens, 0, "staging"))
        {
            return Staging(tokens);
        }
        if (IsCommandWord(tokens, 0, "set"))
        {
            return Set(tokens, statement, io_session);
        }
        // Only the forms for schemas are taken; CREATE TABLE or DROP VIEW runs through the tests
        // below and comes back unhandled.
        if ((IsCommandWord(tokens, 0, "create") || IsCommandWord(tokens, 0, "drop")) &&
            (IsCommandWord(tokens, 1, "database") || IsCommandWord(tokens, 1, "schema")))
        {
            return CreateOrDropSchema(tokens, io_session);
        }
        if ((IsCommandWord(tokens, 0, "cache") && (IsCommandWord(tokens, 1, "table") || IsCommandWord(tokens, 1, "lazy"))) ||
            (IsCommandWord(tokens, 0, "uncache") && IsCommandWord(tokens, 1, "table")) ||
            (IsCommandWord(tokens, 0, "clear") && IsCommandWord(tokens, 1, "cache")))
        {
            return Cache(tokens, in_statement, io_session);
        }
        if (IsCommandWord(tokens, 0, "alter") && IsCommandWord(tokens, 1, "table"))
        {
            // The columns are read from the statement itself, while the words serve to find the
            // table. Any other ALTER TABLE gives no list and is left to the caller.
            const std::optional<std::vector<AddedColumn>> added = ReadAddedColumns(in_statement);
            return added ? AddColumns(tokens, *added, io_session) : ServerCommand();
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
                // USE table and USE a b end here, while USE `table` goes on, because a quoted name
                // is not tested against the reserved words.
                throw SqlError("42000", 10601, "[PARSE_SYNTAX_ERROR] Syntax error at or near '" + tokens[1].m_text + "'");
            }
            // Tested for quoted names as well, and ahead of the schema check, so that the client
            // gets this message and not one about a missing schema.
            if (IsGlobalTempSchema(tokens[1].m_text))
            {
                throw SqlError("42000", 0,
                               "[_LEGACY_ERROR_TEMP_1068] global_temp is a system preserved database, you cannot use it "
                               "as current database. To access global temporary views, you should use qualified name "
                               "with the GLOBAL_TEMP_DATABASE, e.g. SELECT * FROM global_temp.viewName.");
            }
            // Has to come before the assignment: when the schema is unknown the exception leaves
            // the session's current schema as it was.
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
            // One function serves both; the flag sets the name of the second column and whether
            // tables are listed along with views.
            return ShowTablesOrViews(tokens, io_session, IsCommandWord(tokens, 1, "views"));
        }
        if (IsCommandWord(tokens, 0, "show") && IsCommandWord(tokens, 1, "partitions"))
        {
            return ShowPartitions(tokens, io_session);
        }
        if (IsCommandWord(tokens, 0, "show") && IsCommandWord(tokens, 1, "columns"))
        {
            return ShowColumns(tokens, io_session);
        }
        if (IsCommandWord(tokens, 0, "show") && IsCommandWord(tokens, 1, "functions"))
        {
            return ShowFunctions(tokens);
        }
        if (IsCommandWord(tokens, 0, "desc") || IsCommandWord(tokens, 0, "describe"))
        {
            return Describe(tokens, io_session);
        }
        // Reached when the first word can start a command but the words after it fit none, as in
        // CREATE TABLE or an unknown SHOW.
        return ServerCommand();
    }

    // For callers that have only the text. The parsed statement is a temporary that lives until
    // the call returns.
    ServerCommand RunServerCommand(const std::string& in_statement, Session& io_session)
    {
        return RunServerCommand(SparkStatement(in_statement), io_session);
    }
}
}
