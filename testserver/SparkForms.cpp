#include "testserver/SparkForms.h"

#include "testserver/SqlError.h"

#include <cctype>
#include <vector>

namespace Talvo
{
namespace TestServer
{
namespace FormsText
{
namespace
{
    enum class Kind
    {
        SPACE,  // blanks and comments
        STRING, // a literal in single or double quotes, backslash escapes inside
        NAME,   // a back-quoted name, doubled back quotes inside
        WORD,   // a keyword or a bare name
        OTHER   // a number, or one punctuation character
    };

    struct Token
    {
        Kind m_kind;
        std::string m_text;
    };

    bool IsWordChar(char in_c)
    {
        return std::isalnum(static_cast<unsigned char>(in_c)) || ('_' == in_c);
    }

    // The text as the server reads it: literals, names and comments each one token, so that
    // nothing inside them is taken for a keyword or a marker.
    std::vector<Token> Lex(const std::string& in_sql)
    {
        std::vector<Token> tokens;
        const std::size_t size = in_sql.size();
        std::size_t i = 0;
        while (i < size)
        {
            const char c = in_sql[i];
            std::size_t j = i + 1;
            Kind kind = Kind::OTHER;
            if (std::isspace(static_cast<unsigned char>(c)))
            {
                while ((j < size) && std::isspace(static_cast<unsigned char>(in_sql[j])))
                {
                    ++j;
                }
                kind = Kind::SPACE;
            }
            else if (('-' == c) && (j < size) && ('-' == in_sql[j]))
            {
                const std::size_t end = in_sql.find('\n', j);
                j = (std::string::npos == end) ? size : end;
                kind = Kind::SPACE;
            }
            else if (('/' == c) && (j < size) && ('*' == in_sql[j]))
            {
                const std::size_t end = in_sql.find("*/", j + 1);
                j = (std::string::npos == end) ? size : end + 2;
                kind = Kind::SPACE;
            }
            else if (('\'' == c) || ('"' == c))
            {
                while ((j < size) && (in_sql[j] != c))
                {
                    j += ('\\' == in_sql[j]) ? 2 : 1;
                }
                j = (j < size) ? j + 1 : size;
                kind = Kind::STRING;
            }
            else if ('`' == c)
            {
                while (j < size)
                {
                    if ('`' != in_sql[j])
                    {
                        ++j;
                    }
                    else if ((j + 1 < size) && ('`' == in_sql[j + 1]))
                    {
                        j += 2;
                    }
                    else
                    {
                        ++j;
                        break;
                    }
                }
                kind = Kind::NAME;
            }
            else if (IsWordChar(c))
            {
                while ((j < size) && (IsWordChar(in_sql[j]) || ('.' == in_sql[j] && std::isdigit(static_cast<unsigned char>(c)))))
                {
                    ++j;
                }
                kind = std::isdigit(static_cast<unsigned char>(c)) ? Kind::OTHER : Kind::WORD;
            }
            tokens.push_back(Token{kind, in_sql.substr(i, j - i)});
            i = j;
        }
        return tokens;
    }

    bool IsWord(const Token& in_token, const char* in_lowerWord)
    {
        if (Kind::WORD != in_token.m_kind)
        {
            return false;
        }
        std::size_t i = 0;
        for (; (i < in_token.m_text.size()) && ('\0' != in_lowerWord[i]); ++i)
        {
            if (std::tolower(static_cast<unsigned char>(in_token.m_text[i])) != in_lowerWord[i])
            {
                return false;
            }
        }
        return (i == in_token.m_text.size()) && ('\0' == in_lowerWord[i]);
    }

    bool IsPunct(const std::vector<Token>& in_tokens, std::size_t in_index, char in_c)
    {
        return (in_index < in_tokens.size()) && (Kind::OTHER == in_tokens[in_index].m_kind) &&
               (in_tokens[in_index].m_text == std::string(1, in_c));
    }

    // The first token from in_index on that is not blank, or in_end.
    std::size_t NextSolid(const std::vector<Token>& in_tokens, std::size_t in_index, std::size_t in_end)
    {
        while ((in_index < in_end) && (Kind::SPACE == in_tokens[in_index].m_kind))
        {
            ++in_index;
        }
        return in_index;
    }

    // The last token at or before in_index that is not blank, or npos.
    std::size_t PreviousSolid(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        for (std::size_t i = in_index + 1; i > 0; --i)
        {
            if (Kind::SPACE != in_tokens[i - 1].m_kind)
            {
                return i - 1;
            }
        }
        return std::string::npos;
    }

    // The ")" that closes the "(" at in_open, or npos.
    std::size_t MatchingClose(const std::vector<Token>& in_tokens, std::size_t in_open, std::size_t in_end)
    {
        std::size_t depth = 0;
        for (std::size_t i = in_open; i < in_end; ++i)
        {
            depth += IsPunct(in_tokens, i, '(') ? 1 : 0;
            if (IsPunct(in_tokens, i, ')') && (0 == --depth))
            {
                return i;
            }
        }
        return std::string::npos;
    }

    // The "(" that the ")" at in_close closes, or npos.
    std::size_t MatchingOpen(const std::vector<Token>& in_tokens, std::size_t in_close)
    {
        std::size_t depth = 0;
        for (std::size_t i = in_close + 1; i > 0; --i)
        {
            depth += IsPunct(in_tokens, i - 1, ')') ? 1 : 0;
            if (IsPunct(in_tokens, i - 1, '(') && (0 == --depth))
            {
                return i - 1;
            }
        }
        return std::string::npos;
    }

    // "(a) % (b)" and "f(a) % (b)" become "hs2_mod((a), (b))": SQLite's % turns floating
    // operands into integers, Spark's keeps them. Other uses of % are left as they are.
    void RewriteRemainders(std::vector<Token>& io_tokens)
    {
        for (std::size_t k = 0; k < io_tokens.size(); ++k)
        {
            if (!IsPunct(io_tokens, k, '%') || (0 == k))
            {
                continue;
            }
            const std::size_t left = PreviousSolid(io_tokens, k - 1);
            const std::size_t right = NextSolid(io_tokens, k + 1, io_tokens.size());
            if ((std::string::npos == left) || !IsPunct(io_tokens, left, ')') || !IsPunct(io_tokens, right, '('))
            {
                continue;
            }
            std::size_t begin = MatchingOpen(io_tokens, left);
            const std::size_t end = MatchingClose(io_tokens, right, io_tokens.size());
            if ((std::string::npos == begin) || (std::string::npos == end))
            {
                continue;
            }
            if ((0 < begin) && (Kind::WORD == io_tokens[begin - 1].m_kind))
            {
                --begin;
            }
            std::vector<Token> call = {Token{Kind::WORD, "hs2_mod"}, Token{Kind::OTHER, "("}};
            call.insert(call.end(), io_tokens.begin() + static_cast<std::ptrdiff_t>(begin),
                        io_tokens.begin() + static_cast<std::ptrdiff_t>(left + 1));
            call.push_back(Token{Kind::OTHER, ","});
            call.push_back(Token{Kind::SPACE, " "});
            call.insert(call.end(), io_tokens.begin() + static_cast<std::ptrdiff_t>(right),
                        io_tokens.begin() + static_cast<std::ptrdiff_t>(end + 1));
            call.push_back(Token{Kind::OTHER, ")"});
            io_tokens.erase(io_tokens.begin() + static_cast<std::ptrdiff_t>(begin),
                            io_tokens.begin() + static_cast<std::ptrdiff_t>(end + 1));
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(begin), call.begin(), call.end());
            k = begin;
        }
    }

    bool IsSetOperationWord(const Token& in_token)
    {
        return IsWord(in_token, "union") || IsWord(in_token, "except") || IsWord(in_token, "intersect");
    }

    // "(query)" as an operand of UNION, EXCEPT or INTERSECT (or at the start of one) becomes
    // "SELECT * FROM (query)": Spark reads the parenthesized operand, with its own ORDER BY and
    // LIMIT, where SQLite takes no parentheses and no LIMIT in a compound's operand.
    void RewriteParenthesizedSetOperands(std::vector<Token>& io_tokens)
    {
        for (std::size_t k = 0; k < io_tokens.size(); ++k)
        {
            if (!IsPunct(io_tokens, k, '('))
            {
                continue;
            }
            const std::size_t inner = NextSolid(io_tokens, k + 1, io_tokens.size());
            if ((inner == io_tokens.size()) || !(IsWord(io_tokens[inner], "select") || IsPunct(io_tokens, inner, '(')))
            {
                continue;
            }
            std::size_t before = (0 == k) ? std::string::npos : PreviousSolid(io_tokens, k - 1);
            if ((std::string::npos != before) &&
                (IsWord(io_tokens[before], "all") || IsWord(io_tokens[before], "distinct")) && (0 < before))
            {
                const std::size_t keyword = PreviousSolid(io_tokens, before - 1);
                before = ((std::string::npos != keyword) && IsSetOperationWord(io_tokens[keyword])) ? keyword : before;
            }
            bool isOperand = (std::string::npos != before) && IsSetOperationWord(io_tokens[before]);
            if ((std::string::npos == before) || IsPunct(io_tokens, before, '('))
            {
                // At the start of a query: only when a set operation follows the closing parenthesis.
                const std::size_t close = MatchingClose(io_tokens, k, io_tokens.size());
                const std::size_t after = (std::string::npos == close) ? io_tokens.size()
                                                                       : NextSolid(io_tokens, close + 1, io_tokens.size());
                isOperand = (after < io_tokens.size()) && IsSetOperationWord(io_tokens[after]);
            }
            if (!isOperand)
            {
                continue;
            }
            const std::vector<Token> head = {Token{Kind::WORD, "SELECT"}, Token{Kind::SPACE, " "},
                                             Token{Kind::OTHER, "*"}, Token{Kind::SPACE, " "},
                                             Token{Kind::WORD, "FROM"}, Token{Kind::SPACE, " "}};
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(k), head.begin(), head.end());
            k += head.size();
        }
    }

    std::string Render(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end,
                       const SchemaResolver& in_resolver);

    // A name's text: a back-quoted name without its quotes, doubled back quotes single.
    std::string NameText(const Token& in_token)
    {
        if (Kind::NAME != in_token.m_kind)
        {
            return in_token.m_text;
        }
        std::string text;
        const std::size_t end = in_token.m_text.size() - (('`' == in_token.m_text.back()) && (1 < in_token.m_text.size()) ? 1 : 0);
        for (std::size_t i = 1; i < end; ++i)
        {
            text += in_token.m_text[i];
            i += (('`' == in_token.m_text[i]) && (i + 1 < end)) ? 1 : 0;
        }
        return text;
    }

    std::string BackQuoted(const std::string& in_name)
    {
        std::string quoted = "`";
        for (const char c : in_name)
        {
            quoted += ('`' == c) ? "``" : std::string(1, c);
        }
        return quoted + "`";
    }

    bool IsNamePart(const std::vector<Token>& in_tokens, std::size_t in_index, std::size_t in_end)
    {
        return (in_index < in_end) && ((Kind::WORD == in_tokens[in_index].m_kind) || (Kind::NAME == in_tokens[in_index].m_kind));
    }

    // The qualified name at in_at with its catalog and schema written as SQLite's schema, and the
    // index past it; false when the name has no schema part that the resolver knows.
    bool RenderQualifiedName(const std::vector<Token>& in_tokens, std::size_t in_at, std::size_t in_end,
                             const SchemaResolver& in_resolver, std::string& out_text, std::size_t& out_next)
    {
        std::vector<std::size_t> parts = {in_at};
        while ((parts.size() < 3) && IsPunct(in_tokens, parts.back() + 1, '.') && (parts.back() + 2 < in_end) &&
               IsNamePart(in_tokens, parts.back() + 2, in_end))
        {
            parts.push_back(parts.back() + 2);
        }
        // schema.function(...) and a column of a correlation name stay as written.
        if ((parts.size() < 2) || IsPunct(in_tokens, parts.back() + 1, '('))
        {
            return false;
        }
        // catalog.schema.table, else schema.table or schema.table.column.
        std::string schema;
        std::size_t rest = 1;
        if ((3 == parts.size()) &&
            in_resolver(NameText(in_tokens[parts[0]]), NameText(in_tokens[parts[1]]), schema))
        {
            rest = 2;
        }
        else if (!in_resolver(std::string(), NameText(in_tokens[parts[0]]), schema))
        {
            return false;
        }
        out_text = BackQuoted(schema);
        for (std::size_t i = parts[rest] - 1; i <= parts.back(); ++i)
        {
            out_text += in_tokens[i].m_text;
        }
        out_next = parts.back() + 1;
        return true;
    }

    // CAST(<expression> AS <type>) in SQLite's terms, or false when the type is none of Spark's
    // that SQLite would read otherwise. SQLite takes the type's affinity only: DATE, TIMESTAMP,
    // BOOLEAN and DECIMAL make numbers of any text, STRING makes numbers of numeric text.
    bool RenderCast(const std::vector<Token>& in_tokens, std::size_t in_open, std::size_t in_close,
                    const SchemaResolver& in_resolver, std::string& out_text)
    {
        std::size_t as = std::string::npos;
        std::size_t depth = 0;
        for (std::size_t i = in_open + 1; (i < in_close) && (std::string::npos == as); ++i)
        {
            depth += IsPunct(in_tokens, i, '(') ? 1 : 0;
            depth -= IsPunct(in_tokens, i, ')') ? 1 : 0;
            as = ((0 == depth) && IsWord(in_tokens[i], "as")) ? i : std::string::npos;
        }
        const std::size_t typeAt = (std::string::npos == as) ? in_close : NextSolid(in_tokens, as + 1, in_close);
        if ((typeAt >= in_close) || (Kind::WORD != in_tokens[typeAt].m_kind))
        {
            return false;
        }
        std::vector<std::string> sizes;
        for (std::size_t i = typeAt + 1; i < in_close; ++i)
        {
            if ((Kind::OTHER == in_tokens[i].m_kind) && std::isdigit(static_cast<unsigned char>(in_tokens[i].m_text[0])))
            {
                sizes.push_back(in_tokens[i].m_text);
            }
        }
        const Token& type = in_tokens[typeAt];
        std::string value = Render(in_tokens, in_open + 1, as, in_resolver);
        value.erase(value.find_last_not_of(" \t\r\n") + 1);
        const auto call = [&](const char* in_function, const std::string& in_arguments) {
            out_text = std::string(in_function) + "(" + value + in_arguments + ")";
        };
        if (IsWord(type, "string") || IsWord(type, "varchar") || IsWord(type, "char"))
        {
            out_text = "CAST(" + value + " AS TEXT)";
        }
        else if (IsWord(type, "binary"))
        {
            out_text = "CAST(" + value + " AS BLOB)";
        }
        else if (IsWord(type, "tinyint") || IsWord(type, "byte"))
        {
            call("hs2_cast_integer", ", 8");
        }
        else if (IsWord(type, "smallint") || IsWord(type, "short"))
        {
            call("hs2_cast_integer", ", 16");
        }
        else if (IsWord(type, "int") || IsWord(type, "integer"))
        {
            call("hs2_cast_integer", ", 32");
        }
        else if (IsWord(type, "bigint") || IsWord(type, "long"))
        {
            call("hs2_cast_integer", ", 64");
        }
        else if (IsWord(type, "float") || IsWord(type, "real") || IsWord(type, "double"))
        {
            call("hs2_cast_double", "");
        }
        else if (IsWord(type, "decimal") || IsWord(type, "dec") || IsWord(type, "numeric"))
        {
            call("hs2_cast_decimal", ", " + (sizes.empty() ? std::string("10") : sizes[0]) + ", " +
                                         ((sizes.size() < 2) ? std::string("0") : sizes[1]));
        }
        else if (IsWord(type, "date"))
        {
            call("hs2_cast_date", "");
        }
        else if (IsWord(type, "timestamp"))
        {
            call("hs2_cast_timestamp", "");
        }
        else if (IsWord(type, "boolean"))
        {
            call("hs2_cast_boolean", "");
        }
        else
        {
            return false;
        }
        return true;
    }

    std::string Render(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end,
                       const SchemaResolver& in_resolver)
    {
        std::string out;
        std::size_t i = in_begin;
        while (i < in_end)
        {
            const Token& token = in_tokens[i];
            const std::size_t next = NextSolid(in_tokens, i + 1, in_end);
            if (IsWord(token, "into") && (next < in_end) && IsWord(in_tokens[next], "table"))
            {
                // INSERT INTO TABLE t: the same statement without TABLE.
                const std::size_t before = PreviousSolid(in_tokens, i - (0 < i ? 1 : 0));
                if ((0 < i) && (std::string::npos != before) && IsWord(in_tokens[before], "insert"))
                {
                    out += token.m_text;
                    i = next + 1;
                    continue;
                }
            }
            if ((IsWord(token, "date") || IsWord(token, "timestamp")) && (next < in_end) &&
                (Kind::STRING == in_tokens[next].m_kind))
            {
                // A typed literal: its value checked and written in the server's form.
                out += std::string(IsWord(token, "date") ? "hs2_date_literal(" : "hs2_timestamp_literal(") +
                       in_tokens[next].m_text + ")";
                i = next + 1;
                continue;
            }
            if ((IsWord(token, "left") || IsWord(token, "right")) && IsPunct(in_tokens, next, '('))
            {
                // SQLite reads LEFT and RIGHT as join keywords only.
                out += IsWord(token, "left") ? "hs2_left" : "hs2_right";
                ++i;
                continue;
            }
            if (IsWord(token, "extract") && IsPunct(in_tokens, next, '('))
            {
                // EXTRACT(field FROM value): SQLite has no such syntax.
                const std::size_t close = MatchingClose(in_tokens, next, in_end);
                const std::size_t field = NextSolid(in_tokens, next + 1, in_end);
                const std::size_t from = NextSolid(in_tokens, field + 1, in_end);
                if ((std::string::npos != close) && (from < close) && (Kind::WORD == in_tokens[field].m_kind) &&
                    IsWord(in_tokens[from], "from"))
                {
                    out += "hs2_extract('" + in_tokens[field].m_text + "', " +
                           Render(in_tokens, NextSolid(in_tokens, from + 1, close), close, in_resolver) + ")";
                    i = close + 1;
                    continue;
                }
            }
            if (IsWord(token, "cast") && IsPunct(in_tokens, next, '('))
            {
                const std::size_t close = MatchingClose(in_tokens, next, in_end);
                std::string cast;
                if ((std::string::npos != close) && RenderCast(in_tokens, next, close, in_resolver, cast))
                {
                    out += cast;
                    i = close + 1;
                    continue;
                }
            }
            std::size_t after = 0;
            std::string name;
            const bool isNameStart = (0 == i) || !IsPunct(in_tokens, i - 1, '.');
            if (in_resolver && isNameStart && IsNamePart(in_tokens, i, in_end) &&
                RenderQualifiedName(in_tokens, i, in_end, in_resolver, name, after))
            {
                out += name;
                i = after;
                continue;
            }
            out += token.m_text;
            ++i;
        }
        return out;
    }
}
}

    std::size_t FindParameterMarker(const std::string& in_sql)
    {
        std::size_t at = 0;
        for (const FormsText::Token& token : FormsText::Lex(in_sql))
        {
            if ((FormsText::Kind::OTHER == token.m_kind) && ("?" == token.m_text))
            {
                return at;
            }
            at += token.m_text.size();
        }
        return std::string::npos;
    }

    void RefuseUnboundMarkers(const std::string& in_sql)
    {
        const std::size_t at = FindParameterMarker(in_sql);
        if (std::string::npos == at)
        {
            return;
        }
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < at; ++i)
        {
            if ('\n' == in_sql[i])
            {
                ++line;
                lineStart = i + 1;
            }
        }
        throw SqlError("42601", 0,
                       "[PARSE_SYNTAX_ERROR] Syntax error at or near '?'.(line " + std::to_string(line) + ", pos " +
                           std::to_string(at - lineStart) + ")");
    }

    std::string SparkFormsToSqlite(const std::string& in_sql, const SchemaResolver& in_resolver)
    {
        std::vector<FormsText::Token> tokens = FormsText::Lex(in_sql);
        FormsText::RewriteRemainders(tokens);
        FormsText::RewriteParenthesizedSetOperands(tokens);
        return FormsText::Render(tokens, 0, tokens.size(), in_resolver);
    }
}
}
