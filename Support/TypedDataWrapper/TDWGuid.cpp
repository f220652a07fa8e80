/*
 * Converts a GUID between three forms: text of 36 characters with dashes, four member groups, and
 * a binary key. Text enters through Set, which trims blanks, checks the shape, reads the groups
 * left to right and records the outcome in the validity flag. Text leaves through ToCharArray,
 * upper case and without braces. GetSortKey and the constructor that takes key bytes mirror each
 * other, so their offsets must change together. GetSortKey asserts that the value is valid,
 * whereas the text writers do not look at the flag.
 */
#include "Support/TypedDataWrapper/TDWGuid.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/TypeConverter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/IntegerSortKeyGetter.h"
#include "Support/TypedDataWrapper/MurmurHashUtility.h"
#include "Support/TypedDataWrapper/TDWValueErrors.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
const size_t GUID_TEXT_LENGTH = 36;
const char HEX_DIGITS[] = "0123456789ABCDEF";

// Reads in_count hex digits; false at the first one that is not a digit.
bool ReadHex(const char* in_text, size_t in_count, talvo_uint32& out_value)
{
    // Each digit shifts the value by four bits, so "1F" gives 1, then 0x1F. More than eight digits
    // would push the first ones out of the 32 bits. On failure out_value keeps its old content.
    talvo_uint32 value = 0;
    for (size_t i = 0; i < in_count; ++i)
    {
        const int digit = TypeConverter::HexDigitValue(in_text[i]);
        if (digit < 0)
        {
            return false;
        }
        value = (value << 4) | static_cast<talvo_uint32>(digit);
    }
    out_value = value;
    return true;
}

// Fills from the right, taking the lowest four bits each time, so short values get leading zeros:
// 0x2A with a count of 4 gives "002A". No NUL is written.
void WriteHex(talvo_uint32 in_value, size_t in_count, char* out_text)
{
    for (size_t i = in_count; i > 0; --i)
    {
        out_text[i - 1] = HEX_DIGITS[in_value & 0xF];
        in_value >>= 4;
    }
}
}  // namespace

// A new value has zeroed groups but is invalid until text or a key is loaded into it.
TDWGuid::TDWGuid() : m_data1(0), m_data2(0), m_data3(0), m_data4(), m_isValid(false) {}

// The copy is marked valid whatever the source's flag says; assignment carries the flag over
// instead.
TDWGuid::TDWGuid(const TDWGuid& in_other)
    : m_data1(in_other.m_data1),
      m_data2(in_other.m_data2),
      m_data3(in_other.m_data3),
      m_isValid(true)
{
    std::memcpy(m_data4, in_other.m_data4, sizeof(m_data4));
}

TDWGuid& TDWGuid::operator=(const TDWGuid& in_other)
{
    m_data1 = in_other.m_data1;
    m_data2 = in_other.m_data2;
    m_data3 = in_other.m_data3;
    std::memcpy(m_data4, in_other.m_data4, sizeof(m_data4));
    m_isValid = in_other.m_isValid;
    return *this;
}

TDWGuid::TDWGuid(const char* in_value, bool in_throwOnError) : TDWGuid()
{
    // Null is read as empty text because strlen needs a real pointer; it then fails in Set like
    // any other empty input.
    const char* text = (nullptr == in_value) ? "" : in_value;
    Set(text, std::strlen(text), in_throwOnError);
}

TDWGuid::TDWGuid(const talvo_wstring& in_value, bool in_throwOnError) : TDWGuid()
{
    const std::string text = in_value.GetAsAnsiString(ENC_UTF8);
    Set(text.c_str(), text.size(), in_throwOnError);
}

// The unnamed bool is not read; it only sets this signature apart. Nothing in the bytes is
// checked, and the value is marked valid.
TDWGuid::TDWGuid(const unsigned char* in_sortkeyBuffer, size_t in_length, bool) : TDWGuid()
{
    TALVO_ASSERT(in_length == TDWGuid::SORTKEY_LENGTH);
    TALVO_ASSERT(in_sortkeyBuffer);
    IntegerSortKeyGetter::GetTalvoUInt32FromSortKey(m_data1, in_sortkeyBuffer, 4);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_data2, in_sortkeyBuffer + 4, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_data3, in_sortkeyBuffer + 6, 2);
    std::memcpy(m_data4, in_sortkeyBuffer + 8, sizeof(m_data4));
    m_isValid = true;
}

void TDWGuid::Set(const char* in_value, size_t in_length, bool in_throwOnError)
{
    // The parameter of an error is the whole input until the blanks are trimmed, then the trimmed
    // text.
    const char* errorText = in_value;
    size_t errorLength = in_length;
    bool parsed = false;

    if (nullptr != in_value)
    {
        size_t begin = 0;
        size_t end = in_length;
        while ((begin < end) && (' ' == in_value[begin]))
        {
            ++begin;
        }
        while ((end > begin) && (' ' == in_value[end - 1]))
        {
            --end;
        }
        if (begin < end)
        {
            errorText = in_value + begin;
            errorLength = end - begin;
            const char* body = in_value + begin;
            size_t bodyLength = end - begin;
            bool shapeOk = true;
            if ('{' == body[0])
            {
                // The length test comes first, so the closing brace is looked up only in text of
                // exactly 38 characters.
                shapeOk = (bodyLength == GUID_TEXT_LENGTH + 2) && ('}' == body[bodyLength - 1]);
                ++body;
                // For a lone "{" this subtraction wraps around, which does no harm: shapeOk is
                // already false and stops the next test before it reads body.
                bodyLength -= 2;
            }
            // The length must be tested before the dashes, since it guarantees that offsets 8 to
            // 23 exist.
            shapeOk = shapeOk && (GUID_TEXT_LENGTH == bodyLength) && ('-' == body[8]) &&
                      ('-' == body[13]) && ('-' == body[18]) && ('-' == body[23]);
            if (shapeOk)
            {
                // Groups are stored as they are read, so a bad digit leaves the earlier ones in
                // place.
                talvo_uint32 value = 0;
                parsed = ReadHex(body, 8, value);
                if (parsed)
                {
                    m_data1 = value;
                    parsed = ReadHex(body + 9, 4, value);
                }
                if (parsed)
                {
                    m_data2 = static_cast<talvo_uint16>(value);
                    parsed = ReadHex(body + 14, 4, value);
                }
                if (parsed)
                {
                    m_data3 = static_cast<talvo_uint16>(value);
                    // Offsets of the byte pairs in the text; the jump from 21 to 24 steps over the
                    // dash at 23.
                    const size_t positions[8] = {19, 21, 24, 26, 28, 30, 32, 34};
                    for (size_t i = 0; parsed && (i < 8); ++i)
                    {
                        parsed = ReadHex(body + positions[i], 2, value);
                        if (parsed)
                        {
                            m_data4[i] = static_cast<unsigned char>(value);
                        }
                    }
                }
            }
        }
    }

    // Set before the throw, so a caller that catches the error finds the value marked invalid.
    m_isValid = parsed;
    if (!parsed && in_throwOnError)
    {
        const talvo_wstring parameter =
            (nullptr == errorText)
                ? talvo_wstring::Empty()
                : talvo_wstring(errorText, static_cast<talvo_int32>(errorLength));
        TDWErrors::ThrowError(QV_ERR_INVALID_GUID_VALUE, parameter);
    }
}

size_t TDWGuid::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    TALVO_ASSERT(in_length >= TDWGuid::SORTKEY_LENGTH);
    TALVO_ASSERT(io_buffer);
    TALVO_ASSERT(IsValid());
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt32(m_data1, io_buffer, 4);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(m_data2, io_buffer + 4, 2);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(m_data3, io_buffer + 6, 2);
    std::memcpy(io_buffer + 8, m_data4, sizeof(m_data4));
    return SORTKEY_LENGTH;
}

// Needs room for 36 characters, or 37 with the NUL.
void TDWGuid::ToCharArray(char* io_buffer, bool in_nulTerminate) const
{
    WriteHex(m_data1, 8, io_buffer);
    io_buffer[8] = '-';
    WriteHex(m_data2, 4, io_buffer + 9);
    io_buffer[13] = '-';
    WriteHex(m_data3, 4, io_buffer + 14);
    io_buffer[18] = '-';
    WriteHex(m_data4[0], 2, io_buffer + 19);
    WriteHex(m_data4[1], 2, io_buffer + 21);
    io_buffer[23] = '-';
    for (size_t i = 2; i < 8; ++i)
    {
        // Byte 2 lands at offset 24 and byte 7 at 34, ending the text at offset 35.
        WriteHex(m_data4[i], 2, io_buffer + 24 + 2 * (i - 2));
    }
    if (in_nulTerminate)
    {
        io_buffer[GUID_TEXT_LENGTH] = '\0';
    }
}

std::string TDWGuid::ToString() const
{
    // No room for a NUL, hence the false flag below and the explicit length given to the string.
    char buffer[GUID_TEXT_LENGTH];
    ToCharArray(buffer, false);
    return std::string(buffer, GUID_TEXT_LENGTH);
}

// Works on the bytes passed in, not on the members; SORTKEY_LENGTH of them must be readable.
talvo_uint64 TDWGuid::Hash(const unsigned char* in_data, unsigned int in_seed)
{
    return MurmurHashUtility::Hash(in_data, SORTKEY_LENGTH, in_seed);
}

bool TDWGuid::operator==(const TDWGuid& in_other) const
{
    // The flag counts too: a parsed GUID of all zeros differs from a default-constructed one.
    return (m_data1 == in_other.m_data1) && (m_data2 == in_other.m_data2) &&
           (m_data3 == in_other.m_data3) &&
           (0 == std::memcmp(m_data4, in_other.m_data4, sizeof(m_data4))) &&
           (m_isValid == in_other.m_isValid);
}

// The first differing group decides, in text order; the last eight bytes compare as unsigned. The
// flag plays no part.
bool TDWGuid::operator<(const TDWGuid& in_other) const
{
    if (m_data1 != in_other.m_data1)
    {
        return m_data1 < in_other.m_data1;
    }
    if (m_data2 != in_other.m_data2)
    {
        return m_data2 < in_other.m_data2;
    }
    if (m_data3 != in_other.m_data3)
    {
        return m_data3 < in_other.m_data3;
    }
    return std::memcmp(m_data4, in_other.m_data4, sizeof(m_data4)) < 0;
}
}  // namespace Support
}  // namespace Talvo
