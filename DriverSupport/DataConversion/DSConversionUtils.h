#pragma once
// Day and microsecond counts to dates and timestamps, bytes to hex, and the UTC clock.

#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;
    class TDWDate;
    class TDWTimestamp;
}

namespace DriverSupport
{
    class DSConversionUtils
    {
    public:
        /// Days since 1970-01-01 to a proleptic Gregorian date. A year outside -32768..32767
        /// throws "DSDateYearOutOfRangeError" instead of wrapping.
        static void ConvertDaysToDate(talvo_int64 in_days, Support::TDWDate& out_date);

        /// Microseconds since 1970-01-01 00:00:00 UTC to a timestamp; same year range.
        static void ConvertMicroSecondToTimestamp(talvo_int64 in_microseconds, Support::TDWTimestamp& out_timestamp);

        /// Lower-case hex of every byte; an empty input leaves out_hex as it was.
        static void EncodeToHex(const std::string& in_bytes, std::string& out_hex);

        /// Milliseconds since 1970-01-01 UTC; "DSgettimeofdayError" when the clock fails.
        static talvo_uint64 GetCurrTimeAsNumMsSinceEpochUTC(Support::ILogger* in_logger);

        /// Whole seconds since 1970-01-01 UTC.
        static talvo_uint64 GetCurrTimeAsUnixTimestamp(Support::ILogger* in_logger);

        DSConversionUtils() = delete;
    };
}
}
