#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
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
const talvo_uint16 MARKER_FIELD = 65535;

inline bool IsDigit(char in_char)
{
    return (in_char >= '0') && (in_char <= '9');
}

inline unsigned DigitOf(char in_char)
{
    return static_cast<unsigned>(static_cast<unsigned char>(in_char) - '0');
}

// The number of two characters; false when either is not a digit.
inline bool ReadTwoDigits(const char* in_text, unsigned& out_value)
{
    const unsigned high = DigitOf(in_text[0]);
    const unsigned low = DigitOf(in_text[1]);
    out_value = high * 10 + low;
    return (high <= 9) & (low <= 9);
}

// Fields of the text servers send, "yyyy-mm-dd hh:mm:ss[.f{1,9}]"; false for any other text.
// The general parse reads this form to the same fields, so it only sees the rest.
bool ParseFixedForm(const char* in_value, size_t in_length, talvo_uint16 (&out_fields)[6], talvo_uint32& out_fraction)
{
    static const talvo_uint32 SCALE[10] = {1000000000u, 100000000u, 10000000u, 1000000u, 100000u,
                                           10000u,      1000u,      100u,      10u,      1u};
    if (((19 != in_length) && ((in_length < 21) || (in_length > 29))) || ('-' != in_value[4]) ||
        ('-' != in_value[7]) || (' ' != in_value[10]) || (':' != in_value[13]) || (':' != in_value[16]))
    {
        return false;
    }
    // Branch-free: the fields are read whatever they hold, then refused together.
    unsigned century = 0;
    unsigned year = 0;
    unsigned month = 0;
    unsigned day = 0;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    const bool isDigits = ReadTwoDigits(in_value, century) & ReadTwoDigits(in_value + 2, year) &
                          ReadTwoDigits(in_value + 5, month) & ReadTwoDigits(in_value + 8, day) &
                          ReadTwoDigits(in_value + 11, hour) & ReadTwoDigits(in_value + 14, minute) &
                          ReadTwoDigits(in_value + 17, second);
    if (!isDigits)
    {
        return false;
    }
    out_fields[0] = static_cast<talvo_uint16>(century * 100 + year);
    out_fields[1] = static_cast<talvo_uint16>(month);
    out_fields[2] = static_cast<talvo_uint16>(day);
    out_fields[3] = static_cast<talvo_uint16>(hour);
    out_fields[4] = static_cast<talvo_uint16>(minute);
    out_fields[5] = static_cast<talvo_uint16>(second);
    talvo_uint32 fraction = 0;
    if (in_length > 19)
    {
        if ('.' != in_value[19])
        {
            return false;
        }
        for (size_t i = 20; i < in_length; ++i)
        {
            const unsigned digit = DigitOf(in_value[i]);
            if (digit > 9)
            {
                return false;
            }
            fraction = fraction * 10 + digit;
        }
        fraction *= SCALE[in_length - 20];
    }
    out_fraction = fraction;
    return true;
}

talvo_wstring MakeParameter(const char* in_value, size_t in_length)
{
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

TDWTimestamp::TDWTimestamp(const char* in_value, size_t in_length, bool in_throwOnError)
    : m_year(1900), m_month(1), m_day(1), m_hour(0), m_minute(0), m_second(0), m_fraction(0)
{
    Set(in_value, in_length, in_throwOnError);
    if (in_throwOnError && !IsValid())
    {
        TDWErrors::ThrowError(QV_ERR_INVALID_TIMESTAMP_VALUE, MakeParameter(in_value, in_length));
    }
}

TDWTimestamp::TDWTimestamp(const talvo_wstring& in_value, bool in_throwOnError)
    : m_year(1900), m_month(1), m_day(1), m_hour(0), m_minute(0), m_second(0), m_fraction(0)
{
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
    IntegerSortKeyGetter::GetTalvoInt16FromSortKey(m_year, in_sortkeyBuffer, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_month, in_sortkeyBuffer + 2, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_day, in_sortkeyBuffer + 4, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_hour, in_sortkeyBuffer + 6, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_minute, in_sortkeyBuffer + 8, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_second, in_sortkeyBuffer + 10, 2);
    IntegerSortKeyGetter::GetTalvoUInt32FromSortKey(m_fraction, in_sortkeyBuffer + 12, 4);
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
    if ((nullptr != in_value) && ParseFixedForm(in_value, in_length, fields, fraction))
    {
        m_year = static_cast<talvo_int16>(fields[0]);
        m_month = fields[1];
        m_day = fields[2];
        m_hour = fields[3];
        m_minute = fields[4];
        m_second = fields[5];
        m_fraction = fraction;
        return;
    }
    SupportErrorType error = QV_ERR_INVALID_TIMESTAMP_FORMAT;
    const char* errorText = in_value;
    size_t errorLength = in_length;
    bool parsed = false;

    if ((nullptr != in_value) && (in_length > 6))
    {
        const bool negative = ('-' == in_value[0]);
        const char* date = negative ? in_value + 1 : in_value;
        const size_t dateRoom = negative ? in_length - 1 : in_length;
        const char* timePart = nullptr;
        size_t timeLength = 0;
        bool dateOk = false;

        if ('-' != date[4])
        {
            // A time alone takes today's local date.
            const std::time_t now = std::time(nullptr);
            std::tm local{};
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
                    errorText = rest;
                    errorLength = restLength;
                }
                else
                {
                    m_year = parsedYear;
                    m_month = parsedMonth;
                    m_day = parsedDay;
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
    const unsigned short precision = (in_precision > 9) ? 9 : in_precision;
    const size_t size = (precision < 9) ? precision + 23u : 32u;
    int length = std::snprintf(io_buffer, size, "%.4d-%.2u-%.2u %.2u:%.2u:%.2u",
                               static_cast<int>(m_year), static_cast<unsigned>(m_month),
                               static_cast<unsigned>(m_day), static_cast<unsigned>(m_hour),
                               static_cast<unsigned>(m_minute), static_cast<unsigned>(m_second));
    if ((0 != precision) && ((0 != m_fraction) || in_keepZeroFraction))
    {
        length += std::snprintf(io_buffer + length, size - length, ".%s",
                                Impl::FormatFraction(m_fraction, precision).c_str());
    }
    return static_cast<size_t>(length);
}

size_t TDWTimestamp::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    TALVO_ASSERT(io_buffer);
    TALVO_ASSERT(in_length >= SORTKEY_LENGTH);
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
    return TDWTime(m_hour, m_minute, m_second, m_fraction);
}

TDWTimestamp TDWTimestamp::WithDate(const TDWDate& in_date, const TDWTime& in_time) const
{
    return TDWTimestamp(in_date.GetYear(), in_date.GetMonth(), in_date.GetDay(), in_time.GetHour(),
                        in_time.GetMinute(), in_time.GetSecond(), in_time.GetFraction());
}

TDWTimestamp TDWTimestamp::operator+(long long in_days) const
{
    const TDWDate date = GetDate() + in_days;
    TDWTimestamp result(*this);
    result.m_year = date.GetYear();
    result.m_month = date.GetMonth();
    result.m_day = date.GetDay();
    return result;
}

TDWTimestamp TDWTimestamp::operator-(long long in_days) const
{
    return *this + ((LLONG_MIN == in_days) ? LLONG_MAX : -in_days);
}

double TDWTimestamp::operator-(const TDWTimestamp& in_other) const
{
    return GetDate() - in_other.GetDate();
}

TDWTimestamp& TDWTimestamp::operator-()
{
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
    const TDWTime time = GetTime().AddSeconds(in_seconds, in_fraction, dayCarry);
    return WithDate(GetDate() + dayCarry, time);
}

TDWTimestamp TDWTimestamp::SubtractSeconds(long long in_seconds, talvo_uint32 in_fraction) const
{
    CheckValid();
    long long dayCarry = 0;
    const TDWTime time = GetTime().SubtractSeconds(in_seconds, in_fraction, dayCarry);
    return WithDate(GetDate() + dayCarry, time);
}
}  // namespace Support
}  // namespace Talvo
