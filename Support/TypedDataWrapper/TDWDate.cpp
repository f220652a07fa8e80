/*
 * Implements a calendar date held as year, month and day, with years from -9999 to 9999 and no
 * year 0. Day arithmetic converts the fields to a day number and back, while year and month
 * arithmetic works on the fields and then clamps the day to the length of the month. Both pass
 * through astronomical years, where -1 becomes 0, to get leap years right. A date can hold invalid
 * fields when it was built without throwing, so the arithmetic operations check the date before
 * they use it.
 */
#include "Support/TypedDataWrapper/TDWDate.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/IntegerSortKeyGetter.h"
#include "Support/TypedDataWrapper/MurmurHashUtility.h"
#include "Support/TypedDataWrapper/TDWValueErrors.h"

#include <climits>
#include <cstdio>

namespace Talvo
{
namespace Support
{
namespace
{
// Set stores this year with MARKER_FIELD as month and day when text cannot be parsed and it may
// not throw. The values lie outside the calendar, so Validate rejects them.
const talvo_int16 MARKER_YEAR = 32767;
const talvo_uint16 MARKER_FIELD = 65535;
const talvo_int16 MIN_YEAR = -9999;
const talvo_int16 MAX_YEAR = 9999;

// Year -1 is astronomical year 0, so the leap rule and day numbers run without a gap.
inline long long ToAstronomical(long long in_year)
{
    return (in_year <= 0) ? in_year + 1 : in_year;
}

// Inverse of ToAstronomical: 0 gives -1 and -4 gives -5, so the result is never 0.
inline long long FromAstronomical(long long in_year)
{
    return (in_year <= 0) ? in_year - 1 : in_year;
}

inline bool IsLeapYear(talvo_int16 in_year)
{
    const long long year = ToAstronomical(in_year);
    // Year -1 counts as 0 and is a leap year; 2000 is one too, 1900 is not.
    return (0 == year % 4) && ((0 != year % 100) || (0 == year % 400));
}

// Days from astronomical 1970-01-01 to the given astronomical date (proleptic Gregorian).
long long DaysFromCivil(long long in_year, long long in_month, long long in_day)
{
    // Years are counted from March, so the leap day falls at the end and the month lengths before
    // it follow one formula. January and February belong to the year before.
    const long long year = in_year - (in_month <= 2 ? 1 : 0);
    // Rounds down for negative years, where plain division would round towards zero: year -1 gives
    // era -1 and year 399 of that era.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (in_month + (in_month > 2 ? -3 : 9)) + 2) / 5 + in_day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days. For 1970-01-01 the year is 1969, era 4, year of era 369
    // and day of year 306, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// Inverse of DaysFromCivil, with the same March-based years. Day 0 gives day of era 135080, year
// of era 369, day of year 306 and mp 10, which is January 1st, and the year goes up by one to
// 1970.
void CivilFromDays(long long in_days, long long& out_year, unsigned& out_month, unsigned& out_day)
{
    const long long z = in_days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    out_day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
    out_month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    out_year = yearOfEra + era * 400 + (out_month <= 2 ? 1 : 0);
}

// Day number of 1899-12-30, the zero point of GetAsDouble64; 1900-01-01 is therefore 2.
const long long DAY_ZERO = DaysFromCivil(1899, 12, 30);

// Year arithmetic that skips year 0; the start and the sum must stay in the calendar range.
talvo_int16 AddToYear(talvo_int16 in_year, long long in_years)
{
    // Limiting in_years first keeps the sum below from overflowing.
    if ((in_year < MIN_YEAR) || (in_year > MAX_YEAR) || (in_years > 2 * MAX_YEAR + 1) ||
        (in_years < -(2 * MAX_YEAR + 1)))
    {
        TDWErrors::ThrowError(QV_ERR_DATETIME_FIELD_OVERFLOW);
    }
    long long year = in_year + in_years;
    // Crossing the missing year 0 costs one extra step: -1 plus 1 gives 0 and becomes 1, and 2
    // minus 2 gives 0 and becomes -1.
    if ((in_year < 0) && (year >= 0))
    {
        ++year;
    }
    else if ((in_year > 0) && (year <= 0))
    {
        --year;
    }
    if ((year < MIN_YEAR) || (year > MAX_YEAR))
    {
        TDWErrors::ThrowError(QV_ERR_DATETIME_FIELD_OVERFLOW);
    }
    return static_cast<talvo_int16>(year);
}

bool IsDigit(char in_char)
{
    return (in_char >= '0') && (in_char <= '9');
}
}  // namespace

// Entry 0 is a filler so that the month number is the index.
const talvo_uint16 TDWDate::MONTH_DAYS[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const talvo_uint16 TDWDate::MONTH_DAYS_LEAP[13] = {0,  31, 29, 31, 30, 31, 30,
                                                   31, 31, 30, 31, 30, 31};

TDWDate::TDWDate(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day)
    : m_year(in_year), m_month(in_month), m_day(in_day)
{
    if (!IsValid())
    {
        TDWErrors::ThrowError(QV_ERR_INVALID_DATETIME_VALUE);
    }
}

// Without in_throwOnError, malformed text leaves the marker fields, while well-formed text with an
// impossible date such as 2023-02-30 keeps its parsed fields. Callers must check the validity
// themselves then.
TDWDate::TDWDate(const talvo_wstring& in_value, bool in_throwOnError)
    : m_year(0), m_month(0), m_day(0)
{
    const std::string text = in_value.GetAsAnsiString(ENC_UTF8);
    Set(text.c_str(), text.size(), in_throwOnError);
    if (in_throwOnError && !IsValid())
    {
        TDWErrors::ThrowError(QV_ERR_INVALID_DATE_VALUE, in_value);
    }
}

TDWDate::TDWDate(const unsigned char* in_sortkeyBuffer, size_t in_length, bool in_validate)
{
    TALVO_ASSERT(in_sortkeyBuffer);
    TALVO_ASSERT(SORTKEY_LENGTH == in_length);
    // Offsets 0, 2 and 4 must match those written by GetSortKey.
    IntegerSortKeyGetter::GetTalvoInt16FromSortKey(m_year, in_sortkeyBuffer, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_month, in_sortkeyBuffer + 2, 2);
    IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(m_day, in_sortkeyBuffer + 4, 2);
    if (in_validate && !IsValid())
    {
        TDWErrors::ThrowError(QV_ERR_INVALID_DATETIME_VALUE);
    }
}

// Accepts exactly YYYY-MM-DD with an optional leading minus, so -0044-03-15 gives year -44. It
// checks the form but not the calendar; that is left to the caller.
void TDWDate::Set(const char* in_value, size_t in_length, bool in_throwOnError)
{
    SupportErrorType error = QV_ERR_INVALID_DATE_FORMAT;
    bool parsed = false;
    if (nullptr != in_value)
    {
        const bool negative = (in_length > 0) && ('-' == in_value[0]);
        const char* digits = negative ? in_value + 1 : in_value;
        const size_t length = negative ? in_length - 1 : in_length;
        // The length is tested first, so short text is not read past its end. Once the separators
        // fit, a failure is reported as a bad value rather than a bad format.
        if ((10 == length) && ('-' == digits[4]) && ('-' == digits[7]))
        {
            error = QV_ERR_INVALID_DATE_VALUE;
            const int positions[8] = {0, 1, 2, 3, 5, 6, 8, 9};
            bool allDigits = true;
            for (int position : positions)
            {
                allDigits = allDigits && IsDigit(digits[position]);
            }
            if (allDigits)
            {
                const int year = (digits[0] - '0') * 1000 + (digits[1] - '0') * 100 +
                                 (digits[2] - '0') * 10 + (digits[3] - '0');
                m_year = static_cast<talvo_int16>(negative ? -year : year);
                m_month = static_cast<talvo_uint16>((digits[5] - '0') * 10 + (digits[6] - '0'));
                m_day = static_cast<talvo_uint16>((digits[8] - '0') * 10 + (digits[9] - '0'));
                parsed = true;
            }
        }
    }

    if (!parsed)
    {
        if (in_throwOnError)
        {
            const talvo_wstring parameter =
                (nullptr == in_value)
                    ? talvo_wstring::Empty()
                    : talvo_wstring(in_value, static_cast<talvo_int32>(in_length));
            TDWErrors::ThrowError(error, parameter);
        }
        m_year = MARKER_YEAR;
        m_month = MARKER_FIELD;
        m_day = MARKER_FIELD;
    }
}

std::string TDWDate::ToString() const
{
    if (!IsValid())
    {
        TDWErrors::ThrowInvalidOperation("ToString", __FILE__, __LINE__);
    }
    return FormatFields();
}

// Does not check the fields, because error messages use it to show invalid dates. Even the longest
// result, such as -32768-65535-65535, fits the buffer.
std::string TDWDate::FormatFields() const
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.4d-%.2u-%.2u", static_cast<int>(m_year),
                  static_cast<unsigned>(m_month), static_cast<unsigned>(m_day));
    return buffer;
}

void TDWDate::CheckValid() const
{
    if (!IsValid())
    {
        TDWErrors::ThrowError(QV_ERR_INVALID_DATE_VALUE, FormatFields());
    }
}

size_t TDWDate::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    TALVO_ASSERT(io_buffer);
    TALVO_ASSERT(in_length >= SORTKEY_LENGTH);
    IntegerSortKeyGetter::GetSortKeyFromTalvoInt16(m_year, io_buffer, 2);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(m_month, io_buffer + 2, 2);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(m_day, io_buffer + 4, 2);
    return SORTKEY_LENGTH;
}

// Reads SORTKEY_LENGTH bytes from in_data, so the caller must supply at least that many.
talvo_uint64 TDWDate::Hash(const void* in_data, unsigned int in_seed)
{
    return MurmurHashUtility::Hash(static_cast<const unsigned char*>(in_data), SORTKEY_LENGTH,
                                   in_seed);
}

bool TDWDate::operator==(const TDWDate& in_other) const
{
    return (m_year == in_other.m_year) && (m_month == in_other.m_month) &&
           (m_day == in_other.m_day);
}

// Compares the raw fields without a validity check; the marker year 32767 thus sorts after each
// calendar date.
bool TDWDate::operator<(const TDWDate& in_other) const
{
    if (m_year != in_other.m_year)
    {
        return m_year < in_other.m_year;
    }
    if (m_month != in_other.m_month)
    {
        return m_month < in_other.m_month;
    }
    return m_day < in_other.m_day;
}

TDWDate TDWDate::MoveByDays(long long in_days) const
{
    // The calendar spans about 7.3 million days; a count beyond that cannot land in any year a
    // date can hold, so it is refused before the day numbers could overflow.
    const long long LIMIT = 30000000;
    if ((in_days > LIMIT) || (in_days < -LIMIT))
    {
        TDWErrors::ThrowError(QV_ERR_INVALID_DATE_VALUE, FormatFields());
    }
    long long year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(DaysFromCivil(ToAstronomical(m_year), m_month, m_day) + in_days, year, month,
                  day);
    year = FromAstronomical(year);
    // Guards the cast to talvo_int16, not the calendar range: a result in year 10000 passes here
    // and is refused by the final check in operator+.
    if ((year < -32768) || (year > 32767))
    {
        TDWErrors::ThrowError(QV_ERR_INVALID_DATE_VALUE, FormatFields());
    }
    TDWDate result(*this);
    result.m_year = static_cast<talvo_int16>(year);
    result.m_month = static_cast<talvo_uint16>(month);
    result.m_day = static_cast<talvo_uint16>(day);
    return result;
}

TDWDate TDWDate::AddDays(long long in_days) const
{
    CheckValid();
    // A count of zero or less leaves the date unchanged; going back in time is the task of
    // SubtractDays.
    if (in_days <= 0)
    {
        return *this;
    }
    return MoveByDays(in_days);
}

TDWDate TDWDate::SubtractDays(long long in_days) const
{
    CheckValid();
    if (in_days <= 0)
    {
        return *this;
    }
    return MoveByDays(-in_days);
}

TDWDate TDWDate::operator+(long long in_days) const
{
    CheckValid();
    // The magnitude of the smallest count does not fit; it is far beyond the calendar anyway.
    const long long magnitude =
        (in_days == LLONG_MIN) ? LLONG_MAX : (in_days < 0 ? -in_days : in_days);
    TDWDate result = (in_days < 0) ? SubtractDays(magnitude) : AddDays(magnitude);
    result.CheckValid();
    return result;
}

TDWDate TDWDate::operator-(long long in_days) const
{
    // LLONG_MIN has no positive counterpart. LLONG_MAX stands in for it and is refused by the
    // limit in MoveByDays just the same.
    return *this + ((in_days == LLONG_MIN) ? LLONG_MAX : -in_days);
}

double TDWDate::operator-(const TDWDate& in_other) const
{
    return GetAsDouble64() - in_other.GetAsDouble64();
}

// Changes this object and returns it, unlike the other operators. 2024-02-29 throws, since year
// -2024 counts as -2023 and has no leap day.
TDWDate& TDWDate::operator-()
{
    m_year = static_cast<talvo_int16>(-m_year);
    CheckValid();
    return *this;
}

TDWDate TDWDate::AddYears(long long in_years) const
{
    CheckValid();
    TDWDate result(*this);
    result.m_year = AddToYear(m_year, in_years);
    // Turns 2024-02-29 plus one year into 2025-02-28.
    result.ClampToLastDayOfMonth();
    return result;
}

TDWDate TDWDate::SubtractYears(long long in_years) const
{
    return AddYears((in_years == LLONG_MIN) ? LLONG_MAX : -in_years);
}

TDWDate TDWDate::AddMonths(long long in_months) const
{
    CheckValid();
    // Counts this large move the year past any limit; refusing them early keeps g from overflowing.
    const long long LIMIT = 12LL * 100000;
    if ((in_months > LIMIT) || (in_months < -LIMIT))
    {
        TDWErrors::ThrowError(QV_ERR_DATETIME_FIELD_OVERFLOW);
    }
    // The month number counted from this year's January as 1, so 13 is next January and 0 is last
    // December.
    const long long g = static_cast<long long>(m_month) + in_months;
    long long month = 0;
    long long years = 0;
    if (g <= 0)
    {
        // For g = 0 this gives month 12 and -1 years, for g = -12 month 12 and -2 years.
        month = 12 - ((-g) % 12);
        years = -((-g) / 12) - 1;
    }
    else if (g <= 12)
    {
        month = g;
    }
    else
    {
        month = (g - 1) % 12 + 1;
        years = (g - 1) / 12;
    }
    TDWDate result(*this);
    result.m_year = AddToYear(m_year, years);
    result.m_month = static_cast<talvo_uint16>(month);
    result.ClampToLastDayOfMonth();
    return result;
}

TDWDate TDWDate::SubtractMonths(long long in_months) const
{
    return AddMonths((in_months == LLONG_MIN) ? LLONG_MAX : -in_months);
}

// Year and month must have their new values before the call, since they decide the last day.
void TDWDate::ClampToLastDayOfMonth()
{
    TALVO_ASSERT((m_month >= 1) && (m_month <= 12));
    const talvo_uint16 last = GetNumberDays(m_year, m_month);
    if (m_day > last)
    {
        m_day = last;
    }
    CheckValid();
}

double TDWDate::GetAsDouble64() const
{
    return static_cast<double>(DaysFromCivil(ToAstronomical(m_year), m_month, m_day) - DAY_ZERO);
}

bool TDWDate::Validate(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day)
{
    // The order matters: year and month are known to be in range before GetNumberDays uses them.
    return (0 != in_year) && (in_year >= MIN_YEAR) && (in_year <= MAX_YEAR) && (in_month >= 1) &&
           (in_month <= 12) && (in_day >= 1) && (in_day <= GetNumberDays(in_year, in_month));
}

talvo_uint16 TDWDate::GetNumberDays(talvo_int16 in_year, talvo_uint16 in_month)
{
    // Keeps the index within the 13 entries. The result 0 for a month that does not exist lets no
    // day pass Validate.
    if (in_month > 12)
    {
        return 0;
    }
    return IsLeapYear(in_year) ? MONTH_DAYS_LEAP[in_month] : MONTH_DAYS[in_month];
}
}  // namespace Support
}  // namespace Talvo
