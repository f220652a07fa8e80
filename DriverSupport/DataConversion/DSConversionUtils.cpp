/*
 * Turns day and microsecond counts into date and timestamp values, bytes into hex text, and the
 * system clock into epoch counts. Both calendar conversions share one path: a day count goes
 * through CivilFromDays, which rejects years that do not fit, and the checked fields are packed
 * into a sort key from which the value object is built. No state is kept between calls, so the
 * functions can be called in any order.
 */
#include "DriverSupport/DataConversion/DSConversionUtils.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/DayCount.h"
#include "Support/TypedDataWrapper/IntegerSortKeyGetter.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <ctime>
#include <limits>
#include <sys/time.h>

namespace Talvo
{
namespace DriverSupport
{
using Support::IntegerSortKeyGetter;

namespace
{
    const char* const LOG_CLASS = "DSConversionUtils";
    const char HEX_TABLE[] = "0123456789abcdef";

    // Far beyond the 16-bit year range in both directions, and far from overflowing the
    // civil-from-days arithmetic.
    constexpr talvo_int64 MAX_ABS_DAYS = 100000000;

    // The year stays 64 bits wide here so that CivilFromDays can compare it with the 16-bit limits
    // before MakeDate or MakeTimestamp narrows it.
    struct CivilDate
    {
        talvo_int64 m_year;
        talvo_uint16 m_month;
        talvo_uint16 m_day;
    };

    // Rounds towards minus infinity for a positive divisor, where plain division rounds towards
    // zero and would put the last moments of 1969 into 1970. For -1 and 86400000000 the quotient
    // is 0 and the remainder -1, so the result is day -1.
    talvo_int64 FloorDiv(talvo_int64 in_value, talvo_int64 in_divisor)
    {
        const talvo_int64 quotient = in_value / in_divisor;
        return ((in_value % in_divisor) < 0) ? quotient - 1 : quotient;
    }

    // Civil date of a day count. A year the 16-bit field cannot hold is an error, never a
    // wrapped date.
    CivilDate CivilFromDays(talvo_int64 in_days)
    {
        // Timestamps can reach this limit too: the largest 64-bit microsecond count is about
        // 106,751,991 days.
        if ((in_days > MAX_ABS_DAYS) || (in_days < -MAX_ABS_DAYS))
        {
            DSThrowError(L"DSDateYearOutOfRangeError");
        }
        const Support::CivilDay day = Support::CivilFromDayCount(in_days);
        const CivilDate date = {day.m_year, day.m_month, day.m_day};
        // MakeDate and MakeTimestamp cast the year to 16 bits without looking at it again, so this
        // test is what keeps that cast lossless.
        if ((date.m_year < std::numeric_limits<talvo_int16>::min()) ||
            (date.m_year > std::numeric_limits<talvo_int16>::max()))
        {
            DSThrowError(L"DSDateYearOutOfRangeError");
        }
        return date;
    }

    // The value classes check their calendar range on construction; the server's values are
    // stored as given, through the unchecked key form.
    Support::TDWDate MakeDate(const CivilDate& in_date)
    {
        // Two bytes each for year, month and day, at offsets 0, 2 and 4; the final false selects
        // the unchecked construction.
        unsigned char key[Support::TDWDate::SORTKEY_LENGTH];
        IntegerSortKeyGetter::GetSortKeyFromTalvoInt16(static_cast<talvo_int16>(in_date.m_year), key, 2);
        IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(in_date.m_month, key + 2, 2);
        IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(in_date.m_day, key + 4, 2);
        return Support::TDWDate(key, sizeof(key), false);
    }

    Support::TDWTimestamp MakeTimestamp(const CivilDate& in_date, talvo_int64 in_secondOfDay, talvo_uint32 in_fraction)
    {
        // Starts with the same six bytes as a date key, then hour, minute and second in two bytes
        // each and the fraction in four, 16 bytes in all. in_secondOfDay must lie in 0..86399.
        unsigned char key[Support::TDWTimestamp::SORTKEY_LENGTH];
        IntegerSortKeyGetter::GetSortKeyFromTalvoInt16(static_cast<talvo_int16>(in_date.m_year), key, 2);
        IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(in_date.m_month, key + 2, 2);
        IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(in_date.m_day, key + 4, 2);
        // Second 45296 of the day gives 45296 / 3600 = 12 hours, 2096 / 60 = 34 minutes and 56
        // seconds.
        IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(static_cast<talvo_uint16>(in_secondOfDay / 3600), key + 6, 2);
        IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(static_cast<talvo_uint16>((in_secondOfDay % 3600) / 60), key + 8, 2);
        IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(static_cast<talvo_uint16>(in_secondOfDay % 60), key + 10, 2);
        IntegerSortKeyGetter::GetSortKeyFromTalvoUInt32(in_fraction, key + 12, 4);
        return Support::TDWTimestamp(key, sizeof(key), false);
    }
}

void DSConversionUtils::ConvertDaysToDate(talvo_int64 in_days, Support::TDWDate& out_date)
{
    out_date = MakeDate(CivilFromDays(in_days));
}

void DSConversionUtils::ConvertMicroSecondToTimestamp(talvo_int64 in_microseconds, Support::TDWTimestamp& out_timestamp)
{
    // One computation for both signs gives what the C library's breakdown gives for
    // non-negative values, without its own year limits.
    const talvo_int64 seconds = FloorDiv(in_microseconds, 1000000);
    // Days are floored like the seconds, which keeps secondOfDay within 0..86399. For -1
    // microsecond, seconds and days are both -1, so secondOfDay is -1 + 86400 = 86399, that is
    // 23:59:59 on 1969-12-31.
    const talvo_int64 days = FloorDiv(in_microseconds, 86400000000LL);
    const talvo_int64 secondOfDay = seconds - days * 86400;
    talvo_int64 micro = in_microseconds % 1000000;
    // The remainder takes the sign of the input; since the seconds were rounded down, the fraction
    // has to count up from them: -1 becomes 999999.
    if (micro < 0)
    {
        micro += 1000000;
    }
    // The fraction field is in nanoseconds, hence the factor 1000.
    out_timestamp = MakeTimestamp(CivilFromDays(days), secondOfDay, static_cast<talvo_uint32>(micro * 1000));
}

void DSConversionUtils::EncodeToHex(const std::string& in_bytes, std::string& out_hex)
{
    if (in_bytes.empty())
    {
        return;
    }
    out_hex.resize(in_bytes.size() * 2);
    for (size_t i = 0; i < in_bytes.size(); ++i)
    {
        // Where char is signed, a byte from 0x80 up would shift to a negative table index without
        // this cast. 0xAF gives 'a' and then 'f'.
        const unsigned char byte = static_cast<unsigned char>(in_bytes[i]);
        out_hex[2 * i] = HEX_TABLE[byte >> 4];
        out_hex[2 * i + 1] = HEX_TABLE[byte & 0x0F];
    }
}

talvo_uint64 DSConversionUtils::GetCurrTimeAsNumMsSinceEpochUTC(Support::ILogger* in_logger)
{
    const char* fn = "GetCurrTimeAsNumMsSinceEpochUTC";
    TALVO_LOG_FUNCTION_ENTRANCE(in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn);
    struct timeval now;
    const int result = gettimeofday(&now, nullptr);
    if (0 != result)
    {
        DSThrowError(L"DSgettimeofdayError", {Support::NumberConverter::ConvertInt32ToWString(result)});
    }
    // Widened before multiplying; the microseconds are cut, not rounded, so 1700000000 s and
    // 123999 us give 1700000000123.
    const talvo_uint64 milliseconds =
        static_cast<talvo_uint64>(now.tv_sec) * 1000 + static_cast<talvo_uint64>(now.tv_usec) / 1000;
    TALVO_LOG_DEBUG(in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                    "The current time in number of milliseconds since Jan 1, 1970 (UTC) is: %llu",
                    static_cast<unsigned long long>(milliseconds));
    return milliseconds;
}

talvo_uint64 DSConversionUtils::GetCurrTimeAsUnixTimestamp(Support::ILogger* in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "GetCurrTimeAsUnixTimestamp");
    // Cuts the millisecond reading to whole seconds, so a failing clock throws the same error
    // here.
    return GetCurrTimeAsNumMsSinceEpochUTC(in_logger) / 1000;
}
}
}
