/*
 * Works out the result types of those select items whose type the server fixes itself, such as a
 * division, a CASE or a date function. SparkResultTypes cuts the outer query into its WITH prefix,
 * select list and FROM clause, and hands each item to an ExpressionTyper. That class is a
 * recursive-descent reader that moves one cursor over the shared tokens and builds the type from
 * the operands upwards. Names of columns are resolved through the caller's probe, with a small
 * query made from the prefix and the FROM clause. An item that cannot be read, or has no such
 * type, gets an empty entry instead of a guess.
 */
#include "testserver/SparkTypes.h"

#include "testserver/SparkTokens.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

using apache::hive::service::cli::thrift::TTypeId;

namespace Talvo
{
namespace TestServer
{
namespace SparkTypeRules
{
namespace
{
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

    const int MAX_PRECISION = 38;
    // Serves twice: as the scale an oversized decimal may be cut down to, and as the least scale a
    // decimal division begins with.
    const int MINIMUM_ADJUSTED_SCALE = 6;

    /// An expression's type, when known, and what the rules below need besides.
    struct Typed
    {
        // While this is false the type means nothing. Arithmetic and Wider pass the state on: one
        // unknown operand makes their result unknown.
        bool m_isKnown = false;
        ColumnType m_type;
        /// An integer literal: decimal arithmetic gives it only the precision of its digits.
        bool m_isIntegerLiteral = false;
        // Counted without leading zeros and at least 1; it has a meaning only beside
        // m_isIntegerLiteral.
        int m_literalDigits = 0;
        /// The expression is one of the forms whose type the server fixes.
        bool m_isSparkForm = false;
    };

    // Length, precision and scale keep the defaults of ColumnType; callers that need others set
    // them afterwards.
    Typed Known(TTypeId::type in_typeId, bool in_isSparkForm = false)
    {
        Typed typed;
        typed.m_isKnown = true;
        typed.m_type.m_typeId = in_typeId;
        typed.m_isSparkForm = in_isSparkForm;
        return typed;
    }

    Typed Decimal(int in_precision, int in_scale)
    {
        Typed typed = Known(TTypeId::DECIMAL_TYPE);
        typed.m_type.m_precision = in_precision;
        typed.m_type.m_scale = in_scale;
        return typed;
    }

    // A decimal of more than 38 digits keeps its whole digits and gives up scale, down to 6.
    Typed Adjusted(int in_precision, int in_scale)
    {
        if (in_precision <= MAX_PRECISION)
        {
            return Decimal(in_precision, in_scale);
        }
        const int wholeDigits = in_precision - in_scale;
        // DECIMAL(40,10) has 30 whole digits, which leaves room for scale 8 and gives
        // DECIMAL(38,8). With precision 77 and scale 20 no room is left, so the scale stops at 6
        // and the result is DECIMAL(38,6).
        return Decimal(MAX_PRECISION, std::max(MAX_PRECISION - wholeDigits, std::min(in_scale, MINIMUM_ADJUSTED_SCALE)));
    }

    // Cuts precision and scale separately, without trading one for the other as Adjusted does:
    // precision 48 with scale 10 becomes DECIMAL(38,10). Wider uses it for common types, while
    // Arithmetic uses Adjusted.
    Typed Bounded(int in_precision, int in_scale)
    {
        return Decimal(std::min(in_precision, MAX_PRECISION), std::min(in_scale, MAX_PRECISION));
    }

    // Orders the integral types by width, with 0 for all other types. DecimalOf uses the rank as
    // an index, so a change here has to be matched in its DIGITS table.
    int IntegralRank(TTypeId::type in_typeId)
    {
        switch (in_typeId)
        {
            case TTypeId::TINYINT_TYPE: return 1;
            case TTypeId::SMALLINT_TYPE: return 2;
            case TTypeId::INT_TYPE: return 3;
            case TTypeId::BIGINT_TYPE: return 4;
            default: return 0;
        }
    }

    bool IsStringLike(TTypeId::type in_typeId)
    {
        return (TTypeId::STRING_TYPE == in_typeId) || (TTypeId::VARCHAR_TYPE == in_typeId) || (TTypeId::CHAR_TYPE == in_typeId);
    }

    bool IsNumeric(TTypeId::type in_typeId)
    {
        return (0 < IntegralRank(in_typeId)) || (TTypeId::FLOAT_TYPE == in_typeId) || (TTypeId::DOUBLE_TYPE == in_typeId) ||
               (TTypeId::DECIMAL_TYPE == in_typeId);
    }

    // The decimal an integral operand becomes beside a decimal: its type's digits, or a literal's.
    ColumnType DecimalOf(const Typed& in_typed, bool in_isLiteralNarrow)
    {
        if (TTypeId::DECIMAL_TYPE == in_typed.m_type.m_typeId)
        {
            return in_typed.m_type;
        }
        // Indexed by IntegralRank: the digits for TINYINT, SMALLINT, INT and BIGINT, with entry 0
        // for types that are not integral.
        static const int DIGITS[] = {0, 3, 5, 10, 20};
        ColumnType type;
        type.m_typeId = TTypeId::DECIMAL_TYPE;
        // The literal 5 counts as DECIMAL(1,0) when in_isLiteralNarrow is set, and otherwise as an
        // INT of 10 digits.
        type.m_precision = (in_isLiteralNarrow && in_typed.m_isIntegerLiteral) ? std::max(1, in_typed.m_literalDigits)
                                                                               : DIGITS[IntegralRank(in_typed.m_type.m_typeId)];
        return type;
    }

    // The type of "l op r" for op one of + - * / % d (div) p (pmod).
    Typed Arithmetic(char in_op, Typed in_left, Typed in_right)
    {
        if (!in_left.m_isKnown || !in_right.m_isKnown)
        {
            return Typed();
        }
        for (Typed* operand : {&in_left, &in_right})
        {
            // Text is read as a double; NULL takes the other side's type.
            if (IsStringLike(operand->m_type.m_typeId))
            {
                *operand = Known(TTypeId::DOUBLE_TYPE);
            }
        }
        // Text was turned into DOUBLE first, so a NULL beside a string also ends up as DOUBLE. If
        // both sides are NULL, both replacements leave NULL in place.
        if (TTypeId::NULL_TYPE == in_left.m_type.m_typeId)
        {
            in_left = in_right;
        }
        if (TTypeId::NULL_TYPE == in_right.m_type.m_typeId)
        {
            in_right = in_left;
        }
        const TTypeId::type left = in_left.m_type.m_typeId;
        const TTypeId::type right = in_right.m_type.m_typeId;
        // Division is the one operator that types NULL with NULL; for the others the numeric check
        // below answers unknown.
        if ((TTypeId::NULL_TYPE == left) && ('/' == in_op))
        {
            return Known(TTypeId::DOUBLE_TYPE);
        }
        if (!IsNumeric(left) || !IsNumeric(right))
        {
            return Typed();
        }
        // Whole-number division gives BIGINT for all numeric operands, so it is settled before the
        // decimal and float rules.
        if ('d' == in_op)
        {
            return Known(TTypeId::BIGINT_TYPE);
        }
        const bool isDecimal = (TTypeId::DECIMAL_TYPE == left) || (TTypeId::DECIMAL_TYPE == right);
        const bool isFloat = (TTypeId::FLOAT_TYPE == left) || (TTypeId::FLOAT_TYPE == right);
        // DOUBLE results from a DOUBLE on either side, from FLOAT beside a decimal, and from a
        // division without a decimal. A FLOAT that gets past this test has an integral or FLOAT
        // partner and stays FLOAT.
        if ((TTypeId::DOUBLE_TYPE == left) || (TTypeId::DOUBLE_TYPE == right) || (isFloat && (isDecimal || ('/' == in_op))) ||
            (('/' == in_op) && !isDecimal))
        {
            return Known(TTypeId::DOUBLE_TYPE);
        }
        if (isFloat)
        {
            return Known(TTypeId::FLOAT_TYPE);
        }
        if (!isDecimal)
        {
            return Known((IntegralRank(left) >= IntegralRank(right)) ? left : right);
        }
        // From here at least one side is a decimal. Literals count narrowly, so DECIMAL(10,2) * 2
        // is computed with DECIMAL(1,0) and gives DECIMAL(12,2).
        const ColumnType a = DecimalOf(in_left, true);
        const ColumnType b = DecimalOf(in_right, true);
        const int p1 = a.m_precision, s1 = a.m_scale, p2 = b.m_precision, s2 = b.m_scale;
        switch (in_op)
        {
            case '+':
            case '-':
            {
                // One extra digit takes the carry: DECIMAL(10,2) + DECIMAL(5,3) has scale 3 and 8
                // whole digits, hence DECIMAL(12,3).
                const int scale = std::max(s1, s2);
                return Adjusted(std::max(p1 - s1, p2 - s2) + scale + 1, scale);
            }
            case '*':
                return Adjusted(p1 + p2 + 1, s1 + s2);
            case '/':
            {
                // DECIMAL(10,2) / DECIMAL(5,3) has scale max(6, 2 + 5 + 1) = 8 and precision 8 + 3
                // + 8 = 19.
                const int scale = std::max(MINIMUM_ADJUSTED_SCALE, s1 + p2 + 1);
                return Adjusted(p1 - s1 + s2 + scale, scale);
            }
            default:
            {
                // Remainder and pmod: the result needs no more whole digits than the smaller side,
                // so DECIMAL(10,2) % DECIMAL(5,3) is DECIMAL(5,3).
                const int scale = std::max(s1, s2);
                return Adjusted(std::min(p1 - s1, p2 - s2) + scale, scale);
            }
        }
    }

    // The common type of the branches of CASE, IF and COALESCE.
    Typed Wider(const Typed& in_a, const Typed& in_b)
    {
        // A branch of unknown type could widen the result, so nothing can be said about the whole.
        if (!in_a.m_isKnown || !in_b.m_isKnown)
        {
            return Typed();
        }
        const TTypeId::type a = in_a.m_type.m_typeId;
        const TTypeId::type b = in_b.m_type.m_typeId;
        Typed wider;
        // NULL adds nothing to a common type. That lets Case start from NULL and fold its branches
        // in one by one.
        if (TTypeId::NULL_TYPE == a)
        {
            wider = in_b;
        }
        else if (TTypeId::NULL_TYPE == b)
        {
            wider = in_a;
        }
        else if ((a == b) && (TTypeId::DECIMAL_TYPE != a) && (in_a.m_type.m_length == in_b.m_type.m_length))
        {
            // Decimals are kept out of this case because their precision and scale may differ. Two
            // VARCHARs of unequal length also miss it and become STRING below.
            wider = in_a;
        }
        else if (IsStringLike(a) || IsStringLike(b))
        {
            wider = Known(TTypeId::STRING_TYPE);
        }
        else if (((TTypeId::DATE_TYPE == a) || (TTypeId::TIMESTAMP_TYPE == a)) &&
                 ((TTypeId::DATE_TYPE == b) || (TTypeId::TIMESTAMP_TYPE == b)))
        {
            // Two equal types were normally settled above, so this is the case of a DATE beside a
            // TIMESTAMP.
            wider = Known(TTypeId::TIMESTAMP_TYPE);
        }
        else if (!IsNumeric(a) || !IsNumeric(b))
        {
            return Typed();
        }
        else if ((TTypeId::DOUBLE_TYPE == a) || (TTypeId::DOUBLE_TYPE == b) ||
                 (((TTypeId::FLOAT_TYPE == a) || (TTypeId::FLOAT_TYPE == b)) &&
                  ((TTypeId::DECIMAL_TYPE == a) || (TTypeId::DECIMAL_TYPE == b))))
        {
            wider = Known(TTypeId::DOUBLE_TYPE);
        }
        else if ((TTypeId::FLOAT_TYPE == a) || (TTypeId::FLOAT_TYPE == b))
        {
            wider = Known(TTypeId::FLOAT_TYPE);
        }
        else if ((TTypeId::DECIMAL_TYPE == a) || (TTypeId::DECIMAL_TYPE == b))
        {
            // Unlike in Arithmetic, a literal counts with the full digits of its type here:
            // DECIMAL(5,2) beside the literal 1 has max(3, 10) whole digits and scale 2, so
            // DECIMAL(12,2).
            const ColumnType x = DecimalOf(in_a, false);
            const ColumnType y = DecimalOf(in_b, false);
            const int scale = std::max(x.m_scale, y.m_scale);
            wider = Bounded(std::max(x.m_precision - x.m_scale, y.m_precision - y.m_scale) + scale, scale);
        }
        else
        {
            wider = Known((IntegralRank(a) >= IntegralRank(b)) ? a : b);
        }
        // The result is no longer a literal. Left set, the flag would make arithmetic on a CASE
        // count just the digits of one branch.
        wider.m_isIntegerLiteral = false;
        return wider;
    }

    // A number literal as Spark types it: a suffix names the type; an exponent makes a double, a
    // point a decimal of its digits; a whole number an INT, a BIGINT or a DECIMAL, as it fits.
    Typed NumberType(const std::string& in_text)
    {
        // The text must not be empty, since its last character is read below. Primary calls this
        // for tokens that begin with a digit.
        std::string upper = in_text;
        for (char& c : upper)
        {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        const auto endsWith = [&](const char* in_suffix) {
            const std::size_t length = std::char_traits<char>::length(in_suffix);
            // The text must be longer than the suffix, so that something remains as the number.
            return (upper.size() > length) && (0 == upper.compare(upper.size() - length, length, in_suffix));
        };
        // Has to be tested before the one-letter suffixes, because "BD" also ends in the "D" of a
        // double.
        const bool isDecimalSuffix = endsWith("BD");
        if (!isDecimalSuffix)
        {
            const char suffix = upper.back();
            const char* const SUFFIXES = "LSYDF";
            // Runs parallel to SUFFIXES: entry i is the type for letter i.
            const TTypeId::type TYPES[] = {TTypeId::BIGINT_TYPE, TTypeId::SMALLINT_TYPE, TTypeId::TINYINT_TYPE,
                                           TTypeId::DOUBLE_TYPE, TTypeId::FLOAT_TYPE};
            for (int i = 0; i < 5; ++i)
            {
                if (suffix == SUFFIXES[i])
                {
                    return Known(TYPES[i]);
                }
            }
        }
        const std::string digits = isDecimalSuffix ? upper.substr(0, upper.size() - 2) : upper;
        if (std::string::npos != digits.find_first_not_of("0123456789."))
        {
            // Something other than digits and a point is left. With an "E" it is a floating-point
            // number; anything else is not typed.
            return (std::string::npos != digits.find('E')) ? Known(TTypeId::DOUBLE_TYPE) : Typed();
        }
        const std::size_t point = digits.find('.');
        const int scale = (std::string::npos == point) ? 0 : static_cast<int>(digits.size() - point - 1);
        std::string unscaled = digits;
        if (std::string::npos != point)
        {
            unscaled.erase(point, 1);
        }
        // For a number of zeros only, the search finds nothing and min makes erase clear the whole
        // text; precision then becomes 1.
        unscaled.erase(0, std::min(unscaled.find_first_not_of('0'), unscaled.size()));
        const int precision = std::max(static_cast<int>(unscaled.size()), 1);
        if ((std::string::npos != point) || isDecimalSuffix)
        {
            // The precision cannot be below the scale: 0.05 has one significant digit but scale 2,
            // and gives DECIMAL(2,2).
            return (precision > MAX_PRECISION) ? Typed() : Decimal(std::max(precision, scale), scale);
        }
        Typed typed;
        // Texts of equal length compare as their numbers do, so 2147483647 is an INT and
        // 2147483648 a BIGINT.
        if ((precision < 10) || ((10 == precision) && (unscaled <= "2147483647")))
        {
            typed = Known(TTypeId::INT_TYPE);
        }
        else if ((precision < 19) || ((19 == precision) && (unscaled <= "9223372036854775807")))
        {
            typed = Known(TTypeId::BIGINT_TYPE);
        }
        else
        {
            // Such a number is already a decimal of exactly its own digits, so it needs no literal
            // flag.
            return (precision > MAX_PRECISION) ? Typed() : Decimal(precision, 0);
        }
        typed.m_isIntegerLiteral = true;
        typed.m_literalDigits = precision;
        return typed;
    }

    // Links a function to its fixed result type. CallType compares m_name with a lower-cased name,
    // so the entries must be in lower case.
    struct FunctionRow
    {
        const char* m_name;
        TTypeId::type m_typeId;
    };

    // The date functions, by result type.
    constexpr FunctionRow DATE_FUNCTIONS[] = {
        {"add_months", TTypeId::DATE_TYPE}, {"current_date", TTypeId::DATE_TYPE}, {"curdate", TTypeId::DATE_TYPE},
        {"current_timestamp", TTypeId::TIMESTAMP_TYPE}, {"date_add", TTypeId::DATE_TYPE},
        {"date_format", TTypeId::STRING_TYPE}, {"date_from_unix_date", TTypeId::DATE_TYPE},
        {"date_sub", TTypeId::DATE_TYPE}, {"date_trunc", TTypeId::TIMESTAMP_TYPE}, {"datediff", TTypeId::INT_TYPE},
        {"day", TTypeId::INT_TYPE}, {"dayofmonth", TTypeId::INT_TYPE}, {"dayofweek", TTypeId::INT_TYPE},
        {"dayofyear", TTypeId::INT_TYPE}, {"from_unixtime", TTypeId::STRING_TYPE},
        {"from_utc_timestamp", TTypeId::TIMESTAMP_TYPE}, {"hour", TTypeId::INT_TYPE}, {"last_day", TTypeId::DATE_TYPE},
        {"make_date", TTypeId::DATE_TYPE}, {"make_timestamp", TTypeId::TIMESTAMP_TYPE}, {"minute", TTypeId::INT_TYPE},
        {"month", TTypeId::INT_TYPE}, {"months_between", TTypeId::DOUBLE_TYPE}, {"next_day", TTypeId::DATE_TYPE},
        {"now", TTypeId::TIMESTAMP_TYPE}, {"quarter", TTypeId::INT_TYPE}, {"second", TTypeId::INT_TYPE},
        {"timestamp_seconds", TTypeId::TIMESTAMP_TYPE}, {"timestampadd", TTypeId::TIMESTAMP_TYPE},
        {"timestampdiff", TTypeId::BIGINT_TYPE}, {"to_date", TTypeId::DATE_TYPE},
        {"to_timestamp", TTypeId::TIMESTAMP_TYPE}, {"to_unix_timestamp", TTypeId::BIGINT_TYPE},
        {"to_utc_timestamp", TTypeId::TIMESTAMP_TYPE}, {"trunc", TTypeId::DATE_TYPE},
        {"unix_timestamp", TTypeId::BIGINT_TYPE}, {"weekday", TTypeId::INT_TYPE}, {"weekofyear", TTypeId::INT_TYPE},
        {"year", TTypeId::INT_TYPE},
    };

    // EXTRACT's fields that give an INT; SECOND and its synonyms give DECIMAL(8,6).
    constexpr const char* INT_FIELDS[] = {
        "d", "day", "days", "dayofweek", "dayofweek_iso", "dow", "dow_iso", "doy", "h", "hour", "hours", "hr", "hrs",
        "m", "min", "mins", "minute", "minutes", "mon", "mons", "month", "months", "qtr", "quarter", "w", "week",
        "weeks", "y", "year", "yearofweek", "years", "yr", "yrs"};
    // Compared with the lower-cased field, as INT_FIELDS is, so new entries must be in lower case.
    constexpr const char* SECOND_FIELDS[] = {"s", "sec", "second", "seconds", "secs"};

    std::string Lower(std::string in_text)
    {
        for (char& c : in_text)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return in_text;
    }

    /// Reads one expression of a select list with its operators' precedence, and types it.
    class ExpressionTyper
    {
    public:
        using ColumnOf = std::function<Typed(std::size_t in_begin, std::size_t in_end)>;

        // Reads the tokens from in_begin up to but not including in_end. The tokens and the
        // callback are held by reference and must outlive the object.
        ExpressionTyper(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end, const ColumnOf& in_column)
            : m_tokens(in_tokens), m_end(in_end), m_at(NextSolid(in_tokens, in_begin, in_end)), m_column(in_column)
        {
        }

        /// The item's type: its expression, then an optional alias, then nothing.
        Typed Item()
        {
            Typed typed = Expression();
            if (IsWordAt("as"))
            {
                Advance();
            }
            if ((m_at < m_end) && ((Kind::WORD == m_tokens[m_at].m_kind) || (Kind::NAME == m_tokens[m_at].m_kind)))
            {
                Advance();
            }
            // Tokens left over mean that the item has syntax this class does not read. The type
            // found so far may then cover just a part of it and is dropped.
            return (m_isFailed || (m_at < m_end)) ? Typed() : typed;
        }

    private:
        bool IsWordAt(const char* in_word) const { return (m_at < m_end) && IsWord(m_tokens[m_at], in_word); }

        bool IsPunctAt(char in_c) const { return (m_at < m_end) && IsPunct(m_tokens, m_at, in_c); }

        void Advance() { m_at = NextSolid(m_tokens, m_at + 1, m_end); }

        // Takes a required character or fails. A failure also moves the cursor to the end, where
        // IsWordAt and IsPunctAt answer false and the reading loops run out.
        void Expect(char in_c)
        {
            if (!IsPunctAt(in_c))
            {
                m_isFailed = true;
                m_at = m_end;
                return;
            }
            Advance();
        }

        // Past the bracket group that opens here.
        void SkipGroup()
        {
            // The cursor must be on the opening bracket. The contents are passed over without
            // being typed.
            const std::size_t close = MatchingClose(m_tokens, m_at, m_end);
            if (std::string::npos == close)
            {
                m_isFailed = true;
                m_at = m_end;
                return;
            }
            m_at = NextSolid(m_tokens, close + 1, m_end);
        }

        // Entry to the precedence ladder, loosest binding first: Or, And, Not, Comparison, BitOr,
        // Additive, Multiplicative, Unary, Postfix, Primary. Each level reads its operands through
        // the next one, and brackets lead back here through Group.
        Typed Expression() { return Or(); }

        Typed Or()
        {
            // Without an operator the operand's type passes through unchanged, flags included; the
            // other levels work alike.
            Typed typed = And();
            while (IsWordAt("or"))
            {
                Advance();
                // The operand's type does not matter, as the result is BOOLEAN anyway, but it must
                // be read to move the cursor past it.
                And();
                typed = Known(TTypeId::BOOLEAN_TYPE, true);
            }
            return typed;
        }

        Typed And()
        {
            Typed typed = Not();
            while (IsWordAt("and"))
            {
                Advance();
                Not();
                typed = Known(TTypeId::BOOLEAN_TYPE, true);
            }
            return typed;
        }

        Typed Not()
        {
            if (IsWordAt("not") || IsPunctAt('!'))
            {
                Advance();
                // Calls itself, so that a chain such as NOT NOT a is read too.
                Not();
                return Known(TTypeId::BOOLEAN_TYPE, true);
            }
            return Comparison();
        }

        bool IsComparisonPunct() const
        {
            // "!" alone is a negation; it compares only when "=" is the very next token.
            return IsPunctAt('=') || IsPunctAt('<') || IsPunctAt('>') || (IsPunctAt('!') && IsPunct(m_tokens, m_at + 1, '='));
        }

        Typed Comparison()
        {
            Typed typed = BitOr();
            while ((m_at < m_end) && !m_isFailed)
            {
                if (IsComparisonPunct())
                {
                    // Operators of several characters arrive as single-character tokens, so "<=>"
                    // takes three rounds here.
                    while (IsPunctAt('=') || IsPunctAt('<') || IsPunctAt('>') || IsPunctAt('!'))
                    {
                        Advance();
                    }
                    BitOr();
                }
                else if (IsWordAt("is"))
                {
                    Advance();
                    if (IsWordAt("not"))
                    {
                        Advance();
                    }
                    // IS [NOT] DISTINCT FROM has a full operand on its right, while the other IS
                    // forms end after one word.
                    if (IsWordAt("distinct"))
                    {
                        Advance();
                        Advance(); // FROM
                        BitOr();
                    }
                    else
                    {
                        Advance(); // NULL, TRUE, FALSE, UNKNOWN
                    }
                }
                else if (IsWordAt("not") || IsWordAt("like") || IsWordAt("ilike") || IsWordAt("rlike") ||
                         IsWordAt("regexp") || IsWordAt("in") || IsWordAt("between"))
                {
                    if (IsWordAt("not"))
                    {
                        Advance();
                    }
                    if (IsWordAt("in"))
                    {
                        Advance();
                        // The list or subquery after IN has no influence on the BOOLEAN result, so
                        // it is skipped whole.
                        SkipGroup();
                    }
                    else if (IsWordAt("between"))
                    {
                        Advance();
                        // The bounds are read with BitOr, which stops before AND. Reading them
                        // with Expression would take the AND of BETWEEN for a logical one and
                        // swallow the upper bound.
                        BitOr();
                        Advance(); // AND
                        BitOr();
                    }
                    else
                    {
                        Advance();
                        BitOr();
                        if (IsWordAt("escape"))
                        {
                            Advance();
                            BitOr();
                        }
                    }
                }
                else
                {
                    break;
                }
                // Reached after any of the comparison forms. The loop then goes on, so "a = b IS
                // NULL" is read as well.
                typed = Known(TTypeId::BOOLEAN_TYPE, true);
            }
            return typed;
        }

        Typed BitOr()
        {
            Typed typed = Additive();
            // A doubled bar is concatenation and is left to Additive; a single one is a bitwise
            // OR.
            while ((IsPunctAt('|') && !IsPunct(m_tokens, m_at + 1, '|')) || IsPunctAt('&') || IsPunctAt('^'))
            {
                Advance();
                Additive();
                // Types of bitwise results are not followed, but reading continues so that an
                // enclosing comparison can still be typed.
                typed = Typed();
            }
            return typed;
        }

        Typed Additive()
        {
            Typed typed = Multiplicative();
            while (IsPunctAt('+') || IsPunctAt('-') || (IsPunctAt('|') && IsPunct(m_tokens, m_at + 1, '|')))
            {
                // Must be fetched before Advance moves the cursor away from the operator.
                const char op = m_tokens[m_at].m_text[0];
                Advance();
                if ('|' == op)
                {
                    // Steps over the second bar of "||".
                    Advance();
                }
                const Typed right = Multiplicative();
                // Concatenation is a STRING whatever its operands are, even if their types are
                // unknown. The other operators group to the left: a - b + c types a - b first.
                typed = ('|' == op) ? Known(TTypeId::STRING_TYPE) : Arithmetic(op, typed, right);
            }
            return typed;
        }

        Typed Multiplicative()
        {
            Typed typed = Unary();
            while (IsPunctAt('*') || IsPunctAt('/') || IsPunctAt('%') || IsWordAt("div"))
            {
                // DIV is a word and the others are punctuation; 'd' is the code Arithmetic expects
                // for it.
                const char op = IsWordAt("div") ? 'd' : m_tokens[m_at].m_text[0];
                Advance();
                typed = Arithmetic(op, typed, Unary());
                // The last operator decides: a / b is reported, a / b * c is not. A following plus
                // or minus clears the mark too, because Arithmetic returns a fresh Typed.
                typed.m_isSparkForm = ('*' != op);
            }
            return typed;
        }

        Typed Unary()
        {
            if (IsPunctAt('-') || IsPunctAt('+') || IsPunctAt('~'))
            {
                const bool isBitwise = IsPunctAt('~');
                Advance();
                Typed typed = Unary();
                // A sign takes away the mark for reporting but keeps the literal's digits, so -5
                // still counts as one digit beside a decimal.
                typed.m_isSparkForm = false;
                return isBitwise ? Typed() : typed;
            }
            return Postfix();
        }

        Typed Postfix()
        {
            Typed typed = Primary();
            // A subscript leaves the type unknown and reading goes on, whereas the "::" cast gives
            // up the whole item.
            while (IsPunctAt('[') || (IsPunctAt(':') && IsPunct(m_tokens, m_at + 1, ':')))
            {
                if (IsPunctAt('['))
                {
                    SkipGroup();
                }
                else
                {
                    m_isFailed = true;
                    m_at = m_end;
                }
                typed = Typed();
            }
            return typed;
        }

        bool IsNameAt() const
        {
            return (m_at < m_end) && ((Kind::WORD == m_tokens[m_at].m_kind) || (Kind::NAME == m_tokens[m_at].m_kind));
        }

        Typed Primary()
        {
            if (m_at >= m_end)
            {
                m_isFailed = true;
                return Typed();
            }
            const Token& token = m_tokens[m_at];
            const std::size_t next = NextSolid(m_tokens, m_at + 1, m_end);
            // Decides between a function and a plain name; a blank before the bracket does not
            // matter, because next is the next solid token.
            const bool isCall = IsPunct(m_tokens, next, '(');
            if ((Kind::OTHER == token.m_kind) && std::isdigit(static_cast<unsigned char>(token.m_text[0])))
            {
                Advance();
                return NumberType(token.m_text);
            }
            if (Kind::STRING == token.m_kind)
            {
                // Adjacent strings, as in 'a' 'b', form one literal, so the whole run is consumed.
                while ((m_at < m_end) && (Kind::STRING == m_tokens[m_at].m_kind))
                {
                    Advance();
                }
                return Known(TTypeId::STRING_TYPE);
            }
            if (IsPunctAt('('))
            {
                return Group();
            }
            if (IsPunctAt('?'))
            {
                // A parameter's type is not known from the text, but the expression around it can
                // still be read.
                Advance();
                return Typed();
            }
            if (Kind::WORD == token.m_kind)
            {
                const bool isTypedLiteral = (next < m_end) && (Kind::STRING == m_tokens[next].m_kind);
                const std::string word = Lower(token.m_text);
                // The word is a prefix only with a string right after it, so a column that is
                // called date still reaches Column.
                if (isTypedLiteral && (("date" == word) || ("timestamp" == word) || ("x" == word) || ("r" == word)))
                {
                    Advance();
                    Advance();
                    return Known(("date" == word) ? TTypeId::DATE_TYPE
                                 : ("timestamp" == word) ? TTypeId::TIMESTAMP_TYPE
                                 : ("x" == word) ? TTypeId::BINARY_TYPE : TTypeId::STRING_TYPE);
                }
                if ("null" == word)
                {
                    Advance();
                    // Known but not marked as a Spark form: a bare NULL gets no entry of its own,
                    // yet takes part in Arithmetic and Wider.
                    return Known(TTypeId::NULL_TYPE);
                }
                if (("true" == word) || ("false" == word))
                {
                    Advance();
                    return Known(TTypeId::BOOLEAN_TYPE);
                }
                if ("case" == word)
                {
                    return Case();
                }
                // These two may stand without brackets, so they are handled ahead of the general
                // call.
                if (("current_date" == word) || ("current_timestamp" == word))
                {
                    Advance();
                    if (isCall)
                    {
                        SkipGroup();
                    }
                    return Known(("current_date" == word) ? TTypeId::DATE_TYPE : TTypeId::TIMESTAMP_TYPE, true);
                }
                // Intervals are not typed, and a clause word cannot begin an operand; both give up
                // the item before the word could be taken for a column.
                if (("interval" == word) || IsClauseWord(token))
                {
                    m_isFailed = true;
                    m_at = m_end;
                    return Typed();
                }
                if (isCall)
                {
                    return Call(word, next);
                }
            }
            if (IsNameAt())
            {
                // A back-quoted name comes here even when a bracket follows, and Column then fails
                // on that bracket.
                return Column();
            }
            m_isFailed = true;
            m_at = m_end;
            return Typed();
        }

        // (expression), or a subquery or a tuple, whose types are not followed.
        Typed Group()
        {
            // Remembered so that the cursor can return to the bracket and skip the group as a
            // whole.
            const std::size_t open = m_at;
            Advance();
            if (IsWordAt("select") || IsWordAt("with"))
            {
                m_at = open;
                SkipGroup();
                return Typed();
            }
            Typed typed = Expression();
            // A comma after the first expression shows that this is a tuple, which is noticed only
            // once that expression has been read.
            if (IsPunctAt(','))
            {
                m_at = open;
                SkipGroup();
                return Typed();
            }
            Expect(')');
            return typed;
        }

        // A name with its qualifiers: a stored column's type, through the probe.
        Typed Column()
        {
            const std::size_t begin = m_at;
            std::size_t last = m_at;
            while ((last + 2 < m_end) && IsPunct(m_tokens, last + 1, '.') &&
                   ((Kind::WORD == m_tokens[last + 2].m_kind) || (Kind::NAME == m_tokens[last + 2].m_kind)))
            {
                // Each step takes a point and the name after it, so "a.b.c" ends with last on c.
                // The point and the name must follow without blanks.
                last += 2;
            }
            m_at = NextSolid(m_tokens, last + 1, m_end);
            if (IsPunctAt('(') || IsPunctAt('.'))
            {
                // A qualified function, or a field of a struct.
                m_isFailed = true;
                m_at = m_end;
                return Typed();
            }
            // Passes exactly the tokens of the name, with the end exclusive, as TextOf expects
            // them.
            return m_column(begin, last + 1);
        }

        Typed Case()
        {
            Advance();
            // In "CASE x WHEN ..." the operand comes first. It is read to get past it, and its
            // type is not used.
            if (!IsWordAt("when"))
            {
                Expression();
            }
            // Starts from NULL, which Wider ignores, so a missing ELSE needs no step of its own.
            // With THEN 1 ELSE 2.5 the type goes from NULL to INT and then to DECIMAL(11,1): 10
            // whole digits and scale 1.
            Typed typed = Known(TTypeId::NULL_TYPE);
            while (IsWordAt("when") && !m_isFailed)
            {
                Advance();
                Expression();
                if (!IsWordAt("then"))
                {
                    m_isFailed = true;
                    return Typed();
                }
                Advance();
                typed = Wider(typed, Expression());
            }
            if (IsWordAt("else"))
            {
                Advance();
                typed = Wider(typed, Expression());
            }
            if (!IsWordAt("end"))
            {
                m_isFailed = true;
                return Typed();
            }
            Advance();
            // Set even if the branches left the type unknown; SparkResultTypes asks for both flags
            // before it reports a type.
            typed.m_isSparkForm = true;
            return typed;
        }

        // name(arguments): CAST and EXTRACT by their own syntax, the typed functions by their
        // arguments, any other call of unknown type.
        Typed Call(const std::string& in_name, std::size_t in_open)
        {
            m_at = in_open;
            // Found before the arguments are read, so that the cursor can be put behind the call
            // wherever CAST or EXTRACT stopped reading.
            const std::size_t close = MatchingClose(m_tokens, in_open, m_end);
            if (std::string::npos == close)
            {
                m_isFailed = true;
                m_at = m_end;
                return Typed();
            }
            Advance();
            Typed typed;
            if (("cast" == in_name) || ("try_cast" == in_name))
            {
                // Read to arrive at AS; the operand's own type plays no part in the result.
                Expression();
                std::string type;
                if (IsWordAt("as"))
                {
                    for (std::size_t i = NextSolid(m_tokens, m_at + 1, close); i < close; ++i)
                    {
                        type += m_tokens[i].m_text;
                    }
                    // A CAST is known but not marked as a Spark form. Alone it gets no entry, but
                    // it feeds the expression around it: CAST(a AS DECIMAL(5,2)) / 2 is
                    // DECIMAL(9,6).
                    typed = Known(TTypeId::STRING_TYPE);
                    typed.m_type = MapDeclaredType(type);
                }
            }
            else if ("extract" == in_name)
            {
                // With empty brackets the cursor is already at close, and the empty field matches
                // no name, so the type stays unknown.
                const std::string field = (m_at < close) ? Lower(m_tokens[m_at].m_text) : std::string();
                for (const char* name : INT_FIELDS)
                {
                    typed = (field == name) ? Known(TTypeId::INT_TYPE, true) : typed;
                }
                for (const char* name : SECOND_FIELDS)
                {
                    if (field == name)
                    {
                        typed = Decimal(8, 6);
                        typed.m_isSparkForm = true;
                    }
                }
            }
            else
            {
                std::vector<Typed> arguments;
                if (IsWordAt("distinct") || IsWordAt("all"))
                {
                    Advance();
                }
                while ((m_at < close) && !m_isFailed)
                {
                    if (IsPunctAt('*'))
                    {
                        // The star of COUNT(*) has no type. One between two operands does not get
                        // here, as Multiplicative has consumed it.
                        Advance();
                        arguments.push_back(Typed());
                        continue;
                    }
                    arguments.push_back(Expression());
                    if (IsPunctAt(','))
                    {
                        Advance();
                    }
                    else if (m_at < close)
                    {
                        // After an argument there must be a comma or the closing bracket; other
                        // syntax inside the call is not read.
                        m_isFailed = true;
                    }
                }
                typed = CallType(in_name, arguments);
            }
            m_at = NextSolid(m_tokens, close + 1, m_end);
            if (IsWordAt("over") || IsWordAt("filter"))
            {
                // A window or a filtered aggregate: not followed.
                m_isFailed = true;
                m_at = m_end;
                return Typed();
            }
            return typed;
        }

        // Expects a lower-case name. The argument counts are part of each rule, and a call that
        // fits no rule and no table row is of unknown type.
        static Typed CallType(const std::string& in_name, const std::vector<Typed>& in_arguments)
        {
            Typed typed;
            const std::size_t count = in_arguments.size();
            if ((("coalesce" == in_name) || ("nvl" == in_name) || ("ifnull" == in_name)) && (0 < count))
            {
                typed = in_arguments[0];
                for (std::size_t i = 1; i < count; ++i)
                {
                    typed = Wider(typed, in_arguments[i]);
                }
            }
            else if (("nullif" == in_name) && (2 == count))
            {
                // The result is either the first argument or NULL, so the second one does not
                // affect the type.
                typed = in_arguments[0];
            }
            else if (("if" == in_name) && (3 == count))
            {
                typed = Wider(in_arguments[1], in_arguments[2]);
            }
            else if (("nvl2" == in_name) && (3 == count))
            {
                typed = Wider(in_arguments[1], in_arguments[2]);
            }
            else if (("pmod" == in_name) && (2 == count))
            {
                typed = Arithmetic('p', in_arguments[0], in_arguments[1]);
            }
            else if (("datediff" == in_name) && (3 == count))
            {
                // The form with a unit as first argument gives BIGINT. It must be tested before
                // the table, whose datediff row is INT.
                typed = Known(TTypeId::BIGINT_TYPE);
            }
            else
            {
                for (const FunctionRow& row : DATE_FUNCTIONS)
                {
                    typed = (in_name == row.m_name) ? Known(row.m_typeId) : typed;
                }
                if (!typed.m_isKnown)
                {
                    return Typed();
                }
            }
            typed.m_isSparkForm = true;
            // NULLIF and a COALESCE with a single argument copy that argument, which may be a
            // literal; the result of the call is not one.
            typed.m_isIntegerLiteral = false;
            return typed;
        }

        const std::vector<Token>& m_tokens;
        // One past the last token of the item; tokens from here on belong to the next item or
        // clause.
        const std::size_t m_end;
        // The cursor that all reading methods share. Each of them leaves it on the first solid
        // token it did not consume.
        std::size_t m_at;
        const ColumnOf& m_column;
        // Once set it stays set, and Item then returns an unknown type whatever the methods had
        // found.
        bool m_isFailed = false;
    };

    // The index of the first solid token from in_from at bracket depth 0 that satisfies in_is, or in_end.
    template <typename PREDICATE>
    std::size_t FindAtDepthZero(const std::vector<Token>& in_tokens, std::size_t in_from, std::size_t in_end, PREDICATE in_is)
    {
        std::size_t depth = 0;
        for (std::size_t i = in_from; i < in_end; ++i)
        {
            // Tested before the depth changes, so an opening bracket at depth 0 is itself still
            // offered to in_is.
            if ((0 == depth) && in_is(in_tokens, i))
            {
                return i;
            }
            depth += (IsPunct(in_tokens, i, '(') || IsPunct(in_tokens, i, '[')) ? 1 : 0;
            // A closing bracket without a partner is ignored, because the unsigned depth would
            // wrap around below 0.
            depth -= ((0 < depth) && (IsPunct(in_tokens, i, ')') || IsPunct(in_tokens, i, ']'))) ? 1 : 0;
        }
        return in_end;
    }

    bool IsSetOperation(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        const Token& token = in_tokens[in_index];
        return IsWord(token, "union") || IsWord(token, "except") || IsWord(token, "intersect") || IsWord(token, "minus");
    }

    bool EndsFromClause(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        static const char* const WORDS[] = {"where", "group", "having", "order", "limit", "window", "qualify",
                                            "cluster", "distribute", "sort", "offset"};
        for (const char* word : WORDS)
        {
            if (IsWord(in_tokens[in_index], word))
            {
                return true;
            }
        }
        return IsPunct(in_tokens, in_index, ';');
    }

    // Joins the tokens from in_begin up to but not including in_end with their original spacing,
    // as blanks are tokens too.
    std::string TextOf(const std::vector<Token>& in_tokens, std::size_t in_begin, std::size_t in_end)
    {
        std::string text;
        for (std::size_t i = in_begin; i < in_end; ++i)
        {
            text += in_tokens[i].m_text;
        }
        return text;
    }
}
}

    // Returns one entry per select item in order, up to the first star. The result is empty if the
    // text is no query or joins queries with UNION, EXCEPT, INTERSECT or MINUS.
    std::vector<std::optional<ColumnType>> SparkResultTypes(const std::string& in_sql, const ColumnTypeProbe& in_probe)
    {
        using namespace SparkTypeRules;
        // Only a query has result columns: a long INSERT is not read again here.
        const std::size_t start = in_sql.find_first_not_of(" \t\r\n");
        // For blank text the start is the text's size, which substr accepts; head is then empty
        // and the function returns below.
        const std::string head = Lower(in_sql.substr((std::string::npos == start) ? in_sql.size() : start, 6));
        // A leading "-" or "/" may open a comment with a query behind it, so such text goes on to
        // the lexer.
        if ((0 != head.compare(0, 6, "select")) && (0 != head.compare(0, 4, "with")) && ('-' != head[0]) && ('/' != head[0]))
        {
            return {};
        }
        const std::vector<Token> tokens = Lex(in_sql);
        // Has to come before the typing, where each nested bracket adds several calls to the
        // stack.
        RefuseDeepNesting(tokens);
        const std::size_t end = tokens.size();
        const std::size_t first = NextSolid(tokens, 0, end);
        std::vector<std::optional<ColumnType>> types;
        if ((first >= end) || !(IsWord(tokens[first], "select") || IsWord(tokens[first], "with")) ||
            (end != FindAtDepthZero(tokens, first, end, IsSetOperation)))
        {
            return types;
        }
        // The queries of a WITH clause stand in brackets, so the first SELECT at depth 0 is the
        // one whose columns are returned.
        const std::size_t select = FindAtDepthZero(tokens, first, end, [](const std::vector<Token>& in_tokens, std::size_t in_i) {
            return IsWord(in_tokens[in_i], "select");
        });
        // A query without FROM ends its list at the next clause, a semicolon or the end of the
        // text.
        const std::size_t from = FindAtDepthZero(tokens, select + 1, end, [](const std::vector<Token>& in_tokens, std::size_t in_i) {
            return IsWord(in_tokens[in_i], "from") || EndsFromClause(in_tokens, in_i);
        });
        const bool hasFrom = (from < end) && IsWord(tokens[from], "from");
        const std::size_t fromEnd = hasFrom ? FindAtDepthZero(tokens, from + 1, end, EndsFromClause) : from;
        // Holds the WITH clause, if there is one, so that a probe can refer to the queries it
        // defines.
        const std::string prefix = TextOf(tokens, 0, select);
        const std::string fromText = hasFrom ? TextOf(tokens, from, fromEnd) : std::string();
        const ExpressionTyper::ColumnOf column = [&](std::size_t in_begin, std::size_t in_end) {
            Typed typed;
            // For "SELECT a.n / 2 FROM t a WHERE a.n > 0" the probe gets "SELECT a.n FROM t a".
            // Later clauses are left out, as they do not change a column's type. Without a FROM
            // there is nothing to look up, and the name stays unknown.
            const std::optional<ColumnType> declared =
                hasFrom ? in_probe(prefix + "SELECT " + TextOf(tokens, in_begin, in_end) + " " + fromText) : std::nullopt;
            if (declared)
            {
                typed.m_isKnown = true;
                typed.m_type = *declared;
            }
            return typed;
        };
        std::size_t item = NextSolid(tokens, select + 1, from);
        if ((item < from) && (IsWord(tokens[item], "distinct") || IsWord(tokens[item], "all")))
        {
            ++item;
        }
        while (item < from)
        {
            const std::size_t comma = FindAtDepthZero(tokens, item, from, [](const std::vector<Token>& in_tokens, std::size_t in_i) {
                return IsPunct(in_tokens, in_i, ',');
            });
            const std::size_t last = PreviousSolid(tokens, comma - 1);
            // Also stops at an empty item, whose last solid token would lie before its start.
            if ((std::string::npos == last) || (last < item) || IsPunct(tokens, last, '*'))
            {
                break; // "*" and "t.*": the columns after them are not counted
            }
            // Each item gets its own typer, so a failure in one leaves the others unaffected.
            const Typed typed = ExpressionTyper(tokens, item, comma, column).Item();
            // A type that is known but not marked stays empty: n + 1 gives no entry value, n / 2
            // does. The empty entry keeps the positions in line with the columns.
            types.push_back((typed.m_isKnown && typed.m_isSparkForm) ? std::optional<ColumnType>(typed.m_type) : std::nullopt);
            item = comma + 1;
        }
        return types;
    }
}
}
