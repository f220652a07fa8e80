/*
 * Stores each value as text plus a type tag and turns the text back into numbers or booleans when
 * asked. The integer getters all go through ParseDecimal, which yields a sign and a 64-bit
 * magnitude; ParseSigned and ParseUnsigned then check that pair against the range of the wanted
 * type. The getters do not look at the tag, except GetBoolValue, so a number can be read from a
 * text value or as another width.
 */
#include "Support/PlatformAbstraction/Variant.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ProductException.h"

#include <limits>

namespace Talvo
{
namespace Support
{
namespace
{
    const char* const INVALID_NUMBER_KEY = "InvalidNumeric";
    const char* const OUT_OF_RANGE_KEY = "TDWNumericOutOfRangeError";

    bool IsBlank(char in_char)
    {
        return (' ' == in_char) || ('\t' == in_char);
    }

    // Reads an optionally signed decimal integer, blanks allowed around it, as a magnitude and a
    // sign. Throws the conversion errors described on the getters.
    void ParseDecimal(const std::string& in_text, bool& out_isNegative, talvo_uint64& out_magnitude)
    {
        size_t pos = 0;
        size_t end = in_text.size();
        while ((pos < end) && IsBlank(in_text[pos]))
        {
            ++pos;
        }
        while ((end > pos) && IsBlank(in_text[end - 1]))
        {
            --end;
        }
        out_isNegative = false;
        if ((pos < end) && (('-' == in_text[pos]) || ('+' == in_text[pos])))
        {
            out_isNegative = ('-' == in_text[pos]);
            ++pos;
        }
        // Nothing is left after blanks and sign, so "", "  " and "-" are malformed. A numeric
        // getter on a Variant without a value ends here too.
        if (pos == end)
        {
            TALVO_THROW(NumberConversionInvalidDataException(talvo_wstring(INVALID_NUMBER_KEY)));
        }
        talvo_uint64 magnitude = 0;
        bool overflowed = false;
        for (; pos < end; ++pos)
        {
            const char digit = in_text[pos];
            if ((digit < '0') || (digit > '9'))
            {
                TALVO_THROW(NumberConversionInvalidDataException(talvo_wstring(INVALID_NUMBER_KEY)));
            }
            const talvo_uint64 value = static_cast<talvo_uint64>(digit - '0');
            // Tests before multiplying, because unsigned arithmetic would wrap silently. With
            // magnitude 1844674407370955161, the digit 5 still fits and gives the 64-bit maximum,
            // while 6 lowers the quotient to 1844674407370955160 and sets the flag.
            if (magnitude > (std::numeric_limits<talvo_uint64>::max() - value) / 10)
            {
                // Keep scanning: a malformed tail is reported as malformed, not as too large.
                overflowed = true;
            }
            else
            {
                magnitude = magnitude * 10 + value;
            }
        }
        if (overflowed)
        {
            TALVO_THROW(NumberConversionOutOfRangeException(talvo_wstring(OUT_OF_RANGE_KEY)));
        }
        out_magnitude = magnitude;
    }

    // The negative side reaches one further than the positive. For talvo_int16 the limit is 32767,
    // or 32768 after a minus sign, so "-32768" parses and "32768" throws.
    template <typename T>
    T ParseSigned(const talvo_wstring& in_text)
    {
        bool isNegative = false;
        talvo_uint64 magnitude = 0;
        ParseDecimal(in_text.GetAsAnsiString(ENC_UTF8), isNegative, magnitude);
        const talvo_uint64 limit = isNegative
            ? static_cast<talvo_uint64>(std::numeric_limits<T>::max()) + 1
            : static_cast<talvo_uint64>(std::numeric_limits<T>::max());
        if (magnitude > limit)
        {
            TALVO_THROW(NumberConversionOutOfRangeException(talvo_wstring(OUT_OF_RANGE_KEY)));
        }
        if (isNegative)
        {
            // Two's complement negation in the unsigned domain avoids overflow at the minimum.
            return static_cast<T>(static_cast<talvo_int64>(0 - magnitude));
        }
        return static_cast<T>(magnitude);
    }

    // A minus sign is accepted only in front of zero: "-0" gives 0, "-1" is out of range rather
    // than malformed.
    template <typename T>
    T ParseUnsigned(const talvo_wstring& in_text)
    {
        bool isNegative = false;
        talvo_uint64 magnitude = 0;
        ParseDecimal(in_text.GetAsAnsiString(ENC_UTF8), isNegative, magnitude);
        if ((isNegative && (0 != magnitude)) ||
            (magnitude > static_cast<talvo_uint64>(std::numeric_limits<T>::max())))
        {
            TALVO_THROW(NumberConversionOutOfRangeException(talvo_wstring(OUT_OF_RANGE_KEY)));
        }
        return static_cast<T>(magnitude);
    }
}

Variant::Variant() : m_type(TYPE_NULL)
{
}

Variant::Variant(const talvo_wstring& in_value)
    : m_type(in_value.IsNull() ? TYPE_NULL : TYPE_WSTRING), m_value(in_value)
{
}

// m_type is declared before m_value and so is initialized first; IsNull must look at io_value
// before the move takes its text.
Variant::Variant(talvo_wstring&& io_value)
    : m_type(io_value.IsNull() ? TYPE_NULL : TYPE_WSTRING), m_value(std::move(io_value))
{
}

Variant::Variant(talvo_int16 in_value)
    : m_type(TYPE_INT16), m_value(std::to_string(in_value))
{
}

Variant::Variant(talvo_uint16 in_value)
    : m_type(TYPE_UINT16), m_value(std::to_string(in_value))
{
}

Variant& Variant::operator=(const talvo_wstring& in_value)
{
    m_value = in_value;
    m_type = in_value.IsNull() ? TYPE_NULL : TYPE_WSTRING;
    return *this;
}

std::string Variant::GetStringValue() const
{
    return m_value.GetAsAnsiString(ENC_UTF8);
}

talvo_int16 Variant::GetInt16Value() const
{
    return ParseSigned<talvo_int16>(m_value);
}

talvo_uint16 Variant::GetUInt16Value() const
{
    return ParseUnsigned<talvo_uint16>(m_value);
}

talvo_int32 Variant::GetInt32Value() const
{
    return ParseSigned<talvo_int32>(m_value);
}

talvo_uint32 Variant::GetUInt32Value() const
{
    return ParseUnsigned<talvo_uint32>(m_value);
}

talvo_size_t Variant::GetUIntNativeValue() const
{
    return ParseUnsigned<talvo_size_t>(m_value);
}

bool Variant::GetBoolValue() const
{
    if (TYPE_NULL == m_type)
    {
        return false;
    }
    return StringToBool(GetStringValue());
}

// Compares representation, not numeric value: a talvo_int16 5 and a talvo_uint16 5 differ by tag,
// and the texts "5" and "05" differ as well.
bool Variant::operator==(const Variant& in_other) const
{
    return (m_type == in_other.m_type) && (m_value == in_other.m_value);
}

// Blanks are not trimmed and numbers are not parsed, so " no" and "00" are both true.
bool Variant::StringToBool(const std::string& in_text)
{
    if (in_text.empty())
    {
        return false;
    }
    if (1 == in_text.size())
    {
        const char c = in_text[0];
        return !(('0' == c) || ('F' == c) || ('f' == c) || ('N' == c) || ('n' == c));
    }
    std::string lower(in_text);
    for (char& c : lower)
    {
        // Lowers ASCII letters only, which keeps the result independent of the locale.
        if ((c >= 'A') && (c <= 'Z'))
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return !(("false" == lower) || ("no" == lower));
}
}
}
