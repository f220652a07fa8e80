#pragma once
// Value of SQL DATE: a proleptic Gregorian date from -9999 to 9999 without a year 0.

#include "Tools/TalvoTypes.h"

#include <cstddef>
#include <string>

namespace Talvo
{
namespace Support
{
class talvo_wstring;

/// Laid out like SQL_DATE_STRUCT, so typed buffers can hand it to applications as it stands.
class TDWDate
{
public:
    static constexpr size_t SORTKEY_LENGTH = 6;

    /// Month lengths indexed by month (index 0 holds 0).
    static const talvo_uint16 MONTH_DAYS[13];
    static const talvo_uint16 MONTH_DAYS_LEAP[13];

    /// Stores the fields; an invalid date throws QV_ERR_INVALID_DATETIME_VALUE.
    TDWDate(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day);

    /// Parses the ISO text; with in_throwOnError a parsed date out of range is rejected too.
    TDWDate(const talvo_wstring& in_value, bool in_throwOnError);

    /// Decodes a key written by GetSortKey.
    TDWDate(const unsigned char* in_sortkeyBuffer, size_t in_length, bool in_validate);

    /// Parses [-]YYYY-MM-DD without checking ranges; failures throw or leave the invalid marker.
    void Set(const char* in_value, size_t in_length, bool in_throwOnError);

    /// The text "%.4d-%.2u-%.2u"; an invalid date throws InvalidOperationException.
    std::string ToString() const;

    /// Writes the 6-byte order-preserving key and returns its length.
    size_t GetSortKey(unsigned char* io_buffer, size_t in_length) const;

    /// Hash of the 6 stored bytes of the date at in_data.
    static talvo_uint64 Hash(const void* in_data, unsigned int in_seed);

    bool IsValid() const { return Validate(m_year, m_month, m_day); }

    bool operator==(const TDWDate& in_other) const;
    bool operator!=(const TDWDate& in_other) const { return !(*this == in_other); }
    bool operator<(const TDWDate& in_other) const;
    bool operator<=(const TDWDate& in_other) const { return !(in_other < *this); }
    bool operator>(const TDWDate& in_other) const { return in_other < *this; }
    bool operator>=(const TDWDate& in_other) const { return !(*this < in_other); }

    /// The date moved by a number of days; the result must lie in the calendar range.
    TDWDate operator+(long long in_days) const;
    TDWDate operator-(long long in_days) const;

    /// Distance in days, this minus other.
    double operator-(const TDWDate& in_other) const;

    /// Negates the year in place; the result must still be a valid date.
    TDWDate& operator-();

    TDWDate AddDays(long long in_days) const;
    TDWDate SubtractDays(long long in_days) const;
    TDWDate AddMonths(long long in_months) const;
    TDWDate SubtractMonths(long long in_months) const;
    TDWDate AddYears(long long in_years) const;
    TDWDate SubtractYears(long long in_years) const;

    /// Lowers the day to the month's length.
    void ClampToLastDayOfMonth();

    /// Days since 1899-12-30 (day 0).
    double GetAsDouble64() const;

    static bool Validate(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day);
    static talvo_uint16 GetNumberDays(talvo_int16 in_year, talvo_uint16 in_month);

    talvo_int16 GetYear() const { return m_year; }
    talvo_uint16 GetMonth() const { return m_month; }
    talvo_uint16 GetDay() const { return m_day; }

private:
    /// Fields as they stand, for error texts ("%.4d-%.2u-%.2u").
    std::string FormatFields() const;

    /// Throws QV_ERR_INVALID_DATE_VALUE naming this date unless it is valid.
    void CheckValid() const;

    /// The date in_days days away, by day numbers rather than a month-by-month walk.
    TDWDate MoveByDays(long long in_days) const;

    talvo_int16 m_year;
    talvo_uint16 m_month;
    talvo_uint16 m_day;
};
}  // namespace Support
}  // namespace Talvo
