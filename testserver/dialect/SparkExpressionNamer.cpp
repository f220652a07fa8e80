/*
 * Builds the column name Spark gives an unnamed select item by parsing the item's tokens with
 * recursive descent and writing each node's text as it returns. Name() starts at Or(), and each
 * level calls the next tighter one down to Primary(), which handles literals, columns, calls,
 * casts and subqueries. The methods share the cursor m_at and the nesting counter m_depth. An
 * empty result means that the item is not understood, and the caller then has no name from here.
 * Besides its text, a result carries a form (date, number, column) that lets outer levels choose
 * between spellings.
 */
#include "testserver/dialect/SparkExpressionNamer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

namespace Talvo
{
namespace TestServer
{
namespace ExpressionNaming
{
    using SparkTokens::Token;

    // Brackets and prefix operators nest no deeper here; a deeper item keeps the name it has.
    constexpr std::size_t MAX_DEPTH = 64;

    std::string Upper(std::string in_text)
    {
        // The lambda takes unsigned char because std::toupper is undefined for a negative char.
        std::transform(in_text.begin(), in_text.end(), in_text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return in_text;
    }

    std::string Joined(const std::vector<std::string>& in_parts)
    {
        std::string out;
        for (std::size_t i = 0; i < in_parts.size(); ++i)
        {
            out += (i ? ", " : "") + in_parts[i];
        }
        return out;
    }

    /// A number's text as Spark prints the literal: an integer without leading zeros, a decimal
    /// with its scale as written (`1.` is 1, `.5` is 0.5); empty for exponents and suffixes.
    std::optional<std::string> NumberText(const std::string& in_whole, const std::string& in_fraction, bool in_hasPoint)
    {
        const auto isDigits = [](const std::string& in_text) {
            return std::all_of(in_text.begin(), in_text.end(), [](unsigned char c) { return std::isdigit(c); });
        };
        // A suffix fails the digit test, so 10L has no name here; a lone point has neither part
        // and fails too.
        if (!isDigits(in_whole) || !isDigits(in_fraction) || (in_whole.empty() && in_fraction.empty()))
        {
            return std::nullopt;
        }
        // For "000" no other digit is found, so the cut is at the full length and leaves nothing,
        // which the next line turns into "0". "007" becomes "7", and 00.50 becomes "0.50" since
        // the fraction is kept whole.
        std::string whole = in_whole.substr(std::min(in_whole.find_first_not_of('0'), in_whole.size()));
        whole = whole.empty() ? "0" : whole;
        return (in_hasPoint && !in_fraction.empty()) ? whole + "." + in_fraction : whole;
    }

    /// A literal with an exponent (a DOUBLE) as Java prints the double: 100.0, 1.0E-17, 1.0E308;
    /// empty for other text.
    std::optional<std::string> DoubleText(const std::string& in_literal)
    {
        // Without an exponent the text is left for NumberText, which keeps a decimal's scale as
        // written.
        const std::size_t e = in_literal.find_first_of("eE");
        if ((std::string::npos == e) || (0 == e) ||
            (std::string::npos != in_literal.find_first_not_of("0123456789.eE+-")))
        {
            return std::nullopt;
        }
        char* end = nullptr;
        const double value = std::strtod(in_literal.c_str(), &end);
        // strtod has to consume the whole text, and a value too large for a double, such as 1e999,
        // comes back infinite and is refused.
        if ((end != in_literal.c_str() + in_literal.size()) || !std::isfinite(value))
        {
            return std::nullopt;
        }
        // Zero is answered here, so the digits below always start with one that is not 0.
        if (0.0 == value)
        {
            return std::string("0.0");
        }
        // The shortest digits that read back as the value, and their power of ten.
        char buffer[64];
        const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
        const std::string scientific(buffer, written.ptr);
        const std::size_t mark = scientific.find('e');
        // 1.5e3 is written as "1.5e+03": dropping the point leaves the digits "15", and the
        // exponent is 3.
        std::string digits = scientific.substr(0, mark);
        digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
        const int exponent = std::stoi(scientific.substr(mark + 1));
        // Java prints a double without an exponent from 0.001 up to, but not including, 10000000.
        if ((-3 <= exponent) && (exponent < 7))
        {
            // The whole part is the first exponent + 1 digits, filled up with zeros. 1e2 has the
            // digit "1" and exponent 2, so two zeros are added and the result is "100.0". For
            // 1.5e-3 the whole part is "0" and the fraction "00" plus "15", giving "0.0015".
            std::string whole = (exponent < 0) ? "0" : digits.substr(0, std::min<std::size_t>(digits.size(), exponent + 1));
            whole.append((exponent >= 0) && (digits.size() < static_cast<std::size_t>(exponent + 1)) ? exponent + 1 - digits.size() : 0, '0');
            std::string fraction = (exponent < 0) ? std::string(-exponent - 1, '0') + digits
                                                  : ((digits.size() > static_cast<std::size_t>(exponent + 1)) ? digits.substr(exponent + 1) : "");
            return whole + "." + (fraction.empty() ? "0" : fraction);
        }
        // One digit goes before the point and at least one after it: 1e-17 gives "1.0E-17" and
        // 2.5e10 gives "2.5E10".
        return digits.substr(0, 1) + "." + ((1 < digits.size()) ? digits.substr(1) : "0") + "E" + std::to_string(exponent);
    }

    /// A string literal's value, its escapes read as Spark reads them; empty for a raw literal
    /// or an escape this reader does not know.
    std::optional<std::string> StringValue(const std::string& in_literal)
    {
        // A raw literal begins with its prefix letter, not with a quote, and so ends here.
        if ((in_literal.size() < 2) || (('\'' != in_literal[0]) && ('"' != in_literal[0])) ||
            (in_literal.back() != in_literal[0]))
        {
            return std::nullopt;
        }
        std::string out;
        // Runs from after the opening quote to before the closing one.
        for (std::size_t i = 1; i + 1 < in_literal.size(); ++i)
        {
            char c = in_literal[i];
            if ('\\' == c)
            {
                // The character after the backslash would be the closing quote, so the escape has
                // nothing to apply to.
                if (i + 2 >= in_literal.size())
                {
                    return std::nullopt;
                }
                const char next = in_literal[++i];
                switch (next)
                {
                    case 'n': c = '\n'; break;
                    case 't': c = '\t'; break;
                    case 'r': c = '\r'; break;
                    case '0': c = '\0'; break;
                    case 'Z': c = '\x1a'; break;
                    case '%':
                    // The backslash stays in front of % and _, where a LIKE pattern needs it: \%
                    // gives both characters, while \' gives the quote alone.
                    case '_': out += '\\'; c = next; break;
                    default:
                        // Other letters and digits (\b, \u0041, \101) are left to the item's old name.
                        if (std::isalnum(static_cast<unsigned char>(next)) && ('z' != next))
                        {
                            return std::nullopt;
                        }
                        c = next;
                }
            }
            out += c;
        }
        return out;
    }

    /// Functions Spark names by a fixed upper-case name, and with how many arguments; 0 for any.
    struct FixedName
    {
        const char* m_name;
        std::size_t m_arguments;
    };
    // Names are in lower case, as Primary() hands them to Call(). ceil and floor are limited to
    // one argument: ceil(x) becomes "CEIL(x)", while ceil(x, 2) keeps "ceil(x, 2)".
    constexpr FixedName FIXED_NAMES[] = {
        {"acos", 0},
        {"acosh", 0},
        {"asin", 0},
        {"asinh", 0},
        {"atan", 0},
        {"atan2", 0},
        {"atanh", 0},
        {"cbrt", 0},
        {"ceil", 1},
        {"cos", 0},
        {"cosh", 0},
        {"cot", 0},
        {"csc", 0},
        {"degrees", 0},
        {"e", 0},
        {"exp", 0},
        {"expm1", 0},
        {"floor", 1},
        {"hypot", 0},
        {"log10", 0},
        {"log1p", 0},
        {"log2", 0},
        {"pi", 0},
        {"power", 0},
        {"radians", 0},
        {"sec", 0},
        {"signum", 0},
        {"sin", 0},
        {"sinh", 0},
        {"sqrt", 0},
        {"tan", 0},
        {"tanh", 0},
    };

    /// Functions whose name Spark writes with the arguments the caller left out.
    struct DefaultArgument
    {
        const char* m_name;
        // The exact number of written arguments that makes Call() append m_added: round(x) becomes
        // "round(x, 0)", and round(x, 2) is left as it is.
        std::size_t m_given;
        const char* m_added;
    };
    // Each function has one row and one added value, so a call gains at most one argument.
    constexpr DefaultArgument DEFAULT_ARGUMENTS[] = {
        {"bround", 1, "0"},
        {"from_unixtime", 1, "yyyy-MM-dd HH:mm:ss"},
        {"locate", 2, "1"},
        {"lpad", 2, " "},
        {"months_between", 2, "true"},
        {"position", 2, "1"},
        {"regexp_replace", 3, "1"},
        {"round", 1, "0"},
        {"rpad", 2, " "},
        {"split", 2, "-1"},
        {"substr", 2, "2147483647"},
        {"substring", 2, "2147483647"},
        // The aggregates' and sort_array's.
        {"percentile", 2, "1"},
        {"percentile_approx", 2, "10000"},
        {"sort_array", 1, "true"},
    };
}
using ExpressionNaming::FIXED_NAMES;
using ExpressionNaming::MAX_DEPTH;
using ExpressionNaming::DEFAULT_ARGUMENTS;
using ExpressionNaming::FixedName;
using ExpressionNaming::DefaultArgument;
using ExpressionNaming::Joined;
using ExpressionNaming::NumberText;
using ExpressionNaming::StringValue;

namespace
{
    // How the name of INTERVAL 'n' DAY starts.
    const char* const DAY_INTERVAL = "INTERVAL '";

    // Subtraction is written as date_add of the negated days. With INTERVAL '3' DAY, "+" gives
    // date_add(d, extractansiintervaldays(INTERVAL '3' DAY)) and "-" gives date_add(d, (-
    // extractansiintervaldays(INTERVAL '3' DAY))).
    std::string DaysOfInterval(const std::string& in_date, const std::string& in_op, const std::string& in_interval)
    {
        const std::string days = "extractansiintervaldays(" + in_interval + ")";
        return "date_add(" + in_date + ", " + (("+" == in_op) ? days : "(- " + days + ")") + ")";
    }
}

// The pointers must stay valid while the namer is used and must lead into one contiguous token
// array, because Literal() compares neighbouring addresses.
SparkExpressionNamer::SparkExpressionNamer(const std::vector<const SparkTokens::Token*>& in_tokens, bool in_isQuoteDoubled)
    : m_tokens(in_tokens), m_isQuoteDoubled(in_isQuoteDoubled)
{
}

// Both counters are reset, so the method can be called again. Tokens left over after Or() mean
// that only a part was understood, and a name for that part would be wrong, so there is none.
std::optional<std::string> SparkExpressionNamer::Name()
{
    m_at = 0;
    m_depth = 0;
    const Result named = Or();
    if (!named || (m_at != m_tokens.size()))
    {
        return std::nullopt;
    }
    // Set only when a name was found. A cast column such as CAST(a AS INT) is named "a" by the
    // next line but does not count as a column here.
    m_isColumn = Form::COLUMN == named->m_form;
    return named->m_castColumn.empty() ? named->m_text : named->m_castColumn;
}

const SparkTokens::Token* SparkExpressionNamer::At(std::size_t in_offset) const
{
    // Null past the end lets the tests below look ahead without checking the length themselves.
    return (m_at + in_offset < m_tokens.size()) ? m_tokens[m_at + in_offset] : nullptr;
}

bool SparkExpressionNamer::IsPunctAt(char in_c, std::size_t in_offset) const
{
    const SparkTokens::Token* token = At(in_offset);
    // Operators arrive one character per token, so "||" and "<=" have to be tested at successive
    // offsets.
    return token && (SparkTokens::Kind::OTHER == token->m_kind) && (1 == token->m_text.size()) && (in_c == token->m_text[0]);
}

bool SparkExpressionNamer::IsWordAt(const char* in_lowerWord, std::size_t in_offset) const
{
    const SparkTokens::Token* token = At(in_offset);
    return token && SparkTokens::IsWord(*token, in_lowerWord);
}

// in_open must be the index of a "(": depth is unsigned, and a ")" met first would wrap it.
// Brackets inside string literals do not count, as those are tokens of another kind. The token
// count is returned when the bracket is never closed.
std::size_t SparkExpressionNamer::Closing(std::size_t in_open) const
{
    std::size_t depth = 0;
    for (std::size_t i = in_open; i < m_tokens.size(); ++i)
    {
        const SparkTokens::Token& token = *m_tokens[i];
        if (SparkTokens::Kind::OTHER == token.m_kind)
        {
            depth += ("(" == token.m_text) ? 1 : 0;
            if ((")" == token.m_text) && (0 == --depth))
            {
                return i;
            }
        }
    }
    return m_tokens.size();
}

bool SparkExpressionNamer::Take(char in_c)
{
    if (!IsPunctAt(in_c))
    {
        return false;
    }
    ++m_at;
    return true;
}

bool SparkExpressionNamer::TakeWord(const char* in_lowerWord)
{
    if (!IsWordAt(in_lowerWord))
    {
        return false;
    }
    ++m_at;
    return true;
}

SparkExpressionNamer::Result SparkExpressionNamer::Or()
{
    // Every bracket, argument and CASE operand comes back through this method, so this counter
    // bounds the recursion: level 64 is accepted and level 65 refused. The refusing return leaves
    // the counter raised, and Name() sets it to 0 again.
    if (MAX_DEPTH < ++m_depth)
    {
        return std::nullopt;
    }
    Result left = And();
    // Loops instead of recursing, which makes the operator group to the left: a OR b OR c gives
    // "((a OR b) OR c)".
    while (left && TakeWord("or"))
    {
        const Result right = And();
        left = right ? Result(Named{"(" + left->m_text + " OR " + right->m_text + ")"}) : std::nullopt;
    }
    --m_depth;
    return left;
}

SparkExpressionNamer::Result SparkExpressionNamer::And()
{
    Result left = Not();
    // The AND of a BETWEEN never gets here, because Predicate() takes it together with the upper
    // bound.
    while (left && TakeWord("and"))
    {
        const Result right = Not();
        left = right ? Result(Named{"(" + left->m_text + " AND " + right->m_text + ")"}) : std::nullopt;
    }
    return left;
}

SparkExpressionNamer::Result SparkExpressionNamer::Not()
{
    if (!IsWordAt("not"))
    {
        return Predicate();
    }
    // NOT calls itself without passing through Or(), so it has to count its own depth. It binds
    // looser than a comparison: NOT a = 1 gives "(NOT (a = 1))".
    if (MAX_DEPTH < ++m_depth)
    {
        return std::nullopt;
    }
    ++m_at;
    const Result operand = Not();
    --m_depth;
    return operand ? Result(Named{"(NOT " + operand->m_text + ")"}) : std::nullopt;
}

// Reads one value and at most one test after it (IS, BETWEEN, IN, LIKE and their like). The tests
// are rewritten in terms of simpler operators where the name shows them so; a value without a test
// is returned unchanged, with its form.
SparkExpressionNamer::Result SparkExpressionNamer::Predicate()
{
    const Result value = Comparison();
    if (!value)
    {
        return value;
    }
    const std::string& v = value->m_text;
    if (TakeWord("is"))
    {
        const bool isNot = TakeWord("not");
        std::string text;
        if (TakeWord("null"))
        {
            return Named{"(" + v + (isNot ? " IS NOT NULL)" : " IS NULL)")};
        }
        if (IsWordAt("true") || IsWordAt("false"))
        {
            // IS TRUE is the null-safe comparison: a IS TRUE gives "(a <=> true)", and a IS NOT
            // TRUE gives "(NOT (a <=> true))".
            text = "(" + v + " <=> " + SparkTokens::LowerCase(At()->m_text) + ")";
            ++m_at;
        }
        else if (TakeWord("distinct") && TakeWord("from"))
        {
            const Result other = Comparison();
            if (!other)
            {
                return std::nullopt;
            }
            text = "(" + v + " <=> " + other->m_text + ")";
            // The negation is the other way round here: IS DISTINCT FROM is the negated null-safe
            // equality, and IS NOT DISTINCT FROM the plain one.
            return Named{isNot ? text : "(NOT " + text + ")"};
        }
        else
        {
            return std::nullopt;
        }
        return Named{isNot ? "(NOT " + text + ")" : text};
    }
    // Remembered because NOT may be taken below before it is known whether a predicate follows.
    const std::size_t start = m_at;
    const bool isNot = TakeWord("not");
    std::string text;
    if (TakeWord("between"))
    {
        // The bounds are read with Comparison(), which stops at AND. a BETWEEN 1 AND 5 gives "((a
        // >= 1) AND (a <= 5))", with the value's text written twice.
        const Result low = Comparison();
        const Result high = (low && TakeWord("and")) ? Comparison() : std::nullopt;
        if (!high)
        {
            return std::nullopt;
        }
        text = "((" + v + " >= " + low->m_text + ") AND (" + v + " <= " + high->m_text + "))";
    }
    else if (IsWordAt("in") && IsPunctAt('(', 1))
    {
        // Puts m_at on the "(", where both Subquery() and Arguments() expect it.
        ++m_at;
        if (IsWordAt("select", 1) || IsWordAt("with", 1))
        {
            const Result query = Subquery("listquery");
            if (!query)
            {
                return std::nullopt;
            }
            text = "(" + v + " IN (" + query->m_text + "))";
        }
        else
        {
            const std::optional<std::vector<std::string>> list = Arguments();
            // IN () has no name, although Arguments() itself accepts an empty list for calls.
            if (!list || list->empty())
            {
                return std::nullopt;
            }
            text = "(" + v + " IN (" + Joined(*list) + "))";
        }
    }
    else if (TakeWord("like"))
    {
        if (IsWordAt("any") || IsWordAt("all") || IsWordAt("some"))
        {
            return std::nullopt;
        }
        const Result pattern = Comparison();
        // An ESCAPE character is read, so that its tokens are consumed, but it does not appear in
        // the name.
        if (!pattern || (TakeWord("escape") && !Comparison()))
        {
            return std::nullopt;
        }
        // LIKE carries no brackets of its own: a LIKE 'b%' gives "a LIKE b%", and with NOT it is
        // "(NOT a LIKE b%)".
        text = v + " LIKE " + pattern->m_text;
    }
    else if (TakeWord("rlike") || TakeWord("regexp") || TakeWord("ilike"))
    {
        // The keyword was just taken, so it is the token before m_at. REGEXP and RLIKE share one
        // spelling: a REGEXP 'x' gives "RLIKE(a, x)".
        const std::string function = SparkTokens::IsWord(*m_tokens[m_at - 1], "ilike") ? "ilike" : "RLIKE";
        const Result pattern = Comparison();
        if (!pattern)
        {
            return std::nullopt;
        }
        text = function + "(" + v + ", " + pattern->m_text + ")";
    }
    else
    {
        // Gives back a NOT that no predicate followed; the leftover token then makes an outer
        // level or Name() refuse the item.
        m_at = start;
        return value;
    }
    return Named{isNot ? "(NOT " + text + ")" : text};
}

SparkExpressionNamer::Result SparkExpressionNamer::Comparison()
{
    Result left = BitOr();
    while (left)
    {
        // The operator from the punctuation that follows: =, ==, <>, !=, <, <=, >, >=, <=>.
        std::string op;
        // Collects up to three tokens, which may be more than the operator itself; the search
        // below settles how many belong to it.
        for (std::size_t i = 0; (i < 3) && (IsPunctAt('=', i) || IsPunctAt('<', i) || IsPunctAt('>', i) || IsPunctAt('!', i)); ++i)
        {
            op += At(i)->m_text;
        }
        // Longer operators stand before their own prefixes, since the first match wins: with "="
        // first, "==" would be cut in two, and "<=>" would be read as "<=" if that came earlier.
        static const char* const OPERATORS[] = {"<=>", "==", "<>", "!=", "<=", ">=", "=", "<", ">"};
        const char* const* found = std::find_if(std::begin(OPERATORS), std::end(OPERATORS),
                                                [&op](const char* in_op) { return 0 == op.compare(0, std::string(in_op).size(), in_op); });
        if (std::end(OPERATORS) == found)
        {
            return left;
        }
        op = *found;
        // Each operator character is a token of its own, so the length of the text is also the
        // number of tokens to skip.
        m_at += op.size();
        const Result right = BitOr();
        if (!right)
        {
            return std::nullopt;
        }
        if (("<>" == op) || ("!=" == op))
        {
            // Inequality is written as a negated equality: a <> b gives "(NOT (a = b))".
            left = Named{"(NOT (" + left->m_text + " = " + right->m_text + "))"};
        }
        else
        {
            left = Named{"(" + left->m_text + " " + (("==" == op) ? std::string("=") : op) + " " + right->m_text + ")"};
        }
    }
    return left;
}

// One loop serves the three bit operators; in_next is the method of the next tighter level. Their
// chain makes | the loosest and & the tightest, so a | b & c gives "(a | (b & c))".
SparkExpressionNamer::Result SparkExpressionNamer::Bitwise(char in_op, Result (SparkExpressionNamer::*in_next)())
{
    Result left = (this->*in_next)();
    // "||" is concatenation, read with the sums.
    while (left && IsPunctAt(in_op) && !IsPunctAt('|', 1))
    {
        ++m_at;
        const Result right = (this->*in_next)();
        left = right ? Result(Named{"(" + left->m_text + " " + in_op + " " + right->m_text + ")"}) : std::nullopt;
    }
    return left;
}

SparkExpressionNamer::Result SparkExpressionNamer::BitOr()
{
    return Bitwise('|', &SparkExpressionNamer::BitXor);
}

SparkExpressionNamer::Result SparkExpressionNamer::BitXor()
{
    return Bitwise('^', &SparkExpressionNamer::BitAnd);
}

SparkExpressionNamer::Result SparkExpressionNamer::BitAnd()
{
    return Bitwise('&', &SparkExpressionNamer::Additive);
}

// "||" shares this level with + and - and groups to the left with them: a || b + c gives
// "(concat(a, b) + c)".
SparkExpressionNamer::Result SparkExpressionNamer::Additive()
{
    Result left = Multiplicative();
    while (left)
    {
        if (IsPunctAt('|') && IsPunctAt('|', 1))
        {
            m_at += 2;
            const Result right = Multiplicative();
            left = right ? Result(Named{"concat(" + left->m_text + ", " + right->m_text + ")"}) : std::nullopt;
        }
        else if (IsPunctAt('+') || IsPunctAt('-'))
        {
            const std::string op = m_tokens[m_at++]->m_text;
            const Result right = Multiplicative();
            left = right ? Result(Sum(*left, op, *right)) : std::nullopt;
        }
        else
        {
            return left;
        }
    }
    return left;
}

// The result keeps Form::DATE where it is a date, so sums can be chained: DATE '2024-01-01' + 1 +
// 2 gives "date_add(date_add(DATE '2024-01-01', 1), 2)". A plain column has Form::COLUMN whatever
// its type, so d + 1 stays "(d + 1)".
SparkExpressionNamer::Named SparkExpressionNamer::Sum(const Named& in_left, const std::string& in_op, const Named& in_right)
{
    // A date and INTERVAL 'n' DAY are date_add of the interval's days; any other value and the
    // interval stand without brackets.
    if (0 == in_right.m_text.rfind(DAY_INTERVAL, 0))
    {
        return (Form::DATE == in_left.m_form) ? Named{DaysOfInterval(in_left.m_text, in_op, in_right.m_text), Form::DATE}
                                              : Named{in_left.m_text + " " + in_op + " " + in_right.m_text};
    }
    // A date and a whole number of days are date_add and date_sub.
    const auto isDays = [](const Named& in_named) {
        // A number with a point is no count of days, so DATE '2024-01-01' + 1.5 falls through to
        // the bracketed sum.
        return (Form::NUMBER == in_named.m_form) && (std::string::npos == in_named.m_text.find('.'));
    };
    if ((Form::DATE == in_left.m_form) && isDays(in_right))
    {
        return Named{(("+" == in_op) ? "date_add(" : "date_sub(") + in_left.m_text + ", " + in_right.m_text + ")", Form::DATE};
    }
    // Only addition may have the date on the right: 1 + DATE '2024-01-01' swaps its operands, and
    // a subtraction in that order is bracketed as it stands.
    if (("+" == in_op) && isDays(in_left) && (Form::DATE == in_right.m_form))
    {
        return Named{"date_add(" + in_right.m_text + ", " + in_left.m_text + ")", Form::DATE};
    }
    return Named{"(" + in_left.m_text + " " + in_op + " " + in_right.m_text + ")"};
}

SparkExpressionNamer::Result SparkExpressionNamer::Multiplicative()
{
    Result left = Unary();
    // Groups to the left as the sums do: a * b / c gives "((a * b) / c)". The word DIV is written
    // in lower case whatever its case in the statement.
    while (left)
    {
        std::string op;
        if (IsPunctAt('*') || IsPunctAt('/') || IsPunctAt('%'))
        {
            op = m_tokens[m_at]->m_text;
        }
        else if (IsWordAt("div"))
        {
            op = "div";
        }
        else
        {
            return left;
        }
        ++m_at;
        const Result right = Unary();
        left = right ? Result(Named{"(" + left->m_text + " " + op + " " + right->m_text + ")"}) : std::nullopt;
    }
    return left;
}

SparkExpressionNamer::Result SparkExpressionNamer::Unary()
{
    if (!IsPunctAt('-') && !IsPunctAt('+') && !IsPunctAt('~'))
    {
        return Primary();
    }
    const char op = m_tokens[m_at]->m_text[0];
    ++m_at;
    // A chain of signs recurses without passing through Or(), so it is counted here.
    if (MAX_DEPTH < ++m_depth)
    {
        return std::nullopt;
    }
    // A minus before a number is part of the literal: -1, and -0 is 0.
    const bool isLiteral = ('-' == op) && At() && (SparkTokens::Kind::OTHER == At()->m_kind) &&
        (std::isdigit(static_cast<unsigned char>(At()->m_text[0])) || (IsPunctAt('.') && At(1) && (SparkTokens::Kind::OTHER == At(1)->m_kind)));
    const Result operand = Unary();
    --m_depth;
    if (!operand)
    {
        return std::nullopt;
    }
    if (isLiteral && (Form::NUMBER == operand->m_form))
    {
        // The sign is dropped when the text holds nothing but zeros and a point, so -0.0 gives
        // "0.0".
        const bool isZero = std::string::npos == operand->m_text.find_first_not_of("0.");
        return Named{isZero ? operand->m_text : "-" + operand->m_text, Form::NUMBER};
    }
    if ('~' == op)
    {
        return Named{"~" + operand->m_text};
    }
    return Named{std::string("(") + op + " " + operand->m_text + ")"};
}

// The order of the tests matters: a word is a typed literal, interval, CASE, cast or call only if
// the tokens after it fit, and what remains is read as a column. A column named date thus still
// works, as no string follows it.
SparkExpressionNamer::Result SparkExpressionNamer::Primary()
{
    const SparkTokens::Token* token = At();
    if (!token)
    {
        return std::nullopt;
    }
    if (IsPunctAt('('))
    {
        return Bracketed();
    }
    if ((SparkTokens::Kind::STRING == token->m_kind) || (SparkTokens::Kind::OTHER == token->m_kind))
    {
        return Literal();
    }
    if (SparkTokens::Kind::WORD == token->m_kind)
    {
        const std::string word = SparkTokens::LowerCase(token->m_text);
        if (("null" == word) || ("true" == word) || ("false" == word))
        {
            ++m_at;
            return Named{("null" == word) ? "NULL" : word};
        }
        if ((("date" == word) || ("timestamp" == word) || ("x" == word)) && At(1) && (SparkTokens::Kind::STRING == At(1)->m_kind))
        {
            m_at += 2;
            // Bytes are named by their hexadecimal digits in capitals: X'0AFF'.
            return Named{ExpressionNaming::Upper(word) + ("x" == word ? ExpressionNaming::Upper(m_tokens[m_at - 1]->m_text)
                                                                       : " " + m_tokens[m_at - 1]->m_text),
                         ("date" == word) ? Form::DATE : Form::OTHER};
        }
        // The result must start with DAY_INTERVAL, by which Sum() and Call() recognise it.
        // INTERVAL 3 DAYS and INTERVAL '3' DAY both give "INTERVAL '3' DAY"; intervals of other
        // units are refused further down.
        if (("interval" == word) && At(1) && At(2) &&
            ((SparkTokens::Kind::STRING == At(1)->m_kind) || (SparkTokens::Kind::OTHER == At(1)->m_kind)) &&
            (IsWordAt("day", 2) || IsWordAt("days", 2)))
        {
            // INTERVAL 'n' DAY, with the number quoted and the unit in the singular.
            const std::string& value = At(1)->m_text;
            const bool isQuoted = (SparkTokens::Kind::STRING == At(1)->m_kind) && (2 <= value.size());
            m_at += 3;
            return Named{"INTERVAL '" + (isQuoted ? value.substr(1, value.size() - 2) : value) + "' DAY"};
        }
        if (("current_date" == word) || ("current_timestamp" == word))
        {
            ++m_at;
            // The brackets are optional and the name has them either way, but an argument between
            // them is refused.
            if (IsPunctAt('('))
            {
                if (!IsPunctAt(')', 1))
                {
                    return std::nullopt;
                }
                m_at += 2;
            }
            return Named{word + "()", ("current_date" == word) ? Form::DATE : Form::OTHER};
        }
        if ("case" == word)
        {
            return Case();
        }
        if (("cast" == word) && IsPunctAt('(', 1))
        {
            return Cast();
        }
        // Only EXISTS with a query is handled here; exists(...) with anything else goes on as an
        // ordinary call.
        if (("exists" == word) && IsPunctAt('(', 1) && (IsWordAt("select", 2) || IsWordAt("with", 2)))
        {
            ++m_at;
            return Subquery("exists");
        }
        if (IsPunctAt('(', 1))
        {
            ++m_at;
            return Call(word);
        }
        // A word that opens a clause cannot be a column, so the item is given up. A NAME token is
        // not subject to this test and may spell such a word.
        if (SparkTokens::IsClauseWord(*token) || ("interval" == word))
        {
            return std::nullopt;
        }
    }
    if ((SparkTokens::Kind::WORD != token->m_kind) && (SparkTokens::Kind::NAME != token->m_kind))
    {
        return std::nullopt;
    }
    // A column, perhaps qualified: named by its last part.
    std::string name = SparkTokens::NameText(*token);
    ++m_at;
    while (IsPunctAt('.') && At(1) && ((SparkTokens::Kind::WORD == At(1)->m_kind) || (SparkTokens::Kind::NAME == At(1)->m_kind)))
    {
        name = SparkTokens::NameText(*At(1));
        m_at += 2;
    }
    // What follows the name is more than a column, such as t.* or a function with a qualified
    // name, and has no name here.
    if (IsPunctAt('.') || IsPunctAt('('))
    {
        return std::nullopt;
    }
    return Named{name, Form::COLUMN};
}

SparkExpressionNamer::Result SparkExpressionNamer::Bracketed()
{
    // Tested before the bracket is taken, since Subquery() expects m_at on it.
    if (IsWordAt("select", 1) || IsWordAt("with", 1))
    {
        return Subquery("scalarsubquery");
    }
    ++m_at;
    Result inner = Or();
    if (!inner || !Take(')'))
    {
        return std::nullopt;
    }
    // The brackets add nothing to the text, as operators write their own. The whole result is
    // passed on, form and cast column included, so (a) is still a column and (CAST(a AS INT)) is
    // still named "a".
    return inner;
}

SparkExpressionNamer::Result SparkExpressionNamer::Literal()
{
    const SparkTokens::Token* token = At();
    if (SparkTokens::Kind::STRING == token->m_kind)
    {
        // Literals side by side are one: 'it' 's' is its; so is 'it''s' unless the doubled quote
        // is the quote (the two literals then touch in the stream).
        std::string text;
        const SparkTokens::Token* last = nullptr;
        while (At() && (SparkTokens::Kind::STRING == At()->m_kind))
        {
            // Two neighbouring addresses mean that no blank stood between the literals in the
            // statement. Both must also use the same quote character, or 'a'"b" would gain a
            // quote.
            if (m_isQuoteDoubled && (nullptr != last) && (last + 1 == At()) && (last->m_text.back() == At()->m_text[0]))
            {
                text += At()->m_text[0];
            }
            last = At();
            const std::optional<std::string> value = StringValue(At()->m_text);
            // One literal with an unknown escape makes the whole run unnamed.
            if (!value)
            {
                return std::nullopt;
            }
            text += *value;
            ++m_at;
        }
        return Named{text};
    }
    // A number, or ".5".
    std::string whole = token->m_text;
    std::string fraction;
    bool hasPoint = false;
    if (IsPunctAt('.'))
    {
        if (!At(1) || (SparkTokens::Kind::OTHER != At(1)->m_kind))
        {
            return std::nullopt;
        }
        // For ".5" the point and the digits are two tokens: whole is emptied, the digits become
        // the fraction, and m_at advances once here and once at the common step below. NumberText
        // then gives "0.5".
        whole.clear();
        fraction = At(1)->m_text;
        hasPoint = true;
        ++m_at;
    }
    else if (!std::isdigit(static_cast<unsigned char>(whole[0])))
    {
        return std::nullopt;
    }
    else if (const std::optional<std::string> real = ExpressionNaming::DoubleText(whole))
    {
        ++m_at;
        return Named{*real};
    }
    else if (std::string::npos != whole.find('.'))
    {
        fraction = whole.substr(whole.find('.') + 1);
        whole = whole.substr(0, whole.find('.'));
        hasPoint = true;
    }
    ++m_at;
    const std::optional<std::string> text = NumberText(whole, fraction, hasPoint);
    if (!text)
    {
        return std::nullopt;
    }
    return Named{*text, Form::NUMBER};
}

// Reads a type with up to two sizes and returns its canonical name; nested types such as
// ARRAY<INT> are not in the table and have no name.
std::optional<std::string> SparkExpressionNamer::TypeName()
{
    const SparkTokens::Token* token = At();
    if (!token || (SparkTokens::Kind::WORD != token->m_kind))
    {
        return std::nullopt;
    }
    const std::string word = SparkTokens::LowerCase(token->m_text);
    ++m_at;
    std::vector<std::string> sizes;
    if (Take('('))
    {
        while (At() && (SparkTokens::Kind::OTHER == At()->m_kind) && std::isdigit(static_cast<unsigned char>(At()->m_text[0])))
        {
            sizes.push_back(At()->m_text);
            ++m_at;
            if (!Take(','))
            {
                break;
            }
        }
        // Empty brackets, a size that is not a number and a third size all end here.
        if (!Take(')') || sizes.empty() || (2 < sizes.size()))
        {
            return std::nullopt;
        }
    }
    struct Alias
    {
        const char* m_written;
        const char* m_name;
    };
    static const Alias ALIASES[] = {
        {"bigint", "BIGINT"}, {"binary", "BINARY"}, {"boolean", "BOOLEAN"}, {"byte", "TINYINT"}, {"char", "STRING"},
        {"date", "DATE"}, {"double", "DOUBLE"}, {"float", "FLOAT"}, {"int", "INT"}, {"integer", "INT"},
        {"long", "BIGINT"}, {"real", "FLOAT"}, {"short", "SMALLINT"}, {"smallint", "SMALLINT"}, {"string", "STRING"},
        {"timestamp", "TIMESTAMP"}, {"tinyint", "TINYINT"}, {"varchar", "STRING"},
    };
    if (("decimal" == word) || ("dec" == word) || ("numeric" == word))
    {
        // Missing sizes are filled in: DECIMAL gives "DECIMAL(10,0)", DECIMAL(5) gives
        // "DECIMAL(5,0)" and DECIMAL(5,2) stays as it is, without a blank after the comma.
        return "DECIMAL(" + (sizes.empty() ? std::string("10") : sizes[0]) + "," + ((2 == sizes.size()) ? sizes[1] : "0") + ")";
    }
    for (const Alias& alias : ALIASES)
    {
        // Only the text types take a length.
        if ((word == alias.m_written) && (sizes.empty() || (("STRING" == std::string(alias.m_name)) && ("string" != word))))
        {
            return std::string(alias.m_name);
        }
    }
    return std::nullopt;
}

SparkExpressionNamer::Result SparkExpressionNamer::Cast()
{
    // Skips the word and its bracket, both already checked by Primary().
    m_at += 2;
    const Result operand = Or();
    if (!operand || !TakeWord("as"))
    {
        return std::nullopt;
    }
    const std::optional<std::string> type = TypeName();
    if (!type || !Take(')'))
    {
        return std::nullopt;
    }
    // The column's name is carried beside the text and used by Name() only, when the cast is the
    // whole item. Inside a larger expression the text counts: CAST(a AS INT) + 1 gives "(CAST(a AS
    // INT) + 1)".
    return Named{"CAST(" + operand->m_text + " AS " + *type + ")", ("DATE" == *type) ? Form::DATE : Form::OTHER,
                 (Form::COLUMN == operand->m_form) ? operand->m_text : std::string()};
}

// The form with a subject is rewritten as one with conditions: CASE x WHEN 1 THEN 'a' ELSE 'b' END
// gives "CASE WHEN (x = 1) THEN a ELSE b END". At least one WHEN and the closing END are required.
SparkExpressionNamer::Result SparkExpressionNamer::Case()
{
    ++m_at;
    Result subject;
    if (!IsWordAt("when"))
    {
        subject = Or();
        if (!subject)
        {
            return std::nullopt;
        }
    }
    std::string text = "CASE";
    bool hasWhen = false;
    while (TakeWord("when"))
    {
        const Result condition = Or();
        const Result value = (condition && TakeWord("then")) ? Or() : std::nullopt;
        if (!value)
        {
            return std::nullopt;
        }
        text += " WHEN " + (subject ? "(" + subject->m_text + " = " + condition->m_text + ")" : condition->m_text) +
            " THEN " + value->m_text;
        hasWhen = true;
    }
    if (TakeWord("else"))
    {
        const Result otherwise = Or();
        if (!otherwise)
        {
            return std::nullopt;
        }
        text += " ELSE " + otherwise->m_text;
    }
    if (!hasWhen || !TakeWord("end"))
    {
        return std::nullopt;
    }
    return Named{text + " END"};
}

// Expects m_at on the "(" and leaves it after the ")". An empty list is a valid result, distinct
// from the empty optional of a failure. Only texts are returned, so the forms of the arguments are
// lost to the caller.
std::optional<std::vector<std::string>> SparkExpressionNamer::Arguments()
{
    if (!Take('('))
    {
        return std::nullopt;
    }
    std::vector<std::string> arguments;
    if (Take(')'))
    {
        return arguments;
    }
    do
    {
        const Result argument = Or();
        if (!argument)
        {
            return std::nullopt;
        }
        arguments.push_back(argument->m_text);
    } while (Take(','));
    if (!Take(')'))
    {
        return std::nullopt;
    }
    return arguments;
}

SparkExpressionNamer::Result SparkExpressionNamer::SpecialCall(const std::string& in_name)
{
    // m_at is on the "(".
    if ("extract" == in_name)
    {
        const SparkTokens::Token* field = At(1);
        if (!field || (SparkTokens::Kind::WORD != field->m_kind) || !IsWordAt("from", 2))
        {
            return std::nullopt;
        }
        m_at += 3;
        const Result source = Or();
        if (!source || !Take(')'))
        {
            return std::nullopt;
        }
        // The field keeps the letter case of the statement.
        return Named{"extract(" + field->m_text + " FROM " + source->m_text + ")"};
    }
    if ("trim" == in_name)
    {
        ++m_at;
        // BOTH is the default, so TRIM('x' FROM s) gives "TRIM(BOTH x FROM s)". Without characters
        // the side picks a function instead: TRIM(LEADING FROM s) gives "ltrim(s)".
        std::string side = "BOTH";
        for (const char* word : {"both", "leading", "trailing"})
        {
            if (TakeWord(word))
            {
                side = ExpressionNaming::Upper(word);
            }
        }
        Result characters;
        if (!IsWordAt("from"))
        {
            characters = Or();
        }
        const Result source = TakeWord("from") ? Or() : std::nullopt;
        if (!source || !Take(')'))
        {
            return std::nullopt;
        }
        if (characters)
        {
            return Named{"TRIM(" + side + " " + characters->m_text + " FROM " + source->m_text + ")"};
        }
        const char* function = ("LEADING" == side) ? "ltrim(" : (("TRAILING" == side) ? "rtrim(" : "trim(");
        return Named{function + source->m_text + ")"};
    }
    if ("position" == in_name)
    {
        // Reading the needle with Or() would let Predicate() take 'b' IN ('abc') as a list test
        // and leave no haystack.
        ++m_at;
        // The needle stops before IN.
        const Result needle = BitOr();
        const Result haystack = (needle && TakeWord("in")) ? Or() : std::nullopt;
        if (!haystack || !Take(')'))
        {
            return std::nullopt;
        }
        // Written as the three-argument locate: position('b' IN s) gives "locate(b, s, 1)".
        return Named{"locate(" + needle->m_text + ", " + haystack->m_text + ", 1)"};
    }
    // substring(s FROM p [FOR n]), substr the same.
    ++m_at;
    const Result source = Or();
    const Result from = (source && TakeWord("from")) ? Or() : std::nullopt;
    if (!from)
    {
        return std::nullopt;
    }
    // Without FOR the length is the same number DEFAULT_ARGUMENTS adds to the comma form, so
    // substring(s FROM 2) and substring(s, 2) get one name.
    Result length = Named{"2147483647"};
    if (TakeWord("for"))
    {
        length = Or();
    }
    if (!length || !Take(')'))
    {
        return std::nullopt;
    }
    return Named{"substring(" + source->m_text + ", " + from->m_text + ", " + length->m_text + ")"};
}

// in_name is in lower case. Reads the arguments, adds a default where one applies, then looks for
// a special spelling; a call that has none is written as name, bracket and arguments.
SparkExpressionNamer::Result SparkExpressionNamer::Call(const std::string& in_name)
{
    // m_at is on the "(".
    const bool isSpecial = ("extract" == in_name) || ("trim" == in_name) || ("position" == in_name) ||
        ("substring" == in_name) || ("substr" == in_name);
    if (isSpecial)
    {
        // The forms with FROM (position: IN); the others are plain calls.
        const char* keyword = ("position" == in_name) ? "in" : "from";
        const std::size_t close = Closing(m_at);
        bool hasKeyword = false;
        int depth = 1;
        for (std::size_t i = m_at + 1; i < close; ++i)
        {
            // Only a keyword directly inside this call's brackets counts. In substring((SELECT a
            // FROM t), 2) the FROM is at depth 2, so the call is read as a plain one.
            depth += IsPunctAt('(', i - m_at) ? 1 : (IsPunctAt(')', i - m_at) ? -1 : 0);
            hasKeyword = hasKeyword || ((1 == depth) && SparkTokens::IsWord(*m_tokens[i], keyword));
        }
        if (hasKeyword)
        {
            return SpecialCall(in_name);
        }
    }
    std::string prefix;
    std::optional<std::vector<std::string>> arguments;
    if (("count" == in_name) && IsPunctAt('*', 1) && IsPunctAt(')', 2))
    {
        m_at += 3;
        // The star is named as the literal 1, so count(*) gives "count(1)".
        arguments = std::vector<std::string>{"1"};
    }
    else if (IsWordAt("distinct", 1) || IsWordAt("all", 1))
    {
        // ALL is dropped from the name: sum(ALL a) gives "sum(a)", while count(DISTINCT a) keeps
        // its word.
        prefix = IsWordAt("distinct", 1) ? "DISTINCT " : "";
        m_at += 2;
        arguments.emplace();
        do
        {
            const Result argument = Or();
            if (!argument)
            {
                return std::nullopt;
            }
            arguments->push_back(argument->m_text);
        } while (Take(','));
        if (!Take(')'))
        {
            return std::nullopt;
        }
    }
    else
    {
        arguments = Arguments();
    }
    // Window, filter and WITHIN GROUP clauses are not read here, so a call followed by one gets no
    // name.
    if (!arguments || IsWordAt("over") || IsWordAt("filter") || IsWordAt("within"))
    {
        return std::nullopt;
    }
    std::vector<std::string>& args = *arguments;
    for (const DefaultArgument& added : DEFAULT_ARGUMENTS)
    {
        if ((in_name == added.m_name) && (args.size() == added.m_given))
        {
            args.push_back(added.m_added);
        }
    }
    // Special spellings are for calls without DISTINCT; with it, the general form at the end is
    // used.
    if (prefix.empty())
    {
        // A date and INTERVAL 'n' DAY, which the typing wrote as date_add or date_sub of the interval.
        if ((("date_add" == in_name) || ("date_sub" == in_name)) && (2 == args.size()) &&
            (0 == args[1].rfind(DAY_INTERVAL, 0)))
        {
            // The same text as Sum() writes for the operator form, so date_add(d, INTERVAL '3'
            // DAY) and a date plus that interval agree.
            return Named{DaysOfInterval(args[0], ("date_add" == in_name) ? "+" : "-", args[1]), Form::DATE};
        }
        if (("log" == in_name) && (1 == args.size()))
        {
            // One argument gets the base written out; log(2, x) passes this by and becomes "LOG(2,
            // x)" below.
            return Named{"LOG(E(), " + args[0] + ")"};
        }
        // first(x, ignoreNulls) and last(...) are named by x alone.
        if ((("first" == in_name) || ("last" == in_name)) && (2 == args.size()))
        {
            return Named{in_name + "(" + args[0] + ")"};
        }
        if (("if" == in_name) && (3 == args.size()))
        {
            return Named{"(IF(" + Joined(args) + "))"};
        }
        if ((("isnull" == in_name) || ("isnotnull" == in_name)) && (1 == args.size()))
        {
            return Named{"(" + args[0] + (("isnull" == in_name) ? " IS NULL)" : " IS NOT NULL)")};
        }
        if (("positive" == in_name) && (1 == args.size()))
        {
            return Named{"(+ " + args[0] + ")"};
        }
        const bool isFixed = std::any_of(std::begin(FIXED_NAMES), std::end(FIXED_NAMES), [&](const FixedName& in_fixed) {
            return (in_name == in_fixed.m_name) && ((0 == in_fixed.m_arguments) || (args.size() == in_fixed.m_arguments));
        });
        if (isFixed || ("log" == in_name) || ("rlike" == in_name) || ("regexp_like" == in_name))
        {
            return Named{ExpressionNaming::Upper(in_name) + "(" + Joined(args) + ")"};
        }
    }
    return Named{in_name + "(" + prefix + Joined(args) + ")"};
}

// The inside of the query is scanned, not parsed, so its syntax does not limit which subqueries
// get a name. For EXISTS (SELECT 1 FROM t WHERE t.id = o.id) the inner names include "t" but not
// "o", and the result is "exists(id)". A query without outer columns gives empty brackets.
SparkExpressionNamer::Result SparkExpressionNamer::Subquery(const char* in_function)
{
    // m_at is on the "(": Spark names a subquery by the outer columns it reads, in the order it
    // reads them. A qualifier that names nothing inside the subquery is an outer one.
    const std::size_t open = m_at;
    const std::size_t close = Closing(open);
    if (close >= m_tokens.size())
    {
        return std::nullopt;
    }
    const auto isName = [this](std::size_t in_at) {
        return (SparkTokens::Kind::WORD == m_tokens[in_at]->m_kind) || (SparkTokens::Kind::NAME == m_tokens[in_at]->m_kind);
    };
    const auto isDot = [this](std::size_t in_at) {
        return (SparkTokens::Kind::OTHER == m_tokens[in_at]->m_kind) && ("." == m_tokens[in_at]->m_text);
    };
    // Collects the unqualified words and names of the whole query, keywords among them, which does
    // no harm as the set is only asked about qualifiers. Both sides are in lower case.
    std::set<std::string> inner;
    for (std::size_t i = open + 1; i < close; ++i)
    {
        // A table with an alias is known inside by its alias only.
        const bool isAliased = (SparkTokens::IsWord(*m_tokens[i - 1], "from") || SparkTokens::IsWord(*m_tokens[i - 1], "join")) &&
            (i + 1 < close) && isName(i + 1) &&
            (SparkTokens::IsWord(*m_tokens[i + 1], "as") || !SparkTokens::IsClauseWord(*m_tokens[i + 1])) &&
            !SparkTokens::IsWord(*m_tokens[i + 1], "left") && !SparkTokens::IsWord(*m_tokens[i + 1], "right") &&
            !SparkTokens::IsWord(*m_tokens[i + 1], "cross");
        // Leaving out an aliased table matters when the outer query reads the same one: with FROM
        // t x WHERE x.id = t.id, "x" is inner and "t" is not, so t.id counts as outer.
        if (isName(i) && !isDot(i - 1) && !isDot(i + 1) && !isAliased)
        {
            inner.insert(SparkTokens::LowerCase(SparkTokens::NameText(*m_tokens[i])));
        }
    }
    std::vector<std::string> outer;
    for (std::size_t i = open + 1; i + 2 < close; ++i)
    {
        // The first part of a qualified table, as in FROM s.t, looks just like a column's
        // qualifier and must be left out.
        const bool isTable = SparkTokens::IsWord(*m_tokens[i - 1], "from") || SparkTokens::IsWord(*m_tokens[i - 1], "join");
        if (isName(i) && !isDot(i - 1) && isDot(i + 1) && isName(i + 2) && !isTable &&
            !inner.count(SparkTokens::LowerCase(SparkTokens::NameText(*m_tokens[i]))))
        {
            // Only the column's own name is kept, and a column read twice is listed twice.
            outer.push_back(SparkTokens::NameText(*m_tokens[i + 2]));
        }
    }
    // Continues after the closing bracket, since nothing above moved m_at.
    m_at = close + 1;
    return Named{std::string(in_function) + "(" + Joined(outer) + ")"};
}
}
}
