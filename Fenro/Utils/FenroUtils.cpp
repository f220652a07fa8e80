/*
 * Turns values, names and search patterns into text the server reads as intended, and gathers
 * small helpers for lists, tokens, encodings, catalog names and column remarks. Two session facts
 * shape the literals: whether the server reads backslashes as written, which NoteSessionSetting
 * follows from the SET and RESET statements, and that "${" begins a variable reference, which the
 * writers break up or refuse. The functions keep no state between calls; what lasts is in the
 * settings and the remarks table that the caller passes in.
 */
#include "Fenro/Utils/FenroUtils.h"

#include "DriverSupport/Product/DSProductHelper.h"
#include "Fenro/Utils/FenroProductSettings.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

using Talvo::Support::talvo_wstring;

namespace Talvo
{
namespace Fenro
{
// Registers the product twice: the first call supplies the driver name that is then read back, and
// the edition found in that name decides which ini names the second call sets.
void FenroUtils::SetProductInfo()
{
    using DriverSupport::DSProductHelper;
    DSProductHelper::SetProductInfo(FenroProductSettings::GetDriverName(), FenroProductSettings::GetVersionText(),
                                    FenroProductSettings::GetProductName(), L"GRAVLININI", L".gravlin.ini",
                                    FenroProductSettings::GetVendorName());
    const bool isOci = IsOciEditionName(DSProductHelper::GetDriverName());
    DSProductHelper::SetProductInfo(FenroProductSettings::GetDriverName(), FenroProductSettings::GetVersionText(),
                                    FenroProductSettings::GetProductName(),
                                    isOci ? L"OCIGRAVLININI" : L"GRAVLININI",
                                    isOci ? L".ocigravlin.ini" : L".gravlin.ini",
                                    FenroProductSettings::GetVendorName());
}

bool FenroUtils::IsOciEditionName(const talvo_wstring& in_driverName)
{
    // The blanks on both sides are part of the match, so letters inside a longer word do not
    // count, and neither does a name that ends in OCI.
    return 0 <= in_driverName.Find(talvo_wstring(L" OCI "));
}

// Follows the statements sent so that m_isEscapedStringLiterals matches the session. "SET
// spark.sql.parser.escapedStringLiterals = TRUE;" sets it, the same with false clears it, and
// RESET clears it when it names this key or none. Any other statement leaves it alone.
void FenroUtils::NoteSessionSetting(const std::string& in_statement, FenroSettings& io_settings)
{
    static const char* const BLANKS = " \t\n\v\f\r";
    static const std::string KEY("spark.sql.parser.escapedStringLiterals");
    // Cuts the range from in_from up to in_to, without blanks at either end and without semicolons
    // at the end. A range of nothing but blanks and semicolons gives an empty string.
    const auto trimmed = [](const std::string& in_text, size_t in_from, size_t in_to) {
        const size_t first = in_text.find_first_not_of(BLANKS, in_from);
        if ((std::string::npos == first) || (first >= in_to))
        {
            return std::string();
        }
        const size_t last = in_text.find_last_not_of(std::string(BLANKS) + ";", in_to - 1);
        return ((std::string::npos == last) || (last < first)) ? std::string()
                                                              : in_text.substr(first, last + 1 - first);
    };
    // Every statement passes here: only a SET or RESET is copied.
    const size_t start = std::min(in_statement.size(), in_statement.find_first_not_of(BLANKS));
    // For a statement of blanks alone, start is the size, so the comparison meets the terminating
    // null and fails. This is just a cheap prefix test: "SETTINGS" passes it and is turned away by
    // the whole-word comparison further down.
    const bool isSet = (0 == strncasecmp(in_statement.c_str() + start, "set", 3));
    if (!isSet && (0 != strncasecmp(in_statement.c_str() + start, "reset", 5)))
    {
        return;
    }
    const std::string text = trimmed(in_statement, 0, in_statement.size());
    // A statement of one word has no blank after it; the minimum then makes the word the whole
    // text.
    const size_t wordEnd = std::min(text.size(), text.find_first_of(BLANKS));
    const std::string word = text.substr(0, wordEnd);
    if (0 == strcasecmp(word.c_str(), "reset"))
    {
        const std::string key = trimmed(text, wordEnd, text.size());
        // A bare RESET restores every key, this one included.
        if (key.empty() || (KEY == key))
        {
            io_settings.m_isEscapedStringLiterals = false;
        }
        return;
    }
    // The first equals sign parts key from value. "SET key" without one merely asks for the value
    // and changes nothing.
    const size_t equals = text.find('=');
    if ((0 != strcasecmp(word.c_str(), "set")) || (std::string::npos == equals) || (equals < wordEnd))
    {
        return;
    }
    const std::string key = trimmed(text, wordEnd, equals);
    const std::string value = trimmed(text, equals + 1, text.size());
    // The server's keys are case-sensitive; their boolean values are not.
    if (KEY != key)
    {
        return;
    }
    // Any value other than these two words leaves the flag as it was.
    if (0 == strcasecmp(value.c_str(), "true"))
    {
        io_settings.m_isEscapedStringLiterals = true;
    }
    else if (0 == strcasecmp(value.c_str(), "false"))
    {
        io_settings.m_isEscapedStringLiterals = false;
    }
}

// Refuses a name that holds "${", which the server would take for a variable reference. Between
// back quotes there is no escape that could hide it, as there is in a string literal. A lone
// dollar sign is accepted.
void FenroUtils::CheckNameForServer(const std::string& in_name)
{
    if (std::string::npos != in_name.find("${"))
    {
        const talvo_wstring name(in_name.data(), static_cast<talvo_int32>(in_name.size()), Support::ENC_UTF8);
        TALVO_THROW(Support::ErrorException(Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, Support::FENRO_ERROR,
                                            talvo_wstring(L"FenroNameHoldsVariableReference"),
                                            std::vector<talvo_wstring>{name}));
    }
}

namespace
{
    // in_at must lie inside the value. A dollar sign as the last byte begins no reference.
    bool IsReferenceStart(const std::string& in_value, size_t in_at)
    {
        return ('$' == in_value[in_at]) && (in_at + 1 < in_value.size()) && ('{' == in_value[in_at + 1]);
    }

    // The bytes a literal's writer looks at: the quotes, the backslash and the dollar sign.
    struct LookedAtBytes
    {
        // One flag per byte value, so that the scan costs one lookup per byte, however many bytes
        // are looked for.
        bool m_is[256] = {};
        constexpr LookedAtBytes(const char* in_bytes)
        {
            for (; '\0' != *in_bytes; ++in_bytes)
            {
                // The cast keeps the index within 0 to 255: where char is signed, the bytes of
                // non-ASCII text are negative.
                m_is[static_cast<unsigned char>(*in_bytes)] = true;
            }
        }
        bool operator()(char in_byte) const
        {
            return m_is[static_cast<unsigned char>(in_byte)];
        }
    };
    constexpr LookedAtBytes IS_QUOTE_BACKSLASH_OR_DOLLAR("'\"\\$");
    // The double quote is missing here because WriteStringLiteral always encloses in apostrophes,
    // between which it is an ordinary character.
    constexpr LookedAtBytes IS_APOSTROPHE_BACKSLASH_OR_DOLLAR("'\\$");

    // The value as adjacent literals without an escape, which the server joins: each literal
    // ends before a quote of its own kind, and between "$" and "{"; each takes the quote whose
    // next one comes later, so there are as few as can be. Raw literals (in_isRaw) hold
    // backslashes as written; otherwise the server's lexer takes a backslash and the character
    // after it as a pair, kept whole (the reading of spark.sql.parser.escapedStringLiterals), and
    // a lone backslash at the end has no form. A value without a backslash, an apostrophe or a
    // dollar sign is one plain literal. One pass: runs between the bytes looked at are copied
    // whole, and nothing is written before the first backslash, apostrophe or dollar sign (a
    // double quote before it is held by the plain literal that the quote choice gives there).
    void WriteAdjacentLiterals(const std::string& in_value, bool in_isRaw, std::string& out_text)
    {
        const size_t size = in_value.size();
        const char* const prefix = in_isRaw ? "r" : "";
        std::string result;
        // The next apostrophe and double quote from the current position on.
        size_t nextSingle = std::string::npos;
        size_t nextDouble = std::string::npos;
        // Searches again only when the remembered position lies behind in_at, which keeps the
        // whole pass linear. No further quote counts as the latest position, and with neither kind
        // left the apostrophe is taken. For it's the next apostrophe is at 2 and there is no
        // double quote, so the double quote encloses it.
        const auto quoteFrom = [&](size_t in_at) {
            nextSingle = (nextSingle < in_at) ? in_value.find('\'', in_at) : nextSingle;
            nextDouble = (nextDouble < in_at) ? in_value.find('"', in_at) : nextDouble;
            return (nextSingle >= nextDouble) ? '\'' : '"';
        };
        // 0 until the first literal is begun.
        char quote = '\0';
        // Everything before this position is already in the result.
        size_t copied = 0;
        // Ends the current literal before in_at and opens the next one there. Raw, a'b"c starts as
        // r"a'b; the double quote at 3 closes that literal, and the rest follows between
        // apostrophes, giving r"a'b" r'"c'.
        const auto nextLiteral = [&](size_t in_at) {
            result.append(in_value, copied, in_at - copied).append(1, quote).append(" ").append(prefix);
            copied = in_at;
            quote = quoteFrom(in_at);
            result += quote;
        };
        for (size_t at = 0; at < size; ++at)
        {
            const char c = in_value[at];
            if (!IS_QUOTE_BACKSLASH_OR_DOLLAR(c) || (('\0' == quote) && ('"' == c)))
            {
                continue;
            }
            if ('\0' == quote)
            {
                result.reserve(size + size / 8 + 8);
                // Both positions are searched from the start of the value, since a double quote
                // may have been passed over already. quoteFrom alone would not search: it takes
                // the initial npos for a known answer.
                nextSingle = in_value.find('\'');
                nextDouble = in_value.find('"');
                quote = quoteFrom(0);
                result.append(prefix).append(1, quote);
            }
            if (!in_isRaw && ('\\' == c))
            {
                // Checked before the step forward, which would otherwise leave the position past
                // the end for the reference test below.
                if (at + 1 == size)
                {
                    TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR,
                                                        talvo_wstring(L"FenroLiteralEndsInBackslash")));
                }
                // The pair stays in its literal; a "${" it begins is parted below.
                ++at;
            }
            else if (quote == c)
            {
                // The new literal begins with this very quote character, so quoteFrom is bound to
                // choose the other kind.
                nextLiteral(at);
            }
            if (IsReferenceStart(in_value, at))
            {
                // The dollar sign stays in the old literal and the brace opens the new one, so the
                // two never stand side by side in the statement: a${b} becomes r'a$' r'{b}'.
                nextLiteral(at + 1);
            }
        }
        // Nothing in the value depends on how backslashes are read, so the literal needs no prefix
        // in either mode.
        if ('\0' == quote)
        {
            out_text.reserve(size + 2);
            out_text.assign(1, '\'').append(in_value).append(1, '\'');
            return;
        }
        result.append(in_value, copied, std::string::npos).append(1, quote);
        out_text.swap(result);
    }
}

void FenroUtils::WriteStringLiteral(const std::string& in_value, bool in_isReadAsWritten, std::string& out_text)
{
    if (in_isReadAsWritten)
    {
        WriteAdjacentLiterals(in_value, false, out_text);
        return;
    }
    const size_t size = in_value.size();
    std::string result;
    result.reserve(size + size / 16 + 8);
    result += '\'';
    // Runs without a special character are copied whole.
    size_t plain = 0;
    for (size_t at = 0; at < size; ++at)
    {
        const char c = in_value[at];
        if (!IS_APOSTROPHE_BACKSLASH_OR_DOLLAR(c))
        {
            continue;
        }
        result.append(in_value, plain, at - plain);
        // The special character is left out of the next run because its replacement is written
        // here.
        plain = at + 1;
        if ('$' != c)
        {
            result += '\\';
            result += c;
        }
        else
        {
            // The dollar sign is escaped only where it begins a reference; elsewhere it stays as
            // it is.
            result += IsReferenceStart(in_value, at) ? "\\u0024" : "$";
        }
    }
    result.append(in_value, plain, std::string::npos);
    result += '\'';
    out_text.swap(result);
}

// Never adds an escape. A session that processes escapes gets raw literals, so a\b becomes r'a\b';
// one that reads them as written gets plain ones, 'a\b'. out_text must be a different string from
// in_value, since a value without special characters is written straight into it.
void FenroUtils::WriteStringConstant(const std::string& in_value, bool in_isReadAsWritten, std::string& out_text)
{
    // Every value of a parameter array passes through here.
    WriteAdjacentLiterals(in_value, !in_isReadAsWritten, out_text);
}

// Encloses text in the given quote, and the quote decides the rules: an apostrophe makes a string
// literal with backslash escapes, while any other quote is doubled inside the text, so a`b in back
// quotes becomes `a``b`. A name in back quotes that holds "${" throws.
void FenroUtils::EscapeQuotesAndSurroundWithQuotes(
    const std::string& in_text,
    const std::string& in_quote,
    std::string& out_text)
{
    // An empty quote means no quoting. It has to be dealt with first: it would match at every
    // position of the loop below without moving forward.
    if (in_quote.empty())
    {
        out_text = in_text;
        return;
    }
    if ("'" == in_quote)
    {
        WriteStringLiteral(in_text, false, out_text);
        return;
    }
    if ("`" == in_quote)
    {
        CheckNameForServer(in_text);
    }
    // A name knows no escape character, only the doubled quote.
    std::string result;
    result.reserve(in_text.size() + 2 * in_quote.size() + 8);
    result += in_quote;
    for (std::string::size_type i = 0; i < in_text.size();)
    {
        // The quote is compared and skipped as a whole, so it may be longer than one character.
        if (0 == in_text.compare(i, in_quote.size(), in_quote))
        {
            result += in_quote + in_quote;
            i += in_quote.size();
        }
        else
        {
            result += in_text[i];
            ++i;
        }
    }
    result += in_quote;
    out_text.swap(result);
}

void FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(const std::string& in_text, std::string& out_text)
{
    EscapeQuotesAndSurroundWithQuotes(in_text, "`", out_text);
}
// Makes a name match only itself when it is used as a search pattern, by escaping the wildcards:
// my_tab becomes my\_tab. The caller's escape is used when there is one, otherwise the backslash.
// A null name stays null.
talvo_wstring FenroUtils::EscapeCatalogFunctionFilter(const talvo_wstring& in_name, const talvo_wstring& in_escape)
{
    if (in_name.IsNull())
    {
        return talvo_wstring();
    }
    talvo_wstring result(in_name);
    if (!in_escape.IsNull())
    {
        // The escape itself is doubled first. Done last, it would also double the escapes just put
        // before the wildcards: a_b would end as a\\_b, where the underscore is a wildcard again.
        result.Replace(in_escape, in_escape + in_escape);
        result.Replace(talvo_wstring(L"_"), in_escape + talvo_wstring(L"_"));
        result.Replace(talvo_wstring(L"%"), in_escape + talvo_wstring(L"%"));
    }
    else
    {
        result.Replace(talvo_wstring(L"\\"), talvo_wstring(L"\\\\"));
        result.Replace(talvo_wstring(L"_"), talvo_wstring(L"\\_"));
        result.Replace(talvo_wstring(L"%"), talvo_wstring(L"\\%"));
    }
    return result;
}

// Takes a pattern with backslash escapes and neutralises the characters that mean something in a
// regular expression, leaving the wildcards alone: a.b$[x]% becomes a[.]b[$].x.% here. The result
// may match more than was asked for, so callers depend on the later filtering.
std::string FenroUtils::WriteServerSearchPattern(const std::string& in_pattern)
{
    // A character class holds each as itself, without a backslash, which the metastore's query
    // language would take for its own escape; "^", "[" and "]" have no such class and become
    // any one character, the rows being filtered by the application's pattern afterwards.
    static const char* const IN_CLASS = "{}()+?$.*";
    static const char* const ANY_ONE = "^[]";
    // Most names hold none of these and go back unchanged. The list must stay the sum of the two
    // above, or a character added there would be missed.
    if (std::string::npos == in_pattern.find_first_of("{}()+?$.*^[]"))
    {
        return in_pattern;
    }
    std::string pattern;
    pattern.reserve(in_pattern.size() + 16);
    for (size_t at = 0; at < in_pattern.size(); ++at)
    {
        const char c = in_pattern[at];
        // An escaped character travels with its backslash, so \_ still means an underscore. A lone
        // backslash at the end is copied as it is.
        if (('\\' == c) && (at + 1 < in_pattern.size()))
        {
            pattern.append(in_pattern, at, 2);
            ++at;
        }
        else if (('\0' != c) && (nullptr != std::strchr(IN_CLASS, c)))
        {
            pattern.append(1, '[').append(1, c).append(1, ']');
        }
        else if (('\0' != c) && (nullptr != std::strchr(ANY_ONE, c)))
        {
            pattern += '.';
        }
        else
        {
            pattern += c;
        }
    }
    return pattern;
}

// Prepares a catalog function's argument as a pattern whose escape is the backslash. An identifier
// is escaped throughout, so it matches literally. A pattern has the application's own escape
// rewritten: with "!" as the escape, a!_b\c becomes a\_b\\c. With a null escape or the backslash
// itself, the pattern is returned unchanged.
talvo_wstring FenroUtils::GenerateCatalogFunctionFilter(const talvo_wstring& in_name, const talvo_wstring& in_escape,
                                                       bool in_isIdentifier)
{
    if (in_name.IsNull())
    {
        return talvo_wstring();
    }
    if (in_isIdentifier)
    {
        return EscapeCatalogFunctionFilter(in_name, talvo_wstring());
    }
    const talvo_wstring backslash(L"\\");
    if (!in_escape.IsNull() && !in_escape.IsEqual(backslash, true))
    {
        talvo_wstring result(in_name);
        // Backslashes in the name are plain characters here and are doubled before the lines below
        // add any that are meant as escapes.
        result.Replace(backslash, backslash + backslash);
        result.Replace(in_escape + in_escape, in_escape);
        result.Replace(in_escape + talvo_wstring(L"%"), talvo_wstring(L"\\%"));
        result.Replace(in_escape + talvo_wstring(L"_"), talvo_wstring(L"\\_"));
        return result;
    }
    return in_name;
}

// Replaces each character that is a key of the map by its text; replacements are not scanned
// again. With "%" mapped to "%25", 5% becomes 5%25. Empty input leaves out_text as it was.
void FenroUtils::EscapeCharactersInString(const std::map<char, std::string>& in_escapes, const std::string& in_text,
                                          std::string& out_text)
{
    if (in_text.empty())
    {
        return;
    }
    // Runs of characters without an escape are copied whole: every value of a parameter array
    // passes through here.
    std::string escaped;
    for (const auto& escape : in_escapes)
    {
        escaped += escape.first;
    }
    std::string result;
    result.reserve(in_text.size() + in_text.size() / 8 + 8);
    size_t plain = 0;
    for (size_t at = in_text.find_first_of(escaped); std::string::npos != at;
         at = in_text.find_first_of(escaped, at + 1))
    {
        // The lookup cannot miss, because the searched characters are exactly the map's keys.
        result.append(in_text, plain, at - plain).append(in_escapes.find(in_text[at])->second);
        plain = at + 1;
    }
    result.append(in_text, plain, std::string::npos);
    out_text.swap(result);
}

// Hides the value of a SET statement, for text that is shown or logged: "SET k=v" becomes "SET
// k=*****". The fixed number of stars does not tell the value's length.
std::string FenroUtils::MaskSetStatementValue(const std::string& in_statement)
{
    const size_t start = in_statement.find_first_not_of(" \t\n\v\f\r");
    const size_t equals = in_statement.find('=');
    if ((std::string::npos == start) || (std::string::npos == equals) ||
        (0 != strncasecmp(in_statement.c_str() + start, "set ", 4)))
    {
        return in_statement;
    }
    return in_statement.substr(0, equals + 1) + "*****";
}

// Writes two lower-case digits per byte, high half first: the byte 0xAF becomes af. Empty input
// leaves out_text untouched.
void FenroUtils::EncodeToHex(const std::string& in_bytes, std::string& out_text)
{
    static const char HEX_TABLE[] = "0123456789abcdef";
    if (in_bytes.empty())
    {
        return;
    }
    out_text.resize(2 * in_bytes.size());
    for (size_t i = 0; i < in_bytes.size(); ++i)
    {
        // Unsigned, so that the shift gives 0 to 15; a negative char would index before the table.
        const unsigned char byte = static_cast<unsigned char>(in_bytes[i]);
        out_text[2 * i] = HEX_TABLE[byte >> 4];
        out_text[2 * i + 1] = HEX_TABLE[byte & 0x0F];
    }
}

// Percent-encodes byte by byte, keeping the slashes that part the path: "/a b" becomes "/a%20b". A
// percent sign is encoded too, so the path must not be encoded already. Empty input leaves
// out_path untouched.
void FenroUtils::UrlEncodePath(const std::string& in_path, std::string& out_path)
{
    if (in_path.empty())
    {
        return;
    }
    static const char* const HEX = "0123456789ABCDEF";
    out_path.clear();
    for (const unsigned char c : in_path)
    {
        const bool unreserved = ((c >= 'A') && (c <= 'Z')) || ((c >= 'a') && (c <= 'z')) || ((c >= '0') && (c <= '9')) ||
                                ('-' == c) || ('.' == c) || ('_' == c) || ('~' == c);
        if (unreserved || ('/' == c))
        {
            out_path += static_cast<char>(c);
        }
        else
        {
            out_path += '%';
            out_path += HEX[c >> 4];
            out_path += HEX[c & 0x0F];
        }
    }
}

// Adds the separator only when neither side brings one: "a" and "b" give "a/b", as do "a/" and
// "b". An empty io_text counts as having none, so "b" then becomes "/b".
void FenroUtils::Concat(std::string& io_text, const std::string& in_other, char in_separator)
{
    const bool textEnds = !io_text.empty() && (in_separator == io_text.back());
    const bool otherBegins = !in_other.empty() && (in_separator == in_other.front());
    if (!textEnds && !otherBegins)
    {
        io_text += in_separator;
    }
    io_text += in_other;
}

// Appends the items to what the list already holds, dropping empty ones and keeping blanks: "a,,b"
// gives a and b. At the front each item goes before the previous one, so "a,b" put before x gives
// b, a, x.
void FenroUtils::ExtractCommaSeparatedList(const std::string& in_text, std::vector<std::string>& io_items,
                                           bool in_atFront)
{
    std::string::size_type start = 0;
    while (start <= in_text.size())
    {
        std::string::size_type end = in_text.find(',', start);
        if (std::string::npos == end)
        {
            end = in_text.size();
        }
        if (start < end)
        {
            std::string item = in_text.substr(start, end - start);
            if (in_atFront)
            {
                io_items.insert(io_items.begin(), std::move(item));
            }
            else
            {
                io_items.push_back(std::move(item));
            }
        }
        // After the last item this is one past the size, which ends the loop.
        start = end + 1;
    }
}

// Yields the token at the cursor without copying and moves the cursor past the separator. in_last
// points at the last character, not behind it. Adjacent separators give a token of length 0.
void FenroUtils::NextToken(const char*& io_cursor, const char*& out_start, talvo_uint32& out_length,
                           const char* in_last, char in_separator)
{
    out_start = io_cursor;
    // At the end out_length keeps its old value, so callers must compare the cursor with in_last
    // before using it.
    if (io_cursor > in_last)
    {
        return;
    }
    const char* end = io_cursor;
    while ((end <= in_last) && (in_separator != *end))
    {
        ++end;
    }
    out_length = static_cast<talvo_uint32>(end - io_cursor);
    io_cursor = end + 1;
}

// Two empty or null values do not count as equal; only matching bytes do.
bool FenroUtils::IsEqual(const void* in_left, talvo_uint32 in_leftLength, const void* in_right,
                         talvo_uint32 in_rightLength)
{
    return (in_leftLength == in_rightLength) && (0 != in_leftLength) && (nullptr != in_left) &&
        (nullptr != in_right) && (0 == std::memcmp(in_left, in_right, in_leftLength));
}

void FenroUtils::RestrictErrMessageLen(std::string& io_message, const FenroSettings& in_settings)
{
    // A limit of 0 means none. The limit counts bytes.
    if ((0 != in_settings.m_errMsgMaxLen) && (in_settings.m_errMsgMaxLen < io_message.size()))
    {
        io_message.resize(in_settings.m_errMsgMaxLen);
    }
}

// Settles which catalog a call means. A server with catalogs gets the given name, or the current
// catalog when the name is null or the driver's own FENRO_CATALOG. For a server without them the
// answer is FENRO_CATALOG whatever was asked, in the caller's spelling if that is what was given.
void FenroUtils::RectifyCatalogName(const talvo_wstring& in_catalog, const std::string& in_currentCatalog,
                                    std::string& out_catalog, const FenroSettings& in_settings, Support::ILogger&)
{
    const bool isSynthetic = !in_catalog.IsNull() && in_catalog.IsEqual(talvo_wstring(FENRO_CATALOG), false);
    if (in_settings.m_isServerSupportsCatalogs)
    {
        out_catalog = (in_catalog.IsNull() || isSynthetic) ? in_currentCatalog
                                                           : in_catalog.GetAsAnsiString(Support::ENC_UTF8);
    }
    else
    {
        out_catalog = isSynthetic ? in_catalog.GetAsAnsiString(Support::ENC_UTF8) : std::string(FENRO_CATALOG);
    }
}

void FenroUtils::AddColumnRemark(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                 const talvo_wstring& in_table, const talvo_wstring& in_column,
                                 const talvo_wstring& in_remark, FenroColumnRemarksTable* io_remarks)
{
    // A null table means that remarks are not being collected. Missing levels of the map are
    // created on the way, and a second remark for the same column replaces the first.
    if (nullptr != io_remarks)
    {
        (*io_remarks)[in_catalog][in_schema][in_table][in_column] = in_remark;
    }
}

void FenroUtils::AddColumnRemark(const std::string& in_catalog, const std::string& in_schema,
                                 const std::string& in_table, const std::string& in_column,
                                 const std::string& in_remark, FenroColumnRemarksTable* io_remarks)
{
    // Keys are widened the same way in RetrieveColumnRemarks; the two must agree or the lookup
    // there finds nothing.
    const auto wide = [](const std::string& in_text) {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), Support::ENC_UTF8);
    };
    AddColumnRemark(wide(in_catalog), wide(in_schema), wide(in_table), wide(in_column), wide(in_remark), io_remarks);
}

// Hands one table's remarks over to io_columns and removes them from the store, so a second call
// for the same table adds nothing. An unknown catalog, schema or table leaves both maps as they
// were.
void FenroUtils::RetrieveColumnRemarks(FenroColumnRemarksTable& io_remarks, const std::string& in_catalog,
                                       const std::string& in_schema, const std::string& in_table,
                                       FenroColumnRemarkMap& io_columns)
{
    const auto wide = [](const std::string& in_text) {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), Support::ENC_UTF8);
    };
    // Looked up with find, since indexing would add empty levels for tables without remarks.
    const auto catalog = io_remarks.find(wide(in_catalog));
    if (io_remarks.end() == catalog)
    {
        return;
    }
    const auto schema = catalog->second.find(wide(in_schema));
    if (catalog->second.end() == schema)
    {
        return;
    }
    const auto table = schema->second.find(wide(in_table));
    if (schema->second.end() == table)
    {
        return;
    }
    for (auto& column : table->second)
    {
        io_columns[column.first] = std::move(column.second);
    }
    // The remarks have been moved out, so the entry holds nothing usable any more. This comes
    // after the loop because it destroys the map being walked.
    schema->second.erase(table);
}
}
}
