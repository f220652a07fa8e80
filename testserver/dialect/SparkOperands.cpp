/*
 * Finds how far a single SQL operand reaches in a token vector, backwards from its last token or
 * forwards from its first. OperandStart and OperandEnd mirror each other: both give the index of a
 * token that belongs to the operand, or npos when a bracket or a CASE has no partner. EndsOperand
 * tells a sign in front of an operand from an operator between two, for OperandStart and
 * IsBinaryOperatorAt alike. The functions keep no state and only read the tokens, so an index they
 * return holds until the vector changes.
 */
#include "testserver/dialect/SparkOperands.h"

#include <cctype>
#include <string>

namespace Talvo
{
namespace TestServer
{
namespace SparkOperands
{
    using SparkTokens::IsClauseWord;
    using SparkTokens::IsPunct;
    using SparkTokens::IsWord;
    using SparkTokens::Kind;
    using SparkTokens::MatchingClose;
    using SparkTokens::MatchingOpen;
    using SparkTokens::NextSolid;
    using SparkTokens::PreviousSolid;

    // Looks at the character alone, so the minus of "a - b" passes too; OperandStart therefore
    // also checks what stands before the sign.
    bool IsUnarySign(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        return IsPunct(in_tokens, in_index, '-') || IsPunct(in_tokens, in_index, '+') || IsPunct(in_tokens, in_index, '~');
    }

    // An index past the end, npos included, ends nothing and gives false.
    bool EndsOperand(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        if (in_index >= in_tokens.size())
        {
            return false;
        }
        const Token& token = in_tokens[in_index];
        // END is accepted by name, since it closes a CASE whatever IsClauseWord says of it. The
        // last test takes numbers, which are of kind OTHER and begin with a digit; the cast keeps
        // isalnum defined for bytes above 127.
        return (Kind::STRING == token.m_kind) || (Kind::NAME == token.m_kind) || IsWord(token, "end") ||
               ((Kind::WORD == token.m_kind) && !IsClauseWord(token)) || IsPunct(in_tokens, in_index, ')') ||
               IsPunct(in_tokens, in_index, ']') ||
               ((Kind::OTHER == token.m_kind) && std::isalnum(static_cast<unsigned char>(token.m_text[0])));
    }

    // Walks back by the kind of the last token, calling itself where that token closes only the
    // tail of a longer operand, such as a call's arguments, a subscript or a window. in_last must
    // be a valid index, as it is read unchecked.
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
            const std::size_t before = PreviousSolid(in_tokens, start - (0 < start ? 1 : 0));
            // Tested before the plain call below, so that OVER or FILTER is not taken for the name
            // of a called function. For "count(*) FILTER (...) OVER (...)" the recursion steps
            // from the window to the filter, then to the call, and ends at count.
            if ((0 < start) && (0 < before) && (std::string::npos != before) && IsPunct(in_tokens, start, '(') &&
                (IsWord(in_tokens[before], "over") || IsWord(in_tokens[before], "filter")))
            {
                // The window or the filter of a call: "rank() OVER (...)", "count(*) FILTER (...)".
                const std::size_t call = PreviousSolid(in_tokens, before - 1);
                start = (std::string::npos == call) ? call : OperandStart(in_tokens, call);
            }
            else if ((0 < start) && (std::string::npos != before) &&
                (IsPunct(in_tokens, start, '[') ? EndsOperand(in_tokens, before)
                                                : ((Kind::WORD == in_tokens[before].m_kind) || (Kind::NAME == in_tokens[before].m_kind)) &&
                                                      !IsClauseWord(in_tokens[before])))
            {
                // The recursion lets the name before the bracket bring its own prefix: "a.f(x)"
                // starts at a, and "m[1][2]" goes back one subscript at a time to m. A bracket
                // after a clause word or an operator stays an operand by itself.
                start = OperandStart(in_tokens, before);
            }
        }
        else if (IsWord(in_tokens[in_last], "end"))
        {
            std::size_t depth = 0;
            // i stands one past the token being read, so the unsigned index can reach the first
            // token without wrapping below zero. The count begins at the closing END itself: in
            // "CASE WHEN a THEN CASE WHEN b THEN 1 END END" it goes 1, 2, then 1 at the inner CASE
            // and 0 at the outer one, where the operand starts.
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
            // A typed literal such as DATE '2024-01-31' is one operand, so its keyword must not be
            // left behind.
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
                // With the tokens a . b . c at 0 to 4, start goes from 4 to 2 to 0. Blanks around
                // a dot end the walk.
                start -= 2;
            }
            // A named window: "rank() OVER w".
            const std::size_t over = PreviousSolid(in_tokens, start - (0 < start ? 1 : 0));
            if ((0 < start) && (0 < over) && (std::string::npos != over) && IsWord(in_tokens[over], "over"))
            {
                const std::size_t call = PreviousSolid(in_tokens, over - 1);
                start = (std::string::npos == call) ? call : OperandStart(in_tokens, call);
            }
        }
        // npos must leave here, because the sign lookup below does arithmetic on start and reads
        // the tokens there.
        if (std::string::npos == start)
        {
            return start;
        }
        const std::size_t sign = PreviousSolid(in_tokens, start - (0 < start ? 1 : 0));
        if ((0 < start) && (std::string::npos != sign) && IsUnarySign(in_tokens, sign))
        {
            const std::size_t before = PreviousSolid(in_tokens, sign - (0 < sign ? 1 : 0));
            // The sign belongs to the operand only if no operand ends before it. In "a - b" the a
            // does, so b starts at itself; in "a * -b" the token before the minus is "*", so the
            // minus is the start.
            if ((0 == sign) || (std::string::npos == before) || !EndsOperand(in_tokens, before))
            {
                return sign;
            }
        }
        return start;
    }

    // Returns the operand's last token itself, not the one after it. The branches only find the
    // core; the filter, window and subscripts that may follow are added after them.
    std::size_t OperandEnd(const std::vector<Token>& in_tokens, std::size_t in_first)
    {
        const std::size_t size = in_tokens.size();
        if (in_first >= size)
        {
            return std::string::npos;
        }
        if (IsUnarySign(in_tokens, in_first))
        {
            // Signs may be stacked, as in "- -x". A sign with nothing after it runs into the size
            // check above and gives npos.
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
            std::size_t depth = 0;
            last = std::string::npos;
            for (std::size_t i = in_first; (i < size) && (std::string::npos == last); ++i)
            {
                depth += IsWord(in_tokens[i], "case") ? 1 : 0;
                // The depth falls only at an END, so the END of a nested CASE brings it from 2 to
                // 1 and the search goes on.
                last = (IsWord(in_tokens[i], "end") && (0 == --depth)) ? i : std::string::npos;
            }
        }
        else if ((IsWord(token, "date") || IsWord(token, "timestamp") || IsWord(token, "x")) && (next < size) &&
                 (Kind::STRING == in_tokens[next].m_kind))
        {
            // Without a string after it, the same word falls through to the branches below and is
            // read as a call, "date(x)", or as a column called date.
            last = next;
        }
        else if (((Kind::WORD == token.m_kind) || (Kind::NAME == token.m_kind)) && IsPunct(in_tokens, next, '('))
        {
            last = MatchingClose(in_tokens, next, size);
        }
        else if ((Kind::WORD == token.m_kind) || (Kind::NAME == token.m_kind))
        {
            while ((last + 2 < size) && IsPunct(in_tokens, last + 1, '.') &&
                   ((Kind::WORD == in_tokens[last + 2].m_kind) || (Kind::NAME == in_tokens[last + 2].m_kind)))
            {
                last += 2;
            }
            // Reached by dotted names such as "a.f(x)"; a single name with a bracket was taken by
            // the branch above.
            if (IsPunct(in_tokens, last + 1, '('))
            {
                last = MatchingClose(in_tokens, last + 1, size);
            }
        }
        else if (!EndsOperand(in_tokens, in_first))
        {
            // Numbers and strings pass this test and are their own last token; an operator or a
            // comma begins no operand.
            return std::string::npos;
        }
        // A call's filter and window: "count(*) FILTER (WHERE ...) OVER (...)", "rank() OVER w".
        std::size_t after = (std::string::npos == last) ? size : NextSolid(in_tokens, last + 1, size);
        // The filter is read before the window, the order in which SQL writes them, and after is
        // moved on so that an OVER behind the filter is still seen. The ")" condition limits both
        // to calls and bracketed operands.
        if (IsPunct(in_tokens, last, ')') && (after < size) && IsWord(in_tokens[after], "filter") &&
            IsPunct(in_tokens, NextSolid(in_tokens, after + 1, size), '('))
        {
            last = MatchingClose(in_tokens, NextSolid(in_tokens, after + 1, size), size);
            after = (std::string::npos == last) ? size : NextSolid(in_tokens, last + 1, size);
        }
        if (IsPunct(in_tokens, last, ')') && (after < size) && IsWord(in_tokens[after], "over"))
        {
            const std::size_t window = NextSolid(in_tokens, after + 1, size);
            last = IsPunct(in_tokens, window, '(') ? MatchingClose(in_tokens, window, size)
                   : (window < size)               ? window
                                                   : std::string::npos;
        }
        // Subscripts can be chained, as in "m[1][2]", but each must follow without a blank. An
        // unclosed one sets npos, which also ends the loop.
        while ((std::string::npos != last) && IsPunct(in_tokens, last + 1, '['))
        {
            last = MatchingClose(in_tokens, last + 1, size);
        }
        return last;
    }

    // The operand before it makes the operator binary: in "a * -b" the "*" qualifies and the minus
    // does not, nor does the star of "count(*)".
    bool IsBinaryOperatorAt(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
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

    // Gives the count as text, "7" for INTERVAL '7' DAY or INTERVAL 7 DAYS, and an empty string
    // for other units and for counts that are not whole numbers.
    std::string DayIntervalCount(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        if ((in_index >= in_tokens.size()) || !IsWord(in_tokens[in_index], "interval"))
        {
            return std::string();
        }
        const std::size_t value = NextSolid(in_tokens, in_index + 1, in_tokens.size());
        const std::size_t unit = NextSolid(in_tokens, value + 1, in_tokens.size());
        if ((unit >= in_tokens.size()) || !(IsWord(in_tokens[unit], "day") || IsWord(in_tokens[unit], "days")))
        {
            return std::string();
        }
        std::string count = in_tokens[value].m_text;
        if ((Kind::STRING == in_tokens[value].m_kind) && (2 <= count.size()) && ('\'' == count.front()))
        {
            count = count.substr(1, count.size() - 2);
        }
        else if (Kind::OTHER != in_tokens[value].m_kind)
        {
            return std::string();
        }
        const std::size_t digits = ('-' == count[0]) ? 1 : 0;
        // An empty literal or a lone minus has no digits and is refused. Nine digits at most keep
        // the count, up to 999999999, within a 32-bit integer.
        const bool isWhole = (digits < count.size()) && (count.size() - digits <= 9) &&
                             (std::string::npos == count.find_first_not_of("0123456789", digits));
        return isWhole ? count : std::string();
    }

    bool IsMarkedText(const std::vector<Token>& in_tokens, std::size_t in_first)
    {
        return IsMarked(in_tokens, in_first, TEXT_OPERAND);
    }

    // A marker is a token of kind SPACE in the run of blanks directly before the operand; the
    // first solid token ends the search. Its whole text is compared, so a marker merged with a
    // neighbouring blank is no longer found.
    bool IsMarked(const std::vector<Token>& in_tokens, std::size_t in_first, const char* in_marker)
    {
        for (std::size_t i = in_first; (0 < i) && (Kind::SPACE == in_tokens[i - 1].m_kind); --i)
        {
            if (in_marker == in_tokens[i - 1].m_text)
            {
                return true;
            }
        }
        return false;
    }
}
}
}
