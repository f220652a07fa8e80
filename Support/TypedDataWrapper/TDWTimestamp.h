#pragma once
// Value of SQL TIMESTAMP: a date and a time of day with a nanosecond fraction.

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Tools/TalvoTypes.h"

#include <cstddef>
#include <string>

namespace Talvo
{
namespace Support
{
class talvo_wstring;

/// Laid out like SQL_TIMESTAMP_STRUCT.
class TDWTimestamp
{
public:
    static constexpr size_t SORTKEY_LENGTH = 16;

    /// Stores the fields; an invalid timestamp throws QV_ERR_INVALID_DATETIME_VALUE.
    TDWTimestamp(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day,
                 talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second,
                 talvo_uint32 in_fraction);

    /// Start from 1900-01-01 00:00:00.0 and parse; with in_throwOnError an invalid result is
    /// rejected.
    TDWTimestamp(const char* in_value, size_t in_length, bool in_throwOnError);
    TDWTimestamp(const talvo_wstring& in_value, bool in_throwOnError);

    /// Decodes a key written by GetSortKey.
    TDWTimestamp(const unsigned char* in_sortkeyBuffer, size_t in_length, bool in_validate);

    /// Parses "[-]YYYY-MM-DD[ [HH:MM:SS[.f...]]]" or a time alone (which takes today's date),
    /// without checking ranges; failures throw or leave the invalid marker.
    void Set(const char* in_value, size_t in_length, bool in_throwOnError);

    /// Text with at most in_precision (capped at 9) fraction digits, cut and not rounded.
    std::string ToString(unsigned short in_precision, bool in_keepZeroFraction) const;

    /// Writes the text and a NUL; the buffer holds in_precision + 23 characters (32 from
    /// precision 9). Returns the length without the NUL.
    size_t ToCharArray(char* io_buffer, unsigned short in_precision,
                       bool in_keepZeroFraction) const;

    size_t GetSortKey(unsigned char* io_buffer, size_t in_length) const;

    /// Hash of the 16 stored bytes of the timestamp at in_data.
    static talvo_uint64 Hash(const void* in_data, unsigned int in_seed);

    bool IsValid() const;
    static bool Validate(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day,
                         talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second,
                         talvo_uint32 in_fraction);

    bool operator==(const TDWTimestamp& in_other) const;
    bool operator!=(const TDWTimestamp& in_other) const { return !(*this == in_other); }
    bool operator<(const TDWTimestamp& in_other) const;
    bool operator<=(const TDWTimestamp& in_other) const { return !(in_other < *this); }
    bool operator>(const TDWTimestamp& in_other) const { return in_other < *this; }
    bool operator>=(const TDWTimestamp& in_other) const { return !(*this < in_other); }

    /// The date part moved by days; the time of day is kept.
    TDWTimestamp operator+(long long in_days) const;
    TDWTimestamp operator-(long long in_days) const;

    /// Distance of the date parts in days; the times of day are ignored.
    double operator-(const TDWTimestamp& in_other) const;

    /// Negates the year in place; the result must still be valid.
    TDWTimestamp& operator-();

    TDWTimestamp AddDays(long long in_days) const;
    TDWTimestamp SubtractDays(long long in_days) const;
    TDWTimestamp AddMonths(long long in_months) const;
    TDWTimestamp SubtractMonths(long long in_months) const;

    /// Shifts with the carry into the date.
    TDWTimestamp AddSeconds(long long in_seconds, talvo_uint32 in_fraction) const;
    TDWTimestamp SubtractSeconds(long long in_seconds, talvo_uint32 in_fraction) const;

    TDWDate GetDate() const;
    TDWTime GetTime() const;

    talvo_int16 GetYear() const { return m_year; }
    talvo_uint16 GetMonth() const { return m_month; }
    talvo_uint16 GetDay() const { return m_day; }
    talvo_uint16 GetHour() const { return m_hour; }
    talvo_uint16 GetMinute() const { return m_minute; }
    talvo_uint16 GetSecond() const { return m_second; }
    talvo_uint32 GetFraction() const { return m_fraction; }

private:
    /// Set for every text but the server's fixed form; out of line, so that the fixed form's
    /// road stays short.
    __attribute__((noinline)) void SetFromGeneralForm(const char* in_value, size_t in_length,
                                                      bool in_throwOnError);

    /// Fields as they stand, for error texts ("%.4d-%.2u-%.2u %.2u:%.2u:%.2u").
    std::string FormatFields() const;

    /// Throws QV_ERR_INVALID_TIMESTAMP_VALUE naming this timestamp unless it is valid.
    void CheckValid() const;

    /// This timestamp with another date part, checked by the validating constructor.
    TDWTimestamp WithDate(const TDWDate& in_date, const TDWTime& in_time) const;

    talvo_int16 m_year;
    talvo_uint16 m_month;
    talvo_uint16 m_day;
    talvo_uint16 m_hour;
    talvo_uint16 m_minute;
    talvo_uint16 m_second;
    talvo_uint32 m_fraction;
};
}  // namespace Support
}  // namespace Talvo
