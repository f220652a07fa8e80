/*
 * Makes SQLite keep Spark's decimal, date, timestamp, string and binary columns as they were
 * written, and compare decimals and timestamps by value. WithStorageTypes splits a script into
 * statements, MarkStatement finds the column list of a CREATE TABLE, and MarkColumn adds a marker
 * word to the type and, where a rule names one, a collation. A connection must have gone through
 * RegisterStorageCollations before it uses such columns. DecimalAtScale and CanonicalTimestamp
 * bring single values into one form, with the same parsing that the collations rely on.
 */
#include "testserver/storage/StoredValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Talvo
{
namespace TestServer
{
// SQLite derives a column's affinity from words inside its declared type: one that contains TEXT
// gets text affinity, one with BLOB none. The marker must therefore hold that word and no INT,
// which SQLite looks for first.
const char* const STORED_AS_TEXT = "STORED_AS_TEXT";
const char* const STORED_AS_BLOB = "STORED_AS_BLOB";

namespace
{
    // Written into table definitions, so the names must be those that RegisterStorageCollations
    // registers.
    const char* const DECIMAL_COLLATION = "HS2_DECIMAL";
    const char* const TIMESTAMP_COLLATION = "HS2_TIMESTAMP";

    // A decimal number as digits (no leading or trailing zeros; empty for zero) times ten to the
    // power of m_exponent.
    struct Decimal
    {
        // As an example, -0.050 is held as negative, digits "5" and exponent -2. Equal values have
        // equal fields, which the comparison relies on.
        bool m_negative = false;
        std::string m_digits;
        long m_exponent = 0;
    };

    // Reads the whole text as [sign]digits[.digits][e[sign]digits]; blanks or anything else left
    // over make it fail. After a failure out_value may be half filled.
    bool ParseDecimal(const char* in_text, std::size_t in_size, Decimal& out_value)
    {
        std::size_t i = 0;
        out_value = Decimal();
        if ((i < in_size) && ('+' == in_text[i] || '-' == in_text[i]))
        {
            out_value.m_negative = ('-' == in_text[i]);
            ++i;
        }
        bool hasDigit = false;
        bool afterPoint = false;
        for (; i < in_size; ++i)
        {
            const char c = in_text[i];
            if (std::isdigit(static_cast<unsigned char>(c)))
            {
                hasDigit = true;
                // Leading zeros are skipped, but the line below still counts those after the
                // point: 0.05 gives "5" with exponent -2.
                if (!out_value.m_digits.empty() || ('0' != c))
                {
                    out_value.m_digits += c;
                }
                out_value.m_exponent -= afterPoint ? 1 : 0;
            }
            else if (('.' == c) && !afterPoint)
            {
                afterPoint = true;
            }
            else
            {
                break;
            }
        }
        // Accepts "5." and ".5", but not an empty text, a lone sign or a lone point.
        if (!hasDigit)
        {
            return false;
        }
        if ((i < in_size) && ('e' == in_text[i] || 'E' == in_text[i]))
        {
            ++i;
            bool negative = false;
            if ((i < in_size) && ('+' == in_text[i] || '-' == in_text[i]))
            {
                negative = ('-' == in_text[i]);
                ++i;
            }
            long exponent = 0;
            const std::size_t start = i;
            for (; (i < in_size) && std::isdigit(static_cast<unsigned char>(in_text[i])); ++i)
            {
                // The cap keeps the sum from overflowing, however many digits the exponent has.
                exponent = std::min(exponent * 10 + (in_text[i] - '0'), 100000L);
            }
            // An "e" without digits behind it, as in "1e" or "1e+", is no number.
            if (start == i)
            {
                return false;
            }
            out_value.m_exponent += negative ? -exponent : exponent;
        }
        if (i != in_size)
        {
            return false;
        }
        // Digits dropped at the left were zeros; the exponent already counts the fraction.
        while (!out_value.m_digits.empty() && ('0' == out_value.m_digits.back()))
        {
            // 1.50 arrives as "150" with exponent -2 and leaves as "15" with -1, the same as 1.5.
            out_value.m_digits.pop_back();
            ++out_value.m_exponent;
        }
        // Zero loses its sign and exponent, so -0, 0.00 and 0e7 are one value.
        if (out_value.m_digits.empty())
        {
            out_value = Decimal();
        }
        return true;
    }

    // Magnitude comparison of two non-zero decimals.
    int CompareMagnitude(const Decimal& in_left, const Decimal& in_right)
    {
        // Digits plus exponent tell where the leading digit stands: 123.4 is "1234" with -1, so 3,
        // and 99 is 2. The larger one wins without a look at the digits.
        const long leftOrder = static_cast<long>(in_left.m_digits.size()) + in_left.m_exponent;
        const long rightOrder = static_cast<long>(in_right.m_digits.size()) + in_right.m_exponent;
        if (leftOrder != rightOrder)
        {
            return (leftOrder < rightOrder) ? -1 : 1;
        }
        // With the leading digits at the same place, text order is number order: 1.5 against 2
        // compares "15" with "2". There are no trailing zeros that could make equal values differ.
        const int digits = in_left.m_digits.compare(in_right.m_digits);
        return (digits < 0) ? -1 : ((digits > 0) ? 1 : 0);
    }

    // Zero is told by its empty digits and not by the sign flag.
    int Sign(const Decimal& in_value)
    {
        return in_value.m_digits.empty() ? 0 : (in_value.m_negative ? -1 : 1);
    }

    int CompareBytes(int in_leftSize, const void* in_left, int in_rightSize, const void* in_right)
    {
        const int common = std::min(in_leftSize, in_rightSize);
        // memcmp is left out for an empty side, whose pointer may be null. If the shared bytes are
        // equal, the shorter text comes first.
        const int order = (common > 0) ? std::memcmp(in_left, in_right, static_cast<std::size_t>(common)) : 0;
        return (0 != order) ? order : (in_leftSize - in_rightSize);
    }

    // Numbers by value; text that is not a number after every number, by bytes.
    int CompareDecimals(void*, int in_leftSize, const void* in_left, int in_rightSize, const void* in_right)
    {
        // SQLite passes pointer and length without a closing zero, so the sizes must go along to
        // the parser.
        Decimal left;
        Decimal right;
        const bool isLeft = ParseDecimal(static_cast<const char*>(in_left), static_cast<std::size_t>(in_leftSize), left);
        const bool isRight = ParseDecimal(static_cast<const char*>(in_right), static_cast<std::size_t>(in_rightSize), right);
        if (!isLeft || !isRight)
        {
            // Having numbers before other text keeps the order consistent, which sorting and
            // indexes need. Two texts that are no numbers are compared by bytes.
            return (isLeft == isRight) ? CompareBytes(in_leftSize, in_left, in_rightSize, in_right) : (isLeft ? -1 : 1);
        }
        if (Sign(left) != Sign(right))
        {
            return (Sign(left) < Sign(right)) ? -1 : 1;
        }
        // The sign turns the order round for negative numbers: for -2 and -10 the magnitudes give
        // -1, times -1 is 1, so -2 is the larger.
        return (0 == Sign(left)) ? 0 : Sign(left) * CompareMagnitude(left, right);
    }

    // Timestamps by their server form, so ".5" and ".500000" are one instant.
    int CompareTimestamps(void*, int in_leftSize, const void* in_left, int in_rightSize, const void* in_right)
    {
        std::string left(static_cast<const char*>(in_left), static_cast<std::size_t>(in_leftSize));
        std::string right(static_cast<const char*>(in_right), static_cast<std::size_t>(in_rightSize));
        // Text that is no timestamp is left as it is and compared by its characters. For the
        // others the fields have fixed widths, so text order is time order.
        CanonicalTimestamp(left, left);
        CanonicalTimestamp(right, right);
        return left.compare(right);
    }

    bool IsStoredWordChar(char in_c)
    {
        return std::isalnum(static_cast<unsigned char>(in_c)) || ('_' == in_c);
    }

    // Past blanks and comments.
    std::size_t Skip(const std::string& in_sql, std::size_t in_at)
    {
        // Goes on until neither a blank nor a comment follows, so several in a row are passed at
        // once. A comment without an end runs to the end of the text.
        const std::size_t size = in_sql.size();
        while (in_at < size)
        {
            if (std::isspace(static_cast<unsigned char>(in_sql[in_at])))
            {
                ++in_at;
            }
            else if (0 == in_sql.compare(in_at, 2, "--"))
            {
                const std::size_t end = in_sql.find('\n', in_at);
                in_at = (std::string::npos == end) ? size : end + 1;
            }
            else if (0 == in_sql.compare(in_at, 2, "/*"))
            {
                const std::size_t end = in_sql.find("*/", in_at + 2);
                in_at = (std::string::npos == end) ? size : end + 2;
            }
            else
            {
                break;
            }
        }
        return in_at;
    }

    // Past a quoted text or name starting at in_at ('…', "…", `…` with the quote doubled inside,
    // or […]).
    std::size_t SkipQuoted(const std::string& in_sql, std::size_t in_at)
    {
        // The closing character is the opening one, except for a bracket.
        const char close = ('[' == in_sql[in_at]) ? ']' : in_sql[in_at];
        std::size_t i = in_at + 1;
        while (i < in_sql.size())
        {
            if (close == in_sql[i])
            {
                // A doubled quote is part of the text: in 'it''s' the pair at 3 and 4 is stepped
                // over, the quote at 6 closes, and 7 is returned. Brackets have no such doubling.
                if ((']' != close) && (i + 1 < in_sql.size()) && (close == in_sql[i + 1]))
                {
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        // No closing quote was found; the result is the size of the text, which ends the callers'
        // loops.
        return i;
    }

    bool IsQuote(char in_c)
    {
        return ('\'' == in_c) || ('"' == in_c) || ('`' == in_c) || ('[' == in_c);
    }

    // Gives an empty word and out_end equal to in_at when no word starts there, for instance at a
    // quote or at the end, so callers can compare without looking first.
    std::string UpperWord(const std::string& in_sql, std::size_t in_at, std::size_t& out_end)
    {
        out_end = in_at;
        while ((out_end < in_sql.size()) && IsStoredWordChar(in_sql[out_end]))
        {
            ++out_end;
        }
        std::string word = in_sql.substr(in_at, out_end - in_at);
        std::transform(word.begin(), word.end(), word.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return word;
    }

    // The type is matched as a whole and in upper case; its length or precision is not part of it.
    struct StorageRule
    {
        const char* m_type;
        const char* m_marker;
        const char* m_collation; // or nullptr
    };

    // The declared types SQLite would give the wrong affinity.
    const StorageRule STORAGE_RULES[] = {
        {"BINARY", STORED_AS_BLOB, nullptr},
        {"DATE", STORED_AS_TEXT, nullptr},
        {"DEC", STORED_AS_TEXT, DECIMAL_COLLATION},
        {"DECIMAL", STORED_AS_TEXT, DECIMAL_COLLATION},
        {"NUMERIC", STORED_AS_TEXT, DECIMAL_COLLATION},
        {"STRING", STORED_AS_TEXT, nullptr},
        {"TIMESTAMP", STORED_AS_TEXT, TIMESTAMP_COLLATION},
        {"TIMESTAMP_NTZ", STORED_AS_TEXT, TIMESTAMP_COLLATION},
        {"VARBINARY", STORED_AS_BLOB, nullptr},
    };

    // Words after which a column definition's type has ended.
    bool IsConstraintWord(const std::string& in_word)
    {
        // Without these, DECIMAL NOT NULL would be read as a type of three words and match no
        // rule.
        static const char* const WORDS[] = {"CONSTRAINT", "PRIMARY", "NOT",     "NULL",       "UNIQUE", "CHECK",
                                            "DEFAULT",    "COLLATE", "REFERENCES", "GENERATED", "AS",  "COMMENT"};
        return std::any_of(std::begin(WORDS), std::end(WORDS), [&](const char* w) { return in_word == w; });
    }

    // One column definition ("name TYPE(…) constraints"), its type marked when a rule names it.
    std::string MarkColumn(const std::string& in_definition)
    {
        std::size_t i = Skip(in_definition, 0);
        if (i >= in_definition.size())
        {
            return in_definition;
        }
        std::size_t end = i;
        const std::string first = UpperWord(in_definition, i, end);
        // A table constraint stands in the column list like a column. A quoted column name such as
        // `check` gives an empty word here and so goes on as a column.
        if ("CONSTRAINT" == first || "PRIMARY" == first || "UNIQUE" == first || "CHECK" == first || "FOREIGN" == first)
        {
            return in_definition;
        }
        i = IsQuote(in_definition[i]) ? SkipQuoted(in_definition, i) : end;
        std::string type;
        std::size_t typeEnd = i;
        // Joins the words of the type with single blanks and stops at a parenthesis, a constraint
        // word or the end. typeEnd stays behind the last word that belongs to the type.
        for (std::size_t at = Skip(in_definition, i); (at < in_definition.size()) && IsStoredWordChar(in_definition[at]);
             at = Skip(in_definition, end))
        {
            const std::string word = UpperWord(in_definition, at, end);
            if (IsConstraintWord(word))
            {
                break;
            }
            type += (type.empty() ? "" : " ") + word;
            typeEnd = end;
        }
        const StorageRule* rule = nullptr;
        for (const StorageRule& candidate : STORAGE_RULES)
        {
            rule = (type == candidate.m_type) ? &candidate : rule;
        }
        // Covers types that SQLite treats well enough and those marked before: DECIMAL
        // STORED_AS_TEXT matches no rule, so a second pass changes nothing.
        if (nullptr == rule)
        {
            return in_definition;
        }
        // The marker goes between the type's words and its parenthesis, where SQLite still reads
        // it as part of the type. From price DECIMAL(10,2) NOT NULL comes price DECIMAL
        // STORED_AS_TEXT(10,2) COLLATE HS2_DECIMAL NOT NULL.
        std::string marked = in_definition.substr(0, typeEnd) + " " + rule->m_marker;
        std::size_t rest = typeEnd;
        const std::size_t open = Skip(in_definition, typeEnd);
        if ((open < in_definition.size()) && ('(' == in_definition[open]))
        {
            // Length, or precision and scale, follow the type's words.
            const std::size_t close = in_definition.find(')', open);
            rest = (std::string::npos == close) ? in_definition.size() : close + 1;
            marked += in_definition.substr(typeEnd, rest - typeEnd);
        }
        if (nullptr != rule->m_collation)
        {
            marked += std::string(" COLLATE ") + rule->m_collation;
        }
        return marked + in_definition.substr(rest);
    }

    bool Digits(const std::string& in_text, std::size_t in_at, std::size_t in_count)
    {
        // The length is checked first, so a caller that got true may look at the character right
        // after the digits: at worst it is the string's closing zero.
        if (in_at + in_count > in_text.size())
        {
            return false;
        }
        for (std::size_t i = in_at; i < in_at + in_count; ++i)
        {
            if (!std::isdigit(static_cast<unsigned char>(in_text[i])))
            {
                return false;
            }
        }
        return true;
    }
}

namespace
{
    std::string MarkStatement(const std::string& in_sql)
    {
        std::size_t end = 0;
        std::size_t i = Skip(in_sql, 0);
        // Whatever is not a CREATE [TEMP] TABLE with a column list is returned unchanged.
        if ("CREATE" != UpperWord(in_sql, i, end))
        {
            return in_sql;
        }
        i = Skip(in_sql, end);
        std::string word = UpperWord(in_sql, i, end);
        if ("TEMP" == word || "TEMPORARY" == word)
        {
            i = Skip(in_sql, end);
            word = UpperWord(in_sql, i, end);
        }
        if ("TABLE" != word)
        {
            return in_sql;
        }
        // The column list is the first parenthesis after the table's name; CREATE TABLE … AS SELECT
        // takes its columns from the query.
        for (i = end; (i < in_sql.size()) && ('(' != in_sql[i]);)
        {
            // A parenthesis inside a quoted table name must not be taken for the start of the
            // column list.
            if (IsQuote(in_sql[i]))
            {
                i = SkipQuoted(in_sql, i);
            }
            else if (IsStoredWordChar(in_sql[i]))
            {
                if ("AS" == UpperWord(in_sql, i, end))
                {
                    return in_sql;
                }
                i = end;
            }
            else
            {
                ++i;
            }
        }
        if (i >= in_sql.size())
        {
            return in_sql;
        }
        // From here on text is copied in pieces: up to and including the parenthesis, then one
        // definition at a time with the comma or parenthesis that ends it.
        std::string out = in_sql.substr(0, i + 1);
        std::size_t start = i + 1;
        int depth = 0;
        for (i = start; i < in_sql.size();)
        {
            const char c = in_sql[i];
            if (IsQuote(c))
            {
                i = SkipQuoted(in_sql, i);
                continue;
            }
            // The depth keeps the comma in DECIMAL(10,2) from splitting the column, and its
            // parenthesis from ending the list.
            if ('(' == c)
            {
                ++depth;
            }
            else if ((')' == c) && (depth > 0))
            {
                --depth;
            }
            else if ((0 == depth) && (',' == c || ')' == c))
            {
                out += MarkColumn(in_sql.substr(start, i - start)) + c;
                start = i + 1;
                if (')' == c)
                {
                    // The list is complete; table options and the like after it are copied as they
                    // are.
                    return out + in_sql.substr(start);
                }
            }
            ++i;
        }
        // The list was not closed. The statement goes back untouched, so that SQLite reports the
        // error on the text as it came.
        return in_sql;
    }
}

std::string WithStorageTypes(const std::string& in_sql)
{
    // Statement by statement, so an initial script is read like single requests.
    std::string out;
    std::size_t start = 0;
    // Runs up to and including the size, so a last statement without a semicolon is marked too.
    for (std::size_t i = 0; i <= in_sql.size();)
    {
        if ((i == in_sql.size()) || (';' == in_sql[i]))
        {
            out += MarkStatement(in_sql.substr(start, i - start));
            if (i == in_sql.size())
            {
                break;
            }
            out += ';';
            start = ++i;
        }
        else if (IsQuote(in_sql[i]))
        {
            // A semicolon inside quotes, and below inside a comment, does not end a statement.
            i = SkipQuoted(in_sql, i);
        }
        else if ((0 == in_sql.compare(i, 2, "--")) || (0 == in_sql.compare(i, 2, "/*")))
        {
            // The maximum makes sure that the loop moves on.
            i = std::max(Skip(in_sql, i), i + 1);
        }
        else
        {
            ++i;
        }
    }
    return out;
}

std::string WithStorageType(const std::string& in_definition)
{
    return MarkColumn(in_definition);
}

bool DecimalAtScale(const std::string& in_text, int in_scale, std::string& out_text)
{
    Decimal value;
    // The limit on the exponent bounds the zeros added below: 1e500 is refused instead of written
    // out. out_text is left alone on failure.
    if (!ParseDecimal(in_text.data(), in_text.size(), value) || (value.m_exponent > 400) || (value.m_exponent < -400))
    {
        return false;
    }
    // Digits of the value times ten to the scale, rounded half away from zero.
    std::string digits = value.m_digits;
    // How many places the digits move: 2.675 at scale 2 is "2675" with -3 + 2 = -1, so one digit
    // has to go; 3 at scale 2 gets two zeros.
    const long shift = value.m_exponent + in_scale;
    if (shift >= 0)
    {
        digits.append(static_cast<std::size_t>(digits.empty() ? 0 : shift), '0');
    }
    else
    {
        const std::size_t dropped = static_cast<std::size_t>(-shift);
        // Looks at the first digit dropped. For 2.675 that is the 5, so "267" becomes "268" and
        // the result 2.68. If more digits are dropped than there are, the value is below a tenth
        // of the last place and rounds to zero.
        const bool roundUp = (dropped <= digits.size()) && ('5' <= digits[digits.size() - dropped]);
        digits = (dropped < digits.size()) ? digits.substr(0, digits.size() - dropped) : std::string();
        if (roundUp)
        {
            std::size_t at = digits.size();
            // Carries over nines: 9.99 at scale 1 leaves "99", which turns to "00", gets a 1 in
            // front and ends as 10.0.
            while ((at > 0) && ('9' == digits[at - 1]))
            {
                digits[--at] = '0';
            }
            if (0 == at)
            {
                digits.insert(digits.begin(), '1');
            }
            else
            {
                ++digits[at - 1];
            }
        }
    }
    const std::size_t scale = static_cast<std::size_t>(std::max(in_scale, 0));
    // Makes sure that one digit is left before the point: 0.05 at scale 1 is "1" after rounding,
    // is filled up to "01" and becomes 0.1.
    if (digits.size() <= scale)
    {
        digits.insert(0, scale + 1 - digits.size(), '0');
    }
    // A value rounded to zero loses its sign, so -0.004 at scale 2 is 0.00.
    const bool isZero = (std::string::npos == digits.find_first_not_of('0'));
    out_text = ((value.m_negative && !isZero) ? "-" : "") + digits.substr(0, digits.size() - scale);
    if (scale > 0)
    {
        out_text += "." + digits.substr(digits.size() - scale);
    }
    return true;
}

// Gives a date midnight as its time, puts a blank for the T and cuts zeros at the end of the
// fraction. out_text is set just before returning true, so it may be the same string as in_text,
// as CompareTimestamps passes it.
bool CanonicalTimestamp(const std::string& in_text, std::string& out_text)
{
    // yyyy-mm-dd, then optionally [ T]hh:mm:ss and .f{1,9}
    if (!Digits(in_text, 0, 4) || ('-' != in_text[4]) || !Digits(in_text, 5, 2) || ('-' != in_text[7]) ||
        !Digits(in_text, 8, 2))
    {
        return false;
    }
    std::string result = in_text.substr(0, 10);
    if (10 == in_text.size())
    {
        out_text = result + " 00:00:00";
        return true;
    }
    if ((' ' != in_text[10] && 'T' != in_text[10]) || !Digits(in_text, 11, 2) || (':' != in_text[13]) ||
        !Digits(in_text, 14, 2) || (':' != in_text[16]) || !Digits(in_text, 17, 2))
    {
        return false;
    }
    result += " " + in_text.substr(11, 8);
    if (19 < in_text.size())
    {
        // The size is at least 20 here, so this cannot wrap round; a point without digits gives 0
        // and is refused.
        const std::size_t digits = in_text.size() - 20;
        if (('.' != in_text[19]) || (digits < 1) || (digits > 9) || !Digits(in_text, 20, digits))
        {
            return false;
        }
        const std::string fraction = in_text.substr(20);
        const std::size_t last = fraction.find_last_not_of('0');
        // A fraction of zeros is left out together with its point, so 10:00:00.000 equals
        // 10:00:00.
        if (std::string::npos != last)
        {
            result += "." + fraction.substr(0, last + 1);
        }
    }
    out_text = result;
    return true;
}

int CompareDecimalTexts(const std::string& in_left, const std::string& in_right)
{
    // Uses the collation's own function, so code outside SQL orders decimals just as the stored
    // columns do.
    return CompareDecimals(nullptr, static_cast<int>(in_left.size()), in_left.data(), static_cast<int>(in_right.size()),
                           in_right.data());
}

void RegisterStorageCollations(sqlite3* io_db)
{
    // SQLite keeps collations per connection, so each connection that compares or sorts such
    // columns needs this call; without it SQLite reports that there is no such collation sequence.
    sqlite3_create_collation(io_db, DECIMAL_COLLATION, SQLITE_UTF8, nullptr, &CompareDecimals);
    sqlite3_create_collation(io_db, TIMESTAMP_COLLATION, SQLITE_UTF8, nullptr, &CompareTimestamps);
}
}
}
