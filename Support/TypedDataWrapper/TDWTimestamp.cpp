/*
 * Reads timestamps from text or sort keys and renders, compares, hashes and shifts them. Set tries
 * a fast parser for the fixed layout first and hands other text to the general parser; neither
 * checks ranges, so IsValid has to follow. Arithmetic splits the value into a TDWDate and a
 * TDWTime, moves the parts and joins them again, with the day carry of the time added to the date.
 * The named shift methods call CheckValid before they split, so an invalid value is reported as a
 * timestamp with its text.
 */
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/DecimalDigitWords.h"
#include "Support/TypedDataWrapper/IntegerSortKeyGetter.h"
#include "Support/TypedDataWrapper/MurmurHashUtility.h"
#include "Support/TypedDataWrapper/TDWValueErrors.h"

#include <climits>
#include <cstdio>
#include <ctime>

namespace Talvo
{
namespace Support
{
namespace
{
// Stored in the unsigned 16-bit fields after a failed parse; as an hour it fails
// TDWTime::Validate, so the timestamp is invalid whatever its date fields hold.
const talvo_uint16 MARKER_FIELD = 65535;

inline bool IsDigit(char in_char)
{
    return (in_char >= '0') && (in_char <= '9');
}

// Byte i of the result is 10 * digit i + digit i + 1, for the pairs of in_digits (0 to 9 in
// every byte, so no byte overflows).
inline talvo_uint64 DigitPairs(talvo_uint64 in_digits)
{
    return in_digits * 10 + (in_digits >> 8);
}

inline unsigned ByteAt(talvo_uint64 in_word, unsigned in_index)
{
    return static_cast<unsigned>((in_word >> (8 * in_index)) & 0xFF);
}

// Fields of the text servers send, "yyyy-mm-dd hh:mm:ss[.f{1,9}]"; false for any other text.
// The general parse reads this form to the same fields, so it only sees the rest. The text is
// read eight characters at a time, never beyond in_length.
bool ParseFixedForm(const char* in_value, size_t in_length, talvo_uint16 (&out_fields)[6], talvo_uint32& out_fraction)
{
    // SCALE[n] lifts a fraction of n digits to nanoseconds.
    static const talvo_uint32 SCALE[10] = {1000000000u, 100000000u, 10000000u, 1000000u, 100000u,
                                           10000u,      1000u,      100u,      10u,      1u};
    // Length 20 would be a point with no digit after it, so it is refused here; 21 to 29 leave
    // room for 1 to 9 digits.
    if ((19 != in_length) && ((in_length < 21) || (in_length > 29)))
    {
        return false;
    }
    // "yyyy-mm-", "dd hh:mm" and "hh:mm:ss" (from character 11).
    const talvo_uint64 date = DecimalDigitWords::Load(in_value);
    // The second and third words overlap on "hh:mm". Reading from 11 instead of 16 keeps the load
    // inside a 19-character text.
    const talvo_uint64 dayTime = DecimalDigitWords::Load(in_value + 8);
    const talvo_uint64 time = DecimalDigitWords::Load(in_value + 11);
    // The masks count the first character as the lowest byte. They test for "-" at characters 4
    // and 7, a space at 10, and ":" at 13 and 16; the colon at 13 is covered by dayTime and so not
    // tested again in time.
    const bool isSeparated = ((date & 0xFF0000FF00000000ull) == 0x2D00002D00000000ull) &&
                             ((dayTime & 0x0000FF0000FF0000ull) == 0x00003A0000200000ull) &&
                             ((time & 0x0000FF0000000000ull) == 0x00003A0000000000ull);
    const talvo_uint64 dateDigits = DecimalDigitWords::DigitValues(date);
    const talvo_uint64 dayTimeDigits = DecimalDigitWords::DigitValues(dayTime);
    const talvo_uint64 timeDigits = DecimalDigitWords::DigitValues(time);
    // Each mask keeps the digit bytes and leaves out the separators, which would otherwise fail
    // the digit test. SECOND_MASK keeps just the last two bytes, as the hour and minute are
    // checked through dayTime.
    const talvo_uint64 DATE_MASK = 0x00FFFF00FFFFFFFFull;
    const talvo_uint64 DAY_TIME_MASK = 0xFFFF00FFFF00FFFFull;
    const talvo_uint64 SECOND_MASK = 0xFFFF000000000000ull;
    if (!isSeparated || !DecimalDigitWords::AreDigits(dateDigits, DATE_MASK) || !DecimalDigitWords::AreDigits(dayTimeDigits, DAY_TIME_MASK) ||
        !DecimalDigitWords::AreDigits(timeDigits, SECOND_MASK))
    {
        return false;
    }
    // Separator bytes are cleared first because DigitPairs needs 0 to 9 in every byte; a larger
    // one could carry into its neighbour.
    const talvo_uint64 datePairs = DigitPairs(dateDigits & DATE_MASK);
    const talvo_uint64 dayTimePairs = DigitPairs(dayTimeDigits & DAY_TIME_MASK);
    const talvo_uint64 secondPair = DigitPairs(timeDigits & SECOND_MASK);
    talvo_uint32 fraction = 0;
    if (in_length > 19)
    {
        if ('.' != in_value[19])
        {
            return false;
        }
        // The last eight characters hold up to eight digits of the fraction at their end; the
        // characters before those (".", the seconds) are masked away.
        const size_t digits = in_length - 20;
        // There is at least one digit here, so the shift below is at most 56 bits and stays
        // defined for a 64-bit word.
        const size_t inWord = (digits < 8) ? digits : 8;
        const talvo_uint64 mask = ~0ull << (8 * (8 - inWord));
        // The text has at least 21 characters at this point, so the load starts at character 13 or
        // later and stays within it.
        const talvo_uint64 tail = DecimalDigitWords::DigitValues(DecimalDigitWords::Load(in_value + in_length - 8));
        if (!DecimalDigitWords::AreDigits(tail, mask))
        {
            return false;
        }
        // For a text ending in "45.125" the mask keeps the last three bytes, giving 125, and
        // SCALE[3] then makes it 125,000,000 ns.
        fraction = DecimalDigitWords::Value(tail & mask);
        // With nine digits the first one lies just before the loaded word, so it is read on its
        // own and counts 100,000,000 ns.
        if (9 == digits)
        {
            // The subtraction is unsigned, so a character below '0' wraps to a huge number and the
            // single test against 9 catches both sides.
            const unsigned first = static_cast<unsigned>(static_cast<unsigned char>(in_value[20])) - '0';
            if (first > 9)
            {
                return false;
            }
            fraction += first * 100000000u;
        }
        fraction *= SCALE[digits];
    }
    // Outputs are written after every check has passed. For "2024-03-15" the pairs at bytes 0 and
    // 2 are 20 and 24, giving 20 * 100 + 24, and the pair at byte 5 is the month, 3.
    out_fields[0] = static_cast<talvo_uint16>(ByteAt(datePairs, 0) * 100 + ByteAt(datePairs, 2));
    out_fields[1] = static_cast<talvo_uint16>(ByteAt(datePairs, 5));
    out_fields[2] = static_cast<talvo_uint16>(ByteAt(dayTimePairs, 0));
    out_fields[3] = static_cast<talvo_uint16>(ByteAt(dayTimePairs, 3));
    out_fields[4] = static_cast<talvo_uint16>(ByteAt(dayTimePairs, 6));
    out_fields[5] = static_cast<talvo_uint16>(ByteAt(secondPair, 6));
    out_fraction = fraction;
    return true;
}

talvo_wstring MakeParameter(const char* in_value, size_t in_length)
{
    // Null text becomes an empty parameter, so the error can be raised without reading the
    // pointer.
    return (nullptr == in_value) ? talvo_wstring::Empty()
                                 : talvo_wstring(in_value, static_cast<talvo_int32>(in_length));
}
}  // namespace

TDWTimestamp::TDWTimestamp(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day,
                           talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second,
                           talvo_uint32 in_fraction)
    : m_year(in_year),
      m_month(in_month),
      m_day(in_day),
      m_hour(in_hour),
      m_minute(in_minute),
      m_second(in_second),
      m_fraction(in_fraction)
{
    if (!IsValid())
    {
        TDWErrors::ThrowError(QV_ERR_INVALID_DATETIME_VALUE);
    }
}

// The initial 1900-01-01 00:00:00 matters: text holding only a date does not touch the time
// fields, so a new object gets midnight from here.
TDWTimestamp::TDWTimestamp(const char* in_value, size_t in_length, bool in_throwOnError)
    : m_year(1900), m_month(1), m_day(1), m_hour(0), m_minute(0), m_second(0), m_fraction(0)
{
    Set(in_value, in_length, in_throwOnError);
    // Set throws for text it cannot parse; this second check catches text that parses but names no
    // real moment, such as hour 25.
    if (in_throwOnError && !IsValid())
    {
        TDWErrors::ThrowError(QV_ERR_INVALID_TIMESTAMP_VALUE, MakeParameter(in_value, in_length));
    }
}

TDWTimestamp::TDWTimestamp(const talvo_wstring& in_value, bool in_throwOnError)
    : m_year(1900), m_month(1), m_day(1), m_hour(0), m_minute(0), m_second(0), m_fraction(0)
{
    // The converted string is held in a local because Set reads through its character pointer.
    const std::string text = in_value.GetAsAnsiString(ENC_UTF8);
    Set(text.c_str(), text.size(), in_throwOnError);
    if (in_throwOnError && !IsValid())
    {
        TDWErrors::ThrowError(QV_ERR_INVALID_TIMESTAMP_VALUE, in_value);
    }
}

TDWTimestamp::TDWTimestamp(const unsigned char* in_sortkeyBuffer, size_t in_length,
                           bool in_validate)
{
    TALVO_ASSERT(in_sortkeyBuffer);
    TALVO_ASSERT(SORTKEY_LENGTH == in_length);
    // The offsets mirror GetSortKey: six fields of 2 bytes and a fraction of 4, 16 bytes in all.
    IntegerSortKeyGetter::GetTalvoInt16FromSortKey(m_year, in_sortkeyBuffer, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_month, in_sortkeyBuffer + 2, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_day, in_sortkeyBuffer + 4, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_hour, in_sortkeyBuffer + 6, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_minute, in_sortkeyBuffer + 8, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_second, in_sortkeyBuffer + 10, 2);
    IntegerSortKeyGetter::GetTalvoUInt32FromSortKey(m_fraction, in_sortkeyBuffer + 12, 4);
    // With in_validate clear the decoded fields are kept as they are, so the caller has to check
    // IsValid.
    if (in_validate && !IsValid())
    {
        TDWErrors::ThrowError(
            QV_ERR_INVALID_TIME_VALUE,
            talvo_wstring(in_sortkeyBuffer, static_cast<talvo_int32>(SORTKEY_LENGTH)));
    }
}

void TDWTimestamp::Set(const char* in_value, size_t in_length, bool in_throwOnError)
{
    talvo_uint16 fields[6];
    talvo_uint32 fraction = 0;
    // The null test guards the parser, which reads the text without checking the pointer. The
    // fields array is unset until the parser returns true.
    if ((nullptr != in_value) && ParseFixedForm(in_value, in_length, fields, fraction))
    {
        // Four digits give at most 9999, so the signed 16-bit year holds the value.
        m_year = static_cast<talvo_int16>(fields[0]);
        m_month = fields[1];
        m_day = fields[2];
        m_hour = fields[3];
        m_minute = fields[4];
        m_second = fields[5];
        m_fraction = fraction;
        return;
    }
    SetFromGeneralForm(in_value, in_length, in_throwOnError);
}

// Accepts a time alone, a date alone, a date with a trailing space, and a date with a time; a
// minus sign may precede the year. It tracks which piece of the text failed, so the error can name
// just that piece.
void TDWTimestamp::SetFromGeneralForm(const char* in_value, size_t in_length, bool in_throwOnError)
{
    SupportErrorType error = QV_ERR_INVALID_TIMESTAMP_FORMAT;
    const char* errorText = in_value;
    size_t errorLength = in_length;
    bool parsed = false;

    // More than six characters are needed because date[4] is read next, which is character 5 when
    // a sign precedes the year.
    if ((nullptr != in_value) && (in_length > 6))
    {
        const bool negative = ('-' == in_value[0]);
        const char* date = negative ? in_value + 1 : in_value;
        const size_t dateRoom = negative ? in_length - 1 : in_length;
        const char* timePart = nullptr;
        size_t timeLength = 0;
        bool dateOk = false;

        // Text without a dash after four characters is taken as a time. "2024/03/15" therefore
        // ends up in ParseTimeText, which refuses it as a format error for lack of colons.
        if ('-' != date[4])
        {
            // A time alone takes today's local date.
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            // localtime_r fills the caller's own structure, so threads do not share a static
            // result. tm_year counts from 1900 and tm_mon from 0, hence the two corrections below.
            localtime_r(&now, &local);
            m_year = static_cast<talvo_int16>(local.tm_year + 1900);
            m_month = static_cast<talvo_uint16>(local.tm_mon + 1);
            m_day = static_cast<talvo_uint16>(local.tm_mday);
            timePart = in_value;
            timeLength = in_length;
            dateOk = true;
        }
        else if ((dateRoom >= 10) && ('-' == date[7]))
        {
            const int positions[8] = {0, 1, 2, 3, 5, 6, 8, 9};
            bool allDigits = true;
            for (int position : positions)
            {
                allDigits = allDigits && IsDigit(date[position]);
            }
            if (!allDigits)
            {
                error = QV_ERR_INVALID_TIMESTAMP_VALUE;
            }
            else
            {
                const int year = (date[0] - '0') * 1000 + (date[1] - '0') * 100 +
                                 (date[2] - '0') * 10 + (date[3] - '0');
                // The sign applies to the year alone: "-0044-03-15" gives year -44, month 3, day
                // 15.
                const talvo_int16 parsedYear = static_cast<talvo_int16>(negative ? -year : year);
                const talvo_uint16 parsedMonth =
                    static_cast<talvo_uint16>((date[5] - '0') * 10 + (date[6] - '0'));
                const talvo_uint16 parsedDay =
                    static_cast<talvo_uint16>((date[8] - '0') * 10 + (date[9] - '0'));
                const char* rest = date + 10;
                const size_t restLength = dateRoom - 10;
                if (0 == restLength)
                {
                    // The date alone: the time fields keep their values.
                    m_year = parsedYear;
                    m_month = parsedMonth;
                    m_day = parsedDay;
                    parsed = true;
                }
                else if (' ' != rest[0])
                {
                    // Anything but a space after the date is a format error naming the rest:
                    // "2024-03-15T10:00:00" reports "T10:00:00".
                    errorText = rest;
                    errorLength = restLength;
                }
                else
                {
                    m_year = parsedYear;
                    m_month = parsedMonth;
                    m_day = parsedDay;
                    // A trailing space asks for midnight, unlike the bare date above: on an object
                    // holding 08:15:00, "2024-03-15 " clears the time and "2024-03-15" keeps it.
                    if (1 == restLength)
                    {
                        m_hour = 0;
                        m_minute = 0;
                        m_second = 0;
                        m_fraction = 0;
                        parsed = true;
                    }
                    else
                    {
                        // The time starts after the one space, so a second space shifts the colons
                        // out of place and fails in ParseTimeText.
                        timePart = rest + 1;
                        timeLength = restLength - 1;
                        dateOk = true;
                    }
                }
            }
        }

        if (dateOk)
        {
            talvo_uint16 hour = 0;
            talvo_uint16 minute = 0;
            talvo_uint16 second = 0;
            talvo_uint32 fraction = 0;
            const Impl::TimeTextResult result =
                Impl::ParseTimeText(timePart, timeLength, hour, minute, second, fraction);
            if (Impl::TimeTextResult::OK == result)
            {
                m_hour = hour;
                m_minute = minute;
                m_second = second;
                m_fraction = fraction;
                parsed = true;
            }
            else
            {
                // A misplaced colon or a wrong length is a format error and a bad digit a value
                // error: "2024-03-15 12:3x:00" reports the value error with "12:3x:00".
                error = (Impl::TimeTextResult::FORMAT_ERROR == result)
                            ? QV_ERR_INVALID_TIMESTAMP_FORMAT
                            : QV_ERR_INVALID_TIMESTAMP_VALUE;
                errorText = timePart;
                errorLength = timeLength;
            }
        }
    }

    if (!parsed)
    {
        if (in_throwOnError)
        {
            TDWErrors::ThrowError(error, MakeParameter(errorText, errorLength));
        }
        // All seven fields are replaced, including a date already stored above. The year is
        // signed, so it takes 32767, the largest value it can hold.
        m_year = 32767;
        m_month = MARKER_FIELD;
        m_day = MARKER_FIELD;
        m_hour = MARKER_FIELD;
        m_minute = MARKER_FIELD;
        m_second = MARKER_FIELD;
        m_fraction = 4294967295u;
    }
}

std::string TDWTimestamp::ToString(unsigned short in_precision, bool in_keepZeroFraction) const
{
    // 32 bytes is the most ToCharArray writes, terminator included.
    char buffer[32];
    ToCharArray(buffer, in_precision, in_keepZeroFraction);
    return buffer;
}

size_t TDWTimestamp::ToCharArray(char* io_buffer, unsigned short in_precision,
                                 bool in_keepZeroFraction) const
{
    if (!IsValid())
    {
        TDWErrors::ThrowInvalidOperation("ToCharArray", __FILE__, __LINE__);
    }
    // A precision above 9 is lowered to 9, whereas TDWTime::ToString refuses 10 and above.
    const unsigned short precision = (in_precision > 9) ? 9 : in_precision;
    // The caller's buffer must hold this many bytes. A signed 16-bit year takes at most 6
    // characters, so the text before the point is at most 21; the point, the digits and the
    // terminator make precision + 23, or 32 for nine digits.
    const size_t size = (precision < 9) ? precision + 23u : 32u;
    int length = std::snprintf(io_buffer, size, "%.4d-%.2u-%.2u %.2u:%.2u:%.2u",
                               static_cast<int>(m_year), static_cast<unsigned>(m_month),
                               static_cast<unsigned>(m_day), static_cast<unsigned>(m_hour),
                               static_cast<unsigned>(m_minute), static_cast<unsigned>(m_second));
    if ((0 != precision) && ((0 != m_fraction) || in_keepZeroFraction))
    {
        // The first length excludes the terminator, so the point overwrites it and the text stays
        // in one piece.
        length += std::snprintf(io_buffer + length, size - length, ".%s",
                                Impl::FormatFraction(m_fraction, precision).c_str());
    }
    return static_cast<size_t>(length);
}

size_t TDWTimestamp::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    TALVO_ASSERT(io_buffer);
    TALVO_ASSERT(in_length >= SORTKEY_LENGTH);
    // The year leads and goes through the signed helper, since it can be negative; the fields
    // follow in the order operator< compares them.
    IntegerSortKeyGetter::GetSortKeyFromTalvoInt16(m_year, io_buffer, 2);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(m_month, io_buffer + 2, 2);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(m_day, io_buffer + 4, 2);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(m_hour, io_buffer + 6, 2);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(m_minute, io_buffer + 8, 2);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(m_second, io_buffer + 10, 2);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt32(m_fraction, io_buffer + 12, 4);
    return SORTKEY_LENGTH;
}

talvo_uint64 TDWTimestamp::Hash(const void* in_data, unsigned int in_seed)
{
    // Reads SORTKEY_LENGTH raw bytes, so in_data must point to at least that many. TDWTime::Hash,
    // by contrast, covers 6 bytes.
    return MurmurHashUtility::Hash(static_cast<const unsigned char*>(in_data), SORTKEY_LENGTH,
                                   in_seed);
}

bool TDWTimestamp::IsValid() const
{
    return Validate(m_year, m_month, m_day, m_hour, m_minute, m_second, m_fraction);
}

bool TDWTimestamp::Validate(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day,
                            talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second,
                            talvo_uint32 in_fraction)
{
    // Date and time are judged independently, so second 60 or 61 is accepted on any valid date.
    return TDWDate::Validate(in_year, in_month, in_day) &&
           TDWTime::Validate(in_hour, in_minute, in_second, in_fraction);
}

bool TDWTimestamp::operator==(const TDWTimestamp& in_other) const
{
    return (m_year == in_other.m_year) && (m_month == in_other.m_month) &&
           (m_day == in_other.m_day) && (m_hour == in_other.m_hour) &&
           (m_minute == in_other.m_minute) && (m_second == in_other.m_second) &&
           (m_fraction == in_other.m_fraction);
}

bool TDWTimestamp::operator<(const TDWTimestamp& in_other) const
{
    // Widening to long long lets one loop compare the signed year and the unsigned 32-bit fraction
    // alike. The first difference decides, so year -44 sorts before year 2024 whatever the other
    // fields are.
    const long long left[7] = {m_year, m_month, m_day, m_hour, m_minute, m_second, m_fraction};
    const long long right[7] = {in_other.m_year,    in_other.m_month,  in_other.m_day,
                                in_other.m_hour,    in_other.m_minute, in_other.m_second,
                                in_other.m_fraction};
    for (int i = 0; i < 7; ++i)
    {
        if (left[i] != right[i])
        {
            return left[i] < right[i];
        }
    }
    return false;
}

// Formats without a validity check, because CheckValid needs the text of values that ToString
// would refuse. With every field at its widest the text is 36 characters, which fits the buffer.
// The fraction is left out, so an error caused by it alone shows a normal-looking time.
std::string TDWTimestamp::FormatFields() const
{
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "%.4d-%.2u-%.2u %.2u:%.2u:%.2u", static_cast<int>(m_year),
                  static_cast<unsigned>(m_month), static_cast<unsigned>(m_day),
                  static_cast<unsigned>(m_hour), static_cast<unsigned>(m_minute),
                  static_cast<unsigned>(m_second));
    return buffer;
}

void TDWTimestamp::CheckValid() const
{
    if (!IsValid())
    {
        TDWErrors::ThrowError(QV_ERR_INVALID_TIMESTAMP_VALUE, FormatFields());
    }
}

TDWDate TDWTimestamp::GetDate() const
{
    return TDWDate(m_year, m_month, m_day);
}

TDWTime TDWTimestamp::GetTime() const
{
    // This constructor throws its own datetime error for bad fields, which is why callers run
    // CheckValid first.
    return TDWTime(m_hour, m_minute, m_second, m_fraction);
}

TDWTimestamp TDWTimestamp::WithDate(const TDWDate& in_date, const TDWTime& in_time) const
{
    // All seven fields come from the arguments and none from this object; the constructor checks
    // the combined result.
    return TDWTimestamp(in_date.GetYear(), in_date.GetMonth(), in_date.GetDay(), in_time.GetHour(),
                        in_time.GetMinute(), in_time.GetSecond(), in_time.GetFraction());
}

TDWTimestamp TDWTimestamp::operator+(long long in_days) const
{
    const TDWDate date = GetDate() + in_days;
    // The copy carries the time of day over unchanged, and only the date fields are replaced.
    TDWTimestamp result(*this);
    result.m_year = date.GetYear();
    result.m_month = date.GetMonth();
    result.m_day = date.GetDay();
    return result;
}

TDWTimestamp TDWTimestamp::operator-(long long in_days) const
{
    // The smallest long long has no positive counterpart and negating it would overflow, so the
    // largest value takes its place. SubtractDays and SubtractMonths do the same.
    return *this + ((LLONG_MIN == in_days) ? LLONG_MAX : -in_days);
}

double TDWTimestamp::operator-(const TDWTimestamp& in_other) const
{
    // The times of day play no part in the difference.
    return GetDate() - in_other.GetDate();
}

TDWTimestamp& TDWTimestamp::operator-()
{
    // Unlike a usual unary minus, this changes the object itself and returns a reference to it.
    // The check follows the change because it is the date in the negated year that has to exist.
    m_year = static_cast<talvo_int16>(-m_year);
    CheckValid();
    return *this;
}

TDWTimestamp TDWTimestamp::AddDays(long long in_days) const
{
    CheckValid();
    return *this + in_days;
}

TDWTimestamp TDWTimestamp::SubtractDays(long long in_days) const
{
    return AddDays((LLONG_MIN == in_days) ? LLONG_MAX : -in_days);
}

TDWTimestamp TDWTimestamp::AddMonths(long long in_months) const
{
    CheckValid();
    // Only the date moves by months; the time of day passes through unchanged.
    return WithDate(GetDate().AddMonths(in_months), GetTime());
}

TDWTimestamp TDWTimestamp::SubtractMonths(long long in_months) const
{
    return AddMonths((LLONG_MIN == in_months) ? LLONG_MAX : -in_months);
}

TDWTimestamp TDWTimestamp::AddSeconds(long long in_seconds, talvo_uint32 in_fraction) const
{
    CheckValid();
    long long dayCarry = 0;
    // The time moves first because the date needs its carry: 2024-02-28 23:59:59 plus 1 s gives
    // 00:00:00 and a carry of 1, hence 2024-02-29.
    const TDWTime time = GetTime().AddSeconds(in_seconds, in_fraction, dayCarry);
    return WithDate(GetDate() + dayCarry, time);
}

TDWTimestamp TDWTimestamp::SubtractSeconds(long long in_seconds, talvo_uint32 in_fraction) const
{
    CheckValid();
    long long dayCarry = 0;
    const TDWTime time = GetTime().SubtractSeconds(in_seconds, in_fraction, dayCarry);
    // The carry is already signed, so it is added here too: 2024-03-01 00:00:00 minus 1 s gives
    // 23:59:59 and a carry of -1, hence 2024-02-29.
    return WithDate(GetDate() + dayCarry, time);
}
}  // namespace Support
}  // namespace Talvo
