/*
 * Turns time text, sort keys and single fields into a stored time of day, and renders, orders,
 * hashes and shifts it. Parsing checks the shape of the text, while ranges are left to Validate,
 * so after a Set that does not throw the caller must ask IsValid. A failed parse stores marker
 * values that Validate rejects. The AddSeconds and SubtractSeconds overloads all end in Shift,
 * which works on a valid time and reports the day change separately so that a timestamp can move
 * its date.
 */
#include "Support/TypedDataWrapper/TDWTime.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/IntegerSortKeyGetter.h"
#include "Support/TypedDataWrapper/MurmurHashUtility.h"
#include "Support/TypedDataWrapper/TDWValueErrors.h"

#include <cstdio>

namespace Talvo
{
namespace Support
{
namespace
{
const long long SECONDS_PER_DAY = 86400;
const long long NANOS_PER_SECOND = 1000000000;
// Both markers lie outside what Validate accepts (65535 is no hour, 4294967295 is above
// 999,999,999), so a marked time cannot pass for a real one.
const talvo_uint16 MARKER_FIELD = 65535;
const talvo_uint32 MARKER_FRACTION = 4294967295u;

inline bool IsDigit(char in_char)
{
    return (in_char >= '0') && (in_char <= '9');
}

inline talvo_uint16 TwoDigits(const char* in_text)
{
    return static_cast<talvo_uint16>((in_text[0] - '0') * 10 + (in_text[1] - '0'));
}
}  // namespace

namespace Impl
{
TimeTextResult ParseTimeText(const char* in_value, size_t in_length, talvo_uint16& out_hour,
                             talvo_uint16& out_minute, talvo_uint16& out_second,
                             talvo_uint32& out_fraction)
{
    // The null and length tests come first because the separator tests read characters 2 and 5.
    // The longest text is 8 characters, a point and 9 digits, which makes 18.
    if ((nullptr == in_value) || (in_length < 8) || (in_length > 18) || (':' != in_value[2]) ||
        (':' != in_value[5]))
    {
        return TimeTextResult::FORMAT_ERROR;
    }
    const int positions[6] = {0, 1, 3, 4, 6, 7};
    for (int position : positions)
    {
        if (!IsDigit(in_value[position]))
        {
            return TimeTextResult::VALUE_ERROR;
        }
    }
    talvo_uint32 fraction = 0;
    if (in_length > 8)
    {
        // A point must follow, then 1 to 9 digits.
        if (('.' != in_value[8]) || (9 == in_length))
        {
            return TimeTextResult::VALUE_ERROR;
        }
        for (size_t i = 9; i < in_length; ++i)
        {
            if (!IsDigit(in_value[i]))
            {
                return TimeTextResult::VALUE_ERROR;
            }
            // With at most nine digits the sum stays at or below 999,999,999 and cannot overflow
            // 32 bits.
            fraction = fraction * 10 + static_cast<talvo_uint32>(in_value[i] - '0');
        }
        // Missing trailing digits count as zeros: "12:30:45.25" has 2 digits, so 25 is multiplied
        // by ten seven times and becomes 250,000,000 ns.
        for (size_t digits = in_length - 9; digits < 9; ++digits)
        {
            fraction *= 10;
        }
    }
    // The outputs are written only once the whole text has passed, so a failure leaves the
    // caller's fields as they were. "99:99:99" still gets here and returns OK.
    out_hour = TwoDigits(in_value);
    out_minute = TwoDigits(in_value + 3);
    out_second = TwoDigits(in_value + 6);
    out_fraction = fraction;
    return TimeTextResult::OK;
}

std::string FormatFraction(talvo_uint32 in_fraction, unsigned short in_precision)
{
    char digits[16];
    // Padding to nine digits keeps leading zeros: 5,000,000 ns becomes "005000000", and precision
    // 3 cuts that to "005".
    std::snprintf(digits, sizeof(digits), "%.9u", static_cast<unsigned>(in_fraction));
    return std::string(digits, in_precision < 9 ? in_precision : 9);
}
}  // namespace Impl

TDWTime::TDWTime() : m_hour(0), m_minute(0), m_second(0), m_fraction(0) {}

TDWTime::TDWTime(talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second,
                 talvo_uint32 in_fraction)
    : m_hour(in_hour), m_minute(in_minute), m_second(in_second), m_fraction(in_fraction)
{
    if (!IsValid())
    {
        TDWErrors::ThrowError(QV_ERR_INVALID_DATETIME_VALUE);
    }
}

TDWTime::TDWTime(const talvo_wstring& in_value, bool in_throwOnError) : TDWTime()
{
    const std::string text = in_value.GetAsAnsiString(ENC_UTF8);
    Set(text.c_str(), text.size(), in_throwOnError);
    // Set has already thrown for malformed text; this catches well-formed text out of range, such
    // as "25:00:00". Without in_throwOnError those fields stay stored as read, not replaced by the
    // marker.
    if (in_throwOnError && !IsValid())
    {
        TDWErrors::ThrowError(QV_ERR_INVALID_TIME_VALUE, in_value);
    }
}

TDWTime::TDWTime(const unsigned char* in_sortkeyBuffer, size_t in_length, bool in_validate)
{
    TALVO_ASSERT(in_sortkeyBuffer);
    TALVO_ASSERT(SORTKEY_LENGTH == in_length);
    // Offsets 0, 2, 4 and 6 must match GetSortKey; the widths 2 + 2 + 2 + 4 make up
    // SORTKEY_LENGTH.
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_hour, in_sortkeyBuffer, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_minute, in_sortkeyBuffer + 2, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_second, in_sortkeyBuffer + 4, 2);
    IntegerSortKeyGetter::GetTalvoUInt32FromSortKey(m_fraction, in_sortkeyBuffer + 6, 4);
    if (in_validate && !IsValid())
    {
        TDWErrors::ThrowError(
            QV_ERR_INVALID_TIME_VALUE,
            talvo_wstring(in_sortkeyBuffer, static_cast<talvo_int32>(SORTKEY_LENGTH)));
    }
}

void TDWTime::Set(const char* in_value, size_t in_length, bool in_throwOnError)
{
    const Impl::TimeTextResult result =
        Impl::ParseTimeText(in_value, in_length, m_hour, m_minute, m_second, m_fraction);
    if (Impl::TimeTextResult::OK == result)
    {
        return;
    }
    if (in_throwOnError)
    {
        // Null text reports as a format error, so the parameter has to be built without reading
        // it.
        const talvo_wstring parameter =
            (nullptr == in_value) ? talvo_wstring::Empty()
                                  : talvo_wstring(in_value, static_cast<talvo_int32>(in_length));
        TDWErrors::ThrowError((Impl::TimeTextResult::FORMAT_ERROR == result)
                                  ? QV_ERR_INVALID_TIME_FORMAT
                                  : QV_ERR_INVALID_TIME_VALUE,
                              parameter);
    }
    // Reached for a failed parse with in_throwOnError clear; all four fields are overwritten, so
    // no part of an earlier time survives.
    m_hour = MARKER_FIELD;
    m_minute = MARKER_FIELD;
    m_second = MARKER_FIELD;
    m_fraction = MARKER_FRACTION;
}

std::string TDWTime::ToString(unsigned short in_precision, bool in_keepZeroFraction) const
{
    if (!IsValid())
    {
        TDWErrors::ThrowInvalidOperation("ToString", __FILE__, __LINE__);
    }
    if (in_precision >= 10)
    {
        TDWErrors::ThrowInvalidArgument(__FILE__, __LINE__);
    }
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.2u:%.2u:%.2u", static_cast<unsigned>(m_hour),
                  static_cast<unsigned>(m_minute), static_cast<unsigned>(m_second));
    std::string text(buffer);
    // The test looks at the whole fraction, not at the digits shown: 5 ns at precision 3 prints
    // ".000" even with in_keepZeroFraction clear.
    if ((0 != in_precision) && ((0 != m_fraction) || in_keepZeroFraction))
    {
        text += '.';
        text += Impl::FormatFraction(m_fraction, in_precision);
    }
    return text;
}

size_t TDWTime::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    TALVO_ASSERT(io_buffer);
    TALVO_ASSERT(in_length >= SORTKEY_LENGTH);
    // Fields go in from hour to fraction, the same order of significance that operator< uses.
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(m_hour, io_buffer, 2);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(m_minute, io_buffer + 2, 2);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(m_second, io_buffer + 4, 2);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt32(m_fraction, io_buffer + 6, 4);
    return SORTKEY_LENGTH;
}

talvo_uint64 TDWTime::Hash(const void* in_data, unsigned int in_seed)
{
    // Six bytes cover the three 16-bit fields declared first in the class, so reordering the
    // members would change what is hashed. Times that differ only in the fraction share a hash and
    // are told apart by operator==.
    return MurmurHashUtility::Hash(static_cast<const unsigned char*>(in_data), 6, in_seed);
}

bool TDWTime::Validate(talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second,
                       talvo_uint32 in_fraction)
{
    // Seconds 60 and 61 pass in any minute, not just the last one of the day.
    return (in_hour < 24) && (in_minute < 60) && (in_second < 62) &&
           (in_fraction < NANOS_PER_SECOND);
}

bool TDWTime::operator==(const TDWTime& in_other) const
{
    return (m_hour == in_other.m_hour) && (m_minute == in_other.m_minute) &&
           (m_second == in_other.m_second) && (m_fraction == in_other.m_fraction);
}

bool TDWTime::operator<(const TDWTime& in_other) const
{
    if (m_hour != in_other.m_hour)
    {
        return m_hour < in_other.m_hour;
    }
    if (m_minute != in_other.m_minute)
    {
        return m_minute < in_other.m_minute;
    }
    if (m_second != in_other.m_second)
    {
        return m_second < in_other.m_second;
    }
    return m_fraction < in_other.m_fraction;
}

TDWTime TDWTime::Shift(long long in_days, long long in_seconds, talvo_uint32 in_fraction,
                       bool in_forward, long long& out_dayCarry) const
{
    if (!IsValid())
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%.2u:%.2u:%.2u", static_cast<unsigned>(m_hour),
                      static_cast<unsigned>(m_minute), static_cast<unsigned>(m_second));
        TDWErrors::ThrowError(QV_ERR_INVALID_TIMESTAMP_VALUE, std::string(buffer));
    }
    // A whole second or more must come in through in_seconds; the carry below counts on a fraction
    // under one second.
    if (in_fraction >= NANOS_PER_SECOND)
    {
        TDWErrors::ThrowError(QV_ERR_FRACTIONAL_PRECISION_EXCEEDED,
                              NumberConverter::ConvertUInt32ToString(in_fraction));
    }
    // The cast comes before the minus, since negating the unsigned value would wrap to a large
    // positive one.
    const long long nanoseconds = in_forward ? in_fraction : -static_cast<long long>(in_fraction);
    // The extra day keeps t positive. Seconds 60 and 61 can push t to a third day; that is
    // ordinary carry, so it is counted rather than refused.
    const long long n = static_cast<long long>(m_fraction) + nanoseconds + NANOS_PER_SECOND;
    // in_seconds must lie within one day either way. n carries one borrowed second, so a full day
    // less one second is added here. For midnight minus 1 ns, n is 999,999,999 and t is 86399,
    // which gives 23:59:59.999999999.
    const long long t = m_hour * 3600LL + m_minute * 60LL + m_second + in_seconds +
                        n / NANOS_PER_SECOND + (SECONDS_PER_DAY - 1);
    // The final 1 takes back the extra day; in the midnight example t / 86400 is 0 and the carry
    // is -1.
    out_dayCarry = in_days + t / SECONDS_PER_DAY - 1;
    const long long timeOfDay = t % SECONDS_PER_DAY;
    // The fields are set directly because the remainders keep them in range. A leap second does
    // not survive: 23:59:60 shifted by zero becomes 00:00:00 with a carry of 1.
    TDWTime result;
    result.m_hour = static_cast<talvo_uint16>(timeOfDay / 3600);
    result.m_minute = static_cast<talvo_uint16>((timeOfDay % 3600) / 60);
    result.m_second = static_cast<talvo_uint16>(timeOfDay % 60);
    result.m_fraction = static_cast<talvo_uint32>(n % NANOS_PER_SECOND);
    return result;
}

TDWTime TDWTime::AddSeconds(long long in_seconds, talvo_uint32 in_fraction,
                            long long& out_dayCarry) const
{
    // Division truncates toward zero, so both parts keep the sign: -90000 splits into -1 day and
    // -3600 s. From 00:30:00 that gives 23:30:00 and a carry of -2.
    return Shift(in_seconds / SECONDS_PER_DAY, in_seconds % SECONDS_PER_DAY, in_fraction,
                 in_seconds >= 0, out_dayCarry);
}

TDWTime TDWTime::AddSeconds(long long in_seconds, talvo_uint32 in_fraction) const
{
    long long dayCarry = 0;
    // Without the carry the time wraps around midnight: 23:00:00 plus 7200 s is 01:00:00.
    return AddSeconds(in_seconds, in_fraction, dayCarry);
}

TDWTime TDWTime::SubtractSeconds(long long in_seconds, talvo_uint32 in_fraction,
                                 long long& out_dayCarry) const
{
    // Day and remainder are negated separately, so the smallest count does not overflow.
    return Shift(-(in_seconds / SECONDS_PER_DAY), -(in_seconds % SECONDS_PER_DAY), in_fraction,
                 in_seconds < 0, out_dayCarry);
}

TDWTime TDWTime::SubtractSeconds(long long in_seconds, talvo_uint32 in_fraction) const
{
    long long dayCarry = 0;
    return SubtractSeconds(in_seconds, in_fraction, dayCarry);
}
}  // namespace Support
}  // namespace Talvo
