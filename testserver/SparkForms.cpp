/*
 * Turns Spark SQL into text SQLite can run, by editing a token list and not by parsing a full
 * grammar. SparkFormsToSqlite lexes the text once, lets the Rewrite passes change the shared token
 * vector in a fixed order, and then has Render write it out, replacing literals, casts and
 * qualified names on the way. Most passes find the reach of an operator with OperandStart and
 * OperandEnd, which answer npos where no operand can be read; that place then stays as written.
 * Separately, the marker functions locate a "?" and refuse it with an error chosen by version.
 */
#include "testserver/SparkForms.h"

#include "testserver/SparkTokens.h"
#include "testserver/SqlError.h"
#include "testserver/VersionFunction.h"

#include <algorithm>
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
    using SparkTokens::BackQuoted;
    using SparkTokens::IsClauseWord;
    using SparkTokens::IsPunct;
    using SparkTokens::IsWord;
    using SparkTokens::Kind;
    using SparkTokens::Lex;
    using SparkTokens::MatchingClose;
    using SparkTokens::MatchingOpen;
    using SparkTokens::NameText;
    using SparkTokens::NextSolid;
    using SparkTokens::PreviousSolid;
    using SparkTokens::Token;

    // Tests the character alone; whether it is a sign or a binary operator depends on the token
    // before it, which callers check with EndsOperand. In "a - b" the token before ends an
    // operand, so the minus subtracts; in "(-b" it does not.
    bool IsUnarySign(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        return IsPunct(in_tokens, in_index, '-') || IsPunct(in_tokens, in_index, '+') || IsPunct(in_tokens, in_index, '~');
    }

    // True when the token can end an operand: a value, a name, or a closing bracket.
    bool EndsOperand(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        if (in_index >= in_tokens.size())
        {
            return false;
        }
        const Token& token = in_tokens[in_index];
        // END is accepted by name because it closes a CASE value, ahead of the test that turns
        // clause words away. Numbers have no kind of their own: they come as OTHER tokens, told
        // from punctuation by their first character.
        return (Kind::STRING == token.m_kind) || (Kind::NAME == token.m_kind) || IsWord(token, "end") ||
               ((Kind::WORD == token.m_kind) && !IsClauseWord(token)) || IsPunct(in_tokens, in_index, ')') ||
               IsPunct(in_tokens, in_index, ']') ||
               ((Kind::OTHER == token.m_kind) && std::isalnum(static_cast<unsigned char>(token.m_text[0])));
    }

    // The first token of the operand that ends at in_last: a literal (with its type word), a
    // name with its qualifiers, a call, a bracketed group, CASE ... END, with a sign before it
    // where the sign cannot be a subtraction.
    std::size_t OperandStart(const std::vector<Token>& in_tokens, std::size_t in_last)
    {
        std::size_t start = in_last;
        if (IsPunct(in_tokens, in_last, ')') || IsPunct(in_tokens, in_last, ']'))
        {
            start = MatchingOpen(in_tokens, in_last);
            if (std::string::npos == start)
            {
                return std::string::npos;
            }
            // The index is held at 0 instead of wrapping below it. The result means nothing in
            // that case, which is why "0 < start" is tested again before it is used. The same
            // pattern recurs wherever this function and the product pass step back.
            const std::size_t before = PreviousSolid(in_tokens, start - (0 < start ? 1 : 0));
            // A "[" subscripts whatever operand ends before it, as in "f(x)[1]". A "(" belongs to
            // the token before it only when that can name a function, so "f(x)" starts at f while
            // a group after a clause word stands alone. The recursion then takes in qualifiers and
            // further brackets: "a.f(x)[1]" starts at a.
            if ((0 < start) && (std::string::npos != before) &&
                (IsPunct(in_tokens, start, '[') ? EndsOperand(in_tokens, before)
                                                : ((Kind::WORD == in_tokens[before].m_kind) || (Kind::NAME == in_tokens[before].m_kind)) &&
                                                      !IsClauseWord(in_tokens[before])))
            {
                start = OperandStart(in_tokens, before);
            }
        }
        else if (IsWord(in_tokens[in_last], "end"))
        {
            // Counts END up and CASE down while walking back, so nested cases pair up. For "CASE
            // WHEN a THEN CASE b WHEN 1 THEN 2 END END" the depth goes 1, 2, then 1 at the inner
            // CASE and 0 at the outer one, where the operand starts. The loop index stays one
            // above the token looked at, so the unsigned count can end at 0.
            std::size_t depth = 0;
            for (std::size_t i = in_last + 1; i > 0; --i)
            {
                depth += IsWord(in_tokens[i - 1], "end") ? 1 : 0;
                if (IsWord(in_tokens[i - 1], "case") && (0 == --depth))
                {
                    start = i - 1;
                    break;
                }
            }
            if (0 != depth)
            {
                return std::string::npos;
            }
        }
        else if (Kind::STRING == in_tokens[in_last].m_kind)
        {
            // "DATE '...'" is two tokens but one operand, so the type word is taken in; a rewrite
            // that wrapped the string alone would tear the literal apart.
            const std::size_t before = PreviousSolid(in_tokens, in_last - (0 < in_last ? 1 : 0));
            if ((0 < in_last) && (std::string::npos != before) &&
                (IsWord(in_tokens[before], "date") || IsWord(in_tokens[before], "timestamp") || IsWord(in_tokens[before], "x")))
            {
                start = before;
            }
        }
        else if (std::isdigit(static_cast<unsigned char>(in_tokens[in_last].m_text[0])) && (0 < in_last) &&
                 IsPunct(in_tokens, in_last - 1, '.'))
        {
            start = in_last - 1; // ".5"
        }
        else
        {
            // a.b.c: each part reached through its dot.
            while ((1 < start) && IsPunct(in_tokens, start - 1, '.') &&
                   ((Kind::WORD == in_tokens[start - 2].m_kind) || (Kind::NAME == in_tokens[start - 2].m_kind)))
            {
                // Two tokens back, over the dot and the part before it; the dot must touch both
                // parts, since spaces are tokens too. For a.b.c at tokens 0 to 4, start goes 4, 2,
                // 0.
                start -= 2;
            }
        }
        // A sign is taken into the operand when nothing before it can be the left side of a
        // subtraction: in "2 * -b" the "*" ends no operand, so the minus is included; in "a - b"
        // the operand stays b.
        const std::size_t sign = PreviousSolid(in_tokens, start - (0 < start ? 1 : 0));
        if ((0 < start) && (std::string::npos != sign) && IsUnarySign(in_tokens, sign))
        {
            const std::size_t before = PreviousSolid(in_tokens, sign - (0 < sign ? 1 : 0));
            if ((0 == sign) || (std::string::npos == before) || !EndsOperand(in_tokens, before))
            {
                return sign;
            }
        }
        return start;
    }

    // The last token of the operand that starts at in_first, or npos.
    std::size_t OperandEnd(const std::vector<Token>& in_tokens, std::size_t in_first)
    {
        const std::size_t size = in_tokens.size();
        // npos is the largest index, so a caller can pass on a failed search and get npos back.
        if (in_first >= size)
        {
            return std::string::npos;
        }
        if (IsUnarySign(in_tokens, in_first))
        {
            // A run of signs is passed by recursion, so "- -5" ends at the 5; a sign with nothing
            // after it gives npos.
            return OperandEnd(in_tokens, NextSolid(in_tokens, in_first + 1, size));
        }
        std::size_t last = in_first;
        const Token& token = in_tokens[in_first];
        const std::size_t next = NextSolid(in_tokens, in_first + 1, size);
        if (IsPunct(in_tokens, in_first, '('))
        {
            last = MatchingClose(in_tokens, in_first, size);
        }
        else if (IsPunct(in_tokens, in_first, '.') && (in_first + 1 < size) &&
                 std::isdigit(static_cast<unsigned char>(in_tokens[in_first + 1].m_text[0])))
        {
            last = in_first + 1; // ".5"
        }
        else if (IsWord(token, "case"))
        {
            // last doubles as the stop condition: it stays npos until the END that brings the
            // depth back to 0. In a CASE holding another CASE, the inner END lowers the depth from
            // 2 to 1 and the walk goes on; without a matching END the result is npos.
            std::size_t depth = 0;
            last = std::string::npos;
            for (std::size_t i = in_first; (i < size) && (std::string::npos == last); ++i)
            {
                depth += IsWord(in_tokens[i], "case") ? 1 : 0;
                last = (IsWord(in_tokens[i], "end") && (0 == --depth)) ? i : std::string::npos;
            }
        }
        else if ((IsWord(token, "date") || IsWord(token, "timestamp") || IsWord(token, "x")) && (next < size) &&
                 (Kind::STRING == in_tokens[next].m_kind))
        {
            // Only with a string after it is the word a literal's type; a column called date falls
            // through to the name branches below.
            last = next;
        }
        else if (((Kind::WORD == token.m_kind) || (Kind::NAME == token.m_kind)) && IsPunct(in_tokens, next, '('))
        {
            last = MatchingClose(in_tokens, next, size);
        }
        else if ((Kind::WORD == token.m_kind) || (Kind::NAME == token.m_kind))
        {
            // For a qualified name the bracket is looked for again after its last part, so
            // "s.f(x)" ends at its closing bracket and "s.t" at t.
            while ((last + 2 < size) && IsPunct(in_tokens, last + 1, '.') &&
                   ((Kind::WORD == in_tokens[last + 2].m_kind) || (Kind::NAME == in_tokens[last + 2].m_kind)))
            {
                last += 2;
            }
            if (IsPunct(in_tokens, last + 1, '('))
            {
                last = MatchingClose(in_tokens, last + 1, size);
            }
        }
        else if (!EndsOperand(in_tokens, in_first))
        {
            return std::string::npos;
        }
        // Subscripts directly behind the operand belong to it, one after another, so "m[1][2]"
        // ends at the second "]". An unclosed bracket turns the result into npos and ends the
        // loop.
        while ((std::string::npos != last) && IsPunct(in_tokens, last + 1, '['))
        {
            last = MatchingClose(in_tokens, last + 1, size);
        }
        return last;
    }

    // a / b, a div b and a % b as calls of functions with Spark's meaning (SQLite's / and % keep
    // integers whole and cut floating operands; it has no div). The left operand runs back over
    // the products before it, as the operators group to the left; the right one is one operand.
    void RewriteProducts(std::vector<Token>& io_tokens)
    {
        // "a / b / c" first becomes "hs2_divide(a, b) / c"; the scan resumes at the new call,
        // meets the second "/", finds the whole call as its left operand and gives
        // "hs2_divide(hs2_divide(a, b), c)". Going from left to right thus keeps the grouping of
        // the operators.
        for (std::size_t k = 0; k < io_tokens.size(); ++k)
        {
            const char* function = IsPunct(io_tokens, k, '/') ? "hs2_divide"
                                   : IsPunct(io_tokens, k, '%') ? "hs2_mod"
                                   : IsWord(io_tokens[k], "div") ? "hs2_div" : nullptr;
            const std::size_t left = (0 == k) ? std::string::npos : PreviousSolid(io_tokens, k - 1);
            if ((nullptr == function) || (std::string::npos == left) || !EndsOperand(io_tokens, left))
            {
                continue;
            }
            std::size_t begin = OperandStart(io_tokens, left);
            // "x + a * b / c" divides the whole product: begin moves from b over "*" to a and
            // stops at "+", giving "x + hs2_divide(a * b, c)". Only "*" is looked for, because a
            // "/", "%" or div further left in the same product has normally become a call by now.
            while (std::string::npos != begin)
            {
                const std::size_t product = PreviousSolid(io_tokens, begin - (0 < begin ? 1 : 0));
                if ((0 == begin) || (std::string::npos == product) || !IsPunct(io_tokens, product, '*'))
                {
                    break;
                }
                const std::size_t before = PreviousSolid(io_tokens, product - (0 < product ? 1 : 0));
                if ((0 == product) || (std::string::npos == before) || !EndsOperand(io_tokens, before))
                {
                    break;
                }
                begin = OperandStart(io_tokens, before);
            }
            const std::size_t right = NextSolid(io_tokens, k + 1, io_tokens.size());
            const std::size_t end = OperandEnd(io_tokens, right);
            if ((std::string::npos == begin) || (std::string::npos == end))
            {
                continue;
            }
            // The operands are copied before the original range is erased. The call takes begin to
            // left and right to end, so the spaces around the operator are dropped with it.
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
            // Back to the start of the call, so that products inside the copied operands, as in "a
            // / (b / c)", are rewritten too. The scan still ends, since each replacement removes
            // one operator.
            k = begin;
        }
    }

    bool IsBinaryOperatorAt(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        // The token before decides: the "*" in "count(*)" follows "(", which ends no operand, so
        // it is no multiplication, and the minus in "= -1" is a sign. An operator at index 0 has
        // nothing before it and is refused likewise.
        const bool isOperator = IsPunct(in_tokens, in_index, '+') || IsPunct(in_tokens, in_index, '-') ||
                                IsPunct(in_tokens, in_index, '*') || IsPunct(in_tokens, in_index, '/') ||
                                IsPunct(in_tokens, in_index, '%') || IsPunct(in_tokens, in_index, '|') ||
                                ((in_index < in_tokens.size()) && IsWord(in_tokens[in_index], "div"));
        const std::size_t before = (0 == in_index) ? std::string::npos : PreviousSolid(in_tokens, in_index - 1);
        return isOperator && (std::string::npos != before) && EndsOperand(in_tokens, before);
    }

    bool IsCallOf(const std::vector<Token>& in_tokens, std::size_t in_index, const char* in_lowerName)
    {
        return (in_index < in_tokens.size()) && IsWord(in_tokens[in_index], in_lowerName) &&
               IsPunct(in_tokens, NextSolid(in_tokens, in_index + 1, in_tokens.size()), '(');
    }

    // The arguments of the call whose "(" is at in_open, as token ranges [first, last).
    std::vector<std::pair<std::size_t, std::size_t>> Arguments(const std::vector<Token>& in_tokens, std::size_t in_open,
                                                                std::size_t in_close)
    {
        std::vector<std::pair<std::size_t, std::size_t>> arguments;
        std::size_t first = in_open + 1;
        for (std::size_t i = in_open + 1; i <= in_close; ++i)
        {
            // Brackets are jumped over whole, so in "f(a, b), c" the comma inside f does not split
            // and the result has two ranges. The final range is closed by in_close itself. An
            // unpaired bracket gives an empty list, which the caller takes as a reason to leave
            // the text alone.
            if (IsPunct(in_tokens, i, '(') || IsPunct(in_tokens, i, '['))
            {
                i = MatchingClose(in_tokens, i, in_close);
                if (std::string::npos == i)
                {
                    return {};
                }
            }
            else if ((i == in_close) || IsPunct(in_tokens, i, ','))
            {
                arguments.emplace_back(first, i);
                first = i + 1;
            }
        }
        return arguments;
    }

    // "x + make_interval(...)", "x - make_interval(...)" and "make_interval(...) + x" as
    // hs2_add_interval(x, sign, the seven fields): SQLite has no intervals. The left operand runs
    // back over the operators that group before the addition; make_interval anywhere else stays
    // as written and is refused.
    void RewriteIntervalArithmetic(std::vector<Token>& io_tokens)
    {
        for (std::size_t k = 0; k < io_tokens.size(); ++k)
        {
            if (!IsCallOf(io_tokens, k, "make_interval"))
            {
                continue;
            }
            const std::size_t open = NextSolid(io_tokens, k + 1, io_tokens.size());
            const std::size_t close = MatchingClose(io_tokens, open, io_tokens.size());
            if (std::string::npos == close)
            {
                continue;
            }
            const auto fields = Arguments(io_tokens, open, close);
            // More than seven fields fit no make_interval, and an empty list means brackets that
            // do not pair; both are left as written.
            if (fields.empty() || (7 < fields.size()))
            {
                continue;
            }
            std::size_t begin = std::string::npos;
            std::size_t end = std::string::npos;
            std::size_t valueBegin = std::string::npos;
            std::size_t valueEnd = std::string::npos;
            std::string sign = "1";
            const std::size_t op = (0 == k) ? std::string::npos : PreviousSolid(io_tokens, k - 1);
            const std::size_t after = NextSolid(io_tokens, close + 1, io_tokens.size());
            if ((std::string::npos != op) && (IsPunct(io_tokens, op, '+') || IsPunct(io_tokens, op, '-')) &&
                IsBinaryOperatorAt(io_tokens, op))
            {
                sign = IsPunct(io_tokens, op, '-') ? "-1" : "1";
                begin = OperandStart(io_tokens, PreviousSolid(io_tokens, op - 1));
                // Takes in what is grouped before the interval is added: in "d + 1 -
                // make_interval(0, 2)" begin moves from 1 to d, so the value is "d + 1" and the
                // call reads "hs2_add_interval(d + 1,-1,0, 2,0,0,0,0,0)". Stopping at 1 would
                // subtract the interval from a number.
                while ((std::string::npos != begin) && (0 < begin))
                {
                    const std::size_t before = PreviousSolid(io_tokens, begin - 1);
                    if ((std::string::npos == before) || !IsBinaryOperatorAt(io_tokens, before) ||
                        IsPunct(io_tokens, before, '|'))
                    {
                        break;
                    }
                    begin = OperandStart(io_tokens, PreviousSolid(io_tokens, before - 1));
                }
                valueBegin = begin;
                // The two ends differ in form: valueEnd is one past the value's last token, while
                // end is the last token to erase.
                valueEnd = (std::string::npos == begin) ? begin : PreviousSolid(io_tokens, op - 1) + 1;
                end = close;
            }
            else if (IsPunct(io_tokens, after, '+') && ((std::string::npos == op) || !IsBinaryOperatorAt(io_tokens, op)))
            {
                // With the interval first, only "+" is taken, as a value cannot be subtracted from
                // an interval, and no binary operator may stand before it, or it would be part of
                // a larger expression. The value is a single operand here, unlike on the other
                // side.
                begin = k;
                valueBegin = NextSolid(io_tokens, after + 1, io_tokens.size());
                end = OperandEnd(io_tokens, valueBegin);
                valueEnd = (std::string::npos == end) ? end : end + 1;
            }
            if ((std::string::npos == begin) || (std::string::npos == end) || (std::string::npos == valueBegin))
            {
                continue;
            }
            std::vector<Token> call = {Token{Kind::WORD, "hs2_add_interval"}, Token{Kind::OTHER, "("}};
            call.insert(call.end(), io_tokens.begin() + static_cast<std::ptrdiff_t>(valueBegin),
                        io_tokens.begin() + static_cast<std::ptrdiff_t>(valueEnd));
            call.push_back(Token{Kind::OTHER, ","});
            call.push_back(Token{Kind::OTHER, sign});
            // Fields not given count as 0, so the function gets nine arguments however few the
            // query wrote: value, sign and seven fields.
            for (std::size_t field = 0; field < 7; ++field)
            {
                call.push_back(Token{Kind::OTHER, ","});
                if (field < fields.size())
                {
                    call.insert(call.end(), io_tokens.begin() + static_cast<std::ptrdiff_t>(fields[field].first),
                                io_tokens.begin() + static_cast<std::ptrdiff_t>(fields[field].second));
                }
                else
                {
                    call.push_back(Token{Kind::OTHER, "0"});
                }
            }
            call.push_back(Token{Kind::OTHER, ")"});
            io_tokens.erase(io_tokens.begin() + static_cast<std::ptrdiff_t>(begin),
                            io_tokens.begin() + static_cast<std::ptrdiff_t>(end + 1));
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(begin), call.begin(), call.end());
            // The scan goes on from the new call, so in "d + make_interval(1) + make_interval(2)"
            // the second interval finds the first call as its left operand and wraps it.
            k = begin;
        }
    }

    // "NULL [NOT] IN (SELECT ...)" (the NULL a literal, bare or cast) as
    // hs2_null_in_subquery(...), which answers as the release does when the subquery has no rows.
    void RewriteNullInSubquery(std::vector<Token>& io_tokens)
    {
        for (std::size_t k = 0; k < io_tokens.size(); ++k)
        {
            std::size_t last = std::string::npos;
            if (IsWord(io_tokens[k], "null"))
            {
                last = k;
            }
            else if (IsCallOf(io_tokens, k, "cast"))
            {
                const std::size_t open = NextSolid(io_tokens, k + 1, io_tokens.size());
                const std::size_t inner = NextSolid(io_tokens, open + 1, io_tokens.size());
                const std::size_t as = NextSolid(io_tokens, inner + 1, io_tokens.size());
                // as is the last of the three positions, so its bound covers inner as well. For
                // CAST(NULL AS INT) the operand then ends at the cast's closing bracket.
                if ((as < io_tokens.size()) && IsWord(io_tokens[inner], "null") && IsWord(io_tokens[as], "as"))
                {
                    last = MatchingClose(io_tokens, open, io_tokens.size());
                }
            }
            // The token before must leave the NULL on its own: in "x IS NULL IN (...)" it belongs
            // to IS, so IS is excluded although clause words are otherwise accepted. A NULL at the
            // very start of the text has no token before it and passes.
            const std::size_t before = (0 == k) ? std::string::npos : PreviousSolid(io_tokens, k - 1);
            // Only where the NULL starts the comparison: after a clause word, "(" or ",".
            if ((std::string::npos == last) ||
                ((std::string::npos != before) && !IsPunct(io_tokens, before, '(') && !IsPunct(io_tokens, before, ',') &&
                 !(IsClauseWord(io_tokens[before]) && !IsWord(io_tokens[before], "is") && !IsWord(io_tokens[before], "end"))))
            {
                continue;
            }
            // NOT is stepped over yet stays inside the wrapped text, so the argument of the call
            // is "NULL NOT IN (SELECT ...)" as written.
            std::size_t in = NextSolid(io_tokens, last + 1, io_tokens.size());
            in = ((in < io_tokens.size()) && IsWord(io_tokens[in], "not")) ? NextSolid(io_tokens, in + 1, io_tokens.size()) : in;
            const std::size_t open = NextSolid(io_tokens, in + 1, io_tokens.size());
            const std::size_t select = NextSolid(io_tokens, open + 1, io_tokens.size());
            // select is the furthest of the three positions, so checking it first covers in and
            // open before they are read.
            if ((select >= io_tokens.size()) || !IsWord(io_tokens[in], "in") || !IsPunct(io_tokens, open, '(') ||
                !(IsWord(io_tokens[select], "select") || IsWord(io_tokens[select], "with")))
            {
                continue;
            }
            const std::size_t close = MatchingClose(io_tokens, open, io_tokens.size());
            if (std::string::npos == close)
            {
                continue;
            }
            // The closing bracket goes in first: inserting at k would shift close by the two
            // tokens of the head.
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(close + 1), Token{Kind::OTHER, ")"});
            const std::vector<Token> head = {Token{Kind::WORD, "hs2_null_in_subquery"}, Token{Kind::OTHER, "("}};
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(k), head.begin(), head.end());
            k = close + head.size();
        }
    }

    // DATE '...', TIMESTAMP '...' or X'...' from in_first to in_last.
    bool IsTypedLiteral(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_last)
    {
        // The search ends just past in_last, so the string has to be the last token of the range;
        // a column named date, standing alone, fails.
        const Token& token = in_tokens[in_first];
        const std::size_t next = NextSolid(in_tokens, in_first + 1, in_last + 1);
        return (IsWord(token, "date") || IsWord(token, "timestamp") || IsWord(token, "x")) && (next == in_last) &&
               (Kind::STRING == in_tokens[next].m_kind);
    }

    // True for an operand that is a number already or that another rewrite reads: a number
    // literal (signed or not), NULL, TRUE, FALSE, a typed or INTERVAL literal, a bracketed group
    // (its own operators are rewritten) and the server's own calls.
    bool KeepsOperand(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_last)
    {
        // Signs and spaces in front are skipped, though never the last token, so "-5" is judged as
        // 5 and "-price" as price.
        std::size_t first = in_first;
        while ((first < in_last) && ((Kind::SPACE == in_tokens[first].m_kind) || IsUnarySign(in_tokens, first)))
        {
            ++first;
        }
        const Token& token = in_tokens[first];
        bool isNumber = true;
        for (std::size_t i = first; i <= in_last; ++i)
        {
            isNumber = isNumber && ((Kind::OTHER == in_tokens[i].m_kind) || (Kind::SPACE == in_tokens[i].m_kind)) &&
                       (std::isdigit(static_cast<unsigned char>(in_tokens[i].m_text[0])) || ("." == in_tokens[i].m_text) ||
                        (Kind::SPACE == in_tokens[i].m_kind));
        }
        // Names starting with "hs2_" are kept so that the calls put in by earlier passes are not
        // wrapped: hs2_add_interval works on moments, which must not be cast to numbers.
        return isNumber || IsPunct(in_tokens, first, '(') || IsWord(token, "null") || IsWord(token, "true") ||
               IsWord(token, "false") || IsTypedLiteral(in_tokens, first, in_last) || IsWord(token, "interval") ||
               IsCallOf(in_tokens, first, "make_interval") ||
               ((Kind::WORD == token.m_kind) && (0 == SparkTokens::LowerCase(token.m_text).rfind("hs2_", 0)));
    }

    // A typed date or timestamp literal, an INTERVAL or make_interval(...): their arithmetic is
    // read elsewhere or refused.
    bool IsMomentOrInterval(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_last)
    {
        // X'...' is a typed literal as well, but it holds bytes and not a moment, hence the extra
        // test.
        const Token& token = in_tokens[in_first];
        return IsWord(token, "interval") || IsCallOf(in_tokens, in_first, "make_interval") ||
               (!IsWord(token, "x") && IsTypedLiteral(in_tokens, in_first, in_last));
    }

    // True for a number literal with a point or an exponent: beside it Spark's ANSI mode reads a
    // text as a DOUBLE, beside other numbers as a BIGINT.
    bool IsFractionalLiteral(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_last)
    {
        // True for "-1.5", ".5" and "1e3"; false for "15" and for a range that holds a name, a
        // string or an operator other than a sign. The exponent is looked for inside the token's
        // text, the point either there or as a token of its own.
        bool hasDigits = false;
        bool isFractional = false;
        for (std::size_t i = in_first; i <= in_last; ++i)
        {
            const std::string& text = in_tokens[i].m_text;
            if ((Kind::SPACE == in_tokens[i].m_kind) || IsUnarySign(in_tokens, i))
            {
                continue;
            }
            if ((Kind::OTHER != in_tokens[i].m_kind) || !(std::isdigit(static_cast<unsigned char>(text[0])) || ("." == text)))
            {
                return false;
            }
            hasDigits = true;
            isFractional = isFractional || ("." == text) || (std::string::npos != text.find_first_of(".eE"));
        }
        return hasDigits && isFractional;
    }

    // The operands of + - * and of a sign as hs2_number(operand, 'BIGINT' | 'DOUBLE'): Spark casts
    // a text there to a number (NULL, or in ANSI mode an error, when it is none), where SQLite
    // reads the number its text starts with and a sign keeps the text.
    void RewriteTextOperands(std::vector<Token>& io_tokens)
    {
        struct Operand
        {
            std::size_t m_first;
            std::size_t m_last;
            const char* m_target;
        };
        // Ranges are collected first and the tokens changed afterwards in one pass, so the indexes
        // found here stay valid throughout the scan.
        std::vector<Operand> operands;
        const auto add = [&](std::size_t in_first, std::size_t in_last, const char* in_target) {
            if ((std::string::npos == in_first) || (std::string::npos == in_last) || (in_last < in_first) ||
                KeepsOperand(io_tokens, in_first, in_last))
            {
                return;
            }
            // In "a + b + 1.5" the name b is the right operand of the first plus and the left one
            // of the second. It is wrapped once, with the target noted first, BIGINT, since a and
            // b are added before the 1.5.
            for (const Operand& operand : operands)
            {
                if ((operand.m_first == in_first) && (operand.m_last == in_last))
                {
                    return;
                }
            }
            operands.push_back(Operand{in_first, in_last, in_target});
        };
        for (std::size_t k = 0; k < io_tokens.size(); ++k)
        {
            if (!IsPunct(io_tokens, k, '+') && !IsPunct(io_tokens, k, '-') && !IsPunct(io_tokens, k, '*'))
            {
                continue;
            }
            const std::size_t right = NextSolid(io_tokens, k + 1, io_tokens.size());
            const std::size_t rightLast = OperandEnd(io_tokens, right);
            if (!IsBinaryOperatorAt(io_tokens, k))
            {
                // A sign has one operand and no other side to choose a type from, so DOUBLE is
                // used. The "*" of "SELECT *" or "count(*)" multiplies nothing and is passed by.
                if (!IsPunct(io_tokens, k, '*'))
                {
                    add(right, rightLast, "DOUBLE");
                }
                continue;
            }
            const std::size_t leftLast = PreviousSolid(io_tokens, k - 1);
            std::size_t leftFirst = OperandStart(io_tokens, leftLast);
            // A sign before the left operand belongs to it only at the start of an expression.
            while ((std::string::npos != leftFirst) && (leftFirst < leftLast) && IsUnarySign(io_tokens, leftFirst))
            {
                // In "-a + b" the sign's own step has already recorded a. Moving past the minus
                // gives that same range, so a is wrapped once: "-hs2_number(a,'DOUBLE') +
                // hs2_number(b,'BIGINT')".
                leftFirst = NextSolid(io_tokens, leftFirst + 1, leftLast + 1);
            }
            if ((std::string::npos == leftFirst) || (std::string::npos == rightLast) ||
                IsMomentOrInterval(io_tokens, leftFirst, leftLast) || IsMomentOrInterval(io_tokens, right, rightLast))
            {
                continue; // date and interval arithmetic is read elsewhere or refused
            }
            // The type comes from the other side: "s + 1" gives hs2_number(s,'BIGINT') and "s +
            // 1.5" gives hs2_number(s,'DOUBLE'). The literals themselves are turned away by
            // KeepsOperand.
            add(leftFirst, leftLast, IsFractionalLiteral(io_tokens, right, rightLast) ? "DOUBLE" : "BIGINT");
            add(right, rightLast, IsFractionalLiteral(io_tokens, leftFirst, leftLast) ? "DOUBLE" : "BIGINT");
        }
        // Each range opens before its first token and closes after its last; where ranges share
        // a token, the outer one opens first and closes last.
        std::vector<std::vector<const Operand*>> opening(io_tokens.size() + 1);
        // One slot more than there are tokens, because an operand ending at the last token closes
        // past the end; the output loop runs to that slot as well.
        std::vector<std::vector<const Operand*>> closing(io_tokens.size() + 1);
        for (const Operand& operand : operands)
        {
            opening[operand.m_first].push_back(&operand);
            closing[operand.m_last + 1].push_back(&operand);
        }
        std::vector<Token> out;
        out.reserve(io_tokens.size() + 5 * operands.size());
        for (std::size_t i = 0; i <= io_tokens.size(); ++i)
        {
            // A larger m_first means the inner range, which has to close first. In "a * -b" both
            // "-b" and b end at the same token; b closes with 'DOUBLE', then "-b" with 'BIGINT',
            // giving "hs2_number(-hs2_number(b,'DOUBLE'),'BIGINT')" on the right.
            std::sort(closing[i].begin(), closing[i].end(),
                      [](const Operand* a, const Operand* b) { return a->m_first > b->m_first; });
            // Closings are written before openings at the same index, since they belong to the
            // token before it.
            for (const Operand* operand : closing[i])
            {
                out.push_back(Token{Kind::OTHER, ","});
                out.push_back(Token{Kind::STRING, std::string("'") + operand->m_target + "'"});
                out.push_back(Token{Kind::OTHER, ")"});
            }
            for (std::size_t n = 0; n < opening[i].size(); ++n)
            {
                out.push_back(Token{Kind::WORD, "hs2_number"});
                out.push_back(Token{Kind::OTHER, "("});
            }
            if (i < io_tokens.size())
            {
                out.push_back(io_tokens[i]);
            }
        }
        io_tokens.swap(out);
    }

    bool IsComparisonCharAt(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        // An operator of two characters arrives as two tokens, so "!" counts here because it
        // starts "!=".
        return IsPunct(in_tokens, in_index, '=') || IsPunct(in_tokens, in_index, '<') || IsPunct(in_tokens, in_index, '>') ||
               IsPunct(in_tokens, in_index, '!');
    }

    // A number literal, signed or not, from in_first to in_last; out_bits: 32 for a whole number
    // that an INT holds, 64 for a larger one, 0 for one with a point or an exponent.
    bool IsNumberLiteral(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_last, int& out_bits)
    {
        std::string digits;
        for (std::size_t i = in_first; i <= in_last; ++i)
        {
            if ((Kind::SPACE == in_tokens[i].m_kind) || IsUnarySign(in_tokens, i))
            {
                continue;
            }
            const std::string& text = in_tokens[i].m_text;
            if ((Kind::OTHER != in_tokens[i].m_kind) || !(std::isdigit(static_cast<unsigned char>(text[0])) || ("." == text)) ||
                (std::string::npos != text.find_first_not_of("0123456789.eE")))
            {
                return false;
            }
            digits += text;
        }
        if (digits.empty())
        {
            return false;
        }
        const bool isWhole = (std::string::npos == digits.find_first_not_of("0123456789"));
        // Ten digits are compared as text, which works because both sides have equal length:
        // 2147483647 gives 32 and 2147483648 gives 64. Signs have been dropped, so -2147483648
        // counts as 64 too.
        out_bits = !isWhole ? 0 : ((digits.size() < 10) || ((10 == digits.size()) && (digits <= "2147483647"))) ? 32 : 64;
        return true;
    }

    // A string literal or a column's name (qualified or not): what may hold text beside a number.
    bool IsTextOrColumn(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_last)
    {
        if (in_first == in_last)
        {
            const Token& token = in_tokens[in_first];
            return (Kind::STRING == token.m_kind) || (Kind::NAME == token.m_kind) ||
                   ((Kind::WORD == token.m_kind) && !IsClauseWord(token) && !IsWord(token, "null") && !IsWord(token, "true") &&
                    !IsWord(token, "false"));
        }
        // Even offsets must be names and odd ones dots, so "t.a" passes while "f(x)" fails at its
        // bracket, as does a name with spaces around the dot.
        for (std::size_t i = in_first; i <= in_last; ++i)
        {
            const bool isPart = ((i - in_first) % 2 == 0) ? ((Kind::WORD == in_tokens[i].m_kind) || (Kind::NAME == in_tokens[i].m_kind))
                                                          : IsPunct(in_tokens, i, '.');
            if (!isPart)
            {
                return false;
            }
        }
        return true;
    }

    // "text <comparison> number" and "number <comparison> text", both sides single operands, as
    // hs2_compare_number(text, bits): Spark casts the text to the number's type (a whole number's
    // cut, NULL or in ANSI mode an error when it is none), where SQLite compares by affinities.
    void RewriteTextComparisons(std::vector<Token>& io_tokens)
    {
        for (std::size_t k = 0; k < io_tokens.size(); ++k)
        {
            // An operator of two characters is handled at its first one; a start at the second
            // would see "<=" as "=".
            if (!IsComparisonCharAt(io_tokens, k) || ((0 < k) && IsComparisonCharAt(io_tokens, k - 1)))
            {
                continue;
            }
            std::size_t opLast = k;
            while (IsComparisonCharAt(io_tokens, opLast + 1))
            {
                ++opLast;
            }
            std::string op;
            for (std::size_t i = k; i <= opLast; ++i)
            {
                op += io_tokens[i].m_text;
            }
            // Other runs, such as the null-safe "<=>", are passed over whole and keep their SQLite
            // reading.
            if (("=" != op) && ("==" != op) && ("<>" != op) && ("!=" != op) && ("<" != op) && ("<=" != op) && (">" != op) &&
                (">=" != op))
            {
                k = opLast;
                continue;
            }
            const std::size_t leftLast = (0 == k) ? std::string::npos : PreviousSolid(io_tokens, k - 1);
            const std::size_t leftFirst = (std::string::npos == leftLast) || !EndsOperand(io_tokens, leftLast)
                                              ? std::string::npos
                                              : OperandStart(io_tokens, leftLast);
            const std::size_t right = NextSolid(io_tokens, opLast + 1, io_tokens.size());
            const std::size_t rightLast = OperandEnd(io_tokens, right);
            if ((std::string::npos == leftFirst) || (std::string::npos == rightLast))
            {
                continue;
            }
            // "a / b = 5" compares a quotient, yet the left operand found is b alone. The operator
            // before b reveals this, and the comparison stays as it is.
            const std::size_t before = (0 == leftFirst) ? std::string::npos : PreviousSolid(io_tokens, leftFirst - 1);
            const std::size_t after = NextSolid(io_tokens, rightLast + 1, io_tokens.size());
            // Only where both sides are single operands: an operator beside them binds tighter.
            if (((std::string::npos != before) && (IsBinaryOperatorAt(io_tokens, before) || IsPunct(io_tokens, before, '.'))) ||
                IsBinaryOperatorAt(io_tokens, after) || IsPunct(io_tokens, after, '[') || IsPunct(io_tokens, after, '.'))
            {
                continue;
            }
            int bits = 0;
            std::size_t first = std::string::npos;
            std::size_t last = std::string::npos;
            // "s < 10" becomes "hs2_compare_number(s,32) < 10", and "10 > s" becomes "10 >
            // hs2_compare_number(s,32)". The bits come from the number and the call goes round the
            // text side; two numbers or two texts match neither case.
            if (IsNumberLiteral(io_tokens, right, rightLast, bits) && IsTextOrColumn(io_tokens, leftFirst, leftLast))
            {
                first = leftFirst;
                last = leftLast;
            }
            else if (IsNumberLiteral(io_tokens, leftFirst, leftLast, bits) && IsTextOrColumn(io_tokens, right, rightLast))
            {
                first = right;
                last = rightLast;
            }
            if (std::string::npos == first)
            {
                continue;
            }
            // The tail goes in before the head, as inserting at first would shift last.
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(last + 1),
                             {Token{Kind::OTHER, ","}, Token{Kind::OTHER, std::to_string(bits)}, Token{Kind::OTHER, ")"}});
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(first),
                             {Token{Kind::WORD, "hs2_compare_number"}, Token{Kind::OTHER, "("}});
            // Past the operator, which the wrapping of a left side moved on by five tokens.
            k = (first < k) ? opLast + 5 : opLast;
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
                // "UNION ALL (SELECT ...)" is judged by the UNION: ALL or DISTINCT is stepped over
                // when a set operation stands before it. In "SELECT DISTINCT (SELECT ...)" none
                // does, so before stays at DISTINCT and the bracket is left alone.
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
            // "(SELECT a FROM t LIMIT 1) UNION ALL (SELECT 2)" becomes "SELECT * FROM (SELECT a
            // FROM t LIMIT 1) UNION ALL SELECT * FROM (SELECT 2)".
            const std::vector<Token> head = {Token{Kind::WORD, "SELECT"}, Token{Kind::SPACE, " "},
                                             Token{Kind::OTHER, "*"}, Token{Kind::SPACE, " "},
                                             Token{Kind::WORD, "FROM"}, Token{Kind::SPACE, " "}};
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(k), head.begin(), head.end());
            // k lands on the bracket just handled, now six tokens on, and the loop moves inside
            // it; nested operands are found and this one is not matched again.
            k += head.size();
        }
    }

    // Declared ahead because RenderCast and Render call each other: the value inside a CAST can
    // hold any form that Render translates.
    std::string Render(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end,
                       const SchemaResolver& in_resolver);

    bool IsNamePart(const std::vector<Token>& in_tokens, std::size_t in_index, std::size_t in_end)
    {
        return (in_index < in_end) && ((Kind::WORD == in_tokens[in_index].m_kind) || (Kind::NAME == in_tokens[in_index].m_kind));
    }

    // The qualified name at in_at with its catalog and schema written as SQLite's schema, and the
    // index past it; false when the name has no schema part that the resolver knows.
    bool RenderQualifiedName(const std::vector<Token>& in_tokens, std::size_t in_at, std::size_t in_end,
                             const SchemaResolver& in_resolver, std::string& out_text, std::size_t& out_next)
    {
        // Parts are token indexes two apart, with the dots between them. A fourth part is not
        // read, so a column behind catalog.schema.table is copied later by Render as it stands.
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
        std::string table;
        std::size_t rest = 1;
        // Three parts may be catalog.schema.table or schema.table.column, and the resolver
        // decides: the first reading is tried, and when it is not known, the first two parts are
        // tried as schema and table. rest is the part that holds the table, 2 or 1 respectively.
        if ((3 == parts.size()) && in_resolver(NameText(in_tokens[parts[0]]), NameText(in_tokens[parts[1]]),
                                               NameText(in_tokens[parts[2]]), schema, table))
        {
            rest = 2;
        }
        else
        {
            table.clear();
            if (!in_resolver(std::string(), NameText(in_tokens[parts[0]]), NameText(in_tokens[parts[1]]), schema, table))
            {
                return false;
            }
        }
        out_text = BackQuoted(schema);
        // Starts at the dot before the table. With schema.table.column at tokens 0 to 4 and rest
        // at 1, the loop copies tokens 1 to 4, putting the resolver's table name, when it gave
        // one, in place of token 2.
        for (std::size_t i = parts[rest] - 1; i <= parts.back(); ++i)
        {
            out_text += ((i == parts[rest]) && !table.empty()) ? BackQuoted(table) : in_tokens[i].m_text;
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
        // AS counts at depth 0 only: in "CAST(CAST(a AS INT) AS STRING)" the inner AS sits at
        // depth 1 and is passed over.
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
        // The value is rendered by the same rules as the statement, so nested casts, literals and
        // names in it are translated before the call is wrapped round them.
        std::string value = Render(in_tokens, in_open + 1, as, in_resolver);
        // Takes off the space before AS. A blank value gives npos, and npos + 1 is 0, so the text
        // becomes empty.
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
            // DECIMAL alone becomes precision 10 and scale 0, and "DECIMAL(12)" becomes 12 and 0.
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
            // For another type Render goes on to copy the CAST token by token, still translating
            // what is inside.
            return false;
        }
        return true;
    }

    std::string Render(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end,
                       const SchemaResolver& in_resolver)
    {
        // Copies tokens as they are, spaces included, unless a form below matches at i; a match
        // writes its replacement and moves i past what it consumed. The forms are tried before
        // names, so a type word in front of a string is read as a literal and not as a name.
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
                    // INTO is written and i jumps past TABLE; the space behind TABLE is kept, so
                    // "INSERT INTO TABLE t" gives "INSERT INTO t".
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
                    // "EXTRACT(YEAR FROM d)" becomes "hs2_extract('YEAR', d)"; the value is
                    // rendered in its turn, so it can hold casts and further calls. When the field
                    // is no plain word or FROM does not follow it, this form does not apply and
                    // the tokens are copied.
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
            // A part behind a dot is not the start of a name. Without the test "x.s.t", once
            // refused from x, would be tried again from s and could come out with a schema in its
            // middle.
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
        // The text is lexed so that a "?" inside a string is not taken for a marker. The offset is
        // the sum of the lengths of the tokens before it: in "SELECT ?" 6 for the word and 1 for
        // the space give 7.
        std::size_t at = 0;
        for (const SparkTokens::Token& token : SparkTokens::Lex(in_sql))
        {
            if ((SparkTokens::Kind::OTHER == token.m_kind) && ("?" == token.m_text))
            {
                return at;
            }
            at += token.m_text.size();
        }
        return std::string::npos;
    }

    void RefuseUnboundMarkers(const std::string& in_sql, const std::string& in_version)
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
        const std::string pos = std::to_string(at - lineStart);
        // Versions whose number is below 305 report the marker as a syntax error; from 305 on it
        // is a parameter without a value, whose name carries the offset in the whole text, not in
        // the line.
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

    std::string SparkFormsToSqlite(const std::string& in_sql, const SchemaResolver& in_resolver)
    {
        std::vector<SparkTokens::Token> tokens = SparkTokens::Lex(in_sql);
        // Done up front because the later steps recurse: OperandStart, OperandEnd and Render call
        // themselves on nested text.
        SparkTokens::RefuseDeepNesting(tokens);
        // current_date() and current_timestamp(): SQLite knows them without brackets only.
        for (std::size_t i = 0; i < tokens.size(); ++i)
        {
            const std::size_t open = SparkTokens::NextSolid(tokens, i + 1, tokens.size());
            const std::size_t close = SparkTokens::NextSolid(tokens, open + 1, tokens.size());
            if ((SparkTokens::IsWord(tokens[i], "current_date") || SparkTokens::IsWord(tokens[i], "current_timestamp")) &&
                SparkTokens::IsPunct(tokens, open, '(') && SparkTokens::IsPunct(tokens, close, ')'))
            {
                tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1),
                             tokens.begin() + static_cast<std::ptrdiff_t>(close + 1));
            }
        }
        // The order matters. Intervals go before the operands of + and -, so that their operators
        // are already gone and KeepsOperand leaves the new calls alone. Comparisons follow the
        // operands, so a side wrapped in hs2_number is no plain name and is not wrapped again.
        // Products then take the wrapped operands whole: "s * 2 / 3" ends as
        // "hs2_divide(hs2_number(s,'BIGINT') * 2, 3)".
        FormsText::RewriteNullInSubquery(tokens);
        FormsText::RewriteIntervalArithmetic(tokens);
        FormsText::RewriteTextOperands(tokens);
        FormsText::RewriteTextComparisons(tokens);
        FormsText::RewriteProducts(tokens);
        FormsText::RewriteParenthesizedSetOperands(tokens);
        return FormsText::Render(tokens, 0, tokens.size(), in_resolver);
    }
}
}
