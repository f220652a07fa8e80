/*
 * Turns the cells of a query result into the text a logic-test script holds and decides whether
 * the two agree. Render takes one cell: it picks a C type by the column's letter, lets Convert run
 * the SQL-to-C converter into a byte buffer, then shapes the outcome as an integer, a real or
 * printable text. The other functions work on flat lists of such texts, row after row, to sort,
 * print, hash or compare them. ValuesMatch does no sorting, so the actual values must be in the
 * record's order before the call.
 */
#include "LogicValues.h"

#include "Support/Exceptions/IWarningListener.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <openssl/evp.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

namespace LogicTest
{
using namespace Talvo::Support;

ValueRenderer::ValueRenderer(SqlConverterFactory& in_converters, IWarningListener& in_listener)
    : m_converters(in_converters), m_listener(in_listener)
{
    // Character results come out as UTF-8, so PrintableText sees "é" as two bytes and shows "@@".
    m_cTypes.SetCCharEncoding(ENC_UTF8);
}

// Returns the bytes the converter reports as written. For a fixed-length C type the caller reads
// the number from io_buffer instead, so the buffer must hold at least that type's size.
std::string ValueRenderer::Convert(SqlData& in_value, talvo_int16 in_cType, std::vector<char>& io_buffer)
{
    SqlCData target(m_cTypes, in_cType);
    if (!target.GetMetadata()->IsFixedLengthType())
    {
        // A character target has no size of its own; this tells the converter how much room it may
        // fill.
        target.GetMetadata()->SetBufferLength(static_cast<talvo_int64>(io_buffer.size()));
    }
    target.SetDataPointer(io_buffer.data());
    target.SetBufferValid(true);
    AutoPtr<ISqlToCConverter> converter = m_converters.CreateNewSqlToCConverter(in_value, target, &m_listener);
    AutoPtr<ConversionResult> result = converter->Convert(in_value, target);
    // A fractional truncation is what an I column asks for; anything else loses the value.
    if (!result.IsNull() && (CONV_FRACTIONAL_TRUNCATION != result->GetConversionState()))
    {
        throw RenderError("the value does not convert: " + result->GetMessageKey().GetAsAnsiString(ENC_UTF8));
    }
    // A negative length would become a huge size_t, so it counts as no bytes.
    return std::string(io_buffer.data(), static_cast<size_t>(std::max<talvo_int64>(0, target.GetResultLength())));
}

std::string ValueRenderer::Render(SqlData& in_value, char in_type)
{
    if (in_value.IsNull())
    {
        // Comes before the length or the letter is looked at, so NULL renders the same even for an
        // unknown letter.
        return "NULL";
    }
    static const SqlDataTypeUtilities types;
    const talvo_int16 sqlType = in_value.GetMetadata()->GetSqlType();
    switch (in_type)
    {
        case 'I':
        {
            if (types.IsAnyCharacterType(sqlType))
            {
                // Read as text and not as SQL_C_SBIGINT, so that LeadingInteger decides what "-3x"
                // or "abc" gives. The buffer has the size case T uses.
                std::vector<char> buffer(3 * static_cast<size_t>(in_value.GetLength()) + 128);
                return LeadingInteger(Convert(in_value, SQL_C_CHAR, buffer));
            }
            std::vector<char> buffer(sizeof(talvo_int64));
            const std::string bytes = Convert(in_value, SQL_C_SBIGINT, buffer);
            talvo_int64 number = 0;
            // The buffer holds the number's own bytes, not digits; memcpy reads them without an
            // aliasing cast.
            std::memcpy(&number, buffer.data(), sizeof(number));
            (void)bytes;
            return std::to_string(number);
        }
        case 'R':
        {
            std::vector<char> buffer(sizeof(double));
            Convert(in_value, SQL_C_DOUBLE, buffer);
            double number = 0;
            std::memcpy(&number, buffer.data(), sizeof(number));
            return FormatReal(number);
        }
        case 'T':
        {
            // UTF-8 needs at most three bytes for each two of UTF-16, binary two hex digits a byte.
            std::vector<char> buffer(3 * static_cast<size_t>(in_value.GetLength()) + 128);
            // The extra 128 bytes cover values whose text is longer than their storage: a 4-byte
            // integer may need 11 characters for -2147483648.
            return PrintableText(Convert(in_value, SQL_C_CHAR, buffer));
        }
        default:
            throw RenderError(std::string("unknown type letter ") + in_type);
    }
}

std::string LeadingInteger(const std::string& in_text)
{
    size_t at = 0;
    // The cast matters: isspace is undefined for a negative char, which a UTF-8 byte above 0x7F
    // can be.
    while ((at < in_text.size()) && std::isspace(static_cast<unsigned char>(in_text[at])))
    {
        ++at;
    }
    const bool negative = (at < in_text.size()) && ('-' == in_text[at]);
    // At most one sign is taken and digits must follow at once, so "- 5" stops at the space and
    // gives 0.
    if ((at < in_text.size()) && (negative || ('+' == in_text[at])))
    {
        ++at;
    }
    // Gathered as a negative number, whose range holds the smallest integer; past the range the
    // value stays at its end.
    talvo_int64 number = 0;
    const talvo_int64 lowest = std::numeric_limits<talvo_int64>::min();
    for (; (at < in_text.size()) && std::isdigit(static_cast<unsigned char>(in_text[at])); ++at)
    {
        const int digit = in_text[at] - '0';
        // The test runs before the multiplication, so nothing overflows. With number at
        // -922337203685477580, digit 8 has the bound -922337203685477580 and gives exactly the
        // lowest value; digit 9 has the bound -922337203685477579, so the number is set to lowest
        // and stays there for later digits.
        number = (number < (lowest + digit) / 10) ? lowest : number * 10 - digit;
    }
    if (!negative)
    {
        // The lowest value has no positive counterpart, so negating it would overflow;
        // 9223372036854775808 becomes the maximum here.
        number = (lowest == number) ? std::numeric_limits<talvo_int64>::max() : -number;
    }
    return std::to_string(number);
}

std::string PrintableText(const std::string& in_utf8)
{
    if (in_utf8.empty())
    {
        return "(empty)";
    }
    std::string text = in_utf8;
    for (char& c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Tabs and line feeds are replaced too, so a text cannot break the tab and line layout of
        // ScriptRows.
        if ((byte < 0x20) || (byte > 0x7E))
        {
            c = '@';
        }
    }
    return text;
}

std::string FormatReal(double in_value)
{
    // The largest double needs 309 digits before the point; with sign, point, three decimals and
    // terminator that is 315 characters.
    char text[400];
    std::snprintf(text, sizeof(text), "%.3f", in_value);
    // -0.0 and small negatives equal zero: a script written from the SQL rules says 0.000.
    if (0 == std::strcmp(text, "-0.000"))
    {
        return "0.000";
    }
    return text;
}

void SortValues(SortMode in_mode, size_t in_columns, std::vector<std::string>& io_values)
{
    if (SortMode::VALUESORT == in_mode)
    {
        std::sort(io_values.begin(), io_values.end());
        return;
    }
    // Zero columns must return here, as the loop below would never advance.
    if ((SortMode::NOSORT == in_mode) || (0 == in_columns))
    {
        return;
    }
    std::vector<std::vector<std::string>> rows;
    // Only whole rows are gathered and the list is rebuilt from them, so the number of values must
    // be a multiple of in_columns or the rest is dropped.
    for (size_t i = 0; i + in_columns <= io_values.size(); i += in_columns)
    {
        rows.emplace_back(io_values.begin() + i, io_values.begin() + i + in_columns);
    }
    std::sort(rows.begin(), rows.end());
    io_values.clear();
    for (const std::vector<std::string>& row : rows)
    {
        io_values.insert(io_values.end(), row.begin(), row.end());
    }
}

std::string ScriptRows(std::vector<std::string> in_values, size_t in_columns, bool in_isOrdered)
{
    if (!in_isOrdered)
    {
        SortValues(SortMode::ROWSORT, in_columns, in_values);
    }
    std::string text;
    for (size_t i = 0; i < in_values.size(); ++i)
    {
        // With two columns, value 0 is followed by a tab and value 1 by a line feed. Zero columns
        // put each value on its own line.
        text += in_values[i] + (((0 == in_columns) || (0 == (i + 1) % in_columns)) ? "\n" : "\t");
    }
    return text;
}

std::string HashForm(const std::vector<std::string>& in_values)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    for (const std::string& value : in_values)
    {
        EVP_DigestUpdate(context, value.data(), value.size());
        // The line feed marks where a value ends: without it {"1", "2"} and {"12"} would give the
        // same digest.
        EVP_DigestUpdate(context, "\n", 1);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i)
    {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0x0F];
    }
    return std::to_string(in_values.size()) + " values hashing to " + text;
}

size_t FirstDifference(const std::vector<std::string>& in_expected, const std::vector<std::string>& in_actual)
{
    const size_t common = std::min(in_expected.size(), in_actual.size());
    size_t i = 0;
    while ((i < common) && (in_expected[i] == in_actual[i]))
    {
        ++i;
    }
    // The result may equal the size of one or both lists, so check it before using it as an index.
    return i;
}

bool ValuesMatch(const Record& in_record, const std::vector<std::string>& in_actual,
                 std::vector<std::string>& out_expected, std::vector<std::string>& out_shown)
{
    // A threshold of 0 turns hashing by size off, and a result of exactly the threshold's size is
    // still compared value by value.
    const bool byHash = in_record.expectsHash || ((0 != in_record.hashThreshold) && (in_actual.size() > in_record.hashThreshold));
    if (!byHash)
    {
        out_expected = in_record.expected;
        out_shown = in_actual;
        return in_record.expected == in_actual;
    }
    // A record that lists its values is hashed like the result; one that holds a hash has its
    // count and digest put into the same wording. The comparison is of text, so the digest must be
    // in lower-case hex as HashForm writes it.
    out_expected = {in_record.expectsHash
                        ? std::to_string(in_record.hashedCount) + " values hashing to " + in_record.hash
                        : HashForm(in_record.expected)};
    out_shown = {HashForm(in_actual)};
    return out_expected == out_shown;
}
}
