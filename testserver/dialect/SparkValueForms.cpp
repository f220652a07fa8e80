#include "testserver/dialect/SparkValueForms.h"

#include "testserver/dialect/SparkOperands.h"
#include "testserver/dialect/SparkSqlText.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace Talvo
{
namespace TestServer
{
namespace
{
    using SparkOperands::EndsOperand;
    using SparkOperands::IsBinaryOperatorAt;
    using SparkOperands::IsCallOf;
    using SparkOperands::IsMarkedText;
    using SparkOperands::IsUnarySign;
    using SparkOperands::OperandEnd;
    using SparkOperands::OperandStart;
    using SparkTokens::IsClauseWord;
    using SparkTokens::IsPunct;
    using SparkTokens::IsWord;
    using SparkTokens::Kind;
    using SparkTokens::MatchingClose;
    using SparkTokens::NextSolid;
    using SparkTokens::PreviousSolid;
    using SparkTokens::Token;

    // The arguments of the call whose "(" is at in_open, as token ranges [first, last).
    std::vector<std::pair<std::size_t, std::size_t>> Arguments(const std::vector<Token>& in_tokens, std::size_t in_open,
                                                                std::size_t in_close)
    {
        std::vector<std::pair<std::size_t, std::size_t>> arguments;
        std::size_t first = in_open + 1;
        for (std::size_t i = in_open + 1; i <= in_close; ++i)
        {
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

    // "INTERVAL 'n' DAY" as make_interval(0, 0, 0, n), whose arithmetic is read below; as the days
    // of a date_add or date_sub (the typing's reading of a date and the interval), n itself.
    void RewriteDayIntervals(std::vector<Token>& io_tokens)
    {
        for (std::size_t k = 0; k < io_tokens.size(); ++k)
        {
            const std::string count = SparkOperands::DayIntervalCount(io_tokens, k);
            if (count.empty())
            {
                continue;
            }
            const std::size_t unit = NextSolid(io_tokens, NextSolid(io_tokens, k + 1, io_tokens.size()) + 1, io_tokens.size());
            const std::size_t before = (0 < k) ? PreviousSolid(io_tokens, k - 1) : std::string::npos;
            const std::size_t after = NextSolid(io_tokens, unit + 1, io_tokens.size());
            const bool isDays = (std::string::npos != before) && IsPunct(io_tokens, before, ',');
            // Only a sum or difference is read; an interval multiplied, divided or alone stays.
            const bool isSum = ((std::string::npos != before) && (IsPunct(io_tokens, before, '+') || IsPunct(io_tokens, before, '-')) &&
                                IsBinaryOperatorAt(io_tokens, before)) ||
                               IsPunct(io_tokens, after, '+');
            if (!isDays && !isSum)
            {
                continue;
            }
            const std::vector<Token> call = SparkTokens::Lex(isDays ? "(" + count + ")" : "make_interval(0, 0, 0, " + count + ")");
            io_tokens.erase(io_tokens.begin() + static_cast<std::ptrdiff_t>(k),
                            io_tokens.begin() + static_cast<std::ptrdiff_t>(unit + 1));
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(k), call.begin(), call.end());
        }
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
                valueEnd = (std::string::npos == begin) ? begin : PreviousSolid(io_tokens, op - 1) + 1;
                end = close;
            }
            else if (IsPunct(io_tokens, after, '+') && ((std::string::npos == op) || !IsBinaryOperatorAt(io_tokens, op)))
            {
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
                if ((as < io_tokens.size()) && IsWord(io_tokens[inner], "null") && IsWord(io_tokens[as], "as"))
                {
                    last = MatchingClose(io_tokens, open, io_tokens.size());
                }
            }
            const std::size_t before = (0 == k) ? std::string::npos : PreviousSolid(io_tokens, k - 1);
            // Only where the NULL starts the comparison: after a clause word, "(" or ",".
            if ((std::string::npos == last) ||
                ((std::string::npos != before) && !IsPunct(io_tokens, before, '(') && !IsPunct(io_tokens, before, ',') &&
                 !(IsClauseWord(io_tokens[before]) && !IsWord(io_tokens[before], "is") && !IsWord(io_tokens[before], "end"))))
            {
                continue;
            }
            std::size_t in = NextSolid(io_tokens, last + 1, io_tokens.size());
            in = ((in < io_tokens.size()) && IsWord(io_tokens[in], "not")) ? NextSolid(io_tokens, in + 1, io_tokens.size()) : in;
            const std::size_t open = NextSolid(io_tokens, in + 1, io_tokens.size());
            const std::size_t select = NextSolid(io_tokens, open + 1, io_tokens.size());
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
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(close + 1), Token{Kind::OTHER, ")"});
            const std::vector<Token> head = {Token{Kind::WORD, "hs2_null_in_subquery"}, Token{Kind::OTHER, "("}};
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(k), head.begin(), head.end());
            k = close + head.size();
        }
    }

    // True for a list item that is a NULL literal, bare or cast, spanning [in_first, in_end).
    bool IsNullItem(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_end)
    {
        const std::size_t first = NextSolid(in_tokens, in_first, in_end);
        if ((first < in_end) && IsWord(in_tokens[first], "null"))
        {
            return NextSolid(in_tokens, first + 1, in_end) >= in_end;
        }
        if ((first >= in_end) || !IsCallOf(in_tokens, first, "cast"))
        {
            return false;
        }
        const std::size_t open = NextSolid(in_tokens, first + 1, in_end);
        const std::size_t inner = NextSolid(in_tokens, open + 1, in_end);
        const std::size_t as = NextSolid(in_tokens, inner + 1, in_end);
        const std::size_t close = MatchingClose(in_tokens, open, in_end);
        return (as < in_end) && IsWord(in_tokens[inner], "null") && IsWord(in_tokens[as], "as") &&
               (std::string::npos != close) && (NextSolid(in_tokens, close + 1, in_end) >= in_end);
    }

    // "x [NOT] IN (NULL, ...)", every item a NULL literal and x reading a column, as NULL: Spark
    // folds it without evaluating x (so 1 / (k - k) IN (NULL) does not divide). x runs back to
    // a clause word, "(" or ","; a constant x is evaluated first, as Spark folds it first.
    void RewriteInNullList(std::vector<Token>& io_tokens)
    {
        for (std::size_t k = 0; k < io_tokens.size(); ++k)
        {
            const std::size_t open = NextSolid(io_tokens, k + 1, io_tokens.size());
            if (!IsWord(io_tokens[k], "in") || (open >= io_tokens.size()) || !IsPunct(io_tokens, open, '(') || (0 == k))
            {
                continue;
            }
            const std::size_t close = MatchingClose(io_tokens, open, io_tokens.size());
            if (std::string::npos == close)
            {
                continue;
            }
            bool isNullList = true;
            int depth = 0;
            for (std::size_t i = open + 1, at = open + 1; isNullList && (i <= close); ++i)
            {
                depth += IsPunct(io_tokens, i, '(') ? 1 : 0;
                depth -= ((i < close) && IsPunct(io_tokens, i, ')')) ? 1 : 0;
                if ((i == close) || ((0 == depth) && IsPunct(io_tokens, i, ',')))
                {
                    isNullList = IsNullItem(io_tokens, at, i);
                    at = i + 1;
                }
            }
            std::size_t last = PreviousSolid(io_tokens, k - 1);
            last = ((std::string::npos != last) && IsWord(io_tokens[last], "not"))
                       ? ((0 < last) ? PreviousSolid(io_tokens, last - 1) : std::string::npos)
                       : last;
            if (!isNullList || (std::string::npos == last) || !EndsOperand(io_tokens, last))
            {
                continue;
            }
            // Back over the operand to the word, "(" or "," before it.
            std::size_t first = std::string::npos;
            bool isColumn = false;
            bool isPlain = true;
            depth = 0;
            for (std::size_t i = last + 1; isPlain && (i-- > 0);)
            {
                const Token& token = io_tokens[i];
                if (Kind::SPACE == token.m_kind)
                {
                    continue;
                }
                depth += IsPunct(io_tokens, i, ')') ? 1 : 0;
                const bool isOpen = IsPunct(io_tokens, i, '(');
                if ((0 == depth) && (isOpen || IsPunct(io_tokens, i, ',') || IsClauseWord(token)))
                {
                    // CASE ... END, IS, LIKE, BETWEEN and IN are not followed back.
                    isPlain = isOpen || IsPunct(io_tokens, i, ',') || IsWord(token, "select") || IsWord(token, "where") ||
                              IsWord(token, "having") || IsWord(token, "on") || IsWord(token, "and") ||
                              IsWord(token, "or") || IsWord(token, "not") || IsWord(token, "when") ||
                              IsWord(token, "then") || IsWord(token, "else");
                    break;
                }
                depth -= isOpen ? 1 : 0;
                first = i;
                const std::size_t next = NextSolid(io_tokens, i + 1, io_tokens.size());
                const std::size_t before = (0 == i) ? std::string::npos : PreviousSolid(io_tokens, i - 1);
                isColumn = isColumn || (Kind::NAME == token.m_kind) ||
                           ((Kind::WORD == token.m_kind) && !IsPunct(io_tokens, next, '(') &&
                            !((std::string::npos != before) && IsWord(io_tokens[before], "as")) && !IsWord(token, "null") &&
                            !IsWord(token, "true") && !IsWord(token, "false") && !IsWord(token, "date") &&
                            !IsWord(token, "timestamp") && !IsWord(token, "interval") &&
                            !((next < io_tokens.size()) && (Kind::STRING == io_tokens[next].m_kind)));
            }
            if (!isPlain || !isColumn || (std::string::npos == first))
            {
                continue;
            }
            io_tokens.erase(io_tokens.begin() + static_cast<std::ptrdiff_t>(first),
                            io_tokens.begin() + static_cast<std::ptrdiff_t>(close + 1));
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(first), Token{Kind::WORD, "NULL"});
            k = first;
        }
    }

    // DATE '...', TIMESTAMP '...' or X'...' from in_first to in_last.
    bool IsTypedLiteral(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_last)
    {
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
        return isNumber || IsPunct(in_tokens, first, '(') || IsWord(token, "null") || IsWord(token, "true") ||
               IsWord(token, "false") || IsTypedLiteral(in_tokens, first, in_last) || IsWord(token, "interval") ||
               IsCallOf(in_tokens, first, "make_interval") ||
               ((Kind::WORD == token.m_kind) && (0 == SparkTokens::LowerCase(token.m_text).rfind("hs2_", 0)));
    }

    // A typed date or timestamp literal, an INTERVAL or make_interval(...): their arithmetic is
    // read elsewhere or refused.
    bool IsMomentOrInterval(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_last)
    {
        const Token& token = in_tokens[in_first];
        return IsWord(token, "interval") || IsCallOf(in_tokens, in_first, "make_interval") ||
               (!IsWord(token, "x") && IsTypedLiteral(in_tokens, in_first, in_last));
    }

    // True for a number literal with a point or an exponent: beside it Spark's ANSI mode reads a
    // text as a DOUBLE, beside other numbers as a BIGINT.
    bool IsFractionalLiteral(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_last)
    {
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
    // reads the number its text starts with and a sign keeps the text. A string literal, and an
    // operand the typing marked as text (TEXT_OPERAND), get a third argument: a date text there is
    // no date.
    void RewriteTextOperands(std::vector<Token>& io_tokens)
    {
        struct Operand
        {
            std::size_t m_first;
            std::size_t m_last;
            const char* m_target;
        };
        std::vector<Operand> operands;
        const auto add = [&](std::size_t in_first, std::size_t in_last, const char* in_target) {
            if ((std::string::npos == in_first) || (std::string::npos == in_last) || (in_last < in_first) ||
                KeepsOperand(io_tokens, in_first, in_last))
            {
                return;
            }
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
                leftFirst = NextSolid(io_tokens, leftFirst + 1, leftLast + 1);
            }
            if ((std::string::npos == leftFirst) || (std::string::npos == rightLast) ||
                IsMomentOrInterval(io_tokens, leftFirst, leftLast) || IsMomentOrInterval(io_tokens, right, rightLast))
            {
                continue; // date and interval arithmetic is read elsewhere or refused
            }
            add(leftFirst, leftLast, IsFractionalLiteral(io_tokens, right, rightLast) ? "DOUBLE" : "BIGINT");
            add(right, rightLast, IsFractionalLiteral(io_tokens, leftFirst, leftLast) ? "DOUBLE" : "BIGINT");
        }
        // Each range opens before its first token and closes after its last; where ranges share
        // a token, the outer one opens first and closes last.
        std::vector<std::vector<const Operand*>> opening(io_tokens.size() + 1);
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
            std::sort(closing[i].begin(), closing[i].end(),
                      [](const Operand* a, const Operand* b) { return a->m_first > b->m_first; });
            for (const Operand* operand : closing[i])
            {
                out.push_back(Token{Kind::OTHER, ","});
                out.push_back(Token{Kind::STRING, std::string("'") + operand->m_target + "'"});
                if (((operand->m_first == operand->m_last) && (Kind::STRING == io_tokens[operand->m_first].m_kind)) ||
                    IsMarkedText(io_tokens, operand->m_first))
                {
                    out.push_back(Token{Kind::OTHER, ","});
                    out.push_back(Token{Kind::STRING, "'text'"});
                }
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
        return IsPunct(in_tokens, in_index, '=') || IsPunct(in_tokens, in_index, '<') || IsPunct(in_tokens, in_index, '>') ||
               IsPunct(in_tokens, in_index, '!');
    }

    // A number literal, signed or not, from in_first to in_last; out_bits: 32 for a whole number
    // that an INT holds, 64 for a larger one, 0 for one with a point or an exponent.
    bool IsNumberLiteral(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_last, int& out_bits,
                         std::string* out_digits = nullptr)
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
        out_bits = !isWhole ? 0 : ((digits.size() < 10) || ((10 == digits.size()) && (digits <= "2147483647"))) ? 32 : 64;
        if (nullptr != out_digits)
        {
            *out_digits = digits;
        }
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
        // Queries and the conditions of writes only: an UPDATE's SET list assigns, and other
        // statements' "=" sets properties and options.
        const std::size_t head = NextSolid(io_tokens, 0, io_tokens.size());
        if ((head == io_tokens.size()) ||
            !(IsWord(io_tokens[head], "select") || IsWord(io_tokens[head], "with") || IsWord(io_tokens[head], "values") ||
              IsWord(io_tokens[head], "insert") || IsWord(io_tokens[head], "update") || IsWord(io_tokens[head], "delete") ||
              IsPunct(io_tokens, head, '(')))
        {
            return;
        }
        std::size_t start = head;
        if (IsWord(io_tokens[head], "update"))
        {
            std::size_t depth = 0;
            for (start = head; start < io_tokens.size(); ++start)
            {
                depth += IsPunct(io_tokens, start, '(') ? 1 : 0;
                depth -= (IsPunct(io_tokens, start, ')') && (0 < depth)) ? 1 : 0;
                if ((0 == depth) && IsWord(io_tokens[start], "where"))
                {
                    break;
                }
            }
        }
        for (std::size_t k = start; k < io_tokens.size(); ++k)
        {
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
            const std::size_t before = (0 == leftFirst) ? std::string::npos : PreviousSolid(io_tokens, leftFirst - 1);
            const std::size_t after = NextSolid(io_tokens, rightLast + 1, io_tokens.size());
            // Only where both sides are single operands: an operator beside them binds tighter.
            if (((std::string::npos != before) && (IsBinaryOperatorAt(io_tokens, before) || IsPunct(io_tokens, before, '.'))) ||
                IsBinaryOperatorAt(io_tokens, after) || IsPunct(io_tokens, after, '[') || IsPunct(io_tokens, after, '.'))
            {
                continue;
            }
            int bits = 0;
            std::string digits;
            std::size_t first = std::string::npos;
            std::size_t last = std::string::npos;
            if (IsNumberLiteral(io_tokens, right, rightLast, bits, &digits) && IsTextOrColumn(io_tokens, leftFirst, leftLast))
            {
                first = leftFirst;
                last = leftLast;
            }
            else if (IsNumberLiteral(io_tokens, leftFirst, leftLast, bits, &digits) &&
                     IsTextOrColumn(io_tokens, right, rightLast))
            {
                first = right;
                last = rightLast;
            }
            // A DECIMAL column's text is compared by its collation, as the number it is.
            if ((std::string::npos == first) || SparkOperands::IsMarked(io_tokens, first, SparkOperands::DECIMAL_OPERAND))
            {
                continue;
            }
            // A literal past a double reaches SQLite as text: beside a column, the column's own
            // affinity (a number's) or collation (a DECIMAL's) compares it exactly, where the cast
            // to a double or the text beside a number would not (-9223372036854775808,
            // 12345678901234.5678 found no row).
            if (IsBeyondDouble(digits) && (Kind::STRING != io_tokens[first].m_kind))
            {
                k = opLast;
                continue;
            }
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(last + 1),
                             {Token{Kind::OTHER, ","}, Token{Kind::OTHER, std::to_string(bits)}, Token{Kind::OTHER, ")"}});
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(first),
                             {Token{Kind::WORD, "hs2_compare_number"}, Token{Kind::OTHER, "("}});
            // Past the operator, which the wrapping of a left side moved on by five tokens.
            k = (first < k) ? opLast + 5 : opLast;
        }
    }
}

    // Aggregate functions, by which GROUP BY ALL tells the grouped items from the aggregated ones.
    constexpr const char* AGGREGATES[] = {
        "any",        "any_value", "approx_count_distinct", "array_agg", "avg",         "bit_and",     "bit_or",
        "bit_xor",    "bool_and",  "bool_or",               "collect_list", "collect_set", "corr",     "count",
        "count_if",   "covar_pop", "covar_samp",            "every",     "first",       "group_concat", "kurtosis",
        "last",       "max",       "max_by",                "mean",      "median",      "min",         "min_by",
        "percentile", "percentile_approx", "skewness",      "some",      "std",         "stddev",      "stddev_pop",
        "stddev_samp", "string_agg", "sum",                 "total",     "var_pop",     "var_samp",    "variance"};

    bool IsAggregateCall(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        return (Kind::WORD == in_tokens[in_index].m_kind) &&
            std::any_of(std::begin(AGGREGATES), std::end(AGGREGATES),
                        [&](const char* in_name) { return IsCallOf(in_tokens, in_index, in_name); });
    }

    // Whether the tokens [in_first, in_end) call an aggregate outside a window (OVER).
    bool HasAggregate(const std::vector<Token>& in_tokens, std::size_t in_first, std::size_t in_end)
    {
        for (std::size_t i = in_first; i < in_end; ++i)
        {
            if (!IsAggregateCall(in_tokens, i))
            {
                continue;
            }
            const std::size_t close = MatchingClose(in_tokens, NextSolid(in_tokens, i + 1, in_end), in_end);
            const std::size_t after = (std::string::npos == close) ? in_end : NextSolid(in_tokens, close + 1, in_end);
            if ((after >= in_end) || !IsWord(in_tokens[after], "over"))
            {
                return true;
            }
        }
        return false;
    }

    // "GROUP BY ALL" as GROUP BY the positions of the select list's items that aggregate nothing,
    // as Spark reads it; with none, the whole query is one group and the clause goes.
    void RewriteGroupByAll(std::vector<Token>& io_tokens)
    {
        for (std::size_t k = 0; k < io_tokens.size(); ++k)
        {
            const std::size_t by = NextSolid(io_tokens, k + 1, io_tokens.size());
            const std::size_t all = NextSolid(io_tokens, by + 1, io_tokens.size());
            if (!IsWord(io_tokens[k], "group") || (all >= io_tokens.size()) || !IsWord(io_tokens[by], "by") ||
                !IsWord(io_tokens[all], "all"))
            {
                continue;
            }
            // The SELECT of this GROUP BY: back at the same depth.
            std::size_t select = std::string::npos;
            int depth = 0;
            for (std::size_t i = k; (0 < i) && (std::string::npos == select);)
            {
                --i;
                depth += IsPunct(io_tokens, i, ')') ? 1 : (IsPunct(io_tokens, i, '(') ? -1 : 0);
                select = ((0 == depth) && IsWord(io_tokens[i], "select")) ? i : select;
                if (depth < 0)
                {
                    break;
                }
            }
            if (std::string::npos == select)
            {
                continue;
            }
            std::string positions;
            std::size_t item = 0;
            std::size_t first = NextSolid(io_tokens, select + 1, k);
            first = ((first < k) && (IsWord(io_tokens[first], "distinct") || IsWord(io_tokens[first], "all")))
                        ? first + 1
                        : first;
            depth = 0;
            for (std::size_t i = first; i <= k; ++i)
            {
                depth += IsPunct(io_tokens, i, '(') ? 1 : (IsPunct(io_tokens, i, ')') ? -1 : 0);
                // A select list ends at FROM, or at the GROUP BY of a query without one.
                const bool isFrom = (i == k) || ((0 == depth) && IsWord(io_tokens[i], "from"));
                if ((0 == depth) && (IsPunct(io_tokens, i, ',') || isFrom))
                {
                    ++item;
                    positions += HasAggregate(io_tokens, first, i) ? "" : (positions.empty() ? "" : ", ") + std::to_string(item);
                    first = i + 1;
                }
                if (isFrom)
                {
                    break;
                }
            }
            const std::vector<Token> grouping =
                positions.empty() ? std::vector<Token>() : SparkTokens::Lex("GROUP BY " + positions);
            io_tokens.erase(io_tokens.begin() + static_cast<std::ptrdiff_t>(k),
                            io_tokens.begin() + static_cast<std::ptrdiff_t>(all + 1));
            io_tokens.insert(io_tokens.begin() + static_cast<std::ptrdiff_t>(k), grouping.begin(), grouping.end());
        }
    }

    void RewriteValueForms(std::vector<Token>& io_tokens)
    {
        RewriteGroupByAll(io_tokens);
        RewriteNullInSubquery(io_tokens);
        RewriteInNullList(io_tokens);
        RewriteDayIntervals(io_tokens);
        RewriteIntervalArithmetic(io_tokens);
        RewriteTextOperands(io_tokens);
        RewriteTextComparisons(io_tokens);
    }
}
}
