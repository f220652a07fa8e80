#pragma once
// Value of SQL TIME: a time of day with a nanosecond fraction; seconds 60 and 61 admit leap
// seconds.

#include "Tools/TalvoTypes.h"

#include <cstddef>
#include <string>

namespace Talvo
{
namespace Support
{
class talvo_wstring;

namespace Impl
{
enum class TimeTextResult
{
    OK,
    FORMAT_ERROR,
    VALUE_ERROR
};

/// Reads HH:MM:SS[.fffffffff] (8 to 18 characters) without range checks; the fraction digits
/// become nanoseconds. Shared by the time and timestamp parsers, which report with their own keys.
TimeTextResult ParseTimeText(const char* in_value, size_t in_length, talvo_uint16& out_hour,
                             talvo_uint16& out_minute, talvo_uint16& out_second,
                             talvo_uint32& out_fraction);

/// The first in_precision digits of a 9-digit fraction, cut and not rounded.
std::string FormatFraction(talvo_uint32 in_fraction, unsigned short in_precision);
}  // namespace Impl

class TDWTime
{
public:
    static constexpr size_t SORTKEY_LENGTH = 10;

    /// 00:00:00.0
    TDWTime();

    /// Stores the fields; an invalid time throws QV_ERR_INVALID_DATETIME_VALUE.
    TDWTime(talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second,
            talvo_uint32 in_fraction);

    /// Parses the text; with in_throwOnError an out-of-range result is rejected too.
    TDWTime(const talvo_wstring& in_value, bool in_throwOnError);

    /// Decodes a key written by GetSortKey.
    TDWTime(const unsigned char* in_sortkeyBuffer, size_t in_length, bool in_validate);

    /// Parses HH:MM:SS[.f...] without checking ranges; failures throw or leave the invalid marker.
    void Set(const char* in_value, size_t in_length, bool in_throwOnError);

    /// Text with at most in_precision fraction digits (cut, not rounded).
    std::string ToString(unsigned short in_precision, bool in_keepZeroFraction) const;

    size_t GetSortKey(unsigned char* io_buffer, size_t in_length) const;

    /// Hash of the stored hour, minute and second at in_data; the fraction is left out.
    static talvo_uint64 Hash(const void* in_data, unsigned int in_seed);

    bool IsValid() const { return Validate(m_hour, m_minute, m_second, m_fraction); }

    static bool Validate(talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second,
                         talvo_uint32 in_fraction);

    bool operator==(const TDWTime& in_other) const;
    bool operator!=(const TDWTime& in_other) const { return !(*this == in_other); }
    bool operator<(const TDWTime& in_other) const;
    bool operator<=(const TDWTime& in_other) const { return !(in_other < *this); }
    bool operator>(const TDWTime& in_other) const { return in_other < *this; }
    bool operator>=(const TDWTime& in_other) const { return !(*this < in_other); }

    /// Shifted by seconds and nanoseconds in the direction of in_seconds (zero counts as
    /// forward); out_dayCarry counts the midnights crossed.
    TDWTime AddSeconds(long long in_seconds, talvo_uint32 in_fraction,
                       long long& out_dayCarry) const;
    TDWTime AddSeconds(long long in_seconds, talvo_uint32 in_fraction) const;

    /// The inverse of AddSeconds with the same arguments; the day carry is dropped.
    TDWTime SubtractSeconds(long long in_seconds, talvo_uint32 in_fraction) const;
    TDWTime SubtractSeconds(long long in_seconds, talvo_uint32 in_fraction,
                            long long& out_dayCarry) const;

    talvo_uint16 GetHour() const { return m_hour; }
    talvo_uint16 GetMinute() const { return m_minute; }
    talvo_uint16 GetSecond() const { return m_second; }
    talvo_uint32 GetFraction() const { return m_fraction; }

private:
    /// Moves by whole days and leftover seconds (both signed with the shift's direction) and
    /// by in_fraction nanoseconds forward or backward.
    TDWTime Shift(long long in_days, long long in_seconds, talvo_uint32 in_fraction,
                  bool in_forward, long long& out_dayCarry) const;

    talvo_uint16 m_hour;
    talvo_uint16 m_minute;
    talvo_uint16 m_second;
    talvo_uint32 m_fraction;
};
}  // namespace Support
}  // namespace Talvo
