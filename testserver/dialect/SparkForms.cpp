/*
 * Turns a Spark SQL statement, held as a list of tokens, into one that SQLite can run, partly by
 * calling functions named hs2_*. SparkFormsToSqlite works on a copy of the tokens: it first
 * renames and pads calls in place, then rewrites products and parenthesized set operands, and last
 * lets Render write a new list, which replaces the statement's tokens only if something changed.
 * Render calls itself for the inside of the forms it rewrites, and learns of types only through
 * marks that SPACE tokens carry, so these must be in the tokens beforehand. Separately,
 * RefuseUnboundMarkers turns a "?" still in the statement into the error for the given version.
 */
#include "testserver/dialect/SparkForms.h"

#include "testserver/dialect/SparkOperands.h"
#include "testserver/dialect/SparkSqlText.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SparkValueForms.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/dialect/VersionFunction.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace Talvo
{
namespace TestServer
{
namespace FormsText
{
namespace
{
    using SparkTokens::BackQuoted;
    using SparkTokens::IsPunct;
    using SparkTokens::IsWord;
    using SparkTokens::Kind;
    using SparkTokens::MatchingClose;
    using SparkTokens::NameText;
    using SparkTokens::NextSolid;
    using SparkTokens::PreviousSolid;
    using SparkTokens::Token;
    using SparkOperands::EndsOperand;
    using SparkOperands::OperandEnd;
    using SparkOperands::OperandStart;

    // a / b, a div b and a % b as calls of functions with Spark's meaning (SQLite's / and % keep
    // integers whole and cut floating operands; it has no div). The left operand runs back over
    // the products before it, as the operators group to the left; the right one is one operand.
    void RewriteProducts(std::vector<Token>& io_tokens)
    {
        // The list changes length while it is walked, so size() is read anew on each pass and k is
        // set again after a rewrite.
        for (std::size_t k = 0; k < io_tokens.size(); ++k)
        {
            // A null function stands for "no operator here". The word div counts as one only if
            // the checks below find an operand on its left.
            const char* function = IsPunct(io_tokens, k, '/') ? "hs2_divide"
                                   : IsPunct(io_tokens, k, '%') ? "hs2_mod"
                                   : IsWord(io_tokens[k], "div") ? "hs2_div" : nullptr;
            // The test for k == 0 keeps k - 1 from wrapping round, as the indices are unsigned.
            const std::size_t left = (0 == k) ? std::string::npos : PreviousSolid(io_tokens, k - 1);
            if ((nullptr == function) || (std::string::npos == left) || !EndsOperand(io_tokens, left))
            {
                continue;
            }
            // Example: in "a * b / c" left is b, so begin starts at b. The "*" before it has a as
            // its operand, so begin moves to a and the result is "hs2_divide(a * b, c)". In "a + b
            // / c" the "+" ends the walk at b.
            std::size_t begin = OperandStart(io_tokens, left);
            while (std::string::npos != begin)
            {
                // When begin is 0 there is nothing before it. The index is then left at 0 instead
                // of wrapping, and the test of begin in the next condition discards what was
                // looked up.
                const std::size_t product = PreviousSolid(io_tokens, begin - (0 < begin ? 1 : 0));
                if ((0 == begin) || (std::string::npos == product) || !IsPunct(io_tokens, product, '*'))
                {
                    break;
                }
                const std::size_t before = PreviousSolid(io_tokens, product - (0 < product ? 1 : 0));
                // A "*" with no operand before it is no multiplication, as in "SELECT * ...", so
                // the left operand does not reach over it.
                if ((0 == product) || (std::string::npos == before) || !EndsOperand(io_tokens, before))
                {
                    break;
                }
                begin = OperandStart(io_tokens, before);
            }
            const std::size_t right = NextSolid(io_tokens, k + 1, io_tokens.size());
            const std::size_t end = OperandEnd(io_tokens, right);
            // Without a clear start and end of both operands the operator stays as written, since
            // the erase below needs a known range.
            if ((std::string::npos == begin) || (std::string::npos == end))
            {
                continue;
            }
            // The call is built in a vector of its own before the erase, because it copies its
            // operands out of the range that is erased. Only begin to left and right to end are
            // copied, so the spaces around the operator are dropped: "a  /  b" gives
            // "hs2_divide(a, b)".
            std::vector<Token> call = {Token{Kind::WORD, function}, Token{Kind::OTHER, "("}};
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
            // Goes on from the start of the new call, not from behind it. An operator inside one
            // of the copied operands is thus still met, and so is the next operator in a chain
            // such as "a / b / c", which then has the finished call to its left.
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
        // Example: "(SELECT 1) UNION (SELECT 2)" becomes "SELECT * FROM (SELECT 1) UNION SELECT *
        // FROM (SELECT 2)". The first bracket qualifies by the UNION after it, the second by the
        // UNION before it.
        for (std::size_t k = 0; k < io_tokens.size(); ++k)
        {
            if (!IsPunct(io_tokens, k, '('))
            {
                continue;
            }
            const std::size_t inner = NextSolid(io_tokens, k + 1, io_tokens.size());
            // Only a bracket that opens a query, or further brackets, can be such an operand. A
            // list of columns or the arguments of a call end here.
            if ((inner == io_tokens.size()) || !(IsWord(io_tokens[inner], "select") || IsPunct(io_tokens, inner, '(')))
            {
                continue;
            }
            std::size_t before = (0 == k) ? std::string::npos : PreviousSolid(io_tokens, k - 1);
            // For UNION ALL or UNION DISTINCT, steps back over the second word to the set
            // operation. Where no set operation precedes that word, before stays on it and the
            // bracket is not taken as an operand.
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
                // after is the end of the tokens both when the bracket is not closed and when
                // nothing follows it, so one bounds check covers both cases. A query in brackets
                // with no set operation behind it, such as a subquery in an IN, is left alone.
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
            // Moves k onto the same bracket in its new place, so the walk goes on inside it and
            // finds nested operands as well.
            k += head.size();
        }
    }

    // Declared ahead because the functions call one another: Render calls RenderCast, which calls
    // Rendered for the value, which calls Render.
    void Render(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end,
                const SchemaResolver& in_resolver, TokenWriter& io_out);

    // Renders a range into a writer of its own, so that the caller can trim the result and wrap a
    // call around it before it reaches the real output.
    TokenWriter Rendered(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end,
                         const SchemaResolver& in_resolver)
    {
        TokenWriter out;
        Render(in_tokens, in_begin, in_end, in_resolver, out);
        return out;
    }

    // The Spark type the typing marked the argument of the call whose brackets are in_open and
    // in_close with (SparkOperands::TYPE_OF); empty without a mark.
    std::string MarkedType(const std::vector<Token>& in_tokens, std::size_t in_open, std::size_t in_close)
    {
        std::string type;
        // Marks stand in the SPACE tokens directly behind the bracket, so the loop ends at the
        // first solid token. With several marks the last one counts. Without a closing bracket
        // nothing is read and the type is empty, which the typeof branch of Render relies on.
        for (std::size_t k = in_open + 1; (std::string::npos != in_close) && (k < in_close) && (Kind::SPACE == in_tokens[k].m_kind);
             ++k)
        {
            const std::string& text = in_tokens[k].m_text;
            // A mark is its prefix, the type and two closing characters; the length passed to
            // substr cuts off those two. A mark must therefore have at least two characters behind
            // the prefix, or the unsigned length would wrap.
            type = (0 == text.rfind(SparkOperands::TYPE_OF, 0))
                       ? text.substr(std::strlen(SparkOperands::TYPE_OF), text.size() - std::strlen(SparkOperands::TYPE_OF) - 2)
                       : type;
        }
        return type;
    }

    // Checks the bound first, so callers may pass an index at or past the end of their range.
    bool IsNamePart(const std::vector<Token>& in_tokens, std::size_t in_index, std::size_t in_end)
    {
        return (in_index < in_end) && ((Kind::WORD == in_tokens[in_index].m_kind) || (Kind::NAME == in_tokens[in_index].m_kind));
    }

    // The qualified name at in_at with its catalog and schema written as SQLite's schema, and the
    // index past it; false when the name has no schema part that the resolver knows.
    bool RenderQualifiedName(const std::vector<Token>& in_tokens, std::size_t in_at, std::size_t in_end,
                             const SchemaResolver& in_resolver, TokenWriter& io_out, std::size_t& out_next)
    {
        // Holds the token index of each part, three at most. The dots must touch the names: a part
        // is taken only when the dot is the very next token and a name comes right after it, hence
        // the steps of two.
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
        // Filled by the resolver when the table needs another name in SQLite; left empty, the
        // table keeps the name it was written with.
        std::string table;
        // The index in parts of the table's name: 2 for catalog.schema.table, 1 for schema.table
        // and schema.table.column.
        std::size_t rest = 1;
        // Three parts are ambiguous, so the reading with a catalog is tried first, and
        // schema.table.column only when the resolver refuses it.
        if ((3 == parts.size()) && in_resolver(NameText(in_tokens[parts[0]]), NameText(in_tokens[parts[1]]),
                                               NameText(in_tokens[parts[2]]), schema, table))
        {
            rest = 2;
        }
        else
        {
            // Drops whatever the refused call may have left here, since a table that is not empty
            // replaces the written name below.
            table.clear();
            if (!in_resolver(std::string(), NameText(in_tokens[parts[0]]), NameText(in_tokens[parts[1]]), schema, table))
            {
                return false;
            }
        }
        io_out.Add(Token{Kind::NAME, BackQuoted(schema)});
        // Starts at the dot before the table, so the dots are copied along. For
        // schema.table.column the parts are at 0, 2 and 4 from the start, and tokens 1 to 4 follow
        // the new schema; for catalog.schema.table only 3 and 4 do, so the catalog and the old
        // schema vanish.
        for (std::size_t i = parts[rest] - 1; i <= parts.back(); ++i)
        {
            io_out.Add(((i == parts[rest]) && !table.empty()) ? Token{Kind::NAME, BackQuoted(table)} : in_tokens[i]);
        }
        out_next = parts.back() + 1;
        return true;
    }

    // CAST(<expression> AS <type>) in SQLite's terms, or false when the type is none of Spark's
    // that SQLite would read otherwise. SQLite takes the type's affinity only: DATE, TIMESTAMP,
    // BOOLEAN and DECIMAL make numbers of any text, STRING makes numbers of numeric text.
    bool RenderCast(const std::vector<Token>& in_tokens, std::size_t in_open, std::size_t in_close,
                    const SchemaResolver& in_resolver, TokenWriter& io_out)
    {
        // Looks for the AS of this cast, which stands outside any inner brackets. In CAST(CAST(a
        // AS INT) AS STRING) the first AS is at depth 1 and is passed over.
        std::size_t as = std::string::npos;
        std::size_t depth = 0;
        for (std::size_t i = in_open + 1; (i < in_close) && (std::string::npos == as); ++i)
        {
            depth += IsPunct(in_tokens, i, '(') ? 1 : 0;
            depth -= IsPunct(in_tokens, i, ')') ? 1 : 0;
            as = ((0 == depth) && IsWord(in_tokens[i], "as")) ? i : std::string::npos;
        }
        // Without an AS typeAt becomes in_close, which the next test refuses. Past that test as is
        // a valid index and can end the value's range.
        const std::size_t typeAt = (std::string::npos == as) ? in_close : NextSolid(in_tokens, as + 1, in_close);
        if ((typeAt >= in_close) || (Kind::WORD != in_tokens[typeAt].m_kind))
        {
            return false;
        }
        // The numbers behind the type name, in order: DECIMAL(12, 2) gives "12" and "2", a type
        // without brackets gives none.
        std::vector<std::string> sizes;
        for (std::size_t i = typeAt + 1; i < in_close; ++i)
        {
            if ((Kind::OTHER == in_tokens[i].m_kind) && std::isdigit(static_cast<unsigned char>(in_tokens[i].m_text[0])))
            {
                sizes.push_back(in_tokens[i].m_text);
            }
        }
        const Token& type = in_tokens[typeAt];
        TokenWriter value = Rendered(in_tokens, in_open + 1, as, in_resolver);
        // The range ends right before AS, so it usually ends in a space, which would otherwise
        // stand before the comma or bracket written next.
        value.TrimEnd();
        // Writes function, bracket, value, further arguments and closing bracket. The arguments
        // bring their own separator: with ", 32" the result is hs2_cast_integer(x, 32), with " AS
        // TEXT" it is CAST(x AS TEXT).
        const auto call = [&](const char* in_function, const std::string& in_arguments) {
            io_out.Write(std::string(in_function) + "(");
            io_out.Add(value);
            io_out.Write(in_arguments + ")");
        };
        if (IsWord(type, "string") || IsWord(type, "varchar") || IsWord(type, "char"))
        {
            // The typing marked a value that Spark writes otherwise than SQLite with its type.
            std::string source;
            // Reads the mark as MarkedType does, but with the prefix CAST_SOURCE: only SPACE
            // tokens before the value count, the last mark wins, and its two closing characters
            // are cut off.
            for (std::size_t i = in_open + 1; (i < in_close) && (Kind::SPACE == in_tokens[i].m_kind); ++i)
            {
                const std::string& text = in_tokens[i].m_text;
                source = (0 == text.rfind(SparkOperands::CAST_SOURCE, 0))
                             ? text.substr(std::strlen(SparkOperands::CAST_SOURCE),
                                           text.size() - std::strlen(SparkOperands::CAST_SOURCE) - 2)
                             : source;
            }
            if (source.empty())
            {
                call("CAST", " AS TEXT");
            }
            else
            {
                call("hs2_cast_string", ", '" + source + "'");
            }
        }
        else if (IsWord(type, "binary"))
        {
            call("CAST", " AS BLOB");
        }
        else if (IsWord(type, "tinyint") || IsWord(type, "byte"))
        {
            // The second argument is the width of the integer type in bits: 8, 16, 32 or 64 in
            // this and the next three branches.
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
        else if (IsWord(type, "float") || IsWord(type, "real"))
        {
            call("hs2_cast_double", ", 'FLOAT'");
        }
        else if (IsWord(type, "double"))
        {
            call("hs2_cast_double", "");
        }
        else if (IsWord(type, "decimal") || IsWord(type, "dec") || IsWord(type, "numeric"))
        {
            // The decimal's text, with text affinity and the collation of DECIMAL columns, so it
            // orders, groups and compares with numbers by value.
            io_out.Write("(CAST(");
            // A missing precision is 10 and a missing scale is 0, so DECIMAL is read as (10, 0)
            // and DECIMAL(5) as (5, 0). The whole for DECIMAL(12, 2) is (CAST(hs2_cast_decimal(x,
            // 12, 2) AS TEXT) COLLATE HS2_DECIMAL); the outer brackets keep the collation with the
            // value inside a larger expression.
            call("hs2_cast_decimal", ", " + (sizes.empty() ? std::string("10") : sizes[0]) + ", " +
                                         ((sizes.size() < 2) ? std::string("0") : sizes[1]));
            io_out.Write(" AS TEXT) COLLATE HS2_DECIMAL)");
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
            // Nothing has been written to io_out on this path, and the caller copies the cast
            // token by token instead.
            return false;
        }
        return true;
    }

    // Walks the range once and tries the special forms in turn. A form that matches writes its
    // replacement, sets i past what it consumed and continues; one that turns out incomplete
    // writes nothing and falls through to the plain copy at the end. The contents of a rewritten
    // call go through Render again, so forms nested in it are rewritten too.
    void Render(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end,
                const SchemaResolver& in_resolver, TokenWriter& io_out)
    {
        std::size_t i = in_begin;
        while (i < in_end)
        {
            const Token& token = in_tokens[i];
            // Equal to in_end when no solid token is left, which is why next is compared with
            // in_end before it is used as an index.
            const std::size_t next = NextSolid(in_tokens, i + 1, in_end);
            if (IsWord(token, "into") && (next < in_end) && IsWord(in_tokens[next], "table"))
            {
                // INSERT INTO TABLE t: the same statement without TABLE.
                const std::size_t before = PreviousSolid(in_tokens, i - (0 < i ? 1 : 0));
                // TABLE is dropped only where INSERT comes before INTO. Going on at next + 1 also
                // skips the space between the two words, and the space behind TABLE remains to
                // separate the name.
                if ((0 < i) && (std::string::npos != before) && IsWord(in_tokens[before], "insert"))
                {
                    io_out.Add(token);
                    i = next + 1;
                    continue;
                }
            }
            if (IsWord(token, "overwrite") && (0 < i) && (std::string::npos != PreviousSolid(in_tokens, i - 1)) &&
                IsWord(in_tokens[PreviousSolid(in_tokens, i - 1)], "insert"))
            {
                // INSERT OVERWRITE [TABLE] t: an INSERT INTO t, whose table loses its old rows
                // after it (QuerySpec::m_overwritten).
                io_out.Add(Token{Kind::WORD, "INTO"});
                // With TABLE present i passes both words, otherwise OVERWRITE alone: "INSERT
                // OVERWRITE TABLE t" and "INSERT OVERWRITE t" both end as "INSERT INTO t".
                i = ((next < in_end) && IsWord(in_tokens[next], "table")) ? next + 1 : i + 1;
                continue;
            }
            // The string right behind the word is what makes it a literal, so a column named date,
            // or a call date(x), is not touched here. DATE '2024-01-31' becomes
            // hs2_date_literal('2024-01-31').
            if ((IsWord(token, "date") || IsWord(token, "timestamp")) && (next < in_end) &&
                (Kind::STRING == in_tokens[next].m_kind))
            {
                // A typed literal: its value checked and written in the server's form.
                io_out.Write(IsWord(token, "date") ? "hs2_date_literal(" : "hs2_timestamp_literal(");
                io_out.Add(in_tokens[next]);
                io_out.Add(Token{Kind::OTHER, ")"});
                i = next + 1;
                continue;
            }
            if (IsWord(token, "rlike") && !IsPunct(in_tokens, next, '('))
            {
                // x RLIKE p: SQLite's x REGEXP p, which calls the server's regexp(p, x).
                io_out.Add(Token{Kind::WORD, "REGEXP"});
                ++i;
                continue;
            }
            // The bracket tells the function from the join: left(s, 2) becomes hs2_left(s, 2),
            // while LEFT JOIN keeps its word. Only the name is replaced here, and the arguments
            // are read by the following passes of the loop.
            if ((IsWord(token, "left") || IsWord(token, "right")) && IsPunct(in_tokens, next, '('))
            {
                // SQLite reads LEFT and RIGHT as join keywords only.
                io_out.Add(Token{Kind::WORD, IsWord(token, "left") ? "hs2_left" : "hs2_right"});
                ++i;
                continue;
            }
            if (IsWord(token, "extract") && IsPunct(in_tokens, next, '('))
            {
                // EXTRACT(field FROM value): SQLite has no such syntax.
                const std::size_t close = MatchingClose(in_tokens, next, in_end);
                const std::size_t field = NextSolid(in_tokens, next + 1, in_end);
                const std::size_t from = NextSolid(in_tokens, field + 1, in_end);
                // Both field and FROM must lie inside the brackets, with the field a single word
                // directly before FROM. Anything else is copied as it stands.
                if ((std::string::npos != close) && (from < close) && (Kind::WORD == in_tokens[field].m_kind) &&
                    IsWord(in_tokens[from], "from"))
                {
                    io_out.Write("hs2_extract(");
                    // The field is quoted so that SQLite takes it as text and not as a column:
                    // EXTRACT(year FROM d) becomes hs2_extract('year', d).
                    io_out.Add(Token{Kind::STRING, "'" + in_tokens[field].m_text + "'"});
                    io_out.Write(", ");
                    Render(in_tokens, NextSolid(in_tokens, from + 1, close), close, in_resolver, io_out);
                    io_out.Add(Token{Kind::OTHER, ")"});
                    i = close + 1;
                    continue;
                }
            }
            if (IsWord(token, "position") && IsPunct(in_tokens, next, '('))
            {
                // position(needle IN text): locate(needle, text), which SQLite can call.
                const std::size_t close = MatchingClose(in_tokens, next, in_end);
                // The first IN outside inner brackets separates needle and text, so an IN within a
                // bracketed subexpression of the needle is not mistaken for it. The form
                // position(a, b) has no such IN and is left to the plain copy.
                std::size_t in = std::string::npos;
                int depth = 0;
                for (std::size_t k = next + 1; (std::string::npos != close) && (k < close); ++k)
                {
                    depth += IsPunct(in_tokens, k, '(') ? 1 : (IsPunct(in_tokens, k, ')') ? -1 : 0);
                    in = ((0 == depth) && (std::string::npos == in) && IsWord(in_tokens[k], "in")) ? k : in;
                }
                if (std::string::npos != in)
                {
                    io_out.Write("locate(");
                    Render(in_tokens, next + 1, in, in_resolver, io_out);
                    io_out.Write(", ");
                    Render(in_tokens, in + 1, close, in_resolver, io_out);
                    io_out.Write(")");
                    i = close + 1;
                    continue;
                }
            }
            // The mark is a SPACE token placed before the operand it speaks of. What follows the
            // prefix, less the two closing characters, says how to compare: "text", "bytes", or
            // else a value handed on as the second argument of hs2_compare_number.
            if ((Kind::SPACE == token.m_kind) && (0 == token.m_text.rfind(SparkOperands::IN_OPERAND, 0)))
            {
                // An operand of IN that Spark compares as text, or casts to a number.
                const std::string how = token.m_text.substr(std::strlen(SparkOperands::IN_OPERAND),
                                                            token.m_text.size() - std::strlen(SparkOperands::IN_OPERAND) - 2);
                const std::size_t first = NextSolid(in_tokens, i + 1, in_end);
                const std::size_t last = OperandEnd(in_tokens, first);
                // If the end of the operand is not found within the range, the mark is copied like
                // any other space and the operand stays unwrapped.
                if ((first < in_end) && (std::string::npos != last) && (last < in_end))
                {
                    const bool isCast = ("text" == how) || ("bytes" == how);
                    io_out.Write(isCast ? "CAST(" : "hs2_compare_number(");
                    Render(in_tokens, first, last + 1, in_resolver, io_out);
                    io_out.Write(("text" == how) ? " AS TEXT)" : ("bytes" == how) ? " AS BLOB)" : ", " + how + ")");
                    // Passes the mark together with its operand, as the operand has already been
                    // rendered inside the wrapper.
                    i = last + 1;
                    continue;
                }
            }
            const std::size_t before = (0 < i) ? PreviousSolid(in_tokens, i - 1) : std::string::npos;
            // Only a call that follows FROM or JOIN is the table function. The word RANGE of a
            // window frame does not match.
            if (IsWord(token, "range") && IsPunct(in_tokens, next, '(') && (std::string::npos != before) &&
                (IsWord(in_tokens[before], "from") || IsWord(in_tokens[before], "join")))
            {
                // range([start,] end[, step]) in FROM: Spark's table of BIGINT ids.
                const std::size_t close = MatchingClose(in_tokens, next, in_end);
                std::vector<TokenWriter> arguments;
                std::size_t at = next + 1;
                int depth = 0;
                // Runs up to and including the closing bracket, which ends the last argument as a
                // comma ends the others. That bracket is left out of the depth count, so depth is
                // 0 there.
                for (std::size_t k = next + 1; (std::string::npos != close) && (k <= close); ++k)
                {
                    depth += IsPunct(in_tokens, k, '(') ? 1 : 0;
                    depth -= ((k < close) && IsPunct(in_tokens, k, ')')) ? 1 : 0;
                    if ((k == close) || ((0 == depth) && IsPunct(in_tokens, k, ',')))
                    {
                        arguments.emplace_back();
                        // Each argument gets brackets because it is placed inside comparisons and
                        // sums below: a step of -1 is written as "id + (-1)", and an argument that
                        // is itself an expression keeps its grouping.
                        arguments.back().Add(Token{Kind::OTHER, "("});
                        Render(in_tokens, at, k, in_resolver, arguments.back());
                        arguments.back().Add(Token{Kind::OTHER, ")"});
                        at = k + 1;
                    }
                }
                // A fourth argument, the number of partitions, changes no row.
                if ((std::string::npos != close) && (1 <= arguments.size()) && (arguments.size() <= 4))
                {
                    TokenWriter zero;
                    zero.Add(Token{Kind::OTHER, "0"});
                    TokenWriter one;
                    one.Add(Token{Kind::OTHER, "1"});
                    // A single argument is the end, not the start: range(5) counts from 0 to 4 in
                    // steps of 1, while range(2, 5) gives 2, 3 and 4.
                    const TokenWriter& start = (1 == arguments.size()) ? zero : arguments[0];
                    const TokenWriter& end = (1 == arguments.size()) ? arguments[0] : arguments[1];
                    const TokenWriter& step = (3 == arguments.size()) ? arguments[2] : one;
                    // Writes the test that a value lies before the end, in both directions: below
                    // the end for a positive step, above it for a negative one. The sign may be
                    // known only when the query runs, so both halves are always written. With a
                    // step of 0 neither holds and the table is empty.
                    const auto within = [&](const TokenWriter& in_value, bool in_isNext) {
                        const auto value = [&]() {
                            io_out.Add(in_value);
                            if (in_isNext)
                            {
                                io_out.Write(" + ");
                                io_out.Add(step);
                            }
                        };
                        io_out.Write("((");
                        io_out.Add(step);
                        io_out.Write(" > 0 AND ");
                        value();
                        io_out.Write(" < ");
                        io_out.Add(end);
                        io_out.Write(") OR (");
                        io_out.Add(step);
                        io_out.Write(" < 0 AND ");
                        value();
                        io_out.Write(" > ");
                        io_out.Add(end);
                        io_out.Write("))");
                    };
                    const std::size_t after = NextSolid(in_tokens, close + 1, in_end);
                    static const char* const JOINS[] = {"join", "left", "right", "inner", "outer", "full", "cross",
                                                        "natural", "on", "using", "lateral", "anti", "semi"};
                    const bool isJoinWord = (after < in_end) && std::any_of(std::begin(JOINS), std::end(JOINS), [&](const char* in_w) {
                                                return IsWord(in_tokens[after], in_w);
                                            });
                    // An alias is AS, a quoted name, or a plain word that neither continues the
                    // join nor starts a clause. In "range(3) r" the r is one; in "range(3) JOIN t"
                    // and "range(3) WHERE id > 1" there is none.
                    const bool hasAlias = (after < in_end) && !isJoinWord &&
                                          (IsWord(in_tokens[after], "as") || (Kind::NAME == in_tokens[after].m_kind) ||
                                           ((Kind::WORD == in_tokens[after].m_kind) && !IsClauseWord(in_tokens[after])));
                    TokenWriter id;
                    id.Add(Token{Kind::WORD, "id"});
                    // The recursive query stands in brackets as a subquery, so its helper name
                    // hs2_range is seen only there and several ranges in one statement do not
                    // collide.
                    io_out.Write("(WITH RECURSIVE hs2_range(id) AS (SELECT ");
                    io_out.Add(start);
                    io_out.Write(" WHERE ");
                    within(start, false);
                    io_out.Write(" UNION ALL SELECT id + ");
                    io_out.Add(step);
                    io_out.Write(" FROM hs2_range WHERE ");
                    // The recursive step tests the next value, not the current one, so no id at or
                    // past the end is produced. For range(0, 5, 2) the row 0 leads to 2 and 2 to
                    // 4, but 4 + 2 = 6 is not below 5, which leaves 0, 2 and 4.
                    within(id, true);
                    // Without an alias of its own the table is called range, so that a column
                    // written as range.id is still found.
                    io_out.Write(hasAlias ? ") SELECT id FROM hs2_range)" : ") SELECT id FROM hs2_range) AS `range`");
                    i = close + 1;
                    continue;
                }
            }
            if ((IsWord(token, "collect_list") || IsWord(token, "collect_set")) && IsPunct(in_tokens, next, '('))
            {
                // The aggregate writes each element as Spark writes a value of the type the typing
                // marked (empty where it is not known); collect_list(DISTINCT x) collects a set.
                const std::size_t close = MatchingClose(in_tokens, next, in_end);
                const std::size_t first = NextSolid(in_tokens, next + 1, in_end);
                const bool isDistinct = (std::string::npos != close) && (first < close) && IsWord(in_tokens[first], "distinct");
                // The place behind which the argument begins: the word DISTINCT if there is one,
                // else the bracket. The mark is looked for from here and the argument rendered
                // from here, which also drops DISTINCT from the output.
                const std::size_t open = isDistinct ? first : next;
                const std::string type = MarkedType(in_tokens, open, close);
                if (std::string::npos != close)
                {
                    io_out.Write((IsWord(token, "collect_list") && !isDistinct) ? "hs2_collect_list(" : "hs2_collect_set(");
                    Render(in_tokens, open + 1, close, in_resolver, io_out);
                    io_out.Write(", '" + type + "')");
                    i = close + 1;
                    continue;
                }
            }
            if (IsWord(token, "typeof") && IsPunct(in_tokens, next, '('))
            {
                // The typing marked the argument with Spark's name of its type; SQLite's typeof
                // names its own storage classes.
                const std::size_t close = MatchingClose(in_tokens, next, in_end);
                const std::string type = MarkedType(in_tokens, next, close);
                const std::size_t argument = NextSolid(in_tokens, next + 1, in_end);
                // True when the whole argument is one parameter marker. A "?" is one token, while
                // a named marker is ":" and its name, hence the step of 2; the closing bracket
                // must come right after.
                const bool isMarker = (std::string::npos != close) && (argument < close) &&
                    (IsPunct(in_tokens, argument, '?') || IsPunct(in_tokens, argument, ':')) &&
                    (close == NextSolid(in_tokens, argument + (IsPunct(in_tokens, argument, ':') ? 2 : 1), in_end));
                if (type.empty() && isMarker)
                {
                    // A bound value is a literal of its value.
                    io_out.Write("hs2_typeof(");
                    Render(in_tokens, next + 1, close, in_resolver, io_out);
                    io_out.Add(Token{Kind::OTHER, ")"});
                    i = close + 1;
                    continue;
                }
                if (type.empty())
                {
                    std::string call;
                    // Collects the call as written for the message. If the bracket is not closed,
                    // close is the largest index there is, and k < in_end ends the loop.
                    for (std::size_t k = i; (k < in_end) && (k <= close); ++k)
                    {
                        call += in_tokens[k].m_text;
                    }
                    throw SqlError("0A000", 0, "The test server does not know the type of the argument of \"" + call + "\".");
                }
                // The argument stays in the text, unread, so an aggregate in it still groups.
                io_out.Write("CASE WHEN 0 THEN (");
                Render(in_tokens, next + 1, close, in_resolver, io_out);
                io_out.Write(") ELSE '" + type + "' END");
                i = close + 1;
                continue;
            }
            if (IsWord(token, "cast") && IsPunct(in_tokens, next, '('))
            {
                const std::size_t close = MatchingClose(in_tokens, next, in_end);
                // The cast goes into a writer of its own and is added only on success. Otherwise
                // the word cast is copied below and the loop goes on into its brackets, still
                // rewriting what it finds there.
                TokenWriter cast;
                if ((std::string::npos != close) && RenderCast(in_tokens, next, close, in_resolver, cast))
                {
                    io_out.Add(cast);
                    i = close + 1;
                    continue;
                }
            }
            std::size_t after = 0;
            // Tries a name only at its first part. Without this, b.c within a.b.c would be tried
            // as schema.table after the whole name had been refused.
            const bool isNameStart = (0 == i) || !IsPunct(in_tokens, i - 1, '.');
            // The resolver may be empty, and qualified names are then copied as written. The test
            // comes last, so a word that starts one of the forms above has been dealt with
            // already.
            if (in_resolver && isNameStart && IsNamePart(in_tokens, i, in_end))
            {
                TokenWriter name;
                if (RenderQualifiedName(in_tokens, i, in_end, in_resolver, name, after))
                {
                    io_out.Add(name);
                    i = after;
                    continue;
                }
            }
            io_out.Add(token);
            ++i;
        }
    }
}
}

    // Returns the offset of the first "?" in the joined text of the tokens, not its index in the
    // list. It must be a token of kind OTHER that consists of "?" alone, so a question mark within
    // a string literal does not count.
    std::size_t FindParameterMarker(const std::vector<SparkTokens::Token>& in_tokens)
    {
        std::size_t at = 0;
        for (const SparkTokens::Token& token : in_tokens)
        {
            if ((SparkTokens::Kind::OTHER == token.m_kind) && ("?" == token.m_text))
            {
                return at;
            }
            at += token.m_text.size();
        }
        return std::string::npos;
    }

    std::size_t FindParameterMarker(const std::string& in_sql)
    {
        return FindParameterMarker(SparkStatement(in_sql).Tokens());
    }

    void RefuseUnboundMarkers(const SparkStatement& in_statement, const std::string& in_version)
    {
        const std::size_t at = FindParameterMarker(in_statement.Tokens());
        // No marker is the normal case and ends here, before any position is worked out.
        if (std::string::npos == at)
        {
            return;
        }
        // The line and the position of the marker, from the tokens before it.
        std::size_t line = 1;
        std::size_t lineStart = 0;
        std::size_t offset = 0;
        for (const SparkTokens::Token& token : in_statement.Tokens())
        {
            if (offset >= at)
            {
                break;
            }
            // Looks at each character of the token, since one token can hold several line breaks,
            // as a string literal over several lines does.
            for (std::size_t i = 0; i < token.m_text.size(); ++i)
            {
                if ('\n' == token.m_text[i])
                {
                    ++line;
                    lineStart = offset + i + 1;
                }
            }
            offset += token.m_text.size();
        }
        const std::string pos = std::to_string(at - lineStart);
        // Below 305 the marker is reported as a syntax error under 42601. From 305 on the error is
        // 42P02 and names the marker by its offset in the whole statement, "_11" in the example
        // above, next to line and position.
        if (VersionNumber(in_version) < 305)
        {
            throw SqlError("42601", 0,
                           "[PARSE_SYNTAX_ERROR] Syntax error at or near '?'.(line " + std::to_string(line) + ", pos " +
                               pos + ")");
        }
        throw SqlError("42P02", 0,
                       "[UNBOUND_SQL_PARAMETER] Found the unbound parameter: _" + std::to_string(at) +
                           ". Please, fix `args` and provide a mapping of the parameter to a SQL literal.; line " +
                           std::to_string(line) + " pos " + pos);
    }

    void RefuseUnboundMarkers(const std::string& in_sql, const std::string& in_version)
    {
        RefuseUnboundMarkers(SparkStatement(in_sql), in_version);
    }

    void SparkFormsToSqlite(SparkStatement& io_statement, const SchemaResolver& in_resolver)
    {
        // A copy, so the statement keeps its old tokens until the end. They are compared with the
        // result there, and an exception on the way, such as the one for typeof, leaves the
        // statement as it was.
        std::vector<SparkTokens::Token> tokens = io_statement.Tokens();
        // Comes before all other steps, because Render below calls itself for nested calls and its
        // depth grows with theirs.
        SparkTokens::RefuseDeepNesting(tokens);
        // current_date(), current_timestamp() and now(): SQLite knows the first two without
        // brackets only.
        for (std::size_t i = 0; i < tokens.size(); ++i)
        {
            const std::size_t open = SparkTokens::NextSolid(tokens, i + 1, tokens.size());
            const std::size_t close = SparkTokens::NextSolid(tokens, open + 1, tokens.size());
            const bool isNow = SparkTokens::IsWord(tokens[i], "now");
            // Only an empty pair of brackets matches, so a column that happens to be called now is
            // not renamed.
            if ((isNow || SparkTokens::IsWord(tokens[i], "current_date") || SparkTokens::IsWord(tokens[i], "current_timestamp")) &&
                SparkTokens::IsPunct(tokens, open, '(') && SparkTokens::IsPunct(tokens, close, ')'))
            {
                tokens[i].m_text = isNow ? "current_timestamp" : tokens[i].m_text;
                // Removes everything behind the name up to the closing bracket, including spaces
                // between the brackets.
                tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1),
                             tokens.begin() + static_cast<std::ptrdiff_t>(close + 1));
            }
        }
        // Spark's if(c, a, b) and nvl(a, b) are SQLite's iif and ifnull, which also leave the
        // branch not taken unread.
        for (std::size_t i = 0; i < tokens.size(); ++i)
        {
            // The bracket behind the word is required, so the IF of "DROP TABLE IF EXISTS t" stays
            // as it is.
            const bool isIf = SparkTokens::IsWord(tokens[i], "if");
            if ((isIf || SparkTokens::IsWord(tokens[i], "nvl")) &&
                SparkTokens::IsPunct(tokens, SparkTokens::NextSolid(tokens, i + 1, tokens.size()), '('))
            {
                tokens[i].m_text = isIf ? "iif" : "ifnull";
            }
        }
        // Spark's coalesce(x) of one argument is x; SQLite's wants two.
        for (std::size_t i = 0; i < tokens.size(); ++i)
        {
            const std::size_t open = SparkTokens::NextSolid(tokens, i + 1, tokens.size());
            if (!SparkTokens::IsWord(tokens[i], "coalesce") || !SparkTokens::IsPunct(tokens, open, '('))
            {
                continue;
            }
            const std::size_t close = SparkTokens::MatchingClose(tokens, open, tokens.size());
            // An empty coalesce() does not count as a call of one argument and gets no NULL added.
            bool isSingle = (std::string::npos != close) && (SparkTokens::NextSolid(tokens, open + 1, close) < close);
            // A comma outside inner brackets shows a second argument and ends the loop. In
            // coalesce(f(a, b)) the comma is at depth 1, so the call still counts as one of a
            // single argument.
            for (std::size_t k = open + 1, depth = 0; isSingle && (k < close); ++k)
            {
                depth += SparkTokens::IsPunct(tokens, k, '(') ? 1 : 0;
                depth -= SparkTokens::IsPunct(tokens, k, ')') ? 1 : 0;
                isSingle = !((0 == depth) && SparkTokens::IsPunct(tokens, k, ','));
            }
            if (isSingle)
            {
                const SparkTokens::Token added[] = {{SparkTokens::Kind::OTHER, ","},
                                                    {SparkTokens::Kind::SPACE, " "},
                                                    {SparkTokens::Kind::WORD, "NULL"}};
                // Inserted before the closing bracket: coalesce(x) becomes coalesce(x, NULL),
                // which has the value of x in either case, NULL included.
                tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(close), std::begin(added), std::end(added));
            }
        }
        // first_value(x) and last_value(x) without OVER are Spark's aggregates first and last;
        // SQLite has them as window functions only.
        for (std::size_t i = 0; i < tokens.size(); ++i)
        {
            const bool isFirst = SparkTokens::IsWord(tokens[i], "first_value");
            const std::size_t open = SparkTokens::NextSolid(tokens, i + 1, tokens.size());
            if ((!isFirst && !SparkTokens::IsWord(tokens[i], "last_value")) || !SparkTokens::IsPunct(tokens, open, '('))
            {
                continue;
            }
            const std::size_t close = SparkTokens::MatchingClose(tokens, open, tokens.size());
            std::size_t after = (std::string::npos == close) ? tokens.size() : SparkTokens::NextSolid(tokens, close + 1, tokens.size());
            // IGNORE NULLS or RESPECT NULLS may come before OVER.
            if ((after < tokens.size()) && (SparkTokens::IsWord(tokens[after], "ignore") || SparkTokens::IsWord(tokens[after], "respect")))
            {
                // Steps over two words, IGNORE or RESPECT and then NULLS, to the token where OVER
                // would stand.
                after = SparkTokens::NextSolid(tokens, SparkTokens::NextSolid(tokens, after + 1, tokens.size()) + 1, tokens.size());
            }
            // A call followed by OVER keeps its name, as SQLite has it as a window function. At
            // the end of the statement there can be no OVER, so the call counts as the aggregate.
            if ((std::string::npos != close) && ((after >= tokens.size()) || !SparkTokens::IsWord(tokens[after], "over")))
            {
                tokens[i].m_text = isFirst ? "first" : "last";
            }
        }
        // "a <=> b", the equality that holds for two NULLs, is SQLite's "a IS b" (of the same precedence).
        for (std::size_t i = 0; i + 2 < tokens.size(); ++i)
        {
            if (SparkTokens::IsPunct(tokens, i, '<') && SparkTokens::IsPunct(tokens, i + 1, '=') &&
                SparkTokens::IsPunct(tokens, i + 2, '>'))
            {
                // A word needs spaces where a sign does not: "a<=>b" must become "a IS b", not
                // "aISb". With a space on both sides already, none is added; otherwise the word
                // brings its own.
                const bool isSpaced = (0 < i) && (SparkTokens::Kind::SPACE == tokens[i - 1].m_kind) && (i + 3 < tokens.size()) &&
                                      (SparkTokens::Kind::SPACE == tokens[i + 3].m_kind);
                tokens[i] = SparkTokens::Token{SparkTokens::Kind::WORD, isSpaced ? "IS" : " IS "};
                // The first of the three tokens has become the word, and this removes the other
                // two.
                tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1),
                             tokens.begin() + static_cast<std::ptrdiff_t>(i + 3));
            }
        }
        // These steps change the list in place and must precede Render, which reads it to write
        // the final one. A cast within a quotient, as in CAST(a AS INT) / 2, is first moved into
        // the call of hs2_divide as Spark wrote it, and Render then rewrites it there.
        RewriteValueForms(tokens);
        FormsText::RewriteProducts(tokens);
        FormsText::RewriteParenthesizedSetOperands(tokens);
        TokenWriter out;
        FormsText::Render(tokens, 0, tokens.size(), in_resolver, out);
        std::vector<SparkTokens::Token> rendered = out.Take();
        const auto isSameToken = [](const SparkTokens::Token& in_a, const SparkTokens::Token& in_b) {
            return (in_a.m_kind == in_b.m_kind) && (in_a.m_text == in_b.m_text);
        };
        // Compares kind and text of each token, and with both ends given also the number of
        // tokens, so a result that is merely longer or shorter counts as changed.
        const bool isSame = std::equal(rendered.begin(), rendered.end(), io_statement.Tokens().begin(),
                                       io_statement.Tokens().end(), isSameToken);
        // A statement with nothing to rewrite is not assigned to and keeps the tokens it has.
        if (!isSame)
        {
            io_statement.Assign(std::move(rendered));
        }
    }

    // The same rewriting for plain text: it builds a statement, has it rewritten in place and
    // returns its text, so whatever the other form throws comes through here too.
    std::string SparkFormsToSqlite(const std::string& in_sql, const SchemaResolver& in_resolver)
    {
        SparkStatement statement(in_sql);
        SparkFormsToSqlite(statement, in_resolver);
        return statement.Text();
    }
}
}
