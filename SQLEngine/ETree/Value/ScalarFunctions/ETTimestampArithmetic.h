#pragma once
// The timestamp arithmetic of TIMESTAMPADD and TIMESTAMPDIFF: moving a timestamp by a number of
// interval units with calendar carries, and counting the whole units between two timestamps.

#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlData;
    class talvo_wstring;
    class TDWTimestamp;
}

namespace SQLEngine
{
    /// The unit an SQL_TSI_ keyword names.
    enum ETTimestampInterval
    {
        ET_TSI_FRAC_SECOND,
        ET_TSI_SECOND,
        ET_TSI_MINUTE,
        ET_TSI_HOUR,
        ET_TSI_DAY,
        ET_TSI_WEEK,
        ET_TSI_MONTH,
        ET_TSI_QUARTER,
        ET_TSI_YEAR
    };

    /// The unit of an interval keyword, compared without regard to case by the US English rule
    /// (never the process's locale); false when the text names none, or is NULL.
    bool ETGetTimestampInterval(const Support::talvo_wstring& in_keyword, ETTimestampInterval& out_interval);

    /// The interval of a keyword argument, remembering the last keyword's bytes: the keyword is
    /// nearly always a literal, so each row after the first is one comparison, with no
    /// conversion or allocation.
    class ETTimestampIntervalReader
    {
    public:
        /// As ETGetTimestampInterval, for the character value in in_keyword (not NULL).
        bool Read(Support::SqlData& in_keyword, ETTimestampInterval& out_interval);

    private:
        std::vector<talvo_uint8> m_lastBytes;
        ETTimestampInterval m_lastInterval = ET_TSI_DAY;
        bool m_lastKnown = false;
    };

    /// in_timestamp moved by in_count units. Each field takes what it can hold and carries the
    /// rest on; a month or year step keeps the day within the month reached. A result outside
    /// the years -9999 to 9999 raises "ScalarFnYearRangeError" with the year reached, and a count
    /// so large that the carry would overflow raises it with the count.
    Support::TDWTimestamp ETAddToTimestamp(ETTimestampInterval in_interval, long long in_count,
                                           const Support::TDWTimestamp& in_timestamp);

    /// The whole units from in_start to in_end, positive when in_end is later, truncated toward
    /// zero. Nanoseconds beyond the 64-bit range raise "ScalarFnRangeError" with "TIMESTAMPDIFF".
    long long ETTimestampDifference(ETTimestampInterval in_interval, const Support::TDWTimestamp& in_start,
                                      const Support::TDWTimestamp& in_end);
}
}
