/*
 * Handles the statements that choose a session's current catalog and replaces current_catalog()
 * calls in other statements with a literal. The choice is kept in the session configuration under
 * CATALOG_SETTING_KEY; without an entry there, a default catalog applies. Both USE CATALOG and SET
 * of that key go through SetCurrentCatalog, which accepts only catalogs the server configuration
 * names. RunCatalogCommand returns a default ServerCommand for any statement it does not
 * recognise, leaving the session as it was.
 */
#include "testserver/CatalogCommands.h"

#include "testserver/Session.h"
#include "testserver/SqliteDatabase.h"
#include "testserver/SparkTokens.h"
#include "testserver/SqlError.h"
#include "testserver/TestServerConfig.h"
#include "testserver/ValuesQuery.h"

#include <cctype>

namespace Talvo
{
namespace TestServer
{
namespace
{
    bool IsBlank(char in_c)
    {
        // The cast matters because isspace is undefined for negative values, which bytes of UTF-8
        // text can be where char is signed.
        return std::isspace(static_cast<unsigned char>(in_c)) != 0;
    }

    bool EqualsCI(const std::string& in_left, const std::string& in_right)
    {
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

    // Blanks go from both ends, semicolons only from the back, in any mixture: " main ; " gives
    // "main".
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

    // The next word (up to a blank) or back-quoted name (a doubled back quote stands for one)
    // from io_at; empty at the end of the text.
    std::string NextToken(const std::string& in_text, size_t& io_at)
    {
        while ((io_at < in_text.size()) && IsBlank(in_text[io_at]))
        {
            ++io_at;
        }
        std::string token;
        // Inside back quotes, blanks and semicolons belong to the name: `a b``c` gives a b`c.
        // Without a closing quote the name runs to the end of the text.
        if ((io_at < in_text.size()) && ('`' == in_text[io_at]))
        {
            for (++io_at; io_at < in_text.size(); ++io_at)
            {
                if ('`' == in_text[io_at])
                {
                    if ((io_at + 1 < in_text.size()) && ('`' == in_text[io_at + 1]))
                    {
                        token += '`';
                        ++io_at;
                        continue;
                    }
                    // Steps past the closing quote, so the next call starts after the name.
                    ++io_at;
                    break;
                }
                token += in_text[io_at];
            }
            return token;
        }
        // A semicolon ends a plain word but is not consumed, so a further call returns an empty
        // token and stays at it.
        while ((io_at < in_text.size()) && !IsBlank(in_text[io_at]) && (';' != in_text[io_at]))
        {
            token += in_text[io_at++];
        }
        return token;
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
    // The main catalog comes first, so it wins when a search by name would also match an extra
    // one.
    std::vector<std::string> catalogs = { in_config.m_catalogName };
    catalogs.insert(catalogs.end(), in_config.m_extraCatalogs.begin(), in_config.m_extraCatalogs.end());
    return catalogs;
}

std::string CurrentCatalog(const Session& in_session, const TestServerConfig& in_config)
{
    std::string catalog;
    return in_session.GetConfigurationValue(CATALOG_SETTING_KEY, catalog) ? catalog : in_config.m_catalogName;
}

// Differs from the other overload only in its fallback, which is the primary catalog of the
// session's database, so no server configuration is needed.
std::string CurrentCatalog(const Session& in_session)
{
    std::string catalog;
    return in_session.GetConfigurationValue(CATALOG_SETTING_KEY, catalog) ? catalog
                                                                           : in_session.GetDatabase()->PrimaryCatalog();
}

void SetCurrentCatalog(Session& io_session, const TestServerConfig& in_config, const std::string& in_catalog)
{
    // Matches without regard to case but stores the configured spelling, so later exact
    // comparisons hold. An unknown name throws before the session has been changed.
    for (const std::string& known : KnownCatalogs(in_config))
    {
        if (EqualsCI(known, in_catalog))
        {
            // Has to run before the new value is stored, or the two would always be equal.
            // Choosing the catalog already in use keeps the current schema; a real change goes
            // back to "default".
            if (known != CurrentCatalog(io_session, in_config))
            {
                io_session.SetCurrentSchema("default");
            }
            io_session.SetConfigurationValue(CATALOG_SETTING_KEY, known);
            return;
        }
    }
    throw SqlError("42704", 0, "[CATALOG_NOT_FOUND] The catalog `" + in_catalog + "` is not found.");
}

ServerCommand RunCatalogCommand(const std::string& in_statement, Session& io_session,
                                const TestServerConfig& in_config)
{
    size_t at = 0;
    const std::string first = NextToken(in_statement, at);
    if (EqualsCI(first, "use"))
    {
        const std::string second = NextToken(in_statement, at);
        // An unchanged position after the next call means that no name follows. "USE CATALOG" ends
        // at 11 both times and is not handled, while in "USE CATALOG main" the position moves from
        // 11 to 16.
        const size_t nameAt = at;
        const std::string name = NextToken(in_statement, at);
        if (!EqualsCI(second, "catalog") || (nameAt == at))
        {
            return ServerCommand();
        }
        SetCurrentCatalog(io_session, in_config, name);
        return Handled();
    }
    if (EqualsCI(first, "set"))
    {
        // Splits at the first equals sign. A SET without one, or of another key, is left to the
        // caller.
        const std::string rest = in_statement.substr(at);
        const size_t equals = rest.find('=');
        if ((std::string::npos == equals) || !EqualsCI(Trim(rest.substr(0, equals)), CATALOG_SETTING_KEY))
        {
            return ServerCommand();
        }
        const std::string name = Trim(rest.substr(equals + 1));
        SetCurrentCatalog(io_session, in_config, name);
        ServerCommand command = Handled();
        // SET answers with a row of key and value. The value is read back from the session, so it
        // shows the configured spelling and not the one typed.
        command.m_query = MakeValuesQuery({ MakeColumn("key", "STRING"), MakeColumn("value", "STRING") },
                                          { { BindValue::Text(CATALOG_SETTING_KEY),
                                              BindValue::Text(CurrentCatalog(io_session, in_config)) } });
        return command;
    }
    return ServerCommand();
}

std::string WithCurrentCatalog(const std::string& in_statement, const std::string& in_catalog)
{
    // Most statements never name the function, and this search spares them the lexing and
    // rebuilding.
    if (std::string::npos == SparkTokens::LowerCase(in_statement).find("current_catalog"))
    {
        return in_statement;
    }
    std::vector<SparkTokens::Token> tokens = SparkTokens::Lex(in_statement);
    std::string literal = "'";
    // Backslashes and single quotes are escaped so the name stays one literal: it's becomes
    // 'it\'s'.
    for (const char c : in_catalog)
    {
        if (('\\' == c) || ('\'' == c))
        {
            literal += '\\';
        }
        literal += c;
    }
    literal += "'";
    std::string text;
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        const std::size_t open = SparkTokens::NextSolid(tokens, i + 1, tokens.size());
        const std::size_t close = SparkTokens::NextSolid(tokens, open + 1, tokens.size());
        // Only the word followed by an opening and a closing parenthesis is replaced; without them
        // it is copied like other tokens.
        if (SparkTokens::IsWord(tokens[i], "current_catalog") && SparkTokens::IsPunct(tokens, open, '(') &&
            SparkTokens::IsPunct(tokens, close, ')'))
        {
            text += literal;
            // Continues after the closing parenthesis, as the loop's own increment steps past it.
            i = close;
            continue;
        }
        text += tokens[i].m_text;
    }
    return text;
}
}
}
