/*
 * Turns the text of an interval literal into the fields of the context's IntervalData. A scanner
 * has to be created and pointed at a buffer before the parse function runs, and destroyed
 * afterwards. The parser holds one token of lookahead and pulls the next from the scanner, so an
 * action that needs a token's code or value takes it before moving on. Fields are stored as the
 * rules match, so a syntax error leaves those written up to then. Scanner and buffer records come
 * from the context's allocator, while the text stays the caller's.
 */
#include "Support/IntervalParser/IntervalParserGrammar.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/IntervalParser/IntervalParserContext.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

using Talvo::Support::IntervalData;
using Talvo::Support::IntervalParserContext;
using Talvo::Support::IntervalType;

int talvo_interval_parser_debug = 0;

namespace
{
// A view of the caller's text. The length leaves out the two closing NUL bytes, and releasing this
// record does not release the text.
struct ScanBuffer
{
    const char* m_text;
    size_t m_length;
};

struct Scanner
{
    IntervalParserContext* m_context;
    ScanBuffer* m_buffer;
    // Offset of the next unread character in m_buffer; it lives here so that scanning resumes
    // where the last token ended.
    size_t m_position;
};

// The text must be upper case, because MatchesKeyword raises only the input before it compares.
struct Keyword
{
    const char* m_text;
    int m_token;
};

// The first match wins, and no entry is the beginning of another, so the order does not matter. A
// new keyword that begins a longer one would have to come after it.
const Keyword KEYWORDS[] = {
    {"INTERVAL", INTERVAL_T}, {"YEAR", YEAR_T},     {"MONTH", MONTH_T},   {"DAY", DAY_T},
    {"HOUR", HOUR_T},         {"MINUTE", MINUTE_T}, {"SECOND", SECOND_T}, {"TO", TO_T},
};

// Changes ASCII letters only and so does not depend on the locale.
char ToUpper(char in_char)
{
    return ((in_char >= 'a') && (in_char <= 'z')) ? static_cast<char>(in_char - 'a' + 'A')
                                                  : in_char;
}

// Keywords need no word boundary after them: SECONDS is SECOND followed by S.
bool MatchesKeyword(const char* in_text, size_t in_available, const char* in_keyword)
{
    const size_t length = std::strlen(in_keyword);
    // Checked first so that the loop never reads past the end of the input.
    if (length > in_available)
    {
        return false;
    }
    for (size_t i = 0; i < length; ++i)
    {
        if (ToUpper(in_text[i]) != in_keyword[i])
        {
            return false;
        }
    }
    return true;
}

// Length of a quoted string token at in_text (a quote, then characters other than the quote
// and doubled quotes, then a quote), or 0 when the quote is never closed.
size_t QuotedLength(const char* in_text, size_t in_available)
{
    // Starts behind the opening quote, which the caller has already seen. For 'a''b' the doubled
    // quote at 2 and 3 is skipped, the quote at 5 closes the token and the result is 6.
    size_t i = 1;
    while (i < in_available)
    {
        if ('\'' == in_text[i])
        {
            if ((i + 1 < in_available) && ('\'' == in_text[i + 1]))
            {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return 0;
}

/// Recursive descent over the literal grammar; each rule's action runs where the rule
/// would be reduced, so the actions run left to right through the text.
class Parser
{
public:
    // Reads nothing yet: m_token becomes valid with the first Next in ParseLiteral.
    explicit Parser(IntervalParserContext* in_context)
        : m_context(in_context), m_token(0), m_value()
    {
    }

    /// INTERVALLITERAL: INTERVAL SIGN STRING QUALIFIER, or the same in braces.
    bool ParseLiteral()
    {
        Next();
        // Remembered so that a closing brace is required exactly when an opening one was read.
        const bool braced = ('{' == m_token);
        if (braced)
        {
            Next();
        }
        if (!Accept(INTERVAL_T))
        {
            return false;
        }
        // SIGN: '+' or nothing clears the flag, '-' sets it.
        bool isNegative = false;
        if (('+' == m_token) || ('-' == m_token))
        {
            isNegative = ('-' == m_token);
            Next();
        }
        m_context->GetIntervalData().m_isNegative = isNegative;
        if (INTERVALVALUE_T != m_token)
        {
            return false;
        }
        // Copied before Next, which may overwrite m_value with the value of the following token.
        const talvo_thirdparty_zrk::span<const char> text = m_value.m_text;
        Next();
        m_context->OnIntervalStringParsed(text);
        if (!ParseQualifier())
        {
            return false;
        }
        if (braced && !Accept('}'))
        {
            return false;
        }
        // A token left over, such as the TO in SECOND TO MINUTE, fails the parse here.
        return 0 == m_token;
    }

private:
    // Replaces the lookahead. The scanner sets m_value only for PRECISION_T and INTERVALVALUE_T;
    // after other tokens it still holds an older value.
    void Next()
    {
        m_token = talvo_interval_parser_lex(&m_value, m_context->m_scanner, m_context);
        if (0 != talvo_interval_parser_debug)
        {
            std::fprintf(stderr, "talvo_interval_parser: token %d\n", m_token);
        }
    }

    // Moves on only on a match, so after a false result the unexpected token is still the
    // lookahead.
    bool Accept(int in_token)
    {
        if (m_token != in_token)
        {
            return false;
        }
        Next();
        return true;
    }

    // SECOND is kept apart because it alone can carry a fractional precision, and as a first field
    // it takes no TO.
    static bool IsNonSecondField(int in_token)
    {
        return (YEAR_T == in_token) || (MONTH_T == in_token) || (DAY_T == in_token) ||
               (HOUR_T == in_token) || (MINUTE_T == in_token);
    }

    static IntervalType FieldType(int in_token)
    {
        switch (in_token)
        {
            case YEAR_T:
                return Talvo::Support::INTERVAL_TYPE_YEAR;
            case MONTH_T:
                return Talvo::Support::INTERVAL_TYPE_MONTH;
            case DAY_T:
                return Talvo::Support::INTERVAL_TYPE_DAY;
            case HOUR_T:
                return Talvo::Support::INTERVAL_TYPE_HOUR;
            case MINUTE_T:
                return Talvo::Support::INTERVAL_TYPE_MINUTE;
            // Callers test IsNonSecondField first, so this is not reached today. A field added
            // there but not here would be taken for SECOND.
            default:
                return Talvo::Support::INTERVAL_TYPE_SECOND;
        }
    }

    // Only pairs from a larger to a smaller field have a type, and year or month fields do not mix
    // with the others: DAY TO MINUTE has one, while HOUR TO DAY, DAY TO DAY and YEAR TO DAY give
    // INTERVAL_TYPE_NONE.
    static IntervalType PairType(IntervalType in_start, IntervalType in_end)
    {
        using namespace Talvo::Support;
        if ((INTERVAL_TYPE_YEAR == in_start) && (INTERVAL_TYPE_MONTH == in_end))
        {
            return INTERVAL_TYPE_YEAR_TO_MONTH;
        }
        if (INTERVAL_TYPE_DAY == in_start)
        {
            switch (in_end)
            {
                case INTERVAL_TYPE_HOUR:
                    return INTERVAL_TYPE_DAY_TO_HOUR;
                case INTERVAL_TYPE_MINUTE:
                    return INTERVAL_TYPE_DAY_TO_MINUTE;
                case INTERVAL_TYPE_SECOND:
                    return INTERVAL_TYPE_DAY_TO_SECOND;
                default:
                    return INTERVAL_TYPE_NONE;
            }
        }
        if (INTERVAL_TYPE_HOUR == in_start)
        {
            switch (in_end)
            {
                case INTERVAL_TYPE_MINUTE:
                    return INTERVAL_TYPE_HOUR_TO_MINUTE;
                case INTERVAL_TYPE_SECOND:
                    return INTERVAL_TYPE_HOUR_TO_SECOND;
                default:
                    return INTERVAL_TYPE_NONE;
            }
        }
        if ((INTERVAL_TYPE_MINUTE == in_start) && (INTERVAL_TYPE_SECOND == in_end))
        {
            return INTERVAL_TYPE_MINUTE_TO_SECOND;
        }
        // Accepted by the grammar; the caller rejects the missing type.
        return INTERVAL_TYPE_NONE;
    }

    /// '(' PRECISION ')'; false (a syntax error) when it starts but does not complete.
    bool ParsePrecisionList(int* out_first, int* out_second, bool in_allowSecond)
    {
        // The caller has seen the '(' but not consumed it, so this steps over it.
        Next();
        if (PRECISION_T != m_token)
        {
            return false;
        }
        *out_first = m_value.m_integer;
        Next();
        // Without in_allowSecond a comma fails at the closing parenthesis, and out_second is not
        // touched, which is why callers may pass null for it.
        if (in_allowSecond && (',' == m_token))
        {
            Next();
            if (PRECISION_T != m_token)
            {
                return false;
            }
            *out_second = m_value.m_integer;
            Next();
        }
        return Accept(')');
    }

    /// INTERVALQUALIFIER: a single field, or START_FIELD TO END_FIELD.
    bool ParseQualifier()
    {
        IntervalData& data = m_context->GetIntervalData();
        if (IsNonSecondField(m_token))
        {
            // Taken before Next replaces the token. For DAY(3) TO SECOND(4) the start is DAY, the
            // leading precision 3 and the fractional precision 4, both marked as specified.
            const IntervalType start = FieldType(m_token);
            Next();
            // INTERVAL_LEADING_FIELD_PRECISION_OPT
            int leading = 2;
            // Tells a written precision from the default, so DAY(2) and DAY store the same 2 but
            // differ in the specified flag.
            const bool written = ('(' == m_token);
            if (written && !ParsePrecisionList(&leading, nullptr, false))
            {
                return false;
            }
            data.m_leadingPrecision = leading;
            // Holds for a single field and for a non-second end field; only an end field of SECOND
            // replaces it below.
            data.m_fractionalPrecision = 0;
            data.m_leadingPrecisionSpecified = written;
            data.m_fractionalPrecisionSpecified = false;
            if (TO_T != m_token)
            {
                data.m_type = start;
                return true;
            }
            Next();
            // END_FIELD takes no leading precision; a non-second end field takes none at all.
            if (IsNonSecondField(m_token))
            {
                const IntervalType end = FieldType(m_token);
                Next();
                data.m_type = PairType(start, end);
                // A precision after this field, as in YEAR TO MONTH(2), is not consumed, so its
                // '(' fails the check that ends ParseLiteral.
                return true;
            }
            if (SECOND_T != m_token)
            {
                return false;
            }
            Next();
            int fractional = 6;
            const bool fractionalWritten = ('(' == m_token);
            if (fractionalWritten && !ParsePrecisionList(&fractional, nullptr, false))
            {
                return false;
            }
            data.m_fractionalPrecision = static_cast<talvo_int16>(fractional);
            data.m_fractionalPrecisionSpecified = fractionalWritten;
            data.m_type = PairType(start, Talvo::Support::INTERVAL_TYPE_SECOND);
            return true;
        }
        if (SECOND_T != m_token)
        {
            return false;
        }
        Next();
        // INTERVAL_SECONDS_LEADING_FIELD_AND_FRACTIONAL_PRECISION_OPT
        int leading = 2;
        // Stands for a second number that was not written, so that a written 0 still counts.
        // SECOND(3) gives leading 3 and the default 6, not specified; SECOND(3,0) gives leading 3
        // and a specified 0.
        int fractional = -1;
        const bool written = ('(' == m_token);
        if (written && !ParsePrecisionList(&leading, &fractional, true))
        {
            return false;
        }
        data.m_leadingPrecision = leading;
        data.m_leadingPrecisionSpecified = written;
        data.m_fractionalPrecisionSpecified = (fractional >= 0) && written;
        data.m_fractionalPrecision =
            data.m_fractionalPrecisionSpecified ? static_cast<talvo_int16>(fractional) : 6;
        data.m_type = Talvo::Support::INTERVAL_TYPE_SECOND;
        return true;
    }

    // Not owned; it supplies the scanner handle and receives the results.
    IntervalParserContext* m_context;
    int m_token;
    TALVO_INTERVAL_PARSER_STYPE m_value;
};
}  // namespace

int talvo_interval_parser_parse(IntervalParserContext* in_context)
{
    // Clears what an earlier parse may have left in the result. The context's m_intervalData must
    // already be set.
    in_context->GetIntervalData() = IntervalData();
    Parser parser(in_context);
    if (parser.ParseLiteral())
    {
        return 0;
    }
    // The hook returns silently for exactly this text, which lets the call end with 1 instead of
    // an exception.
    talvo_interval_parser_error(in_context, "syntax error");
    return 1;
}

int talvo_interval_parser_lex(TALVO_INTERVAL_PARSER_STYPE* out_value, void* in_scanner,
                              IntervalParserContext*)
{
    Scanner* scanner = static_cast<Scanner*>(in_scanner);
    // A scanner without a buffer reads as empty input, which the grammar then rejects.
    if (nullptr == scanner->m_buffer)
    {
        return 0;
    }
    const char* text = scanner->m_buffer->m_text;
    const size_t length = scanner->m_buffer->m_length;
    size_t& position = scanner->m_position;
    // Only blanks, tabs and line feeds separate tokens; a carriage return becomes a token of its
    // own and so a syntax error.
    while ((position < length) &&
           ((' ' == text[position]) || ('\t' == text[position]) || ('\n' == text[position])))
    {
        ++position;
    }
    if (position >= length)
    {
        return 0;
    }
    const char* start = text + position;
    const size_t available = length - position;
    // Since no boundary is needed, DAYTO reads as DAY followed by TO.
    for (const Keyword& keyword : KEYWORDS)
    {
        if (MatchesKeyword(start, available, keyword.m_text))
        {
            position += std::strlen(keyword.m_text);
            return keyword.m_token;
        }
    }
    if ((*start >= '0') && (*start <= '9'))
    {
        size_t digits = 0;
        // A sign is never part of the number: it comes out as a token of its own, which a
        // precision list does not accept.
        while ((digits < available) && (start[digits] >= '0') && (start[digits] <= '9'))
        {
            ++digits;
        }
        position += digits;
        out_value->m_integer =
            Talvo::Support::NumberConverter::Int_And_Float_Impl<int>::ConvertStringToType(
                start, digits, true);
        return PRECISION_T;
    }
    if ('\'' == *start)
    {
        const size_t quoted = QuotedLength(start, available);
        if (0 != quoted)
        {
            position += quoted;
            // The outer quotes stay, as OnIntervalStringParsed expects them, and doubled quotes
            // inside are not reduced to one.
            out_value->m_text = talvo_thirdparty_zrk::span<const char>(start, quoted);
            return INTERVALVALUE_T;
        }
    }
    // Every other character, an unclosed quote included, is its own token.
    ++position;
    // The cast keeps bytes above 127 from turning negative. Character codes end at 255, below the
    // first named token at 258, so the two cannot clash.
    return static_cast<unsigned char>(*start);
}

void talvo_interval_parser_error(IntervalParserContext*, const char* in_message)
{
    // The text is compared exactly, so it has to match the one talvo_interval_parser_parse passes;
    // a different wording would throw.
    if (0 == std::strcmp("syntax error", in_message))
    {
        return;
    }
    throw Talvo::Support::talvo_wstring(
        (std::string("Talvo::Support::IntervalParser::Parse() failed: ") + in_message).c_str());
}

int talvo_interval_parser_lex_init_extra(IntervalParserContext* in_context, void** out_scanner)
{
    if ((nullptr == in_context) || (nullptr == out_scanner))
    {
        return 1;
    }
    // The scanner starts without a buffer; talvo_interval_parser__scan_buffer has to follow before
    // there is anything to read.
    void* memory = in_context->m_allocator.Malloc(sizeof(Scanner));
    *out_scanner = new (memory) Scanner{in_context, nullptr, 0};
    return 0;
}

int talvo_interval_parser_lex_destroy(void* in_scanner)
{
    if (nullptr == in_scanner)
    {
        return 1;
    }
    Scanner* scanner = static_cast<Scanner*>(in_scanner);
    IntervalParserContext* context = scanner->m_context;
    // The buffer goes first, because releasing it still uses the scanner's context. Both records
    // hold only plain pointers and sizes, so freeing them without a destructor call is enough.
    talvo_interval_parser__delete_buffer(scanner->m_buffer, scanner);
    context->m_allocator.Free(scanner);
    return 0;
}

void* talvo_interval_parser__scan_buffer(char* in_base, size_t in_size, void* in_scanner)
{
    // The size counts both NULs: DAY with its two NULs has size 5 and is scanned as 3 characters,
    // and size 2 is an empty input.
    if ((nullptr == in_base) || (in_size < 2) || ('\0' != in_base[in_size - 2]) ||
        ('\0' != in_base[in_size - 1]))
    {
        return nullptr;
    }
    Scanner* scanner = static_cast<Scanner*>(in_scanner);
    // A scanner has one buffer at a time, so the handle returned by an earlier call is no longer
    // valid after this.
    talvo_interval_parser__delete_buffer(scanner->m_buffer, scanner);
    void* memory = scanner->m_context->m_allocator.Malloc(sizeof(ScanBuffer));
    scanner->m_buffer = new (memory) ScanBuffer{in_base, in_size - 2};
    scanner->m_position = 0;
    return scanner->m_buffer;
}

void talvo_interval_parser__delete_buffer(void* in_buffer, void* in_scanner)
{
    if (nullptr == in_buffer)
    {
        return;
    }
    Scanner* scanner = static_cast<Scanner*>(in_scanner);
    if (scanner->m_buffer == in_buffer)
    {
        // Makes later reads report the end of the input instead of using the freed record.
        scanner->m_buffer = nullptr;
    }
    scanner->m_context->m_allocator.Free(in_buffer);
}
