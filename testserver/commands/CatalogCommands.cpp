/*
 * Keeps track of a session's current catalog and puts session values into statements. USE CATALOG
 * and a SET of the catalog key both end in SetCurrentCatalog, which checks the name against the
 * configured catalogs and stores it in the session's configuration, where CurrentCatalog reads it
 * back. A statement that is neither comes back as a plain ServerCommand, not marked as handled.
 * The two With... functions instead rewrite a statement's tokens: they collect edits while
 * scanning and apply them in one go.
 */
#include "testserver/commands/CatalogCommands.h"

#include "testserver/protocol/Session.h"
#include "testserver/storage/SqliteDatabase.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/protocol/TestServerConfig.h"
#include "testserver/protocol/ValuesQuery.h"

#include <cctype>

namespace Talvo
{
namespace TestServer
{
namespace
{
    bool IsBlank(char in_c)
    {
        // isspace is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes, hence the cast.
        return std::isspace(static_cast<unsigned char>(in_c)) != 0;
    }

    bool EqualsCI(const std::string& in_left, const std::string& in_right)
    {
        // Equal lengths are a precondition of the loop, which indexes both strings with the same
        // i.
        if (in_left.size() != in_right.size())
        {
            return false;
        }
        for (size_t i = 0; i < in_left.size(); ++i)
        {
            if (std::tolower(static_cast<unsigned char>(in_left[i])) !=
                std::tolower(static_cast<unsigned char>(in_right[i])))
            {
                return false;
            }
        }
        return true;
    }

    // Strips blanks at both ends, and at the tail also semicolons in any mix with blanks: " dev ;
    // ;" gives "dev". Text made only of blanks gives an empty string.
    std::string Trim(const std::string& in_text)
    {
        size_t begin = 0;
        size_t end = in_text.size();
        while ((begin < end) && IsBlank(in_text[begin]))
        {
            ++begin;
        }
        while ((end > begin) && (IsBlank(in_text[end - 1]) || (';' == in_text[end - 1])))
        {
            --end;
        }
        return in_text.substr(begin, end - begin);
    }

    using SparkTokens::Kind;
    using SparkTokens::Token;

    // The next word (up to a blank or ";") or back-quoted name from the token io_at on; empty at
    // the end of the statement.
    std::string NextWord(const std::vector<Token>& in_tokens, size_t& io_at)
    {
        // Moves io_at even when no word follows, so a caller can't take a changed position as
        // proof of a word.
        while ((io_at < in_tokens.size()) && IsCommandBlank(in_tokens[io_at]))
        {
            ++io_at;
        }
        if ((io_at < in_tokens.size()) && (Kind::NAME == in_tokens[io_at].m_kind))
        {
            return SparkTokens::NameText(in_tokens[io_at++]);
        }
        // A word may span several tokens, which are glued together until a blank or ";". The ";"
        // itself isn't consumed, so a further call stops there again and returns an empty word.
        std::string word;
        while ((io_at < in_tokens.size()) && !IsCommandBlank(in_tokens[io_at]) &&
               !SparkTokens::IsPunct(in_tokens, io_at, ';'))
        {
            word += in_tokens[io_at++].m_text;
        }
        return word;
    }

    // The texts of the tokens [in_first, in_end).
    std::string Joined(const std::vector<Token>& in_tokens, size_t in_first, size_t in_end)
    {
        std::string text;
        for (size_t i = in_first; i < in_end; ++i)
        {
            text += in_tokens[i].m_text;
        }
        return text;
    }

    ServerCommand Handled()
    {
        ServerCommand command;
        command.m_handled = true;
        return command;
    }
}

std::vector<std::string> KnownCatalogs(const TestServerConfig& in_config)
{
    // The configured main catalog comes first, so it is also the first one a lookup by name tries.
    std::vector<std::string> catalogs = { in_config.m_catalogName };
    catalogs.insert(catalogs.end(), in_config.m_extraCatalogs.begin(), in_config.m_extraCatalogs.end());
    return catalogs;
}

std::string CurrentCatalog(const Session& in_session, const TestServerConfig& in_config)
{
    std::string catalog;
    // Until a catalog has been chosen the session has no such setting, and the configured main
    // catalog counts as current.
    return in_session.GetConfigurationValue(CATALOG_SETTING_KEY, catalog) ? catalog : in_config.m_catalogName;
}

std::string CurrentCatalog(const Session& in_session)
{
    std::string catalog;
    // For callers without the configuration at hand: the fallback comes from the session's
    // database instead.
    return in_session.GetConfigurationValue(CATALOG_SETTING_KEY, catalog) ? catalog
                                                                           : in_session.GetDatabase()->PrimaryCatalog();
}

// Switches the session to a configured catalog, matched without regard to case. An unknown name
// throws before anything in the session has changed.
void SetCurrentCatalog(Session& io_session, const TestServerConfig& in_config, const std::string& in_catalog)
{
    for (const std::string& known : KnownCatalogs(in_config))
    {
        if (EqualsCI(known, in_catalog))
        {
            // Must run before the setting is overwritten, as CurrentCatalog reads that setting.
            // Moving to another catalog resets the schema to "default"; choosing the current one
            // again keeps the schema.
            if (known != CurrentCatalog(io_session, in_config))
            {
                io_session.SetCurrentSchema("default");
            }
            // Stores the configured spelling, not the caller's: with "Dev" configured, "DEV" is
            // kept as "Dev". The exact comparison above relies on this.
            io_session.SetConfigurationValue(CATALOG_SETTING_KEY, known);
            return;
        }
    }
    throw SqlError("42704", 0, "[CATALOG_NOT_FOUND] The catalog `" + in_catalog + "` is not found.");
}

ServerCommand RunCatalogCommand(const SparkStatement& in_statement, Session& io_session,
                                const TestServerConfig& in_config)
{
    const std::vector<Token>& tokens = in_statement.Tokens();
    size_t at = 0;
    const std::string first = NextWord(tokens, at);
    if (EqualsCI(first, "use"))
    {
        const std::string second = NextWord(tokens, at);
        // Remembered to tell whether the next call consumed anything: in "USE CATALOG;" it stops
        // at the ";" at once, and the statement is left unhandled.
        const size_t nameAt = at;
        const std::string name = NextWord(tokens, at);
        if (!EqualsCI(second, "catalog") || (nameAt == at))
        {
            return ServerCommand();
        }
        SetCurrentCatalog(io_session, in_config, name);
        return Handled();
    }
    if (EqualsCI(first, "set"))
    {
        // Looks for the first "=", so a later one belongs to the value. A SET without "=", or with
        // another key, is left unhandled.
        size_t equals = at;
        while ((equals < tokens.size()) && !SparkTokens::IsPunct(tokens, equals, '='))
        {
            ++equals;
        }
        if ((equals >= tokens.size()) || !EqualsCI(Trim(Joined(tokens, at, equals)), CATALOG_SETTING_KEY))
        {
            return ServerCommand();
        }
        const std::string name = Trim(Joined(tokens, equals + 1, tokens.size()));
        SetCurrentCatalog(io_session, in_config, name);
        ServerCommand command = Handled();
        // Answers with one key and value row. The value is read back after the switch, so the
        // client sees the configured spelling rather than what it typed.
        command.m_query = MakeValuesQuery({ MakeColumn("key", "STRING"), MakeColumn("value", "STRING") },
                                          { { BindValue::Text(CATALOG_SETTING_KEY),
                                              BindValue::Text(CurrentCatalog(io_session, in_config)) } });
        return command;
    }
    return ServerCommand();
}

ServerCommand RunCatalogCommand(const std::string& in_statement, Session& io_session,
                                const TestServerConfig& in_config)
{
    return RunCatalogCommand(SparkStatement(in_statement), io_session, in_config);
}

namespace
{
    // The calls Spark answers from the session, as "name()" with nothing inside the brackets:
    // the index of the ")" of the call at in_at, or 0 when there is none.
    std::size_t CallWithoutArguments(const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_at,
                                     const char* in_name)
    {
        if (!SparkTokens::IsWord(in_tokens[in_at], in_name))
        {
            // 0 is free to mean "no call", since the ")" of a call comes after its name and so has
            // an index above 0.
            return 0;
        }
        const std::size_t open = SparkTokens::NextSolid(in_tokens, in_at + 1, in_tokens.size());
        const std::size_t close = SparkTokens::NextSolid(in_tokens, open + 1, in_tokens.size());
        return (SparkTokens::IsPunct(in_tokens, open, '(') && SparkTokens::IsPunct(in_tokens, close, ')')) ? close : 0;
    }

    // Quotes a text as a string literal, with a backslash before each quote and backslash: it's
    // becomes 'it\'s'. Without this, a quote in a schema or user name would end the literal early.
    std::string SparkLiteral(const std::string& in_text)
    {
        std::string literal = "'";
        for (const char c : in_text)
        {
            if (('\\' == c) || ('\'' == c))
            {
                literal += '\\';
            }
            literal += c;
        }
        return literal + "'";
    }
}

// Brings both spellings of the current schema call to the one name that the given release uses:
// current_schema for SPARK_4_3, current_database otherwise.
void WithSessionFunctionNames(SparkStatement& io_statement, SparkRelease in_release)
{
    const char* const name = (SparkRelease::SPARK_4_3 == in_release) ? "current_schema" : "current_database";
    const std::vector<SparkTokens::Token>& tokens = io_statement.Tokens();
    TokenEdits edits;
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        const bool isSchemaCall =
            CallWithoutArguments(tokens, i, "current_database") || CallWithoutArguments(tokens, i, "current_schema");
        if (isSchemaCall && (name != tokens[i].m_text))
        {
            // Replaces just the name token, so the brackets and whatever stands between them stay
            // as written. A name already spelled that way gets no edit.
            edits.Replace(i, i + 1, name);
        }
    }
    io_statement.Rewrite(edits);
}

void WithSessionValues(SparkStatement& io_statement, const Session& in_session, const std::string& in_catalog)
{
    // The database and schema calls share one value, so either spelling gives the same literal.
    const std::pair<const char*, std::string> values[] = {
        {"current_catalog", in_catalog},
        {"current_database", in_session.GetCurrentSchema()},
        {"current_schema", in_session.GetCurrentSchema()},
        {"current_user", in_session.GetUser()},
    };
    const std::vector<SparkTokens::Token>& tokens = io_statement.Tokens();
    TokenEdits edits;
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        for (const auto& value : values)
        {
            if (const std::size_t close = CallWithoutArguments(tokens, i, value.first))
            {
                // Covers the whole call, from the name to its ")", so that no brackets are left
                // behind the literal.
                edits.Replace(i, close + 1, SparkLiteral(value.second));
                // Resumes behind the call, so its tokens aren't examined again and edits can't
                // overlap.
                i = close;
                break;
            }
        }
    }
    // Applied only after the loop, because the edits and i refer to token positions of the
    // statement as it was scanned.
    io_statement.Rewrite(edits);
}
}
}
